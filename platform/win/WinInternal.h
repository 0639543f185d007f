#pragma once
// Internal state of the window system, shared by its source files only.
#include <algorithm>
#include <deque>
#include <exception>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/win/Backend.h"
#include "platform/win/PointerMap.h"
#include "platform/win/WinUser.h"

// cairo's region type, declared here so that it names the library's own type whether or not
// cairo.h came first.
struct _cairo_region;

namespace winsys {

// An area made of rectangles (update regions and visible areas), kept as a banded
// region whose rectangles are merged, so adding, subtracting and intersecting cost
// about the size of the outline, not of everything added so far. Rectangles added one
// by one wait in a list and join the region in one pass when it is next read, so that
// many small additions (a parent collecting the places of its children) cost n log n
// together instead of n each. An area that is a single rectangle (most update regions,
// visible areas and clips of a child) is held as that rectangle, with nothing allocated.
class TRectSet {
public:
  TRectSet() = default;
  explicit TRectSet(const RECT& r);
  TRectSet(const TRectSet& o);
  TRectSet(TRectSet&& o) noexcept;
  TRectSet& operator=(const TRectSet& o);
  TRectSet& operator=(TRectSet&& o) noexcept;
  ~TRectSet();
  bool Empty() const;
  // The disjoint rectangles, in bands from the top; valid until the set next changes.
  std::span<const RECT> Rects() const;
  void Clear();
  void Add(const RECT& r);
  void Add(const TRectSet& s);
  void Subtract(const RECT& r);
  void Subtract(const TRectSet& s);
  // Takes away all the rectangles at once (they may overlap).
  void Subtract(const std::vector<RECT>& rects);
  void Intersect(const RECT& r);
  void Intersect(const TRectSet& s);
  void Offset(int dx, int dy);
  RECT Bounds() const;
  bool Contains(POINT p) const;
  // Adds the area to a cairo region (building a region handle in one step).
  void UnionInto(struct _cairo_region* target) const;

private:
  // Moves the single rectangle into the region.
  void Spill() const;
  // Joins the waiting rectangles (and the single one) to the region.
  void Settle() const;
  struct _cairo_region* Region() const;  // the region, made when first needed
  // What telling emptiness, clearing and adding to an empty set read comes first, so that
  // a window's update region costs one cache line of the window when it is simple.
  // The whole area is this one non-empty rectangle: FRegion is empty, nothing waits.
  mutable bool FHasSingle = false;
  mutable bool FRectsValid = false;
  mutable RECT FSingle{};
  mutable struct _cairo_region* FRegion = nullptr;  // null: empty
  mutable std::vector<RECT> FPending;  // added, not yet in FRegion; each non-empty
  mutable std::vector<RECT> FRects;
};

// Inline: every invalidation asks them several times.
inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT RectIntersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (RectEmpty(r)) return RECT{};
  return r;
}
RECT RectUnion(const RECT& a, const RECT& b);
bool RectContains(const RECT& r, POINT p);
RECT RectOffset(const RECT& r, int dx, int dy);

// The live windows: telling whether a handle is live is asked several times for every
// message and paint, so the handles are kept in a flat table of the handles alone (eight
// bytes a slot).
class TWindowSet {
public:
  bool Contains(HWND h) const { return FTable.Contains(h); }
  // Asks for the place where h would be found to be brought into the cache.
  void Prefetch(HWND h) const { FTable.Prefetch(h); }
  void Insert(HWND h) {
    if (h) FTable[h];
  }
  void Erase(HWND h) { FTable.Erase(h); }
  void Clear() { FTable.Clear(); }
  std::size_t Size() const { return FTable.Size(); }
  // Every window, in no given order. The set must not change while this runs.
  template <class F>
  void ForEach(F f) const {
    FTable.ForEach([&](HWND h, TNothing) { f(h); });
  }

private:
  struct TNothing {};
  TPointerMap<HWND, TNothing> FTable;
};

struct TWndClass {
  std::string Name;  // as registered
  UINT Style = 0;
  WNDPROC Proc = nullptr;
  int ClsExtra = 0;
  int WndExtra = 0;
  HINSTANCE Instance = nullptr;
  HICON Icon = nullptr;
  HICON IconSm = nullptr;
  HCURSOR Cursor = nullptr;
  HBRUSH Background = nullptr;
  std::string MenuName;
  ATOM Atom = 0;
  std::vector<BYTE> Extra;
};

struct TScrollBarState {
  int Min = 0, Max = 100;
  UINT Page = 0;
  int Pos = 0;
  int TrackPos = 0;
  bool Visible = false;  // with WS_HSCROLL/WS_VSCROLL in the style
  UINT Disabled = 0;     // ESB_* arrows disabled
};

// How a layered top-level window (WS_EX_LAYERED) shows over what lies beneath: either as
// set by SetLayeredWindowAttributes (its painted pixels with a colour key and a constant
// alpha) or by UpdateLayeredWindow (a picture of its own, with per-pixel alpha).
struct TLayered {
  bool ByAttributes = false;
  COLORREF Key = 0;
  BYTE Alpha = 255;
  DWORD Flags = 0;  // LWA_COLORKEY, LWA_ALPHA
  bool ByUpdate = false;
  struct _cairo_surface* Content = nullptr;  // UpdateLayeredWindow's picture (premultiplied ARGB32)
  COLORREF UpdateKey = 0;
  BLENDFUNCTION Blend{};
  DWORD UpdateFlags = 0;  // ULW_COLORKEY, ULW_ALPHA, ULW_OPAQUE
  TLayered() = default;
  TLayered(const TLayered&) = delete;
  TLayered& operator=(const TLayered&) = delete;
  ~TLayered();
};

// A window's flat scroll bars (FlatScrollBar.h), per bar (index SB_HORZ, SB_VERT): the
// thickness, arrow length, thumb length (no page), FSB_*_MODE style and track colour.
struct TFlatScrollBars {
  bool Active = false;  // InitializeFlatSB was called
  int Thickness[2]{}, Arrow[2]{}, MinThumb[2]{}, Style[2]{};
  COLORREF Track[2]{};
  INT_PTR Palette = 0;
};

// Where the children of a parent with many children lie: a grid of square cells, each
// listing the children that reach into it with their rectangles, so that finding the
// children that meet a rectangle costs about the number found rather than the number of
// children, and reads only the grid's own compact lists, not the windows. The cells are
// kept in one flat table (open addressing). Children spanning many cells are listed apart
// and always looked at.
class TChildGrid {
public:
  static constexpr int kCell = 64;
  // From this many children on, a parent keeps a grid.
  static constexpr std::size_t kMinChildren = 24;
  void Insert(HWND c);  // at c's window rectangle
  void Remove(HWND c);  // from where it was inserted
  // Every child whose rectangle at insertion meets `r`, each once, in no given order.
  void Touching(const RECT& r, std::vector<HWND>& out) const;

private:
  struct TSpan {
    int X0, Y0, X1, Y1;  // cells, inclusive
  };
  struct TEntry {
    HWND Wnd;
    RECT Rect;  // as inserted
  };
  struct TCell {
    std::uint64_t Key = 0;
    bool Used = false;  // the key is taken (the list may have emptied since)
    std::vector<TEntry> List;
  };
  static TSpan SpanOf(const RECT& r);
  // The place of cell (x, y) among the slots of a child spanning s.
  static std::size_t SlotOf(const TSpan& s, int x, int y) { return std::size_t(y - s.Y0) * std::size_t(s.X1 - s.X0 + 1) + std::size_t(x - s.X0); }
  // Takes c's entry out of a list at its recorded place: the last entry fills the hole and
  // its window's slot follows (the lists keep no order).
  void Drop(std::vector<TEntry>& list, HWND c, std::uint32_t& slot, int x, int y, bool large);
  static std::uint64_t Key(int cx, int cy) { return (std::uint64_t(std::uint32_t(cx)) << 32) | std::uint32_t(cy); }
  std::size_t Home(std::uint64_t key) const;
  const TCell* Find(std::uint64_t key) const;
  TCell& FindOrAdd(std::uint64_t key);
  // Makes room: the table is rebuilt without emptied cells, larger when still crowded.
  void Rehash();
  void Visit(int x, int y, const TSpan& q, const RECT& r, const std::vector<TEntry>& list, std::vector<HWND>& out) const;
  std::vector<TCell> Cells;  // size a power of two, at most half used
  std::size_t Used = 0;
  std::vector<TEntry> Large;
};

// The children of a window in z-order, top first. The list may keep unused slots before
// its first child, so that a child leaving the top (children destroyed in the order they
// were made) or the bottom moves no other entry; a child leaving or joining elsewhere moves
// the entries on the shorter side. Iterators are pointers into one contiguous array; any
// insertion or removal invalidates them.
class TChildList {
public:
  using value_type = HWND;
  using iterator = HWND*;
  using const_iterator = const HWND*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  std::size_t size() const { return FItems.size() - FHead; }
  bool empty() const { return FItems.size() == FHead; }
  iterator begin() { return FItems.data() + FHead; }
  iterator end() { return FItems.data() + FItems.size(); }
  const_iterator begin() const { return FItems.data() + FHead; }
  const_iterator end() const { return FItems.data() + FItems.size(); }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  HWND front() const { return FItems[FHead]; }
  HWND back() const { return FItems.back(); }
  HWND& operator[](std::size_t i) { return FItems[FHead + i]; }
  HWND operator[](std::size_t i) const { return FItems[FHead + i]; }
  void push_back(HWND h);
  // Inserts before `pos`; returns where `h` now is.
  iterator insert(const_iterator pos, HWND h);
  // Removes the entry at `pos`; returns where the entry that followed it now is.
  iterator erase(const_iterator pos);
  // Moves the entry at `from` to index `to` (counted without it): either the entries
  // between shift, or it leaves and joins again, each moving only the entries on the shorter
  // side of its place, whichever moves fewer (a child made at the bottom and raised to the
  // top moves none).
  void Move(std::size_t from, std::size_t to);
  void clear() {
    FItems.clear();
    FHead = 0;
  }
  // Entries moved to make or close a gap, by all lists so far (for tests of the cost).
  static std::uint64_t Moved() { return FMoved; }

private:
  // Lists this long or longer make room before their first child when one joins near the top.
  static constexpr std::size_t kMinHeadRoom = 16;
  // Drops the unused slots before the first child once they are as many as the children,
  // so that the moves it costs are paid for by the removals that made the slots.
  void CompactIfSparse();
  std::vector<HWND> FItems;  // the children from FHead on
  std::size_t FHead = 0;
  static inline std::uint64_t FMoved = 0;
};

// The children of a window that have painting pending, in z-order (top first). Each is
// listed under the z key it had when listed, so finding and ordering them reads no window;
// when the siblings' keys are renumbered the list is keyed anew. The entries lie in one
// array that keeps its room, so invalidating and painting many children takes no memory
// per child: a sorted part, where children that stop pending leave a blank (a null window)
// unless they were first, then the children listed since, in no order, which join the
// sorted part when the list is next read.
class TPendingKids {
public:
  using TEntry = std::pair<long long, HWND>;
  bool Empty() const { return FLive == 0; }
  void Clear();
  // c must not be listed.
  void Insert(HWND c);
  // c must still have the key it was listed under.
  bool Erase(HWND c);
  // The siblings' keys have changed, their order has not.
  void Rekey();
  // The k-th child listed after c (k >= 1) when c is the first listed (the one a pump
  // paints next), else null: for reading ahead what the next paints will touch.
  HWND After(HWND c, std::size_t k) const {
    if (FHead >= FSorted || FItems[FHead].second != c) return nullptr;
    for (std::size_t i = FHead + 1; i < FSorted; ++i)
      if (FItems[i].second && --k == 0) return FItems[i].second;
    return nullptr;
  }
  // Calls f with each listed child in z-order until f returns true; true when it did. f
  // must not change this list.
  template <class F>
  bool AnyOf(F f) const {
    Settle();
    std::size_t i = FHead;
    bool found = false;
    for (; i < FSorted; ++i)
      if (FItems[i].second && f(FItems[i].second)) {
        found = true;
        break;
      }
    // The blanks passed over go, so no later read passes them again.
    DropBlanksBefore(i);
    return found;
  }

private:
  // Joins the unordered children to the sorted part, dropping the blanks.
  void Settle() const;
  // Drops the blanks of the sorted part before position `end`, keeping the order.
  void DropBlanksBefore(std::size_t end) const;
  // Moves the start past blanks; empties the array when nothing is listed.
  void Tidy() const;
  std::size_t FLive = 0;  // first: Empty reads it for every window whose painting changes
  mutable std::vector<TEntry> FItems;
  mutable std::size_t FHead = 0;    // the sorted part: [FHead, FSorted)
  mutable std::size_t FSorted = 0;  // the unordered children: [FSorted, end)
  mutable std::size_t FBlanks = 0;  // in the sorted part
};

}  // namespace winsys

// A window. What painting, invalidation and message dispatch read for every window comes
// first, packed into the object's first cache lines (objects start on a line), so that
// going over many windows touches few lines of each; the rest follows.
struct alignas(64) HWND__ {
  unsigned Magic = 0x574E4457;  // "WDNW"
  DWORD Style = 0;
  DWORD ExStyle = 0;
  bool EraseNeeded = false;
  bool NcPaintNeeded = false;
  bool InternalPaint = false;
  // Painting to do here or below: the window needs painting itself, or some child has
  // painting pending. Such children are kept in PendingKids in z-order, so the next window
  // to paint is found by walking down only where there is something to paint.
  bool PaintPending = false;
  bool Attached = false;                 // children: listed in the parent's Children
  bool Destroying = false;
  bool Destroyed = false;
  bool RedrawOff = false;                // WM_SETREDRAW FALSE
  // Shape is set: told here, so that working out visible areas over many windows reads
  // no line of theirs beyond the first for it.
  bool Shaped = false;
  HWND Parent = nullptr;                 // child windows: the parent
  winsys::TWndClass* Class = nullptr;
  WNDPROC Proc = nullptr;
  RECT Rect;                             // window rectangle: parent client coords or screen
  // The second line: what invalidating and painting read of every window besides the first.
  RECT Client;                           // client rectangle in window coordinates
  long long ZKey = 0;                    // children: grows down the z-order of the siblings
  unsigned long long PaintCount = 0;     // BeginPaint calls so far
  winsys::TChildList Children;           // z-order, top first
  // The third line: the update region's simple part (its rarely read rest follows), then
  // the count of children with painting pending, read when a window's painting changes.
  winsys::TRectSet Update;               // update region, client coordinates
  winsys::TPendingKids PendingKids;
  // The window region (SetWindowRgn), window coordinates; null: the whole rectangle.
  // Read for every child when a parent's visible area leaves its children out.
  std::unique_ptr<winsys::TRectSet> Shape;
  std::unique_ptr<winsys::TChildGrid> Grid;  // parents with many children
  RECT GridRect{};                       // children: the rectangle the parent's grid holds
  // Children: where in each cell's list of the parent's grid it is, row by row over its span
  // (one place in the list of large children), so that it leaves without a search.
  std::vector<std::uint32_t> GridSlots;
  struct _cairo_surface* Surface = nullptr;  // top-level back buffer
  LONG_PTR UserData = 0;
  // Less often read.
  HWND Owner = nullptr;                  // top-level windows: the owner
  bool HasOwned = false;                 // has been some window's owner (set, never cleared)
  std::string Text;
  LONG_PTR Id = 0;
  HINSTANCE Instance = nullptr;
  std::vector<BYTE> Extra;               // cbWndExtra bytes
  std::map<std::string, HANDLE> Props;
  HMENU Menu = nullptr;
  std::unique_ptr<winsys::TLayered> Layered;  // WS_EX_LAYERED windows once given a look
  bool NcActive = false;                 // caption drawn active (WM_NCACTIVATE)
  bool AccelShown = false;               // top level: Alt was pressed, accelerators underlined
  bool CreatedDone = false;
  bool TrackLeave = false;               // TrackMouseEvent(TME_LEAVE) armed
  bool TrackLeaveNonClient = false;
  bool TrackHover = false;
  DWORD HoverTime = 0;
  int ShowState = SW_SHOWNORMAL;         // normal, minimized, maximized
  RECT NormalRect;                       // restored position
  winsys::TScrollBarState Scroll[2];     // SB_HORZ, SB_VERT
  winsys::TFlatScrollBars FlatScroll;    // their flat look, when turned on
  int NcPressed = 0;                     // caption button pressed (HT code)
  HICON IconBig = nullptr;               // WM_SETICON ICON_BIG / ICON_SMALL (not owned)
  HICON IconSmall = nullptr;
};

namespace winsys {

// A timer as its slot holds it: 32 bytes, two to a cache line. Its due time lives in the
// heap alone.
struct TTimer {
  HWND Wnd = nullptr;
  UINT_PTR Id = 0;
  TIMERPROC Proc = nullptr;
  UINT Interval = 0;
};

// The timers: a four-way heap by due time (then the order of setting: equal due times fire
// in it) over a slot table, a hash index by window and id, and a list per window. Setting,
// killing and rescheduling a timer cost log n, the next due timer is the heap's top, and a
// window's timers are found without looking at anyone else's. What firing and setting a
// timer touch is kept apart from what only adding and removing one touch (the window
// lists), so that a large set reads few cache lines an operation.
class TTimerSet {
public:
  TTimer* Find(HWND wnd, UINT_PTR id);
  // Adds the timer, due at `due`, or replaces `old`: what Find gave for t's window and id
  // (null when there is none), taken from the caller so that the index is read once.
  void Put(TTimer* old, const TTimer& t, unsigned long long due);
  bool Kill(HWND wnd, UINT_PTR id);
  void KillFor(HWND wnd);
  // `t` must be a timer of this set (from Find or ForEachDue).
  void Reschedule(TTimer* t, unsigned long long due);
  void Clear();
  bool Empty() const { return Heap.empty(); }
  // The largest id among the thread timers (null window), 0 when there are none.
  UINT_PTR MaxThreadId() const { return ThreadIds.empty() ? 0 : *ThreadIds.rbegin(); }
  // True when `wnd` has a timer with the procedure `proc`.
  bool HasProc(HWND wnd, TIMERPROC proc) const;
  // Moves the creation-order numbering on by `n`, as that many settings would (for tests of
  // the renumbering).
  void SkipOrders(std::uint32_t n) { OrderCount = n > 0xFFFFFFFFu - OrderCount ? 0xFFFFFFFFu : OrderCount + n; }
  // The due time of the timer due first; false when there is none.
  bool NextDue(unsigned long long* due) const {
    if (Heap.empty()) return false;
    *due = Heap[0].Due;
    return true;
  }
  // The first timer in due order among those due by `now` for which `accept` holds, or null.
  template <class F>
  TTimer* FirstDue(unsigned long long now, F accept) {
    if (Heap.empty() || Heap[0].Due > now) return nullptr;
    TTimer* top = &Slots[Heap[0].Slot];
    if (accept(*top)) return top;
    // Only the due part of the heap can hold the answer: a subtree whose root is not due
    // holds nothing due.
    const THeapEntry* best = nullptr;
    std::vector<std::size_t> stack{0};
    while (!stack.empty()) {
      std::size_t i = stack.back();
      stack.pop_back();
      if (i > 0 && (!best || Heap[i] < *best) && accept(Slots[Heap[i].Slot])) best = &Heap[i];
      for (std::size_t c = kArity * i + 1; c < std::min(Heap.size(), kArity * i + 1 + kArity); ++c)
        if (Heap[c].Due <= now) stack.push_back(c);
    }
    return best ? &Slots[best->Slot] : nullptr;
  }

private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  static constexpr std::size_t kArity = 4;
  // One entry of the index: open addressing with linear probing, at most three quarters full. The
  // key lives in the slot; the entry keeps the upper half of the key's hash so that most
  // misses are told apart without touching the slot.
  struct TIndexEntry {
    std::uint32_t Slot = kNone;  // kNone: empty
    std::uint32_t Tag = 0;
  };
  // A slot's place in its window's list.
  struct TWndLink {
    std::uint32_t Prev = kNone, Next = kNone;
  };
  // Sixteen bytes, so that a node's four children share one cache line. `Order` is the
  // order of setting (see NextOrder).
  struct THeapEntry {
    unsigned long long Due;
    std::uint32_t Order, Slot;
    // Due time, then order, compared as one 128-bit number: no jump to mispredict.
    bool operator<(const THeapEntry& o) const { return Key() < o.Key(); }
    unsigned __int128 Key() const { return (static_cast<unsigned __int128>(Due) << 64) | Order; }
  };
  static std::uint64_t HashOf(HWND wnd, UINT_PTR id);
  std::size_t HomeOf(std::uint64_t hash) const { return std::size_t(hash) & (Index.size() - 1); }
  // The index entry holding the key, or the empty entry where it would go.
  std::size_t Probe(HWND wnd, UINT_PTR id) const;
  void IndexInsert(HWND wnd, UINT_PTR id, std::uint32_t slot);
  void IndexErase(HWND wnd, UINT_PTR id);
  std::uint32_t SlotOf(const TTimer* t) const {
    return std::uint32_t(t - Slots.data());
  }
  void Place(std::size_t pos, const THeapEntry& e);
  void SiftUp(std::size_t pos);
  void SiftDown(std::size_t pos);
  void Requeue(std::uint32_t slot, unsigned long long due, bool reordered);
  void Remove(std::uint32_t slot);
  // The next creation-order number; when the 32-bit numbers run out, the live timers are
  // numbered again from 0 in their present order.
  std::uint32_t NextOrder();

  // Storage aligned to cache lines.
  template <class T>
  struct TLineAllocator {
    using value_type = T;
    TLineAllocator() = default;
    template <class U>
    TLineAllocator(const TLineAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(64))); }
    void deallocate(T* p, std::size_t) { ::operator delete(p, std::align_val_t(64)); }
    bool operator==(const TLineAllocator&) const { return true; }
  };
  std::vector<TTimer, TLineAllocator<TTimer>> Slots;
  std::vector<TWndLink> Links;  // per slot
  std::vector<std::uint32_t> HeapPos;  // per slot: its place in the heap (kNone: free)
  std::vector<std::uint32_t> FreeSlots;
  // The heap's entries, laid out so that the four children of a node fill one 64-byte line:
  // the storage is line-aligned and starts with three unused entries.
  class THeapArray {
  public:
    THeapEntry& operator[](std::size_t i) { return Data[i + kPad]; }
    const THeapEntry& operator[](std::size_t i) const { return Data[i + kPad]; }
    std::size_t size() const { return Data.size() - kPad; }
    bool empty() const { return Data.size() == kPad; }
    void push_back(const THeapEntry& e) { Data.push_back(e); }
    void pop_back() { Data.pop_back(); }
    const THeapEntry& back() const { return Data.back(); }
    void clear() { Data.resize(kPad); }
    THeapEntry* begin() { return Data.data() + kPad; }
    THeapEntry* end() { return Data.data() + Data.size(); }

  private:
    static constexpr std::size_t kPad = kArity - 1;
    std::vector<THeapEntry, TLineAllocator<THeapEntry>> Data = std::vector<THeapEntry, TLineAllocator<THeapEntry>>(kPad);
  };
  THeapArray Heap;
  std::vector<TIndexEntry> Index;
  std::size_t IndexCount = 0;
  std::uint32_t OrderCount = 0;
  std::unordered_map<HWND, std::uint32_t> WndHead;  // first slot of each window's list
  std::set<UINT_PTR> ThreadIds;
};

struct THook {
  int Id = 0;
  HOOKPROC Proc = nullptr;
  bool Removed = false;
};

// A raw input event waiting to be turned into messages when the loop reaches it (hit
// testing, capture and focus apply at that moment, as they do for real input).
struct TRawInput {
  enum TKind { KMove, KButton, KWheel, KKey } Kind = KMove;
  POINT Pt{};
  TInputButton Button = TInputButton::Left;
  bool Down = false;
  int Delta = 0;
  bool Horizontal = false;
  int Vk = 0;
  char32_t Ch = 0;
  DWORD Time = 0;
};

// The state of the one user-interface thread.
struct TState {
  std::deque<TRawInput> RawInput;   // input not yet turned into messages
  std::deque<MSG> CookedInput;      // input messages not yet retrieved
  BYTE AsyncKeys[256] = {};
  HCURSOR (*CursorLoader)(HINSTANCE, LPCSTR) = nullptr;
  std::map<std::string, std::unique_ptr<TWndClass>> Classes;  // key: upper-case name
  ATOM NextAtom = 0xC000;
  TWindowSet Live;               // every live window
  std::vector<HWND> TopLevels;   // z-order, topmost first
  std::vector<HWND> Graveyard;   // destroyed, freed when no dispatch is running
  // Freed windows whose memory is held back for a while, so that a new window does not
  // get the address (the handle) of one destroyed just before: a stale handle stays
  // invalid, as on Windows, instead of naming a stranger.
  std::deque<HWND> Retired;
  std::deque<MSG> Posted;        // posted and input messages in arrival order
  std::map<WPARAM, std::exception_ptr> PostedErrors;  // PostError's, by their message's wParam
  WPARAM NextPostedError = 0;
  bool QuitPosted = false;
  int QuitCode = 0;
  TTimerSet Timers;
  std::vector<std::unique_ptr<THook>> Hooks;  // most recent first
  int HookDepth = 0;
  std::map<std::string, UINT> RegisteredMessages;  // key: upper-case name
  std::map<UINT, std::string> RegisteredNames;     // each as first registered
  UINT NextRegisteredMessage = 0xC000;
  HWND Focus = nullptr;
  HWND Active = nullptr;
  HWND Capture = nullptr;
  bool AppActive = false;
  BYTE Keys[256] = {};
  POINT Cursor = WinPoint(640, 512);
  HCURSOR CursorShape = nullptr;
  int CursorShowCount = 0;
  HWND MouseWindow = nullptr;   // window under the mouse at the last move
  bool MouseInNonClient = false;
  DWORD LastClickTime = 0;
  POINT LastClickPos;
  HWND LastClickWnd = nullptr;
  UINT LastClickMsg = 0;
  bool LastClickWasDouble = false;
  DWORD MessageTime = 0;
  DWORD MessagePos = 0;
  int DispatchDepth = 0;
  int SendDepth = 0;
  int DestroyDepth = 0;          // DestroyWindow calls running
  unsigned long long Dispatched = 0;
  DWORD LastError = 0;
  int Beeps = 0;

  TState() = default;
  TState(const TState&) = delete;
  TState& operator=(const TState&) = delete;
  ~TState();  // the program ends: frees the windows still there
};
TState& S();
// The thread message that raises a posted error (PostDropError) when dispatched: its
// wParam keys the error in TState::PostedErrors.
UINT PostedErrorMessage();

bool Valid(HWND h);  // a live window (not destroyed)
HWND TopLevelOf(HWND h);
bool IsTopLevel(HWND h);
// Offset of the window rectangle's origin in screen coordinates.
POINT WindowOriginOnScreen(HWND h);
POINT ClientOriginOnScreen(HWND h);
// The client rectangle in parent (or screen) coordinates.
RECT ClientRectInParent(HWND h);
// Top-level windows in z-order, topmost first.
std::vector<HWND>& TopLevels();
void InsertTopLevel(HWND h, HWND after);
void RemoveFromZOrder(HWND h);
// Where the child `h` is in its parent's Children (end() when it is not there).
TChildList::iterator ChildPlace(HWND h);
// A child has joined its parent's Children at `pos`: it gets its z key and its place in
// the parent's grid.
void ChildInserted(HWND h, std::size_t pos);
// A child has moved within its parent's Children to `pos`.
void ChildReordered(HWND h, std::size_t pos);
// A child's window rectangle has changed.
void ChildMoved(HWND h);
// The children of `parent` that may meet `r` (parent client coordinates): every child,
// or only those near `r` when the parent keeps a grid.
void ChildrenNear(HWND parent, const RECT& r, std::vector<HWND>& out);
// The window's visible part in its own client (or window) coordinates: clipped by its
// ancestors, minus siblings above it (WS_CLIPSIBLINGS) and children (WS_CLIPCHILDREN).
TRectSet VisibleClientArea(HWND h, bool clipChildren);
TRectSet VisibleWindowArea(HWND h, bool clipChildren);

// Window regions
TRectSet SetFromRegion(HRGN rgn);
HRGN RegionFromSet(const TRectSet& set);  // a new region handle
// Whether a screen point lies inside the window's region (always, for a window without one).
bool InWindowShape(HWND h, POINT screen);
// What of `screenArea` the window's region keeps (the area is left alone without one).
void ClipToShape(HWND h, TRectSet& screenArea);
// The part of a rectangle (in the same coordinates as h->Rect, moved by `offset`) that the
// window covers: its whole window rectangle, or the region within it.
TRectSet CoveredArea(HWND h, POINT offset);
// Layered windows: WS_EX_LAYERED has gone from the extended style.
void LayeredStyleChanged(HWND h, DWORD oldExStyle);

// Queue
bool CookNextInput();  // turns the oldest raw input event into messages; false when none
LRESULT CallProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);  // runs WH_CALLWNDPROC hooks
LRESULT RunHooks(int idHook, int code, WPARAM wp, LPARAM lp, bool* any);
void RemoveMessagesFor(HWND h);
void KillTimersFor(HWND h);
// Frees destroyed windows once no message is being dispatched or sent and no
// DestroyWindow runs (their handles stay invalid; nothing refers to them any more).
void FreeGraveyard();
void RetireWindows(const std::vector<HWND>& dead);
void EnterDispatch();
void LeaveDispatch();

// Input & focus
void WindowGone(HWND h);     // focus, capture, activation forget a window being destroyed
void WindowHidden(HWND h);   // activation moves away from a window being hidden
void ActivateTopLevel(HWND h, bool byMouse);
void DeactivateIfActive(HWND h);
void ResetInput();
// The buttons count as up: a press handed to the window manager ends where we never see it.
void ForgetMouseButtons();
void ResetQueue();
void ResetPainting();
void ResetClipboard();
void ResetSystem();
void ResetCaret();
// The window system's hooks in the drawing layer (theme changes, parents' backgrounds under
// themed children); installed when the window system is first used.
void InstallGdiHooks();
void NotifyThemeChange();

// Painting
void InvalidateWindowArea(HWND h, const TRectSet& clientArea, bool erase, bool children);
void InvalidateParentArea(HWND h, const RECT& rectInParent);
void InvalidateFrame(HWND h);
// The window's update region or its frame or internal paint flags have changed (or it
// has joined a parent): its pending state and its ancestors' are brought up to date.
void PaintStateChanged(HWND h);
// The first window needing paint in tree order (top-level windows in z-order, each
// parent before its children, children in z-order), skipping hidden, minimised and
// redraw-off subtrees; with a filter, only the filter window and its descendants.
bool FindPaintWindow(HWND filter, HWND* out);
void EnsureSurface(HWND h);
void FreeSurface(HWND h);
// How many top-level back buffers are alive (a window's, or one a device context still
// draws on); for tests.
int LiveWindowSurfaces();
void DrawNonClient(HWND h, HDC dc);

// Non-client geometry from the style (window coordinates)
RECT DefaultClientRect(HWND h, const RECT& windowRect);
int DefaultHitTest(HWND h, POINT screen);
RECT ScrollBarRect(HWND h, int bar);  // window coordinates; empty when not shown
RECT CaptionButtonRect(HWND h, int hitTest);  // HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTSYSMENU
// The font of a caption's title: Luna's Trebuchet MS (13 pixels, bold) while themes are on,
// else Tahoma (11 pixels, bold); a tool window's small caption always takes the latter.
// The system's non-client metrics report the same fonts.
LOGFONT CaptionTitleFont(bool SmallCaption);
bool ScrollThumbRect(HWND h, int bar, RECT* thumb);  // window coordinates
void NcLButtonDown(HWND h, int hit, POINT screen);   // DefWindowProc's caption and scroll bar tracking
// SizeMoveLoop.cpp: the WMSZ_ edge of a sizing hit-test code (HTLEFT … HTBOTTOMRIGHT),
// 0 for other codes; and the loop of WM_SYSCOMMAND SC_MOVE or SC_SIZE (the edge in the
// command's low bits) started by a press at a screen point.
int SizingEdgeFromHitTest(int hit);
// FlatScrollBar.cpp: a bar's thickness, arrow length and thumb length without a page (a flat bar's
// own, else the system's); DrawFlatScrollBar paints a flat bar, false for a standard one.
int ScrollBarThickness(HWND h, int bar);
int ScrollArrowLength(HWND h, int bar);
int ScrollThumbLength(HWND h, int bar);
bool DrawFlatScrollBar(HWND h, HDC dc, int bar, const RECT& r);
// DefWindowProc.cpp: a shown bar's arrows and thumb (window coordinates; the thumb is
// empty when the bar cannot scroll); false when the bar is not shown.
bool ScrollPartRects(HWND h, int bar, RECT* arrow1, RECT* arrow2, RECT* thumb);
void SizeMoveLoop(HWND h, UINT command, POINT screen);

}  // namespace winsys
