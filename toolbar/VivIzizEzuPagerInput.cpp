// The ribbon's mouse and keyboard: tab hover and press, page changes, tab-group clicks,
// moving the form and its window menu from the caption, the double click that minimizes
// the ribbon, Ctrl+F1, and the key tips that Alt or F10 bring up. Also the quick-access
// tool bar's room and place and the minimized state.
#include <algorithm>
#include <cstdlib>

#include "platform/vcl/ExtCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TypInfo.h"
#include "platform/win/Messages.h"
#include "platform/win/WinMenu.h"
#include "toolbar/DizQuickAccessToolBar.h"
#include "toolbar/VivIzizEzuPager.h"

namespace VivIzizEzu {

namespace {

// The right and bottom edges count as outside, so two adjoining rectangles never both claim a
// point, and an empty rectangle such as the one with -1 in all four fields contains none.
bool Inside(const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

// The one pager per process that hears Ctrl+F1 through the thread's message hook.
HHOOK gKeyHook = nullptr;
// Set and cleared together with gKeyHook. The hook procedure calls through this pointer, so the
// pager must give the hook up before it is freed.
TVivIzizEzuPager* gHookedPager = nullptr;

LRESULT KeyHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  // Only a message taken from the queue counts: a peek that leaves it there would make one
  // key press toggle the ribbon twice.
  if (Code == HC_ACTION && WParam == PM_REMOVE && gHookedPager) {
    const auto* m = reinterpret_cast<const MSG*>(LParam);
    // This runs as the message leaves the queue, ahead of its dispatch to a window, so the
    // shortcut works wherever the focus is in this thread. HandleKey does the filtering by key and
    // modifiers.
    if (m && m->message == WM_KEYDOWN) gHookedPager->HandleKey(WORD(m->wParam));
  }
  // The message is passed on in either case, so a key that toggled the ribbon still reaches the
  // focused window.
  return CallNextHookEx(gKeyHook, Code, WParam, LParam);
}

// Folds a to z and nothing else, whatever the locale. Other bytes, accented letters among them,
// must match exactly.
char Upper(char C) { return C >= 'a' && C <= 'z' ? char(C - 32) : C; }
// The sizes are compared first because std::equal reads B for as many characters as A has.
bool SameText(const std::string& A, const std::string& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}
// Text is what has been typed so far and Tip the whole key tip: typed "f" fits the tip "FA", while
// typed "FAB" is longer than the tip and does not.
bool StartsWith(const std::string& Tip, const std::string& Text) {
  return Text.size() <= Tip.size() && SameText(Tip.substr(0, Text.size()), Text);
}

// The accelerator of a caption: the character after a single '&'.
bool IsAccel(char32_t Ch, const std::string& Caption) {
  // Stopping one short of the end keeps Caption[i + 1] in range, so a trailing '&' is ignored. In
  // "A&&B&C" the pair at 1 and 2 is skipped as a literal ampersand and the one at 4 makes C the
  // accelerator.
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    const char c = Caption[i + 1];
    // The first single '&' decides and later ones are not looked at. Characters from 128 up never
    // match.
    return Ch < 128 && Upper(char(Ch)) == Upper(c);
  }
  return false;
}

// Compares the class name without regard to case, so this code needs no declaration of the
// button's type.
bool IsShapeButton(TControl* C) {
  std::string n = C->ClassName();
  for (char& c : n) c = Upper(c);
  return n == "TDIZSHAPEBUTTON";
}

// Gives the tool bar that takes the focus when the keyboard moves from the tabs into a page, or
// nullptr when none can.
TDizCustomToolBar* FirstFocusableToolBar(TDizPage* Page) {
  for (int i = 0; i < Page->GetVivIzizEzuCount(); ++i)
    if (TDizCustomToolBar* t = Page->GetVivIzizEzus(i); t && t->CanFocus()) return t;
  return nullptr;
}

}  // namespace

// ---- quick-access tool bar and minimized state ------------------------------------------
TDizCustomQuickAccessToolBar* TVivIzizEzuPager::QuickAccessToolBar() const { return FQuickAccess; }

// The room the quick-access tool bar may take, in client coordinates: a strip along the bottom
// when it sits below the ribbon, otherwise a part of the caption. With no tool bar, or with the
// caption hidden, the result is -1 in all four fields.
TRect TVivIzizEzuPager::MaxQATRect() const {
  const TDizCustomQuickAccessToolBar* q = QuickAccessToolBar();
  if (!q) return TRect{-1, -1, -1, -1};
  auto* self = const_cast<TVivIzizEzuPager*>(this);
  const TRect client = self->ClientRect();
  const int qh = GetQATHeight();
  if (GetShowQATBelow()) return TRect{client.Left + 2, client.Bottom - qh, client.Right - 2, client.Bottom};
  if (!FCaption->Visible()) return TRect{-1, -1, -1, -1};
  // The width kept free at the right end: the caption's least width plus everything from the
  // caption buttons to the pager's edge. With a width of 800, a least width of 100 and buttons
  // starting at 700, w is 100 + 100 + 2 = 202 and the tool bar ends at 598.
  int w = FCaption->MinWidth();
  if (!FCaptionButtons.Empty()) {
    const TRect b = GetCaptionButtonsRect();
    w += Width() - b.Left + 2;
  }
  w = std::min(w, Width());
  const TRect cap = GetCaptionRect();
  TRect r{IsWin7() ? 5 : FTabSettings->StartMargin() - 6, cap.Bottom - qh, Width() - w, cap.Bottom};
  if (!ComponentState().Contains(csDesigning) && !FScroller.Visible) {
    // Finds the leftmost tab group drawn in the caption, since the tool bar must end before it.
    // Groups starting at tab 0 or 1 do not limit it, nor do groups without a usable rectangle.
    int left = -1;
    for (int g = 0; g < FTabGroups->Count(); ++g) {
      if (FTabGroups->Items(g)->TabIndexStart() <= 1) continue;
      bool l, rs;
      const TRect gr = GetTabGroupRect(g, l, rs);
      if (gr.Left < 0 || gr.Right <= gr.Left) continue;
      if (left < 0 || gr.Left < left) left = gr.Left;
    }
    // At least 60 pixels remain, even over a group: with r.Left at 5 and a group at 40 the right
    // edge becomes 65, not 40.
    if (left > 0 && left < r.Right) r.Right = std::max(left, r.Left + 60);
  }
  return r;
}

// A hidden tool bar gives false even when set to full size, so callers add its height just when
// the strip really takes up room.
bool TVivIzizEzuPager::GetShowQATBelow() const {
  const TDizCustomQuickAccessToolBar* q = QuickAccessToolBar();
  return q && q->FullSize() && q->Visible();
}

void TVivIzizEzuPager::SetShowQATBelow(bool Value) {
  TDizCustomQuickAccessToolBar* q = QuickAccessToolBar();
  if (!q || Value == GetShowQATBelow()) return;
  // The pager grows or shrinks by the tool bar's height so that the page area keeps its own. A
  // hidden tool bar has no strip, and then the height stays.
  if (q->Visible()) SetHeight(Height() + (Value ? GetQATHeight() : -GetQATHeight()));
  q->SetFullSize(Value);
  SetAllPagesPosition();
}

// To be called once after the visibility of a tool bar below the ribbon has changed. The height is
// adjusted relative to the present one, so a second call for the same change would add or take the
// strip twice.
void TVivIzizEzuPager::UpdateQATVisibility() {
  TDizCustomQuickAccessToolBar* q = QuickAccessToolBar();
  if (!q || !q->FullSize()) return;
  SetHeight(Height() + (q->Visible() ? GetQATHeight() : -GetQATHeight()));
}

void TVivIzizEzuPager::UpdateQATLayout() {
  if (TDizCustomQuickAccessToolBar* q = QuickAccessToolBar()) {
    q->UpdateSize();
    q->UpdateControlsVisiblity();
    q->UpdateControlsPos(false);
  }
}

// Switches between the full ribbon and the tabs alone. FExpandedHeight carries the full height
// across the minimized time, without the strip of a tool bar below, because that tool bar may be
// moved meanwhile.
void TVivIzizEzuPager::SetExpanded(bool Value) {
  if (Value == FExpanded) return;
  if (Value) {
    // Goes first: closing the pop-up destroys the page copy, which hands the tool bars back to the
    // real page before it is shown again.
    HideFloatingRibbon();
    SetHeight(FExpandedHeight + (GetShowQATBelow() ? GetQATHeight() : 0));
    FExpanded = true;
    if (OnExpand) OnExpand(this);
  } else {
    // With a height of 150, a page area starting at 50 and a 25 pixel strip below, 125 is stored
    // and the pager shrinks to 75. Expanding again gives 125 + 25 = 150.
    FExpandedHeight = Height();
    int h = GetDizPageRect().Top;
    if (GetShowQATBelow()) {
      h += GetQATHeight();
      FExpandedHeight -= GetQATHeight();
    }
    SetHeight(h);
    FExpanded = false;
    if (OnCollaps) OnCollaps(this);
  }
}

// Switching the timer off and on starts its 600 ms anew, so the click count lasts as long as each
// click follows the last within that time. The timer is made on first use and owned by the pager.
void TVivIzizEzuPager::RestartDblClickTimer() {
  if (!FDblClickTimer) {
    FDblClickTimer = new TTimer(this);
    FDblClickTimer->SetInterval(600);
    FDblClickTimer->SetOnTimer([this](TObject* s) { OnDblClickTimer(s); });
  }
  FDblClickTimer->SetEnabled(false);
  FDblClickTimer->SetEnabled(true);
}

void TVivIzizEzuPager::OnDblClickTimer(TObject*) {
  if (FDblClickTimer) FDblClickTimer->SetEnabled(false);
  // Too long a pause ends the series. This also clears the -1 that a page change leaves behind.
  FClickCount = 0;
}

// ---- the keyboard hook ------------------------------------------------------------------
void TVivIzizEzuPager::InstallKeyHook() {
  // The first pager to ask gets the hook. A later one returns here without any, and its FOwnsHook
  // is not set by this call.
  if (ComponentState().Contains(csDesigning) || gKeyHook) return;
  gKeyHook = SetWindowsHookEx(WH_GETMESSAGE, &KeyHookProc, nullptr, GetCurrentThreadId());
  gHookedPager = this;
  FOwnsHook = true;
}

void TVivIzizEzuPager::ReleaseKeyHook() {
  // A pager that did not install the hook must not remove the one another pager depends on.
  if (!FOwnsHook) return;
  if (gKeyHook) UnhookWindowsHookEx(gKeyHook);
  gKeyHook = nullptr;
  gHookedPager = nullptr;
  FOwnsHook = false;
}

void TVivIzizEzuPager::HandleKey(WORD Key) {
  // GetKeyState is negative while a key is down, so this asks for Ctrl held with Shift and Alt up;
  // Ctrl+Shift+F1 passes by.
  if (Key != VK_F1 || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0) return;
  if (FExpanded) Collaps();
  else Expand();
}

// ---- mouse ------------------------------------------------------------------------------
void TVivIzizEzuPager::MoveFormByCaption(int X, int Y) {
  TCustomForm* form = GetParentForm(this);
  // The part of the caption covered by a tab group is no handle for moving the form, as a click
  // there selects a page.
  if (!CanMove || !form || PtOntTabGroup(X, Y) >= 0) return;
  const TPoint p = ClientToScreen(TPoint{X, Y});
  TRect work;
  if (TMonitor* m = Screen ? Screen->MonitorFromPoint(p) : nullptr) work = m->WorkareaRect();
  else {
    // Without a monitor object the work area of the primary monitor is used.
    RECT w{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &w, 0);
    work = TRect{w.left, w.top, w.right, w.bottom};
  }
  // A maximized form that fills the screen's width stays where it is.
  if (form->WindowState() == wsMaximized && form->Width() >= work.Width() - 10) return;
  // The press gave the pager the mouse capture. It has to be let go before the form is told to
  // move, or the pointer would stay tied to the pager.
  ReleaseCapture();
  SendMessage(form->Handle(), WM_SYSCOMMAND, 0xF011, MAKELPARAM(p.X, p.Y));
}

void TVivIzizEzuPager::FadeOutHotTab() {
  // Pages may have gone since the tab became hot, so a stale index is dropped instead of being
  // used to look up a page.
  if (HotTab < 0 || HotTab >= GetVivIzizEzuPageCount()) {
    HotTab = -1;
    return;
  }
  GetDizPages(HotTab)->StartGlow(TDizPage::gmHover, -20);
  HotTab = -1;
  Invalidate();
}

// A press in the caption opens the window menu or prepares a move and goes no further. Elsewhere
// it ends the key tips, and on a tab it changes the page or marks the tab as pressed; counting
// clicks is left to MouseUp.
void TVivIzizEzuPager::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  PressedTab = -1;
  const TRect cap = GetCaptionRect();
  const bool inCaption = FCaption->Visible() && Inside(cap, X, Y);
  if (Button == mbRight && inCaption) {
    TCustomForm* form = GetParentForm(this);
    if (!form) return;
    const TPoint p = ClientToScreen(TPoint{X, Y});
    HMENU menu = GetSystemMenu(form->Handle(), FALSE);
    // TPM_RETURNCMD makes the call return the chosen command instead of posting it, so it is sent
    // to the form below. Zero means the menu was dismissed. Messages run while the menu is open,
    // hence the new look at the form's handle.
    const int cmd = int(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, p.X, p.Y, 0, form->Handle(), nullptr));
    if (cmd > 0 && form->HandleAllocated()) SendMessage(form->Handle(), WM_SYSCOMMAND, WPARAM(cmd), 0);
    return;
  }
  if (inCaption) {
    // The move starts once the pointer has left the press by the drag distance: a
    // window manager handed the move at the press would take the second press of a
    // double click (which maximizes) as the end of that move.
    FCaptionPressPending = !Shift.Contains(ssDouble);
    FCaptionPressAt = TPoint{X, Y};
    return;
  }
  // Tells MouseUp whether this very press changed the page, in which case its release is not
  // counted as a click.
  FPageChangedByPress = false;
  if (FKeyTipMode) HideShortCutHintOfAllPages(true);
  if (!Inside(GetTabsArea(), X, Y)) return;
  const int i = PTOnTab(X, Y);
  if (i < 0) return;
  if (OnTabClick) OnTabClick(this, i);
  if (i != FActivePageIndex && GetDizPages(i)->TabEnabled()) {
    ChangeActivePage(i);
    FPageChangedByPress = true;
    if (!ComponentState().Contains(csDesigning) && i < GetVivIzizEzuPageCount())
      GetDizPages(i)->StartGlow(TDizPage::gmClick, 20);
    Invalidate();
    // The second click of a double click that changed the page must not count; past the
    // double-click time the count starts again, else the next double click on this tab
    // would only bring it back to 1.
    FClickCount = -1;
    RestartDblClickTimer();
  } else {
    PressedTab = i;
    Invalidate();
  }
  // A minimized ribbon shows the page in the floating ribbon; a second press closes it,
  // unless it ends a double click (which expands the ribbon on release).
  if (!FExpanded) {
    if (IsFloatingRibbonShowing()) {
      if (FClickCount < 2) HideFloatingRibbon();
    } else {
      ShowFloatingRibbon();
    }
  }
}

void TVivIzizEzuPager::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FCaptionPressPending) {
    // The button was released where the pager did not see it, so the waiting move is dropped.
    if (!Shift.Contains(ssLeft) && !Shift.Contains(ssMiddle)) {
      FCaptionPressPending = false;
    } else if (std::abs(X - FCaptionPressAt.X) > GetSystemMetrics(SM_CXDRAG) ||
               std::abs(Y - FCaptionPressAt.Y) > GetSystemMetrics(SM_CYDRAG)) {
      // Moved from the press point: the form follows the pointer from there.
      FCaptionPressPending = false;
      MoveFormByCaption(FCaptionPressAt.X, FCaptionPressAt.Y);
      return;
    }
  }
  if (ComponentState().Contains(csDesigning)) return;
  if (HotTab >= GetVivIzizEzuPageCount()) HotTab = -1;
  if (!Inside(GetTabsArea(), X, Y)) return;
  const int i = PTOnTab(X, Y);
  if (i >= 0 && i != HotTab) {
    // Sliding onto another tab takes the pressed look off the first one.
    if (PressedTab >= 0) {
      PressedTab = -1;
      Invalidate();
    }
    // This also sets HotTab to -1, so moving onto a disabled tab leaves no tab hot.
    if (HotTab >= 0) FadeOutHotTab();
    if (GetDizPages(i)->TabEnabled()) {
      HotTab = i;
      GetDizPages(i)->StartGlow(TDizPage::gmHover, 20);
      Invalidate();
    }
    // HintTab follows disabled tabs too, unlike HotTab. Over a disabled tab HotTab stays -1 and
    // this branch runs at each move, so without this test the hint would be cancelled again and
    // again.
    if (HintTab != i) {
      HintTab = i;
      if (Application) Application->CancelHint();
    }
  } else if (i < 0 && HotTab >= 0) {
    if (PressedTab >= 0) {
      PressedTab = -1;
      Invalidate();
    }
    FadeOutHotTab();
  }
  if (i < 0) {
    HintTab = -1;
    if (Application) Application->CancelHint();
  }
}

void TVivIzizEzuPager::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  FCaptionPressPending = false;
  if (PressedTab >= 0) {
    PressedTab = -1;
    Invalidate();
  }
  if (Inside(GetTabsArea(), X, Y)) {
    const int i = PTOnTab(X, Y);
    if (i >= 0 && i == FActivePageIndex && !FPageChangedByPress && Button == mbLeft) {
      // Two quick clicks on the active tab bring the count to 2 and toggle the ribbon below. After
      // a click that changed the page the count is -1, so the second click of that double click
      // brings it to 0 and nothing happens.
      ++FClickCount;
      RestartDblClickTimer();
    }
  } else if (Button == mbLeft) {
    const int g = PtOntTabGroup(X, Y);
    if (g >= 0) {
      TTabGroupItem* item = FTabGroups->Items(g);
      // Picks the first enabled page with a visible tab in the group: for tabs 2 to 5 with 2
      // disabled, it is 3. The range is clipped to the existing pages, and the search ends there
      // even if that page is already active.
      for (int t = item->TabIndexStart(); t <= item->TabIndexEnd() && t < GetVivIzizEzuPageCount(); ++t) {
        if (t < 0) continue;
        TDizPage* p = GetDizPages(t);
        if (p->Enabled() && p->TabVisible()) {
          if (t != FActivePageIndex) ChangeActivePage(t);
          break;
        }
      }
      if (OnTabGroupClick) OnTabGroupClick(this, g);
    }
  }
  if (FClickCount > 1 && HidePagesOnDblClick) {
    if (FExpanded) Collaps();
    else Expand();
    // Timer and count are reset together, so a third quick click begins a new series rather than
    // toggling the ribbon back.
    if (FDblClickTimer) FDblClickTimer->SetEnabled(false);
    FClickCount = 0;
  }
}

// ---- key tips ---------------------------------------------------------------------------
TShortCutHintWindow* TVivIzizEzuPager::CreateShortCutHintWin() {
  auto* w = new TShortCutHintWindow(this);
  w->SetVisible(false);
  w->SetParent(this);
  w->SetColor(clWhite);
  if (FStylerInForce) w->SetColorTo(FStylerInForce->ButtonAppearance()->Color());
  FHintWindows.push_back(w);
  return w;
}

void TVivIzizEzuPager::DestroyShortCutHintWin(TShortCutHintWindow* Window) {
  for (auto& w : FHintWindows)
    if (w == Window && w) {
      delete w;
      w = nullptr;  // the slot stays
    }
  // The page's entry must forget the freed window too. TabTipWindow then returns nullptr and
  // ShowTabTip makes a new one when needed.
  for (auto& t : FTabTips)
    if (t.second == Window) t.second = nullptr;
}

// Tips are kept by page and not by index, so a tip stays with its page when the order changes. The
// result is nullptr for an index out of range and for a page that has no tip window yet.
TShortCutHintWindow* TVivIzizEzuPager::TabTipWindow(int Index) const {
  if (Index < 0 || Index >= GetVivIzizEzuPageCount()) return nullptr;
  const auto it = FTabTips.find(GetDizPages(Index));
  return it == FTabTips.end() ? nullptr : it->second;
}

// Index must be that of an existing page; it is not checked here. The tip window is made at the
// first showing and used again later.
void TVivIzizEzuPager::ShowTabTip(int Index) {
  TDizPage* page = GetDizPages(Index);
  if (page->ShortCutHint.empty() || !CanShowTab(Index)) return;
  TShortCutHintWindow* w = TabTipWindow(Index);
  if (!w) {
    w = CreateShortCutHintWin();
    FTabTips[page] = w;
  }
  w->SetVisible(false);
  w->SetCaption(page->ShortCutHint);
  // From white down to the glow buttons' colour of the styler in force.
  w->SetColor(clWhite);
  if (FStylerInForce) w->SetColorTo(FStylerInForce->GlowButtonAppearance()->Color());
  TCanvas* c = w->Canvas();
  c->Font()->Assign(w->Font());
  const TSize t = c->TextExtent(page->ShortCutHint);
  // Sized to its text first; the window keeps a least width of its own, so the place is
  // worked out from the size it really took.
  w->SetBounds(w->Left(), w->Top(), t.cx + 8, t.cy + 4);
  const int W = w->Width(), H = w->Height();
  const TRect r = GetTabRect(Index);
  const TPoint tab = ClientToScreen(TPoint{r.Left, r.Top});
  const int tabW = r.Right - r.Left, tabH = r.Bottom - r.Top;
  TPoint at{w->Left(), w->Top()};
  // The tip is centred on one edge of the tab, half over it. For a tab at 100, 50 of 60 by 24 and
  // a tip of 20 by 16, shpBottom gives 120, 66 and shpLeft gives 90, 54.
  switch (page->ShortCutHintPos) {
    case shpLeft: at = TPoint{tab.X - W / 2, tab.Y + (tabH - H) / 2}; break;
    case shpTop: at = TPoint{tab.X + (tabW - W) / 2, tab.Y - H / 2}; break;
    case shpRight: at = TPoint{tab.X + tabW - W / 2, tab.Y + (tabH - H) / 2}; break;
    case shpBottom: at = TPoint{tab.X + (tabW - W) / 2, tab.Y + tabH - H / 2}; break;
    default: break;  // the other places leave the window where it is
  }
  w->SetBounds(at.X, at.Y, W, H);
  w->SetVisible(true);
}

void TVivIzizEzuPager::ShowShortCutHintOfAllPages() {
  // With the capture held, the next mouse press comes to the pager, which can then end the tips.
  // It is taken just on entering the mode.
  if (!FKeyTipMode) SetMouseCapture(true);
  for (int i = 0; i < GetVivIzizEzuPageCount(); ++i) ShowTabTip(i);
  if (TDizCustomQuickAccessToolBar* q = QuickAccessToolBar()) q->ShowShortCutHintOfButtons();
  FKeyTipMode = true;
  FTypedTip.clear();
  // The shape buttons are told to show their tips by a message whose last argument is 1;
  // HideShortCutHintOfAllPages sends the same one with 0.
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(Controls(i)); w && IsShapeButton(w) && w->HandleAllocated())
      SendMessage(w->Handle(), 0xB030, 1, 1);
}

// Ends the key tip mode for the tabs, the quick-access tool bar and the shape buttons. With
// AlsoToolBars false, tips on the pages' own tool bars are left as they are.
void TVivIzizEzuPager::HideShortCutHintOfAllPages(bool AlsoToolBars) {
  if (MouseCapture()) SetMouseCapture(false);
  for (auto& t : FTabTips)
    if (t.second) t.second->SetVisible(false);
  if (AlsoToolBars)
    for (int i = 0; i < GetVivIzizEzuPageCount(); ++i) GetDizPages(i)->HideShortCutHintOfAllToolBars();
  if (TDizCustomQuickAccessToolBar* q = QuickAccessToolBar()) q->HideShortCutHintOfButtons();
  // The shape buttons are told just when the mode was on, so the flag may be cleared only after
  // this loop.
  if (FKeyTipMode)
    for (int i = 0; i < ControlCount(); ++i)
      if (auto* w = dynamic_cast<TWinControl*>(Controls(i)); w && IsShapeButton(w) && w->HandleAllocated())
        SendMessage(w->Handle(), 0xB030, 1, 0);
  FKeyTipMode = false;
}

void TVivIzizEzuPager::EnterKeyTips() {
  TCustomForm* form = GetParentForm(this);
  // Tips appear only while the pager's form is the active window. The pager takes the focus so
  // that the letters typed next arrive at TypeKeyTip.
  if (form && form->HandleAllocated() && GetActiveWindow() == form->Handle()) {
    if (!Focused() && CanFocus()) SetFocus();
    ShowShortCutHintOfAllPages();
  }
  // The tips of the page's tool bars are the next level down and go away when the tabs are the
  // target again.
  if (TDizPage* p = GetActivePage(); p && p->KeyTipMode()) p->HideShortCutHintOfAllToolBars();
}

// Polls the keys after Alt or F10 went down. The tips come up when the key is released, or earlier
// once Alt has been held for SHORTCUT_DELAY. Another key pressed meanwhile clears FAltPending, and
// the next tick just stops the timer.
void TVivIzizEzuPager::OnShortCutTime(TObject*) {
  if (!FAltPending) {
    FShortCutTimer->SetEnabled(false);
    FAltElapsed = 0;
    return;
  }
  const bool alt = GetKeyState(VK_MENU) < 0, f10 = GetKeyState(VK_F10) < 0;
  if (!alt && !f10) {
    FAltElapsed = 0;
    FShortCutTimer->SetEnabled(false);
    FAltPending = FAltDown = false;
    EnterKeyTips();
    return;
  }
  FAltElapsed += int(FShortCutTimer->Interval());
  // The time held is summed from the timer's intervals, so four ticks of 50 make 200. F10 held
  // without Alt does not count here and acts on its release.
  if (FAltElapsed >= SHORTCUT_DELAY && alt) {
    FAltElapsed = 0;
    FShortCutTimer->SetEnabled(false);
    // FAltDown is left set, because Alt is still held: its repeated key messages would otherwise
    // be taken in InputMessage as a new press that closes the tips.
    FAltPending = false;
    EnterKeyTips();
  }
}

bool TVivIzizEzuPager::IsMyChild(HWND Handle) const {
  if (ComponentState().Contains(csDesigning) || !HandleAllocated()) return false;
  HWND mine = const_cast<TVivIzizEzuPager*>(this)->Handle();
  if (Handle == mine) return false;
  HWND h = Handle;
  // Climbs the parent chain from the given window. The limit of 50 steps bounds the walk, and the
  // pager's own handle was ruled out above.
  for (int i = 0; i < 50 && h; ++i) {
    h = GetParent(h);
    if (h == mine) return true;
  }
  return false;
}

void TVivIzizEzuPager::ReturnFocus() {
  if (ComponentState().Contains(csDesigning)) return;
  // The remembered window may have been destroyed since the tips were asked for, and one inside
  // the pager is not a place to return to.
  if (FRememberedFocus && IsWindow(FRememberedFocus) && !IsMyChild(FRememberedFocus)) ::SetFocus(FRememberedFocus);
}

// Escape and the arrow keys work with or without key tips. Other keys need the mode and are
// gathered in FTypedTip, which is matched against the tabs first, then the quick-access tool bar,
// then the shape buttons.
void TVivIzizEzuPager::TypeKeyTip(WORD Key) {
  switch (Key) {
    case VK_ESCAPE:
      HideShortCutHintOfAllPages(false);
      if (Parent())
        if (TWinControl* prev = Parent()->FindNextControl(this, false, false, true); prev && prev->CanFocus()) prev->SetFocus();
      return;
    case VK_LEFT:
    case VK_RIGHT:
      HideShortCutHintOfAllPages(false);
      SelectNextPage(Key == VK_RIGHT);
      return;
    case VK_DOWN:
      if (TDizPage* p = GetActivePage(); p && Focused())
        if (TDizCustomToolBar* t = FirstFocusableToolBar(p)) {
          t->SetFocus();
          HideShortCutHintOfAllPages(false);
        }
      return;
    default: break;
  }
  if (!FKeyTipMode) return;
  const UINT ch = MapVirtualKey(Key, 2);  // the key's character
  // Keys that give no character add their key code, which then matches no ordinary tip.
  FTypedTip += char(ch ? ch : Key);
  bool found = false;
  int visible = 0;
  for (int i = 0; i < GetVivIzizEzuPageCount(); ++i) {
    TDizPage* p = GetDizPages(i);
    // An exact match ends the search at once, so a tab with the tip "F" would keep "FA" on a later
    // tab from being typed. Hiding the tips clears FKeyTipMode, which makes the tool bar and shape
    // button steps below pass by.
    if (SameText(p->ShortCutHint, FTypedTip)) {
      HideShortCutHintOfAllPages(false);
      if (p->TabEnabled() && p->TabVisible()) {
        SetActivePageIndex(i);
        // A minimized ribbon shows the page in the floating ribbon and the tips go to the
        // tool bars of the copy there.
        TDizPage* shown = p;
        if (!FExpanded) {
          if (!IsFloatingRibbonShowing()) ShowFloatingRibbon();
          shown = p->Clone();
        }
        // The clone can be missing, for the copy is made only if the page and the pop-up allow it.
        if (shown) {
          if (TDizCustomToolBar* t = FirstFocusableToolBar(shown)) t->SetFocus();
          shown->ShowShortCutHintOfAllToolBars();
        }
      }
      // A disabled or hidden page counts as found too: the tips close without a beep, but the page
      // does not change.
      found = true;
      break;
    }
    if (!p->ShortCutHint.empty()) {
      // After "F" the tips "FA" and "FB" stay while "H" is hidden; a following "B" then completes
      // "FB".
      if (!StartsWith(p->ShortCutHint, FTypedTip)) {
        if (TShortCutHintWindow* w = TabTipWindow(i)) w->SetVisible(false);
      } else {
        found = true;
      }
    }
    if (TShortCutHintWindow* w = TabTipWindow(i); w && w->Visible()) ++visible;
  }
  if (!found && FKeyTipMode) {
    if (TDizCustomQuickAccessToolBar* q = QuickAccessToolBar()) {
      found = q->HasShortCut(FTypedTip, visible);
      if (found) HideShortCutHintOfAllPages(false);
    }
  }
  if (FKeyTipMode) {
    for (int i = 0; i < ControlCount(); ++i) {
      auto* w = dynamic_cast<TWinControl*>(Controls(i));
      if (!w || !IsShapeButton(w)) continue;
      std::string tip;
      try {
        tip = GetStrProp(w, "ShortCutHint");
      } catch (const Exception&) {
        continue;  // no such published property
      }
      if (SameText(tip, FTypedTip)) {
        w->Invalidate();
        if (w->Enabled()) {
          // A press and release sent to the button near its corner make it act as if clicked with
          // the mouse.
          w->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
          w->Perform(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
        }
        HideShortCutHintOfAllPages(false);
        found = true;
        break;
      }
      if (!tip.empty() && !StartsWith(tip, FTypedTip)) {
        if (w->HandleAllocated()) SendMessage(w->Handle(), 0xB030, 1, 0);
      } else if (!tip.empty()) {
        found = true;
      }
    }
  }
  if (FKeyTipMode && visible == 0) HideShortCutHintOfAllPages(false);
  if (!found) MessageBeep(0);
}

// ---- messages ---------------------------------------------------------------------------
bool TVivIzizEzuPager::InputMessage(TMessage& Message) {
  // True means the message is dealt with here, including the inherited handling where it is
  // wanted; false leaves it to the caller.
  switch (Message.Msg) {
    case CM_CONTROLCHANGE: {
      // The quick-access tool bar is the one most recently inserted; it is forgotten when
      // it leaves (by address: a control leaving from its destructor is no longer one).
      TCustomControl::WndProc(Message);
      auto* c = reinterpret_cast<TControl*>(Message.WParam);
      if (Message.LParam) {
        if (auto* q = dynamic_cast<TDizCustomQuickAccessToolBar*>(c)) FQuickAccess = q;
      } else if (c && FQuickAccess && c == static_cast<TControl*>(FQuickAccess)) {
        FQuickAccess = nullptr;
      }
      return true;
    }
    case WM_GETDLGCODE:
      // Asks for arrow keys and characters, which dialog navigation would otherwise keep from
      // TypeKeyTip.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return true;
    case WM_LBUTTONDBLCLK: {
      TCustomControl::WndProc(Message);
      // The cast to SHORT keeps the sign of coordinates left of or above the client area.
      const int x = SHORT(LOWORD(Message.LParam)), y = SHORT(HIWORD(Message.LParam));
      const int i = PTOnTab(x, y);
      if (i >= 0 && OnTabDblClick) OnTabDblClick(this, i);
      if (FCaptionButtons.Contains(cbMaximize) && FCaption->Visible() && Inside(GetCaptionRect(), x, y)) {
        if (TCustomForm* form = GetParentForm(this)) {
          // A normal form is maximized; from any other state it goes back to normal.
          form->SetWindowState(form->WindowState() == wsNormal ? wsMaximized : wsNormal);
          UpdateCaptionButtons(true);
        }
      }
      return true;
    }
    case CM_MOUSELEAVE: {
      TCustomControl::WndProc(Message);
      HintTab = -1;
      if (ComponentState().Contains(csDesigning)) return true;
      if (OnMouseLeave) OnMouseLeave(this);
      POINT pt{};
      GetCursorPos(&pt);
      const TPoint p = ScreenToClient(TPoint{pt.x, pt.y});
      TRect tabs = GetTabsRect();
      tabs.Bottom -= 4;
      // The pointer can still be over the tabs when the message comes, and then the hot tab stays.
      // The lowest 4 pixels of the tab row count as left.
      if (Inside(tabs, p.X, p.Y)) return true;
      if (HotTab >= GetVivIzizEzuPageCount()) HotTab = -1;
      // The active tab loses its hover state at once, while another tab fades out.
      if (HotTab >= 0 && HotTab == FActivePageIndex) {
        HotTab = -1;
        Invalidate();
      } else if (HotTab >= 0) {
        FadeOutHotTab();
      }
      return true;
    }
    case CM_HINTSHOW: {
      TCustomControl::WndProc(Message);
      auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
      if (!info) return true;
      if (!ShowTabHint) {
        info->HintStr.clear();
        return true;
      }
      if (HintTab < 0 || HintTab >= GetVivIzizEzuPageCount()) return true;
      TDizPage* p = GetDizPages(HintTab);
      if (!p->TabHint.empty()) {
        info->HintStr = p->TabHint;
        return true;
      }
      TCanvas* c = Canvas();
      if (TCustomTabAppearance* a = TabAppearanceOf(HintTab)) c->Font()->Assign(a->Font());
      const int textWidth = c->TextWidth(p->Caption());
      const TRect r = GetTabRect(HintTab);
      // Without a hint of its own, a tab shows its caption as the hint when the text is cut off. A
      // tab 80 wide with margins of 8 has room for 64, so a caption of 70 is shown and one of 60
      // is not.
      if (textWidth > r.Width() - FLeftMargin - FRightMargin) info->HintStr = p->Caption();
      return true;
    }
    case CM_DIALOGKEY: {
      const WORD key = WORD(Message.WParam);
      // Another key pressed during Alt cancels the pending tips, so a combination such as Alt with
      // a letter does not bring them up on release.
      if ((key != VK_MENU && key != VK_F10) || !TabStop() || !GetActivePage()) {
        FAltPending = false;
        return false;
      }
      if (!FKeyTipMode && CanFocus()) {
        // Stored before EnterKeyTips moves the focus to the pager; ReturnFocus uses it later.
        FRememberedFocus = GetFocus();
        Message.Result = 1;
        FAltDown = FAltPending = true;
        if (!FShortCutTimer) {
          FShortCutTimer = new TTimer(this);
          FShortCutTimer->SetEnabled(false);
          FShortCutTimer->SetInterval(50);
          FShortCutTimer->SetOnTimer([this](TObject* s) { OnShortCutTime(s); });
        }
        FAltElapsed = 0;
        FShortCutTimer->SetEnabled(true);
        TCustomControl::WndProc(Message);
        // Set again because the inherited procedure may have changed the result.
        Message.Result = 1;
        return true;
      }
      // A second press of Alt or F10 closes the tips. FAltDown is still true while the first press
      // repeats, which keeps a held Alt from closing what it has just opened.
      if (FKeyTipMode && !FAltDown) {
        HideShortCutHintOfAllPages(false);
        Message.Result = 1;
        return true;
      }
      return false;
    }
    case CM_DIALOGCHAR: {
      FAltPending = false;
      if (GetKeyState(VK_MENU) < 0) {
        // The first tab that can be shown and has this accelerator wins. With no match the result
        // is false, and the character remains free for other controls.
        for (int i = 0; i < GetVivIzizEzuPageCount(); ++i) {
          if (IsAccel(char32_t(Message.WParam), GetDizPages(i)->Caption()) && CanShowTab(i) && CanFocus()) {
            SetActivePageIndex(i);
            Message.Result = 1;
            return true;
          }
        }
      }
      return false;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // Reads the real state of Alt on each key release, so that the next press is seen as a new
      // one.
      FAltDown = GetKeyState(VK_MENU) < 0;
      return false;
    case WM_KEYDOWN:
      TypeKeyTip(WORD(Message.WParam));
      TCustomControl::WndProc(Message);
      return true;
    case CM_FOCUSCHANGED: {
      TCustomControl::WndProc(Message);
      auto* sender = reinterpret_cast<TWinControl*>(Message.LParam);
      if (!Focused() && sender != this) {
        HWND f = GetFocus();
        // Focus moving to a window inside the pager keeps the tips; once it goes elsewhere, those
        // of the tabs and of the active page are both hidden.
        if (!f || !IsMyChild(f)) {
          if (FKeyTipMode) HideShortCutHintOfAllPages(false);
          if (TDizPage* p = GetActivePage(); p && p->KeyTipMode()) p->HideShortCutHintOfAllToolBars();
        }
      }
      Invalidate();
      return true;
    }
    default: return false;
  }
}

}  // namespace VivIzizEzu
