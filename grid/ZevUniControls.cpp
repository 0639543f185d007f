// ZevUni, the unicode controls: the edit, the memo, the edit with a button and the flat
// combo box, with their text read and written as wide text.
#include <algorithm>

#include "grid/ZevUni.h"
#include "grid/ZevEditBtn.h"
#include "foundation/DizStyleIF.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Edges.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/UxTheme.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/StdEdit.h"
#include "platform/win/WinUser.h"

namespace {
// Grows the rectangle by DX and DY on opposite sides, so negative values shrink it: {80, 0, 100,
// 22} with -1, -1 becomes {81, 1, 99, 21}. The drawing code below uses it to step inwards ring by
// ring.
void InflateUni(RECT* R, int DX, int DY) {
  R->left -= DX;
  R->top -= DY;
  R->right += DX;
  R->bottom += DY;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Character messages. The real character of a WM_CHAR beyond 8 bits travels above the
// lower 16 bits; an 8-bit handler sees 255 in the lower ones. Any other message, or one
// already converted, passes unchanged.
void MakeCharMessage8Bit(TMessage& Message) {
  // For example 0x0416 becomes 0x041600FF. A value whose upper 16 bits are already in use is left
  // alone, so a second call cannot shift the character again.
  if (Message.Msg != WM_CHAR) return;
  const WPARAM ch = Message.WParam;
  if (ch > 0xFF && (ch >> 16) == 0) Message.WParam = (ch << 16) | 0xFF;
}

void RestoreCharMessage(TMessage& Message) {
  if (Message.Msg != WM_CHAR) return;
  const WPARAM upper = Message.WParam >> 16, lower = Message.WParam & 0xFFFF;
  // The upper half counts only while the lower one still holds 255. If a handler has put another
  // character there, that one wins and the original is dropped; a plain 255 has nothing above it
  // and stays 255.
  if (upper != 0 && lower == 0xFF) Message.WParam = upper;
  else Message.WParam = lower;
}


// ---------------------------------------------------------------------------------------
void TCustomUNIEdit::Publish(TClassBuilder<TCustomUNIEdit>& P) { (void)P; }
void TZevUniEdit::Publish(TClassBuilder<TZevUniEdit>& P) { (void)P; }

TCustomUNIEdit::TCustomUNIEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

std::u16string TCustomUNIEdit::GetWideText() const { return Utf8ToUtf16(GetText()); }

void TCustomUNIEdit::SetWideText(const std::u16string& Value) {
  // The text is held as UTF-8 and compared here in its wide form; an equal value returns before
  // SetText is reached.
  if (Value == GetWideText()) return;
  SetText(Utf16ToUtf8(Value));
}

std::u16string TCustomUNIEdit::GetSelText() {
  std::u16string t = GetWideText();
  // Both values are clamped to the converted text, start first, so that the upper limit for the
  // length cannot fall below zero. With 5 characters, a start of 3 and a length of 10, the result
  // is the last 2.
  const int start = std::clamp(SelStart(), 0, static_cast<int>(t.size()));
  const int len = std::clamp(SelLength(), 0, static_cast<int>(t.size()) - start);
  return t.substr(static_cast<size_t>(start), static_cast<size_t>(len));
}

void TCustomUNIEdit::SetSelText(const std::u16string& Value) {
  std::string u = Utf16ToUtf8(Value);
  // The window replaces its current selection, or inserts at the caret if nothing is selected. The
  // 0 means that the replacement cannot be undone, and the text ends at its first null character.
  SendMessage(Handle(), EM_REPLACESEL, 0, LPARAM(u.c_str()));
}

// Wraps the key in a WM_CHAR message so that it can run through DoKeyPress. On return Key is 0 if
// the key was swallowed, else the character left in the message, which a handler may have
// replaced.
void TCustomUNIEdit::DoKeyPressWide(char32_t& Key) {
  TMessage m{WM_CHAR, WPARAM(Key), 0, 0};
  if (DoKeyPress(m)) Key = 0;
  else Key = char32_t(m.WParam);
}

// A character beyond 8 bits goes through the 8-bit key handling as 255 (KeyPress and
// OnKeyPress may swallow it) and reaches the window as itself.
void TCustomUNIEdit::WndProc(TMessage& Message) {
  if (Message.Msg == WM_CHAR && Message.WParam > 0xFF) {
    const WPARAM real = Message.WParam;
    char32_t key = 0xFF;
    DoKeyPressWide(key);
    if (key == 0) {
      Message.Result = 0;
      return;
    }
    // An untouched 255 stands for the real character, anything else is a handler's replacement.
    // With 0x0416 typed, the window gets 0x0416, or 0x41 if a handler turned the key into "A".
    Message.WParam = key == 0xFF ? real : WPARAM(key);
    // Goes straight to the default handling, because the inherited WndProc would run the key
    // handling a second time.
    DefaultHandler(Message);
    return;
  }
  TCustomEdit::WndProc(Message);
}

// ---------------------------------------------------------------------------------------
void TZevUniCustomMemo::Publish(TClassBuilder<TZevUniCustomMemo>& P) { (void)P; }
void TZevUniMemo::Publish(TClassBuilder<TZevUniMemo>& P) {
  static const TEnumInfo* scrollBars =
      RegisterEnum("TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
  P.Bool("WordWrap", &TZevUniMemo::WordWrap, &TZevUniMemo::SetWordWrap, true)
      .Enum("ScrollBars", scrollBars, &TZevUniMemo::ScrollBars, &TZevUniMemo::SetScrollBars, ssNone);
}

void TZevUniCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomUNIEdit::CreateParams(Params);
  // A multiline edit wraps at its right side only without ES_AUTOHSCROLL, so the bit is taken out
  // after the inherited call has filled in the style.
  if (FWordWrap) Params.Style &= ~DWORD(ES_AUTOHSCROLL);
  Params.Style |= ES_MULTILINE;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
}

void TZevUniCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (Value == FScrollBars) return;
  FScrollBars = Value;
  // CreateParams turns the value into window style bits, which are fixed at creation, so an
  // existing window has to be built anew. Without a window the field is enough, since CreateParams
  // reads it later.
  if (HandleAllocated()) RecreateWnd();
}

void TZevUniCustomMemo::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TZevUniCustomMemo::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // The inherited answer comes first and is then corrected: WantTabs decides whether Tab is
    // typed into the memo or moves the focus, and without WantReturns the claim on all keys is
    // withdrawn, so that Enter can be handled by the form.
    TCustomUNIEdit::WndProc(Message);
    if (WantTabs) Message.Result |= DLGC_WANTTAB;
    else Message.Result &= ~LRESULT(DLGC_WANTTAB);
    if (!WantReturns) Message.Result &= ~LRESULT(DLGC_WANTALLKEYS);
    return;
  }
  TCustomUNIEdit::WndProc(Message);
}

TZevUniMemo::TZevUniMemo(TComponent* AOwner) : TZevUniCustomMemo(AOwner) {
  SetAutoSize(false);
  SetBounds(Left(), Top(), 200, 100);
}

// Sets FWordWrap to the default that Publish declares before the parent is assigned. The field is
// written directly, so no window is recreated here. The flag is set on the first call whether or
// not a form is being read, so a memo first parented by code keeps its own value for good.
void TZevUniMemo::SetParentComponent(TComponent* Value) {
  // Once, on the first read: a form that inherits the memo reads it again over the values of
  // the form it inherits from, which stand.
  if (!FStoredDefaultTaken && ComponentState().Contains(csReading)) FWordWrap = true;
  FStoredDefaultTaken = true;
  TZevUniCustomMemo::SetParentComponent(Value);
}

// ---------------------------------------------------------------------------------------
void TZevEditButton::Publish(TClassBuilder<TZevEditButton>& P) {
  P.Component("FocusControl", &TZevEditButton::FocusControl, &TZevEditButton::FocusControl)
      .Object("Glyph", &TZevEditButton::Glyph, &TZevEditButton::SetGlyph)
      .Bool("Flat", &TZevEditButton::Flat, &TZevEditButton::SetFlat, false)
      .Str("ButtonCaption", &TZevEditButton::ButtonCaption, &TZevEditButton::SetButtonCaption)
      .Int("NumGlyphs", &TZevEditButton::NumGlyphs, &TZevEditButton::SetNumGlyphs, 1);
}

// Builds a windowed control around one speed button, which it owns and parents. The style bits
// keep other controls from being dropped into it, stop its name from becoming its caption, and
// declare that it paints its whole area. SetBounds comes last because it sizes the speed button
// through FillWithButton.
TZevEditButton::TZevEditButton(TComponent* AOwner) : TWinControl(AOwner) {
  TControlStyle s = ControlStyle();
  s -= csAcceptsControls;
  s -= csSetCaption;
  s += csOpaque;
  SetControlStyle(s);
  FButton = new TDizSpeedButton(this);
  FButton->SetVisible(true);
  FButton->SetEnabled(true);
  FButton->SetParent(this);
  FButton->SetCaption("");
  // The press does the work; the speed button's own click (on the release) does nothing.
  FButton->OnClick = [](TObject*) {};
  FButton->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    BtnMouseDown(Sender, Button, Shift, X, Y);
  };
  SetBounds(Left(), Top(), 20, 25);
}

// Runs on the press of the left button while the control is enabled. OnClick comes before the
// focus change, and FocusControl is read after it, so a handler that assigns another one is
// respected. The control takes the focus itself only if there is no FocusControl; one that cannot
// take the focus does not pass it back.
void TZevEditButton::BtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbLeft || !Enabled()) return;
  if (Sender == FButton && OnClick) OnClick(this);
  TWinControl* f = FocusControl;
  if (f && f->TabStop() && f->CanFocus() && !f->Focused()) f->SetFocus();
  else if (!f && TabStop() && !Focused() && CanFocus()) SetFocus();
}

// Keeps the speed button as large as the control. While the form is loading nothing is done, and
// Loaded makes up for it; the null check covers the time after Notification has cleared FButton.
void TZevEditButton::FillWithButton() {
  if (FButton && !ComponentState().Contains(csLoading)) FButton->SetBounds(0, 0, Width(), Height());
}

void TZevEditButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  FillWithButton();
}

void TZevEditButton::Loaded() {
  // The inherited call clears csLoading, without which FillWithButton would return at once.
  TWinControl::Loaded();
  FillWithButton();
}

void TZevEditButton::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Either component can be destroyed before this control. Clearing the pointers keeps
  // BtnMouseDown from focusing a destroyed control and lets the null checks on FButton work.
  if (AComponent == FocusControl) FocusControl = nullptr;
  if (AComponent == FButton) FButton = nullptr;
}

void TZevEditButton::WndProc(TMessage& Message) {
  TWinControl::WndProc(Message);
  if (Message.Msg == WM_SIZE) FillWithButton();
}

void TZevEditButton::SetFlat(bool Value) {
  FFlat = Value;
  if (FButton) FButton->SetFlat(Value);
}

std::string TZevEditButton::ButtonCaption() const { return FButton ? FButton->Caption() : std::string(); }
void TZevEditButton::SetButtonCaption(const std::string& Value) {
  if (FButton) FButton->SetCaption(Value);
}
TBitmap* TZevEditButton::Glyph() const { return FButton ? FButton->Glyph() : nullptr; }
void TZevEditButton::SetGlyph(TBitmap* Value) {
  if (FButton) FButton->SetGlyph(Value);
}
// Without a speed button this gives 1, the same default as in Publish.
int TZevEditButton::NumGlyphs() const { return FButton ? FButton->NumGlyphs() : 1; }
void TZevEditButton::SetNumGlyphs(int Value) {
  if (FButton) FButton->SetNumGlyphs(Value);
}

void TZevUniEditBtn::Publish(TClassBuilder<TZevUniEditBtn>& P) {
  P.Int("ButtonWidth", &TZevUniEditBtn::ButtonWidth, &TZevUniEditBtn::SetButtonWidth, 0)
      .Bool("EditorEnabled", &TZevUniEditBtn::EditorEnabled, &TZevUniEditBtn::SetEditorEnabled, true)
      .Object("Glyph", &TZevUniEditBtn::Glyph, &TZevUniEditBtn::SetGlyph)
      .Str("ButtonCaption", &TZevUniEditBtn::ButtonCaption, &TZevUniEditBtn::SetButtonCaption)
      .Bool("IsWinXP", &TZevUniEditBtn::IsWinXP, &TZevUniEditBtn::SetIsWinXP, false)
      .Bool("RightAlign", &TZevUniEditBtn::RightAlign, &TZevUniEditBtn::SetRightAlign, false)
      .Event("OnClickBtn", &TZevUniEditBtn::OnClickBtn);
}

// Nests three controls: the edit owns a TZevEditButton, which owns the speed button that is drawn.
// With FocusControl set to the edit, a press on the button puts the focus into the text. The
// handler passes the edit, not the button, as the sender of OnClickBtn.
TZevUniEditBtn::TZevUniEditBtn(TComponent* AOwner) : TCustomUNIEdit(AOwner) {
  FButton = new TZevEditButton(this);
  FButton->SetBounds(0, 0, 18, 18);
  FButton->SetVisible(true);
  FButton->FocusControl = this;
  FButton->SetParent(this);
  FButton->OnClick = [this](TObject*) { BtnClick(this); };
  FControlStyle.Exclude(csSetCaption);
}

void TZevUniEditBtn::BtnClick(TObject* Sender) {
  if (OnClickBtn) OnClickBtn(Sender);
}

void TZevUniEditBtn::SetButtonWidth(int Value) {
  FButtonWidth = Value;
  // The width goes to the button first, because PlaceButton reads it back from there to work out
  // the left side and the text area.
  FButton->SetBounds(FButton->Left(), FButton->Top(), Value, FButton->Height());
  PlaceButton();
}

void TZevUniEditBtn::SetRightAlign(bool Value) {
  if (Value == FRightAlign) return;
  FRightAlign = Value;
  // ES_RIGHT is set in CreateParams, so a change needs a new window.
  if (HandleAllocated()) RecreateWnd();
}

void TZevUniEditBtn::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  FButton->SpeedButton()->IsWinXP = Value;
  FButton->SpeedButton()->Invalidate();
}

std::string TZevUniEditBtn::ButtonCaption() const { return FButton->ButtonCaption(); }
void TZevUniEditBtn::SetButtonCaption(const std::string& Value) { FButton->SetButtonCaption(Value); }

void TZevUniEditBtn::CreateParams(TCreateParams& Params) {
  TCustomUNIEdit::CreateParams(Params);
  // Windows honours a formatting rectangle only in a multiline edit, so SetEditRect depends on
  // ES_MULTILINE. WS_CLIPCHILDREN keeps the edit from painting over its button.
  Params.Style |= DWORD(ES_MULTILINE) | DWORD(WS_CLIPCHILDREN);
  if (FRightAlign) Params.Style |= ES_RIGHT;
}

void TZevUniEditBtn::CreateWnd() {
  TCustomUNIEdit::CreateWnd();
  // The formatting rectangle belongs to the window and is lost with it, so it is set again after
  // every creation, including those caused by RecreateWnd.
  SetEditRect();
}

// Limits the text to the area left of the button, with 3 pixels to spare. A client area of 120 by
// 21 with a button 18 wide and a border gives {1, 1, 99, 22}. EM_SETRECTNP sets the rectangle
// without a repaint. Without a window nothing happens, and CreateWnd calls it later.
void TZevUniEditBtn::SetEditRect() {
  if (!HandleAllocated()) return;
  RECT r{};
  SendMessage(Handle(), EM_GETRECT, 0, LPARAM(&r));
  r.right = ClientWidth() - FButton->Width() - 3;
  r.bottom = ClientHeight() + 1;
  r.left = r.top = BorderStyle() == bsNone ? 2 : 1;
  SendMessage(Handle(), EM_SETRECTNP, 0, LPARAM(&r));
}

// The font's character height plus a quarter of the smaller of it and the system font's,
// both measured on the screen.
int TZevUniEditBtn::MinHeight() { return TZevEditBtn::MinHeightOf(Font()); }

TBitmap* TZevUniEditBtn::Glyph() const { return FButton->Glyph(); }
void TZevUniEditBtn::SetGlyph(TBitmap* Value) { FButton->SetGlyph(Value); }

// Puts the button at the right end and then refits the text area. For a control of 120 by 25 and a
// button 18 wide, Ctl3D with a border gives left 97, top 0 and height 20; without Ctl3D it is left
// 102, top 1 and height 22. The lower limit of 0 keeps a very low control from giving a negative
// height.
void TZevUniEditBtn::PlaceButton() {
  const int bw = FButton->Width();
  if (Ctl3D()) {
    const int d = BorderStyle() == bsNone ? 1 : 5;
    FButton->SetBounds(Width() - bw - d, 0, bw, std::max(0, Height() - d));
  } else {
    FButton->SetBounds(Width() - bw, 1, bw, std::max(0, Height() - 3));
  }
  SetEditRect();
}

void TZevUniEditBtn::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomUNIEdit::KeyDown(Key, Shift);
  // The inherited call hands Key to the handlers by reference, so one that changes it keeps F4
  // from acting as a press of the button.
  if (Key == VK_F4) BtnClick(this);
}

void TZevUniEditBtn::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHAR:
      // With EditorEnabled off, typed characters end here, before any key press handling. Cut and
      // paste are also stopped when the edit is read-only.
      if (!FEditorEnabled) return;
      break;
    case WM_PASTE:
    case WM_CUT:
      if (!FEditorEnabled || ReadOnly()) return;
      break;
    case WM_SIZE:
      TCustomUNIEdit::WndProc(Message);
      // Too low a control is first raised to MinHeight. That resize sends another WM_SIZE, which
      // finds the height sufficient and places the button, so this pass need not. The inherited
      // handling has to come first so that Height is current.
      if (Height() < MinHeight()) SetBounds(Left(), Top(), Width(), MinHeight());
      else PlaceButton();
      return;
    default: break;
  }
  TCustomUNIEdit::WndProc(Message);
}

// ---------------------------------------------------------------------------------------
void TCustomUNIComboBox::Publish(TClassBuilder<TCustomUNIComboBox>& P) { (void)P; }

TCustomUNIComboBox::TCustomUNIComboBox(TComponent* AOwner)
    : TCustomComboBox(AOwner), FItems(std::make_unique<TComboBoxStrings>(this)) {}

TCustomUNIComboBox::~TCustomUNIComboBox() = default;

std::u16string TCustomUNIComboBox::GetWideText() const { return Utf8ToUtf16(GetText()); }

void TCustomUNIComboBox::SetWideText(const std::u16string& Value) {
  if (Value == GetWideText()) return;
  SetText(Utf16ToUtf8(Value));
}

std::u16string TCustomUNIComboBox::GetSelText() {
  // A combo box without an edit part has no selection to report.
  if (!HasEdit()) return {};
  std::u16string t = GetWideText();
  const int start = std::clamp(SelStart(), 0, static_cast<int>(t.size()));
  const int len = std::clamp(SelLength(), 0, static_cast<int>(t.size()) - start);
  return t.substr(static_cast<size_t>(start), static_cast<size_t>(len));
}

void TCustomUNIComboBox::SetSelText(const std::u16string& Value) {
  if (!HasEdit()) return;
  // The edit part is a child window that exists only once the combo box has been created, so the
  // handle is forced before EditHandle is asked for.
  HandleNeeded();
  std::string u = Utf16ToUtf8(Value);
  if (EditHandle()) SendMessage(EditHandle(), EM_REPLACESEL, 0, LPARAM(u.c_str()));
}

// The flag is set by ComboWndProc while it passes on a wide character that DoKeyPress has already
// seen; without it the handlers would be called twice for one key.
void TCustomUNIComboBox::KeyPress(char32_t& Key) {
  // A wide character already went through the key handling as 255.
  if (FWideKeyPressed) return;
  // Backspace reaches only the OnKeyPress event.
  if (Key == 8) {
    if (OnKeyPress) OnKeyPress(this, Key);
    return;
  }
  TCustomComboBox::KeyPress(Key);
}

// Handles characters typed into the edit part; other messages go straight to the inherited
// procedure. For 0x0416, DoEditCharMsg sees 0x041600FF, DoKeyPress sees 255, and the edit receives
// 0x0416 or the handler's replacement. Characters up to 255 skip the extra DoKeyPress and get
// their key handling from the inherited call at the end.
void TCustomUNIComboBox::ComboWndProc(TMessage& Message, HWND ComboWnd, WNDPROC ComboProc) {
  if (Message.Msg == WM_CHAR && ComboWnd == EditHandle()) {
    const WPARAM real = Message.WParam;
    MakeCharMessage8Bit(Message);
    DoEditCharMsg(Message);
    if (real > 0xFF) {
      // The key handling sees the character once, as 255; the edit gets the real one.
      TMessage m{WM_CHAR, 0xFF, Message.LParam, 0};
      if (DoKeyPress(m)) {
        Message.Result = 0;
        return;
      }
      Message.WParam = m.WParam == 0xFF ? real : m.WParam;
      // Set only after DoKeyPress, which still needs KeyPress to do its work, and cleared on both
      // ways out. Left set by an exception, it would silence KeyPress for later keys.
      FWideKeyPressed = true;
      try {
        TCustomComboBox::ComboWndProc(Message, ComboWnd, ComboProc);
      } catch (...) {
        FWideKeyPressed = false;
        throw;
      }
      FWideKeyPressed = false;
      return;
    } else {
      RestoreCharMessage(Message);
    }
  }
  TCustomComboBox::ComboWndProc(Message, ComboWnd, ComboProc);
}

void TCustomUNIComboBox::WndProc(TMessage& Message) {
  if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == CBN_SELCHANGE) {
    const int i = ItemIndex();
    // The chosen item is written to the text before Click and Change, so their handlers already
    // read the new value. No selection gives an empty text. The inherited handling is skipped for
    // this notification.
    SetWideText(i >= 0 ? FItems->Get(i) : std::u16string());
    Click();
    Change();
    return;
  }
  TCustomComboBox::WndProc(Message);
}

// ---------------------------------------------------------------------------------------
void TDEAUniCustomCombo::Publish(TClassBuilder<TDEAUniCustomCombo>& P) { (void)P; }
void TDEAUniComboBox::Publish(TClassBuilder<TDEAUniComboBox>& P) {
  P.Bool("AutoFocus", &TDEAUniComboBox::AutoFocus, &TDEAUniComboBox::AutoFocus, false)
      .Bool("FocusBorder", &TDEAUniComboBox::FocusBorder, &TDEAUniComboBox::FocusBorder, false)
      .Int("ButtonWidth", &TDEAUniComboBox::ButtonWidth, &TDEAUniComboBox::SetButtonWidth)
      .Bool("Flat", &TDEAUniComboBox::Flat, &TDEAUniComboBox::SetFlat, true)
      .Bool("Etched", &TDEAUniComboBox::Etched, &TDEAUniComboBox::SetEtched, false)
      .Int("DropWidth", &TDEAUniComboBox::DropWidth, &TDEAUniComboBox::SetDropWidth, 0)
      .Object("Items", &TDEAUniComboBox::Items);
}

TDEAUniCustomCombo::TDEAUniCustomCombo(TComponent* AOwner)
    : TCustomUNIComboBox(AOwner), FButtonWidth(GetSystemMetrics(SM_CXVSCROLL) + 4) {
  // The theme is queried only on systems that have one, as the second test runs only if the first
  // holds.
  IsWinXP = IsXPOrLater() && IsThemeActive();
  // Taken at the start so that CM_ENABLEDCHANGED has valid colours to restore even if the control
  // has not been disabled before.
  FOldColor = Color();
  FOldParentColor = ParentColor();
}

void TDEAUniCustomCombo::SetButtonWidth(int Value) {
  // Widths outside 14 to 32 are ignored and the old one stays. The constructor's width, the
  // system's scroll bar width plus 4, does not pass through this check.
  if (Value < 14 || Value > 32) return;
  FButtonWidth = Value;
  Invalidate();
}

void TDEAUniCustomCombo::SetFlat(bool Value) {
  FFlat = Value;
  // Flat and three-dimensional exclude each other. FFlat also switches on the control's own
  // drawing in PaintWindow and DrawBorders.
  FCtl3D = !Value;
  Invalidate();
}

void TDEAUniCustomCombo::SetEtched(bool Value) {
  FEtched = Value;
  Invalidate();
}

void TDEAUniCustomCombo::SetDropWidth(int Value) {
  FDropWidth = Value;
  // Only a positive width is passed on to the list; 0 or less is just remembered.
  if (Value > 0) SetDroppedWidth(Value);
}

void TDEAUniCustomCombo::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      TCustomUNIComboBox::WndProc(Message);
      // The flag limits drawing to real changes of the hot state, and a disabled control does not
      // become hot.
      if (!FMouseInControl && Enabled()) {
        FMouseInControl = true;
        DrawBorders();
      }
      if (AutoFocus && CanFocus()) SetFocus();
      return;
    case CM_MOUSELEAVE:
      TCustomUNIComboBox::WndProc(Message);
      if (FMouseInControl && Enabled()) {
        FMouseInControl = false;
        DrawBorders();
      }
      return;
    case CM_ENABLEDCHANGED:
      if (FFlat) {
        if (Enabled()) {
          // The colour goes first, because setting a colour turns ParentColor off; the saved
          // ParentColor has to be put back after it.
          SetColor(FOldColor);
          SetParentColor(FOldParentColor);
        } else {
          // Both values are saved before the parent's colour is taken over, which would overwrite
          // them.
          FOldColor = Color();
          FOldParentColor = ParentColor();
          if (Parent()) SetColor(Parent()->Color());
        }
      }
      break;
    case CM_ENTER:
    case CM_EXIT:
      TCustomUNIComboBox::WndProc(Message);
      if (!ComponentState().Contains(csDesigning)) DrawBorders();
      return;
    case WM_NCPAINT:
      // The inherited call draws the standard frame first, and the flat border then goes over it.
      TCustomUNIComboBox::WndProc(Message);
      DrawBorders();
      return;
    case CN_COMMAND:
      TCustomUNIComboBox::WndProc(Message);
      // The button looks pressed while the list is down.
      if (HIWORD(Message.WParam) == CBN_DROPDOWN || HIWORD(Message.WParam) == CBN_CLOSEUP) {
        // Just the strip of the button is repainted: with a client width of 116 and a button of 21
        // it runs from 95 to 116.
        RECT b{ClientWidth() - FButtonWidth, 0, ClientWidth(), ClientHeight()};
        InvalidateRect(Handle(), &b, FALSE);
      }
      return;
    default: break;
  }
  TCustomUNIComboBox::WndProc(Message);
}

void TDEAUniCustomCombo::PaintWindow(HDC DC) {
  TCustomUNIComboBox::PaintWindow(DC);
  if (!FFlat) return;
  // DrawButton may cut its strip out of the clip region; restoring the context returns the
  // caller's. The borders come last and use a window context of their own.
  const int saved = SaveDC(DC);
  if (Style() != csSimple) DrawButton(DC);
  RestoreDC(DC, saved);
  DrawBorders();
}

// The drop button over the base's: themed with IsWinXP (while the visual style can be
// drawn), else the flat scroll button, whose strip is then kept from further painting.
void TDEAUniCustomCombo::DrawButton(HDC DC) {
  const int cw = ClientWidth(), ch = ClientHeight();
  RECT r{cw - FButtonWidth, 0, Width(), Height()};
  InflateUni(&r, -1, -1);
  if (IsWinXP) {
    // The themed button is its own edge, whole within the client area (inside the frame).
    RECT t{cw - FButtonWidth, 0, std::min(cw, Width()), std::min(ch, Height())};
    InflateUni(&t, -1, -1);
    // No handle means that the style cannot be drawn now, and the flat button below is used
    // instead. An opened theme has to be closed before the return.
    if (HTHEME theme = OpenThemeData(Handle(), "combobox")) {
      const bool pressed = (GetKeyState(VK_LBUTTON) & 0x8000) || (GetKeyState(VK_RBUTTON) & 0x8000);
      DrawThemeBackground(theme, DC, 1, pressed ? 3 : 1, &t, nullptr);
      CloseThemeData(theme);
      return;
    }
  }
  DrawFrameControl(DC, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
  ExcludeClipRect(DC, cw - FButtonWidth - 4, 0, cw + 2, ch);
}

void TDEAUniCustomCombo::DrawBorders() {
  if (!FFlat || !HandleAllocated()) return;
  // The window context covers the frame as well as the client area, so coordinates count from the
  // window's corner. It has to be released after use.
  HDC dc = GetWindowDC(Handle());
  DrawBordersOn(dc);
  ReleaseDC(Handle(), dc);
}

// The control's border, sunken while it is hot (FocusBorder) and flat otherwise, and the
// drop button's edge (not around a themed button): raised or etched while hot, flat while
// the list is down, else only the button face.
void TDEAUniCustomCombo::DrawBordersOn(HDC DC) {
  if (!FFlat) return;
  const bool designing = ComponentState().Contains(csDesigning);
  // Under the mouse or focused counts as hot. In the designer the border is never sunken, and the
  // button is raised whenever the control is enabled.
  const bool hot = FMouseInControl || Focused();
  const int saved = SaveDC(DC);
  RECT r{0, 0, Width(), Height()};
  const bool sunken = !designing && FocusBorder && hot;
  const TColor parentColor = Parent() ? Parent()->Brush()->GetColor() : clBtnFace;
  HBRUSH face = CreateSolidBrush(ColorToRGB(sunken ? clBtnFace : parentColor));
  HBRUSH window = CreateSolidBrush(ColorToRGB(Color()));
  if (sunken) {
    // BF_ADJUST moves the rectangle in by the one pixel drawn, as InflateUni does in the other
    // branch. Both then continue with the same second ring in the face colour and third ring in
    // the control's own colour.
    DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  } else {
    FrameRect(DC, &r, face);
    InflateUni(&r, -1, -1);
  }
  FrameRect(DC, &r, face);
  InflateUni(&r, -1, -1);
  FrameRect(DC, &r, window);
  // The themed drop button draws its own edge.
  const bool themedButton = IsWinXP && IsThemeActive();
  if (Style() != csSimple && !themedButton) {
    const int cw = ClientWidth(), ch = ClientHeight();
    // Protects the inside of the button, so that the edge or the fill below changes only its rim.
    // With a client area of 116 by 18 and a button of 21, {99, 4, 112, 14} is kept.
    ExcludeClipRect(DC, cw - FButtonWidth + 4, 4, cw - 4, ch - 4);
    RECT b{cw - FButtonWidth - 2, 0, Width(), Height()};
    InflateUni(&b, -2, -2);
    const bool raised = designing ? Enabled() : hot;
    if (raised) {
      DrawEdge(DC, &b, FEtched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT | (DroppedDown() ? BF_FLAT : 0));
    } else {
      RECT f{b.left, b.top + 1, b.right - 1, b.bottom - 1};
      HBRUSH btn = CreateSolidBrush(ColorToRGB(clBtnFace));
      FillRect(DC, &f, btn);
      DeleteObject(btn);
    }
    ExcludeClipRect(DC, b.left, b.top, b.right, b.bottom);
  }
  // The brushes belong to this call and are freed here, as borders are redrawn on each mouse or
  // focus change and would otherwise use up GDI handles.
  DeleteObject(face);
  DeleteObject(window);
  RestoreDC(DC, saved);
}
