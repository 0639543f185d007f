// ZedIvadUtil: rectangle and colour helpers, the rotated font, layered-window support,
// the colour-scheme probe and the theme notifier.
#include "menus/ZedIvadUtil.h"

#include <string>

#include "foundation/DizThemeBinding.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"

namespace ZedIvadUtil {

// Supplies plain functions for menu drawing code, plus two links to the system: optional
// window-library entries and a notice of theme changes. The rectangle and colour helpers work on
// their arguments alone and keep no state. The layered-window calls share one table, filled on
// first use, so a missing entry shows up as a null pointer instead of a failed program start. The
// notifier is a real child control because the theme message reaches windows only; its factory
// finds it a parent and then attaches the handler.
int RectWidth(const TRect& R) { return R.Right - R.Left; }
int RectHeight(const TRect& R) { return R.Bottom - R.Top; }

TPoint CenterPoint(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

// Right and Bottom must be set first, since their sums need the old Left and Top. For (0, 0, 100,
// 40) and a size of 20 x 10, Right becomes 120 / 2 = 60 and Bottom 50 / 2 = 25, which gives (40,
// 15, 60, 25).
void CenterRect(TRect& R, int Width, int Height) {
  R.Right = (R.Left + R.Right + Width) / 2;
  R.Bottom = (R.Top + R.Bottom + Height) / 2;
  R.Left = R.Right - Width;
  R.Top = R.Bottom - Height;
}

static bool PointIn(int X, int Y, const TRect& B) { return X >= B.Left && X < B.Right && Y >= B.Top && Y < B.Bottom; }

// A's exclusive right and bottom are tested as if they were points of A, so a rectangle that
// touches B's right or bottom edge fails. (0, 0, 10, 10) is therefore not inside itself, because
// 10 < 10 is false.
bool RectInRect(const TRect& A, const TRect& B) { return PointIn(A.Left, A.Top, B) && PointIn(A.Right, A.Bottom, B); }

TRect BitmapRect(TBitmap* Bitmap) {
  if (!Bitmap) return TRect{};
  return TRect{0, 0, Bitmap->GetWidth(), Bitmap->GetHeight()};
}

void ColorToRGBVal(TColor Color, BYTE& R, BYTE& G, BYTE& B) {
  COLORREF c = ColorToRGB(Color);
  R = GetRValue(c);
  G = GetGValue(c);
  B = GetBValue(c);
}

void ColorTo24bitScanLineElement(TColor Color, BYTE (&Bytes)[3]) {
  BYTE r, g, b;
  ColorToRGBVal(Color, r, g, b);
  Bytes[0] = b;
  Bytes[1] = g;
  Bytes[2] = r;
}

// Takes the colour value as it is, without the system-colour lookup that ColorToRGBVal does, so
// callers pass plain component values. 0x00112233 keeps 0x2200 in place and swaps the outer bytes
// to give 0x00332211; a second call restores the original.
uint32_t ColorTo32bitScanLineElement(TColor Color) {
  uint32_t c = uint32_t(Color);
  return (c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
}

// Red lands in the lowest byte, as in a COLORREF: (0x11, 0x22, 0x33, 0xFF) gives 0xFF332211.
uint32_t RGB(BYTE R, BYTE G, BYTE B, BYTE A) { return uint32_t(R) | uint32_t(G) << 8 | uint32_t(B) << 16 | uint32_t(A) << 24; }

HFONT CreateRotatedFont(TFont* Font, int Angle) {
  // The structure starts uninitialised, so each of its fields has to be assigned before
  // CreateFontIndirect reads it.
  LOGFONT lf;
  lf.lfHeight = Font->GetHeight();
  // Zero lets the font mapper choose the width that suits the height.
  lf.lfWidth = 0;
  // GDI counts escapement in tenths of a degree, counterclockwise from the horizontal: 90 degrees
  // is passed as 900.
  lf.lfEscapement = Angle * 10;
  lf.lfOrientation = 0;
  TFontStyles style = Font->GetStyle();
  lf.lfWeight = style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = style.Contains(fsItalic) ? 1 : 0;
  lf.lfUnderline = style.Contains(fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = style.Contains(fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfFaceName = Font->GetName();
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  switch (Font->GetPitch()) {
    case fpVariable: lf.lfPitchAndFamily = VARIABLE_PITCH; break;
    case fpFixed: lf.lfPitchAndFamily = FIXED_PITCH; break;
    default: lf.lfPitchAndFamily = DEFAULT_PITCH;
  }
  return CreateFontIndirect(&lf);
}

namespace {

using TSetLayeredWindowAttributesProc = BOOL (*)(HWND window, COLORREF key, BYTE alpha, DWORD flags);

// The layered-window entry points, looked up once in the window library; the library
// module stays loaded for the program's life once it answered.
struct TLayeredEntries {
  TLibraryProc UpdateLayeredWindow = nullptr;
  TLibraryProc SetLayeredWindowAttributes = nullptr;
  TLayeredEntries() {
    // When the library cannot be loaded, both pointers stay null, and the functions below treat
    // that as "not supported".
    if (HLIBMODULE user32 = LoadLibraryModule("user32.dll")) {
      UpdateLayeredWindow = GetLibraryProc(user32, "UpdateLayeredWindow");
      SetLayeredWindowAttributes = GetLibraryProc(user32, "SetLayeredWindowAttributes");
      FreeLibraryModule(user32);
    }
  }
};

TLayeredEntries& Layered() {
  // A function-local static is built on the first call, so the lookup runs once and its result
  // holds for the rest of the run.
  static TLayeredEntries entries;
  return entries;
}

}  // namespace

bool SupportsLayeredWindows() { return Layered().SetLayeredWindowAttributes != nullptr; }

// Reads the extended style and writes it back only when the bit has to change, leaving the other
// style bits as they were. A window that has just become layered is not shown until its layered
// attributes or contents are set.
bool SetWindowLayered(HWND Window, bool On) {
  LONG_PTR ex = GetWindowLongPtr(Window, GWL_EXSTYLE);
  bool layered = (ex & WS_EX_LAYERED) != 0;
  if (On && !layered) SetWindowLongPtr(Window, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  // The constant is widened before it is inverted, so the mask covers the full width of the style
  // value.
  if (!On && layered) SetWindowLongPtr(Window, GWL_EXSTYLE, ex & ~LONG_PTR(WS_EX_LAYERED));
  return true;
}

}  // namespace ZedIvadUtil

// Calls the looked-up SetLayeredWindowAttributes; false when there is none.
bool CallSetLayeredWindowAttributes(HWND Window, COLORREF Key, BYTE Alpha, DWORD Flags) {
  auto proc = ZedIvadUtil::Layered().SetLayeredWindowAttributes;
  if (!proc) return false;
  // The table holds untyped entries; the cast must match the real signature of the system
  // function, or the arguments would be passed wrongly.
  return LibraryProcAs<ZedIvadUtil::TSetLayeredWindowAttributesProc>(proc)(Window, Key, Alpha, Flags) != 0;
}

// ---- colour-scheme probe ---------------------------------------------------------------
BYTE GetXPColorScheme() { return static_cast<BYTE>(XPColorScheme()); }

// ---- theme notifier ---------------------------------------------------------------------
void TNotifierWindow::Publish(TClassBuilder<TNotifierWindow>& P) {
  P.Event("OnThemeChange", &TNotifierWindow::OnThemeChange);
}

TNotifierWindow::TNotifierWindow(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 0, 0); }

void TNotifierWindow::WndProc(TMessage& Message) {
  // The handler runs before the inherited handling and gets the notifier, not the styler, as its
  // sender. An unassigned handler is skipped.
  if (Message.Msg == WM_THEMECHANGED && OnThemeChange) OnThemeChange(this);
  TWinControl::WndProc(Message);
}

TNotifierWindow* CreateThemeNotifier(TComponent* Styler, TNotifyEvent OnThemeChange) {
  auto* notifier = new TNotifierWindow(Styler);
  // The search starts at the styler's owner and climbs past owners that are not windowed. A styler
  // owned by a plain component that a form owns gets the form as its parent.
  for (TComponent* owner = Styler ? Styler->Owner() : nullptr; owner; owner = owner->Owner())
    if (auto* parent = dynamic_cast<TWinControl*>(owner)) {
      notifier->SetParent(parent);
      break;
    }
  // Attached last, so a theme message that arrives while the parent is being set reports nothing.
  notifier->OnThemeChange = std::move(OnThemeChange);
  return notifier;
}
