// The order and places of child windows: the list of a parent's children, z keys for
// comparing siblings' heights and finding a child without a walk of the list, and the grid
// of a parent with many children.
#include <algorithm>

#include "platform/win/WinInternal.h"

namespace winsys {
namespace {
constexpr long long kZGap = 1LL << 20;
constexpr LONG kFar = 1 << 29;
// A child reaching into more cells than this is kept in the list of large children.
constexpr long long kMaxCells = 64;

int CellOf(LONG v) {
  v = std::clamp<LONG>(v, -kFar, kFar);
  return int(v >= 0 ? v / TChildGrid::kCell : -((-v + TChildGrid::kCell - 1) / TChildGrid::kCell));
}

bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
}  // namespace

TChildGrid::TSpan TChildGrid::SpanOf(const RECT& r) {
  return TSpan{CellOf(r.left), CellOf(r.top), CellOf(r.right - 1), CellOf(r.bottom - 1)};
}

std::size_t TChildGrid::Home(std::uint64_t key) const {
  return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 40) & (Cells.size() - 1);
}

const TChildGrid::TCell* TChildGrid::Find(std::uint64_t key) const {
  if (Cells.empty()) return nullptr;
  for (std::size_t i = Home(key);; i = (i + 1) & (Cells.size() - 1)) {
    const TCell& c = Cells[i];
    if (!c.Used) return nullptr;
    if (c.Key == key) return &c;
  }
}

TChildGrid::TCell& TChildGrid::FindOrAdd(std::uint64_t key) {
  if (2 * (Used + 1) > Cells.size()) Rehash();
  std::size_t i = Home(key);
  while (Cells[i].Used && Cells[i].Key != key) i = (i + 1) & (Cells.size() - 1);
  TCell& c = Cells[i];
  if (!c.Used) {
    c.Used = true;
    c.Key = key;
    ++Used;
  }
  return c;
}

void TChildGrid::Rehash() {
  std::vector<TCell> old;
  old.swap(Cells);
  std::size_t live = 0;
  for (const TCell& c : old)
    if (c.Used && !c.List.empty()) ++live;
  std::size_t size = 64;
  while (size < 4 * (live + 1)) size *= 2;
  Cells.resize(size);
  Used = 0;
  for (TCell& c : old)
    if (c.Used && !c.List.empty()) {
      std::size_t i = Home(c.Key);
      while (Cells[i].Used) i = (i + 1) & (Cells.size() - 1);
      Cells[i].Used = true;
      Cells[i].Key = c.Key;
      Cells[i].List = std::move(c.List);
      ++Used;
    }
}

void TChildGrid::Insert(HWND c) {
  c->GridRect = c->Rect;
  c->GridSlots.clear();
  if (RectEmpty(c->GridRect)) return;
  TEntry e{c, c->GridRect};
  TSpan s = SpanOf(c->GridRect);
  if ((long long)(s.X1 - s.X0 + 1) * (s.Y1 - s.Y0 + 1) > kMaxCells) {
    c->GridSlots.assign(1, std::uint32_t(Large.size()));
    Large.push_back(e);
    return;
  }
  c->GridSlots.resize(SlotOf(s, s.X1, s.Y1) + 1);
  for (int y = s.Y0; y <= s.Y1; ++y)
    for (int x = s.X0; x <= s.X1; ++x) {
      std::vector<TEntry>& list = FindOrAdd(Key(x, y)).List;
      c->GridSlots[SlotOf(s, x, y)] = std::uint32_t(list.size());
      list.push_back(e);
    }
}

void TChildGrid::Drop(std::vector<TEntry>& list, HWND c, std::uint32_t& slot, int x, int y, bool large) {
  std::size_t at = slot;
  if (at >= list.size() || list[at].Wnd != c) {
    // Not where it was recorded (never expected): looked for.
    auto it = std::find_if(list.rbegin(), list.rend(), [c](const TEntry& e) { return e.Wnd == c; });
    if (it == list.rend()) return;
    at = std::size_t(std::next(it).base() - list.begin());
  }
  if (at + 1 != list.size()) {
    list[at] = list.back();
    HWND moved = list[at].Wnd;
    const std::size_t k = large ? 0 : SlotOf(SpanOf(list[at].Rect), x, y);
    if (k < moved->GridSlots.size()) moved->GridSlots[k] = std::uint32_t(at);
  }
  list.pop_back();
}

void TChildGrid::Remove(HWND c) {
  if (RectEmpty(c->GridRect) || c->GridSlots.empty()) return;
  TSpan s = SpanOf(c->GridRect);
  if ((long long)(s.X1 - s.X0 + 1) * (s.Y1 - s.Y0 + 1) > kMaxCells) {
    Drop(Large, c, c->GridSlots[0], 0, 0, true);
  } else {
    for (int y = s.Y0; y <= s.Y1; ++y)
      for (int x = s.X0; x <= s.X1; ++x)
        if (const TCell* cell = Find(Key(x, y)))
          Drop(const_cast<TCell*>(cell)->List, c, c->GridSlots[SlotOf(s, x, y)], x, y, false);
  }
  c->GridSlots.clear();
}

// A child in several cells is reported from the first cell it shares with the query.
void TChildGrid::Visit(int x, int y, const TSpan& q, const RECT& r, const std::vector<TEntry>& list,
                       std::vector<HWND>& out) const {
  for (const TEntry& e : list) {
    if (!Meets(e.Rect, r)) continue;
    TSpan s = SpanOf(e.Rect);
    if (x == std::max(s.X0, q.X0) && y == std::max(s.Y0, q.Y0)) out.push_back(e.Wnd);
  }
}

void TChildGrid::Touching(const RECT& r, std::vector<HWND>& out) const {
  if (RectEmpty(r)) return;
  for (const TEntry& e : Large)
    if (Meets(e.Rect, r)) out.push_back(e.Wnd);
  TSpan q = SpanOf(r);
  long long cells = (long long)(q.X1 - q.X0 + 1) * (q.Y1 - q.Y0 + 1);
  if (cells > (long long)Used) {
    for (const TCell& cell : Cells) {
      if (!cell.Used || cell.List.empty()) continue;
      int x = int(std::uint32_t(cell.Key >> 32)), y = int(std::uint32_t(cell.Key));
      if (x >= q.X0 && x <= q.X1 && y >= q.Y0 && y <= q.Y1) Visit(x, y, q, r, cell.List, out);
    }
    return;
  }
  for (int y = q.Y0; y <= q.Y1; ++y)
    for (int x = q.X0; x <= q.X1; ++x)
      if (const TCell* cell = Find(Key(x, y))) Visit(x, y, q, r, cell->List, out);
}

void TChildList::CompactIfSparse() {
  if (FHead == 0 || FHead < size()) return;
  FMoved += size();
  FItems.erase(FItems.begin(), FItems.begin() + std::ptrdiff_t(FHead));
  FHead = 0;
}

void TChildList::push_back(HWND h) {
  CompactIfSparse();
  FItems.push_back(h);
}

TChildList::iterator TChildList::insert(const_iterator pos, HWND h) {
  const std::size_t at = std::size_t(pos - begin());
  if (FHead == 0 && at <= size() / 2 && size() >= kMinHeadRoom) {
    // Room before the first child, half as many slots as children: the next ones to join
    // near the top (each child window made goes on top of those before it) move only the
    // entries above them, and this move of every entry is paid for by those joins.
    const std::size_t room = size() / 2;
    FItems.insert(FItems.begin(), room, nullptr);
    FMoved += size();
    FHead = room;
  }
  if (FHead > 0 && at <= size() / 2) {
    // Into the unused slot before the first child, the entries above `at` moving up one.
    --FHead;
    std::move(FItems.begin() + std::ptrdiff_t(FHead + 1), FItems.begin() + std::ptrdiff_t(FHead + 1 + at),
              FItems.begin() + std::ptrdiff_t(FHead));
    FMoved += at;
    FItems[FHead + at] = h;
    return begin() + at;
  }
  CompactIfSparse();
  FMoved += size() - at;
  FItems.insert(FItems.begin() + std::ptrdiff_t(FHead + at), h);
  return begin() + at;
}

TChildList::iterator TChildList::erase(const_iterator pos) {
  const std::size_t at = std::size_t(pos - begin());
  const std::size_t n = size();
  if (at < n / 2) {
    // The entries above move down one; the first slot falls out of use.
    auto first = FItems.begin() + std::ptrdiff_t(FHead);
    std::move_backward(first, first + std::ptrdiff_t(at), first + std::ptrdiff_t(at + 1));
    FMoved += at;
    FItems[FHead] = nullptr;
    ++FHead;
  } else {
    FMoved += n - 1 - at;
    FItems.erase(FItems.begin() + std::ptrdiff_t(FHead + at));
  }
  if (empty()) clear();
  return begin() + at;
}

void TChildList::Move(std::size_t from, std::size_t to) {
  const std::size_t n = size(), between = from < to ? to - from : from - to;
  if (between == 0) return;
  if (std::min(from, n - 1 - from) + std::min(to, n - 1 - to) < between) {
    const HWND h = (*this)[from];
    erase(begin() + from);
    insert(begin() + to, h);
    return;
  }
  FMoved += between;
  if (from < to) std::rotate(begin() + from, begin() + from + 1, begin() + to + 1);
  else std::rotate(begin() + to, begin() + from, begin() + from + 1);
}

namespace {
// The children listed since the last read while they join the sorted part (the window
// system runs on one thread); it keeps its room for the next time.
std::vector<TPendingKids::TEntry>& JoinScratch() {
  static std::vector<TPendingKids::TEntry> join;
  return join;
}
// Up to this many unordered children, a child leaving is looked for among them one by one;
// beyond, they join the sorted part first.
constexpr std::size_t kShortTail = 8;
// Blanks are dropped at once when they outnumber the children still listed by this many.
constexpr std::size_t kBlankSlack = 64;
}  // namespace

void TPendingKids::Clear() {
  FItems.clear();
  FHead = FSorted = FBlanks = FLive = 0;
}

void TPendingKids::Tidy() const {
  while (FHead < FSorted && !FItems[FHead].second) {
    ++FHead;
    --FBlanks;
  }
  if (FLive == 0) {
    FItems.clear();
    FHead = FSorted = FBlanks = 0;
  }
}

void TPendingKids::Insert(HWND c) {
  const TEntry e{c->ZKey, c};
  ++FLive;
  if (FSorted == FItems.size()) {
    // Nothing unordered: a child below all the others or above all of them takes its
    // place in the sorted part at once.
    if (FHead == FSorted) {
      FItems.clear();
      FItems.push_back(e);
      FHead = FBlanks = 0;
      FSorted = 1;
      return;
    }
    if (FItems[FSorted - 1] < e) {
      FItems.push_back(e);
      ++FSorted;
      return;
    }
    if (FHead > 0 && e < FItems[FHead]) {
      FItems[--FHead] = e;
      return;
    }
  }
  FItems.push_back(e);
}

bool TPendingKids::Erase(HWND c) {
  if (FLive == 0) return false;
  const TEntry e{c->ZKey, c};
  // Children are painted in z-order, so the child leaving is mostly the first listed: it
  // becomes a blank at once, without a search of the sorted part.
  if (FHead < FSorted && FItems[FHead] == e) {
    FItems[FHead].second = nullptr;
    ++FBlanks;
    --FLive;
    Tidy();
    return true;
  }
  if (FItems.size() - FSorted > kShortTail) {
    Settle();
  } else {
    for (std::size_t i = FSorted; i < FItems.size(); ++i)
      if (FItems[i] == e) {
        FItems[i] = FItems.back();
        FItems.pop_back();
        --FLive;
        Tidy();
        return true;
      }
  }
  const auto first = FItems.begin() + std::ptrdiff_t(FHead), last = FItems.begin() + std::ptrdiff_t(FSorted);
  const auto it = std::lower_bound(first, last, e);
  if (it == last || *it != e) return false;
  it->second = nullptr;
  ++FBlanks;
  --FLive;
  Tidy();
  if (FBlanks > (FSorted - FHead - FBlanks) + kBlankSlack) DropBlanksBefore(FSorted);
  return true;
}

void TPendingKids::Rekey() {
  Settle();
  DropBlanksBefore(FSorted);
  for (std::size_t i = FHead; i < FSorted; ++i) FItems[i].first = FItems[i].second->ZKey;
}

void TPendingKids::DropBlanksBefore(std::size_t end) const {
  if (FBlanks == 0) return;
  // The live entries move towards `end`, so the entries from `end` on stay where they are.
  std::size_t w = end;
  for (std::size_t r = end; r > FHead;) {
    --r;
    if (FItems[r].second) FItems[--w] = FItems[r];
  }
  FBlanks -= w - FHead;
  FHead = w;
  Tidy();
}

void TPendingKids::Settle() const {
  if (FSorted == FItems.size()) return;
  auto& join = JoinScratch();
  join.assign(FItems.begin() + std::ptrdiff_t(FSorted), FItems.end());
  std::sort(join.begin(), join.end());
  // Merged from the back, into the array's own room: the write position never falls below
  // the sorted entries not yet read.
  std::size_t w = FItems.size(), i = FSorted, j = join.size();
  while (j > 0) {
    if (i > FHead && !FItems[i - 1].second) {
      --i;
      --FBlanks;
    } else if (i > FHead && join[j - 1] < FItems[i - 1]) {
      FItems[--w] = FItems[--i];
    } else {
      FItems[--w] = join[--j];
    }
  }
  // Where blanks were dropped, the rest of the sorted part moves up to meet the merged entries.
  if (w != i) {
    while (i > FHead) {
      --i;
      if (FItems[i].second) FItems[--w] = FItems[i];
      else --FBlanks;
    }
    FHead = w;
  }
  FSorted = FItems.size();
  Tidy();
}

TChildList::iterator ChildPlace(HWND h) {
  auto& list = h->Parent->Children;
  if (list.empty()) return list.end();
  if (list.front() == h) return list.begin();
  if (list.back() == h) return list.end() - 1;
  // The keys grow down the list: a binary search reads a few siblings, not all of them.
  auto it = std::lower_bound(list.begin(), list.end(), h->ZKey, [](HWND c, long long key) { return c->ZKey < key; });
  if (it != list.end() && *it == h) return it;
  return std::find(list.begin(), list.end(), h);
}

void ChildReordered(HWND h, std::size_t pos) {
  auto& list = h->Parent->Children;
  // The pending list is keyed by z key: h leaves it while its key changes, and when all the
  // siblings' keys are renumbered the others are keyed anew.
  auto& pending = h->Parent->PendingKids;
  bool listed = pending.Erase(h);
  struct TRelist {
    HWND H;
    bool Listed;
    ~TRelist() {
      if (Listed) H->Parent->PendingKids.Insert(H);
    }
  } relist{h, listed};
  if (list.size() == 1) {
    h->ZKey = 0;
  } else if (pos == 0) {
    h->ZKey = list[1]->ZKey - kZGap;
  } else if (pos + 1 == list.size()) {
    h->ZKey = list[pos - 1]->ZKey + kZGap;
  } else {
    long long a = list[pos - 1]->ZKey, b = list[pos + 1]->ZKey;
    if (b - a >= 2) {
      h->ZKey = a + (b - a) / 2;
    } else {
      for (std::size_t i = 0; i < list.size(); ++i) list[i]->ZKey = (long long)i * kZGap;
      pending.Rekey();
    }
  }
}

void ChildInserted(HWND h, std::size_t pos) {
  HWND parent = h->Parent;
  ChildReordered(h, pos);
  if (parent->Grid) {
    parent->Grid->Insert(h);
  } else if (parent->Children.size() >= TChildGrid::kMinChildren) {
    parent->Grid = std::make_unique<TChildGrid>();
    for (HWND c : parent->Children) parent->Grid->Insert(c);
  }
  h->Attached = true;
  if (h->PaintPending) {
    parent->PendingKids.Insert(h);
    PaintStateChanged(parent);
  }
}

void ChildMoved(HWND h) {
  if (!h->Parent || !h->Parent->Grid) return;
  h->Parent->Grid->Remove(h);
  h->Parent->Grid->Insert(h);
}

void ChildrenNear(HWND parent, const RECT& r, std::vector<HWND>& out) {
  if (parent->Grid) parent->Grid->Touching(r, out);
  else out.insert(out.end(), parent->Children.begin(), parent->Children.end());
}

}  // namespace winsys
