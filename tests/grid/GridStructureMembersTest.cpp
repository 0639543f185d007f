// Members of the grid's structure, selection, access, calculation and sorting that no other
// test reached: clearing the normal part of rows and columns, merging and splitting along a
// row, removing rows and columns by selection, selecting ranges, copying and emptying cells,
// addressing cells by their original column, row calculations and the quick-sort members.
#include <functional>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Six columns and six rows holding "c:r"; one fixed row and column, one footer row and one
// right fixed column.
class StructureMembersTest : public GridTest {
protected:
  StructureMembersTest() {
    grid->SetColCount(6);
    grid->SetRowCount(6);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    grid->SetFixedFooters(1);
    grid->SetFixedRightCols(1);
    FillCoordinates();
  }
  static std::string At(int C, int R) { return std::to_string(C) + ":" + std::to_string(R); }
  std::vector<std::string> Row(int R) {
    std::vector<std::string> v;
    for (int c = 0; c < grid->ColCount(); ++c) v.push_back(grid->GetCellEx(c, R));
    return v;
  }
  std::vector<std::string> Col(int C) {
    std::vector<std::string> v;
    for (int r = 0; r < grid->RowCount(); ++r) v.push_back(grid->GetCellEx(C, r));
    return v;
  }
};

// ClearNormalRows empties rows from FixedCols to the last column before the right fixed ones;
// ClearNormalCols empties columns from FixedRows to the last row before the footer rows.
TEST_F(StructureMembersTest, ClearNormalRowsAndColsKeepTheFixedParts) {
  struct Case {
    const char* name;
    std::function<void()> call;
    int fromCol, toCol, fromRow, toRow;
  };
  const std::vector<Case> cases = {
      {"ClearNormalRows", [&] { grid->ClearNormalRows(2, 2); }, 1, 4, 2, 3},
      {"ClearNormalCols", [&] { grid->ClearNormalCols(2, 2); }, 2, 3, 1, 4},
      {"ClearNormalRows count 0", [&] { grid->ClearNormalRows(2, 0); }, 1, 0, 0, -1},
      {"ClearNormalCols count -1", [&] { grid->ClearNormalCols(2, -1); }, 1, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillCoordinates();
    c.call();
    for (int r = 0; r < 6; ++r)
      for (int k = 0; k < 6; ++k) {
        const bool in = k >= c.fromCol && k <= c.toCol && r >= c.fromRow && r <= c.toRow;
        EXPECT_EQ(grid->GetCellEx(k, r), in ? "" : At(k, r)) << k << "," << r;
      }
  }
}

TEST_F(StructureMembersTest, MergeRowCellsMergesRunsOfEqualTextsAndSplittingUndoesIt) {
  // Row 2: fixed "x", then a a a b b, the right fixed column "b" stays out of the run.
  const std::vector<std::string> texts = {"x", "a", "a", "a", "b", "b"};
  for (int c = 0; c < 6; ++c) grid->SetCellEx(c, 2, texts[size_t(c)]);
  grid->MergeRowCells(2, false);
  EXPECT_FALSE(grid->IsMergedCell(1, 2)) << "columns without merges are not span-identical";
  grid->MergeRowCells(2, true);
  EXPECT_EQ(grid->CellSpan(1, 2).X, 2) << "a a a from column 1";
  EXPECT_TRUE(grid->IsMergedCell(3, 2));
  EXPECT_FALSE(grid->IsMergedCell(4, 2)) << "the b of the right fixed column is not part of the run";
  EXPECT_FALSE(grid->IsMergedCell(0, 2));
  // A second merged area in another row, and a vertical one based in the last normal column.
  grid->MergeCells(1, 4, 2, 1);
  grid->MergeCells(4, 3, 1, 2);
  grid->SplitRowCells(2);
  EXPECT_FALSE(grid->IsMergedCell(1, 2));
  EXPECT_FALSE(grid->IsMergedCell(3, 2));
  EXPECT_TRUE(grid->IsMergedCell(1, 4)) << "only the areas based in the row are split";
  grid->MergeCells(1, 2, 3, 1);
  grid->SplitAllCells();
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) EXPECT_FALSE(grid->IsMergedCell(c, r)) << c << "," << r;
}

TEST_F(StructureMembersTest, RemoveRowsExMovesTheRowsBelowUp) {
  grid->RemoveRowsEx(2, 2);
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(Row(1), (std::vector<std::string>{"0:1", "1:1", "2:1", "3:1", "4:1", "5:1"}));
  EXPECT_EQ(Row(2), (std::vector<std::string>{"0:4", "1:4", "2:4", "3:4", "4:4", "5:4"}));
  grid->RemoveRowsEx(-1, 1);
  grid->RemoveRowsEx(1, 0);
  grid->RemoveRowsEx(9, 1);
  EXPECT_EQ(grid->RowCount(), 4) << "bad arguments remove nothing";
}

TEST_F(StructureMembersTest, RemovingColumnsAndRowsBySelection) {
  // A selection from column 3 back to column 2.
  grid->SetSelectionEx(TGridRect{3, 2, 2, 2});
  grid->RemoveSelectedCols();
  EXPECT_EQ(Row(1), (std::vector<std::string>{"0:1", "1:1", "4:1", "5:1"}));
  FillCoordinates();
  grid->SetColCount(6);
  FillCoordinates();
  grid->SetSelectionEx(TGridRect{2, 1, 3, 1});
  grid->RemoveUnSelectedCols();
  EXPECT_EQ(Row(1), (std::vector<std::string>{"0:1", "2:1", "3:1"})) << "the fixed column stays";
  // Disjunct columns.
  grid->SetColCount(6);
  FillCoordinates();
  grid->MouseActions()->SetDisjunctColSelect(true);
  grid->SetColSelect(2, true);
  grid->SetColSelect(4, true);
  EXPECT_EQ(grid->GetColSelectCount(), 2);
  grid->RemoveUnSelectedCols();
  EXPECT_EQ(Row(1), (std::vector<std::string>{"0:1", "2:1", "4:1"}));
  EXPECT_EQ(grid->GetColSelectCount(), 0) << "the column selection is cleared";
  grid->MouseActions()->SetDisjunctColSelect(false);
  // Rows: the unselected normal rows go, the footer stays.
  grid->SetColCount(3);
  FillCoordinates();
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->SetRowSelect(2, true);
  grid->SetRowSelect(4, true);
  grid->RemoveUnSelectedRows();
  EXPECT_EQ(Col(0), (std::vector<std::string>{"0:0", "0:2", "0:4", "0:5"}));
}

TEST_F(StructureMembersTest, SelectingRowsAndColumns) {
  // Without disjunct selection the selection rectangle spans the normal part.
  grid->SelectRows(2, 2);
  TGridRect s = grid->Selection();
  EXPECT_EQ((std::vector<int>{s.Left, s.Top, s.Right, s.Bottom}), (std::vector<int>{1, 2, 5, 3}));
  grid->SelectCols(2, 3);
  s = grid->Selection();
  EXPECT_EQ((std::vector<int>{s.Left, s.Top, s.Right, s.Bottom}), (std::vector<int>{2, 1, 4, 5}));
  EXPECT_EQ(grid->GetColSelectCount(), 3) << "right - left + 1";
  grid->UnSelectRows(2, 1);
  grid->UnSelectCols(2, 1);
  s = grid->Selection();
  EXPECT_EQ((std::vector<int>{s.Left, s.Top, s.Right, s.Bottom}), (std::vector<int>{2, 1, 4, 5}))
      << "unselecting needs disjunct selection";
  grid->SelectRows(2, 0);
  EXPECT_EQ(grid->Selection().Left, 2) << "a count of 0 selects nothing";
  // Disjunct rows and columns: flags, clipped to the grid.
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->SelectRows(3, 9);
  for (int r = 0; r < 6; ++r) EXPECT_EQ(grid->GetRowSelect(r), r >= 3) << r;
  grid->UnSelectRows(4, 1);
  EXPECT_FALSE(grid->GetRowSelect(4));
  EXPECT_TRUE(grid->GetRowSelect(5));
  grid->MouseActions()->SetDisjunctRowSelect(false);
  grid->MouseActions()->SetDisjunctColSelect(true);
  grid->SelectCols(1, 3);
  grid->UnSelectCols(2, 1);
  for (int c = 0; c < 6; ++c) EXPECT_EQ(grid->GetColSelect(c), c == 1 || c == 3) << c;
  EXPECT_EQ(grid->GetColSelectCount(), 2);
  grid->MouseActions()->SetDisjunctColSelect(false);
  // ClearSelectedCells leaves the first normal cell selected.
  grid->SetSelectionEx(TGridRect{2, 2, 4, 4});
  grid->ClearSelectedCells();
  s = grid->Selection();
  EXPECT_EQ((std::vector<int>{s.Left, s.Top, s.Right, s.Bottom}), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(grid->GetCellEx(3, 3), "3:3") << "no text is cleared";
}

TEST_F(StructureMembersTest, CopyAndEmptyCellsWithoutFreeingTheirObjects) {
  grid->SetColors(1, 1, clRed);
  grid->CopyRows(3, 1);
  EXPECT_EQ(Row(3), Row(1));
  EXPECT_EQ(grid->Colors(1, 3), clRed) << "the copied row shares the cell objects";
  // Row 1 lets go of the shared objects, which row 3 keeps.
  for (int c = 0; c < 6; ++c) grid->NilCell(c, 1);
  EXPECT_EQ(grid->GetCellEx(1, 1), "");
  EXPECT_FALSE(grid->HasCellProperties(1, 1));
  EXPECT_EQ(grid->Colors(1, 3), clRed);
  grid->SetColors(2, 2, clBlue);
  grid->CopyCols(4, 2);
  EXPECT_EQ(Col(4), Col(2));
  EXPECT_EQ(grid->Colors(4, 2), clBlue);
  grid->NilCol(2);
  EXPECT_EQ(Col(2), std::vector<std::string>(6, ""));
  EXPECT_FALSE(grid->HasCellProperties(2, 2));
  EXPECT_EQ(grid->Colors(4, 2), clBlue);
  // ClearPropRow frees the properties of a whole row; the texts stay.
  grid->SetColors(0, 3, clGreen);
  grid->ClearPropRow(3);
  for (int c = 0; c < 6; ++c) EXPECT_FALSE(grid->HasCellProperties(c, 3)) << c;
  EXPECT_EQ(grid->GetCellEx(3, 3), "3:1");
}

TEST_F(StructureMembersTest, OriginalColumnsAndKeptWidths) {
  grid->SetColumnOrder();
  grid->MoveColumn(1, 3);  // original column 1 is shown at position 3
  EXPECT_EQ(grid->GetOriginalCells(1, 2), "1:2");
  grid->SetOriginalCells(1, 2, "moved");
  EXPECT_EQ(grid->GetCellEx(3, 2), "moved");
  grid->ResetColumnOrder();
  EXPECT_EQ(grid->GetCellEx(1, 2), "moved");
  EXPECT_EQ(Row(1), (std::vector<std::string>{"0:1", "1:1", "2:1", "3:1", "4:1", "5:1"}));
  // SetAllColWidths keeps the width of a hidden column and sets a shown one at once.
  grid->HideColumn(2);
  grid->SetAllColWidths(2, 77);
  grid->SetAllColWidths(4, 55);
  EXPECT_EQ(grid->GetAllColWidths(2), 77);
  EXPECT_EQ(grid->ColWidths(grid->RemapColInv(4)), 55);
  grid->UnHideColumn(2);
  EXPECT_EQ(grid->ColWidths(2), 77);
}

TEST_F(StructureMembersTest, RowCalculationsAndNumbering) {
  const std::vector<std::string> values = {"x", "4", "-2.5", "1.2.3", "9", "y"};
  for (int c = 0; c < 6; ++c) grid->SetCellEx(c, 2, values[size_t(c)]);
  EXPECT_DOUBLE_EQ(grid->RowMin(2, 1, 4), -2.5);
  EXPECT_DOUBLE_EQ(grid->RowMax(2, 1, 4), 9) << "the cell that is no number is skipped";
  EXPECT_DOUBLE_EQ(grid->RowMax(2, 2, 1), -2.5) << "an empty range gives the start value";
  EXPECT_THROW(grid->RowMin(2, 3, 4), Exception) << "a start cell that is no number";
  EXPECT_THROW(grid->RowMax(2, 3, 3), Exception);
  grid->AutoNumberRow(3);
  EXPECT_EQ(Row(3), (std::vector<std::string>{"0:3", "1", "2", "3", "4", "5:3"}));
  grid->AutoNumReverse = true;
  grid->AutoNumberRow(4);
  EXPECT_EQ(Row(4), (std::vector<std::string>{"0:4", "4", "3", "2", "1", "5:4"}));
}

TEST_F(StructureMembersTest, QuickSortMembersSortTheirRowRangeOnly) {
  const std::vector<std::string> keys = {"h", "d", "b", "c", "a", "f"};
  struct Case {
    const char* name;
    std::function<void()> call;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"QuickSort", [&] { grid->QuickSort(1, 1, 4); }, {"h", "a", "b", "c", "d", "f"}},
      {"QuickSort part", [&] { grid->QuickSort(1, 2, 4); }, {"h", "d", "a", "b", "c", "f"}},
      {"QuickSortRows", [&] { grid->QuickSortRows(1, 1, 4); }, {"h", "a", "b", "c", "d", "f"}},
      {"QuickSortIndexed descending", [&] {
         grid->SortIndexList()->AddIndex(1, true);
         grid->SortIndexList()->SetSortDirections(0, false);
         grid->QuickSortIndexed(1, 4);
       }, {"h", "d", "c", "b", "a", "f"}},
      {"QuickSortRowsIndexed", [&] {
         grid->SortIndexList()->AddIndex(1, true);
         grid->QuickSortRowsIndexed(0, 1, 4);
       }, {"h", "a", "b", "c", "d", "f"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->SortIndexList()->Clear();
    FillCoordinates();
    for (int r = 0; r < 6; ++r) grid->SetCellEx(1, r, keys[size_t(r)]);
    c.call();
    EXPECT_EQ(Col(1), c.want);
    // Each row travels whole.
    for (int r = 0; r < 6; ++r) {
      const std::string key = grid->GetCellEx(1, r);
      const int from = int(std::find(keys.begin(), keys.end(), key) - keys.begin());
      EXPECT_EQ(grid->GetCellEx(3, r), At(3, from)) << r;
    }
    EXPECT_EQ(grid->RowCount(), 6) << "the scratch rows are gone";
  }
  EXPECT_TRUE(grid->SortIndexList()->GetSortDirections(0));
}

TEST_F(StructureMembersTest, SortLineSwapsOnlyRowsOutOfOrderAndLooksRightOnTies) {
  grid->SetCellEx(1, 1, "b");
  grid->SetCellEx(1, 2, "a");
  EXPECT_TRUE(grid->SortLine(1, 1, 2));
  EXPECT_EQ(grid->GetCellEx(1, 1), "a");
  EXPECT_EQ(grid->GetCellEx(2, 1), "2:2") << "the whole row moved";
  EXPECT_FALSE(grid->SortLine(1, 1, 2)) << "already in order";
  // A tie in column 1 is decided by column 2.
  grid->SetCellEx(1, 3, "same");
  grid->SetCellEx(1, 4, "same");
  grid->SetCellEx(2, 3, "z");
  grid->SetCellEx(2, 4, "y");
  EXPECT_TRUE(grid->SortLine(1, 3, 4));
  EXPECT_EQ(grid->GetCellEx(2, 3), "y");
  grid->SortSettings()->Direction = sdDescending;
  EXPECT_TRUE(grid->SortLine(1, 3, 4));
  EXPECT_EQ(grid->GetCellEx(2, 3), "z");
  // Rows equal in every column stay.
  for (int c = 0; c < 6; ++c) {
    grid->SetCellEx(c, 1, "=");
    grid->SetCellEx(c, 2, "=");
  }
  EXPECT_FALSE(grid->SortLine(0, 1, 2));
}

}  // namespace
