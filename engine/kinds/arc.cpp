// The arc kinds: compute functions of the three arcs and the two interiors,
// the derived screen geometry, hit tests, the fixed geometry record and the
// application of a point mapping.
#include "engine/kinds/arc.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/base/geom_angle.h"
#include "engine/kinds/xform.h"
#include "engine/model/ctype.h"
#include "engine/model/kind_records.h"
#include "engine/model/object_record.h"

// The five doubles take 40 bytes and the 32-bit orientation 4 more, and alignment then puts
// startEnd at 48. A field added before startEnd would move it and break the in-memory block size
// used by Arc_TransferGeometry.
static_assert(offsetof(ArcGeometry, startEnd) == kArcMemoryBytes,
              "the stored block of an arc ends where its end points begin");

namespace {

// Within this in both coordinates two points are taken as one.
constexpr double kSamePointTolerance = 1e-7;
// Slope that marks a vertical perpendicular bisector.
constexpr double kVerticalBisector = 1e5;
// Lies inside the 16-bit range of +-32767, so the cast in ToPixel cannot overflow and a pixel end
// still has room for the 2 pixels by which bounds grow.
constexpr double kCoordinateLimit = 30000;

ArcGeometry* G(SketchObject* o) {
  return &Obj_KindRecord<ArcObject>(o)->arc;
}

// Circles and points both begin with their centre or position.
GeomPoint CentreOf(const SketchObject* o) {
  const auto* p = Obj_KindRecord<PointObject>(o);
  return {p->x, p->y};
}

int Near(const GeomPoint& a, const GeomPoint& b) {
  return std::fabs(a.x - b.x) <= kSamePointTolerance && std::fabs(a.y - b.y) <= kSamePointTolerance;
}

// The reference point lies 100 to the right of the centre, so the angle is counted from the
// positive x axis. That matches the cos and sin that Arc_UpdateScreenGeometry uses to place the
// ends again.
double AngleAbout(const GeomPoint& centre, const GeomPoint& p) {
  const GeomPoint ref = {centre.x + 100, centre.y};
  double angle = 0;
  Geom_AngleOfThreePoints(&ref, &centre, &p, &angle, nullptr, nullptr, nullptr, nullptr);
  return angle;
}

// floor(v + 0.5), or 0 when that lies outside +-30000 (or is not a number).
int ToPixel(double v, int16_t* out) {
  const double p = std::floor(v + 0.5);
  // Written as a negated range test because every comparison with not-a-number is false; the plain
  // opposite test would let it through to the cast. On failure out keeps its old value. Halves
  // round upwards: 2.5 gives 3 and -2.5 gives -2.
  if (!(p >= -kCoordinateLimit && p <= kCoordinateLimit)) return 0;
  *out = static_cast<int16_t>(p);
  return 1;
}

// Stops at the first coordinate that fails, so out may be half written. Callers end the object's
// existence in that case rather than use the point.
int ToPixelPoint(const GeomPoint& p, ShortPoint* out) {
  return ToPixel(p.x, &out->x) && ToPixel(p.y, &out->y);
}

int16_t Min16(int16_t a, int16_t b) {
  return a < b ? a : b;
}
int16_t Max16(int16_t a, int16_t b) {
  return a > b ? a : b;
}

// q brought into [start, start + 8) lies at or before the finish.
int InRange(double q, double startQ, double finishQ) {
  // A full turn measures 8, and finishQ may exceed 8 when the arc passes the positive x axis. With
  // start 7 and finish 9, q = 0.5 becomes 8.5 and is in range, while q = 6 becomes 14 and is not.
  if (q < startQ) q += 8;
  return q <= finishQ;
}

double PseudoOf(double x, double y) {
  const GeomPoint origin = {0, 0};
  const GeomPoint p = {x, y};
  return Geom_PseudoAngle(&origin, &p);
}

int PixelPseudoInRange(ShortPoint c, ShortPoint p, double startQ, double finishQ) {
  // The centre itself has no direction, so it counts as outside any range.
  if (c.x == p.x && c.y == p.y) return 0;
  return InRange(PseudoOf(double(p.x) - c.x, double(p.y) - c.y), startQ, finishQ);
}

// Positive on the side of the chord from e to s on which the arc lies.
int64_t ChordSide(ShortPoint s, ShortPoint e, int64_t px, int64_t py) {
  // A cross product, taken in 64 bits because coordinate differences can reach 60000 and their
  // products exceed 32 bits. For a quarter arc about (0, 0) with s = (10, 0) and e = (0, 10), the
  // arc side point (7, 7) gives 40 and the centre gives -100. Points on the chord give 0.
  return (int64_t(s.x) - e.x) * (py - e.y) - (int64_t(s.y) - e.y) * (px - e.x);
}

// Within 4 pixels of the segment: inside its box grown by 2 and closer than
// 4 to its line.
int NearSegment(ShortPoint p, ShortPoint a, ShortPoint b) {
  if (p.x < Min16(a.x, b.x) - 2 || p.x > Max16(a.x, b.x) + 2) return 0;
  if (p.y < Min16(a.y, b.y) - 2 || p.y > Max16(a.y, b.y) + 2) return 0;
  const int64_t dx = int64_t(b.x) - a.x;
  const int64_t dy = int64_t(b.y) - a.y;
  const int64_t cross = dx * (int64_t(p.y) - a.y) - dy * (int64_t(p.x) - a.x);
  // The distance to the line is |cross| / length, so comparing squares avoids both root and
  // division. For the segment (0, 0) to (10, 0) and the point (5, 2), 1600 > 400 is a hit. A
  // segment of length zero compares 0 > 0 and is never hit.
  return 16 * (dx * dx + dy * dy) > cross * cross;
}

// A straight piece reuses the circle fields: cx, cy hold the first end and radius, startAngle the
// second. Code must therefore check orientation before it reads radius or startAngle as what they
// are called. endAngle is left as it was.
void SetStraight(ArcGeometry* g, const GeomPoint& first, const GeomPoint& second) {
  g->cx = first.x;
  g->cy = first.y;
  g->radius = second.x;
  g->startAngle = second.y;
  g->orientation = kArcOrientationStraight;
  g->startEnd = first;
  g->finishEnd = second;
}

// The centre of the circle through a, m and b (not collinear).
GeomPoint CentreThrough(const GeomPoint& a, const GeomPoint& m, const GeomPoint& b) {
  const double v = (a.x + m.x) / 2;
  const double h = (a.y + m.y) / 2;
  const GeomPoint o = {(m.x + b.x) / 2, (m.y + b.y) / 2};
  // The centre is where the perpendicular bisectors of a-m and m-b meet; u and w are their slopes.
  // A horizontal chord has a vertical bisector, whose slope would need a division by zero, so the
  // marker value takes its place.
  const double u = a.y != m.y ? (a.x - m.x) / (m.y - a.y) : kVerticalBisector;
  const double w = m.y != b.y ? (m.x - b.x) / (b.y - m.y) : kVerticalBisector;
  GeomPoint c;
  if (u != kVerticalBisector) {
    // Solves h + u * (x - v) = o.y + w * (x - o.x) for x. When the second bisector is vertical, x
    // is simply that of its midpoint.
    c.x = w != kVerticalBisector ? (v * u - w * o.x - h + o.y) / (u - w) : o.x;
    c.y = h + u * (c.x - v);
  } else {
    // The first bisector is vertical, so x is known and y comes from the second. For (0, 0), (2,
    // 0), (2, 2): v = 1, o = (2, 1) and w = 0, which gives the centre (1, 1).
    c.x = v;
    c.y = (v - o.x) * w + o.y;
  }
  return c;
}

}  // namespace

// ---- compute functions

void Arc_ComputeOnCircle(SketchObject* object, SketchObject** parents) {
  const GeomPoint c = CentreOf(parents[0]);
  const GeomPoint p1 = CentreOf(parents[1]);
  const GeomPoint p2 = CentreOf(parents[2]);
  // The second parent fixes the radius and is itself an end of the arc; the third only gives a
  // direction for the other end.
  const double radius = std::hypot(p1.x - c.x, p1.y - c.y);
  const double d = std::hypot(p2.x - c.x, p2.y - c.y);
  // Catches the zero distance before the division by d below.
  if (d == 0 || radius == 0) {
    object->exists = 0;
    return;
  }
  // Moves p2 along its ray from the centre onto the circle. With c = (0, 0), p1 = (10, 0) and p2 =
  // (0, 20), the radius is 10, d is 20 and e becomes (0, 10).
  const GeomPoint e = {c.x + (p2.x - c.x) * radius / d, c.y + (p2.y - c.y) * radius / d};
  if (Near(e, p1) || Near(e, c) || Near(p1, c)) {
    object->exists = 0;
    return;
  }
  ArcGeometry* g = G(object);
  g->cx = c.x;
  g->cy = c.y;
  g->radius = radius;
  // With orientation -1 the first given end is the finish and the last one the start, the same
  // convention as in Arc_ComputeThroughPoints.
  g->orientation = -1;
  g->startAngle = AngleAbout(c, e);
  g->endAngle = AngleAbout(c, p1);
  g->startEnd = e;
  g->finishEnd = p1;
  // Has to be set before the refresh, which returns at once for an object that does not exist. The
  // refresh may clear the flag again when a pixel coordinate is out of range.
  object->exists = 1;
  Arc_UpdateScreenGeometry(object, 0);
}

void Arc_ComputeThroughPoints(SketchObject* object, SketchObject** parents) {
  const GeomPoint a = CentreOf(parents[0]);
  const GeomPoint m = CentreOf(parents[1]);
  const GeomPoint b = CentreOf(parents[2]);
  int32_t orientation = 0;
  int32_t exists =
      Geom_AngleOfThreePoints(&a, &b, &m, nullptr, nullptr, nullptr, nullptr, &orientation) != 0;
  GeomPoint c = {0, 0};
  double radius = 0;
  // Orientation 0 stands for points in one line, for which no circle is sought. A circle that
  // turns out too large also falls back to 0, so a nearly flat arc is kept as a straight piece.
  if (exists && orientation != 0) {
    c = CentreThrough(a, m, b);
    radius = std::hypot(a.x - c.x, a.y - c.y);
    // Not-a-number counts as too far as well.
    if (!(radius <= kCoordinateLimit) || !(std::fabs(c.x) <= kCoordinateLimit) ||
        !(std::fabs(c.y) <= kCoordinateLimit)) {
      orientation = 0;
    }
  }
  if (orientation == 0) {
    // The straight piece exists when the middle point lies strictly between.
    const double between =
        std::fabs(a.x - m.x) >= 0.5 ? (a.x - m.x) * (m.x - b.x) : (a.y - m.y) * (m.y - b.y);
    // The product is positive only when both differences have the same sign. For x values 0, 4, 10
    // it is (-4) * (-6) = 24; with 12 in the middle it is (-12) * 2 = -24. The y values decide
    // when a and m differ by less than 0.5 in x.
    exists = exists && between > 0;
  }
  if (!exists) {
    object->exists = 0;
    return;
  }
  ArcGeometry* g = G(object);
  if (orientation == 0) {
    SetStraight(g, a, b);
  } else {
    g->cx = c.x;
    g->cy = c.y;
    g->radius = radius;
    g->orientation = orientation;
    const double angleA = AngleAbout(c, a);
    const double angleB = AngleAbout(c, b);
    // The derived geometry runs from start to finish with growing angle, so for -1 the ends trade
    // places. Angles and end points must be swapped together: the sweep comes from the angles, the
    // pseudo-angles from the points.
    const bool reversed = orientation == -1;
    g->startAngle = reversed ? angleB : angleA;
    g->endAngle = reversed ? angleA : angleB;
    g->startEnd = reversed ? b : a;
    g->finishEnd = reversed ? a : b;
  }
  object->exists = 1;
  Arc_UpdateScreenGeometry(object, 0);
}

void ArcInterior_Compute(SketchObject* object, SketchObject** parents) {
  const ArcGeometry* arc = G(parents[0]);
  // A straight piece encloses no area, and its radius and startAngle hold a point, so there is
  // nothing to copy.
  if (arc->orientation == kArcOrientationStraight) {
    object->exists = 0;
    return;
  }
  ArcGeometry* g = G(object);
  g->cx = arc->cx;
  g->cy = arc->cy;
  g->radius = arc->radius;
  g->startAngle = arc->startAngle;
  g->endAngle = arc->endAngle;
  g->orientation = arc->orientation;
  g->startEnd = arc->startEnd;
  g->finishEnd = arc->finishEnd;
  object->exists = 1;
  // Pixel fields, pseudo-angles and bounds are derived anew instead of copied, because the bounds
  // depend on the object's own class: a sector's must also take in the centre.
  Arc_UpdateScreenGeometry(object, 0);
}

// ---- screen geometry

int32_t Arc_UpdateScreenGeometry(SketchObject* object, int32_t recomputeEnds) {
  if (!object->exists) return 0;
  ArcGeometry* g = G(object);
  ShortRect* bounds = &object->bounds;
  if (g->orientation == kArcOrientationStraight) {
    const GeomPoint first = {g->cx, g->cy};
    // The second end is read back from radius and startAngle, where SetStraight put it.
    // recomputeEnds plays no part for a straight piece.
    const GeomPoint second = {g->radius, g->startAngle};
    if (!ToPixelPoint(first, &g->pixelStartEnd) || !ToPixelPoint(second, &g->pixelFinishEnd)) {
      object->exists = 0;
      return 0;
    }
    bounds->left = Min16(g->pixelStartEnd.x, g->pixelFinishEnd.x);
    bounds->right = Max16(g->pixelStartEnd.x, g->pixelFinishEnd.x);
    bounds->top = Min16(g->pixelStartEnd.y, g->pixelFinishEnd.y);
    bounds->bottom = Max16(g->pixelStartEnd.y, g->pixelFinishEnd.y);
    Geom_RectInset(bounds, -2, -2);
    // The piece's length may differ from the last one's as well.
    g->boundaryStamp = object->changeCounter - 1;
    return 1;
  }
  const GeomPoint centre = {g->cx, g->cy};
  if (!ToPixelPoint(centre, &g->pixelCentre) || !ToPixel(g->radius, &g->pixelRadius)) {
    object->exists = 0;
    return 0;
  }
  // Needed after a mapping, which changes only centre, radius and angles. The compute functions
  // pass 0 so that their exact end points are not replaced by rounded ones.
  if (recomputeEnds) {
    g->startEnd = {g->cx + g->radius * std::cos(g->startAngle),
                   g->cy + g->radius * std::sin(g->startAngle)};
    g->finishEnd = {g->cx + g->radius * std::cos(g->endAngle),
                    g->cy + g->radius * std::sin(g->endAngle)};
  }
  // An end on the centre has no direction, so no pseudo-angle could be formed from it; this also
  // ends an arc whose radius has shrunk to nothing.
  if (!ToPixelPoint(g->startEnd, &g->pixelStartEnd) || Geom_PointsEqual(&g->startEnd, &centre) ||
      !ToPixelPoint(g->finishEnd, &g->pixelFinishEnd) || Geom_PointsEqual(&g->finishEnd, &centre)) {
    object->exists = 0;
    return 0;
  }
  const double s = Geom_PseudoAngle(&centre, &g->startEnd);
  double f = Geom_PseudoAngle(&centre, &g->finishEnd);
  // Keeps s <= f < s + 8, which InRange and the bounds tests below depend on. A start of 7 and a
  // finish of 1 are stored as 7 and 9.
  if (f < s) f += 8;
  g->startPseudoAngle = s;
  g->finishPseudoAngle = f;

  const double cx = g->cx, cy = g->cy, r = g->radius;
  const ShortPoint ps = g->pixelStartEnd, pf = g->pixelFinishEnd;
  // The pseudo-angles 0, 2, 4 and 6 point right, down, left and up, and recur 8 higher. Where the
  // arc passes such a direction, the circle's extreme bounds it, otherwise the farther end does.
  // With s = 1 and f = 5 the arc passes 2 and 4, so bottom and left come from the circle, right
  // and top from the ends.
  bounds->left = (s < 4 && f > 4) || f > 12 ? Geom_ToPixel(cx - r) : Min16(ps.x, pf.x);
  bounds->right = f > 8 ? Geom_ToPixel(cx + r + 1) : Max16(ps.x, pf.x);
  bounds->bottom = (s < 2 && f > 2) || f > 10 ? Geom_ToPixel(cy + r + 1) : Max16(ps.y, pf.y);
  bounds->top = (s < 6 && f > 6) || f > 14 ? Geom_ToPixel(cy - r) : Min16(ps.y, pf.y);
  // The two radii meet at the centre, which may lie outside the box of the arc. A segment needs no
  // such step, since its chord joins two ends already inside.
  if (object->objClass == kClassSector) {
    bounds->left = Min16(bounds->left, g->pixelCentre.x);
    bounds->right = Max16(bounds->right, g->pixelCentre.x);
    bounds->top = Min16(bounds->top, g->pixelCentre.y);
    bounds->bottom = Max16(bounds->bottom, g->pixelCentre.y);
  }
  Geom_RectInset(bounds, -2, -2);

  g->sweep = g->endAngle - g->startAngle;
  // An arc across angle zero has its end below its start: from 5 to 1 the difference is -4, and a
  // full turn makes it about 2.28. This must come before arcLength is taken from the sweep.
  if (g->sweep < 0) g->sweep += kGeomTwoPi;
  // The boundary lengths are stale until next asked for.
  g->boundaryStamp = object->changeCounter - 1;
  g->arcLength = g->sweep * g->radius;
  return object->exists;
}

// ---- hit tests

int32_t Arc_HitTestPoint(ShortPoint point, SketchObject* object) {
  const ArcGeometry* g = G(object);
  if (g->orientation == kArcOrientationStraight) {
    // The segment between the two ends: its box grown by 2, then the line.
    ShortRect box = {Min16(g->pixelStartEnd.x, g->pixelFinishEnd.x),
                     Min16(g->pixelStartEnd.y, g->pixelFinishEnd.y),
                     Max16(g->pixelStartEnd.x, g->pixelFinishEnd.x),
                     Max16(g->pixelStartEnd.y, g->pixelFinishEnd.y)};
    Geom_RectInset(&box, -2, -2);
    if (!Geom_PointInRect(&point, &box)) return 0;
    LineGeometry line;
    const GeomPoint first = {g->cx, g->cy};
    const GeomPoint second = {g->radius, g->startAngle};
    Geom_SetLine(&line, &first, &second);
    return Geom_PixelNearLine(&point, &line);
  }
  const int64_t dx = int64_t(point.x) - g->pixelCentre.x;
  const int64_t dy = int64_t(point.y) - g->pixelCentre.y;
  const int64_t d2 = dx * dx + dy * dy;
  const int64_t inner = int64_t(g->pixelRadius) - 4;
  const int64_t outer = int64_t(g->pixelRadius) + 4;
  // Accepts a ring of 4 pixels on either side of the curve, comparing squares to avoid a root. For
  // a pixel radius of 50, d2 must lie between 2116 and 2916. The direction test then cuts the ring
  // down to the arc.
  if (d2 < inner * inner || d2 > outer * outer) return 0;
  return PixelPseudoInRange(g->pixelCentre, point, g->startPseudoAngle, g->finishPseudoAngle);
}

int32_t ArcInterior_HitTestPoint(ShortPoint point, SketchObject* object) {
  const ArcGeometry* g = G(object);
  const int64_t dx = int64_t(point.x) - g->pixelCentre.x;
  const int64_t dy = int64_t(point.y) - g->pixelCentre.y;
  // The rim counts as inside and, unlike in Arc_HitTestPoint, there is no slack around it.
  if (dx * dx + dy * dy > int64_t(g->pixelRadius) * g->pixelRadius) return 0;
  if (object->objClass == kClassSector) {
    return PixelPseudoInRange(g->pixelCentre, point, g->startPseudoAngle, g->finishPseudoAngle);
  }
  // For a segment, a point exactly on the chord gives 0 and is not inside; Arc_HitTestRegionEdge
  // answers for the chord.
  return ChordSide(g->pixelStartEnd, g->pixelFinishEnd, point.x, point.y) > 0;
}

int32_t Arc_HitTestRegionEdge(ShortPoint point, SketchObject* object) {
  if (Arc_HitTestPoint(point, object)) return 1;
  const ArcGeometry* g = G(object);
  // The whole piece has been tested already, and its pixelCentre is not refreshed while it is
  // straight.
  if (g->orientation == kArcOrientationStraight) return 0;
  if (object->objClass == kClassSector) {
    return NearSegment(point, g->pixelStartEnd, g->pixelCentre) ||
           NearSegment(point, g->pixelCentre, g->pixelFinishEnd);
  }
  if (object->objClass == kClassArcSegment) {
    return NearSegment(point, g->pixelStartEnd, g->pixelFinishEnd);
  }
  return 0;
}

// Works in coordinates relative to the centre. Quick rejections come first, then contacts with the
// boundary; the last step may judge by a single corner only because every boundary contact has
// returned by then.
int32_t Arc_MeetsRect(const ShortRect* rect, int32_t r, ShortPoint c, ShortPoint s, ShortPoint f,
                      double sq, double fq, int32_t objClass) {
  const int64_t L = int64_t(rect->left) - c.x;
  const int64_t T = int64_t(rect->top) - c.y;
  const int64_t R = int64_t(rect->right) - c.x;
  const int64_t B = int64_t(rect->bottom) - c.y;
  const int64_t r2 = int64_t(r) * r;
  // 1. Can the disc reach the rectangle at all?
  auto cornerInside = [r2](int64_t x, int64_t y) { return x * x + y * y < r2; };
  // Tests the rectangle's point nearest the centre on the vertical edge x. With r = 10, an edge at
  // x = 8 whose top is at 8 gives 128 against 100 and is out of reach; if the edge spans the
  // centre's height, 8 < 10 suffices. Merely touching the rim does not count.
  auto reachesColumn = [&](int64_t x) {
    if (T >= 1) return cornerInside(x, T);
    if (B < 0) return cornerInside(x, B);
    return (x < 0 ? -x : x) < r;
  };
  if (R < 0) {
    if (!reachesColumn(R)) return 0;
  } else if (L >= 1) {
    // At most one branch runs. The side facing the centre decides, the next two branches handle a
    // rectangle straight below or above, and one that contains the centre passes untested.
    if (!reachesColumn(L)) return 0;
  } else if (T >= 1) {
    if (!(T < r)) return 0;
  } else if (B < 0) {
    if (!(-B < r)) return 0;
  }
  // 2. An end inside.
  if (Geom_PointInRect(&s, rect) || Geom_PointInRect(&f, rect)) return 1;
  const bool plainArc = objClass != kClassSector && objClass != kClassArcSegment;
  // 3. A rectangle wholly inside the circle cannot touch the curve.
  if (plainArc && cornerInside(L, T) && cornerInside(R, T) && cornerInside(L, B) &&
      cornerInside(R, B)) {
    // A disc is convex, so four corners inside put the whole rectangle inside. Sectors and
    // segments are exempt because there the rectangle may lie in the filled area.
    return 0;
  }
  // 4. Where the edge lines cross the circle.
  bool meets[4];  // top, bottom, left, right
  // The order top, bottom, left, right must match the edges table below, since meets is indexed by
  // both loops.
  const int64_t lines[4] = {T, B, L, R};
  for (int i = 0; i < 4; ++i) {
    const int64_t d = lines[i];
    meets[i] = r2 >= d * d;
    if (!meets[i]) continue;
    // The line at distance d cuts the circle at +-root along its length: r = 5 and d = 3 give 4
    // and -4. A cut counts only if it lies on the rectangle's edge and its direction falls within
    // the arc.
    const double root = std::sqrt(double(r2 - d * d));
    const bool horizontal = i < 2;
    const double lo = double(horizontal ? L : T);
    const double hi = double(horizontal ? R : B);
    for (double along : {root, -root}) {
      if (along < lo || along > hi) continue;
      const double q = horizontal ? PseudoOf(along, double(d)) : PseudoOf(double(d), along);
      if (InRange(q, sq, fq)) return 1;
    }
  }
  if (plainArc) return 0;
  // 6. The straight boundary pieces against the edges that meet the circle.
  const ShortPoint corners[4] = {{rect->left, rect->top},
                                 {rect->right, rect->top},
                                 {rect->left, rect->bottom},
                                 {rect->right, rect->bottom}};
  const ShortPoint edges[4][2] = {{corners[0], corners[1]},
                                  {corners[2], corners[3]},
                                  {corners[0], corners[2]},
                                  {corners[1], corners[3]}};
  ShortPoint pieces[2][2];
  int pieceCount = 0;
  if (objClass == kClassSector) {
    pieces[0][0] = s;
    pieces[0][1] = c;
    pieces[1][0] = c;
    pieces[1][1] = f;
    pieceCount = 2;
  } else {
    pieces[0][0] = s;
    pieces[0][1] = f;
    pieceCount = 1;
  }
  for (int i = 0; i < 4; ++i) {
    // The straight pieces lie within the disc, so an edge whose line misses the circle cannot
    // cross them.
    if (!meets[i]) continue;
    for (int k = 0; k < pieceCount; ++k) {
      if (Geom_PixelSegmentsCross(pieces[k][0], pieces[k][1], edges[i][0], edges[i][1])) return 1;
    }
  }
  // 7. Inside the disc without touching the boundary.
  if (objClass == kClassSector) {
    // The corner sits on the centre and has no direction to test.
    if (L == 0 && T == 0) return 0;
    return InRange(PseudoOf(double(L), double(T)), sq, fq);
  }
  return ChordSide(s, f, rect->left, rect->top) > 0;
}

int32_t Arc_HitTestRect(const ShortRect* rect, SketchObject* object) {
  const ArcGeometry* g = G(object);
  if (g->orientation == kArcOrientationStraight) {
    return Geom_SegmentTouchesRect(rect, g->pixelStartEnd, g->pixelFinishEnd);
  }
  // An object of the arc kind is tested as a bare curve whatever its objClass says; an interior
  // keeps its class and so also counts as touched when the rectangle lies within its area.
  const int32_t objClass = object->kind == kKindArc ? kClassArc : object->objClass;
  return Arc_MeetsRect(rect, g->pixelRadius, g->pixelCentre, g->pixelStartEnd, g->pixelFinishEnd,
                       g->startPseudoAngle, g->finishPseudoAngle, objClass);
}

// ---- geometry record and mapping

ErrorCode Arc_ConvertGeometryRecord(void* destination, const void* source, int32_t direction,
                                    const RecSide* recordSide) {
  if (direction == kRecLoad) {
    // The length is checked before any byte is read, because the fixed offsets below reach up to
    // byte 41.
    if (!recordSide || recordSide->length < static_cast<int32_t>(kArcRecordBytes)) {
      return kErrDamaged;
    }
    const auto* b = static_cast<const uint8_t*>(source);
    double values[5];
    for (int i = 0; i < 5; ++i) values[i] = Codec_GetF64(b + 8 * i);
    // The step through int16_t restores the sign: a stored 0xFFFF becomes -1 rather than 65535.
    const int32_t orientation = static_cast<int16_t>(Codec_GetU16(b + 40));
    auto* d = static_cast<uint8_t*>(destination);
    std::memcpy(d, values, sizeof values);
    std::memcpy(d + offsetof(ArcGeometry, orientation), &orientation, sizeof orientation);
    // A record that is too long is still converted from its first 42 bytes; the status merely
    // reports the excess.
    return recordSide->length > static_cast<int32_t>(kArcRecordBytes) ? kErrLongRecord : kErrNone;
  }
  const auto* s = static_cast<const uint8_t*>(source);
  double values[5];
  int32_t orientation;
  std::memcpy(values, s, sizeof values);
  std::memcpy(&orientation, s + offsetof(ArcGeometry, orientation), sizeof orientation);
  auto* b = static_cast<uint8_t*>(destination);
  for (int i = 0; i < 5; ++i) Codec_PutF64(b + 8 * i, values[i]);
  // Keeps the low 16 bits, so -1 is written as 0xFFFF and reads back as -1 on loading.
  Codec_PutU16(b + 40, static_cast<uint16_t>(orientation & 0xFFFF));
  return kErrNone;
}

int32_t Arc_TransferGeometry(RecordTransfer* transfer) {
  ErrorCode status = kErrNone;
  if (Rec_CheckLength(transfer, &status, kArcRecordBytes, kArcRecordBytes)) return status;
  // Merges the result with the status of the length check, so that an earlier, worse status is not
  // lost.
  Rec_KeepWorstStatus(&status,
                      Obj_TransferKindBlock(transfer, offsetof(ArcObject, arc), kArcRecordBytes,
                                            kArcMemoryBytes, Arc_ConvertGeometryRecord));
  if (!Rec_IsFatalStatus(status)) {
    SketchObject* object = Obj_WrittenObject(transfer);
    // The record carries no pixel fields, pseudo-angles or bounds, so they are derived once the
    // block has been transferred. A fatal status or a missing object skips this.
    if (object && (object->kind == kKindArc || object->kind == kKindArcInterior)) {
      Arc_UpdateScreenGeometry(object, 0);
    }
  }
  return status;
}

void Arc_ApplyPointMapping(SketchObject* source, SketchObject* image, const XformParams* params,
                           PointMappingFn mapping) {
  const ArcGeometry* from = G(source);
  ArcGeometry* to = G(image);
  if (from->orientation == kArcOrientationStraight) {
    const double ends[4] = {from->cx, from->cy, from->radius, from->startAngle};
    // The targets start as copies of the source, so a mapping that leaves a value unwritten keeps
    // it unchanged. The same holds for the centre, radius and angles below.
    double mapped[4] = {ends[0], ends[1], ends[2], ends[3]};
    mapping(ends, mapped, 2, params);
    SetStraight(to, {mapped[0], mapped[1]}, {mapped[2], mapped[3]});
  } else {
    const double centre[2] = {from->cx, from->cy};
    double mappedCentre[2] = {centre[0], centre[1]};
    mapping(centre, mappedCentre, 1, params);
    double radius = from->radius;
    // The count tells the mapping what it is given: a positive number of points, 0 for a length,
    // -1 for an angle.
    mapping(&from->radius, &radius, 0, params);
    double startAngle = from->startAngle;
    double endAngle = from->endAngle;
    mapping(&from->startAngle, &startAngle, -1, params);
    mapping(&from->endAngle, &endAngle, -1, params);
    to->cx = mappedCentre[0];
    to->cy = mappedCentre[1];
    // Keeps the radius from going negative when the mapped length does.
    to->radius = std::fabs(radius);
    // A reflection reverses the arc.
    const XformVariant* variant = Xform_VariantOf(image);
    if (variant && variant->operation == kXformOpReflect) {
      // Angles 0 and 1 mirrored in the x axis become 0 and -1. Swapped, the arc runs from -1 to 0
      // with its sweep of 1; unswapped, the refresh would turn -1 into about 5.28, the rest of the
      // circle.
      to->startAngle = endAngle;
      to->endAngle = startAngle;
      to->orientation = -from->orientation;
    } else {
      to->startAngle = startAngle;
      to->endAngle = endAngle;
      to->orientation = from->orientation;
    }
  }
  // The 1 is needed because the circular branch sets no end points. The image's exists flag is not
  // set here, so an image without it gets no refresh.
  Arc_UpdateScreenGeometry(image, 1);
}
