// The main window on a right-to-left desktop with a right-to-left window (a Middle-East
// system locale and the form's BiDiMode right to left): pictures of the window, its
// pop-up menu, status bar, check box and grid, with checks of what is mirrored.
#include "MainWindowFixture.h"

#include "grid/VezIdid.h"
#include "office/DizOfficeButtons.h"
#include "office/DizOfficeStatusBar.h"
#include "platform/rtl/SysLocale.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinMenu.h"

namespace {

class RightToLeftLook : public MainWindowTest {
protected:
  void TearDown() override {
    SysLocale = FSaved;
    MainWindowTest::TearDown();
  }
  TSysLocale FSaved = SysLocale;
};

TEST_F(RightToLeftLook, TheWindowReadsRightToLeftWhereItsControlsDo) {
  WriteBase("converting.cnv", Gases(4));
  SysLocale.MiddleEast = true;
  StartProgram();
  // A window of a right-to-left desktop still starts left to right, as its form says.
  EXPECT_EQ(F->BiDiMode(), bdLeftToRight);
  EXPECT_FALSE(F->DizOfficeCheckBox1->UseRightToLeftAlignment());
  F->SetBiDiMode(bdRightToLeft);
  FScope->Backend().Pump();
  EXPECT_TRUE(F->DizOfficeCheckBox1->UseRightToLeftAlignment());
  EXPECT_TRUE(F->Grid1->UseRightToLeftAlignment());
  TDizOfficeStatusBar* bar = F->DizOfficeStatusBar1;
  ASSERT_GT(bar->Panels()->Count(), 0);
  EXPECT_EQ(bar->Panels()->Items(0)->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(bar->PanelAlignment(bar->Panels()->Items(0)), taRightJustify);
  // The window's pop-up menu (an owner-drawn one) follows the window.
  auto* popup = dynamic_cast<TPopupMenu*>(F->FindComponent("RerAvideReva1"));
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->IsRightToLeft());
  // The grid is mirrored as a whole (its first column at the right edge) and the menu bar
  // runs from the right edge.
  EXPECT_EQ(F->Grid1->CellRect(0, 0).Right, F->Grid1->ClientWidth());
  RECT first{}, second{};
  ASSERT_TRUE(GetMenuItemRect(F->Handle(), GetMenu(F->Handle()), 0, &first));
  ASSERT_TRUE(GetMenuItemRect(F->Handle(), GetMenu(F->Handle()), 1, &second));
  EXPECT_EQ(second.right, first.left);
  TDizOfficeCheckBox* box = F->DizOfficeCheckBox1;
  box->Repaint();
  EXPECT_TRUE(SaveWindowPng(F->Handle(), SnapshotPath("rtl-main.png")));
  EXPECT_TRUE(SaveWindowPng(bar->Handle(), SnapshotPath("rtl-statusbar.png")));
  EXPECT_TRUE(SaveWindowPng(box->Handle(), SnapshotPath("rtl-checkbox.png")));
  EXPECT_TRUE(SaveWindowPng(F->Grid1->Handle(), SnapshotPath("rtl-grid.png")));
  bool saved = false;
  FScope->Backend().WhenIdle([&] {
    saved = SaveWindowPng(GetMenuWindow(popup->Handle()), SnapshotPath("rtl-popup.png"));
    FRobot.PressKey(VK_ESCAPE);
  });
  popup->Popup(300, 200);
  FScope->Backend().Pump();
  EXPECT_TRUE(saved);
}

}  // namespace
