// Colour presets of the pager stylers.
#include "office/ZorOzirazIreziStylers.h"

#include <optional>

#include "foundation/StylerBaseline.h"
#include "menus/ZedIvadUtil.h"

using namespace ZorOzirazIrezi;

namespace {

// The four colours of one state: upper gradient and lower (mirror) gradient.
struct TStateColors {
  // The tables fill this by position. {0xFCDCC4, 0xFAF1E9, 0xFAF1E9, 0xF6EAE0} runs the upper part
  // from 0xFCDCC4 to 0xFAF1E9 and the mirror part on from there to 0xF6EAE0.
  TColor Color, ColorTo, Mirror, MirrorTo;
};

// Everything a full look gives the tab, page and glow-button appearances. A value left
// empty is not touched: the styler keeps what the look before gave it.
struct TFullLook {
  // The looks below fill these fields by position, without names. Many neighbours share the type
  // TColor, so swapping two of them here compiles without complaint and mixes up the colours of
  // each look.
  bool RoundEdges;
  TColor BackGround, BackGroundTo;
  TColor TabBorder, TabBorderHot, TabBorderSelected, TabBorderSelectedHot;
  TColor Text, TextHot, TextSelected;
  TStateColors TabSelected, TabDisabled, TabHot;
  // Kept per look because ApplyCommon leaves the hot tab gradients alone: Luna has ggRadial for
  // the upper part, the other looks ggVertical.
  TGDIPGradient TabGradientHot, TabGradientMirrorHot;
  TColor Shadow;
  // Empty in Windows7Look and TerminalLook, so the highlight there depends on the style that was
  // active before.
  std::optional<TColor> HighLight;
  // The hot colour comes last, after the down colour. In the blue look 0x63CCF8 is selected,
  // 0xBDFFFF selected and hot, 0xFFFBD0 down and 0xFDF4ED hot.
  TColor HighLightSelected, HighLightSelectedHot, HighLightDown, HighLightHot;
  TColor PageBorder;
  TStateColors Page;
  TStateColors Glow;
  TColor GlowBorder;
  TStateColors GlowHot;
  TColor GlowBorderHot;
  TStateColors GlowDown;
  TColor GlowBorderDown;
  TStateColors GlowChecked;
  std::optional<TColor> GlowBorderChecked;
};

// Also the ground for the overview rows without a nearer look, so a change here shows in Silver,
// Olive, Classic and Whidbey too. TColor keeps blue in the high byte: 0xE4AE88 is blue E4, green
// AE, red 88.
const TFullLook Office2003BlueLook = {
    true, 0xE4AE88, 0xFADAC4,
    clNone, clHighlight, clBlack, 0x60CCF9,
    clBlack, clBlack, clBlack,
    {0xFCDCC4, 0xFAF1E9, 0xFAF1E9, 0xF6EAE0}, {clWhite, clSilver, clWhite, clSilver},
    {0xCCF4FF, 0xCCF4FF, 0xCCF4FF, 0x91D0FF}, ggVertical, ggVertical,
    0xA3673F, 0xFFFABF, 0x63CCF8, 0xBDFFFF, 0xFFFBD0, 0xFDF4ED,
    0xE3B28D, {0xFDEADA, 0xFADAC4, 0xFADAC4, 0xFADAC4},
    {0xEEDBC8, 0xF6DDC9, 0xEDD4C0, 0xF7E1D0}, 0xE0B99B,
    {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF}, 0x99CEDB,
    {0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD}, 0x45667B,
    {0xB5DBFB, 0x78C7FE, 0x9FEBFD, 0x56B4FE}, std::nullopt,
};

// psOffice2007Obsidian and psOffice2007Silver start from this look as well and keep its hot,
// disabled and glow-button colours.
const TFullLook Office2007LunaLook = {
    true, 0xFFDBBF, clNone,
    clNone, 0xEABC99, 0xE3B28D, 0x60CCF9,
    0x8B4215, 0x8B4215, 0x8B4215,
    {0xFEF6F0, 0xFAF1E9, 0xFAF1E9, 0xF6EAE0}, {clWhite, clSilver, clWhite, clSilver},
    {0xDDE5E4, 0xFFDEC5, 0xD5DFDD, 0xA3D3E1}, ggRadial, ggVertical,
    0xE8C7AE, 0xFFFABF, 0x63CCF8, 0xBDFFFF, 0xFFFBD0, 0xFDF4ED,
    0xE3B28D, {0xFAF1E9, 0xEDD8C7, 0xEDD8C7, 0xFFF2E7},
    {0xEEDBC8, 0xF6DDC9, 0xEDD4C0, 0xF7E1D0}, 0xE0B99B,
    {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF}, 0x99CEDB,
    {0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD}, 0x45667B,
    {0xB5DBFB, 0x78C7FE, 0x9FEBFD, 0x56B4FE}, 0x45667B,
};

// clBtnFace and clHighlight are system colours, resolved by Windows when used, so this look
// follows the user's colour settings in part; the plain numbers do not.
const TFullLook WindowsXPLook = {
    false, clBtnFace, clBtnFace,
    clNone, clHighlight, clBlack, clHighlight,
    clBlack, clBlack, clBlack,
    {0xEFD3C6, clBtnFace, clBtnFace, clBtnFace}, {clWhite, clBtnFace, clWhite, clBtnFace},
    {0xEFD3C6, 0xEFD3C6, 0xEFD3C6, 0xEFD3C6}, ggVertical, ggVertical,
    0xBFA99E, 0xFFFABF, 0x63CCF8, 0xBDFFFF, 0xFFFBD0, 0xFDF4ED,
    clBlack, {clBtnFace, clBtnFace, clBtnFace, clBtnFace},
    {clWhite, 0xB9D8DC, 0xB9D8DC, 0xB9D8DC}, 0xB9D8DC,
    {0xEFD3C6, 0xEFD3C6, 0xEFD3C6, 0xEFD3C6}, clHighlight,
    {0xB59284, 0xB59284, 0xB59284, 0xB59284}, clHighlight,
    {0xB9D8DC, 0xB9D8DC, 0xB9D8DC, 0xB9D8DC}, clBlack,
};

// psWindowsVista builds on this look and then replaces the colours its overview row holds.
const TFullLook Windows7Look = {
    false, 0xFCEBDC, 0xFCDBC1,
    0xCEA27D, 0xE3B28D, 0xCEA27D, clHighlight,
    clBlack, clBlack, clBlack,
    {0xFCEBDC, 0xFCDBC1, 0xFCDBC1, 0xFCEBDC}, {clWhite, clSilver, clWhite, clSilver},
    {0xFDFBFA, 0xFDF3EB, 0xFDF3EB, 0xFDFBFA}, ggVertical, ggVertical,
    0xFAE9C6, std::nullopt, 0xFDF3EB, 0xFBD6B8, 0xFDEFE3, 0xCEA27D,
    0xCEA27D, {0xFCEBDC, 0xFCDBC1, 0xFCDBC1, 0xFCEBDC},
    {0xFCEBDC, 0xFCDBC1, 0xFCDBC1, 0xFCDBC1}, 0xCEA27D,
    {0xFDFBFA, 0xFDF3EB, 0xFDF3EB, 0xFDFBFA}, 0xFBD6B8,
    {0xFCEBDC, 0xFCDBC1, 0xFCDBC1, 0xFCEBDC}, 0xCEA27D,
    {0xFDFBFA, 0xFDF3EB, 0xFCEBDC, 0xFCEBDC}, clHighlight,
};

// Uses named colours alone, with no fixed numbers. Selected text is clWhite because the selected
// tab is filled with clHighlight.
const TFullLook TerminalLook = {
    false, clBtnFace, clBtnFace,
    clGray, clGray, clHighlight, clGray,
    clBlack, clBlack, clWhite,
    {clHighlight, clHighlight, clHighlight, clHighlight}, {clGray, clGray, clGray, clGray},
    {clSilver, clSilver, clSilver, clSilver}, ggVertical, ggVertical,
    clGray, std::nullopt, clBtnFace, clHighlight, clHighlight, clGray,
    clGray, {clBtnFace, clBtnFace, clBtnFace, clBtnFace},
    {clBtnFace, clBtnFace, clBtnFace, clBtnFace}, clGray,
    {clSilver, clSilver, clSilver, clSilver}, clGray,
    {clHighlight, clHighlight, clHighlight, clHighlight}, clHighlight,
    {clGray, clGray, clGray, clGray}, std::nullopt,
};

// Copies a look into the styler's three appearance objects and its edge setting. It sends no
// change notice of its own and leaves the blend factor and the shared gradients to its callers, so
// SetOfficePagerStyle runs ApplyCommon, this and Change in turn.
void ApplyFull(TCustomZorOzirazIreziStyler* S, const TFullLook& L) {
  TTabAppearance* T = S->TabAppearance();
  TVistaBackground* P = S->PageAppearance();
  TGlowButtonAppearance* G = S->GlowButtonAppearance();
  S->SetRoundEdges(L.RoundEdges);
  T->BackGround()->SetColor(L.BackGround);
  T->BackGround()->SetColorTo(L.BackGroundTo);
  T->SetBorderColor(L.TabBorder);
  // A plain member, assigned without a setter, like ShadowColor and the HighLight colours further
  // down.
  T->BorderColorHot = L.TabBorderHot;
  T->SetBorderColorSelected(L.TabBorderSelected);
  T->SetBorderColorSelectedHot(L.TabBorderSelectedHot);
  T->SetTextColor(L.Text);
  T->SetTextColorHot(L.TextHot);
  T->SetTextColorSelected(L.TextSelected);
  T->SetColorSelected(L.TabSelected.Color);
  T->SetColorSelectedTo(L.TabSelected.ColorTo);
  T->SetColorMirrorSelected(L.TabSelected.Mirror);
  T->SetColorMirrorSelectedTo(L.TabSelected.MirrorTo);
  T->SetColorDisabled(L.TabDisabled.Color);
  T->SetColorDisabledTo(L.TabDisabled.ColorTo);
  T->SetColorMirrorDisabled(L.TabDisabled.Mirror);
  T->SetColorMirrorDisabledTo(L.TabDisabled.MirrorTo);
  T->SetColorHot(L.TabHot.Color);
  T->SetColorHotTo(L.TabHot.ColorTo);
  T->SetColorMirrorHot(L.TabHot.Mirror);
  T->SetColorMirrorHotTo(L.TabHot.MirrorTo);
  T->SetGradientHot(L.TabGradientHot);
  T->SetGradientMirrorHot(L.TabGradientMirrorHot);
  T->ShadowColor = L.Shadow;
  // Without this test, reading an empty optional would be undefined behaviour; with it, the old
  // highlight stays.
  if (L.HighLight) T->HighLightColor = *L.HighLight;
  T->HighLightColorSelected = L.HighLightSelected;
  T->HighLightColorSelectedHot = L.HighLightSelectedHot;
  T->HighLightColorDown = L.HighLightDown;
  T->HighLightColorHot = L.HighLightHot;
  P->SetBorderColor(L.PageBorder);
  P->SetColor(L.Page.Color);
  P->SetColorTo(L.Page.ColorTo);
  P->SetColorMirror(L.Page.Mirror);
  P->SetColorMirrorTo(L.Page.MirrorTo);
  G->SetColor(L.Glow.Color);
  G->SetColorTo(L.Glow.ColorTo);
  G->SetColorMirror(L.Glow.Mirror);
  G->SetColorMirrorTo(L.Glow.MirrorTo);
  G->SetBorderColor(L.GlowBorder);
  G->SetColorHot(L.GlowHot.Color);
  G->SetColorHotTo(L.GlowHot.ColorTo);
  G->SetColorMirrorHot(L.GlowHot.Mirror);
  G->SetColorMirrorHotTo(L.GlowHot.MirrorTo);
  G->SetBorderColorHot(L.GlowBorderHot);
  G->SetColorDown(L.GlowDown.Color);
  G->SetColorDownTo(L.GlowDown.ColorTo);
  G->SetColorMirrorDown(L.GlowDown.Mirror);
  G->SetColorMirrorDownTo(L.GlowDown.MirrorTo);
  G->SetBorderColorDown(L.GlowBorderDown);
  G->SetColorChecked(L.GlowChecked.Color);
  G->SetColorCheckedTo(L.GlowChecked.ColorTo);
  G->SetColorMirrorChecked(L.GlowChecked.Mirror);
  G->SetColorMirrorCheckedTo(L.GlowChecked.MirrorTo);
  // After psWindowsXP, switching to psOffice2003Blue leaves the checked border at clBlack, because
  // the blue look has no value for it.
  if (L.GlowBorderChecked) G->SetBorderColorChecked(*L.GlowBorderChecked);
}
struct TOverviewRow { TOfficePagerStyle Style; bool RoundEdges; TColor BgColor, BgColorTo, ColorSelected, ColorSelectedTo, TextColor, TextColorSelected, PageBorder, PageColor, PageColorTo; };
// Columns follow TOverviewRow. In the psOffice2003Silver row the selected tab runs from 0x927476
// to 0xF7F3F3, and the page from 0xF7F3F3 to 0xE6D8D8.
const TOverviewRow OverviewRows[] = {
  {psOffice2003Blue, true, TColor(0xE4AE88), TColor(0xFADAC4), TColor(0xFCDCC4), TColor(0xFAF1E9), clBlack, clBlack, TColor(0xE3B28D), TColor(0xFDEADA), TColor(0xFADAC4)},
  {psOffice2003Silver, true, TColor(0xE6D8D8), TColor(0xE6D8D8), TColor(0x927476), TColor(0xF7F3F3), clBlack, clBlack, TColor(0x927476), TColor(0xF7F3F3), TColor(0xE6D8D8)},
  {psOffice2003Olive, true, TColor(0x8CC0B1), TColor(0xCFF0EA), TColor(0x8CC0B1), TColor(0xCFF0EA), clBlack, clBlack, TColor(0x8CC0B1), TColor(0xCFF0EA), TColor(0xCFF0EA)},
  {psOffice2003Classic, true, TColor(0xC9D1D5), clWhite, TColor(0xC9D1D5), clWhite, clBlack, clBlack, clBlack, clWhite, TColor(0xC9D1D5)},
  {psOffice2007Luna, true, TColor(0xFFDBBF), clNone, TColor(0xFEF6F0), TColor(0xFAF1E9), TColor(0x8B4215), TColor(0x8B4215), TColor(0xE3B28D), TColor(0xFAF1E9), TColor(0xEDD8C7)},
  {psOffice2007Obsidian, true, TColor(0x535353), TColor(0x3A3A3A), TColor(0xEFEEED), TColor(0xEFEEED), clWhite, clBlack, TColor(0xB4B0AE), TColor(0xCFC6C1), TColor(0xC5BBB4)},
  {psWindowsXP, false, clBtnFace, clBtnFace, TColor(0xEFD3C6), clBtnFace, clBlack, clBlack, clBlack, clBtnFace, clBtnFace},
  {psWhidbey, true, TColor(0x859D9D), TColor(0xADC4C4), TColor(0xADC4C4), clWhite, clWhite, clBlack, clBlack, clWhite, TColor(0xD9E9EC)},
  {psOffice2007Silver, true, TColor(0xDDD4D0), clNone, TColor(0xF8F8F4), TColor(0xEFE7E2), TColor(0x5C534C), TColor(0x5C534C), TColor(0xBEBEBE), TColor(0xF9F5F3), TColor(0xE7DCD5)},
  {psWindowsVista, false, TColor(0xFFFDF9), TColor(0xFFFAF0), TColor(0xFEF9F0), TColor(0xFDF0D7), clBlack, clBlack, TColor(0xFCF2DA), TColor(0xFFFDF9), TColor(0xFDF0D7)},
};

// Values every look but the custom one sets.
void ApplyCommon(TCustomZorOzirazIreziStyler* S) {
  // None of the values set here is set again by ApplyFull or ApplyOverview, so a look can't change
  // them without new code.
  TTabAppearance* T = S->TabAppearance();
  T->SetBorderColorDisabled(clNone);
  T->SetTextColorDisabled(clGray);
  // The hot gradients of the tab are not in this list because each look brings its own.
  T->SetGradient(ggVertical);
  T->SetGradientDisabled(ggVertical);
  T->SetGradientMirrorDisabled(ggVertical);
  T->SetGradientSelected(ggVertical);
  T->SetGradientMirrorSelected(ggVertical);
  S->PageAppearance()->SetGradient(ggVertical);
  S->PageAppearance()->SetGradientMirror(ggVertical);
  TGlowButtonAppearance* G = S->GlowButtonAppearance();
  G->SetGradient(ggVertical);
  G->SetGradientMirror(ggVertical);
  G->SetGradientHot(ggVertical);
  G->SetGradientMirrorHot(ggVertical);
  G->SetGradientDown(ggVertical);
  G->SetGradientMirrorDown(ggVertical);
  G->SetGradientChecked(ggVertical);
  G->SetGradientMirrorChecked(ggVertical);
}

// A look given by its overview row: the nearest full look, then the row's own colours.
void ApplyOverview(TCustomZorOzirazIreziStyler* S, TOfficePagerStyle Style) {
  // A style without a row falls out of the loop with nothing applied, which leaves it with the
  // values from ApplyCommon and the colours of the style before.
  for (const TOverviewRow& r : OverviewRows) {
    if (r.Style != Style) continue;
    switch (Style) {
      // The base look supplies what a row has no column for, such as hot, disabled and glow-button
      // colours, so it must be applied before the row's own values.
      case psOffice2007Obsidian:
      case psOffice2007Silver: ApplyFull(S, Office2007LunaLook); break;
      case psWindowsVista: ApplyFull(S, Windows7Look); break;
      default: ApplyFull(S, Office2003BlueLook); break;
    }
    TTabAppearance* T = S->TabAppearance();
    TVistaBackground* P = S->PageAppearance();
    S->SetRoundEdges(r.RoundEdges);
    T->BackGround()->SetColor(r.BgColor);
    T->BackGround()->SetColorTo(r.BgColorTo);
    T->SetColorSelected(r.ColorSelected);
    T->SetColorSelectedTo(r.ColorSelectedTo);
    // The row has no mirror colours for the selected tab, so the lower part is filled evenly with
    // the end colour of the upper one: for Silver, 0xF7F3F3 throughout.
    T->SetColorMirrorSelected(r.ColorSelectedTo);
    T->SetColorMirrorSelectedTo(r.ColorSelectedTo);
    T->SetTextColor(r.TextColor);
    T->SetTextColorHot(r.TextColor);
    T->SetTextColorSelected(r.TextColorSelected);
    // The selected tab takes the page's border colour, so the two outlines match.
    T->SetBorderColorSelected(r.PageBorder);
    P->SetBorderColor(r.PageBorder);
    P->SetColor(r.PageColor);
    P->SetColorTo(r.PageColorTo);
    // The mirror part runs the page gradient backwards. For Silver the page goes from 0xF7F3F3 to
    // 0xE6D8D8 and back to 0xF7F3F3, without a jump in the middle.
    P->SetColorMirror(r.PageColorTo);
    P->SetColorMirrorTo(r.PageColor);
    if (Style == psOffice2007Obsidian) T->BackGround()->SetDirection(gdVertical);
    // Vista replaces the checked border of its base look. The rows that rest on the blue look set
    // none, so theirs stays as the previous style left it.
    if (Style == psWindowsVista) {
      S->GlowButtonAppearance()->SetBorderColorChecked(TColor(0xFEDF9A));
    } else if (Style == psOffice2007Obsidian || Style == psOffice2007Silver) {
      S->GlowButtonAppearance()->SetBorderColorChecked(TColor(0x45667B));
    }
    return;
  }
}

}  // namespace

TZorOzirazIreziOfficeStyler::TZorOzirazIreziOfficeStyler(TComponent* AOwner) : TCustomZorOzirazIreziStyler(AOwner) {
  // SetOfficePagerStyle returns early when the style is unchanged. Going through psWindowsXP first
  // makes sure that FStyle differs from psOffice2003Blue, so the second call really applies its
  // colours.
  SetOfficePagerStyle(psWindowsXP);
  SetOfficePagerStyle(psOffice2003Blue);
}

std::unique_ptr<TPersistent> TZorOzirazIreziOfficeStyler::StoredBaseline() {
  // Passes the style setter and the current style instead of fixed values, since what counts as an
  // unchanged colour depends on the preset in use.
  return PresetStoredBaseline(this, &TZorOzirazIreziOfficeStyler::SetOfficePagerStyle, FStyle);
}

void TZorOzirazIreziOfficeStyler::Loaded() {
  TCustomZorOzirazIreziStyler::Loaded();
  // The form's properties have been read by now, so AutoThemeAdapt holds its stored value. In the
  // designer the stored Style is left alone and not swapped for one that suits the current theme.
  if (!ComponentState().Contains(csDesigning)) ThemeChanged(this);
}

// Does nothing unless AutoThemeAdapt is on. The sender is ignored, so Loaded can call this
// directly with the styler itself.
void TZorOzirazIreziOfficeStyler::ThemeChanged(TObject*) {
  if (!AutoThemeAdapt()) return;
  // A result of 2, for example, selects psOffice2003Olive. Other numbers than 0 to 3 keep the
  // current style, and a repeated result ends at the equality test in SetOfficePagerStyle.
  switch (GetXPColorScheme()) {
    case 1: SetOfficePagerStyle(psOffice2003Blue); break;
    case 2: SetOfficePagerStyle(psOffice2003Olive); break;
    case 3: SetOfficePagerStyle(psOffice2003Silver); break;
    case 0: SetOfficePagerStyle(psWindowsXP); break;
    default: break;
  }
}

void TZorOzirazIreziOfficeStyler::SetComponentStyle(DUZERazav AStyle) {
  // The style is carried over by number alone, with no range check, so both enumerations have to
  // number their styles alike.
  SetOfficePagerStyle(static_cast<TOfficePagerStyle>(static_cast<int>(AStyle)));
}

// Setting the style that is already active returns at once, so it neither resets colours
// customised since nor sends a change notice.
void TZorOzirazIreziOfficeStyler::SetOfficePagerStyle(TOfficePagerStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  // Runs for psCustom too, and undoes the 80 that psOffice2003Classic leaves: going from Classic
  // to psCustom keeps the colours but brings the factor back to 50.
  SetBlendFactor(50);
  // psCustom keeps the colours of the style before it as a starting point for own changes.
  if (Value != psCustom) {
    // Remember the highlight colour that the Vista look keeps.
    TColor keepHighlight = TabAppearance()->HighLightColor;
    ApplyCommon(this);
    switch (Value) {
      case psOffice2003Blue: ApplyFull(this, Office2003BlueLook); break;
      case psOffice2007Luna: ApplyFull(this, Office2007LunaLook); break;
      case psWindowsXP: ApplyFull(this, WindowsXPLook); break;
      case psWindows7: ApplyFull(this, Windows7Look); break;
      case psTerminal: ApplyFull(this, TerminalLook); break;
      default: ApplyOverview(this, Value); break;
    }
    // Vista ends with the highlight colour that was there before the switch, for example 0xFFFABF
    // when coming from psOffice2003Blue.
    if (Value == psWindowsVista) TabAppearance()->HighLightColor = keepHighlight;
    // Has to come after the general 50 above, which would otherwise replace it.
    if (Value == psOffice2003Classic) SetBlendFactor(80);
  }
  // Sent once, after the whole preset is in place, so that whoever reacts to it finds the final
  // colours and blend factor.
  Change(2);
}

TZorOzirazIreziFantasyStyler::TZorOzirazIreziFantasyStyler(TComponent* AOwner) : TCustomZorOzirazIreziStyler(AOwner) {
  // One call is enough here, because this styler's setter has no early return for an unchanged
  // style. It leaves the blend factor at 50 and the edges round.
  SetOfficePagerStyle(psChocolate);
}

void TZorOzirazIreziFantasyStyler::SetOfficePagerStyle(TOfficePagerFantasyStyle Value) {
  FStyle = Value;
  SetBlendFactor(50);
  switch (Value) {
    case psArctic: case psAquaBlue: case psChocolate: case psMacOS: case psSilverFox: case psSoftSand:
      SetRoundEdges(true);
      break;
    case psTerminalGreen: case psTextured: case psWindowsClassic: SetRoundEdges(false); break;
    // psUser leaves the edges as they were: round after psArctic, square after psTextured. The
    // blend factor is still set to 50.
    case psUser: break;
  }
}
