// The quick-access tool bar on a ribbon pager, and the pager's mouse, keyboard, key tips
// and minimized state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/DizGDIP.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Messages.h"
#include "platform/win/WinResource.h"
#include "platform/win/WinUser.h"
#include "toolbar/DizQuickAccessToolBar.h"
#include "toolbar/VivIzizEzuOption.h"
#include "toolbar/VivIzizEzuPager.h"
#include "toolbar/VivIzizEzuRibbonWindow.h"
#include "toolbar/VivIzizEzuStylers.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace VivIzizEzu;

class QatTest : public ::testing::Test {
protected:
  QatTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(0, 0, 700, 300);
    form->SetClientWidth(704);  // room for a 700-pixel pager, no scroll bar
    form->Show();
  }
  ~QatTest() override {
    SetWin7(false);
    Application->Restart();
  }
  TVivIzizEzuPager* NewPager(int pages = 0, int width = 700) {
    pager = new TVivIzizEzuPager(form);
    pager->SetParent(form);
    pager->SetAlign(alNone);
    pager->SetBounds(0, 0, width, 149);
    pager->Loaded();
    for (int i = 0; i < pages; ++i) pager->AddDizPage("Page" + std::to_string(i + 1));
    return pager;
  }
  TDizQuickAccessToolBar* NewQat() {
    qat = new TDizQuickAccessToolBar(form);
    qat->SetParent(pager);
    qat->Loaded();
    return qat;
  }
  TDovAvarOrodez* Button(int width, const std::string& tip = "") {
    auto* g = new TDovAvarOrodez(form);
    g->SetBounds(1000, 0, width, 20);
    g->SetShortCutHint(tip);
    g->SetParent(qat);
    return g;
  }
  void Relayout() {
    qat->UpdateControlList();
    qat->UpdateSize();
    qat->UpdateControlsPos(false);
    qat->UpdateControlsVisiblity();
    qat->UpdateControlsPos(false);
  }
  // The form, or the whole screen (for pop-ups, which are windows of their own).
  void SavePng(const std::string& name, bool screen = false) {
    Application->ProcessMessages();
    const char* keep = std::getenv("LORM_KEEP_PNG");
    const std::filesystem::path dir =
        keep ? std::filesystem::path(keep).parent_path() : TestTempFolder();
    const auto png = dir / name;
    EXPECT_TRUE(screen ? SaveScreenPng(png.string()) : SaveWindowPng(form->Handle(), png.string()));
    if (!keep) std::filesystem::remove(png);
  }
  THeadlessScope scope;
  TForm* form = nullptr;
  TVivIzizEzuPager* pager = nullptr;
  TDizQuickAccessToolBar* qat = nullptr;
  TRobot robot;
};

// The room the pager grants: from x 54 (the tab start margin less 6), 5 with the Windows 7
// look, in the caption's last strip of QAT height; none without a bar.
TEST_F(QatTest, MaxQATRectStartsAfterTheAppButton) {
  NewPager(3);
  EXPECT_EQ(pager->MaxQATRect(), (TRect{-1, -1, -1, -1}));
  NewQat();
  for (bool win7 : {false, true}) {
    SCOPED_TRACE(win7);
    SetWin7(win7);
    const TRect r = pager->MaxQATRect();
    EXPECT_EQ(r.Left, win7 ? 5 : 54);
    EXPECT_EQ(r.Bottom - r.Top, pager->GetQATHeight());
    EXPECT_EQ(pager->GetQATHeight(), pager->Caption()->Height() - 2);
  }
}

// A tab group that starts past the second tab limits the room, never below 60 pixels.
TEST_F(QatTest, ATabGroupLimitsTheRoomToNoLessThan60) {
  NewPager(6);
  NewQat();
  TTabGroupItem* g = pager->TabGroups()->Add();
  g->SetTabIndexStart(2);
  g->SetTabIndexEnd(3);
  pager->UpdateTabSizes();
  bool l, r;
  const TRect gr = pager->GetTabGroupRect(0, l, r);
  const TRect room = pager->MaxQATRect();
  ASSERT_GT(gr.Left, 0);
  EXPECT_EQ(room.Right, std::max(gr.Left, room.Left + 60));
  EXPECT_GE(room.Width(), 60);
}

// A tab group from the first page has no rectangle while the bar sits in the caption; one from the
// second page neither while it starts left of the bar's right edge; shown below the ribbon, or
// hidden, the bar takes no group's rectangle.
TEST_F(QatTest, TabGroupsUnderTheBarHaveNoRectangle) {
  NewPager(6);
  NewQat();
  Button(40);
  Relayout();
  TTabGroupItem* g = pager->TabGroups()->Add();
  g->SetTabIndexStart(0);
  g->SetTabIndexEnd(1);
  pager->UpdateTabSizes();
  bool l = true, r = true;
  EXPECT_EQ(pager->GetTabGroupRect(0, l, r), (TRect{-1, -1, -1, -1}));
  EXPECT_FALSE(l || r);
  g->SetTabIndexStart(1);
  const TRect tab1 = pager->GetTabRect(1);
  ASSERT_LT(tab1.Left, qat->Left() + qat->Width());
  EXPECT_EQ(pager->GetTabGroupRect(0, l, r), (TRect{-1, -1, -1, -1}));
  g->SetTabIndexStart(2);
  g->SetTabIndexEnd(3);
  EXPECT_GE(pager->GetTabGroupRect(0, l, r).Left, 0);
  EXPECT_TRUE(l && r);
  g->SetTabIndexStart(0);
  qat->SetVisible(false);
  const TRect shown = pager->GetTabGroupRect(0, l, r);
  EXPECT_EQ(shown.Left, pager->GetTabRect(0).Left - pager->TabSettings()->Spacing() / 2);
  EXPECT_EQ(shown.Top, pager->GetCaptionRect().Top);
}

// With the Windows 7 look the bar in the caption is marked by two vertical strokes, at D.L + 22
// and D.R - 3 from D.T + 7: no outline round it, the caption shows everywhere else.
TEST_F(QatTest, Windows7LookDrawsTwoStrokes) {
  SetWin7(true);
  NewPager(2);
  pager->SetWin7ScenicRibbon(true);
  NewQat();
  Button(40);
  Button(40);
  Relayout();
  qat->Repaint();
  pager->Repaint();
  Application->ProcessMessages();
  TRect D = qat->GetDrawingRect();
  D.Bottom -= 1;
  // The caption behind the bar runs top to bottom: along a row it is one colour.
  auto own = [&](int x, int y) { return WindowPixel(qat->Handle(), x, y); };
  for (int x : {D.Left + 22, D.Right - 3}) {
    EXPECT_NE(own(x, D.Top + 10), own(x - 4, D.Top + 10)) << x;
    EXPECT_EQ(own(x, D.Top + 3), own(x - 4, D.Top + 3)) << x;
  }
  // Where the sides of a frame would run: the caption's own pixels.
  EXPECT_EQ(own(D.Left + 14, D.Top + 10), own(D.Left + 10, D.Top + 10));
  EXPECT_EQ(own(D.Right - 2, D.Top + 4), own(D.Right - 6, D.Top + 4));
  SavePng("lorm_qat_windows7.png");
}

// The caption text starts after a quick-access bar in the caption; centred over the bar when that
// leaves it clear of the bar; left of nothing while the caption is hidden.
TEST_F(QatTest, CaptionTextLeavesRoomForTheBar) {
  NewPager(2);
  pager->Caption()->SetCaption("Документ");
  TAlignment a = taCenter;
  const TRect plain = pager->GetCaptionTextRect(a);
  EXPECT_EQ(a, taLeftJustify);
  NewQat();
  for (int i = 0; i < 12; ++i) Button(40);
  Relayout();
  const TRect withBar = pager->GetCaptionTextRect(a);
  EXPECT_EQ(withBar.Left, std::max(pager->MaxQATRect().Left + qat->Width(), plain.Left));
  EXPECT_GE(withBar.Left, qat->Left() + qat->Width());
  EXPECT_EQ(withBar.Right, plain.Right);
  pager->Caption()->SetVisible(false);
  EXPECT_EQ(pager->GetCaptionTextRect(a), (TRect{-1, -1, -1, -1}));
}

// A change of the tab settings re-sizes the bar at once: its room starts at the tab start margin.
TEST_F(QatTest, TabSettingsMoveTheBar) {
  NewPager(2);
  NewQat();
  Button(40);
  Relayout();
  const int left = qat->Left();
  EXPECT_EQ(left, pager->MaxQATRect().Left);
  pager->TabSettings()->SetStartMargin(pager->TabSettings()->StartMargin() + 20);
  EXPECT_EQ(qat->Left(), left + 20);
  // The page margins move the pages at once too.
  TDizPage* page = pager->GetDizPages(0);
  const int pageLeft = page->Left();
  pager->SetPageLeftMargin(pager->PageLeftMargin() + 3);
  EXPECT_EQ(page->Left(), pageLeft + 3);
}

// Only a ribbon pager may hold the bar; nil is allowed.
TEST_F(QatTest, ANonPagerParentIsInvalid) {
  NewPager();
  auto* q = new TDizQuickAccessToolBar(form);
  try {
    q->SetParent(form);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid Parent");
  }
  EXPECT_EQ(q->Parent(), nullptr);
  q->SetParent(pager);
  EXPECT_NO_THROW(q->SetParent(nullptr));
}

// With nothing hidden the customize button sits at W - 14 (W - 24 with Windows 7).
TEST_F(QatTest, CustomizeButtonAtTheRightEnd) {
  for (bool win7 : {false, true}) {
    SCOPED_TRACE(win7);
    NewPager(2);
    pager->SetWin7ScenicRibbon(win7);
    NewQat();
    Button(22);
    Button(22);
    qat->SetShowCustomizeOption(true);
    Relayout();
    ASSERT_TRUE(qat->CustomizeButton());
    EXPECT_TRUE(qat->CustomizeButton()->Visible());
    EXPECT_EQ(qat->CustomizeButton()->Width(), 14);
    EXPECT_EQ(qat->CustomizeButton()->Left(), qat->Width() - (win7 ? 24 : 14));
    EXPECT_TRUE(qat->HiddenList().empty());
    delete pager;
  }
}

// Overflow hides every control from the first one past the layout edge, even when a later,
// narrower one would fit; widening gives them back one at a time, each when it fits whole.
TEST_F(QatTest, OverflowAndReturnKeepTheOrder) {
  NewPager(2, 700);
  NewQat();
  TDovAvarOrodez* fill = Button(2000);
  Relayout();
  const TRect L = qat->GetMyClientRect();
  const int room = L.Right - L.Left;
  delete fill;
  // Added in one batch, so that one pass lays them out.
  qat->BeginUpdate();
  fill = Button(room - 5);
  fill->SetLeft(0);
  TDovAvarOrodez* wide = Button(30);
  TDovAvarOrodez* narrow = Button(4);
  qat->EndUpdate();
  qat->UpdateControlsPos(false);
  EXPECT_EQ(qat->HiddenList(), (std::vector<TControl*>{wide, narrow}));
  EXPECT_TRUE(qat->GetShowScrollButton());
  EXPECT_LT(narrow->Top(), 0);  // out of sight above the bar

  struct TStep {
    int grow;
    std::vector<TControl*> hidden;
  };
  const TStep steps[] = {{20, {wide, narrow}}, {8, {narrow}}, {1, {}}};
  int width = 700;
  for (const TStep& s : steps) {
    width += s.grow;
    SCOPED_TRACE(width);
    pager->SetWidth(width);
    Relayout();
    EXPECT_EQ(qat->HiddenList(), s.hidden);
  }
  EXPECT_FALSE(qat->GetShowScrollButton());
  EXPECT_EQ(qat->SequenceList(), (std::vector<TControl*>{fill, wide, narrow}));
}

// Layout edge 14..138 with controls 40, 40, 60, 10, 10: the 60-pixel control passes the edge, so
// it and both narrow ones after it hide, in their order, and stay hidden; the first two keep
// their places.
TEST_F(QatTest, OverflowHidesFromTheFirstControlPastTheEdge) {
  for (bool batch : {true, false}) {
    SCOPED_TRACE(batch);
    NewPager(2, 700);
    NewQat();
    // The pager width at which the bar's layout edge runs 14..138.
    TDovAvarOrodez* fill = Button(2000);
    int width = 0;
    for (int w = 160; w <= 700 && !width; ++w) {
      pager->SetWidth(w);
      Relayout();
      if (qat->GetMyClientRect().Right == 138) width = w;
    }
    ASSERT_GT(width, 0);
    ASSERT_EQ(qat->GetMyClientRect().Left, 14);
    delete fill;
    if (batch) qat->BeginUpdate();
    std::vector<TControl*> c;
    for (int w : {40, 40, 60, 10, 10}) {
      c.push_back(Button(w));
      c.back()->SetLeft(2000 + int(c.size()));
    }
    if (batch) qat->EndUpdate();
    for (int pass = 0; pass < 2; ++pass) {
      Relayout();
      EXPECT_EQ(qat->HiddenList(), (std::vector<TControl*>{c[2], c[3], c[4]}));
      EXPECT_EQ(qat->SequenceList(), (std::vector<TControl*>{c[0], c[1]}));
      EXPECT_EQ(c[0]->Left(), 14);
      EXPECT_EQ(c[1]->Left(), 54);
      for (int i = 2; i < 5; ++i) EXPECT_LT(c[i]->Top(), 0) << i;
    }
    // Room again: they come back in their order, after the first two.
    pager->SetWidth(700);
    Relayout();
    EXPECT_TRUE(qat->HiddenList().empty());
    EXPECT_EQ(qat->SequenceList(), c);
    delete pager;
  }
}

// With hidden controls the overflow button takes the customize button's place, and the
// pop-up lists the hidden controls and the customize button last.
TEST_F(QatTest, OverflowPopupHoldsHiddenControlsAndTheCustomizeButton) {
  NewPager(2);
  NewQat();
  qat->SetShowCustomizeOption(true);
  for (int i = 0; i < 20; ++i) Button(40);
  Relayout();
  ASSERT_FALSE(qat->HiddenList().empty());
  EXPECT_FALSE(qat->CustomizeButton()->Visible());
  EXPECT_EQ(qat->ScrollButton()->Left(), qat->GetCustomizeBtnRect().Left);
  const size_t hidden = qat->HiddenList().size();
  qat->ShowOverflowWindow(0, 0, false);
  ASSERT_TRUE(qat->OverflowWindow());
  EXPECT_TRUE(qat->OverflowWindow()->Visible());
  ASSERT_EQ(size_t(qat->OverflowPanel()->ControlListCount()), hidden + 1);
  EXPECT_EQ(qat->OverflowPanel()->ListedControl(int(hidden)), qat->CustomizeButton());
  EXPECT_EQ(qat->HiddenList().size(), hidden);  // still hidden while in the pop-up
  SavePng("lorm_qat_overflow_popup.png", true);
  qat->HideOverflowWindow();
  // A control freed in the pop-up leaves the list; widening brings the others back and
  // the customize button home.
  delete qat->HiddenList().front();
  EXPECT_EQ(qat->HiddenList().size(), hidden - 1);
  pager->SetWidth(2000);
  Relayout();
  EXPECT_TRUE(qat->HiddenList().empty());
  EXPECT_EQ(qat->SequenceList().size(), 19u);
  EXPECT_EQ(qat->CustomizeButton()->Parent(), qat);
  EXPECT_TRUE(qat->CustomizeButton()->Visible());
}

// FullSize takes the whole room with margins of 4, even when the controls need less.
TEST_F(QatTest, FullSizeTakesTheWholeRoom) {
  NewPager(2);
  NewQat();
  Button(22);
  const int before = pager->Height();
  pager->SetShowQATBelow(true);
  EXPECT_TRUE(pager->GetShowQATBelow());
  EXPECT_EQ(pager->Height(), before + pager->GetQATHeight());
  EXPECT_EQ(qat->GetLeftMargin(), 4);
  EXPECT_EQ(qat->GetRightMargin(), 4);
  EXPECT_EQ(qat->Left(), 2);
  EXPECT_EQ(qat->Width(), pager->ClientWidth() - 4);
  EXPECT_EQ(qat->Top(), pager->ClientHeight() - pager->GetQATHeight());
  SavePng("lorm_qat_strip_below.png");
}

// Images from none to 16 px leaves the height; 16 to 24 px makes the bar 8 px taller.
TEST_F(QatTest, ImagesChangeTheHeightByTheirDifference) {
  NewPager(1);
  NewQat();
  TCustomImageList i16(form), i24(form);
  i16.SetHeight(16);
  i24.SetHeight(24);
  const int h = qat->Height();
  qat->SetImages(&i16);
  EXPECT_EQ(qat->Height(), h);
  qat->SetImages(&i24);
  EXPECT_EQ(qat->Height(), h + 8);
  qat->SetImages(nullptr);
  EXPECT_EQ(qat->Height(), h - 16);
}

// Key tips: the start of two hints counts 2 and answers false; a full hint of a disabled
// button answers true without clicking.
TEST_F(QatTest, HasShortCutCountsPartialMatches) {
  NewPager(1);
  NewQat();
  TDovAvarOrodez* a = Button(22, "AB");
  TDovAvarOrodez* b = Button(22, "ac");
  Button(22, "Z");
  Relayout();
  int clicks = 0;
  a->OnClick = [&](TObject*) { ++clicks; };
  b->OnClick = [&](TObject*) { ++clicks; };
  int count = 0;
  EXPECT_FALSE(qat->HasShortCut("a", count));
  EXPECT_EQ(count, 2);
  b->SetEnabled(false);
  count = 0;
  EXPECT_TRUE(qat->HasShortCut("AC", count));
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(qat->HasShortCut("ab", count));
  EXPECT_EQ(clicks, 1);
}

// A double click on the application icon closes the main form through its message queue;
// the application object lives on.
TEST_F(QatTest, AppIconDoubleClickClosesTheMainForm) {
  NewPager(1);
  pager->SetWin7ScenicRibbon(true);
  NewQat();
  Application->Icon()->SetHandle(CopyIcon(LoadIcon(nullptr, IDI_INFORMATION)));
  qat->UpdateAppIcon();
  ASSERT_TRUE(qat->AppIconButton());
  EXPECT_TRUE(qat->AppIconButton()->Visible());
  EXPECT_FALSE(qat->AppIconButton()->Picture()->GetEmpty());
  EXPECT_EQ(qat->AppIconButton()->Left(), 0);
  EXPECT_EQ(qat->AppIconButton()->Top(), 5);
  SavePng("lorm_qat_win7_icon.png");
  bool closed = false;
  form->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
  qat->AppButtonDblClick(qat->AppIconButton());
  EXPECT_FALSE(closed);  // posted, not sent
  Application->ProcessMessages();
  EXPECT_TRUE(closed);
  EXPECT_NE(Application, nullptr);
  Application->Icon()->SetHandle(nullptr);
}

// A control of the bar that takes the library-wide look, recording what it was given.
class TStyleProbe : public TCustomControl, public IDizStyle {
public:
  using TCustomControl::TCustomControl;
  void SetComponentStyle(DUZERazav AStyle) override { Given.push_back(AStyle); }
  std::vector<DUZERazav> Given;
};

// A styler that follows the library-wide look passes its look on to every control that
// takes one, shown or in the overflow; a custom look or a styler without one passes nothing.
TEST_F(QatTest, GlowButtonUpdatePassesTheLookOn) {
  struct TCase {
    const char* what;
    bool office;
    TToolBarStyle style;
    bool passed;
  };
  const TCase cases[] = {{"office obsidian", true, bsOffice2007Obsidian, true},
                         {"office custom", true, bsCustom, false},
                         {"fantasy", false, bsCustom, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    NewPager(1);
    NewQat();
    auto* shown = new TStyleProbe(form);
    shown->SetBounds(0, 0, 20, 20);
    shown->SetParent(qat);
    TDovAvarOrodez* glow = Button(22);
    for (int i = 0; i < 40; ++i) Button(22);
    auto* hidden = new TStyleProbe(form);
    hidden->SetBounds(5000, 0, 20, 20);
    hidden->SetParent(qat);
    Relayout();
    const auto& h = qat->HiddenList();
    ASSERT_NE(std::find(h.begin(), h.end(), hidden), h.end());
    ASSERT_EQ(std::find(h.begin(), h.end(), shown), h.end());
    TCustomVivIzizEzuStyler* styler;
    if (c.office) {
      auto* o = new TVivIzizEzuOfficeStyler(form);
      o->SetToolBarStyle(bsOffice2007Luna);
      o->SetToolBarStyle(c.style);
      styler = o;
    } else {
      styler = new TVivIzizEzuFantasyStyler(form);
    }
    pager->SetToolBarStyler(styler);
    shown->Given.clear();
    hidden->Given.clear();
    qat->UpdateAllGlowButtons();
    const std::vector<DUZERazav> expected =
        c.passed ? std::vector<DUZERazav>{tsOffice2007Obsidian} : std::vector<DUZERazav>{};
    EXPECT_EQ(shown->Given, expected);
    EXPECT_EQ(hidden->Given, expected);
    EXPECT_EQ(glow->Appearance()->ColorHot(), styler->GlowButtonAppearance()->ColorHot());
    delete pager;
    delete styler;
  }
}

// Pictures: the pill with and without overflow.
TEST_F(QatTest, PillPictures) {
  NewPager(3);
  NewQat();
  qat->SetShowCustomizeOption(true);
  TDovAvarOrodez* first = Button(22);
  Button(22);
  Relayout();
  SavePng("lorm_qat_pill.png");
  // The pill is filled top to bottom from the QAT colour to its end colour, and its round
  // ends are outlined in the border colour; the first button starts past the left end.
  const TQATAppearance* q = qat->GetCustomVivIzizEzuStyler()->QATAppearance();
  auto near = [](COLORREF got, TColor want) {
    for (int shift = 0; shift <= 16; shift += 8)
      if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 3) return false;
    return true;
  };
  auto checkPill = [&] {
    HWND h = qat->Handle();
    const int x = first->Left() - 2, bottom = qat->Height() - 3;
    EXPECT_TRUE(near(WindowPixel(h, x, 3), q->Color())) << std::hex << WindowPixel(h, x, 3);
    EXPECT_TRUE(near(WindowPixel(h, x, bottom), q->ColorTo())) << std::hex << WindowPixel(h, x, bottom);
    int outline = 0;
    for (int y = 0; y < qat->Height(); ++y)
      for (int xx = 0; xx < x; ++xx)
        if (WindowPixel(h, xx, y) == COLORREF(q->BorderColor())) ++outline;
    EXPECT_GE(outline, 3) << "the left round end";
  };
  checkPill();
  for (int i = 0; i < 20; ++i) Button(22);
  Relayout();
  EXPECT_TRUE(qat->GetShowScrollButton());
  SavePng("lorm_qat_pill_overflow.png");
  checkPill();
}

// A tool bar button on the quick-access tool bar ("Сохр.") looks as the ribbon's group
// buttons do: under the pointer it takes the hot face of the pager's styler, and pressed its
// down face, each the face a group button on the page shows in the same state.
TEST_F(QatTest, QuickAccessButtonsTakeTheGroupButtonsHotAndDownFaces) {
  NewPager(1);
  pager->SetActivePageIndex(0);
  TVivIzizEzu* group = pager->GetDizPages(0)->CreateVivIzizEzu();
  auto* open = new TVivIzizEzuButton(form);
  open->SetCaption("Открыть");
  open->SetShowCaption(true);
  open->SetParent(group);
  NewQat();
  auto* save = new TVivIzizEzuButton(form);
  save->SetCaption("Сохр.");
  save->SetShowCaption(true);
  save->SetBounds(2, 2, 40, 22);
  save->SetParent(qat);
  Relayout();
  Application->ProcessMessages();
  ASSERT_GT(save->Height(), 8);
  // A point of a button's face left of its caption, just inside its frame, on the screen.
  auto facePoint = [](TControl* b) {
    TPoint p = b->Parent()->ClientToScreen(TPoint{b->Left() + 2, b->Top() + 2});
    return POINT{p.X, p.Y};
  };
  auto face = [&](TControl* b) {
    Application->ProcessMessages();
    const POINT p = facePoint(b);
    return ScreenPixel(p.x, p.y);
  };
  auto near = [](COLORREF a, COLORREF b) {
    for (int shift = 0; shift <= 16; shift += 8)
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 12) return false;
    return true;
  };
  auto* look = pager->StylerInForce()->ButtonAppearance();
  // The styler's down face is not the button's own default one: the test tells them apart.
  ASSERT_NE(save->Appearance()->ColorDown(), look->ColorDown());
  const COLORREF plain = face(save);
  struct TState {
    const char* Name;
    bool Pressed;
  };
  for (const TState& st : {TState{"hovered", false}, TState{"pressed", true}}) {
    SCOPED_TRACE(st.Name);
    COLORREF faces[2]{};
    TControl* buttons[2] = {open, save};
    for (int i = 0; i < 2; ++i) {
      TControl* b = buttons[i];
      HWND bar = static_cast<TWinControl*>(b->Parent())->Handle();
      const int x = b->Left() + 2, y = b->Top() + 2;
      robot.MoveTo(bar, x, y);
      if (st.Pressed) robot.MouseDown(bar, x, y);
      faces[i] = face(b);
      SavePng(std::string("lorm_qat_button_") + st.Name + (i ? "_quick.png" : "_group.png"), true);
      if (st.Pressed) robot.MouseUp(bar, x + 400, y + 400);
      robot.MoveTo(form->Handle(), form->ClientWidth() - 5, form->ClientHeight() - 5);
      Application->ProcessMessages();
    }
    const TColor want = st.Pressed ? look->ColorDown() : look->ColorHot();
    EXPECT_NE(faces[1], plain) << "the quick-access button shows no " << st.Name << " face";
    EXPECT_TRUE(near(faces[1], faces[0])) << std::hex << "quick-access " << faces[1] << ", group " << faces[0];
    EXPECT_TRUE(near(faces[1], COLORREF(want))) << std::hex << faces[1] << " for the styler's " << COLORREF(want);
  }
}

// ---- the pager's input ------------------------------------------------------------------
class PagerInputTest : public QatTest {
protected:
  void Pump() { Application->ProcessMessages(); }
  void Advance(int ms) {
    // In steps of the key-tip timer's interval, the shortest that matters here.
    for (int t = 0; t < ms; t += 50) {
      scope.Backend().Advance(50);
      Pump();
    }
  }
  int Beeps() const { return const_cast<THeadlessScope&>(scope).Backend().Beeps(); }
  void TipPages() {
    NewPager(3);
    pager->GetDizPages(0)->ShortCutHint = "HA";
    pager->GetDizPages(1)->ShortCutHint = "HB";
    pager->GetDizPages(2)->ShortCutHint = "N";
    pager->SetActivePageIndex(0);
    form->SetFocusedControl(pager);
    pager->SetFocus();
    Pump();
  }
  bool TipShown(int i) const {
    TShortCutHintWindow* w = pager->TabTipWindow(i);
    return w && w->Visible();
  }
};

TEST_F(PagerInputTest, GetDlgCodeWantsArrowsAndChars) {
  NewPager(1);
  EXPECT_EQ(SendMessage(pager->Handle(), WM_GETDLGCODE, 0, 0), 129);
}

// Alt pressed and released shows the tab tips; held 700 ms shows them while still held;
// F10 held shows them only after its release.
TEST_F(PagerInputTest, AltAndF10EnterTheKeyTips) {
  TipPages();
  robot.PressKey(VK_MENU);
  Pump();
  Advance(60);
  EXPECT_TRUE(pager->KeyTipMode());
  EXPECT_TRUE(TipShown(0) && TipShown(2));
  pager->HideShortCutHintOfAllPages(true);

  robot.KeyDown(VK_MENU);
  Pump();
  Advance(400);
  EXPECT_FALSE(pager->KeyTipMode());
  Advance(400);
  EXPECT_TRUE(pager->KeyTipMode());
  robot.KeyUp(VK_MENU);
  Pump();
  pager->HideShortCutHintOfAllPages(true);
  pager->SetFocus();

  robot.KeyDown(VK_F10);
  Pump();
  Advance(900);
  EXPECT_FALSE(pager->KeyTipMode());
  robot.KeyUp(VK_F10);
  Pump();
  Advance(60);
  EXPECT_TRUE(pager->KeyTipMode());
}

// With the focus on the pager the active tab takes its hot colours; focus elsewhere gives it back
// its selected look.
TEST_F(PagerInputTest, TheFocusedRibbonShowsItsActiveTabHot) {
  NewPager(3);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(10, 200, 100, 22);
  TCustomTabAppearance* a = pager->StylerInForce()->TabAppearance();
  for (auto set : {&TCustomTabAppearance::SetColorHot, &TCustomTabAppearance::SetColorHotTo, &TCustomTabAppearance::SetColorMirrorHot,
                   &TCustomTabAppearance::SetColorMirrorHotTo})
    (a->*set)(TColor(0x0000E0));
  pager->SetActivePageIndex(1);
  const TRect t = pager->GetTabRect(1);
  auto sample = [&] {
    pager->Repaint();
    Pump();
    return WindowPixel(pager->Handle(), t.Left + 4, (t.Top + t.Bottom) / 2);
  };
  edit->SetFocus();
  Pump();
  EXPECT_NE(sample(), COLORREF(0x0000E0));
  pager->SetFocus();
  Pump();
  ASSERT_TRUE(pager->Focused());
  EXPECT_EQ(sample(), COLORREF(0x0000E0));
  SavePng("lorm_ribbon_focused.png");
  edit->SetFocus();
  Pump();
  EXPECT_NE(sample(), COLORREF(0x0000E0));
}

// A tab the mouse leaves fades its face out against the tab area instead of losing it at once.
TEST_F(PagerInputTest, ATabTheMouseLeavesFadesOut) {
  NewPager(3);
  pager->SetActivePageIndex(0);
  const TRect t = pager->GetTabRect(2);
  auto sample = [&] {
    pager->Repaint();
    Pump();
    return WindowPixel(pager->Handle(), t.Left + 4, (t.Top + t.Bottom) / 2);
  };
  const COLORREF bare = sample();
  robot.MoveTo(pager->Handle(), t.Left + 4, (t.Top + t.Bottom) / 2);
  Pump();
  ASSERT_EQ(pager->HotTab, 2);
  Advance(300);
  const COLORREF hot = sample();
  ASSERT_NE(hot, bare);
  robot.MoveTo(form->Handle(), 300, 250);  // off the pager
  Pump();
  EXPECT_EQ(pager->HotTab, -1);
  const COLORREF leaving = sample();
  EXPECT_NE(leaving, bare);
  Advance(100);
  const COLORREF fading = sample();
  EXPECT_NE(fading, bare);
  EXPECT_NE(fading, leaving);
  Advance(300);
  EXPECT_EQ(sample(), bare);
}

// A tab's tip sits around its tab as the page's ShortCutHintPos says (halves of the window's size
// W x H against the tab's TabW x TabH) and runs from white to the glow buttons' colour.
TEST_F(PagerInputTest, TabTipsArePlacedAroundTheTab) {
  TipPages();
  pager->StylerInForce()->GlowButtonAppearance()->SetColor(TColor(0x2060A0));
  TDizPage* page = pager->GetDizPages(0);
  for (TShortCutHintPos pos : {shpBottom, shpTop, shpLeft, shpRight, shpCenter}) {
    SCOPED_TRACE(int(pos));
    page->ShortCutHintPos = pos;
    pager->ShowShortCutHintOfAllPages();
    TShortCutHintWindow* w = pager->TabTipWindow(0);
    ASSERT_TRUE(w && w->Visible());
    const TRect r = pager->GetTabRect(0);
    const TPoint tab = pager->ClientToScreen(TPoint{r.Left, r.Top});
    const int tabW = r.Width(), tabH = r.Height(), W = w->Width(), H = w->Height();
    const TPoint at{w->Left(), w->Top()};
    static TPoint last;
    switch (pos) {
      case shpBottom:
        EXPECT_EQ(at, (TPoint{tab.X + (tabW - W) / 2, tab.Y + tabH - H / 2}));
        break;
      case shpTop: EXPECT_EQ(at, (TPoint{tab.X + (tabW - W) / 2, tab.Y - H / 2})); break;
      case shpLeft: EXPECT_EQ(at, (TPoint{tab.X - W / 2, tab.Y + (tabH - H) / 2})); break;
      case shpRight: EXPECT_EQ(at, (TPoint{tab.X + tabW - W / 2, tab.Y + (tabH - H) / 2})); break;
      default: EXPECT_EQ(at, last); break;  // stays where it was
    }
    last = at;
    EXPECT_EQ(w->Color(), clWhite);
    EXPECT_EQ(w->ColorTo(), TColor(0x2060A0));
    pager->HideShortCutHintOfAllPages(true);
  }
}

// Alt pressed and released over the default pager of a form at (0, 0): the first tab (64..108,
// 31..57 in the pager, the default tab height 26) gets its tip below it, a window of the least
// tip width (a narrow letter) and 17 high, at Left 82 = 68 + (44 - 16) div 2 and
// Top 79 = 61 + 26 - 17 div 2.
TEST_F(PagerInputTest, AltPlacesANarrowTabTipByTheWindowsOwnSize) {
  TipPages();
  for (int i = 0; i < 3; ++i) pager->GetDizPages(i)->ShortCutHint = "F";
  ASSERT_EQ(pager->GetDizPages(0)->ShortCutHintPos, shpBottom);
  ASSERT_EQ(pager->GetTabRect(0), (TRect{64, 31, 108, 57}));
  robot.PressKey(VK_MENU);
  Pump();
  Advance(60);
  ASSERT_TRUE(TipShown(0));
  TShortCutHintWindow* w = pager->TabTipWindow(0);
  EXPECT_EQ(w->Width(), 16);
  EXPECT_EQ(w->Height(), 17);
  EXPECT_EQ(w->Left(), 82);
  EXPECT_EQ(w->Top(), 79);
}

// The first letter of a two-letter tip keeps its matches without a beep; a letter no tip
// starts with beeps; a full tip selects its page.
TEST_F(PagerInputTest, TypingTipsNarrowsAndSelects) {
  TipPages();
  pager->ShowShortCutHintOfAllPages();
  const int beeps = Beeps();
  SendMessage(pager->Handle(), WM_KEYDOWN, 'H', 0);
  EXPECT_EQ(Beeps(), beeps);
  EXPECT_TRUE(TipShown(0));
  EXPECT_TRUE(TipShown(1));
  EXPECT_FALSE(TipShown(2));
  SendMessage(pager->Handle(), WM_KEYDOWN, 'B', 0);
  EXPECT_EQ(pager->GetActivePageIndex(), 1);
  EXPECT_FALSE(pager->KeyTipMode());

  pager->ShowShortCutHintOfAllPages();
  SendMessage(pager->Handle(), WM_KEYDOWN, 'X', 0);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_FALSE(pager->KeyTipMode());  // no tip left
}

// A full tip on a page shows its tool bars' tips.
TEST_F(PagerInputTest, AFullTipShowsThePageToolBarTips) {
  TipPages();
  TDizPage* page = pager->GetDizPages(2);
  TVivIzizEzu* bar = page->CreateVivIzizEzu();
  auto* g = new TDovAvarOrodez(form);
  g->SetShortCutHint("S");
  g->SetParent(bar);
  pager->ShowShortCutHintOfAllPages();
  SavePng("lorm_qat_key_tips.png", true);
  SendMessage(pager->Handle(), WM_KEYDOWN, 'N', 0);
  EXPECT_EQ(pager->GetActivePageIndex(), 2);
  EXPECT_TRUE(page->KeyTipMode());
}

// On a minimized ribbon a full tip opens the floating ribbon with that page and the tips
// move to the tool bars of the copy shown there; the page itself stays out of key tips.
TEST_F(PagerInputTest, AFullTipOnAMinimizedRibbonOpensTheFloatingRibbon) {
  TipPages();
  TDizPage* page = pager->GetDizPages(2);
  TVivIzizEzu* bar = page->CreateVivIzizEzu();
  auto* g = new TDovAvarOrodez(form);
  g->SetShortCutHint("S");
  g->SetParent(bar);
  pager->Collaps();
  pager->SetFocus();
  pager->ShowShortCutHintOfAllPages();
  SendMessage(pager->Handle(), WM_KEYDOWN, 'N', 0);
  EXPECT_EQ(pager->GetActivePageIndex(), 2);
  EXPECT_FALSE(pager->Expanded());
  ASSERT_TRUE(pager->IsFloatingRibbonShowing());
  TDizPage* copy = page->Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(bar->Parent(), copy);
  EXPECT_TRUE(copy->KeyTipMode());
  EXPECT_FALSE(page->KeyTipMode());
  // A second full tip for the page already shown keeps the same floating ribbon.
  pager->ShowShortCutHintOfAllPages();
  SendMessage(pager->Handle(), WM_KEYDOWN, 'N', 0);
  EXPECT_TRUE(pager->IsFloatingRibbonShowing());
  EXPECT_EQ(page->Clone(), copy);
  // Another tab's tip brings that page into the floating ribbon instead.
  pager->ShowShortCutHintOfAllPages();
  SendMessage(pager->Handle(), WM_KEYDOWN, 'H', 0);
  SendMessage(pager->Handle(), WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(pager->GetActivePageIndex(), 0);
  EXPECT_EQ(page->Clone(), nullptr);
  EXPECT_EQ(bar->Parent(), page);
  ASSERT_TRUE(pager->IsFloatingRibbonShowing());
  EXPECT_EQ(pager->GetDizPages(0)->Clone(), pager->FloatingRibbon()->Page());
  pager->Expand();
  EXPECT_EQ(pager->FloatingRibbon(), nullptr);
}

// Two clicks on the active tab within 600 ms minimize; expanding restores the height, also
// with the bar below; a double click on another tab only selects it.
TEST_F(PagerInputTest, DoubleClickOnTheActiveTabMinimizes) {
  for (bool below : {false, true}) {
    SCOPED_TRACE(below);
    NewPager(2);
    NewQat();
    pager->SetActivePageIndex(0);
    if (below) pager->SetShowQATBelow(true);
    const int h = pager->Height();
    int collapsed = 0;
    pager->OnCollaps = [&](TObject*) { ++collapsed; };
    const TRect t = pager->GetTabRect(0);
    const int x = (t.Left + t.Right) / 2, y = (t.Top + t.Bottom) / 2;
    if (!below) {
      robot.Click(pager->Handle(), x, y);
      Pump();
      robot.MoveTo(form->Handle(), 600, 280);  // the hover glow ends
      Advance(700);                            // too slow: the count starts again
      EXPECT_EQ(pager->ClickCount(), 0);
    }
    robot.Click(pager->Handle(), x, y);
    Pump();
    EXPECT_TRUE(pager->Expanded());
    robot.Click(pager->Handle(), x, y);
    Pump();
    EXPECT_FALSE(pager->Expanded());
    EXPECT_EQ(collapsed, 1);
    EXPECT_EQ(pager->Height(), pager->GetDizPageRect().Top + (below ? pager->GetQATHeight() : 0));
    pager->Expand();
    EXPECT_EQ(pager->Height(), h);
    const TRect o = pager->GetTabRect(1);
    robot.DoubleClick(pager->Handle(), (o.Left + o.Right) / 2, y);
    Pump();
    EXPECT_EQ(pager->GetActivePageIndex(), 1);
    EXPECT_TRUE(pager->Expanded());
    delete pager;
  }
}

// A click that changes the page does not count towards a double click, but only for the
// double-click time: a later double click on that tab minimizes.
TEST_F(PagerInputTest, AfterAPageChangeTheNextDoubleClickMinimizes) {
  NewPager(2);
  pager->SetActivePageIndex(0);
  const TRect t = pager->GetTabRect(1);
  const int x = (t.Left + t.Right) / 2, y = (t.Top + t.Bottom) / 2;
  robot.Click(pager->Handle(), x, y);
  Pump();
  ASSERT_EQ(pager->GetActivePageIndex(), 1);
  Advance(700);
  robot.DoubleClick(pager->Handle(), x, y);
  Pump();
  EXPECT_FALSE(pager->Expanded());
}

// Ctrl+F1 toggles through the thread hook, once per key press even when the message is
// peeked first; Ctrl+Shift+F1 and Ctrl+Alt+F1 do nothing.
TEST_F(PagerInputTest, CtrlF1TogglesOncePerPress) {
  NewPager(2);
  struct TCase {
    TRobotShift shift;
    bool toggles;
  };
  const TCase cases[] = {{rsCtrl, true}, {TRobotShift(rsCtrl | rsShift), false}, {TRobotShift(rsCtrl | rsAlt), false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.shift));
    const bool before = pager->Expanded();
    robot.KeyDown(VK_F1, c.shift);
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    Pump();
    robot.KeyUp(VK_F1, c.shift);
    Pump();
    EXPECT_EQ(pager->Expanded(), c.toggles ? !before : before);
  }
}

// A click on a tab group's caption selects its first enabled, visible tab.
TEST_F(PagerInputTest, TabGroupClickSelectsItsFirstUsableTab) {
  NewPager(5);
  TTabGroupItem* g = pager->TabGroups()->Add();
  g->SetTabIndexStart(2);
  g->SetTabIndexEnd(4);
  g->SetCaption("Group");
  pager->UpdateTabSizes();
  pager->GetDizPages(2)->SetTabVisible(false);
  pager->UpdateTabSizes();
  int clicked = -1;
  pager->OnTabGroupClick = [&](TObject*, int i) { clicked = i; };
  bool l, r;
  const TRect gr = pager->GetTabGroupRect(0, l, r);
  ASSERT_GT(gr.Right, gr.Left);
  const int y = pager->GetTabsArea().Top - 4;
  robot.Click(pager->Handle(), (gr.Left + gr.Right) / 2, y);
  Pump();
  EXPECT_EQ(clicked, 0);
  EXPECT_EQ(pager->GetActivePageIndex(), 3);
}

// A press in the caption moves the form by the drag, except a maximized full-width form.
TEST_F(PagerInputTest, CaptionDragMovesTheFormUnlessMaximized) {
  NewPager(1);
  pager->SetCaptionButtons(TCaptionButtons{});
  const int x0 = form->Left(), y0 = form->Top();
  robot.Drag(pager->Handle(), POINT{300, 10}, POINT{330, 30}, 3);
  Pump();
  EXPECT_EQ(form->Left(), x0 + 30);
  EXPECT_EQ(form->Top(), y0 + 20);
  form->SetWindowState(wsMaximized);
  Pump();
  const int mx = form->Left(), my = form->Top();
  robot.Drag(pager->Handle(), POINT{300, 10}, POINT{330, 30}, 3);
  Pump();
  EXPECT_EQ(form->Left(), mx);
  EXPECT_EQ(form->Top(), my);
}

// A cut caption shows whole as the tab hint; a page's own tab hint comes first.
TEST_F(PagerInputTest, CutCaptionIsTheTabHint) {
  NewPager(2, 700);
  pager->ShowTabHint = true;
  pager->GetDizPages(1)->SetCaption("A very long caption of a page that is cut");
  pager->SetWidth(160);
  pager->UpdateTabSizes();
  struct TCase {
    int tab;
    std::string expected;
  };
  pager->GetDizPages(0)->TabHint = "First page";
  const TCase cases[] = {{0, "First page"}, {1, "A very long caption of a page that is cut"}};
  for (const TCase& c : cases) {
    pager->HintTab = c.tab;
    THintInfo info;
    info.HintStr = "own";
    pager->Perform(CM_HINTSHOW, 0, LPARAM(&info));
    EXPECT_EQ(info.HintStr, c.expected);
  }
}


// RefreshAllVIEButtons repaints the visible tool bar buttons of the bar and no hidden one.
TEST_F(QatTest, RefreshAllVIEButtonsRepaintsTheVisibleButtons) {
  NewPager(2);
  NewQat();
  auto* a = new TVivIzizEzuButton(form);
  a->SetParent(qat);
  Relayout();
  Application->ProcessMessages();
  a->SetVisible(false);
  Application->ProcessMessages();
  RECT u{};
  ValidateRect(qat->Handle(), nullptr);
  qat->RefreshAllVIEButtons();
  EXPECT_FALSE(GetUpdateRect(qat->Handle(), &u, FALSE)) << "a hidden button is left alone";
  a->SetVisible(true);
  Relayout();
  Application->ProcessMessages();
  ValidateRect(qat->Handle(), nullptr);
  qat->RefreshAllVIEButtons();
  ASSERT_TRUE(GetUpdateRect(qat->Handle(), &u, FALSE));
  const TRect r = a->BoundsRect();
  EXPECT_LE(u.left, r.Left);
  EXPECT_LE(u.top, r.Top);
  EXPECT_GE(u.right, r.Right);
  EXPECT_GE(u.bottom, r.Bottom);
}

TEST_F(QatTest, TotalWidthOfTheControlsAndTheDropDownMenuLink) {
  NewPager(2);
  NewQat();
  Button(22);
  Button(30);
  Relayout();
  EXPECT_EQ(qat->TotalCtrlsWidth(), 52);
  auto* menu = new TPopupMenu(form);
  qat->SetDropDownPopupMenu(menu);
  EXPECT_EQ(qat->DropDownPopupMenu(), menu);
  delete menu;
  EXPECT_EQ(qat->DropDownPopupMenu(), nullptr) << "a freed menu is forgotten";
  qat->SetDropDownPopupMenu(nullptr);
  EXPECT_EQ(qat->DropDownPopupMenu(), nullptr);
}
}  // namespace
