// VivIzizEzu, the appearance classes: copying and the system font switch. The styler is
// in VivIzizEzu.cpp, the theme text in VivIzizEzuTheme.cpp.
#include "toolbar/VivIzizEzu.h"

namespace VivIzizEzu {

// Asked again at each use rather than stored, so MakeSystemFont and SwitchSystemFont pick the name
// by the same test: "Segoe UI" when IsVista() holds, otherwise "Tahoma".
std::string SystemFontName() { return IsVista() ? "Segoe UI" : "Tahoma"; }

// The caller owns the returned font. A positive Size is applied, so 8 gives an 8 point system
// font, while zero or a negative value leaves the size TFont starts with.
std::unique_ptr<TFont> MakeSystemFont(int Size) {
  auto font = std::make_unique<TFont>();
  font->SetName(SystemFontName());
  if (Size > 0) font->SetSize(Size);
  return font;
}

// Switching a system-font flag on renames the font; switching it off changes nothing.
static void SwitchSystemFont(bool& Flag, bool Value, std::initializer_list<TFont*> Fonts) {
  // Setting the flag to the value it has does no work. A font renamed by hand while the flag is on
  // therefore keeps that name when true is set again; the flag has to go off and on before the
  // system name returns.
  if (Flag == Value) return;
  Flag = Value;
  // Only the name is replaced here, so the size set when the font was made, such as 8, is not
  // touched by this function.
  if (Value)
    for (TFont* f : Fonts) f->SetName(SystemFontName());
}

// ---- TGradientBackground, TMirrorGradient, TVistaGradientBackground -------------------------
void TGradientBackground::Assign(TPersistent* Source) {
  // The cast gives null both for a null Source and for an object of another class, and the copy
  // then ends quietly with nothing changed. A TVistaGradientBackground passes the cast, which its
  // own Assign relies on.
  auto* src = dynamic_cast<TGradientBackground*>(Source);
  if (!src) return;
  FColor = src->FColor;
  FColorTo = src->FColorTo;
  FDirection = src->FDirection;
  FSteps = src->FSteps;
}

void TMirrorGradient::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TMirrorGradient*>(Source);
  // A source of another class, or null, is handed to TPersistent::Assign, and none of the fields
  // below are touched here.
  if (!src) return TPersistent::Assign(Source);
  FColor = src->FColor;
  FColorTo = src->FColorTo;
  FColorMirror = src->FColorMirror;
  FColorMirrorTo = src->FColorMirrorTo;
}

// The mirror is made here and Assign later copies into it without a null test, so it must exist
// for as long as the object does.
TVistaGradientBackground::TVistaGradientBackground() : FMirror(std::make_unique<TMirrorGradient>()) {}

void TVistaGradientBackground::Assign(TPersistent* Source) {
  // The base copies the four plain gradient fields first. If Source is a plain
  // TGradientBackground, the cast below fails and the mirror keeps its present colours.
  TGradientBackground::Assign(Source);
  if (auto* src = dynamic_cast<TVistaGradientBackground*>(Source)) FMirror->Assign(src->FMirror.get());
}

// ---- TButtonAppearance -----------------------------------------------------------------------
TButtonAppearance::TButtonAppearance() : FCaptionFont(MakeSystemFont()) {}

// Copies the state colours and the gradient direction. The caption font and the system-font flag
// are not part of this copy, so the target keeps its own.
void TButtonAppearance::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TButtonAppearance*>(Source);
  if (!src) return;
  FColor = src->FColor;
  FColorTo = src->FColorTo;
  FColorHot = src->FColorHot;
  FColorHotTo = src->FColorHotTo;
  FColorDown = src->FColorDown;
  FColorDownTo = src->FColorDownTo;
  FColorChecked = src->FColorChecked;
  FColorCheckedTo = src->FColorCheckedTo;
  FCaptionTextColor = src->FCaptionTextColor;
  FCaptionTextColorHot = src->FCaptionTextColorHot;
  FCaptionTextColorDown = src->FCaptionTextColorDown;
  FCaptionTextColorChecked = src->FCaptionTextColorChecked;
  FGradientDirection = src->FGradientDirection;
  FBorderColor = src->FBorderColor;
  FBorderHotColor = src->FBorderHotColor;
  FBorderDownColor = src->FBorderDownColor;
  FBorderCheckedColor = src->FBorderCheckedColor;
}

void TButtonAppearance::SetCaptionFont(TFont* Value) {
  // The font is assigned into the one held here and the pointer is not taken over: Value stays
  // with the caller, and FCaptionFont remains the same object.
  FCaptionFont->Assign(Value);
  Changed();
}

void TButtonAppearance::SetSystemFont(bool Value) { SwitchSystemFont(FSystemFont, Value, {FCaptionFont.get()}); }

// ---- TContainerAppearance, TCaptionAppearance --------------------------------------------------
void TContainerAppearance::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TContainerAppearance*>(Source);
  if (!src) return TPersistent::Assign(Source);
  // Both values go through their setters, so whatever a setter does besides storing happens on a
  // copy as well.
  SetLineColor(src->FLineColor);
  SetLine3D(src->FLine3D);
}

void TCaptionAppearance::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCaptionAppearance*>(Source);
  if (!src) return TPersistent::Assign(Source);
  FCaptionColor = src->FCaptionColor;
  FCaptionColorTo = src->FCaptionColorTo;
  FCaptionTextColor = src->FCaptionTextColor;
  FCaptionBorderColor = src->FCaptionBorderColor;
  FCaptionBorderColorHot = src->FCaptionBorderColorHot;
  FCaptionColorHot = src->FCaptionColorHot;
  // The last two colours use setters, after the six plain fields are written. Code reached from
  // the setters then finds those six already copied.
  SetCaptionColorHotTo(src->FCaptionColorHotTo);
  SetCaptionTextColorHot(src->FCaptionTextColorHot);
}

// ---- TVistaBackground, TVistaTextBackground ------------------------------------------------
void TVistaBackground::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TVistaBackground*>(Source);
  if (!src) return TPersistent::Assign(Source);
  FSteps = src->FSteps;
  FColor = src->FColor;
  FColorTo = src->FColorTo;
  FColorMirror = src->FColorMirror;
  FColorMirrorTo = src->FColorMirrorTo;
  FBorderColor = src->FBorderColor;
  FShadowColor = src->FShadowColor;
  FHighLightColor = src->FHighLightColor;
  // The gradient settings come last and through setters, so the steps and colours they are used
  // with are in place before either setter runs.
  SetGradient(src->FGradient);
  SetGradientMirror(src->FGradientMirror);
}

TVistaTextBackground::TVistaTextBackground() : FFont(MakeSystemFont(8)) {}

void TVistaTextBackground::Assign(TPersistent* Source) {
  // The base deals with the shared background fields and with foreign sources. A source that is a
  // TVistaBackground but no TVistaTextBackground thus gives its background, and the text colours
  // and font stay as they were.
  TVistaBackground::Assign(Source);
  auto* src = dynamic_cast<TVistaTextBackground*>(Source);
  if (!src) return;
  SetTextColor(src->FTextColor);
  SetTextColorExtended(src->FTextColorExtended);
  FFont->Assign(src->FFont.get());
}

void TVistaTextBackground::SetSystemFont(bool Value) { SwitchSystemFont(FSystemFont, Value, {FFont.get()}); }

// ---- TQATAppearance, TToolBarAppearance -------------------------------------------------------
void TQATAppearance::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TQATAppearance*>(Source);
  if (!src) return TPersistent::Assign(Source);
  FBorderColor = src->FBorderColor;
  FColor = src->FColor;
  FColorTo = src->FColorTo;
  FFullSizeBorderColor = src->FFullSizeBorderColor;
  FFullSizeColor = src->FFullSizeColor;
  SetFullSizeColorTo(src->FFullSizeColorTo);
}

TToolBarAppearance::TToolBarAppearance()
    : FColor(std::make_unique<TGradientBackground>()), FColorHot(std::make_unique<TGradientBackground>()) {
  // The hot gradient starts with clNone at both ends, unlike FColor, which keeps the defaults of
  // TGradientBackground.
  FColorHot->SetColor(clNone);
  FColorHot->SetColorTo(clNone);
}

void TToolBarAppearance::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TToolBarAppearance*>(Source);
  if (!src) return TPersistent::Assign(Source);
  // The gradients are copied by value into the objects made in the constructor, so the two
  // appearances share none and pointers to the target's gradients stay valid.
  FColor->Assign(src->FColor.get());
  FColorHot->Assign(src->FColorHot.get());
  FBorderColor = src->FBorderColor;
  FBorderColorHot = src->FBorderColorHot;
}

// ---- TCustomTabAppearance ------------------------------------------------------------------
TCustomTabAppearance::TCustomTabAppearance()
    : FBackGround(std::make_unique<TGradientBackground>()), FFont(MakeSystemFont(8)) {
  // The callback holds a bare this. That works because the background is owned by this object and
  // goes with it; handing the background to another owner would leave the callback pointing at the
  // wrong object.
  FBackGround->OnChange = [this](TObject*) { Changed(); };
}

void TCustomTabAppearance::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCustomTabAppearance*>(Source);
  if (!src) return TPersistent::Assign(Source);
  FBorderColor = src->FBorderColor;
  FBorderColorHot = src->FBorderColorHot;
  FBorderColorSelectedHot = src->FBorderColorSelectedHot;
  FBorderColorDown = src->FBorderColorDown;
  FColor = src->FColor;
  FColorTo = src->FColorTo;
  FColorHot = src->FColorHot;
  FColorHotTo = src->FColorHotTo;
  FColorSelectedTo = src->FColorSelectedTo;
  FBorderColorDisabled = src->FBorderColorDisabled;
  FBorderColorSelected = src->FBorderColorSelected;
  FColorDisabled = src->FColorDisabled;
  FColorDisabledTo = src->FColorDisabledTo;
  FColorSelected = src->FColorSelected;
  FColorMirror = src->FColorMirror;
  FColorMirrorTo = src->FColorMirrorTo;
  FColorMirrorHot = src->FColorMirrorHot;
  FColorMirrorHotTo = src->FColorMirrorHotTo;
  FGradientMirror = src->FGradientMirror;
  FGradientMirrorHot = src->FGradientMirrorHot;
  FGradient = src->FGradient;
  FGradientHot = src->FGradientHot;
  FColorMirrorDisabledTo = src->FColorMirrorDisabledTo;
  FColorMirrorDisabled = src->FColorMirrorDisabled;
  FColorMirrorSelectedTo = src->FColorMirrorSelectedTo;
  FColorMirrorSelected = src->FColorMirrorSelected;
  FGradientSelected = src->FGradientSelected;
  FGradientDisabled = src->FGradientDisabled;
  FGradientMirrorSelected = src->FGradientMirrorSelected;
  FGradientMirrorDisabled = src->FGradientMirrorDisabled;
  FTextColorDisabled = src->FTextColorDisabled;
  FTextColorSelected = src->FTextColorSelected;
  FShadowColor = src->FShadowColor;
  FHighLightColor = src->FHighLightColor;
  FHighLightColorHot = src->FHighLightColorHot;
  FHighLightColorDown = src->FHighLightColorDown;
  FHighLightColorSelected = src->FHighLightColorSelected;
  FHighLightColorSelectedHot = src->FHighLightColorSelectedHot;
  FFont->Assign(src->FFont.get());
  // By the time these setters run, the plain colours, the gradient settings and the font have been
  // copied. The background follows after them.
  SetTextColor(src->FTextColor);
  SetTextColorHot(src->FTextColorHot);
  FBackGround->Assign(src->FBackGround.get());
}

void TCustomTabAppearance::SetSystemFont(bool Value) { SwitchSystemFont(FSystemFont, Value, {FFont.get()}); }

// ---- TGroupAppearance --------------------------------------------------------------------------
TGroupAppearance::TGroupAppearance()
    : FCaptionAppearance(std::make_unique<TCaptionAppearance>()),
      FPageAppearance(std::make_unique<TVistaPageBackground>()),
      FToolBarAppearance(std::make_unique<TToolBarAppearance>()),
      FTabAppearance(std::make_unique<TCustomTabAppearance>()),
      FFont(MakeSystemFont(8)) {
  // The four parts get copies of one callback, so a change in any of them is reported as a change
  // of the group. The sender is dropped on the way.
  auto relay = [this](TObject*) { Changed(); };
  FCaptionAppearance->OnChange = relay;
  FPageAppearance->OnChange = relay;
  FToolBarAppearance->OnChange = relay;
  FTabAppearance->OnChange = relay;
}

void TGroupAppearance::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TGroupAppearance*>(Source);
  if (!src) return TPersistent::Assign(Source);
  // The parts are copied while their relays are connected. A change that a part reports during its
  // copy reaches Changed() at once, when the group's own colours below still have their old
  // values.
  FCaptionAppearance->Assign(src->FCaptionAppearance.get());
  FPageAppearance->Assign(src->FPageAppearance.get());
  FTabAppearance->Assign(src->FTabAppearance.get());
  FToolBarAppearance->Assign(src->FToolBarAppearance.get());
  FSteps = src->FSteps;
  FColor = src->FColor;
  FColorTo = src->FColorTo;
  FColorMirror = src->FColorMirror;
  FColorMirrorTo = src->FColorMirrorTo;
  FBorderColor = src->FBorderColor;
  FTextColor = src->FTextColor;
  FFont->Assign(src->FFont.get());
  // These setters run last, once the parts, the colours and the font of the group are complete.
  SetGradient(src->FGradient);
  SetGradientMirror(src->FGradientMirror);
}

// Switches the group's own font only. FTabAppearance has a flag and a font of its own, which are
// set separately.
void TGroupAppearance::SetSystemFont(bool Value) { SwitchSystemFont(FSystemFont, Value, {FFont.get()}); }

}  // namespace VivIzizEzu
