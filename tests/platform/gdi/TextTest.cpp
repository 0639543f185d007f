// Text: font mapping, metrics consistency, DrawText layout flags, prefixes, rotation.
#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GdiTestUtil.h"
#include "platform/gdi/FontMap.h"

namespace {

HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL, int escapement = 0, bool underline = false) {
  LOGFONT lf;
  lf.lfFaceName = face;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfEscapement = escapement;
  lf.lfOrientation = escapement;
  lf.lfUnderline = underline;
  return CreateFontIndirect(&lf);
}

TEST(GdiFonts, WindowsFacesMapToInstalledFamilies) {
  struct Case {
    const char* face;
    const char* family;
  } cases[] = {
      {"Arial", "Liberation Sans"},           {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},     {"MS Sans Serif", "Liberation Sans"},
      {"Tahoma", "DejaVu Sans"},              {"Segoe UI", "Liberation Sans"},
      {"Arial CYR", "Liberation Sans"},       {"Verdana", "DejaVu Sans"},
  };
  for (const Case& c : cases) EXPECT_EQ(FontMapResolveFamily(c.face), c.family) << c.face;
}

// A request resolves to the font of its face, size, weight, slant, lines and smoothing,
// whatever was resolved before it: requests differing in any of these get fonts of their
// own, those differing only in rotation or width share one. Resolved in turns, more of them
// than are remembered as the last resolved.
TEST(GdiFonts, EachRequestResolvesToItsOwnFontInAnyOrder) {
  FontRequest base;
  base.face = "Tahoma";
  base.emHeight = 11;
  struct Case {
    const char* what;
    void (*change)(FontRequest&);
    bool ownFont;
  } cases[] = {
      {"as it is", [](FontRequest&) {}, false},
      {"face", [](FontRequest& r) { r.face = "Arial"; }, true},
      {"no face", [](FontRequest& r) { r.face.clear(); }, true},
      {"size", [](FontRequest& r) { r.emHeight = 12; }, true},
      {"bold", [](FontRequest& r) { r.weight = FW_BOLD; }, true},
      {"italic", [](FontRequest& r) { r.italic = true; }, true},
      {"underline", [](FontRequest& r) { r.underline = true; }, true},
      {"strike-out", [](FontRequest& r) { r.strikeout = true; }, true},
      {"crisp", [](FontRequest& r) { r.antialias = false; }, true},
      {"bold italic underlined", [](FontRequest& r) { r.weight = FW_BOLD, r.italic = r.underline = true; }, true},
      {"rotated", [](FontRequest& r) { r.escapement = 900; }, false},
      {"narrow", [](FontRequest& r) { r.avgWidth = 3; }, false},
  };
  std::vector<int> ids;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      // Turn by turn forwards, then backwards, then each twice running.
      const Case& c = cases[round == 1 ? std::size(cases) - 1 - i : i];
      for (int twice = 0; twice < (round == 2 ? 2 : 1); ++twice) {
        FontRequest request = base;
        c.change(request);
        const ResolvedFont& font = FontMapResolve(request);
        FontRequest expected = request;
        expected.escapement = 0;  // drawing rotates
        EXPECT_EQ(font.request.face, expected.face) << c.what;
        EXPECT_EQ(font.request.emHeight, expected.emHeight) << c.what;
        EXPECT_EQ(font.request.weight, expected.weight) << c.what;
        EXPECT_EQ(font.request.italic, expected.italic) << c.what;
        EXPECT_EQ(font.request.underline, expected.underline) << c.what;
        EXPECT_EQ(font.request.strikeout, expected.strikeout) << c.what;
        EXPECT_EQ(font.request.antialias, expected.antialias) << c.what;
        const std::size_t at = std::size_t(&c - cases);
        if (round == 0) {
          ids.push_back(font.id);
        } else {
          EXPECT_EQ(font.id, ids[at]) << c.what << " in round " << round;
        }
      }
    }
  }
  for (std::size_t i = 0; i < std::size(cases); ++i)
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_EQ(ids[i] == ids[j], !cases[i].ownFont && !cases[j].ownFont) << cases[i].what << " / " << cases[j].what;
}

TEST(GdiFonts, NegativeHeightIsTheEmAndPositiveTheCell) {
  Canvas32 cv(10, 10);
  Select f1(cv.dc, MakeFont("Arial", -20));
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(cv.dc, &tm));
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_GE(tm.tmHeight, 22);  // Arial's cell is about 1.15 em
  EXPECT_LE(tm.tmHeight, 24);
  Select f2(cv.dc, MakeFont("Arial", 23));
  GetTextMetrics(cv.dc, &tm);
  EXPECT_NEAR(tm.tmHeight, 23, 1);
  EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "variable pitch sets the bit";
  Select f3(cv.dc, MakeFont("Courier New", -13));
  GetTextMetrics(cv.dc, &tm);
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  EXPECT_EQ(GetTextFaceUtf8(cv.dc), "Courier New");
  char buf[8];
  EXPECT_EQ(GetTextFace(cv.dc, sizeof buf, buf), 8);
  EXPECT_STREQ(buf, "Courier");
}

// Windows' own text metrics at 96 DPI for the faces and sizes the program uses; the text
// height measured for any string is the font height, so lines, edits and list items get
// Windows' pitch.
TEST(GdiFonts, FacesInUseReportWindowsMetrics) {
  struct Case {
    const char* face;
    int lfHeight, weight;
    int height, ascent, descent, internal, external, ave, max;
  } cases[] = {
      {"MS Sans Serif", -11, FW_NORMAL, 13, 11, 2, 2, 0, 5, 11},
      {"MS Sans Serif", 13, FW_NORMAL, 13, 11, 2, 2, 0, 5, 11},  // a cell height picks the same size
      {"MS Sans Serif", -11, FW_BOLD, 13, 11, 2, 2, 0, 6, 12},
      {"Tahoma", -11, FW_NORMAL, 13, 11, 2, 2, 0, 5, 19},
      {"Tahoma", -11, FW_BOLD, 13, 11, 2, 2, 0, 6, 22},
      {"Times New Roman", -13, FW_NORMAL, 15, 12, 3, 2, 1, 5, 17},
      {"Times New Roman", -16, FW_NORMAL, 18, 14, 4, 2, 1, 6, 21},
      {"Arial", -11, FW_NORMAL, 14, 11, 3, 3, 0, 5, 15},
      {"Arial", -13, FW_NORMAL, 16, 13, 3, 3, 0, 6, 17},
      {"Arial CYR", -16, FW_NORMAL, 18, 15, 3, 2, 1, 7, 21},
  };
  Canvas32 cv(10, 10);
  for (const Case& c : cases) {
    Select f(cv.dc, MakeFont(c.face, c.lfHeight, c.weight));
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(cv.dc, &tm));
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.lfHeight) + " " + std::to_string(c.weight));
    EXPECT_EQ(tm.tmHeight, c.height);
    EXPECT_EQ(tm.tmAscent, c.ascent);
    EXPECT_EQ(tm.tmDescent, c.descent);
    EXPECT_EQ(tm.tmInternalLeading, c.internal);
    EXPECT_EQ(tm.tmExternalLeading, c.external);
    EXPECT_EQ(tm.tmAveCharWidth, c.ave);
    EXPECT_EQ(tm.tmMaxCharWidth, c.max);
    for (const char* text : {"Ay", "x", "\xd0\x99\xd1\x83"}) {
      SIZE size{};
      ASSERT_TRUE(GetTextExtentPoint32(cv.dc, text, int(std::strlen(text)), &size));
      EXPECT_EQ(size.cy, tm.tmHeight) << text;
    }
    RECT r{0, 0, 200, 0};
    EXPECT_EQ(DrawText(cv.dc, "Ay\nAy", -1, &r, DT_CALCRECT), 2 * tm.tmHeight) << "line pitch";
  }
}

// Small GDI text is hinted and bi-level: black on white leaves no grey pixel. Large text
// and text asked for anti-aliasing are smoothed.
TEST(GdiText, SmallTextIsCrispLargeTextSmoothed) {
  struct Case {
    const char* face;
    int lfHeight;
    BYTE quality;
    bool smoothed;
  } cases[] = {
      {"MS Sans Serif", -11, DEFAULT_QUALITY, false}, {"Tahoma", -11, DEFAULT_QUALITY, false},
      {"Times New Roman", -16, DEFAULT_QUALITY, false}, {"Arial", -32, DEFAULT_QUALITY, true},
      {"Tahoma", -11, ANTIALIASED_QUALITY, true},       {"Arial", -32, NONANTIALIASED_QUALITY, false},
  };
  for (const Case& c : cases) {
    Canvas32 cv(160, 40);
    LOGFONT lf;
    lf.lfFaceName = c.face;
    lf.lfHeight = c.lfHeight;
    lf.lfQuality = c.quality;
    Select f(cv.dc, CreateFontIndirect(&lf));
    SetBkMode(cv.dc, TRANSPARENT);
    TextOut(cv.dc, 2, 2, "Плотность", -1);
    int black = cv.count(kBlack), white = cv.count(kWhite);
    EXPECT_GT(160 * 40 - white, 20) << c.face << c.lfHeight;
    EXPECT_EQ(black + white == 160 * 40, !c.smoothed) << c.face << c.lfHeight << " quality " << int(c.quality);
  }
}

// Letters that the small crisp text must keep apart (menu short-cuts such as "Ctrl+S",
// status bar and grid texts at 8 points, drawn bi-level as the system draws them): the
// round letters S and 8 bend down and out at the left end of their top stroke, while 5
// and B meet their stem there in a square corner. Drawn with the face's own hints, S and 8 come out
// squared like 5 and B.
TEST(GdiText, SmallTahomaKeepsLookAlikeCharactersApart) {
  const std::pair<const char*, bool> cases[] = {{"S", false}, {"5", true}, {"8", false}, {"B", true}};
  for (int weight : {FW_NORMAL, FW_BOLD}) {
    for (const auto& [text, squared] : cases) {
      Canvas32 cv(16, 16);
      Select f(cv.dc, MakeFont("Tahoma", -11, weight));
      SetBkMode(cv.dc, TRANSPARENT);
      TextOut(cv.dc, 2, 1, text, -1);
      EXPECT_EQ(cv.count(kBlack) + cv.count(kWhite), 16 * 16) << text;  // crisp
      const RECT ink = cv.inkBox(kWhite);
      auto leftEnd = [&](int y) {
        int x = ink.left;
        while (x < ink.right && !cv.is(x, y, kBlack)) ++x;
        return x;
      };
      // Square: the top stroke starts right over the stem of the next rows.
      EXPECT_EQ(leftEnd(ink.top) <= std::min(leftEnd(ink.top + 1), leftEnd(ink.top + 2)), squared) << text << " weight " << weight << "\n" << cv.mask(kBlack);
    }
  }
}

TEST(GdiText, ExtentsAgreeAcrossCalls) {
  Canvas32 cv(10, 10);
  Select f(cv.dc, MakeFont("Tahoma", -11));
  TEXTMETRIC tm;
  GetTextMetrics(cv.dc, &tm);
  SIZE gh;
  ASSERT_TRUE(GetTextExtentPoint32(cv.dc, "gh", 2, &gh));
  EXPECT_EQ(gh.cy, tm.tmHeight);
  EXPECT_GT(gh.cx, 6);
  RECT r{0, 0, 0, 0};
  EXPECT_EQ(DrawText(cv.dc, "gh", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX), tm.tmHeight);
  EXPECT_EQ(r.right, gh.cx);
  EXPECT_EQ(r.bottom, tm.tmHeight);
  // Widths add up: the width of a string is the sum of its character widths (hinted advances).
  int w[2];
  GetCharWidth32(cv.dc, 'g', 'h', w);
  EXPECT_EQ(w[0] + w[1], gh.cx);
  int fit = 0, dx[5];
  SIZE sz;
  GetTextExtentExPoint(cv.dc, "hello", 5, gh.cx, &fit, dx, &sz);
  EXPECT_EQ(dx[4], sz.cx);
  EXPECT_GE(fit, 1);
  EXPECT_LE(dx[fit - 1], gh.cx);
  // Cyrillic measures too.
  SIZE ru;
  GetTextExtentPoint32Utf8(cv.dc, "Расход газа", &ru);
  EXPECT_GT(ru.cx, 40);
  EXPECT_EQ(ru.cy, tm.tmHeight);
}

// "MS Sans Serif" 8 pt is a bitmap face whose wide Cyrillic letters have narrower cells
// than its stand-in's: the stand-in takes them for those letters. The widths below are our
// estimate standing in for the face's own cell widths (the face itself is not available
// here), not measured values of the face. What the main window relies on is the layout rule:
// a check box 120 pixels wide leaves width - 16 = 104 pixels for its caption, and
// "Обьемные проценты" must stay on one line there, while a narrower area wraps it. What is
// drawn stays inside what is measured. Other letters, faces and sizes keep their advances.
TEST(GdiText, MsSansSerifCyrillicTakesTheFacesCellWidths) {
  Canvas32 cv(160, 20);
  Select f(cv.dc, MakeFont("MS Sans Serif", -11));
  struct Case {
    const char* text;
    int width;
  } cases[] = {{"ы", 7}, {"м", 7}, {"ь", 5}, {"ъ", 6}, {"ш", 8}, {"щ", 8}, {"ю", 7}, {"ф", 8},
               {"н", 6}, {"Щ", 10}, {"Обьемные проценты", 103}, {"Весовые проценты", 95}};
  for (const Case& c : cases) {
    SIZE s{};
    ASSERT_TRUE(GetTextExtentPoint32Utf8(cv.dc, c.text, &s));
    EXPECT_EQ(s.cx, c.width) << c.text;
  }
  // The check box's caption area: width - 16 beside the box. Both captions keep one line in
  // the 120-pixel check box of the main window; two pixels less and the long one wraps.
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(cv.dc, &tm));
  struct Fit {
    const char* text;
    int boxWidth, lines;
  } fits[] = {{"Обьемные проценты", 120, 1}, {"Весовые проценты", 120, 1}, {"Обьемные проценты", 118, 2}};
  for (const Fit& f : fits) {
    RECT area{0, 0, f.boxWidth - 16, 100};
    EXPECT_EQ(DrawTextUtf8(cv.dc, f.text, &area, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX), f.lines * tm.tmHeight)
        << f.text << " in a " << f.boxWidth << "-pixel check box";
  }
  // Per-character positions follow the same cells: "мы" ends at 7, then 14.
  int fit = 0, dx[2] = {};
  SIZE sz{};
  ASSERT_TRUE(GetTextExtentExPoint(cv.dc, "мы", 4, 1000, &fit, dx, &sz));
  EXPECT_EQ(fit, 2);
  EXPECT_EQ(dx[0], 7);
  EXPECT_EQ(dx[1], 14);
  // The drawn caption lies within its measured width.
  SIZE caption{};
  GetTextExtentPoint32Utf8(cv.dc, "Обьемные проценты", &caption);
  SetTextColor(cv.dc, RGB(0, 0, 0));
  SetBkMode(cv.dc, TRANSPARENT);
  RECT r{2, 2, 158, 18};
  DrawTextUtf8(cv.dc, "Обьемные проценты", &r, DT_SINGLELINE | DT_NOPREFIX);
  int right = -1;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 160; ++x)
      if (!cv.is(x, y, RGB(255, 255, 255))) right = std::max(right, x);
  EXPECT_GT(right, 2 + caption.cx - 8);
  EXPECT_LT(right, 2 + caption.cx);
  // Bold, another size or another face keep the stand-in's advances.
  SIZE plain{}, other{};
  Select bold(cv.dc, MakeFont("MS Sans Serif", -11, FW_BOLD));
  GetTextExtentPoint32Utf8(cv.dc, "Обьемные проценты", &plain);
  EXPECT_GT(plain.cx, 103);
  Select arial(cv.dc, MakeFont("Arial", -11));
  GetTextExtentPoint32Utf8(cv.dc, "ы", &other);
  EXPECT_EQ(other.cx, 8);
}

TEST(GdiText, WordBreakWrapsAtBlanksAndCountsLines) {
  Canvas32 cv(10, 10);
  Select f(cv.dc, MakeFont("Arial", -12));
  TEXTMETRIC tm;
  GetTextMetrics(cv.dc, &tm);
  SIZE one;
  GetTextExtentPoint32(cv.dc, "alpha beta", 10, &one);
  RECT r{0, 0, one.cx + 2, 0};
  int h = DrawText(cv.dc, "alpha beta alpha beta alpha", -1, &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(h, 3 * tm.tmHeight);
  EXPECT_EQ(r.bottom, 3 * tm.tmHeight);
  EXPECT_LE(r.right, one.cx + 2);
  // Explicit line breaks, external leading on request.
  r = RECT{0, 0, 200, 0};
  h = DrawText(cv.dc, "a\r\nb\nc", -1, &r, DT_CALCRECT);
  EXPECT_EQ(h, 3 * tm.tmHeight);
  r = RECT{0, 0, 200, 0};
  h = DrawText(cv.dc, "a\r\nb", -1, &r, DT_CALCRECT | DT_EXTERNALLEADING);
  EXPECT_EQ(h, 2 * (tm.tmHeight + tm.tmExternalLeading));
  // Single line ignores breaks.
  r = RECT{0, 0, 200, 0};
  EXPECT_EQ(DrawText(cv.dc, "a\r\nb", -1, &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  // A word longer than the line stays whole, unless the edit-control rules break it.
  r = RECT{0, 0, 20, 0};
  DrawText(cv.dc, "extraordinarily", -1, &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(r.bottom, tm.tmHeight);
  EXPECT_GT(r.right, 20);
  r = RECT{0, 0, 20, 0};
  DrawText(cv.dc, "extraordinarily", -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
  EXPECT_GT(r.bottom, tm.tmHeight);
  EXPECT_LE(r.right, 20);
  // The mark-up engine's piece flags (single line, bottom, tabs, external leading, no
  // prefix) measure the piece's width and one line's height.
  r = RECT{10, 10, 10, 10};
  SIZE piece;
  GetTextExtentPoint32(cv.dc, "a&b", 3, &piece);
  h = DrawText(cv.dc, "a&b", -1, &r, DT_CALCRECT | 0xA68);
  EXPECT_EQ(r.right - r.left, piece.cx);
  EXPECT_EQ(h, tm.tmHeight + tm.tmExternalLeading);
  EXPECT_EQ(r.bottom - r.top, h);
  // Empty text measures nothing.
  r = RECT{5, 5, 50, 50};
  EXPECT_EQ(DrawText(cv.dc, "", 0, &r, DT_CALCRECT), 0);
  EXPECT_EQ(r, (RECT{5, 5, 5, 5}));
}

TEST(GdiText, EllipsisFlagsShortenToTheRectangle) {
  Canvas32 cv(10, 10);
  Select f(cv.dc, MakeFont("Arial", -12));
  const char* text = "C:\\Program Files\\Gas meter\\coefficients.dat";
  for (UINT flag : {DT_END_ELLIPSIS, DT_PATH_ELLIPSIS, DT_WORD_ELLIPSIS}) {
    std::string modified;
    RECT r{0, 0, 120, 20};
    DrawTextUtf8(cv.dc, text, &r, DT_SINGLELINE | DT_CALCRECT | flag | DT_MODIFYSTRING, &modified);
    EXPECT_LE(r.right, 120) << flag;
    EXPECT_NE(modified.find("..."), std::string::npos) << flag << " " << modified;
    SIZE s;
    GetTextExtentPoint32Utf8(cv.dc, modified, &s);
    EXPECT_LE(s.cx, 120) << modified;
    if (flag == DT_PATH_ELLIPSIS) {
      EXPECT_NE(modified.find("\\coefficients.dat"), std::string::npos) << modified;
    }
    if (flag == DT_END_ELLIPSIS) {
      EXPECT_EQ(modified.rfind("...", std::string::npos), modified.size() - 3);
    }
  }
  // A text that fits is left alone, and DrawTextEx writes back into the caller's buffer.
  char buf[64] = "Short";
  RECT r{0, 0, 200, 20};
  DrawTextEx(cv.dc, buf, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, nullptr);
  EXPECT_STREQ(buf, "Short");
  char longBuf[64] = "A considerably long caption text";
  r = RECT{0, 0, 60, 20};
  DrawTextEx(cv.dc, longBuf, int(std::strlen(longBuf)), &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING,
             nullptr);
  EXPECT_NE(std::strstr(longBuf, "..."), nullptr) << longBuf;
}

TEST(GdiText, AlignmentPlacesTheTextInTheRectangle) {
  Canvas32 cv(100, 40);
  Select f(cv.dc, MakeFont("Arial", -12));
  SetBkMode(cv.dc, TRANSPARENT);
  RECT r{0, 0, 100, 40};
  DrawText(cv.dc, "Wg", -1, &r, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
  RECT ink = cv.inkBox(kWhite);
  EXPECT_GE(ink.left, 80);
  EXPECT_GE(ink.top, 20);
  EXPECT_LE(ink.right, 100);
  cv.clear(kWhite);
  SIZE s;
  GetTextExtentPoint32(cv.dc, "Wg", 2, &s);
  int off = DrawText(cv.dc, "Wg", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  EXPECT_EQ(off, (40 - s.cy) / 2 + s.cy) << "offset from the top to the bottom of the text";
  ink = cv.inkBox(kWhite);
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 50, 3);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 20, 4);
}

TEST(GdiText, OpaqueBackgroundAndClipping) {
  Canvas32 cv(60, 20);
  Select f(cv.dc, MakeFont("Arial", -12));
  SetBkColor(cv.dc, kRed);
  SetBkMode(cv.dc, OPAQUE);
  TextOut(cv.dc, 2, 2, "Hi", 2);
  SIZE s;
  GetTextExtentPoint32(cv.dc, "Hi", 2, &s);
  EXPECT_EQ(cv.inkBox(kWhite), (RECT{2, 2, 2 + s.cx, 2 + s.cy}));
  cv.clear(kWhite);
  RECT clip{0, 0, 8, 20};
  ExtTextOut(cv.dc, 2, 2, ETO_CLIPPED | ETO_OPAQUE, &clip, "Hello", 5, nullptr);
  EXPECT_EQ(cv.inkBox(kWhite).right, 8);
  cv.clear(kWhite);
  // DrawText clips to its rectangle unless DT_NOCLIP.
  SetBkMode(cv.dc, TRANSPARENT);
  RECT r{0, 0, 10, 20};
  DrawText(cv.dc, "WWWWW", -1, &r, DT_SINGLELINE);
  EXPECT_LE(cv.inkBox(kWhite).right, 10);
  cv.clear(kWhite);
  DrawText(cv.dc, "WWWWW", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(cv.inkBox(kWhite).right, 10);
}

// A text clipped to a rectangle shows exactly the pixels the whole text has inside it
// (the glyphs left out beyond the rectangle change nothing), with and without the
// rectangle filled, for crisp and smoothed text cut on either side.
TEST(GdiText, ClippedTextKeepsThePixelsOfTheWholeText) {
  struct Case {
    const char* face;
    int height;
    int x;       // text origin; the rectangle is 20..70 across
    UINT options;
    int bkMode;
  } cases[] = {
      {"Tahoma", -11, 22, ETO_CLIPPED | ETO_OPAQUE, OPAQUE},
      {"Tahoma", -11, 22, ETO_CLIPPED, TRANSPARENT},
      {"Tahoma", -11, 22, ETO_CLIPPED, OPAQUE},
      {"Tahoma", -11, -30, ETO_CLIPPED | ETO_OPAQUE, TRANSPARENT},
      {"Arial", -24, 25, ETO_CLIPPED | ETO_OPAQUE, OPAQUE},
      {"Arial", -24, -60, ETO_CLIPPED, TRANSPARENT},
  };
  const char* text = "Ячейка 999985:1 WWW";
  const RECT rect{20, 3, 70, 33};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.face) + " x=" + std::to_string(k.x));
    Canvas32 whole(100, 36), clipped(100, 36);
    // The whole text on the background the clipped one gets inside its rectangle.
    whole.clear((k.options & ETO_OPAQUE) ? kRed : kWhite);
    for (HDC dc : {whole.dc, clipped.dc}) {
      SelectObject(dc, MakeFont(k.face, k.height));
      SetBkColor(dc, kRed);
      SetBkMode(dc, k.bkMode);
    }
    ExtTextOut(whole.dc, k.x, 6, 0, nullptr, text, UINT(std::strlen(text)), nullptr);
    ExtTextOut(clipped.dc, k.x, 6, k.options, &rect, text, UINT(std::strlen(text)), nullptr);
    int wrong = 0;
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 100; ++x) {
        bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
        wrong += clipped.at(x, y) != (inside ? whole.at(x, y) : kWhite);
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_NE(whole.inkBox(whole.at(0, 0)).right, 0);
    for (HDC dc : {whole.dc, clipped.dc}) DeleteObject(SelectObject(dc, GetStockObject(SYSTEM_FONT)));
  }
}

// A clip rectangle given with its corners swapped clips as its normal form, whichever way
// the text is drawn (from its cached mask, or straight when too long to cache one).
TEST(GdiText, ReversedClipRectangleClipsAsItsNormalForm) {
  const std::string shortText = "Ячейка 12 WWW", longText = shortText + std::string(400, 'W');
  const RECT normal{20, 3, 70, 33}, reversed{70, 33, 20, 3};
  for (const std::string* text : {&shortText, &longText})
    for (UINT options : {UINT(ETO_CLIPPED), UINT(ETO_CLIPPED | ETO_OPAQUE)})
      for (int bkMode : {TRANSPARENT, OPAQUE}) {
        SCOPED_TRACE(std::to_string(text->size()) + " " + std::to_string(options) + " " + std::to_string(bkMode));
        Canvas32 a(100, 36), b(100, 36);
        for (Canvas32* cv : {&a, &b}) {
          cv->clear(kWhite);
          SelectObject(cv->dc, MakeFont("Tahoma", -11));
          SetBkColor(cv->dc, kRed);
          SetBkMode(cv->dc, bkMode);
        }
        ExtTextOut(a.dc, 22, 6, options, &normal, text->c_str(), UINT(text->size()), nullptr);
        ExtTextOut(b.dc, 22, 6, options, &reversed, text->c_str(), UINT(text->size()), nullptr);
        int wrong = 0;
        for (int y = 0; y < 36; ++y)
          for (int x = 0; x < 100; ++x) wrong += a.at(x, y) != b.at(x, y);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(a.inkBox(kWhite).right <= 70, true);
        EXPECT_NE(a.inkBox(kWhite).right, 0);
        for (Canvas32* cv : {&a, &b}) DeleteObject(SelectObject(cv->dc, GetStockObject(SYSTEM_FONT)));
      }
}

// A text too long to keep as a cached mask is drawn straight, with the same pixels a short
// text shows at its start, on its own background box or without one.
TEST(GdiText, LongTextsDrawLikeShortOnes) {
  std::string shortText = "Ячейка 12", longText = shortText + std::string(400, 'W');
  for (int bkMode : {TRANSPARENT, OPAQUE}) {
    SCOPED_TRACE(bkMode == OPAQUE ? "opaque" : "transparent");
    Canvas32 a(4000, 30), b(4000, 30);
    for (Canvas32* cv : {&a, &b}) {
      cv->clear(kWhite);
      SelectObject(cv->dc, MakeFont("Arial", -16));
      SetBkMode(cv->dc, bkMode);
      SetBkColor(cv->dc, kRed);
    }
    TextOut(a.dc, 4, 5, shortText.c_str(), int(shortText.size()));
    TextOut(b.dc, 4, 5, longText.c_str(), int(longText.size()));
    SIZE size{};
    GetTextExtentPoint32(a.dc, shortText.c_str(), int(shortText.size()), &size);
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 4 + size.cx - 2; ++x) wrong += a.at(x, y) != b.at(x, y);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(b.inkBox(kWhite).right, 3000) << "the whole long text is drawn";
    if (bkMode == OPAQUE) {
      EXPECT_EQ(a.inkBox(kWhite), (RECT{4, 5, 4 + size.cx, 5 + size.cy}));
    }
    for (Canvas32* cv : {&a, &b}) DeleteObject(SelectObject(cv->dc, GetStockObject(SYSTEM_FONT)));
  }
}

// The cached mask of a short text holds the coverage a straight drawing gives, whatever
// the font's smoothing, weight, face and the text's colour: a short text and the start of
// a long one (too long for a mask) draw the same pixels.
TEST(GdiText, MaskedTextsDrawLikeStraightOnes) {
  struct Case {
    const char* Face;
    int Height, Weight;
    BYTE Quality;
    COLORREF Color;
  };
  const Case cases[] = {
      {"Tahoma", -11, FW_NORMAL, DEFAULT_QUALITY, kBlack},
      {"Tahoma", -11, FW_BOLD, NONANTIALIASED_QUALITY, kBlack},
      {"Segoe UI", -13, FW_NORMAL, ANTIALIASED_QUALITY, RGB(200, 30, 90)},
      {"Times New Roman", -17, FW_BOLD, DEFAULT_QUALITY, RGB(0, 120, 255)},
  };
  const std::string shortText = "Газ 123 fi Wy", longText = shortText + std::string(400, 'W');
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Face) + " quality " + std::to_string(c.Quality));
    Canvas32 a(4000, 40), b(4000, 40);
    for (Canvas32* cv : {&a, &b}) {
      cv->clear(kWhite);
      LOGFONT lf;
      lf.lfFaceName = c.Face;
      lf.lfHeight = c.Height;
      lf.lfWeight = c.Weight;
      lf.lfQuality = c.Quality;
      SelectObject(cv->dc, CreateFontIndirect(&lf));
      SetBkMode(cv->dc, TRANSPARENT);
      SetTextColor(cv->dc, c.Color);
    }
    TextOut(a.dc, 4, 5, shortText.c_str(), int(shortText.size()));
    TextOut(b.dc, 4, 5, longText.c_str(), int(longText.size()));
    SIZE size{};
    GetTextExtentPoint32(a.dc, shortText.c_str(), int(shortText.size()), &size);
    int wrong = 0, inked = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 4 + size.cx - 2; ++x) {
        wrong += a.at(x, y) != b.at(x, y);
        inked += a.at(x, y) != kWhite;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(inked, 20) << "the short text is drawn";
    for (Canvas32* cv : {&a, &b}) DeleteObject(SelectObject(cv->dc, GetStockObject(SYSTEM_FONT)));
  }
}

// A text drawn for the first time is composited from its runs' mask over the part its glyphs
// ink only: it puts the pixels the same text followed by blanks (too long for a mask, drawn
// straight) puts, at a canvas's edges, partly off the canvas, and cut by a cell that crosses its
// glyphs, opaque or not, over a background of changing colour.
TEST(GdiText, ATextDrawnTheFirstTimeInksWhatAStraightOneInks) {
  struct Case {
    const char* face;
    int height, weight;
    BYTE quality;
    const char* text;
    int x, y;            // where it is drawn
    bool cell, opaque;  // clipped to a cell cutting its glyphs; its background filled
  } cases[] = {
      {"Tahoma", -11, FW_NORMAL, DEFAULT_QUALITY, "Газ 104217", 4, 5, false, false},
      {"Tahoma", -11, FW_NORMAL, DEFAULT_QUALITY, "jWy Газ", -3, -4, false, false},  // off the top left
      {"Tahoma", -11, FW_BOLD, DEFAULT_QUALITY, "Qjy fjord", 150, 22, false, true},  // off the right and bottom
      {"MS Sans Serif", -11, FW_NORMAL, DEFAULT_QUALITY, "Объёмные доли", 2, 0, true, false},
      {"Times New Roman", -17, FW_BOLD, ANTIALIASED_QUALITY, "Wave jig ffi", 6, 3, true, true},
      {"Arial", -24, FW_NORMAL, DEFAULT_QUALITY, "AVATAR gjq", -9, 8, true, false},
      {"Arial", -13, FW_NORMAL, DEFAULT_QUALITY, "Газ AVATAR 104217", 5, 2, false, true},  // two runs
  };
  constexpr int kWidth = 200, kHeight = 32;
  const RECT cell{5, 6, 60, 14};  // cuts the glyphs' first columns, their tops and descenders
  int serial = 0;
  for (const Case& c : cases) {
    // Never drawn before, by this test or another.
    const std::string text = std::string(c.text) + " " + std::to_string(7310 + serial++);
    const std::string longText = text + std::string(3000, ' ');
    SCOPED_TRACE(std::string(c.face) + ": " + text);
    Canvas32 a(kWidth, kHeight), b(kWidth, kHeight);
    for (Canvas32* cv : {&a, &b}) {
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) cv->px[y * kWidth + x] = 0xFF000000u | std::uint32_t(x * 977 + y * 131);
      LOGFONT lf;
      lf.lfFaceName = c.face;
      lf.lfHeight = c.height;
      lf.lfWeight = c.weight;
      lf.lfQuality = c.quality;
      SelectObject(cv->dc, CreateFontIndirect(&lf));
      SetBkMode(cv->dc, c.opaque ? OPAQUE : TRANSPARENT);
      SetBkColor(cv->dc, RGB(250, 240, 200));
      SetTextColor(cv->dc, RGB(20, 40, 160));
    }
    const std::size_t before = FontMapTextsDrawnFromRuns();
    const UINT options = c.cell ? ETO_CLIPPED : 0;
    ExtTextOut(a.dc, c.x, c.y, options, c.cell ? &cell : nullptr, text.c_str(), UINT(text.size()), nullptr);
    EXPECT_EQ(FontMapTextsDrawnFromRuns() - before, 1u) << "drawn from its runs";
    ExtTextOut(b.dc, c.x, c.y, options, c.cell ? &cell : nullptr, longText.c_str(), UINT(longText.size()), nullptr);
    SIZE size{};
    GetTextExtentPoint32(a.dc, text.c_str(), int(text.size()), &size);
    // An opaque one up to the text's end, where the long text's background goes on.
    const int end = c.opaque ? std::min(kWidth, c.x + int(size.cx)) : kWidth;
    int wrong = 0, inked = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < end; ++x) {
        wrong += a.px[y * kWidth + x] != b.px[y * kWidth + x];
        inked += a.px[y * kWidth + x] != (0xFF000000u | std::uint32_t(x * 977 + y * 131));
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(inked, 20) << "the text is drawn";
    for (Canvas32* cv : {&a, &b}) DeleteObject(SelectObject(cv->dc, GetStockObject(SYSTEM_FONT)));
  }
}

// A single line longer than two million pixels (past the int range of pango units) in a
// large font, drawn into a narrow rectangle, shows what a short text shows at its start.
TEST(GdiText, LineLongerThanPangoUnitsReachDrawsItsStart) {
  const std::string shortText = "WW", longText(5000, 'W');
  Canvas32 a(300, 620), b(300, 620);
  for (Canvas32* cv : {&a, &b}) {
    cv->clear(kWhite);
    SelectObject(cv->dc, MakeFont("Arial", -500));
    SetBkMode(cv->dc, TRANSPARENT);
  }
  RECT ra{0, 0, 300, 620}, rb = ra;
  DrawTextUtf8(a.dc, shortText, &ra, DT_SINGLELINE | DT_NOPREFIX);
  DrawTextUtf8(b.dc, longText, &rb, DT_SINGLELINE | DT_NOPREFIX);
  int wrong = 0;
  for (int y = 0; y < 620; ++y)
    for (int x = 0; x < 300; ++x) wrong += a.at(x, y) != b.at(x, y);
  EXPECT_EQ(wrong, 0);
  EXPECT_NE(b.inkBox(kWhite).right, 0);
  for (Canvas32* cv : {&a, &b}) DeleteObject(SelectObject(cv->dc, GetStockObject(SYSTEM_FONT)));
}

// More texts than the text cache holds (texts only measured), measured in turn and again:
// every text keeps its own width while older texts leave the cache and come back, and a
// text used all along keeps its width too.
TEST(GdiText, MeasuresStayRightAcrossTextCacheEviction) {
  Canvas32 cv(8, 8);
  SelectObject(cv.dc, MakeFont("Arial", -12));
  auto textOf = [](int i) { return std::string(std::size_t(i % 37), 'W') + std::to_string(i) + "ж"; };
  auto widthOf = [&](const std::string& t) {
    SIZE size{};
    GetTextExtentPoint32(cv.dc, t.c_str(), int(t.size()), &size);
    return size.cx;
  };
  const std::string hot = "Плотность";
  const int hotWidth = widthOf(hot);
  constexpr int kTexts = int(kFontMapMeasuredTextCacheLimit) + 552;
  std::vector<int> first;
  for (int i = 0; i < kTexts; ++i) first.push_back(widthOf(textOf(i)));
  int wrong = 0, hotWrong = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = pass == 0 ? kTexts - 1 : 0; pass == 0 ? i >= 0 : i < kTexts; i += pass == 0 ? -1 : 1) {
      wrong += widthOf(textOf(i)) != first[std::size_t(i)];
      if (i % 64 == 0) hotWrong += widthOf(hot) != hotWidth;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(hotWrong, 0);
  EXPECT_LT(first[1], first[36]) << "the texts differ in width";
  DeleteObject(SelectObject(cv.dc, GetStockObject(SYSTEM_FONT)));
}

// Texts measured inside a measuring scope (a grid measuring every cell for print) give the
// widths the cache gives them and do not enter it: more texts than the cache holds leave a
// text drawn before still cached with its mask. Also for a face whose Cyrillic letters
// take Windows' cell widths.
TEST(GdiText, MeasuringInAScopeGivesTheCachedWidthsAndKeepsTheCachedTexts) {
  struct Font {
    const char* face;
    int height;
    int texts;  // past the cache's size for one face; the widths alone for the other
  };
  for (const Font& f : {Font{"Arial", -12, int(kFontMapTextCacheLimit) + 300}, Font{"MS Sans Serif", -11, 400}}) {
    const char* face = f.face;
    const int height = f.height;
    Canvas32 cv(200, 20);
    HFONT font = MakeFont(face, height);
    SelectObject(cv.dc, font);
    auto widthOf = [&](const std::string& t) {
      SIZE size{};
      GetTextExtentPoint32(cv.dc, t.c_str(), int(t.size()), &size);
      return size.cx;
    };
    const std::string hot = "Плотность смеси";
    // Drawn twice: the first time straight from its shaped run, the second through the
    // mask it then keeps.
    for (int drawn = 0; drawn < 2; ++drawn) TextOut(cv.dc, 2, 2, hot.c_str(), int(hot.size()));
    LOGFONT lf;
    lf.lfFaceName = face;
    lf.lfHeight = height;
    const ResolvedFont& resolved = FontMapResolve(FontSpecFromLogFont(lf));
    ASSERT_NE(FontMapTextEntry(resolved, hot).mask, nullptr) << face;
    auto textOf = [](int i) { return "Метан " + std::to_string(i) + std::string(std::size_t(i % 7), 'w'); };
    const int count = f.texts;
    std::vector<int> scoped;
    {
      FontMapMeasureScope measuring;
      for (int i = 0; i < count; ++i) scoped.push_back(widthOf(textOf(i)));
      EXPECT_EQ(widthOf(hot), widthOf(hot));
    }
    EXPECT_NE(FontMapTextEntry(resolved, hot).mask, nullptr) << face << ": the drawn text left the cache";
    int wrong = 0;
    for (int i = 0; i < count; i += 3) wrong += widthOf(textOf(i)) != scoped[std::size_t(i)];
    EXPECT_EQ(wrong, 0) << face;
    EXPECT_LT(scoped[1], scoped[6]) << "the texts differ in width";
    DeleteObject(SelectObject(cv.dc, GetStockObject(SYSTEM_FONT)));
  }
}

// The advance and character edges of a laid-out text, read from its layout.
struct LayoutMeasures {
  int width = 0;
  std::vector<int> ends;
};
LayoutMeasures MeasuresOfLayout(PangoLayout* layout, const std::string& text) {
  LayoutMeasures m;
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  m.width = (logical.width + PANGO_SCALE / 2) / PANGO_SCALE;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  int running = 0;
  do {
    if (std::size_t(pango_layout_iter_get_index(iter)) >= text.size()) break;
    PangoRectangle r;
    pango_layout_iter_get_char_extents(iter, &r);
    running = std::max(running, (std::max(r.x, r.x + r.width) + PANGO_SCALE / 2) / PANGO_SCALE);
    m.ends.push_back(running);
  } while (pango_layout_iter_next_char(iter));
  pango_layout_iter_free(iter);
  return m;
}

// A text measured before it is drawn (an edit placing its caret, a grid sizing a column)
// is measured without a layout: its advance and character edges are the ones its layout
// gives when it is drawn, in faces with kerning and ligatures, with Windows' Cyrillic cells,
// underlined, large and smoothed, with marks, signs, fallback fonts, and the texts that
// need a layout to measure (right to left, tabs, several lines).
// Fonts that measure texts in the tests below: faces with kerning and ligatures, with
// Windows' Cyrillic cells, underlined, large and smoothed, italic and bold.
// Pixels of a mask (its box and rows as `run` gives them, its bytes `pixels`) that differ
// from the coverage the layout draws over the same box.
int PixelsUnlikeLayout(const FontMapText& run, const std::vector<unsigned char>& pixels, PangoLayout* layout) {
  cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, run.maskWidth, run.maskHeight);
  cairo_t* cr = cairo_create(argb);
  cairo_move_to(cr, -run.maskX, -run.maskY);
  pango_cairo_show_layout(cr, layout);
  cairo_destroy(cr);
  cairo_surface_flush(argb);
  int differing = 0;
  for (int y = 0; y < run.maskHeight; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(argb) +
                                                            std::ptrdiff_t(y) * cairo_image_surface_get_stride(argb));
    for (int x = 0; x < run.maskWidth; ++x)
      differing += pixels[std::size_t(y) * std::size_t(run.maskStride) + std::size_t(x)] != (row[x] >> 24);
  }
  cairo_surface_destroy(argb);
  return differing;
}

std::vector<LOGFONT> MeasuringFonts() {
  struct Font {
    const char* face;
    int height, weight;
    bool italic, underline;
  } fonts[] = {{"Tahoma", -11, FW_NORMAL, false, false},      {"MS Sans Serif", -11, FW_NORMAL, false, false},
               {"Arial", -12, FW_NORMAL, false, true},        {"Times New Roman", -16, FW_BOLD, true, false},
               {"Arial", -24, FW_NORMAL, false, false},       {"Courier New", -13, FW_NORMAL, false, false},
               {"DejaVu Serif", -15, FW_NORMAL, true, false}};
  std::vector<LOGFONT> result;
  for (const Font& f : fonts) {
    LOGFONT lf;
    lf.lfFaceName = f.face;
    lf.lfHeight = f.height;
    lf.lfWeight = f.weight;
    lf.lfItalic = f.italic;
    lf.lfUnderline = f.underline;
    result.push_back(lf);
  }
  return result;
}

// Each text, measured first (advance, character edges) in the font, measures as its layout.
void ExpectMeasuredAsLaidOut(const LOGFONT& lf, const std::vector<std::string>& texts) {
  const ResolvedFont& rf = FontMapResolve(FontSpecFromLogFont(lf));
  const std::string face = lf.lfFaceName;
  for (const std::string& text : texts) {
    const int width = FontMapTextWidth(rf, text);
    const std::vector<int> ends = FontMapTextEnds(rf, text);
    const LayoutMeasures laidOut = MeasuresOfLayout(FontMapTextEntry(rf, text).layout, text);
    EXPECT_EQ(width, laidOut.width) << face << ": " << text;
    EXPECT_EQ(ends, laidOut.ends) << face << ": " << text;
    EXPECT_EQ(FontMapTextEntry(rf, text).width, width) << face << ": " << text;
  }
}

TEST(GdiText, TextsMeasuredWithoutALayoutMeasureAsTheirLayouts) {
  const char* texts[] = {"Газ 104217",       "Плотность смеси, кг/м³", "AVATAR Tow Yo WAVE", "office ffi fl",
                         "Теплоёмкость 1,05 ± 0,02", "е́ а̀ combining", "→ ★ ✓ ∑ ∞ №", "漢字 mixed ok",
                         "Ǆ ß ÿ Ω ŉ",        "  blanks around  ",      "x",                  "1234567890123456789012",
                         "emoji 🙂 face",    "שלום world",             "abc\tdef",           "two\nlines",
                         "مرحبا 12",         "a\u200Fb",               "Обьемные проценты щ"};
  for (const LOGFONT& lf : MeasuringFonts()) {
    std::vector<std::string> faceTexts;
    for (const char* t : texts) faceTexts.push_back(std::string(t) + " " + lf.lfFaceName);  // not cached by another test
    ExpectMeasuredAsLaidOut(lf, faceTexts);
  }
}

// A text drawn from the runs its measuring shaped (no layout made) has the box, baseline and
// mask pixels its layout gives: in faces with kerning, with Windows' Cyrillic cells, bold
// italic, large and smoothed, in several scripts, with a run in a fallback font and with
// runs whose glyphs overlap; a right-to-left text, measured in a layout, is drawn from that
// layout. The mask is summed from its glyphs' images, run by run, unless a glyph is one no
// installed font has (drawn as a box with its code): cairo draws it then.
TEST(GdiText, ATextDrawnFromItsShapedRunLooksAsItsLayout) {
  struct Case {
    const char* face;
    int height, weight;
    bool italic;
    const char* text;
    bool fromRun;
    bool summed;  // its mask summed from its glyphs' images
  } cases[] = {{"Tahoma", -11, FW_NORMAL, false, "Газ 104217 AVATAR", true, true},  // Cyrillic and Latin runs
               {"Tahoma", -11, FW_NORMAL, false, "Газ 104217 ТУ", true, true},
               {"MS Sans Serif", -11, FW_NORMAL, false, "Объёмные доли щ ш ю", true, true},
               {"MS Sans Serif", -11, FW_NORMAL, false, "Объём Volume щ", true, true},
               {"Times New Roman", -16, FW_BOLD, true, "Плотность, кг/м³ fj", true, true},
               {"Times New Roman", -16, FW_BOLD, true, "Плотность, кг/м³", true, true},
               {"Arial", -24, FW_NORMAL, false, "Wave Tow 1,05", true, true},
               {"Arial", -56, FW_BOLD, true, "WAVE jig", true, true},
               {"Arial", -56, FW_BOLD, true, "WjЁ", true, true},
               {"Arial", -13, FW_NORMAL, false, "Газ ★ 12 ✓ ok", true, true},  // ★ ✓ in a fallback font
               // The runs' glyphs overlap: the later run is laid over the earlier.
               {"Times New Roman", -56, FW_NORMAL, true, "fЙ", true, true},
               {"Times New Roman", -72, FW_NORMAL, true, "fїf", true, true},
               {"Times New Roman", -40, FW_BOLD, true, "ЖfЖ", true, true},
               {"Tahoma", -11, FW_NORMAL, false, "漢字 mixed ok", true, false},  // no installed font has 漢字
               {"Tahoma", -11, FW_NORMAL, false, "שלום world", false, false}};
  for (const Case& c : cases) {
    LOGFONT lf;
    lf.lfFaceName = c.face;
    lf.lfHeight = c.height;
    lf.lfWeight = c.weight;
    lf.lfItalic = c.italic;
    const ResolvedFont& rf = FontMapResolve(FontSpecFromLogFont(lf));
    const std::string text = std::string(c.text) + " #4071";  // not cached by another test
    const int width = FontMapTextWidth(rf, text);
    const std::size_t summedBefore = FontMapMasksSummedFromGlyphs();
    const FontMapText& drawn = FontMapTextMaskEntry(rf, text);
    ASSERT_NE(drawn.mask, nullptr) << c.face << ": " << text;
    EXPECT_EQ(drawn.layout == nullptr, c.fromRun) << c.face << ": " << text;
    EXPECT_EQ(FontMapMasksSummedFromGlyphs() - summedBefore, c.summed ? 1u : 0u) << c.face << ": " << text;
    EXPECT_EQ(drawn.width, width);
    const FontMapText run = drawn;  // its box, baseline and mask before the text is laid out
    const std::vector<unsigned char> pixels(run.mask, run.mask + std::size_t(run.maskStride) * run.maskHeight);
    // The same text laid out, and drawn over the same box.
    PangoLayout* layout = FontMapTextEntry(rf, text).layout;
    ASSERT_NE(layout, nullptr);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    pango_extents_to_pixels(&ink, nullptr);
    EXPECT_EQ(run.inkLeft, ink.x - 1) << c.face << ": " << text;
    EXPECT_EQ(run.inkTop, ink.y - 1) << c.face << ": " << text;
    EXPECT_EQ(run.inkRight, ink.x + ink.width + 1) << c.face << ": " << text;
    EXPECT_EQ(run.inkBottom, ink.y + ink.height + 1) << c.face << ": " << text;
    EXPECT_EQ(run.baseline, pango_layout_get_baseline(layout) / PANGO_SCALE) << c.face << ": " << text;
    EXPECT_EQ(PixelsUnlikeLayout(run, pixels, layout), 0) << c.face << ": " << text;
  }
}

// Masks drawn one after another, large, small, wider than a screen line and with a
// character no installed font has, each hold exactly what their text's layout draws over
// the same box: nothing of the mask drawn before them, nothing cut off.
TEST(GdiText, MasksDrawnInTurnHoldOnlyTheirOwnText) {
  struct Case {
    const char* face;
    int height, weight;
    std::string text;
  } cases[] = {{"Arial", -56, FW_BOLD, "WjЁ"},
               {"Tahoma", -11, FW_NORMAL, "Газ 1"},
               {"Tahoma", -11, FW_NORMAL, std::string(150, 'W') + " wide"},
               {"Times New Roman", -13, FW_NORMAL, "ok"},
               {"Tahoma", -11, FW_NORMAL, "box \xF3\xB0\x80\x80 box"},  // a private-use plane character
               {"Tahoma", -11, FW_NORMAL, "."}};
  for (const Case& c : cases) {
    LOGFONT lf;
    lf.lfFaceName = c.face;
    lf.lfHeight = c.height;
    lf.lfWeight = c.weight;
    const ResolvedFont& rf = FontMapResolve(FontSpecFromLogFont(lf));
    const std::string text = c.text + " #turn";  // not cached by another test
    SCOPED_TRACE(std::string(c.face) + ": " + text);
    FontMapTextWidth(rf, text);
    const FontMapText& drawn = FontMapTextMaskEntry(rf, text);
    ASSERT_NE(drawn.mask, nullptr);
    EXPECT_EQ(drawn.layout, nullptr) << "drawn from its shaped runs";
    const FontMapText run = drawn;
    const std::vector<unsigned char> pixels(run.mask, run.mask + std::size_t(run.maskStride) * run.maskHeight);
    PangoLayout* layout = FontMapTextEntry(rf, text).layout;
    ASSERT_NE(layout, nullptr);
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, run.maskWidth, run.maskHeight);
    cairo_t* cr = cairo_create(argb);
    cairo_move_to(cr, -run.maskX, -run.maskY);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_flush(argb);
    int differing = 0, inked = 0;
    for (int y = 0; y < run.maskHeight; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(argb) +
                                                              std::ptrdiff_t(y) * cairo_image_surface_get_stride(argb));
      for (int x = 0; x < run.maskWidth; ++x) {
        const unsigned char p = pixels[std::size_t(y) * std::size_t(run.maskStride) + std::size_t(x)];
        differing += p != (row[x] >> 24);
        inked += p != 0;
      }
      // The padding at the end of each row stays clear.
      for (int x = run.maskWidth; x < run.maskStride; ++x)
        differing += pixels[std::size_t(y) * std::size_t(run.maskStride) + std::size_t(x)] != 0;
    }
    cairo_surface_destroy(argb);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 0);
  }
}

// The first time a text is drawn it goes straight from its shaped runs onto the target
// (through a mask made of its glyphs' images, or drawn by cairo where a glyph is too large
// for an image); the second time through the mask made from those runs. Both put the same
// bytes on the target: kerning pairs and glyphs that overlap, Latin and Cyrillic, texts of
// several runs (scripts, a fallback font), bold and italic, crisp and smoothed, in several
// colours over opaque, coloured, semi-transparent and transparent pixels, clipped at a
// cell's edge and by a clip region of two rectangles.
TEST(GdiText, ATextDrawnFromItsRunPutsTheBytesItsMaskPuts) {
  struct Font {
    const char* face;
    int height, weight;
    bool italic;
    BYTE quality;
  } fonts[] = {{"Tahoma", -11, FW_NORMAL, false, DEFAULT_QUALITY},
               {"MS Sans Serif", -11, FW_NORMAL, false, DEFAULT_QUALITY},  // Windows' Cyrillic cells
               {"Times New Roman", -16, FW_BOLD, true, DEFAULT_QUALITY},
               {"Arial", -13, FW_NORMAL, false, ANTIALIASED_QUALITY},
               {"Arial", -24, FW_BOLD, true, DEFAULT_QUALITY},
               {"Times New Roman", -22, FW_NORMAL, true, ANTIALIASED_QUALITY}};
  const char* texts[] = {"AVATAR Te To Yo WAVE", "ТУ Газ 104217 ГАЗ", "fjord ffi /Vf/ jjj", "Объёмные доли щ ш ю",
                         "x", "Плотность, кг/м³ ффф",
                         // Several runs: Cyrillic and Latin, overlapping glyphs, a fallback font.
                         "Газ AVATAR 104217", "fїf Уj fЙ", "Wave ★ 12 ✓"};
  struct Colours {
    COLORREF text;
    std::uint32_t background;  // premultiplied ARGB
  } colours[] = {{RGB(0, 0, 0), 0xFFFFFFFFu},
                 {RGB(200, 30, 40), 0xFF3060A0u},
                 {RGB(255, 255, 255), 0x80204060u},
                 {RGB(20, 160, 90), 0x00000000u}};
  std::vector<std::pair<Font, const char*>> cases;
  for (const Font& f : fonts)
    for (const char* t : texts) cases.emplace_back(f, t);
  // Glyphs taller than the images kept of glyphs: cairo draws them.
  cases.emplace_back(Font{"Arial", -150, FW_NORMAL, false, DEFAULT_QUALITY}, "Й");
  cases.emplace_back(Font{"Times New Roman", -140, FW_BOLD, true, DEFAULT_QUALITY}, "Ё");
  enum Clip { kNone, kCell, kRegion };
  constexpr int kWidth = 300, kHeight = 200;
  int serial = 0;
  for (const auto& [f, t] : cases)
    for (const Colours& c : colours)
      for (Clip clip : {kNone, kCell, kRegion}) {
        // Never drawn before: a text of its own, or a large glyph in a size of its own.
        const bool large = f.height <= -100;
        const std::string text = large ? std::string(t) : std::string(t) + " #" + std::to_string(serial);
        SCOPED_TRACE(std::string(f.face) + " " + std::to_string(f.height) + ": " + text + " clip " +
                     std::to_string(int(clip)) + " on " + std::to_string(c.background));
        LOGFONT lf;
        lf.lfFaceName = f.face;
        lf.lfHeight = large ? f.height - serial % 64 : f.height;
        ++serial;
        lf.lfWeight = f.weight;
        lf.lfItalic = f.italic;
        lf.lfQuality = f.quality;
        std::vector<std::uint32_t> drawn[2];
        for (int time = 0; time < 2; ++time) {
          Canvas32 cv(kWidth, kHeight);
          std::fill(cv.px, cv.px + kWidth * kHeight, c.background);
          HFONT font = CreateFontIndirect(&lf);
          HGDIOBJ old = SelectObject(cv.dc, font);
          SetTextColor(cv.dc, c.text);
          SetBkMode(cv.dc, TRANSPARENT);
          // The cell cuts the first glyph and the text's middle, and the line through its
          // caps and descenders.
          const RECT cell = large ? RECT{7, 40, 90, 120} : RECT{7, 9, 120, 24};
          if (clip == kRegion) {
            HRGN region = CreateRectRgn(0, 0, 60, kHeight);
            HRGN second = CreateRectRgn(75, 12, 200, 30);
            CombineRgn(region, region, second, RGN_OR);
            SelectClipRgn(cv.dc, region);
            DeleteObject(second);
            DeleteObject(region);
          }
          const std::size_t before = FontMapTextsDrawnFromRuns();
          ExtTextOut(cv.dc, 5, 6, clip == kCell ? ETO_CLIPPED : 0, clip == kCell ? &cell : nullptr, text.c_str(),
                     UINT(text.size()), nullptr);
          EXPECT_EQ(FontMapTextsDrawnFromRuns() - before, time == 0 ? 1u : 0u)
              << (time == 0 ? "the first time from its run" : "the second time through its mask");
          drawn[time].assign(cv.px, cv.px + kWidth * kHeight);
          SelectObject(cv.dc, old);
          DeleteObject(font);
        }
        int differing = 0, changed = 0;
        for (std::size_t i = 0; i < drawn[0].size(); ++i) {
          differing += drawn[0][i] != drawn[1][i];
          changed += drawn[1][i] != c.background;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(changed, 0) << "the text drew nothing";
      }
}

// A text measured long before it is drawn (a list sizing a column to all its texts first)
// has lost the runs its measuring shaped: only the texts measured last keep theirs. Drawn
// then, it is not laid out: it is shaped again and its mask made from those runs. Drawn
// then and again (from that mask), it puts on the target the bytes a drawing through its
// layout puts there: plain texts, Windows' Cyrillic cells, several runs (two scripts, a
// fallback font, glyphs overlapping), a glyph no installed font has, crisp and smoothed, in
// colour over a coloured background.
TEST(GdiText, ATextWhoseRunsWereDroppedDrawsAsItsLayout) {
  struct Case {
    const char* face;
    const char* sameFace;  // the face named otherwise: a font of its own to the cache, the same glyphs
    int height, weight;
    bool italic;
    BYTE quality;
    const char* text;
  } cases[] = {{"Tahoma", "tahoma", -11, FW_NORMAL, false, DEFAULT_QUALITY, "Газ 104217"},
               {"MS Sans Serif", "ms sans serif", -11, FW_NORMAL, false, DEFAULT_QUALITY, "Объёмные доли щ ш ю"},
               {"Times New Roman", "times new roman", -40, FW_BOLD, true, DEFAULT_QUALITY, "ЖfЖ AVATAR"},
               {"Arial", "arial", -13, FW_NORMAL, false, DEFAULT_QUALITY, "Газ ★ 12 ✓ ok"},
               {"Arial", "arial", -24, FW_NORMAL, false, ANTIALIASED_QUALITY, "Wave Tow 1,05"},
               {"Tahoma", "tahoma", -11, FW_NORMAL, false, DEFAULT_QUALITY, "漢字 mixed ok"}};
  constexpr int kWidth = 360, kHeight = 70;
  constexpr std::uint32_t kBackground = 0xFF3060A0u;
  int serial = 0;
  for (const Case& c : cases) {
    const std::string text = std::string(c.text) + " #5813";  // not cached by another test
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height) + ": " + text);
    const auto drawOn = [&](Canvas32& cv, const char* face) {
      std::fill(cv.px, cv.px + kWidth * kHeight, kBackground);
      LOGFONT lf;
      lf.lfFaceName = face;
      lf.lfHeight = c.height;
      lf.lfWeight = c.weight;
      lf.lfItalic = c.italic;
      lf.lfQuality = c.quality;
      HFONT font = CreateFontIndirect(&lf);
      HGDIOBJ old = SelectObject(cv.dc, font);
      SetTextColor(cv.dc, RGB(230, 200, 40));
      SetBkMode(cv.dc, TRANSPARENT);
      ExtTextOut(cv.dc, 6, 8, 0, nullptr, text.c_str(), UINT(text.size()), nullptr);
      SelectObject(cv.dc, old);
      DeleteObject(font);
      return std::vector<std::uint32_t>(cv.px, cv.px + kWidth * kHeight);
    };
    Canvas32 cv(kWidth, kHeight);
    LOGFONT lf;
    lf.lfFaceName = c.face;
    lf.lfHeight = c.height;
    lf.lfWeight = c.weight;
    lf.lfItalic = c.italic;
    lf.lfQuality = c.quality;
    Select font(cv.dc, CreateFontIndirect(&lf));
    const ResolvedFont& rf = FontMapResolve(FontSpecFromLogFont(lf));
    // Measured, then more texts measured than keep their runs.
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32(cv.dc, text.c_str(), int(text.size()), &size));
    for (int i = 0; i < 300; ++i) {
      const std::string other = "Расход " + std::to_string(++serial) + " #5813";
      GetTextExtentPoint32(cv.dc, other.c_str(), int(other.size()), &size);
    }
    const std::vector<std::uint32_t> first = drawOn(cv, c.face);
    const FontMapText& entry = FontMapTextMaskEntry(rf, text);  // as the drawing left it
    EXPECT_NE(entry.mask, nullptr);
    EXPECT_EQ(entry.layout, nullptr) << "laid out to be drawn";
    const std::vector<std::uint32_t> again = drawOn(cv, c.face);
    // The same text drawn fresh through its layout, in a font the cache holds apart.
    std::vector<std::uint32_t> throughLayout;
    {
      FontMapDrawScope drawing;  // a text new to the cache is laid out at once
      throughLayout = drawOn(cv, c.sameFace);
    }
    LOGFONT same = lf;
    same.lfFaceName = c.sameFace;
    const ResolvedFont& sameFont = FontMapResolve(FontSpecFromLogFont(same));
    ASSERT_NE(sameFont.id, rf.id);
    EXPECT_NE(FontMapTextEntry(sameFont, text).mask, nullptr) << "drawn through the mask of its layout";
    int differing = 0, differingAgain = 0, changed = 0;
    for (std::size_t i = 0; i < throughLayout.size(); ++i) {
      differing += first[i] != throughLayout[i];
      differingAgain += again[i] != throughLayout[i];
      changed += throughLayout[i] != kBackground;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(differingAgain, 0);
    EXPECT_GT(changed, 0) << "the text drew nothing";
  }
}

// Texts of one script in letters, digits and punctuation (the captions an edit shows while
// a long list is paged) are measured in the run the first of them was itemised into: each
// measures as its layout, also where such a text holds a letter the run's font lacks (drawn
// in a fallback font: Marlett has only small letters and digits), a sign set upright in
// vertical text, a mark, letters of a second script or only blanks and digits.
// A plain text (one script, in a font that has all its characters) is shaped straight by
// HarfBuzz once its run's first texts came out the same that way: its glyphs, their
// positions and clusters are what pango's shaper gives, for Latin and Cyrillic, digits,
// kerning pairs, ligatures, a long text, several sizes, bold and italic, crisp and smoothed.
// A text of two scripts is still itemised and shaped by pango.
TEST(GdiText, PlainTextsShapedStraightAsPangoShapesThem) {
  struct Font {
    const char* face;
    int height, weight;
    bool italic;
  } fonts[] = {{"Tahoma", -11, FW_NORMAL, false},       {"Tahoma", -13, FW_BOLD, false},
               {"Arial", -13, FW_NORMAL, false},        {"Arial", -16, FW_BOLD, true},
               {"Arial", -24, FW_NORMAL, false},        {"Times New Roman", -16, FW_NORMAL, true},
               {"Times New Roman", -40, FW_BOLD, false}, {"MS Sans Serif", -13, FW_NORMAL, false}};
  struct Text {
    std::string text;
    bool straight;
  };
  std::string longText;
  for (int i = 0; i < 6; ++i) longText += "Плотность газа ";
  const Text texts[] = {{"AVATAR Tow Yo", true},  {"LTAVWAYo To Ty", true}, {"office fluffy fjord", true},
                        {"1234567890,05 11", true}, {"Газ 104217", true},   {"Объёмные доли ЁЖ", true},
                        {"ГАЗ Тест, Г.Г.", true}, {longText, true},       {"Газ AVATAR", false}};
  int serial = 0;
  for (const Font& f : fonts) {
    LOGFONT lf;
    lf.lfFaceName = f.face;
    lf.lfHeight = f.height;
    lf.lfWeight = f.weight;
    lf.lfItalic = f.italic;
    const ResolvedFont& rf = FontMapResolve(FontSpecFromLogFont(lf));
    const PangoShapeFlags flags =
        pango_context_get_round_glyph_positions(rf.context) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
    for (const Text& t : texts) {
      // The run's first texts, shaped both ways and compared.
      for (int i = 0; i < 12; ++i) FontMapTextWidth(rf, t.text + " " + std::to_string(++serial));
      const std::string text = t.text + " " + std::to_string(++serial);
      const std::size_t before = FontMapTextsShapedStraight();
      FontMapTextWidth(rf, text);
      EXPECT_EQ(FontMapTextsShapedStraight() - before, t.straight ? 1u : 0u) << f.face << " " << f.height << ": " << text;
      const FontMapText& entry = FontMapTextDrawEntry(rf, text);
      if (!entry.runs && !entry.mask && t.text == longText) continue;  // too large to draw from its runs
      ASSERT_NE(entry.runs, nullptr) << f.face << ": " << text;
      GList* items = pango_itemize(rf.context, text.data(), 0, int(text.size()), rf.itemizeAttrs, nullptr);
      ASSERT_EQ(int(g_list_length(items)), entry.runCount) << f.face << ": " << text;
      int r = 0;
      for (GList* l = items; l; l = l->next, ++r) {
        const auto* item = static_cast<const PangoItem*>(l->data);
        PangoGlyphString* expected = pango_glyph_string_new();
        pango_shape_with_flags(text.data() + item->offset, item->length, text.data(), int(text.size()),
                               &item->analysis, expected, flags);
        const PangoGlyphString* got = entry.runs[r].glyphs;
        ASSERT_EQ(got->num_glyphs, expected->num_glyphs) << f.face << ": " << text;
        for (int i = 0; i < got->num_glyphs; ++i) {
          const PangoGlyphInfo &a = got->glyphs[i], &b = expected->glyphs[i];
          EXPECT_EQ(a.glyph, b.glyph) << f.face << ": " << text << " glyph " << i;
          EXPECT_EQ(a.geometry.width, b.geometry.width) << f.face << ": " << text << " glyph " << i;
          EXPECT_EQ(a.geometry.x_offset, b.geometry.x_offset) << f.face << ": " << text << " glyph " << i;
          EXPECT_EQ(a.geometry.y_offset, b.geometry.y_offset) << f.face << ": " << text << " glyph " << i;
          EXPECT_EQ(a.attr.is_cluster_start, b.attr.is_cluster_start) << f.face << ": " << text << " glyph " << i;
          EXPECT_EQ(a.attr.is_color, b.attr.is_color) << f.face << ": " << text << " glyph " << i;
          EXPECT_EQ(got->log_clusters[i], expected->log_clusters[i]) << f.face << ": " << text << " glyph " << i;
        }
        pango_glyph_string_free(expected);
      }
      g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
    }
  }
}

TEST(GdiText, TextsOfOneScriptMeasureAsTheirLayouts) {
  const char* texts[] = {"Газ 100001",   "Газ 100002",     "Метан, 12.5% (СН4)", "ЁЖИК ёжик",   "Ґанок Її Ўў",
                         "ӂӃӄ Ӑӑ Ӛӛ",    "Ωμέγα ΆΈΉ",      "Ϣϣ Ϧϧ",              "Ϣ Ω",         "abc 12",
                         "abz 12",       "ab AB",          "xy é",               "café naïve Ærø",
                         "ǅ ǈ ǋ Ǳǲ",     "ȸȹ Ɂɂ abc",      "abc ȸ def",          "10 × 20 ÷ 5", "Газ ± 1",
                         "Газ й̆ 1",      "Газ Ω",          "   ",                "Газ   ",      "  Газ",
                         "AV Ta WAVE ffi", "Т.е. Уа Ау ТЯ"};
  std::vector<LOGFONT> fonts = MeasuringFonts();
  LOGFONT marlett;
  marlett.lfFaceName = "Marlett";
  marlett.lfHeight = -13;
  fonts.push_back(marlett);
  int font = 0;
  for (const LOGFONT& lf : fonts) {
    std::vector<std::string> fontTexts;
    ++font;
    // A number of this test and font: no other test has measured these texts.
    for (const char* t : texts) fontTexts.push_back(std::string(t) + " 73" + std::to_string(font));
    ExpectMeasuredAsLaidOut(lf, fontTexts);
  }
}

// Measuring new texts through the DC (extents, character positions) lays none of them
// out; drawing one does, once. A text that needs a layout to be measured (a tab) gets it.
TEST(GdiText, MeasuringATextDoesNotLayItOut) {
  Canvas32 cv(200, 20);
  Select f(cv.dc, MakeFont("Tahoma", -11));
  auto textOf = [](int i) { return "Метан " + std::to_string(500000 + i); };
  const std::size_t before = FontMapLaidOutTexts();
  std::vector<int> widths;
  for (int i = 0; i < 200; ++i) {
    const std::string t = textOf(i);
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32(cv.dc, t.c_str(), int(t.size()), &size));
    int fit = 0;
    std::vector<int> dx(t.size());
    ASSERT_TRUE(GetTextExtentExPoint(cv.dc, t.c_str(), int(t.size()), 1000, &fit, dx.data(), &size));
    EXPECT_EQ(dx[std::size_t(fit) - 1], size.cx) << t;
    widths.push_back(size.cx);
  }
  EXPECT_EQ(FontMapLaidOutTexts(), before) << "measured texts were laid out";
  SetBkMode(cv.dc, TRANSPARENT);
  const std::string drawn = textOf(7);
  TextOut(cv.dc, 2, 2, drawn.c_str(), int(drawn.size()));
  TextOut(cv.dc, 2, 2, drawn.c_str(), int(drawn.size()));
  EXPECT_EQ(FontMapLaidOutTexts(), before + 1);
  SIZE tabbed{};
  ASSERT_TRUE(GetTextExtentPoint32(cv.dc, "Метан\t7", int(std::strlen("Метан\t7")), &tabbed));
  EXPECT_EQ(FontMapLaidOutTexts(), before + 2);
}

// A text measured and then drawn is shaped once: outside a draw scope it is drawn from the
// run its measuring shaped, without a layout; while a draw scope is open it is laid out at
// once and drawn from that layout. Its advance is the one its layout gives either way.
TEST(GdiText, ATextMeasuredToBeDrawnIsShapedOnce) {
  Canvas32 cv(300, 20);
  Select f(cv.dc, MakeFont("Tahoma", -11));
  SetBkMode(cv.dc, TRANSPARENT);
  LOGFONT lf;
  lf.lfFaceName = "Tahoma";
  lf.lfHeight = -11;
  const ResolvedFont& rf = FontMapResolve(FontSpecFromLogFont(lf));
  auto measureThenDraw = [&](const std::string& t) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32(cv.dc, t.c_str(), int(t.size()), &size));
    TextOut(cv.dc, 2, 2, t.c_str(), int(t.size()));
    return size.cx;
  };
  const std::size_t start = FontMapShapedTexts();
  const std::string plain = "Давление 7140021";
  measureThenDraw(plain);
  EXPECT_EQ(FontMapShapedTexts() - start, 1u) << "shaped again to be drawn";
  const std::size_t before = FontMapShapedTexts();
  const std::size_t laidOut = FontMapLaidOutTexts();
  int width = 0;
  const std::string scoped = "Давление 7140022";
  {
    FontMapDrawScope drawing;
    width = measureThenDraw(scoped);
  }
  EXPECT_EQ(FontMapShapedTexts() - before, 1u);
  EXPECT_EQ(FontMapLaidOutTexts(), laidOut + 1);
  EXPECT_EQ(width, MeasuresOfLayout(FontMapTextEntry(rf, scoped).layout, scoped).width);
  // Closed, the scope lays out nothing measured.
  const std::size_t after = FontMapLaidOutTexts();
  SIZE size{};
  GetTextExtentPoint32(cv.dc, "Давление 7140023", int(std::strlen("Давление 7140023")), &size);
  EXPECT_EQ(FontMapLaidOutTexts(), after);
  DeleteObject(SelectObject(cv.dc, GetStockObject(SYSTEM_FONT)));
}

// Laid-out texts stay within the cache's count: drawing more texts than it holds leaves
// kFontMapTextCacheLimit layouts at most, while texts only measured take a quarter of the
// room each, so a page of drawn texts stays cached while more texts than that are measured.
TEST(GdiText, LaidOutTextsStayWithinTheCacheAndMeasuredOnesTakeLessRoom) {
  Canvas32 cv(200, 20);
  LOGFONT lf;
  lf.lfFaceName = "Arial";
  lf.lfHeight = -12;
  SelectObject(cv.dc, CreateFontIndirect(&lf));
  SetBkMode(cv.dc, TRANSPARENT);
  const ResolvedFont& rf = FontMapResolve(FontSpecFromLogFont(lf));
  auto textOf = [](const char* prefix, int i) { return prefix + std::to_string(i); };
  for (int i = 0; i < int(kFontMapTextCacheLimit) + 100; ++i) {
    const std::string t = textOf("Расход ", i);
    TextOut(cv.dc, 2, 2, t.c_str(), int(t.size()));
  }
  EXPECT_EQ(FontMapLaidOutTexts(), kFontMapTextCacheLimit);
  const std::string hot = textOf("Расход ", int(kFontMapTextCacheLimit) + 99);
  TextOut(cv.dc, 2, 2, hot.c_str(), int(hot.size()));  // again: it keeps its mask now
  EXPECT_EQ(FontMapLaidOutTexts(), kFontMapTextCacheLimit);
  ASSERT_NE(FontMapTextEntry(rf, hot).mask, nullptr);
  const int measured = 2 * int(kFontMapTextCacheLimit);
  for (int i = 0; i < measured; ++i) {
    const std::string t = textOf("Давление ", i);
    SIZE size{};
    GetTextExtentPoint32(cv.dc, t.c_str(), int(t.size()), &size);
  }
  EXPECT_NE(FontMapTextEntry(rf, hot).mask, nullptr) << "the drawn text left the cache";
  DeleteObject(SelectObject(cv.dc, GetStockObject(SYSTEM_FONT)));
}

// A text drawn with TextOut at (x, y) on a cleared white canvas of w x h pixels: the
// canvas's pixels as one hash.
std::uint64_t DrawnTextHash(Canvas32& cv, int w, int h, const std::string& text, int x, int y) {
  cv.clear(kWhite);
  TextOut(cv.dc, x, y, text.c_str(), int(text.size()));
  std::uint64_t hash = 1469598103934665603ull;
  for (int row = 0; row < h; ++row) {
    const std::uint32_t* line = cv.px + std::size_t(row) * std::size_t(cv.width());
    for (int col = 0; col < w; ++col) hash = (hash ^ line[col]) * 1099511628211ull;
  }
  return hash;
}

// Long texts whose masks together pass the cache's mask budget, drawn in turn and again:
// masks leave the cache by their bytes and are made again, and every text draws the same
// pixels each time.
TEST(GdiText, DrawingStaysRightAcrossTheMaskBudget) {
  constexpr int kWidth = 1600, kHeight = 22;
  Canvas32 cv(kWidth, kHeight);
  SelectObject(cv.dc, MakeFont("Arial", -12));
  SetBkMode(cv.dc, TRANSPARENT);
  // About 25 KB of mask each (under the size kept as a mask), 1000 of them past 16 MB.
  auto textOf = [](int i) { return std::to_string(i) + std::string(126, 'W'); };
  auto draw = [&](int i) { return DrawnTextHash(cv, kWidth, kHeight, textOf(i), 2, 3); };
  constexpr int kTexts = 1000;
  SIZE size{};
  GetTextExtentPoint32(cv.dc, textOf(0).c_str(), int(textOf(0).size()), &size);
  ASSERT_LT((size.cx + 4) * (size.cy + 4), 32 * 1024) << "small enough to keep as a mask";
  ASSERT_GT(std::size_t(kTexts) * std::size_t(size.cx * size.cy), kFontMapTextMaskBudget);
  std::vector<std::uint64_t> first;
  for (int i = 0; i < kTexts; ++i) first.push_back(draw(i));
  int wrong = 0;
  for (int i = kTexts - 1; i >= 0; i -= 3) wrong += draw(i) != first[std::size_t(i)];
  for (int i = 0; i < kTexts; i += 3) wrong += draw(i) != first[std::size_t(i)];
  EXPECT_EQ(wrong, 0);
  EXPECT_NE(first[0], first[1]) << "the texts differ";
  EXPECT_GT(cv.inkBox(kWhite).right, 1300) << "the whole text is drawn";
  DeleteObject(SelectObject(cv.dc, GetStockObject(SYSTEM_FONT)));
}

// More texts drawn than the cache holds ready to draw, of many lengths (a few glyphs to more
// than seventy): a text drawn once keeps its shaped runs, and a text leaving the cache hands
// the room of its runs to the texts that come after it. Every text drawn again after the
// texts before it left and came back puts the pixels it put the first time.
TEST(GdiText, TextsDrawnAgainAfterLeavingTheCacheDrawAsBefore) {
  constexpr int kWidth = 640, kHeight = 18;
  Canvas32 cv(kWidth, kHeight);
  SelectObject(cv.dc, MakeFont("Tahoma", -11));
  SetBkMode(cv.dc, TRANSPARENT);
  auto textOf = [](int i) {
    const int extra = i % 97 == 0 ? 70 : i % 41;
    std::string t = std::to_string(i);
    for (int k = 0; k < extra; ++k) t += k % 3 == 0 ? "ж" : (k % 3 == 1 ? "i" : "W");
    return t;
  };
  auto draw = [&](int i) { return DrawnTextHash(cv, kWidth, kHeight, textOf(i), 1, 2); };
  constexpr int kTexts = int(kFontMapTextCacheLimit) + 1200;
  std::vector<std::uint64_t> first;
  for (int i = 0; i < kTexts; ++i) first.push_back(draw(i));
  int wrong = 0;
  for (int i = kTexts - 1; i >= 0; i -= 3) wrong += draw(i) != first[std::size_t(i)];
  for (int i = 0; i < kTexts; i += 7) wrong += draw(i) != first[std::size_t(i)];
  EXPECT_EQ(wrong, 0);
  EXPECT_NE(first[1], first[2]) << "the texts differ";
  EXPECT_GT(FontMapTextsDrawnFromRuns(), std::size_t(kTexts)) << "texts drawn from their runs";
  cv.clear(kWhite);
  const std::string longest = textOf(97);
  TextOut(cv.dc, 1, 2, longest.c_str(), int(longest.size()));
  EXPECT_GT(cv.inkBox(kWhite).right, 300) << "the long texts are drawn whole";
  DeleteObject(SelectObject(cv.dc, GetStockObject(SYSTEM_FONT)));
}

TEST(GdiText, PrefixUnderlinesTheMarkedCharacter) {
  Canvas32 a(80, 24), b(80, 24), c(80, 24);
  for (Canvas32* cv : {&a, &b, &c}) {
    SelectObject(cv->dc, MakeFont("Arial", -14));
    SetBkMode(cv->dc, TRANSPARENT);
  }
  RECT r{0, 0, 80, 24};
  DrawText(a.dc, "&File", -1, &r, DT_SINGLELINE);
  DrawText(b.dc, "File", -1, &r, DT_SINGLELINE);
  DrawText(c.dc, "&File", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_EQ(b.mask(kBlack), c.mask(kBlack)) << "hidden prefix draws plain text";
  EXPECT_NE(a.mask(kBlack), b.mask(kBlack));
  // The underline lies below the baseline under the first character only.
  RECT inkA = a.inkBox(kWhite), inkB = b.inkBox(kWhite);
  EXPECT_GT(inkA.bottom, inkB.bottom);
  int underlineRow = inkA.bottom - 1;
  int first = -1, last = -1;
  for (int x = 0; x < 80; ++x)
    if (a.at(x, underlineRow) == kBlack) {
      if (first < 0) first = x;
      last = x;
    }
  SIZE f;
  GetTextExtentPoint32(a.dc, "F", 1, &f);
  EXPECT_EQ(first, 0);
  EXPECT_LE(last, f.cx);
  // "&&" is a literal ampersand, DT_NOPREFIX shows the text as is.
  RECT m{0, 0, 0, 0};
  DrawText(a.dc, "a&&b", -1, &m, DT_CALCRECT | DT_SINGLELINE);
  SIZE amp;
  GetTextExtentPoint32(a.dc, "a&b", 3, &amp);
  EXPECT_EQ(m.right, amp.cx);
  m = RECT{0, 0, 0, 0};
  DrawText(a.dc, "a&&b", -1, &m, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  GetTextExtentPoint32(a.dc, "a&&b", 4, &amp);
  EXPECT_EQ(m.right, amp.cx);
  for (Canvas32* cv : {&a, &b, &c}) DeleteObject(SelectObject(cv->dc, GetStockObject(SYSTEM_FONT)));
}

TEST(GdiText, EscapementRotatesText) {
  Canvas32 flat(120, 120), up(120, 120);
  Select f1(flat.dc, MakeFont("Arial", -16));
  Select f2(up.dc, MakeFont("Arial", -16, FW_NORMAL, 900));
  for (Canvas32* cv : {&flat, &up}) SetBkMode(cv->dc, TRANSPARENT);
  TextOut(flat.dc, 10, 10, "Rotated", 7);
  TextOut(up.dc, 10, 110, "Rotated", 7);
  RECT a = flat.inkBox(kWhite), b = up.inkBox(kWhite);
  int wa = a.right - a.left, ha = a.bottom - a.top;
  int wb = b.right - b.left, hb = b.bottom - b.top;
  EXPECT_GT(wa, 2 * ha);
  EXPECT_GT(hb, 2 * wb) << "90 degrees: the text runs upwards";
  EXPECT_NEAR(hb, wa, 2);
  EXPECT_LE(b.bottom, 111);  // starts at the reference point and goes up
  EXPECT_GE(b.left, 10);
}

TEST(GdiText, TextAlignAndCurrentPosition) {
  Canvas32 cv(100, 30);
  Select f(cv.dc, MakeFont("Arial", -12));
  SetBkMode(cv.dc, TRANSPARENT);
  SetTextAlign(cv.dc, TA_RIGHT | TA_BASELINE);
  TextOut(cv.dc, 90, 20, "End", 3);
  RECT ink = cv.inkBox(kWhite);
  EXPECT_LE(ink.right, 90);
  EXPECT_GE(ink.right, 86);
  EXPECT_LE(ink.bottom, 21);
  cv.clear(kWhite);
  SetTextAlign(cv.dc, TA_LEFT | TA_TOP | TA_UPDATECP);
  MoveToEx(cv.dc, 5, 5, nullptr);
  TextOut(cv.dc, 0, 0, "ab", 2);
  POINT cp;
  GetCurrentPositionEx(cv.dc, &cp);
  SIZE s;
  GetTextExtentPoint32(cv.dc, "ab", 2, &s);
  EXPECT_EQ(cp, (POINT{5 + s.cx, 5}));
}

TEST(GdiText, ExtTextOutSpacingAndDrawTextExMargins) {
  Canvas32 cv(100, 20);
  Select f(cv.dc, MakeFont("Arial", -12));
  SetBkMode(cv.dc, TRANSPARENT);
  INT dx[3] = {20, 20, 20};
  ExtTextOut(cv.dc, 0, 0, 0, nullptr, "iii", 3, dx);
  // Three narrow glyphs, 20 pixels apart.
  int columns = 0;
  for (int x = 0; x < 100; ++x) {
    bool ink = false;
    for (int y = 0; y < 20; ++y) ink |= cv.at(x, y) != kWhite;
    if (ink && (x == 0 || [&] {
          for (int y = 0; y < 20; ++y)
            if (cv.at(x - 1, y) != kWhite) return false;
          return true;
        }()))
      ++columns;
  }
  EXPECT_EQ(columns, 3);
  EXPECT_GE(cv.inkBox(kWhite).right, 40);
  DRAWTEXTPARAMS p;
  p.iLeftMargin = 10;
  p.iRightMargin = 5;
  RECT r{0, 0, 0, 0};
  char text[] = "ab";
  DrawTextEx(cv.dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE, &p);
  SIZE s;
  GetTextExtentPoint32(cv.dc, "ab", 2, &s);
  EXPECT_EQ(r.right, s.cx + 15);
  EXPECT_EQ(p.uiLengthDrawn, 2u);
}

TEST(GdiText, MeasuringRepeatedlyIsCheap) {
  Canvas32 cv(10, 10);
  Select f(cv.dc, MakeFont("Tahoma", -11));
  SIZE s;
  for (int i = 0; i < 20000; ++i) GetTextExtentPoint32(cv.dc, "Коэффициент", -1, &s);
  EXPECT_GT(s.cx, 0);
}

TEST(GdiText, SymbolFaceShowsGreekAndSigns) {
  Canvas32 cv(10, 10);
  Select sym(cv.dc, MakeFont("Symbol", -16));
  SIZE a, alpha;
  GetTextExtentPoint32(cv.dc, "a\xC2\xB7", -1, &a);  // "a" and U+00B7 (the bullet slot)
  Select plain(cv.dc, MakeFont("DejaVu Sans", -16));
  GetTextExtentPoint32Utf8(cv.dc, "\xCE\xB1\xE2\x80\xA2", &alpha);  // alpha and bullet
  EXPECT_EQ(a.cx, alpha.cx);
}

TEST(GdiText, LometricCalcRectGrowsDownwards) {
  Canvas32 cv(10, 10);
  SetMapMode(cv.dc, MM_LOMETRIC);
  Select f(cv.dc, MakeFont("Arial", -50));  // 5 mm
  RECT r{100, -100, 100, -100};
  int h = DrawText(cv.dc, "Test", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_GT(h, 50);
  EXPECT_LT(r.bottom, -100) << "y grows upwards in MM_LOMETRIC";
  EXPECT_EQ(r.top - r.bottom, h);
  EXPECT_GT(r.right, 100);
}

TEST(GdiText, DrawsIntoBottomUpDibSections) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = 40;
  bi.bmiHeader.biHeight = 20;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  PatBlt(dc, 0, 0, 40, 20, WHITENESS);
  HFONT f = MakeFont("Arial", -14);
  HGDIOBJ of = SelectObject(dc, f);
  TextOut(dc, 2, 2, "Hg", 2);
  // The glyphs stand in the upper rows, which are the last ones in memory.
  auto* px = static_cast<std::uint32_t*>(bits);
  int inkTop = -1, inkBottom = -1;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      if ((px[(19 - y) * 40 + x] & 0xFFFFFF) != 0xFFFFFF) {
        if (inkTop < 0) inkTop = y;
        inkBottom = y;
      }
  EXPECT_GE(inkTop, 2);
  EXPECT_LE(inkBottom, 19);
  EXPECT_LT(inkTop, 8);
  SelectObject(dc, of);
  SelectObject(dc, old);
  DeleteObject(f);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST(GdiText, InvalidUtf8IsDrawnNotRejected) {
  Canvas32 cv(40, 20);
  const char bad[] = {'a', char(0xFF), 'b', 0};
  SIZE s;
  ASSERT_TRUE(GetTextExtentPoint32(cv.dc, bad, 3, &s));
  EXPECT_GT(s.cx, 0);
  EXPECT_TRUE(TextOut(cv.dc, 0, 0, bad, 3));
}

// The text with each byte that is not UTF-8 written as U+FFFD, as glib makes it valid.
std::string Sanitized(const std::string& text) {
  gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

// Tabs are expanded by measuring the text before each tab: bytes that are not UTF-8 there
// (a lone lead byte, a sequence cut short, a stray continuation byte) are measured as the
// U+FFFD they are drawn as, in every layout that expands tabs.
TEST(GdiText, InvalidUtf8BeforeATabIsMeasuredAsItIsDrawn) {
  Canvas32 cv(200, 60);
  const std::string texts[] = {"\xd1\t'", "\xe0\tb", "a\x80\tb\tc", "\xd1\xd1\t\xd1\t", "x\xf0\x9f\t\ty"};
  const UINT formats[] = {DT_EXPANDTABS, DT_EXPANDTABS | DT_WORDBREAK, DT_EXPANDTABS | DT_SINGLELINE,
                          DT_EXPANDTABS | DT_WORDBREAK | DT_CALCRECT, DT_EXPANDTABS | DT_END_ELLIPSIS | DT_SINGLELINE};
  for (const std::string& text : texts)
    for (UINT format : formats) {
      SCOPED_TRACE(testing::Message() << "text bytes " << text.size() << " format " << format);
      RECT r{0, 0, 200, 60};
      EXPECT_GT(DrawText(cv.dc, text.data(), int(text.size()), &r, format), 0);
      // The same text with each bad byte written as U+FFFD takes the same room.
      const std::string fixed = Sanitized(text);
      RECT a{0, 0, 200, 60}, b{0, 0, 200, 60};
      DrawText(cv.dc, text.data(), int(text.size()), &a, format | DT_CALCRECT);
      DrawText(cv.dc, fixed.data(), int(fixed.size()), &b, format | DT_CALCRECT);
      EXPECT_EQ(a.right, b.right);
      EXPECT_EQ(a.bottom, b.bottom);
    }
}

// Pixels of a text's mask drawn from its shaped runs that differ from what its layout draws
// over the same box (-1 when no mask is drawn from the runs).
int MaskPixelsUnlikeItsLayout(const ResolvedFont& rf, const std::string& text) {
  FontMapTextWidth(rf, text);
  const FontMapText& drawn = FontMapTextMaskEntry(rf, text);
  if (!drawn.mask || drawn.layout) return -1;
  const FontMapText run = drawn;
  const std::vector<unsigned char> pixels(run.mask, run.mask + std::size_t(run.maskStride) * run.maskHeight);
  PangoLayout* layout = FontMapTextEntry(rf, text).layout;
  if (!layout) return -1;
  return PixelsUnlikeLayout(run, pixels, layout);
}

// The glyph images masks are summed from are kept by font and glyph: the same glyph in
// another size is another image, and once more glyphs have been drawn than the images kept
// (the letters of several alphabets in thirty-six sizes), the images go and are taken
// again. Every text's summed mask holds the pixels its layout draws, before and after.
// It fills the text cache with drawn texts: it runs after the tests that count what the
// cache holds.
TEST(GdiText, SummedMasksStayTrueAcrossSizesAndPastTheKeptGlyphImages) {
  std::vector<std::string> letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters.emplace_back(1, c);
  for (char c = 'a'; c <= 'z'; ++c) letters.emplace_back(1, c);
  // Latin Extended-A, Greek, Cyrillic.
  for (const auto& [from, to] : {std::pair{0x100u, 0x180u}, std::pair{0x370u, 0x400u}, std::pair{0x400u, 0x500u}}) {
    for (gunichar v = from; v < to; ++v) {
      if (!g_unichar_isalpha(v)) continue;
      char buf[8];
      letters.emplace_back(buf, std::size_t(g_unichar_to_utf8(v, buf)));
    }
  }
  constexpr std::size_t kPerText = 8;
  int texts = 0, summed = 0, unlike = 0;
  for (int size = 10; size < 46; ++size) {
    LOGFONT lf;
    lf.lfFaceName = "Tahoma";
    lf.lfHeight = -size;
    const ResolvedFont& rf = FontMapResolve(FontSpecFromLogFont(lf));
    for (std::size_t first = 0; first < letters.size(); first += kPerText) {
      std::string text;
      for (std::size_t i = first; i < std::min(letters.size(), first + kPerText); ++i) text += letters[i];
      text += " #k";  // not cached by another test
      const std::size_t before = FontMapMasksSummedFromGlyphs();
      const int differing = MaskPixelsUnlikeItsLayout(rf, text);
      ASSERT_GE(differing, 0) << size << ": " << text << " has no mask drawn from its runs";
      summed += int(FontMapMasksSummedFromGlyphs() - before);
      unlike += differing != 0;
      ++texts;
      EXPECT_EQ(differing, 0) << size << ": " << text;
    }
  }
  EXPECT_EQ(unlike, 0);
  // Nearly every text is summed from its glyphs' images (a glyph too large for an image
  // is drawn by cairo): over thirty-six sizes of several hundred letters, more than are kept.
  EXPECT_GT(summed, texts * 9 / 10);
  EXPECT_GT(36 * letters.size(), 16384u);
}

}  // namespace
