// Menu-bar mode of the tool bar: a main menu shown as menu buttons, its drop-downs lent
// from the menu items, and the keyboard of a native menu bar (Alt or F10, Alt and a
// letter, Left and Right, Enter and Down, Escape) carried by two hooks of this thread: a
// get-message hook steering keys to the bar while no menu is open, and a message-filter
// hook watching the open menu.
#include <algorithm>
#include <cstdio>

#include "menus/RadUdire.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/WinMenu.h"
#include "platform/win/WinUser.h"
#include "toolbar/VivIzizEzuBar.h"

namespace VivIzizEzu {

// FMenu is held as a plain component; when it is empty or not a TMenu, no shortcut matches.
bool TDizCustomToolBar::IsShortCut(TMessage& Message) {
  auto* menu = dynamic_cast<TMenu*>(FMenu);
  return menu && menu->IsShortCut(Message);
}


// The framework's drop-down-closed notification, posted by the tool bar to itself.
constexpr UINT CN_DROPDOWNCLOSED = WM_USER + 0x1000;

namespace {

// The bar whose menu is being watched by the filter hook. It is set just before the hook is
// installed and cleared with it.
TDizCustomToolBar* ActiveMenuBar = nullptr;
// Position of the open menu's button among all the bar's controls, or -1. The filter hook uses it
// to find neighbours and to ignore the button already open.
int DroppedButtonIndex = -1;
// The item last reported by WM_MENUSELECT, which decides whether Left and Right stay inside the
// menu or move to another button.
TMenuItem* HighlightedMenuItem = nullptr;
POINT LastHookCursorPos{0, 0};
// True while a menu closes for another one, or through Escape; the closing notice then does not
// end the keyboard loop.
bool SwitchingMenus = false;
HHOOK MenuFilterHook = nullptr;
HHOOK MenuKeyHook = nullptr;
TDizCustomToolBar* KeyMenuBar = nullptr;
// Limits the posted Down key to one for each run of the filter hook.
bool DownKeyPosted = false;

// The draw and measure events of lent items, as they were before the loan: the pop-up
// hooks its own into them and goes when the items come back.
struct TLentEvents {
  TMenuItem* Item;
  TMenuMeasureItemEvent Measure;
  TAdvancedMenuDrawItemEvent Draw;
};
std::vector<TLentEvents> gLentEvents;
// Takes the submenus too, since the whole tree below a lent item travels with it.
void KeepEvents(TMenuItem* Item) {
  gLentEvents.push_back({Item, Item->OnMeasureItem, Item->OnAdvancedDrawItem});
  for (int i = 0; i < Item->Count(); ++i) KeepEvents(Item->Items(i));
}
// Writes through the saved pointers, so the items must still exist at this point.
void RestoreEvents() {
  for (auto& e : gLentEvents) {
    e.Item->OnMeasureItem = e.Measure;
    e.Item->OnAdvancedDrawItem = e.Draw;
  }
  gLentEvents.clear();
}

// Only menu buttons qualify. The hidden set counts just for a docked bar, so callers may pass an
// empty set in other states.
bool Highlightable(TDizCustomToolBar* Bar, TControl* C, const TPtrSet& Hidden) {
  auto* b = dynamic_cast<TVivIzizEzuMenuButton*>(C);
  if (!b || !b->Visible() || !b->Enabled()) return false;
  return Bar->ToolBarState() != tsDocked || !Hidden.count(b);
}

// The accelerator of a caption: the character after an unpaired '&', lower case.
std::string Accel(const std::string& Caption) { return GetHotkey(Caption); }

}  // namespace

TDizCustomToolBarButton* NeighbourMenuBarButton(bool Forward);
LRESULT MenuFilterHookProc(int Code, WPARAM WParam, LPARAM LParam);
LRESULT MenuKeyHookProc(int Code, WPARAM WParam, LPARAM LParam);

namespace {

void InstallMenuFilterHook() {
  SwitchingMenus = false;
  // Remembers where the mouse was when the menu opened, so that a mouse message without real
  // movement does not switch menus.
  GetCursorPos(&LastHookCursorPos);
  if (!MenuFilterHook) MenuFilterHook = SetWindowsHookEx(WH_MSGFILTER, &MenuFilterHookProc, nullptr, GetCurrentThreadId());
}

// Clears the state of the open menu but leaves SwitchingMenus alone, because CheckMenuDropdown
// reads it after this call.
void RemoveMenuFilterHook() {
  if (MenuFilterHook) UnhookWindowsHookEx(MenuFilterHook);
  MenuFilterHook = nullptr;
  HighlightedMenuItem = nullptr;
  ActiveMenuBar = nullptr;
  DroppedButtonIndex = -1;
  DownKeyPosted = false;
}

void InstallMenuKeyHook() {
  // At most one key hook exists at a time; a second call keeps the one installed.
  if (!MenuKeyHook) MenuKeyHook = SetWindowsHookEx(WH_GETMESSAGE, &MenuKeyHookProc, nullptr, GetCurrentThreadId());
}

void RemoveMenuKeyHook() {
  if (MenuKeyHook) UnhookWindowsHookEx(MenuKeyHook);
  MenuKeyHook = nullptr;
  KeyMenuBar = nullptr;
}

}  // namespace

// ---- the menu and its buttons ----------------------------------------------------------
void TVivIzizEzuMenuButton::Notification(TComponent* AComponent, TOperation Operation) {
  TDizCustomToolBarButton::Notification(AComponent, Operation);
  // The item can be freed before its button; dropping the pointer keeps it from dangling.
  if (Operation == opRemove && AComponent == FMenuItem) FMenuItem = nullptr;
}

// Copies the item's state into the button. It is also called again for the same item to refresh
// the copy, in which case the free notification is kept.
void TVivIzizEzuMenuButton::SetMenuItem(TMenuItem* Value) {
  if (FMenuItem && FMenuItem != Value) FMenuItem->RemoveFreeNotification(this);
  FMenuItem = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  // The action goes first, so the item's own caption, state and image are written after anything
  // it may set.
  if (Value->Action()) SetAction(Value->Action());
  SetCaption(Value->Caption());
  SetDown(Value->Checked());
  SetEnabled(Value->Enabled());
  SetHint(Value->Hint());
  SetImageIndex(Value->ImageIndex());
  SetVisible(Value->Visible());
}

void TDizCustomToolBar::SetMenu(TComponent* Value) {
  if (Value == FMenu) return;
  // The bar is laid out once, after all buttons went and came: a layout per button would
  // make a long menu quadratic.
  struct TUpdate {
    TDizCustomToolBar* T;
    // Being a destructor, this ends the update on the early returns and when building a button
    // throws.
    ~TUpdate() { T->EndUpdate(); }
  };
  BeginUpdate();
  TUpdate update{this};
  // Finds the buttons made by this method; other controls on the bar, including menu buttons
  // placed there by other means, are neither deleted nor rebound.
  auto madeForMenu = [this](int i) {
    auto* b = dynamic_cast<TVivIzizEzuMenuButton*>(GetToolBarControls(i));
    return b && b->MadeForMenu ? b : nullptr;
  };
  if (FMenu) {
    // Runs backwards, so deleting a button does not shift the positions still to be visited.
    for (int i = GetToolBarControlCount() - 1; i >= 0; --i)
      if (auto* b = madeForMenu(i)) delete b;
  }
  FMenu = Value;
  auto* menu = dynamic_cast<TMenu*>(Value);
  // A component that is not a TMenu is still stored and watched for its release, but gets no
  // buttons.
  if (!Value) return;
  Value->FreeNotification(this);
  if (!menu) return;
  // Called for its effect: asking a menu for its handle makes it build the native menu.
  menu->Handle();
  // While loading, a menu without images does not overwrite the image list the bar already has.
  if (!IsLoading() || menu->Images()) {
    FImages = menu->Images();
    LinkImages(FImages);
  }
  for (int i = 0; i < menu->Items()->Count(); ++i) {
    auto* b = new TVivIzizEzuMenuButton(this);
    try {
      b->SetGrouped(true);
      b->SetParent(this);
      b->SetShowCaption(true);
      b->SetMenuItem(menu->Items()->Items(i));
      b->MadeForMenu = true;
      b->SetAutoSize(true);
    } catch (...) {
      // A button that could not be finished is removed; those completed before it stay.
      delete b;
      throw;
    }
  }
  // Button order follows item order, whatever order the insertion produced.
  int item = 0;
  for (int i = 0; i < GetToolBarControlCount() && item < menu->Items()->Count(); ++i)
    if (auto* b = madeForMenu(i)) b->SetMenuItem(menu->Items()->Items(item++));
}

// Refreshes the buttons in place as long as each top-level item has one. The first item without a
// button causes a full rebuild, which makes the remaining refreshes unnecessary.
void TDizCustomToolBar::UpdateMenu() {
  auto* menu = dynamic_cast<TMenu*>(FMenu);
  if (!menu) return;
  menu->Handle();
  for (int i = 0; i < menu->Items()->Count(); ++i) {
    TMenuItem* item = menu->Items()->Items(i);
    TVivIzizEzuMenuButton* found = nullptr;
    for (int j = 0; j < GetToolBarControlCount() && !found; ++j)
      if (auto* b = dynamic_cast<TVivIzizEzuMenuButton*>(GetToolBarControls(j)); b && b->MadeForMenu && b->MenuItem() == item)
        found = b;
    if (!found) {
      // SetMenu returns at once for the menu it already holds, so it has to be emptied first for
      // the buttons to be made anew.
      SetMenu(nullptr);
      SetMenu(menu);
      return;
    }
    found->SetMenuItem(item);
  }
}

// Counts items at all depths but not the root: two top-level items with three and two children
// give (1 + 3) + (1 + 2) = 7.
int TDizCustomToolBar::GetMenuItemCount() const {
  auto* menu = dynamic_cast<TMenu*>(FMenu);
  if (!menu) return 0;
  std::function<int(TMenuItem*)> count = [&](TMenuItem* m) {
    int n = 0;
    for (int i = 0; i < m->Count(); ++i) n += 1 + count(m->Items(i));
    return n;
  };
  return count(menu->Items());
}

// Both sides are compared in lower case, so the key "F" finds the caption "&File"; the first
// visible and enabled match wins. An empty key is refused, as it would equal the missing
// accelerator of a caption without '&'.
TDizCustomToolBarButton* TDizCustomToolBar::FindButtonFromAccel(const std::string& Key) {
  const std::string key = AnsiLowerCase(Key);
  for (int i = 0; i < GetToolBarControlCount(); ++i) {
    auto* b = dynamic_cast<TDizCustomToolBarButton*>(GetToolBarControls(i));
    if (b && b->Visible() && b->Enabled() && !key.empty() && Accel(b->Caption()) == key) return b;
  }
  return nullptr;
}

// ---- the highlight ---------------------------------------------------------------------
bool TDizCustomToolBar::SetButtonHot(int Index) {
  // A negative index removes the highlight and reports success even when there was none.
  if (Index < 0) {
    SetButtonHot(static_cast<TDizCustomToolBarButton*>(nullptr));
    return true;
  }
  const auto hidden = HiddenSet();
  int n = 0;
  for (int i = 0; i < GetToolBarControlCount(); ++i) {
    TControl* c = GetToolBarControls(i);
    if (!Highlightable(this, c, hidden)) continue;
    // The index counts highlightable buttons, not controls: with a separator first, index 0 is the
    // button after it. The cast holds because Highlightable has checked the type.
    if (n++ == Index) return SetButtonHot(static_cast<TDizCustomToolBarButton*>(c));
  }
  return false;
}

// Only changes the button's own hot state; FHighlightedButton is kept up to date in
// UpdateButtonHot.
bool TDizCustomToolBar::SetButtonHot(TDizCustomToolBarButton* Button) {
  if (Button) {
    Button->SetHot(true);
    return true;
  }
  if (!FHighlightedButton) return false;
  FHighlightedButton->SetHot(false);
  return true;
}

void TDizCustomToolBar::UpdateButtonHot(TDizCustomToolBarButton* Button) {
  if (!Button) return;
  if (Button->Hot()) {
    if (FHighlightedButton && FHighlightedButton != Button) {
      TDizCustomToolBarButton* old = FHighlightedButton;
      // The new button is stored before the old one is switched off. Should that change lead back
      // here for the old button, it no longer matches the field and the new highlight survives.
      FHighlightedButton = Button;
      old->SetHot(false);
    }
    FHighlightedButton = Button;
  } else if (Button == FHighlightedButton) {
    FHighlightedButton = nullptr;
  }
}

// Left and Right in the menu loop: the previous or next highlightable button, wrapping.
// Walks from the highlighted button only as far as the next one that qualifies.
void TDizCustomToolBar::HighlightNeighbour(bool Forward) {
  const int n = GetToolBarControlCount();
  if (n == 0) return;
  TPtrSet hidden;
  // The hidden set matters to Highlightable only when docked, so it is not computed otherwise.
  if (FState == tsDocked) hidden = HiddenSet();
  const int from = FHighlightedButton ? IndexOfToolBarControl(FHighlightedButton) : -1;
  // With nothing highlighted, both directions begin at the first button that qualifies.
  if (from < 0) {
    for (int i = 0; i < n; ++i)
      if (TControl* c = GetToolBarControls(i); Highlightable(this, c, hidden)) {
        SetButtonHot(static_cast<TDizCustomToolBarButton*>(c));
        return;
      }
    return;
  }
  for (int step = 1; step <= n; ++step) {
    // Wraps at both ends: with five controls, going back from 0 gives (0 - 1 + 5) % 5 = 4. The
    // last step returns to the start, so a lone qualifying button keeps the highlight.
    const int i = Forward ? (from + step) % n : (from - step % n + n) % n;
    if (TControl* c = GetToolBarControls(i); Highlightable(this, c, hidden)) {
      SetButtonHot(static_cast<TDizCustomToolBarButton*>(c));
      return;
    }
  }
}

// ---- keyboard menu mode ----------------------------------------------------------------
void TDizCustomToolBar::InitMenu(TDizCustomToolBarButton* Button) {
  KeyMenuBar = this;
  FMenuItemChosen = false;  // each run reports its own choice
  SetCapture(Handle());
  FKeyboardMenuMode = true;
  InstallMenuKeyHook();
  if (Button) {
    SetButtonHot(Button);
    Button->DoDropDown();
  } else {
    SetButtonHot(0);
    // Set only when no menu is dropped. An opening menu takes the capture itself, and that loss
    // must not end the mode; the drop-down-closed message sets the flag later.
    FCancelOnCaptureLoss = true;
  }
}

bool TDizCustomToolBar::TrackMenu(TDizCustomToolBarButton* Button) {
  // A loop is already running, so no second one is nested: the request becomes a click on the
  // button, handled by the outer loop.
  if (FInMenuLoop) {
    if (!Button) return false;
    ClickButton(Button, false);
    return true;
  }
  struct TEnd {
    TDizCustomToolBar* T;
    // Leaves menu mode on each way out of the loop, including an exception from a message handler.
    // When the loop was ended by CancelMenu itself, this repeats only harmless resets.
    ~TEnd() { T->CancelMenu(); }
  };
  // A given button drops its menu inside InitMenu, before the loop below would start: the
  // loop counts as running from here, so that the menu closing without a switch to another
  // button (an item chosen, a click elsewhere) ends it instead of leaving the bar in menu
  // mode holding the mouse until the next Escape.
  if (Button && FMenu) FInMenuLoop = true;
  InitMenu(Button);
  TEnd end{this};
  if (FMenu) {
    // Set here only for a start without a button. With one, the menu has already run inside
    // InitMenu and may have cleared the flag, and setting it again would restart the finished
    // loop.
    if (!Button) FInMenuLoop = true;
    while (FInMenuLoop && Application && !Application->Terminated()) Application->HandleMessage();
  }
  // True when the filter hook saw Enter pressed in an open menu during this run.
  return FMenuItemChosen;
}

void TDizCustomToolBar::CancelMenu() {
  if (FInMenuLoop) {
    RemoveMenuKeyHook();
    // The capture is given up only if the bar still holds it. ReleaseCapture sends
    // WM_CAPTURECHANGED, which can call CancelMenu again while FInMenuLoop is set; that inner call
    // finds the capture gone and does not release it twice.
    if (GetCapture() == Handle()) ReleaseCapture();
    FKeyboardMenuMode = false;
  }
  // Clearing this is what ends the message loop in TrackMenu.
  FInMenuLoop = false;
  FCancelOnCaptureLoss = false;
  SetButtonHot(-1);
}

// Moves from the open menu to another button. The mouse messages are posted, not sent, so they are
// handled after the caller, often the filter hook inside the closing menu, has returned.
void TDizCustomToolBar::ClickButton(TDizCustomToolBarButton* Button, bool ByMouse) {
  // The capture may change hands between the two menus, which must not be taken for the end of
  // menu mode.
  FCancelOnCaptureLoss = false;
  FDisplayedMenuButton = nullptr;
  // While this is set, the drop-down-closed handler does not forward a mouse release for the
  // button.
  Button->FClickedInternally = true;
  // The open menu closes first; the press then reaches our own window (never the whole
  // desktop, as a synthesized system-wide click would).
  EndMenu();
  const LPARAM keys = MK_LBUTTON;
  if (ByMouse) {
    POINT p;
    GetCursorPos(&p);
    ::ScreenToClient(Handle(), &p);
    PostMessage(Handle(), WM_LBUTTONDOWN, keys, MAKELPARAM(p.x, p.y));
    PostMessage(Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    return;
  }
  TMenuItem* item = Button->ButtonMenuItem();
  if (item && item->Count() > 0) {
    // Coming from the keyboard there is no useful cursor position, so the button's own top left
    // corner is pressed.
    PostMessage(Handle(), WM_LBUTTONDOWN, keys, MAKELPARAM(Button->Left(), Button->Top()));
    PostMessage(Handle(), WM_LBUTTONUP, 0, MAKELPARAM(Button->Left(), Button->Top()));
    return;
  }
  // A button without a submenu must be highlighted, not executed, so the press goes one pixel
  // outside it: on a horizontal bar a button at (40, 3) yields (40, 2).
  TPoint p{Button->Left(), Button->Top()};
  if (Horizontal()) --p.Y;
  else --p.X;
  PostMessage(Handle(), WM_LBUTTONDOWN, keys, MAKELPARAM(p.X, p.Y));
  PostMessage(Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
  FPendingMenuButton = Button;
  if (!FMenuItemTimer) {
    FMenuItemTimer = new TTimer(this);
    // The shortest delay is enough: Windows delivers WM_TIMER after posted messages, so both mouse
    // messages are handled before the timer fires.
    FMenuItemTimer->SetInterval(1);
    FMenuItemTimer->SetOnTimer([this](TObject* S) { MenuItemTimerOnTime(S); });
  }
  FMenuItemTimer->SetEnabled(true);
}

// Fires once for each request, as the timer is switched off first.
void TDizCustomToolBar::MenuItemTimerOnTime(TObject*) {
  if (FMenuItemTimer) FMenuItemTimer->SetEnabled(false);
  if (!FPendingMenuButton) return;
  TDizCustomToolBarButton* b = FPendingMenuButton;
  // Cleared before TrackMenu, which may run a message loop of its own.
  FPendingMenuButton = nullptr;
  // If the loop is already running this returns at once, and the highlight then lands on the
  // pending button.
  TrackMenu(nullptr);
  SetButtonHot(b);
}

// ---- dropping a menu -------------------------------------------------------------------
TPoint TDizCustomToolBar::MenuDropPoint(TDizCustomToolBarButton* Button, int W, int H, bool RightToLeft) {
  TWinControl* host = Button->Parent() ? Button->Parent() : this;
  TPoint p;
  const TMonitor* mon = Screen ? Screen->MonitorFromPoint(TPoint{0, 0}) : nullptr;
  // Without a monitor the area is made so large that the limits below hardly ever apply.
  const TRect area = mon ? mon->BoundsRect() : TRect{0, 0, 1 << 20, 1 << 20};
  switch (FPosition) {
    case daTop:
    case daBottom:
      p = host->ClientToScreen(TPoint{Button->Left(), Button->Top() + Button->Height()});
      if (RightToLeft) p.X += Button->Width();
      // Flips the menu above the button. With a bottom of 1080, a button at 1040 that is 22 high
      // and H = 200, p.Y is 1062; 1062 + 210 exceeds 1080, so it becomes 1062 - 226 = 836 and the
      // menu ends at 1036, four above the button.
      if (p.Y + H + 10 > area.Bottom) p.Y -= Button->Height() + H + 4;
      // Pushes the menu left when it would come too near the right edge: with a right edge of 1920
      // and W = 200, the largest X is 1668.
      if (p.X + W + 52 > area.Right) p.X = area.Right - W - 52;
      break;
    case daRight:
      p = host->ClientToScreen(TPoint{Button->Left(), Button->Top() + 1});
      // On a right-hand bar the menu opens to the left, so its width is taken off.
      p.X -= W;
      break;
    case daLeft:
      p = host->ClientToScreen(TPoint{Button->Left() + Button->Width(), Button->Top() + 1});
      break;
  }
  return p;
}

// Drops the button's own pop-up menu or, failing that, a temporary one filled with the children of
// its menu item. The children are really moved, and go back in ClearTempMenu once the posted
// CN_DROPDOWNCLOSED arrives.
bool TDizCustomToolBar::CheckMenuDropdown(TDizCustomToolBarButton* Button) {
  if (!Button) return false;
  FCancelOnCaptureLoss = false;
  TPopupMenu* popup = Button->DropDownMenu();
  TMenuItem* item = Button->ButtonMenuItem();
  if (!popup) {
    if (!item) {
      // Posted even though nothing was dropped, so the state set up for a drop-down is still wound
      // up.
      PostMessage(Handle(), CN_DROPDOWNCLOSED, 0, 0);
      return false;
    }
    // Runs the item's click handler before the children are counted and moved, so a handler that
    // fills the submenu on demand is in time.
    item->Click();
    // An earlier loan is returned before FDropDownPopup and FSourceMenuItem are overwritten;
    // otherwise its way back would be lost.
    ClearTempMenu();
    auto* temp = new TRerAvideReva(this);
    FDropDownPopup = temp;
    temp->SetTrackButton(tbLeftButton);
    if (TMenu* m = item->GetParentMenu()) {
      temp->SetBiDiMode(m->BiDiMode());
      temp->SetImages(m->Images());
      if (auto* vo = dynamic_cast<TVerOvizEzur*>(m)) temp->SetDisabledImages(vo->DisabledImages());
    }
    FSourceMenuItem = item;
    // Added while the children are still in place, so that these entries are lent along with them.
    AddWindowMenuEntries(item);
    gLentEvents.clear();
    for (int i = 0; i < item->Count(); ++i) KeepEvents(item->Items(i));
    // Taking from the end and inserting at the front keeps the order: A, B, C arrive as C, then B
    // C, then A B C.
    for (int i = item->Count() - 1; i >= 0; --i) {
      TMenuItem* child = item->Items(i);
      item->Remove(child);
      temp->Items()->Insert(0, child);
    }
    popup = temp;
  }
  popup->SetPopupComponent(this);
  const bool hook = popup->Items()->Count() > 0 && FMenu;
  const int index = IndexOfToolBarControl(Button);
  // The index and the bar are stored before the hook is installed, because the hook procedure
  // works from them.
  if (hook) {
    DroppedButtonIndex = index;
    ActiveMenuBar = this;
    InstallMenuFilterHook();
  }
  SetButtonHot(-1);
  // The menu's size, measured as its items will be.
  int W = 0, H = 0;
  TCanvas* c = Canvas();
  for (int i = 0; i < popup->Items()->Count(); ++i) {
    TMenuItem* it = popup->Items()->Items(i);
    int w = 10, h = 10;
    it->MeasureItem(c, w, h);
    W = std::max(W, w);
    if (FPosition == daBottom) H += GetSystemMetrics(SM_CYMENU);
    else if (it->Visible()) H += h;
  }
  const TPoint p = MenuDropPoint(Button, W, H, popup->IsRightToLeft());
  FMenuDropped = true;
  // The bar's menu style is lent only to a pop-up that has none of its own.
  if (auto* styled = dynamic_cast<TRerAvideReva*>(popup))
    if (!styled->GetMenuStyler() && FStylerInForce->CurrentMenuStyler())
      styled->SetMenuStyler(FStylerInForce->CurrentMenuStyler());
  try {
    // The two conditions together come down to this: the menu is shown whenever it has items, with
    // or without the hook.
    if (hook || (popup->Items()->Count() > 0 && !FMenu)) {
      Button->FDisplayingMenu = true;
      // Returns only after the menu has closed, so the filter hook does its work during this call
      // and the lines below already belong to the clean-up.
      popup->Popup(p.X, p.Y);
      FDisplayedMenuButton = Button;
    }
  } catch (...) {
    // An exception must not leave the hook installed on the thread or the lent items without their
    // return message.
    if (hook) RemoveMenuFilterHook();
    PostMessage(Handle(), CN_DROPDOWNCLOSED, 0, 0);
    throw;
  }
  if (hook) RemoveMenuFilterHook();
  // ClearTempMenu needs this button to recognise the loan, so it is stored before the closing
  // message is posted.
  FLastDroppedButton = Button;
  Button->SetState(absUp);
  Button->Invalidate();
  // After a switch or Escape in keyboard mode the button stays highlighted, so the arrow keys
  // carry on from it.
  if (SwitchingMenus && FKeyboardMenuMode) SetButtonHot(Button);
  UpControlInRUL(Button);
  // Posted rather than sent: the items go back only after this call has returned to the message
  // loop.
  PostMessage(Handle(), CN_DROPDOWNCLOSED, 0, 0);
  return true;
}

// Does nothing unless a loan is open and its menu button still has an item, so it can be called at
// any time.
void TDizCustomToolBar::ClearTempMenu() {
  auto* b = dynamic_cast<TVivIzizEzuMenuButton*>(FLastDroppedButton);
  if (!FSourceMenuItem || !b || !b->MenuItem() || !FDropDownPopup) return;
  // The same back-to-front move as in lending, so the children return in their order.
  for (int i = FDropDownPopup->Items()->Count() - 1; i >= 0; --i) {
    TMenuItem* child = FDropDownPopup->Items()->Items(i);
    FDropDownPopup->Items()->Remove(child);
    FSourceMenuItem->Insert(0, child);
  }
  // Deleted only once it is empty, since a menu destroys the items it still contains.
  delete FDropDownPopup;
  // Comes after the pop-up is gone, so the original events are the last ones written.
  RestoreEvents();
  FDropDownPopup = nullptr;
  FLastDroppedButton = nullptr;
  FSourceMenuItem = nullptr;
  if (TCustomForm* f = GetMyParentForm(); f && f->WindowMenu()) FreeWindowMenuEntries();
}

// ---- messages --------------------------------------------------------------------------
bool TDizCustomToolBar::MenuBarMessage(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DROPDOWNCLOSED: {
      // Both buttons are copied first, because ClearTempMenu resets FLastDroppedButton.
      TDizCustomToolBarButton* shown = FDisplayedMenuButton;
      TDizCustomToolBarButton* last = FLastDroppedButton;
      ClearTempMenu();
      if (shown && Parent() && FMenu && !shown->FClickedInternally) {
        POINT sp;
        GetCursorPos(&sp);
        if (FindDragTarget(TPoint{sp.x, sp.y}, true) == shown) {
          shown->FMenuClosedByClick = true;
          const TPoint p{shown->Left() + 1, shown->Top() + 1};
          PostMessage(Parent()->Handle(), WM_LBUTTONUP, MK_LBUTTON, MAKELPARAM(p.X + Left(), p.Y + Top()));
        }
      }
      FMenuDropped = false;
      if (shown) shown->FDisplayingMenu = false;
      if (last) last->Invalidate();
      // No menu is open now, so losing the mouse ends menu mode again.
      FCancelOnCaptureLoss = true;
      return true;
    }
    case WM_SYSCOMMAND: {
      // The low four bits of a system command are used by Windows itself and have to be masked off
      // before comparing.
      if (FInMenuLoop || !Enabled() || !Showing() || !FMenu || (Message.WParam & 0xFFF0) != SC_KEYMENU) return false;
      const char key = char(Message.LParam);
      // Alt with space or '-' belongs to the system menus of the window and of an MDI child; with
      // the mouse captured, some other operation is under way.
      if (key == ' ' || key == '-' || GetCapture()) return false;
      // No character means Alt or F10 alone: menu mode starts without dropping a menu.
      if (Message.LParam == 0) {
        Message.Result = 1;
        TrackMenu(nullptr);
        return true;
      }
      if (TDizCustomToolBarButton* b = FindButtonFromAccel(std::string(1, key))) {
        Message.Result = 1;
        TrackMenu(b);
        return true;
      }
      return false;
    }
    case WM_KEYDOWN:
      if (!FInMenuLoop) return false;
      switch (Message.WParam) {
        case VK_RETURN:
        case VK_DOWN:
          if (FHighlightedButton) FHighlightedButton->DoDropDown();
          // Down is consumed here, while Enter is reported as not handled and goes on to normal
          // processing.
          return Message.WParam == VK_DOWN;
        case VK_ESCAPE: CancelMenu(); return true;
        case VK_LEFT: HighlightNeighbour(false); return true;
        case VK_RIGHT: HighlightNeighbour(true); return true;
        default: return false;
      }
    case WM_SYSKEYDOWN:
    case CN_SYSKEYDOWN:
      // A second Alt leaves menu mode, as in a native menu bar.
      if (FInMenuLoop && Message.WParam == VK_MENU) {
        CancelMenu();
        return true;
      }
      return false;
    case WM_CHAR:
    case CN_CHAR:
      return FInMenuLoop;  // a plain letter does nothing in the loop
    case CM_DIALOGCHAR:
      // A negative key state means the key is held down; without Alt the letter is left to other
      // controls.
      if (Enabled() && Showing() && GetKeyState(VK_MENU) < 0)
        if (TDizCustomToolBarButton* b = FindButtonFromAccel(std::string(1, char(Message.WParam)))) {
          if (b->IsMenuButton() && (b->DropDownMenu() || b->ButtonMenuItem())) b->DoDropDown();
          else b->Click();
          Message.Result = 1;
          return true;
        }
      return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      // The bar holds the mouse in keyboard menu mode: a press on one of its buttons goes
      // on to that button.
      if (!FKeyboardMenuMode) return false;
      TControl* c = ControlAtPos(TPoint{Message.XPos(), Message.YPos()}, false);
      if (!dynamic_cast<TDizCustomToolBarButton*>(c)) return false;
      // The position is converted to the button's own coordinates: a press at (52, 10) on a button
      // at (40, 3) arrives as (12, 7).
      Message.Result = c->Perform(Message.Msg, Message.WParam,
                                  MAKELPARAM(WORD(Message.XPos() - c->Left()), WORD(Message.YPos() - c->Top())));
      return true;
    }
    case WM_CAPTURECHANGED:
      // The flag separates a real loss of the mouse, such as another window taking it, from the
      // loss caused by an opening menu.
      if (FInMenuLoop && FCancelOnCaptureLoss) CancelMenu();
      return false;
    case WM_GETDLGCODE:
      if (FInMenuLoop) {
        // Asks for the arrow keys, which dialog handling would otherwise use to move the focus.
        Message.Result = DLGC_WANTARROWS;
        return true;
      }
      return false;
    default:
      return false;
  }
}

// ---- the hooks -------------------------------------------------------------------------
TDizCustomToolBarButton* NeighbourMenuBarButton(bool Forward) {
  if (!ActiveMenuBar) return nullptr;
  const int n = ActiveMenuBar->GetToolBarControlCount();
  if (n == 0) return nullptr;
  // The index can be -1, or past the end if controls have gone since; clamping gives a valid
  // start.
  const int start = std::clamp(DroppedButtonIndex, 0, n - 1);
  int i = start;
  for (int step = 0; step < n; ++step) {
    // Moves before testing, so the start is tried last: with four controls, going forward from 3
    // gives 0. If that start is returned, the hook ignores it as the button already open.
    i = Forward ? (i + 1) % n : (i + n - 1) % n;
    auto* b = dynamic_cast<TDizCustomToolBarButton*>(ActiveMenuBar->GetToolBarControls(i));
    if (b && b->Visible() && b->Enabled()) return b;
  }
  return nullptr;
}

LRESULT MenuFilterHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  auto* m = reinterpret_cast<MSG*>(LParam);
  // In a right-to-left menu the arrow keys point the other way.
  if (m && HighlightedMenuItem && HighlightedMenuItem->GetParentMenu() &&
      HighlightedMenuItem->GetParentMenu()->IsRightToLeft()) {
    if (m->wParam == VK_LEFT) m->wParam = VK_RIGHT;
    else if (m->wParam == VK_RIGHT) m->wParam = VK_LEFT;
  }
  // Other hooks come first; if one of them claims the message, nothing below runs.
  LRESULT r = CallNextHookEx(MenuFilterHook, Code, WParam, LParam);
  if (r || Code != MSGF_MENU || !m || !ActiveMenuBar) return r;
  if (!DownKeyPosted) {
    // The first menu message posts a Down key to the menu, which selects its first item.
    DownKeyPosted = true;
    PostMessage(m->hwnd, WM_KEYDOWN, VK_DOWN, 0);
  }
  TControl* target = nullptr;
  bool byMouse = false;
  switch (m->message) {
    case WM_KEYDOWN:
      if (m->wParam == VK_RETURN) ActiveMenuBar->FMenuItemChosen = true;
      else if (m->wParam == VK_ESCAPE) SwitchingMenus = true;
      else if (HighlightedMenuItem) {
        // Right leaves the menu only from an item without a submenu, Left only from the top level
        // of the drop-down; elsewhere the menu uses the keys to open and close submenus.
        if (m->wParam == VK_RIGHT && HighlightedMenuItem->Count() == 0) target = NeighbourMenuBarButton(true);
        else if (m->wParam == VK_LEFT && HighlightedMenuItem->GetParentComponent() == ActiveMenuBar->DropDownPopup())
          target = NeighbourMenuBarButton(false);
      }
      break;
    case WM_SYSKEYDOWN:
      if (m->wParam == VK_MENU) {
        // The loop flag is cleared before the menu closes, so TrackMenu ends as soon as control
        // returns to it.
        ActiveMenuBar->CancelMenu();
        EndMenu();
        return r;
      }
      break;
    case WM_MENUSELECT: {
      const UINT flags = HIWORD(m->wParam);
      // Flags of 0xFFFF with no menu handle are how Windows reports that the menu has closed.
      // Unless a switch is under way, that ends keyboard mode too.
      if (flags == 0xFFFF && !m->lParam) {
        if (!SwitchingMenus) ActiveMenuBar->CancelMenu();
        return r;
      }
      // Something is selected in a menu again, so an earlier switch is over.
      SwitchingMenus = false;
      if (TPopupMenu* popup = ActiveMenuBar->DropDownPopup()) {
        // For a submenu the low word is a position, so the item is looked up by the submenu's
        // handle; for an ordinary item it is the command id.
        if (flags & MF_POPUP) HighlightedMenuItem = popup->FindItem(UINT_PTR(GetSubMenu(HMENU(m->lParam), LOWORD(m->wParam))), fkHandle);
        else HighlightedMenuItem = popup->FindItem(UINT_PTR(LOWORD(m->wParam)), fkCommand);
      }
      break;
    }
    case WM_MOUSEMOVE: {
      POINT p;
      GetCursorPos(&p);
      // Windows also sends mouse moves when the pointer has stood still, for instance as a menu
      // appears under it; these must not override a choice made by keyboard.
      if (p.x != LastHookCursorPos.x || p.y != LastHookCursorPos.y) {
        target = FindDragTarget(TPoint{p.x, p.y}, false);
        LastHookCursorPos = p;
        byMouse = true;
      }
      break;
    }
    default: break;
  }
  auto* b = dynamic_cast<TDizCustomToolBarButton*>(target);
  if (b && b->IsMenuButton() && b->VivIzizEzu() && b->VivIzizEzu()->IndexOfToolBarControl(b) != DroppedButtonIndex &&
      b->Parent() && b->Parent()->HandleAllocated()) {
    // Set before the click, because closing the old menu produces the closing notice that would
    // otherwise end keyboard mode.
    SwitchingMenus = true;
    ActiveMenuBar->FCancelOnCaptureLoss = false;
    ActiveMenuBar->ClickButton(b, byMouse);
  }
  return r;
}

// Redirects key messages to the bar by changing their target window, whatever control has the
// focus. While the filter hook is installed a menu is open and needs the keys itself, so they are
// left alone.
LRESULT MenuKeyHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  auto* m = reinterpret_cast<MSG*>(LParam);
  if (Code == HC_ACTION && m && KeyMenuBar) {
    if (m->message == CM_DEACTIVATE) KeyMenuBar->CancelMenu();
    else if (m->message == WM_COMMAND) {
      // Kept because RemoveMenuKeyHook clears the global, and the message still has to be passed
      // along the chain.
      HHOOK h = MenuKeyHook;
      RemoveMenuKeyHook();
      return CallNextHookEx(h, Code, WParam, LParam);
    } else if (!MenuFilterHook && (m->message == WM_KEYDOWN || m->message == WM_KEYUP || m->message == WM_CHAR ||
                                   m->message == WM_SYSKEYDOWN || m->message == WM_SYSKEYUP))
      m->hwnd = KeyMenuBar->Handle();
  }
  return CallNextHookEx(MenuKeyHook, Code, WParam, LParam);
}

}  // namespace VivIzizEzu
