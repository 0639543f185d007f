// The keyboard and the messages of the framework grid: navigation keys after OnKeyDown,
// Tab with goTabs, F2 and Enter for the editor, typed characters opening the editor,
// focus, scroll bar messages, the scroll timer and the sizing cursor.
#include <algorithm>

#include "platform/vcl/Grids.h"
#include "platform/vcl/GridsInternal.h"

// Turns keys and window messages into movement of the current cell, scrolling and editor calls.
// KeyDown lets the event and CanGridAcceptKey reject a key, then builds a proposed top-left and
// current cell, clamps both to the cells that are not fixed, and applies only what changed,
// scrolling first. Characters sent to the grid open the editor in WndProc, and Enter toggles it in
// KeyPress. WndProc also keeps the editor in step with size, font and focus.
void TCustomGrid::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  if (!CanGridAcceptKey(Key, Shift)) Key = 0;
  if (Key == 0) return;
  // A grid whose cell was parked outside (or an empty one) navigates from the first cell.
  if (FColCount <= FFixedCols || FRowCount <= FFixedRows) {
    if (Key == VK_F2) SetEditorMode(true);
    return;
  }
  // Right to left the arrows move the way the screen shows the columns; the caller gets
  // its key back as it was.
  struct TArrowSwap {
    WORD& K;
    bool On;
    // On is settled from the original key before the first swap; Left becomes Right here and Left
    // again in the destructor, on every way out.
    TArrowSwap(WORD& k, bool on) : K(k), On(on && (k == VK_LEFT || k == VK_RIGHT)) { Swap(); }
    ~TArrowSwap() { Swap(); }
    void Swap() {
      if (On) K = K == VK_LEFT ? VK_RIGHT : VK_LEFT;
    }
  } arrows(Key, UseRightToLeftAlignment());
  TGridDrawInfo d;
  CalcDrawInfo(d);
  // With column 1 leftmost and 6 the last one fully visible a page is 5, so column 6 comes first
  // after paging. At least 1, or a key would do nothing in a very narrow grid.
  int pageWidth = std::max(1, d.Horz.LastFullVisibleCell - FTopLeft.X);
  int pageHeight = std::max(1, d.Vert.LastFullVisibleCell - FTopLeft.Y);
  TGridCoord newTopLeft = FTopLeft;
  TGridCoord newCurrent = FCurrent;
  bool rowSelect = FOptions.Contains(goRowSelect);
  if (Shift.Contains(ssCtrl)) {
    switch (Key) {
      // Ctrl+Up and Ctrl+Down scroll the rows and leave the current cell where it is.
      case VK_UP: --newTopLeft.Y; break;
      case VK_DOWN: ++newTopLeft.Y; break;
      case VK_LEFT:
        if (!rowSelect) {
          newCurrent.X -= pageWidth;
          newTopLeft.X -= pageWidth;
        }
        break;
      case VK_RIGHT:
        if (!rowSelect) {
          newCurrent.X += pageWidth;
          newTopLeft.X += pageWidth;
        }
        break;
      case VK_PRIOR: newCurrent.Y = FTopLeft.Y; break;
      case VK_NEXT: newCurrent.Y = d.Vert.LastFullVisibleCell; break;
      case VK_HOME:
        newCurrent.X = FFixedCols;
        newCurrent.Y = FFixedRows;
        break;
      case VK_END:
        newCurrent.X = FColCount - 1;
        newCurrent.Y = FRowCount - 1;
        break;
    }
  } else {
    switch (Key) {
      case VK_UP: --newCurrent.Y; break;
      case VK_DOWN: ++newCurrent.Y; break;
      case VK_LEFT:
        if (rowSelect) --newCurrent.Y;
        else --newCurrent.X;
        break;
      case VK_RIGHT:
        if (rowSelect) ++newCurrent.Y;
        else ++newCurrent.X;
        break;
      case VK_NEXT:
        // Cell and view move by the same amount, so the cell keeps its place on screen until an
        // end is reached.
        newCurrent.Y += pageHeight;
        newTopLeft.Y += pageHeight;
        break;
      case VK_PRIOR:
        newCurrent.Y -= pageHeight;
        newTopLeft.Y -= pageHeight;
        break;
      case VK_HOME:
        if (rowSelect) newCurrent.Y = FFixedRows;
        else newCurrent.X = FFixedCols;
        break;
      case VK_END:
        if (rowSelect) newCurrent.Y = FRowCount - 1;
        else newCurrent.X = FColCount - 1;
        break;
      case VK_TAB:
        if (!Shift.Contains(ssAlt)) {
          // The next (Shift: previous) column that is a tab stop, wrapping to the next
          // row and from the last row to the first.
          bool back = Shift.Contains(ssShift);
          // The search needs a start it can come back to, and the current cell may lie outside the
          // movable cells.
          int start = std::clamp(newCurrent.X, FFixedCols, FColCount - 1);
          newCurrent.X = start;
          newCurrent.Y = std::clamp(newCurrent.Y, FFixedRows, FRowCount - 1);
          // One round of columns ends at start even if none is a tab stop. Four movable columns
          // give a bound of 10 steps.
          int guard = (FColCount - FFixedCols) * 2 + 2;
          do {
            if (back) {
              if (--newCurrent.X < FFixedCols) {
                newCurrent.X = FColCount - 1;
                if (--newCurrent.Y < FFixedRows) newCurrent.Y = FRowCount - 1;
              }
            } else {
              if (++newCurrent.X >= FColCount) {
                newCurrent.X = FFixedCols;
                if (++newCurrent.Y >= FRowCount) newCurrent.Y = FFixedRows;
              }
            }
          } while (!TabStops(newCurrent.X) && newCurrent.X != start && --guard > 0);
          // Tab never extends a range.
          Shift -= ssShift;
        }
        break;
      case VK_F2: SetEditorMode(true); break;
    }
  }
  TGridCoord maxTopLeft = CalcMaxTopLeft({FColCount - 1, FRowCount - 1}, d);
  // The inner max keeps the upper bound from falling below the lower, which std::clamp does not
  // allow.
  newTopLeft.X = std::clamp(newTopLeft.X, FFixedCols, std::max(FFixedCols, maxTopLeft.X));
  newTopLeft.Y = std::clamp(newTopLeft.Y, FFixedRows, std::max(FFixedRows, maxTopLeft.Y));
  if (newTopLeft != FTopLeft) MoveTopLeft(newTopLeft.X, newTopLeft.Y);
  // Steps above may overshoot: 8 rows down from row 95 of 100 gives 103, which becomes 99.
  newCurrent.X = std::clamp(newCurrent.X, FFixedCols, FColCount - 1);
  newCurrent.Y = std::clamp(newCurrent.Y, FFixedRows, FRowCount - 1);
  // Shift turns the last argument off, which makes the move extend the range.
  if (newCurrent != FCurrent) FocusCell(newCurrent.X, newCurrent.Y, !Shift.Contains(ssShift));
}

void TCustomGrid::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  if (!FOptions.Contains(goAlwaysShowEditor) && Key == U'\r') {
    if (FEditorMode) HideEditor();
    else ShowEditor();
    Key = 0;
  }
}

void TCustomGrid::KeyUp(WORD& Key, TShiftState Shift) { TCustomControl::KeyUp(Key, Shift); }

void TCustomGrid::DoExit() {
  TCustomControl::DoExit();
  if (!FOptions.Contains(goAlwaysShowEditor)) HideEditor();
}

void TCustomGrid::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS;
      // With whole rows selected only the arrows are asked for; goTabs and goEditing are not
      // looked at.
      if (FOptions.Contains(goRowSelect)) return;
      if (FOptions.Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
      if (FOptions.Contains(goEditing)) Message.Result |= DLGC_WANTCHARS;
      return;
    case WM_CHAR: {
      char32_t ch = static_cast<char32_t>(Message.WParam);
      // Backspace and printable characters go to the editor; Enter, 13, takes the normal way to
      // KeyPress.
      if (FOptions.Contains(goEditing) && (ch == 8 || ch >= 32) && ch != 127) {
        ShowEditorChar(ch);
        return;
      }
      break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // A zero LParam means the window's own scroll bar, not a scroll bar control.
      if (Message.LParam == 0) {
        ScrollMessage(Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(Message.WParam),
                      static_cast<SHORT>(HIWORD(Message.WParam)));
        Message.Result = 0;
        return;
      }
      break;
    case CM_BIDIMODECHANGED:
      TCustomControl::WndProc(Message);
      if (HandleAllocated()) {
        // The window's layout follows the alignment (see CreateParams).
        const LONG_PTR ex = GetWindowLongPtr(FHandle, GWL_EXSTYLE);
        const LONG_PTR want = UseRightToLeftAlignment() ? (ex | WS_EX_LAYOUTRTL) : (ex & ~LONG_PTR(WS_EX_LAYOUTRTL));
        if (want != ex) {
          SetWindowLongPtr(FHandle, GWL_EXSTYLE, want);
          SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
      }
      return;
    case WM_SIZE:
      TCustomControl::WndProc(Message);
      UpdateScrollRange();
      if (FEditorMode && FInplaceEdit) EditorFollowCell();
      return;
    case WM_TIMER:
      if (Message.WParam == kGridScrollTimer) {
        ScrollTimer();
        Message.Result = 0;
        return;
      }
      break;
    case WM_SETCURSOR: DoSetCursor(Message); return;
    case WM_SETFOCUS:
      TCustomControl::WndProc(Message);
      // WParam is the window that lost the focus. When it is the editor, as after its Hide,
      // UpdateEdit would bring it straight back.
      if (!FInplaceEdit || !EditorHasWindow(reinterpret_cast<HWND>(Message.WParam))) {
        InvalidateRect(Selection());
        UpdateEdit();
      }
      return;
    case WM_KILLFOCUS:
      TCustomControl::WndProc(Message);
      InvalidateRect(Selection());
      // Here WParam is the window getting the focus; the editor must stay visible when it is the
      // one.
      if (FInplaceEdit && !EditorHasWindow(reinterpret_cast<HWND>(Message.WParam))) HideEditorWindow();
      return;
    case WM_CANCELMODE:
    case CM_CANCELMODE:
      TCustomControl::WndProc(Message);
      // A sizing or move in progress is given up: MouseUp applies the result by FGridState, and
      // finds gsNormal afterwards.
      if (FGridState != gsNormal) {
        if (FTimerRunning && HandleAllocated()) KillTimer(FHandle, kGridScrollTimer);
        FTimerRunning = false;
        if (FSizingLineShown) InvalidateSizingLine();
        if (FMoveMarkShown) InvalidateMoveMark();
        FSizingLineShown = FMoveMarkShown = false;
        FGridState = gsNormal;
      }
      return;
    case CM_FONTCHANGED:
      TCustomControl::WndProc(Message);
      if (FInplaceEdit) InvalidateEditor();
      return;
    case WM_ERASEBKGND:
      // Reports the background as erased, so cells are not blanked before they are painted.
      Message.Result = 1;
      return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}
