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

}  // namespace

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
