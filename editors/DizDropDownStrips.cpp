// DizDropDown, header and footer strip appearance: reflection and copying.
#include "editors/DizDropDownStrips.h"

#include "platform/vcl/TypInfo.h"

namespace DizDropDown {

// Describes and copies the look of header and footer strips, their buttons and a drop-down button.
// The Publish methods bind property names to getters, setters and defaults, drawing on the two
// enum tables registered here. The Assign methods copy one object onto another of a matching kind:
// the strips share CopyValues and then add their own button collection, while buttons go through
// their setters. Fonts are copied by value into the font each object already holds, so no two
// objects come to share one.
static const TEnumInfo* GradientDirectionNames = RegisterEnum("TGradientDirection", {"gdHorizontal", "gdVertical"});
static const TEnumInfo* ButtonAlignmentNames = RegisterEnum("TButtonAlignment", {"baLeft", "baRight"});

void THeaderButton::Publish(TClassBuilder<THeaderButton>& P) {
  using S = THeaderButton;
  P.Str("Caption", &S::Caption, &S::SetCaption)
      .Int("ImageIndex", &S::ImageIndex, &S::SetImageIndex, -1)
      .Bool("Enabled", &S::Enabled, &S::SetEnabled, true)
      .Int("Height", &S::Height, &S::SerHeight, 0)
      .Int("Width", &S::Width, &S::SetWidth, 0);
}

void TFooterButton::Publish(TClassBuilder<TFooterButton>& P) {
  // Lists only what a footer button adds to THeaderButton, whose own properties are published
  // above.
  P.Int("ModalResult", &TFooterButton::ModalResult, &TFooterButton::SetModalResult, 0);
}

// A footer button is accepted as source too, since it derives from THeaderButton; its ModalResult
// is then left behind.
void THeaderButton::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<THeaderButton*>(Source);
  if (!s) {
    // A null source fails the cast as well and ends up here, leaving the base class to deal with
    // it.
    TCollectionItem::Assign(Source);
    return;
  }
  SetCaption(s->Caption());
  SetImageIndex(s->ImageIndex());
  SetEnabled(s->Enabled());
  SerHeight(s->Height());
  SetWidth(s->Width());
}

// The shared values are copied first. From a plain header button those are all that arrive, and
// ModalResult keeps its present value.
void TFooterButton::Assign(TPersistent* Source) {
  THeaderButton::Assign(Source);
  if (auto* s = dynamic_cast<TFooterButton*>(Source)) SetModalResult(s->ModalResult());
}

// The font exists from construction on, which lets CopyValues and AssignColors use it without a
// null test. The owner is held as a plain pointer and is not freed here.
TStripAppearance::TStripAppearance(TPersistent* AOwner) : FOwner(AOwner), FFont(std::make_unique<TFont>()) {}
TStripAppearance::~TStripAppearance() = default;

// S must not be null: both callers cast and test before calling. Buttons are left to those
// callers, because header and footer hold different collection types.
void TStripAppearance::CopyValues(const TStripAppearance* S) {
  Visible = S->Visible;
  Height = S->Height;
  BorderWidth = S->BorderWidth;
  ImageIndex = S->ImageIndex;
  Caption = S->Caption;
  ColorTo = S->ColorTo;
  Color = S->Color;
  BorderColor = S->BorderColor;
  GradientDirection = S->GradientDirection;
  ButtonAlignment = S->ButtonAlignment;
  FFont->Assign(S->FFont.get());
}

// Takes over colours, font and gradient direction only; visibility, sizes, caption, image, button
// alignment and the buttons themselves stay as they are.
void TStripAppearance::AssignColors(TPersistent* Source) {
  auto* s = dynamic_cast<TStripAppearance*>(Source);
  // A header built hidden is still a header: the kind counts, not the exact class.
  const bool header = dynamic_cast<THeaderAppearance*>(this) != nullptr;
  // Both sides must give the same answer to "is it a header". A footer copied onto a header
  // compares false with true and changes nothing; a null or foreign source stops at the first
  // test.
  if (!s || (dynamic_cast<THeaderAppearance*>(s) != nullptr) != header) return;
  ColorTo = s->ColorTo;
  Color = s->Color;
  BorderColor = s->BorderColor;
  FFont->Assign(s->FFont.get());
  GradientDirection = s->GradientDirection;
}

// A macro rather than a base-class method, so that each member pointer is taken from the concrete
// class S, including Buttons, whose type differs between the strips. Plain fields serve as their
// own getter and setter, whereas Height and BorderWidth are written through SetDistanceField. The
// last line has no semicolon; the user supplies it.
#define LORM_STRIP_PROPS(S)                                                                  \
  P.Bool("Visible", &S::Visible, &S::Visible, true)                                          \
      .Int("Height", &S::Height, &SetDistanceField<TStripAppearance, &TStripAppearance::Height>, 22) \
      .Int("BorderWidth", &S::BorderWidth,                                                   \
           &SetDistanceField<TStripAppearance, &TStripAppearance::BorderWidth>, 1)           \
      .Int("ImageIndex", &S::ImageIndex, &S::ImageIndex, -1)                                 \
      .Str("Caption", &S::Caption, &S::Caption)                                              \
      .Int("ColorTo", &S::ColorTo, &S::ColorTo, 0xFFFFFF).Consts(ColorConsts())              \
      .Int("Color", &S::Color, &S::Color, 0xC0C0C0).Consts(ColorConsts())                    \
      .Int("BorderColor", &S::BorderColor, &S::BorderColor, 0).Consts(ColorConsts())         \
      .Object("Font", &S::Font, &S::SetFont)                                                 \
      .Object("Buttons", &S::Buttons, &S::SetButtons)                                        \
      .Enum("GradientDirection", GradientDirectionNames, &S::GradientDirection, &S::GradientDirection, gdVertical) \
      .Enum("ButtonAlignment", ButtonAlignmentNames, &S::ButtonAlignment, &S::ButtonAlignment, baRight)

void THeaderAppearance::Publish(TClassBuilder<THeaderAppearance>& P) { LORM_STRIP_PROPS(THeaderAppearance); }

void TFooterAppearance::Publish(TClassBuilder<TFooterAppearance>& P) {
  LORM_STRIP_PROPS(TFooterAppearance);
  P.Bool("SizeGrip", &TFooterAppearance::SizeGrip, &TFooterAppearance::SizeGrip, true);
}
#undef LORM_STRIP_PROPS

// Only the declared default of Visible changes, from true to false; the field itself is not set
// here.
void THiddenHeaderAppearance::Publish(TClassBuilder<THiddenHeaderAppearance>& P) { P.Redeclare("Visible", false); }
void THiddenFooterAppearance::Publish(TClassBuilder<THiddenFooterAppearance>& P) { P.Redeclare("Visible", false); }

THeaderAppearance::THeaderAppearance(TPersistent* AOwner)
    : TStripAppearance(AOwner), FButtons(std::make_unique<THeaderButtons>(AOwner)) {
  Font()->SetName("Tahoma");
}
THeaderAppearance::~THeaderAppearance() = default;

// A source of another kind, a footer for instance, is ignored without reaching a base Assign. A
// hidden header passes the cast, and its Visible value is copied with the rest.
void THeaderAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<THeaderAppearance*>(Source);
  if (!s) return;
  CopyValues(s);
  FButtons->Assign(s->FButtons.get());
}

TFooterAppearance::TFooterAppearance(TPersistent* AOwner)
    : TStripAppearance(AOwner), FButtons(std::make_unique<TFooterButtons>(AOwner)) {}
TFooterAppearance::~TFooterAppearance() = default;

void TFooterAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TFooterAppearance*>(Source);
  if (!s) return;
  CopyValues(s);
  // SizeGrip exists on the footer alone, so CopyValues cannot carry it.
  SizeGrip = s->SizeGrip;
  FButtons->Assign(s->FButtons.get());
}

// The checked colours are computed from the hot ones as they stand when this body runs, so the hot
// fields need their initial values before that.
TDizButtonAppearance::TDizButtonAppearance() : FFont(std::make_unique<TFont>()) {
  FFont->SetName("Tahoma");
  // The held-down face: the hot face with red and green lowered by a tenth.
  FColorChecked = BrightnessColor(FColorHot, -10, -10, 0);
  FColorCheckedTo = BrightnessColor(FColorHotTo, -10, -10, 0);
}
TDizButtonAppearance::~TDizButtonAppearance() = default;

// The checked colours are copied as they are, not worked out again from the copied hot pair, so
// checked colours set separately on the source survive.
void TDizButtonAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TDizButtonAppearance*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  SetBorderColor(s->BorderColor());
  SetBorderColorHot(s->BorderColorHot());
  SetBorderColorDown(s->BorderColorDown());
  SetBorderColorDisabled(s->BorderColorDisabled());
  SetBorderColorChecked(s->BorderColorChecked());
  SetColor(s->Color());
  SetColorTo(s->ColorTo());
  SetColorDown(s->ColorDown());
  SetColorDownTo(s->ColorDownTo());
  SetColorHot(s->ColorHot());
  SetColorHotTo(s->ColorHotTo());
  SetColorCheckedTo(s->ColorCheckedTo());
  SetColorDisabled(s->ColorDisabled());
  SetColorDisabledTo(s->ColorDisabledTo());
  SetColorChecked(s->ColorChecked());
  SetGradient(s->Gradient());
  FFont->Assign(s->FFont.get());
}

// The three checked colours are not among the properties listed here; they travel between objects
// through Assign.
void TDizButtonAppearance::Publish(TClassBuilder<TDizButtonAppearance>& P) {
  using S = TDizButtonAppearance;
  P.Int("BorderColor", &S::BorderColor, &S::SetBorderColor, clNone).Consts(ColorConsts())
      .Int("BorderColorHot", &S::BorderColorHot, &S::SetBorderColorHot, 0x808080).Consts(ColorConsts())
      .Int("BorderColorDown", &S::BorderColorDown, &S::SetBorderColorDown, 0x800000).Consts(ColorConsts())
      .Int("BorderColorDisabled", &S::BorderColorDisabled, &S::SetBorderColorDisabled, 0x808080).Consts(ColorConsts())
      .Int("Color", &S::Color, &S::SetColor, clNone).Consts(ColorConsts())
      .Int("ColorTo", &S::ColorTo, &S::SetColorTo, clNone).Consts(ColorConsts())
      .Int("ColorDown", &S::ColorDown, &S::SetColorDown, 0xF5D8CA).Consts(ColorConsts())
      .Int("ColorDownTo", &S::ColorDownTo, &S::SetColorDownTo, 0xF9BDA0).Consts(ColorConsts())
      .Int("ColorHot", &S::ColorHot, &S::SetColorHot, 0xF5F0E1).Consts(ColorConsts())
      .Int("ColorHotTo", &S::ColorHotTo, &S::SetColorHotTo, 0xF9D2B2).Consts(ColorConsts())
      .Int("ColorDisabled", &S::ColorDisabled, &S::SetColorDisabled, 0xF2F2F2).Consts(ColorConsts())
      .Int("ColorDisabledTo", &S::ColorDisabledTo, &S::SetColorDisabledTo, clNone).Consts(ColorConsts())
      .Enum("Gradient", GradientDirectionNames, &S::Gradient, &S::SetGradient, gdVertical)
      .Object("Font", &S::Font, &S::SetFont);
}

}  // namespace DizDropDown
