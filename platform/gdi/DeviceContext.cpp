/*
 * Device contexts that draw on a cairo image surface or, as memory DCs, on the bitmap selected
 * into them. A handle resolves to a DC whose attributes, origins, extents and application clip sit
 * in one DCState, so SaveDC and RestoreDC move them as a single value. Regions are kept in device
 * pixels, while rectangles and points given by callers pass through the logical-to-device mapping
 * first. A surface DC may also carry a vector page, which gathers fills, pixel patches and texts
 * until DrawDCVectorPage replays them in that order onto another cairo context and blanks the
 * page. Code that changes the target or a clip has to call invalidateClip before the effective
 * clip is asked for again.
 */
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Regions.h"

using namespace gdi;

namespace gdi {
void InitDCState(DC* dc);  // GdiObjects.cpp
}

namespace {
// Gives the DC a region of its own, so the caller keeps its handle and may change or delete it. A
// handle that is no region gives null, which stands for no base clip.
cairo_region_t* CopyRegionOrNull(HRGN clip) {
  auto r = GetRegion(clip);
  return r ? cairo_region_copy(r->rgn) : nullptr;
}

// A new Region is put in place instead of editing the present one, because states pushed by SaveDC
// share it through the same shared_ptr and must keep their old clip.
void SetClip(DC* dc, cairo_region_t* rgn) {  // takes ownership; null removes
  if (rgn) dc->s.clip = std::make_shared<Region>(rgn);
  else dc->s.clip.reset();
  dc->invalidateClip();
}

// The region currently limiting drawing from the application's side, or the whole target.
cairo_region_t* CurrentClipOrBounds(DC* dc) {
  // Handed out as a copy, so callers can combine into the result in place and pass it to SetClip.
  if (dc->s.clip) return cairo_region_copy(dc->s.clip->rgn);
  RECT b = TargetBounds(dc);
  cairo_rectangle_int_t r{b.left, b.top, b.right - b.left, b.bottom - b.top};
  return cairo_region_create_rectangle(&r);
}

// Classifies by the number of rectangles: none is NULLREGION, one is SIMPLEREGION, and an L shape,
// which needs two, is COMPLEXREGION.
int RegionKind(const cairo_region_t* r) {
  int n = cairo_region_num_rectangles(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

// Only image surfaces are accepted, since the page code reads pixels straight from memory. The DC
// takes a reference of its own on the surface and a copy of the clip, so the caller still releases
// both of its own.
HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, HRGN clip) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  auto dc = std::make_shared<DC>();
  dc->surface = cairo_surface_reference(surface);
  dc->origin = origin;
  dc->baseClip = CopyRegionOrNull(clip);
  InitDCState(dc.get());
  return ToHandle<HDC>(Register(dc));
}

// Points an existing DC at another surface while its handle, attributes and saved states live on.
// The application's clip belongs to the state and so survives too; just the target, the origin and
// the base clip are replaced.
BOOL ResetSurfaceDC(HDC hdc, cairo_surface_t* surface, POINT origin, HRGN clip) {
  DC* dc = GetDC(hdc);
  if (!dc || dc->memory || !surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return FALSE;
  // The new surface is referenced before the old one is released: when both are the same surface,
  // releasing first could destroy it.
  cairo_surface_reference(surface);
  if (dc->surface) cairo_surface_destroy(dc->surface);
  dc->surface = surface;
  dc->origin = origin;
  if (dc->baseClip) cairo_region_destroy(dc->baseClip);
  dc->baseClip = CopyRegionOrNull(clip);
  dc->invalidateClip();
  return TRUE;
}

// Turning the page on when it is already on empties it for a fresh start; turning it off drops
// what was gathered without drawing it. Memory DCs have no page.
BOOL SetDCVectorPage(HDC hdc, BOOL on) {
  DC* dc = GetDC(hdc);
  if (!dc || dc->memory) return FALSE;
  if (!on) dc->vectors.reset();
  else if (dc->vectors) dc->vectors->Reset();
  else dc->vectors = std::make_unique<VectorPage>();
  return TRUE;
}

namespace {
// A rectangle in surface pixels; the colour has red in bits 16 to 23, green in 8 to 15 and blue in
// 0 to 7.
struct FlatRect {
  int x, y, w, h;
  std::uint32_t color;
};

// What the page's fills leave visible, as few rectangles: the fills are painted in order on
// white, then each row's runs of one colour other than white are taken, and a run that
// continues the run above it (same columns, same colour) grows that one's rectangle. The
// rectangles do not overlap, so their order does not matter. Rules across a table become
// one rectangle each, where the fills were a background and four rules per cell.
// Sets the cells of the rectangle (x, y, w, h) of a page of cells, cut to the page: a rule
// is a column or a row of a few cells, for which a plain loop beats pixman's dispatch.
template <class Cell>
void FillCells(std::uint32_t* words, int stride, int width, int height, int x, int y, int w, int h, Cell value) {
  const int x0 = std::max(x, 0), x1 = std::min(x + w, width), y0 = std::max(y, 0), y1 = std::min(y + h, height);
  for (int row = y0; row < y1; ++row) {
    // The stride counts 32-bit words whatever the cell size, so the row is found in words first
    // and then viewed as cells.
    Cell* cells = reinterpret_cast<Cell*>(words + std::ptrdiff_t(row) * stride);
    // A rectangle wholly left or right of the page gives x1 < x0 (x = -5 and w = 3 give x0 = 0 and
    // x1 = -2); the max turns that into an empty range.
    std::fill(cells + x0, cells + std::max(x0, x1), value);
  }
}

// The first cell from x on (before x1) other than c: eight one-byte cells compared at once.
template <class Cell>
int SkipCells(const Cell* row, int x, int x1, Cell c) {
  if constexpr (sizeof(Cell) == 1) {
    // Repeats the cell in all eight bytes: 3 becomes 0x0303030303030303.
    const std::uint64_t same = 0x0101010101010101ull * std::uint64_t(c);
    for (std::uint64_t eight = 0; x + 8 <= x1; x += 8) {
      // Copied out with memcpy because row + x need not be aligned for a 64-bit read. On a
      // mismatch x stays at the start of the eight, and the loop below finds the exact cell.
      std::memcpy(&eight, row + x, 8);
      if (eight != same) break;
    }
  }
  while (x < x1 && row[x] == c) ++x;
  return x;
}

// Paints the fills in order into cells of one byte (a colour's index in `palette`, white
// first) or of four (the colour itself) over the box b, then takes the runs row by row.
template <class Cell>
void FlattenCells(const VectorPage& v, std::vector<std::uint32_t>& store, int width, int height, RECT b,
                  const std::vector<Cell>& fillCells, const std::vector<std::uint32_t>& palette,
                  std::vector<FlatRect>& out) {
  // Rounded up to whole words: 10 one-byte cells take (10 + 3) / 4 = 3 words, 10 four-byte cells
  // take 43 / 4 = 10.
  const int stride = (width * int(sizeof(Cell)) + 3) / 4;  // in words
  // The store is reused from page to page and resize does not clear what it already held. Cells
  // outside the box may be stale, which does no harm as the scan stays inside the box.
  store.resize(std::size_t(stride) * std::size_t(height));
  std::uint32_t* words = store.data();
  const Cell blank = sizeof(Cell) == 1 ? Cell(0) : Cell(0xFFFFFFFFu);
  // Blanking has to come before the fills. A white fill later writes this same value, so it erases
  // what lies beneath it and yields no rectangle.
  FillCells<Cell>(words, stride, width, height, b.left, b.top, b.right - b.left, b.bottom - b.top, blank);
  // Painting in drawing order lets a later fill overwrite an earlier one, which is how hidden
  // parts drop out.
  for (std::size_t i = 0; i < v.fills.size(); ++i) {
    const cairo_rectangle_int_t& r = v.fills[i].r;
    FillCells<Cell>(words, stride, width, height, r.x, r.y, r.width, r.height, fillCells[i]);
  }
  auto color = [&](Cell c) { return sizeof(Cell) == 1 ? palette[std::size_t(c)] : std::uint32_t(c); };
  const int x0 = b.left, x1 = b.right;
  std::vector<FlatRect> open, next;  // rectangles still growing, by their left edge
  for (int y = b.top; y < b.bottom; ++y) {
    const Cell* row = reinterpret_cast<const Cell*>(words + std::ptrdiff_t(y) * stride);
    const Cell* above = reinterpret_cast<const Cell*>(words + std::ptrdiff_t(y - 1) * stride);
    // The top row of the box has no painted row above it, hence the test on y first.
    if (y > b.top && std::memcmp(row + x0, above + x0, std::size_t(x1 - x0) * sizeof(Cell)) == 0) {
      // The row above again (most rows of a table between its rules): every rectangle grows.
      for (FlatRect& r : open) ++r.h;
      continue;
    }
    next.clear();
    // Runs are found from left to right, so both lists are sorted by left edge and one forward
    // pass over `open` is enough to match them.
    std::size_t k = 0;  // the first open rectangle not yet passed
    int x = x0;
    while (true) {
      x = SkipCells(row, x, x1, blank);
      int start = x;
      if (start >= x1) break;
      const Cell c = row[x];
      x = SkipCells(row, x, x1, c);
      // Open rectangles left of this run end here.
      while (k < open.size() && open[k].x < start) out.push_back(open[k++]);
      // Growing needs the same left edge, width and colour. With x = 2, w = 3 open, a run over
      // columns 2 to 4 of the same colour adds a row to it. A run over 2 to 5 starts a new
      // rectangle instead, and the old one, not yet passed, is output when a run further right or
      // the end of the row passes it.
      if (k < open.size() && open[k].x == start && open[k].w == x - start && open[k].color == color(c)) {
        next.push_back(open[k++]);
        ++next.back().h;
      } else {
        next.push_back(FlatRect{start, y, x - start, 1, color(c)});
      }
    }
    while (k < open.size()) out.push_back(open[k++]);
    // The swap makes this row's rectangles the open ones and keeps the storage of both vectors for
    // the next row.
    open.swap(next);
  }
  // Rectangles that reach the bottom of the box had no later row to end them.
  out.insert(out.end(), open.begin(), open.end());
}

// Turns the page's fills into rectangles that do not overlap. It first finds the box around the
// fills, cut to the page, so that a page with a small drawing is not scanned whole, and then picks
// the cell size by the number of colours.
std::vector<FlatRect> FlattenFills(VectorPage& v, int width, int height) {
  std::vector<FlatRect> out;
  if (v.fills.empty() || width <= 0 || height <= 0) return out;
  // The box starts inside out, so the first fill sets all four edges.
  int x0 = width, y0 = height, x1 = 0, y1 = 0;
  for (const VectorPage::Fill& f : v.fills) {
    x0 = std::min(x0, f.r.x);
    y0 = std::min(y0, f.r.y);
    x1 = std::max(x1, f.r.x + f.r.width);
    y1 = std::max(y1, f.r.y + f.r.height);
  }
  x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, width), y1 = std::min(y1, height);
  // Here the fills lie off the page or are empty.
  if (x0 >= x1 || y0 >= y1) return out;
  const RECT box{x0, y0, x1, y1};
  // A page's fills use a few colours: a byte a pixel is a quarter of the memory to paint
  // and compare. More than 256 colours take four bytes.
  std::vector<std::uint32_t> palette{0xFFFFFFFFu};
  std::vector<std::uint8_t> indexes;
  indexes.reserve(v.fills.size());
  for (const VectorPage::Fill& f : v.fills) {
    std::size_t i = 0;
    while (i < palette.size() && palette[i] != f.color) ++i;
    if (i == palette.size()) {
      // An index must fit a byte, so white and 255 other colours are the limit. Stopping early
      // leaves `indexes` shorter than the fills, and that is what selects the four-byte form
      // below.
      if (palette.size() == 256) break;
      palette.push_back(f.color);
    }
    indexes.push_back(std::uint8_t(i));
  }
  if (indexes.size() == v.fills.size()) {
    FlattenCells<std::uint8_t>(v, v.flat, width, height, box, indexes, palette, out);
  } else {
    std::vector<std::uint32_t> colors;
    colors.reserve(v.fills.size());
    for (const VectorPage::Fill& f : v.fills) colors.push_back(f.color);
    FlattenCells<std::uint32_t>(v, v.flat, width, height, box, colors, palette, out);
  }
  return out;
}
}  // namespace

// Replays the page in three layers: flattened fills, then pixel patches, then texts. The caller's
// cairo state is restored at the end, and the page is emptied even if cairo reports an error.
BOOL DrawDCVectorPage(HDC hdc, cairo_t* cr, double scale) {
  DC* dc = GetDC(hdc);
  if (!dc || !cr || !dc->vectors || !dc->surface) return FALSE;
  VectorPage& v = *dc->vectors;
  cairo_surface_t* s = dc->surface;
  cairo_save(cr);
  // From here on coordinates are surface pixels: at a scale of 0.24 a rectangle 100 pixels wide
  // comes out 24 units wide.
  cairo_scale(cr, scale, scale);
  // The rectangles, one path per colour.
  std::vector<FlatRect> rects = FlattenFills(v, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
  // Sorting brings equal colours together, so each colour needs one source and one fill.
  // Reordering is allowed because the rectangles do not overlap.
  std::stable_sort(rects.begin(), rects.end(), [](const FlatRect& a, const FlatRect& b) { return a.color < b.color; });
  for (std::size_t i = 0; i < rects.size(); ++i) {
    std::uint32_t c = rects[i].color;
    if (i == 0 || rects[i - 1].color != c)
      cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
    cairo_rectangle(cr, rects[i].x, rects[i].y, rects[i].w, rects[i].h);
    // The path is filled at the last rectangle of its colour; cairo_fill also clears it for the
    // next colour.
    if (i + 1 == rects.size() || rects[i + 1].color != c) cairo_fill(cr);
  }
  // Over them, the pixels of what was drawn otherwise, each patch an image of its own.
  cairo_surface_flush(s);
  const int n = cairo_region_num_rectangles(v.patches);
  // Fetched after the flush, which completes pending drawing into the surface memory.
  const auto* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(v.patches, i, &r);
    // RGB24 ignores the fourth byte of a pixel, so a patch covers the fills beneath it opaquely
    // whatever the surface holds there.
    cairo_surface_t* patch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.width, r.height);
    if (cairo_surface_status(patch) == CAIRO_STATUS_SUCCESS) {
      unsigned char* to = cairo_image_surface_get_data(patch);
      const int toStride = cairo_image_surface_get_stride(patch);
      // The two images have strides of their own, so the copy goes row by row, at four bytes a
      // pixel. The patch is taken to lie within the surface, as nothing cuts it here.
      for (int y = 0; y < r.height; ++y)
        std::memcpy(to + std::ptrdiff_t(y) * toStride,
                    data + std::ptrdiff_t(r.y + y) * stride + std::ptrdiff_t(r.x) * 4, std::size_t(r.width) * 4);
      // cairo must be told that the memory was written directly before the patch serves as a
      // source.
      cairo_surface_mark_dirty(patch);
      cairo_set_source_surface(cr, patch, r.x, r.y);
      cairo_rectangle(cr, r.x, r.y, r.width, r.height);
      cairo_fill(cr);
    }
    cairo_surface_destroy(patch);
  }
  // Over all of it, the texts.
  DrawPageTexts(v, cr);
  cairo_restore(cr);
  v.Reset();  // the next page starts blank
  // A cairo context keeps its first error, so this one check covers the drawing calls made on it
  // above.
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS ? TRUE : FALSE;
}

// Refuses memory DCs, whereas DeleteDC takes either kind.
BOOL DeleteSurfaceDC(HDC hdc) {
  DC* dc = GetDC(hdc);
  if (!dc || dc->memory) return FALSE;
  return Unregister(hdc) ? TRUE : FALSE;
}

// Lets a caller draw with cairo itself: it gets the surface, the mapping and the clip. Call it
// before drawing, and GdiSurfaceChanged afterwards when the DC is a memory DC. The other fields
// are filled in even when there is no surface and the answer is FALSE, as for a memory DC without
// a bitmap.
BOOL GetDCDrawingTarget(HDC hdc, DCDrawingTarget* target) {
  DC* dc = GetDC(hdc);
  if (!dc || !target) return FALSE;
  target->surface = dc->memory ? (dc->s.bitmap ? dc->s.bitmap->surface : nullptr) : dc->surface;
  // Paired with the syncOut in GdiSurfaceChanged.
  if (dc->memory && dc->s.bitmap) dc->s.bitmap->syncIn();
  target->surfaceOrigin = dc->memory ? POINT{0, 0} : dc->origin;
  target->windowOrg = dc->s.windowOrg;
  target->viewportOrg = dc->s.viewportOrg;
  target->windowExt = dc->s.windowExt;
  target->viewportExt = dc->s.viewportExt;
  // The clip is a copy registered under a handle of its own, so later clip changes on the DC do
  // not reach it.
  target->clip = ToHandle<HRGN>(Register(std::make_shared<Region>(cairo_region_copy(EffectiveClip(dc)))));
  if (!dc->memory && dc->vectors) {
    // Drawn with cairo where the caller likes: the pixels up to date, all the clip box a patch.
    LivePixels(dc);
    cairo_rectangle_int_t e;
    cairo_region_get_extents(EffectiveClip(dc), &e);
    AddPatch(dc, RECT{e.x, e.y, e.x + e.width, e.y + e.height});
  }
  return target->surface ? TRUE : FALSE;
}

void GdiSurfaceChanged(HDC hdc) {
  DC* dc = GetDC(hdc);
  if (dc && dc->memory && dc->s.bitmap) dc->s.bitmap->syncOut();
}

// The reference DC is not consulted: depth and size come from the bitmap selected later.
HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_shared<DC>();
  dc->memory = true;
  InitDCState(dc.get());
  return ToHandle<HDC>(Register(dc));
}

BOOL DeleteDC(HDC hdc) {
  DC* dc = GetDC(hdc);
  if (!dc) return FALSE;
  return Unregister(hdc) ? TRUE : FALSE;
}

// Pushes a copy of the whole state and answers its level, counted from 1; 0 means failure.
int SaveDC(HDC hdc) {
  DC* dc = GetDC(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->s);
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDC) {
  DC* dc = GetDC(hdc);
  if (!dc) return FALSE;
  int n = int(dc->saved.size());
  // A negative number counts back from the newest save: with three saved, -1 is level 3 and -3 is
  // level 1, while -4 gives 0 and is refused. A positive number is the level itself.
  int level = savedDC < 0 ? n + 1 + savedDC : savedDC;
  if (level < 1 || level > n) return FALSE;
  // Copied out first, because the resize below destroys this level along with the ones above it.
  DCState restored = dc->saved[std::size_t(level - 1)];
  dc->saved.resize(std::size_t(level - 1));
  // A bitmap is held by one DC at a time through selectedInto, so changing bitmaps has to move
  // that mark as well as the state.
  if (dc->memory && restored.bitmap != dc->s.bitmap) {
    if (restored.bitmap && restored.bitmap->selectedInto && restored.bitmap->selectedInto != dc) {
      // The saved bitmap went to another DC meanwhile; keep the current one.
      restored.bitmap = dc->s.bitmap;
      restored.hBitmap = dc->s.hBitmap;
    } else {
      if (dc->s.bitmap && dc->s.bitmap->selectedInto == dc) dc->s.bitmap->selectedInto = nullptr;
      // Stock bitmaps are not marked here as taken.
      if (restored.bitmap && !restored.bitmap->stock) restored.bitmap->selectedInto = dc;
    }
  }
  dc->s = std::move(restored);
  dc->invalidateClip();
  return TRUE;
}

// Sizes come from the bounds of the current target, in pixels, and the millimetres are derived
// from them and the resolution.
int GetDeviceCaps(HDC hdc, int index) {
  DC* dc = GetDC(hdc);
  if (!dc) return 0;
  RECT b = TargetBounds(dc);
  int w = b.right - b.left, h = b.bottom - b.top;
  switch (index) {
    // Resolution decides the kind of device: 96 dpi across counts as a screen, anything else as a
    // printer.
    case TECHNOLOGY: return dc->dpiX == 96 ? DT_RASDISPLAY : DT_RASPRINTER;
    case HORZRES: return w;
    case VERTRES: return h;
    // 2480 pixels at 300 dpi are 2480 * 25.4 / 300 = 209.97, rounded to 210 mm.
    case HORZSIZE: return int(std::lround(w * 25.4 / dc->dpiX));
    case VERTSIZE: return int(std::lround(h * 25.4 / dc->dpiY));
    case BITSPIXEL: return dc->memory && dc->s.bitmap && dc->s.bitmap->mono ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return 0x0001 | 0x0008 | 0x0800 | 0x0200;  // BITBLT, BITMAP64, STRETCHBLT, DI_BITMAP
    case LOGPIXELSX: return dc->dpiX;
    case LOGPIXELSY: return dc->dpiY;
    // The physical page equals the drawable area, which is why the offsets below are 0.
    case PHYSICALWIDTH: return w;
    case PHYSICALHEIGHT: return h;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    default: return 0;
  }
}

BOOL SetDCResolution(HDC hdc, int dpiX, int dpiY) {
  DC* dc = GetDC(hdc);
  if (!dc || dpiX <= 0 || dpiY <= 0) return FALSE;
  dc->dpiX = dpiX;
  dc->dpiY = dpiY;
  // The metric modes derive their extents from the resolution, so the mode is set again to
  // recompute them. MM_TEXT is one to one at any resolution, and the last two modes hold extents
  // chosen by the caller.
  if (dc->s.mapMode != MM_TEXT && dc->s.mapMode != MM_ISOTROPIC && dc->s.mapMode != MM_ANISOTROPIC)
    SetMapMode(hdc, dc->s.mapMode);
  return TRUE;
}

BOOL GdiFlush() { return TRUE; }

// ---- coordinates ---------------------------------------------------------------------------
int SetMapMode(HDC hdc, int mode) {
  DC* dc = GetDC(hdc);
  // The modes are consecutive numbers, so a range test suffices; 0 is no mode and can mean
  // failure.
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = dc->s.mapMode;
  DCState& s = dc->s;
  s.mapMode = mode;
  auto metric = [&](int perInch) {  // logical units per inch; y grows upwards
    s.windowExt = SIZE{perInch, perInch};
    // The negative height turns the y axis. In MM_LOMETRIC at 96 dpi, with both origins at 0, 254
    // units are one inch, so logical y = 254 lands at device y = -96.
    s.viewportExt = SIZE{dc->dpiX, -dc->dpiY};
  };
  switch (mode) {
    case MM_TEXT:
      s.windowExt = SIZE{1, 1};
      s.viewportExt = SIZE{1, 1};
      break;
    case MM_LOMETRIC: metric(254); break;
    case MM_HIMETRIC: metric(2540); break;
    case MM_LOENGLISH: metric(100); break;
    case MM_HIENGLISH: metric(1000); break;
    case MM_TWIPS: metric(1440); break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC: break;  // the current extents stay until set
  }
  return old;
}

int GetMapMode(HDC hdc) {
  DC* dc = GetDC(hdc);
  return dc ? dc->s.mapMode : 0;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
  DC* dc = GetDC(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.windowOrg;
  dc->s.windowOrg = POINT{x, y};
  return TRUE;
}

BOOL GetWindowOrgEx(HDC hdc, POINT* pt) {
  DC* dc = GetDC(hdc);
  if (!dc || !pt) return FALSE;
  *pt = dc->s.windowOrg;
  return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  DC* dc = GetDC(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.viewportOrg;
  dc->s.viewportOrg = POINT{x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* pt) {
  DC* dc = GetDC(hdc);
  if (!dc || !pt) return FALSE;
  *pt = dc->s.viewportOrg;
  return TRUE;
}

BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  DC* dc = GetDC(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.windowOrg;
  dc->s.windowOrg.x += dx;
  dc->s.windowOrg.y += dy;
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  DC* dc = GetDC(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.viewportOrg;
  dc->s.viewportOrg.x += dx;
  dc->s.viewportOrg.y += dy;
  return TRUE;
}

namespace {
// Shrinks the viewport along the axis with the larger scale until both scales agree. A window of
// 100 x 100 with a viewport of 200 x 50 has scales 2 and 0.5, so the width becomes 200 * 0.5 / 2 =
// 50. The signs of the extents, and with them the axis directions, are kept. The divisor is the
// larger scale and so is not 0.
void AdjustIsotropic(DC* dc) {
  DCState& s = dc->s;
  if (s.mapMode != MM_ISOTROPIC || s.windowExt.cx == 0 || s.windowExt.cy == 0) return;
  double sx = std::abs(double(s.viewportExt.cx) / s.windowExt.cx);
  double sy = std::abs(double(s.viewportExt.cy) / s.windowExt.cy);
  if (sx < sy) s.viewportExt.cy = LONG(std::lround(s.viewportExt.cy * sx / sy));
  else if (sy < sx) s.viewportExt.cx = LONG(std::lround(s.viewportExt.cx * sy / sx));
}
}  // namespace

BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* old) {
  DC* dc = GetDC(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.windowExt;
  // In the other modes the extents are fixed by the mode: the call succeeds without changing them,
  // and `old` is still filled in.
  if (dc->s.mapMode != MM_ISOTROPIC && dc->s.mapMode != MM_ANISOTROPIC) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  dc->s.windowExt = SIZE{x, y};
  AdjustIsotropic(dc);
  return TRUE;
}

BOOL GetWindowExtEx(HDC hdc, SIZE* size) {
  DC* dc = GetDC(hdc);
  if (!dc || !size) return FALSE;
  *size = dc->s.windowExt;
  return TRUE;
}

// In MM_ISOTROPIC set the window extents first, since the viewport is shrunk in place against the
// window of the moment. With a 1 x 1 window a viewport of 200 x 100 is cut to 100 x 100, and a
// window of 200 x 100 set afterwards cuts it to 100 x 50; in the other order it stays 200 x 100.
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* old) {
  DC* dc = GetDC(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.viewportExt;
  if (dc->s.mapMode != MM_ISOTROPIC && dc->s.mapMode != MM_ANISOTROPIC) return TRUE;
  // A zero extent would collapse an axis to a single point.
  if (x == 0 || y == 0) return FALSE;
  dc->s.viewportExt = SIZE{x, y};
  AdjustIsotropic(dc);
  return TRUE;
}

BOOL GetViewportExtEx(HDC hdc, SIZE* size) {
  DC* dc = GetDC(hdc);
  if (!dc || !size) return FALSE;
  *size = dc->s.viewportExt;
  return TRUE;
}

// Converts in place; a null array is accepted when the count is 0.
BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  DC* dc = GetDC(hdc);
  if (!dc || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = LogicalToDevice(dc, points[i]);
  return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
  DC* dc = GetDC(hdc);
  if (!dc || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = DeviceToLogical(dc, points[i]);
  return TRUE;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old) {
  DC* dc = GetDC(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.brushOrg;
  dc->s.brushOrg = POINT{x, y};
  return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, POINT* pt) {
  DC* dc = GetDC(hdc);
  if (!dc || !pt) return FALSE;
  *pt = dc->s.brushOrg;
  return TRUE;
}

BOOL GetDCOrgEx(HDC hdc, POINT* pt) {
  DC* dc = GetDC(hdc);
  if (!dc || !pt) return FALSE;
  *pt = dc->memory ? POINT{0, 0} : dc->origin;
  return TRUE;
}

// ---- attributes -------------------------------------------------------------------------------
// A DC attribute with its setter and getter; the setter refuses a value outside `valid`
// and answers `bad`, as GDI does.
#define LORM_DC_ATTR(SetName, GetName, Type, field, bad, valid) \
  Type SetName(HDC hdc, Type value) {                            \
    DC* dc = GetDC(hdc);                                         \
    if (!dc || !(valid)) return bad;                             \
    Type old = dc->s.field;                                      \
    dc->s.field = value;                                         \
    return old;                                                  \
  }                                                              \
  Type GetName(HDC hdc) {                                        \
    DC* dc = GetDC(hdc);                                         \
    return dc ? dc->s.field : bad;                               \
  }

// The getters answer the same `bad` for a dead handle as the setters do for a refused value.
// Colours, alignment and extra spacing accept any value; the modes are checked against their
// constants.
LORM_DC_ATTR(SetTextColor, GetTextColor, COLORREF, textColor, CLR_INVALID, true)
LORM_DC_ATTR(SetBkColor, GetBkColor, COLORREF, bkColor, CLR_INVALID, true)
LORM_DC_ATTR(SetTextAlign, GetTextAlign, UINT, textAlign, UINT(-1), true)
LORM_DC_ATTR(SetTextCharacterExtra, GetTextCharacterExtra, int, charExtra, 0x80000000, true)
LORM_DC_ATTR(SetBkMode, GetBkMode, int, bkMode, 0, value == OPAQUE || value == TRANSPARENT)
LORM_DC_ATTR(SetROP2, GetROP2, int, rop2, 0, value >= R2_BLACK && value <= R2_WHITE)
LORM_DC_ATTR(SetPolyFillMode, GetPolyFillMode, int, polyFillMode, 0, value == ALTERNATE || value == WINDING)
LORM_DC_ATTR(SetStretchBltMode, GetStretchBltMode, int, stretchMode, 0,
             value >= BLACKONWHITE && value <= HALFTONE)
LORM_DC_ATTR(SetArcDirection, GetArcDirection, int, arcDirection, 0,
             value == AD_COUNTERCLOCKWISE || value == AD_CLOCKWISE)
#undef LORM_DC_ATTR
COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
  DC* dc = GetDC(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->s.dcBrushColor;
  dc->s.dcBrushColor = color;
  return old;
}
COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
  DC* dc = GetDC(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->s.dcPenColor;
  dc->s.dcPenColor = color;
  return old;
}

// ---- clipping ----------------------------------------------------------------------------------
int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

// The region is taken in device pixels with no mapping, and it is copied, so the caller's handle
// stays its own. The answer describes the effective clip and not the region passed in.
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  DC* dc = GetDC(hdc);
  if (!dc) return ERROR;
  if (!rgn) {
    // A null region means removing the clip, which makes sense for RGN_COPY alone.
    if (mode != RGN_COPY) return ERROR;
    SetClip(dc, nullptr);
    return RegionKind(EffectiveClip(dc));
  }
  auto r = GetRegion(rgn);
  if (!r) return ERROR;
  cairo_region_t* result;
  switch (mode) {
    case RGN_COPY: result = cairo_region_copy(r->rgn); break;
    case RGN_AND:
      // Without a clip the combining modes start from the whole target: RGN_DIFF with (0, 0, 10,
      // 10) on an unclipped 100 x 100 target leaves the target less that corner.
      result = CurrentClipOrBounds(dc);
      cairo_region_intersect(result, r->rgn);
      break;
    case RGN_OR:
      result = CurrentClipOrBounds(dc);
      cairo_region_union(result, r->rgn);
      break;
    case RGN_XOR:
      result = CurrentClipOrBounds(dc);
      cairo_region_xor(result, r->rgn);
      break;
    case RGN_DIFF:
      result = CurrentClipOrBounds(dc);
      cairo_region_subtract(result, r->rgn);
      break;
    default: return ERROR;
  }
  SetClip(dc, result);
  return RegionKind(EffectiveClip(dc));
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DC* dc = GetDC(hdc);
  if (!dc) return ERROR;
  RECT d = LogicalRectToDevice(dc, RECT{left, top, right, bottom});
  cairo_region_t* result = CurrentClipOrBounds(dc);
  cairo_rectangle_int_t r{d.left, d.top, d.right - d.left, d.bottom - d.top};
  cairo_region_intersect_rectangle(result, &r);
  SetClip(dc, result);
  return RegionKind(EffectiveClip(dc));
}

// On an unclipped DC this creates a clip, the target's bounds less the rectangle, since a hole
// needs something to be cut from.
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DC* dc = GetDC(hdc);
  if (!dc) return ERROR;
  RECT d = LogicalRectToDevice(dc, RECT{left, top, right, bottom});
  cairo_region_t* result = CurrentClipOrBounds(dc);
  cairo_rectangle_int_t r{d.left, d.top, d.right - d.left, d.bottom - d.top};
  cairo_region_subtract_rectangle(result, &r);
  SetClip(dc, result);
  return RegionKind(EffectiveClip(dc));
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  DC* dc = GetDC(hdc);
  if (!dc) return ERROR;
  if (dc->s.clip) {
    cairo_region_t* moved = cairo_region_copy(dc->s.clip->rgn);
    // The distance is the difference of two mapped points, which cancels the origins. With a
    // viewport origin of 10 at one to one, dx = 5 maps to 15 - 10 = 5 pixels.
    POINT a = LogicalToDevice(dc, POINT{0, 0}), b = LogicalToDevice(dc, POINT{dx, dy});
    cairo_region_translate(moved, b.x - a.x, b.y - a.y);
    SetClip(dc, moved);
  }
  return RegionKind(EffectiveClip(dc));
}

int GetClipBox(HDC hdc, RECT* rect) {
  DC* dc = GetDC(hdc);
  if (!dc || !rect) return ERROR;
  const cairo_region_t* clip = EffectiveClip(dc);
  cairo_rectangle_int_t e;
  cairo_region_get_extents(clip, &e);
  // Where the y axis points up, as in the metric modes, the top device edge has the larger logical
  // y, so the corners are put in order afterwards.
  POINT a = DeviceToLogical(dc, POINT{e.x, e.y});
  POINT b = DeviceToLogical(dc, POINT{e.x + e.width, e.y + e.height});
  *rect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return RegionKind(clip);
}

// Reports the application's clip alone, in device pixels: 1 when it was copied into `rgn`, 0 when
// there is none and `rgn` is left as it was, -1 for a bad handle.
int GetClipRgn(HDC hdc, HRGN rgn) {
  DC* dc = GetDC(hdc);
  auto r = GetRegion(rgn);
  if (!dc || !r) return -1;
  if (!dc->s.clip) return 0;
  // The contents are exchanged inside the caller's region object, so its handle stays valid.
  cairo_region_destroy(r->rgn);
  r->rgn = cairo_region_copy(dc->s.clip->rgn);
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DC* dc = GetDC(hdc);
  if (!dc) return FALSE;
  POINT p = LogicalToDevice(dc, POINT{x, y});
  return cairo_region_contains_point(EffectiveClip(dc), p.x, p.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
  DC* dc = GetDC(hdc);
  if (!dc || !rect) return FALSE;
  RECT d = LogicalRectToDevice(dc, *rect);
  cairo_rectangle_int_t r{d.left, d.top, d.right - d.left, d.bottom - d.top};
  // A partial overlap counts as visible.
  return cairo_region_contains_rectangle(EffectiveClip(dc), &r) != CAIRO_REGION_OVERLAP_OUT ? TRUE : FALSE;
}
