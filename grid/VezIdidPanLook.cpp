// VezIdid, the look of middle-button panning: the cursor shows the direction the view or
// the current cell moves (resources 8000 .. 8008), and a marker at the pan origin shows the
// directions panning allows ("INTLI1" both, "INTLI2" horizontal, "INTLI3" vertical).
#include "grid/VezIdid.h"

// Brings the cursor and the marker in line with the pan state after each message that
// may change it; the cursor replaced when panning started comes back when it ends.
void TDavEvadurAvuz::PanLook() {
  if (FPanCursorID == FShownPanCursor) return;
  if (FShownPanCursor == 0) FPanPrevCursor = ::GetCursor();
  FShownPanCursor = FPanCursorID;
  if (FPanCursorID == 0) {
    ::SetCursor(FPanPrevCursor);
    FPanPrevCursor = nullptr;
    return;
  }
  ::SetCursor(LoadCursor(HInstance(), MAKEINTRESOURCE(FPanCursorID)));
  DrawIntelliFocusPoint();
}

// The marker's top-left pixel is its transparent colour.
void TDavEvadurAvuz::DrawIntelliFocusPoint() {
  if (!HandleAllocated() || !FPanning) return;
  const char* name = IntelliPan == ipHorizontal ? "INTLI2" : IntelliPan == ipBoth ? "INTLI1" : "INTLI3";
  TBitmap marker;
  marker.LoadFromResourceName(HInstance(), name);
  if (marker.GetEmpty()) return;
  marker.SetTransparent(true);
  marker.SetTransparentColor(marker.Canvas()->GetPixel(0, 0));
  const int x = FPanOrigin.X - marker.GetWidth() / 2, y = FPanOrigin.Y - marker.GetHeight() / 2;
  Canvas()->Draw(x, y, &marker);
}
