// Push buttons, check boxes, radio buttons and group boxes.
#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/UxTheme.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StdCtrls.h"

// Implements the behaviour and painting of push buttons, check boxes, radio buttons and group
// boxes. Mouse, keyboard and button messages reach TButtonControl::HandleButtonMessage, which
// keeps the pressed, space-held and hot flags and calls ButtonReleased once a press completes. A
// push button then clicks, a check box moves to its next state and a radio button checks itself;
// the last two raise Click from their state setters. State changes invalidate the window, and
// PaintWindow later fills the background and calls PaintButton, which chooses themed or classic
// drawing. The group box is separate: it reserves room for its caption and passes its accelerator
// on to a child.
char32_t AcceleratorOf(const std::string& Caption);  // StdCtrls.cpp

namespace {

const TEnumInfo* LeftRightNames() {
  // The function-local static registers the enumeration on first use and hands the same pointer to
  // each later caller, here both the check box and the radio button.
  static const TEnumInfo* names = RegisterEnum("TLeftRight", {"taLeftJustify", "taRightJustify"});
  return names;
}
const TEnumInfo* CheckBoxStateNames() {
  static const TEnumInfo* names = RegisterEnum("TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"});
  return names;
}
const TIntConsts* ModalResultNames() {
  static const TIntConsts* names = RegisterIntConsts(
      "TModalResult", {{"mrNone", mrNone}, {"mrOk", mrOk}, {"mrCancel", mrCancel}, {"mrAbort", mrAbort},
                       {"mrRetry", mrRetry}, {"mrIgnore", mrIgnore}, {"mrYes", mrYes}, {"mrNo", mrNo},
                       {"mrAll", mrAll}, {"mrNoToAll", mrNoToAll}, {"mrYesToAll", mrYesToAll}, {"mrClose", mrClose}});
  return names;
}

// Upper-cases the typed character before comparing, so "f" matches an accelerator of "F"; this
// counts on AcceleratorOf giving the upper-case form. A caption with no accelerator yields zero
// and matches nothing. Only the first UTF-16 unit of the upper-cased text is compared, and Key
// itself is used if that text is empty.
bool AccelMatches(char32_t Key, const std::string& Caption) {
  char32_t a = AcceleratorOf(Caption);
  if (!a) return false;
  std::u16string up = Utf8ToUtf16(AnsiUpperCase(CodePointToUtf8(Key)));
  return (up.empty() ? Key : char32_t(up[0])) == a;
}

bool Themed() { return IsThemeActive() && IsAppThemed(); }

// The themed part of a window, closed when done.
class TTheme {
public:
  // Opens theme data only when themes are active for both the system and the application.
  // Otherwise the handle stays null, the object tests false and callers take their classic drawing
  // path. The object owns the handle until it goes out of scope.
  TTheme(HWND Wnd, const char* ClassName) : FTheme(Themed() ? OpenThemeData(Wnd, ClassName) : nullptr) {}
  ~TTheme() {
    if (FTheme) CloseThemeData(FTheme);
  }
  explicit operator bool() const { return FTheme != nullptr; }
  HTHEME Get() const { return FTheme; }

private:
  HTHEME FTheme;
};

constexpr int kCheckSize = 13;

// Right and bottom edges are outside, as in Windows rectangles: in a client area 75 wide, x = 74
// is inside and x = 75 is not.
bool PointIn(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

}  // namespace

// =======================================================================================
// TButtonControl

void TButtonControl::Publish(TClassBuilder<TButtonControl>& P) {
  // This published default has to agree with FTabStop = true in the constructor; change the two
  // together.
  P.Redeclare("TabStop", true);
  P.Bool("Ctl3D", &TButtonControl::Ctl3D, &TButtonControl::SetCtl3D, true)
      .Bool("WordWrap", &TButtonControl::WordWrap, &TButtonControl::SetWordWrap, false);
}

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
  // csCaptureMouse keeps mouse moves coming while the button is held outside the window, which the
  // press tracking needs to release the pressed look. csOpaque fits PaintWindow, which fills the
  // whole client area. csClickEvents is not in the set: the click comes from ButtonReleased.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csCaptureMouse, csOpaque};
  FTabStop = true;
}

void TButtonControl::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Invalidate();
}

void TButtonControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.WindowClass.style &= ~UINT(CS_DBLCLKS);  // a quick second click is a click
}

void TButtonControl::PaintBackground(HDC DC) {
  RECT r;
  GetClientRect(FHandle, &r);
  FillRect(DC, &r, Brush()->GetHandle());
}

void TButtonControl::PaintWindow(HDC DC) {
  // PaintButton and DrawCaption leave fonts, colours and the background mode changed in the DC;
  // saving and restoring around them gives the caller its DC back as it was.
  int saved = SaveDC(DC);
  PaintBackground(DC);
  PaintButton(DC);
  RestoreDC(DC, saved);
}

// Draws the caption for the three button kinds. Flags are adjusted for hidden accelerators and
// word wrap, the text is drawn for the enabled or disabled look, and the focus rectangle is
// measured from the text last. The font and colours stay selected, so the caller must restore the
// DC.
void TButtonControl::DrawCaption(HDC DC, TRect R, UINT Flags, bool Focus) {
  std::string text = Caption();
  // DT_HIDEPREFIX still takes the "&" out of the text but leaves out the underline.
  if (AcceleratorsHidden(HandleAllocated() ? FHandle : nullptr)) Flags |= DT_HIDEPREFIX;
  SelectObject(DC, Font()->GetHandle());
  SetBkMode(DC, TRANSPARENT);
  if (FWordWrap) Flags = (Flags & ~UINT(DT_SINGLELINE)) | DT_WORDBREAK;
  RECT r = ToRECT(R);
  if (FWordWrap && (Flags & DT_VCENTER)) {
    // DrawText centres only single lines: centre the wrapped block by measuring it.
    RECT calc = r;
    // DT_VCENTER is removed for measuring and again for the drawing below, because the vertical
    // position is now worked out by hand.
    DrawTextUtf8(DC, text, &calc, (Flags | DT_CALCRECT) & ~UINT(DT_VCENTER));
    int h = calc.bottom - calc.top;
    // With a rectangle 40 high and wrapped text 26 high, the top moves down by (40 - 26) / 2 = 7.
    // Text taller than the rectangle gives a negative difference, which is held at 0 so that the
    // first line stays visible.
    r.top += std::max(0, (int(r.bottom - r.top) - h) / 2);
    r.bottom = r.top + h;
    Flags &= ~UINT(DT_VCENTER);
  }
  if (!Enabled()) {
    if (Themed()) {
      SetTextColor(DC, GetSysColor(COLOR_GRAYTEXT));
      DrawTextUtf8(DC, text, &r, Flags);
    } else {
      // The classic disabled look is engraved: a highlight copy one pixel right and down, then the
      // shadow-coloured text over it. Reversing the order would let the highlight cover the text.
      RECT shadow{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
      SetTextColor(DC, GetSysColor(COLOR_BTNHIGHLIGHT));
      DrawTextUtf8(DC, text, &shadow, Flags);
      SetTextColor(DC, GetSysColor(COLOR_BTNSHADOW));
      DrawTextUtf8(DC, text, &r, Flags);
    }
  } else {
    SetTextColor(DC, ColorToRGB(Font()->GetColor()));
    DrawTextUtf8(DC, text, &r, Flags);
  }
  if (Focus && !text.empty()) {
    // Measures into a copy, since DT_CALCRECT overwrites the rectangle it is given. The result is
    // widened by one pixel on each side to keep the dotted frame off the letters.
    RECT calc = r;
    DrawTextUtf8(DC, text, &calc, Flags | DT_CALCRECT);
    RECT f{calc.left - 1, calc.top, calc.right + 1, calc.bottom};
    // Sets plain black on white for the focus pattern, in place of the caption colour still set in
    // the DC.
    SetTextColor(DC, RGB(0, 0, 0));
    SetBkColor(DC, RGB(255, 255, 255));
    DrawFocusRect(DC, &f);
  }
}

// Returns true when the message is finished with, including the cases that already called the
// inherited WndProc, so the caller must not forward it again. False leaves it to the normal path.
// Descendants that handle a message themselves do so before this runs.
bool TButtonControl::HandleButtonMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (CanFocus() && !Focused()) SetFocus();
      // Changing the focus can run other code that destroys this window; in that case no press is
      // started.
      if (!HandleAllocated()) return true;
      FPressed = true;
      Invalidate();
      TWinControl::WndProc(Message);
      return true;
    case WM_MOUSEMOVE:
      if (FControlState.Contains(csLButtonDown)) {
        // While the left button is held, dragging off the control shows it raised and dragging
        // back shows it pressed. FPressed therefore also records whether a release now would count
        // as a click.
        bool inside = PointIn(ClientRect(), Message.XPos(), Message.YPos());
        if (inside != FPressed) {
          FPressed = inside;
          Invalidate();
        }
      }
      TWinControl::WndProc(Message);
      return true;
    case WM_LBUTTONUP: {
      // Decided before FPressed is cleared and before the inherited handler can change the control
      // state. ButtonReleased comes last, so click code runs with the release fully processed.
      bool click = FPressed && FControlState.Contains(csLButtonDown);
      FPressed = false;
      Invalidate();
      TWinControl::WndProc(Message);
      if (click) ButtonReleased();
      return true;
    }
    case WM_KEYDOWN:
      if (!DoKeyDown(Message)) {
        // DoKeyDown goes first and can consume the key. FSpaceDown makes auto-repeated space
        // messages do nothing after the first.
        if (Message.WParam == VK_SPACE && !FSpaceDown) {
          FSpaceDown = true;
          FPressed = true;
          Invalidate();
        }
      }
      return true;
    case WM_KEYUP:
      // Requires a space press that began on this button: if the focus was lost in between,
      // FSpaceDown is already false and the release does not click.
      if (!DoKeyUp(Message) && Message.WParam == VK_SPACE && FSpaceDown) {
        FSpaceDown = false;
        FPressed = false;
        Invalidate();
        ButtonReleased();
      }
      return true;
    case WM_KILLFOCUS:
    case WM_CANCELMODE:
      // Losing the focus always repaints: the focus rectangle goes with it.
      if (FPressed || FSpaceDown || Message.Msg == WM_KILLFOCUS) {
        // Clearing both flags abandons the press, so a later mouse or key release finds nothing to
        // complete.
        FPressed = false;
        FSpaceDown = false;
        Invalidate();
      }
      TWinControl::WndProc(Message);
      return true;
    case WM_SETFOCUS:
      TWinControl::WndProc(Message);
      Invalidate();
      return true;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      FHot = Message.Msg == CM_MOUSEENTER;
      Invalidate();
      TWinControl::WndProc(Message);
      return true;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_ENABLEDCHANGED:
      // The inherited handler runs first so that the repaint is requested after it has dealt with
      // the change.
      TWinControl::WndProc(Message);
      Invalidate();
      return true;
    case BM_CLICK:
      // Acts as a completed press without showing the pressed look; a disabled button ignores it.
      if (Enabled()) ButtonReleased();
      return true;
    // Two states only. A plain push button reports unchecked through the base GetChecked, and the
    // check box answers this message itself to report the grayed state.
    case BM_GETCHECK: Message.Result = GetChecked() ? BST_CHECKED : BST_UNCHECKED; return true;
    case BM_SETCHECK: SetChecked(Message.WParam == BST_CHECKED); return true;
    case BM_GETSTATE:
      // The parts are bit flags: a checked button that is pressed and focused gives 1 | 4 | 8 =
      // 13.
      Message.Result = (GetChecked() ? int(BST_CHECKED) : 0) | (FPressed ? int(BST_PUSHED) : 0) |
                       (HandleAllocated() && GetFocus() == FHandle ? int(BST_FOCUS) : 0);
      return true;
    // Claims the background as erased, since PaintWindow fills it; erasing separately would cause
    // flicker.
    case WM_ERASEBKGND: Message.Result = 1; return true;
    default: return false;
  }
}

void TButtonControl::WndProc(TMessage& Message) {
  if (HandleButtonMessage(Message)) return;
  TWinControl::WndProc(Message);
}

// =======================================================================================
// TCustomButton

void TCustomButton::Publish(TClassBuilder<TCustomButton>& P) {
  P.Bool("Cancel", &TCustomButton::Cancel, &TCustomButton::SetCancel, false)
      .Bool("Default", &TCustomButton::Default, &TCustomButton::SetDefault, false)
      .Int("ModalResult", &TCustomButton::ModalResult, &TCustomButton::SetModalResult, mrNone)
      .Consts(ModalResultNames());
}
void TButton::Publish(TClassBuilder<TButton>& P) { (void)P; }

TCustomButton::TCustomButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

// FDefault is the lasting setting and FActive tells who acts on Enter now. If another push button
// has the focus, setting Default leaves FActive false here; CM_FOCUSCHANGED turns it on once the
// focus moves to something other than a push button.
void TCustomButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  FActive = Value;
  if (TCustomForm* form = GetParentForm(this)) {
    // The focused button keeps acting on Enter; otherwise the new default does.
    if (auto* focused = dynamic_cast<TCustomButton*>(form->ActiveControl())) FActive = focused == this;
  }
  Invalidate();
}

// Changes only FActive, so the Default setting survives focus moving between buttons.
void TCustomButton::SetButtonStyle(bool ADefault) {
  if (FActive == ADefault) return;
  FActive = ADefault;
  Invalidate();
}

void TCustomButton::Click() {
  // The form's result is set before the inherited Click, so a click handler sees it and can still
  // replace it. A button without a parent form skips this step.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TCustomButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY:
      // Enter or Escape counts only with no modifier keys held and when the button can take the
      // focus. Setting Result to 1 marks the key as used; other keys go on to the inherited
      // handling.
      if (((Message.WParam == VK_RETURN && FActive) || (Message.WParam == VK_ESCAPE && FCancel)) &&
          KeyDataToShiftState(Message.LParam).Empty() && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_DIALOGCHAR:
      // The accelerator clicks at once without moving the focus here, unlike check boxes and radio
      // buttons.
      if (AccelMatches(char32_t(Message.WParam), Caption()) && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_FOCUSCHANGED: {
      auto* sender = reinterpret_cast<TWinControl*>(Message.LParam);
      // If a push button gained the focus, only that one becomes active. If an edit gained it, or
      // the pointer is null, the cast gives null and each button returns to its own FDefault.
      if (dynamic_cast<TCustomButton*>(sender)) SetButtonStyle(sender == this);
      else SetButtonStyle(FDefault);
      break;
    }
    case WM_GETDLGCODE:
      Message.Result = DLGC_BUTTON | (FActive ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
      return;
    default: break;
  }
  TButtonControl::WndProc(Message);
}

void TCustomButton::PaintButton(HDC DC) {
  RECT r;
  GetClientRect(FHandle, &r);
  bool focused = GetFocus() == FHandle;
  bool enabled = Enabled();
  TTheme theme(FHandle, "BUTTON");
  if (theme) {
    // The order sets the priority: disabled wins over pressed, then hot, then active. A hot
    // default button is therefore drawn as hot.
    int state = !enabled ? PBS_DISABLED : FPressed ? PBS_PRESSED : FHot ? PBS_HOT : FActive ? PBS_DEFAULTED : PBS_NORMAL;
    DrawThemeBackground(theme.Get(), DC, BP_PUSHBUTTON, state, &r, nullptr);
    TRect text{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    DrawCaption(DC, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, false);
    // The focus rectangle follows the button's edge rather than the text, so DrawCaption is called
    // with Focus false.
    if (focused) {
      RECT f{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
      SetTextColor(DC, RGB(0, 0, 0));
      SetBkColor(DC, RGB(255, 255, 255));
      DrawFocusRect(DC, &f);
    }
    return;
  }
  // Classic: a raised frame, a black outline on the button Enter acts on, sunken when
  // pressed with the caption moved down and right.
  if (FActive || focused) {
    FrameRect(DC, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    // The outline takes one pixel on each side and the rest is drawn inside it: a 75 by 25 button
    // continues with (1, 1, 74, 24).
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (FPressed) {
    FrameRect(DC, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    FillRect(DC, &inner, GetSysColorBrush(COLOR_BTNFACE));
  } else {
    RECT face = r;
    DrawFrameControl(DC, &face, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
  TRect text{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  if (FPressed) {
    text.Left += 1;
    text.Top += 1;
    text.Right += 1;
    text.Bottom += 1;
  }
  DrawCaption(DC, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, false);
  if (focused) {
    RECT f{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    SetTextColor(DC, RGB(0, 0, 0));
    SetBkColor(DC, RGB(255, 255, 255));
    DrawFocusRect(DC, &f);
  }
}

// =======================================================================================
// Check box and radio button drawing: the box (or circle) and the caption beside it.
static void PaintCheckLike(TButtonControl* Control, HDC DC, HWND Wnd, bool Radio, TCheckBoxState State,
                           TLeftRight Alignment, bool Pressed, bool Hot,
                           const std::function<void(HDC, TRect, UINT, bool)>& DrawCaption) {
  RECT r;
  GetClientRect(Wnd, &r);
  // Centres the box vertically: at a height of 17 it starts at (17 - 13) / 2 = 2 and ends at 15.
  int top = r.top + (r.bottom - r.top - kCheckSize) / 2;
  bool left = Alignment == taRightJustify;  // the caption is on the right of the box
  RECT box = left ? RECT{r.left, top, r.left + kCheckSize, top + kCheckSize}
                  : RECT{r.right - kCheckSize, top, r.right, top + kCheckSize};
  bool enabled = Control->Enabled();
  TTheme theme(Wnd, "BUTTON");
  if (theme) {
    int state;
    // Relies on the theme's four states following each other from each "normal" value. A pressed
    // checked box is CBS_CHECKEDNORMAL + 2, which is CBS_CHECKEDPRESSED.
    int base = !enabled ? 3 : Pressed ? 2 : Hot ? 1 : 0;  // normal, hot, pressed, disabled
    if (Radio) state = (State == cbChecked ? RBS_CHECKEDNORMAL : RBS_UNCHECKEDNORMAL) + base;
    else state = (State == cbChecked ? CBS_CHECKEDNORMAL : State == cbGrayed ? CBS_MIXEDNORMAL : CBS_UNCHECKEDNORMAL) + base;
    DrawThemeBackground(theme.Get(), DC, Radio ? BP_RADIOBUTTON : BP_CHECKBOX, state, &box, nullptr);
  } else {
    UINT flags = Radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    // Classic drawing shows grayed as a checked three-state box, so this replaces the plain check
    // box flag instead of adding to it.
    if (!Radio && State == cbGrayed) flags = DFCS_BUTTON3STATE | DFCS_CHECKED;
    else if (State == cbChecked) flags |= DFCS_CHECKED;
    if (!enabled) flags |= DFCS_INACTIVE;
    if (Pressed) flags |= DFCS_PUSHED;
    DrawFrameControl(DC, &box, DFC_BUTTON, flags);
  }
  // Leaves four pixels between box and caption: in a control 97 wide with the box on the left, the
  // box covers 0 to 13 and the text runs from 17 to 97.
  TRect text = left ? TRect{int(box.right) + 4, int(r.top), int(r.right), int(r.bottom)}
                    : TRect{int(r.left), int(r.top), int(box.left) - 4, int(r.bottom)};
  DrawCaption(DC, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, GetFocus() == Wnd);
}

// =======================================================================================
// TCustomCheckBox

void TCustomCheckBox::Publish(TClassBuilder<TCustomCheckBox>& P) {
  // Checked is not stored because it is derived from State and cannot express grayed; State
  // carries the full value.
  P.Enum("Alignment", LeftRightNames(), &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment, taRightJustify)
      .Bool("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed, false)
      .Bool("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetCheckedValue)
      .Stored(false)
      .Enum("State", CheckBoxStateNames(), &TCustomCheckBox::State, &TCustomCheckBox::SetState, cbUnchecked);
}
void TCheckBox::Publish(TClassBuilder<TCheckBox>& P) { (void)P; }

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

void TCustomCheckBox::SetAlignment(TLeftRight Value) {
  // Only two sides exist, so a centred value is taken as taRightJustify.
  if (Value != taLeftJustify) Value = taRightJustify;
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

// Each real change raises Click, also when code makes it, unless clicks are disabled or the
// control is loading. FState is set first so that a handler sees the new value; setting the same
// state again does nothing.
void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  Invalidate();
  if (!FClicksDisabled && !FComponentState.Contains(csLoading)) Click();
}

void TCustomCheckBox::SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }

void TCustomCheckBox::Toggle() {
  // Each step goes through SetState, which repaints and raises Click. A box that code made grayed
  // still moves on to checked when AllowGrayed is false.
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::ButtonReleased() { Toggle(); }

void TCustomCheckBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_BUTTON; return;
    case CM_DIALOGCHAR:
      if (AccelMatches(char32_t(Message.WParam), Caption()) && CanFocus()) {
        SetFocus();
        // Moving the focus can fail, and the state then stays as it was; the key is still marked
        // as used.
        if (Focused()) Toggle();
        Message.Result = 1;
        return;
      }
      break;
    // Handled before the base class, whose two-state version would turn BST_INDETERMINATE into
    // unchecked.
    case BM_SETCHECK:
      SetState(Message.WParam == BST_CHECKED ? cbChecked : Message.WParam == BST_INDETERMINATE ? cbGrayed : cbUnchecked);
      return;
    case BM_GETCHECK:
      Message.Result = FState == cbChecked ? BST_CHECKED : FState == cbGrayed ? BST_INDETERMINATE : BST_UNCHECKED;
      return;
    default: break;
  }
  TButtonControl::WndProc(Message);
}

void TCustomCheckBox::PaintButton(HDC DC) {
  // DrawCaption is protected, so the free drawing function cannot call it; the lambda gives it
  // access.
  PaintCheckLike(this, DC, FHandle, false, FState, FAlignment, FPressed, FHot,
                 [this](HDC dc, TRect r, UINT flags, bool focus) { DrawCaption(dc, r, flags, focus); });
}

// =======================================================================================
// TRadioButton

void TRadioButton::Publish(TClassBuilder<TRadioButton>& P) {
  P.Redeclare("TabStop", false);
  P.Enum("Alignment", LeftRightNames(), &TRadioButton::Alignment, &TRadioButton::SetAlignment, taRightJustify)
      .Bool("Checked", &TRadioButton::Checked, &TRadioButton::SetCheckedValue, false);
}

// A group of radio buttons is one tab stop: the checked button's (the arrow keys move
// within the group).
TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  SetBounds(0, 0, 113, 17);
  FTabStop = false;
}

void TRadioButton::SetAlignment(TLeftRight Value) {
  if (Value != taLeftJustify) Value = taRightJustify;
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

// The new state is stored before the siblings are unchecked, and Click comes last, when the group
// is consistent. Unchecking a sibling calls this method with false, which returns before the loop,
// so the recursion ends there and the sibling raises no Click.
void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // Keeps the tab stop on the checked button, so Tab enters the group there.
  SetTabStop(Value);
  Invalidate();
  if (!Value) return;
  // Only one radio button of a parent is checked.
  if (FParent)
    for (TControl* c : FParent->ControlList())
      if (auto* other = dynamic_cast<TRadioButton*>(c); other && other != this) other->SetChecked(false);
  if (!FClicksDisabled && !FComponentState.Contains(csLoading)) Click();
}

// Releasing on a button that is already checked changes nothing and raises no Click, because
// SetChecked returns early.
void TRadioButton::ButtonReleased() { SetChecked(true); }

void TRadioButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_BUTTON | DLGC_RADIOBUTTON; return;
    case WM_SETFOCUS:
      // The focus change is completed first. Afterwards a negative GetKeyState means an arrow key
      // is down; focus arriving by Tab alone leaves the checked state as it was.
      TButtonControl::WndProc(Message);
      // Moving onto a radio button with the arrow keys checks it.
      if (GetKeyState(VK_UP) < 0 || GetKeyState(VK_DOWN) < 0 || GetKeyState(VK_LEFT) < 0 || GetKeyState(VK_RIGHT) < 0)
        SetChecked(true);
      return;
    case CM_DIALOGCHAR:
      if (AccelMatches(char32_t(Message.WParam), Caption()) && CanFocus()) {
        SetFocus();
        if (Focused()) SetChecked(true);
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TButtonControl::WndProc(Message);
}

void TRadioButton::PaintButton(HDC DC) {
  PaintCheckLike(this, DC, FHandle, true, FChecked ? cbChecked : cbUnchecked, FAlignment, FPressed, FHot,
                 [this](HDC dc, TRect r, UINT flags, bool focus) { DrawCaption(dc, r, flags, focus); });
}

// =======================================================================================
// TCustomGroupBox

void TCustomGroupBox::Publish(TClassBuilder<TCustomGroupBox>& P) {
  P.Bool("Ctl3D", &TCustomGroupBox::Ctl3D, &TCustomGroupBox::SetCtl3D, true);
}
void TGroupBox::Publish(TClassBuilder<TGroupBox>& P) { (void)P; }

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                csReplicatable, csParentBackground};
  SetBounds(0, 0, 185, 105);
}

void TCustomGroupBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Keeps the group's painting from drawing over its child windows.
  Params.Style |= WS_CLIPCHILDREN;
}

// Measures on the screen DC, so it needs no window of the group box. The old font is put back
// before the DC is released.
static int FontTextHeight(TFont* Font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font->GetHandle());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight;
}

void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  // Reserves the caption's line above the children, even when the caption is empty. With a font 13
  // high and Ctl3D on, the top moves down by 13 + 2 = 15 and the other sides move in by 2.
  Rect.Top += FontTextHeight(Font());
  int inset = FCtl3D ? 2 : 1;
  Rect.Left += inset;
  Rect.Top += inset;
  Rect.Right -= inset;
  Rect.Bottom -= inset;
}

void TCustomGroupBox::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->GetHandle();
  c->Font()->Assign(Font());
  SelectObject(dc, Font()->GetHandle());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int h = tm.tmHeight;
  // The frame's top edge runs through the middle of the caption: for a text height of 13 it lies
  // at 13 / 2 - 1 = 5.
  RECT frame{0, h / 2 - 1, Width(), Height()};
  std::string text = Caption();
  RECT caption{8, 0, 8, h};
  if (!text.empty()) {
    // The rectangle starts with no width at x = 8; measuring extends it to the text, and one more
    // pixel on each side separates the text from the frame.
    DrawTextUtf8(dc, text, &caption, DT_SINGLELINE | DT_CALCRECT);
    caption.left -= 1;
    caption.right += 1;
  }
  int saved = SaveDC(dc);
  // Cutting the caption out of the clip region leaves a gap in the frame without painting a
  // background there. The DC must be restored before the text is drawn, or the caption would be
  // clipped away too.
  if (!text.empty()) ExcludeClipRect(dc, caption.left, caption.top, caption.right, caption.bottom);
  TTheme theme(Handle(), "button");
  if (theme && FCtl3D) {
    DrawThemeBackground(theme.Get(), dc, BP_GROUPBOX, Enabled() ? GBS_NORMAL : GBS_DISABLED, &frame, nullptr);
  } else if (FCtl3D) {
    // Two frames one pixel apart give the etched line; the dark one is drawn second so that it
    // stays on top where they cross.
    RECT light{frame.left + 1, frame.top + 1, frame.right, frame.bottom};
    FrameRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    RECT dark{frame.left, frame.top, frame.right - 1, frame.bottom - 1};
    FrameRect(dc, &dark, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  RestoreDC(dc, saved);
  if (!text.empty()) {
    SetBkMode(dc, TRANSPARENT);
    RECT r{caption.left + 1, caption.top, caption.right, caption.bottom};
    COLORREF color = Enabled() ? ColorToRGB(Font()->GetColor()) : GetSysColor(COLOR_GRAYTEXT);
    // Luna writes group captions in its blue unless the font was given a colour of its own.
    if (theme && Enabled() && Font()->GetColor() == clWindowText)
      GetThemeColor(theme.Get(), BP_GROUPBOX, GBS_NORMAL, TMT_TEXTCOLOR, &color);
    SetTextColor(dc, color);
    DrawTextUtf8(dc, text, &r, DT_SINGLELINE | DT_LEFT | (AcceleratorsHidden(FHandle) ? DT_HIDEPREFIX : 0u));
  }
}

void TCustomGroupBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      if (AccelMatches(char32_t(Message.WParam), Caption()) && CanFocus()) {
        // The group's accelerator moves the focus to a tab stop among its children, not to the box
        // itself.
        SelectNext(nullptr, true, true);
        Message.Result = 1;
        return;
      }
      break;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_ENABLEDCHANGED:
      TCustomControl::WndProc(Message);
      // AdjustClientRect depends on the font height, so aligned children need a new layout before
      // the repaint.
      Realign();
      Invalidate();
      return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}
