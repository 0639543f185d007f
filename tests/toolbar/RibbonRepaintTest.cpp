// Tests of ribbon repainting: a page repaint keeps its tool bars' buttons, and a squeezed
// tab cuts its caption on one line.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "toolbar/VivIzizEzuPager.h"

namespace {

using namespace VivIzizEzu;

class RibbonRepaintTest : public ::testing::Test {
protected:
  RibbonRepaintTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(0, 0, 720, 220);
    form->Show();
    pager = new TVivIzizEzuPager(form);
    pager->SetParent(form);
    pager->SetAlign(alNone);
    pager->SetBounds(0, 0, 700, 149);
    pager->Loaded();
  }
  ~RibbonRepaintTest() override { Application->Restart(); }
  THeadlessScope scope;
  TForm* form = nullptr;
  TVivIzizEzuPager* pager = nullptr;
};

TEST_F(RibbonRepaintTest, RepaintingThePageKeepsLargeGlowButtons) {
  pager->AddDizPage("Home");
  pager->SetActivePageIndex(0);
  TDizPage* page = pager->GetDizPages(0);
  TVivIzizEzu* bar = page->CreateVivIzizEzu();
  bar->SetAutoSizeEx(true);
  auto* g = new TDovAvarOrodez(form);
  g->SetCaption("Act");
  g->SetAutoSize(true);
  g->SetParent(bar);
  g->SetButtonSizeState(bsLarge);
  const TPoint s = g->GetButtonSize(bsLarge);
  g->SetBounds(g->Left(), g->Top(), s.X, s.Y);
  bar->SetControlsPosition(true);
  page->UpdateVivIzizEzusPosition();
  UpdateWindow(form->Handle());
  const COLORREF edge = WindowPixel(g->Handle(), g->Width() / 2, 0);
  const COLORREF face = WindowPixel(g->Handle(), g->Width() / 2, 3);
  ASSERT_NE(edge, face);
  // Repainting the page or the whole pager (a hot tab does that) must not wipe the button.
  for (TWinControl* w : {static_cast<TWinControl*>(page), static_cast<TWinControl*>(pager)}) {
    w->Invalidate();
    UpdateWindow(form->Handle());
    EXPECT_EQ(WindowPixel(g->Handle(), g->Width() / 2, 0), edge) << w->ClassName();
    EXPECT_EQ(WindowPixel(g->Handle(), g->Width() / 2, 3), face) << w->ClassName();
  }
  EXPECT_TRUE(GetWindowLong(page->Handle(), GWL_STYLE) & WS_CLIPCHILDREN);
  EXPECT_TRUE(GetWindowLong(pager->Handle(), GWL_STYLE) & WS_CLIPCHILDREN);
}

// The rows of a tab that hold caption ink (pixels clearly darker than the tab face).
int InkRows(TVivIzizEzuPager* p, int Index) {
  const TRect r = p->GetTabVisibleRect(Index);
  int first = -1, last = -1;
  for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
    for (int x = r.Left + 2; x < r.Right - 2; ++x) {
      const COLORREF c = WindowPixel(p->Handle(), x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 400) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  return first < 0 ? 0 : last - first + 1;
}

TEST_F(RibbonRepaintTest, SqueezedTabCaptionStaysOnOneLine) {
  for (const char* name : {"Home", "Insert", "Layout", "Review", "View"}) pager->AddDizPage(name);
  pager->SetActivePageIndex(1);
  UpdateWindow(form->Handle());
  const int natural = InkRows(pager, 2);
  ASSERT_GT(natural, 4);
  for (int w : {300, 200}) {
    pager->SetBounds(0, 0, w, 149);
    UpdateWindow(form->Handle());
    int content = 0;
    const TRect r = pager->GetTabRect(2);
    ASSERT_LT(r.Width(), pager->GetRealTabWidth(2, content)) << w;  // the tab is squeezed
    EXPECT_LE(InkRows(pager, 2), natural) << w;                       // and its caption one line high
  }
}

}  // namespace
