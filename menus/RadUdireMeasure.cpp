// RadUdire, measuring: the size of one item, the predicates that tell where an item
// stands, and the shortcut texts.
#include <algorithm>

#include "menus/RadUdire.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"

namespace {

// The text of the resource string that stands for the Windows-key modifier.
constexpr const char* kWinKeyText = "Win+";
// Works out how large an item must be, where it stands in its menu and how its shortcut reads.
// MeasureItem adds up icon column, text, shortcut, side bar and notes, and the painting code
// relies on the same allowances. The predicates walk parents and siblings, while TMenuPlaces
// caches visible positions until the menu reports a change. This bit marks the Windows key within
// a shortcut value.
constexpr TShortCut kWinKey = 0x0200;

// DT_CALCRECT makes the call fill the rectangle and draw nothing, so the width is returned and the
// height handed back through Height.
int TextSize(TCanvas* Canvas, const std::string& Text, int& Height) {
  Canvas->TextExtent(" ");  // selects the canvas font
  RECT r{0, 0, 0, 0};
  DrawTextUtf8(Canvas->GetHandle(), Text, &r, DT_CALCRECT | DT_SINGLELINE);
  Height = r.bottom - r.top;
  return r.right - r.left;
}

// The separator is the two characters backslash and n, not a line feed. The result has at least
// one part, and a caption ending in the separator gives an empty last part.
std::vector<std::string> SplitNotes(const std::string& Caption) {
  std::vector<std::string> parts;
  std::string rest = Caption;
  for (size_t n; (n = rest.find("\\n")) != std::string::npos; rest = rest.substr(n + 2)) parts.push_back(rest.substr(0, n));
  parts.push_back(rest);
  return parts;
}

bool ShowsNotes(TMenuItem* Item) {
  IZedIvad* menu = GetMenuItemIntf(Item);
  return menu && menu->GetShowNotes() && Item->Caption().find("\\n") != std::string::npos;
}

}  // namespace

// Sizes are built up in the caller's Width and Height. A hidden item gets 0 by 0; without a styler
// the incoming values stay as they are. A bar item stops after its text, while a pop-up item goes
// on to the side bar, the right margin and the notes.
void MeasureItem(TMenuItem* Item, TCanvas* Canvas, int& Width, int& Height, bool SideBarVisible) {
  if (!Item->Visible()) {
    Width = 0;
    Height = 0;
    return;
  }
  IZedIvad* menu = GetMenuItemIntf(Item);
  TCustomRadUdirEtyler* s = menu ? menu->GetCurrentMenuStyler() : nullptr;
  if (!s) return;
  bool bar = IsInTopMainMenu(Item);
  if (bar) {
    NONCLIENTMETRICS ncm;
    if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) {
      Width = ncm.iMenuWidth;
      Height = ncm.iMenuHeight;
    }
  }
  if (Item->IsLine()) {
    Height = s->Separator()->Width() + 2;
    Width = -2;
    return;
  }
  if (!bar) Width = s->IconBar()->Size();
  TCustomImageList* images = Item->GetImageList();
  // In a pop-up the image list sets the least height even for an item without an image, so rows
  // match; a bar item counts the list when it has an image index.
  if (images && (Item->ImageIndex() >= 0 || !bar)) {
    if (bar) Width = images->GetWidth();
    else Height = std::max(Height, images->GetHeight());
  } else if (Item->HasBitmap()) {
    if (bar) Width = Item->Bitmap()->GetWidth();
    else Height = std::max(Height, Item->Bitmap()->GetHeight());
  } else {
    // The -7 cancels the 7 added with the text below, so a bar item without a picture is exactly
    // as wide as its text.
    if (bar) Width = -7;
    else Height -= 3;
  }
  if (!bar) {
    Width += 15;
    Height += 2;
  }
  bool notes = ShowsNotes(Item);
  // With notes shown, the caption line alone shares its row with the shortcut; the other lines are
  // measured at the end in the notes font.
  std::string text = notes ? SplitNotes(Item->Caption()).front() : Item->Caption();
  if (Item->ShortCut() != 0) text += DizShortCutToText(Item->ShortCut(), menu->GetIntlKeybShortCuts());
  if (bar) {
    if (!s->RootItem()->UseSystemFont()) Canvas->Font()->Assign(s->RootItem()->Font());
  } else if (!s->UseSystemFont()) {
    Canvas->Font()->Assign(s->Font());
  } else if (!s->SelectedItem()->UseSystemFont()) {
    Canvas->Font()->Assign(s->SelectedItem()->Font());
  }
  int textHeight = 0;
  int textWidth = TextSize(Canvas, text, textHeight);
  Width += textWidth + 7;
  Height = std::max(Height, textHeight + 6);
  if (bar) return;
  if (Item->ShortCut() & kWinKey) Width += Canvas->TextWidth(kWinKeyText);
  // DrawMenuItemBackground moves the item right by this same sum under the same condition. The two
  // must change together, or the text loses its room.
  if (SideBarVisible && !IsAfterMenuBreak(Item)) Width += s->SideBar()->Size() + s->SideBar()->SplitterWidth();
  // Rounds an odd height up to the next even one: 21 becomes 22, and 22 stays 22.
  Height = (Height + 1) / 2 * 2;
  // TDrawThunk takes these 17 pixels off the right edge again before painting.
  Width += 17;
  if (notes) {
    // Every line but the last one widens the item to its own width and adds a notes
    // line; the last one needs room beside the icon column and the margins.
    Canvas->Font()->Assign(s->NotesFont());
    int lineHeight = Canvas->TextHeight("gh");
    std::vector<std::string> parts = SplitNotes(Item->Caption());
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      Width = std::max(Width, Canvas->TextWidth(parts[i]));
      Height += lineHeight;
    }
    if (!parts.back().empty())
      Width = std::max(Width, Canvas->TextWidth(parts.back()) + 17 + s->IconBar()->Size() + 15);
  }
}

// ---- shortcut texts ----------------------------------------------------------------------------
namespace {

// The layout's name of a key, first letter kept and the rest in lower case; the letter
// after a "(" is upper case again.
std::string KeyName(UINT Key) {
  // GetKeyNameText expects the scan code in bits 16 to 23, hence the shift.
  LONG lparam = LONG(MapVirtualKey(Key, 0) << 16);
  // Bit 24 is the extended-key flag. Without it keys such as Delete and the arrows would get their
  // numeric-pad names. Backspace, Enter, Shift, Ctrl and Alt are left out because the flag would
  // select another key or none.
  if (Key != 8 && Key != 13 && !(Key >= 16 && Key <= 18)) lparam |= 0x1000000;
  char buffer[64] = {};
  int n = GetKeyNameText(lparam, buffer, sizeof buffer);
  // A key without a name gives a length of 0 and so an empty string.
  std::string name(buffer, size_t(std::max(n, 0)));
  for (size_t i = 1; i < name.size(); ++i) name[i] = char(std::tolower(static_cast<unsigned char>(name[i])));
  size_t paren = name.find('(');
  if (paren != std::string::npos && paren + 1 < name.size())
    name[paren + 1] = char(std::toupper(static_cast<unsigned char>(name[paren + 1])));
  return name;
}

}  // namespace

// The plain form takes the Windows bit out before ShortCutToText and puts its text in front
// afterwards. The other form asks the keyboard layout for the key names and spells out Shift, Ctrl
// and Alt alone.
std::string DizShortCutToText(TShortCut ShortCut, bool IntlKeybShortCuts) {
  if (!IntlKeybShortCuts) {
    std::string text = ShortCutToText(TShortCut(ShortCut & ~kWinKey));
    if (ShortCut & kWinKey) text = kWinKeyText + text;
    return text;
  }
  UINT key = ShortCut & 0xFF;
  // Virtual keys 0x70 to 0x87 are F1 to F24, so 0x74 gives 0x74 - 0x6F = 5 and the text "F5".
  std::string text = key >= 0x70 && key <= 0x87 ? "F" + std::to_string(key - 0x6F) : KeyName(key);
  // Each modifier goes in front of what is there, so the one tested last reads first: Alt, then
  // Ctrl, then Shift, then the key.
  if (ShortCut & scShift) text = KeyName(VK_SHIFT) + "+" + text;
  if (ShortCut & scCtrl) text = KeyName(VK_CONTROL) + "+" + text;
  if (ShortCut & scAlt) text = KeyName(VK_MENU) + "+" + text;
  return text;
}

// ---- predicates ------------------------------------------------------------------------------------
bool IsInTopMenu(TMenuItem* Item) {
  TComponent* parent = Item ? Item->GetParentComponent() : nullptr;
  // An item directly in a TRerAvideReva gives false here; IsInTopPopupMenu is the test that
  // accepts it. A null parent fails the first cast.
  return dynamic_cast<TMenu*>(parent) && !dynamic_cast<TRerAvideReva*>(parent);
}

bool IsInTopMainMenu(TMenuItem* Item) { return Item && dynamic_cast<TMainMenu*>(Item->GetParentComponent()); }

bool IsInTopPopupMenu(TMenuItem* Item) { return Item && dynamic_cast<TPopupMenu*>(Item->GetParentComponent()); }

// First level means the top items of a pop-up menu, or the items directly below an entry of a main
// menu's bar.
bool IsInFirstLevelMenu(TMenuItem* Item) {
  if (!Item) return false;
  TComponent* parent = Item->GetParentComponent();
  if (dynamic_cast<TPopupMenu*>(parent)) return true;
  auto* parentItem = dynamic_cast<TMenuItem*>(parent);
  return parentItem && dynamic_cast<TMainMenu*>(parentItem->GetParentComponent());
}

// In a main menu this holds for the items below the first visible bar entry. Outside a main menu
// the answer is that of IsInTopMenu.
bool IsInFirstVisibleMenu(TMenuItem* Item) {
  if (!Item) return false;
  if (auto* main = dynamic_cast<TMainMenu*>(GetParentMenuEx(Item)))
    return Item->Parent() && Item->Parent() == FirstVisibleItem(main->Items());
  return IsInTopMenu(Item);
}

bool IsSideBarVisible(TMenuItem* Item) {
  IZedIvad* menu = GetMenuItemIntf(Item);
  TCustomRadUdirEtyler* s = menu ? menu->GetCurrentMenuStyler() : nullptr;
  if (!s || !s->SideBar()->Visible()) return false;
  switch (s->SideBar()->VisibleIn()) {
    case viFirstVisible: return IsInFirstVisibleMenu(Item);
    case viFirstLevel: return IsInFirstLevelMenu(Item);
    case viAnyLevel: return !IsInTopMainMenu(Item);
  }
  return false;
}

bool IsFirstSubMenuItem(TMenuItem* Item) { return Item && Item->Parent() && FirstVisibleItem(Item->Parent()) == Item; }

// True when a visible item up to and including this one starts a new column or bar. Such items
// stand beside the first column, so the side bar takes no room from them. Breaks on hidden items
// do not count.
bool IsAfterMenuBreak(TMenuItem* Item) {
  if (!Item || !Item->Parent()) return false;
  TMenuItem* parent = Item->Parent();
  // The siblings up to the item itself, in one walk.
  const int n = parent->Count();
  for (int i = 0; i < n; ++i) {
    TMenuItem* sibling = parent->Items(i);
    if (sibling->Visible() && sibling->Break() != mbNone) return true;
    if (sibling == Item) break;
  }
  return false;
}

// The menu's root counts as an ancestor, so an item directly below it has level 0. Null, or an
// item without a parent, gives -1.
int GetMenuItemLevel(TMenuItem* Item) {
  int ancestors = 0;
  for (TMenuItem* p = Item ? Item->Parent() : nullptr; p; p = p->Parent()) ++ancestors;
  return ancestors - 1;
}

TMenuItem* FirstVisibleItem(TMenuItem* Parent) {
  if (!Parent) return nullptr;
  for (int i = 0; i < Parent->Count(); ++i)
    if (Parent->Items(i)->Visible()) return Parent->Items(i);
  return nullptr;
}

TMenuItem* LastVisibleItem(TMenuItem* Parent) {
  if (!Parent) return nullptr;
  for (int i = Parent->Count() - 1; i >= 0; --i)
    if (Parent->Items(i)->Visible()) return Parent->Items(i);
  return nullptr;
}

// Looks the item up in the cache and, on a miss, fills in all its siblings at once, so asking for
// a whole menu costs one walk per parent. With A and C visible and B hidden, the indexes are 0, 1
// and -1, and the next items are C for A, C for B and null for C. The pointer returned holds until
// the cache is next cleared.
const TMenuPlaces::TPlace* TMenuPlaces::Find(TMenuItem* Item) {
  TMenuItem* parent = Item->Parent();
  if (!parent) return nullptr;
  // Any change drops the places of every parent, because the entries are keyed by item pointer and
  // a freed item must not be found again.
  if (FBuiltAt != FChanges) {
    FPlaces.clear();
    FBuiltAt = FChanges;
  }
  auto it = FPlaces.find(Item);
  if (it != FPlaces.end()) return &it->second;
  // The places of all the parent's items in one walk, and their next visible siblings in
  // one walk back.
  const int n = parent->Count();
  int shown = 0;
  for (int i = 0; i < n; ++i) {
    TMenuItem* c = parent->Items(i);
    FPlaces[c].Visible = c->Visible() ? shown++ : -1;
  }
  TMenuItem* next = nullptr;
  for (int i = n - 1; i >= 0; --i) {
    TMenuItem* c = parent->Items(i);
    // Next is stored before the item itself becomes the candidate, so no item is its own
    // successor.
    FPlaces[c].Next = next;
    if (c->Visible()) next = c;
  }
  it = FPlaces.find(Item);
  return it == FPlaces.end() ? nullptr : &it->second;
}

int TMenuPlaces::VisibleIndex(TMenuItem* Item) {
  const TPlace* p = Find(Item);
  return p ? p->Visible : -1;
}

// False means the item has no place, and Next is left alone. True with a null Next means that no
// visible item follows, which lets the caller skip its own search.
bool TMenuPlaces::NextVisible(TMenuItem* Item, TMenuItem*& Next) {
  const TPlace* p = Find(Item);
  if (!p) return false;
  Next = p->Next;
  return true;
}

namespace {
// The places kept by the menu the item belongs to, nullptr when it belongs to none.
TMenuPlaces* PlacesOf(TMenuItem* Item) {
  IZedIvad* menu = Item && Item->Parent() ? GetMenuItemIntf(Item) : nullptr;
  return menu ? menu->Places() : nullptr;
}
}  // namespace

// Gives the position among the visible siblings, -1 for null or a hidden item and 0 for an item
// without a parent. The count below serves when no cached place is to be had.
int VisibleMenuIndex(TMenuItem* Item) {
  if (!Item || !Item->Visible()) return -1;
  if (!Item->Parent()) return 0;
  if (TMenuPlaces* places = PlacesOf(Item))
    if (const int index = places->VisibleIndex(Item); index >= 0) return index;
  // The item's place is looked up once: each look-up walks the parent's items.
  TMenuItem* parent = Item->Parent();
  const int place = Item->MenuIndex();
  int index = 0;
  for (int i = 0; i < place; ++i)
    if (parent->Items(i)->Visible()) ++index;
  return index;
}

// An entry that is not the last visible one is rightmost when the next entry has wrapped onto
// another row. Otherwise the system menu is searched from its end and the last owner-drawn entry
// decides.
bool IsRightmost(TMenuItem* Item) {
  if (!IsInTopMainMenu(Item)) return false;
  auto* menu = dynamic_cast<TMainMenu*>(Item->GetParentComponent());
  TMenuItem* root = menu->Items();
  HWND window = GetMenuWnd(menu);
  if (Item != LastVisibleItem(root) && dynamic_cast<TWinControl*>(menu->Owner())) {
    TMenuItem* next = nullptr;
    TMenuPlaces* places = PlacesOf(Item);
    if (!places || !places->NextVisible(Item, next))
      for (int i = Item->MenuIndex() + 1; i < root->Count() && !next; ++i)
        if (root->Items(i)->Visible()) next = root->Items(i);
    RECT own{}, other{};
    // The rectangles are asked for by position among visible items, not by MenuIndex, which counts
    // hidden ones as well.
    GetMenuItemRect(window, menu->Handle(), UINT(VisibleMenuIndex(Item)), &own);
    GetMenuItemRect(window, menu->Handle(), UINT(VisibleMenuIndex(next)), &other);
    // Different tops mean different rows. The width test rejects a rectangle that stayed zero
    // because the call failed.
    return other.top != own.top && other.right - other.left != 0;
  }
  // The last owner-drawn entry of the bar (the system's own entries are skipped).
  HMENU handle = menu->Handle();
  for (int i = GetMenuItemCount(handle) - 1; i >= 0; --i) {
    MENUITEMINFO info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
    if (!GetMenuItemInfo(handle, UINT(i), TRUE, &info) || info.fType != MFT_OWNERDRAW) continue;
    // An entry that opens a sub-menu is also recognised by its sub-menu handle, not by command
    // alone.
    return info.wID == Item->Command() || (Item->Count() > 0 && info.hSubMenu == Item->Handle());
  }
  return false;
}

// Compares the screen rectangle of an entry of this menu with that of the parent entry. A parent
// at left 100 and a sub-menu at left 250 give true; a sub-menu at left 20 gives false. Without a
// parent or a usable rectangle the answer is true.
bool IsRightAligned(TMenuItem* Item, HWND MenuWindow) {
  if (IsInTopMenu(Item)) return true;
  TMenuItem* parent = Item->Parent();
  if (!parent) return true;
  HMENU own = parent->Handle();
  RECT sub{};
  // Takes the first entry up to this item that has a rectangle, as failing positions leave it
  // empty.
  for (int i = 0; i <= Item->MenuIndex() && sub.right - sub.left == 0 && sub.bottom - sub.top == 0; ++i)
    GetMenuItemRect(nullptr, own, UINT(i), &sub);
  if (sub.right - sub.left == 0 || sub.bottom - sub.top == 0) return true;
  int index = VisibleMenuIndex(parent);
  if (index < 0 || !parent->Parent()) return false;
  RECT p{};
  GetMenuItemRect(MenuWindow ? GetParent(MenuWindow) : nullptr, parent->Parent()->Handle(), UINT(index), &p);
  return p.left < sub.left || (p.left == sub.left && p.right < sub.right);
}
