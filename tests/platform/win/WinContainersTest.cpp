// The window system's own containers against plain models: the area type (update
// regions, visible areas, clips) against a set of pixels, and the table of live windows
// against a standard set, through random sequences of every operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>
#include <set>
#include <utility>

#include "platform/win/WinInternal.h"

namespace {

using winsys::RectEmpty;
using winsys::RectUnion;
using winsys::TRectSet;
using TPixels = std::set<std::pair<int, int>>;

TPixels PixelsOf(const RECT& r) {
  TPixels p;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) p.insert({x, y});
  return p;
}

TPixels PixelsOf(const TRectSet& s) {
  TPixels p;
  for (const RECT& r : s.Rects())
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) EXPECT_TRUE(p.insert({x, y}).second) << "rectangles overlap";
  return p;
}

RECT RandomRect(std::mt19937& rnd) {
  int x = int(rnd() % 24), y = int(rnd() % 24);
  // Now and then an empty or inverted one.
  if (rnd() % 10 == 0) return MakeRect(x, y, x - int(rnd() % 3), y + 5);
  return MakeRect(x, y, x + 1 + int(rnd() % 12), y + 1 + int(rnd() % 12));
}

// A small area: empty, one rectangle, or a few.
std::pair<TRectSet, TPixels> RandomArea(std::mt19937& rnd) {
  TRectSet s;
  TPixels p;
  for (int n = int(rnd() % 4); n > 0; --n) {
    RECT r = RandomRect(rnd);
    s.Add(r);
    TPixels add = PixelsOf(r);
    p.insert(add.begin(), add.end());
  }
  return {s, p};
}

void ExpectSame(const TRectSet& s, const TPixels& model, const std::string& where) {
  ASSERT_EQ(s.Empty(), model.empty()) << where;
  ASSERT_EQ(PixelsOf(s), model) << where;
  RECT want{};
  if (!model.empty()) {
    want = MakeRect(model.begin()->first, model.begin()->second, model.begin()->first + 1, model.begin()->second + 1);
    for (auto [x, y] : model) want = RectUnion(want, MakeRect(x, y, x + 1, y + 1));
  }
  RECT b = s.Bounds();
  ASSERT_TRUE(b.left == want.left && b.top == want.top && b.right == want.right && b.bottom == want.bottom) << where;
  for (auto [x, y] : {std::pair{want.left, want.top}, std::pair{want.right - 1, want.bottom - 1}, std::pair{20, 20}})
    ASSERT_EQ(s.Contains(WinPoint(x, y)), model.count({x, y}) > 0) << where;
}

TEST(RectSet, EveryOperationMatchesAPixelModel) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rnd(seed);
    TRectSet s;
    TPixels model;
    for (int step = 0; step < 80; ++step) {
      std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
      int op = int(rnd() % 14);
      where += " op " + std::to_string(op);
      if (op == 0 || op == 1) {
        RECT r = RandomRect(rnd);
        s.Add(r);
        TPixels add = PixelsOf(r);
        model.insert(add.begin(), add.end());
      } else if (op == 2) {
        auto [o, p] = RandomArea(rnd);
        s.Add(o);
        model.insert(p.begin(), p.end());
      } else if (op == 3) {
        RECT r = RandomRect(rnd);
        s.Subtract(r);
        for (auto px : PixelsOf(r)) model.erase(px);
      } else if (op == 4) {
        auto [o, p] = RandomArea(rnd);
        s.Subtract(o);
        for (auto px : p) model.erase(px);
      } else if (op == 5) {
        std::vector<RECT> cuts;
        for (int n = int(rnd() % 4); n > 0; --n) cuts.push_back(RandomRect(rnd));
        s.Subtract(cuts);
        for (const RECT& r : cuts)
          for (auto px : PixelsOf(r)) model.erase(px);
      } else if (op == 6) {
        RECT r = RandomRect(rnd);
        s.Intersect(r);
        TPixels keep = PixelsOf(r), next;
        for (auto px : model)
          if (keep.count(px)) next.insert(px);
        model = next;
      } else if (op == 7) {
        auto [o, p] = RandomArea(rnd);
        s.Intersect(o);
        TPixels next;
        for (auto px : model)
          if (p.count(px)) next.insert(px);
        model = next;
      } else if (op == 8) {
        int dx = int(rnd() % 9) - 4, dy = int(rnd() % 9) - 4;
        s.Offset(dx, dy);
        TPixels next;
        for (auto [x, y] : model) next.insert({x + dx, y + dy});
        model = next;
      } else if (op == 9) {
        // Copies and moves carry the area and stay apart from the original.
        TRectSet copy = s;
        s.Add(MakeRect(100, 100, 101, 101));
        TRectSet moved = std::move(copy);
        ASSERT_NO_FATAL_FAILURE(ExpectSame(moved, model, where + " (copy)"));
        s = moved;
      } else if (rnd() % 4 == 0) {
        s.Clear();
        model.clear();
      } else {  // starts again from one rectangle, the most common area
        RECT r = RandomRect(rnd);
        s = TRectSet(r);
        model = PixelsOf(r);
      }
      ASSERT_NO_FATAL_FAILURE(ExpectSame(s, model, where));
    }
  }
}

// Rectangles an area of several already holds leave it (and its list of rectangles) as it
// was; one reaching out of it, or across a gap, still joins it.
TEST(RectSet, AddingWhatTheAreaHoldsChangesNothing) {
  TRectSet s;
  s.Add(MakeRect(0, 0, 10, 10));
  s.Add(MakeRect(20, 0, 30, 10));
  s.Add(MakeRect(0, 20, 30, 30));
  TPixels model = PixelsOf(s);  // joins the waiting rectangles into the region
  const size_t rects = s.Rects().size();
  for (const RECT& r : {MakeRect(2, 2, 8, 8), MakeRect(20, 0, 30, 10), MakeRect(0, 20, 30, 30), MakeRect(5, 25, 25, 27)}) {
    s.Add(r);
    ASSERT_EQ(s.Rects().size(), rects);
    ASSERT_EQ(PixelsOf(s), model);
  }
  for (const RECT& r : {MakeRect(5, 5, 25, 8), MakeRect(28, 25, 35, 26), MakeRect(0, 0, 1, 1)}) {
    s.Add(r);
    const TPixels add = PixelsOf(r);
    model.insert(add.begin(), add.end());
    ASSERT_NO_FATAL_FAILURE(ExpectSame(s, model, "after adding across"));
  }
}

// Rectangles reaching far beyond any screen are cut to the area's limits (widths stay within
// int); an inverted or empty one adds nothing, near or far.
TEST(RectSet, FarRectanglesAreCutToTheLimits) {
  constexpr LONG kFar = 1 << 29, kBeyond = 0x7fffff00;
  struct Case {
    RECT add;
    RECT bounds;  // all zero: nothing added
  } cases[] = {
      {MakeRect(-kBeyond, 5, 10, 20), MakeRect(-kFar, 5, 10, 20)},
      {MakeRect(0, -kBeyond, kBeyond, 3), MakeRect(0, -kFar, kFar, 3)},
      {MakeRect(kFar - 1, 0, kBeyond, 1), MakeRect(kFar - 1, 0, kFar, 1)},
      {MakeRect(kFar, 0, kBeyond, 1), RECT{}},
      {MakeRect(10, 10, 4, 20), RECT{}},
      {MakeRect(-kBeyond, 0, -kBeyond + 5, 5), RECT{}},
  };
  for (const Case& c : cases) {
    TRectSet s;
    s.Add(c.add);
    const RECT b = s.Bounds();
    EXPECT_EQ(s.Empty(), RectEmpty(c.bounds)) << c.add.left << "," << c.add.top;
    EXPECT_TRUE(b.left == c.bounds.left && b.top == c.bounds.top && b.right == c.bounds.right &&
                b.bottom == c.bounds.bottom)
        << c.add.left << "," << c.add.top << " gives " << b.left << "," << b.top << "," << b.right << "," << b.bottom;
    // The same next to a rectangle already there.
    TRectSet t(MakeRect(0, 100, 1, 101));
    t.Add(c.add);
    EXPECT_EQ(t.Rects().size(), RectEmpty(c.bounds) ? 1u : 2u) << c.add.left << "," << c.add.top;
  }
}

TEST(WindowSet, InsertEraseAndLookUpMatchAStandardSet) {
  // Addresses as window objects have them (16 apart), in runs that collide in the table.
  std::vector<HWND> handles;
  for (std::uintptr_t i = 1; i <= 3000; ++i) handles.push_back(reinterpret_cast<HWND>(0x10000 + i * 16));
  std::mt19937 rnd(7);
  winsys::TWindowSet live;
  std::set<HWND> model;
  for (int step = 0; step < 40000; ++step) {
    HWND h = handles[rnd() % (step < 20000 ? handles.size() : 200)];
    if (rnd() % 3) {
      live.Insert(h);
      model.insert(h);
    } else {
      live.Erase(h);
      model.erase(h);
    }
    HWND probe = handles[rnd() % handles.size()];
    ASSERT_EQ(live.Contains(probe), model.count(probe) > 0) << "step " << step;
  }
  ASSERT_EQ(live.Size(), model.size());
  std::set<HWND> listed;
  live.ForEach([&](HWND h) { listed.insert(h); });
  EXPECT_EQ(listed, model);
  EXPECT_FALSE(live.Contains(nullptr));
  live.Clear();
  EXPECT_FALSE(live.Contains(handles[0]));
}

TEST(ChildList, InsertEraseAndReadMatchAVector) {
  // Phases that favour one end, then the other, then anywhere: the list's unused slots
  // before its first entry are taken, given back and dropped in every order.
  std::mt19937 rnd(11);
  winsys::TChildList list;
  std::vector<HWND> model;
  std::uintptr_t next = 1;
  for (int step = 0; step < 30000; ++step) {
    const int phase = (step / 2000) % 3;
    const bool grow = model.empty() || rnd() % 100 < (step % 2000 < 1000 ? 55u : 45u);
    auto at = [&](std::size_t size) -> std::size_t {
      if (size == 0) return 0;
      switch (phase) {
        case 0: return rnd() % 4 ? 0 : rnd() % size;         // mostly the top
        case 1: return rnd() % 4 ? size - 1 : rnd() % size;  // mostly the bottom
        default: return rnd() % size;
      }
    };
    if (grow) {
      HWND h = reinterpret_cast<HWND>(next++ * 64);
      if (rnd() % 3 == 0) {
        list.push_back(h);
        model.push_back(h);
      } else {
        std::size_t i = at(model.size() + 1);
        auto it = list.insert(list.begin() + i, h);
        model.insert(model.begin() + std::ptrdiff_t(i), h);
        ASSERT_EQ(it - list.begin(), std::ptrdiff_t(i)) << "step " << step;
      }
    } else {
      std::size_t i = at(model.size());
      auto it = list.erase(list.begin() + i);
      model.erase(model.begin() + std::ptrdiff_t(i));
      ASSERT_EQ(it - list.begin(), std::ptrdiff_t(i)) << "step " << step;
    }
    ASSERT_EQ(list.size(), model.size()) << "step " << step;
    ASSERT_TRUE(std::equal(list.begin(), list.end(), model.begin(), model.end())) << "step " << step;
    if (!model.empty()) {
      ASSERT_EQ(list.front(), model.front());
      ASSERT_EQ(list.back(), model.back());
      std::size_t k = rnd() % model.size();
      ASSERT_EQ(list[k], model[k]);
    }
  }
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.begin(), list.end());
}

// Children leaving from the top while others join at the bottom (a queue) cost a bounded
// number of moves each, and the unused slots do not pile up.
TEST(ChildList, AQueueOfChildrenMovesFewEntries) {
  winsys::TChildList list;
  for (std::uintptr_t i = 1; i <= 1000; ++i) list.push_back(reinterpret_cast<HWND>(i * 64));
  const std::uint64_t before = winsys::TChildList::Moved();
  for (std::uintptr_t i = 1001; i <= 101000; ++i) {
    list.erase(list.begin());
    list.push_back(reinterpret_cast<HWND>(i * 64));
  }
  EXPECT_EQ(list.size(), 1000u);
  EXPECT_EQ(list.front(), reinterpret_cast<HWND>(100001 * 64));
  EXPECT_LE(winsys::TChildList::Moved() - before, 2u * 100000u);
}

// The children with painting pending against a standard set ordered by z key, through
// phases of many listings before a read (as a repaint of a whole form), reads between
// single changes, children leaving from anywhere, restacked children and renumbered keys.
TEST(PendingKids, ListingLeavingAndReadingMatchAStandardSet) {
  constexpr int kKids = 300;
  std::vector<HWND__> kids(kKids);
  for (int i = 0; i < kKids; ++i) kids[std::size_t(i)].ZKey = (long long)i * 1000;
  std::mt19937 rnd(5);
  winsys::TPendingKids pending;
  std::set<std::pair<long long, HWND>> model;
  auto all = [&] {
    std::vector<HWND> order;
    EXPECT_FALSE(pending.AnyOf([&](HWND c) {
      order.push_back(c);
      return false;
    }));
    return order;
  };
  auto modelOrder = [&] {
    std::vector<HWND> order;
    for (const auto& e : model) order.push_back(e.second);
    return order;
  };
  for (int step = 0; step < 20000; ++step) {
    const int phase = (step / 1000) % 4;  // 0: mostly listing, 1: mostly leaving, 2: mixed, 3: a read after each change
    HWND c = &kids[rnd() % kKids];
    const bool listed = model.count({c->ZKey, c}) > 0;
    const unsigned roll = rnd() % 100;
    if (roll < 2 && phase != 1) {
      // The siblings renumbered, their order kept.
      std::vector<HWND> byKey(kKids);
      for (int i = 0; i < kKids; ++i) byKey[std::size_t(i)] = &kids[std::size_t(i)];
      std::sort(byKey.begin(), byKey.end(), [](HWND a, HWND b) { return a->ZKey < b->ZKey; });
      for (int i = 0; i < kKids; ++i) byKey[std::size_t(i)]->ZKey = (long long)i * 1000 + 7;
      pending.Rekey();
      std::set<std::pair<long long, HWND>> keyed;
      for (const auto& e : model) keyed.insert({e.second->ZKey, e.second});
      model.swap(keyed);
    } else if (roll < 6) {
      // Restacked: it leaves while its key changes and comes back under the new one.
      const bool was = pending.Erase(c);
      ASSERT_EQ(was, listed) << "step " << step;
      model.erase({c->ZKey, c});
      long long key = (long long)(rnd() % (kKids * 1000));
      while (std::any_of(kids.begin(), kids.end(), [&](const HWND__& k) { return k.ZKey == key; })) ++key;
      c->ZKey = key;
      if (was) {
        pending.Insert(c);
        model.insert({key, c});
      }
    } else if (!listed && roll < (phase == 0 ? 90u : phase == 1 ? 20u : 55u)) {
      pending.Insert(c);
      model.insert({c->ZKey, c});
    } else {
      ASSERT_EQ(pending.Erase(c), listed) << "step " << step;
      model.erase({c->ZKey, c});
    }
    ASSERT_EQ(pending.Empty(), model.empty()) << "step " << step;
    if (phase == 3 || rnd() % 50 == 0) {
      ASSERT_EQ(all(), modelOrder()) << "step " << step;
    } else if (rnd() % 20 == 0 && !model.empty()) {
      // A read that stops at some child (the first that has something to paint) sees the
      // children before it in order.
      auto stop = model.begin();
      std::advance(stop, std::ptrdiff_t(rnd() % model.size()));
      std::vector<HWND> seen;
      EXPECT_TRUE(pending.AnyOf([&](HWND k) {
        seen.push_back(k);
        return k == stop->second;
      }));
      std::vector<HWND> want;
      for (auto it = model.begin(); it != std::next(stop); ++it) want.push_back(it->second);
      ASSERT_EQ(seen, want) << "step " << step;
    }
  }
  ASSERT_EQ(all(), modelOrder());
}

// Children leaving in z-order, as a pump paints them, the first listed each time, while
// others join above, below and among them (some unordered until the next read): every read
// sees the standard set's order.
TEST(PendingKids, TheFirstLeavingAsChildrenPaintMatchesAStandardSet) {
  constexpr int kKids = 400;
  std::vector<HWND__> kids(kKids);
  for (int i = 0; i < kKids; ++i) kids[std::size_t(i)].ZKey = (long long)i * 10;
  std::mt19937 rnd(7);
  winsys::TPendingKids pending;
  std::set<std::pair<long long, HWND>> model;
  for (int round = 0; round < 40; ++round) {
    // A batch listed in random order (a redraw of many children).
    for (int i = 0, n = 1 + int(rnd() % 120); i < n; ++i) {
      HWND c = &kids[rnd() % kKids];
      if (model.insert({c->ZKey, c}).second) pending.Insert(c);
    }
    // The first leaves after each read; now and then one joins or one elsewhere leaves.
    while (!model.empty() && rnd() % 64 != 0) {
      HWND first = nullptr;
      ASSERT_TRUE(pending.AnyOf([&](HWND c) {
        first = c;
        return true;
      }));
      ASSERT_EQ(first, model.begin()->second) << "round " << round;
      ASSERT_TRUE(pending.Erase(first));
      model.erase(model.begin());
      HWND other = &kids[rnd() % kKids];
      const bool listed = model.count({other->ZKey, other}) > 0;
      if (rnd() % 4 == 0 && !listed) {
        pending.Insert(other);
        model.insert({other->ZKey, other});
      } else if (rnd() % 8 == 0 && listed) {
        ASSERT_TRUE(pending.Erase(other));
        model.erase({other->ZKey, other});
      }
      ASSERT_EQ(pending.Empty(), model.empty());
    }
  }
  std::vector<HWND> order, want;
  pending.AnyOf([&](HWND c) {
    order.push_back(c);
    return false;
  });
  for (const auto& e : model) want.push_back(e.second);
  EXPECT_EQ(order, want);
}

}  // namespace
