// Menu objects: creation, destruction and the item functions.
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/win/MenuInternal.h"
#include "platform/win/WinInternal.h"

using namespace winsys;

namespace {

// The set holds a handle from NewMenu until Destroy or ResetMenus takes it out, and ValidMenu
// looks handles up here. Being a function-local static, it is built on first use, whatever order
// other statics are set up in.
std::unordered_set<HMENU>& LiveMenus() {
  static std::unordered_set<HMENU> menus;
  return menus;
}

HMENU NewMenu(bool popup) {
  auto* m = new HMENU__;
  m->Popup = popup;
  LiveMenus().insert(m);
  return m;
}

// The menu and index of an item by position or (searching sub-menus) by command.
bool Locate(HMENU menu, UINT item, bool byPosition, HMENU* owner, int* index, int depth = 0) {
  // Menus can be nested in a loop, so the search gives up below 32 levels instead of recursing
  // without end. On failure the two outputs are left unset, and callers may read them only after a
  // true result.
  if (!ValidMenu(menu) || depth > 32) return false;
  if (byPosition) {
    // Positions are unsigned, so a caller's -1 arrives as the largest UINT and fails here like
    // other positions past the end. Positions count in this menu alone and never reach into
    // sub-menus.
    if (item >= menu->Items.size()) return false;
    *owner = menu;
    *index = int(item);
    return true;
  }
  // Commands are looked up in three passes: plain items of this menu, then the sub-menus depth
  // first, then items that carry a sub-menu. With command 100 both here and inside an earlier
  // sub-menu, the one here wins.
  for (size_t i = 0; i < menu->Items.size(); ++i) {
    const TMenuEntry& e = menu->Items[i];
    if (!e.SubMenu && e.Id == item) {
      *owner = menu;
      *index = int(i);
      return true;
    }
  }
  for (const TMenuEntry& e : menu->Items)
    if (e.SubMenu && Locate(e.SubMenu, item, false, owner, index, depth + 1)) return true;
  // A sub-menu item found by its command id (set through MIIM_ID).
  for (size_t i = 0; i < menu->Items.size(); ++i)
    if (menu->Items[i].SubMenu && menu->Items[i].Id == item && item != 0) {
      *owner = menu;
      *index = int(i);
      return true;
    }
  return false;
}

// Something about the menu changed: its layout is measured again and a shown menu or
// bar is repainted.
void Changed(HMENU m, int index = -1) {
  // LayoutMenuBar compares this counter with the value it stored at its last layout, so raising it
  // makes the bar's rectangles stale.
  ++m->Changes;
  // With a valid index only that entry is measured again. The default of -1 resets all of them,
  // which is what callers need after inserting or removing, when indices have shifted.
  if (index >= 0 && index < int(m->Items.size())) m->Items[size_t(index)].Measured = false;
  else
    for (auto& e : m->Items) e.Measured = false;
  // Erasing as well lets a new Background brush from SetMenuInfo reach the parts of the window,
  // since WM_ERASEBKGND is where that brush is used.
  if (m->Window && IsWindow(m->Window)) InvalidateRect(m->Window, nullptr, TRUE);
}

// The entry a classic call describes (MF_ flags).
void FromFlags(TMenuEntry& e, UINT flags, UINT_PTR newItem, LPCSTR item) {
  // The MF_ and MFT_ constants share their bit values, so one flags word can be split by masks
  // into the type here and the state below.
  e.Type = flags & (MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_RIGHTJUSTIFY | MFT_OWNERDRAW | MFT_BITMAP | MFT_SEPARATOR);
  if (flags & MF_OWNERDRAW) e.Type |= MFT_OWNERDRAW;
  e.State = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  // ModifyMenu passes an entry already in use, so what the old item held is cleared first. The
  // Checked and Unchecked bitmaps are not touched and survive the change.
  e.SubMenu = nullptr;
  e.Id = 0;
  // For a pop-up, newItem is a menu handle and the Id stays 0. That is why the last pass of Locate
  // refuses to match command 0: it would hit the first such entry.
  if (flags & MF_POPUP) {
    HMENU sub = reinterpret_cast<HMENU>(newItem);
    // A handle that is not a live menu is dropped, leaving an entry with neither sub-menu nor
    // command.
    e.SubMenu = ValidMenu(sub) ? sub : nullptr;
    if (e.SubMenu) e.SubMenu->Popup = true;
  } else {
    e.Id = UINT(newItem);
  }
  e.Text.clear();
  e.Bitmap = nullptr;
  e.Data = 0;
  if (flags & MF_SEPARATOR) return;
  // The item pointer is a string only when neither flag is set. Otherwise it carries a bitmap
  // handle or the owner's data value and must not be read as text. The bitmap flag is tested
  // first.
  if (flags & MF_BITMAP) e.Bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(item));
  else if (flags & MF_OWNERDRAW) e.Data = reinterpret_cast<ULONG_PTR>(item);
  else if (item) e.Text = item;
  e.Measured = false;
}

// Two UINTs, 8 bytes, cover cbSize and fMask, the fields that are read before the mask decides
// which others count.
bool ValidInfo(const MENUITEMINFO* info) { return info && info->cbSize >= sizeof(UINT) * 2; }

// Only the fields named in the mask are written, so on an existing entry the others keep their
// values. InsertMenuItem starts from a fresh entry, where they keep their defaults.
void ApplyInfo(TMenuEntry& e, const MENUITEMINFO* info) {
  UINT mask = info->fMask;
  // The older combined form: the type decides whether dwTypeData is a bitmap handle or a string.
  // The separate MIIM_FTYPE, MIIM_STRING and MIIM_BITMAP below set one thing each, whatever the
  // type.
  if (mask & MIIM_TYPE) {
    e.Type = info->fType;
    if (info->fType & MFT_BITMAP) e.Bitmap = reinterpret_cast<HBITMAP>(info->dwTypeData);
    else if (!(info->fType & (MFT_SEPARATOR | MFT_OWNERDRAW))) e.Text = info->dwTypeData ? info->dwTypeData : "";
  }
  if (mask & MIIM_FTYPE) e.Type = info->fType;
  if (mask & MIIM_STRING) e.Text = info->dwTypeData ? info->dwTypeData : "";
  // The state is replaced as a whole: a caller that wants to change one bit has to pass the others
  // along, or they are cleared.
  if (mask & MIIM_STATE) e.State = info->fState & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT);
  if (mask & MIIM_ID) e.Id = info->wID;
  if (mask & MIIM_SUBMENU) {
    e.SubMenu = ValidMenu(info->hSubMenu) ? info->hSubMenu : nullptr;
    if (e.SubMenu) e.SubMenu->Popup = true;
  }
  if (mask & MIIM_CHECKMARKS) {
    e.Checked = info->hbmpChecked;
    e.Unchecked = info->hbmpUnchecked;
  }
  if (mask & MIIM_DATA) e.Data = info->dwItemData;
  if (mask & MIIM_BITMAP) e.Bitmap = info->hbmpItem;
  e.Measured = false;
}

void Destroy(HMENU m, int depth) {
  // The validity test also ends the recursion when a menu is reached a second time, through a loop
  // or through two entries sharing one sub-menu.
  if (!ValidMenu(m) || depth > 32) return;
  // The handle leaves the set before anything else. DestroyWindow below runs the menu window's
  // WM_DESTROY handler, which then finds the menu invalid and leaves it alone.
  LiveMenus().erase(m);
  if (m->Window && IsWindow(m->Window)) DestroyWindow(m->Window);
  for (auto& e : m->Items)
    if (e.SubMenu) Destroy(e.SubMenu, depth + 1);
  // The mark is wiped before the memory is released, matching the Magic test in ValidMenu.
  m->Magic = 0;
  delete m;
}

}  // namespace

namespace winsys {

// The order matters: the set is asked by pointer value alone, and Magic is read only for a handle
// found there, so a freed menu is rejected without touching its memory.
bool ValidMenu(HMENU m) { return m && LiveMenus().count(m) && m->Magic == 0x554E454D; }

void ResetMenus() {
  ResetMenuLoopState();
  ResetSystemMenus();
  // The loop works on a copy because erasing from the set would invalidate its iterators. Menus
  // are deleted one by one without descending, since sub-menus are in the set in their own right.
  std::vector<HMENU> all(LiveMenus().begin(), LiveMenus().end());
  for (HMENU m : all) {
    if (!LiveMenus().count(m)) continue;
    LiveMenus().erase(m);
    m->Magic = 0;
    delete m;
  }
}

}  // namespace winsys

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  if (!ValidMenu(menu)) return FALSE;
  // A window showing it as its menu bar forgets it.
  for (HWND w : S().TopLevels)
    if (Valid(w) && w->Menu == menu) {
      // The bar is detached first, so that the frame calculation started by SWP_FRAMECHANGED
      // already sees a window without this menu.
      w->Menu = nullptr;
      SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  // Menus that hold it as a sub-menu forget it.
  for (HMENU m : LiveMenus())
    for (auto& e : m->Items)
      if (e.SubMenu == menu) e.SubMenu = nullptr;
  // References are cleared before this, since afterwards the pointer can no longer be compared
  // with a live menu. Sub-menus still attached are destroyed along with it.
  Destroy(menu, 0);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return ValidMenu(menu) ? TRUE : FALSE; }

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR item) {
  if (!ValidMenu(menu)) return FALSE;
  // Appending is the fallback, both for a position past the end and for a command that is not
  // found.
  size_t at = menu->Items.size();
  if (flags & MF_BYPOSITION) {
    if (position < menu->Items.size()) at = position;
  } else {
    HMENU owner;
    int index;
    if (Locate(menu, position, false, &owner, &index)) {
      // The command lies in a sub-menu, so the new item goes in there, before the one found. The
      // call is repeated by position, which keeps it from searching again.
      if (owner != menu) return InsertMenu(owner, UINT(index), flags | MF_BYPOSITION, newItem, item);
      at = size_t(index);
    }
  }
  TMenuEntry e;
  FromFlags(e, flags, newItem, item);
  menu->Items.insert(menu->Items.begin() + std::ptrdiff_t(at), e);
  Changed(menu);
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR newItem, LPCSTR item) {
  // The largest UINT is never below the item count, so InsertMenu keeps its default place at the
  // end.
  return InsertMenu(menu, UINT(-1), (flags & ~MF_BYCOMMAND) | MF_BYPOSITION, newItem, item);
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR item) {
  HMENU owner;
  int index;
  if (!Locate(menu, position, flags & MF_BYPOSITION, &owner, &index)) return FALSE;
  TMenuEntry& e = owner->Items[size_t(index)];
  // Kept aside because FromFlags clears the field, and the old sub-menu still has to be compared
  // and destroyed afterwards.
  HMENU oldSub = e.SubMenu;
  FromFlags(e, flags, newItem, item);
  // Replacing a sub-menu by something else destroys the old one, as the system does.
  if (oldSub && oldSub != e.SubMenu) DestroyMenu(oldSub);
  Changed(owner, index);
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  HMENU owner;
  int index;
  if (!Locate(menu, position, flags & MF_BYPOSITION, &owner, &index)) return FALSE;
  // The entry goes, but a sub-menu it held stays alive and belongs to the caller. DeleteMenu is
  // the variant that destroys it.
  owner->Items.erase(owner->Items.begin() + index);
  // The selection stays on the same item: with item 4 selected, removing item 2 makes it 3.
  // Removing the selected item itself leaves none selected.
  if (owner->Selected == index) owner->Selected = -1;
  else if (owner->Selected > index) --owner->Selected;
  Changed(owner);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  HMENU owner;
  int index;
  if (!Locate(menu, position, flags & MF_BYPOSITION, &owner, &index)) return FALSE;
  // Read before the removal, which takes the entry and its pointer away.
  HMENU sub = owner->Items[size_t(index)].SubMenu;
  RemoveMenu(owner, UINT(index), MF_BYPOSITION);
  if (sub) DestroyMenu(sub);
  return TRUE;
}

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
  if (!ValidMenu(menu) || !ValidInfo(info)) return FALSE;
  size_t at = menu->Items.size();
  if (byPosition) {
    if (item < menu->Items.size()) at = item;
  } else {
    HMENU owner;
    int index;
    if (Locate(menu, item, false, &owner, &index)) {
      // As in InsertMenu, a command found in a sub-menu moves the insertion there, repeated by
      // position.
      if (owner != menu) return InsertMenuItem(owner, UINT(index), TRUE, info);
      at = size_t(index);
    }
  }
  TMenuEntry e;
  ApplyInfo(e, info);
  menu->Items.insert(menu->Items.begin() + std::ptrdiff_t(at), e);
  Changed(menu);
  return TRUE;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info) {
  HMENU owner;
  int index;
  if (!ValidInfo(info) || !Locate(menu, item, byPosition, &owner, &index)) return FALSE;
  const TMenuEntry& e = owner->Items[size_t(index)];
  UINT mask = info->fMask;
  if (mask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = e.Type;
  if (mask & MIIM_STATE) {
    info->fState = e.State;
    // The selection lives in the menu's Selected index and not in the entry's state, so it is
    // merged in for the caller.
    if (owner->Selected == index) info->fState |= MFS_HILITE;
  }
  if (mask & MIIM_ID) info->wID = e.Id;
  if (mask & MIIM_SUBMENU) info->hSubMenu = e.SubMenu;
  if (mask & MIIM_CHECKMARKS) {
    info->hbmpChecked = e.Checked;
    info->hbmpUnchecked = e.Unchecked;
  }
  if (mask & MIIM_DATA) info->dwItemData = e.Data;
  if (mask & MIIM_BITMAP) info->hbmpItem = e.Bitmap;
  // MIIM_STRING asks for the text whatever the type. The older MIIM_TYPE yields it only for text
  // items, and for a bitmap item puts the handle in dwTypeData instead.
  bool wantText = (mask & MIIM_STRING) || ((mask & MIIM_TYPE) && !(e.Type & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)));
  if ((mask & MIIM_TYPE) && (e.Type & MFT_BITMAP)) info->dwTypeData = reinterpret_cast<char*>(e.Bitmap);
  if (wantText) {
    // On entry cch is the buffer's size with the terminator, on return the full text length
    // without it. For "Options" and cch 5, "Opti" and a zero are written and cch becomes 7. A null
    // buffer just gets the length.
    if (info->dwTypeData && info->cch > 0) {
      size_t n = std::min<size_t>(e.Text.size(), info->cch - 1);
      std::memcpy(info->dwTypeData, e.Text.data(), n);
      info->dwTypeData[n] = 0;
    }
    info->cch = UINT(e.Text.size());
  }
  return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
  HMENU owner;
  int index;
  if (!ValidInfo(info) || !Locate(menu, item, byPosition, &owner, &index)) return FALSE;
  // Unlike ModifyMenu, this does not destroy a sub-menu that it replaces; the old one stays alive
  // and is the caller's to free.
  ApplyInfo(owner->Items[size_t(index)], info);
  Changed(owner, index);
  return TRUE;
}

BOOL GetMenuInfo(HMENU menu, MENUINFO* info) {
  if (!ValidMenu(menu) || !info) return FALSE;
  if (info->fMask & MIM_STYLE) info->dwStyle = menu->Style;
  if (info->fMask & MIM_MAXHEIGHT) info->cyMax = menu->MaxHeight;
  if (info->fMask & MIM_BACKGROUND) info->hbrBack = menu->Background;
  if (info->fMask & MIM_HELPID) info->dwContextHelpID = menu->HelpId;
  if (info->fMask & MIM_MENUDATA) info->dwMenuData = menu->MenuData;
  return TRUE;
}

BOOL SetMenuInfo(HMENU menu, const MENUINFO* info) {
  if (!ValidMenu(menu) || !info) return FALSE;
  if (info->fMask & MIM_STYLE) menu->Style = info->dwStyle;
  if (info->fMask & MIM_MAXHEIGHT) menu->MaxHeight = info->cyMax;
  if (info->fMask & MIM_BACKGROUND) menu->Background = info->hbrBack;
  if (info->fMask & MIM_HELPID) menu->HelpId = info->dwContextHelpID;
  if (info->fMask & MIM_MENUDATA) menu->MenuData = info->dwMenuData;
  // The same structure is handed down with its flag still set, so deeper levels get the settings
  // too, and each menu reached reports its own change.
  if (info->fMask & MIM_APPLYTOSUBMENUS)
    for (auto& e : menu->Items)
      if (e.SubMenu) SetMenuInfo(e.SubMenu, info);
  Changed(menu);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) { return ValidMenu(menu) ? int(menu->Items.size()) : -1; }

UINT GetMenuItemID(HMENU menu, int position) {
  if (!ValidMenu(menu) || position < 0 || size_t(position) >= menu->Items.size()) return UINT(-1);
  const TMenuEntry& e = menu->Items[size_t(position)];
  // An item with a sub-menu gives the same -1 as a bad position, even if an Id was set on it
  // through MIIM_ID.
  return e.SubMenu ? UINT(-1) : e.Id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  if (!ValidMenu(menu) || position < 0 || size_t(position) >= menu->Items.size()) return nullptr;
  return menu->Items[size_t(position)].SubMenu;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  HMENU owner;
  int index;
  if (!Locate(menu, item, flags & MF_BYPOSITION, &owner, &index)) return UINT(-1);
  const TMenuEntry& e = owner->Items[size_t(index)];
  UINT state = e.State | (e.Type & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MF_MENUBARBREAK | MF_MENUBREAK));
  if (owner->Selected == index) state |= MF_HILITE;
  // For a sub-menu the low byte keeps the flags and the next one holds its item count. A grayed
  // entry with 3 items gives 0x311: 0x300 for the count, MF_POPUP 0x10 and MF_GRAYED 1. The mask
  // drops higher bits such as MF_OWNERDRAW, which would mix with the count.
  if (e.SubMenu) state = (state & 0xFF) | MF_POPUP | (UINT(e.SubMenu->Items.size() & 0xFF) << 8);
  return state;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
  HMENU owner;
  int index;
  if (!Locate(menu, item, flags & MF_BYPOSITION, &owner, &index)) return 0;
  const std::string& t = owner->Items[size_t(index)].Text;
  // Without a buffer the full length is returned, so a caller can size one. With a buffer the
  // result is the number of characters copied, at most size - 1.
  if (!buffer || size <= 0) return int(t.size());
  int n = std::min<int>(int(t.size()), size - 1);
  std::memcpy(buffer, t.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  HMENU owner;
  int index;
  if (!Locate(menu, item, check & MF_BYPOSITION, &owner, &index)) return DWORD(-1);
  TMenuEntry& e = owner->Items[size_t(index)];
  DWORD old = e.State & MF_CHECKED;
  e.State = (e.State & ~MF_CHECKED) | (check & MF_CHECKED);
  // Setting the state it already has costs neither a new measuring nor a repaint. The result is
  // the earlier check state, or -1 if there is no such item.
  if (old != (e.State & MF_CHECKED)) Changed(owner, index);
  return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  HMENU owner;
  int index;
  // Not found is -1, which also counts as true; callers must compare with -1 and not just test for
  // nonzero.
  if (!Locate(menu, item, enable & MF_BYPOSITION, &owner, &index)) return BOOL(-1);
  TMenuEntry& e = owner->Items[size_t(index)];
  BOOL old = BOOL(e.State & (MF_GRAYED | MF_DISABLED));
  e.State = (e.State & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  if (UINT(old) != (e.State & (MF_GRAYED | MF_DISABLED))) Changed(owner, index);
  return old;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  HMENU owner, owner2;
  int a, b, c;
  bool byPos = flags & MF_BYPOSITION;
  // Both ends and the item to check must lie in one and the same menu, because the loop below
  // walks a single item list by index.
  if (!Locate(menu, first, byPos, &owner, &a) || !Locate(menu, last, byPos, &owner2, &b) || owner != owner2) return FALSE;
  if (!Locate(menu, check, byPos, &owner2, &c) || owner2 != owner) return FALSE;
  if (a > b) std::swap(a, b);
  // For positions 2 to 5 with 4 to check, items 2, 3 and 5 lose their mark and 4 gets it, drawn as
  // a bullet because of MFT_RADIOCHECK. If the item lies outside the range, the range ends up with
  // no mark.
  for (int i = a; i <= b; ++i) {
    TMenuEntry& e = owner->Items[size_t(i)];
    if (i == c) {
      e.State |= MF_CHECKED;
      e.Type |= MFT_RADIOCHECK;
    } else {
      e.State &= ~MF_CHECKED;
    }
  }
  Changed(owner);
  return TRUE;
}

BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT hilite) {
  HMENU owner;
  int index;
  if (!Locate(menu, item, hilite & MF_BYPOSITION, &owner, &index)) return FALSE;
  TMenuEntry& e = owner->Items[size_t(index)];
  if (hilite & MF_HILITE) e.State |= MF_HILITE;
  else e.State &= ~MF_HILITE;
  // The highlight plays no part in measuring, so Changed is not called; only a window showing this
  // menu as its bar is redrawn.
  if (hwnd && IsWindow(hwnd) && GetMenu(hwnd) == owner) DrawMenuBar(hwnd);
  return TRUE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  if (!ValidMenu(menu)) return FALSE;
  int target = -1;
  // An item of -1 keeps the target at -1, which matches no index below, so the call just removes
  // the present default.
  if (item != UINT(-1)) {
    if (byPosition) {
      if (item >= menu->Items.size()) return FALSE;
      target = int(item);
    } else {
      // Only this menu's own items are searched, and of several with the same Id the last one is
      // taken.
      for (size_t i = 0; i < menu->Items.size(); ++i)
        if (menu->Items[i].Id == item) target = int(i);
      if (target < 0) return FALSE;
    }
  }
  for (size_t i = 0; i < menu->Items.size(); ++i) {
    if (int(i) == target) menu->Items[i].State |= MFS_DEFAULT;
    else menu->Items[i].State &= ~MFS_DEFAULT;
  }
  // The default item is measured and drawn in bold, so widths change for both the old and the new
  // one.
  Changed(menu);
  return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT) {
  if (!ValidMenu(menu)) return UINT(-1);
  for (size_t i = 0; i < menu->Items.size(); ++i)
    if (menu->Items[i].State & MFS_DEFAULT) return byPosition ? UINT(i) : menu->Items[i].Id;
  return UINT(-1);
}

LONG GetMenuCheckMarkDimensions() {
  // The width is in the low word and the height in the high word.
  return MAKELONG(WORD(GetSystemMetrics(SM_CXMENUCHECK)), WORD(GetSystemMetrics(SM_CYMENUCHECK)));
}

HWND GetMenuWindow(HMENU menu) {
  return ValidMenu(menu) && menu->Window && IsWindow(menu->Window) ? menu->Window : nullptr;
}

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect) {
  if (!rect) return FALSE;
  *rect = RECT{};
  if (!ValidMenu(menu) || position >= menu->Items.size()) return FALSE;
  // In a shown pop-up the item rectangles are in client coordinates, so the window's client origin
  // moves them to the screen.
  if (HWND w = GetMenuWindow(menu)) {
    RECT r = menu->Items[position].Rect;
    POINT o{0, 0};
    ClientToScreen(w, &o);
    *rect = RectOffset(r, o.x, o.y);
    return TRUE;
  }
  // A menu bar: the window given, or any window that shows it.
  HWND owner = hwnd && IsWindow(hwnd) && GetMenu(hwnd) == menu ? hwnd : nullptr;
  if (!owner)
    for (HWND w : S().TopLevels)
      if (Valid(w) && w->Menu == menu) owner = w;
  if (!owner) return FALSE;
  // The bar may not have been laid out since the last change, so this comes before the rectangle
  // is read. It can send WM_MEASUREITEM to the window for owner-drawn items.
  EnsureMenuBarLayout(owner);
  RECT wr;
  GetWindowRect(owner, &wr);
  // Bar rectangles count from the window's corner, not its client area: with the window at (100,
  // 50), an item at (12, 30) is reported at (112, 80).
  RECT r = menu->Items[position].Rect;
  if (RectEmpty(r)) return FALSE;
  *rect = RectOffset(r, wr.left, wr.top);
  return TRUE;
}

int MenuItemFromPoint(HWND hwnd, HMENU menu, POINT screen) {
  if (!ValidMenu(menu)) return -1;
  for (UINT i = 0; i < menu->Items.size(); ++i) {
    RECT r;
    // Asking for each item anew is cheap for a bar, since LayoutMenuBar returns early while
    // nothing has changed. Items without a rectangle are passed over.
    if (GetMenuItemRect(hwnd, menu, i, &r) && RectContains(r, screen)) return int(i);
  }
  return -1;
}
