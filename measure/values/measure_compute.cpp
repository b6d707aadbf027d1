// Measure_Compute and the compute function of every measure.
#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/base/geom.h"
#include "engine/base/geom_angle.h"
#include "engine/base/prefs.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/path_class.h"
#include "measure/values/measure.h"
#include "measure/values/value_caption.h"

namespace {

// Stands for a ratio over a zero length and for the radius of a straight arc. Measure_Compute
// discards only NaN, so this stays a defined value.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Dereferences without a check: the object must be a measurement or a calculation. Measure_Compute
// has established this before it calls a compute function.
ValuePart& Value(SketchObject* object) {
  return *Measure_ValuePart(object);
}

// The answer of a compute function: the value and its defined flag.
int32_t Defined(SketchObject* object, double value) {
  // The value is written here, while the returned 1 becomes the defined flag only when
  // Measure_Compute stores it.
  Value(object).value = value;
  return 1;
}
int32_t Undefined(SketchObject* object) {
  // The 0 keeps an earlier number from lingering behind a cleared flag.
  Value(object).value = 0;
  return 0;
}

// The unit belongs to the current sketch; the program's display preferences serve when no sketch
// is current.
int32_t DistanceUnit() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.distanceUnit : g_Prefs.display.distanceUnit;
}
int32_t AngleUnit() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.angleUnit : g_Prefs.display.angleUnit;
}

double ToDistance(double pixels) {
  // Only the unit follows the sketch. The pixel scale is read from g_Prefs whichever sketch is
  // current.
  return Geom_ToSketchDistanceUnit(pixels, DistanceUnit(), g_Prefs.pixelsPerUnit);
}
double ToAngle(double radians) {
  return Geom_ToSketchAngleUnit(radians, 0, AngleUnit());
}

// A negative zero reads as "-0": it is shown as 0.
double PlainZero(double value) {
  // -0.0 == 0 holds in floating point, so both zeros take the first branch and come out positive.
  // NaN compares unequal and passes through to the check in Measure_Compute.
  return value == 0 ? 0 : value;
}

GeomPoint PointOf(const SketchObject* point) {
  // The kind is not checked here; callers pass parents that the measure's construction makes
  // points.
  const auto* p = Obj_KindRecord<PointObject>(point);
  return {p->x, p->y};
}

// Straights and axes share the geometry record.
const LineGeometry& LineOf(const SketchObject* straight) {
  return Obj_KindRecord<StraightObject>(straight)->geometry.line;
}
bool IsStraight(const SketchObject* object) {
  return object->kind == kKindStraight || object->kind == kKindAxis;
}

bool IsCircle(const SketchObject* object) {
  return object->kind == kKindCircle || object->kind == kKindCircleInterior;
}
// The radius is in pixels, and a circle and its interior read it from the same record type.
double RadiusOf(const SketchObject* circle) {
  return Obj_KindRecord<CircleObject>(circle)->circle.radius;
}

bool IsArc(const SketchObject* object) {
  return object->kind == kKindArc || object->kind == kKindArcInterior;
}
// For an arc the sweep and arc length are cached in this record, so BoundaryLength has to run
// before either is read.
ArcGeometry& ArcOf(SketchObject* arc) {
  return Obj_KindRecord<ArcObject>(arc)->arc;
}

// Brings a polygon's or an arc's cached boundary lengths up to date and
// answers the length of the whole boundary, through the object's path.
double BoundaryLength(SketchObject* object) {
  // The route goes from object class to path class to that class's length function. A gap at any
  // step gives 0 rather than a call through a null pointer.
  if (!Obj_ClassValid(object->objClass)) return 0;
  const int32_t path = ObjectClassTable[object->objClass].pathClass;
  if (path < 0 || path >= kPathClassCount || !PathClassTable[path].lengthBetween) return 0;
  // The interval 0 to 1 spans the whole path, so the answer covers the entire boundary.
  const double whole[2] = {0, 1};
  double length = 0;
  PathClassTable[path].lengthBetween(object, whole, &length);
  return length;
}

// A coordinate system: its origin and the pixels of one unit along x and y.
struct Axes {
  double originX;
  double originY;
  double unitX;
  double unitY;
};
Axes AxesOf(const SketchObject* system) {
  const auto* s = Obj_KindRecord<CoordSysObject>(system);
  return {s->originX, s->originY, s->unitX, s->unitY};
}

// The count starts at 0, so a list that reports nothing counts as no parents and fails the minimum
// counts tested by the callers.
uint16_t ParentCount(const SketchObject* object) {
  uint16_t count = 0;
  ObjList_GetCount(object->parents, &count);
  return count;
}

}  // namespace

// Also serves as the test for value objects: null means the object carries no value, and callers
// turn away on it.
ValuePart* Measure_ValuePart(SketchObject* object) {
  if (!object) return nullptr;
  if (object->kind == kKindMeasurement) return &Obj_KindRecord<MeasureObject>(object)->value;
  if (object->kind == kKindCalculation) return &Obj_KindRecord<CalcObject>(object)->value;
  return nullptr;
}

// Runs the row's compute function, settles the defined flag, then brings the caption text up to
// date or notes that it is owed.
void Measure_Compute(SketchObject* object, SketchObject** parents) {
  ValuePart* v = Measure_ValuePart(object);
  // While the caption is rebuilt the value stays as it is.
  if (!v || v->text.deferred) return;
  // A type that is not measured, or a row with no compute function such as kMeasureNone, leaves
  // value, flag and text untouched.
  const int32_t row = Measure_RowOf(object);
  if (row >= kMeasureCount || !MeasureTable[row].compute) return;
  // The flag reads 1 while the compute function runs; its answer then replaces it.
  v->defined = 1;
  v->defined = MeasureTable[row].compute(object, parents) ? 1 : 0;
  // What no number stands for (a unit length of 0 read from a file) is
  // undefined; infinities are values.
  if (std::isnan(v->value)) {
    v->value = 0;
    v->defined = 0;
  }
  // The length of a vanished segment may have ended the measurement.
  if (!object->exists) return;
  int32_t stale = 0;
  // When the text is deferred, the stale bits gather in pendingRefresh. Measure_UpdateValueText
  // clears them once it writes the text.
  if (Obj_DeferValueText(object, &stale)) {
    v->text.pendingRefresh |= stale;
  } else {
    Measure_UpdateValueText(object);
  }
}

// ------------------------------------------------------------ lengths

int32_t Measure_Length(SketchObject* object, SketchObject** parents) {
  // The length is the root of dx² + dy² in pixels, converted afterwards: dx 30 and dy 40 give 50
  // pixels.
  SketchObject* segment = parents[0];
  if (segment->exists) {
    const LineGeometry& line = LineOf(segment);
    return Defined(object, ToDistance(std::sqrt(line.dx * line.dx + line.dy * line.dy)));
  }
  // A segment whose ends have come together does not exist, yet its
  // length is 0; one that is gone for another reason takes the measurement.
  if (segment->type == kTypeSegment) {
    // Both end points must still exist. Otherwise the segment vanished because an end was lost,
    // and 0 would be a false length.
    SketchObject* a = Obj_Parent(segment, 0);
    SketchObject* b = Obj_Parent(segment, 1);
    if (a && b && a->exists && b->exists) return Defined(object, 0);
  }
  // Clearing exists makes Measure_Compute return before it touches the caption.
  object->exists = 0;
  return Undefined(object);
}

// Serves two table rows: the kind of the second parent decides between point to point and point to
// line.
int32_t Measure_Distance(SketchObject* object, SketchObject** parents) {
  const GeomPoint p = PointOf(parents[0]);
  SketchObject* other = parents[1];
  if (other->kind == kKindPoint) {
    const GeomPoint q = PointOf(other);
    return Defined(object,
                   ToDistance(std::sqrt((p.y - q.y) * (p.y - q.y) + (p.x - q.x) * (p.x - q.x))));
  }
  if (!IsStraight(other)) return Undefined(object);
  const LineGeometry& line = LineOf(other);
  // A vertical line has no finite slope, so the distance is simply the horizontal gap.
  if (line.dx == 0) return Defined(object, ToDistance(std::fabs(line.x1 - p.x)));
  const double a = line.slope;
  // The numerator is the vertical gap between the point and the line; dividing by the root of a² +
  // 1 makes it perpendicular. For a line through (0,0) with slope 1 and a point at (10,0) it is 10
  // / 1.414 = 7.07 pixels. The line is taken as endless, so a foot beyond a segment's end still
  // counts.
  return Defined(
      object, ToDistance(std::fabs((p.x - line.x1) * a + (line.y1 - p.y)) / std::sqrt(a * a + 1)));
}

int32_t Measure_Perimeter(SketchObject* object, SketchObject** parents) {
  SketchObject* interior = parents[0];
  // Circle interiors are turned away here; Measure_Circumference handles them from the radius
  // alone.
  if (interior->kind != kKindPolygon && interior->kind != kKindArcInterior) {
    return Undefined(object);
  }
  return Defined(object, ToDistance(BoundaryLength(interior)));
}

int32_t Measure_Circumference(SketchObject* object, SketchObject** parents) {
  if (!IsCircle(parents[0])) return Undefined(object);
  return Defined(object, ToDistance(2 * kGeomPi * RadiusOf(parents[0])));
}

// ------------------------------------------------------------- angles

int32_t Measure_Angle(SketchObject* object, SketchObject** parents) {
  const GeomPoint a = PointOf(parents[0]);
  // The second parent is the vertex, so the order of the parents decides the sign as well as the
  // corner.
  const GeomPoint vertex = PointOf(parents[1]);
  const GeomPoint b = PointOf(parents[2]);
  double angle = 0;
  if (!Geom_AngleOfThreePoints(&a, &vertex, &b, &angle, nullptr, nullptr, nullptr, nullptr)) {
    return Undefined(object);
  }
  return Defined(object, ToAngle(-angle));
}

// Adds one turn at most, so the two angles must lie within a turn of each other. From 3π/2 to π/2
// the difference is -π and the sweep becomes π; equal angles give 0.
double Measure_SweepAngle(double start, double end) {
  const double sweep = end - start;
  return sweep < 0 ? sweep + kGeomTwoPi : sweep;
}

// Parents are the circle, then A, B and perhaps C. The result is a signed angle in radians seen
// from the centre; on failure it returns 0 and leaves the angle unwritten.
int32_t Measure_ArcAngleOnCircle(SketchObject* const* parents, int32_t count, double* angle) {
  if (count < 3) return 0;
  const auto& circle = Obj_KindRecord<CircleObject>(parents[0])->circle;
  const GeomPoint centre = {circle.cx, circle.cy};
  const GeomPoint a = PointOf(parents[1]);
  const GeomPoint b = PointOf(parents[2]);
  double toB = 0;
  if (!Geom_AngleOfThreePoints(&a, &centre, &b, &toB, nullptr, nullptr, nullptr, nullptr)) {
    return 0;
  }
  // With two points the signed angle from A to B is the answer as it stands. Only a third point
  // can ask for the longer way round.
  if (count < 4) {
    *angle = toB;
    return 1;
  }
  const GeomPoint c = PointOf(parents[3]);
  double toC = 0;
  if (!Geom_AngleOfThreePoints(&a, &centre, &c, &toC, nullptr, nullptr, nullptr, nullptr)) {
    return 0;
  }
  // The arc runs from A through B: C lies beyond B the same way round.
  const int32_t signB = (toB > 0) - (toB < 0);
  const int32_t signC = (toC > 0) - (toC < 0);
  // Each case keeps the direction in which B is met. With B at -1 and C at -2, C lies beyond B and
  // -2 stands. With B at -2 and C at -1, C comes first, so the way through B runs the other way:
  // -1 + 2π = 5.28. With B at 1 and C at -2, the path continues past the half turn: -2 + 2π =
  // 4.28.
  if (signB < 0 && signC < 0) {
    *angle = toC >= toB ? toC + kGeomTwoPi : toC;
  } else if (signB > 0 && signC > 0) {
    *angle = toC > toB ? toC : toC - kGeomTwoPi;
  } else {
    *angle = toC < 0 ? toC + kGeomTwoPi : toC - kGeomTwoPi;
  }
  return 1;
}

int32_t Measure_ArcAngle(SketchObject* object, SketchObject** parents) {
  SketchObject* first = parents[0];
  if (IsArc(first)) {
    // Called for its effect, not its answer: it refreshes the cached sweep that the next line
    // reads. Without it the angle could belong to an earlier shape.
    BoundaryLength(first);
    return Defined(object, ToAngle(ArcOf(first).sweep));
  }
  if (first->kind != kKindCircle) return Undefined(object);
  double angle = 0;
  // The parent count picks the form: three for a circle with two points, four for a circle with
  // three.
  if (!Measure_ArcAngleOnCircle(parents, ParentCount(object), &angle)) return Undefined(object);
  // Negating an angle of 0 yields a negative zero, which PlainZero removes.
  return Defined(object, PlainZero(ToAngle(-angle)));
}

int32_t Measure_ArcLength(SketchObject* object, SketchObject** parents) {
  SketchObject* first = parents[0];
  if (IsArc(first)) {
    // Has to precede the read of arcLength, which is a cached value.
    BoundaryLength(first);
    return Defined(object, ToDistance(ArcOf(first).arcLength));
  }
  if (first->kind != kKindCircle) return Undefined(object);
  double angle = 0;
  if (!Measure_ArcAngleOnCircle(parents, ParentCount(object), &angle)) return Undefined(object);
  // The angle carries a direction, a length does not, hence the absolute value: radius 100 and
  // angle -1.5 give 150 pixels.
  return Defined(object, ToDistance(std::fabs(RadiusOf(first) * angle)));
}

// -------------------------------------------------------------- areas

int32_t Measure_Area(SketchObject* object, SketchObject** parents) {
  SketchObject* region = parents[0];
  if (IsCircle(region)) {
    // The radius is converted before squaring, so the result comes out in square units without a
    // second conversion.
    const double r = ToDistance(RadiusOf(region));
    return Defined(object, kGeomPi * r * r);
  }
  if (region->kind == kKindPolygon) {
    const auto* polygon = Obj_KindRecord<PolygonObject>(region);
    // A polygon without a vertex array counts as having no vertices, and its area is 0.
    const uint32_t n = polygon->vertices ? polygon->count : 0;
    // The length of one pixel in the sketch's unit; squared, it turns square pixels into square
    // units.
    const double u = ToDistance(1);
    double sum = 0;
    // Sums the cross products of neighbouring vertices, which is twice the signed area. The square
    // (0,0), (10,0), (10,10), (0,10) gives 0 + 100 + 100 + 0 = 200, so 100 square pixels. The
    // absolute value drops the winding direction; where a boundary crosses itself, oppositely
    // wound parts count against each other.
    for (uint32_t i = 0; i < n; ++i) {
      const PolyVertex& p = polygon->vertices[i];
      // The last vertex pairs with the first, which closes the boundary.
      const PolyVertex& q = polygon->vertices[i + 1 < n ? i + 1 : 0];
      sum += q.y * p.x - q.x * p.y;
    }
    return Defined(object, u * u * std::fabs(sum) * 0.5);
  }
  if (region->kind == kKindArcInterior) {
    ArcGeometry& arc = ArcOf(region);
    // An interior over three points in a line encloses nothing.
    if (arc.orientation == kArcOrientationStraight) return Defined(object, 0);
    const double r = ToDistance(arc.radius);
    const double theta = Measure_SweepAngle(arc.startAngle, arc.endAngle);
    // An arc segment is the sector less the triangle on its chord. With r = 2 and theta = π the
    // sine is 0 and half the disc remains, 6.28. Past a half turn the sine is negative, so the
    // triangle is added.
    if (region->objClass == kClassArcSegment) {
      return Defined(object, 0.5 * (theta * r * r - r * r * std::sin(theta)));
    }
    return Defined(object, 0.5 * theta * r * r);
  }
  return Undefined(object);
}

// ------------------------------------------------ slopes, radii, ratios

int32_t Measure_Slope(SketchObject* object, SketchObject** parents) {
  if (!IsStraight(parents[0])) return Undefined(object);
  const LineGeometry& line = LineOf(parents[0]);
  // Unlike a ratio over zero, a vertical slope is undefined and not infinite.
  if (line.dx == 0) return Undefined(object);
  // Pixel y grows downwards, so the sign is turned to make a line rising to the right positive.
  return Defined(object, PlainZero(-line.slope));
}

int32_t Measure_Radius(SketchObject* object, SketchObject** parents) {
  SketchObject* first = parents[0];
  if (IsCircle(first)) return Defined(object, ToDistance(RadiusOf(first)));
  if (!IsArc(first)) return Undefined(object);
  const ArcGeometry& arc = ArcOf(first);
  // Returned without unit conversion, since the stored radius is not used for a straight arc.
  if (arc.orientation == kArcOrientationStraight) return Defined(object, kInfinity);
  return Defined(object, ToDistance(arc.radius));
}

int32_t Measure_Ratio(SketchObject* object, SketchObject** parents) {
  SketchObject* first = parents[0];
  if (first->kind == kKindPoint && ParentCount(object) >= 3) {
    const GeomPoint p0 = PointOf(first);
    const GeomPoint p1 = PointOf(parents[1]);
    const GeomPoint p2 = PointOf(parents[2]);
    double factor = 0;
    // Here only the factor is asked for; the angle output is null.
    if (Geom_AngleOfThreePoints(&p1, &p0, &p2, nullptr, &factor, nullptr, nullptr, nullptr)) {
      return Defined(object, factor);
    }
    // P0P1 has no length: P2 away from the point is infinitely far.
    if (Geom_PointsEqual(&p0, &p1) && !Geom_PointsEqual(&p1, &p2)) {
      return Defined(object, kInfinity);
    }
    // Reached when all three points coincide, where no ratio can be named, or when the helper
    // fails for another reason.
    return Undefined(object);
  }
  if (IsStraight(first) && ParentCount(object) >= 2 && IsStraight(parents[1])) {
    const LineGeometry& a = LineOf(first);
    const LineGeometry& b = LineOf(parents[1]);
    // Squared lengths are kept so that one root suffices: (30,40) over (6,8) is 2500 / 100 = 25,
    // so 5. Pixel scale cancels out and no unit conversion is needed.
    const double over = a.dx * a.dx + a.dy * a.dy;
    const double under = b.dx * b.dx + b.dy * b.dy;
    if (under == 0) {
      // Zero over zero has no answer, while any real length over zero is infinite.
      if (a.dx == 0 && a.dy == 0) return Undefined(object);
      return Defined(object, kInfinity);
    }
    return Defined(object, std::sqrt(over / under));
  }
  return Undefined(object);
}

// ------------------------------------------------------- coordinates

int32_t Measure_CoordX(SketchObject* object, SketchObject** parents) {
  const GeomPoint p = PointOf(parents[0]);
  const Axes axes = AxesOf(parents[1]);
  // Measured in the system's own unit, not the preferred distance unit: x 150 with origin 100 and
  // unit 25 gives 2.
  return Defined(object, (p.x - axes.originX) / axes.unitX);
}

int32_t Measure_CoordY(SketchObject* object, SketchObject** parents) {
  const GeomPoint p = PointOf(parents[0]);
  const Axes axes = AxesOf(parents[1]);
  // The sign is turned because pixel y grows downwards: 50 pixels above the origin with a unit of
  // 25 gives 2. A point level with the origin would otherwise read as -0.
  return Defined(object, PlainZero(-(p.y - axes.originY) / axes.unitY));
}

int32_t Measure_CoordDistance(SketchObject* object, SketchObject** parents) {
  const GeomPoint a = PointOf(parents[0]);
  const GeomPoint b = PointOf(parents[1]);
  const Axes axes = AxesOf(parents[2]);
  // Each difference is scaled by its own axis before squaring, as the two units may differ. 60
  // pixels at 20 per unit and 40 at 10 per unit make 3 and 4, so the distance is 5.
  const double dy = (a.y - b.y) / axes.unitY;
  const double dx = (a.x - b.x) / axes.unitX;
  return Defined(object, std::sqrt(dy * dy + dx * dx));
}

int32_t Measure_CoordSlope(SketchObject* object, SketchObject** parents) {
  if (!IsStraight(parents[0])) return Undefined(object);
  const LineGeometry& line = LineOf(parents[0]);
  if (line.dx == 0) return Undefined(object);
  const Axes axes = AxesOf(parents[1]);
  // The pixel slope is rescaled by the ratio of the units. A pixel slope of -1 with unitX 20 and
  // unitY 10 gives 2: one unit across spans 20 pixels, which is two units up.
  return Defined(object, PlainZero(-line.slope * (axes.unitX / axes.unitY)));
}
