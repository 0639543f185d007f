// RavUvure, part 1: the colour helpers, the part objects (caption, status bar, auto-size,
// position), the settings record and the panel's properties, copying and persistence.
// Painting and shading are in RavUvurePaint.cpp, behaviour in RavUvureBehaviour.cpp, the
// group in RavUvureGroup.cpp and the styler in RavUvureStyler.cpp.
#include "office/RavUvure.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Filer.h"
#include "platform/win/WinUser.h"

using namespace RavUvure;

// ---- colour helpers -------------------------------------------------------------------------

namespace RavUvure {

// Paints R as a row of solid bands running from FromColor towards ToColor. Steps is held to 1..32,
// so the divisions below never meet zero. Band i takes i steps of colour, which leaves the last
// band one step short of ToColor: with 4 steps and red going from 0 to 200, the bands get 0, 50,
// 100 and 150.
void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, int Steps, const TRect& R, bool Horizontal) {
  Steps = std::clamp(Steps, 1, 32);
  // System colours such as clBtnFace are resolved to real RGB values first; their raw constants
  // hold no usable channels.
  const COLORREF from = ColorToRGB(FromColor), to = ColorToRGB(ToColor);
  // The slopes are computed in double because a channel may fall as well as rise, and because a
  // small difference spread over many steps would be lost in integer division.
  const double dr = (double(GetRValue(to)) - GetRValue(from)) / Steps;
  const double dg = (double(GetGValue(to)) - GetGValue(from)) / Steps;
  const double db = (double(GetBValue(to)) - GetBValue(from)) / Steps;
  // The band size keeps its fraction and each offset is computed from i, so rounding errors do not
  // add up across the area. A width of 100 in 32 steps gives 3.125, and band 31 starts at 97.
  const double band = (Horizontal ? R.Right - R.Left : R.Bottom - R.Top) / double(Steps);
  for (int i = 0; i < Steps; ++i) {
    const int r = GetRValue(from) + static_cast<int>(std::nearbyint(i * dr));
    const int g = GetGValue(from) + static_cast<int>(std::nearbyint(i * dg));
    const int b = GetBValue(from) + static_cast<int>(std::nearbyint(i * db));
    const TColor c = TColor(RGB(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255)));
    // Rectangle outlines with the pen and fills with the brush, so both take the band's colour;
    // otherwise each band would show a border in the previous pen colour.
    Canvas->Pen()->SetColor(c);
    Canvas->Brush()->SetColor(c);
    const int o = static_cast<int>(std::nearbyint(i * band));
    // The width is cut down and one pixel is added when drawing, so neighbouring bands leave no
    // gap. With a band of 3.125, band 4 starts at 12 and band 5 at 16: drawing 3 + 1 pixels from
    // 12 just reaches 16. Where bands overlap, the later one paints over the earlier, and std::min
    // keeps the last one inside R.
    const int w = static_cast<int>(band);
    if (Horizontal) Canvas->Rectangle(R.Left + o, R.Top, std::min(R.Left + o + w + 1, R.Right), R.Bottom);
    else Canvas->Rectangle(R.Left, R.Top + o, R.Right, std::min(R.Top + o + w + 1, R.Bottom));
  }
}

// Mixes two colours channel by channel, Percent being the share of Color1. With 25 percent,
// channels of 200 and 100 give 0.25 * 200 + 0.75 * 100 = 125. At 100 Color1 comes back untouched,
// so a system colour stays symbolic; any other share returns a plain RGB value.
TColor BlendColor(TColor Color1, TColor Color2, int Percent) {
  if (Percent == 100) return Color1;
  const COLORREF c1 = ColorToRGB(Color1), c2 = ColorToRGB(Color2);
  const double p = Percent / 100.0;
  // The clamp keeps a channel valid when Percent lies outside 0..100: at 150 percent, channels of
  // 250 and 100 work out at 325 and are stored as 255.
  auto mix = [p](int a, int b) { return std::clamp(static_cast<int>(std::nearbyint(p * a + (1 - p) * b)), 0, 255); };
  return TColor(RGB(mix(GetRValue(c1), GetRValue(c2)), mix(GetGValue(c1), GetGValue(c2)),
                    mix(GetBValue(c1), GetBValue(c2))));
}

// Fills R with two gradients, one per half: Color to ColorTo in the first, ColorMirror to
// ColorMirrorTo in the second. The direction decides both how R is split and which way the bands
// run.
void DrawPanelBackground(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor ColorMirror,
                         TColor ColorMirrorTo, TGradientDirection Direction) {
  // Only Color is tested for clNone, and it switches off both halves, so the mirror colours never
  // appear on their own.
  if (Color == clNone) return;
  const bool horizontal = Direction == gdHorizontal;
  TRect first = R, second = R;
  // The two halves share one edge. An odd pixel goes to the second half: a height of 101 gives 50
  // rows to the first and 51 to the second.
  if (horizontal) first.Right = second.Left = R.Left + (R.Right - R.Left) / 2;
  else first.Bottom = second.Top = R.Top + (R.Bottom - R.Top) / 2;
  DrawGradient(Canvas, Color, ColorTo, 32, first, horizontal);
  DrawGradient(Canvas, ColorMirror, ColorMirrorTo, 32, second, horizontal);
}

}  // namespace RavUvure

// ---- enumeration names ----------------------------------------------------------------------

namespace {
// This helper and those after it register their enumeration on first use and return the same
// pointer from then on, through the function's static. The names are passed without values, so
// their order alone ties them to the enumerators; a new enumerator needs its name at the same
// place in the list.
const TEnumInfo* ButtonPositionNames() {
  static const TEnumInfo* n = RegisterEnum("TCaptionButtonPosition", {"cbpRight", "cbpLeft"});
  return n;
}
const TEnumInfo* CaptionPositionNames() {
  static const TEnumInfo* n = RegisterEnum("TCaptionPosition", {"cpTop", "cpLeft"});
  return n;
}
const TEnumInfo* ShapeNames() {
  static const TEnumInfo* n = RegisterEnum("TCaptionShape", {"csRectangle", "csRounded", "csSemiRounded"});
  return n;
}
const TEnumInfo* DirectionNames() {
  static const TEnumInfo* n = RegisterEnum("TGradientDirection", {"gdVertical", "gdHorizontal"});
  return n;
}
const TEnumInfo* VAlignNames() {
  static const TEnumInfo* n = RegisterEnum("TTextVAlignment", {"tvaTop", "tvaCenter", "tvaBottom"});
  return n;
}
const TEnumInfo* BackgroundPositionNames() {
  static const TEnumInfo* n = RegisterEnum(
      "TBackGroundPosition", {"bpTopLeft", "bpTopRight", "bpBottomLeft", "bpBottomRight", "bpTiled", "bpStretched", "bpCenter"});
  return n;
}
const TEnumInfo* LocationNames() {
  static const TEnumInfo* n = RegisterEnum("TPanelPositionLocation", {"clRegistry", "clInifile"});
  return n;
}
const TEnumInfo* ShadeTypeNames() {
  static const TEnumInfo* n = RegisterEnum(
      "TShadeType", {"stNormal", "stNoise", "stDiagShade", "stHShade", "stVShade", "stHBump", "stVBump", "stSoftBump",
                     "stHardBump", "stLMetal", "stRMetal", "stIRadial", "stORadial", "stHShadeInv", "stVShadeInv",
                     "stXPCaption", "stBitmap", "stBitmapRStretch", "stBitmapLStretch"});
  return n;
}
const TEnumInfo* BorderStyleNames() {
  static const TEnumInfo* n = RegisterEnum("TBorderStyle", {"bsNone", "bsSingle"});
  return n;
}
const TEnumInfo* BevelNames() {
  static const TEnumInfo* n = RegisterEnum("TPanelBevel", {"bvNone", "bvLowered", "bvRaised", "bvSpace"});
  return n;
}
}  // namespace

// ---- caption ----------------------------------------------------------------------------------

void TPanelCaption::Publish(TClassBuilder<TPanelCaption>& P) {
  using C = TPanelCaption;
  // Each property is given as a getter and setter pair, so a value written through this table
  // passes the same clamps and raises the same events as a direct call.
  P.Object("Background", &C::Background, &C::SetBackground)
      .Enum("ButtonPosition", ButtonPositionNames(), &C::ButtonPosition, &C::SetButtonPosition)
      // The stored defaults are the constructor's values, so a saved caption keeps its colours.
      .Int("Color", &C::Color, &C::SetColor, clHighlight)
      .Consts(ColorConsts())
      .Int("ColorTo", &C::ColorTo, &C::SetColorTo, clNone)
      .Consts(ColorConsts())
      .Int("CloseColor", &C::CloseColor, &C::SetCloseColor)
      .Consts(ColorConsts())
      .Bool("CloseButton", &C::CloseButton, &C::SetCloseButton)
      .Int("CloseButtonColor", &C::CloseButtonColor, &C::SetCloseButtonColor)
      .Consts(ColorConsts())
      .Int("CloseButtonHoverColor", &C::CloseButtonHoverColor, &C::SetCloseButtonHoverColor)
      .Consts(ColorConsts())
      .Object("CloseMinGlyph", &C::CloseMinGlyph, &C::SetCloseMinGlyph)
      .Object("CloseMaxGlyph", &C::CloseMaxGlyph, &C::SetCloseMaxGlyph)
      .Bool("Flat", &C::Flat, &C::SetFlat)
      .Object("Font", &C::Font, &C::SetFont)
      .Enum("GradientDirection", DirectionNames(), &C::GradientDirection, &C::SetGradientDirection)
      .Int("Height", &C::Height, &C::SetHeight)
      .Int("Indent", &C::Indent, &C::SetIndent)
      .Object("MaxGlyph", &C::MaxGlyph, &C::SetMaxGlyph)
      .Object("MinGlyph", &C::MinGlyph, &C::SetMinGlyph)
      .Bool("MinMaxButton", &C::MinMaxButton, &C::SetMinMaxButton)
      .Int("MinMaxButtonColor", &C::MinMaxButtonColor, &C::SetMinMaxButtonColor)
      .Consts(ColorConsts())
      .Int("MinMaxButtonHoverColor", &C::MinMaxButtonHoverColor, &C::SetMinMaxButtonHoverColor)
      .Consts(ColorConsts())
      .Bool("MinMaxCaption", &C::MinMaxCaption, &C::SetMinMaxCaption)
      .Enum("Position", CaptionPositionNames(), &C::Position, &C::SetPosition)
      .Int("ShadeLight", &C::ShadeLight, &C::SetShadeLight)
      .Int("ShadeGrain", &C::ShadeGrain, &C::SetShadeGrain)
      .Enum("ShadeType", ShadeTypeNames(), &C::ShadeType, &C::SetShadeType)
      .Enum("Shape", ShapeNames(), &C::Shape, &C::SetShape)
      .Str("Text", &C::Text, &C::SetText)
      .Int("TopIndent", &C::TopIndent, &C::SetTopIndent)
      .Bool("Visible", &C::Visible, &C::SetVisible);
}

TPanelCaption::TPanelCaption()
    : FBackground(std::make_unique<TBitmap>()), FCloseMinGlyph(std::make_unique<TBitmap>()),
      FCloseMaxGlyph(std::make_unique<TBitmap>()), FMaxGlyph(std::make_unique<TBitmap>()),
      FMinGlyph(std::make_unique<TBitmap>()), FFont(std::make_unique<TFont>()) {
  // The colour is set before the hook is attached, so building the caption raises no change event.
  FFont->SetColor(clHighlightText);
  // Callers can edit the font in place through Font(). Forwarding the font's own event makes such
  // an edit count as a caption change, just like SetFont.
  FFont->OnChange = [this](TObject*) { Changed(); };
}

// The hook captures this, so it is cut before the members are destroyed; the font cannot then call
// back into a caption that is going away.
TPanelCaption::~TPanelCaption() { FFont->OnChange = nullptr; }

void TPanelCaption::Changed() {
  if (OnChange) OnChange(this);
}

// For properties the shading depends on. OnShadeChange comes first, so the panel's ShadeHeader has
// run by the time OnChange asks for the repaint. Setters that need no new shading call Changed
// alone.
void TPanelCaption::ShadeChanged() {
  if (OnShadeChange) OnShadeChange(this);
  Changed();
}

// The picture is copied into the caption's own bitmap, so the caller still owns Value. There is no
// test for an equal picture: each call renews the shading.
void TPanelCaption::SetBackground(TBitmap* Value) {
  FBackground->Assign(Value);
  ShadeChanged();
}
// Takes the shading path, unlike ColorTo and CloseColor, which only ask for a repaint.
void TPanelCaption::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  ShadeChanged();
}
void TPanelCaption::SetColorTo(TColor Value) {
  FColorTo = Value;
  Changed();
}
void TPanelCaption::SetCloseColor(TColor Value) {
  if (FCloseColor == Value) return;
  FCloseColor = Value;
  Changed();
}
void TPanelCaption::SetCloseButton(bool Value) {
  if (FCloseButton == Value) return;
  FCloseButton = Value;
  Changed();
}
void TPanelCaption::SetCloseButtonColor(TColor Value) {
  if (FCloseButtonColor == Value) return;
  FCloseButtonColor = Value;
  Changed();
}
void TPanelCaption::SetCloseMinGlyph(TBitmap* Value) {
  FCloseMinGlyph->Assign(Value);
  Changed();
}
void TPanelCaption::SetCloseMaxGlyph(TBitmap* Value) {
  FCloseMaxGlyph->Assign(Value);
  Changed();
}
void TPanelCaption::SetFlat(bool Value) {
  FFlat = Value;
  ShadeChanged();
}
void TPanelCaption::SetFont(TFont* Value) {
  FFont->Assign(Value);
  Changed();
}
void TPanelCaption::SetGradientDirection(TGradientDirection Value) {
  FGradientDirection = Value;
  Changed();
}
// The panel answers OnChange by realigning its children as well as repainting, so the equality
// test saves a whole layout pass when the height stays the same.
void TPanelCaption::SetHeight(int Value) {
  if (FHeight == Value) return;
  FHeight = Value;
  Changed();
}
// The value is clamped before the comparison, so one that is out of range but clamps to the
// current indent counts as no change.
void TPanelCaption::SetIndent(int Value) {
  Value = ClampCoordinate(Value);
  if (FIndent == Value) return;
  FIndent = Value;
  Changed();
}
void TPanelCaption::SetMinMaxButton(bool Value) {
  if (FMinMaxButton == Value) return;
  FMinMaxButton = Value;
  Changed();
}
void TPanelCaption::SetMinMaxButtonColor(TColor Value) {
  if (FMinMaxButtonColor == Value) return;
  FMinMaxButtonColor = Value;
  Changed();
}
// Raises OnPositionChange and not OnChange: the panel's handler for it sizes, shades and repaints
// in one go. An owner that listens to OnChange alone, as the settings record does, is not told by
// this setter.
void TPanelCaption::SetPosition(TCaptionPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  if (OnPositionChange) OnPositionChange(this);
}
// For example, 100 is stored as 200 and 300 as 255.
void TPanelCaption::SetShadeLight(int Value) {
  // The shading uses one byte of light: values are kept within 200..255.
  FShadeLight = std::clamp(Value, 200, 255);
  ShadeChanged();
}
void TPanelCaption::SetShadeGrain(uint8_t Value) {
  FShadeGrain = Value;
  ShadeChanged();
}
void TPanelCaption::SetShadeType(TShadeType Value) {
  FShadeType = Value;
  ShadeChanged();
}
void TPanelCaption::SetShape(TCaptionShape Value) {
  FShape = Value;
  ShadeChanged();
}
void TPanelCaption::SetText(const std::string& Value) {
  FText = Value;
  Changed();
}
void TPanelCaption::SetTopIndent(int Value) {
  Value = ClampCoordinate(Value);
  if (FTopIndent == Value) return;
  FTopIndent = Value;
  Changed();
}
// The flag is stored before either event goes out, so both handlers already see the new value.
// OnStateChange follows the ordinary change and is raised even if the value is the same as before.
void TPanelCaption::SetVisible(bool Value) {
  FVisible = Value;
  Changed();
  if (OnStateChange) OnStateChange(this);
}

// Copies the look of another caption through the setters, so one copy can raise many events; a
// caller that wants a single one has to hold them back, as the settings record does. Text,
// Visible, Position, TopIndent and MinMaxCaption are not taken, so a caption keeps its own wording
// and placement when it is restyled.
void TPanelCaption::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TPanelCaption*>(Source);
  if (!s) {
    // A null source and one of another class both end here, because dynamic_cast gives null for
    // either; the base class decides what happens then.
    TPersistent::Assign(Source);
    return;
  }
  SetBackground(s->Background());
  SetButtonPosition(s->ButtonPosition());
  SetColor(s->Color());
  SetColorTo(s->ColorTo());
  SetCloseColor(s->CloseColor());
  SetCloseButton(s->CloseButton());
  SetCloseButtonColor(s->CloseButtonColor());
  SetCloseButtonHoverColor(s->CloseButtonHoverColor());
  SetCloseMinGlyph(s->CloseMinGlyph());
  SetCloseMaxGlyph(s->CloseMaxGlyph());
  SetFlat(s->Flat());
  SetFont(s->Font());
  SetHeight(s->Height());
  SetIndent(s->Indent());
  SetMaxGlyph(s->MaxGlyph());
  SetMinGlyph(s->MinGlyph());
  SetMinMaxButton(s->MinMaxButton());
  SetMinMaxButtonColor(s->MinMaxButtonColor());
  SetMinMaxButtonHoverColor(s->MinMaxButtonHoverColor());
  SetShadeLight(s->ShadeLight());
  SetShadeGrain(s->ShadeGrain());
  SetShadeType(s->ShadeType());
  SetShape(s->Shape());
  SetGradientDirection(s->GradientDirection());
}

// ---- status bar ---------------------------------------------------------------------------------

void TPanelStatusBar::Publish(TClassBuilder<TPanelStatusBar>& P) {
  using S = TPanelStatusBar;
  // A stated default is the value a form may leave out when it is stored, so it has to agree with
  // what a new status bar starts with. If only one of the two is changed, a saved form comes back
  // with a different value.
  P.Bool("BevelInner", &S::BevelInner, &S::SetBevelInner, false)
      .Int("BorderColor", &S::BorderColor, &S::SetBorderColor, clBlack)
      .Consts(ColorConsts())
      .Enum("BorderStyle", BorderStyleNames(), &S::BorderStyle, &S::SetBorderStyle, bsNone)
      .Int("ImageIndex", &S::ImageIndex, &S::SetImageIndex, -1)
      .Object("Font", &S::Font, &S::SetFont)
      .Str("Text", &S::Text, &S::SetText)
      .Int("Color", &S::Color, &S::SetColor, clBtnFace)
      .Consts(ColorConsts())
      .Int("ColorTo", &S::ColorTo, &S::SetColorTo, clNone)
      .Consts(ColorConsts())
      .Enum("GradientDirection", DirectionNames(), &S::GradientDirection, &S::SetGradientDirection, gdHorizontal)
      .Int("Height", &S::Height, &S::SetHeight, 18)
      .Bool("Visible", &S::Visible, &S::SetVisible, false);
}

// As in the caption, the font gets its name before the hook is attached, and later edits in place
// are passed on as changes of the status bar.
TPanelStatusBar::TPanelStatusBar() : FFont(std::make_unique<TFont>()) {
  FFont->SetName("Tahoma");
  FFont->OnChange = [this](TObject*) { Changed(); };
}

TPanelStatusBar::~TPanelStatusBar() { FFont->OnChange = nullptr; }

// The panel installs a handler that repaints it. The status bar inside a settings record gets none
// from the record's constructor, and then this does nothing.
void TPanelStatusBar::Changed() {
  if (OnChanged) OnChanged();
}

// Generates setters that store and notify only on a real difference. Painting is the sole concern
// of the panel's handler, so a new height here repaints the panel without realigning its children,
// unlike the caption's height.
#define LORM_STATUS_SETTER(Type, Name)           \
  void TPanelStatusBar::Set##Name(Type Value) {  \
    if (F##Name == Value) return;                \
    F##Name = Value;                             \
    Changed();                                   \
  }
LORM_STATUS_SETTER(bool, BevelInner)
LORM_STATUS_SETTER(TColor, BorderColor)
LORM_STATUS_SETTER(TBorderStyle, BorderStyle)
LORM_STATUS_SETTER(int, ImageIndex)
LORM_STATUS_SETTER(const std::string&, Text)
LORM_STATUS_SETTER(TColor, Color)
LORM_STATUS_SETTER(TColor, ColorTo)
LORM_STATUS_SETTER(TGradientDirection, GradientDirection)
LORM_STATUS_SETTER(int, Height)
LORM_STATUS_SETTER(bool, Visible)
#undef LORM_STATUS_SETTER

void TPanelStatusBar::Assign(TPersistent* Source) {
  // Takes colours, gradient direction, border and font only. Text, Height, Visible, ImageIndex and
  // BevelInner stay as they are, so restyling a panel does not touch what its status bar says. A
  // source of another class is ignored without a call to the base class, unlike in the caption.
  auto* s = dynamic_cast<TPanelStatusBar*>(Source);
  if (!s) return;
  SetColor(s->Color());
  SetColorTo(s->ColorTo());
  SetGradientDirection(s->GradientDirection());
  SetBorderStyle(s->BorderStyle());
  SetBorderColor(s->BorderColor());
  FFont->Assign(s->Font());
}

// ---- auto-size and position -------------------------------------------------------------------

void TAutoSize::Publish(TClassBuilder<TAutoSize>& P) {
  P.Bool("Enabled", &TAutoSize::Enabled, &TAutoSize::SetEnabled, false)
      .Bool("Height", &TAutoSize::Height, &TAutoSize::SetHeight, true)
      .Bool("Width", &TAutoSize::Width, &TAutoSize::SetWidth, true);
}

// Switching on sizes the owner at once, and does so again if it was already on. Switching off
// leaves the owner at its present size. FOwner may be null, in which case only the flag is kept.
void TAutoSize::SetEnabled(bool Value) {
  FEnabled = Value;
  if (Value && FOwner) FOwner->DoAutoSize();
}

void TAutoSize::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TAutoSize*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  // The two axis flags are written straight to their fields before SetEnabled, because enabling
  // runs DoAutoSize immediately and it has to find the new flags in place.
  FHeight = s->FHeight;
  FWidth = s->FWidth;
  SetEnabled(s->FEnabled);
}

void TPanelPosition::Publish(TClassBuilder<TPanelPosition>& P) {
  P.Bool("Save", &TPanelPosition::GetSave, &TPanelPosition::SetSave, false)
      .Str("Key", &TPanelPosition::GetKey, &TPanelPosition::SetKey)
      .Str("Section", &TPanelPosition::GetSection, &TPanelPosition::SetSection)
      .Enum("Location", LocationNames(), &TPanelPosition::GetLocation, &TPanelPosition::SetLocation, clRegistry);
}

void TPanelPosition::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TPanelPosition*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  // Plain fields without events: copying neither loads nor saves a position. The new values count
  // from the next SavePosition or LoadPosition.
  Key = s->Key;
  Section = s->Section;
  Save = s->Save;
  Location = s->Location;
}

// ---- settings -------------------------------------------------------------------------------------

void TRavUvureSettings::Publish(TClassBuilder<TRavUvureSettings>& P) {
  using S = TRavUvureSettings;
  // Most entries name a data member as both getter and setter, so writing them through this table
  // raises no event. Caption, Font and StatusBar go through setters, which copy into the objects
  // the record owns and then report a change.
  P.Bool("AnchorHint", &S::AnchorHint, &S::AnchorHint)
      .Bool("AutoHideChildren", &S::AutoHideChildren, &S::AutoHideChildren, true)
      .Enum("BevelInner", BevelNames(), &S::BevelInner, &S::BevelInner)
      .Enum("BevelOuter", BevelNames(), &S::BevelOuter, &S::BevelOuter)
      .Int("BevelWidth", &S::BevelWidth, &S::BevelWidth)
      .Int("BorderColor", &S::BorderColor, &S::BorderColor)
      .Consts(ColorConsts())
      .Bool("BorderShadow", &S::BorderShadow, &S::BorderShadow)
      .Enum("BorderStyle", BorderStyleNames(), &S::BorderStyle, &S::BorderStyle)
      .Int("BorderWidth", &S::BorderWidth, &S::BorderWidth)
      .Bool("CanMove", &S::CanMove, &S::CanMove)
      .Bool("CanSize", &S::CanSize, &S::CanSize)
      .Object("Caption", &S::Caption, &S::SetCaption)
      .Bool("Collaps", &S::Collaps, &S::Collaps)
      .Int("CollapsColor", &S::CollapsColor, &S::CollapsColor)
      .Consts(ColorConsts())
      .Int("CollapsDelay", &S::CollapsDelay, &S::CollapsDelay)
      .Int("CollapsSteps", &S::CollapsSteps, &S::CollapsSteps)
      .Int("Color", &S::Color, &S::Color)
      .Consts(ColorConsts())
      .Int("ColorTo", &S::ColorTo, &S::ColorTo)
      .Consts(ColorConsts())
      .Int("ColorMirror", &S::ColorMirror, &S::ColorMirror)
      .Consts(ColorConsts())
      .Int("ColorMirrorTo", &S::ColorMirrorTo, &S::ColorMirrorTo)
      .Consts(ColorConsts())
      .Int("Cursor", &S::Cursor, &S::Cursor)
      .Bool("FixedTop", &S::FixedTop, &S::FixedTop)
      .Bool("FixedLeft", &S::FixedLeft, &S::FixedLeft)
      .Bool("FixedHeight", &S::FixedHeight, &S::FixedHeight)
      .Bool("FixedWidth", &S::FixedWidth, &S::FixedWidth)
      .Object("Font", &S::Font, &S::SetFont)
      .Int("Height", &S::Height, &S::Height)
      .Str("Hint", &S::Hint, &S::Hint)
      .Bool("Hover", &S::Hover, &S::Hover)
      .Int("HoverColor", &S::HoverColor, &S::HoverColor)
      .Consts(ColorConsts())
      .Int("HoverFontColor", &S::HoverFontColor, &S::HoverFontColor)
      .Consts(ColorConsts())
      .Int("Indent", &S::Indent, &S::Indent)
      .Int("ShadowColor", &S::ShadowColor, &S::ShadowColor)
      .Consts(ColorConsts())
      .Int("ShadowOffset", &S::ShadowOffset, &S::ShadowOffset)
      .Bool("ShowHint", &S::ShowHint, &S::ShowHint)
      .Bool("ShowMoveCursor", &S::ShowMoveCursor, &S::ShowMoveCursor)
      .Object("StatusBar", &S::StatusBar, &S::SetStatusBar)
      .Str("Text", &S::Text, &S::Text)
      .Enum("TextVAlign", VAlignNames(), &S::TextVAlign, &S::TextVAlign)
      .Int("TopIndent", &S::TopIndent, &S::TopIndent)
      .Int("URLColor", &S::URLColor, &S::URLColor)
      .Consts(ColorConsts())
      .Int("Width", &S::Width, &S::Width);
}

TRavUvureSettings::TRavUvureSettings()
    : FCaption(std::make_unique<TPanelCaption>()), FFont(std::make_unique<TFont>()),
      FStatusBar(std::make_unique<TPanelStatusBar>()) {
  // The constructor hooks only the caption, whose many setters would otherwise go unnoticed when
  // it is edited in place. A font or status bar replaced through SetFont or SetStatusBar is
  // reported by those setters themselves.
  FCaption->OnChange = [this](TObject*) { Changed(); };
}

// The caption's hook captures this and is cut before the members are destroyed.
TRavUvureSettings::~TRavUvureSettings() { FCaption->OnChange = nullptr; }

// Closes one level of update. Levels nest: with a count of 2, the first call brings it to 1
// silently and the second to 0, which reports one change whether or not anything differs. A call
// without a matching BeginUpdate is ignored, so the count cannot go negative.
void TRavUvureSettings::EndUpdate() {
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) Changed();
}

// Silent while an update is open. EndUpdate lowers the count before calling this, so its own
// report passes the test.
void TRavUvureSettings::Changed() {
  if (FUpdateCount == 0 && OnChange) OnChange(this);
}

// Outside an update, the caption's copy already reports through the hook for its single
// properties, and the call below adds one more. Enclose the call in BeginUpdate and EndUpdate to
// get just one event.
void TRavUvureSettings::SetCaption(TPanelCaption* Value) {
  FCaption->Assign(Value);
  Changed();
}

void TRavUvureSettings::SetFont(TFont* Value) {
  FFont->Assign(Value);
  Changed();
}

void TRavUvureSettings::SetStatusBar(TPanelStatusBar* Value) {
  FStatusBar->Assign(Value);
  Changed();
}

void TRavUvureSettings::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TRavUvureSettings*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  // Holds back the events that the caption's setters would send one by one; listeners get a single
  // OnChange from EndUpdate, when the whole record is consistent.
  BeginUpdate();
  // These are plain members and are copied as they stand, without range checks. Distances such as
  // Indent are clamped only when AssignStyle passes them to the panel's setters.
  AnchorHint = s->AnchorHint;
  AutoHideChildren = s->AutoHideChildren;
  BevelInner = s->BevelInner;
  BevelOuter = s->BevelOuter;
  BevelWidth = s->BevelWidth;
  BorderColor = s->BorderColor;
  BorderShadow = s->BorderShadow;
  BorderStyle = s->BorderStyle;
  BorderWidth = s->BorderWidth;
  CanMove = s->CanMove;
  CanSize = s->CanSize;
  Collaps = s->Collaps;
  CollapsColor = s->CollapsColor;
  CollapsDelay = s->CollapsDelay;
  CollapsSteps = s->CollapsSteps;
  Color = s->Color;
  ColorTo = s->ColorTo;
  ColorMirror = s->ColorMirror;
  ColorMirrorTo = s->ColorMirrorTo;
  Cursor = s->Cursor;
  FixedTop = s->FixedTop;
  FixedLeft = s->FixedLeft;
  FixedHeight = s->FixedHeight;
  FixedWidth = s->FixedWidth;
  Height = s->Height;
  Hint = s->Hint;
  Hover = s->Hover;
  HoverColor = s->HoverColor;
  HoverFontColor = s->HoverFontColor;
  Indent = s->Indent;
  TopIndent = s->TopIndent;
  ShadowColor = s->ShadowColor;
  ShadowOffset = s->ShadowOffset;
  ShowHint = s->ShowHint;
  ShowMoveCursor = s->ShowMoveCursor;
  Text = s->Text;
  TextVAlign = s->TextVAlign;
  URLColor = s->URLColor;
  Width = s->Width;
  FCaption->Assign(s->Caption());
  // The caption's own copy leaves out what a caption copy never takes; a settings copy
  // carries the whole caption.
  FCaption->SetText(s->Caption()->Text());
  FCaption->SetVisible(s->Caption()->Visible());
  FCaption->SetPosition(s->Caption()->Position());
  FCaption->SetTopIndent(s->Caption()->TopIndent());
  FCaption->SetMinMaxCaption(s->Caption()->MinMaxCaption());
  FFont->Assign(s->Font());
  FStatusBar->Assign(s->StatusBar());
  // The status bar's own copy also leaves out its content and size, so these five are added by
  // hand. A property newly left out of either part's Assign needs a line here as well, or settings
  // copies lose it.
  FStatusBar->SetText(s->StatusBar()->Text());
  FStatusBar->SetVisible(s->StatusBar()->Visible());
  FStatusBar->SetHeight(s->StatusBar()->Height());
  FStatusBar->SetImageIndex(s->StatusBar()->ImageIndex());
  FStatusBar->SetBevelInner(s->StatusBar()->BevelInner());
  EndUpdate();
}

// ---- the panel: construction, properties, copying ----------------------------------------------

void TCustomRavUvure::Publish(TClassBuilder<TCustomRavUvure>& P) {
  // The constructor switches double buffering on, so the inherited property's default is restated
  // to match; a stored form then needs to mention it only when it is off.
  P.Redeclare("DoubleBuffered", true);
}

void TRavUvure::Publish(TClassBuilder<TRavUvure>& P) {
  using R = TRavUvure;
  // The properties are implemented in TCustomRavUvure and published only here. Two names mislead:
  // AutoSize is the TAutoSize object, not a flag, and Position is the TPanelPosition object that
  // says where bounds are saved, not a coordinate. Version is marked as not stored, so it is not
  // written to a form.
  P.Bool("AnchorHint", &R::AnchorHint, &R::SetAnchorHint, false)
      .Object("AutoSize", &R::AutoSizeSettings, &R::SetAutoSizeSettings)
      .Bool("AutoHideChildren", &R::AutoHideChildren, &R::SetAutoHideChildren, true)
      .Object("Background", &R::Background, &R::SetBackground)
      .Enum("BackgroundPosition", BackgroundPositionNames(), &R::BackgroundPosition, &R::SetBackgroundPosition,
            RavUvure::bpTopLeft)
      .Int("BorderColor", &R::BorderColor, &R::SetBorderColor, clBlack)
      .Consts(ColorConsts())
      .Bool("BorderShadow", &R::BorderShadow, &R::SetBorderShadow, false)
      .Bool("Buffered", &R::Buffered, &R::SetBuffered, true)
      .Bool("CanMove", &R::CanMove, &R::SetCanMove, false)
      .Bool("CanSize", &R::CanSize, &R::SetCanSize, false)
      .Object("Caption", &R::Caption, &R::SetCaptionObject)
      .Bool("Collaps", &R::Collaps, &R::SetCollaps, false)
      .Int("CollapsColor", &R::CollapsColor, &R::SetCollapsColor, 0x808080)
      .Consts(ColorConsts())
      .Int("CollapsDelay", &R::CollapsDelay, &R::SetCollapsDelay, 20)
      .Int("CollapsSteps", &R::CollapsSteps, &R::SetCollapsSteps, 0)
      .Int("ColorTo", &R::ColorTo, &R::SetColorTo, clNone)
      .Consts(ColorConsts())
      .Int("ColorMirror", &R::ColorMirror, &R::SetColorMirror, clNone)
      .Consts(ColorConsts())
      .Int("ColorMirrorTo", &R::ColorMirrorTo, &R::SetColorMirrorTo, clNone)
      .Consts(ColorConsts())
      .Bool("Ellipsis", &R::Ellipsis, &R::SetEllipsis, false)
      .Bool("FixedTop", &R::FixedTop, &R::SetFixedTop, false)
      .Bool("FixedLeft", &R::FixedLeft, &R::SetFixedLeft, false)
      .Bool("FixedHeight", &R::FixedHeight, &R::SetFixedHeight, false)
      .Bool("FixedWidth", &R::FixedWidth, &R::SetFixedWidth, false)
      .Bool("FreeOnClose", &R::FreeOnClose, &R::SetFreeOnClose, false)
      .Enum("GradientDirection", DirectionNames(), &R::GradientDirection, &R::SetGradientDirection, gdVertical)
      .Bool("Hover", &R::Hover, &R::SetHover, false)
      .Int("HoverColor", &R::HoverColor, &R::SetHoverColor, clNone)
      .Consts(ColorConsts())
      .Int("HoverFontColor", &R::HoverFontColor, &R::SetHoverFontColor, clNone)
      .Consts(ColorConsts())
      .Component("Images", &R::Images, &R::SetImages)
      .Int("Indent", &R::Indent, &R::SetIndent, 0)
      .Int("LineSpacing", &R::LineSpacing, &R::SetLineSpacing, 0)
      .Component("PictureContainer", &R::PictureContainer, &R::SetPictureContainer)
      .Object("Position", &R::Position, &R::SetPositionObject)
      .Int("ShadowColor", &R::ShadowColor, &R::SetShadowColor, 0x808080)
      .Consts(ColorConsts())
      .Int("ShadowOffset", &R::ShadowOffset, &R::SetShadowOffset, 2)
      .Bool("ShowMoveCursor", &R::ShowMoveCursor, &R::SetShowMoveCursor, false)
      .Object("StatusBar", &R::StatusBar, &R::SetStatusBarObject)
      .Component("Styler", &R::Styler, &R::SetStyler)
      .Str("Text", &R::Text, &R::SetText)
      .Enum("TextVAlign", VAlignNames(), &R::TextVAlign, &R::SetTextVAlign, tvaTop)
      .Int("TopIndent", &R::TopIndent, &R::SetTopIndent, 0)
      .Int("URLColor", &R::URLColor, &R::SetURLColor, clBlue)
      .Consts(ColorConsts())
      .Str("Version", &R::GetVersion, &R::SetVersion)
      .Stored(false)
      .Event("OnCaptionClick", &R::OnCaptionClick)
      .Event("OnCaptionDBlClick", &R::OnCaptionDBlClick)
      .Event("OnAnchorClick", &R::OnAnchorClick)
      .Event("OnAnchorEnter", &R::OnAnchorEnter)
      .Event("OnAnchorExit", &R::OnAnchorExit)
      .Event("OnAnchorHint", &R::OnAnchorHint)
      .Event("OnClose", &R::OnClose)
      .Event("OnEndMoveSize", &R::OnEndMoveSize)
      .Event("OnMinimize", &R::OnMinimize)
      .Event("OnMaximize", &R::OnMaximize)
      .Event("OnEndCollapsExpand", &R::OnEndCollapsExpand)
      .Event("OnPaint", &R::OnPaint);
}

// The part objects are created in the initialiser list, and the body then connects their events.
// From there on a change in a part reaches the panel by itself, so the setters of the parts need
// no knowledge of the panel.
TCustomRavUvure::TCustomRavUvure(TComponent* AOwner)
    : TCustomPanel(AOwner), FCaption(std::make_unique<TPanelCaption>()), FStatusBar(std::make_unique<TPanelStatusBar>()),
      FPosition(std::make_unique<TPanelPosition>()), FAutoSize(std::make_unique<TAutoSize>(this)),
      FBackground(std::make_unique<TDizImage>()), FPictureCache(std::make_unique<THTMLPictureCache>()),
      FShadeBitmap(std::make_unique<TBitmap>()) {
  // Its Notification only forgets its images, picture container and styler, each asked to
  // tell it of their removal: the thousands of panels a form owns are then not told of
  // each other's leaving, which made freeing the form take time growing with the square of
  // their count.
  static const bool declared = (DeclareReferenceNotification(this), true);
  (void)declared;
  // Without this style, giving the control a Name does not also set its caption text.
  FControlStyle -= csSetCaption;
  SetDoubleBuffered(true);
  // The children are realigned because a caption change, such as a new height, can alter the room
  // left for them. An empty panel skips that and only repaints.
  FCaption->OnChange = [this](TObject*) {
    if (ControlCount() > 0) Realign();
    Invalidate();
  };
  // No Invalidate is needed here: the caption raises OnChange straight after this event, and that
  // handler repaints.
  FCaption->OnShadeChange = [this](TObject*) { ShadeHeader(); };
  FCaption->OnStateChange = [this](TObject*) { StateChange(); };
  // The caption sends no OnChange for a new position, so this handler does all the work. Sizing
  // goes first, so that the header is shaded after the panel's size has settled, and the repaint
  // comes last.
  FCaption->OnPositionChange = [this](TObject*) {
    DoAutoSize();
    ShadeHeader();
    Invalidate();
  };
  FStatusBar->OnChanged = [this] { Invalidate(); };
  FBackground->OnChange = [this](TObject*) { Invalidate(); };
  OSVERSIONINFO info;
  GetVersionEx(&info);
  // True for Windows XP and everything later, despite the name: version 5.0 fails, 5.1 passes on
  // the minor number, and 6.0 passes on the major number alone.
  FIsWinXP = info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion >= 1);
  // Remembers the height of the open panel separately from Height, starting from what the base
  // class set up.
  FFullHeight = Height();
}

TCustomRavUvure::~TCustomRavUvure() {
  // Asking for Handle creates a window if there is none, so HandleAllocated is tested first; a
  // window must not come into being just to stop a timer.
  if (FCollapseTimer && HandleAllocated()) KillTimer(Handle(), FCollapseTimer);
  // The parts are members and outlive this body for a moment, and their handlers capture this.
  // Cutting them all here keeps a part from calling into a panel that is already half destroyed.
  FCaption->OnChange = nullptr;
  FCaption->OnShadeChange = nullptr;
  FCaption->OnStateChange = nullptr;
  FCaption->OnPositionChange = nullptr;
  FStatusBar->OnChanged = nullptr;
  FBackground->OnChange = nullptr;
}

// Setters for members whose change calls for no more than a repaint. A member that also affects
// the size, the shading or another object needs its own setter, as SetText and SetImages have.
#define LORM_PANEL_SETTER(Type, Name)           \
  void TCustomRavUvure::Set##Name(Type Value) { \
    if (F##Name == Value) return;               \
    F##Name = Value;                            \
    Invalidate();                               \
  }
LORM_PANEL_SETTER(bool, AnchorHint)
LORM_PANEL_SETTER(bool, AutoHideChildren)
LORM_PANEL_SETTER(TBackGroundPosition, BackgroundPosition)
LORM_PANEL_SETTER(TColor, BorderColor)
LORM_PANEL_SETTER(bool, BorderShadow)
LORM_PANEL_SETTER(bool, Buffered)
LORM_PANEL_SETTER(bool, CanMove)
LORM_PANEL_SETTER(bool, CanSize)
LORM_PANEL_SETTER(TColor, CollapsColor)
LORM_PANEL_SETTER(int, CollapsDelay)
LORM_PANEL_SETTER(int, CollapsSteps)
LORM_PANEL_SETTER(TColor, ColorTo)
LORM_PANEL_SETTER(TColor, ColorMirror)
LORM_PANEL_SETTER(TColor, ColorMirrorTo)
LORM_PANEL_SETTER(bool, Ellipsis)
LORM_PANEL_SETTER(bool, FixedTop)
LORM_PANEL_SETTER(bool, FixedLeft)
LORM_PANEL_SETTER(bool, FixedHeight)
LORM_PANEL_SETTER(bool, FixedWidth)
LORM_PANEL_SETTER(bool, FreeOnClose)
LORM_PANEL_SETTER(TGradientDirection, GradientDirection)
LORM_PANEL_SETTER(bool, Hover)
LORM_PANEL_SETTER(TColor, HoverColor)
LORM_PANEL_SETTER(TColor, HoverFontColor)
LORM_PANEL_SETTER(TColor, ShadowColor)
LORM_PANEL_SETTER(bool, ShowMoveCursor)
LORM_PANEL_SETTER(TTextVAlignment, TextVAlign)
LORM_PANEL_SETTER(TColor, URLColor)
#undef LORM_PANEL_SETTER
// Distances in pixels, kept in the coordinate range like the panel's own bounds.
#define LORM_PANEL_DISTANCE_SETTER(Name)       \
  void TCustomRavUvure::Set##Name(int Value) { \
    Value = ClampCoordinate(Value);            \
    if (F##Name == Value) return;              \
    F##Name = Value;                           \
    Invalidate();                              \
  }
LORM_PANEL_DISTANCE_SETTER(Indent)
LORM_PANEL_DISTANCE_SETTER(TopIndent)
LORM_PANEL_DISTANCE_SETTER(LineSpacing)
LORM_PANEL_DISTANCE_SETTER(ShadowOffset)
#undef LORM_PANEL_DISTANCE_SETTER

void TCustomRavUvure::SetAutoSizeSettings(TAutoSize* Value) {
  // While a form is being read, an assignment of the whole object is dropped. At other times
  // copying an enabled record sizes the panel at once, because TAutoSize::Assign ends in
  // SetEnabled.
  if (ComponentState().Contains(csLoading)) return;
  FAutoSize->Assign(Value);
}

void TCustomRavUvure::SetBackground(TDizImage* Value) {
  FBackground->Assign(Value);
  Invalidate();
}

// The list is referenced, not owned. The panel asks the list to report its removal, and
// Notification then clears the pointer. The request is essential here, since the constructor
// declares that the panel is told only about components it has asked. The old list is released
// from its request before the pointer moves on.
void TCustomRavUvure::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  Invalidate();
}

// Keeps the same contract as SetImages: referenced, not owned, and cleared by Notification.
void TCustomRavUvure::SetPictureContainer(TPictureContainer* Value) {
  if (FPictureContainer == Value) return;
  if (FPictureContainer) FPictureContainer->RemoveFreeNotification(this);
  FPictureContainer = Value;
  if (FPictureContainer) FPictureContainer->FreeNotification(this);
  Invalidate();
}

// The text is stored before DoAutoSize is called, so that the size is worked out for the new text.
// An equal text is not filtered out and goes through the same steps.
void TCustomRavUvure::SetText(const std::string& Value) {
  FPanelText = Value;
  Invalidate();
  DoAutoSize();
}

void TCustomRavUvure::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Each pointer is checked on its own and dropped before the component is gone, so later painting
  // or a later setter does not touch a dead object. Any new component reference needs a line here
  // and a FreeNotification in its setter.
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FPictureContainer) FPictureContainer = nullptr;
  // The cast is only for comparing addresses; nothing is read through it. It relies on the
  // TComponent part lying at the start of the styler object.
  if (AComponent == reinterpret_cast<TComponent*>(FStyler)) FStyler = nullptr;
}

void TCustomRavUvure::DefineProperties(TFiler* Filer) {
  TCustomPanel::DefineProperties(Filer);
  // FullHeight is always written, because the Height of a collapsed panel says nothing about its
  // open height. What is read back is limited to 0..kMaxCoordinate, so a stored -5 becomes 0.
  Filer->DefineProperty(
      "FullHeight", [this](TReader& Reader) { FFullHeight = int(std::clamp<int64_t>(Reader.ReadInteger(), 0, kMaxCoordinate)); },
      [this](TWriter& Writer) { Writer.WriteInteger(FFullHeight); }, true);
  // A collapsed panel shows CollapsColor: its own colour, which expanding gives back, travels
  // with the form too.
  Filer->DefineProperty(
      "SavedColor",
      [this](TReader& Reader) {
        // The colour is only recorded here. The flag notes that the form brought one, which a
        // panel stored open does not, since SavedColor is written only while FCollaps is set.
        FSavedColor = TColor(Reader.ReadInteger());
        FSavedColorRead = true;
      },
      [this](TWriter& Writer) { Writer.WriteInteger(FSavedColor); }, FCollaps);
}

// Applies the look held in S and leaves the panel's identity alone: Height, Width, Hint, Text and
// Collaps are not touched, nor are the texts of caption and status bar. Values go through the
// setters, so they are clamped there and equal ones cost nothing in the generated setters. A null
// S changes nothing.
void TCustomRavUvure::AssignStyle(TRavUvureSettings* S) {
  if (!S) return;
  SetAnchorHint(S->AnchorHint);
  SetAutoHideChildren(S->AutoHideChildren);
  SetBevelInner(S->BevelInner);
  SetBevelOuter(S->BevelOuter);
  SetBevelWidth(S->BevelWidth);
  SetBorderColor(S->BorderColor);
  SetBorderShadow(S->BorderShadow);
  SetBorderStyle(S->BorderStyle);
  SetBorderWidth(S->BorderWidth);
  SetCanMove(S->CanMove);
  SetCanSize(S->CanSize);
  // The caption's copy would take over the style's button flags. They are saved before and put
  // back after it, so a restyled panel keeps exactly the close and minimise buttons it had.
  const bool closeButton = FCaption->CloseButton(), minMaxButton = FCaption->MinMaxButton();
  FCaption->Assign(S->Caption());
  FCaption->SetCloseButton(closeButton);
  FCaption->SetMinMaxButton(minMaxButton);
  SetCollapsColor(S->CollapsColor);
  SetCollapsDelay(S->CollapsDelay);
  SetCollapsSteps(S->CollapsSteps);
  SetColor(S->Color);
  SetColorTo(S->ColorTo);
  SetColorMirror(S->ColorMirror);
  SetColorMirrorTo(S->ColorMirrorTo);
  SetCursor(S->Cursor);
  Font()->Assign(S->Font());
  SetFixedTop(S->FixedTop);
  SetFixedLeft(S->FixedLeft);
  SetFixedHeight(S->FixedHeight);
  SetFixedWidth(S->FixedWidth);
  SetHover(S->Hover);
  SetHoverColor(S->HoverColor);
  SetHoverFontColor(S->HoverFontColor);
  SetIndent(S->Indent);
  SetShadowColor(S->ShadowColor);
  SetShadowOffset(S->ShadowOffset);
  SetShowHint(S->ShowHint);
  SetShowMoveCursor(S->ShowMoveCursor);
  // Brings over colours, border and font only; the status bar's text, height and visibility remain
  // the panel's own.
  FStatusBar->Assign(S->StatusBar());
  SetTextVAlign(S->TextVAlign);
  SetTopIndent(S->TopIndent);
  SetURLColor(S->URLColor);
}

// Adds size and hint to the style. Text, Collaps and the caption's wording still stay with the
// panel. Settings must not be null: AssignStyle accepts null, but the lines after it read from the
// record.
void TCustomRavUvure::AssignSettings(TRavUvureSettings* Settings) {
  AssignStyle(Settings);
  SetHeight(Settings->Height);
  SetWidth(Settings->Width);
  SetHint(Settings->Hint);
}

// Copies another panel through the setters, so clamping, repainting and notification requests work
// as for single changes. Collaps and Styler are not taken over: the target stays open or collapsed
// as it is and keeps its own styler.
void TCustomRavUvure::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TCustomRavUvure*>(Source);
  if (!s) {
    TCustomPanel::Assign(Source);
    return;
  }
  SetAnchorHint(s->AnchorHint());
  SetAutoHideChildren(s->AutoHideChildren());
  SetBackground(s->Background());
  SetBackgroundPosition(s->BackgroundPosition());
  SetBevelInner(s->BevelInner());
  SetBevelOuter(s->BevelOuter());
  SetBevelWidth(s->BevelWidth());
  SetBorderColor(s->BorderColor());
  SetBorderShadow(s->BorderShadow());
  SetBorderStyle(s->BorderStyle());
  SetCanMove(s->CanMove());
  SetCanSize(s->CanSize());
  // Here the caption's button flags are copied along with its look, unlike in AssignStyle, which
  // preserves them.
  FCaption->Assign(s->Caption());
  SetCollapsColor(s->CollapsColor());
  SetCollapsDelay(s->CollapsDelay());
  SetCollapsSteps(s->CollapsSteps());
  SetColor(s->Color());
  SetColorTo(s->ColorTo());
  SetColorMirror(s->ColorMirror());
  SetColorMirrorTo(s->ColorMirrorTo());
  SetCursor(s->Cursor());
  SetEnabled(s->Enabled());
  Font()->Assign(s->Font());
  SetFixedTop(s->FixedTop());
  SetFixedLeft(s->FixedLeft());
  SetFixedHeight(s->FixedHeight());
  SetFixedWidth(s->FixedWidth());
  SetFreeOnClose(s->FreeOnClose());
  SetHeight(s->Height());
  SetHelpContext(s->HelpContext());
  SetHint(s->Hint());
  SetHover(s->Hover());
  SetHoverColor(s->HoverColor());
  SetHoverFontColor(s->HoverFontColor());
  // The image list is shared, not duplicated. Going through the setter makes this panel ask for
  // its own removal notice, so both panels forget the list when it is freed; the same holds for
  // the picture container below.
  SetImages(s->Images());
  // The parent flags for colour and font follow SetColor and the font copy on purpose: setting a
  // control's own colour or font turns the matching flag off, so copying the flags earlier would
  // lose them.
  SetParentColor(s->ParentColor());
  SetParentFont(s->ParentFont());
  SetParentShowHint(s->ParentShowHint());
  SetPictureContainer(s->PictureContainer());
  SetPopupMenu(s->PopupMenu());
  // Key and Section come along as well, so both panels read and write the same stored entries
  // until one of them is given a different section.
  FPosition->Assign(s->Position());
  FStatusBar->Assign(s->StatusBar());
  SetShadowColor(s->ShadowColor());
  SetShadowOffset(s->ShadowOffset());
  SetShowHint(s->ShowHint());
  SetShowMoveCursor(s->ShowMoveCursor());
  SetTabStop(s->TabStop());
  SetTag(s->Tag());
  // This also runs DoAutoSize, by now with the source's font in place.
  SetText(s->Text());
  SetTextVAlign(s->TextVAlign());
  SetURLColor(s->URLColor());
  SetVisible(s->Visible());
}

// ---- persistence ------------------------------------------------------------------------------------

namespace {
// Key has two meanings: with clInifile it is the file's name, and for any other location the
// registry key. The caller owns the returned store.
std::unique_ptr<TCustomIniFile> OpenPositionStore(const TPanelPosition& P) {
  if (P.Location == clInifile) return std::make_unique<TIniFile>(P.Key);
  return std::make_unique<TRegistryIniFile>(P.Key);
}
}  // namespace

void TCustomRavUvure::SavePosition() {
  // Without both a key and a section there is nowhere to write, and in the form designer nothing
  // should be stored; in these cases the call does nothing. The Save flag is not looked at, so
  // checking it is up to the caller.
  if (FPosition->Key.empty() || FPosition->Section.empty() || ComponentState().Contains(csDesigning)) return;
  auto store = OpenPositionStore(*FPosition);
  const std::string& s = FPosition->Section;
  store->WriteInteger(s, "Top", Top());
  store->WriteInteger(s, "Left", Left());
  store->WriteInteger(s, "Height", Height());
  // Stored next to Height because a collapsed panel's Height is only what is showing; the open
  // height would be lost without it.
  store->WriteInteger(s, "FullHeight", FFullHeight);
  store->WriteInteger(s, "Width", Width());
  store->WriteInteger(s, "Collaps", FCollaps ? 1 : 0);
  // Flushes the entries, in case the store buffers its writes.
  store->UpdateFile();
}

void TCustomRavUvure::LoadPosition() {
  if (FPosition->Key.empty() || FPosition->Section.empty() || ComponentState().Contains(csDesigning)) return;
  auto store = OpenPositionStore(*FPosition);
  const std::string& s = FPosition->Section;
  // The present value serves as the default, so an entry missing from the store leaves that bound
  // as it is. This also makes a first run without stored data harmless to the layout.
  SetTop(store->ReadInteger(s, "Top", Top()));
  SetLeft(store->ReadInteger(s, "Left", Left()));
  SetHeight(store->ReadInteger(s, "Height", Height()));
  SetWidth(store->ReadInteger(s, "Width", Width()));
  // Only a stored 1 collapses the panel; a missing entry reads as 0 and asks for an open one. The
  // open height is read after this, so the stored value has the last word over anything the
  // setters do to FFullHeight. Without such an entry it falls back to the height the panel has by
  // then.
  SetCollaps(store->ReadInteger(s, "Collaps", 0) == 1);
  // The setters above keep the bounds within the coordinate range; so does this size.
  FFullHeight = std::clamp(store->ReadInteger(s, "FullHeight", Height()), 0, kMaxCoordinate);
}
