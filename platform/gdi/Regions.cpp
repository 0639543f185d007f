/*
 * Builds, combines, queries and paints regions, which are cairo regions held in registered objects
 * and reached through HRGN handles. Shapes other than rectangles are first turned into horizontal
 * spans and then into a region. Functions that change a region keep its handle and alter or
 * replace the cairo region behind it. The drawing functions go the other way: they map the
 * region's rectangles from logical to device coordinates as spans, open a Target on the DC and
 * fill the spans with a Paint.
 */
#include "platform/gdi/Regions.h"

#include <algorithm>

#include "platform/gdi/GdiInternal.h"

using namespace gdi;

namespace {
// Takes over r: the callers hand it to the new Region and do not destroy it afterwards.
HRGN NewRegion(cairo_region_t* r) { return ToHandle<HRGN>(Register(std::make_shared<Region>(r))); }

// Sorts the edges so that widths and heights below cannot come out negative: (10, 0, 2, 5) becomes
// (2, 0, 10, 5).
RECT Normalized(int l, int t, int r, int b) {
  return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// Judges by the number of rectangles cairo needs, so an L shape, which takes two, is
// COMPLEXREGION.
int RgnKind(const cairo_region_t* r) {
  int n = cairo_region_num_rectangles(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HRGN FromSpans(const Spans& spans) { return NewRegion(SpansToRegion(spans)); }
}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  RECT r = Normalized(left, top, right, bottom);
  cairo_rectangle_int_t c{r.left, r.top, r.right - r.left, r.bottom - r.top};
  return NewRegion(cairo_region_create_rectangle(&c));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ew, int eh) {
  Spans spans;
  // The signs of the corner sizes are dropped, so -8 rounds like 8.
  RoundRectSpans(Normalized(left, top, right, bottom), std::abs(ew), std::abs(eh), spans);
  return FromSpans(spans);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  Spans spans;
  EllipseSpans(Normalized(left, top, right, bottom), spans);
  return FromSpans(spans);
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
  return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (!points || count < 0) return nullptr;
  // The single count serves as a one-element array, which makes this the one-polygon case of the
  // function below.
  return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode) {
  if (!points || !counts || polygons < 0) return nullptr;
  std::vector<int> cs;
  std::size_t total = 0;
  for (int i = 0; i < polygons; ++i) {
    // Must come before the sum: a negative count cast to size_t would turn into a huge total and
    // the copy below would run far past the points.
    if (counts[i] < 0) return nullptr;
    cs.push_back(counts[i]);
    total += std::size_t(counts[i]);
  }
  // The points of the polygons lie one after another, so counts of 4 and 3 read 7 points; the
  // caller's array must hold that many.
  std::vector<POINT> pts(points, points + total);
  Spans spans;
  // A mode other than WINDING is treated as ALTERNATE instead of being rejected.
  PolygonSpans(pts, cs, fillMode == WINDING ? WINDING : ALTERNATE, spans);
  return FromSpans(spans);
}

// dest must already be a valid region; its old contents are replaced, and on ERROR they stay as
// they were.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  auto d = GetRegion(dest), a = GetRegion(src1);
  if (!d || !a) return ERROR;
  // Working on a copy lets dest be the same region as src1 or src2, since the old one is destroyed
  // only after the last read.
  cairo_region_t* result = cairo_region_copy(a->rgn);
  // RGN_COPY never looks at src2, so it may be null in that mode.
  if (mode != RGN_COPY) {
    auto b = GetRegion(src2);
    if (!b) {
      cairo_region_destroy(result);
      return ERROR;
    }
    cairo_status_t st;
    switch (mode) {
      case RGN_AND: st = cairo_region_intersect(result, b->rgn); break;
      case RGN_OR: st = cairo_region_union(result, b->rgn); break;
      case RGN_XOR: st = cairo_region_xor(result, b->rgn); break;
      case RGN_DIFF: st = cairo_region_subtract(result, b->rgn); break;
      default: cairo_region_destroy(result); return ERROR;
    }
    if (st != CAIRO_STATUS_SUCCESS) {
      cairo_region_destroy(result);
      return ERROR;
    }
  }
  cairo_region_destroy(d->rgn);
  d->rgn = result;
  return RgnKind(result);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  auto r = GetRegion(rgn);
  if (!r) return ERROR;
  cairo_region_translate(r->rgn, dx, dy);
  return RgnKind(r->rgn);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  auto r = GetRegion(rgn);
  if (!r) return FALSE;
  RECT n = Normalized(left, top, right, bottom);
  cairo_rectangle_int_t c{n.left, n.top, n.right - n.left, n.bottom - n.top};
  // Only the cairo region is swapped; the handle stays valid and now means the new rectangle.
  cairo_region_destroy(r->rgn);
  r->rgn = cairo_region_create_rectangle(&c);
  return TRUE;
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  auto r = GetRegion(rgn);
  return r && cairo_region_contains_point(r->rgn, x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
  auto r = GetRegion(rgn);
  if (!r || !rect) return FALSE;
  RECT n = Normalized(rect->left, rect->top, rect->right, rect->bottom);
  cairo_rectangle_int_t c{n.left, n.top, n.right - n.left, n.bottom - n.top};
  if (c.width == 0 || c.height == 0) return FALSE;
  // A partial overlap counts as well as full containment. Edges that merely touch do not, as right
  // and bottom are exclusive.
  return cairo_region_contains_rectangle(r->rgn, &c) != CAIRO_REGION_OVERLAP_OUT ? TRUE : FALSE;
}

int GetRgnBox(HRGN rgn, RECT* rect) {
  auto r = GetRegion(rgn);
  if (!r || !rect) return ERROR;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(r->rgn, &e);
  *rect = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
  // An empty region reports an all-zero box, wherever its extents were placed.
  if (e.width == 0 || e.height == 0) *rect = RECT{0, 0, 0, 0};
  return RgnKind(r->rgn);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto ra = GetRegion(a), rb = GetRegion(b);
  // ERROR is 0, so an invalid handle gives the same answer as two different regions.
  if (!ra || !rb) return ERROR;
  return cairo_region_equal(ra->rgn, rb->rgn) ? TRUE : FALSE;
}

// The result is a copy that later changes to the region do not affect. An invalid handle and an
// empty region both give an empty vector.
std::vector<RECT> GetRegionRects(HRGN rgn) {
  std::vector<RECT> out;
  auto r = GetRegion(rgn);
  if (!r) return out;
  int n = cairo_region_num_rectangles(r->rgn);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(r->rgn, i, &c);
    out.push_back(RECT{c.x, c.y, c.x + c.width, c.y + c.height});
  }
  return out;
}

// The pointer is borrowed: CombineRgn into this region or SetRectRgn on it destroys the cairo
// region it points to, so do not keep it across such calls.
const cairo_region_t* GetRegionCairo(HRGN rgn) {
  auto r = GetRegion(rgn);
  return r ? r->rgn : nullptr;
}

namespace {
// Region in logical coordinates to device spans (MM_TEXT offsets; scaled modes map each
// rectangle).
void DeviceSpans(DC* dc, const cairo_region_t* rgn, Spans& out) {
  int n = cairo_region_num_rectangles(rgn);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(rgn, i, &c);
    RECT d = LogicalRectToDevice(dc, RECT{c.x, c.y, c.x + c.width, c.y + c.height});
    // One span per device row: a rectangle three device rows high adds three.
    for (int y = d.top; y < d.bottom; ++y) out.push_back(Span{y, d.left, d.right});
  }
  // Up to here the spans are grouped by rectangle, not by row, because rectangles side by side
  // each add their own spans for the same rows.
  NormalizeSpans(out);
}
}  // namespace

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  DC* dc = GetDC(hdc);
  auto r = GetRegion(rgn);
  if (!dc || !r) return FALSE;
  // The shared pointer keeps the brush alive while the Paint made from it is in use.
  std::shared_ptr<Brush> b = LookupAs<Brush>(brush, Kind::Brush);
  if (!b) return FALSE;
  Spans spans;
  DeviceSpans(dc, r->rgn, spans);
  Target t(dc, true, kSpansOnly);
  Paint p = BrushPaint(dc, b.get());
  // Replaces the raster operation BrushPaint chose, so the brush is copied whatever mode the DC is
  // in.
  p.rop2 = R2_COPYPEN;
  FillSpans(dc, t, spans, p);
  return TRUE;
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
  DC* dc = GetDC(hdc);
  auto r = GetRegion(rgn);
  if (!dc || !r) return FALSE;
  Spans spans;
  DeviceSpans(dc, r->rgn, spans);
  Target t(dc, true, kSpansOnly);
  // Uses the brush selected in the DC and, unlike FillRgn, leaves the raster operation as
  // BrushPaint set it.
  FillSpans(dc, t, spans, BrushPaint(dc, dc->s.brush.get()));
  return TRUE;
}

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int width, int height) {
  DC* dc = GetDC(hdc);
  auto r = GetRegion(rgn);
  std::shared_ptr<Brush> b = LookupAs<Brush>(brush, Kind::Brush);
  // Sizes below 1 must be refused here: with a width or height of 0 the loops below would step by
  // 0 and never end.
  if (!dc || !r || !b || width < 1 || height < 1) return FALSE;
  // Frame = region minus the region eroded by width horizontally and height vertically.
  cairo_region_t* inner = cairo_region_copy(r->rgn);
  // Runs twice, for -width and +width. A region spanning x 0..10 with width 2 is intersected with
  // -2..8 and 2..12, which leaves 2..8 as the inside.
  for (int dx = -width; dx <= width; dx += 2 * width) {
    cairo_region_t* m = cairo_region_copy(r->rgn);
    cairo_region_translate(m, dx, 0);
    cairo_region_intersect(inner, m);
    cairo_region_destroy(m);
  }
  for (int dy = -height; dy <= height; dy += 2 * height) {
    cairo_region_t* m = cairo_region_copy(r->rgn);
    cairo_region_translate(m, 0, dy);
    cairo_region_intersect(inner, m);
    cairo_region_destroy(m);
  }
  // Translating by the full width only tests the far pixel; intermediate gaps are closed
  // by also intersecting the steps in between.
  for (int k = 1; k < width; ++k)
    for (int sgn = -1; sgn <= 1; sgn += 2) {
      // Without these steps, a one-pixel gap could lie between a pixel and the far pixel tested
      // for it, and that side of the gap would get a frame thinner than asked.
      cairo_region_t* m = cairo_region_copy(r->rgn);
      cairo_region_translate(m, sgn * k, 0);
      cairo_region_intersect(inner, m);
      cairo_region_destroy(m);
    }
  for (int k = 1; k < height; ++k)
    for (int sgn = -1; sgn <= 1; sgn += 2) {
      cairo_region_t* m = cairo_region_copy(r->rgn);
      cairo_region_translate(m, 0, sgn * k);
      cairo_region_intersect(inner, m);
      cairo_region_destroy(m);
    }
  cairo_region_t* frame = cairo_region_copy(r->rgn);
  // If the region is too thin to have an inside, inner is empty and the whole region is painted.
  // For a width of 10 that happens from a frame width of 5.
  cairo_region_subtract(frame, inner);
  Spans spans;
  // The frame was cut in logical units, so a scaled mapping mode scales its thickness too.
  DeviceSpans(dc, frame, spans);
  cairo_region_destroy(frame);
  cairo_region_destroy(inner);
  Target t(dc, true, kSpansOnly);
  Paint p = BrushPaint(dc, b.get());
  p.rop2 = R2_COPYPEN;
  FillSpans(dc, t, spans, p);
  return TRUE;
}

BOOL InvertRgn(HDC hdc, HRGN rgn) {
  DC* dc = GetDC(hdc);
  auto r = GetRegion(rgn);
  if (!dc || !r) return FALSE;
  Spans spans;
  DeviceSpans(dc, r->rgn, spans);
  Target t(dc, true, kSpansOnly);
  Paint p;
  p.type = Paint::Solid;
  // R2_NOT depends on the destination alone, so the paint needs no colour, and inverting the same
  // region twice restores the pixels.
  p.rop2 = R2_NOT;
  FillSpans(dc, t, spans, p);
  return TRUE;
}
