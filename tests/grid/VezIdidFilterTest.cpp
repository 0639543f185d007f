// Filtering the string grid: conditions and their operations, prefix and suffix, whole-row
// search, stacked levels, the narrow-down of a typed text and the filter list's choice.
#include <cstdint>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "grid/VezIdidEdit.h"

namespace {

class FilterTest : public GridTest {
protected:
  using V = std::vector<std::string>;
  // One fixed row; column 1 and 2 hold the given texts.
  void Load(const V& A, const V& B = {}) {
    grid->SetColCount(3);
    grid->SetRowCount(int(A.size()) + 1);
    grid->SetFixedRows(1);
    for (size_t i = 0; i < A.size(); ++i) {
      grid->SetCellEx(1, int(i) + 1, A[i]);
      if (i < B.size()) grid->SetCellEx(2, int(i) + 1, B[i]);
    }
  }
  V Col(int C) {
    V out;
    for (int r = 1; r < grid->RowCount(); ++r) out.push_back(grid->GetCellEx(C, r));
    return out;
  }
  TFilterData* Add(int Column, const std::string& Condition, TFilterOperation Op = foSHORT) {
    TFilterData* f = grid->Filter()->Add();
    f->Column = Column;
    f->Condition = Condition;
    f->Operation = Op;
    return f;
  }
};

TEST_F(FilterTest, EmptyCollectionAddsAnEmptyLevel) {
  Load({"a", "b"});
  grid->ApplyFilter();
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->HideLevel, 1);
  EXPECT_FALSE(grid->RemoveLastFilter());
  EXPECT_EQ(grid->HideLevel, 0);
  EXPECT_FALSE(grid->RemoveLastFilter());
}

TEST_F(FilterTest, OperationsCombineConditions) {
  Load({"a1", "a2", "b1", "b2"}, {"x", "y", "x", "y"});
  Add(1, "a*");
  Add(2, "x", foAND);
  grid->ApplyFilter();
  EXPECT_EQ(Col(1), (V{"a1"}));
  grid->RemoveAllFilters();
  EXPECT_EQ(Col(1), (V{"a1", "a2", "b1", "b2"}));
  grid->Filter()->Clear();
  Add(1, "a*", foNONE);
  Add(2, "x", foOR);
  grid->ApplyFilter();
  EXPECT_EQ(Col(1), (V{"a1", "a2", "b1"}));
}

TEST_F(FilterTest, ShortCircuitSkipsLaterItems) {
  Load({"a", "b"});
  int calls = 0;
  grid->OnCustomFilter = [&](TObject*, int, bool&) { ++calls; };
  Add(1, "a");
  TFilterData* f = Add(2, "zzz", foOR);
  f->Data = fcRow;
  grid->ApplyFilter();
  // Row "b" fails the first item; fcRow with "zzz" would fail too, but foSHORT stops.
  EXPECT_EQ(Col(1), (V{"a"}));
  EXPECT_EQ(calls, 2);
}

TEST_F(FilterTest, PrefixAndSuffixAreCut) {
  Load({"$ 12 USD", "$ 12 USD USD", "$ 9 USD"});
  TFilterData* f = Add(1, "12");
  f->Prefix = "$ ";
  f->Suffix = " USD";
  grid->ApplyFilter();
  // The second text's suffix also occurs earlier, so it stays and the text is not 12.
  EXPECT_EQ(Col(1), (V{"$ 12 USD"}));
}

TEST_F(FilterTest, RowConditionIgnoresCase) {
  Load({"q", "r"}, {"xAB", "xy"});
  TFilterData* f = Add(0, "ab");
  f->Data = fcRow;
  grid->ApplyFilter();
  EXPECT_EQ(Col(1), (V{"q"}));
}

TEST_F(FilterTest, RowConditionIgnoresCyrillicCase) {
  Load({"q", "r", "s"}, {"Счётчик ГАЗА", "вода", "газ"});
  TFilterData* f = Add(0, "газ");
  f->Data = fcRow;
  grid->ApplyFilter();
  EXPECT_EQ(Col(1), (V{"q", "s"}));
}

// A condition that only asks for a run of letters and digits is answered by a plain
// search: the rows kept are those the expression keeps, with and without case, for
// Cyrillic texts too; a space, a wildcard or a missing star inside leaves it to the
// expression.
TEST_F(FilterTest, PlainRunConditionsKeepTheRowsTheExpressionKeeps) {
  struct Case {
    std::string condition;
    bool caseSensitive;
    V kept;
  } cases[] = {
      {"*ab*", true, {"xaby", "жab"}},
      {"*ab*", false, {"xaby", "AB", "xAbz", "жab", "ЖAB"}},
      {"*a b*", true, {"xaby", "жab"}},
      {"*a?b*", true, {"a b"}},
      {"*AB", true, {"AB", "ЖAB"}},
      {"*Ab*", true, {"xAbz"}},
  };
  for (const Case& k : cases) {
    Load({"xaby", "AB", "a b", "xAbz", "жab", "ЖAB", ""});
    Add(1, k.condition)->CaseSensitive = k.caseSensitive;
    grid->ApplyFilter();
    EXPECT_EQ(Col(1), k.kept) << k.condition << " " << k.caseSensitive;
    grid->RemoveAllFilters();
    grid->Filter()->Clear();
  }
}

TEST_F(FilterTest, NarrowDownStacksAndPops) {
  Load({"abc", "abd", "axe", "b"});
  grid->NarrowDown("a", -1);
  const V first = Col(1);
  EXPECT_EQ(first, (V{"abc", "abd", "axe"}));
  grid->NarrowDown("ab", -1);
  EXPECT_EQ(Col(1), (V{"abc", "abd"}));
  grid->NarrowDown("a", -1);
  EXPECT_EQ(Col(1), first);
  grid->NarrowDown("", -1);
  EXPECT_EQ(grid->RowCount(), 5);
  EXPECT_EQ(grid->HideLevel, 0);
}

TEST_F(FilterTest, FilterActiveAppliesAndRestores) {
  Load({"a", "b", "a"});
  Add(1, "a");
  grid->SetFilterActive(true);
  EXPECT_EQ(Col(1), (V{"a", "a"}));
  grid->SetFilterActive(false);
  EXPECT_EQ(Col(1), (V{"a", "b", "a"}));
}

TEST_F(FilterTest, FilterRowIgnoresTooHighValue) {
  Load({"a"});
  grid->SetFilterRow(5);
  EXPECT_EQ(grid->FilterDropDownRow, 0);
}

TEST_F(FilterTest, ListChoiceFiltersAndClearEntryShowsAll) {
  Load({"a", "b", "a"});
  grid->FilterDropDownAuto = true;
  grid->GetFilter(1);
  TDropList* list = grid->FilterDropList();
  list->SetBounds(0, 0, 120, 120);
  list->Items()->Assign(grid->FilterValues());
  bool done = false;
  grid->OnFilterDone = [&](TObject*) { done = true; };
  grid->FilterDropDownColumn = 1;
  // Entries: "(All)", "a", "b".
  grid->FilterSelect(grid, 2);
  EXPECT_EQ(Col(1), (V{"b"}));
  EXPECT_TRUE(done);
  EXPECT_EQ(grid->FilterDropDownColumn, -1);
  grid->FilterDropDownColumn = 1;
  grid->FilterSelect(grid, 0);
  EXPECT_EQ(Col(1), (V{"a", "b", "a"}));
  EXPECT_EQ(grid->Filter()->GetColFilter(1)->Condition, "");
}

TEST_F(FilterTest, NodesAndFiltersShareHideLevels) {
  Load({"a", "b", "c", "a"});
  grid->AddNode(1, 2);
  grid->ContractAll();
  Add(1, "!c");
  grid->ApplyFilter();
  EXPECT_EQ(Col(1), (V{"a", "a"}));
  grid->RemoveLastFilter();
  EXPECT_EQ(Col(1), (V{"a", "c", "a"}));
}

// 100,000 rows filtered and shown again twice, then contracted under nodes and expanded
// twice (the second time over the records' reused memory): every row comes back with its
// texts, its program object, its cell colour and its height.
TEST_F(FilterTest, HideAndShowOfManyRowsKeepsEveryRow) {
  const int rows = 100000;
  grid->SetColCount(4);
  grid->SetRowCount(rows + 1);
  grid->SetFixedRows(1);
  TObject marks[3];
  for (int r = 1; r <= rows; ++r) {
    grid->SetCellEx(1, r, (r % 16 == 0 ? "gas ab " : "gas xy ") + std::to_string(r));
    grid->SetCellEx(3, r, std::to_string(r * 3));
    if (r % 5 == 0) grid->SetObjectsEx(2, r, &marks[r % 3]);
    if (r % 7 == 0) grid->SetColors(3, r, TColor(0x102030 + r));
    if (r % 11 == 0) grid->SetRowHeights(r, 20 + r % 9);
  }
  auto snapshot = [&] {
    std::vector<std::string> out;
    for (int r = 0; r < grid->RowCount(); ++r)
      out.push_back(grid->GetCellEx(1, r) + "|" + grid->GetCellEx(3, r) + "|" +
                    std::to_string(reinterpret_cast<std::uintptr_t>(grid->GetObjectsEx(2, r))) + "|" +
                    std::to_string(grid->Colors(3, r)) + "|" + std::to_string(grid->RowHeights(r)));
    return out;
  };
  const std::vector<std::string> before = snapshot();
  for (int round = 0; round < 2; ++round) {
    Add(1, "*ab*");
    grid->ApplyFilter();
    ASSERT_EQ(grid->RowCount(), 1 + rows / 16);
    EXPECT_EQ(grid->GetCellEx(1, 2), "gas ab 32");
    EXPECT_EQ(grid->RowHeights(11), 20 + 176 % 9);  // row 176 is the 11th left
    grid->RemoveAllFilters();
    ASSERT_EQ(snapshot(), before) << "filter round " << round;
  }
  for (int r = 1; r + 9 <= rows; r += 10) grid->AddNode(r, 10);
  const std::vector<std::string> noded = snapshot();
  for (int round = 0; round < 2; ++round) {
    grid->ContractAll();
    ASSERT_EQ(grid->RowCount(), 1 + rows / 10);
    EXPECT_EQ(grid->GetCellEx(3, 2), "33");
    grid->ExpandAll();
    ASSERT_EQ(snapshot(), noded) << "node round " << round;
  }
}

}  // namespace
