// RavUvure, part 2: painting the panel (body, frame, bevels, picture, text, caption bar
// with its buttons, status bar, size grip) and the caption shading.
#include <algorithm>
#include <cmath>

#include "foundation/DizThemeBinding.h"
#include "office/RavUvure.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Random.h"

using namespace RavUvure;

namespace {

bool HasBevel(const TCustomPanel* p) { return p->BevelOuter() != bvNone || p->BevelInner() != bvNone; }

// A 3-D frame of Width pixels that shrinks R.
void Frame3DRect(TCanvas* C, TRect& R, TColor TopLeft, TColor BottomRight, int Width) {
  // Rings further in than the rectangle is wide and high lie wholly outside it: they are
  // skipped and only shrink the rectangle, so a huge bevel costs what the panel does.
  const long long reach =
      std::max(0LL, std::max(static_cast<long long>(R.Right) - R.Left, static_cast<long long>(R.Bottom) - R.Top)) + 2;
  // Example: Width 1000 on a 100 by 20 rectangle gives a reach of 102, so 102 rings are drawn and
  // 898 are skipped. A Width within reach gives 0, and the closing assignment then moves nothing.
  const long long skipped = std::max(0LL, Width - reach);
  // GDI's LineTo leaves out its end pixel, so the path runs one column past R.Left at the bottom
  // to reach that corner. The corner pixel therefore ends up in BottomRight, over the TopLeft
  // pixel drawn first.
  for (int i = 0; i < Width - skipped; ++i) {
    C->Pen()->SetColor(TopLeft);
    C->MoveTo(R.Left, R.Bottom - 1);
    C->LineTo(R.Left, R.Top);
    C->LineTo(R.Right - 1, R.Top);
    C->Pen()->SetColor(BottomRight);
    C->LineTo(R.Right - 1, R.Bottom - 1);
    C->LineTo(R.Left - 1, R.Bottom - 1);
    R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  }
  // Drawn plus skipped rings add up to Width, so each side moves in by the full Width. The sum is
  // made in long long and clamped on the way back; the result may be an inverted rectangle if
  // Width exceeds half a side.
  R = TRect{ClampCoordinate(R.Left + skipped), ClampCoordinate(R.Top + skipped), ClampCoordinate(R.Right - skipped),
            ClampCoordinate(R.Bottom - skipped)};
}

// Draws one bevel and leaves R as the space inside it, so that a second call nests within the
// first. bvNone leaves R untouched. With no border colour an extra ring in the body colour
// follows, so a 1-pixel bevel then takes 2 pixels from each side.
void Bevel(TCanvas* C, TRect& R, TPanelBevel Kind, int Width, TColor BodyColor, TColor BorderColor) {
  if (Kind == bvNone) return;
  if (Kind == bvLowered) Frame3DRect(C, R, clBtnShadow, clBtnHighlight, Width);
  else Frame3DRect(C, R, clBtnHighlight, clBtnShadow, Width);
  if (BorderColor == clNone) Frame3DRect(C, R, BodyColor, BodyColor, 1);
}

}  // namespace

// The order of the tests matters: the binding's IsThemeActive may be null, so it is checked before
// it is called. A null binding counts as no theme.
bool TCustomRavUvure::DoVisualStyles() const {
  TThemeBinding& theme = XPThemeBinding();
  return FIsWinXP && theme.IsThemeActive && theme.IsThemeActive() != 0;
}

// Later tests override earlier ones. A glyph pair counts only when both of its bitmaps are set, so
// a close glyph 18 wide together with a max glyph 10 wide gives 10. An active themed caption gives
// 16 whatever the glyphs are.
int TCustomRavUvure::ButtonWidth() const {
  int w = 12;
  if (!FCaption->CloseMinGlyph()->GetEmpty() && !FCaption->CloseMaxGlyph()->GetEmpty())
    w = FCaption->CloseMinGlyph()->GetWidth();
  if (!FCaption->MaxGlyph()->GetEmpty() && !FCaption->MinGlyph()->GetEmpty()) w = FCaption->MaxGlyph()->GetWidth();
  if (FCaption->ShadeType() == stXPCaption && DoVisualStyles()) w = 16;
  return w;
}

// Paints from back to front: background, frame, bevels, clipped picture and text, caption, status
// bar, grip, then the OnPaint handler. Everything goes through c, which is either the panel's own
// canvas or an off-screen bitmap copied over in one step at the end. Drawing on Canvas() directly
// while buffering would be covered by that copy.
void TCustomRavUvure::Paint() {
  TCustomPanel::Paint();
  const TRect client = ClientRect();
  std::unique_ptr<TBitmap> buffer;
  TCanvas* c = Canvas();
  // A panel larger than any window's buffer paints straight onto its window.
  if (FBuffered && client.Right <= kMaxSurfaceSide && client.Bottom <= kMaxSurfaceSide) {
    buffer = std::make_unique<TBitmap>();
    // An empty client area still gets a 1 by 1 bitmap, so the drawing below has a surface to work
    // on.
    buffer->SetSize(std::max(1, client.Right), std::max(1, client.Bottom));
    c = buffer->Canvas();
  }
  const int bw = BevelWidth();
  const int ch = FCaption->Height();
  const int shadow = FBorderShadow ? 3 : 0;
  (void)shadow;

  // Body background.
  c->Brush()->SetStyle(bsSolid);
  // FColorTo selects a gradient at all, and FColorMirror selects the mirrored form; with FColorTo
  // at clNone the mirror colours are ignored.
  if (FColorTo == clNone) {
    c->Brush()->SetColor(Color());
    c->FillRect(client);
  } else if (FColorMirror == clNone) {
    DrawGradient(c, Color(), FColorTo, 64, client, FGradientDirection == gdHorizontal);
  } else {
    DrawPanelBackground(c, client, Color(), FColorTo, FColorMirror, FColorMirrorTo, FGradientDirection);
  }

  // Frame and shadow.
  TRect r = client;
  // BorderWidth only switches the frame on here; the frame itself is one pixel wide. A larger
  // BorderWidth shows up as the inset of the text area further down.
  if (FBorderColor != clNone && BorderWidth() > 0) {
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(FBorderColor);
    if (FBorderShadow) {
      // Makes room for the two shadow lines at r.Right and r.Right + 1. With a client 100 wide
      // r.Right becomes 98, the frame's right side is column 97 and the shadow takes columns 98
      // and 99.
      r.Right -= 2;
      r.Bottom -= 2;
    }
    c->Rectangle(r);
    if (FBorderShadow) {
      c->Pen()->SetColor(BlendColor(FBorderColor, clBtnFace, 50));
      c->MoveTo(r.Right, r.Top);
      c->LineTo(r.Right, r.Bottom);
      c->LineTo(r.Left, r.Bottom);
      c->Pen()->SetColor(BlendColor(FBorderColor, clBtnFace, 20));
      c->MoveTo(r.Right + 1, r.Top);
      c->LineTo(r.Right + 1, r.Bottom + 1);
      c->LineTo(r.Left, r.Bottom + 1);
    }
    c->Brush()->SetStyle(bsSolid);
  }
  // The shrinking of r carries the outer bevel's size over to the inner one. The body area below
  // starts again from the client rectangle and does not use r.
  Bevel(c, r, BevelOuter(), bw, Color(), FBorderColor);
  Bevel(c, r, BevelInner(), bw, Color(), FBorderColor);

  // The body area below (or beside) the caption, clipped while picture and text draw.
  c->Brush()->SetColor(Color());
  c->Pen()->SetColor(Color());
  TRect body = client;
  if (FCaption->Visible()) {
    // Matches the caption bar's thickness in PaintCaption, ch - 2 * bw. The caption is painted
    // after the body, so it covers the picture wherever the two overlap.
    if (FCaption->Position() == cpTop) body.Top += ch - 2 * bw;
    else body.Left += ch - 2 * bw + 2;
  }
  if (FBorderShadow) {
    body.Right -= 2;
    body.Bottom -= 3;
  }
  HDC dc = c->GetHandle();
  // The saved state is what lets the clip be undone: clip rectangles can only be narrowed by
  // IntersectClipRect, and the caption and status bar must paint outside the body.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, body.Left, body.Top, body.Right, body.Bottom);
  if (!FBackground->GetEmpty()) {
    const int pw = FBackground->GetWidth(), ph = FBackground->GetHeight(), h = Height();
    auto draw = [&](int x, int y) { c->Draw(x, y, FBackground.get()); };
    switch (FBackgroundPosition) {
      case RavUvure::bpTopLeft: draw(body.Left, body.Top); break;
      // The max keeps a picture wider than the room from starting left of the body. With body.Left
      // 0, body.Right 200, a 50-pixel picture and a 1-pixel bevel, x is 149.
      case RavUvure::bpTopRight: draw(std::max(body.Left, body.Right - body.Left - pw - bw), body.Top); break;
      case RavUvure::bpBottomLeft: draw(body.Left, std::max(body.Top, h - ph - bw)); break;
      case RavUvure::bpBottomRight:
        draw(std::max(body.Left, body.Right - body.Left - pw - bw), std::max(body.Top, h - ph - bw));
        break;
      case RavUvure::bpTiled:
        // The size test is needed for the loops to end, because pw and ph are their steps. Tiles
        // may run past the body; the clip cuts them off.
        if (pw > 0 && ph > 0)
          for (int y = body.Top; y < h; y += ph)
            for (int x = body.Left; x < Width(); x += pw) draw(x, y);
        break;
      case RavUvure::bpStretched: c->StretchDraw(body, FBackground.get()); break;
      case RavUvure::bpCenter:
        draw(std::max(body.Left, body.Right - body.Left - pw - bw) / 2, std::max(body.Top, h - ph - bw) / 2);
        break;
    }
  }
  // The inset by border width applies to the text only, as the picture has already been drawn
  // against the larger body.
  body = TRect{body.Left + BorderWidth() + 1, body.Top + BorderWidth() + 1, body.Right - BorderWidth() - 1,
               body.Bottom - BorderWidth() - 1};
  body.Left += FIndent;
  body.Top += FTopIndent;
  // The status bar lies along the bottom when the caption is on top, and along the right side when
  // the caption is on the left; its Height is its thickness in both cases.
  if (FStatusBar->Visible()) {
    if (FCaption->Position() == cpTop) body.Bottom -= FStatusBar->Height();
    else body.Right -= FStatusBar->Height();
  }
  c->Font()->Assign(Font());
  std::string anchor, stripped, focus;
  int w = 0, h = 0, links = 0, hit = 0;
  TRect hover;
  // Measuring pass for text that is not top-aligned. It differs from the drawing call in its tenth
  // argument, and only the height h it reports is used here.
  if (FTextVAlign != tvaTop) {
    PanelHTMLDrawEx(c, FPanelText, body, FImages, 0, 0, -1, -1, FShadowOffset, true, false, false, false, false,
                    false, !FEllipsis, 1.0, FURLColor, FHoverColor, FHoverFontColor, FShadowColor, anchor, stripped,
                    focus, w, h, links, hit, hover, FPictureCache.get(), FPictureContainer, FLineSpacing);
    // Text taller than the body keeps its top edge, so its beginning stays visible. Otherwise, in
    // a body 100 high, text 40 high moves down by 30 when centred and by 60 at the bottom.
    if (h < body.Bottom - body.Top) {
      if (FTextVAlign == tvaCenter) body.Top += (body.Bottom - body.Top - h) / 2;
      else body.Top = body.Bottom - h;
    }
  }
  // The drawing pass works in the body as moved by the alignment. It passes FBodyAnchorIndex and
  // FHover, which the measuring pass does without.
  PanelHTMLDrawEx(c, FPanelText, body, FImages, 0, 0, -1, FBodyAnchorIndex, FShadowOffset, false, false, false,
                  false, false, FHover, !FEllipsis, 1.0, FURLColor, FHoverColor, FHoverFontColor, FShadowColor,
                  anchor, stripped, focus, w, h, links, hit, hover, FPictureCache.get(), FPictureContainer,
                  FLineSpacing);
  RestoreDC(dc, saved);
  // RestoreDC also brings back the pen, brush and font that were selected at SaveDC, without going
  // through the canvas. Refresh follows so that the canvas does not go on with what it selected in
  // between.
  c->Refresh();

  if (FCaption->Visible()) PaintCaption(c);
  if (FStatusBar->Visible()) PaintStatusBar(c);

  // Size grip.
  if (!FCollaps && FCanSize) {
    // The grip hangs on the corner (x, y), moved in past both bevels and the shadow. A collapsed
    // panel shows none, and the side status bar uses the same condition to decide how much room to
    // leave.
    TRect g = client;
    if (HasBevel(this)) g = TRect{g.Left + 2 * bw, g.Top + 2 * bw, g.Right - 2 * bw, g.Bottom - 2 * bw};
    if (FBorderShadow) {
      g.Right -= 4;
      g.Bottom -= 4;
    }
    const int x = g.Right, y = g.Bottom;
    c->Pen()->SetColor(TColor(0x808080));
    c->Pen()->SetWidth(2);
    // The thick grey diagonals come first and the thin white ones are laid beside them, which
    // gives the ridges their raised look. Swapping the two loops would let the grey cover parts of
    // the white.
    for (int d : {11, 6, 3}) {
      c->MoveTo(x, y - d);
      c->LineTo(x - (d == 11 ? 11 : d == 6 ? 7 : 3), y);
    }
    c->Pen()->SetColor(clWhite);
    c->Pen()->SetWidth(1);
    for (int d : {12, 8, 4}) {
      c->MoveTo(x, y - d);
      c->LineTo(x - d, y);
    }
  }
  // The handler gets the same canvas as the rest of the painting, so its drawing is part of the
  // buffer. It must run before the buffer is copied to the panel.
  if (OnPaint) OnPaint(this, c, client);
  if (buffer) Canvas()->Draw(0, 0, buffer.get());
}

// Works out the caption's text area from the client rectangle alone, without the rectangle
// PaintCaption eats into while drawing buttons. The shadow and bevel insets are therefore repeated
// here and have to stay in step with that method.
TRect TCustomRavUvure::CaptionTextRect() {
  const TRect client = ClientRect();
  const int bw = BevelWidth();
  TRect r = client;
  if (FBorderShadow) {
    r.Left = r.Top = BorderWidth();
    r.Right -= BorderWidth() + 2;
  }
  if (HasBevel(this)) r = TRect{r.Left + bw, r.Top + bw, r.Right - bw, r.Bottom - bw};
  // On a side caption "right" means the top end of the strip and the other setting the bottom end,
  // which is why r.Top and r.Bottom take the place of r.Right and r.Left below.
  const bool right = FCaption->ButtonPosition() == cbpRight;
  if (FCaption->CloseButton()) {
    // The room the close button takes (a glyph takes its own width, the cross 12, the
    // themed button 14).
    int room = 12;
    if (FCaption->ShadeType() == stXPCaption && DoVisualStyles()) room = 14;
    else if (!FCaption->CloseMinGlyph()->GetEmpty() && !FCaption->CloseMaxGlyph()->GetEmpty())
      room = (FCollaps ? FCaption->CloseMinGlyph() : FCaption->CloseMaxGlyph())->GetWidth();
    // The conditional yields the edge itself, not its value, so the addition moves the chosen side
    // of r.
    if (FCaption->Position() == cpTop) (right ? r.Right : r.Left) += right ? -room : room;
    else (right ? r.Top : r.Bottom) += right ? room : -room;
  }
  // Each shown button takes 20 pixels on top of the close button's room. With both buttons, a
  // drawn cross and the buttons on the right, the right edge moves in by 12 + 40 = 52.
  const int buttons = (FCaption->CloseButton() ? 1 : 0) + (FCaption->MinMaxButton() ? 1 : 0);
  if (FCaption->Position() == cpTop) {
    if (right) r.Right -= 20 * buttons;
    else r.Left += 20 * buttons;
    // The bottom is set from the top edge before TopIndent is added, so the indent lowers the
    // start of the text area without pushing its end below the caption height.
    r.Bottom = r.Top + FCaption->Height();
    r.Left += FCaption->Indent();
    r.Top += FCaption->TopIndent();
  } else {
    if (right) r.Top += 20 * buttons;
    else r.Bottom -= 20 * buttons;
    r.Right = r.Left + FCaption->Height();
    // Side text reads upwards, so its start is at the bottom and Indent is taken off there.
    r.Bottom -= FCaption->Indent();
    r.Left += FCaption->TopIndent();
  }
  return r;
}

// Paints the caption bar, then the close button, the minimise/maximise button and the text. Each
// step of the close button also trims r by the space used, so the second button, placed with the
// same offsets, lands beside it.
void TCustomRavUvure::PaintCaption(TCanvas* c) {
  const TRect client = ClientRect();
  const int bw = BevelWidth();
  const int ch = FCaption->Height();
  const bool top = FCaption->Position() == cpTop;
  const bool right = FCaption->ButtonPosition() == cbpRight;
  TRect r = client;
  if (FBorderShadow) {
    r.Left = r.Top = BorderWidth();
    r.Right -= BorderWidth() + 2;
  }
  if (HasBevel(this)) r = TRect{r.Left + bw, r.Top + bw, r.Right - bw, r.Bottom - bw};
  // The collapsed colour shows in the flat fill; the gradient starts from Color() in both states.
  const TColor fill = FCollaps ? FCaption->CloseColor() : FCaption->Color();
  c->Brush()->SetColor(fill);
  c->Pen()->SetColor(fill);
  c->Pen()->SetWidth(1);
  const TRect bar = top ? TRect{r.Left, r.Top, r.Right, r.Top + ch - 2 * bw}
                        : TRect{r.Left, r.Top, r.Left + ch - 2 * bw, r.Bottom - (FBorderShadow ? 3 : 0)};
  // A themed caption without active visual styles falls back to the flat or gradient fill, since
  // DrawCaptionBkg paints nothing in that case.
  const bool themed = FCaption->ShadeType() == stXPCaption && DoVisualStyles();
  if (FCaption->ShadeType() == stNormal || (FCaption->ShadeType() == stXPCaption && !themed)) {
    // Pen and brush share the fill colour, so the rectangle's outline merges with its inside.
    if (FCaption->ColorTo() == clNone) c->Rectangle(bar);
    else DrawGradient(c, FCaption->Color(), FCaption->ColorTo(), 64, bar, FCaption->GradientDirection() == gdHorizontal);
  } else {
    DrawCaptionBkg(c, top ? TRect{r.Left, r.Top, r.Right, r.Top + ch - 2 * bw}
                          : TRect{r.Left, r.Top, r.Left + ch - 2 * bw, r.Bottom});
  }
  HDC dc = c->GetHandle();
  TThemeBinding& theme = XPThemeBinding();
  // Opens and closes the theme data for each button, so no handle outlives the call. If the
  // function is not bound or no theme data comes back, the button is left undrawn.
  auto drawThemed = [&](int part, const RECT& box) {
    if (HTHEME h = theme.OpenThemeData ? theme.OpenThemeData(Handle(), u"window") : nullptr) {
      theme.DrawThemeBackground(h, dc, part, 1, &box, nullptr);
      theme.CloseThemeData(h);
    }
  };
  // Close button.
  if (FCaption->CloseButton()) {
    TBitmap* glyph = FCollaps ? FCaption->CloseMinGlyph() : FCaption->CloseMaxGlyph();
    // Both bitmaps must be set before either is used, so the button does not change between a
    // glyph and a drawn cross when the panel collapses.
    const bool glyphs = !FCaption->CloseMinGlyph()->GetEmpty() && !FCaption->CloseMaxGlyph()->GetEmpty();
    if (themed) {
      // The box is 14 pixels square and r then shrinks by 14, so the next box adjoins it. With
      // r.Right at 200 this one spans 184 to 198, and the minimise/maximise box 170 to 184.
      RECT box = top ? (right ? RECT{r.Right - 16, r.Top + 4, r.Right - 2, r.Top + 18}
                              : RECT{r.Left + 2, r.Top + 4, r.Left + 16, r.Top + 18})
                     : (right ? RECT{r.Left + 4, r.Top + 2, r.Left + 18, r.Top + 16}
                              : RECT{r.Left + 4, r.Bottom - 16, r.Left + 18, r.Bottom - 2});
      drawThemed(18, box);
      if (top) (right ? r.Right : r.Left) += right ? -14 : 14;
      else (right ? r.Top : r.Bottom) += right ? 14 : -14;
    } else if (!glyphs) {
      // The hover colour is optional: clNone keeps the normal colour under the mouse.
      const TColor color = FCloseHover && FCaption->CloseButtonHoverColor() != clNone
                               ? FCaption->CloseButtonHoverColor()
                               : FCaption->CloseButtonColor();
      c->Pen()->SetWidth(2);
      c->Pen()->SetColor(color);
      auto stroke = [&](int x1, int y1, int x2, int y2) {
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
      };
      if (top && right) {
        stroke(r.Right - 10, r.Top + 4, r.Right - 4, r.Top + 10);
        stroke(r.Right - 4, r.Top + 4, r.Right - 10, r.Top + 10);
        r.Right -= 12;
      } else if (top || right) {
        // A top caption with buttons on the left and a side caption with buttons on the right both
        // have them at the top-left corner. The cross is the same; only the edge that gives up 12
        // pixels differs.
        stroke(r.Left + 4, r.Top + 4, r.Left + 10, r.Top + 10);
        stroke(r.Left + 10, r.Top + 4, r.Left + 4, r.Top + 10);
        if (top) r.Left += 12;
        else r.Top += 12;
      } else {
        stroke(r.Left + 4, r.Bottom - 4, r.Left + 10, r.Bottom - 10);
        stroke(r.Left + 10, r.Bottom - 4, r.Left + 4, r.Bottom - 10);
        r.Bottom -= 12;
      }
      // The cross needs a 2-pixel pen; the width goes back to 1 for what is drawn after it.
      c->Pen()->SetWidth(1);
    } else {
      glyph->SetTransparent(true);
      const int gw = glyph->GetWidth(), gh = glyph->GetHeight();
      if (top && right) {
        c->Draw(r.Right - gw, r.Top + 2, glyph);
        r.Right -= gw;
      } else if (top) {
        c->Draw(r.Left, r.Top + 2, glyph);
        r.Left += gw;
      } else if (right) {
        c->Draw(r.Left + 2, r.Top, glyph);
        r.Top += gh;
      } else {
        c->Draw(r.Left + 2, r.Bottom - gh, glyph);
        r.Bottom -= gh;
      }
    }
  }
  // Minimise/maximise button.
  if (FCaption->MinMaxButton()) {
    // Unlike the close button, only the glyph for the current state is tested, so one missing
    // bitmap gives a triangle in that state alone. Nothing is placed after this button, so r is
    // not trimmed again.
    TBitmap* glyph = FCollaps ? FCaption->MaxGlyph() : FCaption->MinGlyph();
    if (themed) {
      RECT box = top ? (right ? RECT{r.Right - 16, r.Top + 4, r.Right - 2, r.Top + 18}
                              : RECT{r.Left + 2, r.Top + 4, r.Left + 16, r.Top + 18})
                     : (right ? RECT{r.Left + 4, r.Top + 2, r.Left + 18, r.Top + 16}
                              : RECT{r.Left + 4, r.Bottom - 16, r.Left + 18, r.Bottom - 2});
      drawThemed(FCollaps ? 17 : 15, box);
    } else if (glyph->GetEmpty()) {
      const TColor color = FMinMaxHover && FCaption->MinMaxButtonHoverColor() != clNone
                               ? FCaption->MinMaxButtonHoverColor()
                               : FCaption->MinMaxButtonColor();
      c->Pen()->SetWidth(1);
      c->Pen()->SetColor(color);
      c->Brush()->SetColor(color);
      // The triangle points the way the panel will move: away from the caption while collapsed,
      // towards it while open. For a top caption the collapsed tip is at T + 8 under a base at T +
      // 5, and the open one is the reverse.
      std::vector<TPoint> tri;
      const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
      if (FCollaps) {
        if (top && right) tri = {{R - 10, T + 5}, {R - 4, T + 5}, {R - 7, T + 8}};
        else if (top) tri = {{L + 4, T + 5}, {L + 10, T + 5}, {L + 7, T + 8}};
        else if (right) tri = {{L + 5, T + 10}, {L + 5, T + 4}, {L + 8, T + 7}};
        else tri = {{L + 5, B - 4}, {L + 5, B - 10}, {L + 8, B - 7}};
      } else {
        if (top && right) tri = {{R - 10, T + 8}, {R - 4, T + 8}, {R - 7, T + 5}};
        else if (top) tri = {{L + 4, T + 8}, {L + 10, T + 8}, {L + 7, T + 5}};
        else if (right) tri = {{L + 8, T + 10}, {L + 8, T + 4}, {L + 5, T + 7}};
        else tri = {{L + 8, B - 4}, {L + 8, B - 10}, {L + 5, B - 7}};
      }
      c->Polygon(tri);
    } else {
      glyph->SetTransparent(true);
      const int gw = glyph->GetWidth(), gh = glyph->GetHeight();
      if (top && right) c->Draw(r.Right - gw, r.Top + 2, glyph);
      else if (top) c->Draw(r.Left, r.Top + 2, glyph);
      else if (right) c->Draw(r.Left + 2, r.Top, glyph);
      else c->Draw(r.Left + 2, r.Bottom - gh, glyph);
    }
  }
  // Caption text.
  const TRect text = CaptionTextRect();
  c->Font()->Assign(FCaption->Font());
  if (top) {
    std::string anchor, stripped, focus;
    int w = 0, h = 0, links = 0, hit = 0;
    TRect hover;
    PanelHTMLDrawEx(c, FCaption->Text(), text, FImages, 0, 0, -1, FCaptionAnchorIndex, FShadowOffset, false, false,
                    false, false, false, FHover, false, 1.0, FURLColor, FHoverColor, FHoverFontColor, FShadowColor,
                    anchor, stripped, focus, w, h, links, hit, hover, FPictureCache.get(), FPictureContainer,
                    FLineSpacing);
  } else {
    // Side captions show plain text with the markup stripped, because a rotated font is drawn
    // through DrawText. The clear brush keeps the text from painting a background box over the
    // caption.
    c->Brush()->SetStyle(bsClear);
    TFont rotated;
    rotated.Assign(FCaption->Font());
    // Font angles are in tenths of a degree, counter-clockwise, so -2700 equals a quarter turn to
    // the left and the text runs from bottom to top.
    rotated.SetOrientation(-2700);
    c->Font()->Assign(&rotated);
    RECT box = ToRECT(text);
    DrawTextUtf8(c->GetHandle(), PanelHTMLStrip(FCaption->Text()), &box, DT_SINGLELINE | DT_BOTTOM);
    c->Brush()->SetStyle(bsSolid);
  }
}

// Paints the status bar along the bottom, or along the right side for a side caption: background,
// image, text, then border and bevel over them. The image trims r so that the text starts behind
// it.
void TCustomRavUvure::PaintStatusBar(TCanvas* c) {
  const int w = Width(), h = Height(), sh = FStatusBar->Height();
  const bool top = FCaption->Position() == cpTop;
  // The bar lies one pixel inside the panel's edge. With a height of 200 and a bar of 20 it spans
  // 179 to 199.
  TRect r = top ? TRect{1, h - sh - 1, w - 1, h - 1} : TRect{w - sh - 1, 1, w - 1, h - 1};
  // With clNone nothing is filled, and the panel body already painted there shows through.
  if (FStatusBar->Color() != clNone) {
    if (FStatusBar->ColorTo() != clNone) {
      DrawGradient(c, FStatusBar->Color(), FStatusBar->ColorTo(), 40, r, FStatusBar->GradientDirection() == gdHorizontal);
    } else {
      c->Brush()->SetColor(FStatusBar->Color());
      c->Pen()->SetColor(FStatusBar->Color());
      c->Rectangle(r);
    }
  }
  if (FStatusBar->ImageIndex() >= 0 && FImages) {
    if (top) {
      FImages->Draw(c, r.Left + 1, r.Top + 2, FStatusBar->ImageIndex());
      r.Left += FImages->GetWidth() + 2;
    } else {
      const int ih = FImages->GetHeight();
      // An open panel that can be sized has its grip in this corner, so the image is kept 12
      // pixels up instead of 1. The rotated text below does the same with 16 instead of 2.
      FImages->Draw(c, r.Left + 2, (FCollaps || !FCanSize) ? r.Bottom - ih - 1 : r.Bottom - ih - 12,
                    FStatusBar->ImageIndex());
      r.Bottom -= ih + 2;
    }
  }
  c->Font()->Assign(FStatusBar->Font());
  if (top) {
    r.Left += 2;
    std::string anchor, stripped, focus;
    int tw = 0, th = 0, links = 0, hit = 0;
    TRect hover;
    PanelHTMLDrawEx(c, FStatusBar->Text(), r, FImages, 0, 0, -1, -1, FShadowOffset, false, false, false, false, false,
                    false, false, 1.0, FURLColor, FHoverColor, FHoverFontColor, FShadowColor, anchor, stripped, focus,
                    tw, th, links, hit, hover, FPictureCache.get(), FPictureContainer, FLineSpacing);
    r.Left -= 2;
  } else {
    TFont rotated;
    rotated.Assign(FStatusBar->Font());
    rotated.SetOrientation(-2700);
    c->Font()->Assign(&rotated);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(r.Left + 2, (FCollaps || !FCanSize) ? r.Bottom - 2 : r.Bottom - 16, PanelHTMLStrip(FStatusBar->Text()));
    c->Brush()->SetStyle(bsSolid);
  }
  if (FStatusBar->BorderStyle() == bsSingle && FStatusBar->BorderColor() != clNone) {
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(FStatusBar->BorderColor());
    c->Brush()->SetStyle(bsClear);
    // Uses 0, and h for the side bar, instead of the edge of r that the image has moved, so the
    // border encloses the image as well.
    if (top) c->Rectangle(0, r.Top, r.Right + 1, r.Bottom + 1);
    else c->Rectangle(r.Left, r.Top, r.Right + 1, h);
    c->Brush()->SetStyle(bsSolid);
  }
  if (FStatusBar->BevelInner()) {
    c->Pen()->SetWidth(1);
    // Grey on the left and top with white on the bottom and right makes the bar look sunken. As
    // with the border, the left end is 0 because r.Left may lie behind the image.
    if (top) {
      c->Pen()->SetColor(TColor(0x808080));
      c->MoveTo(0, r.Bottom - 1);
      c->LineTo(0, r.Top);
      c->LineTo(r.Right, r.Top);
      c->Pen()->SetColor(clWhite);
      c->MoveTo(0, r.Bottom - 1);
      c->LineTo(r.Right - 1, r.Bottom - 1);
      c->LineTo(r.Right - 1, r.Top);
    } else {
      c->Pen()->SetColor(TColor(0x808080));
      c->MoveTo(r.Left, h);
      c->LineTo(r.Left, r.Top);
      c->LineTo(r.Right - 1, r.Top);
      c->Pen()->SetColor(clWhite);
      c->MoveTo(r.Left, h);
      c->LineTo(r.Right - 1, h);
      c->LineTo(r.Right - 1, r.Top);
    }
  }
}

// ---- caption shading ----------------------------------------------------------------------------

void TCustomRavUvure::ShadeHeader() {
  // Renders the caption shading into FShadeBitmap, which DrawCaptionBkg later copies to the
  // screen. Size, colour, shade type and light are read at this moment and PaintCaption does not
  // call this method, so it has to run again after any of them changes for the caption to show it.
  const bool top = FCaption->Position() == cpTop;
  int w = top ? Width() : FCaption->Height();
  int h = top ? FCaption->Height() : Height();
  Randomize();
  // Fallback sizes for a panel without extent yet. The formulas below divide by w and h, so
  // neither may be zero.
  if (w <= 0) w = top ? 100 : 20;
  if (h <= 0) h = top ? 20 : 100;
  // A panel wider than any window's buffer is shaded as far as a window shows.
  w = std::min(w, kMaxSurfaceSide);
  h = std::min(h, kMaxSurfaceSide);
  TBitmap& bmp = *FShadeBitmap;
  bmp.SetSize(w, h);
  TCanvas* c = bmp.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect{0, 0, w, h});
  const COLORREF base = ColorToRGB(FCaption->Color());
  const int R = GetRValue(base), G = GetGValue(base), B = GetBValue(base);
  // Only the low eight bits count: a ShadeLight of 256 becomes 0.
  const int L = FCaption->ShadeLight() & 0xFF;
  // Intensity v in 0..255 scales the caption colour; values outside are clamped.
  auto shade = [&](int v) {
    v = std::clamp(v, 0, 255);
    // Each channel is scaled by itself, which keeps the hue: a red part of 200 at v = 128 gives
    // 100.
    return TColor(RGB(R * v / 255, G * v / 255, B * v / 255));
  };
  auto put = [&](int x, int y, int v) {
    // The bounds test is relied on by the mirrored shades below, which ask for column w or row h
    // when x or y is 0.
    if (x >= 0 && x < w && y >= 0 && y < h) c->SetPixel(x, y, shade(v));
  };
  auto blue = [&](int x, int y) { return int(GetBValue(ColorToRGB(c->GetPixel(x, y)))); };
  // Flat around zero and steep towards the ends: 64 gives 16 and 127 gives 125. This keeps the
  // middle of a bump even and puts the change near its edges.
  auto cube = [](int t) { return t * t * t / 128 / 128; };
  switch (FCaption->ShadeType()) {
    case stNormal:
    case stXPCaption:
    case stBitmap:
    case stBitmapRStretch:
    case stBitmapLStretch:
      // PaintCaption paints these types in other ways, so the bitmap just gets the plain caption
      // colour.
      c->Brush()->SetColor(FCaption->Color());
      c->FillRect(TRect{0, 0, w, h});
      break;
    case stNoise:
      // Example: light 200 and grain 64 give random values 0 to 63, so the intensity varies
      // between 136 and 105.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put(x, y, L - (Random(FCaption->ShadeGrain()) + 128) / 2);
      break;
    case stDiagShade:
    case stLMetal:
    case stRMetal: {
      int factor = 129;
      if (FCaption->ShadeType() != stDiagShade) {
        factor = 120;
        for (int i = 0; i < 251; ++i) {
          // Each streak grows from a random point in both directions along a diagonal, falling to
          // the right for stLMetal and to the left for stRMetal. Its intensity lies up to 39 below
          // the light.
          const int x0 = Random(w), y0 = Random(h), length = Random(std::min(w, h) / 2);
          const int v = L - Random(40);
          const bool left = FCaption->ShadeType() == stLMetal;
          for (int k = 0; k < length; ++k) {
            // (x0 ± k, y0 + k) and (x0 ∓ k, y0 - k), going left or up only while above 0.
            const int xa = left ? x0 + k : x0 - k, ya = y0 + k;
            const int xb = left ? x0 - k : x0 + k, yb = y0 - k;
            if (xa < w && ya < h && (left || xa > 0)) put(xa, ya, v);
            if (xb < w && yb < h && yb > 0 && (!left || xb > 0)) put(xb, yb, v);
          }
        }
      }
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // The pixel's current blue value feeds into its own shade, which lets the metal streaks
          // show through the diagonal ramp; it must be read before put overwrites it. For
          // stDiagShade it is the white fill's 255: at light 128 on a 100 by 100 bitmap the
          // intensity runs from 191 at the top left to 65 at the bottom right.
          const int t = (L - blue(x, y)) + factor * x / w + factor * y / h;
          put(x, y, L - t / 2);
        }
      break;
    }
    case stHShade:
    case stHShadeInv:
      for (int x = 0; x < w; ++x) {
        // With w = 100 and light 200 the intensity rises from 77 at x = 0 to 195 at x = 99. The
        // Inv type writes the same values into mirrored columns.
        const int v = L - ((w - x) * 239 / w + 8) / 2;
        const int column = FCaption->ShadeType() == stHShade ? x : w - x;
        for (int y = 0; y < h; ++y) put(column, y, v);
      }
      break;
    case stVShade:
    case stVShadeInv:
      for (int y = 0; y < h; ++y) {
        // Dividing by 4 makes this ramp about half as strong as the horizontal one: with h = 20 it
        // goes from 2 below the light to 58 below it.
        const int v = L - (239 * y / h + 8) / 4;
        const int row = FCaption->ShadeType() == stVShade ? y : h - y;
        for (int x = 0; x < w; ++x) put(x, row, v);
      }
      break;
    case stHBump:
      for (int x = 0; x < w; ++x) {
        // t falls from 128 at the left edge to about -125 at the right, so the left is darkest:
        // with w = 100 the intensity goes from L - 124 through about L - 64 in the middle to L -
        // 8.
        const int t = (w - x) * 255 / w - 127;
        const int v = L - (cube(t) * 120 / 128 + 128) / 2;
        for (int y = 0; y < h; ++y) put(x, y, v);
      }
      break;
    case stVBump:
      for (int y = 0; y < h; ++y) {
        const int t = y * 255 / h - 127;
        const int v = L - (cube(t) * 120 / 128 + 128) / 2;
        for (int x = 0; x < w; ++x) put(x, y, v);
      }
      break;
    case stSoftBump:
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int ty = y * 255 / h - 127, tx = (w - x) * 255 / w - 127;
          // Both directions are added before halving, so the bottom left is darkest and the top
          // right lightest. The clamp holds the sum to 8..247, which keeps the intensity between L
          // - 4 and L - 123.
          const int n = std::clamp((cube(ty) + cube(tx)) * 120 / 128 + 128, 8, 247);
          put(x, y, L - n / 2);
        }
      break;
    case stHardBump: {
      for (int y = 0; y < h; ++y) {
        const int t = y * 255 / h - 127;
        const int v = L - (cube(t) * 112 / 128 + 128) / 2;
        for (int x = 0; x < w; ++x) put(x, y, v);
      }
      // Rounded ends need room: a caption under 2 pixels high or 6 wide keeps the bump.
      const int m = std::min(16, w / 6);
      const int q = h * h / 4;
      if (m > 0 && q > 0)
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const int dy = y - h / 2, dx = x - w / 2;
            // e is the distance from the centre at which the rounded end begins. With w = 120, h =
            // 20 and m = 16 it is 44 at half height and 60 at the top row, so the end zone is 16
            // wide in the middle and tapers away towards the edges.
            const int e = dy * dy * m / q + (w / 2 - m);
            // The right end lightens outwards, the left one darkens. In the example above the
            // middle row goes from L - 64 to L - 8 on the right and from L - 63 to L - 123 on the
            // left, so both join the bump's L - 64 smoothly.
            if (dx > e) put(x, y, L - ((w - x) * 128 / m + 8) / 2);
            else if (dx + e < 0) put(x, y, L - (247 - x * 128 / m) / 2);
          }
      break;
    }
    case stIRadial:
    case stORadial: {
      const int cx = w / 2, cy = h / 2;
      // The distance from the centre to a corner of the quarter: never zero.
      const double dmax = std::max(1.0, std::sqrt(double(cx) * cx + double(cy) * cy));
      // One quarter is computed and mirrored into the other three. With w = 100, h = 20 and light
      // 200, a point 25 from the centre gets 102 for stIRadial, which is brightest in the centre,
      // and 98 for stORadial, which is darkest there.
      for (int x = 0; x <= cx; ++x)
        for (int y = 0; y <= cy; ++y) {
          const double d = std::nearbyint(std::sqrt(double(x - cx) * (x - cx) + double(y - cy) * (y - cy)));
          const int v = FCaption->ShadeType() == stIRadial ? int(std::nearbyint((dmax - d) / dmax * L))
                                                            : int(std::nearbyint(d / dmax * L));
          put(x, y, v);
          put(w - x, h - y, v);
          put(w - x, y, v);
          put(x, h - y, v);
        }
      break;
    }
  }
}

// Paints the caption background by one of three routes: the visual style, the caption's own
// bitmap, or an edge in the chosen shape filled from FShadeBitmap. The first two return early, so
// shape and flatness affect the shaded types alone.
void TCustomRavUvure::DrawCaptionBkg(TCanvas* ACanvas, const TRect& Rect) {
  TRect r = Rect;
  HDC dc = ACanvas->GetHandle();
  const TShadeType type = FCaption->ShadeType();
  if (type == stXPCaption) {
    if (DoVisualStyles()) {
      TThemeBinding& theme = XPThemeBinding();
      if (HTHEME h = theme.OpenThemeData(Handle(), u"window")) {
        RECT box{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
        theme.DrawThemeBackground(h, dc, 1, 1, &box, nullptr);
        theme.CloseThemeData(h);
      }
    }
    return;
  }
  if (type == stBitmap || type == stBitmapRStretch || type == stBitmapLStretch) {
    TBitmap* bg = FCaption->Background();
    if (bg->GetEmpty()) return;
    const int bw = bg->GetWidth(), bh = bg->GetHeight();
    const bool top = FCaption->Position() == cpTop;
    if (type == stBitmapLStretch && top) {
      // The picture keeps its size at the far end and its first two columns are stretched over the
      // gap. With a panel 300 wide and a picture of 200, the gap is 100. A picture as wide as the
      // panel leaves no gap.
      const int extra = std::max(0, Width() - bw);
      ACanvas->Draw(r.Left + extra, r.Top, bg);
      ACanvas->CopyRect(TRect{0, r.Top, extra, r.Bottom}, bg->Canvas(), TRect{0, 0, 2, bh});
    } else if (type == stBitmapLStretch) {
      // On a side caption the left end is the bottom: the picture sits at the top and its last
      // three rows are stretched down to fill the rest.
      const int extra = std::max(0, Height() - bh);
      ACanvas->Draw(r.Left, r.Top, bg);
      ACanvas->CopyRect(TRect{0, r.Bottom - extra, r.Right, r.Bottom}, bg->Canvas(), TRect{0, bh - 3, bw, bh});
    } else if (type == stBitmapRStretch && top) {
      // Mirror case: the picture starts at the left and its last three columns are stretched out
      // to the right edge.
      ACanvas->Draw(r.Left, r.Top, bg);
      ACanvas->CopyRect(TRect{bw, r.Top, r.Right, r.Bottom}, bg->Canvas(), TRect{bw - 3, 0, bw, bh});
    } else if (type == stBitmapRStretch) {
      ACanvas->Draw(r.Left, r.Bottom - bh, bg);
      ACanvas->CopyRect(TRect{r.Left, r.Top, r.Right, r.Bottom - bh}, bg->Canvas(), TRect{0, 0, bw, 3});
    } else {
      ACanvas->CopyRect(r, bg->Canvas(), TRect{0, 0, bw, bh});
    }
    return;
  }
  const TColor dark = TColor(0x808080), light = clWhite;
  // Everything from here to the matching RestoreDC may change the clip. The clear brush set next
  // lets the rounded outlines be drawn without filling them.
  const int saved = SaveDC(dc);
  HRGN clip = nullptr;
  ACanvas->Brush()->SetStyle(bsClear);
  switch (FCaption->Shape()) {
    case csRectangle:
      if (!FCaption->Flat()) {
        ACanvas->Pen()->SetColor(dark);
        ACanvas->MoveTo(r.Left, r.Bottom - 1);
        ACanvas->LineTo(r.Right - 1, r.Bottom - 1);
        ACanvas->LineTo(r.Right - 1, r.Top);
        ACanvas->Pen()->SetColor(light);
        ACanvas->LineTo(r.Left, r.Top);
        ACanvas->LineTo(r.Left, r.Bottom - 1);
        // Taking the edge lines out of r before the clip is made keeps the shade bitmap from
        // covering them. A flat caption has no edge and is filled completely.
        r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
      }
      clip = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
      break;
    case csRounded:
    case csSemiRounded: {
      const int half = (r.Bottom - r.Top) / 2;
      // The outline is drawn twice, dark with only the lower half open and light with only the
      // upper half. Each half needs its own save and restore, because intersecting the second clip
      // with the first would leave nothing or next to nothing to draw in.
      const int s2 = SaveDC(dc);
      IntersectClipRect(dc, r.Left, r.Top + half, r.Right, r.Bottom);
      ACanvas->Pen()->SetColor(dark);
      ACanvas->RoundRect(r.Left, r.Top, r.Right, r.Bottom, 32, 32);
      RestoreDC(dc, s2);
      const int s3 = SaveDC(dc);
      IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom - half);
      ACanvas->Pen()->SetColor(light);
      ACanvas->RoundRect(r.Left, r.Top, r.Right, r.Bottom, 32, 32);
      RestoreDC(dc, s3);
      ACanvas->Refresh();
      if (FCaption->Shape() == csRounded) {
        ACanvas->Pen()->SetColor(dark);
        // Redraws the straight part of the bottom edge between the corners; 16 is half of the
        // 32-pixel corner ellipse.
        ACanvas->MoveTo(r.Left + 16, r.Bottom - 1);
        ACanvas->LineTo(r.Right - 16, r.Bottom - 1);
        r.Top += 1;
        clip = CreateRoundRectRgn(r.Left, r.Top, r.Right, r.Bottom, 32, 32);
      } else {
        ACanvas->Pen()->SetColor(light);
        // Only the right end is rounded here, so the left half gets a square light edge over the
        // curved one, and the dark bottom line stops where the right-hand curve starts.
        ACanvas->MoveTo(r.Left + (r.Right - r.Left) / 2, r.Top);
        ACanvas->LineTo(r.Left, r.Top);
        ACanvas->LineTo(r.Left, r.Bottom - 1);
        ACanvas->Pen()->SetColor(dark);
        ACanvas->LineTo(r.Right - 16, r.Bottom - 1);
        r.Top += 1;
        r.Left += 1;
        clip = CreateRoundRectRgn(r.Left, r.Top, r.Right, r.Bottom, 32, 32);
        // A rectangle over the left half is joined to the rounded region, which squares off the
        // left corners of the clip. CombineRgn stores the result in clip, so square is freed right
        // away.
        HRGN square = CreateRectRgn(r.Left, r.Top, r.Right - (r.Right - r.Left) / 2, r.Bottom - 1);
        CombineRgn(clip, clip, square, RGN_OR);
        DeleteObject(square);
      }
      break;
    }
  }
  ACanvas->Brush()->SetStyle(bsSolid);
  if (clip) {
    // The region is ANDed so that painting stays within the clip already in force. GDI works with
    // a copy, so the region can be deleted at once.
    ExtSelectClipRgn(dc, clip, RGN_AND);
    DeleteObject(clip);
  }
  // The bitmap is drawn unscaled. ShadeHeader sizes it from the whole panel and the full caption
  // height, so it can be larger than r, and the clip cuts it to the shape.
  ACanvas->Draw(r.Left, r.Top, FShadeBitmap.get());
  RestoreDC(dc, saved);
  ACanvas->Refresh();
}
