// The string grid's rows and columns: hiding and showing, inserting, removing and moving,
// clearing and merging ranges, with cells, cell objects, sizes and controls kept in step.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>

#include "GridTestSupport.h"
#include "platform/rtl/DateUtils.h"
#include "platform/vcl/ExtCtrls.h"

namespace {

class StructureTest : public GridTest {
protected:
  // A grid of Cols x Rows without fixed cells, cell (c, r) holding "c:r".
  void Make(int Cols, int Rows) {
    grid->SetFixedRowsEx(0);
    grid->SetFixedColsEx(0);
    grid->SetColCountEx(Cols);
    grid->SetRowCountEx(Rows);
    FillCoordinates();
  }
  // The texts of a column, top to bottom.
  std::vector<std::string> Column(int ACol) {
    std::vector<std::string> v;
    for (int r = 0; r < grid->RowCount(); ++r) v.push_back(grid->GetCellEx(ACol, r));
    return v;
  }
  std::vector<int> RecordIndexes() {
    std::vector<int> v;
    for (TCollectionItem* i : grid->HiddenRowStore()->ItemList()) v.push_back(static_cast<TGridItem*>(i)->Idx);
    return v;
  }
  using Texts = std::vector<std::string>;
};

// ---------------------------------------------------------------------------------------
// Hidden columns.
TEST_F(StructureTest, HidingAndShowingColumnsKeepsOrderAndWidth) {
  Make(5, 3);
  for (int c = 0; c < 5; ++c) grid->SetColWidths(c, 40 + 10 * c);
  grid->HideColumn(3);
  grid->HideColumn(1);
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->TotalColCount(), 5);
  grid->UnHideColumn(3);
  ASSERT_EQ(grid->ColCount(), 4);
  std::vector<int> shown;
  for (int d = 0; d < grid->ColCount(); ++d) shown.push_back(grid->RemapCol(d));
  EXPECT_EQ(shown, (std::vector<int>{0, 2, 3, 4}));
  EXPECT_EQ(grid->ColWidths(2), 70);  // column 3's width came back with it
  EXPECT_EQ(grid->ColWidths(3), 80);
  EXPECT_EQ(grid->GetCellEx(3, 1), "3:1");
  grid->UnHideColumnsAll();
  EXPECT_EQ(grid->ColWidths(1), 50);
}

// The framework's deletion of a column takes it as RemoveCols does: its cell properties end
// with it (none is left behind unfreed), a hidden column before it keeps its place, hidden
// rows lose the column's cell, and the columns after it move left with their properties.
TEST_F(StructureTest, DeletingAColumnRemovesItAsRemoveColsDoes) {
  struct Case {
    const char* Name;
    bool HideColumn, HideRows;
  } cases[] = {{"plain", false, false}, {"a column hidden before it", true, false}, {"rows hidden", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Make(5, 6);
    grid->SetColors(2, 1, clRed);  // the deleted column's properties
    grid->SetColors(3, 1, clBlue);
    if (c.HideRows) {
      grid->SetColors(2, 4, clLime);
      grid->HideRows(3, 4);
    }
    if (c.HideColumn) grid->HideColumn(1);
    // The display column showing real column 2.
    int shown = 0;
    while (grid->RemapCol(shown) != 2) ++shown;
    grid->DeleteColumn(shown);
    grid->UnHideColumnsAll();
    grid->UnHideRowsAll();
    ASSERT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(Column(1), (Texts{"1:0", "1:1", "1:2", "1:3", "1:4", "1:5"}));
    EXPECT_EQ(Column(2), (Texts{"3:0", "3:1", "3:2", "3:3", "3:4", "3:5"}));
    EXPECT_EQ(Column(3), (Texts{"4:0", "4:1", "4:2", "4:3", "4:4", "4:5"}));
    EXPECT_EQ(grid->GetCellProperties(2, 1)->BrushColor, clBlue);
    EXPECT_FALSE(grid->HasCellProperties(2, 4));
    EXPECT_FALSE(grid->HasCellProperties(3, 1));
  }
  EXPECT_THROW(grid->DeleteColumn(grid->ColCount()), std::exception);
}

TEST_F(StructureTest, TheLastVisibleColumnStays) {
  Make(3, 2);
  grid->HideColumns(0, 2);
  EXPECT_EQ(grid->ColCount(), 1);
  EXPECT_EQ(grid->RemapCol(0), 2);
  grid->HideColumn(2);
  EXPECT_EQ(grid->ColCount(), 1);
}

TEST_F(StructureTest, ColumnsBeyond512HideAndMove) {
  Make(600, 2);
  grid->SetColWidths(550, 33);
  grid->HideColumn(550);
  EXPECT_TRUE(grid->IsHiddenColumn(550));
  EXPECT_EQ(grid->ColCount(), 599);
  EXPECT_EQ(grid->RemapCol(550), 551);
  grid->MoveColumn(560, 10);
  EXPECT_EQ(grid->GetCellEx(grid->RemapCol(10), 1), "561:1");
  grid->UnHideColumnsAll();
  EXPECT_EQ(grid->ColCount(), 600);
  // The hidden column moved one place right with the move in front of it, width and all.
  EXPECT_EQ(grid->GetCellEx(551, 1), "550:1");
  EXPECT_EQ(grid->ColWidths(551), 33);
}

// ---------------------------------------------------------------------------------------
// Hidden rows.
TEST_F(StructureTest, HideRowsMakesRecordsOnlyForRowsStillShown) {
  Make(2, 10);
  grid->SetRowHeights(5, 30);
  grid->HideRow(6);
  grid->HideRows(5, 7);
  EXPECT_EQ(RecordIndexes(), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(grid->RowCount(), 7);
  EXPECT_EQ(grid->HiddenRow(5)->Get(1), "1:5");
  EXPECT_EQ(grid->HiddenRow(7)->Get(0), "0:7");
  EXPECT_EQ(grid->GetCellEx(0, 5), "0:8");
  // A range whose first row is shown changes nothing.
  grid->UnHideRow(6);
  grid->UnHideRows(4, 7);
  EXPECT_EQ(grid->NumHiddenRows(), 2);
  grid->UnHideRows(5, 7);
  EXPECT_EQ(grid->NumHiddenRows(), 0);
  EXPECT_EQ(Column(1), (Texts{"1:0", "1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7", "1:8", "1:9"}));
  EXPECT_EQ(grid->RowHeights(5), 30);
}

// A range hide puts each record after the last record of a lower real index, also in a
// store that appended hides left out of order; a wide range stays quick.
TEST_F(StructureTest, RangeHidesPlaceTheirRecordsAmongUnorderedOnes) {
  Make(2, 20);
  for (int r : {1, 10, 3, 12}) grid->HideRowsEx(r, r);
  ASSERT_EQ(RecordIndexes(), (std::vector<int>{1, 10, 3, 12}));
  grid->HideRows(5, 6);
  EXPECT_EQ(RecordIndexes(), (std::vector<int>{1, 10, 3, 5, 6, 12}));
  grid->HideRows(7, 9);
  EXPECT_EQ(RecordIndexes(), (std::vector<int>{1, 10, 3, 5, 6, 7, 8, 9, 12}));
  EXPECT_EQ(grid->HiddenRow(8)->Get(1), "1:8");
  grid->UnHideRowsAll();
  Texts all;
  for (int r = 0; r < 20; ++r) all.push_back("0:" + std::to_string(r));
  EXPECT_EQ(Column(0), all);

  // The odd rows out by a list, then the even ones by one range: every even record lands
  // just after the odd one below it (the last row of the grid stays).
  Make(1, 40'001);
  TIntList odd;
  for (int r = 1; r <= 40'000; r += 2) odd.Add(r);
  grid->HideRowList(&odd);
  grid->HideRows(0, 40'000);
  std::vector<int> every(40'000);
  for (int r = 0; r < 40'000; ++r) every[size_t(r)] = r;
  EXPECT_EQ(RecordIndexes(), every);
  EXPECT_EQ(grid->GetCellEx(0, 0), "0:40000");
}

// Cell properties name the display row they sit in, after rows leave and come back.
TEST_F(StructureTest, CellPropertiesFollowTheirRowsThroughHides) {
  Make(2, 10);
  for (int r = 0; r < 10; ++r) grid->GetCellProperties(1, r);
  auto owners = [&] {
    std::vector<int> v;
    for (int r = 0; r < grid->RowCount(); ++r) v.push_back(grid->GetCellProperties(1, r)->OwnerRow);
    return v;
  };
  auto rows = [&] {
    std::vector<int> v(size_t(grid->RowCount()));
    for (int r = 0; r < grid->RowCount(); ++r) v[size_t(r)] = r;
    return v;
  };
  grid->HideRows(2, 4);
  EXPECT_EQ(owners(), rows());
  TIntList list;
  for (int r : {0, 3, 5}) list.Add(r);
  grid->HideRowList(&list);
  EXPECT_EQ(owners(), rows());
  EXPECT_EQ(grid->GetCellEx(1, 0), "1:1");
  grid->UnHideRowList();
  EXPECT_EQ(owners(), rows());
  grid->UnHideRowsAll();
  ASSERT_EQ(grid->RowCount(), 10);
  EXPECT_EQ(owners(), rows());
  EXPECT_EQ(grid->GetCellEx(1, 3), "1:3");
}

TEST_F(StructureTest, HiddenRowsKeepTheirCellObjects) {
  Make(3, 6);
  grid->AddCheckBox(1, 1, true, false);
  grid->AddCheckBox(2, 4, false, false);
  TCellGraphic* g1 = grid->GetCellGraphic(1, 1);
  TCellGraphic* g4 = grid->GetCellGraphic(2, 4);
  ASSERT_TRUE(g1 && g4);
  auto* list = new TIntList();
  std::unique_ptr<TIntList> owner(list);
  list->Add(1);
  list->Add(4);
  grid->HideRowList(list);
  EXPECT_EQ(grid->HideLevel, 1);
  EXPECT_EQ(Column(0), (Texts{"0:0", "0:2", "0:3", "0:5"}));
  EXPECT_EQ(grid->GetCellGraphic(1, 1), nullptr);  // display row 1 is real row 2 now
  grid->UnHideRowList();
  EXPECT_EQ(Column(0), (Texts{"0:0", "0:1", "0:2", "0:3", "0:4", "0:5"}));
  EXPECT_EQ(grid->GetCellGraphic(1, 1), g1);
  EXPECT_EQ(grid->GetCellGraphic(2, 4), g4);
  EXPECT_TRUE(grid->IsChecked(1, 1));
  EXPECT_EQ(grid->NumHiddenRows(), 0);
}

TEST_F(StructureTest, ListHidesLeaveRangeHidesAlone) {
  Make(2, 8);
  grid->HideRow(2);
  TIntList list;
  list.Add(1);
  list.Add(4);  // display 4 is real 5 while real 2 is hidden
  grid->HideRowList(&list);
  EXPECT_EQ(Column(0), (Texts{"0:0", "0:3", "0:4", "0:6", "0:7"}));
  grid->UnHideRowList();
  grid->HideLevel = 0;
  // Row 2 stays hidden with its record; the list rows came back where they were.
  EXPECT_EQ(RecordIndexes(), (std::vector<int>{2}));
  EXPECT_EQ(Column(0), (Texts{"0:0", "0:1", "0:3", "0:4", "0:5", "0:6", "0:7"}));
  grid->UnHideRowsAll();
  EXPECT_EQ(Column(1), (Texts{"1:0", "1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7"}));
}

TEST_F(StructureTest, HiddenColumnCellsTravelWithHiddenRows) {
  Make(4, 5);
  grid->HideColumn(2);
  grid->HideRows(1, 2);
  EXPECT_EQ(grid->HiddenRow(1)->Get(2), "2:1");
  grid->UnHideRowsAll();
  grid->UnHideColumnsAll();
  EXPECT_EQ(Column(2), (Texts{"2:0", "2:1", "2:2", "2:3", "2:4"}));
}

// ---------------------------------------------------------------------------------------
// Rows in and out.
TEST_F(StructureTest, RemovingTheCurrentMiddleRowKeepsRowWithoutEvents) {
  Make(3, 10);
  grid->SetRow(5);
  int events = 0;
  grid->OnSelectCell = [&](TObject*, int, int, bool&) { ++events; };
  grid->OnRowChanging = [&](TObject*, int, int, bool&) { ++events; };
  grid->RemoveRows(5, 1);
  EXPECT_EQ(grid->Row(), 5);
  EXPECT_EQ(grid->RowCount(), 9);
  EXPECT_EQ(grid->GetCellEx(0, 5), "0:6");
  EXPECT_EQ(events, 0);
  grid->OnSelectCell = nullptr;
  grid->OnRowChanging = nullptr;
  grid->SetRow(8);
  grid->RemoveRows(8, 1);
  EXPECT_EQ(grid->Row(), 7);
}

TEST_F(StructureTest, RemoveRowsCutsToTheGridAndIgnoresRowsOutside) {
  Make(2, 6);
  grid->RemoveRows(6, 1);
  grid->RemoveRows(-1, 1);
  EXPECT_EQ(grid->RowCount(), 6);
  grid->RemoveRows(4, 100);
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(Column(0), (Texts{"0:0", "0:1", "0:2", "0:3"}));
  // Growing again shows empty rows, not the removed ones.
  grid->SetRowCountEx(6);
  EXPECT_EQ(grid->GetCellEx(0, 4), "");
}

TEST_F(StructureTest, RemovingRowsThatCutAMergedCellSplitsIt) {
  Make(3, 8);
  grid->MergeCells(1, 2, 1, 4);  // rows 2..5
  grid->RemoveRows(4, 3);        // rows 4..6
  EXPECT_FALSE(grid->IsMergedCell(1, 2));
  EXPECT_FALSE(grid->IsMergedCell(1, 3));
  EXPECT_EQ(grid->RowCount(), 5);
  EXPECT_EQ(grid->GetCellEx(1, 4), "1:7");
}

TEST_F(StructureTest, RemovingRowsRenumbersHiddenRowsBelow) {
  Make(2, 8);
  grid->HideRow(6);
  grid->RemoveRows(1, 2);
  EXPECT_EQ(RecordIndexes(), (std::vector<int>{4}));
  grid->UnHideRowsAll();
  EXPECT_EQ(Column(0), (Texts{"0:0", "0:3", "0:4", "0:5", "0:6", "0:7"}));
}

TEST_F(StructureTest, ControlsFollowInsertedAndMovedRows) {
  Make(3, 8);
  auto* panel = new TPanel(form);
  grid->SetCellControls(1, 5, panel);
  grid->InsertRows(2, 1, true);
  EXPECT_EQ(grid->ControlList()->GetControl(0)->Row, 6);
  EXPECT_EQ(grid->CellControls(1, 6), panel);
  EXPECT_EQ(grid->GetCellEx(0, 2), "");
  EXPECT_EQ(grid->GetCellEx(0, 3), "0:2");
  grid->MoveRow(6, 1);
  EXPECT_EQ(grid->ControlList()->GetControl(0)->Row, 1);
  EXPECT_EQ(grid->GetCellEx(0, 1), "0:5");
  EXPECT_EQ(grid->GetCellEx(0, 2), "0:1");
  // Placing none detaches the control and leaves it alive.
  grid->SetCellControls(1, 1, nullptr);
  EXPECT_EQ(grid->CellControls(1, 1), nullptr);
  EXPECT_EQ(grid->ControlList()->Count(), 0);
  EXPECT_EQ(panel->Parent(), grid);
  // Without the flag the control keeps its row.
  grid->SetCellControls(1, 5, panel);
  grid->InsertRows(0, 1, false);
  EXPECT_EQ(grid->ControlList()->GetControl(0)->Row, 5);
}

TEST_F(StructureTest, RowDeletionReportsEachRowTravellingToTheEnd) {
  Make(3, 8);
  std::vector<std::pair<int, int>> moves;
  grid->OnRowMoved = [&](TObject*, int From, int To) { moves.emplace_back(From, To); };
  using Moves = std::vector<std::pair<int, int>>;
  // Through the framework's row deletion: each row goes to the end of the grid, which is
  // one row shorter each time.
  grid->RemoveRowsInternal(2, 2);
  EXPECT_EQ(moves, (Moves{{2, 7}, {2, 6}}));
  EXPECT_EQ(Column(0), (Texts{"0:0", "0:1", "0:4", "0:5", "0:6", "0:7"}));
  moves.clear();
  grid->HideRows(1, 2);
  EXPECT_EQ(moves, (Moves{{1, 5}, {1, 4}}));
  moves.clear();
  grid->DoDeleteRow(0);
  EXPECT_EQ(moves, (Moves{{0, 3}}));
  // RemoveRows moves the rows below up itself, and showing rows is no deletion.
  moves.clear();
  grid->RemoveRows(0, 1);
  grid->UnHideRowsAll();
  EXPECT_TRUE(moves.empty());
  grid->MoveRow(0, 2);
  EXPECT_EQ(moves, (Moves{{0, 2}}));
}

TEST_F(StructureTest, HidingRowsTakesTheirDisplayRowSelectionAlong) {
  Make(2, 8);
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->SetRowSelect(5, true);
  grid->HideRows(1, 2);
  // Row 5 shows at display row 3 now, and is still the selected one.
  EXPECT_TRUE(grid->GetRowSelect(3));
  EXPECT_FALSE(grid->GetRowSelect(5));
  EXPECT_EQ(grid->GetSelectedRow(0), 3);
}

TEST_F(StructureTest, ShowingNothingLeavesTheColumnCount) {
  Make(4, 6);
  grid->HideColumn(2);
  grid->HideRow(3);
  // The first row of the range is not hidden: nothing is shown, the counts stay.
  grid->UnHideRows(2, 4);
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->RowCount(), 5);
  grid->UnHideRows(3, 3);
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->RowCount(), 6);
  EXPECT_EQ(grid->GetCellEx(2, 3), "2:3");
}

TEST_F(StructureTest, ColumnsCutWhileOneIsHiddenComeBackEmpty) {
  struct Case {
    int Hidden;
    Texts Row0;  // row 0 once every column is shown again and the count is 5
  };
  for (const Case& c : {Case{1, {"0:0", "1:0", "2:0", "", ""}}, Case{4, {"0:0", "1:0", "", "", ""}}}) {
    SCOPED_TRACE(c.Hidden);
    Make(5, 3);
    grid->HideColumn(c.Hidden);
    grid->SetColCountEx(2);
    EXPECT_EQ(grid->ColCount(), 2);
    EXPECT_EQ(Column(grid->RemapCol(1)), (Texts{c.Hidden == 1 ? "2:0" : "1:0", c.Hidden == 1 ? "2:1" : "1:1", c.Hidden == 1 ? "2:2" : "1:2"}));
    grid->UnHideColumnsAll();
    EXPECT_EQ(grid->ColCount(), c.Hidden == 1 ? 3 : 2);
    EXPECT_EQ(grid->TotalColCount(), grid->ColCount());
    grid->SetColCountEx(5);
    Texts row0;
    for (int k = 0; k < grid->ColCount(); ++k) row0.push_back(grid->GetCellEx(k, 0));
    EXPECT_EQ(row0, c.Row0);
  }
}

TEST_F(StructureTest, CellControlsAreFoundByTheirRealRow) {
  Make(3, 8);
  grid->HideRow(1);
  auto* a = new TPanel(form);
  auto* b = new TPanel(form);
  grid->SetCellControls(2, 3, a);  // display row 3 is real row 4
  ASSERT_EQ(grid->ControlList()->Count(), 1);
  EXPECT_EQ(grid->ControlList()->GetControl(0)->Row, 4);
  grid->SetCellControls(2, 3, b);  // replaces the entry, not a second one
  ASSERT_EQ(grid->ControlList()->Count(), 1);
  EXPECT_EQ(grid->ControlList()->GetControl(0)->Control, b);
  grid->SetCellControls(2, 3, nullptr);
  EXPECT_EQ(grid->ControlList()->Count(), 0);
  EXPECT_EQ(grid->CellControls(2, 3), nullptr);
}

TEST_F(StructureTest, SizingHandlersVetoTheirColumnOrRow) {
  Make(4, 5);
  grid->SetFixedRowsEx(1);
  grid->SetFixedColsEx(1);
  grid->SetOptions(grid->Options() + goColSizing + goRowSizing);
  grid->HandleNeeded();
  TRobot robot;
  std::vector<int> askedCols, askedRows;
  grid->OnColumnSize = [&](TObject*, int ACol, bool& Allow) {
    askedCols.push_back(ACol);
    Allow = ACol != 2;
  };
  grid->OnRowSize = [&](TObject*, int ARow, bool& Allow) {
    askedRows.push_back(ARow);
    Allow = ARow != 3;
  };
  struct Case {
    bool Column;
    int Index;
    bool Sized;
  };
  for (Case k : {Case{true, 1, true}, Case{true, 2, false}, Case{false, 2, true}, Case{false, 3, false}}) {
    SCOPED_TRACE(std::to_string(k.Column) + " " + std::to_string(k.Index));
    askedCols.clear();
    askedRows.clear();
    int before = k.Column ? grid->ColWidths(k.Index) : grid->RowHeights(k.Index);
    // The pointer on the far edge of the column (row), inside the header column (row).
    TRect R = k.Column ? grid->CellRect(k.Index, 0) : grid->CellRect(0, k.Index);
    POINT from = k.Column ? POINT{R.Right, R.Top + 5} : POINT{R.Left + 5, R.Bottom};
    POINT to = k.Column ? POINT{from.x + 20, from.y} : POINT{from.x, from.y + 20};
    robot.Drag(grid->Handle(), from, to);
    int after = k.Column ? grid->ColWidths(k.Index) : grid->RowHeights(k.Index);
    EXPECT_EQ(after != before, k.Sized);
    if (k.Column) EXPECT_NE(std::find(askedCols.begin(), askedCols.end(), k.Index), askedCols.end());
    else EXPECT_NE(std::find(askedRows.begin(), askedRows.end(), k.Index), askedRows.end());
  }
}

TEST_F(StructureTest, RemoveDuplicatesFoldsCaseOnlyWithoutTheFlag) {
  for (bool caseSensitive : {false, true}) {
    Make(1, 4);
    grid->SetFixedRowsEx(1);
    grid->SetCellEx(0, 1, "a");
    grid->SetCellEx(0, 2, "A");
    grid->SetCellEx(0, 3, "b");
    grid->RemoveDuplicates(0, caseSensitive);
    EXPECT_EQ(Column(0), caseSensitive ? Texts({"0:0", "a", "A", "b"}) : Texts({"0:0", "a", "b"}));
  }
}

TEST_F(StructureTest, DeletingTheOnlyNormalRowEmptiesIt) {
  Make(2, 2);
  grid->SetFixedRowsEx(1);
  grid->DoDeleteRow(1);
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->GetCellEx(0, 1), "");
  grid->SetRowCountEx(3);
  grid->SetCellEx(0, 2, "x");
  grid->DoDeleteRow(1);
  EXPECT_EQ(Column(0), (Texts{"0:0", "x"}));
}

// ---------------------------------------------------------------------------------------
// Columns in and out.
TEST_F(StructureTest, InsertAndRemoveColumns) {
  Make(3, 2);
  grid->SetColWidths(1, 50);
  grid->SetColWidths(2, 70);
  grid->InsertCols(1, 2);
  ASSERT_EQ(grid->ColCount(), 5);
  EXPECT_EQ(grid->GetCellEx(1, 0), "");
  EXPECT_EQ(grid->ColWidths(1), grid->DefaultColWidth());
  EXPECT_EQ(grid->GetCellEx(3, 1), "1:1");
  EXPECT_EQ(grid->ColWidths(4), 70);
  grid->RemoveCols(1, 10);
  EXPECT_EQ(grid->ColCount(), 1);
  grid->AddColumn();
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->GetCellEx(1, 0), "");
}

TEST_F(StructureTest, MergeColsJoinsTextsAndDropsTheSecond) {
  Make(4, 3);
  grid->SetCellEx(1, 1, " a");
  grid->SetCellEx(2, 1, "b ");
  grid->MergeCols(1, 2, " - ");
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->GetCellEx(1, 1), "a - b");
  EXPECT_EQ(grid->GetCellEx(2, 1), "3:1");
}

TEST_F(StructureTest, MoveColumnTakesOrderFlagsHiddenRowsAndControls) {
  Make(5, 4);
  grid->SetColumnOrder();
  auto* p1 = new TPanel(form);
  auto* p3 = new TPanel(form);
  grid->SetCellControls(1, 1, p1);
  grid->SetCellControls(3, 2, p3);
  grid->HideRow(3);
  grid->MoveColumn(1, 3);
  EXPECT_EQ(grid->ColumnOrder()->Items(), (std::vector<int>{0, 2, 3, 1, 4}));
  EXPECT_EQ(grid->GetCellEx(3, 0), "1:0");
  EXPECT_EQ(grid->HiddenRow(3)->Get(3), "1:3");
  EXPECT_EQ(grid->ControlList()->GetControl(grid->ControlList()->ControlIndex(3, 1))->Control, p1);
  EXPECT_EQ(grid->ControlList()->GetControl(grid->ControlList()->ControlIndex(2, 2))->Control, p3);
}

// ---------------------------------------------------------------------------------------
// Clearing and merging.
TEST_F(StructureTest, ClearRowsFreesHiddenColumnsObjectsToo) {
  Make(4, 3);
  grid->SetColors(3, 1, clRed);
  grid->HideColumn(3);
  grid->ClearRows(1, 1);
  EXPECT_FALSE(grid->HasCellProperties(3, 1));
  EXPECT_EQ(grid->GetCellEx(3, 1), "");
  EXPECT_EQ(grid->GetCellEx(3, 2), "3:2");
}

TEST_F(StructureTest, DetachedClearsLeaveObjectsAlive) {
  Make(2, 2);
  TCellProperties* p = grid->GetCellProperties(1, 1);
  grid->DetachCellObjects = true;
  grid->ClearRect(1, 1, 1, 1);
  grid->DetachCellObjects = false;
  EXPECT_FALSE(grid->HasCellProperties(1, 1));
  delete p;  // still alive: ours to free
}

TEST_F(StructureTest, MergeColumnCellsMergesRunsOfEqualTexts) {
  Make(2, 6);
  grid->SetFixedRowsEx(1);
  for (int r = 1; r <= 5; ++r) grid->SetCellEx(1, r, r <= 2 ? "x" : "y");
  // Rows without vertical merges are not span-identical: only IgnoreSpans joins them.
  grid->MergeColumnCells(1, false);
  EXPECT_FALSE(grid->IsMergedCell(1, 1));
  grid->MergeColumnCells(1, true);
  EXPECT_EQ(grid->CellSpan(1, 1).Y, 1);
  EXPECT_EQ(grid->CellSpan(1, 3).Y, 2);
  grid->SplitColumnCells(1);
  EXPECT_FALSE(grid->IsMergedCell(1, 3));
}

TEST_F(StructureTest, IsCellFindsTheFirstMatchRowByRow) {
  Make(4, 4);
  grid->SetCellEx(3, 1, "q");
  grid->SetCellEx(0, 2, "q");
  int c = -1, r = -1;
  EXPECT_TRUE(grid->IsCell("q", c, r));
  EXPECT_EQ(c, 3);
  EXPECT_EQ(r, 1);
  EXPECT_FALSE(grid->IsCell("zz", c, r));
}

TEST_F(StructureTest, RowColorNoneTakesTheMergeAlong) {
  Make(4, 3);
  grid->MergeCells(1, 1, 2, 1);
  grid->RowColor(1, clYellow);
  EXPECT_EQ(grid->Colors(2, 1), clYellow);
  grid->RowColor(1, clNone);
  EXPECT_FALSE(grid->IsMergedCell(1, 1));
  EXPECT_FALSE(grid->HasCellProperties(2, 1));
}

// ---------------------------------------------------------------------------------------
// Selection queries.
TEST_F(StructureTest, SelectedCellsCountMergesTheRectangle) {
  Make(6, 6);
  grid->SetSelection(TGridRect{1, 1, 2, 3});
  EXPECT_EQ(grid->GetSelectedCellsCount(), 6);
  EXPECT_EQ(grid->GetSelectedCell(0), (TGridCoord{1, 1}));
  EXPECT_THROW(grid->GetSelectedCell(6), EVezIdidError);
  // Far cells are kept whole, not in 16 bits.
  grid->MouseActions()->SetDisjunctCellSelect(true);
  grid->SetSelectedCells(70000, 3, true);
  EXPECT_TRUE(grid->GetSelectedCells(70000, 3));
  EXPECT_FALSE(grid->GetSelectedCells(70000 - 65536, 4));
}

TEST_F(StructureTest, DisjunctRowsInPickingOrder) {
  Make(2, 8);
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->SetRowSelect(5, true);
  grid->SetRowSelect(2, true);
  grid->SetRowSelect(5, true);
  EXPECT_EQ(grid->GetSelectedRowCount(), 2);
  EXPECT_EQ(grid->GetSelectedRow(1), 2);
  EXPECT_EQ(grid->GetSelectedRow(2), -1);
  grid->RemoveSelectedRows();
  EXPECT_EQ(grid->RowCount(), 6);
  EXPECT_EQ(grid->GetSelectedRowCount(), 0);
  EXPECT_EQ(Column(0), (Texts{"0:0", "0:1", "0:3", "0:4", "0:6", "0:7"}));
}

TEST_F(StructureTest, SelectedColumnCountWithAMergedTopLeft) {
  Make(8, 4);
  grid->MergeCells(2, 1, 5, 1);
  grid->SetSelection(TGridRect{2, 1, 4, 1});
  EXPECT_EQ(grid->GetSelectedColCount(), 5);
  grid->SetRowModified(10, true);
  EXPECT_EQ(grid->ModifiedRowCount(), 1);
  EXPECT_FALSE(grid->GetRowModified(9));
}

// ---------------------------------------------------------------------------------------
// Values and view.
TEST_F(StructureTest, TypedValues) {
  Make(2, 2);
  struct Case {
    const char* Text;
    int Value;
  };
  for (Case c : {Case{" 42 ", 42}, Case{"", 0}, Case{"-", 0}, Case{"-7", -7}}) {
    grid->SetCellEx(1, 1, c.Text);
    EXPECT_EQ(grid->GetInts(1, 1), c.Value) << c.Text;
  }
  grid->SetCellEx(1, 1, "4x");
  try {
    grid->GetInts(1, 1);
    ADD_FAILURE();
  } catch (const EVezIdidError& e) {
    EXPECT_EQ(e.Message(), "Cell does not contain integer value");
  }
  EXPECT_EQ(grid->GetCellEx(1, 1), "4x");
  grid->SetFloats(1, 1, 3.14159);
  EXPECT_EQ(grid->GetCellEx(1, 1), "3.14");
  EXPECT_DOUBLE_EQ(grid->GetFloats(1, 1), 3.14);
  for (const char* bad : {"%d", "%.2f %.2f", "%s", "no number"}) {
    grid->FloatFormat = bad;
    EXPECT_THROW(grid->SetFloats(1, 1, 1.5), EConvertError) << bad;
  }
  EXPECT_EQ(grid->GetCellEx(1, 1), "3.14");
  grid->SetCellEx(1, 1, "1.2.3");
  EXPECT_THROW(grid->GetFloats(1, 1), EVezIdidError);
  // The print tables answer columns 0 to 511.
  EXPECT_EQ(grid->GetPrintColWidth(511), 0);
  EXPECT_THROW(grid->GetPrintColWidth(512), EVezIdidError);
  EXPECT_THROW(grid->GetPrintColOffset(-1), EVezIdidError);
  EXPECT_EQ(grid->GetVersion(), "5.0.2.0");
}

TEST_F(StructureTest, DatesAndZoom) {
  Make(3, 3);
  grid->SetDates(1, 1, EncodeDate(2024, 3, 5));
  EXPECT_EQ(grid->Dates(1, 1), EncodeDate(2024, 3, 5));
  grid->ShowZeroDates = false;
  grid->SetDates(1, 1, 0);
  EXPECT_EQ(grid->GetCellEx(1, 1), "");
  grid->SetCellEx(1, 1, "abc");
  EXPECT_THROW(grid->Dates(1, 1), EConvertError);
  grid->SetColWidths(0, 0);
  int w = grid->ColWidths(1);
  grid->Zoom(6);
  grid->Zoom(6);
  EXPECT_EQ(grid->ZoomLevel, 6);
  EXPECT_EQ(grid->ColWidths(1), w + 6);
  EXPECT_EQ(grid->ColWidths(0), 0);
}

TEST_F(StructureTest, AttributesReadWithoutCreating) {
  Make(3, 3);
  EXPECT_EQ(grid->Colors(1, 1), clNone);
  EXPECT_FALSE(grid->HasCellProperties(1, 1));
  grid->ReadOnly(1, 1);
  EXPECT_TRUE(grid->HasCellProperties(1, 1));
  grid->SetFontColors(2, 2, clBlue);
  grid->SetAlignments(2, 2, taRightJustify);
  EXPECT_EQ(grid->FontColors(2, 2), clBlue);
  EXPECT_EQ(grid->Alignments(2, 2), taRightJustify);
  grid->SwapCells(TGridCoord{2, 2}, TGridCoord{0, 0});
  EXPECT_EQ(grid->FontColors(0, 0), clBlue);
  EXPECT_EQ(grid->GetCellEx(0, 0), "2:2");
}

// ---------------------------------------------------------------------------------------
// The look: a hidden column, a merged run and coloured rows, before and after a move.
TEST_F(StructureTest, PaintedAfterHidingMergingColouringAndMoving) {
  grid->SetBounds(0, 0, 420, 220);
  grid->SetColCountEx(5);
  grid->SetRowCountEx(7);
  grid->SetFixedRowsEx(1);
  grid->SetFixedColsEx(1);
  for (int c = 0; c < 5; ++c) grid->SetCellEx(c, 0, "Кол " + std::to_string(c));
  for (int r = 1; r < 7; ++r) {
    grid->SetCellEx(0, r, std::to_string(r));
    grid->SetCellEx(1, r, r <= 3 ? "газ" : "вода");
    for (int c = 2; c < 5; ++c) grid->SetCellEx(c, r, std::to_string(c * 10 + r));
  }
  grid->RowColor(2, 0x80FFFF);  // yellow
  grid->RowColor(5, 0xFFC0C0);  // light blue
  grid->MergeColumnCells(1, true);
  grid->HideColumn(3);
  const char* dir = std::getenv("LORM_GRID_PNG_DIR");
  auto shot = [&](const char* name) {
    form->Repaint();
    grid->Repaint();
    if (dir) SaveWindowPng(grid->Handle(), (std::filesystem::path(dir) / name).string());
  };
  shot("structure_before_move.png");
  // Display column 3 is real column 4; the yellow row is yellow there.
  TRect cell = grid->CellRect(3, 2);
  EXPECT_EQ(WindowPixel(grid->Handle(), cell.Left + 3, cell.Top + 3), COLORREF(0x80FFFF));
  EXPECT_EQ(grid->ColCount(), 4);
  grid->MoveColumn(3, 1);
  shot("structure_after_move.png");
  EXPECT_EQ(grid->GetCellEx(grid->RemapCol(1), 4), "44");
  cell = grid->CellRect(1, 5);
  EXPECT_EQ(WindowPixel(grid->Handle(), cell.Left + 3, cell.Top + 3), COLORREF(0xFFC0C0));
  // The merged run moved one place right with the hidden column, which stays hidden.
  EXPECT_TRUE(grid->IsMergedCell(2, 1));
  EXPECT_EQ(grid->CellSpan(2, 1).Y, 2);
  grid->UnHideColumnsAll();
  EXPECT_EQ(grid->GetCellEx(4, 3), "33");
}

TEST(GridItems, ItemsAreCopiedAndFiltersKeepWideColumns) {
  TOwnedCollection store(nullptr, ItemClassOf<TGridItem>());
  auto* item = static_cast<TGridItem*>(store.Add());
  EXPECT_EQ(item->Items()->Count(), 0);
  TStringList lines;
  lines.Add("a");
  lines.Add("b");
  lines.Add("c");
  item->SetItems(&lines);
  lines.Put(0, "z");
  EXPECT_EQ(item->Items()->Count(), 3);
  EXPECT_EQ(item->Items()->Get(0), "a");

  TFilter filter(nullptr);
  filter.Add();
  filter.Add()->Condition = "x";
  TFilterData* inserted = filter.Insert(0);
  EXPECT_EQ(inserted->Index(), 2);
  filter.SetItem(0, filter.GetItem(1));
  EXPECT_EQ(filter.GetItem(0)->Condition, "x");
  TFilterData* far = filter.GetColFilter(70000);
  EXPECT_EQ(filter.GetColFilter(70000), far);
  EXPECT_EQ(filter.Count(), 4);
}

// Random sequences of column operations, hidden columns among them, agree with a plain
// model: a list of the real columns, each with the texts it came with (or none) and whether
// it is hidden. After every step the grid shows the model's shown columns, in order, with
// their texts, and counts its columns as the model does. A failure names the seed and
// the steps.
TEST_F(StructureTest, ColumnOperationsAgreeWithAModel) {
  struct Col {
    int Id;  // the column "Id:r" texts came from, or -1 for one that came in empty
    bool Hidden;
  };
  constexpr int kRows = 4;
  for (unsigned seed = 0; seed < 100; ++seed) {
    std::mt19937 rng(seed);
    delete grid;
    grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    Make(5, kRows);
    std::vector<Col> m;
    for (int c = 0; c < 5; ++c) m.push_back({c, false});
    auto shown = [&] { return int(std::count_if(m.begin(), m.end(), [](const Col& c) { return !c.Hidden; })); };
    auto realOf = [&](int Shown) {
      for (int k = 0, v = -1; k < int(m.size()); ++k)
        if (!m[size_t(k)].Hidden && ++v == Shown) return k;
      return -1;
    };
    std::string steps;
    for (int step = 0; step < 30; ++step) {
      const int total = int(m.size());
      const int a = int(rng() % unsigned(total)), b = int(rng() % unsigned(total)), v = int(rng() % 6) + 1;
      const int vis = shown();
      switch (rng() % 8) {
        case 0:
          steps += "HideColumn(" + std::to_string(a) + "); ";
          grid->HideColumn(a);
          if (vis >= 2) m[size_t(a)].Hidden = true;  // the last shown column stays
          break;
        case 1:
          steps += "UnHideColumn(" + std::to_string(a) + "); ";
          grid->UnHideColumn(a);
          m[size_t(a)].Hidden = false;
          break;
        case 2:
          steps += "UnHideColumnsAll(); ";
          grid->UnHideColumnsAll();
          for (Col& c : m) c.Hidden = false;
          break;
        case 3:
          steps += "InsertCols(" + std::to_string(a) + "); ";
          grid->InsertCols(a, 1);
          m.insert(m.begin() + a, Col{-1, false});
          break;
        case 4:
          steps += "RemoveCols(" + std::to_string(a) + "); ";
          grid->RemoveCols(a, 1);
          if (vis - int(!m[size_t(a)].Hidden) > 0) m.erase(m.begin() + a);  // a shown column stays
          break;
        case 5:
          // Fewer: the real columns up to the last shown one kept stay; more: empty ones at the end.
          steps += "SetColCountEx(" + std::to_string(v) + "); ";
          grid->SetColCountEx(v);
          if (v < vis) m.resize(size_t(realOf(v - 1) + 1));
          for (int k = vis; k < v; ++k) m.push_back({-1, false});
          break;
        case 6:
          // The contents trade places; which places are hidden stays.
          steps += "SwapColumns(" + std::to_string(a) + "," + std::to_string(b) + "); ";
          grid->SwapColumns(a, b);
          std::swap(m[size_t(a)].Id, m[size_t(b)].Id);
          break;
        default: {
          const int from = a % vis, to = b % vis;  // shown columns
          steps += "MoveColumn(" + std::to_string(from) + "," + std::to_string(to) + "); ";
          const int realFrom = realOf(from), realTo = realOf(to);
          grid->MoveColumn(from, to);
          const Col c = m[size_t(realFrom)];
          m.erase(m.begin() + realFrom);
          m.insert(m.begin() + realTo, c);
          break;
        }
      }
      std::ostringstream want, got;
      want << shown() << " shown of " << m.size() << ":";
      got << grid->ColCount() << " shown of " << grid->TotalColCount() << ":";
      for (int d = 0; d < shown(); ++d)
        for (int r = 0, id = m[size_t(realOf(d))].Id; r < kRows; ++r)
          want << " " << (id < 0 ? "-" : std::to_string(id) + ":" + std::to_string(r));
      for (int d = 0; d < grid->ColCount(); ++d)
        for (int r = 0; r < kRows; ++r) {
          const std::string t = grid->GetCellEx(grid->RemapCol(d), r);
          got << " " << (t.empty() ? "-" : t);
        }
      ASSERT_EQ(got.str(), want.str()) << "seed " << seed << ": " << steps;
    }
  }
}


// Random sequences of row operations, hidden rows among them, agree with a plain model: a
// list of the real rows, each with the row its texts came from (or none) and whether it is
// hidden. Hiding keeps at least one row shown (the last one shown before); removing the
// only shown row leaves an empty one after the hidden rows; rows are inserted or added
// only while none is hidden, since inserting leaves the hidden rows' real indexes as they
// are. After every step the grid shows the model's shown rows in order and counts its rows
// as the model does. A failure names the seed and the steps.
TEST_F(StructureTest, RowOperationsAgreeWithAModel) {
  struct Row {
    int Id;  // the row "c:Id" texts came from, or -1 for one that came in empty
    bool Hidden;
  };
  for (unsigned seed = 0; seed < 100; ++seed) {
    std::mt19937 rng(seed);
    delete grid;
    grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    Make(2, 8);
    std::vector<Row> m;
    for (int r = 0; r < 8; ++r) m.push_back({r, false});
    auto shown = [&] { return int(std::count_if(m.begin(), m.end(), [](const Row& r) { return !r.Hidden; })); };
    auto realOf = [&](int Shown) {
      for (int k = 0, v = -1; k < int(m.size()); ++k)
        if (!m[size_t(k)].Hidden && ++v == Shown) return k;
      return -1;
    };
    std::string steps;
    for (int step = 0; step < 30; ++step) {
      const int total = int(m.size()), vis = shown();
      const int a = int(rng() % unsigned(total)), b = int(rng() % unsigned(total)), d = int(rng() % unsigned(vis));
      const int lo = std::min(a, b), hi = std::max(a, b);
      switch (rng() % 6) {
        case 0: {
          steps += "HideRows(" + std::to_string(lo) + "," + std::to_string(hi) + "); ";
          grid->HideRows(lo, hi);
          const int last = realOf(vis - 1);
          for (int k = lo; k <= hi; ++k) m[size_t(k)].Hidden = true;
          if (shown() == 0) m[size_t(last)].Hidden = false;
          break;
        }
        case 1:
          steps += "UnHideRows(" + std::to_string(lo) + "," + std::to_string(hi) + "); ";
          grid->UnHideRows(lo, hi);
          if (m[size_t(lo)].Hidden)  // nothing unless the first row is hidden
            for (int k = lo; k <= hi; ++k) m[size_t(k)].Hidden = false;
          break;
        case 2:
          steps += "UnHideRowsAll(); ";
          grid->UnHideRowsAll();
          for (Row& r : m) r.Hidden = false;
          break;
        case 3:
          if (vis != total) break;
          steps += "InsertRows(" + std::to_string(d) + "); ";
          grid->InsertRows(d, 1, true);
          m.insert(m.begin() + d, Row{-1, false});
          break;
        case 4:
          steps += "RemoveRows(" + std::to_string(d) + "); ";
          grid->RemoveRows(d, 1);
          m.erase(m.begin() + realOf(d));
          if (vis == 1) m.push_back({-1, false});
          break;
        default:
          if (vis != total) break;
          steps += "AddRow(); ";
          grid->AddRow();
          m.push_back({-1, false});
          break;
      }
      std::ostringstream want, got;
      want << shown() << " shown of " << m.size() << ":";
      got << grid->RowCount() << " shown of " << grid->TotalRowCount() << ":";
      for (int k = 0; k < shown(); ++k) {
        const int id = m[size_t(realOf(k))].Id;
        want << " " << (id < 0 ? "-" : std::to_string(id));
      }
      for (int k = 0; k < grid->RowCount(); ++k) {
        const std::string t = grid->GetCellEx(0, k);
        got << " " << (t.empty() ? "-" : t.substr(2));
      }
      ASSERT_EQ(got.str(), want.str()) << "seed " << seed << ": " << steps;
    }
  }
}

}  // namespace
