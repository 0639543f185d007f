// ZevSpinEdit: the grid's defaults on the library's spin edit.
#include "editors/ZevSpinEdit.h"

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
}
