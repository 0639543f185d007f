// The arrow buttons of the spin edit: TDizTimerSpeedButton (a speed button that repeats
// its click while held) and TDizSpinButton (the pair).
#include <algorithm>

#include "editors/DizSpin.h"
#include "foundation/DizThemeBinding.h"
#include "platform/gdi/Coordinates.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Edges.h"

// ---------------------------------------------------------------------------------------
// TDizTimerSpeedButton

TDizTimerSpeedButton::TDizTimerSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {
  OSVERSIONINFO info;
  if (GetVersionEx(&info))
    FIsWinXP = info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion >= 1);
}

// The timer's handler holds this, so the timer is stopped before the button's members go.
TDizTimerSpeedButton::~TDizTimerSpeedButton() {
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
}

void TDizTimerSpeedButton::SetTimerState(TTimeBtnStates Value) {
  if (Value == FTimeBtnState) return;
  FTimeBtnState = Value;
  Invalidate();
}

void TDizTimerSpeedButton::SetButtonOrientation(TButtonDirection Value) {
  if (Value == FButtonDirection) return;
  FButtonDirection = Value;
  Invalidate();
}

void TDizTimerSpeedButton::InvalidateParent() {
  if (Parent()) Parent()->Invalidate();
}

// Holding the button down repeats its click through a timer, which is created on the first press
// that allows repeating and then kept for later presses. TimerExpired does the repeating and
// MouseUp stops it.
void TDizTimerSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TSpeedButton::MouseDown(Button, Shift, X, Y);
  if (FTimeBtnState.Contains(tbAllowTimer)) {
    if (!FRepeatTimer) {
      FRepeatTimer = std::make_unique<TTimer>(nullptr);
      // The timer is held off until its handler and interval are set, so it cannot run with the
      // defaults of TTimer.
      FRepeatTimer->SetEnabled(false);
      FRepeatTimer->SetOnTimer([this](TObject* Sender) { TimerExpired(Sender); });
    }
    // The interval is set on each press because TimerExpired leaves the shorter repeat pause in
    // it.
    FRepeatTimer->SetInterval(DizSpinInitialRepeatPause);
    FRepeatTimer->SetEnabled(true);
  }
  InvalidateParent();
}

void TDizTimerSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TSpeedButton::MouseUp(Button, Shift, X, Y);
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  InvalidateParent();
}

// The first repeat comes after the initial pause, the next ones after the shorter one;
// a button dragged off (up state) pauses without stopping the clock.
void TDizTimerSpeedButton::TimerExpired(TObject*) {
  FRepeatTimer->SetInterval(DizSpinRepeatPause);
  // A tick clicks only while the button is drawn pressed and still holds the mouse. Dragging back
  // onto the button therefore resumes the repeat.
  if (FState == bsDown && MouseCapture()) {
    try {
      Click();
    } catch (...) {
      // The timer is stopped before the exception goes on, otherwise each further tick would raise
      // it again while the button is held.
      FRepeatTimer->SetEnabled(false);
      throw;
    }
  }
}

void TDizTimerSpeedButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      TSpeedButton::WndProc(Message);
      // FHasMouse feeds the hot state in Paint, so a change of it needs a repaint.
      FHasMouse = true;
      Invalidate();
      return;
    case CM_MOUSELEAVE:
      TSpeedButton::WndProc(Message);
      FHasMouse = false;
      Invalidate();
      return;
    default: break;
  }
  TSpeedButton::WndProc(Message);
}

// Three ways to draw are tried in turn: the theme's spin parts, the system scroll arrows for a
// left or right button, and the glyph drawing of TSpeedButton for up and down.
void TDizTimerSpeedButton::Paint() {
  const TThemeBinding& themes = XPThemeBinding();
  RECT r = ToRECT(ClientRect());
  if (FIsWinXP && themes.CanDrawThemed() && themes.IsThemeActive()) {
    HWND owner = Parent() && Parent()->HandleAllocated() ? Parent()->Handle() : nullptr;
    // A null theme handle is not an error here: control falls through to the unthemed drawing
    // below.
    if (HTHEME theme = themes.OpenThemeData(owner, u"spin")) {
      // The right arrow takes the theme's horizontal up part and the left arrow the down part,
      // matching SetDirection, where the up button points right.
      int part = FButtonDirection == bdUp ? SPNP_UP : FButtonDirection == bdDown ? SPNP_DOWN
                 : FButtonDirection == bdRight ? SPNP_UPHORZ : SPNP_DOWNHORZ;
      // The order of the tests sets the priority: disabled wins over pressed, and pressed over
      // hot. The UPS_ values serve all four parts because the spin parts number their states
      // alike.
      int state = !Enabled() ? UPS_DISABLED : FState == bsDown ? UPS_PRESSED : FHasMouse ? UPS_HOT : UPS_NORMAL;
      themes.DrawThemeBackground(theme, Canvas()->GetHandle(), part, state, &r, nullptr);
      themes.CloseThemeData(theme);
      return;
    }
  }
  if (FButtonDirection == bdLeft || FButtonDirection == bdRight) {
    UINT flags = FButtonDirection == bdLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
    if (!Enabled()) flags |= DFCS_INACTIVE;
    if (FState == bsDown) flags |= DFCS_PUSHED;
    if (Flat()) flags |= DFCS_FLAT;
    DrawFrameControl(Canvas()->GetHandle(), &r, DFC_SCROLL, flags);
  } else {
    TSpeedButton::Paint();
  }
  if (FTimeBtnState.Contains(tbFocusRect)) {
    // The focus rectangle lies 3 pixels inside the button and moves by one pixel with a pressed
    // face. A button of 15 by 13 gets (3, 3, 12, 10), or (4, 4, 13, 11) while pressed.
    RECT f{3, 3, Width() - 3, Height() - 3};
    if (FState == bsDown) f = RECT{f.left + 1, f.top + 1, f.right + 1, f.bottom + 1};
    DrawFocusRect(Canvas()->GetHandle(), &f);
  }
}

// ---------------------------------------------------------------------------------------
// TDizSpinButton

TDizSpinButton::TDizSpinButton(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle -= csAcceptsControls;
  FControlStyle -= csSetCaption;
  FControlStyle += csOpaque;
  // Both buttons must exist before the glyphs and bounds are set: the glyph setters use them
  // without a test, and AdjustSize does nothing until it finds both.
  FUpButton = CreateButton();
  FUpButton->SetButtonOrientation(bdUp);
  FDownButton = CreateButton();
  FDownButton->SetButtonOrientation(bdDown);
  SetUpGlyph(nullptr);
  SetDownGlyph(nullptr);
  SetBounds(0, 0, 15, 25);
  // FFocusedButton must point to one of the two buttons from here on, since SetFocusBtn, KeyDown
  // and WndProc use it without a null test.
  FFocusedButton = FUpButton;
}

TDizSpinButton::~TDizSpinButton() = default;

// Makes one arrow owned by this control and routes its events here. The tbAllowTimer state is what
// lets a held arrow repeat.
TDizTimerSpeedButton* TDizSpinButton::CreateButton() {
  auto* b = new TDizTimerSpeedButton(this);
  b->OnClick = [this](TObject* Sender) { BtnClick(Sender); };
  b->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    BtnMouseDown(Sender, Button, Shift, X, Y);
  };
  b->SetVisible(true);
  b->SetEnabled(true);
  b->SetTimerState(TTimeBtnStates{tbAllowTimer});
  b->SetParent(this);
  return b;
}

void TDizSpinButton::BtnClick(TObject* Sender) {
  // The sender decides, not the arrow's orientation, so in the horizontal layout the right arrow
  // raises OnUpClick.
  if (Sender == FUpButton) {
    if (OnUpClick) OnUpClick(this);
  } else if (OnDownClick) {
    OnDownClick(this);
  }
}

void TDizSpinButton::BtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbLeft) return;
  SetFocusBtn(static_cast<TDizTimerSpeedButton*>(Sender));
  // The focus goes to the linked control if it can take it and is a tab stop. This control takes
  // the focus itself only when that condition fails and it is a tab stop of its own.
  if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
    FFocusControl->SetFocus();
  else if (TabStop() && !Focused() && CanFocus())
    SetFocus();
}

// Moves the focus mark from one arrow to the other. The new arrow gets its rectangle at once only
// if this control has the focus; otherwise WM_SETFOCUS adds it later.
void TDizSpinButton::SetFocusBtn(TDizTimerSpeedButton* Btn) {
  if (!TabStop() || !CanFocus() || Btn == FFocusedButton) return;
  FFocusedButton->SetTimerState(FFocusedButton->TimerState() - tbFocusRect);
  FFocusedButton = Btn;
  if (Focused()) {
    FFocusedButton->SetTimerState(FFocusedButton->TimerState() + tbFocusRect);
    Invalidate();
  }
}

void TDizSpinButton::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  // The owner is left out of the free notifications because it destroys this control along with
  // itself.
  if (FFocusControl && FFocusControl != Owner()) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value && Value != Owner()) Value->FreeNotification(this);
}

void TDizSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TDizSpinButton::SetDirection(TSpinDirection Value) {
  if (Value == FDirection) return;
  // The direction is stored before the width changes, because the resize lays the buttons out
  // through AdjustSize, which reads it.
  FDirection = Value;
  if (Value == spHorizontal) {
    SetWidth(20);
    FUpButton->SetButtonOrientation(bdRight);
    FDownButton->SetButtonOrientation(bdLeft);
  } else {
    SetWidth(15);
    FUpButton->SetButtonOrientation(bdUp);
    FDownButton->SetButtonOrientation(bdDown);
  }
  if (HandleAllocated()) RecreateWnd();
  int w = Width(), h = Height();
  AdjustSize(w, h);
}

void TDizSpinButton::SetUpGlyph(TBitmap* Value) {
  // Null asks for the built-in arrow from the resources rather than for an empty glyph.
  if (Value) {
    FUpButton->SetGlyph(Value);
    return;
  }
  TBitmap b;
  b.LoadFromResourceName(nullptr, "DizSpinUp");
  FUpButton->SetGlyph(&b);
  FUpButton->SetNumGlyphs(1);
  FUpButton->Invalidate();
}

void TDizSpinButton::SetDownGlyph(TBitmap* Value) {
  if (Value) {
    FDownButton->SetGlyph(Value);
    return;
  }
  TBitmap b;
  b.LoadFromResourceName(nullptr, "DizSpinDown");
  FDownButton->SetGlyph(&b);
  FDownButton->SetNumGlyphs(1);
  FDownButton->Invalidate();
}

// Places the two arrows and raises W to the least width, 15 when vertical and 20 when horizontal;
// H stays as given. While loading it does nothing, and Loaded repeats the call.
void TDizSpinButton::AdjustSize(int& W, int& H) {
  if (!FUpButton || !FDownButton || FComponentState.Contains(csLoading)) return;
  if (FDirection == spVertical) {
    if (W < 15) W = 15;
    // Rounding up leaves no gap at the bottom: H = 25 gives 13 for each half, so the down button
    // starts at 13 and ends at 26.
    int half = (H + 2) / 2;
    FUpButton->SetBounds(0, 0, W, half);
    FDownButton->SetBounds(0, FUpButton->Height(), W, half);
  } else {
    if (W < 20) W = 20;
    FDownButton->SetBounds(0, 0, W / 2, H);
    FUpButton->SetBounds(W / 2 + 1, 0, W / 2, H);
  }
}

void TDizSpinButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Brought into the coordinate range before the halves are worked out from them.
  int w = ClampCoordinate(AWidth), h = ClampCoordinate(AHeight);
  // AdjustSize may widen w, so it runs before the base call: a vertical control asked to be 10
  // wide becomes 15.
  AdjustSize(w, h);
  TWinControl::SetBounds(ALeft, ATop, w, h);
}

void TDizSpinButton::Loaded() {
  TWinControl::Loaded();
  int w = Width(), h = Height();
  AdjustSize(w, h);
  if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
}

void TDizSpinButton::KeyDown(WORD& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  // The key is read after the base call, so a key handler that sets it to zero suppresses the
  // click.
  switch (Key) {
    case VK_SPACE: FFocusedButton->Click(); break;
    case VK_UP:
      SetFocusBtn(FUpButton);
      FUpButton->Click();
      break;
    case VK_DOWN:
      SetFocusBtn(FDownButton);
      FDownButton->Click();
      break;
    default: break;
  }
}

void TDizSpinButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Asking for the arrow keys keeps a dialog from using them for navigation, so they reach
    // KeyDown.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TWinControl::WndProc(Message);
      if (Message.Msg == WM_SETFOCUS) FFocusedButton->SetTimerState(FFocusedButton->TimerState() + tbFocusRect);
      else FFocusedButton->SetTimerState(FFocusedButton->TimerState() - tbFocusRect);
      FFocusedButton->Invalidate();
      return;
    case WM_SIZE: {
      TWinControl::WndProc(Message);
      int w = Width(), h = Height();
      AdjustSize(w, h);
      // The bounds are set again only if AdjustSize raised the width. The widened size passes the
      // next check unchanged, which ends the recursion.
      if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
      Message.Result = 0;
      return;
    }
    default: break;
  }
  TWinControl::WndProc(Message);
}
