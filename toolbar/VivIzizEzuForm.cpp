// The office-style ribbon form: its frame, sizing borders, maximized place and the
// narrow-width caption-only ribbon.
#include "toolbar/VivIzizEzuForm.h"

#include "foundation/DizStyleIF.h"
#include "platform/gdi/Regions.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"
#include "toolbar/VivIzizEzuPager.h"

namespace VivIzizEzu {

namespace {
constexpr int kNarrowWidth = 300;  // below it the ribbon shows only its caption bar
constexpr int kFixedFrame = 3;     // a fixed window frame's width (SM_CXDLGFRAME)

bool Designing(const TComponent* C) { return C->ComponentState().Contains(csDesigning); }
}  // namespace

TVivIzizEzuForm::TVivIzizEzuForm(TComponent* AOwner) : TForm(AOwner) {
  // A glass form needs desktop composition, which X11 and SDL do not have: the
  // composition query always answers off, so the form is framed for good.
  FGlassForm = false;
  FLastWindowState = wsNormal;
  SetBorderStyle(bsSingle);
}

TVivIzizEzuPager* TVivIzizEzuForm::Pager() const {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* p = dynamic_cast<TVivIzizEzuPager*>(Controls(i))) return p;
  return nullptr;
}

TColor TVivIzizEzuForm::BorderColor() const {
  if (TVivIzizEzuPager* p = Pager())
    if (TCustomVivIzizEzuStyler* s = p->StylerInForce()) return s->FormBorderColor();
  return RGB(128, 128, 128);
}

void TVivIzizEzuForm::CreateParams(TCreateParams& Params) {
  if (BorderStyle() != bsSingle) SetBorderStyle(bsSingle);
  TForm::CreateParams(Params);
  if (FGlassForm) return;
  Params.Style = (Params.Style & ~DWORD(WS_CAPTION)) | WS_POPUP | WS_SYSMENU;
  if (!Designing(this) && IsXPOrLater()) Params.WindowClass.style |= CS_DROPSHADOW;
}

bool TVivIzizEzuForm::IsFullMaximized() const {
  if (WindowState() != wsMaximized) return false;
  if (Constraints()->MaxWidth() == 0 && Constraints()->MaxHeight() == 0) return true;
  TRect work;
  if (Parent()) {
    const TPoint origin = Parent()->ClientToScreen(TPoint{0, 0});
    work = Screen->MonitorFromPoint(origin)->WorkareaRect();
  } else {
    work = Screen->WorkAreaRect();
  }
  return Width() >= work.Width() - 10 && Height() >= work.Height() - 30;
}

void TVivIzizEzuForm::UpdateOnWindowStateChange() {
  // The glass frame is extended anew for a changed state; a framed form has none.
  if (!FGlassForm || WindowState() == FLastWindowState) return;
  FLastWindowState = WindowState();
  SendMessage(Handle(), WM_ACTIVATE, 1, 0);
  Realign();
}

void TVivIzizEzuForm::AdjustClientRect(TRect& Rect) {
  TForm::AdjustClientRect(Rect);
  if (!IsVista()) {
    Rect.Left += 1;
    Rect.Top += 1;
    Rect.Right -= 2;
    Rect.Bottom -= 2;
  }
}

void TVivIzizEzuForm::Paint() {
  TForm::Paint();
  UpdateOnWindowStateChange();
  if (FGlassForm) return;
  TCanvas* C = Canvas();
  C->Brush()->SetStyle(bsClear);
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(BorderColor());
  // The outline is laid out for the window of a fixed frame, 3 pixels on each side around
  // the client area, whose rounded window region also leaves out the last column and row
  // of the client area; this caption-less pop-up has neither frame nor region, its window
  // is its client area, so the outline's rectangle is taken from the window that frame
  // would give for the part that shows. So the outline runs along the window's edges, as
  // there, instead of 7 pixels inside them.
  const bool full = WindowState() == wsMaximized && IsFullMaximized();
  const int shown = full ? 0 : 1;  // the column and row the rounded region leaves out
  const int W = ClientWidth() + 2 * kFixedFrame + shown, H = ClientHeight() + 2 * kFixedFrame + shown;
  if (full) C->Rectangle(0, 0, W - 6, H - 6);
  else C->RoundRect(0, 0, W - 7, H - 7, 8, 8);
  C->Brush()->SetStyle(bsSolid);
}

void TVivIzizEzuForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_DESTROY: FDestroyed = true; break;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(Message); return;
    case WM_NCHITTEST: WMNCHitTest(Message); return;
    case WM_SIZE: WMSize(Message); return;
    default: break;
  }
  TForm::WndProc(Message);
}

void TVivIzizEzuForm::WMGetMinMaxInfo(TMessage& Message) {
  TForm::WndProc(Message);
  auto* mm = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  if (!mm || FGlassForm || Designing(this)) return;
  TMonitor* monitor = Screen->MonitorFromWindow(Handle());
  if (!monitor) return;
  const TRect M = monitor->BoundsRect();
  const TRect W = monitor->WorkareaRect();
  // Before Vista the maximized frame reaches 3 pixels beyond the work area on each side.
  const int e = IsVista() ? 0 : 3;
  mm->ptMaxPosition = POINT{W.Left - M.Left - e, W.Top - M.Top - e};
  mm->ptMaxSize = POINT{W.Width() + 2 * e, W.Height() + 2 * e};
}

void TVivIzizEzuForm::WMNCHitTest(TMessage& Message) {
  TForm::WndProc(Message);
  if (Designing(this) || WindowState() != wsNormal) return;
  POINT p{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
  ::ScreenToClient(Handle(), &p);
  const int x = p.x, y = p.y, W = Width(), H = Height();
  LRESULT& r = Message.Result;
  if (y < 3) r = HTTOP;
  if (x < 3) r = HTLEFT;
  if (x > W - 12) r = HTRIGHT;
  if (y > H - 12) r = HTBOTTOM;
  if (x > W - 20 && y > H - 20) r = HTBOTTOMRIGHT;
  if (x < 20 && y < 20) r = HTTOPLEFT;
  if (x > W - 20 && y < 20) r = HTTOPRIGHT;
  if (x < 20 && y > H - 20) r = HTBOTTOMLEFT;
}

void TVivIzizEzuForm::WMSize(TMessage& Message) {
  if (!Designing(this) && HandleAllocated()) {
    // The window's new size (the control's bounds follow only after this message).
    RECT wr;
    GetWindowRect(Handle(), &wr);
    const int W = wr.right - wr.left, H = wr.bottom - wr.top;
    if (TVivIzizEzuPager* p = Pager()) {
      if (W < kNarrowWidth && !p->HideState()) p->SetHideState(true);
      else if (W > kNarrowWidth && p->HideState()) p->SetHideState(false);
    }
    if (!IsVista()) {
      // Before Vista the rounded corners are the window's own shape.
      const bool full = Message.WParam == SIZE_MAXIMIZED && IsFullMaximized();
      if (full) SetWindowRgn(Handle(), nullptr, Visible());
      else SetWindowRgn(Handle(), CreateRoundRectRgn(3, 3, W - 3, H - 3, 6, 6), Visible());
      Invalidate();
    }
  }
  TForm::WndProc(Message);
  // Redrawn whole: the border lies along the edges, which a size change moves.
  Invalidate();
}

void TVivIzizEzuForm::Activate() {
  TForm::Activate();
  FActivatedEarly = true;
}

void TVivIzizEzuForm::Loaded() {
  TForm::Loaded();
  if (FActivatedEarly && OnActivate) OnActivate(this);
  FActivatedEarly = false;
}

void DrawRibbonFormCorners(TVivIzizEzuPager* Pager, TCanvas* C) {
  auto* form = dynamic_cast<TVivIzizEzuForm*>(Pager->Parent());
  if (!form || IsVista() || (form->WindowState() == wsMaximized && form->IsFullMaximized())) return;
  TCustomVivIzizEzuStyler* s = Pager->StylerInForce();
  if (!s) return;
  const int W = Pager->Width();
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(s->FormBorderColor());
  C->MoveTo(0, 1);
  C->LineTo(0, 0);
  C->MoveTo(0, 0);
  C->LineTo(2, 0);
  C->MoveTo(W - 2, 0);
  C->LineTo(W - 1, 0);
  C->MoveTo(W - 1, 0);
  C->LineTo(W - 1, 2);
}

}  // namespace VivIzizEzu
