// VezIdid, dimensions and cell accessors: the counts that keep a header row, sizes, the
// accessors that reach hidden rows, wide text, the column order, the current cell, the
// editor text and the per-cell load, save and calculation hooks.
#include <algorithm>
#include <typeinfo>

#include "foundation/DizUtil.h"
#include "foundation/Deahtml.h"
#include "grid/VezIdid.h"

std::u16string TDavEvadurAvuz::DecodeWide(const std::string& S) { return DecodeWideStr(S); }

// ---------------------------------------------------------------------------------------
// Counts.
void TDavEvadurAvuz::DropRows(int First, int Last) {
  if (Last < First || Last < 0) return;
  First = std::max(First, 0);
  // Properties are freed first; the store then empties the rows in one step (texts and
  // object slots of every column).
  if (CellPropertiesCreated()) {
    int cols = std::max({ColCount(), TotalColCount(), FMaxColCount});
    ClearPropRect(0, First, cols - 1, Last);
    FreePropsBeyond(First, Last);
  }
  ClearRowSlots(First, Last);
}

int TDavEvadurAvuz::RowsHeld() const {
  // Cells kept by row number far below the store (INT32_MAX and past) are not walked.
  const std::int64_t store = ObjectRowEnd();
  return std::max({RowCount(), FMaxRowCount, store <= INT32_MAX ? int(store) : 0});
}

void TDavEvadurAvuz::DropCols(int First, int Last) {
  // Columns that hold nothing (as those past the last one mostly do) need no walk; a node
  // level kept as a row's mark stands for a column-0 object.
  if ((First > 0 || !HasRowMarks()) && ColumnsHoldNothing(First, Last)) return;
  const int rows = RowsHeld();
  // Most cells of a column that leaves are empty: each is read once in place, and only
  // what it holds is cleared.
  for (int c = First; c <= Last; ++c)
    for (int r = 0; r < rows; ++r) {
      if (TObject* o = GetGridObject(c, r)) {
        if (ObjectAs<TCellProperties>(o)) ClearPropRect(c, r, c, r);
        else SetGridObject(c, r, nullptr);
      } else if (c == 0 && RowMark(r) != 0) {
        ClearPropRect(0, r, 0, r);  // a node level kept as the row's mark
      }
      if (!CellText(c, r).empty()) SetGridCell(c, r, "");
    }
}

void TDavEvadurAvuz::SetRowCountEx(int Value) {
  int oldCount = RowCount();
  // The header rows: those fixed now, or asked to be fixed when the grid was too short.
  int header = std::max(GetFixedRowsEx(), FRememberedFixedRows);
  if (RowCount() == GetFixedRowsEx() && FixedRowAlways) UnHideSelection();
  if (Value < 1) Value = 1;
  // A visible floating footer moves with the end of the grid; a header row is never taken
  // for the footer, nor overwritten by it.
  bool moveFooter = FFloatingFooter->Visible() && Value != oldCount && oldCount > header && Value > header;
  // Rows that leave the grid are emptied, so that growing it again shows empty rows; the
  // nodes on them end. A contracted node's items go with its row: left behind, they would
  // be hidden rows no node shows, counted in the grid's rows below its end.
  if (Value < oldCount) {
    TNodeItems fallen;
    if (NodeCount > 0 && NumHiddenRows() > 0)
      for (int D = std::max(Value, 0); D < oldCount; ++D)
        if (TCellGraphic* g = GetCellGraphic(0, D); g && g->CellType == ctNode && g->CellBoolean) {
          fallen = ItemsOfContractedNodes(D, oldCount - D);
          break;
        }
    EndNodesOfRows(Value, oldCount - 1);
    // Freeing a record takes it out of the hidden rows, with its cells' properties. The
    // records go together: one by one, each searched the list and closed it up behind it.
    if (!fallen.empty()) {
      // fallen lists its records in the hidden rows' order.
      const auto& records = FHiddenRows->ItemList();
      std::vector<bool> leaving(records.size(), false);
      for (size_t i = 0, k = 0; i < records.size() && k < fallen.size(); ++i)
        if (records[i] == fallen[k].first) {
          leaving[i] = true;
          ++k;
        }
      TGridItem::TBatch batch(0);
      FHiddenRows->FreeItems(leaving);
    }
  }
  if (Value < oldCount && !moveFooter) DropRows(Value, std::max(oldCount, FMaxRowCount) - 1);
  SetRowCount(Value);
  if (Value > FRememberedFixedRows && FixedRowAlways && TCustomGrid::FixedRows() != FRememberedFixedRows)
    SetFixedRowsEx(FRememberedFixedRows);
  FMaxRowCount = std::max(FMaxRowCount, Value);
  FDisplTextRowLimit = Value;
  UpdateFooter();
  UpdateVScroller();
  UpdateHScroller();
  UpdateScrollBars(false);
  if (moveFooter) {
    // The old last row's texts go to the new last row, then the old last row is emptied.
    // Shrinking also empties the rows that left the grid (kept until now so that the footer
    // could be read from them).
    int cols = ColCount();
    for (int c = 0; c < cols; ++c) SetGridCell(c, Value - 1, GetGridCell(c, oldCount - 1));
    FFooterUpdating = true;
    if (Value > oldCount) DropRows(oldCount - 1, oldCount - 1);
    else DropRows(Value, std::max(oldCount, FMaxRowCount) - 1);
    FFooterUpdating = false;
    CalcFooter(-1);
  }
}

void TDavEvadurAvuz::SetColCountEx(int Value) { SetShownColCount(Value, true); }

void TDavEvadurAvuz::SetShownColCount(int Value, bool DropLeaving, int Emptied) {
  if (Value < 1) Value = 1;
  int oldCount = ColCount();
  // Columns that leave the grid are emptied. The store keeps columns by real index, the
  // hidden ones among them: the grid keeps the real columns up to the last shown one that
  // stays, and the hidden ones after it leave with the shown ones.
  if (Value < oldCount && DropLeaving) {
    const int end = std::max({oldCount + FHiddenColCount, FMaxColCount, int(FVisibleColumns.size())});
    int keep = Value + FHiddenColCount;
    if (FHiddenColCount > 0) {
      keep = RemapCol(Value - 1) + 1;
      FVisibleColumns.resize(std::min(FVisibleColumns.size(), size_t(keep)), true);
      FHiddenColumnWidths.resize(FVisibleColumns.size(), 0);
      FHiddenColCount = int(std::count(FVisibleColumns.begin(), FVisibleColumns.end(), false));
    }
    DropCols(std::max(keep, Emptied), end - 1);
  }
  SetColCount(Value);
  if (Value > FRememberedFixedCols && FixedColAlways && TCustomGrid::FixedCols() != FRememberedFixedCols)
    SetFixedColsEx(FRememberedFixedCols);
  FMaxColCount = std::max(FMaxColCount, Value);
  if (FHiddenColCount == 0 && static_cast<int>(FVisibleColumns.size()) < Value) {
    FVisibleColumns.resize(static_cast<size_t>(Value), true);
    FHiddenColumnWidths.resize(static_cast<size_t>(Value), 0);
  }
  UpdateFooter();
  SetBounds(Left(), Top(), Width(), Height());
  UpdateHScroller();
  UpdateVScroller();
  UpdateScrollBars(false);
}

int TDavEvadurAvuz::GetFixedRowsEx() const {
  int n = TCustomGrid::FixedRows();
  return n == 0 && FixedRowAlways ? 1 : n;
}

int TDavEvadurAvuz::GetFixedColsEx() const {
  int n = TCustomGrid::FixedCols();
  return n == 0 && FixedColAlways ? 1 : n;
}

void TDavEvadurAvuz::SetFixedRowsEx(int Value) {
  if (Value < 0) Value = 0;
  int fixed = Value;
  if (Value >= RowCount() && FixedRowAlways) fixed = RowCount() - 1;
  SetFixedRows(fixed);
  if (!Loading()) FRememberedFixedRows = Value;
}

void TDavEvadurAvuz::SetFixedColsEx(int Value) {
  SetFixedCols(Value);
  if (!Loading()) FRememberedFixedCols = Value;
}

void TDavEvadurAvuz::SetDefRowHeightEx(int Value) {
  SetDefaultRowHeight(Value);
  if (Designing()) FFixedRowHeight = Value;
  FFloatingFooter->SetHeight(Value);
}

void TDavEvadurAvuz::SetFixedColWidth(int W) {
  if (Loading() || W == DefaultColWidth()) return;
  for (int c = 0; c < GetFixedColsEx() && c < ColCount(); ++c) SetColWidths(c, W);
}

void TDavEvadurAvuz::SetFixedRowHeight(int H) {
  FFixedRowHeight = H;
  if (Loading()) return;
  if (H == DefaultRowHeight()) {
    SetDefaultRowHeight(H);
  } else {
    for (int r = 0; r < GetFixedRowsEx() && r < RowCount(); ++r) SetRowHeights(r, H);
  }
}

void TDavEvadurAvuz::SetFixedFooters(int Value) {
  FFixedFooters = std::max(0, Value);
  Invalidate();
}

void TDavEvadurAvuz::SetFixedRightCols(int Value) {
  FFixedRightCols = std::max(0, Value);
  Invalidate();
}

void TDavEvadurAvuz::SetWordWrapEx(bool Value) {
  FWordWrapDefault = Value;
  if (auto* e = dynamic_cast<TDizInplaceEdit*>(InplaceEditor())) e->SetWordWrap(Value);
  if (FUpdateCount == 0) Invalidate();
}

// ---------------------------------------------------------------------------------------
// Accessors across hidden rows (real column, real row).
TGridItem* TDavEvadurAvuz::HiddenRowRecord(int ARealRow) const {
  for (int i = 0; i < FHiddenRows->Count(); ++i) {
    auto* item = static_cast<TGridItem*>(FHiddenRows->Items(i));
    if (item->Idx == ARealRow) return item;
  }
  return nullptr;
}

TStrings* TDavEvadurAvuz::HiddenRow(int ARow) {
  TGridItem* item = HiddenRowRecord(ARow);
  return item ? item->Items() : nullptr;
}

std::string TDavEvadurAvuz::GetCellsEx(int ACol, int ARow) {
  if (TGridItem* item = HiddenRowRecord(ARow)) {
    // Columns right of the record's cells read those it keeps beyond them.
    std::string s = ACol < 0 ? std::string() : ACol < item->CellCount() ? item->CellText(ACol) : item->TextBeyond(ACol);
    return GetDisplText(ACol, ARow, s);
  }
  return GetCellEx(ACol, RemapRow(ARow));
}

void TDavEvadurAvuz::SetCellsEx(int ACol, int ARow, const std::string& Value) {
  if (TGridItem* item = HiddenRowRecord(ARow)) {
    if (ACol < 0) return;
    // Beyond the grid's columns and the record's cells, a cell beyond them: shown, the
    // row has it there (the record's cells right of the columns are dropped then).
    if (ACol >= item->CellCount() && ACol >= TotalColCount()) {
      item->CellBeyond(ACol).Text = Value;
      return;
    }
    while (item->Items()->Count() <= ACol) item->Items()->Add("");
    item->Items()->Put(ACol, Value);
    return;
  }
  int r = RemapRow(ARow);
  SetCellEx(ACol, r, Value);
  int d = RemapColInv(ACol);
  if (d != ACol && d >= 0) RepaintCell(d, r);
}

std::string TDavEvadurAvuz::GetGridCellsEx(int ACol, int ARow) {
  if (TGridItem* item = HiddenRowRecord(ARow))
    return ACol < 0 ? std::string() : ACol < item->CellCount() ? item->CellText(ACol) : item->TextBeyond(ACol);
  return GetGridCell(ACol, RemapRow(ARow));
}

void TDavEvadurAvuz::SetGridCellsEx(int ACol, int ARow, const std::string& Value) {
  if (HiddenRowRecord(ARow)) {
    SetCellsEx(ACol, ARow, Value);
    return;
  }
  int r = RemapRow(ARow);
  SetGridCell(ACol, r, Value);
  int d = RemapColInv(ACol);
  if (d != ACol && d >= 0) RepaintCell(d, r);
}

void TDavEvadurAvuz::SetWideCellsEx(int ACol, int ARow, const std::u16string& Value) {
  SetCellsEx(ACol, ARow, EncodeWideStr(Value));
}

TObject* TDavEvadurAvuz::GetObjectsEx(int ACol, int ARow) {
  if (TGridItem* item = HiddenRowRecord(ARow)) {
    if (ACol < 0) return nullptr;
    TObject* o = ACol < item->CellCount() ? item->CellObject(ACol) : item->ObjectBeyond(ACol);
    if (auto* p = dynamic_cast<TCellProperties*>(o)) return p->CellObject;
    return o;
  }
  return GetObjectEx(ACol, RemapRow(ARow));
}

// A hidden row keeps a TCellProperties in the entry; the object goes into it.
void TDavEvadurAvuz::SetObjectsEx(int ACol, int ARow, TObject* Value) {
  if (TGridItem* item = HiddenRowRecord(ARow)) {
    if (ACol < 0) return;
    // Beyond the grid's columns and the record's cells, as SetCellsEx.
    TObject** entry = nullptr;
    if (ACol >= item->CellCount() && ACol >= TotalColCount()) {
      entry = &item->CellBeyond(ACol).Object;
    } else {
      while (item->Items()->Count() <= ACol) item->Items()->Add("");
    }
    auto* p = dynamic_cast<TCellProperties*>(entry ? *entry : item->Items()->Objects(ACol));
    if (!p) {
      p = new TCellProperties(this, ACol, ARow);
      p->WordWrap = FWordWrapDefault;
      // A node level the record kept as a mark moves into the object, as in the grid.
      if (ACol == 0 && !entry)
        if (const int mark = item->RowMark(); mark > 0) {
          p->NodeLevel = mark - 1;
          item->SetRowMark(0);
        }
      if (entry) *entry = p;
      else item->Items()->SetObjects(ACol, p);
    }
    p->CellObject = Value;
    return;
  }
  SetObjectEx(ACol, RemapRow(ARow), Value);
}

TObject* TDavEvadurAvuz::GetAllGraphicsObject(int ACol, int ARow) {
  if (TGridItem* item = HiddenRowRecord(ARow))
    return ACol < 0 ? nullptr : ACol < item->CellCount() ? item->CellObject(ACol) : item->ObjectBeyond(ACol);
  return GetGridObject(ACol, RemapRow(ARow));
}

void TDavEvadurAvuz::SetWideCells(int ACol, int ARow, const std::u16string& Value) {
  SetGridCell(ACol, ARow, EncodeWideStr(Value));
}

std::string TDavEvadurAvuz::GetStrippedCell(int ACol, int ARow) { return DecodeEntities(HTMLStrip(GetCellEx(ACol, ARow))); }

std::string TDavEvadurAvuz::GetOriginalCells(int ACol, int ARow) {
  int c = ColumnPosition(ACol);
  return GetCellEx(c == -1 ? ACol : c, ARow);
}

void TDavEvadurAvuz::SetOriginalCells(int ACol, int ARow, const std::string& Value) {
  int c = ColumnPosition(ACol);
  SetCellEx(c == -1 ? ACol : c, ARow, Value);
}

int TDavEvadurAvuz::SortedRowIndex(int ARow) {
  if (ARow >= 0 && ARow < FSortList->Count()) return RemapRowInv(FSortList->GetInteger(ARow));
  return RemapRowInv(ARow);
}

int TDavEvadurAvuz::UnSortedRowIndex(int ARow) {
  if (FSortList->Count() == 0) return ARow;
  int i = FSortList->IndexOf(ARow);
  return i < 0 ? FSortList->Count() : i;
}

std::string TDavEvadurAvuz::GetUnSortedCell(int ACol, int ARow) {
  int r = FSortList->Count() < ARow ? ARow : UnSortedRowIndex(ARow);
  return GetCellEx(ACol, r);
}

void TDavEvadurAvuz::SetUnSortedCell(int ACol, int ARow, const std::string& Value) {
  int r = FSortList->Count() < ARow ? ARow : UnSortedRowIndex(ARow);
  SetCellEx(ACol, r, Value);
}

int TDavEvadurAvuz::GetAllColWidths(int ACol) {
  if (IsHiddenColumn(ACol)) return HiddenColumnWidth(ACol);
  return ColWidths(RemapColInv(ACol));
}

void TDavEvadurAvuz::SetAllColWidths(int ACol, int W) {
  SetHiddenColumnWidth(ACol, W);
  if (!IsHiddenColumn(ACol)) SetColWidths(RemapColInv(ACol), W);
}

// ---------------------------------------------------------------------------------------
// Column order.
void TDavEvadurAvuz::SetColumnOrder() {
  FColumnOrder->Clear();
  for (int c = 0; c < ColCount(); ++c) FColumnOrder->Add(c);
}

int TDavEvadurAvuz::ColumnPosition(int ACol) const {
  if (FColumnOrder->Count() == 0) return ACol;
  int n = std::min(FColumnOrder->Count(), ColCount() + FHiddenColCount);
  int p = ACol;
  for (int i = 0; i < n; ++i)
    if (FColumnOrder->GetInteger(i) == ACol) {
      p = i;
      break;
    }
  if (FGroupColumn >= 0 && ACol >= FGroupColumn) --p;
  return p;
}

int TDavEvadurAvuz::ColumnAtPosition(int Pos) const {
  if (FColumnOrder->Count() == 0) return Pos;
  if (Pos < 0 || Pos >= FColumnOrder->Count()) return Pos;
  int c = FColumnOrder->GetInteger(Pos);
  if (FGroupColumn >= 0 && c >= FGroupColumn) ++c;
  return c;
}

void TDavEvadurAvuz::ResetColumnOrder() {
  if (FColumnOrder->Count() == 0) {
    SetColumnOrder();
    return;
  }
  bool moved = true;
  // Every move puts one column at its place, so the passes end.
  for (int guard = 0; moved && guard <= ColCount() * ColCount(); ++guard) {
    moved = false;
    for (int i = 0; i < ColCount() && i < FColumnOrder->Count(); ++i) {
      int target = FColumnOrder->GetInteger(i);
      if (target < i && target >= 0) {
        // The column-move handling takes the entry along in the order list.
        MoveColumn(i, target);
        moved = true;
      }
    }
  }
}

int TDavEvadurAvuz::ColumnByHeader(const std::string& Header) {
  for (int c = 0; c < TotalColCount(); ++c)
    if (GetCellsEx(c, 0) == Header) return c;
  return -1;
}

// ---------------------------------------------------------------------------------------
// The current cell and the editor text.
std::string TDavEvadurAvuz::GetCurrentCell() {
  TPoint b = BaseCell(GetRealCol(), GetRowEx());
  return GetGridCell(b.X, b.Y);
}

std::string TDavEvadurAvuz::GetCurrentDisplCell() {
  TPoint b = BaseCell(GetRealCol(), GetRowEx());
  return GetCellEx(b.X, b.Y);
}

void TDavEvadurAvuz::SetCurrentCell(const std::string& Value) {
  TPoint b = BaseCell(GetRealCol(), GetRowEx());
  SetCellEx(b.X, b.Y, Value);
}

void TDavEvadurAvuz::SetEditCell(const std::string& Value) { SetEditText(Col(), GetRowEx(), Value); }

void TDavEvadurAvuz::SetEditText(int ACol, int ARow, const std::string& Value) {
  // A cancelled edit writes nothing back.
  if (FCancellingEdit) return;
  int c = RemapCol(ACol);
  if (c < 0) return;
  TPoint b = BaseCell(c, ARow);
  TStringGrid::SetEditText(b.X, b.Y, Value);
}

std::string TDavEvadurAvuz::GetEditText(int ACol, int ARow) {
  FEditTextLoading = true;
  int c = RemapCol(ACol);
  if (c < 0) return std::string();
  if (auto* e = dynamic_cast<TDizInplaceEdit*>(InplaceEditor()))
    e->SetVAlign(GetCellAlignment(c, ARow) == taRightJustify);
  TPoint b = BaseCell(c, ARow);
  std::string s = TStringGrid::GetEditText(b.X, b.Y);
  if (!EditWithTags) s = DecodeEntities(HTMLStrip(s));
  return s;
}

// ---------------------------------------------------------------------------------------
// Per-cell hooks of the file formats.
void TDavEvadurAvuz::CalcCell(int ACol, int ARow, std::string& Value) { Value = GetCellEx(ACol, ARow); }

void TDavEvadurAvuz::LoadCell(int ACol, int ARow, const std::string& Value) {
  if (!OnLoadCell) {
    SetGridCell(ACol, ARow, Value);
    return;
  }
  std::string v = Value;
  OnLoadCell(this, ACol, ARow, v);
  SetGridCell(ACol, ARow, v);
}

std::string TDavEvadurAvuz::GetCheckTrue(int ACol, int ARow) {
  std::string v = "Y";
  if (OnGetCheckTrue) OnGetCheckTrue(this, ACol, ARow, v);
  return v;
}

std::string TDavEvadurAvuz::GetCheckFalse(int ACol, int ARow) {
  std::string v = "N";
  if (OnGetCheckFalse) OnGetCheckFalse(this, ACol, ARow, v);
  return v;
}

void TDavEvadurAvuz::SaveCell(int ACol, int ARow, std::string& Value) {
  Value = SaveFormatted ? GetFormattedCell(ACol, ARow) : GetGridCell(ACol, ARow);
  if (Value.empty() && GetCellType(ACol, ARow) == ctCheckBox) {
    bool state = false;
    GetCheckBoxState(ACol, ARow, state);
    Value = state ? GetCheckTrue(ACol, ARow) : GetCheckFalse(ACol, ARow);
  }
  // Only a text holding "<" can be HTML.
  switch (Value.find('<') == std::string::npos ? ttText : TextType(Value, true)) {
    case ttHTML:
      if (!SaveWithHTML) Value = DecodeEntities(HTMLStrip(Value));
      break;
    default: break;
  }
  if (OnSaveCell) OnSaveCell(this, ACol, ARow, Value);
}

// Whether SaveCell gives the stored text as it is for every cell whose text is not empty,
// holds no "<" and that has no cell properties (so no merging): no event, option or
// derived grid's override can change it. Writers test this once and then take such texts
// straight from the store, leaving the rest to SaveCell.
bool TDavEvadurAvuz::SavesStoredTexts() const {
  if (typeid(*this) != typeid(TDavEvadurAvuz) || OnSaveCell) return false;
  if (!SaveFormatted) return true;
  return !OnGetFloatFormat && !OnGetDisplText && !OnGetDisplWideText && !FURLShowInText &&
         !FGrouping->ShowGroupCount;
}
