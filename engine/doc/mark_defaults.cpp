// The objects a role stands for when the user has not marked one: a centre
// and a mirror found in (or made for) the sketch.
#include "engine/doc/mark_defaults.h"

#include <cmath>

#include "engine/base/codes.h"
#include "engine/base/geom.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_sketch.h"
#include "engine/kinds/point.h"
#include "engine/model/ctype.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/pending/view_buffers.h"
#include "engine/sketch/mark.h"

namespace {

constexpr double kNoViewCentre = 100;

// The point that distances are measured from, with the rectangle it came from, so that a search
// can ask both how near an object is and whether it lies in view.
struct WindowCentre {
  double x;
  double y;
  ShortRect rect;
};

// The centre of the sketch's visible rectangle; without a view (100, 100)
// and a rectangle that holds every pixel.
WindowCentre GetWindowCentre(Sketch* sketch) {
  WindowCentre c;
  if (sketch->hostDocument) {
    ViewBuf_SyncVisibleRect(sketch);
    c.rect = sketch->visibleRect;
    c.x = (c.rect.left + c.rect.right) / 2.0;
    c.y = (c.rect.top + c.rect.bottom) / 2.0;
  } else {
    c.x = kNoViewCentre;
    c.y = kNoViewCentre;
    c.rect = {-32768, -32768, 32767, 32767};
  }
  return c;
}

// The point is rounded to pixels before the test, and the right and bottom edges are outside: with
// left 0 and right 100, pixel 99 is in and pixel 100 is out.
bool PixelInRect(double x, double y, const ShortRect& r) {
  const int16_t px = Geom_ToPixel(x);
  const int16_t py = Geom_ToPixel(y);
  return px >= r.left && px < r.right && py >= r.top && py < r.bottom;
}

// Creates a point without parents and then moves it to the given place. The result is null when
// creation fails, so callers must be ready for that.
SketchObject* NewFreePoint(double x, double y) {
  ObjCreationStatus status;
  SketchObject* point = Obj_Create(kTypeFree, nullptr, 0, 0, 1, 1, &status);
  if (point) Point_MoveTo(point, x, y, 1, nullptr, 0);
  return point;
}

// The point nearest the window centre: first among shown points inside the
// visible rectangle, then among all points; the earlier one on ties.
SketchObject* NearestPoint(Sketch* sketch, const WindowCentre& c) {
  for (int pass = 0; pass < 2; ++pass) {
    SketchObject* best = nullptr;
    double bestDistance = 0;
    for (SketchObject* o = sketch->firstObject; o; o = o->next) {
      if (o->kind != kKindPoint || !o->exists) continue;
      const auto* p = reinterpret_cast<const PointObject*>(o);
      if (pass == 0 && (o->hiddenState != kHiddenShown || !PixelInRect(p->x, p->y, c.rect))) {
        continue;
      }
      // Squared distances are enough to rank the points, so no root is taken.
      const double d = (p->x - c.x) * (p->x - c.x) + (p->y - c.y) * (p->y - c.y);
      if (!best || d < bestDistance) {
        best = o;
        bestDistance = d;
      }
    }
    if (best) return best;
  }
  return nullptr;
}

// Measures to the endless line, not to the ends of a segment. A vertical line has no usable slope
// and is handled first, which also keeps the slope formula free of it. For a line through (0, 0)
// with slope 1 and the centre (0, 2), the result is |0 - 2| / sqrt(2), about 1.41.
double DistanceToLine(const LineGeometry& line, double cx, double cy) {
  if (line.dx == 0) return std::fabs(line.x1 - cx);
  const double m = line.slope;
  return std::fabs((cx - line.x1) * m + (line.y1 - cy)) / std::sqrt(m * m + 1);
}

// A default that was not marked is shown and marked, flashing.
void AdoptDefault(SketchObject* object, int32_t slot) {
  if (object->hiddenState != kHiddenShown) Obj_ApplyHidden(object, kHiddenShown, 1);
  Mark_Set(slot, object, 1);
}

}  // namespace

// Derives a centre from another mark that is already set: the vertex of a marked angle, the first
// object of a marked ratio or the origin of a marked coordinate system. Null means that the slot
// is not set or that its object does not qualify. allowHidden is the highest hidden state still
// accepted.
SketchObject* Mark_GetDerivedCentre(int32_t slot, int32_t allowHidden) {
  SketchObject* marked = Mark_SetObject(slot);
  if (!marked) return nullptr;
  SketchObject* result = nullptr;
  if (slot == kMarkAngle3) {
    result = Mark_SetObject(kMarkAngleVertex);
  } else if (slot == kMarkRatio3) {
    result = Mark_SetObject(kMarkRatioFirst);
  } else if (slot == kMarkCoordSys) {
    SketchObject* axis = Obj_Parent(marked, 0);
    SketchObject* origin = axis ? Obj_Parent(axis, 0) : nullptr;
    if (!origin) return nullptr;
    if (origin->kind == kKindPoint) {
      result = origin;
    } else if (origin->type == kTypeCircleByCentreAndPoint ||
               origin->type == kTypeCircleByCentreAndRadius) {
      // For a coordinate system built on a circle, the circle's first parent serves as the centre.
      result = Obj_Parent(origin, 0);
    } else if (origin->hiddenState <= allowHidden) {
      // The origin comes from some other object, so there is no point to reuse. A new free point
      // is placed at the system's computed origin.
      const auto* system = reinterpret_cast<const CoordSysObject*>(marked);
      result = NewFreePoint(system->originX, system->originY);
    }
  }
  // A marked object can fail to exist at the moment, so this is tested here for the results of
  // every branch.
  if (!result || !result->exists || result->hiddenState > allowHidden) return nullptr;
  return result;
}

// Tries the marked centre first, then centres derived from other marks, then the point nearest the
// window centre, and at last a new point. Whatever is taken beyond the marked centre becomes the
// mark itself, so the next call returns it at once.
SketchObject* Mark_GetCentre(int32_t transformation) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return nullptr;
  if (SketchObject* marked = Mark_SetObject(kMarkCentre)) return marked;

  SketchObject* centre = nullptr;
  // The whole order is tried with shown objects before hidden ones are allowed, so a shown centre
  // from a later slot wins over a hidden one from an earlier slot.
  for (int32_t allow = 0; allow <= 1 && !centre; ++allow) {
    int32_t order[4];
    int32_t n = 0;
    // A rotation asks coordinate system, angle, ratio; a dilation asks coordinate system, ratio,
    // angle; a translation leaves the angle out.
    order[n++] = kMarkCoordSys;
    if (transformation == 1) order[n++] = kMarkAngle3;
    order[n++] = kMarkRatio3;
    if (transformation == 2) order[n++] = kMarkAngle3;
    for (int32_t i = 0; i < n && !centre; ++i) centre = Mark_GetDerivedCentre(order[i], allow);
  }
  if (!centre) {
    const WindowCentre c = GetWindowCentre(sketch);
    centre = NearestPoint(sketch, c);
    if (!centre) centre = NewFreePoint(c.x, c.y);
    if (!centre) return nullptr;
  }
  AdoptDefault(centre, kMarkCentre);
  return centre;
}

// Takes the marked mirror, or else the straight object or axis whose line runs nearest the window
// centre. Unlike a centre, a mirror is not created here: without a candidate the result is null
// and no mark is set.
SketchObject* Mark_GetMirror() {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return nullptr;
  if (SketchObject* marked = Mark_SetObject(kMarkMirror)) return marked;
  const WindowCentre c = GetWindowCentre(sketch);
  SketchObject* best = nullptr;
  for (int pass = 0; pass < 2 && !best; ++pass) {
    double bestDistance = 0;
    for (SketchObject* o = sketch->firstObject; o; o = o->next) {
      if ((o->kind != kKindStraight && o->kind != kKindAxis) || !o->exists) continue;
      // The second pass, which also admits objects hidden by the user, runs only when the first
      // found nothing.
      if (o->hiddenState > (pass == 0 ? kHiddenShown : kHiddenByUser)) continue;
      // Axes and straight objects both start with the straight geometry.
      const LineGeometry& line = reinterpret_cast<const StraightObject*>(o)->geometry.line;
      const double d = DistanceToLine(line, c.x, c.y);
      // The strict comparison keeps the earlier object when two lines are equally near.
      if (!best || d < bestDistance) {
        best = o;
        bestDistance = d;
      }
    }
  }
  if (best) AdoptDefault(best, kMarkMirror);
  return best;
}
