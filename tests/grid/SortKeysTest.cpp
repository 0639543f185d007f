// Sorting on one column by keys read once: the order is that of the full comparison, ties
// broken by the next columns included, and columns the keys cannot serve still sort.
#include <string>
#include <vector>

#include "GridTestSupport.h"

namespace {

class SortKeysTest : public GridTest {
protected:
  using V = std::vector<std::string>;
  void Load(const V& A) {
    grid->SetColCount(3);
    grid->SetRowCount(int(A.size()) + 1);
    grid->SetFixedRows(1);
    for (size_t i = 0; i < A.size(); ++i) {
      grid->SetCellEx(1, int(i) + 1, A[i]);
      grid->SetCellEx(2, int(i) + 1, std::to_string(i % 2 ? i : 10 - i));
    }
  }
  // Columns 1 and 2, one after the other.
  V Both() {
    V a = Col(1), b = Col(2);
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  V Col(int C) {
    V out;
    for (int r = 1; r < grid->RowCount(); ++r) out.push_back(grid->GetCellEx(C, r));
    return out;
  }
};

TEST_F(SortKeysTest, SameOrderAsTheFullComparison) {
  const std::vector<V> columns = {{"pear", "Apple", "fig", "apple", "Fig2"},
                                  {"10", "9", "-3.5", "100", "1e3", "0.25"},
                                  {"9", "x", "10", "", "a7"},
                                  {"01.02.2024", "31.01.2024", "15.03.2023"},
                                  {"b", "a", "b", "a", "b", "a"},
                                  {"2", "1", "2.0", "1", "02"},
                                  {"gas 1234", "gas 1234x", "gas 123", "gas 1234", "GAS 1234", "gas 12345678b",
                                   "gas 12345678a", "gas 12345678"},
                                  {"яблоко", "Яблоко", "ёж", "Ёж", "ягода", "абв", "АБВГДЕЁЖ", "абвгдеёж"}};
  for (bool ignoreCase : {false, true})
    for (TSortDirection dir : {sdAscending, sdDescending})
      for (const V& c : columns) {
        grid->SortSettings()->IgnoreCase = ignoreCase;
        Load(c);
        grid->Sort(1, dir);
        const V fast = Both();
        // Keys read through a display hook (copied, not in place) give the same order.
        if (dir == sdAscending) {
          Load(c);
          grid->OnGetDisplText = [](TObject*, int, int, std::string&) {};
          grid->Sort(1, dir);
          grid->OnGetDisplText = nullptr;
          EXPECT_EQ(fast, Both()) << c[0] << " through the display hook";
        }
        Load(c);
        grid->OnGetFormat = [](TObject*, int, TSortStyle&, std::string&, std::string&) {};
        grid->Sort(1, dir);
        grid->OnGetFormat = nullptr;
        EXPECT_EQ(fast, Both()) << c[0] << " descending " << (dir == sdDescending) << " nocase " << ignoreCase;
      }
}

// Thousands of rows in runs of equal keys: the next column's numbers are read ahead in the
// store's order. Runs of numbers only, and beside them a run whose next column holds texts
// (it takes the usual way), keep the full comparison's order.
TEST_F(SortKeysTest, ManyTiesBrokenByNumbersReadAheadKeepTheOrder) {
  const int n = 4800;
  for (bool texts : {false, true})
    for (TSortDirection dir : {sdAscending, sdDescending}) {
      auto load = [&] {
        grid->SetColCount(3);
        grid->SetRowCount(n + 1);
        grid->SetFixedRows(1);
        for (int i = 0; i < n; ++i) {
          grid->SetCellEx(1, i + 1, std::string(1, char('a' + i % 3)));
          std::string v = std::to_string((i * 7919) % 1000 - 500);
          if (i % 4 == 1) v += ".5";
          if (texts && i % 3 == 2) v = "t" + v;  // the run of "c"
          grid->SetCellEx(2, i + 1, v);
        }
      };
      load();
      grid->Sort(1, dir);
      const V fast = Both();
      load();
      grid->OnGetFormat = [](TObject*, int, TSortStyle&, std::string&, std::string&) {};
      grid->Sort(1, dir);
      grid->OnGetFormat = nullptr;
      EXPECT_EQ(fast, Both()) << "texts " << texts << " descending " << (dir == sdDescending);
    }
}

// A thousand rows and more drawn from small pools, so that keys come in long runs and ties go on
// to the next columns: the keys (ordered in byte passes and buckets) give the order of
// the full comparison, which a format handler forces. A last column of serial numbers
// tells every row apart (rows equal in all columns may come in either order). Both
// directions, with and without case. A column of numbers and texts mixed orders
// consistently only with negative numbers and non-empty texts (a number against a text
// compares as numbers, the text read as 0; a text against a number as texts).
TEST_F(SortKeysTest, LongRunsOfEqualKeysSortAsTheFullComparison) {
  struct TCase {
    const char* Name;
    V Keys, Next;
    bool Case;  // sorted with and without case; else with case only
  };
  const V numbers = {"3", "-1", "2.5", "0", "-0", "10", "3.0", "1e3", "0.30000000000000004", "0.3"};
  const V words = {"b", "a", "", "B", "ab"};
  const std::vector<TCase> cases = {
      {"short and long keys sharing their heads",
       {"gas 10", "gas 1", "gas", "GAS 1", "gas 10 ", "calibrate 2", "calibrate 10", "Calibrate 2", "calibrat",
        "calibrate 2 ", "abcdefgh", std::string("abcdefgh\0", 9), "abcdefg"},
       numbers, true},
      {"Cyrillic case",
       {"яблоко", "Яблоко", "ЯБЛОКО", "ёж", "Ёж", "ягода", "абв", "АБВ", "Абв", "яблоко зелёное", "Яблоко Зелёное"},
       numbers, true},
      {"keys sharing more than their heads, texts next",
       {"Калибровка счётчика 1", "Калибровка счётчика 10", "Калибровка счётчика 2", "Калибровка СЧЁТЧИКА 1",
        "Калибровка", "Калибровка счётчика 1 ", "Калибровка счётчиков", "Калибровка счётчика 1"},
       words, true},
      {"empty cells", {"", "b", "B", "", "a", "ё"}, {"", "2", "", "1", "10"}, false},
      {"numbers and texts mixed next", {"k1", "k2", "k1 "}, {"-1", "x", "-2.5", "ab", "-10", "-7e1"}, false},
      {"numbers as keys", numbers, words, false},
      {"numbers and texts mixed as keys", {"10", "9", "abc", "9.5", "", "Abc"}, numbers, false},
  };
  // More rows than the keys' byte passes need.
  const int n = 1040;
  auto load = [&](const TCase& C) {
    grid->SetColCount(4);
    grid->SetRowCount(n + 1);
    grid->SetFixedRows(1);
    uint32_t seed = 12345;
    auto pick = [&seed](const V& Pool) -> const std::string& {
      seed = seed * 1103515245u + 12345u;
      return Pool[(seed >> 16) % Pool.size()];
    };
    grid->BeginUpdate();
    for (int r = 1; r <= n; ++r) {
      grid->SetCellEx(1, r, pick(C.Keys));
      grid->SetCellEx(2, r, pick(C.Next));
      grid->SetCellEx(3, r, std::to_string(r));
    }
    grid->EndUpdate();
  };
  auto cells = [&] {
    V out;
    for (int c = 1; c <= 3; ++c)
      for (int r = 1; r <= n; ++r) out.push_back(grid->Cells(c, r));
    return out;
  };
  for (const TCase& c : cases)
    for (bool ignoreCase : {false, true})
      for (TSortDirection dir : {sdAscending, sdDescending}) {
        if (ignoreCase && !c.Case) continue;
        grid->SortSettings()->IgnoreCase = ignoreCase;
        load(c);
        grid->Sort(1, dir);
        const V fast = cells();
        load(c);
        grid->OnGetFormat = [](TObject*, int, TSortStyle&, std::string&, std::string&) {};
        grid->Sort(1, dir);
        grid->OnGetFormat = nullptr;
        EXPECT_TRUE(fast == cells()) << c.Name << ", descending " << (dir == sdDescending) << ", no case "
                                     << ignoreCase;
      }
}

// Numbers beyond a double's range: too large ones are infinite, too small ones zero (not
// infinite); numbers one unit apart in the last place stay apart, equal ones tie.
TEST_F(SortKeysTest, NumbersOutOfRangeAndCloseTogether) {
  for (bool full : {false, true}) {
    Load({"1e400", "5", "1e-400", "-1", "0.30000000000000004", "0.3", "-1e400", "0.29999999999999998"});
    if (full) grid->OnGetFormat = [](TObject*, int, TSortStyle&, std::string&, std::string&) {};
    grid->Sort(1, sdAscending);
    grid->OnGetFormat = nullptr;
    // "0.3" and "0.29999999999999998" are the same double: column 2 (5, 7) decides.
    EXPECT_EQ(Col(1), (V{"-1e400", "-1", "1e-400", "0.3", "0.29999999999999998", "0.30000000000000004", "5",
                         "1e400"}))
        << "full comparison " << full;
  }
}

}  // namespace
