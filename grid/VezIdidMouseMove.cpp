// VezIdid, what a move of the mouse keeps current: selection by dragging over row or
// column headers, the zones that decide what a button press does (the grid's own sizing of
// fixed columns and rows, the header selections, the selection resizer), the grid's own
// row and column moving with its arrows, anchors under the mouse with their enter and exit
// events and the hand cursor, the cell hint, and the sizing events and hint. The hover of
// fixed cells and the cell scroll bar follow the mouse in VezIdidMouse.cpp and
// VezIdidCellScroll.cpp. Also the application's hint for a cell (ShowHintProc).
#include <algorithm>

#include "foundation/Deahtml.h"
#include "grid/HTMLHintWindow.h"
#include "grid/VezIdid.h"
#include "platform/vcl/Forms.h"

namespace {
constexpr int kMoveResizerSquare = 6;
constexpr int kSizingReach = 3;  // a fixed border is grabbed less than this many pixels away

bool SameRect(const TGridRect& A, const TGridRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

}  // namespace

std::string TDavEvadurAvuz::AnchorAt(int ACol, int ARow, int X, int Y) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return {};
  const int rc = RemapCol(ACol) < 0 ? ACol : RemapCol(ACol);
  const std::string text = GetCellEx(rc, ARow);
  if (!EnableHTML || TextType(text, true) != ttHTML) return {};
  const TRect cr = CellRect(ACol, ARow);
  std::string anchor, plain, focused, title, ctlID, ctlValue, ctlType;
  int ex = 0, ey = 0, links = 0, hit = 0;
  TRect hot, ctl;
  const TRect tr{cr.Left + 3, cr.Top + 3, cr.Right, cr.Bottom};
  Canvas()->Font()->Assign(Font());
  HTMLDrawEx(Canvas(), text, tr, FGridImages, X, Y, -1, -1, 1, true, false, false, false, false, false, !EnhTextSize,
             false, 1.0, URLColor(), clNone, clNone, clGray, anchor, plain, focused, title, ex, ey, links, hit, hot,
             ctl, ctlID, ctlValue, ctlType, nullptr, dynamic_cast<TPictureContainer*>(FPictureContainer),
             HandleAllocated() ? Handle() : nullptr);
  return anchor;
}

// Dragging over the row (column) header selects whole rows (columns) from the header the
// press started on; near the bottom edge or over the fixed row the view scrolls by a row.
void TDavEvadurAvuz::HeaderDragSelect(int X, int Y, int ACol, int ARow) {
  if (SelectAnchor < 0) return;
  if (FMouseActions->RowSelect && MouseZone == 2 && ARow >= FixedRows() && ARow < RowCount() - FFixedFooters) {
    const int r = std::max(FixedRows(), ARow);
    SetSelection(TGridRect{FixedCols(), std::min(SelectAnchor, r), ColCount() - 1, std::max(SelectAnchor, r)});
    if (SelectionRectangle) Invalidate();
    if (Y > Height() - 4 && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
    else if (FixedRows() > 0 && Y < RowHeights(0) && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
  } else if (FMouseActions->ColSelect && MouseZone == 1 && ACol >= FixedCols()) {
    const int c = std::max(FixedCols(), ACol);
    SetSelection(TGridRect{std::min(SelectAnchor, c), FixedRows(), std::max(SelectAnchor, c), RowCount() - 1});
    if (SelectionRectangle) Invalidate();
  }
}

// The right border of fixed column i lies at the widths of columns 0 .. i plus a pixel for
// each grid line left of it; a point less than 3 pixels from it is in that column's sizing
// zone (likewise rows). During the grid's own fixed sizing the sizing line follows.
void TDavEvadurAvuz::FixedSizingZones(int X, int Y, int ACol, int ARow) {
  FixedColSizingZone = -1;
  FixedRowSizingZone = -1;
  const bool overCell = ACol >= 0 && ARow >= 0;
  if (overCell && !Designing()) {
    int border = -1;
    for (int i = 0; i < FixedCols(); ++i) {
      border += ColWidths(i) + 1;
      if (FMouseActions->SizeFixedCol && std::abs(border - X) < kSizingReach) FixedColSizingZone = i;
    }
    border = -1;
    for (int i = 0; i < FixedRows(); ++i) {
      border += RowHeights(i) + 1;
      if (FMouseActions->SizeFixedRow && std::abs(border - Y) < kSizingReach) FixedRowSizingZone = i;
    }
  }
  if (FixedColSizing) SizingLinePos = X;
  if (FixedRowSizing) SizingLinePos = Y;
  if (FixedColSizing || FixedRowSizing) Invalidate();
}

void TDavEvadurAvuz::MouseMoveZone(int X, int Y, int ACol, int ARow, bool ScrolledUp) {
  MouseZone = 0;
  if (SelectionResizer && SelectionRectangle) {
    const TGridRect s = Selection();
    const TRect r = CellRect(s.Right, s.Bottom);
    if (r.Right > r.Left && X >= r.Right - kMoveResizerSquare && X <= r.Right && Y >= r.Bottom - kMoveResizerSquare &&
        Y <= r.Bottom)
      MouseZone = 5;
  }
  if (MouseZone || ACol < 0 || ARow < 0) return;
  if (ARow < FixedRows() && ACol < FixedCols()) {
    if (FMouseActions->AllSelect) MouseZone = 3;
  } else if (ARow < FixedRows()) {
    if (FMouseActions->ColSelect && !InSizeZone(X, Y)) MouseZone = 1;
  } else if (ACol < FixedCols() || ScrolledUp) {
    if (FMouseActions->RowSelect && !InSizeZone(X, Y) && !InNodeRect(ARow, X)) MouseZone = 2;
  }
}

void TDavEvadurAvuz::MouseMove(TShiftState Shift, int X, int Y) {
  // A drag from the current cell selects a range rather than starting an edit.
  if (FLeftButtonIsDown && FMouseActions->RangeSelectAndEdit && Options().Contains(goEditing) && !EditActive())
    SetOptions(Options() - goEditing);
  const TGridRect before = Selection();
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  const int top = TopRow();
  HeaderDragSelect(X, Y, col, row);
  FixedSizingZones(X, Y, col, row);

  // The start of an OLE drag of a pending press, before the moving.
  if (OleDragMouseMove(Shift, X, Y)) return;

  if (!Designing()) {
    const TGridState state = GridState();
    if (state == gsColSizing || state == gsRowSizing) SizedDuringPress = true;
    if (state == gsColMoving || state == gsRowMoving) {
      bool allow = true;
      const int index = SelectAnchor >= 0 ? SelectAnchor : FMoveIndex;
      if (state == gsColMoving && OnColumnMove) OnColumnMove(this, index, allow);
      if (state == gsRowMoving && OnRowMove) OnRowMove(this, index, allow);
      if (!allow) FGridState = gsNormal;
    }
  }

  // The grid's own moving: the arrows mark the target, the events may refuse it.
  const TGridState state = GridState();
  const bool moving = (state == gsColMoving || state == gsRowMoving) && EnhRowColMove && !FixedColSizing &&
                      !FixedRowSizing && (X != DownPos.X || Y != DownPos.Y);
  TCursor claimed = crDefault;
  if (moving && col >= 0 && row >= 0) {
    bool allowed = true;
    if (state == gsColMoving) {
      const TRect r = CellRect(col, 0);
      const int edge = col < FMoveIndex ? r.Left : r.Right;
      const bool show = col >= FixedCols() && r.Right > r.Left;
      if (FArrows[0] && FArrows[1]) {
        FArrows[0]->SetBounds(edge - 5, r.Top - 8, FArrows[0]->Width(), FArrows[0]->Height());
        FArrows[1]->SetBounds(edge - 5, r.Bottom, FArrows[1]->Width(), FArrows[1]->Height());
        FArrows[0]->SetVisible(show);
        FArrows[1]->SetVisible(show);
      }
      if (OnColumnMoving) OnColumnMoving(this, col, allowed);
      if (X < ColWidths(0) * FixedCols() && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
      else if (X > Width() && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
    } else {
      const bool footer = FFloatingFooter && FFloatingFooter->Visible() && row == RowCount() - 1;
      if (!footer) {
        const TRect r = CellRect(0, row);
        const int edge = row < FMoveIndex ? r.Top : r.Bottom;
        const bool show = row >= FixedRows() && r.Bottom > r.Top;
        if (FArrows[2] && FArrows[3]) {
          FArrows[2]->SetBounds(r.Left - 10, edge - 5, FArrows[2]->Width(), FArrows[2]->Height());
          FArrows[3]->SetBounds(r.Right, edge - 5, FArrows[3]->Width(), FArrows[3]->Height());
          FArrows[2]->SetVisible(show);
          FArrows[3]->SetVisible(show);
        }
        if (OnRowMoving) OnRowMoving(this, row, allowed);
      }
      if (FixedRows() > 0 && Y < RowHeights(0) && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
      else if (Y > Height() && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
    }
    // The drag image of the moved column or row (ShowCells), or else the move button showing
    // its header, follows the mouse, held where it was taken.
    const bool cols = state == gsColMoving;
    const int index = FMoveIndex;
    const bool showCells = FDragDropSettings->ShowCells;
    if (index >= 0 && index < (cols ? ColCount() : RowCount())) {
      TPoint offset{0, 0};
      int dc = -1, dr = -1;
      if (DownPos.X >= 0) MouseToCell(DownPos.X, DownPos.Y, dc, dr);
      if (dc >= 0 && dr >= 0) {
        const TRect d = CellRect(dc, dr);
        offset = TPoint{DownPos.X - d.Left, DownPos.Y - d.Top};
      }
      const TPoint at = ClientToScreen(TPoint{X - offset.X, Y - offset.Y});
      if (showCells && !FDragForm && index >= (cols ? FixedCols() : FixedRows())) {
        const int lastRow = std::min(TopRow() + VisibleRowCount() - 1, RowCount() - 1);
        const int lastCol = std::min(LeftCol() + VisibleColCount() - 1, ColCount() - 1);
        FDragForm = SelectionToForm(cols ? TGridRect{index, 0, index, lastRow} : TGridRect{0, index, lastCol, index});
      }
      if (FPopupButton) {
        const std::string caption = cols ? GetCellEx(RemapCol(index) < 0 ? index : RemapCol(index), 0) : GetCellEx(0, index);
        const int w = cols ? ColWidths(index) : ColWidths(0);
        const int h = cols ? RowHeights(std::max(Row(), 0)) : RowHeights(index);
        FPopupButton->SetCaption(caption);
        FPopupButton->SetBounds(at.X, at.Y, w, h);
        if (!FPopupButton->Visible()) {
          MoveButtonLook();
          if (!showCells) FPopupButton->SetVisible(true);
          FPopupButton->SetImages(FGridImages);
        }
        FPopupButton->SetEnabled(true);
      }
      if (showCells) MoveDragImage(at);
    }
    claimed = allowed ? crDrag : crNoDrop;
  }

  MouseMoveZone(X, Y, col, row, TopRow() < top);
  if (FixedColSizingZone >= 0 || FixedColSizing) claimed = crHSplit;
  else if (FixedRowSizingZone >= 0 || FixedRowSizing) claimed = crVSplit;

  // Anchors: the hand cursor, and enter and exit events for links of mark-up text.
  if (col >= 0 && row >= 0 && claimed == crDefault) {
    const int rc = RemapCol(col) < 0 ? col : RemapCol(col);
    const std::string text = GetCellEx(rc, row);
    if (URLShow() && TextType(text, EnableHTML) != ttHTML && IsURL(text)) claimed = crHandPoint;
  }
  const std::string anchor = AnchorAt(col, row, X, Y);
  if (!anchor.empty()) {
    if (claimed == crDefault) claimed = crHandPoint;
    if (anchor != FHoveredAnchor) {
      FHoveredAnchor = anchor;
      if (OnAnchorEnter) OnAnchorEnter(this, row, col, anchor);
    }
  } else if (!FHoveredAnchor.empty()) {
    const std::string left = FHoveredAnchor;
    FHoveredAnchor.clear();
    if (OnAnchorExit) OnAnchorExit(this, row, col, left);
  }
  if (claimed != FClaimedCursor) {
    FClaimedCursor = claimed;
    if (Screen) ::SetCursor(Screen->Cursors(claimed == crDefault ? Cursor() : claimed));
  }

  // The hint belongs to the cell it was shown for.
  if (TPoint{col, row} != HintCell) {
    if (HintCell.X >= 0 && Application) Application->CancelHint();
    HintCell = TPoint{-1, -1};
  }
  if (GridState() == gsSelecting && SelectionRectangle && !SameRect(Selection(), SavedSelection)) {
    Invalidate();
    SavedSelection = Selection();
  }

  TBaseGrid::MouseMove(Shift, X, Y);

  if (FNavigation->KeepHorizScroll && DragScrollLock && GridState() != gsColMoving && LeftCol() != DownLeftCol &&
      DownLeftCol >= FixedCols()) {
    StartUpdate();
    SetLeftCol(DownLeftCol);
    ResetUpdate();
  }
  SizingFeedback(X, Y);
  if (EnhRowColMove && HandleAllocated()) Update();
  const TGridRect after = Selection();
  if (!SameRect(before, after)) SelectionChanged(after.Left, after.Top, after.Right, after.Bottom);
}

// While a column or row is sized: the sizing events with the size it would get, and the
// sizing hint "cw=" or "rh=" with HintShowSizing.
void TDavEvadurAvuz::SizingFeedback(int X, int Y) {
  const TGridState state = GridState();
  const bool cols = state == gsColSizing || FixedColSizing;
  const bool rows = state == gsRowSizing || FixedRowSizing;
  if (!cols && !rows) return;
  const bool ownSizing = FixedColSizing || FixedRowSizing;
  const int sizingCol = ownSizing ? 0 : (FSizingIndex >= 0 ? FSizingIndex : ColCount() - 1);
  const int sizingRow = ownSizing ? 0 : (FSizingIndex >= 0 ? FSizingIndex : RowCount() - 1);
  int size = 0;
  if (cols) {
    size = ownSizing ? SizingLinePos : X - CellRect(sizingCol, std::max(TopRow(), 0)).Left;
    if (OnColumnSizing) OnColumnSizing(this, sizingCol, size);
  } else {
    size = ownSizing ? SizingLinePos : Y - CellRect(std::max(LeftCol(), 0), sizingRow).Top;
    if (OnRowSizing) OnRowSizing(this, sizingRow, size);
  }
  if (!(Designing() || HintShowSizing)) return;
  const std::string text = (cols ? "cw=<b>" : "rh=<b>") + std::to_string(size) + "</b>";
  if (!FHintWindow) FHintWindow = new THTMLHintWindow(this);
  FHintWindow->SetColor(HintColor);
  const TRect m = FHintWindow->CalcHintRect(200, text, nullptr);
  const TPoint at = ClientToScreen(TPoint{0, 0});
  FHintWindow->ActivateHint(TRect{at.X, at.Y, at.X + m.Right - m.Left, at.Y + m.Bottom - m.Top}, text);
  FSizingHintShown = true;
}

void TDavEvadurAvuz::CMMouseLeave() {
  MouseZone = 0;
  FixedColSizingZone = -1;
  FixedRowSizingZone = -1;
  FClaimedCursor = crDefault;
}

void TDavEvadurAvuz::ShowHintProc(std::string& HintStr, bool& CanShow, THintInfo& HintInfo) {
  int col = -1, row = -1;
  MouseToCell(HintInfo.CursorPos.X, HintInfo.CursorPos.Y, col, row);
  HTMLHintFontName = Font()->GetName();
  TPoint pos = HintInfo.CursorPos;
  if (col >= 0 && row >= 0) {
    HintCell = TPoint{col, row};
    const int rc = RemapCol(col) < 0 ? col : RemapCol(col);
    const TRect cr = CellRect(col, row);
    std::string comment;
    if (IsComment(rc, row, comment)) {
      HintStr = comment;
      pos = TPoint{cr.Right, cr.Top};
    } else {
      pos = TPoint{cr.Left, cr.Bottom + 6};
    }
    const std::string text = GetCellEx(rc, row);
    const bool markup = EnableHTML && TextType(text, true) == ttHTML;
    const bool wide = TextType(text, EnableHTML) == ttUnicode;
    if (markup && AnchorHint) {
      std::string anchor = AnchorAt(col, row, HintInfo.CursorPos.X, HintInfo.CursorPos.Y);
      if (!anchor.empty()) {
        if (OnAnchorHint) OnAnchorHint(this, row, rc, anchor);
        HintStr = anchor;
        pos = TPoint{HintInfo.CursorPos.X + 8, HintInfo.CursorPos.Y - 16};
      }
    }
    const bool dataCell = col >= FixedCols() && row >= FixedRows() && col < ColCount() - FFixedRightCols &&
                          row < RowCount() - FFixedFooters;
    if (HintShowCells && dataCell) {
      pos = TPoint{cr.Left, cr.Top};
      HintStr = wide || HTMLHint ? text : GetStrippedCell(rc, row);
    }
    if (HintShowLargeText) {
      const TPoint size = GetCellTextSize(rc, row, false, false);
      if (size.X > cr.Right - cr.Left || size.Y > cr.Bottom - cr.Top) {
        pos = TPoint{cr.Left, cr.Top};
        HintStr = wide || HTMLHint || !markup ? text : GetStrippedCell(rc, row);
      }
    }
    const bool floatingFooter = FFloatingFooter && FFloatingFooter->Visible() && row == RowCount() - 1;
    if (!floatingFooter) {
      std::u16string wideHint;
      GetCellHint(col, row, HintStr, wideHint);
    }
  }
  const TTextType kind = TextType(HintStr, true);
  if (kind == ttHTML || kind == ttUnicode) HintInfo.HintWindowClass = THTMLHintWindow::StaticClass();
  HintInfo.HintPos = ClientToScreen(pos);
  HintInfo.HintColor = HintColor;
  (void)CanShow;
}

// Messages of the mouse-move side: the hint, the mouse leaving, the size, and the cursor
// while the mouse claims one.
bool TDavEvadurAvuz::MoveWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_HINTSHOW: {
      auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
      if (!info) return false;
      bool canShow = true;
      ShowHintProc(info->HintStr, canShow, *info);
      Message.Result = canShow ? 0 : 1;
      return true;
    }
    case CM_MOUSELEAVE: CMMouseLeave(); return false;
    case WM_SIZE: return WMSize(Message);
    case WM_SETCURSOR:
      if (LOWORD(Message.LParam) != HTCLIENT || !Screen) return false;
      if (FPanning && FPanCursorID) {
        ::SetCursor(LoadCursor(HInstance(), MAKEINTRESOURCE(FPanCursorID)));
        Message.Result = 1;
        return true;
      }
      if (FClaimedCursor != crDefault) {
        ::SetCursor(Screen->Cursors(FClaimedCursor));
        Message.Result = 1;
        return true;
      }
      return false;
    default: return false;
  }
}
