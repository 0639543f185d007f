// Labels, edits and memos.
#include "platform/vcl/StdCtrls.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The function-local static registers the names on the first call; later calls get the same
// pointer back. The other name tables below work the same way.
const TEnumInfo* AlignmentNames() {
  static const TEnumInfo* names = RegisterEnum("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
  return names;
}
const TEnumInfo* LayoutNames() {
  static const TEnumInfo* names = RegisterEnum("TTextLayout", {"tlTop", "tlCenter", "tlBottom"});
  return names;
}
const TEnumInfo* EditBorderNames() {
  static const TEnumInfo* names = RegisterEnum("TBorderStyle", {"bsNone", "bsSingle"});
  return names;
}
const TEnumInfo* CharCaseNames() {
  static const TEnumInfo* names = RegisterEnum("TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"});
  return names;
}
const TEnumInfo* ScrollStyleNames() {
  static const TEnumInfo* names = RegisterEnum("TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});
  return names;
}

}  // namespace

// The accelerator of a caption: the character after a single '&' (upper case), 0 if none.
char32_t AcceleratorOf(const std::string& Caption);
// Skips each "&&" pair, which stands for a literal ampersand, and stops at the first single '&'.
// "Sa&ve" gives 'V', "A && B" gives 0, and so does a caption that ends in a lone '&'. Upper-casing
// goes through UTF-8 and UTF-16, and only the first UTF-16 unit of the result is kept.
char32_t AcceleratorOf(const std::string& Caption) {
  size_t i = 0;
  while (i < Caption.size()) {
    if (Caption[i] == '&') {
      ++i;
      if (i >= Caption.size()) return 0;
      if (Caption[i] == '&') {
        ++i;
        continue;
      }
      size_t p = i;
      char32_t c = Utf8Next(Caption, p);
      std::u16string up = Utf8ToUtf16(AnsiUpperCase(CodePointToUtf8(c)));
      return up.empty() ? c : char32_t(up[0]);
    }
    ++i;
  }
  return 0;
}

// The typed key is upper-cased by the same steps as the accelerator, so the match ignores case. A
// caption without an accelerator matches no key, not even key 0.
static bool IsAccelKey(char32_t Key, const std::string& Caption) {
  char32_t a = AcceleratorOf(Caption);
  if (!a) return false;
  std::u16string up = Utf8ToUtf16(AnsiUpperCase(CodePointToUtf8(Key)));
  char32_t k = up.empty() ? Key : char32_t(up[0]);
  return k == a;
}

// =======================================================================================
// TCustomLabel

void TCustomLabel::Publish(TClassBuilder<TCustomLabel>& P) {
  P.Enum("Alignment", AlignmentNames(), &TCustomLabel::Alignment, &TCustomLabel::SetAlignment, taLeftJustify)
      .Enum("Layout", LayoutNames(), &TCustomLabel::Layout, &TCustomLabel::SetLayout, tlTop)
      .Bool("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap, false)
      .Bool("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent, false)
      .Bool("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar, true)
      .Component("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
}
void TLabel::Publish(TClassBuilder<TLabel>& P) { (void)P; }

// Sets the style and auto-size fields before the first SetBounds. 65 by 17 is only a starting
// size; AdjustBounds replaces it once the label is measured.
TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle += csOpaque;
  FControlStyle += csReplicatable;
  FAutoSize = true;
  SetBounds(0, 0, 65, 17);
}

// Transparency has no field of its own; it is the absence of csOpaque in the control style, which
// SetTransparent switches.
bool TCustomLabel::Transparent() const { return !FControlStyle.Contains(csOpaque); }

void TCustomLabel::SetTransparent(bool Value) {
  if (Transparent() == Value) return;
  if (Value) FControlStyle -= csOpaque;
  else FControlStyle += csOpaque;
  Invalidate();
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // Wrapping changes the measured width and height, so the bounds are worked out again before the
  // repaint. Alignment and layout only move text inside the bounds and need just the repaint.
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

// The free notifications must follow the pointer: dropped from the old control, requested from the
// new one. Notification relies on them to clear the pointer when the control is destroyed, so it
// cannot dangle.
void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::SetAutoSize(bool Value) {
  TGraphicControl::SetAutoSize(Value);
  AdjustBounds();
}

// AdjustBounds does nothing while csLoading is set, so the property setters do not measure during
// loading. This call measures once, after the inherited Loaded has ended that state.
void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

// Serves both measuring and drawing. With DT_CALCRECT nothing is painted and Rect comes back as
// the extent of the text; without it the text is drawn inside Rect. Paint and AdjustBounds both go
// through here, so measured and drawn text share font and prefix handling.
void TCustomLabel::DoDrawText(TRect& Rect, UINT Flags) {
  std::string text = GetLabelText();
  // Empty text, or a lone '&' that would be taken as a prefix, would measure as nothing. A space
  // stands in for it so that the label keeps the height of one line.
  if ((Flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&"))) text = " ";
  // Without accelerators an '&' is drawn as an ordinary character. Otherwise it marks the next
  // character, and the underline is left out only when drawing, as it does not affect the measured
  // size.
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  else if (!(Flags & DT_CALCRECT) && AcceleratorsHidden(FParent && FParent->HandleAllocated() ? FParent->Handle() : nullptr))
    Flags |= DT_HIDEPREFIX;  // underlines show once Alt is pressed
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  HDC dc = c->GetHandle();
  SelectObject(dc, Font()->GetHandle());
  RECT r = ToRECT(Rect);
  SetBkMode(dc, TRANSPARENT);
  // Disabled text is drawn twice for an engraved look: a highlight copy one pixel right and down,
  // then the shadow colour on top. The order matters, since the second copy has to cover the
  // first. Measuring takes the plain branch so that the offset copy does not come into it.
  if (!Enabled() && !(Flags & DT_CALCRECT)) {
    RECT shadow{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    SetTextColor(dc, ColorToRGB(clBtnHighlight));
    DrawTextUtf8(dc, text, &shadow, Flags);
    SetTextColor(dc, ColorToRGB(clBtnShadow));
    DrawTextUtf8(dc, text, &r, Flags);
  } else {
    SetTextColor(dc, ColorToRGB(Font()->GetColor()));
    DrawTextUtf8(dc, text, &r, Flags);
  }
  Rect = ToTRect(r);
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!Transparent()) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  // The background, if any, is already filled; a clear brush keeps the text output from painting
  // behind the characters.
  c->Brush()->SetStyle(bsClear);
  UINT align = FAlignment == taRightJustify ? DT_RIGHT : FAlignment == taCenter ? DT_CENTER : DT_LEFT;
  UINT flags = DT_EXPANDTABS | align | (FWordWrap ? UINT(DT_WORDBREAK) : 0u);
  // Wrapped text is not placed vertically by DrawText, so the height is measured first on a copy
  // of the rectangle and the drawing rectangle is moved. With a client height of 50 and text 17
  // high, tlCenter gives a top of (50 - 17) / 2 = 16 and a bottom of 33; tlBottom gives a top of
  // 33.
  if (FLayout != tlTop) {
    TRect calc = r;
    DoDrawText(calc, flags | DT_CALCRECT);
    int h = calc.Bottom - calc.Top;
    int top = FLayout == tlBottom ? r.Bottom - h : r.Top + (r.Height() - h) / 2;
    r.Top = top;
    r.Bottom = top + h;
  }
  DoDrawText(r, flags);
}

// Fits the bounds to the text when auto-size is on. It measures on a screen device context lent to
// the canvas, so the label needs neither a parent window nor a paint in progress.
void TCustomLabel::AdjustBounds() {
  if (FComponentState.Contains(csLoading) || !FAutoSize) return;
  TRect r = ClientRect();
  // Without wrapping the rectangle is made very wide, so the measured width is that of the text
  // and not of the present bounds. With wrapping the present width stays as the limit and the
  // height grows.
  if (!FWordWrap) r.Right = r.Left + 100000;
  HDC dc = GetDC(nullptr);
  Canvas()->SetHandle(dc);
  DoDrawText(r, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? UINT(DT_WORDBREAK) : 0u));
  // The canvas has to let go of the device context before it is released, or it would keep a
  // handle that is no longer valid.
  Canvas()->SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  int x = FLeft;
  int w = r.Right - r.Left;
  // Keeps the aligned edge in place as the width changes. With left 10, width 65 and text 40 wide,
  // right-justified text moves left to 35, so the right edge stays at 75; centred text moves it to
  // 10 + 25 / 2 = 22.
  if (FAlignment == taRightJustify) x = FLeft + FWidth - w;
  else if (FAlignment == taCenter && !FWordWrap) x = FLeft + (FWidth - w) / 2;
  SetBounds(x, FTop, w, r.Bottom - r.Top);
}

void TCustomLabel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      // The inherited handling runs first, so the new text or font is in place before the label is
      // measured.
      TGraphicControl::WndProc(Message);
      AdjustBounds();
      Invalidate();
      return;
    case CM_DIALOGCHAR:
      if (FFocusControl && Enabled() && FShowAccelChar && IsAccelKey(char32_t(Message.WParam), Caption())) {
        // Result becomes 1 only when the focus control could take the focus. If it cannot, the
        // message ends here with Result unchanged, so the search for the accelerator's owner can
        // go on.
        if (FFocusControl->CanFocus()) {
          FFocusControl->SetFocus();
          Message.Result = 1;
        }
        return;
      }
      break;
    default: break;
  }
  TGraphicControl::WndProc(Message);
}

// =======================================================================================
// TCustomEdit

// Takes a system window class's procedure, cursor and style for a control's window.
static void SubclassStdClass(TCreateParams& Params, const char* ClassName) {
  WNDCLASS wc;
  if (!GetClassInfo(nullptr, ClassName, &wc)) return;
  Params.WindowClass.lpfnWndProc = wc.lpfnWndProc;
  Params.WindowClass.hCursor = wc.hCursor;
  Params.WindowClass.style = (wc.style & ~UINT(CS_OWNDC | CS_CLASSDC | CS_PARENTDC | CS_GLOBALCLASS)) |
                             CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
}

// The last argument of most entries is the property's default. It has to agree with the value the
// constructor or field initialiser gives, as the constructor does here for TabStop, ParentColor
// and AutoSize.
void TCustomEdit::Publish(TClassBuilder<TCustomEdit>& P) {
  P.Redeclare("TabStop", true);
  P.Redeclare("ParentColor", false);
  P.Enum("Alignment", AlignmentNames(), &TCustomEdit::Alignment, &TCustomEdit::SetAlignment, taLeftJustify)
      .Bool("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect, true)
      .Bool("AutoSize", &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize, true)
      .Enum("BorderStyle", EditBorderNames(), &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle, bsSingle)
      .Enum("CharCase", CharCaseNames(), &TCustomEdit::CharCase, &TCustomEdit::SetCharCase, ecNormal)
      .Bool("Ctl3D", &TCustomEdit::Ctl3D, &TCustomEdit::SetCtl3D, true)
      .Bool("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection, true)
      .Int("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength, 0)
      .Bool("OEMConvert", &TCustomEdit::OEMConvert, &TCustomEdit::SetOEMConvert, false)
      .Char("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar, 0)
      .Bool("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly, false)
      .Str("Text", &TCustomEdit::Text, &TCustomEdit::SetText)
      .Event("OnChange", &TCustomEdit::OnChange);
}
void TEdit::Publish(TClassBuilder<TEdit>& P) { (void)P; }

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  SetBounds(0, 0, 121, 21);
  FTabStop = true;
  SetColor(clWindow);
  FParentColor = false;
  FAutoSize = true;
}

TCustomEdit::~TCustomEdit() = default;

// Turns the property fields into window styles at creation. Setters that can change a live window
// send a message or call SetEditStyle; the border setters recreate the window and so come back
// through here.
void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  RegisterEditClass();
  SubclassStdClass(Params, WC_EDIT);
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  if (FAlignment == taRightJustify) Params.Style |= ES_RIGHT;
  else if (FAlignment == taCenter) Params.Style |= ES_CENTER;
  if (FBorderStyle == bsSingle) {
    if (FCtl3D) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (FCharCase == ecUpperCase) Params.Style |= ES_UPPERCASE;
  else if (FCharCase == ecLowerCase) Params.Style |= ES_LOWERCASE;
  if (FPasswordChar) Params.Style |= ES_PASSWORD;
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
  if (FOEMConvert) Params.Style |= ES_OEMCONVERT;
}

// Creates the window and then hands over the state that styles cannot carry: font, text limit,
// password character, modified flag and selection. Together with DestroyWnd this lets RecreateWnd
// keep the user's state.
void TCustomEdit::CreateWnd() {
  // While FCreating is set, WndProc ignores EN_CHANGE, so filling the new window with its text
  // does not fire OnChange. The handler clears it on an exception too, or later edits would stay
  // silent.
  FCreating = true;
  try {
    TWinControl::CreateWnd();
  } catch (...) {
    FCreating = false;
    throw;
  }
  FCreating = false;
  SendFont();
  DoSetMaxLength(FMaxLength);
  // A character above 0xFFFF does not fit in one UTF-16 unit, so '*' is sent in its place;
  // FPasswordChar keeps the real value.
  if (FPasswordChar) SendMessage(FHandle, EM_SETPASSWORDCHAR, WPARAM(FPasswordChar > 0xFFFF ? U'*' : FPasswordChar), 0);
  SendMessage(FHandle, EM_SETMODIFY, FModified ? 1 : 0, 0);
  if (FSavedSelStart || FSavedSelLength)
    SendMessage(FHandle, EM_SETSEL, WPARAM(FSavedSelStart), LPARAM(FSavedSelStart + FSavedSelLength));
  UpdateHeight();
}

// Has to read the state before the inherited call, while the window still exists. A selection from
// 3 to 7 is saved as start 3, length 4, and CreateWnd sends it back as 3 and 7.
void TCustomEdit::DestroyWnd() {
  if (FHandle) {
    FModified = SendMessage(FHandle, EM_GETMODIFY, 0, 0) != 0;
    DWORD a = 0, b = 0;
    SendMessage(FHandle, EM_GETSEL, WPARAM(&a), LPARAM(&b));
    FSavedSelStart = int(a);
    FSavedSelLength = int(b) - int(a);
  }
  TWinControl::DestroyWnd();
}

void TCustomEdit::SetTextValue(const std::string& Value) {
  // Without a window the text takes the case the window would give it.
  if (!FHandle && FCharCase != ecNormal)
    TWinControl::SetTextValue(FCharCase == ecUpperCase ? AnsiUpperCase(Value) : AnsiLowerCase(Value));
  else
    TWinControl::SetTextValue(Value);
}

void TCustomEdit::SendFont() {
  if (FHandle) SendMessage(FHandle, WM_SETFONT, WPARAM(Font()->GetHandle()), 1);
}

void TCustomEdit::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  TWinControl::SetAutoSize(Value);
  UpdateHeight();
}

// The height follows the font only with auto-size on and a single border. csFixedHeight is
// switched along with it, so the style matches whether the height may be changed freely.
void TCustomEdit::UpdateHeight() {
  if (FAutoSize && FBorderStyle == bsSingle) {
    FControlStyle += csFixedHeight;
    AdjustHeight();
  } else {
    FControlStyle -= csFixedHeight;
  }
}

// Measures the font on a screen device context, so it works before the window exists. With a
// border metric of 1 and a 13-pixel font, Ctl3D gives 13 + 8 = 21 and the flat border 13 + 6 = 19.
void TCustomEdit::AdjustHeight() {
  if (FComponentState.Contains(csLoading)) return;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->GetHandle());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The old font goes back before the release, so the control's font is not left selected in a
  // shared device context.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  int extra = GetSystemMetrics(SM_CYBORDER) * (FCtl3D ? 8 : 6);
  SetHeight(tm.tmHeight + extra);
}

// Without a window there is nothing to do: the caller has already stored its field, and
// CreateParams builds the style from it later.
void TCustomEdit::SetEditStyle(DWORD Bit, bool On) {
  if (!FHandle) return;
  DWORD s = DWORD(GetWindowLong(FHandle, GWL_STYLE));
  SetWindowLong(FHandle, GWL_STYLE, LONG(On ? (s | Bit) : (s & ~Bit)));
  Invalidate();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  UpdateHeight();
  RecreateWnd();
}

void TCustomEdit::SetCtl3D(bool Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  UpdateHeight();
  RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  if (FHandle) {
    // Both bits are updated on each change, so going from upper to lower case does not leave the
    // two set together. Going back to ecNormal clears both but leaves the text as it was
    // converted.
    SetEditStyle(ES_UPPERCASE, Value == ecUpperCase);
    SetEditStyle(ES_LOWERCASE, Value == ecLowerCase);
    // Existing text takes the new case, as when the window is created with the style.
    std::string t = Text();
    std::string converted = Value == ecUpperCase ? AnsiUpperCase(t) : Value == ecLowerCase ? AnsiLowerCase(t) : t;
    if (converted != t) SetText(converted);
  } else if (Value != ecNormal) {
    FText = Value == ecUpperCase ? AnsiUpperCase(FText) : AnsiLowerCase(FText);
  }
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  SetEditStyle(ES_NOHIDESEL, !Value);
}

void TCustomEdit::SetMaxLength(int Value) {
  // Negative limits are stored as 0, the property's default. EM_LIMITTEXT takes 0 as the control's
  // own maximum, not as a ban on typing.
  if (Value < 0) Value = 0;
  if (FMaxLength == Value) return;
  FMaxLength = Value;
  DoSetMaxLength(Value);
}

void TCustomEdit::DoSetMaxLength(int Value) {
  if (FHandle) SendMessage(FHandle, EM_LIMITTEXT, WPARAM(Value), 0);
}

void TCustomEdit::SetOEMConvert(bool Value) {
  if (FOEMConvert == Value) return;
  FOEMConvert = Value;
  SetEditStyle(ES_OEMCONVERT, Value);
}

void TCustomEdit::SetPasswordChar(char32_t Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  if (FHandle) SendMessage(FHandle, EM_SETPASSWORDCHAR, WPARAM(Value > 0xFFFF ? U'*' : Value), 0);
  Invalidate();
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  if (FHandle) SendMessage(FHandle, EM_SETREADONLY, Value ? 1 : 0, 0);
}

void TCustomEdit::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  if (FHandle) {
    // Left alignment is the absence of both bits, so each change has to set or clear the two of
    // them.
    SetEditStyle(ES_RIGHT, Value == taRightJustify);
    SetEditStyle(ES_CENTER, Value == taCenter);
    SendMessage(FHandle, WM_STYLECHANGED, WPARAM(GWL_STYLE), 0);
  }
}

// While the window exists it holds the flag and FModified may be stale. DestroyWnd copies the flag
// back, and CreateWnd passes it on to the next window.
bool TCustomEdit::Modified() {
  if (FHandle) return SendMessage(FHandle, EM_GETMODIFY, 0, 0) != 0;
  return FModified;
}

void TCustomEdit::SetModified(bool Value) {
  if (FHandle) SendMessage(FHandle, EM_SETMODIFY, Value ? 1 : 0, 0);
  else FModified = Value;
}

bool TCustomEdit::CanUndo() { return FHandle && SendMessage(FHandle, EM_CANUNDO, 0, 0) != 0; }

int TCustomEdit::SelStart() {
  DWORD a = 0, b = 0;
  SendMessage(Handle(), EM_GETSEL, WPARAM(&a), LPARAM(&b));
  return int(a);
}

// Start and end get the same position, so any selection collapses to a caret. To select a range,
// set SelStart first and SelLength after it.
void TCustomEdit::SetSelStart(int Value) { SendMessage(Handle(), EM_SETSEL, WPARAM(Value), LPARAM(Value)); }

int TCustomEdit::SelLength() {
  DWORD a = 0, b = 0;
  SendMessage(Handle(), EM_GETSEL, WPARAM(&a), LPARAM(&b));
  return int(b) - int(a);
}

// Keeps the start and moves the end: with 5 to 8 selected, a length of 2 selects 5 to 7. The first
// message goes through Handle(), so that FHandle can be used directly in the second.
void TCustomEdit::SetSelLength(int Value) {
  DWORD a = 0, b = 0;
  SendMessage(Handle(), EM_GETSEL, WPARAM(&a), LPARAM(&b));
  SendMessage(FHandle, EM_SETSEL, WPARAM(a), LPARAM(int(a) + Value));
}

std::u16string TCustomEdit::WideText() { return Utf8ToUtf16(Text()); }

// Selection positions are applied to the UTF-16 form of the text, since offsets into UTF-8 would
// be wrong after a non-ASCII character. Start is limited to the text size first, which keeps the
// upper bound given to clamp from going below 0.
std::string TCustomEdit::SelText() {
  std::u16string w = Utf8ToUtf16(TWinControl::GetText());
  int start = std::min(SelStart(), int(w.size()));
  int len = std::clamp(SelLength(), 0, int(w.size()) - start);
  return Utf16ToUtf8(w.substr(size_t(start), size_t(len)));
}

void TCustomEdit::SetSelText(const std::string& Value) {
  // The 0 tells the control that this replacement cannot be undone.
  SendMessage(Handle(), EM_REPLACESEL, 0, LPARAM(Value.c_str()));
}

// BufSize counts the terminating zero: with "hello" selected and a size of 4 the buffer gets "hel"
// and the result is 3. A null buffer or a size below 1 gives 0 and writes nothing.
int TCustomEdit::GetSelTextBuf(char* Buffer, int BufSize) {
  if (!Buffer || BufSize <= 0) return 0;
  std::string s = SelText();
  int n = std::min<int>(int(s.size()), BufSize - 1);
  std::copy(s.begin(), s.begin() + n, Buffer);
  Buffer[n] = 0;
  return n;
}

void TCustomEdit::SetSelTextBuf(const char* Buffer) { SetSelText(Buffer ? Buffer : ""); }

void TCustomEdit::Clear() { SetText(""); }
void TCustomEdit::ClearSelection() { SendMessage(Handle(), WM_CLEAR, 0, 0); }
void TCustomEdit::CopyToClipboard() { SendMessage(Handle(), WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { SendMessage(Handle(), WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { SendMessage(Handle(), WM_PASTE, 0, 0); }
void TCustomEdit::Undo() { SendMessage(Handle(), WM_UNDO, 0, 0); }
void TCustomEdit::ClearUndo() { SendMessage(Handle(), EM_EMPTYUNDOBUFFER, 0, 0); }
// An end of -1 means the end of the text, so its length is not needed.
void TCustomEdit::SelectAll() { SendMessage(Handle(), EM_SETSEL, 0, -1); }

void TCustomEdit::Change() {
  TControl::Changed();
  if (OnChange) OnChange(this);
}

void TCustomEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Notifications the edit sends to its parent come back here as CN_COMMAND. Only EN_CHANGE is
    // acted on, and none reach the inherited handler.
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == EN_CHANGE && !FCreating) Change();
      return;
    case CN_CTLCOLOREDIT:
    // A read-only or disabled edit asks for its colours with the static message, so both cases
    // share the code. The brush handle returned in Result paints the background and stays the
    // property of Brush().
    case CN_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      SetTextColor(dc, ColorToRGB(Font()->GetColor()));
      SetBkColor(dc, ColorToRGB(Brush()->GetColor()));
      Message.Result = LRESULT(Brush()->GetHandle());
      return;
    }
    case CM_ENTER:
      // Entering by keyboard selects the whole text. With the left button down the click is about
      // to place the caret, so the selection is left alone, as it is in multi-line edits.
      if (FAutoSelect && !FControlState.Contains(csLButtonDown) && FHandle &&
          !(GetWindowLong(FHandle, GWL_STYLE) & ES_MULTILINE))
        SelectAll();
      break;
    case CM_FONTCHANGED:
      TWinControl::WndProc(Message);
      // The window keeps its own font handle, so it has to be told of the new one before the
      // height is fitted to it.
      SendFont();
      UpdateHeight();
      return;
    case CM_COLORCHANGED:
      TWinControl::WndProc(Message);
      Invalidate();
      return;
    default: break;
  }
  TWinControl::WndProc(Message);
}

// =======================================================================================
// TCustomMemo and its lines

std::vector<std::string> TMemoStrings::Split() const {
  std::string t = FMemo->Text();
  std::vector<std::string> lines;
  if (t.empty()) return lines;
  size_t pos = 0;
  while (pos <= t.size()) {
    size_t brk = t.find_first_of("\r\n", pos);
    if (brk == std::string::npos) {
      lines.push_back(t.substr(pos));
      break;
    }
    lines.push_back(t.substr(pos, brk - pos));
    pos = brk + ((t[brk] == '\r' && brk + 1 < t.size() && t[brk + 1] == '\n') ? 2 : 1);
    if (pos == t.size()) break;  // a final break ends the last line
  }
  return lines;
}

// Puts breaks only between lines, always as "\r\n", so an edit through the list also normalises
// other break styles and drops a final break.
void TMemoStrings::Join(const std::vector<std::string>& Lines) {
  std::string t;
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (i) t += "\r\n";
    t += Lines[i];
  }
  FMemo->SetText(t);
}

std::string TMemoStrings::Get(int Index) const {
  std::vector<std::string> lines = Split();
  if (Index < 0 || Index >= int(lines.size())) throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  return lines[size_t(Index)];
}

int TMemoStrings::GetCount() const { return int(Split().size()); }

// A string that itself contains a break is written as it is, and the next Split sees it as several
// lines.
void TMemoStrings::Put(int Index, const std::string& S) {
  std::vector<std::string> lines = Split();
  if (Index < 0 || Index >= int(lines.size())) throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  lines[size_t(Index)] = S;
  Join(lines);
}

void TMemoStrings::Clear() { FMemo->SetText(""); }

void TMemoStrings::Delete(int Index) {
  std::vector<std::string> lines = Split();
  if (Index < 0 || Index >= int(lines.size())) throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  lines.erase(lines.begin() + Index);
  Join(lines);
}

void TMemoStrings::Insert(int Index, const std::string& S) {
  std::vector<std::string> lines = Split();
  // Index may equal the count, which appends; Get, Put and Delete need an index below it.
  if (Index < 0 || Index > int(lines.size())) throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  lines.insert(lines.begin() + Index, S);
  Join(lines);
}

// Ends each line with a break, the last one included. SetText takes one final break off again, so
// text from here can be assigned back without gaining an empty line.
std::string TMemoStrings::GetText() const {
  std::string t;
  for (const std::string& s : Split()) t += s + "\r\n";
  return t;
}

void TMemoStrings::SetText(const std::string& Value) {
  std::string t = Value;
  if (t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0) t.resize(t.size() - 2);
  else if (!t.empty() && t.back() == '\n') t.pop_back();
  FMemo->SetText(t);
}

// Painting is held while the list is being updated. What changed meanwhile was not drawn, so
// switching it back on needs a full repaint.
void TMemoStrings::SetUpdateState(bool Updating) {
  if (FMemo->HandleAllocated()) {
    SendMessage(FMemo->Handle(), WM_SETREDRAW, Updating ? 0 : 1, 0);
    if (!Updating) FMemo->Invalidate();
  }
}

// Text is declared here again with Stored(false), because Lines already carries the same content.
// AutoSize is repeated to give it the default false, in line with the constructor.
void TCustomMemo::Publish(TClassBuilder<TCustomMemo>& P) {
  P.Object("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines)
      .Enum("ScrollBars", ScrollStyleNames(), &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars, ssNone)
      .Bool("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns, true)
      .Bool("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs, false)
      .Bool("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap, true)
      .Str("Text", &TCustomMemo::Text, &TCustomMemo::SetText)
      .Stored(false)
      .Bool("AutoSize", &TCustomMemo::AutoSize, &TCustomMemo::SetAutoSize, false);
}
void TMemo::Publish(TClassBuilder<TMemo>& P) { (void)P; }

// The inherited constructor sets the style and size of a single-line edit with auto-size on; these
// lines undo that, as a memo's height is the user's choice. FLines keeps a pointer back to this
// memo and is owned by it.
TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner) {
  SetBounds(0, 0, 185, 89);
  FAutoSize = false;
  FControlStyle -= csFixedHeight;
  FLines = std::make_unique<TMemoStrings>(this);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  Params.Style |= ES_MULTILINE;
  // A multi-line edit wraps only without automatic horizontal scrolling, so the style the
  // inherited call added has to be taken off again.
  if (FWordWrap) Params.Style &= ~DWORD(ES_AUTOHSCROLL);
  if (FWantReturns) Params.Style |= ES_WANTRETURN;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  // Scroll bars and wrapping are set up in CreateParams, so a change needs a new window; the
  // selection and modified flag survive through DestroyWnd and CreateWnd.
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  RecreateWnd();
}

TPoint TCustomMemo::CaretPos() {
  DWORD a = 0, b = 0;
  SendMessage(Handle(), EM_GETSEL, WPARAM(&a), LPARAM(&b));
  int pos = int(b);
  int line = int(SendMessage(FHandle, EM_LINEFROMCHAR, WPARAM(pos), 0));
  int start = int(SendMessage(FHandle, EM_LINEINDEX, WPARAM(line), 0));
  return TPoint{pos - start, line};
}

void TCustomMemo::SetCaretPos(const TPoint& Value) {
  int start = int(SendMessage(Handle(), EM_LINEINDEX, WPARAM(Value.Y), 0));
  // EM_LINEINDEX gives -1 for a line past the last one, and the caret then goes to the end of the
  // text.
  if (start < 0) start = GetTextLen();
  // EM_LINELENGTH takes a character position, not a line number. X is then kept within that line,
  // so a large X stops at its end.
  int len = int(SendMessage(FHandle, EM_LINELENGTH, WPARAM(start), 0));
  int pos = start + std::clamp(Value.X, 0, len);
  SendMessage(FHandle, EM_SETSEL, WPARAM(pos), LPARAM(pos));
}

void TCustomMemo::KeyPress(char32_t& Key) {
  TCustomEdit::KeyPress(Key);
  // Runs after the inherited call, so that sees the Enter key first; a zero key then keeps the
  // line break out of the text.
  if (Key == U'\r' && !FWantReturns) Key = 0;
}

void TCustomMemo::WndProc(TMessage& Message) {
  // The answer decides which keys a dialog leaves to the memo. The inherited reply is corrected in
  // both directions: Tab is claimed only with WantTabs, and without WantReturns the claim on all
  // keys is dropped, so Enter can reach the default button.
  if (Message.Msg == WM_GETDLGCODE) {
    TCustomEdit::WndProc(Message);
    if (FWantTabs) Message.Result |= DLGC_WANTTAB;
    else Message.Result &= ~LRESULT(DLGC_WANTTAB);
    if (!FWantReturns) Message.Result &= ~LRESULT(DLGC_WANTALLKEYS);
    return;
  }
  TCustomEdit::WndProc(Message);
}

