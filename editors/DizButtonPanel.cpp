// The button pad: items, appearance, the calculator layout, GDI+ faces with a glow, and
// the mouse tracking of the hot and pressed button.
#include "editors/DizButtonPanel.h"

#include <algorithm>

#include "editors/DizDropDown.h"
#include "foundation/DizGDIP.h"
#include "platform/gdi/Gdi.h"

namespace DizDropDown {

namespace {
// The flags lack DT_NOPREFIX, so DrawText takes an ampersand in a caption as a mark to underline
// the next character. The length of -1 makes it read up to the terminating null.
void DrawCaption(TCanvas* C, const std::string& S, const TRect& R, UINT Flags) {
  RECT r = ToRECT(R);
  DrawText(C->GetHandle(), S.c_str(), -1, &r, Flags);
}
}  // namespace

// ---- items -----------------------------------------------------------------------------

TButtonItem::TButtonItem(TCollection* Collection) : TCollectionItem(nullptr), FImage(std::make_unique<TPicture>()) {
  // Joining the collection waits for the constructor body, when FImage and the other members
  // exist, so whatever the collection does on joining meets a complete item.
  SetCollection(Collection);
}

TButtonItem::~TButtonItem() = default;

// The rectangle is not copied, since it belongs to the layout of the target's own panel. A source
// of another type goes to the base class.
void TButtonItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TButtonItem*>(Source)) {
    Caption = s->Caption;
    CaptionColor = s->CaptionColor;
    Tag = s->Tag;
    ImageIndex = s->ImageIndex;
    FImage->Assign(s->FImage.get());
    Enabled = s->Enabled;
    Name = s->Name;
    return;
  }
  TCollectionItem::Assign(Source);
}

// Passing the item class makes the inherited Add and Insert create TButtonItem objects, which the
// static casts in the typed accessors rely on.
TButtonItems::TButtonItems(TPersistent* AOwner) : TCollection(ItemClassOf<TButtonItem>()), FOwner(AOwner) {}

// ---- appearance --------------------------------------------------------------------------

TButtonAppearance::TButtonAppearance() : FFont(std::make_unique<TFont>()) {
  // FColors has no initialiser, so each role below ColorRoleCount must get a value here. The array
  // is written directly because Set would first compare with an unset entry.
  FColors[Color] = RGB(95, 145, 154);
  FColors[ColorTo] = RGB(112, 161, 176);
  FColors[ColorHot] = RGB(28, 111, 159);
  FColors[ColorHotTo] = RGB(68, 194, 213);
  FColors[ColorDown] = RGB(8, 47, 75);
  FColors[ColorDownTo] = RGB(20, 181, 173);
  FColors[ColorChecked] = BrightnessColor(RGB(225, 240, 245), -10, -10, 0);
  FColors[ColorCheckedTo] = BrightnessColor(RGB(178, 210, 249), -10, -10, 0);
  FColors[ColorDisabled] = BrightnessColor(clWhite, -5, -5, -5);
  FColors[ColorDisabledTo] = BrightnessColor(clWhite, -5, -5, -5);
  FColors[BorderColor] = clBlack;
  FColors[BorderColorHot] = clBlack;
  FColors[BorderColorDown] = clBlack;
  FColors[BorderColorChecked] = RGB(0, 0, 255);
  FColors[TextColor] = clBlack;
  FColors[SpecialTextColor] = RGB(128, 0, 0);
  GlowColorHot = GlowColorDown = RGB(68, 194, 213);
  FFont->SetSize(10);
  FFont->SetStyle(TFontStyles{fsBold});
}

TButtonAppearance::~TButtonAppearance() = default;

void TButtonAppearance::Set(TColorRole Role, TColor Value) {
  // Storing an equal colour raises nothing, which spares the panel a needless repaint.
  if (FColors[Role] == Value) return;
  FColors[Role] = Value;
  if (OnChange) OnChange(this);
}

void TButtonAppearance::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TButtonAppearance*>(Source)) {
    GlowColorHot = s->GlowColorHot;
    GlowColorDown = s->GlowColorDown;
    // Going through Set raises OnChange once for each role that differs, so a full change of
    // scheme notifies several times.
    for (int i = 0; i < ColorRoleCount; ++i) Set(TColorRole(i), s->FColors[i]);
    ShineColor = s->ShineColor;
    FFont->Assign(s->FFont.get());
    return;
  }
  TPersistent::Assign(Source);
}

// ---- panel -------------------------------------------------------------------------------

TCustomButtonPanel::TCustomButtonPanel(TComponent* AOwner)
    : TCustomControl(AOwner),
      FButtons(std::make_unique<TButtonItems>(this)),
      FAppearance(std::make_unique<TButtonAppearance>()) {
  // The handlers capture this, which works because the panel owns both objects.
  FButtons->OnChange = [this](TObject* s) { LookChanged(s); };
  FAppearance->OnChange = [this](TObject* s) { LookChanged(s); };
  // Paint lays glows over faces already drawn, which would flicker if painted straight to the
  // screen.
  SetDoubleBuffered(true);
}

TCustomButtonPanel::~TCustomButtonPanel() = default;

void TCustomButtonPanel::LookChanged(TObject*) {
  // With a DropDown set, a changed item or colour does not repaint the panel from here.
  if (!DropDown) Invalidate();
}

void TCustomButtonPanel::Loaded() {
  TCustomControl::Loaded();
  // A free-standing panel fills itself once its stored properties are read, so loaded buttons are
  // already there and Initialize keeps them. With a DropDown set, the keys have to come from a
  // separate Initialize call.
  if (!DropDown) Initialize();
}

void TCustomButtonPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // FEdit and FImages are plain pointers to components that others may free. Clearing them here
  // keeps later painting and measuring from using a dead object.
  if (Operation == opRemove) {
    if (AComponent == FEdit) FEdit = nullptr;
    if (AComponent == FImages) FImages = nullptr;
  }
}

void TCustomButtonPanel::SetEdit(TWinControl* Value) {
  FEdit = Value;
  // Asks for the opRemove notice even when the control has a different owner; Notification depends
  // on it.
  if (Value) Value->FreeNotification(this);
}

void TCustomButtonPanel::SetImages(TCustomImageList* Value) {
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  ArrangeButtons();
}

void TCustomButtonPanel::SetButtonOffset(int X, int Y) {
  FButtonOffsetX = X;
  FButtonOffsetY = Y;
  ArrangeButtons();
}

void TCustomButtonPanel::SetCaptionGap(int Value) {
  FCaptionGap = Value;
  ArrangeButtons();
}

void TCustomButtonPanel::SetButtonPanelType(TButtonPanelType Value) {
  FPanelType = Value;
  ArrangeButtons();
}

void TCustomButtonPanel::ClearButtons() { FButtons->Clear(); }

// Clearing first matters, because Initialize adds the keys only to an empty collection.
void TCustomButtonPanel::ReInitialize() {
  ClearButtons();
  Initialize();
}

void TCustomButtonPanel::Initialize() {
  struct Key {
    const char* Caption;
    const char* Name;
    int Tag;
    bool Special;
  };
  // The position in this table is the collection index, and ArrangeButtons places keys by that
  // index, so reordering or inserting a row means changing its grid too. Tags are independent of
  // position: digits carry their own value, and the other keys use 10 and up.
  static const Key keys[28] = {
      {"", "BTN_ON", 30, false},      {"Back", "BTN_BACK", 31, true}, {"CE", "BTN_CE", 32, true},
      {"C", "BTN_C", 16, true},       {"MC", "BTN_MC", 33, true},     {"MR", "BTN_MR", 34, true},
      {"MS", "BTN_MS", 35, true},     {"M+", "BTN_M+", 36, true},     {"0", "BTN_0", 0, false},
      {"1", "BTN_1", 1, false},       {"4", "BTN_4", 4, false},       {"7", "BTN_7", 7, false},
      {"8", "BTN_8", 8, false},       {"5", "BTN_5", 5, false},       {"2", "BTN_2", 2, false},
      {"+/-", "BTN_+/-", 14, false},  {".", "BTN_.", 15, false},      {"3", "BTN_3", 3, false},
      {"6", "BTN_6", 6, false},       {"9", "BTN_9", 9, false},       {"/", "BTN_/", 13, true},
      {"*", "BTN_*", 12, true},       {"-", "BTN_-", 11, true},       {"+", "BTN_+", 10, true},
      {"=", "BTN_=", 17, true},       {"1/x", "BTN_1/x", 38, false},  {"%", "BTN_%", 18, false},
      {"sqrt", "BTN_sqrt", 37, true}};
  // Buttons that already exist are left alone, and a plCustom panel is never filled here. The
  // arranging below runs in either case.
  if (FButtons->Count() == 0 && FPanelType == plCalculator) {
    // The update bracket holds back the change notices of the single items until the whole pad is
    // built.
    FButtons->BeginUpdate();
    for (const Key& k : keys) {
      TButtonItem* b = FButtons->Add();
      b->Caption = k.Caption;
      b->Name = k.Name;
      b->Tag = k.Tag;
      b->Special = k.Special;
      if (k.Special) b->CaptionColor = RGB(128, 0, 0);
    }
    FButtons->EndUpdate();
  }
  ArrangeButtons();
}

// The offsets are taken from both sides: a client area 216 wide with OffsetX 8 gives 8 to 208. The
// default margin of 8 also leaves room for the glow around the outer buttons.
TRect TCustomButtonPanel::GetInnerRect() {
  TRect r = ClientRect();
  return TRect{r.Left + OffsetX, r.Top + OffsetY, r.Right - OffsetX, r.Bottom - OffsetY};
}

void TCustomButtonPanel::ArrangeButtons() {
  // The grid below reads indexes up to 27, so a shorter collection must stop here. A plCustom
  // panel keeps whatever rectangles its items were given.
  if (FPanelType != plCalculator || FButtons->Count() < 28) return;
  const int g = 4;
  TRect in = GetInnerRect();
  // Six columns share the width left after two gaps of 4, and five rows share the height left
  // after one gap. An inner area of 200 by 124 gives w = 192 / 6 = 32 and h = 120 / 5 = 24.
  int w = (in.Right - in.Left - 8) / 6;
  int h = (in.Bottom - in.Top - 4) / 5;
  auto place = [&](int i, int x, int y, int bw) {
    TButtonItem* b = FButtons->GetItem(i);
    b->Left = x, b->Top = y, b->Width = bw, b->Height = h;
  };
  // Rows 1..4 of the pad, by collection index: memory, three digit columns, two operators.
  static const int grid[4][6] = {{4, 11, 12, 19, 20, 27}, {5, 10, 13, 18, 21, 26}, {6, 9, 14, 17, 22, 25},
                                 {7, 8, 15, 16, 23, 24}};
  int xs[6];
  // Columns within a group overlap by one pixel so that neighbours share a border line, while a
  // gap of 4 splits off the memory and operator groups. With in.Left 8 and w 32 the columns start
  // at 8, 44, 75, 106, 142 and 173, and xr is 205.
  xs[0] = in.Left;
  xs[1] = in.Left + w + g;
  xs[2] = xs[1] + w - 1;
  xs[3] = xs[2] + w - 1;
  xs[4] = xs[3] + w + g;
  xs[5] = xs[4] + w - 1;
  int xr = xs[5] + w;
  // The first grid row reads MC, 7, 8, 9, / and sqrt. With in.Top 8 and h 24 the rows start at 36,
  // 59, 82 and 105, again sharing one border line.
  for (int r = 0; r < 4; ++r) {
    int y = in.Top + h + g + r * (h - 1);
    for (int c = 0; c < 6; ++c) place(grid[r][c], xs[c], y, w);
  }
  place(0, in.Left, in.Top, w);
  // Back, CE and C split the width from the second column to xr. For 44 to 205 that is w2 = (161 -
  // 8) / 3 = 51, with starts at 44, 99 and 154.
  int start = in.Left + w + g;
  int w2 = (xr - start - 2 * g) / 3;
  place(1, start, in.Top, w2);
  place(2, start + w2 + g, in.Top, w2);
  int cx = start + 2 * (w2 + g);
  // The last button takes the remainder of the division, so its right edge meets the operator
  // column exactly.
  place(3, cx, in.Top, xr - cx);
  Invalidate();
}

TRect TCustomButtonPanel::GetButtonRect(int Index) const {
  // The all -1 rectangle means no such button, and InvalidateButton tests for it.
  if (Index < 0 || Index >= FButtons->Count()) return TRect{-1, -1, -1, -1};
  return FButtons->GetItem(Index)->Rect();
}

// Right and bottom edges are exclusive. On a border line shared by two buttons the lower index
// wins, because the search runs upwards. Disabled buttons are found as well, so callers check
// Enabled themselves.
int TCustomButtonPanel::ButtonAtPos(int X, int Y) const {
  for (int i = 0; i < FButtons->Count(); ++i)
    {
      TRect r = FButtons->GetItem(i)->Rect();
      if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return i;
    }
  return -1;
}

void TCustomButtonPanel::InvalidateButton(int Index) {
  TRect r = GetButtonRect(Index);
  // An index of -1 ends here through the rectangle from GetButtonRect, so callers can pass an old
  // hot or pressed index unchecked. Testing HandleAllocated first avoids creating a window just to
  // invalidate it.
  if ((r.Left < 0 && r.Right < 0) || !HandleAllocated()) return;
  // The margin of 8 equals the width of the glow strips in DrawButton. With less, parts of an old
  // glow would stay on screen.
  r = TRect{r.Left - 8, r.Top - 8, r.Right + 8, r.Bottom + 8};
  RECT wr = ToRECT(r);
  InvalidateRect(Handle(), &wr, TRUE);
}

// An index of -1 clears the hot button. A disabled button is refused and the former one stays hot,
// which is why MouseMove passes -1 over disabled buttons.
void TCustomButtonPanel::SetButtonHot(int Index) {
  if (Index == FHot) return;
  if (Index >= 0 && Index < FButtons->Count() && !FButtons->GetItem(Index)->Enabled) return;
  int old = FHot;
  FHot = Index;
  InvalidateButton(old);
  if (FHot >= 0) InvalidateButton(FHot);
}

// Follows the same rules as SetButtonHot, for the pressed button; -1 releases it.
void TCustomButtonPanel::SetButtonDown(int Index) {
  if (Index == FDown) return;
  if (Index >= 0 && Index < FButtons->Count() && !FButtons->GetItem(Index)->Enabled) return;
  int old = FDown;
  FDown = Index;
  InvalidateButton(old);
  if (FDown >= 0) InvalidateButton(FDown);
}

void TCustomButtonPanel::ButtonClick(int Index) {
  if (OnButtonClick) OnButtonClick(this, Index);
}

void TCustomButtonPanel::Resize() {
  TCustomControl::Resize();
  ArrangeButtons();
}

void TCustomButtonPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  int i = ButtonAtPos(X, Y);
  // Only the pressed index is recorded here; the click waits for MouseUp.
  if (i >= 0 && FButtons->GetItem(i)->Enabled) SetButtonDown(i);
}

void TCustomButtonPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  int i = ButtonAtPos(X, Y);
  if (i >= 0 && FButtons->GetItem(i)->Enabled) SetButtonHot(i);
  else SetButtonHot(-1);
}

// A click needs press and release on the same button, so dragging off before letting go cancels
// it. The index is saved because SetButtonDown(-1) wipes FDown, and it is wiped before the click
// so that a handler finds the panel already released.
void TCustomButtonPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  int pressed = FDown;
  SetButtonDown(-1);
  if (pressed >= 0 && ButtonAtPos(X, Y) == pressed) ButtonClick(pressed);
}

void TCustomButtonPanel::WndProc(TMessage& Message) {
  // MouseMove may see no position outside the panel, so without this the last button would stay
  // hot after the pointer left. The pressed button is kept.
  if (Message.Msg == CM_MOUSELEAVE) SetButtonHot(-1);
  TCustomControl::WndProc(Message);
}

// An item's own picture takes precedence over the image list. A width of 0 tells the callers that
// there is nothing to draw or to leave a gap for.
TSize TCustomButtonPanel::PictureSize(const TButtonItem* B) const {
  TGraphic* g = B->Image()->GetGraphic();
  if (g && !g->GetEmpty()) return TSize{g->GetWidth(), g->GetHeight()};
  if (FImages && B->ImageIndex >= 0) return TSize{FImages->GetWidth(), FImages->GetHeight()};
  return TSize{0, 0};
}

// Takes the largest picture and the largest caption separately, so the result fits every item even
// when the two come from different ones. With the caption beside the picture, a 16 wide picture, a
// 40 wide caption, gap 2 and offset 4 need 8 + 16 + 2 + 40 = 66.
TSize TCustomButtonPanel::GetMaxButtonSize() {
  TSize pic{0, 0}, cap{0, 0};
  // The font has to be set before measuring, since text size depends on it.
  Canvas()->SetFont(FAppearance->Font());
  for (int i = 0; i < FButtons->Count(); ++i) {
    TButtonItem* b = FButtons->GetItem(i);
    TSize p = PictureSize(b);
    pic.cx = std::max(pic.cx, p.cx), pic.cy = std::max(pic.cy, p.cy);
    TSize c = GetTextSize(Canvas(), b->Caption);
    cap.cx = std::max(cap.cx, c.cx), cap.cy = std::max(cap.cy, c.cy);
  }
  bool both = pic.cx > 0 && cap.cx > 0;
  int gap = both ? FCaptionGap : 0;
  if (FLayout == ilCaptionLeft || FLayout == ilCaptionRight)
    return TSize{2 * FButtonOffsetX + pic.cx + gap + cap.cx, std::max(cap.cy, pic.cy) + 2 * FButtonOffsetY};
  return TSize{std::max(cap.cx, pic.cx) + 2 * FButtonOffsetX, 2 * FButtonOffsetY + pic.cy + gap + cap.cy};
}

void TCustomButtonPanel::Paint() {
  TCustomControl::Paint();
  if (!DropDown) {
    Canvas()->Brush()->SetColor(clBlack);
    TRect r = ClientRect();
    Canvas()->FrameRect(r);
  }
  for (int i = 0; i < FButtons->Count(); ++i)
    if (i != FHot) DrawButton(i, Canvas());
  // The hot button comes last because its glow reaches over its neighbours, whose faces would
  // otherwise cover it.
  if (FHot >= 0) DrawButton(FHot, Canvas());
}

void TCustomButtonPanel::DrawButton(int Index, TCanvas* ACanvas) {
  // FHot and FDown are not reset when the buttons are cleared, so an index from Paint can lie
  // beyond the collection.
  if (Index < 0 || Index >= FButtons->Count() || !ACanvas) return;
  TButtonItem* b = FButtons->GetItem(Index);
  // An item with both Left and Top negative is treated as not placed and is skipped.
  if (b->Left < 0 && b->Top < 0) return;
  using A = TButtonAppearance;
  TColor border = FAppearance->Get(A::BorderColor), from = FAppearance->Get(A::Color), to = FAppearance->Get(A::ColorTo);
  TColor glow = clNone;
  // Pressed is tested before hot, because the button under the pointer is normally both during a
  // press.
  if (Index == FDown) {
    border = FAppearance->Get(A::BorderColorDown), from = FAppearance->Get(A::ColorDown);
    to = FAppearance->Get(A::ColorDownTo), glow = FAppearance->GlowColorDown;
  } else if (Index == FHot) {
    border = FAppearance->Get(A::BorderColorHot), from = FAppearance->Get(A::ColorHot);
    to = FAppearance->Get(A::ColorHotTo), glow = FAppearance->GlowColorHot;
  }
  TRect r = b->Rect();
  float L = float(r.Left), T = float(r.Top), R = float(r.Right), B = float(r.Bottom);
  // Integer halving keeps the seam between the two face halves on a whole pixel: top 36 and bottom
  // 60 give 48.
  float M = float(r.Top + (r.Bottom - r.Top) / 2);
  {
    // The enclosing block destroys the GDI+ graphics object before the caption is drawn with GDI
    // on the same device context; the two should not be mixed while it lives.
    TGPGraphics g(ACanvas->GetHandle());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    // The brush rectangle starts one pixel above the filled area. A GDI+ gradient repeats at its
    // edge, and an exact fit could show a line of the end colour in the first row.
    TGPLinearGradientBrush lower(TGPRectF{L, M - 1, R - L - 1, B - M + 1}, ColorToARGB(from), ColorToARGB(to),
                                 LinearGradientModeVertical);
    g.FillRectangle(&lower, L, M, R - L - 1, B - M);
    TGPSolidBrush upper(ColorToARGB(from));
    g.FillRectangle(&upper, L, T, R - L - 1, M - T);
    // A translucent layer, fading from alpha 160 to 90, lightens only the upper half and gives the
    // glassy look.
    TGPLinearGradientBrush shine(TGPRectF{L, T - 1, R - L - 1, M - T + 1}, MakeColor(160, FAppearance->ShineColor),
                                 MakeColor(90, FAppearance->ShineColor), LinearGradientModeVertical);
    g.FillRectangle(&shine, L, T, R - L - 1, M - T);
    TGPPen white(MakeColor(255, 255, 255));
    g.DrawLine(&white, L + 1, T + 1, R - 2, T + 1);
    TGPPen edge(MakeColor(199, 224, 231));
    g.DrawLine(&edge, L + 1, T + 2, L + 1, B - 2);
    g.DrawLine(&edge, L + 1, B - 2, R - 2, B - 2);
    g.DrawLine(&edge, R - 2, T + 2, R - 2, B - 2);
    TGPPen pen(ColorToARGB(border));
    // DrawRectangle puts the far edges at start plus size, so the minus 1 keeps the border inside
    // the item's rectangle.
    g.DrawRectangle(&pen, L, T, R - L - 1, B - T - 1);
    if (glow != clNone) {
      TGPPen gp(MakeColor(100, glow));
      g.DrawRectangle(&gp, L, T, R - L - 1, B - T - 1);
      ARGB in = MakeColor(130, glow), out = MakeColor(0, glow);
      auto strip = [&](TGPRectF rc, ARGB c1, ARGB c2, LinearGradientMode m) {
        // The brush is one pixel larger on each side than the strip, against the same wrap-around
        // at the edges.
        TGPLinearGradientBrush br(TGPRectF{rc.X - 1, rc.Y - 1, rc.Width + 2, rc.Height + 2}, c1, c2, m);
        g.FillRectangle(&br, rc);
      };
      // The strips lie outside the button and fade from alpha 130 beside it to 0 at 8 pixels away.
      // Widening them means raising the margin in InvalidateButton too.
      strip({L - 8, T, 8, B - T}, out, in, LinearGradientModeHorizontal);
      strip({R, T, 8, B - T}, in, out, LinearGradientModeHorizontal);
      strip({L, T - 8, R - L, 8}, out, in, LinearGradientModeVertical);
      strip({L, B, R - L, 8}, in, out, LinearGradientModeVertical);
      strip({L - 6, T - 6, 6, 6}, out, in, LinearGradientModeForwardDiagonal);
      strip({R, T - 5, 5, 5}, out, in, LinearGradientModeBackwardDiagonal);
      strip({L - 6, B, 6, 6}, out, in, LinearGradientModeBackwardDiagonal);
      strip({R, B, 5, 5}, in, out, LinearGradientModeForwardDiagonal);
    }
  }
  // Content: picture and caption inside the button offset.
  TRect c{r.Left + FButtonOffsetX, r.Top + FButtonOffsetY, r.Right - FButtonOffsetX, r.Bottom - FButtonOffsetY};
  TSize pic = PictureSize(b);
  ACanvas->SetFont(FAppearance->Font());
  ACanvas->Font()->SetColor(FAppearance->Get(b->Special ? A::SpecialTextColor : A::TextColor));
  // A clear brush lets the caption be drawn without a filled background box over the face.
  ACanvas->Brush()->SetStyle(bsClear);
  // The choice between picture and image list must match PictureSize, or the space reserved would
  // belong to another image.
  auto drawPic = [&](int x, int y) {
    TGraphic* gr = b->Image()->GetGraphic();
    if (gr && !gr->GetEmpty()) ACanvas->Draw(x, y, gr);
    else if (FImages && b->ImageIndex >= 0) FImages->Draw(ACanvas, x, y, b->ImageIndex, b->Enabled);
  };
  bool hasCap = !b->Caption.empty();
  switch (FLayout) {
    case ilCaptionRight:
    case ilCaptionLeft: {
      int gap = pic.cx > 0 && hasCap ? FCaptionGap : 0;
      // For content from 48 to 140, a 16 wide picture and gap 2, ilCaptionRight puts the picture
      // at 48 and the caption from 66 to 140; ilCaptionLeft puts the picture at 124 and the
      // caption from 48 to 122.
      int picX = FLayout == ilCaptionRight ? c.Left : c.Right - pic.cx;
      if (pic.cx > 0) drawPic(picX, c.Top + (c.Height() - pic.cy) / 2);
      if (hasCap) {
        TRect tr = c;
        if (FLayout == ilCaptionRight) tr.Left += pic.cx + gap;
        else tr.Right -= pic.cx + gap;
        // A caption alone is centred; beside a picture it is left-aligned in the space that
        // remains.
        UINT fl = DT_SINGLELINE | DT_VCENTER | (pic.cx == 0 ? DT_CENTER : 0);
        DrawCaption(ACanvas, b->Caption, tr, fl);
      }
      break;
    }
    case ilCaptionTop:
    case ilCaptionBottom: {
      int gap = pic.cx > 0 && hasCap ? FCaptionGap : 0;
      int picX = c.Left + (c.Width() - pic.cx) / 2;
      // Without a caption the picture is centred both ways, whichever of the two layouts is set.
      if (!hasCap) {
        if (pic.cx > 0) drawPic(picX, c.Top + (c.Height() - pic.cy) / 2);
        break;
      }
      if (FLayout == ilCaptionTop) {
        // The caption gets the height above the picture, which ends at the content's bottom.
        // Content from 4 to 44 with a 16 high picture and gap 2 gives the caption 4 to 26 and the
        // picture 28 to 44.
        TRect tr{c.Left, c.Top, c.Right, c.Bottom - pic.cy - gap};
        DrawCaption(ACanvas, b->Caption, tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        if (pic.cx > 0) drawPic(picX, tr.Bottom + gap);
      } else {
        if (pic.cx > 0) drawPic(picX, c.Top);
        TRect tr{c.Left, c.Top + pic.cy + gap, c.Right, c.Bottom};
        DrawCaption(ACanvas, b->Caption, tr, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
      }
      break;
    }
  }
}

}  // namespace DizDropDown
