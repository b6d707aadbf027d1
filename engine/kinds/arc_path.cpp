// Arcs, sectors and segments as paths: the boundary parametrisation and the
// path-class operations of a point on an arc.
//
// The internal boundary parameter u runs from the base point F along the
// first straight piece to the start end (up to the first break), round the
// arc to the finish end (up to the second break) and back to F. F is the
// centre of a sector and the chord's midpoint otherwise; a plain arc has no
// straight pieces. The path parameter t is u, or 1 - u for orientation -1,
// so that t = 0 is the first point the arc was given.
#include <cmath>

#include "engine/base/geom_angle.h"
#include "engine/base/objlist.h"
#include "engine/base/rand.h"
#include "engine/kinds/arc.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/path_class.h"

namespace {

// Converts between a parameter and a point on the boundary of an arc, sector or segment, and
// builds random points, even samples and lengths on top of that. Arc_PointAtParameter and
// Arc_NearestPoint are the two directions and must use the same breaks and the same flip for
// orientation -1. The breaks and the perimeter are cached in the geometry, so
// Arc_UpdateBoundaryLengths has to run before they are read. A straight orientation takes its own
// branch, because its fields hold two end points instead of a circle.
constexpr double kBreakTolerance = 1e-10;
constexpr double kRandomScale = 0.00003051850947599719;  // 1 / 32767
constexpr int32_t kRandomRetries = 25;

ArcGeometry* G(SketchObject* o) {
  return &Obj_KindRecord<ArcObject>(o)->arc;
}

// Valid for a straight orientation alone, where cx, cy hold one end and radius, startAngle hold
// the x and y of the other.
GeomPoint FirstEnd(const ArcGeometry* g) {
  return {g->cx, g->cy};
}
GeomPoint SecondEnd(const ArcGeometry* g) {
  return {g->radius, g->startAngle};
}

GeomPoint BasePoint(const SketchObject* o, const ArcGeometry* g) {
  if (o->objClass == kClassSector) return {g->cx, g->cy};
  return {(g->startEnd.x + g->finishEnd.x) / 2, (g->startEnd.y + g->finishEnd.y) / 2};
}

double TFromU(const ArcGeometry* g, double u) {
  return g->orientation == -1 ? 1 - u : u;
}

double Distance2(const GeomPoint& a, const GeomPoint& b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// The clamped projection of q onto the segment from a to b; its parameter.
double ProjectOntoPiece(const GeomPoint& q, const GeomPoint& a, const GeomPoint& b,
                        GeomPoint* out) {
  LineGeometry line;
  Geom_SetLine(&line, &a, &b);
  // Coinciding ends give no direction to project along, so the piece counts as the single point a
  // with parameter 0.
  if (line.dx == 0 && line.dy == 0) {
    *out = a;
    return 0;
  }
  return Geom_ProjectOntoLine(&q, out, &a, line.dx, line.dy, line.slope, 1, 1);
}

void WriteParameter(SketchObject* path, double t, double* tOut, uint32_t* stored) {
  if (tOut) *tOut = t;
  if (stored) Path_CopyStored(path, &t, stored);
}

}  // namespace

// Recomputes when the object's change counter differs from the stamp. Geometry changed without
// moving the counter would keep its old breaks. For a round arc, arcLength is read here and must
// already be set.
void Arc_UpdateBoundaryLengths(SketchObject* object) {
  ArcGeometry* g = G(object);
  if (g->boundaryStamp == object->changeCounter) return;
  if (g->orientation == kArcOrientationStraight) {
    const GeomPoint a = FirstEnd(g), b = SecondEnd(g);
    g->sweep = 0;
    g->straightLength = 0;
    g->arcLength = std::sqrt(Distance2(a, b));
    g->perimeter = g->arcLength;
  } else {
    const double r = g->radius;
    if (object->objClass == kClassArcSegment) {
      // Half the chord, because the base point is the chord's midpoint. The centre cancels out of
      // the differences and is left out.
      g->straightLength = 0.5 * std::hypot(r * std::cos(g->startAngle) - r * std::cos(g->endAngle),
                                           r * std::sin(g->startAngle) - r * std::sin(g->endAngle));
    } else if (object->objClass == kClassSector) {
      g->straightLength = r;
    } else {
      g->straightLength = 0;
    }
    g->perimeter = 2 * g->straightLength + g->arcLength;
  }
  // A sector of radius 10 with arc length 20 has perimeter 40 and breaks at 0.25 and 0.75. A zero
  // perimeter gives breaks 0 and 1 instead of a division by zero.
  g->firstBreak = g->perimeter != 0 ? g->straightLength / g->perimeter : 0;
  g->secondBreak = 1 - g->firstBreak;
  g->boundaryStamp = object->changeCounter;
}

void Arc_PointAtParameter(SketchObject* path, const double* t, double* point, int32_t* ok) {
  ArcGeometry* g = G(path);
  *ok = 1;
  // Linear between the two ends and not clamped, so a t outside 0 to 1 gives a point on the
  // extension of the piece.
  if (g->orientation == kArcOrientationStraight) {
    point[0] = g->cx + *t * (g->radius - g->cx);
    point[1] = g->cy + *t * (g->startAngle - g->cy);
    return;
  }
  double u = g->orientation == -1 ? 1 - *t : *t;
  Arc_UpdateBoundaryLengths(path);
  const double b1 = g->firstBreak;
  const double b2 = g->secondBreak;
  // Without straight pieces a parameter outside [0, 1] takes the nearer end.
  if (b1 == 0) u = u < 0 ? 0 : (u > 1 ? 1 : u);
  GeomPoint p;
  // The tolerance lets a u that rounding has pushed just past a break still land on the arc's end.
  // The exact stored end is returned there rather than one rebuilt from cosine and sine.
  if (u >= b1 - kBreakTolerance && u <= b2 + kBreakTolerance) {
    if (u <= b1) {
      p = g->startEnd;
    } else if (u >= b2) {
      p = g->finishEnd;
    } else {
      double sweep = g->endAngle - g->startAngle;
      // An arc may run through angle zero: start 6 and end 1 give -5, which becomes a sweep of
      // about 1.28.
      if (sweep < 0) sweep += kGeomTwoPi;
      const double angle = g->startAngle + sweep * (u - b1) / (b2 - b1);
      p = {g->cx + g->radius * std::cos(angle), g->cy + g->radius * std::sin(angle)};
    }
  } else {
    const GeomPoint f = BasePoint(path, g);
    const GeomPoint& end = u >= b1 ? g->finishEnd : g->startEnd;
    // k is the fraction of the way from the base point to the arc's end. With breaks 0.25 and
    // 0.75, u 0.1 gives 0.4 on the first piece and u 0.9 gives 0.4 on the last. A b1 of 0 does not
    // get here, since u was then clamped into the arc's range.
    const double k = u >= b1 ? (1 - u) / b1 : u / b1;
    p = {f.x + k * (end.x - f.x), f.y + k * (end.y - f.y)};
  }
  point[0] = p.x;
  point[1] = p.y;
}

void Arc_PointFromStoredParameter(SketchObject* path, SketchObject* point) {
  const double t = ObjList_GetDouble(point->data, 0);
  double at[2];
  int32_t ok;
  // The ok result is not looked at, because Arc_PointAtParameter sets it to 1 on every path.
  Arc_PointAtParameter(path, &t, at, &ok);
  auto* p = Obj_KindRecord<PointObject>(point);
  p->x = at[0];
  p->y = at[1];
}

void Arc_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect, uint32_t* stored,
                     double* point) {
  int32_t retries = 0;
  if (path->exists && inside && rect && Geom_RectsOverlap(&path->bounds, rect)) {
    // Retrying makes sense when some of the path can lie in the rectangle. After 25 failed retries
    // the last draw is kept, even if it lies outside.
    retries = kRandomRetries;
  }
  double t;
  ShortPoint pixel;
  for (;;) {
    t = (Rand_Next() & 0xFFFF) * kRandomScale;
    double at[2];
    int32_t ok;
    Arc_PointAtParameter(path, &t, at, &ok);
    pixel = {Geom_ToPixel(at[0]), Geom_ToPixel(at[1])};
    // Must come before the rectangle test: with no retries allowed, rect may be null.
    if (retries == 0) break;
    if (Geom_PointInRect(&pixel, rect)) break;
    --retries;
  }
  if (stored) Path_CopyStored(path, &t, stored);
  // The point is given in whole pixels, while the stored parameter keeps its full precision.
  point[0] = pixel.x;
  point[1] = pixel.y;
}

void Arc_NearestPoint(SketchObject* path, const double* point, double* nearestPoint, double* t,
                      uint32_t* stored) {
  ArcGeometry* g = G(path);
  const GeomPoint q = {point[0], point[1]};
  if (g->orientation == kArcOrientationStraight) {
    GeomPoint foot;
    const double s = ProjectOntoPiece(q, FirstEnd(g), SecondEnd(g), &foot);
    nearestPoint[0] = foot.x;
    nearestPoint[1] = foot.y;
    WriteParameter(path, s, t, stored);
    return;
  }
  Arc_UpdateBoundaryLengths(path);
  const double b1 = g->firstBreak;
  const double b2 = g->secondBreak;
  // The start end is the fallback. It stands when q is the centre or the angle cannot be found,
  // and when q lies off the arc's sweep but nearer in angle to the start.
  GeomPoint best = g->startEnd;
  double u = b1;
  const GeomPoint centre = {g->cx, g->cy};
  const GeomPoint ref = {g->cx + 100, g->cy};
  double theta = 0;
  if (Geom_AngleOfThreePoints(&ref, &centre, &q, &theta, nullptr, nullptr, nullptr, nullptr) &&
      !Geom_PointsEqual(&q, &centre)) {
    const double start = g->startAngle;
    double a = g->endAngle;
    // Lifts both angles to the turn that begins at start, so one comparison is enough. Start 5 and
    // end 1 give a of about 7.28, and theta 0.5 becomes about 6.78, which is on the arc.
    if (a < start) a += kGeomTwoPi;
    if (theta < start) theta += kGeomTwoPi;
    if (theta <= a) {
      best = {g->cx + g->radius * std::cos(theta), g->cy + g->radius * std::sin(theta)};
      u = a > start ? b1 + (theta - start) / (a - start) * (b2 - b1) : b1;
    } else if (start - (theta - kGeomTwoPi) > theta - a) {
      // Off the sweep, the end with the smaller angular gap wins. For an arc from 1 to 2, theta 3
      // is 1 past the finish and about 4.28 from the start, so the finish is taken.
      best = g->finishEnd;
      u = b2;
    }
  }
  // The straight pieces compete with the arc's best point, and a tie keeps the earlier candidate.
  // With b1 0.25, s 0.4 gives u 0.1 on the first piece and 0.9 on the second, the inverse of k in
  // Arc_PointAtParameter.
  if (path->objClass != kClassArc) {
    const GeomPoint f = BasePoint(path, g);
    GeomPoint foot;
    double s = ProjectOntoPiece(q, f, g->startEnd, &foot);
    if (Distance2(q, foot) < Distance2(q, best)) {
      best = foot;
      u = s * b1;
    }
    s = ProjectOntoPiece(q, f, g->finishEnd, &foot);
    if (Distance2(q, foot) < Distance2(q, best)) {
      best = foot;
      u = 1 - s * b1;
    }
  }
  nearestPoint[0] = best.x;
  nearestPoint[1] = best.y;
  WriteParameter(path, TFromU(g, u), t, stored);
}

void Arc_SamplePoints(SketchObject* path, int32_t n, const double*, PathSampleFn callback,
                      void* user) {
  if (n <= 0) return;
  // An open path spreads its samples from end to end, so 5 points step by 0.25. A closed path
  // steps by 0.2 and stops at 0.8, because t = 1 would repeat the first point. A single sample on
  // an open path avoids dividing by zero.
  const double step = Arc_IsOpenPath(path) ? (n > 1 ? 1.0 / (n - 1) : 0) : 1.0 / n;
  double t = 0;
  for (int32_t i = 0; i < n; ++i) {
    double at[2];
    int32_t ok;
    Arc_PointAtParameter(path, &t, at, &ok);
    callback(user, &t, at, 1);
    t += step;
  }
}

int32_t Arc_IsOpenPath(SketchObject* path) {
  return Obj_ClassIsA(path->objClass, kClassArcInterior) ? kPathClosed : kPathTwoEnds;
}

// The result is signed: an interval whose second value is smaller gives a negative length.
void Arc_LengthBetween(SketchObject* path, const double* interval, double* length) {
  Arc_UpdateBoundaryLengths(path);
  *length = (interval[1] - interval[0]) * G(path)->perimeter;
}

void Arc_StoreParameter(SketchObject* path, const double* t, uint32_t* stored) {
  Path_CopyStored(path, t, stored);
}

int32_t Arc_Span(SketchObject* path, const double* t1, const double* t2, double* interval,
                 double* length, int32_t* forward) {
  Arc_UpdateBoundaryLengths(path);
  double d = *t2 - *t1;
  if (Arc_IsOpenPath(path) == kPathTwoEnds) {
    *forward = *t2 > *t1 ? 1 : 0;
  } else {
    // On a closed path the shorter way round is taken. A difference of 0.7 becomes -0.3, which is
    // backward with length 0.3 of the perimeter. Exactly half a turn counts as forward from either
    // side, since -0.5 becomes 0.5 and 0.5 stays.
    if (d <= -0.5) {
      d += 1;
    } else if (d > 0.5) {
      d -= 1;
    }
    *forward = d >= 0 ? 1 : 0;
  }
  *length = std::fabs(d) * G(path)->perimeter;
  interval[0] = 0;
  interval[1] = 1;
  return 1;
}
