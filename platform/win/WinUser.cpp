// Window classes, the window tree, z-order, positions, properties and the default window
// procedure.
#include "platform/win/WinUser.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cctype>
#include <cstring>

#include "platform/gdi/Coordinates.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/UxTheme.h"
#include "platform/win/MenuInternal.h"
#include "platform/win/WinInternal.h"

namespace winsys {

// DestroyTree takes a window out of Live before it puts it in Graveyard, so these loops don't
// delete the same window twice.
TState::~TState() {
  // The program ends: windows still there and those waiting to be freed go with the
  // state. Nothing runs any more, so no message is sent; only their memory is released.
  for (HWND h : Graveyard) delete h;
  Graveyard.clear();
  for (HWND h : Retired) delete h;
  Retired.clear();
  // Children are in Live as well as top-level windows, so one flat walk reaches the whole tree. A
  // window still in Live has not been through DestroyTree, which would have freed its surface, so
  // the surface is released here.
  Live.ForEach([](HWND h) {
    if (h->Surface) cairo_surface_destroy(reinterpret_cast<cairo_surface_t*>(h->Surface));
    delete h;
  });
  Live.Clear();
  TopLevels.clear();
}

// The state is built on the first call, and the initialiser of the second static then installs the
// GDI hooks exactly once. InstallGdiHooks must not call S() itself: entering the initialisation of
// a static again while it runs is undefined.
TState& S() {
  static TState state;
  static const bool hooked = (InstallGdiHooks(), true);
  (void)hooked;
  return state;
}

// Makes the keys under which class and property names are compared without regard to case. Null
// gives an empty string. The cast to unsigned char is needed because toupper is undefined for
// negative char values.
static std::string Upper(const char* s) {
  std::string r = s ? s : "";
  for (char& c : r) c = char(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// An empty rectangle adds nothing, not even its origin: {0,0,0,0} with {50,50,60,60} gives
// {50,50,60,60}, not {0,0,60,60}.
RECT RectUnion(const RECT& a, const RECT& b) {
  if (RectEmpty(a)) return b;
  if (RectEmpty(b)) return a;
  return MakeRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom));
}
// The right and bottom edges lie outside, so two rectangles that touch don't share a point, and
// one without width or height holds none. The hit tests count on both.
bool RectContains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
RECT RectOffset(const RECT& r, int dx, int dy) {
  return MakeRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

// --- tree helpers ------------------------------------------------------------------------
bool Valid(HWND h) { return h && S().Live.Contains(h) && !h->Destroyed; }
// Decided by the parent link, not by WS_CHILD. An owned popup is therefore top-level, and
// SetParent changes the answer without touching the style.
bool IsTopLevel(HWND h) { return h->Parent == nullptr; }
HWND TopLevelOf(HWND h) {
  while (h && h->Parent) h = h->Parent;
  return h;
}
std::vector<HWND>& TopLevels() { return S().TopLevels; }

// Summed in 64 bits: each level is within the coordinate range, the sum of a deep
// nesting need not be; the result is kept where a window's extent can still be added.
POINT WindowOriginOnScreen(HWND h) {
  // Rect is relative to the parent's client area and Client to the window's own corner, so each
  // level adds both. A child at (10,10) in a top-level window at (100,100) whose client area
  // starts at (4,30) is at (114,140) on screen.
  long long x = h->Rect.left, y = h->Rect.top;
  for (HWND parent = h->Parent; parent; parent = parent->Parent) {
    x += static_cast<long long>(parent->Rect.left) + parent->Client.left;
    y += static_cast<long long>(parent->Rect.top) + parent->Client.top;
  }
  constexpr long long limit = INT_MAX / 4;
  return POINT{LONG(std::clamp(x, -limit, limit)), LONG(std::clamp(y, -limit, limit))};
}
// The window's own client offset is the one step WindowOriginOnScreen leaves out, as it adds only
// those of the ancestors.
POINT ClientOriginOnScreen(HWND h) {
  POINT p = WindowOriginOnScreen(h);
  return WinPoint(p.x + h->Client.left, p.y + h->Client.top);
}
// Client is kept relative to the window's corner; shifted by Rect it is in the parent's client
// coordinates, or the screen's for a top-level window. WM_MOVE reports its position in this form.
RECT ClientRectInParent(HWND h) { return RectOffset(h->Client, h->Rect.left, h->Rect.top); }

// Takes h out of the list it stands in: TopLevels without a parent, else the parent's Children. It
// must run while h->Parent still names the old parent, as SetParent and DestroyTree do. A window
// that is in neither list is left alone.
void RemoveFromZOrder(HWND h) {
  if (!h->Parent) {
    auto& list = S().TopLevels;
    auto it = std::find(list.rbegin(), list.rend(), h);
    // A reverse iterator's base() points one element further on, so it is advanced first to make
    // the erase hit h itself.
    if (it != list.rend()) list.erase(std::next(it).base());
    return;
  }
  auto& list = h->Parent->Children;
  auto it = ChildPlace(h);
  if (it == list.end()) return;
  list.erase(it);
  if (h->Parent->Grid) h->Parent->Grid->Remove(h);
  h->Attached = false;
  if (h->Parent->PendingKids.Erase(h)) PaintStateChanged(h->Parent);
}

// Follows the whole owner chain, so a window owned through another one counts too. The window
// itself does not count as its own owner.
static bool IsOwnedBy(HWND w, HWND owner) {
  for (HWND o = w->Owner; o; o = o->Owner)
    if (o == owner) return true;
  return false;
}

// Places a top-level window: topmost windows above the others, owned windows above their
// owners. after: HWND_TOP, HWND_BOTTOM or a window to go below. The list is only walked as
// far as the answer needs: a window shown on top of many others (key tips, hints) costs
// no walk of the whole stack.
void InsertTopLevel(HWND h, HWND after) {
  auto& list = S().TopLevels;
  // A window raised is mostly one from low in the stack (tips shown again in the order
  // they were made come from its bottom): look from the end.
  if (auto at = std::find(list.rbegin(), list.rend(), h); at != list.rend()) list.erase(std::next(at).base());
  bool topmost = h->ExStyle & WS_EX_TOPMOST;
  size_t pos;
  if (after == HWND_BOTTOM) {
    pos = list.size();
  } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST ||
             !Valid(after)) {
    // A window that has been destroyed in the meantime is no error here: the placing falls back to
    // the top.
    pos = 0;
  } else {
    auto it = std::find(list.begin(), list.end(), after);
    // h has already left the list, so the index is counted without it. A window that is not
    // top-level, or h itself, is not found and gives the top.
    pos = it == list.end() ? 0 : size_t(it - list.begin()) + 1;
  }
  // Keep the topmost band above the rest: a topmost window goes no lower than the first
  // normal window, a normal one no higher. Only the entries above pos decide the first.
  size_t firstNormal = 0;
  // With the order T1, T2, A, B, where the first two are topmost, firstNormal is 2. A normal
  // window asked to the top moves from 0 down to 2, and a topmost one asked to the bottom moves
  // from 4 up to 2. For a topmost window the walk can stop at pos, since only the smaller of the
  // two counts.
  const size_t bound = topmost ? std::min(pos, list.size()) : list.size();
  while (firstNormal < bound && (list[firstNormal]->ExStyle & WS_EX_TOPMOST)) ++firstNormal;
  if (topmost) pos = std::min(pos, firstNormal);
  else pos = std::max(pos, firstNormal);
  // Never below a window it owns... owned windows are moved above it afterwards; never
  // above its owner's position is allowed (an owner can't cover its owned windows). An
  // owner placed below pos leaves pos as it is, so only the entries above it are looked at.
  if (h->Owner) {
    // An owner found above pos pulls pos up to its own index, so h lands directly above it. In A,
    // O, B with h owned by O and sent to the bottom, pos goes from 3 to 1 and the result is A, h,
    // O, B.
    const auto top = list.begin() + std::ptrdiff_t(std::min(pos, list.size()));
    auto it = std::find(list.begin(), top, h->Owner);
    if (it != top) pos = size_t(it - list.begin());
  }
  list.insert(list.begin() + std::ptrdiff_t(pos), h);
  // Owned windows stay above their owner (keeping their relative order). A window that
  // never owned another has none below it to lift.
  if (!h->HasOwned) return;
  // Only windows below h are gathered, as those above already cover it. If h goes to the top of X,
  // P1, P2 and owns both P windows, the list is first h, X, P1, P2 and ends as P1, P2, h, X.
  std::vector<HWND> owned;
  for (size_t i = pos + 1; i < list.size(); ++i)
    if (IsOwnedBy(list[i], h)) owned.push_back(list[i]);
  if (!owned.empty()) {
    for (HWND w : owned) list.erase(std::find(list.begin(), list.end(), w));
    // The place of h is looked up again because the erases shifted the entries and made earlier
    // iterators invalid.
    auto it = std::find(list.begin(), list.end(), h);
    list.insert(it, owned.begin(), owned.end());
  }
}

// Places a child among its siblings. `from` is its present index, or the list's size when it is
// not there yet, and pos is the index it shall have, counted without it. The special HWND values
// are tested before `after` is used as a pointer, an order that must stay.
static void InsertChild(HWND h, HWND after) {
  auto& list = h->Parent->Children;
  // Both places are found by the siblings' z keys, not by a walk of the list.
  size_t from = size_t(ChildPlace(h) - list.begin());
  size_t pos;
  // The last index is one less than the size when h is in the list already: among four siblings
  // including h, the bottom is 3.
  if (after == HWND_BOTTOM) pos = list.size() - (from < list.size() ? 1 : 0);
  else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || !Valid(after) || after == h ||
           after->Parent != h->Parent)
    pos = 0;
  else {
    auto it = ChildPlace(after);
    pos = it == list.end() ? 0 : size_t(it - list.begin()) + 1;
    // In a, h, b, c with h to go below b, pos is first 3. As h leaves index 1, what follows it
    // moves up by one, so pos becomes 2 and the order a, b, h, c.
    if (it != list.end() && from < pos) --pos;  // counted without h
  }
  if (from == pos) return;  // already there
  if (from < list.size()) {
    list.Move(from, pos);
  } else {
    list.insert(list.begin() + pos, h);
  }
  ChildReordered(h, pos);
}

// --- non-client geometry -------------------------------------------------------------------
static int FrameWidth(HWND h) {
  // The first match wins, so the order matters: WS_CAPTION contains both WS_BORDER and
  // WS_DLGFRAME, and a window with a caption gets the dialog frame width unless it can be sized.
  DWORD s = h->Style;
  // A maximised window fills the work area: its frame is not shown.
  if ((s & WS_MAXIMIZE) && !h->Parent && !(s & WS_CHILD)) return 0;
  if (s & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((s & WS_DLGFRAME) || (h->ExStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (s & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}
// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Both must be set: a plain non-zero test would
// give a caption to a window that only has a border.
static bool HasCaption(HWND h) { return (h->Style & WS_CAPTION) == WS_CAPTION; }
static int CaptionHeight(HWND h) {
  return GetSystemMetrics((h->ExStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}
// Both edge styles can be present and then add up: with an edge metric of 2 and a border metric of
// 1 the result is 3 on each side.
static int EdgeWidth(HWND h) {
  int e = 0;
  if (h->ExStyle & WS_EX_CLIENTEDGE) e += GetSystemMetrics(SM_CXEDGE);
  if (h->ExStyle & WS_EX_STATICEDGE) e += GetSystemMetrics(SM_CXBORDER);
  return e;
}

// Parts of the frame in window coordinates.
struct TFrameParts {
  // Inner is what lies within the frame, caption, menu and edges, with the scroll bars still in
  // it; Client is what remains of Inner once the bars are taken off.
  RECT Caption, Menu, Inner, VScroll, HScroll, Corner, Client;
};
// Works from the outside in, cutting strips off r: frame, caption, menu bar, edges, vertical bar,
// horizontal bar. For a 200 x 100 window with frame 4, caption 26 and edge 2, r goes from
// {4,4,196,96} to {4,30,196,96} below the caption and to {6,32,194,94} inside the edges.
static TFrameParts FrameParts(HWND h, const RECT& windowRect) {
  TFrameParts p;
  // Only the size of windowRect counts. The parts are relative to the window's corner, so callers
  // may pass a rectangle in any coordinate system.
  int w = windowRect.right - windowRect.left, ht = windowRect.bottom - windowRect.top;
  int f = FrameWidth(h);
  RECT r{f, f, w - f, ht - f};
  if (HasCaption(h)) {
    p.Caption = MakeRect(r.left, r.top, r.right, r.top + CaptionHeight(h));
    r.top = p.Caption.bottom;
  }
  if (h->Menu && !(h->Style & WS_CHILD)) {
    p.Menu = MakeRect(r.left, r.top, r.right, r.top + GetSystemMetrics(SM_CYMENU));
    r.top = p.Menu.bottom;
  }
  int e = EdgeWidth(h);
  r = MakeRect(r.left + e, r.top + e, r.right - e, r.bottom - e);
  p.Inner = r;
  // WS_EX_LEFTSCROLLBAR or mirrored layout (a right-to-left window) puts the vertical bar,
  // and the corner box with it, at the left edge.
  const bool leftBar = h->ExStyle & (WS_EX_LEFTSCROLLBAR | WS_EX_LAYOUTRTL);
  if (h->Style & WS_VSCROLL) {
    int sw = ScrollBarThickness(h, SB_VERT);
    if (leftBar) {
      p.VScroll = MakeRect(r.left, r.top, r.left + sw, r.bottom);
      r.left += sw;
    } else {
      p.VScroll = MakeRect(r.right - sw, r.top, r.right, r.bottom);
      r.right -= sw;
    }
  }
  if (h->Style & WS_HSCROLL) {
    int sh = ScrollBarThickness(h, SB_HORZ);
    p.HScroll = MakeRect(r.left, r.bottom - sh, r.right, r.bottom);
    r.bottom -= sh;
    // The vertical bar was first laid over the full height and is now shortened to leave room for
    // the corner box. In a 100 x 100 area with 17-pixel bars, the vertical bar becomes
    // {83,0,100,83}, the horizontal one {0,83,83,100} and the corner {83,83,100,100}.
    if (h->Style & WS_VSCROLL) {
      p.VScroll.bottom -= sh;
      p.Corner = leftBar ? MakeRect(p.VScroll.left, r.bottom, r.left, r.bottom + sh)
                         : MakeRect(r.right, r.bottom, p.VScroll.right, r.bottom + sh);
    }
  }
  // A window smaller than its own frame and bars gets an empty client area, not one with its edges
  // crossed; code that takes widths and heights from Client depends on that.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  p.Client = r;
  return p;
}

RECT DefaultClientRect(HWND h, const RECT& windowRect) { return FrameParts(h, windowRect).Client; }

// Measured from the window's corner like the other frame parts. Whatever is not SB_VERT is taken
// as the horizontal bar.
RECT ScrollBarRect(HWND h, int bar) {
  TFrameParts p = FrameParts(h, h->Rect);
  return bar == SB_VERT ? p.VScroll : p.HScroll;
}

// Caption buttons, right to left: close, maximize, minimize.
RECT CaptionButtonRect(HWND h, int ht) {
  // Gives the place of one button, named by its hit-test code, in window coordinates. An empty
  // rectangle means the window has no such button, which DefaultHitTest can pass straight to
  // RectContains.
  TFrameParts p = FrameParts(h, h->Rect);
  if (RectEmpty(p.Caption) || !(h->Style & WS_SYSMENU)) return RECT{};
  // Classic buttons are 16 x 14 in a 19-pixel caption (its last line is the separator);
  // Luna's are 21-pixel squares centred in its 26-pixel caption.
  int ch = p.Caption.bottom - p.Caption.top;
  bool luna = IsThemeActive() && !(h->ExStyle & WS_EX_TOOLWINDOW) && ch >= 21;
  int bh = luna ? 21 : ch - 5;
  int bw = luna ? 21 : bh + 2;
  int top = p.Caption.top + (luna ? (ch - bh) / 2 : 2);
  RECT close = MakeRect(p.Caption.right - 2 - bw, top, p.Caption.right - 2, top + bh);
  if (ht == HTCLOSE) return close;
  // One of the two box styles is enough for both buttons to have a place.
  if (!(h->Style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) || (h->ExStyle & WS_EX_TOOLWINDOW)) return RECT{};
  // Places are counted from the close button leftwards. In a classic 19-pixel caption ending at x
  // = 196, close spans 178 to 194, maximize 160 to 176 after a gap of 2, and minimize 144 to 160,
  // touching maximize. The Luna buttons have the gap of 2 between all three.
  RECT max = RectOffset(close, -(bw + 2), 0);
  if (ht == HTMAXBUTTON) return max;
  RECT min = RectOffset(max, -(bw + (luna ? 2 : 0)), 0);
  if (ht == HTMINBUTTON) return min;
  if (ht == HTSYSMENU && !(h->ExStyle & WS_EX_TOOLWINDOW))
    return MakeRect(p.Caption.left + 2, p.Caption.top + 1, p.Caption.left + 2 + bh, p.Caption.top + 1 + bh);
  return RECT{};
}

// Tests the parts from the client area outwards and returns the first that holds the point. The
// point comes in screen coordinates and is moved into window coordinates first, to match
// FrameParts.
int DefaultHitTest(HWND h, POINT screen) {
  POINT o = WindowOriginOnScreen(h);
  POINT p{screen.x - o.x, screen.y - o.y};
  RECT wr{0, 0, h->Rect.right - h->Rect.left, h->Rect.bottom - h->Rect.top};
  if (!RectContains(wr, p)) return HTNOWHERE;
  TFrameParts parts = FrameParts(h, h->Rect);
  if (RectContains(parts.Client, p)) return HTCLIENT;
  if (RectContains(parts.VScroll, p)) return HTVSCROLL;
  if (RectContains(parts.HScroll, p)) return HTHSCROLL;
  // The size box between the bars sizes the window towards its own corner: bottom left when
  // the vertical bar stands at the left.
  if (RectContains(parts.Corner, p)) {
    if (!(h->Style & WS_THICKFRAME)) return HTNOWHERE;
    return parts.Corner.left < parts.HScroll.left ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
  }
  if (RectContains(parts.Menu, p)) return HTMENU;
  if (RectContains(parts.Caption, p)) {
    for (int ht : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON, HTSYSMENU})
      if (RectContains(CaptionButtonRect(h, ht), p)) return ht;
    return HTCAPTION;
  }
  if (RectContains(parts.Inner, p)) return HTCLIENT;
  int f = FrameWidth(h);
  // Only the ring of width f at the outside of a window with WS_THICKFRAME sizes it. Other frames
  // fall through to HTBORDER.
  if (f > 0 && (h->Style & WS_THICKFRAME) && !(RectContains(MakeRect(f, f, wr.right - f, wr.bottom - f), p))) {
    // A corner reaches along each side as far as a caption is high, since a grip of only the
    // frame's width would be hard to hit. With f = 4 and a corner of 19, the point (2,12) gives
    // HTTOPLEFT and (2,40) gives HTLEFT.
    int corner = GetSystemMetrics(SM_CYCAPTION);
    bool left = p.x < f, right = p.x >= wr.right - f, top = p.y < f, bottom = p.y >= wr.bottom - f;
    bool nearLeft = p.x < corner, nearRight = p.x >= wr.right - corner;
    bool nearTop = p.y < corner, nearBottom = p.y >= wr.bottom - corner;
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    // The point lies in the ring, so when it is at neither the left, the right nor the top, only
    // the bottom is left.
    return HTBOTTOM;
  }
  return HTBORDER;
}

// Looks a class up by atom or by name, without regard to case; null or an unknown name gives null.
// The class stays owned by the map, and the pointer is good until UnregisterClass erases the
// entry.
static TWndClass* FindClass(LPCSTR name) {
  if (!name) return nullptr;
  auto& classes = S().Classes;
  if (IS_INTRESOURCE(name)) {
    // An atom travels as a small number in the pointer itself and must not be read as a string.
    // The map is keyed by name, so atoms are found by a walk over all classes.
    ATOM atom = ATOM(reinterpret_cast<ULONG_PTR>(name));
    for (auto& [key, c] : classes)
      if (c->Atom == atom) return c.get();
    return nullptr;
  }
  auto it = classes.find(Upper(name));
  return it == classes.end() ? nullptr : it->second.get();
}

}  // namespace winsys

using namespace winsys;

// --- classes -------------------------------------------------------------------------------
static HINSTANCE const kModule = reinterpret_cast<HINSTANCE>(0x400000);
// The program is one module, so the name is ignored and the same handle comes back for each
// request.
HINSTANCE GetModuleHandle(LPCSTR) { return kModule; }

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  // The order of the tests matters: only a pointer that is neither null nor an atom may be read
  // for its first character.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string key = Upper(wc->lpszClassName);
  if (S().Classes.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_unique<TWndClass>();
  c->Name = wc->lpszClassName;
  c->Style = wc->style;
  c->Proc = wc->lpfnWndProc;
  // Negative extra sizes count as zero; otherwise the conversion to size_t for the buffers would
  // turn them into huge ones.
  c->ClsExtra = std::max(0, wc->cbClsExtra);
  c->WndExtra = std::max(0, wc->cbWndExtra);
  c->Instance = wc->hInstance;
  c->Icon = wc->hIcon;
  c->IconSm = wc->hIconSm;
  c->Cursor = wc->hCursor;
  c->Background = wc->hbrBackground;
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->MenuName = wc->lpszMenuName;
  c->Extra.assign(size_t(c->ClsExtra), 0);
  // Taken only after the checks have passed, so a refused registration uses up no atom.
  c->Atom = S().NextAtom++;
  // Copied now because c is empty after the move into the map.
  ATOM atom = c->Atom;
  S().Classes[key] = std::move(c);
  return atom;
}

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc) return 0;
  WNDCLASSEX ex;
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return RegisterClassEx(&ex);
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  TWndClass* c = FindClass(className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  bool used = false;
  // Windows hold a plain pointer to their class, so a class may only go once no live window uses
  // it.
  S().Live.ForEach([&](HWND h) { used = used || h->Class == c; });
  if (used) return FALSE;  // windows of the class still exist
  // Upper builds its own string before the erase starts, which matters because the erase destroys
  // c together with its Name.
  S().Classes.erase(Upper(c->Name.c_str()));
  return TRUE;
}

// The menu and class names handed out point into the registered class. They stay valid only while
// the class is registered, and the caller must not free them.
BOOL GetClassInfoEx(HINSTANCE, LPCSTR className, WNDCLASSEX* wc) {
  TWndClass* c = FindClass(className);
  if (!c || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  wc->style = c->Style;
  wc->lpfnWndProc = c->Proc;
  wc->cbClsExtra = c->ClsExtra;
  wc->cbWndExtra = c->WndExtra;
  wc->hInstance = c->Instance;
  wc->hIcon = c->Icon;
  wc->hIconSm = c->IconSm;
  wc->hCursor = c->Cursor;
  wc->hbrBackground = c->Background;
  wc->lpszMenuName = c->MenuName.empty() ? nullptr : c->MenuName.c_str();
  wc->lpszClassName = c->Name.c_str();
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc) {
  WNDCLASSEX ex;
  if (!wc || !GetClassInfoEx(instance, className, &ex)) return FALSE;
  wc->style = ex.style;
  wc->lpfnWndProc = ex.lpfnWndProc;
  wc->cbClsExtra = ex.cbClsExtra;
  wc->cbWndExtra = ex.cbWndExtra;
  wc->hInstance = ex.hInstance;
  wc->hIcon = ex.hIcon;
  wc->hCursor = ex.hCursor;
  wc->hbrBackground = ex.hbrBackground;
  wc->lpszMenuName = ex.lpszMenuName;
  wc->lpszClassName = ex.lpszClassName;
  return TRUE;
}

std::string GetClassNameStr(HWND hwnd) { return Valid(hwnd) ? hwnd->Class->Name : std::string(); }

// Copies at most size - 1 characters and always ends them with a zero. The result is the count
// without the zero: "Button" into a buffer of 4 gives "But" and 3.
static int CopyOut(const std::string& s, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  int n = std::min<int>(int(s.size()), size - 1);
  std::memcpy(buffer, s.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

int GetClassName(HWND hwnd, char* buffer, int size) {
  if (!Valid(hwnd)) return 0;
  return CopyOut(hwnd->Class->Name, buffer, size);
}

ULONG_PTR GetClassLongPtr(HWND h, int index) {
  if (!Valid(h)) return 0;
  TWndClass* c = h->Class;
  switch (index) {
    case GCLP_HBRBACKGROUND: return ULONG_PTR(c->Background);
    case GCLP_HCURSOR: return ULONG_PTR(c->Cursor);
    case GCLP_HICON: return ULONG_PTR(c->Icon);
    case GCLP_HICONSM: return ULONG_PTR(c->IconSm);
    case GCLP_HMODULE: return ULONG_PTR(c->Instance);
    case GCL_CBWNDEXTRA: return ULONG_PTR(c->WndExtra);
    case GCL_CBCLSEXTRA: return ULONG_PTR(c->ClsExtra);
    case GCLP_WNDPROC: return ULONG_PTR(c->Proc);
    case GCL_STYLE: return c->Style;
    default:
      // The whole value must fit in the extra bytes: with 16 bytes and an 8-byte LONG_PTR the
      // indices 0 to 8 are accepted. The sign is tested before the cast, which would make a
      // negative index large. memcpy is used because the offset need not be aligned.
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= c->Extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, c->Extra.data() + index, sizeof v);
        return ULONG_PTR(v);
      }
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

// Changes the class and so what its windows look up there, such as cursor, background and style. A
// new window procedure reaches only windows created afterwards, because CreateWindowEx copies the
// procedure into each window.
ULONG_PTR SetClassLongPtr(HWND h, int index, LONG_PTR value) {
  if (!Valid(h)) return 0;
  TWndClass* c = h->Class;
  ULONG_PTR old = GetClassLongPtr(h, index);
  switch (index) {
    case GCLP_HBRBACKGROUND: c->Background = reinterpret_cast<HBRUSH>(value); break;
    case GCLP_HCURSOR: c->Cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: c->Icon = reinterpret_cast<HICON>(value); break;
    case GCLP_HICONSM: c->IconSm = reinterpret_cast<HICON>(value); break;
    case GCLP_WNDPROC: c->Proc = reinterpret_cast<WNDPROC>(value); break;
    case GCL_STYLE: c->Style = UINT(value); break;
    default:
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= c->Extra.size())
        std::memcpy(c->Extra.data() + index, &value, sizeof value);
      else
        return 0;
  }
  return old;
}

// --- creation and destruction -------------------------------------------------------------
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param) {
  TWndClass* c = FindClass(className);
  if (!c) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (parent && !Valid(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if ((style & WS_CHILD) && !parent) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* h = new HWND__;
  h->Class = c;
  h->Proc = c->Proc;
  h->Style = style;
  h->ExStyle = exStyle;
  h->Instance = instance;
  h->Extra.assign(size_t(c->WndExtra), 0);
  // The menu argument has two meanings: for a child window it carries the id, otherwise it is a
  // menu handle. In the same way the parent argument becomes the owner of a window without
  // WS_CHILD, taken up to its top-level window since only those own others.
  if (style & WS_CHILD) {
    h->Parent = parent;
    h->Id = LONG_PTR(menu);
  } else {
    h->Owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    if (h->Owner) h->Owner->HasOwned = true;
    h->Menu = menu;
    if (!(style & WS_POPUP)) h->Style |= WS_CLIPSIBLINGS | WS_CAPTION;  // overlapped windows
  }
  bool topLevel = !h->Parent;
  if (x == CW_USEDEFAULT) {
    // Default positions step down in a cascade of eight: with 3 top-level windows x is 20 + 90 =
    // 110, with 9 it is 20 + 30 = 50. When y is left to the default too, it takes the value of x.
    x = topLevel ? 20 + 30 * int(S().TopLevels.size() % 8) : 0;
    if (!topLevel) y = 0;
    else if (y == CW_USEDEFAULT || y == int(0x80000000)) y = x;
  }
  if (width == CW_USEDEFAULT) {
    width = topLevel ? 640 : 0;
    height = topLevel ? 480 : 0;
  }
  // Clamped before the rectangle is made, so that x + width and y + height stay within int.
  x = ClampCoordinate(x);
  y = ClampCoordinate(y);
  width = std::max(0, ClampCoordinate(width));
  height = std::max(0, ClampCoordinate(height));
  h->Rect = MakeRect(x, y, x + width, y + height);
  h->NormalRect = h->Rect;
  // Until WM_NCCALCSIZE is answered below, the client area is the whole window; the hook and the
  // WM_NCCREATE handler see it so.
  h->Client = MakeRect(0, 0, width, height);
  // From here on Valid(h) holds. This must come before the hook and the first message, as calls
  // made from them would refuse the handle otherwise.
  S().Live.Insert(h);

  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = LONG(h->Style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  CBT_CREATEWND cbt{&cs, HWND_TOP};
  bool anyHook = false;
  // A non-zero answer cancels the creation. The window is in no z-order list yet and has received
  // no message, so it can be deleted directly without DestroyWindow.
  if (RunHooks(WH_CBT, HCBT_CREATEWND, WPARAM(h), LPARAM(&cbt), &anyHook) != 0) {
    S().Live.Erase(h);
    delete h;
    return nullptr;
  }
  // Z-order: a new top-level window goes on top, a new child below its siblings (so that
  // z-order is creation order, the order the dialog keys walk).
  bool visibleRequested = h->Style & WS_VISIBLE;
  // The window is set up hidden, and ShowWindow at the end makes it visible. With the bit left in,
  // that call would take the window as already shown and skip WM_SHOWWINDOW and the showing
  // itself.
  h->Style &= ~WS_VISIBLE;
  if (topLevel) InsertTopLevel(h, HWND_TOP);
  else {
    h->Parent->Children.push_back(h);
    ChildInserted(h, h->Parent->Children.size() - 1);
  }

  // For the handlers' refusals: WM_NCCREATE answering 0 or WM_CREATE answering -1. The handler may
  // have destroyed the window itself, hence the test. The same holds after the other messages,
  // where a window that is gone ends the creation with null.
  auto fail = [&]() -> HWND {
    if (Valid(h)) DestroyWindow(h);
    return nullptr;
  };
  if (!SendMessage(h, WM_NCCREATE, 0, LPARAM(&cs))) return fail();
  if (!Valid(h)) return nullptr;
  RECT client = h->Rect;
  SendMessage(h, WM_NCCALCSIZE, FALSE, LPARAM(&client));
  if (!Valid(h)) return nullptr;
  // The message works in the coordinates of Rect, while Client is kept relative to the window. For
  // a window at (100,50), an answer of (104,80)-(296,246) is stored as (4,30)-(196,196).
  h->Client = RectOffset(client, -h->Rect.left, -h->Rect.top);
  if (SendMessage(h, WM_CREATE, 0, LPARAM(&cs)) == -1) return fail();
  if (!Valid(h)) return nullptr;
  h->CreatedDone = true;
  if (!topLevel && !(h->ExStyle & WS_EX_NOPARENTNOTIFY))
    SendMessage(h->Parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, WORD(h->Id)), LPARAM(h));
  if (!Valid(h)) return nullptr;
  SendMessage(h, WM_SIZE, SIZE_RESTORED,
              MAKELPARAM(WORD(h->Client.right - h->Client.left), WORD(h->Client.bottom - h->Client.top)));
  RECT cp = ClientRectInParent(h);
  SendMessage(h, WM_MOVE, 0, MAKELPARAM(WORD(cp.left), WORD(cp.top)));
  if (!Valid(h)) return nullptr;
  if (visibleRequested) {
    if (style & WS_MAXIMIZE) ShowWindow(h, SW_SHOWMAXIMIZED);
    else if (style & WS_MINIMIZE) ShowWindow(h, SW_SHOWMINIMIZED);
    else ShowWindow(h, topLevel ? SW_SHOW : SW_SHOWNA);
  }
  return Valid(h) ? h : nullptr;
}

// Takes down h and all below it. WM_DESTROY goes to a window before its children, WM_NCDESTROY
// after they are gone. `top` is true only for the window the call was made for, so its parent is
// notified but children get no notification from the levels beneath them.
static void DestroyTree(HWND h, bool top) {
  // Set before any message goes out, so that a handler calling DestroyWindow on the same window is
  // refused instead of starting over.
  h->Destroying = true;
  if (top && h->Parent && !(h->ExStyle & WS_EX_NOPARENTNOTIFY) && Valid(h->Parent))
    SendMessage(h->Parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, WORD(h->Id)), LPARAM(h));
  // Owned windows go first.
  if (!h->Parent) {
    // Gathered first because each DestroyWindow changes TopLevels. Destroying one may take others
    // along, so each is tested again before its turn.
    std::vector<HWND> owned;
    for (HWND w : S().TopLevels)
      if (w->Owner == h) owned.push_back(w);
    for (HWND w : owned)
      if (Valid(w) && !w->Destroying) DestroyWindow(w);
  }
  WindowGone(h);
  SendMessage(h, WM_DESTROY, 0, 0);
  // All the children go: the grid that finds them by place is dropped at once rather than
  // taken apart child by child (each removal reached into the cells and the windows moved
  // in them, memory no longer in the caches at many children). Until they are gone they
  // are found through the list.
  h->Grid.reset();
  // A copy, as handlers may change the list during the walk. A child that was moved to another
  // parent meanwhile is left alone by the Parent test.
  std::vector<HWND> children(h->Children.begin(), h->Children.end());
  for (HWND c : children)
    if (Valid(c) && !c->Destroying && c->Parent == h) DestroyTree(c, false);
  // Children made while the others went (by their WM_DESTROY handlers) go too, in z-order:
  // left behind they would stay live with no parent and in no list.
  for (;;) {
    auto late = std::find_if(h->Children.begin(), h->Children.end(), [](HWND c) { return !c->Destroying; });
    if (late == h->Children.end()) break;
    DestroyTree(*late, false);
  }
  SendMessage(h, WM_NCDESTROY, 0, 0);
  SystemMenuWindowGone(h);
  // Told a second time because the handlers of WM_DESTROY and WM_NCDESTROY ran since the first
  // call.
  WindowGone(h);
  // Timers and queued messages go after the last message was sent, so those the handlers added on
  // the way out are removed too.
  KillTimersFor(h);
  RemoveMessagesFor(h);
  RemoveFromZOrder(h);
  for (HWND c : h->Children) c->Parent = nullptr;  // already destroyed
  h->Children.clear();
  h->PendingKids.Clear();
  h->Grid.reset();
  // Windows still owned at this point, such as ones already being destroyed further up, lose the
  // link so that none keeps a pointer to freed memory. HasOwned spares the walk for windows that
  // never owned another.
  if (h->HasOwned)
    for (HWND w : S().TopLevels)
      if (w->Owner == h) w->Owner = nullptr;
  if (!h->Parent) {
    CurrentBackend().TopLevelDestroyed(h);
    FreeSurface(h);
    if (h->Style & WS_VISIBLE) ShadowsFollowScreen(h, h->Rect, true);
  }
  h->Props.clear();
  h->Shape.reset();
  h->Shaped = false;
  h->Layered.reset();
  // The window stops being valid here, but its memory stays in the graveyard: callers further up
  // the stack may still hold the handle and test it.
  h->Destroyed = true;
  S().Live.Erase(h);
  S().Graveyard.push_back(h);
}

BOOL DestroyWindow(HWND h) {
  if (!Valid(h) || h->Destroying) return FALSE;
  bool any = false;
  // A non-zero answer from the hook forbids the destruction, and the window stays as it was.
  if (RunHooks(WH_CBT, HCBT_DESTROYWND, WPARAM(h), 0, &any) != 0) return FALSE;
  // Hidden the regular way first, so that its parent's area is repainted and the usual messages go
  // out while the window is still whole.
  if (h->Style & WS_VISIBLE)
    SetWindowPos(h, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A handler may have destroyed the window during the hiding. That is what the caller wanted, so
  // it counts as success.
  if (!Valid(h)) return TRUE;
  // Owned windows come back through DestroyWindow while the outer DestroyTree still works on their
  // owner. The counter marks that such a call is under way.
  ++S().DestroyDepth;
  DestroyTree(h, true);
  --S().DestroyDepth;
  // Destroyed outside any message handling (the program's end, a test): nothing can
  // refer to the windows any more, so they go now instead of waiting for the queue.
  FreeGraveyard();
  return TRUE;
}

BOOL IsWindow(HWND h) { return Valid(h) ? TRUE : FALSE; }

// A window is visible only if it and all its ancestors have the style bit; a shown child in a
// hidden parent is not. Owners play no part.
BOOL IsWindowVisible(HWND h) {
  if (!Valid(h)) return FALSE;
  for (HWND w = h; w; w = w->Parent)
    if (!(w->Style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

// Looks at the window's own bit only; a disabled parent does not make its children report as
// disabled.
BOOL IsWindowEnabled(HWND h) { return Valid(h) && !(h->Style & WS_DISABLED); }

BOOL IsChild(HWND parent, HWND h) {
  if (!Valid(parent) || !Valid(h)) return FALSE;
  for (HWND w = h->Parent; w; w = w->Parent)
    if (w == parent) return TRUE;
  return FALSE;
}

BOOL IsIconic(HWND h) { return Valid(h) && (h->Style & WS_MINIMIZE); }
BOOL IsZoomed(HWND h) { return Valid(h) && (h->Style & WS_MAXIMIZE); }

// The result tells whether the window was disabled before, not whether the call worked. Asking for
// the state it already has sends no message.
BOOL EnableWindow(HWND h, BOOL enable) {
  if (!Valid(h)) return FALSE;
  BOOL wasDisabled = (h->Style & WS_DISABLED) ? TRUE : FALSE;
  if (enable && wasDisabled) {
    h->Style &= ~WS_DISABLED;
    SendMessage(h, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // Sent while the window is still enabled, so that it can end what it is in the middle of, such
    // as a mouse drag.
    SendMessage(h, WM_CANCELMODE, 0, 0);
    if (!Valid(h)) return wasDisabled;
    h->Style |= WS_DISABLED;
    // A disabled window loses the focus and the capture.
    if (S().Focus && (S().Focus == h || IsChild(h, S().Focus))) SetFocus(nullptr);
    if (S().Capture == h) ReleaseCapture();
    SendMessage(h, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

// --- position and visibility ------------------------------------------------------------------
BOOL SetWindowPos(HWND h, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (!Valid(h)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  WINDOWPOS wp;
  wp.hwnd = h;
  wp.hwndInsertAfter = insertAfter;
  // Even with SWP_NOMOVE or SWP_NOSIZE the fields hold the present values, so a handler of
  // WM_WINDOWPOSCHANGING always sees a full rectangle.
  wp.x = (flags & SWP_NOMOVE) ? h->Rect.left : x;
  wp.y = (flags & SWP_NOMOVE) ? h->Rect.top : y;
  wp.cx = (flags & SWP_NOSIZE) ? h->Rect.right - h->Rect.left : cx;
  wp.cy = (flags & SWP_NOSIZE) ? h->Rect.bottom - h->Rect.top : cy;
  wp.flags = flags;
  bool visible = h->Style & WS_VISIBLE;
  // Showing a shown window or hiding a hidden one is dropped here, so that further down these
  // flags stand for a real change.
  if ((flags & SWP_SHOWWINDOW) && visible) wp.flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !visible) wp.flags &= ~SWP_HIDEWINDOW;
  if (!(wp.flags & SWP_NOSENDCHANGING)) {
    // The handler may change position, size, z-order and flags. From here on the values in wp
    // count, not the arguments.
    SendMessage(h, WM_WINDOWPOSCHANGING, 0, LPARAM(&wp));
    if (!Valid(h)) return FALSE;
  }
  // Positions and sizes beyond the coordinate range are brought into it, so that the
  // window's rectangle and the sums made of it stay inside int.
  wp.x = ClampCoordinate(wp.x);
  wp.y = ClampCoordinate(wp.y);
  wp.cx = std::max(0, ClampCoordinate(wp.cx));
  wp.cy = std::max(0, ClampCoordinate(wp.cy));
  RECT oldRect = h->Rect;
  RECT oldClient = h->Client;
  RECT newRect{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
  bool moved = !(wp.flags & SWP_NOMOVE) && (newRect.left != oldRect.left || newRect.top != oldRect.top);
  bool sized = !(wp.flags & SWP_NOSIZE) &&
               (RectWidth(newRect) != RectWidth(oldRect) || RectHeight(newRect) != RectHeight(oldRect));
  // A handler may have written other coordinates although the window must not move. The rectangle
  // goes back to the old origin and keeps its new size.
  if (wp.flags & SWP_NOMOVE) newRect = RectOffset(newRect, oldRect.left - newRect.left, oldRect.top - newRect.top);
  bool oldVisible = IsWindowVisible(h);

  // Before anything moves: what the window covered in its parent must be repainted.
  bool redraw = !(wp.flags & SWP_NOREDRAW);
  bool geometryChange = moved || sized || (wp.flags & SWP_HIDEWINDOW) || !(wp.flags & SWP_NOZORDER);
  if (redraw && oldVisible && h->Parent && geometryChange) InvalidateParentArea(h, oldRect);

  h->Rect = newRect;
  // Must follow the change of Rect, since the parent's record of where its children lie is brought
  // up to the new place.
  if (h->Parent && (moved || sized)) ChildMoved(h);
  if (sized || (wp.flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS params;
    // All three rectangles are in the parent's coordinates: the new window, the old window, the
    // old client area. The handler answers by turning the first into the new client area, which is
    // then made relative to the window.
    params.rgrc[0] = newRect;
    params.rgrc[1] = oldRect;
    params.rgrc[2] = RectOffset(oldClient, oldRect.left, oldRect.top);
    params.lppos = &wp;
    SendMessage(h, WM_NCCALCSIZE, TRUE, LPARAM(&params));
    if (!Valid(h)) return FALSE;
    h->Client = RectOffset(params.rgrc[0], -h->Rect.left, -h->Rect.top);
  }
  if (!(wp.flags & SWP_NOZORDER)) {
    HWND after = wp.hwndInsertAfter;
    // The bit must be right before InsertTopLevel runs, as that reads it to choose between the
    // topmost band and the normal windows.
    if (after == HWND_TOPMOST) h->ExStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) h->ExStyle &= ~WS_EX_TOPMOST;
    if (h->Parent) InsertChild(h, after);
    else InsertTopLevel(h, after);
  }
  if (wp.flags & SWP_SHOWWINDOW) h->Style |= WS_VISIBLE;
  if (wp.flags & SWP_HIDEWINDOW) h->Style &= ~WS_VISIBLE;
  bool newVisible = IsWindowVisible(h);

  if (!h->Parent) {
    if (sized) EnsureSurface(h);
    if ((wp.flags & SWP_SHOWWINDOW) && newVisible) CurrentBackend().TopLevelShown(h);
    if ((wp.flags & SWP_HIDEWINDOW)) CurrentBackend().TopLevelHidden(h);
    if (moved || sized) CurrentBackend().TopLevelMoved(h);
    // What lies beneath a drop shadow may have changed where the window was and where it is.
    // Told before the window's own shadow is made again, which reads what lies beneath it
    // as it now is: that one is not stale.
    if ((oldVisible || newVisible) && (geometryChange || (wp.flags & SWP_SHOWWINDOW)))
      ShadowsFollowScreen(h, RectUnion(oldRect, h->Rect), true);
    if (moved || sized || (wp.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) UpdateDropShadow(h);
  }
  if (newVisible && redraw) {
    bool classRedraw = (h->Class->Style & (CS_HREDRAW | CS_VREDRAW)) != 0;
    if ((wp.flags & SWP_SHOWWINDOW) || sized || (wp.flags & SWP_FRAMECHANGED) || classRedraw || !h->Parent ||
        moved || !(wp.flags & SWP_NOZORDER))
      RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  if (!newVisible && oldVisible) WindowHidden(h);

  // Only a visible top-level window that was just shown or had its z-order set is activated.
  // SWP_NOACTIVATE or WS_EX_NOACTIVATE prevents it.
  if (!(wp.flags & SWP_NOACTIVATE) && !h->Parent && newVisible &&
      ((wp.flags & SWP_SHOWWINDOW) || !(wp.flags & SWP_NOZORDER)) && !(h->ExStyle & WS_EX_NOACTIVATE))
    ActivateTopLevel(h, false);
  if (!Valid(h)) return TRUE;

  if (moved || sized || (wp.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)) ||
      !(wp.flags & SWP_NOZORDER)) {
    // Reports where the window really ended up, since values were clamped and activation handlers
    // may have moved it. The added flags tell the receiver that position or size stayed the same,
    // even if the caller asked for them to be set.
    wp.x = h->Rect.left;
    wp.y = h->Rect.top;
    wp.cx = RectWidth(h->Rect);
    wp.cy = RectHeight(h->Rect);
    if (!moved) wp.flags |= SWP_NOMOVE;
    if (!sized) wp.flags |= SWP_NOSIZE;
    SendMessage(h, WM_WINDOWPOSCHANGED, 0, LPARAM(&wp));
  }
  return TRUE;
}

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(h, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : UINT(SWP_NOREDRAW)));
}

// SWP_NOACTIVATE is not given, so raising a visible top-level window also activates it unless it
// has WS_EX_NOACTIVATE.
BOOL BringWindowToTop(HWND h) { return SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

static RECT MaximizedRect(HWND h) {
  if (h->Parent) {
    RECT r;
    GetClientRect(h->Parent, &r);
    // A maximized MDI child shows only its client area: its frame (border and caption,
    // with their buttons) lies outside the MDI client's client area, as the frame's menu
    // bar carries the child's buttons instead.
    if (h->ExStyle & WS_EX_MDICHILD) {
      // The window is asked for the client area of a large trial rectangle, and the differences
      // are its frame widths. If it answers (4,30)-(9996,9996), an 800 x 600 parent area grows to
      // (-4,-30)-(804,604), which puts exactly the client area over the parent's.
      const RECT probe = MakeRect(0, 0, 10000, 10000);
      RECT client = probe;
      SendMessage(h, WM_NCCALCSIZE, FALSE, LPARAM(&client));
      if (!Valid(h)) return r;
      r.left -= client.left - probe.left;
      r.top -= client.top - probe.top;
      r.right += probe.right - client.right;
      r.bottom += probe.bottom - client.bottom;
    }
    return r;
  }
  // A top-level window decides its maximized place (WM_GETMINMAXINFO), starting from the
  // work area: nothing off-screen, the frame goes instead. The maximized size never
  // exceeds the largest tracking size.
  RECT work = CurrentBackend().WorkArea();
  MINMAXINFO mm{};
  mm.ptMaxPosition = POINT{work.left, work.top};
  mm.ptMaxSize = POINT{RectWidth(work), RectHeight(work)};
  mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mm.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  SendMessage(h, WM_GETMINMAXINFO, 0, LPARAM(&mm));
  if (!Valid(h)) return work;
  // The handler may have filled in anything: the size is held to the largest tracking size and to
  // at least one pixel. A wanted width of 1200 with a limit of 1000 gives 1000.
  int cx = std::max(1, int(std::min(mm.ptMaxSize.x, mm.ptMaxTrackSize.x)));
  int cy = std::max(1, int(std::min(mm.ptMaxSize.y, mm.ptMaxTrackSize.y)));
  return MakeRect(mm.ptMaxPosition.x, mm.ptMaxPosition.y, mm.ptMaxPosition.x + cx, mm.ptMaxPosition.y + cy);
}

// The result tells whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND h, int cmd) {
  if (!Valid(h)) return FALSE;
  BOOL wasVisible = (h->Style & WS_VISIBLE) ? TRUE : FALSE;
  bool activate = !h->Parent;
  UINT swp = SWP_NOZORDER;
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      SendMessage(h, WM_SHOWWINDOW, FALSE, 0);
      if (!Valid(h)) return wasVisible;
      SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return wasVisible;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
    case SW_SHOWMINNOACTIVE:
      activate = false;
      break;
    default:
      break;
  }
  bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE;
  bool maximize = cmd == SW_SHOWMAXIMIZED;
  // SW_SHOWNOACTIVATE restores only a window that is minimised or maximised; otherwise it just
  // shows it where it is.
  bool restore = cmd == SW_RESTORE || cmd == SW_SHOWNORMAL ||
                 ((cmd == SW_SHOWNOACTIVATE) && (h->Style & (WS_MINIMIZE | WS_MAXIMIZE)));
  if (cmd == SW_MINIMIZE) activate = false;
  if (!wasVisible) {
    SendMessage(h, WM_SHOWWINDOW, TRUE, 0);
    if (!Valid(h)) return wasVisible;
  }
  int x = 0, y = 0, cx = 0, cy = 0;
  UINT sizeFlags = SWP_NOMOVE | SWP_NOSIZE;
  int sizeType = -1;
  if (minimize && !(h->Style & WS_MINIMIZE)) {
    // The normal place is saved only when the window comes from its normal state. One that goes
    // from maximised to minimised keeps the rectangle saved earlier, so a later restore does not
    // bring back the maximised size.
    if (!(h->Style & WS_MAXIMIZE)) h->NormalRect = h->Rect;
    h->Style = (h->Style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    // A minimised window keeps its visible bit and is parked far outside the screen instead.
    x = -32000, y = -32000, cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
    sizeFlags = SWP_FRAMECHANGED;
    sizeType = SIZE_MINIMIZED;
    if (S().Active == h) DeactivateIfActive(h);
  } else if (maximize && !(h->Style & WS_MAXIMIZE)) {
    if (!(h->Style & WS_MINIMIZE)) h->NormalRect = h->Rect;
    // Set before MaximizedRect is called, because the frame of a top-level window disappears with
    // this bit and its handlers may look at it.
    h->Style = (h->Style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    RECT r = MaximizedRect(h);
    x = r.left, y = r.top, cx = RectWidth(r), cy = RectHeight(r);
    sizeFlags = SWP_FRAMECHANGED;
    sizeType = SIZE_MAXIMIZED;
  } else if (restore && (h->Style & (WS_MINIMIZE | WS_MAXIMIZE))) {
    h->Style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    RECT r = h->NormalRect;
    x = r.left, y = r.top, cx = RectWidth(r), cy = RectHeight(r);
    sizeFlags = SWP_FRAMECHANGED;
    sizeType = SIZE_RESTORED;
  }
  if (!activate) swp |= SWP_NOACTIVATE;
  // Without a change of state, SWP_NOMOVE and SWP_NOSIZE are still in sizeFlags and the zeros are
  // ignored. SWP_NOZORDER likewise makes HWND_TOP without effect.
  SetWindowPos(h, HWND_TOP, x, y, cx, cy, swp | sizeFlags | SWP_SHOWWINDOW | (activate ? 0 : 0));
  if (!Valid(h)) return wasVisible;
  // For a window that was already visible SetWindowPos drops SWP_SHOWWINDOW, and with SWP_NOZORDER
  // it then does not activate it, so it is done here.
  if (activate && wasVisible && !(h->Style & WS_MINIMIZE)) ActivateTopLevel(h, false);
  (void)sizeType;
  return wasVisible;
}

BOOL GetWindowPlacement(HWND h, WINDOWPLACEMENT* wp) {
  if (!Valid(h) || !wp) return FALSE;
  wp->flags = 0;
  wp->showCmd = (h->Style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                : (h->Style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                : (h->Style & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE;
  // While minimised or maximised, Rect holds that state's place, so the rectangle saved by
  // ShowWindow is reported instead.
  wp->rcNormalPosition = (h->Style & (WS_MINIMIZE | WS_MAXIMIZE)) ? h->NormalRect : h->Rect;
  wp->ptMinPosition = WinPoint(-1, -1);
  wp->ptMaxPosition = WinPoint(-1, -1);
  return TRUE;
}

BOOL SetWindowPlacement(HWND h, const WINDOWPLACEMENT* wp) {
  if (!Valid(h) || !wp) return FALSE;
  h->NormalRect = wp->rcNormalPosition;
  // A minimised or maximised window is not moved now; it takes the new rectangle from NormalRect
  // when it is restored.
  if (!(h->Style & (WS_MINIMIZE | WS_MAXIMIZE))) {
    const RECT& r = wp->rcNormalPosition;
    SetWindowPos(h, nullptr, r.left, r.top, RectWidth(r), RectHeight(r), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (wp->showCmd != SW_HIDE || (h->Style & WS_VISIBLE)) ShowWindow(h, int(wp->showCmd));
  return TRUE;
}

// --- tree --------------------------------------------------------------------------------
HWND SetParent(HWND h, HWND newParent) {
  if (!Valid(h) || (newParent && !Valid(newParent))) return nullptr;
  // A window can't become its own parent or go under one of its descendants: the tree would turn
  // into a ring and the walks up the parents would not end.
  if (newParent == h || (newParent && IsChild(h, newParent))) return nullptr;
  HWND old = h->Parent;
  if (old == newParent) return old;
  bool visible = IsWindowVisible(h);
  // Done while h still hangs on its old parent, since that is where the uncovered area must be
  // repainted.
  if (visible && old) InvalidateParentArea(h, h->Rect);
  RemoveFromZOrder(h);
  if (!old) FreeSurface(h);
  h->Parent = newParent;
  if (newParent) {
    h->Owner = nullptr;
    // A window moved to a new parent goes on top of its siblings, while CreateWindowEx puts a new
    // child at the bottom.
    newParent->Children.insert(newParent->Children.begin(), h);
    ChildInserted(h, 0);
  } else {
    InsertTopLevel(h, HWND_TOP);
    EnsureSurface(h);
  }
  if (IsWindowVisible(h))
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return old ? old : GetDesktopWindow();
}

// The owner is given only for popups; an owned overlapped window answers null although it has an
// owner.
HWND GetParent(HWND h) {
  if (!Valid(h)) return nullptr;
  if (h->Parent) return h->Parent;
  if (h->Style & WS_POPUP) return h->Owner;
  return nullptr;
}

HWND GetAncestor(HWND h, UINT flags) {
  if (!Valid(h)) return nullptr;
  switch (flags) {
    case GA_PARENT: return h->Parent ? h->Parent : GetDesktopWindow();
    case GA_ROOT: return TopLevelOf(h);
    case GA_ROOTOWNER: {
      HWND r = TopLevelOf(h);
      while (r->Owner) r = r->Owner;
      return r;
    }
  }
  return nullptr;
}

HWND GetWindow(HWND h, UINT cmd) {
  if (!Valid(h)) return nullptr;
  std::span<const HWND> list = h->Parent ? std::span<const HWND>(h->Parent->Children.begin(), h->Parent->Children.end())
                                         : std::span<const HWND>(S().TopLevels);
  // h's place in the list (its size when not there); a child is found by its z key.
  auto place = [&]() -> std::size_t {
    // When h is not found the place equals the size. The bounds tests below then give null for
    // both the next and the previous window.
    if (h->Parent) return std::size_t(ChildPlace(h) - h->Parent->Children.begin());
    return std::size_t(std::find(list.begin(), list.end(), h) - list.begin());
  };
  switch (cmd) {
    case GW_HWNDFIRST: return list.empty() ? nullptr : list.front();
    case GW_HWNDLAST: return list.empty() ? nullptr : list.back();
    case GW_HWNDNEXT: {
      std::size_t at = place();
      return at + 1 < list.size() ? list[at + 1] : nullptr;
    }
    case GW_HWNDPREV: {
      std::size_t at = place();
      return at > 0 && at < list.size() ? list[at - 1] : nullptr;
    }
    case GW_OWNER: return h->Parent ? nullptr : h->Owner;
    case GW_CHILD: return h->Children.empty() ? nullptr : h->Children.front();
    case GW_ENABLEDPOPUP:
      // The list is in z-order, so the topmost of the fitting popups is returned.
      for (HWND w : S().TopLevels)
        if (w->Owner == h && (w->Style & WS_VISIBLE) && !(w->Style & WS_DISABLED)) return w;
      return nullptr;
  }
  return nullptr;
}

HWND GetTopWindow(HWND h) {
  if (!h) return S().TopLevels.empty() ? nullptr : S().TopLevels.front();
  if (!Valid(h)) return nullptr;
  return h->Children.empty() ? nullptr : h->Children.front();
}

// The desktop is not a window of its own here but is stood for by nullptr. SetParent and
// GetAncestor with GA_PARENT pass this value on for a top-level window.
HWND GetDesktopWindow() { return nullptr; }

// Goes depth first, each window before its own children. The callback may destroy or create
// windows, so each level is copied and each handle tested before use. False from the callback ends
// the whole walk, through all levels.
static bool EnumChildren(HWND parent, WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> children(parent->Children.begin(), parent->Children.end());
  for (HWND c : children) {
    if (!Valid(c)) continue;
    if (!proc(c, param)) return false;
    if (Valid(c) && !EnumChildren(c, proc, param)) return false;
  }
  return true;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  if (!parent) return EnumWindows(proc, param);
  if (!Valid(parent)) return FALSE;
  EnumChildren(parent, proc, param);
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  if (!proc) return FALSE;
  std::vector<HWND> tops = S().TopLevels;
  for (HWND h : tops)
    if (Valid(h) && !proc(h, param)) break;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD, WNDENUMPROC proc, LPARAM param) { return EnumWindows(proc, param); }

// A null argument matches everything. Class names are compared without regard to case, window
// texts exactly, and the stored text is read without sending WM_GETTEXT. The topmost match is
// returned.
HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  for (HWND h : S().TopLevels) {
    if (className && Upper(className) != Upper(h->Class->Name.c_str())) continue;
    if (windowName && h->Text != windowName) continue;
    return h;
  }
  return nullptr;
}

// Searches the direct children only. With duplicate ids the one highest in z-order is found.
HWND GetDlgItem(HWND parent, int id) {
  if (!Valid(parent)) return nullptr;
  for (HWND c : parent->Children)
    if (c->Id == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND h) { return Valid(h) ? int(h->Id) : 0; }

// --- window data ---------------------------------------------------------------------------
LONG_PTR GetWindowLongPtr(HWND h, int index) {
  if (!Valid(h)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return LONG_PTR(h->Proc);
    case GWLP_HINSTANCE: return LONG_PTR(h->Instance);
    case GWLP_HWNDPARENT: return LONG_PTR(h->Parent ? h->Parent : h->Owner);
    case GWLP_ID: return h->Id;
    // The way through LONG keeps the sign as the system does: a style with WS_POPUP, the highest
    // bit, comes out negative in a 64-bit LONG_PTR.
    case GWL_STYLE: return LONG_PTR(LONG(h->Style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(h->ExStyle));
    case GWLP_USERDATA: return h->UserData;
    default:
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= h->Extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, h->Extra.data() + index, sizeof v);
        return v;
      }
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND h, int index, LONG_PTR value) {
  if (!Valid(h)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = GetWindowLongPtr(h, index);
  switch (index) {
    // Replaces the procedure for this window alone. The old one is returned so that the new one
    // can pass messages on through CallWindowProc.
    case GWLP_WNDPROC: h->Proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_HINSTANCE: h->Instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_HWNDPARENT:
      if (!h->Parent) {
        HWND owner = reinterpret_cast<HWND>(value);
        // An owner is always a top-level window, so a child given here stands for the window it
        // lies in. An invalid handle or the window itself leaves it without an owner.
        h->Owner = Valid(owner) ? TopLevelOf(owner) : nullptr;
        if (h->Owner == h) h->Owner = nullptr;
        if (h->Owner) h->Owner->HasOwned = true;
        // Placed anew because the window must now stand above its new owner.
        InsertTopLevel(h, HWND_TOP);
      }
      break;
    case GWLP_ID: h->Id = value; break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      // The handler of WM_STYLECHANGING may alter styleNew, and that altered value is what gets
      // stored. The client area is not computed again here; SetWindowPos with SWP_FRAMECHANGED
      // does that.
      STYLESTRUCT ss{DWORD(old), DWORD(value)};
      SendMessage(h, WM_STYLECHANGING, WPARAM(index), LPARAM(&ss));
      if (!Valid(h)) return old;
      if (index == GWL_STYLE) {
        // The visible bit follows ShowWindow only; the child bit cannot change here.
        DWORD keep = WS_VISIBLE | WS_CHILD;
        h->Style = (ss.styleNew & ~keep) | (h->Style & keep);
      } else {
        h->ExStyle = ss.styleNew;
        LayeredStyleChanged(h, DWORD(old));
      }
      SendMessage(h, WM_STYLECHANGED, WPARAM(index), LPARAM(&ss));
      break;
    }
    case GWLP_USERDATA: h->UserData = value; break;
    default:
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= h->Extra.size())
        std::memcpy(h->Extra.data() + index, &value, sizeof value);
      else
        return 0;
  }
  return old;
}

LRESULT CallWindowProc(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (!proc) return 0;
  return proc(h, msg, wp, lp);
}

BOOL SetProp(HWND h, LPCSTR name, HANDLE data) {
  if (!Valid(h) || !name) return FALSE;
  // Atoms are stored as "#" and their number, so the atom 123 and the string "#123" name the same
  // property. GetProp and RemoveProp build the key in the same way, and the three must stay alike.
  std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : Upper(name);
  h->Props[key] = data;
  return TRUE;
}

HANDLE GetProp(HWND h, LPCSTR name) {
  if (!Valid(h) || !name) return nullptr;
  std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : Upper(name);
  auto it = h->Props.find(key);
  return it == h->Props.end() ? nullptr : it->second;
}

// Gives the stored handle back to the caller; only the entry is removed, and what the handle
// refers to is not freed.
HANDLE RemoveProp(HWND h, LPCSTR name) {
  if (!Valid(h) || !name) return nullptr;
  std::string key = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : Upper(name);
  auto it = h->Props.find(key);
  if (it == h->Props.end()) return nullptr;
  HANDLE v = it->second;
  h->Props.erase(it);
  return v;
}

// Text is set and read by messages, so a window procedure can keep it in its own way. Null is sent
// as an empty text.
BOOL SetWindowText(HWND h, LPCSTR text) {
  if (!Valid(h)) return FALSE;
  return SendMessage(h, WM_SETTEXT, 0, LPARAM(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND h, char* buffer, int size) {
  if (!Valid(h) || !buffer || size <= 0) return 0;
  return int(SendMessage(h, WM_GETTEXT, WPARAM(size), LPARAM(buffer)));
}

int GetWindowTextLength(HWND h) {
  if (!Valid(h)) return 0;
  return int(SendMessage(h, WM_GETTEXTLENGTH, 0, 0));
}

std::string GetWindowTextStr(HWND h) {
  int n = GetWindowTextLength(h);
  if (n <= 0) return {};
  // One character more than the length, for the closing zero. The string is then cut to the count
  // really copied, which also drops that zero.
  std::string s(size_t(n) + 1, '\0');
  int got = GetWindowText(h, s.data(), n + 1);
  s.resize(size_t(std::max(0, got)));
  return s;
}

// --- coordinates ---------------------------------------------------------------------------
BOOL GetWindowRect(HWND h, RECT* r) {
  if (!Valid(h) || !r) return FALSE;
  POINT o = WindowOriginOnScreen(h);
  *r = MakeRect(o.x, o.y, o.x + RectWidth(h->Rect), o.y + RectHeight(h->Rect));
  return TRUE;
}

BOOL GetClientRect(HWND h, RECT* r) {
  if (!Valid(h) || !r) return FALSE;
  *r = MakeRect(0, 0, RectWidth(h->Client), RectHeight(h->Client));
  return TRUE;
}

BOOL ClientToScreen(HWND h, POINT* p) {
  if (!Valid(h) || !p) return FALSE;
  POINT o = ClientOriginOnScreen(h);
  p->x += o.x;
  p->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND h, POINT* p) {
  if (!Valid(h) || !p) return FALSE;
  POINT o = ClientOriginOnScreen(h);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

// A null window stands for the screen. With client origins (100,50) and (30,20) each point moves
// by (70,30). The same shift is returned, x in the low and y in the high 16 bits, even when no
// points are given.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  if ((from && !Valid(from)) || (to && !Valid(to))) return 0;
  POINT a = from ? ClientOriginOnScreen(from) : POINT{};
  POINT b = to ? ClientOriginOnScreen(to) : POINT{};
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count && points; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(WORD(SHORT(dx)), WORD(SHORT(dy)));
}

// The deepest visible window under a screen point that does not answer HTTRANSPARENT.
static HWND ChildUnder(HWND parent, POINT screen, bool skipDisabled) {
  for (HWND c : parent->Children) {
    if (!(c->Style & WS_VISIBLE)) continue;
    RECT wr;
    GetWindowRect(c, &wr);
    if (!RectContains(wr, screen) || !InWindowShape(c, screen)) continue;
    if (skipDisabled && (c->Style & WS_DISABLED)) return nullptr;  // the parent gets it
    POINT cp = screen;
    ScreenToClient(c, &cp);
    if (RectContains(MakeRect(0, 0, RectWidth(c->Client), RectHeight(c->Client)), cp)) {
      // Deeper windows are asked first, and only within the client area. The child itself gets
      // WM_NCHITTEST only when none below it took the point.
      HWND deeper = ChildUnder(c, screen, skipDisabled);
      if (deeper) return deeper;
    }
    LRESULT ht = SendMessage(c, WM_NCHITTEST, 0, PointToLParam(screen));
    if (!Valid(c)) return nullptr;
    if (ht == HTTRANSPARENT) continue;
    return c;
  }
  return nullptr;
}

HWND WindowFromPoint(POINT screen) {
  // A copy, because the hit-test handlers may change the window list during the walk.
  std::vector<HWND> tops = S().TopLevels;
  for (HWND t : tops) {
    if (!Valid(t) || !(t->Style & WS_VISIBLE) || (t->Style & WS_MINIMIZE)) continue;
    RECT wr;
    GetWindowRect(t, &wr);
    if (!RectContains(wr, screen) || !InWindowShape(t, screen)) continue;
    // A layered window that is also transparent lets the mouse through without being asked.
    if (t->ExStyle & WS_EX_TRANSPARENT && t->ExStyle & WS_EX_LAYERED) continue;
    HWND c = nullptr;
    POINT cp = screen;
    ScreenToClient(t, &cp);
    // Children show only inside the client area; the frame and scroll bars are the window's.
    if (!(t->Style & WS_DISABLED) && RectContains(MakeRect(0, 0, RectWidth(t->Client), RectHeight(t->Client)), cp))
      c = ChildUnder(t, screen, true);
    if (c) return c;
    if (!Valid(t)) continue;
    // Reached when no child took the point, and also for a disabled window, whose children are not
    // searched. HTTRANSPARENT passes the point on to the next window beneath.
    LRESULT ht = SendMessage(t, WM_NCHITTEST, 0, PointToLParam(screen));
    if (ht == HTTRANSPARENT) continue;
    return t;
  }
  return nullptr;
}

// Takes a point in the parent's client coordinates and looks at direct children only, without
// sending hit-test messages. A point outside the client area gives null, one on no child gives the
// parent.
HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  if (!Valid(parent)) return nullptr;
  if (!RectContains(MakeRect(0, 0, RectWidth(parent->Client), RectHeight(parent->Client)), pt)) return nullptr;
  for (HWND c : parent->Children) {
    if ((flags & CWP_SKIPINVISIBLE) && !(c->Style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->Style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->ExStyle & WS_EX_TRANSPARENT)) continue;
    if (!RectContains(c->Rect, pt)) continue;
    POINT screen = pt;
    ClientToScreen(parent, &screen);
    if (InWindowShape(c, screen)) return c;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  HWND__ probe;  // the frame rules only look at the styles and the menu
  // The scroll bar styles are taken out so that the result covers frame, caption, menu and edges
  // only; the caller has to add room for the bars.
  probe.Style = style & ~(WS_HSCROLL | WS_VSCROLL);
  probe.ExStyle = exStyle;
  // Any non-null value will do: the frame computation only tests whether there is a menu and does
  // not use the handle.
  probe.Menu = menu ? reinterpret_cast<HMENU>(1) : nullptr;
  // Large enough that the frame can't use it up, so the differences are the true frame widths.
  // With a client area of (4,30)-(9996,9996), a wanted client of (0,0)-(200,100) becomes the
  // window (-4,-30)-(204,104).
  RECT big = MakeRect(0, 0, 10000, 10000);
  RECT client = DefaultClientRect(&probe, big);
  rect->left -= client.left;
  rect->top -= client.top;
  rect->right += big.right - client.right;
  rect->bottom += big.bottom - client.bottom;
  return TRUE;
}

HMENU GetMenu(HWND h) { return Valid(h) && !h->Parent ? h->Menu : nullptr; }

BOOL SetMenu(HWND h, HMENU menu) {
  if (!Valid(h) || h->Parent) return FALSE;
  h->Menu = menu;
  // The menu bar takes a row from the client area, so the frame must be computed again when a menu
  // comes or goes. The former menu is not destroyed.
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

BOOL DrawMenuBar(HWND h) {
  if (!Valid(h)) return FALSE;
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  return TRUE;
}

// One value in the shared state, set where a call fails. Success does not reset it, so it only
// means something right after a failure.
DWORD GetLastError() { return S().LastError; }
void SetLastError(DWORD e) { S().LastError = e; }
