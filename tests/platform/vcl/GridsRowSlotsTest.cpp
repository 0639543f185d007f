// The string grid's detached row handles: rows that leave the grid for a while take their
// cells along under a handle, untouched by column moves, and come back where they are put.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>

#include "StringGridTestSupport.h"

namespace {

class GridSlots : public StringGridTest {
protected:
  TStringList Obj[12];  // stand-ins for cell objects

  // Cols x Rows cells "c:r", a text "9:r" in column 9 (beyond ColCount) and the object
  // Obj[r] in columns 1 and 9 of the even rows.
  void Fill(int Cols, int Rows) {
    Grid->SetColCount(Cols);
    Grid->SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r) {
      for (int c = 0; c < Cols; ++c) Grid->SetCells(c, r, std::to_string(c) + ":" + std::to_string(r));
      Grid->SetCells(9, r, "9:" + std::to_string(r));
      if (r % 2 == 0) {
        Grid->SetObjects(1, r, &Obj[r]);
        Grid->SetObjects(9, r, &Obj[r]);
      }
    }
  }
  std::vector<std::string> Column(int ACol, int Rows) {
    std::vector<std::string> v;
    for (int r = 0; r < Rows; ++r) v.push_back(Grid->Cells(ACol, r));
    return v;
  }
  using Texts = std::vector<std::string>;
};

// Rows taken from the middle keep their cells under their handles, the rows below keep
// their places, and attaching where rows hold cells moves those rows down.
TEST_F(GridSlots, MiddleRowsLeaveWithTheirCellsAndComeBackElsewhere) {
  Fill(4, 8);
  const std::vector<int> s = Grid->DetachRowSlots(2, 2);
  ASSERT_EQ(s.size(), 2u);
  ASSERT_NE(s[0], -1);
  ASSERT_NE(s[1], -1);
  EXPECT_EQ(Column(0, 8), (Texts{"0:0", "0:1", "", "", "0:4", "0:5", "0:6", "0:7"}));
  EXPECT_EQ(Column(9, 8), (Texts{"9:0", "9:1", "", "", "9:4", "9:5", "9:6", "9:7"}));
  EXPECT_EQ(Grid->Objects(1, 2), nullptr);
  EXPECT_EQ(Grid->Objects(9, 4), &Obj[4]);
  for (int k = 0; k < 2; ++k) {
    const int r = 2 + k;
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Grid->SlotText(s[k], c), std::to_string(c) + ":" + std::to_string(r));
    EXPECT_EQ(Grid->SlotText(s[k], 9), "9:" + std::to_string(r));
    EXPECT_EQ(Grid->SlotText(s[k], 8), "");
    EXPECT_EQ(Grid->SlotText(s[k], 5000), "") << "beyond what the handle holds";
    EXPECT_EQ(Grid->SlotObject(s[k], 1), r % 2 == 0 ? &Obj[r] : nullptr);
    EXPECT_EQ(Grid->SlotObject(s[k], 9), r % 2 == 0 ? &Obj[r] : nullptr);
    EXPECT_EQ(Grid->SlotObject(s[k], 0), nullptr);
  }
  Grid->SetSlotObject(s[1], 3, &Obj[11]);
  EXPECT_EQ(Grid->SlotObject(s[1], 3), &Obj[11]);
  // Rows 6 and 7 hold cells: they and the rows below move down two places.
  Grid->AttachRowSlots(6, s);
  EXPECT_EQ(Column(0, 10), (Texts{"0:0", "0:1", "", "", "0:4", "0:5", "0:2", "0:3", "0:6", "0:7"}));
  EXPECT_EQ(Column(9, 10), (Texts{"9:0", "9:1", "", "", "9:4", "9:5", "9:2", "9:3", "9:6", "9:7"}));
  EXPECT_EQ(Grid->Objects(1, 6), &Obj[2]);
  EXPECT_EQ(Grid->Objects(9, 6), &Obj[2]);
  EXPECT_EQ(Grid->Objects(3, 7), &Obj[11]);
  EXPECT_EQ(Grid->Objects(9, 8), &Obj[6]);
  EXPECT_EQ(Grid->Objects(1, 2), nullptr);
  EXPECT_THROW(Grid->SlotText(s[0], 0), EInvalidGridOperation) << "the handle is in a row again";
  // A row holding nothing but a text far to the right is taken too: it moves down.
  Grid->SetCells(3000, 3, "far");
  const std::vector<int> u = Grid->DetachRowSlots(0, 1);
  Grid->AttachRowSlots(3, u);
  EXPECT_EQ(Column(0, 11), (Texts{"", "0:1", "", "0:0", "", "0:4", "0:5", "0:2", "0:3", "0:6", "0:7"}));
  EXPECT_EQ(Grid->Cells(3000, 4), "far");
  EXPECT_EQ(Grid->Cells(3000, 3), "");
  EXPECT_EQ(Grid->Objects(9, 3), &Obj[0]);
}

// The last rows leave: the store ends before them. Attaching where rows hold cells moves
// them down, far texts and objects included; attaching into empty rows overwrites them.
TEST_F(GridSlots, LastRowsLeaveAndComeBackAboveOrBelow) {
  Fill(3, 6);
  Grid->SetCells(3000, 3, "far");  // far beyond the store's width
  const std::vector<int> s = Grid->DetachRowSlots(4, 2);
  EXPECT_EQ(Column(0, 6), (Texts{"0:0", "0:1", "0:2", "0:3", "", ""}));
  EXPECT_EQ(Grid->Objects(9, 4), nullptr);
  Grid->SetObjects(2, 500000, &Obj[10]);  // an object far below the rows held
  Grid->AttachRowSlots(1, s);
  EXPECT_EQ(Column(0, 8), (Texts{"0:0", "0:4", "0:5", "0:1", "0:2", "0:3", "", ""}));
  EXPECT_EQ(Column(9, 6), (Texts{"9:0", "9:4", "9:5", "9:1", "9:2", "9:3"}));
  EXPECT_EQ(Grid->Cells(3000, 5), "far");
  EXPECT_EQ(Grid->Cells(3000, 3), "");
  EXPECT_EQ(Grid->Objects(2, 500002), &Obj[10]);
  EXPECT_EQ(Grid->Objects(9, 1), &Obj[4]);
  EXPECT_EQ(Grid->Objects(1, 4), &Obj[2]);

  // Into empty rows (beyond the rows held too): nothing below moves; a -1 is an empty row.
  const std::vector<int> t = Grid->DetachRowSlots(0, 2);
  Grid->AttachRowSlots(10, {t[1], -1, t[0]});
  EXPECT_EQ(Column(0, 13), (Texts{"", "", "0:5", "0:1", "0:2", "0:3", "", "", "", "", "0:4", "", "0:0"}));
  EXPECT_EQ(Grid->Objects(9, 12), &Obj[0]);
  EXPECT_EQ(Grid->Objects(1, 10), &Obj[4]);
  EXPECT_EQ(Grid->Cells(3000, 5), "far");
  EXPECT_EQ(Grid->Objects(2, 500002), &Obj[10]);
  // Rows past the store: every handle -1, nothing changes.
  EXPECT_EQ(Grid->DetachRowSlots(40, 2), (std::vector<int>{-1, -1}));
  EXPECT_EQ(Grid->DetachRowSlots(3, 0), std::vector<int>{});
  EXPECT_EQ(Grid->Cells(0, 3), "0:1");
}

// Bad handles and indices raise and change nothing; a handle once in a row, released
// or named twice is refused.
TEST_F(GridSlots, BadHandlesAreRefusedAndChangeNothing) {
  Fill(3, 5);
  const std::vector<int> s = Grid->DetachRowSlots(1, 2);
  const std::vector<int> inRow = Grid->DetachRowSlots(4, 1);
  Grid->AttachRowSlots(4, inRow);  // back where it was: a handle in a row
  const std::vector<std::vector<int>> bad = {
      {s[0], s[0]}, {s[0], inRow[0]}, {s[1], -2}, {s[1], 100000}, {s[0], s[1], s[0]}};
  for (const auto& slots : bad) {
    EXPECT_THROW(Grid->AttachRowSlots(0, slots), EInvalidGridOperation) << slots.size();
    EXPECT_EQ(Column(0, 5), (Texts{"0:0", "", "", "0:3", "0:4"}));
    EXPECT_EQ(Grid->SlotText(s[0], 0), "0:1") << "still detached";
    EXPECT_EQ(Grid->SlotText(s[1], 0), "0:2");
  }
  EXPECT_THROW(Grid->AttachRowSlots(-1, s), EInvalidGridOperation);
  EXPECT_THROW(Grid->DetachRowSlots(-1, 1), EInvalidGridOperation);
  EXPECT_THROW(Grid->DetachRowSlots(0, -1), EInvalidGridOperation);
  EXPECT_THROW(Grid->SlotText(inRow[0], 0), EInvalidGridOperation);
  EXPECT_THROW(Grid->SlotObject(inRow[0], 0), EInvalidGridOperation);
  EXPECT_THROW(Grid->SetSlotObject(inRow[0], 0, &Obj[0]), EInvalidGridOperation);
  EXPECT_THROW(Grid->ReleaseSlot(inRow[0]), EInvalidGridOperation);
  EXPECT_THROW(Grid->SlotText(-1, 0), EInvalidGridOperation);
  EXPECT_THROW(Grid->SetSlotObject(s[0], -1, &Obj[0]), EInvalidGridOperation);
  EXPECT_EQ(Grid->Objects(0, 4), nullptr);
  Grid->ReleaseSlot(s[1]);
  EXPECT_THROW(Grid->ReleaseSlot(s[1]), EInvalidGridOperation) << "released twice";
  EXPECT_THROW(Grid->AttachRowSlots(0, {s[1]}), EInvalidGridOperation) << "a released handle";
  Grid->AttachRowSlots(1, {s[0]});
  EXPECT_EQ(Column(0, 5), (Texts{"0:0", "0:1", "", "0:3", "0:4"}));
  EXPECT_EQ(Grid->Objects(9, 4), &Obj[4]);
}

// A released handle is reused by the next rows the store grows: they show none of the
// texts or objects it held.
TEST_F(GridSlots, ReleasedHandlesComeBackEmpty) {
  Fill(3, 4);
  Grid->SetObjects(7, 3, &Obj[3]);
  const std::vector<int> s = Grid->DetachRowSlots(2, 2);
  for (int slot : s) Grid->ReleaseSlot(slot);
  Grid->SetRowCount(12);
  Grid->SetCells(0, 11, "grown");
  Grid->SetObjects(2, 9, &Obj[9]);
  for (int r = 2; r < 12; ++r)
    for (int c = 0; c < 10; ++c) {
      EXPECT_EQ(Grid->Cells(c, r), r == 11 && c == 0 ? "grown" : "") << c << "," << r;
      EXPECT_EQ(Grid->Objects(c, r), r == 9 && c == 2 ? &Obj[9] : nullptr) << c << "," << r;
    }
  // Rows held below: the detached rows take new handles, released ones are reused.
  const std::vector<int> t = Grid->DetachRowSlots(0, 1);
  EXPECT_EQ(Column(0, 2), (Texts{"", "0:1"}));
  Grid->SetCells(1, 0, "new");
  EXPECT_EQ(Grid->SlotText(t[0], 1), "1:0") << "the row's new handle is not the detached one";
  EXPECT_EQ(Grid->SlotObject(t[0], 9), &Obj[0]);
  Grid->ReleaseSlot(t[0]);
  EXPECT_EQ(Grid->Cells(1, 0), "new");
  EXPECT_EQ(Grid->Objects(9, 0), nullptr);
}

// Packing the handles in row order after the rows were shuffled keeps every row's texts
// and objects (beside the texts and in a far column) and leaves the free handles empty
// for reuse; while a handle is detached nothing moves.
TEST_F(GridSlots, PackedHandlesKeepEveryRowsCells) {
  Fill(4, 10);
  Grid->SetObjects(300, 5, &Obj[5]);
  const std::vector<int> gone = Grid->DetachRowSlots(8, 2);
  Grid->ExchangeRows(0, 7);
  Grid->MoveRowSlots(1, 6, 2);
  auto snapshot = [&] {
    std::vector<std::pair<std::string, TObject*>> v;
    for (int r = 0; r < 12; ++r)
      for (int c : {0, 1, 2, 3, 9, 300}) v.push_back({Grid->Cells(c, r), Grid->Objects(c, r)});
    return v;
  };
  const auto before = snapshot();
  EXPECT_EQ(Column(0, 8), (Texts{"0:7", "0:5", "0:6", "0:1", "0:2", "0:3", "0:4", "0:0"}));
  Grid->PackRowSlots();
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(Grid->SlotText(gone[1], 0), "0:9") << "a detached handle keeps its number";
  for (int slot : gone) Grid->ReleaseSlot(slot);
  Grid->PackRowSlots();
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(Grid->Objects(300, 1), &Obj[5]);
  Grid->SetRowCount(12);
  Grid->SetCells(2, 11, "new");
  Grid->SetObjects(1, 10, &Obj[10]);
  auto after = snapshot();
  EXPECT_EQ(after[size_t(11 * 6 + 2)].first, "new");
  EXPECT_EQ(after[size_t(10 * 6 + 1)].second, &Obj[10]);
  after[size_t(11 * 6 + 2)].first.clear();
  after[size_t(10 * 6 + 1)].second = nullptr;
  EXPECT_EQ(after, before);
  // A larger shuffle: many rows exchanged at random, some handles freed on the way.
  Grid->SetRowCount(300);
  // Texts too long to be kept inside their string move with their rows as well.
  for (int r = 0; r < 300; ++r) Grid->SetCells(2, r, "r" + std::to_string(r) + std::string(size_t(r % 3) * 20, '.'));
  unsigned seed = 7;
  for (int k = 0; k < 500; ++k) {
    seed = seed * 1103515245u + 12345u;
    const int a = int(seed >> 8) % 300;
    seed = seed * 1103515245u + 12345u;
    Grid->ExchangeRows(a, int(seed >> 8) % 300);
  }
  for (int slot : Grid->DetachRowSlots(290, 5)) Grid->ReleaseSlot(slot);
  std::vector<std::string> shuffled;
  for (int r = 0; r < 300; ++r) shuffled.push_back(Grid->Cells(0, r) + "|" + Grid->Cells(2, r));
  const auto objects = snapshot();
  Grid->PackRowSlots();
  for (int r = 0; r < 300; ++r) EXPECT_EQ(Grid->Cells(0, r) + "|" + Grid->Cells(2, r), shuffled[size_t(r)]) << r;
  EXPECT_EQ(snapshot(), objects);
}

// Column moves and deletions, and a wider store, leave detached cells where they were,
// while the rows in the grid follow the columns.
TEST_F(GridSlots, ColumnChangesLeaveDetachedCellsAlone) {
  Fill(4, 5);
  const std::vector<int> s = Grid->DetachRowSlots(1, 2);
  Grid->MoveColumn(0, 3);  // rows: 1 2 3 0
  Grid->SetColCount(12);
  Grid->MoveColumn(9, 11);  // the column of texts beyond the old count, store widened
  Grid->DeleteColumn(2);    // rows: 1 2 0 ...
  Grid->SetCells(60, 0, "wide");  // beyond the store's width: every handle widens
  EXPECT_EQ(Grid->Cells(0, 0), "1:0");
  EXPECT_EQ(Grid->Cells(2, 0), "0:0");
  EXPECT_EQ(Grid->Cells(10, 4), "9:4");
  EXPECT_EQ(Grid->Objects(0, 4), &Obj[4]);
  EXPECT_EQ(Grid->Objects(10, 4), &Obj[4]);
  for (int k = 0; k < 2; ++k) {
    const int r = 1 + k;
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Grid->SlotText(s[k], c), std::to_string(c) + ":" + std::to_string(r));
    EXPECT_EQ(Grid->SlotText(s[k], 9), "9:" + std::to_string(r));
    EXPECT_EQ(Grid->SlotText(s[k], 10), "");
    EXPECT_EQ(Grid->SlotObject(s[k], 1), r % 2 == 0 ? &Obj[r] : nullptr);
    EXPECT_EQ(Grid->SlotObject(s[k], 9), r % 2 == 0 ? &Obj[r] : nullptr);
    EXPECT_EQ(Grid->SlotObject(s[k], 0), nullptr);
  }
  Grid->AttachRowSlots(1, s);
  EXPECT_EQ(Grid->Cells(0, 2), "0:2") << "the handle keeps the order its row had";
  EXPECT_EQ(Grid->Cells(9, 2), "9:2");
  EXPECT_EQ(Grid->Objects(1, 2), &Obj[2]);
  EXPECT_EQ(Grid->Cells(60, 0), "wide");
  EXPECT_EQ(Grid->Cells(0, 3), "1:3");
}

// A wide, sparse store with a detached handle: moving a column far out keeps only the
// texts that are there, as without the handle (no block of every row times every column).
TEST_F(GridSlots, AFarColumnMoveWithADetachedHandleStaysSmall) {
  Grid->SetColCount(3);
  Grid->SetRowCount(200);
  for (int r = 0; r < 200; ++r)
    for (int c = 0; c < 3; ++c) Grid->SetCells(c, r, std::to_string(c) + ":" + std::to_string(r));
  const std::vector<int> s = Grid->DetachRowSlots(5, 1);
  Grid->SetColCount(100'000);
  const auto start = std::chrono::steady_clock::now();
  Grid->MoveColumn(1, 99'999);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(Grid->Cells(1, 7), "2:7");
  EXPECT_EQ(Grid->Cells(99'999, 7), "1:7");
  EXPECT_EQ(Grid->SlotText(s[0], 1), "1:5");
  EXPECT_EQ(Grid->SlotText(s[0], 2), "2:5");
  Grid->AttachRowSlots(5, s);
  EXPECT_EQ(Grid->Cells(1, 5), "1:5");
}

// An object set at a huge column: checking, emptying and releasing handles looks at the
// objects held, not at every column up to it.
TEST_F(GridSlots, AnObjectAtAHugeColumnKeepsHandlesQuick) {
  Fill(3, 6);
  Grid->SetObjects(2'000'000'000, 5, &Obj[5]);
  const auto start = std::chrono::steady_clock::now();
  const std::vector<int> s = Grid->DetachRowSlots(1, 2);
  Grid->SetSlotObject(s[0], 1'999'999'999, &Obj[1]);
  Grid->ReleaseSlot(s[1]);
  const std::vector<int> t = Grid->DetachRowSlots(5, 1);  // the last row, nothing below
  Grid->AttachRowSlots(1, {s[0], t[0]});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(Grid->Objects(1'999'999'999, 1), &Obj[1]);
  EXPECT_EQ(Grid->Objects(2'000'000'000, 2), &Obj[5]);
  EXPECT_EQ(Grid->Cells(0, 2), "0:5");
  EXPECT_EQ(Grid->Cells(0, 3), "0:3");
}

// Detaching and attaching among every other edit of the store, checked against a plain
// model of the cells and of each detached handle's cells.
TEST_F(GridSlots, DetachedHandlesMatchAPlainModelThroughEveryEdit) {
  using TKey = std::pair<int, int>;  // (col, row)
  struct THandle {
    std::map<int, std::string> Texts;
    std::map<int, TObject*> Objects;
  };
  std::map<TKey, std::string> texts;
  std::map<TKey, TObject*> objects;
  std::map<int, THandle> handles;
  TObject* pool[] = {&Obj[0], &Obj[1], &Obj[2]};
  auto rowMap = [&](auto f) {
    auto remap = [&](auto& m) {
      std::remove_reference_t<decltype(m)> out;
      for (auto& [k, v] : m)
        if (int row = f(k.second); row >= 0) out[{k.first, row}] = v;
      m.swap(out);
    };
    remap(texts);
    remap(objects);
  };
  auto colMap = [&](auto f) {
    auto remap = [&](auto& m) {
      std::remove_reference_t<decltype(m)> out;
      for (auto& [k, v] : m)
        if (int col = f(k.first); col >= 0) out[{col, k.second}] = v;
      m.swap(out);
    };
    remap(texts);
    remap(objects);
  };
  auto adjust = [](int p, int from, int to) {
    if (p == from) return to;
    if (p > from && p <= to) return p - 1;
    if (p < from && p >= to) return p + 1;
    return p;
  };
  auto check = [&](int step) {
    for (int r = 0; r < 24; ++r)
      for (int c = 0; c < 12; ++c) {
        auto t = texts.find({c, r});
        auto o = objects.find({c, r});
        ASSERT_EQ(Grid->Cells(c, r), t == texts.end() ? "" : t->second) << c << "," << r << " step " << step;
        ASSERT_EQ(Grid->Objects(c, r), o == objects.end() ? nullptr : o->second) << c << "," << r << " step " << step;
      }
    for (auto& [k, t] : texts) ASSERT_EQ(Grid->Cells(k.first, k.second), t) << k.first << "," << k.second;
    for (auto& [k, o] : objects) ASSERT_EQ(Grid->Objects(k.first, k.second), o) << k.first << "," << k.second;
    for (auto& [slot, h] : handles)
      for (int c = 0; c < 12; ++c) {
        auto t = h.Texts.find(c);
        auto o = h.Objects.find(c);
        ASSERT_EQ(Grid->SlotText(slot, c), t == h.Texts.end() ? "" : t->second) << slot << ":" << c << " step " << step;
        ASSERT_EQ(Grid->SlotObject(slot, c), o == h.Objects.end() ? nullptr : o->second) << slot << ":" << c;
      }
  };
  Grid->SetColCount(6);
  Grid->SetRowCount(8);
  std::srand(11);
  for (int step = 0; step < 2500; ++step) {
    const int op = std::rand() % 24, c = std::rand() % 9, r = std::rand() % 12;
    const int cols = Grid->ColCount(), rows = Grid->RowCount();
    if (op < 7) {
      std::string t = op == 0 ? "" : std::to_string(step);
      int col = c, row = r;
      if (op == 1) row += 1'000'000;  // far below anything held
      if (op == 2 && step % 5 == 0) col += 3000;  // far beyond the store's width
      Grid->SetCells(col, row, t);
      if (t.empty()) texts.erase({col, row});
      else texts[{col, row}] = t;
    } else if (op < 10) {
      TObject* o = op == 7 ? nullptr : pool[step % 3];
      const int row = op == 9 && step % 4 == 0 ? r + 500'000 : r;
      Grid->SetObjects(c, row, o);
      if (o) objects[{c, row}] = o;
      else objects.erase({c, row});
    } else if (op == 10 && c < cols && r % cols < cols) {
      const int to = r % cols;
      Grid->MoveColumn(c, to);
      colMap([&](int col) { return adjust(col, c, to); });
    } else if (op == 11 && c < cols && cols > 2) {
      Grid->DeleteColumn(c);
      colMap([&](int col) {
        const int n = adjust(col, c, cols - 1);
        return n == cols - 1 ? -1 : n;
      });
    } else if (op == 12 && r < rows && c < rows) {
      Grid->MoveRow(r, c);
      rowMap([&](int row) { return adjust(row, r, c); });
    } else if (op == 13 && r < rows && rows > 2) {
      Grid->DeleteRow(r);
      rowMap([&](int row) {
        const int n = adjust(row, r, rows - 1);
        return n == rows - 1 ? -1 : n;
      });
    } else if (op == 14) {
      Grid->SetRowCount(2 + r);
    } else if (op == 15) {
      Grid->SetColCount(2 + c);
    } else if (op == 16 || op == 17) {
      // Rows leave with their handles (rows with far cells cannot).
      const int first = r, count = 1 + c % 3;
      if (Grid->RowsHaveFarCells(first, first + count - 1)) continue;
      const std::vector<int> slots = Grid->DetachRowSlots(first, count);
      ASSERT_EQ(int(slots.size()), count);
      for (int k = 0; k < count; ++k) {
        THandle h;
        for (auto& [key, t] : texts)
          if (key.second == first + k) h.Texts[key.first] = t;
        for (auto& [key, o] : objects)
          if (key.second == first + k) h.Objects[key.first] = o;
        if (slots[size_t(k)] == -1) {
          ASSERT_TRUE(h.Texts.empty() && h.Objects.empty()) << "a row with cells has a handle";
        } else {
          ASSERT_FALSE(handles.count(slots[size_t(k)])) << "a handle handed out twice";
          handles[slots[size_t(k)]] = std::move(h);
        }
      }
      rowMap([&](int row) { return row >= first && row < first + count ? -1 : row; });
    } else if ((op == 18 || op == 19) && !handles.empty()) {
      // Some handles (and an empty row now and then) come back at row r.
      std::vector<int> slots;
      for (auto& [slot, h] : handles)
        if (std::rand() % 2) slots.push_back(slot);
      if (op == 19) slots.insert(slots.begin() + std::ptrdiff_t(size_t(std::rand()) % (slots.size() + 1)), -1);
      for (size_t i = slots.size(); i > 1; --i) std::swap(slots[i - 1], slots[size_t(std::rand()) % i]);
      if (slots.empty()) continue;
      const int n = int(slots.size());
      bool occupied = false;
      for (auto& [k, t] : texts) occupied = occupied || (k.second >= r && k.second < r + n);
      for (auto& [k, o] : objects) occupied = occupied || (k.second >= r && k.second < r + n);
      Grid->AttachRowSlots(r, slots);
      if (occupied) rowMap([&](int row) { return row >= r ? row + n : row; });
      for (int k = 0; k < n; ++k) {
        if (slots[size_t(k)] == -1) continue;
        THandle& h = handles[slots[size_t(k)]];
        for (auto& [col, t] : h.Texts) texts[{col, r + k}] = t;
        for (auto& [col, o] : h.Objects) objects[{col, r + k}] = o;
        handles.erase(slots[size_t(k)]);
      }
    } else if (op == 20 && !handles.empty()) {
      auto it = std::next(handles.begin(), std::ptrdiff_t(size_t(step) % handles.size()));
      Grid->ReleaseSlot(it->first);
      handles.erase(it);
    } else if (op == 21 && !handles.empty()) {
      auto it = std::next(handles.begin(), std::ptrdiff_t(size_t(step) % handles.size()));
      TObject* o = step % 3 == 0 ? nullptr : pool[step % 3];
      Grid->SetSlotObject(it->first, c, o);
      if (o) it->second.Objects[c] = o;
      else it->second.Objects.erase(c);
    } else if (op == 22 && !handles.empty()) {
      // A handle named twice is refused and changes nothing (checked below).
      const int slot = handles.begin()->first;
      EXPECT_THROW(Grid->AttachRowSlots(r, {slot, slot}), EInvalidGridOperation);
    } else if (op == 23 && r < rows && c < rows) {
      Grid->ExchangeRows(r, c, false);
      rowMap([&](int row) { return row == r ? c : row == c ? r : row; });
    }
    if (step % 50 == 0) {
      check(step);
      if (HasFatalFailure()) return;
    }
  }
  check(-1);
}

}  // namespace

namespace {

// Rows taken out in one pass and put back at their places give the grid back exactly:
// texts, objects and heights, with the store's rows ending before, inside or after the
// grid's rows, rows held beyond the count, and a far text; the handles returned in a
// list of their own or written over the list of rows; heights all different, one
// height from the first row taken on (nothing to move), or that with the last row
// different.
TEST_F(GridSlots, RowsTakenAndPutBackInOnePassComeBackExactly) {
  struct TCase {
    int Held;  // rows filled (the store's rows end there)
    int Count;
    std::vector<int> Taken;
    bool Far;
  };
  const TCase cases[] = {
      {12, 12, {0, 3, 4, 11}, false},   // the store ends with the rows
      {6, 12, {2, 5, 6, 9, 11}, false},  // it ends inside them: rows past it hold nothing
      {12, 8, {1, 2, 7}, false},        // rows held beyond the count keep their places
      {12, 12, {3, 4, 5}, true},        // a far text follows its row
      {3, 12, {7, 8, 9, 10, 11}, false},  // only empty rows taken
  };
  for (const TCase& t : cases)
  for (bool over : {false, true})
  for (int heights = 0; heights < 3; ++heights) {
    SCOPED_TRACE("case with " + std::to_string(t.Held) + " held and " + std::to_string(t.Count) +
                 " rows, over " + std::to_string(over) + ", heights " + std::to_string(heights));
    auto height = [&](int r) {
      if (heights == 0 || r < t.Taken.front()) return 10 + r;
      return heights == 2 && r == t.Count - 1 ? 30 : 20;
    };
    Renew();
    Fill(4, t.Held);
    Grid->SetRowCount(t.Count);
    for (int r = 0; r < t.Count; ++r) Grid->SetRowHeights(r, height(r));
    if (t.Far) Grid->SetCells(3000, 4, "far");
    auto snapshot = [&] {
      std::vector<std::string> v;
      for (int r = 0; r < std::max(t.Held, t.Count) + 2; ++r) {
        for (int c : {0, 1, 3, 9, 3000}) v.push_back(Grid->Cells(c, r));
        v.push_back(std::to_string(reinterpret_cast<std::uintptr_t>(Grid->Objects(1, r))));
        if (r < t.Count) v.push_back(std::to_string(Grid->RowHeights(r)));
      }
      return v;
    };
    const std::vector<std::string> before = snapshot();
    const int n = int(t.Taken.size());
    std::vector<int> slots;
    if (over) {
      slots = t.Taken;
      Grid->TakeRowSlotsOver(slots, true);
    } else {
      const auto taken = Grid->TakeRowSlots(t.Taken, true);
      slots.assign(taken.begin(), taken.end());
    }
    ASSERT_EQ(int(slots.size()), n);
    for (int k = 0; k < n; ++k) {
      const int r = t.Taken[size_t(k)];
      if (r < t.Held) {
        ASSERT_NE(slots[size_t(k)], -1) << r;
        EXPECT_EQ(Grid->SlotText(slots[size_t(k)], 0), "0:" + std::to_string(r));
      } else {
        EXPECT_EQ(slots[size_t(k)], -1) << r;
      }
      EXPECT_EQ(Grid->RowHeights(t.Count - n + k), height(r)) << "taken heights go to the end";
    }
    // The rows that stay closed up in order.
    for (int r = 0, d = 0; r < t.Count; ++r) {
      if (std::find(t.Taken.begin(), t.Taken.end(), r) != t.Taken.end()) continue;
      EXPECT_EQ(Grid->Cells(0, d), r < t.Held ? "0:" + std::to_string(r) : "") << r;
      EXPECT_EQ(Grid->RowHeights(d), height(r));
      ++d;
    }
    if (t.Far) { EXPECT_EQ(Grid->Cells(3000, t.Count - n + 1), "far"); }
    Grid->PutRowSlots(t.Taken, slots, true);
    const std::vector<std::string> after = snapshot();
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(after[i], before[i]) << "entry " << i;
  }
}

// Places out of order or range and bad handles are refused before anything changes.
TEST_F(GridSlots, PuttingRowsBackRefusesBadPlacesAndHandles) {
  Fill(4, 6);
  const auto taken = Grid->TakeRowSlots({1, 2}, true);
  const std::vector<int> slots(taken.begin(), taken.end());
  const std::vector<std::string> before = Column(0, 6);
  const std::vector<std::vector<int>> places = {{2, 1}, {1, 1}, {-1, 2}, {1, 6}};
  for (const auto& p : places) EXPECT_THROW(Grid->PutRowSlots(p, slots, true), EInvalidGridOperation);
  EXPECT_THROW(Grid->PutRowSlots({1}, slots, true), EInvalidGridOperation);
  EXPECT_THROW(Grid->PutRowSlots({1, 2}, {slots[0], slots[0]}, true), EInvalidGridOperation);
  EXPECT_THROW(Grid->TakeRowSlots({3, 3}, true), EInvalidGridOperation);
  std::vector<int> refused = {4, 3};
  EXPECT_THROW(Grid->TakeRowSlotsOver(refused, true), EInvalidGridOperation);
  EXPECT_EQ(refused, (std::vector<int>{4, 3})) << "a refused take leaves the list as it was";
  EXPECT_EQ(Column(0, 6), before);
  Grid->PutRowSlots({1, 2}, slots, true);
  EXPECT_EQ(Column(0, 6), (Texts{"0:0", "0:1", "0:2", "0:3", "0:4", "0:5"}));
}

}  // namespace

namespace {

// Row numbers far beyond the grid and the store are refused, not met by making room for
// every row up to them.
TEST_F(GridSlots, HandleOperationsRefuseRowsFarBeyondTheGrid) {
  Fill(4, 6);
  EXPECT_THROW(Grid->DetachRowSlots(0, INT_MAX), EInvalidGridOperation);
  EXPECT_THROW(Grid->DetachRowSlots(INT_MAX - 1, 2), EInvalidGridOperation);
  const std::vector<int> s = Grid->DetachRowSlots(1, 1);
  EXPECT_THROW(Grid->AttachRowSlots(2'000'000'000, s), EInvalidGridOperation);
  EXPECT_EQ(Grid->SlotText(s[0], 0), "0:1") << "still detached";
  Grid->AttachRowSlots(1, s);
  EXPECT_EQ(Column(0, 6), (Texts{"0:0", "0:1", "0:2", "0:3", "0:4", "0:5"}));
}

}  // namespace
