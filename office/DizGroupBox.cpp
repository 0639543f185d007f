// DizGroupBox: caption block, frame and child area geometry, and painting.
#include "office/DizGroupBox.h"

#include <algorithm>

#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/win/WinUser.h"

namespace gb = DizGroupBox;

namespace {
// Draws a framed container whose caption block interrupts the frame, and reserves the room its
// children must keep clear. Geometry starts at the caption rectangle: its height sets where the
// frame runs and how far the child area is pushed in, and painting uses the same rectangles, so
// layout and picture agree. The setters change one field each and then ask for a repaint, with a
// realignment first where the child area may move. Painting depends on its order: parent
// background, caption, a saved copy of the caption strip, frame, then the strip put back.
const TEnumInfo* BorderStyleNames() {
  static const TEnumInfo* names = RegisterEnum("TBorderStyle", {"bsNone", "bsSingle", "bsDouble"});
  return names;
}
// The names follow the order of the enumerators in the header; the static registers them once, on
// the first call.
const TEnumInfo* CaptionPositionNames() {
  static const TEnumInfo* names = RegisterEnum(
      "TCaptionPosition", {"cpTopLeft", "cpTopRight", "cpTopCenter", "cpBottomLeft", "cpBottomRight", "cpBottomCenter"});
  return names;
}
}  // namespace

void TDizCustomGroupBox::Publish(TClassBuilder<TDizCustomGroupBox>& P) {
  // Built with its own flat look (Ctl3D off, not the parent's): the etched look (Ctl3D on)
  // is what a form must write.
  P.Redeclare("ParentCtl3D", false).Redeclare("Ctl3D", false);
}

void TDizGroupBox::Publish(TClassBuilder<TDizGroupBox>& P) {
  // The defaults given here repeat the field initialisers in the header (clSilver, bsSingle,
  // cpTopLeft, -1, true, false), so a change to one needs the same change to the other. Version is
  // not stored, and its setter ignores the value.
  P.Int("BorderColor", &TDizGroupBox::BorderColor, &TDizGroupBox::SetBorderColor, clSilver)
      .Consts(ColorConsts())
      .Enum("BorderStyle", BorderStyleNames(), &TDizGroupBox::BorderStyle, &TDizGroupBox::SetBorderStyle, gb::bsSingle)
      .Enum("CaptionPosition", CaptionPositionNames(), &TDizGroupBox::CaptionPosition,
            &TDizGroupBox::SetCaptionPosition, gb::cpTopLeft)
      .Component("Images", &TDizGroupBox::Images, &TDizGroupBox::SetImages)
      .Int("ImageIndex", &TDizGroupBox::ImageIndex, &TDizGroupBox::SetImageIndex, -1)
      .Bool("Transparent", &TDizGroupBox::Transparent, &TDizGroupBox::SetTransparent, true)
      .Bool("RoundEdges", &TDizGroupBox::RoundEdges, &TDizGroupBox::SetRoundEdges, false)
      .Str("Version", &TDizGroupBox::GetVersion, &TDizGroupBox::SetVersion)
      .Stored(false);
}

TDizCustomGroupBox::TDizCustomGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {
  // An opaque control promises to cover its whole area. This one leaves its interior unpainted, so
  // the flag has to go.
  FControlStyle -= csOpaque;
  SetCtl3D(false);
}

// The parameter hides the method of the same name, hence the explicit this. Pass true when the
// change can move the child area, false when only pixels change.
void TDizCustomGroupBox::LookChanged(bool Realign) {
  if (Realign) this->Realign();
  Invalidate();
}

void TDizCustomGroupBox::SetBorderColor(TColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  LookChanged(false);
}

void TDizCustomGroupBox::SetBorderStyle(gb::TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  LookChanged(true);
}

void TDizCustomGroupBox::SetCaptionPosition(gb::TCaptionPosition Value) {
  if (FCaptionPosition == Value) return;
  FCaptionPosition = Value;
  LookChanged(true);
}

// The free notification moves from the old list to the new one, so that Notification can clear the
// pointer when the list is destroyed elsewhere. Assigning a list keeps the current ImageIndex, so
// index and list may be set in either order.
void TDizCustomGroupBox::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  else FImageIndex = -1;
  LookChanged(true);
}

// A negative index means no image. The value is stored even while no list is assigned, and takes
// effect once there is one.
void TDizCustomGroupBox::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  LookChanged(true);
}

void TDizCustomGroupBox::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  LookChanged(false);
}

void TDizCustomGroupBox::SetRoundEdges(bool Value) {
  if (FRoundEdges == Value) return;
  FRoundEdges = Value;
  LookChanged(false);
}

void TDizCustomGroupBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomGroupBox::Notification(AComponent, Operation);
  // While the box itself is being destroyed, only the pointer is dropped, in the branch below;
  // realigning or repainting a dying control is avoided.
  if (Operation == opRemove && AComponent == FImages && !ComponentState().Contains(csDestroying)) {
    FImages = nullptr;
    FImageIndex = -1;
    LookChanged(true);
  } else if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
  }
}

// Even bsNone counts as 1, so the result is never zero. AdjustClientRect adds one more pixel of
// clearance to this width.
int TDizCustomGroupBox::GetBorderWidth() const {
  switch (FBorderStyle) {
    case gb::bsNone: return 1;
    case gb::bsSingle: return Ctl3D() ? 2 : 1;
    default: return Ctl3D() ? 4 : 2;
  }
}

bool TDizCustomGroupBox::HasCaptionOrImage() const {
  return !Caption().empty() || (FImages && FImageIndex >= 0);
}

// Image and text sit side by side. A 16 x 16 image with 40 x 13 text gives w = 16 + 3 + 40 = 59
// and h = 16 + 2 = 18. In a box 200 wide that is (8, 0, 67, 18) at top left, and a left edge of
// 133 at top right or 70 when centred. Nothing is clipped here, so a long caption can reach past
// the box.
TRect TDizCustomGroupBox::GetCaptionRect() {
  int tw = 0, th = 0;
  if (!Caption().empty()) {
    // Measured on the screen's context: the caption block is needed before the window exists.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font()->GetHandle());
    // DT_CALCRECT draws nothing and resizes the rectangle to fit the single line, so 1000 x 100 is
    // only a starting size.
    RECT r{0, 0, 1000, 100};
    DrawTextUtf8(dc, Caption(), &r, DT_CALCRECT | DT_SINGLELINE);
    // The old font goes back before the context is released, so that the control's font is not
    // left selected in it.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    tw = r.right - r.left;
    th = r.bottom - r.top;
  }
  int iw = 0, ih = 0;
  if (FImages && FImageIndex >= 0) {
    iw = FImages->GetWidth();
    ih = FImages->GetHeight();
  }
  // The gap exists only between an image and a text; either one alone gets none.
  const int gap = tw > 0 && iw > 0 ? 3 : 0;
  const int w = iw + gap + tw;
  // With neither image nor text the block is still 2 high, with zero width.
  const int h = std::max(ih, th) + 2;
  int left = 8, top = 0;
  switch (FCaptionPosition) {
    case gb::cpTopLeft: break;
    case gb::cpTopRight: left = Width() - 8 - w; break;
    case gb::cpTopCenter: left = (Width() - w) / 2; break;
    case gb::cpBottomLeft: top = Height() - h; break;
    case gb::cpBottomRight:
      left = Width() - 8 - w;
      top = Height() - h;
      break;
    case gb::cpBottomCenter:
      left = (Width() - w) / 2;
      top = Height() - h;
      break;
  }
  return TRect{left, top, left + w, top + h};
}

int TDizCustomGroupBox::GetCaptionHeight() {
  const TRect r = GetCaptionRect();
  // The border width is the lower limit: an empty caption gives 2, but an etched double border
  // raises that to 4.
  return std::max(GetBorderWidth(), r.Bottom - r.Top);
}

// The frame line runs through the middle of the caption block: a block 18 high at the top moves
// the frame down by 9. At the top the shift applies even without a caption, while at the bottom an
// empty caption leaves the full client rectangle.
TRect TDizCustomGroupBox::GetBorderRect() {
  TRect r = ClientRect();
  if (IsTopPosition()) {
    r.Top += GetCaptionHeight() / 2;
  } else if (HasCaptionOrImage()) {
    r.Bottom -= GetCaptionHeight() / 2;
    if (FBorderStyle == gb::bsDouble) r.Bottom += 1;
  }
  return r;
}

void TDizCustomGroupBox::AdjustClientRect(TRect& Rect) {
  // The inherited inset is worked out on a copy and dropped; the insets below start from the
  // original rectangle.
  TRect discarded = Rect;
  TCustomGroupBox::AdjustClientRect(discarded);
  const int b = GetBorderWidth();
  const int d = std::max(GetCaptionHeight(), b);
  // The caption side gives up the caption height, the other three the border width. A flat single
  // border with an 18-high top caption turns (0, 0, 200, 100) into (1, 18, 199, 99), and the extra
  // pixel below makes it (2, 19, 198, 98).
  if (IsTopPosition()) Rect = TRect{Rect.Left + b, Rect.Top + d, Rect.Right - b, Rect.Bottom - b};
  else Rect = TRect{Rect.Left + b, Rect.Top + b, Rect.Right - b, Rect.Bottom - d};
  Rect = TRect{Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1};
}

void TDizCustomGroupBox::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->GetHandle();
  if (FTransparent && Parent()) {
    const int saved = SaveDC(dc);
    // The position of this box's client origin in the parent's client coordinates.
    const TPoint p = Parent()->ScreenToClient(ClientToScreen(TPoint{0, 0}));
    POINT origin{};
    GetWindowOrgEx(dc, &origin);
    // Shifts the origin so that the parent's drawing lines up with the box. For a box at (20, 30),
    // the parent's point (20, 30) lands on (0, 0). The existing origin is added so that a shift
    // already on the context is kept.
    SetWindowOrgEx(dc, origin.x + p.X, origin.y + p.Y, nullptr);
    // The parent erases, paints itself and then paints its non-windowed controls, all into this
    // context, in the order they would appear on screen.
    Parent()->Perform(WM_ERASEBKGND, WPARAM(dc), LPARAM(dc));
    Parent()->Perform(WM_PAINT, WPARAM(dc), 0);
    Parent()->PaintControls(dc, nullptr);
    // Undoes the shifted origin and whatever the parent left selected. The canvas must then
    // refresh, since its idea of the selected pen, brush and font may no longer hold.
    RestoreDC(dc, saved);
    c->Refresh();
  }
  const TRect cr = GetCaptionRect();
  const int corner = 6;
  // The caption's strip, kept from under the frame, as far as it lies on the box: a caption
  // longer or taller than the box is cut there, and so is the picture that keeps it.
  const TRect client = ClientRect();
  // One pixel is added on each side so that the frame does not touch the caption: (8, 0, 67, 18)
  // becomes (7, 0, 68, 18) before it is cut to the client area.
  const TRect area{std::max(cr.Left - 1, client.Left), std::max(cr.Top, client.Top),
                   std::min(cr.Right + 1, client.Right), std::min(cr.Bottom, client.Bottom)};
  // False when the caption lies wholly off the box or the box has no size; then there is nothing
  // to save or put back.
  const bool keepArea = area.Right > area.Left && area.Bottom > area.Top;
  TBitmap saved;
  if (keepArea) saved.SetSize(area.Right - area.Left, area.Bottom - area.Top);
  int textLeft = cr.Left;
  if (FImages && FImageIndex >= 0) {
    FImages->Draw(c, cr.Left, cr.Top, FImageIndex, Enabled());
    // The 3 must match the gap in GetCaptionRect, or the text would not fit the measured block.
    textLeft = cr.Left + FImages->GetWidth() + 3;
  }
  // A clear brush keeps the text from filling its background over what is already drawn.
  c->Brush()->SetStyle(bsClear);
  if (!Caption().empty()) {
    c->Font()->Assign(Font());
    TRect tr{textLeft, cr.Top, cr.Right, cr.Bottom};
    std::string text = Caption();
    c->TextRect(tr, text, TTextFormat{tfSingleLine, tfVerticalCenter});
  }
  // Must come after the caption is drawn and before the frame, so the copy holds the caption on
  // its background without any frame line.
  if (keepArea) saved.Canvas()->CopyRect(TRect{0, 0, area.Right - area.Left, area.Bottom - area.Top}, c, area);

  const TRect f = GetBorderRect();
  auto frame = [&](const TRect& r, TColor color) {
    c->Pen()->SetColor(color);
    // The clear brush leaves the interior alone; a filled shape would cover the background and the
    // caption.
    c->Brush()->SetStyle(bsClear);
    if (FRoundEdges) c->RoundRect(r.Left, r.Top, r.Right, r.Bottom, corner, corner);
    else c->Rectangle(r);
  };
  switch (FBorderStyle) {
    case gb::bsNone: break;
    case gb::bsSingle: frame(f, FBorderColor); break;
    case gb::bsDouble:
      if (!Ctl3D()) {
        frame(f, FBorderColor);
        // The inner line is two pixels in, which leaves one clear pixel between the lines: on the
        // left they fall at offsets 0 and 2.
        frame(TRect{f.Left + 2, f.Top + 2, f.Right - 2, f.Bottom - 2}, FBorderColor);
      } else {
        // Each groove is a white frame with a gray one shifted up and left by a pixel. From the
        // left edge the columns run gray, white, gray, white at offsets 0 to 3. Gray is drawn
        // second, so it wins where the two cross near the corners.
        frame(TRect{f.Left + 1, f.Top + 1, f.Right, f.Bottom}, clWhite);
        frame(TRect{f.Left, f.Top, f.Right - 1, f.Bottom - 1}, clGray);
        frame(TRect{f.Left + 3, f.Top + 3, f.Right - 2, f.Bottom - 2}, clWhite);
        frame(TRect{f.Left + 2, f.Top + 2, f.Right - 3, f.Bottom - 3}, clGray);
      }
      break;
  }
  // Putting the strip back wipes out the frame line behind the caption and so makes the gap.
  // Without caption or image this is skipped, and the frame stays unbroken.
  if (HasCaptionOrImage() && keepArea)
    c->CopyRect(area, saved.Canvas(), TRect{0, 0, area.Right - area.Left, area.Bottom - area.Top});
}
