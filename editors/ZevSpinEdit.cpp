// ZevSpinEdit: the grid's defaults on the library's spin edit.
#include "editors/ZevSpinEdit.h"

#include <algorithm>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/CodePage.h"

// The grid's spin edit publishes the limits, steps, kind and look of its value, not the
// label, focus colours, flat frame and finer steps of the library's spin edit it reuses.
// HexValue stays: it is the only stored value of a hexadecimal spin.
void TZevSpinEdit::Publish(TClassBuilder<TZevSpinEdit>& P) {
  // Built with ranges of 0 to 100: an upper bound of 0 is what a form must write.
  P.Redeclare("MaxValue", 100);
  P.Float("MaxFloatValue", &TZevSpinEdit::MaxFloatValue, &TZevSpinEdit::SetMaxFloatValue, 100.0L);
  P.Bool("ExcelStyleDecimalSeparator", &TZevSpinEdit::ExcelStyleDecimalSeparator,
         &TZevSpinEdit::ExcelStyleDecimalSeparator, false)
      .Withdraw({"AllowNullValue", "AutoFocus", "Flat", "FlatLineColor", "FocusBorderColor", "FocusColor",
                 "FocusLabel", "IncrementFloatPage", "IncrementHours", "IncrementMinutes", "IncrementPage",
                 "IncrementSmart", "LabelAlwaysEnabled", "LabelCaption", "LabelFont", "LabelMargin", "LabelPosition",
                 "LabelTransparent", "Signed", "Transparent", "Version", "OnUpClick", "OnDownClick"});
}

TZevSpinEdit::TZevSpinEdit(TComponent* AOwner) : TDizSpinEdit(AOwner) {
  SetMinValue(0);
  SetMaxValue(100);
  SetMinFloatValue(0.0);
  SetMaxFloatValue(100.0);
  SetStep(1);
  SetIncrementFloat(0.1);
  SetIncrementFloatPage(1.0);
  SetIncrementSmart(false);
  // The grid's own arrow glyphs: black triangles on an olive, transparent background.
  if (TDizSpinButton* pair = SpinButtonPair()) {
    TBitmap up, down;
    up.LoadFromResourceName(nullptr, "ZevSpinUp");
    down.LoadFromResourceName(nullptr, "ZevSpinDown");
    pair->SetUpGlyph(&up);
    pair->SetDownGlyph(&down);
    pair->SetUpNumGlyphs(1);
    pair->SetDownNumGlyphs(1);
  }
}

namespace {
template <class T>
T ClampToLimits(T Value, T Min, T Max) {
  if (Min == Max) return Value;
  if (Value <= Min) return Min;
  if (Value >= Max) return Max;
  return Value;
}
}  // namespace

int TZevSpinEdit::CheckValue(int Value) const {
  return ComponentState().Contains(csLoading) ? Value : ClampToLimits(Value, MinValue(), MaxValue());
}

double TZevSpinEdit::CheckFloatValue(double Value) const {
  return ComponentState().Contains(csLoading) ? Value : ClampToLimits(Value, MinFloatValue(), MaxFloatValue());
}

TDateTime TZevSpinEdit::CheckDateValue(TDateTime Value) const {
  return ComponentState().Contains(csLoading) ? Value : ClampToLimits(Value, MinDateValue(), MaxDateValue());
}

void TZevSpinEdit::DownClick(TObject* Sender) {
  if (SpinType() != sptTime || ReadOnly()) {
    TDizSpinEdit::DownClick(Sender);
    return;
  }
  // The part under the caret: before the first time separator the hour, before the
  // second the minute, else the second.
  const std::string t = Text();
  const char sep = FormatSettings().TimeSeparator;
  const size_t p1 = t.find(sep);
  const size_t p2 = p1 == std::string::npos ? std::string::npos : t.find(sep, p1 + 1);
  const size_t caret = HandleAllocated() ? size_t(SelStart()) : 0;
  TDateTime step = caret <= p1 ? EncodeTime(1, 0, 0, 0) : caret <= p2 ? EncodeTime(0, 1, 0, 0) : EncodeTime(0, 0, 1, 0);
  TDateTime v = GetTimeValue() + 1 - step;
  if (v > 1) v -= 1;
  SetTimeValue(v);
  if (HandleAllocated()) SetSelStart(int(caret));
  if (OnDownClick) OnDownClick(this);
}

// The spin steps a time of day on the 24-hour clock, so a morning/afternoon marker of the
// long form is left out.
std::string TZevSpinEdit::TimeFormat() const {
  if (!ShowSeconds()) return "h" + std::string(1, FormatSettings().TimeSeparator) + "nn";
  std::string f = FormatSettings().LongTimeFormat;
  for (const char* marker : {"AMPM", "AM/PM", "A/P"}) {
    const std::string upper = UpperCase(f);
    if (const size_t at = upper.find(marker); at != std::string::npos) f.erase(at, std::char_traits<char>::length(marker));
  }
  while (!f.empty() && f.back() == ' ') f.pop_back();
  return f.empty() ? "h" + std::string(1, FormatSettings().TimeSeparator) + "nn" : f;
}

void TZevSpinEdit::DoInc(bool Page) {
  if (ReadOnly()) {
    MessageBeep(0);
    return;
  }
  switch (SpinType()) {
    case sptNormal: PlainStep(1); break;
    case sptFloat: SetFloatValue(GetFloatValue() + (Page ? 1.0 : IncrementFloat())); break;
    default: TDizSpinEdit::UpClick(this); break;
  }
}

void TZevSpinEdit::DoDec(bool Page) {
  if (ReadOnly()) {
    MessageBeep(0);
    return;
  }
  switch (SpinType()) {
    case sptNormal: PlainStep(-1); break;
    case sptFloat: SetFloatValue(GetFloatValue() - (Page ? 1.0 : IncrementFloat())); break;
    default: TZevSpinEdit::DownClick(this); break;
  }
}

void TZevSpinEdit::WndProc(TMessage& Message) {
  if (Message.Msg == WM_KEYDOWN) {
    switch (Message.WParam) {
      case VK_PRIOR: DoInc(true); break;
      case VK_NEXT: DoDec(true); break;
      case VK_UP: DoInc(false); break;
      case VK_DOWN: DoDec(false); break;
      default: TDizSpinEdit::WndProc(Message); return;
    }
    Message.Result = 0;
    return;
  }
  if (Message.Msg == WM_CHAR && Message.WParam == '.' && ExcelStyleDecimalSeparator && (Message.LParam & (LPARAM(1) << 22)))
    Message.WParam = WPARAM(static_cast<unsigned char>(FormatSettings().DecimalSeparator));
  // A typed minus is a character like the others: checked, then inserted at the caret.
  if (Message.Msg == WM_CHAR && Message.WParam == '-') {
    TCustomMaskEdit::WndProc(Message);
    return;
  }
  TDizSpinEdit::WndProc(Message);
}

bool TZevSpinEdit::IsValidChar(char32_t& Key) {
  bool valid = TDizSpinEdit::IsValidChar(Key);
  if (Key == U'-' && valid) {
    const std::u16string t = Utf8ToUtf16(Text());
    const int start = SelStart(), length = SelLength();
    const std::u16string sel = t.substr(size_t(std::clamp(start, 0, int(t.size()))),
                                        size_t(std::max(length, 0)));
    if (start != 0) valid = false;
    if (t.find(u'-') != std::u16string::npos && sel.find(u'-') == std::u16string::npos) valid = false;
  }
  return valid;
}
