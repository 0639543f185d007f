/*
 * Shows and edits a date or time as a row of fields cut from a format string, with an optional
 * check box and either spin buttons or a drop-down calendar. Parse splits the format into FFields,
 * and FieldText renders a field from FDateTime or from digits still being typed. Value edits by
 * key, mouse or calendar go through UserSet, which clamps, stores and reports; Notify performs
 * CN_NOTIFY on the control itself, where WndProc turns it into events. The public setters change
 * the value without reporting. FSelected is an index into FFields, so Parse has to run before it
 * is used.
 */
#include "platform/vcl/DateTimePicker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gdi/Edges.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/UxTheme.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MonthCalendar.h"

namespace {
// The right and bottom edges lie outside, so rectangles that share an edge never both claim a
// point.
bool InRect(const TRect& r, const TPoint& p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }
// The width is a minimum: Pad(7, 2) gives "07", while Pad(123, 2) gives "123" uncut.
std::string Pad(int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  return buf;
}
// Case matters: M is the month and m the minute, H the 24-hour and h the 12-hour clock.
bool IsFieldLetter(char c) { return c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 't'; }
bool Editable(TDateTimePicker::TFieldKind k) { return k != TDateTimePicker::fkLiteral; }
// Stands in when the format settings have no name for a day. Sunday comes first, to match
// DayOfWeek less one.
const char* const kEnglishShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
}  // namespace

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TCustomControl(AOwner) {
  FWidth = 186;
  FHeight = 21;
  FTabStop = true;
  FColor = clWindow;
  FParentColor = false;  // the field is window-coloured whatever its parent's colour
  FControlStyle = TControlStyle{csOpaque, csClickEvents, csDoubleClicks, csFixedHeight};
  FDateTime = ::Now();
}

TDateTimePicker::~TDateTimePicker() {
  if (FDroppedDown && FCalendar && FCalendar->HandleAllocated() && GetCapture() == FCalendar->Handle()) {
    // Cleared before the release, so that a CloseCalendar call set off by losing the capture
    // returns at once and sends no DTN_CLOSEUP during destruction.
    FDroppedDown = false;
    ReleaseCapture();
  }
}

// The kind, date mode and check box become window styles here, which is why their setters recreate
// an existing window. The up-down style is considered for dates only.
void TDateTimePicker::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FKind == dtkTime) Params.Style |= DTS_TIMEFORMAT;
  else if (FDateMode == dmUpDown) Params.Style |= DTS_UPDOWN;
  if (FShowCheckbox) Params.Style |= DTS_SHOWNONE;
}

// ---- value ----------------------------------------------------------------------------

TDateTime TDateTimePicker::Clamp(TDateTime Value) const {
  // The moments a date can be written as: from 1 January of the year 1 to the end of 31
  // December 9999. One beyond them stands at the nearer end; one that is no number leaves the
  // value as it was.
  static const TDateTime kFirst = EncodeDate(1, 1, 1) - EncodeTime(23, 59, 59, 999);
  static const TDateTime kLast = EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999);
  if (std::isnan(Value)) return FDateTime;
  // In values below zero the fraction is a time counted away from the day: -2.25 is day -2 at
  // 06:00. The lowest number on the first day is therefore its last moment, which is why kFirst
  // subtracts its time.
  Value = std::clamp(Value, kFirst, kLast);
  // A bound of 0 means no bound. The maximum is applied last, so it wins if the two bounds cross.
  if (FMinDate != 0 && Value < FMinDate) Value = FMinDate;
  if (FMaxDate != 0 && Value > FMaxDate) Value = FMaxDate;
  return Value;
}

void TDateTimePicker::SetDateTime(TDateTime Value) {
  FDateTime = Clamp(Value);
  UpdateText();
}

// Keeps the time of day. The fraction is subtracted for days below zero: a stored 10.25 moved to
// day -3 becomes -3.25, still 06:00.
void TDateTimePicker::SetDate(TDateTime Value) {
  double t = TimeOf(FDateTime);
  double d = std::trunc(Value);
  SetDateTime(d >= 0 ? d + t : d - t);
}

void TDateTimePicker::SetTime(TDateTime Value) {
  double d = std::trunc(FDateTime);
  // The absolute value gives the time of day for values on either side of zero: both 3.25 and
  // -3.25 yield 0.25.
  double t = std::fabs(Value - std::trunc(Value));
  SetDateTime(d >= 0 ? d + t : d - t);
}

void TDateTimePicker::SetMinDate(TDateTime Value) {
  FMinDate = Value;
  if (FCalendar) FCalendar->SetMinDate(Value);
  // Sends the present value through Clamp again, so it moves to the new bound if it now lies
  // outside.
  SetDateTime(FDateTime);
}

void TDateTimePicker::SetMaxDate(TDateTime Value) {
  FMaxDate = Value;
  if (FCalendar) FCalendar->SetMaxDate(Value);
  SetDateTime(FDateTime);
}

// The end of every value edit by the user. It clamps before comparing, so a step held at a bound
// counts as no change and goes unreported, unless the edit has just switched the check box on. One
// notification then covers both the box and the value.
void TDateTimePicker::UserSet(TDateTime Value) {
  Value = Clamp(Value);
  if (Value == FDateTime && !FCheckUnreported) return;
  FDateTime = Value;
  UpdateText();
  Notify(DTN_DATETIMECHANGE);
}

// An edit puts an unchecked value in use. This only marks the box as unreported and must run
// before UserSet, which reads that mark; UserSet or ReportCheck sends the notification.
void TDateTimePicker::CheckByUser() {
  if (!FShowCheckbox || FChecked) return;
  FChecked = true;
  FCheckUnreported = true;
  Invalidate();
}

// The check box went on by an edit that leaves the value as it was (a digit still waiting
// for the next, a step held at a bound): it is reported like a click on the box.
void TDateTimePicker::ReportCheck() {
  // Notify clears the flag, so a call after UserSet has already reported does nothing.
  if (FCheckUnreported) Notify(DTN_DATETIMECHANGE);
}

void TDateTimePicker::SetKind(TDateTimeKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  FParsed = false;
  // The old index belongs to another field list; -1 makes Parse choose the first editable field.
  FSelected = -1;
  if (HandleAllocated()) RecreateWnd();
  UpdateText();
}

void TDateTimePicker::SetDateMode(TDTDateMode Value) {
  if (FDateMode == Value) return;
  FDateMode = Value;
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

void TDateTimePicker::SetFormat(const std::string& Value) {
  FFormat = Value;
  FParsed = false;
  FSelected = -1;
  UpdateText();
}

void TDateTimePicker::SetShowCheckbox(bool Value) {
  if (FShowCheckbox == Value) return;
  FShowCheckbox = Value;
  if (HandleAllocated()) RecreateWnd();
  Invalidate();
}

// Setting the box from code sends no notification, unlike a click or the space key.
void TDateTimePicker::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  Invalidate();
}

// ---- format and fields ----------------------------------------------------------------

std::string TDateTimePicker::EffectiveFormat() const {
  // An explicit format is used as it is, for dates and times alike.
  if (!FFormat.empty()) return FFormat;
  const TFormatSettings& fs = FormatSettings();
  std::string out;
  // Quotes the character so that Parse takes it as text even if it happens to be a field letter.
  auto literal = [&](char c) { out += '\''; out += c; out += '\''; };
  if (FKind == dtkDate) {
    // In the settings' date format m means the month in either case, so it is turned into M. With
    // '.' as separator, dd/mm/yyyy becomes dd'.'MM'.'yyyy.
    for (char c : fs.ShortDateFormat) {
      char l = char(std::tolower(static_cast<unsigned char>(c)));
      if (l == 'd') out += 'd';
      else if (l == 'm') out += 'M';
      else if (l == 'y') out += 'y';
      else if (c == '/') literal(fs.DateSeparator);
      else literal(c);
    }
    return out;
  }
  std::string f = fs.LongTimeFormat;
  std::string lower;
  for (char c : f) lower += char(std::tolower(static_cast<unsigned char>(c)));
  // Has to be known before the loop, because the hour usually stands ahead of the marker that
  // decides between h and H.
  bool twelve = lower.find("ampm") != std::string::npos || lower.find("am/pm") != std::string::npos;
  for (size_t i = 0; i < f.size(); ++i) {
    char l = lower[i];
    // The marker is tested before single letters, or its m would be taken for minutes. With ':' as
    // separator, h:nn ampm becomes h':'mm' 'tt.
    if (lower.compare(i, 4, "ampm") == 0) { out += "tt"; i += 3; }
    else if (lower.compare(i, 5, "am/pm") == 0) { out += "tt"; i += 4; }
    else if (l == 'h') out += twelve ? 'h' : 'H';
    else if (l == 'n' || l == 'm') out += 'm';
    else if (l == 's') out += 's';
    else if (f[i] == ':') literal(fs.TimeSeparator);
    else literal(f[i]);
  }
  return out;
}

void TDateTimePicker::Parse() {
  std::string fmt = EffectiveFormat();
  // The effective format is built anew on each call and compared, so a change in the format
  // settings is noticed without anyone clearing FParsed.
  if (FParsed && fmt == FParsedFormat) return;
  FParsed = true;
  FParsedFormat = fmt;
  FFields.clear();
  // Neighbouring literals are joined, so the whole separator after a field is one entry; KeyPress
  // relies on this when it looks at the next entry alone.
  auto addLiteral = [&](const std::string& s) {
    if (!FFields.empty() && FFields.back().Kind == fkLiteral) FFields.back().Literal += s;
    else FFields.push_back(TField{fkLiteral, 0, s});
  };
  for (size_t i = 0; i < fmt.size();) {
    char c = fmt[i];
    if (c == '\'') {
      size_t end = fmt.find('\'', i + 1);
      if (end == std::string::npos) end = fmt.size();
      // Two quotes in a row stand for one quote character. An unclosed quote takes the rest of the
      // format as text.
      addLiteral(end == i + 1 ? std::string("'") : fmt.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    if (!IsFieldLetter(c)) {
      addLiteral(std::string(1, c));
      ++i;
      continue;
    }
    // A run of the same letter makes one field, and its length chooses the form.
    size_t n = 1;
    while (i + n < fmt.size() && fmt[i + n] == c) ++n;
    i += n;
    int w = int(n);
    TField f;
    switch (c) {
      case 'd': f.Kind = w >= 3 ? fkDayName : fkDay; f.Width = std::min(w, 4); break;
      case 'M': f.Kind = fkMonth; f.Width = std::min(w, 4); break;
      // Years come in three forms: y is one digit, yy two, and yyy or longer four.
      case 'y': f.Kind = fkYear; f.Width = w >= 3 ? 4 : (w == 2 ? 2 : 1); break;
      case 'h': f.Kind = fkHour12; f.Width = std::min(w, 2); break;
      case 'H': f.Kind = fkHour24; f.Width = std::min(w, 2); break;
      case 'm': f.Kind = fkMinute; f.Width = std::min(w, 2); break;
      case 's': f.Kind = fkSecond; f.Width = std::min(w, 2); break;
      default: f.Kind = fkAmPm; f.Width = std::min(w, 2); break;
    }
    FFields.push_back(f);
  }
  // A selection that still points at an editable field is kept; otherwise the first editable one
  // is chosen. With nothing but literals FSelected stays -1, which the editing methods take as no
  // field.
  if (FSelected < 0 || FSelected >= int(FFields.size()) || !Editable(FFields[size_t(FSelected)].Kind)) {
    FSelected = -1;
    for (size_t k = 0; k < FFields.size(); ++k)
      if (Editable(FFields[k].Kind)) {
        FSelected = int(k);
        break;
      }
  }
}

const std::vector<TDateTimePicker::TField>& TDateTimePicker::Fields() {
  // Calls ShownText rather than Parse so that Start and Length are up to date as well.
  ShownText();
  return FFields;
}

// Hours are 0 to 23 for both hour kinds; the 12-hour form exists only in FieldText and in typing.
// The day name shares the day's number.
int TDateTimePicker::FieldValue(TFieldKind Kind) const {
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(FDateTime, y, mo, d, h, mi, s, ms);
  switch (Kind) {
    case fkDay: case fkDayName: return d;
    case fkMonth: return mo;
    case fkYear: return y;
    case fkHour12: case fkHour24: return h;
    case fkMinute: return mi;
    case fkSecond: return s;
    case fkAmPm: return h >= 12 ? 1 : 0;
    default: return 0;
  }
}

std::string TDateTimePicker::FieldText(const TField& F) const {
  const TFormatSettings& fs = FormatSettings();
  // The selected field is recognised by its address, so F must be the element of FFields itself; a
  // copy would show the stored value instead of the typed digits.
  if (FTypedDigits > 0 && FSelected >= 0 && &FFields[size_t(FSelected)] == &F)
    return Pad(FTyped, F.Kind == fkYear && F.Width == 4 ? 1 : 2);  // digits typed so far
  int v = FieldValue(F.Kind);
  switch (F.Kind) {
    case fkLiteral: return F.Literal;
    case fkDay: case fkMonth:
      if (F.Kind == fkMonth && F.Width >= 3) {
        const std::string& n = F.Width == 3 ? fs.ShortMonthNames[size_t(v - 1)] : fs.LongMonthNames[size_t(v - 1)];
        return n.empty() ? Pad(v, 2) : n;
      }
      return Pad(v, F.Width);
    case fkDayName: {
      int dow = DayOfWeek(FDateTime) - 1;
      const std::string& n = F.Width == 3 ? fs.ShortDayNames[size_t(dow)] : fs.LongDayNames[size_t(dow)];
      return n.empty() ? kEnglishShortDays[dow] : n;
    }
    // The year 2024 shows as 4, 24 or 2024 by width.
    case fkYear: return F.Width == 1 ? std::to_string(v % 10) : F.Width == 2 ? Pad(v % 100, 2) : Pad(v, 4);
    // Hour 0 and hour 12 both show as 12, and 13 shows as 1.
    case fkHour12: return Pad(v % 12 == 0 ? 12 : v % 12, F.Width);
    case fkHour24: case fkMinute: case fkSecond: return Pad(v, F.Width);
    case fkAmPm: {
      const std::string& s = v ? fs.TimePMString : fs.TimeAMString;
      return F.Width == 1 ? s.substr(0, 1) : s;
    }
  }
  return {};
}

// Rebuilds the text and records where each field lies in it. Start and Length count bytes, not
// characters or pixels.
std::string TDateTimePicker::ShownText() {
  Parse();
  std::string out;
  for (TField& f : FFields) {
    f.Start = int(out.size());
    std::string t = FieldText(f);
    f.Length = int(t.size());
    out += t;
  }
  return out;
}

void TDateTimePicker::UpdateText() {
  std::string text = ShownText();
  if (HandleAllocated()) SetWindowText(FHandle, text.c_str());
  Invalidate();
}

TDateTimePicker::TFieldKind TDateTimePicker::SelectedKind() {
  Parse();
  return FSelected >= 0 ? FFields[size_t(FSelected)].Kind : fkLiteral;
}

void TDateTimePicker::SelectField(int Index) {
  Parse();
  if (Index < 0 || Index >= int(FFields.size()) || !Editable(FFields[size_t(Index)].Kind)) return;
  // Comes before FSelected changes, since CommitTyped stores the digits into the field selected at
  // that moment.
  CommitTyped();
  FSelected = Index;
  Invalidate();
}

void TDateTimePicker::Move(int Delta) {
  Parse();
  int n = int(FFields.size());
  if (n == 0 || FSelected < 0) return;
  for (int k = 1; k <= n; ++k) {
    // The remainder is taken twice because C++ gives negative remainders: with 5 fields, going
    // left from 0 yields -1, then 4. Literals are passed over. At k equal to n the search is back
    // at its start, so a lone editable field is selected again and its typed digits are committed.
    int i = ((FSelected + Delta * k) % n + n) % n;
    if (Editable(FFields[size_t(i)].Kind)) {
      SelectField(i);
      return;
    }
  }
}

// Returns the value with one part replaced and stores nothing; callers pass the result to UserSet
// for clamping and reporting.
TDateTime TDateTimePicker::WithField(TFieldKind Kind, int Value) const {
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(FDateTime, y, mo, d, h, mi, s, ms);
  switch (Kind) {
    case fkDay: case fkDayName: d = Value; break;
    case fkMonth: mo = Value; break;
    case fkYear: y = std::clamp(Value, 1, 9999); break;
    case fkHour12: case fkHour24: h = Value; break;
    case fkMinute: mi = Value; break;
    case fkSecond: s = Value; break;
    // Moves the hour into the chosen half: 15 becomes 3 for the morning, and 12 becomes 0.
    case fkAmPm: h = h % 12 + (Value ? 12 : 0); break;
    default: break;
  }
  d = std::min(d, DaysInAMonth(y, mo));  // 31 January one month on is the last of February
  return EncodeDateTime(y, mo, d, h, mi, s, ms);
}

void TDateTimePicker::StepField(int Delta) {
  TFieldKind k = SelectedKind();
  if (k == fkLiteral) return;
  // Digits still waiting are dropped, not committed; the step starts from the stored value.
  FTypedDigits = 0;
  CheckByUser();
  // Wraps within lo to hi in both directions: for months, 13 gives 1 and 0 gives 12. Nothing
  // carries over, so a minute stepped up from 59 becomes 0 in the same hour.
  auto wrap = [](int v, int lo, int hi) { return lo + ((v - lo) % (hi - lo + 1) + (hi - lo + 1)) % (hi - lo + 1); };
  int v = FieldValue(k);
  int y, mo, d;
  DecodeDate(FDateTime, y, mo, d);
  switch (k) {
    case fkDay: v = wrap(v + Delta, 1, DaysInAMonth(y, mo)); break;
    // The day name steps the date itself, so unlike the day field it runs on into the next month.
    case fkDayName: UserSet(FDateTime + Delta); return;
    case fkMonth: v = wrap(v + Delta, 1, 12); break;
    case fkYear: v = std::clamp(v + Delta, 1, 9999); break;
    case fkHour12: case fkHour24: v = wrap(v + Delta, 0, 23); break;
    case fkMinute: case fkSecond: v = wrap(v + Delta, 0, 59); break;
    // Two halves make both directions the same, so Delta plays no part.
    case fkAmPm: v = 1 - v; break;
    default: ReportCheck(); return;
  }
  UserSet(WithField(k, v));
}

// Collects digits in FTyped until the field is complete, then commits them. A nonzero FTypedDigits
// means digits are waiting, and FieldText shows them in place of the value.
void TDateTimePicker::TypeDigit(int Digit) {
  TFieldKind k = SelectedKind();
  if (k == fkLiteral || k == fkAmPm || k == fkDayName) return;
  CheckByUser();
  if (k == fkYear) {
    int width = FFields[size_t(FSelected)].Width == 4 ? 4 : 2;
    // For a four-digit year, typing 2, 0, 2, 4 builds 2, 20, 202 and 2024, and the fourth digit
    // commits. Shorter year forms commit at the second digit.
    FTyped = (FTypedDigits > 0 ? FTyped * 10 : 0) + Digit;
    ++FTypedDigits;
    if (FTypedDigits >= width) FTypedDigits = width;
    if (FTypedDigits >= width) {
      FTypedDigits = 1;
      CommitTyped();
    }
    Invalidate();
    ReportCheck();
    return;
  }
  int y, mo, d;
  DecodeDate(FDateTime, y, mo, d);
  // The limit for a day follows the month now shown, so 31 cannot be typed while the value is in
  // April.
  int hi = k == fkDay ? DaysInAMonth(y, mo) : k == fkMonth ? 12 : k == fkHour12 ? 12 : (k == fkHour24 ? 23 : 59);
  int v = FTypedDigits > 0 ? FTyped * 10 + Digit : Digit;
  if (FTypedDigits > 0 && v > hi) v = Digit;  // too large: the digit starts the field anew
  // Complete means a second digit was joined on, or no second digit could fit. In a month field 1
  // waits, as 10 is possible, and a following 2 gives 12. A following 5 would give 15, so the
  // field restarts at 5 and is taken at once, since 50 exceeds 12.
  bool complete = (FTypedDigits > 0 && v == FTyped * 10 + Digit) || v * 10 > hi;
  FTyped = v;
  FTypedDigits = 1;
  // A first digit that a second could follow waits (shown as typed); the field is taken
  // when complete or when the selection leaves it.
  if (complete) CommitTyped();
  else Invalidate();
  ReportCheck();
}

void TDateTimePicker::CommitTyped() {
  if (FTypedDigits == 0) return;
  TFieldKind k = SelectedKind();
  int v = FTyped;
  // Cleared before UserSet, so that the text it rebuilds shows the new value and not the digits.
  FTypedDigits = 0;
  if (k == fkYear) {
    int width = FFields[size_t(FSelected)].Width == 4 ? 4 : 2;
    if (width == 4 && v < 100) return;  // too few digits for a year: nothing taken
    if (width == 2) {
      // Two digits: the year within the century window around the current one.
      int now = YearOf(::Date());
      int window = FormatSettings().TwoDigitYearCenturyWindow;
      // With the current year 2024 and a window of 50, the accepted years run from 1974 to 2074:
      // 30 becomes 2030, while 80 gives 2080 and then 1980. A window of 0 keeps the current
      // century.
      v = now / 100 * 100 + v;
      if (window > 0 && v < now - window) v += 100;
      if (window > 0 && v > now + 100 - window) v -= 100;
    }
    UserSet(WithField(fkYear, v));
    return;
  }
  int y, mo, d;
  DecodeDate(FDateTime, y, mo, d);
  int lo = (k == fkDay || k == fkMonth || k == fkHour12) ? 1 : 0;
  // A zero typed as day, month or 12-hour hour is dropped, and the repaint brings the old value
  // back.
  if (v < lo) {
    Invalidate();
    return;
  }
  // Keeps the present half of the day: 3 in the afternoon becomes 15, and 12 becomes 12 in the
  // afternoon or 0 in the morning.
  if (k == fkHour12) v = v % 12 + (FieldValue(fkAmPm) ? 12 : 0);
  UserSet(WithField(k, v));
  // UserSet returns without repainting when the value is unchanged, and the typed digits would
  // then stay on screen.
  Invalidate();
}

// ---- notifications --------------------------------------------------------------------

LRESULT TDateTimePicker::Notify(int Code) {
  NMDATETIMECHANGE rec{};
  rec.nmhdr.hwndFrom = HandleAllocated() ? FHandle : nullptr;
  rec.nmhdr.code = UINT(Code);
  // With the box shown but off, the receiver is told there is no date, though rec.Value still
  // carries the stored one.
  rec.dwFlags = (FShowCheckbox && !FChecked) ? GDT_NONE : GDT_VALID;
  rec.Value = FDateTime;
  // Cleared before the message goes out, so a handler that leads back to ReportCheck does not
  // report the same check twice.
  if (Code == DTN_DATETIMECHANGE) FCheckUnreported = false;
  return Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&rec));
}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

void TDateTimePicker::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
      if (!hdr) break;
      switch (int(hdr->code)) {
        case DTN_DATETIMECHANGE: Change(); break;
        case DTN_DROPDOWN: if (OnDropDown) OnDropDown(this); break;
        case DTN_CLOSEUP: if (OnCloseUp) OnCloseUp(this); break;
        default: break;
      }
      Message.Result = 0;
      return;
    }
    case DTM_GETMONTHCAL:
      // The calendar object outlives its closing, so its handle is given out only while it is
      // dropped down.
      Message.Result = (FDroppedDown && FCalendar) ? reinterpret_cast<LRESULT>(FCalendar->Handle()) : 0;
      return;
    // Without this a dialog would use the arrow keys to move between controls instead of passing
    // them here.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_KILLFOCUS:
      if (FDroppedDown) CloseCalendar(false);
      break;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

// ---- keys and mouse -------------------------------------------------------------------

void TDateTimePicker::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // The inherited method runs first, and a Key it leaves at 0 counts as handled.
  if (Key == 0) return;
  bool alt = Shift.Contains(ssAlt);
  // F4 together with Alt is left alone, as Windows uses it to close the window.
  if (FKind == dtkDate && FDateMode == dmComboBox && ((Key == VK_F4 && !alt) || (alt && (Key == VK_DOWN || Key == VK_UP)))) {
    SetDroppedDown(!FDroppedDown);
    Key = 0;
    return;
  }
  // While the calendar is down it gets the keys and the fields none; a key it does not take stays
  // in Key.
  if (FDroppedDown && FCalendar) {
    if (FCalendar->HandleKey(Key)) Key = 0;
    return;
  }
  switch (Key) {
    case VK_LEFT: Move(-1); break;
    case VK_RIGHT: Move(1); break;
    case VK_UP: StepField(1); break;
    case VK_DOWN: StepField(-1); break;
    case VK_SPACE:
      // Returns without clearing Key, so a space without a check box is not swallowed.
      if (!FShowCheckbox) return;
      FChecked = !FChecked;
      Invalidate();
      Notify(DTN_DATETIMECHANGE);
      break;
    default: return;
  }
  Key = 0;
}

void TDateTimePicker::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (Key == 0) return;
  if (Key >= '0' && Key <= '9') {
    TypeDigit(int(Key - '0'));
    Key = 0;
    return;
  }
  if (SelectedKind() == fkAmPm) {
    // Setting this bit turns an ASCII capital into its small letter, to match the lowered first
    // letter below.
    char32_t l = Key | 0x20;
    const TFormatSettings& fs = FormatSettings();
    int half = -1;  // the half of the day the letter names; -1: neither
    // The morning text is tested first, so it wins if both texts begin with the same letter.
    if (!fs.TimeAMString.empty() && l == char32_t(std::tolower(static_cast<unsigned char>(fs.TimeAMString[0])))) half = 0;
    else if (!fs.TimePMString.empty() && l == char32_t(std::tolower(static_cast<unsigned char>(fs.TimePMString[0])))) half = 1;
    if (half >= 0) {
      // A typed half is an edit like a step: it puts the value in use, reported once.
      CheckByUser();
      UserSet(WithField(fkAmPm, half));
    }
    Key = 0;
    return;
  }
  // The separator after the field moves on to the next one.
  Parse();
  // The literals are searched byte by byte, so the key is limited to ASCII, which fits in one
  // char.
  if (FSelected >= 0 && FSelected + 1 < int(FFields.size()) && Key < 0x80) {
    const std::string& lit = FFields[size_t(FSelected) + 1].Literal;
    if (lit.find(char(Key)) != std::string::npos && !std::isspace(int(Key))) {
      Move(1);
      Key = 0;
    }
  }
}

void TDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TPoint p{X, Y};
  if (FShowCheckbox && InRect(CheckboxRect(), p)) {
    FChecked = !FChecked;
    Invalidate();
    Notify(DTN_DATETIMECHANGE);
    return;
  }
  TRect b = ButtonRect();
  if (InRect(b, p)) {
    if (FKind == dtkDate && FDateMode == dmComboBox) SetDroppedDown(!FDroppedDown);
    else StepField(Y < (b.Top + b.Bottom) / 2 ? 1 : -1);
    return;
  }
  // The field under the pointer.
  ShownText();
  TCanvas* c = Canvas();
  // Measures with the control's font, as Paint does, so that the widths match what is on screen.
  c->Font()->Assign(Font());
  int x = TextRect().Left;
  for (size_t i = 0; i < FFields.size(); ++i) {
    int w = c->TextWidth(FieldText(FFields[i]));
    if (X < x + w) {
      // A click on a separator selects the next editable field to its right. A click on trailing
      // text, or beyond the last field, leaves the selection alone.
      for (size_t k = i; k < FFields.size(); ++k)
        if (Editable(FFields[k].Kind)) {
          SelectField(int(k));
          return;
        }
      return;
    }
    x += w;
  }
}

void TDateTimePicker::DoEnter() {
  TCustomControl::DoEnter();
  Invalidate();
}

void TDateTimePicker::DoExit() {
  // Takes waiting digits before the inherited exit handling, so that code run there finds the
  // finished value.
  CommitTyped();
  if (FDroppedDown) CloseCalendar(false);
  TCustomControl::DoExit();
  Invalidate();
}

// ---- drop-down calendar ---------------------------------------------------------------

void TDateTimePicker::SetDroppedDown(bool Value) {
  if (Value == FDroppedDown) return;
  if (!Value) {
    CloseCalendar(false);
    return;
  }
  if (FKind != dtkDate || FDateMode != dmComboBox) return;
  HandleNeeded();
  if (!FCalendar) {
    // Created at the first drop-down and kept for later ones; font, bounds and date are therefore
    // handed over again each time.
    FCalendar = new TMonthCalendar(this, true);
    FCalendar->OnSelect = [this](TDateTime d) { CalendarSelect(d); };
    FCalendar->OnCancel = [this] { CloseCalendar(false); };
  }
  TCustomForm* form = GetParentForm(this);
  FCalendar->SetParentWindow(form ? form->Handle() : GetAncestor(FHandle, GA_ROOT));
  FCalendar->SetFont(Font());
  FCalendar->SetMinDate(FMinDate);
  FCalendar->SetMaxDate(FMaxDate);
  FCalendar->SetDate(FDateTime);
  TSize s = FCalendar->MinRequiredSize();
  // Set before the notification, so that a handler can fetch the calendar with DTM_GETMONTHCAL or
  // close it again.
  FDroppedDown = true;
  Notify(DTN_DROPDOWN);
  // The handler has closed the drop-down, so the calendar must not be shown after all.
  if (!FDroppedDown) return;
  RECT wr;
  GetWindowRect(FHandle, &wr);
  int w = s.cx + 2, h = s.cy + 2;
  int x = wr.left, y = wr.bottom;
  // The zeros matter if the call fails: both tests below are then false and the position is left
  // as it is.
  RECT work{0, 0, 0, 0};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // Goes above the field only if it does not fit below and does fit above. With a work area from 0
  // to 1040, a field from 1000 to 1021 and a height of 160, the bottom would be 1181, so y becomes
  // 840.
  if (work.bottom > work.top && y + h > work.bottom && wr.top - h >= work.top) y = wr.top - h;
  if (work.right > work.left && x + w > work.right) x = std::max(LONG(work.left), LONG(work.right - w));
  FCalendar->SetVisible(true);
  // Not activating keeps the focus on the picker, which passes the keys on; losing the focus would
  // close the calendar through WM_KILLFOCUS.
  SetWindowPos(FCalendar->Handle(), HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // With the capture, the calendar also receives clicks made elsewhere in the application's
  // windows.
  SetCapture(FCalendar->Handle());
  Invalidate();
}

void TDateTimePicker::CloseCalendar(bool Accept) {
  (void)Accept;
  if (!FDroppedDown) return;
  // Cleared first, so that a second call set off by releasing the capture or hiding the window
  // returns at once and DTN_CLOSEUP is sent once.
  FDroppedDown = false;
  if (FCalendar && FCalendar->HandleAllocated()) {
    if (GetCapture() == FCalendar->Handle()) ReleaseCapture();
    ShowWindow(FCalendar->Handle(), SW_HIDE);
    FCalendar->SetVisible(false);
  }
  Invalidate();
  Notify(DTN_CLOSEUP);
}

// The picked day becomes the value before the calendar closes, so that the change is
// reported first and whoever handles the close-up (a grid ending its edit there) reads
// the picked day, not the one before.
void TDateTimePicker::CalendarSelect(TDateTime Day) {
  TDateTime t = TimeOf(FDateTime);
  // Comes before UserSet, so that picking the day already shown is still reported if it switched
  // the check box on.
  CheckByUser();
  UserSet(std::floor(Day) + t);
  CloseCalendar(true);
}

// ---- painting -------------------------------------------------------------------------

TRect TDateTimePicker::ButtonRect() {
  int b = FCtl3D ? 2 : 1;
  // The drop button has the system's scroll bar width; the spin buttons are 15 pixels wide.
  int w = (FKind == dtkDate && FDateMode == dmComboBox) ? GetSystemMetrics(SM_CXVSCROLL) : 15;
  return TRect{Width() - b - w, b, Width() - b, Height() - b};
}

TRect TDateTimePicker::CheckboxRect() {
  int b = FCtl3D ? 2 : 1;
  int top = (Height() - 13) / 2;
  return TRect{b + 2, top, b + 15, top + 13};
}

TRect TDateTimePicker::TextRect() {
  int b = FCtl3D ? 2 : 1;
  // The check box ends at b + 15, so the text starts 3 pixels after it.
  int left = b + (FShowCheckbox ? 18 : 2);
  return TRect{left, b, ButtonRect().Left, Height() - b};
}

void TDateTimePicker::Paint() {
  TCanvas* c = Canvas();
  TRect r{0, 0, Width(), Height()};
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Enabled() ? Color() : clBtnFace);
  c->FillRect(r);
  RECT rr{r.Left, r.Top, r.Right, r.Bottom};
  // With the themes on (the themed common controls) the border, the drop button and the
  // spin buttons are the theme's: the edit border colour around the field, the combo box's
  // drop button and the spin control's arrows.
  HTHEME editTheme = IsThemeActive() && HandleAllocated() ? OpenThemeData(Handle(), "edit") : nullptr;
  if (FCtl3D && editTheme) {
    // This colour remains in use if the theme supplies none.
    COLORREF border = RGB(0x7F, 0x9D, 0xB9);
    GetThemeColor(editTheme, EP_EDITTEXT, Enabled() ? ETS_NORMAL : ETS_DISABLED, TMT_BORDERCOLOR, &border);
    c->Brush()->SetColor(TColor(border));
    c->FrameRect(r);
  } else if (FCtl3D) DrawEdge(c->GetHandle(), &rr, EDGE_SUNKEN, BF_RECT);
  else {
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(r);
  }
  if (FShowCheckbox) {
    TRect cb = CheckboxRect();
    RECT crr{cb.Left, cb.Top, cb.Right, cb.Bottom};
    DrawFrameControl(c->GetHandle(), &crr, DFC_BUTTON, DFCS_BUTTONCHECK | (FChecked ? DFCS_CHECKED : 0) | DFCS_FLAT);
  }
  // Brings FFields up to date for the loop below, which draws field by field.
  std::string text = ShownText();
  c->Font()->Assign(Font());
  TRect tr = TextRect();
  int th = c->TextHeight("0");
  int y = tr.Top + (tr.Height() - th) / 2;
  int x = tr.Left;
  // The highlight is hidden while the calendar is down, since the keys then go there.
  bool focused = Focused() && !FDroppedDown;
  // With the box shown but off, the text is greyed and no field is highlighted.
  bool on = !FShowCheckbox || FChecked;
  for (size_t i = 0; i < FFields.size(); ++i) {
    std::string t = FieldText(FFields[i]);
    int w = c->TextWidth(t);
    bool sel = focused && on && int(i) == FSelected;
    if (sel) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clHighlight);
      c->FillRect(TRect{x, y, x + w, y + th});
    }
    // A clear brush lets the text lie over the highlight instead of filling its own background.
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(!Enabled() || !on ? clGrayText : sel ? clHighlightText : Font()->GetColor());
    c->TextOut(x, y, t);
    x += w;
  }
  TRect b = ButtonRect();
  if (FKind == dtkDate && FDateMode == dmComboBox) {
    RECT br{b.Left, b.Top, b.Right, b.Bottom};
    // Without an edit theme, or if this one cannot be opened, the classic button is drawn instead.
    if (HTHEME theme = editTheme ? OpenThemeData(Handle(), "combobox") : nullptr) {
      DrawThemeBackground(theme, c->GetHandle(), CP_DROPDOWNBUTTON,
                          !Enabled() ? CBXS_DISABLED : FDroppedDown ? CBXS_PRESSED : CBXS_NORMAL, &br, nullptr);
      CloseThemeData(theme);
    } else {
      DrawFrameControl(c->GetHandle(), &br, DFC_SCROLL,
                       DFCS_SCROLLCOMBOBOX | (FDroppedDown ? DFCS_PUSHED | DFCS_FLAT : 0) | (Enabled() ? 0 : DFCS_INACTIVE));
    }
  } else {
    int mid = (b.Top + b.Bottom) / 2;
    RECT up{b.Left, b.Top, b.Right, mid}, down{b.Left, mid, b.Right, b.Bottom};
    if (HTHEME theme = editTheme ? OpenThemeData(Handle(), "spin") : nullptr) {
      DrawThemeBackground(theme, c->GetHandle(), SPNP_UP, Enabled() ? UPS_NORMAL : UPS_DISABLED, &up, nullptr);
      DrawThemeBackground(theme, c->GetHandle(), SPNP_DOWN, Enabled() ? DNS_NORMAL : DNS_DISABLED, &down, nullptr);
      CloseThemeData(theme);
    } else {
      DrawFrameControl(c->GetHandle(), &up, DFC_SCROLL, DFCS_SCROLLUP);
      DrawFrameControl(c->GetHandle(), &down, DFC_SCROLL, DFCS_SCROLLDOWN);
    }
  }
  if (editTheme) CloseThemeData(editTheme);
}
