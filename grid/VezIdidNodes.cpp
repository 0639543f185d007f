// VezIdid, nodes: a node row carries a ctNode graphic in column 0 and covers a span of
// rows below it; contracting hides the span's rows through the hidden-row store, expanding
// shows them again. Every row inside a span has the nesting depth as its column-0
// properties' NodeLevel, kept as the row's level mark where the row has no such object
// (TBaseGrid::RowNodeLevel).
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "grid/VezIdid.h"

namespace {
TGridItem* Record(TCollection* Store, int Index) { return static_cast<TGridItem*>(Store->Items(Index)); }
}  // namespace

namespace {
// The node graphic of a display row, or nullptr: the row's column-0 graphic when it is
// a node (IsNode's answer, with one look-up of the cell instead of four).
TCellGraphic* NodeOf(TDavEvadurAvuz* G, int ARow) {
  if (G->MouseActions()->HotmailRowSelect()) return nullptr;
  TCellGraphic* g = G->GetCellGraphic(0, ARow);
  return g && g->CellType == ctNode ? g : nullptr;
}
}  // namespace

// A walk of the node rows Rows, at Rows[K]: the graphics of the node rows some places
// ahead are asked for early (node rows lie apart in memory, a row's entry, properties and
// graphic each a wait of its own).
void TDavEvadurAvuz::PrefetchNodesAhead(const std::vector<int>& Rows, size_t K) const {
  const size_t n = Rows.size();
  PrefetchGraphics(0, K + 16 < n ? Rows[K + 16] : -1, K + 8 < n ? Rows[K + 8] : -1, K + 4 < n ? Rows[K + 4] : -1);
}

// The same for a walk down every display row, at row D of Rows.
void TDavEvadurAvuz::PrefetchRowsAhead(int D, int Rows) const {
  PrefetchGraphics(0, D + 16 < Rows ? D + 16 : -1, D + 8 < Rows ? D + 8 : -1, D + 4 < Rows ? D + 4 : -1);
}

void TDavEvadurAvuz::AddNode(int ARow, int Span) {
  const int D = RemapRow(ARow);
  TCellGraphic* g = CreateCellGraphic(0, D);
  // A negative span is 0 (up to the next node, as contracting takes it); a span longer
  // than any grid can be is cut to that length, so that row arithmetic on spans stays in
  // range. Spans reaching past this grid's rows are kept: they end with the grid.
  Span = std::clamp(Span, 0, MaxGridCount);
  g->CellType = ctNode;
  g->CellAngle = D;
  g->CellBoolean = false;
  g->CellIndex = Span;
  g->CellHAlign = haBeforeText;
  g->CellVAlign = vaCenter;
  g->CellErrFrom = 0;
  g->CellVariant = -1;
  // The span's shown rows: display rows, none past RowCount.
  for (int r = D; r < RowCount() && r - D < Span; ++r) IncRowNodeLevel(r);
  if (NodeCount == 0) {
    Invalidate();
    FNodeRows.clear();
  }
  // Nodes made top down (a grouping, a tree filled in order) are listed as they come; a
  // node made above the last one leaves the list short, and NodeRows finds it anew.
  if (FNodeRows.empty() || FNodeRows.back() < D) FNodeRows.push_back(D);
  ++NodeCount;
  if (Col() == 0 && ColCount() > 1) SetCol(1);
}

const std::vector<int>* TDavEvadurAvuz::NodeRows() {
  if (NumHiddenRows() > 0) return nullptr;
  VisitNodeRows({});
  return &FNodeRows;
}

void TDavEvadurAvuz::VisitNodeRows(const TNodeVisit& Fn) {
  const int fixed = FixedRows();
  // Every node is made by AddNode and counted in NodeCount (unless cells brought some): as
  // many distinct rows, each holding a node, are all the nodes there are.
  const bool listing = NumHiddenRows() == 0;
  if (listing && !FUncountedNodes && NodeCount > 0 && int(FNodeRows.size()) == NodeCount) {
    bool known = true;
    for (size_t k = 0; known && k < FNodeRows.size(); ++k) {
      const int r = FNodeRows[k];
      PrefetchNodesAhead(FNodeRows, k);
      TCellGraphic* g = (k == 0 || FNodeRows[k - 1] < r) && r < RowCount() ? NodeOf(this, r) : nullptr;
      if (!g) known = false;
      else if (Fn && r >= fixed) Fn(r, g);
    }
    if (known) return;
  }
  if (listing) FNodeRows.clear();
  const int rows = RowCount();
  for (int r = 0; r < rows; ++r) {
    PrefetchRowsAhead(r, rows);
    if (TCellGraphic* g = NodeOf(this, r)) {
      if (listing) FNodeRows.push_back(r);
      if (Fn && r >= fixed) Fn(r, g);
    }
  }
}

void TDavEvadurAvuz::AddSummary(int ARow) {
  TCellGraphic* g = CreateCellGraphic(0, RemapRow(ARow));
  g->CellType = ctSummary;
}

void TDavEvadurAvuz::RemoveNode(int ARow) {
  if (!IsNode(RemapRow(ARow))) return;
  ExpandNodeInt(ARow);
  const int D = RemapRow(ARow);
  const int span = GetNodeSpan(D);
  for (int r = D; r < D + span && r < RowCount(); ++r) DecRowNodeLevel(r);
  RemoveCellGraphic(0, D, ctNode);
  if (NodeCount > 0) --NodeCount;
}

void TDavEvadurAvuz::RemoveAllNodes() {
  for (int D = 0; D < RowCount(); ++D) {
    if (!IsNode(D)) continue;
    ExpandNode(RemapRowInv(D));
    const int span = GetNodeSpan(D);
    for (int r = D; r < D + span && r < RowCount(); ++r) DecRowNodeLevel(r);
    RemoveCellGraphic(0, D, ctNode);
    if (NodeCount > 0) --NodeCount;
  }
  Invalidate();
}

void TDavEvadurAvuz::EndNodesOfRows(int First, int Last) {
  if (NodeCount == 0) return;
  First = std::max(First, 0);
  // Rows past those that hold objects hold no node.
  Last = int(std::min<std::int64_t>({std::int64_t(Last), std::int64_t(RowCount()) - 1, ObjectRowEnd() - 1}));
  // With hidden rows, real rows are walked beside the hidden ones (ascending, read at the
  // first expanded node): display row D is real row D + h, h the hidden rows before it.
  const bool anyHidden = NumHiddenRows() > 0;
  std::vector<int> hidden;
  bool hiddenRead = false;
  size_t h = 0;
  for (int D = First; D <= Last && NodeCount > 0; ++D) {
    // The graphic itself, not IsNode: a node counts while the row check boxes hide it.
    TCellGraphic* g = GetCellGraphic(0, D);
    if (!g || g->CellType != ctNode) continue;
    // An expanded node's span is the rows below it; a contracted node's items are hidden
    // rows, which stay as they are (nothing expands while rows are being removed). The
    // span counts real rows: the items of contracted nodes nested in it are hidden rows
    // inside it, and they too are a level less deep (for when they are shown).
    if (!g->CellBoolean && g->CellIndex > 1) {
      if (!anyHidden) {
        for (int r = D + 1; r < RowCount() && r - D < g->CellIndex; ++r) DecRowNodeLevel(r);
      } else {
        if (!hiddenRead) {
          hidden = HiddenRowIndexes();
          hiddenRead = true;
        }
        while (h < hidden.size() && hidden[h] <= D + int(h)) ++h;
        const int real = D + int(h), end = real + g->CellIndex;
        size_t k = h;
        for (int r = D + 1; r < RowCount(); ++r) {
          while (k < hidden.size() && hidden[k] <= r + int(k)) ++k;
          if (r + int(k) >= end) break;
          DecRowNodeLevel(r);
        }
        // The records are read only when hidden rows lie inside the span.
        if (auto it = std::upper_bound(hidden.begin(), hidden.end(), real); it != hidden.end() && *it < end)
          for (TCollectionItem* i : FHiddenRows->ItemList()) {
            auto* item = static_cast<TGridItem*>(i);
            if (item->Idx > real && item->Idx < end) {
              if (auto* p = ObjectAs<TCellProperties>(item->CellObject(0))) {
                if (p->NodeLevel > 0) p->NodeLevel--;
              } else if (const int mark = item->RowMark(); mark > 1) {
                item->SetRowMark(mark - 1);
              }
            }
          }
      }
    }
    --NodeCount;
  }
}

namespace {
// The items of a contracted node whose row is real row Real: the hidden rows (Hidden, the
// hidden real rows ascending) that follow it without a gap, inside its span.
int ItemsAfter(const TCellGraphic* G, int Real, const std::vector<int>& Hidden) {
  // A span of 0 reaches up to the next node, which is shown: the gap ends the items.
  const int limit = G->CellIndex > 0 ? G->CellIndex - 1 : INT32_MAX;
  int count = 0;
  for (auto it = std::upper_bound(Hidden.begin(), Hidden.end(), Real);
       it != Hidden.end() && count < limit && *it == Real + 1 + count; ++it)
    ++count;
  return count;
}

// The node graphic of a contracted node on display row ARow, or nullptr. The graphic
// itself, not IsNode: the items stay the node's while row check boxes hide it.
const TCellGraphic* ContractedNodeOf(TDavEvadurAvuz* G, int ARow) {
  const TCellGraphic* g = G->GetCellGraphic(0, ARow);
  return g && g->CellType == ctNode && g->CellBoolean ? g : nullptr;
}
}  // namespace

int TDavEvadurAvuz::HiddenItemsOf(int ARow, const std::vector<int>& Hidden) {
  if (Hidden.empty() || ARow < 0 || ARow >= RowCount()) return 0;
  const TCellGraphic* g = ContractedNodeOf(this, ARow);
  return g ? ItemsAfter(g, RemapRowInv(ARow), Hidden) : 0;
}

TDavEvadurAvuz::TNodeItems TDavEvadurAvuz::ItemsOfContractedNodes(int ARow, int ACount) {
  TNodeItems items;
  if (NodeCount == 0 || NumHiddenRows() == 0) return items;
  const std::vector<int> hidden = HiddenRowIndexes();
  // The items' real rows, rising, each with whether its node gave it a level. The real
  // rows of the display rows are walked beside the hidden ones.
  std::vector<std::pair<int, bool>> reals;
  size_t h = 0;
  for (int D = std::max(ARow, 0); D < ARow + ACount && D < RowCount(); ++D) {
    while (h < hidden.size() && hidden[h] <= D + int(h)) ++h;
    const TCellGraphic* g = ContractedNodeOf(this, D);
    if (!g) continue;
    const int real = D + int(h);
    const int n = ItemsAfter(g, real, hidden);
    for (int k = 1; k <= n; ++k) reals.push_back({real + k, g->CellIndex > 0});
  }
  if (reals.empty()) return items;
  for (TCollectionItem* i : FHiddenRows->ItemList()) {
    auto* item = static_cast<TGridItem*>(i);
    auto it = std::lower_bound(reals.begin(), reals.end(), std::pair<int, bool>{item->Idx, false});
    if (it != reals.end() && it->first == item->Idx) items.push_back({item, it->second});
  }
  return items;
}

void TDavEvadurAvuz::ShowItemsOfRemovedNodes(TNodeItems& Items) {
  if (Items.empty()) return;
  std::sort(Items.begin(), Items.end());
  auto find = [&Items](TCollectionItem* I) {
    auto it = std::lower_bound(Items.begin(), Items.end(), std::pair<TGridItem*, bool>{static_cast<TGridItem*>(I), false});
    return it != Items.end() && it->first == I ? &*it : nullptr;
  };
  // The removal may have re-indexed the records: their real rows are read now.
  std::vector<int> deeper;
  for (TCollectionItem* i : FHiddenRows->ItemList())
    if (auto* entry = find(i); entry && entry->second) deeper.push_back(static_cast<TGridItem*>(i)->Idx);
  PutBackRecords([&find](TGridItem* Item) { return find(Item) != nullptr; });
  // The node that held them is gone: they are a level less deep, as the rows of an
  // expanded node are when its row goes.
  if (!deeper.empty()) {
    std::sort(deeper.begin(), deeper.end());
    const std::vector<int> hidden = HiddenRowIndexes();
    for (int real : deeper) {
      const int D = real - int(std::lower_bound(hidden.begin(), hidden.end(), real) - hidden.begin());
      if (D >= 0 && D < RowCount())
        DecRowNodeLevel(D);
    }
  }
  CalcFooter(-1);
}

bool TDavEvadurAvuz::IsSummary(int ARow) { return ARow >= 0 && GetCellType(0, ARow) == ctSummary; }

bool TDavEvadurAvuz::GetNodeState(int ARow) {
  TCellGraphic* g = NodeOf(this, ARow);
  return g && g->CellBoolean;
}

void TDavEvadurAvuz::SetNodeState(int ARow, bool State) {
  TCellGraphic* g = NodeOf(this, ARow);
  if (!g || g->CellBoolean == State) return;
  if (State) ContractNode(RemapRowInv(ARow));
  else ExpandNode(RemapRowInv(ARow));
}

int TDavEvadurAvuz::GetNodeSpan(int ARow) {
  TCellGraphic* g = NodeOf(this, ARow);
  return g ? g->CellIndex : -1;
}

void TDavEvadurAvuz::SetNodeSpan(int ARow, int Value) {
  if (TCellGraphic* g = NodeOf(this, ARow)) g->CellIndex = Value;
}

void TDavEvadurAvuz::UpdateNodeSpan(int ARow, int Delta) {
  if (TCellGraphic* g = NodeOf(this, ARow)) g->CellIndex += Delta;
}

int TDavEvadurAvuz::GetSubNodeCount(int ARow) {
  TCellGraphic* g = NodeOf(this, ARow);
  return g ? g->CellErrFrom : 0;
}

void TDavEvadurAvuz::UpdateSubNodeCount(int ARow, int Delta) {
  if (TCellGraphic* g = NodeOf(this, ARow)) g->CellErrFrom += Delta;
}

int TDavEvadurAvuz::NodeIndent(int ARow) {
  if (!HasNodes() || ARow < 0 || ARow >= RowCount()) return 0;
  return RowNodeLevel(ARow) * CellNode()->NodeIndent();
}

bool TDavEvadurAvuz::InNodeRect(int ARow, int X) {
  if (!MouseActions()->PreciseNodeClick) return true;
  const int L = GetNodeLevel(ARow);
  const int I = CellNode()->NodeIndent();
  int G = 4, M = 4;
  switch (CellNode()->NodeType()) {
    case cn3D: G = 6; M = 0; break;
    case cnGlyph: {
      TBitmap* b = CellNode()->ExpandGlyph();
      const bool empty = !b || b->GetEmpty();
      G = empty ? 0 : b->GetWidth() / 2;
      M = empty ? 0 : 2;
      break;
    }
    case cnLeaf: G = 8; M = 2; break;
    default: break;
  }
  if (BiDiMode() == bdRightToLeft) {
    // Right to left the node sits at the right edge, left of a vertical scroll bar.
    if (RowCount() - FixedRows() > VisibleRowCount()) X += GetSystemMetrics(SM_CXVSCROLL);
    return Width() - 2 - L * I - G <= X && X < Width() - (L - 1) * I;
  }
  return (L - 1) * I + M < X && X < L * I + G;
}

void TDavEvadurAvuz::ExpandNode(int ARow) {
  if (CellNode()->ExpandOne) {
    // The target's ancestors (real rows) stay expanded so that the target stays in view.
    std::vector<int> keep{ARow};
    for (int cur = RemapRow(ARow);;) {
      const int up = cur > 0 ? GetParentRow(cur) : -1;
      if (up < 0 || up == cur) break;
      keep.push_back(RemapRowInv(up));
      cur = up;
    }
    // Bottom up, so that the rows still to visit keep their places.
    for (int r = RowCount() - 1; r >= FixedRows(); --r) {
      if (!IsNode(r) || GetNodeState(r)) continue;
      if (std::find(keep.begin(), keep.end(), RemapRowInv(r)) != keep.end()) continue;
      ContractNode(RemapRowInv(r));
    }
  }
  ExpandNodeInt(ARow);
}

void TDavEvadurAvuz::ExpandNodeInt(int ARow) {
  const int D = RemapRow(ARow);
  TCellGraphic* g = NodeOf(this, D);
  if (!g || !g->CellBoolean) return;
  g->CellBoolean = false;
  int E = D + 1;
  if (g->CellIndex == 0) {
    E = RowCount();
    for (int r = D + 1; r < RowCount(); ++r)
      if (IsNode(r)) { E = r; break; }
  }
  const int top = TopRow(), row = Row();
  const bool disjunct = MouseActions()->DisjunctRowSelect();
  MouseActions()->SetDisjunctRowSelect(false);
  const bool rowSelect = Options().Contains(goRowSelect);
  if (rowSelect) SetOptions(Options() - goRowSelect);
  const bool lock = CellControlCount() == 0;
  try {
    if (lock) BeginUpdate();
    try {
      const int first = RemapRowInv(D) + 1;
      const int last = E < RowCount() ? RemapRowInv(E) - 1 : RemapRowInv(RowCount() - 1) + NumHiddenRows();
      // Every hidden row of the node's reach comes back, also when the program showed its
      // first one again while the node was contracted.
      PutBackRecords([&](TGridItem* item) { return item->Idx >= first && item->Idx <= last; });
    } catch (...) {
      if (lock) EndUpdate();
      throw;
    }
    if (lock) EndUpdate();
    if (rowSelect) {
      SetOptions(Options() + goRowSelect);
      SetRowEx(std::min(row, RowCount() - 1));
      SetTopRowEx(std::min(top, RowCount() - 1));
    }
  } catch (...) {
    MouseActions()->SetDisjunctRowSelect(disjunct);
    throw;
  }
  MouseActions()->SetDisjunctRowSelect(disjunct);
  CalcFooter(-1);
}

void TDavEvadurAvuz::ContractNode(int ARow) {
  HideInplaceEdit();
  SelectCellSuppressed = true;
  // Cleared on every way out, also when an error passes.
  struct Release {
    bool& Flag;
    ~Release() { Flag = false; }
  } release{SelectCellSuppressed};
  const int D = RemapRow(ARow);
  TCellGraphic* g = NodeOf(this, D);
  if (!g || g->CellBoolean) return;
  g->CellBoolean = true;
  int E = D + g->CellIndex;
  if (g->CellIndex <= 0) {
    E = RowCount();
    for (int r = D + 1; r < RowCount(); ++r)
      if (IsNode(r)) { E = r; break; }
  }
  // E stays as the span gives it until the nested nodes are passed: a contracted nested
  // node's hidden items count in the span but take no shown row, so the span may reach
  // past the shown rows and only comes back within them as those items are taken off.
  int S = D + 1, i = D + 1;
  while (i < E && i < RowCount()) {
    TCellGraphic* n = NodeOf(this, i);
    if (n && n->CellBoolean) {
      n->CellBoolean = false;
      if (i + 1 < RowCount())
        if (TControl* c = CellControls(1, i + 1)) c->SetVisible(false);
      const int span = n->CellIndex;
      HideRows(RemapRowInv(S), RemapRowInv(i));
      E -= span + (i - S);
      E = std::min(E, RowCount());
      i = S;
      continue;
    }
    ++i;
  }
  if (i - 1 >= S) HideRows(RemapRowInv(S), RemapRowInv(i - 1));
  CalcFooter(-1);
}

void TDavEvadurAvuz::ExpandAll() {
  BeginUpdate();
  try {
    if (!CellNode()->ExpandOne) {
      ExpandAllAtOnce([](int, TCellGraphic* g) { g->CellBoolean = false; });
    } else {
      const int total = TotalRowCount();
      for (int a = FixedRows(); a < total; ++a) {
        if (a >= RowCount()) continue;
        if (!IsNode(a)) continue;
        ExpandNode(RemapRowInv(a));
        if (TCellGraphic* g = NodeOf(this, a)) g->CellBoolean = false;
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  CalcFooter(-1);
}

// Expanding every node one after the other, top down, shows under each contracted node
// the hidden rows up to the next shown row (up to the next node for a span of 0), and
// the nodes shown so are met later and expanded too. The rows that a node shows do not
// depend on the nodes above it, so every record's fate is found in one walk and all are
// shown at once: the cost grows with the rows, not with rows times nodes.
void TDavEvadurAvuz::ExpandAllAtOnce(const TNodeVisit& Visit) {
  const auto& records = HiddenRowStore()->ItemList();
  const size_t hiddenCount = records.size();
  auto idxAt = [&records](size_t I) { return static_cast<TGridItem*>(records[I])->Idx; };
  // The hidden rows are walked by real index, rising: the records where they lie when they
  // lie in that order (as contracting makes them), else their places sorted by index. The
  // walk finds out on the way whether they do, and starts again sorted when they do not:
  // a pass over a million records of its own cost as much as the walk.
  TLargeVector<size_t> byIdx;
  auto placeOf = [&](size_t K) { return byIdx.empty() ? K : byIdx[K]; };
  // The records shown, marked where they lie: the hidden rows between a shown row and the
  // next one go when that row is a contracted node, or when a contracted node of span 0
  // above it has met no node since. No list of ranges: a million rows' list took fresh
  // small pages, a fault each, on first use.
  std::vector<bool> leaving(hiddenCount, false);
  size_t shown = 0;
  auto walk = [&]() {
    const int rows = RowCount();
    size_t h = 0;
    int last = INT32_MIN;   // the real index of the hidden row met last
    bool gapShown = false;  // the fate of the hidden rows after the last shown row met
    bool open = false;      // a contracted node of span 0 waits for the next node
    auto take = [&](size_t H) {
      const int idx = idxAt(placeOf(H));
      if (idx < last) return false;
      last = idx;
      if (gapShown) {
        leaving[placeOf(H)] = true;
        ++shown;
      }
      return true;
    };
    for (int d = 0; d < rows; ++d) {
      PrefetchRowsAhead(d, rows);
      // The hidden rows at or below this row's real index lie before it.
      int real = d + int(h);
      for (; h < hiddenCount && idxAt(placeOf(h)) <= real; ++h, ++real)
        if (!take(h)) return false;
      TCellGraphic* g = d >= FixedRows() ? NodeOf(this, d) : nullptr;
      if (g) open = false;
      if (g && g->CellBoolean) {
        if (g->CellIndex == 0) open = true;
        gapShown = true;
      } else {
        gapShown = open;
      }
    }
    // The hidden rows after the last shown row.
    for (; h < hiddenCount; ++h)
      if (!take(h)) return false;
    return true;
  };
  if (hiddenCount > 0 && !walk()) {
    byIdx.resize(hiddenCount);
    for (size_t k = 0; k < hiddenCount; ++k) byIdx[k] = k;
    std::stable_sort(byIdx.begin(), byIdx.end(), [&](size_t a, size_t b) { return idxAt(a) < idxAt(b); });
    leaving.assign(hiddenCount, false);
    shown = 0;
    walk();
  }
  const bool inOrder = byIdx.empty();
  TLargeVector<size_t>().swap(byIdx);
  if (shown > 0) {
    const int top = TopRow(), row = Row();
    const bool disjunct = MouseActions()->DisjunctRowSelect();
    MouseActions()->SetDisjunctRowSelect(false);
    const bool rowSelect = Options().Contains(goRowSelect);
    if (rowSelect) SetOptions(Options() - goRowSelect);
    try {
      PutBackMarked(leaving, inOrder);
      if (rowSelect) {
        SetOptions(Options() + goRowSelect);
        SetRowEx(std::min(row, RowCount() - 1));
        SetTopRowEx(std::min(top, RowCount() - 1));
      }
    } catch (...) {
      MouseActions()->SetDisjunctRowSelect(disjunct);
      throw;
    }
    MouseActions()->SetDisjunctRowSelect(disjunct);
  }
  VisitNodeRows(Visit);
}

void TDavEvadurAvuz::ContractAll() {
  BeginUpdate();
  try {
    // The rows to hide, in a list of large blocks: a million of them on small pages cost
    // a fault each 1,024 rows, more than the hiding itself on first use.
    TLargeVector<int> list;
    // Every node expanded, then each outer node (one below no span) contracted over the
    // rows of its span, the nodes inside it left expanded. Without ExpandOne the states are
    // set by the expansion's own visit of the node rows, so that each node's graphic is
    // read once for both.
    int next = FixedRows(), last = -1;
    auto contract = [&](int r, TCellGraphic* g) {
      if (r <= last) {
        // The visit starts again from the top.
        list.clear();
        next = FixedRows();
      }
      last = r;
      if (r < next) {
        g->CellBoolean = false;
        return;
      }
      g->CellBoolean = true;
      int end = r + g->CellIndex;
      if (g->CellIndex <= 0) {
        end = RowCount();
        for (int k = r + 1; k < RowCount(); ++k)
          if (IsNode(k)) { end = k; break; }
      }
      end = std::min(end, RowCount());
      if (list.empty()) list.reserve(size_t(RowCount()));
      for (int k = r + 1; k < end; ++k) list.push_back(k);
      next = std::max(end, r + 1);
    };
    if (!CellNode()->ExpandOne) {
      BeginUpdate();
      try {
        ExpandAllAtOnce(contract);
      } catch (...) {
        EndUpdate();
        throw;
      }
      EndUpdate();
      CalcFooter(-1);
    } else {
      ExpandAll();
      VisitNodeRows(contract);
    }
    if (!list.empty()) HideRowVector(list);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  CellControlsUpdate();
  CalcFooter(-1);
}

int TDavEvadurAvuz::GetParentRow(int ARow) {
  if (NodeCount == 0) return -1;
  int limit = 65535, result = -1;
  if (IsNode(ARow)) {
    limit = GetNodeLevel(ARow);
    result = ARow;
  }
  int H = 0;
  for (int i = std::min(ARow, RowCount() - 1); i >= GetFixedRowsEx(); --i) {
    if (!IsNode(i) || GetNodeLevel(i) >= limit) continue;
    const int span = GetNodeSpan(i);
    if (GetNodeState(i)) H += span - 1;
    if (i + span - H > ARow) return i;
  }
  return result;
}

void TDavEvadurAvuz::InsertNormalRow(int ARow) {
  InsertRows(RemapRow(ARow), 1, true);
  for (int k = 0; k < NumHiddenRows(); ++k)
    if (TGridItem* it = Record(HiddenRowStore(), k); it->Idx > ARow) it->Idx++;
}

void TDavEvadurAvuz::RemoveNormalRow(int ARow) { RemoveRows(ARow, 1); }

void TDavEvadurAvuz::InsertChildRow(int ARow, int Offset) {
  int D = RemapRow(ARow);
  // A row outside the grid, or a place InsertRows would refuse: nothing changes (no span,
  // level or hidden record is touched for a row that is not inserted).
  if (D < 0 || D >= RowCount() || int64_t(D) + Offset < 0 || int64_t(D) + Offset > RowCount()) return;
  int Level = 1;
  const int P = GetParentRow(D);
  const int PR = P == -1 ? -1 : RemapRowInv(P);
  (void)PR;
  if (P != -1) {
    UpdateNodeSpan(P, 1);
    UpdateSubNodeCount(P, 1);
    ExpandNode(PR);
    Level = GetNodeLevel(P);
  }
  int A = P, cur = Level;
  while (cur > 1 && A != -1 && A >= FixedRows()) {
    const int up = GetParentRow(A);
    if (up == -1 || up == A) break;
    A = up;
    const int lv = GetNodeLevel(A);
    if (lv < cur) {
      UpdateNodeSpan(A, 1);
      UpdateSubNodeCount(A, 1);
      ExpandNode(RemapRowInv(A));
      cur = lv;
    }
  }
  // Expanding may have moved the row: take its display index anew.
  D = RemapRow(ARow);
  bool moveContent = false;
  if (IsNode(D) && Offset == 0) {
    Offset = 1;
    moveContent = true;
  }
  // Real index of the new row: hidden rows from there on move down one.
  const int inserted = D + Offset > 0 ? RemapRowInv(D + Offset - 1) + 1 : 0;
  InsertRows(D + Offset, 1, true);
  if (moveContent) {
    for (int c = 0; c < TotalColCount(); ++c) {
      SetGridCell(c, D + 1, GetGridCell(c, D));
      SetGridCell(c, D, "");
      if (c > 0) {
        SetObjectEx(c, D + 1, GetObjectEx(c, D));
        SetObjectEx(c, D, nullptr);
      }
    }
  }
  if (P != -1) SetRowNodeLevel(D + Offset, Level);
  // Only the hidden rows at or beyond the new row move down; those above keep their index.
  for (int k = 0; k < NumHiddenRows(); ++k)
    if (TGridItem* it = Record(HiddenRowStore(), k); it->Idx >= inserted) it->Idx++;
}

void TDavEvadurAvuz::RemoveChildRow(int ARow) {
  const int D = RemapRow(ARow);
  if (D < 0 || D >= RowCount()) return;
  int P = GetParentRow(D);
  if (P == D) {
    // A node row: the spans to shorten are those of the nodes around it, of lower level.
    // The node found above it may be a sibling (or inside one), which does not hold it.
    const int level = GetNodeLevel(D);
    P = D > FixedRows() ? GetParentRow(D - 1) : -1;
    while (P != -1 && GetNodeLevel(P) >= level) P = P > FixedRows() ? GetParentRow(P - 1) : -1;
  }
  if (P != -1) {
    const int L = GetNodeLevel(P);
    if (GetNodeSpan(P) > 1) {
      UpdateNodeSpan(P, -1);
      UpdateSubNodeCount(P, -1);
    }
    for (;;) {
      ExpandNode(RemapRowInv(P));
      if (GetNodeLevel(P) <= 1) break;
      const int up = GetParentRow(P);
      if (up == -1 || up == P || GetNodeLevel(up) >= L) break;
      P = up;
      if (GetNodeSpan(P) > 1) {
        UpdateNodeSpan(P, -1);
        UpdateSubNodeCount(P, -1);
      }
    }
  }
  RemoveRowsInternal(RemapRow(ARow), 1);
}
