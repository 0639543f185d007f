// The ribbon pager as the caption of its form: hide state for a narrow form, border
// transparency to hit testing, the application button's repaint and the MDI buttons of
// the form's maximized MDI child beside the tabs.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/Forms.h"
#include "platform/rtl/IniFiles.h"
#include "toolbar/DizQuickAccessToolBar.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"
#include "toolbar/VivIzizEzuDraw.h"
#include "toolbar/VivIzizEzuPager.h"

namespace VivIzizEzu {

namespace {
constexpr TRect kNone{-1, -1, -1, -1};
constexpr int kMDIButton = 16, kMDIGap = 2;

bool Designing(const TComponent* C) { return C->ComponentState().Contains(csDesigning); }

TControl* ShapeButton(TWinControl* Owner) {
  for (int i = 0; i < Owner->ControlCount(); ++i)
    if (std::string(Owner->Controls(i)->ClassName()) == "TDizShapeButton") return Owner->Controls(i);
  return nullptr;
}

// The one form whose window procedure is chained for a pager's MDI buttons. The previous
// procedure is kept here: the form's user data and its window region stay the form's own.
struct TMDIWatch {
  HWND Form = nullptr;
  WNDPROC Previous = nullptr;
  TVivIzizEzuPager* Pager = nullptr;
};
TMDIWatch gMDIWatch;

LRESULT PagerMDIFormProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_WINDOWPOSCHANGED && Wnd == gMDIWatch.Form && gMDIWatch.Pager) gMDIWatch.Pager->Invalidate();
  WNDPROC previous = Wnd == gMDIWatch.Form ? gMDIWatch.Previous : nullptr;
  return previous ? CallWindowProc(previous, Wnd, Msg, WParam, LParam) : DefWindowProc(Wnd, Msg, WParam, LParam);
}

void UnwatchMDIForm() {
  if (gMDIWatch.Form && IsWindow(gMDIWatch.Form) &&
      reinterpret_cast<WNDPROC>(GetWindowLongPtr(gMDIWatch.Form, GWL_WNDPROC)) == &PagerMDIFormProc) {
    SetWindowLongPtr(gMDIWatch.Form, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(gMDIWatch.Previous));
    gMDIWatch = TMDIWatch{};
  } else {
    // Another procedure was chained over ours: ours keeps passing messages on.
    gMDIWatch.Pager = nullptr;
  }
}
}  // namespace

// A pager being freed gives the watched form its procedure back.
void ForgetPagerMDIWatch(TVivIzizEzuPager* Pager) {
  if (gMDIWatch.Pager == Pager) UnwatchMDIForm();
}

// ---- hide state ---------------------------------------------------------------------------
void TVivIzizEzuPager::SetHideState(bool Value) {
  if (Value == FHideState) return;
  TControl* shape = ShapeButton(this);
  TDizCustomQuickAccessToolBar* qat = QuickAccessToolBar();
  if (Value) {
    FHeightBeforeHide = Height();
    FHideState = true;
    // Hiding a tool bar below the ribbon shrinks the pager; the caption height follows.
    FQATVisibleBeforeHide = qat && qat->Visible();
    if (qat) qat->SetVisible(false);
    SetHeight(FCaption->Height());
    if (shape) {
      FShapeVisibleBeforeHide = shape->Visible();
      shape->SetVisible(false);
    }
  } else {
    FHideState = false;
    if (qat) qat->SetVisible(FQATVisibleBeforeHide);
    SetHeight(FHeightBeforeHide);
    if (shape) shape->SetVisible(FShapeVisibleBeforeHide);
  }
  Invalidate();
}

// ---- saved state ----------------------------------------------------------------------------
namespace {
std::unique_ptr<TCustomIniFile> OpenPagerStore(const TPersistence* P) {
  if (P->Location() == plIniFile) return std::make_unique<TIniFile>(P->Key());
  return std::make_unique<TRegistryIniFile>(P->Key());
}
}  // namespace

void TVivIzizEzuPager::OnPersistenceChanged(TObject*) {}

void TVivIzizEzuPager::SaveState() {
  if (!FPersistence->Active() || Designing(this)) return;
  std::unique_ptr<TCustomIniFile> ini = OpenPagerStore(FPersistence.get());
  const std::string& sec = FPersistence->Section();
  ini->WriteInteger(sec, "Minimized", FExpanded ? 0 : 1);
  ini->WriteInteger(sec, "ShowQATBelow", GetShowQATBelow() ? 1 : 0);
  ini->UpdateFile();
}

void TVivIzizEzuPager::LoadState() {
  if (!FPersistence->Active() || Designing(this)) return;
  std::unique_ptr<TCustomIniFile> ini = OpenPagerStore(FPersistence.get());
  const std::string& sec = FPersistence->Section();
  // Loading only ever minimizes and moves the tool bar below; 0 leaves the state as it is.
  if (ini->ReadInteger(sec, "Minimized", FExpanded ? 0 : 1) > 0) Collaps();
  if (ini->ReadInteger(sec, "ShowQATBelow", GetShowQATBelow() ? 1 : 0) > 0) SetShowQATBelow(true);
}

// ---- hit testing --------------------------------------------------------------------------
void TVivIzizEzuPager::WMNCHitTest(TMessage& Message) {
  TCustomControl::WndProc(Message);
  if (Designing(this)) return;
  POINT p{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
  ::ScreenToClient(Handle(), &p);
  if (p.y < 3 || p.x < 3 || p.x > Width() - 6) Message.Result = HTTRANSPARENT;
}

void TVivIzizEzuPager::UpdateShapeButton() {
  for (int i = 0; i < ControlCount(); ++i)
    if (std::string(Controls(i)->ClassName()) == "TDizShapeButton") Controls(i)->Invalidate();
}

// ---- MDI buttons --------------------------------------------------------------------------
TRect TVivIzizEzuPager::GetMDIButtonsRectRect() const {
  if (!FMDIButtonsShown || !FAutoMDIButtons) return kNone;
  const TRect tabs = GetTabsRect();
  int right = tabs.Right;
  if (FScroller.Visible && FScrollRight) right = FScrollRight->Left() + FScrollRight->Width();
  const int left = right + 2;
  return TRect{left, tabs.Top, left + 3 * (kMDIButton + kMDIGap) + 2, tabs.Bottom};
}

void TVivIzizEzuPager::SetMDIButtonsVisible(bool Value) {
  if (Value == FMDIButtonsShown) return;
  FMDIButtonsShown = Value;
  Invalidate();
}

void TVivIzizEzuPager::UpdateMDIButtonsShowing() {
  bool wanted = false;
  if (FAutoMDIButtons)
    if (TCustomForm* form = GetParentForm(this))
      if (TCustomForm* child = form->ActiveMDIChild()) wanted = child->WindowState() == wsMaximized;
  if (wanted == FMDIButtonsShown) return;
  FMDIButtonsShown = wanted;
  UpdateMDIButtons(true);
}

void TVivIzizEzuPager::UpdateMDIButtons(bool RebuildGlyphs) {
  if (Designing(this)) return;
  TCustomForm* form = GetParentForm(this);
  TCustomForm* child = form ? form->ActiveMDIChild() : nullptr;
  if (!FMDIButtonsShown || !FAutoMDIButtons || !form || form->BorderIcons().Empty() || !child ||
      child->WindowState() != wsMaximized) {
    for (TDovAvarOrodez* b : FMDIBtn)
      if (b) b->SetVisible(false);
    return;
  }
  for (int k : {int(cbClose), int(cbMinimize), int(cbMaximize)}) {
    if (FMDIBtn[k]) continue;
    auto* b = new TDovAvarOrodez(this);
    b->SetParent(this);
    b->SetCaption("");
    b->SetTransparent(true);
    b->SetBounds(0, 0, kMDIButton, kMDIButton);
    if (k == cbClose) b->OnClick = [this](TObject* S) { OnMDICloseBtnClick(S); };
    else if (k == cbMinimize) b->OnClick = [this](TObject* S) { OnMDIMinBtnClick(S); };
    else b->OnClick = [this](TObject* S) { OnMDIMaxBtnClick(S); };
    FMDIBtn[k] = b;
  }
  const TRect R = GetMDIButtonsRectRect();
  const int top = R.Top + (R.Height() - kMDIButton) / 2 - 4;
  TDovAvarOrodez* mn = FMDIBtn[cbMinimize];
  TDovAvarOrodez* rs = FMDIBtn[cbMaximize];
  TDovAvarOrodez* cl = FMDIBtn[cbClose];
  mn->SetBounds(R.Left, top, kMDIButton, kMDIButton);
  rs->SetBounds(mn->Left() + mn->Width() + kMDIGap, top, kMDIButton, kMDIButton);
  cl->SetBounds(rs->Left() + rs->Width() + kMDIGap, top, kMDIButton, kMDIButton);
  for (TDovAvarOrodez* b : FMDIBtn) {
    if (FStylerInForce) b->SetAppearance(FStylerInForce->GlowButtonAppearance());
  }
  if (FStylerInForce && RebuildGlyphs) {
    const TColor c = FStylerInForce->PagerCaption()->TextColor();
    for (int k = 0; k < 3; ++k) {
      TBitmap bmp;
      bmp.SetSize(14, 14);
      bmp.Canvas()->Brush()->SetColor(TColor(0xFF00FF));
      bmp.Canvas()->FillRect(TRect{0, 0, 16, 16});
      const TRect gr{0, 0, 14, 14};
      if (k == cbClose) DrawCloseGlyph(bmp.Canvas(), gr, c, 7);
      else if (k == cbMaximize) DrawRestoreGlyph(bmp.Canvas(), gr, c, true);
      else DrawMinimizeGlyph(bmp.Canvas(), gr, c, true);
      bmp.SetTransparent(true);
      FMDIBtn[k]->Picture()->Assign(&bmp);
    }
  }
  const TBorderIcons icons = child->BorderIcons();
  cl->SetEnabled(icons.Contains(biSystemMenu));
  mn->SetEnabled(icons.Contains(biMinimize));
  rs->SetEnabled(icons.Contains(biMaximize));
  for (TDovAvarOrodez* b : FMDIBtn) {
    b->SetVisible(true);
    b->BringToFront();
  }
}

namespace {
// The active MDI child the buttons act on: only while they are shown for a maximized one.
TCustomForm* MDIChildToActOn(TVivIzizEzuPager* P) {
  if (!P->AutoMDIButtons() || !P->MDIButtonsVisible()) return nullptr;
  TCustomForm* form = GetParentForm(P);
  TCustomForm* child = form ? form->ActiveMDIChild() : nullptr;
  return child && child->WindowState() == wsMaximized ? child : nullptr;
}
}  // namespace

void TVivIzizEzuPager::OnMDICloseBtnClick(TObject*) {
  TCustomForm* child = MDIChildToActOn(this);
  if (!child) return;
  child->Close();
  UpdateMDIButtonsShowing();
  UpdateMDIButtons(true);
}

void TVivIzizEzuPager::OnMDIMaxBtnClick(TObject*) {
  TCustomForm* child = MDIChildToActOn(this);
  if (!child) return;
  if (child->BorderIcons().Contains(biMaximize)) child->SetWindowState(wsNormal);
  UpdateMDIButtonsShowing();
  UpdateMDIButtons(true);
}

void TVivIzizEzuPager::OnMDIMinBtnClick(TObject*) {
  TCustomForm* child = MDIChildToActOn(this);
  if (child && child->BorderIcons().Contains(biMinimize)) child->SetWindowState(wsMinimized);
}

void TVivIzizEzuPager::SetAutoMDIButtons(bool Value) {
  if (Value == FAutoMDIButtons) return;
  FAutoMDIButtons = Value;
  if (Designing(this) || ComponentState().Contains(csLoading)) return;
  TCustomForm* form = GetParentForm(this);
  if (Value && form) {
    HWND wnd = form->Handle();
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtr(wnd, GWL_WNDPROC)) != &PagerMDIFormProc) {
      if (gMDIWatch.Form) UnwatchMDIForm();
      gMDIWatch.Form = wnd;
      gMDIWatch.Previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(wnd, GWL_WNDPROC));
      SetWindowLongPtr(wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&PagerMDIFormProc));
    }
    gMDIWatch.Pager = this;
  } else if (!Value && gMDIWatch.Pager == this) {
    // The form gets its procedure back; its window region (the rounded corners of a
    // ribbon form) is the form's own and stays.
    UnwatchMDIForm();
    Invalidate();
  }
  SetAllPagesPosition();
  UpdateTabSizes();
  UpdateMDIButtons(true);
}

}  // namespace VivIzizEzu

// ---- the parent form's procedure ------------------------------------------------------------
namespace VivIzizEzu {

// One link of the form's procedure chain: the procedure the form had before, and the pager
// it serves. A pager that goes while another procedure is chained over this link leaves it
// in place as a plain pass-through (Pager cleared), so nobody's procedure is lost.
struct TPagerFormHook {
  std::function<void(TMessage&)> Previous;
  TControl* Form = nullptr;
  TVivIzizEzuPager* Pager = nullptr;
};

namespace {
struct TPagerFormDispatch {
  std::shared_ptr<TPagerFormHook> Hook;
  void operator()(TMessage& Message) const {
    std::shared_ptr<TPagerFormHook> keep = Hook;
    if (keep->Pager && keep->Pager->SubclassProc(Message)) return;
    if (keep->Previous) keep->Previous(Message);
    else keep->Form->WndProc(Message);
    if (keep->Pager) keep->Pager->AfterFormMessage(Message);
  }
};

TCustomForm* FormAbove(TControl* C) {
  for (TControl* p = C->Parent(); p; p = p->Parent())
    if (auto* f = dynamic_cast<TCustomForm*>(p)) return f;
  return nullptr;
}
}  // namespace

void TVivIzizEzuPager::CreateWnd() {
  TCustomControl::CreateWnd();
  if (Designing(this)) {
    if (FFreshlyDropped && !Name().empty()) CreateDefaultPages();
    return;
  }
  HookParentForm();
}

void TVivIzizEzuPager::HookParentForm() {
  TCustomForm* form = FormAbove(this);
  if (form == FHookedForm) return;
  UnhookParentForm();
  if (!form) return;
  FFormHook = std::make_shared<TPagerFormHook>();
  FFormHook->Form = form;
  FFormHook->Pager = this;
  FFormHook->Previous = form->WindowProc;
  form->WindowProc = TPagerFormDispatch{FFormHook};
  FHookedForm = form;
  form->FreeNotification(this);
}

void TVivIzizEzuPager::UnhookParentForm() {
  if (!FFormHook) return;
  std::shared_ptr<TPagerFormHook> hook = std::move(FFormHook);
  hook->Pager = nullptr;
  TCustomForm* form = FHookedForm;
  FHookedForm = nullptr;
  if (!form || form->ComponentState().Contains(csDestroying)) return;
  // The previous procedure comes back only while this link is the outermost one.
  if (auto* d = form->WindowProc.target<TPagerFormDispatch>(); d && d->Hook == hook) form->WindowProc = hook->Previous;
  form->RemoveFreeNotification(this);
}

bool TVivIzizEzuPager::IsFocusInsidePager() const {
  if (!HandleAllocated()) return false;
  HWND f = GetFocus();
  return f && (f == const_cast<TVivIzizEzuPager*>(this)->Handle() || IsMyChild(f));
}

bool TVivIzizEzuPager::SubclassProc(TMessage& Message) {
  if (Message.Msg != CM_MOUSEWHEEL || !EnableWheel || !FExpanded || !HandleAllocated()) return false;
  POINT p{Message.XPos(), Message.YPos()};
  ::ScreenToClient(Handle(), &p);
  if (p.x < 0 || p.y < 0 || p.x >= ClientWidth() || p.y >= ClientHeight() || IsFocusInsidePager()) return false;
  if (static_cast<SHORT>(HIWORD(Message.WParam)) > 0) PrevActivePage();
  else NextActivePage();
  Message.Result = 1;
  return true;
}

void TVivIzizEzuPager::AfterFormMessage(TMessage& Message) {
  const WPARAM cmd = Message.WParam & 0xFFF0;
  if (Message.Msg == WM_MOVING || Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_SIZE ||
      (Message.Msg == WM_SYSCOMMAND && (cmd == SC_MAXIMIZE || cmd == SC_MINIMIZE)))
    HideShortCutHintOfAllPages(true);
}

// ---- design time ----------------------------------------------------------------------------
// A pager dropped on a form in the designer starts with three pages named after it.
void TVivIzizEzuPager::CreateDefaultPages() {
  FFreshlyDropped = false;
  for (int i = 0; i < ComponentCount(); ++i)
    if (std::string(Components(i)->ClassName()) == "TDizPage") return;
  TComponent* owner = Owner() ? Owner() : this;
  for (int i = 1; i <= 3; ++i) {
    auto* page = new TDizPage(owner);
    page->SetName(Name() + std::to_string(i));
    page->SetCaption(page->Name());
    page->SetVivIzizEzuPager(this);
  }
  SetActivePageIndex(0);
}

}  // namespace VivIzizEzu
