// The SDL back end asks whether a window manager runs on the X display: SDL hands a drag
// on the caption or a border to the window manager (_NET_WM_MOVERESIZE), which with none
// running does nothing, so the back end then leaves the press to the window system's own
// moving and sizing loops. A manager compliant with the desktop conventions names its
// check window on the root (_NET_SUPPORTING_WM_CHECK) and on that window itself; a stale
// name left by a manager that has gone does not count. Apart from SdlBackend.cpp because
// the X headers' macros clash with the window system's names; Xlib comes with SDL and is
// called through the library already loaded.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <dlfcn.h>

#include <cstdint>

#include "platform/backend/XlibCalls.h"

namespace {

struct TWmXlib : TXlibCalls {
  // The window named by a WINDOW property of `on`; 0 when there is none (or `on` has gone:
  // the back end's error handler ignores the error).
  Window WindowProperty(Display* d, Window on, Atom name) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, rest = 0;
    unsigned char* data = nullptr;
    Window result = 0;
    if (GetWindowProperty(d, on, name, 0, 1, False, XA_WINDOW, &type, &format, &count, &rest, &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
      result = *reinterpret_cast<Window*>(data);
    if (data) Free(data);
    return result;
  }
};

}  // namespace

// True when a window manager runs on the display of `window`, and off X11 (where the
// display server itself moves windows).
bool SdlWindowManagerPresent(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  TWmXlib x;
  if (!x.Load()) return true;
  Display* d = info.info.x11.display;
  Atom check = x.InternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  Window named = x.WindowProperty(d, x.RootWindowOf(d), check);
  return named != 0 && x.WindowProperty(d, named, check) == named;
}

// Asks the window manager to move or resize `window` (_NET_WM_MOVERESIZE with the
// convention's direction: 0-7 the edges, 8 a move by the pointer, 9 and 10 by the keyboard)
// from the root point (x, y) with the pointer button held (0: none). The pointer grab the
// press gave us is released first, so that the manager can take the pointer. False off X11.
bool SdlWindowManagerMoveResize(SDL_Window* window, int direction, int x, int y, int button) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  TWmXlib xl;
  if (!xl.Load()) return false;
  Display* d = info.info.x11.display;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = info.info.x11.window;
  e.xclient.message_type = xl.InternAtom(d, "_NET_WM_MOVERESIZE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = x;
  e.xclient.data.l[1] = y;
  e.xclient.data.l[2] = direction;
  e.xclient.data.l[3] = button;
  e.xclient.data.l[4] = 1;  // a normal application
  xl.UngrabPointer(d, CurrentTime);
  xl.SendEvent(d, xl.RootWindowOf(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  if (button) {
    // The manager takes the release of the held button; SDL, which saw the press, would
    // take the button as still held and drop the next press as a repeat (the second press
    // of a double click, or the next click after a drag). It is told the button went up.
    XEvent up{};
    up.xbutton.type = ButtonRelease;
    up.xbutton.display = d;
    up.xbutton.window = info.info.x11.window;
    up.xbutton.root = xl.RootWindowOf(d);
    up.xbutton.time = CurrentTime;
    up.xbutton.x_root = x;
    up.xbutton.y_root = y;
    up.xbutton.state = Button1Mask;
    up.xbutton.button = static_cast<unsigned>(button);
    up.xbutton.same_screen = True;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    up.xbutton.x = x - wx;
    up.xbutton.y = y - wy;
    xl.SendEvent(d, info.info.x11.window, False, ButtonReleaseMask, &up);
  }
  xl.Flush(d);
  return true;
}

// Where the client area of `window` lies on the screen now, asked of the X server. SDL's
// own moved events cannot be trusted with it under a reparenting window manager: SDL
// turns a configure event's position, relative to the parent the window had when the
// event was sent, into a screen position through the parent the window has when SDL reads
// it. The first event of a new window was sent with the root as parent and is read once
// the manager has put the window in its frame, so the position counts the frame's offset
// twice. False off X11 (the event's position stands).
bool SdlWindowScreenOrigin(SDL_Window* window, int* x, int* y) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  TWmXlib xl;
  if (!xl.Load()) return false;
  Display* d = info.info.x11.display;
  Window child = 0;
  return xl.TranslateCoordinates(d, info.info.x11.window, xl.RootWindowOf(d), 0, 0, x, y, &child) != 0;
}

namespace {

// The X server time in a CARDINAL property of `on`; 0 when it has none.
unsigned long TimeProperty(TXlibCalls& x, Display* d, Window on, Atom name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  unsigned long result = 0;
  if (x.GetWindowProperty(d, on, name, 0, 1, False, XA_CARDINAL, &type, &format, &count, &rest, &data) == Success &&
      data && type == XA_CARDINAL && format == 32 && count == 1)
    result = static_cast<unsigned long>(*reinterpret_cast<long*>(data)) & 0xFFFFFFFFul;
  if (data) x.Free(data);
  return result;
}

}  // namespace

// Gives `window`, about to be mapped, the time of the user's latest input to the program:
// SDL notes the time of each key and button press on the window that took it
// (_NET_WM_USER_TIME); the newest of `others` goes on the new window. A window manager
// that prevents focus stealing compares that time with the user's latest input anywhere
// and gives the focus to a window opened in answer to it, as to any program's new window;
// without the property it may keep the focus on the window the user last typed in.
void SdlWindowManagerLatestUserTime(SDL_Window* window, SDL_Window* const* others, int count) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  TXlibCalls x;
  if (!x.Load()) return;
  Display* d = info.info.x11.display;
  const Atom userTime = x.InternAtom(d, "_NET_WM_USER_TIME", False);
  unsigned long latest = 0;
  for (int i = 0; i < count; ++i) {
    SDL_SysWMinfo other;
    SDL_VERSION(&other.version);
    if (!others[i] || others[i] == window || !SDL_GetWindowWMInfo(others[i], &other) ||
        other.subsystem != SDL_SYSWM_X11)
      continue;
    const unsigned long t = TimeProperty(x, d, other.info.x11.window, userTime);
    // Server times wrap around after 49 days: the newer is the one less than half a turn on.
    if (t && (!latest || static_cast<int32_t>(static_cast<uint32_t>(t - latest)) > 0)) latest = t;
  }
  if (!latest) return;
  const long value = static_cast<long>(latest);
  x.ChangeProperty(d, info.info.x11.window, userTime, XA_CARDINAL, 32, PropModeReplace,
                   reinterpret_cast<const unsigned char*>(&value), 1);
  x.Flush(d);
}
