/*
 * Exercises the graphics classes through what they draw, store and report: colours, fonts, pens,
 * brushes, canvases, bitmaps, pictures and image lists. Most tests build small images in memory,
 * pass them through a stream or a canvas, and then read single pixels or whole raw images back.
 * File formats are checked against the codecs, so an expected picture comes from the encoder's
 * input or from the decoder's result. Several tests depend on order: event handlers are attached
 * after the setup drawing so that it is not counted, and a stream is rewound before it is loaded.
 * Colours appear in two layouts, TColor with red in the low byte and raw ARGB with blue there, so
 * the same number means different colours in each.
 */
#include "platform/vcl/Graphics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/SysColors.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/Drawing.h"
#include "platform/image/BmpCodec.h"
#include "platform/image/GifCodec.h"
#include "platform/image/IconCodec.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"
#include "platform/image/Resources.h"
#include "platform/rtl/Exceptions.h"
#include "tests/platform/image/SampleImages.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/TempFolder.h"

namespace {

// Sizes the bitmap before painting, because the fill covers only the area that exists by then. The
// canvas brush keeps the given colour afterwards, so a test that needs another one sets it itself.
// The result is the caller's own bitmap, not a new one.
TBitmap* Filled(TBitmap& b, int w, int h, TColor color) {
  b.SetSize(w, h);
  b.Canvas()->Brush()->SetColor(color);
  b.Canvas()->FillRect(TRect{0, 0, w, h});
  return &b;
}

// Writing leaves the position at the end of the data; without the rewind a loader would find
// nothing to read.
void Fill(TMemoryStream& s, const TByteBuffer& bytes) {
  s.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  s.SetPosition(0);
}

}  // namespace

// ---- colours ---------------------------------------------------------------------------------
TEST(Colors, SystemColoursResolveThroughTheScheme) {
  EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ColorToRGB(clWindowText), GetSysColor(COLOR_WINDOWTEXT));
  // A TColor holds red in its low byte, so pure red is 0x0000FF and not 0xFF0000.
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
  // A system colour is the high bit plus the index in the system table: COLOR_BTNFACE is 15, which
  // gives 0x8000000F.
  EXPECT_EQ(clBtnFace, TColor(0x80000000u | COLOR_BTNFACE));
  // The other system-colour form some streams carry (high byte 0xFF) resolves too.
  EXPECT_EQ(ColorToRGB(TColor(0xFF00000Fu)), GetSysColor(COLOR_BTNFACE));
}

// Reading accepts more spellings than writing produces: case is ignored, clLtGray is another name
// for clSilver, and a number that equals a named colour is written back as the name.
TEST(Colors, NamesAndNumbersRoundTrip) {
  // Decimal text is taken as the same 32 bits: -2147483633 is 0x8000000F, which is clBtnFace, and
  // 255 is 0x0000FF, which is clRed. 0xFF8040 has no name, so it is written as eight hex digits.
  struct { const char* Text; TColor Color; const char* Written; } cases[] = {
      {"clBtnFace", clBtnFace, "clBtnFace"},   {"CLBTNFACE", clBtnFace, "clBtnFace"},
      {"clRed", clRed, "clRed"},               {"clLtGray", clSilver, "clSilver"},
      {"clNone", clNone, "clNone"},           {"clDefault", clDefault, "clDefault"},
      {"$00FF8040", 0xFF8040, "$00FF8040"},    {"-2147483633", clBtnFace, "clBtnFace"},
      {"255", clRed, "clRed"},                 {"$80000005", clWindow, "clWindow"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(StringToColor(c.Text), c.Color) << c.Text;
    EXPECT_EQ(ColorToString(c.Color), c.Written) << c.Text;
  }
  // Refused are empty text, an unknown name, a dollar sign without digits, a value wider than 32
  // bits and digits followed by a letter.
  for (const char* bad : {"", "clPink", "$", "$1FFFFFFFF", "12a"})
    EXPECT_THROW(StringToColor(bad), EConvertError) << bad;
}

// ---- fonts, pens, brushes -------------------------------------------------------------------
TEST(Font, SizeAndHeightAt96DpiAndTheHandleFollowsChanges) {
  TFont font;
  // A height is the negated size times 96 / 72, rounded: size 8 gives 10.67 and so -11, size 10
  // gives 13.33 and so -13.
  EXPECT_EQ(font.GetHeight(), -11);
  EXPECT_EQ(font.GetSize(), 8);
  int changes = 0;
  font.OnChange = [&](TObject*) { ++changes; };
  font.SetSize(10);
  EXPECT_EQ(font.GetHeight(), -13);
  font.SetSize(10);  // same value: no event
  EXPECT_EQ(changes, 1);

  HFONT first = font.GetHandle();
  LOGFONT lf;
  ASSERT_TRUE(GetObject(first, sizeof(LOGFONT), &lf));
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  font.SetStyle({fsBold, fsUnderline});
  font.SetName("Arial");
  // The handle is asked for again because a changed font moves to another GDI object; the one read
  // earlier still describes the old settings.
  ASSERT_TRUE(GetObject(font.GetHandle(), sizeof(LOGFONT), &lf));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_TRUE(lf.lfUnderline);
  EXPECT_EQ(lf.lfFaceName, "Arial");

  TFont copy;
  copy.Assign(&font);
  EXPECT_EQ(copy.GetName(), "Arial");
  EXPECT_EQ(copy.GetStyle(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(copy.GetHeight(), -13);
  TFont fromHandle;
  // This font receives nothing but the handle, so its style and height have to be read back out of
  // the GDI object.
  fromHandle.SetHandle(font.GetHandle());
  EXPECT_EQ(fromHandle.GetStyle(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(fromHandle.GetHeight(), -13);
}

// Setting a colour turns a clear brush solid, so code that wants a clear brush must set the style
// after the colour.
TEST(Brush, AColourMakesAClearBrushSolid) {
  TBrush brush;
  brush.SetStyle(bsClear);
  brush.SetColor(clRed);
  EXPECT_EQ(brush.GetStyle(), bsSolid);
}

// Equal fonts, pens and brushes share one GDI object: a change or the freeing of one leaves
// the others' object whole, and the object goes with its last user. The settings are ones no
// other object of the process uses.
TEST(GraphicsObjects, EqualSettingsShareOneObjectUntilTheLastLetsGo) {
  // Make returns a new owner with fixed settings, and Change alters one of them. The users of the
  // shared object run as follows: first and second, then second alone after the change, then
  // second and third, then second alone again, then nobody.
  auto check = [](const char* Kind, DWORD Type, auto Make, auto Change) {
    SCOPED_TRACE(Kind);
    auto first = Make(), second = Make();
    // Equality of handles is the evidence of sharing, and the object type tells whether the handle
    // is still alive.
    HGDIOBJ shared = first->GetHandle();
    ASSERT_EQ(GetObjectType(shared), Type);
    EXPECT_EQ(second->GetHandle(), shared);
    Change(*first);
    EXPECT_NE(first->GetHandle(), shared);
    EXPECT_EQ(second->GetHandle(), shared);
    EXPECT_EQ(GetObjectType(shared), Type);
    // An object made later with the same settings joins the existing GDI object instead of getting
    // a new one.
    auto third = Make();
    EXPECT_EQ(third->GetHandle(), shared);
    // By now first holds a different object, so destroying it must release that one and not count
    // against the shared handle.
    first.reset();
    third.reset();
    EXPECT_EQ(GetObjectType(shared), Type);
    second.reset();
    // GetObjectType gives 0 for a handle that no longer names an object, so this shows the last
    // user really deleted it.
    EXPECT_EQ(GetObjectType(shared), 0u);
  };
  check("font", OBJ_FONT,
        [] {
          auto f = std::make_unique<TFont>();
          f->SetName("Arial");
          f->SetHeight(-37);
          f->SetStyle({fsItalic});
          return f;
        },
        [](TFont& f) { f.SetStyle({fsBold}); });
  check("pen", OBJ_PEN,
        [] {
          auto p = std::make_unique<TPen>();
          p->SetColor(TColor(0x030201));
          p->SetWidth(3);
          return p;
        },
        [](TPen& p) { p.SetWidth(4); });
  // The changed colour differs by one unit in a single channel, so the match between settings has
  // to be exact.
  check("brush", OBJ_BRUSH,
        [] {
          auto b = std::make_unique<TBrush>();
          b->SetColor(TColor(0x060504));
          b->SetStyle(bsCross);
          return b;
        },
        [](TBrush& b) { b.SetColor(TColor(0x060505)); });
}

// ---- canvas on a bitmap --------------------------------------------------------------------
TEST(Canvas, DrawsWithTheCurrentPenAndBrushAfterTheyChange) {
  TBitmap bitmap;
  Filled(bitmap, 20, 10, clWhite);
  TCanvas* c = bitmap.Canvas();
  c->Brush()->SetColor(clRed);
  c->Pen()->SetColor(clBlue);
  // The right and bottom coordinates are exclusive: this covers 0 to 9 in both directions, and the
  // next rectangle starts at column 10 without touching it.
  c->Rectangle(0, 0, 10, 10);
  // Changing the objects after they were selected must take effect on the next call.
  c->Brush()->SetColor(clLime);
  c->Pen()->SetColor(clBlack);
  c->Rectangle(10, 0, 20, 10);
  EXPECT_EQ(c->GetPixel(0, 0), clBlue);
  EXPECT_EQ(c->GetPixel(5, 5), clRed);
  EXPECT_EQ(c->GetPixel(9, 9), clBlue);  // right and bottom edges are inside the outline
  EXPECT_EQ(c->GetPixel(10, 0), clBlack);
  EXPECT_EQ(c->GetPixel(15, 5), clLime);
  EXPECT_EQ(c->GetPixel(25, 5), clNone);  // outside
  c->SetPixel(3, 3, clYellow);
  EXPECT_EQ(c->GetPixel(3, 3), clYellow);
}

TEST(Canvas, ChangeEventsAndLocking) {
  TBitmap bitmap;
  Filled(bitmap, 4, 4, clWhite);
  TCanvas* c = bitmap.Canvas();
  int changing = 0, changed = 0, graphicChanged = 0;
  c->OnChanging = [&](TObject*) { ++changing; };
  c->OnChange = [&](TObject*) { ++changed; };
  bitmap.OnChange = [&](TObject*) { ++graphicChanged; };
  // The handlers were attached after the setup fill, so each counter sees this call alone. The
  // canvas change also reaches the bitmap's own OnChange.
  c->FillRect(TRect{0, 0, 2, 2});
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(graphicChanged, 1);
  // Locks nest, so each Lock needs its own Unlock before the count returns to zero.
  c->Lock();
  c->Lock();
  EXPECT_EQ(c->LockCount(), 2);
  c->Unlock();
  c->Unlock();
  EXPECT_EQ(c->LockCount(), 0);
}

// ---- bitmaps ---------------------------------------------------------------------------------
TEST(Bitmap, StreamsAsBmpAndKeepsPixelsOnResize) {
  TBitmap a;
  Filled(a, 6, 4, clWhite);
  // Marking two opposite corners in different colours would expose a picture flipped in either
  // direction, which matters because BMP rows are usually stored from the bottom up.
  a.Canvas()->SetPixel(0, 0, clRed);
  a.Canvas()->SetPixel(5, 3, clBlue);
  TMemoryStream stream;
  a.SaveToStream(stream);
  EXPECT_EQ(stream.Data()[0], 'B');
  stream.SetPosition(0);
  TBitmap b;
  b.LoadFromStream(stream);
  EXPECT_EQ(b.GetWidth(), 6);
  EXPECT_EQ(b.GetHeight(), 4);
  EXPECT_EQ(b.GetPixelFormat(), pf24bit);
  EXPECT_EQ(b.Canvas()->GetPixel(0, 0), clRed);
  EXPECT_EQ(b.Canvas()->GetPixel(5, 3), clBlue);

  b.SetSize(8, 5);  // grows: old pixels stay, new ones are white
  EXPECT_EQ(b.Canvas()->GetPixel(0, 0), clRed);
  EXPECT_EQ(b.Canvas()->GetPixel(7, 4), clWhite);

  TMemoryStream junk;
  // The text begins with the right BM signature, so the refusal has to come from checking what
  // follows it.
  junk.WriteString("BM not really a bitmap");
  junk.SetPosition(0);
  EXPECT_THROW(b.LoadFromStream(junk), EInvalidGraphic);
}

TEST(Bitmap, ScanLineRowsAreTopDownInThePixelFormat) {
  TBitmap b;
  // The format is fixed before the bitmap is sized and filled, since the byte offsets below hold
  // only for three bytes per pixel.
  b.SetPixelFormat(pf24bit);
  Filled(b, 3, 2, clBlack);
  // Pixels lie in the row as blue, green, red. Offset 5 is 1 * 3 + 2, the red byte of the pixel at
  // x = 1.
  auto* row = static_cast<std::uint8_t*>(b.ScanLine(1));
  row[0] = 0xFF;  // blue byte of the bottom-left pixel
  row[5] = 0xFF;  // red byte of the second pixel
  EXPECT_EQ(b.Canvas()->GetPixel(0, 1), clBlue);
  EXPECT_EQ(b.Canvas()->GetPixel(1, 1), clRed);
  EXPECT_EQ(b.Canvas()->GetPixel(0, 0), clBlack);
  // With a height of 2 the valid rows are 0 and 1, so row 2 is the first one out of range.
  EXPECT_THROW(b.ScanLine(2), EInvalidGraphicOperation);
}

TEST(Bitmap, TransparentColourIsTheBottomLeftPixelUnlessFixed) {
  TBitmap b;
  Filled(b, 4, 4, clLime);
  // In a bitmap 4 pixels high the bottom-left pixel is (0, 3). In automatic mode it decides the
  // transparent colour, whatever the other pixels hold.
  b.Canvas()->SetPixel(0, 3, clFuchsia);
  EXPECT_EQ(b.GetTransparentMode(), tmAuto);
  EXPECT_EQ(b.GetTransparentColor(), clFuchsia);
  // Giving a colour explicitly also switches the mode to fixed, so the corner pixel no longer
  // decides.
  b.SetTransparentColor(clLime);
  EXPECT_EQ(b.GetTransparentMode(), tmFixed);
  EXPECT_EQ(b.GetTransparentColor(), clLime);

  // Drawn transparently, the lime pixels leave the destination as it was.
  b.SetTransparent(true);
  TBitmap dest;
  Filled(dest, 6, 6, clNavy);
  // Drawn at (1, 1), source pixel (1, 1) lands on (2, 2); it is lime and is skipped. Source pixel
  // (0, 3) lands on (1, 4) and is painted.
  dest.Canvas()->Draw(1, 1, &b);
  EXPECT_EQ(dest.Canvas()->GetPixel(2, 2), clNavy);
  EXPECT_EQ(dest.Canvas()->GetPixel(1, 4), clFuchsia);
  // Going back to automatic drops the fixed lime and takes the corner pixel again.
  b.SetTransparentMode(tmAuto);
  EXPECT_EQ(b.GetTransparentColor(), clFuchsia);
}

TEST(Bitmap, LoadsFromANamedResource) {
  TRawImage image(2, 2, 0xFF00FF00);
  TByteBuffer bmp = EncodeBmp(image);
  RegisterResource(RT_RCDATA, "GfxTestGreen", bmp);
  TBitmap b;
  // The name is given in other letter case than it was registered with, so the lookup must ignore
  // case.
  b.LoadFromResourceName(nullptr, "GFXTESTGREEN");
  EXPECT_EQ(b.GetWidth(), 2);
  EXPECT_EQ(b.Canvas()->GetPixel(1, 1), clLime);
  // Removing the entry keeps it from later tests and lets the next line check that a missing name
  // raises an error.
  UnregisterResource(RT_RCDATA, "GfxTestGreen");
  EXPECT_THROW(b.LoadFromResourceName(nullptr, "GfxTestGreen"), EResNotFound);
}

// ---- pictures --------------------------------------------------------------------------------
TEST(Picture, LoadsEachFormatIntoItsGraphicClass) {
  // Width and height differ so that swapping them would show. The value is opaque red in ARGB
  // order.
  TRawImage image(4, 3, 0xFFFF0000);
  TIconFile icon;
  icon.Entries.push_back({image});
  struct { TByteBuffer Bytes; const char* ClassName; } cases[] = {
      {EncodeBmp(image), "TBitmap"},
      {EncodePng(image), "TPngImage"},
      {EncodeJpeg(image), "TJPEGImage"},
      {EncodeIcon(icon), "TIcon"},
  };
  for (auto& c : cases) {
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    TMemoryStream s;
    Fill(s, c.Bytes);
    // The stream carries no file name, so the graphic class has to be chosen from the bytes alone.
    picture.LoadFromStream(s);
    ASSERT_NE(picture.GetGraphic(), nullptr);
    EXPECT_STREQ(picture.GetGraphic()->ClassName(), c.ClassName);
    EXPECT_EQ(picture.GetWidth(), 4);
    EXPECT_EQ(picture.GetHeight(), 3);
    // Only a lower bound is checked, so a load may raise the event more than once.
    EXPECT_GE(changes, 1);
    // Any picture can be taken as a bitmap by assigning it.
    TBitmap b;
    b.Assign(picture.GetGraphic());
    EXPECT_EQ(b.GetWidth(), 4);
    TColor pixel = b.Canvas()->GetPixel(1, 1);
    // JPEG is lossy, so the channels may be off by up to 3; the same tolerance is used for the
    // other formats.
    EXPECT_NEAR(pixel & 0xFF, 255, 3) << c.ClassName;         // red
    EXPECT_NEAR((pixel >> 16) & 0xFF, 0, 3) << c.ClassName;   // no blue
  }
  TMemoryStream junk;
  junk.WriteString("not a picture");
  junk.SetPosition(0);
  TPicture picture;
  EXPECT_THROW(picture.LoadFromStream(junk), EInvalidGraphic);
}

// A BMP file: a 40-byte header, `tableSize` palette entries and rows of `bits` per pixel,
// bottom-up unless the height is negative; index(x, y) (y from the top) picks each pixel's
// value (an index, or a 0xRRGGBB colour at 24 bits).
TByteBuffer MakeBmp(int width, int height, int bits, int tableSize, std::uint32_t (*index)(int, int)) {
  // Rows are padded to a multiple of 4 bytes: 13 pixels at 24 bits are 39 bytes, and (312 + 31) /
  // 32 * 4 gives 40.
  int rows = std::abs(height), stride = ((width * bits + 31) / 32) * 4;
  // The pixels follow a 14-byte file header, the 40-byte info header and 4 bytes per palette
  // entry: 54 without a table, 94 with 10 entries.
  std::uint32_t offset = 54 + 4 * std::uint32_t(tableSize);
  // The zero fill is relied on: the compression field stays 0 for plain rows, padding is defined,
  // and packed pixels are ORed into their bytes.
  TByteBuffer b(offset + std::size_t(stride) * rows, 0);
  // BMP fields are little-endian, so the lowest byte goes first on any host.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, std::uint32_t(b.size()));
  put32(10, offset);
  put32(14, 40);
  put32(18, std::uint32_t(width));
  put32(22, std::uint32_t(height));
  b[26] = 1;
  b[28] = std::uint8_t(bits);
  put32(46, std::uint32_t(tableSize));
  // The multipliers are odd, so no two of up to 256 entries are equal and a wrong index shows up
  // as a wrong colour.
  for (int i = 0; i < tableSize; ++i) put32(54 + 4 * std::size_t(i), std::uint32_t(i * 37 % 256) << 16 | std::uint32_t(i * 91 % 256) << 8 | std::uint32_t(i * 13 % 256));
  for (int y = 0; y < rows; ++y) {
    // With a positive height the top row is stored last: for 7 rows, y = 0 goes to stored row 6. A
    // negative height keeps the order from the top.
    std::uint8_t* row = b.data() + offset + std::size_t(height > 0 ? rows - 1 - y : y) * stride;
    for (int x = 0; x < width; ++x) {
      std::uint32_t v = index(x, y);
      if (bits == 24) {
        row[x * 3] = std::uint8_t(v);
        row[x * 3 + 1] = std::uint8_t(v >> 8);
        row[x * 3 + 2] = std::uint8_t(v >> 16);
      } else {
        // The leftmost pixel takes the highest bits of a byte. At 4 bits x = 0 is shifted by 4 and
        // x = 1 by 0; at 1 bit x = 10 goes to byte 1 with a shift of 5.
        int shift = 8 - bits - (x * bits) % 8;
        row[x * bits / 8] |= std::uint8_t(v << shift);
      }
    }
  }
  return b;
}

TEST(Picture, BitmapFilesLoadTheSamePixelsTheDecoderReads) {
  struct Case {
    const char* name;
    int width, height, bits, table;
    std::uint32_t (*index)(int, int);
  } cases[] = {
      {"24 bits, odd width, bottom-up", 13, 7, 24, 0, [](int x, int y) { return std::uint32_t(x * 19 << 16 | y * 31 << 8 | (x ^ y)); }},
      {"24 bits, top-down", 5, -4, 24, 0, [](int x, int y) { return std::uint32_t(0x102030 * (x + 1) + y); }},
      {"8 bits", 9, 6, 8, 256, [](int x, int y) { return std::uint32_t((x * 7 + y * 29) % 256); }},
      {"4 bits, top-down", 11, -5, 4, 16, [](int x, int y) { return std::uint32_t((x + 3 * y) % 16); }},
      {"1 bit", 19, 3, 1, 2, [](int x, int y) { return std::uint32_t((x + y) % 2); }},
      {"8 bits with a short table", 6, 4, 8, 10, [](int x, int y) { return std::uint32_t((x + y) % 12); }},
  };
  for (const Case& c : cases) {
    TByteBuffer bytes = MakeBmp(c.width, c.height, c.bits, c.table, c.index);
    // The decoder's result is the reference, so this test checks that the two loading paths agree.
    TRawImage want = DecodeBmp(bytes);
    TPicture picture;
    TMemoryStream s;
    Fill(s, bytes);
    picture.LoadFromStream(s);
    ASSERT_STREQ(picture.GetGraphic()->ClassName(), "TBitmap") << c.name;
    TRawImage got = picture.GetGraphic()->ToRawImage();
    ASSERT_EQ(got.Width, want.Width) << c.name;
    ASSERT_EQ(got.Height, want.Height) << c.name;
    EXPECT_EQ(got.Pixels, want.Pixels) << c.name;
    // Saved again, it reads back the same.
    TMemoryStream out;
    picture.GetGraphic()->SaveToStream(out);
    out.SetPosition(0);
    TPicture again;
    again.LoadFromStream(out);
    EXPECT_EQ(again.GetGraphic()->ToRawImage().Pixels, want.Pixels) << c.name;
  }
  // A file cut short in its rows is refused, as the decoder refuses it.
  TByteBuffer cut = MakeBmp(8, 8, 24, 0, [](int, int) { return 0x808080u; });
  // The file is 54 + 8 * 24 = 246 bytes. Dropping 10 leaves the headers whole and cuts only the
  // last stored row, while the header still states the full size.
  cut.resize(cut.size() - 10);
  TMemoryStream s;
  Fill(s, cut);
  TPicture picture;
  EXPECT_THROW(picture.LoadFromStream(s), EInvalidGraphic);
}

// An animated GIF through a picture: the picture shows the first frame, the animation keeps
// every frame as the decoder composed it, and a file that fails to load leaves both as they
// were.
TEST(Picture, AnimatedGifShowsItsFirstFrameAndKeepsEveryFrame) {
  const std::vector<std::uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  auto frames = [](std::uint8_t first, std::uint8_t second) {
    // The first frame covers the whole 3 by 2 picture and the second only two pixels of its top
    // row, starting at x = 1, so a full second picture has to be composed and cannot be read
    // straight from its data.
    return std::vector<TGifFrameSpec>{{0, 0, 3, 2, {first, 1, 2, 3, first, 1}, 10},
                                      {1, 0, 2, 1, {second, second}, 20}};
  };
  const TByteBuffer one = MakeGif(3, 2, palette, frames(1, 2), 0);
  const TByteBuffer other = MakeGif(3, 2, palette, frames(3, 0), 0);
  TPicture picture;
  // Both files go into the same picture, so frames kept from the first load would be caught when
  // the second is compared.
  for (const TByteBuffer* bytes : {&one, &other}) {
    const TAnimatedImage want = DecodeGif(*bytes);
    ASSERT_EQ(want.Frames.size(), 2u);
    TMemoryStream s;
    Fill(s, *bytes);
    picture.LoadFromStream(s);
    auto* gif = dynamic_cast<TGIFImage*>(picture.GetGraphic());
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->ToRawImage().Pixels, want.Frames[0].Image.Pixels);
    for (int pass = 0; pass < 2; ++pass) {  // asking twice gives the same frames
      const TAnimatedImage& got = gif->Animation();
      ASSERT_EQ(got.Frames.size(), 2u);
      for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(got.Frames[i].Image.Pixels, want.Frames[i].Image.Pixels) << i;
        EXPECT_EQ(got.Frames[i].DelayMs, want.Frames[i].DelayMs) << i;
      }
    }
    // Asking for the animation must not change which frame the picture itself shows.
    EXPECT_EQ(gif->ToRawImage().Pixels, want.Frames[0].Image.Pixels);
  }
  // A broken file is refused by the GIF itself and leaves it showing what it showed.
  auto* gif = dynamic_cast<TGIFImage*>(picture.GetGraphic());
  ASSERT_NE(gif, nullptr);
  // The loop loaded this file last, so its frames are the ones that have to survive the failed
  // load.
  const TAnimatedImage kept = DecodeGif(other);
  // Half the file keeps the GIF signature but loses later data, so the failure comes after
  // decoding has begun.
  TByteBuffer cut(other.begin(), other.begin() + std::ptrdiff_t(other.size() / 2));
  EXPECT_THROW(gif->LoadFromBytes(cut), EInvalidGraphic);
  EXPECT_EQ(gif->ToRawImage().Pixels, kept.Frames[0].Image.Pixels);
  ASSERT_EQ(gif->Animation().Frames.size(), 2u);
  EXPECT_EQ(gif->Animation().Frames[0].Image.Pixels, kept.Frames[0].Image.Pixels);
  EXPECT_EQ(gif->Animation().Frames[1].Image.Pixels, kept.Frames[1].Image.Pixels);
}

TEST(Picture, AssignCopiesTheGraphicAndBitmapReplacesOtherKinds) {
  TPicture a, b;
  TMemoryStream s;
  Fill(s, EncodePng(TRawImage(5, 5, 0x80FFFFFF)));
  a.LoadFromStream(s);
  b.Assign(&a);
  // Assign makes a separate graphic of the same class; sharing one object would let the change to
  // b below reach a.
  ASSERT_NE(b.GetGraphic(), a.GetGraphic());
  EXPECT_STREQ(b.GetGraphic()->ClassName(), "TPngImage");
  EXPECT_TRUE(b.GetGraphic()->GetTransparent());
  // Asking for Bitmap on a picture that holds another kind discards that graphic and puts an empty
  // bitmap in its place. To convert the content instead, assign the graphic to a TBitmap.
  TBitmap* bitmap = b.Bitmap();
  EXPECT_TRUE(bitmap->GetEmpty());
  EXPECT_STREQ(a.GetGraphic()->ClassName(), "TPngImage");
}

TEST(Picture, FileWithUnknownContentNamesItsExtension) {
  std::string path = TestTempFolder() / "gfx_graphics_test.xyz";
  {
    // The inner block closes the file before it is loaded, so the content is written out and the
    // handle released.
    TFileStream f(path, fmCreate);
    f.WriteString("hello");
  }
  TPicture picture;
  try {
    picture.LoadFromFile(path);
    // This records a failure without returning, so the file is still removed at the end.
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidGraphic& e) {
    EXPECT_NE(std::string(e.what()).find(".xyz"), std::string::npos) << e.what();
  }
  std::filesystem::remove(path);
}

// ---- image lists ------------------------------------------------------------------------------
TEST(ImageList, AddMaskedCutsAStripAndNotifiesLinks) {
  TImageList list(nullptr);
  list.SetWidth(4);
  list.SetHeight(4);
  TChangeLink link;
  int linkChanges = 0;
  link.OnChange = [&](TObject*) { ++linkChanges; };
  list.RegisterChanges(&link);

  TBitmap strip;
  // A strip 12 wide holds three images of width 4. The last one stays entirely in the mask colour
  // and still counts as an image.
  Filled(strip, 12, 4, clFuchsia);
  strip.Canvas()->Brush()->SetColor(clRed);
  strip.Canvas()->FillRect(TRect{1, 1, 3, 3});
  strip.Canvas()->Brush()->SetColor(clBlue);
  // Columns 5 and 6 of the strip are columns 1 and 2 of the second image.
  strip.Canvas()->FillRect(TRect{5, 1, 7, 3});
  // The result is the index of the first image added, and the links are told once for the whole
  // strip, not once per image.
  EXPECT_EQ(list.AddMasked(&strip, clFuchsia), 0);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(linkChanges, 1);
  EXPECT_EQ(ArgbAlpha(list.Image(0).At(0, 0)), 0);     // the mask colour is transparent
  // Images in the list are raw ARGB, so opaque blue is 0xFF0000FF here, while the same low bytes
  // in a TColor would be red.
  EXPECT_EQ(list.Image(1).At(1, 1), 0xFF0000FFu);      // blue in the second image

  TBitmap out;
  list.GetBitmap(1, &out);
  EXPECT_EQ(out.GetWidth(), 4);
  // The extracted bitmap shows white where the image is transparent, not the original mask colour.
  EXPECT_EQ(out.Canvas()->GetPixel(0, 0), clWhite);
  EXPECT_EQ(out.Canvas()->GetPixel(2, 2), clBlue);

  // Once unregistered, the link must not hear of the deletion, so its counter stays at 1.
  list.UnRegisterChanges(&link);
  list.Delete(0);
  EXPECT_EQ(linkChanges, 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_THROW(list.Delete(5), EInvalidOperation);
}

TEST(ImageList, DisabledDrawingIsTheGreyEmbossedShape) {
  TImageList list(nullptr);
  list.SetWidth(4);
  list.SetHeight(4);
  TBitmap image;
  Filled(image, 4, 4, clWhite);
  image.Canvas()->Brush()->SetColor(clRed);
  image.Canvas()->FillRect(TRect{1, 1, 3, 3});
  list.AddMasked(&image, clWhite);

  TBitmap dest;
  Filled(dest, 6, 6, clBtnFace);
  list.Draw(dest.Canvas(), 0, 0, 0, true);
  EXPECT_EQ(dest.Canvas()->GetPixel(1, 1), clRed);
  EXPECT_EQ(TColor(dest.Canvas()->GetPixel(0, 0)), TColor(ColorToRGB(clBtnFace)));  // masked: untouched

  // Repainting the background removes the enabled drawing, so the checks below see only the
  // disabled one.
  Filled(dest, 6, 6, clBtnFace);
  list.Draw(dest.Canvas(), 0, 0, 0, false);
  EXPECT_EQ(TColor(dest.Canvas()->GetPixel(1, 1)), TColor(ColorToRGB(clBtnShadow)));
  // The shape covers 1 to 2 in both directions. Its highlight copy is shifted by one pixel down
  // and right, so (3, 3) shows highlight alone, while at (1, 1) the shadow copy is seen.
  EXPECT_EQ(TColor(dest.Canvas()->GetPixel(3, 3)), TColor(ColorToRGB(clBtnHighlight)));
  EXPECT_EQ(TColor(dest.Canvas()->GetPixel(0, 0)), TColor(ColorToRGB(clBtnFace)));
}

TEST(ImageList, ChangeLinkOutlivingTheListIsSafe) {
  TChangeLink link;
  {
    // The link is declared outside this block and so lives longer than the list. The list has to
    // clear Sender as it goes, or the link would keep the address of a destroyed object.
    TImageList list(nullptr);
    list.RegisterChanges(&link);
    EXPECT_EQ(link.Sender, &list);
  }
  EXPECT_EQ(link.Sender, nullptr);
}

// Paints a small scene and writes it as PNG for a person to look at.
TEST(Canvas, RendersASceneToPng) {
  TBitmap b;
  Filled(b, 120, 80, clBtnFace);
  TCanvas* c = b.Canvas();
  c->Pen()->SetColor(clNavy);
  c->Brush()->SetColor(clYellow);
  c->Ellipse(10, 10, 60, 50);
  c->Brush()->SetStyle(bsDiagCross);
  c->Brush()->SetColor(clGreen);
  c->Rectangle(65, 10, 110, 50);
  c->Pen()->SetWidth(3);
  c->Pen()->SetColor(clRed);
  c->MoveTo(10, 70);
  c->LineTo(110, 60);
  c->Polyline({{10, 55}, {30, 65}, {50, 55}});
  TImageList list(nullptr);
  TBitmap glyph;
  Filled(glyph, 16, 16, clFuchsia);
  glyph.Canvas()->Brush()->SetColor(clBlue);
  glyph.Canvas()->Ellipse(2, 2, 14, 14);
  list.AddMasked(&glyph, clFuchsia);
  // The red line passes near y = 63 at x = 77, so the glyph has to be drawn after it for the blue
  // pixel checked below to be on top. That pixel is (7, 7) within the glyph.
  list.Draw(c, 70, 55, 0, true);
  list.Draw(c, 92, 55, 0, false);
  TByteBuffer png = EncodePng(b.ToRawImage());
  std::string path = TestTempFolder() / "gfx_canvas_scene.png";
  // Binary mode keeps the PNG bytes unchanged on platforms that translate line ends. The file is
  // left in place for viewing.
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);
  EXPECT_EQ(c->GetPixel(35, 30), clYellow);
  EXPECT_EQ(c->GetPixel(77, 62), clBlue);
}

TEST(Canvas, TextMeasuresAndLaysOutWithTheCanvasFont) {
  TBitmap b;
  Filled(b, 200, 40, clWhite);
  TCanvas* c = b.Canvas();
  const int normal = c->TextWidth("Calibration");
  EXPECT_GT(normal, 0);
  EXPECT_GT(c->TextHeight("gh"), 0);
  c->Font()->SetSize(16);
  EXPECT_GT(c->TextWidth("Calibration"), normal);  // the new font is selected

  TRect r{0, 0, 60, 0};
  std::string text = "one two three four five";
  // With tfCalcRect the rectangle is both input and result: its width of 60 limits the lines, and
  // its height grows from 0 to fit the wrapped text.
  c->TextRect(r, text, TTextFormat{tfCalcRect, tfWordBreak});
  EXPECT_LE(r.Width(), 60);
  EXPECT_GT(r.Height(), c->TextHeight("one"));  // wrapped onto several lines

  c->Font()->SetColor(clBlack);
  c->Brush()->SetStyle(bsClear);
  // The letter is outside ASCII, so this also needs the text to be decoded into characters and a
  // glyph to be found.
  c->TextOut(2, 2, "Ж");
  // Which pixels a glyph covers depends on the font, so any pixel in the area that is no longer
  // white counts as ink.
  bool inked = false;
  for (int y = 2; y < 30 && !inked; ++y)
    for (int x = 2; x < 30 && !inked; ++x) inked = c->GetPixel(x, y) != clWhite;
  EXPECT_TRUE(inked);
  EXPECT_GT(c->GetPenPos().X, 2);  // TextOut moves the pen past the text
}

// Code that measures or draws on Canvas->Handle itself (GetTextMetrics, DrawText, GDI
// lines) finds the canvas's font, pen and brush in it, including ones changed since the
// last drawing call.
TEST(Canvas, HandleHoldsTheCurrentFontPenAndBrush) {
  TBitmap b;
  Filled(b, 40, 20, clWhite);
  TCanvas* c = b.Canvas();
  c->Font()->SetHeight(-20);
  c->TextWidth("x");  // a larger font is selected now; the next one must replace it
  c->Font()->SetName("MS Sans Serif");
  c->Font()->SetHeight(-11);
  c->Pen()->SetColor(clRed);
  c->Brush()->SetColor(clLime);
  // No drawing or measuring call comes between the changes above and this read, so GetHandle
  // itself must select the new font, pen and brush.
  HDC dc = c->GetHandle();
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_EQ(tm.tmHeight, 13);
  EXPECT_EQ(c->TextHeight("Ay"), tm.tmHeight);
  RECT r{0, 0, 1000, 100};
  // DT_CALCRECT measures without drawing and stores the extent in the rectangle; since left is 0,
  // right is the text width.
  DrawText(dc, "Calibration", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(r.right, c->TextWidth("Calibration"));
  Rectangle(dc, 0, 0, 10, 10);
  EXPECT_EQ(c->GetPixel(0, 0), clRed);
  EXPECT_EQ(c->GetPixel(5, 5), clLime);
  // A change after the handle was read is taken the next time it is read.
  c->Font()->SetHeight(-13);
  // The handle is read again because the font change is only guaranteed to be selected by that
  // call, not in the value kept in dc.
  ASSERT_TRUE(GetTextMetrics(c->GetHandle(), &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(c->TextHeight("Ay"), 16);
}

// A canvas that has no device context gives no handle and draws nothing.
TEST(Canvas, WithoutADeviceContextTheHandleIsNull) {
  TCanvas c;
  EXPECT_EQ(c.GetHandle(), nullptr);
}

// Opening a FIFO for reading normally waits until a writer appears, so a loader that simply opened
// the path would hang here.
TEST(Picture, AFifoNamedAsAPictureIsRefusedWithoutBlocking) {
  const TTempFolder folder("lorm-picture");
  ASSERT_TRUE(folder.Made()) << folder.Error();
  const std::string fifo = folder / "image.png";
  ASSERT_TRUE(MakeFifo(fifo));
  bool refused = false;
  // The exception is caught inside the callback and noted in a flag, so returning in time and
  // being refused are checked separately.
  ASSERT_TRUE(ReturnsWithoutBlocking(fifo, [&] {
    try {
      TPicture().LoadFromFile(fifo);
    } catch (const EFOpenError&) {
      refused = true;
    }
  }));
  EXPECT_TRUE(refused);
}
