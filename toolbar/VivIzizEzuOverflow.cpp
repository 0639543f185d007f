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

// Whether the controls of a sequence are separators, each found out once in a pass (a
// failing class test walks the control's whole class chain, and a pass asks about most
// controls several times). Outside the anonymous namespace, as the bar's overflow pass
// (a member class) holds one.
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

// The group of the control at Index (the run between separators): whether another of its
// controls is shown, and the separators before and after it met on the way.
namespace {
struct TGroup {
  bool Shown = false;
  TControl* Before = nullptr;
  TControl* After = nullptr;
};

using THidden = TPtrSet;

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

// The next step of giving back while controls are shown: the most recently hidden control
// that is not a separator (searched from entry K of the hidden list towards its front),
// with its group's separator when the rest of the group is hidden. Control is null when
// there is none, or when the step does not fit into Room (the pass stops there). Painting
// asks the same question, so that it never sees room where the pass would find none.
struct TGiveBackStep {
  TControl* Control = nullptr;
  TControl* Separator = nullptr;
  int K = -1;  // the control's entry in the hidden list
};

TGiveBackStep NextGiveBack(const TDbgList* Seq, const TDbgList* HiddenList, TSeparators& Seps, const THidden& Hidden,
                           const TPtrIndex& Index, int K, int Room, bool H) {
  TGiveBackStep st;
  auto len = [H](TControl* c) { return H ? c->Width() : c->Height(); };
  while (K >= 0 && Seps.Of(OverflowAt(HiddenList, K), Index.IndexOf(OverflowAt(HiddenList, K)))) --K;
  if (K < 0 || Room <= 0) return st;
  TControl* c = OverflowAt(HiddenList, K);
  if (len(c) > Room) return st;
  TControl* sep = GroupSeparator(Seq, Seps, Hidden, std::max(Index.IndexOf(c), 0));
  if (sep && len(c) + len(sep) > Room) return st;
  st.Control = c;
  st.Separator = sep;
  st.K = K;
  return st;
}

TPtrIndex IndexOfSequence(const TDbgList* Seq) {
  TPtrIndex index;
  index.reserve(size_t(Seq->Count()));
  for (int i = 0; i < Seq->Count(); ++i) index.emplace(Seq->Get(i), i);
  return index;
}
}  // namespace

int TDizCustomToolBar::AvailableLength() const {
  return (Horizontal() ? Width() : Height()) - FPopupIndicatorWidth;
}

// Where the last shown control ends along the bar; -1 when none is shown.
int TDizCustomToolBar::LastShownEnd() const {
  const THidden hidden = HiddenSet();
  for (int i = FSequence->Count() - 1; i >= 0; --i) {
    TControl* c = OverflowAt(FSequence.get(), i);
    if (c->Visible() && !hidden.count(c)) return Horizontal() ? c->Left() + c->Width() : c->Top() + c->Height();
  }
  return -1;
}

namespace {
// Controls that left the bar are dropped from the recently-used list; new ones are
// appended in layout order.
void SyncRecentlyUsed(TDbgList* RUL, const TDbgList* Seq, const TPtrIndex& Index, int N) {
  TPtrSet inRUL;
  inRUL.reserve(size_t(N));
  std::vector<void*> kept;
  kept.reserve(RUL->List().size());
  for (void* p : RUL->List())
    if (Index.count(p) && inRUL.insert(p)) kept.push_back(p);
  for (void* p : Seq->List())
    if (inRUL.insert(p)) kept.push_back(p);
  if (kept != RUL->List()) {
    RUL->Clear();
    for (void* p : kept) RUL->Add(p);
  }
}
}  // namespace

// One pass over a docked bar's controls: while the shown ones run past the available
// length, controls are hidden from the end of the recently-used list; else hidden ones
// are given back, the most recently hidden first, while they fit.
class TDizCustomToolBar::TOverflowPass {
public:
  TOverflowPass(TDizCustomToolBar& Bar, const TPtrIndex& Index, int N)
      : FBar(Bar), FIndex(Index), FN(N), FHiddenSet(Bar.HiddenSet()), FSeps(Bar.FSequence.get()),
        FH(Bar.Horizontal()), FAvail((FH ? Bar.Width() : Bar.Height()) - Bar.FPopupIndicatorWidth) {}

  void Run() {
    HideLastOfCutGroup();
    const int s = LastShown();
    if (s < 0) {
      if (FBar.FHidden->Count() == 0) return;
      GiveBackFromStart();
      Settle();
      return;
    }
    TControl* last = OverflowAt(Seq(), s);
    if (End(last) >= FAvail) {
      HideExcess(End(last) - FAvail);
      FBar.SetControlsPosition(false);
      return;
    }
    if (FBar.FHidden->Count() == 0) {
      FBar.SetControlsPosition(false);
      return;
    }
    GiveBackInto(FAvail - End(last));
    Settle();
  }

private:
  const TDbgList* Seq() const { return FBar.FSequence.get(); }
  int Len(TControl* c) const { return FH ? c->Width() : c->Height(); }
  int End(TControl* c) const { return FH ? c->Left() + c->Width() : c->Top() + c->Height(); }
  bool Shown(TControl* c) const { return c->Visible() && !FHiddenSet.count(c); }
  void Hide(TControl* c) {
    FBar.FHidden->Add(c);
    FHiddenSet.insert(c);
  }

  // A last control whose group's separator went is hidden with it.
  void HideLastOfCutGroup() {
    int b = -1;
    for (int i = FN - 1; i >= 0; --i)
      if (Shown(OverflowAt(Seq(), i)) && !FSeps.OverflowAt(i)) {
        b = i;
        break;
      }
    if (b >= 0)
      for (int j = b - 1; j >= 0; --j)
        if (FSeps.OverflowAt(j)) {
          if (FHiddenSet.count(OverflowAt(Seq(), j))) Hide(OverflowAt(Seq(), b));
          break;
        }
  }

  // The last shown control's place in the sequence; -1 when none is shown.
  int LastShown() const {
    for (int i = FN - 1; i >= 0; --i)
      if (Shown(OverflowAt(Seq(), i))) return i;
    return -1;
  }

  // The shown controls run past the available length by Excess: victims come from the end
  // of the recently-used list, in one walk towards its front, each with its group's
  // separator when the rest of its group is hidden, until the excess is gone.
  void HideExcess(int Excess) {
    int cursor = FBar.FRUL->Count() - 1;
    while (Excess > 0) {
      TControl* victim = NextVictim(cursor);
      if (!victim) break;
      Hide(victim);
      Excess -= Len(victim);
      if (TControl* sep = SeparatorGoingWith(victim)) {
        Hide(sep);
        Excess -= Len(sep);
      }
    }
  }

  // The shown control that is not a separator at Cursor in the recently-used list or
  // nearest before it (Cursor is left at it); null when there is none.
  TControl* NextVictim(int& Cursor) {
    for (; Cursor >= 0; --Cursor) {
      TControl* c = OverflowAt(FBar.FRUL.get(), Cursor);
      const int at = FIndex.IndexOf(c);
      if (at >= 0 && Shown(c) && !FSeps.OverflowAt(at)) return c;
    }
    return nullptr;
  }

  // The separator still shown next to the group of a control just hidden, when no other
  // control of the group is shown: the one before the group, else the one after it.
  TControl* SeparatorGoingWith(TControl* Victim) {
    const TGroup g = GroupOf(Seq(), FSeps, FHiddenSet, FIndex.IndexOf(Victim));
    if (g.Shown) return nullptr;
    if (g.Before && !FHiddenSet.count(g.Before)) return g.Before;
    if (g.After && !FHiddenSet.count(g.After)) return g.After;
    return nullptr;
  }

  // No control is shown: the hidden ones come back, the most recently hidden first, while
  // they fit. The first control comes back where the layout places it, behind the grip
  // inset (the grip's width and the 2 px after it): the room is measured from there, or the
  // control would end past the available length and be hidden again by the next pass.
  void GiveBackFromStart() {
    int room = FAvail - FBar.GripInset();
    while (room > 0 && FBar.FHidden->Count() > 0) {
      TControl* c = OverflowAt(FBar.FHidden.get(), FBar.FHidden->Count() - 1);
      if (Len(c) > room) break;
      GiveBack(c, {c});
      FBar.FHidden->Delete(FBar.FHidden->Count() - 1);
      FHiddenSet.erase(c);
      room -= Len(c);
    }
  }

  // Hidden controls come back after the last shown one while they fit into Room, each
  // with its group's separator when the rest of the group is hidden.
  void GiveBackInto(int Room) {
    int k = FBar.FHidden->Count() - 1;
    for (;;) {
      const TGiveBackStep st = NextGiveBack(Seq(), FBar.FHidden.get(), FSeps, FHiddenSet, FIndex, k, Room, FH);
      TControl* c = st.Control;
      if (!c) break;
      if (TControl* sep = st.Separator) {
        GiveBack(sep, {sep, c});
        GiveBack(c, {sep, c});
        FBar.FHidden->Delete(st.K);
        FBar.FHidden->Remove(sep);
        FHiddenSet.erase(c);
        FHiddenSet.erase(sep);
        Room -= Len(c) + Len(sep);
      } else {
        GiveBack(c, {c});
        FBar.FHidden->Delete(st.K);
        FHiddenSet.erase(c);
        Room -= Len(c);
      }
      k = std::min(st.K, FBar.FHidden->Count()) - 1;
    }
  }

  // Gives back C, one of the controls of Step. Controls given back in one pass are laid
  // out once, after the last step, as that step's own give-back would lay them out (with
  // its controls still counted as hidden): laying out the whole bar for each control would
  // make widening a bar with many hidden controls quadratic. The pass decides from the room
  // it measured at its start, so the layouts in between never fed into it. A step is the
  // controls one give-back takes out together.
  void GiveBack(TControl* c, std::initializer_list<TControl*> Step) {
    FBroughtBack = true;
    if (FBar.IsDesigning() || FBar.IsLoading() || c->Parent() == &FBar) return;
    // Whether the parent change lays the bar out (alignment not held back).
    const bool aligns = !FBar.AlignDisabled() && !FBar.ControlState().Contains(csAligning);
    const bool p = FBar.FPositioning;
    FBar.FPositioning = true;
    FBar.GiveBack(c);
    FBar.FPositioning = p;
    if (!aligns) return;
    FLastBack = c;
    FLastStep.assign(Step);
  }

  void LayOutGivenBack() {
    if (!FLastBack || FLastBack->Parent() != &FBar) return;
    const bool g = FBar.FOverflowGuard;
    FBar.FOverflowGuard = true;
    for (TControl* h : FLastStep) FBar.FHidden->Add(h);
    FBar.AdjustControl(FLastBack);
    for (TControl* h : FLastStep) FBar.FHidden->Remove(h);
    FBar.FOverflowGuard = g;
  }

  // Controls given back and laid out: the bar is laid out once more (the row may have taken
  // length back meanwhile), and a control that no longer fits is hidden again at once, by
  // the hiding step of one more pass, instead of being left over the right handle for a
  // later pass or paint to find. The option window shows the hidden controls; one that came
  // back leaves it with an empty row, so it closes.
  void Settle() {
    LayOutGivenBack();
    FBar.SetControlsPosition(false);
    if (!FBroughtBack) return;
    if (FBar.LastShownEnd() > FBar.AvailableLength()) FBar.UpdateRULists();
    FBar.HideOptionWindow();
  }

  TDizCustomToolBar& FBar;
  const TPtrIndex& FIndex;
  const int FN;  // the sequence's count when the pass began
  THidden FHiddenSet;
  TSeparators FSeps;
  const bool FH;
  const int FAvail;
  // The last give-back step that laid the bar out, and its control given back last.
  std::vector<TControl*> FLastStep;
  TControl* FLastBack = nullptr;
  bool FBroughtBack = false;
};

void TDizCustomToolBar::UpdateRULists() {
  if (FState != tsDocked || !FSequence || !FRUL || !FHidden || FOverflowGuard) return;
  const int n = FSequence->Count();
  const TPtrIndex index = IndexOfSequence(FSequence.get());
  if (FAutoRUL) SyncRecentlyUsed(FRUL.get(), FSequence.get(), index, n);
  if (FFullSize) {
    UnHideAllControls();
    return;
  }
  TOverflowPass pass(*this, index, n);
  pass.Run();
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

// Whether the give-back step of a pass would bring a control back now: the same step that
// UpdateRULists takes, measured along the bar (Top and Height on a vertical bar).
bool TDizCustomToolBar::RoomForHidden() {
  const int e = LastShownEnd();
  if (e < 0) return false;
  TSeparators seps(FSequence.get());
  return NextGiveBack(FSequence.get(), FHidden.get(), seps, HiddenSet(), IndexOfSequence(FSequence.get()),
                      FHidden->Count() - 1, AvailableLength() - e, Horizontal())
             .Control != nullptr;
}

// What a pass reads: the bar's size, each control's size and whether it shows, and the
// hidden list. Equal keys give equal passes.
std::vector<intptr_t> TDizCustomToolBar::OverflowKey() const {
  std::vector<intptr_t> key{Width(), Height(), FPopupIndicatorWidth, GripInset(), FSequence->Count()};
  key.reserve(key.size() + size_t(4 * FSequence->Count() + FHidden->Count()));
  for (void* p : FSequence->List()) {
    auto* c = static_cast<TControl*>(p);
    key.insert(key.end(), {reinterpret_cast<intptr_t>(p), c->Visible(), c->Width(), c->Height()});
  }
  for (void* p : FHidden->List()) key.push_back(reinterpret_cast<intptr_t>(p));
  return key;
}

void TDizCustomToolBar::CheckAndUpdateRUList() {
  if (FState != tsDocked || FRULPosted || FHidden->Count() == 0) return;
  if (!RoomForHidden()) return;
  // A posted pass already ran on exactly what the bar holds now: running it again would
  // give the same result and paint again, for ever.
  if (OverflowKey() == FRULRestKey) return;
  // Painting only notices the room; the controls come back after it, from the queue.
  if (HandleAllocated() && PostMessage(Handle(), RULMessage(), 0, 0)) FRULPosted = true;
}

// The posted pass: give back while controls come back and room remains; then the bar is at
// rest for what it holds now, until its room or its content changes.
void TDizCustomToolBar::RunPostedRULists() {
  FRULPosted = false;
  const std::vector<intptr_t> before = OverflowKey();
  while (RoomForHidden()) {
    const int count = FHidden->Count();
    UpdateRULists();
    if (FHidden->Count() >= count) break;
  }
  FRULRestKey = OverflowKey();
  if (FRULRestKey != before) Invalidate();
}

void TDizCustomToolBar::UnHideAllControls() {
  const bool any = FHidden->Count() > 0;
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
  if (any) HideOptionWindow();
}

}  // namespace VivIzizEzu
