// The horizontal scroll bar of a window of mirrored layout runs from the right: its thumb,
// arrows, track clicks and thumb drags are mirrored on screen while the positions the
// program sets and reads are unchanged. A window that only puts its vertical bar at the
// left keeps its horizontal bar left to right.
#include <vector>

#include "platform/win/WinInternal.h"
#include "tests/platform/win/WinTestSupport.h"

namespace {

class RightToLeftScrollBar : public WinTest {
protected:
  std::vector<int> Codes;      // WM_HSCROLL codes in order
  std::vector<int> Positions;  // the position carried by SB_THUMBTRACK / SB_THUMBPOSITION

  HWND MakeBar(DWORD exStyle, DWORD style = WS_HSCROLL, int pos = 0) {
    HWND h = Make(WS_POPUP | WS_VISIBLE | style, nullptr, MakeRect(0, 0, 300, 120),
                  [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                    if (m == WM_HSCROLL) {
                      Codes.push_back(LOWORD(wp));
                      if (LOWORD(wp) == SB_THUMBTRACK || LOWORD(wp) == SB_THUMBPOSITION) Positions.push_back(HIWORD(wp));
                    }
                    return DefWindowProc(w, m, wp, lp);
                  },
                  exStyle);
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = pos;
    SetScrollInfo(h, SB_HORZ, &si, TRUE);
    if (style & WS_VSCROLL) SetScrollInfo(h, SB_VERT, &si, TRUE);
    return h;
  }
  static RECT Thumb(HWND h) {
    RECT t{};
    EXPECT_TRUE(winsys::ScrollThumbRect(h, SB_HORZ, &t));
    return t;
  }
  // A point of the horizontal bar, x from the bar's left edge, on screen.
  static POINT OnBar(HWND h, int x) {
    RECT bar = winsys::ScrollBarRect(h, SB_HORZ);
    return POINT{bar.left + x, (bar.top + bar.bottom) / 2};  // the window stands at 0,0
  }
  static void Click(POINT p) {
    InputMouseButton(TInputButton::Left, true, p);
    InputMouseButton(TInputButton::Left, false, p);
  }
};

// The thumb of every position stands where the left-to-right thumb stands, measured from
// the other end of the bar; position 0 is at the right end. With a vertical bar too (at the
// left) the horizontal bar is mirrored within its own rectangle.
TEST_F(RightToLeftScrollBar, TheThumbIsMirroredExactlyAcrossTheBar) {
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  for (DWORD style : {DWORD(WS_HSCROLL), DWORD(WS_HSCROLL | WS_VSCROLL)})
    for (DWORD rtlStyle : {DWORD(WS_EX_LAYOUTRTL), DWORD(WS_EX_LAYOUTRTL | WS_EX_LEFTSCROLLBAR)})
      for (int pos : {0, 1, 37, 89, 90}) {
        HWND ltr = MakeBar(0, style, pos);
        HWND rtl = MakeBar(rtlStyle, style, pos);
        const RECT lb = winsys::ScrollBarRect(ltr, SB_HORZ), rb = winsys::ScrollBarRect(rtl, SB_HORZ);
        ASSERT_EQ(RectWidth(lb), RectWidth(rb));
        const RECT lt = Thumb(ltr), rt = Thumb(rtl);
        EXPECT_EQ(rt.left - rb.left, lb.right - lt.right) << style << " " << pos;
        EXPECT_EQ(rb.right - rt.right, lt.left - lb.left) << style << " " << pos;
        EXPECT_EQ(RectWidth(rt), RectWidth(lt));
        EXPECT_EQ(rt.top, lt.top);
        EXPECT_EQ(rt.bottom, lt.bottom);
        if (pos == 0) { EXPECT_EQ(rt.right, rb.right - arrow); }
        if (pos == 90) { EXPECT_EQ(rt.left, rb.left + arrow); }
        // What the program reads is the position it set.
        EXPECT_EQ(GetScrollPos(rtl, SB_HORZ), pos);
        DestroyWindow(ltr);
        DestroyWindow(rtl);
      }
  // The vertical bar of such a window stands at the left and is not mirrored: position 0
  // at the top.
  HWND rtl = MakeBar(WS_EX_LAYOUTRTL, WS_HSCROLL | WS_VSCROLL, 0);
  RECT vt{};
  ASSERT_TRUE(winsys::ScrollThumbRect(rtl, SB_VERT, &vt));
  EXPECT_EQ(winsys::ScrollBarRect(rtl, SB_VERT).left, 0);
  EXPECT_EQ(vt.top, winsys::ScrollBarRect(rtl, SB_VERT).top + GetSystemMetrics(SM_CYVSCROLL));
  // Only the vertical bar at the left: the horizontal thumb of position 0 at the left end.
  HWND left = MakeBar(WS_EX_LEFTSCROLLBAR, WS_HSCROLL | WS_VSCROLL, 0);
  const RECT hb = winsys::ScrollBarRect(left, SB_HORZ);
  EXPECT_EQ(hb.left, GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(Thumb(left).left, hb.left + arrow);
}

// Arrows and the track send the codes of the screen's direction: towards the left end
// scrolls to higher positions in a right-to-left bar.
TEST_F(RightToLeftScrollBar, ArrowAndTrackClicksSendMirroredCodes) {
  struct TCase {
    DWORD ExStyle;
    int X;  // from the bar's left edge; at position 45 the thumb stands mid-bar
    int Code;
  };
  const int width = 300, arrow = GetSystemMetrics(SM_CXHSCROLL);
  const TCase cases[] = {
      {0, 3, SB_LINEUP},                             // left arrow
      {0, width - 3, SB_LINEDOWN},                   // right arrow
      {0, arrow + 2, SB_PAGEUP},                     // track left of the thumb
      {0, width - arrow - 2, SB_PAGEDOWN},           // track right of the thumb
      {WS_EX_LAYOUTRTL, 3, SB_LINEDOWN},
      {WS_EX_LAYOUTRTL, width - 3, SB_LINEUP},
      {WS_EX_LAYOUTRTL, arrow + 2, SB_PAGEDOWN},
      {WS_EX_LAYOUTRTL, width - arrow - 2, SB_PAGEUP},
      {WS_EX_LEFTSCROLLBAR, 3, SB_LINEUP},  // not mirrored
      {WS_EX_LEFTSCROLLBAR, arrow + 2, SB_PAGEUP},
  };
  for (const TCase& c : cases) {
    HWND h = MakeBar(c.ExStyle, WS_HSCROLL, 45);
    Codes.clear();
    Click(OnBar(h, c.X));
    Pump();
    EXPECT_EQ(Codes, (std::vector<int>{c.Code, SB_ENDSCROLL})) << c.ExStyle << " at " << c.X;
    DestroyWindow(h);
  }
}

// Dragging the thumb: to the left end gives the last position in a right-to-left bar and
// the first in a left-to-right one; back to the other end the opposite.
TEST_F(RightToLeftScrollBar, ThumbDragsMapMirrored) {
  for (bool rtl : {false, true}) {
    HWND h = MakeBar(rtl ? DWORD(WS_EX_LAYOUTRTL) : 0, WS_HSCROLL, rtl ? 0 : 90);
    const RECT t = Thumb(h);
    const RECT bar = winsys::ScrollBarRect(h, SB_HORZ);
    const POINT grab{(t.left + t.right) / 2, (t.top + t.bottom) / 2};
    Positions.clear();
    InputMouseButton(TInputButton::Left, true, grab);
    InputMouseMove(POINT{grab.x - 40, grab.y});
    InputMouseMove(POINT{bar.left - 50, grab.y});  // past the left end
    InputMouseButton(TInputButton::Left, false, POINT{bar.left - 50, grab.y});
    Pump();
    ASSERT_GE(Positions.size(), 2u) << rtl;
    EXPECT_EQ(Positions.back(), rtl ? 90 : 0) << rtl;  // SB_THUMBPOSITION
    EXPECT_EQ(Codes.back(), SB_ENDSCROLL);
    // Some way back: a move of the grab by d pixels is d pixels of the thumb's travel.
    SetScrollPos(h, SB_HORZ, rtl ? 90 : 0, TRUE);
    const RECT t2 = Thumb(h);
    const POINT grab2{(t2.left + t2.right) / 2, grab.y};
    const int travel = RectWidth(bar) - 2 * GetSystemMetrics(SM_CXHSCROLL) - RectWidth(t2);
    Positions.clear();
    InputMouseButton(TInputButton::Left, true, grab2);
    InputMouseMove(POINT{grab2.x + travel / 2, grab.y});
    InputMouseButton(TInputButton::Left, false, POINT{grab2.x + travel / 2, grab.y});
    Pump();
    ASSERT_FALSE(Positions.empty());
    EXPECT_EQ(Positions.back(), 45) << rtl;
    DestroyWindow(h);
  }
}

// The size box between the two bars of a sizable window answers the corner it stands in:
// bottom right normally, bottom left when the vertical bar is at the left.
TEST_F(RightToLeftScrollBar, TheSizeBoxAnswersTheCornerItStandsIn) {
  struct TCase {
    DWORD ExStyle;
    LRESULT Hit;
  } cases[] = {{0, HTBOTTOMRIGHT}, {WS_EX_LEFTSCROLLBAR, HTBOTTOMLEFT}, {WS_EX_LAYOUTRTL, HTBOTTOMLEFT}};
  for (const TCase& c : cases) {
    HWND h = MakeBar(c.ExStyle, WS_HSCROLL | WS_VSCROLL | WS_THICKFRAME);
    RECT v = winsys::ScrollBarRect(h, SB_VERT), hz = winsys::ScrollBarRect(h, SB_HORZ);
    // The box: below the vertical bar, level with the horizontal one (window coordinates).
    POINT box{(v.left + v.right) / 2, (hz.top + hz.bottom) / 2};
    RECT wr{};
    GetWindowRect(h, &wr);
    POINT screen{wr.left + box.x, wr.top + box.y};
    EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), c.Hit) << c.ExStyle;
    DestroyWindow(h);
  }
}

}  // namespace
