/*
 * Keeps trees of menu items, mirrors them into native menu handles, and leads window messages back
 * to the items. A TMenu owns an invisible root item, and the native entries carry each item's
 * command number, by which a message finds its item through the shared Commands table. Item
 * setters report through MenuChanged to the menu at the root, which refills the handle if one
 * exists; handles are made on first request. DispatchMenuMessage is the entry for messages, and
 * popup menus receive theirs through the window of one shared TPopupList. Shortcut and caption
 * helpers serve both the items and the keyboard handling.
 */
#include "platform/vcl/Menus.h"

#include <algorithm>
#include <iterator>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Edges.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/SysLocale.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"

// ---------------------------------------------------------------------------------------
// Shortcuts
namespace {

struct TKeyName {
  WORD Key;
  const char* Name;
};
// TextToShortCut searches by key code through KeyName, so two keys with the same name here would
// make the higher code unreachable from text. The "Num" prefix keeps the keypad signs apart from
// the plain ones.
const TKeyName kKeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"}, {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"}, {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"}, {VK_HOME, "Home"}, {VK_LEFT, "Left"},
    {VK_UP, "Up"}, {VK_RIGHT, "Right"}, {VK_DOWN, "Down"}, {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
    {VK_MULTIPLY, "Num *"}, {VK_ADD, "Num +"}, {VK_SUBTRACT, "Num -"}, {VK_DECIMAL, "Num ."},
    {VK_DIVIDE, "Num /"}, {VK_OEM_PLUS, "="}, {VK_OEM_MINUS, "-"}, {VK_OEM_COMMA, ","},
    {VK_OEM_PERIOD, "."}, {VK_OEM_1, ";"}, {VK_OEM_2, "/"}, {VK_OEM_3, "`"}, {VK_OEM_4, "["},
    {VK_OEM_5, "\\"}, {VK_OEM_6, "]"}, {VK_OEM_7, "'"},
};

// Digits and letters have virtual key codes equal to their ASCII characters, so the code itself is
// the name. Function keys are counted from VK_F1, so VK_F1 + 4 gives "F5". A key without a name
// gives an empty string, which callers take as "no shortcut text".
std::string KeyName(WORD key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
  if (key >= VK_F1 && key <= VK_F1 + 23) return "F" + std::to_string(key - VK_F1 + 1);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return "Num " + std::to_string(key - VK_NUMPAD0);
  for (const auto& k : kKeyNames)
    if (k.Key == key) return k.Name;
  return {};
}

const char* const kShift = "Shift+";
const char* const kCtrl = "Ctrl+";
const char* const kAlt = "Alt+";

// The living items by their command, a slot for each command (0 is none): giving one out
// and taking it back touch one slot, where a tree of thousands of items made freeing them
// walk and rebalance nodes spread over the heap. Untouched slots cost no memory.
TMenuItem** Commands() {
  static TMenuItem* commands[0x10000] = {};
  return commands;
}

// Numbers are given out in a circle, so a freed one is not reused until the counter comes round
// again. The step yields 1 to 0xFFFE: 0 becomes 1, 0xFFFD becomes 0xFFFE, and 0xFFFE wraps to 1.
// Thus 0 and 0xFFFF are not handed out, and the loop visits every slot before it gives up with an
// exception.
WORD NewCommand(TMenuItem* item) {
  static WORD next = 0;
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    next = WORD(next % 0xFFFE + 1);
    if (!Commands()[next]) {
      Commands()[next] = item;
      return next;
    }
  }
  throw EMenuError("Too many menu items");
}

}  // namespace

TShortCut ShortCut(WORD Key, TShiftState Shift) {
  // The low byte holds the key and the modifier flags are added to it, so a code above 0xFF cannot
  // be represented and gives 0, meaning no shortcut.
  if (Key & 0xFF00) return 0;
  TShortCut s = Key;
  if (Shift.Contains(ssShift)) s |= scShift;
  if (Shift.Contains(ssCtrl)) s |= scCtrl;
  if (Shift.Contains(ssAlt)) s |= scAlt;
  return s;
}

void ShortCutToKey(TShortCut ShortCut, WORD& Key, TShiftState& Shift) {
  Key = ShortCut & 0xFF;
  Shift = TShiftState();
  if (ShortCut & scShift) Shift += ssShift;
  if (ShortCut & scCtrl) Shift += ssCtrl;
  if (ShortCut & scAlt) Shift += ssAlt;
}

// The modifiers come out in a fixed order, so the key A with Ctrl and Shift reads "Shift+Ctrl+A"
// however the set was built.
std::string ShortCutToText(TShortCut ShortCut) {
  std::string name = KeyName(WORD(ShortCut & 0xFF));
  if (name.empty()) return {};
  std::string prefix;
  if (ShortCut & scShift) prefix += kShift;
  if (ShortCut & scCtrl) prefix += kCtrl;
  if (ShortCut & scAlt) prefix += kAlt;
  return prefix + name;
}

// Takes modifiers off the front in whatever order and letter case they come, then tries the key
// codes until a name fits. "ctrl+shift+f5" loses "ctrl+" in the first round and "shift+" in the
// second; the third finds nothing, and "f5" matches the key named "F5". Text that names no key
// gives 0.
TShortCut TextToShortCut(const std::string& Text) {
  std::string rest = Text;
  TShortCut mods = 0;
  for (;;) {
    bool found = false;
    for (auto [text, bit] : {std::pair{kShift, scShift}, std::pair{kCtrl, scCtrl}, std::pair{kAlt, scAlt}}) {
      size_t n = std::strlen(text);
      // Strictly longer, so that something is left to name the key: "Ctrl+" alone is not taken as
      // a modifier, matches no key name and ends as 0.
      if (rest.size() > n && AnsiSameText(rest.substr(0, n), text)) {
        mods |= bit;
        rest = rest.substr(n);
        found = true;
      }
    }
    if (!found) break;
  }
  if (rest.empty()) return 0;
  for (int key = 0x08; key <= 0xFF; ++key) {
    std::string name = KeyName(WORD(key));
    if (!name.empty() && AnsiSameText(name, rest)) return TShortCut(mods | key);
  }
  return 0;
}

TShortCut ShortCutFromMessage(const TMessage& Message) {
  TShortCut s = TShortCut(Message.WParam & 0xFF);
  if (GetKeyState(VK_SHIFT) < 0) s |= scShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= scCtrl;
  // Bit 29 of a keystroke message's LParam is set while Alt is held; the key state is asked as
  // well, for messages that come without that bit.
  if ((Message.LParam & (LPARAM(1) << 29)) || GetKeyState(VK_MENU) < 0) s |= scAlt;
  return s;
}

// A single ampersand marks the accelerator and is dropped, a doubled one stands for the character
// itself: "&File" gives "File" and "A&&B" gives "A&B". An ampersand at the very end disappears.
std::string StripHotkey(const std::string& Text) {
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '&') {
      if (i + 1 < Text.size() && Text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += Text[i];
  }
  return out;
}

// Returns the marked character in lower case, ready for comparison with a typed key. "Save &&
// E&xit" skips the doubled ampersand and gives "x"; a caption without a mark gives an empty
// string.
std::string GetHotkey(const std::string& Text) {
  for (size_t i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != '&') continue;
    if (Text[i + 1] == '&') {
      ++i;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(Text[i + 1]);
    // The caption is UTF-8, so the lead byte tells how many bytes the character takes; copying one
    // byte would cut a non-ASCII accelerator apart.
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return AnsiLowerCase(Text.substr(i + 1, n));
  }
  return {};
}

// ---------------------------------------------------------------------------------------
// TMenuItem
static const TEnumInfo* MenuBreakNames = RegisterEnum("TMenuBreak", {"mbNone", "mbBreak", "mbBarBreak"});
static const TEnumInfo* AutoFlagNames = RegisterEnum("TMenuItemAutoFlag", {"maAutomatic", "maManual", "maParent"});
static const TEnumInfo* MenuAutoFlagNames = RegisterEnum("TMenuAutoFlag", {"maAutomatic", "maManual"});
static const TEnumInfo* PopupAlignmentNames = RegisterEnum("TPopupAlignment", {"paLeft", "paRight", "paCenter"});
static const TEnumInfo* TrackButtonNames = RegisterEnum("TTrackButton", {"tbRightButton", "tbLeftButton"});

static const TIntConsts* ShortCutConsts() {
  // Stored shortcuts are numbers; named ones read too ("Ctrl+N" is not an identifier, so
  // only numbers occur in practice).
  return nullptr;
}

// A Stored call has no property name of its own: it qualifies the property registered just before
// it, so a new property must not be put between the two.
void TMenuItem::Publish(TClassBuilder<TMenuItem>& P) {
  P.Component("Action", &TMenuItem::Action, &TMenuItem::SetAction)
      .Bool("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck, false)
      .Enum("AutoHotkeys", AutoFlagNames, &TMenuItem::AutoHotkeys, &TMenuItem::SetAutoHotkeys, maParent)
      .Enum("AutoLineReduction", AutoFlagNames, &TMenuItem::AutoLineReduction, &TMenuItem::SetAutoLineReduction, maParent)
      .Object("Bitmap", &TMenuItem::Bitmap, &TMenuItem::SetBitmap)
      .Stored(&TMenuItem::HasBitmap)
      .Enum("Break", MenuBreakNames, &TMenuItem::Break, &TMenuItem::SetBreak, mbNone)
      .Str("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)
      .Stored(&TMenuItem::IsCaptionStored)
      .Bool("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked, false)
      .Stored(&TMenuItem::IsCheckedStored)
      .Component("SubMenuImages", &TMenuItem::SubMenuImages, &TMenuItem::SetSubMenuImages)
      .Bool("Default", &TMenuItem::Default, &TMenuItem::SetDefault, false)
      .Bool("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled, true)
      .Stored(&TMenuItem::IsEnabledStored)
      .Int("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex, 0)
      .Int("HelpContext", &TMenuItem::HelpContext, &TMenuItem::SetHelpContext, 0)
      .Str("Hint", &TMenuItem::Hint, &TMenuItem::SetHint)
      .Stored(&TMenuItem::IsHintStored)
      .Int("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex, -1)
      .Stored(&TMenuItem::IsImageIndexStored)
      .Bool("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem, false)
      .Int("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut, 0)
      .Stored(&TMenuItem::IsShortCutStored)
      .Bool("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible, true)
      .Stored(&TMenuItem::IsVisibleStored)
      .Event("OnAdvancedDrawItem", &TMenuItem::OnAdvancedDrawItem)
      .Event("OnClick", &TMenuItem::OnClick)
      .Event("OnDrawItem", &TMenuItem::OnDrawItem)
      .Event("OnMeasureItem", &TMenuItem::OnMeasureItem);
  (void)ShortCutConsts;
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) { FCommand = NewCommand(this); }

TMenuItem::~TMenuItem() {
  // The link was built with a pointer to this item, so it goes first, before the item is taken
  // apart.
  FActionLink.reset();
  // Leaves the parent while the item is still whole, as Remove frees its handles and sends a
  // change notice that rebuilds the menu without it.
  if (FParent) FParent->Remove(this);
  while (!FItems.empty()) {
    TMenuItem* child = FItems.back();
    FItems.pop_back();
    // With no parent set, the child's destructor skips Remove. Otherwise it would look for itself
    // in a list it has already left, and Remove would throw.
    child->FParent = nullptr;
    delete child;
  }
  DestroyHandles();
  if (Commands()[FCommand] == this) Commands()[FCommand] = nullptr;
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError("Menu index out of range");
  return FItems[size_t(Index)];
}

// An item has one parent at most, so it must be taken out of its old place before it goes into a
// new one. Index may equal Count(), which appends. A null item is ignored; the other violations
// throw before anything is changed.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->FParent) throw EMenuError("Menu inserted twice");
  if (Index < 0 || Index > Count()) throw EMenuError("Menu index out of range");
  // Putting an item below itself would close a ring, and the walks up the parents, as in
  // GetParentMenu, would not end.
  for (TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) throw EMenuError("Sub-menu is not in menu");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  MenuChanged(true);
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Remove(TMenuItem* Item) {
  // Looked for from the end: the items of a menu are freed last first, and a search from
  // the front made freeing many take time growing with the square of their count.
  auto rit = std::find(FItems.rbegin(), FItems.rend(), Item);
  if (rit == FItems.rend()) throw EMenuError("Sub-menu is not in menu");
  // A reverse iterator's base lies one place behind the element it denotes, so one more step is
  // needed. For the last of three items, rit.base() is the end, and next(rit).base() points at the
  // third item.
  FItems.erase(std::next(rit).base());
  Item->FParent = nullptr;
  // The item is only detached here and belongs to the caller afterwards. Its native sub-menu goes
  // now, and it is made anew when the item is placed in a menu again and that menu is built.
  Item->DestroyHandles();
  MenuChanged(true);
}

void TMenuItem::Delete(int Index) {
  TMenuItem* item = Items(Index);
  Remove(item);
  delete item;
}

// Goes from the end, where Remove finds its item at once and no others have to move up.
void TMenuItem::Clear() {
  while (!FItems.empty()) Delete(Count() - 1);
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

// Looks at the direct sub-items only and compares without accelerator marks and letter case, so
// "open" finds "&Open". The first match wins.
TMenuItem* TMenuItem::Find(const std::string& ACaption) const {
  std::string wanted = StripHotkey(ACaption);
  for (TMenuItem* i : FItems)
    if (AnsiSameText(StripHotkey(i->FCaption), wanted)) return i;
  return nullptr;
}

int TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }

void TMenuItem::SetMenuIndex(int Value) {
  if (!FParent) return;
  TMenuItem* parent = FParent;
  int count = parent->Count();
  // The upper bound is Count() - 1 since the item is taken out before it is put back, which leaves
  // that many others. In A, B, C a value of 9 becomes 2 and moves A behind C, giving B, C, A.
  Value = std::clamp(Value, 0, count - 1);
  if (Value == MenuIndex()) return;
  parent->FItems.erase(parent->FItems.begin() + MenuIndex());
  parent->FItems.insert(parent->FItems.begin() + Value, this);
  parent->MenuChanged(true);
}

// FMenu is set on the root item of a menu, so the walk goes to the top first. A tree that hangs in
// no menu gives nullptr, and its changes are reported to nobody.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* i = this;
  while (i->FParent) i = i->FParent;
  return i->FMenu;
}

// Starts at the parent, because an item's SubMenuImages serve the items below it and not the item
// itself. The nearest list on the way up wins over the menu's own Images.
TCustomImageList* TMenuItem::GetImageList() const {
  for (const TMenuItem* p = FParent; p; p = p->FParent)
    if (p->FSubMenuImages) return p->FSubMenuImages;
  TMenu* m = GetParentMenu();
  return m ? m->Images() : nullptr;
}

HMENU TMenuItem::Handle() {
  if (FMenu) return FMenu->Handle();
  if (!FHandle) {
    // Stored before the rebuild, since RebuildHandle returns at once when there is no handle to
    // fill.
    FHandle = CreatePopupMenu();
    RebuildHandle();
  }
  return FHandle;
}

// Works from the deepest items upwards. The root item's handle belongs to its TMenu, so for an
// item with FMenu set only the handles below it are freed.
void TMenuItem::DestroyHandles() {
  for (TMenuItem* c : FItems) c->DestroyHandles();
  if (FHandle && !FMenu && IsMenu(FHandle)) {
    // The sub-handles were taken out first, so that destroying does not free them twice.
    while (GetMenuItemCount(FHandle) > 0) RemoveMenu(FHandle, 0, MF_BYPOSITION);
    DestroyMenu(FHandle);
  }
  if (!FMenu) FHandle = nullptr;
}

// Which sub-items are shown: the visible ones, and with automatic line reduction no
// separator at the start, at the end or after another.
bool TMenuItem::ComputeVisibleLines(std::vector<TMenuItem*>& Shown) const {
  bool reduce = true;
  const TMenuItem* p = this;
  TMenuItemAutoFlag flag = FAutoLineReduction;
  while (flag == maParent && p->FParent) {
    p = p->FParent;
    flag = p->FAutoLineReduction;
  }
  if (flag == maParent) {
    TMenu* m = GetParentMenu();
    reduce = !m || m->AutoLineReduction() == maAutomatic;
  } else {
    reduce = flag == maAutomatic;
  }
  for (TMenuItem* i : FItems) {
    if (!i->FVisible) continue;
    if (reduce && i->IsLine() && (Shown.empty() || Shown.back()->IsLine())) continue;
    Shown.push_back(i);
  }
  while (reduce && !Shown.empty() && Shown.back()->IsLine()) Shown.pop_back();
  return true;
}

// FParent->FParent is null for items directly under the root, so the menu's Images make only
// deeper items owner-drawn. An item's own bitmap does so too, except on the bar of a main menu.
bool TMenuItem::IsOwnerDraw() const {
  TMenu* m = GetParentMenu();
  if (m && (m->OwnerDraw() || (m->Images() && FParent && FParent->FParent))) return true;
  return FBitmap && !FBitmap->GetEmpty() && !(FParent && !FParent->FParent && dynamic_cast<TMainMenu*>(m));
}


// Empties the native menu and fills it again from the shown items, going down into their
// sub-menus. Without a native handle it does nothing, so changes made before the first Handle()
// call cost no window system work.
void TMenuItem::RebuildHandle() {
  HMENU target = FMenu ? FMenu->FHandle : FHandle;
  if (!target || !IsMenu(target)) return;
  // From the last entry: taking the first each time would move all the others along.
  for (int i = GetMenuItemCount(target); i-- > 0;) RemoveMenu(target, UINT(i), MF_BYPOSITION);
  std::vector<TMenuItem*> shown;
  ComputeVisibleLines(shown);
  for (TMenuItem* c : shown) {
    MENUITEMINFO mii;
    mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
    UINT type = c->IsLine() ? MFT_SEPARATOR : MFT_STRING;
    if (c->IsOwnerDraw()) type |= MFT_OWNERDRAW;
    if (c->FRadioItem) type |= MFT_RADIOCHECK;
    if (c->FBreak == mbBreak) type |= MFT_MENUBREAK;
    else if (c->FBreak == mbBarBreak) type |= MFT_MENUBARBREAK;
    // A right-to-left menu: its windows show mirrored (items from the right edge).
    if (TMenu* owner = c->GetParentMenu(); owner && owner->IsRightToLeft()) type |= MFT_RIGHTORDER;
    mii.fType = type;
    mii.fState = (c->FChecked ? MFS_CHECKED : 0u) | (c->FEnabled ? 0u : MFS_GRAYED) | (c->FDefault ? MFS_DEFAULT : 0u);
    mii.wID = c->FCommand;
    if (!c->FItems.empty()) {
      // A valid sub-menu handle is used again: RemoveMenu above detaches sub-menus without
      // destroying them, so the handle outlives the refill and stays the same for those who look
      // it up.
      if (!c->FHandle || !IsMenu(c->FHandle)) c->FHandle = CreatePopupMenu();
      c->RebuildHandle();
      mii.hSubMenu = c->FHandle;
    } else if (c->FHandle) {
      // An item that has lost its last sub-item would otherwise keep an old popup and leak it.
      DestroyMenu(c->FHandle);
      c->FHandle = nullptr;
    }
    // The native entry carries a plain pointer to the item, so entries must be refilled before an
    // item is freed; Remove sees to that through MenuChanged.
    mii.dwItemData = ULONG_PTR(c);
    std::string text = c->FCaption;
    // The tab makes the window system set the shortcut in its own column, as in "Open\tCtrl+O".
    if (c->FShortCut && !c->IsLine()) text += "\t" + ShortCutToText(c->FShortCut);
    // Points into the local string, which has to live until InsertMenuItem returns.
    mii.dwTypeData = text.data();
    InsertMenuItem(target, UINT(-1), TRUE, &mii);
  }
}

void TMenuItem::MenuChanged(bool Rebuild) {
  TMenu* m = GetParentMenu();
  if (m) m->MenuChanged(m, this, Rebuild);
}

void TMenuItem::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  MenuChanged(true);
}
void TMenuItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  MenuChanged(true);
}
// Keeps at most one checked radio item for each group index among the siblings. The flags are
// written directly, without SetChecked, so the caller's single MenuChanged covers the whole group.
void TMenuItem::TurnSiblingsOff() {
  if (!FParent || !FRadioItem) return;
  for (TMenuItem* s : FParent->FItems)
    if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex && s->FChecked) {
      s->FChecked = false;
      // A linked action must lose its check too, or its next update would bring the old state back
      // to the sibling. The flag is cleared beforehand, so a SetChecked(false) coming back from
      // the action ends at its equality test.
      if (s->FActionLink && s->FActionLink->CustomAction() && s->FActionLink->IsCheckedLinked())
        s->FActionLink->CustomAction()->SetChecked(false);
    }
}
void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  if (Value) TurnSiblingsOff();
  MenuChanged(true);
}
void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  if (FChecked) TurnSiblingsOff();
  MenuChanged(true);
}
void TMenuItem::SetGroupIndex(BYTE Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  if (FChecked) TurnSiblingsOff();
  // The native entries hold no group index, so no rebuild is asked for; OnChange still hears of
  // it.
  MenuChanged(false);
}
void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  MenuChanged(true);
}
void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  MenuChanged(true);
}
void TMenuItem::SetDefault(bool Value) {
  if (FDefault == Value) return;
  // A menu has one default item, so the siblings lose the flag first. They are written directly,
  // and the one MenuChanged below refreshes them together.
  if (Value && FParent)
    for (TMenuItem* s : FParent->FItems) s->FDefault = false;
  FDefault = Value;
  MenuChanged(true);
}
void TMenuItem::SetBreak(TMenuBreak Value) {
  if (FBreak == Value) return;
  FBreak = Value;
  MenuChanged(true);
}
void TMenuItem::SetAutoCheck(bool Value) { FAutoCheck = Value; }
void TMenuItem::SetAutoLineReduction(TMenuItemAutoFlag Value) {
  if (FAutoLineReduction == Value) return;
  FAutoLineReduction = Value;
  MenuChanged(true);
}
void TMenuItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  MenuChanged(true);
}
// Reading the property creates the bitmap, so a non-null FBitmap does not yet mean there is an
// image; HasBitmap also asks whether it is empty.
TBitmap* TMenuItem::Bitmap() {
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}
void TMenuItem::SetBitmap(TBitmap* Value) {
  if (!Value) FBitmap.reset();
  else Bitmap()->Assign(Value);
  MenuChanged(true);
}
bool TMenuItem::HasBitmap() const { return FBitmap && !FBitmap->GetEmpty(); }
void TMenuItem::SetSubMenuImages(TCustomImageList* Value) {
  // Notices are requested from the list in use, so that Notification can clear the pointer when
  // that list is freed first; the old list has no more reason to report.
  if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
  FSubMenuImages = Value;
  if (Value) Value->FreeNotification(this);
  MenuChanged(true);
}

TBasicAction* TMenuItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// Passing null drops the link and leaves the properties at the values they last took from the
// action.
void TMenuItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    if (FActionLink) {
      FActionLink.reset();
    }
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TMenuActionLink>(this);
  FActionLink->SetAction(Value);
  // Later changes reach the item property by property through the link (only the
  // properties that still follow the action), so an own caption such as "-" stays.
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
  // Asks to be told when the action is freed, upon which Notification calls SetAction(nullptr) and
  // the link goes.
  Value->FreeNotification(this);
}

void TMenuItem::DoActionChange(TObject* Sender) {
  if (FActionLink && Sender == FActionLink->Action()) ActionChange(Sender, false);
}

// Copies the action's properties to the item. With CheckDefaults set, a property is taken over
// only while the item still has its default: an item with the caption "Open" and no hint keeps its
// caption and receives the action's hint. Otherwise the action's values replace those of the item.
void TMenuItem::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  if (!CheckDefaults || FCaption.empty()) SetCaption(a->Caption());
  if (!CheckDefaults || !FChecked) SetChecked(a->Checked());
  if (!CheckDefaults || FEnabled) SetEnabled(a->Enabled());
  if (!CheckDefaults || FHelpContext == 0) SetHelpContext(a->HelpContext());
  if (!CheckDefaults || FHint.empty()) SetHint(a->Hint());
  if (!CheckDefaults || FImageIndex == -1) SetImageIndex(a->ImageIndex());
  if (!CheckDefaults || FShortCut == 0) SetShortCut(a->ShortCut());
  if (!CheckDefaults || FVisible) SetVisible(a->Visible());
  // The group index matters between radio items, so an ordinary item keeps its own.
  if (FRadioItem && (!CheckDefaults || FGroupIndex == 0)) SetGroupIndex(BYTE(a->GroupIndex()));
  if (!CheckDefaults || !FAutoCheck) SetAutoCheck(a->AutoCheck());
}

// A property that still follows the action need not be stored, because Loaded copies it from the
// action again. The tests below apply the same rule to their properties.
bool TMenuItem::IsCaptionStored() const { return !FActionLink || !FActionLink->IsCaptionLinked(); }
bool TMenuItem::IsCheckedStored() const { return !FActionLink || !FActionLink->IsCheckedLinked(); }
bool TMenuItem::IsEnabledStored() const { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TMenuItem::IsShortCutStored() const { return !FActionLink || !FActionLink->IsShortCutLinked(); }
bool TMenuItem::IsVisibleStored() const { return !FActionLink || !FActionLink->IsVisibleLinked(); }
bool TMenuItem::IsHintStored() const { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TMenuItem::IsImageIndexStored() const { return !FActionLink || !FActionLink->IsImageIndexLinked(); }

void TMenuItem::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  bool linked = FActionLink && FActionLink->Action();
  // When the linked action toggles its own check, the item leaves it alone; both toggling would
  // cancel each other out.
  if (FAutoCheck && !(linked && FActionLink->CustomAction() && FActionLink->CustomAction()->AutoCheck()))
    SetChecked(!FChecked);
  // A handler on the item takes the place of the action, which is executed only when OnClick is
  // empty.
  if (OnClick) OnClick(this);
  else if (linked) FActionLink->Execute(this);
}

// The root item is an inner detail: for items directly below it the menu is reported as the
// parent. SetParentComponent does the reverse and adds to the menu's root.
TComponent* TMenuItem::GetParentComponent() const {
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  if (FParent) FParent->Remove(this);
  if (!Value) return;
  if (auto* m = dynamic_cast<TMenu*>(Value)) m->Items()->Add(this);
  else if (auto* i = dynamic_cast<TMenuItem*>(Value)) i->Add(this);
}

void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent*) {
  for (TMenuItem* i : FItems) Proc(i);
}

void TMenuItem::SetChildOrder(TComponent* Child, int Order) {
  if (auto* i = dynamic_cast<TMenuItem*>(Child); i && i->FParent == this) i->SetMenuIndex(Order);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The link is dropped before the action is gone, since Action() and the stored tests go through
  // it.
  if (FActionLink && AComponent == FActionLink->Action()) SetAction(nullptr);
  if (AComponent == FSubMenuImages) FSubMenuImages = nullptr;
}

void TMenuItem::Loaded() {
  TComponent::Loaded();
  // The action may have been read after this item, so its values are taken again now, with the
  // item's own non-default values winning.
  if (FActionLink && FActionLink->Action()) ActionChange(FActionLink->Action(), true);
}

// The framework's own size of an owner-drawn item, before OnMeasureItem.
void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height) {
  bool topLevel = FParent && FParent->FMenu && dynamic_cast<TMainMenu*>(FParent->FMenu);
  TCustomImageList* images = GetImageList();
  if (IsLine()) {
    Width = 0;
    Height = 9;
  } else {
    std::string text = FCaption;
    int textWidth = ACanvas->TextWidth(StripHotkey(text));
    int textHeight = ACanvas->TextHeight("Wg");
    // Without an image, 16 pixels are kept for the check mark, which lines the captions up.
    int glyph = images ? images->GetWidth() : HasBitmap() ? FBitmap->GetWidth() : 16;
    int glyphHeight = images ? images->GetHeight() : HasBitmap() ? FBitmap->GetHeight() : 0;
    if (topLevel) {
      Width = textWidth + ((images && FImageIndex >= 0) ? glyph + 4 : 0) + 2;
      Height = std::max(GetSystemMetrics(SM_CYMENU) - 1, textHeight + 4);
    } else {
      // A glyph of 16 and a caption of 50 pixels give 16 + 8 + 50 + 16 = 90; a shortcut text of 40
      // adds 56 and makes 146. AdvancedDrawItem uses the same gap of 8 after the glyph and 16 at
      // the right.
      Width = glyph + 8 + textWidth + 16;
      if (FShortCut) Width += ACanvas->TextWidth(ShortCutToText(FShortCut)) + 16;
      Height = std::max({textHeight + 6, glyphHeight + 4, GetSystemMetrics(SM_CYMENUCHECK) + 6});
    }
  }
  // The handler runs last and receives the computed size, so it may adjust it or replace it.
  if (OnMeasureItem) OnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::DrawItem(TCanvas* ACanvas, TRect ARect, bool Selected) {
  TOwnerDrawState state;
  if (Selected) state += odSelected;
  AdvancedDrawItem(ACanvas, ARect, state, false);
}

// The framework's drawing of an owner-drawn item: the classic look with its image.
void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel) {
  // OnAdvancedDrawItem comes before OnDrawItem, and either one replaces the whole drawing below,
  // background included.
  if (OnAdvancedDrawItem) {
    OnAdvancedDrawItem(this, ACanvas, ARect, State);
    return;
  }
  if (OnDrawItem) {
    OnDrawItem(this, ACanvas, ARect, State.Contains(odSelected));
    return;
  }
  bool selected = State.Contains(odSelected) || (TopLevel && State.Contains(odHotLight));
  ACanvas->Brush()->SetColor(selected && !TopLevel ? clHighlight : clMenu);
  ACanvas->FillRect(ARect);
  HDC dc = ACanvas->GetHandle();
  if (IsLine()) {
    // The groove lies around the middle: in an item from 0 to 9 the rectangle runs from 3 to 5,
    // and its top edge is drawn.
    RECT line{ARect.Left + 1, (ARect.Top + ARect.Bottom) / 2 - 1, ARect.Right - 1, (ARect.Top + ARect.Bottom) / 2 + 1};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  if (TopLevel && selected) {
    RECT r = ToRECT(ARect);
    // On the menu bar an opened item looks pressed in, while one merely under the mouse looks
    // raised.
    DrawEdge(dc, &r, State.Contains(odSelected) ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
  TCustomImageList* images = GetImageList();
  int glyphWidth = images ? images->GetWidth() : 16;
  int x = ARect.Left + 2;
  // An image, or else a bitmap, takes the place of the check mark, so the mark is drawn for items
  // that have neither. The upper bound keeps an index beyond the list from being drawn.
  if (images && FImageIndex >= 0 && FImageIndex < images->Count()) {
    images->Draw(ACanvas, x, ARect.Top + (ARect.Height() - images->GetHeight()) / 2, FImageIndex, FEnabled);
  } else if (HasBitmap()) {
    ACanvas->Draw(x, ARect.Top + (ARect.Height() - FBitmap->GetHeight()) / 2, FBitmap.get());
  } else if (FChecked && !TopLevel) {
    RECT box{x, ARect.Top, x + glyphWidth, ARect.Bottom};
    DrawFrameControl(dc, &box, DFC_MENU, FRadioItem ? DFCS_MENUBULLET : DFCS_MENUCHECK);
  }
  TColor text = !FEnabled ? clGrayText : (selected && !TopLevel) ? clHighlightText : clMenuText;
  ACanvas->Font()->SetColor(text);
  // Style and colour are set before the font handle is fetched, because the handle selected below
  // must already be the bold one.
  if (FDefault) ACanvas->Font()->SetStyle(ACanvas->Font()->GetStyle() + fsBold);
  SetBkMode(dc, TRANSPARENT);
  ACanvas->Font()->GetHandle();
  // The text is drawn straight onto the device context and not through the canvas, so font, colour
  // and background mode have to be set there by hand.
  SelectObject(dc, ACanvas->Font()->GetHandle());
  SetTextColor(dc, ColorToRGB(text));
  // Hides the accelerator underline when the system asks for it, as it does until the keyboard is
  // used.
  UINT prefix = State.Contains(odNoAccel) ? DT_HIDEPREFIX : 0u;
  RECT r = ToRECT(ARect);
  if (TopLevel) {
    DrawTextUtf8(dc, FCaption, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | prefix);
    return;
  }
  r.left = ARect.Left + glyphWidth + 8;
  r.right -= 16;
  DrawTextUtf8(dc, FCaption, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | prefix);
  // Drawn into the same rectangle as the caption, aligned right. DT_NOPREFIX keeps a shortcut's
  // text from being read as having accelerator marks.
  if (FShortCut) DrawTextUtf8(dc, ShortCutToText(FShortCut), &r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
}

// ---------------------------------------------------------------------------------------
// TMenu
void TMenu::Publish(TClassBuilder<TMenu>& P) {
  P.Component("Images", &TMenu::Images, &TMenu::SetImages)
      .Bool("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw, false)
      .Enum("AutoHotkeys", MenuAutoFlagNames, &TMenu::AutoHotkeys, &TMenu::SetAutoHotkeys, maAutomatic)
      .Enum("AutoLineReduction", MenuAutoFlagNames, &TMenu::AutoLineReduction, &TMenu::SetAutoLineReduction, maAutomatic)
      .Enum("BiDiMode", BiDiModeNames(), &TMenu::BiDiMode, &TMenu::SetBiDiMode, bdLeftToRight)
      .Stored(&TMenu::IsBiDiModeStored)
      .Bool("ParentBiDiMode", &TMenu::ParentBiDiMode, &TMenu::SetParentBiDiMode, true)
      .Uses({TMenuItem::StaticClass()});
}

// While ParentBiDiMode is set, a control as owner decides; with another kind of owner, or none,
// the menu's own value counts. SetBiDiMode clears that flag, so an explicit value holds from then
// on.
TBiDiMode TMenu::BiDiMode() const {
  if (FParentBiDiMode)
    if (auto* c = dynamic_cast<TControl*>(Owner())) return c->BiDiMode();
  return FBiDiMode;
}

void TMenu::SetBiDiMode(TBiDiMode Value) {
  FBiDiMode = Value;
  FParentBiDiMode = false;
}

bool TMenu::IsRightToLeft() const { return SysLocale.MiddleEast && BiDiMode() != bdLeftToRight; }

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner) {
  FItems = std::make_unique<TMenuItem>(nullptr);
  // This pointer marks the item as the root: it leads GetParentMenu here and makes the root use
  // the menu's handle instead of one of its own.
  FItems->FMenu = this;
}

TMenu::~TMenu() {
  // The items go first and free their sub-menu handles; the menu's own handle, which the root item
  // leaves alone, follows.
  FItems.reset();
  DestroyMenuHandle();
}

void TMenu::DestroyMenuHandle() {
  // DestroyMenu also destroys sub-menus still attached, and those belong to the items, so the
  // entries are taken out beforehand.
  if (FHandle && IsMenu(FHandle)) {
    while (GetMenuItemCount(FHandle) > 0) RemoveMenu(FHandle, 0, MF_BYPOSITION);
    DestroyMenu(FHandle);
  }
  FHandle = nullptr;
}

HMENU TMenu::Handle() {
  if (!FHandle || !IsMenu(FHandle)) {
    // The handle is stored before filling, as RebuildHandle reads it from here. The counter holds
    // off UpdateItems while the entries are being put in.
    FHandle = CreateMenuHandle();
    ++FRebuilding;
    FItems->RebuildHandle();
    --FRebuilding;
  }
  return FHandle;
}

void TMenu::SetWindowHandle(HWND Value) { FWindowHandle = Value; }

void TMenu::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  MenuChanged(this, nullptr, true);
}

void TMenu::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  MenuChanged(this, nullptr, true);
}

void TMenu::SetAutoLineReduction(TMenuAutoFlag Value) {
  if (FAutoLineReduction == Value) return;
  FAutoLineReduction = Value;
  MenuChanged(this, nullptr, true);
}

// Refreshes an existing handle and creates none. The counter keeps a change made during a rebuild
// from starting another inside it, and it must be lowered on an exception too, or the menu would
// stop updating for good.
void TMenu::UpdateItems() {
  if (!FHandle || !IsMenu(FHandle) || FRebuilding) return;
  ++FRebuilding;
  try {
    FItems->RebuildHandle();
  } catch (...) {
    --FRebuilding;
    throw;
  }
  --FRebuilding;
}

void TMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
  // While the menu is being loaded each property would cause a rebuild; Loaded sends one notice
  // for the whole instead. During destruction there is nothing left worth refreshing.
  if (FComponentState.Contains(csLoading) || FComponentState.Contains(csDestroying)) return;
  if (Rebuild) UpdateItems();
  if (OnChange) OnChange(Sender, Source, Rebuild);
}

// Searches depth first, a parent before its sub-items, and returns the first match. HasHandle is
// asked before Handle(), which would otherwise create a native menu for each item passed. A
// shortcut of 0 means none and matches nothing.
static TMenuItem* FindIn(TMenuItem* Parent, UINT_PTR Value, TFindItemKind Kind) {
  for (int i = 0; i < Parent->Count(); ++i) {
    TMenuItem* c = Parent->Items(i);
    if ((Kind == fkCommand && c->Command() == Value) ||
        (Kind == fkHandle && c->HasHandle() && UINT_PTR(c->Handle()) == Value) ||
        (Kind == fkShortCut && c->ShortCut() == Value && Value != 0))
      return c;
    if (TMenuItem* found = FindIn(c, Value, Kind)) return found;
  }
  return nullptr;
}

TMenuItem* TMenu::FindItem(UINT_PTR Value, TFindItemKind Kind) const {
  if (Kind == fkHandle && FHandle && UINT_PTR(FHandle) == Value) return FItems.get();
  if (Kind == fkCommand) {
    // Commands are unique among the living items: the item of one is looked up, and it
    // counts when it lies under this menu's items (each entry drawn or measured asks).
    if (Value == 0 || Value > 0xFFFF) return nullptr;
    TMenuItem* item = Commands()[Value];
    if (!item) return nullptr;
    for (TMenuItem* p = item->Parent(); p; p = p->Parent())
      if (p == FItems.get()) return item;
    return nullptr;
  }
  return FindIn(FItems.get(), Value, Kind);
}

bool TMenu::DispatchCommand(WORD ACommand) {
  TMenuItem* item = FindItem(ACommand, fkCommand);
  if (!item) return false;
  item->Click();
  return true;
}

bool TMenu::DispatchPopup(HMENU AMenu) {
  TMenuItem* item = FindItem(UINT_PTR(AMenu), fkHandle);
  if (!item) return false;
  // The click on a parent item comes before its sub-menu shows, so a handler can fill or change
  // it. The loop below reads Count() afterwards and so also updates the actions of items just
  // added.
  if (item != FItems.get()) item->Click();
  for (int i = 0; i < item->Count(); ++i) item->Items(i)->InitiateAction();
  return true;
}

bool TMenu::IsShortCut(TMessage& Message) {
  TShortCut sc = ShortCutFromMessage(Message);
  // A modifier pressed alone arrives as a key of its own and is not a shortcut.
  if ((sc & 0xFF) == 0 || (sc & 0xFF) == VK_SHIFT || (sc & 0xFF) == VK_CONTROL || (sc & 0xFF) == VK_MENU) return false;
  TMenuItem* item = FindItem(sc, fkShortCut);
  if (!item) return false;
  // The item's action and those of its parents are brought up to date first; a disabled
  // item (or one under a disabled parent) lets the key go on.
  for (TMenuItem* p = item; p && p != FItems.get(); p = p->Parent()) p->InitiateAction();
  for (TMenuItem* p = item; p && p != FItems.get(); p = p->Parent())
    if (!p->Enabled()) return false;
  item->Click();
  return true;
}

// The typed character is put in the form GetHotkey returns, UTF-8 in lower case. The first enabled
// item with that accelerator is executed, and the result carries its position in the menu. A
// result of 0 means no match.
LRESULT TMenu::ProcessMenuChar(TMessage& Message) {
  HMENU menu = reinterpret_cast<HMENU>(Message.LParam);
  TMenuItem* parent = FindItem(UINT_PTR(menu), fkHandle);
  if (!parent) return 0;
  std::string key;
  Utf8Append(key, char32_t(LOWORD(Message.WParam)));
  key = AnsiLowerCase(key);
  std::vector<TMenuItem*> shown;
  parent->ComputeVisibleLines(shown);
  for (size_t i = 0; i < shown.size(); ++i) {
    std::string caption = shown[i]->Caption();
    std::string hot = GetHotkey(caption);
    // Owner-drawn items have no text for the window system: their accelerator is found here.
    if (hot == key && shown[i]->Enabled()) return MAKELRESULT(WORD(i), MNC_EXECUTE);
  }
  return 0;
}

bool TMenu::MeasureItemMessage(MEASUREITEMSTRUCT& mis) {
  if (mis.CtlType != ODT_MENU) return false;
  TMenuItem* item = FindItem(mis.itemID, fkCommand);
  if (!item) return false;
  // No device context comes with a measure request, so the text is measured on the screen's, with
  // the system's menu font.
  TCanvas canvas;
  HDC dc = GetDC(nullptr);
  canvas.SetHandle(dc);
  NONCLIENTMETRICS ncm;
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
  canvas.Font()->SetName(ncm.lfMenuFont.lfFaceName);
  canvas.Font()->SetHeight(ncm.lfMenuFont.lfHeight);
  int w = int(mis.itemWidth), h = int(mis.itemHeight);
  try {
    item->MeasureItem(&canvas, w, h);
  } catch (...) {
    // The canvas lets go of the context before it is released, here and on the normal way out, so
    // it does not hold on to a handle that is no longer its own.
    canvas.SetHandle(nullptr);
    ReleaseDC(nullptr, dc);
    throw;
  }
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  // A handler may have left a negative size, which would turn into a huge number as a UINT.
  mis.itemWidth = UINT(std::max(w, 0));
  mis.itemHeight = UINT(std::max(h, 0));
  return true;
}

bool TMenu::DrawItemMessage(const DRAWITEMSTRUCT& dis) {
  if (dis.CtlType != ODT_MENU) return false;
  TMenuItem* item = FindItem(dis.itemID, fkCommand);
  if (!item) return false;
  TCanvas canvas;
  // Drawing selects fonts and colours into a context that belongs to the system, so its state is
  // saved here and put back on both ways out.
  int saved = SaveDC(dis.hDC);
  canvas.SetHandle(dis.hDC);
  NONCLIENTMETRICS ncm;
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
  canvas.Font()->SetName(ncm.lfMenuFont.lfFaceName);
  canvas.Font()->SetHeight(ncm.lfMenuFont.lfHeight);
  bool topLevel = item->Parent() == FItems.get() && dynamic_cast<TMainMenu*>(this);
  try {
    item->AdvancedDrawItem(&canvas, ToTRect(dis.rcItem), OwnerDrawStateFromODS(dis.itemState), topLevel);
  } catch (...) {
    canvas.SetHandle(nullptr);
    RestoreDC(dis.hDC, saved);
    throw;
  }
  canvas.SetHandle(nullptr);
  RestoreDC(dis.hDC, saved);
  return true;
}

void TMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root) { FItems->GetChildren(Proc, Root); }

void TMenu::SetChildOrder(TComponent* Child, int Order) { FItems->SetChildOrder(Child, Order); }

void TMenu::Loaded() {
  TComponent::Loaded();
  MenuChanged(this, nullptr, true);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    MenuChanged(this, nullptr, true);
  }
}

bool DispatchMenuMessage(TMenu* Menu, TMessage& Message) {
  if (!Menu) return false;
  switch (Message.Msg) {
    case WM_COMMAND:
      // A menu choice has a zero LParam and a zero high word; a control's notice carries its
      // window handle, and an accelerator has 1 in the high word.
      if (Message.LParam == 0 && HIWORD(Message.WParam) == 0 && Menu->DispatchCommand(LOWORD(Message.WParam))) return true;
      return false;
    case WM_INITMENUPOPUP:
      return Menu->DispatchPopup(reinterpret_cast<HMENU>(Message.WParam));
    case WM_MENUCHAR: {
      LRESULT r = Menu->ProcessMenuChar(Message);
      if (r == 0) return false;
      Message.Result = r;
      return true;
    }
    case WM_MEASUREITEM:
      // WParam is the control's identifier for owner-drawn controls and 0 for menus.
      if (Message.WParam != 0) return false;
      if (Menu->MeasureItemMessage(*reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam))) {
        Message.Result = 1;
        return true;
      }
      return false;
    case WM_DRAWITEM:
      if (Message.WParam != 0) return false;
      if (Menu->DrawItemMessage(*reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam))) {
        Message.Result = 1;
        return true;
      }
      return false;
    case WM_MENUSELECT: {
      WORD flags = HIWORD(Message.WParam);
      // These values mean that the menu has closed. The hint is cleared and the message is left
      // unhandled, so other receivers see it as well.
      if (flags == 0xFFFF && Message.LParam == 0) {
        if (Application) Application->SetHint("");
        return false;
      }
      TMenuItem* item = nullptr;
      if (flags & MF_POPUP) {
        // For an entry that opens a sub-menu the low word is a position and not a command, so the
        // item is found through the sub-menu's handle.
        HMENU sub = GetSubMenu(reinterpret_cast<HMENU>(Message.LParam), LOWORD(Message.WParam));
        item = Menu->FindItem(UINT_PTR(sub), fkHandle);
      } else {
        item = Menu->FindItem(LOWORD(Message.WParam), fkCommand);
      }
      if (!item) return false;
      if (Application) Application->SetHint(item->Hint());
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// TMainMenu
void TMainMenu::Publish(TClassBuilder<TMainMenu>& P) {
  P.Bool("AutoMerge", &TMainMenu::AutoMerge, &TMainMenu::SetAutoMerge, false);
}

TMainMenu::~TMainMenu() {
  // A form that shows this menu forgets it before the handle goes.
  if (Screen)
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (Screen->Forms(i)->Menu() == this) Screen->Forms(i)->SetMenu(nullptr);
}

void TMainMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
  TMenu::MenuChanged(Sender, Source, Rebuild);
  // Changing a menu handle does not repaint the bar of the window showing it, so this is asked for
  // after the rebuild.
  if (WindowHandle() && IsWindow(WindowHandle())) DrawMenuBar(WindowHandle());
}

void TMainMenu::Rebuild() { MenuChanged(this, nullptr, true); }

// Adds the other menu's entries to this menu's native handle without moving its items, which stay
// in their own tree. Null, the menu itself and one already merged are ignored. Group index 0 takes
// no part in hiding own items.
void TMainMenu::Merge(TMainMenu* Menu) {
  if (!Menu || Menu == this || std::find(FMerged.begin(), FMerged.end(), Menu) != FMerged.end()) return;
  FMerged.push_back(Menu);
  // Own items of a merged group are hidden; the merged menu's items are appended.
  for (int i = 0; i < Menu->Items()->Count(); ++i) {
    TMenuItem* m = Menu->Items()->Items(i);
    for (int k = 0; k < Items()->Count(); ++k)
      if (Items()->Items(k)->GroupIndex() == m->GroupIndex() && m->GroupIndex() != 0) Items()->Items(k)->SetVisible(false);
  }
  // Fetched after the hiding above, since each SetVisible refills the handle from the own items
  // and would throw out entries appended earlier.
  HMENU h = Handle();
  for (int i = 0; i < Menu->Items()->Count(); ++i) {
    TMenuItem* m = Menu->Items()->Items(i);
    if (!m->Visible()) continue;
    MENUITEMINFO mii;
    mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
    mii.fType = m->IsOwnerDraw() ? MFT_OWNERDRAW : MFT_STRING;
    mii.fState = m->Enabled() ? 0u : UINT(MFS_GRAYED);
    mii.wID = m->Command();
    mii.hSubMenu = m->Count() ? m->Handle() : nullptr;
    std::string text = m->Caption();
    mii.dwTypeData = text.data();
    mii.dwItemData = ULONG_PTR(m);
    InsertMenuItem(h, UINT(-1), TRUE, &mii);
  }
  if (WindowHandle()) DrawMenuBar(WindowHandle());
}

void TMainMenu::Unmerge(TMainMenu* Menu) {
  auto it = std::find(FMerged.begin(), FMerged.end(), Menu);
  if (it == FMerged.end()) return;
  FMerged.erase(it);
  for (int i = 0; i < Menu->Items()->Count(); ++i)
    for (int k = 0; k < Items()->Count(); ++k)
      if (Items()->Items(k)->GroupIndex() == Menu->Items()->Items(i)->GroupIndex()) Items()->Items(k)->SetVisible(true);
  // Refilling from the own items drops the appended entries of every merged menu, so the remaining
  // ones have to be merged again below.
  Rebuild();
  // Runs over a copy, because the body changes FMerged. A menu is taken out before Merge, which
  // would otherwise ignore it as already present. Each one goes to the end in turn, so A, B
  // becomes B, A and then A, B again.
  for (TMainMenu* m : std::vector<TMainMenu*>(FMerged)) {
    FMerged.erase(std::find(FMerged.begin(), FMerged.end(), m));
    Merge(m);
  }
}

// ---------------------------------------------------------------------------------------
// TPopupMenu and the pop-up list
void TPopupMenu::Publish(TClassBuilder<TPopupMenu>& P) {
  P.Enum("Alignment", PopupAlignmentNames, &TPopupMenu::Alignment, &TPopupMenu::SetAlignment, paLeft)
      .Bool("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup, true)
      .Int("HelpContext", &TPopupMenu::HelpContext, &TPopupMenu::SetHelpContext, 0)
      .Enum("TrackButton", TrackButtonNames, &TPopupMenu::TrackButton, &TPopupMenu::SetTrackButton, tbRightButton)
      .Event("OnClose", &TPopupMenu::OnClose)
      .Event("OnPopup", &TPopupMenu::OnPopup);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) { PopupList()->Add(this); }

TPopupMenu::~TPopupMenu() { PopupList()->Remove(this); }

void TPopupMenu::DoPopup(TObject* Sender) {
  if (OnPopup) OnPopup(Sender);
}

// The order matters: OnPopup may change the items, then their actions are brought up to date, and
// then the native menu is filled from the result. If no entry is left, the menu is not shown and
// OnClose does not run.
void TPopupMenu::Popup(int X, int Y) {
  FPopupPoint = TPoint{X, Y};
  DoPopup(this);
  for (int i = 0; i < Items()->Count(); ++i) Items()->Items(i)->InitiateAction();
  HMENU h = Handle();
  UpdateItems();
  if (GetMenuItemCount(h) <= 0) return;
  // Right to left the menu opens towards the left of the point (and a right alignment
  // towards its right).
  TPopupAlignment align = FAlignment;
  if (IsRightToLeft() && align != paCenter) align = align == paLeft ? paRight : paLeft;
  UINT flags = align == paRight ? TPM_RIGHTALIGN : align == paCenter ? TPM_CENTERALIGN : TPM_LEFTALIGN;
  if (IsRightToLeft()) flags |= TPM_LAYOUTRTL;
  if (FTrackButton == tbRightButton) flags |= TPM_RIGHTBUTTON;
  SetWindowHandle(PopupList()->Window());
  // Returns once the menu has closed, which is why OnClose follows it. Messages go to the shared
  // window, whose WndProc finds the popup menu concerned.
  TrackPopupMenu(h, flags, X, Y, 0, PopupList()->Window(), nullptr);
  if (OnClose) OnClose(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

TPopupList* PopupList() {
  static TPopupList list;
  return &list;
}

// The window is made on first use and again if it has been destroyed meanwhile. It has no size and
// is not shown; it serves to receive the messages of popup menus.
HWND TPopupList::Window() {
  if (FWindow && IsWindow(FWindow)) return FWindow;
  WNDCLASS wc;
  if (!GetClassInfo(HInstance(), "TPopupList", &wc)) {
    wc = WNDCLASS();
    wc.lpfnWndProc = &TPopupList::WndProc;
    wc.lpszClassName = "TPopupList";
    wc.hInstance = HInstance();
    RegisterClass(&wc);
  }
  FWindow = CreateWindowEx(WS_EX_TOOLWINDOW, "TPopupList", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, HInstance(), nullptr);
  return FWindow;
}

void TPopupList::Add(TPopupMenu* Menu) { FMenus.push_back(Menu); }

void TPopupList::Remove(TPopupMenu* Menu) { FMenus.erase(std::remove(FMenus.begin(), FMenus.end(), Menu), FMenus.end()); }

LRESULT TPopupList::WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  switch (Msg) {
    case WM_COMMAND: case WM_INITMENUPOPUP: case WM_MENUCHAR: case WM_MEASUREITEM: case WM_DRAWITEM:
    case WM_MENUSELECT:
      try {
        // A handler may create a popup menu, which adds to FMenus, so the loop runs over a copy.
        // The first menu that accepts the message ends it; commands are unique, so a command finds
        // the right menu whatever the order.
        for (TPopupMenu* p : std::vector<TPopupMenu*>(PopupList()->FMenus))
          if (DispatchMenuMessage(p, m)) return m.Result;
      } catch (const std::exception&) {
        if (Application) Application->HandleException(nullptr);
      }
      if (Msg == WM_MENUCHAR) return 0;
      break;
    default: break;
  }
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}
