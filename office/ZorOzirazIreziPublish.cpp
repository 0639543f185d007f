// Published properties of the pager's classes (form reading and writing).
#include "office/ZorOzirazIrezi.h"
#include "office/ZorOzirazIreziStylers.h"
#include "platform/vcl/TypInfo.h"

using namespace ZorOzirazIrezi;

namespace {
// Describes the properties of the pager, its pages, its settings objects and its stylers to the
// form reader and writer, with the accessors to use and, for many of them, a default. The helpers
// at the top register the names of an enumeration on first use and then hand out the same pointer,
// which the Publish methods pass on with properties of that type. Each Publish method with
// something to add fills the builder it is given. Calls such as Consts and Stored qualify the
// property added just before them, so a chain can't be reordered call by call.
const TEnumInfo* Names(const char* Type, std::initializer_list<const char*> Values) { return RegisterEnum(Type, Values); }
// The static local runs the registration once, on the first call. The ten gradient properties of
// TVistaBackground and TCustomTabAppearance therefore share one table instead of registering the
// type again each time.
const TEnumInfo* GradientNames() {
  // Names are passed without numbers, so a name stands for the value at its place in the list:
  // ggRadial is 0, ggVertical is 1. The order has to follow the enumeration, or a stored name
  // would load as another gradient.
  static const TEnumInfo* i = Names("TGDIPGradient", {"ggRadial", "ggVertical", "ggDiagonalForward", "ggDiagonalBackward"});
  return i;
}
const TEnumInfo* AlignNames() {
  // taCenter comes last, at 2, and not between left and right. Sorting the list by place on screen
  // would swap centred and right-aligned text.
  static const TEnumInfo* i = Names("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
  return i;
}
const TEnumInfo* AntiAliasEnum() {
  // The middle name, at 1, is the default of the pager's AntiAlias property, so choosing aaNone at
  // 0 is a change that has to be stored.
  static const TEnumInfo* i = Names("TAntiAlias", {"aaNone", "aaClearType", "aaAntiAlias"});
  return i;
}
const TEnumInfo* HintPosEnum() {
  // The order is not symmetrical: the shpAboveTop names run plain, left, right, while the
  // shpBelowBottom group has a fourth name, shpBelowBottomCenter, that closes the list at 16. A
  // new name belongs at the place the enumeration gives it, not next to its look-alikes.
  static const TEnumInfo* i = Names(
      "TShortCutHintPos",
      {"shpLeft", "shpTop", "shpRight", "shpBottom", "shpCenter", "shpAuto", "shpTopLeft", "shpTopRight",
       "shpAboveTop", "shpAboveTopLeft", "shpAboveTopRight", "shpBottomLeft", "shpBottomRight", "shpBelowBottom",
       "shpBelowBottomLeft", "shpBelowBottomRight", "shpBelowBottomCenter"});
  return i;
}
const TEnumInfo* TabPositionNames() {
  // The sides run top, bottom, left, right here, but left, top, right, bottom in
  // ImagePositionNames. Number 0 is tpTop in one and ipLeft in the other, so neither list can
  // serve for the other type.
  static const TEnumInfo* i = Names("TTabPosition", {"tpTop", "tpBottom", "tpLeft", "tpRight"});
  return i;
}
const TEnumInfo* ImagePositionNames() {
  static const TEnumInfo* i = Names("TImagePosition", {"ipLeft", "ipTop", "ipRight", "ipBottom"});
  return i;
}
const TEnumInfo* ShapeNames() {
  static const TEnumInfo* i = Names("TDizTabShape", {"tsRectangle", "tsLeftRamp", "tsRightRamp", "tsLeftRightRamp"});
  return i;
}
const TEnumInfo* DirectionNames() {
  static const TEnumInfo* i = Names("TGradientDirection", {"gdHorizontal", "gdVertical"});
  return i;
}
const TEnumInfo* CloseOnTabPosNames() {
  // cpRight precedes cpLeft, so the pager's default cpRight is value 0.
  static const TEnumInfo* i = Names("TCloseOnTabPos", {"cpRight", "cpLeft"});
  return i;
}
const TEnumInfo* OfficeStyleNames() {
  // psCustom sits inside the list, at 8 counted from zero, with psOffice2007Silver at 9 to
  // psTerminal at 12 behind it. Code can't treat it as the last value or test for presets with a
  // simple "less than psCustom".
  static const TEnumInfo* i =
      Names("TOfficePagerStyle", {"psOffice2003Blue", "psOffice2003Silver", "psOffice2003Olive", "psOffice2003Classic",
                                  "psOffice2007Luna", "psOffice2007Obsidian", "psWindowsXP", "psWhidbey", "psCustom",
                                  "psOffice2007Silver", "psWindowsVista", "psWindows7", "psTerminal"});
  return i;
}
const TEnumInfo* FantasyStyleNames() {
  // A type of its own, although its names share the ps prefix with the office styles. Both stylers
  // publish a property called Style, and the table passed with it tells which set of names
  // applies.
  static const TEnumInfo* i =
      Names("TOfficePagerFantasyStyle", {"psArctic", "psAquaBlue", "psChocolate", "psMacOS", "psSilverFox",
                                         "psSoftSand", "psTerminalGreen", "psTextured", "psWindowsClassic", "psUser"});
  return i;
}
}  // namespace

// The last argument of a call is the value at which a property may be left out of the form. It has
// to equal what a new object starts with, because a property left out keeps that starting value on
// loading.
void TPagerTabSettings::Publish(TClassBuilder<TPagerTabSettings>& P) {
  using S = TPagerTabSettings;
  // Height shows the effect of a default: tabs left at 26 need no entry in the form, tabs set to
  // 30 do.
  P.Int("LeftMargin", &S::LeftMargin, &S::SetLeftMargin, 4)
      .Int("RightMargin", &S::RightMargin, &S::SetRightMargin, 4)
      .Int("Height", &S::Height, &S::SetHeight, 26)
      .Int("StartMargin", &S::StartMargin, &S::SetStartMargin)  // always written
      .Int("Spacing", &S::Spacing, &S::SetSpacing, 4)
      .Int("Width", &S::Width, &S::SetWidth, 0)
      .Bool("WordWrap", &S::WordWrap, &S::SetWordWrap, false)
      .Enum("ImagePosition", ImagePositionNames(), &S::ImagePosition, &S::SetImagePosition, ipLeft)
      .Int("Rounding", &S::Rounding, &S::SetRounding, 1)
      .Enum("Shape", ShapeNames(), &S::Shape, &S::SetShape, tsRectangle)
      .Enum("Alignment", AlignNames(), &S::Alignment, &S::SetAlignment, taLeftJustify);
}

// Steps alone has a default here. The two colours and Direction have none, so no value of theirs
// counts as unchanged.
void TGradientBackground::Publish(TClassBuilder<TGradientBackground>& P) {
  using G = TGradientBackground;
  // One table of colour constants serves both colours, which lets a form hold a name such as
  // clWhite in place of a number.
  const TIntConsts* colors = ColorConsts();
  // OnChange takes a single member pointer: the event is read and assigned through the member
  // itself, with no setter in between.
  P.Int("Steps", &G::Steps, &G::SetSteps, 64)
      .Int("Color", &G::Color, &G::SetColor).Consts(colors)
      .Int("ColorTo", &G::ColorTo, &G::SetColorTo).Consts(colors)
      .Enum("Direction", DirectionNames(), &G::Direction, &G::SetDirection)
      .Event("OnChange", &G::OnChange);
}

// Covers two gradients, the upper from Color to ColorTo and the mirror from ColorMirror to
// ColorMirrorTo, each with its own gradient kind. Steps, Color and ColorTo look like those of
// TGradientBackground but are listed with this class's accessors, as the builder is typed for one
// class.
void TVistaBackground::Publish(TClassBuilder<TVistaBackground>& P) {
  using V = TVistaBackground;
  const TIntConsts* colors = ColorConsts();
  P.Int("Steps", &V::Steps, &V::SetSteps, 64)
      .Int("Color", &V::Color, &V::SetColor).Consts(colors)
      .Int("ColorTo", &V::ColorTo, &V::SetColorTo).Consts(colors)
      .Event("OnChange", &V::OnChange)
      .Int("ColorMirror", &V::ColorMirror, &V::SetColorMirror).Consts(colors)
      .Int("ColorMirrorTo", &V::ColorMirrorTo, &V::SetColorMirrorTo).Consts(colors)
      .Int("BorderColor", &V::BorderColor, &V::SetBorderColor).Consts(colors)
      .Enum("GradientMirror", GradientNames(), &V::GradientMirror, &V::SetGradientMirror)
      .Enum("Gradient", GradientNames(), &V::Gradient, &V::SetGradient);
}

// Two ways of writing are mixed here. BorderColorHot, ShadowColor and the HighLight colours pass
// the same member as reader and writer, so loading stores them directly and runs no setter; the
// other colours go through one. Giving a direct member a side effect would take a setter both here
// and where ApplyFull assigns the member.
void TCustomTabAppearance::Publish(TClassBuilder<TCustomTabAppearance>& P) {
  using A = TCustomTabAppearance;
  // Consts acts on the Int just before it, so a new colour needs its own Consts(c) call to get the
  // constant names.
  const TIntConsts* c = ColorConsts();
  // None of these has a fixed default, since the starting value depends on the style:
  // ColorSelected is 0xFCDCC4 under psOffice2003Blue but 0xFEF6F0 under psOffice2007Luna. The
  // office styler's StoredBaseline works from the current style instead.
  P.Int("BorderColor", &A::BorderColor, &A::SetBorderColor).Consts(c)
      .Int("BorderColorHot", &A::BorderColorHot, &A::BorderColorHot).Consts(c)
      .Int("Color", &A::Color, &A::SetColor).Consts(c)
      .Int("ColorTo", &A::ColorTo, &A::SetColorTo).Consts(c)
      .Int("ColorHot", &A::ColorHot, &A::SetColorHot).Consts(c)
      .Int("ColorHotTo", &A::ColorHotTo, &A::SetColorHotTo).Consts(c)
      .Int("ColorSelectedTo", &A::ColorSelectedTo, &A::SetColorSelectedTo).Consts(c)
      .Int("BorderColorDisabled", &A::BorderColorDisabled, &A::SetBorderColorDisabled).Consts(c)
      .Int("BorderColorSelected", &A::BorderColorSelected, &A::SetBorderColorSelected).Consts(c)
      .Int("ColorDisabled", &A::ColorDisabled, &A::SetColorDisabled).Consts(c)
      .Int("ColorDisabledTo", &A::ColorDisabledTo, &A::SetColorDisabledTo).Consts(c)
      .Int("ColorSelected", &A::ColorSelected, &A::SetColorSelected).Consts(c)
      .Int("ColorMirror", &A::ColorMirror, &A::SetColorMirror).Consts(c)
      .Int("ColorMirrorTo", &A::ColorMirrorTo, &A::SetColorMirrorTo).Consts(c)
      .Int("ColorMirrorHot", &A::ColorMirrorHot, &A::SetColorMirrorHot).Consts(c)
      .Int("ColorMirrorHotTo", &A::ColorMirrorHotTo, &A::SetColorMirrorHotTo).Consts(c)
      .Enum("GradientMirror", GradientNames(), &A::GradientMirror, &A::SetGradientMirror)
      .Enum("GradientMirrorHot", GradientNames(), &A::GradientMirrorHot, &A::SetGradientMirrorHot)
      .Enum("Gradient", GradientNames(), &A::Gradient, &A::SetGradient)
      .Enum("GradientHot", GradientNames(), &A::GradientHot, &A::SetGradientHot)
      .Int("ColorMirrorDisabledTo", &A::ColorMirrorDisabledTo, &A::SetColorMirrorDisabledTo).Consts(c)
      .Int("ColorMirrorDisabled", &A::ColorMirrorDisabled, &A::SetColorMirrorDisabled).Consts(c)
      .Int("ColorMirrorSelectedTo", &A::ColorMirrorSelectedTo, &A::SetColorMirrorSelectedTo).Consts(c)
      .Int("ColorMirrorSelected", &A::ColorMirrorSelected, &A::SetColorMirrorSelected).Consts(c)
      .Enum("GradientSelected", GradientNames(), &A::GradientSelected, &A::SetGradientSelected)
      .Enum("GradientDisabled", GradientNames(), &A::GradientDisabled, &A::SetGradientDisabled)
      .Enum("GradientMirrorSelected", GradientNames(), &A::GradientMirrorSelected, &A::SetGradientMirrorSelected)
      .Enum("GradientMirrorDisabled", GradientNames(), &A::GradientMirrorDisabled, &A::SetGradientMirrorDisabled)
      .Int("TextColorDisabled", &A::TextColorDisabled, &A::SetTextColorDisabled).Consts(c)
      .Int("TextColorSelected", &A::TextColorSelected, &A::SetTextColorSelected).Consts(c)
      .Int("TextColor", &A::TextColor, &A::SetTextColor).Consts(c)
      .Int("TextColorHot", &A::TextColorHot, &A::SetTextColorHot).Consts(c)
      .Int("BorderColorSelectedHot", &A::BorderColorSelectedHot, &A::SetBorderColorSelectedHot).Consts(c)
      .Int("BorderColorDown", &A::BorderColorDown, &A::SetBorderColorDown).Consts(c)
      .Object("Font", &A::Font, &A::SetFont)
      .Int("HighLightColorHot", &A::HighLightColorHot, &A::HighLightColorHot).Consts(c)
      .Int("ShadowColor", &A::ShadowColor, &A::ShadowColor).Consts(c)
      .Int("HighLightColorDown", &A::HighLightColorDown, &A::HighLightColorDown).Consts(c)
      .Int("HighLightColorSelected", &A::HighLightColorSelected, &A::HighLightColorSelected).Consts(c)
      .Int("HighLightColorSelectedHot", &A::HighLightColorSelectedHot, &A::HighLightColorSelectedHot).Consts(c)
      .Int("HighLightColor", &A::HighLightColor, &A::HighLightColor).Consts(c);
}

void TTabAppearance::Publish(TClassBuilder<TTabAppearance>& P) {
  // BackGround is an object with properties of its own, so its colours are described by its class
  // and not repeated here. The tab colours are listed in TCustomTabAppearance::Publish.
  P.Object("BackGround", &TTabAppearance::BackGround, &TTabAppearance::SetBackGround);
}

// Publishes nothing. The base styler supplies the appearance objects, but each concrete styler
// lists them itself and so controls where they stand relative to its own Style.
void TCustomZorOzirazIreziStyler::Publish(TClassBuilder<TCustomZorOzirazIreziStyler>&) {}

void TZorOzirazIreziOfficeStyler::Publish(TClassBuilder<TZorOzirazIreziOfficeStyler>& P) {
  using S = TZorOzirazIreziOfficeStyler;
  // Style comes before the appearance objects because its setter overwrites their colours with the
  // preset. Read first, it lays down the preset and colours read later stay; read last, it would
  // wipe out customised ones. The default psOffice2003Blue is the style the constructor ends on.
  P.Enum("Style", OfficeStyleNames(), &S::Style, &S::SetOfficePagerStyle, psOffice2003Blue)
      .Bool("AutoThemeAdapt", &S::AutoThemeAdapt, &S::SetAutoThemeAdapt, false)
      .Object("TabAppearance", &S::TabAppearance, &S::SetTabAppearance)
      .Object("PageAppearance", &S::PageAppearance, &S::SetPageAppearance)
      .Object("GlowButtonAppearance", &S::GlowButtonAppearance, &S::SetGlowButtonAppearance);
}

void TZorOzirazIreziFantasyStyler::Publish(TClassBuilder<TZorOzirazIreziFantasyStyler>& P) {
  using S = TZorOzirazIreziFantasyStyler;
  // The default matches the style set in the constructor, so a form without a Style entry still
  // comes up as psChocolate. Changing one means changing the other.
  P.Enum("Style", FantasyStyleNames(), &S::Style, &S::SetOfficePagerStyle, psChocolate)
      .Object("TabAppearance", &S::TabAppearance, &S::SetTabAppearance)
      .Object("PageAppearance", &S::PageAppearance, &S::SetPageAppearance)
      .Object("GlowButtonAppearance", &S::GlowButtonAppearance, &S::SetGlowButtonAppearance);
}

// The hints use the same member for reading and writing, so assigning one runs no setter, unlike
// the switches and pictures. Their defaults are the English texts themselves, which must stay
// equal to what a new object holds, or a hint left out of a form would load with another text.
void TPageButtonSettings::Publish(TClassBuilder<TPageButtonSettings>& P) {
  using B = TPageButtonSettings;
  P.Bool("CloseButton", &B::CloseButton, &B::SetCloseButton, false)
      .Bool("PageListButton", &B::PageListButton, &B::SetPageListButton, false)
      .Bool("FirstButton", &B::FirstButton, &B::SetFirstButton, false)
      .Bool("LastButton", &B::LastButton, &B::SetLastButton, false)
      .Bool("ScrollButtonsAlways", &B::ScrollButtonsAlways, &B::SetScrollButtonsAlways, false)
      .Object("CloseButtonPicture", &B::CloseButtonPicture, &B::SetCloseButtonPicture)
      .Object("PageListButtonPicture", &B::PageListButtonPicture, &B::SetPageListButtonPicture)
      .Object("ScrollButtonPrevPicture", &B::ScrollButtonPrevPicture, &B::SetScrollButtonPrevPicture)
      .Object("ScrollButtonNextPicture", &B::ScrollButtonNextPicture, &B::SetScrollButtonNextPicture)
      .Object("ScrollButtonFirstPicture", &B::ScrollButtonFirstPicture, &B::SetScrollButtonFirstPicture)
      .Object("ScrollButtonLastPicture", &B::ScrollButtonLastPicture, &B::SetScrollButtonLastPicture)
      .Str("CloseButtonHint", &B::CloseButtonHint, &B::CloseButtonHint, "Close")
      .Str("PageListButtonHint", &B::PageListButtonHint, &B::PageListButtonHint, "Page List")
      .Str("ScrollButtonPrevHint", &B::ScrollButtonPrevHint, &B::ScrollButtonPrevHint, "Previous")
      .Str("ScrollButtonNextHint", &B::ScrollButtonNextHint, &B::ScrollButtonNextHint, "Next")
      .Str("ScrollButtonFirstHint", &B::ScrollButtonFirstHint, &B::ScrollButtonFirstHint, "First")
      .Str("ScrollButtonLastHint", &B::ScrollButtonLastHint, &B::ScrollButtonLastHint, "Last");
}

void TDizOfficePage::Publish(TClassBuilder<TDizOfficePage>& P) {
  // DoubleBuffered is inherited, so it is named here without accessors, only to give it the
  // default true. A page with it switched off is then the case that needs storing.
  P.Redeclare("DoubleBuffered", true);
  using G = TDizOfficePage;
  // ImageIndex defaults to -1, the usual VCL value for no image, since 0 already picks the first
  // image of a list. TabVisible, TabEnabled and ShowClose start from true and the other switches
  // from false. Stored(false) belongs to PageIndex: a property inserted between the two would
  // become the unstored one.
  P.WStr("WideCaption", &G::WideCaption, &G::SetWideCaption)
      .Object("Picture", &G::Picture, &G::SetPicture)
      .Object("DisabledPicture", &G::DisabledPicture, &G::SetDisabledPicture)
      .Int("ImageIndex", &G::ImageIndex, &G::SetImageIndex, -1)
      .Str("TabHint", &G::TabHint, &G::SetTabHint)
      .Bool("TabVisible", &G::TabVisible, &G::SetTabVisible, true)
      .Bool("TabEnabled", &G::TabEnabled, &G::SetTabEnabled, true)
      .Bool("ShowClose", &G::ShowClose, &G::SetShowClose, true)
      .Bool("ShowCheckBox", &G::ShowCheckBox, &G::SetShowCheckBox, false)
      .Bool("Checked", &G::Checked, &G::SetChecked, false)
      .Object("TabAppearance", &G::TabAppearance, &G::SetTabAppearance)
      .Bool("UseTabAppearance", &G::UseTabAppearance, &G::SetUseTabAppearance, false)
      .Object("PageAppearance", &G::PageAppearance, &G::SetPageAppearance)
      .Bool("UsePageAppearance", &G::UsePageAppearance, &G::SetUsePageAppearance, false)
      .Object("OfficeHint", &G::OfficeHint, &G::SetOfficeHint)
      .Str("ShortCutHint", &G::ShortCutHint, &G::SetShortCutHint)
      .Enum("ShortCutHintPos", HintPosEnum(), &G::ShortCutHintPos, &G::SetShortCutHintPos, shpTop)
      // The place among the pager's pages; a stored form gives it by the order of its pages.
      .Int("PageIndex", &G::PageIndex, &G::SetPageIndex)
      .Stored(false)
      .Event("OnShow", &G::OnShow)
      .Event("OnHide", &G::OnHide);
}

void TZorOzirazIrezi::Publish(TClassBuilder<TZorOzirazIrezi>& P) {
  // The pager gets the same default as its pages; the two are set separately, so a change to one
  // does not reach the other.
  P.Redeclare("DoubleBuffered", true);
  using Z = TZorOzirazIrezi;
  // Component entries refer to other components, which VCL forms store by name, while Object
  // entries are sub-objects stored property by property. RotateTabLeftRight and Glow are the two
  // switches here that default to true. Version can be read like other properties, but
  // Stored(false) keeps it out of the form, so an old text can't come back on loading.
  P.Component("ActivePage", &Z::ActivePage, &Z::SetActivePage)
      .Component("ZorOzirazIreziStyler", &Z::ZorOzirazIreziStyler, &Z::SetOfficePagerStyler)
      .Object("TabSettings", &Z::TabSettings, &Z::SetTabSettings)
      .Enum("TabPosition", TabPositionNames(), &Z::TabPosition, &Z::SetTabPosition, tpTop)
      .Bool("RotateTabLeftRight", &Z::RotateTabLeftRight, &Z::SetRotateTabLeftRight, true)
      .Int("PageMargin", &Z::PageMargin, &Z::SetPageMargin, 1)
      .Object("ButtonSettings", &Z::ButtonSettings, &Z::SetButtonSettings)
      .Bool("CloseOnTab", &Z::CloseOnTab, &Z::SetCloseOnTab, false)
      .Enum("CloseOnTabPosition", CloseOnTabPosNames(), &Z::CloseOnTabPosition, &Z::SetCloseOnTabPosition, cpRight)
      .Bool("ShowCloseOnNonSelectedTabs", &Z::ShowCloseOnNonSelectedTabs, &Z::SetShowCloseOnNonSelectedTabs, false)
      .Bool("ShowNonSelectedTabs", &Z::ShowNonSelectedTabs, &Z::SetShowNonSelectedTabs, false)
      .Bool("FreeOnClose", &Z::FreeOnClose, &Z::SetFreeOnClose, false)
      .Component("PageListMenu", &Z::PageListMenu, &Z::SetPageListMenu)
      .Component("Images", &Z::Images, &Z::SetImages)
      .Component("DisabledImages", &Z::DisabledImages, &Z::SetDisabledImages)
      .Enum("AntiAlias", AntiAliasEnum(), &Z::AntiAlias, &Z::SetAntiAlias, aaClearType)
      .Bool("Transparent", &Z::Transparent, &Z::SetTransparent, false)
      .Bool("Glow", &Z::Glow, &Z::SetGlow, true)
      .Bool("ShowTabHint", &Z::ShowTabHint, &Z::SetShowTabHint, false)
      .Object("OfficeHint", &Z::OfficeHint, &Z::SetOfficeHint)
      .Bool("ShowShortCutHints", &Z::ShowShortCutHints, &Z::SetShowShortCutHints, false)
      .Bool("TabReorder", &Z::TabReorder, &Z::SetTabReorder, false)
      .Str("Version", &Z::Version, &Z::SetVersion).Stored(false)
      .Event("OnChanging", &Z::OnChanging)
      .Event("OnChange", &Z::OnChange)
      .Event("OnClosePage", &Z::OnClosePage)
      .Event("OnClosedPage", &Z::OnClosedPage)
      .Event("OnPageListClick", &Z::OnPageListClick)
      .Event("OnTabMoved", &Z::OnTabMoved)
      .Event("OnDrawTab", &Z::OnDrawTab)
      .Event("OnTabClick", &Z::OnTabClick)
      .Event("OnTabDblClick", &Z::OnTabDblClick)
      .Event("OnTabRightClick", &Z::OnTabRightClick)
      .Event("OnTabCheckBoxClick", &Z::OnTabCheckBoxClick)
      .Event("OnFirstClick", &Z::OnFirstClick)
      .Event("OnPrevClick", &Z::OnPrevClick)
      .Event("OnNextClick", &Z::OnNextClick)
      .Event("OnLastClick", &Z::OnLastClick);
}

