// The background picture tiled through the cells: each cell shows the part of the picture
// that lies under it when the picture is repeated from the first cell of the chosen area
// over the whole grid, rows scrolled out of sight included. The picture covers the cell's
// text rectangle (inside its grid lines) widened left and up by the grid line width - 1;
// every pixel there is compared with the picture at ((x - originX) mod 7, (y - originY) mod 5),
// the origin being one pixel up and left of that area moved back by the widths of the columns
// and the heights of the rows from the first tiled ones up to the cell.
#include <string>

#include "GridTestSupport.h"

namespace {

class TileTest : public GridTest {
protected:
  static constexpr int kW = 7, kH = 5;
  static COLORREF PictureAt(int X, int Y) { return RGB(X * 30, Y * 40, 100); }

  TileTest() {
    grid->SetBounds(0, 0, 400, 300);
    grid->SetColCountEx(4);
    grid->SetRowCountEx(40);
    const int widths[] = {30, 41, 53, 37};
    for (int c = 0; c < 4; ++c) grid->SetColWidths(c, widths[c]);
    for (int r = 0; r < 40; ++r) grid->SetRowHeights(r, 17 + (r * 5) % 9);
    picture.SetSize(kW, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) picture.Canvas()->SetPixel(x, y, static_cast<TColor>(PictureAt(x, y)));
    grid->SetShowSelection(false);  // the current cell shows the picture too
    grid->BackGround()->SetDisplay(bdTile);
    grid->BackGround()->SetBitmap(&picture);
  }

  // Counts the pixels of the shown normal cells that differ from the tiled picture and
  // describes the first of them.
  int Mismatches(int FirstTiled, std::string& First) {
    grid->Repaint();
    const int glw = grid->GridLineWidth();
    int bad = 0;
    for (int r = grid->TopRow(); r < grid->TopRow() + grid->VisibleRowCount(); ++r)
      for (int c = 1; c < 4; ++c) {
        const TRect cell = grid->CellRect(c, r);
        const TRect A{cell.Left + 1, cell.Top + 1, cell.Right - glw, cell.Bottom - glw};
        int xoff = 0, yoff = 0;
        for (int k = FirstTiled; k < c; ++k) xoff += grid->ColWidths(k);
        for (int k = FirstTiled; k < r; ++k) yoff += grid->RowHeights(k);
        const int originX = A.Left - 1 - xoff, originY = A.Top - 1 - yoff;
        for (int y = A.Top; y < A.Bottom; ++y)
          for (int x = A.Left; x < A.Right; ++x) {
            const int px = ((x - originX) % kW + kW) % kW, py = ((y - originY) % kH + kH) % kH;
            const COLORREF got = WindowPixel(grid->Handle(), x, y), want = PictureAt(px, py);
            if (got != want && bad++ == 0)
              First = "cell (" + std::to_string(c) + ", " + std::to_string(r) + ") pixel (" + std::to_string(x) +
                      ", " + std::to_string(y) + "): " + std::to_string(got) + " instead of " + std::to_string(want);
          }
      }
    return bad;
  }

  TBitmap picture;
};

// Row heights changed between paints are summed anew; with every cell chosen the pattern
// runs from column 0 and row 0, with the normal cells only from the first normal ones.
// The last row is out of sight throughout, so the picture of the empty area below the rows
// must not be laid over the cells.
TEST_F(TileTest, NormalCellsTileFromTheFirstNormalCellWhileScrolled) {
  struct Step {
    const char* what;
    TBackGroundCells cells;
    int top, changedRow, changedHeight;
  };
  const Step steps[] = {{"normal cells, unscrolled", bcNormal, 1, -1, 0},
                        {"normal cells, scrolled to row 23", bcNormal, 23, -1, 0},
                        {"row 5 made 31 pixels high", bcNormal, 23, 5, 31},
                        {"all cells, scrolled to row 17", bcAll, 17, -1, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    grid->BackGround()->SetBackGroundCells(s.cells);
    grid->SetTopRow(s.top);
    if (s.changedRow >= 0) grid->SetRowHeights(s.changedRow, s.changedHeight);
    std::string first;
    EXPECT_EQ(Mismatches(s.cells == bcNormal ? 1 : 0, first), 0) << first;
  }
}

}  // namespace
