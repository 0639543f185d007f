#include "label/LabelClasses.h"

#include "foundation/FoundationClasses.h"
#include "label/VxBehaviorLabel.h"
#include "label/VxExStdCtrls.h"
#include "platform/vcl/TypInfo.h"

void RegisterLabelClasses() {
  RegisterFoundationClasses();
  RegisterClasses({TVxBehaviorLabel::StaticClass()});
  // The control-message layer's published twins: what they add (published drag and dock
  // values and events) matters only to a stored form, so every one can be named in one.
  RegisterClasses({TVxExPubControl::StaticClass(), TVxExPubGraphicControl::StaticClass(),
                   TVxExPubWinControl::StaticClass(), TVxExPubCustomControl::StaticClass(),
                   TVxExPubHintWindow::StaticClass()});
  RegisterClasses({TVxExPubCustomGroupBox::StaticClass(), TVxExPubCustomLabel::StaticClass(),
                   TVxExPubLabel::StaticClass(), TVxExPubCustomEdit::StaticClass(),
                   TVxExPubCustomMemo::StaticClass(), TVxExPubCustomCombo::StaticClass(),
                   TVxExPubCustomComboBox::StaticClass(), TVxExPubButtonControl::StaticClass(),
                   TVxExPubButton::StaticClass(), TVxExPubCustomCheckBox::StaticClass(),
                   TVxExPubRadioButton::StaticClass(), TVxExPubCustomListBox::StaticClass(),
                   TVxExPubScrollBar::StaticClass(), TVxExPubGroupBox::StaticClass(),
                   TVxExPubCheckBox::StaticClass(), TVxExPubCustomStaticText::StaticClass(),
                   TVxExPubStaticText::StaticClass()});
}
