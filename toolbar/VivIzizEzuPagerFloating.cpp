// The floating ribbon: the active page of a minimized ribbon shown in a pop-up under the
// tabs (TMinimizedRibbonWindow), and the page copy it holds.
#include <algorithm>

#include "foundation/DizStyleIF.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"
#include "toolbar/DizQuickAccessToolBar.h"
#include "toolbar/VivIzizEzuPager.h"
#include "toolbar/VivIzizEzuRibbonWindow.h"

namespace VivIzizEzu {

int GetPagerInset();

// Posted to the pager by the floating ribbon's hide timer: the window (and the timer) are
// freed once the timer's event has returned, never from inside it.
UINT FloatingRibbonFreeMessage() {
  static const UINT msg = RegisterWindowMessage("VIEFloatingRibbonFree");
  return msg;
}

// ---- the page copy --------------------------------------------------------------------------
TDizPage* TDizPage::CreateClone(TWinControl* AParent) {
  if (!AParent || !FPager) return nullptr;
  DestroyClone();
  FSavedAutoPosition = FAutoPosition;
  FAutoPosition = false;
  auto* c = new TDizPage(AParent);
  c->FCloneOf = this;
  FClone = c;
  c->FPager = FPager;  // linked, but not one of the pager's pages
  c->FAutoPosition = false;
  c->SetParent(AParent);
  c->FCaption = FCaption;
  c->Font()->Assign(Font());
  c->SetShowHint(ShowHint());
  c->ShortCutHintPos = ShortCutHintPos;
  c->OnMouseDown = OnMouseDown;
  c->OnMouseMove = OnMouseMove;
  c->OnMouseUp = OnMouseUp;
  int h = FPager->ExpandedPagerHeight();
  if (FPager->Caption()->Visible()) h -= FPager->Caption()->Height();
  h -= FPager->TabSettings()->Height() + GetPagerInset() + 1;
  c->SetBounds(0, 0, Width(), std::max(0, h));
  c->FTransferGuard = true;
  PopulateClone();
  c->FTransferGuard = false;
  c->SetAutoPosition(true);
  return c;
}

void TDizPage::PopulateClone() {
  if (!FClone) return;
  FClone->FToolBars->AssignList(FToolBars.get());
  FTransferGuard = true;
  for (int i = 0; i < FToolBars->Count(); ++i) GetVivIzizEzus(i)->SetParent(FClone);
  FTransferGuard = false;
  // The bars came from the page of a minimized ribbon, no height to give their buttons:
  // each button is sized again for the copy's height before the bars are laid out, so
  // the copy shows them as the expanded page did.
  for (int i = 0; i < FToolBars->Count(); ++i) {
    TDizCustomToolBar* t = GetVivIzizEzus(i);
    t->AdjustSizeOfAllButtons(false);
    t->SetControlsPosition(true);
  }
}

void TDizPage::UnPopulateClone() {
  if (!FClone) return;
  // The copy gives up its layout: it would lay out its remaining tool bars after every one
  // that leaves.
  FClone->FAutoPosition = false;
  FTransferGuard = true;
  FClone->FTransferGuard = true;
  const int n = std::min(FClone->FToolBars->Count(), FToolBars->Count());
  for (int i = 0; i < n; ++i) GetVivIzizEzus(i)->SetParent(this);
  FClone->FTransferGuard = false;
  FTransferGuard = false;
}

void TDizPage::DestroyClone() {
  UnPopulateClone();
  if (!FClone) return;
  TDizPage* c = FClone;
  FClone = nullptr;
  c->FCloneOf = nullptr;
  c->FPager = nullptr;
  delete c;
  FAutoPosition = FSavedAutoPosition;
  // Fitted anew: a width change runs the page's fitting.
  SetBounds(Left(), Top(), Width() - 1, Height());
  SetBounds(Left(), Top(), Width() + 1, Height());
}

// ---- the window -----------------------------------------------------------------------------
TMinimizedRibbonWindow::TMinimizedRibbonWindow(TComponent* AOwner) : TCustomForm(AOwner), FOwner(AOwner) {
  HideOnDeActivate = true;
  FHideTimer = new TTimer(nullptr);
  FHideTimer->SetEnabled(false);
  FHideTimer->SetInterval(1);
  FHideTimer->SetOnTimer([this](TObject* S) { HideTimerOnTime(S); });
  SetBounds(Left(), Top(), 0, 0);
}

TMinimizedRibbonWindow::~TMinimizedRibbonWindow() { delete FHideTimer; }

void TMinimizedRibbonWindow::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  Params.Style = (Params.Style & ~DWORD(WS_CHILD)) | WS_POPUP;
  Params.WndParent = nullptr;
  if (FPager) {
    HWND top = GetAncestor(FPager->Handle(), GA_ROOT);
    if (top) Params.WndParent = top;
  }
  if (IsXPOrLater()) Params.WindowClass.style |= CS_DROPSHADOW;
}

bool TMinimizedRibbonWindow::GetHideOnDeActivate() { return CloseQuery() && HideOnDeActivate; }

HWND TMinimizedRibbonWindow::GetParentWnd() const {
  auto* c = dynamic_cast<TWinControl*>(FOwner);
  return c && c->HandleAllocated() ? GetAncestor(c->Handle(), GA_ROOT) : nullptr;
}

void TMinimizedRibbonWindow::SetWindowSize() {
  if (!FPage) return;
  SetBounds(Left(), Top(), FPage->Width() + 3, FPage->Height() + 3);
  FPage->SetBounds(2, 0, FPage->Width(), FPage->Height());
}

void TMinimizedRibbonWindow::HideTimerOnTime(TObject*) {
  Hide();
  FHideTimer->SetEnabled(false);
  if (FPager && FPager->HandleAllocated()) PostMessage(FPager->Handle(), FloatingRibbonFreeMessage(), 0, 0);
}

void TMinimizedRibbonWindow::Paint() {
  TCustomForm::Paint();
  TRect r = ClientRect();
  r = TRect{r.Left - 4, r.Top - 4, r.Right + 4, r.Bottom + 4};
  Canvas()->Pen()->SetColor(Color());
  Canvas()->Brush()->SetColor(Color());
  Canvas()->Rectangle(r);
}

void TMinimizedRibbonWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ACTIVATE) {
    WMActivate(Message);
    return;
  }
  TCustomForm::WndProc(Message);
}

void TMinimizedRibbonWindow::WMActivate(TMessage& Message) {
  if (!Visible()) return;
  if (LOWORD(Message.WParam) != WA_INACTIVE) {
    // The first focusable tool bar of the copy takes the focus.
    if (FPage)
      for (int i = 0; i < FPage->GetVivIzizEzuCount(); ++i)
        if (TDizCustomToolBar* t = FPage->GetVivIzizEzus(i); t->CanFocus()) {
          t->SetFocus();
          break;
        }
  } else if (GetHideOnDeActivate()) {
    // Clicking the pager itself keeps the window; the pager's mouse handling decides.
    if (!(FPager && FPager->HandleAllocated() && GetFocus() == FPager->Handle())) FHideTimer->SetEnabled(true);
  }
  // The owner's caption stays active while the pop-up is.
  if (HWND top = GetParentWnd()) SendMessage(top, WM_NCACTIVATE, 1, 0);
}

// ---- the pager's side -----------------------------------------------------------------------
void TVivIzizEzuPager::CreateFloatingRibbon() {
  TDizPage* page = GetActivePage();
  if (!page) return;
  if (!FFloatingRibbon) {
    auto* w = new TMinimizedRibbonWindow(this);
    if (!Name().empty()) w->SetName(Name() + "_RibbonWindow");
    w->SetPager(this);
    w->SetBorderIcons(TBorderIcons{});
    w->SetBorderStyle(bsNone);
    w->SetFormStyle(fsStayOnTop);
    w->SetVisible(false);
    w->SetBounds(0, 0, 0, 0);
    w->SetAutoScroll(false);
    w->OnCloseQuery = [](TObject*, bool&) {};
    w->OnHide = [](TObject*) {};
    w->OnClose = [](TObject*, TCloseAction&) {};
    if (FStylerInForce) w->SetColor(FStylerInForce->PagerCaption()->BorderColor());
    FFloatingRibbon = w;
  }
  if (!FFloatingRibbon->Page()) FFloatingRibbon->SetPage(page->CreateClone(FFloatingRibbon));
}

void TVivIzizEzuPager::ShowFloatingRibbon() {
  if (!GetActivePage()) return;
  CreateFloatingRibbon();
  TMinimizedRibbonWindow* w = FFloatingRibbon;
  w->SetWindowSize();
  const int width = w->Width(), height = w->Height();
  w->SetBounds(w->Left(), w->Top(), 1, 1);
  w->Show();
  const TPoint at = ClientToScreen(TPoint{GetDizPageRect().Left - 2, GetTabsArea().Bottom});
  w->SetBounds(at.X, at.Y, width, height);
}

void TVivIzizEzuPager::HideFloatingRibbon() {
  if (!FFloatingRibbon) return;
  FFloatingRibbon->Hide();
  DestroyFloatingRibbon();
}

void TVivIzizEzuPager::DestroyFloatingRibbon() {
  if (!FFloatingRibbon) return;
  TMinimizedRibbonWindow* w = FFloatingRibbon;
  FFloatingRibbon = nullptr;
  // Tips shown on the copy's tool bars go with the window.
  if (TDizPage* copy = w->Page(); copy && copy->KeyTipMode()) copy->HideShortCutHintOfAllToolBars();
  for (int i = 0; i < GetVivIzizEzuPageCount(); ++i)
    if (GetDizPages(i)->Clone() == w->Page()) GetDizPages(i)->DestroyClone();
  delete w;
}

bool TVivIzizEzuPager::IsFloatingRibbonShowing() const {
  return FFloatingRibbon && FFloatingRibbon->Visible() && !Expanded();
}

int TVivIzizEzuPager::ExpandedPagerHeight() const {
  // Without the quick-access tool bar below the ribbon: the page area never holds it.
  if (!FExpanded) return FExpandedHeight;
  if (FHideState) {
    const TDizCustomQuickAccessToolBar* q = QuickAccessToolBar();
    return FHeightBeforeHide - (q && q->FullSize() && FQATVisibleBeforeHide ? GetQATHeight() : 0);
  }
  return Height() - (GetShowQATBelow() ? GetQATHeight() : 0);
}

}  // namespace VivIzizEzu
