// The window menu: its items enabled by the window's state, opened by Alt+Space and by a
// right click in the caption, its commands carried out; SC_MOVE and SC_SIZE handed to a
// window manager when the back end has one.
#include <string>
#include <vector>

#include "platform/win/WinMenu.h"
#include "tests/platform/win/WinTestSupport.h"

namespace {

class SystemMenu : public WinTest {
protected:
  void Step(std::function<void()> f) { Backend.Steps.push_back(std::move(f)); }
  static void Key(int vk) {
    InputKey(vk, true);
    InputKey(vk, false);
  }
  static bool Enabled(HMENU m, UINT id) { return (GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED) == 0; }
  static std::string States(HMENU m) {
    std::string s;
    for (UINT id : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE}) s += Enabled(m, id) ? '1' : '0';
    return s;
  }
  // A top-level window that records the WM_SYSCOMMANDs it gets (and carries them out).
  HWND Window(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
    return Make(style, nullptr, MakeRect(100, 100, 400, 300), [this](HWND h, UINT m, WPARAM w, LPARAM l) {
      if (m == WM_SYSCOMMAND) Commands.push_back(UINT(w & 0xFFF0));
      return DefWindowProc(h, m, w, l);
    });
  }
  std::vector<UINT> Commands;
};

// The window manager of a display: takes every move and resize, and records them.
class TWmBackend : public TTestBackend {
public:
  bool MoveSizeByWindowManager(HWND, UINT command, POINT screen) override {
    Handed.push_back(command);
    At = screen;
    return true;
  }
  std::vector<UINT> Handed;
  POINT At{};
};

// Restore, Move, Size, Minimize, Maximize, Close: enabled by the window's state and styles.
TEST_F(SystemMenu, ItemsFollowTheWindowState) {
  struct TCase {
    const char* what;
    DWORD style;
    int show;  // 0: as made
    const char* states;
  };
  const TCase cases[] = {
      {"normal sizable", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, "011111"},
      {"maximized", WS_OVERLAPPEDWINDOW | WS_VISIBLE, SW_MAXIMIZE, "100101"},
      {"minimized", WS_OVERLAPPEDWINDOW | WS_VISIBLE, SW_MINIMIZE, "110011"},
      {"fixed dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, "010001"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    HWND h = Window(c.style);
    if (c.show) ShowWindow(h, c.show);
    HMENU m = GetSystemMenu(h, FALSE);
    ASSERT_TRUE(IsMenu(m));
    EXPECT_EQ(GetMenuItemCount(m), 7);  // six commands and a separator before Close
    EXPECT_EQ(States(m), c.states);
    DestroyWindow(h);
  }
}

// The menu is the window's own until reverted; a window's going frees it.
TEST_F(SystemMenu, RevertDropsTheCopyAndStatesRefreshOnEveryAsk) {
  HWND h = Window();
  HMENU m = GetSystemMenu(h, FALSE);
  EXPECT_EQ(GetSystemMenu(h, FALSE), m);
  ShowWindow(h, SW_MAXIMIZE);
  EXPECT_TRUE(Enabled(GetSystemMenu(h, FALSE), SC_RESTORE));
  EXPECT_EQ(GetSystemMenu(h, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(m));
  HMENU again = GetSystemMenu(h, FALSE);
  EXPECT_TRUE(IsMenu(again));
  DestroyWindow(h);
  EXPECT_FALSE(IsMenu(again));
}

// Alt+Space opens the window menu with its first item highlighted, as a keyboard-opened
// menu is; its Maximize maximizes the window.
TEST_F(SystemMenu, AltSpaceOpensItAndMaximizeFillsTheScreen) {
  HWND h = Window();
  SetFocus(h);
  Pump();
  bool open = false, first = false;
  Step([&] {
    open = GetMenuLoopOwner() == h;
    first = (GetMenuState(GetSystemMenu(h, FALSE), 0, MF_BYPOSITION) & MF_HILITE) != 0;
    for (int i = 0; i < 4; ++i) Key(VK_DOWN);  // Move, Size, Minimize, Maximize
    Key(VK_RETURN);
  });
  InputKey(VK_MENU, true);
  Key(VK_SPACE);
  InputKey(VK_MENU, false);
  Pump();
  EXPECT_TRUE(open);
  EXPECT_TRUE(first);
  EXPECT_TRUE(IsZoomed(h));
  ASSERT_FALSE(Commands.empty());
  EXPECT_EQ(Commands.back(), UINT(SC_MAXIMIZE));
}

// A right click in the caption opens the menu at the pointer; one in the client area not.
TEST_F(SystemMenu, RightClickInTheCaptionOpensIt) {
  HWND h = Window();
  Pump();
  RECT item{};
  bool open = false, none = false;
  Step([&] {
    open = GetMenuLoopOwner() == h;
    none = (GetMenuState(GetSystemMenu(h, FALSE), 0, MF_BYPOSITION) & MF_HILITE) == 0;
    GetMenuItemRect(nullptr, GetSystemMenu(h, FALSE), 0, &item);
    Key(VK_ESCAPE);
  });
  const POINT caption{200, 108};
  InputMouseButton(TInputButton::Right, true, caption);
  InputMouseButton(TInputButton::Right, false, caption);
  Pump();
  EXPECT_TRUE(open);
  EXPECT_TRUE(none);  // opened by the mouse: nothing highlighted
  EXPECT_EQ(item.left / 4, caption.x / 4);  // the menu opens where the pointer is
  open = false;
  InputMouseButton(TInputButton::Right, true, POINT{200, 200});
  InputMouseButton(TInputButton::Right, false, POINT{200, 200});
  Pump();
  EXPECT_FALSE(open);
  EXPECT_EQ(GetMenuLoopOwner(), nullptr);
}

// A window that is not shown opens no window menu, asked by a context request at its
// caption or by the keyboard: no key or click could reach it to close it again.
TEST_F(SystemMenu, AHiddenWindowOpensNone) {
  HWND h = Window();
  Pump();
  bool opened = false;
  Step([&] {
    opened = true;
    Key(VK_ESCAPE);
  });
  ShowWindow(h, SW_HIDE);
  SendMessage(h, WM_CONTEXTMENU, WPARAM(h), MAKELPARAM(200, 108));
  SendMessage(h, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  Pump();
  EXPECT_FALSE(opened);
  EXPECT_EQ(GetMenuLoopOwner(), nullptr);
  // Shown again, the same request opens it.
  ShowWindow(h, SW_SHOW);
  SendMessage(h, WM_CONTEXTMENU, WPARAM(h), MAKELPARAM(200, 108));
  Pump();
  EXPECT_TRUE(opened);
}

// With a window manager the move (also the pager's SC_MOVE | 1) and the resize are its:
// our loop does not run, the capture is let go and the button counts as released.
TEST_F(SystemMenu, MoveAndSizeGoToTheWindowManager) {
  TWmBackend wm;
  SetBackend(&wm);
  struct TRestore {
    TBackend* b;
    ~TRestore() { SetBackend(b); }
  } restore{&Backend};
  std::vector<UINT> loop;
  HWND h = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, MakeRect(100, 100, 400, 300),
                [&](HWND w, UINT m, WPARAM wp, LPARAM lp) {
                  if (m == WM_ENTERSIZEMOVE) loop.push_back(m);
                  return DefWindowProc(w, m, wp, lp);
                });
  InputMouseButton(TInputButton::Left, true, POINT{200, 200});  // in the client area
  ProcessPendingMessages();
  SetCapture(h);
  SendMessage(h, WM_SYSCOMMAND, SC_MOVE | 1, MAKELPARAM(200, 110));
  SendMessage(h, WM_SYSCOMMAND, SC_SIZE | WPARAM(WMSZ_BOTTOMRIGHT), MAKELPARAM(399, 299));
  ASSERT_EQ(wm.Handed.size(), 2u);
  EXPECT_EQ(wm.Handed[0], UINT(SC_MOVE | 1));
  EXPECT_EQ(wm.Handed[1], UINT(SC_SIZE) | WMSZ_BOTTOMRIGHT);
  EXPECT_TRUE(loop.empty());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
}

}  // namespace
