// The clock's drawing: the cached dial (background, ticks, numbers, AM/PM box), the hands
// over it, and the AM/PM slide.
#include <array>
#include <chrono>
#include <cmath>
#include <thread>

#include "editors/DizDropDown.h"
#include "editors/DizWatch.h"
#include "foundation/DizGDIP.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Coordinates.h"

namespace {
// The drawing code keeps its angles in degrees; multiplying by this gives the radians that
// std::sin and std::cos take.
constexpr double kDeg = M_PI / 180.0;
constexpr int kRound = 8;  // corner radius of the rounded dial

// Builds a closed outline clockwise from the top edge. Some straight pieces stop 2 * r short of a
// corner while the arc begins only r from it; the path joins the two with a segment on the same
// edge, so the outline has no gap. The corners stay apart only when w and h are at least 2 * r.
void AddRoundRect(TGPGraphicsPath& p, float x, float y, float w, float h, float r) {
  p.AddLine(x + r, y, x + w - 2 * r, y);
  p.AddArc(x + w - 2 * r, y, 2 * r, 2 * r, 270, 90);
  p.AddLine(x + w, y + r, x + w, y + h - 2 * r);
  p.AddArc(x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r, 0, 90);
  p.AddLine(x + w - 2 * r, y + h, x + r, y + h);
  p.AddArc(x, y + h - 2 * r, 2 * r, 2 * r, 90, 90);
  p.AddLine(x, y + h - 2 * r, x, y + r);
  p.AddArc(x, y, 2 * r, 2 * r, 180, 90);
  p.CloseFigure();
}
}  // namespace

// Every full paint rebuilds the dial, which is why a changed appearance needs no more than
// Invalidate to show.
void TDizWatch::Paint() { UpdateCache(); }

// The hands go straight to the window after the copy and never into FCache. RepaintTime depends on
// that: a hand left in the cache would stay on the dial at its old position.
void TDizWatch::UpdateCache() {
  if (!HandleAllocated()) return;
  TRect client = ClientRect();
  // The cache covers the window as far as a window's buffer goes; beyond it is cut.
  const TRect shown{0, 0, std::clamp(client.Width(), 1, kMaxSurfaceSide), std::clamp(client.Height(), 1, kMaxSurfaceSide)};
  FCache->SetWidth(shown.Width());
  FCache->SetHeight(shown.Height());
  TCanvas* cache = FCache->Canvas();
  // The erased background: the parent's colour under the dial.
  cache->Brush()->SetStyle(bsSolid);
  cache->Brush()->SetColor(Color());
  cache->FillRect(client);
  {
    // The inner scope destroys the GDI+ object, which flushes it, before DrawNumbers and DrawAMPM
    // write to the same bitmap through the canvas.
    TGPGraphics g(cache->GetHandle());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    DrawBackground(&g, cache, client);
    DrawTickMarks(&g);
  }
  DrawNumbers(cache);
  DrawAMPM(cache);
  Canvas()->CopyRect(shown, cache, shown);
  TGPGraphics g(Canvas()->GetHandle());
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  DrawNeedles(&g);
}

// Takes the dial as the last UpdateCache left it, so a change to colours, ticks, numbers or the
// AM/PM box needs a full paint instead. The hands are drawn off screen, because copying the bare
// dial to the window first would make them flicker.
void TDizWatch::RepaintTime() {
  if (!HandleAllocated() || !Showing()) return;
  TRect client = ClientRect();
  // The frame bitmap is kept between redraws: the live clock redraws ten times a second.
  if (!FFrame) FFrame = std::make_unique<TBitmap>();
  // No larger than the picture it copies (a window's back buffer at most), both sides at once.
  const int w = std::clamp(client.Width(), 1, kMaxSurfaceSide), h = std::clamp(client.Height(), 1, kMaxSurfaceSide);
  if (FFrame->GetWidth() != w || FFrame->GetHeight() != h) FFrame->SetSize(w, h);
  FFrame->Canvas()->CopyRect(client, FCache->Canvas(), client);
  {
    TGPGraphics g(FFrame->Canvas()->GetHandle());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    DrawNeedles(&g);
  }
  Canvas()->CopyRect(client, FFrame->Canvas(), client);
}

// A non-empty picture takes the place of the gradient, but the border is still drawn over either
// one.
void TDizWatch::DrawBackground(TGPGraphics* Graphics, TCanvas* Canvas, const TRect& R) {
  if (!Graphics) return;
  const TWatchAppearance& a = *FAppearance;
  TColor from = a.BackgroundColor();
  // Without a second colour both ends of the gradient are equal, so the same brushes give a flat
  // fill.
  TColor to = a.BackgroundColorTo() == clNone ? from : a.BackgroundColorTo();
  float rw = float(R.Width()), rh = float(R.Height());
  TPoint c = GetCenterPoint();
  float radius = float(GetRadius());
  TGPRectF circle{float(c.X) - radius, float(c.Y) - radius, 2 * radius, 2 * radius};
  TGPRectF whole{float(R.Left), float(R.Top), rw, rh};
  TGraphic* picture = a.Picture()->GetGraphic();
  if (picture && !picture->GetEmpty()) {
    // Stretched over the client with the colour of its top-left pixel left out.
    TBitmap bmp;
    // Works on a copy: the transparency settings below then leave the appearance's own picture
    // alone, and a picture of another graphic type becomes a bitmap whose pixel can be read.
    bmp.Assign(picture);
    bmp.SetTransparentColor(TColor(bmp.Canvas()->GetPixel(0, 0)));
    bmp.SetTransparent(true);
    Canvas->StretchDraw(R, &bmp);
  } else if (a.BackgroundGradient() == wgRadial) {
    // The path brush colours only the inside of its path, so the path has to be the same outline
    // that is filled below.
    TGPGraphicsPath path;
    if (a.Shape() == wsCircle) path.AddEllipse(circle);
    else if (a.Shape() == wsRect) path.AddPolygon(std::array<TGPPointF, 4>{TGPPointF{whole.X, whole.Y}, TGPPointF{whole.X + rw, whole.Y}, TGPPointF{whole.X + rw, whole.Y + rh}, TGPPointF{whole.X, whole.Y + rh}}.data(), 4);
    else AddRoundRect(path, whole.X, whole.Y, rw, rh, kRound);
    TGPPathGradientBrush brush(&path);
    brush.SetCenterColor(ColorToARGB(from));
    brush.SetCenterPoint(TGPPointF{float(c.X), float(c.Y)});
    ARGB surround = ColorToARGB(to);
    // One surround colour serves the whole edge. The count is passed by address, hence the
    // variable.
    int n = 1;
    brush.SetSurroundColors(&surround, n);
    if (a.Shape() == wsCircle) Graphics->FillEllipse(&brush, circle);
    else Graphics->FillPath(&brush, &path);
  } else {
    // wgRadial was handled above, so the last branch stands for wgDiagonalBackward.
    LinearGradientMode mode = a.BackgroundGradient() == wgVertical ? LinearGradientModeVertical
                              : a.BackgroundGradient() == wgDiagonalForward ? LinearGradientModeForwardDiagonal
                                                                            : LinearGradientModeBackwardDiagonal;
    // The gradient spans the whole client rectangle, so a circular dial shows only the part of the
    // colour range that it covers.
    TGPLinearGradientBrush brush(whole, ColorToARGB(from), ColorToARGB(to), mode);
    if (a.Shape() == wsCircle) Graphics->FillEllipse(&brush, circle);
    else if (a.Shape() == wsRect) Graphics->FillRectangle(&brush, whole);
    else {
      TGPGraphicsPath path;
      AddRoundRect(path, whole.X, whole.Y, rw, rh, kRound);
      Graphics->FillPath(&brush, &path);
    }
  }
  if (a.BorderStyle() == wbNone || a.BorderWidth() < 1) return;
  TGPPen pen(ColorToARGB(a.BorderColor()), float(a.BorderWidth()));
  if (a.Shape() == wsCircle) Graphics->DrawEllipse(&pen, circle);
  else if (a.Shape() == wsRect) Graphics->DrawRectangle(&pen, whole.X, whole.Y, rw - 1, rh - 1);
  else {
    TGPGraphicsPath path;
    // One pixel less puts the line on the last column and row: a client 100 wide has columns 0 to
    // 99.
    AddRoundRect(path, whole.X, whole.Y, rw - 1, rh - 1, kRound);
    Graphics->DrawPath(&pen, &path);
  }
}

// The four quarter marks are drawn for every setting except tmNone. tmHours adds the other eight
// hours, and tmAll adds the minutes as well.
void TDizWatch::DrawTickMarks(TGPGraphics* Graphics) {
  const TWatchAppearance& a = *FAppearance;
  if (!Graphics || a.TickMarks() == tmNone) return;
  TPoint c = GetCenterPoint();
  // The border pen straddles the circle, so half its width lies inside; the marks start at that
  // inner edge.
  double r0 = GetRadius() - a.BorderWidth() / 2;
  // Draws from radius r1 out to r0, shifted by dx and dy. Zero degrees is 3 o'clock and angles
  // grow clockwise because y grows downwards, so 90 is 6 o'clock.
  auto line = [&](TGPPen& pen, double deg, double r1, double dx, double dy) {
    double ca = std::cos(deg * kDeg), sa = std::sin(deg * kDeg);
    Graphics->DrawLine(&pen, float(c.X + ca * r1 + dx), float(c.Y + sa * r1 + dy), float(c.X + ca * r0 + dx),
                       float(c.Y + sa * r0 + dy));
  };
  // A length of 0 means automatic, a tenth of the radius: with r0 = 100 the mark runs from 90 to
  // 100.
  double hourInner = a.HourMarkLength() > 0 ? r0 - a.HourMarkLength() : r0 * 0.9;
  TGPPen hourPen(ColorToARGB(a.HourColor()), float(a.HourMarkWidth()));
  for (int q = 0; q < 4; ++q) {
    double deg = q * 90;
    if (a.HourMarkStyle() == hmsQuartDblLine) {
      bool horizontal = q % 2 == 0;  // 0 and 180 degrees: shifted vertically
      line(hourPen, deg, hourInner, horizontal ? 0 : -2, horizontal ? -2 : 0);
      line(hourPen, deg, hourInner, horizontal ? 0 : 2, horizontal ? 2 : 0);
    } else {
      line(hourPen, deg, hourInner, 0, 0);
    }
  }
  if (a.TickMarks() == tmAll || a.TickMarks() == tmHours)
    for (int i = 0; i < 12; ++i)
      if (i % 3 != 0) line(hourPen, 30 * i, hourInner, 0, 0);
  if (a.TickMarks() == tmAll) {
    double inner = a.MinuteMarkLength() > 0 ? r0 - a.MinuteMarkLength() : r0 * 0.95;
    TGPPen pen(ColorToARGB(a.MinuteColor()), float(a.MinuteMarkWidth()));
    // Every fifth minute falls on an hour position and is left out, so 48 marks remain.
    for (int i = 0; i < 60; ++i)
      if (i % 5 != 0) line(pen, 6 * i, inner, 0, 0);
  }
}

// tmQuartHours keeps only 3, 6, 9 and 12; tmNone and tmHours show no numbers at all.
void TDizWatch::DrawNumbers(TCanvas* Canvas) {
  const TWatchAppearance& a = *FAppearance;
  if (!Canvas || !FShowNumbers || a.TickMarks() == tmNone || a.TickMarks() == tmHours) return;
  TPoint c = GetCenterPoint();
  double r1 = GetRadius() - a.BorderWidth() / 2;
  int l = a.HourMarkLength() > 0 ? a.HourMarkLength() : int(std::nearbyint(r1 - r1 * 0.9)) + 2;
  // With r1 = 100 and automatic marks, l is 12 and q is 74, so reach below is 74 + 6 = 80: the
  // numbers are centred 10 pixels inside the marks' inner ends at 90.
  double q = (r1 - (l + 2)) - l;
  Canvas->Font()->Assign(a.HourFont());
  // Text is measured on the control's canvas but drawn on the cache's, so both need the same font
  // or the numbers would be off centre.
  this->Canvas()->Font()->Assign(a.HourFont());
  Canvas->Brush()->SetStyle(bsClear);
  for (int i = 1; i <= 12; ++i) {
    if (a.TickMarks() == tmQuartHours && i % 3 != 0) continue;
    std::string text = std::to_string(i);
    TSize s = DizDropDown::GetTextSize(this->Canvas(), text);
    // Pulls 10 and 11 towards the centre; for text 20 pixels high that is 4 and 3 pixels.
    int corr = i == 10 ? int(std::nearbyint(s.cy * 0.2)) : i == 11 ? int(std::nearbyint(s.cy * 0.15)) : 0;
    double reach = q - corr + l / 2;
    // Here zero degrees is 12 o'clock, so sine gives x and cosine gives y: 3 lands straight to the
    // right of the centre.
    int x = c.X + 1 + int(std::nearbyint(std::sin(30 * i * kDeg) * reach));
    int y = c.Y + 1 - int(std::nearbyint(std::cos(30 * i * kDeg) * reach));
    Canvas->TextOut(x - s.cx / 2 - 1, y - s.cy / 2 - 1, text);
  }
}

// Later parts cover earlier ones: hour hand, minute hand, second hand, then the centre point.
void TDizWatch::DrawNeedles(TGPGraphics* Graphics) {
  if (!Graphics) return;
  const TWatchAppearance& a = *FAppearance;
  TDateTime t = GetDisplayTime();
  int hh, m, s, ms;
  DecodeTime(t, hh, m, s, ms);
  // Drawing also changes state here: on a live clock FAM follows the displayed hour, and otherwise
  // it is left alone.
  if (FSettings->Auto()) FAM = hh < 12;
  int h = hh % 12;
  TPoint c = GetCenterPoint();
  double radius = GetRadius();
  // A point at fraction k of the radius, clockwise from 12 o'clock, plus a pixel offset. With
  // radius 100, at(90, 0.5) is 50 pixels right of the centre.
  auto at = [&](double deg, double k, float dx = 0, float dy = 0) {
    return TGPPointF{float(c.X + std::sin(deg * kDeg) * k * radius) + dx, float(c.Y - std::cos(deg * kDeg) * k * radius) + dy};
  };
  // The hour hand gains half a degree a minute: 3:30 gives 90 + 15 = 105. The minute hand ignores
  // the seconds and so moves in whole steps.
  double hourDeg = 30 * h + m / 12.0 * 6, minuteDeg = 6.0 * m, secondDeg = 6.0 * s;
  // Short lines and arrows have no look of their own: they draw as lines.
  TPointerStyle style = a.PointerStyle() == psPointer ? psPointer : psLine;
  // The shadow is drawn first so that the hand covers it. Only the line style uses size, shadowLen
  // and sdx.
  auto hand = [&](double deg, double len, double shadowLen, TColor color, TColor shadow, int size, float sdx) {
    if (style == psLine) {
      if (shadow != clNone) {
        TGPPen pen(MakeColor(80, shadow), float(size));
        TGPPointF p1 = at(deg + 180, 0.1, sdx, 3), p2 = at(deg, shadowLen, sdx, 3);
        Graphics->DrawLine(&pen, p1.X, p1.Y, p2.X, p2.Y);
      }
      TGPPen pen(ColorToARGB(color), float(size));
      TGPPointF p1 = at(deg + 180, 0.1), p2 = at(deg, len);
      Graphics->DrawLine(&pen, p1.X, p1.Y, p2.X, p2.Y);
      return;
    }
    // A four-cornered kite: a short tail behind the centre, one corner to each side, and the tip.
    // Its width follows the radius, not the pointer size.
    auto polygon = [&](float dx, float dy, ARGB fill) {
      TGPPointF pts[4] = {at(deg + 180, 0.1, dx, dy), at(deg - 90, 0.05, dx, dy), at(deg, len, dx, dy), at(deg + 90, 0.05, dx, dy)};
      TGPGraphicsPath path;
      path.AddPolygon(pts, 4);
      TGPSolidBrush brush(fill);
      Graphics->FillPath(&brush, &path);
    };
    if (shadow != clNone) polygon(1, 3, MakeColor(80, shadow));
    polygon(0, 0, ColorToARGB(color));
  };
  hand(hourDeg, 0.5, 0.46, a.HourPointer(), a.HourPointerShadow(), a.HourPointerSize(), -1);
  hand(minuteDeg, 0.7, 0.65, a.MinutePointer(), a.MinutePointerShadow(), a.MinutePointerSize(), 0);
  // The second hand belongs to the live clock only and is a plain line in every pointer style.
  if (FSettings->Auto() && FSettings->Second()) {
    TGPPen pen(ColorToARGB(a.SecondPointer()), float(a.SecondPointerSize()));
    TGPPointF p1 = at(secondDeg + 180, 0.2), p2 = at(secondDeg, 0.9);
    Graphics->DrawLine(&pen, p1.X, p1.Y, p2.X, p2.Y);
  }
  int d = a.CenterPointSize();
  if (d <= 0) return;
  float half = d / 2.0f;
  TGPRectF dot{c.X - half, c.Y - half, float(d), float(d)};
  if (a.CenterPointColor() != clNone) {
    TGPSolidBrush brush(ColorToARGB(a.CenterPointColor()));
    Graphics->FillEllipse(&brush, dot);
  }
  int o = 0;
  if (a.CenterPointOuterBorderColor() != clNone) {
    // For d = 20 this ring is 4 wide and covers radii 8 to 12. The inner border below then has
    // diameter 16, so it sits on the ring's inner edge; without a ring, o stays 0 and it sits on
    // the dot's edge.
    o = int(std::nearbyint(d * 0.2));
    TGPPen pen(ColorToARGB(a.CenterPointOuterBorderColor()), float(o));
    Graphics->DrawEllipse(&pen, dot);
  }
  if (a.CenterPointBorderColor() != clNone) {
    float di = float(d - o);
    TGPPen pen(ColorToARGB(a.CenterPointBorderColor()), float(std::nearbyint(d * 0.1)));
    Graphics->DrawEllipse(&pen, TGPRectF{c.X - di / 2, c.Y - di / 2, di, di});
  }
}

// Draws into the cached dial, so the text shows FAM as it was when the dial was built. With both
// box colours clNone only the text appears.
void TDizWatch::DrawAMPM(TCanvas* Canvas) {
  if (!Canvas || !FShowAMPM) return;
  const TWatchAppearance& a = *FAppearance;
  TRect b = GetAMPMRect();
  if (a.AMPMColor() != clNone || a.AMPMBorderColor() != clNone) {
    Canvas->Brush()->SetStyle(a.AMPMColor() == clNone ? bsClear : bsSolid);
    if (a.AMPMColor() != clNone) Canvas->Brush()->SetColor(a.AMPMColor());
    Canvas->Pen()->SetStyle(a.AMPMBorderColor() == clNone ? psClear : psSolid);
    if (a.AMPMBorderColor() != clNone) Canvas->Pen()->SetColor(a.AMPMBorderColor());
    if (a.AMPMFrame() == apRect) Canvas->Rectangle(b);
    else Canvas->RoundRect(b.Left, b.Top, b.Right, b.Bottom, 5, 5);
    // Puts the pen back to solid so that psClear does not carry over to later drawing on this
    // canvas.
    Canvas->Pen()->SetStyle(psSolid);
  }
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->Assign(a.AMPMFont());
  std::string text = FAM ? "AM" : "PM";
  TSize s = Canvas->TextExtent(text);
  Canvas->TextOut(b.Left + (b.Width() - s.cx) / 2, b.Top, text);
}

// Runs the whole slide before returning, sleeping on the calling thread, so the control handles no
// messages meanwhile. FCache is only read.
void TDizWatch::SlideAMPM(bool ToAM) {
  const TWatchAppearance& a = *FAppearance;
  TRect b = GetAMPMRect();
  // One pixel in from the box on each side, so the moving text stays clear of the frame.
  TRect inner{b.Left + 1, b.Top + 1, b.Right - 1, b.Bottom - 1};
  int n = inner.Height();
  if (n <= 0 || inner.Width() <= 0) return;
  // A box that does not fit in the control (a huge AM/PM font) is not slid: its strip would
  // be many times the window, and nothing of the slide would show. The paint that follows
  // shows the new half of the day.
  const TRect client = ClientRect();
  const TRect shown{0, 0, std::clamp(client.Width(), 0, kMaxSurfaceSide), std::clamp(client.Height(), 0, kMaxSurfaceSide)};
  if (inner.Left < 0 || inner.Top < 0 || inner.Right > shown.Right || inner.Bottom > shown.Bottom) return;
  // A frame a row of pixels, but no more than kMaxSlideFrames frames: a tall box moves by
  // several rows a frame, so the slide lasts half a second at most.
  constexpr int kMaxSlideFrames = 50;
  // Rounded up so the frame limit holds: n = 20 gives step 1 and 20 frames, n = 120 gives step 3
  // and 40 frames.
  const int step = (n + kMaxSlideFrames - 1) / kMaxSlideFrames;
  TBitmap strip;
  strip.SetWidth(inner.Width());
  // AM fills the upper n rows and PM the lower n; each frame shows a window n rows high cut from
  // this strip.
  strip.SetHeight(2 * n);
  TCanvas* sc = strip.Canvas();
  sc->Brush()->SetColor(a.AMPMColor());
  sc->FillRect(TRect{0, 0, inner.Width(), 2 * n});
  sc->Font()->Assign(a.AMPMFont());
  sc->Brush()->SetStyle(bsClear);
  for (int half = 0; half < 2; ++half) {
    std::string text = half == 0 ? "AM" : "PM";
    TSize s = sc->TextExtent(text);
    sc->TextOut((inner.Width() - s.cx) / 2, half * n + (n - s.cy) / 2, text);
  }
  for (int i = 0; i < n; i += step) {
    // With n = 20 and step 1, going to AM starts at row 20, all PM, and ends at row 1. The loop
    // stops a step short of the final position, which the next paint supplies.
    const int row = ToAM ? n - i : i;
    TBitmap frame;
    frame.SetWidth(shown.Width());
    frame.SetHeight(shown.Height());
    TCanvas* fc = frame.Canvas();
    // Starting each frame from the bare dial removes the hands and text of the frame before.
    fc->CopyRect(shown, FCache->Canvas(), shown);
    fc->CopyRect(inner, sc, TRect{0, row, inner.Width(), row + n});
    // A clear brush makes the shape an outline only; a solid one would paint over the text just
    // copied.
    fc->Brush()->SetStyle(bsClear);
    fc->Pen()->SetColor(a.AMPMBorderColor());
    if (a.AMPMFrame() == apRect) fc->Rectangle(b);
    else fc->RoundRect(b.Left, b.Top, b.Right, b.Bottom, 5, 5);
    {
      TGPGraphics g(fc->GetHandle());
      g.SetSmoothingMode(SmoothingModeAntiAlias);
      // The hands come last, so they pass over the box as they do in a normal paint.
      DrawNeedles(&g);
    }
    Canvas()->CopyRect(shown, fc, shown);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
