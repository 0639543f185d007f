// The office panel: part objects and settings, collapse (also animated on the test clock),
// caption buttons and sizing zones, caption shading, position persistence, the panel group
// and the styler presets, and a snapshot of the main window's panels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "office/RavUvure.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"
#include "tests/support/TempFolder.h"

using namespace RavUvure;

namespace {

// Drives real panels, groups and stylers on a headless backend and checks what comes out: property
// values, hit-test answers, handler counts, ini text and window pixels. A fresh application and
// shown form stand behind each test, and most tests put panels on that form through one helper,
// which makes the form both owner and parent. Input reaches the panels as simulated mouse and key
// events, and animations move only when a test advances the backend's clock. Files go to a shared
// folder that is created but not emptied, so a test that reads an ini file back removes any old
// copy first.
class PanelTest : public ::testing::Test {
protected:
  // The members are built before this body runs, so the headless scope is already in place when
  // the application restarts and creates the form. Moving the scope into the body would lose that
  // guarantee.
  PanelTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 520, 420);
    form->Show();
    dir = TestTempFolder() / "lorm-panel";
    std::filesystem::create_directories(dir);
  }
  // The destructor body runs before the members are destroyed, so the application restarts while
  // the headless scope still exists.
  ~PanelTest() override { Application->Restart(); }

  // The form owns the panel, so a test need not delete it. The caption is switched on here because
  // collapsed heights, caption clicks and shading are all measured against it.
  TRavUvure* NewPanel(int left, int top, int width, int height) {
    auto* p = new TRavUvure(form);
    p->SetParent(form);
    p->SetBounds(left, top, width, height);
    p->Caption()->SetVisible(true);
    return p;
  }
  // WM_NCHITTEST takes screen coordinates packed into one LPARAM, so the client point is converted
  // first and cut to 16 bits a coordinate. The cast to TWinControl is unchecked: pass only
  // windowed controls.
  LRESULT HitTest(TControl* c, int x, int y) {
    const TPoint s = c->ClientToScreen(TPoint{x, y});
    return static_cast<TWinControl*>(c)->Perform(WM_NCHITTEST, 0, MAKELPARAM(WORD(s.X), WORD(s.Y)));
  }

  THeadlessScope scope;
  TForm* form = nullptr;
  std::filesystem::path dir;
};

TEST_F(PanelTest, CaptionValuesAndCopies) {
  TPanelCaption caption;
  // Pairs of the value given and the value kept: 300 comes down to 255, while 150 and -4 both end
  // as 200. A value within the range, 255, is kept as it is.
  for (auto [given, stored] : {std::pair{150, 200}, std::pair{255, 255}, std::pair{300, 255}, std::pair{-4, 200}}) {
    caption.SetShadeLight(given);
    EXPECT_EQ(caption.ShadeLight(), stored) << given;
  }
  TPanelCaption source;
  source.SetColor(clRed);
  source.SetText("source");
  source.SetVisible(true);
  source.SetPosition(cpLeft);
  source.SetTopIndent(5);
  source.SetMinMaxCaption(true);
  caption.SetText("mine");
  // Only the look is carried over. The receiver keeps its own text, visibility, position, indent
  // and click behaviour, which is what lets a styler recolour a panel without renaming it or
  // moving its caption.
  caption.Assign(&source);
  EXPECT_EQ(caption.Color(), clRed);
  EXPECT_EQ(caption.Text(), "mine");
  EXPECT_FALSE(caption.Visible());
  EXPECT_EQ(caption.Position(), cpTop);
  EXPECT_EQ(caption.TopIndent(), 0);
  EXPECT_FALSE(caption.MinMaxCaption());

  // A status bar takes only another status bar.
  TPanelStatusBar bar;
  TFont font;
  bar.Assign(&font);
  EXPECT_EQ(bar.Color(), clBtnFace);
}

TEST_F(PanelTest, SettingsNotifyOnceAcrossNestedUpdatesAndCopyEverything) {
  TRavUvureSettings settings;
  int changes = 0;
  settings.OnChange = [&](TObject*) { ++changes; };
  // An EndUpdate without a BeginUpdate must neither notify nor leave a nesting count below zero.
  // With a count of -1, the two BeginUpdate calls would reach only 1 and the first EndUpdate would
  // already notify, which the next check on changes would catch.
  settings.EndUpdate();
  EXPECT_EQ(changes, 0);
  settings.BeginUpdate();
  settings.BeginUpdate();
  settings.Caption()->SetColor(clRed);
  settings.EndUpdate();
  EXPECT_EQ(changes, 0);
  settings.EndUpdate();
  EXPECT_EQ(changes, 1);

  TRavUvureSettings copy;
  settings.Color = 0x123456;
  settings.CollapsSteps = 7;
  settings.Caption()->SetText("caption");
  settings.StatusBar()->SetColor(clAqua);
  // Copying whole settings goes further than assigning one caption to another: here the caption's
  // text must arrive as well, so it has to be copied apart from TPanelCaption's own Assign.
  copy.Assign(&settings);
  EXPECT_EQ(copy.Color, 0x123456);
  EXPECT_EQ(copy.CollapsSteps, 7);
  EXPECT_EQ(copy.Caption()->Color(), clRed);
  EXPECT_EQ(copy.Caption()->Text(), "caption");
  EXPECT_EQ(copy.StatusBar()->Color(), clAqua);
}

// The clock is not advanced in this test, so with the default steps the whole collapse has to
// finish inside SetCollaps. The old height of 120 is kept as FullHeight, and the expansion returns
// to it.
TEST_F(PanelTest, CollapseToTheCaptionAndBack) {
  TRavUvure* panel = NewPanel(10, 10, 200, 120);
  int ends = 0;
  panel->OnEndCollapsExpand = [&](TObject*) { ++ends; };
  panel->SetCollaps(true);
  EXPECT_EQ(panel->Height(), 18);
  EXPECT_EQ(panel->FullHeight(), 120);
  panel->SetCollaps(false);
  EXPECT_EQ(panel->Height(), 120);
  panel->SetCollaps(false);  // the same value still reports
  EXPECT_EQ(ends, 3);

  panel->SetBorderWidth(1);
  panel->SetBorderShadow(true);
  panel->SetCollaps(true);
  // With the border and shadow on, the same panel collapses to 23 instead of 18, so the collapsed
  // height must be worked out from the current border settings and not taken as a constant.
  EXPECT_EQ(panel->Height(), 23);
}

TEST_F(PanelTest, AnimatedCollapseRunsOnTheTimerAndChildrenKeepTheirVisibility) {
  TRavUvure* panel = NewPanel(10, 10, 200, 120);
  panel->SetCollapsSteps(4);
  panel->SetCollapsDelay(20);
  auto* shown = new TPanel(form);
  shown->SetParent(panel);
  auto* hidden = new TPanel(form);
  hidden->SetParent(panel);
  hidden->SetVisible(false);
  // Starting the animation only arms the timer: the panel reports Collapsing and still has its
  // height of 120, the first entry in the list, until the clock moves.
  panel->SetCollaps(true);
  EXPECT_TRUE(panel->Collapsing());
  std::vector<int> heights{panel->Height()};
  for (int i = 0; i < 4; ++i) {
    // One advance of 20 matches the delay, so it runs one step. Steps of 25 lead from 120 to 95,
    // 70 and 45, and a fourth would stop at 20. The last height must be 18 all the same, so the
    // final step has to set the collapsed height itself.
    scope.Backend().Advance(20);
    heights.push_back(panel->Height());
    // The picture is for looking at; no check reads it.
    if (i == 1) SaveWindowPng(form->Handle(), (dir / "collapse-step.png").string());
  }
  EXPECT_FALSE(panel->Collapsing());
  EXPECT_EQ(heights.front(), 120);
  EXPECT_EQ(heights[1], 120 - 25);  // (120 - 20) / 4 per step
  EXPECT_EQ(heights.back(), 18);
  panel->SetCollaps(false);
  // Four steps of 20 need 80, so 200 leaves room for the expansion to finish.
  scope.Backend().Advance(200);
  EXPECT_EQ(panel->Height(), 120);
  EXPECT_TRUE(shown->Visible());
  EXPECT_FALSE(hidden->Visible());
}

TEST_F(PanelTest, ChildrenHiddenBeforeACollapseAreTheOnlyOnesKeptHidden) {
  TRavUvure* panel = NewPanel(10, 10, 200, 120);
  auto* child = new TPanel(form);
  child->SetParent(panel);
  child->SetVisible(false);

  // Expanded while the panel leaves its children alone: a later collapse starts afresh, so the
  // child shown in between comes back with the next expansion.
  panel->SetCollaps(true);
  // Switched off while the panel is collapsed, so the next expansion does not touch the children.
  // The note that this child was hidden beforehand must still be dropped at that point.
  panel->SetAutoHideChildren(false);
  panel->SetCollaps(false);
  child->SetVisible(true);
  panel->SetAutoHideChildren(true);
  panel->SetCollaps(true);
  // This time it is the panel that hides the child. A note left over from the first collapse would
  // make the child look hidden by the user, and the expansion below would leave it invisible.
  EXPECT_FALSE(child->Visible());
  panel->SetCollaps(false);
  EXPECT_TRUE(child->Visible());

  // A hidden child taken out and put back while collapsed is still one the user hid; a child
  // freed while collapsed does not disturb the others.
  child->SetVisible(false);
  auto* other = new TPanel(form);
  other->SetParent(panel);
  auto* freed = new TPanel(form);
  freed->SetParent(panel);
  freed->SetVisible(false);
  // At this moment two children are hidden by the user and one is visible. What the panel
  // remembers about them has to survive one child leaving and returning, one being deleted and a
  // new one arriving before it expands again.
  panel->SetCollaps(true);
  child->SetParent(form);
  child->SetParent(panel);
  delete freed;
  auto* arrived = new TPanel(form);
  arrived->SetParent(panel);
  panel->SetCollaps(false);
  EXPECT_FALSE(child->Visible());
  EXPECT_TRUE(other->Visible());
  EXPECT_TRUE(arrived->Visible());
}

TEST_F(PanelTest, CaptionTextLeavesRoomForTheButtons) {
  TRavUvure* panel = NewPanel(10, 10, 200, 80);
  const int right = panel->CaptionTextRect().Right;
  panel->Caption()->SetCloseButton(true);
  panel->Caption()->SetMinMaxButton(true);
  // Comparing with the edge measured before the buttons were shown keeps the test free of the
  // caption's other margins: the two buttons together take 52 pixels.
  EXPECT_EQ(panel->CaptionTextRect().Right, right - 52);
}

TEST_F(PanelTest, CaptionButtonsCollapseCloseAndFreeAfterTheClick) {
  TRavUvure* panel = NewPanel(10, 10, 200, 100);
  panel->Caption()->SetMinMaxButton(true);
  // With both the button and the caption set to toggle, one click could be handled twice and leave
  // the panel expanded again.
  panel->Caption()->SetMinMaxCaption(true);
  int captionClicks = 0;
  panel->OnCaptionClick = [&](TObject*) { ++captionClicks; };
  TRobot robot;
  // The min/max button toggles once, not twice, and still counts as a caption click.
  robot.Click(form->Handle(), 10 + 200 - 8, 10 + 8);
  EXPECT_TRUE(panel->Collaps());
  EXPECT_EQ(captionClicks, 1);

  TRavUvure* closing = NewPanel(220, 10, 200, 100);
  closing->Caption()->SetCloseButton(true);
  closing->SetFreeOnClose(true);
  int closes = 0, closingCaptionClicks = 0;
  closing->OnClose = [&](TObject*) { ++closes; };
  closing->OnCaptionClick = [&](TObject*) { ++closingCaptionClicks; };
  robot.Click(form->Handle(), 220 + 200 - 8, 10 + 8);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(closingCaptionClicks, 0);
  // The panel may not be destroyed while its own click is still being handled, so its release may
  // wait in the queue. The search comes after the queue is pumped.
  scope.Backend().Pump();
  bool found = false;
  // Only the address is compared. The panel may be gone by now, so closing must not be
  // dereferenced.
  for (TComponent* c : form->ComponentList()) found = found || c == closing;
  EXPECT_FALSE(found);
}

TEST_F(PanelTest, SizingZonesFollowTheFixedSides) {
  TRavUvure* panel = NewPanel(10, 10, 200, 100);
  panel->SetCanSize(true);
  // The point (199, 99) is the last pixel of a 200 by 100 panel. Fixing the width takes the
  // horizontal part out of the corner, which leaves the bottom edge, and turns the right edge into
  // plain client area. Fixing the height too leaves no zone there.
  EXPECT_EQ(HitTest(panel, 199, 99), HTBOTTOMRIGHT);
  panel->SetFixedWidth(true);
  EXPECT_EQ(HitTest(panel, 199, 99), HTBOTTOM);
  EXPECT_EQ(HitTest(panel, 199, 50), HTCLIENT);
  panel->SetFixedHeight(true);
  EXPECT_EQ(HitTest(panel, 199, 99), HTCLIENT);
  panel->SetFixedHeight(false);
  panel->SetFixedWidth(false);
  panel->SetCollaps(true);
  // Both sides are free again, yet a collapsed panel offers no sizing. The row comes from the
  // current height, since row 99 no longer lies inside the panel.
  EXPECT_EQ(HitTest(panel, 199, panel->Height() - 1), HTCLIENT);
}

// Sizing by the border and moving by the caption run the window system's loops; the
// panel's handlers keep the fixed sides and learn the new full height.
TEST_F(PanelTest, DraggingABorderOrTheCaptionSizesOrMovesThePanel) {
  struct TCase {
    const char* name;
    bool fixedWidth, fixedLeft;
    POINT from, by;
    TRect bounds;  // expected Left, Top, Width, Height
    bool sizing;
  };
  // The start points are in the panel's client coordinates. From 200 by 100 at (10, 10), dragging
  // the bottom edge by 30 gives a height of 130, and dragging the corner by (20, 10) gives 220 by
  // 110. Dragging the caption by (30, 20) moves Top from 10 to 30 while the fixed Left stays at
  // 10.
  const TCase cases[] = {
      {"bottom edge, fixed width", true, false, {100, 98}, {0, 30}, {10, 10, 200, 130}, true},
      {"bottom-right corner", false, false, {198, 98}, {20, 10}, {10, 10, 220, 110}, true},
      {"caption, fixed left", false, true, {60, 8}, {30, 20}, {10, 30, 200, 100}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TRavUvure* panel = NewPanel(10, 10, 200, 100);
    panel->SetCanSize(true);
    panel->SetCanMove(true);
    panel->SetFixedWidth(c.fixedWidth);
    panel->SetFixedLeft(c.fixedLeft);
    int ends = 0;
    panel->OnEndMoveSize = [&](TObject*) { ++ends; };
    std::vector<std::string> seen;
    // The hook only listens: it must pass the message on to WndProc, or the panel would not act on
    // the drag at all.
    panel->WindowProc = [&](TMessage& m) {
      if (m.Msg == WM_ENTERSIZEMOVE) seen.push_back("enter");
      if (m.Msg == WM_EXITSIZEMOVE) seen.push_back("exit");
      if (m.Msg == WM_SIZING || m.Msg == WM_MOVING) {
        const std::string what = m.Msg == WM_SIZING ? "sizing " + std::to_string(m.WParam) : "moving";
        // A drag may send the same message many times, so a repeat of the last entry is skipped.
        // The list then shows the order of the phases without depending on how many mouse moves
        // were made.
        if (seen.empty() || seen.back() != what) seen.push_back(what);
      }
      panel->WndProc(m);
    };
    TRobot robot;
    robot.Drag(panel->Handle(), c.from, POINT{c.from.x + c.by.x, c.from.y + c.by.y});
    EXPECT_EQ(panel->Left(), c.bounds.Left);
    EXPECT_EQ(panel->Top(), c.bounds.Top);
    EXPECT_EQ(panel->Width(), c.bounds.Right);
    EXPECT_EQ(panel->Height(), c.bounds.Bottom);
    EXPECT_EQ(ends, 1);
    // The WPARAM of WM_SIZING names the edge being dragged: 6 is WMSZ_BOTTOM and 8 is
    // WMSZ_BOTTOMRIGHT. With the width fixed, the loop must have been started for the bottom edge
    // alone.
    const std::string middle = !c.sizing ? "moving" : c.fixedWidth ? "sizing 6" : "sizing 8";
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", middle, "exit"}));
    if (c.sizing) { EXPECT_EQ(panel->FullHeight(), c.bounds.Bottom); }
    // The hook is removed first so that messages sent while the panel is destroyed do not run
    // through the test's lambda. Deleting the panel also clears the spot for the next case.
    panel->WindowProc = nullptr;
    delete panel;
  }
}

// Escape during a drag puts the panel back; the loop still ends once.
TEST_F(PanelTest, EscapeDuringSizingRestoresTheBounds) {
  TRavUvure* panel = NewPanel(10, 10, 200, 100);
  panel->SetCanSize(true);
  int ends = 0;
  panel->OnEndMoveSize = [&](TObject*) { ++ends; };
  TRobot robot;
  // The whole gesture is issued before ProcessPendingMessages runs. The sizing loop takes its
  // input from the queue while the button press is still being handled, so the move, Escape and
  // the release must already be waiting there.
  robot.AutoProcess = false;
  const POINT a = TRobot::ScreenPoint(panel->Handle(), POINT{198, 98});
  InputMouseMove(a);
  InputMouseButton(TInputButton::Left, true, a);
  InputMouseMove(POINT{a.x + 40, a.y + 40});
  InputKey(VK_ESCAPE, true);
  InputKey(VK_ESCAPE, false);
  // The release comes after Escape and 40 pixels away from the start. Were it still taken as part
  // of the drag, the panel would end at 240 by 140.
  InputMouseButton(TInputButton::Left, false, POINT{a.x + 40, a.y + 40});
  ProcessPendingMessages();
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->Height(), 100);
  EXPECT_EQ(ends, 1);
}

TEST_F(PanelTest, VerticalShadeIntensities) {
  TRavUvure* panel = NewPanel(10, 10, 200, 100);
  panel->Caption()->SetColor(clWhite);
  panel->Caption()->SetShadeLight(255);
  panel->Caption()->SetShadeType(stVShade);
  TCanvas* c = panel->ShadeBitmap()->Canvas();
  EXPECT_EQ(panel->ShadeBitmap()->GetHeight(), 20);
  // Two rows of one column show the direction of the shade: the red value falls from 253 in the
  // first row to 224 halfway down the 20 rows.
  EXPECT_EQ(GetRValue(ColorToRGB(c->GetPixel(5, 0))), 253);
  EXPECT_EQ(GetRValue(ColorToRGB(c->GetPixel(5, 10))), 224);
  // Tiny captions shade without dividing by zero.
  panel->Caption()->SetHeight(1);
  // Nothing is compared here; getting through is the test. Half of a height of 1 is 0 in integer
  // arithmetic, and a width of 3 puts the horizontal shades under similar strain.
  for (TShadeType t : {stHardBump, stIRadial, stORadial, stSoftBump, stLMetal}) panel->Caption()->SetShadeType(t);
  panel->SetWidth(3);
  panel->Caption()->SetShadeType(stHardBump);
}

TEST_F(PanelTest, PositionIsSavedInOrderAndLoadedBack) {
  const std::string ini = (dir / "positions.ini").string();
  std::filesystem::remove(ini);
  TRavUvure* panel = NewPanel(12, 34, 200, 120);
  panel->Position()->Key = ini;
  panel->Position()->Section = "Panel1";
  panel->Position()->Location = clInifile;
  panel->SetCollaps(true);
  panel->SavePosition();
  std::ifstream in(ini);
  std::stringstream text;
  text << in.rdbuf();
  // The text is compared whole, so the order of the keys is part of what is kept. Saving while
  // collapsed writes both heights: 18 as the current one and 120 as the one to expand to.
  EXPECT_EQ(text.str(), "[Panel1]\nTop=34\nLeft=12\nHeight=18\nFullHeight=120\nWidth=200\nCollaps=1\n\n");

  TRavUvure* other = NewPanel(0, 0, 150, 90);
  other->Position()->Assign(panel->Position());
  other->LoadPosition();
  EXPECT_TRUE(other->Collaps());
  // Left 12 plus width 200 gives 212, and Top 34 plus the collapsed height 18 gives 52. The
  // expansion after this must reach the stored 120, not this panel's former height of 90.
  EXPECT_EQ(other->BoundsRect(), (TRect{12, 34, 212, 52}));
  other->SetCollaps(false);
  EXPECT_EQ(other->Height(), 120);

  // The temporary store is destroyed at the end of the statement, before the third panel reads the
  // file. A stored 2 does not count as collapsed, so the panel loads expanded.
  TIniFile(ini).WriteInteger("Panel1", "Collaps", 2);
  TRavUvure* third = NewPanel(0, 0, 150, 90);
  third->Position()->Assign(panel->Position());
  third->LoadPosition();
  EXPECT_FALSE(third->Collaps());

  // No key: nothing is read or written.
  TRavUvure* none = NewPanel(0, 0, 150, 90);
  none->Position()->Section = "X";
  none->SavePosition();
  none->LoadPosition();
  EXPECT_EQ(none->Top(), 0);
}

// Saved positions are read back into the coordinate range, whatever the store holds; the
// panel then collapses, expands, paints and is arranged without overflow.
TEST_F(PanelTest, PositionsBeyondTheCoordinateRangeLoadClamped) {
  const std::string ini = (dir / "extreme.ini").string();
  const int far = 1000000;
  // Positions are held between -1000000 and 1000000 and sizes between 0 and 1000000; the expected
  // right and bottom are position plus size. In the third case Top is -1000000 and the height
  // 1000000, so the bottom is 0. The fields are long long because the literal 2147483648 does not
  // fit an int even with a minus sign before it.
  struct Case {
    long long top, left, height, fullHeight, width;
    TRect bounds;
    int fullAfter;
  } cases[] = {
      {2147483647, 2147483647, 2147483647, 2147483647, 2147483647, TRect{far, far, 2 * far, 2 * far}, far},
      {-2147483648LL, -2147483648LL, -2147483648LL, -2147483648LL, -2147483648LL, TRect{-far, -far, -far, -far}, 0},
      {-2147483648LL, 2147483647, 2147483647, -2147483648LL, -2147483648LL, TRect{far, -far, far, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    std::filesystem::remove(ini);
    {
      // The inner block ends the store's lifetime before the panel opens the same file.
      TIniFile store(ini);
      store.WriteInteger("P", "Top", int(c.top));
      store.WriteInteger("P", "Left", int(c.left));
      store.WriteInteger("P", "Height", int(c.height));
      store.WriteInteger("P", "FullHeight", int(c.fullHeight));
      store.WriteInteger("P", "Width", int(c.width));
      store.WriteInteger("P", "Collaps", 1);
    }
    TRavUvure* panel = NewPanel(10, 10, 200, 120);
    panel->Position()->Key = ini;
    panel->Position()->Section = "P";
    panel->Position()->Location = clInifile;
    panel->LoadPosition();
    EXPECT_TRUE(panel->Collaps());
    EXPECT_EQ(panel->Left(), c.bounds.Left);
    EXPECT_EQ(panel->Top(), c.bounds.Top);
    EXPECT_EQ(panel->Width(), c.bounds.Width());
    EXPECT_EQ(panel->FullHeight(), c.fullAfter);
    // Expanding, painting and saving all calculate with the loaded values, so they are run even
    // though only the saved Left and Top are compared afterwards.
    panel->SetCollaps(false);
    form->Repaint();
    panel->SavePosition();
    TIniFile store(ini);
    EXPECT_EQ(store.ReadInteger("P", "Left", 0), c.bounds.Left);
    EXPECT_EQ(store.ReadInteger("P", "Top", 0), c.bounds.Top);
    delete panel;
  }

  // A group loads its panels' positions the same way and arranges them.
  auto* group = new TRavUvureGroup(form);
  group->SetParent(form);
  group->SetBounds(0, 0, 300, 300);
  TCustomRavUvure* a = group->AddPanel();
  TCustomRavUvure* b = group->AddPanel();
  // The panels' names serve as the section names when the group loads positions, so they must
  // match the sections written below: A gets the largest int for its keys, B the smallest.
  a->SetName("A");
  b->SetName("B");
  std::filesystem::remove(ini);
  {
    TIniFile store(ini);
    for (const char* section : {"A", "B"})
      for (const char* key : {"Top", "Left", "Height", "FullHeight", "Width"})
        store.WriteInteger(section, key, section[0] == 'A' ? 2147483647 : int(-2147483648LL));
  }
  group->Position()->Key = ini;
  group->Position()->Section = "Group";
  group->Position()->Location = clInifile;
  group->LoadPanelPositions();
  group->UpdateGroup();
  form->Repaint();
  // A loose bound: two panels of at most 1000000 each plus the gaps stay well under 4000000,
  // whereas a sum that overflowed or skipped the clamping would most likely not.
  EXPECT_LE(group->ContentExtent(), 4 * far);
  delete group;
}

TEST_F(PanelTest, GroupStacksPanelsInColumnsAndKeepsTheListOrder) {
  auto* group = new TRavUvureGroup(form);
  group->SetParent(form);
  group->SetBounds(0, 0, 400, 400);
  group->SetColumns(2);
  std::vector<TCustomRavUvure*> panels;
  for (int h : {50, 80, 60, 40}) {
    TCustomRavUvure* p = group->AddPanel();
    p->SetHeight(h);
    panels.push_back(p);
  }
  group->MovePanel(0, 0);  // arranges by list order
  EXPECT_EQ(panels[0]->Top(), 8);
  EXPECT_EQ(panels[1]->Top(), 8);
  // The second row starts at 8 + 80 + 8 = 96, and the full extent checked below is 8 + 88 + 48 =
  // 144.
  EXPECT_EQ(panels[2]->Top(), 96);
  EXPECT_EQ(panels[3]->Top(), 96);
  EXPECT_EQ(group->ContentExtent(), 8 + (80 + 8) + (40 + 8));  // each row advances by its last panel
  // The local vector keeps the order of creation while the group's list changes, so the fourth
  // panel made is now Panels(0) and stands in the left column with the first one to its right.
  group->MovePanel(3, 0);
  EXPECT_EQ(group->Panels(0), panels[3]);
  EXPECT_EQ(panels[3]->Top(), 8);
  EXPECT_LT(panels[3]->Left(), panels[0]->Left());
  // A column count of zero is ignored and the old value stays. The calls below do the same for
  // indexes just outside the list on either side.
  group->SetColumns(0);
  EXPECT_EQ(group->Columns(), 2);
  group->RemovePanel(-1);
  group->RemovePanel(group->PanelCount());
  EXPECT_EQ(group->PanelCount(), 4);

  // Shrinking below the content shows a 16-pixel scroll bar.
  group->SetColumns(1);
  group->SetHeight(100);
  group->UpdateScrollbar();
  EXPECT_TRUE(group->ScrollBar()->Visible());
  EXPECT_EQ(group->ScrollBar()->Width(), 16);
  EXPECT_EQ(group->ScrollBar()->PageSize(), 100);
}

TEST_F(PanelTest, Office2007LunaPresetReachesThePanelsButNotTheirOwnValues) {
  auto* styler = new TRavUvureStyler(form);
  TRavUvure* panel = NewPanel(10, 10, 200, 100);
  panel->Caption()->SetCloseButton(true);
  panel->SetText("body");
  panel->SetStyler(styler);
  // The styler is already attached when the style changes, so the panel must be told of the
  // change. The colours expected below are in COLORREF order, blue first: 0xFAF1E9 has red E9,
  // green F1 and blue FA.
  styler->SetStyle(psOffice2007Luna);
  TRavUvureSettings* s = styler->Settings();
  EXPECT_EQ(s->Color, 0xFAF1E9);
  EXPECT_EQ(s->ColorTo, 0xEDD8C7);
  EXPECT_EQ(s->ColorMirror, 0xEDD8C7);
  EXPECT_EQ(s->ColorMirrorTo, 0xFFF2E7);
  EXPECT_EQ(s->BorderColor, 0xFFD2AF);
  EXPECT_EQ(s->Caption()->Color(), 0xFFEFE3);
  EXPECT_EQ(s->Caption()->ColorTo(), 0xFFD2AF);
  EXPECT_EQ(s->Caption()->ShadeLight(), 255);
  EXPECT_EQ(s->StatusBar()->Color(), 0xF7E3D3);
  EXPECT_EQ(s->StatusBar()->Font()->GetColor(), 0x723708);
  EXPECT_EQ(panel->Color(), 0xFAF1E9);
  EXPECT_EQ(panel->Caption()->ColorTo(), 0xFFD2AF);
  EXPECT_TRUE(panel->Caption()->CloseButton());
  EXPECT_EQ(panel->Text(), "body");
  styler->SetComponentStyle(tsCustom);
  EXPECT_EQ(styler->Style(), psOffice2007Luna);
  styler->SetComponentStyle(tsOffice2003Olive);
  EXPECT_EQ(styler->Style(), psOffice2003Olive);
}

TEST_F(PanelTest, AStoredPresetStyleReappliesOverStoredSettingsAndPsCustomKeepsThem) {
  // The reader creates objects from the class names in the text, so the classes must be registered
  // before it runs.
  RegisterClasses({TRavUvure::StaticClass(), TRavUvureStyler::StaticClass()});
  struct Case { const char* style; TRavUvureStyle expected; int color; int captionColorTo; };
  // Both forms store 255 and 65280 for the two colours. The preset must replace them with its own,
  // while psCustom has to leave them as they were read.
  const Case cases[] = {{"psOffice2007Luna", psOffice2007Luna, 0xFAF1E9, 0xFFD2AF},
                        {"psCustom", psCustom, 255, 65280}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const std::string text = std::string("object Form2: TForm\n"
                                         "  object Styler1: TRavUvureStyler\n"
                                         "    Settings.Color = 255\n"
                                         "    Settings.Caption.ColorTo = 65280\n"
                                         "    Style = ") + c.style + "\n  end\nend\n";
    TForm stored(nullptr);
    ReadComponentFromText(text, &stored);
    auto* styler = dynamic_cast<TRavUvureStyler*>(stored.FindComponent("Styler1"));
    ASSERT_NE(styler, nullptr);
    EXPECT_EQ(styler->Style(), c.expected);
    EXPECT_EQ(styler->Settings()->Color, c.color);
    EXPECT_EQ(styler->Settings()->Caption()->ColorTo(), c.captionColorTo);
  }
}

TEST_F(PanelTest, AStoredStyleAndCaptionColoursRoundTrip) {
  RegisterClasses({TRavUvure::StaticClass(), TRavUvureStyler::StaticClass()});
  const std::string text =
      "object Form2: TForm\n"
      "  object Styler1: TRavUvureStyler\n"
      "    Settings.Color = 255\n"
      "    Style = psOffice2007Luna\n"
      "  end\n"
      "  object Panel1: TRavUvure\n"
      "    Left = 0\n    Top = 0\n    Width = 100\n    Height = 60\n"
      "  end\n"
      "end\n";
  TForm stored(nullptr);
  ReadComponentFromText(text, &stored);
  auto* styler = dynamic_cast<TRavUvureStyler*>(stored.FindComponent("Styler1"));
  auto* panel = dynamic_cast<TRavUvure*>(stored.FindComponent("Panel1"));
  ASSERT_TRUE(styler && panel);
  EXPECT_EQ(styler->Style(), psOffice2007Luna);
  EXPECT_EQ(styler->Settings()->Color, 0xFAF1E9);
  // A panel written with the caption's own colours reads them back.
  EXPECT_EQ(panel->Caption()->Color(), clHighlight);
  EXPECT_EQ(panel->Caption()->ColorTo(), clNone);
  // The panel is written out and read into a second form. Whether the writer stores these colours
  // or leaves them out as defaults, the copy must end with the same values.
  TForm copy(nullptr);
  ReadComponentFromText(WriteComponentToText(&stored), &copy);
  auto* panel2 = dynamic_cast<TRavUvure*>(copy.FindComponent("Panel1"));
  ASSERT_NE(panel2, nullptr);
  EXPECT_EQ(panel2->Caption()->Color(), clHighlight);
  EXPECT_EQ(panel2->Caption()->ColorTo(), clNone);
}

// Sampled along a column near each panel's right edge, clear of the caption text: the
// panel fills exactly its rectangle; the caption strip (18 pixels) runs from $FFEFE3 at its
// top towards $FFD2AF; the body's gradient runs from $FAF1E9 at the panel's top to $EDD8C7
// at half its height, and its mirror from there back to $FFF2E7 at the bottom.
TEST_F(PanelTest, TheMainWindowPanelsLookRightInOffice2007Luna) {
  auto* styler = new TRavUvureStyler(form);
  styler->SetStyle(psOffice2007Luna);
  struct P {
    int left, top, width, height;
    const char* caption;
  };
  for (P p : {P{14, 18, 263, 81, "Начальные коэффициенты"}, P{14, 109, 262, 114, "Текущая плотность"},
              P{15, 232, 262, 81, "Пересчитанные коэффициенты"}}) {
    TRavUvure* panel = NewPanel(p.left, p.top, p.width, p.height);
    panel->SetStyler(styler);
    panel->Caption()->SetText(std::string("    <FONT face=\"Arial CYR\"></FONT><FONT size=\"12\"></FONT><B>") +
                              p.caption + "</B>");
    panel->Caption()->SetFont(form->Font());
  }
  EXPECT_TRUE(SaveWindowPng(form->Handle(), (dir / "main-window-panels.png").string()));
  form->Repaint();
  const COLORREF face = ColorToRGB(form->Color());
  // Gradient ends are compared with a tolerance of 2 in each channel, since the last row need not
  // land exactly on the end colour. The colours at the start and the middle are compared exactly.
  auto near = [](COLORREF a, COLORREF b) {
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= 2 && std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= 2 &&
           std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= 2;
  };
  for (P p : {P{14, 18, 263, 81, "first"}, P{14, 109, 262, 114, "second"}, P{15, 232, 262, 81, "third"}}) {
    SCOPED_TRACE(p.caption);
    auto px = [&](int x, int y) { return WindowPixel(form->Handle(), x, y); };
    // These are the last column and row inside the panel. For the first panel right is 14 + 263 -
    // 1 = 276, bottom is 18 + 81 - 1 = 98 and the sampled column is 273. One pixel further out
    // must show the form's own colour.
    const int right = p.left + p.width - 1, bottom = p.top + p.height - 1, x = right - 3;
    EXPECT_EQ(px(p.left - 1, p.top + 40), face) << "left of the panel";
    EXPECT_EQ(px(right + 1, p.top + 40), face) << "right of the panel";
    EXPECT_EQ(px(x, p.top - 1), face) << "above the panel";
    EXPECT_EQ(px(x, bottom + 1), face) << "below the panel";
    EXPECT_EQ(px(x, p.top), COLORREF(0xFFEFE3)) << "caption's top";
    EXPECT_EQ(px(p.left, p.top), COLORREF(0xFFEFE3)) << "caption's top left corner";
    EXPECT_TRUE(near(px(x, p.top + 17), 0xFFD2AF)) << std::hex << px(x, p.top + 17) << " caption's last row";
    EXPECT_FALSE(near(px(x, p.top + 18), 0xFFD2AF)) << "body below the caption";
    EXPECT_EQ(px(x, p.top + p.height / 2), COLORREF(0xEDD8C7)) << "body's middle";
    EXPECT_TRUE(near(px(x, bottom), 0xFFF2E7)) << std::hex << px(x, bottom) << " body's bottom";
    EXPECT_TRUE(near(px(p.left, bottom), 0xFFF2E7)) << std::hex << px(p.left, bottom) << " bottom left corner";
  }
}


// AddPanel puts the new panel (at Top 0) first, AppendPanel puts it last, InsertPanel puts it
// at its list place; the Index of every panel follows its list position.
TEST_F(PanelTest, GroupAddsAppendsAndInsertsPanels) {
  auto* group = new TRavUvureGroup(form);
  group->SetParent(form);
  group->SetBounds(0, 0, 300, 600);
  TCustomRavUvure* a = group->AddPanel();
  TCustomRavUvure* b = group->AddPanel();
  a->SetHeight(50);
  b->SetHeight(40);
  group->MovePanel(0, 0);  // a, b from y = 8
  ASSERT_EQ(a->Top(), 8);
  ASSERT_GT(b->Top(), a->Top());
  TCustomRavUvure* added = group->AddPanel();
  EXPECT_LT(added->Top(), a->Top()) << "the new panel at Top 0 comes first";
  TCustomRavUvure* appended = group->AppendPanel();
  EXPECT_EQ(group->PanelCount(), 4);
  for (TCustomRavUvure* p : {a, b, added}) EXPECT_GT(appended->Top(), p->Top()) << "appended last";
  EXPECT_EQ(group->Panels(group->PanelCount() - 1), appended);
  TCustomRavUvure* inserted = group->InsertPanel(1);
  EXPECT_EQ(group->Panels(1), inserted);
  // An insertion in the middle shifts the panels behind it, so the stored Index of all five is
  // checked against the list, not just that of the new one.
  for (int i = 0; i < group->PanelCount(); ++i) EXPECT_EQ(group->Panels(i)->Index, i);
  delete group;
}

TEST_F(PanelTest, GroupOpensClosesAndSavesEveryPanel) {
  auto* group = new TRavUvureGroup(form);
  group->SetParent(form);
  group->SetBounds(0, 0, 300, 600);
  TCustomRavUvure* a = group->AddPanel();
  TCustomRavUvure* b = group->AddPanel();
  a->SetName("A");
  b->SetName("B");
  // One panel is collapsed beforehand so that closing all of them meets a mixed state; it must set
  // the state and not toggle it.
  b->SetCollaps(true);
  group->CloseAllPanels();
  EXPECT_TRUE(a->Collaps());
  EXPECT_TRUE(b->Collaps());
  group->OpenAllPanels();
  EXPECT_FALSE(a->Collaps());
  EXPECT_FALSE(b->Collaps());
  b->SetCollaps(true);
  // One store, one section per panel name; the panels keep their own positions.
  const std::string ini = (dir / "group.ini").string();
  std::filesystem::remove(ini);
  a->Position()->Section = "Own";
  group->Position()->Key = ini;
  group->Position()->Section = "Group";
  group->Position()->Location = clInifile;
  group->SavePanelPositions();
  TIniFile store(ini);
  // The default of -1 shows up when a key is absent, so a missing key cannot pass for a saved 0.
  // For the group's own section that same -1 is the expected answer: nothing is stored under its
  // name.
  EXPECT_EQ(store.ReadInteger("A", "Top", -1), a->Top());
  EXPECT_EQ(store.ReadInteger("A", "Collaps", -1), 0);
  EXPECT_EQ(store.ReadInteger("B", "Top", -1), b->Top());
  EXPECT_EQ(store.ReadInteger("B", "Collaps", -1), 1);
  EXPECT_EQ(store.ReadInteger("Group", "Top", -1), -1);
  EXPECT_EQ(a->Position()->Section, "Own");
  // The group lends its store to the panels only for the saving. Afterwards the panel still has
  // its own section and an empty key.
  EXPECT_TRUE(a->Position()->Key.empty());
  delete group;
}

}  // namespace

namespace {

// A group and two panels as a stored form holds them: the form owns all three.
const char* const kGroupForm = R"(object GroupForm: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 400
  object Group1: TRavUvureGroup
    Left = 0
    Top = 0
    Width = 300
    Height = 300
    object Panel1: TRavUvure
      Left = 8
      Top = 8
      Width = 200
      Height = 60
    end
    object Panel2: TRavUvure
      Left = 8
      Top = 80
      Width = 200
      Height = 60
    end
  end
end
)";

// Whoever frees the panels and the group, in whatever order, each is freed once and the
// group's list holds only live panels (the sanitizer reports a panel freed twice).
TEST_F(PanelTest, GroupForgetsPanelsFreedBeforeItInAnyOrder) {
  // Four ways to tear down the same stored form. The steps that free something early also check
  // the list straight away, and deleting the form then has to cope with whatever is left.
  enum Order { FormOnly, PanelsFirst, GroupFirst, SecondPanelFirst };
  RegisterClasses({TRavUvure::StaticClass(), TRavUvureGroup::StaticClass()});
  for (Order order : {FormOnly, PanelsFirst, GroupFirst, SecondPanelFirst}) {
    SCOPED_TRACE(order);
    auto* stored = new TForm(form);
    ReadComponentFromText(kGroupForm, stored);
    auto* group = dynamic_cast<TRavUvureGroup*>(stored->FindComponent("Group1"));
    auto* panel1 = dynamic_cast<TCustomRavUvure*>(stored->FindComponent("Panel1"));
    auto* panel2 = dynamic_cast<TCustomRavUvure*>(stored->FindComponent("Panel2"));
    ASSERT_TRUE(group && panel1 && panel2);
    ASSERT_EQ(group->PanelCount(), 2);
    stored->Show();
    switch (order) {
      case FormOnly: break;
      case PanelsFirst:
        delete panel1;
        ASSERT_EQ(group->PanelCount(), 1);
        EXPECT_EQ(group->Panels(0), panel2);
        EXPECT_EQ(panel2->Index, 0);
        delete panel2;
        EXPECT_EQ(group->PanelCount(), 0);
        delete group;
        break;
      case GroupFirst:
        delete group;  // frees its panels
        // The form owns the panels although the group is their parent, so when the group frees
        // them the form has to forget them too. Otherwise deleting the form would free them a
        // second time.
        EXPECT_EQ(stored->FindComponent("Panel1"), nullptr);
        EXPECT_EQ(stored->FindComponent("Panel2"), nullptr);
        EXPECT_EQ(stored->ComponentCount(), 0);
        break;
      case SecondPanelFirst:
        // One live panel and the group stay behind on purpose, so the form's deletion meets a list
        // that has already lost an entry.
        delete panel2;
        ASSERT_EQ(group->PanelCount(), 1);
        EXPECT_EQ(group->Panels(0), panel1);
        break;
    }
    delete stored;
  }

  // Panels the group made and owns leave its list when freed directly.
  auto* group = new TRavUvureGroup(form);
  group->SetParent(form);
  group->SetBounds(0, 0, 300, 300);
  TCustomRavUvure* first = group->AddPanel();
  TCustomRavUvure* second = group->AddPanel();
  delete first;
  ASSERT_EQ(group->PanelCount(), 1);
  EXPECT_EQ(group->Panels(0), second);
  group->RemovePanel(0);
  EXPECT_EQ(group->PanelCount(), 0);
  delete group;
}

}  // namespace
