// The string grid: construction defaults, counts that keep a header row, the accessors
// across hidden rows, the index maps, the current-row setter and its events, Assign and
// the form's resize subscription.
#include <vector>

#include "GridTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/TypInfo.h"
#include "platform/win/WinUser.h"

namespace {

TEST_F(GridTest, NewGridHasItsDefaults) {
  EXPECT_EQ(grid->RowCount(), 10);
  EXPECT_EQ(grid->ColCount(), 5);
  EXPECT_EQ(grid->GetFixedRowsEx(), 1);
  EXPECT_EQ(grid->GetFixedColsEx(), 1);
  EXPECT_EQ(grid->DefaultRowHeight(), 22);
  EXPECT_EQ(grid->FixedRowHeight(), 22);
  EXPECT_EQ(grid->Width(), 400);
  EXPECT_EQ(grid->Height(), 250);
  EXPECT_EQ(grid->Look(), glXP);
  EXPECT_EQ(grid->ScrollWidth(), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(grid->FloatFormat, "%.2f");
  EXPECT_EQ(grid->GetCheckTrue(1, 1), "Y");
  EXPECT_EQ(grid->GetCheckFalse(1, 1), "N");
  EXPECT_EQ(grid->FilterDropDownClear, "(All)");
  EXPECT_EQ(grid->SelectionColor(), TColor(0xEACAB6));
  EXPECT_EQ(grid->ActiveRowColor(), clInfoBk);
  EXPECT_EQ(grid->GridLineColor(), TColor(0xC0C0C0));
  EXPECT_EQ(grid->GridFixedLineColor(), TColor(0x808080));
  EXPECT_FALSE(grid->DefaultDrawing());
  EXPECT_EQ(grid->TCustomGrid::GridLineWidth(), 0);
  EXPECT_EQ(grid->GetVersionString(), "5.0.2.0 Nov, 2009");
  // The number packs the four version parts one byte each, highest first: 5, 0, 2, 0 gives
  // 0x05000200.
  EXPECT_EQ(grid->GetVersionNr(), 0x05000200u);
  EXPECT_EQ(grid->FixedFont()->GetName(), "Tahoma");
  EXPECT_TRUE(grid->FixedFont()->GetStyle().Contains(fsBold));
  EXPECT_EQ(grid->PrintSettings()->PageNumSep, "/");
  EXPECT_EQ(grid->PrintSettings()->DateFormat, "dd/mm/yyyy");
  EXPECT_EQ(grid->SortSettings()->Column, -1);
  for (int c = 0; c < grid->ColCount(); ++c) EXPECT_FALSE(grid->IsHiddenColumn(c));
  // The editor controls exist, hidden, with the grid as their parent.
  ASSERT_NE(grid->Combo(), nullptr);
  EXPECT_FALSE(grid->Combo()->Visible());
  EXPECT_FALSE(grid->Combo()->Enabled());
  EXPECT_EQ(grid->Combo()->Parent(), grid);
  EXPECT_EQ(grid->ColorDropDown()->Style(), tsWindowsXP);
  EXPECT_GT(grid->ColorDropDown()->Colors()->Count(), 0);
  EXPECT_EQ(grid->UniEditBtn()->ButtonCaption(), "...");
  EXPECT_EQ(grid->FilterDropList()->Name(), "droplist");
  // Each arrow window's direction equals its own index, so code can pick a window by direction.
  for (int d = 0; d < 4; ++d) EXPECT_EQ(grid->ArrowWindow(d)->Direction(), d);
}

TEST_F(GridTest, VersionIgnoresWritesAndIsNotStored) {
  SetStrProp(grid, "Version", "1.0");
  // The property holds just the dotted number. GetVersionString adds the release month to it, so
  // the two strings differ.
  EXPECT_EQ(GetStrProp(grid, "Version"), "5.0.2.0");
}

TEST_F(GridTest, GridTimerRunsWhileTheWindowExists) {
  // The timer depends on the window handle, so the handle is forced into being before the timer is
  // checked.
  grid->HandleNeeded();
  EXPECT_TRUE(grid->TimerRunning());
  grid->SearchFooter()->SetVisible(true);
  EXPECT_EQ(grid->SearchPanel()->Height(), 32);
  grid->SearchFooter()->SetVisible(false);
  EXPECT_EQ(grid->SearchPanel()->Height(), 0);
}

// ---- counts -------------------------------------------------------------------------

TEST_F(GridTest, EmptyingToTheHeaderRowRaisesNoSelectionEvent) {
  // The application's refresh: header row only, then one row at a time.
  grid->FixedRowAlways = true;
  grid->SetColCountEx(3);
  grid->SetFixedColsEx(2);
  grid->SetRowCountEx(4);
  // Row 3 is made current so that the cut to one row has to move the selection. The handler is
  // attached after this step, so the count covers only the shrinking and the regrowth.
  grid->SetRowEx(3);
  int selects = 0;
  grid->OnSelectCell = [&](TObject*, int, int, bool&) { ++selects; };
  grid->SetRowCountEx(1);
  // One row with one fixed row leaves no normal row at all. The count still reads 1 and the header
  // stays fixed.
  EXPECT_EQ(grid->RowCount(), 1);
  EXPECT_EQ(grid->GetFixedRowsEx(), 1);
  for (int i = 1; i <= 3; ++i) {
    grid->SetRowCountEx(grid->GetRowCountEx() + 1);
    grid->SetCellEx(0, i, "gas " + std::to_string(i));
  }
  EXPECT_EQ(selects, 0);
  // The base grid has its fixed row again, and the current cell is the first normal one: row 1
  // below the header, column 2 after the two fixed columns.
  EXPECT_EQ(grid->TCustomGrid::FixedRows(), 1);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->GetCellEx(0, 3), "gas 3");
}

TEST_F(GridTest, FixedRowsAskedBeyondTheRowsAreAppliedWhenTheGridGrows) {
  grid->FixedRowAlways = true;
  grid->SetRowCountEx(3);
  grid->SetFixedRowsEx(5);
  // With three rows, five fixed ones cannot fit, so two are applied and one normal row remains.
  // The request for 5 is remembered apart from the applied count.
  EXPECT_EQ(grid->TCustomGrid::FixedRows(), 2);
  EXPECT_EQ(grid->RememberedFixedRows(), 5);
  grid->SetRowCountEx(7);
  // Seven rows have room for all five, so the remembered request takes effect without being made
  // again.
  EXPECT_EQ(grid->TCustomGrid::FixedRows(), 5);
}

TEST_F(GridTest, GrowingTheGridNeverBringsBackRemovedCells) {
  FillCoordinates();
  grid->GetCellProperties(3, 8)->SetBrushColor(clRed);
  grid->SetObjectEx(2, 7, grid);
  // Three rows and two columns keep only rows 0 to 2 and columns 0 to 1. That cuts off cells 3:8,
  // 4:1 and 2:7, while 1:2 survives.
  grid->SetRowCountEx(3);
  grid->SetColCountEx(2);
  grid->SetRowCountEx(10);
  grid->SetColCountEx(5);
  // Text, properties and object of a removed cell must all be gone. Otherwise a regrown grid would
  // show stale content in cells that ought to be new.
  EXPECT_EQ(grid->GetCellEx(3, 8), "");
  EXPECT_EQ(grid->GetCellEx(4, 1), "");
  EXPECT_FALSE(grid->HasCellProperties(3, 8));
  EXPECT_EQ(grid->GetObjectEx(2, 7), nullptr);
  EXPECT_EQ(grid->GetCellEx(1, 2), "1:2");
}

// ---- accessors across hidden rows -----------------------------------------------------

class HiddenRowsTest : public GridTest {
protected:
  // Hides real row Real, keeping Texts as its cells (the records of the hiding operations).
  TGridItem* Hide(int Real, std::vector<std::string> Texts) {
    // This adds only the record to the grid's store; the displayed row count is untouched. A test
    // that hides two rows this way therefore has ten displayed rows and twelve in total.
    auto* item = static_cast<TGridItem*>(grid->HiddenRowStore()->Add());
    item->Idx = Real;
    for (auto& t : Texts) item->Items()->Add(t);
    return item;
  }
};

TEST_F(HiddenRowsTest, MapsCountHiddenRows) {
  for (int r : {0, 2, 5}) EXPECT_EQ(grid->RemapRow(r), r);
  EXPECT_EQ(grid->RemapRowInv(4), 4);
  Hide(3, {});
  Hide(4, {});
  // RemapRow goes from real to display: real row 5 has two hidden rows before it, so it shows at
  // 3. Hidden row 4 has one before it and also gives 3, the place of the next visible row.
  EXPECT_EQ(grid->RemapRow(5), 3);
  EXPECT_EQ(grid->RemapRow(4), 3);
  EXPECT_EQ(grid->RemapRowInv(3), 5);
  EXPECT_EQ(grid->RemapRowInv(2), 2);
  // The round trip holds when it starts from a display row. It does not hold from a hidden real
  // row: 4 maps to 3, and 3 maps back to 5.
  for (int d = 0; d < grid->RowCount(); ++d) EXPECT_EQ(grid->RemapRow(grid->RemapRowInv(d)), d);
  // The caller owns the lookup cache and passes it in empty. Both calls share it, so it must match
  // the hidden rows as they are now.
  std::unique_ptr<TIntList> cache;
  EXPECT_TRUE(grid->IsHiddenRow(4, cache));
  EXPECT_FALSE(grid->IsHiddenRow(5, cache));
  EXPECT_EQ(grid->TotalRowCount(), 12);
}

TEST_F(HiddenRowsTest, HiddenRowTextsAreReadAndWrittenInTheirRecord) {
  // The record holds texts for columns 0 and 1 only, so column 4 lies past its end.
  TGridItem* item = Hide(3, {"a", "b"});
  grid->SetCellEx(1, 3, "shown");  // display row 3 is real row 4
  EXPECT_EQ(grid->GetCellsEx(1, 4), "shown");
  EXPECT_EQ(grid->GetCellsEx(1, 3), "b");
  EXPECT_EQ(grid->GetCellsEx(4, 3), "");  // past the kept texts
  grid->SetCellsEx(4, 3, "x");
  // Writing column 4 into a list of two pads it with empty texts up to index 4, which makes five
  // entries and keeps index equal to column.
  ASSERT_EQ(item->Items()->Count(), 5);
  EXPECT_EQ(item->Items()->Get(2), "");
  EXPECT_EQ(item->Items()->Get(3), "");
  EXPECT_EQ(item->Items()->Get(4), "x");
  grid->SetObjectsEx(0, 3, grid);
  // The object is not put in the list directly: the slot holds a TCellProperties, and GetObjectsEx
  // unwraps it to return the grid.
  EXPECT_NE(dynamic_cast<TCellProperties*>(item->Items()->Objects(0)), nullptr);
  EXPECT_EQ(grid->GetObjectsEx(0, 3), grid);
  // HiddenRow returns the record's own list, so changes to it change the row. For a row that is
  // not hidden it returns null.
  EXPECT_EQ(grid->HiddenRow(3), item->Items());
  EXPECT_EQ(grid->HiddenRow(4), nullptr);
}

// Hidden rows keep their cells compactly until their list is asked for: texts and objects
// read the same either way, a list changed through the accessors comes back, and records
// made and freed again and again (their memory is reused) keep every row's cells.
TEST_F(GridTest, HiddenRowRecordsKeepTheirCellsWithOrWithoutTheirList) {
  grid->SetColCount(3);
  grid->SetRowCount(1201);
  for (int r = 1; r <= 1200; ++r) {
    grid->SetCellEx(1, r, "r" + std::to_string(r));
    grid->SetCellEx(2, r, std::string(40, char('a' + r % 26)));  // beyond a short text
  }
  grid->SetObjectEx(1, 5, grid);
  // The second round hides the same rows again after the first round's records were given up, so
  // leftovers from the first would show here.
  for (int round = 0; round < 2; ++round) {
    grid->HideRows(2, 1199);
    // Rows 2 to 1199 are hidden, which leaves the header, row 1 and row 1200.
    ASSERT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->GetCellsEx(1, 7), "r7");
    EXPECT_EQ(grid->GetGridCellsEx(2, 8), std::string(40, 'a' + 8));
    EXPECT_EQ(grid->GetObjectsEx(1, 5), grid);
    // Column 9 is outside the three columns; reading it from a hidden row gives an empty text
    // instead of failing.
    EXPECT_EQ(grid->GetCellsEx(9, 7), "");
    // One record gets its list and a new text; its neighbours stay compact.
    ASSERT_NE(grid->HiddenRow(6), nullptr);
    EXPECT_EQ(grid->HiddenRow(6)->Get(1), "r6");
    grid->SetCellsEx(1, 6, "six");
    grid->UnHideRowsAll();
    ASSERT_EQ(grid->RowCount(), 1201);
    EXPECT_EQ(grid->GetCellEx(1, 6), "six");
    EXPECT_EQ(grid->GetCellEx(1, 1199), "r1199");
    // 1000 % 26 is 12, so this row holds forty times the letter m.
    EXPECT_EQ(grid->GetCellEx(2, 1000), std::string(40, char('a' + 1000 % 26)));
    EXPECT_EQ(grid->GetObjectEx(1, 5), grid);
    // The original text is put back because the next round again expects "r6" in the hidden row's
    // list.
    grid->SetCellEx(1, 6, "r6");
  }
}

// ---- column maps ------------------------------------------------------------------------

TEST_F(GridTest, HidingAColumnShiftsTheColumnMaps) {
  // Real column 2 of 5 hidden: four columns are shown.
  grid->SetColCountEx(4);
  // The flag of the real column and the hidden count are set separately here, and the maps need
  // both. Four shown columns plus one hidden make the total of five.
  grid->SetVisibleCol(2, false);
  grid->SetHiddenColCount(1);
  EXPECT_EQ(grid->TotalColCount(), 5);
  // RemapCol runs from display to real, the opposite way to RemapRow. Display column 2 skips the
  // hidden real column 2 and lands on 3; RemapColInv turns real 3 back into 2.
  EXPECT_EQ(grid->RemapCol(2), 3);
  EXPECT_EQ(grid->RemapCol(1), 1);
  EXPECT_EQ(grid->RemapColInv(3), 2);
  EXPECT_EQ(grid->RemapColInv(2), 2);
  EXPECT_TRUE(grid->IsHiddenColumn(2));
  // A display index past the visible columns names no column.
  EXPECT_EQ(grid->RemapCol(4), -1);
  EXPECT_EQ(grid->RemapCol(-1), -1);
  for (int d = 0; d < 4; ++d) EXPECT_EQ(grid->RemapColInv(grid->RemapCol(d)), d);
}

TEST_F(GridTest, ColumnFlagsFollowTheColumnCount) {
  grid->SetColCountEx(700);
  grid->SetVisibleCol(600, false);
  grid->SetHiddenColCount(1);
  // With one column hidden, 699 shown columns still mean 700 real ones, so the flag of column 600
  // must survive the change of count.
  grid->SetColCountEx(699);
  EXPECT_TRUE(grid->IsHiddenColumn(600));
  // Display column 600 falls on the hidden one and moves on to real 601. The other way, real 650
  // has one hidden column before it and shows at 649.
  EXPECT_EQ(grid->RemapCol(600), 601);
  EXPECT_EQ(grid->RemapColInv(650), 649);
  // 70000 does not fit in 16 bits, so the stored width must be a wider integer.
  grid->SetHiddenColumnWidth(600, 70000);
  EXPECT_EQ(grid->GetAllColWidths(600), 70000);
}

// ---- the current row --------------------------------------------------------------------

TEST_F(GridTest, SetRowExRaisesTheSelectionEventsInOrder) {
  std::vector<std::string> log;
  grid->OnRowChanging = [&](TObject*, int o, int n, bool&) { log.push_back("RowChanging " + std::to_string(o) + ">" + std::to_string(n)); };
  grid->OnCellChanging = [&](TObject*, int, int, int, int, bool&) { log.push_back("CellChanging"); };
  grid->OnColChanging = [&](TObject*, int, int, bool&) { log.push_back("ColChanging"); };
  grid->OnSelectCell = [&](TObject*, int c, int r, bool&) { log.push_back("SelectCell " + std::to_string(c) + "," + std::to_string(r)); };
  grid->OnRowUpdate = [&](TObject*, int o, int n) { log.push_back("RowUpdate " + std::to_string(o) + ">" + std::to_string(n)); };
  grid->SetRowEx(4);
  EXPECT_EQ(grid->Row(), 4);
  // The column stays at 1, so ColChanging is not raised. RowUpdate gives -1 as its old row because
  // it counts from the last reported row, not from the current row 1, and nothing was reported
  // before.
  EXPECT_EQ(log, (std::vector<std::string>{"RowChanging 1>4", "CellChanging", "SelectCell 1,4", "RowUpdate -1>4"}));
  log.clear();
  grid->SetRowEx(4);  // the current row, already reported
  EXPECT_TRUE(log.empty());
}

TEST_F(GridTest, AVetoedRowChangeLeavesTheRow) {
  grid->SetRowEx(2);
  grid->OnRowChanging = [](TObject*, int, int, bool& allow) { allow = false; };
  int selects = 0, updates = 0;
  grid->OnSelectCell = [&](TObject*, int, int, bool&) { ++selects; };
  grid->OnRowUpdate = [&](TObject*, int, int) { ++updates; };
  grid->SetRowEx(5);
  // The veto comes first in the chain, so neither the select event nor the row update follows.
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(selects, 0);
  EXPECT_EQ(updates, 0);
  // A row change the check did not report is reported by the setter.
  grid->LastUpdatedRow = 7;
  // The row is already 2, but the last reported row is 7, so the setter raises the update once
  // even with the vetoing handler still attached.
  grid->SetRowEx(2);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(grid->LastUpdatedRow, 2);
}

TEST_F(GridTest, SetRowExOutsideTheGridRaisesBeforeAnyEvent) {
  int events = 0;
  grid->OnRowChanging = [&](TObject*, int, int, bool&) { ++events; };
  // Ten rows are numbered 0 to 9, so 10 is the first index out of range.
  EXPECT_THROW(grid->SetRowEx(10), EInvalidGridOperation);
  EXPECT_THROW(grid->SetRowEx(-1), EInvalidGridOperation);
  EXPECT_EQ(events, 0);
}

TEST_F(GridTest, FixedCellsAreRefused) {
  grid->SetRowEx(3);
  int asked = 0;
  grid->OnSelectCell = [&](TObject*, int, int, bool&) { ++asked; };
  // Column 0 is the fixed column. The move is dropped quietly, before OnSelectCell is asked.
  grid->SetCol(0);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(asked, 0);
}

TEST_F(GridTest, UnHideSelectionOutsideTheGridSelectsTheFirstNormalCell) {
  grid->SetSelection(TGridRect{2, 7, 3, 8});
  grid->HideSelection();
  EXPECT_TRUE(grid->SelectionHidden());
  // The hidden selection covers rows 7 and 8, which no longer exist once five rows remain, so it
  // cannot be restored as it was.
  grid->SetRowCountEx(5);
  grid->UnHideSelection();
  EXPECT_FALSE(grid->SelectionHidden());
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 1, 1}));
}

TEST_F(GridTest, UsedCellsAndExportRanges) {
  EXPECT_EQ(grid->GetUsedCells(), (TRect{0, 0, 0, 0}));
  grid->SetCellEx(3, 2, "x");
  grid->SetCellEx(1, 6, "y");
  // The result is the bounding box of the filled cells with both ends included: columns 1 to 3 and
  // rows 2 to 6, though neither of its corners holds a text.
  EXPECT_EQ(grid->GetUsedCells(), (TRect{1, 2, 3, 6}));
  grid->SetFixedFooters(1);
  grid->SetFixedRightCols(1);
  struct Case {
    bool fixedCells;
    int startCol, startRow, endCol, endRow, cols, rows;
  } cases[] = {{true, 0, 0, 4, 9, 5, 10}, {false, 1, 1, 3, 8, 3, 8}};
  // With fixed cells the whole grid is exported: columns 0 to 4 and rows 0 to 9. Without them the
  // header, the footer and the fixed columns on both sides drop out, leaving columns 1 to 3 and
  // rows 1 to 8.
  for (const Case& c : cases) {
    grid->ExportFixedCells = c.fixedCells;
    EXPECT_EQ(grid->GetSaveStartCol(), c.startCol);
    EXPECT_EQ(grid->GetSaveStartRow(), c.startRow);
    EXPECT_EQ(grid->GetSaveEndCol(), c.endCol);
    EXPECT_EQ(grid->GetSaveEndRow(), c.endRow);
    EXPECT_EQ(grid->GetSaveColCount(), c.cols);
    EXPECT_EQ(grid->GetSaveRowCount(), c.rows);
  }
}

// ---- cell accessors ----------------------------------------------------------------------

TEST_F(GridTest, HeadersAndColumnOrder) {
  grid->SetCellEx(0, 0, "X");
  grid->SetCellEx(1, 0, "Y");
  grid->SetCellEx(2, 0, "Z");
  TStringList headers;
  headers.Add("A");
  headers.Add("Line1\\nLine2");
  // The second header holds a backslash and an n as two characters, which become one carriage
  // return in the cell. The list is shorter than the grid, so column 2 loses its old header.
  grid->SetColumnHeaders(&headers);
  EXPECT_EQ(grid->GetCellEx(0, 0), "A");
  EXPECT_EQ(grid->GetCellEx(1, 0), "Line1\rLine2");
  EXPECT_EQ(grid->GetCellEx(2, 0), "");
  EXPECT_EQ(grid->ColumnByHeader("A"), 0);
  // The header search is case-sensitive and gives -1 when nothing matches.
  EXPECT_EQ(grid->ColumnByHeader("a"), -1);
  EXPECT_EQ(grid->ColumnPosition(3), 3);  // no order recorded yet
  grid->SetColumnOrder();
  EXPECT_EQ(grid->ColumnOrder()->GetStrValue(), "0,1,2,3,4");
  EXPECT_EQ(grid->ColumnAtPosition(2), 2);
}

TEST_F(GridTest, DisplayTextHooksAndStrippedText) {
  grid->SetCellEx(1, 1, "<B>bold</B> &amp; plain");
  EXPECT_EQ(grid->GetStrippedCell(1, 1), "bold & plain");
  grid->OnGetDisplText = [](TObject*, int c, int r, std::string& v) { v = "[" + v + "]"; };
  // The hook changes what GetCellEx returns, not what is stored: GetGridCell still reads the empty
  // text.
  EXPECT_EQ(grid->GetCellEx(2, 2), "[]");
  EXPECT_EQ(grid->GetGridCell(2, 2), "");
  // Rows at and beyond the limit the row count sets keep their stored text.
  grid->SetGridCell(1, 12, "beyond");
  // The hook is still attached, yet the text comes back without brackets, so display processing is
  // not applied to row 12 of a ten-row grid.
  EXPECT_EQ(grid->GetCellEx(1, 12), "beyond");
  grid->OnGetDisplText = nullptr;
  grid->SetWideCells(2, 2, u"Ω");
  EXPECT_EQ(grid->GetWideCells(2, 2), u"Ω");
}

TEST_F(GridTest, EditorTextIsTheBaseCellsTextWithoutMarkup) {
  grid->SetCellEx(1, 1, "<i>x</i>");
  grid->MergeCells(1, 1, 2, 2);
  // The merge covers columns and rows 1 to 2, so cell 2,2 has no text of its own and the editor
  // works on base cell 1,1, for reading and for writing.
  EXPECT_EQ(grid->GetEditText(2, 2), "x");
  EXPECT_TRUE(grid->EditTextLoading());
  grid->EditWithTags = true;
  EXPECT_EQ(grid->GetEditText(2, 2), "<i>x</i>");
  grid->SetEditText(2, 2, "typed");
  EXPECT_EQ(grid->GetGridCell(1, 1), "typed");
}

TEST_F(GridTest, SaveAndLoadCellHooks) {
  grid->SetCellEx(1, 1, "<b>a</b>");
  std::string v;
  grid->SaveCell(1, 1, v);
  EXPECT_EQ(v, "<b>a</b>");
  grid->SaveWithHTML = false;
  // With SaveWithHTML off the tags are stripped on the way out; the stored text is not what
  // changes.
  grid->SaveCell(1, 1, v);
  EXPECT_EQ(v, "a");
  grid->OnLoadCell = [](TObject*, int, int, std::string& value) { value += "!"; };
  grid->LoadCell(2, 2, "in");
  // The load hook edits the value before it is stored, so the raw cell already holds the changed
  // text.
  EXPECT_EQ(grid->GetGridCell(2, 2), "in!");
  grid->CalcCell(2, 2, v);
  EXPECT_EQ(v, "in!");
}

// ---- life cycle ---------------------------------------------------------------------------

TEST_F(GridTest, AssignCopiesStructureAndCellsFromAnotherGridOnly) {
  auto* source = new TDavEvadurAvuz(form);
  source->SetColCountEx(7);
  for (int c = 0; c < 7; ++c) source->SetColWidths(c, 30 + c);
  source->SetCellEx(6, 3, "far");
  source->Navigation()->AllowInsertRow = true;
  grid->Assign(source);
  EXPECT_EQ(grid->ColCount(), 7);
  for (int c = 0; c < 7; ++c) EXPECT_EQ(grid->ColWidths(c), 30 + c);
  EXPECT_EQ(grid->GetCellEx(6, 3), "far");
  EXPECT_TRUE(grid->Navigation()->AllowInsertRow);
  // A form is not a grid, so the call leaves everything as it was and raises no exception.
  grid->Assign(form);
  EXPECT_EQ(grid->ColCount(), 7);
}

TEST_F(GridTest, IntegralHeightKeepsWholeRowsInTheClientArea) {
  grid->SetIntegralHeight(true);
  grid->SetBounds(0, 0, 400, 100);
  // The frame takes 4 of the 100 pixels, and 96 holds four whole rows: 4 * 22 + 4 = 92.
  EXPECT_EQ(grid->Height(), 92);  // 4 rows of 22 inside the 2-pixel frame
  grid->SetBounds(0, 0, 400, 113);
  EXPECT_EQ(grid->Height(), 92);  // never taller than asked
  grid->SetBounds(0, 0, 400, 114);
  // 114 - 4 = 110 is exactly five rows, so nothing is trimmed. One pixel less falls back to four
  // rows.
  EXPECT_EQ(grid->Height(), 114);
}

TEST_F(GridTest, FormKeepsItsResizeHandlerWhateverOrderGridsAreFreed) {
  std::vector<std::string> log;
  form->OnResize = [&](TObject*) { log.push_back("form"); };
  // The form already has its own handler at this point, so the grid's subscription must keep that
  // handler and call it too.
  grid->SizeWithForm = true;
  auto* second = new TDavEvadurAvuz(form);
  second->SetParent(form);
  second->OnResize = [&](TObject*) { log.push_back("second"); };
  int before = grid->Height();
  form->SetBounds(50, 50, 600, 420);
  EXPECT_EQ(grid->Height(), before + 20);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "form");  // after the grids followed the form
  delete grid;
  grid = nullptr;
  log.clear();
  form->SetBounds(50, 50, 620, 420);
  // The handler must run exactly once: an empty log would mean it was lost with the freed grid,
  // two entries that it was chained twice.
  EXPECT_EQ(log, std::vector<std::string>{"form"});
  delete second;
  log.clear();
  form->SetBounds(50, 50, 640, 420);
  EXPECT_EQ(log, std::vector<std::string>{"form"});
  // The form's handler's exceptions are not swallowed: they reach the application.
  std::string shown;
  Application->OnException = [&](TObject*, const Exception& e) { shown = e.what(); };
  form->OnResize = [](TObject*) { throw Exception("resize failed"); };
  // The exception may arrive by either route, through the application's handler or straight out of
  // SetBounds. Both fill the same string, so the test accepts either.
  try {
    form->SetBounds(50, 50, 660, 420);
  } catch (const Exception& e) {
    shown = e.what();
  }
  EXPECT_EQ(shown, "resize failed");
}

TEST_F(GridTest, LoadedMovesAlwaysShowEditorIntoNavigation) {
  auto* g = new TDavEvadurAvuz(form);
  g->SetOptions(g->Options() + goAlwaysShowEditor + goEditing);
  // Loaded is called by hand because this grid is built in code and not read from a form stream.
  g->Loaded();
  EXPECT_TRUE(g->Navigation()->AlwaysEdit);
  EXPECT_FALSE(g->Options().Contains(goAlwaysShowEditor));
  // Loading also records the column order, with one entry for each column.
  EXPECT_EQ(g->ColumnOrder()->Count(), g->ColCount());
  EXPECT_EQ(g->MinColWidth, 10);
  EXPECT_EQ(g->MinRowHeight, 22);
}

}  // namespace

// The unit's small helpers and the cursor the grid remembers.
TEST_F(GridTest, GridCoordTransparentWindowAndRememberedCursor) {
  const TGridCoord g = GridCoord(3, 7);
  EXPECT_EQ(g.X, 3);
  EXPECT_EQ(g.Y, 7);
  auto* w = new TPanel(form);
  w->SetParent(form);
  w->HandleNeeded();
  const LONG before = GetWindowLong(w->Handle(), GWL_EXSTYLE);
  // The bit must be clear beforehand, or the check after the call would pass even if nothing had
  // been set.
  EXPECT_EQ(before & LONG(WS_EX_TRANSPARENT), 0);
  SetTranspWindow(w->Handle());
  // Only the transparent bit is added; the other extended styles stay as they were.
  EXPECT_EQ(GetWindowLong(w->Handle(), GWL_EXSTYLE), before | LONG(WS_EX_TRANSPARENT));
  grid->SetCursorEx(crHandPoint);
  // SetCursorEx changes the live cursor and the remembered one together, while GetCursorEx reads
  // the live one, as the later change to crCross shows.
  EXPECT_EQ(grid->GetCursorEx(), crHandPoint);
  EXPECT_EQ(grid->Cursor(), crHandPoint);
  EXPECT_EQ(grid->RememberedCursor(), crHandPoint);
  grid->SetCursor(crCross);  // the plain setter leaves the remembered one
  EXPECT_EQ(grid->GetCursorEx(), crCross);
  EXPECT_EQ(grid->RememberedCursor(), crHandPoint);
}
