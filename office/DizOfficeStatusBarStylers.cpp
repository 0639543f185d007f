// DizOfficeStatusBarStylers: the appearance class, the styler base, the office styler with
// its presets and theme notifier, and the fantasy styler.
#include "office/DizOfficeStatusBarStylers.h"

#include "foundation/DizThemeBinding.h"
#include "foundation/StylerBaseline.h"
#include "office/DizOfficeStatusBar.h"
#include "platform/win/WinUser.h"

using namespace DizOfficeStatusBar;

namespace DizOfficeStatusBar {

// Registers the appearance properties through one helper, so each colour is published as an
// integer that also accepts the names from ColorConsts. The defaults passed here only describe the
// properties; nothing in this method assigns them to an object.
void TVistaBackground::Publish(TClassBuilder<TVistaBackground>& P) {
  using V = TVistaBackground;
  auto color = [&P](const char* name, TColor (V::*get)() const, void (V::*set)(TColor), TColor def) {
    P.Int(name, get, set, def).Consts(ColorConsts());
  };
  color("BorderColor", &V::BorderColor, &V::SetBorderColor, clNone);
  color("BorderColorHot", &V::BorderColorHot, &V::SetBorderColorHot, clGray);
  color("BorderColorDown", &V::BorderColorDown, &V::SetBorderColorDown, clGray);
  color("Color", &V::Color, &V::SetColor, clWhite);
  color("ColorTo", &V::ColorTo, &V::SetColorTo, clWhite);
  color("ColorHot", &V::ColorHot, &V::SetColorHot, clWhite);
  color("ColorHotTo", &V::ColorHotTo, &V::SetColorHotTo, clWhite);
  color("ColorDown", &V::ColorDown, &V::SetColorDown, clWhite);
  color("ColorDownTo", &V::ColorDownTo, &V::SetColorDownTo, clWhite);
  color("ColorMirror", &V::ColorMirror, &V::SetColorMirror, clSilver);
  color("ColorMirrorTo", &V::ColorMirrorTo, &V::SetColorMirrorTo, clWhite);
  color("ColorMirrorHot", &V::ColorMirrorHot, &V::SetColorMirrorHot, clSilver);
  color("ColorMirrorHotTo", &V::ColorMirrorHotTo, &V::SetColorMirrorHotTo, clWhite);
  color("ColorMirrorDown", &V::ColorMirrorDown, &V::SetColorMirrorDown, clSilver);
  color("ColorMirrorDownTo", &V::ColorMirrorDownTo, &V::SetColorMirrorDownTo, clWhite);
  // Published directly rather than through the helper because this is a plain count, for which
  // colour names would make no sense.
  P.Int("Steps", &V::Steps, &V::SetSteps, 64);
  color("TextColor", &V::TextColor, &V::SetTextColor, clBlack);
  color("TextColorHot", &V::TextColorHot, &V::SetTextColorHot, clBlack);
  color("TextColorDown", &V::TextColorDown, &V::SetTextColorDown, clBlack);
  P.Set("TextStyle", RegisterEnum("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}), &V::TextStyle,
        &V::SetTextStyle, TFontStyles());
}

// A source of another type, or null, makes the cast yield null and goes to TPersistent::Assign.
// Otherwise the fields are written directly, bypassing the colour setters, and only the text style
// at the end goes through its setter. A new field has to be added here by hand or it will not be
// copied.
void TVistaBackground::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TVistaBackground*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FSteps = s->FSteps;
  FBorderColor = s->FBorderColor;
  FBorderColorHot = s->FBorderColorHot;
  FBorderColorDown = s->FBorderColorDown;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FColorHot = s->FColorHot;
  FColorHotTo = s->FColorHotTo;
  FColorDown = s->FColorDown;
  FColorDownTo = s->FColorDownTo;
  FColorMirror = s->FColorMirror;
  FColorMirrorTo = s->FColorMirrorTo;
  FColorMirrorHot = s->FColorMirrorHot;
  FColorMirrorHotTo = s->FColorMirrorHotTo;
  FColorMirrorDown = s->FColorMirrorDown;
  FColorMirrorDownTo = s->FColorMirrorDownTo;
  FTextColor = s->FTextColor;
  FTextColorHot = s->FTextColorHot;
  FTextColorDown = s->FTextColorDown;
  SetTextStyle(s->FTextStyle);
}

// The two bounds failures raise different types: too high gives a plain Exception, negative an
// EListError. With three items, index 3 stops at the first test, while -1 passes it and stops at
// the second. On an empty list index 0 already counts as too high.
void* TDbgList::GetItemsEx(int Index) const {
  if (Index >= Count()) throw Exception("Index out of bounds in list read access");
  if (Index < 0) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[Index];
}

void TDbgList::SetItemsEx(int Index, void* Item) {
  if (Index >= Count()) throw Exception("Index out of bounds in list write access");
  if (Index < 0) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  FItems[Index] = Item;
}

// Erases just the first match, and the items behind it move down one place. An item held twice
// therefore needs two calls; the false result tells a caller that nothing was left to remove.
bool TDbgList::Remove(void* Item) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if (*it == Item) {
      FItems.erase(it);
      return true;
    }
  return false;
}

int TDbgList::IndexOf(void* Item) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[i] == Item) return i;
  return -1;
}

// Maps the active Windows colour scheme to 1, 2 or 3 for ThemeChanged. Zero covers every other
// outcome: a system too old for themes, theming switched off, a failed query or a scheme name not
// listed here.
int XPColorSchemeIndex() {
  OSVERSIONINFO info;
  GetVersionEx(&info);
  // Version 5.0 fails this test, while 5.1 and any major version above 5 pass.
  if (!(info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion > 0))) return 0;
  TThemeBinding& theme = XPThemeBinding();
  // The theme functions are pointers that may be null, so both are tested before IsThemeActive is
  // called; the short-circuit order matters.
  if (!theme.IsThemeActive || !theme.GetCurrentThemeName || !theme.IsThemeActive()) return 0;
  // The buffers start zeroed and the call is told 255 of their 256 characters, so the last one
  // stays zero and the text is terminated when the string is built from it.
  char16_t file[256] = {}, color[256] = {}, size[256] = {};
  if (theme.GetCurrentThemeName(file, 255, color, 255, size, 255) != 0) return 0;
  const std::u16string scheme(color);
  if (scheme == u"NormalColor") return 1;
  if (scheme == u"HomeStead") return 2;
  if (scheme == u"Metallic") return 3;
  return 0;
}

}  // namespace DizOfficeStatusBar

// ---- the styler base ------------------------------------------------------------------------------

// The descendants publish the colours, after their Style: a form stores them after the style,
// so a stored style's preset is applied first and the stored colours stand over it.
void TCustomDizOfficeStatusBarStyler::Publish(TClassBuilder<TCustomDizOfficeStatusBarStyler>& P) { (void)P; }

namespace {
// A template because the builder is typed by the concrete styler, while the accessors it registers
// are inherited from the base. Each descendant calls it as the last step of its own Publish.
template <class S>
void PublishStatusBarStylerColours(TClassBuilder<S>& P) {
  P.Int("BorderColor", &S::BorderColor, &S::SetBorderColor, 0x00825A3B)
      .Consts(ColorConsts())
      .Object("PanelAppearanceLight", &S::PanelAppearanceLight, &S::SetPanelAppearanceLight)
      .Object("PanelAppearanceDark", &S::PanelAppearanceDark, &S::SetPanelAppearanceDark);
}
}  // namespace

TCustomDizOfficeStatusBarStyler::TCustomDizOfficeStatusBarStyler(TComponent* AOwner)
    : TComponent(AOwner), FLight(std::make_unique<TVistaBackground>()), FDark(std::make_unique<TVistaBackground>()) {
  // Edits inside either appearance object are passed on to the bars with the same code 1 that
  // SetBorderColor sends. The lambdas capture this, so the destructor detaches them.
  FLight->OnChange = [this](TObject*) { Change(1); };
  FDark->OnChange = [this](TObject*) { Change(1); };
}

// Copies the bar list before telling anyone, so the loop does not depend on FControls while the
// bars react. The descendant's destructor has already run by now, so bars must treat the pointer
// they receive as a base styler only.
TCustomDizOfficeStatusBarStyler::~TCustomDizOfficeStatusBarStyler() {
  // Bars still registered fall back to their internal stylers.
  const std::vector<TControl*> bars = [this] {
    std::vector<TControl*> v;
    for (int i = 0; i < FControls.Count(); ++i) v.push_back(static_cast<TControl*>(FControls.GetItemsEx(i)));
    return v;
  }();
  // Detached first, so a late appearance change cannot call Change on a styler that is being torn
  // down.
  FLight->OnChange = nullptr;
  FDark->OnChange = nullptr;
  for (TControl* c : bars)
    if (auto* bar = dynamic_cast<TDizOfficeStatusBar*>(c)) bar->StylerDestroyed(this);
}

// Ignores null but makes no duplicate check itself. RemoveControl takes out one entry per call, so
// registrations and removals should be paired.
void TCustomDizOfficeStatusBarStyler::AddControl(TControl* Control) {
  if (!Control) return;
  FControls.Add(Control);
}

void TCustomDizOfficeStatusBarStyler::RemoveControl(TControl* Control) { FControls.Remove(Control); }

bool TCustomDizOfficeStatusBarStyler::HasControl(TControl* Control) const { return FControls.IndexOf(Control) >= 0; }

void TCustomDizOfficeStatusBarStyler::Change(int AChange) {
  // A bar may register or leave while being told; work on a snapshot.
  std::vector<TControl*> bars;
  for (int i = 0; i < FControls.Count(); ++i) bars.push_back(static_cast<TControl*>(FControls.GetItemsEx(i)));
  // Membership is tested again just before each call, because an earlier bar's update may have
  // removed this one and its pointer may no longer be valid. A bar that registers during the loop
  // is not in the snapshot and is not told in this round.
  for (TControl* c : bars)
    if (FControls.IndexOf(c) >= 0)
      if (auto* bar = dynamic_cast<TDizOfficeStatusBar*>(c)) bar->UpdateMe(AChange);
}

void TCustomDizOfficeStatusBarStyler::SetBorderColor(TColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  Change(1);
}

// Copies the adapt flag, both appearances and the border colour, but no style value, since the
// base has none to copy. The border goes through its setter, so bars are told about it only when
// it differs.
void TCustomDizOfficeStatusBarStyler::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TCustomDizOfficeStatusBarStyler*>(Source);
  if (!s) {
    TComponent::Assign(Source);
    return;
  }
  AutoThemeAdapt = s->AutoThemeAdapt;
  FLight->Assign(s->PanelAppearanceLight());
  FDark->Assign(s->PanelAppearanceDark());
  SetBorderColor(s->BorderColor());
}

void TCustomDizOfficeStatusBarStyler::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Loops until Remove reports no match, so a component registered more than once leaves no
  // dangling entry behind. Skipped while the styler itself is being destroyed.
  if (Operation == opRemove && !ComponentState().Contains(csDestroying))
    while (FControls.Remove(AComponent)) {
    }
}

// ---- the office styler -----------------------------------------------------------------------------

namespace {

// Window procedure of the hidden notifier window. The user data is zero until the constructor
// stores the styler and again once the destructor clears it, so messages sent during creation and
// destruction reach only DefWindowProc.
LRESULT NotifierProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_THEMECHANGED) {
    if (auto* styler = reinterpret_cast<TDizOfficeStatusBarOfficeStyler*>(GetWindowLongPtr(Window, GWLP_USERDATA)))
      styler->ThemeChanged(styler);
  }
  return DefWindowProc(Window, Msg, WParam, LParam);
}

// The window class is registered on the first call only, by the initialiser of the static; later
// stylers reuse the name, as registering it again would fail.
const char* NotifierClass() {
  static const char* name = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = &NotifierProc;
    wc.lpszClassName = "TDizStatusBarThemeNotifier";
    RegisterClass(&wc);
    return "TDizStatusBarThemeNotifier";
  }();
  return name;
}

constexpr TColor U = TColor(0x7FFFFFFF);  // a cell the preset leaves unchanged

// L fields go to the light appearance, D fields to the dark one, and Bar to the styler's own
// border colour. Rows are filled by position, so reordering fields would silently shift every
// preset. Literals follow the TColor layout of blue, green, red: 0xE4AE88 has red 88, green AE and
// blue E4.
struct TBase {
  TColor Bar, LColor, LColorTo, LMirror, LMirrorTo, LBorder, DColor, DColorTo, DMirror, DMirrorTo;
};
// DBorder is not a text colour: it is the border of the dark appearance, the counterpart of
// LBorder in TBase.
struct TTexts {
  TColor L, LHot, LDown, D, DHot, DDown, DBorder;
};
// Hot and pressed colours for one appearance. Unlike the text cells, these are all written as they
// stand, so the U marker has no special meaning here.
struct THotDown {
  TColor Hot, HotTo, MirrorHot, MirrorHotTo, BorderHot, Down, DownTo, MirrorDown, MirrorDownTo, BorderDown;
};

// Indexed by TOfficeStatusBarStyle (psCustom's rows are never read).
const TBase kBase[] = {
    {0xE4AE88, 0xFADDC6, 0xE2A982, 0xE2A982, 0xE2A982, 0xE3B28D, 0xD38355, 0x9C430F, 0x9C430F, 0x9C430F},
    {0xB39698, 0xF7F3F3, 0xE6D8D8, 0xE6D8D8, 0xE6D8D8, clNone, 0xE6D8D8, 0xB79B9D, 0xB79B9D, 0xB79B9D},
    {0x8CC0B1, 0xCFF0EA, 0x90C3B5, 0x90C3B5, 0x90C3B5, clNone, 0x81BFAE, 0x4D846E, 0x4D846E, 0x4D846E},
    {0xC9D1D5, clWhite, 0xC9D1D5, clNone, clNone, clNone, clGray, clGray, clNone, clNone},
    {0xB07D56, 0xF9E6D7, 0xF8DCC7, 0xF5D0B3, 0xF7E0CD, clNone, 0xF8DCC5, 0xF5B687, 0xEAB690, 0xC29574},
    {0x414141, 0x414141, 0x30302F, 0x30302F, 0x4C4C4C, clNone, 0xA19F9E, 0x635F5E, 0x635F5E, 0x534D4B},
    {clSilver, clBtnFace, clBtnFace, clBtnFace, clBtnFace, clNone, clWhite, clBtnFace, clBtnFace, clBtnFace},
    {0xA8C0C0, 0xF5F9FA, 0xA8C0C0, clNone, clNone, clNone, 0xEBEEEF, 0x7E9898, clNone, clNone},
    {},
    {0x766A61, 0xEBE8E7, 0xC7BBB5, 0xB7B0AA, 0xCEC9C7, clNone, 0xEBE8E7, 0xC7BBB6, 0xBAB4AE, 0xAFABA5},
    {0xFCF2DA, clWhite, clWhite, clNone, clNone, clNone, 0xFBEDD3, 0xFBEDD3, clNone, clNone},
    {0xCEA27D, clWhite, clWhite, clNone, clNone, clNone, 0xFCDBC1, 0xFCDBC1, clNone, clNone},
    {clGray, clBtnFace, clBtnFace, clBtnFace, clBtnFace, clGray, clSilver, clSilver, clSilver, clSilver},
};
// Rows must stay parallel to kBase. A U cell keeps whatever was there, so the outcome depends on
// the preset before it: going from psOffice2007Obsidian to psOffice2003Silver leaves the light hot
// text white, whereas coming from psOffice2003Blue leaves it black.
const TTexts kTexts[] = {
    {clBlack, clBlack, clBlack, clWhite, clWhite, clWhite, clNone},
    {clBlack, U, U, clWhite, clWhite, clWhite, clNone},
    {clBlack, clBlack, clBlack, clWhite, U, U, clNone},
    {clBlack, clBlack, clBlack, clWhite, clWhite, clWhite, clNone},
    {0x612009, clBlack, clBlack, 0x612009, 0x612009, 0x612009, clNone},
    {clWhite, clWhite, clWhite, clWhite, clWhite, clWhite, clNone},
    {clBlack, clBlack, clBlack, clBlack, clBlack, clBlack, clNone},
    {clBlack, clBlack, clBlack, clBlack, U, U, clNone},
    {},
    {0x2A2623, clBlack, clBlack, 0x2A2623, 0x612009, 0x612009, clNone},
    {clBlack, clBlack, clBlack, clBlack, clBlack, clBlack, clNone},
    {clBlack, clBlack, clBlack, clBlack, clBlack, clBlack, clNone},
    {clBlack, clBlack, clBlack, clBlack, clBlack, clBlack, clGray},
};
const THotDown kLuna2007 = {0xFBFFFF, 0xC0F0FF, 0x6BD8FF, 0xA0E6FC, 0x99CEDB,
                            0x77B4F7, 0x459AF9, 0x1982F8, 0x03AEFF, 0x45667B};
const THotDown kBlue2003 = {0xD4FBFF, 0x63C4F7, 0x63C4F7, 0x63C4F7, clGray,
                            0x8CE1FA, 0x1D9AEF, 0x1D9AEF, 0x1D9AEF, 0x9C430F};
// Starts from a copy of kBlue2003, so the 2003 silver and olive styles and psWhidbey change only
// the pressed border. For silver that is 0xB79B9D, the same value as DColorTo in its kBase row.
// The other styles return a complete set.
THotDown HotDownLight(TOfficeStatusBarStyle s) {
  using namespace DizOfficeStatusBar;
  THotDown h = kBlue2003;
  switch (s) {
    case psOffice2003Blue: return h;
    case psOffice2003Silver: h.BorderDown = 0xB79B9D; return h;
    case psOffice2003Olive: h.BorderDown = 0x4D846E; return h;
    case psOffice2003Classic:
      return {0xD2BDB6, 0xD2BDB6, 0xD2BDB6, 0xD2BDB6, clGray, 0xE2B598, 0xE2B598, clNone, clNone, clBlack};
    case psOffice2007Luna:
    case psOffice2007Obsidian:
    case psOffice2007Silver: return kLuna2007;
    case psWindowsXP: return {0xEFD3C6, 0xEFD3C6, clNone, clNone, clGray, 0xB59284, 0xB59284, clNone, clNone, clBlack};
    case psWhidbey: h.BorderDown = clBlack; return h;
    case psWindowsVista:
      return {0xFFFDF9, 0xFFFAF0, 0xFFFAF0, 0xFFFDF9, 0xFEDF9A, 0xFEF9F0, 0xFDF0D7, 0xFDF0D7, 0xFEF9F0, clHighlight};
    case psWindows7:
      return {0xFDFBFA, 0xFDF3EB, 0xFDF3EB, 0xFDFBFA, 0xE3B28D, 0xFCEBDC, 0xFCDBC1, 0xFCDBC1, 0xFCEBDC, clHighlight};
    case psTerminal:
      return {clGray, clGray, clGray, clGray, clSilver, clHighlight, clHighlight, clHighlight, clHighlight, clGray};
    default: return h;
  }
}
// Differs from the light set for psOffice2003Classic alone, where the hot mirror colours are
// clNone instead of 0xD2BDB6.
THotDown HotDownDark(TOfficeStatusBarStyle s) {
  if (s == DizOfficeStatusBar::psOffice2003Classic)
    return {0xD2BDB6, 0xD2BDB6, clNone, clNone, clGray, 0xE2B598, 0xE2B598, clNone, clNone, clBlack};
  return HotDownLight(s);
}

void ApplyHotDown(TVistaBackground* v, const THotDown& h) {
  v->SetColorHot(h.Hot);
  v->SetColorHotTo(h.HotTo);
  v->SetColorMirrorHot(h.MirrorHot);
  v->SetColorMirrorHotTo(h.MirrorHotTo);
  v->SetBorderColorHot(h.BorderHot);
  v->SetColorDown(h.Down);
  v->SetColorDownTo(h.DownTo);
  v->SetColorMirrorDown(h.MirrorDown);
  v->SetColorMirrorDownTo(h.MirrorDownTo);
  v->SetBorderColorDown(h.BorderDown);
}

// Compares with the U marker, not with the present colour. clNone is an ordinary value here and is
// written.
void SetIfChanged(TVistaBackground* v, void (TVistaBackground::*set)(TColor), TColor value) {
  if (value != U) (v->*set)(value);
}

}  // namespace

void TDizOfficeStatusBarOfficeStyler::Publish(TClassBuilder<TDizOfficeStatusBarOfficeStyler>& P) {
  // The names stand in ordinal order, which is also the row order of kBase and kTexts. psCustom
  // sits in the middle at 8, so psOffice2007Silver is 9 and psTerminal 12; a new style needs its
  // name and both rows at the same position.
  static const TEnumInfo* names = RegisterEnum(
      "TOfficeStatusBarStyle", {"psOffice2003Blue", "psOffice2003Silver", "psOffice2003Olive", "psOffice2003Classic",
                                "psOffice2007Luna", "psOffice2007Obsidian", "psWindowsXP", "psWhidbey", "psCustom",
                                "psOffice2007Silver", "psWindowsVista", "psWindows7", "psTerminal"});
  using S = TDizOfficeStatusBarOfficeStyler;
  P.Enum("Style", names, &S::Style, &S::SetStyle, DizOfficeStatusBar::psOffice2003Blue)
      .Bool("AutoThemeAdapt", &S::GetAutoThemeAdapt, &S::SetAutoThemeAdapt, false);
  PublishStatusBarStylerColours(P);
}

TDizOfficeStatusBarOfficeStyler::TDizOfficeStatusBarOfficeStyler(TComponent* AOwner)
    : TCustomDizOfficeStatusBarStyler(AOwner) {
  // Created without a parent and without a visible style: a top-level window that is never shown.
  // It must not become a message-only window, since those do not receive broadcasts such as
  // WM_THEMECHANGED.
  FNotifier = CreateWindowEx(0, NotifierClass(), "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (FNotifier) SetWindowLongPtr(FNotifier, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // SetStyle returns at once when the value is already current. Passing through another style
  // first makes sure the second call really applies the blue preset, whatever FStyle held at the
  // start.
  SetStyle(DizOfficeStatusBar::psWindowsXP);
  SetStyle(DizOfficeStatusBar::psOffice2003Blue);
}

TDizOfficeStatusBarOfficeStyler::~TDizOfficeStatusBarOfficeStyler() {
  if (FNotifier) {
    // Cleared before the window goes, so no message can reach a half-destroyed styler.
    // DestroyWindow works only on the thread that created the window, so the styler has to be
    // freed there.
    SetWindowLongPtr(FNotifier, GWLP_USERDATA, 0);
    DestroyWindow(FNotifier);
  }
}

std::unique_ptr<TPersistent> TDizOfficeStatusBarOfficeStyler::StoredBaseline() {
  return PresetStoredBaseline(this, &TDizOfficeStatusBarOfficeStyler::SetStyle, FStyle);
}

// Adapts once the stored properties are in place. If the theme asks for a style other than the
// stored one, its preset replaces the stored colours; if it is the same, SetStyle returns early
// and they remain. The designer is left out, so the theme of the design machine does not alter the
// form at load.
void TDizOfficeStatusBarOfficeStyler::Loaded() {
  TCustomDizOfficeStatusBarStyler::Loaded();
  if (!ComponentState().Contains(csDesigning)) ThemeChanged(this);
}

// Called by both the notifier window and Loaded, and does nothing unless AutoThemeAdapt is on. The
// default branch takes index 0, so an unthemed system or an unknown scheme gets psWindowsXP.
void TDizOfficeStatusBarOfficeStyler::ThemeChanged(TObject*) {
  if (!AutoThemeAdapt) return;
  switch (XPColorSchemeIndex()) {
    case 1: SetStyle(DizOfficeStatusBar::psOffice2003Blue); break;
    case 2: SetStyle(DizOfficeStatusBar::psOffice2003Olive); break;
    case 3: SetStyle(DizOfficeStatusBar::psOffice2003Silver); break;
    default: SetStyle(DizOfficeStatusBar::psWindowsXP); break;
  }
}

// Setting the current style again is a no-op, which keeps colours edited since the preset was
// applied. Choosing psCustom changes no colour, yet it still resets the blend factor and notifies
// the bars.
void TDizOfficeStatusBarOfficeStyler::SetStyle(TOfficeStatusBarStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  FBlendFactor = 50;
  ApplyPreset(Value);
  Change(1);
}

void TDizOfficeStatusBarOfficeStyler::ApplyPreset(TOfficeStatusBarStyle Value) {
  // Guards the table reads: only 0 to 12 without 8 get through, 8 being psCustom with its empty
  // rows.
  if (Value == DizOfficeStatusBar::psCustom || Value < 0 || Value > DizOfficeStatusBar::psTerminal) return;
  const TBase& b = kBase[Value];
  const TTexts& t = kTexts[Value];
  TVistaBackground* l = FLight.get();
  TVistaBackground* d = FDark.get();
  SetBorderColor(b.Bar);
  l->SetColor(b.LColor);
  l->SetColorTo(b.LColorTo);
  l->SetColorMirror(b.LMirror);
  l->SetColorMirrorTo(b.LMirrorTo);
  l->SetBorderColor(b.LBorder);
  d->SetColor(b.DColor);
  d->SetColorTo(b.DColorTo);
  d->SetColorMirror(b.DMirror);
  d->SetColorMirrorTo(b.DMirrorTo);
  d->SetBorderColor(t.DBorder);
  // Text colours go through SetIfChanged because only their table contains U cells; the colours
  // above are written unconditionally.
  SetIfChanged(l, &TVistaBackground::SetTextColor, t.L);
  SetIfChanged(l, &TVistaBackground::SetTextColorHot, t.LHot);
  SetIfChanged(l, &TVistaBackground::SetTextColorDown, t.LDown);
  SetIfChanged(d, &TVistaBackground::SetTextColor, t.D);
  SetIfChanged(d, &TVistaBackground::SetTextColorHot, t.DHot);
  SetIfChanged(d, &TVistaBackground::SetTextColorDown, t.DDown);
  ApplyHotDown(l, HotDownLight(Value));
  ApplyHotDown(d, HotDownDark(Value));
}

void TDizOfficeStatusBarFantasyStyler::Publish(TClassBuilder<TDizOfficeStatusBarFantasyStyler>& P) {
  // Listed in ordinal order, as for the office styles, so psArctic is 0 and psUser 9.
  static const TEnumInfo* names =
      RegisterEnum("TOfficeStatusBarFantasyStyle", {"psArctic", "psAquaBlue", "psChocolate", "psMacOS", "psSilverFox",
                                                    "psSoftSand", "psTerminalGreen", "psTextured", "psWindowsClassic",
                                                    "psUser"});
  using S = TDizOfficeStatusBarFantasyStyler;
  P.Enum("Style", names, &S::Style, &S::SetStyle, DizOfficeStatusBar::psChocolate);
  PublishStatusBarStylerColours(P);
}

TDizOfficeStatusBarFantasyStyler::TDizOfficeStatusBarFantasyStyler(TComponent* AOwner)
    : TCustomDizOfficeStatusBarStyler(AOwner) {
  // The starting style equals the default published for Style, so the two should be changed
  // together.
  SetStyle(DizOfficeStatusBar::psChocolate);
}
