// The string grid in a right-to-left layout (a Middle-East system, BiDiMode right to
// left): arrow keys over fixed cells, the text editor's place, the selection resizer, the
// node hit test and the search footer; and the design-time quick-configuration box.
#include <cstdlib>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "grid/RavIze.h"
#include "grid/VezIdidSearchFooter.h"
#include "platform/rtl/SysLocale.h"

namespace {

class GridRightToLeftTest : public GridTest {
protected:
  GridRightToLeftTest() {
    grid->SetBounds(0, 0, 500, 300);
    grid->SetColCount(5);
    grid->SetRowCount(5);
    FillCoordinates();
  }
  ~GridRightToLeftTest() override { SysLocale = saved; }
  void RightToLeft() {
    SysLocale.MiddleEast = true;
    grid->SetBiDiMode(bdRightToLeft);
  }
  TRobot robot;
  TSysLocale saved = SysLocale;
};

TEST_F(GridRightToLeftTest, LeftAndRightSwapWhenSkippingFixedCells) {
  grid->OnIsFixedCell = [](TObject*, int, int ACol, bool& IsFixed) { IsFixed = ACol == 2; };
  grid->SetFocus();
  struct Case {
    bool rtl;
    int from;
    WORD key;
    int to;
  } cases[] = {{false, 1, VK_RIGHT, 3}, {false, 3, VK_LEFT, 1}, {true, 1, VK_LEFT, 3}, {true, 3, VK_RIGHT, 1}};
  for (const Case& c : cases) {
    SysLocale.MiddleEast = c.rtl;
    grid->SetBiDiMode(c.rtl ? bdRightToLeft : bdLeftToRight);
    grid->SetRow(1);
    grid->SetCol(c.from);
    robot.PressKey(c.key);
    EXPECT_EQ(grid->Col(), c.to) << c.rtl << " " << c.from;
  }
}

TEST_F(GridRightToLeftTest, TheTextEditorSitsOnePixelRightOfTheCell) {
  grid->SetOptions(grid->Options() + goEditing);
  grid->SetFocus();
  for (bool rtl : {false, true}) {
    grid->HideInplaceEdit();
    SysLocale.MiddleEast = rtl;
    grid->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    grid->SetRow(2);
    grid->SetCol(2);
    grid->ShowInplaceEdit();
    scope.Backend().Pump();
    ASSERT_NE(grid->GetInplaceEditor(), nullptr);
    const TRect cell = grid->CellRect(2, 2);
    EXPECT_EQ(grid->GetInplaceEditor()->Left(), cell.Left + (rtl ? 1 : 0)) << rtl;
    EXPECT_EQ(grid->GetInplaceEditor()->Width(), cell.Right - cell.Left - 1) << rtl;
  }
}

TEST_F(GridRightToLeftTest, TheSelectionResizerStandsAtTheCellsLeft) {
  grid->SelectionRectangle = true;
  grid->SelectionResizer = true;
  grid->SetSelection(TGridRect{1, 1, 2, 2});
  const TRect cell = grid->CellRect(2, 2);
  auto dark = [&](int x, int y) { return WindowPixel(grid->Handle(), x, y) == COLORREF(0); };
  // Points inside the handle and off the selection's border lines (the cell's left side
  // is inside the selection, so it has no border line).
  grid->Repaint();
  EXPECT_TRUE(dark(cell.Right - 4, cell.Bottom - 3));
  EXPECT_FALSE(dark(cell.Left + 2, cell.Bottom - 3));
  // Right to left the whole grid is mirrored: the cell stands mirrored and its handle at
  // its bottom-left corner, past the selection's outer line there.
  RightToLeft();
  grid->Repaint();
  if (const char* dir = std::getenv("LORM_GRID_PNG_DIR"))
    SaveWindowPng(grid->Handle(), (std::string(dir) + "/rtl-resizer.png"));
  const TRect mirrored = grid->CellRect(2, 2);
  EXPECT_EQ(mirrored.Right, grid->ClientWidth() - cell.Left);
  EXPECT_TRUE(dark(mirrored.Left + 3, mirrored.Bottom - 3));
  EXPECT_FALSE(dark(mirrored.Right - 4, mirrored.Bottom - 3));
  EXPECT_FALSE(dark(mirrored.Left + 3, mirrored.Bottom - 8));
}

TEST_F(GridRightToLeftTest, TheNodeIsHitAtTheRightEdge) {
  grid->SetFixedCols(0);
  grid->AddNode(1, 2);
  grid->MouseActions()->PreciseNodeClick = true;
  const int I = grid->CellNode()->NodeIndent(), L = grid->GetNodeLevel(1), W = grid->Width();
  ASSERT_GE(L, 1);
  const int inside = (L - 1) * I + 5;
  EXPECT_TRUE(grid->InNodeRect(1, inside));
  grid->SetBiDiMode(bdRightToLeft);
  EXPECT_FALSE(grid->InNodeRect(1, inside));
  EXPECT_TRUE(grid->InNodeRect(1, W - (L - 1) * I - 1));
  EXPECT_TRUE(grid->InNodeRect(1, W - 2 - L * I - 4));  // G = 4 for the flat node
  EXPECT_FALSE(grid->InNodeRect(1, W - 2 - L * I - 5));
  EXPECT_FALSE(grid->InNodeRect(1, W - (L - 1) * I));
}

TEST_F(GridRightToLeftTest, TheSearchFooterMirrorsItsButtons) {
  RightToLeft();
  grid->SearchFooter()->SetVisible(true);
  TSearchPanel* p = grid->SearchPanel();
  ASSERT_NE(p, nullptr);
  p->Arrange();
  const int w = p->Width();
  EXPECT_EQ(p->CloseButton()->Left(), w - 14 - 5);  // 5 pixels from the right edge
  EXPECT_EQ(p->SearchEdit()->Left(), w - 110 - 25);
  EXPECT_EQ(p->ForwardButton()->Left(), w - 90 - 140);
  // The match-case box mirrors too, clear of the search edit and the close button.
  TControl* box = p->MatchCaseBox();
  EXPECT_EQ(box->Left(), w - box->Width() - 425);
  EXPECT_LE(box->Left() + box->Width(), p->SearchEdit()->Left());
  EXPECT_LE(box->Left() + box->Width(), p->CloseButton()->Left());
  SysLocale.MiddleEast = false;
  p->Arrange();
  EXPECT_EQ(p->CloseButton()->Left(), 5);
  EXPECT_EQ(p->MatchCaseBox()->Left(), 425);
}

TEST_F(GridRightToLeftTest, AButtonsGlyphChangesSidesWhenItReadsRightToLeft) {
  auto* b = new TVezIdidButton(form);
  b->SetParent(form);
  b->SetBounds(10, 320, 120, 30);
  TBitmap glyph(16, 16);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  glyph.Canvas()->SetPixel(0, 15, clLime);  // the transparent colour
  b->SetGlyph(&glyph);
  b->SetCaption("OK");
  b->SetLayout(blGlyphLeft);
  b->SetMargin(4);
  auto redAt = [&](int x) { return WindowPixel(form->Handle(), 10 + x, 320 + 15) == COLORREF(0x0000FF); };
  b->Repaint();
  EXPECT_TRUE(redAt(10));
  EXPECT_FALSE(redAt(110));
  RightToLeft();
  b->SetBiDiMode(bdRightToLeft);
  b->Repaint();
  EXPECT_FALSE(redAt(10));
  EXPECT_TRUE(redAt(110));
}

TEST_F(GridRightToLeftTest, EndingAHorizontalScrollRepaintsMergedCellsWhole) {
  auto pendingWidth = [&] {
    scope.Backend().Pump();
    SendMessage(grid->Handle(), WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    RECT r{};
    GetUpdateRect(grid->Handle(), &r, FALSE);
    return r.right - r.left;
  };
  RightToLeft();
  EXPECT_EQ(pendingWidth(), 0);  // nothing merged
  grid->MergeCells(1, 1, 2, 1);
  EXPECT_EQ(pendingWidth(), grid->ClientWidth());
  SysLocale.MiddleEast = false;
  EXPECT_EQ(pendingWidth(), 0);
}

class GridDesignerTest : public GridTest {
protected:
  GridDesignerTest() {
    grid->SetBounds(0, 0, 400, 300);
    grid->SetColCount(2);
    grid->SetRowCount(2);
    grid->SetDesigning(true);
    box = grid->DesignerRect();
  }
  TPoint OnForm(int x, int y) { return form->ScreenToClient(grid->ClientToScreen(TPoint{x, y})); }
  void Click(int x, int y) {
    const TPoint p = OnForm(x, y);
    robot.Click(form->Handle(), p.X, p.Y);
  }
  TRobot robot;
  TRect box;
};

TEST_F(GridDesignerTest, TheBoxSitsInTheBottomRightCornerWithItsChoices) {
  const TRect c = grid->ClientRect();
  EXPECT_EQ(box.Right, c.Right);
  EXPECT_EQ(box.Bottom, c.Bottom);
  EXPECT_EQ(box.Right - box.Left, 150);
  EXPECT_EQ(grid->MouseOverDesignChoice(box.Left + 30, box.Top + 27), 1);
  EXPECT_EQ(grid->MouseOverDesignChoice(box.Left + 30, box.Top + 45), 2);
  EXPECT_EQ(grid->MouseOverDesignChoice(box.Right - 6, box.Top + 6), 3);
  EXPECT_EQ(grid->MouseOverDesignChoice(box.Left + 30, box.Top + 8), -1);  // the title
  EXPECT_EQ(grid->MouseOverDesignChoice(10, 10), -1);
  // The designer is asked and has the mouse outside the choices.
  EXPECT_EQ(grid->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(box.Left + 30, box.Top + 27)), 1);
  EXPECT_EQ(grid->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(10, 10)), 0);
  // Only at design time and with the helper shown.
  grid->SetDesigning(false);
  EXPECT_EQ(grid->MouseOverDesignChoice(box.Left + 30, box.Top + 27), -1);
  grid->SetDesigning(true);
  grid->ShowDesignHelper = false;
  EXPECT_EQ(grid->MouseOverDesignChoice(box.Left + 30, box.Top + 27), -1);
}

TEST_F(GridDesignerTest, ItShowsTheVersionAndTheCurrentSettings) {
  EXPECT_EQ(grid->GetVersion(), "5.0.2.0");
  grid->Repaint();
  // The info-tooltip background inside its grey frame.
  EXPECT_EQ(WindowPixel(grid->Handle(), box.Left, box.Top + 10), COLORREF(ColorToRGB(clGray)));
  EXPECT_EQ(WindowPixel(grid->Handle(), box.Left + 2, box.Bottom - 3), COLORREF(ColorToRGB(clInfoBk)));
  grid->SetDesigning(false);
  grid->Repaint();
  EXPECT_NE(WindowPixel(grid->Handle(), box.Left + 2, box.Bottom - 3), COLORREF(ColorToRGB(clInfoBk)));
}

TEST_F(GridDesignerTest, ClicksOnTheChoicesConfigureTheGrid) {
  const int formWidth = form->Width();
  int resizes = 0;
  form->OnResize = [&](TObject*) { ++resizes; };
  const bool editing = grid->Options().Contains(goEditing);
  Click(box.Left + 30, box.Top + 27);
  EXPECT_EQ(grid->Options().Contains(goEditing), !editing);
  EXPECT_EQ(form->Width(), formWidth);  // nudged there and back
  EXPECT_GE(resizes, 2);
  // The look menu: the nine looks, the current one checked; Enter on the third chooses it.
  grid->SetLook(glStandard);
  std::vector<std::string> captions;
  scope.Backend().WhenIdle([&] {
    robot.PressKey(VK_DOWN);
    robot.PressKey(VK_DOWN);
    robot.PressKey(VK_DOWN);
    robot.PressKey(VK_RETURN);
  });
  Click(box.Left + 30, box.Top + 45);
  scope.Backend().Pump();
  EXPECT_EQ(grid->Look(), glClassic);
  // A press beside the choices is the designer's and changes nothing.
  Click(10, 10);
  EXPECT_EQ(grid->Look(), glClassic);
  // The close glyph switches the helper off.
  Click(box.Right - 6, box.Top + 6);
  EXPECT_FALSE(grid->ShowDesignHelper);
}

}  // namespace
