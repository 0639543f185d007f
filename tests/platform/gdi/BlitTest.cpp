// Blits: raster operations, monochrome conversion, transparency, alpha, stretching, DIBs.
#include <gtest/gtest.h>

#include <cstring>
#include <cstdint>
#include <vector>

#include "GdiTestUtil.h"

namespace {

// Each case blits a 2x2 block to (1,1) of a 4x4 canvas, so the corners (0,0) and (3,3) lie outside
// it and must keep the destination colour. Byte by byte, SRCAND gives F0&CC=C0, 0F&AA=0A and
// 33&55=11, and SRCERASE gives F0&33=30, 0F&55=05 and 33&AA=22.
TEST(GdiBlit, RasterOperationsCombineSourcePatternAndDestination) {
  const COLORREF src = RGB(0xF0, 0x0F, 0x33), dst = RGB(0xCC, 0xAA, 0x55), pat = RGB(0x81, 0x42, 0x24);
  // Complementing a COLORREF also sets its top byte, so the ~ rows below mask again to stay
  // comparable with a 24-bit pixel.
  auto bits = [](COLORREF c) { return c & 0xFFFFFF; };
  struct Case {
    DWORD rop;
    COLORREF expected;
  } cases[] = {
      {SRCCOPY, src},
      {SRCAND, bits(src) & bits(dst)},
      {SRCPAINT, bits(src) | bits(dst)},
      {SRCINVERT, bits(src) ^ bits(dst)},
      {SRCERASE, bits(src) & (~bits(dst) & 0xFFFFFF)},
      {NOTSRCCOPY, ~bits(src) & 0xFFFFFF},
      {DSTINVERT, ~bits(dst) & 0xFFFFFF},
      {PATCOPY, pat},
      {PATINVERT, bits(pat) ^ bits(dst)},
      {MERGECOPY, bits(pat) & bits(src)},
      {MERGEPAINT, (~bits(src) & 0xFFFFFF) | bits(dst)},
      {BLACKNESS, kBlack},
      {WHITENESS, kWhite},
  };
  for (const Case& c : cases) {
    // The canvases are made anew for each case, because the previous operation has already changed
    // its destination.
    Canvas32 s(4, 4, src), d(4, 4, dst);
    // The pattern colour comes from the brush selected into the destination; the operations
    // without a pattern must give their result regardless of it.
    Select brush(d.dc, CreateSolidBrush(pat));
    ASSERT_TRUE(BitBlt(d.dc, 1, 1, 2, 2, s.dc, 0, 0, c.rop));
    EXPECT_EQ(d.at(1, 1), c.expected) << std::hex << c.rop;
    EXPECT_EQ(d.at(2, 2), c.expected) << std::hex << c.rop;
    EXPECT_EQ(d.at(0, 0), dst) << "outside untouched";
    EXPECT_EQ(d.at(3, 3), dst);
  }
}

// Source columns 0 to 7 land on columns 2 to 9 of the same row. A plain left-to-right copy would
// read columns it had just overwritten: column 4 would get the 0 newly written to column 2 instead
// of that column's old red of 40.
TEST(GdiBlit, OverlappingBlitWithinOneBitmapMovesPixels) {
  Canvas32 cv(10, 1);
  for (int x = 0; x < 10; ++x) SetPixel(cv.dc, x, 0, RGB(x * 20, 0, 0));
  BitBlt(cv.dc, 2, 0, 8, 1, cv.dc, 0, 0, SRCCOPY);
  for (int x = 2; x < 10; ++x) EXPECT_EQ(cv.at(x, 0), RGB((x - 2) * 20, 0, 0));
}

// A plain copy of every row length up to a few blocks of 16 pixels, from and to odd
// columns: each pixel lands once, in its place, and nothing beside the row is touched.
TEST(GdiBlit, PlainCopyOfEveryRowLength) {
  // The longest copy, 45 pixels from source column 1, reads up to column 45 and writes columns 2
  // to 46, which leaves column 47 of the 50 as the guard on the right.
  Canvas32 s(48, 2);
  // Only row 1 gets the gradient, so a copy that read row 0 would be noticed. The reds stay within
  // a byte, as 47 * 5 is 235, and differ from column to column, so a shift by one pixel shows.
  for (int x = 0; x < 48; ++x) SetPixel(s.dc, x, 1, RGB(x * 5, 255 - x, 7));
  for (int w = 1; w <= 45; ++w) {
    Canvas32 d(50, 1, kWhite);
    ASSERT_TRUE(BitBlt(d.dc, 2, 0, w, 1, s.dc, 1, 1, SRCCOPY));
    EXPECT_EQ(d.at(1, 0), kWhite) << w;
    for (int x = 0; x < w; ++x) ASSERT_EQ(d.at(2 + x, 0), RGB((x + 1) * 5, 255 - (x + 1), 7)) << w << " at " << x;
    EXPECT_EQ(d.at(2 + w, 0), kWhite) << w;
  }
}

TEST(GdiBlit, MonochromeConvertsWithTextAndBackgroundColours) {
  // Colour -> mono: the source background colour becomes white (1), the rest black.
  Canvas32 colour(4, 1, kRed);
  // Pixel 1 is the one that differs from the red background colour set below, so it is the one
  // that must turn into a 0 bit.
  SetPixel(colour.dc, 1, 0, kBlue);
  HDC mono = CreateCompatibleDC(nullptr);
  HBITMAP mb = CreateBitmap(4, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(mono, mb);
  // The background colour that decides the conversion is the one of the source DC, not of the
  // monochrome DC that receives the bits.
  SetBkColor(colour.dc, kRed);
  BitBlt(mono, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(mono, 1, 0), kBlack);
  // Mono -> colour: 0 bits take the text colour, 1 bits the background colour.
  Canvas32 out(4, 1);
  // On the way back the roles turn round: now the destination's text and background colours count.
  // Blue and green differ from the original red and blue, so a result that kept the old colours
  // would fail.
  SetTextColor(out.dc, kGreen);
  SetBkColor(out.dc, kBlue);
  BitBlt(out.dc, 0, 0, 4, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(out.at(0, 0), kBlue);
  EXPECT_EQ(out.at(1, 0), kGreen);
  // The bitmap must leave the DC before it is deleted, since a bitmap that is still selected is
  // not deleted.
  SelectObject(mono, old);
  DeleteObject(mb);
  DeleteDC(mono);
}

TEST(GdiBlit, MaskTrickWithSrcAndAndSrcPaintKeepsBackground) {
  // The classic transparent draw: mask with SRCAND, then image (black where transparent)
  // with SRCPAINT.
  Canvas32 image(3, 1, kBlack);
  // Pixel 1 is the opaque part of the image; the black pixels on either side stand for the
  // transparent part.
  SetPixel(image.dc, 1, 0, kRed);
  HDC mono = CreateCompatibleDC(nullptr);
  HBITMAP mb = CreateBitmap(3, 1, 1, 1, nullptr);
  SelectObject(mono, mb);
  // With black as the source background, the transparent pixels become 1 bits and the red one a 0
  // bit.
  SetBkColor(image.dc, kBlack);
  BitBlt(mono, 0, 0, 3, 1, image.dc, 0, 0, SRCCOPY);  // transparent pixels -> 1
  Canvas32 dest(3, 1, kBlue);
  // These two colours turn the mask into white for 1 bits and black for 0 bits. ANDing then leaves
  // pixels 0 and 2 blue and clears pixel 1 to black, ready for the image.
  SetTextColor(dest.dc, kBlack);
  SetBkColor(dest.dc, kWhite);
  BitBlt(dest.dc, 0, 0, 3, 1, mono, 0, 0, SRCAND);
  // The order matters. Pixel 1 is black by now, so ORing red gives pure red; ORing first would mix
  // it with the blue, and the mask would then wipe it out. Pixels 0 and 2 are ORed with black and
  // stay as they are.
  BitBlt(dest.dc, 0, 0, 3, 1, image.dc, 0, 0, SRCPAINT);
  EXPECT_EQ(dest.at(0, 0), kBlue);
  EXPECT_EQ(dest.at(1, 0), kRed);
  EXPECT_EQ(dest.at(2, 0), kBlue);
  // The mask was not deselected, so the DC goes first and thereby lets go of the bitmap.
  DeleteDC(mono);
  DeleteObject(mb);
}

// Doubling a 2x2 source makes every source pixel a 2x2 block. The red pixel at (1,1) covers
// columns and rows 2 to 3, which is 4 pixels, and the three green blocks leave 12 blue pixels
// alone.
TEST(GdiBlit, TransparentBltSkipsTheKeyColourAndStretches) {
  Canvas32 src(2, 2, kGreen);
  SetPixel(src.dc, 1, 1, kRed);
  Canvas32 dst(4, 4, kBlue);
  ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, kGreen));
  EXPECT_EQ(dst.count(kBlue), 12);
  EXPECT_EQ(dst.count(kRed), 4);
  EXPECT_TRUE(dst.is(3, 3, kRed));
  EXPECT_TRUE(dst.is(2, 2, kRed));
}

// Two pixels stretched to eight columns give four columns each, so the colour changes between
// columns 3 and 4, and red fills 4 * 2 = 8 pixels.
TEST(GdiBlit, StretchBltScalesAndMirrors) {
  Canvas32 src(2, 1);
  SetPixel(src.dc, 0, 0, kRed);
  SetPixel(src.dc, 1, 0, kBlue);
  Canvas32 dst(8, 2);
  StretchBlt(dst.dc, 0, 0, 8, 2, src.dc, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.count(kRed), 8);
  EXPECT_TRUE(dst.is(3, 1, kRed));
  EXPECT_TRUE(dst.is(4, 0, kBlue));
  // Negative destination width mirrors.
  StretchBlt(dst.dc, 8, 0, -8, 2, src.dc, 0, 0, 2, 1, SRCCOPY);
  // A start of 8 with a width of -8 covers the same columns 0 to 7, but from right to left, so the
  // first source pixel ends up on the right.
  EXPECT_TRUE(dst.is(0, 0, kBlue));
  EXPECT_TRUE(dst.is(7, 0, kRed));
}

// The columns alternate black and white, and each destination pixel stands for a 2x2 source block
// with two of either. The average is 127.5, hence the tolerance of 1 around 128.
TEST(GdiBlit, HalftoneShrinkAveragesSourcePixels) {
  Canvas32 src(4, 2, kBlack);
  for (int y = 0; y < 2; ++y) {
    SetPixel(src.dc, 1, y, kWhite);
    SetPixel(src.dc, 3, y, kWhite);
  }
  Canvas32 dst(2, 1);
  SetStretchBltMode(dst.dc, HALFTONE);
  StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 2, SRCCOPY);
  EXPECT_NEAR(GetRValue(dst.at(0, 0)), 128, 1);
  EXPECT_NEAR(GetRValue(dst.at(1, 0)), 128, 1);
  // This mode drops pixels instead of averaging them, so the result must be pure black or pure
  // white. Which of the two depends on the pixel picked, and the test leaves that open.
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 2, SRCCOPY);
  EXPECT_TRUE(dst.at(0, 0) == kBlack || dst.at(0, 0) == kWhite) << "nearest pixel";
}

TEST(GdiBlit, AlphaBlendConstantAndPerPixel) {
  Canvas32 src(2, 1, kWhite), dst(2, 1, kBlack);
  // With the last field 0 the source's own alpha is ignored and the constant 128 applies to the
  // whole picture: white over black gives 255 * 128 / 255 = 128.
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, half));
  EXPECT_NEAR(GetRValue(dst.at(0, 0)), 128, 1);
  // Premultiplied per-pixel alpha: pixel 0 fully transparent, pixel 1 half red.
  src.px[0] = 0x00000000u;
  // The memory layout is alpha, red, green, blue from the top byte down, with red already
  // multiplied by the alpha of 0x80. Over blue this keeps red at 128 and leaves 255 * (255 - 128)
  // / 255 = 127 of the blue.
  src.px[1] = 0x80800000u;
  Canvas32 d2(2, 1, kBlue);
  // A constant alpha of 255 changes nothing, so the per-pixel alpha alone decides the result.
  BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(AlphaBlend(d2.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, perPixel));
  EXPECT_EQ(d2.at(0, 0), kBlue);
  EXPECT_NEAR(GetRValue(d2.at(1, 0)), 128, 1);
  EXPECT_NEAR(GetBValue(d2.at(1, 0)), 127, 1);
  // Two columns from column 1 reach past the end of a source two pixels wide, and the call must
  // fail instead of blending the part that exists.
  EXPECT_FALSE(AlphaBlend(d2.dc, 0, 0, 2, 1, src.dc, 1, 0, 2, 1, perPixel)) << "source out of range";
}

// Operations whose result is one colour (a solid brush's PATCOPY, a null brush's, BLACKNESS,
// WHITENESS) against those that read the destination: only the clip region's pixels change.
TEST(GdiBlit, PatBltOfOneColourStaysInsideTheClipRegion) {
  // Every expected colour differs from the blue canvas, so the counts below tell painted pixels
  // from untouched ones. Inverting blue gives yellow, and red XOR blue gives magenta.
  struct Case {
    const char* Name;
    HBRUSH Brush;
    DWORD Rop;
    COLORREF Inside;
  } cases[] = {
      {"solid PATCOPY", CreateSolidBrush(kRed), PATCOPY, kRed},
      {"null brush PATCOPY", static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), PATCOPY, kBlack},
      {"BLACKNESS", CreateSolidBrush(kRed), BLACKNESS, kBlack},
      {"WHITENESS", CreateSolidBrush(kRed), WHITENESS, kWhite},
      {"DSTINVERT", CreateSolidBrush(kRed), DSTINVERT, RGB(0xFF, 0xFF, 0x00)},
      {"PATINVERT", CreateSolidBrush(kRed), PATINVERT, RGB(0xFF, 0x00, 0xFF)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Canvas32 cv(8, 8, kBlue);
    HRGN two = CreateRectRgn(1, 1, 3, 3), other = CreateRectRgn(5, 4, 7, 8);
    // The two rectangles do not touch, so the clip is a real two-part region: 2 * 2 = 4 pixels and
    // 2 * 4 = 8 pixels. Painting its bounding box would change far more than these 12.
    CombineRgn(two, two, other, RGN_OR);
    SelectClipRgn(cv.dc, two);
    Select brush(cv.dc, c.Brush);
    ASSERT_TRUE(PatBlt(cv.dc, 0, 0, 8, 8, c.Rop));
    EXPECT_EQ(cv.count(c.Inside), 4 + 8);
    EXPECT_EQ(cv.count(kBlue), 64 - 12);
    EXPECT_TRUE(cv.is(2, 2, c.Inside));
    EXPECT_TRUE(cv.is(6, 7, c.Inside));
    // The right and bottom edges of a region are exclusive, so (3,3) is the first pixel diagonally
    // outside the rectangle from 1 to 3.
    EXPECT_TRUE(cv.is(3, 3, kBlue));
    DeleteObject(two);
    DeleteObject(other);
  }
}

// The tile is red only at its top left, so red appears where both coordinates are even: 3 * 3 = 9
// pixels of the 6x6 canvas, (2,4) among them.
TEST(GdiBlit, PatBltWithPatternBrushTilesFromBrushOrigin) {
  Canvas32 tile(2, 2, kBlack);
  SetPixel(tile.dc, 0, 0, kRed);
  HBRUSH pb = CreatePatternBrush(tile.bmp);
  Canvas32 cv(6, 6);
  Select b(cv.dc, pb);
  PatBlt(cv.dc, 0, 0, 6, 6, PATCOPY);
  EXPECT_EQ(cv.count(kRed), 9);
  EXPECT_TRUE(cv.is(2, 4, kRed));
  // Moving the origin by one puts the red pixels on odd coordinates. It affects later painting
  // only, so the canvas is filled again before the check.
  SetBrushOrgEx(cv.dc, 1, 1, nullptr);
  PatBlt(cv.dc, 0, 0, 6, 6, PATCOPY);
  EXPECT_TRUE(cv.is(1, 1, kRed));
  EXPECT_TRUE(cv.is(0, 0, kBlack));
}

TEST(GdiDib, SectionBitsAndDrawingShareMemoryBottomUp) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = 4;
  bi.bmiHeader.biHeight = 3;  // bottom-up
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bmp, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  SetPixel(dc, 0, 0, kRed);  // top-left is the LAST row in memory
  auto* px = static_cast<std::uint32_t*>(bits);
  // With three bottom-up rows, y = 0 is memory row 2, which starts at index 2 * 4. Red is 0xFF0000
  // in memory but 0x0000FF as a COLORREF, and the mask drops the unused top byte.
  EXPECT_EQ(px[2 * 4] & 0xFFFFFF, 0xFF0000u);
  px[0] = 0xFF0000FFu;  // first row in memory = bottom row
  // The pixel was written straight to memory, so this shows that GDI reads the same bits and not a
  // copy.
  EXPECT_EQ(GetPixel(dc, 0, 2), kBlue);
  DIBSECTION ds;
  EXPECT_EQ(GetObject(bmp, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBmih.biHeight, 3);
  EXPECT_FALSE(DeleteObject(bmp)) << "still selected";
  // Putting the old bitmap back ends the selection, which is what lets the next delete succeed.
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(bmp));
  DeleteDC(dc);
}

TEST(GdiDib, TwentyFourBitSectionConvertsAroundDrawing) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = 3;
  // A negative height makes the rows top-down, so memory row 0 is y = 0 here.
  bi.bmiHeader.biHeight = -2;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  auto* b = static_cast<std::uint8_t*>(bits);
  RECT r{1, 0, 2, 1};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // The rectangle covers just pixel (1,0), whose three bytes start at offset 3; byte 0 belongs to
  // its left neighbour and must stay 0.
  EXPECT_EQ(b[3], 255);
  EXPECT_EQ(b[0], 0);
  // Rows are 12 bytes (9 padded to 4); write the second row's first pixel as green.
  b[12 + 1] = 200;
  // Bytes run blue, green, red, so offset 13 is the green of pixel (0,1). Reading it back shows
  // that a direct write to the section reaches later GDI calls.
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 200, 0));
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST(GdiDib, GetAndSetDIBitsRoundTrip24Bit) {
  Canvas32 cv(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) SetPixel(cv.dc, x, y, RGB(x * 40, y * 80, 7));
  BITMAPINFO bi{};
  // Without a buffer the call fills in the header, which the next call then reuses with another
  // bit depth.
  ASSERT_EQ(GetDIBits(cv.dc, cv.bmp, 0, 3, nullptr, &bi, DIB_RGB_COLORS), 3);
  EXPECT_EQ(bi.bmiHeader.biWidth, 5);
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  // A row of 5 pixels takes 15 bytes and is padded to 16, a multiple of 4.
  std::vector<std::uint8_t> rows(16 * 3);
  ASSERT_EQ(GetDIBits(cv.dc, cv.bmp, 0, 3, rows.data(), &bi, DIB_RGB_COLORS), 3);
  // Bottom-up: the first row in the buffer is y = 2.
  EXPECT_EQ(rows[0 * 3 + 1], 160);
  // This is offset 46, the last buffer row, where red is the third byte of its pixel.
  EXPECT_EQ(rows[2 * 16 + 4 * 3 + 2], 160);  // x = 4 of row y = 0: red = 160
  Canvas32 copy(5, 3);
  ASSERT_EQ(SetDIBits(copy.dc, copy.bmp, 0, 3, rows.data(), &bi, DIB_RGB_COLORS), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(copy.at(x, y), cv.at(x, y));
  // StretchDIBits of the same rows draws the same picture.
  Canvas32 drawn(5, 3);
  StretchDIBits(drawn.dc, 0, 0, 5, 3, 0, 0, 5, 3, rows.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(drawn.mask(RGB(160, 160, 7)), cv.mask(RGB(160, 160, 7)));
  // A picture drawn upside down would show (160, 160, 7) here instead of (160, 0, 7).
  EXPECT_EQ(drawn.at(4, 0), cv.at(4, 0));
}

TEST(GdiObjects, MonochromeBitmapsStayBlackAndWhite) {
  HDC dc = CreateCompatibleDC(nullptr);
  // A memory DC's initial bitmap is monochrome, and so is a bitmap compatible with it.
  HBITMAP mono = CreateCompatibleBitmap(dc, 8, 8);
  EXPECT_TRUE(IsMonochromeBitmap(mono));
  HBITMAP colour = CreateCompatibleBitmap(nullptr, 8, 8);
  EXPECT_FALSE(IsMonochromeBitmap(colour));
  HGDIOBJ old = SelectObject(dc, mono);
  RECT r{0, 0, 4, 8};
  // Neither colour exists on a one-bit surface: the light grey must come out white and the dark
  // red black.
  HBRUSH light = CreateSolidBrush(RGB(200, 200, 200)), dark = CreateSolidBrush(RGB(100, 0, 0));
  FillRect(dc, &r, light);
  r = RECT{4, 0, 8, 8};
  FillRect(dc, &r, dark);
  EXPECT_EQ(GetPixel(dc, 1, 1), kWhite);
  EXPECT_EQ(GetPixel(dc, 5, 1), kBlack);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);
  SelectObject(dc, old);
  DeleteObject(light);
  DeleteObject(dark);
  DeleteObject(mono);
  DeleteObject(colour);
  DeleteDC(dc);
}

TEST(GdiObjects, GetObjectReportsWhatWasCreated) {
  HPEN pen = CreatePen(PS_DASH, 1, kRed);
  LOGPEN lp;
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, PS_DASH);
  EXPECT_EQ(lp.lopnColor, kRed);
  LOGFONT lf;
  lf.lfFaceName = "Tahoma";
  lf.lfHeight = -11;
  // Escapement counts tenths of a degree, so 900 is text turned by 90 degrees.
  lf.lfEscapement = 900;
  HFONT f = CreateFontIndirect(&lf);
  LOGFONT back;
  EXPECT_EQ(GetObject(f, sizeof back, &back), int(sizeof back));
  EXPECT_EQ(back.lfFaceName, "Tahoma");
  EXPECT_EQ(back.lfEscapement, 900);
  HBITMAP bm = CreateBitmap(7, 5, 1, 1, nullptr);
  BITMAP info;
  GetObject(bm, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 7);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(GetObjectType(f), OBJ_FONT);
  EXPECT_EQ(GetObjectType(GetStockObject(NULL_BRUSH)), OBJ_BRUSH);
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))) << "stock objects survive";
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
  // A selected pen may be deleted; the DC keeps drawing with it until replaced.
  Canvas32 cv(4, 4);
  SelectObject(cv.dc, pen);
  // Unlike the selected bitmap in the section test above, a selected pen does not make the delete
  // fail.
  EXPECT_TRUE(DeleteObject(pen));
  MoveToEx(cv.dc, 0, 1, nullptr);
  LineTo(cv.dc, 4, 1);
  EXPECT_TRUE(cv.is(0, 1, kRed));
  DeleteObject(f);
  DeleteObject(bm);
}

// A deleted object's handle stays dead: the objects made after it take other handles, and
// the old handle neither finds them nor deletes them, however often slots are reused.
TEST(GdiObjects, DeletedHandlesNeverNameLaterObjects) {
  std::vector<HGDIOBJ> dead;
  for (int round = 0; round < 50; ++round) {
    HBRUSH b = CreateSolidBrush(RGB(round, 0, 0));
    HPEN p = CreatePen(PS_SOLID, 1, RGB(0, round, 0));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(p, nullptr);
    // The new handles are compared with all those deleted in earlier rounds, not just the latest,
    // because a slot may come round again much later.
    for (HGDIOBJ d : dead) {
      ASSERT_NE(d, HGDIOBJ(b));
      ASSERT_NE(d, HGDIOBJ(p));
    }
    ASSERT_TRUE(DeleteObject(b));
    ASSERT_TRUE(DeleteObject(p));
    dead.push_back(b);
    dead.push_back(p);
  }
  HBRUSH live = CreateSolidBrush(RGB(1, 2, 3));
  for (HGDIOBJ d : dead) {
    EXPECT_EQ(GetObjectType(d), 0u);
    // If a stale handle still reached a reused slot, one of these deletes could take the live
    // brush with it, which the check after the loop would reveal.
    EXPECT_FALSE(DeleteObject(d));
  }
  LOGBRUSH lb{};
  ASSERT_EQ(GetObject(live, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(1, 2, 3)) << "the live brush survives the stale deletes";
  // Handles that were never made, or are near a live one, name nothing.
  auto v = reinterpret_cast<std::uintptr_t>(live);
  // Adding 1 << 32 keeps the low 32 bits of the live handle, so a lookup that ignored the upper
  // half would wrongly find the brush.
  for (std::uintptr_t bad : {std::uintptr_t(1), std::uintptr_t(0x10), v + 1, v + 8, v + (std::uintptr_t(1) << 32),
                             std::uintptr_t(0xFFFFFFF0u), ~std::uintptr_t(0)})
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(bad)), 0u) << std::hex << bad;
  DeleteObject(live);
}

}  // namespace
