// DizDropDown, the drop-down editor: construction, the pop-up's life cycle, layout,
// focus, mouse and painting.
#include "editors/DizDropDownEditor.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Filer.h"
#include "platform/win/StdEdit.h"
#include "platform/win/WinResource.h"

namespace DizDropDown {

// Builds an edit control with a drop button and a borderless pop-up form, and runs the pop-up from
// opening to closing. A button click, Alt with Up or Down, or a press on a non-editable control
// reaches DoShowDropDown, which sizes, places and shows the form; DoHideDropDown closes it,
// restoring the earlier text on a cancel. WndProc is the hub for messages: it routes keys, mouse,
// focus, size and paint to the handlers here or to the base class. The form, button, images and
// centre control are raw pointers, which Notification clears when one of them is freed.
TDizCustomDropDown::TDizCustomDropDown(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  FEditType = etString;
  SetBounds(Left(), Top(), 200, 21);
  FDropDownButtonWidth = 17;
  // Virtual calls made during construction run this class's own version, so a descendant's
  // override of CreateDropDownForm or CreateDropDownButton is not reached from here.
  if (!ComponentState().Contains(csDesigning)) CreateDropDownForm();
  FGlyph = std::make_unique<TBitmap>();
  FGlyph->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
  CreateDropDownButton();
  TControlStyle style = ControlStyle();
  style -= csSetCaption;
  SetControlStyle(style);
  DropDownBorderColor = 0;
  DropDownGradient = gdHorizontal;
  DropDownColor = 0xFFFFFF;
  DropDownColorTo = clNone;
  // Zero for height or width makes FitDropDownToControl work that dimension out at each opening.
  DropDownHeight = 0;
  DropDownWidth = 0;
  DropDownBorderWidth = 1;
  DropDownSizeable = true;
  DropDownShadow = true;
  FEditorEnabled = true;
  SetReadOnly(false);
  DropPosition = dpAuto;
  SetText("");
  FTextAtDropDown.clear();
  // -1 means no size has been remembered yet; the first close through DoHideDropDown replaces it.
  FDropDownSizeW = FDropDownSizeH = -1;
  FDropDownEnabled = false;
  FDropDownHeader = std::make_unique<THeaderAppearance>(this);
  FButtonAppearance = std::make_unique<TDizButtonAppearance>();
  FDropDownFooter = std::make_unique<TFooterAppearance>(this);
  DialogKeyForwarding = true;
  FCanUndo = true;
  FAutoThousandSeparator = true;
  SetSelectionColorStyle(scOffice2007);
  FocusHighlight = true;
}

// The assignments free the appearances the constructor built, so a pointer taken earlier from
// DropDownHeader() or DropDownFooter() is dead after this call.
void TDizCustomDropDown::BuildStripsHidden() {
  FDropDownHeader = std::make_unique<THiddenHeaderAppearance>(this);
  FDropDownFooter = std::make_unique<THiddenFooterAppearance>(this);
}

TDizCustomDropDown::~TDizCustomDropDown() {
  // The pop-up and the button are owned components; they go before the appearances
  // they read.
  delete FButton;
  FButton = nullptr;
  if (FDropDownForm) {
    TDropDownForm* f = FDropDownForm;
    // The member is cleared and the form's back pointer cut before the delete, so events raised
    // while the form dies find no pop-up here and no editor there.
    FDropDownForm = nullptr;
    f->SetDizDropDown(nullptr);
    delete f;
  }
}

std::string TDizCustomDropDown::Version() const {
  unsigned v = unsigned(GetVersionNr());
  return IntToStr(int(v >> 24)) + "." + IntToStr(int((v >> 16) & 0xFF)) + "." + IntToStr(int((v >> 8) & 0xFF)) +
         "." + IntToStr(int(v & 0xFF));
}

// ---- parts ------------------------------------------------------------------------------

void TDizCustomDropDown::CreateDropDownForm() {
  if (FDropDownForm) return;
  // This control owns the form, so freeing the form elsewhere arrives in Notification, which
  // clears the pointer.
  FDropDownForm = new TDropDownForm(this, 0);
  FDropDownForm->SetDizDropDown(this);
  FDropDownForm->SetBorderStyle(bsNone);
  FDropDownForm->SetVisible(false);
  // These sizes are provisional; DoShowDropDown computes the real ones before each showing.
  FDropDownForm->SetWidth(DropDownWidth);
  FDropDownForm->SetHeight(DropDownHeight);
  FDropDownForm->SetDoubleBuffered(true);
  FDropDownForm->OnClose = [](TObject*, TCloseAction&) {};
  // Tied to hiding itself, so FDroppedDown and the focus are put right even when the form is
  // hidden by something other than DoHideDropDown.
  FDropDownForm->OnHide = [this](TObject* Sender) { OnHideDropDown(Sender); };
  FDropDownForm->OnKeyPress = [this](TObject* Sender, char32_t& Key) { OnDropDownFormKeyPress(Sender, Key); };
  FDropDownForm->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
    OnDropDownFormKeyDown(Sender, Key, Shift);
  };
  FDropDownForm->OnKeyUp = [this](TObject* Sender, WORD& Key, TShiftState Shift) {
    OnDropDownFormKeyUp(Sender, Key, Shift);
  };
  FDropDownForm->OnMouseWheelDown = [this](TObject* Sender, TShiftState Shift, TPoint P, bool& Handled) {
    OnDropDownFormMouseWheelDown(Sender, Shift, P, Handled);
  };
  FDropDownForm->OnMouseWheelUp = [this](TObject* Sender, TShiftState Shift, TPoint P, bool& Handled) {
    OnDropDownFormMouseWheelUp(Sender, Shift, P, Handled);
  };
  FDropDownForm->OnDestroy = [this](TObject* Sender) { OnDestroyDropDownForm(Sender); };
  FDropDownForm->OnSizing = [this](TObject* Sender) { OnDropDownSizing(Sender); };
}

// Creates the button once; a repeated call only refreshes its settings.
void TDizCustomDropDown::CreateDropDownButton() {
  if (!FButton) {
    FButton = new TDropDownEditButton(this);
    FButton->SetParent(this);
    FButton->OnClick = [this](TObject* Sender) { DropButtonClick(Sender); };
    if (ComponentState().Contains(csDesigning)) FButton->SetColor(clBtnFace);
  }
  UpdateDropDownButton();
}

void TDizCustomDropDown::UpdateDropDownButton() {
  if (!FButton) return;
  FButton->SetButtonWidth(FDropDownButtonWidth);
  FButton->SetWidth(FDropDownButtonWidth);
  // A starting height only: ResizeControl fits the button to the control's height afterwards.
  FButton->SetHeight(17);
  FButton->SetVisible(true);
  FButton->SetFocusControl(this);
  if (!FGlyph || FGlyph->GetEmpty()) {
    TBitmap arrow;
    // A null instance asks Windows for its stock combo arrow, so no resource of the program is
    // needed.
    arrow.SetHandle(LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_COMBO)));
    FButton->SetGlyph(&arrow);
  } else {
    FButton->SetGlyph(FGlyph.get());
  }
}

// Keeps the button in step with FGlyph. An emptied glyph goes through UpdateDropDownButton, which
// brings the stock arrow back.
void TDizCustomDropDown::GlyphChanged(TObject*) {
  if (!FButton) return;
  if (FGlyph->GetEmpty()) UpdateDropDownButton();
  else FButton->SetGlyph(FGlyph.get());
}

// Null empties the glyph instead of replacing the bitmap object, so the OnChange link made in the
// constructor stays in force.
void TDizCustomDropDown::SetButtonGlyph(TBitmap* Value) {
  if (Value) FGlyph->Assign(Value);
  else FGlyph->SetSize(0, 0);
  GlyphChanged(FGlyph.get());
}

void TDizCustomDropDown::SetButtonWidth(int Value) {
  // Clamping comes before the comparison, so -5 on a button already 0 wide counts as no change.
  Value = std::clamp(Value, 0, kMaxCoordinate);
  if (!FButton || Value == FDropDownButtonWidth) return;
  FDropDownButtonWidth = Value;
  FButton->SetButtonWidth(Value);
  // Without a window the layout waits; Loaded or the first WM_SIZE runs ResizeControl later.
  if (FButton->HandleAllocated()) ResizeControl();
}

// The hint is stored even when there is no button, and an empty one switches the button's hint
// display off.
void TDizCustomDropDown::SetButtonHint(const std::string& Value) {
  if (Value == FButtonHint) return;
  FButtonHint = Value;
  if (FButton) {
    FButton->SetHint(Value);
    FButton->SetShowHint(!Value.empty());
  }
}

std::string TDizCustomDropDown::GetButtonCaption() const { return FButton ? FButton->ButtonCaption() : std::string(); }

// The caption is kept in the button alone, so without a button there is nowhere to store it and
// the value is dropped.
void TDizCustomDropDown::SetButtonCaption(const std::string& Value) {
  if (FButton) FButton->SetButtonCaption(Value);
}

void TDizCustomDropDown::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  if (FButton) FButton->Button()->SetFlat(Value);
}

void TDizCustomDropDown::SetEtched(bool Value) {
  if (Value == FEtched) return;
  FEtched = Value;
  if (FButton) FButton->Button()->SetEtched(Value);
  Invalidate();
}

// Switching this off affects more than typing: WMLButtonDown then opens the pop-up on a press,
// WMSetFocus hides the caret, and DrawBackGround paints the focused value as a highlighted bar.
void TDizCustomDropDown::SetEditorEnabled(bool Value) {
  FEditorEnabled = Value;
  TControlStyle s = ControlStyle();
  if (Value) s += csDoubleClicks;
  else s -= csDoubleClicks;
  SetControlStyle(s);
}

// The list belongs to someone else. The free notification lets Notification clear the pointer if
// the list goes first, and the old list is unregistered before the switch.
void TDizCustomDropDown::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
}

void TDizCustomDropDown::SetControl(TControl* Value) {
  if (Value == FControl) return;
  if (FControl) FControl->RemoveFreeNotification(this);
  FControl = Value;
  if (FControl) FControl->FreeNotification(this);
  // At design time the control stays where the designer put it; otherwise it moves into the pop-up
  // at once.
  if (!ComponentState().Contains(csDesigning)) SetCenterControl();
}

void TDizCustomDropDown::DefineProperties(TFiler* Filer) {
  TCustomMaskEdit::DefineProperties(Filer);
  Filer->DefineProperty(
      "SelectionColorStyle",
      [this](TReader& Reader) {
        // An ordinal outside the enumeration (a damaged form) leaves the style as it is.
        const int64_t v = Reader.ReadInteger();
        if (v >= scCustom && v <= scWindows7) FSelectionColorStyle = static_cast<TSelectionColorStyle>(v);
      },
      [this](TWriter& Writer) { Writer.WriteInteger(int(FSelectionColorStyle)); }, true);
}

// The stored size, border and font are in place only after the base call, so the layout is
// computed again from them here.
void TDizCustomDropDown::Loaded() {
  TCustomMaskEdit::Loaded();
  SetEditRect();
  ResizeControl();
  if (FButton) FButton->SetEnabled(Enabled());
}

void TDizCustomDropDown::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMaskEdit::Notification(AComponent, Operation);
  // During this control's own destruction the pointers are left alone, which also avoids layout
  // and repaint calls on a half-destroyed object.
  if (ComponentState().Contains(csDestroying) || Operation != opRemove) return;
  if (AComponent == FImages) {
    FImages = nullptr;
    Invalidate();
  }
  if (AComponent == FControl) {
    FControl = nullptr;
    SetCenterControl();
  }
  // Separate tests, not an else chain, because one component can fill two roles: the focus control
  // may also be the centre control.
  if (AComponent == DropDownFocusControl) DropDownFocusControl = nullptr;
  // Without this, the destructor would delete a form that is already gone.
  if (AComponent == FDropDownForm) FDropDownForm = nullptr;
  if (AComponent == FButton) FButton = nullptr;
}

// ---- layout ------------------------------------------------------------------------------

void TDizCustomDropDown::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  // The multiline style is needed because a single-line edit ignores EM_SETRECTNP, on which
  // SetEditRect depends. Clipping children keeps the edit from painting over the button.
  Params.Style |= DWORD(ES_MULTILINE) | DWORD(WS_CLIPCHILDREN);
}

void TDizCustomDropDown::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  // Each new window starts with the default text rectangle, so a recreated handle needs the
  // margins set again.
  SetEditRect();
}

void TDizCustomDropDown::DoEnter() {
  TCustomMaskEdit::DoEnter();
  SetEditRect();
}

// The least height is the font's line height plus a quarter of the smaller of the system and own
// heights. With a system height of 16 and an own height of 20 that is 16 / 4 + 20 = 24.
int TDizCustomDropDown::GetMinHeight() {
  HDC dc = GetDC(nullptr);
  TEXTMETRIC sys{}, own{};
  GetTextMetrics(dc, &sys);
  HGDIOBJ old = SelectObject(dc, Font()->GetHandle());
  GetTextMetrics(dc, &own);
  // The old font goes back before the release, since a device context must not be given up with a
  // foreign object selected.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  int i = std::min(sys.tmHeight, own.tmHeight);
  return i / 4 + own.tmHeight;
}

void TDizCustomDropDown::ResizeControl() {
  int minHeight = GetMinHeight();
  if (Height() < minHeight) {
    // Only the height is corrected here. Once there is a window, the change returns as WM_SIZE and
    // that second pass places the button.
    SetHeight(minHeight);
  } else if (FButton) {
    int bw = FButton->ButtonWidth();
    if (Ctl3D() && BorderStyle() == bsSingle) {
      int b = FFlat ? 3 : 4;
      // Width() is the outer width while the button sits in client coordinates, so b takes off the
      // border. At 200 by 21 with a 17 pixel button, not flat, this gives left 179, top 0 and
      // height 17.
      FButton->SetBounds(Width() - bw - b, FFlat ? 2 : 0, bw, Height() - b);
    } else {
      // With Ctl3D off, the same 200 by 21 control puts the button at left 181, top 1, height 19.
      FButton->SetBounds(Width() - bw - (Ctl3D() ? 0 : 2), 1, bw, Height() - 2);
    }
    SetEditRect();
  }
  Invalidate();
}

// Limits the edit's text area so that the text never runs under the button. It needs a window, so
// it returns quietly without one; CreateWnd calls it again.
void TDizCustomDropDown::SetEditRect() {
  if (!HandleAllocated()) return;
  RECT r{};
  SendMessage(Handle(), EM_GETRECT, 0, LPARAM(&r));
  TRect c = ClientRect();
  r.bottom = c.Height() + 1;
  // A client width of 196 with a 17 pixel button gives a right edge of 176.
  r.right = c.Width() - (FButton ? FButton->Width() : 0) - 3;
  if (BorderStyle() == bsNone) {
    r.left = 2;
    r.top = 3;
  } else {
    r.left = 1;
    r.top = 1;
  }
  // FEditRect keeps the rectangle before the one-pixel shift below, so without Ctl3D it differs
  // from what the edit receives.
  FEditRect = ToTRect(r);
  if (!Ctl3D()) ++r.left;
  // This message does not redraw the edit, so a caller that needs the change on screen must
  // invalidate, as ResizeControl does.
  SendMessage(Handle(), EM_SETRECTNP, 0, LPARAM(&r));
}

// ---- opening and closing -------------------------------------------------------------------

void TDizCustomDropDown::DropButtonClick(TObject*) {
  if (ComponentState().Contains(csDesigning)) return;
  // A click does not close an open pop-up from here.
  if (FDropDownForm && FDropDownForm->Visible()) return;
  // The press that closed the pop-up by taking its activation must not open it again.
  // (Before any such close there is nothing to guard against.)
  if (FDropDownForm && FDropDownForm->ClosedByDeactivation() &&
      unsigned(GetTickCount()) - FDropDownForm->LastCloseTick <= 250)
    return;
  DoShowDropDown();
}

void TDizCustomDropDown::DoShowDropDown() {
  if (ComponentState().Contains(csDesigning) || !FDropDownForm || FDropDownForm->Visible() || !Enabled() ||
      ReadOnly())
    return;
  // Runs before the text is recorded, so a change a descendant makes here is part of what a cancel
  // restores.
  BeforeDropDown();
  FTextAtDropDown = GetText();
  FDropDownForm->Shadow = DropDownShadow;
  FDropDownForm->InitializeAndUpdate();
  // Asking for the handle creates the window if need be; the class style below cannot be read or
  // set without one.
  HWND fh = FDropDownForm->Handle();
  DWORD cs = GetClassLong(fh, GCL_STYLE);
  // The shadow is a style of the window class, not of a single window, so it is set again from
  // this control's choice at each opening.
  SetClassLong(fh, GCL_STYLE, LONG(FDropDownForm->Shadow ? (cs | CS_DROPSHADOW) : (cs & ~DWORD(CS_DROPSHADOW))));

  FDropDownForm->SetLeft(Left());
  FDropDownForm->SetTop(Top());
  // The size is computed before the centre control is docked, because docking with client
  // alignment stretches the control to the form.
  UpdateDropDownSize();
  SetCenterControl();
  FDropDownForm->Constraints()->SetMinWidth(80);
  FDropDownForm->Constraints()->SetMinHeight(50);

  // Only windowed controls receive keys. The links are renewed at each opening, since the control
  // may have been exchanged, and they replace handlers already set on it.
  if (auto* w = dynamic_cast<TWinControl*>(FControl)) {
    w->OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { OnDropDownControlKeyDown(Sender, Key, Shift); };
    w->OnKeyUp = [this](TObject* Sender, WORD& Key, TShiftState Shift) { OnDropDownControlKeyUp(Sender, Key, Shift); };
    w->OnKeyPress = [this](TObject* Sender, char32_t& Key) { OnDropDownControlKeyPress(Sender, Key); };
  }

  // Left and Top are relative to the parent, so the parent does the conversion to screen
  // coordinates.
  TPoint p = Parent() ? Parent()->ClientToScreen(TPoint{Left(), Top()}) : ClientToScreen(TPoint{0, 0});

  // The size comes first: a remembered size decides the place as much as the computed
  // one. The place then stays within the work area of the control's monitor, below the
  // control when the pop-up fits there (or when asked), otherwise above it.
  bool allow = true;
  // The remembered size overrides the computed one, including DropDownWidth and DropDownHeight.
  // Testing the width is enough, as both values are stored together.
  if (FDropDownSizeW != -1) FDropDownForm->SetBounds(FDropDownForm->Left(), FDropDownForm->Top(), FDropDownSizeW, FDropDownSizeH);
  int w = FDropDownForm->Width(), h = FDropDownForm->Height();
  TRect work = Screen ? Screen->MonitorFromWindow(Handle())->WorkareaRect() : TRect{0, 0, 1280, 1024};
  // One pixel less makes the pop-up overlap the control's bottom edge.
  int below = p.Y + Height() - 1, above = p.Y - h;
  int top = below;
  switch (DropPosition) {
    case dpDown: top = below; break;
    case dpUp: top = above; break;
    case dpAuto: {
      bool fitsBelow = below + h <= work.Bottom, fitsAbove = above >= work.Top;
      // With a work area from 0 to 1040 and a 21 pixel control at 900, below is 920. A height of
      // 200 would end at 1120, so the pop-up goes above, at 700. If neither side fits, the roomier
      // one wins.
      if (!fitsBelow && (fitsAbove || p.Y - work.Top > work.Bottom - below)) top = above;
      break;
    }
  }
  int left = p.X;
  if (left + w > work.Right) left = work.Right - w;
  // Checked after the right edge, so a pop-up wider than the work area keeps its left side
  // visible: 1400 on 1280 gives -120, then 0.
  if (left < work.Left) left = work.Left;
  FDropDownForm->SetLeft(left);
  FDropDownForm->SetTop(top);

  if (OnDropDown) OnDropDown(this, allow);
  // The event handler can refuse the opening. FDroppedDown stays false, but the recorded text and
  // the form's size and place have already been updated.
  if (!allow) return;
  FDropDownForm->Show();
  FDroppedDown = true;
  FDropDownForm->SetBounds(left, top, FDropDownForm->Width(), FDropDownForm->Height());
  // Comes after Show because a control in a hidden form cannot take the focus.
  AfterDropDown();
}

void TDizCustomDropDown::UpdateDropDownSize() { FitDropDownToControl(); }

// A positive setting wins for its dimension. Otherwise the height is the sum of the parts: border
// 1, header 24, footer 20 and a control of 100 give 2 + 24 + 20 + 100 = 146. A missing or
// invisible control adds nothing, and the width then follows the edit.
void TDizCustomDropDown::FitDropDownToControl() {
  if (!FDropDownForm) return;
  int w, h;
  if (DropDownWidth > 0) w = DropDownWidth;
  else if (FControl && FControl->Visible()) w = FControl->Width();
  else w = Width();
  if (DropDownHeight > 0) {
    h = DropDownHeight;
  } else {
    h = 2 * DropDownBorderWidth;
    if (FDropDownHeader->Visible) h += FDropDownHeader->Height;
    if (FDropDownFooter->Visible) h += FDropDownFooter->Height;
    if (FControl && FControl->Visible()) h += FControl->Height();
  }
  FDropDownForm->SetBounds(FDropDownForm->Left(), FDropDownForm->Top(), w, h);
}

void TDizCustomDropDown::SetCenterControl() {
  // The header test covers calls made before the constructor has built the appearances.
  if (!FDropDownForm || !FControl || !FDropDownHeader) return;
  FControl->SetParent(FDropDownForm);
  FControl->SetTop(FDropDownHeader->Visible ? FDropDownHeader->Height + 2 : DropDownBorderWidth);
  // A control not yet filling the pop-up keeps its own size: the pop-up is made to hold
  // it first, so the alignment does not squeeze it into a pop-up not sized yet (the
  // calculator's pad, the time picker's clock on their first opening).
  if (FControl->Align() != alClient) FitDropDownToControl();
  FControl->SetAlign(alClient);
  // A control undocked taller than the pop-up (the detail list) gave the pop-up a scroll bar
  // that docking takes away again while the control is being placed; placed once more, it
  // fills the width the bar leaves instead of keeping room for it.
  FDropDownForm->Realign();
}

void TDizCustomDropDown::AfterDropDown() {
  TWinControl* f = DropDownFocusControl;
  // The focus control is skipped if it cannot take the focus or already has it, so no needless
  // focus change is raised.
  if (f && f->TabStop() && f->CanFocus() && !(f->HandleAllocated() && GetFocus() == f->Handle())) f->SetFocus();
}

void TDizCustomDropDown::DoHideDropDown(bool Cancelled) {
  if (ComponentState().Contains(csDesigning) || !FDropDownForm || !FDropDownForm->Visible()) return;
  // The size is read before hiding, and on every close through here, whether or not the user
  // resized the form.
  FDropDownSizeW = FDropDownForm->Width();
  FDropDownSizeH = FDropDownForm->Height();
  FDropDownForm->Hide();
  if (Application) Application->CancelHint();
  // The text goes back before OnDropUp runs, so its handler already sees the restored value.
  if (Cancelled) SetText(FTextAtDropDown);
  if (OnDropUp) OnDropUp(this, Cancelled);
}

void TDizCustomDropDown::OnHideDropDown(TObject*) {
  FDroppedDown = false;
  // Gives the focus back to the edit, unless it has it already, cannot take it or is being
  // destroyed.
  if (TabStop() && CanFocus() && !Focused() && !ComponentState().Contains(csDestroying)) SetFocus();
}

void TDizCustomDropDown::OnDropDownFormMouseWheelDown(TObject*, TShiftState, TPoint, bool&) { HandleMouseWheelDown(); }
void TDizCustomDropDown::OnDropDownFormMouseWheelUp(TObject*, TShiftState, TPoint, bool&) { HandleMouseWheelUp(); }
bool TDizCustomDropDown::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The base result is returned unchanged; the two wheel hooks have no say in whether the wheel
  // counts as handled.
  bool handled = TCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
  if (WheelDelta < 0) HandleMouseWheelDown();
  else if (WheelDelta > 0) HandleMouseWheelUp();
  return handled;
}

void TDizCustomDropDown::OnDropDownFormKeyPress(TObject*, char32_t& Key) {
  // Sent as a message, not as a direct call, so the character passes through WndProc and the same
  // typing rules as one typed in the edit.
  if (HandleAllocated()) SendMessage(Handle(), WM_CHAR, WPARAM(Key), 0);
}
void TDizCustomDropDown::OnDropDownFormKeyDown(TObject*, WORD& Key, TShiftState) {
  // The message carries only the key code; the shift state handed in is not forwarded.
  if (HandleAllocated()) SendMessage(Handle(), WM_KEYDOWN, WPARAM(Key), 0);
}
void TDizCustomDropDown::OnDropDownFormKeyUp(TObject*, WORD& Key, TShiftState) {
  if (HandleAllocated()) SendMessage(Handle(), WM_KEYUP, WPARAM(Key), 0);
}
// Goes through the form's virtual handler, so a descendant that overrides that one also catches
// keys pressed in the centre control.
void TDizCustomDropDown::OnDropDownControlKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  OnDropDownFormKeyDown(Sender, Key, Shift);
}
void TDizCustomDropDown::OnDropDownControlKeyUp(TObject* Sender, WORD& Key, TShiftState Shift) {
  OnDropDownFormKeyUp(Sender, Key, Shift);
}
void TDizCustomDropDown::OnDropDownControlKeyPress(TObject* Sender, char32_t& Key) {
  OnDropDownFormKeyPress(Sender, Key);
}

void TDizCustomDropDown::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomMaskEdit::KeyDown(Key, Shift);
  // The key-down message handler toggles on its own before it gets here.
  if (FInKeyDownMessage) return;
  // Serves callers that invoke KeyDown directly, without a WM_KEYDOWN message: Alt with Up or Down
  // opens or closes the pop-up, keeping the text.
  if (Shift.Contains(ssAlt) && (Key == VK_UP || Key == VK_DOWN)) {
    if (FDroppedDown) DoHideDropDown(false);
    else DoShowDropDown();
  }
}

void TDizCustomDropDown::KeyPress(char32_t& Key) {
  TCustomMaskEdit::KeyPress(Key);
  // Enter is swallowed because the edit is multiline and would insert a line break.
  if (Key == 13) Key = 0;
}

// ---- focus, mouse, painting ------------------------------------------------------------------

void TDizCustomDropDown::WMSetFocus(TMessage& Message) {
  // The message is dropped altogether while the form loads, so no focus text is recorded from a
  // half-read control.
  if (ComponentState().Contains(csLoading)) return;
  TCustomMaskEdit::WndProc(Message);
  if (FEditorEnabled) {
    FTextAtFocus = GetText();
    if (AutoSelect()) SelectAll();
    else if (FEditType == etFloat || FEditType == etMoney) SelectBeforeDecimal();
  } else {
    // Hidden only after the base handler, since the edit creates its caret while taking the focus.
    HideCaret(Handle());
    Invalidate();
  }
}

void TDizCustomDropDown::WMKillFocus(TMessage& Message) {
  // The value is normalised before the base handler, so code that reacts to the loss of focus
  // reads the settled text.
  if (!ComponentState().Contains(csLoading)) KillFocusNormalise();
  TCustomMaskEdit::WndProc(Message);
  if (!FEditorEnabled) Invalidate();
}

// Matters for a flat button only: it is highlighted while the mouse is over the control or the
// control is active. At design time the enabled state stands in for both.
void TDizCustomDropDown::BorderUpdate() {
  if (!FFlat || !FButton) return;
  bool on = ComponentState().Contains(csDesigning) ? Enabled()
                                                    : (FMouseInControl || (Screen && Screen->ActiveControl() == this));
  FButton->Button()->SetFocused(on);
}

int TDizCustomDropDown::CharFromPos(TPoint Pt) {
  // The low word of the answer is the character index; the high word, the line number, is dropped.
  return int(LOWORD(DWORD(SendMessage(Handle(), EM_CHARFROMPOS, 0, MAKELPARAM(WORD(Pt.X), WORD(Pt.Y))))));
}

TPoint TDizCustomDropDown::PosFromChar(int Index) {
  std::u16string t = WideText();
  if (t.empty()) return TPoint{0, 0};
  LRESULT r = SendMessage(Handle(), EM_POSFROMCHAR, WPARAM(Index), 0);
  int x = SHORT(LOWORD(DWORD(r))), y = SHORT(HIWORD(DWORD(r)));
  if (x >= 0 && x <= 65534 && y >= 0 && y <= 65534 && r != -1) return TPoint{x, y};
  if (Index <= 0) return TPoint{0, 0};
  // Past the last character: the previous character's place plus its advance.
  TPoint prev = PosFromChar(Index - 1);
  // For "abc" and index 3, the place of index 2 is found first and the width of "c" is added. The
  // minimum keeps the lookup inside the text for larger indexes.
  int at = std::min<int>(Index - 1, int(t.size()) - 1);
  HDC dc = GetDC(Handle());
  HGDIOBJ old = SelectObject(dc, Font()->GetHandle());
  SIZE s{};
  GetTextExtentPoint32W(dc, t.c_str() + at, 1, &s);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  return TPoint{prev.X + int(s.cx), prev.Y};
}

void TDizCustomDropDown::WMLButtonDown(TMessage& Message) {
  if (FEditorEnabled) {
    // The casts through SHORT keep the sign, as client coordinates can be negative.
    int x = SHORT(LOWORD(DWORD(Message.LParam))), y = SHORT(HIWORD(DWORD(Message.LParam)));
    int index = CharFromPos(TPoint{x, y});
    int ss = SelStart(), sl = SelLength();
    // A press inside the selection keeps it until the release. With Shift held it is a
    // selecting press: the edit extends the selection from its anchor. The third press of
    // a triple click, inside the double click's selection, is the edit's too: it selects
    // the line.
    bool shift = (Message.WParam & MK_SHIFT) != 0;
    const bool triple =
        FDoubleClicked && ClickFollows(DWORD(GetMessageTime() - FDoubleClickTime), FDoubleClickPoint, POINT{x, y});
    // Any press uses up the remembered double click, so only the one directly after it can count
    // as the third.
    FDoubleClicked = false;
    // Both ends count as inside: a selection from 2 with length 3 covers indexes 2 to 5. Returning
    // without the base call is what keeps the selection, and an unfocused edit must still get the
    // press to take the focus.
    if (!shift && !triple && sl > 0 && index >= ss && index <= ss + sl && Focused()) {
      FClickInSelection = true;
      return;
    }
    TCustomMaskEdit::WndProc(Message);
  } else {
    TCustomMaskEdit::WndProc(Message);
    // The base handler goes first, so the edit has dealt with the press before the pop-up opens.
    DropButtonClick(this);
  }
}

void TDizCustomDropDown::WMLButtonUp(TMessage& Message) {
  if (!FEditorEnabled || ReadOnly()) DrawBackGround();
  if (FClickInSelection) {
    int x = SHORT(LOWORD(DWORD(Message.LParam))), y = SHORT(HIWORD(DWORD(Message.LParam)));
    // The press kept the selection, so the release now drops it and puts the caret under the
    // mouse.
    SetSelStart(CharFromPos(TPoint{x, y}));
  }
  FClickInSelection = false;
  TCustomMaskEdit::WndProc(Message);
  // Edit positions count UTF-16 units while the strings are UTF-8, so byte lengths would be wrong:
  // a euro sign has three bytes but one unit.
  int lp = int(Utf8ToUtf16(FPrefix).size());
  int end = lp + int(Utf8ToUtf16(GetText()).size());
  if (!FPrefix.empty() && SelStart() < lp) {
    SelectAll();
  }
  if (!FSuffix.empty()) {
    int ss = SelStart(), sl = SelLength();
    if (ss > end) SetSelStart(end);
    else if (ss + sl > end) {
      SetSelStart(ss);
      // Cuts the selection back to the value. With the value ending at 5, a start of 3 and a
      // length of 6 become 3 and 2. The length is set last because setting the start collapses the
      // selection.
      SetSelLength(end - ss);
    }
  }
}

void TDizCustomDropDown::DrawBackGround() {
  // Draws only for a focused control with the editor off; an editable one shows its caret and
  // selection instead.
  if (FEditorEnabled || !Focused() || ComponentState().Contains(csDesigning) || !FocusHighlight) return;
  HDC dc = GetDC(Handle());
  TCanvas c;
  c.SetHandle(dc);
  c.Pen()->SetColor(clBlack);
  c.Brush()->SetColor(clHighlight);
  int bw = FButton ? FButton->Width() : 0;
  TRect r{2, 2, Width() - bw - 1, Height() - 2};
  c.Rectangle(r);
  r.Left += 2;
  r.Right -= 3;
  c.Font()->Assign(Font());
  c.Font()->SetColor(clHighlightText);
  // A clear brush lets the highlight drawn before show through behind the text.
  c.Brush()->SetStyle(bsClear);
  std::string t = GetText();
  c.TextRect(r, t, TTextFormat{tfSingleLine, tfVerticalCenter});
  // The canvas lets go of the device context before it is released, so its destructor does not
  // touch a context that is no longer ours.
  c.SetHandle(nullptr);
  ReleaseDC(Handle(), dc);
}

// A case that returns has finished the message, while one that breaks goes on to the base class at
// the end. Size, paint, font and enabled changes call the base first and then adjust its result.
void TDizCustomDropDown::WndProc(TMessage& Message) {
  if (ComponentState().Contains(csDesigning) && Message.Msg == WM_KEYDOWN) {
    TCustomMaskEdit::WndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_KEYDOWN: {
      // Tells KeyDown that the key came through this message, so Alt with Up or Down does not
      // toggle the pop-up twice. It is reset on an exception too, or later direct KeyDown calls
      // would be ignored.
      FInKeyDownMessage = true;
      try {
        WMKeyDown(Message);
      } catch (...) {
        FInKeyDownMessage = false;
        throw;
      }
      FInKeyDownMessage = false;
      return;
    }
    case WM_CHAR: WMChar(Message); return;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case WM_SIZE:
      TCustomMaskEdit::WndProc(Message);
      ResizeControl();
      return;
    case WM_PAINT:
      TCustomMaskEdit::WndProc(Message);
      DrawBackGround();
      return;
    case WM_LBUTTONDOWN: WMLButtonDown(Message); return;
    case WM_LBUTTONUP: WMLButtonUp(Message); return;
    case WM_LBUTTONDBLCLK:
      // Recorded for WMLButtonDown, which needs time and place to recognise a triple click. The
      // message itself still goes to the base.
      FDoubleClicked = true;
      FDoubleClickTime = GetMessageTime();
      FDoubleClickPoint = POINT{SHORT(LOWORD(DWORD(Message.LParam))), SHORT(HIWORD(DWORD(Message.LParam)))};
      break;
    case WM_CUT: WMCut(Message); return;
    case WM_COPY: WMCopy(Message); return;
    case WM_PASTE: WMPaste(Message); return;
    case CN_COMMAND:
      // Swallows exactly one change notice: the flag is cleared as it is used, so the next change
      // is reported normally.
      if (HIWORD(DWORD(Message.WParam)) == EN_CHANGE && FSkipNextChange) {
        FSkipNextChange = false;
        return;
      }
      break;
    case CM_ENABLEDCHANGED:
      TCustomMaskEdit::WndProc(Message);
      if (FButton) FButton->SetEnabled(Enabled());
      return;
    case CM_FONTCHANGED:
      TCustomMaskEdit::WndProc(Message);
      if (HandleAllocated()) SetEditRect();
      return;
    case CM_ENTER:
      // With the left button down, the entry comes from a click, and selecting everything would
      // work against the caret the click is placing.
      if (AutoSelect() && !(GetKeyState(VK_LBUTTON) < 0)) SelectAll();
      TCustomMaskEdit::WndProc(Message);
      BorderUpdate();
      return;
    case CM_EXIT:
      TCustomMaskEdit::WndProc(Message);
      BorderUpdate();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TCustomMaskEdit::WndProc(Message);
      bool inside = Message.Msg == CM_MOUSEENTER;
      if (Enabled() && inside != FMouseInControl) {
        FMouseInControl = inside;
        BorderUpdate();
      }
      return;
    }
    case CM_WANTSPECIALKEY: CMWantSpecialKey(Message); return;
    default: break;
  }
  TCustomMaskEdit::WndProc(Message);
}

}  // namespace DizDropDown
