// The tool bar family's stored form (forms/FamilyToolBars.dfm) as a user meets it: its tool
// bar torn off by the grip, the close and customize buttons of its floating caption, the
// bar dragged back onto its dock, and its form narrowed and widened so that the row lays
// the bar out again each time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/WinUser.h"
#include "toolbar/DizDockPanel.h"
#include "toolbar/VivIzizEzuFloating.h"
#include "toolbar/VivIzizEzuOption.h"
#include "toolbar/VivIzizEzuStylers.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace VivIzizEzu;

std::string StoredFamilyForm() {
  std::ifstream in(std::filesystem::path(LORM_SOURCE_DIR) / "forms" / "FamilyToolBars.dfm");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class FamilyToolBarTest : public ::testing::Test {
protected:
  FamilyToolBarTest() {
    Application->Restart();
    Application->CreateForm(form);
    ReadComponentFromText(StoredFamilyForm(), form);
    form->SetBounds(100, 100, form->Width(), form->Height());
    form->Show();
    dock = dynamic_cast<TDizDockPanel*>(form->FindComponent("Dock"));
    bar = dynamic_cast<TVivIzizEzu*>(form->FindComponent("Bar"));
    open = dynamic_cast<TControl*>(form->FindComponent("Button1"));
    save = dynamic_cast<TControl*>(form->FindComponent("Button2"));
    separator = dynamic_cast<TControl*>(form->FindComponent("Separator1"));
  }
  ~FamilyToolBarTest() override { Application->Restart(); }

  void Pump() { Application->ProcessMessages(); }
  // The program goes idle, as it does between the user's moves (the control under the pointer
  // is looked up again then).
  void GoIdle() {
    Pump();
    Application->OnIdle = [](TObject*, bool& Done) { Done = false; };
    Application->HandleMessage();
    Application->OnIdle = nullptr;
    Pump();
  }
  void Advance(int ms) {
    for (int t = 0; t < ms; t += 20) {
      scope.Backend().Advance(20);
      Pump();
    }
  }
  static POINT ScreenOf(TControl* c, int x, int y) {
    const TPoint p = c->ClientToScreen(TPoint{x, y});
    return POINT{p.X, p.Y};
  }
  // Torn off by its grip, dragged well below the form's dock.
  void FloatByTheGrip() {
    const TRect g = bar->GripRect();
    const POINT from = ScreenOf(bar, (g.Left + g.Right) / 2, (g.Top + g.Bottom) / 2);
    robot.Drag(nullptr, from, POINT{from.x + 180, from.y + 160}, 8);
  }
  // The form's width changed as the window manager changes it: through its window.
  void FormWidth(int w) {
    SetWindowPos(form->Handle(), nullptr, form->Left(), form->Top(), w, form->Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
  }
  // Pixels of R (client coordinates of the tool bar) in the colour C.
  int Count(const TRect& R, COLORREF C) {
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) n += WindowPixel(bar->Handle(), x, y) == C;
    return n;
  }
  bool Hidden(TControl* c) { return bar->HiddenList()->IndexOf(c) >= 0; }
  // A click in the middle of the docked bar's right handle.
  void ClickRightHandle() {
    const TRect h = bar->RightHandleRect();
    robot.Click(bar->Handle(), (h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2);
  }
  // From the open option window: the pointer on its add-or-remove item, on the bar's row of
  // the pop-up that item opens, then a click on the check entry Caption of the bar's
  // controls. Answers the pop-up of the check entries (none when the chain did not open).
  TVIEPopupWindow* ClickCheckEntry(const std::string& Caption) {
    TControlSelectorPanel* p = bar->OptionPanel();
    if (!p || !bar->OptionWindow()->Visible()) return nullptr;
    const TRect a = p->AddRemoveItem().Rect;
    robot.MoveTo(p->Handle(), a.Left + 10, a.Top + 5);
    TVIEPopupWindow* bars = p->AddAndRemovePopup();
    if (!bars || !bars->Visible()) return nullptr;
    const TRect row = bars->PopupPanel()->Items()->Items(0)->Rect;
    robot.MoveTo(bars->PopupPanel()->Handle(), row.Left + 10, row.Top + 5);
    TVIEPopupWindow* entries = bars->PopupPanel()->ItemPopup();
    if (!entries || !entries->Visible()) return nullptr;
    TVIEPopupPanel* panel = entries->PopupPanel();
    for (int i = 0; i < panel->Items()->Count(); ++i)
      if (panel->Items()->Items(i)->Caption == Caption) {
        const TRect e = panel->Items()->Items(i)->Rect;
        robot.MoveTo(panel->Handle(), e.Left + 10, e.Top + 5);
        robot.Click(panel->Handle(), e.Left + 10, e.Top + 5);
        return entries;
      }
    return nullptr;
  }

  THeadlessScope scope;
  TForm* form = nullptr;
  TDizDockPanel* dock = nullptr;
  TVivIzizEzu* bar = nullptr;
  TControl* open = nullptr;
  TControl* save = nullptr;
  TControl* separator = nullptr;
  TRobot robot;
};

constexpr COLORREF kWhite = 0xFFFFFF, kBlack = 0x000000;

// Floating, the bar's caption shows its customize and close buttons: a white triangle and
// a white cross on the caption colour; the pointer over one lights it in the menu's hover
// colour with a black glyph, a press shows the menu's root colour. The customize button
// opens the option window at once; the close button hides the bar and its window when
// released, and the bar shown again brings its window back.
TEST_F(FamilyToolBarTest, TheFloatingCaptionDrawsItsCustomizeAndCloseButtons) {
  ASSERT_TRUE(dock && bar && save);
  ASSERT_TRUE(bar->ShowClose());
  FloatByTheGrip();
  ASSERT_EQ(bar->ToolBarState(), tsFloating);
  TFloatingWindow* w = bar->FloatingWindow();
  ASSERT_TRUE(w && w->Visible());
  const TRect close = bar->FWCloseBtnRect(), customize = bar->FWCustomizedBtnRect();
  ASSERT_GT(close.Width(), 0);
  ASSERT_GT(customize.Width(), 0);
  ASSERT_LT(customize.Right, close.Left);
  EXPECT_TRUE(SaveWindowPng(w->Handle(), (TestTempFolder() / "lorm_family_floating.png").string()));
  TCustomVivIzizEzuStyler* s = bar->ToolBarStyler();
  ASSERT_TRUE(s);
  const COLORREF caption = COLORREF(s->CaptionAppearance()->CaptionColor());
  TRootItem* root = s->CurrentMenuStyler()->RootItem();
  const COLORREF hover = COLORREF(root->GetHoverColor(0)), pressed = COLORREF(root->GetGradientColor(0));
  ASSERT_NE(hover, caption);
  ASSERT_NE(pressed, hover);
  struct Case {
    const char* name;
    TRect r;
    int glyph;  // pixels of the glyph
  };
  for (const Case& c : {Case{"customize", customize, 16}, Case{"close", close, 20}}) {
    SCOPED_TRACE(c.name);
    const TRect in{c.r.Left + 1, c.r.Top + 1, c.r.Right - 1, c.r.Bottom - 1};
    EXPECT_GE(Count(c.r, kWhite), c.glyph) << "no white glyph on the caption";
    EXPECT_EQ(WindowPixel(bar->Handle(), c.r.Left + 1, c.r.Top + 1), caption);
    const int mx = (c.r.Left + c.r.Right) / 2, my = (c.r.Top + c.r.Bottom) / 2;
    robot.MoveTo(bar->Handle(), mx, my);
    EXPECT_GE(Count(in, hover), 20) << "the pointer on it does not light it";
    EXPECT_GE(Count(c.r, kBlack), c.glyph) << "the hot glyph is not black";
    EXPECT_EQ(WindowPixel(bar->Handle(), c.r.Left, c.r.Top), kBlack) << "no black frame";
    robot.MoveTo(bar->Handle(), 20, bar->Height() - 4);
    EXPECT_EQ(Count(in, hover), 0) << "still lit with the pointer away";
    robot.MoveTo(bar->Handle(), mx, my);
    robot.MouseDown(bar->Handle(), mx, my);
    EXPECT_GE(Count(in, pressed), 20) << "pressed, it does not show the root colour";
    EXPECT_GE(Count(c.r, kWhite), c.glyph);
    if (c.name == std::string("customize")) {
      ASSERT_TRUE(bar->OptionWindow());
      EXPECT_TRUE(bar->OptionWindow()->Visible()) << "the customize button opens the option window at once";
      robot.MouseUp(bar->Handle(), mx, my);
      bar->HideOptionWindow();
      Pump();
      EXPECT_TRUE(bar->Visible());
    } else {
      EXPECT_TRUE(bar->Visible()) << "the close button acts on release";
      robot.MouseUp(bar->Handle(), mx, my);
      EXPECT_FALSE(bar->Visible());
      EXPECT_FALSE(w->Visible());
      EXPECT_EQ(bar->ToolBarState(), tsFloating);
    }
  }
  // Shown again (from a menu or the customizer), the bar comes back in its window.
  bar->SetVisible(true);
  Pump();
  EXPECT_TRUE(w->Visible());
  Advance(200);  // the floating timer does not hide it again
  EXPECT_TRUE(w->Visible());
}

// Dragged back onto its dock by the caption, the bar is as thick as it was before it
// floated, its separator stands in its row, and the dock is as high as its one row: 28 px
// (the rows decide the dock's height, not the height stored with the form).
TEST_F(FamilyToolBarTest, DockedBackTheBarHasItsDockedHeight) {
  ASSERT_TRUE(dock && bar && separator);
  EXPECT_EQ(dock->Height(), 28);
  EXPECT_EQ(bar->Height(), 26);
  const int sepTop = separator->Top(), sepHeight = separator->Height(), saveHeight = save->Height();
  FloatByTheGrip();
  ASSERT_EQ(bar->ToolBarState(), tsFloating);
  EXPECT_EQ(bar->Height(), 26 + bar->CaptionHeight());
  EXPECT_EQ(dock->Height(), 3);
  const POINT from = ScreenOf(bar, 20, bar->CaptionHeight() / 2);
  const POINT to = ScreenOf(dock, 150, 12);
  robot.Drag(nullptr, from, to, 8);
  ASSERT_EQ(bar->ToolBarState(), tsDocked);
  EXPECT_EQ(bar->Parent(), dock);
  EXPECT_EQ(bar->Height(), 26);
  EXPECT_EQ(bar->Top(), 1);
  EXPECT_EQ(dock->Height(), 28);
  EXPECT_EQ(separator->Top(), sepTop);
  EXPECT_EQ(separator->Height(), sepHeight);
  EXPECT_EQ(save->Height(), saveHeight);
  EXPECT_TRUE(SaveWindowPng(form->Handle(), (TestTempFolder() / "lorm_family_docked.png").string()));
}

// Every resize of the form lays the dock's row out again: narrowed, the bar ends inside
// the dock, hides what does not fit and offers it in the option window from its right
// handle; widened again, the bar takes its full length and shows the button again.
TEST_F(FamilyToolBarTest, NarrowingAndWideningTheFormLaysTheBarOutAgain) {
  ASSERT_TRUE(dock && bar && save);
  const int full = bar->Width();
  ASSERT_FALSE(Hidden(save));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    FormWidth(170);
    ASSERT_LT(dock->Width(), full);
    EXPECT_LE(bar->Left() + bar->Width(), dock->Width() - 1) << "the bar is cut by the form's edge";
    EXPECT_TRUE(Hidden(save));
    EXPECT_GT(bar->CanExpand(), 0);
    EXPECT_TRUE(SaveWindowPng(form->Handle(),
                              (TestTempFolder() / "lorm_family_narrow.png").string()));
    // The right handle offers the hidden button.
    const TRect h = bar->RightHandleRect();
    robot.Click(bar->Handle(), (h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2);
    ASSERT_TRUE(bar->OptionWindow());
    EXPECT_TRUE(bar->OptionWindow()->Visible());
    EXPECT_EQ(save->Parent(), bar->OptionPanel());
    // A click on the form, below its glow button, closes it.
    robot.Click(form->Handle(), 60, 150);
    Advance(60);
    EXPECT_FALSE(bar->OptionWindow()->Visible());
    FormWidth(528);
    EXPECT_EQ(bar->Width(), full);
    EXPECT_FALSE(Hidden(save));
    EXPECT_EQ(save->Parent(), bar);
    EXPECT_LE(save->Left() + save->Width(), bar->Width());
  }
}

// Narrowed to nothing and widened again, the bar comes back whole with every control on it.
TEST_F(FamilyToolBarTest, NarrowedToNothingTheBarComesBackWhole) {
  ASSERT_TRUE(dock && bar && save);
  const int full = bar->Width(), height = bar->Height(), controls = bar->ControlCount();
  for (const int w : {0, 1, 30, 0}) {
    SCOPED_TRACE(w);
    FormWidth(w);
    EXPECT_TRUE(Hidden(save));
    FormWidth(528);
    EXPECT_EQ(bar->Width(), full);
    EXPECT_EQ(bar->Height(), height);
    EXPECT_EQ(bar->ControlCount(), controls);
    EXPECT_FALSE(Hidden(save));
    EXPECT_EQ(save->Parent(), bar);
  }
}

// With the option window open from the right handle of the narrowed bar, widening the form
// brings "Сохранить" back onto the bar and closes the window, which would otherwise be left
// with an empty row.
TEST_F(FamilyToolBarTest, ABackComingButtonClosesTheOptionWindow) {
  ASSERT_TRUE(dock && bar && save);
  FormWidth(170);
  ASSERT_TRUE(Hidden(save));
  ClickRightHandle();
  ASSERT_TRUE(bar->OptionWindow() && bar->OptionWindow()->Visible());
  ASSERT_EQ(save->Parent(), bar->OptionPanel());
  FormWidth(528);
  EXPECT_FALSE(Hidden(save));
  EXPECT_EQ(save->Parent(), bar);
  EXPECT_FALSE(bar->OptionWindow()->Visible()) << "the option window stays open without its button";
  Advance(60);
  EXPECT_FALSE(bar->OptionWindow()->Visible());
  EXPECT_EQ(save->Parent(), bar);
}

// Floating, the bar loses "Открыть" through its customize menu: the bar closes up behind
// "Сохранить" and its window follows it.
TEST_F(FamilyToolBarTest, AFloatingBarAndItsWindowCloseUpBehindARemovedButton) {
  ASSERT_TRUE(dock && bar && open && save);
  FloatByTheGrip();
  ASSERT_EQ(bar->ToolBarState(), tsFloating);
  TFloatingWindow* w = bar->FloatingWindow();
  ASSERT_TRUE(w && w->Visible());
  const int before = bar->Width(), gap = before - (save->Left() + save->Width());
  const int border = 2 * (w->BorderWidth() + 1);
  ASSERT_EQ(w->Width(), before + border);
  const TRect c = bar->FWCustomizedBtnRect();
  robot.Click(bar->Handle(), (c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2);
  ASSERT_TRUE(ClickCheckEntry("Открыть"));
  ASSERT_FALSE(open->Visible());
  EXPECT_EQ(bar->Width(), before - open->Width());
  EXPECT_EQ(bar->Width() - (save->Left() + save->Width()), gap) << "the bar keeps the removed button's room";
  EXPECT_EQ(w->Width(), bar->Width() + border) << "the floating window keeps its old width";
  EXPECT_EQ(bar->Left(), border / 2);
  // The window's right border is drawn where the window now ends.
  EXPECT_EQ(WindowPixel(w->Handle(), w->Width() - 1, w->Height() / 2), COLORREF(w->BorderColor()));
}

// The pointer rests on the right handle of the narrowed bar after opening the option window
// from it; the form is widened a little under it (not enough for "Сохранить"), so that the
// pointer is left on the bar short of the handle, and the user then turns to another
// program: the window closes with the program's activation, and the handle, no longer under
// the pointer, loses its hot face.
TEST_F(FamilyToolBarTest, TheRightHandleCoolsWhenItsWindowClosesWithThePointerAway) {
  ASSERT_TRUE(dock && bar && save);
  FormWidth(170);
  ASSERT_TRUE(Hidden(save));
  auto handleFace = [&] {
    const TRect h = bar->RightHandleRect();
    return WindowPixel(bar->Handle(), (h.Left + h.Right) / 2 - 3, h.Top + 3);
  };
  robot.MoveTo(form->Handle(), 60, 150);
  const COLORREF plain = handleFace();
  ClickRightHandle();
  ASSERT_TRUE(bar->OptionWindow() && bar->OptionWindow()->Visible());
  const TRect h = bar->RightHandleRect();
  const int x = (h.Left + h.Right) / 2, y = (h.Top + h.Bottom) / 2;
  robot.MoveTo(bar->Handle(), x + 1, y);
  ASSERT_NE(handleFace(), plain) << "the pointer on the handle does not light it";
  const POINT pointer = ScreenOf(bar, x + 1, y);
  FormWidth(170 + 14);
  GoIdle();
  ASSERT_TRUE(Hidden(save));
  ASSERT_TRUE(bar->OptionWindow()->Visible());
  POINT p = pointer;
  ::ScreenToClient(bar->Handle(), &p);
  ASSERT_LT(p.x, bar->RightHandleRect().Left) << "the pointer is still on the handle";
  ASSERT_GE(p.x, open->Left() + open->Width()) << "the pointer is not on the bar itself";
  InputAppActivation(false);
  Advance(60);
  GoIdle();
  ASSERT_FALSE(bar->OptionWindow()->Visible()) << "the option window outlives the program's activation";
  EXPECT_EQ(handleFace(), plain) << "the handle stays hot with the pointer away from it";
}

}  // namespace
