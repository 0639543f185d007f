// The mouse in the framework grid: selecting cells and ranges, sizing columns and rows
// on the lines of the fixed cells, moving columns and rows by their fixed cells, the
// scroll timer while the mouse is beyond an edge, the sizing cursors and the wheel.
#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/GridsInternal.h"

// Turns presses, moves and releases of the mouse into selecting, sizing or moving, with FGridState
// naming the gesture under way. MouseDown sets the state, MouseMove and ScrollTimer act on it, and
// MouseUp applies the result and returns to gsNormal. CalcSizingState finds the line under a point
// for both MouseDown and DoSetCursor; its position and offset are set only when the state it
// returns is a sizing one. Edges are measured left to right, so X is mirrored first in a right to
// left grid. The wheel works apart from the state and moves the current row.
void TCustomGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                                  TGridDrawInfo& FixedInfo) {
  auto axisState = [&](const TGridAxisDrawInfo& a, int pos, TGridState newState) {
    int line = a.FixedBoundary;
    // Thin lines get a wider grip. Width 1 gives range 7 and back 3, so a line at 100 is caught
    // from 97 to 104.
    int range = a.EffectiveLineWidth;
    int back = 0;
    if (range < 7) {
      range = 7;
      back = (range - a.EffectiveLineWidth) / 2;
    }
    for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
      line += a.GetExtent(i);
      if (line > a.GridBoundary) break;
      if (pos >= line - back && pos <= line - back + range) {
        State = newState;
        SizingPos = line;
        // MouseMove adds this back, so a line at 100 gripped at 98 does not jump: with the mouse
        // at 150 it shows at 152.
        SizingOfs = line - pos;
        Index = i;
        return;
      }
      line += a.EffectiveLineWidth;
    }
    if (a.GridBoundary < a.GridExtent && pos >= a.GridExtent - back && pos <= a.GridExtent) {
      State = newState;
      SizingPos = a.GridExtent;
      SizingOfs = a.GridExtent - pos;
      Index = a.LastFullVisibleCell + 1;
    }
  };
  State = gsNormal;
  Index = -1;
  if (!FOptions.Contains(goColSizing) && !FOptions.Contains(goRowSizing)) return;
  if (UseRightToLeftAlignment()) X = MirrorX(X);  // the lines are found left to right
  TRect client = ClientRect();
  FixedInfo.Horz.GridExtent = client.Right;
  FixedInfo.Vert.GridExtent = client.Bottom;
  if (X > FixedInfo.Horz.FixedBoundary && FOptions.Contains(goColSizing)) {
    // Column lines can be gripped only beside the fixed rows; among the cells a press selects.
    if (Y >= FixedInfo.Vert.FixedBoundary) return;
    axisState(FixedInfo.Horz, X, gsColSizing);
  } else if (Y > FixedInfo.Vert.FixedBoundary && FOptions.Contains(goRowSizing)) {
    if (X >= FixedInfo.Horz.FixedBoundary) return;
    axisState(FixedInfo.Vert, Y, gsRowSizing);
  }
}

int TCustomGrid::ResizeLine(const TGridAxisDrawInfo& AxisInfo) {
  int start = AxisInfo.FixedBoundary;
  // With the fixed boundary at 65, first column 1 and columns of 64 with lines of 1, column 3
  // starts at 195; a line dragged to 245 makes it 50 wide.
  for (int i = AxisInfo.FirstGridCell; i < FSizingIndex; ++i) start += AxisInfo.GetExtent(i) + AxisInfo.EffectiveLineWidth;
  return FSizingPos - start;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool designing = FComponentState.Contains(csDesigning);
  if (!designing && (CanFocus() || !GetParentForm(this))) {
    SetFocus();
    // If another control kept the focus, the press is given up and the capture released.
    if (!IsActiveControl()) {
      SetMouseCapture(false);
      return;
    }
  }
  if (Button == mbLeft && Shift.Contains(ssDouble)) {
    DblClick();
  } else if (Button == mbLeft) {
    TGridDrawInfo d;
    CalcDrawInfo(d);
    // Lines are tried before cells, since the grips lie on the same fixed cells that start a move.
    CalcSizingState(X, Y, FGridState, FSizingIndex, FSizingPos, FSizingOfs, d);
    if (FGridState != gsNormal) {
      FSizingLineShown = true;
      InvalidateSizingLine();
      return;
    }
    TGridCoord cell = MouseCoord(X, Y);
    bool colMove = FOptions.Contains(goColMoving) && cell.X >= FFixedCols && cell.Y >= 0 && cell.Y < FFixedRows;
    bool rowMove = FOptions.Contains(goRowMoving) && cell.Y >= FFixedRows && cell.X >= 0 && cell.X < FFixedCols;
    if (!designing && (colMove || rowMove)) {
      FMoveIndex = colMove ? cell.X : cell.Y;
      FMovePos = FMoveIndex;
      // The drag can be refused here; the indexes then go back to -1 and FGridState stays
      // gsNormal.
      bool begin = colMove ? BeginColumnDrag(FMoveIndex, FMovePos, TPoint{X, Y})
                           : BeginRowDrag(FMoveIndex, FMovePos, TPoint{X, Y});
      if (begin) {
        FGridState = colMove ? gsColMoving : gsRowMoving;
        FMoveMarkShown = true;
        InvalidateMoveMark();
        if (HandleAllocated()) {
          // A mouse held still beyond an edge sends no moves; the timer keeps the scrolling going.
          SetTimer(FHandle, kGridScrollTimer, kGridScrollInterval, nullptr);
          FTimerRunning = true;
        }
        return;
      }
      FMoveIndex = FMovePos = -1;
    } else if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
      if (FOptions.Contains(goEditing)) {
        // The first click makes a cell current, the next one on it opens the editor. UpdateEdit
        // after a move takes an editor already in use along.
        if (cell.X == FCurrent.X && cell.Y == FCurrent.Y) {
          ShowEditor();
        } else {
          MoveCurrent(cell.X, cell.Y, true, true);
          UpdateEdit();
        }
        Click();
      } else {
        FGridState = gsSelecting;
        if (HandleAllocated()) {
          SetTimer(FHandle, kGridScrollTimer, kGridScrollInterval, nullptr);
          FTimerRunning = true;
        }
        if (Shift.Contains(ssShift)) MoveAnchor(cell);
        else MoveCurrent(cell.X, cell.Y, true, true);
      }
    }
  }
  try {
    TCustomControl::MouseDown(Button, Shift, X, Y);
  } catch (...) {
    if (FEditorMode) InvalidateEditor();
    throw;
  }
}

void TCustomGrid::MoveAndScroll(int Mouse, int CellHit, TGridDrawInfo& DrawInfo, TGridAxisDrawInfo& Axis,
                                int ScrollBar, const TPoint& MousePt) {
  if (CellHit == FMovePos) return;
  // The mark is already at the first or last place it can take, so there is nothing to scroll.
  if (FMovePos == Axis.FixedCellCount && Mouse < Axis.FixedBoundary) return;
  if (FMovePos == Axis.GridCellCount - 1 && Mouse > Axis.GridBoundary) return;
  // Called before and after FMovePos changes, to repaint the place the mark leaves and the place
  // it gets.
  InvalidateMoveMark();
  if (Mouse < Axis.FixedBoundary) {
    if (FMovePos > Axis.FixedCellCount) {
      ScrollMessage(ScrollBar, SB_LINEUP, 0);
      // Axis is part of DrawInfo, so this refreshes the cell numbers read below.
      CalcDrawInfo(DrawInfo);
    }
    CellHit = Axis.FirstGridCell;
  } else if (Mouse >= Axis.FullVisBoundary) {
    // Scrolling starts once the mark has reached the last fully visible cell; the call before only
    // brings it there.
    if (FMovePos == Axis.LastFullVisibleCell && FMovePos < Axis.GridCellCount - 1) {
      ScrollMessage(ScrollBar, SB_LINEDOWN, 0);
      CalcDrawInfo(DrawInfo);
    }
    CellHit = Axis.LastFullVisibleCell;
  } else if (CellHit < 0) {
    CellHit = FMovePos;
  }
  if ((FGridState == gsColMoving && CheckColumnDrag(FMoveIndex, CellHit, MousePt)) ||
      (FGridState == gsRowMoving && CheckRowDrag(FMoveIndex, CellHit, MousePt)))
    FMovePos = CellHit;
  InvalidateMoveMark();
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TGridDrawInfo d;
  CalcDrawInfo(d);
  switch (FGridState) {
    case gsSelecting: {
      TGridCoord cell = MouseCoord(X, Y);
      // One cell past the last full one is allowed, to reach a partly visible cell; farther out
      // the timer scrolls.
      if (cell.X >= FFixedCols && cell.Y >= FFixedRows && cell.X <= d.Horz.LastFullVisibleCell + 1 &&
          cell.Y <= d.Vert.LastFullVisibleCell + 1 && (cell.X != FAnchor.X || cell.Y != FAnchor.Y))
        MoveAnchor(cell);
      break;
    }
    case gsColMoving: {
      TGridCoord cell = MouseCoord(X, Y);
      int hit = cell.X >= 0 ? cell.X : -1;
      MoveAndScroll(UseRightToLeftAlignment() ? MirrorX(X) : X, hit, d, d.Horz, SB_HORZ, TPoint{X, Y});
      break;
    }
    case gsRowMoving: {
      TGridCoord cell = MouseCoord(X, Y);
      int hit = cell.Y >= 0 ? cell.Y : -1;
      MoveAndScroll(Y, hit, d, d.Vert, SB_VERT, TPoint{X, Y});
      break;
    }
    case gsRowSizing:
    case gsColSizing:
      InvalidateSizingLine();
      FSizingPos = (FGridState == gsRowSizing ? Y : UseRightToLeftAlignment() ? MirrorX(X) : X) + FSizingOfs;
      InvalidateSizingLine();
      break;
    default: break;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Runs on every way out, exceptions included, and only at the end, as the switch still needs the
  // state.
  struct TNormal {
    TCustomGrid* G;
    ~TNormal() {
      G->FGridState = gsNormal;
      G->FSizingLineShown = false;
      G->FMoveMarkShown = false;
    }
  } normal{this};
  auto stopTimer = [this] {
    if (FTimerRunning && HandleAllocated()) KillTimer(FHandle, kGridScrollTimer);
    FTimerRunning = false;
  };
  switch (FGridState) {
    case gsSelecting:
      // Takes in the point of release before the selection is final.
      MouseMove(Shift, X, Y);
      stopTimer();
      UpdateEdit();
      Click();
      break;
    case gsRowSizing:
    case gsColSizing: {
      InvalidateSizingLine();
      FSizingLineShown = false;
      TGridDrawInfo d;
      CalcDrawInfo(d);
      if (FGridState == gsColSizing) {
        int size = ResizeLine(d.Horz);
        // Dragging a line to or past its column's start gives 1 or less; the old width is then
        // kept.
        if (size > 1 && FSizingIndex >= 0 && FSizingIndex < FColCount) SetColWidths(FSizingIndex, size);
      } else {
        int size = ResizeLine(d.Vert);
        if (size > 1 && FSizingIndex >= 0 && FSizingIndex < FRowCount) SetRowHeights(FSizingIndex, size);
      }
      break;
    }
    case gsColMoving:
      InvalidateMoveMark();
      FMoveMarkShown = false;
      stopTimer();
      if (EndColumnDrag(FMoveIndex, FMovePos, TPoint{X, Y}) && FMoveIndex != FMovePos) MoveColumn(FMoveIndex, FMovePos);
      UpdateEdit();
      break;
    case gsRowMoving:
      InvalidateMoveMark();
      FMoveMarkShown = false;
      stopTimer();
      if (EndRowDrag(FMoveIndex, FMovePos, TPoint{X, Y}) && FMoveIndex != FMovePos) MoveRow(FMoveIndex, FMovePos);
      UpdateEdit();
      break;
    default: UpdateEdit(); break;
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// While selecting beyond an edge the selection grows and the grid scrolls; while moving
// a column or row the grid scrolls towards the mouse.
void TCustomGrid::ScrollTimer() {
  // A tick can still be waiting when the gesture is over.
  if (FGridState != gsSelecting && FGridState != gsRowMoving && FGridState != gsColMoving) return;
  POINT screen;
  GetCursorPos(&screen);
  TPoint p = ScreenToClient(ToTPoint(screen));
  TGridDrawInfo d;
  CalcDrawInfo(d);
  // Comes before the mirroring, as MouseCoord takes the point unmirrored, the way MouseMove passes
  // it.
  TGridCoord hit = MouseCoord(p.X, p.Y);
  if (UseRightToLeftAlignment()) p.X = MirrorX(p.X);  // the edges below are left to right
  switch (FGridState) {
    case gsColMoving: MoveAndScroll(p.X, hit.X, d, d.Horz, SB_HORZ, p); break;
    case gsRowMoving: MoveAndScroll(p.Y, hit.Y, d, d.Vert, SB_VERT, p); break;
    default: {
      TGridScrollDirection dir;
      // Directions combine, so beyond a corner the grid scrolls both ways; between the edges dir
      // stays empty.
      if (p.X < d.Horz.FixedBoundary) dir += sdLeft;
      else if (p.X > d.Horz.FullVisBoundary) dir += sdRight;
      if (p.Y < d.Vert.FixedBoundary) dir += sdUp;
      else if (p.Y > d.Vert.FullVisBoundary) dir += sdDown;
      if (!dir.Empty()) TimedScroll(dir);
    }
  }
}

void TCustomGrid::DoSetCursor(TMessage& Message) {
  if (FGridState == gsNormal && !FComponentState.Contains(csDesigning) &&
      reinterpret_cast<HWND>(Message.WParam) == FHandle && LOWORD(Message.LParam) == HTCLIENT) {
    POINT screen;
    GetCursorPos(&screen);
    TPoint p = ScreenToClient(ToTPoint(screen));
    TGridDrawInfo d;
    CalcDrawInfo(d);
    TGridState state;
    int index, pos, ofs;
    CalcSizingState(p.X, p.Y, state, index, pos, ofs, d);
    if (state != gsNormal && Screen) {
      ::SetCursor(Screen->Cursors(state == gsRowSizing ? crVSplit : crHSplit));
      // A result of 1 keeps Windows from setting another cursor.
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------------------------------
// The wheel: each notch moves the current row by one unless an event handles it.
bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (handled) return true;
  // Parts of a notch add up: with WHEEL_DELTA at 120, three turns of 40 make one step, and -300
  // makes two steps down and leaves -60.
  FWheelAccumulator += WheelDelta;
  while (FWheelAccumulator >= WHEEL_DELTA || FWheelAccumulator <= -WHEEL_DELTA) {
    bool down = FWheelAccumulator < 0;
    FWheelAccumulator += down ? WHEEL_DELTA : -WHEEL_DELTA;
    // The call stands before the ||, so each notch is carried out even when an earlier one was
    // handled.
    handled = (down ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos)) || handled;
  }
  return handled;
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  if (!handled) {
    // On the last row nothing moves, but the wheel still counts as handled.
    if (FCurrent.Y < FRowCount - 1) SetRow(FCurrent.Y + 1);
    handled = true;
  }
  return handled;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  if (!handled) {
    // Rows above FFixedRows are fixed and never become current this way.
    if (FCurrent.Y > FFixedRows) SetRow(FCurrent.Y - 1);
    handled = true;
  }
  return handled;
}
