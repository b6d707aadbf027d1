// Intersection points: the straight-straight, straight-curve and
// curve-curve constructions over the intersection geometry, and the view of
// a sketch object the intersections read.
#include "engine/base/geom_isect.h"
#include "engine/kinds/point.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"

namespace {

// Selector of the first point of a pair; the second takes the other one.
constexpr int32_t kFirstOfPair = 1;
// The construction types of the first points of the pairs.

void SetResult(SketchObject* object, int found, const GeomPoint& at) {
  object->exists = found ? 1 : 0;
  if (!found) return;  // the last position stays
  auto* p = Obj_KindRecord<PointObject>(object);
  p->x = at.x;
  p->y = at.y;
  Point_UpdatePixelBounds(object);
}

// A parent that is read as a segment: a straight object or axis, or an arc
// whose points are collinear. Circles are always round.
bool AsStraight(const IsectObject& view, LineGeometry* line, int32_t* shape) {
  if (view.kind == kKindCircle) return false;
  return Isect_StraightGeometry(&view, line, shape, nullptr) != 0;
}

// The line against the round object with `selector`, else with the other
// selector: when only one point of the pair lies on a bounded object, both
// points of the pair sit there.
int LineRound(const LineGeometry& line, int32_t shape, const IsectObject& round, int32_t selector,
              GeomPoint* at) {
  return Isect_LineCircle(&line, shape, &round, selector, at) ||
         Isect_LineCircle(&line, shape, &round, -selector, at);
}

}  // namespace

IsectObject Point_IsectView(const SketchObject* object) {
  IsectObject view{object->kind, 0, nullptr};
  if (Obj_ClassValid(object->objClass))
    view.shapeClass = ObjectClassTable[object->objClass].shapeClass;
  switch (object->kind) {
    case kKindStraight:
      view.geometry = &Obj_KindRecord<StraightObject>(object)->geometry.line;
      break;
    case kKindAxis:
      view.geometry = &Obj_KindRecord<AxisObject>(object)->geometry.line;
      break;
    case kKindCircle:
    case kKindCircleInterior:
      view.geometry = &Obj_KindRecord<CircleObject>(object)->circle;
      break;
    case kKindArc:
    case kKindArcInterior:
      view.geometry = &Obj_KindRecord<ArcObject>(object)->arc;
      break;
    default:
      view.kind = -1;  // nothing the intersections accept
      break;
  }
  return view;
}

void Point_ComputeLineLineIntersection(SketchObject* object, SketchObject** parents) {
  const IsectObject a = Point_IsectView(parents[0]);
  const IsectObject b = Point_IsectView(parents[1]);
  LineGeometry la;
  LineGeometry lb;
  int32_t sa = 0;
  int32_t sb = 0;
  GeomPoint at{};
  const int found = Isect_StraightGeometry(&a, &la, &sa, nullptr) &&
                    Isect_StraightGeometry(&b, &lb, &sb, nullptr) &&
                    Isect_LineLine(&la, sa, &lb, sb, &at);
  SetResult(object, found, at);
}

void Point_ComputeLineCurveIntersection(SketchObject* object, SketchObject** parents) {
  const int32_t selector =
      object->type == kTypeStraightCurveIntersection1 ? kFirstOfPair : -kFirstOfPair;
  const IsectObject straight = Point_IsectView(parents[0]);
  const IsectObject curve = Point_IsectView(parents[1]);
  LineGeometry line;
  int32_t shape = 0;
  GeomPoint at{};
  int found = 0;
  if (Isect_StraightGeometry(&straight, &line, &shape, nullptr)) {
    LineGeometry piece;
    int32_t pieceShape = 0;
    if (AsStraight(curve, &piece, &pieceShape)) {
      found = Isect_LineLine(&piece, pieceShape, &line, shape, &at);
    } else {
      found = LineRound(line, shape, curve, selector, &at);
    }
  }
  SetResult(object, found, at);
}

void Point_ComputeCurveCurveIntersection(SketchObject* object, SketchObject** parents) {
  const int32_t s = object->type == kTypeCurvesIntersection1 ? kFirstOfPair : -kFirstOfPair;
  const IsectObject first = Point_IsectView(parents[0]);
  const IsectObject second = Point_IsectView(parents[1]);
  LineGeometry l1;
  LineGeometry l2;
  int32_t s1 = 0;
  int32_t s2 = 0;
  const bool straight1 = AsStraight(first, &l1, &s1);
  const bool straight2 = AsStraight(second, &l2, &s2);
  GeomPoint at{};
  int found;
  if (straight1 && straight2) {
    found = Isect_LineLine(&l1, s1, &l2, s2, &at);
  } else if (straight1 || straight2) {
    // The pair is named from the first parent's side, so the selector turns
    // when the straight piece is the first parent.
    const int32_t t = straight1 ? -s : s;
    found = straight1 ? LineRound(l1, s1, second, -t, &at) : LineRound(l2, s2, first, -t, &at);
  } else {
    found =
        Isect_CircleCircle(&first, &second, s, &at) || Isect_CircleCircle(&first, &second, -s, &at);
  }
  SetResult(object, found, at);
}
