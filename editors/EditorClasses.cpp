/*
 * Describes the editors' published properties to a class builder, so that forms can store and
 * restore them, and registers the editor classes. The Publish methods chain declarations made of a
 * name, a getter, usually a setter and often a default, the value that need not be stored.
 * Redeclare gives an inherited property another default without declaring it again. The enum
 * helpers at the top supply the names for enum properties, and several Publish methods share one
 * table. Order within a chain matters where one setter depends on, or resets, what another has
 * set. RegisterEditorClasses registers the foundation's classes first and then the editors.
 */
#include "editors/EditorClasses.h"

#include "editors/DEAComboBox.h"
#include "editors/DizButton.h"
#include "editors/DizButtonPanel.h"
#include "editors/DizCalculatorDropDown.h"
#include "editors/DizColGrid.h"
#include "editors/DizColorPickerDropDown.h"
#include "editors/DizColorSelector.h"
#include "editors/DizDateTimePicker.h"
#include "editors/DizDetailDropDown.h"
#include "editors/DizDropDownEditor.h"
#include "editors/DizImagePickerDropDown.h"
#include "editors/DizItemSelector.h"
#include "editors/DizMemoDropDown.h"
#include "editors/DizMultiColumnDropDown.h"
#include "editors/DizSpin.h"
#include "editors/DizTimePickerDropDown.h"
#include "editors/DizTrackBarDropDown.h"
#include "editors/DizWatch.h"
#include "editors/ZevSpinEdit.h"
#include "foundation/FoundationClasses.h"
#include "foundation/StylerBaseline.h"
#include "platform/vcl/TypInfo.h"

using namespace DizDropDown;

namespace {

// The list carries no numbers, so a name's place is all that ties it to its enumerator: dpAuto is
// 0, dpDown 1 and dpUp 2. Reordering the names, or adding one in the middle, must go together with
// the same change to the enum. The same holds for the other tables here.
const TEnumInfo* EditorDropPositionNames() {
  // A function-local static is initialised on the first call and reused after that, so the enum is
  // registered once however many classes ask for it. It also makes the table independent of the
  // order in which global objects are constructed.
  static const TEnumInfo* n = RegisterEnum("TDropPosition", {"dpAuto", "dpDown", "dpUp"});
  return n;
}
const TEnumInfo* EditorScrollStyleNames() {
  static const TEnumInfo* n = RegisterEnum("TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
  return n;
}
// Shared by the image picker, the detail drop-down, the colour picker, the item selector and the
// button panel, so a changed name here changes what the forms of all five hold.
const TEnumInfo* EditorItemLayoutNames() {
  static const TEnumInfo* n =
      RegisterEnum("TItemLayout", {"ilCaptionLeft", "ilCaptionRight", "ilCaptionTop", "ilCaptionBottom"});
  return n;
}
const TEnumInfo* EditorBorderStyleNames() {
  static const TEnumInfo* n = RegisterEnum("TBorderStyle", {"bsNone", "bsSingle"});
  return n;
}
const TEnumInfo* EditorDizDateTimeKindNames() {
  static const TEnumInfo* n = RegisterEnum("TDizDateTimeKind", {"dkDate", "dkTime", "dkDateTime"});
  return n;
}
const TEnumInfo* EditorColorSelectionStyleNames() {
  static const TEnumInfo* n =
      RegisterEnum("TColorSelectionStyle", {"csList", "csDiscrete", "csColorCube", "csSpectrum"});
  return n;
}
const TEnumInfo* EditorSelectorTypeNames() {
  static const TEnumInfo* n = RegisterEnum("TSelectorType", {"stImage", "stColor"});
  return n;
}
const TEnumInfo* EditorButtonPanelTypeNames() {
  static const TEnumInfo* n = RegisterEnum("TButtonPanelType", {"plCalculator", "plCustom"});
  return n;
}
const TEnumInfo* EditorDizButtonStyleNames() {
  static const TEnumInfo* n = RegisterEnum("TDizButtonStyle", {"tasButton", "tasCheck"});
  return n;
}
// Names the values of the State property, which TDizButton publishes beside Down. They are
// separate properties with separate setters, and a form can hold both.
const TEnumInfo* EditorDizButtonStateNames() {
  static const TEnumInfo* n =
      RegisterEnum("TDizButtonState", {"absUp", "absDisabled", "absDown", "absDropDown", "absExclusive"});
  return n;
}

// The key pad's colours are kept by role: a getter and a setter per role.
template <TButtonAppearance::TColorRole R>
TColor EditorPadColor(TButtonAppearance* A) {
  // The role is a template argument and not a parameter, so every role gives a function of its own
  // that takes just the appearance. Its address can then serve as a property getter, which has no
  // room for an extra argument.
  return A->Get(R);
}
// The counterpart of EditorPadColor. Both must be instantiated with the same role for one
// property, or a colour would be read from one slot and written to another; the macro in
// TButtonAppearance::Publish takes care of that by using its argument for both.
template <TButtonAppearance::TColorRole R>
void EditorSetPadColor(TButtonAppearance* A, TColor Value) {
  A->Set(R, Value);
}

const TEnumInfo* EditorItemPosNames() {
  static const TEnumInfo* n = RegisterEnum("TItemPos", {"ipStandAlone", "ipTop", "ipMiddle", "ipBottom"});
  return n;
}
// Names the presets of ItemColorStyle. TCustomColorSelector also builds its stored baseline from
// the current preset, so these names decide which colours the border values of a form are measured
// against.
const TEnumInfo* EditorSelectionColorStyleNames() {
  static const TEnumInfo* n =
      RegisterEnum("TSelectionColorStyle", {"scCustom", "scOffice2007", "scWindowsVista", "scWindows7"});
  return n;
}

const TEnumInfo* EditorColorValueTextNames() {
  static const TEnumInfo* n = RegisterEnum("TColorValueText", {"cvtNone", "cvtHex", "cvtWebName", "cvtRGB"});
  return n;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Published properties of the drop-down editors and their parts.

namespace DizDropDown {

// Declares what the drop-down editors have in common; descendants adjust single defaults with
// Redeclare. Where a member stands as both getter and setter, a new value goes straight into the
// field, while the Set methods run code of the editor. The three distances are read from the field
// but written through SetDistanceField.
void TDizCustomDropDown::Publish(TClassBuilder<TDizCustomDropDown>& P) {
  using T = TDizCustomDropDown;
  // Consts and Stored apply to the property declared just before them, so nothing may be inserted
  // between the two: Consts gives the colour names for a number, and Stored(false) keeps Version
  // out of the form. The defaults here do not set anything; they must agree with what the
  // constructor sets, or a value equal to the default would be left out and come back as something
  // else.
  P.Int("DropDownColor", &T::DropDownColor, &T::DropDownColor, 0xFFFFFF)
      .Consts(ColorConsts())
      .Int("DropDownColorTo", &T::DropDownColorTo, &T::DropDownColorTo, clNone)
      .Consts(ColorConsts())
      .Int("DropDownBorderColor", &T::DropDownBorderColor, &T::DropDownBorderColor, 0)
      .Consts(ColorConsts())
      .Int("DropDownBorderWidth", &T::DropDownBorderWidth, &SetDistanceField<T, &T::DropDownBorderWidth>, 1)
      .Bool("DropDownShadow", &T::DropDownShadow, &T::DropDownShadow, true)
      .Int("DropDownWidth", &T::DropDownWidth, &SetDistanceField<T, &T::DropDownWidth>, 0)
      .Int("DropDownHeight", &T::DropDownHeight, &SetDistanceField<T, &T::DropDownHeight>, 0)
      .Enum("DropPosition", EditorDropPositionNames(), &T::DropPosition, &T::DropPosition, dpAuto)
      .Int("DropDownButtonWidth", &T::GetButtonWidth, &T::SetButtonWidth, 17)
      .Str("DropDownButtonHint", &T::DropDownButtonHint, &T::SetButtonHint)
      .Object("DropDownButtonGlyph", &T::DropDownButtonGlyph, &T::SetButtonGlyph)
      .Bool("DropDownSizeable", &T::DropDownSizeable, &T::DropDownSizeable, true)
      .Bool("EditorEnabled", &T::EditorEnabled, &T::SetEditorEnabled, true)
      .Component("Images", &T::Images, &T::SetImages)
      .Str("Text", &T::Text, &T::SetText)
      .Object("ButtonAppearance", &T::ButtonAppearance, &T::SetButtonAppearance)
      .Object("DropDownHeader", &T::DropDownHeader, &T::SetDropDownHeader)
      .Object("DropDownFooter", &T::DropDownFooter, &T::SetDropDownFooter)
      .Str("Version", &T::Version, &T::SetVersion)
      .Stored(false)
      .Event("OnDropDown", &T::OnDropDown)
      .Event("OnDropUp", &T::OnDropUp)
      .Event("OnDropDownHeaderButtonClick", &T::OnDropDownHeaderButtonClick)
      .Event("OnDropDownFooterButtonClick", &T::OnDropDownFooterButtonClick)
      .Event("OnDrawHeader", &T::OnDrawHeader)
      .Event("OnDrawFooter", &T::OnDrawFooter)
      .Event("OnGetHeaderText", &T::OnGetHeaderText)
      .Event("OnGetFooterText", &T::OnGetFooterText);
}

// Adds no property of its own. The cast uses the parameter so that the compiler does not warn
// about it.
void TDizDropDown::Publish(TClassBuilder<TDizDropDown>& P) { (void)P; }

// Min and Max stand ahead of Position so that the range is in place when the position is set. With
// Max 100 and Position 50 in a form, Max goes from 10 to 100 before 50 arrives; the other way
// round, 50 would meet a range that still ends at 10.
void TDizTrackBarDropDown::Publish(TClassBuilder<TDizTrackBarDropDown>& P) {
  using T = TDizTrackBarDropDown;
  // EditorEnabled is true by default in TDizCustomDropDown. Redeclared as false, it is left out of
  // a form when the edit cannot be typed in and written when it can.
  P.Int("Min", &T::Min, &T::SetMin, 0)
      .Int("Max", &T::Max, &T::SetMax, 10)
      .Int("Position", &T::Position, &T::SetPosition, 0)
      .Int("PageSize", &T::PageSize, &T::SetPageSize, 2)
      .Int("Frequency", &T::Frequency, &T::SetFrequency, 1)
      .Bool("DropDownEnabled", &T::DropDownEnabled, &T::SetDropDownEnabled, true)
      .Redeclare("EditorEnabled", false)
      .Event("OnTrackChange", &T::OnTrackChange);
}

// MemoText is an object that belongs to the editor's own properties, whereas MemoPopup is declared
// as a component and so refers to a component such as a menu on the form. Both are assigned
// through setters, not written into the fields.
void TDizMemoDropDown::Publish(TClassBuilder<TDizMemoDropDown>& P) {
  using T = TDizMemoDropDown;
  P.Object("MemoText", &T::MemoText, &T::SetMemoText)
      .Component("MemoPopup", &T::MemoPopup, &T::SetMemoPopup)
      .Enum("MemoScrollBars", EditorScrollStyleNames(), &T::MemoScrollBars, &T::SetMemoScrollBars, ssNone)
      .Bool("MemoReadOnly", &T::MemoReadOnly, &T::SetMemoReadOnly, false)
      .Event("OnMemoChange", &T::OnMemoChange);
}

// Items comes before ItemIndex, so that an index of 3 is set when the fourth item is already
// there. Moving ItemIndex up would have it point into a list that is still empty.
void TDizImagePickerDropDown::Publish(TClassBuilder<TDizImagePickerDropDown>& P) {
  using T = TDizImagePickerDropDown;
  // The redeclared defaults describe the picker as built: no automatic height and no typing into
  // the edit. A form that turns either on writes true, since true is no longer the default here.
  P.Redeclare("AutoSize", false)
      .Redeclare("EditorEnabled", false)
      .Object("Items", &T::Items, &T::SetItems)
      .Int("ItemIndex", &T::ItemIndex, &T::SetItemIndex, -1)
      .Int("Columns", &T::Columns, &T::SetColumns, 1)
      .Enum("Layout", EditorItemLayoutNames(), &T::Layout, &T::SetLayout, ilCaptionRight)
      .Object("ItemAppearance", &T::ItemAppearance, &T::SetItemAppearance)
      // Built with the arrow cursor, so a form that asks for the default cursor gets it back.
      .Redeclare("Cursor", crArrow)
      .Event("OnSelect", &T::OnSelect)
      .Event("OnDrawSelectedImage", &T::OnDrawSelectedImage)
      .Event("OnDrawItem", &T::OnDrawItem);
}

// The image index defaults to -1, which stands for no image, because 0 is the first image of a
// list. An item that shows image 0 therefore has its index written to the form.
void TDetailItem::Publish(TClassBuilder<TDetailItem>& P) {
  using T = TDetailItem;
  P.Str("Caption", &T::Caption, &T::SetCaption)
      .Int("ImageIndex", &T::ImageIndex, &T::SetImageIndex, -1)
      .Object("Image", &T::Image, &T::SetImage)
      .Str("Notes", &T::Notes, &T::SetNotes);
}

// Like the image picker, this takes Items before ItemIndex. EditorEnabled is not redeclared, so
// the inherited default of true still applies, unlike in the image and colour pickers. The caption
// and notes fonts are objects with setters of their own.
void TDizDetailDropDown::Publish(TClassBuilder<TDizDetailDropDown>& P) {
  using T = TDizDetailDropDown;
  P.Redeclare("AutoSize", false)
      .Enum("Layout", EditorItemLayoutNames(), &T::Layout, &T::SetLayout, ilCaptionRight)
      .Object("Items", &T::Items, &T::SetItems)
      .Int("ItemIndex", &T::ItemIndex, &T::SetItemIndex, -1)
      .Event("OnSelect", &T::OnSelect)
      .Event("OnDrawSelectedImage", &T::OnDrawSelectedImage)
      .Object("ItemAppearance", &T::ItemAppearance, &T::SetItemAppearance)
      .Int("ItemHeight", &T::ItemHeight, &T::SetItemHeight, 22)
      .Object("CaptionFont", &T::CaptionFont, &T::SetCaptionFont)
      .Object("NotesFont", &T::NotesFont, &T::SetNotesFont);
}

// Hint is bound straight to its field, so setting it runs no code of the item, while the caption,
// index and image go through setters. TSelectorItem differs here and has a setter for its hint.
void TImageItem::Publish(TClassBuilder<TImageItem>& P) {
  using T = TImageItem;
  P.Str("Caption", &T::Caption, &T::SetCaption)
      .Int("ImageIndex", &T::ImageIndex, &T::SetImageIndex, -1)
      .Object("Image", &T::Image, &T::SetImage)
      .Str("Hint", &T::Hint, &T::Hint);
}

// The default is clNone and not 0, because 0 is black: an item with a black colour has to be
// written, and one without a colour can be left out.
void TColorItem::Publish(TClassBuilder<TColorItem>& P) {
  using T = TColorItem;
  P.Str("Caption", &T::Caption, &T::SetCaption).Int("Color", &T::Color, &T::SetColor, clNone).Consts(ColorConsts());
}

// Color goes through its setter, but ColorBoxPos is a plain field: a change to it sets off nothing
// in the item.
void TColorBoxItem::Publish(TClassBuilder<TColorBoxItem>& P) {
  using T = TColorBoxItem;
  P.Int("Color", &T::Color, &T::SetColor, clNone)
      .Consts(ColorConsts())
      .Enum("ColorBoxPos", EditorItemPosNames(), &T::ColorBoxPos, &T::ColorBoxPos, ipStandAlone);
}

void TColorBoxAppearance::Publish(TClassBuilder<TColorBoxAppearance>& P) {
  using T = TColorBoxAppearance;
  // A freshly constructed appearance supplies the defaults of the hot and selected colours, so a
  // change to the constructor carries over to them by itself. BorderColor is the exception: its
  // default is the separate constant StoredBorderColor, which must be kept up by hand.
  const T d;
  const TIntConsts* colors = ColorConsts();
  P.Int("BorderColor", &T::BorderColor, &T::BorderColor, T::StoredBorderColor)
      .Consts(colors)
      .Int("OuterBorderColorHot", &T::OuterBorderColorHot, &T::OuterBorderColorHot, d.OuterBorderColorHot)
      .Consts(colors)
      .Int("InnerBorderColorHot", &T::InnerBorderColorHot, &T::InnerBorderColorHot, d.InnerBorderColorHot)
      .Consts(colors)
      .Int("OuterBorderColorSelected", &T::OuterBorderColorSelected, &T::OuterBorderColorSelected,
           d.OuterBorderColorSelected)
      .Consts(colors)
      .Int("InnerBorderColorSelected", &T::InnerBorderColorSelected, &T::InnerBorderColorSelected,
           d.InnerBorderColorSelected)
      .Consts(colors);
}

// Passes on the style setter together with the style now in force, so the baseline belongs to this
// selector's current preset and not to the default scOffice2007. A baseline taken before
// ItemColorStyle changed no longer fits afterwards. The caller owns the returned object.
std::unique_ptr<TPersistent> TCustomColorSelector::StoredBaseline() {
  return PresetStoredBaseline(this, &TCustomColorSelector::SetItemColorStyle, FItemColorStyle);
}

// The layout values come first and the boxes before the chosen colour, which picks its box;
// the colour preset before the border colours it resets.
void TCustomColorSelector::Publish(TClassBuilder<TCustomColorSelector>& P) {
  using T = TCustomColorSelector;
  // Take a form with scWindows7 and one border colour of its own: the style is set first and
  // resets the borders, then ColorBoxAppearance brings back the changed colour. In the opposite
  // order the preset would wipe it out.
  P.Int("Columns", &T::Columns, &T::SetColumns, 10)
      .Int("ColumnGap", &T::ColumnGap, &T::SetColumnGap, 4)
      .Int("ColorBoxHeight", &T::ColorBoxHeight, &T::SetColorBoxHeight, 12)
      .Int("ColorBoxWidth", &T::ColorBoxWidth, &T::SetColorBoxWidth, 12)
      .Enum("ItemColorStyle", EditorSelectionColorStyleNames(), &T::ItemColorStyle, &T::SetItemColorStyle,
            scOffice2007)
      .Object("ColorBoxAppearance", &T::ColorBoxAppearance, &T::SetColorBoxAppearance)
      .Object("Items", &T::Items, &T::SetItems)
      .Int("SelectedColor", &T::SelectedColor, &T::SetSelectedColor, clNone)
      .Consts(ColorConsts())
      .Event("OnSelect", &T::OnSelect);
}

// Nothing chosen, clNone, is the default here, so a white selection is written to the form. The
// spectrum panel has it the other way round.
void TDizColorCubePanel::Publish(TClassBuilder<TDizColorCubePanel>& P) {
  using T = TDizColorCubePanel;
  P.Int("SelectedColor", &T::SelectedColor, &T::SetSelectedColor, clNone)
      .Consts(ColorConsts())
      .Event("OnSelect", &T::OnSelect)
      .Bool("ShowRGBHint", &T::ShowRGBHint, &T::SetShowRGBHint, true);
}

// The default is white, 0xFFFFFF, and not clNone as in the cube panel. A white selection is left
// out of the form, while clNone is written; copying the cube's default here would reverse that.
void TDizColorSpectrumPanel::Publish(TClassBuilder<TDizColorSpectrumPanel>& P) {
  using T = TDizColorSpectrumPanel;
  P.Int("SelectedColor", &T::SelectedColor, &T::SetSelectedColor, 0xFFFFFF)
      .Consts(ColorConsts())
      .Event("OnSelect", &T::OnSelect);
}

// Colors comes before ItemIndex so that the index meets a filled list. ItemAppearance has a getter
// but no setter: the object cannot be replaced through the property, though its own properties can
// still be changed. Columns, the box sizes, ColorValueText and Layout are written straight into
// their fields.
void TDizColorPickerDropDown::Publish(TClassBuilder<TDizColorPickerDropDown>& P) {
  using T = TDizColorPickerDropDown;
  // DropDownHeight is 0 by default in TDizCustomDropDown and 200 here. A picker with a height of
  // 200 leaves it out of the form, and one set to 0 writes the 0; under the inherited default it
  // would be the reverse.
  P.Redeclare("AutoSize", false)
      .Redeclare("DropDownHeight", 200)
      .Redeclare("EditorEnabled", false)
      .Object("Colors", &T::Colors, &T::SetColors)
      .Int("Columns", &T::Columns, &T::Columns, 1)
      .Int("ItemIndex", &T::ItemIndex, &T::SetItemIndex, -1)
      .Int("ColorBoxHeight", &T::ColorBoxHeight, &T::ColorBoxHeight, 14)
      .Int("ColorBoxWidth", &T::ColorBoxWidth, &T::ColorBoxWidth, 14)
      .Enum("ColorValueText", EditorColorValueTextNames(), &T::ColorValueText, &T::ColorValueText, cvtNone)
      .Enum("ColorSelectionStyle", EditorColorSelectionStyleNames(), &T::ColorSelectionStyle,
            &T::SetColorSelectionStyle, csList)
      .Object("ItemAppearance", &T::ItemAppearance)
      .Enum("Layout", EditorItemLayoutNames(), &T::Layout, &T::Layout, ilCaptionRight)
      .Bool("ShowText", &T::ShowText, &T::SetShowText, true)
      .Event("OnSelect", &T::OnSelect)
      .Event("OnDrawSelectedColor", &T::OnDrawSelectedColor)
      .Event("OnDrawColor", &T::OnDrawColor);
}

// The watch options ShowWatchAMPM, ShowWatchNumbers, Animation and AnimationFactor are plain
// fields here, so setting them runs no code of the picker. ShowTimePicker, ShowSeconds, Time and
// the two watch objects go through setters.
void TDizTimePickerDropDown::Publish(TClassBuilder<TDizTimePickerDropDown>& P) {
  using T = TDizTimePickerDropDown;
  P.Redeclare("EditorEnabled", false)
      .Bool("ShowTimePicker", &T::ShowTimePicker, &T::SetShowTimePicker, false)
      .Object("WatchAppearance", &T::WatchAppearance, &T::SetWatchAppearance)
      .Object("WatchSettings", &T::WatchSettings, &T::SetWatchSettings)
      .Bool("ShowWatchAMPM", &T::ShowWatchAMPM, &T::ShowWatchAMPM, true)
      .Bool("ShowWatchNumbers", &T::ShowWatchNumbers, &T::ShowWatchNumbers, true)
      .Bool("Animation", &T::Animation, &T::Animation, true)
      .Int("AnimationFactor", &T::AnimationFactor, &T::AnimationFactor, 10)
      .DateTime("Time", &T::Time, &T::SetTime)
      .Bool("ShowSeconds", &T::ShowSeconds, &T::SetShowSeconds, true)
      .Event("OnTimeChange", &T::OnTimeChange);
}

// Apart from Image, which has a setter, the values are bound straight to their fields. Code that
// changes a caption or colour through the property gets no reaction from the item itself.
void TButtonItem::Publish(TClassBuilder<TButtonItem>& P) {
  using T = TButtonItem;
  P.Str("Caption", &T::Caption, &T::Caption)
      .Int("CaptionColor", &T::CaptionColor, &T::CaptionColor, clWhite)
      .Consts(ColorConsts())
      .Int("ImageIndex", &T::ImageIndex, &T::ImageIndex, -1)
      .Object("Image", &T::Image, &T::SetImage)
      .Int("Tag", &T::Tag, &T::Tag, 0);
}

// Most colours are kept by role and reached through EditorPadColor and EditorSetPadColor. The two
// glow colours and ShineColor are ordinary fields, which is why they are spelled out and do not
// use the macro.
void TButtonAppearance::Publish(TClassBuilder<TButtonAppearance>& P) {
  using T = TButtonAppearance;
  // The stored defaults are the colours a new appearance has.
  const T d;
  const TIntConsts* colors = ColorConsts();
// The role serves as the published name, the getter, the setter and the default at once. ColorHot,
// for example, gives a property "ColorHot" read by EditorPadColor<T::ColorHot>, with
// d.Get(T::ColorHot) as its default. Renaming a role therefore renames the property that existing
// forms hold. The macro starts without a dot and ends without a semicolon so that it can be
// chained, and it needs T, d and colors in scope.
#define LORM_PAD_COLOR(Role) \
  Int(#Role, &EditorPadColor<T::Role>, &EditorSetPadColor<T::Role>, d.Get(T::Role)).Consts(colors)
  P.LORM_PAD_COLOR(Color)
      .LORM_PAD_COLOR(ColorTo)
      .LORM_PAD_COLOR(ColorHot)
      .LORM_PAD_COLOR(ColorHotTo)
      .LORM_PAD_COLOR(ColorDown)
      .LORM_PAD_COLOR(ColorDownTo)
      .LORM_PAD_COLOR(ColorChecked)
      .LORM_PAD_COLOR(ColorCheckedTo)
      .LORM_PAD_COLOR(ColorDisabled)
      .LORM_PAD_COLOR(ColorDisabledTo)
      .Int("GlowColorHot", &T::GlowColorHot, &T::GlowColorHot, d.GlowColorHot)
      .Consts(colors)
      .Int("GlowColorDown", &T::GlowColorDown, &T::GlowColorDown, d.GlowColorDown)
      .Consts(colors)
      .Int("ShineColor", &T::ShineColor, &T::ShineColor, d.ShineColor)
      .Consts(colors)
      .LORM_PAD_COLOR(BorderColor)
      .LORM_PAD_COLOR(BorderColorHot)
      .LORM_PAD_COLOR(BorderColorDown)
      .LORM_PAD_COLOR(BorderColorChecked)
      .Object("Font", &T::Font, &T::SetFont)
      .LORM_PAD_COLOR(TextColor)
      .LORM_PAD_COLOR(SpecialTextColor);
#undef LORM_PAD_COLOR
}

// With the inherited default of 0, a width of 0 would be left out of the form and the calculator
// would come back 230 wide. Measured against 230 the 0 is written. Precision works alike: 2 is
// left out, and 0 is written.
void TDizCalculatorDropdown::Publish(TClassBuilder<TDizCalculatorDropdown>& P) {
  using T = TDizCalculatorDropdown;
  // Stored against what the calculator is built with, so that the base's defaults (a
  // pop-up as wide as the edit, no decimals) come back from a form too.
  P.Redeclare("DropDownWidth", 230)
      .Int("Precision", &T::Precision, &T::SetPrecision, 2)
      .Object("CalcButtonAppearance", &T::CalcButtonAppearance, &T::SetCalcButtonAppearance)
      .Bool("ShowThousandSeparator", &T::ShowThousandSeparator, &T::SetShowThousandSeparator, false);
}

void TCustomDateTimePicker::Publish(TClassBuilder<TCustomDateTimePicker>& P) {
  // With true as the default, a picker taken out of the tab order writes TabStop as false.
  P.Redeclare("TabStop", true);
  // The field is window-coloured whatever its parent's colour unless a form asks otherwise.
  P.Redeclare("ParentColor", false);
  using T = TCustomDateTimePicker;
  // The border colour goes through its setter and is stored when it is anything but clBlack.
  P.Bool("AutoTab", &T::AutoTab, &T::SetAutoTab, false)
      .Int("BorderColor", &T::BorderColor, &T::SetBorderColor, clBlack)
      .Consts(ColorConsts());
}

// DateTime, Format and Time are read and written by the Ex accessors, whereas TimeFormat and Kind
// use their own member and setter. Keep each getter with its setter, so that what is written to a
// form is what the setter takes back. Version can be read and set but is kept out of the form.
void TDizDateTimePicker::Publish(TClassBuilder<TDizDateTimePicker>& P) {
  P.Redeclare("DoubleBuffered", true);
  using T = TDizDateTimePicker;
  // BorderStyle, Ctl3D and Kind have no stream default: always stored, so bsNone, a flat
  // look and dkDate (other than the bsSingle, 3D and dkDateTime the picker is built with)
  // come back from a form.
  P.Redeclare("ParentCtl3D", false)
      .Enum("BorderStyle", EditorBorderStyleNames(), &T::BorderStyle, &T::SetBorderStyle)
      .Bool("Ctl3D", &T::Ctl3D, &T::SetCtl3D)
      .DateTime("DateTime", &T::GetDateTimeEx, &T::SetDateTimeEx)
      .Str("Format", &T::GetFormatEx, &T::SetFormatEx)
      .Str("TimeFormat", &T::TimeFormat, &T::SetTimeFormat)
      .Enum("Kind", EditorDizDateTimeKindNames(), &T::Kind, &T::SetKind)
      .DateTime("Time", &T::GetTimeEx, &T::SetTimeEx)
      .Str("Version", &T::Version, &T::SetVersion)
      .Stored(false);
}

// A strip's buttons are its drop-down's (none without one): read only.
void TDizHeader::Publish(TClassBuilder<TDizHeader>& P) {
  // Without a setter the button list cannot be replaced through the property. DoubleBuffered is
  // redeclared because true is the header's normal state and need not be written.
  P.Redeclare("DoubleBuffered", true).Object("Buttons", &TDizHeader::Buttons);
}
// The footer publishes its buttons the same way but does not redeclare DoubleBuffered, so the
// inherited default decides there.
void TDizFooter::Publish(TClassBuilder<TDizFooter>& P) { P.Object("Buttons", &TDizFooter::Buttons); }
void TDizDropDownSpeedButton::Publish(TClassBuilder<TDizDropDownSpeedButton>& P) { (void)P; }

// NumGlyphs follows Glyph, so the number of images is set when the bitmap it divides is already
// assigned. FocusControl refers to another component and is not a part of the button.
void TDropDownEditButton::Publish(TClassBuilder<TDropDownEditButton>& P) {
  using T = TDropDownEditButton;
  // The default of 16 is this button's own; DropDownButtonWidth of TDizCustomDropDown is a
  // different property with a default of 17. Changing one does not change the other.
  P.Int("ButtonWidth", &T::ButtonWidth, &T::SetButtonWidth, 16)
      .Component("FocusControl", &T::FocusControl, &T::SetFocusControl)
      .Event("OnClick", &T::OnClick)
      .Object("Glyph", &T::Glyph, &T::SetGlyph)
      .Str("ButtonCaption", &T::ButtonCaption, &T::SetButtonCaption)
      .Int("NumGlyphs", &T::NumGlyphs, &T::SetNumGlyphs, 1);
}

// An item carries both an image and a colour, matching the stImage and stColor values of the
// selector's SelectorType. The defaults -1 and clNone stand for neither, so image 0 and black are
// written as real choices.
void TSelectorItem::Publish(TClassBuilder<TSelectorItem>& P) {
  using T = TSelectorItem;
  P.Str("Caption", &T::Caption, &T::SetCaption)
      .Int("ImageIndex", &T::ImageIndex, &T::SetImageIndex, -1)
      .Int("Color", &T::Color, &T::SetColor, clNone)
      .Consts(ColorConsts())
      .Object("Image", &T::Image, &T::SetImage)
      .Str("Hint", &T::Hint, &T::SetHint);
}

// The colours have no stored default: each is written (the presets differ per style).
void TItemAppearance::Publish(TClassBuilder<TItemAppearance>& P) {
  using T = TItemAppearance;
  const TIntConsts* colors = ColorConsts();
  // Since even a colour equal to the preset is written, a saved form keeps its look when a preset
  // changes later. Giving one of these a default would tie it to a single style. The colours go
  // straight into their fields; Font alone has a setter.
  P.Int("ColorMirrorHotTo", &T::ColorMirrorHotTo, &T::ColorMirrorHotTo).Consts(colors)
      .Int("BorderColor", &T::BorderColor, &T::BorderColor).Consts(colors)
      .Int("ColorMirrorHot", &T::ColorMirrorHot, &T::ColorMirrorHot).Consts(colors)
      .Int("ColorSelectedTo", &T::ColorSelectedTo, &T::ColorSelectedTo).Consts(colors)
      .Int("ColorSelected", &T::ColorSelected, &T::ColorSelected).Consts(colors)
      .Int("EdgeColor", &T::EdgeColor, &T::EdgeColor).Consts(colors)
      .Int("ColorHotTo", &T::ColorHotTo, &T::ColorHotTo).Consts(colors)
      .Int("BorderColorBottom", &T::BorderColorBottom, &T::BorderColorBottom).Consts(colors)
      .Int("ColorHot", &T::ColorHot, &T::ColorHot).Consts(colors)
      .Int("BorderColorTop", &T::BorderColorTop, &T::BorderColorTop).Consts(colors)
      .Int("ColorMirrorSelectedTo", &T::ColorMirrorSelectedTo, &T::ColorMirrorSelectedTo).Consts(colors)
      .Int("ColorMirrorSelected", &T::ColorMirrorSelected, &T::ColorMirrorSelected).Consts(colors)
      .Int("ColorSelectedText", &T::ColorSelectedText, &T::ColorSelectedText).Consts(colors)
      .Int("ColorHotText", &T::ColorHotText, &T::ColorHotText).Consts(colors)
      .Object("Font", &T::Font, &T::SetFont);
}

void TDizCustomItemSelector::Publish(TClassBuilder<TDizCustomItemSelector>& P) {
  P.Redeclare("ParentColor", false);
  using T = TDizCustomItemSelector;
  // ItemIndex stands last, so the items, the selector type and the layout are set before an item
  // is selected. It is read through GetItemIndex and not from a field.
  P.Object("Items", &T::Items, &T::SetItems)
      .Enum("SelectorType", EditorSelectorTypeNames(), &T::SelectorType, &T::SetSelectorType, stImage)
      .Enum("ItemLayout", EditorItemLayoutNames(), &T::ItemLayout, &T::SetItemLayout, ilCaptionRight)
      .Int("Columns", &T::Columns, &T::SetColumns, 1)
      .Int("ColorBoxWidth", &T::ColorBoxWidth, &T::SetColorBoxWidth, 14)
      .Int("ColorBoxHeight", &T::ColorBoxHeight, &T::SetColorBoxHeight, 14)
      .Component("Images", &T::Images, &T::SetImages)
      .Event("OnItemSelect", &T::OnItemSelect)
      .Object("ItemAppearance", &T::ItemAppearance, &T::SetItemAppearance)
      .Event("OnDrawItem", &T::OnDrawItem)
      .Event("OnItemSize", &T::OnItemSize)
      .Int("ItemIndex", &T::GetItemIndex, &T::SetItemIndex, -1);
}

void TDizButton::Publish(TClassBuilder<TDizButton>& P) {
  // Built double buffered and without hints of its own (ShowHint False).
  P.Redeclare("DoubleBuffered", true).Redeclare("ParentShowHint", false);
  using T = TDizButton;
  // GroupIndex precedes Down and AllowAllUp, so a button of group 1 already belongs to its group
  // when it is pressed down. Set the other way round, Down would act on a button whose group is
  // still 0.
  P.Int("GroupIndex", &T::GroupIndex, &T::SetGroupIndex, 0)
      .Bool("Down", &T::Down, &T::SetDown, false)
      .Bool("AllowAllUp", &T::AllowAllUp, &T::SetAllowAllUp, false)
      .Enum("Style", EditorDizButtonStyleNames(), &T::Style, &T::SetStyle, tasButton)
      .Enum("State", EditorDizButtonStateNames(), &T::State, &T::SetState, absUp)
      .Bool("Grouped", &T::Grouped, &T::SetGrouped, true)
      .Bool("Hot", &T::Hot, &T::SetHot, false)
      .Component("Images", &T::Images, &T::SetImages)
      .Component("DizDropDown", &T::DizDropDown, &T::SetDizDropDown);
}

void TDizButtonPanel::Publish(TClassBuilder<TDizButtonPanel>& P) {
  P.Redeclare("DoubleBuffered", true);
  using T = TDizButtonPanel;
  // The default is plCalculator, so the panel type is written for plCustom alone. Buttons are set
  // before the type, and that order should be kept when properties are added.
  P.Object("ButtonAppearance", &T::ButtonAppearance, &T::SetButtonAppearance)
      .Object("Buttons", &T::Buttons, &T::SetButtons)
      .Enum("ButtonLayout", EditorItemLayoutNames(), &T::ButtonLayout, &T::SetButtonLayout, ilCaptionRight)
      .Enum("ButtonPanelType", EditorButtonPanelTypeNames(), &T::ButtonPanelType, &T::SetButtonPanelType,
            plCalculator)
      .Component("Images", &T::Images, &T::SetImages);
}

}  // namespace DizDropDown

// The property is published as Second although its setter is called SetSeconds. Forms go by the
// published name, so it must stay even if the setter is renamed.
void TWatchSettings::Publish(TClassBuilder<TWatchSettings>& P) {
  using T = TWatchSettings;
  P.Bool("Auto", &T::Auto, &T::SetAuto, false)
      .Bool("Second", &T::Second, &T::SetSeconds, true)
      .Int("TimeOffset", &T::TimeOffset, &T::SetTimeOffset, 0);
}

void TWatchAppearance::Publish(TClassBuilder<TWatchAppearance>& P) {
  using T = TWatchAppearance;
  // These six tables serve this class alone and so sit inside the method. As statics they are
  // registered on the first call and reused on any later one; the position rule for names applies
  // to them too.
  static const TEnumInfo* frame = RegisterEnum("TAMPMFrame", {"apRect", "apRoundRect"});
  static const TEnumInfo* shape = RegisterEnum("TWatchShape", {"wsCircle", "wsRect", "wsRoundRect"});
  static const TEnumInfo* pointer =
      RegisterEnum("TPointerStyle", {"psLine", "psShortLine", "psPointer", "psLineArrow"});
  static const TEnumInfo* gradient =
      RegisterEnum("TWatchGradient", {"wgRadial", "wgVertical", "wgDiagonalForward", "wgDiagonalBackward"});
  static const TEnumInfo* ticks = RegisterEnum("TTickMarks", {"tmAll", "tmHours", "tmQuartHours", "tmNone"});
  static const TEnumInfo* marks = RegisterEnum("THourMarkStyle", {"hmsLine", "hmsQuartDblLine"});
  const TIntConsts* colors = ColorConsts();
  // Size and SecondPointer are the two values with a default: 0, and 255, which is pure red
  // because a TColor keeps red in its low byte. The other numbers and enums have none and are
  // written even when unchanged, so a form brings back the whole look whatever the constructor
  // sets. Note that Shape is set through SetWatchShape.
  P.Int("Size", &T::Size, &T::SetSize, 0)
      .Int("HourPointer", &T::HourPointer, &T::SetHourPointer).Consts(colors)
      .Int("BackgroundColor", &T::BackgroundColor, &T::SetBackgroundColor).Consts(colors)
      .Int("MinutePointerShadow", &T::MinutePointerShadow, &T::SetMinutePointerShadow).Consts(colors)
      .Int("BackgroundColorTo", &T::BackgroundColorTo, &T::SetBackgroundColorTo).Consts(colors)
      .Int("HourPointerShadow", &T::HourPointerShadow, &T::SetHourPointerShadow).Consts(colors)
      .Int("SecondPointer", &T::SecondPointer, &T::SetSecondPointer, 255).Consts(colors)
      .Int("BorderColor", &T::BorderColor, &T::SetBorderColor).Consts(colors)
      .Int("MinutePointer", &T::MinutePointer, &T::SetMinutePointer).Consts(colors)
      .Object("HourFont", &T::HourFont, &T::SetHourFont)
      .Object("AMPMFont", &T::AMPMFont, &T::SetAMPMFont)
      .Object("Picture", &T::Picture, &T::SetPicture)
      .Enum("AMPMFrame", frame, &T::AMPMFrame, &T::SetAMPMFrame)
      .Enum("Shape", shape, &T::Shape, &T::SetWatchShape)
      .Enum("PointerStyle", pointer, &T::PointerStyle, &T::SetPointerStyle)
      .Int("HourPointerSize", &T::HourPointerSize, &T::SetHourPointerSize)
      .Int("SecondPointerSize", &T::SecondPointerSize, &T::SetSecondPointerSize)
      .Int("MinutePointerSize", &T::MinutePointerSize, &T::SetMinutePointerSize)
      .Int("HourColor", &T::HourColor, &T::SetHourColor).Consts(colors)
      .Int("MinuteColor", &T::MinuteColor, &T::SetMinuteColor).Consts(colors)
      .Int("CenterPointSize", &T::CenterPointSize, &T::SetCenterPointSize)
      .Int("CenterPointColor", &T::CenterPointColor, &T::SetCenterPointColor).Consts(colors)
      .Int("CenterPointBorderColor", &T::CenterPointBorderColor, &T::SetCenterPointBorderColor).Consts(colors)
      .Enum("BackgroundGradient", gradient, &T::BackgroundGradient, &T::SetBackgroundGradient)
      .Int("HourMarkLength", &T::HourMarkLength, &T::SetHourMarkLength)
      .Int("HourMarkWidth", &T::HourMarkWidth, &T::SetHourMarkWidth)
      .Int("MinuteMarkLength", &T::MinuteMarkLength, &T::SetMinuteMarkLength)
      .Int("MinuteMarkWidth", &T::MinuteMarkWidth, &T::SetMinuteMarkWidth)
      .Int("BorderWidth", &T::BorderWidth, &T::SetBorderWidth)
      .Int("AMPMColor", &T::AMPMColor, &T::SetAMPMColor).Consts(colors)
      .Int("AMPMBorderColor", &T::AMPMBorderColor, &T::SetAMPMBorderColor).Consts(colors)
      .Int("CenterPointOuterBorderColor", &T::CenterPointOuterBorderColor, &T::SetCenterPointOuterBorderColor)
      .Consts(colors)
      .Enum("TickMarks", ticks, &T::TickMarks, &T::SetTickMarks)
      .Enum("HourMarkStyle", marks, &T::HourMarkStyle, &T::SetHourMarkStyle);
}

// Here the animation and display options go through setters, while the time picker keeps its own
// copies in plain fields. The defaults agree (animation on, factor 10, markers and numbers shown),
// so a change to one class should be weighed for the other. Appearance and Settings come before
// Time.
void TDizWatch::Publish(TClassBuilder<TDizWatch>& P) {
  using T = TDizWatch;
  P.Bool("Animation", &T::Animation, &T::SetAnimation, true)
      .Int("AnimationFactor", &T::AnimationFactor, &T::SetAnimationFactor, 10)
      .Object("Appearance", &T::Appearance, &T::SetAppearance)
      .Object("Settings", &T::Settings, &T::SetSettings)
      .DateTime("Time", &T::Time, &T::SetTime)
      .Bool("ShowAMPM", &T::ShowAMPM, &T::SetShowAMPM, true)
      .Bool("ShowNumbers", &T::ShowNumbers, &T::SetShowNumbers, true)
      .Event("OnChange", &T::OnChange);
}

// ---------------------------------------------------------------------------------------
void RegisterEditorClasses() {
  // The foundation's classes must be there before the editors, so this call stays first.
  RegisterFoundationClasses();
  // A form names its components by class, and a class is found by that name once it is registered,
  // so a new editor has to be added to this list as well as given a Publish method. The list holds
  // the classes themselves and creates no controls. Besides editors it names parts such as the
  // spin buttons, header, footer, colour panels and colour box items.
  RegisterClasses({TDizSpinEdit::StaticClass(), TDizMaskSpinEdit::StaticClass(), TDizSpinButton::StaticClass(),
                   TDizTimerSpeedButton::StaticClass(), TZevSpinEdit::StaticClass(), TDEAComboBox::StaticClass(),
                   TDizColGrid::StaticClass(), TDizDropDown::StaticClass(), TDizMultiColumnDropDown::StaticClass(),
                   TDizTrackBarDropDown::StaticClass(), TDizMemoDropDown::StaticClass(),
                   TDizImagePickerDropDown::StaticClass(), TDizDetailDropDown::StaticClass(),
                   TDizColorPickerDropDown::StaticClass(), TDizTimePickerDropDown::StaticClass(),
                   TDizCalculatorDropdown::StaticClass(), TDizDateTimePicker::StaticClass(), TDizWatch::StaticClass(),
                   TDizCustomItemSelector::StaticClass(), TDizHeader::StaticClass(), TDizFooter::StaticClass(),
                   TDizButton::StaticClass(), TDropDownEditButton::StaticClass(),
                   TDizDropDownSpeedButton::StaticClass(), TDizButtonPanel::StaticClass(),
                   TCustomColorSelector::StaticClass(), TDizColorCubePanel::StaticClass(),
                   TDizColorSpectrumPanel::StaticClass(), TColorBoxItem::StaticClass(),
                   TColorBoxAppearance::StaticClass()});
}
