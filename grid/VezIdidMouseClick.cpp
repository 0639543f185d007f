// VezIdid, what the mouse buttons and the wheel do: the left button down tests the click
// against the selection resizer, radio groups, a pending drag of selected cells, rating
// stars, cell buttons and anchors before the framework grid selects the cell; the button up
// pastes the resizer's copy and sorts by a click on the sort row; a double click on a header
// border auto-sizes the column; the middle button pans and the wheel moves the current row.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <sys/wait.h>

#include "foundation/Deahtml.h"
#include "grid/VezIdid.h"
#include "platform/gdi/Edges.h"

namespace {
constexpr UINT_PTR kPanTimer = 999;
constexpr int kPanPeriod = 10;
constexpr int kPanDeadZone = 5;
constexpr int kResizerSquare = 6;

std::string Upper(std::string S) {
  for (char& c : S) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return S;
}

// Starts the desktop's link opener on URL without a shell between (no word splitting,
// no expansion); the opener is not waited for.
void RunLinkOpener(const std::string& URL) {
  pid_t pid = fork();
  if (pid == 0) {
    if (fork() == 0) {
      execlp("xdg-open", "xdg-open", URL.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    _exit(0);
  }
  if (pid > 0) waitpid(pid, nullptr, 0);
}
}  // namespace

bool TDavEvadurAvuz::IsOpenableLink(const std::string& URL) {
  const std::string u = Upper(URL);
  return u.rfind("HTTP://", 0) == 0 || u.rfind("HTTPS://", 0) == 0 || u.rfind("MAILTO:", 0) == 0;
}

int TDavEvadurAvuz::PanCursorFor(int V, int H) {
  static constexpr int kCursors[3][3] = {
      // H = -1, 0, +1
      {8006, 8004, 8005},  // V = -1
      {8002, 8000, 8003},  // V = 0
      {8008, 8001, 8007},  // V = +1
  };
  return kCursors[std::clamp(V, -1, 1) + 1][std::clamp(H, -1, 1) + 1];
}

bool TDavEvadurAvuz::InResizerSquare(int X, int Y) {
  const TGridRect s = Selection();
  if (s.Right < 0 || s.Bottom < 0) return false;
  const TRect r = CellRect(s.Right, s.Bottom);
  if (r.Right <= r.Left) return false;
  return X >= r.Right - kResizerSquare && X <= r.Right && Y >= r.Bottom - kResizerSquare && Y <= r.Bottom;
}

bool TDavEvadurAvuz::MouseWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      if (FPanning) EndPan();
      return WMLButtonDown(Message);
    case WM_LBUTTONUP:
      WMLButtonUp(Message);
      return true;
    case WM_LBUTTONDBLCLK: return WMLButtonDblClk(Message);
    case WM_RBUTTONDOWN:
      if (FPanning) EndPan();
      return WMRButtonDown(Message);
    case WM_RBUTTONUP: return WMRButtonUp(Message);
    case WM_KEYDOWN:
      if (FPanning) EndPan();
      return false;
    case WM_MBUTTONDOWN:
      if (FPanning) {
        EndPan();
        return false;
      }
      if (FWheelMsg && IntelliPan != ipNone && RowCount() > FixedRows()) {
        FPanCursorID = 8000;
        FPanning = true;
        FPanOrigin = TPoint{Message.XPos(), Message.YPos()};
        if (HandleAllocated()) {
          SetTimer(Handle(), kPanTimer, kPanPeriod, nullptr);
          SetMouseCapture(true);
        }
        SetShowHint(false);
        Invalidate();
      }
      return false;
    case WM_TIMER:
      if (Message.WParam == kPanTimer && FPanning) {
        PanStep();
        return true;
      }
      return false;
    case WM_MOUSEMOVE: UpdateMouseZone(Message.XPos(), Message.YPos()); return false;
    case CM_MOUSELEAVE: MouseZone = 0; return false;
    default:
      if (FWheelMsg && static_cast<int>(Message.Msg) == FWheelMsg && !FPanning) return WheelStep(Message);
      return false;
  }
}

void TDavEvadurAvuz::EndPan() {
  if (HandleAllocated()) {
    KillTimer(Handle(), kPanTimer);
    SetMouseCapture(false);
  }
  SetShowHint(true);
  FPanning = false;
  FPanCursorID = 0;
  Invalidate();
}

// One tick of panning: the direction from the origin picks the cursor and moves the view
// (waScroll) or the current cell (waMoveSelection) one step.
void TDavEvadurAvuz::PanStep() {
  const TGridRect before = Selection();
  POINT sp{};
  GetCursorPos(&sp);
  const TPoint p = ScreenToClient(TPoint{sp.x, sp.y});
  int H = p.X < FPanOrigin.X - kPanDeadZone ? -1 : p.X > FPanOrigin.X + kPanDeadZone ? 1 : 0;
  int V = p.Y < FPanOrigin.Y - kPanDeadZone ? -1 : p.Y > FPanOrigin.Y + kPanDeadZone ? 1 : 0;
  if (IntelliPan == ipHorizontal) V = 0;
  if (IntelliPan == ipVertical) H = 0;
  FPanCursorID = PanCursorFor(V, H);
  const int lastRow = RowCount() - FFixedFooters - 1, lastCol = ColCount() - FFixedRightCols - 1;
  int row = std::clamp(Row(), FixedRows(), std::max(FixedRows(), lastRow));
  int col = std::clamp(Col(), FixedCols(), std::max(FixedCols(), lastCol));
  if (FMouseActions->WheelAction() == waScroll) {
    if (H < 0 && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
    if (H > 0 && LeftCol() < ColCount() - VisibleColCount()) SetLeftCol(LeftCol() + 1);
    if (V < 0 && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
    if (V > 0 && TopRow() < RowCount() - VisibleRowCount()) SetTopRow(TopRow() + 1);
  } else {
    if (H < 0 && col > FixedCols()) --col;
    if (H > 0 && col < lastCol) ++col;
    if (V < 0 && row > FixedRows()) --row;
    if (V > 0 && row < lastRow) ++row;
    if (col != Col() || row != Row()) FocusCell(col, row, true);
  }
  const TGridRect after = Selection();
  if (after.Left != before.Left || after.Top != before.Top || after.Right != before.Right || after.Bottom != before.Bottom)
    SelectionChanged(after.Left, after.Top, after.Right, after.Bottom);
}

// The wheel: Ctrl zooms; otherwise the current row moves by the wheel increment (or the
// view scrolls with waScroll), kept within the normal rows.
bool TDavEvadurAvuz::WheelStep(TMessage& Message) {
  if (Parent() && Parent()->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam) != 0) return false;
  const TGridRect before = Selection();
  const int delta = static_cast<SHORT>(HIWORD(Message.WParam));
  const bool ctrl = (LOWORD(Message.WParam) & MK_CONTROL) != 0;
  const int lines = FWheelScrollLines > 0 ? FWheelScrollLines : 3;
  if (ctrl && IntelliZoom) {
    Zoom(delta < 0 ? lines : -lines);
    AutoSizeCells(true, 4, 4);
    Message.Result = 1;
    return true;
  }
  if (!EnableWheel) return false;
  if (FixedRowAlways && RowCount() - FixedRows() <= 1) return true;
  const bool scroll = FMouseActions->WheelAction() == waScroll;
  // A step past all the rows goes as far as one of all the rows.
  int step = std::min(FMouseActions->WheelIncrement >= 1 ? FMouseActions->WheelIncrement : lines, std::max(1, RowCount()));
  int target = Row();
  if (scroll) {
    if (delta < 0) {
      if (TopRow() < RowCount() - VisibleRowCount())
        SetTopRow(std::min(TopRow() + step, std::max(FixedRows(), RowCount() - VisibleRowCount())));
    } else if (delta > 0) {
      step = std::min(step, TopRow() - FixedRows());
      if (TopRow() > FixedRows()) SetTopRow(TopRow() - step);
    }
  } else {
    target = delta < 0 ? Row() + step : Row() - step;
  }
  const int lastRow = RowCount() - FFixedFooters - 1;
  target = std::clamp(target, FixedRows(), std::max(FixedRows(), lastRow));
  int moved = 0;
  if (target >= 0 && target < RowCount()) {
    StartUpdate();
    if (FMouseActions->DisjunctRowSelect() && !scroll) ClearRowSelect();
    moved = target - Row();
    if (!scroll && target != Row()) {
      const int left = LeftCol();
      SetRow(target);
      if (Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll) SetLeftCol(left);
    }
    ResetUpdate();
  }
  bool handled = true;
  DirectWheelChange(moved, handled);
  if ((FMouseActions->WheelIncrement != 0 || FMouseActions->DisjunctRowSelect()) && handled) Message.Result = 1;
  const TGridRect after = Selection();
  if (after.Left != before.Left || after.Top != before.Top || after.Right != before.Right || after.Bottom != before.Bottom)
    SelectionChanged(after.Left, after.Top, after.Right, after.Bottom);
  // With the grid's own increment, handled, the step above is all; otherwise the framework
  // handles the message too (its wheel events, and the steps of DoMouseWheelDown/Up).
  return FMouseActions->WheelIncrement != 0 && handled;
}

// The framework's wheel steps: none with waScroll (the wheel step scrolled); else the base
// grid's, keeping the left column under goRowSelect with KeepHorizScroll, and the focus
// back from an editor that was open.
bool TDavEvadurAvuz::WheelByFramework(bool Down, TShiftState Shift, TPoint MousePos) {
  if (FMouseActions->WheelAction() == waScroll) return false;
  auto base = [&] {
    return Down ? TBaseGrid::DoMouseWheelDown(Shift, MousePos) : TBaseGrid::DoMouseWheelUp(Shift, MousePos);
  };
  if (Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll) {
    const int left = LeftCol();
    StartUpdate();
    const bool r = base();
    SetLeftCol(left);
    ResetUpdate();
    return r;
  }
  if (!Down && (Row() >= RowCount() || Col() >= ColCount())) return true;
  const bool editing = EditorMode();
  const bool r = base();
  if (editing && HandleAllocated() && !Focused()) SetFocus();
  return r;
}

bool TDavEvadurAvuz::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  return WheelByFramework(true, Shift, MousePos);
}

bool TDavEvadurAvuz::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  return WheelByFramework(false, Shift, MousePos);
}

void TDavEvadurAvuz::UpdateMouseZone(int X, int Y) {
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  MouseZone = SelectionResizer && SelectionRectangle && InResizerSquare(X, Y) ? 5 : 0;
  if (MouseZone || col < 0 || row < 0) return;
  if (row < FixedRows() && col < FixedCols() && FMouseActions->AllSelect) MouseZone = 3;
  else if (row < FixedRows() && col >= FixedCols() && FMouseActions->ColSelect) MouseZone = 1;
  else if (col < FixedCols() && row >= FixedRows() && FMouseActions->RowSelect) MouseZone = 2;
}

void TDavEvadurAvuz::HandleRadioClick(int ACol, int ARow, int X, int Y) {
  const TPoint base = BaseCell(RemapColInv(ACol), ARow);
  const int col = RemapCol(base.X) < 0 ? ACol : RemapCol(base.X);
  const int row = base.Y;
  TCellGraphic* g = GetCellGraphic(col, row);
  if (!g || g->CellType != ctRadio) return;
  TStrings* items = g->CellStrings ? g->CellStrings : dynamic_cast<TStrings*>(g->CellRef.Object);
  if (!items) return;
  const int display = RemapColInv(col);
  if (!IsFixed(display, row)) FocusCell(display, row, true);
  const int rs = FControlLook->ControlStyle() > csFlat ? 16 : FControlLook->RadioSize();
  Canvas()->Font()->Assign(Font());
  const bool horizontal = g->CellBoolean;
  const int point = horizontal ? X : Y;
  int edge = 0, chosen = -1;
  for (int i = 0; i < items->Count(); ++i) {
    const int prev = edge;
    edge += horizontal ? Canvas()->TextWidth(items->Strings(i)) + rs : std::max(rs, Canvas()->TextHeight("gh"));
    if (prev < point && point < edge) {
      chosen = i;
      break;
    }
  }
  if (chosen < 0) return;
  if (g->CellIndex == -1) SetCellEx(col, row, items->Strings(chosen));
  else g->CellIndex = chosen;
  SetCellEx(col, row, GetCellEx(col, row));
  SetRadioIdx(col, row, chosen);
  if (OnRadioClick) OnRadioClick(this, display, row, chosen);
}

// An anchor clicked in a cell: a "CELL://R<row>C<col>" anchor moves to that cell; web and
// mail addresses go to the link opener; anything else is left alone.
void TDavEvadurAvuz::OpenAnchor(int ACol, int ARow, const std::string& Anchor) {
  bool open = true;
  if (OnAnchorClick) OnAnchorClick(this, ARow, ACol, Anchor, open);
  if (!open) return;
  const std::string u = Upper(Anchor);
  const std::size_t at = u.find("CELL://");
  if (at != std::string::npos) {
    TPoint cell{-1, -1};
    if (NameToCell(Anchor.substr(at + 7), cell) && cell.X >= 0 && cell.X < ColCount() && cell.Y >= 0 &&
        cell.Y < RowCount()) {
      SetRow(cell.Y);
      SetCol(cell.X);
      ScrollInView(cell.X, cell.Y);
    }
    return;
  }
  if (!IsOpenableLink(Anchor)) return;
  if (LinkOpener) LinkOpener(Anchor);
  else RunLinkOpener(Anchor);
}

// The left button goes down. The tests run in order and the first that claims the click ends
// the handling; true when the press was taken here, false lets the framework grid handle it.
bool TDavEvadurAvuz::WMLButtonDown(TMessage& Message) {
  const int X = Message.XPos(), Y = Message.YPos();
  FLeftButtonIsDown = true;
  DragScrollLock = true;
  SpinUpRequest = SpinDownRequest = false;
  MovedDuringPress = SizedDuringPress = false;
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  const TGridRect old = Selection();
  FDownSelection = old;
  DownPos = TPoint{X, Y};
  auto startResizer = [&] {
    OrigSelection = old;
    CopySelectionToClipboard();
    ResizerActive = true;
    if (CanFocus()) SetFocus();
    SetMouseCapture(true);
    FGridState = gsSelecting;
  };
  // The resizer square copies the selection; dragging then grows it, the current cell stays.
  if (SelectionResizer && SelectionRectangle && InResizerSquare(X, Y)) {
    startResizer();
    Message.Result = 1;
    return true;
  }
  // The selection rectangle includes its last column and row.
  if (Options().Contains(goEditing) && FMouseActions->RangeSelectAndEdit &&
      !(col >= old.Left && col <= old.Right && row >= old.Top && row <= old.Bottom))
    SetOptions(Options() - goEditing);
  bool allow = true;
  if (OnCanClickCell) OnCanClickCell(this, row, col, allow);
  if (!allow) return true;
  if (MouseZone == 5) {
    startResizer();
    return true;
  }
  // The normal click.
  const WPARAM keys = Message.WParam;
  TShiftState shift;
  if (keys & MK_SHIFT) shift += ssShift;
  if (keys & MK_CONTROL) shift += ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift += ssAlt;
  const bool shiftKey = shift.Contains(ssShift), ctrl = shift.Contains(ssCtrl);
  if (FMouseActions->DisjunctCellSelect() && !ctrl && !FDisjunctCells.empty()) {
    FDisjunctCells.clear();
    Invalidate();
  }
  MoveTarget = TPoint{-1, -1};
  OleDragPending = false;
  PressedCell = TPoint{-1, -1};
  DownLeftCol = LeftCol();
  DownTopRow = TopRow();
  {
    int sc = -1, sr = -1;
    if (row == 0) MouseToCell(X - 5, Y, sc, sr);
    else if (col != 0) MouseToCell(X - 5, Y - 4, sc, sr);
    else MouseToCell(X, Y - 4, sc, sr);
    SizingCell = TPoint{sc, sr};
    if (sc >= 0 && sr >= 0) SizingOrigSize = TPoint{ColWidths(sc), RowHeights(sr)};
  }
  if (col < 0 || row < 0) {
    HideInplaceEdit();
    return FixedRowAlways;
  }
  const bool inFixedArea = row < FixedRows() || col < FixedCols();
  const TPoint base = BaseCell(col, row);
  col = base.X;
  row = base.Y;
  const TRect cr = CellRect(col, row);
  if (FMouseActions->CaretPositioning) CaretOnClick = true;
  // The grid's own sizing of fixed columns and rows on their borders.
  if (StartFixedSizing(X, Y)) return true;
  const bool fixedCell = IsFixed(col, row);
  if (inFixedArea || fixedCell) HideInplaceEdit();
  const bool fixedInData = fixedCell && !inFixedArea;
  bool node = IsNode(row);
  // Fixed cells drawn as buttons look pressed while the button is down.
  if ((inFixedArea || fixedInData) && FixedAsButtons && Options().Contains(goFixedVertLine) &&
      Options().Contains(goFixedHorzLine) && !(node && InNodeRect(row, X))) {
    FixedButtonRect = cr;
    PressedCell = TPoint{col, row};
    FixedButtonPressed = true;
    if (HandleAllocated()) {
      RECT r{cr.Left, cr.Top, cr.Right, cr.Bottom};
      HDC dc = Canvas()->GetHandle();
      DrawEdge(dc, &r, BDR_SUNKENINNER, BF_RIGHT | BF_BOTTOM);
      DrawEdge(dc, &r, BDR_SUNKENINNER, BF_LEFT | BF_TOP);
    }
    node = false;
  }
  const int rc = RemapCol(col) < 0 ? col : RemapCol(col);
  if (!Designing() && PressOnCellParts(col, row, rc, X, Y, cr, node, shift)) return true;
  // Rating: half a star per 9 pixels, never beyond the cell's stars.
  if (HasRating(rc, row) && IsEditable(rc, row)) {
    HideInplaceEdit();
    TCellGraphic* g = GetCellGraphic(rc, row);
    double rate = std::trunc((X - cr.Left) / 9.0) / 2.0;
    rate = std::clamp(rate, 0.0, static_cast<double>(std::max(g ? g->CellAngle : 0, 0)));
    if (DoRatingChange(rc, row, rate)) SetFloats(rc, row, rate);
    return true;
  }
  if (HasButton(rc, row)) {
    HideInplaceEdit();
    const TRect b = ButtonRect(col, row);
    if (X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom) {
      PushButton(col, row, true);
      PressedCell = TPoint{col, row};
      SetMouseCapture(true);
      if (OnClickCell) OnClickCell(this, row, col);
    }
    return true;
  }
  if (col >= ColCount() || row >= RowCount()) return false;
  if (SizingCell.X >= 0 && SizingCell.Y >= 0) {
    const TRect sr = CellRect(SizingCell.X, SizingCell.Y);
    SizingEdgeOffset = TPoint{X - sr.Right, Y - sr.Bottom};
  } else {
    SizingEdgeOffset = TPoint{X, Y};
  }
  // Disjunct rows and columns: the button up decides from what is noted here.
  if (NoteDisjunctPress(Message, col, row, old, shift)) return true;
  // Anchors: a plain address with URLShow, or a link of mark-up text under the mouse.
  if (PressOnAnchor(col, row, rc, X, Y, cr)) return true;
  MoveIndex = -1;
  HeaderSelect(col, row, shiftKey, old);
  DownCellOffset = TPoint{X - cr.Left, Y - cr.Top};
  bool allowed = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit;
  GetCellReadOnly(rc, row, allowed);
  if (CheckBoxClick(col, row, X, Y, allowed, shift)) return true;
  const bool combo =
      col >= FixedCols() && row >= FixedRows() && FControlLook->DropDownAlwaysVisible && HasCombo(rc, row);
  const bool dataCell = col >= FixedCols() && row >= FixedRows();
  const bool dblOnlyCombo = FMouseActions->EditOnDblClickOnly() && combo;
  if (dataCell && (allowed || dblOnlyCombo) && (FMouseActions->DirectEdit || combo)) {
    if (dblOnlyCombo) FDoneEditingPending = false;
    HideEditor();
    if (CanFocus()) SetFocus();
  }
  const TGridRect sel = Selection();
  const bool onCurrent = X >= cr.Left && X < cr.Right && Y >= cr.Top && Y < cr.Bottom && sel.Left == col &&
                         sel.Right == col && sel.Top == row && sel.Bottom == row;
  bool rangeClick = false;
  if (!onCurrent && FMouseActions->RangeSelectAndEdit && !fixedCell && !allowed) {
    rangeClick = true;
    SetOptions(Options() - goEditing);
  }
  if (onCurrent && !allowed && !HasStaticEdit(rc, row)) SetOptions(Options() - goEditing);
  if (fixedInData) {
    const bool footer = row == RowCount() - 1 && FFloatingFooter->Visible() &&
                        FFloatingFooter->FooterStyle == fsFixedLastRow;
    if (!footer && OnClickCell) OnClickCell(this, row, col);
    return true;
  }
  return DataCellClick(Message, col, row, cr, allowed, combo, onCurrent, rangeClick);
}

// Outside design: a spin button shown always, a node button, a radio group, a node column's
// cell and a selected cell where a drag may start. True when the press was taken.
bool TDavEvadurAvuz::PressOnCellParts(int col, int row, int rc, int X, int Y, const TRect& cr, bool node,
                                      TShiftState shift) {
  if (FControlLook->SpinButtonsAlwaysVisible && HasSpinEdit(rc, row) && X > cr.Right - 18) {
    if (cr.Top + (cr.Bottom - cr.Top) / 2 < Y) SpinDownRequest = true;
    else SpinUpRequest = true;
  }
  const bool onNodeButton = col == 0 && node && InNodeRect(row, X);
  if (onNodeButton && row < FixedRows() && FMouseActions->NodeAllExpandContract) {
    TCellGraphic* g = GetCellGraphic(0, row);
    if (g) {
      if (g->CellBoolean) ExpandAll();
      else ContractAll();
      g->CellBoolean = !g->CellBoolean;
      RepaintCell(0, row);
    }
  }
  if (onNodeButton && row >= FixedRows()) {
    if (OnMouseDown) OnMouseDown(this, mbLeft, shift, X, Y);
    if (OnClickCell) OnClickCell(this, row, col);
    const int realRow = RemapRowInv(row);
    bool allowNode = true;
    if (GetNodeState(row)) {
      if (OnBeforeExpandNode) OnBeforeExpandNode(this, row, realRow, allowNode);
      if (allowNode) {
        ExpandNode(realRow);
        if (OnExpandNode) OnExpandNode(this, row, realRow);
      }
    } else {
      if (OnBeforeContractNode) OnBeforeContractNode(this, row, realRow, allowNode);
      if (allowNode) {
        ContractNode(realRow);
        if (OnContractNode) OnContractNode(this, row, realRow);
      }
    }
    if (FMouseActions->MoveRowOnNodeClick) SetRow(row);
    return true;
  }
  if (IsRadio(rc, row) && (IsEditable(rc, row) || FControlLook->RadioAlwaysActive)) {
    HideInplaceEdit();
    HandleRadioClick(rc, row, X - cr.Left, Y - cr.Top);
    return true;
  }
  if (col == 0 && row >= FixedRows() && HasNodes() && !FMouseActions->RowSelect &&
      !Options().Contains(goRowSizing)) {
    if (OnMouseDown) OnMouseDown(this, mbLeft, shift, X, Y);
    if (OnClickCell) OnClickCell(this, row, col);
    return true;
  }
  // A press on a selected cell may start a drag: nothing moves before the mouse does.
  const bool headerSelect = row < FixedRows() && (FMouseActions->ColSelect || FMouseActions->AllSelect);
  if ((IsSelected(col, row) || (row < FixedRows() && !EnhRowColMove)) && !Options().Contains(goEditing) &&
      !HasButton(rc, row) && !HasCheckBox(rc, row) && FDragDropSettings->OleDropSource && !headerSelect &&
      col >= FixedCols() && ((X - cr.Left > 3 && cr.Right - X > 3) || !Options().Contains(goColSizing))) {
    if (CanFocus()) SetFocus();
    if (OnMouseDown) OnMouseDown(this, mbLeft, shift, X, Y);
    OleDragPending = true;
    if (OnClickCell) OnClickCell(this, row, col);
    return true;
  }
  return false;
}

// Disjunct rows and columns: what the button up decides from. True when a press with
// Shift selected the range at once.
bool TDavEvadurAvuz::NoteDisjunctPress(TMessage& Message, int col, int row, const TGridRect& old, TShiftState shift) {
  const bool shiftKey = shift.Contains(ssShift), ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt);
  if (FMouseActions->DisjunctRowSelect() && row >= FixedRows() && (col != 0 || !FMouseActions->HotmailRowSelect())) {
    if (shiftKey) {
      TBaseGrid::WndProc(Message);
      SetSelection(TGridRect{std::min(col, old.Left), std::min(row, old.Top), std::max(col, old.Left),
                             std::max(row, old.Top)});
      return true;
    }
    if (ctrl || FMouseActions->DisjunctRowSelectNoCtrl) {
      DisjunctWasSelected = GetRowSelect(FMouseActions->RowSelectPersistent ? RemapRowInv(row) : row);
    } else {
      DisjunctCleared = true;
      if (!alt) ClearRowSelect();
    }
  }
  if (FMouseActions->DisjunctColSelect() && col >= FixedCols()) {
    if (ctrl) {
      DisjunctWasSelected = GetColSelect(col);
    } else {
      DisjunctCleared = true;
      ClearColSelect();
    }
  }
  return false;
}

// A press on a link or a form control of the cell's text. True when the press was taken.
bool TDavEvadurAvuz::PressOnAnchor(int col, int row, int rc, int X, int Y, const TRect& cr) {
  const std::string text = GetCellEx(rc, row);
  const bool markup = EnableHTML && Upper(text).find('<') != std::string::npos;
  std::string anchor, ctlID, ctlValue, ctlType;
  TRect ctl;
  const bool hasControl = markup && Upper(text).find("<CONTROL") != std::string::npos;
  if (URLShow() && IsURL(text)) {
    anchor = text;
  } else if (markup && (Upper(text).find("<A ") != std::string::npos || hasControl)) {
    std::string plain, focused, title;
    int ex = 0, ey = 0, links = 0, hit = 0;
    TRect hot;
    // Where the cell paints its mark-up: inside the text margins, after a check box.
    TRect tr{cr.Left + XYOffset.X + 1, cr.Top + XYOffset.Y + 1, cr.Right, cr.Bottom};
    if (HasCheckBox(rc, row)) tr.Left += FControlLook->CheckBoxSize();
    HTMLDrawEx(Canvas(), text, tr, FGridImages, X, Y, -1, -1, 1, true, false, false, false, false, false,
               !EnhTextSize, false, 1.0, URLColor(), clNone, clNone, clGray, anchor, plain, focused, title, ex, ey,
               links, hit, hot, ctl, ctlID, ctlValue, ctlType, nullptr,
               dynamic_cast<TPictureContainer*>(FPictureContainer), HandleAllocated() ? Handle() : nullptr);
  }
  if (!anchor.empty() && !ctlID.empty()) {
    // A form control: a check box or radio button changes its value in the cell text, a
    // button shows pressed until the button up. A control that may not be edited does nothing.
    bool editable = Options().Contains(goEditing);
    DoCanEditCell(rc, row, editable);
    if (!editable) return true;
    // The control open now keeps what was typed into it before another one is used.
    if (FControlActive) ControlExit(this);
    std::string cell = GetCellEx(rc, row);
    if (ctlType == "BUTTON") {
      PressedControlCell = TPoint{rc, row};
      HTMLButtonPressed = true;
      RepaintCell(col, row);
    } else if (ctlType == "CHECK") {
      SetControlValue(cell, ctlID, Upper(ctlValue) == "TRUE" ? "FALSE" : "TRUE");
      SetCellEx(rc, row, cell);
    } else if (ctlType == "RADIO") {
      cell = ClearRadioControls(cell);
      SetControlValue(cell, ctlID, "TRUE");
      SetCellEx(rc, row, cell);
    }
    if (OnControlClick) OnControlClick(this, row, col, ctlID, ctlType, ctlValue);
    // Text and list controls are edited in place; the other kinds are done with.
    ControlEnter(cell, ctlType, ctlValue, ctlID, ctl, row, rc, col);
    return true;
  }
  if (!anchor.empty()) {
    OpenAnchor(col, row, anchor);
    return true;
  }
  if (hasControl) {
    if (OnClickCell) OnClickCell(this, row, col);
    HideInplaceEdit();
    SetSelection(TGridRect{col, row, col, row});
    return true;
  }
  return false;
}

// The selection by the column and row headers and the corner (goRangeSelect on and the mouse
// zone marked by the mouse move).
void TDavEvadurAvuz::HeaderSelect(int ACol, int ARow, bool Shift, const TGridRect& Old) {
  const bool range = Options().Contains(goRangeSelect);
  const bool corner = ACol < FixedCols() && ARow < FixedRows();
  const bool rowHeader = ACol < FixedCols() && ARow >= FixedRows();
  const bool colHeader = ACol >= FixedCols() && ARow < FixedRows();
  auto finish = [&](const TGridRect& r) {
    SetSelection(r);
    FSelectionHidden = false;
    DoExit();
    if (ActiveCellShow()) UpdateActiveCells(Old.Left, Old.Top, ARow, ACol);
  };
  if (range && corner && FMouseActions->AllSelect && MouseZone == 3) {
    if (CanFocus()) SetFocus();
    ExportNotification(0, -1);
    ExportNotification(1, RowCount() - 1);
    ExportNotification(4, -1);
    HideSelection();
    TGridRect r{FixedCols(), FixedRows(), ColCount() - 1, RowCount() - 1};
    UpdateSelectionRect(r);
    finish(r);
  } else if (range && rowHeader && FMouseActions->RowSelect && MouseZone == 2) {
    if (EditActive() && CanFocus()) SetFocus();
    HideSelection();
    if (FMouseActions->DisjunctCellSelect()) FDisjunctCells.clear();
    const int other = Shift ? Old.Top : ARow;
    finish(TGridRect{FixedCols(), std::min(ARow, other), ColCount() - 1, std::max(ARow, other)});
    SelectAnchor = ARow;
  } else if (range && colHeader && FMouseActions->ColSelect && MouseZone == 1) {
    if (CanFocus()) SetFocus();
    HideSelection();
    if (FMouseActions->DisjunctCellSelect()) FDisjunctCells.clear();
    int l = ACol, r = ACol;
    if (Shift) {
      if (ACol < Old.Left) r = Old.Right;
      else l = Old.Left;
    }
    finish(TGridRect{l, FixedRows(), r, RowCount() - 1});
    SelectAnchor = ACol;
  }
  if (colHeader) SelectAnchor = ACol;
  else if (rowHeader) SelectAnchor = ARow;
}

// A press on a check box or radio button that may be changed: toggles it and moves the
// current cell there. True when the press was taken.
bool TDavEvadurAvuz::CheckBoxClick(int ACol, int ARow, int X, int Y, bool Allowed, TShiftState Shift) {
  const int rc = RemapCol(ACol) < 0 ? ACol : RemapCol(ACol);
  const bool hotmail = ACol == 0 && FMouseActions->HotmailRowSelect();
  if (!(Allowed || FControlLook->CheckAlwaysActive || hotmail)) return false;
  const bool radio = HasRadioButton(rc, ARow);
  if (!(HasCheckBox(rc, ARow) || radio) || !IsInCheckBox(rc, ARow, X, Y)) return false;
  HideInplaceEdit();
  if (CanFocus()) SetFocus();
  if (radio) {
    ToggleRadioButton(rc, ARow, true);
    if (OnRadioButtonClick) OnRadioButtonClick(this, rc, ARow);
  } else {
    ToggleCheck(rc, ARow, true);
  }
  if (ShowModified()->Enabled()) {
    SetRowModified(ARow, true);
    RepaintCell(0, ARow);
  }
  if (hotmail) {
    SetSelection(TGridRect{FixedCols(), ARow, ColCount() - 1, ARow});
    SetRowSelect(ARow, !GetRowSelect(ARow));
    if (ARow == Row() && !GetRowSelect(ARow)) {
      HideSelection();
      FSelectionHidden = false;
    }
  }
  bool state = false;
  GetCheckBoxState(rc, RealRowIndex(ARow), state);
  // The current cell follows to a data cell; a header's check box leaves it where it is.
  if (!FNavigation->AlwaysEdit && ACol >= FixedCols() && ARow >= FixedRows() && ACol < ColCount() &&
      ARow < RowCount() && (ACol != Col() || ARow != Row()))
    MoveColRow(ACol, ARow, true, true);
  if (OnCheckBoxClick) OnCheckBoxClick(this, ACol, ARow, state);
  if (HideFocusRect) RepaintCell(ACol, ARow);
  if (ARow < FixedRows() && FMouseActions->CheckAllCheck) {
    if (state) CheckAll(rc);
    else UnCheckAll(rc);
  }
  if (OnMouseDown) OnMouseDown(this, mbLeft, Shift, X, Y);
  Click();
  return true;
}

// A press on a data or fixed cell that no test above took: the framework grid selects (and
// may start editing), then the merged-cell, direct-edit and range rules apply.
bool TDavEvadurAvuz::DataCellClick(TMessage& Message, int ACol, int ARow, const TRect& CellR, bool Allowed,
                                   bool Combo, bool OnCurrent, bool RangeClick) {
  const int X = Message.XPos();
  const int rc = RemapCol(ACol) < 0 ? ACol : RemapCol(ACol);
  const bool atEdge = ARow == TopRow() + VisibleRowCount() || ACol == LeftCol() + VisibleColCount() ||
                      (ACol == LeftCol() && FixedCols() < LeftCol());
  const bool keepLeft = Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll;
  const int left = DownLeftCol;
  if (keepLeft) StartUpdate();
  struct TRestore {
    TDavEvadurAvuz* G;
    bool On;
    int Left;
    ~TRestore() {
      if (!On) return;
      G->SetLeftCol(Left);
      G->ResetUpdate();
    }
  } restore{this, keepLeft, left};
  const int top = TopRow();
  if (!FSelectionHidden) {
    const bool alwaysEdit = FNavigation->AlwaysEdit;
    FNavigation->AlwaysEdit = false;
    try {
      TBaseGrid::WndProc(Message);
    } catch (...) {
      FNavigation->AlwaysEdit = alwaysEdit;
      throw;
    }
    FNavigation->AlwaysEdit = alwaysEdit;
  }
  if (GridState() == gsSelecting && atEdge && FMouseActions->NoAutoRangeScroll) FGridState = gsNormal;
  if (TopRow() != top && FMouseActions->NoScrollOnPartialRow) {
    SetTopRow(top);
    Perform(WM_LBUTTONUP, 0, 0);
  }
  const bool inside = X - CellR.Left >= 4 && CellR.Right - X >= 4;
  if ((inside || !Options().Contains(goColSizing) || ARow >= FixedRows()) && OnClickCell) OnClickCell(this, ARow, ACol);
  if (OnCellValidate) InitValidate(Col(), Row());
  if (IsMergedCell(rc, ARow) && !IsFixed(ACol, ARow)) {
    const bool differs = Col() != ACol || Row() != ARow;
    bool allow = true;
    if (differs && OnCellChanging) OnCellChanging(this, Row(), Col(), ARow, ACol, allow);
    if (!allow) return true;
    bool canSelect = true;
    if (differs && OnSelectCell) OnSelectCell(this, ACol, ARow, canSelect);
    if (!Options().Contains(goRowSelect) && canSelect) SetSelection(TGridRect{ACol, ARow, ACol, ARow});
    if (OnCurrent && Allowed) ShowInplaceEdit();
  }
  const bool dataCell = ACol >= FixedCols() && ARow >= FixedRows();
  const bool dblOnlyCombo = FMouseActions->EditOnDblClickOnly() && Combo;
  if (X - CellR.Left > 3 && CellR.Right - X > 3 && dataCell && (Allowed || dblOnlyCombo) &&
      (FMouseActions->DirectEdit || Combo) && !HasStaticEdit(rc, ARow)) {
    if (dblOnlyCombo && !Options().Contains(goEditing)) {
      SetOptions(Options() + goEditing);
      if (CanFocus()) SetFocus();
    }
    bool allow = true;
    if (ARow != Row() && OnRowChanging) OnRowChanging(this, Row(), ARow, allow);
    if (ACol != Col() && OnColChanging) OnColChanging(this, Col(), ACol, allow);
    if ((ARow != Row() || ACol != Col()) && OnCellChanging) OnCellChanging(this, Row(), Col(), ARow, ACol, allow);
    if (allow) {
      SetSelection(TGridRect{ACol, ARow, ACol, ARow});
      InitValidate(ACol, ARow);
      ShowEditor();
    }
  }
  if (RangeClick) FGridState = gsSelecting;
  return true;
}

void TDavEvadurAvuz::ClickSort(int ACol, int ARow, int X, int Y) {
  if (MovedDuringPress || SizedDuringPress || ACol < 0 || ARow < 0) return;
  if (ACol < FixedCols() && !FSortSettings->FixedCols) return;
  const int rc = RemapCol(ACol) < 0 ? ACol : RemapCol(ACol);
  if (HasCheckBox(rc, ARow)) {
    bool state = false;
    GetCheckBoxState(rc, ARow, state);
    if (OnCheckBoxMouseUp) OnCheckBoxMouseUp(this, rc, ARow, state);
  } else if (IsRadio(rc, ARow) && OnRadioMouseUp) {
    OnRadioMouseUp(this, rc, ARow, GetCellGraphic(rc, ARow)->CellIndex);
  }
  if (SortSuppressed) {
    SortSuppressed = false;
    return;
  }
  const TRect r = CellRect(ACol, ARow);
  if (ARow == 0 && Options().Contains(goColSizing) && (X - r.Left < 4 || r.Right - X < 4)) return;
  if (X > r.Right - kFixedDropDownWidth && (FControlLook->FixedDropDownButton || FilterButtonShown(rc))) return;
  int downCol = -1, downRow = -1;
  MouseToCell(DownPos.X, DownPos.Y, downCol, downRow);
  const bool sortClick = ARow == FSortSettings->Row() && downRow == ARow && FixedRows() > 0 &&
                         !IsInCheckBox(rc, ARow, X, Y) && FSortSettings->Show && RowCount() > 2;
  if (!sortClick) return;
  bool doSort = !IsIgnoredColumn(rc);
  if (OnCanSort) OnCanSort(this, rc, doSort);
  if (!doSort) {
    RepaintCell(ACol, FSortSettings->Row());
    return;
  }
  HideInplaceEdit();
  TSortSettings* ss = FSortSettings.get();
  const bool initAsc = ss->InitSortDirection == sdAscending;
  const int left = LeftCol();
  const bool keepLeft = Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll;
  if (keepLeft) BeginUpdate();
  try {
    if (ss->IndexShow) {
      TSortIndexList* list = FSortIndexes.get();
      if (FClickShift) {
        if (list->FindIndex(rc) < 0) list->AddIndex(rc, initAsc);
        else list->ToggleIndex(rc);
      } else if (list->Count() == 1 && list->GetSortColumns(0) == rc) {
        list->ToggleIndex(rc);
      } else {
        list->Clear();
        list->AddIndex(rc, initAsc);
      }
      QSortIndexed();
      ss->Column = list->Count() > 0 ? list->GetSortColumns(0) : -1;
    } else if (ss->Column == rc) {
      if (ss->Direction != ss->InitSortDirection && ss->UndoSort) {
        QUnSort();
        ss->Column = -1;
      } else {
        ss->Direction = ss->Direction == sdAscending ? sdDescending : sdAscending;
        QSort();
      }
    } else {
      ss->Direction = ss->InitSortDirection;
      ss->Column = rc;
      QSort();
    }
  } catch (...) {
    if (keepLeft) {
      SetLeftCol(left);
      EndUpdate();
    }
    throw;
  }
  if (keepLeft) {
    SetLeftCol(left);
    EndUpdate();
  }
  Invalidate();
  if (OnClickSort) OnClickSort(this, ss->Column);
}

bool TDavEvadurAvuz::StartFixedSizing(int X, int Y) {
  if (FixedColSizingZone >= 0) {
    FixedColSizing = true;
    SizingLinePos = X;
    DrawSizingLine(X);
    return true;
  }
  if (FixedRowSizingZone >= 0) {
    FixedRowSizing = true;
    SizingLinePos = Y;
    DrawSizingLineR(Y);
    return true;
  }
  return false;
}

// A double click near a header border auto-sizes the column left of it; the button up that
// follows does not sort. A press that the system reports as a double click because it came
// soon after another one near it still sizes a fixed column or row from its border (the
// auto-size is for the other columns): a user who drags a fixed border right after a click
// beside it sizes it.
bool TDavEvadurAvuz::WMLButtonDblClk(TMessage& Message) {
  const int X = Message.XPos(), Y = Message.YPos();
  if (StartFixedSizing(X, Y)) {
    FLeftButtonIsDown = true;
    DownPos = TPoint{X, Y};
    return true;
  }
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  if (col < 0) {
    if (FixedRowAlways) return false;
    col = ColCount() - 1;
    row = 0;
  }
  if (row >= 0 && row < FixedRows() && Options().Contains(goColSizing) && FMouseActions->AutoSizeColOnDblClick) {
    const TRect r = CellRect(col, row);
    auto autoSize = [&](int c) {
      SortSuppressed = true;
      bool allow = true;
      if (OnColumnSize) OnColumnSize(this, c, allow);
      if (allow) {
        AutoSizeCol(c, 0);
        if (OnEndColumnSize) OnEndColumnSize(this, c);
      }
    };
    if (X - r.Left < 4) {
      if (col - 1 >= FixedCols()) {
        autoSize(col - 1);
        return false;
      }
      SortSuppressed = true;
    }
    if (r.Right - X < 4 && col >= FixedCols()) {
      autoSize(col);
      return false;
    }
  }
  if (row >= 0 && col >= 0) {
    const int rc = RemapCol(col) < 0 ? col : RemapCol(col);
    if (HasButton(rc, row)) {
      const TRect b = ButtonRect(col, row);
      if (X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom) return true;
    }
    TBaseGrid::WndProc(Message);
    if (OnDblClickCell) OnDblClickCell(this, row, col);
    if (row >= RowCount() || col >= ColCount()) return true;
    // Editing on a double click.
    if (FMouseActions->EditOnDblClickOnly()) {
      const bool range = FMouseActions->RangeSelectAndEdit;
      FMouseActions->RangeSelectAndEdit = true;
      try {
        if (IsEditable(rc, row)) {
          SetOptions(Options() + goEditing);
          DblClickEditCell = TPoint{col, row};
          ShowInplaceEdit();
        }
      } catch (...) {
        FMouseActions->RangeSelectAndEdit = range;
        throw;
      }
      FMouseActions->RangeSelectAndEdit = range;
    } else if (FMouseActions->RangeSelectAndEdit && IsEditable(rc, row)) {
      SetOptions(Options() + goEditing);
      const TPoint b = BaseCell(col, row);
      const TRect br = CellRect(b.X, b.Y);
      MouseDown(mbLeft, TShiftState{}, br.Left + 4, br.Top + 4);
    }
    if ((row < FixedRows() && FMouseActions->FixedRowsEdit == fceDblClick) ||
        (col < FixedCols() && FMouseActions->FixedColsEdit == fceDblClick))
      StartFixedEdit(col, row);
    return true;
  }
  return false;
}
