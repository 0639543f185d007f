// RavIze, second part: the small grid controls (the cell button with its action link,
// the pop-up button, the arrow windows and the file picture). The lists are in RavIze.cpp.
#include <algorithm>
#include <cmath>

#include "foundation/DizStyleIF.h"
#include "foundation/DizTBXPVS.h"
#include "foundation/DizUtil.h"
#include "foundation/Deahtml.h"
#include "grid/BaseGrid.h"
#include "grid/RavIze.h"
#include "platform/gdi/Edges.h"
#include "platform/gdi/UxTheme.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/UxTheme.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"

// The published names stand for the enum values in the order given. LayoutNames covers the four
// plain layouts; CalcButtonLayout also accepts the adjusted ones and folds them back onto these.
static const TEnumInfo* ButtonStyleNames = RegisterEnum("TVezIdidButtonStyle", {"tasButton", "tasCheck"});
static const TEnumInfo* LayoutNames =
    RegisterEnum("TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"});


// ColorDown and ColorHot are listed without a default, unlike the other colours here; their
// starting values come from the constructor. Keep the defaults given below in step with the values
// a new button starts with.
void TVezIdidButton::Publish(TClassBuilder<TVezIdidButton>& P) {
  const TIntConsts* colors = ColorConsts();
  // Built in its own face colour (not the parent's): a button taking its parent's colour
  // stores ParentColor and not its colour.
  P.Redeclare("ParentColor", false);
  P.Component("Action", &TVezIdidButton::Action, &TVezIdidButton::SetAction)
      .Bool("AllowAllUp", &TVezIdidButton::AllowAllUp, &TVezIdidButton::SetAllowAllUp, false)
      .Bool("AutoThemeAdapt", &TVezIdidButton::AutoThemeAdapt, &TVezIdidButton::SetAutoThemeAdapt)
      .Bool("AutoXPStyle", &TVezIdidButton::AutoXPStyle, &TVezIdidButton::SetAutoXPStyle)
      .Int("BorderColor", &TVezIdidButton::BorderColor, &TVezIdidButton::SetBorderColor, clNone).Consts(colors)
      .Int("BorderDownColor", &TVezIdidButton::BorderDownColor, &TVezIdidButton::SetBorderDownColor, clNone).Consts(colors)
      .Int("BorderHotColor", &TVezIdidButton::BorderHotColor, &TVezIdidButton::SetBorderHotColor, clNone).Consts(colors)
      .Int("Color", &TVezIdidButton::Color, &TVezIdidButton::SetColor, clBtnFace).Consts(colors)
      .Stored(&TVezIdidButton::IsColorStored)
      .Int("ColorTo", &TVezIdidButton::ColorTo, &TVezIdidButton::SetColorTo, clNone).Consts(colors)
      .Int("ColorDown", &TVezIdidButton::ColorDown, &TVezIdidButton::SetColorDown).Consts(colors)
      .Int("ColorDownTo", &TVezIdidButton::ColorDownTo, &TVezIdidButton::SetColorDownTo, clNone).Consts(colors)
      .Int("ColorHot", &TVezIdidButton::ColorHot, &TVezIdidButton::SetColorHot).Consts(colors)
      .Int("ColorHotTo", &TVezIdidButton::ColorHotTo, &TVezIdidButton::SetColorHotTo, clNone).Consts(colors)
      .Int("ColorChecked", &TVezIdidButton::ColorChecked, &TVezIdidButton::SetColorChecked, clGray).Consts(colors)
      .Int("ColorCheckedTo", &TVezIdidButton::ColorCheckedTo, &TVezIdidButton::SetColorCheckedTo, clNone).Consts(colors)
      .Int("GroupIndex", &TVezIdidButton::GroupIndex, &TVezIdidButton::SetGroupIndex, 0)
      .Bool("Down", &TVezIdidButton::Down, &TVezIdidButton::SetDown, false)
      .Bool("DropDownButton", &TVezIdidButton::DropDownButton, &TVezIdidButton::SetDropDownButton, false)
      .Component("DropDownMenu", &TVezIdidButton::DropDownMenu, &TVezIdidButton::SetDropDownMenu)
      .Str("Caption", &TVezIdidButton::Caption, &TVezIdidButton::SetCaption)
      .Bool("Enabled", &TVezIdidButton::Enabled, &TVezIdidButton::SetEnabled, true)
      .Bool("Flat", &TVezIdidButton::Flat, &TVezIdidButton::SetFlat, true)
      .Object("Glyph", &TVezIdidButton::Glyph, &TVezIdidButton::SetGlyph)
      .Object("GlyphHot", &TVezIdidButton::GlyphHot, &TVezIdidButton::SetGlyphHot)
      .Object("GlyphDown", &TVezIdidButton::GlyphDown, &TVezIdidButton::SetGlyphDown)
      .Object("GlyphDisabled", &TVezIdidButton::GlyphDisabled, &TVezIdidButton::SetGlyphDisabled)
      .Enum("Layout", LayoutNames, &TVezIdidButton::Layout, &TVezIdidButton::SetLayout, blGlyphLeft)
      .Int("Margin", &TVezIdidButton::Margin, &TVezIdidButton::SetMargin, -1)
      .Bool("Rounded", &TVezIdidButton::Rounded, &TVezIdidButton::SetRounded, false)
      .Bool("Shaded", &TVezIdidButton::Shaded, &TVezIdidButton::SetShaded, true)
      .Bool("ShowCaption", &TVezIdidButton::ShowCaption, &TVezIdidButton::SetShowCaption, true)
      .Int("Spacing", &TVezIdidButton::Spacing, &TVezIdidButton::SetSpacing, 4)
      .Enum("Style", ButtonStyleNames, &TVezIdidButton::Style, &TVezIdidButton::SetStyle, tasButton)
      .Event("OnDropDown", &TVezIdidButton::OnDropDown)
      .Event("OnMouseEnter", &TVezIdidButton::OnMouseEnter)
      .Event("OnMouseLeave", &TVezIdidButton::OnMouseLeave);
}

void TPopupButton::Publish(TClassBuilder<TPopupButton>& P) {
  P.Redeclare("DoubleBuffered", true);
  const TIntConsts* colors = ColorConsts();
  P.Str("Caption", &TPopupButton::Caption, &TPopupButton::SetCaption)
      .Bool("Flat", &TPopupButton::Flat, &TPopupButton::SetFlat, false)
      .Int("GradFrom", &TPopupButton::GradFrom, &TPopupButton::SetGradFrom, clNone).Consts(colors)
      .Int("GradTo", &TPopupButton::GradTo, &TPopupButton::SetGradTo, clNone).Consts(colors)
      .Int("GradMirrorFrom", &TPopupButton::GradMirrorFrom, &TPopupButton::SetGradMirrorFrom, 0).Consts(colors)
      .Int("GradMirrorTo", &TPopupButton::GradMirrorTo, &TPopupButton::SetGradMirrorTo, 0).Consts(colors);
}

void TArrowWindow::Publish(TClassBuilder<TArrowWindow>& P) { (void)P; }

// Width and Height have no setter because SetFileName takes them from the loaded picture; Filename
// is the one value that can be written here.
void TFilePicture::Publish(TClassBuilder<TFilePicture>& P) {
  P.Str("Filename", &TFilePicture::Filename, &TFilePicture::SetFileName)
      .Int("Width", &TFilePicture::Width, nullptr)
      .Int("Height", &TFilePicture::Height, nullptr);
}

// ---------------------------------------------------------------------------------------
// TVezIdidButtonActionLink
TVezIdidButtonActionLink::TVezIdidButtonActionLink(TVezIdidButton* AClient)
    : TControlActionLink(AClient), FButton(AClient) {}

// The caption counts as linked while button and action still show the same text. A caption of the
// button's own breaks the link, and later changes of the action's caption then leave it alone.
bool TVezIdidButtonActionLink::IsCaptionLinked() {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  return TControlActionLink::IsCaptionLinked() && action && FButton->Caption() == action->Caption();
}

// Checked follows the action for a grouped button with AllowAllUp. Without AllowAllUp, SetDown
// refuses to raise a button that is down, so the action could not be followed in both directions.
bool TVezIdidButtonActionLink::IsCheckedLinked() {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  return action && FButton->GroupIndex() != 0 && FButton->AllowAllUp() && action->Checked() == FButton->Down();
}

bool TVezIdidButtonActionLink::IsGroupIndexLinked() {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  return FButton && action && action->GroupIndex() == FButton->GroupIndex();
}

// The link test compares the button with the action's present value, so an action has to call this
// before it stores its new caption. Afterwards the two would differ and the button would be left
// behind. SetChecked and SetGroupIndex depend on the same order.
void TVezIdidButtonActionLink::SetCaption(const std::string& Value) {
  if (IsCaptionLinked()) FButton->SetCaption(Value);
}
void TVezIdidButtonActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FButton->SetDown(Value);
}
void TVezIdidButtonActionLink::SetGroupIndex(int Value) {
  if (IsGroupIndexLinked()) FButton->SetGroupIndex(Value);
}

// ---------------------------------------------------------------------------------------
// TVezIdidButton
TVezIdidButton::TVezIdidButton(TComponent* AOwner)
    : TGraphicControl(AOwner),
      FGlyph(std::make_unique<TBitmap>()),
      FGlyphHot(std::make_unique<TBitmap>()),
      FGlyphDown(std::make_unique<TBitmap>()),
      FGlyphDisabled(std::make_unique<TBitmap>()),
      FShade(std::make_unique<TBitmap>()) {
  // A change made inside the glyph bitmap repaints the button as well, not just a new glyph given
  // through SetGlyph.
  FGlyph->OnChange = [this](TObject*) { Invalidate(); };
  SetBounds(0, 0, 22, 23);
  // Mouse capture keeps moves and the release coming to the button after the pointer has left it,
  // which MouseMove and MouseUp rely on. Click events are not in the set because MouseUp calls
  // Click itself.
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  SetParentFont(true);
  SetColor(clBtnFace);
  FColorHot = RGB(199, 199, 202);
  FColorDown = RGB(210, 211, 216);
  int version = GetFileVersion("COMCTL32.DLL");
  // The file version carries its major number in the upper 16 bits, so 0x00060010 gives 6 and
  // passes, while 0x00050052 gives 5 and does not. -1 means no version was found, and the themed
  // face is then left out.
  FCommonControls6 = version != -1 && ((version >> 16) & 0xFF) > 5;
}

TVezIdidButton::~TVezIdidButton() { Destroying(); }

// The shade needs the finished glyph and the look overwrites loaded colours, so both wait until
// every property has been read. With AutoThemeAdapt the colours from the form therefore give way
// to the theme's.
void TVezIdidButton::Loaded() {
  TGraphicControl::Loaded();
  if (FShaded) GenerateShade();
  if (FAutoThemeAdapt) ThemeAdapt();
}

// SetDropDownMenu asks the menu to report its end; clearing the pointer here keeps MouseDown from
// opening a menu that has been freed.
void TVezIdidButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

void TVezIdidButton::SetDropDownMenu(TPopupMenu* Value) {
  FDropDownMenu = Value;
  if (Value) Value->FreeNotification(this);
}

// UpdateExclusive passes the new value on to the other buttons of the group, so the whole group
// shares one AllowAllUp.
void TVezIdidButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  UpdateExclusive();
}

// Joining a group announces this button to its new neighbours: if it is down, a neighbour that is
// down goes up, and all of them take over its AllowAllUp.
void TVezIdidButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  UpdateExclusive();
}

void TVezIdidButton::SetAutoThemeAdapt(bool Value) {
  FAutoThemeAdapt = Value;
  if (Value) ThemeAdapt();
}

void TVezIdidButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TVezIdidButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

// -1 asks CalcButtonLayout to centre the contents. Anything lower is ignored, and large values are
// cut to kMaxCoordinate.
void TVezIdidButton::SetMargin(int Value) {
  if (Value < -1) return;
  FMargin = std::min(Value, kMaxCoordinate);
  Invalidate();
}

void TVezIdidButton::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  Invalidate();
}

void TVezIdidButton::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

// During loading the glyph may not have been read yet, so just the flag is kept and Loaded builds
// the shade.
void TVezIdidButton::SetShaded(bool Value) {
  FShaded = Value;
  if (Value && !ComponentState().Contains(csLoading)) GenerateShade();
}

void TVezIdidButton::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  // A disabled glyph is derived when none exists yet; one already present stays as it is.
  if (FGlyphDisabled->GetEmpty() && !FGlyph->GetEmpty()) {
    FGlyphDisabled->Assign(Value);
    TCanvas* c = FGlyphDisabled->Canvas();
    for (int y = 0; y < FGlyphDisabled->GetHeight(); ++y)
      for (int x = 0; x < FGlyphDisabled->GetWidth(); ++x) {
        TColor p = ColorToRGB(c->GetPixel(x, y));
        // Averages the three channels and squeezes the result into a pale middle range: black (0)
        // becomes 96, white (255) becomes 127 + 96 = 223. The background turns gray too, which
        // does no harm because Paint reads the transparent colour from the bottom left pixel of
        // the bitmap it draws.
        int level = ((GetRValue(p) + GetGValue(p) + GetBValue(p)) / 3) / 2 + 96;
        c->SetPixel(x, y, static_cast<TColor>(RGB(level, level, level)));
      }
  }
  Invalidate();
}

void TVezIdidButton::GenerateShade() {
  if (FGlyph->GetEmpty()) return;
  int w = FGlyph->GetWidth(), h = FGlyph->GetHeight();
  FShade->SetSize(w, h);
  TCanvas* g = FGlyph->Canvas();
  TCanvas* s = FShade->Canvas();
  // The bottom left pixel defines the transparent colour, the same convention Paint uses. Colours
  // go through ColorToRGB on both sides so that the comparison is between plain RGB values.
  TColor transparent = ColorToRGB(g->GetPixel(0, h - 1));
  // A gray silhouette of the glyph's opaque pixels on the glyph's transparent colour.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s->SetPixel(x, y, static_cast<TColor>(ColorToRGB(g->GetPixel(x, y))) == transparent ? transparent : clGray);
}

// An ungrouped push button cannot stay down, so true becomes false for it. A check button just
// stores the value, without touching its group. A grouped push button goes through the exclusive
// logic below.
void TVezIdidButton::SetDown(bool Value) {
  if (FGroupIndex == 0 && FStyle == tasButton) Value = false;
  if (FStyle == tasCheck) {
    FDown = Value;
    Invalidate();
    return;
  }
  // Without AllowAllUp a button that is down cannot be raised from here; it goes up when another
  // button of the group goes down and calls ButtonPressed on it.
  if (Value == FDown || (FDown && !FAllowAllUp)) return;
  FDown = Value;
  if (Value) {
    // A button pressed with the mouse is already in bsDown and has been repainted by MouseDown.
    // One set down by the program comes from bsUp and still needs its repaint.
    if (FState == bsUp) Invalidate();
    FState = bsExclusive;
    UpdateExclusive();
  } else {
    FState = bsUp;
    Invalidate();
  }
}

// The other buttons of the group under the same parent: a down one goes up, and every
// one takes this button's AllowAllUp.
void TVezIdidButton::UpdateExclusive() {
  // Group 0 means no group, and without a parent there are no neighbours to tell.
  if (FGroupIndex == 0 || !FParent) return;
  for (int i = 0; i < FParent->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TVezIdidButton*>(FParent->Controls(i))) b->ButtonPressed(FGroupIndex, this);
}

// Receives a neighbour's announcement. Other groups and the sender itself are passed over, so the
// sender keeps the state it has just set.
void TVezIdidButton::ButtonPressed(int Group, TVezIdidButton* Sender) {
  if (Group != FGroupIndex || Sender == this) return;
  if (Sender->Down() && FDown) {
    // Down is cleared before the action is told, so a call that comes back through the action link
    // finds the button already up and has nothing to change.
    FDown = false;
    FState = bsUp;
    if (auto* a = dynamic_cast<TCustomAction*>(Action())) a->SetChecked(false);
    Invalidate();
  }
  FAllowAllUp = Sender->AllowAllUp();
}

// One row for each look. SetLook reads the columns in this order: face, hot, down and checked,
// each as a pair of start and end colour, then the border when down and the border when hot.
// clNone as an end colour gives a solid face.
static const TColor kLooks[7][10] = {
    {0xEDF1F1, 0xDFEBEB, 0xFAFCFC, 0xE5ECED, 0xE0E6E7, 0xD8E0E1, 0xFFFFFF, clNone, 0xAF987A, 0xC3CECE},
    {clBtnFace, clNone, 0xEED2C1, clNone, 0xE2B598, clNone, 0xE8E6E1, clNone, 0xC56A31, 0xC56A31},
    {0xFDEADA, 0xE4AE88, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, clBlack, clBlack},
    {0xCFF0EA, 0x8CC0B1, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, clBlack, clBlack},
    {0xECE2E1, 0xB39698, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, clBlack, clBlack},
    {clBtnFace, clNone, clBtnFace, clNone, 0xD8D3D2, clNone, 0xCAC7C7, clNone, clNone, clNone},
    {0xCAFFFF, 0xA6FFFF, 0xA8F0FD, 0x7CE9FC, 0x4DE0FB, 0x7AE9FC, 0xB5E6F2, 0x9CDDED, clGray, clGray},
};

// Fields are written directly and repainted once at the end instead of once for each colour. A
// number outside the table changes nothing. The new colours replace whatever the program had set,
// and the look also turns Flat on.
void TVezIdidButton::SetLook(int Look) {
  if (Look < 0 || Look > 6) return;
  const TColor* c = kLooks[Look];
  SetColor(c[0]);
  FColorTo = c[1];
  FColorHot = c[2];
  FColorHotTo = c[3];
  FColorDown = c[4];
  FColorDownTo = c[5];
  FColorChecked = c[6];
  FColorCheckedTo = c[7];
  FBorderDownColor = c[8];
  FBorderHotColor = c[9];
  FBorderColor = clNone;
  FRounded = Look == 0;
  FFlat = true;
  Invalidate();
}

void TVezIdidButton::ThemeAdapt() {
  int scheme = XPColorScheme();
  // Schemes 1, 2 and 3 take looks 2, 3 and 4. Any other result, such as no theme, takes look 1,
  // which is built on the system's button face colour.
  SetLook(scheme == 1 ? 2 : scheme == 2 ? 3 : scheme == 3 ? 4 : 1);
}

void TVezIdidButton::WndProc(TMessage& Message) {
  // The look is changed before the message is passed on, so a repaint caused by the inherited
  // handling already uses the new colours.
  if ((Message.Msg == WM_THEMECHANGED || Message.Msg == 0xB035) && FAutoThemeAdapt) ThemeAdapt();
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      TGraphicControl::WndProc(Message);
      // While the mouse is captured, passing over this button does not make it hot; the press
      // going on belongs to whoever holds the capture.
      if (!FMouseIn && Enabled() && !GetCapture()) {
        FMouseIn = true;
        Invalidate();
      }
      return;
    case CM_MOUSELEAVE:
      TGraphicControl::WndProc(Message);
      // During a press the hot state is kept even when the pointer leaves, so the face does not
      // flicker while the user drags out and back in.
      if (FMouseIn && Enabled() && !FDragging) {
        FMouseIn = false;
        Invalidate();
      }
      return;
    case CM_ENABLEDCHANGED:
      TGraphicControl::WndProc(Message);
      Invalidate();
      return;
    default:
      TGraphicControl::WndProc(Message);
  }
}

bool TVezIdidButton::InsideClient(int X, int Y) {
  return X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
}

void TVezIdidButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // The rightmost 12 pixels are the drop-down part, the same width Paint reserves for the arrow.
  // On a button 60 wide that is X from 49 on. FDragging stays false here, so the following MouseUp
  // returns early and no Click is raised.
  if (FDropDownButton && X > ClientWidth() - 12) {
    FState = bsUp;
    if (OnDropDown) OnDropDown(this);
    if (FDropDownMenu) {
      TPoint p = ClientToScreen(TPoint{0, Height()});
      FDropDownMenu->Popup(p.X, p.Y);
    }
    return;
  }
  // A push button that is already down keeps its exclusive face when pressed again; a check button
  // shows the press in both positions.
  if (!FDown || FStyle == tasCheck) {
    FState = bsDown;
    Invalidate();
  }
  FDragging = true;
}

void TVezIdidButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // The state is worked out afresh on each move and repainted when it differs. An up button shows
  // bsDown while the pointer is inside and bsUp outside; a down push button stays bsExclusive in
  // both places, and a down check button stays bsDown.
  TButtonState state = FDown ? bsExclusive : bsUp;
  if (InsideClient(X, Y)) state = FDown ? bsExclusive : bsDown;
  if (FStyle == tasCheck && FDown) state = bsDown;
  if (state != FState) {
    FState = state;
    Invalidate();
  }
}

void TVezIdidButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  // FDragging marks a press that began on the button face. A release without it, as after the
  // drop-down part, is ignored.
  if (Button != mbLeft || !FDragging) return;
  FDragging = false;
  // The press counts when it is released over the button. Dragging out before letting go cancels
  // it.
  bool counts = InsideClient(X, Y);
  // Ungrouped buttons return to bsUp whatever happens. For a check button the checked state lives
  // in FDown alone, and DrawFace reads it from there.
  if (FGroupIndex == 0) {
    FState = bsUp;
    if (FStyle == tasCheck && counts) {
      SetDown(!FDown);
      FState = bsUp;
    }
    if (counts) Invalidate();
  } else if (counts) {
    // For a down button without AllowAllUp this call changes nothing, so clicking the chosen
    // button of a group leaves it chosen.
    SetDown(!FDown);
    if (FDown) Invalidate();
  } else if (FDown) {
    FState = bsExclusive;
    Invalidate();
  }
  // Click comes last, when Down and the state are settled, so a handler that reads or changes the
  // button sees the final values.
  if (counts) Click();
}

void TVezIdidButton::Click() { TGraphicControl::Click(); }

// The event is passed on while the button is down; on a raised button a double click raises
// nothing here.
void TVezIdidButton::DblClick() {
  if (FDown && OnDblClick) OnDblClick(this);
}

// A face from one colour to another (solid when the second is clNone), outlined in Border
// unless that is clNone; a solid face's outline is its own colour then.
static void FillFace(TCanvas* C, const TRect& R, TColor From, TColor To, TColor Border) {
  if (To == clNone) {
    C->Brush()->SetColor(From);
    C->Pen()->SetColor(Border == clNone ? From : Border);
    C->Rectangle(R);
    return;
  }
  DrawGradient(C, From, To, 16, R, false);
  // DrawGradient fills the area without this border, so the outline is added with a clear brush to
  // leave the gradient visible. The brush goes back to solid because the callers fill with it
  // afterwards.
  if (Border != clNone) {
    C->Brush()->SetStyle(bsClear);
    C->Pen()->SetColor(Border);
    C->Rectangle(R);
    C->Brush()->SetStyle(bsSolid);
  }
}

// Flat face in the state's colours (gradient when a second colour is set); R ends inside
// the face's border.
void TVezIdidButton::DrawFace(TCanvas* C, TRect& R) {
  // A negative amount widens R again; the rounded branches use this to draw their outline one
  // pixel outside the filled face.
  auto shrink = [&R](int d) { R = TRect{R.Left + d, R.Top + d, R.Right - d, R.Bottom - d}; };
  // In the form designer and on a disabled button the mouse has no effect on the face.
  bool hot = FMouseIn && Enabled() && !ComponentState().Contains(csDesigning);
  if (FBorderDownColor == clNone || FRounded) shrink(1);
  C->Pen()->SetWidth(1);
  if (!hot) {
    if (FStyle == tasCheck && FDown) {
      FillFace(C, R, FColorChecked, FColorCheckedTo, FBorderDownColor);
    } else if (FColorTo == clNone) {
      C->Brush()->SetColor(Color());
      C->FillRect(R);
    } else {
      FillFace(C, R, Color(), FColorTo, FRounded ? clNone : FDown ? FBorderDownColor : FBorderColor);
    }
    if (FBorderColor != clNone) {
      C->Brush()->SetStyle(bsClear);
      C->Pen()->SetColor(FBorderColor);
      if (FRounded) {
        shrink(-1);
        C->RoundRect(R.Left, R.Top, R.Right, R.Bottom, 8, 8);
      } else {
        C->Rectangle(R);
      }
      C->Brush()->SetStyle(bsSolid);
    }
  } else {
    bool down = FState == bsDown;
    TColor from = down ? FColorDown : FColorHot, to = down ? FColorDownTo : FColorHotTo;
    TColor border = down ? FBorderDownColor : FBorderHotColor;
    // A checked check button keeps its checked colours under the mouse and shows the down colours
    // while it is pressed.
    if (FStyle == tasCheck && FDown && !down) {
      from = FColorChecked;
      to = FColorCheckedTo;
      border = FBorderDownColor;
    }
    FillFace(C, R, from, to, FRounded ? clNone : border);
    if (FRounded) {
      shrink(-1);
      C->Brush()->SetStyle(bsClear);
      C->Pen()->SetColor(down ? FBorderDownColor : FBorderHotColor);
      C->RoundRect(R.Left, R.Top, R.Right, R.Bottom, 8, 8);
      C->Brush()->SetStyle(bsSolid);
    }
    if (FDropDownButton) {
      C->Pen()->SetColor(down ? FBorderDownColor : FBorderHotColor);
      // The dividing line appears while the button is hot, 12 pixels from the right edge of the
      // face.
      C->MoveTo(R.Right - 12, R.Top);
      C->LineTo(R.Right - 12, R.Bottom);
    }
  }
  shrink(1);
}

// With AutoXPStyle and active themes a raised button takes the theme's push button face:
// pressed while down, hot while the mouse is inside. False when the theme does not draw it.
bool TVezIdidButton::PaintThemedFace(TCanvas* C, const TRect& R) {
  // The button has no window of its own, so the theme is opened on the parent's handle, which must
  // already exist. If any condition fails, Paint falls back to the classic frame.
  if (!FAutoXPStyle || !FCommonControls6 || !IsThemeActive() || !Parent() || !Parent()->HandleAllocated())
    return false;
  HTHEME theme = OpenThemeData(Parent()->Handle(), "button");
  if (!theme) return false;
  const int state = FState == bsDown || FState == bsExclusive ? PBS_PRESSED : FMouseIn ? PBS_HOT : PBS_NORMAL;
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  DrawThemeBackground(theme, C->GetHandle(), BP_PUSHBUTTON, state, &r, nullptr);
  CloseThemeData(theme);
  return true;
}

void TVezIdidButton::Paint() {
  // Enabling and disabling take effect on the state here. A button enabled again returns to
  // bsExclusive if it is a down button of a group, else to bsUp; a disabled one also drops a press
  // in progress.
  if (Enabled() && FState == bsDisabled) FState = FDown && FGroupIndex ? bsExclusive : bsUp;
  if (!Enabled()) {
    FState = bsDisabled;
    FDragging = false;
  }
  TCanvas* C = Canvas();
  C->SetFont(Font());
  TRect R = ClientRect();
  if (FFlat) {
    DrawFace(C, R);
  } else if (!PaintThemedFace(C, R)) {
    // DFCS_ADJUSTRECT makes the call shrink r to the area inside the frame. R is read back from it
    // so that glyph and caption stay clear of the edges.
    UINT flags = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (FState == bsDown || FState == bsExclusive) flags |= DFCS_PUSHED;
    RECT r{R.Left, R.Top, R.Right, R.Bottom};
    DrawFrameControl(C->GetHandle(), &r, DFC_BUTTON, flags);
    R = TRect{r.left, r.top, r.right, r.bottom};
  }
  // A grouped button that is down shows its checked face unless the mouse is over a flat one.
  bool mouseOutside = !FMouseIn || !Enabled() || ComponentState().Contains(csDesigning);
  if (FState == bsExclusive && (!FFlat || mouseOutside)) {
    // Grows the rectangle by the pixel taken off for the border, so the checked colour reaches
    // over it.
    R = TRect{R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1};
    if (FColorCheckedTo == clNone) {
      C->Brush()->SetColor(FColorChecked);
      C->FillRect(R);
    } else {
      FillFace(C, R, FColorChecked, FColorCheckedTo, FDown ? FBorderDownColor : FBorderColor);
    }
  }
  if (FDropDownButton) {
    int middle = R.Top + (R.Bottom - R.Top) / 2;
    C->Brush()->SetColor(Font()->GetColor());
    C->Pen()->SetColor(Font()->GetColor());
    // A small triangle pointing down. With R.Right = 60 and middle = 10 its corners are (52, 9),
    // (56, 9) and (54, 11). The strip is then taken from R so that the layout below keeps clear of
    // it.
    C->Polygon({TPoint{R.Right - 8, middle - 1}, TPoint{R.Right - 4, middle - 1}, TPoint{R.Right - 6, middle + 1}});
    R.Right -= 12;
  }
  // Glyph and caption.
  TBitmap* glyph = FGlyph.get();
  bool inside = FMouseIn && !ComponentState().Contains(csDesigning);
  // Pressed or down takes the down glyph and hovering takes the hot one, each if it exists. The
  // disabled glyph is tested last and overrides both.
  if (FState == bsDown || FState == bsExclusive) {
    if (!FGlyphDown->GetEmpty()) glyph = FGlyphDown.get();
  } else if (inside && !FGlyphHot->GetEmpty()) {
    glyph = FGlyphHot.get();
  }
  if (FState == bsDisabled && !FGlyphDisabled->GetEmpty()) glyph = FGlyphDisabled.get();
  std::string caption = Caption();
  TPoint offset{0, 0};
  // Raised buttons shift their contents by one pixel while pressed; a flat one shows the press by
  // its colours.
  if ((FState == bsDown || FState == bsExclusive) && !FFlat) offset = TPoint{1, 1};
  TPoint glyphPos;
  TRect textBounds;
  const UINT bidi = DrawTextBiDiModeFlags(0);
  CalcButtonLayout(C, R, offset, caption, FLayout, FMargin, FSpacing, glyphPos, textBounds, bidi);
  if (caption.empty()) glyphPos = TPoint{0, 0};
  if (!glyph->GetEmpty()) {
    glyph->SetTransparentColor(glyph->Canvas()->GetPixel(0, glyph->GetHeight() - 1));
    // The shade is drawn first so that the glyph covers it. With a caption it lies two pixels
    // right and below, which makes the hovered glyph seem to float.
    if (inside && FShaded && Enabled() && FState != bsDown && !FShade->GetEmpty()) {
      FShade->SetTransparentColor(FShade->Canvas()->GetPixel(0, FShade->GetHeight() - 1));
      C->Draw(glyphPos.X + (caption.empty() ? 0 : 2), glyphPos.Y + (caption.empty() ? 0 : 2), FShade.get());
    }
    C->Draw(glyphPos.X, glyphPos.Y, glyph);
  }
  if (FState != bsDown && FState != bsExclusive && FFlat && FShaded && Enabled() && inside) {
    textBounds.Left += 1;
    textBounds.Right += 1;
    textBounds.Top += 1;
    textBounds.Bottom += 1;
  }
  if (FShowCaption && !caption.empty()) {
    C->Brush()->SetStyle(bsClear);
    TTextFormat fmt{tfCenter, tfVerticalCenter};
    // The caption reads as the button's bidirectional mode says.
    if (bidi & DT_RIGHT) fmt += tfRight;
    if (bidi & DT_RTLREADING) fmt += tfRtlReading;
    // Disabled text is drawn twice: a highlight copy one pixel right and below, then the shadow
    // colour on top, which gives the engraved look.
    if (FState == bsDisabled) {
      TRect shifted{textBounds.Left + 1, textBounds.Top + 1, textBounds.Right + 1, textBounds.Bottom + 1};
      std::string t = caption;
      C->Font()->SetColor(clBtnHighlight);
      C->TextRect(shifted, t, fmt);
      C->Font()->SetColor(clBtnShadow);
    } else {
      C->Font()->SetColor(Font()->GetColor());
    }
    C->TextRect(textBounds, caption, fmt);
  }
}

// Places glyph and caption as one block inside Client. It works in coordinates starting at 0,
// centres across the layout's direction, resolves Margin and Spacing along it, and adds the client
// corner and Offset at the end.
void TVezIdidButton::CalcButtonLayout(TCanvas* Canvas, const TRect& Client, TPoint Offset,
                                      const std::string& Caption, TButtonLayout Layout, int Margin, int Spacing,
                                      TPoint& GlyphPos, TRect& TextBounds, UINT BiDiFlags) {
  // The adjusted layouts of the shared layout type place the glyph as their plain ones.
  if (Layout >= blGlyphLeftAdjusted) Layout = TButtonLayout(Layout - blGlyphLeftAdjusted);
  // Right-to-left mode mirrors the two horizontal layouts; top and bottom stay as they are.
  if (BiDiFlags & DT_RIGHT) {
    if (Layout == blGlyphLeft) Layout = blGlyphRight;
    else if (Layout == blGlyphRight) Layout = blGlyphLeft;
  }
  TPoint client{Client.Right - Client.Left, Client.Bottom - Client.Top};
  TPoint glyph = FGlyph->GetEmpty() ? TPoint{0, 0} : TPoint{FGlyph->GetWidth(), FGlyph->GetHeight()};
  TPoint text{0, 0};
  if (!Caption.empty()) {
    TRect calc{0, 0, client.X, 0};
    std::string t = Caption;
    // tfCalcRect measures without drawing: calc comes back with the size of the text. Without a
    // caption the text size stays 0 by 0.
    Canvas->TextRect(calc, t, TTextFormat{tfCalcRect, tfCenter});
    text = TPoint{calc.Right - calc.Left, calc.Bottom - calc.Top};
  }
  TextBounds = TRect{0, 0, text.X, text.Y};
  bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  if (horizontal) {
    GlyphPos.Y = (client.Y - glyph.Y + 1) / 2;
    TextBounds.Top = (client.Y - text.Y + 1) / 2;
  } else {
    GlyphPos.X = (client.X - glyph.X + 1) / 2;
    TextBounds.Left = (client.X - text.X + 1) / 2;
  }
  // With one of the two parts missing there is no gap to keep. A Spacing of -1 also becomes 0
  // here, so a lone glyph or caption is centred instead of taking the thirds below.
  if (text.X == 0 || glyph.X == 0) Spacing = 0;
  int clientSize = horizontal ? client.X : client.Y;
  int glyphSize = horizontal ? glyph.X : glyph.Y;
  int textSize = horizontal ? text.X : text.Y;
  // Example for a client 100 wide, glyph 16, text 40. Margin -1 and Spacing 4 give Margin (100 -
  // 60 + 1) / 2 = 20, so the glyph starts at 20 and the text at 40. Both at -1 give 44 / 3 = 14
  // each. Margin 10 with Spacing -1 gives a Spacing of (100 - 26 - 40) / 2 = 17.
  if (Margin == -1) {
    if (Spacing == -1) {
      Margin = (clientSize - (glyphSize + textSize)) / 3;
      Spacing = Margin;
    } else {
      Margin = (clientSize - (glyphSize + Spacing + textSize) + 1) / 2;
    }
  } else if (Spacing == -1) {
    Spacing = (clientSize - (Margin + glyphSize) - textSize) / 2;
  }
  switch (Layout) {
    case blGlyphLeft:
    case blGlyphLeftAdjusted:
      GlyphPos.X = Margin;
      TextBounds.Left = GlyphPos.X + glyph.X + Spacing;
      break;
    case blGlyphRight:
    case blGlyphRightAdjusted:
      GlyphPos.X = client.X - Margin - glyph.X;
      TextBounds.Left = GlyphPos.X - Spacing - text.X;
      break;
    case blGlyphTop:
    case blGlyphTopAdjusted:
      GlyphPos.Y = Margin;
      TextBounds.Top = GlyphPos.Y + glyph.Y + Spacing;
      break;
    case blGlyphBottom:
    case blGlyphBottomAdjusted:
      GlyphPos.Y = client.Y - Margin - glyph.Y;
      TextBounds.Top = GlyphPos.Y - Spacing - text.Y;
      break;
  }
  TextBounds.Right = TextBounds.Left + text.X;
  TextBounds.Bottom = TextBounds.Top + text.Y;
  int dx = Client.Left + Offset.X, dy = Client.Top + Offset.Y;
  GlyphPos = TPoint{GlyphPos.X + dx, GlyphPos.Y + dy};
  TextBounds = TRect{TextBounds.Left + dx, TextBounds.Top + dy, TextBounds.Right + dx, TextBounds.Bottom + dy};
}

// ---------------------------------------------------------------------------------------
// TPopupButton
TPopupButton::TPopupButton(TComponent* AOwner) : TCustomControl(AOwner) { SetDoubleBuffered(true); }

// Replaces the inherited style completely: a top-level popup with a thin border, disabled so that
// it takes neither clicks nor focus from the grid. CS_SAVEBITS lets the system restore what was
// underneath when it hides.
void TPopupButton::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_DISABLED | WS_BORDER;
  Params.WindowClass.style |= CS_SAVEBITS;
  SetColor(clBtnFace);
}

void TPopupButton::CreateWnd() {
  TCustomControl::CreateWnd();
  // Brings the window above the others without moving, sizing or activating it, so the focus stays
  // where it was.
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TPopupButton::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  // A white line along the left and top and a gray one along the right and bottom make the button
  // look raised. R then loses that one pixel on each side so that the gradient does not cover the
  // lines.
  if (!FFlat) {
    C->Pen()->SetColor(clWhite);
    C->MoveTo(R.Left, R.Bottom - 1);
    C->LineTo(R.Left, R.Top);
    C->LineTo(R.Right - 1, R.Top);
    C->Pen()->SetColor(clGray);
    C->LineTo(R.Right - 1, R.Bottom - 1);
    C->LineTo(R.Left, R.Bottom - 1);
    R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  }
  DrawVistaGradient(C, R, FGradFrom, FGradTo, FGradMirrorFrom, FGradMirrorTo, true, clNone, false, true);
  C->Brush()->SetStyle(bsClear);
  C->SetFont(Font());
  std::string caption = Caption();
  // Mark-up captions show their text without the tags until the mark-up engine draws them.
  if (caption.find("</") != std::string::npos) caption = DecodeEntities(HTMLStrip(caption));
  C->TextRect(R, caption, TTextFormat{tfCenter, tfVerticalCenter, tfSingleLine, tfEndEllipsis});
}

// ---------------------------------------------------------------------------------------
// TArrowWindow
static std::vector<TPoint> ArrowShape(TArrowDirection Direction) {
  // The corner points of each arrow in window coordinates, in order around the outline. The tips
  // are at (5, 0) for arrUp, (5, 8) for arrDown, (8, 5) for arrLeft and (0, 5) for arrRight.
  switch (Direction) {
    case arrUp: return {{5, 0}, {10, 5}, {7, 5}, {7, 9}, {3, 9}, {3, 5}, {0, 5}};
    case arrDown: return {{3, 0}, {7, 0}, {7, 4}, {9, 4}, {5, 8}, {1, 4}, {3, 4}};
    case arrLeft: return {{0, 3}, {0, 7}, {4, 7}, {4, 10}, {8, 5}, {4, 0}, {4, 3}};
    case arrRight: return {{0, 5}, {4, 10}, {4, 7}, {8, 7}, {8, 3}, {4, 3}, {4, 0}};
  }
  return {};
}

TArrowWindow::TArrowWindow(TComponent* AOwner, TArrowDirection Direction)
    : TPanel(AOwner), FDirection(Direction), FShape(ArrowShape(Direction)) {
  SetColor(RGB(0, 255, 0));
  // An owner that is a window also becomes the parent. The arrow stays hidden until someone shows
  // it.
  if (auto* parent = dynamic_cast<TWinControl*>(AOwner)) SetParent(parent);
  SetVisible(false);
}

void TArrowWindow::CreateParams(TCreateParams& Params) {
  TPanel::CreateParams(Params);
  // Set after the inherited call so that its child style and borders are dropped. As a popup the
  // arrow is not clipped to the grid and can reach over its edge.
  Params.Style = WS_POPUP;
  Params.ExStyle = 0;
}

void TArrowWindow::CreateWnd() {
  TPanel::CreateWnd();
  std::vector<POINT> points;
  for (const TPoint& p : FShape) points.push_back(POINT{p.X, p.Y});
  // The region cuts the window to the arrow outline. Once SetWindowRgn has taken it, the system
  // owns the region, so it must not be deleted here. A window created anew gets a new region.
  HRGN region = CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING);
  SetWindowRgn(Handle(), region, TRUE);
}

void TArrowWindow::Paint() {
  TCanvas* C = Canvas();
  C->Pen()->SetColor(Color());
  C->Brush()->SetColor(Color());
  // Fills the whole rectangle; the window region lets just the arrow show.
  C->Rectangle(ClientRect());
}

// ---------------------------------------------------------------------------------------
// TFilePicture
TFilePicture::TFilePicture() = default;
TFilePicture::~TFilePicture() = default;

void TFilePicture::SetFileName(const std::string& Value) {
  FFileName = Value;
  // The old picture and size go before the load, so if LoadFromFile raises, the object holds the
  // new name with no picture and a size of 0, and DrawPicture draws nothing.
  FPicture.reset();
  FWidth = FHeight = 0;
  if (Value.empty()) return;
  auto picture = std::make_shared<TPicture>();
  picture->LoadFromFile(Value);  // a missing or unreadable file raises here, not in painting
  FWidth = picture->GetWidth();
  FHeight = picture->GetHeight();
  FPicture = std::move(picture);
}

void TFilePicture::DrawPicture(TCanvas* Canvas, const TRect& R) {
  if (FFileName.empty() || !FPicture || !FPicture->GetGraphic()) return;
  // Stretches to R whatever the picture's proportions; a caller that wants them kept works out R
  // from Width and Height.
  Canvas->StretchDraw(R, FPicture->GetGraphic());
}

// The copy shares the loaded picture instead of reading the file again. A later SetFileName on
// either object makes a new picture, so the other one keeps its own.
void TFilePicture::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TFilePicture*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  FFileName = src->FFileName;
  FWidth = src->FWidth;
  FHeight = src->FHeight;
  FPicture = src->FPicture;
}
