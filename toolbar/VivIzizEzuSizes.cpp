// Size variants and compact mode of a tool bar on a ribbon page: groups of glow buttons
// step between large, label and glyph sizes, and a bar that still does not fit folds into
// one compact button whose pop-up (the compact window) holds a clone of the bar.
#include "toolbar/VivIzizEzuSizes.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/Regions.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"

namespace VivIzizEzu {
namespace {

// A folded bar and the button inside it both take this width, so the button covers the bar
// completely.
constexpr int kCompactWidth = 45;

// Gives null for a control that is not a glow button. The size tests below accept that null, so
// they can be run on any entry of a mixed list.
TDizCustomGlowButton* GlowAt(const TDbgList* L, int I) {
  return dynamic_cast<TDizCustomGlowButton*>(static_cast<TControl*>(L->GetItemsEx(I)));
}
// True when the button may leave state S for a smaller one. The comparison relies on the enum
// order bsGlyph < bsLabel < bsLarge.
bool CanShrinkFrom(TDizCustomGlowButton* G, TButtonSizeState S) {
  return G && G->AutoSize() && G->ButtonSizeState() == S && G->MinButtonSizeState() < S;
}
bool CanGrowFrom(TDizCustomGlowButton* G, TButtonSizeState S) {
  return G && G->AutoSize() && G->ButtonSizeState() == S && S < G->MaxButtonSizeState();
}

// The buttons stacked in one column with the one at K (same left edge, up to three, walking
// back from K) that Eligible accepts.
template <class Pred>
std::vector<TDizCustomGlowButton*> ColumnGroup(const TDbgList* L, int K, Pred Eligible) {
  // K must be a glow button, since it is used without a null test; callers check that entry first.
  const int left = GlowAt(L, K)->Left();
  std::vector<TDizCustomGlowButton*> group;
  // Buttons that Eligible refuses are passed over and do not count towards the three. With left
  // edges 10, 10, 40, 40 and K = 3, entries 3 and 2 are tried and entry 1 ends the walk.
  for (int j = K; j >= 0 && group.size() < 3; --j) {
    TDizCustomGlowButton* g = GlowAt(L, j);
    if (j < K && (!g || g->Left() != left)) break;
    if (Eligible(g)) group.push_back(g);
  }
  return group;
}

}  // namespace

UINT CompactWinHideMessage() {
  // Windows gives the same number for the same string for the whole session, so one registration,
  // kept in the static, is enough.
  static const UINT message = RegisterWindowMessage("TBCompactWinHide");
  return message;
}

// Steps one button to State; with Apply its bounds follow at once, so that the saving can
// be read back before the next paint. Answers the button's width in that state.
static int StepButton(TDizCustomGlowButton* G, TButtonSizeState State, bool Apply, int LargeHeight) {
  const TPoint size = G->GetButtonSize(State);
  if (!Apply) return size.X;
  G->SetButtonSizeState(State);
  // Only a large button takes LargeHeight, and only when it is positive; otherwise the height
  // comes from the button's own measurement. The width is then read back from the control, so the
  // caller counts what the button really took.
  G->SetBounds(G->Left(), G->Top(), size.X, State == bsLarge && LargeHeight > 0 ? LargeHeight : size.Y);
  return G->Width();
}

// Finds the rightmost group that can shrink and moves it one state down: large buttons to labels
// first, labels to glyphs only when no pair of large ones is left. Returns the pixels saved, or 0
// when the bar does not size itself, is off a page, is folded or has nothing to shrink. SizeState
// is written only when a group was found. Without Apply the buttons stay as they are and only the
// saving is computed.
int TDizCustomToolBar::SetSmallerVariant(bool, TButtonSizeState& SizeState, bool Apply) {
  if (!FAutoPositionControls || !FAutoSizeEx || !Page() || FCompact) return 0;
  // The old values are put back at the end instead of false, so a call made during a positioning
  // pass does not end that pass early.
  const bool oldPositioning = FPositioning, oldTransfer = FControlTransfer;
  FPositioning = FControlTransfer = true;
  GetSequenceControlList(FVisibleSnapshot.get(), true);
  const TDbgList* L = FVisibleSnapshot.get();
  const int n = L->Count();
  int change = 0;
  bool found = false;
  for (int k = n - 1; k >= 1 && !found; --k) {
    // Two neighbours must both qualify, so a single large button between other controls keeps its
    // size. The loop stops at 1 because it looks at k - 1.
    if (!CanShrinkFrom(GlowAt(L, k), bsLarge) || !CanShrinkFrom(GlowAt(L, k - 1), bsLarge)) continue;
    found = true;
    int oldW = 0, newW = 0;
    // Large buttons stand side by side, so their widths add up, while the labels that replace them
    // share a column and only the widest counts. Large widths 40, 42 and 44 turning into labels of
    // 60, 70 and 65 save 126 - 70 = 56.
    for (int j = k, m = 0; j >= 0 && m < 3 && CanShrinkFrom(GlowAt(L, j), bsLarge); --j, ++m) {
      TDizCustomGlowButton* g = GlowAt(L, j);
      oldW += g->Width();
      newW = std::max(newW, StepButton(g, bsLabel, Apply, 0));
    }
    SizeState = bsLabel;
    change = oldW - newW;
  }
  for (int k = n - 1; k >= 1 && !found; --k) {
    if (!CanShrinkFrom(GlowAt(L, k), bsLabel) || !CanShrinkFrom(GlowAt(L, k - 1), bsLabel)) continue;
    found = true;
    // Labels already share a column, so both widths are maxima: a column 70 wide that becomes 22
    // wide as glyphs saves 48.
    const auto group = ColumnGroup(L, k, [](TDizCustomGlowButton* g) { return CanShrinkFrom(g, bsLabel); });
    int oldW = 0, newW = 0;
    for (TDizCustomGlowButton* g : group) oldW = std::max(oldW, g->Width());
    for (TDizCustomGlowButton* g : group) newW = std::max(newW, StepButton(g, bsGlyph, Apply, 0));
    SizeState = bsGlyph;
    change = oldW - newW;
  }
  FPositioning = oldPositioning;
  FControlTransfer = oldTransfer;
  // Runs after the two flags are restored, and only if a button really changed, so that the
  // controls close the gap left by the step.
  if (Apply && found) SetControlsPosition(true);
  // A step that would widen the bar saves nothing.
  return std::max(0, change);
}

int TDizCustomToolBar::SmallerVariantDifference(bool Flag, TButtonSizeState& SizeState) {
  return SetSmallerVariant(Flag, SizeState, false);
}

// The reverse of SetSmallerVariant, taking the steps in the opposite order: glyphs become labels
// before labels become large. It returns how many pixels the bar grows, under the same conditions
// for 0 and for SizeState.
int TDizCustomToolBar::SetLargerVariant(bool, TButtonSizeState& SizeState, bool Apply) {
  if (!FAutoPositionControls || !FAutoSizeEx || !Page() || FCompact) return 0;
  const bool oldPositioning = FPositioning, oldTransfer = FControlTransfer;
  FPositioning = FControlTransfer = true;
  GetSequenceControlList(FVisibleSnapshot.get(), true);
  const TDbgList* L = FVisibleSnapshot.get();
  const int n = L->Count();
  // The space below the caption less 5 pixels: a bar 90 high with a caption of 17 gives 68.
  // OnSetGlowButtonSize uses the same formula, and the two must stay equal or large buttons would
  // change height between a step and a later sizing.
  const int largeHeight = Height() - FCaptionHeight - 5;
  int change = 0;
  bool found = false;
  for (int k = n - 1; k >= 1 && !found; --k) {
    if (!CanGrowFrom(GlowAt(L, k), bsGlyph) || !CanGrowFrom(GlowAt(L, k - 1), bsGlyph)) continue;
    found = true;
    const auto group = ColumnGroup(L, k, [](TDizCustomGlowButton* g) { return CanGrowFrom(g, bsGlyph); });
    int oldW = 0, newW = 0;
    for (TDizCustomGlowButton* g : group) oldW = std::max(oldW, g->Width());
    for (TDizCustomGlowButton* g : group) newW = std::max(newW, StepButton(g, bsLabel, Apply, 0));
    SizeState = bsLabel;
    change = newW - oldW;
  }
  for (int k = n - 1; k >= 1 && !found; --k) {
    if (!CanGrowFrom(GlowAt(L, k), bsLabel) || !CanGrowFrom(GlowAt(L, k - 1), bsLabel)) continue;
    found = true;
    int oldW = 0, newW = 0;
    // Here the labels share one column and the large buttons stand side by side, so the old width
    // is a maximum and the new one a sum: labels of 60, 70 and 65 turning into 40, 42 and 44 grow
    // the bar by 126 - 70 = 56.
    for (int j = k, m = 0; j >= 0 && m < 3 && CanGrowFrom(GlowAt(L, j), bsLabel); --j, ++m) {
      TDizCustomGlowButton* g = GlowAt(L, j);
      oldW = std::max(oldW, g->Width());
      newW += StepButton(g, bsLarge, Apply, largeHeight);
    }
    SizeState = bsLarge;
    change = newW - oldW;
  }
  FPositioning = oldPositioning;
  FControlTransfer = oldTransfer;
  if (Apply && found) SetControlsPosition(true);
  return std::max(0, change);
}

int TDizCustomToolBar::LargerVariantDifference(bool Flag, TButtonSizeState& SizeState) {
  return SetLargerVariant(Flag, SizeState, false);
}

void TDizCustomToolBar::SetSmallestVaraint() {
  // Only receives the state reached by each step; its starting value has no effect. The bound in
  // the loop is a backstop: four controls allow at most 15 steps, and normally the first step that
  // saves nothing ends the loop.
  TButtonSizeState s = bsLabel;
  // Each applied step changes at least one button's state, so the walk ends.
  for (int guard = 0; guard < 3 * (FSequence->Count() + 1); ++guard)
    if (SetSmallerVariant(true, s, true) <= 0) break;
}

void TDizCustomToolBar::SetLargestVaraint() {
  TButtonSizeState s = bsLabel;
  for (int guard = 0; guard < 3 * (FSequence->Count() + 1); ++guard)
    if (SetLargerVariant(true, s, true) <= 0) break;
}

// Puts the image list entry on the compact button, unless the bar has a compact picture, which
// takes precedence. False means the button was left untouched because there is a picture, no list
// or no valid index.
bool TDizCustomToolBar::ApplyCompactImage(TDovAvarOrodez* Button) {
  if (!Button || !FCompactPicture->GetEmpty() || !FImages || FCompactImageIndex < 0) return false;
  // A disabled bar with disabled images shows those.
  TCustomImageList* list = !Enabled() && FDisabledImages ? FDisabledImages : FImages;
  Button->SetImages(list);
  Button->SetImageIndex(FCompactImageIndex);
  // An empty picture removes any the button still carries, leaving the list entry as its image.
  TGDIPPicture none;
  Button->SetPicture(&none);
  return true;
}

void TDizCustomToolBar::SetCompactImageIndex(int Value) {
  if (Value == FCompactImageIndex) return;
  FCompactImageIndex = Value;
  // ApplyCompactImage refuses a negative index, so that case is passed to the button directly;
  // otherwise the old image would stay on it.
  if (FCompact && FCompactButton && Page() && !ComponentState().Contains(csLoading) && !IsDesigning())
    if (!ApplyCompactImage(FCompactButton) && Value < 0) FCompactButton->SetImageIndex(Value);
  Invalidate();
}

void TDizCustomToolBar::OnCompactPictureChanged(TObject*) {
  if (FCompact && FCompactButton) FCompactButton->SetPicture(FCompactPicture.get());
  Invalidate();
}

// Acts only on a folded bar whose clone was shrunk by GetInCompactWidth. It gives the clone back
// its automatic layout and then sends the page a size message, so the page can lay out its bars
// anew. The flags at the top keep it out while a bar is being positioned, folded or unfolded.
void TDizCustomToolBar::UpdateControlsVisibility() {
  if (FPositioning || !FCompact || !FSelfClone || ComponentState().Contains(csLoading) || IsDesigning()) return;
  if (!FSavedAutoPosition || !FSavedAutoSize || !Page() || FCompacting || FSelfClone->FCompacting ||
      !FSelfCloneReduced)
    return;
  FSelfClone->GetSequenceControlList(FSelfClone->FVisibleSnapshot.get(), true);
  FSelfClone->SetAutoPositionControls(FSavedAutoPosition);
  FSelfClone->SetAutoSizeEx(FSavedAutoSize);
  if (TWinControl* page = Parent(); page && page->HandleAllocated()) SendMessage(page->Handle(), WM_SIZE, 0, 0);
}

int TDizCustomToolBar::GetCompactWidth() const { return Page() && !FCloneSource ? kCompactWidth : Width(); }

// Answers how wide a folded bar would be once unfolded, by shrinking the clone to its smallest
// variant and reading its width. This changes the clone, so FSelfCloneReduced records it: later
// calls skip the work, and OnCompactBtnDropDown enlarges the clone again before showing it.
int TDizCustomToolBar::GetInCompactWidth() {
  if (!FCompact || !Page() || !FSelfClone) return Width();
  if (FSavedAutoPosition && FSavedAutoSize && !FSelfCloneReduced) {
    FSelfClone->SetAutoPositionControls(true);
    FSelfClone->SetAutoSizeEx(true);
    FSelfClone->SetSmallestVaraint();
    FSelfCloneReduced = true;
  }
  return FSelfClone->Width();
}

// Copies the bar's settings to the clone; with MoveControls it also hands over the child controls,
// their positions and their order. Without a clone it does nothing.
void TDizCustomToolBar::UpdateCompactWindow(bool MoveControls) {
  TDizCustomToolBar* clone = FSelfClone;
  if (!clone) return;
  // From here on the clone falls back to its internal styler, as any bar does.
  clone->FStylerDeferred = false;
  clone->SetToolBarStyler(FToolBarStyler);
  // Automatic layout is switched off before any setter below runs, so that the clone does not
  // rearrange the controls while it receives them.
  clone->FAutoPositionControls = false;
  clone->FAutoSizeEx = false;
  clone->FAutoArrangeButtons = false;
  // The limits the clone's own sizing left behind (of an empty bar) must not cut the
  // source bar's width when the clone takes it.
  clone->Constraints()->SetMinWidth(0);
  clone->Constraints()->SetMaxWidth(0);
  clone->Constraints()->SetMinHeight(0);
  clone->Constraints()->SetMaxHeight(0);
  clone->SetAllowFloating(FAllowFloating);
  clone->SetAutoOptionMenu(FAutoOptionMenu);
  clone->SetCaption(Caption());
  clone->SetCaptionFont(FCaptionFont.get());
  clone->SetCaptionHeight(FCaptionHeight);
  clone->SetCaptionPosition(FCaptionPosition);
  clone->SetCaptionAlignment(FCaptionAlignment);
  clone->SetShowRightHandle(FShowRightHandle);
  clone->SetShowClose(FShowClose);
  clone->SetShowOptionIndicator(FShowOptionIndicator);
  clone->SetEnabled(Enabled());
  clone->SetImages(FImages);
  clone->SetDisabledImages(FDisabledImages);
  clone->SetShowHint(ShowHint());
  clone->Font()->Assign(Font());
  clone->SetOptionPicture(FOptionPicture.get());
  clone->SetOptionDisabledPicture(FOptionDisabledPicture.get());
  clone->SetParentOptionPicture(false);
  clone->OnOptionClick = OnOptionClick;
  if (!MoveControls) return;
  // The order is copied first because moving the children empties this bar's sequence. It is put
  // on the clone at the end only if the counts agree, so that a sequence of another length is not
  // overwritten.
  TDbgList order;
  order.AssignList(FSequence.get());
  clone->SetBounds(clone->Left(), clone->Top(), Width(), Height());
  clone->SetShowCaption(FShowCaption);
  // The folded bar shows no caption of its own. The clone now holds the setting, and SetCompact
  // reads it back from there when unfolding.
  SetShowCaption(false);
  // The children are collected first because SetParent removes them from the list being walked,
  // which would skip every second one. The compact window and button belong to the folded bar and
  // stay behind.
  std::vector<TControl*> moving;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c != FCompactWindow && c != FCompactButton) moving.push_back(c);
  }
  for (TControl* c : moving) {
    // Position is read before the parent changes and set again afterwards, so each control keeps
    // its place relative to the bar.
    const int l = c->Left(), t = c->Top();
    c->SetParent(clone);
    c->SetBounds(l, t, c->Width(), c->Height());
  }
  if (clone->FSequence->Count() == order.Count()) clone->FSequence->AssignList(&order);
}

// Folding moves the controls into a clone inside a pop-up window and leaves one button; unfolding
// moves them back and destroys button, clone and window. It does nothing for a clone, off a page,
// before loading has finished, or while SetCompactMode holds the bar folded.
void TDizCustomToolBar::SetCompact(bool Value) {
  if (!Page() || FCloneSource || !FLoadedFlag || FForcedCompact) return;
  if (Value) {
    if (FCompact) return;
    FCompacting = true;
    // The automatic settings must be saved before they are switched off here; unfolding restores
    // them, and the clone's sizing consults them while the bar is folded.
    FSavedAutoPosition = FAutoPositionControls;
    FSavedAutoSize = FAutoSizeEx;
    FSavedAutoArrange = FAutoArrangeButtons;
    SetAutoPositionControls(false);
    SetAutoSizeEx(false);
    SetAutoArrangeButtons(false);
    if (!FCompactWindow) {
      auto* window = new TCompactWindow(this);
      if (!Name().empty()) window->SetName(Name() + "_CompactWindow");
      window->SetBorderIcons({});
      window->SetBorderStyle(bsNone);
      window->SetFormStyle(fsStayOnTop);
      window->SetVisible(false);
      window->SetBounds(0, 0, 30, 30);
      FCompactWindow = window;
    }
    auto* window = static_cast<TCompactWindow*>(FCompactWindow);
    if (!FSelfClone) {
      FSelfClone = new TDizCustomToolBar(window, TCloneTag{});
      if (!Name().empty()) FSelfClone->SetName(Name() + "_SelfClone");
      // This link marks the bar as a clone, which keeps it from folding itself, and it is how the
      // window finds the real bar and its page.
      FSelfClone->FCloneSource = this;
      FSelfClone->SetParent(window);
      FSelfClone->FLoadedFlag = true;
      if (OnDblClick) FSelfClone->OnDblClick = OnDblClick;
      if (OnKeyPress) FSelfClone->OnKeyPress = OnKeyPress;
      if (OnKeyDown) FSelfClone->OnKeyDown = OnKeyDown;
      if (OnKeyUp) FSelfClone->OnKeyUp = OnKeyUp;
    }
    window->SetVivIzizEzu(FSelfClone);
    // The clone must have its size and controls before the window is measured around it.
    UpdateCompactWindow(true);
    window->SetWindowSize();
    // The limits of the full-size bar would otherwise keep it wider than the compact width.
    Constraints()->SetMinWidth(0);
    Constraints()->SetMaxWidth(0);
    SetWidth(GetCompactWidth());
    auto* button = new TDovAvarOrodez(this);
    button->SetFocusType(ftNone);
    button->SetPicture(FCompactPicture.get());
    ApplyCompactImage(button);
    button->SetCaption(FCompactCaption);
    button->SetBounds(0, 0, kCompactWidth, Height());
    button->SetLayout(blGlyphTop);
    if (FStylerInForce) button->SetAppearance(FStylerInForce->CompactGlowButtonAppearance());
    button->SetDropDownButton(true);
    button->SetDropDownPosition(dpBottom);
    button->SetDropDownSplit(false);
    button->SetOfficeHint(FOfficeHint.get());
    button->OnClick = [this](TObject* Sender) { OnCompactBtnDropDown(Sender); };
    button->SetStyle(bsCheck);
    button->SetShortCutHint(FCompactShortCutHint);
    button->SetShortCutHintPos(shpBelowBottomCenter);
    button->SetParent(this);
    button->SetVisible(true);
    // The button is stored, and the bar counted as folded, only once the button is complete,
    // because other methods use both as the sign that it can be updated.
    FCompactButton = button;
    FCompacting = false;
    FCompact = true;
    return;
  }
  if (!FCompact) return;
  FCompacting = true;
  TDizCustomToolBar* clone = FSelfClone;
  TDbgList order;
  if (clone) order.AssignList(clone->FSequence.get());
  // Must come before the controls move back: it needs the bar still folded and measures the clone
  // with its controls in it. The bar therefore reopens at the clone's smallest width when
  // automatic sizing was on.
  const int width = GetInCompactWidth();
  SetAutoPositionControls(false);
  SetAutoSizeEx(false);
  SetAutoArrangeButtons(false);
  Constraints()->SetMinWidth(0);
  Constraints()->SetMaxWidth(0);
  SetWidth(width);
  if (clone) SetShowCaption(clone->ShowCaption());
  TDovAvarOrodez* button = FCompactButton;
  // The member is cleared before the delete, so that anything called during destruction finds no
  // button instead of a dying one. The clone and the window below are handled the same way.
  FCompactButton = nullptr;
  delete button;
  if (clone) {
    std::vector<TControl*> moving;
    for (int i = 0; i < clone->ControlCount(); ++i) moving.push_back(clone->Controls(i));
    for (TControl* c : moving) {
      const int l = c->Left(), t = c->Top();
      c->SetParent(this);
      c->SetBounds(l, t, c->Width(), c->Height());
    }
    if (FSequence->Count() == order.Count()) FSequence->AssignList(&order);
    // Let go of the styler; the clone, empty and about to go, makes none of its own.
    clone->FStylerDeferred = true;
    clone->SetToolBarStyler(nullptr);
    FSelfClone = nullptr;
    delete clone;
  }
  // The window owns the clone, so the clone is deleted first and its pointer cleared; the window
  // then has no clone left to destroy.
  TCustomForm* window = FCompactWindow;
  FCompactWindow = nullptr;
  delete window;
  FCompact = false;
  FSelfCloneReduced = false;
  // Automatic layout returns only now, with all controls back in the bar and FCompact off, so the
  // first layout sees the complete bar.
  SetAutoPositionControls(FSavedAutoPosition);
  SetAutoSizeEx(FSavedAutoSize);
  SetAutoArrangeButtons(FSavedAutoArrange);
  FCompacting = false;
}

void TDizCustomToolBar::SetCompactMode(bool Value) {
  if (Value == FCompact || !Page() || FCloneSource) return;
  if (Value) {
    SetCompact(true);
    // Set after folding and cleared before unfolding, because SetCompact ignores calls while it is
    // set. In between, ordinary SetCompact(false) calls cannot reopen the bar.
    FForcedCompact = true;
  } else {
    FForcedCompact = false;
    SetCompact(false);
  }
  if (IToolBarPage* page = Page()) page->FitToolBars();
}

void TDizCustomToolBar::HideCompactWindow() {
  if (FCompact && FCompactWindow && FCompactWindow->Visible()) FCompactWindow->Hide();
}

void TDizCustomToolBar::UpdateCompactButton() {
  if (FCompact && FCompactButton && FStylerInForce)
    FCompactButton->SetAppearance(FStylerInForce->CompactGlowButtonAppearance());
}

void TDizCustomToolBar::OnCompactBtnDropDown(TObject* Sender) {
  if (!FCompact || !FCompactWindow) return;
  auto* window = static_cast<TCompactWindow*>(FCompactWindow);
  if (FSelfClone && FSavedAutoPosition && FSavedAutoSize && Page() && FSelfCloneReduced) {
    // Measuring may have left the clone in its smallest variant, so it is enlarged as far as it
    // goes before the user sees it.
    FSelfClone->SetAutoPositionControls(true);
    FSelfClone->SetAutoSizeEx(true);
    FSelfClone->SetLargestVaraint();
    FSelfCloneReduced = false;
  }
  // One pixel below the bar, in the parent's coordinates, hence the parent's conversion to screen
  // coordinates.
  TPoint p{Left(), Top() + Height() + 1};
  if (Parent()) p = Parent()->ClientToScreen(p);
  TRect work = Screen ? Screen->WorkAreaRect() : TRect{0, 0, 1 << 15, 1 << 15};
  window->SetDropDownButton(dynamic_cast<TDovAvarOrodez*>(Sender));
  window->SetWindowSize();
  int x = p.X;
  // Shifts the window left so it ends at the work area's edge: with the edge at 1920, a window 300
  // wide meant for 1700 opens at 1620. A bar that starts left of the work area keeps its position.
  if (x + window->Width() > work.Right && x >= work.Left) x = work.Right - window->Width();
  window->SetBounds(x, p.Y, window->Width(), window->Height());
  window->SetVisible(true);
  // Comes last because the rounded shape needs a window handle and is cut to the final size.
  window->SetCornersRounded();
}

void TDizCustomToolBar::OnCompactWindowHide(TObject*) {
  // Posted, not sent, so the bar handles it after the window has finished hiding.
  if (HandleAllocated()) PostMessage(Handle(), CompactWinHideMessage(), 0, 0);
}

void TDizCustomToolBar::OnSetGlowButtonSize(TObject* Sender, int&, int& H) {
  auto* g = dynamic_cast<TDizCustomGlowButton*>(Sender);
  if (!g || g->ButtonSizeState() != bsLarge) return;
  // While the bar is folded its own automatic positioning is off, so the saved setting decides
  // instead.
  if (FAutoPositionControls || (FCompact && FSavedAutoPosition)) H = Height() - FCaptionHeight - 5;
}

// Collects the top edges of up to three button rows, with -100 marking a free slot. Tops within 4
// pixels of one of the first two rows belong to that row: 2, 24, 5 and 46 give the rows 2, 24 and
// 46. Once all three slots are taken, further tops are ignored.
void TDizCustomToolBar::UpdateButtonRowCount() {
  if (!Page()) return;
  FButtonRows[0] = FButtonRows[1] = FButtonRows[2] = -100;
  TDbgList list;
  GetSequenceControlList(&list, true);
  for (int i = 0; i < list.Count(); ++i) {
    auto* c = static_cast<TControl*>(list.GetItemsEx(i));
    if (c->Top() < 0 || !c->Visible()) continue;
    bool placed = false;
    for (int r = 0; r < 2 && !placed; ++r)
      placed = FButtonRows[r] != -100 && std::abs(c->Top() - FButtonRows[r]) <= 4;
    if (placed) continue;
    for (int r = 0; r < 3; ++r)
      if (FButtonRows[r] == -100) {
        FButtonRows[r] = c->Top();
        break;
      }
  }
  if (FButtonRows[1] < FButtonRows[0] && FButtonRows[1] > 0) std::swap(FButtonRows[0], FButtonRows[1]);
  if (FButtonRows[2] < FButtonRows[1] && FButtonRows[2] > 0 && FButtonRows[1] > 0)
    std::swap(FButtonRows[1], FButtonRows[2]);
}

// ---- the compact window -----------------------------------------------------------------
void TCompactWindow::Publish(TClassBuilder<TCompactWindow>& P) {
  using C = TCompactWindow;
  P.Component("VivIzizEzu", &C::VivIzizEzu, &C::SetVivIzizEzu)
      .Component("DropDownButton", &C::DropDownButton, &C::SetDropDownButton);
}

TCompactWindow::TCompactWindow(TComponent* AOwner) : TCustomForm(AOwner) {
  FHideTimer = new TTimer(this);
  FHideTimer->SetEnabled(false);
  // The timer works as a single shot: WndProc starts it on deactivation and its handler stops it
  // and hides the window, so hiding happens after the activation message has been dealt with.
  FHideTimer->SetInterval(1);
  FHideTimer->SetOnTimer([this](TObject* S) { HideTimerOnTime(S); });
}

TCompactWindow::~TCompactWindow() = default;

void TCompactWindow::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  // A pop-up is not clipped to a parent as a child window is, so it can extend past the ribbon.
  // The base call comes first because it fills in the style changed here.
  Params.Style = (Params.Style | WS_POPUP) & ~static_cast<DWORD>(WS_CHILD);
}

TCustomVivIzizEzuStyler* TCompactWindow::PagerStylerInForce() const {
  // The clone has this window as its page, so the real page is reached through the bar it was
  // cloned from. A missing link anywhere on that path gives null.
  auto* source = FToolBar ? FToolBar->CloneSource() : nullptr;
  IToolBarPage* page = source ? source->Page() : nullptr;
  return page ? page->PagerStylerInForce() : nullptr;
}

bool TCompactWindow::OnPager() const {
  auto* source = FToolBar ? FToolBar->CloneSource() : nullptr;
  IToolBarPage* page = source ? source->Page() : nullptr;
  return page && page->OnPager();
}

// Paint fills the window with one colour, so every point inside has the same answer; points
// outside are refused.
bool TCompactWindow::PagePixel(int X, int Y, TColor& Color) const {
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return false;
  Color = this->Color();
  return true;
}

void TCompactWindow::SetWindowSize() {
  if (!FToolBar) return;
  SetBounds(Left(), Top(), FToolBar->Width() + 2, FToolBar->Height() + 2);
  FToolBar->SetBounds(1, 1, FToolBar->Width(), FToolBar->Height());
  if (TCustomVivIzizEzuStyler* s = FToolBar->StylerInForce()) SetColor(s->Color()->Color());
}

void TCompactWindow::Paint() {
  TCustomForm::Paint();
  TRect r = ClientRect();
  r.Left -= 4;
  r.Top -= 4;
  r.Right += 4;
  r.Bottom += 4;
  Canvas()->Brush()->SetColor(Color());
  Canvas()->Pen()->SetColor(Color());
  Canvas()->FillRect(r);
}

void TCompactWindow::SetCornersRounded() {
  if (!HandleAllocated()) return;
  HRGN region = CreateRoundRectRgn(0, 0, ClientWidth(), ClientHeight(), 4, 4);
  // After a successful call the system owns the region, so it is not deleted here. The shape does
  // not follow later size changes.
  SetWindowRgn(Handle(), region, TRUE);
}

void TCompactWindow::HideTimerOnTime(TObject*) {
  FHideTimer->SetEnabled(false);
  Hide();
}

void TCompactWindow::DoHide() {
  TCustomForm::DoHide();
  // Releases the check-style compact button, which would otherwise stay pressed after the pop-up
  // has gone.
  if (FDropDownButton) FDropDownButton->SetDown(false);
  if (FToolBar)
    if (TDizCustomToolBar* source = FToolBar->CloneSource()) source->OnCompactWindowHide(this);
}

void TCompactWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST: {
      // The coordinates are signed 16-bit halves, since monitors left of or above the main one
      // have negative positions: 0xFFF6 must become -10, not 65526.
      const TPoint p = ScreenToClient(TPoint{static_cast<int>(static_cast<short>(Message.LParam & 0xFFFF)),
                                             static_cast<int>(static_cast<short>((Message.LParam >> 16) & 0xFFFF))});
      Message.Result = p.X >= Width() - 10 && p.Y >= Height() - 10 ? HTBOTTOMRIGHT : HTNOWHERE;
      return;
    }
    case WM_ACTIVATE:
      if (Visible()) {
        // The low word holds the activation state; the high word tells whether the window is
        // minimized and is masked off.
        if ((Message.WParam & 0xFFFF) != WA_INACTIVE) {
          if (FToolBar && FToolBar->Visible() && FToolBar->CanFocus()) FToolBar->SetFocus();
        } else if (FHideOnDeActivate) {
          TDizCustomToolBar* source = FToolBar ? FToolBar->CloneSource() : nullptr;
          // A clone button whose drop-down is open keeps the window.
          if (!(source && source->Visible() && FToolBar->AnyDroppedDownButton())) FHideTimer->SetEnabled(true);
        }
      } else if (FToolBar) {
        // An activation message that arrives while the window is hidden passes the focus back to
        // the real bar.
        TDizCustomToolBar* source = FToolBar->CloneSource();
        if (source && source->Visible() && source->CanFocus()) source->SetFocus();
      }
      return;
    default: break;
  }
  TCustomForm::WndProc(Message);
}

}  // namespace VivIzizEzu
