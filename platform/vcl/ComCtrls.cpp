/*
 * Implements a slider control that computes, paints and handles input for itself instead of
 * leaving that to a system window class. ChannelRect, TickPixel and ThumbRect turn the current
 * state into pixels for both painting and hit testing, and PositionFromPoint goes the opposite way
 * for the mouse. Keys, wheel and mouse end in UserMove, which stores the position, tells the
 * parent window and then raises OnChange. The property setters raise OnChange without a parent
 * message, while the TBM_ messages that move the position or range do neither. Tracking and paging
 * flags live from button press to release or loss of capture.
 */
#include "platform/vcl/ComCtrls.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Forms.h"

namespace {
constexpr int kEdge = 8;        // space between the client edge and the channel's ends
constexpr int kThumbWidth = 11; // thumb size across the channel direction
constexpr int kTickSpace = 4;   // room for the tick marks beside the thumb

COLORREF Sys(int index) { return GetSysColor(index); }

// LineTo leaves out the end point, so a line from y 30 to y 34 covers the four rows 30 to 33. The
// tick lengths in PaintWindow count on this.
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  // The pen must leave the DC before it is deleted, because GDI does not free an object that is
  // still selected.
  SelectObject(dc, old);
  DeleteObject(pen);
}
}  // namespace

// These lists follow the order of the enumerators in the header. Keep both in step when a value is
// added.
static const TEnumInfo* OrientationNames = RegisterEnum("TTrackBarOrientation", {"trHorizontal", "trVertical"});
static const TEnumInfo* TickMarkNames = RegisterEnum("TTickMark", {"tmBottomRight", "tmTopLeft", "tmBoth"});
static const TEnumInfo* TickStyleNames = RegisterEnum("TTickStyle", {"tsNone", "tsAuto", "tsManual"});

// The last argument of each Int, Bool and Enum entry repeats the starting value its member has in
// the class, such as 10 for Max and 20 for ThumbLength. Change the two together.
void TTrackBar::Publish(TClassBuilder<TTrackBar>& P) {
  P.Redeclare("TabStop", true);
  P.Int("Frequency", &TTrackBar::Frequency, &TTrackBar::SetFrequency, 1)
      .Int("LineSize", &TTrackBar::LineSize, &TTrackBar::SetLineSize, 1)
      .Int("Max", &TTrackBar::Max, &TTrackBar::SetMax, 10)
      .Int("Min", &TTrackBar::Min, &TTrackBar::SetMin, 0)
      .Enum("Orientation", OrientationNames, &TTrackBar::Orientation, &TTrackBar::SetOrientation, trHorizontal)
      .Int("PageSize", &TTrackBar::PageSize, &TTrackBar::SetPageSize, 2)
      .Int("Position", &TTrackBar::Position, &TTrackBar::SetPosition, 0)
      .Int("SelEnd", &TTrackBar::SelEnd, &TTrackBar::SetSelEnd, 0)
      .Int("SelStart", &TTrackBar::SelStart, &TTrackBar::SetSelStart, 0)
      .Bool("SliderVisible", &TTrackBar::SliderVisible, &TTrackBar::SetSliderVisible, true)
      .Int("ThumbLength", &TTrackBar::ThumbLength, &TTrackBar::SetThumbLength, 20)
      .Enum("TickMarks", TickMarkNames, &TTrackBar::TickMarks, &TTrackBar::SetTickMarks, tmBottomRight)
      .Enum("TickStyle", TickStyleNames, &TTrackBar::TickStyle, &TTrackBar::SetTickStyle, tsAuto)
      .Event("OnChange", &TTrackBar::OnChange);
}

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
  FWidth = 150;
  FHeight = 45;
  FTabStop = true;
  FColor = clBtnFace;
  FParentColor = true;
  Brush()->SetColor(FColor);
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csOpaque};
}

TTrackBar::~TTrackBar() = default;

void TTrackBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // Without CS_DBLCLKS the window gets the second press of a fast pair as another WM_LBUTTONDOWN,
  // so quick clicks beside the thumb page once each.
  Params.WindowClass.style &= ~UINT(CS_DBLCLKS);
}

void TTrackBar::Changed() {
  if (OnChange) OnChange(this);
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // Turning the control swaps width and height: 150 by 45 becomes 45 by 150. While loading the
  // bounds are left alone, so stored sizes are not swapped whatever order the properties arrive
  // in.
  if (!FComponentState.Contains(csLoading)) SetBounds(FLeft, FTop, FHeight, FWidth);
  Invalidate();
}

void TTrackBar::SetRange(int AMin, int AMax) {
  bool loading = FComponentState.Contains(csLoading);
  if (AMax < AMin && !loading) return;  // an inverted range is refused, as the control does
  FMin = AMin;
  FMax = AMax;
  // Shrinking the range pulls the position in: at position 8, a new Max of 5 gives 5 and raises
  // OnChange. While loading the position stays as read.
  int pos = loading ? FPosition : std::clamp(FPosition, FMin, std::max(FMin, FMax));
  Invalidate();
  if (pos != FPosition) {
    FPosition = pos;
    Changed();
  }
}

void TTrackBar::SetMin(int Value) { SetRange(Value, FMax); }
void TTrackBar::SetMax(int Value) { SetRange(FMin, Value); }

void TTrackBar::SetPosition(int Value) {
  // While loading the raw value is kept, so a stored 50 is not cut to 10 if Max still has its
  // starting value. The inner max keeps the upper bound from falling below the lower one, which
  // std::clamp requires.
  if (!FComponentState.Contains(csLoading)) Value = std::clamp(Value, FMin, std::max(FMin, FMax));
  if (Value == FPosition) return;
  FPosition = Value;
  Invalidate();
  Changed();
}

// Repairs the range after a TBM_ message has written an end directly. Unlike SetRange it accepts
// the new end and lifts Max to Min: with Max 10, a new Min of 20 gives 20..20. The position
// follows without OnChange.
void TTrackBar::SetBoundsOfRange() {
  if (FMax < FMin) FMax = FMin;
  FPosition = std::clamp(FPosition, FMin, FMax);
}

void TTrackBar::SetFrequency(int Value) {
  if (FFrequency == Value) return;
  FFrequency = Value;
  Invalidate();
}

void TTrackBar::SetSelStart(int Value) {
  if (FSelStart == Value) return;
  FSelStart = Value;
  Invalidate();
}

void TTrackBar::SetSelEnd(int Value) {
  if (FSelEnd == Value) return;
  FSelEnd = Value;
  Invalidate();
}

void TTrackBar::SetThumbLength(int Value) {
  Value = std::clamp(Value, 4, kMaxCoordinate);
  if (FThumbLength == Value) return;
  FThumbLength = Value;
  Invalidate();
}

void TTrackBar::SetSliderVisible(bool Value) {
  if (FSliderVisible == Value) return;
  FSliderVisible = Value;
  Invalidate();
}

void TTrackBar::SetTickMarks(TTickMark Value) {
  if (FTickMarks == Value) return;
  FTickMarks = Value;
  Invalidate();
}

void TTrackBar::SetTickStyle(TTickStyle Value) {
  if (FTickStyle == Value) return;
  FTickStyle = Value;
  Invalidate();
}

void TTrackBar::SetTick(int Value) {
  // The ends are refused because PaintWindow draws them itself for every style but tsNone.
  if (Value <= FMin || Value >= FMax) return;
  if (std::find(FTicks.begin(), FTicks.end(), Value) == FTicks.end()) FTicks.push_back(Value);
  Invalidate();
}

// Geometry: along the channel direction "length", across it "depth".
TRect TTrackBar::ChannelRect() {
  TRect c = ClientRect();
  bool horz = FOrientation == trHorizontal;
  int length = horz ? c.Right : c.Bottom;
  // Ticks above or left of the thumb push it, and the channel with it, 4 pixels further in.
  int thumbTop = kEdge + ((FTickMarks == tmTopLeft || FTickMarks == tmBoth) && FTickStyle != tsNone ? kTickSpace : 0);
  int mid = thumbTop + FThumbLength / 2;
  // With a client 150 wide, thumb length 20 and ticks below, mid is 8 + 10 = 18 and the channel is
  // 8, 16, 142, 20. The inner max keeps it at least one pixel long in a control too small for both
  // edges.
  if (horz) return TRect{kEdge, mid - 2, std::max(kEdge + 1, length - kEdge), mid + 2};
  return TRect{mid - 2, kEdge, mid + 2, std::max(kEdge + 1, length - kEdge)};
}

// Gives the pixel of a value's centre along the channel; values outside the range land on the
// nearer end. Both ends are drawn in by half a thumb, so the thumb never sticks out past the
// channel.
int TTrackBar::TickPixel(int Value) {
  TRect ch = ChannelRect();
  bool horz = FOrientation == trHorizontal;
  int a = (horz ? ch.Left : ch.Top) + kThumbWidth / 2;
  int b = (horz ? ch.Right : ch.Bottom) - kThumbWidth / 2 - 1;
  // An empty range or a channel shorter than the thumb has a single place for everything, and this
  // also keeps the division below from a zero divisor.
  if (FMax <= FMin || b <= a) return a;
  // In 64 bits: a range from near the lowest integer to near the highest spans more than an int.
  const long long v = (long long)std::clamp(Value, FMin, FMax) - FMin;
  // For a channel from 8 to 142, a is 13 and b is 136, so value 5 of 0..10 lies at 13 + 5 * 123 /
  // 10 = 74.
  return a + int(v * (b - a) / ((long long)FMax - FMin));
}

// Centres the thumb on the position's pixel along the channel and on the channel's middle across
// it. At Min in the 150 wide example it covers 8 to 19, its left side level with the channel's.
TRect TTrackBar::ThumbRect() {
  TRect ch = ChannelRect();
  bool horz = FOrientation == trHorizontal;
  int center = TickPixel(FPosition);
  int mid = horz ? (ch.Top + ch.Bottom) / 2 : (ch.Left + ch.Right) / 2;
  int top = mid - FThumbLength / 2;
  if (horz) return TRect{center - kThumbWidth / 2, top, center - kThumbWidth / 2 + kThumbWidth, top + FThumbLength};
  return TRect{top, center - kThumbWidth / 2, top + FThumbLength, center - kThumbWidth / 2 + kThumbWidth};
}

// The inverse of TickPixel; its a and b must stay the same as there, or the thumb drifts from the
// pointer. Only the coordinate along the channel counts, so a drag goes on when the pointer strays
// sideways.
int TTrackBar::PositionFromPoint(int X, int Y) {
  TRect ch = ChannelRect();
  bool horz = FOrientation == trHorizontal;
  int a = (horz ? ch.Left : ch.Top) + kThumbWidth / 2;
  int b = (horz ? ch.Right : ch.Bottom) - kThumbWidth / 2 - 1;
  int p = horz ? X : Y;
  if (b <= a || FMax <= FMin) return FMin;
  double f = double(p - a) / double(b - a);
  // In the example above, pixel 74 gives f = 61 / 123, so v is about 4.96 + 0.5 and is cut to 5.
  // Doubles hold the full span of two ints without overflow.
  const double v = double(FMin) + f * (double(FMax) - double(FMin)) + (f >= 0 ? 0.5 : -0.5);
  // Clamping before the cast matters: a pointer far outside the control could give a value that no
  // int can hold.
  return int(std::clamp(v, double(FMin), double(FMax)));
}

// The position is stored before anyone is told, so a parent that asks for it while handling the
// message gets the new one. The message goes out even when nothing moved, which is how callers
// send TB_ENDTRACK with the current position; OnChange is raised only for a real move.
void TTrackBar::UserMove(long long Target, int Code) {
  const int NewPosition = int(std::clamp<long long>(Target, FMin, std::max(FMin, FMax)));
  bool changed = NewPosition != FPosition;
  if (changed) {
    FPosition = NewPosition;
    Invalidate();
  }
  if (HandleAllocated()) {
    HWND parent = GetParent(Handle());
    if (parent)
      SendMessage(parent, FOrientation == trHorizontal ? WM_HSCROLL : WM_VSCROLL,
                  MAKEWPARAM(WORD(Code), WORD(FPosition)), LPARAM(Handle()));
  }
  if (changed) Changed();
}

bool TTrackBar::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TWinControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Whole notches only: a delta of 240 makes two steps, sent as one move of two lines, while one
  // below 120 makes none and is reported as not handled.
  int steps = WheelDelta / WHEEL_DELTA;
  if (steps == 0) return false;
  // Turning the wheel away from the user moves towards Min, as the system control does.
  UserMove(FPosition - (long long)steps * FLineSize, steps > 0 ? TB_LINEUP : TB_LINEDOWN);
  UserMove(FPosition, TB_ENDTRACK);
  return true;
}

void TTrackBar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case TBM_GETPOS: Message.Result = FPosition; return;
    case TBM_GETRANGEMIN: Message.Result = FMin; return;
    case TBM_GETRANGEMAX: Message.Result = FMax; return;
    case TBM_SETPOS: {
      // A position set by message moves the thumb without OnChange or a parent message, unlike
      // SetPosition and UserMove.
      int v = std::clamp(int(Message.LParam), FMin, std::max(FMin, FMax));
      if (v != FPosition) {
        FPosition = v;
        if (Message.WParam) Invalidate();
      }
      return;
    }
    case TBM_SETRANGE:
      // Both ends share one LParam, 16 bits each; the SHORT casts keep the sign, so 0xFFFF is read
      // as -1. The separate TBM_SETRANGEMIN and TBM_SETRANGEMAX carry a full int.
      FMin = SHORT(LOWORD(Message.LParam));
      FMax = SHORT(HIWORD(Message.LParam));
      SetBoundsOfRange();
      if (Message.WParam) Invalidate();
      return;
    case TBM_SETRANGEMIN:
      FMin = int(Message.LParam);
      SetBoundsOfRange();
      if (Message.WParam) Invalidate();
      return;
    case TBM_SETRANGEMAX:
      FMax = int(Message.LParam);
      SetBoundsOfRange();
      if (Message.WParam) Invalidate();
      return;
    case TBM_SETTICFREQ: FFrequency = int(Message.WParam); Invalidate(); return;
    case TBM_SETTIC: SetTick(int(Message.LParam)); Message.Result = 1; return;
    case TBM_CLEARTICS: FTicks.clear(); if (Message.WParam) Invalidate(); return;
    case TBM_SETPAGESIZE: Message.Result = FPageSize; FPageSize = int(Message.LParam); return;
    case TBM_GETPAGESIZE: Message.Result = FPageSize; return;
    case TBM_SETLINESIZE: Message.Result = FLineSize; FLineSize = int(Message.LParam); return;
    case TBM_GETLINESIZE: Message.Result = FLineSize; return;
    case TBM_SETSEL:
      FSelStart = SHORT(LOWORD(Message.LParam));
      FSelEnd = SHORT(HIWORD(Message.LParam));
      if (Message.WParam) Invalidate();
      return;
    case TBM_SETSELSTART: FSelStart = int(Message.LParam); if (Message.WParam) Invalidate(); return;
    case TBM_SETSELEND: FSelEnd = int(Message.LParam); if (Message.WParam) Invalidate(); return;
    case TBM_GETSELSTART: Message.Result = FSelStart; return;
    case TBM_GETSELEND: Message.Result = FSelEnd; return;
    case TBM_CLEARSEL: FSelStart = FSelEnd = 0; if (Message.WParam) Invalidate(); return;
    case TBM_SETTHUMBLENGTH: SetThumbLength(int(Message.WParam)); return;
    case TBM_GETTHUMBLENGTH: Message.Result = FThumbLength; return;
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT:
      if (auto* r = reinterpret_cast<RECT*>(Message.LParam))
        *r = ToRECT(Message.Msg == TBM_GETTHUMBRECT ? ThumbRect() : ChannelRect());
      return;
    // The scroll message UserMove sent to the parent comes back here. UserMove raises OnChange
    // itself, so nothing is left to do, and raising it here too would report each move twice.
    case CN_HSCROLL:
    case CN_VSCROLL:
      Message.Result = 0;
      return;
    // Asks for the arrow keys, which dialog keyboard handling would otherwise use to move the
    // focus.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TWinControl::WndProc(Message);
      // The focus rectangle is part of the painting, so it has to be drawn or dropped now.
      Invalidate();
      return;
    // Claims the background as erased, since PaintWindow fills the whole client area; erasing
    // first would only flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_KEYDOWN: {
      TWinControl::WndProc(Message);  // OnKeyDown may take the key
      if (Message.WParam == 0) return;
      long long step = 0;
      int code = -1;
      switch (Message.WParam) {
        // Widened before the sign changes, because negating the lowest int would overflow.
        case VK_LEFT: case VK_UP: step = -(long long)FLineSize; code = TB_LINEUP; break;
        case VK_RIGHT: case VK_DOWN: step = FLineSize; code = TB_LINEDOWN; break;
        case VK_PRIOR: step = -(long long)FPageSize; code = TB_PAGEUP; break;
        case VK_NEXT: step = FPageSize; code = TB_PAGEDOWN; break;
        case VK_HOME: UserMove(FMin, TB_TOP); UserMove(FPosition, TB_ENDTRACK); return;
        case VK_END: UserMove(FMax, TB_BOTTOM); UserMove(FPosition, TB_ENDTRACK); return;
        default: return;
      }
      // The sum may lie beyond the range or even beyond an int; UserMove brings it back in.
      UserMove((long long)FPosition + step, code);
      UserMove(FPosition, TB_ENDTRACK);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (CanFocus() && !Focused()) SetFocus();
      int x = Message.XPos(), y = Message.YPos();
      TRect thumb = ThumbRect();
      // With the thumb hidden no press can grab it, so each press is taken as a page move.
      if (FSliderVisible && x >= thumb.Left && x < thumb.Right && y >= thumb.Top && y < thumb.Bottom) {
        FTracking = true;
        int center = FOrientation == trHorizontal ? (thumb.Left + thumb.Right) / 2 : (thumb.Top + thumb.Bottom) / 2;
        // Remembers how far from the centre the thumb was grabbed. Pressed at 16 on a thumb
        // centred at 13, the offset is 3, and WM_MOUSEMOVE subtracts it so that the thumb does not
        // jump to the pointer.
        FTrackOffset = (FOrientation == trHorizontal ? x : y) - center;
      } else {
        int target = PositionFromPoint(x, y);
        // A page stops at the point clicked rather than passing it: from 5 with a page of 2, a
        // click at 9 moves to 7 and a click at 6 moves to 6.
        const long long up = (long long)FPosition - FPageSize, down = (long long)FPosition + FPageSize;
        if (target < FPosition) UserMove(up < target ? target : up, TB_PAGEUP);
        else if (target > FPosition) UserMove(down > target ? target : down, TB_PAGEDOWN);
        // Set even when the click moved nothing, so the release still ends with TB_ENDTRACK.
        FPaging = true;
      }
      TWinControl::WndProc(Message);
      return;
    }
    case WM_MOUSEMOVE:
      if (FTracking) {
        int x = Message.XPos(), y = Message.YPos();
        if (FOrientation == trHorizontal) x -= FTrackOffset;
        else y -= FTrackOffset;
        int target = PositionFromPoint(x, y);
        // Many pixels can share one position; the parent hears only of a change.
        if (target != FPosition) UserMove(target, TB_THUMBTRACK);
      }
      TWinControl::WndProc(Message);
      return;
    case WM_LBUTTONUP:
      if (FTracking) {
        // Cleared before the notifications and the base class run: if releasing the capture then
        // brings WM_CAPTURECHANGED, that branch finds no drag and does not send a second
        // TB_ENDTRACK.
        FTracking = false;
        UserMove(FPosition, TB_THUMBPOSITION);
        UserMove(FPosition, TB_ENDTRACK);
      } else if (FPaging) {
        FPaging = false;
        UserMove(FPosition, TB_ENDTRACK);
      }
      TWinControl::WndProc(Message);
      return;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      // A drag cut short leaves the thumb where it had got to; it does not return to its starting
      // position.
      if (FTracking) {
        FTracking = false;
        UserMove(FPosition, TB_ENDTRACK);
      }
      FPaging = false;
      TWinControl::WndProc(Message);
      return;
    default: break;
  }
  TWinControl::WndProc(Message);
}

// Paints from back to front: background, channel, selection, ticks, thumb, focus rectangle. Later
// steps cover earlier ones, so the order matters.
void TTrackBar::PaintWindow(HDC DC) {
  RECT client = ToRECT(ClientRect());
  HBRUSH back = CreateSolidBrush(ColorToRGB(Color()));
  FillRect(DC, &client, back);
  DeleteObject(back);
  bool horz = FOrientation == trHorizontal;

  // Channel: a sunken groove with the selection range highlighted.
  RECT ch = ToRECT(ChannelRect());
  bool luna = IsThemeActive() != FALSE;
  if (luna) {
    // Luna's channel: a flat grey-edged groove.
    HBRUSH edge = CreateSolidBrush(RGB(157, 156, 153));
    FrameRect(DC, &ch, edge);
    DeleteObject(edge);
    ch = RECT{ch.left + 1, ch.top + 1, ch.right - 1, ch.bottom - 1};
  } else {
    // BF_ADJUST shrinks ch to the inside of the edge, as the themed branch does by hand, so the
    // fill below leaves the border standing.
    DrawEdge(DC, &ch, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  }
  HBRUSH win = CreateSolidBrush(luna ? RGB(231, 234, 234) : Sys(COLOR_WINDOW));
  FillRect(DC, &ch, win);
  DeleteObject(win);
  if (FSelEnd > FSelStart) {
    RECT sel = ch;
    if (horz) {
      sel.left = TickPixel(FSelStart);
      // FillRect leaves out the right and bottom sides, hence the 1 added to include the end's own
      // pixel. TickPixel keeps a selection that reaches past the range inside the channel.
      sel.right = TickPixel(FSelEnd) + 1;
    } else {
      sel.top = TickPixel(FSelStart);
      sel.bottom = TickPixel(FSelEnd) + 1;
    }
    HBRUSH hl = CreateSolidBrush(Sys(COLOR_HIGHLIGHT));
    FillRect(DC, &sel, hl);
    DeleteObject(hl);
  }

  // Ticks: at Min and Max always, between them every Frequency (tsAuto) or at the set ones.
  TRect thumbBox = ThumbRect();
  if (FTickStyle != tsNone) {
    // Each tick as its pixel on the channel, and whether it is an end.
    std::vector<std::pair<int, bool>> ticks{{TickPixel(FMin), true}, {TickPixel(FMax), true}};
    if (FTickStyle == tsAuto && FFrequency > 0 && FMax > FMin) {
      // Counts the ticks strictly between the ends; the 1 taken off leaves out one that would fall
      // on Max. For 0..10 a frequency of 3 gives 9 / 3 = 3 ticks (3, 6, 9) and a frequency of 5
      // gives just one.
      const long long between = ((long long)FMax - FMin - 1) / FFrequency;
      const int first = ticks[0].first, last = ticks[1].first;
      if (between > last - first) {
        // Closer than a pixel apart, the ticks mark every pixel between the ends: drawn so
        // rather than one by one, which for a range of billions would never end.
        for (int p = first + 1; p < last; ++p) ticks.emplace_back(p, false);
      } else {
        // The counter is wide because the last step past a Max near the highest int would overflow
        // an int.
        for (long long v = (long long)FMin + FFrequency; v < FMax; v += FFrequency)
          ticks.emplace_back(TickPixel(int(v)), false);
      }
    } else if (FTickStyle == tsManual) {
      // SetTick refuses the ends, but the range can change afterwards, so a stored tick may now be
      // one. A tick left outside the range falls on an end's pixel, under the longer mark there.
      for (int v : FTicks) ticks.emplace_back(TickPixel(v), v == FMin || v == FMax);
    }
    COLORREF tickColor = Sys(COLOR_BTNTEXT);
    for (const auto& [p, edge] : ticks) {
      int len = edge ? 4 : 3;
      if (FTickMarks == tmBottomRight || FTickMarks == tmBoth) {
        int base = (horz ? thumbBox.Bottom : thumbBox.Right) + 2;
        if (horz) Line(DC, p, base, p, base + len, tickColor);
        else Line(DC, base, p, base + len, p, tickColor);
      }
      if (FTickMarks == tmTopLeft || FTickMarks == tmBoth) {
        // Runs away from the thumb: with its top at 12, base is 9 and an end tick covers rows 9 up
        // to 6.
        int base = (horz ? thumbBox.Top : thumbBox.Left) - 3;
        if (horz) Line(DC, p, base, p, base - len, tickColor);
        else Line(DC, base, p, base - len, p, tickColor);
      }
    }
  }

  // Thumb: a raised button face, pointed towards the ticks when they are on one side.
  if (FSliderVisible) {
    RECT t = ToRECT(thumbBox);
    COLORREF face = Enabled() && !FTracking ? Sys(COLOR_BTNFACE) : Sys(COLOR_3DLIGHT);
    COLORREF light = Sys(COLOR_BTNHIGHLIGHT), shadow = Sys(COLOR_BTNSHADOW), dark = Sys(COLOR_3DDKSHADOW);
    if (luna) {
      // Luna's thumb: a light face in a dark blue outline.
      face = Enabled() && !FTracking ? RGB(245, 245, 240) : RGB(236, 233, 216);
      light = shadow = dark = Enabled() ? RGB(28, 81, 128) : RGB(201, 199, 186);
    }
    // Ticks on both sides or none give the thumb no side to point to, so it stays a plain
    // rectangle.
    bool pointed = FTickMarks != tmBoth && FTickStyle != tsNone;
    if (!pointed) {
      HBRUSH fb = CreateSolidBrush(face);
      FillRect(DC, &t, fb);
      DeleteObject(fb);
      DrawEdge(DC, &t, EDGE_RAISED, BF_RECT);
    } else {
      // Five corners: the body and a point of half the thumb's width.
      int w = kThumbWidth, half = w / 2;
      std::vector<POINT> pts;
      if (horz && FTickMarks == tmBottomRight) {
        // For a thumb at 8, 8, 19, 28, half is 5 and bodyBottom is 22. The corners are (8,8),
        // (18,8), (18,22), (13,27), (8,22), so the point slopes at 45 degrees. The ones subtracted
        // turn the rectangle's excluded sides into last pixels.
        int bodyBottom = t.bottom - half - 1;
        pts = {{t.left, t.top}, {t.right - 1, t.top}, {t.right - 1, bodyBottom}, {t.left + half, t.bottom - 1},
               {t.left, bodyBottom}};
      } else if (horz) {
        int bodyTop = t.top + half + 1;
        pts = {{t.left + half, t.top}, {t.right - 1, bodyTop}, {t.right - 1, t.bottom - 1}, {t.left, t.bottom - 1},
               {t.left, bodyTop}};
      } else if (FTickMarks == tmBottomRight) {
        int bodyRight = t.right - half - 1;
        pts = {{t.left, t.top}, {bodyRight, t.top}, {t.right - 1, t.top + half}, {bodyRight, t.bottom - 1},
               {t.left, t.bottom - 1}};
      } else {
        int bodyLeft = t.left + half + 1;
        pts = {{bodyLeft, t.top}, {t.right - 1, t.top}, {t.right - 1, t.bottom - 1}, {bodyLeft, t.bottom - 1},
               {t.left, t.top + half}};
      }
      HBRUSH fb = CreateSolidBrush(face);
      // Polygon outlines with the selected pen; one in the face colour hides that outline until
      // the edges are drawn over it.
      HPEN np = CreatePen(PS_SOLID, 1, face);
      HGDIOBJ ob = SelectObject(DC, fb), op = SelectObject(DC, np);
      Polygon(DC, pts.data(), int(pts.size()));
      SelectObject(DC, ob);
      SelectObject(DC, op);
      DeleteObject(fb);
      DeleteObject(np);
      // Light on the edges facing up and left, dark on the others.
      for (size_t i = 0; i < pts.size(); ++i) {
        POINT a = pts[i], b = pts[(i + 1) % pts.size()];
        // The corners go clockwise on the screen: (dy, -dx) points out of the shape.
        int nx = b.y - a.y, ny = -(b.x - a.x);
        bool litEdge = nx < 0 || (nx == 0 && ny < 0);
        Line(DC, a.x, a.y, b.x, b.y, litEdge ? light : dark);
      }
      // An inner shadow line along the dark edges of the body.
      if (horz && FTickMarks == tmBottomRight) Line(DC, t.right - 2, t.top + 1, t.right - 2, t.bottom - half - 1, shadow);
      else if (horz) Line(DC, t.right - 2, t.top + half + 2, t.right - 2, t.bottom - 2, shadow);
      else if (FTickMarks == tmBottomRight) Line(DC, t.left + 1, t.bottom - 2, t.right - half - 1, t.bottom - 2, shadow);
      else Line(DC, t.left + half + 2, t.bottom - 2, t.right - 2, t.bottom - 2, shadow);
    }
  }

  if (Focused()) {
    RECT f = client;
    // DrawFocusRect inverts pixels, and a second call in the same place would remove the frame.
    // The background fill at the start of each paint gives it fresh pixels to work on.
    DrawFocusRect(DC, &f);
  }
}

