// Node levels of grouped rows: a row whose column-0 properties would hold nothing but its
// level keeps the level without a properties object. Every operation on rows must leave
// such a grid as it leaves the same grid whose rows hold real properties objects (what
// grouping made before), the saved bytes included; an object made later for such a row,
// by hand or by name, holds the row's level and is the one place it is read from.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GridTestSupport.h"
#include "grid/VezIdidDragDrop.h"
#include "platform/rtl/Streams.h"

namespace {

class NodeLevelRowsTest : public GridTest {
protected:
  // A fixed row, then Rows rows: column 1 a name, column 2 one of four groups, column 3 one
  // of three sub-groups, column 4 a number for sorting.
  static void Load(TDavEvadurAvuz* G, int Rows = 30) {
    G->SetColCount(5);
    G->SetRowCount(Rows + 1);
    G->SetFixedRows(1);
    G->SetFixedCols(0);
    for (int k = 0; k < Rows; ++k) {
      const int r = k + 1;
      G->SetCellEx(1, r, "n" + std::to_string(k));
      G->SetCellEx(2, r, std::string(1, char('A' + (k * 7) % 4)));
      G->SetCellEx(3, r, std::string(1, char('x' + (k * 5) % 3)));
      G->SetCellEx(4, r, std::to_string((k * 37) % 101));
    }
  }
  TDavEvadurAvuz* NewGrid() {
    auto* g = new TDavEvadurAvuz(form);
    g->SetParent(form);
    return g;
  }
  // Grouped on column 2, then sub-grouped: rows at levels 1 and 2.
  static void GroupTwice(TDavEvadurAvuz* G) {
    G->Group(2);
    G->SubGroup(2);
  }
  // What grouping left before: a properties object on column 0 of every row with a level.
  static void GiveObjects(TDavEvadurAvuz* G) {
    for (int r = 0; r < G->RowCount(); ++r)
      if (G->HasCellProperties(0, r)) G->GetCellProperties(0, r);
  }
  // The rows as shown, with their node state and level; no properties object is made.
  static std::string Snapshot(TDavEvadurAvuz* G) {
    std::ostringstream s;
    s << "rows " << G->RowCount() << " hidden " << G->NumHiddenRows() << " nodes " << G->NodeCount << "\n";
    for (int r = 0; r < G->RowCount(); ++r) {
      s << r << ":";
      for (int c = 0; c < G->ColCount(); ++c) s << " [" << G->GetCellEx(c, r) << "]";
      s << (G->IsNode(r) ? " node" : "") << " L" << G->RowNodeLevel(r) << " N" << G->GetNodeLevel(r)
        << (G->HasCellProperties(0, r) ? " props" : "") << " T" << G->GetNodeSpanType(r) << "\n";
    }
    return s.str();
  }
  static std::string Bytes(TDavEvadurAvuz* G) {
    TMemoryStream m;
    G->SaveToBinStream(m);
    return m.DataString();
  }
  // Rows 2 to 6 (four columns, column 0 too) copied (Key 'C') or cut ('X') with their
  // properties by the keys, and pasted at row ToRow.
  static void ClipRowsByKeys(TDavEvadurAvuz* G, char Key, int ToRow) {
    G->SetOptions(G->Options() + goEditing + goRangeSelect);
    G->Navigation()->AllowClipboardShortCuts = true;
    G->Navigation()->AllowFmtClipboard = true;
    G->SetFocus();
    TRobot robot;
    G->SetSelection(TGridRect{0, 2, 3, 6});
    robot.PressKey(Key, rsCtrl);
    G->SetSelection(TGridRect{0, ToRow, 0, ToRow});
    robot.PressKey('V', rsCtrl);
  }
  // Each case done on a grouped grid keeping levels without objects and on its twin
  // holding an object per row, once as it is and once with rows hidden: both show and
  // save the same, before the hidden rows are shown and after.
  struct Case {
    const char* Name;
    std::function<void(TDavEvadurAvuz*)> Do;
  };
  // A new grid of Rows rows grouped twice, keeping its levels as marks, and its twin whose
  // every marked row was given its object.
  std::pair<TDavEvadurAvuz*, TDavEvadurAvuz*> GroupedTwins(int Rows) {
    TDavEvadurAvuz* g = NewGrid();
    TDavEvadurAvuz* twin = NewGrid();
    for (TDavEvadurAvuz* t : {g, twin}) {
      Load(t, Rows);
      GroupTwice(t);
    }
    GiveObjects(twin);
    return {g, twin};
  }
  void ExpectTwinsAgree(const std::vector<Case>& Cases) {
    for (const Case& c : Cases)
      for (bool hidden : {false, true}) {
        SCOPED_TRACE(std::string(c.Name) + (hidden ? ", rows hidden" : ""));
        auto [g, twin] = GroupedTwins(16);
        for (TDavEvadurAvuz* t : {g, twin}) {
          if (hidden) t->HideRows(3, 8);
          c.Do(t);
        }
        EXPECT_EQ(Snapshot(g), Snapshot(twin));
        EXPECT_EQ(WithoutId(Bytes(g)), WithoutId(Bytes(twin)));
        for (TDavEvadurAvuz* t : {g, twin}) t->UnHideRowsAll();
        EXPECT_EQ(Snapshot(g), Snapshot(twin));
        EXPECT_EQ(WithoutId(Bytes(g)), WithoutId(Bytes(twin)));
        delete twin;
        delete g;
      }
  }
  // Saved bytes without the id of the grid's window in the first record, which differs from
  // grid to grid: the name "ID", a type byte and the value, 1, 2, 4 or 8 bytes by the type.
  static std::string WithoutId(std::string Bytes) {
    const size_t at = Bytes.find(std::string("\x02ID", 3));
    if (at == std::string::npos || at + 4 > Bytes.size()) return std::string("no id");
    const unsigned char type = static_cast<unsigned char>(Bytes[at + 3]);
    const size_t size = type == 2 ? 1 : type == 3 ? 2 : type == 4 ? 4 : 8;
    return Bytes.erase(at + 3, 1 + size);
  }
};

// A table of operations done one after the other on a grouped grid keeping levels
// without objects and on its twin holding an object per row: after each, both show the
// same rows at the same levels. At the end every level read from an object made then is
// the level the row had.
TEST_F(NodeLevelRowsTest, OperationsOnRowsKeepLevelsAsObjectsDid) {
  TDavEvadurAvuz* twin = NewGrid();
  for (TDavEvadurAvuz* g : {grid, twin}) {
    Load(g);
    GroupTwice(g);
  }
  GiveObjects(twin);
  // Grouping made no object for the rows inside the groups.
  int withLevel = 0, objects = 0;
  for (int r = 1; r < grid->RowCount(); ++r) {
    withLevel += grid->RowNodeLevel(r) > 0;
    objects += grid->GetGridObject(0, r) != nullptr;
  }
  EXPECT_GT(withLevel, 30);
  EXPECT_LT(objects, withLevel / 2);
  ASSERT_EQ(Snapshot(grid), Snapshot(twin));

  struct Step {
    const char* Name;
    std::function<void(TDavEvadurAvuz*)> Do;
  };
  const std::vector<Step> steps = {
      {"sort on a column", [](TDavEvadurAvuz* g) { g->Sort(4, sdDescending); }},
      {"move a row down", [](TDavEvadurAvuz* g) { g->MoveRow(3, 9); }},
      {"move a row up", [](TDavEvadurAvuz* g) { g->MoveRow(12, 2); }},
      {"insert rows inside a span", [](TDavEvadurAvuz* g) { g->InsertRows(4, 2, true); }},
      {"remove a row inside a span", [](TDavEvadurAvuz* g) { g->RemoveRows(6, 1); }},
      {"contract every node", [](TDavEvadurAvuz* g) { g->ContractAll(); }},
      {"expand every node", [](TDavEvadurAvuz* g) { g->ExpandAll(); }},
      {"contract one node", [](TDavEvadurAvuz* g) { g->ContractNode(1); }},
      {"hide rows beside it", [](TDavEvadurAvuz* g) { g->HideRows(5, 8); }},
      {"sort with rows hidden", [](TDavEvadurAvuz* g) { g->Sort(1, sdAscending); }},
      {"a column inserted while hidden", [](TDavEvadurAvuz* g) { g->InsertCols(2, 1); }},
      {"show the hidden rows", [](TDavEvadurAvuz* g) { g->UnHideRowsAll(); }},
      {"expand it again", [](TDavEvadurAvuz* g) { g->ExpandAll(); }},
      {"exchange two rows", [](TDavEvadurAvuz* g) { g->ExchangeRows(2, 7); }},
      {"colour column 0 of a row", [](TDavEvadurAvuz* g) { g->SetColors(0, 5, clRed); }},
      {"clear a row's column-0 properties", [](TDavEvadurAvuz* g) { g->ClearPropCell(0, 8); }},
      {"remove the sub-groups", [](TDavEvadurAvuz* g) { g->SubUnGroup(2); }},
      {"ungroup", [](TDavEvadurAvuz* g) { g->UnGroup(); }},
      {"group again", [](TDavEvadurAvuz* g) { g->Group(2); }},
      // Rows that hold nothing but their level, cut off behind the row count: they are
      // still rows of the store, which hiding and showing rows above must not reuse.
      {"empty the last rows' cells", [](TDavEvadurAvuz* g) {
         for (int r = g->RowCount() - 3; r < g->RowCount(); ++r)
           for (int c = 0; c < g->ColCount(); ++c) g->SetCellEx(c, r, "");
       }},
      {"fewer rows", [](TDavEvadurAvuz* g) { g->SetRowCount(g->RowCount() - 3); }},
      // Column 0's objects go with the column; levels kept without one must go as well.
      {"swap column 0 with another", [](TDavEvadurAvuz* g) { g->SwapColumns(0, 3); }},
      {"swap them back", [](TDavEvadurAvuz* g) { g->SwapColumns(3, 0); }},
      {"move column 0 away", [](TDavEvadurAvuz* g) { g->MoveColumn(0, 3); }},
      {"move it back", [](TDavEvadurAvuz* g) { g->MoveColumn(3, 0); }},
      {"hide rows above them", [](TDavEvadurAvuz* g) { g->HideRows(2, 4); }},
      {"show them", [](TDavEvadurAvuz* g) { g->UnHideRowsAll(); }},
      {"more rows", [](TDavEvadurAvuz* g) { g->SetRowCount(g->RowCount() + 3); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Do(grid);
    step.Do(twin);
    ASSERT_EQ(Snapshot(grid), Snapshot(twin));
  }
  std::vector<int> levels;
  for (int r = 0; r < grid->RowCount(); ++r) levels.push_back(grid->RowNodeLevel(r));
  GiveObjects(grid);
  for (int r = 0; r < grid->RowCount(); ++r) {
    EXPECT_EQ(grid->RowNodeLevel(r), levels[size_t(r)]) << r;
    if (grid->HasCellProperties(0, r)) {
      EXPECT_EQ(grid->GetCellProperties(0, r)->NodeLevel, levels[size_t(r)]) << r;
    }
    EXPECT_EQ(grid->RowMark(r), 0) << r;  // the object holds the level now, nothing else
  }
  delete twin;
}

// Column 0 moved, inserted before, removed or swapped while rows keep their levels without
// objects, some of the rows hidden: every row, hidden or shown, ends as it does when its
// column-0 properties were objects that went with the column.
TEST_F(NodeLevelRowsTest, ColumnZeroChangesCarryLevelsOfShownAndHiddenRows) {
  const std::vector<Case> cases = {
      {"move column 0 right", [](TDavEvadurAvuz* g) { g->MoveColumn(0, 3); }},
      {"move a column to 0", [](TDavEvadurAvuz* g) { g->MoveColumn(2, 0); }},
      {"swap column 0", [](TDavEvadurAvuz* g) { g->SwapColumns(0, 3); }},
      {"insert a column at 0", [](TDavEvadurAvuz* g) { g->InsertCols(0, 1); }},
      {"remove column 0", [](TDavEvadurAvuz* g) { g->RemoveCols(0, 1); }},
      // Most rows hidden: their indexes lie beyond the shown rows.
      {"move column 0 with the nodes contracted", [](TDavEvadurAvuz* g) {
         g->ContractAll();
         g->MoveColumn(0, 1);
       }},
      // A hidden row's index names a shown row of another colour.
      {"move column 0 beside a coloured row", [](TDavEvadurAvuz* g) {
         for (int r = 1; r < g->RowCount(); ++r) g->SetColors(0, r, clRed);
         g->MoveColumn(0, 2);
       }},
      // The user's way: column 0's header dragged onto column 2's.
      {"drag column 0's header", [](TDavEvadurAvuz* g) {
         g->SetOptions(g->Options() + goColMoving);
         g->BringToFront();
         const TRect from = g->CellRect(0, 0), to = g->CellRect(2, 0);
         const int y = (from.Top + from.Bottom) / 2;
         TRobot robot;
         robot.MouseDown(g->Handle(), (from.Left + from.Right) / 2, y);
         robot.MoveTo(g->Handle(), (to.Left + to.Right) / 2, y);
         robot.MouseUp(g->Handle(), (to.Left + to.Right) / 2, y);
       }},
  };
  ExpectTwinsAgree(cases);
}

// Cells of column 0 swapped, merged, copied with their properties to other rows or
// columns, cut and cleared while rows keep their levels without objects: every row ends
// as it does when its column-0 properties were objects, and the grid saves the same bytes.
TEST_F(NodeLevelRowsTest, ColumnZeroCellOperationsKeepLevelsAsObjectsDid) {
  ExpectTwinsAgree({
      {"swap a column-0 cell with another column's", [](TDavEvadurAvuz* g) { g->SwapCells({0, 4}, {2, 4}); }},
      {"swap two column-0 cells", [](TDavEvadurAvuz* g) { g->SwapCells({0, 4}, {0, 12}); }},
      {"swap a column-0 cell with itself", [](TDavEvadurAvuz* g) { g->SwapCells({0, 4}, {0, 4}); }},
      {"merge column-0 cells", [](TDavEvadurAvuz* g) { g->MergeCells(0, 4, 2, 3); }},
      {"merge and split column-0 cells", [](TDavEvadurAvuz* g) {
         g->MergeCells(0, 4, 2, 3);
         g->SplitCells(0, 4);
       }},
      {"merge column 0's equal cells", [](TDavEvadurAvuz* g) { g->MergeColumnCells(0, true); }},
      // Cells with their properties copied and cut by keys, and pasted over other rows.
      {"copy and paste rows with properties", [](TDavEvadurAvuz* g) { ClipRowsByKeys(g, 'C', 12); }},
      {"cut and paste rows with properties", [](TDavEvadurAvuz* g) { ClipRowsByKeys(g, 'X', 14); }},
      {"cut and paste, both undone", [this](TDavEvadurAvuz* g) {
         auto* undo = new TVezIdidUndoRedo(form);
         g->SetUndoRedo(undo);
         ClipRowsByKeys(g, 'X', 14);
         undo->Undo();
         undo->Undo();
       }},
      // Column 0's objects shared with another column, which column 0 then lets go of.
      {"copy column 0 to another", [](TDavEvadurAvuz* g) {
         g->CopyCols(3, 0);
         g->NilCol(0);
       }},
      {"clear the grid", [](TDavEvadurAvuz* g) { g->Clear(); }},
      {"clear the normal cells", [](TDavEvadurAvuz* g) { g->ClearNormalCells(); }},
      {"clear rows", [](TDavEvadurAvuz* g) { g->ClearRows(3, 4); }},
      {"column states that move column 0", [](TDavEvadurAvuz* g) {
         g->StringToColumnStates("5#64,64,64,64,64#2,0,1,3,4#1,1,1,1,1");
       }},
  });
}

// Rows moved past hidden ones, inserted, removed, regrouped, filtered, dragged and dropped
// (the user's way where there is one) while rows keep their levels without objects: every
// row ends as it does when its column-0 properties were objects, and the grid saves the
// same bytes.
TEST_F(NodeLevelRowsTest, RowOperationsPastHiddenRowsKeepLevelsAsObjectsDid) {
  ExpectTwinsAgree({
      {"ungroup after moving column 0", [](TDavEvadurAvuz* g) {
         g->MoveColumn(0, 3);
         g->UnGroup();
       }},
      {"remove the sub-groups", [](TDavEvadurAvuz* g) { g->SubUnGroup(2); }},
      {"sub-group once more", [](TDavEvadurAvuz* g) { g->SubGroup(1); }},
      // The user's way: a row dragged by its fixed cell onto another row.
      {"drag a row", [this](TDavEvadurAvuz* g) {
         g->SetFixedCols(2);
         g->SetOptions(g->Options() + goRowMoving);
         g->BringToFront();
         const TRect from = g->CellRect(1, 4), to = g->CellRect(1, 11);
         const int x = (from.Left + from.Right) / 2;
         TRobot().Drag(g->Handle(), POINT{x, (from.Top + from.Bottom) / 2}, POINT{x, (to.Top + to.Bottom) / 2});
         scope.Backend().Pump();
         g->SetFixedCols(0);  // properties made from here on take the defaults of normal cells
       }},
      {"drop lines that insert rows", [](TDavEvadurAvuz* g) {
         g->Navigation()->AllowClipboardAlways = true;
         g->DragDropSettings()->SetOleDropTarget(true);
         g->DragDropSettings()->OleInsertRows = true;
         const TRect at = g->CellRect(1, 5);
         g->OleDropTargetObject()->DropText(g->ClientToScreen(TPoint{(at.Left + at.Right) / 2, (at.Top + at.Bottom) / 2}),
                                            "p\tq\r\nr\ts");
         g->DragDropSettings()->SetOleDropTarget(false);
       }},
      // A contracted node's items are hidden rows that go with it.
      {"remove a contracted node's row", [](TDavEvadurAvuz* g) {
         g->ContractNode(1);
         g->RemoveRows(1, 1);
       }},
      {"move a contracted node's row", [](TDavEvadurAvuz* g) {
         g->ContractNode(1);
         g->MoveRow(1, 10);
       }},
      {"sort with a node contracted", [](TDavEvadurAvuz* g) {
         g->ContractNode(1);
         g->Sort(3, sdDescending);
       }},
      {"insert a child row", [](TDavEvadurAvuz* g) { g->InsertChildRow(4, 1); }},
      {"remove a child row", [](TDavEvadurAvuz* g) { g->RemoveChildRow(4); }},
      {"remove rows beside hidden ones", [](TDavEvadurAvuz* g) { g->RemoveRows(2, 3); }},
      {"insert rows beside hidden ones", [](TDavEvadurAvuz* g) { g->InsertRows(3, 2, true); }},
      {"filter", [](TDavEvadurAvuz* g) {
         TFilterData* f = g->Filter()->Add();
         f->Column = 3;
         f->Condition = "x";
         g->ApplyFilter();
       }},
      {"append a row", [](TDavEvadurAvuz* g) { g->AppendLastRow(); }},
      // The last row shown as the footer, its column-0 cell summing, moved by rows added.
      {"a floating footer over added rows", [](TDavEvadurAvuz* g) {
         g->FloatingFooter()->SetVisible(true);
         g->FloatingFooter()->SetColumnCalc(0, acCOUNT);
         g->SetRowCountEx(g->RowCount() + 2);
         g->AppendLastRow();
       }},
      {"insert a row by key", [](TDavEvadurAvuz* g) {
         g->Navigation()->AllowInsertRow = true;
         g->SetFocus();
         g->SetRow(5);
         TRobot().PressKey(VK_INSERT);
       }},
  });
}

// A grid assigned a grouped grid, whole or its cells only, takes the levels the source's
// rows keep without objects as it takes them from objects: the same rows, levels and
// saved bytes, whatever fonts the two grids make their properties with.
TEST_F(NodeLevelRowsTest, AssignedGridTakesLevelsKeptWithoutObjects) {
  auto [source, twin] = GroupedTwins(16);
  ASSERT_GT(source->RowMark(3) + source->RowMark(4) + source->RowMark(5), 0);
  for (bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "Assign" : "AssignCells");
    TDavEvadurAvuz* fromMarks = NewGrid();
    TDavEvadurAvuz* fromObjects = NewGrid();
    for (TDavEvadurAvuz* t : {fromMarks, fromObjects}) {
      Load(t, 16);
      t->Font()->SetSize(t->Font()->GetSize() + 3);
    }
    if (whole) {
      fromMarks->Assign(source);
      fromObjects->Assign(twin);
    } else {
      fromMarks->AssignCells(source);
      fromObjects->AssignCells(twin);
    }
    EXPECT_EQ(Snapshot(fromMarks), Snapshot(fromObjects));
    EXPECT_EQ(WithoutId(Bytes(fromMarks)), WithoutId(Bytes(fromObjects)));
    for (int r = 0; r < fromMarks->RowCount() && r < source->RowCount(); ++r)
      EXPECT_EQ(fromMarks->RowNodeLevel(r), source->RowNodeLevel(r)) << r;
    delete fromObjects;
    delete fromMarks;
  }
  EXPECT_GT(source->RowMark(3) + source->RowMark(4) + source->RowMark(5), 0);  // the source is left as it was
  delete twin;
  delete source;
}

// An object made for a grouped row afterwards holds the row's level, and from then on is
// where the level is read and written, by its field or by the published name; freeing it
// leaves the row without a level, as freeing the object grouping made did.
TEST_F(NodeLevelRowsTest, ObjectMadeLaterHoldsTheLevel) {
  Load(grid, 12);
  GroupTwice(grid);
  int row = -1;
  for (int r = 1; r < grid->RowCount() && row < 0; ++r)
    if (!grid->IsNode(r) && grid->RowNodeLevel(r) == 2 && !grid->GetGridObject(0, r)) row = r;
  ASSERT_GE(row, 0);
  EXPECT_TRUE(grid->HasCellProperties(0, row));
  EXPECT_EQ(grid->RowMark(row), 3);
  grid->SetColors(0, row, clYellow);
  TCellProperties* p = grid->GetCellProperties(0, row);
  EXPECT_EQ(grid->GetGridObject(0, row), p);
  EXPECT_EQ(p->NodeLevel, 2);
  EXPECT_EQ(p->BrushColor, clYellow);
  EXPECT_EQ(grid->RowMark(row), 0);
  p->NodeLevel = 5;
  EXPECT_EQ(grid->RowNodeLevel(row), 5);
  SetOrdProp(p, "NodeLevel", 3);
  EXPECT_EQ(grid->RowNodeLevel(row), 3);
  EXPECT_EQ(GetOrdProp(p, "NodeLevel"), 3);
  grid->Sort(1, sdDescending);
  int found = -1;
  for (int r = 0; r < grid->RowCount(); ++r)
    if (grid->GetGridObject(0, r) == p) found = r;
  ASSERT_GE(found, 0);
  EXPECT_EQ(grid->RowNodeLevel(found), 3);
  grid->ClearPropCell(0, found);
  EXPECT_EQ(grid->RowNodeLevel(found), 0);
  EXPECT_FALSE(grid->HasCellProperties(0, found));
  // Clearing a row whose level has no object removes it too.
  int other = -1;
  for (int r = 1; r < grid->RowCount() && other < 0; ++r)
    if (grid->RowNodeLevel(r) > 0 && !grid->GetGridObject(0, r)) other = r;
  ASSERT_GE(other, 0);
  grid->ClearPropCell(0, other);
  EXPECT_EQ(grid->RowNodeLevel(other), 0);
  EXPECT_FALSE(grid->HasCellProperties(0, other));
}

// Saving a grouped grid writes the bytes it wrote while every row held an object (as
// the twin test above makes them), and those bytes load into the same levels, held by
// objects as the stream names them. Levels of any size a file carries, negative ones
// too, load as they are.
TEST_F(NodeLevelRowsTest, SavedBytesAndLoadedLevelsMatchObjectsPerRow) {
  Load(grid, 20);
  GroupTwice(grid);
  grid->ContractNode(1);
  const std::string snapshot = Snapshot(grid);
  const std::string saved = Bytes(grid);
  GiveObjects(grid);
  ASSERT_EQ(Snapshot(grid), snapshot);
  EXPECT_EQ(Bytes(grid), saved);

  TDavEvadurAvuz* loaded = NewGrid();
  {
    TMemoryStream m;
    m.Write(saved.data(), int64_t(saved.size()));
    m.SetPosition(0);
    loaded->LoadFromBinStream(m);
  }
  ASSERT_EQ(loaded->RowCount(), grid->RowCount());
  for (int r = 0; r < grid->RowCount(); ++r) {
    EXPECT_EQ(loaded->RowNodeLevel(r), grid->RowNodeLevel(r)) << r;
    EXPECT_EQ(loaded->HasCellProperties(0, r), grid->HasCellProperties(0, r)) << r;
  }

  // Levels a file carries: written by objects, read back into any grid state.
  TDavEvadurAvuz* source = NewGrid();
  Load(source, 6);
  const int carried[] = {0, 1, 7, -3, 1000000, 2147483647};
  for (int k = 0; k < 6; ++k) source->GetCellProperties(0, k + 1)->NodeLevel = carried[k];
  const std::string file = Bytes(source);
  TDavEvadurAvuz* target = NewGrid();
  Load(target, 6);
  GroupTwice(target);  // rows with levels kept without objects are overwritten
  TMemoryStream m;
  m.Write(file.data(), int64_t(file.size()));
  m.SetPosition(0);
  target->LoadFromBinStream(m);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(target->RowNodeLevel(k + 1), carried[k]) << k;
    EXPECT_EQ(target->GetCellProperties(0, k + 1)->NodeLevel, carried[k]) << k;
  }
  delete target;
  delete source;
  delete loaded;
}

// The bytes a grouped grid saves are those the grid saved when grouping gave every row an
// object (tests/grid/data/GroupedGridSaved.bin, written then), but for the id of the
// grid's window in the first record, which differs from run to run.
TEST_F(NodeLevelRowsTest, GroupedGridSavesTheBytesItAlwaysSaved) {
  Load(grid, 24);
  GroupTwice(grid);
  grid->ContractNode(1);
  const std::string saved = Bytes(grid);
  std::ifstream in(std::string(LORM_TEST_DATA_DIR) + "/GroupedGridSaved.bin", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_GT(saved.size(), 20000u);
  EXPECT_EQ(WithoutId(saved).size(), WithoutId(expected).size());
  EXPECT_TRUE(WithoutId(saved) == WithoutId(expected));
}

// Random sequences of column, row and node operations on a grouped grid keeping levels without
// objects and on its twin holding them: after every step both show the same rows, and they
// save the same bytes. A failure names the seed and the steps that led to it.
TEST_F(NodeLevelRowsTest, RandomOperationSequencesKeepTwinsAlike) {
  for (unsigned seed = 0; seed < 60; ++seed) {
    std::mt19937 rng(seed);
    auto [g, twin] = GroupedTwins(20);
    std::string steps;
    for (int i = 0; i < 40; ++i) {
      const int rows = g->RowCount(), cols = g->ColCount();
      if (rows < 3 || cols < 2) break;
      const int a = 1 + int(rng() % unsigned(rows - 1)), b = 1 + int(rng() % unsigned(rows - 1));
      const int c1 = int(rng() % unsigned(cols)), c2 = int(rng() % unsigned(cols));
      const int lo = std::min(a, b), hi = std::max(a, b);
      struct Op {
        std::string Name;
        std::function<void(TDavEvadurAvuz*)> Do;
        bool Allowed = true;
      };
      const auto n = [](const char* f, std::initializer_list<int> args) {
        std::string s = std::string(f) + "(";
        for (int v : args) s += (s.back() == '(' ? "" : ",") + std::to_string(v);
        return s + ")";
      };
      const std::vector<Op> ops = {
          {n("MoveColumn", {c1, c2}), [=](TDavEvadurAvuz* t) { t->MoveColumn(c1, c2); }},
          {n("SwapColumns", {c1, c2}), [=](TDavEvadurAvuz* t) { t->SwapColumns(c1, c2); }},
          {n("RemoveCols", {c1, 1}), [=](TDavEvadurAvuz* t) { t->RemoveCols(c1, 1); }, cols > 2},
          {n("InsertCols", {c1, 1}), [=](TDavEvadurAvuz* t) { t->InsertCols(c1, 1); }},
          {n("DeleteColumn", {c1}), [=](TDavEvadurAvuz* t) { t->DeleteColumn(c1); }, cols > 2},
          {n("HideRows", {lo, hi}), [=](TDavEvadurAvuz* t) { t->HideRows(lo, hi); }},
          {"UnHideRowsAll()", [](TDavEvadurAvuz* t) { t->UnHideRowsAll(); }},
          {n("MoveRow", {a, b}), [=](TDavEvadurAvuz* t) { t->MoveRow(a, b); }},
          {n("ExchangeRows", {a, b}), [=](TDavEvadurAvuz* t) { t->ExchangeRows(a, b); }},
          {n("RemoveRows", {a, 1}), [=](TDavEvadurAvuz* t) { t->RemoveRows(a, 1); }, rows > 5},
          {n("InsertRows", {a, 1}), [=](TDavEvadurAvuz* t) { t->InsertRows(a, 1, true); }},
          {n("Sort", {c1}), [=](TDavEvadurAvuz* t) { t->Sort(c1, sdAscending); }},
          {n("SwapCells", {c1, a, c2, b}),
           [=](TDavEvadurAvuz* t) { t->SwapCells(TGridCoord{c1, a}, TGridCoord{c2, b}); }},
          {"ContractAll()", [](TDavEvadurAvuz* t) { t->ContractAll(); }},
          {"ExpandAll()", [](TDavEvadurAvuz* t) { t->ExpandAll(); }},
          {n("ContractNode", {a}), [=](TDavEvadurAvuz* t) { t->ContractNode(a); }},
          {n("ExpandNode", {a}), [=](TDavEvadurAvuz* t) { t->ExpandNode(a); }},
          {n("AddNode", {a, 2}), [=](TDavEvadurAvuz* t) { t->AddNode(a, 2); }, a + 2 <= rows},
          {n("RemoveNode", {a}), [=](TDavEvadurAvuz* t) { t->RemoveNode(a); }},
          {n("InsertChildRow", {a, 1}), [=](TDavEvadurAvuz* t) { t->InsertChildRow(a, 1); }},
          {n("RemoveChildRow", {a}), [=](TDavEvadurAvuz* t) { t->RemoveChildRow(a); }},
          {n("Group", {c1}), [=](TDavEvadurAvuz* t) { t->Group(c1); }, c1 > 0 && cols > 2},
          {"UnGroup()", [](TDavEvadurAvuz* t) { t->UnGroup(); }},
          {n("SubGroup", {c1}), [=](TDavEvadurAvuz* t) { t->SubGroup(c1); }, c1 > 0 && cols > 2},
          {n("SubUnGroup", {c1}), [=](TDavEvadurAvuz* t) { t->SubUnGroup(c1); }},
          {n("HideColumn", {c1}), [=](TDavEvadurAvuz* t) { t->HideColumn(c1); }, cols > 2},
          {"UnHideColumnsAll()", [](TDavEvadurAvuz* t) { t->UnHideColumnsAll(); }},
          {n("MergeCells", {c1, a, 2, 2}), [=](TDavEvadurAvuz* t) { t->MergeCells(c1, a, 2, 2); },
           c1 + 2 <= cols && a + 2 <= rows},
          {n("SplitCells", {c1, a}), [=](TDavEvadurAvuz* t) { t->SplitCells(c1, a); }},
          {n("ClearPropCell", {c1, a}), [=](TDavEvadurAvuz* t) { t->ClearPropCell(c1, a); }},
          {n("SetColors", {c1, a}), [=](TDavEvadurAvuz* t) { t->SetColors(c1, a, clRed); }},
          {n("SetRowCountEx", {a + 1}), [=](TDavEvadurAvuz* t) { t->SetRowCountEx(a + 1); }, a > 3},
      };
      const Op& op = ops[rng() % ops.size()];
      if (!op.Allowed) continue;
      steps += op.Name + "; ";
      // An operation may refuse its arguments; then both grids refuse them alike.
      std::string refused, twinRefused;
      try {
        op.Do(g);
      } catch (const std::exception& e) {
        refused = e.what();
      }
      try {
        op.Do(twin);
      } catch (const std::exception& e) {
        twinRefused = e.what();
      }
      if (refused != twinRefused) {
        ADD_FAILURE() << "seed " << seed << ": " << steps << "refused \"" << refused << "\" against \""
                      << twinRefused << "\"";
        break;
      }
      if (!refused.empty()) steps += "[refused: " + refused + "] ";
      // The saved bytes are compared where hidden rows come back, and at the end.
      const bool compareBytes = op.Name == "UnHideRowsAll()";
      if (Snapshot(g) != Snapshot(twin) || (compareBytes && WithoutId(Bytes(g)) != WithoutId(Bytes(twin)))) {
        ADD_FAILURE() << "seed " << seed << ": " << steps;
        break;
      }
    }
    EXPECT_EQ(WithoutId(Bytes(g)), WithoutId(Bytes(twin))) << "seed " << seed << ": " << steps;
    delete twin;
    delete g;
  }
}

}  // namespace
