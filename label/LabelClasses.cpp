#include "label/LabelClasses.h"

#include "foundation/FoundationClasses.h"
#include "label/VxBehaviorLabel.h"
#include "label/VxExStdCtrls.h"
#include "platform/vcl/TypInfo.h"

void RegisterLabelClasses() {
  RegisterFoundationClasses();
  RegisterClasses({TVxBehaviorLabel::StaticClass(), TVxExPubControl::StaticClass(), TVxExPubWinControl::StaticClass(),
                   TVxExPubCustomLabel::StaticClass(), TVxExPubCustomEdit::StaticClass()});
}
