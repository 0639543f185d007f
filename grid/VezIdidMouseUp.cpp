// VezIdid, what ends a press: the left button up finishes the grid's own sizing of fixed
// columns and rows, pressed fixed and cell buttons, pending drags, disjunct selection, the
// grid's own moving and the selection resizer before the click sort; the framework grid's
// mouse-up step opens the header filter list and reports a changed selection; the right
// button selects and names its cell; the framework's mouse-down step edits on a click.
#include <algorithm>

#include "grid/VezIdid.h"
#include "grid/VezIdidEdit.h"
#include "platform/gdi/Edges.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {
// Id of the timer that EndOwnMoving stops once a move is over.
constexpr UINT_PTR kMoveScrollTimer = 1;

// The key word of a mouse message has bits for Shift and Ctrl but none for Alt, so Alt is asked
// from the keyboard state, where a negative value means the key is down.
TShiftState ShiftOf(WPARAM Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s += ssShift;
  if (Keys & MK_CONTROL) s += ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s += ssAlt;
  return s;
}

// The screen cursor doubles as the move's verdict: crDrag means the target is accepted, crNoDrop
// that it is refused. Without a Screen no move counts as running.
bool MovingCursor() {
  return Screen && (Screen->Cursor() == crDrag || Screen->Cursor() == crNoDrop);
}
}  // namespace

// While the border is dragged only the sizing line follows the mouse; the new width or height is
// applied here, on release. Both flags are cleared, so later mouse moves no longer drag the line.
void TDavEvadurAvuz::EndFixedSizing(int X, int Y) {
  if (FixedColSizing) {
    FixedColSizing = false;
    FixedColSizingZone = -1;
    DrawSizingLine(SizingLinePos);
    int i = 0, left = 0;
    while (i < FixedCols() - 1 && left + ColWidths(i) < SizingLinePos) left += ColWidths(i++);
    // A release at or left of the column's start still leaves a width of 1, so the column cannot
    // reach zero or a negative width.
    int width = std::max(X - left, 1);
    SetColWidths(i, width);
    if (OnEndColumnSize) OnEndColumnSize(this, i);
    // OnEndColumnSize sees the dragged width already in place; OnUpdateColumnSize may then change
    // w, and only a changed value is applied a second time.
    int w = width;
    if (OnUpdateColumnSize) OnUpdateColumnSize(this, i, w);
    if (w != width) SetColWidths(i, w);
  }
  if (FixedRowSizing) {
    FixedRowSizing = false;
    FixedRowSizingZone = -1;
    DrawSizingLineR(SizingLinePos);
    int i = 0, top = 0;
    while (i < FixedRows() - 1 && top + RowHeights(i) < SizingLinePos) top += RowHeights(i++);
    SetRowHeights(i, std::max(Y - top, 1));
    if (OnEndRowSize) OnEndRowSize(this, i);
  }
}

// The end of the grid's own column or row moving (EnhRowColMove); true when one ended.
bool TDavEvadurAvuz::EndOwnMoving(int ACol, int ARow) {
  const TGridState state = GridState();
  if (!EnhRowColMove || !MovingCursor() || (state != gsColMoving && state != gsRowMoving)) return false;
  // The verdict has to be read before the next line resets the cursor, which would wipe out the
  // difference between an accepted and a refused target.
  const bool valid = Screen->Cursor() == crDrag;
  Screen->SetCursor(crDefault);
  if (valid) {
    // A drop on the fixed columns, outside the cells (-1) or on the moved column itself moves
    // nothing, yet the state below is still reset and the method still returns true.
    if (state == gsColMoving && MoveIndex >= 0 && ACol >= FixedCols() && ACol != MoveIndex)
      MoveColumn(MoveIndex, ACol);
    if (state == gsRowMoving && MoveIndex >= 0 && ARow >= FixedRows() && ARow != MoveIndex) MoveRow(MoveIndex, ARow);
  } else if (state == gsColMoving) {
    InvalidateRow(0);
  } else {
    InvalidateCol(0);
  }
  if (HandleAllocated()) KillTimer(Handle(), kMoveScrollTimer);
  // The state is back to normal before WMLButtonUp hands the message to the framework grid, which
  // therefore no longer finds a move in progress.
  FGridState = gsNormal;
  MoveIndex = -1;
  return true;
}

// The order matters: press flags are cleared first, then sizing, buttons, pending drags, disjunct
// selection and the own moving are finished, and only then does the framework grid get the
// message. Two branches return before that point (a release on a cell button and a disjunct row
// toggle), so a step that every release needs must stand above them.
void TDavEvadurAvuz::WMLButtonUp(TMessage& Message) {
  const int X = Message.XPos(), Y = Message.YPos();
  const TShiftState shift = ShiftOf(Message.WParam);
  MovedDuringPress = SizedDuringPress = false;
  DisjunctCleared = false;
  DragScrollLock = false;
  MouseZone = 0;
  if (HTMLButtonPressed) {
    HTMLButtonPressed = false;
    // PressedControlCell holds a real column index, while RepaintCell takes the shown one, hence
    // the mapping back.
    if (PressedControlCell.X >= 0) RepaintCell(RemapColInv(PressedControlCell.X), PressedControlCell.Y);
  }
  FLeftButtonIsDown = false;
  if (FLook == glListView) Invalidate();
  // A negative anchor makes HeaderDragSelect return at once, which ends the selection by dragging
  // over headers.
  SelectAnchor = -1;
  EndFixedSizing(X, Y);
  if (FixedButtonPressed) {
    if (HandleAllocated()) {
      RECT r{FixedButtonRect.Left, FixedButtonRect.Top, FixedButtonRect.Right, FixedButtonRect.Bottom};
      HDC dc = Canvas()->GetHandle();
      DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RIGHT | BF_BOTTOM);
      DrawEdge(dc, &r, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
    }
    // The flag is cleared before the repaint so that the cell is not painted as pressed, and
    // PressedCell is still needed here; it is reset further down.
    FixedButtonPressed = false;
    RepaintCell(PressedCell.X, PressedCell.Y);
  }
  const bool wasPending = OleDragPending;
  OleDragPending = false;
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  // The release has to be over some cell to count as a click, and the click is reported for the
  // pressed cell. Released elsewhere, the button only comes up in the next block, without
  // OnButtonClick.
  if (PressedCell.X >= 0 && col >= 0 && row >= 0) {
    const TPoint p = PressedCell;
    bool enabled = Options().Contains(goEditing);
    // A negative RemapCol result means the shown index is used as it is. The button of a cell that
    // is not editable stays silent, unless NoDisabledButtonLook is set or the cell is fixed.
    if (!FControlLook->NoDisabledButtonLook()) enabled = IsEditable(RemapCol(p.X) < 0 ? p.X : RemapCol(p.X), p.Y);
    const bool inFixed = p.X < FixedCols() || p.Y < FixedRows();
    if (enabled || FControlLook->NoDisabledButtonLook() || inFixed) {
      if (!IsNode(p.Y) && HasButton(RemapCol(p.X) < 0 ? p.X : RemapCol(p.X), p.Y)) PushButton(p.X, p.Y, false);
      if (OnButtonClick) OnButtonClick(this, p.X, p.Y);
    }
  }
  if (PressedCell.X >= 0) {
    const TPoint p = PressedCell;
    // PressedCell is emptied before the button is redrawn and the capture released, so nothing
    // called from here on finds a press still pending.
    PressedCell = TPoint{-1, -1};
    if (HasButton(RemapCol(p.X) < 0 ? p.X : RemapCol(p.X), p.Y)) PushButton(p.X, p.Y, false);
    SetMouseCapture(false);
  }
  if (col >= 0 && row >= 0) {
    const int rc = RemapCol(col) < 0 ? col : RemapCol(col);
    if (HasButton(rc, row)) {
      const TRect b = ButtonRect(col, row);
      // Right and bottom are exclusive. A release on a button ends here and reaches neither the
      // framework grid nor the click sort.
      if (X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom) return;
    }
  }
  if (col >= 0 && row >= 0 && (row < FixedRows() || col < FixedCols())) {
    // The split cursor over a fixed row means that a column border was being dragged, so that
    // release is not reported as a click on the header.
    const bool sizingCursor = Screen && Screen->Cursor() == crHSplit;
    if (!(row < FixedRows() && Options().Contains(goColSizing) && sizingCursor) && OnClick) OnClick(this);
  }
  // A pending drag that never started selects the clicked cell.
  if (wasPending && col >= FixedCols() && row >= FixedRows()) {
    const bool dis = FMouseActions->DisjunctRowSelect() && FDragDropSettings->OleDropSource;
    const bool ctrl = shift.Contains(ssCtrl);
    // Without Ctrl the clicked row replaces the selected rows; with Ctrl or
    // DisjunctRowSelectNoCtrl it is toggled and the others stay.
    if (dis && !ctrl && !FMouseActions->DisjunctRowSelectNoCtrl) ClearRowSelect();
    if (dis && (ctrl || FMouseActions->DisjunctRowSelectNoCtrl)) {
      SetRowSelect(row, !GetRowSelect(row));
      // This path returns before the framework grid sees the message, so the event is raised by
      // hand, with Ctrl as its shift state whichever keys are down.
      if (OnMouseUp) OnMouseUp(this, mbLeft, TShiftState{ssCtrl}, X, Y);
      return;
    }
    if (Options().Contains(goRowSelect)) SetSelection(TGridRect{FixedCols(), row, ColCount() - 1, row});
    else FocusCell(col, row, true);
    if (!RowIndicator()->GetEmpty() && FixedCols() > 0) RepaintCell(0, Row());
  }
  if (FMouseActions->DisjunctRowSelect() && row >= 0 && !(col == 0 && IsNode(row))) {
    if (!(col == 0 && FMouseActions->HotmailRowSelect())) SelectToRowSelect(false);
    if (DisjunctWasSelected && row >= FixedRows() && row < RowCount() - FFixedFooters)
      SetRowSelect(FMouseActions->RowSelectPersistent ? RemapRowInv(row) : row, false);
    DisjunctWasSelected = false;
  }
  if (row >= 0 && col > 0 && IsNode(row) && FGrouping->AutoSelectGroup && !GetNodeState(row)) {
    // The span counts the node row itself. For a node in row 4 with span 3, the disjunct branch
    // selects rows 5 and 6, and the other branch selects rows 4 to 6, cut off at the last row.
    const int span = GetNodeSpan(row);
    if (FMouseActions->DisjunctRowSelect()) {
      for (int r = row + 1; r < row + span && r < RowCount(); ++r) SetRowSelect(RemapRowInv(r), true);
    } else {
      SetSelection(TGridRect{FixedCols(), row, ColCount() - 1, std::min(row + span - 1, RowCount() - 1)});
    }
  }
  if (FMouseActions->DisjunctColSelect()) {
    SelectToColSelect(false);
    if (DisjunctWasSelected && col >= FixedCols() && col < ColCount() - FFixedRightCols) SetColSelect(col, false);
    DisjunctWasSelected = false;
  }
  FMoveEnded = EndOwnMoving(col, row);
  const TGridState state = GridState();
  // Taken before the framework's step, because that step can set the state back to normal and the
  // sizing would go unnoticed.
  SizedDuringPress = state == gsColSizing || state == gsRowSizing;
  TBaseGrid::WndProc(Message);
  if (GridState() == gsSelecting) FGridState = gsNormal;
  if (ResizerActive) {
    // Kept from before the paste, so that both resize events report the same rectangle.
    const TGridRect now = Selection();
    if (OnSelectionResize) OnSelectionResize(this, OrigSelection, now);
    const bool enabled = FEditingEnabled;
    // The paste needs editing enabled. If it throws, the former setting comes back and
    // ResizerActive is cleared, as otherwise the next release would paste again.
    FEditingEnabled = true;
    try {
      PasteSelectionFromClipboard();
    } catch (...) {
      FEditingEnabled = enabled;
      ResizerActive = false;
      throw;
    }
    FEditingEnabled = false;
    ResizerActive = false;
    if (OnSelectionResized) OnSelectionResized(this, OrigSelection, now);
  }
  FClickShift = shift.Contains(ssShift);
  // Dropping a moved column on a header must not also sort by it.
  if (!FMoveEnded) ClickSort(col, row, X, Y);
  FMoveEnded = false;
}

// The framework's mouse-up step: the header filter list, the disjunct cells and the report
// of a selection that the click changed.
void TDavEvadurAvuz::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Designing()) {
    TBaseGrid::MouseUp(Button, Shift, X, Y);
    return;
  }
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  if (Button == mbLeft) FilterDropDownMouseUp(X, Y);
  FixedDropDownPressed = false;
  const TGridState state = GridState();
  // A sizing released beyond the client area is abandoned: the state returns to normal and the
  // framework's step does not run.
  if ((state == gsColSizing && X > ClientWidth()) || (state == gsRowSizing && Y > ClientHeight())) {
    FGridState = gsNormal;
    return;
  }
  if (FMouseActions->DisjunctCellSelect() && Button == mbLeft && col >= 0 && row >= 0) {
    // BaseCell stands for the whole of a merged cell, so a click on any part of it lists the same
    // entry.
    const TPoint b = BaseCell(col, row);
    const bool ctrl = Shift.Contains(ssCtrl);
    auto repaintAll = [&] {
      for (const TGridCoord& c : FDisjunctCells) RepaintCell(c.X, c.Y);
    };
    auto listed = [&](int c, int r) {
      return std::find(FDisjunctCells.begin(), FDisjunctCells.end(), TGridCoord{c, r});
    };
    // A click on a fixed cell empties the list; with Ctrl the list is kept.
    if (IsFixed(b.X, b.Y) || b.X < FixedCols() || b.Y < FixedRows()) {
      if (!ctrl) {
        FDisjunctCells.clear();
        Invalidate();
      }
    } else {
      bool canSelect = true;
      if (OnSelectCell) OnSelectCell(this, b.X, b.Y, canSelect);
      if (!canSelect) return;
      // Ctrl toggles the cell, a plain click makes it the only entry, and Shift leaves the list
      // alone so that the range below is added to it.
      if (!Shift.Contains(ssShift)) {
        if (ctrl) {
          auto it = listed(b.X, b.Y);
          if (it != FDisjunctCells.end()) FDisjunctCells.erase(it);
          else FDisjunctCells.push_back(TGridCoord{b.X, b.Y});
        } else {
          // Repaint before clearing: repaintAll walks the list, and once it is empty the old cells
          // would keep their selected look.
          repaintAll();
          FDisjunctCells.clear();
          FDisjunctCells.push_back(TGridCoord{b.X, b.Y});
        }
      }
      const TGridRect s = Selection();
      if (s.Left == s.Right && s.Top == s.Bottom) {
        RepaintCell(b.X, b.Y);
      } else {
        // Adds the range without duplicates. With columns 2 to 3 and rows 1 to 2 selected and cell
        // (2,1) already listed, three cells are added.
        for (int r = s.Top; r <= s.Bottom; ++r)
          for (int c = s.Left; c <= s.Right; ++c)
            if (listed(c, r) == FDisjunctCells.end()) FDisjunctCells.push_back(TGridCoord{c, r});
        repaintAll();
      }
    }
  }
  if (state == gsColMoving && Button == mbRight) return;
  // A click reports its selection once when it differs from the one at the press.
  if (Button == mbLeft || (Button == mbRight && FMouseActions->SelectOnRightClick)) {
    const TGridRect s = Selection();
    if (!(s == FDownSelection)) {
      // Stored before the event, so a release that happens inside the handler does not report the
      // same selection again.
      FDownSelection = s;
      SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
    }
  }
  const TGridRect before = Selection();
  TBaseGrid::MouseUp(Button, Shift, X, Y);
  if (HoverCell.Y == FixedRows() - 1 && HoverCell.X >= 0 && FControlLook->FixedGradientDownFrom() != clNone)
    RepaintCell(HoverCell.X, HoverCell.Y);
  // The framework's step can change the selection itself; this second comparison reports that
  // change, which the first one could not see.
  const TGridRect after = Selection();
  if (!(after == before)) {
    FDownSelection = after;
    SelectionChanged(after.Left, after.Top, after.Right, after.Bottom);
  }
}

bool TDavEvadurAvuz::WMRButtonUp(TMessage& Message) {
  const TGridState state = GridState();
  if (EnhRowColMove && MovingCursor() && (state == gsColMoving || state == gsRowMoving)) {
    Message.Result = 0;
    return true;
  }
  return false;
}

// The right button: with SelectOnRightClick it selects like a left click (keeping disjunct
// rows for a context menu), then names its cell; a URL cell with URLEdit opens its editor.
bool TDavEvadurAvuz::WMRButtonDown(TMessage& Message) {
  const int X = Message.XPos(), Y = Message.YPos();
  const TShiftState shift = ShiftOf(Message.WParam);
  TBaseGrid::WndProc(Message);
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  if (FMouseActions->SelectOnRightClick && col >= 0 && row >= 0 && !IsFixed(col, row) && col >= FixedCols() &&
      row >= FixedRows()) {
    // The reference that MouseUp compares with. The simulated click calls the mouse steps
    // directly, so what WMLButtonUp adds, such as the click sort, does not run for the right
    // button.
    FDownSelection = Selection();
    MouseDown(mbLeft, TShiftState{}, X, Y);
    MouseUp(mbLeft, TShiftState{}, X, Y);
    if (IsSelected(col, row)) {
      bool canSelect = true;
      if (OnSelectCell) OnSelectCell(this, col, row, canSelect);
    } else {
      const TPoint b = IsMergedCell(RemapCol(col), row) ? BaseCell(col, row) : TPoint{col, row};
      const bool keepLeft = FNavigation->KeepHorizScroll;
      const int left = LeftCol();
      // MoveColRow may scroll the view sideways; the left column is put back within the update
      // bracket.
      if (keepLeft) StartUpdate();
      MoveColRow(b.X, b.Y, true, true);
      if (keepLeft) {
        SetLeftCol(left);
        ResetUpdate();
      }
    }
    if (FMouseActions->DisjunctRowSelect()) {
      if (shift.Contains(ssCtrl) || FMouseActions->DisjunctRowSelectNoCtrl) {
        SetRowSelect(row, !GetRowSelect(row));
      } else if (GetRowSelectCount() > 1 && PopupMenu()) {
        if (!GetRowSelect(row)) {
          ClearRowSelect();
          SetRowSelect(row, true);
        }
      } else {
        ClearRowSelect();
        SetRowSelect(row, true);
      }
    }
  }
  // Also raised for a press outside the cells, with -1 for row and column.
  if (OnRightClickCell) OnRightClickCell(this, row, col);
  if (URLShow() && URLEdit && col >= 0 && row >= 0) {
    const int rc = RemapCol(col) < 0 ? col : RemapCol(col);
    if (IsURL(GetCellEx(rc, row))) {
      MoveColRow(col, row, true, true);
      ShowEditor();
    }
  }
  return true;
}

// The framework's mouse-down step: range-select-and-edit, the drop-down button of fixed
// cells and the editing of fixed cells by a click.
void TDavEvadurAvuz::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Whatever path the press takes, a column or row sizing it starts is recorded with the
  // size at the press.
  struct TSizingStart {
    TDavEvadurAvuz* G;
    // As a destructor this runs after the framework's step on every return and also on an
    // exception. The index check comes first, so a size is read only for an existing column or
    // row.
    ~TSizingStart() {
      const TGridState state = G->GridState();
      const int i = G->FSizingIndex;
      G->FUserColSizing = state == gsColSizing && i >= 0 && i < G->ColCount();
      G->FUserRowSizing = state == gsRowSizing && i >= 0 && i < G->RowCount();
      if (G->FUserColSizing) G->FSizingStartSize = G->ColWidths(i);
      if (G->FUserRowSizing) G->FSizingStartSize = G->RowHeights(i);
    }
  } sizingStart{this};
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  // InMouseDown is true exactly while the framework's step runs; it is cleared on an exception
  // too, or it would stay set for good.
  auto framework = [&] {
    InMouseDown = true;
    try {
      TBaseGrid::MouseDown(Button, Shift, X, Y);
    } catch (...) {
      InMouseDown = false;
      throw;
    }
    InMouseDown = false;
  };
  if (FMouseActions->RangeSelectAndEdit && Button == mbLeft && !FMouseActions->EditOnDblClickOnly() && col >= 0 &&
      row >= 0) {
    const int rc = RemapCol(col) < 0 ? col : RemapCol(col);
    // MouseMove takes goEditing away when a drag begins. A click on the current cell puts it back
    // and opens the editor.
    if (col == Col() && row == Row() && !Options().Contains(goEditing) && IsEditable(rc, row)) {
      SetOptions(Options() + goEditing);
      framework();
      ShowInplaceEdit();
      return;
    }
    // Shift-clicking another cell extends the range, so editing is switched off before the
    // framework handles the press.
    if (Shift.Contains(ssShift) && (col != Col() || row != Row()) && Options().Contains(goEditing)) {
      SetOptions(Options() - goEditing);
      framework();
      return;
    }
  }
  if (col >= 0 && row >= 0 && Button == mbLeft && FControlLook->FixedDropDownButton && HoverFixedCell(col, row) &&
      X > CellRect(col, row).Right - kFixedDropDownWidth) {
    // From here the press belongs to the drop-down button: the framework never gets it, so it
    // neither selects nor sizes, even with no menu or handler set.
    FixedDropDownPressed = true;
    bool keep = false;
    if (FFixedDropDownMenu || OnFixedDropDownClick) {
      FixedDropDownOpen = true;
      TPopupMenu* menu = FFixedDropDownMenu;
      if (menu) menu->SetTag(col);
      if (OnFixedDropDownClick) OnFixedDropDownClick(this, col, row, menu, keep);
      if (menu) {
        // The open menu takes the mouse until it closes, so the release may not reach the grid; a
        // flag left set would make later moves look like a drag.
        FLeftButtonIsDown = false;
        // Keeps the cell drawn as hovered while its menu is open; the hover is dropped and the
        // cell repainted after the menu closes.
        HoverCell = TPoint{col, row};
        RepaintCell(col, row);
        const TRect r = CellRect(col, row);
        const TPoint p = ClientToScreen(TPoint{r.Right - kFixedDropDownWidth, r.Bottom});
        menu->Popup(p.X, p.Y);
        HoverCell = TPoint{-1, -1};
        RepaintCell(col, row);
      }
      FixedDropDownOpen = keep;
    }
    return;
  }
  if (HoverCell.X >= 0 && HoverCell.Y == FixedRows() - 1 && FControlLook->FixedGradientDownFrom() != clNone)
    RepaintCell(HoverCell.X, HoverCell.Y);
  framework();
  if (col < 0 || row < 0) return;
  const bool inFixedRow = row < FixedRows(), inFixedCol = col < FixedCols();
  if (!inFixedRow && !inFixedCol) return;
  if (Button == mbLeft && ((inFixedRow && FMouseActions->FixedRowsEdit == fceLeftClick) ||
                           (inFixedCol && FMouseActions->FixedColsEdit == fceLeftClick))) {
    const TRect r = CellRect(col, row);
    // Where the header can be sized, a margin of 4 pixels along the edges is left to sizing. In a
    // cell from 100 to 160, an X of 105 to 155 starts the edit, and the same holds for Y.
    const bool sizing = (inFixedRow && Options().Contains(goColSizing)) || (inFixedCol && Options().Contains(goRowSizing));
    if (!sizing || (X > r.Left + 4 && X < r.Right - 4 && Y > r.Top + 4 && Y < r.Bottom - 4)) StartFixedEdit(col, row);
  } else if (Button == mbRight && ((inFixedRow && FMouseActions->FixedRowsEdit == fceRightClick) ||
                                   (inFixedCol && FMouseActions->FixedColsEdit == fceRightClick))) {
    StartFixedEdit(col, row);
  }
}

void TDavEvadurAvuz::StartFixedEdit(int ACol, int ARow) {
  if (!FTransEdit) return;
  // An edit still open elsewhere has to end first; if StopEdit refuses, the editor stays on its
  // old cell.
  if (FTransEdit->Visible() && !FTransEdit->StopEdit()) return;
  const int rc = RealColIndex(ACol) < 0 ? ACol : RealColIndex(ACol);
  // A read-only cell or a refusing can-edit event keeps the header as it is.
  bool canEdit = true;
  GetCellReadOnly(rc, ARow, canEdit);
  if (!canEdit) return;
  const TRect r = CellRect(ACol, ARow);
  // Inset by a pixel on each side, which leaves the cell's border visible: a cell of 60 by 20 gets
  // an editor of 58 by 18.
  FTransEdit->SetBounds(r.Left + 1, r.Top + 1, r.Right - r.Left - 2, r.Bottom - r.Top - 2);
  FTransEdit->SetText(GetCellEx(rc, ARow));
  // The editor remembers the real column, not the shown one, matching the index its text was read
  // with.
  FTransEdit->Col = rc;
  FTransEdit->Row = ARow;
  FTransEdit->SetVisible(true);
  // Focusing a control that cannot take the focus raises an exception in the VCL, hence the test.
  if (FTransEdit->CanFocus()) FTransEdit->SetFocus();
}

bool TDavEvadurAvuz::EndRowDrag(int& Origin, int& Destination, const TPoint& MousePt) {
  // When the floating footer shows the last row, that row is no drop target: with 10 rows, a drop
  // on row 9 is refused and other targets are left to the framework grid.
  if (FFloatingFooter->Visible() && FFloatingFooter->FooterStyle == fsFixedLastRow && Destination == RowCount() - 1)
    return false;
  return TBaseGrid::EndRowDrag(Origin, Destination, MousePt);
}
