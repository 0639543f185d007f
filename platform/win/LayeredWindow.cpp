// Layered windows and the screen they are composed on.
#include "platform/win/LayeredWindow.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "platform/gdi/Coordinates.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/win/Backend.h"
#include "platform/win/MenuInternal.h"
#include "platform/win/WinInternal.h"

using namespace winsys;

namespace {

// Keeps the layered look of top-level windows and composes the screen in memory from window
// pictures. A look is set either by attributes (colour key, constant alpha) or by an update that
// supplies a picture; whichever came first shuts out the other until WS_EX_LAYERED is cleared,
// which drops the state in h->Layered. CreateWindowScreenImage turns a window and its look into a
// premultiplied picture, and ComposeStack blends such pictures over the desktop colour, lowest
// window first. The screen readers at the end run that composition straight into the caller's
// pixel memory.
RECT WholeWindow(HWND h) { return MakeRect(0, 0, RectWidth(h->Rect), RectHeight(h->Rect)); }

// The window's look changed as a whole: a back end shows it again.
void LookChanged(HWND h) {
  // Child and hidden windows have nothing of their own on the screen to refresh. The false limits
  // the shadow update to shadows lying above this window.
  if (!h->Parent && (h->Style & WS_VISIBLE)) {
    CurrentBackend().TopLevelPainted(h, WholeWindow(h));
    ShadowsFollowScreen(h, h->Rect, false);
  }
}

bool Refuse() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// The layered look of a window, when its style is layered and it was given one.
const TLayered* LookOf(HWND h) {
  // Can be null for a layered window too, as long as neither setter has given it a look.
  return Valid(h) && !h->Parent && (h->ExStyle & WS_EX_LAYERED) ? h->Layered.get() : nullptr;
}

// Unlike LookOf, this does not ask for an existing look, so the setters can use it before they
// create one.
bool CanLayer(HWND h) { return Valid(h) && !h->Parent && (h->ExStyle & WS_EX_LAYERED); }

// Pixels of the colour `key` become transparent, every other pixel opaque.
void KeyOut(cairo_surface_t* s, COLORREF key) {
  // Cairo must finish pending drawing before its memory is touched directly, and be told
  // afterwards that the pixels changed.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // A COLORREF has red in its low byte, the cairo pixel has it in bits 16 to 23: pure red 0x0000FF
  // becomes 0xFF0000 here. The comparison below ignores the pixel's top byte.
  const std::uint32_t rgb = (std::uint32_t(GetRValue(key)) << 16) | (std::uint32_t(GetGValue(key)) << 8) | GetBValue(key);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < w; ++x)
      if ((row[x] & 0xFFFFFF) == rgb) row[x] = 0;
  }
  cairo_surface_mark_dirty(s);
}

}  // namespace

// The look owns its picture, so resetting h->Layered frees it as well.
winsys::TLayered::~TLayered() {
  if (Content) cairo_surface_destroy(reinterpret_cast<cairo_surface_t*>(Content));
}

void winsys::LayeredStyleChanged(HWND h, DWORD oldExStyle) {
  // The exclusive or leaves the bit set only when it differs between old and new style, so
  // h->ExStyle must already hold the new value.
  if (((oldExStyle ^ h->ExStyle) & WS_EX_LAYERED) == 0) return;
  // Taking the style away ends the window's layered look; setting it again starts afresh.
  if (!(h->ExStyle & WS_EX_LAYERED)) h->Layered.reset();
  LookChanged(h);
}

BOOL SetLayeredWindowAttributes(HWND h, COLORREF key, BYTE alpha, DWORD flags) {
  if (!CanLayer(h) || (flags & ~DWORD(LWA_COLORKEY | LWA_ALPHA)) || (h->Layered && h->Layered->ByUpdate))
    return Refuse();
  if (!h->Layered) h->Layered = std::make_unique<TLayered>();
  TLayered& l = *h->Layered;
  // Key and alpha are stored even when the flags do not select them; readers must check Flags
  // before using either.
  l.ByAttributes = true;
  l.Key = key;
  l.Alpha = alpha;
  l.Flags = flags;
  LookChanged(h);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND h, COLORREF* key, BYTE* alpha, DWORD* flags) {
  const TLayered* l = LookOf(h);
  if (!l || !l->ByAttributes) return Refuse();
  if (key) *key = l->Key;
  if (alpha) *alpha = l->Alpha;
  if (flags) *flags = l->Flags;
  return TRUE;
}

BOOL UpdateLayeredWindow(HWND h, HDC, POINT* position, SIZE* size, HDC source, POINT* sourcePoint, COLORREF key,
                         BLENDFUNCTION* blend, DWORD flags) {
  if (!CanLayer(h) || (h->Layered && h->Layered->ByAttributes)) return Refuse();
  if ((flags & ~DWORD(ULW_COLORKEY | ULW_ALPHA | ULW_OPAQUE)) || ((flags & ULW_ALPHA) && !blend)) return Refuse();
  if (size && (size->cx <= 0 || size->cy <= 0 || size->cx > kMaxSurfaceSide || size->cy > kMaxSurfaceSide))
    return Refuse();
  // Without a size the window keeps its present one. That extent has not passed the check above,
  // so it is tested again before a picture is made from it.
  SIZE extent = size ? *size : SIZE{RectWidth(h->Rect), RectHeight(h->Rect)};
  cairo_surface_t* picture = nullptr;
  if (source) {
    DCDrawingTarget from;
    if (!GetDCDrawingTarget(source, &from) || !from.surface || extent.cx <= 0 || extent.cy <= 0) return Refuse();
    // The copy below ignores the DC's clip region, so the region handed back with the target is
    // just freed.
    if (from.clip) DeleteObject(from.clip);
    POINT at = sourcePoint ? *sourcePoint : WinPoint(0, 0);
    LPtoDP(source, &at, 1);
    // The window gets a copy of its own, so later drawing in the source DC does not show until the
    // next update.
    picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, extent.cx, extent.cy);
    cairo_surface_flush(from.surface);
    cairo_t* cr = cairo_create(picture);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The negative offset brings the wanted point to the picture's corner: with a surface origin
    // of 10 and a point at 5, source pixel 15 lands on pixel 0.
    cairo_set_source_surface(cr, from.surface, -(from.surfaceOrigin.x + at.x), -(from.surfaceOrigin.y + at.y));
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  if (!h->Layered) h->Layered = std::make_unique<TLayered>();
  TLayered& l = *h->Layered;
  l.ByUpdate = true;
  // The old picture is released only once a new one exists; with a null source it stays.
  if (picture) {
    if (l.Content) cairo_surface_destroy(reinterpret_cast<cairo_surface_t*>(l.Content));
    l.Content = reinterpret_cast<_cairo_surface*>(picture);
  }
  l.UpdateKey = key;
  // A zeroed blend does no harm: Blend is read only under ULW_ALPHA, and that flag was refused
  // above without a blend.
  l.Blend = blend ? *blend : BLENDFUNCTION{};
  l.UpdateFlags = flags;
  RECT r = h->Rect;
  POINT to = position ? *position : WinPoint(r.left, r.top);
  if (to.x != r.left || to.y != r.top || extent.cx != RectWidth(r) || extent.cy != RectHeight(r))
    SetWindowPos(h, nullptr, to.x, to.y, extent.cx, extent.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  // SetWindowPos sends messages, and a handler may destroy the window. The handle is therefore
  // checked again, and `l` must not be used after the move.
  if (Valid(h)) LookChanged(h);
  return TRUE;
}

BYTE LayeredWindowOpacity(HWND h) {
  const TLayered* l = LookOf(h);
  if (!l) return 255;
  // An alpha of 100 stored with LWA_COLORKEY alone still gives 255, because only LWA_ALPHA makes
  // it count.
  if (l->ByAttributes) return (l->Flags & LWA_ALPHA) ? l->Alpha : 255;
  // ULW_OPAQUE overrides ULW_ALPHA when both are set.
  if (l->ByUpdate && (l->UpdateFlags & ULW_ALPHA) && !(l->UpdateFlags & ULW_OPAQUE)) return l->Blend.SourceConstantAlpha;
  return 255;
}

_cairo_surface* GetLayeredWindowContent(HWND h) {
  const TLayered* l = LookOf(h);
  return l && l->ByUpdate ? l->Content : nullptr;
}

_cairo_surface* CreateWindowScreenImage(HWND h, const RECT* part) {
  if (!Valid(h) || h->Parent || !(h->Style & WS_VISIBLE) || (h->Style & WS_MINIMIZE)) return nullptr;
  int w = std::clamp(RectWidth(h->Rect), 1, kMaxSurfaceSide), ht = std::clamp(RectHeight(h->Rect), 1, kMaxSurfaceSide);
  // The part asked for, within the window: only its pixels are copied (a drop shadow reads
  // a strip beside a pop-up, not the whole window under it).
  RECT box{0, 0, w, ht};
  // The result's pixel (0, 0) is the corner of the intersection: a part starting at -20 gives a
  // box starting at 0, and ComposeStack allows for that when placing the image.
  if (part) box = RectIntersect(box, *part);
  if (RectWidth(box) <= 0 || RectHeight(box) <= 0) return nullptr;
  const int bw = RectWidth(box), bh = RectHeight(box);
  const TLayered* l = LookOf(h);
  // A picture from UpdateLayeredWindow takes precedence over the back buffer. Both are borrowed
  // and must not be destroyed here.
  auto* picture = reinterpret_cast<cairo_surface_t*>(GetLayeredWindowContent(h));
  if (!picture) {
    EnsureSurface(h);
    picture = reinterpret_cast<cairo_surface_t*>(h->Surface);
  }
  if (!picture) return nullptr;
  cairo_surface_flush(picture);
  // The pixels: with per-pixel alpha as the picture has it, otherwise opaque (the back
  // buffer's alpha channel means nothing).
  bool perPixel = l && l->ByUpdate && (l->UpdateFlags & ULW_ALPHA) && !(l->UpdateFlags & ULW_OPAQUE) &&
                  (l->Blend.AlphaFormat & AC_SRC_ALPHA);
  cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bw, bh);
  // The RGB24 view shares the picture's memory and makes cairo ignore the alpha byte, so the copy
  // comes out opaque without changing the original.
  cairo_surface_t* view = picture;
  if (!perPixel && cairo_image_surface_get_format(picture) == CAIRO_FORMAT_ARGB32)
    view = cairo_image_surface_create_for_data(cairo_image_surface_get_data(picture), CAIRO_FORMAT_RGB24,
                                               cairo_image_surface_get_width(picture),
                                               cairo_image_surface_get_height(picture),
                                               cairo_image_surface_get_stride(picture));
  cairo_t* cr = cairo_create(pixels);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, view, -box.left, -box.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  if (view != picture) cairo_surface_destroy(view);
  // Keying works on the copy, leaving the window's own pixels intact, and comes before the
  // constant alpha, which would scale the colours so that they no longer match the key.
  if (l && l->ByAttributes && (l->Flags & LWA_COLORKEY)) KeyOut(pixels, l->Key);
  if (l && l->ByUpdate && (l->UpdateFlags & ULW_COLORKEY) && !(l->UpdateFlags & ULW_OPAQUE)) KeyOut(pixels, l->UpdateKey);
  // The region and the constant alpha.
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bw, bh);
  cr = cairo_create(out);
  // The new surface starts transparent, so what the clip excludes stays so. A region with no
  // rectangles clips everything away.
  if (h->Shape) {
    for (const RECT& r : h->Shape->Rects())
      cairo_rectangle(cr, r.left - box.left, r.top - box.top, RectWidth(r), RectHeight(r));
    cairo_clip(cr);
  }
  cairo_set_source_surface(cr, pixels, 0, 0);
  // Scales colour and alpha together, keeping the result premultiplied: an opacity of 128 paints
  // at about 0.5.
  cairo_paint_with_alpha(cr, LayeredWindowOpacity(h) / 255.0);
  cairo_destroy(cr);
  cairo_surface_destroy(pixels);
  return reinterpret_cast<_cairo_surface*>(out);
}

// Draws the desktop, then the shown top-level windows from the stack's entry `last` - 1 up
// to its entry `first` (the stack lists the topmost first).
static void ComposeStack(cairo_surface_t* s, POINT origin, std::size_t first, std::size_t last) {
  cairo_t* cr = cairo_create(s);
  COLORREF desktop = GetSysColor(COLOR_DESKTOP);
  cairo_set_source_rgb(cr, GetRValue(desktop) / 255.0, GetGValue(desktop) / 255.0, GetBValue(desktop) / 255.0);
  // Replaces whatever the target held; the windows after it are blended over.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // A copy of the list, so the indices keep their meaning if the stack changes during the loop;
  // the handles are checked one by one.
  std::vector<HWND> tops = S().TopLevels;  // topmost first
  // The target's extent on the screen: each window gives only the part of it that falls
  // there.
  const RECT area{origin.x, origin.y, origin.x + cairo_image_surface_get_width(s),
                  origin.y + cairo_image_surface_get_height(s)};
  // With first 1 and last 3 this visits entry 2, then entry 1. An empty range draws only the
  // desktop.
  for (std::size_t i = std::min(last, tops.size()); i-- > first;) {
    HWND t = tops[i];
    if (!Valid(t)) continue;
    // Moves the target area into window coordinates: an area starting at 150 begins at 50 in a
    // window whose left edge is 100.
    const RECT part = RectOffset(area, -t->Rect.left, -t->Rect.top);
    auto* image = reinterpret_cast<cairo_surface_t*>(CreateWindowScreenImage(t, &part));
    if (!image) continue;
    // The image starts at the window's edge or the area's, whichever lies further in. With the
    // area at 150, a window at 100 is drawn at 0 and one at 180 at 30.
    cairo_set_source_surface(cr, image, std::max(t->Rect.left, area.left) - origin.x,
                             std::max(t->Rect.top, area.top) - origin.y);
    cairo_paint(cr);
    cairo_surface_destroy(image);
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
}

void ComposeScreen(_cairo_surface* target, POINT origin, HWND upTo) {
  auto* s = reinterpret_cast<cairo_surface_t*>(target);
  if (!s) return;
  std::size_t last = S().TopLevels.size();
  if (upTo) {
    const std::vector<HWND>& tops = S().TopLevels;
    HWND top = Valid(upTo) ? TopLevelOf(upTo) : nullptr;
    auto it = std::find(tops.begin(), tops.end(), top);
    last = it == tops.end() ? 0 : std::size_t(it - tops.begin()) + 1;
  }
  ComposeStack(s, origin, 0, last);
}

void TBackend::ReadScreen(const RECT& area, DWORD* pixels) {
  const int w = RectWidth(area), h = RectHeight(area);
  if (w <= 0 || h <= 0 || !pixels) return;
  // Cairo draws directly into the caller's buffer, which must hold w * h DWORDs, top row first
  // without padding. Destroying the surface later leaves that memory to the caller.
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                            CAIRO_FORMAT_RGB24, w, h, w * 4);
  ComposeScreen(reinterpret_cast<_cairo_surface*>(s), WinPoint(area.left, area.top), nullptr);
  cairo_surface_destroy(s);
}

bool TBackend::ReadScreenBeneath(HWND window, const RECT& area, DWORD* pixels) {
  const int w = RectWidth(area), h = RectHeight(area);
  if (w <= 0 || h <= 0 || !pixels) return true;
  const std::vector<HWND>& tops = S().TopLevels;
  HWND top = Valid(window) ? TopLevelOf(window) : nullptr;
  auto it = std::find(tops.begin(), tops.end(), top);
  // One past the window's own entry, so the window and those above it are left out: at index 1 of
  // 4, entries 3 and 2 are drawn. A window not in the stack gives 0, hence the whole screen.
  const std::size_t below = it == tops.end() ? 0 : std::size_t(it - tops.begin()) + 1;
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                            CAIRO_FORMAT_RGB24, w, h, w * 4);
  ComposeStack(s, WinPoint(area.left, area.top), below, tops.size());
  cairo_surface_destroy(s);
  return true;
}
