// The menu loop: tracking the menu bar and pop-up menus with the keyboard and the mouse,
// the notifications to the owner window, the pop-up windows, and the entry points that
// start the loop (a click on the bar, Alt / F10 / Alt+letter, TrackPopupMenu).
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/MenuInternal.h"
#include "platform/win/WinInternal.h"

using namespace winsys;

namespace winsys {
// Runs a modal message loop for menus: an entry point fills a TTracker on its stack, BeginTrack
// notifies the owner, TLoopScope makes the tracker current, and RunLoop feeds keys and mouse
// messages to it until Done is set. Open pop-ups form a stack in Levels, where each sub-menu sits
// one level above its parent. Messages sent to the owner can run code that destroys menus or
// windows, so handles are tested again after many of these calls. A choice is only recorded inside
// the loop. The command is posted or returned after the scope has closed the pop-ups and sent
// WM_EXITMENULOOP.
SIZE LayoutPopupMenu(HWND owner, HMENU menu);
}

namespace {

constexpr UINT_PTR kShowTimer = 0x4D53;  // opens or closes a sub-menu after the show delay

struct TLevel {
  HMENU Menu = nullptr;
  HWND Wnd = nullptr;
};

// State of one run of the loop. It lives on the stack of the entry point, and nested loops are
// chained through Outer, so it must outlive its TLoopScope.
struct TTracker {
  HWND Owner = nullptr;
  HMENU Bar = nullptr;       // the owner's menu bar (bar tracking)
  bool Popup = false;        // TrackPopupMenu
  // TPM_ flags of the pop-up call. Bar tracking leaves them 0, which keeps the owner notifications
  // on.
  UINT Flags = 0;
  int BarSel = -1;           // selected bar item
  std::vector<TLevel> Levels;  // open pop-up menus, the first one at the bottom
  // Ends RunLoop at its next check; the code that sets it still runs to its end.
  bool Done = false;
  // Kept apart from Command, so that an item whose id is 0 can be told from a cancelled menu.
  bool Chosen = false;
  UINT Command = 0;
  bool Keyboard = false;     // driven by the keyboard: accelerators are underlined
  bool ButtonDown = false;   // a button went down in the menu: its release chooses
  // Limits WM_ENTERIDLE to one for each time the queue runs empty; the next message clears it.
  bool IdleSent = false;
  int PendingLevel = -1;     // the show timer acts on this level's selection
  TTracker* Outer = nullptr;
  // Where the pointer was last seen: a move that does not move it (a pop-up opening under
  // a resting pointer) selects nothing, so the keyboard's choice stands.
  POINT LastPointer{};
  TTracker() { GetCursorPos(&LastPointer); }
};

// The innermost running loop, or null when no menu is tracked.
TTracker* gTracker = nullptr;
HWND gHotWnd = nullptr;  // bar hot tracking outside the loop
int gHotIndex = -1;
// True while the last key press reported was Alt itself, so Alt+F does not count as a lone Alt on
// release.
bool gAltAlone = false;
bool gSelectFirstNext = false;  // the next pop-up opens from the keyboard

bool Notify(const TTracker& t) { return !(t.Flags & TPM_NONOTIFY); }

// The accelerator of a caption: the character after a single '&', lower case.
std::string AccelOf(const std::string& text) {
  // Stopping one short of the end means a trailing '&' names no accelerator.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    // "&&" is a literal ampersand: in "A&&B &Copy" the pair is skipped and the result is "c".
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    // The lead byte gives the length of the UTF-8 character, so a letter such as 0xC3 0xA9 is
    // taken whole as two bytes.
    size_t n = 1;
    unsigned char c = static_cast<unsigned char>(text[i + 1]);
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    return AnsiLowerCase(text.substr(i + 1, n));
  }
  return {};
}

// Separators alone are excluded: a grayed item can still be highlighted, and Enabled is tested
// separately before anything is chosen.
bool Selectable(const TMenuEntry& e) { return !(e.Type & MFT_SEPARATOR); }
bool Enabled(const TMenuEntry& e) { return !(e.State & (MF_GRAYED | MF_DISABLED)); }

// Reports a highlighted item, first to the message filter and then to the owner. Index -1 is
// dropped here, so callers may pass a cleared selection.
void SendMenuSelect(TTracker& t, HMENU menu, int index, bool mouse) {
  if (!Notify(t) || !ValidMenu(menu) || index < 0 || size_t(index) >= menu->Items.size()) return;
  const TMenuEntry& e = menu->Items[size_t(index)];
  UINT flags = MF_HILITE | (e.State & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) |
               (e.Type & (MF_OWNERDRAW | MF_BITMAP | MF_SEPARATOR)) | (mouse ? MF_MOUSESELECT : 0u);
  UINT item = e.Id;
  // An item with a sub-menu is identified by position instead of id: the third item sends 2
  // together with MF_POPUP.
  if (e.SubMenu) {
    flags |= MF_POPUP;
    item = UINT(index);
  }
  MSG m{};
  m.hwnd = t.Owner;
  m.message = WM_MENUSELECT;
  m.wParam = MAKEWPARAM(WORD(item), WORD(flags));
  m.lParam = LPARAM(menu);
  GetCursorPos(&m.pt);
  CallMsgFilter(&m, MSGF_MENU);
  // The filter may have run code that destroyed the owner, hence the second test.
  if (IsWindow(t.Owner)) SendMessage(t.Owner, WM_MENUSELECT, m.wParam, m.lParam);
}

void RedrawBar(TTracker& t) {
  if (t.Bar && IsWindow(t.Owner)) {
    // The bar lies in the non-client area, so RDW_FRAME is needed to get it painted; UpdateWindow
    // then paints without waiting for the loop.
    RedrawWindow(t.Owner, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
    UpdateWindow(t.Owner);
  }
}

// Draws straight into the pop-up's window. Index -1 and menus that are not on screen are ignored,
// which lets SelectItem pass the old and new index untested.
void RedrawItem(HMENU menu, int index) {
  if (!ValidMenu(menu) || index < 0 || size_t(index) >= menu->Items.size() || !menu->Window) return;
  HDC dc = GetDC(menu->Window);
  DrawMenuEntry(gTracker ? gTracker->Owner : nullptr, menu, index, dc, ODA_SELECT, false);
  ReleaseDC(menu->Window, dc);
}

// Closes from the deepest pop-up down to level from: with three open and from = 1, levels 2 and 1
// go and level 0 stays. A from at or past the end closes nothing.
void CloseLevelsFrom(TTracker& t, size_t from) {
  while (t.Levels.size() > from) {
    // The level leaves the stack before the owner is told or the window destroyed, so code that
    // re-enters here does not find a half-closed level.
    TLevel l = t.Levels.back();
    t.Levels.pop_back();
    if (ValidMenu(l.Menu)) {
      l.Menu->Selected = -1;
      l.Menu->Window = nullptr;
      if (Notify(t) && IsWindow(t.Owner)) SendMessage(t.Owner, WM_UNINITMENUPOPUP, WPARAM(l.Menu), 0);
    }
    if (IsWindow(l.Wnd)) DestroyWindow(l.Wnd);
  }
  // A pending show for a closed level must not act on another menu that later takes the same
  // index.
  if (t.PendingLevel >= int(t.Levels.size())) t.PendingLevel = -1;
}

// Moves the highlight within one open level. A separator or an index past the end becomes -1,
// which clears the highlight.
void SelectItem(TTracker& t, size_t level, int index, bool mouse) {
  if (level >= t.Levels.size()) return;
  HMENU menu = t.Levels[level].Menu;
  if (!ValidMenu(menu)) return;
  if (index >= 0 && (size_t(index) >= menu->Items.size() || !Selectable(menu->Items[size_t(index)]))) index = -1;
  // Stops repeated mouse moves over one item from redrawing it and notifying the owner again.
  if (menu->Selected == index) return;
  int old = menu->Selected;
  menu->Selected = index;
  RedrawItem(menu, old);
  RedrawItem(menu, index);
  SendMenuSelect(t, menu, index, mouse);
}

// Opens a pop-up window for menu. place gets the window size and returns its position.
template <class P>
bool OpenLevel(TTracker& t, HMENU menu, int parentIndex, P place) {
  if (!ValidMenu(menu)) return false;
  // The owner may fill or change the menu in this message, so it has to come before the layout is
  // measured.
  if (Notify(t) && IsWindow(t.Owner))
    SendMessage(t.Owner, WM_INITMENUPOPUP, WPARAM(menu), MAKELPARAM(WORD(std::max(parentIndex, 0)), 0));
  // The handler may have destroyed the menu, emptied it or ended the loop.
  if (!ValidMenu(menu) || menu->Items.empty() || t.Done) return false;
  RegisterMenuWindowClass();
  SIZE size = LayoutPopupMenu(t.Owner, menu);
  POINT pos = place(size);
  HWND shadow = ShowMenuShadow(t.Owner, pos, size);
  HWND w = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, MENU_WINDOW_CLASS, "", WS_POPUP,
                          pos.x, pos.y, size.cx, size.cy, t.Owner, nullptr, nullptr, nullptr);
  if (!w) {
    // The shadow was made first and nothing else refers to it yet, so it has to be destroyed here.
    if (shadow) DestroyWindow(shadow);
    return false;
  }
  // The window's extra bytes hold the menu in the first slot and the shadow window in the second.
  SetWindowLongPtr(w, 0, LONG_PTR(menu));
  SetWindowLongPtr(w, sizeof(LONG_PTR), LONG_PTR(shadow));
  // Menu and level are linked to the window before it is shown, because UpdateWindow paints at
  // once. Showing it without activation leaves the active window as it was.
  menu->Window = w;
  menu->Selected = -1;
  t.Levels.push_back(TLevel{menu, w});
  ShowWindow(w, SW_SHOWNOACTIVATE);
  UpdateWindow(w);
  return true;
}

SIZE Screen() { return CurrentBackend().ScreenSize(); }

// The drop-down of a bar item, under it (above when there is no room below).
bool OpenBarItem(TTracker& t, int index, bool selectFirst);

// Opens the sub-menu of an item as level + 1. Returns false for an item that is disabled or has no
// sub-menu, before any open level is closed.
bool OpenSubMenu(TTracker& t, size_t level, int index, bool selectFirst) {
  if (level >= t.Levels.size()) return false;
  HMENU menu = t.Levels[level].Menu;
  if (!ValidMenu(menu) || index < 0 || size_t(index) >= menu->Items.size()) return false;
  const TMenuEntry& e = menu->Items[size_t(index)];
  if (!e.SubMenu || !Enabled(e)) return false;
  // Deeper levels go first, so that the new pop-up lands directly above its parent in the stack.
  CloseLevelsFrom(t, level + 1);
  RECT item;
  GetMenuItemRect(nullptr, menu, UINT(index), &item);
  RECT parent;
  GetWindowRect(t.Levels[level].Wnd, &parent);
  bool ok = OpenLevel(t, e.SubMenu, index, [&](SIZE s) {
    SIZE scr = Screen();
    // The sub-menu overlaps its parent by 3 pixels. With a parent from 700 to 900, a width of 150
    // and a screen of 1000, 897 + 150 does not fit, so x becomes 700 - 150 + 3 = 553.
    int x = parent.right - 3, y = item.top - 3;
    if (MenuRightToLeft(menu)) {
      // A right-to-left menu opens its sub-menus to the left, or to the right without room.
      x = int(parent.left) - int(s.cx) + 3;
      if (x < 0) x = std::min(int(parent.right) - 3, std::max(0, int(scr.cx) - int(s.cx)));
    } else if (x + s.cx > scr.cx) {
      x = std::max(0, int(parent.left) - int(s.cx) + 3);
    }
    // Too low for the screen: the pop-up slides up until its bottom edge fits, but not above 0.
    if (y + s.cy > scr.cy) y = std::max(0, int(scr.cy) - int(s.cy));
    return POINT{x, y};
  });
  // For the keyboard, the first item that is not a separator is highlighted, even if it is
  // disabled.
  if (ok && selectFirst) {
    HMENU sub = t.Levels.back().Menu;
    for (size_t i = 0; i < sub->Items.size(); ++i)
      if (Selectable(sub->Items[i])) {
        SelectItem(t, t.Levels.size() - 1, int(i), false);
        break;
      }
  }
  return ok;
}

// Selects a bar item and drops its menu, replacing whatever was open. The item becomes selected
// even when it has no sub-menu or is disabled; true means that a drop-down is really open.
bool OpenBarItem(TTracker& t, int index, bool selectFirst) {
  CloseLevelsFrom(t, 0);
  if (!ValidMenu(t.Bar) || index < 0 || size_t(index) >= t.Bar->Items.size()) return false;
  if (t.BarSel != index) {
    t.BarSel = index;
    SendMenuSelect(t, t.Bar, index, !t.Keyboard);
  }
  const TMenuEntry& e = t.Bar->Items[size_t(index)];
  bool ok = false;
  if (e.SubMenu && Enabled(e)) {
    RECT item;
    GetMenuItemRect(t.Owner, t.Bar, UINT(index), &item);
    ok = OpenLevel(t, e.SubMenu, index, [&](SIZE s) {
      SIZE scr = Screen();
      // Right to left the drop-down ends at the item's right edge.
      int x = MenuRightToLeft(t.Bar) ? std::max(0, int(item.right) - int(s.cx)) : int(item.left), y = item.bottom;
      // Flips above only when the whole menu fits there: an item from 560 to 580 on a 600-pixel
      // screen with a menu 200 high gives y = 360. Otherwise it stays below.
      if (y + s.cy > scr.cy && item.top - s.cy >= 0) y = item.top - s.cy;
      if (x + s.cx > scr.cx) x = std::max(0, int(scr.cx) - int(s.cx));
      return POINT{x, y};
    });
  }
  // Painted after the level was pushed, so MenuBarOpen already reports the open state to code that
  // asks during the redraw.
  RedrawBar(t);
  if (ok && selectFirst) {
    HMENU sub = t.Levels.back().Menu;
    for (size_t i = 0; i < sub->Items.size(); ++i)
      if (Selectable(sub->Items[i])) {
        SelectItem(t, 0, int(i), false);
        break;
      }
  }
  return ok;
}

// Highlights a bar item without dropping its menu, and closes any drop-down that was open.
void SelectBar(TTracker& t, int index) {
  CloseLevelsFrom(t, 0);
  if (t.BarSel != index) {
    t.BarSel = index;
    SendMenuSelect(t, t.Bar, index, !t.Keyboard);
  }
  RedrawBar(t);
}

// Only records the choice. The owner gets the command from the entry point after the menus are
// closed.
void Execute(TTracker& t, UINT id) {
  t.Chosen = true;
  t.Command = id;
  t.Done = true;
}

// Enter on an item, or its accelerator: open its sub-menu or choose it.
void Activate(TTracker& t, HMENU menu, int index) {
  if (!ValidMenu(menu) || index < 0 || size_t(index) >= menu->Items.size()) return;
  const TMenuEntry& e = menu->Items[size_t(index)];
  // With nothing dropped down the item is on the bar itself. A disabled one without a sub-menu is
  // highlighted but not chosen.
  if (menu == t.Bar && t.Levels.empty()) {
    if (e.SubMenu) OpenBarItem(t, index, true);
    else if (Enabled(e)) Execute(t, e.Id);
    else SelectBar(t, index);
    return;
  }
  // The stack size serves as "not found": a menu that is no longer open is ignored.
  size_t level = t.Levels.size();
  for (size_t l = 0; l < t.Levels.size(); ++l)
    if (t.Levels[l].Menu == menu) level = l;
  if (level == t.Levels.size()) return;
  SelectItem(t, level, index, false);
  if (e.SubMenu) OpenSubMenu(t, level, index, true);
  else if (Enabled(e) && Selectable(e)) Execute(t, e.Id);
}

// Steps through the items with wrap-around, skipping separators. From -1 it starts at the first or
// last item according to step; from 3 of 4 items, step 1 gives (3 + 1 + 4) % 4 = 0. The start item
// is tried last, and -1 means there is nothing to select.
int NextSelectable(HMENU menu, int from, int step) {
  int n = int(menu->Items.size());
  if (n == 0) return -1;
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
    if (Selectable(menu->Items[size_t(i)])) return i;
  }
  return -1;
}

// Looks a typed character up in the deepest open menu, or in the bar when none is open. A single
// match is activated, several are cycled through, and without a match the owner decides through
// WM_MENUCHAR. Owner-drawn items are left out, so their accelerators are up to the owner.
void MenuChar(TTracker& t, char32_t ch) {
  HMENU menu = t.Levels.empty() ? t.Bar : t.Levels.back().Menu;
  if (!ValidMenu(menu)) return;
  std::string key;
  Utf8Append(key, ch);
  key = AnsiLowerCase(key);
  std::vector<int> matches;
  for (size_t i = 0; i < menu->Items.size(); ++i)
    if (Selectable(menu->Items[i]) && !(menu->Items[i].Type & MFT_OWNERDRAW) && AccelOf(menu->Items[i].Text) == key)
      matches.push_back(int(i));
  if (matches.size() == 1) {
    Activate(t, menu, matches[0]);
    return;
  }
  if (matches.size() > 1) {
    int cur = t.Levels.empty() ? t.BarSel : menu->Selected;
    int next = matches[0];
    // Takes the next match after the current item, wrapping to the first: matches 1, 4 and 6 with
    // 4 selected give 6, and with 6 selected give 1.
    for (int m : matches)
      if (m > cur) {
        next = m;
        break;
      }
    if (t.Levels.empty()) SelectBar(t, next);
    else SelectItem(t, t.Levels.size() - 1, next, false);
    return;
  }
  LRESULT r = 0;
  if (IsWindow(t.Owner))
    r = SendMessage(t.Owner, WM_MENUCHAR, MAKEWPARAM(WORD(ch), WORD(t.Levels.empty() ? 0u : UINT(MF_POPUP))), LPARAM(menu));
  if (!ValidMenu(menu)) return;
  // The owner's reply carries an item position in the low word and the action in the high word.
  int index = LOWORD(DWORD_PTR(r));
  switch (HIWORD(DWORD_PTR(r))) {
    case MNC_CLOSE: t.Done = true; break;
    case MNC_EXECUTE: Activate(t, menu, index); break;
    case MNC_SELECT:
      if (t.Levels.empty()) SelectBar(t, index);
      else SelectItem(t, t.Levels.size() - 1, index, false);
      break;
    default: MessageBeep(0); break;
  }
}

// In a right-to-left menu the arrow keys follow the screen: sub-menus open to the left and
// the bar runs from the right, so Left opens a sub-menu or goes to the next bar item and
// Right closes one or goes to the previous bar item. A message filter that has turned the
// key round already (mirrored) has read it in the menu's direction: it is not turned again.
WPARAM MenuDirectionKey(const TTracker& t, WPARAM vk, bool mirrored) {
  if (mirrored || (vk != VK_LEFT && vk != VK_RIGHT)) return vk;
  // The deepest open menu decides the direction, since the key acts on that one.
  HMENU m = t.Levels.empty() ? t.Bar : t.Levels.back().Menu;
  if (!MenuRightToLeft(m)) return vk;
  return vk == VK_LEFT ? VK_RIGHT : VK_LEFT;
}

// Left and Right arrive already turned by MenuDirectionKey, so here Left means back and Right
// means forward in the menu's reading direction.
void KeyDown(TTracker& t, UINT msg, WPARAM vk) {
  bool hasLevels = !t.Levels.empty();
  HMENU top = hasLevels ? t.Levels.back().Menu : nullptr;
  switch (vk) {
    case VK_MENU:
    case VK_F10:
      t.Done = true;
      return;
    case VK_ESCAPE:
      // Escape peels off one level at a time. After the last drop-down closes, the bar stays
      // selected and a further Escape ends the loop; a TrackPopupMenu menu has no bar to return to
      // and ends with its first level.
      if (!hasLevels || (t.Popup && t.Levels.size() == 1)) {
        t.Done = true;
      } else {
        CloseLevelsFrom(t, t.Levels.size() - 1);
        if (t.Levels.empty()) RedrawBar(t);
      }
      return;
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
      if (hasLevels && ValidMenu(top)) {
        int from = top->Selected;
        int step = (vk == VK_UP || vk == VK_END) ? -1 : 1;
        // Starting from -1 makes Home search forward from the first item and End backward from the
        // last.
        if (vk == VK_HOME || vk == VK_END) from = -1;
        int next = NextSelectable(top, from, step);
        CloseLevelsFrom(t, t.Levels.size());
        SelectItem(t, t.Levels.size() - 1, next, false);
      } else if (t.Bar && t.BarSel >= 0) {
        // On the bar alone, any of these four keys drops the selected item's menu.
        OpenBarItem(t, t.BarSel, true);
      }
      return;
    case VK_LEFT:
      if (t.Levels.size() >= 2) {
        CloseLevelsFrom(t, t.Levels.size() - 1);
      } else if (t.Bar && ValidMenu(t.Bar) && !t.Bar->Items.empty()) {
        int n = int(t.Bar->Items.size());
        // Adding n keeps the remainder from going negative: from item 0 of 3 the result is 2. The
        // new item's menu is dropped only if one was open before.
        int next = (std::max(t.BarSel, 0) - 1 + n) % n;
        if (hasLevels) OpenBarItem(t, next, true);
        else SelectBar(t, next);
      }
      return;
    case VK_RIGHT:
      // An enabled sub-menu opens first; otherwise Right moves on along the bar, and in a pop-up
      // without a bar it does nothing.
      if (hasLevels && ValidMenu(top) && top->Selected >= 0 && top->Items[size_t(top->Selected)].SubMenu &&
          Enabled(top->Items[size_t(top->Selected)])) {
        OpenSubMenu(t, t.Levels.size() - 1, top->Selected, true);
      } else if (t.Bar && ValidMenu(t.Bar) && !t.Bar->Items.empty()) {
        int n = int(t.Bar->Items.size());
        int next = (t.BarSel + 1) % n;
        if (hasLevels) OpenBarItem(t, next, true);
        else SelectBar(t, next);
      }
      return;
    case VK_RETURN:
      if (hasLevels && ValidMenu(top) && top->Selected >= 0) Activate(t, top, top->Selected);
      else if (!hasLevels && t.Bar && t.BarSel >= 0) Activate(t, t.Bar, t.BarSel);
      return;
    default: (void)msg; return;
  }
}

// Where a screen point is: a level and item, or a bar item.
struct THit {
  // -1 means no hit. InMenu can be true with Item at -1, when the point is on a pop-up but not on
  // an item.
  int Level = -1;
  int Item = -1;
  int BarItem = -1;
  bool InMenu = false;
};

THit HitTest(TTracker& t, POINT pt) {
  THit h;
  // Searched from the top level down, because a sub-menu overlaps the edge of its parent and must
  // win there.
  for (size_t l = t.Levels.size(); l-- > 0;) {
    RECT wr;
    if (!IsWindow(t.Levels[l].Wnd) || !GetWindowRect(t.Levels[l].Wnd, &wr) || !RectContains(wr, pt) ||
        !InWindowShape(t.Levels[l].Wnd, pt))
      continue;
    h.Level = int(l);
    h.InMenu = true;
    // Item rectangles are in the pop-up's client coordinates, the incoming point in screen
    // coordinates.
    POINT c = pt;
    ScreenToClient(t.Levels[l].Wnd, &c);
    HMENU m = t.Levels[l].Menu;
    for (size_t i = 0; i < m->Items.size(); ++i)
      if (RectContains(m->Items[i].Rect, c)) h.Item = int(i);
    return h;
  }
  if (t.Bar && IsWindow(t.Owner) && GetMenu(t.Owner) == t.Bar) {
    h.BarItem = MenuBarItemFromPoint(t.Owner, pt);
    if (h.BarItem >= 0) h.InMenu = true;
  }
  return h;
}

UINT ShowDelay() {
  // The default in milliseconds, which stands if the system call writes nothing.
  UINT delay = 400;
  SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &delay, 0);
  return delay;
}

// After the show delay on an item: its sub-menu opens, other sub-menus of the level close.
void ShowPending(TTracker& t) {
  int level = t.PendingLevel;
  t.PendingLevel = -1;
  if (level < 0 || size_t(level) >= t.Levels.size()) return;
  HMENU m = t.Levels[size_t(level)].Menu;
  if (!ValidMenu(m)) return;
  if (m->Selected >= 0 && m->Items[size_t(m->Selected)].SubMenu) {
    // That sub-menu is already open; opening it again would close and rebuild it along with
    // everything above it.
    if (size_t(level) + 1 < t.Levels.size() && m->Items[size_t(m->Selected)].SubMenu == t.Levels[size_t(level) + 1].Menu)
      return;
    OpenSubMenu(t, size_t(level), m->Selected, false);
  } else {
    CloseLevelsFrom(t, size_t(level) + 1);
  }
}

// Defers ShowPending for a level that must be open. Setting the same timer id on the same window
// restarts the delay, so a sub-menu opens only once the pointer has paused.
void ScheduleShow(TTracker& t, int level) {
  t.PendingLevel = level;
  UINT delay = ShowDelay();
  if (delay == 0) {
    ShowPending(t);
    return;
  }
  SetTimer(t.Levels[size_t(level)].Wnd, kShowTimer, delay, nullptr);
}

// Non-client messages are included because the menu bar lies outside the client area.
bool IsButtonDown(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK ||
         msg == WM_NCLBUTTONDOWN || msg == WM_NCRBUTTONDOWN || msg == WM_NCLBUTTONDBLCLK || msg == WM_NCRBUTTONDBLCLK ||
         msg == WM_MBUTTONDOWN || msg == WM_NCMBUTTONDOWN;
}
bool IsButtonUp(UINT msg) {
  return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_NCLBUTTONUP || msg == WM_NCRBUTTONUP;
}
bool IsMouse(UINT msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK);
}

// Moves highlight and schedule sub-menus, presses open or close menus, and a release chooses an
// item.
void Mouse(TTracker& t, const MSG& m) {
  if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
    bool moved = m.pt.x != t.LastPointer.x || m.pt.y != t.LastPointer.y;
    t.LastPointer = m.pt;
    if (!moved && t.Keyboard) return;
  }
  THit h = HitTest(t, m.pt);
  if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
    if (h.Level >= 0) {
      HMENU menu = t.Levels[size_t(h.Level)].Menu;
      int before = menu->Selected;
      // The pointer is on the item whose sub-menu is the next level, so that level stays open. A
      // timer still running from a detour over another item finds it open and changes nothing.
      bool keepsChild = size_t(h.Level) + 1 < t.Levels.size() && h.Item >= 0 &&
                        menu->Items[size_t(h.Item)].SubMenu == t.Levels[size_t(h.Level) + 1].Menu;
      SelectItem(t, size_t(h.Level), h.Item, true);
      if (keepsChild) return;
      // A delay is started only if there is something to do: a sub-menu to open, or a deeper level
      // to close.
      if (menu->Selected != before || (h.Item >= 0 && menu->Items[size_t(h.Item)].SubMenu))
        if (size_t(h.Level) + 1 < t.Levels.size() || (h.Item >= 0 && menu->Items[size_t(h.Item)].SubMenu))
          ScheduleShow(t, h.Level);
    } else if (h.BarItem >= 0 && h.BarItem != t.BarSel) {
      // Once one drop-down is open, sliding along the bar opens the others; before that only the
      // highlight moves.
      if (!t.Levels.empty()) OpenBarItem(t, h.BarItem, false);
      else SelectBar(t, h.BarItem);
    }
    return;
  }
  if (IsButtonDown(m.message)) {
    t.ButtonDown = true;
    if (h.Level >= 0 && h.Item >= 0) {
      SelectItem(t, size_t(h.Level), h.Item, true);
      HMENU menu = t.Levels[size_t(h.Level)].Menu;
      if (menu->Items[size_t(h.Item)].SubMenu) OpenSubMenu(t, size_t(h.Level), h.Item, false);
    } else if (h.BarItem >= 0) {
      // A second press on the bar item whose menu is open closes the menu.
      if (h.BarItem == t.BarSel && !t.Levels.empty()) t.Done = true;
      else {
        t.Keyboard = false;
        OpenBarItem(t, h.BarItem, false);
      }
    }
    return;
  }
  if (IsButtonUp(m.message)) {
    // A release counts only after a press that belongs to the menu, so both click-click and
    // press-drag-release work.
    if (h.Level >= 0 && h.Item >= 0 && t.ButtonDown) {
      HMENU menu = t.Levels[size_t(h.Level)].Menu;
      const TMenuEntry& e = menu->Items[size_t(h.Item)];
      if (!e.SubMenu && Selectable(e) && Enabled(e) && menu->Selected == h.Item) Execute(t, e.Id);
    }
  }
}

// Makes a tracker current for the length of a block, and closes its menus on every way out,
// exceptions included.
struct TLoopScope {
  TTracker& T;
  explicit TLoopScope(TTracker& t) : T(t) {
    t.Outer = gTracker;
    gTracker = &t;
  }
  ~TLoopScope() {
    try {
      Close();
    } catch (...) {
      // Closing while an exception unwinds: the windows are gone either way.
    }
    // Restored only after Close, so that redraws and messages sent while closing still find this
    // tracker.
    gTracker = T.Outer;
  }
  void Close() {
    CloseLevelsFrom(T, 0);
    int sel = T.BarSel;
    // Cleared before the redraw, so that MenuBarSelected reports no selection when the bar is
    // painted.
    T.BarSel = -1;
    if (T.Bar && sel >= 0) RedrawBar(T);
    if (IsWindow(T.Owner)) {
      if (Notify(T)) {
        MSG m{};
        m.hwnd = T.Owner;
        m.message = WM_MENUSELECT;
        // Flags of 0xFFFF with a null menu are the standard notice that the menu has closed; it
        // goes out before WM_EXITMENULOOP.
        m.wParam = MAKEWPARAM(0, 0xFFFF);
        m.lParam = 0;
        GetCursorPos(&m.pt);
        CallMsgFilter(&m, MSGF_MENU);
        SendMessage(T.Owner, WM_MENUSELECT, m.wParam, 0);
      }
      SendMessage(T.Owner, WM_EXITMENULOOP, T.Popup ? TRUE : FALSE, 0);
    }
  }
};

// Pumps messages until the tracker is done, its owner is gone or a pop-up has no level left. A
// message is first looked at without removal, so one that ends the loop can stay in the queue.
void RunLoop(TTracker& t) {
  while (!t.Done) {
    if (!IsWindow(t.Owner)) break;
    if (t.Levels.empty() && t.Popup) break;
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!t.IdleSent) {
        t.IdleSent = true;
        if (Notify(t) && IsWindow(t.Owner))
          SendMessage(t.Owner, WM_ENTERIDLE, MSGF_MENU, LPARAM(t.Levels.empty() ? t.Owner : t.Levels.back().Wnd));
        // The idle handler may have posted something, so the queue is checked again before
        // waiting.
        continue;
      }
      WaitMessage();
      continue;
    }
    t.IdleSent = false;
    if (m.message == WM_QUIT) break;  // left for the outer loop
    if (IsButtonDown(m.message) && !HitTest(t, m.pt).InMenu) break;  // the click stays for its window
    PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
    // Kept to notice a filter that swaps Left and Right, since such a key must not be turned a
    // second time.
    const WPARAM sent = m.wParam;
    if (CallMsgFilter(&m, MSGF_MENU)) continue;
    UINT msg = m.message;
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
      t.Keyboard = true;
      const bool turned = (sent == VK_LEFT && m.wParam == VK_RIGHT) || (sent == VK_RIGHT && m.wParam == VK_LEFT);
      KeyDown(t, msg, MenuDirectionKey(t, m.wParam, turned));
      // Translation produces the WM_CHAR that MenuChar works on. After Done it is skipped, so that
      // no character is left over for the owner.
      if (!t.Done) TranslateMessage(&m);
    } else if (msg == WM_CHAR || msg == WM_SYSCHAR) {
      // Control characters such as Enter (13) and Escape (27) were already handled as key presses.
      if (m.wParam >= 32) MenuChar(t, char32_t(m.wParam));
    } else if (msg == WM_KEYUP || msg == WM_SYSKEYUP || msg == WM_DEADCHAR || msg == WM_SYSDEADCHAR) {
      // consumed by the menu
    } else if (IsMouse(msg)) {
      Mouse(t, m);
    } else if (msg == WM_TIMER && m.wParam == kShowTimer && GetClassNameStr(m.hwnd) == MENU_WINDOW_CLASS) {
      KillTimer(m.hwnd, kShowTimer);
      ShowPending(t);
    } else {
      // Painting and other windows' messages go on as usual while the menu is open.
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
}

// The loop starts: whoever held the mouse loses it (the press that opened the menu ends in
// the menu, so its holder never sees the release), then WM_ENTERMENULOOP and WM_INITMENU
// to the owner.
void BeginTrack(TTracker& t, HMENU initMenu) {
  if (GetCapture()) ReleaseCapture();
  if (IsWindow(t.Owner)) {
    SendMessage(t.Owner, WM_ENTERMENULOOP, t.Popup ? TRUE : FALSE, 0);
    // TPM_NONOTIFY suppresses WM_INITMENU but not WM_ENTERMENULOOP. Either handler may replace the
    // menu, so callers test it again afterwards.
    if (Notify(t)) SendMessage(t.Owner, WM_INITMENU, WPARAM(initMenu), 0);
  }
}

}  // namespace

namespace winsys {

// Only forgets the state: no window is closed and no message is sent.
void ResetMenuLoopState() {
  gTracker = nullptr;
  gHotWnd = nullptr;
  gHotIndex = -1;
  gAltAlone = false;
  gSelectFirstNext = false;
}

void SelectFirstOnNextPopup() { gSelectFirstNext = true; }

HWND MenuLoopOwner() { return gTracker ? gTracker->Owner : nullptr; }

// -1 unless the innermost loop tracks this window's bar; a TrackPopupMenu loop on the same owner
// does not count.
int MenuBarSelected(HWND h) { return gTracker && gTracker->Owner == h && gTracker->Bar ? gTracker->BarSel : -1; }
bool MenuBarOpen(HWND h) { return gTracker && gTracker->Owner == h && gTracker->Bar && !gTracker->Levels.empty(); }
int MenuBarHot(HWND h) { return h == gHotWnd ? gHotIndex : -1; }

// One keyboard-driven loop anywhere in the chain is enough to show the underlines.
bool MenuNoAccel(HWND h) {
  if (!AcceleratorsHidden(h)) return false;
  for (TTracker* t = gTracker; t; t = t->Outer)
    if (t->Keyboard) return false;
  return true;
}

int MenuBarItemFromPoint(HWND h, POINT screen) {
  if (!Valid(h) || !ValidMenu(h->Menu)) return -1;
  EnsureMenuBarLayout(h);
  // Bar item rectangles are relative to the window's corner, not its client area: a point at (130,
  // 60) in a window at (100, 50) is tested as (30, 10).
  POINT o = WindowOriginOnScreen(h);
  POINT p{screen.x - o.x, screen.y - o.y};
  for (size_t i = 0; i < h->Menu->Items.size(); ++i)
    if (RectContains(h->Menu->Items[i].Rect, p) && !(h->Menu->Items[i].Type & MFT_SEPARATOR)) return int(i);
  return -1;
}

// Marks every nested loop of this owner as done, and drops the hot item so that no stale handle
// remains.
void MenuWindowGone(HWND h) {
  for (TTracker* t = gTracker; t; t = t->Outer)
    if (t->Owner == h) t->Done = true;
  if (gHotWnd == h) {
    gHotWnd = nullptr;
    gHotIndex = -1;
  }
}

// The inner block closes the menus and sends WM_EXITMENULOOP before WM_COMMAND is posted. start
// runs inside it because opening and painting rely on the current tracker.
static void RunBarLoop(TTracker& t, const std::function<void()>& start) {
  {
    TLoopScope scope(t);
    start();
    RunLoop(t);
  }
  if (t.Chosen && IsWindow(t.Owner)) PostMessage(t.Owner, WM_COMMAND, MAKEWPARAM(WORD(t.Command), 0), 0);
}

void MenuBarMouseDown(HWND h, POINT screen) {
  h = TopLevelOf(h);
  if (!Valid(h) || !ValidMenu(h->Menu) || gTracker) return;
  int index = MenuBarItemFromPoint(h, screen);
  if (index < 0) return;
  if (gHotWnd == h) gHotIndex = -1;
  TTracker t;
  t.Owner = h;
  t.Bar = h->Menu;
  // The press that opened the menu counts, so dragging to an item and releasing there chooses it.
  t.ButtonDown = true;
  BeginTrack(t, t.Bar);
  // The owner may have destroyed or replaced its bar in BeginTrack. No TLoopScope exists yet, so
  // the matching WM_EXITMENULOOP is sent by hand.
  if (!ValidMenu(t.Bar) || GetMenu(h) != t.Bar) {
    if (IsWindow(h)) SendMessage(h, WM_EXITMENULOOP, FALSE, 0);
    return;
  }
  RunBarLoop(t, [&] { OpenBarItem(t, index, false); });
}

// Starts bar tracking from the keyboard. Key 0 only highlights the first bar item; any other key
// is looked up as an accelerator, and a window without a menu answers it with a beep.
void MenuKeyCommand(HWND h, UINT key) {
  // A child window has no menu bar: the command is its top-level window's to handle.
  if (!Valid(h) || gTracker || !IsTopLevel(h)) return;
  if (key == ' ' || key == '-') return;  // the window menus: not there
  if (!ValidMenu(h->Menu) || h->Menu->Items.empty()) {
    if (key) MessageBeep(0);
    return;
  }
  TTracker t;
  t.Owner = h;
  t.Bar = h->Menu;
  t.Keyboard = true;
  BeginTrack(t, t.Bar);
  if (!ValidMenu(t.Bar) || GetMenu(h) != t.Bar) {
    if (IsWindow(h)) SendMessage(h, WM_EXITMENULOOP, FALSE, 0);
    return;
  }
  RunBarLoop(t, [&] {
    if (key == 0) {
      int first = NextSelectable(t.Bar, -1, 1);
      t.BarSel = first;
      SendMenuSelect(t, t.Bar, first, false);
      RedrawBar(t);
    } else {
      MenuChar(t, char32_t(key));
      if (t.BarSel < 0 && !t.Chosen) t.Done = true;  // no such accelerator
    }
  });
}

void MenuBarHotTrack(HWND h, POINT screen, bool inside) {
  if (gTracker || !Valid(h) || !ValidMenu(h->Menu)) return;
  int index = inside ? MenuBarItemFromPoint(h, screen) : -1;
  // Without this test each mouse move would repaint the bar.
  if (gHotWnd == h && gHotIndex == index) return;
  HWND old = gHotWnd;
  gHotWnd = index >= 0 ? h : nullptr;
  gHotIndex = index;
  if (old && old != h && IsWindow(old)) RedrawWindow(old, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
  if (index >= 0) {
    TRACKMOUSEEVENT tme;
    // The bar is non-client area, so the leave notice has to be requested for that area.
    tme.dwFlags = TME_LEAVE | TME_NONCLIENT;
    tme.hwndTrack = h;
    TrackMouseEvent(&tme);
  }
}

void MenuAltKeyDown(UINT msg, WPARAM vk) {
  gAltAlone = msg == WM_SYSKEYDOWN && vk == WPARAM(VK_MENU);
}

// Tells whether this key release should start the menu: Alt pressed and released with no other key
// press between, or F10. Any system key release clears the Alt state.
bool MenuAltKeyUp(HWND h, UINT msg, WPARAM vk) {
  (void)h;
  if (msg != WM_SYSKEYUP) return false;
  bool start = (vk == WPARAM(VK_MENU) && gAltAlone) || vk == WPARAM(VK_F10);
  gAltAlone = false;
  return start;
}

}  // namespace winsys

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params) {
  // Taken and cleared before any test, so a call that fails does not pass the request on to a
  // later menu.
  const bool selectFirst = gSelectFirstNext;
  gSelectFirstNext = false;
  if (!ValidMenu(menu) || !IsWindow(owner)) return FALSE;
  // A pop-up inside a running loop has to be asked for with TPM_RECURSE.
  if (gTracker && !(flags & TPM_RECURSE)) return FALSE;
  TTracker t;
  t.Owner = owner;
  t.Popup = true;
  t.Flags = flags;
  // A button already held counts as pressed in the menu, so letting go over an item chooses it.
  t.ButtonDown = GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0;
  BeginTrack(t, menu);
  if (!ValidMenu(menu) || !IsWindow(owner)) {
    if (IsWindow(owner)) SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
    return FALSE;
  }
  {
    TLoopScope scope(t);
    bool shown = OpenLevel(t, menu, 0, [&](SIZE s) {
      SIZE scr = Screen();
      int px = x, py = y;
      if (flags & TPM_RIGHTALIGN) px -= s.cx;
      else if (flags & TPM_CENTERALIGN) px -= s.cx / 2;
      if (flags & TPM_BOTTOMALIGN) py -= s.cy;
      else if (flags & TPM_VCENTERALIGN) py -= s.cy / 2;
      // A menu that does not fit flips to the other side of the point: x = 900 with width 200 on a
      // 1000-pixel screen gives 700. If that would be negative, or the caller asked for another
      // alignment, it is pushed against the edge instead.
      if (px + s.cx > scr.cx) px = (px - s.cx >= 0 && !(flags & (TPM_RIGHTALIGN | TPM_CENTERALIGN))) ? px - s.cx : scr.cx - s.cx;
      if (py + s.cy > scr.cy) py = (py - s.cy >= 0 && !(flags & (TPM_BOTTOMALIGN | TPM_VCENTERALIGN))) ? py - s.cy : scr.cy - s.cy;
      if (params && !RectEmpty(params->rcExclude)) {
        RECT ex = params->rcExclude;
        RECT mr{px, py, px + s.cx, py + s.cy};
        // Moves only a menu that overlaps the excluded rectangle: below or above it with
        // TPM_VERTICAL, otherwise to its right or left.
        if (!RectEmpty(RectIntersect(ex, mr))) {
          if (flags & TPM_VERTICAL) py = ex.bottom + s.cy <= scr.cy ? ex.bottom : ex.top - s.cy;
          else px = ex.right + s.cx <= scr.cx ? ex.right : ex.left - s.cx;
        }
      }
      return POINT{std::max(0, px), std::max(0, py)};
    });
    // Opened from the keyboard: its first item is highlighted, as a menu bar's drop-down.
    if (shown && selectFirst) {
      const int first = NextSelectable(menu, -1, 1);
      if (first >= 0) SelectItem(t, 0, first, false);
    }
    if (shown) RunLoop(t);
  }
  // Nothing was chosen. With TPM_RETURNCMD the result is a command id, so 0 stands for none;
  // otherwise TRUE says only that the call went through.
  if (!t.Chosen) return (flags & TPM_RETURNCMD) ? 0 : TRUE;
  if (flags & TPM_RETURNCMD) return BOOL(t.Command);
  if (IsWindow(owner)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(WORD(t.Command), 0), 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
  if (!gTracker) return FALSE;
  // Ends just the innermost loop; outer ones keep running.
  gTracker->Done = true;
  // The empty message wakes a loop that sits in WaitMessage, which would otherwise not notice Done
  // until the next input.
  PostMessage(nullptr, WM_NULL, 0, 0);
  return TRUE;
}

HWND GetMenuLoopOwner() { return MenuLoopOwner(); }

// Underlines show if the system setting asks for them or the top-level window has them switched
// on. A null or invalid window counts as hidden when the setting is off.
bool AcceleratorsHidden(HWND h) {
  BOOL cues = FALSE;
  SystemParametersInfo(SPI_GETKEYBOARDCUES, 0, &cues, 0);
  if (cues) return false;
  HWND top = h && Valid(h) ? TopLevelOf(h) : nullptr;
  return !(top && Valid(top) && top->AccelShown);
}
