// VezIdid, grouping: rows are gathered under a header node per run of equal values of one
// column, which then leaves the grid; sub-grouping splits every group by a second column.
#include <algorithm>

#include "grid/VezIdid.h"
#include "grid/VezIdidEdit.h"

namespace {
// Before the first row: a value no cell is expected to hold.
const std::string kSentinel = "\xFF\xFE";

void LookRow(TDavEvadurAvuz* G, int ARow, TColor C, TColor CTo, TColor Text, bool Rgb) {
  auto conv = [Rgb](TColor c) { return Rgb ? TColor(ColorToRGB(c)) : c; };
  if (C != clNone) G->RowColor(ARow, conv(C));
  if (CTo != clNone) G->RowColorTo(ARow, conv(CTo));
  if (Text != clNone) G->RowFontColor(ARow, conv(Text));
}

void LookMerged(TDavEvadurAvuz* G, int ACol, int ARow, TColor C, TColor CTo, TColor Text) {
  const int n = G->ColCount() - ACol;
  if (n > 1) G->MergeCells(ACol, ARow, n, 1);
  if (C != clNone) G->SetColors(ACol, ARow, C);
  if (CTo != clNone) G->SetColorsTo(ACol, ARow, CTo);
  if (Text != clNone) G->SetFontColors(ACol, ARow, Text);
}
}  // namespace

void TDavEvadurAvuz::SetGroupColumn(int Value) {
  if (Value == -1) UnGroup();
  else if (Value > 0) Group(Value);
}

void TDavEvadurAvuz::Group(int ACol) {
  if (ACol <= 0 || ACol < FixedCols()) return;
  // A grouped grid lacks its group column: the column is checked against the grid as it is
  // once ungrouped.
  if (FGroupColumn != -1) UnGroup();
  if (ACol >= ColCount()) return;
  if (RowCount() <= FixedRows() + FixedFooters()) return;
  TGrouping* gs = Grouping();
  // A walk that would start no group leaves the grid as it is: every normal row must be
  // walkable and the first value must differ from the sentinel.
  if (GetGridCell(ACol, FixedRows()) == kSentinel) return;
  BeginUpdate();
  try {
    FGroupColumn = ACol;
    GroupColumnWidth = ColWidths(ACol);
    if (FixedRows() > 0) GroupHeaderText = GetGridCell(ACol, 0);
    if (FixedFooters() > 0) GroupFooterText = GetGridCell(ACol, RowCount() - 1);
    if (SortSettings()->AutoSortForGrouping) {
      SortSettings()->Column = ACol;
      QSort();
      // The sort left the rows' cells scattered over the store: the walks below read
      // them in order again.
      PackRowSlots();
    }
    const int T = ACol == 1 ? 2 : 1;
    const bool summary = gs->Summary;
    const bool mergedSummary = gs->MergeSummary && summary;
    // The groups, each a run of equal values: their first rows and values.
    const int first = FixedRows(), last = RowCount() - FixedFooters() - 1;
    std::vector<int> starts;
    std::vector<std::string> values;
    {
      const std::string* prev = &kSentinel;
      for (int r = first; r <= last; ++r) {
        const std::string& v = CellText(ACol, r);
        if (v != *prev) {
          starts.push_back(r);
          values.push_back(v);
        }
        prev = &v;
      }
    }
    // Where each group's header and summary rows go: before group g come g headers and,
    // with summaries, g summary rows. All of them go in with one move of the rows.
    const int G = int(starts.size());
    std::vector<int> heads(static_cast<size_t>(G)), sums(static_cast<size_t>(G)), places;
    places.reserve(size_t(summary ? 2 * G : G));
    for (int g = 0; g < G; ++g) {
      const int items = (g + 1 < G ? starts[size_t(g) + 1] : last + 1) - starts[size_t(g)];
      heads[size_t(g)] = starts[size_t(g)] + g * (summary ? 2 : 1);
      sums[size_t(g)] = heads[size_t(g)] + items + 1;
      places.push_back(heads[size_t(g)]);
      if (summary) places.push_back(sums[size_t(g)]);
    }
    InsertEmptyRowsAt(places);
    // The rows are then dressed in the order the walk down the groups dresses them: a
    // group's header when the group starts; when the next one starts, the summary of the
    // group before it and its node; at the end, the last group's node and summary.
    auto header = [&](int g) {
      const int R = heads[size_t(g)];
      SetCellEx(T, R, values[size_t(g)]);
      if (!gs->MergeHeader) LookRow(this, R, gs->HeaderColor, gs->HeaderColorTo, gs->HeaderTextColor, true);
    };
    auto summaryRow = [&](int g) {
      const int R = sums[size_t(g)];
      AddSummary(RemapRowInv(R));
      if (!mergedSummary) LookRow(this, R, gs->SummaryColor, gs->SummaryColorTo, gs->SummaryTextColor, true);
    };
    header(0);
    for (int g = 0; g < G; ++g) {
      if (g > 0 && summary) summaryRow(g - 1);
      AddNode(RemapRowInv(heads[size_t(g)]), sums[size_t(g)] - heads[size_t(g)]);
      if (g + 1 < G) header(g + 1);
    }
    if (!gs->MergeHeader)
      LookRow(this, heads[size_t(G) - 1], gs->HeaderColor, gs->HeaderColorTo, gs->HeaderTextColor, false);
    if (summary) summaryRow(G - 1);
    RemoveCols(ACol, 1);
    if (gs->MergeHeader || mergedSummary) {
      for (int r = FixedRows(); r < RowCount(); ++r) {
        if (IsNode(r) && gs->MergeHeader) LookMerged(this, 1, r, gs->HeaderColor, gs->HeaderColorTo, gs->HeaderTextColor);
        if (mergedSummary && IsSummary(r))
          LookMerged(this, 1, r, gs->SummaryColor, gs->SummaryColorTo, gs->SummaryTextColor);
      }
    }
    SetRowEx(FixedRows());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  if (SearchFooter()->Visible() && SearchPanel()) {
    SearchPanel()->SetWidth(SearchPanel()->Width() + 1);
    SearchPanel()->SetWidth(SearchPanel()->Width() - 1);
  }
}

void TDavEvadurAvuz::UnGroup() {
  if (FGroupColumn <= 0) return;
  ExpandAll();
  TGrouping* gs = Grouping();
  // Columns removed since grouping can leave fewer than the group column's place: it
  // comes back as the last column then.
  const int gc = std::min(FGroupColumn, TotalColCount());
  const int T = FGroupColumn == 1 ? 2 : 1;
  // Column indexes below count the group column again.
  FGroupColumn = -1;
  InsertCols(gc, 1);
  // gc is a real column; with columns hidden since grouping it shows at another index.
  SetColWidths(RemapColInv(gc), GroupColumnWidth);
  if (FixedRows() > 0) SetGridCell(gc, 0, GroupHeaderText);
  if (FixedFooters() > 0) SetGridCell(gc, RowCount() - 1, GroupFooterText);
  // The header and summary rows are emptied where they are and taken out together at the
  // end; the walk sees the grid as if each had gone at once: a summary row ahead of it
  // (taken already) is passed and shortens the walk, as its going shortened the grid.
  auto empty = [&](int row, bool merged, TColor c, TColor cTo) {
    if (merged) SplitCells(T, row);
    else {
      if (c != clNone) RowColor(row, clNone);
      if (cTo != clNone) RowColorTo(row, clNone);
    }
    ClearRect(0, row, ColCount() - 1, row);
    // The row leaves without freeing what it holds: properties in columns hidden since
    // grouping, which the shown columns do not reach, are freed here too.
    if (FHiddenColCount > 0) ClearPropRect(0, row, TotalColCount() - 1, row);
  };
  const int rows = RowCount();
  TLargeVector<char> gone(size_t(rows), 0);
  std::vector<int> taken;
  int ahead = 0;
  std::string V;
  // The header rows, when known without looking at every row (the walk only goes down,
  // and the rows stay in place until the end).
  std::vector<int> nodes;
  const std::vector<int>* known = NodeRows();
  if (known) nodes = *known;
  size_t next = 0;
  auto isNode = [&](int r) {
    if (!known) return IsNode(r);
    while (next < nodes.size() && nodes[next] < r) ++next;
    return next < nodes.size() && nodes[next] == r;
  };
  int R = FixedRows();
  while (R <= rows - FixedFooters() - 1 - ahead) {
    if (gone[size_t(R)]) {
      --ahead;
      ++R;
      continue;
    }
    if (isNode(R)) {
      // The row S rows further down among those still there.
      const int S = GetNodeSpan(R);
      int at = R;
      for (int left = S; left > 0 && at < rows;)
        if (++at < rows && !gone[size_t(at)]) --left;
      if (gs->Summary && S >= 0 && at < rows && IsSummary(at)) {
        empty(at, gs->MergeSummary, gs->SummaryColor, gs->SummaryColorTo);
        gone[size_t(at)] = 1;
        taken.push_back(at);
        if (at > R) ++ahead;
      }
      V = GetGridCell(T, R);
      RemoveNode(RemapRowInv(R));
      ClearPropCell(0, R);
      empty(R, gs->MergeHeader, gs->HeaderColor, gs->HeaderColorTo);
      gone[size_t(R)] = 1;
      taken.push_back(R);
    } else {
      SetGridCell(gc, R, V);
    }
    ++R;
  }
  std::vector<int> sorted = taken;
  std::sort(sorted.begin(), sorted.end());
  RemoveRowsAt(sorted, taken);
  Invalidate();
}

void TDavEvadurAvuz::SubGroup(int ACol) {
  if (ACol < FixedCols() || ACol + 1 >= ColCount()) return;
  // At most one normal row: nothing to split.
  if (RowCount() - FixedFooters() <= FixedRows() + 1) return;
  TGrouping* gs = Grouping();
  BeginUpdate();
  try {
    const int T = ACol + 1;
    std::string prev = kSentinel;
    int H = -1, R = FixedRows() + 1;
    auto boundaryRow = [&](int r) { return IsNode(r) || IsSummary(r); };
    while (R < RowCount() - FixedFooters()) {
      const std::string V = GetCellEx(ACol, R);
      if (V != prev || boundaryRow(R)) {
        if (H != -1 && !boundaryRow(H)) {
          AddNode(RemapRowInv(H), R - H);
          GetCellGraphic(0, H)->CellVariant = ACol;
        }
        if (!boundaryRow(R)) {
          InsertChildRow(RemapRowInv(R), 0);
          SetCellEx(T, R, V);
          if (gs->MergeHeader) LookMerged(this, T, R, gs->HeaderColor, gs->HeaderColorTo, gs->HeaderTextColor);
          else LookRow(this, R, gs->HeaderColor, gs->HeaderColorTo, gs->HeaderTextColor, true);
        }
        H = R;
        ++R;
      }
      if (R < RowCount() && !boundaryRow(R - 1)) {
        prev = GetGridCell(ACol, R);
        SetGridCell(ACol, R, "");
        ++R;
      } else {
        prev = kSentinel;
      }
    }
    if (H != -1 && !IsSummary(H)) {
      if (!IsNode(H)) {
        AddNode(RemapRowInv(H), R - H);
        GetCellGraphic(0, H)->CellVariant = ACol;
        LookRow(this, H, gs->HeaderColor, gs->HeaderColorTo, gs->HeaderTextColor, false);
      }
      if (R <= RowCount() - 1 && !boundaryRow(R - 1)) {
        SetGridCell(ACol, R, "");
        ++R;
      }
      if (gs->Summary) {
        InsertRows(R, 1, false);
        AddSummary(RemapRowInv(R));
        if (gs->MergeSummary) LookMerged(this, T, R, gs->SummaryColor, gs->SummaryColorTo, gs->SummaryTextColor);
        else LookRow(this, R, gs->SummaryColor, gs->SummaryColorTo, gs->SummaryTextColor, true);
      }
    }
    SetRowEx(FixedRows());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TDavEvadurAvuz::SubUnGroup(int ACol) {
  // A negative column names no sub-group: AddNode's nodes carry -1 as their column.
  if (ACol < 0) return;
  ExpandAll();
  std::string V;
  // The rows get the value of the sub-group header of ACol above them; rows with no such
  // header above (all of them when ACol was never sub-grouped) keep their cells.
  bool inside = false;
  int R = FixedRows();
  while (R <= RowCount() - FixedFooters() - 1) {
    TCellGraphic* g = IsNode(R) ? GetCellGraphic(0, R) : nullptr;
    if (g && g->CellVariant == ACol) {
      V = GetGridCell(ACol + 1, R);
      inside = true;
      RemoveNode(RemapRowInv(R));
      RemoveChildRow(RemapRowInv(R));
    } else if (g || IsSummary(R)) {
      ++R;
    } else {
      if (inside) SetGridCell(ACol, R, V);
      ++R;
    }
  }
}

void TDavEvadurAvuz::GroupCalc(int ACol, int Kind) {
  int R = FixedRows();
  while (R < RowCount()) {
    if (!IsNode(R) || GetNodeState(R)) {
      ++R;
      continue;
    }
    const int S = std::max(1, GetNodeSpan(R));
    const int target = Grouping()->Summary ? R + S : R;
    const int from = R + 1, to = R + S - 1;
    if (target < RowCount()) {
      switch (Kind) {
        case 1: SetFloats(ACol, target, ColumnSum(ACol, from, to)); break;
        case 2: SetFloats(ACol, target, ColumnAvg(ACol, from, to)); break;
        case 3: SetFloats(ACol, target, ColumnMin(ACol, from, to)); break;
        case 4: SetFloats(ACol, target, ColumnMax(ACol, from, to)); break;
        case 5: SetInts(ACol, target, S - 1); break;
        case 6: SetFloats(ACol, target, ColumnCustomCalc(ACol, from, to)); break;
        default: break;
      }
    }
    R += S;
  }
}

// ---------------------------------------------------------------------------------------
// Many rows in or out at once: the rows in between move once, and the cell properties
// learn their new rows once, where inserting or removing the rows one at a time moved
// every row below each of them and walked every row's objects each time.
void TDavEvadurAvuz::InsertEmptyRowsAt(const std::vector<int>& Places) {
  if (Places.empty()) return;
  const int oldCount = RowCount(), n = int(Places.size()), newCount = oldCount + n;
  // A floating footer row stays last while rows come in: the rows go in one by one.
  if (FFloatingFooter->Visible() || Places.front() < 0 || Places.back() >= newCount) {
    for (int p : Places) InsertRows(p, 1, false);
    return;
  }
  const int lastWidth = ColWidths(ColCount() - 1);
  SetRowCountEx(newCount);
  // The new rows come from the end of the grid; the rows from the first place on move
  // down, in order, past the new rows above them.
  const int first = Places.front();
  // The lists of a move of many rows take large pages (see TLargeVector).
  TLargeVector<int> order;
  order.reserve(size_t(newCount - first));
  size_t k = 0;
  for (int r = first, old = first, fresh = oldCount; r < newCount; ++r)
    if (k < Places.size() && Places[k] == r) {
      order.push_back(fresh++);
      ++k;
    } else {
      order.push_back(old++);
    }
  // Rows all of one height keep their heights where they are: moving them would take a
  // list of every row's height (4 MB of fresh memory on a million rows, on a process's
  // first use dearer than the move) and change nothing.
  PermuteRowsByOrder(first, order, !SameRowHeightsFrom(size_t(first)));
  RowsMovedOwners(first, newCount - first);
  for (int p : Places) {
    if (RowHeights(p) != GetDefRowHeightEx()) SetRowHeights(p, GetDefRowHeightEx());
    DropRows(p, p);  // fresh rows come in empty, as InsertRows makes them
  }
  if (ShowModified()->Enabled())
    for (int p : Places)
      if (p < FModifiedRows->Count()) FModifiedRows->Insert(p, 0);
  if (ColWidths(ColCount() - 1) != lastWidth) SetColWidths(ColCount() - 1, lastWidth);
  if (!FDestroyingGrid) CellsChanged(TRect{0, first, ColCount() - 1, Places.back() + 1});
}

void TDavEvadurAvuz::RemoveRowsAt(const std::vector<int>& Rows, const std::vector<int>& Taken) {
  if (Rows.empty()) return;
  // Where a row leaves, in the grid as it is when it leaves.
  auto placeOf = [&Taken](size_t k) {
    int above = 0;
    for (size_t j = 0; j < k; ++j) above += Taken[j] < Taken[k];
    return Taken[k] - above;
  };
  // Modified and selected row flags and a floating footer row follow each row removal
  // by themselves: the rows go one by one.
  if (ShowModified()->Enabled() || MouseActions()->DisjunctRowSelect() || FFloatingFooter->Visible()) {
    for (size_t k = 0; k < Taken.size(); ++k) IRemoveRows(placeOf(k), 1, false);
    return;
  }
  for (int r : Rows) SplitCutMerges(r, 1);
  const int count = RowCount(), n = int(Rows.size()), first = Rows.front();
  // The rows that stay close up in order; the rows taken go to the end and leave there.
  TLargeVector<int> order;
  order.reserve(size_t(count - first));
  for (int r = first, k = 0; r < count; ++r)
    if (k < n && Rows[size_t(k)] == r) ++k;
    else order.push_back(r);
  order.insert(order.end(), Rows.begin(), Rows.end());
  PermuteRowsByOrder(first, order, !SameRowHeightsFrom(size_t(first)));
  RowsMovedOwners(first, count - n - first);
  RemoveRowBlock(count - n, n, false, false, true, first);
  for (size_t k = 0; k < Taken.size() && OnRowMoved; ++k) ReportRowsDeleted(placeOf(k), 1, count - int(k));
}
