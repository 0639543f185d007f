// A caption drawn again with the same inputs is drawn from its kept layout: the pixels and
// the outputs must be those of a full layout, and any input that changes the drawing must
// not be served the layout of another. The reference is the same caption with an unknown
// tag ("<Q>", ignored by the engine), which is always laid out in full.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Deahtml.h"
#include "foundation/DeahtmlInternal.h"
#include "platform/vcl/Graphics.h"

namespace {

struct TDrawn {
  std::vector<uint32_t> Pixels;
  std::string Plain;
  int ExtentX = 0, ExtentY = 0;
};

struct TCase {
  const char* Name;
  std::string Text;
  TRect Bounds;
  int Points;
  TColor Color;
  TColor Brush;  // clNone: a clear brush
  bool Wrap, Office;
};

TDrawn Draw(const TCase& k, const std::string& text) {
  TBitmap bmp(160, 48);
  bmp.SetPixelFormat(pf32bit);
  TCanvas* c = bmp.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect{0, 0, 160, 48});
  c->Font()->SetName("Tahoma");
  c->Font()->SetSize(k.Points);
  c->Font()->SetColor(k.Color);
  if (k.Brush == clNone) c->Brush()->SetStyle(bsClear);
  else c->Brush()->SetColor(k.Brush);
  TDrawn d;
  std::string anchor, focused, title, id, value, type;
  int links = 0, hit = 0;
  TRect hot{}, ctrl{};
  if (k.Office)
    PanelHTMLDrawEx(c, text, k.Bounds, nullptr, -1, -1, -1, 0, 1, false, false, false, false, true, false, k.Wrap,
                    1.0, clBlue, clNone, clNone, clGray, anchor, d.Plain, focused, d.ExtentX, d.ExtentY, links, hit,
                    hot, nullptr, nullptr, 0);
  else
    HTMLDrawEx(c, text, k.Bounds, nullptr, -1, -1, -1, 0, 1, false, false, false, false, true, false, k.Wrap, false,
               1.0, clBlue, clNone, clNone, clGray, anchor, d.Plain, focused, title, d.ExtentX, d.ExtentY, links,
               hit, hot, ctrl, id, value, type, nullptr, nullptr, nullptr);
  // What the call leaves on the canvas counts too: a run drawn afterwards uses it.
  c->TextOut(100, 30, "x");
  for (int y = 0; y < 48; ++y) {
    const auto* row = static_cast<const uint32_t*>(bmp.ScanLine(y));
    d.Pixels.insert(d.Pixels.end(), row, row + 160);
  }
  return d;
}

TEST(MarkupCaptionCache, RepeatedCaptionsDrawAsAFullLayoutAndInputsAreNotMixedUp) {
  const std::string header = "<B>Плотность</B>, кг/м<SUP>3</SUP>";
  const TRect box{2, 2, 158, 46};
  // Consecutive cases share the text and differ in one input each.
  const TCase cases[] = {
      {"header", header, box, 8, clBlack, clNone, false, false},
      {"larger font", header, box, 10, clBlack, clNone, false, false},
      {"colour", header, box, 8, clRed, clNone, false, false},
      {"brush", header, box, 8, clBlack, clYellow, false, false},
      {"narrow box", header, TRect{2, 2, 60, 46}, 8, clBlack, clNone, false, false},
      {"moved box", header, TRect{12, 10, 158, 46}, 8, clBlack, clNone, false, false},
      {"wrapped", header, TRect{2, 2, 60, 46}, 8, clBlack, clNone, true, false},
      {"office", header, box, 8, clBlack, clNone, false, true},
      {"font tag", "<FONT face=\"Arial\" size=\"3\" color=\"#FF0000\" bgcolor=\"#00FF00\">Н</FONT>ормаль<BR><I>вт</I>",
       box, 8, clBlack, clNone, true, false},
      {"sub and strike", "H<SUB>2</SUB>O <S>и</S> <U>CO</U><SUB>2</SUB>", box, 8, clBlack, clNone, false, false},
      {"shadow", "<SHAD>Тень</SHAD>", box, 8, clBlack, clNone, false, false},
      {"office prefix", "&Файл и <B>правка</B>", box, 8, clBlack, clNone, false, true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    const TDrawn reference = Draw(k, k.Text + "<Q>");
    for (int round = 0; round < 2; ++round) {  // laid out, then drawn from what was kept
      const TDrawn d = Draw(k, k.Text);
      EXPECT_TRUE(d.Pixels == reference.Pixels) << "round " << round;
      EXPECT_EQ(d.Plain, reference.Plain);
      EXPECT_EQ(d.ExtentX, reference.ExtentX);
      EXPECT_EQ(d.ExtentY, reference.ExtentY);
    }
  }
}

// Draws a caption as a list row does, returning its pixels.
std::vector<uint32_t> DrawRow(TBitmap& bmp, const std::string& text) {
  TCanvas* c = bmp.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect{0, 0, 120, 16});
  c->Font()->SetName("Tahoma");
  c->Font()->SetSize(8);
  c->Brush()->SetStyle(bsClear);
  std::string anchor, plain, focused, title, id, value, type;
  int x = 0, y = 0, links = 0, hit = 0;
  TRect hot{}, ctrl{};
  HTMLDrawEx(c, text, TRect{1, 1, 119, 15}, nullptr, -1, -1, -1, 0, 1, false, false, false, false, true, false, false,
             false, 1.0, clBlue, clNone, clNone, clGray, anchor, plain, focused, title, x, y, links, hit, hot, ctrl, id,
             value, type, nullptr, nullptr, nullptr);
  std::vector<uint32_t> pixels;
  for (int row = 0; row < 16; ++row) {
    const auto* p = static_cast<const uint32_t*>(bmp.ScanLine(row));
    pixels.insert(pixels.end(), p, p + 120);
  }
  return pixels;
}

// A list scrolled through many rows keeps drawing the few captions that stay on screen (a
// header, the focused row) among ever new ones: those stay laid out, the rows scrolled away
// give way one by one, and the cache never holds more than its limit.
TEST(MarkupCaptionCache, CaptionsInUseStayWhileOthersFloodIn) {
  TBitmap bmp(120, 16);
  bmp.SetPixelFormat(pf32bit);
  const std::string header = "<B>Header</B> row", early = "<I>scrolled</I> away";
  const std::vector<uint32_t> headerPixels = DrawRow(bmp, header);
  DrawRow(bmp, early);
  const std::size_t before = deahtml::CaptionLayoutCount();
  std::size_t most = 0;
  const int flood = 3000;
  for (int i = 0; i < flood; ++i) {
    DrawRow(bmp, "<b>row</b> " + std::to_string(i));
    if (i % 40 == 0) {
      EXPECT_TRUE(DrawRow(bmp, header) == headerPixels) << i;
    }
    most = std::max(most, deahtml::KeptCaptionCount());
  }
  // Only the new rows were laid out: the header was drawn from its kept layout each time.
  EXPECT_EQ(deahtml::CaptionLayoutCount() - before, std::size_t(flood));
  EXPECT_EQ(most, std::size_t(256));
  // The caption drawn once before the flood has given way and is laid out again.
  DrawRow(bmp, early);
  EXPECT_EQ(deahtml::CaptionLayoutCount() - before, std::size_t(flood + 1));
  // Drawn again at once, it is kept.
  DrawRow(bmp, early);
  EXPECT_EQ(deahtml::CaptionLayoutCount() - before, std::size_t(flood + 1));
}

}  // namespace
