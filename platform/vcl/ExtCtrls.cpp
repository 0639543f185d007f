/*
 * Implements simple drawn controls (shapes, images, bevels), panels and scroll boxes, and a timer
 * component. The drawn controls keep their settings in fields, and a setter that sees a real
 * change asks for a repaint, where Paint derives the geometry anew from the current size. Panels
 * also realign their children when a bevel or border changes, because AdjustClientRect and Paint
 * must agree on the space these take. Border styles are applied when the window is created, so
 * changing one recreates it. The timer keeps its system timer in step with its properties through
 * one update method and finds its object again through a map of timer ids.
 */
#include "platform/vcl/ExtCtrls.h"

#include <algorithm>
#include <unordered_map>

#include "platform/gdi/Coordinates.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"

// Draws Width nested one-pixel rings inside Rect and leaves Rect as the area within them, so calls
// can be chained, as TCustomPanel::Paint does. Right and Bottom are lowered by 1 to address the
// last pixel and raised again at the end. {0, 0, 10, 10} with Width 1 becomes {1, 1, 9, 9}; a
// Width of 0 draws nothing.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetStyle(psSolid);
  --Rect.Bottom;
  --Rect.Right;
  // Rings further in than the rectangle is wide and high lie wholly outside it and draw
  // nothing there: they are skipped, and the rectangle is only shrunk by them, so a width
  // far larger than the rectangle costs what the rectangle does.
  const long long reach = std::max(0LL, std::max(static_cast<long long>(Rect.Right) - Rect.Left,
                                                 static_cast<long long>(Rect.Bottom) - Rect.Top)) + 2;
  // For a 10 x 10 rectangle and Width 1000, reach is 9 + 2 = 11, so 989 rings are skipped and 11
  // go through the loop.
  const long long skipped = std::max(0LL, Width - reach);
  Width -= static_cast<int>(skipped);
  while (Width > 0) {
    --Width;
    TPoint topRight{Rect.Right, Rect.Top};
    TPoint bottomLeft{Rect.Left, Rect.Bottom};
    Canvas->Pen()->SetColor(TopColor);
    Canvas->Polyline({bottomLeft, TPoint{Rect.Left, Rect.Top}, topRight});
    Canvas->Pen()->SetColor(BottomColor);
    // A polyline leaves out its last point. Ending one pixel further left gets the bottom left
    // corner drawn, in BottomColor.
    --bottomLeft.X;
    Canvas->Polyline({topRight, TPoint{Rect.Right, Rect.Bottom}, bottomLeft});
    Rect.Left += 1;
    Rect.Top += 1;
    Rect.Right -= 1;
    Rect.Bottom -= 1;
  }
  // Applies the skipped rings in 64-bit arithmetic and clamps the result back to a coordinate. In
  // the example above Left becomes 11 + 989 = 1000 and Right 9 - 11 - 989 + 1 = -990, the same as
  // 1000 single steps.
  Rect.Left = ClampCoordinate(Rect.Left + skipped);
  Rect.Top = ClampCoordinate(Rect.Top + skipped);
  Rect.Right = ClampCoordinate(Rect.Right - skipped + 1);
  Rect.Bottom = ClampCoordinate(Rect.Bottom - skipped + 1);
}

// Shared by the BorderStyle properties of the panel and the scroll box.
static const TEnumInfo* BorderStyleNames = RegisterEnum("TBorderStyle", {"bsNone", "bsSingle"});

// ---------------------------------------------------------------------------------------
static const TEnumInfo* ShapeTypeNames =
    RegisterEnum("TShapeType", {"stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle"});

void TShape::Publish(TClassBuilder<TShape>& P) {
  P.Object("Brush", &TShape::Brush, &TShape::SetBrush)
      .Object("Pen", &TShape::Pen, &TShape::SetPen)
      .Enum("Shape", ShapeTypeNames, &TShape::Shape, &TShape::SetShape, stRectangle);
}

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle += csReplicatable;
  FWidth = 65;
  FHeight = 65;
  FPen = std::make_unique<TPen>();
  // The pen and brush can be changed directly, without passing a setter of the shape, so their
  // change events trigger the repaint.
  FPen->OnChange = [this](TObject* s) { StyleChanged(s); };
  FBrush = std::make_unique<TBrush>();
  FBrush->OnChange = [this](TObject* s) { StyleChanged(s); };
}

TShape::~TShape() = default;

void TShape::StyleChanged(TObject*) { Invalidate(); }

void TShape::SetShape(TShapeType Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TShape::Paint() {
  TCanvas* c = Canvas();
  c->SetPen(FPen.get());
  c->SetBrush(FBrush.get());
  // A wide pen is centred on the outline, so the figure is inset by half the pen to keep the
  // stroke inside the control. With a 65 px control and a 3 px pen, x is 1 and w is 63: the
  // outline runs from pixel 1 to 63 and the stroke covers 0 to 64.
  int penWidth = FPen->GetWidth();
  int x = penWidth / 2, y = x;
  int w = Width() - penWidth + 1, h = Height() - penWidth + 1;
  // A pen of width 0 still draws one pixel, so the + 1 above is taken back and the figure has the
  // same size as with width 1.
  if (penWidth == 0) {
    --w;
    --h;
  }
  int s = std::min(w, h);
  // The square kinds use the shorter side and are centred. At 65 x 41 with a 1 px pen, s is 41 and
  // x moves to 12.
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = s;
    h = s;
  }
  switch (FShape) {
    case stRectangle:
    case stSquare: c->Rectangle(x, y, x + w, y + h); break;
    case stRoundRect:
    // The corners scale with the shorter side, also for the oblong shape.
    case stRoundSquare: c->RoundRect(x, y, x + w, y + h, s / 4, s / 4); break;
    case stEllipse:
    case stCircle: c->Ellipse(x, y, x + w, y + h); break;
  }
}

// ---------------------------------------------------------------------------------------
void TImage::Publish(TClassBuilder<TImage>& P) {
  P.Object("Picture", &TImage::Picture, &TImage::SetPicture)
      .Bool("Center", &TImage::Center, &TImage::SetCenter, false)
      .Bool("IncrementalDisplay", &TImage::IncrementalDisplay, &TImage::SetIncrementalDisplay, false)
      .Bool("Proportional", &TImage::Proportional, &TImage::SetProportional, false)
      .Bool("Stretch", &TImage::Stretch, &TImage::SetStretch, false)
      .Bool("Transparent", &TImage::Transparent, &TImage::SetTransparent, false);
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle += csReplicatable;
  FPicture = std::make_unique<TPicture>();
  FPicture->OnChange = [this](TObject* s) { PictureChanged(s); };
  FWidth = 105;
  FHeight = 105;
}

// Detached first, so that nothing the picture reports while it is destroyed reaches a
// half-destroyed control.
TImage::~TImage() { FPicture->OnChange = nullptr; }

// Gives access to the pixels of the picture, not to the surface the control paints on; Paint
// therefore calls the inherited Canvas explicitly. With no graphic, or with an empty bitmap, a
// bitmap of the control's size is prepared first, at least 1 x 1. Any other kind of graphic raises
// an exception.
TCanvas* TImage::Canvas() {
  TGraphic* g = FPicture->GetGraphic();
  if (!g || g->GetEmpty()) {
    if (!g || dynamic_cast<TBitmap*>(g)) {
      TBitmap* b = FPicture->Bitmap();
      b->SetSize(std::max(1, Width()), std::max(1, Height()));
      return b->Canvas();
    }
  }
  if (auto* b = dynamic_cast<TBitmap*>(g)) return b->Canvas();
  throw EInvalidOperation("Can only modify an image if it contains a bitmap");
}

void TImage::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  // Goes through PictureChanged rather than a plain Invalidate, because the destination rectangle
  // decides whether the control counts as opaque. The same holds for the next setters.
  PictureChanged(this);
}

void TImage::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  PictureChanged(this);
}

void TImage::SetProportional(bool Value) {
  if (FProportional == Value) return;
  FProportional = Value;
  PictureChanged(this);
}

void TImage::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  PictureChanged(this);
}

void TImage::SetAutoSize(bool Value) {
  TGraphicControl::SetAutoSize(Value);
  // Applies the picture's size at once instead of waiting for the next picture change.
  if (Value) PictureChanged(this);
}

// Proposes the picture's size. Without a usable picture the proposed size is left as it came in.
bool TImage::CanAutoSize(int& NewWidth, int& NewHeight) {
  if (FPicture->GetWidth() > 0 && FPicture->GetHeight() > 0) {
    NewWidth = FPicture->GetWidth();
    NewHeight = FPicture->GetHeight();
  }
  return true;
}

// Where the picture goes, in client coordinates. Unstretched it keeps its own size at the top
// left, and may reach beyond the control.
TRect TImage::DestRect() {
  int w = FPicture->GetWidth(), h = FPicture->GetHeight();
  int cw = ClientWidth(), ch = ClientHeight();
  // Proportional without Stretch only shrinks: a picture that fits both ways keeps its size.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      // Fits the longer side first and falls back to the other if the result is too large. A 200 x
      // 100 picture in a 105 x 105 control gets w = 105 and h = int(52.5) = 52. In 300 x 50 the
      // first try gives h = 150, so h becomes 50 and w 100.
      double aspect = double(w) / double(h);
      if (w > h) {
        w = cw;
        h = int(cw / aspect);
        if (h > ch) {
          h = ch;
          w = int(ch * aspect);
        }
      } else {
        h = ch;
        w = int(ch * aspect);
        if (w > cw) {
          w = cw;
          h = int(cw / aspect);
        }
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  TRect r{0, 0, w, h};
  if (FCenter) {
    // In the 105 x 105 example the 52 px high picture moves down by (105 - 52) / 2 = 26. An
    // unscaled picture larger than the control gets negative offsets, so its middle shows.
    int dx = (cw - w) / 2, dy = (ch - h) / 2;
    r = TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  }
  return r;
}

// Brings size, transparency and the opaque flag in line with the picture, then repaints. It serves
// both the picture's change event and the setters.
void TImage::PictureChanged(TObject*) {
  // Drawing a graphic may itself report a change; without this test that would request another
  // repaint from inside Paint.
  if (FDrawing) return;
  TGraphic* g = FPicture->GetGraphic();
  if (FAutoSize && g && !g->GetEmpty()) {
    int w = g->GetWidth(), h = g->GetHeight();
    if (w > 0 && h > 0) SetBounds(FLeft, FTop, w, h);
  }
  // Set only when it differs, so a change event caused by this assignment does not lead to the
  // same assignment again. Icons are not given the flag.
  if (g && !dynamic_cast<TIcon*>(g) && g->GetTransparent() != FTransparent) g->SetTransparent(FTransparent);
  // Opaque when the picture covers the whole control without transparency.
  bool opaque = false;
  if (g && !g->GetEmpty() && !FTransparent && !g->GetTransparent()) {
    // An opaque 200 x 200 bitmap at its own size covers a 105 x 105 control and counts as opaque;
    // a 50 x 50 one leaves background showing and does not.
    TRect d = DestRect();
    opaque = d.Left <= 0 && d.Top <= 0 && d.Right >= Width() && d.Bottom >= Height();
  }
  if (opaque) FControlStyle += csOpaque;
  else FControlStyle -= csOpaque;
  Invalidate();
}

void TImage::Paint() {
  TCanvas* c = TGraphicControl::Canvas();
  // The dashed outline keeps an empty image visible in the designer.
  if (FComponentState.Contains(csDesigning)) {
    c->Pen()->SetStyle(psDash);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(0, 0, Width(), Height());
  }
  TGraphic* g = FPicture->GetGraphic();
  if (!g || g->GetEmpty()) return;
  // The earlier value is restored rather than false, also when drawing throws. A flag left set
  // would make PictureChanged ignore all later changes.
  bool saved = FDrawing;
  FDrawing = true;
  try {
    c->StretchDraw(DestRect(), g);
  } catch (...) {
    FDrawing = saved;
    throw;
  }
  FDrawing = saved;
}

// ---------------------------------------------------------------------------------------
static const TEnumInfo* BevelShapeNames = RegisterEnum(
    "TBevelShape", {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"});
static const TEnumInfo* BevelStyleNames = RegisterEnum("TBevelStyle", {"bsLowered", "bsRaised"});

void TBevel::Publish(TClassBuilder<TBevel>& P) {
  P.Enum("Shape", BevelShapeNames, &TBevel::Shape, &TBevel::SetShape, bsBox)
      .Enum("Style", BevelStyleNames, &TBevel::Style, &TBevel::SetStyle, bsLowered);
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle += csReplicatable;
  FWidth = 50;
  FHeight = 50;
}

void TBevel::SetShape(TBevelShape Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

// Draws with two one-pixel lines side by side, one dark and one light; Style decides which colour
// comes first.
void TBevel::Paint() {
  TCanvas* c = Canvas();
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psSolid);
  TColor color1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor color2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  // Both lambdas capture by reference, so they use the values color1 and color2 have at the time
  // of the call. The bsFrame case relies on this.
  auto bevelRect = [&](const TRect& r) {
    c->Pen()->SetColor(color1);
    c->Polyline({TPoint{r.Left, r.Bottom}, TPoint{r.Left, r.Top}, TPoint{r.Right, r.Top}});
    c->Pen()->SetColor(color2);
    c->Polyline({TPoint{r.Right, r.Top}, TPoint{r.Right, r.Bottom}, TPoint{r.Left, r.Bottom}});
  };
  auto bevelLine = [&](TColor color, int x1, int y1, int x2, int y2) {
    c->Pen()->SetColor(color);
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  int w = Width(), h = Height();
  switch (FShape) {
    // The lines run through the last pixel, hence w - 1 and h - 1.
    case bsBox: bevelRect(TRect{0, 0, w - 1, h - 1}); break;
    // Two single-coloured rectangles, offset by one pixel, give a groove or a ridge. For bsLowered
    // the highlight one is drawn first at (1, 1), then the shadow one at (0, 0) over it.
    case bsFrame: {
      TColor temp = color1;
      color1 = color2;
      bevelRect(TRect{1, 1, w - 1, h - 1});
      color2 = temp;
      color1 = temp;
      bevelRect(TRect{0, 0, w - 2, h - 2});
      break;
    }
    case bsTopLine:
      bevelLine(color1, 0, 0, w, 0);
      bevelLine(color2, 0, 1, w, 1);
      break;
    case bsBottomLine:
      bevelLine(color1, 0, h - 2, w, h - 2);
      bevelLine(color2, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      bevelLine(color1, 0, 0, 0, h);
      bevelLine(color2, 1, 0, 1, h);
      break;
    case bsRightLine:
      bevelLine(color1, w - 2, 0, w - 2, h);
      bevelLine(color2, w - 1, 0, w - 1, h);
      break;
    // Takes up room but draws nothing.
    case bsSpacer: break;
  }
}

// ---------------------------------------------------------------------------------------
static const TEnumInfo* AlignmentNames = RegisterEnum("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
static const TEnumInfo* VerticalAlignmentNames =
    RegisterEnum("TVerticalAlignment", {"taAlignTop", "taAlignBottom", "taVerticalCenter"});
static const TEnumInfo* BevelCutNames = RegisterEnum("TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"});

void TCustomPanel::Publish(TClassBuilder<TCustomPanel>& P) {
  // Matches the constructor, which sets FParentColor to false.
  P.Redeclare("ParentColor", false);
  P.Enum("Alignment", AlignmentNames, &TCustomPanel::Alignment, &TCustomPanel::SetAlignment, taCenter)
      .Enum("VerticalAlignment", VerticalAlignmentNames, &TCustomPanel::VerticalAlignment,
            &TCustomPanel::SetVerticalAlignment, taVerticalCenter)
      .Enum("BevelInner", BevelCutNames, &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner, bvNone)
      .Enum("BevelOuter", BevelCutNames, &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter, bvRaised)
      .Int("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth, 1)
      .Int("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth, 0)
      .Enum("BorderStyle", BorderStyleNames, &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle, bsNone)
      .Bool("FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint, true)
      .Bool("Locked", &TCustomPanel::Locked, &TCustomPanel::SetLocked, false)
      .Bool("ShowCaption", &TCustomPanel::ShowCaption, &TCustomPanel::SetShowCaption, true);
}

void TPanel::Publish(TClassBuilder<TPanel>& P) { (void)P; }

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                csDoubleClicks, csReplicatable, csParentBackground};
  FWidth = 185;
  FHeight = 41;
  FColor = clBtnFace;
  FParentColor = false;
  // FColor was written directly, so the brush has to be given the colour separately.
  Brush()->SetColor(FColor);
}

void TCustomPanel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      Invalidate();
      break;
    case CM_DIALOGCHAR:
      // A panel has no accelerator of its own.
      TCustomControl::WndProc(Message);
      return;
    case WM_SIZE:
      TCustomControl::WndProc(Message);
      // CreateParams takes the redraw-on-resize styles off the window class, so without this only
      // newly exposed parts would be repainted on a size change. Captions and bevels depend on the
      // full size.
      if (FFullRepaint) Invalidate();
      return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

// Shrinks the area for aligned children by what Paint uses for the frames. BorderWidth 4 with both
// bevels on at width 1 takes 6 px per side, so {0, 0, 185, 41} becomes {6, 6, 179, 35}. A bvSpace
// bevel counts too, though it is drawn in the panel's own colour.
void TCustomPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  int bevelSize = FBorderWidth;
  if (FBevelOuter != bvNone) bevelSize += FBevelWidth;
  if (FBevelInner != bvNone) bevelSize += FBevelWidth;
  Rect = TRect{Rect.Left + bevelSize, Rect.Top + bevelSize, Rect.Right - bevelSize, Rect.Bottom - bevelSize};
}

// For properties that change the area left to the children; the caption settings move no child and
// only invalidate.
static void SetAndRealign(TCustomPanel* Panel, bool Changed) {
  if (!Changed) return;
  Panel->Realign();
  Panel->Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetVerticalAlignment(TVerticalAlignment Value) {
  if (FVerticalAlignment == Value) return;
  FVerticalAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetBevelInner(TPanelBevel Value) {
  bool changed = FBevelInner != Value;
  FBevelInner = Value;
  SetAndRealign(this, changed);
}

void TCustomPanel::SetBevelOuter(TPanelBevel Value) {
  bool changed = FBevelOuter != Value;
  FBevelOuter = Value;
  SetAndRealign(this, changed);
}

void TCustomPanel::SetBevelWidth(TBevelWidth Value) {
  // At least 1: a bevel is turned off with bvNone, not with a zero width.
  Value = std::clamp(Value, 1, kMaxCoordinate);  // a width is a size like any other
  bool changed = FBevelWidth != Value;
  FBevelWidth = Value;
  SetAndRealign(this, changed);
}

void TCustomPanel::SetBorderWidth(TBorderWidth Value) {
  Value = std::clamp(Value, 0, kMaxCoordinate);
  bool changed = FBorderWidth != Value;
  FBorderWidth = Value;
  SetAndRealign(this, changed);
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  // Every value other than bsNone is treated as bsSingle.
  if (Value != bsNone) Value = bsSingle;
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The edge is a window style set in CreateParams, so it takes a new window to show the change.
  RecreateWnd();
}

void TCustomPanel::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  Invalidate();
}

// Paints from the outside in: outer bevel, border, inner bevel, then the face and the caption.
// Each Frame3D call shrinks rect, so the order decides where the next part lies, and the caption
// is aligned within what remains.
void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect rect = ClientRect();
  auto colorsOf = [](TPanelBevel bevel, TColor& top, TColor& bottom) {
    top = bevel == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = bevel == bvLowered ? clBtnHighlight : clBtnShadow;
  };
  TColor top, bottom;
  if (FBevelOuter != bvNone) {
    if (FBevelOuter == bvSpace) {
      top = bottom = FColor;
    } else {
      colorsOf(FBevelOuter, top, bottom);
    }
    Frame3D(c, rect, top, bottom, FBevelWidth);
  }
  // The border is drawn in the panel's own colour; with a width of 0 the rectangle passes through
  // unchanged.
  Frame3D(c, rect, FColor, FColor, FBorderWidth);
  if (FBevelInner != bvNone) {
    if (FBevelInner == bvSpace) {
      top = bottom = FColor;
    } else {
      colorsOf(FBevelInner, top, bottom);
    }
    Frame3D(c, rect, top, bottom, FBevelWidth);
  }
  c->Brush()->SetColor(FColor);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(rect);
  std::string caption = Caption();
  if (!FShowCaption || caption.empty()) return;
  c->Brush()->SetStyle(bsClear);
  c->SetFont(Font());
  TTextFormat format{tfExpandTabs, tfSingleLine};
  switch (FAlignment) {
    case taLeftJustify: format += tfLeft; break;
    case taRightJustify: format += tfRight; break;
    case taCenter: format += tfCenter; break;
  }
  switch (FVerticalAlignment) {
    case taAlignTop: format += tfTop; break;
    case taAlignBottom: format += tfBottom; break;
    case taVerticalCenter: format += tfVerticalCenter; break;
  }
  // A disabled caption is drawn twice, a light copy one pixel down and to the right and then the
  // dark one over it, which makes it look engraved.
  if (!Enabled()) {
    TRect shifted{rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1};
    c->Font()->SetColor(clBtnHighlight);
    c->TextRect(shifted, caption, format);
    c->Font()->SetColor(clBtnShadow);
  }
  c->TextRect(rect, caption, format);
}

// ---------------------------------------------------------------------------------------
namespace {
// Leads from a system timer id back to its object, since timers made without a window hand their
// callback nothing but the id. UpdateTimer alone adds and removes entries.
std::unordered_map<UINT_PTR, TTimer*>& TimersById() {
  static std::unordered_map<UINT_PTR, TTimer*> map;
  return map;
}
}  // namespace

void TTimer::Publish(TClassBuilder<TTimer>& P) {
  P.Bool("Enabled", &TTimer::Enabled, &TTimer::SetEnabled, true)
      .Int("Interval", &TTimer::Interval, &TTimer::SetInterval, 1000)
      .Event("OnTimer", &TTimer::OnTimer, &TTimer::SetOnTimer);
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
  // With the timer disabled, UpdateTimer only stops the system timer and drops the map entry, so
  // no later tick can reach the freed object.
  FEnabled = false;
  UpdateTimer();
}

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  UpdateTimer();
}

// There is no comparison here, so assigning even the same handler restarts the interval. An empty
// handler stops the timer.
void TTimer::SetOnTimer(const TNotifyEvent& Value) {
  FOnTimer = Value;
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  // Starts the timer that the setters held back while the component was loading.
  UpdateTimer();
}

// Stops the current system timer, if there is one, and starts a new one if the properties call for
// it. Each effective change therefore begins a full new interval.
void TTimer::UpdateTimer() {
  if (FTimerId) {
    KillTimer(nullptr, FTimerId);
    auto it = TimersById().find(FTimerId);
    if (it != TimersById().end() && it->second == this) TimersById().erase(it);
    // Cleared before anything else can fail: if SetTimer finds no timer below, the object is left
    // consistently without one.
    FTimerId = 0;
  }
  // During loading the properties arrive one by one, and a timer started now might run with only
  // some of them set.
  if (FComponentState.Contains(csLoading) || FComponentState.Contains(csDestroying)) return;
  // An interval of 0 means no timer at all.
  if (FInterval != 0 && FEnabled && FOnTimer) {
    FTimerId = SetTimer(nullptr, 0, FInterval, &TTimer::TimerProc);
    if (FTimerId == 0) throw EOutOfResources("Not enough timers available");
    TimersById()[FTimerId] = this;
  }
}

void TTimer::TimerProc(HWND, UINT, UINT_PTR Id, DWORD) {
  auto it = TimersById().find(Id);
  // KillTimer does not take back a WM_TIMER already in the queue, so a tick can arrive for an id
  // that is gone; it is dropped.
  if (it == TimersById().end()) return;
  TTimer* timer = it->second;
  try {
    timer->Timer();
  } catch (const std::exception&) {
    // An error in the handler is reported with the timer as its source, and the timer keeps
    // running.
    if (Application) Application->HandleException(timer);
    else throw;
  }
}

void TTimer::Timer() {
  if (FEnabled && FOnTimer) FOnTimer(this);
}

// ---------------------------------------------------------------------------------------
void TScrollBox::Publish(TClassBuilder<TScrollBox>& P) {
  P.Enum("BorderStyle", BorderStyleNames, &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle, bsSingle);
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  // Has no csOpaque, unlike the panel.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 185;
  FHeight = 41;
}

// Works as in TCustomPanel: other values fold into bsSingle, and a change recreates the window so
// that CreateParams can set or omit the sunken edge.
void TScrollBox::SetBorderStyle(TBorderStyle Value) {
  if (Value != bsNone) Value = bsSingle;
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

