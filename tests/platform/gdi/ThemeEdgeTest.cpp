// Classic 3-D edges and frame controls, and the theme parts with themes on and off.
#include <gtest/gtest.h>

#include <string>

#include <algorithm>

#include "GdiTestUtil.h"

namespace {

// Draws classic edges, frame controls, focus rectangles and theme parts on small canvases and
// checks the result by reading pixels back. Most canvases start out red, so a pixel that is no
// longer red shows where something painted. Edge colours are compared with GetSysColor, which
// keeps the expectations independent of the colour scheme. The theme tests depend on the switch
// behind SetThemeActive: one turns it off and has to turn it on again, because the test after it
// needs live theme handles.
TEST(GdiEdges, RaisedEdgeUsesLightTopLeftAndDarkBottomRight) {
  Canvas32 cv(10, 10, kRed);
  RECT r{0, 0, 10, 10};
  // EDGE_RAISED combines an outer and an inner line, each one pixel wide, so BF_ADJUST moves every
  // side in by 2 and {0,0,10,10} becomes {2,2,8,8}. BF_MIDDLE fills what remains, which the pixel
  // at (5,5) shows.
  ASSERT_TRUE(DrawEdge(cv.dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE));
  EXPECT_EQ(r, (RECT{2, 2, 8, 8}));
  EXPECT_EQ(cv.at(3, 0), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(cv.at(0, 3), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(cv.at(9, 3), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(cv.at(3, 9), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(cv.at(9, 0), GetSysColor(COLOR_3DDKSHADOW)) << "bottom-right colour owns the shared corners";
  EXPECT_EQ(cv.at(3, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(cv.at(8, 3), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(cv.at(5, 5), GetSysColor(COLOR_BTNFACE));
}

TEST(GdiEdges, PartialSidesAndSunkenEdge) {
  Canvas32 cv(10, 10, kRed);
  RECT r{0, 0, 10, 10};
  // A single outer border without its inner line is one pixel wide. With just the top and bottom
  // requested, the adjustment changes 0 to 1 and 10 to 9 vertically and leaves left and right
  // alone.
  DrawEdge(cv.dc, &r, BDR_SUNKENOUTER, BF_TOP | BF_BOTTOM | BF_ADJUST);
  EXPECT_EQ(r, (RECT{0, 1, 10, 9}));
  EXPECT_EQ(cv.at(5, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(cv.at(5, 9), GetSysColor(COLOR_BTNHIGHLIGHT));
  // The left side was not requested, so the column at x = 0 keeps the background between the two
  // lines.
  EXPECT_EQ(cv.at(0, 5), kRed);
}

TEST(GdiEdges, FrameControlsDrawInsideTheirRectangle) {
  struct Case {
    UINT type, state;
  } cases[] = {
      {DFC_BUTTON, DFCS_BUTTONPUSH},
      {DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED},
      {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED},
      {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED},
      {DFC_SCROLL, DFCS_SCROLLCOMBOBOX},
      {DFC_SCROLL, DFCS_SCROLLUP | DFCS_INACTIVE},
      {DFC_SCROLL, DFCS_SCROLLLEFT | DFCS_FLAT},
      {DFC_CAPTION, DFCS_CAPTIONCLOSE},
  };
  for (const Case& c : cases) {
    Canvas32 cv(24, 24, kRed);
    RECT r{4, 4, 20, 20};
    ASSERT_TRUE(DrawFrameControl(cv.dc, &r, c.type, c.state));
    // The bounding box of everything that is not red must stay inside r, which leaves a margin of
    // 4 pixels around the control.
    RECT ink = cv.inkBox(kRed);
    EXPECT_GE(ink.left, 4);
    EXPECT_GE(ink.top, 4);
    EXPECT_LE(ink.right, 20);
    EXPECT_LE(ink.bottom, 20);
    // 576 pixels minus the 256 inside r leaves 320 outside it; the extra -1 turns "greater than"
    // into "at least 320", so a control may cover its whole rectangle.
    EXPECT_GT(cv.count(kRed), 24 * 24 - 16 * 16 - 1);
  }
  // Checked and unchecked boxes differ only by the mark.
  Canvas32 on(16, 16), off(16, 16);
  RECT r{0, 0, 16, 16};
  DrawFrameControl(on.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  DrawFrameControl(off.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK);
  EXPECT_GT(on.count(GetSysColor(COLOR_WINDOWTEXT)), off.count(GetSysColor(COLOR_WINDOWTEXT)) + 10);
  // The focus rectangle inverts dots and a second call restores the pixels.
  Canvas32 f(12, 12, kRed);
  RECT fr{1, 1, 11, 11};
  DrawFocusRect(f.dc, &fr);
  // Inverting red (255,0,0) gives (0,255,255), so counting that colour counts the dots.
  EXPECT_GT(f.count(RGB(0, 255, 255)), 10);
  DrawFocusRect(f.dc, &fr);
  // 144 is the full 12 by 12 canvas: not one dot may survive the second call.
  EXPECT_EQ(f.count(kRed), 144);
}

// A focus rectangle far larger than the surface inverts the same dots on it as one that
// just passes its edges, from either side and with the clip moved in.
TEST(GdiTheme, FocusRectangleBeyondTheSurfaceDrawsItsVisibleDots) {
  // Both rectangles of a case share the edges that are visible on the 40 by 30 surface; the others
  // lie outside it. Where the top-left corner differs, x + y keeps its parity (-3999999 and -41
  // are both odd), so alternating dots stay in the same phase. Keep that when adding cases.
  struct Case {
    RECT huge, small;
    bool clipped;
  } cases[] = {
      {{2, 3, 2000000, 2000000}, {2, 3, 60, 50}, false},
      {{-2000000, -1999999, 30, 25}, {-21, -20, 30, 25}, false},
      {{-2000000, 5, 2000000, 20}, {-20, 5, 61, 20}, false},
      {{1, 2, 2000000, 2000000}, {1, 2, 60, 50}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.huge.left) + "," + std::to_string(k.huge.top));
    Canvas32 a(40, 30, kRed), b(40, 30, kRed);
    for (Canvas32* cv : {&a, &b})
      if (k.clipped) IntersectClipRect(cv->dc, 0, 10, 40, 30);
    DrawFocusRect(a.dc, &k.huge);
    DrawFocusRect(b.dc, &k.small);
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) wrong += a.at(x, y) != b.at(x, y);
    EXPECT_EQ(wrong, 0);
    // Two blank canvases would also match, so this makes sure that dots were drawn. In the clipped
    // case the top edge at y = 2 is cut off and the dots come from the left edge below y = 10.
    EXPECT_GT(a.count(RGB(0, 255, 255)), 5);
  }
}

TEST(GdiTheme, ClassesOpenWhileThemesAreActive) {
  HTHEME t = OpenThemeData(nullptr, u"Button");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(CloseThemeData(t), S_OK);
  // "nonsense" alone yields null further down, so this handle must come from the second name,
  // which also shows that upper case is accepted.
  HTHEME list = OpenThemeData(nullptr, "Nonsense;COMBOBOX");
  EXPECT_NE(list, nullptr) << "first known class of the list";
  CloseThemeData(list);
  EXPECT_EQ(OpenThemeData(nullptr, "CompositedWindow::Window"), nullptr) << "no composition";
  EXPECT_EQ(OpenThemeData(nullptr, "nonsense"), nullptr);
  char16_t file[255], color[255], size[255];
  ASSERT_EQ(GetCurrentThemeName(file, 255, color, 255, size, 255), S_OK);
  EXPECT_EQ(std::u16string(color), u"NormalColor");
  // Room for four characters holds three and the terminator, so "NormalColor" is cut to "Nor". The
  // file and size buffers are null with length 0, meaning they are not wanted.
  char16_t tiny[4];
  GetCurrentThemeName(nullptr, 0, tiny, 4, nullptr, 0);
  EXPECT_EQ(std::u16string(tiny), u"Nor");
  LOGFONT lf;
  EXPECT_EQ(GetThemeSysFont(nullptr, TMT_CAPTIONFONT, &lf), S_OK);
  EXPECT_FALSE(lf.lfFaceName.empty());
  SetThemeActive(false);
  EXPECT_FALSE(IsThemeActive());
  EXPECT_EQ(OpenThemeData(nullptr, "button"), nullptr);
  // Restores the state for the tests that follow; with themes off, OpenThemeData returns null as
  // checked just above.
  SetThemeActive(true);
  EXPECT_TRUE(IsAppThemed());
}

TEST(GdiTheme, PartsPaintWithinRectangleAndStatesDiffer) {
  struct Case {
    const char* cls;
    int part, stateA, stateB;
  } cases[] = {
      {"button", BP_PUSHBUTTON, PBS_NORMAL, PBS_PRESSED},
      {"button", BP_CHECKBOX, CBS_UNCHECKEDNORMAL, CBS_CHECKEDNORMAL},
      {"button", BP_RADIOBUTTON, RBS_UNCHECKEDNORMAL, RBS_CHECKEDNORMAL},
      {"combobox", CP_DROPDOWNBUTTON, CBXS_NORMAL, CBXS_PRESSED},
      {"spin", SPNP_UP, UPS_NORMAL, UPS_HOT},
      {"scrollbar", SBP_ARROWBTN, ABS_UPNORMAL, ABS_DOWNNORMAL},
      {"header", HP_HEADERITEM, HIS_NORMAL, HIS_HOT},
      {"tab", TABP_TABITEM, TIS_NORMAL, TIS_SELECTED},
      {"toolbar", TP_BUTTON, TS_HOT, TS_PRESSED},
      {"progress", PP_BAR, 0, 0},
      {"edit", EP_EDITTEXT, ETS_NORMAL, ETS_DISABLED},
      {"tooltip", TTP_STANDARD, TTSS_NORMAL, TTSS_NORMAL},
      {"window", WP_CLOSEBUTTON, CBS_NORMAL, CBS_PUSHED},
  };
  for (const Case& c : cases) {
    HTHEME t = OpenThemeData(nullptr, c.cls);
    ASSERT_NE(t, nullptr) << c.cls;
    Canvas32 a(30, 30, kRed), b(30, 30, kRed);
    RECT r{5, 5, 25, 25};
    EXPECT_EQ(DrawThemeBackground(t, a.dc, c.part, c.stateA, &r, nullptr), S_OK);
    DrawThemeBackground(t, b.dc, c.part, c.stateB, &r, nullptr);
    RECT ink = a.inkBox(kRed);
    EXPECT_GT(ink.right, ink.left) << c.cls << " draws something";
    EXPECT_GE(ink.left, 5) << c.cls;
    EXPECT_LE(ink.right, 25) << c.cls;
    // The progress and tooltip rows name the same state twice because they test just the painting,
    // so there is no difference to look for.
    if (c.stateA != c.stateB) {
      EXPECT_FALSE(std::equal(a.px, a.px + 30 * 30, b.px)) << c.cls << " states look different";
    }
    // The clip rectangle limits the painting.
    Canvas32 clipped(30, 30, kRed);
    // The clip covers the top-left 5 by 5 pixels of the 20 by 20 part, so ink beyond x = 10 means
    // that the clip was ignored.
    RECT clip{5, 5, 10, 10};
    DrawThemeBackground(t, clipped.dc, c.part, c.stateA, &r, &clip);
    EXPECT_LE(clipped.inkBox(kRed).right, 10) << c.cls;
    CloseThemeData(t);
  }
  // The loop closes the handle it opens on every pass, so the size and colour queries need one of
  // their own.
  HTHEME t = OpenThemeData(nullptr, "button");
  SIZE s;
  EXPECT_EQ(GetThemePartSize(t, nullptr, BP_CHECKBOX, CBS_UNCHECKEDNORMAL, nullptr, TS_TRUE, &s), S_OK);
  EXPECT_EQ(s, (SIZE{13, 13}));
  COLORREF col;
  EXPECT_EQ(GetThemeColor(t, BP_PUSHBUTTON, PBS_DISABLED, TMT_TEXTCOLOR, &col), S_OK);
  EXPECT_NE(col, kBlack);
  CloseThemeData(t);
  // t still holds the old value after CloseThemeData; the call has to answer with an error code
  // instead of treating it as an open theme.
  EXPECT_EQ(DrawThemeBackground(t, nullptr, 1, 1, nullptr, nullptr), E_INVALIDARG) << "closed handle";
}

}  // namespace
