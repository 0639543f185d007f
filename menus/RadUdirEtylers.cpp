// RadUdirEtylers: the office and fantasy menu stylers and their presets.
#include "menus/RadUdirEtylers.h"

#include "platform/win/WinUser.h"

namespace {

// The static local registers the names once, on the first call, and later calls return the same
// pointer. Names go by position, so the list must keep the order of TOfficeStyle: osCustom is the
// seventh name and has the value 6. A style added to one list has to be added at the same place in
// the other, and in the preset table too.
const TEnumInfo* OfficeStyleNames() {
  static const TEnumInfo* info = RegisterEnum(
      "TOfficeStyle", {"osOffice2003Blue", "osOffice2003Silver", "osOffice2003Olive", "osOfficeXP", "osOffice2007Luna",
                       "osOffice2007Obsidian", "osCustom", "osOffice2007Silver", "osVista", "osWhidbey", "osWindows7",
                       "osTerminal"});
  return info;
}

// Same scheme as OfficeStyleNames, in the order of TFantasyStyle. Here fsCustom comes last, with
// the value 10, so the ten values before it match the rows of the preset table one to one.
const TEnumInfo* FantasyStyleNames() {
  static const TEnumInfo* info =
      RegisterEnum("TFantasyStyle", {"fsArctic", "fsAquaBlue", "fsChocolate", "fsMacOS", "fsSilverFox", "fsSoftSand",
                                     "fsTerminalGreen", "fsTextured", "fsWindowsClassic", "fsWhidbey", "fsCustom"});
  return info;
}

// Every colour an office preset sets.
struct TOfficePreset {
  // The table rows fill these fields by position, so moving or inserting a field means changing
  // every row and the macros that stand for runs of fields.
  TColor Background, BackgroundTo, MenuBorder;
  TColor Root, RootTo;
  // Entry i goes to SetSelectedColor(i). Rows with a plain two-colour gradient put clNone in
  // entries 2 and 3.
  TColor RootSelected[4];
  TColor RootSelectedBorder;
  TColor RootHover[4];
  TColor RootHoverBorder, RootHoverText;
  // An int rather than a TGradientDirection, so that -1 can be held beside the real directions; it
  // is cast when it is applied.
  int RootDirection;        // -1: left as it is
  TColor RootSelectedText;  // clDefault: left as it is
  TColor Selected, SelectedTo, SelectedMirror, SelectedMirrorTo, SelectedBorder;
  // Used for both the check mark and the radio mark, as is IconCheck below.
  TColor SelectedCheck, SelectedCheckBorder;
  TColor IconBar, IconBarTo, IconCheck, IconCheckBorder;
  TColor IconSeparator;  // clDefault: left as it is
  TColor Separator, SeparatorTo;
  // False in the osWhidbey row, whose five button colours are therefore not read.
  bool Buttons;  // the button appearance is set
  TColor ButtonHover, ButtonHoverTo, ButtonDown, ButtonDownTo, ButtonBorder;
};

// Marks a field to skip. It has to differ from clNone, which is a real setting in these rows and
// is written to the styler. A preset cannot ask for clDefault itself in a field that is tested
// against this mark.
constexpr TColor kKeep = clDefault;

// Looks up the row by the numeric value of Style, so the rows must stand in enum order and Style
// must be a declared value. The table is a static local, which keeps the returned reference valid
// after the call. The macros cover several fields in a row and are undefined again once the table
// is complete.
const TOfficePreset& OfficePreset(TOfficeStyle Style) {
  // Office 2003: one hover look for the three colours.
#define HOVER2003 {0xCCF4FF, 0x9AD6FF, clNone, clNone}, 0x6F4B4B, clWindowText, gdHorizontal, kKeep
// Six initialisers: the Buttons flag, the hover pair, the down pair and the border.
#define BUTTONS2003 true, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x91D3FF, 0x800000
// Seven initialisers, from Selected to SelectedCheckBorder. The first four are the gradient and
// its mirror, the same colours the 2007 rows use for a hovered root item.
#define LUNA_REST                                                                                            \
  0xEBFDFF, 0xABEBFF, 0x69D6FF, 0x96E4FF, 0x99CEDB, 0x3E80FE, 0x800000
// Covers the same six fields as BUTTONS2003.
#define LUNA_BUTTONS true, 0xE0DEDD, 0xF4F2F1, 0xCCCAC9, 0xEAE8E7, 0xB5AFA8
  // The three Office 2003 rows show a selected root item by reversing the root gradient: blue runs
  // from 0xF5BE9E to 0xF7CDB2 normally and from 0xF7CDB2 to 0xF5BE9E when selected. The empty
  // osCustom row holds a place in the table; without it the styles after it would each get the
  // next style's colours.
  static const TOfficePreset presets[] = {
      // osOffice2003Blue
      {0xF6F6F6, 0xF6F6F6, 0x962D00, 0xF5BE9E, 0xF7CDB2, {0xF7CDB2, 0xF5BE9E, clNone, clNone}, 0x962D00, HOVER2003,
       0xC2EEFF, clNone, clNone, clNone, 0x800000, 0x3E80FE, 0x800000, 0xFFEFE3, 0xE4AD87, 0x6FC0FF, 0x800000, kKeep,
       0xCB8C6A, clNone, BUTTONS2003},
      // osOffice2003Silver
      {0xF6F6F6, 0xF6F6F6, 0x5E8D75, 0xE5D7D7, 0xF7F3F3, {0xF7F3F3, 0xE5D7D7, clNone, clNone}, 0x5E8D75, HOVER2003,
       0xC2EEFF, clNone, clNone, clNone, 0x080000, 0x3E80FE, 0x080000, 0xFFF9F9, 0xB99D9F, 0x6FC0FF, 0x080000, kKeep,
       0x8F6D6E, clNone, BUTTONS2003},
      // osOffice2003Olive
      {0xF6F6F6, 0xF6F6F6, 0x5E8D75, 0xA8D9D9, 0xE4F0F2, {0xE4F0F2, 0xA8D9D9, clNone, clNone}, 0x5E8D75, HOVER2003,
       0xC2EEFF, clNone, clNone, clNone, 0x385D3F, 0x3E80FE, 0x385D3F, 0xEDFFFF, 0x92C7B8, 0x6FC0FF, 0x385D3F, kKeep,
       0x588060, clNone, BUTTONS2003},
      // osOfficeXP
      {clWindow, clWindow, 0x808080, clBtnFace, clBtnFace, {clBtnFace, clNone, clNone, clNone}, 0x808080,
       {0xEFD3C6, clNone, clNone, clNone}, 0xC66931, clWindowText, gdVertical, clWindowText, 0xEFD3C6, clNone, clNone,
       clNone, 0xC66931, 0xB59284, 0xC66931, clBtnFace, clNone, 0xEFD3C6, 0xC66931, kKeep, 0x7A868A, clNone, true,
       0xEFD3C6, clNone, 0xB59284, clNone, 0xC66931},
      // osOffice2007Luna
      {0xF6F6F6, 0xF6F6F6, 0xC0C0C0, 0xF2DAC2, 0xF0D9C1, {0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD}, 0x45667B,
       {0xEBFDFF, 0xABEBFF, 0x69D6FF, 0x96E4FF}, 0x99CEDB, clWindowText, gdVertical, kKeep, LUNA_REST, 0xEEEEE9,
       0xEEEEE9, 0x6FC0FF, 0x800000, 0xC5C5C5, 0xC5C5C5, clNone, LUNA_BUTTONS},
      // osOffice2007Obsidian
      {0xF6F6F6, 0xF6F6F6, 0xC0C0C0, 0xB8B8B6, 0xA0A09E, {0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD}, 0x45667B,
       {0xEBFDFF, 0xABEBFF, 0x69D6FF, 0x96E4FF}, 0x99CEDB, clWindowText, gdVertical, kKeep, LUNA_REST, 0xEEEEE9,
       0xEEEEE9, 0x6FC0FF, 0x800000, 0xC5C5C5, 0xC5C5C5, clNone, LUNA_BUTTONS},
      // osCustom (never applied)
      {},
      // osOffice2007Silver
      {0xFAFAFA, 0xFAFAFA, 0x868686, 0xE5D7D7, 0xF7F3F3, {0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD}, 0x45667B,
       {0xEBFDFF, 0xABEBFF, 0x69D6FF, 0x96E4FF}, 0x99CEDB, clWindowText, gdHorizontal, kKeep, LUNA_REST, 0xEFEFEF,
       0xEFEFEF, 0x6FC0FF, 0x800000, 0xC5C5C5, 0xC5C5C5, clNone, LUNA_BUTTONS},
      // osVista
      {0xEEEEEE, clNone, 0x979797, 0xFFFFFF, 0xEEDBD4, {0xF4F1EB, 0xF3EBDA, clNone, clNone}, 0xEBD8A8,
       {0xFBF8F4, 0xF7F0E5, clNone, clNone}, 0xEBD8A8, clWindowText, gdVertical, kKeep, 0xF4F1EB, 0xF3EBDA, clNone,
       clNone, 0xEBD8A8, 0xF3EBDA, 0xEBD8A8, 0xEEEEEE, clNone, 0xF4F1EB, 0xEBD8A8, 0xE0E0E0, 0xE0E0E0, clNone, true,
       0xF4F1EB, 0xF3EBDA, 0xEBD8A8, 0xF3EBDA, 0xCEA27D},
      // osWhidbey
      {0xF9FCFC, 0xF9FCFC, 0x7A868A, 0xD9E6E7, 0xD9E6E7, {0xFBFEFE, 0xD9E6E7, clNone, clNone}, 0x7A868A,
       {0xEED2C1, clNone, clNone, clNone}, 0xC56A31, clWindowText, gdVertical, kKeep, 0xEED2C1, clNone, clNone, clNone,
       0xC56A31, 0xE2B598, 0xC56A31, 0xFBFEFE, 0xACC3C4, 0xEED2C1, 0xC56A31, kKeep, 0xB8C2C5, clNone, false, 0, 0, 0, 0, 0},
      // osWindows7
      {0xEEEEEE, clNone, 0x979797, 0xFFFFFF, 0xEEDBD4, {0xFCEBDC, 0xFCDBC1, clNone, clNone}, 0xCEA27D,
       {0xFDF4EB, 0xFCEBDC, clNone, clNone}, 0xCEA27D, clWindowText, gdVertical, kKeep, 0xFCEBDC, 0xFCDBC1, clNone,
       clNone, 0xCEA27D, 0xFCDBC1, 0xCEA27D, 0xEEEEEE, clNone, 0xFCEBDC, 0xCEA27D, 0xE0E0E0, 0xE0E0E0, clNone, true,
       0xFCEBDC, 0xFCDBC1, 0xFCDBC1, 0xFCEBDC, 0xCEA27D},
      // osTerminal
      {clBtnFace, clBtnFace, 0x808080, clBtnFace, clBtnFace, {0xC0C0C0, 0xC0C0C0, clNone, clNone}, 0x808080,
       {0xC0C0C0, 0xC0C0C0, clNone, clNone}, 0x808080, clWindowText, gdVertical, clWindowText, 0xC0C0C0, 0xC0C0C0,
       clNone, clNone, 0x808080, 0x808080, 0x808080, clBtnFace, clBtnFace, 0xC0C0C0, 0x808080, kKeep, 0x808080, clNone,
       true, 0xEFD3C6, clNone, 0xB59284, clNone, 0xC66931},
  };
#undef HOVER2003
#undef BUTTONS2003
#undef LUNA_REST
#undef LUNA_BUTTONS
  // For example, osOffice2007Silver has the value 7 and so takes the eighth row, the one after the
  // empty row.
  return presets[Style];
}

// Copies a row into the parts of the styler through their setters, so a linked menu is refreshed
// on the way. Fonts, glyphs and the side bar are not touched. Fields marked as kept hold whatever
// an earlier preset or the program put there.
void ApplyOfficePreset(TCustomRadUdirEtyler* S, const TOfficePreset& P) {
  S->Background()->SetColor(P.Background);
  S->Background()->SetColorTo(P.BackgroundTo);
  S->SetMenuBorderColor(P.MenuBorder);
  TRootItem* root = S->RootItem();
  root->SetColor(P.Root);
  root->SetColorTo(P.RootTo);
  // All four entries are written even when they are clNone. That clears the mirror half left by a
  // 2007 preset, such as 0x0E72F1 and 0x4C9FFD, when an Office 2003 preset follows it.
  for (int i = 0; i < 4; ++i) root->SetSelectedColor(i, P.RootSelected[i]);
  root->SetSelectedBorderColor(P.RootSelectedBorder);
  for (int i = 0; i < 4; ++i) root->SetHoverColor(i, P.RootHover[i]);
  root->SetHoverBorderColor(P.RootHoverBorder);
  root->SetHoverTextColor(P.RootHoverText);
  // The test has to come before the cast, since -1 is not a direction.
  if (P.RootDirection >= 0) root->SetGradientDirection(TGradientDirection(P.RootDirection));
  // Of the rows that get applied, osOfficeXP and osTerminal give a colour here, clWindowText in
  // both cases.
  if (P.RootSelectedText != kKeep) root->SetSelectedTextColor(P.RootSelectedText);
  TSelectedItem* sel = S->SelectedItem();
  sel->SetColor(P.Selected);
  sel->SetColorTo(P.SelectedTo);
  sel->SetColorMirror(P.SelectedMirror);
  sel->SetColorMirrorTo(P.SelectedMirrorTo);
  sel->SetBorderColor(P.SelectedBorder);
  sel->SetCheckColor(0, P.SelectedCheck);
  // The presets have one colour per mark, so the second gradient colour is cleared and a gradient
  // set earlier does not show through.
  sel->SetCheckColor(1, clNone);
  sel->SetCheckBorder(P.SelectedCheckBorder);
  sel->SetRadioColor(0, P.SelectedCheck);
  sel->SetRadioColor(1, clNone);
  sel->SetRadioBorder(P.SelectedCheckBorder);
  TIconBar* icon = S->IconBar();
  icon->SetColor(P.IconBar);
  icon->SetColorTo(P.IconBarTo);
  icon->SetCheckColor(0, P.IconCheck);
  icon->SetCheckColor(1, clNone);
  icon->SetCheckBorder(P.IconCheckBorder);
  icon->SetRadioColor(0, P.IconCheck);
  icon->SetRadioColor(1, clNone);
  icon->SetRadioBorder(P.IconCheckBorder);
  // The three 2007 rows, osVista and osWindows7 set this colour; the others leave it alone.
  if (P.IconSeparator != kKeep) icon->SetSeparatorColor(P.IconSeparator);
  S->Separator()->SetColor(P.Separator);
  S->Separator()->SetColorTo(P.SeparatorTo);
  if (P.Buttons) {
    TButtonAppearance* b = S->ButtonAppearance();
    b->SetHoverColor(P.ButtonHover);
    b->SetHoverColorTo(P.ButtonHoverTo);
    b->SetDownColor(P.ButtonDown);
    b->SetDownColorTo(P.ButtonDownTo);
    // One preset colour serves as the border of both the hovered and the pressed button.
    b->SetHoverBorderColor(P.ButtonBorder);
    b->SetDownBorderColor(P.ButtonBorder);
  }
}

// A new styler of Styler's class with its Style: what a reader builds before it sets the
// values stored after Style.
template <class S>
std::unique_ptr<TPersistent> PresetBaseline(S* Styler) {
  // The qualified name calls the base version directly. A plain virtual call would reach the
  // override, which calls this function again, and the recursion would not end.
  std::unique_ptr<TPersistent> baseline = Styler->TCustomRadUdirEtyler::StoredBaseline();
  // If the base returned null, the cast gives null too, the style is not set and the null is
  // passed on to the caller.
  if (auto* s = dynamic_cast<S*>(baseline.get())) s->SetStyle(Styler->Style());
  return baseline;
}

// Redraws the menu bar of a linked main menu.
void RedrawMenuBar(TCustomRadUdirEtyler* S) {
  // A popup menu has no bar to draw, and a styler may have no menu yet, for instance while it is
  // being constructed.
  IZedIvad* menu = S->Menu();
  if (!menu || !dynamic_cast<TVerOvizEzur*>(menu->GetSelf())) return;
  // The handle is zero when the menu has no window, and IsWindow rejects a handle whose window has
  // already been destroyed.
  HWND window = menu->GetSelf()->WindowHandle();
  if (window && IsWindow(window)) DrawMenuBar(window);
}

}  // namespace

// ---- office styler -----------------------------------------------------------------------------
void TZedIvadOfficeStyler::Publish(TClassBuilder<TZedIvadOfficeStyler>& P) {
  // Must stay ahead of PublishMenuStylerProperties. Setting Style overwrites the colours of the
  // parts, so individually stored colours survive loading because they are read after it.
  P.Enum("Style", OfficeStyleNames(), &TZedIvadOfficeStyler::Style, &TZedIvadOfficeStyler::SetStyle);
  PublishMenuStylerProperties(P);
  P.Bool("AutoThemeAdapt", &TZedIvadOfficeStyler::AutoThemeAdapt, &TZedIvadOfficeStyler::SetAutoThemeAdapt);
}

// The base constructor has already created the parts that SetStyle fills. AutoThemeAdapt is still
// false here, so a theme message changes nothing until the property is turned on.
TZedIvadOfficeStyler::TZedIvadOfficeStyler(TComponent* AOwner) : TCustomRadUdirEtyler(AOwner) {
  // FStyle already starts as osOffice2003Blue, but that value alone colours nothing; this call
  // writes the preset into the parts.
  SetStyle(osOffice2003Blue);
  // The lambda keeps a plain pointer to this styler. The notifier is owned by the styler as a
  // component and goes away with it.
  FNotifier = CreateThemeNotifier(this, [this](TObject* Sender) { ThemeChanged(Sender); });
}

// Example: the blue preset sets the background to 0xF6F6F6. If it is set back to the declared
// default 0xFFFAFD, it equals the default but differs from the baseline, so it still gets written.
std::unique_ptr<TPersistent> TZedIvadOfficeStyler::StoredBaseline() { return PresetBaseline(this); }

// SetAutoThemeAdapt stores its flag without applying anything, so the colour scheme is applied
// here, once the properties are read. With the flag on, this preset replaces the stored Style and
// the colours stored after it.
void TZedIvadOfficeStyler::Loaded() {
  TCustomRadUdirEtyler::Loaded();
  ThemeChanged(this);
}

void TZedIvadOfficeStyler::ThemeChanged(TObject*) {
  if (!FAutoThemeAdapt) return;
  // The scheme numbers are mapped one by one because their order differs from the enum: scheme 2
  // is olive and 3 is silver, while osOffice2003Silver is 1 and osOffice2003Olive is 2.
  switch (GetXPColorScheme()) {
    case 1: SetStyle(osOffice2003Blue); break;
    case 2: SetStyle(osOffice2003Olive); break;
    case 3: SetStyle(osOffice2003Silver); break;
    default: SetStyle(osOfficeXP);
  }
}

// Maps the library-wide look to a preset by name. Both tsOffice2003Classic and tsWindowsXP lead to
// osOfficeXP, so the mapping cannot be reversed from Style.
void TZedIvadOfficeStyler::SetComponentStyle(DUZERazav AStyle) {
  switch (AStyle) {
    case tsOffice2003Blue: SetStyle(osOffice2003Blue); break;
    case tsOffice2003Silver: SetStyle(osOffice2003Silver); break;
    case tsOffice2003Olive: SetStyle(osOffice2003Olive); break;
    case tsOffice2003Classic: SetStyle(osOfficeXP); break;
    case tsOffice2007Luna: SetStyle(osOffice2007Luna); break;
    case tsOffice2007Obsidian: SetStyle(osOffice2007Obsidian); break;
    case tsWindowsXP: SetStyle(osOfficeXP); break;
    case tsWhidbey: SetStyle(osWhidbey); break;
    // Keeps the current preset and its colours, and Style does not become osCustom.
    case tsCustom: break;
    case tsOffice2007Silver: SetStyle(osOffice2007Silver); break;
    case tsWindowsVista: SetStyle(osVista); break;
    case tsWindows7: SetStyle(osWindows7); break;
    case tsTerminal: SetStyle(osTerminal); break;
  }
}

// There is no early return for an unchanged value, because assigning the same style again is the
// way to restore its colours.
void TZedIvadOfficeStyler::SetStyle(TOfficeStyle Value) {
  FStyle = Value;
  // The custom row is all zeros and would turn the styler black if it were applied, so osCustom is
  // recorded and the colours stay.
  if (Value != osCustom) ApplyOfficePreset(this, OfficePreset(Value));
  // The setters above refresh the menu's items but do not repaint the bar, which belongs to the
  // window frame.
  RedrawMenuBar(this);
}

// ---- fantasy styler ------------------------------------------------------------------------------
namespace {

// One row of a fantasy look, again filled by position. It has no mirror colours, since SetStyle
// clears those for every style, and one Check colour serves the check and radio marks of both the
// selected item and the icon bar.
struct TFantasyPreset {
  TColor Background, BackgroundTo;
  // -1 leaves the direction as it is; the fsWhidbey row uses it.
  int BackgroundDirection;
  TColor MenuBorder, Font;
  TColor Root, RootTo;
  int RootDirection;
  TColor RootFont;
  int RootSize;
  // One flag for two font styles: true gives bold and italic together, false gives neither.
  bool RootBoldItalic;
  TColor RootSelected, RootSelectedTo, RootSelectedBorder, RootSelectedText;
  TColor RootHover, RootHoverTo, RootHoverBorder, RootHoverText;
  TColor Selected, SelectedTo;
  int SelectedDirection;
  TColor SelectedBorder, SelectedFont;
  bool SelectedBold;
  TColor Check, CheckBorder;
  TColor IconBar, IconBarTo, Separator, SeparatorTo;
};

// Has ten rows, for the values 0 to 9. The value of fsCustom is 10 and has no row, so a caller
// must rule it out first, as SetStyle does.
const TFantasyPreset& FantasyPreset(TFantasyStyle Style) {
  // The font colours, root size and bold flags in the fsWhidbey row fill their places but are not
  // read, because SetStyle skips the fonts for that style.
  static const TFantasyPreset presets[] = {
      // fsArctic
      {clWindow, clNone, gdVertical, 0xC0C0C0, clWindowText, 0xFFFFFF, clInactiveCaptionText, gdVertical, clBlack, 8,
       false, 0xFFFFFF, clInactiveCaptionText, 0xC0C0C0, clWindowText, 0xFFFFFF, clInactiveCaptionText, 0xC0C0C0,
       clWindowText, 0xFFFFFF, clInactiveCaptionText, gdVertical, 0xC0C0C0, clWindowText, false, 0xEFEFEF, 0xC0C0C0,
       0xEFEFEF, 0xFFFFFF, 0xC0C0C0, clNone},
      // fsAquaBlue
      {0xFFFFFF, 0xFFFFFF, gdVertical, clNone, clWindowText, 0xD08130, 0xFEF17E, gdVertical, clBlack, 8, false,
       0xFEF17E, 0xD08130, 0xD08130, clWindowText, 0xFEF17E, 0xD08130, 0xD08130, clWindowText, 0xFEF17E, 0xD08130,
       gdVertical, 0xD08130, clWindowText, false, 0xFEF17E, 0xD08130, 0xE6E0B0, 0xFFFFFF, 0xE6E0B0, clNone},
      // fsChocolate
      {clWindow, clBtnFace, gdHorizontal, 0x808080, clWindowText, clBtnFace, 0xFFFFFF, gdVertical, clBlack, 8, false,
       0xC1FFFE, 0xD9FFFF, 0x94CCCB, clWindowText, 0xC1FFFE, 0xD9FFFF, 0x94CCCB, clWindowText, 0xC1FFFE, 0xD9FFFF,
       gdVertical, 0x94CCCB, clWindowText, false, 0xC1FFFE, 0x94CCCB, 0xD7EDED, 0x8AC2C1, 0x7A868A, clNone},
      // fsMacOS
      {0xFFFFFF, 0xF3F3F3, gdVertical, 0x808080, clWindowText, 0xFFFFFF, 0xF3F3F3, gdVertical, clBlack, 8, false,
       0xF19546, 0xC34907, clNone, clWhite, 0xF19546, 0xC34907, clNone, clWhite, 0xF19546, 0xC34907, gdVertical, clNone,
       clWhite, false, 0xF19546, 0xC34907, 0xF3F3F3, 0xFFFFFF, 0xFFFFFF, clNone},
      // fsSilverFox
      {0xD1C9C8, 0xD1C9C8, gdVertical, 0x666666, clWindowText, 0xFFFFFF, 0xC5BAB7, gdVertical, clBlack, 8, false,
       0xD2BDB5, clNone, 0x6A240A, clWindowText, 0xD2BDB5, clNone, 0x6A240A, clWindowText, 0xD2BDB5, clNone,
       gdVertical, 0x6A240A, clWindowText, false, 0xD2BDB5, 0x6A240A, 0xFFFFFF, 0xE4DCDA, 0xA6A6A6, clNone},
      // fsSoftSand
      {0xE7F7FF, clNone, gdVertical, 0x000000, clWindowText, 0xE7F7FF, 0xFFFFFF, gdVertical, clBlack, 8, false,
       0xB5DEF7, 0xE7F7FF, 0x0884BD, clWindowText, 0xB5DEF7, 0xE7F7FF, 0x0884BD, clWindowText, 0xB5DEF7, 0xE7F7FF,
       gdVertical, clNone, clWindowText, false, 0xB5DEF7, 0x0884BD, 0xB5DEF7, clNone, 0x0884BD, clNone},
      // fsTerminalGreen
      {clWindow, clNone, gdVertical, 0x00C000, 0x00A000, 0xF7FFF7, clNone, gdVertical, 0x00A000, 8, false, 0xF7FFF7,
       clNone, 0x00C000, 0x00A000, 0xF7FFF7, clNone, 0x00C000, 0x00A000, 0xF7FFF7, clNone, gdVertical, 0x00C000,
       0x00A000, false, 0xF7FFF7, 0x00C000, 0x00A000, clNone, 0x00C000, clNone},
      // fsTextured
      {clNone, clNone, gdVertical, 0x0000B0, clWhite, 0xCFD5F3, 0xCFD5F3, gdVertical, clBlack, 10, true, clNone,
       clNone, 0x0000B0, clBlack, clNone, clNone, 0x0000B0, clBlack, clNone, clNone, gdVertical, 0x0000FF, 0x0000FF,
       true, clNone, clNone, 0xCFD5F3, 0xCFD5F3, 0xFFFFFF, clNone},
      // fsWindowsClassic
      {clMenu, clMenu, gdVertical, 0x000000, clMenuText, clMenu, clNone, gdVertical, clBlack, 8, false, 0xA1684A,
       clNone, clNone, clWhite, 0xA1684A, clNone, clNone, clWhite, 0xA1684A, clNone, gdHorizontal, clNone, clWhite,
       false, clMenu, 0x000000, clMenu, clNone, 0x000000, clNone},
      // fsWhidbey
      {0xF9FCFC, 0xF9FCFC, -1, 0x7A868A, clWindowText, 0xD9E6E7, 0xD9E6E7, gdVertical, clBlack, 8, false, 0xFBFEFE,
       0xD9E6E7, 0x7A868A, clWindowText, 0xEED2C1, clNone, 0xC56A31, clWindowText, 0xEED2C1, clNone, gdVertical,
       0xC56A31, clWindowText, false, 0xE2B598, 0xC56A31, 0xFBFEFE, 0xACC3C4, 0xB8C2C5, clNone},
  };
  return presets[Style];
}

}  // namespace

void TZedIvadFantasyStyler::Publish(TClassBuilder<TZedIvadFantasyStyler>& P) {
  // Published first for the same reason as in the office styler: the preset must be in place
  // before the stored colours are read.
  P.Enum("Style", FantasyStyleNames(), &TZedIvadFantasyStyler::Style, &TZedIvadFantasyStyler::SetStyle);
  PublishMenuStylerProperties(P);
}

TZedIvadFantasyStyler::TZedIvadFantasyStyler(TComponent* AOwner) : TCustomRadUdirEtyler(AOwner) {
  // At run time a new styler keeps the plain defaults and names no preset.
  if (ComponentState().Contains(csDesigning)) SetStyle(fsCustom);
}

// The baseline's SetStyle also repeats the preset's fonts and side bar, so those are compared with
// the preset as well.
std::unique_ptr<TPersistent> TZedIvadFantasyStyler::StoredBaseline() { return PresetBaseline(this); }

// Clears the mirror colours, then writes the preset through the parts' setters, and repaints the
// bar at the end. fsWhidbey is the exception throughout: it sets colours but leaves the background
// image, the fonts and the side bar as they were.
void TZedIvadFantasyStyler::SetStyle(TFantasyStyle Value) {
  FStyle = Value;
  TRootItem* root = RootItem();
  TSelectedItem* sel = SelectedItem();
  // Entries 2 and 3 are the mirror half of the gradient. This runs before the test for fsCustom,
  // so choosing that style clears them too.
  for (int i = 2; i < 4; ++i) {
    root->SetSelectedColor(i, clNone);
    root->SetHoverColor(i, clNone);
  }
  sel->SetColorMirror(clNone);
  sel->SetColorMirrorTo(clNone);
  // Also keeps fsCustom from indexing past the last row of the table.
  if (Value != fsCustom) {
    const TFantasyPreset& p = FantasyPreset(Value);
    Background()->SetColor(p.Background);
    Background()->SetColorTo(p.BackgroundTo);
    if (p.BackgroundDirection >= 0) Background()->SetGradientDirection(TGradientDirection(p.BackgroundDirection));
    SetMenuBorderColor(p.MenuBorder);
    if (Value == fsTextured) {
      // A local picture is enough, since SetImage copies its contents into the background's own
      // picture.
      TPicture picture;
      try {
        picture.Bitmap()->LoadFromResourceName(nullptr, "MENUTEXTURE");
      } catch (const EResNotFound&) {
        // Without the texture the preset keeps its plain colours.
      }
      Background()->SetImage(&picture);
      Background()->SetPosition(bpTiled);
    } else if (Value != fsWhidbey) {
      // Removes the texture left by fsTextured, and with it any image the program had set.
      Background()->SetImage(nullptr);
    }
    if (Value != fsWhidbey) {
      Font()->SetColor(p.Font);
      root->Font()->SetColor(p.RootFont);
      root->Font()->SetSize(p.RootSize);
      // The empty set matters: it takes away the bold and italic that fsTextured gave the font.
      root->Font()->SetStyle(p.RootBoldItalic ? TFontStyles{fsBold, fsItalic} : TFontStyles{});
      sel->Font()->SetColor(p.SelectedFont);
      sel->Font()->SetStyle(p.SelectedBold ? TFontStyles{fsBold} : TFontStyles{});
      // Turned off for the selected item alone; the flags of the root item and of the styler keep
      // their values.
      sel->SetUseSystemFont(false);
    }
    root->SetColor(p.Root);
    root->SetColorTo(p.RootTo);
    root->SetGradientDirection(TGradientDirection(p.RootDirection));
    root->SetSelectedColor(0, p.RootSelected);
    root->SetSelectedColor(1, p.RootSelectedTo);
    root->SetSelectedBorderColor(p.RootSelectedBorder);
    root->SetSelectedTextColor(p.RootSelectedText);
    root->SetHoverColor(0, p.RootHover);
    root->SetHoverColor(1, p.RootHoverTo);
    root->SetHoverBorderColor(p.RootHoverBorder);
    root->SetHoverTextColor(p.RootHoverText);
    sel->SetColor(p.Selected);
    sel->SetColorTo(p.SelectedTo);
    sel->SetGradientDirection(TGradientDirection(p.SelectedDirection));
    sel->SetBorderColor(p.SelectedBorder);
    for (int i = 0; i < 2; ++i) {
      // The first gradient colour gets the preset's colour and the second is cleared, so the marks
      // are filled with a single colour.
      TColor c = i == 0 ? p.Check : clNone;
      sel->SetCheckColor(i, c);
      sel->SetRadioColor(i, c);
      IconBar()->SetCheckColor(i, c);
      IconBar()->SetRadioColor(i, c);
    }
    sel->SetCheckBorder(p.CheckBorder);
    sel->SetRadioBorder(p.CheckBorder);
    IconBar()->SetCheckBorder(p.CheckBorder);
    IconBar()->SetRadioBorder(p.CheckBorder);
    IconBar()->SetColor(p.IconBar);
    IconBar()->SetColorTo(p.IconBarTo);
    Separator()->SetColor(p.Separator);
    Separator()->SetColorTo(p.SeparatorTo);
    // The one style that shows the side bar, with its own caption and colours.
    if (Value == fsWindowsClassic) {
      SideBar()->SetCaption("Styled Menus");
      SideBar()->Image()->SetColor(0xEDC6A9);
      SideBar()->Image()->SetColorTo(0x6A240A);
      SideBar()->Background()->SetGradientDirection(gdHorizontal);
      SideBar()->Font()->SetColor(clWhite);
      SideBar()->SetVisible(true);
    } else if (Value != fsWhidbey) {
      // Hides the bar again after fsWindowsClassic; its caption and colours stay set.
      SideBar()->SetVisible(false);
    }
  }
  RedrawMenuBar(this);
}
