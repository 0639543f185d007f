// Pager buttons (close, page list, scrolling) and input: mouse, keyboard, key tips, hints and
// the window procedure with the deferred freeing of close buttons.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "office/ZorOzirazIrezi.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"

using namespace ZorOzirazIrezi;

namespace {

bool Horizontal(TTabPosition p) { return p == tpTop || p == tpBottom; }
// Right and bottom are excluded, so two rectangles sharing an edge cannot both contain a point. A
// rectangle from 0 to 10 contains 9 but not 10.
bool In(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// Changes ASCII letters alone. Bytes of 0x80 and above pass unchanged, so UTF-8 sequences stay
// intact and the result does not depend on the locale.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Hooks on a form's message procedure, chained so that several hooks can come and go in any
// order: the form keeps one dispatcher that runs the previous procedure, then every hook.
struct THookChain {
  // The procedure found on the form when the chain was installed. If it is empty, the dispatcher
  // calls the form's own WndProc instead.
  std::function<void(TMessage&)> Previous;
  TControl* Form = nullptr;
  // The key is the address of the hook's owner. It serves for comparison and is not dereferenced.
  std::vector<std::pair<const void*, std::function<void(TMessage&)>>> Hooks;
};

struct THookDispatcher {
  std::shared_ptr<THookChain> Chain;
  void operator()(TMessage& Message) const {
    // A hook may put another procedure on the form, which destroys this dispatcher while it runs.
    // The local copy keeps the chain alive until the call is over.
    std::shared_ptr<THookChain> keep = Chain;
    if (keep->Previous) keep->Previous(Message);
    else keep->Form->WndProc(Message);
    // Hooks may add or remove entries while they run, so the loop walks over a copy. A hook added
    // during a message first runs with the next one.
    auto hooks = keep->Hooks;
    // An entry is called only if its key is still in the live list, so a hook removed by an
    // earlier one in the same message is skipped.
    for (auto& h : hooks)
      if (std::any_of(keep->Hooks.begin(), keep->Hooks.end(), [&](auto& x) { return x.first == h.first; }))
        h.second(Message);
  }
};

// The map holds weak references. A chain lives as long as a dispatcher holding it does, and the
// map alone does not keep it alive.
std::map<TControl*, std::weak_ptr<THookChain>>& Chains() {
  static std::map<TControl*, std::weak_ptr<THookChain>> chains;
  return chains;
}

void AddFormHook(TControl* Form, const void* Key, std::function<void(TMessage&)> Hook) {
  // The lock fails both for a form seen for the first time and for one whose chain has gone.
  // Either way a new chain is built.
  std::shared_ptr<THookChain> chain = Chains()[Form].lock();
  if (!chain) {
    chain = std::make_shared<THookChain>();
    chain->Form = Form;
    // Must be read before WindowProc is replaced on the next line, or the dispatcher would call
    // itself without end.
    chain->Previous = Form->WindowProc;
    Form->WindowProc = THookDispatcher{chain};
    Chains()[Form] = chain;
  }
  // An existing entry with the same key is not looked for. The pager avoids doubles by testing
  // FHookedForm before it hooks.
  chain->Hooks.emplace_back(Key, std::move(Hook));
}

void RemoveFormHook(TControl* Form, const void* Key) {
  auto it = Chains().find(Form);
  if (it == Chains().end()) return;
  std::shared_ptr<THookChain> chain = it->second.lock();
  // The chain is already gone, so there is nothing to unhook and just the stale map entry is
  // dropped.
  if (!chain) {
    Chains().erase(it);
    return;
  }
  auto& h = chain->Hooks;
  h.erase(std::remove_if(h.begin(), h.end(), [Key](auto& x) { return x.first == Key; }), h.end());
  if (!h.empty()) return;
  // The dispatcher leaves only while it is the outermost procedure; under another hook it
  // stays as a plain pass-through.
  if (auto* d = Form->WindowProc.target<THookDispatcher>(); d && d->Chain == chain) {
    // This assignment destroys the form's dispatcher. The local chain pointer keeps Previous
    // readable meanwhile. If the dispatcher has to stay instead, the map entry stays too, and a
    // later AddFormHook reuses the chain.
    Form->WindowProc = chain->Previous;
    Chains().erase(it);
  }
}

// The page caption's accelerator: the character after a single "&".
bool IsAccel(char32_t Ch, const std::string& Text) {
  // Stopping one short of the end means that a trailing "&" counts for nothing.
  for (size_t i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != '&') continue;
    // A doubled "&" is a literal one, and both are skipped. "Save && E&xit" therefore has x as its
    // accelerator.
    if (Text[i + 1] == '&') {
      ++i;
      continue;
    }
    char c = Text[i + 1];
    auto up = [](char32_t x) { return (x >= 'a' && x <= 'z') ? x - 'a' + 'A' : x; };
    // The first single "&" decides, and a later one is not considered. Case is ignored for ASCII
    // letters.
    return up(static_cast<unsigned char>(c)) == up(Ch);
  }
  return false;
}

TCustomForm* ParentFormOf(TControl* C) {
  // Starts at the parent, so a control that is itself a form gets the form around it, or null if
  // it has none.
  for (TWinControl* p = C->Parent(); p; p = p->Parent())
    if (auto* f = dynamic_cast<TCustomForm*>(p)) return f;
  return nullptr;
}

}  // namespace

// ---- buttons ----------------------------------------------------------------------------------

TDovAvarOrodez* TZorOzirazIrezi::NewButton(const TNotifyEvent& Click) {
  // The pager is both owner and parent of the button, while the caller keeps the pointer in its
  // own field.
  auto* b = new TDovAvarOrodez(this);
  b->SetParent(this);
  b->OnClick = Click;
  return b;
}

void TZorOzirazIrezi::SetUpButton(TDovAvarOrodez* Button, const TRect& R, TGDIPPicture* Picture,
                                  const std::string& Hint) {
  Button->SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
  // Without a styler the button keeps the appearance it already has.
  if (FCurrentStyler) Button->Appearance()->Assign(FCurrentStyler->GlowButtonAppearance());
  Button->Picture()->Assign(Picture);
  Button->SetHint(Hint);
  Button->SetShowHint(true);
}

// Takes the field by reference and clears it before the delete, so code reached from the
// destructor does not find a dying button in it. A null field is fine.
void TZorOzirazIrezi::FreeButton(TDovAvarOrodez*& Button) {
  TDovAvarOrodez* b = Button;
  Button = nullptr;
  delete b;
}

void TZorOzirazIrezi::DeferFree(TDovAvarOrodez* Button) {
  if (!Button) return;
  // The button may be inside its own click: it is hidden now and freed when the posted
  // message comes back. The message carries an id, never the button's address.
  Button->SetVisible(false);
  // A click still under way or queued must not reach the handler again once the button is given
  // up.
  Button->OnClick = nullptr;
  // WndProc ignores the id 0, so the counter has to start above it.
  WPARAM id = FNextFreeId++;
  // Entered before the message is posted, because WndProc finds the button through this map.
  // Without a window handle nothing is posted and the entry stays.
  FPendingFree[id] = Button;
  if (HandleAllocated()) PostMessage(Handle(), ZorOzirazIreziDestroyCloseBtnMessage(), id, 0);
}

void TZorOzirazIrezi::InitializeAndUpdateButtons() {
  // While properties are still loading, the buttons would be placed from half-read settings. The
  // designer is exempt.
  if (!FPropertiesLoaded && !IsDesigning(this)) return;
  if (IsDestroying(this)) return;
  TPageButtonSettings* BS = FButtonSettings.get();
  const bool anyTab = GetVisibleTabCount() > 0;
  // There are three modes: a button on the tabs, one shared button, or none. Each branch also puts
  // away what the other modes left behind, so the method can be called again after any change.
  if (BS->CloseButton() && FCloseOnTab) {
    // The shared button is collapsed instead of freed, so switching back can use it again.
    if (FCloseButton) FCloseButton->SetWidth(0);
    for (int i = 0; i < GetDizOfficePageCount(); ++i) {
      TDizOfficePage* p = FPages[static_cast<size_t>(i)];
      if (p->ShowClose()) {
        if (!p->FCloseButton) p->FCloseButton = NewButton([this](TObject* s) { OnCloseButtonClick(s); });
        TDovAvarOrodez* b = p->FCloseButton;
        SetUpButton(b, GetCloseButtonRect(i), BS->CloseButtonPicture(), BS->CloseButtonHint);
        // The tag is the index at the time of placing. OnCloseButtonClick searches by pointer
        // instead, since pages may have moved since.
        b->SetTag(i);
        b->SetEnabled(anyTab);
        bool vis = (FShowCloseOnNonSelectedTabs || i == FActivePageIndex) && p->TabVisible();
        b->SetVisible(vis);
        // A hidden button is also given no width, so it takes up no room.
        if (!vis) b->SetWidth(0);
      } else if (p->FCloseButton) {
        p->FCloseButton->SetVisible(false);
      }
    }
  } else if (BS->CloseButton()) {
    for (TDizOfficePage* p : FPages)
      if (p->FCloseButton) p->FCloseButton->SetWidth(0);
    if (!FCloseButton) FCloseButton = NewButton([this](TObject* s) { OnCloseButtonClick(s); });
    // The index -1 asks for the place of the shared button, not for one on a tab.
    SetUpButton(FCloseButton, GetCloseButtonRect(-1), BS->CloseButtonPicture(), BS->CloseButtonHint);
    FCloseButton->SetEnabled(anyTab && CanShowCloseButton());
  } else {
    // Close buttons go through DeferFree, because this can run while one of them is still handling
    // its click. The field is cleared first, so the page no longer refers to it.
    for (TDizOfficePage* p : FPages)
      if (p->FCloseButton) {
        TDovAvarOrodez* b = p->FCloseButton;
        p->FCloseButton = nullptr;
        DeferFree(b);
      }
    if (FCloseButton) {
      TDovAvarOrodez* b = FCloseButton;
      FCloseButton = nullptr;
      DeferFree(b);
    }
  }
  if (BS->PageListButton()) {
    if (!FPageListButton) FPageListButton = NewButton([this](TObject* s) { OnPageListButtonClick(s); });
    SetUpButton(FPageListButton, GetPageListRect(), BS->PageListButtonPicture(), BS->PageListButtonHint);
    FPageListButton->SetEnabled(anyTab);
  } else {
    FreeButton(FPageListButton);
  }
  if (FTabScroller.Visible()) {
    const bool horz = Horizontal(FTabPosition);
    // Side tabs get the up and down arrows unless the picture was changed from its default, in
    // which case the changed picture is used in either direction.
    auto pick = [&](TGDIPPicture* flat, TGDIPPicture* vert, bool changed) { return horz || changed ? flat : vert; };
    // The handlers for first and last raise their event before scrolling, those for previous and
    // next after it. Event code therefore sees the old position in one case and the new one in the
    // other.
    if (!FTabScrollerFirstButton) FTabScrollerFirstButton = NewButton([this](TObject* s) {
        if (OnFirstClick) OnFirstClick(s);
        ScrollFirstBtnClick();
        InitializeAndUpdateButtons();
      });
    if (!FTabScrollerLastButton) FTabScrollerLastButton = NewButton([this](TObject* s) {
        if (OnLastClick) OnLastClick(s);
        ScrollLastBtnClick();
        InitializeAndUpdateButtons();
      });
    if (!FTabScrollerLeftButton) FTabScrollerLeftButton = NewButton([this](TObject* s) {
        ScrollLeftBtnClick();
        InitializeAndUpdateButtons();
        if (OnPrevClick) OnPrevClick(s);
      });
    if (!FTabScrollerRightButton) FTabScrollerRightButton = NewButton([this](TObject* s) {
        ScrollRightBtnClick();
        InitializeAndUpdateButtons();
        if (OnNextClick) OnNextClick(s);
      });
    SetUpButton(FTabScrollerFirstButton, GetTabScrollerFirstRect(),
                pick(BS->ScrollButtonFirstPicture(), BS->UpFirstPicture(), BS->FirstPictureChanged()),
                BS->ScrollButtonFirstHint);
    SetUpButton(FTabScrollerLastButton, GetTabScrollerLastRect(),
                pick(BS->ScrollButtonLastPicture(), BS->DownLastPicture(), BS->LastPictureChanged()),
                BS->ScrollButtonLastHint);
    SetUpButton(FTabScrollerLeftButton, GetTabScrollerLeftRect(),
                pick(BS->ScrollButtonPrevPicture(), BS->UpPicture(), BS->PrevPictureChanged()),
                BS->ScrollButtonPrevHint);
    SetUpButton(FTabScrollerRightButton, GetTabScrollerRightRect(),
                pick(BS->ScrollButtonNextPicture(), BS->DownPicture(), BS->NextPictureChanged()),
                BS->ScrollButtonNextHint);
    for (TDovAvarOrodez* b : {FTabScrollerFirstButton, FTabScrollerLastButton, FTabScrollerLeftButton,
                              FTabScrollerRightButton})
      b->SetRepeatClick(true);
    // Enabled states follow the scroller's position, which is why the click handlers above run
    // this method again after scrolling.
    FTabScrollerFirstButton->SetEnabled(FTabScroller.CanGoBack());
    FTabScrollerLeftButton->SetEnabled(FTabScroller.CanGoBack());
    FTabScrollerLastButton->SetEnabled(FTabScroller.CanGoForward());
    FTabScrollerRightButton->SetEnabled(FTabScroller.CanGoForward());
    FTabScrollerFirstButton->SetVisible(BS->FirstButton());
    if (!BS->FirstButton()) FTabScrollerFirstButton->SetWidth(0);
    FTabScrollerLastButton->SetVisible(BS->LastButton());
    if (!BS->LastButton()) FTabScrollerLastButton->SetWidth(0);
  } else {
    FreeButton(FTabScrollerFirstButton);
    FreeButton(FTabScrollerLastButton);
    FreeButton(FTabScrollerLeftButton);
    FreeButton(FTabScrollerRightButton);
  }
}

// Normally the setting and the active page must both allow closing. With
// FShowCloseOnNonSelectedTabs set, it is enough that there is a page.
bool TZorOzirazIrezi::CanShowCloseButton() const {
  bool r = FButtonSettings->CloseButton();
  if (TDizOfficePage* a = ActivePage()) r = r && a->ShowClose();
  return r || (FShowCloseOnNonSelectedTabs && !FPages.empty());
}

bool TZorOzirazIrezi::AnyButtonVisible() const {
  // Close buttons on the tabs do not count, since they lie on the tabs and need no separate space
  // in the strip.
  return FTabScroller.Visible() || (FButtonSettings->CloseButton() && !FCloseOnTab) ||
         FButtonSettings->PageListButton();
}

void TZorOzirazIrezi::SetButtonSettings(TPageButtonSettings* Value) {
  FButtonSettings->Assign(Value);
  Invalidate();
  if (TDizOfficePage* a = ActivePage()) a->Invalidate();
}

void TZorOzirazIrezi::OnButtonSettingChanged(TObject*) {
  // The scroller is brought up to date before the repaint is requested, so the next paint works
  // with the new layout.
  UpdateTabScroller();
  Invalidate();
  if (TDizOfficePage* a = ActivePage()) a->Invalidate();
}

void TZorOzirazIrezi::SetCloseOnTab(bool Value) {
  if (FCloseOnTab == Value) return;
  FCloseOnTab = Value;
  UpdateTabScroller();
  Invalidate();
  if (TDizOfficePage* a = ActivePage()) a->Invalidate();
}

void TZorOzirazIrezi::SetCloseOnTabPosition(TCloseOnTabPos Value) {
  if (FCloseOnTabPosition == Value) return;
  FCloseOnTabPosition = Value;
  // Just the buttons are placed again. Unlike SetCloseOnTab, this change leaves the scroller
  // alone.
  InitializeAndUpdateButtons();
  if (TDizOfficePage* a = ActivePage()) a->Invalidate();
  Invalidate();
}

void TZorOzirazIrezi::SetShowCloseOnNonSelectedTabs(bool Value) {
  if (FShowCloseOnNonSelectedTabs == Value) return;
  FShowCloseOnNonSelectedTabs = Value;
  UpdateTabScroller();
  InvalidateTab(-1);
}

void TZorOzirazIrezi::SetPageListMenu(TPopupMenu* Value) {
  FPageListMenu = Value;
  // Asks to be told when the menu is destroyed, since the pager keeps a bare pointer to a menu it
  // does not own.
  if (Value) Value->FreeNotification(this);
}

// True means that the page is no longer active, or that there was none. If OnClosePage refuses,
// the same page stays active and the result is false.
bool TZorOzirazIrezi::CloseActivePage() {
  TDizOfficePage* a = ActivePage();
  if (!a) return true;
  // The pager passes itself as sender. It is not a button, so the handler falls back to the active
  // page.
  OnCloseButtonClick(this);
  // The old pointer is merely compared, because with FFreeOnClose the page may already be deleted.
  return ActivePage() != a;
}

void TZorOzirazIrezi::OnCloseButtonClick(TObject* Sender) {
  int index = FActivePageIndex;
  if (FCloseOnTab) {
    if (auto* b = dynamic_cast<TDovAvarOrodez*>(Sender)) {
      // The page is the one whose tab carries the button, whatever moved since it was placed.
      index = -1;
      for (int i = 0; i < GetDizOfficePageCount(); ++i)
        if (FPages[static_cast<size_t>(i)]->FCloseButton == b) index = i;
      // A button that belongs to no page is ignored. The shared button is the exception and stands
      // for the active page.
      if (index < 0 && b != FCloseButton) return;
      if (index < 0) index = FActivePageIndex;
    }
  }
  // FClosing blocks a second close started from within an event handler of the first.
  if (index < 0 || index >= GetDizOfficePageCount() || FClosing) return;
  FClosing = true;
  TDizOfficePage* page = FPages[static_cast<size_t>(index)];
  bool allow = true;
  if (OnClosePage) OnClosePage(this, index, allow);
  // The handler may have removed the page itself, so its presence is checked again before it is
  // touched.
  if (allow && IndexOfPage(page) >= 0) {
    // The timer's callback holds a bare pointer to the page, so it has to stop before the page is
    // hidden or deleted.
    page->FreeGlowTimer();
    // The neighbour is chosen while the closed page is still in the list, because the search
    // starts from the active position.
    SelectNextPage(true);
    TDizOfficePage* next = ActivePage();
    if (next == page) next = nullptr;  // nothing else to show: the closed page is not kept
    InvalidateTab(-1);
    if (FFreeOnClose) {
      // The button may be the one whose click is being handled. Detaching it lets the page be
      // deleted now and the button later.
      if (page->FCloseButton) {
        TDovAvarOrodez* b = page->FCloseButton;
        page->FCloseButton = nullptr;
        DeferFree(b);
      }
      delete page;
      // Deleting a page shifts the indexes behind it, so the old number may mean another page. The
      // next page is set by pointer instead.
      FActivePageIndex = -1;
      if (next) SetActivePage(next);
    } else {
      page->SetTabVisible(false);
      page->SetVisible(false);
      if (FCloseOnTab && page->FCloseButton) page->FCloseButton->SetVisible(false);
      if (!next && FActivePageIndex == IndexOfPage(page)) FActivePageIndex = -1;
    }
    UpdateTabScroller();
    if (TDizOfficePage* a = ActivePage()) a->Invalidate();
    else Invalidate();
    // The index is the position the page had before closing. If the page was freed, another one
    // may stand there now.
    if (OnClosedPage) OnClosedPage(this, index);
  }
  FClosing = false;
}

void TZorOzirazIrezi::OnPageListButtonClick(TObject*) {
  if (!FPageListMenu || !FButtonSettings->PageListButton()) return;
  // The menu is rebuilt at each click, so captions, order and the check mark match the current
  // pages.
  FPageListMenu->Items()->Clear();
  int count = 0;
  for (int i = 0; i < GetDizOfficePageCount(); ++i) {
    TDizOfficePage* p = FPages[static_cast<size_t>(i)];
    if (!p->TabVisible()) continue;
    auto* item = new TMenuItem(this);
    item->SetCaption(p->Caption().empty() ? Utf16ToUtf8(p->WideCaption()) : p->Caption());
    item->SetRadioItem(true);
    item->SetChecked(i == FActivePageIndex);
    // Holds the index in the full page list, not the position in the menu, because hidden pages
    // are left out.
    item->SetTag(i);
    item->OnClick = [this](TObject* s) { OnPageListMenuClick(s); };
    FPageListMenu->Items()->Add(item);
    ++count;
  }
  TPoint pt{0, 0};
  if (FPageListButton) {
    TRect r = GetPageListRect();
    // The menu opens below the button when the strip is horizontal and to the right of it when the
    // strip is vertical.
    TPoint corner = Horizontal(FTabPosition) ? TPoint{r.Left, r.Bottom} : TPoint{r.Right, r.Top};
    pt = ClientToScreen(corner);
    if (FTabPosition == tpBottom) {
      int menuH = GetSystemMetrics(SM_CYMENU);
      int screenH = GetSystemMetrics(SM_CYSCREEN);
      // Opens upwards if the estimated height does not fit. With 10 entries of 20 pixels at Y =
      // 900 on a screen of 1080, 200 + 900 + 10 = 1110 is too much, so with a button 18 high Y
      // drops by 222 to 678.
      if (screenH < menuH * count + pt.Y + 10) pt.Y -= menuH * count + (r.Bottom - r.Top) + 4;
    }
  }
  // A handler for OnPageListClick replaces the popup and receives the screen position worked out
  // above.
  if (OnPageListClick) OnPageListClick(this, pt.X, pt.Y);
  else FPageListMenu->Popup(pt.X, pt.Y);
}

void TZorOzirazIrezi::OnPageListMenuClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  // The number of pages may have changed since the menu was built, so the stored index is checked
  // again.
  if (!item || item->Tag() < 0 || item->Tag() >= GetDizOfficePageCount()) return;
  SetActivePageIndex(static_cast<int>(item->Tag()));
}

void TZorOzirazIrezi::ScrollFirstBtnClick() {
  // The conditions are tested here as well as through the enabled state, so a call from elsewhere
  // cannot move the scroller past its start.
  if (!FTabScroller.Visible() || !FTabScroller.CanGoBack()) return;
  FTabScroller.SetPosition(FTabScroller.Min());
  InvalidateTab(-1);
  if (TDizOfficePage* a = ActivePage()) a->Invalidate();
}

void TZorOzirazIrezi::ScrollLeftBtnClick() {
  if (!FTabScroller.Visible() || !FTabScroller.CanGoBack()) return;
  FTabScroller.SetPosition(FTabScroller.Position() - 1);
  InvalidateTab(-1);
  if (TDizOfficePage* a = ActivePage()) a->Invalidate();
}

void TZorOzirazIrezi::ScrollRightBtnClick() {
  if (!FTabScroller.Visible() || !FTabScroller.CanGoForward()) return;
  FTabScroller.SetPosition(FTabScroller.Position() + 1);
  InvalidateTab(-1);
  if (TDizOfficePage* a = ActivePage()) a->Invalidate();
}

void TZorOzirazIrezi::ScrollLastBtnClick() {
  if (!FTabScroller.Visible() || !FTabScroller.CanGoForward()) return;
  FTabScroller.SetPosition(FTabScroller.Max());
  InvalidateTab(-1);
  if (TDizOfficePage* a = ActivePage()) a->Invalidate();
}

// ---- mouse ------------------------------------------------------------------------------------

void TZorOzirazIrezi::StartGlow(TDizOfficePage* Page, int Step, int State) {
  if (!Page) return;
  // One timer per page, made on first use and then kept. Its callback captures the page, which
  // must therefore call FreeGlowTimer before it goes.
  if (FGlow && !Page->FTimer) {
    Page->FTimer = new TTimer(this);
    Page->FTimer->SetInterval(50);
    Page->FTimer->SetOnTimer([Page](TObject* s) { Page->TimerProc(s); });
    Page->FTimer->SetEnabled(true);
  }
  // The callers pass 20 to start a glow and -20 to let it fade. State is 1 after a click and 0 for
  // hovering.
  Page->FStepHover = Step;
  Page->FGlowState = State;
}

void TZorOzirazIrezi::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  FDownPageIndex = -1;
  if (!In(GetTabsArea(), X, Y)) return;
  int i = PTOnTab(X, Y);
  if (i < 0) return;
  // The events come before any page change, so their handlers still see the previous page as
  // active.
  if (Button == mbLeft && OnTabClick) OnTabClick(this, i);
  if (Button == mbRight && OnTabRightClick) OnTabRightClick(this, i);
  // A handler may have removed the page, so the index is checked again before it is used.
  if (IndexOfPage(GetDizPages(i)) < 0) return;
  TDizOfficePage* p = FPages[static_cast<size_t>(i)];
  if (Button == mbLeft && p->TabEnabled() && FTabReorder) {
    // Dragging starts once the mouse has moved 4 pixels.
    FTabDragPending = true;
    FTabDragging = false;
    FTabDragStart = TPoint{X, Y};
  }
  // A right click activates a tab as well; the middle button does not.
  if (Button != mbMiddle && i != FActivePageIndex && p->TabEnabled()) {
    ChangeActivePage(i);
    // The glow starts only if the change went through, since the active page may still be the old
    // one.
    if (!IsDesigning(this) && FActivePageIndex == i) StartGlow(p, 20, 1);
    Invalidate();
  } else {
    // Reached for the active tab, a disabled tab or the middle button: the tab is merely
    // remembered as pressed until MouseUp or a move to another tab.
    FDownPageIndex = i;
    InvalidateTab(-1);
  }
}

void TZorOzirazIrezi::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FTabDragPending && !FTabDragging && (std::abs(X - FTabDragStart.X) >= 4 || std::abs(Y - FTabDragStart.Y) >= 4))
    FTabDragging = true;
  if (IsDesigning(this) || !In(GetTabsArea(), X, Y)) {
    if (!In(GetTabsArea(), X, Y) && FHotPageIndex >= 0 && !IsDesigning(this)) {
      // Leaving the strip through the page side ends the hover like leaving a tab.
      FDownPageIndex = -1;
      int hot = FHotPageIndex;
      if (GetDizPages(hot)) StartGlow(FPages[static_cast<size_t>(hot)], -20, 0);
      FHotPageIndex = -1;
      InvalidateTab(-1);
    }
    return;
  }
  int i = PTOnTab(X, Y);
  if (i >= 0 && i != FHotPageIndex) {
    // Moving on to another tab gives up the pressed state of the first.
    if (FDownPageIndex >= 0) {
      FDownPageIndex = -1;
      InvalidateTab(-1);
    }
    if (FHotPageIndex >= 0) {
      int old = FHotPageIndex;
      if (GetDizPages(old)) StartGlow(FPages[static_cast<size_t>(old)], -20, 0);
      FHotPageIndex = -1;
      InvalidateTab(-1);
    }
    TDizOfficePage* p = FPages[static_cast<size_t>(i)];
    // A disabled tab does not become hot, so FHotPageIndex stays -1 and this branch runs again at
    // the next move over it.
    if (p->TabEnabled()) {
      FHotPageIndex = i;
      StartGlow(p, 20, 0);
      Invalidate();
    }
    // The hint is cancelled once per tab, so the text of the previous tab goes and that of the new
    // one can come up.
    if (FHintPageIndex != i) {
      FHintPageIndex = i;
      if (Application) Application->CancelHint();
    }
  } else if (i < 0) {
    if (FHotPageIndex >= 0) {
      FDownPageIndex = -1;
      int hot = FHotPageIndex;
      if (GetDizPages(hot)) StartGlow(FPages[static_cast<size_t>(hot)], -20, 0);
      FHotPageIndex = -1;
      InvalidateTab(-1);
    }
    FHintPageIndex = -1;
    if (Application) Application->CancelHint();
  }
}

void TZorOzirazIrezi::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Read before the flags are cleared on the next line. Both flags are reset for any button.
  const bool dropped = FTabDragging && Button == mbLeft;
  FTabDragPending = FTabDragging = false;
  if (dropped) {
    // Dropped on a tab: the active page moves to that position.
    int target = PTOnTab(X, Y);
    if (FActivePageIndex >= 0 && target >= 0 && target != FActivePageIndex) {
      MoveDizPage(FActivePageIndex, target);
      Invalidate();
      if (TDizOfficePage* a = ActivePage()) a->Invalidate();
    }
  }
  if (FDownPageIndex >= 0) {
    FDownPageIndex = -1;
    InvalidateTab(-1);
  }
  if (!In(GetTabsArea(), X, Y)) return;
  int i = PTOnTab(X, Y);
  if (i >= 0 && PTOnCheckBox(i, X, Y)) {
    TDizOfficePage* p = FPages[static_cast<size_t>(i)];
    // The state changes before the event is raised, so the handler reads the new value.
    p->SetChecked(!p->Checked());
    if (OnTabCheckBoxClick) OnTabCheckBoxClick(this, i);
    InvalidateTab(i);
  }
}

void TZorOzirazIrezi::HandleMouseLeave() {
  FHintPageIndex = -1;
  if (IsDesigning(this)) return;
  POINT sp{};
  // The leave message carries no position, so the pointer is asked for directly.
  GetCursorPos(&sp);
  TPoint p = ScreenToClient(TPoint{sp.x, sp.y});
  TRect strip = GetTabsRect();
  // The strip is narrowed by 4 pixels on the page side, so leaving towards the page counts a
  // little early: a top strip ending at 30 is tested up to 26.
  switch (FTabPosition) {
    case tpTop: strip.Bottom -= 4; break;
    case tpBottom: strip.Top += 4; break;
    case tpLeft: strip.Right -= 4; break;
    case tpRight: strip.Left += 4; break;
  }
  // Still within the strip, for example over a button lying on it, so the hover is kept.
  if (In(strip, p.X, p.Y)) return;
  // The active tab loses its hot state at once, while another tab fades out through the glow
  // timer.
  if (FHotPageIndex >= 0 && FHotPageIndex == FActivePageIndex) {
    FHotPageIndex = -1;
    Invalidate();
  } else if (FHotPageIndex >= 0) {
    if (GetDizPages(FHotPageIndex)) StartGlow(FPages[static_cast<size_t>(FHotPageIndex)], -20, 0);
    FHotPageIndex = -1;
    InvalidateTab(-1);
  }
}

// ---- keyboard and key tips ----------------------------------------------------------------------

void TZorOzirazIrezi::SelectNextControlOfParent() {
  if (TWinControl* parent = Parent()) {
    TWinControl* next = parent->FindNextControl(this, true, true, false);
    // The search can come back to the pager itself if there is no other stop, and then the focus
    // stays.
    if (next && next != this && next->CanFocus()) next->SetFocus();
  }
}

bool TZorOzirazIrezi::HandleKeyDown(WORD Key) {
  switch (Key) {
    case VK_TAB: SelectNextControlOfParent(); return true;
    case VK_ESCAPE: HideShortCutHintOfAllPages(); return true;
    // Both arrow pairs work whatever side the tabs are on. The key tips are hidden first, because
    // they belong to the state before the change.
    case VK_LEFT:
    case VK_UP:
      HideShortCutHintOfAllPages();
      SelectNextPage(false);
      return true;
    case VK_RIGHT:
    case VK_DOWN:
      HideShortCutHintOfAllPages();
      SelectNextPage(true);
      return true;
    default: break;
  }
  if (FShowShortCutHint) {
    // Mode 2 turns the virtual key into its unshifted character and gives 0 for keys without one.
    UINT ch = MapVirtualKey(Key, 2);
    if (ch) KeyTipTyping(static_cast<char32_t>(ch));
  }
  return false;
}

void TZorOzirazIrezi::KeyTipTyping(char32_t Ch) {
  // The typed text is kept in single bytes, so anything beyond ASCII is left out.
  if (Ch >= 0x80) return;
  FShortCutChars += static_cast<char>(Ch);
  const std::string typed = Upper(FShortCutChars);
  bool any = false;
  for (int i = 0; i < GetDizOfficePageCount(); ++i) {
    TDizOfficePage* p = FPages[static_cast<size_t>(i)];
    const std::string hint = Upper(p->ShortCutHint());
    // A full match acts at once, so a page with the tip "A" makes "AB" on another page unreachable
    // by typing.
    if (hint == typed) {
      HideShortCutHintOfAllPages();
      SetActivePageIndex(i);
      return;
    }
    if (!hint.empty()) {
      // Tips that no longer fit disappear: after "F", the tips "FA" and "FB" stay and "H" goes.
      if (hint.compare(0, typed.size(), typed) == 0) any = true;
      else p->HideShortCutHint();
    }
  }
  bool visible = false;
  // The list can hold null entries, left by DestroyShortCutHintWin.
  for (TShortCutHintWindow* w : FShortCutHintWinList)
    if (w && w->Visible()) visible = true;
  // With no tip left on screen the mode ends, and later keys are no longer collected.
  if (!visible) FShowShortCutHint = false;
  if (!any) MessageBeep(0);
}

void TZorOzirazIrezi::ShowShortCutHintOfAllPages() {
  if (!FShowShortCutHints) return;
  for (TDizOfficePage* p : FPages) p->ShowShortCutHint();
  FShowShortCutHint = true;
  FShortCutChars.clear();
  // The form is hooked at most once, and not in the designer.
  if (!IsDesigning(this) && !FHookedForm) HookParentForm();
}

void TZorOzirazIrezi::HideShortCutHintOfAllPages() {
  for (TDizOfficePage* p : FPages) p->HideShortCutHint();
  FShowShortCutHint = false;
  if (!IsDesigning(this)) UnhookParentForm();
}

void TZorOzirazIrezi::HookParentForm() {
  TCustomForm* form = ParentFormOf(this);
  if (!form) return;
  FHookedForm = form;
  // The pager has to hear of the form's destruction, since FHookedForm is a bare pointer.
  form->FreeNotification(this);
  AddFormHook(form, this, [this](TMessage& m) { OnParentFormMessage(m); });
}

void TZorOzirazIrezi::UnhookParentForm() {
  if (!FHookedForm) return;
  TCustomForm* form = FHookedForm;
  // Cleared before the hook is removed, so a nested call finds nothing left to do.
  FHookedForm = nullptr;
  RemoveFormHook(form, this);
}

void TZorOzirazIrezi::OnParentFormMessage(TMessage& Message) {
  switch (Message.Msg) {
    // Moving, resizing or clicking the form ends the key tips. This runs after the form has
    // handled the message and may remove its own hook, which the dispatcher allows for.
    case WM_MOVING:
    case WM_LBUTTONDOWN:
    case WM_SIZE: HideShortCutHintOfAllPages(); break;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so they are masked off: 0xF032 still
      // counts as SC_MAXIMIZE, 0xF030.
      if ((Message.WParam & 0xFFF0) == SC_MAXIMIZE || (Message.WParam & 0xFFF0) == SC_MINIMIZE)
        HideShortCutHintOfAllPages();
      break;
    default: break;
  }
}

TShortCutHintWindow* TZorOzirazIrezi::CreateShortCutHintWin() {
  auto* w = new TShortCutHintWindow(this);
  FShortCutHintWinList.push_back(w);
  return w;
}

void TZorOzirazIrezi::DestroyShortCutHintWin(TShortCutHintWindow* W) {
  auto it = std::find(FShortCutHintWinList.begin(), FShortCutHintWinList.end(), W);
  // Emptied slots hold null, so a null W would match one of them. Slots are emptied and not
  // erased, which keeps the positions of the others.
  if (it == FShortCutHintWinList.end() || !W) return;
  *it = nullptr;
  delete W;
}

void TZorOzirazIrezi::HandleDialogChar(TMessage& Message) {
  const char32_t ch = static_cast<char32_t>(Message.WParam);
  for (int i = 0; i < GetDizOfficePageCount(); ++i) {
    TDizOfficePage* p = FPages[static_cast<size_t>(i)];
    std::string text = p->Caption().empty() ? Utf16ToUtf8(p->WideCaption()) : p->Caption();
    // The first page in order wins if several share an accelerator. A page that cannot be shown is
    // passed over.
    if (IsAccel(ch, text) && CanShowTab(i) && CanFocus()) {
      Message.Result = 1;
      SetActivePageIndex(i);
      return;
    }
  }
  TCustomControl::WndProc(Message);
}

// ---- window procedure ------------------------------------------------------------------------------

void TZorOzirazIrezi::WndProc(TMessage& Message) {
  const UINT destroyMsg = ZorOzirazIreziDestroyCloseBtnMessage();
  // The test against 0 matters because 0 is WM_NULL, which must not be taken for this message.
  if (Message.Msg == destroyMsg && destroyMsg != 0) {
    if (Message.WParam != 0) {
      auto it = FPendingFree.find(Message.WParam);
      // An unknown id is ignored, so a message that arrives twice does not free a button twice.
      // The entry is removed before the delete for the same reason.
      if (it != FPendingFree.end()) {
        TDovAvarOrodez* b = it->second;
        FPendingFree.erase(it);
        delete b;
      }
    }
    TCustomControl::WndProc(Message);
    return;
  }
  if (DockMessage(Message)) return;
  switch (Message.Msg) {
    case CM_DESIGNHITTEST: {
      // In the designer a left press on a tab reaches the pager, so a page can be chosen.
      const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      const TRect strip = GetTabsRect();
      // A negative GetAsyncKeyState means the button is down now. Without a press the designer
      // keeps treating the pager as a component to select.
      if (IsDesigning(this) && p.X >= strip.Left && p.X < strip.Right && p.Y >= strip.Top && p.Y < strip.Bottom &&
          GetAsyncKeyState(VK_LBUTTON) < 0 && PTOnTab(p.X, p.Y) >= 0) {
        Message.Result = 1;
        return;
      }
      break;
    }
    case WM_DESTROY:
      // Unhooks while the window is going, so the form's chain does not keep a hook that captures
      // this pager.
      if (!IsDesigning(this)) UnhookParentForm();
      break;
    case WM_GETDLGCODE:
      // Without this answer the dialog handling would use the arrow keys to move the focus, and
      // HandleKeyDown would not see them.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case WM_KEYDOWN:
      // The result is not used here: the base class gets the key as well.
      HandleKeyDown(static_cast<WORD>(Message.WParam));
      break;
    case CM_DIALOGKEY:
      if (Message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
        TCustomForm* form = GetParentForm(this);
        TWinControl* ac = form ? form->ActiveControl() : nullptr;
        // Ctrl+Tab applies if the focus is on the pager or on a control inside it. Holding Shift
        // reverses the direction.
        if (ac && (ac == this || ContainsControl(ac))) {
          SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
          Message.Result = 1;
          return;
        }
      }
      break;
    case CM_DIALOGCHAR:
      HandleDialogChar(Message);
      return;
    case CM_MOUSELEAVE:
      TCustomControl::WndProc(Message);
      HandleMouseLeave();
      return;
    case CM_FOCUSCHANGED: {
      TCustomControl::WndProc(Message);
      auto* focused = reinterpret_cast<TWinControl*>(Message.LParam);
      // Focus on a child of the pager also counts as elsewhere and hides the tips. They come up
      // when the pager itself is focused.
      if (focused != this && FShowShortCutHint) HideShortCutHintOfAllPages();
      else if (focused == this && !IsLoading(this) && !IsDesigning(this)) ShowShortCutHintOfAllPages();
      InvalidateTab(-1);
      return;
    }
    case WM_KILLFOCUS:
      TCustomControl::WndProc(Message);
      if (FShowShortCutHint) HideShortCutHintOfAllPages();
      return;
    case WM_SIZE:
      // The base class goes first so that the new size is in place. Pages are then laid out, and
      // the scroller follows.
      TCustomControl::WndProc(Message);
      SetAllPagesPosition();
      UpdateTabScroller();
      return;
    case CM_HINTSHOW:
      TCustomControl::WndProc(Message);
      if (auto* info = reinterpret_cast<THintInfo*>(Message.LParam)) {
        // An empty text suppresses the hint. If no page belongs to FHintPageIndex, the text set by
        // the base class stays.
        if (!FShowTabHint) info->HintStr.clear();
        else if (TDizOfficePage* p = GetDizPages(FHintPageIndex)) info->HintStr = p->TabHint();
      }
      return;
    case CM_CONTROLCHANGE:
      // Goes straight to the default handler, bypassing the base class's WndProc.
      DefaultHandler(Message);
      return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}
