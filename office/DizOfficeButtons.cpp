// DizOfficeButtons, part 1: what both office buttons share and the office check box. The
// radio button is in DizOfficeButtonsRadio.cpp, the groups in DizOfficeButtonsGroups.cpp.
#include "office/DizOfficeButtons.h"

#include <algorithm>
#include <cctype>

#include "foundation/DizTBXPVS.h"
#include "foundation/DizThemeBinding.h"
#include "foundation/DizUtil.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUser.h"

// ---- shared routines ----------------------------------------------------------------------

namespace dizofficebuttons {

bool IsWinXPOrLater() {
  OSVERSIONINFO info;
  GetVersionEx(&info);
  // The minor version counts only within major version 5, so 5.0 gives false, 5.1 gives true, and
  // 6.0 gives true although its minor version is 0.
  return info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion >= 1);
}

void DrawDottedFocusRect(TCanvas* Canvas, const TRect& R, TColor Color) {
  Canvas->Pen()->SetColor(Color);
  HDC dc = Canvas->GetHandle();
  // GDI takes a plain RGB value here, so a system colour constant is resolved first.
  LOGBRUSH lb{BS_SOLID, ColorToRGB(Color), 0};
  HPEN pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
  HGDIOBJ old = SelectObject(dc, pen);
  // Each side is started afresh with MoveToEx, so the dot pattern of a side does not depend on the
  // length of the one before.
  MoveToEx(dc, R.Left, R.Top, nullptr);
  LineTo(dc, R.Right, R.Top);
  MoveToEx(dc, R.Right, R.Top, nullptr);
  LineTo(dc, R.Right, R.Bottom);
  MoveToEx(dc, R.Right, R.Bottom, nullptr);
  LineTo(dc, R.Left, R.Bottom);
  MoveToEx(dc, R.Left, R.Top, nullptr);
  LineTo(dc, R.Left, R.Bottom);
  // The old pen goes back before the delete, because GDI does not delete a pen that is still
  // selected into a device context.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// The first single ampersand decides, and later ones are not looked at. With "Save && E&xit" the
// doubled ampersand is stepped over and only X matches. The caption is read by code point, so a
// letter outside ASCII can be an accelerator too.
bool IsAccel(char32_t Key, const std::string& Caption) {
  std::size_t pos = 0;
  while (pos < Caption.size()) {
    const char32_t c = Utf8Next(Caption, pos);
    // An ampersand at the very end has no letter after it; the loop then ends and no key matches.
    if (c != U'&' || pos >= Caption.size()) continue;
    const char32_t next = Utf8Next(Caption, pos);
    if (next == U'&') continue;  // "&&" is a literal ampersand
    return AnsiUpperCase(CodePointToUtf8(next)) == AnsiUpperCase(CodePointToUtf8(Key));
  }
  return false;
}

}  // namespace dizofficebuttons

using namespace dizofficebuttons;

namespace {
// The function-local static registers the enum on the first call and hands out the same pointer
// afterwards, so nothing depends on the order in which static objects are set up. The two
// functions below work the same way.
const TEnumInfo* LeftRightNames() {
  static const TEnumInfo* names = RegisterEnum("TLeftRight", {"taLeftJustify", "taRightJustify", "taCenter"});
  return names;
}
const TEnumInfo* LayoutNames() {
  static const TEnumInfo* names = RegisterEnum("TTextLayout", {"tlTop", "tlCenter", "tlBottom"});
  return names;
}
const TEnumInfo* CheckStateNames() {
  static const TEnumInfo* names = RegisterEnum("TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"});
  return names;
}

// Links the desktop may open; anything else is the application's business.
bool IsShellAnchor(const std::string& Anchor) {
  const std::string lower = LowerCase(Anchor);
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("mailto:", 0) == 0;
}
}  // namespace

// ---- the shared base ------------------------------------------------------------------------

void TDizOfficeButtonBase::Publish(TClassBuilder<TDizOfficeButtonBase>& P) {
  // A last argument such as tlTop, clGray or true is the property's default and has to agree with
  // the field's initial value in the header. Change both together, or a new button and its
  // published default disagree.
  P.Enum("Alignment", LeftRightNames(), &TDizOfficeButtonBase::Alignment, &TDizOfficeButtonBase::SetAlignment)
      .Enum("ButtonVertAlign", LayoutNames(), &TDizOfficeButtonBase::ButtonVertAlign,
            &TDizOfficeButtonBase::SetButtonVertAlign, tlTop)
      .Int("DisabledFontColor", &TDizOfficeButtonBase::DisabledFontColor, &TDizOfficeButtonBase::SetDisabledFontColor,
           clGray)
      .Consts(ColorConsts())
      .Bool("Down", &TDizOfficeButtonBase::Down, &TDizOfficeButtonBase::SetDown, false)
      .Bool("Ellipsis", &TDizOfficeButtonBase::Ellipsis, &TDizOfficeButtonBase::SetEllipsis, false)
      .Component("Images", &TDizOfficeButtonBase::Images, &TDizOfficeButtonBase::SetImages)
      .Component("PictureContainer", &TDizOfficeButtonBase::PictureContainer,
                 &TDizOfficeButtonBase::SetPictureContainer)
      .Bool("ReturnIsTab", &TDizOfficeButtonBase::ReturnIsTab, &TDizOfficeButtonBase::SetReturnIsTab)
      .Int("ShadowColor", &TDizOfficeButtonBase::ShadowColor, &TDizOfficeButtonBase::SetShadowColor, clGray)
      .Consts(ColorConsts())
      .Int("ShadowOffset", &TDizOfficeButtonBase::ShadowOffset, &TDizOfficeButtonBase::SetShadowOffset, 1)
      .Bool("ShowFocus", &TDizOfficeButtonBase::ShowFocus, &TDizOfficeButtonBase::SetShowFocus, true)
      .Bool("Themed", &TDizOfficeButtonBase::Themed, &TDizOfficeButtonBase::SetThemed, false)
      .Int("URLColor", &TDizOfficeButtonBase::URLColor, &TDizOfficeButtonBase::SetURLColor, clBlue)
      .Consts(ColorConsts())
      .Str("Version", &TDizOfficeButtonBase::GetVersion, &TDizOfficeButtonBase::SetVersion)
      .Event("OnAnchorClick", &TDizOfficeButtonBase::OnAnchorClick)
      .Event("OnAnchorEnter", &TDizOfficeButtonBase::OnAnchorEnter)
      .Event("OnAnchorExit", &TDizOfficeButtonBase::OnAnchorExit);
}

TDizOfficeButtonBase::TDizOfficeButtonBase(TComponent* AOwner)
    : TCustomControl(AOwner), FPictureCache(std::make_unique<THTMLPictureCache>()) {
  // Its Notification only forgets its images and picture container, each asked to tell it
  // of their removal: a group's thousands of buttons (all owned by the group) are then not
  // told of each other's leaving, which made freeing the group take time growing with the
  // square of their count.
  static const bool declared = (DeclareReferenceNotification(this), true);
  (void)declared;
  // MouseUp of the check box calls Click itself after toggling. With csClickEvents left in, the
  // inherited mouse handling would raise a click of its own besides.
  FControlStyle -= csClickEvents;
}

TDizOfficeButtonBase::~TDizOfficeButtonBase() = default;

void TDizOfficeButtonBase::CaptionFromClassName() {
  if (!ComponentState().Contains(csDesigning)) return;
  // While the owner is being read or loaded, the caption belongs to the stored state, so the class
  // name must not be put in its place.
  if (TComponent* owner = Owner();
      owner && (owner->ComponentState().Contains(csReading) || owner->ComponentState().Contains(csLoading)))
    return;
  SetCaption(ClassName());
}

std::string TDizOfficeButtonBase::GetVersion() const {
  const uint32_t v = GetVersionNr();
  return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) +
         "." + std::to_string(v & 0xFF);
}

void TDizOfficeButtonBase::SetAlignment(TLeftRight Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TDizOfficeButtonBase::SetButtonVertAlign(TTextLayout Value) {
  if (FButtonVertAlign == Value) return;
  FButtonVertAlign = Value;
  Invalidate();
}

void TDizOfficeButtonBase::SetCaption(const std::string& Value) {
  // The text is kept by the control until its window exists, so a caption can be given
  // at any time.
  SetText(Value);
  Invalidate();
}

void TDizOfficeButtonBase::SetEllipsis(bool Value) {
  if (FEllipsis == Value) return;
  FEllipsis = Value;
  Invalidate();
}

void TDizOfficeButtonBase::SetImages(TCustomImageList* Value) {
  if (FImages != Value) {
    // The image list is not owned. The button signs off from the old list and signs on with the
    // new one, so that Notification hears when the list is destroyed and can drop the pointer.
    // SetPictureContainer follows the same pattern.
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages) FImages->FreeNotification(this);
  }
  Invalidate();
}

void TDizOfficeButtonBase::SetPictureContainer(TPictureContainer* Value) {
  if (FPictureContainer != Value) {
    if (FPictureContainer) FPictureContainer->RemoveFreeNotification(this);
    FPictureContainer = Value;
    if (FPictureContainer) FPictureContainer->FreeNotification(this);
  }
  Invalidate();
}

void TDizOfficeButtonBase::SetShadowColor(TColor Value) {
  if (FShadowColor == Value) return;
  FShadowColor = Value;
  Invalidate();
}

void TDizOfficeButtonBase::SetShadowOffset(int Value) {
  if (FShadowOffset == Value) return;
  FShadowOffset = Value;
  Invalidate();
}

void TDizOfficeButtonBase::SetThemed(bool Value) {
  if (FThemed == Value) return;
  FThemed = Value;
  Invalidate();
}

void TDizOfficeButtonBase::SetURLColor(TColor Value) {
  // Unlike most setters here, this one asks for a repaint even when the colour stays the same.
  if (FURLColor != Value) FURLColor = Value;
  Invalidate();
}

void TDizOfficeButtonBase::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The parent's background is painted into the button, so a move alone already makes the old
  // picture wrong. Without a window, as during construction, there is nothing to repaint.
  if (HandleAllocated()) Repaint();
}

void TDizOfficeButtonBase::Loaded() {
  TCustomControl::Loaded();
  // Taken once the stored properties are in. HandleAnchorMove puts this cursor back when the mouse
  // leaves an anchor; a button that was never loaded goes back to crDefault.
  FSavedCursor = Cursor();
}

void TDizOfficeButtonBase::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The pointer is cleared before the component is gone; otherwise the next MarkupCall would pass
  // a dangling one to the mark-up engine.
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FPictureContainer) FPictureContainer = nullptr;
}

bool TDizOfficeButtonBase::MarkupCall(const std::string& Text, const TRect& R, bool Measure, bool HeightOnly,
                                      TColor LinkColor, int HitX, int HitY, std::string& Anchor, int& Width,
                                      int& Height) {
  // The engine has more outputs than the buttons use; these locals only receive them and are
  // dropped on return.
  std::string stripped, focusAnchor;
  int linkCount = 0, mouseLink = 0;
  TRect hoverRect;
  // Cleared first, so a caller never sees an anchor left over from an earlier call.
  Anchor.clear();
  return OfficeButtonsHTMLDrawEx(Canvas(), Text, R, FImages, HitX, HitY, -1, -1, FShadowOffset, Measure, HeightOnly,
                                 false, false, false, false, !FEllipsis, 1.0, LinkColor, clNone, clNone, FShadowColor,
                                 Anchor, stripped, focusAnchor, Width, Height, linkCount, mouseLink, hoverRect,
                                 FPictureCache.get(), FPictureContainer, 0);
}

void TDizOfficeButtonBase::DrawParentImage() {
  TWinControl* parent = Parent();
  if (!parent) return;
  HDC dc = Canvas()->GetHandle();
  const int saved = SaveDC(dc);
  POINT origin{};
  GetViewportOrgEx(dc, &origin);
  // The origin is shifted so that the parent's coordinates fit the button's canvas. For a button
  // at (10, 30) the origin moves by (-10, -30), and the parent's pixel (10, 30) lands on the
  // button's (0, 0).
  SetViewportOrgEx(dc, origin.x - Left(), origin.y - Top(), nullptr);
  // This comes after the shift, so the rectangle is in the parent's coordinates and keeps the
  // drawing within its client area.
  IntersectClipRect(dc, 0, 0, parent->ClientWidth(), parent->ClientHeight());
  parent->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
  parent->Perform(WM_PAINT, WPARAM(dc), 0);
  // Brings back the origin, the clipping and the selected objects, whatever the parent's handlers
  // changed. Without it the glyph and caption would be drawn at the shifted origin.
  RestoreDC(dc, saved);
  Canvas()->Refresh();
}

void TDizOfficeButtonBase::DrawCaption(TRect R, int& Width, int& Height) {
  std::string anchor;
  TCanvas* c = Canvas();
  if (Enabled()) {
    MarkupCall(Caption(), R, false, false, FURLColor, 0, 0, anchor, Width, Height);
    return;
  }
  const TColor fontColor = c->Font()->GetColor();
  // The disabled look is a white copy one pixel right and down, with the real text over it: a
  // caption at left 16 is drawn at 17 first, then at 16. The order matters, as the white copy
  // would otherwise cover the text.
  R = TRect{R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1};
  c->Font()->SetColor(clWhite);
  MarkupCall(Caption(), R, false, false, clWhite, 0, 0, anchor, Width, Height);
  c->Font()->SetColor(FDisabledFontColor);
  R = TRect{R.Left - 1, R.Top - 1, R.Right - 1, R.Bottom - 1};
  MarkupCall(Caption(), R, false, false, clGray, 0, 0, anchor, Width, Height);
  (void)fontColor;
}

void TDizOfficeButtonBase::InvalidateGlyphStrip(int StripWidth) {
  if (!HandleAllocated()) return;
  RECT r{0, 0, ClientWidth(), ClientHeight()};
  // With a client width of 120 and a strip of 20, the strip is 100 to 120 on the right or 0 to 20
  // on the left. The limits keep it inside a control narrower than the strip.
  if (FAlignment == taRightJustify || UseRightToLeftAlignment()) r.left = std::max(0, r.right - StripWidth);
  else r.right = std::min<int>(r.right, StripWidth);
  InvalidateRect(Handle(), &r, FALSE);
}

bool TDizOfficeButtonBase::UseTheme() const {
  if (!IsWinXPOrLater() || !FThemed) return false;
  TThemeBinding& binding = XPThemeBinding();
  if (!binding.CanDrawThemed()) return false;
  const int32_t version = GetFileVersion("COMCTL32.DLL");
  // The major version sits in the upper word: 0x00060000 gives 6 and passes, 0x00050052 gives 5
  // and does not. A version that cannot be read (-1) counts as 255, so the theme is used.
  const int major = version == -1 ? 255 : (version >> 16) & 0xFF;
  return major > 5;
}

void TDizOfficeButtonBase::Press(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FMouseDownMarker = true;
  bool anchor = false;
  // The flag is tested before the focus is taken, so the press that focuses the button never
  // follows an anchor. It does set the flag, which lets the release of that same click toggle the
  // box.
  if (FFocusFlag) {
    anchor = HandleAnchorPress(X, Y);
  } else if (CanFocus() && !ComponentState().Contains(csDesigning)) {
    SetFocus();
    FFocusFlag = true;
  }
  // A press on an anchor ends here: the button is not shown down, the mouse is not captured and
  // the inherited MouseDown does not run.
  if (anchor) return;
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Capture keeps the moves and the release coming when the mouse is dragged outside; MouseMove
  // and MouseUp rely on it.
  SetMouseCapture(true);
  FDown = true;
}

bool TDizOfficeButtonBase::HandleAnchorPress(int X, int Y) {
  if (!FFocusFlag) return false;
  const std::string anchor = IsAnchor(X, Y);
  if (anchor.empty()) return false;
  if (IsShellAnchor(anchor)) OpenHyperlink(anchor);
  else if (OnAnchorClick) OnAnchorClick(this, anchor);
  // True for an anchor even when no OnAnchorClick handler is set, so Press treats it as handled
  // either way.
  return true;
}

void TDizOfficeButtonBase::HandleAnchorMove(int X, int Y) {
  // Without the focus flag the anchor counts as empty, so an unfocused button shows no hand cursor
  // and a hand left over is taken away.
  const std::string anchor = FFocusFlag ? IsAnchor(X, Y) : std::string();
  if (!anchor.empty()) {
    // Moves within the same anchor raise nothing more. Passing straight from one anchor to another
    // is noticed by the changed text and raises OnAnchorEnter for the new one.
    if (Cursor() == crDefault || anchor != FLastAnchor) {
      FLastAnchor = anchor;
      SetCursor(crHandPoint);
      if (OnAnchorEnter) OnAnchorEnter(this, anchor);
    }
  } else if (Cursor() == crHandPoint) {
    // The anchor that was left is reported, so a handler knows which one it was.
    const std::string left = FLastAnchor;
    FLastAnchor.clear();
    SetCursor(FSavedCursor);
    if (OnAnchorExit) OnAnchorExit(this, left);
  }
}

void TDizOfficeButtonBase::MouseMove(TShiftState Shift, int X, int Y) {
  // During a captured press the button shows down only while the point is inside, so dragging out
  // and back in releases and presses it again.
  if (MouseCapture()) FDown = X >= 0 && X <= Width() && Y >= 0 && Y <= Height();
  HandleAnchorMove(X, Y);
  TCustomControl::MouseMove(Shift, X, Y);
}

void TDizOfficeButtonBase::KeyDown(WORD& Key, TShiftState Shift) {
  if (Key == VK_RETURN && FReturnIsTab) {
    Key = VK_TAB;
    // Changing Key only affects the handlers that run after this. The posted message brings a real
    // Tab press through the message loop, where it can move the focus.
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  if (Key == VK_SPACE) FDown = true;
  TCustomControl::KeyDown(Key, Shift);
}

std::string TDizOfficeButtonBase::IsAnchor(int X, int Y) {
  const TRect r = CaptionRect();
  std::string anchor;
  int w = 0, h = 0;
  // A measuring call draws nothing but still tests the point. It has to use the same rectangle as
  // Paint, or links would answer away from where they are seen.
  if (MarkupCall(Caption(), r, true, false, FURLColor, X, Y, anchor, w, h)) return anchor;
  return std::string();
}

void TDizOfficeButtonBase::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      Message.Result = 1;  // the control paints everything itself
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      FHot = Message.Msg == CM_MOUSEENTER;
      // The glyph is drawn at once instead of being invalidated, so hovering does not repaint the
      // caption and the parent's background.
      if (HandleAllocated() && Showing()) DrawGlyph();
      TCustomControl::WndProc(Message);
      return;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
      TCustomControl::WndProc(Message);
      // Comes after the inherited handling, so the repaint is asked for once the new enabled state
      // or text is in place.
      Invalidate();
      return;
    default: TCustomControl::WndProc(Message);
  }
}

// ---- check box ------------------------------------------------------------------------------

TDizOfficeCheckBoxActionLink::TDizOfficeCheckBoxActionLink(TCustomDizOfficeCheckBox* AClient)
    : TControlActionLink(AClient), FBox(AClient) {}

void TDizOfficeCheckBoxActionLink::SetChecked(bool Value) { FBox->SetChecked(Value); }
void TDizOfficeCheckBoxActionLink::SetCaption(const std::string& Value) { FBox->SetCaption(Value); }

void TCustomDizOfficeCheckBox::Publish(TClassBuilder<TCustomDizOfficeCheckBox>& P) { (void)P; }

void TDizOfficeCheckBox::Publish(TClassBuilder<TDizOfficeCheckBox>& P) {
  // Checked and State write the same field. A grayed box reads as not checked, and only State can
  // make it grayed.
  P.Bool("Checked", &TDizOfficeCheckBox::GetChecked, &TDizOfficeCheckBox::SetChecked, false)
      .Bool("ReadOnly", &TDizOfficeCheckBox::ReadOnly, &TDizOfficeCheckBox::SetReadOnly, false)
      .Enum("State", CheckStateNames(), &TDizOfficeCheckBox::State, &TDizOfficeCheckBox::SetState, cbUnchecked);
}

TCustomDizOfficeCheckBox::TCustomDizOfficeCheckBox(TComponent* AOwner) : TDizOfficeButtonBase(AOwner) {
  SetBounds(0, 0, 120, 20);
}

std::unique_ptr<TControlActionLink> TCustomDizOfficeCheckBox::CreateActionLink() {
  return std::make_unique<TDizOfficeCheckBoxActionLink>(this);
}

void TCustomDizOfficeCheckBox::SetState(TCheckBoxState Value) {
  if (FState != Value) FState = Value;
  // A change of state alters only the glyph, which is 16 pixels wide when themed, so this strip is
  // enough. It is also invalidated when the value is unchanged.
  if (HandleAllocated() && Parent()) InvalidateGlyphStrip(20);
}

void TCustomDizOfficeCheckBox::SetChecked(bool Value) {
  SetState(Value ? cbChecked : cbUnchecked);
  Invalidate();
}

void TCustomDizOfficeCheckBox::Toggle() {
  // Raises no event; the callers raise the click afterwards, also for a read-only box whose state
  // did not change.
  if (!FReadOnly) SetChecked(!GetChecked());
}

void TCustomDizOfficeCheckBox::ActionChange(TObject* Sender, bool CheckDefaults) {
  TDizOfficeButtonBase::ActionChange(Sender, CheckDefaults);
  if (auto* action = dynamic_cast<TCustomAction*>(Sender)) {
    // Caption, checked and enabled state are taken from the action whatever CheckDefaults says, so
    // values set on the box itself are overwritten.
    SetCaption(action->Caption());
    SetChecked(action->Checked());
    SetEnabled(action->Enabled());
  }
}

TRect TCustomDizOfficeCheckBox::CaptionRect() {
  TRect r = ClientRect();
  if (FAlignment == taRightJustify || UseRightToLeftAlignment()) {
    r.Left = 0;
    r.Right -= 16;
  } else {
    // Keeps the glyph's 16 pixels free. In a box of 120 by 20 the caption gets 16 to 120 here, and
    // 0 to 104 when the glyph is on the right.
    r.Left += 16;
  }
  r.Top += 4;
  if (UseRightToLeftAlignment()) {
    // Right-to-left: the caption ends by the glyph and starts where its width puts it.
    std::string anchor;
    int w = 0, h = 0;
    MarkupCall(Caption(), r, true, false, FURLColor, 0, 0, anchor, w, h);
    // The 3 matches the extra width of the focus frame in Paint. With the right edge at 104 and a
    // caption 50 wide, the caption starts at 51 and the frame, 53 wide, ends at 104.
    r.Left = r.Right - w - 3;
  }
  return r;
}

void TCustomDizOfficeCheckBox::Paint() {
  TCanvas* c = Canvas();
  // The font has to be set before anything is measured, since the caption's size and the glyph's
  // top both depend on it. It also undoes the colour a disabled caption left in the canvas.
  c->Font()->Assign(Font());
  // The background comes first because it covers the whole control; glyph, caption and focus frame
  // are then laid over it.
  if (FPaintParent || IsWinXPOrLater()) DrawParentImage();
  DrawGlyph();
  TRect r = CaptionRect();
  std::string anchor;
  int w = 0, h = 0;
  MarkupCall(Caption(), r, true, false, FURLColor, 0, 0, anchor, w, h);
  DrawCaption(r, w, h);
  if (FFocusFlag && TabStop() && FShowFocus)
    DrawDottedFocusRect(c, TRect{r.Left, r.Top, r.Left + w + 3, r.Top + h}, c->Font()->GetColor());
}

void TCustomDizOfficeCheckBox::DrawGlyph() {
  TCanvas* c = Canvas();
  HDC dc = c->GetHandle();
  if (!dc) return;
  const bool right = FAlignment == taRightJustify || UseRightToLeftAlignment();
  if (UseTheme()) {
    int top = 0;
    switch (FButtonVertAlign) {
      // Centres the 16-pixel glyph on the first text line, which CaptionRect starts 4 pixels down.
      // A text height of 20 gives (20 - 16) / 2 + 4 = 6.
      case tlTop: top = (c->TextHeight("gh") - 16) / 2 + 4; break;
      case tlCenter: top = ClientHeight() / 2 - 8; break;
      case tlBottom: top = ClientHeight() - 16; break;
    }
    const int left = right ? ClientWidth() - 17 : 0;
    TThemeBinding& theme = XPThemeBinding();
    // When the theme data cannot be opened, control falls through to the bitmaps below, so a glyph
    // is still drawn.
    if (HTHEME h = theme.OpenThemeData(Handle(), u"button")) {
      static const int kStates[3][4] = {{4, 3, 3, 1}, {8, 7, 7, 5}, {12, 11, 10, 9}};
      // Disabled wins over down, and down over hot. An enabled, checked box that is neither down
      // nor hot takes row 1, column 3, which is 5; a disabled, unchecked one takes 4.
      const int column = !Enabled() ? 0 : FDown ? 1 : FHot ? 2 : 3;
      RECT r{left, top, left + 16, top + 16};
      theme.DrawThemeBackground(h, dc, 3, kStates[FState][column], &r, nullptr);
      theme.CloseThemeData(h);
      return;
    }
  }
  const bool checked = FState == cbChecked;
  std::string name = checked ? "DIZOFCC" : "DIZOFCU";
  // The suffix follows the same order, down before hot: a checked box held down uses "DIZOFCCD",
  // an unchecked one under the mouse "DIZOFCUH".
  if (FDown) name += "D";
  else if (FHot) name += "H";
  TBitmap bitmap;
  bitmap.LoadFromResourceName(nullptr, name);
  bitmap.SetTransparent(true);
  int top = 0;
  switch (FButtonVertAlign) {
    case tlTop: top = (c->TextHeight("gh") - bitmap.GetHeight()) / 2 + 4; break;
    case tlCenter: top = ClientHeight() / 2 - bitmap.GetHeight() / 2; break;
    case tlBottom: top = ClientHeight() - bitmap.GetHeight(); break;
  }
  const int left = right ? ClientWidth() - bitmap.GetWidth() - 1 : 0;
  c->Draw(left, top, &bitmap);
}

void TCustomDizOfficeCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  Press(Button, Shift, X, Y);
  InvalidateGlyphStrip(16);
}

void TCustomDizOfficeCheckBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  SetMouseCapture(false);
  FDown = false;
  // Toggles only when the press began on this button and the release is still inside it, so
  // dragging out before letting go cancels the click.
  if (X >= 0 && X <= Width() && Y >= 0 && Y <= Height() && FFocusFlag && FMouseDownMarker) {
    // The state changes before the click is raised, so an OnClick handler reads the new value.
    Toggle();
    Click();
  }
  TDizOfficeButtonBase::MouseUp(Button, Shift, X, Y);
  InvalidateGlyphStrip(16);
  // Cleared on every release, so a later release without its own press here cannot toggle the box.
  FMouseDownMarker = false;
}

void TCustomDizOfficeCheckBox::KeyUp(WORD& Key, TShiftState) {
  if (Key != VK_SPACE) return;
  FDown = false;
  Toggle();
  Click();
}

void TCustomDizOfficeCheckBox::DoEnter() {
  TDizOfficeButtonBase::DoEnter();
  FFocusFlag = true;
  // The focus frame lies around the caption, so the whole control is painted; without a frame the
  // glyph strip is enough.
  if (FShowFocus) Repaint();
  else InvalidateGlyphStrip(16);
}

void TCustomDizOfficeCheckBox::DoExit() {
  TDizOfficeButtonBase::DoExit();
  FFocusFlag = false;
  const bool saved = FPaintParent;
  // The parent's background has to be painted to wipe out the focus frame, even for a button that
  // normally leaves it out. Repaint paints before it returns, so the setting can be put back right
  // after; with Invalidate the painting would come too late to see it.
  FPaintParent = true;
  Repaint();
  FPaintParent = saved;
}

void TCustomDizOfficeCheckBox::WndProc(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR) {
    if (IsAccel(char32_t(Message.WParam), Caption()) && CanFocus()) {
      Toggle();
      if (OnClick) OnClick(this);
      // CanFocus is asked again because the OnClick handler may have disabled or hidden the box. A
      // box outside the tab order is toggled but does not take the focus.
      if (TabStop() && CanFocus() && !ComponentState().Contains(csDesigning)) SetFocus();
      // A result of 1 reports the character as handled, so it is not offered to other controls.
      Message.Result = 1;
      return;
    }
  }
  TDizOfficeButtonBase::WndProc(Message);
}
