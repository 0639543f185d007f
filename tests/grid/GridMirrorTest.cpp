// The string grid mirrored as a whole in a right-to-left layout (a Middle-East system,
// BiDiMode right to left): cells, their text, check boxes and buttons where the screen
// shows the mirrored cell, and the floating footer's columns from the right edge.
#include <cstdlib>
#include <filesystem>

#include "GridTestSupport.h"
#include "platform/rtl/SysLocale.h"

namespace {

class GridMirrorTest : public GridTest {
protected:
  GridMirrorTest() {
    grid->SetBounds(0, 0, 450, 260);
    grid->SetScrollBars(ssNone);
    grid->SetColCount(5);
    grid->SetRowCount(6);
    grid->SetColor(clWhite);
  }
  ~GridMirrorTest() override { SysLocale = saved; }
  void RightToLeft(bool On = true) {
    SysLocale.MiddleEast = On;
    grid->SetBiDiMode(On ? bdRightToLeft : bdLeftToRight);
  }
  // Pixels of the grid's client rectangle r that are not white.
  int Ink(HWND h, const TRect& r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (WindowPixel(h, x, y) != COLORREF(0xFFFFFF)) ++n;
    return n;
  }
  TRect Inner(const TRect& r) { return TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}; }
  void SavePng(HWND h, const char* name) {
    if (const char* dir = std::getenv("LORM_GRID_PNG_DIR"))
      SaveWindowPng(h, (std::filesystem::path(dir) / name).string());
  }
  TRobot robot;
  TSysLocale saved = SysLocale;
};

TEST_F(GridMirrorTest, CellsAndTheirTextStandMirrored) {
  grid->SetCellEx(2, 2, "MM");
  grid->SetCellEx(3, 2, "WW");
  grid->SetAlignments(3, 2, taRightJustify);
  const int W = grid->ClientWidth();
  const TRect l2 = grid->CellRect(2, 2), l3 = grid->CellRect(3, 2);
  grid->Repaint();
  auto leftPart = [&](const TRect& r) { return Inner(TRect{r.Left, r.Top, (r.Left + r.Right) / 2, r.Bottom}); };
  auto rightPart = [&](const TRect& r) { return Inner(TRect{(r.Left + r.Right) / 2, r.Top, r.Right, r.Bottom}); };
  EXPECT_GT(Ink(grid->Handle(), leftPart(l2)), 0);  // left-aligned text from the left edge
  EXPECT_EQ(Ink(grid->Handle(), rightPart(l2)), 0);
  RightToLeft();
  const TRect r2 = grid->CellRect(2, 2), r3 = grid->CellRect(3, 2);
  EXPECT_EQ(r2, (TRect{W - l2.Right, l2.Top, W - l2.Left, l2.Bottom}));
  EXPECT_EQ(r3, (TRect{W - l3.Right, l3.Top, W - l3.Left, l3.Bottom}));
  int c = -1, r = -1;
  grid->MouseToCell(r2.Right - 2, r2.Top + 2, c, r);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 2);
  grid->Repaint();
  SavePng(grid->Handle(), "rtl-string-grid.png");
  // Left-aligned text reads from the right edge of the mirrored cell, right-aligned text
  // from its left edge.
  EXPECT_GT(Ink(grid->Handle(), rightPart(r2)), 0);
  EXPECT_EQ(Ink(grid->Handle(), leftPart(r2)), 0);
  EXPECT_GT(Ink(grid->Handle(), leftPart(r3)), 0);
  EXPECT_EQ(Ink(grid->Handle(), rightPart(r3)), 0);
  // Where the cells stood left to right lies the empty part of the grid.
  EXPECT_EQ(Ink(grid->Handle(), TRect{1, l2.Top + 1, W - 5 * 64 - 10, l2.Bottom - 1}), 0);
  RightToLeft(false);
  EXPECT_EQ(grid->CellRect(2, 2), l2);
}

TEST_F(GridMirrorTest, CheckBoxesAndButtonsAreFoundWhereTheyAreDrawn) {
  grid->AddCheckBox(1, 2, true, false);
  grid->MouseActions()->PreciseCheckBoxCheck = true;
  grid->AddButton(3, 3, 30, 16, "…", haLeft, vaTop);
  grid->Repaint();
  const TRect cbLtr = grid->CellRect(1, 2), buttonLtr = grid->ButtonRect(3, 3);
  const int W = grid->ClientWidth();
  const int y = cbLtr.Top + (cbLtr.Bottom - cbLtr.Top) / 2;
  EXPECT_TRUE(grid->IsInCheckBox(1, 2, cbLtr.Left + 8, cbLtr.Top + 8));
  RightToLeft();
  grid->Repaint();
  const TRect cb = grid->CellRect(1, 2);
  // The box stands at the right end of the mirrored cell: drawn and hit there.
  EXPECT_TRUE(grid->IsInCheckBox(1, 2, cb.Right - 8, cb.Top + 8));
  EXPECT_FALSE(grid->IsInCheckBox(1, 2, cb.Left + 8, cb.Top + 8));
  EXPECT_GT(Ink(grid->Handle(), TRect{cb.Right - 20, cb.Top + 1, cb.Right - 1, cb.Bottom - 1}), 0);
  EXPECT_EQ(Ink(grid->Handle(), TRect{cb.Left + 1, y - 2, cb.Left + 20, y + 2}), 0);
  // The button keeps its offset from the cell's edge, measured from the right.
  const TRect b = grid->ButtonRect(3, 3);
  EXPECT_EQ(b, (TRect{W - buttonLtr.Right, buttonLtr.Top, W - buttonLtr.Left, buttonLtr.Bottom}));
  EXPECT_NE(WindowPixel(grid->Handle(), b.Left + 2, b.Top + 2), COLORREF(0xFFFFFF));
}

TEST_F(GridMirrorTest, TheBackgroundFillsTheEmptyPartLeftOfTheCells) {
  RightToLeft();
  grid->Repaint();
  const COLORREF plain = WindowPixel(grid->Handle(), 5, 40);
  grid->BackGround()->SetDisplay(bdGradientHorz);
  grid->BackGround()->SetColor(0x0000FF);
  grid->BackGround()->SetColorTo(0xFF0000);
  grid->Repaint();
  // Left of the cells the gradient starts red (its left end), not the grid's colour.
  const COLORREF left = WindowPixel(grid->Handle(), 5, 40);
  EXPECT_NE(left, plain);
  EXPECT_GT(GetRValue(left), GetBValue(left));
}

TEST_F(GridMirrorTest, TheFloatingFooterRunsFromTheRightEdge) {
  FillCoordinates();
  grid->SetColCount(3);
  grid->FloatingFooter()->SetColor(clYellow);
  grid->FloatingFooter()->SetHeight(24);
  grid->FloatingFooter()->SetVisible(true);
  std::vector<int> clicked;
  grid->OnClickCell = [&](TObject*, int, int ACol) { clicked.push_back(ACol); };
  RightToLeft();
  scope.Backend().Pump();
  TFooterPanel* p = grid->FooterPanel();
  ASSERT_NE(p, nullptr);
  ASSERT_GT(p->Height(), 0);
  p->Repaint();
  SavePng(form->Handle(), "rtl-footer.png");
  const int w = p->ClientWidth(), h = p->ClientHeight();
  const int cells = grid->ColWidths(0) + grid->ColWidths(1) + grid->ColWidths(2);
  ASSERT_LT(cells + 10, w);
  // The footer's colour over the columns at the right, the grid's colour left of them.
  EXPECT_EQ(WindowPixel(p->Handle(), w - cells + 3, h / 2), COLORREF(ColorToRGB(clYellow)));
  EXPECT_EQ(WindowPixel(p->Handle(), 3, h / 2), COLORREF(0xFFFFFF));
  // Text of the last row (fixed cells), in the rightmost column 0.
  EXPECT_GT(Ink(p->Handle(), TRect{w - grid->ColWidths(0) + 2, 2, w - 2, h - 2}), 0);
  // A click at the right edge is in column 0, one left of all columns in none.
  for (int x : {w - 3, w - grid->ColWidths(0) - 3, 5}) robot.Click(p->Handle(), x, h / 2);
  EXPECT_EQ(clicked, (std::vector<int>{0, 1}));
}

}  // namespace
