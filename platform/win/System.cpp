// System metrics and parameters, system identity, scroll bars of windows, the caret,
// the in-memory clipboard, beeps and resetting the whole window system.
#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <set>

#include "platform/rtl/CodePage.h"
#include "platform/gdi/UxTheme.h"
#include "platform/win/MenuInternal.h"
#include "platform/win/WinInternal.h"

using namespace winsys;

namespace {

// Process-wide settings behind GetSystemMetrics, SystemParametersInfo and SystemIdentity.
// ResetSystem assigns a fresh object over it, so the initial values here are also the state after
// a reset.
struct TSystemState {
  // Keyed by SM_* index. An entry here takes precedence over the built-in metric, even when its
  // value is 0.
  std::map<int, int> MetricOverrides;
  TSystemIdentity Identity;
  BOOL MenuAnimation = TRUE;
  BOOL MenuFade = TRUE;
  BOOL KeyboardCues = FALSE;
  BOOL ComboAnimation = TRUE;
  BOOL TooltipAnimation = TRUE;
  BOOL TooltipFade = TRUE;
  BOOL HotTracking = TRUE;
  BOOL GradientCaptions = TRUE;
  BOOL FlatMenu = FALSE;
  BOOL DropShadow = TRUE;
  BOOL SelectionFade = TRUE;
  BOOL UIEffects = TRUE;
  BOOL ClientAreaAnimation = TRUE;
  BOOL DragFullWindows = TRUE;
  UINT WheelScrollLines = 3;
};

// A function-local static is built on first use, so code running during static initialisation of
// another source file can call this too.
TSystemState& Sys() {
  static TSystemState state;
  return state;
}

// The HGLOBAL handed out is the address of this record, not of the bytes. That lets Data
// reallocate while the handle stays the same.
struct TGlobal {
  std::vector<BYTE> Data;
  int Locks = 0;
};
// Every block allocated and not freed yet; what is left when the program ends (the
// clipboard's contents among them) goes with it.
struct TGlobals : std::set<TGlobal*> {
  ~TGlobals() {
    for (TGlobal* g : *this) delete g;
  }
};
// The static has the derived type so that its destructor frees the leftover blocks. Callers see it
// as a plain set of pointers.
std::set<TGlobal*>& Globals() {
  static TGlobals g;
  return g;
}
// The pointer is looked up before anything reads through it, so a null, foreign or already freed
// handle gives null instead of being dereferenced.
TGlobal* AsGlobal(HGLOBAL h) {
  auto* g = static_cast<TGlobal*>(h);
  return Globals().count(g) ? g : nullptr;
}

// The blocks in Data belong to the clipboard: replacing a format, emptying or resetting frees
// them. OpenedBy lasts until the clipboard closes, while Owner is taken from it by EmptyClipboard
// and outlives the close.
struct TClipboard {
  bool Open = false;
  HWND OpenedBy = nullptr;
  HWND Owner = nullptr;
  std::map<UINT, HGLOBAL> Data;  // in order of format number
  // Grows when the clipboard is emptied and when a format is set, but not when GetClipboardData
  // adds a converted text form.
  DWORD Sequence = 0;
};
TClipboard& Clip() {
  static TClipboard c;
  return c;
}

// There is one caret for the whole window system, so creating one for a window takes it from the
// previous window.
struct TCaret {
  HWND Wnd = nullptr;
  int Width = 0, Height = 0;
  POINT Pos{};
  // The caret is visible at 0. Each HideCaret adds one and needs its own ShowCaret to undo it.
  int HideCount = 0;
  bool Created = false;
  void (*Place)(HWND) = nullptr;  // places the caret before it is next read
};
TCaret& Caret() {
  static TCaret c;
  return c;
}

// A negative height asks for a character height in pixels: -12 is 9 points at 96 DPI (9 * 96 /
// 72). The face follows the emulated system version, so changing SystemIdentity changes this font.
LOGFONT UiFont(bool bold = false) {
  LOGFONT lf;
  lf.lfHeight = -12;
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfFaceName = SystemIdentity().MajorVersion >= 6 ? "Segoe UI" : "Tahoma";
  return lf;
}

// Leaves the new block unlocked, so that it can still be resized. With n of 0 nothing is locked or
// copied, and the unlock has no effect.
HGLOBAL GlobalFromBytes(const void* data, size_t n) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
  if (n) std::memcpy(GlobalLock(h), data, n);
  GlobalUnlock(h);
  return h;
}

}  // namespace

// --- metrics ---------------------------------------------------------------------------------
int GetSystemMetrics(int index) {
  // Overrides come first, and the derived metrics below call this function again, so they follow
  // overrides as well: overriding SM_CYCAPTION also changes SM_CYFULLSCREEN.
  auto& o = Sys().MetricOverrides;
  auto it = o.find(index);
  if (it != o.end()) return it->second;
  SIZE screen = CurrentBackend().ScreenSize();
  RECT work = CurrentBackend().WorkArea();
  switch (index) {
    case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: return screen.cx;
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return screen.cy;
    case SM_XVIRTUALSCREEN: case SM_YVIRTUALSCREEN: return 0;
    case SM_CXFULLSCREEN: return RectWidth(work);
    case SM_CYFULLSCREEN: return RectHeight(work) - GetSystemMetrics(SM_CYCAPTION);
    // A maximized window hangs its frame over both edges of the work area: with a width of 1920
    // and a frame of 4 the result is 1928.
    case SM_CXMAXIMIZED: return RectWidth(work) + 2 * GetSystemMetrics(SM_CXFRAME);
    case SM_CYMAXIMIZED: return RectHeight(work) + 2 * GetSystemMetrics(SM_CYFRAME);
    case SM_CXMAXTRACK: return screen.cx + 12;
    case SM_CYMAXTRACK: return screen.cy + 12;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return IsThemeActive() ? 26 : 19;  // Luna's taller caption
    case SM_CYSMCAPTION: return 15;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;  // a one-line menu bar at 96 DPI
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 18;
    case SM_CXSIZE: case SM_CYSIZE: return IsThemeActive() ? 25 : 18;
    case SM_CXSMSIZE: return 12;
    case SM_CYSMSIZE: return 14;
    case SM_CXMIN: case SM_CXMINTRACK: return 112;
    case SM_CYMIN: case SM_CYMINTRACK: return 27;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_CXFOCUSBORDER: case SM_CYFOCUSBORDER: return 1;
    case SM_MOUSEPRESENT: case SM_MOUSEWHEELPRESENT: case SM_CMONITORS: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_SWAPBUTTON: case SM_MENUDROPALIGNMENT: case SM_REMOTESESSION: return 0;
    default: return 0;
  }
}

// Lasts until ResetSystem. No window is told, so whoever changes a metric has to trigger any new
// layout or repaint.
void SetSystemMetric(int index, int value) { Sys().MetricOverrides[index] = value; }

void NotifySysColorChange() {
  // Iterates over a copy, because a message handler may create or destroy top-level windows and
  // change the live list. Each handle is checked again for the same reason.
  std::vector<HWND> tops = S().TopLevels;
  for (HWND t : tops)
    if (Valid(t)) {
      SendMessage(t, WM_SYSCOLORCHANGE, 0, 0);
      // The second check is needed because the handler of the message just sent may have destroyed
      // this window.
      if (Valid(t)) RedrawWindow(t, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

// Getters write their result through pv and return FALSE when it is null. Actions not listed
// return FALSE and change nothing.
BOOL SystemParametersInfo(UINT action, UINT uiParam, void* pv, UINT winIni) {
  auto& y = Sys();
  auto getBool = [&](BOOL v) {
    if (!pv) return FALSE;
    *static_cast<BOOL*>(pv) = v;
    return TRUE;
  };
  // The new value is pv itself, not what it points to: null turns the setting off and any other
  // value turns it on. Passing the address of a BOOL that holds FALSE would therefore turn it on.
  auto setBool = [&](BOOL& v) {
    v = pv ? TRUE : FALSE;
    // Windows hear of the change only if the caller asks for it. The list is copied because
    // handlers may alter it.
    if (winIni & SPIF_SENDCHANGE) {
      std::vector<HWND> tops = S().TopLevels;
      for (HWND t : tops)
        if (Valid(t)) SendMessage(t, WM_SETTINGCHANGE, action, 0);
    }
    return TRUE;
  };
  switch (action) {
    case SPI_GETWORKAREA:
      if (!pv) return FALSE;
      *static_cast<RECT*>(pv) = CurrentBackend().WorkArea();
      return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICS*>(pv);
      if (!m) return FALSE;
      m->iBorderWidth = 1;
      m->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
      m->iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
      m->iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
      // SM_CYCAPTION counts one pixel more than the caption height reported here: 19 gives 18, and
      // 26 with the theme gives 25.
      m->iCaptionHeight = GetSystemMetrics(SM_CYCAPTION) - 1;
      m->lfCaptionFont = CaptionTitleFont(false);
      m->iSmCaptionWidth = GetSystemMetrics(SM_CXSMSIZE);
      m->iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION) - 1;
      m->lfSmCaptionFont = CaptionTitleFont(true);
      m->iMenuWidth = GetSystemMetrics(SM_CXMENUSIZE);
      m->iMenuHeight = GetSystemMetrics(SM_CYMENUSIZE);
      m->lfMenuFont = UiFont();
      m->lfStatusFont = UiFont();
      m->lfMessageFont = UiFont();
      m->iPaddedBorderWidth = 0;
      return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
      if (!pv) return FALSE;
      *static_cast<LOGFONT*>(pv) = UiFont();
      return TRUE;
    case SPI_GETMENUANIMATION: return getBool(y.MenuAnimation);
    case SPI_SETMENUANIMATION: return setBool(y.MenuAnimation);
    case SPI_GETMENUFADE: return getBool(y.MenuFade);
    case SPI_SETMENUFADE: return setBool(y.MenuFade);
    case SPI_GETKEYBOARDCUES: return getBool(y.KeyboardCues);
    case SPI_SETKEYBOARDCUES: return setBool(y.KeyboardCues);
    case SPI_GETCOMBOBOXANIMATION: return getBool(y.ComboAnimation);
    case SPI_GETTOOLTIPANIMATION: return getBool(y.TooltipAnimation);
    case SPI_GETTOOLTIPFADE: return getBool(y.TooltipFade);
    case SPI_GETHOTTRACKING: return getBool(y.HotTracking);
    case SPI_GETGRADIENTCAPTIONS: return getBool(y.GradientCaptions);
    case SPI_GETFLATMENU: return getBool(y.FlatMenu || IsThemeActive());  // Luna's menus are flat
    case SPI_GETDROPSHADOW: return getBool(y.DropShadow);
    case SPI_GETSELECTIONFADE: return getBool(y.SelectionFade);
    case SPI_GETUIEFFECTS: return getBool(y.UIEffects);
    case SPI_GETCLIENTAREAANIMATION: return getBool(y.ClientAreaAnimation);
    case SPI_GETDRAGFULLWINDOWS: return getBool(y.DragFullWindows);
    // Fails without writing to pv, so a caller must check the result before reading its structure.
    case SPI_GETHIGHCONTRAST: return FALSE;
    case SPI_GETFONTSMOOTHING: return getBool(TRUE);
    case SPI_GETWHEELSCROLLLINES:
    case SPI_GETMENUSHOWDELAY:
    case SPI_GETMOUSEHOVERTIME:
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
    case SPI_GETKEYBOARDDELAY:
    case SPI_GETKEYBOARDSPEED: {
      if (!pv) return FALSE;
      // The final 4 serves the hover width and the hover height, the two actions that none of the
      // tests pick out. An action added to this group without a test of its own would also answer
      // 4.
      UINT v = action == SPI_GETWHEELSCROLLLINES ? y.WheelScrollLines
               : action == SPI_GETMENUSHOWDELAY  ? 400
               : action == SPI_GETMOUSEHOVERTIME ? 400
               : action == SPI_GETKEYBOARDDELAY  ? 1
               : action == SPI_GETKEYBOARDSPEED  ? 31
                                                 : 4;
      *static_cast<UINT*>(pv) = v;
      return TRUE;
    }
    default:
      (void)uiParam;
      return FALSE;
  }
}

// Returns the live object, not a copy, so an assignment through this reference takes effect at
// once and its theme members act on the theme painter.
TSystemIdentity& SystemIdentity() { return Sys().Identity; }

// The identity in force reads and writes the theme painter's state; copies keep their own.
TThemesActiveSwitch& TThemesActiveSwitch::operator=(bool value) {
  // The instance in force is recognised by its address. Its FValue is not updated here, so reading
  // has to make the same test and ask the theme painter.
  if (this == &Sys().Identity.ThemesActive) SetThemeActive(value);
  else FValue = value;
  return *this;
}

TThemesActiveSwitch::operator bool() const {
  return this == &Sys().Identity.ThemesActive ? IsThemeActive() != FALSE : FValue;
}

TThemeColorSchemeSwitch& TThemeColorSchemeSwitch::operator=(const std::string& value) {
  if (this == &Sys().Identity.ThemeColorScheme) SetThemeColorScheme(value);
  else FValue = value;
  return *this;
}

std::string TThemeColorSchemeSwitch::Value() const {
  // Makes the same address test as the assignment, because the FValue of the instance in force
  // does not follow the painter's scheme.
  return this == &Sys().Identity.ThemeColorScheme ? GetThemeColorScheme() : FValue;
}

namespace winsys {

// The theme changes the normal caption alone: 13 pixel Trebuchet MS instead of 11 pixel Tahoma.
// Small captions have the same font either way.
LOGFONT CaptionTitleFont(bool SmallCaption) {
  LOGFONT lf;
  const bool luna = IsThemeActive() && !SmallCaption;
  lf.lfHeight = luna ? -13 : -11;
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfFaceName = luna ? "Trebuchet MS" : "Tahoma";
  return lf;
}

// The theme or its colour scheme changed: every top-level window hears of it, then of the
// system colours that come with the theme (and repaints).
void NotifyThemeChange() {
  // Copied because a WM_THEMECHANGED handler may destroy or create top-level windows during the
  // loop.
  std::vector<HWND> tops = S().TopLevels;
  for (HWND t : tops)
    if (Valid(t)) SendMessage(t, WM_THEMECHANGED, 0, 0);
  NotifySysColorChange();
}

}  // namespace winsys

BOOL GetVersionEx(OSVERSIONINFO* info) {
  if (!info || info->dwOSVersionInfoSize < sizeof(DWORD) * 5) return FALSE;
  const TSystemIdentity& id = SystemIdentity();
  info->dwMajorVersion = id.MajorVersion;
  info->dwMinorVersion = id.MinorVersion;
  info->dwBuildNumber = id.BuildNumber;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::strncpy(info->szCSDVersion, "Service Pack 1", sizeof info->szCSDVersion - 1);
  return TRUE;
}

DWORD GetVersion() {
  const TSystemIdentity& id = SystemIdentity();
  // Major version in the low byte, minor in the next, build in the high word. Version 5.1 build
  // 2600 gives 0x0A280105. The build is cut to 15 bits because a set top bit would mean a system
  // that is not NT.
  return (id.MajorVersion & 0xFF) | ((id.MinorVersion & 0xFF) << 8) | ((id.BuildNumber & 0x7FFF) << 16);
}

// --- scroll bars -----------------------------------------------------------------------------
static bool BarOk(HWND h, int bar) { return Valid(h) && (bar == SB_HORZ || bar == SB_VERT); }

// Invalidates the window together with its frame, whichever bar is named, and leaves the children
// alone.
static void RefreshBar(HWND h, int bar) {
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

// Fields not named in fMask keep their stored values. The range is taken before the page, and both
// before the position, because each limit depends on the one before. Returns the position after
// limiting, which may differ from the one asked for.
int SetScrollInfo(HWND h, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!BarOk(h, bar) || !info) return 0;
  TScrollBarState& sb = h->Scroll[bar];
  if (info->fMask & SIF_RANGE) {
    sb.Min = info->nMin;
    sb.Max = info->nMax;
  }
  // A page cannot exceed the number of positions: the range 0 to 99 allows at most 100. An
  // inverted range gives 0.
  if (info->fMask & SIF_PAGE) sb.Page = std::min<UINT>(info->nPage, UINT(std::max(0, sb.Max - sb.Min + 1)));
  if (info->fMask & SIF_POS) sb.Pos = info->nPos;
  // The last position is the one where the page reaches the end: with range 0 to 99 and page 10 it
  // is 99 - 9 = 90, so a request for 95 is stored as 90.
  int maxPos = sb.Max - std::max(int(sb.Page) - 1, 0);
  // The inner max keeps the upper bound from falling below Min, which std::clamp does not allow.
  // With range 0 to 4 and a stored page of 10, maxPos is -5 and the position becomes 0.
  sb.Pos = std::clamp(sb.Pos, sb.Min, std::max(sb.Min, maxPos));
  // A bar shows when its range allows scrolling and hides when it does not.
  bool scrollable = sb.Max > sb.Min && (sb.Page == 0 || int(sb.Page) <= sb.Max - sb.Min);
  DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  // A change of position alone does not show or hide the bar. For the range 0 to 99 a page of 99
  // still shows it, while a page of 100 covers everything and hides it, unless SIF_DISABLENOSCROLL
  // is given.
  if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
    bool shown = h->Style & bit;
    if (scrollable && !shown) ShowScrollBar(h, bar, TRUE);
    else if (!scrollable && shown && !(info->fMask & SIF_DISABLENOSCROLL)) ShowScrollBar(h, bar, FALSE);
  }
  if (redraw && Valid(h)) RefreshBar(h, bar);
  return sb.Pos;
}

BOOL GetScrollInfo(HWND h, int bar, SCROLLINFO* info) {
  if (!BarOk(h, bar) || !info) return FALSE;
  const TScrollBarState& sb = h->Scroll[bar];
  if (info->fMask & SIF_RANGE) {
    info->nMin = sb.Min;
    info->nMax = sb.Max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = sb.Page;
  if (info->fMask & SIF_POS) info->nPos = sb.Pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = sb.TrackPos;
  return TRUE;
}

// Returns the position before the call, unlike SetScrollInfo, which returns the new one. The new
// position is limited to the range there.
int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
  if (!BarOk(h, bar)) return 0;
  int old = h->Scroll[bar].Pos;
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(h, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND h, int bar) { return BarOk(h, bar) ? h->Scroll[bar].Pos : 0; }

// Goes through SetScrollInfo, so a new range can also move the position and show or hide the bar.
BOOL SetScrollRange(HWND h, int bar, int minPos, int maxPos, BOOL redraw) {
  if (!BarOk(h, bar)) return FALSE;
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = minPos;
  si.nMax = maxPos;
  SetScrollInfo(h, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND h, int bar, int* minPos, int* maxPos) {
  if (!BarOk(h, bar)) return FALSE;
  if (minPos) *minPos = h->Scroll[bar].Min;
  if (maxPos) *maxPos = h->Scroll[bar].Max;
  return TRUE;
}

// SB_CTL is refused because it means a scroll bar control, not one of the window's own two bars.
BOOL ShowScrollBar(HWND h, int bar, BOOL show) {
  if (!Valid(h) || bar == SB_CTL) return FALSE;
  DWORD bits = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  DWORD style = show ? (h->Style | bits) : (h->Style & ~bits);
  // Leaving early when no style bit changes spares the window a needless frame recalculation.
  if (style == h->Style) return TRUE;
  h->Style = style;
  if (bits & WS_HSCROLL) h->Scroll[SB_HORZ].Visible = show;
  if (bits & WS_VSCROLL) h->Scroll[SB_VERT].Visible = show;
  // Moves and sizes nothing. SWP_FRAMECHANGED makes the window recompute its frame, so that the
  // client area gives up or regains the bar's space.
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

// The arrows value is stored as it is; ESB_ENABLE_BOTH, which is 0, enables the bar again.
BOOL EnableScrollBar(HWND h, UINT bar, UINT arrows) {
  if (!Valid(h)) return FALSE;
  if (bar == SB_BOTH || bar == SB_HORZ) h->Scroll[SB_HORZ].Disabled = arrows;
  if (bar == SB_BOTH || bar == SB_VERT) h->Scroll[SB_VERT].Disabled = arrows;
  RefreshBar(h, int(bar));
  return TRUE;
}

// --- caret -------------------------------------------------------------------------------------
BOOL CreateCaret(HWND h, HBITMAP, int width, int height) {
  if (!Valid(h)) return FALSE;
  TCaret& c = Caret();
  c.Wnd = h;
  // A width or height of zero or less falls back to the border metric, which is 1 unless
  // overridden.
  c.Width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  c.Height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  c.Pos = POINT{};
  c.HideCount = 1;  // created hidden
  c.Created = true;
  // Drops a placement left by the previous caret, whose callback would otherwise run for the new
  // window.
  c.Place = nullptr;
  return TRUE;
}

// Takes no window and does not ask who owns the caret: whichever one exists is dropped, along with
// a pending placement.
BOOL DestroyCaret() {
  TCaret& c = Caret();
  if (!c.Created) return FALSE;
  c = TCaret{};
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  TCaret& c = Caret();
  if (!c.Created) return FALSE;
  c.Pos = POINT{x, y};
  // An explicit position replaces a pending deferred one, which would otherwise overwrite it at
  // the next read.
  c.Place = nullptr;
  return TRUE;
}

// Stores a callback instead of a position, so the work of finding the position waits until
// GetCaretPos or GetCaretInfo needs it. Repeated calls replace the callback, so many changes in a
// row cost one placement. Fails for a window that does not own the caret.
BOOL DeferCaretPos(HWND h, void (*place)(HWND)) {
  TCaret& c = Caret();
  if (!c.Created || c.Wnd != h) return FALSE;
  c.Place = place;
  return TRUE;
}

namespace {
// Runs the owner's deferred placement, once.
void SettleCaret() {
  TCaret& c = Caret();
  if (!c.Place) return;
  void (*place)(HWND) = c.Place;
  // Cleared before the call, so a callback that itself reads the caret position does not start the
  // placement again.
  c.Place = nullptr;
  place(c.Wnd);
}
}  // namespace

BOOL GetCaretPos(POINT* p) {
  if (!p) return FALSE;
  SettleCaret();
  *p = Caret().Pos;
  return TRUE;
}

// A null window means whichever one owns the caret. The count stops at 0, so extra calls are not
// saved up against a later HideCaret: after creation one call shows the caret, and after two hides
// it takes two.
BOOL ShowCaret(HWND h) {
  TCaret& c = Caret();
  if (!c.Created || (h && h != c.Wnd)) return FALSE;
  if (c.HideCount > 0) --c.HideCount;
  return TRUE;
}

BOOL HideCaret(HWND h) {
  TCaret& c = Caret();
  if (!c.Created || (h && h != c.Wnd)) return FALSE;
  ++c.HideCount;
  return TRUE;
}

UINT GetCaretBlinkTime() { return 530; }

TCaretInfo GetCaretInfo() {
  // Must come before the caret is examined, because the callback can change its state. When there
  // is no caret, or its window is gone, the caller gets a default TCaretInfo.
  SettleCaret();
  TCaret& c = Caret();
  TCaretInfo info;
  if (!c.Created || !Valid(c.Wnd)) return info;
  info.Window = c.Wnd;
  info.Rect = MakeRect(c.Pos.x, c.Pos.y, c.Pos.x + c.Width, c.Pos.y + c.Height);
  info.Visible = c.HideCount == 0;
  return info;
}

// --- clipboard -------------------------------------------------------------------------------------
HGLOBAL GlobalAlloc(UINT, size_t bytes) {
  // A size that cannot be had gives null, as the system's allocator does.
  auto* g = new (std::nothrow) TGlobal;
  if (!g) return nullptr;
  // The bytes are zeroed whatever the flags say. Both statements can throw, and in either case the
  // block is not registered yet, so deleting it is enough.
  try {
    g->Data.assign(bytes, 0);
    Globals().insert(g);
  } catch (const std::exception&) {
    delete g;
    return nullptr;
  }
  return g;
}

HGLOBAL GlobalReAlloc(HGLOBAL h, size_t bytes, UINT) {
  TGlobal* g = AsGlobal(h);
  // A locked block cannot move: its holder's pointer would dangle.
  if (!g || g->Locks > 0) return nullptr;
  // Growth is filled with zeros and shrinking cuts the end off. If memory runs out, the old
  // contents and the handle stay valid.
  try {
    g->Data.resize(bytes, 0);
  } catch (const std::exception&) {
    return nullptr;
  }
  return h;
}

// Follows the Win32 convention: null means success, and getting the handle back means it was not a
// live block. A lock does not prevent freeing.
HGLOBAL GlobalFree(HGLOBAL h) {
  TGlobal* g = AsGlobal(h);
  if (!g) return h;
  Globals().erase(g);
  delete g;
  return nullptr;
}

void* GlobalLock(HGLOBAL h) {
  TGlobal* g = AsGlobal(h);
  if (!g) return nullptr;
  ++g->Locks;
  // An empty block has no bytes to point to, so the record's own address stands in to keep success
  // apart from the null of failure. Nothing may be read or written through it.
  return g->Data.empty() ? static_cast<void*>(g) : g->Data.data();
}

BOOL GlobalUnlock(HGLOBAL h) {
  TGlobal* g = AsGlobal(h);
  if (!g || g->Locks == 0) return FALSE;
  // TRUE means that locks remain. Releasing the last one gives FALSE, the same as an error, so
  // FALSE must not be taken as failure: from two locks the calls return TRUE, then FALSE.
  return --g->Locks > 0;
}

size_t GlobalSize(HGLOBAL h) {
  TGlobal* g = AsGlobal(h);
  return g ? g->Data.size() : 0;
}

HGLOBAL GlobalHandle(const void* mem) {
  if (!mem) return nullptr;
  // GlobalLock gives the block itself for an empty block and its bytes otherwise.
  for (TGlobal* g : Globals())
    if (g == mem || (!g->Data.empty() && g->Data.data() == mem)) return g;
  return nullptr;
}

UINT HeapAllocFlags = GMEM_MOVEABLE;

BOOL OpenClipboard(HWND owner) {
  TClipboard& c = Clip();
  // A second open fails even for the same owner; opens do not nest.
  if (c.Open) return FALSE;
  c.Open = true;
  c.OpenedBy = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  TClipboard& c = Clip();
  if (!c.Open) return FALSE;
  c.Open = false;
  c.OpenedBy = nullptr;
  // Telling the backend at the close, not at each SetClipboardData, announces a group of formats
  // once. A close after mere reading is announced too.
  CurrentBackend().ClipboardChanged();
  return TRUE;
}

BOOL EmptyClipboard() {
  TClipboard& c = Clip();
  if (!c.Open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return FALSE;
  }
  for (auto& [f, h] : c.Data) GlobalFree(h);
  c.Data.clear();
  // The window that opened the clipboard becomes its owner here, so SetClipboardData without
  // emptying first leaves the old owner in place. Opening with null leaves no owner.
  c.Owner = c.OpenedBy;
  ++c.Sequence;
  return TRUE;
}

// On success the clipboard takes over the block and the caller must not free it. On failure it
// stays with the caller. Null data is refused, so there is no delayed rendering.
HANDLE SetClipboardData(UINT format, HANDLE data) {
  TClipboard& c = Clip();
  if (!c.Open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  if (!format || !AsGlobal(data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto it = c.Data.find(format);
  // Setting the same handle again must not free it, since it is stored again on the next line.
  if (it != c.Data.end() && it->second != data) GlobalFree(it->second);
  c.Data[format] = data;
  // The text forms are kept in step: a new one replaces the other's stale copy.
  if (format == CF_TEXT || format == CF_UNICODETEXT || format == CF_OEMTEXT) {
    for (UINT other : {UINT(CF_TEXT), UINT(CF_UNICODETEXT), UINT(CF_OEMTEXT)}) {
      if (other == format) continue;
      auto o = c.Data.find(other);
      if (o != c.Data.end()) {
        GlobalFree(o->second);
        c.Data.erase(o);
      }
    }
  }
  ++c.Sequence;
  return data;
}

// The returned handle still belongs to the clipboard: the caller may lock and read it but must not
// free it, and it dies when the format is replaced or the clipboard is emptied.
HANDLE GetClipboardData(UINT format) {
  TClipboard& c = Clip();
  if (!c.Open) {
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return nullptr;
  }
  auto it = c.Data.find(format);
  if (it != c.Data.end()) return it->second;
  // Text in one form is offered in the other, as the system does.
  if (format == CF_UNICODETEXT || format == CF_TEXT || format == CF_OEMTEXT) {
    auto text = c.Data.find(CF_TEXT);
    if (text == c.Data.end()) text = c.Data.find(CF_OEMTEXT);
    auto wide = c.Data.find(CF_UNICODETEXT);
    if (format == CF_UNICODETEXT && text != c.Data.end()) {
      TGlobal* g = AsGlobal(text->second);
      // The search for the terminator stops at the block's size, so text stored without a closing
      // zero is not read past its end.
      std::string s(reinterpret_cast<const char*>(g->Data.data()), strnlen(reinterpret_cast<const char*>(g->Data.data()), g->Data.size()));
      std::u16string w = Utf8ToUtf16(s);
      // The terminator is stored as part of the block: "Hi" becomes 3 units, or 6 bytes.
      w.push_back(0);
      HGLOBAL h = GlobalFromBytes(w.data(), w.size() * sizeof(char16_t));
      // Stored directly so that later calls find it. SetClipboardData would free the text this was
      // converted from and count the read as a change.
      c.Data[CF_UNICODETEXT] = h;
      return h;
    }
    if (format != CF_UNICODETEXT && wide != c.Data.end()) {
      TGlobal* g = AsGlobal(wide->second);
      std::u16string w(reinterpret_cast<const char16_t*>(g->Data.data()), g->Data.size() / sizeof(char16_t));
      // Cuts at the first zero unit. The string adds a terminator of its own, so this works for a
      // block without one too.
      w.resize(std::char_traits<char16_t>::length(w.c_str()));
      std::string s = Utf16ToUtf8(w);
      HGLOBAL h = GlobalFromBytes(s.c_str(), s.size() + 1);
      c.Data[format] = h;
      return h;
    }
  }
  return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  const TClipboard& c = Clip();
  if (c.Data.count(format)) return TRUE;
  if (format == CF_TEXT || format == CF_UNICODETEXT || format == CF_OEMTEXT)
    return (c.Data.count(CF_TEXT) || c.Data.count(CF_UNICODETEXT) || c.Data.count(CF_OEMTEXT)) ? TRUE : FALSE;
  return FALSE;
}

// Formats and window messages share one set of registered numbers, which is why format names are
// looked up in RegisteredNames.
UINT RegisterClipboardFormat(LPCSTR name) { return RegisterWindowMessage(name); }

int GetClipboardFormatName(UINT format, char* buffer, int size) {
  // The name as it was first registered (lookups ignore case).
  auto it = S().RegisteredNames.find(format);
  if (it == S().RegisteredNames.end() || !buffer || size <= 0) return 0;
  const std::string& name = it->second;
  // One byte is kept for the terminator: with a size of 5 the name "Rich Text" comes back as
  // "Rich" and the result is 4.
  int n = std::min<int>(int(name.size()), size - 1);
  std::memcpy(buffer, name.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

// Start with 0 and pass each result back in until 0 returns: with formats 1 and 13 the calls give
// 1, 13, 0. upper_bound looks for the next higher number, so the walk goes on even if the format
// passed in has been removed meanwhile.
UINT EnumClipboardFormats(UINT format) {
  const TClipboard& c = Clip();
  auto it = format == 0 ? c.Data.begin() : c.Data.upper_bound(format);
  return it == c.Data.end() ? 0 : it->first;
}

int CountClipboardFormats() { return int(Clip().Data.size()); }
// The owner may have been destroyed since it emptied the clipboard, in which case there is none.
HWND GetClipboardOwner() { return Valid(Clip().Owner) ? Clip().Owner : nullptr; }
DWORD GetClipboardSequenceNumber() { return Clip().Sequence; }

std::string GetClipboardTextUtf8() {
  // If the clipboard is already open this fails, but reading still works. It is then left open for
  // whoever opened it.
  bool opened = OpenClipboard(nullptr);
  std::string s;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    auto* p = static_cast<const char*>(GlobalLock(h));
    if (p) s.assign(p, strnlen(p, GlobalSize(h)));
    GlobalUnlock(h);
  }
  if (opened) CloseClipboard();
  return s;
}

void SetClipboardTextUtf8(const std::string& text) {
  // The empty list means that named blocks from earlier contents are dropped as well.
  SetClipboardContents(text, {});
}

// Reads without opening the clipboard and leaves out formats that have no registered name. The
// bytes are copied at their full length, zeros included, in order of format number.
std::vector<std::pair<std::string, std::string>> GetClipboardNamedBlocks() {
  std::vector<std::pair<std::string, std::string>> blocks;
  for (auto& [format, h] : Clip().Data) {
    auto name = S().RegisteredNames.find(format);
    TGlobal* g = AsGlobal(h);
    if (name == S().RegisteredNames.end() || !g) continue;
    blocks.emplace_back(name->second, std::string(reinterpret_cast<const char*>(g->Data.data()), g->Data.size()));
  }
  return blocks;
}

void SetClipboardContents(const std::string& text,
                          const std::vector<std::pair<std::string, std::string>>& blocks) {
  // Like the reading side, works within a clipboard that is already open and then leaves closing
  // it, and the backend's notice, to the opener.
  bool opened = OpenClipboard(nullptr);
  EmptyClipboard();
  // The extra byte is the terminator, so even empty text is stored as a block of one byte.
  SetClipboardData(CF_TEXT, GlobalFromBytes(text.c_str(), text.size() + 1));
  for (auto& [name, bytes] : blocks)
    if (UINT format = RegisterClipboardFormat(name.c_str()))
      SetClipboardData(format, GlobalFromBytes(bytes.data(), bytes.size()));
  if (opened) CloseClipboard();
}

namespace winsys {
void ResetClipboard() {
  TClipboard& c = Clip();
  // The blocks are freed first because assigning a new TClipboard would merely forget the handles.
  for (auto& [f, h] : c.Data) GlobalFree(h);
  c = TClipboard{};
}
void ResetCaret() { Caret() = TCaret{}; }
void ResetSystem() { Sys() = TSystemState{}; }
}  // namespace winsys

// --- miscellaneous ---------------------------------------------------------------------------
BOOL MessageBeep(UINT type) {
  ++S().Beeps;
  CurrentBackend().Beep(type);
  return TRUE;
}

int MessageBeepCount() { return S().Beeps; }

void ResetWindowSystem() {
  auto& s = S();
  // Handlers run by DestroyWindow may create new windows, so the number of rounds is limited to
  // keep the reset from going on forever.
  for (int guard = 0; guard < 100 && !s.TopLevels.empty(); ++guard) {
    HWND t = s.TopLevels.front();
    // A window that refuses to be destroyed is taken out by hand; otherwise it would stay at the
    // front and use up the remaining rounds.
    if (!DestroyWindow(t)) {
      RemoveFromZOrder(t);
      s.Live.Erase(t);
    }
  }
  s.Live.Clear();
  s.TopLevels.clear();
  // The subsystems are reset after the windows are gone, because handlers run during destruction
  // may still use the caret, the clipboard or the metrics.
  ResetPainting();
  ResetQueue();
  ResetInput();
  ResetCaret();
  ResetClipboard();
  ResetSystem();
  ResetMenus();
  // Window classes, "EDIT" among them, have to be registered again before windows of them can be
  // created.
  s.Classes.clear();
  s.NextAtom = 0xC000;
  s.LastError = 0;
  s.Beeps = 0;
  s.Dispatched = 0;
  s.MessageTime = s.MessagePos = 0;
}
