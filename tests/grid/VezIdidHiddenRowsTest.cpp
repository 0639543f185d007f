// Hidden rows of the string grid: a hidden row takes its cells, objects, properties and
// height along and brings them back intact, whatever happens to the columns, the filters,
// the nodes and the rows beyond the grid meanwhile.
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GridTestSupport.h"

namespace {

class HideKeepsRowsTest : public GridTest {
protected:
  TStringList Obj[12];  // stand-ins for the objects a program keeps in cells

  // Cols x Rows cells "c:r", a colour on column 1 of the even rows, an object in
  // column 3 of every third row, a font colour on cell (4, 5) and heights 20 + r.
  void Fill(TDavEvadurAvuz* G, int Cols, int Rows) {
    G->SetFixedRowsEx(0);
    G->SetFixedColsEx(0);
    G->SetColCountEx(Cols);
    G->SetRowCountEx(Rows);
    for (int r = 0; r < Rows; ++r) {
      for (int c = 0; c < Cols; ++c) G->SetCellEx(c, r, std::to_string(c) + ":" + std::to_string(r));
      if (r % 2 == 0) G->SetColors(1, r, TColor(0x100 + r));
      if (r % 3 == 0) G->SetObjectsEx(3, r, &Obj[r % 12]);
      G->SetRowHeights(r, 20 + r);
    }
    G->SetFontColors(4, 5, clRed);
  }
  int ObjIndex(TObject* O) {
    for (int i = 0; i < 12; ++i)
      if (O == &Obj[i]) return i;
    return -1;
  }
  TDavEvadurAvuz* NewGrid() {
    auto* g = new TDavEvadurAvuz(form);
    g->SetParent(form);
    return g;
  }
  void ColumnChangesMatchAGridWithoutHiddenRows(int Mode);
  void GraphicsFollowColumnChanges(bool Contract);
  // Every shown row and real column: text, object, colours, height (unless left out) and
  // the row and column its properties name when it is not their own.
  std::string Snapshot(TDavEvadurAvuz* G, int ExtraCols = 0, bool Colours = true, bool Heights = true) {
    std::ostringstream s;
    const int cols = G->TotalColCount() + ExtraCols;
    s << "rows " << G->RowCount() << " cols " << G->TotalColCount() << "\n";
    for (int r = 0; r < G->RowCount(); ++r) {
      s << r;
      if (Heights) s << " h" << G->RowHeights(r);
      s << ":";
      for (int c = 0; c < cols; ++c) {
        s << " [" << G->GetGridCell(c, r);
        if (TObject* o = G->GetObjectEx(c, r)) s << " o" << ObjIndex(o);
        if (G->HasCellProperties(c, r)) {
          TCellProperties* p = G->GetCellProperties(c, r);
          if (Colours) s << " c" << G->Colors(c, r) << " f" << G->FontColors(c, r);
          if (p->OwnerRow != r) s << " ownerRow" << p->OwnerRow;
          if (p->OwnerCol != c) s << " ownerCol" << p->OwnerCol;
        }
        s << "]";
      }
      s << "\n";
    }
    return s.str();
  }
};

// A column operation done while rows are hidden leaves the grid as the same operation
// done with every row shown: each operation, hidden rows read by their real row before
// and after it. Hide kinds: a range, a list (a filter's), a range whose record made its
// list, and a range beside a row holding a far cell.
enum THideKind { kRange, kList, kRangeRead, kFarBeside };

void HideKeepsRowsTest::ColumnChangesMatchAGridWithoutHiddenRows(int Mode) {
  using TOp = std::function<void(TDavEvadurAvuz*)>;
  const TOp none = [](TDavEvadurAvuz*) {};
  struct TCase {
    const char* Name;
    TOp During, After;
    bool HiddenReadSame;  // the hidden rows read as the shown ones right after the operation
  };
  const std::vector<TCase> cases = {
      {"nothing", none, none, true},
      {"insert", [](TDavEvadurAvuz* G) { G->InsertCols(1, 2); }, none, true},
      {"remove", [](TDavEvadurAvuz* G) { G->RemoveCols(1, 1); }, none, true},
      {"move", [](TDavEvadurAvuz* G) { G->MoveColumn(0, 3); }, none, true},
      {"hide columns", [](TDavEvadurAvuz* G) { G->HideColumns(1, 2); },
       [](TDavEvadurAvuz* G) { G->UnHideColumnsAll(); }, true},
      {"move past a hidden column",
       [](TDavEvadurAvuz* G) {
         G->HideColumn(1);
         G->MoveColumn(0, 2);
       },
       [](TDavEvadurAvuz* G) { G->UnHideColumnsAll(); }, true},
      // The dropped columns leave the hidden rows only when these are shown.
      {"fewer columns, then more", [](TDavEvadurAvuz* G) { G->SetColCountEx(3); },
       [](TDavEvadurAvuz* G) { G->SetColCountEx(5); }, false},
      {"more columns", [](TDavEvadurAvuz* G) { G->SetColCountEx(7); }, none, true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TDavEvadurAvuz* ref = NewGrid();
    TDavEvadurAvuz* g = NewGrid();
    Fill(ref, 5, 8);
    Fill(g, 5, 8);
    if (Mode == kFarBeside) {
      g->SetGridCell(5000, 6, "far");
      ref->SetGridCell(5000, 6, "far");
    }
    const std::vector<int> hidden = Mode == kList ? std::vector<int>{1, 3, 6} : std::vector<int>{2, 3, 4};
    if (Mode == kList) {
      TIntList list;
      for (int r : hidden) list.Add(r);
      g->HideRowList(&list);
    } else {
      g->HideRows(2, 4);
    }
    ASSERT_EQ(g->NumHiddenRows(), 3);
    if (Mode == kRangeRead) { EXPECT_EQ(g->HiddenRow(3)->Get(2), "2:3") << "the record makes its list"; }
    auto sameHidden = [&] {
      for (int r : hidden)
        for (int c = 0; c < ref->TotalColCount() + 1; ++c) {
          EXPECT_EQ(g->GetCellsEx(c, r), ref->GetCellEx(c, r)) << c << "," << r;
          EXPECT_EQ(g->GetObjectsEx(c, r), ref->GetObjectEx(c, r)) << c << "," << r;
        }
    };
    sameHidden();
    k.During(g);
    k.During(ref);
    if (k.HiddenReadSame) sameHidden();
    if (Mode == kList) g->UnHideRowList();
    else g->UnHideRowsAll();
    EXPECT_EQ(g->NumHiddenRows(), 0);
    k.After(g);
    k.After(ref);
    EXPECT_EQ(Snapshot(g, 2), Snapshot(ref, 2));
    if (Mode == kFarBeside) { EXPECT_EQ(g->GetGridCell(5000, 6), "far"); }
    delete g;
    delete ref;
  }
}

// The long cases run as suites of their own, so that a test run spreads them over its jobs.
class HideKeepsRowsColumnChangesTest : public HideKeepsRowsTest {};
class HideKeepsRowsLargeTest : public HideKeepsRowsTest {};

TEST_F(HideKeepsRowsColumnChangesTest, ColumnChangesWhileARangeIsHidden) { ColumnChangesMatchAGridWithoutHiddenRows(kRange); }
TEST_F(HideKeepsRowsColumnChangesTest, ColumnChangesWhileAListIsHidden) { ColumnChangesMatchAGridWithoutHiddenRows(kList); }
TEST_F(HideKeepsRowsColumnChangesTest, ColumnChangesAfterAHiddenRowWasRead) { ColumnChangesMatchAGridWithoutHiddenRows(kRangeRead); }
TEST_F(HideKeepsRowsColumnChangesTest, ColumnChangesBesideARowWithAFarCell) { ColumnChangesMatchAGridWithoutHiddenRows(kFarBeside); }

// Rows shown at another display row than the one they left, after the columns moved or
// not: their cell properties name the row and column they are in now.
TEST_F(HideKeepsRowsTest, PropertiesNameTheCellTheyComeBackTo) {
  for (bool moveColumns : {false, true}) {
    SCOPED_TRACE(moveColumns ? "columns moved" : "columns stay");
    TDavEvadurAvuz* g = NewGrid();
    Fill(g, 5, 8);
    g->HideRows(2, 4);
    g->HideRows(0, 0);
    if (moveColumns) g->MoveColumn(1, 4);
    g->UnHideRows(2, 4);
    ASSERT_EQ(g->GetCellEx(0, 1), "0:2");
    EXPECT_EQ(Snapshot(g).find("owner"), std::string::npos) << Snapshot(g);
    g->UnHideRowsAll();
    EXPECT_EQ(Snapshot(g).find("owner"), std::string::npos) << Snapshot(g);
    delete g;
  }
}

// Writing to hidden rows through the accessors, then showing them: the written texts and
// objects land in their cells; the others stay.
TEST_F(HideKeepsRowsTest, HiddenRowsTakeWritesThroughTheAccessors) {
  Fill(grid, 5, 8);
  grid->HideRows(2, 4);
  EXPECT_EQ(grid->GetCellsEx(1, 3), "1:3");
  EXPECT_EQ(grid->GetObjectsEx(3, 3), &Obj[3]);
  EXPECT_EQ(grid->GetObjectsEx(3, 4), nullptr);
  grid->SetCellsEx(0, 3, "new");
  grid->SetObjectsEx(2, 4, &Obj[7]);
  grid->SetCellsEx(6, 2, "wider");  // beyond the columns
  EXPECT_EQ(grid->GetCellsEx(0, 3), "new");
  EXPECT_EQ(grid->GetObjectsEx(2, 4), &Obj[7]);
  EXPECT_EQ(grid->GetCellsEx(4, 4), "4:4");
  grid->UnHideRowsAll();
  EXPECT_EQ(grid->GetCellEx(0, 3), "new");
  EXPECT_EQ(grid->GetCellEx(1, 3), "1:3");
  EXPECT_EQ(grid->GetObjectEx(2, 4), &Obj[7]);
  EXPECT_EQ(grid->GetObjectEx(3, 3), &Obj[3]);
  EXPECT_EQ(grid->Colors(1, 4), TColor(0x104));
  EXPECT_EQ(grid->FontColors(4, 5), clRed);
  EXPECT_EQ(grid->RowHeights(4), 24);
  EXPECT_EQ(grid->GetCellEx(0, 5), "0:5");
}

// A hidden row's record packs its flag beside where its cells are: setting the flag
// and the numbers leaves the cells readable, and the cells moving from the grid's
// handle into the record's own list (or a new cell added) leaves the flag as set.
TEST_F(HideKeepsRowsTest, ARecordsFieldsAndCellsStayApart) {
  enum TStep { kRead, kList, kAddCell };
  for (TStep step : {kRead, kList, kAddCell}) {
    for (bool flag : {true, false}) {
      SCOPED_TRACE(testing::Message() << "step " << int(step) << ", flag " << flag);
      Fill(grid, 5, 8);
      grid->HideRows(3, 3);
      TGridItem* item = grid->HiddenRowRecord(3);
      ASSERT_NE(item, nullptr);
      ASSERT_TRUE(item->HoldsSlot());
      item->SetFromList(flag);
      item->SetLevel(6);
      EXPECT_EQ(item->CellCount(), 5);
      EXPECT_EQ(item->CellText(2), "2:3");
      TObject* held = item->CellObject(3);  // the cell's properties, holding the object
      EXPECT_NE(held, nullptr);
      if (step == kList) {
        EXPECT_EQ(item->Items()->Strings(4), "4:3");
      }
      if (step == kAddCell) item->AddCell("beyond", nullptr);
      EXPECT_EQ(item->HoldsSlot(), step == kRead);
      EXPECT_EQ(item->FromList(), flag);
      EXPECT_EQ(item->Level(), 6);
      EXPECT_EQ(item->Idx, 3);
      EXPECT_EQ(item->Height(), 23);
      item->SetFromList(!flag);
      EXPECT_EQ(item->CellText(0), "0:3");
      EXPECT_EQ(item->CellObject(3), held);
      EXPECT_EQ(item->CellCount(), step == kAddCell ? 6 : 5);
      grid->UnHideRowsAll();
      EXPECT_EQ(grid->RowCount(), 8);
      EXPECT_EQ(grid->GetCellEx(1, 3), "1:3");
      EXPECT_EQ(grid->GetObjectEx(3, 3), &Obj[3]);
      EXPECT_EQ(grid->RowHeights(3), 23);
      EXPECT_EQ(grid->GetCellEx(0, 4), "0:4");
    }
  }
}

// A row hidden by a list keeps its height, its hide level and its cells whatever their
// size: small ones, and those just past and far past what a record holds in its own few
// bits, come back when the list is shown again.
TEST_F(HideKeepsRowsTest, ListHiddenRowsKeepLargeHeightsLevelsAndColumnCounts) {
  struct TCase {
    int Height, Level, Cols;
  };
  const TCase cases[] = {{23, 0, 5},      {4094, 126, 510},   {4095, 127, 511},
                         {4096, 128, 512}, {30000, 5000, 700}, {1, 1 << 20, 6}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(testing::Message() << "height " << k.Height << ", level " << k.Level << ", columns " << k.Cols);
    Fill(grid, k.Cols, 8);
    grid->SetRowHeights(3, k.Height);
    ASSERT_EQ(grid->RowHeights(3), k.Height);
    grid->HideLevel = k.Level;
    TIntList list(0, 0);
    list.Add(3);
    list.Add(5);
    grid->HideRowList(&list);
    TGridItem* item = grid->HiddenRowRecord(3);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Height(), k.Height);
    EXPECT_EQ(item->Level(), k.Level);
    EXPECT_TRUE(item->FromList());
    EXPECT_EQ(item->CellCount(), k.Cols);
    EXPECT_EQ(item->CellText(k.Cols - 1), std::to_string(k.Cols - 1) + ":3");
    // The record beside it keeps its own values.
    ASSERT_NE(grid->HiddenRowRecord(5), nullptr);
    EXPECT_EQ(grid->HiddenRowRecord(5)->Height(), 25);
    EXPECT_EQ(grid->HiddenRowRecord(5)->Level(), k.Level);
    grid->UnHideRowList();
    ASSERT_EQ(grid->NumHiddenRows(), 0);
    EXPECT_EQ(grid->RowHeights(3), k.Height);
    EXPECT_EQ(grid->RowHeights(5), 25);
    EXPECT_EQ(grid->GetGridCell(k.Cols - 1, 3), std::to_string(k.Cols - 1) + ":3");
    EXPECT_EQ(grid->GetGridCell(0, 5), "0:5");
  }
}

// The values a stored form gives a record (height and level, from small to past what the
// record's bits hold and back, negative ones too) read back as given, with the record's
// cells, also once it holds its cells as a list.
TEST_F(HideKeepsRowsTest, ARecordReadsBackTheHeightAndLevelItWasGiven) {
  const int values[] = {0, 4094, 4095, 126, 127, -1, INT32_MIN, INT32_MAX, 7, 100000, 0};
  for (bool list : {false, true}) {
    SCOPED_TRACE(testing::Message() << "list " << list);
    Fill(grid, 5, 8);
    grid->HideRows(2, 2);
    TGridItem* item = grid->HiddenRowRecord(2);
    ASSERT_NE(item, nullptr);
    if (list) item->Items();
    for (int height : values)
      for (int level : {0, 127, -3, 1 << 30}) {
        SetOrdProp(item, "Height", height);
        SetOrdProp(item, "Level", level);
        item->SetFromList(height % 2 != 0);
        EXPECT_EQ(GetOrdProp(item, "Height"), height);
        EXPECT_EQ(item->Level(), level);
        EXPECT_EQ(item->FromList(), height % 2 != 0);
        EXPECT_EQ(item->CellCount(), 5);
        EXPECT_EQ(item->CellText(4), "4:2");
      }
    EXPECT_EQ(item->HoldsSlot(), !list);
    grid->UnHideRowsAll();
    EXPECT_EQ(grid->GetGridCell(4, 2), "4:2");
    EXPECT_EQ(grid->RowCount(), 8);
  }
}

// A record taken out of the grid's store, or moved into another collection, still reads
// the cells of its row; freed, it gives its row's handle back without harm.
TEST_F(HideKeepsRowsTest, ARecordTakenOutOfTheStoreKeepsItsCells) {
  Fill(grid, 5, 8);
  grid->HideRows(2, 3);
  auto* item = static_cast<TGridItem*>(grid->HiddenRowStore()->Items(0));
  ASSERT_TRUE(item->HoldsSlot());
  item->SetCollection(nullptr);
  EXPECT_EQ(grid->NumHiddenRows(), 1);
  EXPECT_EQ(item->CellText(1), "1:2");
  TCollection other(ItemClassOf<TGridItem>());
  item->SetCollection(&other);
  EXPECT_EQ(item->CellText(4), "4:2");
  EXPECT_EQ(item->CellCount(), 5);
  delete item;
  grid->UnHideRowsAll();
  EXPECT_EQ(grid->RowCount(), 7);
  EXPECT_EQ(grid->GetCellEx(1, 3), "1:3");  // row 2 went with its record
  EXPECT_EQ(grid->GetCellEx(0, 6), "0:7");
}

// Filters stacked and taken off one by one bring back each level's rows as they were.
TEST_F(HideKeepsRowsTest, StackedFiltersComeOffLevelByLevel) {
  Fill(grid, 5, 12);
  for (int r = 0; r < 12; ++r) grid->SetCellEx(2, r, r % 2 ? "odd" : "even");
  for (int r = 0; r < 12; ++r) grid->SetCellEx(4, r, r % 3 ? "x" : "y");
  const std::string all = Snapshot(grid);
  auto add = [&](int Col, const char* Condition) {
    grid->Filter()->Clear();
    TFilterData* f = grid->Filter()->Add();
    f->Column = Col;
    f->Condition = Condition;
  };
  add(2, "even");
  grid->ApplyFilter();
  ASSERT_EQ(grid->RowCount(), 6);
  const std::string evens = Snapshot(grid);
  add(4, "y");
  grid->ApplyFilter();
  ASSERT_EQ(grid->RowCount(), 2);  // rows 0 and 6
  EXPECT_EQ(grid->GetCellEx(0, 1), "0:6");
  EXPECT_EQ(grid->GetObjectEx(3, 1), &Obj[6]);
  EXPECT_EQ(grid->RowHeights(1), 26);
  EXPECT_EQ(grid->GetObjectsEx(3, 9), &Obj[9]) << "a row hidden by the first filter";
  grid->RemoveLastFilter();
  EXPECT_EQ(Snapshot(grid), evens);
  add(4, "x");
  grid->ApplyFilter();
  grid->RemoveAllFilters();
  EXPECT_EQ(Snapshot(grid), all);
  EXPECT_EQ(grid->NumHiddenRows(), 0);
}

// Records taken out of the store by hand take their cells with them; the grid's hides and
// shows go on right afterwards.
TEST_F(HideKeepsRowsTest, RecordsDeletedFromTheStoreLeaveTheGridWhole) {
  Fill(grid, 5, 8);
  grid->AddCheckBox(4, 2, true, false);
  grid->HideRows(2, 3);
  TIntList list;
  list.Add(4);  // real row 6
  grid->HideRowList(&list);
  ASSERT_EQ(grid->NumHiddenRows(), 3);
  // The record of real row 2 goes (with its colour).
  for (int i = 0; i < grid->HiddenRowStore()->Count(); ++i)
    if (static_cast<TGridItem*>(grid->HiddenRowStore()->Items(i))->Idx == 2) {
      grid->HiddenRowStore()->Delete(i);
      break;
    }
  EXPECT_EQ(grid->GetCellsEx(0, 3), "0:3");
  // The records left keep their real rows: 3 and 6 among the five rows shown.
  grid->HideRows(0, 0);
  grid->UnHideRows(3, 3);
  grid->UnHideRowsAll();
  ASSERT_EQ(grid->RowCount(), 7);
  std::vector<std::string> col;
  for (int r = 0; r < 7; ++r) col.push_back(grid->GetCellEx(0, r));
  EXPECT_EQ(col, (std::vector<std::string>{"0:0", "0:1", "0:4", "0:3", "0:5", "0:7", "0:6"}));
  EXPECT_EQ(grid->Colors(1, 2), TColor(0x104));
  EXPECT_EQ(grid->Colors(1, 6), TColor(0x106));
  EXPECT_EQ(grid->GetObjectEx(3, 6), &Obj[6]);
  EXPECT_EQ(grid->RowHeights(3), 23);
  // Clearing the store drops every record; new rows show empty cells.
  grid->HideRows(1, 2);
  grid->HiddenRowStore()->Clear();
  EXPECT_EQ(grid->NumHiddenRows(), 0);
  grid->SetRowCountEx(12);
  for (int r = 5; r < 12; ++r)
    for (int c = 0; c < 5; ++c) {
      EXPECT_EQ(grid->GetGridCell(c, r), "") << c << "," << r;
      EXPECT_EQ(grid->GetGridObject(c, r), nullptr) << c << "," << r;
    }
  grid->HideRows(0, 1);
  grid->UnHideRowsAll();
  col.clear();
  for (int r = 0; r < 5; ++r) col.push_back(grid->GetCellEx(0, r));
  EXPECT_EQ(col, (std::vector<std::string>{"0:0", "0:3", "0:5", "0:7", "0:6"}));
  EXPECT_EQ(grid->GetObjectEx(3, 4), &Obj[6]);
}

// A grid freed with hidden rows frees their properties and graphics once, and leaves the
// program's own objects alone (the sanitizer build sees leaks and bad frees): rows kept
// by handle, copied for a far cell and listed.
TEST_F(HideKeepsRowsTest, AGridFreedWithHiddenRowsFreesTheirProperties) {
  for (int kind = 0; kind < 3; ++kind) {
    TDavEvadurAvuz* g = NewGrid();
    Fill(g, 5, 8);
    if (kind == 1) g->SetGridCell(5000, 3, "far");
    g->AddCheckBox(2, 4, true, false);
    g->SetGridObject(4, 2, &Obj[kind]);  // the program's object, not the grid's
    g->HideRows(2, 4);
    if (kind == 2) { EXPECT_EQ(g->HiddenRow(2)->Get(0), "0:2"); }
    g->SetObjectsEx(2, 3, &Obj[5]);
    delete g;
  }
}

// A row with a text far beyond the grid's columns is copied when hidden: everything in
// the grid's columns comes back, objects and properties owned once.
TEST_F(HideKeepsRowsTest, ARowWithAFarCellComesBackIntact) {
  Fill(grid, 5, 8);
  grid->AddCheckBox(2, 3, true, false);
  const std::string before = Snapshot(grid);
  grid->SetGridCell(5000, 3, "far");
  grid->HideRows(2, 4);
  grid->HideRows(6, 6);  // kept by its handle: both kinds come back together
  EXPECT_EQ(grid->GetCellsEx(1, 3), "1:3");
  EXPECT_EQ(grid->GetObjectsEx(3, 6), &Obj[6]);
  EXPECT_EQ(grid->GetObjectsEx(3, 3), &Obj[3]);
  grid->MoveColumn(0, 4);
  grid->MoveColumn(4, 0);
  grid->UnHideRowsAll();
  EXPECT_EQ(Snapshot(grid), before);
  EXPECT_TRUE(grid->IsChecked(2, 3));
}

// Cells set beyond the last row while rows are hidden are not mixed into the rows shown:
// they stay beyond the last row, moved down with everything below it.
TEST_F(HideKeepsRowsTest, CellsBeyondTheRowsSurviveAShow) {
  Fill(grid, 5, 8);
  const std::string before = Snapshot(grid);
  grid->HideRows(2, 3);
  ASSERT_EQ(grid->RowCount(), 6);
  grid->SetGridCell(0, 6, "beyond");
  grid->SetGridObject(1, 7, &Obj[11]);
  grid->SetGridCell(2, 1'000'000, "far below");
  grid->UnHideRowsAll();
  EXPECT_EQ(Snapshot(grid), before);
  EXPECT_EQ(grid->GetGridCell(0, 8), "beyond");
  EXPECT_EQ(grid->GetGridObject(1, 9), &Obj[11]);
  EXPECT_EQ(grid->GetGridCell(2, 1'000'002), "far below");
  grid->SetGridObject(1, 9, nullptr);
}

// Sorting the shown rows leaves the hidden ones alone; they come back at their rows.
TEST_F(HideKeepsRowsTest, SortingWithHiddenRowsBringsThemBackAtTheirRows) {
  Fill(grid, 5, 8);
  for (int r = 0; r < 8; ++r) grid->SetCellEx(1, r, std::string(1, char('h' - r)));  // h g f ... a
  grid->HideRows(2, 3);
  grid->Sort(1, sdAscending);
  std::vector<std::string> shown;
  for (int r = 0; r < grid->RowCount(); ++r) shown.push_back(grid->GetCellEx(0, r));
  EXPECT_EQ(shown, (std::vector<std::string>{"0:7", "0:6", "0:5", "0:4", "0:1", "0:0"}));
  grid->UnHideRowsAll();
  EXPECT_EQ(grid->GetCellEx(0, 2), "0:2");
  EXPECT_EQ(grid->GetCellEx(1, 3), "e");
  EXPECT_EQ(grid->GetObjectEx(3, 3), &Obj[3]);
  EXPECT_EQ(grid->Colors(1, 2), TColor(0x102));
  EXPECT_EQ(grid->RowHeights(3), 23);
  EXPECT_EQ(grid->GetCellEx(0, 0), "0:7");
  EXPECT_EQ(grid->GetObjectEx(3, 1), &Obj[6]);
  EXPECT_EQ(grid->Colors(1, 1), TColor(0x106));
}

// Contracting every node and expanding them again, with a summary row and a column
// inserted while contracted, gives the grid the same insert gives an expanded one.
TEST_F(HideKeepsRowsTest, ContractAllAndExpandAllKeepNodesAndSummaries) {
  TDavEvadurAvuz* ref = NewGrid();
  for (TDavEvadurAvuz* g : {grid, ref}) {
    Fill(g, 5, 10);
    g->AddNode(1, 3);
    g->AddNode(5, 4);
    g->AddSummary(8);
  }
  grid->ContractAll();
  EXPECT_LT(grid->RowCount(), 10);
  grid->InsertCols(2, 1);
  ref->InsertCols(2, 1);
  grid->ExpandAll();
  EXPECT_EQ(Snapshot(grid), Snapshot(ref));
  EXPECT_TRUE(grid->IsSummary(8));
  EXPECT_EQ(grid->GetNodeSpan(5), 4);
  grid->ContractAll();
  grid->ExpandAll();
  EXPECT_EQ(Snapshot(grid), Snapshot(ref));
  delete ref;
}

// Rows hidden before the nodes are contracted stay hidden through ExpandAll, whether their
// records lie before the nodes' records in the store (out of real order) or among them;
// every row comes back intact once all are shown.
TEST_F(HideKeepsRowsTest, ExpandAllLeavesRowsHiddenBeforeTheContraction) {
  struct TCase {
    const char* Name;
    bool Ex;  // HideRowsEx appends its records; HideRows puts them in real order
    int A, B;
  };
  const TCase cases[] = {
      {"appended, below the nodes", true, 14, 15},
      {"appended, between the nodes", true, 6, 7},
      {"in order, between the nodes", false, 6, 7},
      {"in order, above the nodes", false, 0, 0},
  };
  for (const TCase& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TDavEvadurAvuz* g = NewGrid();
    TDavEvadurAvuz* ref = NewGrid();
    for (TDavEvadurAvuz* x : {g, ref}) {
      Fill(x, 5, 16);
      x->AddNode(1, 4);
      x->AddNode(9, 4);
    }
    const std::string all = Snapshot(ref);
    for (TDavEvadurAvuz* x : {g, ref}) {
      if (tc.Ex) x->HideRowsEx(tc.A, tc.B);
      else x->HideRows(tc.A, tc.B);
    }
    g->ContractAll();
    EXPECT_EQ(g->NumHiddenRows(), tc.B - tc.A + 1 + 6);
    g->ExpandAll();
    EXPECT_EQ(g->NumHiddenRows(), tc.B - tc.A + 1);
    EXPECT_EQ(Snapshot(g), Snapshot(ref));
    for (TDavEvadurAvuz* x : {g, ref}) x->UnHideRowsAll();
    EXPECT_EQ(Snapshot(g), Snapshot(ref));
    if (!tc.Ex) {
      EXPECT_EQ(Snapshot(g), all);
    }
    delete g;
    delete ref;
  }
}

// Nodes contracted and rows hidden while columns move, come and go: the nodes' graphics,
// check boxes, comments, colours and the program's objects (also beyond the columns, set
// before the grid widened) come back where a grid with every row shown has them; the
// graphics of columns removed meanwhile are freed (the sanitizer build sees leaks).
void HideKeepsRowsTest::GraphicsFollowColumnChanges(bool Contract) {
  using TOp = std::function<void(TDavEvadurAvuz*)>;
  struct TCase {
    const char* Name;
    TOp Op;
    TOp After = nullptr;  // on both grids once every row is shown
  };
  const TCase cases[] = {
      {"hide columns", [](TDavEvadurAvuz* G) { G->HideColumns(1, 2); },
       [](TDavEvadurAvuz* G) { G->UnHideColumnsAll(); }},
      {"fewer columns, then more", [](TDavEvadurAvuz* G) { G->SetColCountEx(2); },
       [](TDavEvadurAvuz* G) { G->SetColCountEx(6); }},
      {"move right", [](TDavEvadurAvuz* G) { G->MoveColumn(1, 4); }},
      {"move left", [](TDavEvadurAvuz* G) { G->MoveColumn(4, 1); }},
      {"move beyond the old columns",
       [](TDavEvadurAvuz* G) {
         G->SetColCountEx(9);
         G->MoveColumn(2, 8);
       }},
      {"move from beyond the old columns",
       [](TDavEvadurAvuz* G) {
         G->SetColCountEx(9);
         G->MoveColumn(7, 1);
       }},
      {"insert", [](TDavEvadurAvuz* G) { G->InsertCols(2, 2); }},
      {"remove", [](TDavEvadurAvuz* G) { G->RemoveCols(1, 2); }},
  };
  // Per row: node state and span; per cell: the graphic's kind, a check box's state.
  auto graphics = [](TDavEvadurAvuz* G, int ExtraCols) {
    std::ostringstream s;
    for (int r = 0; r < G->RowCount(); ++r) {
      s << r;
      if (G->IsNode(r)) s << (G->GetNodeState(r) ? " node+" : " node-") << G->GetNodeSpan(r);
      for (int c = 0; c < G->TotalColCount() + ExtraCols; ++c) {
        s << " " << int(G->GetCellType(c, r));
        if (G->GetCellType(c, r) == ctCheckBox) s << (G->IsChecked(c, r) ? "x" : "o");
      }
      s << "\n";
    }
    return s.str();
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(std::string(k.Name) + (Contract ? ", nodes contracted" : ", rows hidden"));
    TDavEvadurAvuz* ref = NewGrid();
    TDavEvadurAvuz* g = NewGrid();
    for (TDavEvadurAvuz* G : {ref, g}) {
      Fill(G, 6, 12);
      G->AddNode(1, 4);
      G->AddNode(6, 3);
      G->AddCheckBox(2, 3, true, false);
      G->AddCheckBox(4, 7, false, false);
      G->AddComment(5, 8, "note");
      for (int r = 0; r < 12; r += 2) G->SetGridObject(7, r, &Obj[(r + 5) % 12]);
    }
    if (Contract) {
      g->ContractAll();
      ASSERT_EQ(g->RowCount(), 7);
    } else {
      g->HideRows(2, 3);
      g->HideRows(5, 6);  // real rows 7 and 8
    }
    k.Op(g);
    k.Op(ref);
    if (Contract) g->ExpandAll();
    else g->UnHideRowsAll();
    ASSERT_EQ(g->RowCount(), 12);
    if (k.After) {
      k.After(g);
      k.After(ref);
    }
    EXPECT_EQ(Snapshot(g, 3), Snapshot(ref, 3));
    EXPECT_EQ(graphics(g, 3), graphics(ref, 3));
    delete g;
    delete ref;
  }
}

TEST_F(HideKeepsRowsTest, GraphicsFollowColumnChangesWhileNodesAreContracted) { GraphicsFollowColumnChanges(true); }
TEST_F(HideKeepsRowsTest, GraphicsFollowColumnChangesWhileRowsAreHidden) { GraphicsFollowColumnChanges(false); }

// Random hides and shows among column changes and writes through the accessors: the
// grid reads, and ends, as a grid that got the same changes and writes with no row
// hidden.
TEST_F(HideKeepsRowsTest, RandomHidesAmongColumnChangesMatchAGridWithoutHiddenRows) {
  for (unsigned seed : {3u, 17u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::srand(seed);
    TDavEvadurAvuz* ref = NewGrid();
    TDavEvadurAvuz* g = NewGrid();
    Fill(ref, 6, 10);
    Fill(g, 6, 10);
    auto both = [&](const std::function<void(TDavEvadurAvuz*)>& F) {
      F(g);
      F(ref);
    };
    auto sameEverywhere = [&](int step) {
      ASSERT_EQ(g->RowCount() + g->NumHiddenRows(), ref->RowCount());
      for (int r = 0; r < ref->RowCount(); ++r)
        for (int c = 0; c < ref->TotalColCount() + 1; ++c) {
          ASSERT_EQ(g->GetCellsEx(c, r), ref->GetCellEx(c, r)) << c << "," << r << " step " << step;
          ASSERT_EQ(g->GetObjectsEx(c, r), ref->GetObjectEx(c, r)) << c << "," << r << " step " << step;
        }
    };
    for (int step = 0; step < 120; ++step) {
      const int op = std::rand() % 14, a = std::rand() % 10, b = std::rand() % 10;
      const int total = ref->TotalColCount(), rows = ref->RowCount();
      switch (op) {
        case 0:
        case 1:
          g->HideRows(std::min(a, b) % rows, std::max(a, b) % rows);
          break;
        case 2: {
          TIntList list;
          for (int r = 0; r < g->RowCount(); ++r)
            if (std::rand() % 3 == 0) list.Add(r);
          g->HideRowList(&list);
          break;
        }
        case 3:
          g->UnHideRows(std::min(a, b), std::max(a, b));
          break;
        case 4:
          g->UnHideRowList();
          break;
        case 5:
          if (a == 0) g->UnHideRowsAll();
          else if (g->NumHiddenRows() > 0 && g->HiddenRow(a % rows)) { EXPECT_GE(g->HiddenRow(a % rows)->Count(), 0); }
          break;
        case 6:
          both([&](TDavEvadurAvuz* G) { G->InsertCols(a % (total + 1), 1); });
          break;
        case 7:
          if (total > 3) both([&](TDavEvadurAvuz* G) { G->RemoveCols(a % total, 1); });
          break;
        case 8:
          both([&](TDavEvadurAvuz* G) { G->MoveColumn(a % G->ColCount(), b % G->ColCount()); });
          break;
        case 9:
          if (a < 7) both([&](TDavEvadurAvuz* G) { G->HideColumn(b % total); });
          else both([](TDavEvadurAvuz* G) { G->UnHideColumnsAll(); });
          break;
        case 10:
        case 11: {
          const std::string t = "s" + std::to_string(step);
          both([&](TDavEvadurAvuz* G) { G->SetCellsEx(b % total, a % rows, t); });
          break;
        }
        case 12:
          both([&](TDavEvadurAvuz* G) { G->SetObjectsEx(b % total, a % rows, &Obj[step % 12]); });
          break;
        case 13:
          both([&](TDavEvadurAvuz* G) { G->SetColCountEx(G->ColCount() + 1); });
          break;
      }
      if (step % 10 == 0) {
        sameEverywhere(step);
        if (HasFatalFailure()) return;
      }
    }
    sameEverywhere(-1);
    if (HasFatalFailure()) return;
    g->UnHideRowsAll();
    both([](TDavEvadurAvuz* G) { G->UnHideColumnsAll(); });
    // Properties made for a hidden row by SetObjectsEx start with other colours than
    // those made for a shown row: colours are left out here.
    EXPECT_EQ(Snapshot(g, 2, false), Snapshot(ref, 2, false));
    delete g;
    delete ref;
  }
}

}  // namespace

namespace {
// The peak memory of the process so far, in kB (0 where the system does not say).
long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// A wide grid of many rows holding texts in its first rows only: hiding and showing the
// empty rows gives them no room in the store (a block of cells for every row of every
// column would be half a gigabyte).
TEST_F(HideKeepsRowsTest, HidingEmptyRowsOfASparseGridTakesNoRoomForThem) {
  grid->SetColCount(60);
  grid->SetRowCount(200'000);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 60; c += 7) grid->SetGridCell(c, r, std::to_string(c) + ":" + std::to_string(r));
  const long before = PeakKb();
  grid->HideRows(5, 199'990);
  EXPECT_EQ(grid->RowCount(), 14);
  EXPECT_EQ(grid->GetGridCell(7, 4), "7:4");
  grid->UnHideRowsAll();
  EXPECT_EQ(grid->RowCount(), 200'000);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(grid->GetGridCell(56, r), "56:" + std::to_string(r));
  EXPECT_EQ(grid->GetGridCell(0, 150'000), "");
  if (before > 0) { EXPECT_LT(PeakKb() - before, 200'000); }
}

// A record given a handle by hand: none (no store) reads as empty cells; one that is in a
// row of the grid is refused when read and left alone when the record goes.
TEST_F(HideKeepsRowsTest, ARecordGivenAHandleByHandDoesNoHarm) {
  Fill(grid, 5, 6);
  auto* loose = static_cast<TGridItem*>(grid->HiddenRowStore()->Add());
  loose->TakeSlot(nullptr, 3, 2);
  EXPECT_EQ(loose->CellCount(), 2);
  EXPECT_EQ(loose->CellText(1), "");
  EXPECT_EQ(loose->CellObject(0), nullptr);
  delete loose;
  TCollection records(ItemClassOf<TGridItem>());
  auto* wrong = static_cast<TGridItem*>(records.Add());
  wrong->TakeSlot(grid, 0, 4);
  EXPECT_THROW(wrong->CellText(0), EInvalidGridOperation);
  delete wrong;
  EXPECT_EQ(grid->GetGridCell(0, 2), "0:2");
}

// A hide over rows already hidden, of each kind after each kind, with and without a cell
// far beyond the columns in the rows it takes: every shown row holds its own cells, the
// records name their real rows (a partial show puts exactly those back, between the rows
// still hidden), and showing all gives every row its cells back.
TEST_F(HideKeepsRowsTest, HidesOverHiddenRowsKeepEachRowsCells) {
  enum TKind { kRange, kRangeEx, kList };
  struct TCase {
    const char* Name;
    TKind FirstKind;
    int FirstA, FirstB;  // real rows, or display rows of a list
    TKind SecondKind;
    int SecondA, SecondB;
    int ShowA, ShowB;  // real rows put back before all are; ShowA is hidden
  };
  const TCase cases[] = {
      {"range, then a range below", kRange, 2, 4, kRangeEx, 7, 9, 7, 8},
      {"range below, then a range above", kRangeEx, 8, 10, kRange, 1, 3, 2, 9},
      {"list, then a range", kList, 1, 3, kRangeEx, 6, 9, 3, 7},
      {"range, then a list", kRange, 5, 6, kList, 2, 7, 5, 9},
      {"list, then a list", kList, 0, 4, kList, 1, 3, 0, 4},
  };
  for (const TCase& tc : cases)
    for (bool far : {false, true}) {
      SCOPED_TRACE(std::string(tc.Name) + (far ? ", far cell" : ""));
      TDavEvadurAvuz* g = NewGrid();
      Fill(g, 5, 14);
      const std::string before = Snapshot(g);
      std::vector<int> shown;  // real row of each shown row
      for (int r = 0; r < 14; ++r) shown.push_back(r);
      auto hide = [&](TKind Kind, int A, int B) {
        if (Kind == kList) {
          TIntList list;
          std::vector<int> gone;
          for (int d = A; d <= B; d += 2) {
            list.Add(d);
            gone.push_back(shown[size_t(d)]);
          }
          g->HideRowList(&list);
          std::erase_if(shown, [&](int r) { return std::find(gone.begin(), gone.end(), r) != gone.end(); });
          return;
        }
        if (Kind == kRange) g->HideRows(A, B);
        else g->HideRowsEx(A, B);
        std::erase_if(shown, [&](int r) { return r >= A && r <= B; });
      };
      auto expectShown = [&](const char* Step) {
        ASSERT_EQ(g->RowCount(), int(shown.size())) << Step;
        for (int d = 0; d < g->RowCount(); ++d)
          for (int c = 0; c < 5; ++c)
            ASSERT_EQ(g->GetGridCell(c, d), std::to_string(c) + ":" + std::to_string(shown[size_t(d)]))
                << Step << " row " << d << " col " << c;
      };
      hide(tc.FirstKind, tc.FirstA, tc.FirstB);
      expectShown("first hide");
      if (far) {
        // In the first shown row the second hide takes: then the records copy the rows.
        const int farRow = tc.SecondKind == kList ? shown[size_t(tc.SecondA)] : tc.SecondA;
        const int d = int(std::find(shown.begin(), shown.end(), farRow) - shown.begin());
        ASSERT_LT(d, g->RowCount());
        g->SetGridCell(5000, d, "far");
      }
      hide(tc.SecondKind, tc.SecondA, tc.SecondB);
      expectShown("second hide");
      ASSERT_EQ(g->NumHiddenRows(), 14 - int(shown.size()));
      g->UnHideRows(tc.ShowA, tc.ShowB);
      for (int r = tc.ShowA; r <= tc.ShowB; ++r)
        if (std::find(shown.begin(), shown.end(), r) == shown.end()) shown.push_back(r);
      std::sort(shown.begin(), shown.end());
      expectShown("partial show");
      g->UnHideRowsAll();
      shown.clear();
      for (int r = 0; r < 14; ++r) shown.push_back(r);
      expectShown("all shown");
      // A range hide of the Ex kind leaves the heights with the shown rows.
      if (tc.FirstKind != kRangeEx && tc.SecondKind != kRangeEx) {
        EXPECT_EQ(Snapshot(g), before);
      }
      delete g;
    }
}

// The same for takes of tens of thousands of rows, whose records name their real rows
// without a list of them: a range, then a list over it, then a partial show.
TEST_F(HideKeepsRowsLargeTest, LargeHidesOverHiddenRowsKeepEachRowsCells) {
  constexpr int kRows = 100'000;  // both hides take over 32,768 rows
  for (bool far : {false, true}) {
    SCOPED_TRACE(far ? "far cell" : "near cells");
    TDavEvadurAvuz* g = NewGrid();
    g->SetFixedRowsEx(0);
    g->SetFixedColsEx(0);
    g->SetColCountEx(2);
    g->SetRowCountEx(kRows);
    for (int r = 0; r < kRows; ++r) g->SetGridCell(1, r, std::to_string(r));
    std::vector<int> shown;  // real row of each shown row
    for (int r = 0; r < kRows; ++r) shown.push_back(r);
    auto expectShown = [&](const char* Step) {
      ASSERT_EQ(g->RowCount(), int(shown.size())) << Step;
      for (int d = 0; d < g->RowCount(); ++d)
        ASSERT_EQ(g->GetGridCell(1, d), std::to_string(shown[size_t(d)])) << Step << " row " << d;
    };
    g->HideRows(1'000, 33'999);
    std::erase_if(shown, [](int r) { return r >= 1'000 && r <= 33'999; });
    expectShown("range");
    // Every other shown row from the first: rows on both sides of the hidden range.
    TIntList list;
    std::vector<int> gone;
    for (int d = 0; d < g->RowCount(); d += 2) {
      list.Add(d);
      gone.push_back(shown[size_t(d)]);
    }
    if (far) g->SetGridCell(5000, 0, "far");
    g->HideRowList(&list);
    std::vector<int> rest;
    std::set_difference(shown.begin(), shown.end(), gone.begin(), gone.end(), std::back_inserter(rest));
    shown = rest;
    expectShown("list");
    g->UnHideRows(20'000, 60'000);
    for (int r = 20'000; r <= 60'000; ++r) shown.push_back(r);
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    expectShown("partial show");
    g->UnHideRowsAll();
    shown.clear();
    for (int r = 0; r < kRows; ++r) shown.push_back(r);
    expectShown("all shown");
    delete g;
  }
}

}  // namespace

namespace {
// Cells beyond the grid's columns: rows hidden and shown again by each way the grid has,
// with columns changed meanwhile or not, end as the same rows that were never hidden.
// Row 3 holds a text and an object a little beyond the columns (kept in the row's own
// cells); with "far", row 4 holds a text far beyond them too (kept apart from the rows,
// so that the hidden rows are copied).
TEST_F(HideKeepsRowsTest, CellsBeyondTheColumnsComeBackWithTheirRows) {
  using TOp = std::function<void(TDavEvadurAvuz*)>;
  const TOp none = [](TDavEvadurAvuz*) {};
  struct THide {
    const char* Name;
    TOp Setup;  // on both grids
    TOp Hide, Show;
    bool Heights = true;  // the rows shown have the heights they had (an appended hide leaves them)
    TOp RefShow = nullptr;  // on the other grid when the rows are shown
  };
  const std::vector<THide> hides = {
      {"range, all shown", none, [](TDavEvadurAvuz* G) { G->HideRows(2, 5); },
       [](TDavEvadurAvuz* G) { G->UnHideRowsAll(); }},
      {"range, range shown", none, [](TDavEvadurAvuz* G) { G->HideRows(2, 5); },
       [](TDavEvadurAvuz* G) { G->UnHideRows(2, 5); }},
      {"rows one by one", none,
       [](TDavEvadurAvuz* G) {
         G->HideRows(4, 4);
         G->HideRows(3, 3);
       },
       [](TDavEvadurAvuz* G) {
         G->UnHideRows(3, 3);
         G->UnHideRows(4, 4);
       }},
      {"appended range", none, [](TDavEvadurAvuz* G) { G->HideRowsEx(2, 5); },
       [](TDavEvadurAvuz* G) { G->UnHideRowsAll(); }, false},
      {"list", none,
       [](TDavEvadurAvuz* G) {
         TIntList list;
         for (int r : {1, 3, 4, 7}) list.Add(r);
         G->HideRowList(&list);
       },
       [](TDavEvadurAvuz* G) { G->UnHideRowList(); }},
      {"filter", none,
       [](TDavEvadurAvuz* G) {
         TFilterData* f = G->Filter()->Add();
         f->Column = 0;
         f->Condition = "0:1";
         f->Operation = foSHORT;
         G->ApplyFilter();
       },
       [](TDavEvadurAvuz* G) { G->RemoveAllFilters(); }},
      {"node", [](TDavEvadurAvuz* G) { G->AddNode(1, 5); }, [](TDavEvadurAvuz* G) { G->ContractNode(1); },
       [](TDavEvadurAvuz* G) { G->ExpandNode(1); }},
      {"all nodes",
       [](TDavEvadurAvuz* G) {
         G->AddNode(1, 3);
         G->AddNode(4, 3);
       },
       [](TDavEvadurAvuz* G) { G->ContractAll(); }, [](TDavEvadurAvuz* G) { G->ExpandAll(); }},
      {"grouped", [](TDavEvadurAvuz* G) { G->Group(2); }, [](TDavEvadurAvuz* G) { G->ContractAll(); },
       [](TDavEvadurAvuz* G) { G->ExpandAll(); }},
      {"grouped, then ungrouped", [](TDavEvadurAvuz* G) { G->Group(2); },
       [](TDavEvadurAvuz* G) { G->ContractAll(); }, [](TDavEvadurAvuz* G) { G->UnGroup(); }, true,
       [](TDavEvadurAvuz* G) { G->UnGroup(); }},
  };
  struct TDuring {
    const char* Name;
    TOp Op;  // on both grids while the rows are hidden
    bool HiddenOnly = false;  // on the grid with hidden rows only
  };
  const std::vector<TDuring> durings = {
      {"nothing", none},
      {"hidden rows read", [](TDavEvadurAvuz* G) {
         for (int r = 0; r < 10; ++r)
           if (TStrings* cells = G->HiddenRow(r)) { EXPECT_EQ(cells->Count(), G->TotalColCount()); }
       }, true},
      {"column moved", [](TDavEvadurAvuz* G) { G->MoveColumn(1, 3); }},
      {"more columns", [](TDavEvadurAvuz* G) { G->SetColCountEx(9); }},
      {"fewer columns", [](TDavEvadurAvuz* G) { G->SetColCountEx(3); }},
      {"columns inserted", [](TDavEvadurAvuz* G) { G->InsertCols(1, 1); }},
      {"column removed", [](TDavEvadurAvuz* G) { G->RemoveCols(1, 1); }},
  };
  for (bool far : {false, true})
    for (const THide& h : hides)
      for (const TDuring& d : durings) {
        SCOPED_TRACE(std::string(h.Name) + ", " + d.Name + (far ? ", far" : ""));
        TDavEvadurAvuz* ref = NewGrid();
        TDavEvadurAvuz* g = NewGrid();
        for (TDavEvadurAvuz* G : {ref, g}) {
          Fill(G, 5, 10);
          G->SetGridCell(7, 3, "near");
          G->SetGridObject(6, 3, &Obj[9]);
          if (far) G->SetGridCell(5000, 4, "far");
          h.Setup(G);
        }
        h.Hide(g);
        ASSERT_GT(g->NumHiddenRows(), 0);
        // Some row holding cells beyond the columns is hidden (by its real row here).
        bool beyondHidden = false;
        for (int r = 0; r < g->RowCount() + g->NumHiddenRows(); ++r)
          beyondHidden = beyondHidden || (g->HiddenRowRecord(r) && g->GetCellsEx(7, r) == "near");
        EXPECT_TRUE(beyondHidden);
        d.Op(g);
        if (!d.HiddenOnly) d.Op(ref);
        h.Show(g);
        if (h.RefShow) h.RefShow(ref);
        EXPECT_EQ(g->NumHiddenRows(), 0);
        g->UnHideRowsAll();
        EXPECT_EQ(Snapshot(g, 4, true, h.Heights), Snapshot(ref, 4, true, h.Heights));
        for (int r = 0; r < 10; ++r) EXPECT_EQ(g->GetGridCell(5000, r), ref->GetGridCell(5000, r)) << r;
        for (TDavEvadurAvuz* G : {ref, g}) G->SetGridObject(6, 3, nullptr);
        delete g;
        delete ref;
      }
}
}  // namespace

namespace {
// Rows removed beside a contracted node (above it, below it, at the grid's end) by each
// of the grid's row removals: expanding the node brings its items back under it, as in a
// grid where the same rows went with the node expanded.
TEST_F(HideKeepsRowsTest, RowsRemovedBesideAContractedNodeLeaveItsItemsInPlace) {
  using TRemove = std::function<void(TDavEvadurAvuz*, int)>;
  struct TCase {
    const char* Name;
    TRemove Remove;  // the display row given
    std::vector<int> Reals = {1, 6, 10};  // the real rows given
    bool Heights = true;  // heights follow the rows (not with RemoveRowsEx)
  };
  const std::vector<TCase> cases = {
      {"RemoveRows", [](TDavEvadurAvuz* G, int D) { G->RemoveRows(D, 1); }},
      {"RemoveRows, the row and the one above", [](TDavEvadurAvuz* G, int D) { G->RemoveRows(D - 1, 2); }, {1, 6}},
      // Rows without properties: this removal leaves them to the caller.
      {"RemoveRowsEx", [](TDavEvadurAvuz* G, int D) { G->RemoveRowsEx(D, 1); }, {1, 11}, false},
      {"RemoveRowsInternal", [](TDavEvadurAvuz* G, int D) { G->RemoveRowsInternal(D, 1); }},
      {"RemoveNormalRow", [](TDavEvadurAvuz* G, int D) { G->RemoveNormalRow(D); }},
      {"DoDeleteRow", [](TDavEvadurAvuz* G, int D) { G->DoDeleteRow(D); }},
      {"DeleteRow", [](TDavEvadurAvuz* G, int D) { G->DeleteRow(D); }},
  };
  for (const TCase& k : cases)
    for (int real : k.Reals) {
      SCOPED_TRACE(std::string(k.Name) + ", real row " + std::to_string(real));
      TDavEvadurAvuz* ref = NewGrid();
      TDavEvadurAvuz* g = NewGrid();
      for (TDavEvadurAvuz* G : {ref, g}) {
        Fill(G, 5, 12);
        G->AddNode(2, 3);
        G->AddNode(7, 3);
      }
      g->ContractNode(2);
      g->ContractNode(7);
      ASSERT_EQ(g->RowCount(), 8);
      const int d = g->RemapRow(real);
      ASSERT_GE(d, 0);
      k.Remove(g, d);
      k.Remove(ref, real);
      g->ExpandAll();
      EXPECT_EQ(g->NumHiddenRows(), 0);
      EXPECT_EQ(Snapshot(g, 0, true, k.Heights), Snapshot(ref, 0, true, k.Heights));
      delete g;
      delete ref;
    }
}
}  // namespace

namespace {
// A shown row moved across hidden rows (down, up, beside them, from and to the grid's
// ends): showing the rows again gives the grid the same row moved with every row shown.
// Hidden by a range, by a list, by contracted nodes and by a filter.
TEST_F(HideKeepsRowsTest, RowsMovedAcrossHiddenRowsMatchAGridWithoutHiddenRows) {
  struct TKind {
    const char* Name;
    std::function<void(TDavEvadurAvuz*)> Hide, Show;
  };
  const std::vector<TKind> kinds = {
      {"range", [](TDavEvadurAvuz* G) { G->HideRows(4, 6); }, [](TDavEvadurAvuz* G) { G->UnHideRowsAll(); }},
      {"ranges before and after",
       [](TDavEvadurAvuz* G) {
         G->HideRows(1, 1);
         G->HideRows(8, 9);
       },
       [](TDavEvadurAvuz* G) { G->UnHideRowsAll(); }},
      {"list",
       [](TDavEvadurAvuz* G) {
         TIntList list;
         for (int r : {1, 5, 9}) list.Add(r);
         G->HideRowList(&list);
       },
       [](TDavEvadurAvuz* G) { G->UnHideRowsAll(); }},
      {"contracted nodes",
       [](TDavEvadurAvuz* G) {
         G->ContractNode(2);
         G->ContractNode(7);
       },
       [](TDavEvadurAvuz* G) { G->ExpandAll(); }},
      {"filter",
       [](TDavEvadurAvuz* G) {
         TFilterData* f = G->Filter()->Add();
         f->Column = 2;
         f->Condition = "keep";
         G->ApplyFilter();
       },
       [](TDavEvadurAvuz* G) { G->RemoveAllFilters(); }},
  };
  // Real rows moved; a move whose row or place is hidden in a kind is left out there, and
  // so are the node rows, whose items stay in their places.
  const std::vector<std::pair<int, int>> moves = {{0, 11}, {11, 0}, {3, 10}, {10, 3}, {0, 3},
                                                  {6, 10}, {10, 6}, {5, 11}, {11, 4}};
  for (const TKind& k : kinds)
    for (auto [from, to] : moves) {
      SCOPED_TRACE(std::string(k.Name) + ", real row " + std::to_string(from) + " to " + std::to_string(to));
      TDavEvadurAvuz* ref = NewGrid();
      TDavEvadurAvuz* g = NewGrid();
      for (TDavEvadurAvuz* G : {ref, g}) {
        Fill(G, 5, 12);
        for (int r = 0; r < 12; ++r) G->SetCellEx(2, r, r == 3 || r == 4 || r == 8 ? "drop" : "keep");
        G->AddNode(2, 3);
        G->AddNode(7, 3);
      }
      k.Hide(g);
      const int d = g->RemapRow(from), dt = g->RemapRow(to);
      const bool shown = g->RemapRowInv(d) == from && g->RemapRowInv(dt) == to;
      if (!shown || from == 2 || from == 7 || to == 2 || to == 7) {
        delete g;
        delete ref;
        continue;
      }
      ASSERT_LT(g->RowCount(), 12);
      g->MoveRow(d, dt);
      ref->MoveRow(from, to);
      EXPECT_EQ(g->GetCellEx(0, dt), ref->GetCellEx(0, to));
      k.Show(g);
      EXPECT_EQ(g->NumHiddenRows(), 0);
      EXPECT_EQ(Snapshot(g), Snapshot(ref));
      delete g;
      delete ref;
    }
}
}  // namespace
