// Keyboard focus of tool bars on a ribbon page: the arrow keys walk the glow buttons from
// bar to bar and wrap, Escape and Up go to the tabs, key tips typed on a button, the focus
// given to a bar passes to its first button, and a container off the ribbon stops at its ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"
#include "toolbar/DizDockPanel.h"
#include "toolbar/VivIzizEzuPager.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace VivIzizEzu;

class ToolBarFocusTest : public ::testing::Test {
protected:
  ToolBarFocusTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(0, 0, 700, 300);
    form->Show();
  }
  ~ToolBarFocusTest() override { Application->Restart(); }
  TVivIzizEzuPager* NewPager() {
    auto* p = new TVivIzizEzuPager(form);
    p->SetParent(form);
    p->SetAlign(alNone);
    p->SetBounds(0, 0, 700, 149);
    p->Loaded();
    p->AddDizPage("Page1");
    p->SetActivePageIndex(0);
    return p;
  }
  TDovAvarOrodez* Glow(TWinControl* Parent, const std::string& Caption) {
    auto* g = new TDovAvarOrodez(form);
    g->SetCaption(Caption);
    g->SetParent(Parent);
    return g;
  }
  // Presses Key on the focused control and answers the caption of the control focused after.
  std::string Press(WORD Key) {
    robot.PressKey(Key);
    Application->ProcessMessages();
    HWND h = GetFocus();
    TWinControl* w = FindControl(h);
    if (auto* g = dynamic_cast<TDovAvarOrodez*>(w)) return g->Caption();
    return w ? w->ClassName() : std::string("-");
  }
  THeadlessScope scope;
  TRobot robot;
  TForm* form = nullptr;
};

TEST_F(ToolBarFocusTest, ArrowsWalkAcrossThePageAndWrapEscapeAndUpGoToTheTabs) {
  TVivIzizEzuPager* p = NewPager();
  TDizPage* page = p->GetDizPages(0);
  TVivIzizEzu* t1 = page->CreateVivIzizEzu();
  Glow(t1, "a1");
  Glow(t1, "a2");
  TVivIzizEzu* t2 = page->CreateVivIzizEzu();
  Glow(t2, "b1");
  TDovAvarOrodez* b2 = Glow(t2, "b2");
  b2->SetEnabled(false);  // cannot take the focus: passed over
  page->UpdateVivIzizEzusPosition();
  // Focus given to a bar goes on to its first button.
  t1->SetFocus();
  Application->ProcessMessages();
  ASSERT_EQ(FindControl(GetFocus()), t1->GetToolBarControls(0));
  struct Step {
    WORD Key;
    const char* Focused;
  } steps[] = {
      {VK_LEFT, "b1"},   // before the first of the first bar: the last of the last bar
      {VK_RIGHT, "a1"},  // after the last of the last bar: the first bar again
      {VK_RIGHT, "a2"},  {VK_RIGHT, "b1"}, {VK_LEFT, "a2"},
      {VK_DOWN, "a2"},   // not an arrow the walk knows
      {VK_UP, "TVivIzizEzuPager"},
  };
  for (const Step& s : steps) EXPECT_EQ(Press(s.Key), s.Focused) << s.Key;
  t2->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(Press(VK_ESCAPE), "TVivIzizEzuPager");
}

TEST_F(ToolBarFocusTest, AContainerOffTheRibbonStopsAtItsEnds) {
  auto* panel = new TDizDockPanel(form);
  panel->SetParent(form);
  panel->SetDockAlign(daTop);
  auto* bar = new TVivIzizEzu(form);
  bar->SetParent(panel);
  auto* box = new TVivIzizEzuContainer(form);
  box->SetParent(bar);
  box->SetBounds(box->Left(), box->Top(), 160, 22);
  box->SetVivIzizEzu(bar);  // as reading it from a stream joins it to its bar
  TDovAvarOrodez* first = Glow(box, "c1");
  TDovAvarOrodez* second = Glow(box, "c2");
  second->SetLeft(80);
  // The container routes its buttons' keys to the bar, which makes them want the arrows.
  EXPECT_EQ(second->Perform(WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  first->SetFocus();
  EXPECT_EQ(Press(VK_LEFT), "c1");
  EXPECT_EQ(Press(VK_RIGHT), "c2");
  EXPECT_EQ(Press(VK_RIGHT), "c2");
}

TEST_F(ToolBarFocusTest, KeyTipsTypedOnAButtonPressTheMatchAndGiveTheFocusBack) {
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(10, 200, 100, 22);
  TVivIzizEzuPager* p = NewPager();
  TDizPage* page = p->GetDizPages(0);
  page->ShortCutHint = "H";
  TVivIzizEzu* t = page->CreateVivIzizEzu();
  TDovAvarOrodez* fi = Glow(t, "fi");
  TDovAvarOrodez* fo = Glow(t, "fo");
  fi->SetShortCutHint("FI");
  fo->SetShortCutHint("FO");
  int clicks = 0;
  fo->OnClick = [&](TObject*) { ++clicks; };
  page->UpdateVivIzizEzusPosition();
  // Alt enters the tips with the edit's focus remembered; Down goes to the page's bars.
  edit->SetFocus();
  robot.PressKey(VK_MENU);
  for (int i = 0; i < 2; ++i) {
    Application->ProcessMessages();
    scope.Backend().Advance(50);
  }
  Application->ProcessMessages();
  ASSERT_TRUE(p->KeyTipMode());
  p->HideShortCutHintOfAllPages(false);
  page->ShowShortCutHintOfAllToolBars();
  // A letter no tip begins with hides them all.
  auto tipShown = [](TDovAvarOrodez* g) { return g->ShortCutHintWindow() && g->ShortCutHintWindow()->Visible(); };
  int partial = 0;
  EXPECT_FALSE(t->HasShortCut("X", partial));
  EXPECT_EQ(partial, 0);
  EXPECT_FALSE(tipShown(fi) || tipShown(fo));
  page->ShowShortCutHintOfAllToolBars();
  ASSERT_TRUE(tipShown(fi) && tipShown(fo));
  fi->SetFocus();
  Application->ProcessMessages();
  Press('F');
  EXPECT_TRUE(page->KeyTipMode());
  EXPECT_TRUE(tipShown(fi) && tipShown(fo));
  EXPECT_EQ(page->TypedToolBarKeyTip(), "F");
  Press('O');
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(page->KeyTipMode());
  // The match gave the keyboard back to where it was before the tips.
  EXPECT_EQ(FindControl(GetFocus()), edit);
  // Escape over the bar tips goes back to the tab tips.
  page->ShowShortCutHintOfAllToolBars();
  fi->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(Press(VK_ESCAPE), "TVivIzizEzuPager");
  EXPECT_FALSE(page->KeyTipMode());
  EXPECT_TRUE(p->KeyTipMode());
  ASSERT_NE(p->TabTipWindow(0), nullptr);
  EXPECT_TRUE(p->TabTipWindow(0)->Visible());
}

// Pictures: key tips of three rows of small buttons and of a large one, and the compact
// window of a bar that went compact, opened under its button.
TEST_F(ToolBarFocusTest, KeyTipRowsAndTheCompactWindowToPng) {
  const char* keep = std::getenv("LORM_KEEP_PNG");
  const std::filesystem::path dir =
      keep ? std::filesystem::path(keep).parent_path() : TestTempFolder();
  TVivIzizEzuPager* p = NewPager();
  TDizPage* page = p->GetDizPages(0);
  TVivIzizEzu* t = page->CreateVivIzizEzu();
  t->SetCaption("Clipboard");
  t->SetAutoPositionControls(false);
  auto* big = Glow(t, "Paste");
  big->SetBounds(4, 2, 40, t->Height() - t->CaptionHeight() - 6);
  big->SetShortCutHint("V");
  big->SetShortCutHintPos(shpAuto);
  const char* names[] = {"Cut", "Copy", "Format"};
  const char* tips[] = {"X", "C", "FP"};
  for (int i = 0; i < 3; ++i) {
    auto* g = Glow(t, names[i]);
    g->SetBounds(48, 2 + 24 * i, 60, 22);
    g->SetShortCutHint(tips[i]);
    g->SetShortCutHintPos(shpAuto);
  }
  t->SetWidth(120);
  t->UpdateButtonRowCount();
  ASSERT_GT(t->ButtonRow(2), 0);  // three rows
  TVivIzizEzu* c = page->CreateVivIzizEzu();
  c->SetCaption("Font");
  c->SetCompactCaption("Font");
  c->SetCompactShortCutHint("ZF");
  c->SetAutoSizeEx(true);
  for (const char* n : {"Bold", "Italic"}) Glow(c, n)->SetAutoSize(true);
  c->SetControlsPosition(true);
  const int natural = c->Width();
  c->SetCompactMode(true);
  ASSERT_TRUE(c->IsSmallestVariant());
  page->UpdateVivIzizEzusPosition();
  page->ShowShortCutHintOfAllToolBars();
  Application->ProcessMessages();
  const auto tipsPng = dir / "lorm_key_tip_rows.png";
  EXPECT_TRUE(SaveScreenPng(tipsPng.string()));
  page->HideShortCutHintOfAllToolBars();
  c->OnCompactBtnDropDown(c->CompactButton());
  ASSERT_TRUE(c->CompactWindow() && c->CompactWindow()->Visible());
  // The pop-up holds the bar as wide as it was: its last button whole.
  EXPECT_EQ(c->SelfClone()->Width(), natural);
  EXPECT_EQ(c->CompactWindow()->Width(), natural + 2);
  Application->ProcessMessages();
  const auto compactPng = dir / "lorm_compact_window.png";
  EXPECT_TRUE(SaveScreenPng(compactPng.string()));
  if (!keep) {
    std::filesystem::remove(tipsPng);
    std::filesystem::remove(compactPng);
  }
}

}  // namespace
