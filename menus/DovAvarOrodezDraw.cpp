// DovAvarOrodez, drawing routines: colour arithmetic, gradients, outlines, the drop-down
// arrow and pictures through GDI+. The button painter is in DovAvarOrodezPaint.cpp.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <memory>
#include <new>

#include "menus/DovAvarOrodez.h"
#include "menus/DovAvarOrodezInternal.h"
#include "platform/win/ComStream.h"
#include "platform/win/GlobalMemory.h"

namespace glowdraw {

namespace {
// Thrown by OpenStream alike for a failed allocation, a failed stream and an incomplete write.
constexpr const char* kNoMemory = "Could not allocate memory for image";

// Halves to even, as the colour arithmetic of the glow button rounds.
int RoundEven(long double v) { return int(std::nearbyintl(v)); }

// Releases the stream at the end of the scope, also after an exception. Callers declare it before
// the GDI+ image: destruction runs in reverse, and GDI+ needs the stream for as long as the image
// lives.
struct TStreamRelease {
  IStream* Stream = nullptr;
  ~TStreamRelease() {
    if (Stream) Stream->Release();
  }
};

// A stream on a movable memory block holding a copy of the bytes; the block goes with
// the stream.
void OpenStream(const std::vector<std::uint8_t>& bytes, TStreamRelease& stream) {
  // CreateStreamOnHGlobal requires a movable block.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block) throw Exception(kNoMemory);
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream.Stream)) || !stream.Stream) {
    // Until the stream exists nobody else owns the block, so it is freed here. After that the TRUE
    // above makes the last Release free it.
    GlobalFree(block);
    throw Exception(kNoMemory);
  }
  ULONG written = 0;
  if (FAILED(stream.Stream->Write(bytes.data(), ULONG(bytes.size()), &written)) || written != bytes.size())
    throw Exception(kNoMemory);
  // Writing left the position at the end; without the rewind a decoder would find no data.
  LARGE_INTEGER zero{};
  stream.Stream->Seek(zero, STREAM_SEEK_SET, nullptr);
}

// Draws an image at its own size with the colour of its bottom-left pixel transparent.
void DrawKeyed(TGPGraphics* Graphics, TPoint P, IStream* Stream) {
  std::unique_ptr<TGPBitmap> bitmap(new TGPBitmap(Stream));
  unsigned w = bitmap->GetWidth(), h = bitmap->GetHeight();
  // Nothing can be drawn from an empty image, and the pixel read below needs a last row.
  if (w == 0 || h == 0) return;
  ARGB key = 0;
  bitmap->GetPixel(0, int(h) - 1, key);
  std::unique_ptr<TGPImageAttributes> attributes(new TGPImageAttributes());
  // Lower and upper bound are the same colour, so just exact matches become transparent; a
  // slightly different shade stays visible.
  attributes->SetColorKey(key, key, ColorAdjustTypeBitmap);
  // Source and target are both given in pixels with the same size, which keeps the image at one to
  // one whatever resolution it declares.
  Graphics->DrawImage(bitmap.get(), MakeRect(float(P.X), float(P.Y), float(w), float(h)), 0, 0, float(w),
                      float(h), UnitPixel, attributes.get());
}

std::vector<std::uint8_t> PictureBytes(TGDIPPicture* Picture) {
  const auto& d = Picture->DataStream().Data();
  return std::vector<std::uint8_t>(d.begin(), d.end());
}

// The length is tested first, so a buffer of one byte is not read past its end.
bool IsBmp(const std::vector<std::uint8_t>& bytes) { return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; }

// Lines of the rounded figure shared by the closed outline and the focus outline.
void AddRoundFigure(TGPGraphicsPath& path, float X, float Y, float W, float H, float R) {
  // The straight lines stop a full diameter before the far corner, and GDI+ joins each to the arc
  // that follows. With X 0, W 20 and R 3 the top line runs from 3 to 14, the arc starts at 17, and
  // the piece between is added by the path.
  float r2 = 2 * R;
  path.AddLine(X + R, Y, X + W - r2, Y);
  path.AddArc(X + W - r2, Y, r2, r2, 270, 90);
  path.AddLine(X + W, Y + R, X + W, Y + H - r2);
  path.AddArc(X + W - r2, Y + H - r2, r2, r2, 0, 90);
  path.AddLine(X + W - r2, Y + H, X + R, Y + H);
  path.AddArc(X, Y + H - r2, r2, r2, 90, 90);
  path.AddLine(X, Y + H - r2, X, Y + R);
  path.AddArc(X, Y, r2, r2, 180, 90);
  path.CloseFigure();
}

void Line(TGPGraphics* g, TColor c, float x1, float y1, float x2, float y2) {
  TGPPen pen(ARGBOf(c), 1);
  g->DrawLine(&pen, x1, y1, x2, y2);
}

// The darker right edge of left and middle outlines, 2 pixels shorter at both ends in
// the Windows 7 look.
void DarkRightEdge(TGPGraphics* g, TColor c, float X, float Y, float W, float H) {
  // Five percent darker: a channel of 200 becomes 190.
  TColor dark = ShadeColor(c, -5);
  if (IsWin7()) Line(g, dark, X + W, Y + 2, X + W, Y + H - 2);
  else Line(g, dark, X + W, Y, X + W, Y + H);
}

// The left edge of middle and right outlines: darker and full height when lit, else the
// light separator with 2 pixels free at both ends.
void LeftEdge(TGPGraphics* g, TColor c, float X, float Y, float H, bool Lit) {
  // The unlit separator is white less ten percent: 255 gives 229.5, which rounds to the even 230.
  if (Lit) Line(g, ShadeColor(c, -5), X, Y, X, Y + H);
  else Line(g, ShadeColor(clWhite, -10), X, Y + 2, X, Y + H - 2);
}
}  // namespace

COLORREF ResolveColor(TColor Color) {
  // System colours have the top bit set and are negative as a TColor; they must be looked up
  // before their bytes mean anything.
  if (Color < 0) return ColorToRGB(Color) & 0xFFFFFF;
  return COLORREF(Color) & 0xFFFFFF;
}

ARGB ARGBOf(TColor Color) {
  COLORREF c = ResolveColor(Color);
  // A COLORREF keeps red in its low byte, while MakeColor takes alpha, red, green and blue in that
  // order.
  return MakeColor(255, std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16));
}

TColor ShadeColorRGB(TColor Color, int PercentRed, int PercentGreen, int PercentBlue) {
  COLORREF c = ResolveColor(Color);
  // channel * (100 + p) / 100, rounded half to even, in integers: the quotient of a whole
  // number by 100 is a half exactly when the remainder is 50, so this rounds as the division
  // in floating point would, without the slow extended-precision rounding call (every styler
  // made computes a dozen of these).
  auto shade = [](int channel, int p) {
    // No factor can change a zero channel, so the percentage itself becomes its value: 20 gives
    // 20, and a negative one gives 0.
    if (channel == 0) return std::clamp(p, 0, 255);
    const int n = channel * (p >= 0 ? 100 : 100 + std::max(p, -100));
    if (n <= 0) return 0;
    int q = n / 100;
    const int r = n % 100;
    // A tie goes to the even neighbour: 255 at -10 has quotient 229 and remainder 50 and becomes
    // 230, while 5 at -10 has quotient 4 and remainder 50 and stays 4.
    if (r > 50 || (r == 50 && (q & 1))) ++q;
    return std::min(q, 255);
  };
  int r = shade(int(c & 0xFF), PercentRed);
  int g = shade(int((c >> 8) & 0xFF), PercentGreen);
  int b = shade(int((c >> 16) & 0xFF), PercentBlue);
  return TColor(r | (g << 8) | (b << 16));
}

TColor ShadeColor(TColor Color, int Percent) { return ShadeColorRGB(Color, Percent, Percent, Percent); }

// Percent is the share of Color1: 25 percent of a channel 200 over 100 gives 0.25 * 200 + 0.75 *
// 100 = 125. At or beyond either end the colour is returned as it came, so a system colour stays
// unresolved.
TColor BlendColor(TColor Color1, TColor Color2, int Percent) {
  if (Percent >= 100) return Color1;
  if (Percent <= 0) return Color2;
  COLORREF c1 = ResolveColor(Color1), c2 = ResolveColor(Color2);
  long double x = Percent / 100.0L;
  auto mix = [x](int a, int b) { return std::min(255, RoundEven(x * a + (1 - x) * b)); };
  int r = mix(int(c1 & 0xFF), int(c2 & 0xFF));
  int g = mix(int((c1 >> 8) & 0xFF), int((c2 >> 8) & 0xFF));
  int b = mix(int((c1 >> 16) & 0xFF), int((c2 >> 16) & 0xFF));
  return TColor(r | (g << 8) | (b << 16));
}

// Paints Steps bands side by side. Band i has the start colour plus i/Steps of the difference, so
// the last band stops one step short of ToColor: from 0 to 200 in 4 steps the channel takes 0, 50,
// 100 and 150.
void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, bool Horizontal, const TRect& R, int Steps) {
  // Keeps the divisions by Steps below defined.
  if (Steps < 1) Steps = 1;
  COLORREF from = ResolveColor(FromColor), to = ResolveColor(ToColor);
  int fr = int(from & 0xFF), fg = int((from >> 8) & 0xFF), fb = int((from >> 16) & 0xFF);
  int dr = int(to & 0xFF) - fr, dg = int((to >> 8) & 0xFF) - fg, db = int((to >> 16) & 0xFF) - fb;
  long double size = Horizontal ? (long double)(R.Right - R.Left) / Steps : (long double)(R.Bottom - R.Top) / Steps;
  for (int i = 0; i < Steps; ++i) {
    int r = fr + RoundEven((long double)i * dr / Steps);
    int g = fg + RoundEven((long double)i * dg / Steps);
    int b = fb + RoundEven((long double)i * db / Steps);
    TColor c = TColor(std::clamp(r, 0, 255) | (std::clamp(g, 0, 255) << 8) | (std::clamp(b, 0, 255) << 16));
    // Rectangle draws its border with the pen, so pen and brush need the same colour or each band
    // would show a frame.
    Canvas->Pen()->SetColor(c);
    Canvas->Brush()->SetColor(c);
    Canvas->Brush()->SetStyle(bsSolid);
    // The extra pixel closes the gaps that rounding leaves. For 10 pixels in 4 steps the size is
    // 2.5 and the bands start at 0, 2, 5 and 8; at the rounded width of 2, column 4 would stay
    // bare between the second and the third. The next band paints over any overlap.
    int start = RoundEven(i * size);
    if (Horizontal) Canvas->Rectangle(R.Left + start, R.Top, R.Left + start + RoundEven(size) + 1, R.Bottom);
    else Canvas->Rectangle(R.Left, R.Top + start, R.Right, R.Top + start + RoundEven(size) + 1);
  }
}

// Color2 is where a linear gradient starts and Color1 where it ends, so callers pass the end
// colour first. UpperHalf swaps the roles of the two in the radial form, which glows from the
// middle of the top edge for the upper half and of the bottom edge for the lower one.
void FillGlowGradient(TGPGraphics* Graphics, const TRect& R, TColor Color1, TColor Color2, TGDIPGradient Kind,
                      bool UpperHalf) {
  int W = R.Right - R.Left, H = R.Bottom - R.Top;
  int hw = W / 2, hh = H / 2;
  // The solid fill and the gradient cover (Left, Top) with the coordinates as size; the
  // surplus beyond the half is clipped or painted over by the next fill.
  {
    // A path gradient paints nothing outside its ellipse, so this fill uses the same colour as the
    // ellipse's surround and the rim does not show.
    TGPSolidBrush solid(ARGBOf(UpperHalf ? Color2 : Color1));
    Graphics->FillRectangle(&solid, float(R.Left), float(R.Top), float(R.Right), float(R.Bottom));
  }
  if (Kind == ggRadial) {
    TGPGraphicsPath path;
    if (UpperHalf) path.AddEllipse(float(R.Left), float(R.Top - hh + 2), float(R.Right), float(R.Bottom));
    else path.AddEllipse(float(R.Left), float(R.Top), float(R.Right), float(R.Bottom));
    TGPPathGradientBrush brush(&path);
    brush.SetCenterPoint(MakePoint(R.Left + hw, UpperHalf ? R.Top : R.Bottom));
    brush.SetCenterColor(ARGBOf(UpperHalf ? Color1 : Color2));
    ARGB surround = ARGBOf(UpperHalf ? Color2 : Color1);
    // One surround colour serves the whole boundary. The count is a variable because GDI+ takes it
    // by address.
    int count = 1;
    brush.SetSurroundColors(&surround, count);
    Graphics->FillRectangle(&brush, float(R.Left), float(R.Top), float(R.Right), float(R.Bottom));
    return;
  }
  // Any kind not named here is drawn as the backward diagonal; ggRadial has already returned
  // above.
  LinearGradientMode mode = Kind == ggVertical            ? LinearGradientModeVertical
                            : Kind == ggDiagonalForward ? LinearGradientModeForwardDiagonal
                                                        : LinearGradientModeBackwardDiagonal;
  TGPLinearGradientBrush brush(MakeRect(float(R.Left), float(R.Top), float(W), float(H)), ARGBOf(Color2),
                               ARGBOf(Color1), mode);
  Graphics->FillRectangle(&brush, float(R.Left), float(R.Top), float(R.Right), float(R.Bottom));
}

void DrawGlowOutline(TGPGraphics* Graphics, TColor Color, int X, int Y, int W, int H, int R) {
  TGPPen pen(ARGBOf(Color), 1);
  // With no radius the arcs would have no size, so a plain rectangle is drawn.
  if (R == 0) {
    Graphics->DrawRectangle(&pen, float(X), float(Y), float(W), float(H));
    return;
  }
  TGPGraphicsPath path;
  AddRoundFigure(path, float(X), float(Y), float(W), float(H), float(R));
  Graphics->DrawPath(&pen, &path);
}

void DrawFocusOutline(TGPGraphics* Graphics, TColor Color, int X, int Y, int W, int H, int R) {
  TGPPen pen(ARGBOf(Color), 1);
  pen.SetDashStyle(DashStyleDot);
  TGPGraphicsPath path;
  AddRoundFigure(path, float(X), float(Y), float(W), float(H), float(R));
  Graphics->DrawPath(&pen, &path);
}

void DrawLeftOutline(TGPGraphics* Graphics, TColor Color, int X, int Y, int W, int H, int R) {
  float x = float(X), y = float(Y), w = float(W), h = float(H), r = float(R), r2 = 2 * r;
  {
    TGPPen pen(ARGBOf(Color), 1);
    TGPGraphicsPath path;
    // The path runs from the bottom right clockwise to the top right and is left open there, since
    // DarkRightEdge draws the fourth side in its own shade.
    path.AddLine(x + w, y + h, x + r, y + h);
    // Without a radius the arcs are left out and the lines meet in the corner by themselves.
    if (R > 0) path.AddArc(x, y + h - r2, r2, r2, 90, 90);
    path.AddLine(x, y + h - r2, x, y + r);
    if (R > 0) path.AddArc(x, y, r2, r2, 180, 90);
    path.AddLine(x + r, y, x + w, y);
    Graphics->DrawPath(&pen, &path);
  }
  DarkRightEdge(Graphics, Color, x, y, w, h);
}

void DrawRightOutline(TGPGraphics* Graphics, TColor Color, int X, int Y, int W, int H, int R, bool Lit) {
  float x = float(X), y = float(Y), w = float(W), h = float(H), r = float(R), r2 = 2 * r;
  {
    TGPPen pen(ARGBOf(Color), 1);
    TGPGraphicsPath path;
    // The mirror image of DrawLeftOutline: open at the left, where LeftEdge draws according to
    // Lit.
    path.AddLine(x, y, x + w - r2, y);
    if (R > 0) path.AddArc(x + w - r2, y, r2, r2, 270, 90);
    path.AddLine(x + w, y + r, x + w, y + h - r2);
    if (R > 0) path.AddArc(x + w - r2, y + h - r2, r2, r2, 0, 90);
    path.AddLine(x + w, y + h, x, y + h);
    Graphics->DrawPath(&pen, &path);
  }
  LeftEdge(Graphics, Color, x, y, h, Lit);
}

void DrawMiddleOutline(TGPGraphics* Graphics, TColor Color, int X, int Y, int W, int H, int, bool Lit) {
  float x = float(X), y = float(Y), w = float(W), h = float(H);
  // Top and bottom start one pixel to the left, so they join the edge of the neighbouring button.
  // The radius is ignored, as a middle button has no free corners.
  Line(Graphics, Color, x - 1, y + h, x + w, y + h);
  Line(Graphics, Color, x - 1, y, x + w, y);
  DarkRightEdge(Graphics, Color, x, y, w, h);
  LeftEdge(Graphics, Color, x, y, h, Lit);
}

void DrawDropDownArrow(TCanvas* Canvas, TPoint P, TColor Color, bool PointsDown, TColor Highlight) {
  int x = P.X, y = P.Y;
  Canvas->Pen()->SetColor(Color);
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetWidth(1);
  if (PointsDown) {
    // LineTo leaves out its end point, so the rows are 5 and 3 pixels wide, and the single pixel
    // below them makes the tip.
    Canvas->MoveTo(x, y);
    Canvas->LineTo(x + 5, y);
    Canvas->MoveTo(x + 1, y + 1);
    Canvas->LineTo(x + 4, y + 1);
    Canvas->SetPixel(x + 2, y + 2, Color);
    for (TPoint h : {TPoint{x, y + 1}, TPoint{x + 4, y + 1}, TPoint{x + 1, y + 2}, TPoint{x + 3, y + 2},
                     TPoint{x + 2, y + 3}})
      Canvas->SetPixel(h.X, h.Y, Highlight);
  } else {
    // The same triangle turned to point right, in columns of 5, 3 and 1 pixels.
    Canvas->MoveTo(x, y);
    Canvas->LineTo(x, y + 5);
    Canvas->MoveTo(x + 1, y + 1);
    Canvas->LineTo(x + 1, y + 4);
    Canvas->SetPixel(x + 2, y + 2, Color);
    for (TPoint h : {TPoint{x + 2, y + 1}, TPoint{x + 1, y + 4}, TPoint{x + 3, y + 2}})
      Canvas->SetPixel(h.X, h.Y, Highlight);
  }
}

void DrawPictureStretched(TGPGraphics* Graphics, TCanvas* Canvas, const TRect& R, TGDIPPicture* Picture) {
  if (!Picture || Picture->GetEmpty()) return;
  std::vector<std::uint8_t> bytes = PictureBytes(Picture);
  if (bytes.empty()) return;
  if (IsBmp(bytes)) {
    // Bitmaps go through the framework with automatic transparency.
    TBitmap bitmap;
    TMemoryStream ms;
    ms.WriteBuffer(bytes.data(), bytes.size());
    // The write left the position at the end, and loading starts at the current position.
    ms.SetPosition(0);
    bitmap.LoadFromStream(ms);
    bitmap.SetTransparent(true);
    Canvas->StretchDraw(R, &bitmap);
    return;
  }
  // Tested only here because the bitmap branch above works through the canvas and needs no
  // Graphics.
  if (!Graphics) return;
  TStreamRelease stream;
  OpenStream(bytes, stream);
  std::unique_ptr<TGPImage> image(new TGPImage(stream.Stream));
  Graphics->DrawImageRect(image.get(), R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}

void DrawPictureAt(TGPGraphics* Graphics, TPoint P, TGDIPPicture* Picture) {
  if (!Graphics || !Picture || Picture->GetEmpty()) return;
  std::vector<std::uint8_t> bytes = PictureBytes(Picture);
  if (bytes.empty()) return;
  TStreamRelease stream;
  OpenStream(bytes, stream);
  if (IsBmp(bytes)) {
    // A BMP gets its transparency from the bottom-left pixel; other formats are drawn as GDI+
    // decodes them.
    DrawKeyed(Graphics, P, stream.Stream);
    return;
  }
  std::unique_ptr<TGPImage> image(new TGPImage(stream.Stream));
  // The size is passed in pixels, so a resolution stored in the file does not scale the picture.
  Graphics->DrawImageRect(image.get(), P.X, P.Y, int(image->GetWidth()), int(image->GetHeight()));
}

void DrawImageListImage(TGPGraphics* Graphics, TPoint P, TCustomImageList* Images, bool Enabled, int Index) {
  if (!Graphics || !Images || Index < 0 || Index >= Images->Count()) return;
  TBitmap bitmap(Images->GetWidth(), Images->GetHeight());
  // The image list is drawn over fuchsia and the result goes through DrawKeyed, which keys on the
  // bottom-left pixel. An image that leaves this corner free therefore has fuchsia as its
  // transparent colour.
  bitmap.Canvas()->Brush()->SetColor(clFuchsia);
  bitmap.Canvas()->FillRect(TRect{0, 0, Images->GetWidth(), Images->GetHeight()});
  Images->Draw(bitmap.Canvas(), 0, 0, Index, Enabled);
  // DrawKeyed reads from a stream, so the bitmap is saved to memory and opened again as BMP bytes.
  TMemoryStream ms;
  bitmap.SaveToStream(ms);
  const auto& d = ms.Data();
  std::vector<std::uint8_t> bytes(d.begin(), d.end());
  TStreamRelease stream;
  OpenStream(bytes, stream);
  DrawKeyed(Graphics, P, stream.Stream);
}

}  // namespace glowdraw
