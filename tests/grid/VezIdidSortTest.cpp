// Sorting the string grid: comparisons by sort style, blank cells, ties, descending order,
// what travels with a row, indexed sorts, un-sorting and the sort settings string.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

namespace {

using TRows = std::vector<std::vector<std::string>>;

class SortTest : public GridTest {
protected:
  // One fixed row ("h") above the given rows; as many columns as the rows have.
  void Load(const TRows& Rows, int FixedCols = 0) {
    grid->SetColCount(int(Rows[0].size()));
    grid->SetRowCount(int(Rows.size()) + 1);
    grid->SetFixedRows(1);
    grid->SetFixedCols(FixedCols);
    for (int c = 0; c < grid->ColCount(); ++c) grid->SetCellEx(c, 0, "h" + std::to_string(c));
    for (size_t r = 0; r < Rows.size(); ++r)
      for (size_t c = 0; c < Rows[r].size(); ++c) grid->SetCellEx(int(c), int(r) + 1, Rows[r][c]);
  }
  // The texts of column ACol below the fixed row.
  std::vector<std::string> Column(int ACol) {
    std::vector<std::string> out;
    for (int r = 1; r < grid->RowCount(); ++r) out.push_back(grid->GetCellEx(ACol, r));
    return out;
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (int r = 1; r < grid->RowCount(); ++r) {
      std::string row;
      for (int c = 0; c < grid->ColCount(); ++c) row += (c ? "|" : "") + grid->GetCellEx(c, r);
      out.push_back(row);
    }
    return out;
  }
  TSortSettings* settings() { return grid->SortSettings(); }
};

using V = std::vector<std::string>;

// Compare of row 1 against row 2 in column 0 under each style (ssAutomatic: no format
// hook, the style detected from the texts).
TEST_F(SortTest, CompareByStyle) {
  struct Case {
    TSortStyle Style;
    const char *A, *B;
    int Expected;
  } cases[] = {
      {ssAutomatic, "10", "9", 1},            // numbers by value
      {ssAutomatic, "9", "10", -1},
      {ssAutomatic, "a10", "a9", -1},         // text by bytes
      {ssAutomatic, "1/2/2020", "3/1/2019", 1},  // dates by date
      {ssAutomatic, "abc", "ABC", 1},
      {ssNumeric, "3.5", "abc", 1},           // "abc" reads as 0
      {ssNumeric, "abc", "xyz", 0},           // neither is a number
      {ssNumeric, "", "-1", 1},               // an empty cell is 0
      {ssNumeric, "12x", "3", 1},             // the digits before the fault count
      {ssNumeric, "1,000", "999", -1},        // stops at the separator
      {ssNumeric, "3.5kg", "3.6", -1},        // 3.5: the point before the fault counts
      {ssNumeric, "-2x", "1", -1},            // and so does the sign
      {ssFinancial, "1,000", "999", 1},
      {ssFinancial, "1,000.5", "1,000.25", 1},
      {ssAlphabetic, "abd", "ABC", 1},
      {ssAlphabetic, "ABD", "abc", -1},
      {ssAlphaNoCase, "ABD", "abc", 1},
      {ssAlphaNoCase, "abc", "ABC", 1},       // equal but for case: capitals first
      {ssAlphaNoCase, "ab", "ABC", -1},
      {ssAlphaNoCase, "а", "Б", -1},          // Cyrillic letters without case
      {ssAlphaNoCase, "яблоко", "ЯГОДА", -1},
      {ssAlphaNoCase, "ёж", "ЁЖ", 1},         // equal but for case: capitals first
      {ssAnsiAlphaNoCase, "abc", "ABC", 0},
      {ssAlphaNumeric, "10", "9", 1},
      {ssAlphaNumeric, "10", "9a", -1},
      {ssShortDateEU, "02/01/2020", "01/02/2020", -1},
      {ssShortDateUS, "02/01/2020", "01/02/2020", 1},
      {ssDate, "", "1/1/2000", -1},           // no date is 0
      {ssHTML, "<b>b</b>", "a", 1},
      {ssCustom, "a", "b", 0},                // no handler: equal
      {ssRaw, "a", "b", 0},
  };
  TFormatSettingsScope neutral(DefaultFormatSettings());
  Load({{""}, {""}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.A) + " / " + c.B + " style " + std::to_string(c.Style));
    grid->OnGetFormat = nullptr;
    if (c.Style != ssAutomatic)
      grid->OnGetFormat = [&](TObject*, int, TSortStyle& S, std::string&, std::string&) { S = c.Style; };
    grid->SetCellEx(0, 1, c.A);
    grid->SetCellEx(0, 2, c.B);
    EXPECT_EQ(grid->Compare(0, 1, 2, sdAscending), c.Expected);
  }
}

TEST_F(SortTest, FormatHookGivesPrefixAndSuffixOfNumbers) {
  Load({{"$40 kg"}, {"$5 kg"}, {"$100 kg"}});
  int asked = -1;
  grid->OnGetFormat = [&](TObject*, int ACol, TSortStyle& S, std::string& Prefix, std::string& Suffix) {
    asked = ACol;
    S = ssNumeric;
    Prefix = "$";
    Suffix = " kg";
  };
  grid->Sort(0, sdAscending);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(Column(0), (V{"$5 kg", "$40 kg", "$100 kg"}));
}

TEST_F(SortTest, CustomAndRawHandlersDecide) {
  Load({{"bb"}, {"a"}, {"ccc"}});
  grid->OnGetFormat = [](TObject*, int, TSortStyle& S, std::string&, std::string&) { S = ssCustom; };
  // Longer texts first; any positive or negative answer counts as its sign.
  grid->OnCustomCompare = [](TObject*, const std::string& A, const std::string& B, int& Res) {
    Res = int(B.size()) - int(A.size());
  };
  grid->Sort(0, sdAscending);
  EXPECT_EQ(Column(0), (V{"ccc", "bb", "a"}));

  grid->OnGetFormat = [](TObject*, int, TSortStyle& S, std::string&, std::string&) { S = ssRaw; };
  grid->OnRawCompare = [&](TObject*, int ACol, int R1, int R2, int& Res) {
    Res = grid->GetCellEx(ACol, R1).compare(grid->GetCellEx(ACol, R2));
  };
  grid->Sort(0, sdAscending);
  EXPECT_EQ(Column(0), (V{"a", "bb", "ccc"}));
}

TEST_F(SortTest, CheckBoxesSortUncheckedFirst) {
  Load({{"", "1"}, {"", "2"}, {"", "3"}, {"", "4"}});
  for (int r = 1; r <= 4; ++r) grid->AddCheckBox(0, r, r % 2 == 1, false);
  grid->Sort(0, sdAscending);
  EXPECT_EQ(Column(1), (V{"2", "4", "1", "3"}));
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(grid->IsChecked(0, r), r > 2) << r;
}

// Blank cells end at the chosen end whichever way the rows go.
TEST_F(SortTest, BlanksGoToTheirEndInBothDirections) {
  struct Case {
    TSortBlankPosition Pos;
    TSortDirection Dir;
    V Expected;
  } cases[] = {
      {blLast, sdAscending, {"1", "2", "", ""}},
      {blLast, sdDescending, {"2", "1", "", ""}},
      {blFirst, sdAscending, {"", "", "1", "2"}},
      {blFirst, sdDescending, {"", "", "2", "1"}},
  };
  for (const Case& c : cases) {
    Load({{"2"}, {""}, {"1"}, {""}});
    settings()->IgnoreBlanks = true;
    settings()->BlankPos = c.Pos;
    grid->Sort(0, c.Dir);
    EXPECT_EQ(Column(0), c.Expected) << c.Pos << " " << c.Dir;
  }
}

// Ties in the sort column go to the columns on its right, in the same direction; the
// columns on its left are never asked.
TEST_F(SortTest, TiesBrokenOnTheColumnsToTheRight) {
  TRows rows = {{"x", "b", "2", "q"}, {"y", "a", "9", "q"}, {"a", "b", "1", "z"},
                {"b", "b", "2", "p"}, {"c", "a", "9", "a"}};
  Load(rows);
  grid->Sort(1, sdAscending);
  EXPECT_EQ(Rows(), (V{"c|a|9|a", "y|a|9|q", "a|b|1|z", "b|b|2|p", "x|b|2|q"}));
  grid->Sort(1, sdDescending);
  EXPECT_EQ(Rows(), (V{"x|b|2|q", "b|b|2|p", "a|b|1|z", "y|a|9|q", "c|a|9|a"}));
  // An ignored column compares equal: its ties go on to the next one.
  Load(rows);
  grid->IgnoredColumns()->Add(2);
  grid->Sort(1, sdAscending);
  EXPECT_EQ(Rows(), (V{"c|a|9|a", "y|a|9|q", "b|b|2|p", "x|b|2|q", "a|b|1|z"}));
}

// The cells' properties and graphics, the row heights and the modified flags go with
// their rows; the fixed and footer rows stay.
TEST_F(SortTest, EverythingAttachedTravelsWithItsRow) {
  Load({{"c", ""}, {"a", ""}, {"b", ""}, {"footer", ""}});
  grid->SetFixedFooters(1);
  grid->ShowModified()->SetEnabled(true);
  grid->GetCellProperties(1, 1)->BrushColor = clRed;  // row "c"
  grid->AddCheckBox(1, 2, true, false);                  // row "a"
  grid->SetRowHeights(1, 40);
  grid->SetRowModified(3, true);                        // row "b"
  grid->Sort(0, sdAscending);
  EXPECT_EQ(Column(0), (V{"a", "b", "c", "footer"}));
  EXPECT_EQ(grid->GetCellEx(0, 0), "h0");
  ASSERT_TRUE(grid->HasCellProperties(1, 3));
  EXPECT_EQ(grid->GetCellProperties(1, 3)->BrushColor, clRed);
  EXPECT_EQ(grid->GetCellProperties(1, 3)->OwnerRow, 3);
  EXPECT_FALSE(grid->HasCellProperties(1, 1) && grid->GetCellProperties(1, 1)->BrushColor == clRed);
  EXPECT_TRUE(grid->HasCheckBox(1, 1));
  EXPECT_TRUE(grid->IsChecked(1, 1));
  EXPECT_EQ(grid->RowHeights(3), 40);
  EXPECT_NE(grid->RowHeights(1), 40);
  EXPECT_TRUE(grid->GetRowModified(2));
  EXPECT_FALSE(grid->GetRowModified(3));
}

TEST_F(SortTest, HiddenColumnCellsTravelWithTheirRow) {
  Load({{"b", "x"}, {"a", "y"}});
  // Real column 2 is hidden: its cells stay in the store beyond the visible columns.
  grid->SetVisibleCol(2, false);
  grid->SetHiddenColCount(1);
  grid->SetCells(2, 1, "hidden b");
  grid->SetCells(2, 2, "hidden a");
  grid->Sort(0, sdAscending);
  EXPECT_EQ(grid->GetGridCell(2, 1), "hidden a");
  EXPECT_EQ(grid->GetGridCell(2, 2), "hidden b");
}

TEST_F(SortTest, NormalCellsOnlyKeepsTheFixedColumn) {
  Load({{"1", "c"}, {"2", "a"}, {"3", "b"}}, 1);
  settings()->NormalCellsOnly = true;
  grid->Sort(1, sdAscending);
  EXPECT_EQ(Column(0), (V{"1", "2", "3"}));
  EXPECT_EQ(Column(1), (V{"a", "b", "c"}));
}

// SingleColumn moves the sort column's stored texts only, even when a display hook
// shows them otherwise.
TEST_F(SortTest, SingleColumnMovesOnlyTheSortColumn) {
  Load({{"2", "two"}, {"1", "one"}});
  grid->OnGetDisplText = [](TObject*, int ACol, int, std::string& Value) {
    if (ACol == 0) Value = "#" + Value;
  };
  settings()->SingleColumn = true;
  grid->Sort(0, sdAscending);
  EXPECT_EQ(grid->GetGridCell(0, 1), "1");
  EXPECT_EQ(grid->GetGridCell(0, 2), "2");
  EXPECT_EQ(Column(1), (V{"two", "one"}));
}

// The displayed texts are compared, or the stored ones without SortOnVirtualCells.
TEST_F(SortTest, VirtualCellsChooseTheComparedText) {
  for (bool virtualCells : {true, false}) {
    Load({{"1"}, {"2"}, {"3"}});
    grid->OnGetDisplText = [](TObject*, int, int ARow, std::string& Value) {
      if (ARow > 0) Value = std::to_string(10 - std::stoi(Value));
    };
    settings()->SortOnVirtualCells = virtualCells;
    grid->Sort(0, sdAscending);
    grid->OnGetDisplText = nullptr;
    EXPECT_EQ(Column(0), virtualCells ? (V{"3", "2", "1"}) : (V{"1", "2", "3"}));
  }
}

TEST_F(SortTest, CurrentRowStaysOrFollowsItsRow) {
  for (bool follow : {false, true}) {
    Load({{"c"}, {"a"}, {"b"}});
    grid->SetRow(1);  // row "c"
    grid->Navigation()->MoveRowOnSort = follow;
    std::vector<std::pair<int, int>> updates;
    grid->OnRowUpdate = [&](TObject*, int OldRow, int NewRow) { updates.push_back({OldRow, NewRow}); };
    grid->Sort(0, sdAscending);
    grid->OnRowUpdate = nullptr;
    if (follow) {
      EXPECT_EQ(grid->Row(), 3);
      EXPECT_EQ(grid->LastUpdatedRow, -1);
    } else {
      EXPECT_EQ(grid->Row(), 1);
      EXPECT_EQ(updates, (std::vector<std::pair<int, int>>{{1, 1}}));
    }
  }
}

TEST_F(SortTest, DisjunctSelectionFollowsWithMoveRowOnSort) {
  Load({{"c"}, {"a"}, {"b"}});
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->Navigation()->MoveRowOnSort = true;
  grid->SetRowSelect(1, true);  // row "c"
  grid->Sort(0, sdAscending);
  EXPECT_TRUE(grid->GetRowSelect(3));
  EXPECT_FALSE(grid->GetRowSelect(1));
}

TEST_F(SortTest, IndexedSortOnTwoKeys) {
  Load({{"b", "1"}, {"a", "1"}, {"c", "2"}, {"d", "1"}, {"e", "2"}});
  grid->SortIndexList()->AddIndex(1, false);  // column 1 descending
  grid->SortIndexList()->AddIndex(0, true);   // then column 0 ascending
  grid->QSortIndexed();
  EXPECT_EQ(Rows(), (V{"c|2", "e|2", "a|1", "b|1", "d|1"}));
  EXPECT_EQ(grid->SortIndexList()->Count(), 2);
  settings()->Column = 0;
  grid->QSort();  // a plain sort drops the keys
  EXPECT_EQ(grid->SortIndexList()->Count(), 0);

  try {
    grid->QSortIndexed();
    ADD_FAILURE() << "no keys";
  } catch (const EVezIdidError& e) {
    EXPECT_EQ(e.Message(), "No indexes specified for indexed sort");
  }
}

TEST_F(SortTest, UnsortRestoresTheOriginalOrder) {
  Load({{"c", "3"}, {"a", "1"}, {"d", "4"}, {"b", "2"}});
  grid->Sort(0, sdAscending);
  grid->Sort(1, sdDescending);
  EXPECT_EQ(Column(0), (V{"d", "c", "b", "a"}));
  grid->QUnSort();
  EXPECT_EQ(Column(0), (V{"c", "a", "d", "b"}));
  EXPECT_EQ(grid->GetCellEx(0, 0), "h0");
  EXPECT_EQ(grid->SortCrossReference()->GetStrValue(), "0,1,2,3,4");

  // After the row count changed the record says nothing about the rows: nothing moves.
  grid->Sort(0, sdAscending);
  grid->SetRowCount(grid->RowCount() + 1);
  grid->QUnSort();
  EXPECT_EQ(Column(0), (V{"a", "b", "c", "d", ""}));
  EXPECT_EQ(grid->SortCrossReference()->GetStrValue(), "0,1,2,3,4,5");
}

TEST_F(SortTest, NothingToSort) {
  Load({{"b"}, {"a"}});
  settings()->Column = -1;
  grid->QSort();
  EXPECT_EQ(Column(0), (V{"b", "a"}));
  grid->SetRowCount(1);
  grid->SortByColumn(0);
  EXPECT_EQ(settings()->Column, -1);
}

// A handler that raises stops the sort before any row has moved.
TEST_F(SortTest, RaisingHandlerLeavesTheGridAsItWas) {
  Load({{"b"}, {"c"}, {"a"}});
  grid->OnGetFormat = [](TObject*, int, TSortStyle& S, std::string&, std::string&) { S = ssCustom; };
  grid->OnCustomCompare = [](TObject*, const std::string&, const std::string&, int&) { throw Exception("stop"); };
  EXPECT_THROW(grid->Sort(0, sdAscending), Exception);
  EXPECT_EQ(Column(0), (V{"b", "c", "a"}));
  EXPECT_EQ(grid->UpdateCount(), 0);
}

// Larger sorts end in order, ties broken on the next column in the same direction.
TEST_F(SortTest, LargeSortsEndInOrder) {
  std::mt19937 random(7);
  std::vector<std::vector<int>> inputs(3);
  for (int i = 0; i < 3000; ++i) {
    inputs[0].push_back(int(random() % 10));
    inputs[1].push_back(i < 1500 ? i : 3000 - i);  // organ pipe
    inputs[2].push_back(int(random() % 100000));
  }
  for (const auto& values : inputs) {
    TRows rows;
    for (size_t i = 0; i < values.size(); ++i) rows.push_back({std::to_string(values[i]), std::to_string(i)});
    Load(rows);
    grid->Sort(0, sdDescending);
    std::vector<std::pair<int, int>> sorted;
    for (int r = 1; r < grid->RowCount(); ++r)
      sorted.push_back({std::stoi(grid->GetCellEx(0, r)), std::stoi(grid->GetCellEx(1, r))});
    EXPECT_TRUE(std::is_sorted(sorted.rbegin(), sorted.rend()));
  }
}

// Comparisons chosen to make every partition as lopsided as possible (McIlroy's
// adversary) still cost no more than a small multiple of n log n.
TEST_F(SortTest, AdversarialComparisonsStayNLogN) {
  const int n = 3000;
  TRows rows;
  for (int i = 0; i < n; ++i) rows.push_back({std::to_string(i)});
  Load(rows);
  // Values by row: "gas" until the adversary freezes them, in freezing order.
  std::vector<int> value(size_t(n) + 1, n);
  int frozen = 0, candidate = 0;
  long comparisons = 0;
  grid->OnGetFormat = [](TObject*, int, TSortStyle& S, std::string&, std::string&) { S = ssRaw; };
  grid->OnRawCompare = [&](TObject*, int, int R1, int R2, int& Res) {
    ++comparisons;
    size_t a = size_t(R1), b = size_t(R2);
    if (value[a] == n && value[b] == n) value[R1 == candidate ? a : b] = frozen++;
    if (value[a] == n) candidate = R1;
    else if (value[b] == n) candidate = R2;
    Res = value[a] - value[b];
  };
  settings()->Full = false;
  grid->Sort(0, sdAscending);
  EXPECT_LT(comparisons, 8L * n * 12);  // n log n is about 35,000; a quadratic sort takes 2.2 million
  for (int r = 2; r < grid->RowCount(); ++r)
    ASSERT_LE(value[size_t(std::stoi(grid->GetCellEx(0, r - 1)) + 1)],
              value[size_t(std::stoi(grid->GetCellEx(0, r)) + 1)]) << r;
}

TEST_F(SortTest, SortSettingsStringSorts) {
  Load({{"b", "1"}, {"a", "3"}, {"c", "2"}});
  settings()->LoadFromString("d1");
  EXPECT_TRUE(settings()->Show);
  EXPECT_EQ(settings()->Direction, sdDescending);
  EXPECT_EQ(settings()->Column, 1);
  EXPECT_EQ(Column(1), (V{"3", "2", "1"}));

  settings()->Show = false;
  settings()->LoadFromString("uX");
  EXPECT_TRUE(settings()->Show);
  EXPECT_EQ(settings()->Direction, sdAscending);
  EXPECT_EQ(settings()->Column, 1);
  EXPECT_EQ(Column(1), (V{"3", "2", "1"}));

  try {
    settings()->LoadFromString("u");
    ADD_FAILURE() << "a lone letter";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid sort settings specifier");
  }

  settings()->LoadFromString("i;u0;d1");
  EXPECT_TRUE(settings()->IndexShow);
  EXPECT_EQ(Rows(), (V{"a|3", "b|1", "c|2"}));
}

TEST_F(SortTest, SwapRowsAndColumns) {
  Load({{"a", "1"}, {"b", "2"}});
  grid->SetVisibleCol(2, false);
  grid->SetHiddenColCount(1);
  grid->SetCells(2, 1, "hidden a");
  grid->SetRowHeights(1, 33);
  grid->SwapRows(1, 2);
  EXPECT_EQ(Rows(), (V{"b|2", "a|1"}));
  EXPECT_EQ(grid->GetGridCell(2, 2), "hidden a");
  EXPECT_EQ(grid->RowHeights(2), 33);

  grid->SetColWidths(0, 80);
  settings()->Column = 1;
  grid->SwapColumns(0, 1);
  EXPECT_EQ(Rows(), (V{"2|b", "1|a"}));
  EXPECT_EQ(grid->GetCellEx(0, 0), "h1");
  EXPECT_EQ(grid->ColWidths(1), 80);
  EXPECT_EQ(settings()->Column, 0);
  EXPECT_THROW(grid->SwapRows(0, 5), EVezIdidError);
}

}  // namespace
