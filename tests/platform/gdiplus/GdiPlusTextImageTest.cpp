// Fonts and strings, images and bitmaps, and graphics on a device context.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "GdiPlusTestSupport.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/image/PngCodec.h"
#include "tests/support/TempFolder.h"

namespace {

// Tests text, images and device contexts by drawing and reading pixels back, and by comparing
// measured sizes with the ink that appears. The text tests mostly take font, format and brush from
// one bundle, measure a string and draw it with the same layout. The image tests take bitmaps
// through creation, pixel access, locking, drawing, saving and disposal, including the states in
// which a call must be refused. Nothing here starts GDI+; the tests need the environment that
// GdiPlusDrawingTest.cpp registers in the same binary. Objects held by neither the bundle nor a
// Canvas are released by hand.
constexpr ARGB kTextRed = 0xFFFF0000, kTextWhite = 0xFFFFFFFF, kTextBlack = 0xFF000000;

// Bundles the four objects a string call needs and owns them for the length of a test. The flags
// go straight to the string format, which is how tests ask for no wrapping or vertical text.
struct TextKit {
  GpFontFamily* family = nullptr;
  GpFont* font = nullptr;
  GpStringFormat* format = nullptr;
  GpBrush* brush = nullptr;
  explicit TextKit(REAL points = 12, int flags = 0) {
    EXPECT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
    EXPECT_EQ(GdipCreateFont(family, points, FontStyleRegular, UnitPoint, &font), Ok);
    EXPECT_EQ(GdipCreateStringFormat(flags, 0, &format), Ok);
    EXPECT_EQ(GdipCreateSolidFill(kTextBlack, &brush), Ok);
  }
  // Releases in the reverse order of creation, so the font goes before the family it was made
  // from.
  ~TextKit() {
    GdipDeleteBrush(brush);
    GdipDeleteStringFormat(format);
    GdipDeleteFont(font);
    GdipDeleteFontFamily(family);
  }
};

// The box of non-white pixels, or an empty rectangle.
GpRect InkBox(const Canvas& c) {
  // The limits start inside out, so the first inked pixel sets all four. If none is found x1 stays
  // -1, which marks the empty result. Ink means anything not exactly white, so the canvas must
  // have a white background.
  int x0 = c.w, y0 = c.h, x1 = -1, y1 = -1;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if (c.At(x, y) != kTextWhite) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  // The right and bottom limits are inclusive, hence the + 1: ink in columns 3 to 7 is 5 wide.
  return x1 < 0 ? GpRect{} : GpRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

TEST(GdiPlusText, FamiliesAreFoundThroughAliasesOnly) {
  GpFontFamily* f = nullptr;
  // An unknown name gives an error and no family, rather than some default face.
  EXPECT_EQ(GdipCreateFontFamilyFromName(u"No Such Face 123", nullptr, &f), FontFamilyNotFound);
  EXPECT_EQ(f, nullptr);
  for (const char16_t* name : {u"Arial", u"Tahoma", u"DejaVu Sans"}) {
    ASSERT_EQ(GdipCreateFontFamilyFromName(name, nullptr, &f), Ok);
    char16_t got[32];
    GdipGetFamilyName(f, got, 0);
    // The family must report the name it was asked for, whichever face serves it.
    EXPECT_EQ(std::u16string(got), std::u16string(name));
    GdipDeleteFontFamily(f);
  }
  GpFont* font = nullptr;
  EXPECT_EQ(GdipCreateFont(nullptr, 10, 0, UnitPoint, &font), InvalidParameter);
}

TEST(GdiPlusText, MeasuredBoxHoldsTheDrawnInk) {
  struct Case {
    StringAlignment align, lineAlign;
  };
  const Case cases[] = {{StringAlignmentNear, StringAlignmentNear},
                        {StringAlignmentCenter, StringAlignmentCenter},
                        {StringAlignmentFar, StringAlignmentFar}};
  for (const Case& k : cases) {
    Canvas c(200, 60);
    TextKit t;
    GdipSetStringFormatAlign(t.format, k.align);
    GdipSetStringFormatLineAlign(t.format, k.lineAlign);
    GdipSetTextRenderingHint(c.g, TextRenderingHintAntiAlias);
    // The layout spans x from 10 to 190 with its middle at 100; the centre and far checks below
    // use these numbers.
    const GpRectF layout{10, 5, 180, 50};
    GpRectF box;
    int fitted = 0, lines = 0;
    ASSERT_EQ(GdipMeasureString(c.g, u"Калибровка Ag", -1, t.font, &layout, t.format, &box, &fitted, &lines), Ok);
    // Ten letters, a space and two letters make 13 characters; the -1 lets the call find the end
    // of the string by its terminating zero.
    EXPECT_EQ(fitted, 13);
    EXPECT_EQ(lines, 1);
    ASSERT_EQ(GdipDrawString(c.g, u"Калибровка Ag", -1, t.font, &layout, t.format, t.brush), Ok);
    const GpRect ink = InkBox(c);
    ASSERT_GT(ink.Width, 0);
    // One pixel of slack on each side allows for smoothed edges that spill past the measured box.
    EXPECT_GE(ink.X, box.X - 1);
    EXPECT_GE(ink.Y, box.Y - 1);
    EXPECT_LE(ink.X + ink.Width, box.X + box.Width + 1);
    EXPECT_LE(ink.Y + ink.Height, box.Y + box.Height + 1);
    EXPECT_GT(box.Width, ink.Width) << "GDI+ pads the measured box";
    if (k.align == StringAlignmentCenter) {
      EXPECT_NEAR(ink.X + ink.Width / 2.0, 100, 3);
    } else if (k.align == StringAlignmentFar) {
      // The tolerance is wider than for centred text because the padding inside the box keeps the
      // ink a little away from the right edge at 190.
      EXPECT_NEAR(ink.X + ink.Width, 190, 5);
    } else {
      c.Save("gdiplus_text.png");
    }
  }
}

// A word too long for its box breaks between two of its own characters: the first line is
// exactly some beginning of the word drawn alone, never that beginning with a hyphen added.
TEST(GdiPlusText, BrokenWordGetsNoHyphen) {
  const std::u16string word = u"Пересчитать";
  TextKit wrap(8);
  Canvas probe(300, 40);
  // A layout without width or height sets no limit, so this measures the word on a single line.
  const GpRectF unbounded{0, 0, 0, 0};
  GpRectF whole;
  ASSERT_EQ(GdipMeasureString(probe.g, word.c_str(), -1, wrap.font, &unbounded, wrap.format, &whole, nullptr, nullptr),
            Ok);
  REAL lineHeight = 0;
  GdipGetFontHeight(wrap.font, probe.g, &lineHeight);
  // Sixty percent of the full width is too little for one line and enough for two. A width of 72,
  // for example, gives 43.2, cut to 43.
  const GpRectF narrow{0, 0, REAL(int(whole.Width * 0.6f)), 60};
  int lines = 0;
  GpRectF box;
  GdipMeasureString(probe.g, word.c_str(), -1, wrap.font, &narrow, wrap.format, &box, nullptr, &lines);
  ASSERT_EQ(lines, 2);
  Canvas broken(100, 60);
  GdipDrawString(broken.g, word.c_str(), -1, wrap.font, &narrow, wrap.format, wrap.brush);
  // Only the first line is compared. Cutting the height down to whole rows keeps the second line
  // out of the comparison.
  const int rows = int(lineHeight);
  // Without wrapping a prefix cannot be broken in turn, so it always shows as one line from the
  // same origin.
  TextKit single(8, StringFormatFlagsNoWrap);
  int matching = -1;
  // Tries prefixes of 1 to 10 of the 11 letters and stops at the first whose pixels all match. An
  // added hyphen would be ink that no prefix has, so nothing would match.
  for (std::size_t k = 1; k < word.size() && matching < 0; ++k) {
    Canvas prefix(100, 60);
    GdipDrawString(prefix.g, word.c_str(), int(k), single.font, &narrow, single.format, single.brush);
    bool same = true;
    for (int y = 0; y < rows && same; ++y)
      for (int x = 0; x < 100 && same; ++x) same = prefix.At(x, y) == broken.At(x, y);
    if (same) matching = int(k);
  }
  EXPECT_GT(matching, 0) << "the first line is no beginning of the word";
  // The picture is written only on failure, to show what the first line looked like.
  if (matching < 0) broken.Save("gdiplus_broken_word.png");
}

// A caption of tens of thousands of characters wrapped into a button-sized box lays out at
// once, line for line as a short one does: words one to a line, and a run without spaces
// broken every same number of characters.
TEST(GdiPlusText, AVeryLongTextWrapsInANarrowBoxAtOnceAndLineForLine) {
  Canvas c(200, 100);
  TextKit wrap(10);
  REAL lineHeight = 0;
  GdipGetFontHeight(wrap.font, c.g, &lineHeight);
  // The width of 150 forces wrapping, while a height of 0 leaves the number of lines unlimited.
  const GpRectF narrow{0, 0, 150, 0};
  // Clears the line count first, so that a failed call cannot pass off the count of an earlier
  // one.
  auto measure = [&](const std::u16string& text, int& lines) {
    GpRectF box;
    lines = 0;
    EXPECT_EQ(GdipMeasureString(c.g, text.c_str(), int(text.size()), wrap.font, &narrow, wrap.format, &box, nullptr, &lines),
              Ok);
    return box;
  };
  // Words as wide as most of the box, so that each takes a line of its own.
  const std::u16string word = u"Калибровочный ";
  std::u16string words, run;
  // Each word is 13 letters and a space, so 5000 of them make 70000 characters, the same length as
  // the run below.
  for (int i = 0; i < 5000; ++i) words += word;
  // A percent sign stands at index 96, 193 and so on among the wide letters. There is no space
  // anywhere, so each line has to break inside the run.
  for (int i = 0; i < 70000; ++i) run += i % 97 == 96 ? u'%' : u'W';
  int shortLines = 0, longLines = 0;
  measure(word + word + word, shortLines);
  // The count of 5000 expected below holds only if one word fills a line, so the test stops here
  // when the font or the box no longer gives that.
  ASSERT_EQ(shortLines, 3) << "the word no longer fills a line; the box needs resizing";
  // The clock covers the three measurements that follow; the drawing at the end is not timed.
  const auto start = std::chrono::steady_clock::now();
  const GpRectF wordsBox = measure(words, longLines);
  EXPECT_EQ(longLines, 5000);
  EXPECT_NEAR(wordsBox.Height, 5000 * lineHeight, 5000 * lineHeight * 0.02);
  // The run: a thousand characters take some lines; seventy thousand seventy times as many.
  measure(run.substr(0, 1000), shortLines);
  measure(run, longLines);
  // A partly filled last line counts as a whole one, and multiplying by 70 multiplies that
  // rounding too. If 1000 characters fill 90.3 lines they count as 91, which predicts 6370 against
  // a real 6321; the difference of 49 is within the 70 allowed.
  EXPECT_NEAR(longLines, 70.0 * shortLines, 70.0);
  // A generous limit that normal layout stays far below, but that work growing with the square of
  // the length would exceed.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
  EXPECT_EQ(GdipDrawString(c.g, run.c_str(), int(run.size()), wrap.font, &narrow, wrap.format, wrap.brush), Ok);
}

TEST(GdiPlusText, WrappingNoWrapAndHotkeyPrefix) {
  Canvas c(100, 100);
  TextKit wrap(10);
  const GpRectF narrow{0, 0, 60, 100};
  GpRectF box;
  int lines = 0;
  ASSERT_EQ(GdipMeasureString(c.g, u"one two three four", -1, wrap.font, &narrow, wrap.format, &box, nullptr, &lines),
            Ok);
  EXPECT_GT(lines, 1);
  EXPECT_LE(box.Width, 60);
  TextKit single(10, StringFormatFlagsNoWrap);
  // The same text and the same 60 wide layout as before; only the format flag differs, so the
  // single line is due to it alone.
  ASSERT_EQ(GdipMeasureString(c.g, u"one two three four", -1, single.font, &narrow, single.format, &box, nullptr, &lines),
            Ok);
  EXPECT_EQ(lines, 1);
  // "&File" shown with the prefix measures like "File"; without prefix handling the
  // ampersand is drawn.
  GdipSetStringFormatHotkeyPrefix(single.format, HotkeyPrefixShow);
  // No bounds again, so the three widths compared below are those of the bare text.
  const GpRectF wide{0, 0, 0, 0};
  GpRectF withPrefix, plain, literal;
  GdipMeasureString(c.g, u"&File", -1, single.font, &wide, single.format, &withPrefix, nullptr, nullptr);
  GdipMeasureString(c.g, u"File", -1, single.font, &wide, single.format, &plain, nullptr, nullptr);
  GdipSetStringFormatHotkeyPrefix(single.format, HotkeyPrefixNone);
  // The prefix mode belongs to the format and not to the call, so it has to be switched off before
  // this measurement.
  GdipMeasureString(c.g, u"&File", -1, single.font, &wide, single.format, &literal, nullptr, nullptr);
  // The ampersand takes no room when it is treated as a prefix, and the underline it brings does
  // not widen the text.
  EXPECT_FLOAT_EQ(withPrefix.Width, plain.Width);
  EXPECT_GT(literal.Width, plain.Width);
  // A length beyond the text's end stops at its terminating zero.
  GpRectF clamped;
  EXPECT_EQ(GdipMeasureString(c.g, u"File", 40, single.font, &wide, single.format, &clamped, nullptr, nullptr), Ok);
  EXPECT_FLOAT_EQ(clamped.Width, plain.Width);
}

// A font larger than the font engine renders (a stored size of a million pixels) is drawn
// at the largest size it renders: asking the engine for more leaves the face it shares
// with every other size of the family unusable, and text drawn after it in the family,
// by GDI+ or by GDI, comes out wrong.
TEST(GdiPlusText, AHugeFontLeavesLaterTextOfItsFamilyAsItWas) {
  // Draws one line through GDI on a fresh surface and returns the raw bytes, so two calls can be
  // compared for any change at all.
  const auto gdiText = [] {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 24);
    HDC dc = CreateSurfaceDC(s, POINT{0, 0}, nullptr);
    LOGFONT lf{};
    // A negative height asks for the size of the characters themselves rather than of the whole
    // line cell.
    lf.lfHeight = -11;
    lf.lfFaceName = "Tahoma";
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const std::string text = "Калибровка газа 0,125";
    TextOut(dc, 2, 4, text.c_str(), int(text.size()));
    // The earlier font is selected again first, because a font must not be deleted while a device
    // context still has it selected.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteSurfaceDC(dc);
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // Copies whole rows, stride times 24 bytes, since the data belongs to the surface and is gone
    // after the destroy call below.
    std::vector<unsigned char> pixels(data, data + std::size_t(cairo_image_surface_get_stride(s)) * 24);
    cairo_surface_destroy(s);
    return pixels;
  };
  // The GDI+ counterpart, with the size in pixels. Family and font are created anew on each call,
  // so whatever carries over between calls lies in the library or the font engine, not in these
  // objects.
  const auto gdiplusText = [](REAL pixels) {
    Canvas c(160, 24);
    GpFontFamily* family = nullptr;
    GpFont* font = nullptr;
    GpStringFormat* format = nullptr;
    GpBrush* brush = nullptr;
    EXPECT_EQ(GdipCreateFontFamilyFromName(u"Tahoma", nullptr, &family), Ok);
    EXPECT_EQ(GdipCreateFont(family, pixels, FontStyleRegular, UnitPixel, &font), Ok);
    GdipCreateStringFormat(0, 0, &format);
    GdipCreateSolidFill(kTextBlack, &brush);
    const GpRectF layout{2, 2, 156, 20};
    GpRectF box;
    EXPECT_EQ(GdipMeasureString(c.g, u"Калибровка газа", -1, font, &layout, format, &box, nullptr, nullptr), Ok);
    EXPECT_EQ(GdipDrawString(c.g, u"Калибровка газа", -1, font, &layout, format, brush), Ok);
    std::vector<ARGB> drawn;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) drawn.push_back(c.At(x, y));
    GdipDeleteBrush(brush);
    GdipDeleteStringFormat(format);
    GdipDeleteFont(font);
    GdipDeleteFontFamily(family);
    return drawn;
  };
  // Both references are taken before any huge font is used; taken later they could already hold
  // the damage the test looks for.
  const std::vector<unsigned char> gdiBefore = gdiText();
  const std::vector<ARGB> gdiplusBefore = gdiplusText(11);
  // Guards against a hollow pass: if nothing were drawn, every later comparison would match on
  // blank pixels.
  ASSERT_NE(std::count(gdiplusBefore.begin(), gdiplusBefore.end(), kTextWhite), int(gdiplusBefore.size()));
  // 1e30 is beyond even a 64-bit integer, so the size has to be limited while it is still a
  // floating point number.
  for (REAL huge : {REAL(1e6), REAL(3e7), REAL(1e30)}) {
    SCOPED_TRACE(huge);
    // The pixels of the huge text are not looked at. The call matters for its statuses, which are
    // checked inside, and for what it leaves behind.
    gdiplusText(huge);
    EXPECT_TRUE(gdiText() == gdiBefore) << "GDI text after the huge font";
    EXPECT_TRUE(gdiplusText(11) == gdiplusBefore) << "GDI+ text after the huge font";
  }
}

TEST(GdiPlusText, VerticalTextRunsDownwards) {
  Canvas c(40, 150);
  TextKit t(12, StringFormatFlagsDirectionVertical);
  const GpRectF layout{0, 0, 40, 150};
  GpRectF box;
  ASSERT_EQ(GdipMeasureString(c.g, u"Vertical", -1, t.font, &layout, t.format, &box, nullptr, nullptr), Ok);
  // The box is measured as it lies on the canvas: for vertical text the length of the line is the
  // height.
  EXPECT_GT(box.Height, box.Width);
  ASSERT_EQ(GdipDrawString(c.g, u"Vertical", -1, t.font, &layout, t.format, t.brush), Ok);
  const GpRect ink = InkBox(c);
  EXPECT_GT(ink.Height, 2 * ink.Width);
}

// ---- images -----------------------------------------------------------------------------------------

TEST(GdiPlusImages, PixelsResolutionAndRotation) {
  GpBitmap* bmp = nullptr;
  // A stride of 0 and no pixel pointer let the library allocate the memory itself.
  ASSERT_EQ(GdipCreateBitmapFromScan0(3, 2, 0, PixelFormat32bppARGB, nullptr, &bmp), Ok);
  ARGB px = 1;
  ASSERT_EQ(GdipBitmapGetPixel(bmp, 0, 0, &px), Ok);
  EXPECT_EQ(px, 0u) << "new ARGB bitmaps are transparent";
  ASSERT_EQ(GdipBitmapSetPixel(bmp, 2, 0, 0x80FF0000), Ok);
  ASSERT_EQ(GdipBitmapGetPixel(bmp, 2, 0, &px), Ok);
  // The half transparent red must come back exactly, so no rounding from alpha may remain in the
  // stored value.
  EXPECT_EQ(px, 0x80FF0000u);
  // The bitmap is 3 wide, so column 3 is the first one outside.
  EXPECT_EQ(GdipBitmapGetPixel(bmp, 3, 0, &px), InvalidParameter);
  EXPECT_EQ(GdipBitmapSetResolution(bmp, 0, 96), InvalidParameter);
  ASSERT_EQ(GdipBitmapSetResolution(bmp, 120, 72), Ok);
  REAL dpi = 0;
  GdipGetImageHorizontalResolution(bmp, &dpi);
  EXPECT_EQ(dpi, 120);
  GUID raw;
  GdipGetImageRawFormat(bmp, &raw);
  EXPECT_TRUE(raw == ImageFormatMemoryBMP);
  // Turning a quarter clockwise takes the top-right pixel to the bottom-right.
  ASSERT_EQ(GdipImageRotateFlip(bmp, Rotate90FlipNone), Ok);
  unsigned w = 0, h = 0;
  GdipGetImageWidth(bmp, &w);
  GdipGetImageHeight(bmp, &h);
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(h, 3u);
  // In a quarter turn clockwise, pixel (x, y) of an image h high moves to (h - 1 - y, x). With h =
  // 2, (2,0) goes to (1,2).
  ASSERT_EQ(GdipBitmapGetPixel(bmp, 1, 2, &px), Ok);
  EXPECT_EQ(px, 0x80FF0000u);
  // Mirroring the 2 wide result moves column 1 to column 0 and leaves the row alone.
  ASSERT_EQ(GdipImageRotateFlip(bmp, RotateNoneFlipX), Ok);
  ASSERT_EQ(GdipBitmapGetPixel(bmp, 0, 2, &px), Ok);
  EXPECT_EQ(px, 0x80FF0000u);
  GdipDisposeImage(bmp);
}

TEST(GdiPlusImages, LockBitsReadsAndWritesBack) {
  GpBitmap* bmp = nullptr;
  // Two rows of two BGR pixels, each row padded to 8 bytes.
  std::uint8_t padded[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  // Two pixels of three bytes are 6, padded to a stride of 8. Bytes 0, 0, 255 are blue, green,
  // red, so (0,0) is red; the second row starts at byte 8, and its second pixel is white.
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat24bppRGB, padded, &bmp), Ok);
  ARGB px;
  GdipBitmapGetPixel(bmp, 0, 0, &px);
  EXPECT_EQ(px, 0xFFFF0000u);
  GdipBitmapGetPixel(bmp, 1, 1, &px);
  EXPECT_EQ(px, 0xFFFFFFFFu);
  BitmapData data;
  // The right-hand column only, both rows, so the first locked pixel is (1,0) of the bitmap.
  const GpRect r{1, 0, 1, 2};
  // The read flag fills the buffer from the bitmap and the write flag has the changes copied back
  // on unlocking. The buffer is 32-bit although the bitmap is 24-bit, so both ways convert.
  ASSERT_EQ(GdipBitmapLockBits(bmp, &r, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
  // The refused lock is given the same structure, which has to stay as it was because its Scan0 is
  // used next.
  EXPECT_EQ(GdipBitmapLockBits(bmp, &r, ImageLockModeRead, PixelFormat32bppARGB, &data), WrongState);
  auto* p = static_cast<std::uint32_t*>(data.Scan0);
  EXPECT_EQ(p[0], 0xFF00FF00u);
  p[0] = 0xFF123456;
  // Single pixel access is also refused while the bits are locked. The new value can be read only
  // after unlocking.
  EXPECT_EQ(GdipBitmapGetPixel(bmp, 0, 0, &px), WrongState);
  ASSERT_EQ(GdipBitmapUnlockBits(bmp, &data), Ok);
  GdipBitmapGetPixel(bmp, 1, 0, &px);
  EXPECT_EQ(px, 0xFF123456u);
  EXPECT_EQ(GdipBitmapUnlockBits(bmp, &data), WrongState);
  GdipDisposeImage(bmp);
}

TEST(GdiPlusImages, PngFromMemoryDrawnWithColourKeyAndScaled) {
  TRawImage raw(4, 4, 0xFF00FF00);  // green with a magenta key colour on the left half
  // Columns 0 and 1 become the key colour in all rows; columns 2 and 3 stay green.
  for (int y = 0; y < 4; ++y) raw.At(0, y) = raw.At(1, y) = 0xFFFF00FF;
  const TByteBuffer png = EncodePng(raw);
  GpImage* img = nullptr;
  ASSERT_EQ(GdipLoadImageFromMemory(png.data(), png.size(), &img), Ok);
  GUID format;
  GdipGetImageRawFormat(img, &format);
  EXPECT_TRUE(format == ImageFormatPNG);
  unsigned frames = 0;
  ASSERT_EQ(GdipImageGetFrameCount(img, &FrameDimensionPage, &frames), Ok);
  EXPECT_EQ(frames, 1u);
  const std::uint8_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  GpImage* bad = nullptr;
  EXPECT_EQ(GdipLoadImageFromMemory(junk, sizeof junk, &bad), UnknownImageFormat);
  EXPECT_EQ(GdipLoadImageFromFile(u"/no/such/picture.png", &bad), FileNotFound);

  Canvas c(40, 20);
  GpImageAttributes* attr = nullptr;
  ASSERT_EQ(GdipCreateImageAttributes(&attr), Ok);
  // A pixel is keyed out when each of its channels lies in the range: red and blue from F0 to FF,
  // green exactly 0. Magenta falls inside and green does not.
  ASSERT_EQ(GdipSetImageAttributesColorKeys(attr, ColorAdjustTypeDefault, 1, 0xFFF000F0, 0xFFFF00FF), Ok);
  ASSERT_EQ(GdipDrawImageRectRect(c.g, img, 0, 0, 4, 4, 0, 0, 4, 4, UnitPixel, attr, nullptr, nullptr), Ok);
  EXPECT_EQ(c.At(0, 0), kTextWhite) << "the key colour is transparent";
  EXPECT_EQ(c.At(3, 3), 0xFF00FF00u);
  // Natural size and twice the size.
  ASSERT_EQ(GdipDrawImageI(c.g, img, 10, 0), Ok);
  // No attributes are passed this time, so the key colour is painted. At natural size the image
  // fills columns 10 to 13, and column 14 stays white.
  EXPECT_EQ(c.At(10, 0), 0xFFFF00FFu);
  EXPECT_EQ(c.At(13, 3), 0xFF00FF00u);
  EXPECT_EQ(c.At(14, 3), kTextWhite);
  // Nearest neighbour keeps the colours unmixed, so exact comparison works at twice the size.
  // Source column 1 covers 22 and 23, source column 2 covers 24 and 25.
  ASSERT_EQ(GdipSetInterpolationMode(c.g, InterpolationModeNearestNeighbor), Ok);
  ASSERT_EQ(GdipDrawImageRectI(c.g, img, 20, 0, 8, 8), Ok);
  EXPECT_EQ(c.At(23, 7), 0xFFFF00FFu);
  EXPECT_EQ(c.At(24, 7), 0xFF00FF00u);
  EXPECT_EQ(c.At(28, 7), kTextWhite);
  // Source rectangles are accepted in pixels, as above; points are answered with NotImplemented.
  EXPECT_EQ(GdipDrawImageRectRect(c.g, img, 0, 0, 4, 4, 0, 0, 4, 4, UnitPoint, nullptr, nullptr, nullptr),
            NotImplemented);
  // A callback that returns non-zero asks for the drawing to stop, which the call reports as
  // Aborted.
  EXPECT_EQ(GdipDrawImageRectRect(c.g, img, 0, 0, 4, 4, 0, 0, 4, 4, UnitPixel, nullptr,
                                  [](void*) -> BOOL { return 1; }, nullptr),
            Aborted);
  GdipDisposeImageAttributes(attr);

  // Save and load again.
  const std::string path = TestTempDir() + "gdiplus_roundtrip.png";
  // Widens byte by byte, which is right only for a path made of ASCII characters.
  std::u16string wpath(path.begin(), path.end());
  ASSERT_EQ(GdipSaveImageToFile(img, wpath.c_str(), &EncoderClsidPNG, nullptr), Ok);
  GpImage* again = nullptr;
  ASSERT_EQ(GdipLoadImageFromFile(wpath.c_str(), &again), Ok);
  ARGB px;
  GdipBitmapGetPixel(again, 3, 0, &px);
  EXPECT_EQ(px, 0xFF00FF00u);
  GdipDisposeImage(again);
  std::remove(path.c_str());
  GdipDisposeImage(img);
}

TEST(GdiPlusImages, GraphicsOnABitmapKeepsTheImageAlive) {
  GpBitmap* bmp = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(10, 10, 0, PixelFormat32bppARGB, nullptr, &bmp), Ok);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bmp, &g), Ok);
  GpBrush* red = nullptr;
  GdipCreateSolidFill(kTextRed, &red);
  ASSERT_EQ(GdipFillRectangleI(g, red, 2, 2, 4, 4), Ok);
  // A graphics still refers to the bitmap, so disposal is refused and the bitmap stays usable.
  // Once the graphics is deleted the same call succeeds at the end of the test.
  EXPECT_EQ(GdipDisposeImage(bmp), ObjectBusy);
  GdipDeleteGraphics(g);
  ARGB px;
  GdipBitmapGetPixel(bmp, 3, 3, &px);
  EXPECT_EQ(px, kTextRed);
  GdipBitmapGetPixel(bmp, 7, 7, &px);
  // The fill covers 2 to 5 both ways; (7,7) is outside it and keeps the transparent zero of a new
  // bitmap.
  EXPECT_EQ(px, 0u);
  GdipDeleteBrush(red);
  EXPECT_EQ(GdipDisposeImage(bmp), Ok);
}

// ---- device contexts ----------------------------------------------------------------------------------

TEST(GdiPlusDC, GraphicsOnADeviceContextHonoursItsOrigin) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
  // The context's origin is at (10,5) of the surface, so a fill from (0,0) to (2,2) must land on
  // (10,5) to (12,7).
  HDC dc = CreateSurfaceDC(s, POINT{10, 5}, nullptr);
  ASSERT_NE(dc, nullptr);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
  GpBrush* red = nullptr;
  GdipCreateSolidFill(kTextRed, &red);
  ASSERT_EQ(GdipFillRectangleI(g, red, 0, 0, 3, 3), Ok);
  GdipDeleteGraphics(g);
  GdipDeleteBrush(red);
  // The pixels are read directly from memory below, so pending drawing has to be written out
  // first.
  cairo_surface_flush(s);
  auto at = [&](int x, int y) {
    // The stride is in bytes, so the row offset is added to the byte pointer before the cast; x
    // then counts whole pixels.
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x];
  };
  EXPECT_EQ(at(10, 5), kTextRed);
  EXPECT_EQ(at(12, 7), kTextRed);
  // A new cairo image surface is all zero, so the pixel just left of the origin shows that nothing
  // was painted there.
  EXPECT_EQ(at(9, 5), 0u);
  DeleteSurfaceDC(dc);
  cairo_surface_destroy(s);
  EXPECT_EQ(GdipCreateFromHDC(nullptr, &g), InvalidParameter);
}

// A glossy button as the glow buttons paint one, saved for a person to look at.
TEST(GdiPlusSampler, GlossyButtonWithGlowAndCaption) {
  Canvas c(160, 60, 0xFFEFF3F8);
  GdipSetSmoothingMode(c.g, SmoothingModeAntiAlias);
  GdipSetTextRenderingHint(c.g, TextRenderingHintClearTypeGridFit);
  // Rounded outline from arcs joined by the open figure.
  GpPath* shape = nullptr;
  GdipCreatePath(FillModeAlternate, &shape);
  const REAL x = 10, y = 10, w = 140, h = 40, r = 6;
  // Each arc is a quarter of a 12 by 12 circle in its corner, going clockwise from the left side:
  // 180, 270, 0, then 90 degrees. The straight sides come from the joins, and closing the figure
  // adds the left one.
  GdipAddPathArc(shape, x, y, 2 * r, 2 * r, 180, 90);
  GdipAddPathArc(shape, x + w - 2 * r, y, 2 * r, 2 * r, 270, 90);
  GdipAddPathArc(shape, x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r, 0, 90);
  GdipAddPathArc(shape, x, y + h - 2 * r, 2 * r, 2 * r, 90, 90);
  GdipClosePathFigure(shape);
  GpRegion* clip = nullptr;
  GdipCreateRegionPath(shape, &clip);
  // The fills below are plain rectangles and an ellipse; this clip is what gives them the rounded
  // corners.
  GdipSetClipRegion(c.g, clip, CombineModeReplace);
  const GpRectF lower{x, y + h / 2, w, h / 2}, upper{x, y, w, h / 2};
  GpBrush *face = nullptr, *shine = nullptr, *glow = nullptr;
  // Covers y from 30 to 50. The sample at y = 44 is 0.7 of the way down, so red is 111 - 0.7 * 68,
  // about 63 or 0x3F, as in the colour expected at the end.
  GdipCreateLineBrushFromRect(&lower, 0xFF6FA8DC, 0xFF2B5F9E, LinearGradientModeVertical, WrapModeTile, &face);
  GdipFillRectangle(c.g, face, x, y + h / 2, w, h / 2);
  GdipCreateLineBrushFromRect(&upper, 0xA0FFFFFF, 0x5AFFFFFF, LinearGradientModeVertical, WrapModeTile, &shine);
  GpBrush* base = nullptr;
  GdipCreateSolidFill(0xFF8DBDE8, &base);
  // The opaque base has to come before the shine, which is translucent white and only lightens
  // what is already there.
  GdipFillRectangle(c.g, base, x, y, w, h / 2);
  GdipFillRectangle(c.g, shine, x, y, w, h / 2);
  GpPath* ellipse = nullptr;
  GdipCreatePath(FillModeAlternate, &ellipse);
  // The ellipse spans x 30 to 130 and y 30 to 70, centred on the button's bottom edge, so the clip
  // leaves only its upper half.
  GdipAddPathEllipse(ellipse, x + 20, y + h / 2, w - 40, h);
  GdipCreatePathGradientFromPath(ellipse, &glow);
  GdipSetPathGradientCenterColor(glow, 0xC0FFFFA0);
  int one = 1;
  // The same colour as the centre but with alpha 0, so the glow fades out without changing hue.
  const ARGB clear = 0x00FFFFA0;
  GdipSetPathGradientSurroundColorsWithCount(glow, &clear, &one);
  GdipFillPath(c.g, glow, ellipse);
  // The border is drawn without the clip, because half of its width lies outside the shape and
  // would be cut away.
  GdipResetClip(c.g);
  GpPen* border = nullptr;
  GdipCreatePen1(0xFF1F4E79, 1, UnitWorld, &border);
  GdipDrawPath(c.g, border, shape);
  GpPen* dots = nullptr;
  GdipCreatePen1(0xFF000000, 1, UnitWorld, &dots);
  GdipSetPenDashStyle(dots, DashStyleDot);
  GdipDrawRectangle(c.g, dots, x + 3, y + 3, w - 6, h - 6);
  TextKit t(10);
  GdipSetStringFormatAlign(t.format, StringAlignmentCenter);
  GdipSetStringFormatLineAlign(t.format, StringAlignmentCenter);
  // The ampersand in the caption is then not drawn but marks the letter after it as the hotkey.
  GdipSetStringFormatHotkeyPrefix(t.format, HotkeyPrefixShow);
  const GpRectF layout{x, y, w, h};
  ASSERT_EQ(GdipDrawString(c.g, u"&Пересчитать", -1, t.font, &layout, t.format, t.brush), Ok);
  c.Save("gdiplus_sampler.png");
  // The face keeps its colours where no text or glow reaches.
  EXPECT_COLOR_NEAR(c.At(15, 44), 0xFF3F75B1, 16);
  EXPECT_EQ(c.At(2, 2), 0xFFEFF3F8u) << "outside the button";
  for (GpBrush* b : {face, shine, glow, base}) GdipDeleteBrush(b);
  GdipDeletePen(border);
  GdipDeletePen(dots);
  GdipDeleteRegion(clip);
  GdipDeletePath(shape);
  GdipDeletePath(ellipse);
}
