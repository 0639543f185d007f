// Forms of the framework on the headless back end, driven by the robot.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "tests/support/LimitedChild.h"
#include "tests/support/TempFolder.h"

namespace {

class TRobotButton : public TCustomControl {
  LORM_PUBLISHED(TRobotButton, TCustomControl)
public:
  explicit TRobotButton(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
  bool Default() const { return FDefault; }
  void SetDefault(bool Value) { FDefault = Value; }
  void WndProc(TMessage& Message) override {
    // Acts as the form's default button: Return pressed while another control has the focus
    // arrives here as a dialog key. Result 1 marks it as taken, and the base class does not see
    // it.
    if (Message.Msg == CM_DIALOGKEY && Message.WParam == VK_RETURN && FDefault) {
      Click();
      Message.Result = 1;
      return;
    }
    TCustomControl::WndProc(Message);
  }

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clNavy);
    Canvas()->FillRect(ClientRect());
  }

private:
  bool FDefault = false;
};
void TRobotButton::Publish(TClassBuilder<TRobotButton>& P) {
  // Lets the stored form's line "Default = True" reach SetDefault; the last argument is the
  // property's default value.
  P.Bool("Default", &TRobotButton::Default, &TRobotButton::SetDefault, false);
}

class TRobotEdit : public TCustomControl {
  LORM_PUBLISHED(TRobotEdit, TCustomControl)
public:
  explicit TRobotEdit(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
  std::string Value;
  void WndProc(TMessage& Message) override {
    // Asks for characters and arrows but not for Tab or all keys, so Tab still moves the focus and
    // Return still reaches the default button. The base class is skipped, since its answer would
    // replace this one.
    if (Message.Msg == WM_GETDLGCODE) {
      Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS;
      return;
    }
    // A click takes the focus, without which the typed keys would not come to this control.
    if (Message.Msg == WM_LBUTTONDOWN) SetFocus();
    TCustomControl::WndProc(Message);
  }

protected:
  void KeyPress(char32_t& Key) override {
    // Backspace removes one whole UTF-8 character: it steps back over continuation bytes
    // (10xxxxxx) to the lead byte. For "Ж", bytes D0 96, n starts at 1, 96 is a continuation byte,
    // n becomes 0 and the text is empty. On empty text nothing happens, as 8 is also below 32.
    if (Key == 8 && !Value.empty()) {
      size_t n = Value.size() - 1;
      while (n > 0 && (static_cast<unsigned char>(Value[n]) & 0xC0) == 0x80) --n;
      Value.resize(n);
    } else if (Key >= 32) {
      Utf8Append(Value, Key);
    }
  }
};
void TRobotEdit::Publish(TClassBuilder<TRobotEdit>& P) { (void)P; }

class TRecalcForm : public TForm {
  LORM_PUBLISHED(TRecalcForm, TForm)
public:
  explicit TRecalcForm(TComponent* AOwner) : TForm(AOwner) {}
  TRobotEdit* Density = nullptr;
  TRobotButton* Recalculate = nullptr;
  std::vector<std::string> Results;
  int Blinks = 0;
  void RecalculateClick(TObject*) { Results.push_back(Density->Value); }
  // Starts when the form is shown, as the window handle is needed; WndProc counts the ticks of
  // this timer id only.
  void FormShow(TObject*) { SetTimer(Handle(), 1, 500, nullptr); }
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_TIMER && Message.WParam == 1) ++Blinks;
    TForm::WndProc(Message);
  }
};
void TRecalcForm::Publish(TClassBuilder<TRecalcForm>& P) {
  // These names are what the stored text refers to: Field fills the pointer when a component of
  // that name is read, and Handler resolves OnShow and OnClick. A name that differs from the text
  // would leave its link unmade.
  P.Field("Density", &TRecalcForm::Density)
      .Field("Recalculate", &TRecalcForm::Recalculate)
      .Handler("RecalculateClick", &TRecalcForm::RecalculateClick)
      .Handler("FormShow", &TRecalcForm::FormShow);
}

TEST(FormRobot, AStoredFormIsShownClickedAndTypedIntoWithTimersOnTheClock) {
  THeadlessScope scope;
  Application->Restart();
  // Must come before CreateForm, which builds the form from this text by its class name.
  RegisterStoredForm("TRecalcForm", R"(object RecalcForm: TRecalcForm
  Left = 200
  Top = 150
  Caption = 'Пересчет коэффициентов ЛОРМ'
  ClientHeight = 140
  ClientWidth = 320
  Color = clBtnFace
  OnShow = FormShow
  object Density: TRobotEdit
    Left = 16
    Top = 16
    Width = 140
    Height = 21
    TabOrder = 0
  end
  object Recalculate: TRobotButton
    Left = 16
    Top = 56
    Width = 100
    Height = 25
    Default = True
    TabOrder = 1
    OnClick = RecalculateClick
  end
end
)");
  TRecalcForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  TRobot robot;
  robot.Click(form->Density->Handle(), 5, 5);
  // Backspace takes the x off again, leaving "1,2". Return then records it through the default
  // button and the click records it once more, hence two equal results.
  robot.Type("1,2x");
  robot.PressKey(VK_BACK);
  robot.PressKey(VK_RETURN);  // the default button
  robot.Click(form->Recalculate->Handle(), 10, 10);
  EXPECT_EQ(form->Results, (std::vector<std::string>{"1,2", "1,2"}));
  // The focus is still in Density, since the button does not take it on a click, so Tab goes on to
  // TabOrder 1.
  robot.PressKey(VK_TAB);
  EXPECT_TRUE(form->Recalculate->Focused());
  // Ticks fall due at 500, 1000 and 1500 ms, so 1600 gives three, with the fourth not due until
  // 2000.
  scope.Backend().Advance(1600);
  EXPECT_EQ(form->Blinks, 3);
  EXPECT_EQ(WindowPixel(form->Recalculate->Handle(), 50, 12), ColorToRGB(clNavy));
  // A point of the 320 by 140 client area clear of both controls, so it shows the form's own
  // colour.
  EXPECT_EQ(WindowPixel(form->Handle(), 250, 120), ColorToRGB(clBtnFace));
  auto png = TestTempFolder() / "lorm_form_robot.png";
  EXPECT_TRUE(SaveWindowPng(form->Handle(), png.string()));
  std::filesystem::remove(png);
  Application->Restart();
}

TEST(FormRobot, ARobotAnswersAModalFormFromAStep) {
  THeadlessScope scope;
  Application->Restart();
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->SetBounds(50, 50, 400, 300);
  main->Show();
  auto* dialog = new TForm(main);
  dialog->SetBounds(100, 100, 200, 120);
  auto* ok = new TRobotButton(dialog);
  ok->SetParent(dialog);
  ok->SetBounds(10, 10, 80, 25);
  ok->OnClick = [dialog](TObject*) { dialog->SetModalResult(mrOk); };
  TRobot robot;
  // Queued beforehand because ShowModal does not return until the dialog is closed. The step runs
  // once the modal loop has no other work, and its click sets the result that ends the loop.
  scope.Backend().WhenIdle([&] { robot.Click(ok->Handle(), 5, 5); });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  // No step left over: the dialog was closed by the robot's click and by nothing else queued.
  EXPECT_EQ(scope.Backend().PendingSteps(), 0u);
  EXPECT_TRUE(main->Active());
  Application->Restart();
}

// The user closes the program's main window while one of its timers runs: the quit waits in
// the queue for the program's loop, and moving the clock on must still end (with the quit in
// front, the due timer can never be dispatched). Run in a child under a time limit, so that a
// clock that never stops fails the case instead of freezing the run.
TEST(FormRobot, TheClockMovesOnAfterTheUserClosesTheMainWindowWithATimerRunning) {
  struct Case {
    const char* Name;
    std::function<void(TRobot&, TForm*)> Close;
  };
  const Case cases[] = {
      {"Alt+F4", [](TRobot& robot, TForm*) { robot.PressKey(VK_F4, rsAlt); }},
      {"the window menu's last item, from a right click on the caption",
       [](TRobot& robot, TForm* form) {
         // Both keys are queued before the click, because the menu runs its own loop inside it. Up
         // in a freshly opened menu selects the last item, and Return chooses it.
         Headless().WhenIdle([&robot] { robot.PressKey(VK_UP); });
         Headless().WhenIdle([&robot] { robot.PressKey(VK_RETURN); });
         // With no window given the point is in screen coordinates: for the form at 50, 50 and 400
         // wide it is (250, 58), on the caption.
         robot.Click(nullptr, form->Left() + form->Width() / 2, form->Top() + 8, TInputButton::Right);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The child's return value names the stage that failed, 2 to 5, and 0 means that all held.
    const TChildResult result = RunLimitedChild(TChildLimits{}, [&] {
      THeadlessScope scope;
      Application->Restart();
      TForm* main = nullptr;
      Application->CreateForm(main);
      main->SetBounds(50, 50, 400, 300);
      main->Show();
      int ticks = 0;
      auto* timer = new TTimer(main);
      timer->SetInterval(100);
      timer->SetOnTimer([&ticks](TObject*) { ++ticks; });
      timer->SetEnabled(true);
      scope.Backend().Advance(250);
      // Ticks at 100 and 200 ms make two within 250. This proves the timer was running before the
      // window is closed.
      if (ticks != 2) return 2;
      TRobot robot;
      c.Close(robot, main);
      // Drops steps the close did not use, so that they cannot run during the Advance below.
      scope.Backend().ClearSteps();
      MSG m;
      // Looks for the quit without removing it, so it stays at the front of the queue while the
      // clock moves.
      if (!PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return 3;  // not closed
      const DWORD before = GetTickCount();
      scope.Backend().Advance(1000);
      // The clock must have moved by the full amount, not stopped at the first tick that could not
      // be dispatched.
      if (GetTickCount() - before != 1000) return 4;
      if (!PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return 5;  // the quit is kept
      return 0;
    });
    EXPECT_TRUE(result.Ok()) << result.Describe();
  }
}

}  // namespace
