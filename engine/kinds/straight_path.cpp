// Segments, rays and lines as paths for points: the parameter t places
// (x1 + t dx, y1 + t dy); a segment runs over [0, 1], a ray over t >= 0.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/geom_angle.h"
#include "engine/base/rand.h"
#include "engine/kinds/straight.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"

namespace {

constexpr double kRandMax = 32767;
// A random point on a segment keeps clear of its ends and of its middle.
constexpr int32_t kSegmentTries = 15;
// A random point on a ray or line keeps clear of its defining points.
constexpr int32_t kStraightRedraws = 3;
constexpr double kDefiningPointClearance = 0.1;
// A tool preview shorter than this keeps its random point near it.
constexpr double kShortPreview = 28;

const LineGeometry& LineOf(const SketchObject* path) {
  return Obj_KindRecord<StraightObject>(path)->geometry.line;
}

GeomPoint PointAt(const LineGeometry& line, double t) {
  return GeomPoint{line.x1 + t * (line.x2 - line.x1), line.y1 + t * (line.y2 - line.y1)};
}

int32_t PathClassOf(const SketchObject* path) {
  if (path->kind == kKindAxis || !Obj_ClassValid(path->objClass)) return kPathLine;
  const int32_t c = ObjectClassTable[path->objClass].pathClass;
  return c == kPathSegment || c == kPathRay ? c : kPathLine;
}

double RandomFraction() {
  return Rand_Next() / kRandMax;
}

void WriteResult(SketchObject* path, double t, const GeomPoint& p, uint32_t* stored,
                 double* point) {
  point[0] = p.x;
  point[1] = p.y;
  if (stored) Path_CopyStored(path, &t, stored);
}

// The range of t for which v0 + t d lies in [lo, hi]; a zero d needs
// lo < v0 <= hi (an edge line belongs to the lower or right side only).
bool AxisRange(double v0, double d, double lo, double hi, double* t0, double* t1) {
  if (d == 0) {
    *t0 = -std::numeric_limits<double>::infinity();
    *t1 = std::numeric_limits<double>::infinity();
    return lo < v0 && v0 <= hi;
  }
  const double a = (lo - v0) / d;
  const double b = (hi - v0) / d;
  *t0 = std::min(a, b);
  *t1 = std::max(a, b);
  return true;
}

}  // namespace

int32_t Straight_VisibleRange(const LineGeometry* line, const ShortRect* rect, double* lo,
                              double* hi) {
  const double dx = line->x2 - line->x1;
  const double dy = line->y2 - line->y1;
  if (dx == 0 && dy == 0) return 0;
  double x0, x1, y0, y1;
  if (!AxisRange(line->x1, dx, rect->left, rect->right, &x0, &x1)) return 0;
  if (!AxisRange(line->y1, dy, rect->top, rect->bottom, &y0, &y1)) return 0;
  const double a = std::max(x0, y0);
  const double b = std::min(x1, y1);
  // A line through a corner only touches the rectangle.
  if (!(a < b)) return 0;
  *lo = a;
  *hi = b;
  return 1;
}

void Ray_ParameterRange(SketchObject* path, const ShortRect* rect, double* interval) {
  double lo, hi;
  if (path->exists && rect && Straight_VisibleRange(&LineOf(path), rect, &lo, &hi)) {
    lo = std::max(lo, 0.0);
    if (lo < hi) {
      interval[0] = lo;
      interval[1] = hi;
      return;
    }
  }
  interval[0] = 0;
  interval[1] = 2;
}

void Line_ParameterRange(SketchObject* path, const ShortRect* rect, double* interval) {
  double lo, hi;
  if (path->exists && rect && Straight_VisibleRange(&LineOf(path), rect, &lo, &hi)) {
    interval[0] = lo;
    interval[1] = hi;
    return;
  }
  interval[0] = -1;
  interval[1] = 2;
}

void Straight_PointAt(SketchObject* path, const double* t, double* point, int32_t* ok) {
  const GeomPoint p = PointAt(LineOf(path), *t);
  point[0] = p.x;
  point[1] = p.y;
  *ok = 1;
}

void Straight_Project(SketchObject* path, const double* point, double* nearestPoint, double* t,
                      uint32_t* stored) {
  const LineGeometry& line = LineOf(path);
  const int32_t pathClass = PathClassOf(path);
  const GeomPoint p = {point[0], point[1]};
  const GeomPoint base = {line.x1, line.y1};
  GeomPoint foot;
  const double u = Geom_ProjectOntoLine(&p, &foot, &base, line.dx, line.dy, line.slope,
                                        pathClass != kPathLine, pathClass == kPathSegment);
  nearestPoint[0] = foot.x;
  nearestPoint[1] = foot.y;
  *t = u;
  if (stored) Path_CopyStored(path, &u, stored);
}

void Straight_LengthBetween(SketchObject* path, const double* interval, double* length) {
  const LineGeometry& line = LineOf(path);
  *length = std::fabs(interval[1] - interval[0]) * std::hypot(line.dx, line.dy);
}

void Straight_Sample(SketchObject* path, int32_t n, const double* interval, PathSampleFn callback,
                     void* user) {
  if (n < 1) return;
  const LineGeometry& line = LineOf(path);
  const double a = interval[0];
  const double b = interval[1];
  if (n > 1) {
    const double step = (b - a) / (n - 1);
    const double sx = step * (line.x2 - line.x1);
    const double sy = step * (line.y2 - line.y1);
    double t = a;
    GeomPoint p = PointAt(line, a);
    for (int32_t i = 0; i < n - 1; ++i) {
      const double point[2] = {p.x, p.y};
      callback(user, &t, point, 1);
      t += step;
      p.x += sx;
      p.y += sy;
    }
  }
  // The last sample lies exactly on the interval's end.
  const GeomPoint end = PointAt(line, b);
  const double point[2] = {end.x, end.y};
  callback(user, &b, point, 1);
}

void Segment_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect,
                         uint32_t* stored, double* point) {
  const LineGeometry& line = LineOf(path);
  double t;
  if (!inside || !path->exists) {
    t = RandomFraction();
  } else {
    const int32_t tries = rect && Geom_RectsOverlap(rect, &path->bounds) ? kSegmentTries : 1;
    for (int32_t i = 1;; ++i) {
      do {
        t = 0.1 + 0.8 * RandomFraction();
      } while (t > 0.4 && t < 0.6);
      if (i >= tries) break;
      const GeomPoint p = PointAt(line, t);
      const ShortPoint pixel = {Geom_ToPixel(p.x), Geom_ToPixel(p.y)};
      if (Geom_PointInRect(&pixel, rect)) break;
    }
  }
  WriteResult(path, t, PointAt(line, t), stored, point);
}

void Straight_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect,
                          uint32_t* stored, double* point) {
  const LineGeometry& line = LineOf(path);
  double range[2];
  PathClassTable[PathClassOf(path)].range(path, rect, range);
  double lo = range[0];
  double hi = range[1];
  // A short preview of a tool keeps its point near it, not across the window.
  if (inside && rect && path->toolPreview && path->exists && std::fabs(line.dx) < kShortPreview &&
      std::fabs(line.dy) < kShortPreview) {
    if (lo < -1 && hi > 1) lo = -1;
    if (hi > 2 && lo <= 0) hi = 2;
  }
  const auto draw = [&] { return lo + Rand_Next() * (hi - lo) / kRandMax; };
  const auto nearDefiningPoint = [](double u) {
    return std::fabs(u) < kDefiningPointClearance || std::fabs(u - 1) < kDefiningPointClearance;
  };
  double t = draw();
  if (inside) {
    for (int32_t i = 0; i < kStraightRedraws && nearDefiningPoint(t); ++i) t = draw();
  }
  WriteResult(path, t, PointAt(line, t), stored, point);
}
