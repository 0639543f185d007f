#include "label/LabelClasses.h"

#include "foundation/FoundationClasses.h"
#include "label/VxBehaviorLabel.h"
#include "platform/vcl/TypInfo.h"

void RegisterLabelClasses() {
  RegisterFoundationClasses();
  RegisterClasses({TVxBehaviorLabel::StaticClass()});
}
