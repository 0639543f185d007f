// A window manager that puts a new window into a frame of its own reports where the window
// went by configure events. SDL reads the first of them, sent while the window was still a
// child of the root, through the frame it has meanwhile been put in: it reports the window
// at twice the frame's offset and keeps that as the window's position, from which it starts
// the window manager's resize when a border is pressed. The display back end runs here on
// SDL's display-less driver; the test stands in for the window manager (where the frame
// shows the window, the configure events it causes, the resize it makes of a drag) and for
// SDL's reading of the first configure event.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend/SdlBackend.h"

namespace {

// The display back end with the window manager's frame: the display shows every window
// where the frame put it.
class TFramedDisplay : public TSdlBackend {
public:
  bool Framed = false;
  POINT FrameOrigin{};

protected:
  bool WindowScreenOrigin(SDL_Window*, int* x, int* y) override {
    if (!Framed) return false;
    *x = FrameOrigin.x;
    *y = FrameOrigin.y;
    return true;
  }
};

class SdlConfigure : public ::testing::Test {
protected:
  void SetUp() override {
    if (const char* was = std::getenv("SDL_VIDEODRIVER")) FDriver = std::make_unique<std::string>(was);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    try {
      Sdl = std::make_unique<TFramedDisplay>();
    } catch (const ESdlError& e) {
      GTEST_SKIP() << "no display-less SDL driver: " << e.what();
    }
    Use = std::make_unique<TSdlBackendScope>(*Sdl);
    ResetWindowSystem();
    WNDCLASS wc;
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = "SdlConfigure";
    ASSERT_NE(RegisterClass(&wc), 0);
  }
  void TearDown() override {
    if (Sdl) {
      ResetWindowSystem();
      Use.reset();
      Sdl.reset();
    }
    if (FDriver) ::setenv("SDL_VIDEODRIVER", FDriver->c_str(), 1);
    else ::unsetenv("SDL_VIDEODRIVER");
  }
  // An event of the window manager's configure sequence as SDL reports it, handled by the
  // back end as its loop handles it.
  void Report(HWND h, Uint8 what, int a, int b) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(Sdl->WindowOf(h));
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Sdl->PollInput();
    ProcessPendingMessages();
  }
  // The window manager resizes the window by a drag of its right and bottom border from
  // the window point `press` by `by` pixels: it takes the pointer's start from the point
  // SDL gives it (SDL's position of the window plus the press), and the window grows by
  // as much as the pointer went from there.
  void DragBorder(HWND h, POINT press, POINT by) {
    RECT r;
    GetWindowRect(h, &r);
    int sdlX = 0, sdlY = 0;
    SDL_GetWindowPosition(Sdl->WindowOf(h), &sdlX, &sdlY);
    const POINT start{sdlX + press.x, sdlY + press.y};
    const POINT end{r.left + press.x + by.x, r.top + press.y + by.y};
    const int width = r.right - r.left + (by.x ? end.x - start.x : 0);
    const int height = r.bottom - r.top + (by.y ? end.y - start.y : 0);
    Report(h, SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
    Report(h, SDL_WINDOWEVENT_RESIZED, width, height);
  }
  static RECT WindowRect(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r;
  }

  std::unique_ptr<std::string> FDriver;
  std::unique_ptr<TFramedDisplay> Sdl;
  std::unique_ptr<TSdlBackendScope> Use;
};

// A form placed in code: each border follows the pointer from the first drag on, by the
// frame's offset neither short nor long, and the window stays where the frame put it.
TEST_F(SdlConfigure, FirstDragOfABorderFollowsThePointer) {
  struct TCase {
    const char* What;
    POINT Place;
    POINT Press;  // on the border, in window coordinates
    POINT By;
  } cases[] = {
      {"right border of a form at (40, 40)", {40, 40}, {326, 100}, {100, 0}},
      {"bottom border of a form at (40, 40)", {40, 40}, {160, 200}, {0, 100}},
      {"bottom right corner of a form at (300, 12)", {300, 12}, {326, 200}, {-60, 45}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Sdl->Framed = false;
    HWND h = CreateWindowEx(0, "SdlConfigure", "framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, c.Place.x, c.Place.y,
                            328, 202, nullptr, nullptr, nullptr, nullptr);
    ProcessPendingMessages();
    Sdl->Present();
    ASSERT_NE(Sdl->WindowOf(h), nullptr);
    // The manager frames the window where it was asked to show; SDL reads the first
    // configure event through the frame.
    Sdl->Framed = true;
    Sdl->FrameOrigin = c.Place;
    SDL_SetWindowPosition(Sdl->WindowOf(h), 2 * c.Place.x, 2 * c.Place.y);
    Report(h, SDL_WINDOWEVENT_MOVED, 2 * c.Place.x, 2 * c.Place.y);
    RECT r = WindowRect(h);
    EXPECT_EQ(r.left, c.Place.x);
    EXPECT_EQ(r.top, c.Place.y);

    for (int drag = 1; drag <= 2; ++drag) {
      SCOPED_TRACE("drag " + std::to_string(drag));
      const RECT before = WindowRect(h);
      DragBorder(h, c.Press, c.By);
      r = WindowRect(h);
      EXPECT_EQ(r.left, c.Place.x);
      EXPECT_EQ(r.top, c.Place.y);
      EXPECT_EQ(r.right - r.left, before.right - before.left + c.By.x);
      EXPECT_EQ(r.bottom - r.top, before.bottom - before.top + c.By.y);
    }
    DestroyWindow(h);
  }
}

}  // namespace
