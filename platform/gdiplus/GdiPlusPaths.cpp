// Paths: figures of lines and Béziers as GDI+ keeps them (points plus point types),
// arcs converted to Béziers, cardinal splines, and the path functions of the flat API.
#include <algorithm>
#include <cmath>
#include <new>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusObjects.h"

namespace {

constexpr double kPathPi = 3.14159265358979323846;

// Exact comparison with no tolerance: points that differ by a single rounding step count as
// different, so BeginSegment would join them with a very short line.
bool SamePoint(GpPointF a, GpPointF b) { return a.X == b.X && a.Y == b.Y; }

// Callers compute in double and narrow to REAL here, so a coordinate is rounded once, when it is
// stored.
GpPointF P(double x, double y) { return GpPointF{REAL(x), REAL(y)}; }

// A count of zero or less returns true because the loop never runs, so callers have to check the
// count and the pointer themselves.
template <class T> bool ValidPoints(const T* pts, int count) {
  for (int i = 0; i < count; ++i)
    if (!ValidFloat(pts[i].X) || !ValidFloat(pts[i].Y)) return false;
  return true;
}

std::vector<GpPointF> PathPointsF(const GpPoint* pts, int count) {
  // The test keeps a negative count from turning into a huge unsigned size; it gives an empty
  // vector instead.
  std::vector<GpPointF> out(std::size_t(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) out[std::size_t(i)] = P(pts[i].X, pts[i].Y);
  return out;
}

bool ValidRect(double x, double y, double w, double h) {
  // Zero width or height passes. What a flat shape does is left to the callers:
  // GdipAddPathRectangle drops it, while the ellipse still adds its points.
  return ValidFloat(x) && ValidFloat(y) && ValidFloat(w) && ValidFloat(h) && w >= 0 && h >= 0;
}

}  // namespace

// ---- GpPath ----------------------------------------------------------------------------

void GpPath::BeginSegment(GpPointF p) {
  // Starts a figure at p or, when one is open, connects it to p. A pending startNewFigure always
  // stores a Start point, even if p equals the last point, because the new figure needs its own
  // first point.
  if (startNewFigure || points.empty()) {
    points.push_back(p);
    types.push_back(PathPointTypeStart);
    // Cleared here so that the segments that follow extend this figure.
    startNewFigure = false;
  } else if (!SamePoint(points.back(), p)) {
    // If p is already the current point nothing is stored, so lines (0,0)-(10,0) and
    // (10,0)-(10,10) share a corner and keep three points instead of four.
    points.push_back(p);
    types.push_back(PathPointTypeLine);
  }
}

void GpPath::AddLineTo(GpPointF p) {
  // Unlike BeginSegment this stores p even when it repeats the last point, and it doesn't look at
  // startNewFigure. Callers must have started the figure first.
  points.push_back(p);
  types.push_back(PathPointTypeLine);
}

void GpPath::AddBezierTo(GpPointF c1, GpPointF c2, GpPointF p) {
  // A curve takes three entries, two control points and the end point; its start is whatever point
  // was stored before. Points and types must grow by the same number, since both are read with one
  // index.
  points.push_back(c1);
  points.push_back(c2);
  points.push_back(p);
  types.insert(types.end(), 3, std::uint8_t(PathPointTypeBezier));
}

void GpPath::CloseFigure() {
  // The close flag sits on the last point of the figure. With no points, or when the figure has
  // already ended, there is nothing to flag, so a second call changes nothing.
  if (!points.empty() && !startNewFigure) {
    types.back() |= PathPointTypeCloseSubpath;
  }
  // Set even when nothing was closed, so the next segment starts a figure instead of connecting to
  // this one.
  startNewFigure = true;
}

void GpPath::Emit(cairo_t* cr) const {
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The type byte holds both the kind of point and flag bits such as the close flag, so the kind
    // has to be masked out before it is compared.
    const int t = types[i] & PathPointTypePathTypeMask;
    if (t == PathPointTypeStart) {
      cairo_move_to(cr, points[i].X, points[i].Y);
    } else if (t == PathPointTypeBezier && i + 2 < n) {
      // The bound i + 2 < n guarantees that the whole triple exists. Curve points cut off at the
      // end of a path, as raw types given to GdipCreatePath2 may have, are drawn as lines instead
      // of reading past the array.
      cairo_curve_to(cr, points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X,
                     points[i + 2].Y);
      // Moves to the end point of the curve, so the test for the close flag below looks at the
      // entry that can carry it.
      i += 2;
    } else {
      cairo_line_to(cr, points[i].X, points[i].Y);
    }
    if (types[i] & PathPointTypeCloseSubpath) cairo_close_path(cr);
  }
}

// Turns each figure into a polyline. Next to every output point, index keeps its position in the
// original point array, fractional inside a curve, so a flattened point can be traced back to its
// segment.
std::vector<GpPath::FlatFigure> GpPath::Flatten(double tolerance) const {
  std::vector<FlatFigure> figures;
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int t = types[i] & PathPointTypePathTypeMask;
    // A point after a closed figure opens a new one even if its type isn't Start. The test for an
    // empty list also protects the back() calls in the other branches.
    if (t == PathPointTypeStart || figures.empty() || figures.back().closed) {
      figures.emplace_back();
      figures.back().pts.push_back(points[i]);
      figures.back().index.push_back(double(i));
    } else if (t == PathPointTypeBezier && i + 2 < n) {
      FlatFigure& f = figures.back();
      const GpPointF p0 = f.pts.back(), c1 = points[i], c2 = points[i + 1], p3 = points[i + 2];
      // The length of the control polygon is never less than that of the curve, which makes it a
      // cheap size estimate for choosing the number of steps.
      const double len = std::hypot(c1.X - p0.X, c1.Y - p0.Y) + std::hypot(c2.X - c1.X, c2.Y - c1.Y) +
                         std::hypot(p3.X - c2.X, p3.Y - c2.Y);
      // Steps grow with the square root of length over tolerance: a length of 100 at tolerance
      // 0.25 gives sqrt(400) * 1.5 = 30. The floor of 0.01 avoids dividing by zero or by a
      // negative tolerance.
      int steps = int(std::ceil(std::sqrt(len / std::max(tolerance, 0.01)) * 1.5));
      // At least one step, so that a curve of length zero still yields its end point, and at most
      // 256 to bound the work for huge curves.
      steps = std::clamp(steps, 1, 256);
      // Starts at 1 because the point for u = 0 is already the last one in the figure.
      for (int s = 1; s <= steps; ++s) {
        const double u = double(s) / steps, v = 1 - u;
        const double x = v * v * v * p0.X + 3 * v * v * u * c1.X + 3 * v * u * u * c2.X + u * u * u * p3.X;
        const double y = v * v * v * p0.Y + 3 * v * v * u * c1.Y + 3 * v * u * u * c2.Y + u * u * u * p3.Y;
        f.pts.push_back(P(x, y));
        // The curve starts at array position i - 1 and ends at i + 2, so u is spread over three
        // positions. With i = 1, u = 0.5 gives 1.5 and u = 1 gives 3, the index of the end point.
        f.index.push_back(double(i) - 1 + 3 * u);
      }
      i += 2;
    } else {
      figures.back().pts.push_back(points[i]);
      figures.back().index.push_back(double(i));
    }
    // The first point isn't repeated at the end; users of a FlatFigure have to add the closing
    // edge when closed is set.
    if (types[i] & PathPointTypeCloseSubpath) figures.back().closed = true;
  }
  return figures;
}

void PathAppendArc(GpPath& path, double x, double y, double w, double h, double startAngle, double sweepAngle) {
  // More than a full turn would only retrace the ellipse. The sign is kept, as it gives the
  // direction.
  sweepAngle = std::clamp(sweepAngle, -360.0, 360.0);
  const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
  // GDI+ angles are geometric (towards the point on the ellipse); convert to the
  // parameter of the ellipse.
  auto param = [&](double deg) {
    const double a = deg * kPathPi / 180;
    // On an ellipse with no width or no height the atan2 below would collapse to a few fixed
    // angles, so the plain angle is used.
    if (rx == 0 || ry == 0) return a;
    // With rx = 2, ry = 1 and 45 degrees this is atan2(2, 1), about 63.4 degrees. The ellipse
    // point there is about (0.894, 0.894), which does lie in the 45 degree direction.
    return std::atan2(rx * std::sin(a), ry * std::cos(a));
  };
  const double t0 = param(startAngle);
  const double sweep = sweepAngle * kPathPi / 180;
  // atan2 returns values within half a turn of zero, so this difference may be off by whole turns.
  double d = param(startAngle + sweepAngle) - t0;
  // Adds the whole turns that bring d closest to the requested sweep. On a circle from 0 through
  // 270 degrees, d is first -90; (270 + 90) / 360 rounds to 1, so d becomes 270.
  d += 2 * kPathPi * std::round((sweep - d) / (2 * kPathPi));
  // Start and end coincide for a full turn, so the exact sweep is used in place of a difference
  // with rounding residue.
  if (std::fabs(sweepAngle) >= 360) d = sweep;
  // One curve covers at most a quarter turn, where a cubic follows an ellipse closely. The small
  // subtraction keeps rounding noise from turning the four curves of a full ellipse into five. A
  // zero sweep still gives one degenerate curve.
  const int segments = std::max(1, int(std::ceil(std::fabs(d) / (kPathPi / 2) - 1e-9)));
  const double step = d / segments;
  // The standard handle length for a circular arc: about 0.5523 for a quarter turn. It takes the
  // sign of step, so arcs in the negative direction need no special case.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  double a = t0;
  // Inside an open figure this draws a line from the current point to the start of the arc;
  // GdipAddPathPie relies on it for its first edge.
  path.BeginSegment(P(cx + rx * std::cos(a), cy + ry * std::sin(a)));
  for (int s = 0; s < segments; ++s) {
    const double b = a + step;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    path.AddBezierTo(P(cx + rx * (ca - k * sa), cy + ry * (sa + k * ca)),
                     P(cx + rx * (cb + k * sb), cy + ry * (sb - k * cb)), P(cx + rx * cb, cy + ry * sb));
    a = b;
  }
}

void PathAppendCurve(GpPath& path, const GpPointF* pts, int count, int offset, int segments, double tension,
                     bool closed) {
  // The tangent at a point is tension times the vector between its neighbours, and a Bézier handle
  // is a third of the tangent. Tension 0 puts the handles on the end points and gives straight
  // segments.
  const double f = tension / 3;
  auto at = [&](int i) {
    // Wraps around in both directions. The extra + count is needed because % keeps the sign: with
    // four points, index -1 becomes 3.
    if (closed) return pts[((i % count) + count) % count];
    // An open curve repeats its first and last points as the missing neighbours.
    return pts[std::clamp(i, 0, count - 1)];
  };
  if (closed) {
    // A closed curve runs through all points, one segment for each, whatever range the caller
    // passed, and forms a figure of its own.
    offset = 0;
    segments = count;
    path.startNewFigure = true;
  }
  path.BeginSegment(at(offset));
  for (int i = offset; i < offset + segments; ++i) {
    // Neighbours come from the whole array, so a curve over part of the points keeps the shape it
    // has in the full curve.
    const GpPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // For (0,0), (6,0), (12,6) at tension 0.5, f is 1/6. The first segment has p0 = p1 = (0,0), so
    // its handles are (1,0) and (4,-1).
    path.AddBezierTo(P(p1.X + f * (p2.X - p0.X), p1.Y + f * (p2.Y - p0.Y)),
                     P(p2.X - f * (p3.X - p1.X), p2.Y - f * (p3.Y - p1.Y)), p2);
  }
  if (closed) path.CloseFigure();
}

// Box around the stored points, control points included, so it can be larger than the curve
// itself. GdipGetPathWorldBounds asks cairo for the extents instead.
GpRectF PathPointBounds(const GpPath& path) {
  if (path.points.empty()) return {};
  double x0 = path.points[0].X, y0 = path.points[0].Y, x1 = x0, y1 = y0;
  for (const GpPointF& p : path.points) {
    x0 = std::min(x0, double(p.X));
    y0 = std::min(y0, double(p.Y));
    x1 = std::max(x1, double(p.X));
    y1 = std::max(y1, double(p.Y));
  }
  return GpRectF{REAL(x0), REAL(y0), REAL(x1 - x0), REAL(y1 - y0)};
}

// ---- flat API ---------------------------------------------------------------------------

Status GdipCreatePath(GpFillMode fillMode, GpPath** path) {
  // The output is set to null before the other checks, so after any later failure the caller holds
  // null and not a stale pointer.
  if (!path) return InvalidParameter;
  *path = nullptr;
  if (fillMode != FillModeAlternate && fillMode != FillModeWinding) return InvalidParameter;
  if (!GdipIsStarted()) return GdiplusNotInitialized;
  GpPath* p = new (std::nothrow) GpPath;
  if (!p) return OutOfMemory;
  p->fillMode = fillMode;
  *path = p;
  return Ok;
}

Status GdipCreatePath2(const GpPointF* points, const std::uint8_t* types, int count, GpFillMode fillMode,
                       GpPath** path) {
  if (!path) return InvalidParameter;
  *path = nullptr;
  // The points are checked before anything is allocated, so no half-filled path has to be freed. A
  // count of 0 is accepted, even with null arrays, and gives an empty path.
  if (count < 0 || (count > 0 && (!points || !types)) || !ValidPoints(points, count)) return InvalidParameter;
  Status s = GdipCreatePath(fillMode, path);
  if (s != Ok) return s;
  (*path)->points.assign(points, points + count);
  (*path)->types.assign(types, types + count);
  // The first point is forced to be a Start while its flag bits stay: 0x81, a closing line point,
  // becomes 0x80. The figure stays open for further segments unless the last type closes it.
  if (count > 0) {
    (*path)->types[0] = std::uint8_t(((*path)->types[0] & ~PathPointTypePathTypeMask) | PathPointTypeStart);
    (*path)->startNewFigure = ((*path)->types.back() & PathPointTypeCloseSubpath) != 0;
  }
  return Ok;
}

Status GdipClonePath(GpPath* path, GpPath** clone) {
  // The copy has its own points and types, so either path can change or be deleted without
  // touching the other.
  if (!path || !clone) return InvalidParameter;
  *clone = new (std::nothrow) GpPath(*path);
  return *clone ? Ok : OutOfMemory;
}

Status GdipDeletePath(GpPath* path) {
  if (!path) return InvalidParameter;
  delete path;
  return Ok;
}

Status GdipResetPath(GpPath* path) {
  if (!path) return InvalidParameter;
  path->points.clear();
  path->types.clear();
  path->startNewFigure = true;
  // A reset also drops the fill mode chosen at creation, so a winding path becomes an alternate
  // one.
  path->fillMode = FillModeAlternate;
  return Ok;
}

Status GdipGetPointCount(GpPath* path, int* count) {
  if (!path || !count) return InvalidParameter;
  *count = int(path->points.size());
  return Ok;
}

Status GdipGetPathPoints(GpPath* path, GpPointF* points, int count) {
  // A count of 0 is an error here even for an empty path, so callers should ask GdipGetPointCount
  // first.
  if (!path || !points || count <= 0) return InvalidParameter;
  // A larger buffer is fine and its tail is left unwritten; a smaller one fails before anything is
  // copied.
  if (std::size_t(count) < path->points.size()) return InsufficientBuffer;
  std::copy(path->points.begin(), path->points.end(), points);
  return Ok;
}

Status GdipGetPathTypes(GpPath* path, std::uint8_t* types, int count) {
  if (!path || !types || count <= 0) return InvalidParameter;
  if (std::size_t(count) < path->types.size()) return InsufficientBuffer;
  std::copy(path->types.begin(), path->types.end(), types);
  return Ok;
}

Status GdipGetPathLastPoint(GpPath* path, GpPointF* point) {
  if (!path || !point) return InvalidParameter;
  // An empty path has no last point, and back() on an empty vector is undefined.
  if (path->points.empty()) return GenericError;
  *point = path->points.back();
  return Ok;
}

Status GdipGetPathFillMode(GpPath* path, GpFillMode* fillMode) {
  if (!path || !fillMode) return InvalidParameter;
  *fillMode = path->fillMode;
  return Ok;
}

Status GdipSetPathFillMode(GpPath* path, GpFillMode fillMode) {
  if (!path || (fillMode != FillModeAlternate && fillMode != FillModeWinding)) return InvalidParameter;
  path->fillMode = fillMode;
  return Ok;
}

Status GdipStartPathFigure(GpPath* path) {
  if (!path) return InvalidParameter;
  // The current figure is left open; only the next segment is kept from connecting to it.
  path->startNewFigure = true;
  return Ok;
}

Status GdipClosePathFigure(GpPath* path) {
  if (!path) return InvalidParameter;
  path->CloseFigure();
  return Ok;
}

Status GdipClosePathFigures(GpPath* path) {
  if (!path) return InvalidParameter;
  for (std::size_t i = 0; i < path->types.size(); ++i) {
    // A figure ends at the last point or just before a Start. Types Start, Line, Line, Start, Line
    // get the flag at indexes 2 and 4. The test for the end comes first so that i + 1 is never
    // read past the array.
    const bool last = i + 1 == path->types.size() ||
                      (path->types[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart;
    if (last) path->types[i] |= PathPointTypeCloseSubpath;
  }
  path->startNewFigure = true;
  return Ok;
}

Status GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (!path || !ValidFloat(x1) || !ValidFloat(y1) || !ValidFloat(x2) || !ValidFloat(y2)) return InvalidParameter;
  // If the current figure ends somewhere other than (x1, y1), this adds a connecting line before
  // the requested one.
  path->BeginSegment(P(x1, y1));
  path->AddLineTo(P(x2, y2));
  return Ok;
}

Status GdipAddPathLineI(GpPath* path, int x1, int y1, int x2, int y2) {
  return GdipAddPathLine(path, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

Status GdipAddPathLine2(GpPath* path, const GpPointF* points, int count) {
  if (!path || !points || count <= 0 || !ValidPoints(points, count)) return InvalidParameter;
  path->BeginSegment(points[0]);
  for (int i = 1; i < count; ++i) path->AddLineTo(points[i]);
  return Ok;
}

Status GdipAddPathLine2I(GpPath* path, const GpPoint* points, int count) {
  // Points are read by the conversion, so they are checked here first; the path is left to the
  // REAL variant to check. The other integer variants that take arrays work the same way.
  if (!points || count <= 0) return InvalidParameter;
  std::vector<GpPointF> f = PathPointsF(points, count);
  return GdipAddPathLine2(path, f.data(), count);
}

Status GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
  if (!path || !ValidRect(x, y, width, height) || !ValidFloat(startAngle) || !ValidFloat(sweepAngle))
    return InvalidParameter;
  PathAppendArc(*path, x, y, width, height, startAngle, sweepAngle);
  return Ok;
}

Status GdipAddPathArcI(GpPath* path, int x, int y, int width, int height, REAL startAngle, REAL sweepAngle) {
  return GdipAddPathArc(path, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}

Status GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4) {
  const GpPointF pts[4] = {P(x1, y1), P(x2, y2), P(x3, y3), P(x4, y4)};
  return GdipAddPathBeziers(path, pts, 4);
}

Status GdipAddPathBezierI(GpPath* path, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return GdipAddPathBezier(path, REAL(x1), REAL(y1), REAL(x2), REAL(y2), REAL(x3), REAL(y3), REAL(x4), REAL(y4));
}

Status GdipAddPathBeziers(GpPath* path, const GpPointF* points, int count) {
  // One start point plus three for each curve, so 4, 7, 10 and so on are valid counts; 7 points
  // give two curves.
  if (!path || !points || count < 4 || (count - 1) % 3 != 0 || !ValidPoints(points, count)) return InvalidParameter;
  path->BeginSegment(points[0]);
  for (int i = 1; i + 2 < count; i += 3) path->AddBezierTo(points[i], points[i + 1], points[i + 2]);
  return Ok;
}

Status GdipAddPathBeziersI(GpPath* path, const GpPoint* points, int count) {
  if (!points || count <= 0) return InvalidParameter;
  std::vector<GpPointF> f = PathPointsF(points, count);
  return GdipAddPathBeziers(path, f.data(), count);
}

Status GdipAddPathCurve3(GpPath* path, const GpPointF* points, int count, int offset, int numberOfSegments,
                         REAL tension) {
  // A curve through count points has count - 1 segments, and the range must lie within them: with
  // 5 points, offset 1 allows at most 3 segments.
  if (!path || !points || count < 2 || !ValidPoints(points, count) || !ValidFloat(tension) || tension < 0 ||
      offset < 0 || numberOfSegments < 1 || offset + numberOfSegments > count - 1)
    return InvalidParameter;
  PathAppendCurve(*path, points, count, offset, numberOfSegments, tension, false);
  return Ok;
}

Status GdipAddPathCurve2(GpPath* path, const GpPointF* points, int count, REAL tension) {
  // Covers every segment. A count of 1 would ask for 0 segments and is rejected by
  // GdipAddPathCurve3.
  return GdipAddPathCurve3(path, points, count, 0, count - 1, tension);
}

Status GdipAddPathCurve(GpPath* path, const GpPointF* points, int count) {
  return GdipAddPathCurve2(path, points, count, 0.5f);
}

Status GdipAddPathCurve3I(GpPath* path, const GpPoint* points, int count, int offset, int numberOfSegments,
                          REAL tension) {
  if (!points || count <= 0) return InvalidParameter;
  std::vector<GpPointF> f = PathPointsF(points, count);
  return GdipAddPathCurve3(path, f.data(), count, offset, numberOfSegments, tension);
}

Status GdipAddPathCurve2I(GpPath* path, const GpPoint* points, int count, REAL tension) {
  return GdipAddPathCurve3I(path, points, count, 0, count - 1, tension);
}

Status GdipAddPathCurveI(GpPath* path, const GpPoint* points, int count) {
  return GdipAddPathCurve2I(path, points, count, 0.5f);
}

Status GdipAddPathClosedCurve2(GpPath* path, const GpPointF* points, int count, REAL tension) {
  if (!path || !points || count < 3 || !ValidPoints(points, count) || !ValidFloat(tension) || tension < 0)
    return InvalidParameter;
  PathAppendCurve(*path, points, count, 0, count, tension, true);
  return Ok;
}

Status GdipAddPathClosedCurve(GpPath* path, const GpPointF* points, int count) {
  return GdipAddPathClosedCurve2(path, points, count, 0.5f);
}

Status GdipAddPathClosedCurve2I(GpPath* path, const GpPoint* points, int count, REAL tension) {
  if (!points || count <= 0) return InvalidParameter;
  std::vector<GpPointF> f = PathPointsF(points, count);
  return GdipAddPathClosedCurve2(path, f.data(), count, tension);
}

Status GdipAddPathClosedCurveI(GpPath* path, const GpPoint* points, int count) {
  return GdipAddPathClosedCurve2I(path, points, count, 0.5f);
}

Status GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  if (!path || !ValidRect(x, y, width, height)) return InvalidParameter;
  if (width == 0 || height == 0) return Ok;  // an empty rectangle adds nothing
  // A rectangle is always its own figure; one that was open before stays open and isn't connected
  // to it.
  path->startNewFigure = true;
  path->BeginSegment(P(x, y));
  path->AddLineTo(P(double(x) + width, y));
  path->AddLineTo(P(double(x) + width, double(y) + height));
  path->AddLineTo(P(x, double(y) + height));
  // Four points are stored, and the edge back to the first corner exists only as the close flag.
  path->CloseFigure();
  return Ok;
}

Status GdipAddPathRectangleI(GpPath* path, int x, int y, int width, int height) {
  return GdipAddPathRectangle(path, REAL(x), REAL(y), REAL(width), REAL(height));
}

Status GdipAddPathRectangles(GpPath* path, const GpRectF* rects, int count) {
  if (!path || !rects || count <= 0) return InvalidParameter;
  // All rectangles are checked before the first is added, so a bad one leaves the path unchanged.
  for (int i = 0; i < count; ++i)
    if (!ValidRect(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height)) return InvalidParameter;
  for (int i = 0; i < count; ++i) GdipAddPathRectangle(path, rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height);
  return Ok;
}

Status GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  if (!path || !ValidRect(x, y, width, height)) return InvalidParameter;
  path->startNewFigure = true;
  // Adds one start point and four curves, 13 points in all, the last one falling back on the
  // start.
  PathAppendArc(*path, x, y, width, height, 0, 360);
  path->CloseFigure();
  return Ok;
}

Status GdipAddPathEllipseI(GpPath* path, int x, int y, int width, int height) {
  return GdipAddPathEllipse(path, REAL(x), REAL(y), REAL(width), REAL(height));
}

Status GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
  if (!path || !ValidRect(x, y, width, height) || !ValidFloat(startAngle) || !ValidFloat(sweepAngle))
    return InvalidParameter;
  path->startNewFigure = true;
  // The figure starts at the centre. The arc then connects to it with the first edge, and closing
  // draws the second one back. A sweep of 0 leaves just the centre point.
  path->BeginSegment(P(double(x) + width / 2.0, double(y) + height / 2.0));
  if (sweepAngle != 0) PathAppendArc(*path, x, y, width, height, startAngle, sweepAngle);
  path->CloseFigure();
  return Ok;
}

Status GdipAddPathPieI(GpPath* path, int x, int y, int width, int height, REAL startAngle, REAL sweepAngle) {
  return GdipAddPathPie(path, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}

Status GdipAddPathPolygon(GpPath* path, const GpPointF* points, int count) {
  if (!path || !points || count < 3 || !ValidPoints(points, count)) return InvalidParameter;
  path->startNewFigure = true;
  path->BeginSegment(points[0]);
  int last = count - 1;
  if (SamePoint(points[last], points[0])) --last;  // closing is implied
  for (int i = 1; i <= last; ++i) path->AddLineTo(points[i]);
  path->CloseFigure();
  return Ok;
}

Status GdipAddPathPolygonI(GpPath* path, const GpPoint* points, int count) {
  if (!points || count <= 0) return InvalidParameter;
  std::vector<GpPointF> f = PathPointsF(points, count);
  return GdipAddPathPolygon(path, f.data(), count);
}

Status GdipAddPathPath(GpPath* path, const GpPath* addingPath, BOOL connect) {
  if (!path || !addingPath) return InvalidParameter;
  if (addingPath->points.empty()) return Ok;
  // Reading from the original while appending to the same vectors would never reach an end and
  // could use freed storage.
  const GpPath src = *addingPath;  // the path may be added to itself
  std::size_t i = 0;
  if (connect && !path->startNewFigure && !path->points.empty()) {
    // Joining replaces the Start of the added path with a line from the current point, so that
    // figure continues this one. Without connect, or once the current figure has ended, the added
    // Start is copied as it is.
    path->AddLineTo(src.points[0]);
    // Keeps the close flag of a first figure that consists of a single point.
    path->types.back() = std::uint8_t(PathPointTypeLine | (src.types[0] & PathPointTypeCloseSubpath));
    i = 1;
  }
  for (; i < src.points.size(); ++i) {
    path->points.push_back(src.points[i]);
    path->types.push_back(src.types[i]);
  }
  // Further segments continue or start a figure just as they would have on the added path.
  path->startNewFigure = src.startNewFigure;
  return Ok;
}

Status GdipTransformPath(GpPath* path, GpMatrix* matrix) {
  if (!path) return InvalidParameter;
  if (!matrix) return Ok;
  // Moving the control points is enough, because an affine map of a Bézier is the Bézier of the
  // mapped points. Types don't change.
  for (GpPointF& p : path->points) {
    double x = p.X, y = p.Y;
    cairo_matrix_transform_point(&matrix->m, &x, &y);
    p = P(x, y);
  }
  return Ok;
}

namespace {

cairo_t* Scratch() {
  // One context per thread, so no locking is needed. The surface can be 1 by 1 because cairo's
  // extents and hit tests ignore its size.
  static thread_local cairo_t* cr = [] {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* c = cairo_create(s);
    // The context holds its own reference to the surface.
    cairo_surface_destroy(s);
    return c;
  }();
  // Only the matrix and the path are reset. Fill rule and line settings survive from the previous
  // use, so callers set the ones they depend on.
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  return cr;
}

void SetPenStroke(cairo_t* cr, const GpPen* pen) {
  // A pen width of 0 or less is measured as 1.
  cairo_set_line_width(cr, pen->width > 0 ? pen->width : 1);
  cairo_set_line_join(cr, pen->lineJoin == LineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                          : pen->lineJoin == LineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                           : CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, pen->miterLimit);
}

}  // namespace

Status GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix, const GpPen* pen) {
  if (!path || !bounds) return InvalidParameter;
  *bounds = GpRectF{};
  if (path->points.empty()) return Ok;
  // The transform is applied to a copy, so the caller's path keeps its points. As the pen is used
  // afterwards with an identity matrix, its width isn't scaled by the matrix.
  GpPath copy = *path;
  if (matrix) GdipTransformPath(&copy, const_cast<GpMatrix*>(matrix));
  cairo_t* cr = Scratch();
  copy.Emit(cr);
  double x0, y0, x1, y1;
  if (pen) {
    SetPenStroke(cr, pen);
    cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
  } else {
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  }
  cairo_new_path(cr);
  *bounds = GpRectF{REAL(x0), REAL(y0), REAL(x1 - x0), REAL(y1 - y0)};
  return Ok;
}

Status GdipGetPathWorldBoundsI(GpPath* path, GpRect* bounds, const GpMatrix* matrix, const GpPen* pen) {
  if (!bounds) return InvalidParameter;
  GpRectF r;
  Status s = GdipGetPathWorldBounds(path, &r, matrix, pen);
  if (s != Ok) return s;
  // Rounds outwards so that the integer box covers the whole shape: X = 1.2 and width 3.1 give x =
  // 1 and right edge 5, hence width 4.
  const int x = int(std::floor(r.X)), y = int(std::floor(r.Y));
  *bounds = GpRect{x, y, int(std::ceil(r.X + r.Width)) - x, int(std::ceil(r.Y + r.Height)) - y};
  return Ok;
}

Status GdipIsVisiblePathPoint(GpPath* path, REAL x, REAL y, GpGraphics* graphics, BOOL* result) {
  if (!path || !result || !ValidFloat(x) || !ValidFloat(y)) return InvalidParameter;
  cairo_t* cr = Scratch();
  path->Emit(cr);
  // Has to be set on every call because the scratch context is shared with other paths.
  cairo_set_fill_rule(cr, path->fillMode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  *result = cairo_in_fill(cr, x, y) ? 1 : 0;
  cairo_new_path(cr);
  return Ok;
}

Status GdipIsVisiblePathPointI(GpPath* path, int x, int y, GpGraphics* graphics, BOOL* result) {
  return GdipIsVisiblePathPoint(path, REAL(x), REAL(y), graphics, result);
}

Status GdipIsOutlineVisiblePathPoint(GpPath* path, REAL x, REAL y, GpPen* pen, GpGraphics* graphics, BOOL* result) {
  if (!path || !pen || !result || !ValidFloat(x) || !ValidFloat(y)) return InvalidParameter;
  cairo_t* cr = Scratch();
  path->Emit(cr);
  SetPenStroke(cr, pen);
  *result = cairo_in_stroke(cr, x, y) ? 1 : 0;
  cairo_new_path(cr);
  return Ok;
}
