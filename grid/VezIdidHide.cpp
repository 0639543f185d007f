// VezIdid, hidden rows and columns: hiding columns keeps their cells in the store under
// their real column and their width aside; hiding rows takes them into TGridItem records
// of the hidden-row store until they are shown again: each record keeps the row's height
// and its cells and objects, left in the store under the row's detached handle (copied
// into the record only for a row with cells far beyond the store's rows).
#include <functional>
#include <algorithm>

#include "grid/VezIdid.h"

namespace {
TGridItem* Record(TCollection* Store, int Index) { return static_cast<TGridItem*>(Store->Items(Index)); }
}  // namespace

// ---------------------------------------------------------------------------------------
// Real columns as a list of (visible, width): the operations on columns edit the list and
// apply it, so flags, saved widths, the hidden count and display widths stay in step.
std::vector<TDavEvadurAvuz::TColState> TDavEvadurAvuz::GetColStates() {
  std::vector<TColState> states(static_cast<size_t>(TotalColCount()));
  for (int k = 0; k < TotalColCount(); ++k) {
    TColState& s = states[static_cast<size_t>(k)];
    s.Visible = !IsHiddenColumn(k);
    s.Width = s.Visible ? ColWidths(RemapColInv(k)) : HiddenColumnWidth(k);
  }
  return states;
}

void TDavEvadurAvuz::ApplyColStates(const std::vector<TColState>& States, int Emptied) {
  int visible = 0;
  FVisibleColumns.assign(States.size(), true);
  FHiddenColumnWidths.assign(States.size(), 0);
  for (size_t k = 0; k < States.size(); ++k) {
    FVisibleColumns[k] = States[k].Visible;
    if (States[k].Visible) ++visible;
    else FHiddenColumnWidths[k] = States[k].Width;
  }
  FHiddenColCount = static_cast<int>(States.size()) - visible;
  // The real columns are as the caller left them (hidden ones stay in the store, removed
  // ones were emptied): with none hidden, what lies past the last one is dropped.
  SetShownColCount(std::max(visible, 1), FHiddenColCount == 0, Emptied);
  int d = 0;
  for (const TColState& s : States)
    if (s.Visible && d < ColCount()) SetColWidths(d++, s.Width);
}

void TDavEvadurAvuz::HideColumns(int FromCol, int ToCol) {
  HideInplaceEdit();
  std::vector<TColState> states = GetColStates();
  int visible = ColCount();
  bool changed = false;
  for (int k = std::max(FromCol, 0); k <= ToCol && k < TotalColCount(); ++k) {
    TColState& s = states[static_cast<size_t>(k)];
    if (!s.Visible || visible < 2) continue;
    s.Visible = false;
    --visible;
    changed = true;
  }
  if (changed) ApplyColStates(states);
  Invalidate();
}

void TDavEvadurAvuz::UnHideColumns(int FromCol, int ToCol) {
  HideInplaceEdit();
  std::vector<TColState> states = GetColStates();
  bool changed = false;
  for (int k = std::max(FromCol, 0); k <= ToCol && k < TotalColCount(); ++k)
    if (!states[static_cast<size_t>(k)].Visible) {
      states[static_cast<size_t>(k)].Visible = true;
      changed = true;
    }
  if (changed) ApplyColStates(states);
  Invalidate();
}

void TDavEvadurAvuz::UnHideColumnsAll() { UnHideColumns(0, TotalColCount() - 1); }

// ---------------------------------------------------------------------------------------
// Row moves through the store: the row slots move, no text is copied.
// Rows First..Last turn round by Shift (row R takes row R - Shift, wrapping in the range):
// what inserting and removing rows do to the rows below. The store turns the row handles
// and heights in one block move.
void TDavEvadurAvuz::RotateRows(int First, int Last, int Shift, bool MoveHeights) {
  int n = Last - First + 1;
  if (n <= 1) return;
  int k = ((Shift % n) + n) % n;
  if (k == 0) return;
  if (Last < TCustomGrid::RowCount()) {
    MoveRowSlots(First, Last, k, MoveHeights);
  } else {
    TLargeVector<int> order(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) order[size_t(j)] = First + (j - k + n) % n;
    PermuteRowsByOrder(First, order, MoveHeights);
  }
  RowsMovedOwners(First, n);
}

// Cell property records name their row: those of the moved rows take the new one. One
// pass down the store's objects (rows that hold none cost nothing more).
void TDavEvadurAvuz::RowsMovedOwners(int First, int Count) {
  if (!CellPropertiesCreated() || Count <= 0) return;
  const int cols = TotalColCount();
  // A row already named is not written: a walk that puts rows back where they were
  // leaves their memory clean.
  VisitRowObjects(First, First + Count - 1, cols, [](int, int r, TObject* o) {
    if (auto* p = ObjectAs<TCellProperties>(o); p && p->OwnerRow != r) p->OwnerRow = r;
  });
  if (MaxPropertiesCol() >= cols)
    for (int k = 0; k < Count; ++k) BeyondOwners(First + k);
}

// Properties a row holds right of the columns name the row too.
void TDavEvadurAvuz::BeyondOwners(int ARow) {
  for (int c : RowColumnsFrom(ARow, TotalColCount()))
    if (auto* props = ObjectAs<TCellProperties>(GetGridObject(c, ARow))) {
      if (props->OwnerRow != ARow) props->OwnerRow = ARow;
      if (props->OwnerCol != c) props->OwnerCol = c;
    }
}

void TDavEvadurAvuz::FreePropsBeyond(int First, int Last) {
  const int cols = TotalColCount();
  if (!CellPropertiesCreated() || MaxPropertiesCol() < cols) return;
  for (int r = std::max(First, 0); r <= Last; ++r)
    for (int c : RowColumnsFrom(r, cols))
      if (HasCellProperties(c, r)) ClearPropRect(c, r, c, r);
}

void TDavEvadurAvuz::PermuteRowsByOrder(int First, std::span<const int> Order, bool MoveHeights) {
  int n = static_cast<int>(Order.size());
  TLargeVector<int> heights;
  if (MoveHeights) {
    heights.resize(Order.size());
    for (int k = 0; k < n; ++k) heights[size_t(k)] = RowHeights(Order[size_t(k)]);
  }
  ReorderRows(First, Order);
  if (MoveHeights)
    for (int k = 0; k < n && First + k < RowCount(); ++k)
      if (RowHeights(First + k) != heights[size_t(k)]) SetRowHeights(First + k, heights[size_t(k)]);
}

void TDavEvadurAvuz::NilStoreRow(int ARow) {
  int cols = std::max({ColCount(), TotalColCount(), MaxColCountEver()});
  for (int c = 0; c < cols; ++c) {
    if (GetGridObject(c, ARow)) SetGridObject(c, ARow, nullptr);
    if (!GetGridCell(c, ARow).empty()) SetGridCell(c, ARow, "");
  }
  // A node level kept as the row's mark stands for a column-0 object: it goes with them.
  if (RowMark(ARow) != 0) SetRowMark(ARow, 0);
}

std::vector<int> TDavEvadurAvuz::HiddenRowIndexes() const {
  std::vector<int> idx;
  idx.reserve(size_t(FHiddenRows->Count()));
  for (TCollectionItem* item : FHiddenRows->ItemList()) idx.push_back(static_cast<TGridItem*>(item)->Idx);
  if (!std::is_sorted(idx.begin(), idx.end())) std::sort(idx.begin(), idx.end());
  return idx;
}

std::vector<int> TDavEvadurAvuz::RealRowsOf(int ARow, int ACount) const {
  std::vector<int> hidden = HiddenRowIndexes();
  std::vector<int> real;
  real.reserve(size_t(std::max(ACount, 0)));
  // Walk the real rows beside the hidden ones: display row d is the d-th real row that
  // has no record.
  size_t h = 0;
  int d = 0;
  for (int r = 0; d < ARow + ACount; ++r) {
    while (h < hidden.size() && hidden[h] < r) ++h;
    if (h < hidden.size() && hidden[h] == r) continue;
    if (d >= ARow) real.push_back(r);
    ++d;
  }
  return real;
}

void TDavEvadurAvuz::CopyIntoRecord(TGridItem* Item, int D) {
  int cols = TotalColCount();
  Item->ReserveCells(cols);
  for (int c = 0; c < cols; ++c) Item->AddCell(GetGridCell(c, D), GetGridObject(c, D));
  if (const int mark = RowMark(D)) Item->SetRowMark(mark);  // a node level kept as a mark
  // Cells the row holds beyond the columns go along by column.
  for (int c : RowColumnsFrom(D, cols)) {
    TGridItem::TBeyondCell& b = Item->CellBeyond(c);
    b.Text = GetGridCell(c, D);
    b.Object = GetGridObject(c, D);
  }
}

void TDavEvadurAvuz::TakeOutRows(std::span<int> Rows, bool Ordered, int Level, bool FromList,
                                 bool MoveHeights) {
  if (Rows.empty()) return;
  const std::vector<int> hidden = HiddenRowIndexes();
  // Real indexes of the rows (rising), found by one walk beside the hidden indexes.
  struct TRealWalk {
    const std::vector<int>& Hidden;
    size_t H = 0;
    int Shift = 0;
    int operator()(int D) {
      while (H < Hidden.size() && Hidden[H] <= D + Shift) {
        ++Shift;
        ++H;
      }
      return D + Shift;
    }
  };
  // Ordered records go in after the last record of a lower real index. The records are
  // appended and then put in place in one pass (inserting them one at a time cost the
  // records held for each row: a large range took minutes). after[k]: the records held
  // before that lie in front of the new record k.
  const size_t held = size_t(FHiddenRows->Count());
  // The lists of a large take come in large pages (a fault per small page cost more than
  // the take itself on first use), a large block each. In a large take the real indexes
  // are listed only where that placing needs them, and otherwise the records take theirs
  // from the walk: each list fewer leaves a block of those the step before freed to the
  // records' chunks and the row heights, which otherwise took fresh pages that the system
  // clears first (most of what hiding 100,000 rows cost on first use). The lists of a
  // smaller take come from the heap, which gives their memory to the rows shown next.
  const bool largeTake = Rows.size() * sizeof(TGridItem*) >= LargeBlockBytes;
  TLargeVector<int> reals;
  TLargeVector<size_t> after;
  if (!largeTake || (Ordered && held > 0)) {
    reals.reserve(Rows.size());
    TRealWalk walk{hidden};
    for (int d : Rows) reals.push_back(walk(d));
  }
  if (Ordered && held > 0) {
    after.assign(Rows.size(), 0);
    const auto& items = FHiddenRows->ItemList();
    for (size_t i = 0; i < held; ++i) {
      const size_t k = size_t(std::upper_bound(reals.begin(), reals.end(), static_cast<TGridItem*>(items[i])->Idx) - reals.begin());
      if (k < after.size()) after[k] = std::max(after[k], i + 1);
    }
    for (size_t k = 1; k < after.size(); ++k) after[k] = std::max(after[k], after[k - 1]);
  }
  auto placeOrdered = [&](size_t made) {
    if (after.empty() || made == 0) return;
    // want[p]: the record (by its place before the pass) that ends at place p.
    TLargeVector<size_t> want;
    want.reserve(held + made);
    size_t i = 0;
    for (size_t k = 0; k < made; ++k) {
      while (i < after[k]) want.push_back(i++);
      want.push_back(held + k);
    }
    while (i < held) want.push_back(i++);
    TLargeVector<size_t> where(want.size()), who(want.size());
    for (size_t j = 0; j < want.size(); ++j) where[j] = who[j] = j;
    for (size_t p = 0; p < want.size(); ++p) {
      const size_t j = want[p], q = where[j];
      if (q == p) continue;
      FHiddenRows->Exchange(int(p), int(q));
      const size_t there = who[p];
      who[p] = j;
      who[q] = there;
      where[j] = p;
      where[there] = q;
    }
  };
  FHiddenRows->BeginUpdate();
  // The new records in the order of Rows: listed where the placing moves them or the take
  // is small, read at the store's end otherwise (a list fewer, as above).
  const bool listed = !after.empty() || !largeTake;
  TLargeVector<TGridItem*> records;
  if (listed) records.reserve(Rows.size());
  size_t made = 0;
  FHiddenRows->SetCapacity(FHiddenRows->Count() + int(Rows.size()));
  try {
    TGridItem::TBatch batch(Rows.size());
    TRealWalk walk{hidden};
    for (size_t k = 0; k < Rows.size(); ++k) {
      auto* item = static_cast<TGridItem*>(FHiddenRows->Add());
      ++made;
      if (listed) records.push_back(item);
      item->Idx = reals.empty() ? walk(Rows[k]) : reals[k];
      item->SetLevel(Level);
      item->SetFromList(FromList);
      item->SetHeight(RowHeights(Rows[k]));
    }
    placeOrdered(made);
  } catch (...) {
    placeOrdered(made);
    FHiddenRows->EndUpdate();
    throw;
  }
  FHiddenRows->EndUpdate();
  // The placing's lists go before the rows close up, whose lists can then take their memory.
  TLargeVector<int>().swap(reals);
  TLargeVector<size_t>().swap(after);
  auto recordOf = [&](int K) {
    return listed ? records[size_t(K)] : Record(FHiddenRows.get(), int(held) + K);
  };
  // The rows that stay close up in their order; the taken ones leave with their handles.
  int count = RowCount();
  const int n = int(Rows.size());
  const int first = Rows.front();
  int oldRow = Row(), oldTop = TopRow();
  BeginUpdate();
  try {
    // Cells far beyond the store's rows cannot go with a handle: then the records copy
    // the rows, whose handles are emptied without freeing (the records own the objects).
    const bool carry = !RowsHaveFarCells(first, Rows.back());
    if (!carry)
      for (int k = 0; k < n; ++k) CopyIntoRecord(recordOf(k), Rows[size_t(k)]);
    // The list of rows takes their handles: no list more, on fresh memory in a large take.
    TakeRowSlotsOver(Rows, MoveHeights);
    const std::span<const int> slots = Rows;
    if (carry) {
      const int cols = TotalColCount();
      for (int k = 0; k < n; ++k) recordOf(k)->TakeSlot(this, slots[size_t(k)], cols);
    } else {
      for (int slot : slots)
        if (slot >= 0) ReleaseSlot(slot);
      ClearRowSlots(count - n, count - 1);
    }
    // Only the rows that stay take new owners (all from the first taken row on moved);
    // the taken ones get theirs when shown again.
    RowsMovedOwners(first, count - n - first);
    // A visible floating footer row is a row like any other here.
    int newCount = std::max(count - n, 1);
    bool footer = FFloatingFooter->Visible();
    if (footer) FFloatingFooter->SetVisible(false);
    SetRowCountEx(newCount);
    if (footer) FFloatingFooter->SetVisible(true);
    if (oldRow < RowCount()) {
      FCurrent.Y = oldRow;
      FAnchor.Y = std::min(FAnchor.Y, RowCount() - 1);
      if (oldTop < RowCount()) SetTopRow(oldTop);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  CellControlsUpdate();
}

void TDavEvadurAvuz::PutBackRecords(const std::function<bool(TGridItem*)>& Pick) {
  // One pass over the store picks the records shown.
  const auto& items = FHiddenRows->ItemList();
  std::vector<bool> leaving(items.size(), false);
  size_t shown = 0;
  for (size_t i = 0; i < items.size(); ++i)
    if (Pick(static_cast<TGridItem*>(items[i]))) {
      leaving[i] = true;
      ++shown;
    }
  if (shown > 0) PutBackMarked(leaving);
}

namespace {
// The heights of rows 0..Count-1 of a walk, told in rising order: kept as runs of equal
// heights while they come in few runs (at most one for every 8 rows), else not at all
// (At then asks the caller's own source).
class THeightRuns {
public:
  explicit THeightRuns(size_t Count) : FLimit(std::max<size_t>(Count / 8, 1)) {}
  void Add(size_t K, int Height) {
    if (FGaveUp || (!FRuns.empty() && FRuns.back().Height == Height)) return;
    if (FRuns.size() >= FLimit) {
      FGaveUp = true;
      std::vector<TRun>().swap(FRuns);
      return;
    }
    FRuns.push_back({K, Height});
  }
  // The height of row K (K rising from call to call), or Source() when the runs were
  // given up.
  template <class TSource>
  int At(size_t K, TSource&& Source) {
    if (FGaveUp) return Source();
    while (FNext < FRuns.size() && FRuns[FNext].First <= K) ++FNext;
    return FRuns[FNext - 1].Height;
  }

private:
  struct TRun {
    size_t First;
    int Height;
  };
  std::vector<TRun> FRuns;
  size_t FLimit;
  size_t FNext = 0;
  bool FGaveUp = false;
};
}  // namespace

void TDavEvadurAvuz::PutBackMarked(const std::vector<bool>& Leaving, bool InOrder) {
  // The lists of the records shown and of those staying hidden take their final size at
  // once (grown a row at a time, each list took and copied every smaller size on the way,
  // and held the last two sizes at once).
  const auto& items = FHiddenRows->ItemList();
  if (Leaving.size() != items.size()) throw EInvalidGridOperation("Records to show do not match");
  const std::vector<bool>& leaving = Leaving;
  const size_t shown = size_t(std::count(leaving.begin(), leaving.end(), true));
  if (shown == 0) return;
  // Every record shown and in real order (as contracting makes them): the store's list is
  // read as the list of records shown, a list fewer of a pointer a row. (A caller that
  // knows the order spares a pass over every record.)
  const bool all = shown == items.size() && (InOrder || std::is_sorted(items.begin(), items.end(), [](TCollectionItem* a, TCollectionItem* b) {
                     return static_cast<TGridItem*>(a)->Idx < static_cast<TGridItem*>(b)->Idx;
                   }));
  TLargeVector<TGridItem*> listed;
  TLargeVector<int> staying;
  if (!all) {
    listed.reserve(shown);
    staying.reserve(items.size() - shown);
    for (size_t i = 0; i < items.size(); ++i) {
      auto* item = static_cast<TGridItem*>(items[i]);
      if (leaving[i]) listed.push_back(item);
      else staying.push_back(item->Idx);
    }
    auto byIdx = [](TGridItem* a, TGridItem* b) { return a->Idx < b->Idx; };
    if (!std::is_sorted(listed.begin(), listed.end(), byIdx)) std::sort(listed.begin(), listed.end(), byIdx);
    if (!std::is_sorted(staying.begin(), staying.end())) std::sort(staying.begin(), staying.end());
  }
  // The records shown, by real index.
  auto record = [&](size_t K) { return all ? static_cast<TGridItem*>(items[K]) : listed[K]; };
  int oldCount = RowCount();
  int n = int(shown);
  int oldRow = Row(), oldTop = TopRow();
  BeginUpdate();
  try {
    bool footer = FFloatingFooter->Visible();
    if (footer) FFloatingFooter->SetVisible(false);
    SetRowCountEx(oldCount + n);
    if (footer) FFloatingFooter->SetVisible(true);
    int newCount = RowCount();
    const int cols = TotalColCount();
    // One pass over the records shown (a million of them are read from memory each pass).
    // The records that stay hidden decide where each shown row lands: its real index less
    // the hidden rows above it, below the rows shown before it, and at the latest right
    // after all the old rows. The rows shown take the handles their records took along
    // (empty rows for the others); the old rows from the first of them on move down and
    // take their owners. A record gives up its cells with its handle: those holding more
    // cells than the grid has columns are listed with their count (a record keeping its
    // own cells still tells it).
    // Both lists are written once, in the pass (filled first, they were written twice).
    TLargeVector<int> shownAt;
    TLargeVector<int> slots;
    shownAt.reserve(shown);
    slots.reserve(shown);
    // The heights are read with the rest, so that the records are read in one pass: a row
    // shown with its handle needs nothing more of its record. They are kept by runs of
    // equal heights (rows mostly share one): a height a row took a list of fresh memory on
    // first use. Rows of many different heights are read from their records again below.
    THeightRuns heights(shown);
    // Whether each record shown brought its handle: no flags while all did (as hiding
    // leaves them), made at the first that did not (a flag a record came from the top of
    // the heap, which goes back to the system when freed: each show took its pages fresh).
    std::vector<bool> carriedFlags;
    std::vector<std::pair<size_t, int>> wide;
    {
      size_t above = 0;
      for (size_t t = 0; t < shown; ++t) {
        TGridItem* item = record(t);
        const int idx = item->Idx;
        while (above < staying.size() && staying[above] < idx) ++above;
        const int target = idx - int(above);
        shownAt.push_back(std::min(std::max(target, t > 0 ? shownAt[t - 1] + 1 : 0), oldCount + int(t)));
        heights.Add(t, item->Height());
        if (item->HoldsSlot()) {
          const int count = item->CellCount();
          if (count > cols) wide.push_back({t, count});
          slots.push_back(item->GiveSlot());
          if (!carriedFlags.empty()) carriedFlags[t] = true;
        } else {
          slots.push_back(-1);
          if (carriedFlags.empty()) {
            carriedFlags.assign(shown, false);
            std::fill(carriedFlags.begin(), carriedFlags.begin() + std::ptrdiff_t(t), true);
          }
        }
      }
    }
    TLargeVector<int>().swap(staying);
    const bool allCarried = carriedFlags.empty();
    auto carried = [allCarried, &carriedFlags](size_t T) { return allCarried || carriedFlags[T]; };
    PutRowSlots(shownAt, slots, true);
    // The properties from the first row shown on name their rows, in one pass down the
    // store: the old rows that moved take their new row, the rows shown with their handle
    // their row and column (columns may have moved while the row was hidden). The rows
    // shown from a record's own cells hold nothing yet: they take theirs below.
    if (CellPropertiesCreated()) {
      size_t t = 0;
      auto shownHere = [&](int r) {
        while (t < shown && shownAt[t] < r) ++t;
        return t < shown && shownAt[t] == r;
      };
      VisitRowObjects(shownAt[0], newCount - 1, cols, [&](int c, int r, TObject* o) {
        auto* props = ObjectAs<TCellProperties>(o);
        if (!props) return;
        // Rows back where they were are named already: their memory is left clean.
        if (props->OwnerRow != r) props->OwnerRow = r;
        if (shownHere(r) && carried(t) && props->OwnerCol != c) props->OwnerCol = c;
      });
      if (MaxPropertiesCol() >= cols) {
        t = 0;
        for (int r = shownAt[0]; r < newCount; ++r)
          if (!shownHere(r) || carried(t)) BeyondOwners(r);
      }
    }
    size_t nextWide = 0;
    for (size_t k = 0; k < shown; ++k) {
      const int p = shownAt[k];
      const bool isWide = nextWide < wide.size() && wide[nextWide].first == k;
      if (carried(k) && !isWide) {
        // The handle brought every cell: the row only takes its height.
        const int height = heights.At(k, [&] { return record(k)->Height(); });
        if (p < RowCount() && RowHeights(p) != height && height > 0) SetRowHeights(p, height);
        continue;
      }
      TGridItem* item = record(k);
      int held = item->CellCount();
      if (isWide) held = wide[nextWide++].second;
      // A node level the record kept as a mark (its column 0 has no object).
      const int mark = carried(k) ? 0 : item->RowMark();
      for (int c = 0; c < item->CellCount() && c < cols; ++c) {
        const std::string s = item->CellText(c);
        if (!s.empty()) SetGridCell(c, p, s);
        if (TObject* o = item->CellObject(c)) {
          SetGridObject(c, p, o);
          if (auto* props = dynamic_cast<TCellProperties*>(o)) {
            props->OwnerRow = p;
            props->OwnerCol = c;  // columns may have moved while the row was hidden
          }
          item->SetCellObject(c, nullptr);
        }
      }
      // Columns the grid dropped while the row was hidden (the record holds more cells
      // than the grid has columns) are dropped now, as they were from the rows shown:
      // texts emptied, properties freed.
      for (int c = cols; c < held; ++c) {
        if (!carried(k) && c < item->CellCount())
          if (TObject* o = item->CellObject(c)) {
            SetGridObject(c, p, o);
            item->SetCellObject(c, nullptr);
          }
        if (HasCellProperties(c, p)) ClearPropRect(c, p, c, p);
        else if (GetGridObject(c, p)) SetGridObject(c, p, nullptr);
        if (carried(k) && !GetGridCell(c, p).empty()) SetGridCell(c, p, "");
      }
      // Cells right of the record's own come back to their columns (a handle brought
      // them along; those the record's cells have grown to cover stay with it).
      if (std::vector<TGridItem::TBeyondCell>* beyond = carried(k) ? nullptr : item->BeyondCells())
        for (TGridItem::TBeyondCell& b : *beyond) {
          if (b.Col < held) continue;
          if (!b.Text.empty()) SetGridCell(b.Col, p, b.Text);
          if (TObject* o = b.Object) {
            SetGridObject(b.Col, p, o);
            if (auto* props = dynamic_cast<TCellProperties*>(o)) {
              props->OwnerRow = p;
              props->OwnerCol = b.Col;
            }
            b.Object = nullptr;
          }
        }
      if (mark > 0 && !GetGridObject(0, p)) SetRowNodeLevel(p, mark - 1);
      const int height = heights.At(k, [&] { return item->Height(); });
      if (p < RowCount() && RowHeights(p) != height && height > 0) SetRowHeights(p, height);
    }
    FCurrent.Y = std::min(oldRow, RowCount() - 1);
    SetTopRow(std::min(oldTop, RowCount() - 1));
  } catch (...) {
    EndUpdate();
    throw;
  }
  // The records go together: one by one, each searched the list and closed it up behind
  // it, which grew with the records shown times those that stay after them.
  {
    TGridItem::TBatch batch(0);
    FHiddenRows->FreeItems(leaving);
  }
  EndUpdate();
  CellControlsUpdate();
}

// ---------------------------------------------------------------------------------------
void TDavEvadurAvuz::HideRows(int FromRow, int ToRow) {
  FromRow = std::max(FromRow, 0);
  ToRow = std::min(ToRow, TotalRowCount() - 1);
  if (ToRow < FromRow) return;
  std::vector<int> hidden = HiddenRowIndexes();
  int P = int(std::lower_bound(hidden.begin(), hidden.end(), FromRow) - hidden.begin());
  int A = int(std::upper_bound(hidden.begin(), hidden.end(), ToRow) - hidden.begin()) - P;
  if (ToRow - FromRow + 1 == A) return;
  int S = FromRow - P;
  std::vector<int> rows;
  for (int k = 0; k < ToRow - FromRow + 1 - A; ++k) rows.push_back(S + k);
  // Never the last row of the grid.
  if (int(rows.size()) >= RowCount()) rows.resize(size_t(RowCount() - 1));
  if (TControl* c = CellControls(1, S)) c->SetVisible(false);
  int count = RowCount();
  TakeOutRows(rows, true, 0, false, true);
  DropRowFlags(S, int(rows.size()));
  // The rows leave as a removal would take them: one by one through the row deletion.
  ReportRowsDeleted(S, int(rows.size()), count);
}

// Row selection flags kept by display row follow rows that leave the grid.
void TDavEvadurAvuz::DropRowFlags(int ARow, int ACount) {
  if (!MouseActions()->DisjunctRowSelect() || MouseActions()->RowSelectPersistent) return;
  if (ARow >= int(FRowFlags.size()) || ACount <= 0) return;
  auto b = FRowFlags.begin() + ARow;
  FRowFlags.erase(b, b + std::min<std::ptrdiff_t>(ACount, FRowFlags.end() - b));
  FSelectedRows->Clear();
  for (int r = 0; r < int(FRowFlags.size()); ++r)
    if (FRowFlags[size_t(r)]) FSelectedRows->Add(r);
}

void TDavEvadurAvuz::HideRowsEx(int FromRow, int ToRow) {
  FromRow = std::max(FromRow, 0);
  ToRow = std::min(ToRow, TotalRowCount() - 1);
  if (ToRow < FromRow || IsHiddenRow(FromRow)) return;
  std::vector<int> hidden = HiddenRowIndexes();
  int P = int(std::lower_bound(hidden.begin(), hidden.end(), FromRow) - hidden.begin());
  int A = int(std::upper_bound(hidden.begin(), hidden.end(), ToRow) - hidden.begin()) - P;
  int S = FromRow - P;
  std::vector<int> rows;
  for (int k = 0; k < ToRow - FromRow + 1 - A; ++k) rows.push_back(S + k);
  if (int(rows.size()) >= RowCount()) rows.resize(size_t(RowCount() - 1));
  TakeOutRows(rows, false, 0, false, false);
  DropRowFlags(S, int(rows.size()));
}

void TDavEvadurAvuz::HideRowList(TIntList* List) {
  if (!List) return;
  TLargeVector<int> rows;
  rows.reserve(size_t(List->Count()));
  for (int v : List->Items())
    if (v >= 0 && v < RowCount()) rows.push_back(v);
  HideRowVector(rows);
}

void TDavEvadurAvuz::HideRowVector(TLargeVector<int>& Rows) {
  std::erase_if(Rows, [this](int v) { return v < 0 || v >= RowCount(); });
  // A filter hands its rows ascending and once each: then they need no sort.
  if (std::adjacent_find(Rows.begin(), Rows.end(), std::greater_equal<int>()) != Rows.end()) {
    std::sort(Rows.begin(), Rows.end());
    Rows.erase(std::unique(Rows.begin(), Rows.end()), Rows.end());
  }
  if (int(Rows.size()) >= RowCount()) Rows.resize(size_t(RowCount() - 1));
  TakeOutRows(Rows, false, HideLevel, true, true);
  ++HideLevel;
}

void TDavEvadurAvuz::UnHideRows(int FromRow, int ToRow) {
  if (!HiddenRowRecord(FromRow)) return;
  PutBackRecords([&](TGridItem* item) { return item->Idx >= FromRow && item->Idx <= ToRow; });
}

void TDavEvadurAvuz::UnHideRowsAll() {
  PutBackRecords([](TGridItem*) { return true; });
}

void TDavEvadurAvuz::UnHideRowList() {
  int level = HideLevel - 1;
  if (level < 0) return;
  PutBackRecords([level](TGridItem* item) { return item->FromList() && item->Level() == level; });
}

void TDavEvadurAvuz::HideSelectedRows() {
  bool persistent = MouseActions()->RowSelectPersistent;
  BeginUpdate();
  try {
    std::vector<int> rows;
    for (int r = GetFixedRowsEx(); r < RowCount(); ++r)
      if (GetRowSelect(persistent ? RemapRowInv(r) : r)) rows.push_back(r);
    // One row at a time from the bottom, so that the records stay in real order.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) HideRows(RemapRowInv(*it), RemapRowInv(*it));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TDavEvadurAvuz::HideUnSelectedRows() {
  bool persistent = MouseActions()->RowSelectPersistent;
  BeginUpdate();
  try {
    std::vector<int> rows;
    for (int r = GetFixedRowsEx(); r < RowCount(); ++r)
      if (!GetRowSelect(persistent ? RemapRowInv(r) : r)) rows.push_back(r);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) HideRows(RemapRowInv(*it), RemapRowInv(*it));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}
