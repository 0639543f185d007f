// Seeded random runs of the grid's row structure operations (nodes, grouping, filters,
// hidden rows, sorting, find and replace, marks, inserting and removing rows) on small
// grids, hostile arguments included. Every data row carries a unique serial; after each
// step every serial the run has not removed must be held exactly once, shown or hidden,
// and at the end, with filters, nodes, hidden rows and groups undone, shown exactly once.
//
// GRID_STRESS_TRACE=1 in the environment prints each step as it runs (for a run that
// stops in a sanitizer report).
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GridTestSupport.h"

namespace {

// Serials are "ZQ" and letters K, W, V, J: none of them is in the cell values or in the
// texts searched, replaced, marked or filtered for, so those never touch a serial.
std::string Serial(int N) {
  std::string s = "ZQ";
  do {
    s += "KWVJ"[N % 4];
    N /= 4;
  } while (N > 0);
  return s;
}

bool IsSerial(const std::string& S) {
  return S.size() > 2 && S.compare(0, 2, "ZQ") == 0 && S.find_first_not_of("KWVJ", 2) == std::string::npos;
}

const char* const kValues[] = {"apple", "pear", "10", "2.5", "-3", "", "Apple", "x y", "pear"};
const char* const kStressTexts[] = {"apple", "p", "e", "", "*", "(", "\\", "\"", "\"\"", "10", "x y", "<", "&"};
const char* const kConditions[] = {"",  "(",    "\\",   "*",  "\"",  "apple", "<5",   ">2", "!pear",
                                   "a*", "=",   "ZQ*",  ")",  "[",   "?",     ">=",   "&",  "|",
                                   "<>", "*p*", "\"\"", "!",  "10", "(apple", "a|(", "<3 & >1"};

using Multiset = std::map<std::string, int>;

class GridStructureStress : public GridTest {
protected:
  std::mt19937 rng;
  std::ostringstream log;
  bool trace = std::getenv("GRID_STRESS_TRACE") != nullptr;
  int serialCol = 0;
  Multiset alive;  // the serials the run has not removed

  int Pick(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(rng); }
  template <class T, size_t N>
  const T& PickOf(const T (&A)[N]) {
    return A[size_t(Pick(0, int(N) - 1))];
  }
  // A row near the grid, now and then far outside it.
  int Row() {
    switch (Pick(0, 9)) {
      case 0: return -Pick(1, 3);
      case 1: return grid->TotalRowCount() + Pick(0, 3);
      case 2: return Pick(0, 1) ? INT_MAX / 2 : INT_MIN / 2;
      default: return Pick(0, std::max(0, grid->TotalRowCount() - 1));
    }
  }
  int Col() {
    switch (Pick(0, 7)) {
      case 0: return -Pick(1, 2);
      case 1: return grid->ColCount() + Pick(0, 3);
      default: return Pick(0, std::max(0, grid->ColCount() - 1));
    }
  }
  int Span() {
    static const int spans[] = {0, 1, 2, 3, 5, -1, -5, 1 << 30, INT_MAX, INT_MIN};
    return Pick(0, 1) ? PickOf(spans) : Pick(1, 12);
  }

  void Step(const std::string& What) {
    log << What << "\n";
    if (trace) std::fprintf(stderr, "  %s\n", What.c_str());
  }

  // Cols x (Fixed + Rows) grid; column 0 empty (node glyphs), values in the middle
  // columns, the serial of each data row in the last column.
  void Load(int Cols, int Rows, int Fixed) {
    alive.clear();
    grid->SetColCount(Cols);
    grid->SetRowCount(Fixed + std::max(1, Rows));  // a fixed row needs a row below it
    grid->SetFixedRows(Fixed);
    grid->SetFixedCols(0);
    serialCol = Cols - 1;
    for (int c = 0; c < Cols && Fixed > 0; ++c) grid->SetCellEx(c, 0, "head" + std::to_string(c));
    for (int r = 0; r < Rows; ++r) {
      for (int c = 1; c < serialCol; ++c) grid->SetCellEx(c, Fixed + r, PickOf(kValues));
      grid->SetCellEx(serialCol, Fixed + r, Serial(r));
      ++alive[Serial(r)];
    }
  }

  // Every serial held by the grid: in the shown rows and in the hidden-row records.
  Multiset Held() {
    Multiset m;
    const int cols = std::max(grid->TotalColCount(), grid->ColCount());
    for (int r = 0; r < grid->RowCount(); ++r)
      for (int c = 0; c < cols; ++c)
        if (const std::string s = grid->GetGridCell(c, r); IsSerial(s)) ++m[s];
    TCollection* store = grid->HiddenRowStore();
    for (int k = 0; k < store->Count(); ++k) {
      auto* item = static_cast<TGridItem*>(store->Items(k));
      for (int c = 0; c < item->CellCount(); ++c)
        if (const std::string s = item->CellText(c); IsSerial(s)) ++m[s];
    }
    return m;
  }
  Multiset Shown(int FirstRow, int Count) {
    Multiset m;
    const int cols = std::max(grid->TotalColCount(), grid->ColCount());
    for (int r = std::max(FirstRow, 0); r < grid->RowCount() && r - FirstRow < Count; ++r)
      for (int c = 0; c < cols; ++c)
        if (const std::string s = grid->GetGridCell(c, r); IsSerial(s)) ++m[s];
    return m;
  }
  static std::string Diff(const Multiset& Want, const Multiset& Got) {
    std::string out;
    for (const auto& [s, n] : Want)
      if (auto it = Got.find(s); it == Got.end() || it->second != n)
        out += " " + s + " x" + std::to_string(n) + "->" + std::to_string(it == Got.end() ? 0 : it->second);
    for (const auto& [s, n] : Got)
      if (!Want.count(s)) out += " " + s + " new x" + std::to_string(n);
    return out;
  }

  bool CheckHeld(const char* When) {
    const Multiset got = Held();
    if (got == alive && grid->RowCount() >= 1 && grid->FixedRows() <= grid->RowCount()) return true;
    ADD_FAILURE() << When << ": rows " << grid->RowCount() << " fixed " << grid->FixedRows() << " hidden "
                  << grid->NumHiddenRows() << "; serials (want->got):" << Diff(alive, got) << "\nsteps:\n"
                  << log.str();
    return false;
  }

  // One random operation and the check after it; false when the run must stop. An
  // operation may refuse its arguments with an exception, but must leave every row.
  bool RandomStep(bool& Grouped) {
    try {
      if (!DoStep(Grouped)) return false;
    } catch (const std::exception& e) {
      Step(std::string("  threw: ") + e.what());
    }
    return CheckHeld("after the step");
  }

  bool DoStep(bool& Grouped) {
    std::ostringstream s;
    const int op = Pick(0, 35);
    switch (op) {
      case 0: {
        if (grid->GroupColumn() != -1) return true;  // a grouped grid's nodes are its groups
        const int r = Row(), n = Span();
        s << "AddNode(" << r << ", " << n << ")";
        Step(s.str());
        grid->AddNode(r, n);
        break;
      }
      case 1: {
        if (grid->GroupColumn() != -1) return true;  // as AddNode
        const int r = Row();
        s << "AddSummary(" << r << ")";
        Step(s.str());
        grid->AddSummary(r);
        break;
      }
      case 2: {
        const int r = Row();
        s << "RemoveNode(" << r << ")";
        Step(s.str());
        grid->RemoveNode(r);
        break;
      }
      case 3:
      case 4: {
        const int r = Row();
        s << "ContractNode(" << r << ")";
        Step(s.str());
        grid->ContractNode(r);
        break;
      }
      case 5: {
        const int r = Row();
        s << "ExpandNode(" << r << ")";
        Step(s.str());
        grid->ExpandNode(r);
        break;
      }
      case 6: Step("ContractAll()"); grid->ContractAll(); break;
      case 7: Step("ExpandAll()"); grid->ExpandAll(); break;
      case 8: {
        const int r = Row();
        s << "GetParentRow(" << r << ")";
        Step(s.str());
        const int p = grid->GetParentRow(r);
        if (p < -1 || p >= grid->RowCount()) {
          ADD_FAILURE() << "GetParentRow(" << r << ") = " << p << " of " << grid->RowCount() << " rows\n" << log.str();
          return false;
        }
        break;
      }
      case 9: {
        const int r = Row(), o = Pick(-1, 3);
        s << "InsertChildRow(" << r << ", " << o << ")";
        Step(s.str());
        grid->InsertChildRow(r, o);
        break;
      }
      case 10: {
        const int r = Row();
        s << "InsertNormalRow(" << r << ")";
        Step(s.str());
        grid->InsertNormalRow(r);
        break;
      }
      case 11: {
        // Takes out at most the one real row (its parents expand first).
        const int r = Row();
        s << "RemoveChildRow(" << r << ")";
        Step(s.str());
        const Multiset before = Held();
        grid->RemoveChildRow(r);
        const Multiset after = Held();
        int lost = 0;
        for (const auto& [k, n] : before) {
          const auto it = after.find(k);
          const int m = it == after.end() ? 0 : it->second;
          if (m > n) lost = 99;
          if (m < n) {
            lost += n - m;
            alive[k] -= n - m;
            if (alive[k] == 0) alive.erase(k);
          }
        }
        if (lost > 1 || after.size() > before.size()) {
          ADD_FAILURE() << "RemoveChildRow took more than one row:" << Diff(before, after) << "\n" << log.str();
          return false;
        }
        break;
      }
      case 12: {
        const int r = Row();
        s << "RemoveNormalRow(" << r << ")";
        Step(s.str());
        for (const auto& [k, n] : Shown(r, 1)) alive[k] -= n;
        std::erase_if(alive, [](const auto& e) { return e.second <= 0; });
        grid->RemoveNormalRow(r);
        break;
      }
      case 13: {
        // Grouping takes the group column out of the grid, out of the hidden rows too: a
        // grid with rows hidden by filters or HideRows is not grouped here.
        // Not on the serials either: ungrouping gives every row of a group, rows inserted
        // into it too, the group's value.
        // And not over nodes: ungrouping takes every node for a group header.
        if (grid->NumHiddenRows() > 0 || grid->NodeCount > 0) return true;
        int c = Col();
        if (c == serialCol) --c;
        s << "Group(" << c << ")";
        Step(s.str());
        grid->Group(c);
        Grouped = true;
        break;
      }
      case 14:
        if (grid->NumHiddenRows() > 0) return true;  // as Group above
        Step("UnGroup()");
        grid->UnGroup();
        break;
      case 15: {
        const int c = Col();
        s << "SubGroup(" << c << ")";
        Step(s.str());
        grid->SubGroup(c);
        Grouped = true;
        break;
      }
      case 16: {
        const int c = Col();
        s << "SubUnGroup(" << c << ")";
        Step(s.str());
        grid->SubUnGroup(c);
        break;
      }
      case 17: {
        const int c = Col(), k = Pick(0, 7);
        grid->Grouping()->Summary = Pick(0, 1) == 1;
        s << "GroupCalc(" << c << ", " << k << ") summary " << grid->Grouping()->Summary;
        Step(s.str());
        grid->GroupCalc(c, k);
        break;
      }
      case 18:
      case 19: {
        if (Pick(0, 2) == 0) grid->Filter()->Clear();
        TFilterData* f = grid->Filter()->Add();
        f->Column = Pick(0, 3) == 0 ? Pick(0, 1) ? -1 : grid->TotalColCount() + Pick(0, 5) : Col();
        f->Condition = PickOf(kConditions);
        f->Data = TFilterCells(Pick(0, 4));
        f->Operation = TFilterOperation(Pick(0, 4));
        f->CaseSensitive = Pick(0, 1) == 1;
        s << "Filter " << f->Column << " '" << f->Condition << "' data " << int(f->Data) << " op "
          << int(f->Operation) << " of " << grid->Filter()->Count() << "; ApplyFilter()";
        Step(s.str());
        grid->ApplyFilter();
        break;
      }
      case 20: Step("RemoveLastFilter()"); grid->RemoveLastFilter(); break;
      case 21: Step("RemoveAllFilters()"); grid->RemoveAllFilters(); break;
      case 22: {
        const std::string v = Pick(0, 3) == 0 ? std::string() : std::string(PickOf(kStressTexts)).substr(0, size_t(Pick(0, 3)));
        const int c = Pick(0, 3) == 0 ? -1 : Col();
        s << "NarrowDown('" << v << "', " << c << ")";
        Step(s.str());
        grid->NarrowDown(v, c);
        break;
      }
      case 23: {
        const int a = Row(), b = Pick(0, 1) ? a + Pick(-2, 5) : Row();
        s << "HideRows(" << a << ", " << b << ")";
        Step(s.str());
        grid->HideRows(a, b);
        break;
      }
      case 24: {
        const int a = Row(), b = Pick(0, 1) ? a + Pick(-2, 5) : Row();
        s << "UnHideRows(" << a << ", " << b << ")";
        Step(s.str());
        grid->UnHideRows(a, b);
        break;
      }
      case 25: {
        TIntList list;
        s << "HideRowList(";
        for (int k = Pick(0, 6); k > 0; --k) {
          const int r = Row();
          list.Add(r);
          s << r << " ";
        }
        s << ")";
        Step(s.str());
        grid->HideRowList(&list);
        break;
      }
      case 26: Step("UnHideRowsAll()"); grid->UnHideRowsAll(); break;
      case 27: {
        const int c = Pick(0, 4) == 0 ? grid->TotalColCount() + Pick(0, 3) : Col();
        grid->SortSettings()->Column = c;
        grid->SortSettings()->Direction = Pick(0, 1) ? sdAscending : sdDescending;
        const bool group = Pick(0, 1) == 1;
        s << (group ? "QSortGroup()" : "QSort()") << " column " << c;
        Step(s.str());
        if (group) grid->QSortGroup();
        else grid->QSort();
        break;
      }
      case 28: {
        TFindParams p;
        if (Pick(0, 1)) p += fnMatchCase;
        if (Pick(0, 1)) p += fnMatchFull;
        if (Pick(0, 2) == 0) p += fnMatchRegular;
        if (Pick(0, 1)) p += fnDirectionLeftRight;
        const std::string t = PickOf(kStressTexts);
        s << "FindFirst('" << t << "') + FindNext x3";
        Step(s.str());
        TPoint at = grid->FindFirst(t, p);
        for (int k = 0; k < 3 && at.X >= 0; ++k) at = grid->FindNext();
        at = grid->Find({Pick(-2, 8), Pick(-2, 50)}, t, p);
        break;
      }
      case 29: {
        TFindParams p;
        if (Pick(0, 1)) p += fnMatchCase;
        if (Pick(0, 1)) p += fnMatchFull;
        if (Pick(0, 2) == 0) p += fnMatchRegular;
        const std::string o = PickOf(kStressTexts), n = PickOf(kValues);
        s << "Replace('" << o << "', '" << n << "')";
        Step(s.str());
        grid->Replace(o, n, p);
        break;
      }
      case 30: {
        const std::string t = PickOf(kStressTexts);
        const int c1 = Col(), r1 = Row(), c2 = Col(), r2 = Row();
        const int how = Pick(0, 3);
        s << "mark " << how << " '" << t << "' " << c1 << "," << r1 << " .. " << c2 << "," << r2;
        Step(s.str());
        switch (how) {
          case 0: grid->MarkCells(t, "hi", Pick(0, 1) == 1, c1, r1, c2, r2); break;
          case 1: grid->UnMarkCells("hi", c1, r1, c2, r2); break;
          case 2: grid->HilightInGrid(Pick(0, 1) == 1, Pick(0, 1) == 1, t); break;
          default: grid->UnHilightInGrid(Pick(0, 1) == 1); break;
        }
        break;
      }
      case 31: {
        if (Pick(0, 3) != 0) return true;  // rare: it empties every shown row
        Step("Clear()");
        grid->Clear();
        // The rows still hidden by filters or HideRows keep their texts.
        alive.clear();
        TCollection* store = grid->HiddenRowStore();
        for (int k = 0; k < store->Count(); ++k) {
          auto* item = static_cast<TGridItem*>(store->Items(k));
          for (int c = 0; c < item->CellCount(); ++c)
            if (const std::string t = item->CellText(c); IsSerial(t)) ++alive[t];
        }
        if (!Shown(0, grid->RowCount()).empty()) {
          ADD_FAILURE() << "Clear left texts in shown rows\n" << log.str();
          return false;
        }
        break;
      }
      case 32: {
        static const int counts[] = {0, 1, 3, -1, 1000};
        const int r = Row(), n = PickOf(counts);
        s << "InsertRows(" << r << ", " << n << ")";
        Step(s.str());
        grid->InsertRows(r, n, Pick(0, 1) == 1);
        break;
      }
      case 33: {
        static const int counts[] = {0, 1, 2, 3, -1, 1000, INT_MAX};
        const int r = Row(), n = PickOf(counts);
        s << "RemoveRows(" << r << ", " << n << ")";
        Step(s.str());
        for (const auto& [k, m] : Shown(r, n > 0 ? n : 0)) alive[k] -= m;
        std::erase_if(alive, [](const auto& e) { return e.second <= 0; });
        grid->RemoveRows(r, n);
        break;
      }
      case 34: {
        const int n = std::max(grid->FixedRows() + 1, grid->RowCount() + Pick(-3, 3));
        s << "SetRowCountEx(" << n << ")";
        Step(s.str());
        for (const auto& [k, m] : Shown(n, INT_MAX)) alive[k] -= m;
        std::erase_if(alive, [](const auto& e) { return e.second <= 0; });
        grid->SetRowCountEx(n);
        break;
      }
      default: {
        const int c = Col(), i = Pick(-1, 3);
        s << "FilterSelect column " << c << " item " << i;
        Step(s.str());
        grid->FilterDropDownColumn = c;
        grid->FilterSelect(nullptr, i);
        grid->FilterDropDownColumn = -1;
        break;
      }
    }
    return true;
  }

  void Run(unsigned Seed, int Steps) {
    rng.seed(Seed);
    log.str("");
    log << "seed " << Seed << "\n";
    if (trace) std::fprintf(stderr, "seed %u\n", Seed);
    const int cols = Pick(3, 6), rows = Pick(0, 40), fixed = Pick(0, 1);
    log << "grid " << cols << " x " << rows << " + " << fixed << " fixed\n";
    // A fresh grid: no nodes, filters, hide levels or groups left from the last run.
    delete grid;
    grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    Load(cols, rows, fixed);
    bool grouped = false;
    for (int k = 0; k < Steps; ++k)
      if (!RandomStep(grouped)) return;
    // Undo the filters, the hidden rows, the nodes and the groups.
    const std::pair<const char*, std::function<void()>> undo[] = {
        {"end: RemoveAllFilters()", [&] { grid->RemoveAllFilters(); }},
        {"end: UnHideRowsAll()", [&] { grid->UnHideRowsAll(); }},
        {"end: ExpandAll()", [&] { grid->ExpandAll(); }},
        {"end: SubUnGroup(every column)", [&] { for (int c = grid->ColCount() - 1; c >= 0; --c) grid->SubUnGroup(c); }},
        {"end: UnGroup()", [&] { grid->UnGroup(); }},
        {"end: UnHideRowsAll()", [&] { grid->UnHideRowsAll(); }},
    };
    for (const auto& [what, run] : undo) {
      Step(what);
      run();
      if (!CheckHeld("at the end")) return;
    }
    EXPECT_EQ(grid->NumHiddenRows(), 0) << log.str();
    const Multiset shown = Shown(0, grid->RowCount());
    EXPECT_EQ(shown, alive) << "serials not shown once at the end:" << Diff(alive, shown) << "\n" << log.str();
    if (!grouped) {
      // Without groups every serial stays in its column.
      int inColumn = 0;
      for (int r = 0; r < grid->RowCount(); ++r) inColumn += IsSerial(grid->GetGridCell(serialCol, r));
      EXPECT_EQ(inColumn, int(alive.size())) << log.str();
    }
  }
};

TEST_F(GridStructureStress, RandomSequencesKeepEveryRow) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    Run(seed, 60);
    if (HasFailure()) break;
  }
}



// Faults the random runs found, each kept with the smallest grid that shows it.
class GridStructureStressFound : public GridTest {
protected:
  // One fixed row; rows 1..Rows-1 hold "a<r>" in column 1 and "b<r>" in column 2.
  void Load(int Rows, int Cols = 4) {
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    for (int r = 1; r < Rows; ++r) {
      grid->SetCellEx(1, r, "a" + std::to_string(r));
      grid->SetCellEx(2, r, "b" + std::to_string(r));
    }
  }
  std::vector<std::string> Col(int C) {
    std::vector<std::string> out;
    for (int r = 1; r < grid->RowCount(); ++r) out.push_back(grid->GetCellEx(C, r));
    return out;
  }
  using V = std::vector<std::string>;
};

// SubUnGroup of a column that has no sub-groups emptied that column in every row, and
// SubUnGroup(-1) took the rows of AddNode's nodes (their column is -1) out of the grid.
TEST_F(GridStructureStressFound, SubUnGroupWithoutSubGroupKeepsRowsAndCells) {
  struct Case {
    const char* what;
    bool node;  // a node on row 2 (AddNode)
    int col;
  } cases[] = {{"plain grid", false, 1}, {"grid with a node", true, 1}, {"negative column", true, -1},
               {"column past the grid", true, 9}};
  for (const Case& k : cases) {
    Load(5);
    if (k.node) grid->AddNode(2, 2);
    grid->SubUnGroup(k.col);
    EXPECT_EQ(grid->RowCount(), 5) << k.what;
    EXPECT_EQ(Col(1), (V{"a1", "a2", "a3", "a4"})) << k.what;
    EXPECT_EQ(Col(2), (V{"b1", "b2", "b3", "b4"})) << k.what;
    EXPECT_EQ(grid->IsNode(2), k.node) << k.what;
  }
}

// Spans far outside the grid overflowed the row arithmetic on spans (contracting,
// sorting groups, parent rows); a span reads back cut to the longest a grid can be, a negative
// one as 0 (up to the next node), and every row comes back.
TEST_F(GridStructureStressFound, NodeSpansOutsideTheGridAreCut) {
  struct Case {
    int span, read;
  } cases[] = {{INT_MAX, TCustomGrid::MaxGridCount}, {1 << 30, TCustomGrid::MaxGridCount}, {INT_MIN, 0}, {-5, 0}, {3, 3}, {100, 100}};
  for (const Case& k : cases) {
    Load(8);
    grid->AddNode(2, k.span);
    EXPECT_EQ(grid->GetNodeSpan(2), k.read) << k.span;
    grid->SortSettings()->Column = 1;
    grid->QSortGroup();
    EXPECT_LE(grid->GetParentRow(7), 2) << k.span;
    grid->ContractNode(2);
    grid->ContractAll();
    grid->ExpandAll();
    grid->RemoveNode(2);
    EXPECT_EQ(Col(1), (V{"a1", "a2", "a3", "a4", "a5", "a6", "a7"})) << k.span;
  }
}

// A node or summary on a real row past the grid (the store rows past RowCount while rows
// are hidden) was made in a row outside the grid and never freed; now it is refused as
// any cell outside the grid is.
TEST_F(GridStructureStressFound, NodeOnARowPastTheGridIsRefused) {
  Load(7);
  grid->HideRows(2, 3);  // 5 shown rows, 7 in all
  for (int row : {5, 6}) {
    EXPECT_THROW(grid->AddNode(row + 2, 1), Exception) << row;
    EXPECT_THROW(grid->AddSummary(row + 2), Exception) << row;
  }
  EXPECT_EQ(grid->NodeCount, 0);
  grid->UnHideRowsAll();
  EXPECT_EQ(Col(1), (V{"a1", "a2", "a3", "a4", "a5", "a6"}));
}

// InsertChildRow at a place InsertRows refuses grew the parent's span and made cell
// properties in a row outside the grid (never freed); now nothing changes.
TEST_F(GridStructureStressFound, InsertChildRowOutsideTheGridChangesNothing) {
  struct Case {
    int row, offset;
  } cases[] = {{3, 50}, {3, -10}, {20, 0}, {-5, 0}, {3, INT_MAX}, {3, INT_MIN}};
  for (const Case& k : cases) {
    Load(8);
    grid->AddNode(1, 4);
    grid->ContractNode(1);
    grid->ExpandNode(1);
    grid->InsertChildRow(k.row, k.offset);
    EXPECT_EQ(grid->RowCount(), 8) << k.row << " " << k.offset;
    EXPECT_EQ(grid->GetNodeSpan(1), 4) << k.row << " " << k.offset;
    EXPECT_EQ(Col(1), (V{"a1", "a2", "a3", "a4", "a5", "a6", "a7"})) << k.row << " " << k.offset;
  }
}
}  // namespace
