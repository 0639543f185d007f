// DovAvarOrodez: the appearance, the button's properties and its behaviour (mouse,
// keyboard, glow fade, groups, auto-repeat, size states, actions). Painting is in
// DovAvarOrodezPaint.cpp, the drawing routines in DovAvarOrodezDraw.cpp, key tips and
// style presets in DovAvarOrodezStyles.cpp, the data-aware button in DovAvarOrodezDB.cpp.
#include "menus/DovAvarOrodez.h"

#include <algorithm>
#include <cctype>

#include "menus/DovAvarOrodezInternal.h"
#include "platform/vcl/Forms.h"

// Implements a glow button: the appearance object with its colours, an action link, and the
// control itself. Mouse, keyboard and dialog messages come in through WndProc, change a shared set
// of flags (FState, FPressed, FHot, FPressPending, FTracking) and ask for a repaint that shows
// them. Two timers, made when first needed, advance the hover or press fade and repeat clicks.
// Down changes through SetDown, which tells the group's other buttons by a broadcast to the
// parent. While properties are loading, Down is parked and Loaded applies it afterwards.
int GlowSpeed = 30;

namespace {
const TEnumInfo* GradientNames() {
  // The function-local static makes RegisterEnum run once, on the first call, and later calls
  // return the same pointer. The other name functions work the same way, so the accessors exported
  // below share their registration with the Publish methods.
  static const TEnumInfo* info =
      RegisterEnum("TGDIPGradient", {"ggRadial", "ggVertical", "ggDiagonalForward", "ggDiagonalBackward"});
  return info;
}
const TEnumInfo* AntiAliasNames() {
  static const TEnumInfo* info = RegisterEnum("TAntiAlias", {"aaNone", "aaClearType", "aaAntiAlias"});
  return info;
}
const TEnumInfo* BorderStyleNames() {
  static const TEnumInfo* info = RegisterEnum("TGlowBorderStyle", {"bsNone", "bsSingle"});
  return info;
}
const TEnumInfo* FocusTypeNames() {
  static const TEnumInfo* info = RegisterEnum("TFocusType", {"ftBorder", "ftHot", "ftHotBorder", "ftNone"});
  return info;
}
const TEnumInfo* PositionNames() {
  static const TEnumInfo* info = RegisterEnum("TButtonPosition", {"bpStandalone", "bpLeft", "bpMiddle", "bpRight"});
  return info;
}
const TEnumInfo* HintPosNames() {
  static const TEnumInfo* info = RegisterEnum(
      "TShortCutHintPos",
      {"shpLeft", "shpTop", "shpRight", "shpBottom", "shpCenter", "shpAuto", "shpTopLeft", "shpTopRight",
       "shpAboveTop", "shpAboveTopLeft", "shpAboveTopRight", "shpBottomLeft", "shpBottomRight", "shpBelowBottom",
       "shpBelowBottomLeft", "shpBelowBottomRight", "shpBelowBottomCenter"});
  return info;
}
const TEnumInfo* TrimmingNames() {
  static const TEnumInfo* info =
      RegisterEnum("StringTrimming", {"StringTrimmingNone", "StringTrimmingCharacter", "StringTrimmingWord",
                                      "StringTrimmingEllipsisCharacter", "StringTrimmingEllipsisWord",
                                      "StringTrimmingEllipsisPath"});
  return info;
}
const TEnumInfo* LayoutNames() {
  static const TEnumInfo* info = RegisterEnum(
      "TGlowButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom", "blGlyphLeftAdjusted",
                            "blGlyphRightAdjusted", "blGlyphTopAdjusted", "blGlyphBottomAdjusted"});
  return info;
}
const TEnumInfo* StyleNames() {
  static const TEnumInfo* info = RegisterEnum("TDizButtonStyle", {"bsButton", "bsCheck"});
  return info;
}
const TEnumInfo* SizeStateNames() {
  static const TEnumInfo* info = RegisterEnum("TButtonSizeState", {"bsGlyph", "bsLabel", "bsLarge"});
  return info;
}
const TEnumInfo* DropDownPositionNames() {
  static const TEnumInfo* info = RegisterEnum("TDropDownPosition", {"dpRight", "dpBottom"});
  return info;
}
const TEnumInfo* DropDownDirectionNames() {
  static const TEnumInfo* info = RegisterEnum("TDropDownDirection", {"ddRight", "ddDown"});
  return info;
}

// The access key of a caption: the character after a single "&" (case-insensitive).
bool AccessKeyMatches(char32_t Key, const std::string& Caption) {
  // Stopping one short of the end means a trailing "&" is ignored and an empty caption never
  // enters the loop.
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    // A doubled "&" is a literal ampersand, so both characters are skipped. In "R&&D &Go" the pair
    // after R is passed over and the access key is G.
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(Caption[i + 1]);
    // The first single "&" decides, even when it does not match. Characters outside ASCII never
    // match, because one byte of a multi-byte character cannot be compared with a whole code
    // point.
    return c < 0x80 && Key < 0x80 && std::toupper(c) == std::toupper(int(Key));
  }
  return false;
}

std::string Utf16ToAscii(const std::u16string& s) {
  std::string out;
  // One "?" stands for each UTF-16 unit outside ASCII, so a surrogate pair gives two. That is
  // enough for HandleDialogChar, which needs the text just to find an ASCII access key.
  for (char16_t c : s) out += c < 0x80 ? char(c) : '?';
  return out;
}

}  // namespace

const TEnumInfo* GDIPGradientInfo() { return GradientNames(); }
const TEnumInfo* GlowButtonLayoutInfo() { return LayoutNames(); }
const TEnumInfo* GlowButtonDropDownPositionInfo() { return DropDownPositionNames(); }

// =======================================================================================
// TGlowButtonAppearance

void TGlowButtonAppearance::Publish(TClassBuilder<TGlowButtonAppearance>& P) {
  using A = TGlowButtonAppearance;
  // The defaults given below repeat values the constructor sets, for example 0xC0C0C0 for
  // BorderColor, and the two places must change together. The hot, down, checked and disabled fill
  // colours are published without a default.
  const TIntConsts* colors = ColorConsts();
  P.Int("BorderColor", &A::BorderColor, &A::SetBorderColor, TColor(0xC0C0C0)).Consts(colors)
      .Int("BorderColorHot", &A::BorderColorHot, &A::SetBorderColorHot, TColor(0xFF0000)).Consts(colors)
      .Int("BorderColorDown", &A::BorderColorDown, &A::SetBorderColorDown, TColor(0x800000)).Consts(colors)
      .Int("BorderColorChecked", &A::BorderColorChecked, &A::SetBorderColorChecked, TColor(0xFF0000)).Consts(colors)
      .Int("BorderColorDisabled", &A::BorderColorDisabled, &A::SetBorderColorDisabled, TColor(0x808080))
      .Consts(colors)
      .Int("Color", &A::Color, &A::SetColor, TColor(0xFFFFFF)).Consts(colors)
      .Int("ColorTo", &A::ColorTo, &A::SetColorTo, TColor(0xFFFFFF)).Consts(colors)
      .Int("ColorChecked", &A::ColorChecked, &A::SetColorChecked).Consts(colors)
      .Int("ColorCheckedTo", &A::ColorCheckedTo, &A::SetColorCheckedTo).Consts(colors)
      .Int("ColorDisabled", &A::ColorDisabled, &A::SetColorDisabled).Consts(colors)
      .Int("ColorDisabledTo", &A::ColorDisabledTo, &A::SetColorDisabledTo).Consts(colors)
      .Int("ColorDown", &A::ColorDown, &A::SetColorDown).Consts(colors)
      .Int("ColorDownTo", &A::ColorDownTo, &A::SetColorDownTo).Consts(colors)
      .Int("ColorHot", &A::ColorHot, &A::SetColorHot).Consts(colors)
      .Int("ColorHotTo", &A::ColorHotTo, &A::SetColorHotTo).Consts(colors)
      .Int("ColorMirror", &A::ColorMirror, &A::SetColorMirror, TColor(0xC0C0C0)).Consts(colors)
      .Int("ColorMirrorTo", &A::ColorMirrorTo, &A::SetColorMirrorTo, TColor(0xFFFFFF)).Consts(colors)
      .Int("ColorMirrorHot", &A::ColorMirrorHot, &A::SetColorMirrorHot).Consts(colors)
      .Int("ColorMirrorHotTo", &A::ColorMirrorHotTo, &A::SetColorMirrorHotTo).Consts(colors)
      .Int("ColorMirrorDown", &A::ColorMirrorDown, &A::SetColorMirrorDown).Consts(colors)
      .Int("ColorMirrorDownTo", &A::ColorMirrorDownTo, &A::SetColorMirrorDownTo).Consts(colors)
      .Int("ColorMirrorChecked", &A::ColorMirrorChecked, &A::SetColorMirrorChecked).Consts(colors)
      .Int("ColorMirrorCheckedTo", &A::ColorMirrorCheckedTo, &A::SetColorMirrorCheckedTo).Consts(colors)
      .Int("ColorMirrorDisabled", &A::ColorMirrorDisabled, &A::SetColorMirrorDisabled).Consts(colors)
      .Int("ColorMirrorDisabledTo", &A::ColorMirrorDisabledTo, &A::SetColorMirrorDisabledTo).Consts(colors)
      .Enum("Gradient", GradientNames(), &A::Gradient, &A::SetGradient, ggVertical)
      .Enum("GradientMirror", GradientNames(), &A::GradientMirror, &A::SetGradientMirror, ggVertical)
      .Enum("GradientHot", GradientNames(), &A::GradientHot, &A::SetGradientHot, ggRadial)
      .Enum("GradientMirrorHot", GradientNames(), &A::GradientMirrorHot, &A::SetGradientMirrorHot, ggRadial)
      .Enum("GradientDown", GradientNames(), &A::GradientDown, &A::SetGradientDown, ggRadial)
      .Enum("GradientMirrorDown", GradientNames(), &A::GradientMirrorDown, &A::SetGradientMirrorDown, ggRadial)
      .Enum("GradientChecked", GradientNames(), &A::GradientChecked, &A::SetGradientChecked, ggRadial)
      .Enum("GradientMirrorChecked", GradientNames(), &A::GradientMirrorChecked, &A::SetGradientMirrorChecked,
            ggVertical)
      .Enum("GradientDisabled", GradientNames(), &A::GradientDisabled, &A::SetGradientDisabled, ggRadial)
      .Enum("GradientMirrorDisabled", GradientNames(), &A::GradientMirrorDisabled, &A::SetGradientMirrorDisabled,
            ggRadial)
      .Bool("SystemFont", &A::SystemFont, &A::SetSystemFont, true);
}

TGlowButtonAppearance::TGlowButtonAppearance() {
  using glowdraw::ShadeColorRGB;
  // TColor keeps blue in the high byte and red in the low one, so the hot border 0xFF0000 is blue.
  // The hot colours have to be set before the shades further down, which read FColorHot and its
  // companions. The button attaches OnChange after construction, so nobody is notified from here.
  SetBorderColor(TColor(0xC0C0C0));
  SetBorderColorHot(TColor(0xFF0000));
  SetBorderColorDown(TColor(0x800000));
  SetBorderColorChecked(TColor(0xFF0000));
  SetBorderColorDisabled(TColor(0x808080));
  SetColor(clWhite);
  SetColorTo(clWhite);
  SetColorHot(TColor(0xF5F0E1));
  SetColorHotTo(TColor(0xF9D2B2));
  SetColorMirror(TColor(0xC0C0C0));
  SetColorMirrorTo(clWhite);
  SetColorMirrorHot(TColor(0xF5C8AD));
  SetColorMirrorHotTo(TColor(0xFFF8F4));
  // Down and checked are the hot colours with red and green 10 % darker; disabled the
  // normal colours 5 % darker. Computed once: later changes do not move them.
  SetColorDown(ShadeColorRGB(FColorHot, -10, -10, 0));
  SetColorChecked(ShadeColorRGB(FColorHot, -10, -10, 0));
  SetColorDownTo(ShadeColorRGB(FColorHotTo, -10, -10, 0));
  SetColorCheckedTo(ShadeColorRGB(FColorHotTo, -10, -10, 0));
  SetColorMirrorDown(ShadeColorRGB(FColorMirrorHot, -10, -10, 0));
  SetColorMirrorChecked(ShadeColorRGB(FColorMirrorHot, -10, -10, 0));
  SetColorMirrorDownTo(ShadeColorRGB(FColorMirrorHotTo, -10, -10, 0));
  SetColorMirrorCheckedTo(ShadeColorRGB(FColorMirrorHotTo, -10, -10, 0));
  // The disabled shades start from the literal white and grey, not from the fields, but these are
  // the same values that were given to the normal colours above.
  SetColorDisabled(ShadeColorRGB(clWhite, -5, -5, -5));
  SetColorDisabledTo(ShadeColorRGB(clWhite, -5, -5, -5));
  SetColorMirrorDisabledTo(ShadeColorRGB(clWhite, -5, -5, -5));
  SetColorMirrorDisabled(ShadeColorRGB(TColor(0xC0C0C0), -5, -5, -5));
  FSystemFont = true;
}

void TGlowButtonAppearance::Changed() {
  if (OnChange) OnChange(this);
}

// Copies the look through the setters, one property at a time, so a property added to the class
// needs a line here too; otherwise SetAppearance would drop it without a sign. A source of another
// type, or null, is left to the base class. OnChange is not copied: each object keeps its own
// listener.
void TGlowButtonAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TGlowButtonAppearance*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  if (s == this) return;
  SetColor(s->FColor);
  SetColorTo(s->FColorTo);
  SetColorMirror(s->FColorMirror);
  SetColorMirrorTo(s->FColorMirrorTo);
  SetColorHot(s->FColorHot);
  SetColorHotTo(s->FColorHotTo);
  SetColorMirrorHot(s->FColorMirrorHot);
  SetColorMirrorHotTo(s->FColorMirrorHotTo);
  SetColorDown(s->FColorDown);
  SetColorDownTo(s->FColorDownTo);
  SetColorMirrorDown(s->FColorMirrorDown);
  SetColorMirrorDownTo(s->FColorMirrorDownTo);
  SetColorChecked(s->FColorChecked);
  SetColorCheckedTo(s->FColorCheckedTo);
  SetColorMirrorChecked(s->FColorMirrorChecked);
  SetColorMirrorCheckedTo(s->FColorMirrorCheckedTo);
  SetColorDisabled(s->FColorDisabled);
  SetColorDisabledTo(s->FColorDisabledTo);
  SetColorMirrorDisabled(s->FColorMirrorDisabled);
  SetColorMirrorDisabledTo(s->FColorMirrorDisabledTo);
  SetBorderColor(s->FBorderColor);
  SetBorderColorHot(s->FBorderColorHot);
  SetBorderColorDown(s->FBorderColorDown);
  SetBorderColorChecked(s->FBorderColorChecked);
  SetBorderColorDisabled(s->FBorderColorDisabled);
  SetGradient(s->FGradient);
  SetGradientMirror(s->FGradientMirror);
  SetGradientHot(s->FGradientHot);
  SetGradientMirrorHot(s->FGradientMirrorHot);
  SetGradientDown(s->FGradientDown);
  SetGradientMirrorDown(s->FGradientMirrorDown);
  SetGradientChecked(s->FGradientChecked);
  SetGradientMirrorChecked(s->FGradientMirrorChecked);
  SetGradientDisabled(s->FGradientDisabled);
  SetGradientMirrorDisabled(s->FGradientMirrorDisabled);
  SetSystemFont(s->FSystemFont);
}

// =======================================================================================
// TDovAvarOrodezActionLink

TDovAvarOrodezActionLink::TDovAvarOrodezActionLink(TDizCustomGlowButton* AClient)
    : TControlActionLink(AClient), FClient(AClient) {}

bool TDovAvarOrodezActionLink::IsCheckedLinked() const {
  auto* a = CustomAction();
  // The link holds only while the action and the button agree. An action that is checked while the
  // button is up counts as unlinked, and SetChecked then leaves the button alone.
  bool linked = TControlActionLink::IsCheckedLinked() && a && a->Checked() == FClient->Down();
  // Asking has a side effect: the answer is kept in the button, where SetDown and HandleLButtonUp
  // read it later without asking again.
  FClient->FCheckedLinked = linked;
  return linked;
}

bool TDovAvarOrodezActionLink::IsGroupIndexLinked() const {
  auto* a = CustomAction();
  bool linked = FClient && a && a->GroupIndex() == FClient->GroupIndex();
  // Kept in the button like FCheckedLinked; HandleLButtonUp uses it to leave the toggle to the
  // action.
  FClient->FGroupLinked = linked;
  return linked;
}

bool TDovAvarOrodezActionLink::IsImageIndexLinked() const {
  auto* a = CustomAction();
  // The comparison is with the index last stored in this link, not with the button's own
  // ImageIndex.
  return TControlActionLink::IsImageIndexLinked() && a && a->ImageIndex() == FImageIndex;
}

void TDovAvarOrodezActionLink::SetChecked(bool Value) {
  if (IsCheckedLinked()) FClient->SetDown(Value);
}

void TDovAvarOrodezActionLink::SetGroupIndex(int Value) {
  if (IsGroupIndexLinked()) FClient->SetGroupIndex(Value);
}

void TDovAvarOrodezActionLink::SetImageIndex(int Value) {
  if (!IsGroupIndexLinked()) return;
  FImageIndex = Value;
  FClient->Invalidate();
  // The button's own ImageIndex is overwritten only in the designer, and only when the action's
  // list has images. At run time the new index stays in the link.
  if (FClient->ComponentState().Contains(csDesigning) && FClient->ActionHasImages()) FClient->SetImageIndex(Value);
}

// =======================================================================================
// TDizCustomGlowButton: construction and properties

void TDizCustomGlowButton::Publish(TClassBuilder<TDizCustomGlowButton>& P) {
  // Matches the SetDoubleBuffered(true) in the constructor, which differs from the inherited
  // default.
  P.Redeclare("DoubleBuffered", true);
  using B = TDizCustomGlowButton;
  // Version is marked as not stored because its text is computed from GetVersionNr. The other
  // defaults have to agree with the values a new button starts with.
  P.Enum("AntiAlias", AntiAliasNames(), &B::AntiAlias, &B::SetAntiAlias, aaClearType)
      .Bool("AutoSize", &B::AutoSize, &B::SetAutoSize, false)
      .Enum("BorderStyle", BorderStyleNames(), &B::BorderStyle, &B::SetBorderStyle, bsSingle)
      .Bool("Cancel", &B::Cancel, &B::SetCancel, false)
      .Bool("Default", &B::Default, &B::SetDefault, false)
      .Component("DisabledImages", &B::DisabledImages, &B::SetDisabledImages)
      .Object("DisabledPicture", &B::DisabledPicture, &B::SetDisabledPicture)
      .Enum("FocusType", FocusTypeNames(), &B::FocusType, &B::SetFocusType, ftBorder)
      .Component("HotImages", &B::HotImages, &B::SetHotImages)
      .Object("HotPicture", &B::HotPicture, &B::SetHotPicture)
      .Component("Images", &B::Images, &B::SetImages)
      .Int("ImageIndex", &B::ImageIndex, &B::SetImageIndex, -1)
      .Int("InitRepeatPause", &B::InitRepeatPause, &B::SetInitRepeatPause, 400)
      .Int("MarginVert", &B::MarginVert, &B::SetMarginVert, 1)
      .Int("MarginHorz", &B::MarginHorz, &B::SetMarginHorz, 1)
      .Int("ModalResult", &B::ModalResult, &B::SetModalResult, 0)
      .Object("Notes", &B::Notes, &B::SetNotes)
      .Object("NotesFont", &B::NotesFont, &B::SetNotesFont)
      .Object("OfficeHint", &B::OfficeHint, &B::SetOfficeHint)
      .Object("Picture", &B::Picture, &B::SetPicture)
      .Enum("Position", PositionNames(), &B::Position, &B::SetPosition, bpStandalone)
      .Int("RepeatPause", &B::RepeatPause, &B::SetRepeatPause, 100)
      .Bool("RepeatClick", &B::RepeatClick, &B::SetRepeatClick, false)
      .Bool("Rounded", &B::Rounded, &B::SetRounded, true)
      .Str("ShortCutHint", &B::ShortCutHint, &B::SetShortCutHint)
      .Enum("ShortCutHintPos", HintPosNames(), &B::ShortCutHintPos, &B::SetShortCutHintPos, shpTop)
      .Bool("ShowCaption", &B::ShowCaption, &B::SetShowCaption, true)
      .Bool("ShowDisabled", &B::ShowDisabled, &B::SetShowDisabled, true)
      .Int("Spacing", &B::Spacing, &B::SetSpacing, 2)
      .Bool("Transparent", &B::Transparent, &B::SetTransparent, false)
      .Enum("Trimming", TrimmingNames(), &B::Trimming, &B::SetTrimming, StringTrimmingNone)
      .Str("Version", &B::Version, &B::SetVersion)
      .Stored(false)
      .Bool("WordWrap", &B::WordWrap, &B::SetWordWrap, true)
      .Event("OnDrawButton", &B::OnDrawButton);
}

void TDovAvarOrodez::Publish(TClassBuilder<TDovAvarOrodez>& P) {
  using B = TDovAvarOrodez;
  // The methods behind these properties live in TDizCustomGlowButton. Down stands before
  // GroupIndex and Style here, which is why SetDown must not judge a value while loading: the
  // group and style it depends on may still be unread.
  P.Bool("AllowAllUp", &B::AllowAllUp, &B::SetAllowAllUp, false)
      .Object("Appearance", &B::Appearance, &B::SetAppearance)
      .Bool("Down", &B::Down, &B::SetDown, false)
      .Int("GroupIndex", &B::GroupIndex, &B::SetGroupIndex, 0)
      .Enum("Layout", LayoutNames(), &B::Layout, &B::SetLayout, blGlyphLeft)
      .Enum("Style", StyleNames(), &B::Style, &B::SetStyle, bsButton)
      .Enum("MaxButtonSizeState", SizeStateNames(), &B::MaxButtonSizeState, &B::SetMaxButtonSizeState, bsLarge)
      .Enum("MinButtonSizeState", SizeStateNames(), &B::MinButtonSizeState, &B::SetMinButtonSizeState, bsGlyph)
      .Bool("DropDownButton", &B::DropDownButton, &B::SetDropDownButton, false)
      .Enum("DropDownPosition", DropDownPositionNames(), &B::DropDownPosition, &B::SetDropDownPosition, dpRight)
      .Enum("DropDownDirection", DropDownDirectionNames(), &B::DropDownDirection, &B::SetDropDownDirection,
            ddDown)
      .Bool("DropDownSplit", &B::DropDownSplit, &B::SetDropDownSplit, true)
      .Component("DropDownMenu", &B::DropDownMenu, &B::SetDropDownMenu)
      .Event("OnDropDown", &B::OnDropDown);
}



TDizCustomGlowButton::TDizCustomGlowButton(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 100, 41);
  SetDoubleBuffered(true);
  SetParentFont(true);
  SetTabStop(false);
  FAppearance = std::make_unique<TGlowButtonAppearance>();
  // The callbacks capture this. They sit in objects the button owns, so they do not outlive it as
  // long as nobody else keeps those objects.
  FAppearance->OnChange = [this](TObject* Sender) { AppearanceChanged(Sender); };
  FPicture = std::make_unique<TGDIPPicture>();
  FPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
  FDisabledPicture = std::make_unique<TGDIPPicture>();
  FDisabledPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
  FHotPicture = std::make_unique<TGDIPPicture>();
  FOfficeHint = std::make_unique<TDizHintInfo>();
  FNotes = std::make_unique<TStringList>();
  FNotes->OnChange = [this](TObject*) { Invalidate(); };
  FNotesFont = std::make_unique<TFont>();
  FNotesFont->SetName("Tahoma");
  FNotesFont->SetSize(8);
  // Each image list gets its own link, so one list can be replaced or unregistered without
  // touching the other two, even when the same list serves several roles.
  for (auto* link : {&FImagesLink, &FDisabledImagesLink, &FHotImagesLink}) {
    *link = std::make_unique<TChangeLink>();
    (*link)->OnChange = [this](TObject* Sender) { ImageListChange(Sender); };
  }
}

TDizCustomGlowButton::~TDizCustomGlowButton() {
  // The timers may not tick into a half-destroyed button.
  FGlowTimer.reset();
  FRepeatTimer.reset();
  FShortCutHint.reset();
  // The lists may live longer than the button and hold plain pointers to its links. They must let
  // go here, before the links are destroyed as members after this body.
  if (FImages) FImages->UnRegisterChanges(FImagesLink.get());
  if (FDisabledImages) FDisabledImages->UnRegisterChanges(FDisabledImagesLink.get());
  if (FHotImages) FHotImages->UnRegisterChanges(FHotImagesLink.get());
}

int TDizCustomGlowButton::GetVersionNr() const { return 0x01090101; }

std::string TDizCustomGlowButton::Version() const {
  unsigned v = unsigned(GetVersionNr());
  return std::to_string((v >> 24) & 0xFF) + "." + std::to_string((v >> 16) & 0xFF) + "." +
         std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
}

void TDizCustomGlowButton::CreateParams(TCreateParams& Params) { TCustomControl::CreateParams(Params); }

void TDizCustomGlowButton::CreateWnd() {
  TCustomControl::CreateWnd();
  // A new window starts from the Default property; CM_FOCUSCHANGED then moves the active default
  // as the focus travels.
  FDefaultActive = FDefault;
}

void TDizCustomGlowButton::SetAppearance(TGlowButtonAppearance* Value) {
  // The values are copied, so the caller keeps its object and the button keeps its own with the
  // listener attached. Null leaves the look as it is.
  if (Value) FAppearance->Assign(Value);
  RefreshShortCutHintColors();
}

void TDizCustomGlowButton::AppearanceChanged(TObject*) {
  Invalidate();
  RefreshShortCutHintColors();
}

// A different picture can change the measured size. PerformResize covers both cases, since without
// AutoSize it merely invalidates.
void TDizCustomGlowButton::PictureChanged(TObject*) { PerformResize(); }

void TDizCustomGlowButton::ImageListChange(TObject* Sender) {
  if (Sender == FImages && !HandleAllocated()) return;
  Invalidate();
}

void TDizCustomGlowButton::SetAntiAlias(TAntiAlias Value) {
  if (FAntiAlias == Value) return;
  FAntiAlias = Value;
  Invalidate();
}

void TDizCustomGlowButton::SetAutoSize(bool Value) {
  if (FAutoSizeOn == Value) return;
  FAutoSizeOn = Value;
  PerformResize();
}

void TDizCustomGlowButton::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  Invalidate();
}

namespace {
void SwapList(TCustomImageList*& Field, TCustomImageList* Value, TChangeLink* Link, TComponent* Owner) {
  // The old list must drop the link before the field is overwritten, or it would go on notifying
  // this button. FreeNotification makes the new list announce its destruction, upon which
  // Notification calls this again with null. The button never owns a list.
  if (Field) Field->UnRegisterChanges(Link);
  Field = Value;
  if (Field) {
    Field->RegisterChanges(Link);
    Field->FreeNotification(Owner);
  }
}
}  // namespace

void TDizCustomGlowButton::SetImages(TCustomImageList* Value) {
  SwapList(FImages, Value, FImagesLink.get(), this);
  // The normal images count towards the measured size, so a new list asks for a resize. The
  // disabled and hot lists only repaint.
  PerformResize();
  Invalidate();
}

void TDizCustomGlowButton::SetDisabledImages(TCustomImageList* Value) {
  SwapList(FDisabledImages, Value, FDisabledImagesLink.get(), this);
  Invalidate();
}

void TDizCustomGlowButton::SetHotImages(TCustomImageList* Value) {
  SwapList(FHotImages, Value, FHotImagesLink.get(), this);
  Invalidate();
}

void TDizCustomGlowButton::SetImageIndex(int Value) {
  FImageIndex = Value;
  PerformResize();
}

void TDizCustomGlowButton::SetDisabledPicture(TGDIPPicture* Value) {
  FDisabledPicture->Assign(Value);
  Invalidate();
}

void TDizCustomGlowButton::SetMarginVert(int Value) {
  FMarginVert = Value;
  PerformResize();
}

void TDizCustomGlowButton::SetMarginHorz(int Value) {
  FMarginHorz = Value;
  PerformResize();
}

void TDizCustomGlowButton::SetNotes(TStrings* Value) {
  // Null empties the notes, whereas a null font in SetNotesFont keeps the present font.
  if (Value) FNotes->Assign(Value);
  else FNotes->Clear();
  Invalidate();
}

void TDizCustomGlowButton::SetNotesFont(TFont* Value) {
  if (Value) FNotesFont->Assign(Value);
  Invalidate();
}

void TDizCustomGlowButton::SetPosition(TButtonPosition Value) {
  FPosition = Value;
  Invalidate();
}

void TDizCustomGlowButton::SetRounded(bool Value) {
  if (FRounded == Value) return;
  FRounded = Value;
  Invalidate();
}

void TDizCustomGlowButton::SetShowCaption(bool Value) {
  FShowCaption = Value;
  PerformResize();
}

void TDizCustomGlowButton::SetShowDisabled(bool Value) {
  FShowDisabled = Value;
  Invalidate();
}

void TDizCustomGlowButton::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TDizCustomGlowButton::SetTrimming(StringTrimming Value) {
  if (FTrimming == Value) return;
  FTrimming = Value;
  Invalidate();
}

void TDizCustomGlowButton::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Invalidate();
}

void TDizCustomGlowButton::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}

void TDizCustomGlowButton::SetDropDownButton(bool Value) {
  if (FDropDownButton == Value) return;
  FDropDownButton = Value;
  AdjustSize();
  PerformResize();
  Invalidate();
}

void TDizCustomGlowButton::SetDropDownPosition(TDropDownPosition Value) {
  if (FDropDownPosition == Value) return;
  FDropDownPosition = Value;
  AdjustSize();
  // The position matters to the size only while the drop-down part is shown, so the measuring is
  // skipped without it.
  if (FDropDownButton) PerformResize();
  Invalidate();
}

void TDizCustomGlowButton::SetDropDownDirection(TDropDownDirection Value) {
  if (FDropDownDirection == Value) return;
  FDropDownDirection = Value;
  Invalidate();
}

void TDizCustomGlowButton::SetDropDownMenu(TPopupMenu* Value) {
  FDropDownMenu = Value;
  // The menu belongs to someone else. The notification lets the button clear its pointer when the
  // menu is destroyed first.
  if (Value) Value->FreeNotification(this);
}

void TDizCustomGlowButton::SetWideCaption(const std::u16string& Value) {
  if (FWideCaption == Value) return;
  FWideCaption = Value;
  if (FAutoSizeOn) PerformResize();
  else Invalidate();
}

void TDizCustomGlowButton::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // These are separate tests with no else, because one list may fill two or three of the roles and
  // each field holding it has to be cleared.
  if (AComponent == FImages) SwapList(FImages, nullptr, FImagesLink.get(), this);
  if (AComponent == FDisabledImages) SwapList(FDisabledImages, nullptr, FDisabledImagesLink.get(), this);
  if (AComponent == FHotImages) SwapList(FHotImages, nullptr, FHotImagesLink.get(), this);
  if (AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

void TDizCustomGlowButton::Loaded() {
  TCustomControl::Loaded();
  // The base call comes first: it ends the loading state, and SetDown would otherwise just park
  // the value again. By now the group, style and AllowAllUp have been read, so the value is judged
  // by the usual rules.
  if (FLoadedDown != FDown) SetDown(FLoadedDown);
}

void TDizCustomGlowButton::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDizCustomGlowButton*>(Source);
  // A source that is no glow button is ignored without an error. Appearance, Down, GroupIndex,
  // Style, Layout and the drop-down settings are not among the properties copied below.
  if (!s) return;
  SetAlign(s->Align());
  SetAction(s->Action());
  SetAnchors(s->Anchors());
  SetAntiAlias(s->FAntiAlias);
  SetAutoSize(s->FAutoSizeOn);
  SetBorderStyle(s->FBorderStyle);
  SetCancel(s->FCancel);
  SetCaption(s->Caption());
  Constraints()->Assign(s->Constraints());
  SetDefault(s->FDefault);
  Font()->Assign(s->Font());
  SetImageIndex(s->FImageIndex);
  // The lists are components: the target references the source's lists.
  SetImages(s->FImages);
  SetDisabledImages(s->FDisabledImages);
  SetHotImages(s->FHotImages);
  SetDisabledPicture(s->FDisabledPicture.get());
  SetFocusType(s->FFocusType);
  SetHotPicture(s->FHotPicture.get());
  SetMarginVert(s->FMarginVert);
  SetMarginHorz(s->FMarginHorz);
  SetModalResult(s->FModalResult);
  SetNotes(s->FNotes.get());
  SetNotesFont(s->FNotesFont.get());
  SetOfficeHint(s->FOfficeHint.get());
  // This has to follow the font assignment, because changing a VCL control's font turns its
  // ParentFont off. ParentShowHint comes after ShowHint for the same reason.
  SetParentFont(s->ParentFont());
  SetPicture(s->FPicture.get());
  SetPopupMenu(s->PopupMenu());
  SetPosition(s->FPosition);
  SetInitRepeatPause(s->FInitRepeatPause);
  SetRepeatPause(s->FRepeatPause);
  SetRepeatClick(s->FRepeatClick);
  SetRounded(s->FRounded);
  SetShortCutHint(s->FShortCutHintText);
  SetShortCutHintPos(s->FShortCutHintPos);
  SetShowCaption(s->FShowCaption);
  SetShowDisabled(s->FShowDisabled);
  SetSpacing(s->FSpacing);
  SetTransparent(s->FTransparent);
  SetTrimming(s->FTrimming);
  SetWordWrap(s->FWordWrap);
  SetShowHint(s->ShowHint());
  SetParentShowHint(s->ParentShowHint());
  SetTabOrder(s->TabOrder());
  SetTabStop(s->TabStop());
  SetVisible(s->Visible());
}

// =======================================================================================
// Actions

bool TDizCustomGlowButton::ActionHasImages() const {
  // An action outside any list, or in a list without images, counts as having none.
  auto* a = dynamic_cast<TContainedAction*>(Action());
  return a && a->ActionList() && a->ActionList()->Images();
}

void TDizCustomGlowButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  // The glow button keeps its Down, GroupIndex and image in step through its own link.
  if (FActionLink && !dynamic_cast<TDovAvarOrodezActionLink*>(FActionLink.get())) {
    // The action is read from the old link before that link is destroyed, then handed to the new
    // one. Later calls find a link of the right type and skip the exchange.
    TBasicAction* action = FActionLink->Action();
    auto link = std::make_unique<TDovAvarOrodezActionLink>(this);
    FActionLink.reset();
    link->SetAction(action);
    FActionLink = std::move(link);
  }
  TCustomControl::ActionChange(Sender, CheckDefaults);
  if (auto* a = dynamic_cast<TCustomAction*>(Sender)) {
    if (CheckDefaults || FGroupIndex == 0) SetGroupIndex(a->GroupIndex());
    if (ComponentState().Contains(csDesigning) && ActionHasImages()) SetImageIndex(a->ImageIndex());
    // The action may have brought a new caption, which changes the automatic size. Measuring
    // happens while painting, so it needs a parent and a window.
    if (FAutoSizeOn && Parent() && HandleAllocated()) PerformResize();
  }
}

// =======================================================================================
// Clicking

void TDizCustomGlowButton::Click() {
  // The modal result is written before the handlers run, so an OnClick handler can still change
  // the form's value, for instance to keep a dialog open. A button with no parent form skips this
  // step.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  if (OnContainerClick) OnContainerClick(this);
  TCustomControl::Click();
}

void TDizCustomGlowButton::InternalClick() {
  // In two cases the button stands for its menu as a whole: a menu button without a separate
  // drop-down part, and an unsplit drop-down button that is neither check style nor in a group.
  // Without a menu attached such a button clicks as usual.
  if ((!FDropDownButton && IsMenuButton()) ||
      (FDropDownButton && FStyle != bsCheck && FGroupIndex <= 0 && !FDropDownSplit)) {
    if (FDropDownMenu) DoDropDown();
    else Click();
    return;
  }
  if (FStyle == bsCheck) {
    // The toggle comes before Click, so handlers see the new Down value.
    SetDown(!FDown);
    FState = absDown;
    Repaint();
  }
  Click();
}

void TDizCustomGlowButton::PopupBtnDown() {
  if (OnDropDown) OnDropDown(this);
}

void TDizCustomGlowButton::PopupMenuAt() {
  if (!FDropDownMenu) return;
  // The menu opens at the lower left corner or, for ddRight, at the upper right one. For a button
  // 100 by 41 these are the client points (0, 41) and (100, 0).
  TPoint at = FDropDownDirection == ddDown ? ClientToScreen(TPoint{0, Height()}) : ClientToScreen(TPoint{Width(), 0});
  FDropDownMenu->SetPopupComponent(this);
  FDropDownMenu->Popup(at.X, at.Y);
}

void TDizCustomGlowButton::DoDropDown() {
  // A menu button with no menu attached gets past this test but only repaints; OnDropDown is not
  // raised on that path.
  if (!IsMenuButton() && !FDropDownMenu) return;
  if (FDropDownMenu) {
    FState = absDown;
    // OnDropDown runs before the menu opens, so a handler can still fill the menu. FState stays
    // absDown until PopupMenuAt returns, which keeps the button looking pressed meanwhile.
    PopupBtnDown();
    Invalidate();
    PopupMenuAt();
    FState = absUp;
    Repaint();
  }
  Invalidate();
}

// =======================================================================================
// Down, groups, size states

void TDizCustomGlowButton::SetDown(bool Value) {
  if (ComponentState().Contains(csLoading)) {
    // During loading the value is only remembered, and Loaded applies it once the other properties
    // are in place.
    FLoadedDown = Value;
    return;
  }
  // A plain button outside any group cannot stay down, so a request to latch it becomes false.
  if (FGroupIndex == 0 && FStyle == bsButton) Value = false;
  // Check style stands apart from the group rules: it ignores AllowAllUp, sends no broadcast and
  // repaints even when the value is unchanged.
  if (FStyle == bsCheck) {
    FDown = Value;
    FState = Value ? absDown : absUp;
    Repaint();
    return;
  }
  if (Value == FDown) return;
  // The group's pressed button refuses to come up by itself unless AllowAllUp is set. It is
  // released when another member goes down, through HandleButtonPressed.
  if (FDown && !Value && !FAllowAllUp) return;
  FDown = Value;
  if (Value) {
    if (FState == absUp) Invalidate();
    // absExclusive is the latched look, as opposed to absDown for a press in progress.
    FState = absExclusive;
  } else {
    FState = absUp;
    Repaint();
  }
  // FDown is already set here, and it must be, since the receivers ask the sender for Down. With a
  // linked action the broadcast is left out.
  if (Value && !FCheckedLinked) UpdateExclusive();
}

void TDizCustomGlowButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // A button that is already down when it joins a group releases the others there; one that is up
  // releases nobody.
  UpdateExclusive();
}

void TDizCustomGlowButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  UpdateExclusive();
}

void TDizCustomGlowButton::UpdateExclusive() {
  // Group 0 means no group. The message carries the group number and the sender's address, by
  // which a receiver recognises both the group and its own broadcast.
  if (FGroupIndex == 0 || !Parent()) return;
  TMessage m;
  m.Msg = CM_BUTTONPRESSED;
  m.WParam = WPARAM(FGroupIndex);
  m.LParam = LPARAM(this);
  m.Result = 0;
  Parent()->Broadcast(m);
}

void TDizCustomGlowButton::HandleButtonPressed(TMessage& Message) {
  // Other buttons of the parent (tool bar buttons) broadcast the same message: only a glow
  // button of the same group releases this one.
  auto* sender = dynamic_cast<TDizCustomGlowButton*>(reinterpret_cast<TObject*>(Message.LParam));
  if (int(Message.WParam) != FGroupIndex || sender == this || !sender) return;
  // The fields are written directly because SetDown would refuse the release while AllowAllUp is
  // false, and would repaint at once instead of queueing it. A sender that is up, as after a
  // change of AllowAllUp, releases nobody.
  if (sender->Down() && FDown) {
    FDown = false;
    FState = absUp;
    Invalidate();
  }
}

void TDizCustomGlowButton::SetButtonSizeState(TButtonSizeState Value) {
  if (FButtonSizeState == Value) return;
  // Leaving the large state saves the layout and drop-down position. With AutoSize on, a button
  // laid out as blGlyphTop turns to blGlyphLeft in the smaller states and gets blGlyphTop back
  // when it is large again.
  if (FButtonSizeState == bsLarge) {
    FLargeLayout = FLayout;
    FLargeDropDownPosition = FDropDownPosition;
  }
  FButtonSizeState = Value;
  if (FAutoSizeOn) {
    if (Value == bsLarge) {
      FLayout = FLargeLayout;
      FDropDownPosition = FLargeDropDownPosition;
    } else {
      FLayout = blGlyphLeft;
      FDropDownPosition = dpRight;
    }
  }
  // Set before Repaint, so that the painting that follows already finds the request.
  FResizeRequest = true;
  Repaint();
}

void TDizCustomGlowButton::SetMaxButtonSizeState(TButtonSizeState Value) {
  if (FMaxButtonSizeState == Value) return;
  FMaxButtonSizeState = Value;
  // A new maximum becomes the current state at once, whereas a new minimum only lifts a state
  // below it.
  SetButtonSizeState(Value);
}

void TDizCustomGlowButton::SetMinButtonSizeState(TButtonSizeState Value) {
  if (FMinButtonSizeState == Value) return;
  FMinButtonSizeState = Value;
  // Relies on the order bsGlyph, bsLabel, bsLarge. With a minimum of bsLabel a button at bsGlyph
  // is raised, and one at bsLarge stays.
  if (FButtonSizeState < Value) SetButtonSizeState(Value);
}

void TDizCustomGlowButton::PerformResize() {
  if (!FAutoSizeOn) {
    Invalidate();
    return;
  }
  // The size is measured while painting, under this flag. Repaint paints immediately, which is
  // essential: with Invalidate the painting would come after the flag had been cleared below.
  FMeasureRequest = true;
  Repaint();
  if (Parent() && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDesigning) &&
      HandleAllocated())
    Repaint();
  FMeasureRequest = false;
}

// =======================================================================================
// Glow fade and auto-repeat

void TDizCustomGlowButton::EnsureGlowTimer() {
  // A running timer is left alone, so callers may change FFadeKind and FFadeStep around this call
  // and the next tick picks up the new fade.
  if (GlowTimerRunning()) return;
  if (!FGlowTimer) {
    FGlowTimer = std::make_unique<TTimer>(nullptr);
    FGlowTimer->SetOnTimer([this](TObject* Sender) { GlowTimerTick(Sender); });
  }
  // GlowSpeed is the tick interval in milliseconds, read at each start, so a change takes effect
  // with the next fade. The lower bound of 1 matters because an interval of 0 would keep the timer
  // from ticking.
  FGlowTimer->SetInterval(unsigned(std::max(1, GlowSpeed)));
  FGlowTimer->SetEnabled(true);
}

void TDizCustomGlowButton::GlowTimerTick(TObject*) {
  int* progress = FFadeKind == fkHot ? &FHotProgress : FFadeKind == fkDown ? &FDownProgress : nullptr;
  if (progress) *progress += FFadeStep;
  // The limits are strict. A hover fade from 0 in steps of 20 reaches 100 on the fifth tick and
  // ends on the sixth, when 120 is clamped back to 100; at 30 ms a tick that takes about 180 ms.
  // An idle fade ends at once.
  bool done = !progress || (*progress > 100 && FFadeStep > 0) || (*progress < 0 && FFadeStep < 0);
  if (!done) {
    Invalidate();
    return;
  }
  if (progress) *progress = std::clamp(*progress, 0, 100);
  // Releasing the mouse does not clear FPressed itself. It stays set until the press fade has run
  // back to zero.
  if (FFadeKind == fkDown && FFadeStep < 0) {
    FPressed = false;
    FResumePressed = false;
  }
  FFadeKind = fkIdle;
  // The timer object stays for the next fade; stopping it ends this one.
  FGlowTimer->SetEnabled(false);
}

void TDizCustomGlowButton::TimerExpired(TObject*) {
  // The first tick came after InitRepeatPause, the later ones follow at RepeatPause. With the
  // defaults the clicks fall at roughly 400, 500 and 600 ms.
  FRepeatTimer->SetInterval(unsigned(std::max(1, FRepeatPause)));
  // Dragging off the button clears FPressed, so the timer goes on ticking without clicking until
  // the mouse returns.
  if (FPressed && MouseCapture()) {
    try {
      Click();
    } catch (...) {
      // Without this a failing click handler would be called again on each tick, raising its error
      // over and over.
      FRepeatTimer->SetEnabled(false);
      throw;
    }
  }
}

// =======================================================================================
// Mouse

void TDizCustomGlowButton::HandleMouseEnter(TMessage& Message) {
  TCustomControl::WndProc(Message);
  // FMouseInside filters out a second enter, since the framework and UpdateTracking can both send
  // the message for one visit.
  if (ComponentState().Contains(csDesigning) || FMouseInside) return;
  FHot = true;
  // The mouse has come back with the left button still held, so the press broken off by
  // HandleMouseLeave resumes.
  if (FResumePressed) FPressed = true;
  EnsureGlowTimer();
  // A press fade has priority: the hover fade must not take over the shared FFadeKind and
  // FFadeStep.
  if (!FPressed && FFadeKind != fkDown) {
    FFadeStep = 20;
    FFadeKind = fkHot;
  }
  Invalidate();
  FTracking = true;
  FMouseInside = true;
}

void TDizCustomGlowButton::HandleMouseLeave(TMessage& Message) {
  TCustomControl::WndProc(Message);
  if (ComponentState().Contains(csDesigning) || !FMouseInside) return;
  FMouseInside = false;
  FTracking = false;
  FHot = false;
  FOverDropDownPart = false;
  if (FPressed && FLeftButtonHeld) {
    FPressed = false;
    FFadeStep = -20;
    FFadeKind = fkHot;
    Invalidate();
    // Remembers that the press was interrupted, not finished. HandleMouseEnter resumes it, and a
    // release outside clears the mark in HandleLButtonUp.
    FResumePressed = true;
  } else {
    FPressed = false;
    // Starting from full strength makes the fade-out run its whole length even if the mouse left
    // before the fade-in was complete.
    FHotProgress = 100;
    FFadeStep = -20;
    FFadeKind = fkHot;
    Invalidate();
  }
  EnsureGlowTimer();
}

void TDizCustomGlowButton::UpdateTracking() {
  if (!Enabled()) return;
  // Tracking is set while the mouse is over the button (as the enter and leave handlers
  // keep it); the split painting shows the hovered half only while it is set.
  TControl* under = FindDragTarget(Mouse()->CursorPos(), true);
  const bool over = under == this;
  if (over == FTracking) return;
  FTracking = over;
  // Going through the ordinary enter and leave messages keeps one place in charge of the hover
  // flags. If FMouseInside already agrees, the handler returns without starting a new fade.
  Perform(over ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
}

bool TDizCustomGlowButton::InsideClient(int X, int Y) {
  // The bottom edge is included but the right one is not: in a 100 by 41 client area y = 41 is
  // inside and x = 100 is outside. MouseDown rules out that extra row itself after a menu has
  // closed.
  return X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
}

void TDizCustomGlowButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Only the left button presses the button; right and middle presses change nothing.
  if (Button != mbLeft) return;
  if (FRepeatClick) {
    if (!FRepeatTimer) {
      FRepeatTimer = std::make_unique<TTimer>(nullptr);
      FRepeatTimer->SetOnTimer([this](TObject* Sender) { TimerExpired(Sender); });
    }
    FRepeatTimer->SetInterval(unsigned(std::max(1, FInitRepeatPause)));
    // Off and on again restarts the count, so a quick second press also waits the full initial
    // pause.
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetEnabled(true);
  }
  FPressed = true;
  FLeftButtonHeld = true;
  if (TabStop() && CanFocus()) SetFocus();
  EnsureGlowTimer();
  FFadeStep = 20;
  FFadeKind = fkDown;
  // The drop-down part is the last strip at the right or the bottom. On a button 100 wide the
  // press counts from x = 87 on.
  bool overPart = (FDropDownPosition == dpRight && X > Width() - 14) || (FDropDownPosition == dpBottom && Y > Height() - 14);
  // A press opens the menu in three cases: a menu button without a drop-down part, a press on the
  // split part, or any press on an unsplit drop-down button that is neither check style nor in a
  // group.
  bool opensMenu = (!FDropDownButton && IsMenuButton()) || (FDropDownButton && overPart && FDropDownSplit) ||
                   (FDropDownButton && !FDropDownSplit && FStyle != bsCheck && FGroupIndex < 1);
  if (!opensMenu) {
    // Check style toggles on the press, not on the release; HandleLButtonUp takes the toggle back
    // if the mouse is let go outside.
    if (FStyle == bsCheck) SetDown(!FDown);
    if (!FDown) {
      FState = absDown;
      Invalidate();
    }
    if (FStyle == bsCheck) {
      FState = absDown;
      Repaint();
    }
    // Marks an ordinary press begun on this button. MouseMove and HandleLButtonUp act on the press
    // only while it is set, so a press that opened the menu toggles nothing on release.
    FPressPending = true;
    return;
  }
  FTracking = false;
  // A press that opens the drop-down is no click of the button, with or without a menu.
  FControlState -= csClicked;
  // OnDropDown is raised even when no menu is attached, so a handler can show something of its
  // own.
  PopupBtnDown();
  if (FDropDownMenu) {
    FPressed = false;
    FHot = false;
    // Set only while the menu is open, with a repaint before it so the open state is visible.
    FDroppedDown = true;
    FMouseInside = true;
    Repaint();
    PopupMenuAt();
    FDroppedDown = false;
    // The menu took the release: the button is no longer held.
    FLeftButtonHeld = false;
    if (MouseCapture()) SetMouseCapture(false);
    // The menu may have been closed by a click elsewhere, so the hover flags are worked out afresh
    // from the cursor's position instead of waiting for a leave message.
    TPoint p = ScreenToClient(Mouse()->CursorPos());
    if (!InsideClient(p.X, p.Y) || p.Y == ClientHeight()) {
      FMouseInside = false;
      FTracking = false;
      FHot = false;
      FOverDropDownPart = false;
    }
    Repaint();
  }
  Invalidate();
}

void TDizCustomGlowButton::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (ComponentState().Contains(csDesigning)) return;
  UpdateTracking();
  bool over = FDropDownButton &&
              ((FDropDownPosition == dpRight && X > Width() - 12) || (FDropDownPosition == dpBottom && Y > Height() - 12));
  // Repaints only when the cursor crosses into or out of the drop-down part, not on each move.
  if (over != FOverDropDownPart) {
    FOverDropDownPart = over;
    Invalidate();
  }
  if (FPressPending) {
    // While the press lasts, the button looks pressed inside its area and released outside it. A
    // latched button stays absExclusive throughout, and a checked one stays absDown.
    TDizButtonState state = FDown ? absExclusive : absUp;
    if (InsideClient(X, Y)) state = FDown ? absExclusive : absDown;
    if (FStyle == bsCheck && FDown) state = absDown;
    if (state != FState) {
      FState = state;
      Invalidate();
    }
  } else if (!FTracking) {
    UpdateTracking();
  }
}

void TDizCustomGlowButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Ends the auto-repeat on any mouse button's release; the timer object is kept for the next
  // press.
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
}

void TDizCustomGlowButton::HandleLButtonUp(TMessage& Message) {
  // The press fade now runs backwards, and its last tick is what clears FPressed.
  FFadeStep = -20;
  FFadeKind = fkDown;
  FLeftButtonHeld = false;
  FResumePressed = false;
  EnsureGlowTimer();
  bool frameworkDone = false;
  if ((FDropDownButton || !IsMenuButton()) && FPressPending) {
    FPressPending = false;
    int x = Message.XPos(), y = Message.YPos();
    bool inside = InsideClient(x, y);
    // Uses the answers the action link stored when it was last asked, which is why its query
    // methods write them into the button.
    bool linked = ActionLink() && (FCheckedLinked || FGroupLinked);
    if (FGroupIndex != 0) {
      // With a linked action the framework's click lets the action change Down through the link.
      // Toggling here as well would flip the button twice.
      if (ActionLink() && linked) {
        TCustomControl::WndProc(Message);
        return;
      }
      if (inside) {
        bool was = FDown;
        // The toggle comes before the framework sees the release, so OnClick handlers find the new
        // Down. SetDown still applies the group rule: the member that is down stays down unless
        // AllowAllUp is set.
        SetDown(!FDown);
        if (FDown && !was) Repaint();
      } else {
        // A release outside toggles nothing; a latched button just returns to its latched look.
        if (FDown) FState = absExclusive;
        Repaint();
      }
      UpdateTracking();
    } else {
      FState = absUp;
      FTracking = false;
      if (FStyle == bsCheck) {
        if (ActionLink()) {
          TCustomControl::WndProc(Message);
          // The framework has now handled the release, and passing the message on again at the end
          // would click twice.
          frameworkDone = true;
          if (FCheckedLinked || FGroupLinked) return;
        }
        // Releasing outside cancels the press: the toggle made by the press is undone.
        if (!inside) SetDown(!FDown);
        Repaint();
      }
      if (inside && FState != absDown && FState != absExclusive) Invalidate();
      UpdateTracking();
    }
  }
  if (!frameworkDone) TCustomControl::WndProc(Message);
  if (FStyle == bsCheck || FGroupIndex > 0) Repaint();
  Invalidate();
}

// =======================================================================================
// Keyboard and focus

void TDizCustomGlowButton::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // Key is passed by reference, so a handler run by the base call can set it to 0 and suppress all
  // this. Here the button only looks pressed; the click itself comes with the character in
  // KeyPress.
  if (Key == VK_RETURN || Key == VK_SPACE) {
    FPressed = true;
    FState = absDown;
    Repaint();
  }
  if (Key == VK_F4) DoDropDown();
  if (OnContainerKeyDown) OnContainerKeyDown(this, Key, Shift);
}

void TDizCustomGlowButton::KeyUp(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  FPressed = false;
  FState = absUp;
  Repaint();
}

void TDizCustomGlowButton::KeyPress(char32_t& Key) {
  TCustomControl::KeyPress(Key);
  // Space or Enter on the focused button clicks it once; Click passes the modal result
  // to the form.
  if (Key == U' ' || Key == U'\r') Click();
}

void TDizCustomGlowButton::HandleDialogChar(TMessage& Message) {
  // The sign bit of GetKeyState tells that Alt is held, so a result of zero or more means a plain
  // character, which is no access key.
  if (GetKeyState(VK_MENU) >= 0) return;
  std::string caption = Caption();
  // The wide caption is searched only when the ordinary one is empty.
  if (caption.empty()) caption = Utf16ToAscii(FWideCaption);
  if (!AccessKeyMatches(char32_t(Message.WParam), caption) || !CanFocus()) return;
  if (IsMenuButton() || FDropDownMenu) DoDropDown();
  else Click();
  // A result of 1 claims the key. WndProc passes the message to the framework only while the
  // result is still 0.
  Message.Result = 1;
}

void TDizCustomGlowButton::HandleDialogKey(TMessage& Message) {
  bool enter = Message.WParam == VK_RETURN, escape = Message.WParam == VK_ESCAPE;
  // Enter goes to whichever button is the active default at the moment, not necessarily the one
  // with Default set; Escape goes to a button with Cancel set.
  if (!((enter && FDefaultActive) || (escape && FCancel))) return;
  // With Shift, Ctrl or Alt held the key is not taken, and neither is it by a button that cannot
  // receive the focus.
  if (!KeyDataToShiftState(Message.LParam).Empty() || !CanFocus()) return;
  // Enter on the focused button reaches it as a typed character and clicks there once.
  if (enter && HandleAllocated() && GetFocus() == Handle()) return;
  InternalClick();
  FState = absUp;
  Message.Result = 1;
}

void TDizCustomGlowButton::DoEnter() {
  TCustomControl::DoEnter();
  Invalidate();
  FFocused = true;
}

void TDizCustomGlowButton::DoExit() {
  TCustomControl::DoExit();
  // If the focus moves away while a key is held, the release goes to another control, so the
  // pressed look has to end here.
  FPressed = false;
  FState = absUp;
  FFocused = false;
  Invalidate();
}

// =======================================================================================
// Messages

void TDizCustomGlowButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER: HandleMouseEnter(Message); return;
    case CM_MOUSELEAVE: HandleMouseLeave(Message); return;
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
      // The framework goes first, so the repaint shows the new text or enabled state.
      TCustomControl::WndProc(Message);
      Repaint();
      return;
    case CN_COMMAND:
      // A notification code of 0 in the high word is a click; other codes are dropped.
      if (HIWORD(Message.WParam) == 0) Click();
      return;
    case CM_DIALOGCHAR:
      HandleDialogChar(Message);
      if (Message.Result == 0) TCustomControl::WndProc(Message);
      return;
    case CM_DIALOGKEY:
      HandleDialogKey(Message);
      if (Message.Result == 0) TCustomControl::WndProc(Message);
      return;
    case CM_FOCUSCHANGED: {
      auto* focused = reinterpret_cast<TWinControl*>(Message.LParam);
      // A focused glow button takes the default role for itself, so Enter acts on it and no longer
      // on the button with Default set. When any other control has the focus, or none, the role
      // falls back to the Default property.
      if (dynamic_cast<TDizCustomGlowButton*>(focused)) FDefaultActive = focused == this;
      else FDefaultActive = FDefault;
      TCustomControl::WndProc(Message);
      return;
    }
    case CM_BUTTONPRESSED: HandleButtonPressed(Message); return;
    case WM_GETDLGCODE:
      // Claims the arrow keys, which dialog navigation would otherwise use up before a container's
      // key handler saw them.
      if (OnContainerKeyDown) Message.Result = DLGC_WANTARROWS;
      else TCustomControl::WndProc(Message);
      return;
    case WM_SETTEXT:
      TCustomControl::WndProc(Message);
      // Measured after the base call, when the new text is in place.
      if (FAutoSizeOn) PerformResize();
      return;
    case WM_LBUTTONUP: HandleLButtonUp(Message); return;
    // Reports the background as erased without drawing, which avoids a flash before painting.
    case WM_ERASEBKGND: Message.Result = 1; return;
    default: TCustomControl::WndProc(Message); return;
  }
}

TCustomImageList* TDizCustomGlowButton::EnsureGlyphList() {
  // Made on first use and owned by the button, so callers must not free the list they get.
  if (!FGlyphList) FGlyphList = std::make_unique<TImageList>(nullptr);
  return FGlyphList.get();
}
