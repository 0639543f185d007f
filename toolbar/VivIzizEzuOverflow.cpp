// VivIzizEzuOverflow: which controls a docked tool bar too short for them hides (the
// least recently used first, separators with their groups) and gives back when room
// comes back (the most recently hidden first).
#include <algorithm>
#include <vector>

#include "platform/win/WinUser.h"
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuOption.h"
#include "toolbar/VivIzizEzuStylers.h"

namespace VivIzizEzu {

namespace {
TControl* OverflowAt(const TList* L, int I) { return static_cast<TControl*>(L->Get(I)); }
bool IsOverflowSep(TControl* C) { return dynamic_cast<TVivIzizEzuSeparator*>(C) != nullptr; }

// The message that runs a pass of the overflow after painting found room.
UINT RULMessage() {
  static const UINT m = RegisterWindowMessage("VivIzizEzuUpdateRULists");
  return m;
}
}  // namespace

UINT VivIzizEzuRULMessage() { return RULMessage(); }

void TDizCustomToolBar::GiveBack(TControl* Control) {
  if (IsDesigning() || IsLoading() || Control->Parent() == this) return;
  const bool t = FControlTransfer, g = FOverflowGuard;
  FControlTransfer = FOverflowGuard = true;
  Control->SetParent(this);
  FControlTransfer = t;
  FOverflowGuard = g;
}

// The group of the control at Index (the run between separators): whether another of its
// controls is shown, and the separators before and after it met on the way.
namespace {
struct TGroup {
  bool Shown = false;
  TControl* Before = nullptr;
  TControl* After = nullptr;
};

using THidden = TPtrSet;

// Whether the controls of a sequence are separators, each found out once in a pass (a
// failing class test walks the control's whole class chain, and a pass asks about most
// controls several times).
class TSeparators {
public:
  explicit TSeparators(const TDbgList* Seq) : FSeq(Seq), FState(size_t(Seq->Count()), -1) {}
  bool OverflowAt(int Index) {
    signed char& s = FState[size_t(Index)];
    if (s < 0) s = IsOverflowSep(VivIzizEzu::OverflowAt(FSeq, Index)) ? 1 : 0;
    return s != 0;
  }
  // The control C at Index (-1: not in the sequence).
  bool Of(TControl* C, int Index) { return Index >= 0 ? OverflowAt(Index) : IsOverflowSep(C); }

private:
  const TDbgList* FSeq;
  std::vector<signed char> FState;  // -1 not asked yet
};

TGroup GroupOf(const TDbgList* Seq, TSeparators& Seps, const THidden& Hidden, int Index) {
  TGroup g;
  auto shownCtl = [&](TControl* c) { return !Hidden.count(c) && c->Visible(); };
  for (int j = Index - 1; j >= 0; --j) {
    TControl* c = OverflowAt(Seq, j);
    if (Seps.OverflowAt(j)) {
      g.Before = c;
      break;
    }
    if (shownCtl(c)) {
      g.Shown = true;
      break;
    }
  }
  if (!g.Shown)
    for (int j = Index + 1; j < Seq->Count(); ++j) {
      TControl* c = OverflowAt(Seq, j);
      if (Seps.OverflowAt(j)) {
        g.After = c;
        break;
      }
      if (shownCtl(c)) {
        g.Shown = true;
        break;
      }
    }
  return g;
}

// The hidden separator of a hidden control's group that has to come back with it: the
// one before the group, else the one after it, when no other control of it is shown.
TControl* GroupSeparator(const TDbgList* Seq, TSeparators& Seps, const THidden& Hidden, int Index) {
  const TGroup g = GroupOf(Seq, Seps, Hidden, Index);
  if (g.Shown) return nullptr;
  if (g.Before && Hidden.count(g.Before)) return g.Before;
  if (g.After && Hidden.count(g.After)) return g.After;
  return nullptr;
}
}  // namespace

void TDizCustomToolBar::UpdateRULists() {
  if (FState != tsDocked || !FSequence || !FRUL || !FHidden || FOverflowGuard) return;
  const int n = FSequence->Count();
  TPtrIndex index;
  index.reserve(size_t(n));
  for (int i = 0; i < n; ++i) index.emplace(FSequence->Get(i), i);
  if (FAutoRUL) {
    // Controls that left are dropped; new ones are appended in layout order.
    TPtrSet inRUL;
    inRUL.reserve(size_t(n));
    std::vector<void*> kept;
    kept.reserve(FRUL->List().size());
    for (void* p : FRUL->List())
      if (index.count(p) && inRUL.insert(p)) kept.push_back(p);
    for (void* p : FSequence->List())
      if (inRUL.insert(p)) kept.push_back(p);
    if (kept != FRUL->List()) {
      FRUL->Clear();
      for (void* p : kept) FRUL->Add(p);
    }
  }
  if (FFullSize) {
    UnHideAllControls();
    return;
  }
  THidden hidden = HiddenSet();
  TSeparators seps(FSequence.get());
  // Controls given back in one pass are laid out once, after the last step, as that step's
  // own give-back would lay them out (with its controls still counted as hidden): laying
  // out the whole bar for each control would make widening a bar with many hidden controls
  // quadratic. The pass decides from the room it measured at its start, so the layouts in
  // between never fed into it. A step is the controls one give-back takes out together.
  std::vector<TControl*> lastStep;
  TControl* lastBack = nullptr;
  auto giveBack = [&](TControl* c, std::initializer_list<TControl*> step) {
    if (IsDesigning() || IsLoading() || c->Parent() == this) return;
    // Whether the parent change lays the bar out (alignment not held back).
    const bool aligns = !AlignDisabled() && !ControlState().Contains(csAligning);
    const bool p = FPositioning;
    FPositioning = true;
    GiveBack(c);
    FPositioning = p;
    if (!aligns) return;
    lastBack = c;
    lastStep.assign(step);
  };
  auto layOutGivenBack = [&] {
    if (!lastBack || lastBack->Parent() != this) return;
    const bool g = FOverflowGuard;
    FOverflowGuard = true;
    for (TControl* h : lastStep) FHidden->Add(h);
    AdjustControl(lastBack);
    for (TControl* h : lastStep) FHidden->Remove(h);
    FOverflowGuard = g;
  };
  auto hide = [&](TControl* c) {
    FHidden->Add(c);
    hidden.insert(c);
  };
  const bool h = Horizontal();
  auto len = [h](TControl* c) { return h ? c->Width() : c->Height(); };
  auto end = [h](TControl* c) { return h ? c->Left() + c->Width() : c->Top() + c->Height(); };
  auto shown = [&](TControl* c) { return c->Visible() && !hidden.count(c); };
  const int avail = (h ? Width() : Height()) - FPopupIndicatorWidth;
  // A last control whose group's separator went is hidden with it.
  int b = -1;
  for (int i = n - 1; i >= 0; --i)
    if (shown(OverflowAt(FSequence.get(), i)) && !seps.OverflowAt(i)) {
      b = i;
      break;
    }
  if (b >= 0)
    for (int j = b - 1; j >= 0; --j)
      if (seps.OverflowAt(j)) {
        if (hidden.count(OverflowAt(FSequence.get(), j))) hide(OverflowAt(FSequence.get(), b));
        break;
      }
  int s = -1;
  for (int i = n - 1; i >= 0; --i)
    if (shown(OverflowAt(FSequence.get(), i))) {
      s = i;
      break;
    }
  if (s < 0) {
    if (FHidden->Count() == 0) return;
    int room = avail;
    if (FStylerInForce && FStylerInForce->DragGripStyle() != dsNone && !Page()) room -= FDragGripWidth;
    while (room > 0 && FHidden->Count() > 0) {
      TControl* c = OverflowAt(FHidden.get(), FHidden->Count() - 1);
      if (len(c) > room) break;
      giveBack(c, {c});
      FHidden->Delete(FHidden->Count() - 1);
      hidden.erase(c);
      room -= len(c);
    }
    layOutGivenBack();
    SetControlsPosition(false);
    return;
  }
  TControl* last = OverflowAt(FSequence.get(), s);
  if (end(last) >= avail) {
    int excess = end(last) - avail;
    // Victims come from the end of the recently-used list: one walk towards its front.
    int cursor = FRUL->Count() - 1;
    while (excess > 0) {
      TControl* victim = nullptr;
      for (; cursor >= 0; --cursor) {
        TControl* c = OverflowAt(FRUL.get(), cursor);
        const int at = index.IndexOf(c);
        if (at >= 0 && shown(c) && !seps.OverflowAt(at)) {
          victim = c;
          break;
        }
      }
      if (!victim) break;
      hide(victim);
      excess -= len(victim);
      const TGroup g = GroupOf(FSequence.get(), seps, hidden, index.IndexOf(victim));
      if (!g.Shown) {
        TControl* sep = nullptr;
        if (g.Before && !hidden.count(g.Before)) sep = g.Before;
        else if (g.After && !hidden.count(g.After)) sep = g.After;
        if (sep) {
          hide(sep);
          excess -= len(sep);
        }
      }
    }
    SetControlsPosition(false);
    return;
  }
  if (FHidden->Count() > 0) {
    int room = avail - end(last);
    int k = FHidden->Count() - 1;
    for (;;) {
      while (k >= 0 && seps.Of(OverflowAt(FHidden.get(), k), index.IndexOf(OverflowAt(FHidden.get(), k)))) --k;
      if (k < 0 || room <= 0) break;
      TControl* c = OverflowAt(FHidden.get(), k);
      if (len(c) > room) break;
      TControl* sep = GroupSeparator(FSequence.get(), seps, hidden, std::max(index.IndexOf(c), 0));
      if (!sep) {
        giveBack(c, {c});
        FHidden->Delete(k);
        hidden.erase(c);
        room -= len(c);
      } else {
        if (len(c) + len(sep) > room) break;
        giveBack(sep, {sep, c});
        giveBack(c, {sep, c});
        FHidden->Delete(k);
        FHidden->Remove(sep);
        hidden.erase(c);
        hidden.erase(sep);
        room -= len(c) + len(sep);
      }
      k = std::min(k, FHidden->Count()) - 1;
    }
    layOutGivenBack();
  }
  SetControlsPosition(false);
}

void TDizCustomToolBar::UpControlInRUL(TControl* Control) {
  const int i = FSequence->IndexOf(Control);
  if (i < 0) return;
  if (FAutoArrangeButtons) {
    FRUL->Remove(Control);
    FRUL->Insert(0, Control);
    if (FHidden->IndexOf(Control) >= 0) {
      TSeparators seps(FSequence.get());
      if (!seps.OverflowAt(i))
        if (TControl* sep = GroupSeparator(FSequence.get(), seps, HiddenSet(), i)) {
          GiveBack(sep);
          FHidden->Remove(sep);
        }
      FHidden->Remove(Control);
    }
    GiveBack(Control);
  }
  HideOptionWindow();
  UpdateRULists();
}

void TDizCustomToolBar::MoveUpInRUList(TControl* Control) {
  UpControlInRUL(Control);
  UpdateRULists();
}

// Whether the most recently hidden control would fit into the room behind the last shown
// one; measured along the bar (Top and Height on a vertical bar).
static bool RoomForHidden(TDizCustomToolBar* T, const TDbgList* Seq, const TDbgList* Hidden, int IndicatorWidth) {
  const bool h = T->Horizontal();
  TControl* last = nullptr;
  for (int i = Seq->Count() - 1; i >= 0 && !last; --i) {
    TControl* c = OverflowAt(Seq, i);
    if (c->Visible() && Hidden->IndexOf(c) < 0) last = c;
  }
  if (!last) return false;
  const int room = h ? T->Width() - IndicatorWidth - (last->Left() + last->Width())
                     : T->Height() - IndicatorWidth - (last->Top() + last->Height());
  if (room <= 0) return false;
  for (int k = Hidden->Count() - 1; k >= 0; --k) {
    TControl* c = OverflowAt(Hidden, k);
    if (IsOverflowSep(c)) continue;
    return (h ? c->Width() : c->Height()) <= room;
  }
  return false;
}

void TDizCustomToolBar::CheckAndUpdateRUList() {
  if (FState != tsDocked || FRULPosted || FHidden->Count() == 0) return;
  if (!RoomForHidden(this, FSequence.get(), FHidden.get(), FPopupIndicatorWidth)) return;
  // Painting only notices the room; the controls come back after it, from the queue.
  if (HandleAllocated() && PostMessage(Handle(), RULMessage(), 0, 0)) FRULPosted = true;
}

// The posted pass: give back while controls come back and room remains.
void RunPostedRULists(TDizCustomToolBar* T, const TDbgList* Seq, const TDbgList* Hidden, int IndicatorWidth) {
  while (RoomForHidden(T, Seq, Hidden, IndicatorWidth)) {
    const int before = Hidden->Count();
    T->UpdateRULists();
    if (Hidden->Count() >= before) break;
  }
}

void TDizCustomToolBar::UnHideAllControls() {
  if (!IsDesigning() && !IsLoading()) {
    const bool t = FControlTransfer, g = FOverflowGuard;
    FControlTransfer = FOverflowGuard = true;
    for (int i = 0; i < FHidden->Count(); ++i) {
      TControl* c = OverflowAt(FHidden.get(), i);
      if (c->Parent() != this) c->SetParent(this);
    }
    FControlTransfer = t;
    FOverflowGuard = g;
  }
  FHidden->Clear();
}

}  // namespace VivIzizEzu
