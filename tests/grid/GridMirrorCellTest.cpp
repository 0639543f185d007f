// The string grid mirrored right to left: rotated text, the in-cell scroll bar, pictures,
// the control editors' place, the node hit test and the grid button's caption.
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "GridTestSupport.h"
#include "grid/RavIze.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/rtl/SysLocale.h"

namespace {

class GridMirrorCellTest : public GridTest {
protected:
  GridMirrorCellTest() {
    grid->SetBounds(0, 0, 450, 300);
    grid->SetScrollBars(ssNone);
    grid->SetColCount(5);
    grid->SetRowCount(4);
    grid->SetColor(clWhite);
    grid->SetDefaultRowHeight(64);
    grid->SetDefaultColWidth(80);
    grid->Font()->SetColor(clBlack);
  }
  ~GridMirrorCellTest() override { SysLocale = saved; }
  void RightToLeft(bool On = true) {
    SysLocale.MiddleEast = On;
    grid->SetBiDiMode(On ? bdRightToLeft : bdLeftToRight);
  }
  // The dark (text) pixels of a cell as the screen shows it, one string per pixel row,
  // relative to the cell's top-left corner.
  // A copy of the grid's client area as the screen shows it.
  void Snap() {
    scope.Backend().Pump();
    (void)WindowPixel(grid->Handle(), 0, 0);  // paints what is pending
    snap.SetSize(grid->ClientWidth(), grid->ClientHeight());
    HDC dc = GetDC(grid->Handle());
    BitBlt(snap.Canvas()->GetHandle(), 0, 0, grid->ClientWidth(), grid->ClientHeight(), dc, 0, 0, SRCCOPY);
    ReleaseDC(grid->Handle(), dc);
    cairo_surface_t* s = GetBitmapSurface(snap.GetHandle());
    cairo_surface_flush(s);
    pixels = cairo_image_surface_get_data(s);
    stride = cairo_image_surface_get_stride(s);
  }
  COLORREF Pixel(int x, int y) const {
    uint32_t v;
    std::memcpy(&v, pixels + y * stride + x * 4, 4);
    return RGB(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
  }
  std::vector<std::string> Dark(int ACol, int ARow) {
    const TRect r = grid->CellRect(ACol, ARow);
    std::vector<std::string> rows;
    for (int y = r.Top + 2; y < r.Bottom - 2; ++y) {
      std::string line;
      for (int x = r.Left + 2; x < r.Right - 2; ++x) {
        const COLORREF c = Pixel(x, y);
        line += GetRValue(c) < 0x80 && GetGValue(c) < 0x80 && GetBValue(c) < 0x80 ? '#' : '.';
      }
      rows.push_back(line);
    }
    return rows;
  }
  // The first and the last pixel column (from the cell's left) that hold ink; {-1, -1} for none.
  static std::pair<int, int> InkColumns(const std::vector<std::string>& Rows) {
    int first = -1, last = -1;
    for (const std::string& line : Rows)
      for (int x = 0; x < int(line.size()); ++x)
        if (line[x] == '#') {
          if (first < 0 || x < first) first = x;
          last = std::max(last, x);
        }
    return {first, last};
  }
  void SavePng(HWND h, const char* name) {
    if (const char* dir = std::getenv("LORM_GRID_PNG_DIR"))
      SaveWindowPng(h, (std::filesystem::path(dir) / name).string());
  }
  TSysLocale saved = SysLocale;
  TBitmap snap;
  const unsigned char* pixels = nullptr;
  int stride = 0;
};

// Rotated text reads the same way in the mirrored cell: left-aligned text stands where
// right-aligned text stands left to right, pixel for pixel (not a mirror image), and the
// other way round; centred text keeps its place. Header cells do the same.
TEST_F(GridMirrorCellTest, RotatedTextStandsMirroredTheRightWayRound) {
  const int angles[] = {90, 45, 135, 200, 270, 315};
  const TAlignment aligns[] = {taLeftJustify, taRightJustify, taCenter};
  grid->SetColCount(1 + 3);
  grid->SetRowCount(1 + 6);
  grid->SetDefaultColWidth(70);
  grid->SetDefaultRowHeight(40);
  grid->SetBounds(0, 0, 320, 40 * 7 + 10);
  grid->SetRow(6);
  for (int a = 0; a < 6; ++a)
    for (int h = 0; h < 3; ++h) {
      grid->AddRotated(1 + h, 1 + a, angles[a], "Rk");
      grid->SetAlignments(1 + h, 1 + a, aligns[h]);
    }
  grid->AddRotated(1, 0, 90, "Rk");
  grid->AddRotated(2, 0, 90, "Rk");
  grid->SetAlignments(2, 0, taRightJustify);
  grid->Repaint();
  Snap();
  SavePng(grid->Handle(), "rtl-rotated-ltr.png");
  std::vector<std::vector<std::string>> ltr;
  for (int r = 0; r <= 6; ++r)
    for (int c = 1; c <= 3; ++c) ltr.push_back(Dark(c, r));
  RightToLeft();
  grid->Repaint();
  Snap();
  SavePng(grid->Handle(), "rtl-rotated.png");
  auto at = [&](int c, int r) { return ltr[std::size_t(r * 3 + c - 1)]; };
  for (int r = 0; r <= 6; ++r)
    for (int c = 1; c <= 3; ++c) {
      if (r == 0 && c == 3) continue;
      SCOPED_TRACE(testing::Message() << "cell " << c << ":" << r);
      const int opposite = c == 3 ? 3 : 3 - c;  // left <-> right, centre stays
      const std::vector<std::string> shown = Dark(c, r);
      EXPECT_NE(InkColumns(shown).first, -1);
      if (r > 0) {
        EXPECT_EQ(shown, at(opposite, r));
      } else {
        // A header's insets (one pixel at the left, two at the right) are mirrored with
        // it: the text stands one pixel further right.
        std::vector<std::string> moved = at(opposite, r);
        for (std::string& line : moved) line = "." + line.substr(0, line.size() - 1);
        EXPECT_EQ(shown, moved);
      }
    }
  // A left-aligned upright column of text stands at the mirrored place: as far from the
  // cell's right edge as it stood from the left one, give or take the glyphs' own margins.
  const int w = grid->CellRect(1, 2).Width() - 4;
  const auto before = InkColumns(at(1, 1)), after = InkColumns(Dark(1, 1));
  EXPECT_LE(std::abs((w - 1 - after.second) - before.first), 3);
  EXPECT_LE(std::abs((w - 1 - after.first) - before.second), 3);
  EXPECT_GT(after.first, w / 2);
}

// The in-cell scroll bar stands at the cell's left edge on the screen, the same bar as left
// to right (thumb at the same height), and the text keeps clear of it; the bar laid over
// the cell under the mouse stands there too and moves the position as left to right.
TEST_F(GridMirrorCellTest, TheInCellScrollBarStandsAtTheCellsLeftEdge) {
  grid->SetRow(3);
  grid->AddScrollBar(2, 1, false);
  const int w = grid->CellScrollBar(0)->Width();
  ASSERT_GT(w, 8);
  const TRect l = grid->CellRect(2, 1);
  grid->SetCellEx(2, 1, "MMMMMMMMMMMMMMMM");
  grid->SetAlignments(2, 1, taRightJustify);
  grid->SetScrollProp(2, 1, TScrollProp{20, 100});
  grid->SetScrollPosition(2, 1, 30);
  grid->Repaint();
  Snap();
  SavePng(grid->Handle(), "rtl-cell-scroll-ltr.png");

  // Left to right: the bar's columns just left of the cell's grid line (its last column).
  std::vector<std::vector<COLORREF>> bar(static_cast<std::size_t>(w));
  for (int i = 0; i < w; ++i)
    for (int y = l.Top; y < l.Bottom; ++y) bar[std::size_t(i)].push_back(Pixel(l.Right - 1 - w + i, y));
  EXPECT_NE(bar[std::size_t(w / 2)][2], COLORREF(0xFFFFFF));
  RightToLeft();
  grid->Repaint();
  Snap();
  SavePng(grid->Handle(), "rtl-cell-scroll.png");
  const TRect r = grid->CellRect(2, 1);
  ASSERT_EQ(r.Width(), l.Width());
  // The grid line stands at the cell's left now, and the mirrored place of
  // [Right - 1 - w, Right - 1) is [Left + 1, Left + 1 + w): the same columns in the same
  // order (the thumb at the same height), not a mirror image.
  for (int i = 0; i < w; ++i) {
    SCOPED_TRACE(i);
    std::vector<COLORREF> column;
    for (int y = r.Top; y < r.Bottom; ++y) column.push_back(Pixel(r.Left + 1 + i, y));
    EXPECT_EQ(column, bar[std::size_t(i)]);
  }
  // Right-aligned text reads from the cell's left edge, beside the bar, not under it.
  const auto ink = InkColumns(Dark(2, 1));
  ASSERT_NE(ink.first, -1);
  const int textLeft = r.Left + 2 + ink.first, barRight = r.Left + 1 + w;
  EXPECT_GE(textLeft, barRight);
  EXPECT_LT(textLeft, barRight + 8);
  // Nothing of the bar at the cell's right edge.
  for (int y = r.Top + 2; y < r.Bottom - 2; ++y) EXPECT_EQ(Pixel(r.Right - 4, y), COLORREF(0xFFFFFF)) << y;

  TScrollBar* hover = grid->CellScrollBar(1);
  TRobot robot;
  robot.MoveTo(grid->Handle(), r.Right - 5, r.Top + 5);
  ASSERT_TRUE(hover->Visible());
  const int lw = grid->GridLineWidth();
  EXPECT_EQ(hover->Left(), r.Left + lw);
  EXPECT_EQ(hover->Width(), 17);
  robot.Click(hover->Handle(), 8, hover->Height() - 3);  // the down arrow
  EXPECT_EQ(grid->GetScrollPosition(2, 1), 31);
  robot.Click(hover->Handle(), 8, 2);  // the up arrow
  robot.Click(hover->Handle(), 8, 2);
  EXPECT_EQ(grid->GetScrollPosition(2, 1), 29);

  // The painting bar, when shown, follows the current cell's left edge.
  TScrollBar* painter = grid->CellScrollBar(0);
  painter->SetVisible(true);
  grid->CellControlsUpdate();
  EXPECT_EQ(painter->Left(), grid->CellRect(grid->Col(), grid->Row()).Left);
  RightToLeft(false);
  grid->CellControlsUpdate();
  EXPECT_EQ(painter->BoundsRect().Right, grid->CellRect(grid->Col(), grid->Row()).Right);
  painter->SetVisible(false);
}

// A control editor (spin, combo, edit with button) stands over the cell as the text editor
// does: right to left one pixel in from the cell's left edge (its grid line), one narrower.
TEST_F(GridMirrorCellTest, ControlEditorsStandOnePixelInFromTheLeftGridLine) {
  grid->SetOptions(grid->Options() + goEditing);
  const struct {
    TEditorType Kind;
    TWinControl* (*Editor)(TDavEvadurAvuz*);
  } cases[] = {
      {edSpinEdit, [](TDavEvadurAvuz* g) -> TWinControl* { return g->Spin(); }},
      {edComboList, [](TDavEvadurAvuz* g) -> TWinControl* { return g->Combo(); }},
      {edEditBtn, [](TDavEvadurAvuz* g) -> TWinControl* { return g->EditBtn(); }},
  };
  grid->SetFocus();
  for (const auto& c : cases)
    for (bool rtl : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.Kind << (rtl ? " rtl" : " ltr"));
      RightToLeft(rtl);
      grid->OnGetEditorType = [&c](TObject*, int, int, TEditorType& e) { e = c.Kind; };
      grid->SetRow(2);
      grid->SetCol(2);
      TRobot robot;
      robot.PressKey(VK_F2);
      scope.Backend().Pump();
      TWinControl* e = c.Editor(grid);
      ASSERT_TRUE(e->Visible());
      const TRect cell = grid->CellRect(2, 2);
      EXPECT_EQ(e->Left(), cell.Left + (rtl ? 1 : 0));
      EXPECT_EQ(e->Width(), cell.Width() - (rtl ? 2 : 1));
      robot.PressKey(VK_ESCAPE);
      scope.Backend().Pump();
    }
}

// A grid button's caption reads right to left with its mode: a full stop typed after the
// letter stands at the caption's left end.
TEST_F(GridMirrorCellTest, AButtonCaptionReadsRightToLeft) {
  auto* b = new TVezIdidButton(form);
  b->SetParent(form);
  b->SetBounds(10, 320, 90, 30);
  b->SetCaption("M.");
  // The number of dark pixels in the caption's leftmost dark column.
  auto leftColumnInk = [&] {
    b->Repaint();
    for (int x = 14; x < 96; ++x) {
      int n = 0;
      for (int y = 324; y < 346; ++y) {
        const COLORREF c = WindowPixel(form->Handle(), x, y);
        if (GetRValue(c) < 0x80 && GetGValue(c) < 0x80 && GetBValue(c) < 0x80) ++n;
      }
      if (n > 0) return n;
    }
    return 0;
  };
  const int ltr = leftColumnInk();
  EXPECT_GT(ltr, 5);  // the letter's stem
  SysLocale.MiddleEast = true;
  b->SetBiDiMode(bdRightToLeft);
  const int rtl = leftColumnInk();
  EXPECT_GT(rtl, 0);
  EXPECT_LE(rtl, 3);  // the full stop
}

// Right to left a node's box is hit at the right edge, left of the vertical scroll bar
// when the rows do not all fit.
TEST_F(GridMirrorCellTest, TheNodeIsHitLeftOfTheVerticalScrollBar) {
  grid->SetFixedCols(0);
  grid->SetRowCount(40);
  grid->SetScrollBars(ssVertical);
  grid->AddNode(1, 2);
  grid->MouseActions()->PreciseNodeClick = true;
  RightToLeft();
  ASSERT_GT(grid->RowCount() - grid->FixedRows(), grid->VisibleRowCount());
  const int I = grid->CellNode()->NodeIndent(), L = grid->GetNodeLevel(1), W = grid->Width();
  const int sb = GetSystemMetrics(SM_CXVSCROLL), G = 4;  // G: the flat node's
  ASSERT_GE(L, 1);
  const struct {
    int X;
    bool Hit;
  } cases[] = {{W - sb - 2 - L * I - G, true}, {W - sb - 2 - L * I - G - 1, false},
               {W - sb - (L - 1) * I - 1, true}, {W - sb - (L - 1) * I, false}};
  for (const auto& c : cases) EXPECT_EQ(grid->InNodeRect(1, c.X), c.Hit) << c.X;
}

// Pictures stand at the mirrored place the right way round: a left-aligned picture right
// to left shows exactly as a right-aligned one left to right, and the other way round.
TEST_F(GridMirrorCellTest, PicturesStandMirroredTheRightWayRound) {
  // Red, green and blue bands from the left; the top-left pixel is the transparent colour.
  TBitmap bands;
  bands.SetSize(12, 10);
  const TColor colours[] = {clRed, clLime, clBlue};
  for (int i = 0; i < 3; ++i) {
    bands.Canvas()->Brush()->SetColor(colours[i]);
    bands.Canvas()->FillRect(TRect{i * 4, 0, i * 4 + 4, 10});
  }
  bands.Canvas()->SetPixel(0, 0, clFuchsia);
  TImageList images(form);
  images.SetWidth(12);
  images.SetHeight(10);
  images.Add(&bands, nullptr);
  grid->SetGridImages(&images);
  TPicture picture;
  picture.SetGraphic(&bands);
  grid->SetRow(3);
  const struct {
    const char* Name;
    std::function<void(TCellHAlign)> Add;
  } cases[] = {
      {"bitmap", [&](TCellHAlign H) { grid->AddBitmap(2, 1, &bands, false, H, vaCenter); }},
      {"transparent bitmap", [&](TCellHAlign H) { grid->AddBitmap(2, 1, &bands, true, H, vaCenter); }},
      {"image list", [&](TCellHAlign H) { grid->AddImageIdx(2, 1, 0, H, vaCenter); }},
      {"picture", [&](TCellHAlign H) { grid->AddPicture(2, 1, &picture, false, noStretch, 0, H, vaCenter); }},
  };
  // The cell's pixels without its left and right columns (where the grid line changes side).
  auto cellPixels = [&] {
    grid->Repaint();
    Snap();
    const TRect r = grid->CellRect(2, 1);
    std::vector<COLORREF> px;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left + 1; x < r.Right - 1; ++x) px.push_back(Pixel(x, y));
    return px;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    RightToLeft(false);
    c.Add(haLeft);
    const std::vector<COLORREF> left = cellPixels();
    c.Add(haRight);
    const std::vector<COLORREF> right = cellPixels();
    ASSERT_NE(left, right);
    EXPECT_NE(std::find(left.begin(), left.end(), COLORREF(0x0000FF)), left.end());  // red drawn
    RightToLeft();
    c.Add(haLeft);
    EXPECT_EQ(cellPixels(), right);
    c.Add(haRight);
    EXPECT_EQ(cellPixels(), left);
  }
  SavePng(grid->Handle(), "rtl-pictures.png");
  grid->SetGridImages(nullptr);
}

// The cells' vertical lines stand at the exact mirror of their left-to-right places (the
// line at a cell's right edge shows at its left edge), in the header and the data rows.
TEST_F(GridMirrorCellTest, GridLinesStandAtTheirMirroredPlaces) {
  grid->SetRow(3);
  auto lineColumns = [&](int Y) {
    grid->Repaint();
    Snap();
    std::vector<int> xs;
    const COLORREF line = ColorToRGB(grid->GridLineColor());
    for (int x = 0; x < grid->ClientWidth(); ++x)
      if (Pixel(x, Y) == line) xs.push_back(x);
    return xs;
  };
  const int dataY = grid->CellRect(2, 2).Top + 10;
  const std::vector<int> ltr = lineColumns(dataY);
  ASSERT_GE(ltr.size(), 4u);
  RightToLeft();
  std::vector<int> mirrored;
  for (int x : ltr) mirrored.insert(mirrored.begin(), grid->ClientWidth() - 1 - x);
  EXPECT_EQ(lineColumns(dataY), mirrored);
}

// In the floating footer, whose cells are laid out mirrored already, a cell's scroll bar
// stands at its left edge right to left too.
TEST_F(GridMirrorCellTest, TheFloatingFootersScrollBarStandsAtTheCellsLeftEdge) {
  grid->SetColCount(3);
  grid->SetDefaultRowHeight(24);
  grid->FloatingFooter()->SetColor(clYellow);
  grid->FloatingFooter()->SetHeight(30);
  grid->FloatingFooter()->SetVisible(true);
  const int last = grid->RowCount() - 1;
  grid->AddScrollBar(1, last, false);
  grid->SetScrollProp(1, last, TScrollProp{10, 100});
  // Pixels off the cell's background (taken at its middle) in the leftmost and the
  // rightmost 16 columns of the cell.
  auto ends = [&](bool Rtl) {
    RightToLeft(Rtl);
    scope.Backend().Pump();
    TFooterPanel* p = grid->FooterPanel();
    EXPECT_NE(p, nullptr);
    if (!p) return std::pair<int, int>{0, 0};
    p->Repaint();
    const int w0 = grid->ColWidths(0), w1 = grid->ColWidths(1), h = p->ClientHeight();
    const int left = Rtl ? p->ClientWidth() - w0 - w1 : w0, right = left + w1;
    const COLORREF back = WindowPixel(p->Handle(), (left + right) / 2, h / 2);
    auto off = [&](int From, int To) {
      int n = 0;
      for (int y = 4; y < h - 4; ++y)
        for (int x = From; x < To; ++x)
          if (WindowPixel(p->Handle(), x, y) != back) ++n;
      return n;
    };
    if (Rtl) SavePng(form->Handle(), "rtl-footer-scroll.png");
    return std::pair<int, int>{off(left + 2, left + 16), off(right - 16, right - 2)};
  };
  const auto ltr = ends(false), rtl = ends(true);
  EXPECT_EQ(ltr.first, 0);
  EXPECT_GT(ltr.second, 50);
  EXPECT_GT(rtl.first, 50);
  EXPECT_EQ(rtl.second, 0);
}

}  // namespace
