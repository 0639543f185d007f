// What the X display shows, for the SDL back end: the screen's pixels under a rectangle
// (another program's windows included), and whether a compositing manager runs (it owns
// the _NET_WM_CM_S<screen> selection and draws the windows' shadows itself). Apart from
// SdlBackend.cpp because the X headers' macros clash with the window system's names; Xlib
// comes with SDL and is called through the library already loaded.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/backend/XlibCalls.h"

namespace {

// The 8-bit value of a colour channel of an X pixel given the channel's mask.
unsigned Channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  while (!(mask & 1)) {
    mask >>= 1;
    pixel >>= 1;
  }
  return unsigned((pixel & mask) * 255 / mask);
}

Display* DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

}  // namespace

// Reads the screen's pixels in (x, y, width, height) into `pixels` (0x00RRGGBB, rows from
// the top); the part off the screen is left as it is. False off X11 or when the screen
// cannot be read.
bool SdlReadScreen(SDL_Window* window, int x, int y, int width, int height, std::uint32_t* pixels) {
  Display* d = DisplayOf(window);
  TXlibCalls xl;
  if (!d || !xl.Load() || !xl.GetImage || width <= 0 || height <= 0) return false;
  const int screen = DefaultScreen(d);
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + width, DisplayWidth(d, screen)), bottom = std::min(y + height, DisplayHeight(d, screen));
  if (right <= left || bottom <= top) return true;
  XImage* img = xl.GetImage(d, RootWindow(d, screen), left, top, unsigned(right - left), unsigned(bottom - top),
                            AllPlanes, ZPixmap);
  if (!img) return false;
  for (int py = top; py < bottom; ++py)
    for (int px = left; px < right; ++px) {
      const unsigned long v = XGetPixel(img, px - left, py - top);
      pixels[std::size_t(py - y) * std::size_t(width) + std::size_t(px - x)] =
          Channel(v, img->red_mask) << 16 | Channel(v, img->green_mask) << 8 | Channel(v, img->blue_mask);
    }
  XDestroyImage(img);
  return true;
}

// True when a compositing manager runs on the display of `window`; false off X11.
bool SdlCompositorPresent(SDL_Window* window) {
  Display* d = DisplayOf(window);
  TXlibCalls xl;
  if (!d || !xl.Load()) return false;
  char name[32];
  std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", DefaultScreen(d));
  return xl.GetSelectionOwner(d, xl.InternAtom(d, name, False)) != 0;
}
