// Fitting a ribbon page's tool bars to its width: size variants first, then compact mode,
// and back again when the page widens.
//
// Every step changes one tool bar (one size variant, or compact mode on or off), and which
// bar steps next depends only on each bar's own next saving or need. So on a page whose
// bars already stand where its layout puts them, a run keeps the bars' offers in ordered
// sets and renews only the bar that stepped, adds the free space up from the widths, and
// lays the page out once when the run ends: a page of many tool bars fits in time
// proportional to its steps, not to steps times bars. A page laid out any other way
// (AutoPosition off, a bar of no width, a bar the layout skips) is measured and scanned
// anew after every step, as the layout leaves it.
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "toolbar/VivIzizEzuPager.h"

namespace VivIzizEzu {

int GetPagerInset();

namespace {
TDizCustomToolBar* PageFitBarAt(const TList& L, int I) { return static_cast<TDizCustomToolBar*>(L.Get(I)); }
bool Shown(TDizCustomToolBar* T) { return T->Visible() && T->Width() > 0; }
// A bar that may change its size variant or go compact.
bool Candidate(TDizCustomToolBar* T) { return !T->IsSmallestVariant() && T->LoadedFlag(); }
// Order of the offers: label-size targets before the others; then the smallest saving
// (right-most on ties) when shrinking, the largest need (left-most on ties) when growing.
using TOffer = std::tuple<int, int, int>;
TOffer ShrinkOffer(TButtonSizeState St, int D, int I) { return {St == bsLabel ? 0 : 1, D, -I}; }
TOffer GrowOffer(TButtonSizeState St, int D, int I) { return {St == bsLabel ? 0 : 1, -D, I}; }
}  // namespace

class TPageFit {
public:
  explicit TPageFit(TDizPage& P) : FPage(P) {
    P.GetSequencialToolBarList(&FList);
    TryFast();
  }
  ~TPageFit() { LayOut(); }
  TPageFit(const TPageFit&) = delete;
  TPageFit& operator=(const TPageFit&) = delete;

  int Count() const { return FList.Count(); }
  TDizCustomToolBar* Bar(int I) const { return PageFitBarAt(FList, I); }

  // The free space: the page width less the right edge of the last bar, less 2.
  int FreeSpace() {
    if (FFast) return Count() ? FPage.Width() - int(FSumWidth + 3LL * Count()) - 2 : 0;
    return FPage.FreeSpace(FList);
  }

  // The bar whose next smaller variant to apply, -1 when none offers one.
  int SmallestSaving() {
    if (FFast) {
      Build(FShrink, FShrinkAt, FShrinkBuilt, true);
      return FShrink.empty() ? -1 : -std::get<2>(*FShrink.begin());
    }
    int best = -1, bestD = 0;
    TButtonSizeState bestState = bsLabel;
    for (int i = Count() - 1; i >= 0; --i) {
      TDizCustomToolBar* t = Bar(i);
      if (!Shown(t) || !Candidate(t)) continue;
      TButtonSizeState st = bsLabel;
      const int d = t->SmallerVariantDifference(true, st);
      if (d <= 0) continue;
      if (best < 0 || (d < bestD && st == bestState) || (st == bsLabel && bestState == bsGlyph))
        best = i, bestD = d, bestState = st;
    }
    return best;
  }

  // The bar whose next larger variant to apply and the width it needs; -1 when none.
  int LargestNeed(int& Need) {
    Need = 0;
    if (FFast) {
      Build(FGrow, FGrowAt, FGrowBuilt, false);
      if (FGrow.empty()) return -1;
      Need = -std::get<1>(*FGrow.begin());
      return std::get<2>(*FGrow.begin());
    }
    int best = -1;
    TButtonSizeState bestState = bsLarge;
    for (int i = 0; i < Count(); ++i) {
      TDizCustomToolBar* t = Bar(i);
      if (!Shown(t) || !Candidate(t)) continue;
      TButtonSizeState st = bsLarge;
      const int d = t->LargerVariantDifference(true, st);
      if (d <= 0) continue;
      if (best < 0 || (d > Need && st == bestState) || (st == bsLabel && bestState == bsLarge))
        best = i, Need = d, bestState = st;
    }
    return best;
  }

  // The right-most bar that may go compact, -1 when none.
  int RightMostCompactable() {
    if (FFast) {
      BuildIndexes(FCompactable, FCompactableBuilt, true);
      return FCompactable.empty() ? -1 : *FCompactable.rbegin();
    }
    for (int i = Count() - 1; i >= 0; --i)
      if (Shown(Bar(i)) && Candidate(Bar(i))) return i;
    return -1;
  }

  // The left-most compact bar allowed to leave compact mode, -1 when none.
  int LeftMostUnCompactable() {
    if (FFast) {
      BuildIndexes(FUnCompactable, FUnCompactableBuilt, false);
      return FUnCompactable.empty() ? -1 : *FUnCompactable.begin();
    }
    for (int i = 0; i < Count(); ++i) {
      TDizCustomToolBar* t = Bar(i);
      if (Shown(t) && t->IsSmallestVariant() && t->CanUnCompact()) return i;
    }
    return -1;
  }

  // Called before bar I steps: a fast run holds the page's layout from the first step on.
  void BeforeStep() {
    if (!FFast || FHolding) return;
    FHolding = true;
    FPage.FDeferLayout = true;
    FPage.FLayoutDue = false;
    FPage.DisableAlign();
  }

  // Called after bar I stepped.
  void Stepped(int I) {
    if (!FFast) {
      FPage.UpdateVivIzizEzusPosition();
      if (!FRetried) {
        FRetried = true;
        FPage.GetSequencialToolBarList(&FList);
        TryFast();
      }
      return;
    }
    TDizCustomToolBar* t = Bar(I);
    if (!Shown(t)) {
      // The layout would now skip it: lay out as after any step and measure anew from here.
      LayOut();
      FFast = false;
      FPage.GetSequencialToolBarList(&FList);
      return;
    }
    FSumWidth += t->Width() - FWidth[I];
    FWidth[I] = t->Width();
    if (FShrinkBuilt) Renew(FShrink, FShrinkAt, I, true);
    if (FGrowBuilt) Renew(FGrow, FGrowAt, I, false);
    if (FCompactableBuilt) RenewIndex(FCompactable, I, true);
    if (FUnCompactableBuilt) RenewIndex(FUnCompactable, I, false);
  }

private:
  // The run may add widths up when the layout would run and the bars stand in its order,
  // at its places: then the order by Left stays the layout's order through every step.
  void TryFast() {
    FFast = false;
    TDizPage& p = FPage;
    if (!p.FAutoPosition || p.FLayoutGuard || p.ComponentState().Contains(csLoading)) return;
    const int n = Count();
    int k = 0, x = 3;
    long long sum = 0;
    for (int i = 0; i < p.FToolBars->Count(); ++i) {
      TDizCustomToolBar* t = p.GetVivIzizEzus(i);
      if (!Shown(t)) continue;
      if (k >= n || Bar(k) != t || t->Left() != x || t->Top() != 3 || t->Height() != p.Height() - 6) return;
      x += t->Width() + 3;
      sum += t->Width();
      ++k;
    }
    if (k != n) return;
    FWidth.resize(n);
    for (int i = 0; i < n; ++i) FWidth[i] = Bar(i)->Width();
    FSumWidth = sum;
    FFast = true;
  }

  std::optional<TOffer> Offer(int I, bool Shrink) {
    TDizCustomToolBar* t = Bar(I);
    if (!Candidate(t)) return std::nullopt;
    TButtonSizeState st = Shrink ? bsLabel : bsLarge;
    const int d = Shrink ? t->SmallerVariantDifference(true, st) : t->LargerVariantDifference(true, st);
    if (d <= 0) return std::nullopt;
    return Shrink ? ShrinkOffer(st, d, I) : GrowOffer(st, d, I);
  }
  bool InIndex(int I, bool Compactable) {
    TDizCustomToolBar* t = Bar(I);
    return Compactable ? Candidate(t) : t->IsSmallestVariant() && t->CanUnCompact();
  }
  void Build(std::set<TOffer>& S, std::vector<std::optional<TOffer>>& At, bool& Built, bool Shrink) {
    if (Built) return;
    Built = true;
    At.assign(Count(), std::nullopt);
    for (int i = 0; i < Count(); ++i)
      if ((At[i] = Offer(i, Shrink))) S.insert(*At[i]);
  }
  void Renew(std::set<TOffer>& S, std::vector<std::optional<TOffer>>& At, int I, bool Shrink) {
    if (At[I]) S.erase(*At[I]);
    if ((At[I] = Offer(I, Shrink))) S.insert(*At[I]);
  }
  void BuildIndexes(std::set<int>& S, bool& Built, bool Compactable) {
    if (Built) return;
    Built = true;
    for (int i = 0; i < Count(); ++i)
      if (InIndex(i, Compactable)) S.insert(i);
  }
  void RenewIndex(std::set<int>& S, int I, bool Compactable) {
    if (InIndex(I, Compactable)) S.insert(I);
    else S.erase(I);
  }
  // Ends a held layout: the page aligns again and its bars take their places once.
  void LayOut() {
    if (!FHolding) return;
    FHolding = false;
    FPage.FDeferLayout = false;
    const bool due = FPage.FLayoutDue;
    FPage.FLayoutDue = false;
    FPage.EnableAlign();
    if (due) FPage.UpdateVivIzizEzusPosition();
  }

  TDizPage& FPage;
  TList FList;
  bool FFast = false, FRetried = false, FHolding = false;
  std::vector<int> FWidth;
  long long FSumWidth = 0;
  std::set<TOffer> FShrink, FGrow;
  std::vector<std::optional<TOffer>> FShrinkAt, FGrowAt;
  std::set<int> FCompactable, FUnCompactable;
  bool FShrinkBuilt = false, FGrowBuilt = false, FCompactableBuilt = false, FUnCompactableBuilt = false;
};

int TDizPage::FreeSpace(TList& L) {
  GetSequencialToolBarList(&L);
  if (L.Count() == 0) return 0;
  TDizCustomToolBar* last = PageFitBarAt(L, L.Count() - 1);
  return Width() - (last->Left() + last->Width()) - 2;
}

// Fitting runs as loops rather than recursion: every applied step changes one variant or
// one compact state, and a pass that applies nothing ends the loop, so fitting always
// ends even when a variant's saving and its growth disagree.
void TDizPage::DecreaseToolBarSize() {
  if (ComponentState().Contains(csDesigning)) return;
  TPageFit fit(*this);
  for (int guard = 0; guard < 10000; ++guard) {
    const int F = fit.FreeSpace();
    if (fit.Count() == 0 || F > 0) return;
    int S = -F;
    if (const int best = fit.SmallestSaving(); best >= 0) {
      TButtonSizeState st = bsLabel;
      fit.BeforeStep();
      S -= fit.Bar(best)->SetSmallerVariant(true, st, true);
      fit.Stepped(best);
      if (S <= 0) return;
      continue;
    }
    const int pick = fit.RightMostCompactable();
    if (pick < 0) return;
    TDizCustomToolBar* t = fit.Bar(pick);
    fit.BeforeStep();
    t->SetCompact(true);
    if (!t->IsSmallestVariant()) return;  // the bar refused
    t->SetSelfCloneReduced(true);
    fit.Stepped(pick);
  }
}

void TDizPage::IncreaseToolBarSize() {
  if (ComponentState().Contains(csDesigning)) return;
  TPageFit fit(*this);
  for (int guard = 0; guard < 10000; ++guard) {
    const int F = fit.FreeSpace();
    if (fit.Count() == 0 || F <= 0) return;
    // The left-most compact bar comes out first, and blocks any growth until it fits.
    if (const int i = fit.LeftMostUnCompactable(); i >= 0) {
      TDizCustomToolBar* t = fit.Bar(i);
      if (t->GetInCompactWidth() - t->GetCompactWidth() + GetPagerInset() > F) return;
      fit.BeforeStep();
      t->SetCompact(false);
      fit.Stepped(i);
      if (t->IsSmallestVariant()) return;  // the bar refused: nothing would change again
      continue;
    }
    int need = 0;
    const int best = fit.LargestNeed(need);
    if (best < 0 || need >= F) return;
    TButtonSizeState st = bsLarge;
    fit.BeforeStep();
    const int added = fit.Bar(best)->SetLargerVariant(true, st, true);
    fit.Stepped(best);
    if (added <= 0) return;
  }
}

void TDizPage::UpdateAllToolBars() {
  if (ComponentState().Contains(csDesigning)) return;
  TList L;
  const int F = FreeSpace(L);
  if (L.Count() == 0) return;
  if (F <= 0) DecreaseToolBarSize();
  else IncreaseToolBarSize();
}

}  // namespace VivIzizEzu
