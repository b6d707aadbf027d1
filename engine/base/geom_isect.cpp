/*
 * Finds where lines, circles and arcs cross, then tests the one chosen point against the limits of
 * the shapes involved. Round operands pass through ReadRound into a common Round, which turns away
 * straight arcs; Isect_StraightGeometry makes those into a line for the line functions instead.
 * Isect_OnArc is the last test for true arcs. Nothing is kept between calls, and a failed test
 * leaves the output point unwritten.
 */
#include "engine/base/geom_isect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/geom_angle.h"

namespace {

// A circle, circle interior or true arc, as the intersections see it.
struct Round {
  double cx;
  double cy;
  double r;
  int32_t direction;       // 1, or the arc's orientation
  const ArcGeometry* arc;  // null for circles
};

// A straight arc keeps its end points where a true arc keeps its centre and
// radius, so it is not round: it goes through Isect_StraightGeometry.
bool ReadRound(const IsectObject* object, Round* out) {
  switch (object->kind) {
    case kKindCircle:
    case kKindCircleInterior: {
      const auto* circle = static_cast<const CircleGeometry*>(object->geometry);
      *out = {circle->cx, circle->cy, circle->radius, 1, nullptr};
      return true;
    }
    case kKindArc: {
      const auto* arc = static_cast<const ArcGeometry*>(object->geometry);
      // Orientation 0 must not pass: the radius field then holds a coordinate.
      if (arc->orientation != 1 && arc->orientation != -1) return false;
      *out = {arc->cx, arc->cy, arc->radius, arc->orientation, arc};
      return true;
    }
    default:
      return false;
  }
}

bool Bounded(int32_t shape) {
  return shape == kGeomShapeRay || shape == kGeomShapeSegment;
}

// Half the width of the band around the radius within which a line counts as
// tangent.
constexpr double kTangentTolerance = 0.0002;
// How far beyond a segment's or ray's end, along the line's dominant axis,
// an intersection still counts.
constexpr double kEndTolerance = 0.00005;

}  // namespace

int Isect_StraightGeometry(const IsectObject* object, LineGeometry* line, int32_t* shape,
                           int32_t* isArc) {
  // Written before any return, so a caller may read it even after an answer of 0.
  if (isArc) *isArc = 0;
  if (object->kind == kKindStraight || object->kind == kKindAxis) {
    if (line) *line = *static_cast<const LineGeometry*>(object->geometry);
    if (shape) *shape = object->shapeClass;
    return 1;
  }
  if (object->kind != kKindArc) return 0;
  const auto* arc = static_cast<const ArcGeometry*>(object->geometry);
  if (arc->orientation != kArcOrientationStraight) return 0;
  if (line) {
    const GeomPoint first = {arc->cx, arc->cy};
    // The field names mislead here: for a straight arc these two hold x and y of the second end.
    const GeomPoint second = {arc->radius, arc->startAngle};
    Geom_SetLine(line, &first, &second);
  }
  if (shape) *shape = kGeomShapeSegment;
  if (isArc) *isArc = 1;
  return 1;
}

int Isect_LineLine(const LineGeometry* a, int32_t shapeA, const LineGeometry* b, int32_t shapeB,
                   GeomPoint* out) {
  const double den = a->dy * b->dx - a->dx * b->dy;
  // den is the cross product of the two directions, so this cutoff depends on the lengths of the
  // lines as well as on their angle.
  if (std::fabs(den) < 1e-8) return 0;
  // For a from (0,0) to (4,0) and b from (1,-1) to (1,3), den is -16 and t is -4 / -16 = 0.25,
  // which gives the point (1,0).
  const double t = ((b->y1 - a->y1) * b->x2 + (a->y1 - b->y2) * b->x1 + a->x1 * b->dy) / den;
  if (Bounded(shapeA) && t < 0) return 0;
  if (shapeA == kGeomShapeSegment && t > 1) return 0;
  if (Bounded(shapeB)) {
    const double u = -(a->dy * b->x1 + (a->y1 - b->y1) * a->x2 + (b->y1 - a->y2) * a->x1) / den;
    if (u < 0) return 0;
    if (shapeB == kGeomShapeSegment && u > 1) return 0;
  }
  if (out) *out = {a->x1 + t * a->dx, a->y1 + t * a->dy};
  return 1;
}

int Isect_LineCircle(const LineGeometry* line, int32_t shape, const IsectObject* round,
                     int32_t selector, GeomPoint* out) {
  Round c;
  if (!ReadRound(round, &c)) return 0;
  // A line whose two points coincide has no direction and no parameter.
  if (line->dx == 0 && line->dy == 0) return 0;
  const double r = c.r;
  // Clamped because a negative value would square to a positive one and give a tiny circle a false
  // inner edge.
  const double rlo = std::max(r - kTangentTolerance, 0.0);
  const double rhi = r + kTangentTolerance;

  // The line is solved along its dominant axis: u is the primary coordinate,
  // the other is m u + b. steep means u is y.
  double m, b, divisor, base, u1, u2;
  bool steep;
  if (line->dx == 0) {
    const double d = c.cx - line->x1;
    if (d * d > rhi * rhi) return 0;
    const double h = d * d > rlo * rlo ? 0 : std::sqrt(r * r - d * d);
    u1 = c.cy - h;
    u2 = c.cy + h;
    steep = true;
    m = 0;
    b = line->x1;
    divisor = line->dy;
    base = line->y1;
  } else {
    double primaryCentre, secondaryCentre;
    steep = std::fabs(line->slope) > 1;
    if (!steep) {
      m = line->slope;
      b = line->y1 - m * line->x1;
      primaryCentre = c.cx;
      secondaryCentre = c.cy;
      divisor = line->dx;
      base = line->x1;
    } else {
      // Taking x as a function of y keeps m within -1 to 1, so m * u + b does not magnify an error
      // in u.
      m = line->dx / line->dy;
      b = line->x1 - m * line->y1;
      primaryCentre = c.cy;
      secondaryCentre = c.cx;
      divisor = line->dy;
      base = line->y1;
    }
    const double e = b - secondaryCentre;
    // Putting m u + b into the circle's equation gives (A/2) u^2 + B u + S - r^2 = 0. For the line
    // y = 3 and radius 5 about the origin, A = 2, B = 0, S = 9 and q = 8, so u is -4 or 4.
    const double A = 2 * (m * m + 1);
    const double B = 2 * m * e - 2 * primaryCentre;
    const double S = primaryCentre * primaryCentre + e * e;
    if (B * B - (S - rhi * rhi) * 2 * A < 0) return 0;
    if (B * B - (S - rlo * rlo) * 2 * A <= 0) {
      // Inside the band the foot of the perpendicular from the centre stands for both crossings;
      // the root with r itself could be of a negative number here.
      u1 = u2 = -B / A;
    } else {
      const double q = std::sqrt(B * B - (S - r * r) * 2 * A);
      u1 = (-B - q) / A;
      u2 = (q - B) / A;
    }
  }

  double t1 = (u1 - base) / divisor;
  double t2 = (u2 - base) / divisor;
  // With a negative divisor the larger u is met first. The u values must move with their
  // parameters, since the point is built from u.
  if (t2 < t1) {
    std::swap(t1, t2);
    std::swap(u1, u2);
  }
  // For orientation -1 only selector -1 takes the earlier point, so selector 0 gives the later one
  // in either orientation.
  const bool takeFirst =
      (c.direction == 1 && selector == 1) || (c.direction == -1 && selector == -1);
  const double u = takeFirst ? u1 : u2;
  const double t = takeFirst ? t1 : t2;
  // Turns the distance into parameter units: a divisor of 100 makes it 5e-7.
  const double tol = std::fabs(kEndTolerance / divisor);
  if (Bounded(shape) && t < -tol) return 0;
  if (shape == kGeomShapeSegment && t > 1 + tol) return 0;

  const double v = m * u + b;
  const GeomPoint p = steep ? GeomPoint{v, u} : GeomPoint{u, v};
  if (c.arc && !Isect_OnArc(&p, c.arc)) return 0;
  if (out) *out = p;
  return 1;
}

int Isect_CircleCircle(const IsectObject* round1, const IsectObject* round2, int32_t selector,
                       GeomPoint* out) {
  Round c1, c2;
  if (!ReadRound(round1, &c1) || !ReadRound(round2, &c2)) return 0;
  const double dx = c2.cx - c1.cx;
  const double dy = c2.cy - c1.cy;
  const double D = dx * dx + dy * dy;
  if (D == 0) return 0;
  // K is negative when the circles lie too far apart or one inside the other, and 0 when they
  // touch; both selectors then give the same point.
  const double K = ((c1.r + c2.r) * (c1.r + c2.r) - D) * (D - (c1.r - c2.r) * (c1.r - c2.r));
  if (K < 0) return 0;
  const double L = c1.r * c1.r + D - c2.r * c2.r;
  const double q = std::sqrt(K);
  GeomPoint p;
  if (selector == 1) {
    // For radius 5 about both (0,0) and (6,0), D = 36, L = 36 and q = 48, which gives (3,-4); the
    // other branch gives (3,4).
    p = {c1.cx + (L * dx + q * dy) / (2 * D), c1.cy + (L * dy - q * dx) / (2 * D)};
  } else {
    p = {c1.cx + (L * dx - q * dy) / (2 * D), c1.cy + (L * dy + q * dx) / (2 * D)};
  }
  if (c1.arc && !Isect_OnArc(&p, c1.arc)) return 0;
  if (c2.arc && !Isect_OnArc(&p, c2.arc)) return 0;
  if (out) *out = p;
  return 1;
}

int Isect_OnArc(const GeomPoint* point, const ArcGeometry* arc) {
  const GeomPoint centre = {arc->cx, arc->cy};
  double a = Geom_PseudoAngle(&centre, point);
  // A full turn is 8, so an arc across the zero direction may run from 7 to 9: a point at 0.5
  // becomes 8.5 and is on it, one at 2 becomes 10 and is not.
  if (a < arc->startPseudoAngle) a += 8;
  return a <= arc->finishPseudoAngle;
}
