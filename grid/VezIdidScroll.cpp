// VezIdid, scrolling: proportional thumbs, the scroll hint text, column stretching and the
// sizing hit test. Every division here is guarded: a grid with no width or a page as large
// as the bar's range scrolls nothing instead of failing.
#include <algorithm>
#include <cmath>

#include "grid/VezIdid.h"

bool TDavEvadurAvuz::ProportionalThumb(double r, int& nMax, int& nPage) {
  // The negated test also turns away NaN. The upper limit keeps 1 - r away from zero, and on false
  // nMax and nPage are left untouched.
  if (!(r < 0.9999) || r <= 0.0) return false;
  float rf = static_cast<float>(r);
  // The formula gives the thumb about the share r of the bar while the last reachable position,
  // nMax - nPage + 1, stays at 127. For r = 0.5, m is 127.5 / 0.5 = 255, so nMax is 255 and nPage
  // 129: 129 of 256 units, and 255 - 129 + 1 = 127.
  float m = (rf + 127.0f) / (1.0f - rf);
  nMax = static_cast<int>(m);
  nPage = nMax - 126;
  return true;
}

std::string TDavEvadurAvuz::ScrollHintText(bool Rows, int Pos, int Count, int Visible, int Fixed) {
  // Pos runs from 0 to 127 over the cells that can become the first scrolling one. With Count 100,
  // Visible 10 and Fixed 1, span is 89: Pos 64 gives (5696 + 63) / 127 = 45, plus 1 is 46, and Pos
  // 127 gives 90, which leaves the last ten in view.
  int span = std::max(Count - Visible - Fixed, 0);
  long long n = static_cast<long long>(std::clamp(Pos, 0, 127)) * span;
  int v = static_cast<int>((n + 63) / 127) + Fixed;  // MulDiv rounds half up
  return std::string(Rows ? "Row : " : "Col : ") + std::to_string(v);
}

int TDavEvadurAvuz::ThumbPosition(int Pos, int Visible, int Count) {
  if (Count <= 0) return 0;
  // The raw position runs up to 128 - page and is spread over 0 to 127. With 10 of 100 visible,
  // page is 13 and Pos 45 becomes 45 * 127 / 115, rounded to 50. A page of 128 or more returns
  // first, as the divisor would be zero or negative.
  int page = static_cast<int>(std::lround(static_cast<double>(Visible) * 128.0 / Count));
  if (page >= 128) return 0;
  int p = static_cast<int>(std::lround(static_cast<double>(Pos) * 127.0 / (128 - page)));
  return std::clamp(p, 0, 127);
}

void TDavEvadurAvuz::StretchColumn(int Index) {
  if (Loading() || FDestroyingGrid) return;
  if (Index == -1) Index = ColCount() - 1;
  if (Index >= ColCount() || Index < 0) throw Exception("Stretch column index out of range");
  if (ColCount() == 0 || !FColumnSize->Stretch() || FStretching) return;
  // Setting a width comes back through ColWidthsChanged. FReStretch keeps that handler from
  // stretching again, and FStretching stops a nested call made directly.
  FStretching = true;
  FReStretch = false;
  if (ColCount() == 1) {
    SetColWidths(Index, ClientWidth());
  } else {
    int sum = 0;
    for (int c = 0; c < ColCount(); ++c)
      if (c != Index) sum += ColWidths(c);
    // The column takes what the others leave, less one pixel: a client width of 500 with 380 used
    // gives 119. If the others already fill the width, it falls back to the default width, but
    // only while the grid is not scrolled sideways.
    if (sum < ClientWidth()) SetColWidths(Index, ClientWidth() - sum - 1);
    else if (LeftCol() == GetFixedColsEx()) SetColWidths(Index, DefaultColWidth());
  }
  FReStretch = true;
  FStretching = false;
}

namespace {
// Round half to even, as the scaling of sized columns and rows rounds.
int RoundScaled(double Value) {
  // Clamping before the cast keeps a huge product inside the range of int. Ties go to the even
  // number under the default rounding mode: 94.5 becomes 94 and 97.5 becomes 98.
  return static_cast<int>(std::clamp(std::nearbyint(Value), 0.0, 1000000.0));
}
}  // namespace

void TDavEvadurAvuz::ColWidthsChanged() {
  // A stretch column that no longer exists (the columns were reduced) has nothing to fill.
  int stretch = FColumnSize->StretchColumn;
  if (FReStretch && stretch >= -1 && stretch < ColCount()) StretchColumn(stretch);
  TBaseGrid::ColWidthsChanged();
  const int sized = FSizingIndex;
  if (FUserColSizing && GridState() == gsColSizing && sized >= 0 && sized < ColCount()) {
    // The flag is cleared first: the widths set here come back through this handler.
    FUserColSizing = false;
    // The other scrolling columns follow the dragged one in proportion. Dragged from 100 to 150,
    // the ratio is 1.5 and a column of 63 becomes 94. A start size of zero is excluded because it
    // is the divisor.
    if (FMouseActions->AllColumnSize && FSizingStartSize > 0) {
      const double ratio = static_cast<double>(ColWidths(sized)) / FSizingStartSize;
      for (int c = GetFixedColsEx(); c < GetColCountEx(); ++c)
        if (c != sized) SetColWidths(c, RoundScaled(ColWidths(c) * ratio));
    }
    if (OnEndColumnSize) OnEndColumnSize(this, sized);
    int w = ColWidths(sized);
    if (OnUpdateColumnSize) OnUpdateColumnSize(this, sized, w);
    // The width is written back only if w now differs from the column's width, which spares
    // another pass through this handler.
    if (w != ColWidths(sized)) SetColWidths(sized, w);
  }
  // Cleared even when no sizing was handled, so a leftover flag cannot make a later width change
  // by code look like the user's.
  FUserColSizing = false;
  if (FDestroyingGrid || ComponentState().Contains(csDestroying) || !HandleAllocated()) return;
  if (EditorMode() && HasCheckBox(GetRealCol(), Row())) HideInplaceEdit();
  UpdateFooter();
  CellControlsUpdate();
  if (FColumnSize->Stretch() && ScrollProportional) UpdateVScroller();
}

void TDavEvadurAvuz::RowHeightsChanged() {
  TBaseGrid::RowHeightsChanged();
  const int sized = FSizingIndex;
  if (FUserRowSizing && GridState() == gsRowSizing && sized >= 0 && sized < RowCount()) {
    // As with the columns, the flag goes down before heights are set, because each change calls
    // this handler again.
    FUserRowSizing = false;
    if (FMouseActions->AllRowSize && FSizingStartSize > 0) {
      const double ratio = static_cast<double>(RowHeights(sized)) / FSizingStartSize;
      for (int r = GetFixedRowsEx(); r < GetRowCountEx(); ++r)
        if (r != sized) SetRowHeights(r, RoundScaled(RowHeights(r) * ratio));
    }
    if (OnEndRowSize) OnEndRowSize(this, sized);
  }
  FUserRowSizing = false;
  if (FDestroyingGrid || ComponentState().Contains(csDestroying) || !HandleAllocated()) return;
  if (EditorMode() && HasCheckBox(GetRealCol(), Row())) HideInplaceEdit();
  CellControlsUpdate();
}

void TDavEvadurAvuz::ScreenToCell(TPoint Pt, int& ACol, int& ARow) {
  TPoint p = ScreenToClient(Pt);
  MouseToCell(p.X, p.Y, ACol, ARow);
}

bool TDavEvadurAvuz::InSizeZone(int X, int Y) {
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  // A negative index means the point lies on no cell, so there is no border to measure against.
  if (col < 0 || row < 0) return false;
  TRect r = CellRect(col, row);
  bool result = false;
  // The zone is the last four pixels inside a border: with a left edge at 100, X = 103 counts and
  // 104 does not. The test takes in the first row below the fixed ones too.
  if (row <= FixedRows() && Options().Contains(goColSizing)) result = X - r.Left < 4 || r.Right - X < 4;
  if (col <= FixedCols() && Options().Contains(goRowSizing)) result = Y - r.Top < 4 || r.Bottom - Y < 4;
  return result;
}

// ---------------------------------------------------------------------------------------
// Proportional thumbs.

void TDavEvadurAvuz::ScrollInfoChanged() {
  if (FUpdatingScroller) return;
  FUpdatingScroller = true;
  // The flag makes nested calls return at once while the bars are being set. Clearing it in a
  // destructor covers an exception from either update, which would otherwise leave the thumbs
  // frozen.
  struct TReset {
    bool& F;
    ~TReset() { F = false; }
  } reset{FUpdatingScroller};
  UpdateHScroller();
  UpdateVScroller();
}

void TDavEvadurAvuz::UpdateHScroller() {
  if (Loading() || Designing() || !ScrollProportional || !HandleAllocated()) return;
  const long long lw = GridLineWidth();
  // Each sum starts with one line width for the outer edge. fixedW covers the fixed columns,
  // totalW the scrolling ones, leftW those scrolled out on the left, and allW the bare widths
  // without lines.
  long long fixedW = lw, totalW = lw, leftW = lw, allW = 0;
  for (int c = 0; c < GetColCountEx(); ++c) {
    long long w = ColWidths(c);
    allW += w;
    if (c < GetFixedColsEx()) {
      fixedW += w + lw;
    } else {
      totalW += w + lw;
      if (c < LeftCol()) leftW += w + lw;
    }
  }
  if (totalW <= 0) return;  // nothing to scroll, no width to divide by
  // The ratio is the room beside the fixed columns over the width of the scrolling ones. With a
  // Width of 552, fixedW 52 and totalW 1001, it is about 0.4995.
  float r = static_cast<float>(Width() - fixedW) / static_cast<float>(totalW);
  int nMax = 0, nPage = 0;
  if (!ProportionalThumb(r, nMax, nPage)) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  GetScrollInfo(Handle(), SB_HORZ, &si);
  long long pos = si.nPos;
  // The scrolled-out width is scaled to 128 steps: leftW 301, totalW 1001 and Width 552 give 301 /
  // 449 * 128, cut to 85. If the scrolling columns are no wider than the control, the position
  // read from the bar stays.
  if (Width() < totalW) pos = static_cast<long long>(static_cast<double>(leftW) / static_cast<double>(totalW - Width()) * 128.0);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = nMax;
  si.nPage = static_cast<UINT>(nPage);
  // ProportionalThumb makes this upper limit 127, the end of the thumb's travel.
  si.nPos = static_cast<int>(std::clamp<long long>(pos, 0, nMax - nPage + 1));
  SetScrollInfo(Handle(), SB_HORZ, &si, TRUE);
  UpdateHScrollBar();
  // Unless the bar is set to show always, it is hidden when the bare column widths fit or the
  // scroll style has no horizontal bar.
  if (ScrollBarAlways != saHorz && ScrollBarAlways != saBoth &&
      (allW < Width() || !ScrollStyleHasBar(GetScrollBarsEx(), SB_HORZ)))
    ShowScrollBar(Handle(), SB_HORZ, FALSE);
}

void TDavEvadurAvuz::UpdateVScroller() {
  if (Loading() || Designing() || !ScrollProportional || !HandleAllocated()) return;
  const long long lw = GridLineWidth();
  long long fixedH = lw, totalH = lw, topH = lw;
  for (int r = 0; r < GetRowCountEx(); ++r) {
    long long h = RowHeights(r);
    if (r < GetFixedRowsEx()) {
      fixedH += h + lw;
    } else {
      totalH += h + lw;
      if (r < GetTopRowEx()) topH += h + lw;
    }
  }
  if (totalH <= 0) return;
  float ratio = static_cast<float>(Height() - fixedH) / static_cast<float>(totalH);
  int nMax = 0, nPage = 0;
  if (!ProportionalThumb(ratio, nMax, nPage)) return;
  // Unlike the horizontal bar, the old position is not read: when the scrolling rows are no taller
  // than the control, the thumb goes to its end.
  long long pos = 127;
  if (Height() < totalH) pos = static_cast<long long>(static_cast<double>(topH) / static_cast<double>(totalH - Height()) * 128.0);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = nMax;
  si.nPage = static_cast<UINT>(nPage);
  si.nPos = static_cast<int>(std::clamp<long long>(pos, 0, nMax - nPage + 1));
  SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
  UpdateVScrollBar();
}

// ---------------------------------------------------------------------------------------
// Scroll messages.
void TDavEvadurAvuz::ShowScrollHint(bool Horizontal, int Pos) {
  int count = Horizontal ? GetColCountEx() : GetRowCountEx();
  int visible = Horizontal ? VisibleColCount() : VisibleRowCount();
  int fixed = Horizontal ? GetFixedColsEx() : GetFixedRowsEx();
  std::string text = ScrollHintText(!Horizontal, Pos, count, visible, fixed);
  int span = std::max(count - visible - fixed, 0);
  // The same mapping as in ScrollHintText, so the handler gets the number that the text shows.
  int n = static_cast<int>((static_cast<long long>(std::clamp(Pos, 0, 127)) * span + 63) / 127) + fixed;
  if (OnScrollHint) OnScrollHint(this, n, text);
  if (!FScrollHint) FScrollHint = std::make_unique<THintWindow>(nullptr);
  FScrollHint->SetColor(HintColor);
  TRect r = FScrollHint->CalcHintRect(100, text, nullptr);
  POINT pt{};
  GetCursorPos(&pt);
  // The measured rectangle is moved to the cursor, 10 pixels to its right, so the pointer does not
  // cover the text.
  r = TRect{r.Left + pt.x + 10, r.Top + pt.y, r.Right + pt.x + 10, r.Bottom + pt.y};
  FScrollHint->ActivateHint(r, text);
  FScrollHintShowing = true;
}

bool TDavEvadurAvuz::ScrollWndProc(TMessage& Message) {
  if (Message.Msg != WM_HSCROLL && Message.Msg != WM_VSCROLL) return false;
  const bool horz = Message.Msg == WM_HSCROLL;
  if (!horz && Designing()) return false;
  const int code = LOWORD(Message.WParam);
  // The message carries the thumb position in 16 bits; the cast keeps its sign.
  int pos = static_cast<SHORT>(HIWORD(Message.WParam));
  const bool hints = horz ? ScrollHints == shHorizontal || ScrollHints == shBoth
                          : ScrollHints == shVertical || ScrollHints == shBoth;
  if (hints && code == SB_ENDSCROLL && FScrollHint) {
    FScrollHint->ReleaseHandle();
    FScrollHintShowing = false;
  } else if (hints && code == SB_THUMBTRACK) {
    ShowScrollHint(horz, pos);
  }
  // With flat bars, the released thumb's position is converted to the 0 to 127 scale before the
  // base class sees it.
  if (code == SB_THUMBPOSITION && FFlatScrollBars)
    pos = ThumbPosition(pos, horz ? VisibleColCount() : VisibleRowCount(), horz ? GetColCountEx() : GetRowCountEx());
  // With ScrollSynch the grid already moves during the drag, by the mapping the hint uses, so the
  // first visible cell matches the number shown.
  if (code == SB_THUMBTRACK && ScrollSynch) {
    int count = horz ? GetColCountEx() : GetRowCountEx();
    int visible = horz ? VisibleColCount() : VisibleRowCount();
    int fixed = horz ? GetFixedColsEx() : GetFixedRowsEx();
    int span = std::max(count - visible - fixed, 0);
    int n = static_cast<int>((static_cast<long long>(std::clamp(pos, 0, 127)) * span + 63) / 127) + fixed;
    if (horz) SetLeftCol(n);
    else SetTopRow(n);
  }
  // A fixed background picture covers cells that scroll under it: repaint after a move.
  const bool fixedPicture = !FBackGround->Bitmap()->GetEmpty() && FBackGround->Display() == bdFixed;
  const TPoint before{LeftCol(), TopRow()};
  // The message is rebuilt because pos may have been converted above. The base class has to run
  // before the comparison with the earlier position.
  Message.WParam = MAKEWPARAM(WORD(code), WORD(pos));
  TBaseGrid::WndProc(Message);
  if (fixedPicture && code != SB_THUMBTRACK && before != TPoint{LeftCol(), TopRow()}) Invalidate();
  // Merged cells of a right-to-left grid are drawn whole once the scrolling ends.
  if (horz && code == SB_ENDSCROLL && UseRightToLeftAlignment() && MergeCount() > 0) Invalidate();
  UpdateHScrollBar();
  UpdateVScrollBar();
  return true;
}

// ---------------------------------------------------------------------------------------
// Drag scrolling.
void TDavEvadurAvuz::StopDragScroll() {
  FDragScrollTimer.reset();
}

void TDavEvadurAvuz::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  if (!FDragScrollOptions->Active) {
    StopDragScroll();
  } else {
    const bool wasEmpty = FDragScrollDirection.Empty();
    // The direction is worked out anew on each move. Vertical and horizontal margins are tested
    // separately, so a corner scrolls both ways at once.
    FDragScrollDirection = TDragScrollDirection();
    if (State == dsDragLeave) {
      StopDragScroll();
    } else {
      const TDragScrollMargins* m = FDragScrollOptions->Margins();
      if (Y < m->TopMargin) FDragScrollDirection += TDragScrollDirection{dsdUp};
      else if (Y > Height() - m->BottomMargin) FDragScrollDirection += TDragScrollDirection{dsdDown};
      if (X < m->LeftMargin) FDragScrollDirection += TDragScrollDirection{dsdLeft};
      else if (X > Width() - m->RightMargin) FDragScrollDirection += TDragScrollDirection{dsdRight};
      const unsigned initial = static_cast<unsigned>(std::max(FDragScrollOptions->Delays()->InitialDelay, 1));
      if (FDragScrollDirection.Empty()) {
        StopDragScroll();
      } else if (!FDragScrollTimer) {
        // A timer parked by DragTimerProc is released here, when a new one takes over.
        FStoppedDragTimer.reset();
        FDragScrollTimer = std::make_unique<TTimer>(nullptr);
        FDragScrollTimer->SetInterval(initial);
        FDragScrollTimer->SetOnTimer([this](TObject* Sender) { DragTimerProc(Sender); });
        FDragScrollTimer->SetEnabled(true);
      } else if (!wasEmpty) {
        // A further move inside the margins puts the initial delay back, in place of the repeat
        // delay that a tick has set.
        FDragScrollTimer->SetInterval(initial);
      }
    }
  }
  TBaseGrid::DragOver(Source, X, Y, State, Accept);
}

void TDavEvadurAvuz::DragTimerProc(TObject*) {
  if (!FDragScrollTimer) return;
  if (!FDragScrollOptions->Active) {
    // The timer is inside its own tick: keep it alive, stopped, until it has returned.
    FDragScrollTimer->SetEnabled(false);
    FStoppedDragTimer = std::move(FDragScrollTimer);
    return;
  }
  // The initial delay applies up to the first tick; from then on the repeat delay does, never
  // below 1.
  FDragScrollTimer->SetInterval(static_cast<unsigned>(std::max(FDragScrollOptions->Delays()->RepeatDelay, 1)));
  TDragScrollDirection dir = FDragScrollDirection;
  if (OnDragScroll) {
    bool canScroll = true;
    OnDragScroll(this, GetTopRowEx(), LeftCol(), dir, canScroll);
    // A refusal skips this step only; the timer keeps running and the handler is asked again at
    // the next tick.
    if (!canScroll) return;
  }
  if (dir.Contains(dsdUp) && GetTopRowEx() > GetFixedRowsEx()) SetTopRowEx(GetTopRowEx() - 1);
  // Scrolling stops once the last row is in view: with 100 rows and 10 visible, a top row of 90
  // gives 90 + 10, which is not below 100.
  if (dir.Contains(dsdDown) && GetTopRowEx() + VisibleRowCount() < GetRowCountEx()) SetTopRowEx(GetTopRowEx() + 1);
  if (dir.Contains(dsdLeft) && LeftCol() > GetFixedColsEx()) SetLeftCol(LeftCol() - 1);
  if (dir.Contains(dsdRight) && VisibleColCount() + LeftCol() < GetColCountEx()) SetLeftCol(LeftCol() + 1);
}
