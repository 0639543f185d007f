// The published properties of the tool bar and its items, as stored forms name them.
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuInternal.h"

namespace VivIzizEzu {

namespace {
// The helpers in this namespace share one shape: a function-local static registers the enum on the
// first call, and later calls return the same pointer. Registration therefore happens when a
// Publish first asks for it, not during static initialization, where the order between source
// files is not fixed, and it runs once however many properties use the helper.
const TEnumInfo* GlyphPositionInfo() {
  // No numeric values are passed, so a name's place in the list is all that ties it here to an
  // enumerator: gpLeft is place 0, gpBottom place 3. Keep the order in step with the enum's
  // declaration. Stored forms hold the spellings, so renaming one affects forms already saved.
  static const TEnumInfo* info = RegisterEnum("TGlyphPosition", {"gpLeft", "gpTop", "gpRight", "gpBottom"});
  return info;
}
// Serves two kinds of property: the bar's DockableTo, which is a set of sides, and Position on the
// button and the menu button, which is a single side. A change to the list reaches all three.
const TEnumInfo* DockAlignInfo() {
  static const TEnumInfo* info = RegisterEnum("TDockAlign", {"daLeft", "daTop", "daRight", "daBottom"});
  return info;
}
const TEnumInfo* ToolButtonStyleInfo() {
  static const TEnumInfo* info = RegisterEnum("TDizToolButtonStyle", {"tasButton", "tasCheck"});
  return info;
}
const TEnumInfo* SeparatorStyleInfo() {
  static const TEnumInfo* info = RegisterEnum("TDizSeparatorStyle", {"ssOffice2003", "ssBlank"});
  return info;
}
// The bar's default is the middle name, aaClearType, so aaNone, although it comes first, is a
// departure from the default and has to be stored.
const TEnumInfo* AntiAliasInfo() {
  static const TEnumInfo* info = RegisterEnum("TAntiAlias", {"aaNone", "aaClearType", "aaAntiAlias"});
  return info;
}
const TEnumInfo* AlignmentInfo() {
  // Right comes before centre, so taCenter is place 2 and not the place 1 that a left-to-right
  // reading would suggest.
  static const TEnumInfo* info = RegisterEnum("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
  return info;
}
const TEnumInfo* DockModeInfo() {
  static const TEnumInfo* info =
      RegisterEnum("TDockMode", {"dmAll", "dmAllParentDockPanels", "dmParentDockPanelOnly"});
  return info;
}
const TEnumInfo* PersistenceLocationInfo() {
  static const TEnumInfo* info = RegisterEnum("TPersistenceLocation", {"plRegistry", "plIniFile"});
  return info;
}
const TEnumInfo* CaptionPositionInfo() {
  static const TEnumInfo* info = RegisterEnum("TCaptionPosition", {"cpTop", "cpBottom"});
  return info;
}
}  // namespace

// Works on the class, not on an instance: the builder receives member pointers, so nothing here
// can depend on the state of a particular bar. A default given here only describes the property
// and sets nothing. It has to equal the value a new bar starts with, or a bar whose property was
// left out of the form would load with a different one.
void TVivIzizEzu::Publish(TClassBuilder<TVivIzizEzu>& P) {
  // DoubleBuffered is inherited, so it is named without accessors and only its default is restated
  // for this class.
  P.Redeclare("DoubleBuffered", true);
  using C = TVivIzizEzu;
  // A trailing value is the default, at which a property need not be stored: a CaptionHeight of 16
  // can be left out, 20 is written. Stored(false) names no property and applies to the one added
  // just before it, Version, so nothing may be inserted between the two. AutoSize goes through
  // SetAutoSizeEx, unlike the button's, which uses SetAutoSize. Events take a single member
  // pointer and no setter.
  P.Bool("AllowFloating", &C::AllowFloating, &C::SetAllowFloating, true)
      .Enum("AntiAlias", AntiAliasInfo(), &C::AntiAlias, &C::SetAntiAlias, aaClearType)
      .Bool("AutoArrangeButtons", &C::AutoArrangeButtons, &C::SetAutoArrangeButtons, true)
      .Bool("AutoDockOnClose", &C::AutoDockOnClose, &C::SetAutoDockOnClose, false)
      .Bool("AutoMDIButtons", &C::AutoMDIButtons, &C::SetAutoMDIButtons, false)
      .Bool("AutoOptionMenu", &C::AutoOptionMenu, &C::SetAutoOptionMenu, false)
      .Bool("AutoPositionControls", &C::AutoPositionControls, &C::SetAutoPositionControls, true)
      .Bool("AutoSize", &C::AutoSize, &C::SetAutoSizeEx, true)
      .Bool("Locked", &C::Locked, &C::SetLocked, false)
      .Str("Caption", &C::Caption, &C::SetCaption)
      .Object("CaptionFont", &C::CaptionFont, &C::SetCaptionFont)
      .Int("CaptionHeight", &C::CaptionHeight, &C::SetCaptionHeight, 16)
      .Enum("CaptionPosition", CaptionPositionInfo(), &C::CaptionPosition, &C::SetCaptionPosition, cpTop)
      .Enum("CaptionAlignment", AlignmentInfo(), &C::CaptionAlignment, &C::SetCaptionAlignment, taLeftJustify)
      .Str("CompactCaption", &C::CompactCaption, &C::SetCompactCaption)
      .Object("CompactPicture", &C::CompactPicture, &C::SetCompactPicture)
      .Int("CompactImageIndex", &C::CompactImageIndex, &C::SetCompactImageIndex, -1)
      .Str("CompactShortCutHint", &C::CompactShortCutHint, &C::SetCompactShortCutHint)
      .Bool("ShowCaption", &C::ShowCaption, &C::SetShowCaption, false)
      .Str("HintOptionButton", &C::HintOptionButton, &C::SetHintOptionButton)
      .Str("HintCloseButton", &C::HintCloseButton, &C::SetHintCloseButton)
      .Bool("ShowRightHandle", &C::ShowRightHandle, &C::SetShowRightHandle, true)
      .Bool("ShowClose", &C::ShowClose, &C::SetShowClose, true)
      .Bool("ShowOptionIndicator", &C::ShowOptionIndicator, &C::SetShowOptionIndicator, true)
      .Set("DockableTo", DockAlignInfo(), &C::DockableTo, &C::SetDockableTo,
           TDockableTo{daLeft, daTop, daRight, daBottom})
      .Enum("DockMode", DockModeInfo(), &C::DockMode, &C::SetDockMode, dmAll)
      .Bool("FullSize", &C::FullSize, &C::SetFullSize, false)
      .Str("TextAutoOptionMenu", &C::TextAutoOptionMenu, &C::SetTextAutoOptionMenu, "Add or Remove Buttons")
      .Str("TextOptionMenu", &C::TextOptionMenu, &C::SetTextOptionMenu, "Options")
      .Component("ToolBarStyler", &C::ToolBarStyler, &C::SetToolBarStyler)
      // Always stored: placing the bar on a parent other than a dock panel or ribbon page
      // switches it off, so a bar that follows its parent's styler there must say so.
      .Bool("ParentStyler", &C::ParentStyler, &C::SetParentStyler)
      .Component("Images", &C::Images, &C::SetImages)
      .Component("DisabledImages", &C::DisabledImages, &C::SetDisabledImages)
      .Component("Menu", &C::Menu, &C::SetMenu)
      .Component("OptionMenu", &C::OptionMenu, &C::SetOptionMenu)
      .Object("OptionDisabledPicture", &C::OptionDisabledPicture, &C::SetOptionDisabledPicture)
      .Object("OptionPicture", &C::OptionPicture, &C::SetOptionPicture)
      .Bool("ParentOptionPicture", &C::ParentOptionPicture, &C::SetParentOptionPicture, true)
      .Int("ToolBarIndex", &C::ToolBarIndex, &C::SetToolBarIndex, -1)
      .Object("OfficeHint", &C::OfficeHint, &C::SetOfficeHint)
      .Str("Version", &C::Version, &C::SetVersion)
      .Stored(false)
      .Event("OnClose", &C::OnClose)
      .Event("OnOptionClick", &C::OnOptionClick)
      .Event("OnCanFloat", &C::OnCanFloat)
      .Event("OnDocked", &C::OnDocked)
      .Event("OnUnDocked", &C::OnUnDocked);
}

void TVivIzizEzuButtonDrawPosition::Publish(TClassBuilder<TVivIzizEzuButtonDrawPosition>& P) {
  using C = TVivIzizEzuButtonDrawPosition;
  // Each property is compared with its own default, so a TextX of 4 is stored even while Enabled
  // is false, and the offsets survive switching Enabled off and on again.
  P.Bool("Enabled", &C::Enabled, &C::SetEnabled, false)
      .Int("TextX", &C::TextX, &C::SetTextX, 0)
      .Int("TextY", &C::TextY, &C::SetTextY, 0)
      .Int("ImageX", &C::ImageX, &C::SetImageX, 0)
      .Int("ImageY", &C::ImageY, &C::SetImageY, 0);
}

void TVivIzizEzuButton::Publish(TClassBuilder<TVivIzizEzuButton>& P) {
  using C = TVivIzizEzuButton;
  // ParentStyler has a default here, unlike on the bar: a button stores it only when it is false.
  // ImageIndex defaults to -1 because 0 is already the first image of a list. Stored(false) again
  // belongs to Version, directly above it.
  P.Bool("AllowAllUp", &C::AllowAllUp, &C::SetAllowAllUp, false)
      .Object("Appearance", &C::Appearance, &C::SetAppearance)
      .Enum("GlyphPosition", GlyphPositionInfo(), &C::GlyphPosition, &C::SetGlyphPosition, gpLeft)
      .Int("GroupIndex", &C::GroupIndex, &C::SetGroupIndex, 0)
      .Bool("Down", &C::Down, &C::SetDown, false)
      .Bool("DropDownButton", &C::DropDownButton, &C::SetDropDownButton, false)
      .Component("DropDownMenu", &C::DropDownMenu, &C::SetDropDownMenu)
      .Bool("DropDownSplit", &C::DropDownSplit, &C::SetDropDownSplit, true)
      .Bool("AutoSize", &C::AutoSize, &C::SetAutoSize, true)
      .Object("DrawPosition", &C::DrawPosition, &C::SetDrawPosition)
      .Object("Glyph", &C::Glyph, &C::SetGlyph)
      .Object("GlyphHot", &C::GlyphHot, &C::SetGlyphHot)
      .Object("GlyphDown", &C::GlyphDown, &C::SetGlyphDown)
      .Object("GlyphChecked", &C::GlyphChecked, &C::SetGlyphChecked)
      .Object("GlyphDisabled", &C::GlyphDisabled, &C::SetGlyphDisabled)
      .Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1)
      .Object("Picture", &C::Picture, &C::SetPicture)
      .Object("PictureDisabled", &C::PictureDisabled, &C::SetPictureDisabled)
      .Bool("ParentStyler", &C::ParentStyler, &C::SetParentStyler, true)
      .Enum("Position", DockAlignInfo(), &C::Position, &C::SetPosition, daTop)
      .Bool("Shaded", &C::Shaded, &C::SetShaded, true)
      .Bool("ShowCaption", &C::ShowCaption, &C::SetShowCaption, false)
      .Object("OfficeHint", &C::OfficeHint, &C::SetOfficeHint)
      .Enum("Style", ToolButtonStyleInfo(), &C::Style, &C::SetStyle, tasButton)
      .Str("Version", &C::Version, &C::SetVersion)
      .Stored(false)
      .Event("OnDropDown", &C::OnDropDown);
}

// The inherited properties are cut down first and the separator's own two added afterwards, which
// is why SeparatorStyle and LineColor are not in the list of names to keep. A property the base
// gains later stays hidden here until its name is added to that list.
void TVivIzizEzuSeparator::Publish(TClassBuilder<TVivIzizEzuSeparator>& P) {
  using C = TVivIzizEzuSeparator;
  // Of the framework's control only the name, tag, bounds, cursor, hint and help.
  P.WithdrawAllBut({"Tag", "Left", "Top", "Width", "Height", "Cursor", "Hint", "HelpContext"})
      .Enum("SeparatorStyle", SeparatorStyleInfo(), &C::SeparatorStyle, &C::SetSeparatorStyle, ssOffice2003)
      .Int("LineColor", &C::LineColor, &C::SetLineColor);
}

// Withdraw lists what to remove, the reverse of the separator's list of what to keep, so a
// property newly added to the base does show up on menu buttons unless it is named here.
void TVivIzizEzuMenuButton::Publish(TClassBuilder<TVivIzizEzuMenuButton>& P) {
  // Always auto-sized, with no pop-up menu of its own and no mouse button events: a menu
  // button is pressed for its drop-down menu.
  P.Withdraw({"AutoSize", "PopupMenu", "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp"});
  using C = TVivIzizEzuMenuButton;
  // Much of this repeats the button's list with the same defaults, so a default changed there
  // usually needs the same change here. The grouping and check properties, AllowAllUp, GroupIndex,
  // Down and Style, are not added, nor are DrawPosition and PictureDisabled.
  P.Object("Appearance", &C::Appearance, &C::SetAppearance)
      .Enum("GlyphPosition", GlyphPositionInfo(), &C::GlyphPosition, &C::SetGlyphPosition, gpLeft)
      .Bool("DropDownButton", &C::DropDownButton, &C::SetDropDownButton, false)
      .Component("DropDownMenu", &C::DropDownMenu, &C::SetDropDownMenu)
      .Bool("DropDownSplit", &C::DropDownSplit, &C::SetDropDownSplit, true)
      .Object("Glyph", &C::Glyph, &C::SetGlyph)
      .Object("GlyphHot", &C::GlyphHot, &C::SetGlyphHot)
      .Object("GlyphDown", &C::GlyphDown, &C::SetGlyphDown)
      .Object("GlyphDisabled", &C::GlyphDisabled, &C::SetGlyphDisabled)
      .Object("GlyphChecked", &C::GlyphChecked, &C::SetGlyphChecked)
      .Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex, -1)
      .Object("Picture", &C::Picture, &C::SetPicture)
      .Bool("ParentStyler", &C::ParentStyler, &C::SetParentStyler, true)
      .Enum("Position", DockAlignInfo(), &C::Position, &C::SetPosition, daTop)
      .Bool("Shaded", &C::Shaded, &C::SetShaded, true)
      .Object("OfficeHint", &C::OfficeHint, &C::SetOfficeHint)
      .Bool("ShowCaption", &C::ShowCaption, &C::SetShowCaption, false)
      .Str("Version", &C::Version, &C::SetVersion)
      .Stored(false)
      .Event("OnDropDown", &C::OnDropDown);
}

void TDizGlowMenuButton::Publish(TClassBuilder<TDizGlowMenuButton>& P) {
  using C = TDizGlowMenuButton;
  // DropDownButton defaults to true here and to false on the other two button classes, so this
  // class stores it when it is false and they store it when it is true.
  P.Object("Appearance", &C::Appearance, &C::SetAppearance)
      .Enum("Layout", GlowButtonLayoutInfo(), &C::Layout, &C::SetLayout, blGlyphLeft)
      // Built with its drop-down part.
      .Bool("DropDownButton", &C::DropDownButton, &C::SetDropDownButton, true)
      .Enum("DropDownPosition", GlowButtonDropDownPositionInfo(), &C::DropDownPosition, &C::SetDropDownPosition,
            dpRight)
      .Bool("DropDownSplit", &C::DropDownSplit, &C::SetDropDownSplit, true)
      .Component("DropDownMenu", &C::DropDownMenu, &C::SetDropDownMenu)
      .Event("OnDropDown", &C::OnDropDown);
}

void TVivIzizEzuContainer::Publish(TClassBuilder<TVivIzizEzuContainer>& P) {
  P.Redeclare("DoubleBuffered", true);
  using C = TVivIzizEzuContainer;
  // The stored name and the member differ: "Color" reads and writes GradientColor, an object and
  // not a plain colour number. Forms know it as "Color", so that string has to stay even if the
  // member is renamed. LineColor and Line3D carry no default, while Margins can be left out at 0.
  P.Object("Color", &C::GradientColor, &C::SetGradientColor)
      .Object("OfficeHint", &C::OfficeHint, &C::SetOfficeHint)
      .Int("LineColor", &C::LineColor, &C::SetLineColor)
      .Bool("ParentStyler", &C::ParentStyler, &C::SetParentStyler, true)
      .Bool("Line3D", &C::Line3D, &C::SetLine3D)
      .Int("Margins", &C::Margins, &C::SetMargins, 0);
}

void TPersistence::Publish(TClassBuilder<TPersistence>& P) {
  using C = TPersistence;
  // Key and Section are published whichever Location is chosen, so changing between plRegistry and
  // plIniFile leaves both in the form. With Enabled defaulting to false, a form has to store true
  // for persistence to be switched on.
  P.Enum("Location", PersistenceLocationInfo(), &C::Location, &C::SetLocation, plRegistry)
      .Str("Key", &C::Key, &C::SetKey)
      .Str("Section", &C::Section, &C::SetSection)
      .Bool("Enabled", &C::Enabled, &C::SetEnabled, false)
      .Event("OnChange", &C::OnChange);
}

}  // namespace VivIzizEzu
