// ZevSpinEdit: the grid's defaults on the library's spin edit.
#include "editors/ZevSpinEdit.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

void TZevSpinEdit::Publish(TClassBuilder<TZevSpinEdit>& P) { (void)P; }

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
