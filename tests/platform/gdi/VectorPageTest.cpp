// A printer page drawn as vectors: the same drawing on a plain surface DC and on a vector
// page, the page written onto white at scale 1, must give the same pixels; solid fills and
// lines never touch the page's pixels, and everything else is written as image patches.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"

namespace {

// Runs the same drawing code on an ordinary surface DC and on a DC in vector page mode, then
// compares the pixels after the page is written through cairo. Scenes are plain functions taking a
// DC, so both sides receive identical calls. Where a scene needs vectors alone, the page's own
// surface must still hold its magenta fill before the page is written. The later tests cover
// reading pixels in the middle of a page, starting the next page, leaving the mode, and text
// order.
constexpr int kPageW = 64, kPageH = 48;
constexpr std::uint32_t kUntouched = 0xFFFF00FFu;  // magenta: pixels no drawing wrote

// Owns one cairo image surface and destroys it with the object, hence no copying: two owners would
// destroy it twice. DCs made from s have to be deleted while the Surface still exists.
struct Surface {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageW, kPageH);
  explicit Surface(std::uint32_t fill) {
    for (int y = 0; y < kPageH; ++y)
      for (int x = 0; x < kPageW; ++x) px(x, y) = fill;
    // The loop wrote to memory behind cairo's back; this tells cairo that the contents changed.
    cairo_surface_mark_dirty(s);
  }
  ~Surface() { cairo_surface_destroy(s); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  std::uint32_t& px(int x, int y) {
    // The stride counts bytes, not pixels, and may exceed the row's width, so the row is found
    // with byte arithmetic before the cast. Coordinates are not checked against the page size.
    auto* row = cairo_image_surface_get_data(s) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(s);
    return reinterpret_cast<std::uint32_t*>(row)[x];
  }
  // Flushes pending cairo drawing first and drops the unused top byte. The result is 0xRRGGBB,
  // while a COLORREF keeps red in the low byte: RGB(255, 0, 0) reads back here as 0xFF0000.
  std::uint32_t rgb(int x, int y) {
    cairo_surface_flush(s);
    return px(x, y) & 0xFFFFFFu;
  }
};

// The page of a vector DC written onto white at scale 1.
void WritePage(HDC Page, Surface& Out) {
  cairo_t* cr = cairo_create(Out.s);
  EXPECT_TRUE(DrawDCVectorPage(Page, cr, 1.0));
  cairo_destroy(cr);
}

HBITMAP Checker() {  // 6x6 of red and blue squares
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateBitmap(6, 6, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  // Squares are 3 pixels wide: (0,0) gives 0 + 0, even, so blue; (3,0) gives 1 + 0, odd, so red.
  // The caller must delete the returned bitmap.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) SetPixel(dc, x, y, (x / 3 + y / 3) % 2 ? RGB(255, 0, 0) : RGB(0, 0, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  return b;
}

void Blit(HDC Dc, int X, int Y, int W, int H, DWORD Rop) {
  HBITMAP b = Checker();
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, b);
  // The 6x6 picture is stretched to W by H, and its bitmap is deleted right after. A vector page
  // is written later, so it cannot rely on the source still being there.
  StretchBlt(Dc, X, Y, W, H, src, 0, 0, 6, 6, Rop);
  SelectObject(src, old);
  DeleteDC(src);
  DeleteObject(b);
}

void Fill(HDC Dc, RECT R, COLORREF C) {
  HBRUSH b = CreateSolidBrush(C);
  FillRect(Dc, &R, b);
  DeleteObject(b);
}

// Selects a new pen for the duration of Draw, then puts the old one back, since a pen must not be
// deleted while selected. Draw runs before the function returns, so callers can capture their
// locals by reference.
void WithPen(HDC Dc, int Style, int Width, COLORREF C, const std::function<void()>& Draw) {
  HPEN p = CreatePen(Style, Width, C);
  HGDIOBJ old = SelectObject(Dc, p);
  Draw();
  SelectObject(Dc, old);
  DeleteObject(p);
}

struct Scene {
  const char* Name;
  bool VectorsOnly;  // nothing in it needs the page's pixels
  // Called twice per scene, once for the plain DC and once for the vector one, so it must draw the
  // same thing each time.
  std::function<void(HDC)> Draw;
};

const Scene kScenes[] = {
    {"fills and rectangles", true,
     [](HDC dc) {
       Fill(dc, RECT{2, 2, 30, 20}, RGB(255, 255, 0));
       HBRUSH b = CreateSolidBrush(RGB(0, 128, 0));
       HGDIOBJ ob = SelectObject(dc, b);
       WithPen(dc, PS_SOLID, 1, RGB(0, 0, 0), [&] { Rectangle(dc, 10, 10, 50, 40); });
       WithPen(dc, PS_SOLID, 1, RGB(0, 128, 0), [&] { Rectangle(dc, 40, 4, 60, 12); });  // pen in the brush's colour
       SelectObject(dc, ob);
       DeleteObject(b);
       Fill(dc, RECT{20, 15, 25, 45}, RGB(255, 255, 255));  // white over colours
     }},
    {"lines and shapes", true,
     [](HDC dc) {
       WithPen(dc, PS_SOLID, 1, RGB(0, 0, 0), [&] {
         MoveToEx(dc, 1, 1, nullptr);
         LineTo(dc, 60, 40);  // diagonal
         MoveToEx(dc, 5, 2, nullptr);
         LineTo(dc, 5, 46);  // vertical
       });
       WithPen(dc, PS_SOLID, 3, RGB(200, 0, 0), [&] {
         POINT pts[] = {{10, 40}, {30, 20}, {55, 42}};
         Polyline(dc, pts, 3);
       });
       WithPen(dc, PS_DOT, 1, RGB(0, 0, 200), [&] {
         MoveToEx(dc, 2, 30, nullptr);
         LineTo(dc, 62, 30);
       });
       Ellipse(dc, 30, 2, 60, 22);
     }},
    {"fills under a clip region with a hole", true,
     [](HDC dc) {
       HRGN all = CreateRectRgn(4, 4, 60, 44);
       HRGN hole = CreateRectRgn(20, 14, 40, 30);
       // The region is both a source and the result: 4..60 by 4..44 loses the block 20..40 by
       // 14..30.
       CombineRgn(all, all, hole, RGN_DIFF);
       SelectClipRgn(dc, all);
       // Asks for the whole page, but the clip leaves a frame around the hole. The line at y = 22
       // below likewise shows just at x = 4..19 and 40..59.
       Fill(dc, RECT{0, 0, kPageW, kPageH}, RGB(0, 0, 160));
       WithPen(dc, PS_SOLID, 1, RGB(255, 0, 0), [&] {
         MoveToEx(dc, 0, 22, nullptr);
         LineTo(dc, kPageW, 22);
       });
       SelectClipRgn(dc, nullptr);
       DeleteObject(hole);
       DeleteObject(all);
     }},
    {"hatch brush and an inverted rectangle over fills", false,
     [](HDC dc) {
       Fill(dc, RECT{4, 4, 40, 30}, RGB(255, 0, 0));
       HBRUSH h = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
       RECT r{30, 20, 60, 44};
       FillRect(dc, &r, h);
       DeleteObject(h);
       RECT inv{10, 10, 50, 25};
       InvertRect(dc, &inv);  // reads the red fill below it
       Fill(dc, RECT{12, 12, 20, 40}, RGB(0, 160, 0));  // a fill over the patches
     }},
    {"pictures copied and combined with what lies below", false,
     [](HDC dc) {
       Fill(dc, RECT{0, 20, kPageW, 40}, RGB(0, 255, 0));
       Blit(dc, 4, 4, 12, 12, SRCCOPY);
       // Red or blue ANDed with green gives black, while over white the picture keeps its colours.
       // The target starts at y = 16 and the green at y = 20, so the top four rows show the second
       // case.
       Blit(dc, 30, 16, 24, 24, SRCAND);  // the picture and the green fill below
       WithPen(dc, PS_SOLID, 1, RGB(0, 0, 0), [&] {
         MoveToEx(dc, 0, 10, nullptr);
         LineTo(dc, kPageW, 10);  // a line across a picture
       });
       SetPixel(dc, 60, 2, RGB(10, 20, 30));
     }},
    {"more colours than a byte holds", true,
     [](HDC dc) {
       // Gives 300 different colours: the red part restarts at i = 256, where green changes from 0
       // to 100. Fills overlap, 60 to a row and 9 pixels down per row; the last row ends at 36 +
       // 12 = 48, the page's bottom.
       for (int i = 0; i < 300; ++i)
         Fill(dc, RECT{i % 60, i / 60 * 9, i % 60 + 3, i / 60 * 9 + 12}, RGB(i % 256, i / 256 * 100, 50));
       Fill(dc, RECT{10, 10, 50, 30}, RGB(255, 255, 255));
     }},
    {"flood fill inside an outline, gradients", false,
     [](HDC dc) {
       WithPen(dc, PS_SOLID, 1, RGB(128, 128, 128), [&] { Ellipse(dc, 4, 4, 40, 40); });
       HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
       HGDIOBJ ob = SelectObject(dc, b);
       // Starts at the centre of the ellipse and spreads until it meets the grey outline, so it
       // depends on pixels already drawn.
       FloodFill(dc, 22, 22, RGB(128, 128, 128));
       SelectObject(dc, ob);
       DeleteObject(b);
       // Vertex colours have 16 bits per channel, so 0xFF00 stands for 255. The rectangle uses the
       // first two vertices, the triangle all three.
       TRIVERTEX v[] = {{44, 4, 0xFF00, 0, 0, 0}, {60, 20, 0, 0, 0xFF00, 0}, {44, 44, 0, 0xFF00, 0, 0}};
       GRADIENT_RECT gr{0, 1};
       GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_H);
       GRADIENT_TRIANGLE tri{0, 1, 2};
       GradientFill(dc, v, 3, &tri, 1, GRADIENT_FILL_TRIANGLE);
     }},
};

}  // namespace

TEST(VectorPageTest, PagesLookAsTheirPixelsWouldAndFillsStayOutOfThePixels) {
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.Name);
    // The plain surface starts white because a blank page is white; the vector DC's surface starts
    // magenta so that any write to it shows.
    Surface plain(0xFFFFFFFFu), pixels(kUntouched), out(0xFFFFFFFFu);
    HDC p = CreateSurfaceDC(plain.s, POINT{0, 0}, nullptr);
    HDC v = CreateSurfaceDC(pixels.s, POINT{0, 0}, nullptr);
    ASSERT_TRUE(SetDCVectorPage(v, TRUE));
    scene.Draw(p);
    scene.Draw(v);
    if (scene.VectorsOnly) {
      bool untouched = true;
      for (int y = 0; y < kPageH; ++y)
        for (int x = 0; x < kPageW; ++x) untouched = untouched && pixels.px(x, y) == kUntouched;
      EXPECT_TRUE(untouched) << "fills and lines were drawn into the pixels";
    }
    WritePage(v, out);
    int differing = 0;
    std::string first;
    for (int y = 0; y < kPageH; ++y)
      for (int x = 0; x < kPageW; ++x)
        if (out.rgb(x, y) != plain.rgb(x, y)) {
          // The count is still zero at the first mismatch, so just that position and its two
          // colours are kept for the message.
          if (!differing++)
            first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(out.rgb(x, y)) + " for " +
                    std::to_string(plain.rgb(x, y));
        }
    EXPECT_EQ(differing, 0) << "first at " << first;
    // Both DCs go before the surfaces they draw on, which are destroyed at the end of the
    // iteration.
    DeleteSurfaceDC(v);
    DeleteSurfaceDC(p);
  }
}

// Reading a page's pixels brings them up to date; a written page leaves the next blank.
TEST(VectorPageTest, PixelsReadBackAndTheNextPageStartsBlank) {
  Surface pixels(kUntouched);
  HDC v = CreateSurfaceDC(pixels.s, POINT{0, 0}, nullptr);
  SetDCVectorPage(v, TRUE);
  Fill(v, RECT{0, 0, 20, 20}, RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(v, 5, 5), RGB(255, 0, 0));
  // Nothing was drawn here, yet white is expected and not the surface's magenta: reading brings up
  // a blank page with the drawing on it.
  EXPECT_EQ(GetPixel(v, 30, 30), RGB(255, 255, 255));
  Fill(v, RECT{0, 0, 10, 10}, RGB(0, 0, 255));  // after the pixels went live
  EXPECT_EQ(GetPixel(v, 5, 5), RGB(0, 0, 255));
  Surface first(0xFFFFFFFFu), second(0xFFFFFFFFu);
  WritePage(v, first);
  EXPECT_EQ(first.rgb(5, 5), 0x0000FFu);
  // Lies outside the later 10x10 blue fill but inside the 20x20 red one, so fills made before and
  // after the read must both reach the page.
  EXPECT_EQ(first.rgb(15, 15), 0xFF0000u);
  Fill(v, RECT{40, 40, 50, 45}, RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(v, 15, 15), RGB(255, 255, 255)) << "the first page's fill on the second";
  WritePage(v, second);
  EXPECT_EQ(second.rgb(15, 15), 0xFFFFFFu);
  EXPECT_EQ(second.rgb(45, 42), 0u);
  // Off again: drawing goes to the pixels.
  SetDCVectorPage(v, FALSE);
  Fill(v, RECT{60, 0, 64, 4}, RGB(0, 255, 0));
  EXPECT_EQ(pixels.rgb(61, 1), 0x00FF00u);
  // WritePage expects success, so the refusal outside vector mode is tested with a direct call.
  cairo_t* cr = cairo_create(second.s);
  EXPECT_FALSE(DrawDCVectorPage(v, cr, 1.0));
  cairo_destroy(cr);
  DeleteSurfaceDC(v);
}

// Texts stay texts, written over everything else on the page as a printed page always
// had them: a fill drawn after a text does not hide it, plain or underlined, clipped to a
// cell or not.
TEST(VectorPageTest, TextsAreWrittenOverTheFills) {
  Surface pixels(kUntouched), out(0xFFFFFFFFu);
  HDC v = CreateSurfaceDC(pixels.s, POINT{0, 0}, nullptr);
  SetDCVectorPage(v, TRUE);
  SetBkMode(v, TRANSPARENT);
  LOGFONT lf{};
  lf.lfHeight = -14;
  lf.lfWeight = FW_BOLD;
  HFONT plain = CreateFontIndirect(&lf);
  // The first font was created from the values lf held at that time, so changing lf now affects
  // just the second.
  lf.lfUnderline = TRUE;
  HFONT underlined = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(v, plain);
  TextOut(v, 2, 2, "WW", 2);
  RECT cell{2, 24, 20, 40};
  // Six letters run well past the cell, whose right edge is 20, so the clip has something to cut
  // off.
  ExtTextOut(v, 2, 24, ETO_CLIPPED, &cell, "WWWWWW", 6, nullptr);
  SelectObject(v, underlined);
  TextOut(v, 34, 2, "WW", 2);
  SelectObject(v, old);
  // Covers the whole page after the texts; drawn in plain call order, it would leave no dark
  // pixel.
  Fill(v, RECT{0, 0, kPageW, kPageH}, RGB(255, 255, 0));
  WritePage(v, out);
  // Counts pixels whose red part is below 0x60 in a half-open box. Yellow and white both have red
  // at 0xFF, so the background never counts, while black text does.
  auto dark = [&](int X0, int Y0, int X1, int Y1) {
    int n = 0;
    for (int y = Y0; y < Y1; ++y)
      for (int x = X0; x < X1; ++x) n += (out.rgb(x, y) & 0xFF0000u) < 0x600000u;
    return n;
  };
  EXPECT_GT(dark(0, 0, 30, 20), 10) << "plain text";
  EXPECT_GT(dark(0, 22, 20, 42), 10) << "clipped text";
  EXPECT_EQ(dark(21, 22, kPageW, 42), 0) << "clipped text outside its cell";
  EXPECT_GT(dark(32, 0, kPageW, 22), 10) << "underlined text";
  DeleteSurfaceDC(v);
  // The fonts can be deleted because the old font was selected back before the fill.
  DeleteObject(plain);
  DeleteObject(underlined);
}
