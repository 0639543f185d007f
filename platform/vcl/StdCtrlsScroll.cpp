// The stand-alone scroll bar.
#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/StdCtrls.h"

namespace {

const TEnumInfo* ScrollBarKindNames() {
  // The function-local static registers the enumeration once, on the first call, and later calls
  // reuse the same pointer.
  static const TEnumInfo* names = RegisterEnum("TScrollBarKind", {"sbHorizontal", "sbVertical"});
  return names;
}

constexpr UINT_PTR kRepeatTimer = 1;
// Milliseconds for SetTimer: a held part waits longer before its first repeat than between later
// ones.
constexpr UINT kFirstRepeat = 350, kNextRepeat = 50;
constexpr int kMinThumb = 8;

// Right and bottom edges are outside, so rectangles that touch, such as an arrow and the thumb,
// never both claim a pixel.
bool PointIn(const TRect& r, const TPoint& p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

}  // namespace

void TScrollBar::Publish(TClassBuilder<TScrollBar>& P) {
  P.Redeclare("TabStop", true);
  P.Bool("Ctl3D", &TScrollBar::Ctl3D, &TScrollBar::SetCtl3D, true)
      .Enum("Kind", ScrollBarKindNames(), &TScrollBar::Kind, &TScrollBar::SetKind, sbHorizontal)
      .Int("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange, 1)
      .Int("Max", &TScrollBar::Max, &TScrollBar::SetMax, 100)
      .Int("Min", &TScrollBar::Min, &TScrollBar::SetMin, 0)
      .Int("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize)
      .Int("Position", &TScrollBar::Position, &TScrollBar::SetPosition, 0)
      .Int("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange, 1)
      .Event("OnChange", &TScrollBar::OnChange)
      .Event("OnScroll", &TScrollBar::OnScroll);
}

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  // Capturing the mouse keeps move and button-up messages coming when the pointer leaves the bar,
  // which thumb dragging depends on.
  FControlStyle = TControlStyle{csFramed, csDoubleClicks, csOpaque, csCaptureMouse};
  SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
  FTabStop = true;
}

void TScrollBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // The direction is part of the window style given at creation, which is why SetKind has to
  // recreate the window.
  Params.Style |= FKind == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Height and width are passed swapped, so a bar of 121 by 17 becomes 17 by 121. While loading,
  // the swap is skipped because the stored size already belongs to the stored kind.
  if (!FComponentState.Contains(csLoading)) SetBounds(FLeft, FTop, FHeight, FWidth);
  RecreateWnd();
  Invalidate();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  // The range must hold at least one full page: with a page size of 10 and a minimum of 0, the
  // maximum must be 9 or more. The sum is done in 64 bits so that it cannot wrap, and the throw
  // comes before any field is written.
  if (AMax < AMin || AMax < (long long)FPageSize - 1 + AMin)
    throw EInvalidOperation("Scrollbar property out of range");
  APosition = std::clamp(APosition, AMin, AMax);
  bool changed = APosition != FPosition;
  if (AMin != FMin || AMax != FMax || changed) {
    FMin = AMin;
    FMax = AMax;
    FPosition = APosition;
    Invalidate();
  }
  // Runs last, so an OnChange handler sees the new range and position together. A range change
  // alone can cause it: position 80 with a new maximum of 50 is clamped to 50 and reported.
  if (changed) Change();
}

void TScrollBar::SetPageSize(int Value) {
  // A page larger than the range is ignored.
  if (Value == FPageSize || Value < 0 || Value > int64_t(FMax) - FMin + 1) return;
  FPageSize = Value;
  Invalidate();
}

void TScrollBar::Change() {
  TControl::Changed();
  if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, int& ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

// Mouse, keyboard and notification messages all come through here. The target is worked out from
// the code, limited to the reachable range, offered to Scroll and then stored. ThumbPos matters
// only for the two thumb codes.
void TScrollBar::DoScroll(UINT Code, int ThumbPos) {
  int64_t pos = FPosition;  // a step past either end of a range near the integer limits does not wrap
  switch (Code) {
    case SB_LINEUP: pos -= FSmallChange; break;
    case SB_LINEDOWN: pos += FSmallChange; break;
    case SB_PAGEUP: pos -= FLargeChange; break;
    case SB_PAGEDOWN: pos += FLargeChange; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = ThumbPos; break;
    case SB_TOP: pos = FMin; break;
    case SB_BOTTOM: pos = FMax; break;
    // The position stays as it is, but Scroll still runs so that OnScroll learns the movement has
    // ended.
    case SB_ENDSCROLL: break;
    default: return;
  }
  // Position marks the start of the page, so the last reachable value leaves one page before the
  // maximum. With a range of 0 to 100 and a page of 10 that is 91, and a page step of 10 from 88
  // stops there.
  const int64_t top = FPageSize > 1 ? int64_t(FMax) - FPageSize + 1 : FMax;
  int newPos = int(std::clamp<int64_t>(pos, FMin, std::max<int64_t>(FMin, top)));
  // Scroll takes newPos by reference, and the value it holds afterwards is the one stored.
  Scroll(TScrollCode(Code), newPos);
  SetPosition(newPos);
}

TRect TScrollBar::ArrowRect(bool Second) {
  TRect c = ClientRect();
  if (FKind == sbVertical) {
    // In a short bar the arrows shrink to half the length each, so they never overlap: a height of
    // 20 gives two arrows of at most 10.
    int a = std::min(GetSystemMetrics(SM_CYVSCROLL), c.Height() / 2);
    return Second ? TRect{0, c.Bottom - a, c.Right, c.Bottom} : TRect{0, 0, c.Right, a};
  }
  int a = std::min(GetSystemMetrics(SM_CXHSCROLL), c.Width() / 2);
  return Second ? TRect{c.Right - a, 0, c.Right, c.Bottom} : TRect{0, 0, a, c.Bottom};
}

int TScrollBar::TrackLength() {
  TRect c = ClientRect();
  TRect a = ArrowRect(false);
  return FKind == sbVertical ? c.Height() - 2 * a.Height() : c.Width() - 2 * a.Width();
}

int TScrollBar::ThumbLength() {
  int track = TrackLength();
  TRect a = ArrowRect(false);
  int len = FKind == sbVertical ? a.Height() : a.Width();
  // The thumb takes the page's share of the range: a track of 202 with a page of 25 over 0 to 100
  // gives 202 * 25 / 101 = 50. Without a page size it stays as long as an arrow.
  if (FPageSize > 0) len = std::max(kMinThumb, int(int64_t(track) * FPageSize / (int64_t(FMax) - FMin + 1)));
  // A thumb that does not fit is reported as 0, which ThumbRect turns into an empty rectangle.
  return len > track ? 0 : len;
}

TRect TScrollBar::ThumbRect() {
  int track = TrackLength();
  int len = ThumbLength();
  if (len <= 0 || FMax <= FMin || !Enabled()) return TRect{};
  // In 64 bits: a range from near the lowest integer to near the highest spans more than an int.
  const int64_t top = FPageSize > 1 ? int64_t(FMax) - FPageSize + 1 : FMax;
  // At least 1, because a page that fills the whole range leaves top equal to FMin and would
  // divide by zero below.
  const int64_t span = std::max<int64_t>(1, top - FMin);
  // During a drag the thumb follows the tracked position, even if a handler has made FPosition
  // differ.
  const int64_t pos = FPressedPart == spThumb ? FTrackPos : FPosition;
  // The free part of the track is shared out over the span: track 200, thumb 20, position 50 of 0
  // to 100 gives 180 * 50 / 100 = 90.
  int offset = int(int64_t(track - len) * (std::clamp<int64_t>(pos, FMin, std::max<int64_t>(FMin, top)) - FMin) / span);
  TRect a = ArrowRect(false);
  TRect c = ClientRect();
  if (FKind == sbVertical) return TRect{0, a.Bottom + offset, c.Right, a.Bottom + offset + len};
  return TRect{a.Right + offset, 0, a.Right + offset + len, c.Bottom};
}

// The inverse of the offset in ThumbRect; ThumbStart is measured from the end of the first arrow.
int TScrollBar::PosFromThumb(int ThumbStart) {
  int track = TrackLength();
  int len = ThumbLength();
  const int64_t top = FPageSize > 1 ? int64_t(FMax) - FPageSize + 1 : FMax;
  if (track - len <= 0) return FMin;
  int rel = std::clamp(ThumbStart, 0, track - len);
  // Adding half the divisor rounds to the nearest position and makes up for the truncation in
  // ThumbRect. With 180 free pixels and a range of 0 to 100, position 51 is drawn at offset 91,
  // and 91 maps back to 51 instead of 50.
  return int(FMin + (int64_t(rel) * (top - FMin) + (track - len) / 2) / (track - len));
}

namespace {
// The classic track: a checker of the face and highlight colours.
void FillClassicTrack(HDC DC, const RECT& r) {
  // A scroll bar colour of its own (not the face's) paints the track plainly.
  if (GetSysColor(COLOR_SCROLLBAR) != GetSysColor(COLOR_BTNFACE)) {
    FillRect(DC, &r, GetSysColorBrush(COLOR_SCROLLBAR));
    return;
  }
  static const WORD kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kChecker);
  HBRUSH brush = CreatePatternBrush(pattern);
  // A monochrome pattern brush takes its two colours from the text and background colours of the
  // DC, so they are set before the fill and restored after it.
  COLORREF oldText = SetTextColor(DC, GetSysColor(COLOR_BTNFACE));
  COLORREF oldBk = SetBkColor(DC, GetSysColor(COLOR_BTNHIGHLIGHT));
  FillRect(DC, &r, brush);
  SetTextColor(DC, oldText);
  SetBkColor(DC, oldBk);
  DeleteObject(brush);
  DeleteObject(pattern);
}
}  // namespace

void TScrollBar::PaintWindow(HDC DC) {
  TRect c = ClientRect();
  RECT all = ToRECT(c);
  bool disabled = !Enabled() || FMax <= FMin;
  bool vert = FKind == sbVertical;
  RECT a1 = ToRECT(ArrowRect(false)), a2 = ToRECT(ArrowRect(true));
  // If themes are off, there is no window handle or the theme data cannot be opened, painting
  // falls through to the classic drawing below.
  if (HTHEME theme = IsThemeActive() && HandleAllocated() ? OpenThemeData(FHandle, "scrollbar") : nullptr) {
    RECT track = vert ? RECT{all.left, a1.bottom, all.right, a2.top} : RECT{a1.right, all.top, a2.left, all.bottom};
    DrawThemeBackground(theme, DC, vert ? SBP_UPPERTRACKVERT : SBP_UPPERTRACKHORZ, SCRBS_NORMAL, &track, nullptr);
    auto arrowState = [&](bool second) {
      int base = disabled ? ABS_UPDISABLED : FPressedPart == (second ? spArrow2 : spArrow1) ? ABS_UPPRESSED : ABS_UPNORMAL;
      // Arrow states come in groups of four, ordered up, down, left, right. A pressed right arrow
      // is ABS_UPPRESSED (3) plus 12, which is ABS_RIGHTPRESSED (15).
      return base + (vert ? (second ? 4 : 0) : (second ? 12 : 8));
    };
    DrawThemeBackground(theme, DC, SBP_ARROWBTN, arrowState(false), &a1, nullptr);
    DrawThemeBackground(theme, DC, SBP_ARROWBTN, arrowState(true), &a2, nullptr);
    TRect t = ThumbRect();
    if (!disabled && t.Width() > 0 && t.Height() > 0) {
      RECT r = ToRECT(t);
      DrawThemeBackground(theme, DC, vert ? SBP_THUMBBTNVERT : SBP_THUMBBTNHORZ, SCRBS_NORMAL, &r, nullptr);
    }
    CloseThemeData(theme);
    return;
  }
  FillClassicTrack(DC, all);
  UINT pressed1 = FPressedPart == spArrow1 ? DFCS_PUSHED | DFCS_FLAT : 0;
  UINT pressed2 = FPressedPart == spArrow2 ? DFCS_PUSHED | DFCS_FLAT : 0;
  DrawFrameControl(DC, &a1, DFC_SCROLL, (vert ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | (disabled ? DFCS_INACTIVE : pressed1));
  DrawFrameControl(DC, &a2, DFC_SCROLL, (vert ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | (disabled ? DFCS_INACTIVE : pressed2));
  if (disabled) return;
  TRect t = ThumbRect();
  if (t.Width() > 0 && t.Height() > 0) {
    // The pressed part of the track shows dark.
    if (FPressedPart == spPageUp || FPressedPart == spPageDown) {
      // The dark area runs from the thumb to the arrow on the pressed side.
      TRect pr = vert ? (FPressedPart == spPageUp ? TRect{0, a1.bottom, c.Right, t.Top} : TRect{0, t.Bottom, c.Right, a2.top})
                      : (FPressedPart == spPageUp ? TRect{a1.right, 0, t.Left, c.Bottom} : TRect{t.Right, 0, a2.left, c.Bottom});
      RECT r = ToRECT(pr);
      FillRect(DC, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
    }
    RECT r = ToRECT(t);
    FillRect(DC, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(DC, &r, EDGE_RAISED, BF_RECT);
  }
  if (HandleAllocated() && GetFocus() == FHandle && t.Width() > 0) {
    RECT f = ToRECT(t);
    // Two pixels in on each side keeps the focus rectangle inside the raised edge.
    f = RECT{f.left + 2, f.top + 2, f.right - 2, f.bottom - 2};
    SetTextColor(DC, RGB(0, 0, 0));
    SetBkColor(DC, RGB(255, 255, 255));
    DrawFocusRect(DC, &f);
  }
}

// Called for the first press and again on each timer tick. The thumb is measured afresh every
// time, so paging stops once the thumb reaches the pointer. Leaving the part only pauses the
// repeat, since the timer keeps running.
void TScrollBar::Track(TPoint P) {
  // The pressed part repeats while the mouse stays on it.
  TRect t = ThumbRect();
  switch (FPressedPart) {
    case spArrow1:
      if (PointIn(ArrowRect(false), P)) DoScroll(SB_LINEUP, 0);
      break;
    case spArrow2:
      if (PointIn(ArrowRect(true), P)) DoScroll(SB_LINEDOWN, 0);
      break;
    case spPageUp:
      if (FKind == sbVertical ? P.Y < t.Top : P.X < t.Left) DoScroll(SB_PAGEUP, 0);
      break;
    case spPageDown:
      if (FKind == sbVertical ? P.Y >= t.Bottom : P.X >= t.Right) DoScroll(SB_PAGEDOWN, 0);
      break;
    default: break;
  }
}

void TScrollBar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Without this a dialog would use the arrow keys to move the focus.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    // PaintWindow covers the whole client area, so erasing first would only cause flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_LBUTTONDOWN:
    // The second of two quick clicks arrives as a double click and must scroll like any other
    // press.
    case WM_LBUTTONDBLCLK: {
      if (TabStop() && CanFocus() && !Focused()) SetFocus();
      if (!HandleAllocated() || !Enabled() || FMax <= FMin) break;
      TPoint p{Message.XPos(), Message.YPos()};
      TRect t = ThumbRect();
      if (PointIn(ArrowRect(false), p)) FPressedPart = spArrow1;
      else if (PointIn(ArrowRect(true), p)) FPressedPart = spArrow2;
      else if (t.Width() > 0 && PointIn(t, p)) FPressedPart = spThumb;
      else if (t.Width() > 0) FPressedPart = (FKind == sbVertical ? p.Y < t.Top : p.X < t.Left) ? spPageUp : spPageDown;
      else FPressedPart = spNone;
      if (FPressedPart == spThumb) {
        // The distance from the thumb's start to the pointer, kept so that the thumb does not jump
        // when the drag begins.
        FGrab = FKind == sbVertical ? p.Y - t.Top : p.X - t.Left;
        // Must be set before the repaint, because ThumbRect reads FTrackPos as soon as the thumb
        // is the pressed part.
        FTrackPos = FPosition;
      } else if (FPressedPart != spNone) {
        Track(p);
        SetTimer(FHandle, kRepeatTimer, kFirstRepeat, nullptr);
      }
      Invalidate();
      break;
    }
    case WM_MOUSEMOVE:
      if (FPressedPart == spThumb) {
        TRect a = ArrowRect(false);
        // Turns the pointer into a thumb start within the track: x 60, grabbed 5 pixels in, after
        // an arrow of 17 gives 38.
        int start = FKind == sbVertical ? Message.YPos() - FGrab - a.Bottom : Message.XPos() - FGrab - a.Right;
        int pos = PosFromThumb(start);
        if (pos != FTrackPos) {
          FTrackPos = pos;
          DoScroll(SB_THUMBTRACK, pos);
          Invalidate();
        }
      }
      break;
    case WM_TIMER:
      if (Message.WParam == kRepeatTimer) {
        // Setting the same timer id again replaces the first, longer delay with the repeat
        // interval.
        SetTimer(FHandle, kRepeatTimer, kNextRepeat, nullptr);
        POINT pt;
        // WM_TIMER carries no mouse position, so the pointer is asked for directly.
        GetCursorPos(&pt);
        Track(ScreenToClient(ToTPoint(pt)));
        return;
      }
      break;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      if (FPressedPart != spNone) {
        TPart part = FPressedPart;
        // Cleared before anything else, so that a further message of this group, such as the
        // capture change after a button release, finds spNone and does not end the scroll twice.
        FPressedPart = spNone;
        if (HandleAllocated()) KillTimer(FHandle, kRepeatTimer);
        if (part == spThumb) DoScroll(SB_THUMBPOSITION, FTrackPos);
        DoScroll(SB_ENDSCROLL, 0);
        Invalidate();
      }
      break;
    case WM_KEYDOWN:
      // A true result from DoKeyDown means no scrolling for this key. The arrow keys act only
      // along the bar's own direction.
      if (!DoKeyDown(Message)) {
        bool vert = FKind == sbVertical;
        switch (Message.WParam) {
          case VK_UP: if (vert) DoScroll(SB_LINEUP, 0); break;
          case VK_LEFT: if (!vert) DoScroll(SB_LINEUP, 0); break;
          case VK_DOWN: if (vert) DoScroll(SB_LINEDOWN, 0); break;
          case VK_RIGHT: if (!vert) DoScroll(SB_LINEDOWN, 0); break;
          case VK_PRIOR: DoScroll(SB_PAGEUP, 0); break;
          case VK_NEXT: DoScroll(SB_PAGEDOWN, 0); break;
          case VK_HOME: DoScroll(SB_TOP, 0); break;
          case VK_END: DoScroll(SB_BOTTOM, 0); break;
          default: break;
        }
      }
      return;
    case WM_KEYUP:
      if (!DoKeyUp(Message)) {
        switch (Message.WParam) {
          case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT:
          case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
            DoScroll(SB_ENDSCROLL, 0);
            break;
          default: break;
        }
      }
      return;
    case CN_HSCROLL:
    case CN_VSCROLL:
      // The position is the signed high word, so the SHORT cast keeps negative values negative.
      DoScroll(LOWORD(Message.WParam), SHORT(HIWORD(Message.WParam)));
      return;
    case SBM_SETPOS:
      SetPosition(int(Message.WParam));
      Message.Result = FPosition;
      return;
    case SBM_GETPOS: Message.Result = FPosition; return;
    case SBM_SETRANGE:
      SetParams(FPosition, int(Message.WParam), int(Message.LParam));
      return;
    case SBM_GETRANGE:
      // Either pointer may be null, and that end of the range is then not written.
      if (Message.WParam) *reinterpret_cast<int*>(Message.WParam) = FMin;
      if (Message.LParam) *reinterpret_cast<int*>(Message.LParam) = FMax;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENABLEDCHANGED:
      // The inherited handling goes first, so that the repaint shows the new focus or enabled
      // state.
      TWinControl::WndProc(Message);
      Invalidate();
      return;
    default: break;
  }
  TWinControl::WndProc(Message);
}
