// ZevEditBtn: the edit with a button, the unit edit and the hover speed button.
#include "grid/ZevEditBtn.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Edges.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/UxTheme.h"
#include "platform/win/StdEdit.h"
#include "platform/win/WinMenu.h"

namespace {
// Implements an edit control with a push button inside it, a variant that also paints a unit label
// and pops up a menu of units, and the speed button that draws the pressed, hover and themed
// looks. A resize or a new button width runs PlaceButton, which positions the button and then has
// SetEditRect narrow the text area to what is left. FUnitSize links the two edits: the base
// reserves that space and the unit variant sets it and paints in it. Mouse clicks and F4 meet in
// the virtual BtnClick, so the variant changes both by overriding it.
void Inflate(RECT* r, int dx, int dy) { r->left -= dx; r->top -= dy; r->right += dx; r->bottom += dy; }
}  // namespace

void TDizSpeedButton::Publish(TClassBuilder<TDizSpeedButton>& P) {
  P.Bool("IsWinXP", &TDizSpeedButton::IsWinXP, &TDizSpeedButton::IsWinXP, false);
}
void TZevEditBtn::Publish(TClassBuilder<TZevEditBtn>& P) {
  P.Int("ButtonWidth", &TZevEditBtn::ButtonWidth, &TZevEditBtn::SetButtonWidth, 18)
      .Bool("EditorEnabled", &TZevEditBtn::EditorEnabled, &TZevEditBtn::SetEditorEnabled, true)
      .Bool("RightAlign", &TZevEditBtn::RightAlign, &TZevEditBtn::SetRightAlign, false)
      .Str("ButtonCaption", &TZevEditBtn::ButtonCaption, &TZevEditBtn::SetButtonCaption)
      .Object("Glyph", &TZevEditBtn::Glyph, &TZevEditBtn::SetGlyph)
      .Bool("IsWinXP", &TZevEditBtn::IsWinXP, &TZevEditBtn::SetIsWinXP, false)
      .Event("OnClickBtn", &TZevEditBtn::OnClickBtn);
}
void TZevUnitEditBtn::Publish(TClassBuilder<TZevUnitEditBtn>& P) {
  // The constructor turns right alignment on, so the default published here must be true to agree
  // with it.
  P.Redeclare("RightAlign", true);
  P.Str("UnitID", &TZevUnitEditBtn::UnitID, &TZevUnitEditBtn::SetUnitID)
      .Int("UnitSpace", &TZevUnitEditBtn::UnitSpace, &TZevUnitEditBtn::SetUnitSpace, 20)
      .Object("Units", &TZevUnitEditBtn::Units, &TZevUnitEditBtn::SetUnits);
}

// ---------------------------------------------------------------------------------------
void TDizSpeedButton::WndProc(TMessage& Message) {
  TSpeedButton::WndProc(Message);
  if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) {
    // Paint reads this flag for the themed hot look, hence the repaint on both entering and
    // leaving.
    FMouseOver = Message.Msg == CM_MOUSEENTER;
    Invalidate();
  }
}

void TDizSpeedButton::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  RECT r{0, 0, Width(), Height()};
  HDC dc = c->GetHandle();
  // A button enabled again leaves the disabled state it was drawn in.
  if (!Enabled()) FState = bsDisabled;
  else if (FState == bsDisabled) FState = Down() ? bsExclusive : bsUp;
  const TButtonState state = FState;
  const bool down = state == bsDown || state == bsExclusive;
  bool themed = false;
  // A speed button has no window of its own, so the theme is opened on the parent's handle. If no
  // theme data opens, themed stays false and the classic frame below is drawn.
  if (IsWinXP && IsThemeActive() && Parent() && Parent()->HandleAllocated()) {
    if (HTHEME t = OpenThemeData(Parent()->Handle(), "button")) {
      DrawThemeBackground(t, dc, BP_PUSHBUTTON, down ? PBS_PRESSED : FMouseOver ? PBS_HOT : PBS_NORMAL, &r, nullptr);
      CloseThemeData(t);
      themed = true;
    }
  }
  if (!themed) {
    if (Flat()) {
      DrawEdge(dc, &r, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
      Inflate(&r, -1, -1);
    } else {
      DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (down ? DFCS_PUSHED : 0));
    }
  }
  // Glyph and caption move one pixel right and down while pressed. A 10 pixel wide image on an 18
  // pixel button starts at (18 - 10) / 2 = 4, or at 5 when pressed.
  const int shift = down ? 1 : 0;
  // One image of the strip (up, disabled, clicked, down), centred, its bottom-left colour
  // transparent.
  TButtonGlyph* g = ButtonGlyph();
  if (!g->Empty()) {
    const int x = g->GlyphWidth() < Width() ? (Width() - g->GlyphWidth()) / 2 : 0;
    const int y = g->GlyphHeight() < Height() ? (Height() - g->GlyphHeight()) / 2 : 0;
    g->DrawGlyph(c, TPoint{x + shift, y + shift}, state);
  }
  if (!Caption().empty()) {
    RECT t{shift, shift, Width() + shift, Height() + shift};
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, Caption().c_str(), -1, &t, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
}

// ---------------------------------------------------------------------------------------
TZevEditBtn::TZevEditBtn(TComponent* AOwner) : TCustomEdit(AOwner) {
  FButton = new TZevEditButton(this);
  FButton->SetBounds(0, 0, 18, 18);
  FButton->SetVisible(true);
  FButton->FocusControl = this;
  FButton->SetParent(this);
  // The lambda goes through the virtual BtnClick, so a derived class's override receives the mouse
  // click too.
  FButton->OnClick = [this](TObject*) { BtnClick(this); };
  SetText("0");
  FControlStyle.Exclude(csSetCaption);
}

void TZevEditBtn::BtnClick(TObject* Sender) {
  if (OnClickBtn) OnClickBtn(Sender);
}

void TZevEditBtn::SetButtonWidth(int Value) {
  FButtonWidth = Value;
  // The width must be set on the button first, because PlaceButton takes it from there and not
  // from FButtonWidth.
  FButton->SetBounds(FButton->Left(), FButton->Top(), Value, FButton->Height());
  PlaceButton();
}

void TZevEditBtn::SetRightAlign(bool Value) {
  if (Value == FRightAlign) return;
  FRightAlign = Value;
  // Alignment is a window creation style, so an existing window has to be made again. Without a
  // window the flag waits for CreateParams.
  if (HandleAllocated()) RecreateWnd();
}

void TZevEditBtn::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  FButton->SpeedButton()->IsWinXP = Value;
  FButton->SpeedButton()->Invalidate();
}

void TZevEditBtn::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // A single-line edit ignores EM_SETRECTNP, so SetEditRect depends on ES_MULTILINE.
  // WS_CLIPCHILDREN stops the edit from painting over its button.
  Params.Style |= DWORD(ES_MULTILINE) | DWORD(WS_CLIPCHILDREN);
  if (FRightAlign) Params.Style |= ES_RIGHT;
}

void TZevEditBtn::CreateWnd() {
  TCustomEdit::CreateWnd();
  SetEditRect();
}

void TZevEditBtn::SetEditRect() {
  if (!HandleAllocated()) return;
  RECT r{};
  const int inset = BorderStyle() == bsNone ? 3 : 1;
  r.left = r.top = inset;
  // With a client width of 100, a button of 18 and a unit space of 20, the text ends at 100 - 18 -
  // 20 - 5 - 3 = 54. Without a unit space it ends at 77.
  r.right = ClientWidth() - FButton->Width() - FUnitSize - 5 - (FUnitSize > 0 ? 3 : 0);
  r.bottom = ClientHeight() + 1;
  SendMessage(Handle(), EM_SETRECTNP, 0, LPARAM(&r));
}

int TZevEditBtn::MinHeightFor(int FontHeight, int ScreenFontHeight) {
  // A font height of 40 against a screen height of 16 gives 40 + 16 / 4 = 44; equal heights of 16
  // give 20.
  return FontHeight + std::min(FontHeight, ScreenFontHeight) / 4;
}

int TZevEditBtn::MinHeight() { return MinHeightOf(Font()); }

int TZevEditBtn::MinHeightOf(TFont* AFont) {
  // The screen's default font is the one a fresh screen device context holds.
  auto charHeight = [](HFONT f) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = f ? SelectObject(dc, f) : nullptr;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    if (old) SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return int(tm.tmHeight);
  };
  return MinHeightFor(charHeight(AFont->GetHandle()), charHeight(nullptr));
}

void TZevEditBtn::PlaceButton() {
  const int bw = FButton->Width();
  if (Ctl3D()) {
    const int d = BorderStyle() == bsNone ? 1 : 5;
    FButton->SetBounds(Width() - bw - d, 0, bw, std::max(0, Height() - d));
  } else {
    FButton->SetBounds(Width() - bw, 1, bw, std::max(0, Height() - 3));
  }
  SetEditRect();
}

void TZevEditBtn::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  // The inherited call runs first and takes Key by reference, so a handler that clears the key
  // also cancels the F4 click.
  if (Key == VK_F4 && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) BtnClick(this);
}

void TZevEditBtn::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHAR:
      if (!FEditorEnabled) return;
      break;
    case WM_PASTE:
    case WM_CUT:
      if (!FEditorEnabled || ReadOnly()) return;
      break;
    case WM_SIZE:
      TCustomEdit::WndProc(Message);
      // Growing the control brings another WM_SIZE, and that pass places the button.
      if (Height() < MinHeight()) SetBounds(Left(), Top(), Width(), MinHeight());
      else PlaceButton();
      return;
    default: break;
  }
  TCustomEdit::WndProc(Message);
}

// ---------------------------------------------------------------------------------------
TZevUnitEditBtn::TZevUnitEditBtn(TComponent* AOwner)
    : TZevEditBtn(AOwner), FUnits(std::make_unique<TStringList>()) {
  FUnitSize = 20;
  SetRightAlign(true);
}

void TZevUnitEditBtn::SetUnitID(const std::string& Value) {
  FUnitID = Value;
  Invalidate();
}

void TZevUnitEditBtn::SetUnitSpace(int Value) {
  FUnitSize = ClampCoordinate(Value);
  SetEditRect();
  Invalidate();
}

bool TZevUnitEditBtn::PickUnit(int Id) {
  // Identifiers start at 1, so with three units 3 picks the last, while 0 and 4 leave the label as
  // it was.
  if (Id < 1 || Id > FUnits->GetCount()) return false;
  SetUnitID(FUnits->Get(Id - 1));
  return true;
}

void TZevUnitEditBtn::BtnClick(TObject* Sender) {
  (void)Sender;
  // The event comes before the menu is filled, so a handler can still change Units for this very
  // click.
  if (OnClickBtn) OnClickBtn(this);
  if (!HandleAllocated()) return;
  HMENU menu = CreatePopupMenu();
  for (int i = 0; i < FUnits->GetCount(); ++i) AppendMenu(menu, MF_STRING, UINT_PTR(i + 1), FUnits->Get(i).c_str());
  POINT p{ClientWidth() - 15, ClientHeight()};
  ::ClientToScreen(Handle(), &p);
  // Without TPM_RETURNCMD the choice arrives as a WM_COMMAND message, which WndProc hands to
  // PickUnit. The message carries just the identifier, so the menu can be destroyed at once.
  TrackPopupMenu(menu, TPM_LEFTBUTTON, p.x, p.y, 0, Handle(), nullptr);
  DestroyMenu(menu);
}

void TZevUnitEditBtn::PaintUnit() {
  if (!HandleAllocated() || FUnitID.empty()) return;
  HDC dc = GetDC(Handle());
  HGDIOBJ old = SelectObject(dc, Font()->GetHandle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(Font()->GetColor()));
  // With the widths 100, 18 and 20 the label spans 59 to 79, clear of text that ends at 54.
  const int left = ClientWidth() - Button()->Width() - FUnitSize - 3;
  RECT r{left, 2, left + FUnitSize, ClientHeight()};
  DrawText(dc, FUnitID.c_str(), -1, &r, DT_EDITCONTROL);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
}

void TZevUnitEditBtn::WndProc(TMessage& Message) {
  // An EN_CHANGE notification has a control identifier in its low word, which must not be taken
  // for a menu choice.
  if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) != EN_CHANGE) {
    if (PickUnit(LOWORD(Message.WParam))) return;
  }
  TZevEditBtn::WndProc(Message);
  // The label is drawn after the edit has painted itself, or the edit would cover it.
  if (Message.Msg == WM_PAINT) PaintUnit();
}
