// The ribbon pager's model: pages and the active page, the page area, the styler link,
// the tab row (sizing, scrolling, tab groups) and the caption and help buttons.
#include "toolbar/VivIzizEzuPager.h"

#include <algorithm>
#include <queue>
#include <utility>
#include <vector>

#include "foundation/DizGDIP.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "toolbar/DizDockPanel.h"
#include "toolbar/DizQuickAccessToolBar.h"
#include "toolbar/VivIzizEzuDraw.h"
#include "toolbar/VivIzizEzuStylers.h"

namespace VivIzizEzu {
namespace {
// Stands for "no rectangle". Callers recognise it by its negative edges, and Contains can never
// find a point in it, since no X is both at least -1 and below -1.
constexpr TRect kNoRect{-1, -1, -1, -1};
// Floor for a whole tab, margins included: the narrowing loop in UpdateTabSizes takes nothing more
// from a tab that has come down to this width.
constexpr int kMinTabWidth = 24;
// The most that one step takes from or gives to a single tab. Small steps spread a shortage over
// the widest tabs instead of taking it all from one.
constexpr int kStep = 5;
// Right and bottom edges are outside, so a point on the border of two touching tabs belongs to the
// right one only.
bool Contains(const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }
}  // namespace

int GetPagerInset() { return IsWin7() ? 0 : 4; }
UINT FloatingRibbonFreeMessage();
void ForgetPagerMDIWatch(TVivIzizEzuPager* Pager);

// ---- option objects ---------------------------------------------------------------------
void TDizPageCaption::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TDizPageCaption*>(Source)) {
    FCaption = s->FCaption;
    FHeight = s->FHeight;
    SetVisible(s->FVisible);
    SetIndent(s->FIndent);
    SetMinWidth(s->FMinWidth);
    return;
  }
  TPersistent::Assign(Source);
}

void TVIETabSettings::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TVIETabSettings*>(Source)) {
    SetLeftMargin(s->FLeftMargin);
    SetRightMargin(s->FRightMargin);
    SetHeight(s->FHeight);
    SetStartMargin(s->FStartMargin);
    SetEndMargin(s->FEndMargin);
    return;
  }
  TPersistent::Assign(Source);
}

TTabGroupItem::TTabGroupItem(TCollection* Collection)
    : TCollectionItem(Collection), FGroupAppearance(std::make_unique<TGroupAppearance>()) {
  // Passes a change inside the owned appearance on as a change of this item. The handler may hold
  // the bare pointer because the appearance belongs to the item and goes with it.
  FGroupAppearance->OnChange = [this](TObject*) { Changed(false); };
}
TTabGroupItem::~TTabGroupItem() = default;

void TTabGroupItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TTabGroupItem*>(Source)) {
    SetCaption(s->FCaption);
    SetImageIndex(s->FImageIndex);
    SetTabIndexStart(s->FTabIndexStart);
    SetTabIndexEnd(s->FTabIndexEnd);
    return;
  }
  TCollectionItem::Assign(Source);
}

// Order matters here: the item first takes over the group appearance of the styler in force, so
// that whatever is not coloured below still matches the style, and only then puts the custom
// colour on top. Clearing the default flag makes TabAppearanceOf use the item's own appearance
// instead of the styler's.
void TTabGroupItem::SetCustomColor(TColor Color) {
  SetDefaultAppearance(false);
  auto* groups = dynamic_cast<TTabGroups*>(Collection());
  if (groups && groups->Pager() && groups->Pager()->StylerInForce())
    FGroupAppearance->Assign(groups->Pager()->StylerInForce()->GroupAppearance());
  FGroupAppearance->SetBorderColor(Color);
  if (IsWin7()) {
    FGroupAppearance->SetColor(Color);
    FGroupAppearance->SetColorTo(Color);
    FGroupAppearance->SetColorMirror(Color);
  }
  FGroupAppearance->SetColorMirrorTo(Color);
  TCustomTabAppearance* tab = FGroupAppearance->TabAppearance();
  tab->SetBorderColorDown(Color);
  tab->SetBorderColorSelected(Color);
  tab->SetBorderColorHot(Color);
}

TTabGroups::TTabGroups(TVivIzizEzuPager* Owner) : TOwnedCollection(Owner, ItemClassOf<TTabGroupItem>()), FPager(Owner) {}

// ---- the pager --------------------------------------------------------------------------
TVivIzizEzuPager::TVivIzizEzuPager(TComponent* AOwner)
    : TCustomControl(AOwner),
      FPersistence(std::make_unique<TPersistence>(this)),
      FPages(std::make_unique<TDbgList>()),
      FCaption(std::make_unique<TDizPageCaption>()),
      FTabSettings(std::make_unique<TVIETabSettings>()),
      FTabGroups(std::make_unique<TTabGroups>(this)),
      FOptionPicture(std::make_unique<TGDIPPicture>()),
      FOptionDisabledPicture(std::make_unique<TGDIPPicture>()) {
  SetWin7(false);
  // True only when the owner is in the designer and is neither reading nor loading, so a pager
  // created from a stored form does not count as newly dropped.
  FFreshlyDropped = AOwner && AOwner->ComponentState().Contains(csDesigning) &&
                    !AOwner->ComponentState().Contains(csReading) && !AOwner->ComponentState().Contains(csLoading);
  SetAlign(alTop);
  SetHeight(149);
  SetDoubleBuffered(true);
  SetTabStop(true);
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  SetControlStyle(style);
  // Two stylers belong to the pager. A new pager draws with the office one; SetToolBarStyler later
  // puts a given styler in force, or this internal one when it is given null.
  FInternalStyler = new TCustomVivIzizEzuStyler(this);
  FInternalStyler->SetName("InternalStyler");
  FInternalStyler->AddControl(this);
  auto* office = new TVivIzizEzuOfficeStyler(this);
  office->SetToolBarStyle(bsOffice2007Luna);
  FOfficeStyler = office;
  FStylerInForce = FOfficeStyler;
  FCaption->OnChange = [this](TObject*) {
    SetAllPagesPosition();
    UpdateCaptionButtons(true);
    Invalidate();
  };
  FTabSettings->OnChange = [this](TObject*) {
    SetAllPagesPosition();
    InitializeTabsSize();
    // The tab row's height sets the room of a quick-access bar in the caption.
    if (TDizCustomQuickAccessToolBar* q = QuickAccessToolBar()) {
      q->UpdateSize();
      q->Invalidate();
    }
    Invalidate();
    if (TDizPage* p = GetActivePage()) p->Invalidate();
  };
  // The group flags kept in the pages are only marked stale here. IsGroupTab works them out again
  // when next asked, so several changes in a row cost one pass.
  FTabGroups->OnChange = [this](TObject*) {
    FGroupTabsStale = true;
    Invalidate();
  };
  // A change of where the state is kept takes effect at the next save or load only.
  FPersistence->OnChange = [this](TObject* s) { OnPersistenceChanged(s); };
  for (auto [pic, name] : {std::pair{FOptionPicture.get(), "OPTIONIND_PIC"}, {FOptionDisabledPicture.get(), "OPTIONIND_PICD"}}) {
    TBitmap bmp;
    try {
      bmp.LoadFromResourceName(nullptr, name);
      pic->Assign(&bmp);
    } catch (const Exception&) {
      // A build without the picture shows the plain indicator.
    }
  }
  UpdateCaptionButtons(true);
  UpdateHelpButton();
}

TVivIzizEzuPager::~TVivIzizEzuPager() {
  try {
    SaveState();
  } catch (const Exception&) {
    // A store that cannot be written loses the two choices, not the program.
  }
  DestroyFloatingRibbon();
  UnhookParentForm();
  ForgetPagerMDIWatch(this);
  ReleaseKeyHook();
  // The pages must be unlinked while the list can still name them, so before Clear. A page without
  // a pager answers its width and group questions from its own fields instead of reaching into a
  // destroyed pager.
  for (int i = 0; i < FPages->Count(); ++i) GetDizPages(i)->FPager = nullptr;
  FPages->Clear();
  if (FToolBarStyler) FToolBarStyler->RemoveControl(this);
  if (FInternalStyler) FInternalStyler->RemoveControl(this);
}

void TVivIzizEzuPager::Loaded() {
  TCustomControl::Loaded();
  UpdateCaptionButtons(true);
  UpdateHelpButton();
  InstallKeyHook();
  // Must be set before UpdateTabSizes, which returns at once while it is false. The order after it
  // counts too: the tabs are measured at full size, then fitted to the row, and then the scroller
  // places them and counts its steps from the fitted widths.
  FLoadedFlag = true;
  InitializeTabsSize();
  UpdateTabSizes();
  InitializeScroller();
  if (FAutoMDIButtons) {
    // Clears the value that was read so that the setter below is called with one that differs from
    // the field.
    FAutoMDIButtons = false;
    SetAutoMDIButtons(true);
  }
  if (FPersistence->Enabled()) LoadState();
}

void TVivIzizEzuPager::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (ComponentState().Contains(csDestroying)) {
    // Going with the form too: only forget the styler, which goes first.
    if (AComponent == FToolBarStyler) {
      FToolBarStyler = nullptr;
      FStylerInForce = FInternalStyler;
    }
    return;
  }
  if (AComponent == FToolBarStyler) SetToolBarStyler(nullptr);
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FDisabledImages) FDisabledImages = nullptr;
  // The form goes first: its procedure chain goes with it.
  if (AComponent == FHookedForm) UnhookParentForm();
}

void TVivIzizEzuPager::SetParent(TWinControl* AParent) {
  // A ribbon may not sit inside a dock panel, a tool bar, another ribbon or a page. The throw
  // comes before the inherited call, so a refused control keeps the parent it had.
  if (dynamic_cast<TDizDockPanel*>(AParent) || dynamic_cast<TDizCustomToolBar*>(AParent) ||
      dynamic_cast<TVivIzizEzuPager*>(AParent) || dynamic_cast<TDizPage*>(AParent))
    throw Exception("Invalid Parent");
  TCustomControl::SetParent(AParent);
}

void TVivIzizEzuPager::WndProc(TMessage& Message) {
  // Input handling sees each message first; when it reports a message as dealt with, neither the
  // cases below nor the inherited procedure get it.
  if (InputMessage(Message)) return;
  switch (Message.Msg) {
    case CM_DESIGNHITTEST: {
      // In the designer a left press on a tab reaches the pager, so a tab can be chosen.
      const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      const TRect strip = GetTabsRect();
      if (ComponentState().Contains(csDesigning) && p.X >= strip.Left && p.X < strip.Right && p.Y >= strip.Top &&
          p.Y < strip.Bottom && GetAsyncKeyState(VK_LBUTTON) < 0 && PTOnTab(p.X, p.Y) >= 0) {
        Message.Result = 1;
        return;
      }
      break;
    }
    case WM_SIZE:
      // The inherited handling runs first, so that Resized lays out with the new size already
      // taken in.
      TCustomControl::WndProc(Message);
      Resized();
      return;
    case WM_NCHITTEST: WMNCHitTest(Message); return;
    default:
      // This message number is the result of a function call, which cannot be a case label, so it
      // is compared here under default.
      if (Message.Msg == FloatingRibbonFreeMessage()) {
        DestroyFloatingRibbon();
        return;
      }
      break;
    case WM_DESTROY:
      // The form's procedure chain loses this link with the pager's window.
      if (!ComponentState().Contains(csDesigning)) UnhookParentForm();
      break;
  }
  TCustomControl::WndProc(Message);
}

// Fits everything to a new size. The tabs are fitted before the scroller is set up, because its
// steps are counted from the fitted widths. The caption buttons are only moved, not redrawn, since
// their glyphs do not depend on the size.
void TVivIzizEzuPager::Resized() {
  SetAllPagesPosition();
  UpdateTabSizes();
  InitializeScroller();
  UpdateCaptionButtons(false);
  UpdateHelpButton();
  UpdateQATLayout();
}

void TVivIzizEzuPager::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  if (auto* p = dynamic_cast<TDizPage*>(AControl)) SetPagePosition(p);
}

void TVivIzizEzuPager::SetToolBarStyler(TCustomVivIzizEzuStyler* Value) {
  // Null gets past this test even when no styler is set, so such a call still puts the internal
  // styler in force, in place of the office one chosen by the constructor.
  if (Value == FToolBarStyler && Value) return;
  if (FToolBarStyler && FToolBarStyler != FInternalStyler) FToolBarStyler->RemoveControl(this);
  FToolBarStyler = Value;
  if (Value) {
    FStylerInForce = Value;
    Value->AddControl(this);
  } else {
    FStylerInForce = FInternalStyler;
  }
  if (!ComponentState().Contains(csDestroying) && !ComponentState().Contains(csLoading))
    for (int i = 0; i < FPages->Count(); ++i) {
      TDizPage* p = GetDizPages(i);
      for (int j = 0; j < p->ControlCount(); ++j)
        if (auto* t = dynamic_cast<TDizCustomToolBar*>(p->Controls(j))) t->SetParentStyler(t->ParentStyler());
      p->Invalidate();
    }
  UpdateMe(0);
  Invalidate();
}

void TVivIzizEzuPager::UpdateMe(int Kind) {
  Invalidate();
  if (TDizPage* p = GetActivePage()) p->Invalidate();
  if (FToolBarStyler) {
    for (TDovAvarOrodez* b : {FCaptionBtn[0], FCaptionBtn[1], FCaptionBtn[2], FHelpButton})
      if (b) b->SetAppearance(FToolBarStyler->GlowButtonAppearance());
  }
  // This kind also redraws the caption glyphs, whose colour is painted into bitmaps and would
  // otherwise stay that of the former style. SetWin7ScenicRibbon passes it.
  if (Kind == 11) UpdateCaptionButtons(true);
  UpdateShapeButton();
  if (TDizCustomQuickAccessToolBar* q = QuickAccessToolBar()) {
    q->UpdateMe(Kind);
    q->UpdateAppIcon();
  }
}

// ---- pages ------------------------------------------------------------------------------
int TVivIzizEzuPager::AddDizPage(TDizPage* Page) {
  // Adding a listed page again changes nothing and returns its present index.
  int i = FPages->IndexOf(Page);
  if (i >= 0) return i;
  i = FPages->Add(Page);
  // A page that is not shown gets no window until it is.
  if (i != FActivePageIndex && Page->Parent() != this) Page->SetVisible(false);
  if (Page->Parent() != this) {
    // The guard is up only while this method sets the parent. The page is already in the list by
    // now, so a nested AddDizPage for it would find it and return at once.
    Page->FParentGuard = true;
    Page->SetParent(this);
    Page->FParentGuard = false;
  }
  // The link has to be set before SetPagePosition, which ignores a page that belongs to another
  // pager or to none.
  Page->FPager = this;
  FGroupTabsStale = true;
  SetPagePosition(Page);
  if (i != FActivePageIndex) Page->SetVisible(false);
  if (TDizPage* a = GetActivePage()) a->BringToFront();
  // A pager being read measures the new page's tab alone and places all its tabs once, when
  // it has loaded; each page read measuring them all again made reading many pages take time
  // growing with the square of their count.
  if (ComponentState().Contains(csLoading)) {
    InitializeTabWidth(i);
  } else {
    InitializeTabsSize();
    UpdateTabPosition();
    InitializeScroller();
  }
  Invalidate();
  return i;
}

int TVivIzizEzuPager::AddDizPage(const std::string& Caption) {
  auto* p = new TDizPage(this);
  p->SetCaption(Caption);
  return AddDizPage(p);
}

void TVivIzizEzuPager::RemoveDizPage(TDizPage* Page) {
  // A page is listed once. Looked for from the end: a form frees its pages last first, and
  // a search from the front made freeing a ribbon of many pages take time growing with the
  // square of their count.
  const int i = FPages->LastIndexOf(Page);
  if (i < 0) return;
  if (ComponentState().Contains(csDestroying)) {
    // Going with the form, whose pages may go after what the tabs are drawn with (an image
    // list): the page only leaves the list, nothing is activated or laid out again.
    FPages->Delete(i);
    Page->FPager = nullptr;
    Page->FGroupTab = false;
    FGroupTabsStale = true;
    // Keeps the index on the same page after the list closed up: with page 3 active, removing page
    // 1 makes it 2. If the active page itself goes, no page is active.
    if (FActivePageIndex == i) FActivePageIndex = -1;
    else if (FActivePageIndex > i) --FActivePageIndex;
    return;
  }
  int active = FActivePageIndex;
  if (i == active) {
    // The successor is chosen while the page is still listed, because the search starts from its
    // index. An OnChanging handler can refuse the change and there may be no other usable tab; the
    // index then still equals i, which the next test looks for.
    SelectNextPage(true);
    // No other page could take over: there is no active page rather than a hidden one.
    if (FActivePageIndex == i) {
      FActivePageIndex = -1;
      active = -1;
    } else {
      active = FActivePageIndex;
    }
  }
  FPages->Delete(i);
  Page->FPager = nullptr;
  Page->FGroupTab = false;
  FGroupTabsStale = true;
  // Pages behind the removed one move down by one. If page 1 was active and page 2 took over, page
  // 2 now stands at index 1. The value -1 is never above i and stays as it is.
  if (active > i) --active;
  FActivePageIndex = active;
  InitializeTabsSize();
  Invalidate();
}

void TVivIzizEzuPager::MoveDizPage(int CurIndex, int NewIndex) {
  const int n = FPages->Count();
  if (CurIndex < 0 || CurIndex >= n || NewIndex < 0 || NewIndex >= n) return;
  // The active page is remembered by pointer, since the move may change its index; the index is
  // looked up again afterwards. Tab groups name pages by index, so a move can also change which
  // pages are grouped, hence the stale mark.
  TDizPage* active = GetActivePage();
  FPages->Move(CurIndex, NewIndex);
  FGroupTabsStale = true;
  if (active) FActivePageIndex = FPages->IndexOf(active);
  UpdateTabScroller();
  UpdateTabPosition();
  Invalidate();
}

bool TVivIzizEzuPager::CanShowTab(int Index) const {
  return Index >= 0 && Index < FPages->Count() && GetDizPages(Index)->TabVisible();
}

TDizPage* TVivIzizEzuPager::GetActivePage() const {
  return FActivePageIndex >= 0 && FActivePageIndex < FPages->Count() ? GetDizPages(FActivePageIndex) : nullptr;
}

void TVivIzizEzuPager::SetActivePage(TDizPage* Page) {
  const int i = FPages->IndexOf(Page);
  if (i >= 0) SetActivePageIndex(i);
}

void TVivIzizEzuPager::SetActivePageIndex(int Index) {
  ChangeActivePage(Index);
  InvalidateTab(-1);
}

// The one place where a page change is carried out. An index out of range or already active does
// nothing, and OnChanging may refuse before anything has been touched. After that the old page is
// hidden, the index set and the new page shown, so an OnChange handler already finds the new page
// active.
void TVivIzizEzuPager::ChangeActivePage(int Index) {
  if (Index < 0 || Index >= FPages->Count() || Index == FActivePageIndex) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, FActivePageIndex, Index, allow);
  if (!allow) return;
  if (TDizPage* old = GetActivePage()) {
    old->SetVisible(false);
    // A minimized ribbon's floating window shows the old page: it goes with it.
    if (!FExpanded) DestroyFloatingRibbon();
  }
  FActivePageIndex = Index;
  TDizPage* p = GetDizPages(Index);
  p->SetVisible(true);
  p->BringToFront();
  if (OnChange) OnChange(this);
}

// Goes round the ends of the list and looks at each other page at most once: with four pages and
// page 3 active, forward tries 0, 1 and 2. It asks for a single change only, so when OnChanging
// refuses the page found, no further page is tried.
void TVivIzizEzuPager::SelectNextPage(bool GoForward) {
  const int n = FPages->Count();
  if (FActivePageIndex < 0 || FActivePageIndex >= n) return;
  int i = FActivePageIndex;
  for (int step = 0; step < n - 1; ++step) {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    TDizPage* p = GetDizPages(i);
    if (i != FActivePageIndex && p->TabVisible() && p->TabEnabled()) {
      SetActivePageIndex(i);
      return;
    }
  }
}

void TVivIzizEzuPager::PrevActivePage() {
  for (int i = FActivePageIndex - 1; i >= 0; --i)
    if (GetDizPages(i)->TabEnabled() && GetDizPages(i)->TabVisible()) {
      SetActivePageIndex(i);
      return;
    }
}

// Unlike SelectNextPage this does not go round the end. With no active page (-1) the search begins
// at page 0, while PrevActivePage then finds nothing.
void TVivIzizEzuPager::NextActivePage() {
  for (int i = FActivePageIndex + 1; i < FPages->Count(); ++i)
    if (GetDizPages(i)->TabEnabled() && GetDizPages(i)->TabVisible()) {
      SetActivePageIndex(i);
      return;
    }
}

// ---- layout -----------------------------------------------------------------------------
TRect TVivIzizEzuPager::GetCaptionRect() const {
  if (!FCaption->Visible()) return kNoRect;
  TRect r = const_cast<TVivIzizEzuPager*>(this)->ClientRect();
  r.Bottom = r.Top + FCaption->Height() + 1;
  return r;
}

// What is left for a page after the caption, the tab row, the margins and the inset are taken off.
// A client area of 800 by 149 with a caption of 25, tabs of 23, an inset of 4 and no side margins
// gives left 4, top 48, right 796 and bottom 144.
TRect TVivIzizEzuPager::GetDizPageRect() const {
  TRect r = const_cast<TVivIzizEzuPager*>(this)->ClientRect();
  const int inset = GetPagerInset();
  if (FCaption->Visible()) r.Top += FCaption->Height();
  // A quick-access tool bar below the ribbon takes the bottom strip, not the page.
  if (GetShowQATBelow()) r.Bottom -= GetQATHeight();
  r.Top += FTabSettings->Height();
  r.Left += inset + FPageLeftMargin;
  r.Right -= inset + FPageRightMargin;
  r.Bottom -= inset + 1;
  return r;
}

void TVivIzizEzuPager::SetPagePosition(TDizPage* Page) {
  // One of the pages: linked to this pager and not a floating ribbon's copy.
  if (!Page || Page->FPager != this || Page->FCloneOf) return;
  const TRect r = GetDizPageRect();
  Page->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

// Hidden pages get the same bounds as the active one, so changing the page needs no new layout.
void TVivIzizEzuPager::SetAllPagesPosition() {
  const TRect r = GetDizPageRect();
  for (int i = 0; i < FPages->Count(); ++i) GetDizPages(i)->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TVivIzizEzuPager::SetPageLeftMargin(int V) {
  // Limited before the comparison, so that asking for the same oversized margin twice counts as no
  // change the second time. Negative values are ignored.
  V = std::min(V, kMaxCoordinate);
  if (V == FPageLeftMargin || V < 0) return;
  FPageLeftMargin = V;
  SetAllPagesPosition();
  if (TDizPage* p = GetActivePage()) p->Invalidate();
}

void TVivIzizEzuPager::SetPageRightMargin(int V) {
  V = std::min(V, kMaxCoordinate);
  if (V == FPageRightMargin || V < 0) return;
  FPageRightMargin = V;
  SetAllPagesPosition();
  if (TDizPage* p = GetActivePage()) p->Invalidate();
}

bool TVivIzizEzuPager::Win7ScenicRibbon() const { return IsWin7(); }

// The look is switched first, because the styles and the inset used for the layout follow it. A
// styler in use that is not an office styler keeps its own style.
void TVivIzizEzuPager::SetWin7ScenicRibbon(bool Value) {
  SetWin7(Value);
  if (auto* office = dynamic_cast<TVivIzizEzuOfficeStyler*>(FToolBarStyler))
    office->SetToolBarStyle(Value ? bsWindows7 : bsOffice2007Luna);
  else if (!FToolBarStyler)
    static_cast<TVivIzizEzuOfficeStyler*>(FOfficeStyler)->SetToolBarStyle(Value ? bsWindows7 : bsOffice2007Luna);
  UpdateMe(11);
  // The width goes up by one and back again, so the control passes through two real size changes
  // and lays itself out anew although its size ends as it was.
  SetBounds(Left(), Top(), Width() + 1, Height());
  SetBounds(Left(), Top(), Width() - 1, Height());
  Resized();
}

// ---- the tab row ------------------------------------------------------------------------
TRect TVivIzizEzuPager::GetTabsArea() const {
  TRect r = const_cast<TVivIzizEzuPager*>(this)->ClientRect();
  if (FCaption->Visible()) r.Top += FCaption->Height();
  r.Bottom = r.Top + FTabSettings->Height();
  return r;
}

// The part of the tab row where tabs may stand, narrower than GetTabsArea. A help button sets the
// right edge anew instead of reducing it: with a width of 800, an inset of 4 and an end margin of
// 10 the button starts at 774 and the row ends at 762. Room for the MDI buttons then takes 59
// more, leaving 703.
TRect TVivIzizEzuPager::GetTabsRect() const {
  TRect r = const_cast<TVivIzizEzuPager*>(this)->ClientRect();
  const int inset = GetPagerInset();
  if (FCaption->Visible()) r.Top += FCaption->Height();
  r.Top += 4;
  r.Bottom = r.Top + FTabSettings->Height();
  r.Left += inset + FTabSettings->StartMargin() + FPageLeftMargin;
  r.Right -= FTabSettings->EndMargin() + FPageRightMargin + inset;
  if (FShowHelpButton) r.Right = GetHelpBtnRect().Left - 2 - FTabSettings->EndMargin();
  // Room for the three MDI buttons (16 px, 2 apart).
  if (FAutoMDIButtons && !ComponentState().Contains(csDesigning)) r.Right -= 3 * (16 + 2) + 5;
  return r;
}

// A group counts as visible only while the active page lies in its range. A range that is reversed
// or reaches past the last page is never visible.
bool TVivIzizEzuPager::IsTabGroupVisible(int Group) const {
  if (FActivePageIndex < 0 || Group < 0 || Group >= FTabGroups->Count()) return false;
  const TTabGroupItem* it = FTabGroups->Items(Group);
  return 0 <= it->TabIndexStart() && it->TabIndexStart() <= it->TabIndexEnd() && it->TabIndexEnd() < FPages->Count() &&
         it->TabIndexStart() <= FActivePageIndex && FActivePageIndex <= it->TabIndexEnd();
}

bool TVivIzizEzuPager::TabInDisplayRange(int Index) const {
  return Index >= 0 && Index < FPages->Count() && GetDizPages(Index)->TabVisible();
}

int TVivIzizEzuPager::GetFirstVisibleTabIndex() const {
  for (int i = 0; i < FPages->Count(); ++i)
    if (GetDizPages(i)->TabVisible()) return i;
  return -1;
}

int TVivIzizEzuPager::GetLastVisibleTabIndex() const {
  for (int i = FPages->Count() - 1; i >= 0; --i)
    if (GetDizPages(i)->TabVisible()) return i;
  return -1;
}

// A null or unlisted Current gives the first or last page, whether or not its tab is visible.
// Otherwise the search goes round the ends and never returns Current itself, so a lone page yields
// null.
TDizPage* TVivIzizEzuPager::FindNextPage(TDizPage* Current, bool Forward, bool TabVisibleOnly) const {
  const int n = FPages->Count();
  if (n == 0) return nullptr;
  const int at = Current ? FPages->IndexOf(Current) : -1;
  if (at < 0) return GetDizPages(Forward ? 0 : n - 1);
  for (int step = 1; step < n; ++step) {
    // The added n makes up for the remainder of a negative number being negative: backward from
    // page 0 of 4, -1 becomes 3.
    TDizPage* p = GetDizPages(((at + (Forward ? step : -step)) % n + n) % n);
    if (!TabVisibleOnly || p->TabVisible()) return p;
  }
  return nullptr;
}

void TVivIzizEzuPager::InvalidateActivePageAttachement() {
  TDizPage* p = GetActivePage();
  // Asking for Handle would create the window of a page that has none yet, so that is tested
  // first. Only the top three pixel rows, next to the tabs, are repainted.
  if (!p || !p->HandleAllocated()) return;
  RECT r{0, 0, p->Width(), 3};
  InvalidateRect(p->Handle(), &r, TRUE);
}

int TVivIzizEzuPager::GroupOfTab(int Index) const {
  if (Index < 0 || Index >= FPages->Count()) return -1;
  // When groups overlap, the first one in the list wins; this decides the tab's appearance and,
  // through RefreshGroupTabs, its margins.
  for (int g = 0; g < FTabGroups->Count(); ++g) {
    TTabGroupItem* it = FTabGroups->Items(g);
    if (it->TabIndexStart() <= Index && Index <= it->TabIndexEnd()) return g;
  }
  return -1;
}

TCustomTabAppearance* TVivIzizEzuPager::TabAppearanceOf(int Index) const {
  const int g = GroupOfTab(Index);
  if (g < 0) return FStylerInForce->TabAppearance();
  TTabGroupItem* it = FTabGroups->Items(g);
  return it->DefaultAppearance() ? FStylerInForce->GroupAppearance()->TabAppearance()
                                 : it->GroupAppearance()->TabAppearance();
}

// Measures the unsqueezed width of a tab: the result includes the margins set in the tab settings,
// while ContentWidth leaves them out. The canvas font is replaced for measuring and put back, as
// the same canvas serves other drawing.
int TVivIzizEzuPager::GetRealTabWidth(int Index, int& ContentWidth) {
  ContentWidth = 0;
  if (Index < 0 || Index >= FPages->Count()) return 0;
  TDizPage* p = GetDizPages(Index);
  TCanvas* c = Canvas();
  TFont saved;
  saved.Assign(c->Font());
  c->Font()->Assign(TabAppearanceOf(Index)->Font());
  const std::string& text = p->Caption();
  const int t = text.empty() ? 0 : c->TextWidth(text);
  int x;
  // Smoothed text gets extra room that grows with the caption's length and with font sizes above
  // 8. A caption of 12 characters, 70 pixels wide at size 9, gets 12 + 1 and so 83; an image of 16
  // makes it 101, and margins of 8 on both sides give 117.
  if (FAntiAlias == aaNone) x = 2;
  else x = std::max(5, static_cast<int>(text.size())) + std::max(0, c->Font()->GetSize() - 8);
  int n = t + x;
  if (FImages && p->ImageIndex() >= 0) n += FImages->GetWidth() + 2;
  c->Font()->Assign(&saved);
  ContentWidth = n;
  return n + FTabSettings->LeftMargin() + FTabSettings->RightMargin();
}

// Adds the pager's current margins, which UpdateTabSizes may have squeezed, not the ones in the
// settings. Because they are shared and not stored per page, one change of a margin alters the
// width of all tabs of that kind at once.
int TDizPage::GetTabWidth() const {
  if (!FPager) return FContentWidth;
  if (IsGroupTab()) return FContentWidth + FPager->FGroupLeftMargin + FPager->FGroupRightMargin;
  return FContentWidth + FPager->FLeftMargin + FPager->FRightMargin;
}

bool TDizPage::IsGroupTab() const {
  if (!FPager) return false;
  // The flag is only valid while the pager's stale mark is clear. Code that changes the page order
  // or the groups must set that mark, or tabs go on using the margins of the wrong kind.
  if (FPager->FGroupTabsStale) FPager->RefreshGroupTabs();
  return FGroupTab;
}

void TVivIzizEzuPager::RefreshGroupTabs() const {
  FGroupTabsStale = false;
  for (int i = 0; i < FPages->Count(); ++i) GetDizPages(i)->FGroupTab = GroupOfTab(i) >= 0;
}

TRect TVivIzizEzuPager::GetTabRect(int Index) const {
  if (!CanShowTab(Index)) return kNoRect;
  const TRect row = GetTabsRect();
  TDizPage* p = GetDizPages(Index);
  // The place as laid out, which may lie partly or wholly outside the row when the tabs are
  // scrolled; GetTabVisibleRect cuts it to the row.
  return {p->TabLeft(), row.Top, p->TabLeft() + p->GetTabWidth(), row.Bottom};
}

TRect TVivIzizEzuPager::GetTabVisibleRect(int Index) const {
  TRect r = GetTabRect(Index);
  // Both edges are tested, because a scrolled tab may start left of zero and still show: from -30
  // to 40 in a row that starts at 4, the part from 4 to 40 remains.
  if (r.Left < 0 && r.Right < 0) return kNoRect;
  const TRect row = GetTabsRect();
  if (r.Right <= row.Left || r.Left >= row.Right) return kNoRect;
  r.Left = std::max(r.Left, row.Left);
  r.Right = std::min(r.Right, row.Right);
  return r;
}

int TVivIzizEzuPager::PTOnTab(int X, int Y) const {
  for (int i = 0; i < FPages->Count(); ++i)
    if (CanShowTab(i) && Contains(GetTabRect(i), X, Y)) return i;
  return -1;
}

int TVivIzizEzuPager::PtOntTabGroup(int X, int Y) const {
  for (int g = 0; g < FTabGroups->Count(); ++g) {
    bool l, r;
    const TRect rc = GetTabGroupRect(g, l, r);
    if (rc.Left >= 0 && Contains(rc, X, Y)) return g;
  }
  return -1;
}

int TVivIzizEzuPager::VisibleTabCount() const {
  int n = 0;
  for (int i = 0; i < FPages->Count(); ++i) n += GetDizPages(i)->TabVisible() ? 1 : 0;
  return n;
}

int TVivIzizEzuPager::GetTabsWidth(int From, int To) const {
  if (From < 0 || To >= FPages->Count() || From > To) return 0;
  int w = 0;
  for (int i = From; i <= To; ++i) {
    TDizPage* p = GetDizPages(i);
    if (!p->TabVisible()) continue;
    // Spacing follows each visible tab except the last page: three tabs of 60 with a spacing of 4
    // take 64 + 64 + 60 = 188.
    w += p->GetTabWidth() + (i == FPages->Count() - 1 ? 0 : FSpacing);
  }
  return w;
}

bool TVivIzizEzuPager::ShouldDrawSeparator(int Index) const {
  // Separators appear only once the spacing has shrunk to its minimum and no margin is above its
  // set value. The first visible tab gets none, having no neighbour before it.
  if (FSpacing > FTabSettings->MinSpacing() || FLeftMargin > FTabSettings->LeftMargin() ||
      FRightMargin > FTabSettings->RightMargin() || Index < 0 || Index >= FPages->Count())
    return false;
  for (int i = 0; i < FPages->Count(); ++i)
    if (GetDizPages(i)->TabVisible()) return i != Index;
  return false;
}

void TVivIzizEzuPager::InitializeTabWidth(int Index) {
  int n = 0;
  GetRealTabWidth(Index, n);
  // Sets the current and the natural width together, which undoes any earlier narrowing. From here
  // on the current width must not exceed the natural one; the difference is what UpdateTabSizes
  // may give back.
  if (Index >= 0 && Index < FPages->Count()) GetDizPages(Index)->FContentWidth = GetDizPages(Index)->FNaturalWidth = n;
}

void TVivIzizEzuPager::InitializeLoadingTabWidth(TDizPage* Page) {
  // The page read last is mostly the one asking: looked for from the end.
  for (int i = FPages->Count() - 1; i >= 0; --i)
    if (GetDizPages(i) == Page) {
      InitializeTabWidth(i);
      return;
    }
}

// Puts spacing, margins and tabs back to full size and scrolls to the start. It does not fit them
// to the row; that is left to UpdateTabSizes.
void TVivIzizEzuPager::InitializeTabsSize() {
  FSpacing = FTabSettings->Spacing();
  FLeftMargin = FGroupLeftMargin = FTabSettings->LeftMargin();
  FRightMargin = FGroupRightMargin = FTabSettings->RightMargin();
  for (int i = 0; i < FPages->Count(); ++i) InitializeTabWidth(i);
  InitializeScroller();
}

// Starts again at the row's left edge, whereas UpdateTabPosition leaves the first visible tab
// where it is and lines the others up behind it. Hidden tabs are passed over and keep their old
// lefts.
void TVivIzizEzuPager::ResetTabsPosition() {
  int x = GetTabsRect().Left;
  for (int i = 0; i < FPages->Count(); ++i) {
    TDizPage* p = GetDizPages(i);
    if (!p->TabVisible()) continue;
    p->SetTabLeft(x);
    x += p->GetTabWidth() + FSpacing;
  }
}

void TVivIzizEzuPager::UpdateTabPosition() {
  int x = -1;
  for (int i = 0; i < FPages->Count(); ++i) {
    TDizPage* p = GetDizPages(i);
    if (!p->TabVisible()) continue;
    if (x < 0) x = p->TabLeft();
    else p->SetTabLeft(x);
    x += p->GetTabWidth() + FSpacing;
  }
}

// Fits the tabs to the row, once the pager has loaded. When too wide, it gives up spacing first,
// then the plain margins, then the group margins, and last the width of the tabs, widest first.
// When there is room, narrowed tabs grow back first, and spacing and margins follow only after no
// tab is short of its natural width.
void TVivIzizEzuPager::UpdateTabSizes() {
  const int n = FPages->Count();
  if (n == 0 || !FLoadedFlag) return;
  int W = GetTotalTabsWidth();
  int A = GetTabsRect().Width();
  // The pixels that the visible grouped tabs are short of their natural widths.
  auto groupSlack = [&] {
    int g = 0;
    for (int i = 0; i < n; ++i) {
      TDizPage* p = GetDizPages(i);
      if (p->TabVisible() && p->IsGroupTab()) g += p->FNaturalWidth - p->FContentWidth;
    }
    return g;
  };
  // Tabs change width one at a time; the lefts of the tabs after each are shifted once,
  // after the loop, by the sum of the changes before them.
  std::vector<int> moved;
  // Each tab moves by the changes of those before it, not by its own. Changes of -5, 0 and -3
  // shift the first three lefts by 0, -5 and -5, and a fourth by -8.
  auto shiftLefts = [&] {
    if (moved.empty()) return;
    int sum = 0;
    for (int j = 0; j < n; ++j) {
      GetDizPages(j)->FTabLeft += sum;
      sum += moved[size_t(j)];
    }
    moved.clear();
  };
  using TWide = std::pair<int, int>;
  // An exact fit is treated as having up to kStep pixels of room when grouped tabs are cut, so the
  // growing branch gives them those pixels. The row may then be that much too wide, and the next
  // call takes the excess from plain tabs if they can still shrink.
  if (W == A) {
    const int g = groupSlack();
    if (g > 0) A += std::min(kStep, g);
  }
  if (W > A) {
    int E = W - A;
    auto remeasure = [&] {
      W = GetTotalTabsWidth();
      E = std::max(0, W - A);
    };
    // One pixel off the spacing or a margin counts once for many tabs, so the total is measured
    // again after each pixel and the loop stops as soon as the row fits.
    while (E > 0 && FSpacing > FTabSettings->MinSpacing()) {
      --FSpacing;
      remeasure();
    }
    UpdateTabPosition();
    while (E > 0 && (FLeftMargin > FTabSettings->MinMargin() || FRightMargin > FTabSettings->MinMargin())) {
      // Left and right margins give way in turn, so the caption stays about centred in its tab.
      if (FLeftMargin > FTabSettings->MinMargin()) --FLeftMargin, remeasure();
      if (E > 0 && FRightMargin > FTabSettings->MinMargin()) --FRightMargin, remeasure();
    }
    UpdateTabPosition();
    while (E > 0 && (FGroupLeftMargin > FTabSettings->MinMargin() || FGroupRightMargin > FTabSettings->MinMargin())) {
      if (FGroupLeftMargin > FTabSettings->MinMargin()) --FGroupLeftMargin, remeasure();
      if (E > 0 && FGroupRightMargin > FTabSettings->MinMargin()) --FGroupRightMargin, remeasure();
    }
    UpdateTabPosition();
    if (E > 0) {
      // The steps run on a list of the visible tabs' widths and kinds, read from the pages
      // once in order, and the pages take their new widths after them: every step reading
      // its tab's page made the steps' passes over many tabs miss the caches at each page.
      struct TTab {
        // Whole width including margins. Since the margins are settled by now, a pixel taken from
        // it is a pixel taken from the page's content width.
        int Width = 0;
        bool Visible = false, Group = false;
      };
      std::vector<TTab> tabs(static_cast<size_t>(n));
      bool anyOutside = false;
      for (int i = 0; i < n; ++i) {
        TDizPage* p = GetDizPages(i);
        TTab& t = tabs[size_t(i)];
        t.Visible = p->TabVisible();
        if (!t.Visible) continue;
        t.Group = p->IsGroupTab();
        t.Width = p->GetTabWidth();
        anyOutside = anyOutside || (!t.Group && t.Width > kMinTabWidth);
      }
      // The widest tab first, the first of equally wide ones: a heap of (width, -index).
      std::priority_queue<TWide> q;
      for (int i = 0; i < n; ++i) {
        const TTab& t = tabs[size_t(i)];
        // While a plain tab is still wider than the minimum, grouped tabs stay out of the heap and
        // keep their width, even if this call cannot remove the whole excess.
        if (t.Visible && (!anyOutside || !t.Group)) q.push({t.Width, -i});
      }
      // With no plain tab left to narrow, an excess of up to kStep is put up with: 5 becomes 0 and
      // nothing happens, 12 becomes 7. Otherwise the pixels lent to grouped tabs on an exact fit
      // would be taken away again by the next call.
      if (!anyOutside) E -= kStep;
      for (int steps = 0; E > 0 && steps < W && !q.empty(); ++steps) {
        const int i = -q.top().second;
        q.pop();
        TTab& t = tabs[size_t(i)];
        // The top of the heap is the widest tab, so once it is at the minimum no other tab has
        // anything to give.
        if (t.Width <= kMinTabWidth || (!anyOutside && !t.Group)) break;
        // Tabs of 100 and 98 with an excess of 12 go to 95 (7 left), then 93 (2 left), and then
        // the first to 93. Both end equally wide, and no tab passes the minimum or gives more than
        // is needed.
        const int d = std::min({t.Width - kMinTabWidth, kStep, E});
        t.Width -= d;
        if (moved.empty()) moved.assign(size_t(n), 0);
        moved[size_t(i)] -= d;
        E -= d;
        q.push({t.Width, -i});
      }
      if (!moved.empty())
        for (int i = 0; i < n; ++i)
          if (moved[size_t(i)] != 0) GetDizPages(i)->FContentWidth += moved[size_t(i)];
      shiftLefts();
    }
  } else if (W < A) {
    int R = A - W;
    auto anyExpandable = [&] {
      for (int i = 0; i < n; ++i) {
        TDizPage* p = GetDizPages(i);
        if (p->TabVisible() && p->FContentWidth < p->FNaturalWidth) return true;
      }
      return false;
    };
    if (anyExpandable()) {
      const int g = groupSlack();
      // Grouped tabs may overrun the row by up to kStep to get nearer their natural width: short
      // by 20 with 8 free, they are given 13.
      if (g > R) R += std::min(kStep, g - R);
      // Grouped tabs grow first; then the narrowest (below 1500), the first of equally
      // narrow ones: heaps of (-width, -index) for each kind.
      std::priority_queue<TWide> grouped, plain;
      for (int i = 0; i < n; ++i) {
        TDizPage* p = GetDizPages(i);
        if (!p->TabVisible() || p->FContentWidth >= p->FNaturalWidth) continue;
        (p->IsGroupTab() ? grouped : plain).push({-p->GetTabWidth(), -i});
      }
      for (int steps = 0; R > 0 && steps < W; ++steps) {
        std::priority_queue<TWide>& q = grouped.empty() ? plain : grouped;
        if (q.empty() || (&q == &plain && -q.top().first >= 1500)) break;
        const int best = -q.top().second;
        q.pop();
        TDizPage* p = GetDizPages(best);
        // Limited by the natural width, which keeps the current width from ever exceeding it, and
        // by the room that is left.
        const int d = std::min({p->FNaturalWidth - p->FContentWidth, kStep, R});
        p->FContentWidth += d;
        if (moved.empty()) moved.assign(size_t(n), 0);
        moved[size_t(best)] += d;
        R -= d;
        if (p->FContentWidth < p->FNaturalWidth) q.push({-p->GetTabWidth(), -best});
      }
      shiftLefts();
    }
    // Asked again because the tabs may just have grown. Spacing and margins stay squeezed as long
    // as any visible tab is still short of its natural width.
    if (!anyExpandable()) {
      // Raises one shared value pixel by pixel. A pixel that would make the row too wide is taken
      // back and ends the loop; the room is then measured again, so that the next value can still
      // use what remains.
      auto grow = [&](int& Field, int Limit) {
        while (R > 0 && Field < Limit) {
          ++Field;
          const int w = GetTotalTabsWidth();
          R = A - w;
          if (R < 0) {
            --Field;
            R = A - GetTotalTabsWidth();
            break;
          }
        }
      };
      // Group margins come back before the plain ones, the reverse of the order in which they were
      // given up, so grouped tabs stay squeezed for the shortest time.
      grow(FSpacing, FTabSettings->Spacing());
      grow(FGroupLeftMargin, FTabSettings->LeftMargin());
      grow(FGroupRightMargin, FTabSettings->RightMargin());
      grow(FLeftMargin, FTabSettings->LeftMargin());
      grow(FRightMargin, FTabSettings->RightMargin());
      UpdateTabPosition();
    }
  }
  Invalidate();
}

// Counts the visible tabs from Start that fit in the row, in either direction. Last is written
// only when a tab fits, so callers must set it beforehand. A tab ending exactly at the row's right
// edge does not count: in a row from 0 to 200, tabs of 60 with a spacing of 4 end at 60, 124, 188
// and 252, so three fit.
int TVivIzizEzuPager::TabCountOnVisibleArea(int Start, bool Forward, int& Last) const {
  const int n = FPages->Count();
  if (Start < 0 || Start >= n) return 0;
  const TRect row = GetTabsRect();
  int x = row.Left, count = 0;
  for (int i = Start; Forward ? i < n : i >= 0; i += Forward ? 1 : -1) {
    TDizPage* p = GetDizPages(i);
    if (!p->TabVisible()) continue;
    x += p->GetTabWidth() + FSpacing;
    if (x - FSpacing >= row.Right) break;
    ++count;
    Last = i;
  }
  return count;
}

void TVivIzizEzuPager::InitializeScroller() {
  FFirstTab = 0;
  FScroller = TVIETabScroller{};
  ResetTabsPosition();
  UpdateTabScroller();
}

void TVivIzizEzuPager::UpdateTabScroller() {
  if (ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading) || FPages->Count() == 0)
    return;
  const TRect row = GetTabsRect();
  if (row.Width() < GetTotalTabsWidth()) {
    int start = 0, total = 0, steps = 0;
    const int visible = VisibleTabCount();
    for (int k = 0; k < FPages->Count(); ++k) {
      int last = start;
      // A tab wider than the row counts as one, so that the walk still moves on. With ten visible
      // tabs and four fitting at a time the totals are 4, 8 and 10, which makes two scroll steps.
      total += std::max(1, TabCountOnVisibleArea(start, true, last));
      if (total >= visible) break;
      start = last + 1;
      ++steps;
    }
    FScroller.SetMax(steps);
  } else {
    FScroller.Max = 0;
  }
  // When the row needs fewer steps than before, the position must come down with them, as the
  // buttons below are shown by it.
  FScroller.Position = std::min(FScroller.Position, FScroller.Max);
  // A scroll button is made when first needed and afterwards only hidden, not deleted. It lies
  // over the end of the tab row, so it has to be brought to the front.
  auto place = [&](TDizPageScrollButton*& B, bool Show, bool Left) {
    if (!Show) {
      if (B) B->SetVisible(false);
      return;
    }
    if (!B) {
      B = new TDizPageScrollButton(this);
      B->SetParent(this);
      B->SetButtonPosition(Left ? bpLeft : bpRight);
      B->SetScrollArrow(Left ? saLeft : saRight);
      B->OnClick = [this, Left](TObject*) { ScrollTabsPage(Left ? -1 : 1); };
    }
    B->SetBounds(Left ? row.Left : row.Right - 12, row.Top, 12, row.Height() - 5);
    B->SetAppearance(FStylerInForce->GlowButtonAppearance());
    B->SetVisible(true);
    B->BringToFront();
  };
  place(FScrollLeft, FScroller.CanGoBack(), true);
  place(FScrollRight, FScroller.CanGoForward(), false);
}

// Returns the steps really taken, negative for backward and 0 when nothing moved. The position is
// changed before ChangeLeftTabIndexTo, because that ends by updating the scroll buttons from it.
int TVivIzizEzuPager::ScrollTabsPage(int Delta) {
  const int n = FPages->Count();
  if (Delta > 0) {
    const int applied = std::min(Delta, FScroller.Max - FScroller.Position);
    if (!FScroller.CanGoForward() || applied <= 0) return 0;
    FScroller.Position += applied;
    int start = FFirstTab, last = FFirstTab;
    for (int k = 0; k < applied; ++k) {
      TabCountOnVisibleArea(start, true, last);
      start = last + 1;
      if (start >= n) break;
    }
    ChangeLeftTabIndexTo(std::min(last + 1, n - 1));
    return applied;
  }
  if (Delta < 0) {
    // Cut to the steps available on the left: at position 2 with a minimum of 0, a Delta of -3
    // becomes -2.
    const int applied = -std::min(-Delta, FScroller.Position - FScroller.Min);
    if (!FScroller.CanGoBack() || applied >= 0 || FFirstTab <= 0) return 0;
    FScroller.Position += applied;
    int start = FFirstTab - 1;
    for (int k = 0; k < -applied; ++k) {
      int last = start;
      TabCountOnVisibleArea(start, false, last);
      start = last - 1;
      if (start <= 0) {
        start = 0;
        break;
      }
    }
    ChangeLeftTabIndexTo(start);
    return applied;
  }
  return 0;
}

void TVivIzizEzuPager::ChangeLeftTabIndexTo(int Index) {
  const int n = FPages->Count();
  if (Index < 0 || Index >= n) return;
  const TRect row = GetTabsRect();
  auto shiftAll = [&](int D) {
    for (int i = 0; i < n; ++i) GetDizPages(i)->FTabLeft += D;
  };
  if (Index > FFirstTab) {
    int dummy = 0;
    // Goes back as long as starting one tab earlier would show more tabs, so the row's end is not
    // left half empty. With ten tabs and four fitting, a request for index 8 (two tabs) passes 7
    // (three) and stops at 6 (four).
    for (int k = 0; k < n && Index - 1 >= 0 &&
                    TabCountOnVisibleArea(Index - 1, true, dummy) > TabCountOnVisibleArea(Index, true, dummy);
         ++k)
      --Index;
    if (Index <= FFirstTab) return;
    int lastVisible = -1;
    for (int i = n - 1; i >= 0 && lastVisible < 0; --i)
      if (GetDizPages(i)->TabVisible()) lastVisible = i;
    // Whole-row moves: the lefts change by exactly the distance to the nearer stop.
    const int toLast = GetTabRect(lastVisible).Right - row.Right;
    const int toIndex = GetDizPages(Index)->TabLeft() - row.Left;
    shiftAll(-std::max(0, std::min(toLast, toIndex)));
  } else if (Index < FFirstTab) {
    Index = std::max(0, Index);
    // Brings the wanted tab to the row's left edge. The limit of 0 keeps a scroll to the left from
    // ever moving tabs the other way.
    shiftAll(std::max(0, row.Left - GetDizPages(Index)->TabLeft()));
  } else {
    return;
  }
  FFirstTab = Index;
  UpdateTabScroller();
  Invalidate();
}

void TVivIzizEzuPager::InvalidateTab(int) { Invalidate(); }

// The rectangle of a group's heading together with its tabs, from the top of the caption to the
// bottom of the tab row. The two flags tell whether its left and right edges are really there or
// have been cut away; both are false whenever kNoRect is returned.
TRect TVivIzizEzuPager::GetTabGroupRect(int Group, bool& LeftShown, bool& RightShown) const {
  LeftShown = RightShown = false;
  if (Group < 0 || Group >= FTabGroups->Count()) return kNoRect;
  TTabGroupItem* it = FTabGroups->Items(Group);
  if (it->TabIndexStart() < 0 || it->TabIndexEnd() < 0 || it->TabIndexEnd() < it->TabIndexStart() ||
      it->TabIndexEnd() >= FPages->Count())
    return kNoRect;
  TRect r = kNoRect;
  bool have = false;
  // A group from the first page would lie under a quick-access bar in the caption.
  const TDizCustomQuickAccessToolBar* qat = QuickAccessToolBar();
  const bool qatShown = qat && qat->Visible();
  for (int i = it->TabIndexStart(); i <= it->TabIndexEnd() && (it->TabIndexStart() >= 1 || !qatShown); ++i) {
    const TRect t = GetTabRect(i);
    if (t.Left < 0 || t.Right < 0) continue;
    if (!have) {
      r = t;
      have = LeftShown = RightShown = true;
    }
    r.Right = t.Right;
  }
  if (!have) return kNoRect;
  r.Top = GetCaptionRect().Top;
  // The group reaches halfway into the gaps beside it: a spacing of 6 adds 3 pixels on each side.
  if (FTabSettings->Spacing() > 2) {
    r.Left -= FTabSettings->Spacing() / 2;
    r.Right += FTabSettings->Spacing() / 2;
  }
  // The caption buttons win over the group. With buttons from 742 on, a group from 700 to 780 is
  // cut to 741 and loses its right edge, while one that starts beyond 742 is not shown.
  if (FCaption->Visible() && !FCaptionButtons.Empty()) {
    const TRect b = GetCaptionButtonsRect();
    if (r.Right > b.Left && r.Left > b.Left) {
      LeftShown = RightShown = false;
      return kNoRect;
    }
    if (r.Right > b.Left) {
      r.Right = b.Left - 1;
      RightShown = false;
    }
  }
  // A group that starts under a quick-access bar in the caption is dropped whole instead of being
  // cut. In the designer the bar's allotted left edge is used, otherwise its present place, and
  // then only for groups starting at one of the first two pages.
  if (qatShown && !GetShowQATBelow()) {
    const bool underQat = ComponentState().Contains(csDesigning)
                              ? r.Left < MaxQATRect().Left + qat->Width()
                              : r.Left < qat->Left() + qat->Width() && it->TabIndexStart() < 2;
    if (underQat) {
      LeftShown = RightShown = false;
      return kNoRect;
    }
  }
  return r;
}

// The mouse, the keyboard and the key tips are in VivIzizEzuPagerInput.cpp.

// ---- caption and help buttons -----------------------------------------------------------
void TVivIzizEzuPager::SetCaptionButtons(TCaptionButtons Value) {
  if (Value == FCaptionButtons) return;
  FCaptionButtons = Value;
  UpdateCaptionButtons(true);
  Invalidate();
}

void TVivIzizEzuPager::UpdateCaptionButtons(bool RebuildGlyphs) {
  const int g = GetPagerInset();
  if (!FCaption->Visible() || FCaptionButtons.Empty()) {
    // Gives the caption back the indent it had before the buttons existed. This must come before
    // the deletion, as the buttons' presence is what shows that an indent was saved.
    if (FCaptionBtn[0] || FCaptionBtn[1] || FCaptionBtn[2]) FCaption->SetRightIndent(FSavedRightIndent);
    for (auto& b : FCaptionBtn) {
      delete b;
      b = nullptr;
    }
    return;
  }
  // All three buttons are made even when only one is wanted; the others are hidden and disabled
  // further down. Their places are therefore fixed, and a missing button leaves its gap.
  for (int k : {int(cbClose), int(cbMinimize), int(cbMaximize)}) {
    if (FCaptionBtn[k]) continue;
    auto* b = new TDovAvarOrodez(this);
    b->SetParent(this);
    b->SetCaption("");
    b->SetTransparent(true);
    b->SetBounds(0, 0, 16, 16);
    const auto which = static_cast<TCaptionButton>(k);
    // A click handler set by the program replaces the built-in action instead of adding to it.
    // After the built-in maximize or restore the glyphs are drawn again, since that button shows
    // what the next click will do.
    b->OnClick = [this, which](TObject* S) {
      TCustomForm* form = GetParentForm(this);
      if (which == cbClose) {
        if (OnCloseButtonClick) OnCloseButtonClick(S);
        else if (form) form->Close();
      } else if (which == cbMaximize) {
        if (OnMaxButtonClick) OnMaxButtonClick(S);
        else if (form) {
          form->SetWindowState(form->WindowState() == wsNormal ? wsMaximized : wsNormal);
          UpdateCaptionButtons(true);
        }
      } else {
        if (OnMinButtonClick) OnMinButtonClick(S);
        else if (MinimizeApplication && Application->MainForm()) Application->MainForm()->SetWindowState(wsMinimized);
        else if (form) form->SetWindowState(wsMinimized);
      }
    };
    // Saved once, when the close button is made, and before the end of this method raises the
    // indent; otherwise the raised value would be what is restored later.
    if (k == cbClose) FSavedRightIndent = FCaption->RightIndent();
    FCaptionBtn[k] = b;
  }
  const TRect cap = GetCaptionRect();
  const int closeLeft = Width() - g - 2 - 16;
  const int maxLeft = closeLeft - 2 - 16;
  const int minLeft = maxLeft - 2 - 16;
  // Indexed by the button's enum value, so the entries follow that order (close, minimize,
  // maximize) and not the order on screen.
  const int lefts[3] = {closeLeft, minLeft, maxLeft};
  for (int k = 0; k < 3; ++k) {
    TDovAvarOrodez* b = FCaptionBtn[k];
    if (FStylerInForce) b->SetAppearance(FStylerInForce->GlowButtonAppearance());
    b->SetBounds(lefts[k], cap.Top + g, 16, 16);
    // Glyphs are drawn only on request, so a mere resize moves the buttons without making bitmaps.
    // The bright fill serves as background and drops out when the bitmap is made transparent.
    if (FStylerInForce && RebuildGlyphs) {
      TBitmap bmp;
      bmp.SetSize(14, 14);
      bmp.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
      bmp.Canvas()->FillRect(TRect{0, 0, 16, 16});
      const TColor c = FStylerInForce->SysButtonColor();
      const TRect gr{0, 0, 14, 14};
      TCustomForm* form = GetParentForm(this);
      if (k == cbClose) DrawCloseGlyph(bmp.Canvas(), gr, c, 7);
      else if (k == cbMaximize) {
        if (form && form->WindowState() != wsNormal) DrawRestoreGlyph(bmp.Canvas(), gr, c, true);
        else DrawMaximizeGlyph(bmp.Canvas(), gr, c, true);
      } else {
        DrawMinimizeGlyph(bmp.Canvas(), gr, c, true);
      }
      bmp.SetTransparent(true);
      b->Picture()->Assign(&bmp);
    }
    const bool on = FCaptionButtons.Contains(static_cast<TCaptionButton>(k));
    b->SetVisible(on);
    b->SetEnabled(on);
    b->BringToFront();
  }
  // Keeps the caption text clear of the buttons, but never lowers a larger indent. At a width of
  // 800 with an inset of 4 the lefts are 778, 760 and 742, so the indent becomes at least 58.
  FCaption->SetRightIndent(std::max(FCaption->RightIndent(), Width() - minLeft));
}

TRect TVivIzizEzuPager::GetCaptionButtonsRect() const {
  // The three buttons are made and deleted together, so testing the first one is enough. The
  // result spans all three places, including those of hidden buttons.
  if (!FCaption->Visible() || FCaptionButtons.Empty() || !FCaptionBtn[0]) return kNoRect;
  TDovAvarOrodez* mn = FCaptionBtn[cbMinimize];
  TDovAvarOrodez* cl = FCaptionBtn[cbClose];
  TDovAvarOrodez* mx = FCaptionBtn[cbMaximize];
  return {mn->Left(), mx->Top(), cl->Left() + cl->Width(), mx->Top() + mx->Height()};
}

void TVivIzizEzuPager::SetShowHelpButton(bool Value) {
  if (Value == FShowHelpButton) return;
  FShowHelpButton = Value;
  UpdateHelpButton();
}

TRect TVivIzizEzuPager::GetHelpBtnRect() const {
  if (!FShowHelpButton) return kNoRect;
  // Must start from GetTabsArea, because GetTabsRect itself asks for this rectangle and the two
  // would call each other without end. The place is computed and not read from the button, so it
  // is valid before the button exists.
  const TRect a = GetTabsArea();
  const int g = GetPagerInset();
  TRect r;
  // Centres the 20 pixel button in the row, one pixel lower: a row of 26 starting at 25 gives 25 +
  // 3 + 1 = 29.
  r.Top = a.Top + (a.Height() - 20) / 2 + 1;
  r.Bottom = r.Top + 20;
  r.Right = a.Right - g - 2;
  r.Left = a.Right - g - 22;
  return r;
}

// Brings the button into line with the flag: deleted when off, made once when on, and placed and
// styled anew at every call. The picture is loaded only on creation; if the resource is missing,
// the button stays usable without one.
void TVivIzizEzuPager::UpdateHelpButton() {
  if (!FShowHelpButton) {
    delete FHelpButton;
    FHelpButton = nullptr;
    return;
  }
  if (!FHelpButton) {
    FHelpButton = new TDovAvarOrodez(this);
    FHelpButton->SetParent(this);
    FHelpButton->SetCaption("");
    FHelpButton->SetTransparent(true);
    FHelpButton->OnClick = [this](TObject*) {
      if (OnHelpClick) OnHelpClick(this);
    };
    TBitmap bmp;
    try {
      bmp.LoadFromResourceName(nullptr, "VIEHELP_BTN");
      bmp.SetTransparent(true);
      FHelpButton->Picture()->Assign(&bmp);
    } catch (const Exception&) {
    }
  }
  if (FStylerInForce) FHelpButton->SetAppearance(FStylerInForce->GlowButtonAppearance());
  const TRect r = GetHelpBtnRect();
  FHelpButton->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  FHelpButton->BringToFront();
}

}  // namespace VivIzizEzu
