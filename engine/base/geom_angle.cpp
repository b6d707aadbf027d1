/*
 * Measures angles, projections and directions and converts their units, keeping no state. The
 * three-point angle derives its outputs from one dot and one cross product, treating values near
 * zero as zero to reject degenerate triples. The work is done in radians and pixels; conversion
 * happens at the boundary, for distances through a factor table that Geom_PixelsPerUnit fills and
 * callers pass back in.
 */
#include "engine/base/geom_angle.h"

#include <cmath>

namespace {

// Dot and cross products this close to zero count as zero.
bool IsSmall(double v) {
  return v > -0.0004 && v < 0.0004;
}

}  // namespace

int Geom_AngleOfThreePoints(const GeomPoint* p1, const GeomPoint* vertex, const GeomPoint* p2,
                            double* angle, double* factor, double* cosine, double* sine,
                            int32_t* orientation) {
  const double ux = p1->x - vertex->x, uy = p1->y - vertex->y;
  const double wx = p2->x - vertex->x, wy = p2->y - vertex->y;
  const double dot = ux * wx + uy * wy;
  const double cross = ux * wy - uy * wx;
  const double lengthSquared = ux * ux + uy * uy;
  const bool crossSmall = IsSmall(cross);
  const bool dotSmall = IsSmall(dot);

  if (orientation) *orientation = crossSmall ? 0 : (cross > 0 ? 1 : -1);
  if (IsSmall(lengthSquared)) return 0;
  if (factor) *factor = dot / lengthSquared;
  if (cosine || sine) {
    // This sum equals the product of both squared lengths, so a single root normalises dot and
    // cross together.
    const double normSquared = cross * cross + dot * dot;
    if (IsSmall(normSquared)) return 0;
    const double n = std::sqrt(normSquared);
    if (cosine) *cosine = dot / n;
    if (sine) *sine = cross / n;
  }
  if (angle) {
    // The arctangent covers only a half turn, so a negative dot shifts it by pi towards the side
    // of cross. With rays (1,0) and (-1,1), dot is -1 and cross 1: -pi/4 becomes 3pi/4.
    if (!dotSmall) {
      double a = std::atan(cross / dot);
      if (dot < 0) a += cross >= 0 ? kGeomPi : -kGeomPi;
      *angle = a;
    } else if (!crossSmall) {
      *angle = cross > 0 ? kGeomHalfPi : -kGeomHalfPi;
    } else {
      return 0;
    }
  }
  // On a collinear triple, dot equals the squared length exactly when p2 is on p1. The other
  // requested outputs are already written when this answers 0.
  if (orientation && crossSmall) {
    // Collinear: degenerate when p2 sits on the vertex or on p1.
    if (dotSmall || IsSmall(lengthSquared - dot)) return 0;
  }
  return 1;
}

// dx and dy must not both be zero, because t is found by dividing by one of them.
double Geom_ProjectOntoLine(const GeomPoint* point, GeomPoint* out, const GeomPoint* base,
                            double dx, double dy, double slope, int clampBelow, int clampAbove) {
  GeomPoint foot;
  // A vertical line is handled apart because its infinite slope would turn the general formula
  // into not-a-number. With base (0,0), slope 1 and point (4,0), that formula gives the foot
  // (2,2).
  if (dx == 0) {
    foot = {base->x, point->y};
  } else {
    const double m = slope;
    const double d = m * m + 1;
    foot.x = (m * point->y + point->x + m * m * base->x - m * base->y) / d;
    foot.y = (base->y - m * base->x + m * point->x + m * m * point->y) / d;
  }
  // Measured along the larger component, so that the division is sound.
  const double t = (dx == 0 || std::fabs(dx) <= std::fabs(dy)) ? (foot.y - base->y) / dy
                                                               : (foot.x - base->x) / dx;
  if (clampBelow && t < 0) {
    *out = *base;
    return 0;
  }
  if (clampAbove && t > 1) {
    *out = {base->x + dx, base->y + dy};
    return 1;
  }
  *out = foot;
  return t;
}

double Geom_PseudoAngle(const GeomPoint* origin, const GeomPoint* point) {
  const double dx = point->x - origin->x;
  const double dy = point->y - origin->y;
  const double a = std::fabs(dx);
  const double b = std::fabs(dy);
  // q rises from 0 on the x axis to 2 on the y axis, passing 1 at the diagonal; the returns mirror
  // it into each quadrant. For dx -1 and dy 1, q is 1 and the answer 3.
  const double q = a > b ? b / a : 2 - a / b;
  if (dx >= 0) return dy >= 0 ? q : 8 - q;
  return dy > 0 ? 4 - q : 4 + q;
}

void Geom_SnapDirection15(const GeomPoint* origin, GeomPoint* point) {
  if (Geom_PointsEqual(origin, point)) return;
  const double dx = point->x - origin->x;
  const double dy = point->y - origin->y;
  const double r = std::sqrt(dx * dx + dy * dy);
  const double a = std::atan2(dy, dx);
  // Adding a half before the floor rounds to the nearest step: 50 degrees is 3.33 steps, which
  // becomes 3, or 45 degrees.
  const double k = std::floor(a * 3.8197186342054796 + 0.5);  // steps of 15 degrees
  const double snapped = k * 0.26179938779915;
  point->x = origin->x + r * std::cos(snapped);
  point->y = origin->y + r * std::sin(snapped);
}

double Geom_AngleToRadians(double value, int32_t unit) {
  switch (unit) {
    case kGeomAngleRadians:
      return value;
    case kGeomAngleDegrees:
    case kGeomAngleDirectedDegrees:
      return value * kGeomRadiansPerDegree;
    default:
      return 0;
  }
}

double Geom_ToSketchAngleUnit(double radians, int32_t forceDirected, int32_t sketchAngleUnit) {
  int32_t unit = sketchAngleUnit;
  // Only plain degrees need promoting, since radians keep their sign anyway. Unforced, -30 degrees
  // comes out as 30.
  if (forceDirected && unit == kGeomAngleDegrees) unit = kGeomAngleDirectedDegrees;
  switch (unit) {
    case kGeomAngleRadians:
      return radians;
    case kGeomAngleDegrees:
      return std::fabs(radians * kGeomDegreesPerRadian);
    case kGeomAngleDirectedDegrees:
      return radians * kGeomDegreesPerRadian;
    default:
      return 0;
  }
}

void Geom_PixelsPerUnit(double resolution, double pixelsPerUnit[kGeomDistanceUnitCount]) {
  pixelsPerUnit[kGeomDistancePixels] = 1.0;
  // At 100 pixels per inch a centimetre is about 39.37 pixels.
  pixelsPerUnit[kGeomDistanceCentimetres] = resolution * kGeomInchesPerCentimetre;
  pixelsPerUnit[kGeomDistanceInches] = resolution;
}

namespace {

bool UnitInTable(int32_t unit) {
  return unit >= 0 && unit < kGeomDistanceUnitCount;
}

}  // namespace

double Geom_ToDistanceUnit(double pixels, int32_t unit, const double* pixelsPerUnit) {
  // Pixels are answered before the table is read, so pixelsPerUnit matters only for the other
  // units.
  if (unit == kGeomDistancePixels) return pixels;
  if (!UnitInTable(unit)) return 0;
  return pixels / pixelsPerUnit[unit];
}

double Geom_FromDistanceUnit(double value, int32_t unit, const double* pixelsPerUnit) {
  if (unit == kGeomDistancePixels) return value;
  if (!UnitInTable(unit)) return 0;
  return value * pixelsPerUnit[unit];
}

double Geom_ToSketchDistanceUnit(double pixels, int32_t sketchDistanceUnit,
                                 const double* pixelsPerUnit) {
  return Geom_ToDistanceUnit(pixels, sketchDistanceUnit, pixelsPerUnit);
}
