// The framework grid right to left: the canvas mirrored across the client width while the
// cells paint, and the mirror of client rectangles and points.
#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/Grids.h"

void TCustomGrid::ChangeGridOrientation(bool RightToLeftOrientation) {
  HDC dc = Canvas()->GetHandle();
  const int w = ClientWidth(), h = ClientHeight();
  if (RightToLeftOrientation && w > 0 && h > 0) {
    // Device x = w - logical x: a logical rectangle [l, r) shows at [w - r, w - l).
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, w, 0, nullptr);
    SetViewportExtEx(dc, w, h, nullptr);
    SetWindowExtEx(dc, -w, h, nullptr);
    FOrientationMirrored = true;
  } else {
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    FOrientationMirrored = false;
  }
}

TRect TCustomGrid::MirrorRect(const TRect& R) {
  const int w = ClientWidth();
  return TRect{w - R.Right, R.Top, w - R.Left, R.Bottom};
}

int TCustomGrid::MirrorX(int X) { return ClientWidth() - 1 - X; }
