// TControl: right-to-left reading and layout, and the design-time mouse test.
#include "platform/gdi/Text.h"
#include "platform/rtl/SysLocale.h"
#include "platform/vcl/Controls.h"

// The function-local static makes RegisterEnum run once, on the first call; later calls return the
// same pointer.
const TEnumInfo* BiDiModeNames() {
  static const TEnumInfo* names = RegisterEnum(
      "TBiDiMode", {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"});
  return names;
}

// Setting a mode by hand ends following the parent, even when the mode stays the same: the flag is
// cleared before the early return.
void TControl::SetBiDiMode(TBiDiMode Value) {
  FParentBiDiMode = false;
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

// Switching the flag off keeps the present mode. Switching it on asks for the parent's mode, but
// not without a parent or while the component is still being read.
void TControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  if (FParent && Value && !FComponentState.Contains(csReading)) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

bool TControl::UseRightToLeftReading() const { return SysLocale.MiddleEast && FBiDiMode != bdLeftToRight; }

bool TControl::UseRightToLeftAlignment() const { return SysLocale.MiddleEast && FBiDiMode == bdRightToLeft; }

bool TControl::UseRightToLeftScrollBar() const {
  return SysLocale.MiddleEast && (FBiDiMode == bdRightToLeft || FBiDiMode == bdRightToLeftNoAlign);
}

UINT TControl::DrawTextBiDiModeFlagsReadingOnly() const { return UseRightToLeftReading() ? DT_RTLREADING : 0; }

UINT TControl::DrawTextBiDiModeFlags(UINT Flags) const {
  UINT result = Flags;
  if (UseRightToLeftAlignment()) {
    // Left alignment has no bit of its own, so it shows as neither DT_RIGHT nor DT_CENTER. In a
    // bdRightToLeft control DT_RIGHT comes out cleared, 0 comes out as DT_RIGHT, and DT_CENTER
    // stays.
    if ((Flags & DT_RIGHT) == DT_RIGHT) result &= ~UINT(DT_RIGHT);  // right becomes left
    else if (!(Flags & DT_CENTER)) result |= DT_RIGHT;             // left becomes right
  }
  return result | DrawTextBiDiModeFlagsReadingOnly();
}

bool TControl::DesignerTakesMouse(const TMessage& Message) {
  if (!FComponentState.Contains(csDesigning)) return false;
  UINT msg = Message.Msg;
  // The wheel messages are numbered among the mouse messages, so they are excluded by name.
  if (msg < WM_MOUSEFIRST || msg > WM_MOUSELAST || msg == WM_MOUSEWHEEL || msg == WM_MOUSEHWHEEL) return false;
  // A graphic child under the point answers for itself when its parent passes it on.
  if (auto* w = dynamic_cast<TWinControl*>(this); w && !GetCaptureControl()) {
    TControl* child = w->ControlAtPos(TPoint{Message.XPos(), Message.YPos()}, false);
    if (child && !dynamic_cast<TWinControl*>(child)) return false;
  }
  // A nonzero answer means the control wants the mouse itself; zero leaves it to the designer.
  return Perform(CM_DESIGNHITTEST, Message.WParam, Message.LParam) == 0;
}
