// Office check boxes, radio buttons, groups, the status bar and the pager in a right-to-left
// layout (a Middle-East system and BiDiMode right to left), and their design-time mouse.
#include <gtest/gtest.h>

#include "foundation/DizThemeBinding.h"
#include "office/DizOfficeButtons.h"
#include "office/DizOfficeStatusBar.h"
#include "office/ZorOzirazIrezi.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/gdi/UxTheme.h"
#include "platform/rtl/SysLocale.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"

namespace {

// Shared by the recording hook and the tests, because a plain function pointer carries no fixture
// with it. Rectangles pile up in drawing order, so a test clears the list before a repaint and
// reads the last entry after it.
std::vector<RECT> gThemeRects;

// Keeps the signature of DrawThemeBackground so that its address can stand in the export table. It
// forwards the call, so painting and the result stay those of the real function.
HRESULT RtlRecordingDrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  gThemeRects.push_back(*rect);
  return DrawThemeBackground(theme, dc, part, state, rect, clip);
}

// The caption rectangle is the painter's own; the probes show it.
class TProbeCheckBox : public TDizOfficeCheckBox {
public:
  explicit TProbeCheckBox(TComponent* AOwner) : TDizOfficeCheckBox(AOwner) {}
  using TCustomDizOfficeCheckBox::CaptionRect;
  // The caption's width as the mark-up engine measures it in R.
  int Measured(const TRect& R) {
    // The canvas may still hold another font, and the width depends on it, so the control's own
    // font goes in first.
    Canvas()->Font()->Assign(Font());
    std::string anchor;
    int w = 0, h = 0;
    // The engine returns its result through w and h; only the width matters here.
    MarkupCall(Caption(), R, true, false, URLColor(), 0, 0, anchor, w, h);
    return w;
  }
};
// The same probe for the radio button, whose caption rectangle keeps a different distance from the
// glyph.
class TProbeRadio : public TDizOfficeRadioButton {
public:
  explicit TProbeRadio(TComponent* AOwner) : TDizOfficeRadioButton(AOwner) {}
  using TCustomDizOfficeRadioButton::CaptionRect;
  int Measured(const TRect& R) {
    Canvas()->Font()->Assign(Font());
    std::string anchor;
    int w = 0, h = 0;
    MarkupCall(Caption(), R, true, false, clGray, 0, 0, anchor, w, h);
    return w;
  }
};

// Holds a shown form and undoes the process-wide changes a test makes: the locale flag and the
// theme library's exports.
class OfficeRightToLeftTest : public ::testing::Test {
protected:
  OfficeRightToLeftTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 640, 320);
    form->Show();
  }
  ~OfficeRightToLeftTest() override {
    // Runs after a failed assertion too, so later tests don't inherit the flag or the hook. The
    // exports are put back before the reload, which binds to whatever the table holds at that
    // moment.
    SysLocale = saved;
    SetLibraryExports("uxtheme.dll", StandardThemeLibraryExports());
    ReloadXPThemeBinding();
    Application->Restart();
  }
  // Mirroring needs both the system flag and the control's mode; the check box caption test shows
  // that either one alone leaves the layout left to right.
  void RightToLeft(TControl* c) {
    SysLocale.MiddleEast = true;
    c->SetBiDiMode(bdRightToLeft);
  }
  int TextWidth(TControl* c, TCanvas* canvas, const std::string& text) {
    canvas->Font()->Assign(c->Font());
    return canvas->TextWidth(text);
  }
  void RecordThemes() {
    // Starts from the full standard table and replaces one entry, so the other theme functions
    // keep working. The list is cleared last, which drops anything drawn during the reload.
    TLibraryExports exports = StandardThemeLibraryExports();
    exports["DrawThemeBackground"] = LibraryProc(&RtlRecordingDrawThemeBackground);
    SetLibraryExports("uxtheme.dll", exports);
    ReloadXPThemeBinding();
    gThemeRects.clear();
  }
  // The leftmost column in [from, to) of row y whose pixel is dark (text), or -1.
  static int FirstInk(HWND wnd, int from, int to, int y) {
    for (int x = from; x < to; ++x) {
      COLORREF c = WindowPixel(wnd, x, y);
      // The channel sum runs from 0 for black to 765 for white. A mid grey of 128 per channel
      // gives 384 and is not taken for text.
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 250) return x;
    }
    return -1;
  }
  // Declared first, so it is built before the form and robot members and destroyed after them.
  THeadlessScope scope;
  TForm* form = nullptr;
  TRobot robot;
  // Copied while the fixture is built, before a test body can change the flag.
  TSysLocale saved = SysLocale;
};

TEST_F(OfficeRightToLeftTest, CheckBoxCaptionEndsByTheGlyphOnTheRight) {
  auto* box = new TProbeCheckBox(form);
  box->SetParent(form);
  box->SetBounds(20, 20, 160, 24);
  box->SetCaption("Hello");
  box->SetThemed(true);
  EXPECT_EQ(box->CaptionRect(), (TRect{16, 4, 160, 24}));  // left to right: unchanged
  RightToLeft(box);
  const TRect r = box->CaptionRect();
  // The mirrored caption ends 16 pixels from the right edge, as it began 16 from the left: 160 -
  // 16 = 144. Its left side then follows the text; a measured width of 30 would give 144 - 30 - 3
  // = 111.
  EXPECT_EQ(r.Right, 160 - 16);
  EXPECT_EQ(r.Top, 4);
  const int w = box->Measured(TRect{0, 4, 144, 24});
  // Without this check a measured width of zero would still satisfy the next expectation.
  EXPECT_GE(w, TextWidth(box, box->Canvas(), "Hello"));
  EXPECT_EQ(r.Left, r.Right - w - 3);
  // Reading order alone does not mirror.
  box->SetBiDiMode(bdRightToLeftReadingOnly);
  EXPECT_EQ(box->CaptionRect(), (TRect{16, 4, 160, 24}));
  // Not on a Middle-East system neither.
  SysLocale.MiddleEast = false;
  box->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(box->CaptionRect(), (TRect{16, 4, 160, 24}));
}

TEST_F(OfficeRightToLeftTest, CheckBoxAndRadioGlyphsMoveToTheRight) {
  RecordThemes();
  auto* box = new TProbeCheckBox(form);
  box->SetParent(form);
  box->SetBounds(20, 20, 160, 24);
  box->SetThemed(true);
  auto* radio = new TProbeRadio(form);
  radio->SetParent(form);
  radio->SetBounds(20, 60, 150, 24);
  radio->SetThemed(true);
  radio->SetCaption("Radio");
  // The list's type is spelled out because the two pointers have different classes and no common
  // type would be deduced.
  for (TControl* c : std::initializer_list<TControl*>{box, radio}) {
    // The previous pass left the flag on, so it is reset to get a left-to-right drawing first.
    SysLocale.MiddleEast = false;
    gThemeRects.clear();
    c->Repaint();
    ASSERT_FALSE(gThemeRects.empty());
    EXPECT_EQ(gThemeRects.back().left, 0);
    RightToLeft(c);
    gThemeRects.clear();
    c->Repaint();
    ASSERT_FALSE(gThemeRects.empty());
    // For a client width of 160 the glyph's left side is expected at 143, for 150 at 133.
    EXPECT_EQ(gThemeRects.back().left, c->ClientWidth() - 17);
  }
  const TRect r = radio->CaptionRect();
  // The radio button leaves 18 pixels for its glyph where the check box leaves 16, so the caption
  // ends at 132, which is also the width given to the measurement.
  EXPECT_EQ(r.Right, 150 - 18);
  EXPECT_EQ(r.Left, r.Right - radio->Measured(TRect{0, 4, 132, 24}) - 3);
}

TEST_F(OfficeRightToLeftTest, UnthemedGlyphBitmapStandsAtTheRightEdge) {
  // The glyph bitmap is drawn as for a right-justified box: at ClientWidth - width - 1.
  auto strip = [&](TAlignment alignment, bool rtl) {
    auto* box = new TDizOfficeCheckBox(form);
    box->SetParent(form);
    box->SetBounds(20, 20, 160, 24);
    box->SetThemed(false);
    box->SetAlignment(alignment);
    SysLocale.MiddleEast = rtl;
    box->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    box->Repaint();
    std::vector<COLORREF> px;
    for (int y = 0; y < 24; ++y)
      for (int x = 160 - 16; x < 160; ++x) px.push_back(WindowPixel(box->Handle(), x, y));
    // Each box takes the same place on the form, so the old one must go before the next is
    // painted.
    delete box;
    return px;
  };
  const auto right = strip(taRightJustify, false);
  EXPECT_EQ(strip(taLeftJustify, true), right);
  // Proves that the strip really shows the glyph; two blank strips would also have been equal
  // above.
  EXPECT_NE(strip(taLeftJustify, false), right);
}

TEST_F(OfficeRightToLeftTest, GroupItemsTakeTheGroupsModeAndMirrorTheirColumns) {
  auto* group = new TDizOfficeRadioGroup(form);
  group->SetParent(form);
  group->SetBounds(10, 10, 310, 100);
  group->SetColumns(3);
  for (int i = 0; i < 7; ++i) group->Items()->Add("item " + std::to_string(i));
  const int ltrLeft = group->ItemAt(4)->Left();
  // A left margin of 8 plus one column of 100. With three columns and seven items, item 4 falls in
  // the second column whether the items run across or down.
  EXPECT_EQ(ltrLeft, 108);
  SysLocale.MiddleEast = true;
  group->SetBiDiMode(bdRightToLeft);
  group->ArrangeButtons();
  EXPECT_EQ(group->ItemAt(4)->BiDiMode(), bdRightToLeft);
  // Each column keeps its distance but from the other side: in a client width of 310, item 4 goes
  // from 108 to 102 and item 0 from 8 to 202.
  EXPECT_EQ(group->ItemAt(4)->Left(), group->ClientWidth() - 108 - 100);
  EXPECT_EQ(group->ItemAt(0)->Left(), group->ClientWidth() - 8 - 100);
}

// Adds a bar with three panels of 100, 80 and 60 pixels; the tests below rely on these widths and
// their order.
class StatusBarRightToLeftTest : public OfficeRightToLeftTest {
protected:
  StatusBarRightToLeftTest() {
    bar = new TDizOfficeStatusBar(form);
    bar->SetParent(form);
    for (int w : {100, 80, 60}) bar->Panels()->Add()->SetWidth(w);
    bar->HandleNeeded();
  }
  TDizOfficeStatusBar* bar = nullptr;
};

TEST_F(StatusBarRightToLeftTest, PanelsFollowTheBarsModeUnlessTheyHaveTheirOwn) {
  TDizOfficeStatusPanel* own = bar->Panels()->Items(2);
  // Giving a panel a mode of its own also ends its following of the bar, so the bar's later change
  // passes it by.
  own->SetBiDiMode(bdRightToLeftReadingOnly);
  EXPECT_FALSE(own->ParentBiDiMode());
  bar->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(bar->Panels()->Items(0)->BiDiMode(), bdRightToLeft);
  EXPECT_TRUE(bar->Panels()->Items(0)->ParentBiDiMode());
  EXPECT_EQ(own->BiDiMode(), bdRightToLeftReadingOnly);
  // A new panel starts with the bar's mode.
  EXPECT_EQ(bar->Panels()->Add()->BiDiMode(), bdRightToLeft);
  SysLocale.MiddleEast = true;
  EXPECT_TRUE(bar->Panels()->Items(0)->UseRightToLeftAlignment());
  // The reading-only mode turns the reading order but not the alignment, even with the system flag
  // on.
  EXPECT_TRUE(own->UseRightToLeftReading());
  EXPECT_FALSE(own->UseRightToLeftAlignment());
  // Following the bar again takes over its present mode at once, without waiting for the next
  // change.
  own->SetParentBiDiMode(true);
  EXPECT_EQ(own->BiDiMode(), bdRightToLeft);
}

TEST_F(StatusBarRightToLeftTest, EveryPanelIsDrawnRightJustified) {
  TDizOfficeStatusPanel* p = bar->Panels()->Items(0);
  p->SetText("WWW");
  for (TAlignment a : {taLeftJustify, taCenter, taRightJustify}) {
    p->SetAlignment(a);
    SysLocale.MiddleEast = false;
    bar->SetBiDiMode(bdRightToLeft);
    // With the flag off, the panel's own alignment counts although the bar's mode is right to
    // left.
    EXPECT_EQ(bar->PanelAlignment(p), a);
    SysLocale.MiddleEast = true;
    // The alignment is not swapped: a panel that was already right-justified stays so.
    EXPECT_EQ(bar->PanelAlignment(p), taRightJustify);
  }
  const TRect r = bar->GetPanelRect(0);
  const int y = (r.Top + r.Bottom) / 2;
  p->SetAlignment(taLeftJustify);
  SysLocale.MiddleEast = false;
  // Setting the flag draws nothing by itself, so the bar is repainted before each look at its
  // pixels.
  bar->Repaint();
  const int ltr = FirstInk(bar->Handle(), r.Left, r.Right, y);
  SysLocale.MiddleEast = true;
  bar->Repaint();
  const int rtl = FirstInk(bar->Handle(), r.Left, r.Right, y);
  // FirstInk gives -1 when it finds no text, and -1 would pass the "less than" check below.
  ASSERT_GE(ltr, 0);
  ASSERT_GE(rtl, 0);
  // The panel is 100 wide: left-justified text starts within its first 10 pixels, right-justified
  // text beyond its middle.
  EXPECT_LT(ltr, r.Left + 10);
  EXPECT_GT(rtl, r.Left + 50);
}

TEST_F(StatusBarRightToLeftTest, FlippingReversesThePanels) {
  const char* texts[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) bar->Panels()->Items(i)->SetText(texts[i]);
  const int cw = bar->ClientWidth();
  bar->FlipChildren(true);
  EXPECT_EQ(bar->Panels()->Items(0)->Text(), "C");
  EXPECT_EQ(bar->Panels()->Items(2)->Text(), "A");
  EXPECT_EQ(bar->Panels()->Items(2)->Width(), 100);
  EXPECT_EQ(bar->Panels()->Items(1)->Width(), 80);
  // The panel now in front takes what the others leave, not its stored 60; with a client width of
  // 640 that would be 460.
  EXPECT_EQ(bar->Panels()->Items(0)->Width(), cw - 100 - 80);
}

TEST_F(StatusBarRightToLeftTest, APanelBorderIsDraggedAtDesignTime) {
  bar->SetDesigning(true);
  const int border = bar->GetPanelRect(0).Right;
  // The message carries a point in the bar's own coordinates. An answer of 1 means the bar wants
  // the mouse, 0 leaves it to the designer.
  EXPECT_EQ(bar->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(border, 9)), 1);
  EXPECT_EQ(bar->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(border - 30, 9)), 0);
  // The robot sends its mouse to the form's window, so the bar's origin is converted to form
  // coordinates first.
  const TPoint origin = form->ScreenToClient(bar->ClientToScreen(TPoint{0, 0}));
  // A press away from a border reaches the designer, not the bar.
  robot.MouseDown(form->Handle(), origin.X + border - 30, origin.Y + 9);
  EXPECT_EQ(bar->DesignResizePanel(), -1);
  robot.MouseUp(form->Handle(), origin.X + border - 30, origin.Y + 9);
  robot.MouseDown(form->Handle(), origin.X + border, origin.Y + 9);
  // The index of the panel being resized, or -1 when no drag is going on.
  EXPECT_EQ(bar->DesignResizePanel(), 0);
  robot.MoveTo(form->Handle(), origin.X + border + 25, origin.Y + 9);
  // The width follows the pointer: 100 + 25.
  EXPECT_EQ(bar->Panels()->Items(0)->Width(), 125);
  robot.MouseUp(form->Handle(), origin.X + border + 25, origin.Y + 9);
  EXPECT_EQ(bar->DesignResizePanel(), -1);
  // With the button up, a further move must change nothing; a drag still going on would make the
  // width 140.
  robot.MoveTo(form->Handle(), origin.X + border + 40, origin.Y + 9);
  EXPECT_EQ(bar->Panels()->Items(0)->Width(), 125);
}

TEST_F(OfficeRightToLeftTest, ADesignedPagerTakesALeftPressOnATab) {
  auto* pager = new TZorOzirazIrezi(form);
  pager->SetBounds(0, 2, 600, 300);
  pager->SetParent(form);
  auto* page1 = new TDizOfficePage(form);
  page1->SetCaption("First");
  page1->SetZorOzirazIrezi(pager);
  auto* page2 = new TDizOfficePage(form);
  page2->SetCaption("Second");
  page2->SetZorOzirazIrezi(pager);
  // Starts on the first page so that the press on the second tab has a visible effect.
  pager->SetActivePage(page1);
  scope.Backend().Pump();
  pager->SetDesigning(true);
  const TRect tab = pager->GetTabRect(1);
  const TPoint at{(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2};
  // Without the left button down the designer keeps the mouse.
  EXPECT_EQ(pager->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(at.X, at.Y)), 0);
  // The pager stands 2 pixels down on the form, so the same spot has other coordinates for the
  // robot than for the hit test.
  const TPoint onForm = form->ScreenToClient(pager->ClientToScreen(at));
  robot.MouseDown(form->Handle(), onForm.X, onForm.Y);
  // The same point as before the press; only the button held down changes the answer, so this must
  // be asked before the release.
  EXPECT_EQ(pager->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(at.X, at.Y)), 1);
  EXPECT_EQ(pager->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(at.X, 200)), 0);  // below the strip
  robot.MouseUp(form->Handle(), onForm.X, onForm.Y);
  EXPECT_EQ(pager->ActivePageIndex(), 1);  // the press chose the page
  pager->SetDesigning(false);
  EXPECT_EQ(pager->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(at.X, at.Y)), 0);
}

}  // namespace
