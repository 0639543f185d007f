// RavUvure, part 5: the panel styler, its presets and its theme notifier window.
#include "foundation/DizAppStyler.h"
#include "foundation/StylerBaseline.h"
#include "office/RavUvure.h"
#include "platform/win/WinUser.h"

using namespace RavUvure;

namespace {

// The names stand in the same order as the rows of the preset tables, psCustom being entry 12 in
// both, so a new style needs its name and its rows at the same place. The static keeps the
// registration to the first call.
const TEnumInfo* StyleNames() {
  static const TEnumInfo* n = RegisterEnum(
      "TRavUvureStyle", {"psXP", "psFlat", "psZAD", "psClassic", "psOffice2003Blue", "psOffice2003Olive",
                         "psOffice2003Silver", "psOffice2003Classic", "psOffice2007Luna", "psOffice2007Obsidian",
                         "psWhidbey", "psWindowsXP", "psCustom", "psOffice2007Silver", "psWindowsVista", "psWindows7",
                         "psTerminal"});
  return n;
}

constexpr TColor kNoChange = TColor(0x7FFFFFFF);  // a table cell the preset leaves as it is

// One preset's look for the panel body. clNone is written through as a value, while kNoChange is
// tested for in FontColor alone; in another cell it would be stored as the colour 0x7FFFFFFF.
struct TBodyRow {
  TColor Color, ColorTo, ColorMirror, ColorMirrorTo, FontColor;
  TPanelBevel BevelOuter;
  TColor BorderColor;
  bool BorderShadow;
  TColor CollapsColor;
};
// A cell of -1 keeps what was there before, so the result can depend on the preset applied
// earlier: psClassic has Visible 0 and psXP has -1, so going from psClassic to psXP leaves the
// caption hidden, while psZAD with 1 shows it again.
struct TCaptionRow {
  TColor Color, ColorTo, FontColor;
  TGradientDirection Direction;
  TShadeType Shade;
  int Height, Indent;  // -1: unchanged
  int Visible;         // -1 unchanged, 0 hidden, 1 shown
};
// Direction is an int rather than a TGradientDirection so that -1 can stand for unchanged;
// ApplyPreset casts it only when it is not negative.
struct TStatusRow {
  TColor Color, ColorTo;
  int Direction;  // -1 unchanged
  TColor BorderColor;
  TBorderStyle BorderStyle;
  bool BevelInner;
  TColor FontColor;
};

// Indexed by TRavUvureStyle; psCustom's rows are never used.
const TBodyRow kBody[] = {
    {clWhite, 0xE3F0F2, clNone, clNone, kNoChange, bvNone, 0x808080, true, clBtnFace},
    {clBtnFace, clNone, clNone, clNone, clWindowText, bvNone, 0x808080, false, clBtnFace},
    {clWhite, 0xE4E4E4, clNone, clNone, clWindowText, bvNone, 0x808080, true, clBtnFace},
    {clBtnFace, clNone, clNone, clNone, clWindowText, bvRaised, 0x808080, false, clBtnFace},
    {0xFDEADA, 0xE4AE88, clNone, clNone, clWindowText, bvNone, 0x808080, false, clNone},
    {0xCFF0EA, 0x8CC0B1, clNone, clNone, clWindowText, bvNone, 0x808080, false, clNone},
    {0xECE2E1, 0xB39698, clNone, clNone, clWindowText, bvNone, 0x808080, false, clNone},
    {clWhite, 0xC9D1D5, clNone, clNone, kNoChange, bvNone, 0x808080, true, clBtnFace},
    {0xFAF1E9, 0xEDD8C7, 0xEDD8C7, 0xFFF2E7, 0x723708, bvNone, 0xFFD2AF, false, clNone},
    {0xCFC6C1, 0xC5BBB4, 0xC5BBB4, 0xECECE5, 0x723708, bvNone, 0xFFD2AF, false, clNone},
    {clWhite, 0xE3F0F2, clNone, clNone, kNoChange, bvNone, 0x808080, true, clBtnFace},
    {clBtnFace, clNone, clNone, clNone, clWindowText, bvRaised, 0x808080, false, clBtnFace},
    {},  // psCustom
    {0xF9F5F3, 0xE7DCD5, 0xE7DCD5, 0xFBFAF0, 0x723708, bvNone, 0xFFD2AF, false, clNone},
    {0xFDF8F1, 0xFCEFD5, clNone, clNone, 0x723708, bvNone, 0xFDDE99, false, clNone},
    {0xFDFBFA, 0xFDF3EB, clNone, clNone, 0x723708, bvNone, 0xFFD2AF, false, clNone},
    {clBtnFace, clNone, clNone, clNone, clBlack, bvNone, 0x808080, false, clHighlight},
};
// The empty row holds the place of psCustom, so that psOffice2007Silver is still found at index
// 13. The same holds for the body and status tables.
const TCaptionRow kCaption[] = {
    {clHighlight, 0xFF0000, clHighlightText, gdHorizontal, stNormal, 20, 2, -1},
    {clHighlight, clNone, clHighlightText, gdHorizontal, stNormal, 20, 0, -1},
    {clWhite, clNone, clBlack, gdHorizontal, stRMetal, 20, 4, 1},
    {clWhite, clNone, clBlack, gdHorizontal, stNormal, -1, -1, 0},
    {0xD68759, 0x933803, clWhite, gdVertical, stNormal, -1, -1, -1},
    {0xC6EFE7, 0x94BDB5, clBlack, gdVertical, stNormal, -1, -1, -1},
    {0xEFE7E7, 0xAA8888, clBlack, gdVertical, stNormal, -1, -1, -1},
    {clHighlight, 0xFF0000, clHighlightText, gdHorizontal, stNormal, 20, 2, -1},
    {0xFFEFE3, 0xFFD2AF, clBlack, gdVertical, stNormal, -1, -1, -1},
    {0xB8B8B6, 0xA0A09E, clWhite, gdVertical, stNormal, -1, -1, -1},
    {0xF3F7F8, 0xACC3C3, clBlack, gdVertical, stNormal, 20, 2, -1},
    {clWhite, clNone, clHighlightText, gdHorizontal, stNormal, -1, -1, 0},
    {},
    {0xF8F7F6, 0xE8E0DB, clBlack, gdVertical, stNormal, -1, -1, -1},
    {0xFDF8F1, 0xFCEFD5, clBlack, gdVertical, stNormal, -1, -1, -1},
    {0xFCEBDC, 0xFCDBC1, clBlack, gdVertical, stNormal, -1, -1, -1},
    {0xC0C0C0, clNone, clBlack, gdVertical, stNormal, -1, -1, -1},
};
const TStatusRow kStatus[] = {
    {0xE3F0F2, clWhite, -1, 0xC0C0C0, bsSingle, false, clBlack},
    {clBtnFace, clNone, -1, 0xC0C0C0, bsSingle, false, clBlack},
    {0xDEDEDE, 0xA9A9A9, -1, clWhite, bsSingle, false, clBlack},
    {clBtnFace, clNone, -1, clNone, bsNone, true, clBlack},
    {0xE08F65, 0xF9DBC4, -1, clNone, bsSingle, false, clWhite},
    {0x80B0A1, 0xD3E4E3, -1, clNone, bsSingle, false, clBlack},
    {0xBFA8A9, 0xDECFCF, -1, clNone, bsSingle, false, clBlack},
    {0xE3F0F2, clWhite, -1, 0xC0C0C0, bsSingle, false, clBlack},
    {0xF7E3D3, 0xF5D0B3, gdVertical, 0xFFD2AF, bsSingle, false, 0x723708},
    {0xA19F9E, 0x534D4B, gdVertical, clBlack, bsSingle, false, clWhite},
    {0xE3F0F2, clWhite, -1, 0xC0C0C0, bsSingle, false, clBlack},
    {clBtnFace, clNone, -1, clNone, bsNone, true, clBlack},
    {},
    {0xFAEEEB, 0xE5DBD7, gdVertical, clBlack, bsSingle, false, 0x723708},
    {0xFDF8F1, 0xFCEFD5, gdVertical, 0xFDDE99, bsSingle, false, 0x723708},
    {0xFCEBDC, 0xFCDBC1, gdVertical, 0xCEA27D, bsSingle, false, 0x723708},
    {0xC0C0C0, clNone, gdVertical, clBlack, bsSingle, false, clBlack},
};

// Names the presets that also reset the caption's shade grain and light. With psXP, psFlat,
// psOffice2003Classic and psWhidbey the caption keeps the values it had; psCustom does not get
// this far, because ApplyPreset returns first.
bool SetsShade(TRavUvureStyle s) {
  switch (s) {
    case psZAD: case psClassic: case psOffice2003Blue: case psOffice2003Olive: case psOffice2003Silver:
    case psOffice2007Luna: case psOffice2007Obsidian: case psWindowsXP: case psOffice2007Silver:
    case psWindowsVista: case psWindows7: case psTerminal:
      return true;
    default: return false;
  }
}

// The hidden window that hears of theme changes for its styler.
LRESULT NotifierProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_THEMECHANGED) {
    // The user data is zero until the constructor stores the styler and again after the destructor
    // clears it; a theme message that comes in between is dropped.
    if (auto* styler = reinterpret_cast<TRavUvureStyler*>(GetWindowLongPtr(Window, GWLP_USERDATA)))
      styler->ThemeChanged(styler);
    return 0;
  }
  return DefWindowProc(Window, Msg, WParam, LParam);
}

// The class has to be registered before CreateWindowEx can use its name, so the constructor gets
// the name through this call. The static initialiser registers it once, however many stylers are
// made.
const char* NotifierClass() {
  static const char* name = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = &NotifierProc;
    wc.lpszClassName = "TRavUvureThemeNotifier";
    RegisterClass(&wc);
    return "TRavUvureThemeNotifier";
  }();
  return name;
}

}  // namespace

void TRavUvureStyler::Publish(TClassBuilder<TRavUvureStyler>& P) {
  using S = TRavUvureStyler;
  // Settings is listed before Style, the storing order that SetStyle's comment relies on.
  P.Bool("AutoThemeAdapt", &S::GetAutoThemeAdapt, &S::SetAutoThemeAdapt, false)
      .Object("Settings", &S::Settings, &S::SetSettings)
      .Str("Comments", &S::GetComments, &S::SetComments)
      .Enum("Style", StyleNames(), &S::Style, &S::SetStyle, psXP);
}

TRavUvureStyler::TRavUvureStyler(TComponent* AOwner)
    : TComponent(AOwner), FSettings(std::make_unique<TRavUvureSettings>()) {
  // Without a parent this is a top-level window, though not a visible one, and so it receives the
  // broadcast WM_THEMECHANGED. A message-only window would not.
  FNotifier = CreateWindowEx(0, NotifierClass(), "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  // If the window could not be made, the styler still works but hears of no theme changes.
  if (FNotifier) SetWindowLongPtr(FNotifier, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The handler is in place before the first preset is applied below. It holds a bare pointer to
  // this styler, which is why the destructor takes it off again.
  FSettings->OnChange = [this](TObject* Sender) { Changed(Sender); };
  SetStyle(psXP);
}

TRavUvureStyler::~TRavUvureStyler() {
  if (FNotifier) {
    // Cleared before the window is destroyed, because DestroyWindow itself sends messages to
    // NotifierProc and none of them may reach a styler that is going away.
    SetWindowLongPtr(FNotifier, GWLP_USERDATA, 0);
    DestroyWindow(FNotifier);
  }
  FSettings->OnChange = nullptr;
}

std::unique_ptr<TPersistent> TRavUvureStyler::StoredBaseline() {
  return PresetStoredBaseline(this, &TRavUvureStyler::SetStyle, FStyle);
}

// The new style is recorded before the preset is written, so code that runs on a settings change
// already reads the new value from Style.
void TRavUvureStyler::SetStyle(TRavUvureStyle Value) {
  FStyle = Value;
  // A form stores the settings before the style, so a stored style other than psCustom
  // re-applies its preset over the stored settings while loading; psCustom keeps them.
  FSettings->BeginUpdate();
  ApplyPreset(Value);
  FSettings->EndUpdate();
}

// Copies one row of each table into the settings. The guard leaves the settings untouched for
// psCustom and keeps the index within the 17 rows.
void TRavUvureStyler::ApplyPreset(TRavUvureStyle Value) {
  if (Value == psCustom || Value < psXP || Value > psTerminal) return;
  TRavUvureSettings& s = *FSettings;
  const TBodyRow& body = kBody[Value];
  const TCaptionRow& cap = kCaption[Value];
  const TStatusRow& status = kStatus[Value];
  s.BevelInner = bvNone;
  s.BorderStyle = bsNone;
  if (SetsShade(Value)) {
    s.Caption()->SetShadeGrain(32);
    s.Caption()->SetShadeLight(255);
  }
  s.Color = body.Color;
  s.ColorTo = body.ColorTo;
  s.ColorMirror = body.ColorMirror;
  s.ColorMirrorTo = body.ColorMirrorTo;
  // psXP, psOffice2003Classic and psWhidbey hold kNoChange here and so keep the current font
  // colour.
  if (body.FontColor != kNoChange) s.Font()->SetColor(body.FontColor);
  s.BevelOuter = body.BevelOuter;
  s.BorderColor = body.BorderColor;
  s.BorderShadow = body.BorderShadow;
  s.CollapsColor = body.CollapsColor;
  TPanelCaption* c = s.Caption();
  c->SetColor(cap.Color);
  c->SetColorTo(cap.ColorTo);
  c->Font()->SetColor(cap.FontColor);
  c->SetGradientDirection(cap.Direction);
  c->SetShadeType(cap.Shade);
  // Zero is a real value in these cells, so the test is for negative numbers: psFlat sets an
  // indent of 0, while psOffice2003Blue with -1 keeps the current height and indent.
  if (cap.Height >= 0) {
    if (Value == psFlat) c->SetHeight(cap.Height);
    else c->SetHeightQuiet(cap.Height);
  }
  if (cap.Indent >= 0) c->SetIndent(cap.Indent);
  if (cap.Visible >= 0) c->SetVisible(cap.Visible == 1);
  TPanelStatusBar* sb = s.StatusBar();
  sb->SetColor(status.Color);
  sb->SetColorTo(status.ColorTo);
  if (status.Direction >= 0) sb->SetGradientDirection(TGradientDirection(status.Direction));
  sb->SetBorderColor(status.BorderColor);
  sb->SetBorderStyle(status.BorderStyle);
  sb->SetBevelInner(status.BevelInner);
  sb->Font()->SetColor(status.FontColor);
}

void TRavUvureStyler::SetComponentStyle(DUZERazav AStyle) {
  // Indexed by the application style, whose order differs from TRavUvureStyle: entry 1 is the
  // silver Office 2003 preset and entry 2 the olive one, while the preset tables put olive before
  // silver. A cast between the two types would pick the wrong look.
  static const TRavUvureStyle map[] = {psOffice2003Blue,    psOffice2003Silver, psOffice2003Olive, psOffice2003Classic,
                                       psOffice2007Luna,    psOffice2007Obsidian, psWindowsXP,     psWhidbey,
                                       psCustom,            psOffice2007Silver, psWindowsVista,    psWindows7,
                                       psTerminal};
  // tsCustom has no preset of its own and leaves the current style alone; the range test keeps the
  // index inside the map.
  if (AStyle == tsCustom || AStyle < 0 || AStyle > tsTerminal) return;
  SetStyle(map[AStyle]);
}

// Hands the settings to the panels linked to this styler. Only components with the same owner are
// searched, so a panel owned by another form is not reached from here.
void TRavUvureStyler::Changed(TObject*) {
  // While a form is being read the settings change piece by piece, so nothing is passed on; Loaded
  // calls this once at the end.
  if (ComponentState().Contains(csLoading) || !Owner()) return;
  for (TComponent* c : Owner()->ComponentList())
    if (auto* panel = dynamic_cast<TCustomRavUvure*>(c); panel && panel->Styler() == this)
      panel->AssignStyle(FSettings.get());
}

// Runs for the notifier window and from Loaded. With AutoThemeAdapt on, the style set before is
// replaced by the one that matches the system's colour scheme, and a scheme without a case falls
// back to psXP.
void TRavUvureStyler::ThemeChanged(TObject*) {
  if (!AutoThemeAdapt) return;
  switch (XPColorSchemeStyle()) {
    case tsOffice2003Blue: SetStyle(psOffice2003Blue); break;
    case tsOffice2003Olive: SetStyle(psOffice2003Olive); break;
    case tsOffice2003Silver: SetStyle(psOffice2003Silver); break;
    default: SetStyle(psXP); break;
  }
}

void TRavUvureStyler::Loaded() {
  TComponent::Loaded();
  // At design time the stored style is kept, so that the theme of the designer's machine does not
  // end up in the form. The adaptation comes before Changed, so the panels get the final look.
  if (!ComponentState().Contains(csDesigning)) ThemeChanged(this);
  Changed(this);
}

void TRavUvureStyler::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TRavUvureStyler*>(Source);
  if (!s) return;
  AutoThemeAdapt = s->AutoThemeAdapt;
  FSettings->Assign(s->Settings());
  Comments = s->Comments;
  // Comes last and, for a style other than psCustom, writes the preset over the settings just
  // copied. Settings changed by hand in the source therefore carry over in full only with
  // psCustom.
  SetStyle(s->Style());
}
