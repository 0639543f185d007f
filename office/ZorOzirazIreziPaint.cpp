// Painting of the pager: the strip background, each tab in its state colours with the hover
// and click glow, the square-style decorations, check boxes, images and captions.
#include <algorithm>

#include "office/ZorOzirazIrezi.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Edges.h"
#include "platform/gdi/UxTheme.h"

using namespace ZorOzirazIrezi;

namespace {
bool IsHorizontalPaintTabs(TTabPosition p) { return p == tpTop || p == tpBottom; }
}  // namespace

void TZorOzirazIrezi::Paint() {
  // The parent paints itself into this control's device context. The window origin is moved to
  // (Left, Top), so for a control at (30, 50) the parent's point (30, 50) lands at 0, 0. RestoreDC
  // undoes the origin and whatever the parent selected, and this must come before the tabs, which
  // go on top.
  if (FTransparent && Parent()) {
    HDC dc = Canvas()->GetHandle();
    int saved = SaveDC(dc);
    POINT old{};
    SetWindowOrgEx(dc, Left(), Top(), &old);
    Parent()->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
    Parent()->Perform(WM_PAINT, WPARAM(dc), 0);
    Parent()->PaintControls(dc, nullptr);
    RestoreDC(dc, saved);
  }
  DrawAllTabs();
  DrawTabScrollButtons();
}

void TZorOzirazIrezi::DrawTabScrollButtons() {
  if (!AnyButtonVisible() || !FCurrentStyler) return;
  TCanvas* cv = Canvas();
  TRect r = GetButtonsRect();
  // The clear brush keeps the rounded rectangle hollow, so what is already painted inside the
  // frame stays.
  cv->Brush()->SetStyle(bsClear);
  cv->Pen()->SetColor(FCurrentStyler->PageAppearance()->BorderColor());
  cv->RoundRect(r.Left, r.Top, r.Right, r.Bottom, 5, 5);
}

// Paints from back to front: the strip, then a copy of the strip under the buttons, then the tabs
// in index order. Without a styler there are no colours to paint with and nothing is drawn.
void TZorOzirazIrezi::DrawAllTabs() {
  if (!FCurrentStyler) return;
  TCanvas* cv = Canvas();
  TRect area = GetTabsArea();
  TRect c = ClientRect();
  // One edge of the tabs area is stretched to the client edge, for tabs at the top the bottom one,
  // so a gradient is spread over that larger rectangle and not just over the row of tabs.
  switch (FTabPosition) {
    case tpTop: area.Bottom = c.Bottom; break;
    case tpBottom: area.Top = c.Top; break;
    case tpLeft: area.Right = c.Right; break;
    case tpRight: area.Left = c.Left; break;
  }
  if (!FTransparent) {
    TGradientBackground* B = FCurrentStyler->TabAppearance()->BackGround();
    // Two colours give a gradient and a first colour alone gives a flat fill. Without a first
    // colour nothing is filled, even when ColorTo is set. The flat fill sets the pen too, because
    // Rectangle outlines with it.
    if (B->Color() != clNone && B->ColorTo() != clNone) {
      DrawGradient(cv, B->Color(), B->ColorTo(), B->Steps(), area, B->Direction() == gdHorizontal);
    } else if (B->Color() != clNone) {
      cv->Brush()->SetStyle(bsSolid);
      cv->Brush()->SetColor(B->Color());
      cv->Pen()->SetColor(B->Color());
      cv->Rectangle(area);
    }
  }
  // This copy has to be taken after the strip is filled and before the first tab is drawn, since
  // RestoreButtonFrame puts it back over tabs that run under the buttons. The sizes are held at
  // zero or more in case the buttons' rectangle is inverted.
  if (AnyButtonVisible()) {
    TRect br = GetButtonsRect();
    FButtonsBkg->SetWidth(std::max(0, br.Right - br.Left));
    FButtonsBkg->SetHeight(std::max(0, br.Bottom - br.Top));
    FButtonsBkg->Canvas()->CopyRect(TRect{0, 0, br.Right - br.Left, br.Bottom - br.Top}, cv, br);
  }
  // The tabs are laid out once for the whole paint, not once per tab.
  FPaintTabRects = AllTabRects();
  // The destructor empties the list on every way out of the function, also when a tab drawing
  // handler throws, so the rectangles do not outlive the paint they were computed for.
  struct TDone {
    std::vector<TRect>& Rects;
    ~TDone() { Rects.clear(); }
  } done{FPaintTabRects};
  // Tabs lying wholly outside what the paint may change (the update region, or past the
  // window's edge when the strip scrolls) are not drawn: drawing them changes no pixel. With
  // a tab drawing handler every tab is drawn, as the handler expects.
  RECT clip{};
  // When GetClipBox fails, clipped is false and no tab is left out on its account.
  const bool clipped = !OnDrawTab && GetClipBox(cv->GetHandle(), &clip) != ERROR;
  // The square style's shadow lies up to two pixels outside the tab, so testing the bare rectangle
  // would lose it. With a tab from 200 to 280 and a clip ending at 180, 200 - 16 = 184 is past the
  // clip and the tab is skipped; with a clip ending at 190 it is drawn.
  constexpr int kReach = 16;  // how far a tab's drawing may pass its rectangle
  for (int i = 0; i < GetDizOfficePageCount(); ++i) {
    const TRect& r = FPaintTabRects[static_cast<size_t>(i)];
    if (r.Left < 0 && r.Right < 0) continue;  // not shown: DrawTab draws nothing for it
    if (clipped && r.Right >= 0 &&
        (r.Right + kReach <= clip.left || r.Left - kReach >= clip.right || r.Bottom + kReach <= clip.top ||
         r.Top - kReach >= clip.bottom))
      continue;
    DrawTab(i);
  }
}

// Picks one set of colours by state: disabled, active, hot, plain, or no body at all. A running
// glow then blends that set, and keyboard focus on the active tab overrides the result. Without a
// page or styler the default TTabColors is returned.
TZorOzirazIrezi::TTabColors TZorOzirazIrezi::GetTabColors(int Index) {
  TTabColors r;
  TDizOfficePage* page = GetDizPages(Index);
  if (!page || !FCurrentStyler) return r;
  TCustomTabAppearance* TA = page->UseTabAppearance() ? static_cast<TCustomTabAppearance*>(page->TabAppearance())
                                                      : FCurrentStyler->TabAppearance();
  const bool A = Index == FActivePageIndex;
  const bool hot = Index == FHotPageIndex;
  const bool T = page->GlowTimer() != nullptr;
  // Glow state 0 blends by the hover position h and state 1 by the click position cpos; both count
  // only while the page has a glow timer.
  const int s = page->GlowState(), h = page->HoverPosition(), cpos = page->ClickPosition();
  const bool enabled = page->TabEnabled();
  TColor clr = clNone, clrTo = clNone, mir = clNone, mirTo = clNone, border = clNone, text = clNone;
  TGDIPGradient grad = ggVertical, gradMir = ggVertical;
  TColor highlight = TA->HighLightColor;
  bool background = true, focus = false;
  const TColor bg = FCurrentStyler->TabAppearance()->BackGround()->Color();
  // A strip with a single colour is treated as running from that colour to itself, so that the
  // blend for ColorTo gets the strip's colour and not clNone.
  const TColor bgTo = FCurrentStyler->TabAppearance()->BackGround()->ColorTo() == clNone
                          ? bg
                          : FCurrentStyler->TabAppearance()->BackGround()->ColorTo();
  auto hotColours = [&]() {
    clr = TA->ColorHot();
    clrTo = TA->ColorHotTo();
    mir = TA->ColorMirrorHot();
    mirTo = TA->ColorMirrorHotTo();
    border = TA->BorderColorHot;
    grad = TA->GradientHot();
    gradMir = TA->GradientMirrorHot();
  };
  // The two blends differ in what the tab fades to: its normal colours where unselected tabs have
  // a body, the strip's colours where they have none. Neither touches the gradient directions, so
  // the calling branch must have set those.
  auto blendHotToNormal = [&]() {
    clr = BlendColor(TA->ColorHot(), TA->Color(), h);
    clrTo = BlendColor(TA->ColorHotTo(), TA->ColorTo(), h);
    mir = BlendColor(TA->ColorMirrorHot(), TA->ColorMirror(), h);
    mirTo = BlendColor(TA->ColorMirrorHotTo(), TA->ColorMirrorTo(), h);
    border = BlendColor(TA->BorderColorHot, TA->BorderColor(), h);
  };
  auto blendHotToBackground = [&]() {
    clr = BlendColor(TA->ColorHot(), bg, h);
    clrTo = BlendColor(TA->ColorHotTo(), bgTo, h);
    mir = BlendColor(TA->ColorMirrorHot(), bg, h);
    mirTo = BlendColor(TA->ColorMirrorHotTo(), bg, h);
    border = BlendColor(TA->BorderColorHot, bg, h);
  };
  // The disabled colours are used just where unselected tabs have a body. With
  // FShowNonSelectedTabs off, a disabled tab takes this branch as well, and if it is neither
  // active nor hot it shows its state through the text colour alone.
  if (enabled || !FShowNonSelectedTabs) {
    if (A) {
      clr = TA->ColorSelected();
      clrTo = TA->ColorSelectedTo();
      mir = TA->ColorMirrorSelected();
      mirTo = TA->ColorMirrorSelectedTo();
      border = hot ? TA->BorderColorSelectedHot() : TA->BorderColorSelected();
      grad = TA->GradientSelected();
      gradMir = TA->GradientMirrorSelected();
      text = TA->TextColorSelected();
      highlight = hot ? TA->HighLightColorSelectedHot : TA->HighLightColor;
      if (T && s == 1) {
        clr = BlendColor(clr, TA->ColorHot(), cpos);
        clrTo = BlendColor(clrTo, TA->ColorHotTo(), cpos);
        mir = BlendColor(mir, TA->ColorMirrorHot(), cpos);
        mirTo = BlendColor(mirTo, TA->ColorMirrorHotTo(), cpos);
        border = BlendColor(border, TA->BorderColorHot, cpos);
      } else if (T && s == 0) {
        border = BlendColor(TA->BorderColorSelectedHot(), TA->BorderColorSelected(), h);
      }
      // This comes after the glow so that a pressed tab shows the down border at once, whatever
      // the blend had reached.
      if (Index == FDownPageIndex && !IsDesigning(this)) {
        border = TA->BorderColorDown();
        highlight = TA->HighLightColorDown;
      }
    } else if (hot) {
      hotColours();
      text = TA->TextColorHot();
      highlight = TA->HighLightColorHot;
      if (T && s == 0) {
        if (FShowNonSelectedTabs) blendHotToNormal();
        else blendHotToBackground();
      }
    } else if (FShowNonSelectedTabs) {
      clr = TA->Color();
      clrTo = TA->ColorTo();
      mir = TA->ColorMirror();
      mirTo = TA->ColorMirrorTo();
      border = TA->BorderColor();
      grad = TA->Gradient();
      gradMir = TA->GradientMirror();
      text = TA->TextColor();
      if (T && s == 0) blendHotToNormal();
    } else {
      // With Background false DrawTab leaves out the shape and edges, so the caption and image
      // stand directly on the strip. While a hover fade runs the body is switched on again, or the
      // glow would vanish at once instead of fading into the strip.
      background = false;
      grad = TA->GradientHot();
      gradMir = TA->GradientMirrorHot();
      text = enabled ? TA->TextColor() : TA->TextColorDisabled();
      if (T && s == 0) {
        background = true;
        blendHotToBackground();
      }
    }
  } else {
    clr = TA->ColorDisabled();
    clrTo = TA->ColorDisabledTo();
    mir = TA->ColorMirrorDisabled();
    mirTo = TA->ColorMirrorDisabledTo();
    border = TA->BorderColorDisabled();
    grad = TA->GradientDisabled();
    gradMir = TA->GradientMirrorDisabled();
    text = TA->TextColorDisabled();
  }
  // Focus is applied last and replaces the body colours, border, text and highlight chosen above,
  // including a blended glow, the down border and the disabled colours.
  if (A && Focused()) {
    hotColours();
    border = TA->BorderColorSelectedHot();
    text = TA->TextColorHot();
    highlight = TA->HighLightColorSelected;
    focus = true;
  }
  r.Color = clr;
  r.ColorTo = clrTo;
  r.ColorMirror = mir;
  r.ColorMirrorTo = mirTo;
  r.BorderColor = border;
  r.Gradient = grad;
  r.GradientMirror = gradMir;
  r.TextColor = text;
  r.HighLightColor = highlight;
  r.Background = background;
  r.Focus = focus;
  return r;
}

// One tab's paint: what DrawTab's steps share.
struct TZorOzirazIrezi::TTabPaint {
  int Index;
  // The pointers are borrowed for the length of one DrawTab call; the struct lives on its stack
  // and owns none of them.
  TDizOfficePage* Page;
  TCustomTabAppearance* Appearance;
  TCanvas* Canvas;
  TRect R;
  bool Active;     // the active page's tab
  bool Glowing;    // a hover fade runs on it
  // Has a meaning only while Glowing is set.
  int GlowState;
  bool TabEnabled; // the tab (not the page) is enabled
  TTabColors Colors;
  bool Square;     // the old style: square tabs with drawn edges
  bool Vertical;   // tabs at the left or right edge
  bool Rotated;    // ... with turned captions
  bool CloseOnTab; // a close button on the tabs
};

// Draws one tab in layers: body and edges, check box, image-list image, caption, picture, and last
// the button frame on top. It draws nothing when the tab height is zero or less, or when the tab's
// rectangle has both Left and Right negative, which marks a tab that is not shown.
void TZorOzirazIrezi::DrawTab(int Index) {
  TDizOfficePage* page = GetDizPages(Index);
  if (!page || FTabSettings->Height() <= 0 || !FCurrentStyler) return;
  TRect R = GetTabRect(Index);
  if (R.Left < 0 && R.Right < 0) return;
  TCanvas* cv = Canvas();
  TCustomTabAppearance* TA = page->UseTabAppearance() ? static_cast<TCustomTabAppearance*>(page->TabAppearance())
                                                      : FCurrentStyler->TabAppearance();
  const bool vert = !IsHorizontalPaintTabs(FTabPosition);
  // Designated initialisers must follow the order in which the fields are declared, so a new field
  // has to take the same place here as in TTabPaint.
  const TTabPaint tab{.Index = Index,
                      .Page = page,
                      .Appearance = TA,
                      .Canvas = cv,
                      .R = R,
                      .Active = Index == FActivePageIndex,
                      .Glowing = page->GlowTimer() != nullptr,
                      .GlowState = page->GlowState(),
                      .TabEnabled = page->TabEnabled(),
                      .Colors = GetTabColors(Index),
                      .Square = UseOldDrawing(),
                      .Vertical = vert,
                      .Rotated = vert && FRotateTabLeftRight,
                      .CloseOnTab = FButtonSettings->CloseButton() && FCloseOnTab};

  // Assign replaces the whole font, colour included, so the state's text colour has to be set
  // after it.
  cv->Font()->Assign(TA->Font());
  cv->Font()->SetColor(tab.Colors.TextColor);
  if (tab.Colors.Background) {
    DrawTabShape(tab);
    if (tab.Square) DrawSquareTabEdges(tab);
  }
  if (page->ShowCheckBox()) DrawTabCheckBox(tab);
  // The handler takes over once the body, edges and check box are drawn. The image, the caption
  // and the steps after them are then left out.
  if (OnDrawTab) {
    OnDrawTab(this, Index, R);
    return;
  }
  TRect CR = TabContentRect(tab);
  // A disabled page without a disabled picture falls back to its normal one. An empty result means
  // that the image comes from an image list, which PlaceTabImage draws.
  TGDIPPicture* pic =
      (!page->Enabled() && !page->DisabledPicture()->GetEmpty()) ? page->DisabledPicture() : page->Picture();
  TSize is = GetTabImageSize(Index);
  TPoint imgPos{-1, -1};
  // PlaceTabImage cuts the image's room out of CR, so it must run before the caption is laid out
  // in what is left.
  if (is.cx > 0) imgPos = PlaceTabImage(tab, is, pic, CR);
  DrawTabCaption(tab, CR);
  // A picture goes over the caption; an image-list image was drawn before it.
  if (is.cx > 0 && !pic->GetEmpty() && imgPos.X >= 0) cv->Draw(imgPos.X, imgPos.Y, pic);
  if (AnyButtonVisible()) RestoreButtonFrame(R);
  // Drawing a neighbour can cover part of the active tab, so the active one is drawn again on top.
  // The nested call goes no deeper, because its own tab is active.
  if (!tab.Active && IsActivePageNeighbour(Index)) DrawTab(FActivePageIndex);
}

// The tab's body: the square style's background, else the shaped tab, kept off the page's
// edge.
void TZorOzirazIrezi::DrawTabShape(const TTabPaint& Tab) {
  const TTabColors& c = Tab.Colors;
  TTabPosition P = FTabPosition;
  TDizTabShape shape = FTabSettings->Shape();
  // Side tabs with level captions are drawn as plain rectangles, whatever shape is set.
  if (Tab.Vertical && !FRotateTabLeftRight) {
    P = tpTop;
    shape = tsRectangle;
  }
  const bool extend = !(Tab.Vertical && !FRotateTabLeftRight);
  TRect cut = Tab.R;
  // The side facing the page is pulled in by 3 pixels, or 2 for bottom and right tabs: a top tab
  // with Bottom at 30 is shaped to 27. The square style ignores this cut and fills the whole
  // rectangle.
  switch (FTabPosition) {
    case tpTop: cut.Bottom -= 3; break;
    case tpBottom: cut.Top += 2; break;
    case tpLeft: cut.Right -= 3; break;
    case tpRight: cut.Left += 2; break;
  }
  if (Tab.Square)
    DrawVistaBackground(Tab.Canvas, Tab.R, c.Color, c.ColorTo, c.ColorMirror, c.ColorMirrorTo, c.BorderColor,
                        c.Gradient, c.GradientMirror, true, extend, P);
  else
    DrawVistaTab(Tab.Canvas, cut, c.Color, c.ColorTo, c.ColorMirror, c.ColorMirrorTo, c.BorderColor, c.Gradient,
                 c.GradientMirror, Enabled(), shape, false, FTabSettings->Rounding(), FRotateTabLeftRight,
                 FTabPosition);
}

// The square style's edges: corners taken from the strip behind, the inner light line, the
// shadow and the highlight lines.
void TZorOzirazIrezi::DrawSquareTabEdges(const TTabPaint& Tab) {
  TCanvas* cv = Tab.Canvas;
  TCustomTabAppearance* TA = Tab.Appearance;
  const TColor clr = Tab.Colors.Color, border = Tab.Colors.BorderColor, highlight = Tab.Colors.HighLightColor;
  const TColor bg = FCurrentStyler->TabAppearance()->BackGround()->Color();
  const int L = Tab.R.Left, Tp = Tab.R.Top, Rt = Tab.R.Right, B = Tab.R.Bottom;
  // Corners are rounded by copying pixels from just outside the tab, so the strip must already be
  // on the canvas. For a top tab at (10, 5), pixel (10, 5) takes the colour of (9, 4), (11, 5)
  // that of (11, 4) and (10, 6) that of (9, 5).
  auto copy = [cv](int x, int y, int fx, int fy) { cv->SetPixel(x, y, cv->GetPixel(fx, fy)); };
  auto line = [cv](TColor c, int x1, int y1, int x2, int y2) {
    cv->Pen()->SetColor(c);
    cv->MoveTo(x1, y1);
    // LineTo stops short of its end point, so the lines below end one pixel before the coordinates
    // given.
    cv->LineTo(x2, y2);
  };
  // A tab in a hover fade and the focused active tab use a weight of 20 for the inner line; the
  // others use 50.
  TColor inner = (Tab.Glowing && Tab.GlowState == 0) ? BlendColor(clWhite, clr, 20)
                 : (Tab.Active && Focused())         ? BlendColor(clWhite, clr, 20)
                                                     : BlendColor(clWhite, clr, 50);
  // Shadow and highlight are optional, and clNone turns them off. The second shadow colour is
  // blended regardless but is drawn only when the first is set.
  const bool shadow = TA->ShadowColor != clNone;
  const TColor sh1 = TA->ShadowColor, sh2 = BlendColor(TA->ShadowColor, bg, 40);
  const bool hl = highlight != clNone;
  const TColor hl1 = BlendColor(clr, border, 80), hl2 = highlight;
  switch (FTabPosition) {
    case tpTop:
      copy(L, Tp, L - 1, Tp - 1); copy(L + 1, Tp, L + 1, Tp - 1); copy(L, Tp + 1, L - 1, Tp);
      copy(Rt - 1, Tp, Rt + 1, Tp); copy(Rt - 2, Tp, Rt + 1, Tp); copy(Rt - 1, Tp + 1, Rt + 1, Tp);
      line(inner, L + 3, Tp + 3, Rt - 3, Tp + 3);
      if (shadow) { line(sh1, Rt, Tp + 3, Rt, B - 4); line(sh2, Rt + 1, Tp + 4, Rt + 1, B - 4); }
      if (hl) { line(hl1, L + 3, Tp + 1, Rt - 3, Tp + 1); line(hl2, L + 1, Tp + 3, L + 1, B - 5); line(hl2, Rt - 2, Tp + 3, Rt - 2, B - 5); }
      break;
    case tpBottom:
      copy(L, B - 2, L - 1, B - 1); copy(L + 1, B - 1, L - 1, B - 1); copy(L, B - 1, L - 1, B - 1);
      copy(Rt - 1, B - 1, Rt + 1, B); copy(Rt - 2, B - 1, Rt + 1, B); copy(Rt - 1, B - 2, Rt + 1, B);
      line(inner, L + 3, B - 3, Rt - 3, B - 3);
      if (shadow) { line(sh1, Rt, Tp + 4, Rt, B - 2); line(sh2, Rt + 1, Tp + 4, Rt + 1, B - 3); }
      if (hl) { line(hl1, L + 3, B - 2, Rt - 3, B - 2); line(hl2, L + 1, B - 3, L + 1, Tp + 5); line(hl2, Rt - 2, B - 3, Rt - 2, Tp + 5); }
      break;
    case tpLeft:
      copy(L, Tp, L - 1, Tp - 1); copy(L + 1, Tp, L + 1, Tp - 1); copy(L, Tp + 1, L - 1, Tp);
      copy(L, B - 1, L - 1, B); copy(L + 1, B - 1, L - 1, B); copy(L, B - 2, L - 1, B);
      if (FRotateTabLeftRight) line(inner, L + 3, Tp + 3, L + 3, B - 3);
      else line(inner, L + 3, Tp + 3, Rt - 5, Tp + 3);
      if (shadow) {
        // A turned left tab has its shadow above it, a level one below it, in both cases on the
        // two pixel rows just outside the rectangle.
        if (FRotateTabLeftRight) { line(sh1, L + 3, Tp - 1, Rt, Tp - 1); line(sh2, L + 4, Tp - 2, Rt, Tp - 2); }
        else { line(sh1, L + 3, B, Rt, B); line(sh2, L + 4, B + 1, Rt, B + 1); }
      }
      if (hl) { line(hl1, L + 1, Tp + 3, L + 1, B - 3); line(hl2, L + 3, Tp + 1, Rt - 5, Tp + 1); line(hl2, L + 3, B - 2, Rt - 5, B - 2); }
      break;
    case tpRight:
      copy(Rt, Tp, Rt + 1, Tp - 1); copy(Rt - 1, Tp, Rt + 1, Tp - 1); copy(Rt, Tp + 1, Rt + 1, Tp);
      copy(Rt, B - 1, Rt + 1, B); copy(Rt - 1, B - 1, Rt + 1, B); copy(Rt, B - 2, Rt + 1, B);
      if (FRotateTabLeftRight) line(inner, Rt - 3, Tp + 3, Rt - 3, B - 3);
      else line(inner, L + 5, Tp + 3, Rt - 3, Tp + 3);
      if (shadow) { line(sh1, L + 3, B, Rt - 3, B); line(sh2, L + 4, B + 1, Rt - 4, B + 1); }
      if (hl) { line(hl1, Rt - 2, Tp + 3, Rt - 2, B - 3); line(hl2, L + 5, Tp + 1, Rt - 3, Tp + 1); line(hl2, L + 5, B - 2, Rt - 3, B - 2); }
      break;
  }
}

// The page's check box: themed when a theme is active, else the classic frame control.
void TZorOzirazIrezi::DrawTabCheckBox(const TTabPaint& Tab) {
  TDizOfficePage* page = Tab.Page;
  TRect cb = GetCheckBoxRect(Tab.Index);
  RECT rc{cb.Left, cb.Top, cb.Right, cb.Bottom};
  HTHEME theme = nullptr;
  // OpenThemeData can return null even when a theme is active, and the classic control is then
  // drawn. The handle is opened and closed within this call, so nothing is kept across a theme
  // change.
  if (FIsComCtl6 && IsThemeActive() && !IsDesigning(this)) theme = OpenThemeData(Handle(), "button");
  if (theme) {
    int state = !page->Checked() ? 0 : page->Enabled() ? 5 : 8;
    DrawThemeBackground(theme, Tab.Canvas->GetHandle(), 3, state, &rc, nullptr);
    CloseThemeData(theme);
  } else {
    UINT state = DFCS_BUTTONCHECK;
    if (page->Checked()) state |= DFCS_CHECKED;
    if (page->Checked() && !page->Enabled()) state |= DFCS_INACTIVE;
    DrawFrameControl(Tab.Canvas->GetHandle(), &rc, DFC_BUTTON, state);
  }
}

// The part of the tab left to the image and caption: past the rounding, the left margin,
// the close button's room and the check box, along the way the caption runs.
TRect TZorOzirazIrezi::TabContentRect(const TTabPaint& Tab) {
  const bool vert = Tab.Vertical, rotated = Tab.Rotated, A = Tab.Active;
  TRect CR;
  TRect Rc = Tab.R;
  // The rounding is skipped at the end where the caption starts: the left for level tabs, the
  // bottom for turned left tabs, which read upwards, and the top for turned right tabs. Level side
  // tabs are rectangles and need no offset.
  if (!Tab.Square) {
    if (!vert) Rc.Left += GetLeftRoundingOffset();
    else if (rotated && FTabPosition == tpLeft) Rc.Bottom -= GetLeftRoundingOffset();
    else if (rotated) Rc.Top += GetLeftRoundingOffset();
  }
  const bool CB = Tab.CloseOnTab;
  const bool S = FShowCloseOnNonSelectedTabs, SC = Tab.Page->ShowClose();
  const bool cpL = FCloseOnTabPosition == cpLeft && FTabSettings->Alignment() != taCenter;
  const bool cpR = FCloseOnTabPosition == cpRight && (FTabSettings->Width() < 1 || FTabSettings->Alignment() != taCenter);
  const int LM = FTabSettings->LeftMargin();
  // Moves the caption's starting edge past the close button; sign is -1 where the caption starts
  // at the bottom. With Rc.Left 100 and a margin of 4, CR.Left is 104. An active tab with its
  // button on the left moves it to 126. When unselected tabs have no button, they move by 11 to
  // 115, whichever side the button is on. A check box then adds 20.
  auto reserve = [&](int& edge, int sign, int offNotActive, int offLeft) {
    if (!S) {
      if (CB && !A && SC) edge += sign * offNotActive;
      else if (CB && A && SC && cpL) edge += sign * offLeft;
    } else if (CB && SC && cpL) {
      edge += sign * offLeft;
    }
  };
  if (!vert) {
    CR = TRect{Rc.Left + LM, Rc.Top, Rc.Right, Rc.Bottom};
    reserve(CR.Left, 1, 11, 22);
    if (Tab.Page->ShowCheckBox()) CR.Left += 20;
  } else if (rotated && FTabPosition == tpLeft) {
    CR = TRect{Rc.Left, Rc.Top, Rc.Right, Rc.Bottom - LM};
    reserve(CR.Bottom, -1, 11, 22);
    if (Tab.Page->ShowCheckBox()) CR.Bottom -= 25;
  } else if (rotated) {
    CR = TRect{Rc.Left, Rc.Top + LM, Rc.Right, Rc.Bottom};
    reserve(CR.Top, 1, 11, 22);
    if (Tab.Page->ShowCheckBox()) CR.Top += 20;
  } else {
    // Level side tabs do not use reserve: here a button on the right takes its 22 pixels from the
    // right edge, and unselected tabs without a button get no shift.
    CR = TRect{Rc.Left + LM + (FTabPosition == tpRight ? 3 : 0), Rc.Top, Rc.Right, Rc.Bottom};
    if (!S) {
      if (CB && A && SC && cpL) CR.Left += FTabPosition == tpRight ? 23 : 22;
      else if (CB && A && SC && cpR) CR.Right -= 22;
    } else if (CB && SC && cpR) {
      CR.Right -= 22;
    }
    if (Tab.Page->ShowCheckBox()) CR.Left += 20;
  }
  return CR;
}

// Where the picture or image-list image goes, its room taken from CR; an image-list image
// is drawn here, a picture by the caller after the caption.
TPoint TZorOzirazIrezi::PlaceTabImage(const TTabPaint& Tab, TSize is, TGDIPPicture* pic, TRect& CR) {
  const TRect& R = Tab.R;
  const bool vert = Tab.Vertical;
  const TImagePosition ip = FTabSettings->ImagePosition();
  TPoint imgPos{-1, -1};
  const int iw = is.cx, ih = is.cy, g = 2;
  if (!vert || !FRotateTabLeftRight) {
    switch (ip) {
      // The image is centred across the tab and placed along CR, which then shrinks by its size.
      // On the right, with CR.Right 180, a 16 pixel image and a margin of 4, X is 160 and CR.Right
      // becomes 158.
      case ipLeft:
        imgPos = TPoint{CR.Left + (pic->GetEmpty() ? 0 : (vert ? 0 : 2)), R.Top + (R.Height() - ih) / 2};
        CR.Left += iw + g;
        break;
      case ipTop:
        imgPos = TPoint{R.Left + (R.Width() - iw) / 2, CR.Top + FTabSettings->StartMargin()};
        CR.Top += ih;
        break;
      case ipRight:
        imgPos = TPoint{CR.Right - iw - FTabSettings->RightMargin(), R.Top + (R.Height() - ih) / 2};
        CR.Right = imgPos.X - g;
        break;
      case ipBottom:
        imgPos = TPoint{R.Left + (R.Width() - iw) / 2, CR.Bottom - ih - FTabSettings->StartMargin()};
        CR.Bottom -= ih;
        break;
    }
  } else {
    // Turned tabs ignore the image position setting: the image goes where the caption starts. For
    // a left tab with CR.Bottom 100 and a 16 pixel image, Y is 84 and the caption starts at 82.
    imgPos = TPoint{R.Left + (R.Width() - iw) / 2, FTabPosition == tpLeft ? CR.Bottom - ih : CR.Top};
    if (FTabPosition == tpLeft) CR.Bottom = imgPos.Y - g;
    else CR.Top += ih + g;
  }
  if (pic->GetEmpty()) {
    TDizOfficePage* page = Tab.Page;
    // A disabled page uses the disabled list if there is one, else the normal list with the
    // enabled argument false. With no list nothing is drawn, though the room has already been
    // taken from CR.
    TCustomImageList* list = page->Enabled() ? FImages : (FDisabledImages ? FDisabledImages : FImages);
    if (list) list->Draw(Tab.Canvas, imgPos.X, imgPos.Y, page->ImageIndex(), page->Enabled() && Tab.TabEnabled);
  }
  return imgPos;
}

// The caption in CR: aligned by the tab settings and drawn level, or for turned tabs
// without GDI+ text, through a turned copy of the font.
void TZorOzirazIrezi::DrawTabCaption(const TTabPaint& Tab, const TRect& CR) {
  TCanvas* cv = Tab.Canvas;
  TDizOfficePage* page = Tab.Page;
  const bool vert = Tab.Vertical, rotated = Tab.Rotated;
  cv->Brush()->SetStyle(bsClear);
  cv->Font()->SetColor(Tab.Colors.TextColor);
  const bool ellipsis = FTabSettings->Width() >= 1;
  TRect textRect{0, 0, 0, 0};
  // Level captions come here, and so do turned right tabs that have GDI+ text and no fixed width.
  // Other turned tabs, including left ones with GDI+ text, go through the turned font below.
  if (!vert || (rotated && FTabPosition == tpRight && FAntiAlias != aaNone && FTabSettings->Width() < 1) || !rotated) {
    const TImagePosition ip = FTabSettings->ImagePosition();
    TRect X = CR;
    TAlignment al = taLeftJustify;
    // The alignment setting counts only with a fixed width. Otherwise the tab is sized to its
    // content: a caption above or below an image is centred, and others start at the left, mostly
    // with ten pixels of slack on the right.
    if (FTabSettings->Width() > 0) {
      al = FTabSettings->Alignment();
      if (al == taRightJustify && !vert &&
          (FTabSettings->Shape() == tsRightRamp || FTabSettings->Shape() == tsLeftRightRamp))
        X.Right -= GetRightRoundingOffset();
      if (al == taRightJustify && vert) X.Right -= 3;
      if (al == taCenter && !vert) {
        TRect cr{0, 0, 0, 0}, tr{0, 0, 0, 0};
        TPoint ipos{0, 0};
        // For centred captions the left edge comes from the shared layout of button, image and
        // text. The alignment then becomes left, or the text would be centred a second time. An
        // empty text rectangle leaves X as it was.
        GetCloseBtnImageAndTextRect(Tab.Index, cr, ipos, tr);
        if (tr.Right > tr.Left) X.Left = tr.Left;
        al = taLeftJustify;
      }
      if (!vert && Tab.CloseOnTab && (Tab.Active || FShowCloseOnNonSelectedTabs) && page->ShowClose() &&
          FCloseOnTabPosition == cpRight)
        X.Right -= 22;
    } else if (ip == ipTop || ip == ipBottom) {
      al = taCenter;
    } else if (!vert || rotated) {
      X.Right = CR.Right + 10;
    }
    std::string caption = page->TabCaption();
    // With GDI+ text the tab was measured by the same routine that draws, so only a fixed
    // width can cut the caption, and the drawing shortens it with its own measuring.
    if (!FTabSettings->WordWrap() && !caption.empty() && FAntiAlias == aaNone)
      caption = TrimCaption(cv, caption, X, ellipsis, vert && rotated ? FTabPosition : tpTop, false);
    DrawVistaText(cv, al, X, caption, page->WideCaption(), cv->Font(), page->Enabled(), true, FAntiAlias,
                  vert && !rotated ? tpTop : FTabPosition, ellipsis, FTabSettings->WordWrap(), textRect);
  } else {
    // Rotated captions through a turned copy of the font.
    TFont rotatedFont;
    rotatedFont.Assign(cv->Font());
    // Orientation is in tenths of a degree: 900 makes the text run upwards and 2700 downwards. The
    // text height is measured before the turned font is put on the canvas. That font stays there
    // afterwards, and DrawTab assigns the font anew for the next tab.
    rotatedFont.SetOrientation(FTabPosition == tpLeft ? 900 : 2700);
    TSize gh = cv->TextExtent("gh");
    cv->Font()->Assign(&rotatedFont);
    const int th = gh.cy;
    std::string caption = page->TabCaption();
    // The turned text grows to the right of its origin on left tabs and to the left of it on right
    // tabs, so the centring offset is taken from opposite edges. With CR from 0 to 30 and a height
    // of 14, the origin is at 8 or at 22.
    if (FTabPosition == tpLeft)
      cv->TextOut(CR.Left + (CR.Width() - th) / 2, CR.Bottom, caption);
    else
      cv->TextOut(CR.Right - (CR.Width() - th) / 2, CR.Top, caption);
  }
}

// Tabs under the buttons leave the button frame intact: the part under the buttons is put
// back from the copy taken before the tabs were drawn.
void TZorOzirazIrezi::RestoreButtonFrame(const TRect& R) {
  TRect br = GetButtonsRect();
  // The overlap is in canvas coordinates, while the copy starts at the buttons' corner. A tab from
  // 150 to 210 and buttons from 190 to 230 overlap from 190 to 210, which is 0 to 20 in the copy.
  // Without an overlap nothing is copied.
  TRect ov{std::max(R.Left, br.Left), std::max(R.Top, br.Top), std::min(R.Right, br.Right), std::min(R.Bottom, br.Bottom)};
  if (ov.Right > ov.Left && ov.Bottom > ov.Top)
    Canvas()->CopyRect(ov, FButtonsBkg->Canvas(),
                       TRect{ov.Left - br.Left, ov.Top - br.Top, ov.Right - br.Left, ov.Bottom - br.Top});
}
