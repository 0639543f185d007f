/*
 * Hands the class descriptors of the framework's controls, dialogs, menus and actions, and of
 * TForm, to RegisterClasses in a single call, so that stored forms can name them.
 */
#include "platform/vcl/FrameworkClasses.h"

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ListBoxes.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TypInfo.h"

void RegisterFrameworkClasses() {
  // Each StaticClass() call refers to its class directly, so registration does not rely on static
  // initialisers having run in some order. A further component class that stored forms should be
  // able to name needs its own entry here, and its header above.
  RegisterClasses({TLabel::StaticClass(),     TEdit::StaticClass(),       TMemo::StaticClass(),
                   TButton::StaticClass(),    TCheckBox::StaticClass(),   TRadioButton::StaticClass(),
                   TGroupBox::StaticClass(),  TScrollBar::StaticClass(),  TStaticText::StaticClass(),
                   TMaskEdit::StaticClass(),  TSpeedButton::StaticClass(), TShape::StaticClass(),
                   TImage::StaticClass(),     TBevel::StaticClass(),      TPanel::StaticClass(),
                   TTimer::StaticClass(),     TScrollBox::StaticClass(),  TDrawGrid::StaticClass(),
                   TStringGrid::StaticClass(), TOpenDialog::StaticClass(), TSaveDialog::StaticClass(),
                   TListBox::StaticClass(),   TComboBox::StaticClass(),   TTrackBar::StaticClass(),
                   TRichEdit::StaticClass(),  TMainMenu::StaticClass(),   TPopupMenu::StaticClass(),
                   TMenuItem::StaticClass(),  TAction::StaticClass(),     TActionList::StaticClass(),
                   TForm::StaticClass()});
}
