// The tool bar's look: caption band, body, bevel, drag grip, right handle or caption
// option button, rounded corners and border, and the geometry the mouse handling shares.
#include <algorithm>

#include "foundation/GDIPicture.h"
#include "platform/gdi/Text.h"
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuDraw.h"
#include "toolbar/VivIzizEzuPager.h"
#include "toolbar/VivIzizEzuSizes.h"

namespace VivIzizEzu {

namespace {

void Solid(TCanvas* C, TColor Color, const TRect& R) {
  if (Color == clNone) return;
  // Rectangle draws its outline with the pen, so the pen takes the fill colour too. Otherwise the
  // last pen colour used would show as an edge.
  C->Pen()->SetColor(Color);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color);
  C->Rectangle(R);
}

void Frame(TCanvas* C, TColor Color, const TRect& R) {
  if (Color == clNone) return;
  C->Pen()->SetColor(Color);
  // The clear brush leaves what was painted inside the frame untouched.
  C->Brush()->SetStyle(bsClear);
  C->Rectangle(R);
}

// LineTo leaves out its end pixel, so callers pass an end one past the last pixel wanted: 5 to 10
// covers 5 to 9. The pen width is whatever the caller has set.
void Line(TCanvas* C, TColor Color, int X1, int Y1, int X2, int Y2) {
  C->Pen()->SetColor(Color);
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
}

// A caption pair: a gradient when both are set, solid in the first when one is, nothing
// when neither is.
void CaptionFill(TCanvas* C, TColor From, TColor To, const TRect& R) {
  if (From != clNone && To != clNone) DrawGradient(C, From, To, false, R, 80);
  else if (From != clNone || To != clNone) Solid(C, From != clNone ? From : To, R);
}

// The rectangle goes in and comes back, so a format that measures would hand its result to the
// caller in R. The return value is the text height.
int DrawTextRect(TCanvas* C, const std::string& Text, TRect& R, UINT Format) {
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  const int h = DrawText(C->GetHandle(), Text.c_str(), static_cast<int>(Text.size()), &r, Format);
  R = TRect{r.left, r.top, r.right, r.bottom};
  return h;
}

// Turns each 16-bit unit into one to three bytes of UTF-8. For example 0xE9 becomes C3 A9, and
// 0x20AC becomes E2 82 AC.
std::string Narrow(const std::u16string& W) {
  std::string s;
  for (char16_t ch : W) {
    if (ch < 0x80) s += char(ch);
    else if (ch < 0x800) {
      s += char(0xC0 | (ch >> 6));
      s += char(0x80 | (ch & 0x3F));
    } else {
      s += char(0xE0 | (ch >> 12));
      s += char(0x80 | ((ch >> 6) & 0x3F));
      s += char(0x80 | (ch & 0x3F));
    }
  }
  return s;
}

}  // namespace

// A three-pixel ridge between two points, raised (white first) or sunken.
void Draw3DLine(TCanvas* Canvas, TPoint P1, TPoint P2, bool Raised, bool Vertical) {
  const TColor first = Raised ? clWhite : clBtnShadow;
  const TColor second = Raised ? clBtnShadow : clWhite;
  Canvas->Pen()->SetWidth(1);
  // For a vertical ridge P1 is the lower end and P2 the upper one; for a horizontal ridge P1 is
  // the left end and P2 the right one. The first colour then covers the left and top sides, the
  // second the right and bottom.
  if (Vertical) {
    Canvas->Pen()->SetColor(first);
    Canvas->Polyline({{P1.X - 1, P1.Y - 1}, {P2.X - 1, P2.Y}, {P2.X + 1, P2.Y}});
    Canvas->Pen()->SetColor(second);
    Canvas->Polyline({{P2.X + 1, P2.Y}, {P2.X + 1, P1.Y}, {P2.X - 1, P1.Y}});
  } else {
    Canvas->Pen()->SetColor(first);
    Canvas->Polyline({{P1.X - 1, P1.Y + 1}, {P1.X - 1, P1.Y - 1}, {P2.X + 1, P2.Y - 1}});
    Canvas->Pen()->SetColor(second);
    Canvas->Polyline({{P2.X + 1, P2.Y - 1}, {P2.X + 1, P2.Y + 1}, {P1.X, P1.Y + 1}});
  }
}

// ---- geometry ---------------------------------------------------------------------------
TRect TDizCustomToolBar::GetCaptionRect() {
  TRect cr = ClientRect();
  // A floating bar has its caption along the top whatever FShowCaption, FCaptionPosition and the
  // bar's orientation say.
  if (FState == tsFloating) {
    cr.Bottom = cr.Top + FCaptionHeight;
    return cr;
  }
  if (!FShowCaption) return TRect{0, 0, 0, 0};
  if (IsHorizontal(FPosition)) {
    if (FCaptionPosition == cpTop) cr.Bottom = cr.Top + FCaptionHeight;
    else cr.Top = cr.Bottom - FCaptionHeight;
  } else {
    // In a vertical bar cpTop means the left edge and any other position the right one.
    // FCaptionHeight is then the band's width: 18 gives a band from 0 to 18 across.
    if (FCaptionPosition == cpTop) cr.Right = cr.Left + FCaptionHeight;
    else cr.Left = cr.Right - FCaptionHeight;
  }
  return cr;
}

// Answers what GetCaptionRect leaves over, so the two must use the same conditions. A horizontal
// bar 60 high with a caption of 18 at the top keeps rows 18 to 60.
TRect TDizCustomToolBar::GetMyClientRect() {
  TRect r = ClientRect();
  const TRect cr = GetCaptionRect();
  if (FState == tsFloating) {
    r.Top = cr.Bottom;
  } else if (FShowCaption) {
    if (IsHorizontal(FPosition)) {
      if (FCaptionPosition == cpTop) r.Top = cr.Bottom;
      else r.Bottom = cr.Top;
    } else {
      if (FCaptionPosition == cpTop) r.Left = cr.Right;
      else r.Right = cr.Left;
    }
  }
  return r;
}

TRect TDizCustomToolBar::FWCloseBtnRect() {
  if (FState != tsFloating || !FShowClose) return TRect{0, 0, 0, 0};
  const TRect cr = GetCaptionRect();
  // With a caption 200 wide and 18 high this is 181, 1, 199, 17.
  return TRect{cr.Right - FCaptionHeight - 1, cr.Top + 1, cr.Right - 1, cr.Bottom - 1};
}

TRect TDizCustomToolBar::FWCustomizedBtnRect() {
  if (FState != tsFloating || !FShowOptionIndicator) return TRect{0, 0, 0, 0};
  // Without a close button the option button takes its place at the right end.
  if (!FShowClose) {
    const TRect cr = GetCaptionRect();
    return TRect{cr.Right - FCaptionHeight - 1, cr.Top + 1, cr.Right - 1, cr.Bottom - 1};
  }
  const TRect x = FWCloseBtnRect();
  // Sits to the left of the close button with a gap of 2: when that one starts at 181, this one
  // runs from 161 to 179.
  return TRect{x.Left - FCaptionHeight - 2, x.Top, x.Left - 2, x.Bottom};
}

TRect TDizCustomToolBar::GetOptionIndicatorRect() {
  // The option button exists just in a docked horizontal bar with a caption and no right handle.
  // In other cases the rectangle is all -1, and OptionTimerProc tests Left for that before it
  // invalidates anything.
  if (!FShowOptionIndicator || FShowRightHandle || FState == tsFloating || !FShowCaption ||
      !IsHorizontal(FPosition))
    return TRect{-1, -1, -1, -1};
  const TRect cr = GetCaptionRect();
  return TRect{cr.Right - FCaptionHeight + 1, cr.Top + 2, cr.Right - 1, cr.Bottom - 1};
}

TRect TDizCustomToolBar::GripRect() const {
  if (Horizontal()) return TRect{1, 1, FDragGripWidth, Height()};
  return TRect{1, 1, Width(), FDragGripWidth};
}

TRect TDizCustomToolBar::RightHandleRect() const {
  const int W = Width(), H = Height();
  // The horizontal rectangle reaches one pixel past the bar, like the body rectangle F in Paint,
  // so the last visible column is Right - 2. The vertical one ends exactly at the bar's edge.
  TRect r = Horizontal() ? TRect{W - FPopupIndicatorWidth, 0, W + 1, H + 1}
                         : TRect{0, H - FPopupIndicatorWidth, W, H};
  // Square edges pull the handle inside the border. A horizontal bar of 200 by 26 with a handle
  // width of 12 goes from 188, 0, 201, 27 to 187, 1, 199, 25.
  if (!FStylerInForce->RoundEdges()) {
    if (Horizontal()) r = TRect{r.Left - 1, r.Top + 1, r.Right - 2, r.Bottom - 2};
    else r = TRect{r.Left + 1, r.Top, r.Right - 1, r.Bottom - 1};
  }
  return r;
}

void TDizCustomToolBar::SetHover(bool Value) {
  // PaintCaptionBand and PaintBody both change colours on hover, so a change repaints the whole
  // bar; an unchanged value costs nothing.
  if (FHover == Value) return;
  FHover = Value;
  Invalidate();
}
void TDizCustomToolBar::SetRightHandleHot(bool Value) {
  FRightHandleHot = Value;
  Invalidate();
}
void TDizCustomToolBar::SetRightHandleDown(bool Value) {
  FRightHandleDown = Value;
  Invalidate();
}
void TDizCustomToolBar::SetOptionButtonHot(bool Value) {
  FOptionBtnHot = Value;
  // The flag is set here but not cleared when the mouse leaves. PaintOptionButton needs it to go
  // on drawing the face during the fade-out, and OptionTimerProc clears it at the end.
  if (Value) FOptionHoverFlag = true;
  StartOptionGlow(0, Value ? 20 : -20);
  Invalidate();
}
void TDizCustomToolBar::SetOptionButtonDown(bool Value) {
  FOptionBtnDown = Value;
  if (Value) FOptionPressFlag = true;
  // State 1 is the press fade; it takes over the timer from a hover fade that is still running.
  StartOptionGlow(1, Value ? 20 : -20);
  Invalidate();
}

// Starts a fade: state 0 is hover, 1 is press, and a positive step brightens while a negative one
// fades. One timer and one state serve both, so a new fade replaces the running one. The timer is
// made on first use, belongs to the bar and is used again afterwards.
void TDizCustomToolBar::StartOptionGlow(int State, int Step) {
  FOptionGlowState = State;
  FOptionGlowStep = Step;
  if (!FOptionTimer) {
    FOptionTimer = new TTimer(this);
    FOptionTimer->SetOnTimer([this](TObject* S) { OptionTimerProc(S); });
  }
  FOptionTimer->SetInterval(GlowSpeed);
  FOptionTimer->SetEnabled(true);
}

// Moves the current fade on by one step and ends it when the value passes 100 or 0. Each step
// repaints the option button alone; the end of a fade may repaint the whole bar.
void TDizCustomToolBar::OptionTimerProc(TObject*) {
  // The timer stops rather than being freed inside its own event.
  auto stop = [this] {
    if (FOptionTimer) FOptionTimer->SetEnabled(false);
    // State 2 stands for no fade, so neither branch below nor the blending in PaintOptionButton
    // applies.
    FOptionGlowState = 2;
  };
  const TRect O = GetOptionIndicatorRect();
  auto invalidateButton = [&] {
    // Asking for Handle could create the window, so it is checked first.
    if (HandleAllocated() && O.Left >= 0) {
      RECT r{O.Left, O.Top, O.Right, O.Bottom};
      InvalidateRect(Handle(), &r, FALSE);
    }
  };
  if (FOptionGlowState == 0) {
    FOptionHoverGlow += FOptionGlowStep;
    // The value must go beyond the limit, so 0 and 100 are both still shown: from 0 in steps of 20
    // it passes 20 to 100 and stops at 120.
    const bool above = FOptionGlowStep > 0 && FOptionHoverGlow > 100, below = FOptionGlowStep < 0 && FOptionHoverGlow < 0;
    if (above || below) {
      stop();
      if (below) {
        // Cleared before the button is invalidated, so the next paint no longer draws a face.
        FOptionHoverFlag = false;
        invalidateButton();
      }
      Invalidate();
      FOptionPressGlow = 0;
      // Parks the value one step outside the range, so the next fade the other way starts exactly
      // at the limit: 120 less 20 is 100, and -20 plus 20 is 0. The press value is reset above so
      // that a press fade starts from 0.
      FOptionHoverGlow = above ? 120 : -20;
    } else {
      invalidateButton();
    }
  } else if (FOptionGlowState == 1) {
    FOptionPressGlow += FOptionGlowStep;
    const bool above = FOptionGlowStep > 0 && FOptionPressGlow > 100, below = FOptionGlowStep < 0 && FOptionPressGlow < 0;
    if (above || below) {
      stop();
      if (below) {
        // The press fade does not park its value; the next hover fade to finish sets it back to 0.
        FOptionPressFlag = false;
        Invalidate();
      }
    } else {
      invalidateButton();
    }
  }
}

// ---- paint ------------------------------------------------------------------------------
void TDizCustomToolBar::Paint() {
  // Nothing is drawn while an update is open.
  if (FUpdateCount > 0) return;
  FInPaint = true;
  TCustomControl::Paint();
  FFirstPaint = false;
  const TRect cr = GetCaptionRect();
  const TRect ir = GetMyClientRect();
  TCanvas* c = Canvas();
  if (FState == tsFloating) {
    // The floating caption.
    TCaptionAppearance* ca = FStylerInForce->CaptionAppearance();
    CaptionFill(c, ca->CaptionColor(), ca->CaptionColorTo(), cr);
    Frame(c, ca->CaptionBorderColor(), cr);
    const std::string text = !Caption().empty() ? Caption() : Narrow(FWideCaption);
    if (!text.empty()) {
      c->SetFont(FParentStyler ? FStylerInForce->CaptionFont() : FCaptionFont.get());
      c->Font()->SetColor(ca->CaptionTextColor());
      c->Brush()->SetStyle(bsClear);
      int x = cr.Right;
      // The text ends at the leftmost button. The option button lies to the left of the close
      // button, so it is asked first.
      if (FShowOptionIndicator) x = FWCustomizedBtnRect().Left;
      else if (FShowClose) x = FWCloseBtnRect().Left;
      TRect t{cr.Left + 3, cr.Top, x, cr.Bottom};
      DrawTextRect(c, text, t, DT_SINGLELINE | DT_VCENTER);
    }
    DrawCustomizedBtn();
    DrawCloseBtn();
  } else if (FShowCaption) {
    PaintCaptionBand(cr);
  }
  // One pixel larger than the body at the right and bottom. The corner code relies on this: in a
  // bar 200 wide F.Right is 201, and R - 2 is 199, the last visible column.
  const TRect F{ir.Left, ir.Top, ir.Right + 1, ir.Bottom + 1};
  TColor border = clNone;
  bool rounded = false;
  TColor body = clNone;
  PaintBody(F, border, rounded, body);
  PaintBevel();
  DrawDragGrip();
  DrawPopupIndicator();
  // The corners come after the body and the handle, which would paint over them, and before the
  // border, whose curve runs across them.
  if (rounded && FStylerInForce->Bevel() == bvNone) PaintCorners(F, body, rounded);
  if (FState != tsFloating) PaintBorder(F, border, rounded);
  DrawMDIButtons();
  CheckAndUpdateRUList();
  FInPaint = false;
}

// The face of a floating caption button: pressed in the menu styler's root item colour,
// hot in its hover colour, both framed in black; plain in the caption's own colour. Answers
// the colour its glyph is drawn in.
TColor TDizCustomToolBar::CaptionButtonFace(const TRect& R, bool Hot, bool Down) {
  TCanvas* c = Canvas();
  TCustomRadUdirEtyler* menu = FStylerInForce->CurrentMenuStyler();
  TColor pen, brush, glyph;
  // Pressed wins over hot. Without a menu styler both fall through to the plain look.
  if (Down && menu) {
    pen = clBlack, brush = menu->RootItem()->GetGradientColor(0), glyph = clWhite;
  } else if (Hot && menu) {
    pen = clBlack, brush = menu->RootItem()->GetHoverColor(0), glyph = clBlack;
  } else {
    pen = brush = FStylerInForce->CaptionAppearance()->CaptionColor();
    glyph = clWhite;
  }
  if (brush != clNone) {
    c->Pen()->SetColor(pen != clNone ? pen : brush);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(brush);
    c->Rectangle(R);
  }
  return glyph;
}

void TDizCustomToolBar::DrawCloseBtn() {
  if (FState != tsFloating || !FShowClose) return;
  const TRect X = FWCloseBtnRect();
  const TColor glyph = CaptionButtonFace(X, FCloseHot, FCloseDown);
  TCanvas* c = Canvas();
  c->Pen()->SetWidth(1);
  const int x = X.Left + 4, y = X.Top + 4;
  // Each diagonal is drawn twice, the second time one pixel shorter at both ends, which thickens
  // the cross.
  Line(c, glyph, x, y + 7, x + 8, y);
  Line(c, glyph, x + 1, y + 7, x + 7, y);
  Line(c, glyph, x, y + 1, x + 8, y + 8);
  Line(c, glyph, x + 1, y + 1, x + 7, y + 8);
}

void TDizCustomToolBar::DrawCustomizedBtn() {
  if (FState != tsFloating || !FShowOptionIndicator) return;
  const TRect Z = FWCustomizedBtnRect();
  const TColor glyph = CaptionButtonFace(Z, FCustomizeHot, FCustomizeDown);
  TCanvas* c = Canvas();
  c->Pen()->SetWidth(1);
  // Four rows of 7, 5, 3 and 1 pixels make a triangle pointing down.
  for (int i = 0; i <= 3; ++i) Line(c, glyph, Z.Left + 5 + i, Z.Bottom - 10 + i, Z.Left + 12 - i, Z.Bottom - 10 + i);
}

void TDizCustomToolBar::PaintCaptionBand(const TRect& CR) {
  TCaptionAppearance* own = FStylerInForce->CaptionAppearance();
  TColor col = own->CaptionColor(), colTo = own->CaptionColorTo(), brd = own->CaptionBorderColor(),
         txt = own->CaptionTextColor();
  TCanvas* c = Canvas();
  // Each hot colour replaces its normal one separately, so a styler may set a few of them and
  // leave the others at clNone.
  if (FHover) {
    if (own->CaptionColorHot() != clNone) col = own->CaptionColorHot();
    if (own->CaptionColorHotTo() != clNone) colTo = own->CaptionColorHotTo();
    if (own->CaptionBorderColorHot() != clNone) brd = own->CaptionBorderColorHot();
    if (own->CaptionTextColorHot() != clNone) txt = own->CaptionTextColorHot();
  }
  CaptionFill(c, col, colTo, CR);
  Frame(c, brd, CR);
  const std::string text = !Caption().empty() ? Caption() : Narrow(FWideCaption);
  if (text.empty()) return;
  // On a page no grip is drawn, as in DrawDragGrip, so the text needs no room for one.
  const TDragGripStyle grip = Page() ? dsNone : FStylerInForce->DragGripStyle();
  TRect t = CR;
  const int lead = grip == dsNone ? 3 : FDragGripWidth + 3;
  const bool h = IsHorizontal(FPosition);
  if (h) t.Left += lead;
  else t.Top += lead;
  // Keeps the text off the right handle, under the same conditions in which DrawPopupIndicator
  // draws it.
  if (FShowPopupIndicator && FShowRightHandle && !FFullSize) {
    if (h) t.Right -= FPopupIndicatorWidth + 2;
    else t.Bottom -= FPopupIndicatorWidth + 2;
  }
  c->SetFont(FStylerInForce->CaptionFont());
  c->Font()->SetColor(txt);
  c->Brush()->SetStyle(bsClear);
  const int w = c->TextWidth(text);
  if (h) {
    // Paint calls this method for a bar that is docked and has a caption, and this branch is
    // horizontal, so the rectangle is a real one and not the -1 marker.
    if (FShowOptionIndicator && !FShowRightHandle) t.Right = GetOptionIndicatorRect().Left;
    UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    if (FCaptionAlignment == taRightJustify) fmt |= DT_RIGHT;
    else if (FCaptionAlignment == taCenter) fmt |= DT_CENTER;
    DrawTextRect(c, text, t, fmt);
    return;
  }
  TPoint p;
  // The point is where the text begins. On a left-docked bar the text reads upwards, so
  // left-justified means starting at the bottom. Centred, with room from 0 to 200 and a text 80
  // long, it starts at 140 and ends at 60.
  if (FPosition == daLeft) {
    p = FCaptionAlignment == taLeftJustify    ? TPoint{t.Left, t.Bottom - 2}
        : FCaptionAlignment == taRightJustify ? TPoint{t.Left, t.Top + w + 2}
                                              : TPoint{t.Left, t.Bottom - (t.Bottom - t.Top - w) / 2};
  } else {
    // Here the text reads downwards and starts at the top; the same centred text starts at 60 and
    // ends at 140.
    p = FCaptionAlignment == taLeftJustify    ? TPoint{t.Right, t.Top}
        : FCaptionAlignment == taRightJustify ? TPoint{t.Right, t.Bottom - w - 5}
                                              : TPoint{t.Right, t.Top + (t.Bottom - t.Top - w) / 2};
  }
  TFont saved;
  // Saved before the font is turned and put back afterwards, so that later text on this canvas is
  // not drawn sideways.
  saved.Assign(c->Font());
  // The unit is a tenth of a degree, counted anticlockwise: -2700 is the same as 900 and reads
  // upwards, -900 reads downwards.
  c->Font()->SetOrientation(FPosition == daLeft ? -2700 : -900);
  DrawVerticalText(c, text, p);
  c->SetFont(&saved);
}

// Settles the colours in layers, each overriding the one before: the styler's normal or page
// colours, then the dock colours of a full-size bar, then the hover colours. After that it fills
// the body and puts the background picture on top.
void TDizCustomToolBar::PaintBody(const TRect& F, TColor& BorderOut, bool& RoundedOut, TColor& BodyOut) {
  TCustomVivIzizEzuStyler* s = FStylerInForce;
  const bool pageLike = Page() != nullptr;
  TColor col = pageLike ? s->Color()->Mirror()->Color() : s->Color()->Color();
  TColor colTo = pageLike ? s->Color()->Mirror()->ColorTo() : s->Color()->ColorTo();
  TColor hot = pageLike ? s->ColorHot()->Mirror()->Color() : s->ColorHot()->Color();
  TColor hotTo = pageLike ? s->ColorHot()->Mirror()->ColorTo() : s->ColorHot()->ColorTo();
  TColor mirror = s->Color()->Mirror()->ColorMirror(), mirrorTo = s->Color()->Mirror()->ColorMirrorTo();
  TColor hotMirror = s->ColorHot()->Mirror()->ColorMirror(), hotMirrorTo = s->ColorHot()->Mirror()->ColorMirrorTo();
  TColor border = s->BorderColor(), hotBorder = s->BorderColorHot();
  int steps = s->Color()->Steps(), hotSteps = s->ColorHot()->Steps();
  bool horizontal = s->Color()->Direction() == gdHorizontal;
  // A docked vertical bar with its own styler turns the gradient by a quarter; with the parent's
  // styler the direction is taken as it is.
  if (!IsHorizontal(FPosition) && FState != tsFloating && !FParentStyler) horizontal = !horizontal;
  bool rounded = s->RoundEdges();
  // A full-size bar takes the look of its dock: the dock's colours, no rounding and, when docked,
  // no border. Floating, it gets one colour for both ends and keeps its border.
  if (FFullSize) {
    steps = 256;
    col = s->DockColor()->Color();
    colTo = s->DockColor()->ColorTo();
    horizontal = s->DockColor()->Direction() == gdHorizontal;
    if (FState == tsFloating) colTo = col;
    else border = clNone;
    rounded = false;
  }
  if (FHover) {
    if (hot != clNone) col = hot;
    if (hotTo != clNone) colTo = hotTo;
    // Unlike the fill colours, the hover border replaces the normal one even when it is clNone, so
    // hovering can remove the border.
    if (border != clNone || hotBorder != clNone) border = hotBorder;
    steps = hotSteps;
    if (hotMirror != clNone) mirror = hotMirror;
    if (hotMirrorTo != clNone) mirrorTo = hotMirrorTo;
  }
  // Set before the early returns, because Paint needs these values for the corners and the border
  // even when no body is painted.
  BorderOut = border;
  RoundedOut = rounded;
  BodyOut = col;
  // A transparent styler skips the background picture as well as the fill.
  if (s->Transparent()) return;
  TCanvas* c = Canvas();
  if (col == clNone) return;
  if (colTo == clNone) {
    Solid(c, col, F);
  } else if (FState != tsFloating || FFloatingRows <= 1) {
    if (pageLike) {
      // With the caption at the bottom the offset shrinks as the bar sits lower: Top at 4 gives
      // 18, and from 22 on it is 0.
      const int u = FCaptionPosition == cpBottom ? std::max(0, 22 - Top()) : 0;
      DrawVistaGradient(c, F, u, col, colTo, mirror, mirrorTo, clNone, 0);
    } else {
      DrawGradient(c, col, colTo, horizontal, F, steps);
    }
  } else {
    // A floating bar with several rows repeats the gradient for each row, so every row looks like
    // a docked bar. Three rows of 26 give bands starting at 0, 26 and 52 below F.Top.
    for (int i = 0; i < FFloatingRows; ++i) {
      const TRect band{F.Left, F.Top + i * FDockedThickness, F.Right, F.Top + (i + 1) * FDockedThickness};
      DrawGradient(c, col, colTo, horizontal, band, steps);
    }
  }
  TBitmap* bg = s->BackGround();
  if (bg && !bg->GetEmpty()) {
    const int W = Width(), H = Height(), bw = bg->GetWidth(), bh = bg->GetHeight();
    switch (s->BackGroundDisplay()) {
      case bdTile:
        // The size test is needed: a step of 0 would keep these loops from ending.
        if (bw > 0 && bh > 0)
          for (int y = 0; y < H - 1; y += bh)
            for (int x = 0; x < W - 1; x += bw) c->Draw(x, y, bg);
        break;
      // A picture larger than the bar gets a negative offset and is cut evenly on both sides.
      case bdCenter: c->Draw((W - bw) / 2, (H - bh) / 2, bg); break;
      case bdStretch: c->StretchDraw(TRect{F.Left + 2, F.Top + 2, F.Right - 2, F.Bottom - 2}, bg); break;
    }
  }
}

void TDizCustomToolBar::PaintBevel() {
  if (!FStylerInForce->UseBevel() || FState == tsFloating) return;
  TCanvas* c = Canvas();
  const int W = Width(), H = Height();
  c->Pen()->SetWidth(1);
  // Lowered puts the dark line at the top and left and the white one at the right and bottom;
  // raised is the reverse, and bvSpace is drawn as raised.
  switch (FStylerInForce->Bevel()) {
    case bvLowered:
      c->Pen()->SetColor(clBtnShadow);
      c->Polyline({{1, H}, {1, 1}, {W, 1}});
      c->Pen()->SetColor(clWhite);
      c->Polyline({{W - 1, 1}, {W - 1, H - 1}, {1, H - 1}});
      break;
    case bvRaised:
    case bvSpace:
      c->Pen()->SetColor(clWhite);
      c->Polyline({{0, H}, {0, 0}, {W, 0}});
      c->Pen()->SetColor(clBtnShadow);
      c->Polyline({{W - 1, 0}, {W - 1, H - 1}, {0, H - 1}});
      break;
    default: break;
  }
}

void TDizCustomToolBar::DrawDragGrip() {
  const TDragGripStyle style = FStylerInForce->DragGripStyle();
  // The style decides first: with dsNone not even a grip image is drawn.
  if (style == dsNone || Page() || FState == tsFloating) return;
  TCanvas* c = Canvas();
  const TRect g = GripRect();
  TBitmap* img = FStylerInForce->DragGripImage();
  // An image takes the place of the drawn styles, whichever one is set.
  if (img && !img->GetEmpty()) {
    c->StretchDraw(g, img);
    return;
  }
  const bool h = IsHorizontal(FPosition);
  const int L = g.Left, T = g.Top, R = g.Right, B = g.Bottom;
  // The dots along the grip that lie in the clip box, the first count of them from `start`
  // every `pitch` pixels: a grip a million pixels long costs what its visible part does.
  RECT clip{};
  GetClipBox(c->GetHandle(), &clip);
  auto visible = [&](int start, int pitch, int count) {
    const int lo = h ? clip.top : clip.left, hi = h ? clip.bottom : clip.right;
    // One extra dot before the clip box and at least one after it make up for the rounding of the
    // division. With start 4, pitch 4 and a clip from 100 to 140, dots 23 to 35 are drawn, at 96
    // to 144. When nothing is visible last does not exceed first, and the loop does not run.
    const int first = std::max(0, (lo - start) / pitch - 1);
    const int last = std::min(count, std::max(0, (hi - start) / pitch + 2));
    return std::pair{first, last};
  };
  switch (style) {
    case dsDots: {
      // Taking 8 off leaves room free at the ends. A grip from 1 to 26 gets (26 - 8) / 4 = 4 dots,
      // at 5, 9, 13 and 17.
      const auto [first, last] = visible(h ? T + 4 : L + 4, 4, ((h ? B : R) - 8) / 4);
      for (int i = first; i < last; ++i) {
        const int x = h ? L + 3 : L + 4 + 4 * i;
        const int y = h ? T + 4 + 4 * i : T + 3;
        // The white square goes first and the dark one covers part of it, so white is left as a
        // highlight at the lower right.
        Solid(c, clWhite, TRect{x + 1, y + 1, x + 3, y + 3});
        Solid(c, clBtnShadow, TRect{x, y, x + 2, y + 2});
      }
      break;
    }
    case dsSingleLine:
      if (h) Draw3DLine(c, {L + 4, B - 4}, {L + 4, T + 3}, true, true);
      else Draw3DLine(c, {L + 3, T + 4}, {R - 5, T + 4}, true, false);
      break;
    case dsDoubleLine:
      if (h) {
        Draw3DLine(c, {L + 2, B - 4}, {L + 2, T + 3}, true, true);
        Draw3DLine(c, {L + 5, B - 4}, {L + 5, T + 3}, true, true);
      } else {
        Draw3DLine(c, {L + 3, T + 2}, {R - 5, T + 2}, true, false);
        Draw3DLine(c, {L + 3, T + 5}, {R - 5, T + 5}, true, false);
      }
      break;
    case dsFlatDots: {
      const TColor grey = 0xA5A5A5;
      // Short lines of 3 pixels on every second row or column, which is why the pitch and the
      // divisor are 2 here.
      const auto [first, last] = visible(h ? T + 4 : L + 4, 2, ((h ? B : R) - 8) / 2);
      for (int i = first; i < last; ++i) {
        if (h) Line(c, grey, L + 2, T + 4 + 2 * i, L + 5, T + 4 + 2 * i);
        else Line(c, grey, L + 4 + 2 * i, T + 2, L + 4 + 2 * i, T + 5);
      }
      break;
    }
    default: break;
  }
}

void TDizCustomToolBar::DrawPopupIndicator() {
  TCanvas* c = Canvas();
  TCustomVivIzizEzuStyler* s = FStylerInForce;
  // The right handle and the option button in the caption exclude each other. Without a handle,
  // this is where the option button gets painted.
  if (!(FShowPopupIndicator && FShowRightHandle && FState != tsFloating && !FFullSize)) {
    if (FShowOptionIndicator && !FShowRightHandle && FState != tsFloating && FShowCaption &&
        IsHorizontal(FPosition))
      PaintOptionButton();
    return;
  }
  const TRect R = RightHandleRect();
  const bool h = IsHorizontal(FPosition);
  TColor col, colTo, frame;
  if (FRightHandleDown) {
    col = s->RightHandleColorDown();
    colTo = s->RightHandleColorDownTo();
    frame = s->ButtonAppearance()->BorderDownColor();
  } else if (FRightHandleHot) {
    col = s->RightHandleColorHot();
    colTo = s->RightHandleColorHotTo();
    frame = s->ButtonAppearance()->BorderHotColor();
  } else {
    col = s->RightHandleColor();
    colTo = s->RightHandleColorTo();
    frame = s->ButtonAppearance()->BorderColor();
  }
  TBitmap* img = s->RightHandleImage();
  // The image replaces everything below, also the chevron and the option mark.
  if (img && !img->GetEmpty()) {
    c->StretchDraw(R, img);
    return;
  }
  // The first 3 pixels are left out of the fill; with round edges, single pixels added below make
  // a stepped curve there.
  const TRect fill = h ? TRect{R.Left + 3, R.Top, R.Right, R.Bottom} : TRect{R.Left, R.Top + 3, R.Right, R.Bottom};
  // Without a first colour Solid draws nothing, and the marks stand directly on the body.
  if (col == clNone || colTo == clNone) Solid(c, col, fill);
  else DrawGradient(c, col, colTo, !h, fill, 16);
  const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  auto seg = [c](TColor color, int x1, int y1, int x2, int y2) { Line(c, color, x1, y1, x2, y2); };
  auto px = [c](int x, int y, TColor color) {
    if (color != clNone) c->SetPixel(x, y, color);
  };
  const bool chevron = CanExpand() > 0;
  if (s->RoundEdges()) {
    const TColor to = colTo == clNone ? col : colTo;
    if (h) {
      // Rounds the handle's outer corners with pixels of the dock behind the bar. PaintCorners
      // leaves these corners out when there is a right handle, so they must be cut here.
      if (DockSite()) {
        SetCorner(Rt - 2, T, Left() + Width() - 1, Top(), true);
        SetCorner(Rt - 3, T, Left() + Width() - 2, Top(), true);
        SetCorner(Rt - 2, T + 1, Left() + Width() - 1, Top(), true);
        SetCorner(Rt - 2, B - 2, Left() + Width() - 1, Top() + Height(), true);
        SetCorner(Rt - 3, B - 2, Left() + Width() - 2, Top() + Height(), true);
        SetCorner(Rt - 2, B - 3, Left() + Width() - 1, Top() + Height(), true);
      }
      // The gradient runs from top to bottom here, so the lower edge pixels take its end colour
      // and the upper ones its first, and they blend into the fill.
      px(L + 1, B - 2, to);
      px(L + 2, B - 2, to);
      px(L + 2, B - 3, to);
      px(L + 1, T, col);
      px(L + 2, T, col);
      px(L + 2, T + 1, col);
      if (chevron) {
        // The black parts come first and the white copy follows, shifted one pixel right and down,
        // as a highlight.
        seg(clBlack, Rt - 6, T + 5, Rt - 6, T + 8);
        seg(clBlack, Rt - 6, T + 6, Rt - 4, T + 6);
        seg(clBlack, Rt - 10, T + 5, Rt - 10, T + 8);
        seg(clBlack, Rt - 10, T + 6, Rt - 8, T + 6);
        seg(clWhite, Rt - 5, T + 7, Rt - 5, T + 9);
        seg(clWhite, Rt - 5, T + 7, Rt - 3, T + 7);
        seg(clWhite, Rt - 9, T + 7, Rt - 9, T + 9);
        seg(clWhite, Rt - 9, T + 7, Rt - 7, T + 7);
      }
      if (FShowOptionIndicator) {
        // The option mark is a bar 5 pixels wide above a triangle of 5, 3 and 1 pixels.
        seg(clBlack, Rt - 9, B - 11, Rt - 4, B - 11);
        seg(clBlack, Rt - 9, B - 8, Rt - 4, B - 8);
        seg(clBlack, Rt - 8, B - 7, Rt - 5, B - 7);
        px(Rt - 7, B - 6, clBlack);
        seg(clWhite, Rt - 8, B - 10, Rt - 3, B - 10);
        seg(clWhite, Rt - 5, B - 7, Rt - 3, B - 7);
        seg(clWhite, Rt - 6, B - 6, Rt - 4, B - 6);
        px(Rt - 6, B - 5, clWhite);
      }
    } else {
      if (DockSite()) {
        // In a vertical bar the handle is at the bottom, so both lower corners are cut. Its
        // rectangle ends at the bar's width, hence Rt - 1 for the last column where the horizontal
        // case uses Rt - 2.
        SetCorner(L, B - 1, Left() + 1, Top() + Height(), true);
        SetCorner(L + 1, B - 1, Left() + 2, Top() + Height(), true);
        SetCorner(L, B - 2, Left() + 1, Top() + Height(), true);
        SetCorner(Rt - 1, B - 1, Left() + Width() - 1, Top() + Height(), true);
        SetCorner(Rt - 2, B - 1, Left() + Width() - 2, Top() + Height(), true);
        SetCorner(Rt - 1, B - 2, Left() + Width() - 1, Top() + Height(), true);
      }
      // The gradient runs from left to right here, so the left pixels take the first colour and
      // the right ones the end colour.
      px(L, T + 2, col);
      px(L + 1, T + 2, col);
      px(L, T + 1, col);
      px(Rt - 1, T + 2, to);
      px(Rt - 2, T + 2, to);
      px(Rt - 1, T + 1, to);
      if (chevron) {
        seg(clBlack, L + 5, T + 5, L + 8, T + 5);
        seg(clBlack, L + 6, T + 5, L + 6, T + 7);
        seg(clBlack, L + 5, T + 9, L + 8, T + 9);
        seg(clBlack, L + 6, T + 9, L + 6, T + 11);
        seg(clWhite, L + 7, T + 6, L + 9, T + 6);
        seg(clWhite, L + 7, T + 6, L + 7, T + 8);
        seg(clWhite, L + 7, T + 10, L + 9, T + 10);
        seg(clWhite, L + 7, T + 10, L + 7, T + 12);
      }
      if (FShowOptionIndicator) {
        // The same mark turned by a quarter: the triangle points right.
        seg(clBlack, Rt - 9, T + 5, Rt - 9, T + 10);
        seg(clBlack, Rt - 6, T + 5, Rt - 6, T + 10);
        seg(clBlack, Rt - 5, T + 6, Rt - 5, T + 9);
        px(Rt - 4, T + 7, clBlack);
        seg(clWhite, Rt - 8, T + 6, Rt - 8, T + 11);
        seg(clWhite, Rt - 5, T + 9, Rt - 5, T + 11);
        seg(clWhite, Rt - 4, T + 8, Rt - 2, T + 8);
        px(Rt - 4, T + 9, clWhite);
      }
    }
    // The round look has no frame; what follows belongs to square edges.
    return;
  }
  if (frame != clNone)
    Frame(c, frame, h ? TRect{L + 3, T, Rt - 1, B - 1} : TRect{L, T + 3, Rt, B});
  if (h) {
    if (chevron) {
      // Two arrowheads pointing right, one behind the other; in a vertical bar they point down.
      seg(clBlack, L + 8, T + 3, L + 11, T + 6);
      seg(clBlack, L + 11, T + 6, L + 7, T + 10);
      seg(clBlack, L + 6, T + 3, L + 9, T + 6);
      seg(clBlack, L + 9, T + 6, L + 5, T + 10);
    }
    if (FShowOptionIndicator) {
      seg(clBlack, Rt - 9, B - 9, Rt - 4, B - 9);
      seg(clBlack, Rt - 9, B - 7, Rt - 4, B - 7);
      seg(clBlack, Rt - 8, B - 6, Rt - 5, B - 6);
      px(Rt - 7, B - 5, clBlack);
    }
  } else {
    if (chevron) {
      seg(clBlack, L + 3, T + 6, L + 5, T + 8);
      seg(clBlack, L + 5, T + 8, L + 8, T + 5);
      seg(clBlack, L + 3, T + 8, L + 5, T + 10);
      seg(clBlack, L + 5, T + 10, L + 8, T + 7);
    }
    if (FShowOptionIndicator) {
      seg(clBlack, Rt - 9, T + 6, Rt - 9, T + 11);
      seg(clBlack, Rt - 6, T + 6, Rt - 6, T + 11);
      seg(clBlack, Rt - 5, T + 7, Rt - 5, T + 10);
      px(Rt - 4, T + 8, clBlack);
    }
  }
}

void TDizCustomToolBar::PaintOptionButton() {
  const TRect O = GetOptionIndicatorRect();
  TGlowButtonAppearance* a = FStylerInForce->GlowButtonAppearance();
  TCanvas* c = Canvas();
  const bool running = OptionGlowRunning();
  TColor c1 = clNone, c2 = clNone, m1 = clNone, m2 = clNone, border = clNone;
  TGDIPGradient g1 = ggVertical, g2 = ggVertical;
  bool face = false;
  // Down, blended towards the hot look while the press fade runs.
  auto down = [&] {
    c1 = a->ColorDown(), c2 = a->ColorDownTo(), m1 = a->ColorMirrorDown(), m2 = a->ColorMirrorDownTo();
    border = a->BorderColorDown(), g1 = a->GradientDown(), g2 = a->GradientMirrorDown();
    // Blends between the hot and down looks by the press value: a rising value moves towards down,
    // and a falling one goes back to hot after release.
    if (running && FOptionGlowState == 1) {
      const int p = FOptionPressGlow;
      c1 = BlendColor(c1, a->ColorHot(), p), c2 = BlendColor(c2, a->ColorHotTo(), p);
      m1 = BlendColor(m1, a->ColorMirrorHot(), p), m2 = BlendColor(m2, a->ColorMirrorHotTo(), p);
      border = BlendColor(border, a->BorderColorHot(), p);
    }
  };
  // Hot, faded in from the caption's colours.
  auto hotFaded = [&] {
    TCaptionAppearance* ca = FStylerInForce->CaptionAppearance();
    const int p = FOptionHoverGlow;
    // A caption without a second colour is solid, so its first colour serves for both ends of the
    // blend.
    const TColor capTo = ca->CaptionColorTo() == clNone ? ca->CaptionColor() : ca->CaptionColorTo();
    c1 = BlendColor(a->ColorHot(), ca->CaptionColor(), p), c2 = BlendColor(a->ColorHotTo(), capTo, p);
    m1 = BlendColor(a->ColorMirrorHot(), ca->CaptionColor(), p), m2 = BlendColor(a->ColorMirrorHotTo(), ca->CaptionColor(), p);
    border = BlendColor(a->BorderColorHot(), a->BorderColor(), p);
    g1 = a->GradientHot(), g2 = a->GradientMirrorHot();
  };
  if (FOptionBtnDown) {
    down();
    face = true;
  } else if (FOptionBtnHot) {
    c1 = a->ColorHot(), c2 = a->ColorHotTo(), m1 = a->ColorMirrorHot(), m2 = a->ColorMirrorHotTo();
    border = a->BorderColorHot(), g1 = a->GradientHot(), g2 = a->GradientMirrorHot();
    // The state holds one fade at a time, so at most one of these two lines applies. The second
    // draws the release: the button is no longer down but still hot, and the colours return from
    // down to hot.
    if (running && FOptionGlowState == 0) hotFaded();
    if (running && FOptionGlowState == 1) down();
    face = true;
  } else if (running && FOptionGlowState == 0 && FOptionHoverFlag) {
    hotFaded();  // fading out after the mouse left
    face = true;
  }
  // At rest no face is drawn, and the picture stands directly on the caption band.
  if (face) DrawGlowFace(c, O, c1, c2, m1, m2, border, g1, g2, "", Font(), Enabled(), false, FAntiAlias, false);
  // The picture, centred in the button: the pager's for a bar on a ribbon page that takes its
  // parent's picture, else the bar's own; the disabled one while the bar is disabled.
  TGDIPPicture* pic = FOptionPicture.get();
  TGDIPPicture* off = FOptionDisabledPicture.get();
  if (FParentOptionPicture) {
    // A bar without a ribbon page, or a page without a pager, keeps its own pictures.
    if (TDizPage* page = RibbonPage(); page && page->VivIzizEzuPager()) {
      pic = page->VivIzizEzuPager()->OptionPicture();
      off = page->VivIzizEzuPager()->OptionDisabledPicture();
    }
  }
  // An empty disabled picture is passed over, and the normal one is drawn instead.
  if (!Enabled() && off && !off->GetEmpty()) pic = off;
  // Without valid sizes the picture could not be centred, so nothing is drawn.
  if (!pic || pic->GetEmpty() || !pic->GetImageSizes()) return;
  // A picture 10 wide in a button 16 wide is moved 3 pixels in. One larger than the button starts
  // at its left or top edge rather than before it.
  const int x = O.Left + std::max(0, (O.Width() - pic->GetWidth()) / 2);
  const int y = O.Top + std::max(0, (O.Height() - pic->GetHeight()) / 2);
  pic->Draw(c, TRect{x, y, x + pic->GetWidth(), y + pic->GetHeight()});
}

// Sets one corner pixel of the tool bar to the colour of the surface behind it at
// (SX, SY) of the host; a point outside the host's surface leaves the pixel alone.
void TDizCustomToolBar::SetCorner(int X, int Y, int SX, int SY, bool FromBitmap) {
  TColor color = clNone;
  bool ok = false;
  if (!Parent() || SX < 0 || SY < 0 || SX >= Parent()->ClientWidth() || SY >= Parent()->ClientHeight()) return;
  // The dock site is asked first and the page just when there is no dock site. With neither, or
  // when the colour is clNone, the pixel stays as it is.
  if (IToolBarDockSite* site = DockSite()) ok = site->DockPixel(SX, SY, FromBitmap, color);
  else if (IToolBarPage* page = Page()) ok = page->PagePixel(SX, SY, color);
  if (ok && color != clNone && X >= 0 && Y >= 0 && X < Width() && Y < Height()) Canvas()->SetPixel(X, Y, color);
}

void TDizCustomToolBar::PaintCorners(TRect F, TColor BodyColor, bool) {
  if (FState == tsFloating) return;
  const TRect client = ClientRect();
  const bool h = IsHorizontal(FPosition);
  // F leaves out the caption, but the corners to be cut are those of the whole bar, so the
  // caption's side is put back. The added 1 keeps the right and bottom one past the edge, as in
  // Paint.
  if (FShowCaption) {
    if (h && FCaptionPosition == cpTop) F.Top = client.Top;
    else if (h) F.Bottom = client.Bottom + 1;
    else if (FCaptionPosition == cpTop) F.Left = client.Left;
    else F.Right = client.Right + 1;
  }
  // With a right handle DrawPopupIndicator deals with the corners at that end; a full-size bar is
  // not rounded.
  const bool cond = !FShowRightHandle && !FFullSize;
  const int X = Left(), Y = Top(), W = Width(), H = Height();
  const int L = F.Left, T = F.Top, R = F.Right, B = F.Bottom;
  if (DockSite()) {
    // Each corner is three pixels in an L: the corner itself and its two neighbours. The colours
    // are read next to the bar in the host's coordinates, so they match what lies behind it.
    SetCorner(L, T, X - 1, Y - 1, false);
    SetCorner(L + 1, T, X + 1, Y - 1, false);
    SetCorner(L, T + 1, X - 1, Y, false);
    if (h) {
      SetCorner(L, B - 2, X - 1, Y + H, false);
      SetCorner(L + 1, B - 2, X - 1, Y + H, false);
      SetCorner(L, B - 3, X - 1, Y + H, false);
      if (cond) {
        SetCorner(R - 2, T, X + W - 1, Y, true);
        SetCorner(R - 3, T, X + W - 2, Y, true);
        SetCorner(R - 2, T + 1, X + W - 1, Y, true);
        SetCorner(R - 2, B - 2, X + W - 1, Y + H, true);
        SetCorner(R - 3, B - 2, X + W - 2, Y + H, true);
        SetCorner(R - 2, B - 3, X + W - 1, Y + H, true);
      }
    } else {
      // In a vertical bar the handle sits at the bottom, so the upper right corner is cut in any
      // case and the lower two when there is no handle.
      SetCorner(R - 1, T, X + W, Y, true);
      SetCorner(R - 2, T, X + W - 1, Y, true);
      SetCorner(R - 1, T + 1, X + W, Y + 1, true);
      if (cond) {
        SetCorner(L, B - 2, X + 1, Y + H, true);
        SetCorner(L + 1, B - 2, X + 2, Y + H, true);
        SetCorner(L, B - 3, X + 1, Y + H, true);
        SetCorner(R - 2, B - 2, X + W - 1, Y + H, true);
        SetCorner(R - 3, B - 2, X + W - 2, Y + H, true);
        SetCorner(R - 2, B - 3, X + W - 1, Y + H, true);
      }
    }
  } else if (dynamic_cast<TCompactWindow*>(Parent())) {
    // In the compact window the corners are not cut out: they take the body's own colour.
    if (!h || BodyColor == clNone) return;
    TCanvas* c = Canvas();
    for (auto p : {TPoint{L, T}, TPoint{L + 1, T}, TPoint{L, T + 1}, TPoint{L, B - 2}, TPoint{L + 1, B - 2}, TPoint{L, B - 3}})
      c->SetPixel(p.X, p.Y, BodyColor);
    // Leaves the right-hand corners alone when a handle covers them.
    if (cond)
      for (auto p : {TPoint{R - 2, T}, TPoint{R - 3, T}, TPoint{R - 2, T + 1}, TPoint{R - 2, B - 2}, TPoint{R - 3, B - 2},
                     TPoint{R - 2, B - 3}})
        c->SetPixel(p.X, p.Y, BodyColor);
  } else if (Page()) {
    // The same pixels as for a dock, but SetCorner now reads from the page. The right-hand corners
    // of a horizontal bar are read one pixel past its right edge.
    SetCorner(L, T, X - 1, Y - 1, false);
    SetCorner(L + 1, T, X + 1, Y - 1, false);
    SetCorner(L, T + 1, X - 1, Y, false);
    if (h) {
      for (auto p : {TPoint{L, B - 2}, TPoint{L + 1, B - 2}, TPoint{L, B - 3}}) SetCorner(p.X, p.Y, X - 1, Y + H, false);
      if (cond) {
        for (auto p : {TPoint{R - 2, T}, TPoint{R - 3, T}, TPoint{R - 2, T + 1}}) SetCorner(p.X, p.Y, X + W + 1, Y, false);
        for (auto p : {TPoint{R - 2, B - 2}, TPoint{R - 3, B - 2}, TPoint{R - 2, B - 3}})
          SetCorner(p.X, p.Y, X + W + 1, Y + H, false);
      }
    } else {
      SetCorner(R - 1, T, X + W, Y, false);
      SetCorner(R - 2, T, X + W - 1, Y, false);
      SetCorner(R - 1, T + 1, X + W, Y + 1, false);
      if (cond) {
        for (auto p : {TPoint{L, B - 2}, TPoint{L + 1, B - 2}, TPoint{L, B - 3}}) SetCorner(p.X, p.Y, X - 1, Y + H, false);
        for (auto p : {TPoint{R - 2, B - 2}, TPoint{R - 3, B - 2}, TPoint{R - 2, B - 3}})
          SetCorner(p.X, p.Y, X + W + 1, Y + H, false);
      }
    }
  }
}

void TDizCustomToolBar::PaintBorder(const TRect& F, TColor Border, bool Rounded) {
  if (Border == clNone) return;
  TCanvas* c = Canvas();
  // Here the border is a single upright line near the right edge: a light stroke 3 pixels wide
  // with a thin one in the border colour over its middle. The other sides get no line.
  if (IsWin7()) {
    c->Pen()->SetWidth(3);
    Line(c, 0xFAF1EC, F.Right - 3, F.Top + 5, F.Right - 3, F.Bottom - 5);
    // Line does not set the width, so it must go back to 1 before the thin stroke, or that would
    // cover the light one.
    c->Pen()->SetWidth(1);
    Line(c, Border, F.Right - 3, F.Top + 6, F.Right - 3, F.Bottom - 6);
    return;
  }
  c->Pen()->SetColor(Border);
  c->Brush()->SetStyle(bsClear);
  // The right and bottom edges are not part of the shape, so F.Right - 1 puts the line on the last
  // visible column. The curve passes over the corner pixels that PaintCorners has set.
  if (Rounded && FStylerInForce->Bevel() == bvNone) c->RoundRect(F.Left, F.Top, F.Right - 1, F.Bottom - 1, 6, 6);
  else c->Rectangle(F);
}

}  // namespace VivIzizEzu
