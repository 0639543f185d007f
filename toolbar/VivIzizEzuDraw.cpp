// VivIzizEzu, the drawing primitives: colour arithmetic, banded gradients, GDI+ shapes,
// one-line captions, pictures with a colour key, caption-button glyphs. The composite
// button faces are in VivIzizEzuFaces.cpp.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/ComStream.h"
#include "platform/win/GlobalMemory.h"
#include "toolbar/VivIzizEzuInternal.h"

namespace VivIzizEzu {

namespace {
// Paints the parts from which tool bar faces are put together, on a canvas or a GDI+ graphics
// object. Colour routines split a TColor with Channels, compute on plain ints and rebuild it with
// Pack; GDI+ calls take the result of ColorToARGB instead. Shape and picture routines that accept
// both targets leave the choice to TSurface. Text goes through GDI+ where the font and the
// anti-aliasing mode allow it and through GDI otherwise, and pictures travel as encoded bytes to
// DrawImageBytes. Canvas routines leave their pen, brush or font changes behind, so callers set
// their own before drawing on.
struct TRgb {
  int R, G, B;
};
// ColorToRGB first turns system colours into real ones. Red sits in the lowest byte: 0xFF8040
// gives R 64, G 128, B 255.
TRgb Channels(TColor c) {
  COLORREF rgb = ColorToRGB(c);
  return {int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)};
}
// Clamping keeps an overshoot inside its own byte: a red of 300 would otherwise set a bit of
// green.
TColor Pack(int r, int g, int b) {
  auto clamp = [](int v) { return std::clamp(v, 0, 255); };
  return TColor(clamp(r) | (clamp(g) << 8) | (clamp(b) << 16));
}
// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

// ---- colour arithmetic ---------------------------------------------------------------------
ARGB ColorToARGB(TColor Color) {
  // GDI+ wants red in the high colour byte, the reverse of TColor, and an explicit alpha, here
  // opaque: 0x0000FF becomes 0xFFFF0000.
  TRgb c = Channels(Color);
  return 0xFF000000u | (ARGB(c.R) << 16) | (ARGB(c.G) << 8) | ARGB(c.B);
}

// Percent is the share of C1: 25 percent of a channel at 200 over one at 100 gives 125. At 0 and
// 100 the colour comes back as it was passed, with system colours unresolved.
TColor BlendColor(TColor C1, TColor C2, int Percent) {
  if (Percent >= 100) return C1;
  if (Percent <= 0) return C2;
  TRgb a = Channels(C1), b = Channels(C2);
  double f = Percent / 100.0;
  auto mix = [f](int x, int y) { return std::min(255, RoundEven(f * x + (1 - f) * y)); };
  return Pack(mix(a.R, b.R), mix(a.G, b.G), mix(a.B, b.B));
}

void DrawStylerBackGround(TCanvas* C, const TCustomVivIzizEzuStyler* Styler, int W, int H, const TRect* Within) {
  TBitmap* pic = Styler ? Styler->BackGround() : nullptr;
  // The size test also protects the tiling below, which divides by the picture's width and height
  // and steps by them.
  if (!pic || pic->GetEmpty() || pic->GetWidth() <= 0 || pic->GetHeight() <= 0) return;
  switch (Styler->BackGroundDisplay()) {
    case bdTile: {
      const int pw = pic->GetWidth(), ph = pic->GetHeight();
      int x0 = 1, y0 = 1, xEnd = W - 2, yEnd = H - 2;
      if (Within) {
        // From the first tile column and row that reach into Within (a tile at 1 + k * size
        // ends at 1 + (k + 1) * size) to the last that begins before its end.
        if (Within->Left > 1) x0 = 1 + (Within->Left - 1) / pw * pw;
        // With ph = 16 and Top = 40 the first row is 1 + 39 / 16 * 16 = 33, whose tile covers 33
        // to 48. The integer division has to come before the multiplication to stay on the tile
        // grid.
        if (Within->Top > 1) y0 = 1 + (Within->Top - 1) / ph * ph;
        xEnd = std::min(xEnd, Within->Right);
        yEnd = std::min(yEnd, Within->Bottom);
      }
      // Tiles are drawn whole, so the last column and row can reach past xEnd and yEnd.
      for (int y = y0; y < yEnd; y += ph)
        for (int x = x0; x < xEnd; x += pw) C->Draw(x, y, pic);
      break;
    }
    // A picture larger than the area gets a negative offset and hangs over evenly on both sides.
    // Within is used for tiling only.
    case bdCenter: C->Draw((W - pic->GetWidth()) / 2, (H - pic->GetHeight()) / 2, pic); break;
    case bdStretch: C->StretchDraw(TRect{2, 2, W - 2, H - 2}, pic); break;
  }
}

TColor DarkenColorPercent(TColor Color, int Percent) {
  // A negative percentage lightens. Each channel stays within 0..255, so that a channel
  // pushed past white or below black never spills into its neighbour.
  TRgb c = Channels(Color);
  // Computed in double because 100 - Percent could overflow an int for an extreme negative value.
  const double keep = 100.0 - double(Percent);
  // At 20 percent a channel of 200 becomes 160; at -50 it would be 300 and stops at 255. The clamp
  // comes before the cast, as converting a double beyond the int range is undefined.
  auto dark = [keep](int x) { return int(std::clamp(std::nearbyint(x * keep / 100.0), 0.0, 255.0)); };
  return Pack(dark(c.R), dark(c.G), dark(c.B));
}

// A negative Percent scales channels down: -30 turns 200 into 140. A positive one leaves nonzero
// channels as they are, because the factor is capped at 1, and only lifts zero channels to Percent
// itself: 30 turns 0 into 30.
TColor ChangeColorPercent(TColor Color, int Percent) {
  TRgb c = Channels(Color);
  auto change = [Percent](int x) {
    if (x == 0) return std::max(0, Percent);
    return RoundEven(std::min(100, 100 + Percent) / 100.0 * x);
  };
  return Pack(change(c.R), change(c.G), change(c.B));
}

int GetCornerRadius() { return IsWin7() ? 0 : 3; }

// ---- canvas routines ------------------------------------------------------------------------
void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, bool Horizontal, const TRect& R, int Bands,
                  const TRect* Within) {
  if (!Canvas) return;
  // Bands is a divisor below, so at least one band is assumed.
  if (Bands <= 0) Bands = 1;
  TRgb f = Channels(FromColor), t = Channels(ToColor);
  // The distance from the first to the last pixel, one less than the size. The operands are
  // converted first so that extreme coordinates don't overflow.
  const double span = Horizontal ? double(R.Right) - 1 - R.Left : double(R.Bottom) - 1 - R.Top;
  const double s = span / double(Bands);
  auto position = [s](int i) { return RoundEven(i * s); };
  auto take = [&](int i) {
    // Band 0 has exactly FromColor, while the last band stops one step short of ToColor: from 0 to
    // 200 in 40 bands, band 39 gets 195.
    TColor c = Pack(f.R + RoundEven(double(i) * (t.R - f.R) / Bands), f.G + RoundEven(double(i) * (t.G - f.G) / Bands),
                    f.B + RoundEven(double(i) * (t.B - f.B) / Bands));
    // Rectangle outlines with the pen and fills with the brush, so both need the band's colour.
    Canvas->Pen()->SetColor(c);
    Canvas->Brush()->SetColor(c);
  };
  auto draw = [&](int i) {
    take(i);
    // The extra pixel lets neighbours overlap, so rounded positions leave no gaps. At s = 2.5 the
    // bands begin at 0, 2, 5 and 8 and are 3 wide. A later band covers the overlap, which makes
    // the drawing order matter.
    int p = position(i), w = RoundEven(s) + 1;
    if (Horizontal) Canvas->Rectangle(R.Left + p, R.Top, R.Left + p + w, R.Bottom);
    else Canvas->Rectangle(R.Left, R.Top + p, R.Right, R.Top + p + w);
  };
  // Within, along the bands' axis and relative to where they start (a pixel of margin for
  // the pen); without it, or for a rectangle turned inside out, every band is drawn.
  const int start = Horizontal ? R.Left : R.Top;
  const bool cull = Within && s >= 0;
  // Taken in 64 bits, since the difference of two extreme coordinates may not fit an int.
  const std::int64_t withinLo = cull ? std::int64_t(Horizontal ? Within->Left : Within->Top) - start - 1 : 0;
  const std::int64_t withinHi = cull ? std::int64_t(Horizontal ? Within->Right : Within->Bottom) - start + 1 : 0;
  // The band drawn last sets the pen and brush, whether or not it was left out.
  auto last = [&] {
    if (cull) take(Bands - 1);
  };
  // Up to this count each band is drawn directly: a span of 40 allows 84. Beyond it s is under
  // 0.5, which the second method relies on.
  if (Bands <= 2 * (std::abs(span) + 2)) {
    int i = 0;
    if (cull) {
      // The positions run monotonically with the band number: the first band that ends
      // past withinLo.
      const int w = RoundEven(s) + 1;
      // Bands before a end at or before withinLo, and bands from b on end after it. If none
      // reaches past withinLo, a ends at Bands and nothing is drawn.
      int a = 0, b = Bands;
      while (a < b) {
        const int mid = a + (b - a) / 2;
        if (std::int64_t(position(mid)) + w <= withinLo) a = mid + 1;
        else b = mid;
      }
      i = a;
    }
    // Can stop at the first band that begins at or past withinHi, because later ones begin no
    // earlier.
    for (; i < Bands && (!cull || position(i) < withinHi); ++i) draw(i);
    last();
    return;
  }
  // Far more bands than pixels (a step count from a file or form may be anything up to
  // 2^31 - 1): the bands are then one pixel wide (|s| < 0.5), and what each pixel shows is
  // the last band drawn there. Only those bands are drawn, in band order, which gives the
  // very pixels, and the pen and brush, of drawing every band.
  std::vector<int> shown;
  const int first = position(0), final = position(Bands - 1);
  // In a rectangle turned inside out s is negative and the last band lies before the first, hence
  // the min and max.
  int from = std::min(first, final), to = std::max(first, final);
  if (cull) {
    from = int(std::max<std::int64_t>(from, withinLo));
    to = int(std::min<std::int64_t>(to, withinHi));
  }
  for (int x = from; x <= to; ++x) {
    // The positions run monotonically with the band number: find the last band that
    // begins at or before x (at or after x when they run backwards).
    int lo = 0, hi = Bands - 1;
    while (lo < hi) {
      // Rounds up so that lo = mid always makes progress; rounding down would loop forever once hi
      // is lo + 1.
      const int mid = lo + (hi - lo + 1) / 2;
      if (s >= 0 ? position(mid) <= x : position(mid) >= x) lo = mid;
      else hi = mid - 1;
    }
    // With a span of 40 and 1000 bands, this leaves 41 bands to draw, one for each position from 0
    // to 40.
    if (position(lo) == x) shown.push_back(lo);
  }
  // When positions run backwards the search finds the bands in descending order; sorting brings
  // back the band order.
  std::sort(shown.begin(), shown.end());
  for (int i : shown) draw(i);
  last();
}

void DrawVistaGradient(TCanvas* Canvas, const TRect& R, int UpperHeight, TColor Color, TColor ColorTo,
                       TColor Mirror, TColor MirrorTo, TColor Border, int Radius) {
  if (!Canvas) return;
  // The upper part includes the row at R.Top + UpperHeight, where the lower part begins. The lower
  // one is drawn second and owns that row, so no gap shows between them.
  DrawGradient(Canvas, Color, ColorTo, false, {R.Left, R.Top, R.Right, R.Top + UpperHeight + 1}, 40);
  DrawGradient(Canvas, Mirror, MirrorTo, false, {R.Left, R.Top + UpperHeight, R.Right, R.Bottom}, 40);
  if (Border == clNone) return;
  TGPGraphics g(Canvas->GetHandle());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPPen pen(ColorToARGB(Border));
  // The outline runs through X + W and Y + H, so one is taken off to keep it inside the exclusive
  // right and bottom edges.
  if (Radius > 0) DrawGDIPRoundRect(&g, &pen, R.Left, R.Top, R.Width() - 1, R.Height() - 1, Radius);
  else DrawGDIPPenRect(&g, &pen, R.Left, R.Top, R.Width() - 1, R.Height() - 1);
}

namespace {
// The stripped caption and the byte range of its hot key (Length 0: none). "&&" is a
// literal "&"; the last marked character wins.
struct THotKey {
  std::string Text;
  size_t Start = 0, Length = 0;
};
// Gives the length of a UTF-8 character from its first byte: 0xC3 starts one of 2 bytes. A stray
// continuation byte yields 4, which ScanHotKey cuts to the bytes left.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  return 4;
}
// "&Save && E&xit" becomes "Save & Exit" with Start 8 and Length 1, the "x". Start and Length
// count bytes of the stripped text, not of the input.
THotKey ScanHotKey(const std::string& s) {
  THotKey h;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '&' && i + 1 < s.size()) {
      if (s[i + 1] == '&') {
        h.Text += '&';
        i += 2;
        continue;
      }
      // Only the marker is skipped here. The marked character is appended by the next round, so
      // its place is the present end of Text.
      h.Start = h.Text.size();
      h.Length = std::min(Utf8Length(static_cast<unsigned char>(s[i + 1])), s.size() - i - 1);
      ++i;
      continue;
    }
    if (s[i] == '&') {  // a trailing single marker is dropped
      ++i;
      continue;
    }
    h.Text += s[i++];
  }
  return h;
}
}  // namespace

void DrawVerticalText(TCanvas* Canvas, const std::string& Text, TPoint P) {
  if (!Canvas) return;
  THotKey h = ScanHotKey(Text);
  int before = 0, keyWidth = 0, height = 0;
  // Measured before the font is turned: before is the distance along the text to the hot key, and
  // keyWidth is the length of its underline.
  if (h.Length) {
    before = Canvas->TextWidth(h.Text.substr(0, h.Start));
    keyWidth = Canvas->TextWidth(h.Text.substr(h.Start, h.Length));
    height = Canvas->TextHeight(h.Text);
  }
  int oldOrientation = Canvas->Font()->GetOrientation();
  // In tenths of a degree, so the text runs from top to bottom.
  Canvas->Font()->SetOrientation(2700);
  Canvas->TextOut(P.X, P.Y, h.Text);
  Canvas->Font()->SetOrientation(oldOrientation);
  if (!h.Length) return;
  Canvas->Pen()->SetColor(Canvas->Font()->GetColor());
  // The bottom of the turned letters faces left, so the underline is a vertical line on that side.
  // With P = (20, 5), height 13, before 12 and keyWidth 6 it stands at x = 8 and runs from y = 17
  // to 23.
  int x = P.X - height + 1, y1 = P.Y + before;
  Canvas->MoveTo(x, y1);
  Canvas->LineTo(x, y1 + keyWidth);
}

// Gives R the size W by H around its old centre: Left 10, Right 50 and W 20 give Right 40, then
// Left 20. Right and Bottom have to be set first, as they need the old Left and Top.
void CenterRect(TRect& R, int W, int H) {
  R.Right = (R.Left + R.Right + W) / 2;
  R.Bottom = (R.Top + R.Bottom + H) / 2;
  R.Left = R.Right - W;
  R.Top = R.Bottom - H;
}

namespace {
// LineTo leaves the end point unpainted, so callers pass one pixel past the last one they want.
void Line(TCanvas* C, int x1, int y1, int x2, int y2) {
  C->MoveTo(x1, y1);
  C->LineTo(x2, y2);
}
}  // namespace

void DrawCloseGlyph(TCanvas* Canvas, const TRect& R, TColor Color, int Size) {
  if (!Canvas) return;
  Canvas->Pen()->SetColor(Color);
  // Puts a third of the spare room before the glyph: Size 8 in a width of 20 starts at R.Left + 4.
  // The other large glyphs place themselves horizontally in the same way.
  int x0 = R.Left + (R.Width() - Size) / 3, y0 = R.Top + (R.Height() - Size) / 3, s = Size;
  // Each diagonal is a pair of lines one pixel apart, which makes it thicker; both diagonals fill
  // the rows y0 + 1 to y0 + s.
  Line(Canvas, x0, y0 + s, x0 + s + 1, y0);
  Line(Canvas, x0 + 1, y0 + s, x0 + s, y0);
  Line(Canvas, x0, y0 + 1, x0 + s + 1, y0 + s + 1);
  Line(Canvas, x0 + 1, y0 + 1, x0 + s, y0 + s + 1);
}

namespace {
// Draws at fixed distances from the top right corner, whatever the size of R. The doubled line on
// the right is the thick edge, and the polyline adds the other three sides.
void SmallFrame(TCanvas* C, const TRect& R) {
  Line(C, R.Right - 8, R.Top, R.Right - 8, R.Top + 7);
  Line(C, R.Right - 9, R.Top, R.Right - 9, R.Top + 7);
  C->Polyline({{R.Right - 9, R.Top}, {R.Right - 13, R.Top}, {R.Right - 13, R.Top + 6}, {R.Right - 9, R.Top + 6}});
}
}  // namespace

void DrawMaximizeGlyph(TCanvas* Canvas, const TRect& R, TColor Color, bool Large) {
  if (!Canvas) return;
  Canvas->Pen()->SetColor(Color);
  if (!Large) return SmallFrame(Canvas, R);
  int x0 = R.Left + (R.Width() - 8) / 3, y0 = R.Top + (R.Height() - 8) / 3;
  Line(Canvas, x0, y0 + 1, x0 + 9, y0 + 1);
  Line(Canvas, x0, y0 + 2, x0 + 9, y0 + 2);
  // The path ends on the doubled top edge drawn before, so its unpainted last point leaves no
  // hole.
  Canvas->Polyline({{x0, y0 + 2}, {x0, y0 + 8}, {x0 + 8, y0 + 8}, {x0 + 8, y0 + 2}});
}

void DrawRestoreGlyph(TCanvas* Canvas, const TRect& R, TColor Color, bool Large) {
  if (!Canvas) return;
  Canvas->Pen()->SetColor(Color);
  if (!Large) {
    // Right and bottom edge of the window behind, 3 pixels to the right of the front frame and 2
    // below it.
    Line(Canvas, R.Right - 5, R.Top + 2, R.Right - 5, R.Top + 8);
    Line(Canvas, R.Right - 6, R.Top + 2, R.Right - 6, R.Top + 8);
    Line(Canvas, R.Right - 5, R.Top + 8, R.Right - 11, R.Top + 8);
    return SmallFrame(Canvas, R);
  }
  int x0 = R.Left + (R.Width() - 8) / 3, y0 = R.Top + (R.Height() - 8) / 3;
  // Of the window behind, only the top and the right side are drawn, as the front window would
  // cover the rest.
  Line(Canvas, x0 + 2, y0, x0 + 8, y0);
  Line(Canvas, x0 + 2, y0 + 1, x0 + 8, y0 + 1);
  Line(Canvas, x0 + 8, y0, x0 + 8, y0 + 6);
  Line(Canvas, x0, y0 + 3, x0 + 7, y0 + 3);
  Line(Canvas, x0, y0 + 4, x0 + 7, y0 + 4);
  Canvas->Polyline({{x0, y0 + 4}, {x0, y0 + 8}, {x0 + 6, y0 + 8}, {x0 + 6, y0 + 4}});
}

void DrawMinimizeGlyph(TCanvas* Canvas, const TRect& R, TColor Color, bool Large) {
  if (!Canvas) return;
  Canvas->Pen()->SetColor(Color);
  // The small form is an upright bar at the left edge of R, the large one a lying bar that starts
  // at half height.
  if (!Large) {
    Line(Canvas, R.Left, R.Top, R.Left, R.Top + 6);
    Line(Canvas, R.Left + 1, R.Top, R.Left + 1, R.Top + 6);
    return;
  }
  int x0 = R.Left + (R.Width() - 6) / 3, y0 = R.Top + R.Height() / 2;
  Line(Canvas, x0, y0, x0 + 6, y0);
  Line(Canvas, x0, y0 + 1, x0 + 6, y0 + 1);
}

// ---- GDI+ shapes ------------------------------------------------------------------------------
TSurface::TSurface(TGPGraphics* Given, TCanvas* Canvas) : G(Given) {
  // A graphics object passed in is used with its own settings and stays the caller's; one made
  // here is smoothed and goes with the surface. With neither argument G stays null, which callers
  // test before drawing.
  if (G || !Canvas) return;
  FOwn = std::make_unique<TGPGraphics>(Canvas->GetHandle());
  FOwn->SetSmoothingMode(SmoothingModeAntiAlias);
  G = FOwn.get();
}
TSurface::~TSurface() = default;

void DrawGDIPLine(TGPGraphics* G, TGPPen* Pen, int X, int Y, int DX, int DY) {
  if (!G) return;
  TGPGraphicsPath path;
  // DX and DY are offsets from the start, not an end point.
  path.AddLine(float(X), float(Y), float(X + DX), float(Y + DY));
  path.CloseFigure();
  G->DrawPath(Pen, &path);
}

void DrawGDIPArc(TGPGraphics* G, TGPPen* Pen, int X, int Y, int W, int H, float Start, float Sweep, bool Close) {
  if (!G) return;
  TGPGraphicsPath path;
  path.AddArc(float(X), float(Y), float(W), float(H), Start, Sweep);
  // Joins the two ends of the arc with a straight line.
  if (Close) path.CloseFigure();
  G->DrawPath(Pen, &path);
}

void AddRoundRectPath(TGPGraphicsPath& path, int X, int Y, int W, int H, int R) {
  float x = X, y = Y, w = W, h = H, r = R;
  // Goes clockwise from the top edge. Straight pieces end at 2r before the corner and GDI+ links
  // them to the arc: with X 0, W 20 and R 3 the top line runs from 3 to 14 and the arc begins at
  // 17. R has to be above 0; DrawVistaGradient takes the plain rectangle otherwise.
  path.AddLine(x + r, y, x + w - 2 * r, y);
  path.AddArc(x + w - 2 * r, y, 2 * r, 2 * r, 270, 90);
  path.AddLine(x + w, y + r, x + w, y + h - 2 * r);
  path.AddArc(x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r, 0, 90);
  path.AddLine(x + w - 2 * r, y + h, x + r, y + h);
  path.AddArc(x, y + h - 2 * r, 2 * r, 2 * r, 90, 90);
  path.AddLine(x, y + h - 2 * r, x, y + r);
  path.AddArc(x, y, 2 * r, 2 * r, 180, 90);
  path.CloseFigure();
}

void DrawGDIPRoundRect(TGPGraphics* G, TGPPen* Pen, int X, int Y, int W, int H, int R) {
  if (!G) return;
  TGPGraphicsPath path;
  AddRoundRectPath(path, X, Y, W, H, R);
  G->DrawPath(Pen, &path);
}

void DrawGDIPPenRect(TGPGraphics* G, TGPPen* Pen, int X, int Y, int W, int H) {
  if (!G) return;
  TGPGraphicsPath path;
  path.AddLine(float(X), float(Y), float(X + W), float(Y));
  path.AddLine(float(X + W), float(Y), float(X + W), float(Y + H));
  path.AddLine(float(X + W), float(Y + H), float(X), float(Y + H));
  // Supplies the left side and joins the last corner like the others.
  path.CloseFigure();
  G->DrawPath(Pen, &path);
}

void DrawGDIPRectangle(TGPGraphics* G, TCanvas* Canvas, TColor Color, const TRect& R) {
  TSurface s(G, Canvas);
  if (!s.G) return;
  TGPPen pen(ColorToARGB(Color));
  // The full width and height put the far edges on R.Right and R.Bottom themselves.
  DrawGDIPPenRect(s.G, &pen, R.Left, R.Top, R.Width(), R.Height());
}

void DrawGDIPDropDownArrow(TGPGraphics* G, TCanvas* Canvas, TColor Color, TPoint P) {
  TSurface s(G, Canvas);
  if (!s.G) return;
  TGPPen pen(ColorToARGB(Color));
  TGPGraphicsPath path;
  float x = P.X, y = P.Y;
  // Three rows, each shorter than the one above, form a triangle pointing down; P is the left end
  // of the top row.
  path.AddLine(x, y, x + 5, y);
  path.AddLine(x + 1, y + 1, x + 4, y + 1);
  path.AddLine(x + 2, y + 2, x + 2, y + 2);
  path.CloseFigure();
  s.G->DrawPath(&pen, &path);
}

void DrawGDIPGradient(TGPGraphics* G, TCanvas* Canvas, TColor From, TColor To, const TRect& R) {
  TSurface s(G, Canvas);
  if (!s.G) return;
  TGPRectF box = MakeRect(float(R.Left), float(R.Top), float(R.Width()), float(R.Height()));
  // The plain fill has to come first: both brushes are opaque and cover the same box, so the other
  // order would hide the gradient.
  TGPSolidBrush solid(ColorToARGB(From));
  s.G->FillRectangle(&solid, box);
  TGPLinearGradientBrush brush(box, ColorToARGB(From), ColorToARGB(To), LinearGradientModeVertical);
  s.G->FillRectangle(&brush, box);
}

// ---- text ----------------------------------------------------------------------------------------
HDC TextHandle(TCanvas* Canvas, bool Transparent) {
  Canvas->TextExtent("");  // selects the canvas font into the device context
  HDC dc = Canvas->GetHandle();
  if (Transparent) SetBkMode(dc, TRANSPARENT);
  return dc;
}

std::unique_ptr<TGPFontFamily> MakeFamily(const std::string& Name) {
  auto family = std::make_unique<TGPFontFamily>(Utf8ToUtf16(Name));
  // GDI+ gives no native family for a name it can't use, and the text is then set in Arial instead
  // of being lost.
  if (!family->GetNativeFamily()) family = std::make_unique<TGPFontFamily>(u"Arial");
  return family;
}

// Decides whether GDI+ can draw the canvas font, as it doesn't handle bitmap fonts. Any failure
// gives false and so sends DrawGDIPText to GDI.
bool IsVectorScreenFont(TCanvas* Canvas) {
  if (!Canvas) return false;
  Canvas->TextExtent("W");  // selects the canvas font
  TEXTMETRIC tm;
  if (!GetTextMetrics(Canvas->GetHandle(), &tm)) return false;
  if (!(tm.tmPitchAndFamily & TMPF_VECTOR) || (tm.tmPitchAndFamily & 8 /* TMPF_DEVICE */)) return false;
  // GDI silently puts another font in place of an unknown name, so the metrics alone don't prove
  // that the named font exists.
  return ScreenHasFont(Canvas->Font()->GetName());
}

// The bits are those of GDI+'s FontStyle; bold and underlined together give 5.
int FontStyleBits(TFont* Font, bool StrikeOut) {
  TFontStyles st = Font->GetStyle();
  int bits = 0;
  if (st.Contains(fsBold)) bits |= 1;
  if (st.Contains(fsItalic)) bits |= 2;
  if (st.Contains(fsUnderline)) bits |= 4;
  if (StrikeOut && st.Contains(fsStrikeOut)) bits |= 8;
  return bits;
}

TextRenderingHint HintOf(TAntiAlias AntiAlias) {
  return AntiAlias == aaClearType ? TextRenderingHintClearTypeGridFit : TextRenderingHintAntiAlias;
}

TRect DrawGDIPText(TCanvas* Canvas, int Alignment, UINT Format, const TRect& R, const std::string& Text,
                   const std::u16string& WideText, TFont* Font, bool Enabled, bool Draw, TAntiAlias AntiAlias,
                   bool Ellipsis, bool Wrap) {
  // A caption given only as wide text is drawn too.
  std::string text = Text.empty() ? Utf16ToUtf8(WideText) : Text;
  if (text.empty() || !Canvas || !Font) return {};
  // Both the font test and the GDI branch work with the canvas font, so it needs the name first.
  // Size and style are left as the canvas has them.
  Canvas->Font()->SetName(Font->GetName());
  if (AntiAlias == aaNone || !IsVectorScreenFont(Canvas)) {
    // This branch returns the text's extent counted from (0, 0), while the GDI+ branch returns a
    // box placed relative to R. Format counts only here, Alignment only there.
    RECT calc{0, 0, 1000, 100};
    DrawTextUtf8(TextHandle(Canvas, false), text, &calc, DT_CALCRECT | DT_SINGLELINE);
    if (Draw) {
      RECT r{R.Left, R.Top, R.Right, R.Bottom};
      DrawTextUtf8(TextHandle(Canvas, Canvas->Brush()->GetStyle() == bsClear), text, &r, Format);
    }
    return {calc.left, calc.top, calc.right, calc.bottom};
  }
  TGPGraphics g(Canvas->GetHandle());
  auto family = MakeFamily(Font->GetName());
  TGPFont font(family.get(), float(Font->GetSize()), FontStyleBits(Font, true), UnitPoint);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPRectF box = MakeRect(float(R.Left), float(R.Top), float(R.Width()), float(R.Height()));
  TGPStringFormat format(0, 0);
  format.SetAlignment(Alignment == 1 ? StringAlignmentFar
                      : Alignment == 2     ? StringAlignmentCenter
                                                  : StringAlignmentNear);
  format.SetLineAlignment(StringAlignmentCenter);
  format.SetHotkeyPrefix(HotkeyPrefixShow);
  TGPSolidBrush brush(ColorToARGB(Enabled ? Font->GetColor() : clGray));
  g.SetTextRenderingHint(HintOf(AntiAlias));
  auto measure = [&](const std::string& s, const TGPRectF& in) {
    TGPRectF out{};
    g.MeasureString(Utf8ToUtf16(s), -1, &font, in, &format, out);
    return out;
  };
  TGPRectF wide = MakeRect(box.X, box.Y, 1000.0f, box.Height);
  // Text that may have to be shortened is measured in a box 1000 wide, so that its full width on
  // one line can be compared with R. Otherwise R itself sets the wrapping.
  TGPRectF m = measure(text, (!Draw || (!Ellipsis && Wrap)) ? box : wide);
  TRect result{RoundEven(m.X), RoundEven(m.Y), RoundEven(m.X + m.Width), RoundEven(m.Y + m.Height)};
  if (Draw) {
    std::string shown = text;
    if (m.Width > box.Width && (Ellipsis || !Wrap)) {
      std::string suffix = Ellipsis ? "..." : "";
      // Each round takes at least one byte off, so size + 1 rounds are enough to end the loop.
      size_t rounds = shown.size() + 1;
      // "Save as" is tried as "Save as...", "Save a..." and so on until it fits; if nothing fits,
      // the dots alone remain. The suffix is part of each measurement, so it needs no room of its
      // own later.
      while (rounds-- > 0 && !shown.empty() && measure(shown + suffix, wide).Width > box.Width) {
        // One whole character off the end: its continuation bytes, then its first byte.
        while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80) shown.pop_back();
        if (!shown.empty()) shown.pop_back();
      }
      shown += suffix;
    }
    g.DrawString(shown, -1, &font, box, &format, &brush);
  }
  return result;
}

TRect DrawGDIPWideText(TCanvas* Canvas, int Alignment, const TRect& R, const std::string& Text,
                       const std::u16string& WideText, TFont* Font, bool Enabled, bool Draw, TAntiAlias AntiAlias) {
  // Text wins when both are given; WideText is used only when it is empty.
  std::u16string text = Text.empty() ? WideText : Utf8ToUtf16(Text);
  if (text.empty() || !Canvas || !Font) return {};
  TGPRectF box = MakeRect(float(R.Left), float(R.Top), float(R.Width()), float(R.Height()));
  TRect result;
  if (AntiAlias == aaNone) {
    RECT calc{R.Left, R.Top, R.Left + 2, R.Top};
    int h = DrawTextW(TextHandle(Canvas, false), text.c_str(), -1, &calc, DT_CALCRECT | DT_WORDBREAK);
    result = {calc.left, calc.top, calc.right, calc.top + h};
    if (Draw) {
      Canvas->Brush()->SetStyle(bsClear);
      RECT r{R.Left, R.Top, R.Right, R.Bottom};
      UINT align = Alignment == 1 ? DT_RIGHT : Alignment == 2 ? DT_CENTER : DT_LEFT;
      // DT_VCENTER works only together with DT_SINGLELINE, so this branch draws a single line.
      DrawTextW(TextHandle(Canvas, true), text.c_str(), -1, &r, DT_VCENTER | DT_SINGLELINE | align);
    }
    return result;
  }
  TGPGraphics g(Canvas->GetHandle());
  auto family = MakeFamily(Font->GetName());
  TGPFont font(family.get(), float(Font->GetSize()), FontStyleBits(Font, false), UnitPoint);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  TGPStringFormat format(0, 0);
  if (Alignment == 1) format.SetAlignment(StringAlignmentFar);
  else if (Alignment == 2) format.SetAlignment(StringAlignmentCenter);
  else if (Alignment == 0) format.SetAlignment(StringAlignmentNear);
  format.SetLineAlignment(StringAlignmentCenter);
  format.SetHotkeyPrefix(HotkeyPrefixShow);
  // Text that doesn't fit is not shortened and gets no ellipsis.
  format.SetTrimming(StringTrimmingNone);
  g.SetTextRenderingHint(HintOf(AntiAlias));
  TGPRectF m{};
  g.MeasureString(text, -1, &font, box, &format, m);
  result = {RoundEven(m.X), RoundEven(m.Y), RoundEven(m.X + m.Width), RoundEven(m.Y + m.Height)};
  if (Draw) {
    TGPSolidBrush brush(ColorToARGB(Enabled ? Font->GetColor() : clGray));
    g.DrawString(text, -1, &font, box, &format, &brush);
  }
  return result;
}

// ---- pictures -------------------------------------------------------------------------------------
namespace {
// Draws encoded image bytes through GDI+, keyed on the colour of the pixel at KeyPixel
// (or without a key when KeyPixel.X < 0).
void DrawImageBytes(TGPGraphics* G, TCanvas* Canvas, TPoint P, TMemoryStream& Bytes, bool KeyBottomLeft,
                    bool KeyTopLeft) {
  TSurface s(G, Canvas);
  if (!s.G) return;
  // CreateStreamOnHGlobal needs a movable block.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(Bytes.Size()));
  if (!block) throw Exception("Could not allocate memory for image");
  IStream* stream = nullptr;
  // TRUE hands the block over to the stream, whose release frees it. The block is freed by hand
  // only when no stream came about.
  if (CreateStreamOnHGlobal(block, TRUE, &stream) != S_OK || !stream) {
    GlobalFree(block);
    throw Exception("Could not allocate memory for image");
  }
  ULONG written = 0;
  stream->Write(Bytes.Memory(), static_cast<ULONG>(Bytes.Size()), &written);
  TGPImage image(stream);
  unsigned w = image.GetWidth(), h = image.GetHeight();
  // A PNG carries its own transparency and is therefore not keyed on its top left pixel. The
  // bottom left key applies to any format.
  bool keyed = KeyBottomLeft || (KeyTopLeft && image.GetFormat() != ifPNG);
  if (keyed && w && h) {
    TGPBitmap bitmap(stream);
    ARGB key = 0;
    // Rows count from the top, so an image 16 high has its bottom left pixel at y = 15.
    bitmap.GetPixel(0, KeyBottomLeft ? int(h) - 1 : 0, key);
    key |= 0xFF000000u;
    TGPImageAttributes attributes;
    // Low and high bound are the same, so just this exact colour drops out, but everywhere in the
    // image and not only at its border.
    attributes.SetColorKey(key, key);
    s.G->DrawImage(&image, MakeRect(float(P.X), float(P.Y), float(w), float(h)), 0, 0, float(w), float(h),
                   UnitPixel, &attributes);
  } else {
    s.G->DrawImage(&image, P.X, P.Y);
  }
  // Has to stay below the drawing calls, because GDI+ may still read from the stream while it
  // draws.
  stream->Release();
}
}  // namespace

void DrawGDIPImageListImage(TGPGraphics* G, TCanvas* Canvas, TPoint P, TCustomImageList* List, int Index,
                            bool Enabled) {
  if (!List || Index < 0 || Index >= List->Count() || (!G && !Canvas)) return;
  TBitmap bitmap(List->GetWidth(), List->GetHeight());
  // Rendered into a bitmap first to get bytes that GDI+ can decode. The colour of the bottom left
  // pixel becomes the transparent one, so that pixel has to show background.
  List->Draw(bitmap.Canvas(), 0, 0, Index, Enabled);
  TMemoryStream bytes;
  bitmap.SaveToStream(bytes);
  DrawImageBytes(G, Canvas, P, bytes, true, false);
}

void DrawGDIPGraphic(TGPGraphics* G, TCanvas* Canvas, TPoint P, bool Transparent, TGraphic* Graphic) {
  if (!Graphic || Graphic->GetEmpty() || (!G && !Canvas)) return;
  TMemoryStream bytes;
  Graphic->SaveToStream(bytes);
  // Transparent asks for the top left pixel as the key. The format that SaveToStream writes has to
  // be one that GDI+ can decode.
  DrawImageBytes(G, Canvas, P, bytes, false, Transparent);
}

}  // namespace VivIzizEzu
