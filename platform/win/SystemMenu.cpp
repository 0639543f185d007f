// The window menu (system menu) of a top-level window: Restore, Move, Size, Minimize,
// Maximize and Close, each enabled by the window's state and styles whenever the menu is
// asked for or opened. DefWindowProc opens it on Alt+Space and on a right click in the
// caption, and sends the chosen command to the window as WM_SYSCOMMAND.
#include <map>

#include "platform/win/MenuInternal.h"
#include "platform/win/WinInternal.h"
#include "platform/win/WinMenu.h"

using namespace winsys;

namespace {

std::map<HWND, HMENU>& SystemMenus() {
  static std::map<HWND, HMENU> menus;
  return menus;
}

void UpdateSystemMenu(HWND h, HMENU menu) {
  const DWORD style = h->Style;
  const bool maximized = IsZoomed(h), minimized = IsIconic(h);
  auto enable = [menu](UINT id, bool on) { EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  enable(SC_RESTORE, maximized || minimized);
  enable(SC_MOVE, !maximized);
  enable(SC_SIZE, (style & WS_THICKFRAME) && !maximized && !minimized);
  enable(SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !minimized);
  enable(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !maximized);
  enable(SC_CLOSE, !(h->Class->Style & CS_NOCLOSE));
}

}  // namespace

HMENU GetSystemMenu(HWND h, BOOL revert) {
  if (!Valid(h)) return nullptr;
  auto& menus = SystemMenus();
  auto it = menus.find(h);
  if (revert) {
    if (it != menus.end()) {
      DestroyMenu(it->second);
      menus.erase(it);
    }
    return nullptr;
  }
  if (it == menus.end() || !IsMenu(it->second)) {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, SC_RESTORE, "&Восстановить");
    AppendMenu(m, MF_STRING, SC_MOVE, "&Переместить");
    AppendMenu(m, MF_STRING, SC_SIZE, "&Размер");
    AppendMenu(m, MF_STRING, SC_MINIMIZE, "С&вернуть");
    AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Р&азвернуть");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_CLOSE, "&Закрыть\tAlt+F4");
    SetMenuDefaultItem(m, SC_CLOSE, FALSE);
    it = menus.insert_or_assign(h, m).first;
  }
  UpdateSystemMenu(h, it->second);
  return it->second;
}

namespace winsys {

bool HasWindowMenu(HWND h) {
  if (!Valid(h) || !IsTopLevel(h) || (h->ExStyle & WS_EX_TOOLWINDOW)) return false;
  // Windows with a caption offer it by their system-menu style; a form that draws its own
  // caption (no frame caption at all) offers it too.
  return (h->Style & WS_SYSMENU) || (h->Style & WS_CAPTION) != WS_CAPTION;
}

void TrackSystemMenu(HWND h, POINT screen, bool keyboard) {
  // A hidden window shows no window menu: nothing would be there to choose for, and no key
  // reaches a menu whose window is neither shown nor active, so it could never be closed.
  if (!HasWindowMenu(h) || MenuLoopOwner() || !IsWindowVisible(h)) return;
  HMENU menu = GetSystemMenu(h, FALSE);
  if (!menu) return;
  if (keyboard) SelectFirstOnNextPopup();
  const UINT cmd = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, h, nullptr));
  if (cmd && Valid(h)) {
    POINT at{};
    GetCursorPos(&at);
    SendMessage(h, WM_SYSCOMMAND, cmd, PointToLParam(at));
  }
}

void SystemMenuWindowGone(HWND h) {
  auto& menus = SystemMenus();
  auto it = menus.find(h);
  if (it == menus.end()) return;
  if (IsMenu(it->second)) DestroyMenu(it->second);
  menus.erase(it);
}

void ResetSystemMenus() { SystemMenus().clear(); }

}  // namespace winsys
