// One stored form holding every standard control, its main menu and a string grid: it
// loads from its description, paints headless, takes typing through the robot, and is
// saved as a PNG (kept in LORM_SNAPSHOT_DIR when that is set) so a person can look at it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ListBoxes.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/gdi/UxTheme.h"
#include "tests/support/TempFolder.h"

namespace {

// Builds a form from a text description, shows it headless and checks what it loads, paints and
// does with input. The class supplies what the text refers to by name: its own published handler
// and the classes of the components. Each test first registers the text under the class name and
// then has Application create the form, so the registration has to come before CreateForm. The
// fixture restarts Application around each test. The second test uses the same text with themes
// switched off.
class TShowcaseForm : public TForm {
  LORM_PUBLISHED(TShowcaseForm, TForm)
public:
  explicit TShowcaseForm(TComponent* AOwner) : TForm(AOwner) {}
  // Goes up by one per run of the action, so the test can tell one run from two: the shortcut
  // brings it to 1 and Enter to 2.
  int Recalculations = 0;
  void ActionRecalcExecute(TObject*) { ++Recalculations; }
};
void TShowcaseForm::Publish(TClassBuilder<TShowcaseForm>& P) {
  // The string has to match the name after OnExecute in the stored text, because the loader finds
  // the method by name and not by pointer.
  P.Handler("ActionRecalcExecute", &TShowcaseForm::ActionRecalcExecute);
  // The classes named after the colons in the stored text, the nested and invisible ones
  // (TMenuItem, TAction) included. A control of a further class added to the text belongs in this
  // list too.
  P.Uses({TLabel::StaticClass(), TEdit::StaticClass(), TMaskEdit::StaticClass(), TMemo::StaticClass(),
          TGroupBox::StaticClass(), TRadioButton::StaticClass(), TCheckBox::StaticClass(),
          TListBox::StaticClass(), TComboBox::StaticClass(), TTrackBar::StaticClass(),
          TPanel::StaticClass(), TSpeedButton::StaticClass(), TShape::StaticClass(),
          TBevel::StaticClass(), TScrollBar::StaticClass(), TScrollBox::StaticClass(),
          TStringGrid::StaticClass(), TButton::StaticClass(), TMainMenu::StaticClass(),
          TMenuItem::StaticClass(), TActionList::StaticClass(), TAction::StaticClass()});
}

// Several properties name a component that comes later in the text: Label1 points to Edit1, the
// form to MainMenu1, Button1 and Recalc1 to ActionRecalc near the end. Such links can be settled
// only once the later object exists. ShortCut 16466 is 16384 for Ctrl plus 82 for the letter R.
// The client size of 640 by 430 is what the pixel checks of both tests count on.
const char* const ShowcaseText = R"(object ShowcaseForm: TShowcaseForm
  Left = 40
  Top = 40
  Caption = 'Все элементы управления'
  ClientHeight = 430
  ClientWidth = 640
  Color = clBtnFace
  Font.Name = 'MS Sans Serif'
  Font.Height = -11
  Menu = MainMenu1
  object Label1: TLabel
    Left = 8
    Top = 10
    Width = 100
    Height = 13
    Caption = '&Плотность, кг/м3:'
    FocusControl = Edit1
  end
  object Edit1: TEdit
    Left = 120
    Top = 6
    Width = 120
    Height = 21
    TabOrder = 0
    Text = '1.24'
  end
  object MaskEdit1: TMaskEdit
    Left = 250
    Top = 6
    Width = 90
    Height = 21
    EditMask = '!99/99/0000;1;_'
    TabOrder = 1
  end
  object Memo1: TMemo
    Left = 8
    Top = 36
    Width = 232
    Height = 64
    Lines.Strings = (
      'Метан CH4'
      'Азот N2')
    ScrollBars = ssVertical
    TabOrder = 2
  end
  object GroupBox1: TGroupBox
    Left = 250
    Top = 32
    Width = 170
    Height = 68
    Caption = 'Проценты'
    TabOrder = 3
    object RadioButton1: TRadioButton
      Left = 10
      Top = 18
      Width = 150
      Height = 17
      Caption = 'Весовые'
      Checked = True
      TabOrder = 0
    end
    object RadioButton2: TRadioButton
      Left = 10
      Top = 40
      Width = 150
      Height = 17
      Caption = 'Объемные'
      TabOrder = 1
    end
  end
  object CheckBox1: TCheckBox
    Left = 430
    Top = 8
    Width = 150
    Height = 17
    Caption = 'Сохранять отчет'
    Checked = True
    TabOrder = 4
  end
  object ListBox1: TListBox
    Left = 8
    Top = 108
    Width = 140
    Height = 90
    Items.Strings = (
      'Метан'
      'Этан'
      'Пропан'
      'Азот')
    TabOrder = 5
  end
  object ComboBox1: TComboBox
    Left = 160
    Top = 108
    Width = 150
    Height = 21
    Style = csDropDownList
    Items.Strings = (
      'ЛОРМ-100'
      'ЛОРМ-200')
    TabOrder = 6
  end
  object TrackBar1: TTrackBar
    Left = 160
    Top = 138
    Width = 150
    Height = 45
    Position = 4
    TabOrder = 7
  end
  object Panel1: TPanel
    Left = 430
    Top = 32
    Width = 200
    Height = 68
    BevelInner = bvLowered
    Caption = 'Панель'
    TabOrder = 8
    object SpeedButton1: TSpeedButton
      Left = 6
      Top = 6
      Width = 60
      Height = 24
      Caption = 'Вкл'
      GroupIndex = 1
      Down = True
    end
    object Shape1: TShape
      Left = 140
      Top = 10
      Width = 50
      Height = 48
      Brush.Color = clYellow
      Pen.Color = clNavy
      Shape = stCircle
    end
  end
  object Bevel1: TBevel
    Left = 8
    Top = 204
    Width = 624
    Height = 2
    Shape = bsTopLine
  end
  object ScrollBar1: TScrollBar
    Left = 320
    Top = 108
    Width = 17
    Height = 90
    Kind = sbVertical
    TabOrder = 9
  end
  object ScrollBox1: TScrollBox
    Left = 350
    Top = 108
    Width = 140
    Height = 90
    TabOrder = 10
    object Panel2: TPanel
      Left = 4
      Top = 4
      Width = 200
      Height = 140
      Caption = 'Прокрутка'
      TabOrder = 0
    end
  end
  object StringGrid1: TStringGrid
    Left = 8
    Top = 212
    Width = 500
    Height = 170
    ColCount = 4
    RowCount = 6
    TabOrder = 11
  end
  object Button1: TButton
    Left = 520
    Top = 320
    Width = 100
    Height = 25
    Action = ActionRecalc
    Default = True
    TabOrder = 12
  end
  object Button2: TButton
    Left = 520
    Top = 352
    Width = 100
    Height = 25
    Cancel = True
    Caption = 'Отмена'
    TabOrder = 13
  end
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&Файл'
      object Recalc1: TMenuItem
        Action = ActionRecalc
      end
    end
    object Help1: TMenuItem
      Caption = '&Помощь'
    end
  end
  object ActionList1: TActionList
    object ActionRecalc: TAction
      Caption = 'Пересчитать'
      ShortCut = 16466
      OnExecute = ActionRecalcExecute
    end
  end
end
)";

class ShowcaseTest : public ::testing::Test {
protected:
  // Declared before Robot, so it is built first and destroyed last: the headless back end is there
  // for the robot's whole life, and for SetUp and TearDown as well.
  THeadlessScope Scope;
  TRobot Robot;
  void SetUp() override { Application->Restart(); }
  void TearDown() override { Application->Restart(); }
};

TEST_F(ShowcaseTest, EveryControlLoadsPaintsAndTakesInput) {
  RegisterStoredForm("TShowcaseForm", ShowcaseText);
  TShowcaseForm* form = nullptr;
  // CreateForm hands the new form back through its reference argument, and the argument's type
  // tells it which class to make.
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  form->Show();
  Scope.Backend().Pump();

  auto* edit = dynamic_cast<TEdit*>(form->FindComponent("Edit1"));
  auto* grid = dynamic_cast<TStringGrid*>(form->FindComponent("StringGrid1"));
  auto* mask = dynamic_cast<TMaskEdit*>(form->FindComponent("MaskEdit1"));
  // One check covers two mistakes: a name absent from the form and a component of another class
  // both end as a null pointer from dynamic_cast.
  ASSERT_TRUE(edit && grid && mask);
  const char* headers[] = {"Газ", "Формула", "Плотность", "Процент"};
  // Row 0 holds the headings, and the loop's 4 has to agree with ColCount = 4 in the stored text.
  for (int c = 0; c < 4; ++c) grid->SetCells(c, 0, headers[c]);
  grid->SetCells(0, 1, "Метан");
  grid->SetCells(1, 1, "CH4");
  grid->SetCells(2, 1, "0.717");

  // Typing into the edit and the masked edit.
  Robot.Click(edit->Handle(), 5, 5);
  // The click leaves the caret where the mouse was, near the start. End moves it behind "1.24", so
  // that the 5 gives "1.245".
  Robot.PressKey(VK_END);
  Robot.Type("5");
  EXPECT_EQ(edit->Text(), "1.245");
  Robot.Click(mask->Handle(), 2, 5);
  // The letters a and x do not fit the digit places and are dropped without leaving a gap. The
  // eight digits fill the eight places, and the slashes come from the mask.
  Robot.Type("31a12x2026");
  EXPECT_EQ(mask->Text(), "31/12/2026");

  // The action's shortcut reaches it from the focused edit; Enter presses the default
  // button, which runs the same action.
  Robot.PressKey('R', rsCtrl);
  // The focus was still in the masked edit. The button and the menu item share the action, yet one
  // key press runs it once.
  EXPECT_EQ(form->Recalculations, 1);
  // Leaves the masked edit for the plain one, which has no use of its own for Enter, so the key
  // goes on to Button1 with Default = True.
  Robot.Click(edit->Handle(), 5, 5);
  Robot.PressKey(VK_RETURN);
  EXPECT_EQ(form->Recalculations, 2);

  // Three pixels from the right edge lies beyond the short text, so the pixel shows the edit's
  // background and not a letter.
  EXPECT_EQ(WindowPixel(edit->Handle(), edit->ClientWidth() - 3, 3), ColorToRGB(clWindow));
  // Ten pixels inside the lower right corner of the 640 by 430 client area. The grid ends at 212 +
  // 170 = 382 and Button2 at 352 + 25 = 377, so here the form's own face shows.
  EXPECT_EQ(WindowPixel(form->Handle(), 630, 420), ColorToRGB(clBtnFace));

  const char* dir = std::getenv("LORM_SNAPSHOT_DIR");
  auto png = std::filesystem::path(dir ? dir : TestTempFolder().string()) /
             "lorm_showcase.png";
  EXPECT_TRUE(SaveWindowPng(form->Handle(), png.string()));
  if (!dir) std::filesystem::remove(png);
  delete form;
}

} // namespace

namespace {

// The same form with themes switched off: everything classic, nothing of Luna left (the
// face is the classic grey and the caption the classic gradient's dark blue).
TEST_F(ShowcaseTest, ClassicLookWhenThemesAreOff) {
  // Switched before the form is made, so that it is created and painted in the classic look from
  // the start.
  SetThemeActive(false);
  RegisterStoredForm("TShowcaseForm", ShowcaseText);
  TShowcaseForm* form = nullptr;
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  form->Show();
  Scope.Backend().Pump();
  // The system colour and a painted pixel are checked separately: the first shows that the colour
  // table changed, the second that the form was painted with it.
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
  EXPECT_EQ(WindowPixel(form->Handle(), 630, 420), RGB(212, 208, 200));
  const char* dir = std::getenv("LORM_SNAPSHOT_DIR");
  // A file name of its own, so that with LORM_SNAPSHOT_DIR set this picture does not overwrite the
  // themed one.
  auto png = std::filesystem::path(dir ? dir : TestTempFolder().string()) /
             "lorm_showcase_classic.png";
  EXPECT_TRUE(SaveWindowPng(form->Handle(), png.string()));
  if (!dir) std::filesystem::remove(png);
  delete form;
  // The fixture does not touch the theme setting, so the test puts it back itself for those that
  // run after it.
  SetThemeActive(true);
}

} // namespace
