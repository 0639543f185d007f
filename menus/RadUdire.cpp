// RadUdire: the menu styler and its parts, their published properties, copying and
// change notification, and the lookup of a menu's IZedIvad. Painting, measuring, menu
// windows and the menu components are in RadUdirePaint/Measure/Windows/Menus.cpp.
#include "menus/RadUdire.h"

#include "foundation/DizStyleIF.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

// Each of these helpers registers its names on the first call and returns the same pointer
// afterwards. The position of a name is its value, so a list must follow the order of its enum.
const TEnumInfo* GradientDirectionNames() {
  static const TEnumInfo* info = RegisterEnum("TGradientDirection", {"gdVertical", "gdHorizontal"});
  return info;
}
const TEnumInfo* GradientTypeNames() {
  static const TEnumInfo* info = RegisterEnum("TGradientType", {"gtLeft", "gtRight", "gtBoth"});
  return info;
}
// The names cover the nine placements and bpXY. CalcPicturePosition treats bpTiled, bpStretched
// and bpXY alike and returns the corner of the rectangle for them.
const TEnumInfo* BackgroundPositionNames() {
  static const TEnumInfo* info =
      RegisterEnum("TBackgroundPosition", {"bpTopLeft", "bpTopRight", "bpBottomLeft", "bpBottomRight", "bpTopCenter",
                                           "bpBottomCenter", "bpTiled", "bpStretched", "bpCenter", "bpXY"});
  return info;
}
const TEnumInfo* DirectionNames() {
  static const TEnumInfo* info = RegisterEnum("TDirection", {"dDownToUp", "dUpToDown"});
  return info;
}
const TEnumInfo* SideBarVisibleInNames() {
  static const TEnumInfo* info = RegisterEnum("TSideBarVisibleIn", {"viFirstVisible", "viFirstLevel", "viAnyLevel"});
  return info;
}
const TEnumInfo* AlignmentNames() {
  static const TEnumInfo* info = RegisterEnum("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
  return info;
}
const TEnumInfo* RadAntiAliasNames() {
  static const TEnumInfo* info = RegisterEnum("TAntiAlias", {"aaNone", "aaClearType", "aaAntiAlias"});
  return info;
}

// Marked noreturn, which lets the getters below end with this call instead of a return value.
[[noreturn]] void InvalidIndex(int Index) {
  throw EInvalidPropertyIndex(Format("Invalid property index %d.", Index));
}

// A copy of the screen's menu font, Smaller points smaller.
std::unique_ptr<TFont> MenuFontCopy(int Smaller = 0) {
  // Without a Screen object the font keeps the defaults of a new TFont, and the reduction then
  // applies to those. With a menu font of 9 points and Smaller at 2 the result has 7 points.
  auto font = std::make_unique<TFont>();
  if (Screen) font->Assign(Screen->MenuFont());
  if (Smaller) font->SetSize(font->GetSize() - Smaller);
  return font;
}

// Leaves Field pointing to a bitmap even when the resource is not found. Callers take a null field
// to mean "not loaded yet", so a missing resource is looked up once and not on every access.
void LoadGlyph(std::unique_ptr<TBitmap>& Field, const char* Name) {
  Field = std::make_unique<TBitmap>();
  try {
    Field->LoadFromResourceName(nullptr, Name);
  } catch (const EResNotFound&) {
    // A program without the glyph resources draws no glyph.
  }
  Field->SetTransparent(true);
}

}  // namespace

// The parts and the styler call this after a change. Colour changes pass false for both flags and
// cause no item update, while changes that can affect the layout pass true and cost a call of
// UpdateItems. A null menu is normal: it means the styler is not linked, and the setters then just
// store their values.
void RefreshMenu(IZedIvad* Menu, bool SideBarChanged, bool SizeChanged) {
  if (!Menu || !Menu->GetSelf()) return;
  if (SideBarChanged || SizeChanged) Menu->UpdateItems();
  // Runs for a main menu whatever the flags are; a popup menu has nothing more to do here.
  if (auto* main = dynamic_cast<TVerOvizEzur*>(Menu->GetSelf())) HookMDIClient(main);
}

// ---- TGradientBar -------------------------------------------------------------------------------
void TGradientBar::Publish(TClassBuilder<TGradientBar>&) {}

// Copies the three gradient fields from any gradient bar, whatever its class, without refreshing a
// menu. The overrides in TIconBar, TSelectedItem and TRootItem return before reaching this code
// when the source is of their own class, so the styler's setters call it explicitly for them.
void TGradientBar::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TGradientBar*>(Source)) {
    FColor = s->FColor;
    FColorTo = s->FColorTo;
    FGradientDirection = s->FGradientDirection;
    return;
  }
  TPersistent::Assign(Source);
}

// Index 0 is the start colour and 1 the end colour; any other index throws.
TColor TGradientBar::GetGradientColor(int Index) const {
  switch (Index) {
    case 0: return FColor;
    case 1: return FColorTo;
    default: InvalidIndex(Index);
  }
}

// Stores the colour without a refresh, unlike the indexed setters of the derived parts.
void TGradientBar::SetGradientColor(int Index, TColor Value) {
  switch (Index) {
    case 0: FColor = Value; break;
    case 1: FColorTo = Value; break;
    default: InvalidIndex(Index);
  }
}

// ---- TSeparator ---------------------------------------------------------------------------------
void TSeparator::Publish(TClassBuilder<TSeparator>& P) {
  // The defaults declared here have to agree with what the constructor sets: 0x8F6D6E appears in
  // both places. The gradient direction is not published, as it is fixed for this class.
  P.Int("Color", &TSeparator::Color, &TSeparator::SetColor, 0x8F6D6E)
      .Consts(ColorConsts())
      .Int("ColorTo", &TSeparator::ColorTo, &TSeparator::SetColorTo, clNone)
      .Consts(ColorConsts())
      .Int("Width", &TSeparator::Width, &TSeparator::SetWidth, 1)
      .Enum("GradientType", GradientTypeNames(), &TSeparator::GradientType, &TSeparator::SetGradientType)
      .Int("GradientWidth", &TSeparator::GradientWidth, &TSeparator::SetGradientWidth, 0)
      .Int("Margin", &TSeparator::Margin, &TSeparator::SetMargin, 2);
}

TSeparator::TSeparator() {
  FColor = 0x8F6D6E;
  // Separator lines run horizontally, so the inherited direction is set here and restored after
  // each copy.
  FGradientDirection = gdHorizontal;
}

// Unlike the other parts, this does not return after its own fields but goes on to copy the
// gradient colours, so one call copies the whole separator.
void TSeparator::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSeparator*>(Source)) {
    FWidth = s->FWidth;
    FGradientType = s->FGradientType;
    FGradientWidth = s->FGradientWidth;
    FMargin = s->FMargin;
  }
  TGradientBar::Assign(Source);
  // The base copy also took over the source's direction, which may be vertical if the source is
  // another kind of gradient bar.
  FGradientDirection = gdHorizontal;
}

// ---- TBackground --------------------------------------------------------------------------------
void TBackground::Publish(TClassBuilder<TBackground>& P) {
  // HasImage decides whether the image is stored. It looks at the picture without creating one,
  // whereas the Image getter would make an empty picture for every background it is asked about.
  P.Object("Image", &TBackground::Image, &TBackground::SetImage)
      .Stored(&TBackground::HasImage)
      .Enum("Position", BackgroundPositionNames(), &TBackground::Position, &TBackground::SetPosition)
      .Int("OffsetX", &TBackground::OffsetX, &TBackground::SetOffsetX, 0)
      .Int("OffsetY", &TBackground::OffsetY, &TBackground::SetOffsetY, 0)
      .Int("MarginX", &TBackground::MarginX, &TBackground::SetMarginX, 0)
      .Int("MarginY", &TBackground::MarginY, &TBackground::SetMarginY, 0)
      .Int("Color", &TBackground::Color, &TBackground::SetColor, 0xFFFAFD)
      .Consts(ColorConsts())
      .Int("ColorTo", &TBackground::ColorTo, &TBackground::SetColorTo, clNone)
      .Consts(ColorConsts())
      .Enum("GradientDirection", GradientDirectionNames(), &TBackground::GradientDirection,
            &TBackground::SetGradientDirection, gdVertical);
}

// Replaces the colour inherited from TGradientBar with the one declared as the default in Publish.
TBackground::TBackground() { FColor = 0xFFFAFD; }

TBackground::~TBackground() = default;

void TBackground::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TBackground*>(Source)) {
    // Asking HasImage first avoids creating an empty picture in the source. A source without an
    // image passes null, which removes the picture held here.
    SetImage(s->HasImage() ? s->Image() : nullptr);
    FOffsetX = s->FOffsetX;
    FOffsetY = s->FOffsetY;
    FPosition = s->FPosition;
    FColor = s->FColor;
    FColorTo = s->FColorTo;
    return;
  }
  TGradientBar::Assign(Source);
}

// Creates the picture on first use. Transparency is set on every call, because the graphic inside
// the picture may have been replaced since the last one. The background keeps ownership of the
// result.
TPicture* TBackground::Image() {
  if (!FImage) FImage = std::make_unique<TPicture>();
  if (auto* bitmap = dynamic_cast<TBitmap*>(FImage->GetGraphic())) {
    bitmap->SetTransparent(true);
    bitmap->SetTransparentMode(tmAuto);
  }
  return FImage.get();
}

// Null deletes the picture, so a pointer obtained earlier from Image() must not be used after
// that. Passing the background's own picture changes nothing and just refreshes. Any other picture
// is copied, and the caller keeps its own.
void TBackground::SetImage(TPicture* Value) {
  if (!Value) {
    FImage.reset();
  } else if (Value != FImage.get()) {
    Image()->Assign(Value);
  }
  RefreshMenu(FMenu, false, false);
}

// Three conditions have to hold: a picture exists, it has a graphic, and the graphic is not empty.
// A picture that Image() has just created therefore does not count as an image.
bool TBackground::HasImage() const {
  return FImage && FImage->GetGraphic() && !FImage->GetGraphic()->GetEmpty();
}

// Created on first use and then kept, so later calls return the same bitmap.
TBitmap* TBackground::Buffer() {
  if (!FBuffer) FBuffer = std::make_unique<TBitmap>();
  return FBuffer.get();
}

// Gives the top left point for the picture within R. With R from 10 to 110, a picture 40 wide and
// FOffsetX at 5, X is 15 for a left position, 10 + 100 + 5 - 40 = 75 for a right one and 10 + 30 +
// 5 = 45 for a centred one. Positions not named in the switches, and a background without an
// image, get the corner of R with no offset.
void TBackground::CalcPicturePosition(const TRect& R, int& X, int& Y) {
  X = R.Left;
  Y = R.Top;
  if (!HasImage()) return;
  int pw = FImage->GetWidth(), ph = FImage->GetHeight();
  int w = R.Right - R.Left, h = R.Bottom - R.Top;
  switch (FPosition) {
    case bpTopLeft: case bpBottomLeft: X += FOffsetX; break;
    case bpTopRight: case bpBottomRight: X += w + FOffsetX - pw; break;
    // A picture wider than R gives a negative half difference and starts to the left of R: with
    // widths of 100 and 140 it starts 20 before R.Left.
    case bpTopCenter: case bpBottomCenter: case bpCenter: X += (w - pw) / 2 + FOffsetX; break;
    default: break;
  }
  // A second switch is needed because the positions group differently by height: bpBottomLeft goes
  // with the left ones for X and with the bottom ones for Y.
  switch (FPosition) {
    case bpTopLeft: case bpTopRight: case bpTopCenter: Y += FOffsetY; break;
    case bpBottomLeft: case bpBottomRight: case bpBottomCenter: Y += h + FOffsetY - ph; break;
    case bpCenter: Y += (h - ph) / 2 + FOffsetY; break;
    default: break;
  }
}

// ---- TIconBar -----------------------------------------------------------------------------------
void TIconBar::Publish(TClassBuilder<TIconBar>& P) {
  // Color, ColorTo and GradientDirection repeat the constructor's values, and the default Size of
  // 24 lies above the minimum that SetSize enforces.
  P.Int("Color", &TIconBar::Color, &TIconBar::SetColor, 0xFFF9F9)
      .Consts(ColorConsts())
      .Int("ColorTo", &TIconBar::ColorTo, &TIconBar::SetColorTo, 0xBBA0A1)
      .Consts(ColorConsts())
      .Enum("GradientDirection", GradientDirectionNames(), &TIconBar::GradientDirection,
            &TIconBar::SetGradientDirection, gdHorizontal)
      .Int("CheckColor", &TIconBar::CheckColor, &TIconBar::SetCheckColorValue, 0x6FC0FF)
      .Consts(ColorConsts())
      .Int("CheckColorTo", &TIconBar::CheckColorTo, &TIconBar::SetCheckColorToValue, clNone)
      .Consts(ColorConsts())
      .Int("CheckBorder", &TIconBar::CheckBorder, &TIconBar::SetCheckBorder, 0x6F4B4B)
      .Consts(ColorConsts())
      .Enum("CheckGradientDirection", GradientDirectionNames(), &TIconBar::CheckGradientDirection,
            &TIconBar::SetCheckGradientDirection, gdVertical)
      .Int("RadioColor", &TIconBar::RadioColor, &TIconBar::SetRadioColorValue, 0x6FC0FF)
      .Consts(ColorConsts())
      .Int("RadioColorTo", &TIconBar::RadioColorTo, &TIconBar::SetRadioColorToValue, clNone)
      .Consts(ColorConsts())
      .Int("RadioBorder", &TIconBar::RadioBorder, &TIconBar::SetRadioBorder, 0x6F4B4B)
      .Consts(ColorConsts())
      .Enum("RadioGradientDirection", GradientDirectionNames(), &TIconBar::RadioGradientDirection,
            &TIconBar::SetRadioGradientDirection, gdVertical)
      .Int("SeparatorColor", &TIconBar::SeparatorColor, &TIconBar::SetSeparatorColor, clNone)
      .Consts(ColorConsts())
      .Int("Size", &TIconBar::Size, &TIconBar::SetSize, 24);
}

// Sets the three inherited fields, whose values in the base class serve all gradient bars.
TIconBar::TIconBar() {
  FColor = 0xFFF9F9;
  FColorTo = 0xBBA0A1;
  FGradientDirection = gdHorizontal;
}

// Copies the icon bar's own fields and returns, leaving the gradient to
// TCustomRadUdirEtyler::SetIconBar. A gradient bar of another class takes the last line instead
// and hands over just its gradient.
void TIconBar::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TIconBar*>(Source)) {
    FCheckColor = s->FCheckColor;
    FCheckColorTo = s->FCheckColorTo;
    FCheckBorder = s->FCheckBorder;
    FCheckGradientDirection = s->FCheckGradientDirection;
    FRadioColor = s->FRadioColor;
    FRadioColorTo = s->FRadioColorTo;
    FRadioBorder = s->FRadioBorder;
    FRadioGradientDirection = s->FRadioGradientDirection;
    // Goes through the setter, so the minimum applies and a linked menu updates its items.
    SetSize(s->FSize);
    FSeparatorColor = s->FSeparatorColor;
    return;
  }
  TGradientBar::Assign(Source);
}

// The two indexes stand for the ends of one gradient, 0 for the start and 1 for the end.
TColor TIconBar::GetCheckColor(int Index) const {
  if (Index == 0) return FCheckColor;
  if (Index == 1) return FCheckColorTo;
  InvalidIndex(Index);
}

// An invalid index throws before the refresh, so nothing is changed or redrawn. Colours do not
// affect the size of an item, so neither flag is set.
void TIconBar::SetCheckColor(int Index, TColor Value) {
  if (Index == 0) FCheckColor = Value;
  else if (Index == 1) FCheckColorTo = Value;
  else InvalidIndex(Index);
  RefreshMenu(FMenu, false, false);
}

TColor TIconBar::GetRadioColor(int Index) const {
  if (Index == 0) return FRadioColor;
  if (Index == 1) return FRadioColorTo;
  InvalidIndex(Index);
}

// Follows the same index rule as SetCheckColor; the radio mark has colours of its own and does not
// borrow those of the check mark.
void TIconBar::SetRadioColor(int Index, TColor Value) {
  if (Index == 0) FRadioColor = Value;
  else if (Index == 1) FRadioColorTo = Value;
  else InvalidIndex(Index);
  RefreshMenu(FMenu, false, false);
}

// Narrow values are raised to 16: 10 becomes 16, while 24 stays 24. The size flag makes the menu
// update its items, as their layout depends on this width.
void TIconBar::SetSize(int Value) {
  FSize = Value < 16 ? 16 : Value;
  RefreshMenu(FMenu, false, true);
}

// ---- TSelectedItem ------------------------------------------------------------------------------
void TSelectedItem::Publish(TClassBuilder<TSelectedItem>& P) {
  // The check and radio gradients are published separately here from those of the icon bar, so a
  // mark can look different on a selected item. The default of Color must match the value the
  // constructor sets.
  P.Int("Color", &TSelectedItem::Color, &TSelectedItem::SetColor, 0xC2EEFF)
      .Consts(ColorConsts())
      .Int("ColorTo", &TSelectedItem::ColorTo, &TSelectedItem::SetColorTo, clNone)
      .Consts(ColorConsts())
      .Int("ColorMirror", &TSelectedItem::ColorMirror, &TSelectedItem::SetColorMirror, clNone)
      .Consts(ColorConsts())
      .Int("ColorMirrorTo", &TSelectedItem::ColorMirrorTo, &TSelectedItem::SetColorMirrorTo, clNone)
      .Consts(ColorConsts())
      .Enum("GradientDirection", GradientDirectionNames(), &TSelectedItem::GradientDirection,
            &TSelectedItem::SetGradientDirection, gdVertical)
      .Int("BorderColor", &TSelectedItem::BorderColor, &TSelectedItem::SetBorderColor, 0x6F4B4B)
      .Consts(ColorConsts())
      .Object("Font", &TSelectedItem::Font, &TSelectedItem::SetFont)
      .Object("NotesFont", &TSelectedItem::NotesFont, &TSelectedItem::SetNotesFont)
      .Bool("UseSystemFont", &TSelectedItem::UseSystemFont, &TSelectedItem::SetUseSystemFont, true)
      .Int("CheckColor", &TSelectedItem::CheckColor, &TSelectedItem::SetCheckColorValue, 0x3E80FE)
      .Consts(ColorConsts())
      .Int("CheckColorTo", &TSelectedItem::CheckColorTo, &TSelectedItem::SetCheckColorToValue, clNone)
      .Consts(ColorConsts())
      .Int("CheckBorder", &TSelectedItem::CheckBorder, &TSelectedItem::SetCheckBorder, 0x6F4B4B)
      .Consts(ColorConsts())
      .Enum("CheckGradientDirection", GradientDirectionNames(), &TSelectedItem::CheckGradientDirection,
            &TSelectedItem::SetCheckGradientDirection, gdVertical)
      .Int("RadioColor", &TSelectedItem::RadioColor, &TSelectedItem::SetRadioColorValue, 0x3E80FE)
      .Consts(ColorConsts())
      .Int("RadioColorTo", &TSelectedItem::RadioColorTo, &TSelectedItem::SetRadioColorToValue, clNone)
      .Consts(ColorConsts())
      .Int("RadioBorder", &TSelectedItem::RadioBorder, &TSelectedItem::SetRadioBorder, 0x6F4B4B)
      .Consts(ColorConsts())
      .Enum("RadioGradientDirection", GradientDirectionNames(), &TSelectedItem::RadioGradientDirection,
            &TSelectedItem::SetRadioGradientDirection, gdVertical);
}

// Both fonts start from the screen's menu font, the notes font two points smaller. The text colour
// is then set explicitly, so the colour of the menu font has no effect.
TSelectedItem::TSelectedItem() : FFont(MenuFontCopy()), FNotesFont(MenuFontCopy(2)) {
  FColor = 0xC2EEFF;
  FFont->SetColor(clWindowText);
  FNotesFont->SetColor(clWindowText);
}

TSelectedItem::~TSelectedItem() = default;

// Copies fields directly, with no refresh of its own. SetSelectedItem completes the copy with the
// gradient, the check border and the notes font, so code that wants the whole part should go
// through that setter.
void TSelectedItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSelectedItem*>(Source)) {
    FColorMirror = s->FColorMirror;
    FColorMirrorTo = s->FColorMirrorTo;
    FBorderColor = s->FBorderColor;
    FFont->Assign(s->FFont.get());
    FUseSystemFont = s->FUseSystemFont;
    FCheckColor = s->FCheckColor;
    FCheckColorTo = s->FCheckColorTo;
    FCheckGradientDirection = s->FCheckGradientDirection;
    FRadioColor = s->FRadioColor;
    FRadioColorTo = s->FRadioColorTo;
    FRadioBorder = s->FRadioBorder;
    FRadioGradientDirection = s->FRadioGradientDirection;
    return;
  }
  TGradientBar::Assign(Source);
}

TColor TSelectedItem::GetCheckColor(int Index) const {
  if (Index == 0) return FCheckColor;
  if (Index == 1) return FCheckColorTo;
  InvalidIndex(Index);
}

// Same index rule and light refresh as in TIconBar.
void TSelectedItem::SetCheckColor(int Index, TColor Value) {
  if (Index == 0) FCheckColor = Value;
  else if (Index == 1) FCheckColorTo = Value;
  else InvalidIndex(Index);
  RefreshMenu(FMenu, false, false);
}

TColor TSelectedItem::GetRadioColor(int Index) const {
  if (Index == 0) return FRadioColor;
  if (Index == 1) return FRadioColorTo;
  InvalidIndex(Index);
}

void TSelectedItem::SetRadioColor(int Index, TColor Value) {
  if (Index == 0) FRadioColor = Value;
  else if (Index == 1) FRadioColorTo = Value;
  else InvalidIndex(Index);
  RefreshMenu(FMenu, false, false);
}

// The font is copied into the existing object, so the caller keeps Value and pointers to this font
// stay valid. Null is ignored. The size flag is set because a new font changes how much room the
// text needs.
void TSelectedItem::SetFont(TFont* Value) {
  if (!Value) return;
  FFont->Assign(Value);
  RefreshMenu(FMenu, false, true);
}

void TSelectedItem::SetNotesFont(TFont* Value) {
  if (!Value) return;
  FNotesFont->Assign(Value);
  RefreshMenu(FMenu, false, true);
}

// The flag can change which font the text is measured with, so the items are updated.
void TSelectedItem::SetUseSystemFont(bool Value) {
  FUseSystemFont = Value;
  RefreshMenu(FMenu, false, true);
}

// ---- TRootItem ----------------------------------------------------------------------------------
void TRootItem::Publish(TClassBuilder<TRootItem>& P) {
  // The selected and the hover look each have four colours. Code sets them by index from 0 to 3,
  // while stored forms see them as four named properties each. The first two defaults and the
  // gradient direction repeat the constructor's values.
  P.Int("Color", &TRootItem::Color, &TRootItem::SetColor, 0xE5D7D7)
      .Consts(ColorConsts())
      .Int("ColorTo", &TRootItem::ColorTo, &TRootItem::SetColorTo, 0xF7F2F2)
      .Consts(ColorConsts())
      .Enum("GradientDirection", GradientDirectionNames(), &TRootItem::GradientDirection,
            &TRootItem::SetGradientDirection, gdHorizontal)
      .Object("Font", &TRootItem::Font, &TRootItem::SetFont)
      .Bool("UseSystemFont", &TRootItem::UseSystemFont, &TRootItem::SetUseSystemFont, true)
      .Int("SelectedColor", &TRootItem::SelectedColor, &TRootItem::SetSelectedColorValue, 0xF2E8E8)
      .Consts(ColorConsts())
      .Int("SelectedColorTo", &TRootItem::SelectedColorTo, &TRootItem::SetSelectedColorToValue, 0xCDB8B9)
      .Consts(ColorConsts())
      .Int("SelectedColorMirror", &TRootItem::SelectedColorMirror, &TRootItem::SetSelectedColorMirrorValue, clNone)
      .Consts(ColorConsts())
      .Int("SelectedColorMirrorTo", &TRootItem::SelectedColorMirrorTo, &TRootItem::SetSelectedColorMirrorToValue, clNone)
      .Consts(ColorConsts())
      .Enum("SelectedGradientDirection", GradientDirectionNames(), &TRootItem::SelectedGradientDirection,
            &TRootItem::SetSelectedGradientDirection, gdVertical)
      .Int("SelectedBorderColor", &TRootItem::SelectedBorderColor, &TRootItem::SetSelectedBorderColor, 0x947C7C)
      .Consts(ColorConsts())
      .Int("SelectedTextColor", &TRootItem::SelectedTextColor, &TRootItem::SetSelectedTextColor, clWindowText)
      .Consts(ColorConsts())
      .Int("HoverColor", &TRootItem::HoverColor, &TRootItem::SetHoverColorValue, 0xCFF6FF)
      .Consts(ColorConsts())
      .Int("HoverColorTo", &TRootItem::HoverColorTo, &TRootItem::SetHoverColorToValue, 0x9DD8FF)
      .Consts(ColorConsts())
      .Int("HoverColorMirror", &TRootItem::HoverColorMirror, &TRootItem::SetHoverColorMirrorValue, clNone)
      .Consts(ColorConsts())
      .Int("HoverColorMirrorTo", &TRootItem::HoverColorMirrorTo, &TRootItem::SetHoverColorMirrorToValue, clNone)
      .Consts(ColorConsts())
      .Enum("HoverGradientDirection", GradientDirectionNames(), &TRootItem::HoverGradientDirection,
            &TRootItem::SetHoverGradientDirection, gdVertical)
      .Int("HoverBorderColor", &TRootItem::HoverBorderColor, &TRootItem::SetHoverBorderColor, 0x6F4B4B)
      .Consts(ColorConsts())
      .Int("HoverTextColor", &TRootItem::HoverTextColor, &TRootItem::SetHoverTextColor, clWindowText)
      .Consts(ColorConsts());
}

// Sets the inherited gradient and starts from the screen's menu font at its full size.
TRootItem::TRootItem() : FFont(MenuFontCopy()) {
  FColor = 0xE5D7D7;
  FColorTo = 0xF7F2F2;
  FGradientDirection = gdHorizontal;
}

TRootItem::~TRootItem() = default;

// Copies the fonts, borders, text colours and the selected gradient with its mirror. The inherited
// gradient and hover entries 2 and 3 are added by SetRootItem.
void TRootItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TRootItem*>(Source)) {
    FFont->Assign(s->FFont.get());
    FUseSystemFont = s->FUseSystemFont;
    FSelected[0] = s->FSelected[0];
    FSelected[1] = s->FSelected[1];
    FSelectedGradientDirection = s->FSelectedGradientDirection;
    FSelectedBorderColor = s->FSelectedBorderColor;
    FSelectedTextColor = s->FSelectedTextColor;
    FHover[0] = s->FHover[0];
    FHover[1] = s->FHover[1];
    FHoverGradientDirection = s->FHoverGradientDirection;
    FHoverBorderColor = s->FHoverBorderColor;
    FHoverTextColor = s->FHoverTextColor;
    FSelected[2] = s->FSelected[2];
    FSelected[3] = s->FSelected[3];
    return;
  }
  TGradientBar::Assign(Source);
}

TColor TRootItem::GetHoverColor(int Index) const {
  // InvalidIndex throws, so the array is read with an index from 0 to 3.
  if (Index < 0 || Index > 3) InvalidIndex(Index);
  return FHover[Index];
}

// Passes the size flag, so each call on a linked menu updates all its items. An office preset
// makes eight such calls, four for the hover colours and four for the selected ones.
void TRootItem::SetHoverColor(int Index, TColor Value) {
  if (Index < 0 || Index > 3) InvalidIndex(Index);
  FHover[Index] = Value;
  RefreshMenu(FMenu, false, true);
}

TColor TRootItem::GetSelectedColor(int Index) const {
  if (Index < 0 || Index > 3) InvalidIndex(Index);
  return FSelected[Index];
}

// Checks the index before storing and refreshes in the same way as SetHoverColor.
void TRootItem::SetSelectedColor(int Index, TColor Value) {
  if (Index < 0 || Index > 3) InvalidIndex(Index);
  FSelected[Index] = Value;
  RefreshMenu(FMenu, false, true);
}

// Copies into the font held here and ignores null, as TSelectedItem::SetFont does.
void TRootItem::SetFont(TFont* Value) {
  if (!Value) return;
  FFont->Assign(Value);
  RefreshMenu(FMenu, false, true);
}

void TRootItem::SetUseSystemFont(bool Value) {
  FUseSystemFont = Value;
  RefreshMenu(FMenu, false, true);
}

// ---- TMenuGlyphs --------------------------------------------------------------------------------
void TMenuGlyphs::Publish(TClassBuilder<TMenuGlyphs>& P) {
  // The getters load a glyph on demand, so reading one of these properties can decode its
  // resource.
  P.Object("SubMenu", &TMenuGlyphs::SubMenu, &TMenuGlyphs::SetSubMenu)
      .Object("Check", &TMenuGlyphs::Check, &TMenuGlyphs::SetCheck)
      .Object("Radio", &TMenuGlyphs::Radio, &TMenuGlyphs::SetRadio);
}

namespace {
// Shared by the getters and the setters, so that both load the same resource for a field.
constexpr const char* kSubMenuGlyph = "DIZSUBMENUITEM";
constexpr const char* kCheckGlyph = "DIZCHECKITEM";
constexpr const char* kRadioGlyph = "DIZRADIOITEM";
}  // namespace

// The three bitmaps start out null and are loaded at their first use.
TMenuGlyphs::TMenuGlyphs() = default;

TMenuGlyphs::~TMenuGlyphs() = default;

// A null field means that the glyph was not asked for yet. After the first call the field holds a
// bitmap, possibly an empty one, so the result is not null. The const getters below fill the
// fields through this function.
TBitmap* TMenuGlyphs::Glyph(std::unique_ptr<TBitmap>& Field, const char* Name) {
  if (!Field) LoadGlyph(Field, Name);
  return Field.get();
}

TBitmap* TMenuGlyphs::SubMenu() const { return Glyph(FSubMenu, kSubMenuGlyph); }
TBitmap* TMenuGlyphs::Check() const { return Glyph(FCheck, kCheckGlyph); }
TBitmap* TMenuGlyphs::Radio() const { return Glyph(FRadio, kRadioGlyph); }

void TMenuGlyphs::Store(std::unique_ptr<TBitmap>& Field, const char* Name, TBitmap* Value) {
  // A glyph given replaces the resource's as it would had the resource been decoded.
  if (Value) Glyph(Field, Name);
  // Null stores an empty bitmap instead of clearing the field. A cleared field would make the next
  // getter load the resource again, and the glyph that was removed would come back.
  if (!Value) Field = std::make_unique<TBitmap>();
  else if (Value != Field.get()) Field->Assign(Value);
  // Set again after the copy, since the assigned bitmap brings its own transparency setting.
  Field->SetTransparent(true);
  RefreshMenu(FMenu, false, false);
}

void TMenuGlyphs::SetSubMenu(TBitmap* Value) { Store(FSubMenu, kSubMenuGlyph, Value); }
void TMenuGlyphs::SetCheck(TBitmap* Value) { Store(FCheck, kCheckGlyph, Value); }
void TMenuGlyphs::SetRadio(TBitmap* Value) { Store(FRadio, kRadioGlyph, Value); }

// Reads through the source's getters, which load glyphs not yet used there. They return a bitmap
// even when the resource is missing, so an absent glyph is copied as an empty one.
void TMenuGlyphs::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TMenuGlyphs*>(Source)) {
    SetSubMenu(s->SubMenu());
    SetCheck(s->Check());
    SetRadio(s->Radio());
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TBarCaption / TSideBar ---------------------------------------------------------------------
void TBarCaption::Publish(TClassBuilder<TBarCaption>& P) {
  P.Enum("Alignment", AlignmentNames(), &TBarCaption::Alignment, &TBarCaption::SetAlignment, taLeftJustify)
      .Str("Caption", &TBarCaption::Caption, &TBarCaption::SetCaption)
      .Object("Font", &TBarCaption::Font, &TBarCaption::SetFont)
      .Int("ShadowColor", &TBarCaption::ShadowColor, &TBarCaption::SetShadowColor, clNone)
      .Consts(ColorConsts())
      .Int("Depth", &TBarCaption::Depth, &TBarCaption::SetDepth, 1)
      .Enum("Direction", DirectionNames(), &TBarCaption::Direction, &TBarCaption::SetDirection, dDownToUp);
}

// Starts from a fixed font and not from the screen's menu font, unlike the other parts: large
// white text meant for a coloured bar.
TBarCaption::TBarCaption() : FFont(std::make_unique<TFont>()) {
  FFont->SetName("Tahoma");
  FFont->SetSize(14);
  FFont->SetColor(clWhite);
  FFont->SetStyle(TFontStyles{fsBold, fsItalic});
}

TBarCaption::~TBarCaption() = default;

// Reports a side bar change, which makes a linked menu update its items.
void TBarCaption::SetFont(TFont* Value) {
  if (!Value) return;
  FFont->Assign(Value);
  RefreshMenu(FMenu, true, false);
}

// The font goes through its setter, which copies the contents and refreshes the menu; the plain
// fields are set directly. A TSideBar also passes the cast, so this serves as the caption half of
// its copy.
void TBarCaption::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TBarCaption*>(Source)) {
    FCaptionOffset = s->FCaptionOffset;
    FAlignment = s->FAlignment;
    FCaption = s->FCaption;
    SetFont(s->FFont.get());
    FShadowColor = s->FShadowColor;
    FDepth = s->FDepth;
    FDirection = s->FDirection;
    return;
  }
  TPersistent::Assign(Source);
}

// Image and Background are both complete TBackground objects, each with its own picture, position
// and gradient.
void TSideBar::Publish(TClassBuilder<TSideBar>& P) {
  P.Bool("Visible", &TSideBar::Visible, &TSideBar::SetVisible, false)
      .Enum("VisibleIn", SideBarVisibleInNames(), &TSideBar::VisibleIn, &TSideBar::SetVisibleIn, viFirstVisible)
      .Object("Image", &TSideBar::Image, &TSideBar::SetImage)
      .Object("Background", &TSideBar::Background, &TSideBar::SetBackground)
      .Int("Size", &TSideBar::Size, &TSideBar::SetSize, 24)
      .Int("SplitterColor", &TSideBar::SplitterColor, &TSideBar::SetSplitterColor, 0x808080)
      .Consts(ColorConsts())
      .Int("SplitterColorTo", &TSideBar::SplitterColorTo, &TSideBar::SetSplitterColorTo, clNone)
      .Consts(ColorConsts())
      .Int("SplitterWidth", &TSideBar::SplitterWidth, &TSideBar::SetSplitterWidth, 1)
      .Int("SplitterMargin", &TSideBar::SplitterMargin, &TSideBar::SetSplitterMargin, 0)
      .Int("SplitterGradientWidth", &TSideBar::SplitterGradientWidth, &TSideBar::SetSplitterGradientWidth, 0)
      .Enum("SplitterGradientType", GradientTypeNames(), &TSideBar::SplitterGradientType,
            &TSideBar::SetSplitterGradientType, gtBoth)
      .Int("BorderColor", &TSideBar::BorderColor, &TSideBar::SetBorderColor, 0xA19D9D)
      .Consts(ColorConsts());
}

// Creates both backgrounds at once, so their getters and setters can rely on them being there.
TSideBar::TSideBar() : FImage(std::make_unique<TBackground>()), FBackground(std::make_unique<TBackground>()) {}

TSideBar::~TSideBar() = default;

// The value is stored in any case, but the items are updated just for a main menu that already has
// a window. For a popup menu, or before the window exists, nothing is refreshed.
void TSideBar::SetVisible(bool Value) {
  FVisible = Value;
  if (FMenu && dynamic_cast<TMainMenu*>(FMenu->GetSelf()) && FMenu->GetSelf()->WindowHandle())
    RefreshMenu(FMenu, false, true);
}

// Copies into the background held here. Passing that same object skips the copy and refreshes,
// which suits a caller that has changed it in place.
void TSideBar::SetImage(TBackground* Value) {
  if (!Value) return;
  if (Value != FImage.get()) FImage->Assign(Value);
  RefreshMenu(FMenu, true, false);
}

void TSideBar::SetBackground(TBackground* Value) {
  if (!Value) return;
  if (Value != FBackground.get()) FBackground->Assign(Value);
  // HasImage is tested first because Image() would create a picture where there is none.
  if (FBackground->HasImage()) FBackground->Image();  // makes a bitmap transparent
  RefreshMenu(FMenu, true, false);
}

// Has no return after its own fields, so the caption, font and shadow follow through
// TBarCaption::Assign. A plain TBarCaption as the source supplies that part alone. SetSideBar adds
// the splitter colours and VisibleIn.
void TSideBar::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSideBar*>(Source)) {
    SetVisible(s->FVisible);
    SetImage(s->FImage.get());
    SetBackground(s->FBackground.get());
    FSize = s->FSize;
    FSplitterWidth = s->FSplitterWidth;
    FSplitterMargin = s->FSplitterMargin;
    FSplitterGradientWidth = s->FSplitterGradientWidth;
    FSplitterGradientType = s->FSplitterGradientType;
    FBorderColor = s->FBorderColor;
  }
  TBarCaption::Assign(Source);
}

// ---- TButtonAppearance --------------------------------------------------------------------------
void TButtonAppearance::Publish(TClassBuilder<TButtonAppearance>& P) {
  // The nine colours published here are the nine entries of FColors that Assign copies.
  P.Int("Color", &TButtonAppearance::Color, &TButtonAppearance::SetColor, clNone)
      .Consts(ColorConsts())
      .Int("ColorTo", &TButtonAppearance::ColorTo, &TButtonAppearance::SetColorTo, clNone)
      .Consts(ColorConsts())
      .Int("DownColor", &TButtonAppearance::DownColor, &TButtonAppearance::SetDownColor, 0xB59285)
      .Consts(ColorConsts())
      .Int("DownColorTo", &TButtonAppearance::DownColorTo, &TButtonAppearance::SetDownColorTo, clNone)
      .Consts(ColorConsts())
      .Int("HoverColor", &TButtonAppearance::HoverColor, &TButtonAppearance::SetHoverColor, 0xD2BDB6)
      .Consts(ColorConsts())
      .Int("HoverColorTo", &TButtonAppearance::HoverColorTo, &TButtonAppearance::SetHoverColorTo, clNone)
      .Consts(ColorConsts())
      .Enum("GradientDirection", GradientDirectionNames(), &TButtonAppearance::GradientDirection,
            &TButtonAppearance::SetGradientDirection, gdVertical)
      .Int("BorderColor", &TButtonAppearance::BorderColor, &TButtonAppearance::SetBorderColor, clNone)
      .Consts(ColorConsts())
      .Int("DownBorderColor", &TButtonAppearance::DownBorderColor, &TButtonAppearance::SetDownBorderColor, 0x6A240A)
      .Consts(ColorConsts())
      .Int("HoverBorderColor", &TButtonAppearance::HoverBorderColor, &TButtonAppearance::SetHoverBorderColor, 0x6A240A)
      .Consts(ColorConsts())
      .Object("CaptionFont", &TButtonAppearance::CaptionFont, &TButtonAppearance::SetCaptionFont)
      .Bool("UseSystemFont", &TButtonAppearance::UseSystemFont, &TButtonAppearance::SetUseSystemFont, true);
}

TButtonAppearance::TButtonAppearance() : FCaptionFont(std::make_unique<TFont>()) {
  // The same choice of name is made in SetUseSystemFont, and the two must stay alike.
  FCaptionFont->SetName(IsVista() ? "Segoe UI" : "Tahoma");
}

TButtonAppearance::~TButtonAppearance() = default;

// This part has no link to a menu: the styler's SetMenu does not pass one on. Whoever uses it has
// to set OnChange to hear of changes.
void TButtonAppearance::Changed() {
  if (OnChange) OnChange(this);
}

// Index must lie between 0 and 8. Setting the value already held raises no event, so a handler
// does not repaint for nothing.
void TButtonAppearance::SetIndexed(int Index, TColor Value) {
  if (FColors[Index] == Value) return;
  FColors[Index] = Value;
  Changed();
}

void TButtonAppearance::SetGradientDirection(TGradientDirection Value) {
  if (FGradientDirection == Value) return;
  FGradientDirection = Value;
  Changed();
}

void TButtonAppearance::SetGlyphPosition(int Value) {
  if (FGlyphPosition == Value) return;
  FGlyphPosition = Value;
  Changed();
}

// Raises the event even when the fonts are equal, since the copy is made without comparing.
void TButtonAppearance::SetCaptionFont(TFont* Value) {
  if (!Value) return;
  FCaptionFont->Assign(Value);
  Changed();
}

// Turning the flag on restores the system font's name and keeps the size, style and colour.
// Turning it off leaves the current font in use.
void TButtonAppearance::SetUseSystemFont(bool Value) {
  FUseSystemFont = Value;
  if (Value) FCaptionFont->SetName(IsVista() ? "Segoe UI" : "Tahoma");
}

// Copies the colours and the direction without raising OnChange. Null or an object of another
// class is ignored and is not passed on to TPersistent.
void TButtonAppearance::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TButtonAppearance*>(Source)) {
    for (int i = 0; i < 9; ++i) FColors[i] = s->FColors[i];
    FGradientDirection = s->FGradientDirection;
  }
}

// ---- the styler -----------------------------------------------------------------------------------
void TCustomRadUdirEtyler::Publish(TClassBuilder<TCustomRadUdirEtyler>&) {}

// Makes the names available outside this unit, as the helper itself is in the unnamed namespace.
const TEnumInfo* MenuAntiAliasNames() { return RadAntiAliasNames(); }

// The base class publishes nothing itself. Each concrete styler calls the shared list from its own
// Publish, which lets the preset stylers put Style ahead of it.
void TRadUdirEtyler::Publish(TClassBuilder<TRadUdirEtyler>& P) { PublishMenuStylerProperties(P); }

// The parts are complete before the body of a derived constructor runs, so a preset styler can
// fill them straight away. They belong to the styler and are freed with it. The static flag makes
// the declaration once, with the first styler created.
TCustomRadUdirEtyler::TCustomRadUdirEtyler(TComponent* AOwner)
    : TComponent(AOwner),
      FSideBar(std::make_unique<TSideBar>()),
      FBackground(std::make_unique<TBackground>()),
      FIconBar(std::make_unique<TIconBar>()),
      FSelectedItem(std::make_unique<TSelectedItem>()),
      FRootItem(std::make_unique<TRootItem>()),
      FGlyphs(std::make_unique<TMenuGlyphs>()),
      FSeparator(std::make_unique<TSeparator>()),
      FFont(MenuFontCopy()),
      FCache(std::make_unique<TBitmap>()),
      FNotesFont(MenuFontCopy(2)),
      FButtonAppearance(std::make_unique<TButtonAppearance>()) {
  // Its Notification only forgets its menu, linked when set.
  static const bool declared = (DeclareReferenceNotification(this), true);
  (void)declared;
  // Grey notes stand apart from the item text; this replaces the colour taken from the menu font.
  FNotesFont->SetColor(0x808080);
}

TCustomRadUdirEtyler::~TCustomRadUdirEtyler() {
  // Fonts are watched by a main menu; nothing may call back into a freed menu.
  FFont->OnChange = nullptr;
}

std::unique_ptr<TPersistent> TCustomRadUdirEtyler::StoredBaseline() {
  // ClassType gives the actual class of this object, so a derived styler gets a baseline of its
  // own class and not of this one.
  const TClassTypeInfo* info = GetTypeInfo(ClassType());
  // A class without type information, or without a way to create it, has no baseline, and the
  // caller gets null.
  if (!info || !info->CreateComponent) return nullptr;
  // Created without an owner, so the returned pointer is the one that frees it.
  return std::unique_ptr<TPersistent>(info->CreateComponent(nullptr));
}

// Links the styler and its seven menu parts to one menu, or unlinks them all when Value is null.
// The parts keep plain pointers, so they must change together with FMenu. The button appearance is
// not among them.
void TCustomRadUdirEtyler::SetMenu(IZedIvad* Value) {
  FMenu = Value;
  // Asks the menu to report its destruction, which arrives in Notification; without it the styler
  // and its parts would keep pointing to a freed menu.
  if (Value && Value->GetSelf()) Value->GetSelf()->FreeNotification(this);
  FBackground->SetMenu(Value);
  FIconBar->SetMenu(Value);
  FSelectedItem->SetMenu(Value);
  FRootItem->SetMenu(Value);
  FGlyphs->SetMenu(Value);
  FSideBar->SetMenu(Value);
  FSeparator->SetMenu(Value);
  RefreshMenu(Value, false, false);
}

void TCustomRadUdirEtyler::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // SetMenu(nullptr) is used instead of clearing FMenu alone, because the parts hold the same
  // pointer. The comparison ignores other components that are removed.
  if (Operation == opRemove && FMenu && AComponent == FMenu->GetSelf()) SetMenu(nullptr);
}

// Goes through the setters, which copy contents into the parts already held. The two stylers share
// no object afterwards, and either can be freed first.
void TCustomRadUdirEtyler::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TRadUdirEtyler*>(Source)) {
    SetBackground(s->Background());
    SetIconBar(s->IconBar());
    SetSelectedItem(s->SelectedItem());
    SetRootItem(s->RootItem());
    SetGlyphs(s->Glyphs());
    SetSideBar(s->SideBar());
    SetSeparator(s->Separator());
    SetFont(s->Font());
    SetUseSystemFont(s->UseSystemFont());
    // Every part of the look is copied, the notes font, anti-aliasing, border colour and
    // button appearance included, so that the copy paints like its source.
    SetNotesFont(s->NotesFont());
    SetAntiAlias(s->AntiAlias());
    SetMenuBorderColor(s->MenuBorderColor());
    SetButtonAppearance(s->ButtonAppearance());
    return;
  }
  TComponent::Assign(Source);
}

// The size flag is set, so a linked menu updates its items and does not just take the new value.
void TCustomRadUdirEtyler::SetAntiAlias(TAntiAlias Value) {
  FAntiAlias = Value;
  RefreshMenu(FMenu, false, true);
}

// Null is ignored, as the styler always keeps a background. Passing its own background copies
// nothing and just refreshes the menu; the setters below follow the same pattern.
void TCustomRadUdirEtyler::SetBackground(TBackground* Value) {
  if (!Value) return;
  if (Value != FBackground.get()) FBackground->Assign(Value);
  RefreshMenu(FMenu, false, false);
}

void TCustomRadUdirEtyler::SetIconBar(TIconBar* Value) {
  if (!Value) return;
  if (Value != FIconBar.get()) {
    // The whole part: the check and radio colours and its own gradient.
    FIconBar->Assign(Value);
    // The qualified call is needed: TIconBar::Assign returns before it reaches the gradient, and
    // an unqualified call would dispatch to that same override again.
    FIconBar->TGradientBar::Assign(Value);
  }
  RefreshMenu(FMenu, false, false);
}

void TCustomRadUdirEtyler::SetSelectedItem(TSelectedItem* Value) {
  if (!Value) return;
  if (Value != FSelectedItem.get()) {
    FSelectedItem->Assign(Value);
    // TSelectedItem::Assign leaves out the gradient, the check border and the notes font, so they
    // are added here and in the next two lines.
    FSelectedItem->TGradientBar::Assign(Value);
    FSelectedItem->SetCheckBorder(Value->CheckBorder());
    FSelectedItem->NotesFont()->Assign(Value->NotesFont());
  }
  RefreshMenu(FMenu, false, false);
}

void TCustomRadUdirEtyler::SetRootItem(TRootItem* Value) {
  if (!Value) return;
  if (Value != FRootItem.get()) {
    FRootItem->Assign(Value);
    // Adds the gradient that TRootItem::Assign leaves out, again by a qualified call.
    FRootItem->TGradientBar::Assign(Value);
    // Hover entries 2 and 3 are not part of TRootItem::Assign. They are compared first because
    // each SetHoverColor on a linked menu updates all items, and in many looks both sides are
    // clNone.
    for (int i = 2; i < 4; ++i)
      if (FRootItem->GetHoverColor(i) != Value->GetHoverColor(i)) FRootItem->SetHoverColor(i, Value->GetHoverColor(i));
  }
  RefreshMenu(FMenu, false, false);
}

// The copy loads glyphs that the source has not used yet; see TMenuGlyphs::Assign.
void TCustomRadUdirEtyler::SetGlyphs(TMenuGlyphs* Value) {
  if (!Value) return;
  if (Value != FGlyphs.get()) FGlyphs->Assign(Value);
  RefreshMenu(FMenu, false, false);
}

void TCustomRadUdirEtyler::SetSideBar(TSideBar* Value) {
  if (!Value) return;
  if (Value != FSideBar.get()) {
    FSideBar->Assign(Value);
    // These three values are not part of TSideBar::Assign, so the copy is completed here.
    FSideBar->SetSplitterColor(Value->SplitterColor());
    FSideBar->SetSplitterColorTo(Value->SplitterColorTo());
    FSideBar->SetVisibleIn(Value->VisibleIn());
  }
  RefreshMenu(FMenu, true, false);
}

void TCustomRadUdirEtyler::SetSeparator(TSeparator* Value) {
  if (!Value) return;
  // Needs no extra gradient call, because TSeparator::Assign copies its colours itself.
  if (Value != FSeparator.get()) FSeparator->Assign(Value);
  RefreshMenu(FMenu, false, false);
}

// Copies into the existing font object and does not replace it, so a main menu that watches the
// font goes on watching the right one.
void TCustomRadUdirEtyler::SetFont(TFont* Value) {
  if (!Value) return;
  if (Value != FFont.get()) FFont->Assign(Value);
  RefreshMenu(FMenu, false, true);
}

// The notes font also takes up room in an item, hence the size flag.
void TCustomRadUdirEtyler::SetNotesFont(TFont* Value) {
  if (!Value) return;
  if (Value != FNotesFont.get()) FNotesFont->Assign(Value);
  RefreshMenu(FMenu, false, true);
}

void TCustomRadUdirEtyler::SetUseSystemFont(bool Value) {
  FUseSystemFont = Value;
  RefreshMenu(FMenu, false, true);
}

// Makes no refresh, as the button appearance is not tied to the menu.
void TCustomRadUdirEtyler::SetButtonAppearance(TButtonAppearance* Value) {
  if (!Value) return;
  if (Value != FButtonAppearance.get()) FButtonAppearance->Assign(Value);
}

// ---- interface lookup -----------------------------------------------------------------------------
IZedIvad* GetZedIvadIntf(TMenu* Menu) {
  // The casts work on the actual class of the menu, so a null pointer or a plain framework menu
  // ends in the null result.
  if (auto* p = dynamic_cast<TRerAvideReva*>(Menu)) return p;
  if (auto* m = dynamic_cast<TVerOvizEzur*>(Menu)) return m;
  return nullptr;
}

// Finds the menu of an item at any level. An item without a parent is taken for the menu's root
// item, which is reached through its Owner. If the owner is not a menu, as with an item not yet
// inserted, the result is null.
TMenu* GetParentMenuEx(TMenuItem* Item) {
  if (!Item) return nullptr;
  if (Item->Parent()) return Item->GetParentMenu();
  return dynamic_cast<TMenu*>(Item->Owner());
}

// Null passes through both calls, so an item that is null or belongs to no menu gives null, and
// callers need a single check.
IZedIvad* GetMenuItemIntf(TMenuItem* Item) { return GetZedIvadIntf(GetParentMenuEx(Item)); }
