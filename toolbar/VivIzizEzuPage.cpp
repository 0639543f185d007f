// The ribbon page: its tab's data, the tool bars standing on it side by side, and the
// fitting of those bars to the page width (size variants, compact mode, scrolling).
#include <algorithm>
#include <vector>
#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"
#include "toolbar/DizDockPanel.h"
#include "toolbar/VivIzizEzuPager.h"
#include "toolbar/VivIzizEzuRibbonWindow.h"

namespace VivIzizEzu {

namespace {
TDizCustomToolBar* BarAt(const TList& L, int I) { return static_cast<TDizCustomToolBar*>(L.Get(I)); }
}  // namespace

// FPrevWidth starts at the width the control has now, so a first WM_SIZE that brings no change of
// width neither shrinks nor grows the tool bars.
TDizPage::TDizPage(TComponent* AOwner) : TCustomControl(AOwner), FToolBars(std::make_unique<TDbgList>()) {
  // A container clips its children, so painting the page never wipes its tool bars' buttons.
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  SetControlStyle(style);
  SetDoubleBuffered(true);
  FPrevWidth = Width();
}

// Unlinks in a fixed order: the original page's pointer to this copy, the floating window showing
// it, then this page's own copy, and last the pager. A copy skips the third step, as only an
// original page owns one.
TDizPage::~TDizPage() {
  if (FCloneOf) {
    if (FCloneOf->FClone == this) FCloneOf->FClone = nullptr;
  }
  // The floating ribbon showing this copy shows nothing from now on.
  if (auto* w = dynamic_cast<TMinimizedRibbonWindow*>(Parent()); w && w->Page() == this) w->SetPage(nullptr);
  if (!FCloneOf) {
    DestroyClone();
  }
  if (FPager) FPager->RemoveDizPage(this);
}

TCustomVivIzizEzuStyler* TDizPage::PagerStylerInForce() const { return FPager ? FPager->StylerInForce() : nullptr; }

// Two flat bands: rows 0 to 21 give the appearance's Color, row 22 and below its ColorMirror. On
// false, for a point outside the page or when no styler is in force, Color is left as it came in.
bool TDizPage::PagePixel(int X, int Y, TColor& Color) const {
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return false;
  TCustomVivIzizEzuStyler* s = PagerStylerInForce();
  if (!s) return false;
  TVistaPageBackground* a = s->PageAppearance();
  Color = Y < 22 ? a->Color() : a->ColorMirror();
  return true;
}

// Dock panels and tool bars are refused outright. A page set onto another page does not become its
// child: it joins that page's pager if need be, takes that page's place in the order, and gets the
// pager as its parent. With this page at 0 and the other at 2, the call is MoveDizPage(0, 2).
void TDizPage::SetParent(TWinControl* AParent) {
  if (dynamic_cast<TDizDockPanel*>(AParent) || dynamic_cast<TDizCustomToolBar*>(AParent))
    throw Exception("Invalid Parent");
  // FParentGuard is set while SetVivIzizEzuPager changes the parent itself; without the test that
  // inner call would start the change of pager again.
  if (!FParentGuard && FPager && (dynamic_cast<TDizPage*>(AParent) || dynamic_cast<TVivIzizEzuPager*>(AParent))) {
    auto* other = dynamic_cast<TDizPage*>(AParent);
    TVivIzizEzuPager* target = other ? other->FPager : static_cast<TVivIzizEzuPager*>(AParent);
    if (target && target != FPager) {
      FParentGuard = true;
      SetVivIzizEzuPager(target);
      FParentGuard = false;
      // SetVivIzizEzuPager does not assign FPager itself, so whether the move took hold is read
      // from the field afterwards.
      if (FPager != target) throw Exception("Invalid Parent");
    }
    if (other && target) {
      // Both places are looked up only after the change of pager, since a page coming from
      // elsewhere has no index in the target before that.
      const int mine = target->IndexOfPage(this), theirs = target->IndexOfPage(other);
      if (mine < 0 || theirs < 0) throw Exception("Invalid Parent " + std::to_string(mine) + ":" + std::to_string(theirs));
      AParent = target;
      target->MoveDizPage(mine, theirs);
    }
  }
  TCustomControl::SetParent(AParent);
  // A page read from a stored form inside a pager becomes one of its pages.
  if (!FPager && !FParentGuard && ComponentState().Contains(csReading))
    if (auto* pager = dynamic_cast<TVivIzizEzuPager*>(AParent)) SetVivIzizEzuPager(pager);
}

// Leaves the old pager first, then changes the parent under the guard, then joins the new pager. A
// null Pager leaves the page with neither pager nor parent. The guard is saved and put back, not
// cleared, because SetParent may call this with it already set.
void TDizPage::SetVivIzizEzuPager(TVivIzizEzuPager* Pager) {
  if (Pager == FPager) return;
  if (FPager) FPager->RemoveDizPage(this);
  const bool guard = FParentGuard;
  FParentGuard = true;
  SetParent(Pager);
  FParentGuard = guard;
  if (Pager) Pager->AddDizPage(this);
}

void TDizPage::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  // A pager still being read measures this tab alone; every tab once when it has loaded.
  if (FPager && FPager->ComponentState().Contains(csLoading)) {
    FPager->InitializeLoadingTabWidth(this);
    FPager->Invalidate();
  } else if (FPager) {
    FPager->InitializeTabsSize();
    FPager->UpdateTabSizes();
    FPager->InitializeScroller();
    FPager->Invalidate();
  }
  Invalidate();
}

void TDizPage::SetImageIndex(int Value) {
  FImageIndex = Value;
  if (FPager && FPager->ComponentState().Contains(csLoading)) {
    FPager->InitializeLoadingTabWidth(this);
    FPager->Invalidate();
  } else if (FPager) {
    FPager->InitializeTabsSize();
    FPager->Invalidate();
  }
}

void TDizPage::SetTabVisible(bool Value) {
  if (Value == FTabVisible) return;
  FTabVisible = Value;
  // Done before the pager is laid out again: a compact window still open would otherwise stay up
  // for a bar whose tab is gone.
  if (!Value)
    for (int i = 0; i < FToolBars->Count(); ++i) GetVivIzizEzus(i)->HideCompactWindow();
  if (FPager) {
    FPager->UpdateTabSizes();
    FPager->InitializeScroller();
    FPager->Invalidate();
  }
  Invalidate();
}

void TDizPage::SetTabEnabled(bool Value) {
  if (Value == FTabEnabled) return;
  FTabEnabled = Value;
  Invalidate();
  if (FPager) FPager->Invalidate();
}

void TDizPage::SetAutoPosition(bool Value) {
  FAutoPosition = Value;
  UpdateVivIzizEzusPosition();
}

int TDizPage::GetPageIndex() const { return FPager ? FPager->IndexOfPage(const_cast<TDizPage*>(this)) : -1; }

// An index out of range is ignored, not clamped, and so is any call on a page without a pager.
void TDizPage::SetPageIndex(int Index) {
  if (!FPager || Index < 0 || Index >= FPager->GetVivIzizEzuPageCount()) return;
  FPager->MoveDizPage(GetPageIndex(), Index);
  FPager->ResetTabsPosition();
  FPager->Invalidate();
  Invalidate();
}

void TDizPage::Loaded() {
  TCustomControl::Loaded();
  // The tool bars in order of their lefts; bars at the same left keep the order they were
  // made in.
  std::vector<TDizCustomToolBar*> bars;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* t = dynamic_cast<TDizCustomToolBar*>(Controls(i))) bars.push_back(t);
  std::stable_sort(bars.begin(), bars.end(),
                   [](const TDizCustomToolBar* a, const TDizCustomToolBar* b) { return a->Left() < b->Left(); });
  TList sorted;
  for (TDizCustomToolBar* t : bars) sorted.Add(t);
  // Replaces the order in which the bars were added during reading, so that the layout below,
  // which walks FToolBars, keeps them in their stored left-to-right order.
  FToolBars->AssignList(&sorted);
  UpdateVivIzizEzusPosition();
  UpdateAllToolBars();
}

// ---- tool bars --------------------------------------------------------------------------
TVivIzizEzu* TDizPage::CreateVivIzizEzu() {
  auto* t = new TVivIzizEzu(this);
  t->SetAutoSizeEx(false);
  t->SetShowRightHandle(false);
  t->SetShowCaption(true);
  t->SetCaptionPosition(cpBottom);
  t->SetCaptionAlignment(taCenter);
  t->SetBounds(t->Left(), t->Top(), 120, 26);
  t->SetCaption("Untitled");
  AddVivIzizEzu(t);
  // Only a fixed bar may drop automatic sizing: now that the page holds it, it is one.
  t->SetAutoSizeEx(false);
  t->SetParentStyler(true);
  // A constraint of 0 means no limit in the VCL; both are lifted before SetWidth so that they
  // cannot hold the bar at another width than 120.
  t->Constraints()->SetMinWidth(0);
  t->Constraints()->SetMaxWidth(0);
  t->SetWidth(120);
  UpdateVivIzizEzusPosition();
  if (!ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading)) t->MarkLoaded();
  return t;
}

// Returns the bar's new index, or -1 when it is null, already on the page, or a transfer is under
// way. Caption and handle settings are imposed only on a running page; while loading or designing
// the bar keeps its own.
int TDizPage::AddVivIzizEzu(TDizCustomToolBar* ToolBar) {
  if (!ToolBar || FTransferGuard || FToolBars->IndexOf(ToolBar) >= 0) return -1;
  const bool live = !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDesigning);
  if (live) {
    ToolBar->SetShowRightHandle(false);
    ToolBar->SetShowCaption(true);
    ToolBar->SetCaptionPosition(cpBottom);
    ToolBar->SetCaptionAlignment(taCenter);
  }
  // Listed before the parent is set: SetParent sends CM_CONTROLCHANGE, whose handler calls this
  // method again, and that inner call must find the bar in the list and return.
  const int i = FToolBars->Add(ToolBar);
  if (ToolBar->Parent() != this) ToolBar->SetParent(this);
  if (live && !ToolBar->ToolBarStyler()) ToolBar->SetParentStyler(true);
  UpdateVivIzizEzusPosition();
  if (live) ToolBar->MarkLoaded();
  return i;
}

void TDizPage::RemoveVivIzizEzu(TDizCustomToolBar* ToolBar) {
  if (FTransferGuard) return;
  const int i = FToolBars->IndexOf(ToolBar);
  if (i < 0) return;
  // Taken off the list before the parent is cleared, because clearing it sends CM_CONTROLCHANGE
  // and that handler looks the bar up in this list again.
  FToolBars->Delete(i);
  // A bar that leaves the copy of a page (freed while the floating ribbon shows it) leaves
  // the page it was lent by as well: the page would hand it back when the copy goes.
  if (FCloneOf) {
    const int j = FCloneOf->FToolBars->IndexOf(ToolBar);
    if (j >= 0) FCloneOf->FToolBars->Delete(j);
  }
  if (ToolBar->Parent() == this && !ToolBar->ComponentState().Contains(csDestroying)) ToolBar->SetParent(nullptr);
}

void TDizPage::InsertVivIzizEzu(int Index, TDizCustomToolBar* ToolBar) {
  if (!ToolBar || FTransferGuard || FToolBars->IndexOf(ToolBar) >= 0) return;
  // With three bars, an Index of -1 inserts at 0 and one of 9 at the end. As in AddVivIzizEzu the
  // list comes first, or the parent's notification would append the bar and its place would be
  // lost.
  FToolBars->Insert(std::clamp(Index, 0, FToolBars->Count()), ToolBar);
  if (ToolBar->Parent() != this) ToolBar->SetParent(this);
  UpdateVivIzizEzusPosition();
}

void TDizPage::MoveVivIzizEzu(int CurIndex, int NewIndex) {
  const int n = FToolBars->Count();
  if (FTransferGuard || CurIndex < 0 || CurIndex >= n || NewIndex < 0 || NewIndex >= n) return;
  FToolBars->Move(CurIndex, NewIndex);
  UpdateVivIzizEzusPosition();
}

TDizCustomToolBar* TDizPage::GetVivIzizEzus(int Index) const {
  if (Index < 0 || Index >= FToolBars->Count()) return nullptr;
  return static_cast<TDizCustomToolBar*>(FToolBars->GetItemsEx(Index));
}

int TDizPage::VisibleToolBarCount() const {
  int n = 0;
  for (int i = 0; i < FToolBars->Count(); ++i) n += GetVivIzizEzus(i)->Visible() ? 1 : 0;
  return n;
}

// Built from the child controls and their present Left, not from FToolBars, so it follows where
// the bars stand now. Hidden bars are left out except at design time.
void TDizPage::GetSequencialToolBarList(TList* List) {
  if (!List) return;
  List->Clear();
  const bool designing = ComponentState().Contains(csDesigning);
  // By Left; tool bars at the same Left keep their control order (a stable sort, in
  // n log n: pages with many tool bars ask for this list often).
  std::vector<TVivIzizEzu*> bars;
  bars.reserve(ControlCount());
  for (int i = 0; i < ControlCount(); ++i) {
    auto* t = dynamic_cast<TVivIzizEzu*>(Controls(i));
    if (t && (t->Visible() || designing)) bars.push_back(t);
  }
  std::stable_sort(bars.begin(), bars.end(), [](TVivIzizEzu* a, TVivIzizEzu* b) { return a->Left() < b->Left(); });
  for (TVivIzizEzu* t : bars) List->Add(t);
}

// Hidden bars do not count, and a page with no visible bar gives true. UpdateScroller relies on it
// to offer scrolling only when no bar can be made smaller.
bool TDizPage::ALLVIESmallestVariant() {
  for (int i = 0; i < FToolBars->Count(); ++i) {
    TDizCustomToolBar* t = GetVivIzizEzus(i);
    if (t->Visible() && !t->IsSmallestVariant()) return false;
  }
  return true;
}

// Places the bars in list order from x = 3 with 3 pixels between them: widths 120 and 80 give
// lefts 3 and 126. While FDeferLayout is set the request is only noted in FLayoutDue.
void TDizPage::UpdateVivIzizEzusPosition() {
  if (FDeferLayout) {
    FLayoutDue = true;
    return;
  }
  if (!FAutoPosition || FLayoutGuard || ComponentState().Contains(csLoading)) return;
  // Moving a bar can make the page align its children, and AlignControls calls this method; the
  // guard ends that inner call at once.
  FLayoutGuard = true;
  const bool designing = ComponentState().Contains(csDesigning);
  int x = 3;
  for (int i = 0; i < FToolBars->Count(); ++i) {
    TDizCustomToolBar* t = GetVivIzizEzus(i);
    if (!designing && !(t->Visible() && t->Width() > 0)) continue;
    t->SetBounds(x, 3, t->Width(), Height() - 6);
    // The width is read again after SetBounds, so that if the bar settled on another width the
    // next one still starts 3 pixels after its real end.
    x += t->Width() + 3;
  }
  FLayoutGuard = false;
}

void TDizPage::InvalidateAllVivIzizEzus() {
  if (!Visible()) return;
  for (int i = 0; i < FToolBars->Count(); ++i) GetVivIzizEzus(i)->Invalidate();
}

// ---- size changes -----------------------------------------------------------------------
void TDizPage::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Kept before the base call, which can send WM_SIZE from within: going from 800 to 600, the
  // handler finds 800 here, shrinks the bars and then stores 600, so a repeated WM_SIZE at that
  // width fits nothing.
  if (AWidth != Width()) FPrevWidth = Width();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateVivIzizEzusPosition();
}

void TDizPage::AlignControls(TControl* AControl, TRect& Rect) {
  if (AlignLeftToLaterChild(this, AControl)) return;
  TCustomControl::AlignControls(AControl, Rect);
  UpdateVivIzizEzusPosition();
}

void TDizPage::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      TCustomControl::WndProc(Message);
      if (Width() != FPrevWidth) {
        if (Width() < FPrevWidth) DecreaseToolBarSize();
        else IncreaseToolBarSize();
        FPrevWidth = Width();
      }
      // Comes after the fitting because the scroll range is counted from the bars' final widths.
      // It runs on every WM_SIZE, also when only the height changed.
      InitializeScroller();
      return;
    case CM_CONTROLCHANGE: {
      TCustomControl::WndProc(Message);
      auto* control = reinterpret_cast<TControl*>(Message.WParam);
      if (Message.LParam) {
        if (auto* t = dynamic_cast<TVivIzizEzu*>(control)) AddVivIzizEzu(t);
        return;
      }
      // A bar being freed is no longer a tool bar to dynamic_cast by the time its window
      // leaves the page: it is found by its address.
      for (int i = 0; i < FToolBars->Count(); ++i)
        if (TDizCustomToolBar* t = GetVivIzizEzus(i); static_cast<TControl*>(t) == control) {
          RemoveVivIzizEzu(t);
          // The removal has shortened the list being walked, so the loop must not go on.
          break;
        }
      return;
    }
    // A nonzero result tells Windows that the background is dealt with, which avoids flicker
    // before the buffered painting.
    case WM_ERASEBKGND: Message.Result = 1; return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

void TDizPage::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (FKeyTipMode) HideShortCutHintOfAllToolBars();
}

// ---- key tips ---------------------------------------------------------------------------
void TDizPage::ShowShortCutHintOfAllToolBars() {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* t = dynamic_cast<TVivIzizEzu*>(Controls(i)))
      if (t->Visible() && t->Enabled()) t->ShowShortCutHintOfButtons();
  FKeyTipMode = true;
  FTypedText.clear();
}

void TDizPage::HideShortCutHintOfAllToolBars() {
  // Enabled is not asked here, though it is when showing: a bar disabled in between must still
  // lose its hints.
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* t = dynamic_cast<TVivIzizEzu*>(Controls(i)))
      if (t->Visible()) t->HideShortCutHintOfButtons();
  FKeyTipMode = false;
  FTypedText.clear();
}

// The first visible bar that takes Text ends the search. If none does and partial is still 0, key
// tip mode ends with a beep; otherwise the mode stays on and more can be typed.
bool TDizPage::HasShortCut(const std::string& Text) {
  int partial = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* t = dynamic_cast<TVivIzizEzu*>(Controls(i)))
      if (t->Visible() && t->HasShortCut(Text, partial)) return true;
  if (partial == 0) {
    FKeyTipMode = false;
    MessageBeep(0);
  }
  return false;
}

// ---- scrolling of tool bars -------------------------------------------------------------
// How many tool bars of L fit from L[Index] on (Forward) or back from it, in Width.
static int FittingFrom(const TList& L, int Index, bool Forward, int Width) {
  if (Index < 0 || Index >= L.Count()) return 0;
  // In a width of 300, bars of 120, 100 and 80 end at 123, 226 and 309, so two fit. A bar ending
  // exactly at Width does not count as fitting.
  int x = 3, count = 0;
  for (int i = Index; Forward ? i < L.Count() : i >= 0; i += Forward ? 1 : -1) {
    x += BarAt(L, i)->Width();
    if (x >= Width) break;
    x += 3;
    ++count;
  }
  return count;
}

int TDizPage::ScrollPageVIEVisibleCount(int Index, bool Forward) {
  TList L;
  GetSequencialToolBarList(&L);
  return FittingFrom(L, Index, Forward, Width());
}

void TDizPage::InitializeScroller() {
  FFirstIndex = 0;
  FScroller = TVIETabScroller{};
  UpdateScroller();
}

void TDizPage::UpdateScroller() {
  if (ComponentState().Contains(csDesigning)) return;
  // One ordered list serves every count: a page of many narrow bars takes many steps.
  TList L;
  GetSequencialToolBarList(&L);
  // At least 1, so that a bar wider than the page still counts as a step of its own.
  const int A = std::max(1, FittingFrom(L, 0, true, Width()));
  const int V = VisibleToolBarCount();
  if (V > A && ALLVIESmallestVariant()) {
    // Walks the bars one pageful at a time and counts the moves needed to reach the last. Five
    // equal bars with two fitting give totals of 2, 4 and 5, hence two steps.
    int start = 0, total = 0, steps = 0;
    for (int k = 0; k < L.Count(); ++k) {
      const int K = std::max(1, FittingFrom(L, start, true, Width()));
      total += K;
      if (total >= V) break;
      start += K;
      ++steps;
    }
    FScroller.Max = steps;
  } else {
    FScroller.Max = 0;
  }
  // The range may have shrunk since the last call, and a position beyond it would keep the left
  // button shown for nothing.
  FScroller.Position = std::min(FScroller.Position, FScroller.Max);
  TCustomVivIzizEzuStyler* s = PagerStylerInForce();
  auto place = [&](TDizPageScrollButton*& B, bool Show, bool Left) {
    if (!Show) {
      if (B) B->SetVisible(false);
      return;
    }
    // A button is made when first needed, owned by the page, and afterwards only shown or hidden.
    // B is a reference to the field, so the new button is remembered there.
    if (!B) {
      B = new TDizPageScrollButton(this);
      B->SetParent(this);
      B->SetAlign(Left ? alLeft : alRight);
      B->SetWidth(12);
      B->SetButtonPosition(Left ? bpLeft : bpRight);
      B->SetScrollArrow(Left ? saLeft : saRight);
      B->OnClick = [this, Left](TObject*) { ScrollToolBars(Left ? -1 : 1); };
    }
    if (s) B->SetAppearance(s->CompactGlowButtonAppearance());
    B->SetVisible(true);
    // The tool bars are siblings of the button and could otherwise cover it.
    B->BringToFront();
  };
  place(FScrollLeft, FScroller.Position > FScroller.Min, true);
  place(FScrollRight, FScroller.Position < FScroller.Max, false);
}

// Delta and the result count scroller steps, while FFirstIndex counts bars; each step is turned
// into as many bars as fit. The result is the signed number of steps taken, 0 at either end: Delta
// 5 at position 0 with Max 2 returns 2.
int TDizPage::ScrollToolBars(int Delta) {
  if (Delta > 0) {
    const int applied = std::min(Delta, FScroller.Max - FScroller.Position);
    if (FScroller.Position >= FScroller.Max || applied <= 0) return 0;
    // Moved before ChangeLeftVIEIndexTo, which ends in UpdateScroller, where the buttons are shown
    // or hidden according to this position.
    FScroller.Position += applied;
    int index = FFirstIndex;
    for (int k = 0; k < applied && index < VisibleToolBarCount(); ++k) index += std::max(1, ScrollPageVIEVisibleCount(index, true));
    ChangeLeftVIEIndexTo(std::min(index, VisibleToolBarCount() - 1));
    return applied;
  }
  if (Delta < 0) {
    const int applied = -std::min(-Delta, FScroller.Position - FScroller.Min);
    if (FScroller.Position <= FScroller.Min || applied >= 0 || FFirstIndex <= 0) return 0;
    FScroller.Position += applied;
    int index = FFirstIndex;
    // Going back, a step is the number of bars that fit when counted leftwards from the one just
    // before the current first: from index 4 with two fitting, the next index is 2.
    for (int k = 0; k < -applied && index > 0; ++k) index -= std::max(1, ScrollPageVIEVisibleCount(index - 1, false));
    ChangeLeftVIEIndexTo(std::max(0, index));
    return applied;
  }
  return 0;
}

void TDizPage::ChangeLeftVIEIndexTo(int Index) {
  if (Index < 0 || Index >= VisibleToolBarCount() || FLayoutGuard) return;
  TList L;
  GetSequencialToolBarList(&L);
  if (L.Count() == 0) return;
  constexpr int M = 3;
  // Each SetLeft can make the page align its children; without the guard that layout would put the
  // bars back at their unscrolled places.
  FLayoutGuard = true;
  auto shift = [&](int D) {
    for (int i = 0; i < L.Count(); ++i) BarAt(L, i)->SetLeft(BarAt(L, i)->Left() + D);
  };
  if (Index > FFirstIndex) {
    // Steps back while starting one bar earlier shows more bars, so the end of the row does not
    // leave the page half empty. With five equal bars and three fitting, Index 4 becomes 2.
    while (Index - 1 > FFirstIndex && ScrollPageVIEVisibleCount(Index - 1, true) > ScrollPageVIEVisibleCount(Index, true))
      --Index;
    if (Index > FFirstIndex) {
      TDizCustomToolBar* last = BarAt(L, L.Count() - 1);
      const int toLast = last->Left() + last->Width() - (Width() - M);
      const int toIndex = BarAt(L, Index)->Left() - M;
      // The smaller distance wins, so the last bar is not pulled further left than the right
      // margin. On a page 300 wide, with the last bar ending at 400 and the target at 129, the
      // distances are 103 and 126, and the row moves by 103.
      shift(-std::max(0, std::min(toLast, toIndex)));
    }
  } else if (Index < FFirstIndex) {
    // Moves the row right until the bar at Index stands at the margin: a left of -117 gives a
    // shift of 120. A bar already at or right of the margin moves nothing.
    shift(std::max(0, M - BarAt(L, Index)->Left()));
  }
  FFirstIndex = Index;
  FLayoutGuard = false;
  UpdateScroller();
}

// ---- tab glow ---------------------------------------------------------------------------
void TDizPage::StartGlow(TGlowMode Mode, int Step) {
  FGlowMode = Mode;
  FStep = Step;
  // The timer is made at the first glow and then reused, with the pager as its owner. Without a
  // pager none is made, and only the mode and step are stored.
  if (!FGlowTimer && FPager) {
    FGlowTimer = new TTimer(FPager);
    FGlowTimer->SetOnTimer([this](TObject* S) { TimerProc(S); });
  }
  if (FGlowTimer) {
    FGlowTimer->SetInterval(GlowSpeed);
    FGlowTimer->SetEnabled(true);
  }
}

void TDizPage::TimerProc(TObject*) {
  auto stop = [this] {
    if (FGlowTimer) FGlowTimer->SetEnabled(false);
    FGlowMode = gmIdle;
  };
  if (FGlowMode == gmHover) {
    FHover += FStep;
    if (FStep > 0 && FHover > 100) {
      // Held at 120 with the timer still running: each further tick comes back here and checks
      // whether the cursor has left the tab, which turns the glow downwards in steps of 20.
      FHover = 120;
      if (FPager) {
        POINT cursor{0, 0};
        GetCursorPos(&cursor);
        const TPoint p = FPager->ScreenToClient(TPoint{int(cursor.x), int(cursor.y)});
        const TRect r = FPager->GetTabRect(GetPageIndex());
        if (!(p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom)) {
          FStep = -20;
          FPager->HotTab = -1;
        }
      }
    } else if (FStep < 0 && FHover < 0) {
      stop();
      // From 120 the steps of -20 pass 0 and stop here. Resting at -20 lets a new rise with a step
      // of 20 begin at exactly 0.
      FHover = -20;
      FClick = 0;
    }
    if (FPager) FPager->InvalidateTab(-1);
  } else if (FGlowMode == gmClick) {
    FClick += FStep;
    // A click glow runs once, without waiting for the cursor. With a step of 25 the value 100 is
    // still shown, and the tick that reaches 125 stops the timer and resets it to 0.
    if ((FStep > 0 && FClick > 100) || (FStep < 0 && FClick < 0)) {
      stop();
      FClick = 0;
    }
    if (FPager) FPager->InvalidateTab(-1);
  }
}

}  // namespace VivIzizEzu
