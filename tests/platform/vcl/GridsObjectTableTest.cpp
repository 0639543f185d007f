// The string grid's cell objects: those of the rows held in the dense store sit beside
// their texts up to the store's width, the rest are hashed by handle or by row. Whatever
// the store does with its rows and columns, every cell must answer the object put there.
#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "StringGridTestSupport.h"

namespace {

using TKey = std::pair<int, int>;  // (col, row)

int Adjust(int p, int from, int to) {
  if (p == from) return to;
  if (p > from && p <= to) return p - 1;
  if (p < from && p >= to) return p + 1;
  return p;
}

class GridObjects : public StringGridTest {
protected:
  TObject Obj[8];
  std::map<TKey, TObject*> Objects;  // the model
  std::map<TKey, std::string> Texts;

  // A new grid and an empty model, for the next case of a table.
  void Fresh() {
    Renew();
    Objects.clear();
    Texts.clear();
  }
  void Put(int c, int r, TObject* o) {
    Grid->SetObjects(c, r, o);
    if (o) Objects[{c, r}] = o;
    else Objects.erase({c, r});
  }
  void Text(int c, int r, const std::string& t) {
    Grid->SetCells(c, r, t);
    if (t.empty()) Texts.erase({c, r});
    else Texts[{c, r}] = t;
  }
  // Re-keys the model; a negative result drops the entry.
  template <class F>
  void MapModel(F f) {
    auto remap = [&](auto& m) {
      std::remove_reference_t<decltype(m)> out;
      for (auto& [k, v] : m)
        if (TKey n = f(k); n.first >= 0 && n.second >= 0) out[n] = v;
      m.swap(out);
    };
    remap(Objects);
    remap(Texts);
  }
  void MoveColumn(int from, int to) {
    Grid->MoveColumn(from, to);
    MapModel([&](TKey k) { return TKey{Adjust(k.first, from, to), k.second}; });
  }
  void DeleteColumn(int c) {
    const int last = Grid->ColCount() - 1;
    Grid->DeleteColumn(c);
    MapModel([&](TKey k) {
      const int n = Adjust(k.first, c, last);
      return TKey{n == last ? -1 : n, k.second};
    });
  }
  void ClearRows(int first, int last) {
    Grid->ClearRowSlots(first, last);
    MapModel([&](TKey k) { return k.second >= first && k.second <= last ? TKey{-1, -1} : k; });
  }
  // Every cell of the model, and every other cell of the window, answers as the model.
  void Check(int Cols, int Rows, const std::string& Where) {
    for (auto& [k, o] : Objects) ASSERT_EQ(Grid->Objects(k.first, k.second), o) << k.first << "," << k.second << " " << Where;
    for (auto& [k, t] : Texts) ASSERT_EQ(Grid->Cells(k.first, k.second), t) << k.first << "," << k.second << " " << Where;
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) {
        auto o = Objects.find({c, r});
        ASSERT_EQ(Grid->Objects(c, r), o == Objects.end() ? nullptr : o->second) << c << "," << r << " " << Where;
        auto t = Texts.find({c, r});
        ASSERT_EQ(Grid->Cells(c, r), t == Texts.end() ? "" : t->second) << c << "," << r << " " << Where;
      }
  }
};

// Objects in every row of the first 12 columns (some beyond the dense rows' width, set
// before the grid was widened), one far out at column 5000 and rows far below: a column
// moved either way across the width, or far out, or deleted, takes exactly its objects
// along, while a detached row keeps its objects where they were.
TEST_F(GridObjects, ColumnMovesAndDeletesCarryTheObjects) {
  struct TCase {
    int Rows;  // 80: too many rows to widen them all to column 5000
    int From, To;  // To -1: delete From
  };
  const TCase cases[] = {
      {10, 1, 3},    {10, 3, 1},    {10, 2, 9},   {10, 9, 2},  {10, 0, 11},  {10, 11, 0},
      {10, 1, 5000}, {10, 5000, 1}, {10, 8, 5000}, {80, 1, 5000}, {80, 5000, 0}, {80, 2, 9},
      {10, 1, -1},   {10, 9, -1},   {80, 0, -1},  {10, 5000, -1},
  };
  for (const TCase& k : cases) {
    const std::string where = std::to_string(k.Rows) + " rows, " + std::to_string(k.From) + "->" + std::to_string(k.To);
    Fresh();
    Grid->SetColCount(6);
    Grid->SetRowCount(k.Rows);
    for (int r = 0; r < k.Rows; ++r) {
      for (int c = 0; c < 6; ++c) Text(c, r, std::to_string(c) + ":" + std::to_string(r));
      for (int c = 0; c < 12; ++c)
        if ((c + r) % 3 != 0) Put(c, r, &Obj[(c + r) % 8]);
    }
    Put(5000, 4, &Obj[7]);
    Text(5000, 3, "far");
    Put(1, 200000, &Obj[6]);  // a row without a handle
    Put(9, 200001, &Obj[5]);
    const std::vector<int> slot = Grid->DetachRowSlots(2, 1);
    std::map<int, TObject*> detached;
    for (auto it = Objects.begin(); it != Objects.end();)
      if (it->first.second == 2) {
        detached[it->first.first] = it->second;
        it = Objects.erase(it);
      } else {
        ++it;
      }
    std::erase_if(Texts, [](const auto& e) { return e.first.second == 2; });
    Grid->SetColCount(5001);
    if (k.To < 0) DeleteColumn(k.From);
    else MoveColumn(k.From, k.To);
    Check(14, 12, where);
    for (int c = 0; c < 14; ++c) {
      auto o = detached.find(c);
      ASSERT_EQ(Grid->SlotObject(slot[0], c), o == detached.end() ? nullptr : o->second) << c << " " << where;
    }
    ASSERT_EQ(Grid->SlotObject(slot[0], 5000), nullptr) << where;
    Grid->ReleaseSlot(slot[0]);
  }
}

// Texts set beyond the width widen the rows: objects beyond it that the new width
// reaches join the dense rows and keep answering, as do rows reused from released
// handles (which show nothing).
TEST_F(GridObjects, WideningRowsKeepsTheObjects) {
  Grid->SetColCount(4);
  Grid->SetRowCount(6);
  for (int r = 0; r < 6; ++r) Text(0, r, "t" + std::to_string(r));  // rows 4 wide
  for (int r = 0; r < 6; ++r)
    for (int c : {0, 3, 4, 7, 20, 70}) Put(c, r, &Obj[(c + r) % 8]);
  Check(72, 8, "before");
  Text(9, 1, "wider");  // width 9 -> the rows double
  Check(72, 8, "after a text at column 9");
  Text(40, 2, "wider still");
  Check(72, 8, "after a text at column 40");
  Grid->SetColCount(30);
  Put(25, 5, &Obj[1]);  // an object within the grid widens the rows to it
  Check(72, 8, "after an object at column 25");
  const std::vector<int> s = Grid->DetachRowSlots(4, 2);
  for (int slot : s) Grid->ReleaseSlot(slot);
  std::erase_if(Objects, [](const auto& e) { return e.first.second >= 4; });
  std::erase_if(Texts, [](const auto& e) { return e.first.second >= 4; });
  Text(0, 7, "new");
  Check(72, 9, "after reusing released handles");
}

// Objects of rows far below the rows held move under the rows' handles when the store
// reaches them, one by one or a batch at a time.
TEST_F(GridObjects, FarRowsTakeTheirObjectsAlongWhenTheyGetHandles) {
  Grid->SetColCount(3);
  Grid->SetRowCount(10);
  for (int r = 0; r < 10; ++r) Text(0, r, "x");
  Put(2, 200000, &Obj[0]);
  Put(7000, 200000, &Obj[1]);  // beyond the grid's width
  Put(1, 150000, &Obj[2]);
  Put(0, 1000, &Obj[3]);
  Check(3, 10, "far");
  Grid->SetRowCount(200001);
  for (int r = 10; r <= 200000; ++r) Grid->SetCells(0, r, "x");
  EXPECT_EQ(Grid->Objects(2, 200000), &Obj[0]);
  EXPECT_EQ(Grid->Objects(7000, 200000), &Obj[1]);
  EXPECT_EQ(Grid->Objects(1, 150000), &Obj[2]);
  EXPECT_EQ(Grid->Objects(0, 1000), &Obj[3]);
  EXPECT_EQ(Grid->Objects(2, 199999), nullptr);
  EXPECT_EQ(Grid->Objects(1, 150001), nullptr);
  // Now held rows: they follow the rows' moves and go with their rows.
  Grid->MoveRow(200000, 0);
  EXPECT_EQ(Grid->Objects(2, 0), &Obj[0]);
  EXPECT_EQ(Grid->Objects(7000, 0), &Obj[1]);
  EXPECT_EQ(Grid->Objects(0, 1001), &Obj[3]);
  Grid->ClearRowSlots(0, 1000);
  EXPECT_EQ(Grid->Objects(2, 0), nullptr);
  EXPECT_EQ(Grid->Objects(7000, 0), nullptr);
  EXPECT_EQ(Grid->Objects(0, 1001), &Obj[3]);
  EXPECT_EQ(Grid->Objects(1, 150001), &Obj[2]);
}

// A row holding nothing but an object just beyond the dense rows' width (or further out)
// is not empty: rows detached above it leave it in place, and its handle, let go, comes
// back empty for the next rows.
TEST_F(GridObjects, ARowWithOnlyAnObjectBeyondTheWidthIsNotEmpty) {
  for (int col : {4, 5, 5000}) {  // the rows are 4 wide
    const std::string where = "column " + std::to_string(col);
    Fresh();
    Grid->SetColCount(4);
    Grid->SetRowCount(8);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) Text(c, r, std::to_string(c) + ":" + std::to_string(r));
    Put(col, 3, &Obj[3]);
    const std::vector<int> s = Grid->DetachRowSlots(1, 1);
    EXPECT_EQ(Grid->Objects(col, 3), &Obj[3]) << where;
    Grid->AttachRowSlots(1, s);
    Check(6, 8, where);
    const std::vector<int> t = Grid->DetachRowSlots(3, 1);
    ASSERT_NE(t[0], -1) << where;
    EXPECT_EQ(Grid->SlotObject(t[0], col), &Obj[3]) << where;
    Grid->ReleaseSlot(t[0]);
    Objects.clear();
    for (int r = 2; r < 8; ++r) Text(0, r, "new");
    Check(6, 8, where);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(Grid->Objects(col, r), nullptr) << where << " row " << r;
  }
}

// Cells outside any grid answer null; a negative index is refused when set.
TEST_F(GridObjects, IndicesOutsideTheGrid) {
  Grid->SetColCount(3);
  Grid->SetRowCount(3);
  Put(1, 1, &Obj[0]);
  Put(5, 1, &Obj[1]);
  const TKey outside[] = {{-1, 0}, {0, -1}, {-1, -1}, {INT_MIN, 1}, {1, INT_MIN}, {INT_MAX, 1}, {1, INT_MAX}, {INT_MAX, INT_MAX}};
  for (auto [c, r] : outside) EXPECT_EQ(Grid->Objects(c, r), nullptr) << c << "," << r;
  EXPECT_THROW(Grid->SetObjects(-1, 0, &Obj[2]), EInvalidGridOperation);
  EXPECT_THROW(Grid->SetObjects(0, -1, &Obj[2]), EInvalidGridOperation);
  EXPECT_THROW(Grid->SetObjects(-1, 0, nullptr), EInvalidGridOperation);
  // The largest indices hold objects too, and clearing every row reaches them.
  Put(INT_MAX, INT_MAX, &Obj[3]);
  Put(INT_MAX, 1, &Obj[4]);
  Check(8, 4, "huge");
  ClearRows(1, INT_MAX);
  Check(8, 4, "cleared");
  EXPECT_EQ(Grid->Objects(INT_MAX, INT_MAX), nullptr);
}

// Clearing ranges of rows (a few rows among many objects, many rows among few, rows held
// and far rows) removes exactly their objects.
TEST_F(GridObjects, ClearingRowRangesRemovesExactlyTheirObjects) {
  struct TCase {
    int First, Last;
    bool Wide;  // an object at column 5000: few objects for its many cells
  };
  const TCase cases[] = {{3, 4, false}, {3, 4, true},     {0, 0, false},     {25, 40, false},
                         {25, 40, true}, {31, 300000, false}, {100, 100000, true}, {0, INT_MAX, false}};
  for (const TCase& k : cases) {
    const std::string where = std::to_string(k.First) + ".." + std::to_string(k.Last) + (k.Wide ? " wide" : "");
    Fresh();
    Grid->SetColCount(5);
    Grid->SetRowCount(30);
    for (int r = 0; r < 30; ++r) {
      Text(0, r, "r" + std::to_string(r));
      for (int c = 0; c < 9; ++c) Put(c, r, &Obj[(c * 3 + r) % 8]);
    }
    for (int r : {35, 36, 90000, 150000}) Put(r % 7, r, &Obj[r % 8]);
    if (k.Wide) Put(5000, 26, &Obj[2]);
    ClearRows(k.First, k.Last);
    Check(10, 40, where);
  }
}

// Rows widened far out (a column moved to 5000 while few rows were held), and many
// objects below the rows held: clearing those rows walks the objects instead of trying
// every column of every row.
TEST_F(GridObjects, ClearingManyFarRowsOfWideRowsIsQuick) {
  Grid->SetColCount(5001);
  Grid->SetRowCount(10);
  for (int r = 0; r < 10; ++r) Text(0, r, "x");
  Put(0, 0, &Obj[0]);
  Put(3, 2000000, &Obj[1]);
  MoveColumn(0, 5000);  // the rows are 5001 wide now
  for (int r = 0; r < 20000; ++r) Put(r % 9, 1000000 + r, &Obj[r % 8]);
  const auto start = std::chrono::steady_clock::now();
  ClearRows(1000000, 1019999);
  ClearRows(5, 5);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  Check(10, 10, "cleared");
  EXPECT_EQ(Grid->Objects(2, 2000000), &Obj[1]) << "moved left with its column";
  EXPECT_EQ(Grid->Objects(5000, 0), &Obj[0]);
  EXPECT_EQ(Grid->Objects(0, 1000000), nullptr);
}

// A store edited at random, compared with a plain map after every few edits: objects
// and texts in narrow and wide columns, rows held and far, rows that leave and return.
// A run with many rows cannot widen them to a far column: its texts go to the sparse store.
TEST_F(GridObjects, ObjectsMatchAPlainModelThroughEveryEdit) {
  struct TRun {
    unsigned Seed;
    int Rows;      // row indices used, mostly
    bool FarMoves;  // columns moved to and from column 5000
  };
  const TRun runs[] = {{1, 14, false}, {2, 14, true}, {3, 90, true}, {4, 30, false}};
  for (const TRun& run : runs) {
    Fresh();
    struct THandle {
      std::map<int, TObject*> Objects;
      std::map<int, std::string> Texts;
    };
    std::map<int, THandle> handles;  // detached handle -> its cells
    std::srand(run.Seed);
    Grid->SetColCount(4);
    Grid->SetRowCount(run.Rows / 2);
    const int steps = 900;
    for (int step = 0; step < steps; ++step) {
      const int op = std::rand() % 22, c = std::rand() % 14, r = std::rand() % run.Rows;
      const int cols = Grid->ColCount(), rows = Grid->RowCount();
      const std::string where = "seed " + std::to_string(run.Seed) + " step " + std::to_string(step);
      if (op < 6) {
        TObject* o = op == 0 ? nullptr : &Obj[step % 8];
        int row = r;
        if (op == 1 && step % 3 == 0) row += 100000;  // far below the rows held
        Put(op == 2 && step % 7 == 0 ? c + 3000 : c, row, o);
      } else if (op < 8) {
        // Texts widen the rows now and then.
        Text(op == 7 && step % 9 == 0 ? c * 3 : c % 5, r, op == 6 && step % 4 == 0 ? "" : std::to_string(step));
      } else if (op == 8 && c < cols && r % cols < cols) {
        MoveColumn(c, r % cols);
      } else if (op == 9 && run.FarMoves && step % 3 == 0) {
        if (cols < 5001) Grid->SetColCount(5001);
        if (step % 2) MoveColumn(c, 5000);
        else MoveColumn(5000, c);
      } else if (op == 10 && c < cols && cols > 2) {
        DeleteColumn(c);
      } else if (op == 11 && r < rows && c < rows) {
        Grid->MoveRow(r, c);
        MapModel([&](TKey k) { return TKey{k.first, Adjust(k.second, r, c)}; });
      } else if (op == 12 && r < rows && rows > 2) {
        const int last = rows - 1;
        Grid->DeleteRow(r);
        MapModel([&](TKey k) {
          const int n = Adjust(k.second, r, last);
          return n == last ? TKey{-1, -1} : TKey{k.first, n};
        });
      } else if (op == 13 && r < rows && c < rows) {
        Grid->ExchangeRows(r, c, false);
        MapModel([&](TKey k) { return TKey{k.first, k.second == r ? c : k.second == c ? r : k.second}; });
      } else if (op == 14 && rows > 1) {
        // Some rows change places.
        std::vector<int> src;
        for (int x = r % rows; x < rows && src.size() < 5; x += 1 + c % 3) src.push_back(x);
        std::vector<int> dest = src;
        for (size_t i = dest.size(); i > 1; --i) std::swap(dest[i - 1], dest[size_t(std::rand()) % i]);
        Grid->PermuteRowSlots(dest, src, false);
        std::map<int, int> to;
        for (size_t i = 0; i < src.size(); ++i) to[src[i]] = dest[i];
        MapModel([&](TKey k) { return to.count(k.second) ? TKey{k.first, to[k.second]} : k; });
      } else if (op == 15 && rows > 1) {
        const int first = r % rows, last = std::min(rows - 1, first + c);
        const int n = last - first + 1, shift = (step % 7) - 3, k = ((shift % n) + n) % n;
        Grid->MoveRowSlots(first, last, shift, false);
        MapModel([&](TKey key) {
          if (key.second < first || key.second > last) return key;
          return TKey{key.first, first + (key.second - first + k) % n};
        });
      } else if (op == 16) {
        const int last = step % 11 == 0 ? r + 200000 : r + c % 4;
        ClearRows(r, last);
      } else if (op == 17) {
        Grid->SetRowCount(1 + r);
      } else if (op == 18) {
        Grid->SetColCount(2 + c);
      } else if (op == 19) {
        // Rows leave with their handles (rows with cells beyond the store cannot).
        const int count = 1 + c % 3;
        if (Grid->RowsHaveFarCells(r, r + count - 1)) continue;
        const std::vector<int> slots = Grid->DetachRowSlots(r, count);
        for (int k = 0; k < count; ++k) {
          THandle h;
          for (auto& [key, o] : Objects)
            if (key.second == r + k) h.Objects[key.first] = o;
          for (auto& [key, t] : Texts)
            if (key.second == r + k) h.Texts[key.first] = t;
          if (slots[size_t(k)] != -1) handles[slots[size_t(k)]] = std::move(h);
        }
        MapModel([&](TKey key) { return key.second >= r && key.second < r + count ? TKey{-1, -1} : key; });
      } else if (op == 20 && !handles.empty()) {
        // A handle comes back into a row, or is let go.
        auto it = std::next(handles.begin(), std::ptrdiff_t(size_t(step) % handles.size()));
        if (step % 4 == 0) {
          Grid->ReleaseSlot(it->first);
        } else {
          bool occupied = false;
          for (auto& [key, t] : Texts) occupied = occupied || key.second == r;
          for (auto& [key, o] : Objects) occupied = occupied || key.second == r;
          Grid->AttachRowSlots(r, {it->first});
          if (occupied) MapModel([&](TKey key) { return key.second >= r ? TKey{key.first, key.second + 1} : key; });
          for (auto& [col, o] : it->second.Objects) Objects[{col, r}] = o;
          for (auto& [col, t] : it->second.Texts) Texts[{col, r}] = t;
        }
        handles.erase(it);
      } else if (op == 21 && !handles.empty()) {
        auto it = std::next(handles.begin(), std::ptrdiff_t(size_t(step) % handles.size()));
        TObject* o = step % 3 == 0 ? nullptr : &Obj[step % 8];
        Grid->SetSlotObject(it->first, c, o);
        if (o) it->second.Objects[c] = o;
        else it->second.Objects.erase(c);
      }
      if (step % 20 == 0 || step == steps - 1) {
        Check(16, run.Rows + 4, where);
        for (int col : {4999, 5000, 5001}) {
          auto o = Objects.find({col, 0});
          ASSERT_EQ(Grid->Objects(col, 0), o == Objects.end() ? nullptr : o->second) << where;
        }
        for (auto& [slot, h] : handles)
          for (int col = 0; col < 16; ++col) {
            auto o = h.Objects.find(col);
            ASSERT_EQ(Grid->SlotObject(slot, col), o == h.Objects.end() ? nullptr : o->second) << slot << ":" << col << " " << where;
            auto t = h.Texts.find(col);
            ASSERT_EQ(Grid->SlotText(slot, col), t == h.Texts.end() ? "" : t->second) << slot << ":" << col << " " << where;
          }
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Whether columns hold anything is answered for every place the store keeps a cell: the
// dense rows' texts and objects, objects beyond the store's width, cells far below the
// rows held, and the cells of a row's handle taken out of the grid. Anything just beside
// the columns asked about does not count.
TEST_F(GridObjects, ColumnsHoldNothingSeesEveryPlaceACellIsKept) {
  struct Case {
    const char* Name;
    std::function<void(TStringGrid*, TObject*)> Put;
    bool InColumns;  // the cell lies in columns 2..3
  };
  const std::vector<Case> cases = {
      {"nothing", [](TStringGrid*, TObject*) {}, false},
      {"a text", [](TStringGrid* g, TObject*) { g->SetCells(3, 4, "x"); }, true},
      {"a text beside", [](TStringGrid* g, TObject*) { g->SetCells(1, 4, "x"); g->SetCells(4, 4, "x"); }, false},
      {"an object", [](TStringGrid* g, TObject* o) { g->SetObjects(2, 1, o); }, true},
      {"an object beside", [](TStringGrid* g, TObject* o) { g->SetObjects(4, 1, o); }, false},
      {"an object beyond the width", [](TStringGrid* g, TObject* o) {
         g->SetColCount(2);
         g->SetObjects(3, 1, o);
       }, true},
      {"a text far below", [](TStringGrid* g, TObject*) { g->SetCells(2, 50'000'000, "far"); }, true},
      {"an object far below", [](TStringGrid* g, TObject* o) { g->SetObjects(3, 50'000'000, o); }, true},
      {"a text far below beside", [](TStringGrid* g, TObject*) { g->SetCells(5, 50'000'000, "far"); }, false},
      {"a taken-out row's text", [](TStringGrid* g, TObject*) {
         g->SetCells(2, 5, "kept");
         g->DetachRowSlots(5, 1);
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Fresh();
    Grid->SetColCount(6);
    Grid->SetRowCount(8);
    c.Put(Grid, &Obj[0]);
    EXPECT_EQ(Grid->ColumnsHoldNothing(2, 3), !c.InColumns);
    EXPECT_TRUE(Grid->ColumnsHoldNothing(3, 2));  // no columns at all
  }
}

}  // namespace
