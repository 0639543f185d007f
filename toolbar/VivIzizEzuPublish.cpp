// VivIzizEzu, the published properties of the appearance classes and of the office and
// fantasy stylers, as stored forms name them.
#include "toolbar/VivIzizEzu.h"
#include "toolbar/VivIzizEzuStylers.h"

namespace VivIzizEzu {

// The function-local static registers the enumeration on the first call and hands back the same
// pointer afterwards, so each VIE_DIR property shares one TEnumInfo and the name is registered
// once, whichever class publishes first. The other Info functions here work the same way.
const TEnumInfo* GradientDirectionInfo() {
  static const TEnumInfo* info = RegisterEnum("TGradientDirection", {"gdHorizontal", "gdVertical"});
  return info;
}
// Used through VIE_GRAD by the classes whose gradient has four kinds; the two-way direction above
// is a separate enumeration, so the two macros are not interchangeable.
const TEnumInfo* GDIPGradientInfo() {
  static const TEnumInfo* info =
      RegisterEnum("TGDIPGradient", {"ggRadial", "ggVertical", "ggDiagonalForward", "ggDiagonalBackward"});
  return info;
}
// Serves the BackGroundDisplay property of the stylers, whose default there is bdTile, the first
// name in this list.
const TEnumInfo* BackGroundDisplayInfo() {
  static const TEnumInfo* info = RegisterEnum("TBackGroundDisplay", {"bdTile", "bdCenter", "bdStretch"});
  return info;
}
const TEnumInfo* DragGripStyleInfo() {
  static const TEnumInfo* info =
      RegisterEnum("TDragGripStyle", {"dsDots", "dsSingleLine", "dsDoubleLine", "dsFlatDots", "dsNone"});
  return info;
}

// Each macro expands to a call with a leading dot, so it only works as a link in a builder chain:
// VIE_COLOR(C, ColorTo) becomes .Int("ColorTo", &C::ColorTo,
// &C::SetColorTo).Consts(ColorConsts()). Only Name is turned into a string, so the short alias C
// never reaches the published name. Consts has to follow its own Int directly. Name must match the
// getter, and the setter must be that name with Set in front.
#define VIE_COLOR(Cls, Name) .Int(#Name, &Cls::Name, &Cls::Set##Name).Consts(ColorConsts())
// No default is passed here or in the other two macros; a property that needs one has to be
// written out in full.
#define VIE_DIR(Cls, Name) .Enum(#Name, GradientDirectionInfo(), &Cls::Name, &Cls::Set##Name)
#define VIE_GRAD(Cls, Name) .Enum(#Name, GDIPGradientInfo(), &Cls::Name, &Cls::Set##Name)

// Registers nothing, so the base adds no property of its own.
void TAppearanceBase::Publish(TClassBuilder<TAppearanceBase>&) {}

// The alias C keeps the macro arguments short and is declared in each body, because the macros
// take the class as a parameter. OnChange goes in through Event with a single member pointer,
// without a setter.
void TGradientBackground::Publish(TClassBuilder<TGradientBackground>& P) {
  using C = TGradientBackground;
  P.Int("Steps", &C::Steps, &C::SetSteps) VIE_COLOR(C, Color) VIE_COLOR(C, ColorTo) VIE_DIR(C, Direction)
      .Event("OnChange", &C::OnChange);
}

// P stands directly before a macro without a dot, since the macro brings its own; writing P. here
// would not compile.
void TMirrorGradient::Publish(TClassBuilder<TMirrorGradient>& P) {
  using C = TMirrorGradient;
  P VIE_COLOR(C, ColorTo) VIE_COLOR(C, Color).Event("OnChange", &C::OnChange) VIE_COLOR(C, ColorMirrorTo)
      VIE_COLOR(C, ColorMirror);
}

// Mirror is an object with colours of its own, so it is published as one nested property instead
// of being flattened into this class.
void TVistaGradientBackground::Publish(TClassBuilder<TVistaGradientBackground>& P) {
  using C = TVistaGradientBackground;
  P.Object("Mirror", &C::Mirror, &C::SetMirror);
}

// Four states run through this list: plain, checked, down and hot. Each has a colour pair, a
// caption text colour, a gradient direction and a border colour, so a further state needs five
// more entries. The border names put the state in the middle, as in BorderDownColor, while the
// others put it at the end; the macro pastes the name as given, so the setter there is
// SetBorderDownColor. The trailing true on SystemFont is its stream default.
void TButtonAppearance::Publish(TClassBuilder<TButtonAppearance>& P) {
  using C = TButtonAppearance;
  P VIE_COLOR(C, Color) VIE_COLOR(C, ColorTo) VIE_COLOR(C, ColorChecked) VIE_COLOR(C, ColorCheckedTo)
      VIE_COLOR(C, ColorDown) VIE_COLOR(C, ColorDownTo) VIE_COLOR(C, ColorHot) VIE_COLOR(C, ColorHotTo)
      VIE_COLOR(C, CaptionTextColor) VIE_COLOR(C, CaptionTextColorHot) VIE_COLOR(C, CaptionTextColorDown)
      VIE_COLOR(C, CaptionTextColorChecked) VIE_DIR(C, GradientDirection) VIE_DIR(C, GradientDirectionHot)
      VIE_DIR(C, GradientDirectionDown) VIE_DIR(C, GradientDirectionChecked) VIE_COLOR(C, BorderColor)
      VIE_COLOR(C, BorderDownColor) VIE_COLOR(C, BorderHotColor) VIE_COLOR(C, BorderCheckedColor)
      .Object("CaptionFont", &C::CaptionFont, &C::SetCaptionFont)
      .Bool("SystemFont", &C::SystemFont, &C::SetSystemFont, true);
}

// Line3D carries a default of true, while LineColor goes through the macro and has none.
void TContainerAppearance::Publish(TClassBuilder<TContainerAppearance>& P) {
  using C = TContainerAppearance;
  P.Event("OnChange", &C::OnChange).Bool("Line3D", &C::Line3D, &C::SetLine3D, true) VIE_COLOR(C, LineColor);
}

void TCaptionAppearance::Publish(TClassBuilder<TCaptionAppearance>& P) {
  using C = TCaptionAppearance;
  P VIE_COLOR(C, CaptionTextColorHot) VIE_COLOR(C, CaptionTextColor) VIE_COLOR(C, CaptionBorderColorHot)
      VIE_COLOR(C, CaptionColorHot) VIE_COLOR(C, CaptionColorTo) VIE_COLOR(C, CaptionColor)
          VIE_COLOR(C, CaptionColorHotTo) VIE_COLOR(C, CaptionBorderColor);
}

// Describes two gradients, a main one and its mirror, each with a colour pair and a gradient kind.
// The kinds use VIE_GRAD, unlike the Direction of TGradientBackground, which uses VIE_DIR.
void TVistaBackground::Publish(TClassBuilder<TVistaBackground>& P) {
  using C = TVistaBackground;
  P.Int("Steps", &C::Steps, &C::SetSteps) VIE_COLOR(C, Color) VIE_COLOR(C, ColorTo).Event("OnChange", &C::OnChange)
      VIE_COLOR(C, ColorMirror) VIE_COLOR(C, ColorMirrorTo) VIE_COLOR(C, BorderColor) VIE_GRAD(C, GradientMirror)
          VIE_GRAD(C, Gradient);
}

void TVistaPageBackground::Publish(TClassBuilder<TVistaPageBackground>& P) {
  using C = TVistaPageBackground;
  P VIE_COLOR(C, ShadowColor) VIE_COLOR(C, HighLightColor);
}

// The font is published as an object beside the SystemFont switch, the same pairing that the tab,
// group and styler lists use.
void TVistaTextBackground::Publish(TClassBuilder<TVistaTextBackground>& P) {
  using C = TVistaTextBackground;
  P VIE_COLOR(C, TextColor).Object("Font", &C::Font, &C::SetFont).Bool("SystemFont", &C::SystemFont,
                                                                        &C::SetSystemFont, true)
      VIE_COLOR(C, TextColorExtended);
}

void TQATAppearance::Publish(TClassBuilder<TQATAppearance>& P) {
  using C = TQATAppearance;
  P VIE_COLOR(C, FullSizeColorTo) VIE_COLOR(C, FullSizeColor) VIE_COLOR(C, FullSizeBorderColor)
      .Int("Steps", &C::Steps, &C::SetSteps) VIE_COLOR(C, Color) VIE_COLOR(C, ColorTo) VIE_COLOR(C, BorderColor);
}

// Color and ColorHot are objects here, not integer colours as in most of the other lists, so they
// go through Object; VIE_COLOR would register them as Int with colour constants.
void TToolBarAppearance::Publish(TClassBuilder<TToolBarAppearance>& P) {
  using C = TToolBarAppearance;
  P VIE_COLOR(C, BorderColorHot) VIE_COLOR(C, BorderColor).Object("Color", &C::Color, &C::SetColor).Object(
      "ColorHot", &C::ColorHot, &C::SetColorHot);
}

// The fill is described for four states, plain, hot, selected and disabled, each with a main and a
// mirror colour pair and a gradient kind for both: 16 colours and 8 kinds. Text has the same four
// states. Borders and highlights differ: both add down and selected-hot, and highlights have no
// disabled colour. A new state therefore has to be added to each group separately, and the entries
// of one state are not next to each other.
void TCustomTabAppearance::Publish(TClassBuilder<TCustomTabAppearance>& P) {
  using C = TCustomTabAppearance;
  P VIE_COLOR(C, BorderColor) VIE_COLOR(C, BorderColorHot) VIE_COLOR(C, Color) VIE_COLOR(C, ColorTo)
      VIE_COLOR(C, ColorHot) VIE_COLOR(C, ColorHotTo) VIE_COLOR(C, ColorSelectedTo) VIE_COLOR(C, BorderColorDisabled)
          VIE_COLOR(C, BorderColorSelected) VIE_COLOR(C, ColorDisabled) VIE_COLOR(C, ColorDisabledTo)
              VIE_COLOR(C, ColorSelected) VIE_COLOR(C, ColorMirror) VIE_COLOR(C, ColorMirrorTo)
                  VIE_COLOR(C, ColorMirrorHot) VIE_COLOR(C, ColorMirrorHotTo) VIE_GRAD(C, GradientMirror)
                      VIE_GRAD(C, GradientMirrorHot) VIE_GRAD(C, Gradient) VIE_GRAD(C, GradientHot)
                          VIE_COLOR(C, ColorMirrorDisabledTo) VIE_COLOR(C, ColorMirrorDisabled)
                              VIE_COLOR(C, ColorMirrorSelectedTo) VIE_COLOR(C, ColorMirrorSelected)
                                  VIE_GRAD(C, GradientSelected) VIE_GRAD(C, GradientDisabled)
                                      VIE_GRAD(C, GradientMirrorSelected) VIE_GRAD(C, GradientMirrorDisabled)
                                          VIE_COLOR(C, TextColorDisabled) VIE_COLOR(C, TextColorSelected)
                                              VIE_COLOR(C, TextColor) VIE_COLOR(C, TextColorHot)
                                                  VIE_COLOR(C, BorderColorSelectedHot) VIE_COLOR(C, BorderColorDown)
      .Object("Font", &C::Font, &C::SetFont)
      .Bool("SystemFont", &C::SystemFont, &C::SetSystemFont, true) VIE_COLOR(C, ShadowColor)
          VIE_COLOR(C, HighLightColor) VIE_COLOR(C, HighLightColorSelected) VIE_COLOR(C, HighLightColorDown)
              VIE_COLOR(C, HighLightColorHot) VIE_COLOR(C, HighLightColorSelectedHot);
}

void TTabAppearance::Publish(TClassBuilder<TTabAppearance>& P) {
  using C = TTabAppearance;
  P.Object("BackGround", &C::BackGround, &C::SetBackGround);
}

// Mixes the group's own colours with four nested appearances for caption, page, toolbar and tab.
// Each nested one is a single Object entry here, and its colours belong to its own list.
void TGroupAppearance::Publish(TClassBuilder<TGroupAppearance>& P) {
  using C = TGroupAppearance;
  P VIE_COLOR(C, Color) VIE_COLOR(C, ColorTo) VIE_COLOR(C, ColorMirror) VIE_COLOR(C, ColorMirrorTo)
      VIE_COLOR(C, BorderColor) VIE_GRAD(C, GradientMirror) VIE_GRAD(C, Gradient) VIE_COLOR(C, TextColor)
          .Object("CaptionAppearance", &C::CaptionAppearance, &C::SetCaptionAppearance)
          .Object("PageAppearance", &C::PageAppearance, &C::SetPageAppearance)
          .Object("ToolBarAppearance", &C::ToolBarAppearance, &C::SetToolBarAppearance)
          .Object("TabAppearance", &C::TabAppearance, &C::SetTabAppearance)
          .Object("Font", &C::Font, &C::SetFont)
          .Bool("SystemFont", &C::SystemFont, &C::SetSystemFont, true);
}

// The base styler's properties as the office and fantasy stylers publish them.
template <class C>
void PublishStylerProperties(TClassBuilder<C>& P) {
  // A template because TClassBuilder<C> is a different type for each styler; member pointers are
  // taken through C, so both stylers must offer every getter and setter named here. An entry added
  // to this list appears in both. Color and ColorHot are objects, as in TToolBarAppearance, while
  // the border and handle colours are plain integers. BackGroundTransparent, BackGroundDisplay and
  // SystemFont pass defaults; DragGripStyle does not.
  P.Component("RadUdirEtyler", &C::RadUdirEtyler, &C::SetRadUdirEtyler)
      .Object("BackGround", &C::BackGround, &C::SetBackGround)
      .Bool("BackGroundTransparent", &C::BackGroundTransparent, &C::SetBackGroundTransparent, true)
      .Enum("BackGroundDisplay", BackGroundDisplayInfo(), &C::BackGroundDisplay, &C::SetBackGroundDisplay, bdTile)
          VIE_COLOR(C, BorderColor) VIE_COLOR(C, BorderColorHot)
      .Object("ButtonAppearance", &C::ButtonAppearance, &C::SetButtonAppearance)
      .Object("CaptionAppearance", &C::CaptionAppearance, &C::SetCaptionAppearance)
      .Object("CaptionFont", &C::CaptionFont, &C::SetCaptionFont)
      .Object("ContainerAppearance", &C::ContainerAppearance, &C::SetContainerAppearance)
      .Object("Color", &C::Color, &C::SetColor)
      .Object("ColorHot", &C::ColorHot, &C::SetColorHot)
      .Object("CompactGlowButtonAppearance", &C::CompactGlowButtonAppearance, &C::SetCompactGlowButtonAppearance)
      .Object("DockColor", &C::DockColor, &C::SetDockColor)
      .Enum("DragGripStyle", DragGripStyleInfo(), &C::DragGripStyle, &C::SetDragGripStyle)
      .Object("DragGripImage", &C::DragGripImage, &C::SetDragGripImage)
          VIE_COLOR(C, FloatingWindowBorderColor)
      .Int("FloatingWindowBorderWidth", &C::FloatingWindowBorderWidth, &C::SetFloatingWindowBorderWidth)
      .Object("Font", &C::Font, &C::SetFont)
      .Object("GlowButtonAppearance", &C::GlowButtonAppearance, &C::SetGlowButtonAppearance)
      .Object("GroupAppearance", &C::GroupAppearance, &C::SetGroupAppearance)
      .Object("PageAppearance", &C::PageAppearance, &C::SetPageAppearance)
      .Object("PagerCaption", &C::PagerCaption, &C::SetPagerCaption)
      .Object("QATAppearance", &C::QATAppearance, &C::SetQATAppearance)
      .Object("RightHandleImage", &C::RightHandleImage, &C::SetRightHandleImage)
          VIE_COLOR(C, RightHandleColor) VIE_COLOR(C, RightHandleColorTo) VIE_COLOR(C, RightHandleColorHot)
              VIE_COLOR(C, RightHandleColorHotTo) VIE_COLOR(C, RightHandleColorDown)
                  VIE_COLOR(C, RightHandleColorDownTo)
      .Object("TabAppearance", &C::TabAppearance, &C::SetTabAppearance)
      .Bool("SystemFont", &C::SystemFont, &C::SetSystemFont, true);
}

// Belongs to the office styler's Style only; the fantasy styler has a list of its own, and both
// lists are registered under different type names.
const TEnumInfo* OfficeStyleInfo() {
  static const TEnumInfo* info = RegisterEnum(
      "TToolBarStyle", {"bsOffice2003Blue", "bsOffice2003Silver", "bsOffice2003Olive", "bsOffice2003Classic",
                        "bsOffice2007Luna", "bsOffice2007Obsidian", "bsWindowsXP", "bsWhidbeyStyle", "bsCustom",
                        "bsOffice2007Silver", "bsOfficeXP", "bsWindowsVista", "bsWindows7", "bsTerminal"});
  return info;
}

const TEnumInfo* FantasyStyleInfo() {
  static const TEnumInfo* info = RegisterEnum(
      "TToolBarFantasyStyle", {"bsArctic", "bsAquaBlue", "bsChocolate", "bsMacOS", "bsSilverFox", "bsSoftSand",
                               "bsTerminalGreen", "bsTextured", "bsWindowsClassic", "bsUser", "bsWhidbey"});
  return info;
}

// Used for the Bevel property, whose default is passed as a plain 0 instead of a named value.
const TEnumInfo* OfficeStylerBevelCutInfo() {
  static const TEnumInfo* info = RegisterEnum("TBevelCut", {"bvNone", "bvLowered", "bvRaised", "bvSpace"});
  return info;
}

// Registers Style and AutoThemeAdapt, then the set shared with the fantasy styler, then the
// properties only the office styler adds. The Style setter is SetToolBarStyle, which does not
// follow the Set plus name pattern.
void TVivIzizEzuOfficeStyler::Publish(TClassBuilder<TVivIzizEzuOfficeStyler>& P) {
  // Style has no stream default, so every style, bsOffice2003Blue included, is stored
  // and comes back when the form is loaded.
  P.Enum("Style", OfficeStyleInfo(), &TVivIzizEzuOfficeStyler::Style, &TVivIzizEzuOfficeStyler::SetToolBarStyle)
      .Bool("AutoThemeAdapt", &TVivIzizEzuOfficeStyler::AutoThemeAdapt,
            &TVivIzizEzuOfficeStyler::SetAutoThemeAdapt, false);
  // Takes the builder by reference, so the shared entries land in the same class description as
  // those before and after; the chain is merely split into three statements.
  PublishStylerProperties(P);
  using O = TVivIzizEzuOfficeStyler;
  // FormBorderColor and SysButtonColor are spelled out because VIE_COLOR has no place for the
  // clBlack default; each still needs its own Consts call right after Int. ComponentStyle is set
  // through SetComponentStyleValue, so it could not use a name-pasting macro either.
  P.Bool("Transparent", &O::Transparent, &O::SetTransparent, false)
      .Bool("RoundEdges", &O::RoundEdges, &O::SetRoundEdges, true)
      .Bool("UseBevel", &O::UseBevel, &O::SetUseBevel, false)
      .Enum("Bevel", OfficeStylerBevelCutInfo(), &O::Bevel, &O::SetBevel, 0)
      .Enum("ComponentStyle", DUZERazavInfo(), &O::ComponentStyle, &O::SetComponentStyleValue, tsOffice2003Blue)
      .Int("FormBorderColor", &O::FormBorderColor, &O::SetFormBorderColor, clBlack)
      .Consts(ColorConsts())
      .Int("SysButtonColor", &O::SysButtonColor, &O::SetSysButtonColor, clBlack)
      .Consts(ColorConsts());
}

// Adds only Style to the shared set, with its own enumeration and again without a default. The
// bevel, transparency and form border entries of the office styler are not published here, so
// moving one into PublishStylerProperties would require matching members in this class too.
void TVivIzizEzuFantasyStyler::Publish(TClassBuilder<TVivIzizEzuFantasyStyler>& P) {
  P.Enum("Style", FantasyStyleInfo(), &TVivIzizEzuFantasyStyler::Style, &TVivIzizEzuFantasyStyler::SetToolBarStyle);
  PublishStylerProperties(P);
}


}  // namespace VivIzizEzu
