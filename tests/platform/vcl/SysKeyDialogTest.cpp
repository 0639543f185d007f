// System keys (Alt, F10, Alt with another key) reach the form's dialog keys, so that a
// control may take them before the window menu; a key taken there goes no further.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"

namespace {

// Records the dialog keys and the system key presses it hears; takes the keys it is told.
class TDialogKeyProbe : public TCustomControl {
public:
  explicit TDialogKeyProbe(TComponent* AOwner) : TCustomControl(AOwner) {
    SetTabStop(true);
    SetBounds(10, 10, 50, 20);
  }
  void WndProc(TMessage& Message) override {
    if (Message.Msg == CM_DIALOGKEY) {
      DialogKeys.push_back(WORD(Message.WParam));
      if (WORD(Message.WParam) == Take) {
        Message.Result = 1;
        return;
      }
    }
    if (Message.Msg == WM_SYSKEYDOWN) SysKeys.push_back(WORD(Message.WParam));
    TCustomControl::WndProc(Message);
  }
  WORD Take = 0;
  std::vector<WORD> DialogKeys, SysKeys;
};

TEST(SysKeyDialog, SystemKeysAreDialogKeysFirst) {
  THeadlessScope scope;
  Application->Restart();
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(100, 100, 300, 200);
  form->Show();
  auto* probe = new TDialogKeyProbe(form);
  probe->SetParent(form);
  probe->SetFocus();
  TRobot robot;
  struct TCase {
    WORD key;
    TRobotShift shift;
    WORD take;
    bool delivered;  // the WM_SYSKEYDOWN of the key reaches the control
  };
  const TCase cases[] = {
      {VK_MENU, rsNone, 0, true},     {VK_MENU, rsNone, VK_MENU, false}, {VK_F10, rsNone, 0, true},
      {VK_F10, rsNone, VK_F10, false}, {'X', rsAlt, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.key));
    probe->Take = c.take;
    probe->DialogKeys.clear();
    probe->SysKeys.clear();
    robot.KeyDown(c.key, c.shift);
    robot.KeyUp(c.key, c.shift);
    Application->ProcessMessages();
    EXPECT_NE(std::find(probe->DialogKeys.begin(), probe->DialogKeys.end(), c.key), probe->DialogKeys.end());
    EXPECT_EQ(std::find(probe->SysKeys.begin(), probe->SysKeys.end(), c.key) != probe->SysKeys.end(), c.delivered);
  }
  // A plain key is no dialog key unless it is one of Tab, the arrows, Enter or Escape.
  probe->DialogKeys.clear();
  robot.PressKey('A');
  Application->ProcessMessages();
  EXPECT_TRUE(probe->DialogKeys.empty());
  Application->Restart();
}

}  // namespace
