// The ranges the marking, unmarking and checking members reach on a grid with fixed rows and
// columns, footer rows, right fixed columns and hidden columns.
#include <functional>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "grid/Deacheck.h"

namespace {

// Eight stored columns, two of them hidden (six shown), six rows; one fixed row, one fixed
// column, one footer row and one right fixed column.
class MarkMembersTest : public GridTest {
protected:
  MarkMembersTest() {
    grid->SetColCount(8);
    grid->SetRowCount(6);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    grid->SetFixedFooters(1);
    grid->SetFixedRightCols(1);
    grid->HideColumns(2, 3);
  }
  void FillAll(const std::string& S) {
    for (int r = 0; r < grid->RowCount(); ++r)
      for (int c = 0; c < grid->TotalColCount(); ++c) grid->SetCellEx(c, r, S);
  }
};

struct TRangeCase {
  const char* name;
  std::function<void(TDavEvadurAvuz*)> call;
  int fromRow, toRow, fromCol, toCol;
};

TEST_F(MarkMembersTest, SharedCounts) {
  EXPECT_EQ(grid->ColCount(), 6);
  EXPECT_EQ(grid->NumHiddenColumns(), 2);
  EXPECT_EQ(grid->TotalColCount(), 8);
}

// Every marking member wraps "x" in its tag pair exactly over the cells of its range.
TEST_F(MarkMembersTest, MarkingMembersReachTheirRanges) {
  // Rows of a column: all 0..5, normal 1..4. Columns of a row: all 0..5, normal 1..4; the
  // highlighting of the whole grid runs to ColCount + hidden - FixedRightCols - 1 = 6.
  const std::vector<std::pair<std::string, TRangeCase>> cases = {
      {"<hi>x</hi>", {"HilightInCol fixed", [](TDavEvadurAvuz* g) { g->HilightInCol(true, false, 2, "x"); }, 0, 5, 2, 2}},
      {"<hi>x</hi>", {"HilightInCol", [](TDavEvadurAvuz* g) { g->HilightInCol(false, false, 2, "x"); }, 1, 4, 2, 2}},
      {"<e>x</e>", {"MarkInCol fixed", [](TDavEvadurAvuz* g) { g->MarkInCol(true, false, 3, "x"); }, 0, 5, 3, 3}},
      {"<e>x</e>", {"MarkInCol", [](TDavEvadurAvuz* g) { g->MarkInCol(false, false, 3, "x"); }, 1, 4, 3, 3}},
      {"<hi>x</hi>", {"HilightInRow fixed", [](TDavEvadurAvuz* g) { g->HilightInRow(true, false, 2, "x"); }, 2, 2, 0, 5}},
      {"<hi>x</hi>", {"HilightInRow", [](TDavEvadurAvuz* g) { g->HilightInRow(false, false, 2, "x"); }, 2, 2, 1, 4}},
      {"<e>x</e>", {"MarkInRow fixed", [](TDavEvadurAvuz* g) { g->MarkInRow(true, false, 3, "x"); }, 3, 3, 0, 5}},
      {"<e>x</e>", {"MarkInRow", [](TDavEvadurAvuz* g) { g->MarkInRow(false, false, 3, "x"); }, 3, 3, 1, 4}},
      {"<hi>x</hi>", {"HilightInGrid fixed", [](TDavEvadurAvuz* g) { g->HilightInGrid(true, false, "x"); }, 0, 5, 0, 5}},
      {"<hi>x</hi>", {"HilightInGrid", [](TDavEvadurAvuz* g) { g->HilightInGrid(false, false, "x"); }, 1, 4, 1, 6}},
      {"<e>x</e>", {"MarkInGrid fixed", [](TDavEvadurAvuz* g) { g->MarkInGrid(true, false, "x"); }, 0, 5, 0, 5}},
      {"<e>x</e>", {"MarkInGrid", [](TDavEvadurAvuz* g) { g->MarkInGrid(false, false, "x"); }, 1, 4, 1, 4}},
  };
  for (const auto& [marked, c] : cases) {
    SCOPED_TRACE(c.name);
    FillAll("x");
    c.call(grid);
    for (int r = 0; r < 6; ++r)
      for (int k = 0; k < 8; ++k) {
        const bool in = r >= c.fromRow && r <= c.toRow && k >= c.fromCol && k <= c.toCol;
        EXPECT_EQ(grid->GetCellEx(k, r), in ? marked : "x") << "cell " << k << "," << r;
      }
  }
}

// Every unmarking member takes its own pairs out over its range and leaves the other tag.
TEST_F(MarkMembersTest, UnmarkingMembersReachTheirRanges) {
  const std::string both = "<e>a</e><hi>b</hi>";
  // The unmarking of rows and of the grid reaches ColCount + hidden - 1 = 7 (fixed) or
  // ColCount + hidden - FixedRightCols - 1 = 6.
  const std::vector<std::pair<std::string, TRangeCase>> cases = {
      {"<e>a</e>b", {"UnHilightInCol fixed", [](TDavEvadurAvuz* g) { g->UnHilightInCol(true, 2); }, 0, 5, 2, 2}},
      {"<e>a</e>b", {"UnHilightInCol", [](TDavEvadurAvuz* g) { g->UnHilightInCol(false, 2); }, 1, 4, 2, 2}},
      {"a<hi>b</hi>", {"UnMarkInCol fixed", [](TDavEvadurAvuz* g) { g->UnMarkInCol(true, 4); }, 0, 5, 4, 4}},
      {"a<hi>b</hi>", {"UnMarkInCol", [](TDavEvadurAvuz* g) { g->UnMarkInCol(false, 4); }, 1, 4, 4, 4}},
      {"<e>a</e>b", {"UnHilightInRow fixed", [](TDavEvadurAvuz* g) { g->UnHilightInRow(true, 1); }, 1, 1, 0, 7}},
      {"<e>a</e>b", {"UnHilightInRow", [](TDavEvadurAvuz* g) { g->UnHilightInRow(false, 1); }, 1, 1, 1, 6}},
      {"a<hi>b</hi>", {"UnMarkInRow fixed", [](TDavEvadurAvuz* g) { g->UnMarkInRow(true, 4); }, 4, 4, 0, 7}},
      {"a<hi>b</hi>", {"UnMarkInRow", [](TDavEvadurAvuz* g) { g->UnMarkInRow(false, 4); }, 4, 4, 1, 6}},
      {"<e>a</e>b", {"UnHilightInGrid fixed", [](TDavEvadurAvuz* g) { g->UnHilightInGrid(true); }, 0, 5, 0, 7}},
      {"a<hi>b</hi>", {"UnMarkInGrid fixed", [](TDavEvadurAvuz* g) { g->UnMarkInGrid(true); }, 0, 5, 0, 7}},
      {"a<hi>b</hi>", {"UnMarkInGrid", [](TDavEvadurAvuz* g) { g->UnMarkInGrid(false); }, 1, 4, 1, 6}},
      {"a<hi>b</hi>", {"UnMarkInCell", [](TDavEvadurAvuz* g) { g->UnMarkInCell(5, 3); }, 3, 3, 5, 5}},
  };
  for (const auto& [left, c] : cases) {
    SCOPED_TRACE(c.name);
    FillAll(both);
    c.call(grid);
    for (int r = 0; r < 6; ++r)
      for (int k = 0; k < 8; ++k) {
        const bool in = r >= c.fromRow && r <= c.toRow && k >= c.fromCol && k <= c.toCol;
        EXPECT_EQ(grid->GetCellEx(k, r), in ? left : both) << "cell " << k << "," << r;
      }
  }
}

TEST_F(MarkMembersTest, SingleTextMembersUseTheirTagsAndTheCaseFlag) {
  struct Case {
    const char* name;
    std::string got, want;
  };
  const std::vector<Case> cases = {
      {"HilightText no case", TDavEvadurAvuz::HilightText(false, "Ab ab", "ab"), "<hi>Ab</hi> <hi>ab</hi>"},
      {"HilightText case", TDavEvadurAvuz::HilightText(true, "Ab ab", "ab"), "Ab <hi>ab</hi>"},
      {"MarkText no case", TDavEvadurAvuz::MarkText(false, "Ab ab", "ab"), "<e>Ab</e> <e>ab</e>"},
      {"MarkText case", TDavEvadurAvuz::MarkText(true, "Ab ab", "ab"), "Ab <e>ab</e>"},
      {"UnHilightText", TDavEvadurAvuz::UnHilightText("<e>a</e> <hi>b</hi> &lt;"), "<e>a</e> b <"},
      {"UnMarkText", TDavEvadurAvuz::UnMarkText("<e>a</e> <hi>b</hi>"), "a <hi>b</hi>"},
      {"MarkText escapes", TDavEvadurAvuz::MarkText(false, "a < b", "b"), "a &lt; <e>b</e>"},
      {"round trip", TDavEvadurAvuz::UnMarkText(TDavEvadurAvuz::MarkText(false, "a < b", "b")), "a < b"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// CheckCol runs the checker over the rows of HilightInCol, CheckRow over the columns of
// HilightInRow; either answers false once a cell changed.
TEST_F(MarkMembersTest, CheckColAndCheckRowCorrectTheirRanges) {
  TCapitalCheck capital(form);
  capital.UseCorrect = true;
  grid->SetCellChecker(&capital);
  struct Case {
    const char* name;
    std::function<bool()> call;
    int fromRow, toRow, fromCol, toCol;
  };
  const std::vector<Case> cases = {
      {"CheckCol", [&] { return grid->CheckCol(false, 2); }, 1, 4, 2, 2},
      {"CheckCol fixed", [&] { return grid->CheckCol(true, 2); }, 0, 5, 2, 2},
      {"CheckRow", [&] { return grid->CheckRow(false, 2); }, 2, 2, 1, 4},
      {"CheckRow fixed", [&] { return grid->CheckRow(true, 2); }, 2, 2, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillAll("ok. fine");
    EXPECT_FALSE(c.call());
    for (int r = 0; r < 6; ++r)
      for (int k = 0; k < 8; ++k) {
        const bool in = r >= c.fromRow && r <= c.toRow && k >= c.fromCol && k <= c.toCol;
        EXPECT_EQ(grid->GetCellEx(k, r), in ? "Ok. Fine" : "ok. fine") << "cell " << k << "," << r;
      }
    EXPECT_TRUE(c.call()) << "a second run finds nothing to correct";
  }
  grid->SetCellChecker(nullptr);
  FillAll("ok. fine");
  EXPECT_TRUE(grid->CheckCol(false, 2)) << "without a checker nothing is checked";
  EXPECT_EQ(grid->GetCellEx(2, 2), "ok. fine");
}

}  // namespace
