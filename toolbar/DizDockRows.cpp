// The rows of a dock panel: placing tool bars in a row, arranging a row, moving and
// sizing tool bars along a row and across the rows, laying the rows out and sizing the
// panel to them.
#include <algorithm>
#include <limits>
#include <numeric>

#include "platform/rtl/Exceptions.h"
#include "toolbar/DizDockPanel.h"

namespace VivIzizEzu {

namespace {
// Sets the flag that keeps a tool bar's SetBounds from passing a change back into the
// rows, and restores its previous value.
class TBoundGuard {
public:
  // Keeping the earlier value lets guards nest: SetFullLength holds one while SetPosLen opens
  // another on the same tool bar, and the end of the inner one leaves the flag set.
  explicit TBoundGuard(TDizCustomToolBar* T) : FBar(T), FSaved(T->AllowBoundChange()) { T->SetAllowBoundChange(true); }
  ~TBoundGuard() { FBar->SetAllowBoundChange(FSaved); }
  // A copy would restore the flag a second time, possibly while another guard still needs it, so
  // copying is ruled out.
  TBoundGuard(const TBoundGuard&) = delete;
  TBoundGuard& operator=(const TBoundGuard&) = delete;

private:
  TDizCustomToolBar* FBar;
  bool FSaved;
};

// Floor for GetHeight: an empty row, or one with thinner tool bars, still takes this much room.
constexpr int kMinRowHeight = 26;
}  // namespace

// ---- TRowCollectionItem -----------------------------------------------------------------
int TRowCollectionItem::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

// Checked access that throws outside the list. The layout code uses At instead, whose result it
// tests for null at the ends of the row.
TDizCustomToolBar* TRowCollectionItem::ToolBars(int Index) const {
  if (Index < 0 || Index >= ToolBarCount()) throw EListError("Index out of bounds in list read access");
  return FToolBars[static_cast<size_t>(Index)];
}

int TRowCollectionItem::IndexOf(const TDizCustomToolBar* ToolBar) const {
  auto it = std::find(FToolBars.begin(), FToolBars.end(), ToolBar);
  return it == FToolBars.end() ? -1 : static_cast<int>(it - FToolBars.begin());
}

bool TRowCollectionItem::Horz() const { return FCollection->Horizontal(); }
int TRowCollectionItem::Pos(TDizCustomToolBar* T) const { return Horz() ? T->Left() : T->Top(); }
int TRowCollectionItem::Len(TDizCustomToolBar* T) const { return Horz() ? T->Width() : T->Height(); }
int TRowCollectionItem::RowStart() const { return Horz() ? FRowRect.Left : FRowRect.Top; }
int TRowCollectionItem::RowEnd() const { return Horz() ? FRowRect.Right : FRowRect.Bottom; }

// Changes the coordinate and size along the row and keeps those across it. Without the guard the
// SetBounds call would come back into the row rules that are making this very change.
void TRowCollectionItem::SetPosLen(TDizCustomToolBar* T, int P, int L) {
  TBoundGuard guard(T);
  if (Horz()) T->SetBounds(P, T->Top(), L, T->Height());
  else T->SetBounds(T->Left(), P, T->Width(), L);
}

// Tool bars From..To move by By (positive: towards the row's end).
void TRowCollectionItem::Shift(int From, int To, int By) {
  // The range is clipped to the list, so callers may pass To one past the end or From greater than
  // To; RemoveOverlap relies on this when it shifts K + 1..K, which moves nothing.
  if (By == 0) return;
  for (int j = std::max(From, 0); j <= To && j < ToolBarCount(); ++j) SetPosLen(At(j), Pos(At(j)) + By, Len(At(j)));
}

// Tool bar J grows by By, towards the start (its end stays) or towards the end.
void TRowCollectionItem::Grow(int J, int By, bool AtStart) {
  TDizCustomToolBar* t = At(J);
  if (!t || By == 0) return;
  // With position 100, length 50 and By 10, growing at the start gives position 90 and length 60,
  // so the end stays at 150.
  if (AtStart) SetPosLen(t, Pos(t) - By, Len(t) + By);
  else SetPosLen(t, Pos(t), Len(t) + By);
}

// Tool bar J shrinks by By, from its start side (its end stays) or from its end.
void TRowCollectionItem::Shrink(int J, int By, bool AtStart) {
  // By is applied as given: callers first cap it with CanShrink.
  TDizCustomToolBar* t = At(J);
  if (!t || By == 0) return;
  if (AtStart) SetPosLen(t, Pos(t) + By, Len(t) - By);
  else SetPosLen(t, Pos(t), Len(t) - By);
}

// A full-size tool bar spans the row: its length is fixed by its constraints.
void TRowCollectionItem::SetFullLength(TDizCustomToolBar* T) {
  const int sp = FCollection->Spacing();
  const int L = std::max(RowEnd() - RowStart() - 2 * sp, 0);
  TBoundGuard guard(T);
  TSizeConstraints* k = T->Constraints();
  if (Horz()) {
    // The minimum is dropped to 0 before the maximum is set, so that at no step does an old
    // minimum stand above the new maximum.
    k->SetMinWidth(0);
    k->SetMaxWidth(L);
    k->SetMinWidth(L);
  } else {
    k->SetMinHeight(0);
    k->SetMaxHeight(L);
    k->SetMinHeight(L);
  }
  SetPosLen(T, RowStart() + sp, L);
}

// A full-size tool bar goes only into an empty row and then lets nobody join it, which is why
// looking at the front entry is enough.
bool TRowCollectionItem::IsAllowed(TDizCustomToolBar* ToolBar) const {
  if (!FToolBars.empty() && FToolBars.front()->FullSize()) return false;
  if (ToolBar && ToolBar->FullSize()) return FToolBars.empty();
  return true;
}

int TRowCollectionItem::GetHeight() const {
  int h = kMinRowHeight;
  const bool horz = Horz();
  for (TDizCustomToolBar* t : FToolBars) h = std::max(h, horz ? t->Height() : t->Width());
  return h;
}

// Free room between two neighbours once the spacing is taken off; negative means overlap. A null A
// stands for the row's start and a null B for its end. With spacing 2, A at 10 with length 50 and
// B at 70, the result is 70 - 62 = 8.
int TRowCollectionItem::GetSpace(TDizCustomToolBar* A, TDizCustomToolBar* B) const {
  const int sp = FCollection->Spacing();
  if (A && B) return Pos(B) - (Pos(A) + Len(A) + sp);
  if (A) return RowEnd() - (Pos(A) + Len(A) + sp);
  if (B) return Pos(B) - (RowStart() + sp);
  return 0;
}

// Index gives -1 for a row without a collection or not in it, and RowChanged ignores that value.
void TRowCollectionItem::Changed() { FCollection->RowChanged(Index()); }

// Returns the new index, or -1 when the tool bar is null, already here or not allowed. Other rows
// are not searched, so callers take the tool bar out of its old row first.
int TRowCollectionItem::AddToolBar(TDizCustomToolBar* ToolBar) {
  if (!ToolBar || IndexOf(ToolBar) >= 0 || !IsAllowed(ToolBar)) return -1;
  Changed();
  FToolBars.push_back(ToolBar);
  const int index = ToolBarCount() - 1;
  const int sp = FCollection->Spacing();
  {
    TBoundGuard guard(ToolBar);
    if (ToolBar->FullSize()) {
      SetFullLength(ToolBar);
      ToolBar->UpdateRULists();
    } else if (Horz()) {
      TDizCustomToolBar* prev = At(index - 1);
      // The new tool bar goes right after the last one even if that runs past the row's end; the
      // layout started by SetRowsPosition below then closes the overlap through Arrange.
      const int left = prev ? prev->Left() + prev->Width() + sp : FRowRect.Left + sp;
      ToolBar->SetBounds(left, ToolBar->Top(), ToolBar->Width(), ToolBar->Height());
    } else {
      TDizCustomToolBar* prev = At(index - 1);
      const int top = prev ? prev->Top() + prev->Height() + sp : FRowRect.Bottom - sp - ToolBar->Height();
      ToolBar->SetBounds(ToolBar->Left(), top, ToolBar->Width(), ToolBar->Height());
    }
  }
  ToolBar->SetRow(Index());
  FCollection->SetRowsPosition();
  return index;
}

void TRowCollectionItem::RemoveToolBar(TDizCustomToolBar* ToolBar, bool DeleteIfEmpty) {
  const int i = IndexOf(ToolBar);
  if (i < 0) return;
  Changed();
  FToolBars.erase(FToolBars.begin() + i);
  // Cleared only while it still names this row, so an index that already points to another row
  // survives.
  if (ToolBar->Row() == Index()) ToolBar->SetRow(-1);
  ArrangeToolBars();
  // This must stay the last statement: the collection may destroy this row here. Callers that use
  // the row afterwards pass false and call DeleteMeIfEmpty themselves, as MoveToolBarToRow does.
  if (DeleteIfEmpty) FCollection->DeleteMeIfEmpty(this);
}

// Closes an overlap O (< 0) at tool bar K: first by closing gaps before it, then by
// shrinking it and the tool bars before it.
void TRowCollectionItem::RemoveOverlap(int K, int& O) {
  // With O = -30, a gap of 10 before K and of 5 before K - 1, K moves by 10, then both move by 5,
  // which leaves O = -15 for the shrinking loop.
  for (int j = K; j >= 0 && O < 0; --j) {
    const int g = std::min(Space(j - 1, j), -O);
    if (g > 0) {
      Shift(j, K, -g);
      O += g;
    }
  }
  // Works back from K. After tool bar j gives up length at its end, the ones from j + 1 to K close
  // up by the same amount. O stays negative if the tool bars cannot shrink enough.
  for (int j = K; j >= 0 && O < 0; --j) {
    const int g = std::min(At(j)->CanShrink(), -O);
    if (g > 0) {
      Shrink(j, g, false);
      Shift(j + 1, K, -g);
      O += g;
    }
  }
}

// Marks the row changed as well as arranging it. SetRowsPosition calls Arrange directly, so laying
// out a row does not mark it changed again.
void TRowCollectionItem::ArrangeToolBars() {
  Changed();
  Arrange();
}

// Walks the row from its start. At each tool bar it lines up the position across the row, hands
// the gap after it to tool bars that can still expand or closes an overlap, then lets it grow into
// gaps before it. The last loop pushes remaining overlaps towards the end.
void TRowCollectionItem::Arrange() {
  const int n = ToolBarCount();
  const int index = Index();
  const bool horz = Horz();
  for (int k = 0; k < n; ++k) {
    TDizCustomToolBar* t = At(k);
    {
      TBoundGuard guard(t);
      if (horz) t->SetBounds(t->Left(), FRowRect.Top, t->Width(), t->Height());
      else t->SetBounds(FRowRect.Left, t->Top(), t->Width(), t->Height());
    }
    if (t->Row() != index) t->SetRow(index);
    if (k == 0 && t->FullSize()) {
      SetFullLength(t);
      // A full-size first tool bar fills the row, so there is no gap to share out.
      break;
    }
    int o = Space(k, k + 1);
    if (o > 0) {
      // Nearest first. With a gap of 30, tool bar k able to expand by 10 and the one before by 25,
      // k grows by 10, then the earlier one grows by 20 and pushes k along, closing the gap.
      for (int j = k; j >= 0; --j) {
        const int g = std::min(At(j)->CanExpand(), o);
        if (g > 0) {
          Grow(j, g, false);
          Shift(j + 1, k, g);
          o -= g;
        }
        if (o < 1) break;
      }
      // What is left of the gap goes as growth to later tool bars. Their ends may then overlap the
      // next one; when k gets there, RemoveOverlap can use up the gap that was left in front.
      if (horz && o >= 1)
        for (int j = k + 1; j < n; ++j) {
          const int g = std::min(At(j)->CanExpand(), o);
          if (g > 0) {
            Grow(j, g, false);
            o -= g;
          }
          if (o < 1) break;
        }
    } else if (o < 0) {
      RemoveOverlap(k, o);
    }
    // Shifting towards the start and growing by the same amount leaves the end of tool bar k in
    // place, so the gap after it does not change.
    int c = t->CanExpand();
    for (int j = k; j >= 0 && c > 0; --j) {
      const int g = std::min(Space(j - 1, j), c);
      if (g > 0) {
        Shift(j, k, -g);
        Grow(k, g, false);
        c -= g;
      }
    }
  }
  // Closing pass: what growing the later tool bars made overlap.
  for (int l = 0; l < n; ++l) {
    // An overlap is passed on from neighbour to neighbour by pushing the next tool bar, until at
    // the last one RemoveOverlap takes it back out of gaps and lengths.
    if (l == 0) {
      const int s = Space(-1, 0);
      if (s < 0) Shift(0, 0, -s);
    }
    if (l == n - 1) {
      int s = Space(n - 1, n);
      if (s < 0) RemoveOverlap(n - 1, s);
    } else {
      const int s = Space(l, l + 1);
      if (s < 0) Shift(l + 1, l + 1, -s);
    }
  }
}

// The row handles the coordinate along itself, here for horizontal rows; the collection's method
// of the same name handles the one across and returns at once when the rows are horizontal.
void TRowCollectionItem::SetToolBarLeftAndWidth(TDizCustomToolBar* ToolBar, int& ALeft, int& AWidth) {
  if (!Horz()) return;
  AlongRow(ToolBar, ALeft, AWidth);
}

void TRowCollectionItem::SetToolBarTopAndHeight(TDizCustomToolBar* ToolBar, int& ATop, int& AHeight) {
  if (Horz()) return;
  AlongRow(ToolBar, ATop, AHeight);
}

// P and L come in as the wished position and length and mostly go back as what was reached. A
// changed position is handled first, and a change of length counts only when P equals the present
// position. A tool bar not in this row raises an exception.
void TRowCollectionItem::AlongRow(TDizCustomToolBar* T, int& P, int& L) {
  const int i = IndexOf(T);
  if (i < 0) throw Exception("Invalid ToolBar Index");
  Changed();
  const int n = ToolBarCount();
  const int sp = FCollection->Spacing();
  const int p = Pos(T), len = Len(T);
  // Sums the gaps from this tool bar to the row's end; overlaps count as negative, so a total
  // below 1 means there is no room left on that side.
  auto freeAfter = [&] {
    int s = 0;
    for (int r = i; r < n; ++r) s += Space(r, r + 1);
    return s;
  };
  auto freeBefore = [&] {
    int s = 0;
    for (int r = i; r >= 0; --r) s += Space(r - 1, r);
    return s;
  };
  auto canExpand = [&](int From, int To) {
    int s = 0;
    for (int j = From; j <= To; ++j) s += std::max(At(j)->CanExpand(), 0);
    return s;
  };
  if (P < p) {
    P = std::max(P, RowStart() + sp);
    int need = p - P;
    // Nothing stands before the first tool bar: P goes back limited to the row's start, and no
    // tool bar is moved here.
    if (i == 0) return;
    // Uses up gaps nearest first. To move by 20 with a gap of 12 before it, the tool bar moves by
    // 12, then it and its neighbour move by the other 8 if the next gap allows.
    for (int r = i; r >= 0 && need > 0; --r) {
      const int s = Space(r - 1, r);
      if (s > 0) {
        const int t = std::min(s, need);
        need -= t;
        Shift(r, i, -t);
      }
    }
    if (need > 0 && freeAfter() < 1) {
      for (int r = i - 1; r >= 0 && need > 0; --r) {
        // Capping by what tool bars from i on can still expand keeps the total length constant:
        // whatever tool bar r gives up is handed out in full below.
        int t = std::min({need, At(r)->CanShrink(), canExpand(i, n - 1)});
        if (t <= 0) continue;
        need -= t;
        Shrink(r, t, false);
        Shift(r + 1, i - 1, -t);
        for (int j = i; j < n && t > 0; ++j) {
          const int u = std::min(t, At(j)->CanExpand());
          if (u > 0) {
            // Growing at the start lets tool bar j take the freed room in front of it while its
            // end stays; those from i to j - 1 move along with it.
            Grow(j, u, true);
            Shift(i, j - 1, -u);
            t -= u;
          }
        }
      }
    }
    // When no room was found, dragging to within 5 units of the previous tool bar's start, or
    // before it, swaps the two. With that one at 40, a P of 45 or less swaps. During loading the
    // stored order stands.
    if (need > 0 && !T->ComponentState().Contains(csLoading) && P <= Pos(At(i - 1)) + 5) {
      std::swap(FToolBars[static_cast<size_t>(i)], FToolBars[static_cast<size_t>(i - 1)]);
      ArrangeToolBars();
    }
    P = Pos(T);
    L = Len(T);
    return;
  }
  if (P > p) {
    int need = P - p;
    for (int r = i; r < n && need > 0; ++r) {
      const int s = Space(r, r + 1);
      if (s > 0) {
        const int t = std::min(s, need);
        need -= t;
        Shift(i, r, t);
      }
    }
    // Mirror of the move towards the start: later tool bars shrink from their start side and
    // earlier ones grow at their end. The need is cut beforehand to what the earlier ones can
    // take.
    if (need > 0 && freeBefore() < 1) {
      need = std::min(need, canExpand(0, i - 1));
      for (int r = n - 1; r >= i && need > 0; --r) {
        int t = std::min(need, At(r)->CanShrink());
        if (t <= 0) continue;
        need -= t;
        Shrink(r, t, true);
        Shift(i, r - 1, t);
        for (int j = i - 1; j >= 0 && t > 0; --j) {
          const int u = std::min(t, At(j)->CanExpand());
          if (u > 0) {
            Grow(j, u, false);
            Shift(j + 1, i - 1, u);
            t -= u;
          }
        }
      }
    }
    P = Pos(T);
    L = Len(T);
    return;
  }
  // Same position: a change of length.
  if (L < len) {
    // Only a lone tool bar in a horizontal row is arranged again on shrinking; otherwise P and L
    // go back as asked and the neighbours stay where they are.
    if (Horz() && n == 1) {
      ArrangeToolBars();
      P = Pos(T);
      L = Len(T);
    }
    return;
  }
  if (L > len) {
    int need = L - len;
    // Growth is paid for from gaps, after the tool bar first and then before it. Growing from 100
    // to 140 with 25 free after and 10 before ends at 135, and L reports that.
    for (int r = i; r < n && need > 0; ++r) {
      const int s = Space(r, r + 1);
      if (s > 0) {
        const int t = std::min(s, need);
        need -= t;
        Shift(i + 1, r, t);
        Grow(i, t, false);
      }
    }
    if (need > 0 && (!Horz() || freeBefore() > 0))
      for (int r = i; r >= 0 && need > 0; --r) {
        const int s = Space(r - 1, r);
        if (s > 0) {
          const int t = std::min(s, need);
          need -= t;
          Shift(r, i, -t);
          Grow(i, t, false);
        }
      }
    P = Pos(T);
    L = Len(T);
  }
}

// ---- TRowCollection ---------------------------------------------------------------------
TRowCollection::~TRowCollection() = default;

TRowCollectionItem* TRowCollection::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<size_t>(Index)].get();
}

int TRowCollection::IndexOf(const TRowCollectionItem* Row) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Row) return static_cast<int>(i);
  return -1;
}

bool TRowCollection::Horizontal() const { return IsHorizontal(FOwner->GetAlign()); }

// A locked height freezes the number of rows, except at design time and until the panel's
// properties are loaded.
bool TRowCollection::RowsMayChange() const {
  return !FOwner->LockHeight() || FOwner->IsDesigning() || !FOwner->PropertiesLoaded();
}

TRowCollectionItem* TRowCollection::Add() { return Insert(Count()); }

TRowCollectionItem* TRowCollection::Insert(int Index) {
  // Any index is accepted and brought into 0..Count. The rows are held through pointers, so the
  // returned address stays good when further rows are inserted.
  Index = std::clamp(Index, 0, Count());
  auto* row = new TRowCollectionItem(this);
  FItems.insert(FItems.begin() + Index, std::unique_ptr<TRowCollectionItem>(row));
  RowChanged(Index);
  SetRowsPosition();
  return row;
}

// Does not lay the rows out again; DeleteMeIfEmpty does that afterwards.
void TRowCollection::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FItems.erase(FItems.begin() + Index);
  RowChanged(Index);
}

void TRowCollection::Clear() { FItems.clear(); }

int TRowCollection::IsToolBarAlreadyAdded(const TDizCustomToolBar* ToolBar) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)]->IndexOf(ToolBar) >= 0) return i;
  return -1;
}

void TRowCollection::MoveToolBarToRow(TDizCustomToolBar* ToolBar, int Index) {
  if (Index < 0 || Index >= Count()) throw Exception("Invalid Row Index");
  if (!ToolBar || Index == ToolBar->Row() || !GetItem(Index)->IsAllowed(ToolBar)) return;
  TRowCollectionItem* target = GetItem(Index);
  int from = ToolBar->Row();
  // The tool bar's own row number may be out of date, so it is checked against that row's list
  // and, failing that, all rows are searched.
  if (from < 0 || from >= Count() || GetItem(from)->IndexOf(ToolBar) < 0) from = IsToolBarAlreadyAdded(ToolBar);
  TRowCollectionItem* old = from >= 0 ? GetItem(from) : nullptr;
  if (old == target) return;
  if (old) old->RemoveToolBar(ToolBar, false);
  target->AddToolBar(ToolBar);
  // The emptied row goes last, because deleting it renumbers those after it and the old pointer is
  // needed until here.
  if (old) DeleteMeIfEmpty(old);
}

void TRowCollection::DeleteMeIfEmpty(TRowCollectionItem* Row) {
  const int i = IndexOf(Row);
  if (i < 0 || Row->ToolBarCount() > 0 || !RowsMayChange()) return;
  Delete(i);
  SetRowsPosition();
}

void TRowCollection::BeginBatch() {
  FBatch = true;
  // Starting at row 0 with an impossible extent makes the first layout of the batch a full one.
  FFirstChanged = 0;
  FLaidExtent = -1;
}

void TRowCollection::EndBatch() { FBatch = false; }

void TRowCollection::RowChanged(int Index) {
  if (Index >= 0) FFirstChanged = std::min(FFirstChanged, Index);
}

void TRowCollection::SetRowsPosition() {
  // Arranging can lead back here through the tool bars; the flag stops that inner call.
  if (FLaying) return;
  FLaying = true;
  const int gap = RowGap();
  const int margin = FOwner->RowMargin();
  const bool horz = Horizontal();
  const int extent = horz ? FOwner->Width() : FOwner->Height();
  // In a batch the rows before the first changed one are as the last layout left them.
  const int first = FBatch && extent == FLaidExtent ? FFirstChanged : 0;
  // Reset before the loop, so a change marked while rows are laid out is kept for the next pass.
  FFirstChanged = std::numeric_limits<int>::max();
  FLaidExtent = extent;
  int p = gap;
  for (size_t i = 0; i < FItems.size(); ++i) {
    TRowCollectionItem* row = FItems[i].get();
    if (static_cast<int>(i) < first) {
      // With row 3 the first changed one, rows 0 to 2 are skipped and the layout goes on from
      // where row 2 ended.
      p = row->FNextStart;
      continue;
    }
    const int h = row->GetHeight();
    row->SetRowRect(horz ? TRect{margin, p, extent - margin, p + h + gap} : TRect{p, margin, p + h + gap, extent - margin});
    row->Arrange();
    // The height is read again because arranging may have changed it. With gap 2, a start of 2 and
    // height 26, the row covers 2 to 30 and the next one starts at 30.
    p += row->GetHeight() + gap;
    row->FNextStart = p;
  }
  FLaying = false;
  SetParentSize();
}

void TRowCollection::SetParentSize() {
  TDizDockPanel* panel = FOwner;
  const bool designing = panel->IsDesigning();
  if (panel->LockHeight() && !designing && panel->PropertiesLoaded()) return;
  const bool horz = Horizontal();
  int S;
  if (!FItems.empty()) {
    const TRect last = FItems.back()->GetRowRect();
    S = horz ? last.Bottom + panel->EndMargin() : last.Right + panel->RowMargin();
    if (designing && !panel->UseRunTimeHeight()) S += 13;
  } else {
    S = panel->MinimumSize();
    if (designing && !panel->UseRunTimeHeight()) S = horz ? 2 * panel->EndMargin() + 13 : 2 * panel->RowMargin() + 13;
  }
  switch (panel->GetAlign()) {
    case daTop: panel->SetHeight(S); break;
    case daLeft: panel->SetWidth(S); break;
    case daBottom:
      // A bottom panel grows upwards: at top 500 and height 60, a new height of 90 moves the top
      // to 470 and leaves the lower edge at 560.
      if (panel->Height() < S) panel->SetBounds(panel->Left(), panel->Top() - (S - panel->Height()), panel->Width(), S);
      else panel->SetHeight(S);
      break;
    case daRight:
      if (panel->Width() < S) panel->SetBounds(panel->Left() - (S - panel->Width()), panel->Top(), S, panel->Height());
      else panel->SetWidth(S);
      break;
  }
}

void TRowCollection::ReArrangeAllToolBars() {
  const bool horz = Horizontal();
  const int sp = Spacing();
  for (size_t r = 0; r < FItems.size(); ++r) {
    TRowCollectionItem* row = FItems[r].get();
    row->ArrangeToolBars();
    // The placements go through the tool bars' SetBounds and so through the row rules,
    // which may change the row's list: take a copy.
    const std::vector<TDizCustomToolBar*> bars = row->FToolBars;
    TDizCustomToolBar* prev = nullptr;
    for (TDizCustomToolBar* t : bars) {
      if (!t->Visible()) continue;
      if (IsToolBarAlreadyAdded(t) < 0) continue;
      const TRect rr = row->GetRowRect();
      if (horz) t->SetBounds(prev ? prev->Left() + prev->Width() + sp : rr.Left + sp, t->Top(), t->Width(), t->Height());
      else t->SetBounds(t->Left(), prev ? prev->Top() + prev->Height() + sp : rr.Bottom - t->Height() - sp, t->Width(),
                        t->Height());
      prev = t;
    }
    // If this row was deleted meanwhile, the numbering has moved on and the walk ends.
    if (r >= FItems.size() || FItems[r].get() != row) break;
  }
}

void TRowCollection::SetToolBarFullSize(TDizCustomToolBar* ToolBar) {
  if (!ToolBar || ToolBar->Row() < 0 || ToolBar->Row() >= Count()) return;
  const int r = ToolBar->Row();
  // The tool bar leaves its row and gets a new one at the same index. If B leaves row 1 while A
  // stays, B has row 1 and A moves down to row 2.
  GetItem(r)->RemoveToolBar(ToolBar, true);
  Insert(r)->AddToolBar(ToolBar);
  const int now = ToolBar->Row();
  if (now >= 0 && now < Count()) GetItem(now)->ArrangeToolBars();
}

void TRowCollection::SetToolBarTopAndHeight(TDizCustomToolBar* ToolBar, int& ATop, int& AHeight) {
  if (!Horizontal()) return;
  AcrossRows(ToolBar, ATop, AHeight);
}

void TRowCollection::SetToolBarLeftAndWidth(TDizCustomToolBar* ToolBar, int& ALeft, int& AWidth) {
  if (Horizontal()) return;
  AcrossRows(ToolBar, ALeft, AWidth);
}

// Decides by how far T lies from the row's start RT. With RT = 60 and company in the row, 55 to 57
// opens a new row before and 63 to 65 one after; larger moves look for the row under T. Otherwise
// T snaps back to the row's start.
void TRowCollection::AcrossRows(TDizCustomToolBar* ToolBar, int& T, int& H) {
  const int k = ToolBar->Row();
  if (k < 0 || k >= Count() || GetItem(k)->IndexOf(ToolBar) < 0) return;
  const bool horz = Horizontal();
  auto startOf = [&](const TRect& R) { return horz ? R.Top : R.Left; };
  auto endOf = [&](const TRect& R) { return horz ? R.Bottom : R.Right; };
  auto current = [&] { return horz ? ToolBar->Top() : ToolBar->Left(); };
  TRowCollectionItem* row = GetItem(k);
  const int RT = startOf(row->GetRowRect());
  const int c = row->ToolBarCount();
  const bool mayChange = RowsMayChange();
  // Takes the tool bar out of its row (deleting the row when emptied and allowed).
  auto takeOut = [&] { row->RemoveToolBar(ToolBar, true); };
  if (T >= RT - 5 && T <= RT - 3 && c > 1) {
    if (mayChange) {
      takeOut();
      Insert(k)->AddToolBar(ToolBar);
    }
    T = current();
  } else if (T < RT - 6 && k > 0) {
    for (int i = 0; i < k; ++i) {
      const TRect r = GetItem(i)->GetRowRect();
      if (startOf(r) <= T && T < endOf(r)) {
        if (GetItem(i)->IsAllowed(ToolBar)) {
          MoveToolBarToRow(ToolBar, i);
        } else if (mayChange) {
          takeOut();
          // Index i is still right after the take-out, since a row deleted at k lies behind it.
          Insert(i)->AddToolBar(ToolBar);
        }
        break;
      }
    }
    T = current();
  } else if (T >= RT + 3 && T <= RT + 5 && c > 1) {
    if (mayChange) {
      takeOut();
      if (k == Count() - 1) Add()->AddToolBar(ToolBar);
      else Insert(k + 1)->AddToolBar(ToolBar);
    }
    T = current();
  } else if (T > RT + 5 && k < Count() - 1) {
    for (int i = k + 1; i < Count(); ++i) {
      TRowCollectionItem* target = GetItem(i);
      if (endOf(target->GetRowRect()) > T) {
        if (target->IsAllowed(ToolBar)) {
          MoveToolBarToRow(ToolBar, i);
        } else if (mayChange) {
          takeOut();
          // Taking the tool bar out may have deleted row k and moved the target down by one, so
          // its index is looked up again.
          const int at = IndexOf(target);
          if (at == Count() - 1) Add()->AddToolBar(ToolBar);
          else Insert(at + 1)->AddToolBar(ToolBar);
        }
        break;
      }
    }
    T = current();
  } else {
    if (horz && ToolBar->ComponentState().Contains(csDesigning) && T > RT + 5 && k == Count() - 1 && c > 1) {
      takeOut();
      Add()->AddToolBar(ToolBar);
    }
    const int now = ToolBar->Row();
    T = now >= 0 && now < Count() ? startOf(GetItem(now)->GetRowRect()) : current();
  }
  const int thick = horz ? ToolBar->Height() : ToolBar->Width();
  if (H != thick) {
    {
      TBoundGuard guard(ToolBar);
      if (horz) ToolBar->SetBounds(ToolBar->Left(), ToolBar->Top(), ToolBar->Width(), H);
      else ToolBar->SetBounds(ToolBar->Left(), ToolBar->Top(), H, ToolBar->Height());
    }
    // A new thickness can change the row's height, so this row and those after it need a new
    // layout. The row number is read afresh because the tool bar may have moved above.
    RowChanged(ToolBar->Row());
    SetRowsPosition();
  }
}

void TRowCollection::UpdateToolBarVisibility(TDizCustomToolBar* ToolBar) {
  if (!ToolBar) return;
  if (ToolBar->Visible()) {
    if (IsToolBarAlreadyAdded(ToolBar) >= 0) return;
    // With the height locked the tool bar joins the last row instead of opening one, unless there
    // is no row yet.
    if (FOwner->LockHeight() && Count() > 0) GetItem(Count() - 1)->AddToolBar(ToolBar);
    else Add()->AddToolBar(ToolBar);
  } else {
    const int r = ToolBar->Row();
    if (r >= 0 && r < Count()) GetItem(r)->RemoveToolBar(ToolBar, true);
  }
}

}  // namespace VivIzizEzu
