// Key tips and the hover fade of a tool bar standing on a ribbon page: typed key-tip text
// is matched against the tips of the glow buttons, automatic tips are placed by the
// button rows, and the bar's surface fades in and out as the mouse comes and goes.
#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/TypInfo.h"
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuPager.h"
#include "toolbar/VivIzizEzuRibbonWindow.h"

namespace VivIzizEzu {
namespace {

TControl* ItemAt(const TDbgList* L, int I) { return static_cast<TControl*>(L->GetItemsEx(I)); }

bool SameTip(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(A[i])) != std::toupper(static_cast<unsigned char>(B[i]))) return false;
  return true;
}

bool BeginsWith(const std::string& Tip, const std::string& Text) {
  return Tip.size() >= Text.size() && SameTip(Tip.substr(0, Text.size()), Text);
}

// Every glow button among the windowed descendants of C (skipping controls not showing,
// and, when Live, controls not enabled and visible).
template <class F>
void ForEachInnerGlow(TWinControl* C, bool Live, F&& Fn) {
  for (int i = 0; i < C->ControlCount(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(C->Controls(i));
    if (!w || !w->Showing()) continue;
    if (Live && !(w->Enabled() && w->Visible())) continue;
    if (auto* g = dynamic_cast<TDizCustomGlowButton*>(w)) Fn(g);
    else ForEachInnerGlow(w, Live, Fn);
  }
}

}  // namespace

void TDizCustomToolBar::ShowShortCutHintOfButtons() {
  for (int i = 0; i < FSequence->Count(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(ItemAt(FSequence.get(), i));
    if (!w || !w->Enabled() || !w->Visible()) continue;
    auto show = [this](TDizCustomGlowButton* g) {
      if (!g->OnGetShortCutHintPos)
        g->OnGetShortCutHintPos = [this](TObject* S, TButtonSizeState St, TShortCutHintPos& P) {
          OnGetGlowButtonShortCutHintPos(S, St, P);
        };
      g->ShowShortCutHint();
    };
    if (auto* g = dynamic_cast<TDizCustomGlowButton*>(w)) show(g);
    else if (w->Showing()) ForEachInnerGlow(w, true, show);
  }
}

void TDizCustomToolBar::HideShortCutHintOfButtons() {
  for (int i = 0; i < FSequence->Count(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(ItemAt(FSequence.get(), i));
    if (!w) continue;
    if (auto* g = dynamic_cast<TDizCustomGlowButton*>(w)) g->HideShortCutHint();
    else if (w->Showing()) ForEachInnerGlow(w, false, [](TDizCustomGlowButton* g) { g->HideShortCutHint(); });
  }
  FKeyTipMode = false;
}

bool TDizCustomToolBar::HasShortCut(const std::string& Text, int& Partial) {
  auto press = [](TDizCustomGlowButton* g) {
    if (g->CanFocus()) g->SetFocus();
    g->Invalidate();
    g->InternalClick();
  };
  // Tests one glow button; true on a full match (pressed).
  auto test = [&](TDizCustomGlowButton* g, bool Direct) -> bool {
    const std::string& tip = g->ShortCutHint();
    if (SameTip(tip, Text)) {
      // A hidden or disabled button with the typed tip is passed over, and not counted.
      if (!g->Visible() || !g->Enabled()) return false;
      if (!Direct) {
        press(g);
        ReturnFocus();
        return true;
      }
      // The floating ribbon must stay while the compact button's key tip opens its pop-up.
      TDizPage* page = RibbonPage();
      auto* floating = page ? dynamic_cast<TMinimizedRibbonWindow*>(page->Parent()) : nullptr;
      const bool compactTip = g == FCompactButton;
      const bool keepFloating = compactTip && floating;
      const bool oldHide = keepFloating && floating->HideOnDeActivate;
      if (keepFloating) floating->HideOnDeActivate = false;
      press(g);
      if (!compactTip)
        if (TVivIzizEzuPager* pager = RibbonPager(); pager && pager->IsFloatingRibbonShowing()) pager->HideFloatingRibbon();
      if (FCompact && FSelfClone && page) {
        FSelfClone->ShowShortCutHintOfButtons();
        FSelfClone->FKeyTipMode = true;
        if (FSelfClone->CanFocus()) FSelfClone->SetFocus();
      } else {
        ReturnFocus();
      }
      if (keepFloating) floating->HideOnDeActivate = oldHide;
      return true;
    }
    if (!tip.empty()) {
      if (!BeginsWith(tip, Text)) g->HideShortCutHint();
      else ++Partial;
    }
    return false;
  };
  for (int i = 0; i < FSequence->Count(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(ItemAt(FSequence.get(), i));
    if (!w) continue;
    if (auto* g = dynamic_cast<TDizCustomGlowButton*>(w)) {
      if (test(g, true)) return true;
      continue;
    }
    if (!(w->Enabled() && w->Visible() && w->Showing())) continue;
    bool found = false;
    ForEachInnerGlow(w, true, [&](TDizCustomGlowButton* g) {
      if (!found && test(g, false)) found = true;
    });
    if (found) return true;
  }
  return false;
}

void TDizCustomToolBar::OnGetGlowButtonShortCutHintPos(TObject* Sender, TButtonSizeState, TShortCutHintPos& Pos) {
  auto* c = dynamic_cast<TControl*>(Sender);
  if (Pos != shpAuto || !c) return;
  if (c->Height() >= Height() - FCaptionHeight - 15) {
    Pos = shpBottom;
    return;
  }
  const bool three = FButtonRows[2] > 0;
  auto near = [&](int Row) { return Row > 0 && c->Top() >= Row - 4 && c->Top() <= Row + 4; };
  if (near(FButtonRows[0])) Pos = three ? shpTopLeft : shpAboveTopLeft;
  else if (near(FButtonRows[1])) Pos = three ? shpLeft : shpBelowBottomLeft;
  else Pos = shpBottomLeft;
}

bool TDizCustomToolBar::AnyDroppedDownButton() {
  bool any = false;
  for (int i = 0; i < FSequence->Count() && !any; ++i) {
    auto* w = dynamic_cast<TWinControl*>(ItemAt(FSequence.get(), i));
    if (!w) continue;
    if (auto* g = dynamic_cast<TDizCustomGlowButton*>(w)) any = g->DroppedDown();
    else ForEachInnerGlow(w, false, [&](TDizCustomGlowButton* g) { any = any || g->DroppedDown(); });
  }
  return any;
}

TWinControl* TDizCustomToolBar::GetFirstTabControl(bool MustFocus) {
  if (FCompact && FCompactButton) return FCompactButton->CanFocus() ? FCompactButton : nullptr;
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  for (TWinControl* w : list) {
    if (dynamic_cast<THintWindow*>(w) || dynamic_cast<TDizCustomToolBar*>(w) || w == FCompactWindow) continue;
    if (!MustFocus || w->CanFocus()) return w;
  }
  return nullptr;
}

TWinControl* TDizCustomToolBar::GetLastTabControl(bool MustFocus) {
  if (FCompact && FCompactButton) return FCompactButton->CanFocus() ? FCompactButton : nullptr;
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    TWinControl* w = *it;
    if (dynamic_cast<THintWindow*>(w) || dynamic_cast<TDizCustomToolBar*>(w) || w == FCompactWindow) continue;
    if (!MustFocus || w->CanFocus()) return w;
  }
  return nullptr;
}

TWinControl* TDizCustomToolBar::GetControlFromHandle(HWND Handle) {
  for (int i = 0; i < FSequence->Count(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(ItemAt(FSequence.get(), i)))
      if (w->HandleAllocated() && w->Handle() == Handle) return w;
  return nullptr;
}

// ---- hover fade -------------------------------------------------------------------------
void TDizCustomToolBar::StartHoverFade(bool Rising) {
  if (IsDesigning()) return;
  FHoverStep = Rising ? 20 : -20;
  if (!FHoverTimer) {
    FHoverTimer = new TTimer(this);
    FHoverTimer->SetEnabled(false);
    FHoverTimer->SetOnTimer([this](TObject*) { HoverFadeTick(); });
  }
  FHoverTimer->SetInterval(GlowSpeed);
  FHoverTimer->SetEnabled(true);
  Invalidate();
}

void TDizCustomToolBar::HoverFadeTick() {
  if (!HoverFadeRunning()) return;
  FHoverProgress += FHoverStep;
  // Without a hot colour there is nothing to fade to: the fade ends at this tick.
  const TCustomVivIzizEzuStyler* styler = StylerInForce();
  const bool noHot = styler && styler->ColorHot()->Color() == clNone;
  const bool ended =
      (FHoverStep > 0 && FHoverProgress > 100) || (FHoverStep < 0 && FHoverProgress < 0) || noHot;
  if (ended) {
    // The timer stops where the fade ended (120 after rising, -20 after falling); it is
    // kept for the next fade rather than freed inside its own tick.
    if (FHoverTimer) FHoverTimer->SetEnabled(false);
    RepaintContainerChildren();
    return;
  }
  InvalidateTransparentControls();
  for (int i = 0; i < FSequence->Count(); ++i)
    if (auto* box = dynamic_cast<TVivIzizEzuContainer*>(ItemAt(FSequence.get(), i)))
      for (int j = 0; j < box->ControlCount(); ++j)
        if (dynamic_cast<TDovAvarOrodez*>(box->Controls(j))) box->Controls(j)->Invalidate();
  RepaintContainerChildren();
}

// Items drawn over the bar's surface repaint with it.
void TDizCustomToolBar::InvalidateTransparentControls() {
  Invalidate();
  for (int i = 0; i < FSequence->Count(); ++i) {
    TControl* c = ItemAt(FSequence.get(), i);
    if (dynamic_cast<TVivIzizEzuContainer*>(c) || dynamic_cast<TDovAvarOrodez*>(c) ||
        std::string_view(c->ClassName()).find("DizOffice") != std::string_view::npos || IsPublishedProp(c, "Transparent"))
      c->Invalidate();
  }
}

// While the fade shows, the children of the bar's containers are repainted at once.
void TDizCustomToolBar::RepaintContainerChildren() {
  if (FHoverProgress <= 0) return;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* box = dynamic_cast<TVivIzizEzuContainer*>(Controls(i)))
      for (int j = 0; j < box->ControlCount(); ++j) box->Controls(j)->Repaint();
}

bool TDizCustomToolBar::HoverFadeRunning() const { return FHoverTimer && FHoverTimer->Enabled(); }

}  // namespace VivIzizEzu
