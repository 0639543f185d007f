// TDizSpinEdit: the value model, stepping, keys and typed-character filtering, and the
// published properties of the unit's classes. The arrow buttons are in DizSpinButtons.cpp,
// layout, label and painting in DizSpinPaint.cpp.
#include "editors/DizSpin.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/StdEdit.h"

namespace {

// The function-local static registers the enum on the first call, and later calls return the same
// info. The names stand in the order of the enumerators in the header, so a new enumerator needs
// its name at the same position here.
const TEnumInfo* SpinTypeNames() {
  static const TEnumInfo* info = RegisterEnum("TDizSpinType", {"sptNormal", "sptFloat", "sptDate", "sptTime", "sptHex"});
  return info;
}
const TEnumInfo* SpinDirectionNames() {
  static const TEnumInfo* info = RegisterEnum("TSpinDirection", {"spVertical", "spHorizontal"});
  return info;
}
const TEnumInfo* EditAlignNames() {
  static const TEnumInfo* info = RegisterEnum("TEditAlign", {"eaLeft", "eaRight", "eaCenter"});
  return info;
}
const TEnumInfo* LabelPositionNames() {
  static const TEnumInfo* info = RegisterEnum(
      "TLabelPosition", {"lpLeftTop", "lpLeftCenter", "lpLeftBottom", "lpTopLeft", "lpBottomLeft", "lpLeftTopLeft",
                         "lpLeftCenterLeft", "lpLeftBottomLeft", "lpTopCenter", "lpBottomCenter"});
  return info;
}

// Integer results of steps stay within the 32-bit range instead of wrapping.
int ClampToInt(long long v) {
  // Callers add in long long, so an overflowing sum arrives here intact: 2147483647 + 1 comes in
  // as 2147483648 and leaves as 2147483647.
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return int(v);
}

// The cast through unsigned char keeps a separator byte above 127 from sign-extending into a huge
// code point that would match no typed key.
char32_t Sep(char c) { return char32_t(static_cast<unsigned char>(c)); }

// The fraction of a date-time (its time of day), positive also before 1899-12-30.
double TimeOfDayPart(TDateTime v) { return std::fabs(v - std::trunc(v)); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Published properties. The value properties come first, in the order a stored form
// writes them; each value is stored only for the kind that shows it.

// The arrow button publishes only what the framework's speed button does: its arrow and its
// repeat state are set by the button pair that holds it.
void TDizTimerSpeedButton::Publish(TClassBuilder<TDizTimerSpeedButton>& P) { (void)P; }

void TDizSpinButton::Publish(TClassBuilder<TDizSpinButton>& P) {
  P.Enum("Direction", SpinDirectionNames(), &TDizSpinButton::Direction, &TDizSpinButton::SetDirection, spVertical)
      .Object("DownGlyph", &TDizSpinButton::DownGlyph, &TDizSpinButton::SetDownGlyph)
      .Int("DownNumGlyphs", &TDizSpinButton::DownNumGlyphs, &TDizSpinButton::SetDownNumGlyphs, 1)
      .Component("FocusControl", &TDizSpinButton::FocusControl, &TDizSpinButton::SetFocusControl)
      .Object("UpGlyph", &TDizSpinButton::UpGlyph, &TDizSpinButton::SetUpGlyph)
      .Int("UpNumGlyphs", &TDizSpinButton::UpNumGlyphs, &TDizSpinButton::SetUpNumGlyphs, 1)
      .Event("OnDownClick", &TDizSpinButton::OnDownClick)
      .Event("OnUpClick", &TDizSpinButton::OnUpClick);
}

// Each Stored call qualifies the property just before it. SpinType has to precede ShowSeconds,
// whose setter ignores any value unless the kind is already sptTime. The defaults given here
// repeat the field initialisers in the header, so change both together.
void TDizSpinEdit::Publish(TClassBuilder<TDizSpinEdit>& P) {
  P.Int("Precision", &TDizSpinEdit::Precision, &TDizSpinEdit::SetPrecision, 0)
      .Enum("SpinType", SpinTypeNames(), &TDizSpinEdit::SpinType, &TDizSpinEdit::SetSpinType, sptNormal)
      .Int("Value", &TDizSpinEdit::GetValue, &TDizSpinEdit::SetValue)
      .Stored(&TDizSpinEdit::IsValueStored)
      .Float("FloatValue", &TDizSpinEdit::GetFloatValue, &TDizSpinEdit::SetFloatValue)
      .Stored(&TDizSpinEdit::IsFloatValueStored)
      .DateTime("TimeValue", &TDizSpinEdit::GetTimeValue, &TDizSpinEdit::SetTimeValue)
      .Stored(&TDizSpinEdit::IsTimeValueStored)
      .DateTime("DateValue", &TDizSpinEdit::GetDateValue, &TDizSpinEdit::SetDateValue)
      .Stored(&TDizSpinEdit::IsDateValueStored)
      .Int("HexValue", &TDizSpinEdit::GetHexValue, &TDizSpinEdit::SetHexValue)
      .Stored(&TDizSpinEdit::IsHexValueStored)
      .Int("MinValue", &TDizSpinEdit::MinValue, &TDizSpinEdit::SetMinValue, 0)
      .Int("MaxValue", &TDizSpinEdit::MaxValue, &TDizSpinEdit::SetMaxValue, 0)
      .Float("MinFloatValue", &TDizSpinEdit::MinFloatValue, &TDizSpinEdit::SetMinFloatValue, 0)
      .Float("MaxFloatValue", &TDizSpinEdit::MaxFloatValue, &TDizSpinEdit::SetMaxFloatValue, 0)
      .DateTime("MinDateValue", &TDizSpinEdit::MinDateValue, &TDizSpinEdit::SetMinDateValue)
      .DateTime("MaxDateValue", &TDizSpinEdit::MaxDateValue, &TDizSpinEdit::SetMaxDateValue)
      .Bool("AllowNullValue", &TDizSpinEdit::AllowNullValue, &TDizSpinEdit::SetAllowNullValue, true)
      .Bool("AutoFocus", &TDizSpinEdit::AutoFocus, &TDizSpinEdit::SetAutoFocus, false)
      .Enum("Direction", SpinDirectionNames(), &TDizSpinEdit::Direction, &TDizSpinEdit::SetDirection, spVertical)
      .Enum("EditAlign", EditAlignNames(), &TDizSpinEdit::EditAlign, &TDizSpinEdit::SetEditAign, eaLeft)
      .Bool("EditorEnabled", &TDizSpinEdit::EditorEnabled, &TDizSpinEdit::SetEditorEnabled, true)
      .Bool("Flat", &TDizSpinEdit::Flat, &TDizSpinEdit::SetFlat, false)
      .Int("FlatLineColor", &TDizSpinEdit::FlatLineColor, &TDizSpinEdit::SetFlatLineColor, clBlack)
      .Consts(GetPropInfo(TControl::StaticClass(), "Color")->Consts)
      .Int("FocusBorderColor", &TDizSpinEdit::FocusBorderColor, &TDizSpinEdit::SetFocusBorderColor, clNone)
      .Consts(GetPropInfo(TControl::StaticClass(), "Color")->Consts)
      .Int("FocusColor", &TDizSpinEdit::FocusColor, &TDizSpinEdit::SetFocusColor, clWindow)
      .Consts(GetPropInfo(TControl::StaticClass(), "Color")->Consts)
      .Bool("FocusLabel", &TDizSpinEdit::FocusLabel, &TDizSpinEdit::SetFocusLabel, false)
      .Int("Increment", &TDizSpinEdit::Increment, &TDizSpinEdit::SetIncrement, 1)
      .Float("IncrementFloat", &TDizSpinEdit::IncrementFloat, &TDizSpinEdit::SetIncrementFloat, 0.1L)
      .Float("IncrementFloatPage", &TDizSpinEdit::IncrementFloatPage, &TDizSpinEdit::SetIncrementFloatPage, 1.0L)
      .Int("IncrementHours", &TDizSpinEdit::IncrementHours, &TDizSpinEdit::SetIncrementHours, 1)
      .Int("IncrementMinutes", &TDizSpinEdit::IncrementMinutes, &TDizSpinEdit::SetIncrementMinutes, 1)
      .Int("IncrementPage", &TDizSpinEdit::IncrementPage, &TDizSpinEdit::SetIncrementPage, 10)
      .Bool("IncrementSmart", &TDizSpinEdit::IncrementSmart, &TDizSpinEdit::SetIncrementSmart, false)
      .Bool("LabelAlwaysEnabled", &TDizSpinEdit::LabelAlwaysEnabled, &TDizSpinEdit::SetLabelAlwaysEnabled, false)
      .Str("LabelCaption", &TDizSpinEdit::GetLabelCaption, &TDizSpinEdit::SetLabelCaption)
      .Object("LabelFont", &TDizSpinEdit::LabelFont, &TDizSpinEdit::SetLabelFont)
      .Int("LabelMargin", &TDizSpinEdit::LabelMargin, &TDizSpinEdit::SetLabelMargin, 4)
      .Enum("LabelPosition", LabelPositionNames(), &TDizSpinEdit::LabelPosition, &TDizSpinEdit::SetLabelPosition,
            lpLeftTop)
      .Bool("LabelTransparent", &TDizSpinEdit::LabelTransparent, &TDizSpinEdit::SetLabelTransparent, false)
      .Bool("ReturnIsTab", &TDizSpinEdit::ReturnIsTab, &TDizSpinEdit::SetReturnIsTab, false)
      .Bool("ShowSeconds", &TDizSpinEdit::ShowSeconds, &TDizSpinEdit::SetShowSeconds, true)
      .Bool("Signed", &TDizSpinEdit::Signed, &TDizSpinEdit::SetSigned, false)
      .Bool("SpinFlat", &TDizSpinEdit::SpinFlat, &TDizSpinEdit::SetSpinFlat, false)
      .Bool("SpinTransparent", &TDizSpinEdit::SpinTransparent, &TDizSpinEdit::SetSpinTransparent, false)
      .Bool("Transparent", &TDizSpinEdit::Transparent, &TDizSpinEdit::SetTransparent, false)
      .Str("Version", &TDizSpinEdit::Version, &TDizSpinEdit::SetVersion)
      .Stored(false)
      .Event("OnUpClick", &TDizSpinEdit::OnUpClick)
      .Event("OnDownClick", &TDizSpinEdit::OnDownClick)
      // The mask is the mask spin edit's: the plain spin edit keeps it in code only.
      .Withdraw("EditMask");
}

// Brings back for this class the property that the base class withdraws at the end of its own
// list.
void TDizMaskSpinEdit::Publish(TClassBuilder<TDizMaskSpinEdit>& P) { P.Republish("EditMask"); }

// ---------------------------------------------------------------------------------------
// Readers. None raises: a text that does not convert gives the kind's minimum.

int TDizSpinEdit::GetValue() {
  // A blank text counts as 0, whatever the minimum is; FMinValue is the answer just for text that
  // is not an integer. The result is not clamped here, so callers that need the range pass it
  // through CheckValue.
  std::string t = Trim(Text());
  if (t.empty()) return 0;
  int v = 0;
  if (!TryStrToInt(t, v)) return FMinValue;
  return v;
}

double TDizSpinEdit::GetFloatValue() {
  std::string t = Text();
  if (Trim(t).empty()) return 0.0;
  Extended v = 0;
  // The finiteness test is made after narrowing to double, so infinities, NaN and numbers too
  // large for a double also fall back to the minimum and never enter the step arithmetic.
  if (!TryStrToFloat(t, v) || !std::isfinite(double(v))) return FMinFloatValue;
  return double(v);
}

TDateTime TDizSpinEdit::GetDateValue() {
  std::string t = Text();
  // An empty text or a plain "0" reads as the present moment, so stepping an empty date edit
  // starts from today.
  if (t.empty() || t == "0") return Now();
  TDateTime d = 0;
  if (!TryStrToDate(t, d)) return FMinDateValue;
  // The text shows the day alone, so the time of day comes from the last date written. With
  // 45000.25 remembered, the text converts to 45000 and the reader returns 45000.25.
  return d + TimeOfDayPart(FRememberedDate);
}

TDateTime TDizSpinEdit::GetTimeValue() {
  std::string t = Text();
  if (Trim(t).empty()) return 0;
  // A text without seconds is completed before conversion: with ':' as the separator, "9:05" is
  // read as "9:05:00".
  if (!FShowSeconds) t += FormatSettings().TimeSeparator + std::string("00");
  TDateTime v = 0;
  if (!TryStrToTime(t, v)) return 0;
  // The text cannot show whole days, so they are taken from the last time written. A value of 1.5
  // shows as noon, converts to 0.5 and is returned as 1.5. StepTime relies on this to step back
  // across midnight.
  return v + std::trunc(FRememberedTime);
}

int TDizSpinEdit::GetHexValue() {
  std::string t = Text();
  // The first two characters are the "0x" prefix that SetHexValue writes and the key filters
  // protect; a shorter text has no digits and gives 0.
  std::string digits = t.size() > 2 ? t.substr(2) : std::string();
  auto digit = [](char c) -> uint32_t {
    int d = int(static_cast<unsigned char>(UpperCase(std::string(1, c))[0])) - '0';
    // Letters follow the digits with a gap of seven characters in ASCII: 'A' is 17 above '0', and
    // 17 - 7 gives 10.
    if (d > 10) d -= 7;
    return uint32_t(d);
  };
  uint32_t v = 0;
  size_t i = 0;
  // Digits are taken in pairs, and an odd last digit is added on its own. For "0x1F4" the pair 1F
  // gives 31, then 31 * 16 + 4 gives 500. The sum is unsigned, so eight F digits become -1 in the
  // final conversion.
  for (; i + 1 < digits.size(); i += 2) v = v * 256u + 16u * digit(digits[i]) + digit(digits[i + 1]);
  if (i < digits.size()) v = v * 16u + digit(digits[i]);
  return int32_t(v);
}

// ---------------------------------------------------------------------------------------
// Checks.

int TDizSpinEdit::CheckValue(int Value) const {
  if (Loading()) return Value;
  // Both limits at 0 mean no range. Equal limits other than 0 do count here and pin the value,
  // unlike in the float and date checks, where any equal pair switches the check off.
  if (FMinValue == 0 && FMaxValue == 0) return Value;
  if (Value < FMinValue) return FMinValue;
  if (Value > FMaxValue) return FMaxValue;
  return Value;
}

double TDizSpinEdit::CheckFloatValue(double Value) const {
  if (Loading() || FMinFloatValue == FMaxFloatValue) return Value;
  if (Value < FMinFloatValue) return FMinFloatValue;
  if (Value > FMaxFloatValue) return FMaxFloatValue;
  return Value;
}

// Also serves time values: CMExit passes them through this check, so MinDateValue and MaxDateValue
// bound both kinds.
TDateTime TDizSpinEdit::CheckDateValue(TDateTime Value) const {
  if (Loading() || FMinDateValue == FMaxDateValue) return Value;
  if (Value < FMinDateValue) return FMinDateValue;
  if (Value > FMaxDateValue) return FMaxDateValue;
  return Value;
}

// ---------------------------------------------------------------------------------------
// Writers.

void TDizSpinEdit::GetSel(int& Start, int& Length) {
  Start = 0;
  Length = 0;
  // Without a window there is no selection to ask for, so the caret counts as standing at 0 with
  // nothing selected.
  if (!HandleAllocated()) return;
  DWORD a = 0, b = 0;
  SendMessage(FHandle, EM_GETSEL, WPARAM(&a), LPARAM(&b));
  Start = int(a);
  Length = int(b) - int(a);
}

void TDizSpinEdit::SetSel(int Start, int Length) {
  if (!HandleAllocated()) return;
  // Callers move the caret left when a minus sign disappears and may arrive at -1, which EM_SETSEL
  // would take as a request to drop the selection instead of a position.
  if (Start < 0) Start = 0;
  SendMessage(FHandle, EM_SETSEL, WPARAM(Start), LPARAM(Start + Length));
}

// In this format language "nn" stands for minutes, since "m" is the month. GetTimeValue must be
// able to parse what this form produces, with ":00" added when seconds are hidden.
std::string TDizSpinEdit::TimeFormat() const {
  std::string ts(1, FormatSettings().TimeSeparator);
  return FShowSeconds ? "h" + ts + "nn" + ts + "ss" : "h" + ts + "nn";
}

void TDizSpinEdit::SetValue(int Value) {
  SetText(IntToStr(CheckValue(Value)));
  // When typing is disabled, the fresh number is shown selected as a whole, provided AutoSelect is
  // on.
  if (!FEditorEnabled && AutoSelect() && HandleAllocated()) SelectAll();
}

void TDizSpinEdit::SetFloatValue(double Value) {
  double y = CheckFloatValue(Value);
  std::string s;
  // A negative Precision gives four significant digits, 0 the plain conversion and a positive one
  // a fixed number of decimals. The text is the value, so rounding is final: 3.14159 written with
  // Precision 2 reads back as 3.14.
  if (FPrecision < 0) s = FloatToStrF(y, ffGeneral, 4, 4);
  else if (FPrecision == 0) s = FloatToStr(y);
  else s = FloatToStrF(y, ffFixed, 15, FPrecision);
  SetText(s);
}

void TDizSpinEdit::SetDateValue(TDateTime Value) {
  // During loading the date is kept unclamped and the text is left alone, because DateValue
  // precedes its limits in the published order.
  FRememberedDate = Value;
  if (Loading()) return;
  FRememberedDate = CheckDateValue(Value);
  int start = 0, length = 0;
  GetSel(start, length);
  SetText(DateToStr(FRememberedDate));
  // Replacing the text moves the caret, so it is put back. StepDate chooses day, month or year
  // from the caret, and repeated steps would otherwise change to another field.
  SetSel(start, 0);
}

// Times are not clamped on writing; CMExit applies the range. The raw value is remembered with its
// whole days, which GetTimeValue adds back, and the caret is restored so that StepTime stays on
// the same field.
void TDizSpinEdit::SetTimeValue(TDateTime Value) {
  FRememberedTime = Value;
  if (Loading()) return;
  int start = 0, length = 0;
  GetSel(start, length);
  SetText(FormatDateTime(TimeFormat(), Value));
  SetSel(start, 0);
}

void TDizSpinEdit::SetHexValue(int Value) {
  std::string s = "0x" + IntToHex(Value, 0);
  // A text that is too long is refused as a whole, since a cut hexadecimal number would be a
  // different value. With MaxLength 4, 0xFF is accepted and 0x100 leaves both text and remembered
  // value as they were. A MaxLength of 0 sets no limit.
  if (MaxLength() > 0 && int(s.size()) > MaxLength()) return;
  FRememberedHex = Value;
  if (!Loading()) SetText(s);
}

void TDizSpinEdit::SetSpinType(TDizSpinType Value) {
  FSpinType = Value;
  if (Loading()) return;
  // Rewriting the text in the new kind's form is not an edit by the user, so OnChange is detached
  // meanwhile. Both the normal and the exception path must put it back, or the handler would be
  // lost.
  TNotifyEvent saved = OnChange;
  OnChange = nullptr;
  try {
    switch (Value) {
      case sptNormal: SetValue(GetValue()); break;
      case sptFloat: SetFloatValue(GetFloatValue()); break;
      case sptDate: SetDateValue(GetDateValue()); break;
      case sptTime: SetTimeValue(GetTimeValue()); break;
      case sptHex: SetHexValue(GetHexValue()); break;
    }
  } catch (...) {
    OnChange = saved;
    throw;
  }
  OnChange = saved;
}

void TDizSpinEdit::SetPrecision(int Value) {
  FPrecision = Value;
  // The number is read back from the text and written in the new form: raising Precision from 1 to
  // 2 turns "1.5" into "1.50", while lowering it drops decimals for good.
  if (FSpinType == sptFloat) SetFloatValue(GetFloatValue());
}

void TDizSpinEdit::SetShowSeconds(bool Value) {
  if (FSpinType != sptTime) return;
  FShowSeconds = Value;
  // The remembered time is used instead of the text because a text without seconds would read them
  // back as 00.
  SetTimeValue(FRememberedTime);
}

// ---------------------------------------------------------------------------------------
// Stepping.

void TDizSpinEdit::UpdateMonthFirst() {
  // Runs before each click's step because the regional format can change while the program runs.
  // "M/d/yyyy" has its M before its D and gives true; "dd.MM.yyyy" gives false.
  std::string f = UpperCase(FormatSettings().ShortDateFormat);
  size_t m = f.find('M'), d = f.find('D');
  FMonthFirst = m != std::string::npos && (d == std::string::npos || m < d);
}

void TDizSpinEdit::PlainStep(int Sign) {
  // Both the product and the sum are formed in long long, so a large increment is clamped and does
  // not overflow: 2000000000 + 1000000000 stops at 2147483647.
  if (FSpinType == sptNormal) SetValue(ClampToInt((long long)GetValue() + (long long)Sign * FIncrement));
  else if (FSpinType == sptFloat) SetFloatValue(GetFloatValue() + Sign * FIncrementFloat);
}

// The step is the place value of the digit left of the caret. Here "a" counts the characters right
// of the caret and "f" those after the decimal separator. In "12.345" f is 3: a caret after the 3
// has a = 2 and steps by 0.1, a caret after the 1 has a = 5 and steps by 10.
void TDizSpinEdit::SmartStep(int Sign) {
  std::string t = Text();
  int start = 0, length = 0;
  GetSel(start, length);
  const int L = int(t.size());
  const int a = L - start;
  const int dp = Pos(std::string(1, FormatSettings().DecimalSeparator), t);
  int f = dp > 0 ? L - dp : L;
  // At the very start, or just behind a minus sign, there is no digit to the left, so the ordinary
  // increment is used.
  if (start == 0 || (t.find('-') != std::string::npos && start == 1)) {
    PlainStep(Sign);
    return;
  }
  // No separator was found. With f at -1 the exponent below becomes simply a: in "123" with the
  // caret after the 2, a is 1 and the step is 10.
  if (f == L) f = -1;
  if (a < f) {
    double step = 1;
    // One division for each decimal place up to the caret's digit, so f - a = 2 gives a step of
    // 0.01.
    for (int i = 0; i < f - a; ++i) step /= 10;
    if (FSpinType == sptFloat) SetFloatValue(GetFloatValue() + Sign * step);
    return;
  }
  // The extra 1 skips the separator itself. With the caret right behind the separator e is -1, the
  // loop does not run and the units are stepped.
  int e = a - f - 1;
  long long step = 1;
  // The cap keeps a very long text from overflowing the power of ten; a whole result is limited to
  // the int range afterwards anyway.
  for (int i = 0; i < e && step < 1000000000000LL; ++i) step *= 10;
  if (FSpinType == sptNormal) SetValue(ClampToInt((long long)GetValue() + Sign * step));
  else if (FSpinType == sptFloat) SetFloatValue(GetFloatValue() + double(Sign) * double(step));
}

// Unlike UpClick, this entry leaves the caret, the modified flag and the click events to its
// caller.
void TDizSpinEdit::IncSmart() {
  if (!StepRefused()) SmartStep(1);
}
void TDizSpinEdit::DecSmart() {
  if (!StepRefused()) SmartStep(-1);
}

// Every step path asks here first: a read-only edit beeps and keeps its value.
bool TDizSpinEdit::StepRefused() {
  // The beep is part of the answer, so a step path should ask once; asking again for the same key
  // press would beep twice.
  if (!ReadOnly()) return false;
  MessageBeep(0);
  return true;
}

// Dates step the field under the caret. A year step from 29 February lands on
// 28 February of a common year, as a month step from 31 January lands on the month's
// last day; the time of day is kept.
void TDizSpinEdit::StepDate(int Sign, int CaretPos) {
  std::string t = Text();
  std::string sep(1, FormatSettings().DateSeparator);
  // Positions found by Pos count from 1 and the caret from 0, so CaretPos < p1 includes the caret
  // standing right before the separator. In "12/31/2024" p1 is 3 and p2 is 6: carets 0 to 2 are in
  // the first field, 3 to 5 in the second, 6 and up in the year. Without a separator both are 0
  // and the year is stepped.
  int p1 = Pos(sep, t);
  int p2 = p1 > 0 ? PosEx(sep, t, p1 + 1) : 0;
  enum { Day, Month, Year } field;
  if (FMonthFirst) field = CaretPos < p1 ? Month : CaretPos < p2 ? Day : Year;
  else field = CaretPos < p1 ? Day : CaretPos < p2 ? Month : Year;
  TDateTime d = GetDateValue();
  switch (field) {
    case Day: SetDateValue(d + Sign); break;
    case Month: SetDateValue(IncMonth(d, Sign)); break;
    case Year: {
      int y = 0, m = 0, day = 0;
      DecodeDate(d, y, m, day);
      y += Sign;
      day = std::min(day, DaysInAMonth(y, m));
      TDateTime nd = EncodeDate(y, m, day);  // raises only outside the years 1..9999
      // Before 1899-12-30 a date-time is negative and its fraction counts away from zero: -1.25 is
      // six in the morning of day -1. The time of day is therefore subtracted there.
      SetDateValue(nd + (nd >= 0 ? TimeOfDayPart(d) : -TimeOfDayPart(d)));
      break;
    }
  }
}

// Times step the field under the caret by the hour, minute or second increment. The
// step is plain arithmetic on days, so any increment works and a step past midnight
// carries into the whole days; a time never goes below zero.
void TDizSpinEdit::StepTime(int Sign, int CaretPos) {
  std::string t = Text();
  std::string sep(1, FormatSettings().TimeSeparator);
  int p1 = Pos(sep, t);
  double step;
  if (CaretPos < p1) {
    // An hour increment of 0 makes the hour field step by the minute increment. Values are days,
    // hence the division by 24 or by 1440 minutes.
    step = FIncrementHours != 0 ? FIncrementHours / 24.0 : FIncrementMinutes / 1440.0;
  } else {
    int p2 = PosEx(sep, t, p1 + 1);
    // The seconds field moves by one second, as there is no increment property for it; with
    // seconds hidden, anything right of the first separator steps minutes.
    if (p2 > 0 && CaretPos >= p2 && FShowSeconds) step = 1.0 / SecsPerDay;
    else step = FIncrementMinutes / 1440.0;
  }
  TDateTime v = GetTimeValue();
  const double tolerance = 1e-9;  // a tenth of a millisecond
  if (Sign > 0) {
    SetTimeValue(v + step);
  } else if (v + tolerance >= step) {
    TDateTime nv = v - step;
    SetTimeValue(nv < 0 ? 0 : nv);
  }
}

// Selection and text are captured before the step, because the setters replace the text and move
// the caret. The event at the end is raised even if the step was refused or changed nothing, while
// the modified flag follows a real change of text.
void TDizSpinEdit::UpClick(TObject* Sender) {
  (void)Sender;
  int start = 0, length = 0;
  GetSel(start, length);
  std::string old = Text();
  UpdateMonthFirst();
  if (!StepRefused()) {
    switch (FSpinType) {
      case sptNormal:
      case sptFloat:
        if (FIncrementSmart) SmartStep(1);
        else PlainStep(1);
        break;
      case sptDate: StepDate(1, start); break;
      case sptTime: StepTime(1, start); break;
      // Hexadecimal steps are done unsigned, so they wrap in a defined way: 0xFFFFFFFF plus 1
      // gives 0. The range is applied on leaving the edit.
      case sptHex: SetHexValue(int(uint32_t(GetHexValue()) + uint32_t(FIncrement))); break;
    }
  }
  std::string now = Text();
  bool hadMinus = old.find('-') != std::string::npos, hasMinus = now.find('-') != std::string::npos;
  // The caret follows its digit when the sign goes or comes: stepping "-1" up to "0" moves it from
  // 2 to 1. A date with '-' as separator has one before and after, so nothing shifts.
  if (hadMinus && !hasMinus) --start;
  else if (!hadMinus && hasMinus) ++start;
  SetSel(start, length);
  // When a number changes length, the selection runs from the caret to the end: "9" becoming "10"
  // with the caret at 1 selects the "0". The length passed may reach past the text, and the edit
  // control limits it.
  if (now.size() != old.size() && FSpinType != sptDate && FSpinType != sptTime)
    SetSel(start, int(Utf8ToUtf16(now).size()));
  if (now != old) SetModified(true);
  if (OnUpClick) OnUpClick(this);
}

// Mirrors UpClick with the opposite sign, but keeps the selection length when the text grows or
// shrinks. Stepping "0" down to "-1" moves a caret at 1 to 2.
void TDizSpinEdit::DownClick(TObject* Sender) {
  (void)Sender;
  int start = 0, length = 0;
  GetSel(start, length);
  std::string old = Text();
  UpdateMonthFirst();
  if (!StepRefused()) {
    switch (FSpinType) {
      case sptNormal:
      case sptFloat:
        if (FIncrementSmart) SmartStep(-1);
        else PlainStep(-1);
        break;
      case sptDate: StepDate(-1, start); break;
      case sptTime: StepTime(-1, start); break;
      case sptHex: SetHexValue(int(uint32_t(GetHexValue()) - uint32_t(FIncrement))); break;
    }
  }
  std::string now = Text();
  bool hadMinus = old.find('-') != std::string::npos, hasMinus = now.find('-') != std::string::npos;
  if (hadMinus && !hasMinus) --start;
  else if (!hadMinus && hasMinus) ++start;
  SetSel(start, length);
  if (now != old) SetModified(true);
  if (OnDownClick) OnDownClick(this);
}

// ---------------------------------------------------------------------------------------
// Keys.

void TDizSpinEdit::KeyDown(WORD& Key, TShiftState Shift) {
  // The inherited handler comes first and gets Key by reference, so a key it sets to 0 matches no
  // case below.
  TCustomMaskEdit::KeyDown(Key, Shift);
  int start = 0, length = 0;
  GetSel(start, length);
  std::string old = Text();
  bool restore = false;
  switch (Key) {
    case VK_RETURN:
      if (FReturnIsTab) {
        Key = VK_TAB;
        PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
      }
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      int sign = Key == VK_PRIOR ? 1 : -1;
      if (StepRefused()) {
      } else if (!FIncrementSmart || length > 0) {
        if (FSpinType == sptNormal) SetValue(ClampToInt((long long)GetValue() + (long long)sign * FIncrementPage));
        else if (FSpinType == sptFloat) SetFloatValue(GetFloatValue() + sign * FIncrementFloatPage);
      } else {
        SmartStep(sign);
      }
      Key = 0;
      restore = true;
      break;
    }
    case VK_UP:
    case VK_DOWN: {
      int sign = Key == VK_UP ? 1 : -1;
      if (FIncrementSmart && length == 0 && (FSpinType == sptNormal || FSpinType == sptFloat)) {
        // This branch calls SmartStep directly and must ask for permission itself; UpClick and
        // DownClick below do their own asking.
        if (!StepRefused()) SmartStep(sign);
      }
      else if (sign > 0) UpClick(this);
      else DownClick(this);
      Key = 0;
      restore = true;
      break;
    }
    case VK_DELETE:
      // With the caret at 0 or 1, Delete would remove part of the "0x" prefix, which GetHexValue
      // skips without looking at it.
      if (!FEditorEnabled || (FSpinType == sptHex && start < 2)) Key = 0;
      break;
    default: break;
  }
  // Consumed step keys leave the caret and selection where they were, so holding the key keeps
  // stepping the same digit or field.
  if (restore) SetSel(start, length);
  if (Text() != old) SetModified(true);
}

// Starts from a broad set shared by the kinds, then narrows it by kind. The order matters: the
// hexadecimal rule replaces the earlier result, and the EditorEnabled rule comes last so that
// nothing can readmit a character.
bool TDizSpinEdit::IsValidChar(char32_t& Key) {
  const TFormatSettings& fs = FormatSettings();
  const char32_t ds = Sep(fs.DecimalSeparator), ts = Sep(fs.ThousandSeparator), tms = Sep(fs.TimeSeparator),
                 dts = Sep(fs.DateSeparator);
  const bool isSep = Key == ds || Key == ts || Key == tms || Key == dts;
  bool result = isSep || Key == U'+' || Key == U'-' || (Key >= U'0' && Key <= U'9') || (Key < 32 && Key != 13);

  if (FSpinType == sptNormal && isSep) result = false;

  auto otherSymbol = [&](char32_t c) { return c == ds || c == ts || c == U'-' || c == U'+'; };
  // A time or date separator that is also a number symbol stays acceptable where that
  // symbol is; an integer edit takes no separator at all, whatever it doubles as.
  if (Key == tms && FSpinType != sptTime) {
    // For example, with '.' as both date and decimal separator, the date rule below keeps '.'
    // typeable in a float edit, while an integer edit still refuses it.
    result = otherSymbol(tms) && FSpinType != sptNormal;
    if (FSpinType == sptDate || FSpinType == sptHex) result = false;
  }
  if (Key == dts && FSpinType != sptDate) {
    result = otherSymbol(dts) && FSpinType != sptNormal;
    if (FSpinType == sptTime || FSpinType == sptHex) result = false;
  }

  std::string t = Text();
  int start = 0, length = 0;
  GetSel(start, length);
  if (FSpinType == sptFloat && Key != 27 && Key != 13 && Key != 8) {
    if (Key == ts) Key = ds;
    if (Key == ds) {
      const int textLength = int(Utf8ToUtf16(t).size());
      // With the whole text selected the typed separator replaces it, so a separator already
      // present does not count. The length is taken in UTF-16 units to match the selection.
      if (textLength > 0 && start == 0 && length >= textLength) result = true;
      else if (t.find(fs.DecimalSeparator) != std::string::npos || FPrecision == 0) result = false;
    }
    // No more decimals than Precision by typing; control keys (Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X,
    // Ctrl+Z) type nothing and stay usable wherever the caret stands.
    int p = Pos(std::string(1, fs.DecimalSeparator), t);
    // p counts from 1, so it equals the caret offset just behind the separator. In "1.25" with
    // Precision 2, p is 2 and the size 4 reaches p + 2: digits are refused at carets 2 to 4 but
    // accepted at 1. A selection is exempt because typing replaces it.
    if (FPrecision > 0 && p > 0 && start >= p && length == 0 && int(t.size()) >= p + FPrecision && Key >= 32)
      result = false;
  }

  if (FSpinType == sptTime) {
    if (Key == U',' || Key == U'.') Key = tms;
    if (Key == tms && t.find(fs.TimeSeparator) != std::string::npos) result = false;
  }

  if (FSpinType == sptHex) {
    bool hexDigit = (Key >= U'0' && Key <= U'9') || (Key >= U'a' && Key <= U'f') || (Key >= U'A' && Key <= U'F');
    // Nothing may be typed into the "0x" prefix, and the next line stops Backspace at caret 2 from
    // deleting its 'x'.
    result = (hexDigit || (Key < 32 && Key != 13)) && start >= 2;
    if (Key == 8 && start == 2) result = false;
  }

  // A disabled editor refuses printable characters and Backspace, while other control characters
  // keep the result found above.
  if (!FEditorEnabled && result && (Key >= 32 || Key == 8)) result = false;
  return result;
}

// IsValidChar may replace the character through the reference, so the inherited handler receives
// the replacement. A refused key becomes 0 and is answered with a beep.
void TDizSpinEdit::KeyPress(char32_t& Key) {
  if (!IsValidChar(Key)) {
    Key = 0;
    MessageBeep(0);
    return;
  }
  if (Key != 0) TCustomMaskEdit::KeyPress(Key);
}

void TDizSpinEdit::WMChar(TMessage& Message) {
  char32_t key = char32_t(Message.WParam);
  if (key == U'+') {
    Message.Result = 0;
    return;
  }
  // The minus key toggles the sign wherever the caret stands: "12" with the caret at 1 becomes
  // "-12" with the caret at 2, and a second press takes it back. In a date edit whose separator is
  // '-', it is an ordinary character instead.
  if (key == U'-' && !(FSpinType == sptDate && FormatSettings().DateSeparator == '-')) {
    if (FSigned) {
      int start = 0, length = 0;
      GetSel(start, length);
      std::string t = Text();
      if (!t.empty() && t[0] == '-') {
        t.erase(0, 1);
        --start;
      } else {
        t.insert(0, "-");
        ++start;
      }
      SetText(t);
      SetSel(start, length);
    }
    // KeyPress still gets to see the key, but the message is not passed on, so the window does not
    // insert a second minus at the caret.
    char32_t k = U'-';
    KeyPress(k);
    Message.Result = 0;
    return;
  }
  // Enter is reported straight to OnKeyPress, because KeyPress would refuse it with a beep.
  // Passing the message on would let the multi-line window break the line.
  if (key == 13) {
    char32_t k = key;
    if (OnKeyPress) OnKeyPress(this, k);
    Message.Result = 0;
    return;
  }
  // The window is a multi-line edit (for its text rectangle): line feeds (Ctrl+Enter)
  // and tabs would break the one-line value, so they never reach it.
  if (key == 10 || key == 9) {
    Message.Result = 0;
    return;
  }
  TCustomMaskEdit::WndProc(Message);
}

void TDizSpinEdit::WMKeyDown(TMessage& Message) {
  // Ctrl+Enter queues an Up key, which then takes the normal KeyDown path. A negative GetKeyState
  // means the key is held down.
  if (Message.WParam == VK_RETURN && GetKeyState(VK_CONTROL) < 0 && HandleAllocated())
    PostMessage(FHandle, WM_KEYDOWN, VK_UP, 0);
  TCustomMaskEdit::WndProc(Message);
}

// Leaving the edit puts the value back into its range.
void TDizSpinEdit::CMExit(TMessage& Message) {
  // An empty text is left alone if empty values are allowed; otherwise it goes through its kind's
  // reader first, so an empty integer is checked as 0.
  if (!FAllowNullValue || !Text().empty()) {
    switch (FSpinType) {
      case sptNormal: {
        int v = GetValue();
        if (CheckValue(v) != v) SetValue(v);
        break;
      }
      // Floats are rewritten even when in range, which brings typed digits into the Precision
      // form: "1.5" becomes "1.50" with Precision 2. Integers, dates and times are rewritten only
      // if the check changes them.
      case sptFloat: SetFloatValue(CheckFloatValue(GetFloatValue())); break;
      case sptDate: {
        TDateTime v = GetDateValue();
        TDateTime c = CheckDateValue(v);
        if (c != v) SetDateValue(c);
        break;
      }
      case sptTime: {
        TDateTime v = GetTimeValue();
        TDateTime c = CheckDateValue(v);
        if (c != v) SetTimeValue(c);
        break;
      }
      case sptHex: SetHexValue(CheckValue(GetHexValue())); break;
    }
  }
  // The inherited handling follows the correction, so an OnExit handler already reads the adjusted
  // value.
  TCustomMaskEdit::WndProc(Message);
}

// An emptied edit that may not stay empty receives its minimum.
void TDizSpinEdit::ApplyEmptyRule() {
  // Equal limits mean that no minimum has been set, and the text then stays empty. Times borrow
  // the date minimum and hexadecimal values the integer one.
  if (FAllowNullValue || !Text().empty()) return;
  switch (FSpinType) {
    case sptNormal:
      if (FMinValue != FMaxValue) SetValue(FMinValue);
      break;
    case sptFloat:
      if (FMinFloatValue != FMaxFloatValue) SetFloatValue(FMinFloatValue);
      break;
    case sptDate:
      if (FMinDateValue != FMaxDateValue) SetDateValue(FMinDateValue);
      break;
    case sptTime:
      if (FMinDateValue != FMaxDateValue) SetTimeValue(FMinDateValue);
      break;
    case sptHex:
      if (FMinValue != FMaxValue) SetHexValue(FMinValue);
      break;
  }
}

// Packs one byte per part, here 1.4.5.0. A derived class that overrides this gets a matching
// Version text as well.
int TDizSpinEdit::GetVersionNr() const { return (1 << 24) | (4 << 16) | (5 << 8) | 0; }

std::string TDizSpinEdit::Version() const {
  // Unsigned, so that a leading byte above 127 does not shift down as a negative number.
  unsigned v = unsigned(GetVersionNr());
  return IntToStr(int(v >> 24)) + "." + IntToStr(int((v >> 16) & 0xFF)) + "." + IntToStr(int((v >> 8) & 0xFF)) +
         "." + IntToStr(int(v & 0xFF));
}
