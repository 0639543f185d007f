// RadUdire, the menu components: TRerAvideReva (pop-up menu) and TVerOvizEzur (main
// menu), their stylers, item hooking, update brackets and the pop-up position.
#include <cstdio>

#include "menus/RadUdire.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"

namespace {

// Connects two menu components to the shared measuring and painting code. Items get thunks as
// their events, and those call MeasureItem and DrawMenuItemBackground. Each menu paints through
// FCurrentStyler, which is either the styler assigned from outside or an internal one the menu
// creates and deletes itself. MenuChanged marks the cached places stale before it hooks or
// refreshes, and update brackets are counted so that they can nest. The number holds one version
// part per byte.
constexpr int kVersionNr = 0x02050300;

std::string VersionText(int Nr) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d.%d.%d.%d", (Nr >> 24) & 0xFF, (Nr >> 16) & 0xFF, (Nr >> 8) & 0xFF, Nr & 0xFF);
  return buffer;
}

// The events the menus give their items; recognisable so that an item is hooked once.
struct TMeasureThunk {
  TMenu* Menu;
  void operator()(TObject* Sender, TCanvas* Canvas, int& Width, int& Height) const {
    auto* item = static_cast<TMenuItem*>(Sender);
    MeasureItem(item, Canvas, Width, Height, IsSideBarVisible(item));
  }
};

// Menu serves two ends: HookOne compares it to see whether an item is already hooked for that
// menu, and the cast below tells a main menu from a pop-up.
struct TDrawThunk {
  TMenu* Menu;
  void operator()(TObject* Sender, TCanvas* Canvas, TRect R, TOwnerDrawState State) const {
    auto* item = static_cast<TMenuItem*>(Sender);
    auto* main = dynamic_cast<TVerOvizEzur*>(Menu);
    bool barItem = main && IsInTopMainMenu(item);
    // MeasureItem added these 17 pixels to pop-up items, and DrawMenuItemBackground takes the same
    // amount off the menu's rectangle. Bar items get no such margin.
    if (!barItem) R.Right -= 17;
    if (main) main->DrawMDIFormIcon(item, R);
    DrawMenuItemBackground(item, Canvas, R, State, IsSideBarVisible(item));
  }
};

// Sets the two events of one item. With Preserve, a handler that is already there stays, and
// measuring and drawing are decided separately.
void HookOne(TMenu* Menu, TMenuItem* Item, bool Preserve, const TMenuMeasureItemEvent& Measure,
             const TAdvancedMenuDrawItemEvent& Draw) {
  if (Menu->ComponentState().Contains(csLoading)) return;
  // std::function gives back its target only for the exact type stored, so this finds our own
  // thunk and leaves an item already hooked for this menu alone.
  if (auto* thunk = Item->OnAdvancedDrawItem.target<TDrawThunk>(); thunk && thunk->Menu == Menu) return;
  if (!(Item->OnMeasureItem && Preserve)) Item->OnMeasureItem = Measure;
  // Either kind of draw handler counts as the application's own painting and is kept.
  if (!((Item->OnAdvancedDrawItem || Item->OnDrawItem) && Preserve)) Item->OnAdvancedDrawItem = Draw;
}

// Covers the items below Parent but not Parent itself; SetMenuItemEvents deals with that one.
void HookTree(TMenu* Menu, TMenuItem* Parent, bool Recursive, bool Preserve, const TMenuMeasureItemEvent& Measure,
              const TAdvancedMenuDrawItemEvent& Draw) {
  for (int i = 0; i < Parent->Count(); ++i) {
    TMenuItem* item = Parent->Items(i);
    HookOne(Menu, item, Preserve, Measure, Draw);
    if (Recursive) HookTree(Menu, item, Recursive, Preserve, Measure, Draw);
  }
}

void Hook(TMenu* Menu, TMenuItem* Item) {
  // A menu being read hooks all its items once when it has loaded, and the items of a menu
  // going away need no painting: walking the changed item's whole subtree for each item read
  // or freed made reading and freeing a menu of many items take time growing with the
  // square of their count.
  if (Menu->ComponentState().Contains(csLoading) || Menu->ComponentState().Contains(csDestroying)) return;
  // The changed item and what hangs below it: items added in code are reported through
  // their parent, and they are painted like the rest of the menu at once.
  SetMenuItemEvents(Menu, Item, true, true, TMeasureThunk{Menu}, TDrawThunk{Menu});
}

}  // namespace

// A null Item stands for the whole menu. Otherwise the item is hooked and, when Recursive,
// everything below it too. A null Menu is ignored.
void SetMenuItemEvents(TMenu* Menu, TMenuItem* Item, bool Recursive, bool Preserve,
                       const TMenuMeasureItemEvent& MeasureEvent, const TAdvancedMenuDrawItemEvent& DrawEvent) {
  if (!Menu) return;
  if (!Item) {
    HookTree(Menu, Menu->Items(), Recursive, Preserve, MeasureEvent, DrawEvent);
    return;
  }
  // The root only holds the top items and is not shown itself, so it gets no events.
  if (Item != Menu->Items()) HookOne(Menu, Item, Preserve, MeasureEvent, DrawEvent);
  if (Recursive) HookTree(Menu, Item, true, Preserve, MeasureEvent, DrawEvent);
}

// ---- TRerAvideReva ------------------------------------------------------------------------------
void TRerAvideReva::Publish(TClassBuilder<TRerAvideReva>& P) {
  P.Redeclare("OwnerDraw", true);
  P.Component("DisabledImages", &TRerAvideReva::DisabledImages, &TRerAvideReva::SetDisabledImages)
      .Component("MenuStyler", &TRerAvideReva::MenuStyler,
                 &TRerAvideReva::SetMenuStyler)
      .Bool("IntlKeybShortCuts", &TRerAvideReva::IntlKeybShortCuts,
            &TRerAvideReva::SetIntlKeybShortCuts, false)
      .Bool("ShowNotes", &TRerAvideReva::ShowNotes, &TRerAvideReva::SetShowNotes, true)
      .Str("Version", &TRerAvideReva::Version, &TRerAvideReva::SetVersion)
      .Stored(false);
}

TRerAvideReva::TRerAvideReva(TComponent* AOwner) : TPopupMenu(AOwner) {
  SetOwnerDraw(true);
  AllocMenuStyler();
}

// An assigned styler belongs to someone else: its link is cleared only while it still points here,
// since another menu may have taken it over, and the free notification is withdrawn. The internal
// styler is deleted.
TRerAvideReva::~TRerAvideReva() {
  if (FMenuStyler) {
    if (FMenuStyler->Menu() == this) FMenuStyler->SetMenu(nullptr);
    FMenuStyler->RemoveFreeNotification(this);
  }
  if (FInternalStyler) FInternalStyler->SetMenu(nullptr);
  delete FInternalStyler;
  FInternalStyler = FCurrentStyler = FMenuStyler = nullptr;
}

// Gives the menu a styler of its own and makes it current. A null FMenuStyler is what marks that
// no styler has been assigned from outside.
void TRerAvideReva::AllocMenuStyler() {
  FMenuStyler = nullptr;
  FInternalStyler = new TCustomRadUdirEtyler(this);
  FInternalStyler->SetName("InternalMenuStyler");
  FInternalStyler->SetSubComponent(true);
  FCurrentStyler = FInternalStyler;
  FCurrentStyler->SetMenu(this);
}

// Lets go of the old styler first, then takes the new one. Assigning A and then B unlinks A and
// makes B current; assigning null after that creates a fresh internal styler, so a styler is
// current when this returns.
void TRerAvideReva::SetMenuStyler(TCustomRadUdirEtyler* Value) {
  if (Value == FMenuStyler) return;
  if (FMenuStyler && FMenuStyler != FInternalStyler) {
    if (FMenuStyler->Menu() == this) FMenuStyler->SetMenu(nullptr);
    FMenuStyler->RemoveFreeNotification(this);
  }
  if (Value) {
    // While the internal styler is still being read it is kept, and Loaded deletes it once it is
    // no longer the current one.
    if (FInternalStyler && !FInternalStyler->ComponentState().Contains(csLoading)) {
      delete FInternalStyler;
      FInternalStyler = nullptr;
    }
    FMenuStyler = FCurrentStyler = Value;
    // Asks to be told when the styler is freed, as it can have another owner; Notification then
    // drops the pointers.
    Value->FreeNotification(this);
  } else {
    AllocMenuStyler();
  }
  FCurrentStyler->SetMenu(this);
}

// Clears each pointer to a component that is going away, so that none is left dangling. One
// component can match more than one field, hence separate tests instead of a chain.
void TRerAvideReva::Notification(TComponent* AComponent, TOperation Operation) {
  TPopupMenu::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMenuStyler) {
    FMenuStyler = nullptr;
    if (FCurrentStyler == AComponent) FCurrentStyler = nullptr;
    // Losing an assigned styler brings the internal one back. That is left out while the menu
    // itself is being destroyed or when the styler was owned by this menu, and the current styler
    // then stays null, which the painting code checks for.
    if (!ComponentState().Contains(csDestroying) && AComponent->Owner() != this) AllocMenuStyler();
  }
  if (AComponent == FInternalStyler) {
    FInternalStyler = nullptr;
    if (FCurrentStyler == AComponent) FCurrentStyler = nullptr;
  }
  if (AComponent == Images()) SetImages(nullptr);
  if (AComponent == FDisabledImages) FDisabledImages = nullptr;
}

// The inherited call comes first because it ends the loading state, and HookOne does nothing while
// that state is set. The internal styler goes last, if another one was read in the meantime.
void TRerAvideReva::Loaded() {
  TPopupMenu::Loaded();
  SetOwnerDraw(true);
  HookItems(nullptr);
  if (FInternalStyler && FInternalStyler != FCurrentStyler) {
    delete FInternalStyler;
    FInternalStyler = nullptr;
  }
}

void TRerAvideReva::HookItems(TMenuItem* Item) { SetMenuItemEvents(this, Item, true, true, TMeasureThunk{this}, TDrawThunk{this}); }

void TRerAvideReva::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
  // Must come first: the refresh, the hooking and the inherited call may ask for visible places,
  // and old ones would be wrong after an insertion or removal.
  FPlaces.Changed();
  if (FUpdating) RefreshMenu(this, false, false);
  else if (Source) Hook(this, Source);
  TPopupMenu::MenuChanged(Sender, Source, Rebuild);
}

// Brackets nest: two calls need two EndUpdate calls before the items are hooked again.
void TRerAvideReva::BeginUpdate() {
  FUpdating = true;
  ++FUpdateCount;
}

void TRerAvideReva::EndUpdate() {
  // The count stops at 0, so a surplus EndUpdate does not upset the next bracket.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0) {
    // The items are hooked while FUpdating is still set, so a change reported from here is handled
    // as part of the bracket.
    HookItems(nullptr);
    FUpdating = false;
  }
}

int TRerAvideReva::GetVersionNr() { return kVersionNr; }
std::string TRerAvideReva::Version() { return VersionText(GetVersionNr()); }

// The old list's notification is withdrawn before the new one is registered; Notification clears
// the field when the list is freed.
void TRerAvideReva::SetDisabledImages(TCustomImageList* Value) {
  if (FDisabledImages) FDisabledImages->RemoveFreeNotification(this);
  FDisabledImages = Value;
  if (Value) Value->FreeNotification(this);
}

// Shifts X for the 17 pixel margin that the items carry at their right. The width is estimated
// from the first item alone. With a desktop of 1920, a width of 217 and X at 1700, 1700 + 34 + 217
// = 1951 passes the edge, so a left-aligned menu moves to 1717. An empty menu is not shown.
void TRerAvideReva::Popup(int X, int Y) {
  if (Items()->Count() == 0) return;
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_MENU;
  mis.itemID = Items()->Items(0)->Command();
  mis.itemWidth = 10;
  mis.itemHeight = 10;
  // Sends the request a real display would send, so the item's own measure event answers. The 10
  // by 10 set above stands if nothing does.
  SendMessage(PopupList()->Window(), WM_MEASUREITEM, 0, LPARAM(&mis));
  int w = int(mis.itemWidth) + 17;
  int desktop = GetSystemMetrics(SM_CXSCREEN);
  if (Screen) desktop = Screen->DesktopWidth();
  bool leftShort = X - 17 - w < 0;
  bool rightShort = X + 34 + w >= desktop;
  if (Alignment() == paRight && !leftShort) X += 17;
  else if (Alignment() == paLeft && rightShort) X += 17;
  else if (Alignment() == paCenter) X += 8;
  // Keeps the point on the desktop after the shift: with a width of 1920 the largest X is 1919.
  if (X >= desktop) X = desktop - 1;
  TPopupMenu::Popup(X, Y);
}

void TRerAvideReva::Popup(TPoint P) { Popup(P.X, P.Y); }

void TRerAvideReva::PopupAtCursor() {
  POINT p{};
  GetCursorPos(&p);
  Popup(p.x, p.y);
}

// ---- TVerOvizEzur ----------------------------------------------------------------------------------
void TVerOvizEzur::Publish(TClassBuilder<TVerOvizEzur>& P) {
  P.Redeclare("OwnerDraw", true);
  P.Component("DisabledImages", &TVerOvizEzur::DisabledImages, &TVerOvizEzur::SetDisabledImages)
      .Component("MenuStyler", &TVerOvizEzur::MenuStyler,
                 &TVerOvizEzur::SetMenuStyler)
      .Bool("IntlKeybShortCuts", &TVerOvizEzur::IntlKeybShortCuts,
            &TVerOvizEzur::SetIntlKeybShortCuts, false)
      .Bool("ShowNotes", &TVerOvizEzur::ShowNotes, &TVerOvizEzur::SetShowNotes, true)
      .Str("Version", &TVerOvizEzur::Version, &TVerOvizEzur::SetVersion)
      .Stored(false);
}

TVerOvizEzur::TVerOvizEzur(TComponent* AOwner) : TMainMenu(AOwner) {
  SetOwnerDraw(true);
  AllocMenuStyler();
}

TVerOvizEzur::~TVerOvizEzur() {
  ReleaseMDIClient(this);
  if (FCurrentStyler) {
    // The styler may outlive this menu: it must not call back into it.
    FCurrentStyler->Font()->OnChange = nullptr;
    if (FCurrentStyler->Menu() == this) FCurrentStyler->SetMenu(nullptr);
  }
  if (FMenuStyler) FMenuStyler->RemoveFreeNotification(this);
  delete FInternalStyler;
  FInternalStyler = FCurrentStyler = FMenuStyler = nullptr;
}

// Works as in the pop-up menu, but with a TRadUdirEtyler and with the styler's font tied to this
// menu.
void TVerOvizEzur::AllocMenuStyler() {
  FMenuStyler = nullptr;
  FInternalStyler = new TRadUdirEtyler(this);
  FInternalStyler->SetName("InternalMenuStyler");
  FInternalStyler->SetSubComponent(true);
  FCurrentStyler = FInternalStyler;
  FCurrentStyler->SetMenu(this);
  // A font change alters item sizes, so it refreshes the menu. The handler holds this menu's
  // address and has to be taken off before the styler outlives the menu or is replaced.
  FCurrentStyler->Font()->OnChange = [this](TObject* Sender) { MenuFontChanged(Sender); };
}

// Follows the pop-up menu's steps, and moves the font handler as well: the old styler loses it
// before the new one gets it, so that one font alone reports to this menu.
void TVerOvizEzur::SetMenuStyler(TCustomRadUdirEtyler* Value) {
  if (Value == FMenuStyler) return;
  if (FMenuStyler && FMenuStyler != FInternalStyler) {
    FMenuStyler->Font()->OnChange = nullptr;
    if (FMenuStyler->Menu() == this) FMenuStyler->SetMenu(nullptr);
    FMenuStyler->RemoveFreeNotification(this);
  }
  if (Value) {
    if (FInternalStyler && !FInternalStyler->ComponentState().Contains(csLoading)) {
      delete FInternalStyler;
      FInternalStyler = nullptr;
    }
    FMenuStyler = FCurrentStyler = Value;
    Value->FreeNotification(this);
  } else {
    AllocMenuStyler();
  }
  FCurrentStyler->SetMenu(this);
  FCurrentStyler->Font()->OnChange = [this](TObject* Sender) { MenuFontChanged(Sender); };
}

void TVerOvizEzur::MenuFontChanged(TObject*) { RefreshMenu(this, false, false); }

// Keeps the same rule as the pop-up menu: the pointers go first, and a new internal styler is made
// only if the menu lives on and did not own the lost one.
void TVerOvizEzur::Notification(TComponent* AComponent, TOperation Operation) {
  TMainMenu::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMenuStyler) {
    FMenuStyler = nullptr;
    if (FCurrentStyler == AComponent) FCurrentStyler = nullptr;
    if (!ComponentState().Contains(csDestroying) && AComponent->Owner() != this) AllocMenuStyler();
  }
  if (AComponent == FInternalStyler) {
    FInternalStyler = nullptr;
    if (FCurrentStyler == AComponent) FCurrentStyler = nullptr;
  }
  if (AComponent == Images()) SetImages(nullptr);
  if (AComponent == FDisabledImages) FDisabledImages = nullptr;
}

void TVerOvizEzur::Loaded() {
  TMainMenu::Loaded();
  SetOwnerDraw(true);
  HookItems(nullptr);
  if (FInternalStyler && FInternalStyler != FCurrentStyler) {
    delete FInternalStyler;
    FInternalStyler = nullptr;
  }
  if (Items()->Count() > 0) {
    // Makes the framework rebuild the menu bar with the items' new events.
    Items()->Items(0)->SetVisible(false);
    Items()->Items(0)->SetVisible(true);
  }
  RefreshMenu(this, false, false);
}

void TVerOvizEzur::HookItems(TMenuItem* Item) { SetMenuItemEvents(this, Item, true, true, TMeasureThunk{this}, TDrawThunk{this}); }

// Inside a bracket the changed item is hooked and the refresh is left out, which spares a bar
// rebuild per change; EndUpdate redraws the bar once. Outside a bracket the menu is refreshed at
// once.
void TVerOvizEzur::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
  FPlaces.Changed();
  if (FUpdating) {
    if (Source) Hook(this, Source);
  } else {
    RefreshMenu(this, false, false);
  }
  // Passes true whatever Rebuild says, so the inherited code rebuilds on each change.
  TMainMenu::MenuChanged(Sender, Source, true);
}

void TVerOvizEzur::BeginUpdate() {
  FUpdating = true;
  ++FUpdateCount;
}

// When the outermost bracket closes, the items are hooked before the bar is redrawn, so the redraw
// already uses the new events.
void TVerOvizEzur::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0) {
    HookItems(nullptr);
    // A menu that is not yet attached to a living window has no bar to draw.
    if (WindowHandle() && IsWindow(WindowHandle())) DrawMenuBar(WindowHandle());
    FUpdating = false;
  }
}

void TVerOvizEzur::Refresh() { RefreshMenu(this, true, true); }

// The merged menu shares the bar, so it gets the same window handle. Null is handed on to the
// inherited call and otherwise skipped.
void TVerOvizEzur::Merge(TMainMenu* Menu) {
  TMainMenu::Merge(Menu);
  if (Menu) Menu->SetWindowHandle(WindowHandle());
}

int TVerOvizEzur::GetVersionNr() { return kVersionNr; }
std::string TVerOvizEzur::Version() { return VersionText(GetVersionNr()); }

void TVerOvizEzur::SetDisabledImages(TCustomImageList* Value) {
  if (FDisabledImages) FDisabledImages->RemoveFreeNotification(this);
  FDisabledImages = Value;
  if (Value) Value->FreeNotification(this);
}
