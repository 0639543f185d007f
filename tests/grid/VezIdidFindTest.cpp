// Find and replace in the string grid: scan orders, the empty-cell text, whole and case
// matches, the end of the scan, ignored columns and replacing without case.
#include <string>

#include "GridTestSupport.h"

namespace {

class FindTest : public GridTest {
protected:
  // 3 x 3 normal cells below one fixed row and beside one fixed column.
  void Load() {
    grid->SetColCount(4);
    grid->SetRowCount(4);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    const char* cells[3][3] = {{"ab", "x", "Ab"}, {"", "AB", "q"}, {"zz", "ab ab", "y"}};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) grid->SetCellEx(c + 1, r + 1, cells[r][c]);
  }
};

TEST_F(FindTest, ColumnWiseThenRowWise) {
  Load();
  const TFindParams none;
  // Column by column: (1,1) "ab", then down column 1: (1,3) "zz" no; column 2 (2,2) "AB" without case.
  EXPECT_EQ(grid->Find({-1, -1}, "ab", none), (TPoint{1, 1}));
  EXPECT_EQ(grid->Find({1, 1}, "ab", none), (TPoint{2, 2}));
  EXPECT_EQ(grid->Find({-1, -1}, "ab", TFindParams{fnMatchCase}), (TPoint{1, 1}));
  EXPECT_EQ(grid->Find({1, 1}, "ab", TFindParams{fnMatchCase}), (TPoint{2, 3}));
  // Row by row: after (1,1) comes (3,1) "Ab".
  EXPECT_EQ(grid->Find({1, 1}, "ab", TFindParams{fnDirectionLeftRight}), (TPoint{3, 1}));
  EXPECT_EQ(grid->Find({-1, -1}, "ab", TFindParams{fnBackward, fnDirectionLeftRight}), (TPoint{2, 3}));
}

// Column by column, the whole of each column is searched before the next, in both
// directions, also when a later column holds the text in an earlier row.
TEST_F(FindTest, ColumnWiseSearchesEachColumnBeforeTheNext) {
  Load();
  EXPECT_EQ(grid->Find({1, 1}, "b", TFindParams{fnMatchCase}), (TPoint{2, 3}));
  // Backwards from the top of column 3: column 2 from its last row, before column 1's "ab".
  EXPECT_EQ(grid->Find({3, 1}, "b", TFindParams{fnBackward, fnMatchCase}), (TPoint{2, 3}));
  EXPECT_EQ(grid->Find({-1, -1}, "b", TFindParams{fnBackward}), (TPoint{3, 1}));
  // From the last row of column 1 the search goes on at the top of column 2.
  EXPECT_EQ(grid->Find({1, 3}, "x", TFindParams{}), (TPoint{2, 1}));
  EXPECT_EQ(grid->Find({2, 3}, "x", TFindParams{}), (TPoint{-1, -1}));
  EXPECT_EQ(grid->Find({2, 2}, "\"\"", TFindParams{fnBackward}), (TPoint{1, 2}));
}

TEST_F(FindTest, EmptyTextFullMatchAndEnd) {
  Load();
  EXPECT_EQ(grid->Find({-1, -1}, "\"\"", TFindParams{}), (TPoint{1, 2}));
  EXPECT_EQ(grid->Find({-1, -1}, "AB", TFindParams{fnMatchFull, fnMatchCase}), (TPoint{2, 2}));
  EXPECT_EQ(grid->Find({-1, -1}, "AB", TFindParams{fnMatchFull}), (TPoint{1, 1}));
  // From the last cell of the rectangle forward: nothing.
  EXPECT_EQ(grid->Find({3, 3}, "y", TFindParams{}), (TPoint{-1, -1}));
  EXPECT_EQ(grid->Find({-1, -1}, "nowhere", TFindParams{}), (TPoint{-1, -1}));
}

// A selection set beyond the grid's edges (a caller may set any rectangle) is searched
// within the grid: the scan neither stops at a cell before the first column, taking it for
// "not found", nor reads cells past the last.
TEST_F(FindTest, SelectionBeyondTheGridSearchesTheGridsCells) {
  Load();
  struct Case {
    TGridRect Sel;
    const char* Text;
    TFindParams Flags;
    TPoint Want;
  } cases[] = {
      {{-1, -1, 2, 3}, "\"\"", TFindParams{fnSelectedCells}, {0, 0}},
      {{-1, 1, 2, 3}, "\"\"", TFindParams{fnSelectedCells}, {0, 1}},
      {{-1, 1, 9, 9}, "y", TFindParams{fnSelectedCells}, {3, 3}},
      {{-3, -3, 9, 9}, "q", TFindParams{fnSelectedCells, fnBackward, fnDirectionLeftRight}, {3, 2}},
      {{2, 2, 40, 40}, "\"\"", TFindParams{fnSelectedCells}, {-1, -1}},
  };
  for (const Case& c : cases) {
    grid->SetSelection(c.Sel);
    EXPECT_EQ(grid->Find({-1, -1}, c.Text, c.Flags), c.Want)
        << c.Text << " in " << c.Sel.Left << "," << c.Sel.Top << " - " << c.Sel.Right << "," << c.Sel.Bottom;
  }
}

TEST_F(FindTest, IgnoredColumnSkippedOnlyRowWise) {
  Load();
  grid->IgnoredColumns()->Add(2);
  EXPECT_EQ(grid->Find({-1, -1}, "x", TFindParams{fnDirectionLeftRight}), (TPoint{-1, -1}));
  EXPECT_EQ(grid->Find({-1, -1}, "x", TFindParams{}), (TPoint{2, 1}));
}

TEST_F(FindTest, FindFirstNextAndAutoGoto) {
  Load();
  EXPECT_EQ(grid->FindFirst("q", TFindParams{fnAutoGoto}), (TPoint{3, 2}));
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->FindNext(), (TPoint{-1, -1}));
  EXPECT_EQ(grid->LastFoundCell, (TPoint{-1, -1}));
}

TEST_F(FindTest, ReplaceIgnoresCaseInFoundCells) {
  Load();
  const int n = grid->Replace("a", "Z", TFindParams{fnMatchCase});
  // Cells holding "a": "ab" and "ab ab"; in them every "a" or "A" becomes "Z".
  EXPECT_EQ(n, 2);
  EXPECT_EQ(grid->GetCellEx(1, 1), "Zb");
  EXPECT_EQ(grid->GetCellEx(2, 3), "Zb Zb");
  EXPECT_EQ(grid->GetCellEx(3, 1), "Ab");
}

TEST_F(FindTest, RegularAndCyrillic) {
  Load();
  grid->SetCellEx(3, 3, "Привет");
  EXPECT_EQ(grid->Find({-1, -1}, "прив", TFindParams{}), (TPoint{3, 3}));
  EXPECT_EQ(grid->Find({-1, -1}, "z?", TFindParams{fnMatchRegular}), (TPoint{1, 3}));
  EXPECT_EQ(grid->FindWide({-1, -1}, u"ПРИВЕТ", TFindParams{fnMatchFull}), (TPoint{3, 3}));
}

// Without case only letters fold: in ASCII texts byte by byte, in others also beyond a-z.
TEST_F(FindTest, CaseFoldsLettersOnly) {
  Load();
  grid->SetCellEx(3, 2, "a{b`");
  grid->SetCellEx(3, 3, "Xy Привет");
  EXPECT_EQ(grid->Find({-1, -1}, "[", TFindParams{}), (TPoint{-1, -1}));
  EXPECT_EQ(grid->Find({-1, -1}, "@", TFindParams{}), (TPoint{-1, -1}));
  EXPECT_EQ(grid->Find({-1, -1}, "A{B`", TFindParams{fnMatchFull}), (TPoint{3, 2}));
  EXPECT_EQ(grid->Find({-1, -1}, "y пРИ", TFindParams{}), (TPoint{3, 3}));
  EXPECT_EQ(grid->Find({-1, -1}, "xY ПРИВЕТ", TFindParams{fnMatchFull, fnDirectionLeftRight}), (TPoint{3, 3}));
}

// Cells read in place give the same cells as cells read one by one through the display
// text, whatever the order, case, match kind, start and hidden columns; and a display hook
// that changes the texts is heard.
TEST_F(FindTest, StoredTextsAndDisplayTextsFindTheSameCells) {
  struct Case {
    TPoint Start;
    const char* Text;
    TFindParams Params;
  };
  const Case cases[] = {
      {{-1, -1}, "ab", {}},
      {{1, 1}, "ab", {fnMatchCase}},
      {{1, 1}, "AB", {fnMatchFull}},
      {{-1, -1}, "ab", {fnMatchStart, fnMatchCase}},
      {{-1, -1}, "b", {fnMatchStart}},
      {{-1, -1}, "\"\"", {fnDirectionLeftRight}},
      {{3, 3}, "ab", {fnBackward, fnDirectionLeftRight}},
      {{-1, -1}, "y", {fnIncludeHiddenColumns}},
      {{-1, -1}, "q", {fnIncludeFixed, fnBackward}},
      {{2, 1}, "", {}},
      // Column by column: a later column's earlier row waits for the earlier columns.
      {{1, 1}, "b", {fnMatchCase}},
      {{3, 1}, "b", {fnBackward}},
      {{-1, -1}, "a", {fnBackward}},
      {{1, 3}, "x", {}},
      {{2, 1}, "\"\"", {fnBackward}},
      {{-1, -1}, "nowhere", {fnMatchCase}},
      {{-1, -1}, "ab", {fnMatchFull, fnMatchCase}},
      {{1, 1}, "ab", {fnFindInCurrentRow}},
      {{1, 2}, "q", {fnFindInPresetRow}},
      {{2, 2}, "b", {fnFindInPresetRow, fnFindInCurrentRow}},
      {{-1, -1}, "y", {fnFindInCurrentCol}},
  };
  for (bool hidden : {false, true}) {
    for (const Case& c : cases) {
      Load();
      if (hidden) grid->HideColumn(2);
      const TPoint stored = grid->Find(c.Start, c.Text, c.Params);
      grid->OnGetDisplText = [](TObject*, int, int, std::string&) {};
      const TPoint shown = grid->Find(c.Start, c.Text, c.Params);
      grid->OnGetDisplText = nullptr;
      EXPECT_EQ(stored, shown) << c.Text << " hidden column " << hidden;
      if (hidden) grid->UnHideColumn(2);
    }
  }
  Load();
  grid->OnGetDisplText = [](TObject*, int, int ARow, std::string& Value) {
    if (ARow == 3) Value += "!";
  };
  EXPECT_EQ(grid->Find({-1, -1}, "zz!", TFindParams{fnMatchFull}), (TPoint{1, 3}));
}

// The typed lookup: the first normal column unless the sort glyph is shown, the footer rows
// included; typed keys land on the row found.
TEST_F(FindTest, SearchLooksUpTheFirstNormalColumnAndTheFooter) {
  grid->SetColCount(3);
  grid->SetRowCount(5);
  grid->SetFixedRows(1);
  grid->SetFixedCols(1);
  grid->SetFixedFooters(1);
  const char* names[] = {"", "Alpha", "Bravo", "Charlie", "Zero"};
  const char* others[] = {"", "Delta", "Also", "Echo", "Sum"};
  for (int r = 0; r < 5; ++r) {
    grid->SetCellEx(1, r, names[r]);
    grid->SetCellEx(2, r, others[r]);
  }
  grid->SortSettings()->Column = 2;
  grid->SortSettings()->Show = false;
  EXPECT_EQ(grid->Search("AL"), 1);
  EXPECT_EQ(grid->Search("BR"), 2);
  EXPECT_EQ(grid->Search("ZE"), 4);
  EXPECT_EQ(grid->Search("QQ"), -1);
  // With the glyph shown the sort column is looked up.
  grid->SortSettings()->Show = true;
  EXPECT_EQ(grid->Search("AL"), 2);
  EXPECT_EQ(grid->Search("BR"), -1);
  grid->SortSettings()->Column = -1;
  EXPECT_EQ(grid->Search("AL"), -1);
  // Indexed: the first key's column, else the first normal column.
  grid->SortSettings()->IndexShow = true;
  EXPECT_EQ(grid->Search("AL"), 1);
  grid->SortIndexList()->AddIndex(2, true);
  EXPECT_EQ(grid->Search("AL"), 2);
  grid->SortSettings()->IndexShow = false;
  grid->SortSettings()->Show = false;
  // Typed by the user.
  grid->SetOptions(grid->Options() - goEditing);
  grid->Navigation()->AutoGotoWhenSorted = true;
  grid->Navigation()->AutoGotoIncremental = true;
  grid->SetFocus();
  TRobot robot;
  robot.Type("br");
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(static_cast<int>(saFindFirst), 0);
  EXPECT_EQ(static_cast<int>(saFindPrevious), 1);
  EXPECT_EQ(static_cast<int>(saFindNext), 2);
}

}  // namespace
