// VxCoreUtils: dates: calendar arithmetic, null dates, reading dates by a format (by the
// positions of its fields, else by free scanning), the two-digit year rules, long date
// texts and tolerant checks of date texts.
#include <algorithm>
#include <cmath>

#include "label/VxCoreUtils.h"
#include "label/VxCoreUtilsInternal.h"
#include "platform/rtl/SysUtils.h"

namespace VxCoreUtils {

// The value that stands for "no date": ScanDate stores it for an empty text, and
// FormatLongDateTime prints it as nothing.
TDateTime NullDate = 0.0;
// DateIsNull compares with this one, not with NullDate, so a change to either variable does not
// carry over to the other.
TDateTime NullEquivalentDate = 0.0;
// How many years back the window for two-digit years begins. Both ways of reading a date use it
// through ExpandYear, and 0 keeps such years in the current century.
uint8_t CenturyOffset = 60;

namespace {

// February is listed with 28 days; DaysPerMonth adds the leap day.
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

void Decode(TDateTime Date, int& Y, int& M, int& D) { ::DecodeDate(Date, Y, M, D); }

int CurrentMonth() {
  int y, m, d;
  Decode(::Date(), y, m, d);
  return m;
}

bool IsDateDigit(char c) { return c >= '0' && c <= '9'; }

// A two-digit year placed in the window that begins CenturyOffset years ago; -1 (no
// year) is this year; years of 100 and more stay.
int ExpandYear(int Year) {
  if (Year == -1) return CurrentYear();
  if (Year >= 100) return Year;
  const int start = CurrentYear() - CenturyOffset;
  // First puts the year in the century where the window starts, then moves it on by 100 if it
  // falls before the start. If this year is 2024 and the offset 60, the window starts at 1964: 64
  // becomes 1964, while 63 becomes 1963 and then 2063.
  Year += start / 100 * 100;
  if (CenturyOffset > 0 && Year < start) Year += 100;
  return Year;
}

bool ValidParts(int Y, int M, int D) {
  // The month is checked before DaysPerMonth is asked about it, and the year range keeps out
  // values that are not a full year.
  return Y >= 1 && Y <= 9999 && M >= 1 && M <= 12 && D >= 1 && D <= DaysPerMonth(Y, M);
}

// The free scan of a date text: numbers separated by the locale's date separator in the
// order of the format; nothing may be left over.
struct TFreeScan {
  const std::string& S;
  std::size_t P = 0;  // 0-based

  void SkipSpaces() {
    while (P < S.size() && S[P] == ' ') ++P;
  }
  bool Number(int& N) {
    SkipSpaces();
    N = 0;
    bool any = false;
    // Reading stops once the number reaches 1000, so at most four significant digits are taken. In
    // "20240315" the first number is 2024, and the scan then fails for want of a separator.
    while (P < S.size() && IsDateDigit(S[P]) && N < 1000) {
      N = N * 10 + (S[P++] - '0');
      any = true;
    }
    return any;
  }
  bool Separator(char Sep) {
    SkipSpaces();
    if (P < S.size() && S[P] == Sep) {
      ++P;
      return true;
    }
    return false;
  }
};

bool FreeScan(const std::string& S, const std::string& Format, int& Y, int& M, int& D) {
  const TFormatSettings& fs = FormatSettings();
  const TDateOrder order = GetDateOrder(Format);
  TFreeScan sc{S};
  // An era mark leads the locale's format: the date starts at the first digit.
  if (!fs.ShortDateFormat.empty() && fs.ShortDateFormat[0] == 'g')
    while (sc.P < S.size() && !IsDateDigit(S[sc.P])) ++sc.P;
  int n1, n2, n3;
  // At least two numbers with a separator between them are required; the third is optional.
  if (!sc.Number(n1) || !sc.Separator(fs.DateSeparator) || !sc.Number(n2)) return false;
  if (sc.Separator(fs.DateSeparator)) {
    if (!sc.Number(n3)) return false;
    switch (order) {
      case doMDY: M = n1; D = n2; Y = n3; break;
      case doDMY: D = n1; M = n2; Y = n3; break;
      case doYMD: Y = n1; M = n2; D = n3; break;
    }
    // Only a year that was actually written is expanded. The form with two numbers takes the
    // current year as it is.
    Y = ExpandYear(Y);
  } else {
    // With two numbers the year is missing, so only the order of day and month matters: day first
    // for doDMY, month first for the other orders.
    Y = CurrentYear();
    if (order == doDMY) { D = n1; M = n2; }
    else { M = n1; D = n2; }
  }
  // One closing separator is tolerated, as in "12.03.2024." where the separator is a dot. Anything
  // after it except spaces makes the scan fail.
  sc.Separator(fs.DateSeparator);
  sc.SkipSpaces();
  return ValidParts(Y, M, D) && sc.P >= S.size();
}

// One field of S read at the positions that Cnt letters Ch occupy in the format.
int MaskField(const std::string& S, const std::string& Format, char Ch, int Cnt, int Blank, int Default) {
  // A text longer than its format cannot line up with it, so every field takes its default. For
  // the month that is 0, which is invalid and sends ScanDate on to the free scan.
  if (S.size() > Format.size()) return Default;
  const std::size_t last = std::min(Format.size(), S.size());
  const std::string format = UpperCase(Format);
  std::size_t j = format.find(std::string(static_cast<std::size_t>(Cnt), Ch));
  if (j == std::string::npos) return Default;
  std::string text;
  for (; j < last && format[j] == Ch; ++j)
    if (S[j] != ' ' && text.size() < 20) text += S[j];
  // Three outcomes are kept apart: Default when the format lacks the field, Blank when its
  // positions are empty in the text, and -1 when they hold something unreadable.
  if (text.empty()) return Blank;
  // A field sought with several letters is the month written as a name; single letters are read as
  // numbers.
  if (Cnt > 1) {
    const int month = MonthFromName(text, static_cast<uint8_t>(std::min<std::size_t>(text.size(), 255)));
    return month ? month : -1;
  }
  std::size_t k = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (k == text.size()) return -1;
  for (std::size_t i = k; i < text.size(); ++i)
    if (!IsDateDigit(text[i])) return -1;
  int value;
  return TryStrToInt(text, value) ? value : -1;
}

bool ScanDate(const std::string& Format, const std::string& S, TDateTime& Value) {
  // An empty text is a success with the null date, not a failure. StrToDateFmt therefore does not
  // throw for it, and StrToDateFmtDef returns NullDate rather than the default.
  if (S.empty()) {
    Value = NullDate;
    return true;
  }
  // The month name is tried first. Only when the format has no run of three M does the result stay
  // 0, and the month is then read as a number.
  int m = MaskField(S, Format, 'M', 3, -1, 0);
  if (m == 0) m = MaskField(S, Format, 'M', 1, -1, 0);
  const int d = MaskField(S, Format, 'D', 1, -1, 1);
  int y = MaskField(S, Format, 'Y', 1, -1, CurrentYear());
  // A blank month becomes the current one, and ExpandYear does the same for a blank year. A blank
  // day stays -1 and so leads to the free scan.
  if (m == -1) m = CurrentMonth();
  y = ExpandYear(y);
  int Y = y, M = m, D = d;
  // The fields by position come first, and the free scan runs only if they do not form a valid
  // date. With the format "dd.mm.yyyy" the text "1.2.2024" does not line up, and the free scan
  // reads it as 1 February if the locale's separator is a dot.
  if (!ValidParts(Y, M, D) && !FreeScan(S, Format, Y, M, D)) return false;
  return TryEncodeDate(Y, M, D, Value);
}

}  // namespace

// --- calendar arithmetic ----------------------------------------------------------------

bool IsLeapYear(int Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

int DaysPerMonth(int Year, int Month) {
  // An impossible month has 0 days, so no day number can be valid in it.
  if (Month < 1 || Month > 12) return 0;
  return kMonthDays[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
}

TDateTime FirstDayOfNextMonth() {
  int y, m, d;
  Decode(::Date(), y, m, d);
  // December has to roll over into January of the next year, as m + 1 would be 13.
  return m == 12 ? EncodeDate(y + 1, 1, 1) : EncodeDate(y, m + 1, 1);
}

TDateTime FirstDayOfPrevMonth() {
  int y, m, d;
  Decode(::Date(), y, m, d);
  return m == 1 ? EncodeDate(y - 1, 12, 1) : EncodeDate(y, m - 1, 1);
}

TDateTime LastDayOfPrevMonth() {
  int y, m, d;
  Decode(::Date(), y, m, d);
  // Stepping back one day from the first of this month avoids any thought of month length, leap
  // years or the turn of the year.
  return EncodeDate(y, m, 1) - 1;
}

uint16_t ExtractDay(TDateTime Date) {
  int y, m, d;
  Decode(Date, y, m, d);
  return static_cast<uint16_t>(d);
}

uint16_t ExtractMonth(TDateTime Date) {
  int y, m, d;
  Decode(Date, y, m, d);
  return static_cast<uint16_t>(m);
}

int ExtractYear(TDateTime Date) {
  int y, m, d;
  Decode(Date, y, m, d);
  return y;
}

uint16_t CurrentYear() { return static_cast<uint16_t>(ExtractYear(::Date())); }

TDateTime IncDate(TDateTime Date, int Days, int Months, int Years) {
  int y, m, d;
  Decode(Date, y, m, d);
  // Division and remainder both keep the sign of Months, so one correction by 12 is enough. From
  // March 2024, -14 months give year 2023 and month 1.
  y += Years + Months / 12;
  m += Months % 12;
  if (m <= 0) {
    m += 12;
    --y;
  } else if (m > 12) {
    m -= 12;
    ++y;
  }
  // The day is cut to the length of the new month before Days is added: 31 January 2024 plus one
  // month is 29 February, and one day more is 1 March.
  d = std::min(d, DaysPerMonth(y, m));
  // EncodeDate yields midnight, so the time of day of the original value is added back.
  return EncodeDate(y, m, d) + Days + (Date - std::trunc(Date));
}

TDateTime IncDay(TDateTime Date, int Delta) { return Date + Delta; }
TDateTime IncMonth(TDateTime Date, int Delta) { return IncDate(Date, 0, Delta, 0); }
TDateTime IncYear(TDateTime Date, int Delta) { return IncDate(Date, 0, 0, Delta); }

void DateDiff(TDateTime Date1, TDateTime Date2, uint16_t& Days, uint16_t& Months, uint16_t& Years) {
  // The order of the arguments does not matter. The swap is needed because the results are
  // unsigned and cannot hold a negative difference.
  if (Date1 > Date2) std::swap(Date1, Date2);
  int y1, m1, d1, y2, m2, d2;
  Decode(Date1, y1, m1, d1);
  Decode(Date2, y2, m2, d2);
  Years = static_cast<uint16_t>(y2 - y1);
  Months = 0;
  Days = 0;
  // A year is borrowed as 12 months when the later date has the smaller month number. From 20
  // December 2023 to 5 January 2024 this leaves 0 years and 1 month before the days are looked at.
  if (m2 < m1) {
    Months = static_cast<uint16_t>(Months + 12);
    Years = static_cast<uint16_t>(Years - 1);
  }
  Months = static_cast<uint16_t>(Months + m2 - m1);
  if (d2 < d1) {
    // Borrowed from the earlier date's month.
    Days = static_cast<uint16_t>(Days + DaysPerMonth(y1, m1));
    // With no month left to borrow, one more year is broken up into 11 months plus the borrowed
    // month's days. From 20 March 2022 to 5 March 2024 the result is 1 year, 11 months and 31 + 5
    // - 20 = 16 days.
    if (Months == 0) {
      Years = static_cast<uint16_t>(Years - 1);
      Months = 11;
    } else {
      Months = static_cast<uint16_t>(Months - 1);
    }
  }
  Days = static_cast<uint16_t>(Days + d2 - d1);
}

double MonthsBetween(TDateTime Date1, TDateTime Date2) {
  uint16_t days, months, years;
  DateDiff(Date1, Date2, days, months, years);
  double fraction = 0;
  // Leftover days count in quarter steps, not in proportion: 0 or 1 day adds nothing, and 21 or
  // more add a full month. One month and 16 days give 1.75.
  if (days >= 21) fraction = 1.0;
  else if (days >= 15) fraction = 0.75;
  else if (days >= 7) fraction = 0.5;
  else if (days >= 2) fraction = 0.25;
  return years * 12.0 + months + fraction;
}

bool ValidDate(TDateTime Date) {
  try {
    // Infinity and NaN are refused before decoding, and any exception from the decoding also means
    // the date is not valid.
    if (!std::isfinite(Date)) return false;
    int y, m, d;
    Decode(Date, y, m, d);
    return ValidParts(y, m, d);
  } catch (...) {
    return false;
  }
}

int DaysInPeriod(TDateTime Date1, TDateTime Date2) {
  if (!ValidDate(Date1) || !ValidDate(Date2)) return 0;
  // Both end days are counted, so two times on the same day give 1. An invalid date on either side
  // gives 0, which no valid pair can return.
  return static_cast<int>(std::fabs(std::trunc(Date1) - std::trunc(Date2))) + 1;
}

int DaysBetween(TDateTime Date1, TDateTime Date2) {
  // Counts full 24-hour spans, not calendar days: from 23:00 to 01:00 the next day is 0.
  return static_cast<int>(std::trunc(std::fabs(Date1 - Date2)));
}

TDateTime IncTime(TDateTime Time, int Hours, int Minutes, int Seconds, int MSecs) {
  // The milliseconds are summed in 64 bits: a large minute or second count stays exact.
  const int64_t msecs = static_cast<int64_t>(Hours % 24) * 3600000 + static_cast<int64_t>(Minutes) * 60000 +
                        static_cast<int64_t>(Seconds) * 1000 + MSecs;
  // Whole days out of Hours are added directly, and only the remainder goes through milliseconds.
  // 25 hours add one day and 3600000 milliseconds.
  TDateTime r = Time + Hours / 24 + static_cast<double>(msecs) / 86400000.0;
  // Lets a pure time run backwards past midnight: 00:00 less one hour is about -0.0417 and becomes
  // 0.9583, which is 23:00.
  if (r < 0) r += 1.0;
  return r;
}

TDateTime IncHour(TDateTime Time, int Delta) { return IncTime(Time, Delta, 0, 0, 0); }
TDateTime IncMinute(TDateTime Time, int Delta) { return IncTime(Time, 0, Delta, 0, 0); }
TDateTime IncSecond(TDateTime Time, int Delta) { return IncTime(Time, 0, 0, Delta, 0); }
TDateTime IncMSec(TDateTime Time, int Delta) { return IncTime(Time, 0, 0, 0, Delta); }

TDateTime CutTime(TDateTime Date) { return std::trunc(Date); }
TDateTime DateOnly(TDateTime Value) { return CutTime(Value); }
TDateTime TimeOnly(TDateTime Value) { return Value - std::trunc(Value); }

bool DateIsNull(TDateTime Value, TdtKind Kind) {
  switch (Kind) {
    // A value below 1 has no day part, so a bare time of day counts as a null date for this kind.
    case dtkDateOnly: return Value < 1.0;
    // Looks at the fraction alone, so any date at exactly midnight has a null time while
    // NullEquivalentDate is zero.
    case dtkTimeOnly: return TimeOnly(Value) == NullEquivalentDate;
    default: return Value == NullEquivalentDate;
  }
}

// --- date texts -------------------------------------------------------------------------

TDateOrder GetDateOrder(const std::string& DateFormat) {
  for (char c : DateFormat) {
    // Clearing this bit turns small Latin letters into capitals, so both cases of the format
    // letters match. The first D, E, Y or M decides, and other characters are passed over.
    switch (static_cast<char>(c & ~0x20)) {
      case 'D': return doDMY;
      case 'E': case 'Y': return doYMD;
      case 'M': return doMDY;
      default: break;
    }
  }
  return doDMY;
}

uint8_t MonthFromName(const std::string& S, uint8_t MaxLen) {
  if (S.empty()) return 0;
  const std::string head = S.substr(0, CodePointBytes(S, MaxLen));
  const TFormatSettings& fs = FormatSettings();
  for (int m = 1; m <= 12; ++m) {
    const std::string& name = fs.LongMonthNames[m - 1];
    // Both sides are cut to MaxLen characters, so an abbreviation matches the full name: with
    // English names "Mar" and a limit of 3 find March. If a short text fits several months, the
    // earliest one wins.
    if (!name.empty() && AnsiSameText(head, name.substr(0, CodePointBytes(name, MaxLen))))
      return static_cast<uint8_t>(m);
  }
  return 0;
}

TDateTime StrToDateFmt(const std::string& DateFormat, const std::string& S) {
  TDateTime value;
  // The exception names the text but not the format it was read with.
  if (!ScanDate(DateFormat, S, value)) throw EConvertError(Format("'%s' is not a valid date", S));
  return value;
}

TDateTime StrToDateDef(const std::string& S, TDateTime Default) {
  return StrToDateFmtDef(FormatSettings().ShortDateFormat, S, Default);
}

TDateTime StrToDateFmtDef(const std::string& DateFormat, const std::string& S, TDateTime Default) {
  TDateTime value;
  // The default loses its time of day, so the result is a pure date on both paths.
  return ScanDate(DateFormat, S, value) ? value : std::trunc(Default);
}

std::string DefDateFormat(bool FourDigitYear) {
  switch (GetDateOrder(FormatSettings().ShortDateFormat)) {
    case doMDY: return FourDigitYear ? "MM/DD/YYYY" : "MM/DD/YY";
    case doDMY: return FourDigitYear ? "DD/MM/YYYY" : "DD/MM/YY";
    default: return FourDigitYear ? "YYYY/MM/DD" : "YY/MM/DD";
  }
}

std::string DefDateMask(char BlankChar, bool FourDigitYear) {
  // With two-digit years all three fields are two wide, so one mask serves every date order. Only
  // a four-digit year needs the order, to put the wide field first or last.
  std::string mask = "!99/99/99;1;";
  if (FourDigitYear)
    mask = GetDateOrder(FormatSettings().ShortDateFormat) == doYMD ? "!9999/99/99;1;" : "!99/99/9999;1;";
  return mask + BlankChar;
}

std::string FormatLongDate(TDateTime Value) {
  std::string text = FormatDateTime("dddddd", Value);
  // The limit is in bytes. It is applied before the trailing blanks are removed, so blanks exposed
  // by the cut go as well. The unsigned cast keeps bytes of multi-byte letters from looking
  // smaller than a space.
  if (text.size() > 1023) text.resize(1023);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
  return text;
}

std::string FormatLongDateTime(TDateTime Value) {
  // The null date gives an empty text here, while FormatLongDate on its own formats it like any
  // other value.
  if (Value == NullDate) return {};
  return FormatLongDate(Value) + FormatDateTime(" tt", Value);
}

bool IsFourDigitYear() { return UpperCase(FormatSettings().ShortDateFormat).find("YYYY") != std::string::npos; }
bool FourDigitYear() { return IsFourDigitYear(); }

// The pivot is the earliest year a two-digit year may stand for, and a pivot below 100 is taken as
// 19xx. With pivot 60, year 60 becomes 1960 while 59 becomes 1959 and then 2059. Years above 100
// are returned unchanged.
int MakeYear4Digit(int Year, int Pivot) {
  if (Pivot < 0) throw Exception("VxCoreUtils.MakeYear4Digit: Pivot < 0");
  // 100 stands for year 00, and a pivot of 100 likewise for 1900.
  if (Year == 100) Year = 0;
  if (Pivot == 100) Pivot = 0;
  if (Pivot < 100) Pivot += 1900;
  if (Year >= 0 && Year <= 99) {
    Year += Pivot / 100 * 100;
    if (Year < Pivot) Year += 100;
  }
  return Year;
}

std::string PreformatDateString(const std::string& S) {
  const TFormatSettings& fs = FormatSettings();
  std::string out = S;
  // Long names must be replaced before short ones, or "March" would lose its "Mar" and become
  // "3ch". With English names "12 March 2024" turns into "12 3 2024".
  for (const auto* names : {&fs.LongMonthNames, &fs.ShortMonthNames})
    for (int m = 1; m <= 12; ++m)
      if (!(*names)[m - 1].empty())
        out = StringReplace(out, (*names)[m - 1], IntToStr(m), rfReplaceAll | rfIgnoreCase);
  return StringReplace(out, "  ", " ", rfReplaceAll);
}

// Cheap limits on length and character counts come first, so that most ordinary text is refused
// without a parse attempt. The real parse at the end decides.
bool StrIsDateTime(const std::string& S) {
  const int length = CodePoints(S);
  if (length < 6 || length > 30) return false;
  int colons = 0, slashes = 0, spaces = 0, digits = 0, letters = 0;
  std::size_t pos = 0;
  while (pos < S.size()) {
    // Reads whole code points, so a letter of several bytes counts once. Characters outside the
    // five groups, dots and hyphens among them, end the check with false.
    const char32_t c = Utf8Next(S, pos);
    if (c == ':') ++colons;
    else if (c == '/') ++slashes;
    else if (c == ' ') ++spaces;
    else if (c >= '0' && c <= '9') ++digits;
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c != 0xFFFD))
      ++letters;
    else return false;
  }
  if (colons + slashes + spaces == 0 || slashes > 2 || colons > 3 || spaces > 6) return false;
  if (digits < 3 || digits > 16 || letters > 10) return false;
  // A failed parse and a text that really means the zero date both give 0.0, so neither is
  // accepted.
  return SafeStrToDateTime(PreformatDateString(S)) != 0.0;
}

TDateTime SafeStrToDateTime(const std::string& S) {
  try {
    return StrToDateTime(PreformatDateString(S));
  } catch (const EConvertError&) {
    return 0.0;
  }
}

TDateTime SafeStrToDate(const std::string& S) {
  try {
    return StrToDate(PreformatDateString(S));
  } catch (const EConvertError&) {
    return 0.0;
  }
}

TDateTime SafeStrToTime(const std::string& S) {
  try {
    // The text is parsed as it is, since a time holds no month names. Midnight is also 0.0, so the
    // caller cannot tell it from an unreadable text.
    return StrToTime(S);
  } catch (const EConvertError&) {
    return 0.0;
  }
}

}  // namespace VxCoreUtils
