// DEAComboBox: the flat combo box's state, frame and drop button.
#include "editors/DEAComboBox.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Edges.h"
#include "platform/gdi/UxTheme.h"
#include "platform/vcl/Forms.h"

namespace {
// Negative amounts shrink the rectangle on all four sides: {0, 0, 100, 20} with -1, -1 becomes {1,
// 1, 99, 19}.
void Inflate(RECT* r, int dx, int dy) { r->left -= dx; r->top -= dy; r->right += dx; r->bottom += dy; }
void Offset(RECT* r, int dx, int dy) { r->left += dx; r->right += dx; r->top += dy; r->bottom += dy; }
}  // namespace

// AutoFocus and FocusBorder are bound straight to their fields, so setting them repaints nothing;
// the other properties go through setters.
void TDEACustomCombo::Publish(TClassBuilder<TDEACustomCombo>& P) {
  P.Bool("AutoFocus", &TDEACustomCombo::AutoFocus, &TDEACustomCombo::AutoFocus, false)
      .Bool("FocusBorder", &TDEACustomCombo::FocusBorder, &TDEACustomCombo::FocusBorder, true)
      .Int("ButtonWidth", &TDEACustomCombo::ButtonWidth, &TDEACustomCombo::SetButtonWidth)
      .Int("DropWidth", &TDEACustomCombo::DropWidth, &TDEACustomCombo::SetDropWidth, 0)
      .Bool("Etched", &TDEACustomCombo::Etched, &TDEACustomCombo::SetEtched, false)
      .Bool("Flat", &TDEACustomCombo::Flat, &TDEACustomCombo::SetFlat, true)
      .Str("Version", &TDEACustomCombo::Version, &TDEACustomCombo::SetVersion);
}
void TDEAComboBox::Publish(TClassBuilder<TDEAComboBox>& P) { (void)P; }

TDEACustomCombo::TDEACustomCombo(TComponent* AOwner)
    : TCustomComboBox(AOwner), FButtonWidth(GetSystemMetrics(SM_CXVSCROLL) + 4) {
  // These give CM_ENABLEDCHANGED something to restore if the control is enabled before it was ever
  // disabled.
  FOldColor = Color();
  FOldParentColor = ParentColor();
}

int TDEACustomCombo::GetVersionNr() const { return (1 << 24) | (2 << 16) | (0 << 8) | 1; }

std::string TDEACustomCombo::Version() const {
  const unsigned v = unsigned(GetVersionNr());
  return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) +
         "." + std::to_string(v & 0xFF);
}

void TDEACustomCombo::SetButtonWidth(int Value) {
  if (Value < 14 || Value > 32) return;
  FButtonWidth = Value;
  Invalidate();
}

void TDEACustomCombo::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  // FCtl3D has no setter of its own and follows Flat as its opposite.
  FCtl3D = !Value;
  Invalidate();
}

void TDEACustomCombo::SetEtched(bool Value) {
  if (Value == FEtched) return;
  FEtched = Value;
  Invalidate();
}

void TDEACustomCombo::SetDropWidth(int Value) {
  FDropWidth = Value;
  // Zero or less is stored but leaves the list's width alone. The message goes out only if the
  // window already exists.
  if (Value > 0) {
    SetDroppedWidth(Value);
    if (HandleAllocated()) SendMessage(Handle(), CB_SETDROPPEDWIDTH, WPARAM(Value), 0);
  }
}

bool TDEACustomCombo::IsActive() { return Screen && Screen->ActiveControl() == this; }

bool TDEACustomCombo::Is3DBorderControl() {
  if (FComponentState.Contains(csDesigning)) return false;
  return (FMouseInControl || IsActive()) && FocusBorder;
}

// Unlike the frame, the button's edge does not depend on FocusBorder, and in the designer it is
// raised whenever the control is enabled.
bool TDEACustomCombo::Is3DBorderButton() {
  if (FComponentState.Contains(csDesigning)) return Enabled();
  return FMouseInControl || IsActive();
}

// Cases that return have either answered the message themselves or called the inherited handler
// first, then acted on the new state. Cases that break reach the inherited call at the end.
void TDEACustomCombo::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      // The edit field shows the control's Color (a disabled flat combo holds its parent's).
      if (EditHandle() && reinterpret_cast<HWND>(Message.LParam) == EditHandle()) {
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        SetTextColor(dc, ColorToRGB(Font()->GetColor()));
        SetBkColor(dc, ColorToRGB(Color()));
        // The returned brush fills the edit field's background. It stays the control's own, and
        // the system does not delete it.
        Message.Result = reinterpret_cast<LRESULT>(Brush()->GetHandle());
        return;
      }
      break;
    case CM_MOUSEENTER:
      TCustomComboBox::WndProc(Message);
      if (!FMouseInControl && Enabled()) {
        FMouseInControl = true;
        DrawBorders();
      }
      if (AutoFocus && CanFocus()) SetFocus();
      return;
    case CM_MOUSELEAVE:
      TCustomComboBox::WndProc(Message);
      if (FMouseInControl && Enabled()) {
        FMouseInControl = false;
        DrawBorders();
      }
      return;
    case CM_ENABLEDCHANGED:
      // Disabled, a flat combo takes its parent's colour; enabled again, its own.
      if (FFlat) {
        // The own colour is put back only if the control did not follow its parent before it was
        // disabled.
        if (Enabled()) {
          SetParentColor(FOldParentColor);
          if (!FOldParentColor) SetColor(FOldColor);
        } else {
          // Both values must be saved before the parent's colour overwrites them. ParentColor is
          // set last because in the VCL setting a colour turns it off.
          FOldColor = Color();
          FOldParentColor = ParentColor();
          if (Parent()) SetColor(Parent()->Color());
          SetParentColor(true);
        }
      }
      break;
    case CM_ENTER:
    case CM_EXIT:
      TCustomComboBox::WndProc(Message);
      if (!FComponentState.Contains(csDesigning)) DrawBorders();
      return;
    case WM_NCPAINT:
      TCustomComboBox::WndProc(Message);
      if (FFlat) DrawBorders();
      return;
    case CN_COMMAND: {
      TCustomComboBox::WndProc(Message);
      const WORD code = HIWORD(Message.WParam);
      if ((code == CBN_DROPDOWN || code == CBN_CLOSEUP) && HandleAllocated()) {
        // Only the button's strip is repainted, without erasing: with a client width of 120 and a
        // button of 21 it runs from 99 to 120.
        RECT r{ClientWidth() - FButtonWidth, 0, ClientWidth(), ClientHeight()};
        InvalidateRect(Handle(), &r, FALSE);
      }
      return;
    }
    default: break;
  }
  TCustomComboBox::WndProc(Message);
}

void TDEACustomCombo::DrawBorders() {
  if (!HandleAllocated()) return;
  // Repaint: the frame and the button are drawn after the contents.
  Invalidate();
}

void TDEACustomCombo::DrawControlBorder(HDC DC) {
  // At rest the frame takes the parent's colour and so blends into its surroundings.
  TColor frame = Is3DBorderControl() ? clBtnFace : (Parent() ? Parent()->Color() : clBtnFace);
  HBRUSH frameBrush = CreateSolidBrush(ColorToRGB(frame));
  HBRUSH innerBrush = CreateSolidBrush(ColorToRGB(Color()));
  RECT r{0, 0, Width(), Height()};
  if (Is3DBorderControl()) {
    // BF_ADJUST shrinks r by the edge just drawn, so the two frames that follow lie one inside the
    // other within it.
    DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    FrameRect(DC, &r, frameBrush);
    Inflate(&r, -1, -1);
    FrameRect(DC, &r, innerBrush);
  } else {
    FrameRect(DC, &r, frameBrush);
    if (!IsWinXP) {
      Inflate(&r, -1, -1);
      FrameRect(DC, &r, frameBrush);
    }
  }
  DeleteObject(innerBrush);
  DeleteObject(frameBrush);
}

void TDEACustomCombo::DrawButtonBorder(HDC DC) {
  if (IsWinXP) return;
  // With a width of 120 (client width too), a height of 22 and a button of 21, r becomes {97, 2,
  // 118, 20}. The raised edge then reaches to 119 and 22; at rest the plain frame is {95, 2, 115,
  // 20}.
  RECT r{ClientWidth() - FButtonWidth - 4, 0, Width(), Height()};
  Inflate(&r, -2, -2);
  if (Is3DBorderButton()) {
    r.bottom += 2;
    r.right += 1;
    DrawEdge(DC, &r, FEtched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT);
  } else {
    Offset(&r, -2, 0);
    r.right -= 1;
    HBRUSH b = CreateSolidBrush(ColorToRGB(clBtnFace));
    FrameRect(DC, &r, b);
    DeleteObject(b);
  }
}

void TDEACustomCombo::DrawButton(HDC DC) {
  RECT r{ClientWidth() - FButtonWidth, 0, Width(), Height()};
  if (IsWinXP) {
    Inflate(&r, -1, -1);
    // Without theme data the code goes on to the classic button below.
    if (HTHEME t = OpenThemeData(Handle(), "combobox")) {
      // The high bit of the key state means held down. The button looks pressed only if the mouse
      // is over the control as well.
      const bool down = (GetKeyState(VK_LBUTTON) & 0x8000) || (GetKeyState(VK_RBUTTON) & 0x8000);
      DrawThemeBackground(t, DC, CP_DROPDOWNBUTTON, down && FMouseInControl ? CBXS_PRESSED : CBXS_NORMAL, &r,
                          nullptr);
      CloseThemeData(t);
      return;
    }
  }
  Inflate(&r, 0, -1);
  Offset(&r, -2, 1);
  DrawFrameControl(DC, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
}

void TDEACustomCombo::PaintWindow(HDC DC) {
  TCustomComboBox::PaintWindow(DC);
  if (IsVista || !FFlat) return;
  // The own drop button and its edge only left to right: in another bidirectional mode
  // the combo box's standard button stays.
  const bool ownButton = Style() != csSimple && BiDiMode() == bdLeftToRight;
  if (ownButton) DrawButton(DC);
  // The button's edge comes last because its rectangle overlaps the drop button, which would
  // otherwise paint over it.
  DrawControlBorder(DC);
  if (ownButton) DrawButtonBorder(DC);
}
