// Keyboard focus of a tool bar standing on a ribbon page or in the compact window: the
// arrow keys walk its glow buttons and the windowed controls of its containers, from one
// tool bar to the next across the page; Escape or Up goes back to the pager's tabs; key
// tips typed on a button narrow the page's tips; the focus given to the bar passes on to
// its first control, and goes back to where it was when the ribbon's keyboard mode ends.
#include <cctype>
#include <vector>

#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"
#include "toolbar/VivIzizEzuPager.h"
#include "toolbar/VivIzizEzuRibbonWindow.h"
#include "toolbar/VivIzizEzuSizes.h"

namespace VivIzizEzu {
namespace {

bool IsTipKey(WORD Key) { return (Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z'); }

TDizCustomToolBar* BarAt(TList& L, int I) { return static_cast<TDizCustomToolBar*>(L.Get(I)); }

void FocusIfAble(TWinControl* W) {
  if (W && W->CanFocus()) W->SetFocus();
}

}  // namespace

TDizPage* TDizCustomToolBar::RibbonPage() const { return dynamic_cast<TDizPage*>(Parent()); }

// The pager above the page the bar (or, for a self clone, its source bar) stands on.
TVivIzizEzuPager* TDizCustomToolBar::RibbonPager() const {
  const TDizCustomToolBar* bar = FCloneSource ? FCloneSource : this;
  TDizPage* page = bar->RibbonPage();
  return page ? page->VivIzizEzuPager() : nullptr;
}

void TDizCustomToolBar::OnGlowButtonKeyDown(TObject* Sender, WORD& Key, TShiftState) {
  auto* sender = dynamic_cast<TWinControl*>(Sender);
  if (!sender) return;
  TDizPage* page = RibbonPage();
  TVivIzizEzuPager* pager = page ? page->VivIzizEzuPager() : nullptr;
  // Key tips typed on a page.
  if (page && page->KeyTipMode()) {
    if (!IsTipKey(Key)) {
      page->HideShortCutHintOfAllToolBars();
      if (Key == VK_ESCAPE && pager) pager->ShowShortCutHintOfAllPages();
    } else if (page->TypeToolBarKeyTip(char(Key))) {
      page->HideShortCutHintOfAllToolBars();
    }
  }
  if (Key == VK_ESCAPE && pager && pager->IsFloatingRibbonShowing()) pager->HideFloatingRibbon();
  switch (Key) {
    case VK_ESCAPE:
    case VK_UP:
      if (page && dynamic_cast<TVivIzizEzuPager*>(page->Parent())) FocusIfAble(page->VivIzizEzuPager());
      return;
    case VK_LEFT:
    case VK_RIGHT: {
      const bool forward = Key == VK_RIGHT;
      std::vector<TWinControl*> order;
      GetTabOrderList(order);
      TList L;
      for (TWinControl* w : order) L.Add(w);
      RemoveUnfocusableControls(&L);
      const int i = L.IndexOf(sender);
      const bool atEnd = forward ? i == L.Count() - 1 : i == 0;
      if (atEnd && page) {
        TList bars;
        page->GetSequencialToolBarList(&bars);
        const int j = bars.IndexOf(this);
        if (j < 0 || bars.Count() == 0) return;
        const int next = forward ? (j + 1) % bars.Count() : (j + bars.Count() - 1) % bars.Count();
        TDizCustomToolBar* t = BarAt(bars, next);
        FocusIfAble(forward ? t->GetFirstTabControl(true) : t->GetLastTabControl(true));
        return;
      }
      if (i < 0) return;
      const int k = forward ? i + 1 : i - 1;
      if (k >= 0 && k < L.Count()) FocusIfAble(static_cast<TWinControl*>(L.Get(k)));
      return;
    }
    default: return;
  }
}

void TDizCustomToolBar::ReturnFocus() {
  if (IsDesigning() || !Parent()) return;
  if (TDizPage* page = RibbonPage()) {
    if (auto* pager = dynamic_cast<TVivIzizEzuPager*>(page->Parent())) pager->ReturnFocus();
    else if (auto* floating = dynamic_cast<TMinimizedRibbonWindow*>(page->Parent()))
      if (floating->Pager()) floating->Pager()->ReturnFocus();
    return;
  }
  if (dynamic_cast<TCompactWindow*>(Parent()) && FCloneSource)
    if (TDizPage* page = FCloneSource->RibbonPage())
      if (auto* pager = dynamic_cast<TVivIzizEzuPager*>(page->Parent())) pager->ReturnFocus();
}

// The focus and key messages of a bar on a page or in the compact window; true when the
// message was handled whole.
bool TDizCustomToolBar::FocusMessage(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FOCUSCHANGED: {
      TCustomControl::WndProc(Message);
      if (reinterpret_cast<TWinControl*>(Message.LParam) != this || FSequence->Count() == 0) return true;
      if (dynamic_cast<TCompactWindow*>(Parent()) || !Parent() || !Parent()->Parent() ||
          dynamic_cast<TMinimizedRibbonWindow*>(Parent()->Parent()))
        return true;
      FocusIfAble(GetFirstTabControl(true));
      return true;
    }
    case WM_KEYDOWN: {
      if (FInMenuLoop) return false;
      const WORD key = WORD(Message.WParam);
      const bool arrow = key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
      if (TDizPage* page = RibbonPage()) {
        TVivIzizEzuPager* pager = page->VivIzizEzuPager();
        if (pager && pager->TabTipWindow(page->GetPageIndex())) page->HideShortCutHintOfAllToolBars();
        if (dynamic_cast<TMinimizedRibbonWindow*>(page->Parent())) {
          if (key == VK_ESCAPE && pager && pager->IsFloatingRibbonShowing()) pager->HideFloatingRibbon();
          else if (arrow) FocusIfAble(GetFirstTabControl(true));
        }
        return false;
      }
      if (!dynamic_cast<TCompactWindow*>(Parent()) || !FCloneSource) return false;
      TDizPage* sourcePage = FCloneSource->RibbonPage();
      if (sourcePage && FKeyTipMode) {
        if (!IsTipKey(key)) {
          HideShortCutHintOfButtons();
          if (key == VK_ESCAPE && sourcePage->VivIzizEzuPager()) {
            if (TDovAvarOrodez* b = FCloneSource->CompactButton(); b && b->Visible()) FocusIfAble(b);
            sourcePage->ShowShortCutHintOfAllToolBars();
            return false;
          }
        } else {
          sourcePage->AppendToolBarKeyTip(char(key));
          int partial = 0;
          if (HasShortCut(sourcePage->TypedToolBarKeyTip(), partial)) HideShortCutHintOfButtons();
        }
      }
      if (key == VK_ESCAPE || key == VK_UP) {
        if (sourcePage && dynamic_cast<TVivIzizEzuPager*>(sourcePage->Parent())) FocusIfAble(RibbonPager());
      } else if (key == VK_LEFT || key == VK_RIGHT || key == VK_DOWN) {
        FocusIfAble(GetFirstTabControl(true));
      }
      return false;
    }
    default: return false;
  }
}

// The tool bar a glow button stands on now (directly or in a container), looked up at each
// call: a button outlives a bar it has left, and must never reach a bar that is gone.
static TDizCustomToolBar* ToolBarOf(TObject* Sender) {
  auto* c = dynamic_cast<TControl*>(Sender);
  for (TWinControl* p = c ? c->Parent() : nullptr; p; p = p->Parent())
    if (auto* bar = dynamic_cast<TDizCustomToolBar*>(p)) return bar;
  return nullptr;
}

// Glow buttons placed on a bar of a ribbon page (or in a container of any bar) report
// their keys to the bar, which makes them want the arrow keys.
void TDizCustomToolBar::ConnectGlowButton(TDizCustomGlowButton* Button, bool KeyTips) {
  Button->OnContainerKeyDown = [](TObject* S, WORD& K, TShiftState Sh) {
    if (TDizCustomToolBar* bar = ToolBarOf(S)) bar->OnGlowButtonKeyDown(S, K, Sh);
  };
  if (!KeyTips) return;
  Button->OnSetButtonSize = [](TObject* S, int& W, int& H) {
    if (TDizCustomToolBar* bar = ToolBarOf(S)) bar->OnSetGlowButtonSize(S, W, H);
  };
  Button->OnGetShortCutHintPos = [](TObject* S, TButtonSizeState St, TShortCutHintPos& P) {
    if (TDizCustomToolBar* bar = ToolBarOf(S)) bar->OnGetGlowButtonShortCutHintPos(S, St, P);
  };
}

// ---- the page's side of typed tool bar key tips ------------------------------------------
void TDizPage::AppendToolBarKeyTip(char C) {
  FTypedText += char(std::toupper(static_cast<unsigned char>(C)));
}

bool TDizPage::TypeToolBarKeyTip(char C) {
  AppendToolBarKeyTip(C);
  return HasShortCut(FTypedText);
}

}  // namespace VivIzizEzu
