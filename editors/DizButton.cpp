// The strip push button: painting over the parent, the state table, mouse, keys, groups.
#include "editors/DizButton.h"

#include <algorithm>
#include <cctype>

#include "editors/DizDropDownEditor.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace DizDropDown {

namespace {

// Image at the left (vertically centred) and a one-line caption: after the image,
// left-aligned; without one, centred; cut with an ellipsis.
void DrawButtonContent(TCanvas* Canvas, TRect R, const std::string& Caption, TCustomImageList* Images,
                       int ImageIndex) {
  if (!Canvas) return;
  TTextFormat f;
  f += tfSingleLine;
  f += tfVerticalCenter;
  f += tfEndEllipsis;
  bool centred = true;
  if (ImageIndex >= 0 && Images) {
    int x = R.Left + 4;
    // An image 16 high in a button 22 high starts 3 pixels down. If it is 16 wide, the caption
    // begins 24 pixels from the left: 4, the image and 4 again.
    Images->Draw(Canvas, x, R.Top + (R.Height() - Images->GetHeight()) / 2, ImageIndex, true);
    R.Left = x + Images->GetWidth() + 4;
    centred = false;
  }
  if (centred) f += tfCenter;
  if (!Caption.empty()) {
    std::string s = Caption;
    Canvas->TextRect(R, s, f);
  }
}

// The caption's accelerator: the character after a single '&'.
bool IsAccelerator(char32_t Ch, const std::string& Caption) {
  // Testing i + 1 handles an empty caption and ignores a '&' at the very end. A doubled '&' is
  // skipped as a pair, so "Cut && &Paste" answers to P, in either case.
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(Caption[i + 1]);
    return Ch < 128 && std::toupper(c) == std::toupper(static_cast<int>(Ch));
  }
  return false;
}

}  // namespace

TDizButton::TDizButton(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 23, 22);
  TControlStyle s = ControlStyle();
  s += csCaptureMouse;
  s += csClickEvents;
  s += csDoubleClicks;
  SetControlStyle(s);
  SetParentFont(true);
  Font()->SetName("Tahoma");
  SetShowHint(false);
  SetDoubleBuffered(true);
  // The timer is owned by the button and runs only while the mouse is over it; Entered starts it.
  FLeaveTimer = new TTimer(this);
  FLeaveTimer->SetInterval(1);
  FLeaveTimer->SetEnabled(false);
  FLeaveTimer->SetOnTimer([this](TObject* Sender) { LeaveTimerTick(Sender); });
}

// The timer's handler uses this object, so it is stopped before the rest is torn down.
TDizButton::~TDizButton() { FLeaveTimer->SetEnabled(false); }

void TDizButton::Loaded() {
  TCustomControl::Loaded();
  // While loading, SetDown only notes the value. It is applied after the inherited call, which in
  // the VCL ends the loading state; before it the value would just be noted again.
  if (FDownWhileLoading != FDown) SetDown(FDownWhileLoading);
}

void TDizButton::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Once the image list is removed, the pointer must be cleared, or painting and measuring would
  // use a freed object.
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TDizButton::SetAutoSizeEx() {
  if (!FAppearance) return;
  // DrawButton writes the caption in the appearance's font, so the text must be measured in that
  // font. Without an image, a text of 40 by 13 gives a button of 48 by 17.
  Canvas()->Font()->Assign(FAppearance->Font());
  TSize s = GetTextSize(Canvas(), Caption());
  int w = s.cx, h = s.cy;
  if (FImages && FImageIndex >= 0) {
    w = std::max(w, FImages->GetWidth());
    h = std::max(h, FImages->GetHeight());
  }
  SetWidth(w + 8);
  SetHeight(h + 4);
}

void TDizButton::Click() {
  if (TCustomForm* f = GetParentForm(this, false)) f->SetModalResult(FModalResult);
  // Results 1 to 3 and 5 to 10 close the drop-down: 2, 3, 5, 7 and 9 as cancelled, 1, 6, 8 and 10
  // as accepted. Any other value leaves it open.
  if (FDropDown && ((FModalResult >= 1 && FModalResult <= 3) || (FModalResult >= 5 && FModalResult <= 10))) {
    bool cancelled = FModalResult == 2 || FModalResult == 3 || FModalResult == 5 || FModalResult == 7 ||
                     FModalResult == 9;
    FDropDown->HideDropDown(cancelled);
  }
  // KeyDown sets this flag around its call, so a click by key does the work above without the
  // inherited Click.
  if (!FInternalClick) TCustomControl::Click();
}

// ---- groups ---------------------------------------------------------------------------

void TDizButton::SetDown(bool Value) {
  if (ComponentState().Contains(csLoading)) {
    FDownWhileLoading = Value;
    return;
  }
  // A plain button outside any group cannot stay down.
  if (FGroupIndex == 0 && FStyle == tasButton) Value = false;
  if (FStyle == tasCheck) {
    FDown = Value;
    FState = Value ? absDown : absUp;
    Repaint();
    return;
  }
  // A button that is down in a group cannot be released by this call unless AllowAllUp is set. It
  // comes up when another button of its group goes down.
  if (Value == FDown || (FDown && !FAllowAllUp)) return;
  FDown = Value;
  if (Value) {
    if (FState == absUp) Invalidate();
    FState = absExclusive;
  } else {
    FState = absUp;
    Repaint();
  }
  // This must follow the change of FDown, because the receivers ask the sender whether it is down.
  if (Value) UpdateExclusive();
}

void TDizButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  UpdateExclusive();
}

void TDizButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  // The broadcast hands the new setting to the other buttons of the group, which copy it from the
  // sender.
  UpdateExclusive();
}

void TDizButton::UpdateExclusive() {
  if (FGroupIndex == 0 || !Parent()) return;
  TMessage m;
  m.Msg = CM_BUTTONPRESSED;
  m.WParam = WPARAM(FGroupIndex);
  m.LParam = LPARAM(this);
  Parent()->Broadcast(m);
}

// ---- messages -------------------------------------------------------------------------

void TDizButton::WndProc(TMessage& Message) {
  bool designing = ComponentState().Contains(csDesigning);
  switch (Message.Msg) {
    case CM_BUTTONPRESSED: {
      // Other buttons of the parent (glow buttons, speed buttons) broadcast the same
      // message with themselves as sender: only a pop-up button of the same group counts.
      auto* sender = dynamic_cast<TDizButton*>(reinterpret_cast<TObject*>(Message.LParam));
      if (int(Message.WParam) == FGroupIndex && sender != this && sender) {
        // A sender that is up, such as one that only changed AllowAllUp, releases nobody. FDown is
        // written directly here because SetDown would refuse to release a button without
        // AllowAllUp.
        if (sender->Down() && FDown) {
          FDown = false;
          FState = absUp;
          Invalidate();
        }
        FAllowAllUp = sender->AllowAllUp();
      }
      return;
    }
    case CM_MOUSEENTER:
      TCustomControl::WndProc(Message);
      if (!designing) Entered();
      return;
    case CM_MOUSELEAVE:
      TCustomControl::WndProc(Message);
      if (!designing) Exited();
      return;
    case CM_DIALOGCHAR:
      if (Enabled() && IsAccelerator(char32_t(Message.WParam), Caption())) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_ENABLEDCHANGED:
    case CM_FOCUSCHANGED:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The inherited handler runs first, then the button is repainted, since its colours depend
      // on being enabled and focused.
      TCustomControl::WndProc(Message);
      Invalidate();
      return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

void TDizButton::Entered() {
  FMouseInControl = true;
  if (Enabled()) Invalidate();
  FLeaveTimer->SetEnabled(true);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TDizButton::Exited() {
  FLeaveTimer->SetEnabled(false);
  FMouseInControl = false;
  if (Enabled()) Invalidate();
  if (OnMouseLeave) OnMouseLeave(this);
}

// Polling the cursor ends the hover state even if no leave message arrives. At a client width of
// 23, x from 0 to 22 counts as inside.
void TDizButton::LeaveTimerTick(TObject*) {
  TPoint p = ScreenToClient(Mouse()->CursorPos());
  if (p.X < 0 || p.Y < 0 || p.X >= ClientWidth() || p.Y >= ClientHeight()) {
    FLeaveTimer->SetEnabled(false);
    FMouseInControl = false;
    if (Enabled()) Invalidate();
  }
}

void TDizButton::CheckHover() {
  if (!Enabled()) return;
  // A button covered by another control at the cursor does not count as hovered. Entered and
  // Exited run in full here, event handlers included, even if the hover state stays the same.
  if (FindDragTarget(Mouse()->CursorPos(), true) == this) Entered();
  else Exited();
}

void TDizButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (ComponentState().Contains(csDesigning) || Button != mbLeft || !Enabled()) return;
  FMousePressed = true;
  ButtonDown();
  if (!FDown) {
    FState = absDown;
    Invalidate();
  }
  if (FStyle == tasCheck) {
    FState = absDown;
    Repaint();
  }
  // From here until the release, MouseMove follows the mouse and shows the button as pressed only
  // while it is inside; one already down keeps its look.
  FDragging = true;
}

void TDizButton::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (ComponentState().Contains(csDesigning)) return;
  if (FDragging) {
    TDizButtonState s = FDown ? absExclusive : absUp;
    if (Inside(X, Y)) s = FDown ? absExclusive : absDown;
    if (FStyle == tasCheck && FDown) s = absDown;
    if (s != FState) {
      FState = s;
      Invalidate();
    }
  } else if (!FMouseInControl) {
    CheckHover();
  }
}

void TDizButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (ComponentState().Contains(csDesigning)) return;
  FMousePressed = false;
  Invalidate();
  // A release whose press did not begin on this button changes nothing further.
  if (!FDragging) return;
  FDragging = false;
  bool inside = Inside(X, Y);
  if (FGroupIndex != 0) {
    if (inside) {
      SetDown(!FDown);
      if (FDown) Invalidate();
    } else {
      if (FDown) FState = absExclusive;
      Invalidate();
    }
  } else {
    FState = absUp;
    // Clearing the flag lets CheckHover below decide afresh whether the mouse is still over the
    // button.
    FMouseInControl = false;
    if (FStyle == tasCheck) {
      SetDown(!FDown);
      FState = absUp;
    }
    if (inside) Invalidate();
  }
  CheckHover();
}

void TDizButton::KeyDown(WORD& Key, TShiftState Shift) {
  if (Key == VK_RETURN || Key == VK_SPACE) {
    if (!FDown) {
      FState = absDown;
      Invalidate();
    }
    if (FStyle == tasCheck) {
      FState = absDown;
      Repaint();
    }
    // The flag must be reset on an exception too, or later mouse clicks would also skip the
    // inherited Click.
    FInternalClick = true;
    try {
      Click();
    } catch (...) {
      FInternalClick = false;
      throw;
    }
    FInternalClick = false;
  }
  TCustomControl::KeyDown(Key, Shift);
}

// ---- painting -------------------------------------------------------------------------

void TDizButton::PaintParentBackground() {
  TWinControl* p = Parent();
  if (!p || !p->HandleAllocated()) return;
  HDC dc = Canvas()->GetHandle();
  HRGN rgn = CreateRectRgn(0, 0, Width(), Height());
  SelectClipRgn(dc, rgn);
  // The clip region is set before the state is saved, so RestoreDC undoes what the parent changes
  // but keeps the clip, which is then removed by its own call.
  int saved = SaveDC(dc);
  POINT old;
  // The shifted origin puts the parent's point (Left, Top) at the button's corner: for a button at
  // 50, 10 the parent's 50, 10 lands on 0, 0. The parent then draws exactly what lies behind the
  // button.
  SetWindowOrgEx(dc, Left(), Top(), &old);
  p->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
  p->Perform(WM_PAINT, WPARAM(dc), 0);
  RestoreDC(dc, saved);
  SelectClipRgn(dc, nullptr);
  DeleteObject(rgn);
}

void TDizButton::Paint() {
  if (Enabled()) {
    if (FState == absDisabled) FState = FDown && FGroupIndex != 0 ? absExclusive : absUp;
  } else {
    FState = absDisabled;
    // Disabling the button during a press ends the drag, so the later release toggles nothing.
    FDragging = false;
  }
  // A checked button is put back to absDown at each painting, whatever state the mouse handling
  // left.
  if (FStyle == tasCheck && FDown) FState = absDown;
  PaintParentBackground();
  DrawButton(Canvas());
}

void TDizButton::DrawButton(TCanvas* ACanvas) {
  if (!FAppearance) return;
  TDizButtonAppearance* a = FAppearance;
  TRect r = ClientRect();
  TColor from, to, border;
  // The first case that fits wins, so a button that is down keeps its checked colours under the
  // mouse and shows the hot ones only when up. The choice uses the flags, not FState.
  if (!Enabled()) {
    from = a->ColorDisabled(), to = a->ColorDisabledTo(), border = a->BorderColorDisabled();
  } else if (FMousePressed && FMouseInControl) {
    from = a->ColorDown(), to = a->ColorDownTo(), border = a->BorderColorDown();
  } else if (FDown) {
    from = a->ColorChecked(), to = a->ColorCheckedTo(), border = a->BorderColorChecked();
  } else if (FMouseInControl || (HandleAllocated() && Focused())) {
    from = a->ColorHot(), to = a->ColorHotTo(), border = a->BorderColorHot();
  } else {
    from = a->Color(), to = a->ColorTo(), border = a->BorderColor();
  }
  DrawGradientRect(ACanvas, r, from, to, a->Gradient(), border, 1);
  // A clear brush keeps the caption from filling its background over the gradient; the solid style
  // is put back afterwards for later drawing.
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->Font()->Assign(a->Font());
  DrawButtonContent(ACanvas, r, Caption(), FImages, FImageIndex);
  ACanvas->Brush()->SetStyle(bsSolid);
}

}  // namespace DizDropDown
