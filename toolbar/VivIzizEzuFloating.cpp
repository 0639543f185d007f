// VivIzizEzuFloating: the tool bar's own mouse handling, its drag (a loop of its own that
// slides it along and across the rows, tears it off and docks it elsewhere), floating in
// a TFloatingWindow with its row layout, and the floating window itself.
#include "toolbar/VivIzizEzuFloating.h"

#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"
#include "platform/win/WindowHints.h"
#include "toolbar/DizDockPanel.h"
#include "toolbar/VivIzizEzuStylers.h"

namespace VivIzizEzu {

namespace {
// Id of the timer that SetFloating starts on the tool bar's own window; FloatingTimerTick holds
// the work done on each tick.
constexpr UINT_PTR kFloatingTimerId = 500;
// Pixels the pointer must go past the panel's edge before a docked bar comes loose, so small
// overshoots while sliding leave it docked.
constexpr int kTearDistance = 26;
// Pixels by which MeasureDockTargets widens each panel's catch area.
constexpr int kDockReach = 15;

TControl* At(const TList* L, int I) { return static_cast<TControl*>(L->Get(I)); }

// Right and bottom are outside: {0, 0, 10, 20} holds X = 9 but not X = 10, so two rectangles that
// touch never both claim a point.
bool InRect(const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

// The search starts at the parent, so a form passed in is not its own answer; null gives null. For
// a floating bar the nearest form is its TFloatingWindow.
TCustomForm* FormAbove(TControl* C) {
  for (TWinControl* p = C ? C->Parent() : nullptr; p; p = p->Parent())
    if (auto* f = dynamic_cast<TCustomForm*>(p)) return f;
  return nullptr;
}

TRect ScreenRectOf(TWinControl* C) {
  const TPoint tl = C->ClientToScreen(TPoint{0, 0});
  return TRect{tl.X, tl.Y, tl.X + C->Width(), tl.Y + C->Height()};
}
}  // namespace

// ---- the floating window ----------------------------------------------------------------
void TFloatingWindow::Publish(TClassBuilder<TFloatingWindow>& P) {
  P.Component("DizCustomToolBar", &TFloatingWindow::DizCustomToolBar, &TFloatingWindow::SetDizCustomToolBar)
      .Int("BorderWidth", &TFloatingWindow::BorderWidth, &TFloatingWindow::SetBorderWidth, 2)
      .Int("BorderColor", &TFloatingWindow::BorderColor, &TFloatingWindow::SetBorderColor, TColor(clGray))
      .Consts(ColorConsts());
}

TFloatingWindow::TFloatingWindow(TComponent* AOwner) : TCustomForm(AOwner) {
  FBorderWidth = 2;
  FBorderColor = TColor(0x6D6D6D);
  FSavedCursor = crDefault;
}

TFloatingWindow::~TFloatingWindow() {
  // The back pointer is cleared only while it still names this window; Dock and Move have already
  // cut the link when they delete it.
  if (FToolBar && FToolBar->FFloatingWindow == this) FToolBar->FFloatingWindow = nullptr;
  FToolBar = nullptr;
}

void TFloatingWindow::Loaded() {
  TCustomForm::Loaded();
  // Taken after the base class has finished loading, so MouseMove restores the loaded cursor once
  // the pointer leaves the edges.
  FSavedCursor = Cursor();
}

// A managed utility window of its form: above the form, no task bar entry.
void TFloatingWindow::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  Params.ExStyle |= WS_EX_TOOLWINDOW;
}

void TFloatingWindow::WndProc(TMessage& Message) { TCustomForm::WndProc(Message); }

// The desktop is told to manage the window as a utility window of its form (transient for
// it, no taskbar entry, above the form only), not as an unmanaged pop-up.
void TFloatingWindow::CreateWnd() {
  TCustomForm::CreateWnd();
  // The property belongs to the window handle, so it is set here, where each new handle is made,
  // and not once in the constructor.
  SetProp(Handle(), kUtilityWindowHint, HANDLE(1));
}

void TFloatingWindow::SetBorderWidth(int Value) {
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  // Does nothing until a tool bar is attached; SetFloating sets the width first and sizes the
  // window itself later.
  SetWindowSize();
}

// The window follows the tool bar's size, never the reverse: resizing by mouse changes the row
// count, the bar takes its new size, and this wraps the window round it.
void TFloatingWindow::SetWindowSize() {
  if (!FToolBar) return;
  // One pixel more than the border on each side. With a border of 2, a 200 x 50 bar sits at (3, 3)
  // in a 206 x 56 window.
  const int b = FBorderWidth + 1;
  SetBounds(Left(), Top(), FToolBar->Width() + 2 * b, FToolBar->Height() + 2 * b);
  FToolBar->SetBounds(b, b, FToolBar->Width(), FToolBar->Height());
  Invalidate();
}

void TFloatingWindow::Paint() {
  TCustomForm::Paint();
  if (FBorderColor == clNone) return;
  TCanvas* c = Canvas();
  c->Pen()->SetColor(FBorderColor);
  c->Pen()->SetWidth(FBorderWidth);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(1, 1, Width(), Height());
  c->Pen()->SetWidth(1);
  const int b = FBorderWidth, W = Width(), H = Height();
  // One extra pixel just inside each corner of the frame. In a 206 x 56 window with border 2 they
  // are (2, 2), (203, 2), (2, 53) and (203, 53), in the gap SetWindowSize leaves round the bar.
  c->SetPixel(b, b, FBorderColor);
  c->SetPixel(W - b - 1, b, FBorderColor);
  c->SetPixel(b, H - b - 1, FBorderColor);
  c->SetPixel(W - b - 1, H - b - 1, FBorderColor);
}

void TFloatingWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomForm::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const int W = Width(), H = Height();
  // The edges are tried in the order right, bottom, left, top, so a corner belongs to the first
  // that matches. The reference is the edge's own coordinate, and MouseMove measures the pull from
  // there.
  if (X >= W - 5 && X <= W) {
    FEdge = rcRight, FRefX = W, FRefY = Y;
  } else if (Y >= H - 5 && Y <= H) {
    FEdge = rcBottom, FRefY = H, FRefX = X;
  } else if (X >= 0 && X <= 5) {
    FEdge = rcLeft, FRefX = 0, FRefY = Y;
  } else if (Y >= 0 && Y <= 5) {
    FEdge = rcTop, FRefY = 0, FRefX = X;
  } else {
    return;
  }
  FResizing = true;
  // 0 means no step yet in this drag, 1 that the last step made the window bigger along the
  // dragged axis, 2 that it made it smaller.
  FLastStep = 0;
}

void TFloatingWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomForm::MouseUp(Button, Shift, X, Y);
  FResizing = false;
  FLastStep = 0;
  FRefX = FRefY = 0;
}

// SetFloatingRows silently ignores a count out of range, so the count is compared before and after
// to learn whether the step took. Asking for 0 rows from 1 returns false.
bool TFloatingWindow::StepRows(int Rows) {
  const int before = FToolBar->FloatingRows();
  FToolBar->SetFloatingRows(Rows);
  return FToolBar->FloatingRows() != before;
}

void TFloatingWindow::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomForm::MouseMove(Shift, X, Y);
  const int W = Width(), H = Height();
  TCursor want = FSavedCursor;
  // The side edges are tested first, so they win over top and bottom in the corners, and the
  // cursor there shows a sideways resize.
  if ((X >= 0 && X <= 5) || (X >= W - 5 && X <= W)) want = crSizeWE;
  else if ((Y >= 0 && Y <= 5) || (Y >= H - 5 && Y <= H)) want = crSizeNS;
  if (Cursor() != want) SetCursor(want);
  // The button state is checked as well as FResizing, so a move with the left button up never
  // resizes.
  if (!FResizing || !Shift.Contains(ssLeft) || !FToolBar) return;
  // Read afresh on each move, so after a step the neighbouring counts R - 1 and R + 1 include the
  // layout that was just left.
  const int R = FToolBar->FloatingRows();
  const int b = FBorderWidth;
  int h = 0, w = 0;
  const int oldW = W, oldH = H;
  bool changed = false, undo = false;
  const bool horizontalEdge = FEdge == rcLeft || FEdge == rcRight;
  const int d = horizontalEdge ? X - FRefX : Y - FRefY;
  // Grow and shrink per edge: the row count that makes the window bigger across it.
  int growRows, shrinkRows;
  bool growTest, shrinkTest;
  // Sideways, a bigger window means fewer rows; up and down, it means more. The first step needs a
  // pull of more than 5 pixels, further steps the same way only 3. Example: right edge at 206 with
  // 3 rows, pointer at 212, d = 6, so the bar goes to 2 rows and FLastStep becomes 1.
  switch (FEdge) {
    case rcRight:
      growRows = R - 1, shrinkRows = R + 1;
      growTest = (d > 5 && FLastStep == 0) || (d >= 3 && FLastStep == 1);
      shrinkTest = (d < -5 && FLastStep == 0) || (d <= -3 && FLastStep == 2);
      break;
    case rcLeft:
      growRows = R - 1, shrinkRows = R + 1;
      growTest = (d < -5 && FLastStep == 0) || (d <= -3 && FLastStep == 1);
      shrinkTest = (d > 5 && FLastStep == 0) || (d >= 3 && FLastStep == 2);
      break;
    case rcBottom:
      growRows = R + 1, shrinkRows = R - 1;
      growTest = (d > 5 && FLastStep == 0) || (d >= 3 && FLastStep == 1);
      shrinkTest = (d < -5 && FLastStep == 0) || (d <= -3 && FLastStep == 2);
      break;
    default:
      growRows = R + 1, shrinkRows = R - 1;
      growTest = (d < -5 && FLastStep == 0) || (d <= -3 && FLastStep == 1);
      shrinkTest = (d > 5 && FLastStep == 0) || (d >= 3 && FLastStep == 2);
      break;
  }
  if (growTest) {
    changed = StepRows(growRows);
    if (changed) FLastStep = 1;
  } else if (shrinkTest) {
    changed = StepRows(shrinkRows);
    if (changed) FLastStep = 2;
  } else if (FLastStep == 1 && FToolBar->GetFloatingWindowSizes(shrinkRows, h, w)) {
    // Back over the previous size: the grow step is undone.
    bool back = false;
    // w and h are the size the bar would have with the previous count, and the step is undone once
    // the pointer lies within that size. Right edge with b = 2 and w = 150: at X <= 154. On the
    // left edge of a 206 wide window: at X >= 52.
    switch (FEdge) {
      case rcRight: back = X <= 2 * b + w; break;
      case rcLeft: back = X >= W - (2 * b + w); break;
      case rcBottom: back = Y <= 2 * (b + 1) + h; break;
      case rcTop: back = Y >= H - (2 * (b + 1) + h); break;
    }
    if (back) changed = StepRows(shrinkRows), undo = true;
  } else if (FLastStep == 2 && FToolBar->GetFloatingWindowSizes(growRows, h, w)) {
    bool back = false;
    // The mirror case after a shrink: growRows is the previous, bigger layout, and the pointer
    // must reach its edge again before it comes back.
    switch (FEdge) {
      case rcRight: back = X >= 2 * b + w; break;
      case rcLeft: back = X <= W - (2 * b + w); break;
      case rcBottom: back = Y >= 2 * b + h; break;
      case rcTop: back = Y <= H - (2 * b + h); break;
    }
    if (back) changed = StepRows(growRows), undo = true;
  }
  // With no step the reference stays where it is, so slow small moves add up until they pass the
  // threshold.
  if (!changed && !undo) return;
  switch (FEdge) {
    case rcRight: FRefX = Width(); break;
    case rcBottom: FRefY = Height(); break;
    case rcLeft:
      FRefX = 0;
      // Client coordinates move with the window, so the reference stays 0 and the window is
      // shifted to hold its right edge still. Left 400 and width 206 growing to 306 gives Left
      // 300; the right edge stays at 606.
      SetLeft(Left() + (oldW - Width()));
      break;
    case rcTop:
      FRefY = 0;
      SetTop(Top() + (oldH - Height()));
      break;
  }
  if (changed || horizontalEdge) Invalidate();
}

// ---- hit tests --------------------------------------------------------------------------
bool TDizCustomToolBar::PtOnDragGrip(int X, int Y) {
  // A bar on a page or one that floats has no grip; a floating bar is dragged by its caption
  // instead.
  if (!FStylerInForce || FStylerInForce->DragGripStyle() == dsNone || Page() || FState == tsFloating) return false;
  // The grip is a strip across the leading end: at the left when horizontal, at the top when
  // vertical.
  const TRect r = Horizontal() ? TRect{0, 0, FDragGripWidth, Height()} : TRect{0, 0, Width(), FDragGripWidth};
  return InRect(r, X, Y);
}

bool TDizCustomToolBar::PtOnPopupIndicator(int X, int Y) {
  if (!FShowPopupIndicator || !FShowRightHandle) return false;
  const TRect r = Horizontal() ? TRect{Width() - FPopupIndicatorWidth, 0, Width(), Height()}
                               : TRect{0, Height() - FPopupIndicatorWidth, Width(), Height()};
  return InRect(r, X, Y);
}

bool TDizCustomToolBar::PtOnGripCaption(int X, int Y) {
  if (FState != tsFloating) return false;
  TRect r = GetCaptionRect();
  // The caption ends where the first button begins, so a press on a button never starts a drag.
  // With both buttons shown, the customize button sets the limit.
  if (FShowOptionIndicator) r.Right = FWCustomizedBtnRect().Left;
  else if (FShowClose) r.Right = FWCloseBtnRect().Left;
  return InRect(r, X, Y);
}

bool TDizCustomToolBar::PtOnCloseBtn(int X, int Y) { return FState == tsFloating && InRect(FWCloseBtnRect(), X, Y); }

bool TDizCustomToolBar::PtOnCustomizedBtn(int X, int Y) {
  return FState == tsFloating && InRect(FWCustomizedBtnRect(), X, Y);
}

TDizCustomToolBarButton* TDizCustomToolBar::ButtonAtPos(int X, int Y) {
  for (int i = 0; i < FSequence->Count(); ++i) {
    auto* b = dynamic_cast<TDizCustomToolBarButton*>(At(FSequence.get(), i));
    if (!b || !b->Visible() || !b->Enabled()) continue;
    // FHidden counts only while docked; SetFloating brings all controls back before the bar
    // floats.
    if (FState == tsDocked && FHidden->IndexOf(b) >= 0) continue;
    // Both ends are inside here, unlike InRect, so a point on the border shared by two buttons
    // goes to the one that comes first in FSequence.
    if (X >= b->Left() && X <= b->Left() + b->Width() && Y >= b->Top() && Y <= b->Top() + b->Height()) return b;
  }
  return nullptr;
}

// ---- mouse ------------------------------------------------------------------------------
void TDizCustomToolBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (FMoving) return;
  if (Button == mbLeft && MDIMouseDown(X, Y)) return;
  const bool designing = IsDesigning();
  if (FState == tsDocked) {
    if (PtOnDragGrip(X, Y)) {
      // Returns only when the drag is over, since BeginMove runs its own message loop. A press on
      // the grip of a locked bar is still used up here and reaches no later test.
      if (!FLocked) BeginMove(Shift, X, Y);
      return;
    }
    if (!designing && PtOnPopupIndicator(X, Y)) {
      SetRightHandleDown(true);
      OptionIndicatorClick();
      return;
    }
  } else if (FState == tsFloating) {
    if (PtOnGripCaption(X, Y)) {
      // Set on the screen, not the control, so the cursor holds while the window follows the
      // pointer; EndMove sets it back.
      if (Screen && Screen->Cursor() != crSizeAll) Screen->SetCursor(crSizeAll);
      BeginMove(Shift, X, Y);
      return;
    }
    // The customize button acts on the press. The close button is only armed here and acts in
    // MouseUp; CMMouseLeave disarms it.
    if (PtOnCustomizedBtn(X, Y) && !FCustomizeDown) {
      FCustomizeDown = true;
      Invalidate();
      OptionIndicatorClick();
    } else if (PtOnCloseBtn(X, Y) && !FCloseDown) {
      FCloseDown = true;
      Invalidate();
    }
  }
  if (FState != tsFloating && FShowOptionIndicator && !FShowRightHandle && FShowCaption && !designing &&
      InRect(GetOptionIndicatorRect(), X, Y)) {
    SetOptionButtonDown(true);
    CapOptionIndicatorClick();
  }
}

void TDizCustomToolBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FMoving) return;
  MDIMouseMove(X, Y);
  // The cursor is left alone while the left button is down or the bar is locked, so a locked bar
  // never looks draggable.
  if (!Shift.Contains(ssLeft) && !FLocked) {
    if (PtOnDragGrip(X, Y)) {
      if (Cursor() != crSizeAll) SetCursor(crSizeAll);
    } else if (Cursor() == crSizeAll) {
      SetCursor(FSavedCursor);
    }
  }
  if (!IsDesigning()) {
    const bool onIndicator = PtOnPopupIndicator(X, Y);
    if (onIndicator != FRightHandleHot) SetRightHandleHot(onIndicator);
    if (FShowOptionIndicator && !FShowRightHandle && FState != tsFloating && FShowCaption) {
      const bool on = InRect(GetOptionIndicatorRect(), X, Y);
      if (on != FOptionBtnHot) SetOptionButtonHot(on);
    }
  }
  if (FState == tsFloating) {
    const bool c = PtOnCustomizedBtn(X, Y), x = PtOnCloseBtn(X, Y);
    // Both hot flags are compared first, so the bar is repainted only when one of them changes and
    // not on every mouse move.
    if (c != FCustomizeHot || x != FCloseHot) {
      FCustomizeHot = c;
      FCloseHot = x;
      Invalidate();
    }
  }
}

void TDizCustomToolBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (MDIMouseUp(X, Y)) return;
  if (FRightHandleDown) SetRightHandleDown(false);
  if (FOptionBtnDown) SetOptionButtonDown(false);
  if (FState == tsFloating) {
    if (FCustomizeDown) {
      FCustomizeDown = false;
      Invalidate();
    }
    if (FCloseDown) {
      // The flags are cleared before CloseBtnClick, which may dock the bar, delete the floating
      // window or run the OnClose handler.
      FCloseDown = false;
      FCloseHot = false;
      Invalidate();
      CloseBtnClick();
    }
  }
}

void TDizCustomToolBar::CMMouseLeave(TMessage& Message) {
  TCustomControl::WndProc(Message);
  if (Page() && !IsDesigning()) StartHoverFade(false);
  MDIMouseLeave();
  // During a drag the pointer can leave the bar for a moment; the cursor is then left as it is
  // until EndMove.
  if (!FMoving && Screen && Screen->Cursor() == crSizeAll) Screen->SetCursor(crDefault);
  if (!FMoving && Cursor() == crSizeAll) SetCursor(FSavedCursor);
  if (FRightHandleHot || FRightHandleDown) {
    SetRightHandleDown(false);
    SetRightHandleHot(false);
  }
  if (FState == tsFloating) {
    if (FCustomizeHot || FCustomizeDown || FCloseHot || FCloseDown) {
      FCustomizeHot = FCustomizeDown = FCloseHot = FCloseDown = false;
      Invalidate();
    }
  } else if (FOptionBtnHot || FOptionBtnDown) {
    SetOptionButtonDown(false);
    SetOptionButtonHot(false);
  }
}

// ---- the drag ---------------------------------------------------------------------------
TCustomForm* TDizCustomToolBar::FloatingParentForm() const {
  // The form of the last dock panel comes first, so a bar torn off a panel stays tied to the form
  // it came from.
  if (TCustomForm* f = FormAbove(FLastDockPanel)) return f;
  // Never docked: the form that owns the tool bar, else the one it stands on.
  for (TComponent* o = Owner(); o; o = o->Owner())
    if (auto* f = dynamic_cast<TCustomForm*>(o)) return f;
  // While floating, the form above the bar is the floating window itself, which cannot serve as
  // its own parent form, so the answer is null.
  if (FState != tsFloating) return FormAbove(const_cast<TDizCustomToolBar*>(this));
  return nullptr;
}

bool TDizCustomToolBar::AcceptableDockPanel(TWinControl* Panel) {
  auto* p = dynamic_cast<TDizDockPanel*>(Panel);
  if (!p || !FDockableTo.Contains(p->DockAlign())) return false;
  // A panel with locked height must already have a row that takes this bar. The test is skipped at
  // design time and until the panel's properties are loaded.
  if (p->LockHeight() && !p->IsDesigning() && p->PropertiesLoaded()) return p->IsAllowedInAnyRow(this) >= 0;
  return true;
}

void TDizCustomToolBar::AddDockTargets(TWinControl* Root) {
  // The bar itself, whatever it contains and anything not showing are left out, with everything
  // below them.
  if (!Root || Root == this || ContainsControl(Root) || !Root->Showing()) return;
  if (auto* panel = dynamic_cast<TDizDockPanel*>(Root)) {
    // Panels are never searched for panels inside them. The rectangle stays empty until
    // MeasureDockTargets fills it.
    if (AcceptableDockPanel(panel)) FDockTargets.push_back({panel, TRect{}});
    return;
  }
  if (FDockMode == dmParentDockPanelOnly) return;
  for (int i = 0; i < Root->ControlCount(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(Root->Controls(i));
    if (!w) continue;
    // In this mode just the panels directly under the root are taken; other containers are not
    // entered.
    if (FDockMode == dmAllParentDockPanels && !dynamic_cast<TDizDockPanel*>(w)) continue;
    AddDockTargets(w);
  }
}

void TDizCustomToolBar::MeasureDockTargets() {
  // Each area is widened towards the side where the bar would come in, so even a panel with no
  // height can be hit. A top panel ending at 100 catches the pointer down to 115.
  for (TDockTarget& t : FDockTargets) {
    TRect r = ScreenRectOf(t.Panel);
    switch (static_cast<TDizDockPanel*>(t.Panel)->DockAlign()) {
      case daLeft: r.Right += kDockReach; break;
      case daTop: r.Bottom += kDockReach; break;
      case daRight: r.Left -= kDockReach; break;
      case daBottom: r.Top -= kDockReach; break;
    }
    t.Rect = r;
  }
}

void TDizCustomToolBar::FillDockTargets() {
  FDockTargets.clear();
  TWinControl* root = nullptr;
  // The root decides how far the search goes: the last panel alone, that panel's parent, or the
  // whole form. The first two need a last panel and otherwise fall back to the form.
  if (FDockMode == dmParentDockPanelOnly && FLastDockPanel) root = FLastDockPanel;
  else if (FDockMode == dmAllParentDockPanels && FLastDockPanel && FLastDockPanel->Parent())
    root = FLastDockPanel->Parent();
  else root = FloatingParentForm();
  AddDockTargets(root);
  MeasureDockTargets();
}

// Runs the whole drag before it returns. The loop ends when the button goes up, the window is
// gone, the capture passes to another window or the application quits.
void TDizCustomToolBar::BeginMove(TShiftState Shift, int X, int Y) {
  if (FMoving) return;
  FillDockTargets();
  // The grab point is in the bar's own coordinates; Move keeps this point under the pointer.
  FGrab = TPoint{X, Y};
  HWND h = Handle();
  SetCapture(h);
  FMoving = true;
  // The window handle stays across a change of parent while the drag runs.
  TControlState st = ControlState();
  st.Include(csDocking);
  SetControlState(st);
  while (FMoving && IsWindow(h) && GetCapture() == h) {
    MSG m;
    const BOOL got = GetMessage(&m, nullptr, 0, 0);
    if (got == -1) break;  // a failed read: the drag ends rather than spin on garbage
    if (!got) {
      // The quit message was taken by this inner loop, so it is posted again for the outer loop to
      // end as well.
      PostQuitMessage(int(m.wParam));
      break;
    }
    if (m.message == WM_MOUSEMOVE) {
      POINT p;
      // The position is read afresh: the bar may have moved since the message was queued, and its
      // client coordinates would then be out of date.
      GetCursorPos(&p);
      const TPoint c = ScreenToClient(TPoint{p.x, p.y});
      Move(Shift, c.X, c.Y);
      continue;
    }
    if (m.message == WM_LBUTTONUP) {
      // The button message is used up here and not dispatched, so this release does not reach
      // MouseUp.
      EndMove();
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // Covers the other ways out of the loop. After a normal release it runs a second time, which
  // changes nothing.
  EndMove();
}

void TDizCustomToolBar::EndMove() {
  if (Screen && Screen->Cursor() == crSizeAll) Screen->SetCursor(crDefault);
  FMoving = false;
  TControlState st = ControlState();
  st.Exclude(csDocking);
  SetControlState(st);
  // Released only if the bar still holds the capture, so a window that has taken it since keeps
  // it.
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  FDockTargets.clear();
}

void TDizCustomToolBar::Move(TShiftState, int X, int Y) {
  if (!FMoving) return;
  bool tear = false;
  // The mouse on the screen, before this step moves anything.
  const TPoint sp = ClientToScreen(TPoint{X, Y});
  auto* panel = dynamic_cast<TDizDockPanel*>(FDockPanel);
  if (FState == tsDocked && panel) {
    // Remembered because the SetTop or SetLeft below may put the bar in another row. Only a bar
    // that stayed in its row can be torn off across the rows.
    const int row = FRow;
    if (IsHorizontal(FPosition)) {
      const int before = Left();
      const int newLeft = X - FGrab.X + Left();
      SetLeft(newLeft);
      // With Y between 0 and the height the bar keeps its row; beyond that it is pushed by the
      // overshoot. At height 30, Y = 34 asks for a Top 4 lower.
      if (Y > Height()) SetTop(Top() + (Y - Height()));
      else if (Y < 0) SetTop(Top() + Y);
      // Top() + Y is the pointer's place in the panel. In a panel 60 high, a bar whose Top stays
      // at 30 tears at Y = 57, since 87 > 60 + 26.
      if ((Y > Height() && FRow == row && Top() + Y > panel->Height() + kTearDistance) ||
          (Y < 0 && FRow == row && Top() + Y < -kTearDistance))
        tear = true;
      // A Left other than the one asked for means the slide was stopped. Past the left end the
      // pointer counts: with the bar at 0 before the step, X = -30 tears it off, X = -20 does not.
      if (Left() != newLeft && !tear) {
        if (newLeft > Width()) tear = newLeft > panel->Width() + kTearDistance;
        else tear = X < 0 && X + before < -kTearDistance;
      }
      RECT a{Width() - 2, 0, Width(), 2}, b{Width() - 2, Height() - 2, Width(), Height()};
      InvalidateRect(Handle(), &a, FALSE);
      InvalidateRect(Handle(), &b, FALSE);
    } else {
      // The same steps with the axes swapped: the slide runs down the panel and the rows lie side
      // by side.
      const int newTop = Y - FGrab.Y + Top();
      SetTop(newTop);
      if (X > Width()) SetLeft(Left() + (X - Width()));
      else if (X < 0) SetLeft(Left() + X);
      if ((X > Width() && FRow == row && Left() + X > panel->Width() + kTearDistance) ||
          (X < 0 && FRow == row && Left() + X < -kTearDistance))
        tear = true;
      if (Top() != newTop && !tear) {
        if (newTop > Height()) tear = newTop > panel->Height() + kTearDistance;
        else tear = newTop < -kTearDistance;
      }
      RECT a{0, Height() - 3, 3, Height()}, b{Width() - 3, Height() - 3, Width(), Height()};
      InvalidateRect(Handle(), &a, FALSE);
      InvalidateRect(Handle(), &b, FALSE);
    }
  } else if (FState == tsFloating && FFloatingWindow) {
    // The window moves by the pointer's distance from the grab point, so the caption stays under
    // the pointer.
    FFloatingWindow->SetBounds(FFloatingWindow->Left() + X - FGrab.X, FFloatingWindow->Top() + Y - FGrab.Y,
                               FFloatingWindow->Width(), FFloatingWindow->Height());
  }
  // A bar that may not float is never torn off, and a docked bar then leaves by the next line
  // before any other panel is looked at.
  if (!FAllowFloating) tear = false;
  if (!tear && FState != tsFloating) return;
  // The first target that holds the pointer wins, in the order they were collected. The present
  // parent is skipped, or a bar just torn off would dock where it already is.
  for (const TDockTarget& t : FDockTargets) {
    if (!InRect(t.Rect, sp.X, sp.Y) || t.Panel == Parent()) continue;
    TFloatingWindow* window = FFloatingWindow;
    SetParent(t.Panel);
    if (Parent() != t.Panel) return;  // refused
    // The old grab point belonged to the former layout. From here the bar's left end is kept one
    // pixel left of the pointer.
    FGrab.X = 1;
    if (window) {
      // The bar already sits in the panel, so the window is empty of it. Both links are cut before
      // the delete, leaving neither side with a pointer to the other.
      FFloatingWindow = nullptr;
      window->SetDizCustomToolBar(nullptr);
      delete window;
    }
    return;
  }
  if (FState == tsFloating) return;
  bool allow = true;
  // A handler can refuse by clearing allow; the bar then stays docked and the drag goes on.
  if (OnCanFloat) OnCanFloat(this, allow);
  if (!allow) return;
  SetFloating(0, 0, false);
  // A panel may change size when the bar leaves it, so the catch areas are measured again for the
  // rest of the drag.
  MeasureDockTargets();
}

// ---- floating ---------------------------------------------------------------------------
void TDizCustomToolBar::SetFloating(int X, int Y, bool UsePoint) {
  // Does nothing for a bar on a page or one already floating, so there is never a second window.
  if (Page() || FFloatingWindow || FState == tsFloating) return;
  auto* w = new TFloatingWindow(Owner());
  w->SetBorderIcons(TBorderIcons{});
  w->SetBorderStyle(bsNone);
  w->SetFormStyle(fsStayOnTop);
  w->SetPosition(poDesigned);
  w->SetBorderWidth(FStylerInForce->FloatingWindowBorderWidth());
  w->SetBorderColor(FStylerInForce->FloatingWindowBorderColor());
  const TColor to = FStylerInForce->Color()->ColorTo();
  // The end colour of the styler's gradient is preferred; clNone there means the plain colour is
  // used.
  w->SetColor(to != clNone ? to : FStylerInForce->Color()->Color());
  TPoint target{X, Y};
  if (!UsePoint) {
    POINT p;
    GetCursorPos(&p);
    target = TPoint{p.x, p.y};
  }
  // Measured while the bar is still docked, because it becomes the height of each floating row in
  // GetFloatingWindowSizes.
  FDockedThickness = GetSizeAtDock(true);
  UnHideAllControls();
  // Set before the change of parent, so code that runs during SetParent already finds the window.
  FFloatingWindow = w;
  w->HandleNeeded();  // a drag's window moves into it
  SetParent(w);
  w->SetDizCustomToolBar(this);
  // Needs the tool bar attached on the line before, and must come before the clamping below, which
  // uses the final size.
  w->SetWindowSize();
  // Inside the work area: a stored or far-off point never puts the window out of reach.
  const TRect wa = Screen ? Screen->WorkAreaRect() : TRect{0, 0, 0, 0};
  if (wa.Width() > 0 && wa.Height() > 0) {
    // The left limit is applied last, so a window wider than the work area keeps its left end in
    // view. With a work area from 0 to 1920 and a width of 206, a target of 1900 becomes 1714.
    target.X = std::max(wa.Left, std::min(target.X, wa.Right - w->Width()));
    target.Y = std::max(wa.Top, std::min(target.Y, wa.Bottom - w->Height()));
  }
  w->SetBounds(target.X, target.Y, w->Width(), w->Height());
  FParentForm = FloatingParentForm();
  // While the parent form is hidden the window stays hidden too, and FPendingShow lets
  // FloatingTimerTick show it later.
  if ((FParentForm && !FParentForm->Visible()) || w->Visible()) {
    w->Hide();
    FPendingShow = true;
  } else {
    w->Show();
  }
  // The timer looks at the parent form every 40 milliseconds; 0 is kept if it could not be
  // started.
  FFloatingTimer = SetTimer(Handle(), kFloatingTimerId, 40, nullptr) ? kFloatingTimerId : 0;
}

void TDizCustomToolBar::FloatingTimerTick() {
  if (!FFloatingWindow || !FParentForm) return;
  if (!FParentForm->Visible() && FFloatingWindow->Visible()) {
    // FPendingShow marks a window hidden because of its form. CloseBtnClick hides without setting
    // it, so a bar closed by the user is not brought back by the next tick.
    FFloatingWindow->Hide();
    FPendingShow = true;
  } else if (FParentForm->Visible() && !FFloatingWindow->Visible() && FPendingShow) {
    FPendingShow = false;
    FFloatingWindow->Show();
  }
}

void TDizCustomToolBar::Dock(TWinControl* Panel) {
  if (!Panel) return;
  const bool wasFloating = FState == tsFloating;
  TFloatingWindow* window = FFloatingWindow;
  SetParent(Panel);
  // SetParent can be refused; the window is deleted only once the bar really sits in the panel, or
  // the bar would lose its holder.
  if (wasFloating && window && Parent() == Panel) {
    FFloatingWindow = nullptr;
    window->SetDizCustomToolBar(nullptr);
    delete window;
  }
}

void TDizCustomToolBar::CloseBtnClick() {
  if (FState != tsFloating) return;
  // With automatic docking the bar goes back to its last panel, stays visible, and OnClose is not
  // called.
  if (FAutoDockOnClose && FLastDockPanel) {
    Dock(FLastDockPanel);
    return;
  }
  if (FFloatingWindow) FFloatingWindow->Hide();
  SetVisible(false);
  if (OnClose) OnClose(this);
}

// ---- floating layout --------------------------------------------------------------------
// The floating rows are measured over every control of the bar, shown or not, so that a
// control shown again later finds its room in the row count and width already chosen.
int TDizCustomToolBar::GetMaxFloatingRowCount() {
  const int n = FSequence->Count();
  int largest = 0;
  for (int i = 0; i < n; ++i) largest = std::max(largest, At(FSequence.get(), i)->Width());
  // The narrowest width that still holds the widest control. Three controls of 30 with FMinLength
  // 60 give W = 60; each needs its own row, so the answer is 3.
  const int W = std::max(largest + 2, FMinLength);
  int rows = 1, used = 2;
  for (int i = 0; i < n; ++i) {
    const int L = At(FSequence.get(), i)->Width();
    if (L > W - used) ++rows, used = 2;
    used += L;
    if (used >= W) ++rows, used = 2;
  }
  // A row filled exactly opens another even after the last control. One control of 60 with
  // FMinLength 0 gives W = 62 and 2 rows, cut back to 1 here.
  if (rows > 1 && n < rows) return n;
  return rows;
}

// Finds a width at which the controls fit in at most Rows rows. When the count is out of range it
// returns false and leaves both results untouched.
bool TDizCustomToolBar::GetFloatingWindowSizes(int Rows, int& AHeight, int& AWidth) {
  if (Rows < 1 || Rows > GetMaxFloatingRowCount()) return false;
  int largest = 0;
  for (int i = 0; i < FSequence->Count(); ++i) largest = std::max(largest, At(FSequence.get(), i)->Width());
  // Any single control fits in a row of its own from the start, so widening by 10 at a time must
  // end, at the latest with all controls in one row.
  int width = std::max(largest + 4, FMinLength);
  int slack = width;
  for (;;) {
    int rows = 1, used = 2;
    for (int i = 0; i < FSequence->Count() && rows <= Rows; ++i) {
      const int L = At(FSequence.get(), i)->Width();
      if (L > width - used - 2) {
        // The smallest spare room seen in any pass, so the trim below never takes more than the
        // final rows can give.
        slack = std::min(slack, width - used - 2);
        ++rows;
        used = 2;
      }
      used += L;
    }
    if (rows > Rows) {
      width += 10;
      continue;
    }
    AHeight = rows * FDockedThickness + FCaptionHeight;
    if (rows > 1) {
      slack = std::min(slack, width - used - 2);
      // Three controls of 30, FMinLength 40, Rows = 2: the width goes 40, 50, 60, 70 before two
      // rows suffice. The smallest spare is 6, so the result is 64, which is 2 + 60 + 2.
      width -= slack;
    }
    AWidth = width;
    return true;
  }
}

void TDizCustomToolBar::GetFloatingSizes(int& AHeight, int& AWidth) {
  // The stored count is clamped only for this call; FFloatingRows keeps its value even when fewer
  // rows are possible now.
  if (!GetFloatingWindowSizes(std::max(1, std::min(FFloatingRows, GetMaxFloatingRowCount())), AHeight, AWidth)) {
    AHeight = FDockedThickness + FCaptionHeight;
    AWidth = FMinLength;
  }
}

void TDizCustomToolBar::SetFloatingRows(int Count) {
  if (Count <= 0 || Count > GetMaxFloatingRowCount() || Count == FFloatingRows) return;
  FFloatingRows = Count;
  if (IsLoading()) return;
  // The controls are laid out first, because SetWindowSize takes its size from the bar. While
  // loading, only the count is stored.
  SetControlsPosition(true);
  if (FState == tsFloating && FFloatingWindow) FFloatingWindow->SetWindowSize();
}

}  // namespace VivIzizEzu
