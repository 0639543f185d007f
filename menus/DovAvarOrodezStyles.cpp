// DovAvarOrodez, key tips and looks: the key-tip window, showing and placing a button's
// key tip, and the colour presets of the library-wide look.
#include <algorithm>

#include "menus/DovAvarOrodez.h"
#include "menus/DovAvarOrodezInternal.h"
#include "platform/vcl/Forms.h"

// =======================================================================================
// TShortCutHintWindow

void TShortCutHintWindow::Publish(TClassBuilder<TShortCutHintWindow>& P) {
  // Built with a colour of its own (white), not its parent's: a form that asks for the
  // parent's colour gets it back.
  P.Redeclare("ParentColor", false);
  P.Int("ColorTo", &TShortCutHintWindow::ColorTo, &TShortCutHintWindow::SetColorTo).Consts(ColorConsts());
}

// The global Screen may be null, so the hint font is copied only when it exists. The colour goes
// straight to the base setter, without the repaint request that this class's own SetColor adds.
TShortCutHintWindow::TShortCutHintWindow(TComponent* AOwner) : THintWindow(AOwner) {
  if (Screen) Font()->Assign(Screen->HintFont());
  THintWindow::SetColor(clWhite);
}

// Paint starts its gradient from this colour, so a change has to repaint the whole tip.
void TShortCutHintWindow::SetColor(TColor Value) {
  THintWindow::SetColor(Value);
  Invalidate();
}

void TShortCutHintWindow::SetColorTo(TColor Value) {
  FColorTo = Value;
  Invalidate();
}

// Paint draws its own rounded outline, so the system border and the drop shadow are both taken
// off. With a parent set, its window handle becomes the owner of this pop-up, and Windows keeps an
// owned window above its owner.
void TShortCutHintWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  Params.Style &= ~DWORD(WS_BORDER);
  Params.WindowClass.style &= ~UINT(CS_DROPSHADOW);
  if (Parent()) Params.WndParent = Parent()->Handle();
}

void TShortCutHintWindow::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // A tip is never narrower than the letter "O" and 8 pixels.
  Canvas()->Font()->Assign(Font());
  // The canvas must already hold the tip's font, or the width would be measured in another one. If
  // "O" is 9 pixels wide the minimum is 17: a request for 12 gives 17, a request for 30 stays 30.
  // Callers must therefore read Width() back rather than rely on the width they asked for.
  int minimum = Canvas()->TextWidth("O") + 8;
  THintWindow::SetBounds(ALeft, ATop, std::max(AWidth, minimum), AHeight);
}

void TShortCutHintWindow::WndProc(TMessage& Message) {
  // A non-zero result tells Windows the background is done. Paint covers the whole client area
  // with its gradient, so erasing first would only add flicker.
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  THintWindow::WndProc(Message);
}

void TShortCutHintWindow::Paint() {
  TRect r = ClientRect();
  TCanvas* c = Canvas();
  glowdraw::DrawGradient(c, Color(), FColorTo, false, r, 16);
  // The clear brush keeps the gradient visible: with a solid one, the text background and the
  // inside of the rounded rectangle would be filled over it.
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  std::string text = Caption();
  TRect t = r;
  c->TextRect(t, text, TTextFormat{tfSingleLine, tfVerticalCenter, tfCenter});
  c->Pen()->SetColor(TColor(0x808080));
  c->Pen()->SetStyle(psSolid);
  // GDI leaves out the right and bottom coordinates, so passing the full client rectangle puts the
  // outline on its last visible pixels. The text was laid out in the copy t, which keeps r intact
  // for this call.
  c->RoundRect(r.Left, r.Top, r.Right, r.Bottom, 3, 3);
}

// =======================================================================================
// Key tips of a glow button

void TDizCustomGlowButton::RefreshShortCutHintColors() {
  // Without a tip there is nothing to colour. ShowShortCutHint calls this right after creating
  // one, so looks chosen earlier still reach it.
  if (!FShortCutHint) return;
  FShortCutHint->SetColor(clWhite);
  FShortCutHint->SetColorTo(FAppearance->Color());
}

// Creates the tip on first use and keeps it for later showings. Caption, size and position are
// worked out again on each call, so changes to the text or the button take effect at the next
// showing.
void TDizCustomGlowButton::ShowShortCutHint() {
  if (!FShortCutHint) {
    // The tip belongs to the button and is its child in the control tree, so that hiding
    // it goes through the button (a pop-up window all the same, placed on the screen).
    FShortCutHint = std::make_unique<TShortCutHintWindow>(this);
    // Hidden before it gets its parent, so that it can't appear before it has a caption, size and
    // place.
    FShortCutHint->SetVisible(false);
    FShortCutHint->SetParent(this);
    RefreshShortCutHintColors();
  }
  TShortCutHintWindow* tip = FShortCutHint.get();
  tip->SetCaption(FShortCutHintText);
  // The tip is sized to its text.
  TCanvas* c = tip->Canvas();
  c->Font()->Assign(tip->Font());
  // An empty text is measured as "O", so the tip still gets a line's height. A text of 12 by 13
  // pixels gives a tip of 20 by 17.
  TSize text = c->TextExtent(FShortCutHintText.empty() ? std::string("O") : FShortCutHintText);
  tip->SetBounds(tip->Left(), tip->Top(), text.cx + 8, text.cy + 4);

  TShortCutHintPos pos = FShortCutHintPos;
  // The handler starts from the button's own setting and works on a local copy, so its choice
  // holds for this showing only. Auto is resolved afterwards, whether it came from the setting or
  // the handler.
  if (OnGetShortCutHintPos) OnGetShortCutHintPos(this, FButtonSizeState, pos);
  if (pos == shpAuto) pos = shpTop;
  // The tip is placed on the screen, so the button's corner is converted to screen coordinates
  // first.
  TPoint origin = ClientToScreen(TPoint{0, 0});
  int x = origin.X, y = origin.Y, bw = Width(), bh = Height();
  int hw = tip->Width();
  int left = x;
  // With x = 200, a button 60 wide and a tip 20 wide: the left group starts at 206, shpRight at
  // 250 (centred on the right edge), the right corners at 241 (one pixel past the edge), and the
  // rest at 220, centred.
  switch (pos) {
    case shpLeft:
    case shpTopLeft:
    case shpAboveTopLeft:
    case shpBottomLeft:
    case shpBelowBottomLeft: left = x + 6; break;
    case shpRight: left = x + bw - hw / 2; break;
    case shpTopRight:
    case shpAboveTopRight:
    case shpBottomRight:
    case shpBelowBottomRight: left = x + bw - hw + 1; break;
    default: left = x + (bw - hw) / 2; break;
  }
  // The height for the top is the one the sizing above gave (moving the tip sideways
  // does not change it), so the tip is placed once, with its left edge and top together.
  int hh = tip->Height();
  int top = y;
  // With y = 100, a button 24 high and a tip 16 high: the middle group gives 104, the bottom group
  // 116 (half over the lower edge), above 84 (ending where the button starts), below 124, and the
  // default 92, half over the upper edge.
  switch (pos) {
    case shpLeft:
    case shpRight:
    case shpCenter: top = y + (bh - hh) / 2; break;
    case shpBottom:
    case shpBottomLeft:
    case shpBottomRight: top = y + bh - hh / 2; break;
    case shpAboveTop:
    case shpAboveTopLeft:
    case shpAboveTopRight: top = y - hh; break;
    case shpBelowBottom:
    case shpBelowBottomLeft:
    case shpBelowBottomRight:
    case shpBelowBottomCenter: top = y + bh; break;
    default: top = y - hh / 2; break;  // shpTop, shpTopLeft, shpTopRight
  }
  tip->SetBounds(left, top, tip->Width(), hh);
  HWND h = tip->Handle();
  // SWP_NOACTIVATE leaves the focus where it is, so the user's next key still reaches the current
  // window.
  SetWindowPos(h, HWND_TOPMOST, left, top, tip->Width(), hh, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // HideShortCutHint tests Visible(), so the control's own flag must be set as well; showing the
  // window through SetWindowPos alone would leave a tip that is never hidden.
  tip->SetVisible(true);
  tip->Invalidate();
}

// The tip is only hidden, not destroyed, so the next showing reuses it.
void TDizCustomGlowButton::HideShortCutHint() {
  // A tip already hidden is left alone without a call through it: a tool bar hides the
  // tips of all its buttons at once, most of them hidden already.
  if (FShortCutHint && FShortCutHint->Visible()) FShortCutHint->SetVisible(false);
}

// =======================================================================================
// Looks

namespace {
// Two gradients, Color to ColorTo and Mirror to MirrorTo. The presets fill it by position, so the
// order of the fields matters. TColor literals are written blue, green, red: 0xEBFDFF is red FF,
// green FD, blue EB, a pale yellow.
struct TFour {
  TColor Color, ColorTo, Mirror, MirrorTo;
};

void SetHotGroup(TGlowButtonAppearance* a, TFour c, TColor border) {
  a->SetColorHot(c.Color);
  a->SetColorHotTo(c.ColorTo);
  a->SetColorMirrorHot(c.Mirror);
  a->SetColorMirrorHotTo(c.MirrorTo);
  a->SetBorderColorHot(border);
}
void SetDownGroup(TGlowButtonAppearance* a, TFour c, TColor border) {
  a->SetColorDown(c.Color);
  a->SetColorDownTo(c.ColorTo);
  a->SetColorMirrorDown(c.Mirror);
  a->SetColorMirrorDownTo(c.MirrorTo);
  a->SetBorderColorDown(border);
}
// Unlike the hot and down groups, this one takes no border; a preset that wants a checked border
// sets it separately.
void SetCheckedGroup(TGlowButtonAppearance* a, TFour c) {
  a->SetColorChecked(c.Color);
  a->SetColorCheckedTo(c.ColorTo);
  a->SetColorMirrorChecked(c.Mirror);
  a->SetColorMirrorCheckedTo(c.MirrorTo);
}
// Covers the hot, down and checked states; the gradients of the normal state are set by Normal.
void StateGradientsVertical(TGlowButtonAppearance* a) {
  a->SetGradientHot(ggVertical);
  a->SetGradientMirrorHot(ggVertical);
  a->SetGradientDown(ggVertical);
  a->SetGradientMirrorDown(ggVertical);
  a->SetGradientChecked(ggVertical);
  a->SetGradientMirrorChecked(ggVertical);
}
// The standard hot, down and checked groups with vertical state gradients.
void StandardGroups(TGlowButtonAppearance* a) {
  SetHotGroup(a, {TColor(0xEBFDFF), TColor(0xACECFF), TColor(0x59DAFF), TColor(0xA4E9FF)}, TColor(0x99CEDB));
  SetDownGroup(a, {TColor(0x76AFF1), TColor(0x4190F3), TColor(0x0E72F1), TColor(0x4C9FFD)}, TColor(0x45667B));
  SetCheckedGroup(a, {TColor(0xB5DBFB), TColor(0x78C7FE), TColor(0x9FEBFD), TColor(0x56B4FE)});
  StateGradientsVertical(a);
}
void Normal(TGlowButtonAppearance* a, TFour c, TColor border) {
  a->SetColor(c.Color);
  a->SetColorTo(c.ColorTo);
  a->SetColorMirror(c.Mirror);
  a->SetColorMirrorTo(c.MirrorTo);
  a->SetBorderColor(border);
  a->SetGradient(ggVertical);
  a->SetGradientMirror(ggVertical);
}
}  // namespace

// Overwrites the button's existing appearance object in place, so whatever a preset doesn't set
// keeps its earlier value. Normal and the state groups set no property in common, so a case may
// call them in either order.
void TDizCustomGlowButton::SetComponentStyle(DUZERazav AStyle) {
  TGlowButtonAppearance* a = FAppearance.get();
  switch (AStyle) {
    case tsOffice2003Blue:
      StandardGroups(a);
      Normal(a, {TColor(0xEEDBC8), TColor(0xF6DDC9), TColor(0xEDD4C0), TColor(0xF7E1D0)}, TColor(0xE0B99B));
      break;
    case tsOffice2003Silver:
      StandardGroups(a);
      Normal(a, {TColor(0xE6E9E2), TColor(0xE6D8D8), TColor(0xE6E9E2), TColor(0xC8B2B3)}, TColor(0x927476));
      break;
    case tsOffice2003Olive:
      StandardGroups(a);
      Normal(a, {TColor(0xCFF0EA), TColor(0xCFF0EA), TColor(0xCFF0EA), TColor(0x8CC0B1)}, TColor(0x8CC0B1));
      break;
    case tsWhidbey:
      StandardGroups(a);
      Normal(a, {TColor(0xFFFFFF), TColor(0xDFEDF0), TColor(0xDFEDF0), TColor(0xDFEDF0)}, TColor(0x99A8AC));
      break;
    case tsOffice2003Classic:
      Normal(a, {TColor(0xFFFFFF), TColor(0xC9D1D5), TColor(0xFFFFFF), TColor(0xC9D1D5)}, TColor(0x000000));
      StandardGroups(a);
      break;
    // The normal colours equal those of tsOffice2003Blue; what this preset adds is the checked
    // border.
    case tsOffice2007Luna:
      Normal(a, {TColor(0xEEDBC8), TColor(0xF6DDC9), TColor(0xEDD4C0), TColor(0xF7E1D0)}, TColor(0xE0B99B));
      StandardGroups(a);
      a->SetBorderColorChecked(TColor(0x45667B));
      break;
    case tsOffice2007Obsidian:
      Normal(a, {TColor(0xDFDED6), TColor(0xE4E2DB), TColor(0xD7D5CE), TColor(0xE7E5E0)}, TColor(0xC0BCB2));
      StandardGroups(a);
      a->SetBorderColorChecked(TColor(0x45667B));
      break;
    case tsOffice2007Silver:
      Normal(a, {TColor(0xF3F3F1), TColor(0xF5F5F3), TColor(0xEEEAE7), TColor(0xF8F7F6)}, TColor(0xCCCAC9));
      StandardGroups(a);
      a->SetBorderColorChecked(TColor(0x45667B));
      break;
    // Each state group repeats one colour four times, which gives flat fills. clHighlight is a
    // system colour, so those borders follow the user's Windows settings.
    case tsWindowsXP:
      Normal(a, {TColor(0xFFFFFF), TColor(0xB9D8DC), TColor(0xB9D8DC), TColor(0xB9D8DC)}, TColor(0xB9D8DC));
      SetHotGroup(a, {TColor(0xEFD3C6), TColor(0xEFD3C6), TColor(0xEFD3C6), TColor(0xEFD3C6)}, clHighlight);
      SetDownGroup(a, {TColor(0xB59284), TColor(0xB59284), TColor(0xB59284), TColor(0xB59284)}, clHighlight);
      SetCheckedGroup(a, {TColor(0xB9D8DC), TColor(0xB9D8DC), TColor(0xB9D8DC), TColor(0xB9D8DC)});
      a->SetBorderColorChecked(TColor(0x000000));
      StateGradientsVertical(a);
      break;
    case tsWindowsVista:
      Normal(a, {TColor(0xFDF8F1), TColor(0xFDF8F1), TColor(0xFCEFD5), TColor(0xFDF8F1)}, TColor(0xFDDE99));
      SetHotGroup(a, {clNone, TColor(0xFFFAF0), TColor(0xFFFAF0), TColor(0xFFFAF0)}, TColor(0xFCF2DA));
      SetDownGroup(a, {TColor(0xFCEFD5), TColor(0xFCEFD5), TColor(0xFDF4E3), TColor(0xFDF4E3)}, TColor(0xFEDF9A));
      SetCheckedGroup(a, {TColor(0xFCEFD5), TColor(0xFAE9C6), TColor(0xF7DAA2), TColor(0xFBEDD3)});
      a->SetBorderColorChecked(TColor(0xFEDF9A));
      StateGradientsVertical(a);
      break;
    // In the hot and down groups the mirror pair runs back through the first pair's colours in
    // reverse, so the second gradient starts with the colour the first ends on.
    case tsWindows7:
      Normal(a, {TColor(0xFCEBDC), TColor(0xFCDBC1), TColor(0xFCDBC1), TColor(0xFCDBC1)}, TColor(0xCEA27D));
      SetHotGroup(a, {TColor(0xFDFBFA), TColor(0xFDF3EB), TColor(0xFDF3EB), TColor(0xFDFBFA)}, TColor(0xFBD6B8));
      SetDownGroup(a, {TColor(0xFCEBDC), TColor(0xFCDBC1), TColor(0xFCDBC1), TColor(0xFCEBDC)}, TColor(0xCEA27D));
      SetCheckedGroup(a, {TColor(0xFDFBFA), TColor(0xFDF3EB), TColor(0xFCEBDC), TColor(0xFCEBDC)});
      a->SetBorderColorChecked(clHighlight);
      StateGradientsVertical(a);
      break;
    // Normal isn't used here, because it would also set the border and gradient directions, which
    // this preset leaves alone. Within each group the colours are equal, so the direction makes no
    // visible difference.
    case tsTerminal:
      a->SetColor(clBtnFace);
      a->SetColorTo(clBtnFace);
      a->SetColorMirror(clBtnFace);
      a->SetColorMirrorTo(clBtnFace);
      SetHotGroup(a, {TColor(0xC0C0C0), TColor(0xC0C0C0), TColor(0xC0C0C0), TColor(0xC0C0C0)}, TColor(0x808080));
      SetDownGroup(a, {clHighlight, clHighlight, clHighlight, clHighlight}, clHighlight);
      SetCheckedGroup(a, {TColor(0x808080), TColor(0x808080), TColor(0x808080), TColor(0x808080)});
      a->SetBorderColorChecked(TColor(0x808080));
      break;
    // Keeps the colours as they are; the repaint below still happens.
    case tsCustom: break;
  }
  Invalidate();
  // Must follow the switch: the tip's second colour is taken from the normal Color that the preset
  // has just set.
  RefreshShortCutHintColors();
}
