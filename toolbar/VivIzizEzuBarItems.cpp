// Tool bar separators, menu buttons, the glow menu button and the container.
#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuDraw.h"
#include "platform/gdi/Coordinates.h"

namespace VivIzizEzu {

// ---- separator --------------------------------------------------------------------------
TVivIzizEzuSeparator::TVivIzizEzuSeparator(TComponent* AOwner) : TDizCustomToolBarControl(AOwner) {
  SetBounds(Left(), Top(), 10, 22);
}

// The flag is stored first because AdjustSize returns at once while it is off. Turning auto size
// off keeps the bounds the separator has at that moment.
void TVivIzizEzuSeparator::SetAutoSize(bool Value) {
  FAutoSizeOn = Value;
  if (Value) AdjustSize();
}

void TVivIzizEzuSeparator::AdjustSize() {
  if (!FAutoSizeOn) return;
  // The long side follows the bar's thickness less 4: in a horizontal bar 26 high the separator
  // becomes 10 by 22. Without a bar it keeps its present length, and just the other side is set to
  // 10.
  if (IsHorizontal(FPosition)) SetBounds(Left(), Top(), 10, FVivIzizEzu ? FVivIzizEzu->Height() - 4 : Height());
  else SetBounds(Left(), Top(), FVivIzizEzu ? FVivIzizEzu->Width() - 4 : Width(), 10);
}

void TVivIzizEzuSeparator::SetLineColor(TColor Value) {
  if (FLineColor == Value) return;
  FLineColor = Value;
  Invalidate();
}

void TVivIzizEzuSeparator::SetSeparatorStyle(TDizSeparatorStyle Value) {
  if (FSeparatorStyle == Value) return;
  FSeparatorStyle = Value;
  Invalidate();
}

// Copies the style and the line colour through their setters, so an equal value causes no repaint.
// Any other kind of source goes to the base class.
void TVivIzizEzuSeparator::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TVivIzizEzuSeparator*>(Source)) {
    SetSeparatorStyle(s->SeparatorStyle());
    SetLineColor(s->LineColor());
    return;
  }
  TDizCustomToolBarControl::Assign(Source);
}

void TVivIzizEzuSeparator::Paint() {
  if (FSeparatorStyle == ssBlank) return;
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  c->Pen()->SetWidth(1);
  if (IsHorizontal(FPosition)) {
    // A dark line with a white one beside it, shifted one pixel right and down, gives an engraved
    // groove. At 10 by 22 the dark line stands at x = 5 in rows 3 to 18 and the white one at x = 6
    // in rows 4 to 19, since LineTo leaves out its end pixel.
    const int x = L + (R - L) / 2;
    c->Pen()->SetColor(FLineColor);
    c->MoveTo(x, T + 3);
    c->LineTo(x, B - 3);
    c->Pen()->SetColor(clWhite);
    c->MoveTo(x + 1, T + 4);
    c->LineTo(x + 1, B - 2);
  } else {
    const int y = T + (B - T) / 2;
    c->Pen()->SetColor(FLineColor);
    c->MoveTo(L + 3, y);
    c->LineTo(R - 3, y);
    c->Pen()->SetColor(clWhite);
    c->MoveTo(L + 4, y + 1);
    c->LineTo(R - 2, y + 1);
  }
}

// ---- menu button ------------------------------------------------------------------------
TVivIzizEzuMenuButton::TVivIzizEzuMenuButton(TComponent* AOwner) : TDizCustomToolBarButton(AOwner) {
  // Its Notification only forgets its menu item, drop-down menu, the bar's images, action
  // and pop-up menu, each asked to tell it of their removal (the last two ask for their
  // owner's notifications as well): a menu bar's long row of buttons then costs nothing
  // per button added or removed.
  static const bool declared = (DeclareReferenceNotification(this), true);
  (void)declared;
  FParentStyler = true;
}

// Chooses one set of colours and a glyph by state, the first match winning: disabled, pressed,
// checked, hot, transparent, normal. Then it draws in layers: fills, frames, open-menu outline,
// arrow, and last the glyph with the caption.
void TVivIzizEzuMenuButton::DrawButton(TCanvas* C) {
  const TRect F = ClientRect();
  const bool h = IsHorizontal(FPosition);
  // D is the drop-down strip at the right end, or at the bottom in a vertical bar, and P is what
  // remains for the face. With a width of 60 and a drop-down width of 12, D runs from 48 to 60 and
  // P from 0 to 48. Without a drop-down button P stays the whole client area.
  const TRect D = h ? TRect{F.Right - DropDownWidth(), F.Top, F.Right, F.Bottom}
                    : TRect{F.Left, F.Bottom - DropDownWidth(), F.Right, F.Bottom};
  TRect P = F;
  if (FDropDownButton) {
    if (h) P.Right = D.Left;
    else P.Bottom = D.Top;
  }
  TCustomVivIzizEzuStyler* S = Styler();
  const TButtonAppearance* A = ShownAppearance();
  const bool follows = FParentStyler && S;
  // X supplies the pressed and hot looks and can come from the styler. The disabled, checked and
  // normal looks are read from A, the button's own shown appearance, even when the button follows
  // the styler.
  const TButtonAppearance* X = follows ? S->ButtonAppearance() : A;
  // Menu mode (the bar shows a main menu) takes the root-item colours of the menu styler;
  // the bar never shows one until menu-bar mode exists, so the button's own looks apply.
  const bool hot = FHot;
  // A checked button counts as pressed while the mouse is over it and falls back to the checked
  // look when the mouse leaves. That is why this test has to come before the checked one in the
  // chain below.
  const bool pressed = FState == absDown || ((FState == absExclusive || (FStyle == tasCheck && FDown)) && hot) ||
                       FState == absDropDown || FPressedInside;
  const bool checked = FState == absExclusive || (FStyle == tasCheck && FDown);
  TColor from, to, text, border, dFrom, dTo;
  TBitmap* glyph;
  TGradientDirection dir;
  bool dAsFill = true;
  if (FState == absDisabled || !Enabled()) {
    from = FTransparent ? clNone : A->Color();
    to = FTransparent ? clNone : A->ColorTo();
    text = A->CaptionTextColor();
    border = FTransparent ? clNone : A->BorderColor();
    glyph = ShownBitmap(FGlyphDisabled);
    dir = A->GradientDirection();
  } else if (pressed) {
    from = X->ColorDown();
    to = X->ColorDownTo();
    text = X->CaptionTextColorDown();
    border = X->BorderDownColor();
    dFrom = X->ColorHot();
    dTo = X->ColorHotTo();
    // While the face is down the drop-down strip keeps the hot colours, so the two parts stay
    // apart to the eye.
    dAsFill = false;
    glyph = ShownBitmap(FGlyphDown);
    dir = X->GradientDirectionDown();
  } else if (checked) {
    from = A->ColorChecked();
    to = A->ColorCheckedTo();
    text = A->CaptionTextColorChecked();
    border = A->BorderCheckedColor();
    glyph = ShownBitmap(FGlyphChecked);
    dir = A->GradientDirectionChecked();
  } else if (hot) {
    from = X->ColorHot();
    to = X->ColorHotTo();
    text = X->CaptionTextColorHot();
    border = X->BorderHotColor();
    glyph = ShownBitmap(FGlyphHot);
    dir = X->GradientDirectionHot();
  } else if (FTransparent) {
    from = to = border = clNone;
    text = A->CaptionTextColor();
    glyph = ShownBitmap(FGlyph);
    dir = A->GradientDirection();
  } else {
    from = A->Color();
    to = A->ColorTo();
    text = A->CaptionTextColor();
    border = A->BorderColor();
    glyph = ShownBitmap(FGlyph);
    dir = A->GradientDirection();
  }
  if (dAsFill) {
    // The other branches leave dFrom and dTo without a value, so this must run before the strip is
    // filled.
    dFrom = from;
    dTo = to;
  }
  const bool gh = dir == gdHorizontal;
  auto fill = [C, gh](TColor a, TColor b, const TRect& r) {
    if (a == clNone) return;
    if (b != clNone) {
      DrawGradient(C, a, b, gh, r, 40);
    } else {
      C->Pen()->SetColor(a);
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(a);
      C->Rectangle(r);
    }
  };
  if (from != clNone) {
    // The strip follows the face in being solid or graded: when the face has no second colour, the
    // strip's second colour is dropped too, even if dTo is set.
    if (FDropDownButton) fill(dFrom, to == clNone ? clNone : dTo, D);
    fill(from, to, P);
  }
  if (border != clNone) {
    C->Brush()->SetStyle(bsClear);
    C->Pen()->SetColor(border);
    // A split button gets a frame of its own around the strip besides the one around the face.
    if (FDropDownButton && FDropDownSplit) C->Rectangle(D);
    if (FDropDownButton && !FDropDownSplit) C->Rectangle(TRect{P.Left, P.Top, F.Right, P.Bottom});
    else C->Rectangle(P);
  }
  // The outline goes up the left side, across the top and down the right side, and leaves the
  // bottom open. It is drawn after the frames, so it covers them while the menu is open.
  if (FMenuOpen && FDropDownSplit) {
    const TColor mb = follows && S->CurrentMenuStyler() ? TColor(0x7C7C94) : TColor(0x800000);
    const int top = h ? D.Top : P.Top;
    C->Pen()->SetColor(mb);
    C->Polyline({{P.Left, D.Bottom}, {P.Left, top}, {D.Right - 1, top}, {D.Right - 1, D.Bottom}});
  }
  if (FDropDownButton) DrawArrow(C, D, clBlack);
  // A state without a glyph of its own shows the normal one.
  if (!glyph) glyph = ShownBitmap(FGlyph);
  // Laid out in P, not in the whole client area, so the caption keeps clear of the drop-down
  // strip.
  DrawGlyphAndCaption(C, P, glyph, text);
}

// ---- glow menu button -------------------------------------------------------------------
TDizGlowMenuButton::TDizGlowMenuButton(TComponent* AOwner) : TDizCustomGlowButton(AOwner) {
  SetDropDownButton(true);
  SetWidth(32);
}

// ---- container --------------------------------------------------------------------------
TVivIzizEzuContainer::TVivIzizEzuContainer(TComponent* AOwner) : TCustomControl(AOwner) {
  FColor = std::make_unique<TGradientBackground>();
  // The container owns the gradient, so the captured pointer stays valid for as long as the
  // gradient can call back.
  FColor->OnChange = [this](TObject* s) { ColorChanged(s); };
  TControlStyle st = ControlStyle();
  st.Include(csAcceptsControls);
  // The container does not fill its own area: Paint copies the parent's pixels and draws a frame
  // over them, so it must not be declared opaque.
  st.Exclude(csOpaque);
  SetControlStyle(st);
  SetDoubleBuffered(true);
}

TVivIzizEzuContainer::~TVivIzizEzuContainer() = default;

// The gradient's first colour becomes the plain colour (which ends ParentColor). Not while
// reading: the gradient is always stored, so taking it then would end ParentColor for every
// container read, also one built with the parent's colour; one stored without ParentColor
// takes it when loading ends.
void TVivIzizEzuContainer::ColorChanged(TObject*) {
  if (!ComponentState().Contains(csReading)) SetColor(FColor->Color());
  Invalidate();
}

// Passes the bar on to the children: tool bar controls get the pointer, glow buttons are connected
// to it. A null bar clears the pointer in the tool bar controls and connects nothing. Setting the
// same bar again does nothing, so children added later are wired up in WndProc.
void TVivIzizEzuContainer::SetVivIzizEzu(TDizCustomToolBar* ToolBar) {
  if (FVivIzizEzu == ToolBar) return;
  FVivIzizEzu = ToolBar;
  for (TControl* c : ControlList())
    if (auto* item = dynamic_cast<TDizCustomToolBarControl*>(c)) item->FVivIzizEzu = ToolBar;
  if (ToolBar)
    for (TControl* c : ControlList())
      if (auto* g = dynamic_cast<TDizCustomGlowButton*>(c)) ToolBar->ConnectGlowButton(g, false);
  Invalidate();
}

void TVivIzizEzuContainer::Loaded() {
  TCustomControl::Loaded();
  // Makes up for the colour that ColorChanged did not take while the properties were being read.
  if (!ParentColor()) SetColor(FColor->Color());
  // SetParent ignores the parent during loading, so the bar is picked up here. It has to be known
  // before UpdateAllGlowButtons, which does nothing without one.
  if (auto* bar = dynamic_cast<TVivIzizEzu*>(Parent())) SetVivIzizEzu(bar);
  UpdateAllGlowButtons();
  Invalidate();
}

void TVivIzizEzuContainer::SetParent(TWinControl* AParent) {
  TCustomControl::SetParent(AParent);
  if (ComponentState().Contains(csLoading)) return;
  // A parent that is not a tool bar, or no parent at all, gives null here and so detaches the
  // container from its former bar.
  SetVivIzizEzu(dynamic_cast<TVivIzizEzu*>(AParent));
  UpdateAllGlowButtons();
}

void TVivIzizEzuContainer::UpdateAllGlowButtons() {
  if (!FVivIzizEzu || !FVivIzizEzu->StylerInForce()) return;
  for (TControl* c : ControlList()) UpdateGlowButton(c, FVivIzizEzu->StylerInForce());
}

// A control of the container takes the styler's glow-button look and, unless the styler's
// style is custom, its style.
void TVivIzizEzuContainer::UpdateGlowButton(TControl* Control, TCustomVivIzizEzuStyler* Styler) {
  if (auto* g = dynamic_cast<TDovAvarOrodez*>(Control)) g->SetAppearance(Styler->GlowButtonAppearance());
  if (dynamic_cast<IDizStyle*>(Styler) && Styler->ComponentStyle() != tsCustom)
    if (auto* st = dynamic_cast<IDizStyle*>(Control)) st->SetComponentStyle(Styler->ComponentStyle());
}

void TVivIzizEzuContainer::SetGradientColor(TGradientBackground* Value) {
  // Assigning into the existing object, rather than replacing it, keeps the change handler set in
  // the constructor.
  FColor->Assign(Value);
  Invalidate();
}

void TVivIzizEzuContainer::SetLineColor(TColor Value) {
  FLineColor = Value;
  Invalidate();
}

void TVivIzizEzuContainer::SetLine3D(bool Value) {
  FLine3D = Value;
  Invalidate();
}

void TVivIzizEzuContainer::SetParentStyler(bool Value) {
  FParentStyler = Value;
  Invalidate();
}

void TVivIzizEzuContainer::SetCaption(const std::string& Value) {
  TCustomControl::SetCaption(Value);
  Invalidate();
}

void TVivIzizEzuContainer::SetMargins(int Value) {
  // Values outside 0 to 14 are ignored, not clamped: asking for 20 leaves the old margin in place.
  if (Value < 0 || Value > 14 || Value == FMargins) return;
  FMargins = Value;
  ForceMargins();
}

// Narrows the room for aligned children: with margins of 2, an area from 0 to 100 becomes 2 to 98.
void TVivIzizEzuContainer::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  Rect.Left += FMargins;
  Rect.Top += FMargins;
  Rect.Right -= FMargins;
  Rect.Bottom -= FMargins;
}

void TVivIzizEzuContainer::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  // Runs after the base class has placed the children, so it has the last word on positions, also
  // for children that are not aligned.
  ForceMargins();
}

void TVivIzizEzuContainer::ForceMargins() {
  // Moving a child can make the container align its children again, which leads back here through
  // AlignControls. The flag ends that loop.
  if (FForcing) return;
  FForcing = true;
  const int m = FMargins;
  for (TControl* c : ControlList()) {
    int l = c->Left(), t = c->Top();
    if (l < m) l = m;
    if (t < m) t = m;
    // The far edges are checked after the near ones. In a container 100 wide with a margin of 2, a
    // child 30 wide at 80 moves to 68. One 120 wide would land at -22, and the last test brings it
    // back to 2.
    if (l + c->Width() > Width() - m) l = Width() - m - c->Width();
    if (t + c->Height() > Height() - m) t = Height() - m - c->Height();
    // A child wider than the room keeps its left edge inside the margin.
    if (l < m) l = m;
    if (t < m) t = m;
    // SetBounds is called just for children that really move, which saves needless alignment
    // rounds.
    if (l != c->Left() || t != c->Top()) c->SetBounds(l, t, c->Width(), c->Height());
  }
  FForcing = false;
}

void TVivIzizEzuContainer::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      TCustomControl::WndProc(Message);
      // Reports the background as erased; Paint puts the parent's picture there.
      Message.Result = 1;
      return;
    case CM_MOUSEENTER:
      TCustomControl::WndProc(Message);
      Invalidate();
      return;
    case CM_CONTROLCHANGE: {
      TCustomControl::WndProc(Message);
      // WParam carries the control, and a non-zero LParam means it is being added. A control being
      // removed needs nothing more here.
      auto* c = reinterpret_cast<TControl*>(Message.WParam);
      if (!Message.LParam || !c) return;
      // In the designer a new control goes to the right of the others: if they end at 40 and 90,
      // it starts at 90. It stays where it is when it is the first one or when no room is left.
      if (ComponentState().Contains(csDesigning)) {
        int right = 0;
        for (TControl* o : ControlList())
          if (o != c) right = std::max(right, o->Left() + o->Width());
        if (right > 0 && right < Width()) c->SetLeft(right);
      }
      // Does for one new child what SetVivIzizEzu does for all of them, since that method does not
      // run again for the same bar.
      if (auto* item = dynamic_cast<TDizCustomToolBarControl*>(c)) item->FVivIzizEzu = FVivIzizEzu;
      if (auto* g = dynamic_cast<TDizCustomGlowButton*>(c); g && FVivIzizEzu) FVivIzizEzu->ConnectGlowButton(g, false);
      // While the container is loading, the styling is left to Loaded, which updates all children
      // at once.
      if (FVivIzizEzu && FVivIzizEzu->StylerInForce() && !ComponentState().Contains(csLoading) &&
          !c->ComponentState().Contains(csLoading))
        UpdateGlowButton(c, FVivIzizEzu->StylerInForce());
      return;
    }
    default: break;
  }
  TCustomControl::WndProc(Message);
}

void TVivIzizEzuContainer::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  // The parent's pixels under the container: the parent paints into an off-screen
  // bitmap whose origin is moved to the container's position. Only the part on the
  // parent's client area (the rest is never seen), no more of it than a window's buffer holds.
  const int grabX0 = std::max(0, -Left()), grabY0 = std::max(0, -Top());
  const int grabX1 = Parent() ? std::min({r.Right, Parent()->ClientWidth() - Left(), grabX0 + kMaxSurfaceSide}) : 0;
  const int grabY1 = Parent() ? std::min({r.Bottom, Parent()->ClientHeight() - Top(), grabY0 + kMaxSurfaceSide}) : 0;
  // The flag keeps the container from starting a second copy if the parent's painting comes back
  // to it.
  if (Parent() && !FPaintingParent && grabX1 > grabX0 && grabY1 > grabY0) {
    FPaintingParent = true;
    TBitmap bmp(grabX1 - grabX0, grabY1 - grabY0);
    HDC dc = bmp.Canvas()->GetHandle();
    POINT old{};
    SetViewportOrgEx(dc, -(Left() + grabX0), -(Top() + grabY0), &old);
    Parent()->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
    Parent()->Perform(WM_PAINT, WPARAM(dc), 0);
    // The origin is put back before the bitmap is drawn, or the copy would be shifted.
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
    // The parent painted through the raw handle, so the canvas must forget which pen, brush and
    // font it had selected there.
    bmp.Canvas()->Refresh();
    c->Draw(grabX0, grabY0, &bmp);
    FPaintingParent = false;
  }
  TColor line = FLineColor;
  bool line3D = FLine3D;
  if (FVivIzizEzu && FParentStyler && FVivIzizEzu->StylerInForce()) {
    line = FVivIzizEzu->StylerInForce()->ContainerAppearance()->LineColor();
    line3D = FVivIzizEzu->StylerInForce()->ContainerAppearance()->Line3D();
  }
  // A line colour of clNone drops the caption along with the frame; the parent's pixels are
  // already in place.
  if (line == clNone) return;
  const int g = 2;
  const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  // The top line lies 4 pixels down so that it runs through the height of the caption, like a
  // group box. The inset g of 2 leaves column R - 1 and row B - 1 free for the white 3D line.
  const int y0 = T + g + 2, x1 = R - g, y1 = B - g;
  c->Brush()->SetStyle(bsClear);
  // A width of -1 means no caption, and topLine then draws without a gap.
  int w = -1;
  const std::string cap = Caption();
  if (!cap.empty()) {
    c->Font()->SetColor(clBlack);
    RECT tr{L + 10, T, R, B};
    DrawText(c->GetHandle(), cap.c_str(), static_cast<int>(cap.size()), &tr, DT_SINGLELINE | DT_TOP | DT_LEFT);
    w = c->TextWidth(cap);
  }
  // Leaves a gap around the caption, whose text starts at L + 10. With L at 0 and a text 40 wide,
  // the line covers 0 to 8 and goes on from 51.
  auto topLine = [&](int y) {
    if (w >= 0) {
      c->MoveTo(L, y);
      c->LineTo(L + 9, y);
      c->MoveTo(L + 11 + w, y);
      c->LineTo(x1, y);
    } else {
      c->MoveTo(L, y);
      c->LineTo(x1, y);
    }
  };
  c->Pen()->SetColor(line);
  topLine(y0);
  // Draws the left, bottom and right sides; the top is left to topLine because of the gap.
  c->Polyline({{L, y0}, {L, y1}, {x1, y1}, {x1, y0}});
  if (line3D) {
    c->Pen()->SetColor(clWhite);
    topLine(y0 + 1);
    c->MoveTo(L + 1, y0 + 1);
    c->LineTo(L + 1, y1);
    c->MoveTo(L + 1, y1 + 1);
    c->LineTo(x1 + 1, y1 + 1);
    c->MoveTo(x1 + 1, y1 + 1);
    c->LineTo(x1 + 1, y0);
  }
}

}  // namespace VivIzizEzu
