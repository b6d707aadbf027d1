/*
 * Finds the object under the pointer and, when it is a path, a crossing with another path close
 * by. Mouse_HitTest walks the layers of the current sketch from the highest index down and takes
 * the first shown object that is hit. If the caller passed flags, it then searches the other paths
 * and leaves the crossing in g_candidate, where Mouse_GetIntersectionCandidate reads it. Button,
 * key and move events are only handed to StandIn_Note.
 */
#include "engine/pending/mouse.h"

#include <cmath>

#include "engine/base/geom_isect.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"

namespace {

int32_t g_trackingState = 0;

constexpr double kNearCrossing = 3;

struct Candidate {
  SketchObject* first;
  SketchObject* second;
  int32_t type;
  GeomPoint point;
};
// Written by Mouse_HitTest only when a path is hit and flags were asked for; other calls leave the
// earlier crossing in place. A caller should therefore go by kHitNearCrossing before using it.
Candidate g_candidate = {};

bool IsStraight(const SketchObject* o) {
  return o->kind == kKindStraight || o->kind == kKindAxis;
}
bool IsRound(const SketchObject* o) {
  return o->kind == kKindCircle || o->kind == kKindArc;
}
bool IsPathKind(int32_t kind) {
  return kind == kKindStraight || kind == kKindCircle || kind == kKindAxis || kind == kKindArc;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap, and an empty
// rectangle on the probe's edge is not found.
bool Overlaps(const ShortRect& b, const ShortRect& probe) {
  return b.left < probe.right && probe.left < b.right && b.top < probe.bottom &&
         probe.top < b.bottom;
}

// The cheap tests run first and the kind's own hit function last. A kind without such a function
// counts as hit as soon as its bounds meet the probe.
bool Shown(SketchObject* o, ShortPoint point, const ShortRect& probe) {
  KindHitPointFn hit = ObjectKindTable[o->kind].hitPoint;
  return o->exists && o->hiddenState == kHiddenShown && !o->toolPreview &&
         Overlaps(o->bounds, probe) && (!hit || hit(point, o));
}

// The intersection of the two paths nearest the point within 3 pixels, as
// the intersection types would compute it; the straight comes first.
bool IntersectionAt(SketchObject* a, SketchObject* b, ShortPoint point) {
  // The swap changes only the local pointers, but the candidate is stored from them, so its first
  // object is the straight in a mixed pair.
  if (IsRound(a) && IsStraight(b)) {
    SketchObject* t = a;
    a = b;
    b = t;
  }
  const IsectObject va = Point_IsectView(a);
  const IsectObject vb = Point_IsectView(b);
  bool found = false;
  double best = 0;
  auto consider = [&](int ok, const GeomPoint& at, int32_t type) {
    const double dx = std::fabs(at.x - point.x);
    const double dy = std::fabs(at.y - point.y);
    // The limit holds for each axis by itself: a crossing 3 across and 3 down still counts, though
    // it is about 4.2 pixels away.
    if (!ok || dx > kNearCrossing || dy > kNearCrossing) return;
    const double d = dx * dx + dy * dy;
    // On equal distances the crossing considered first stays.
    if (found && d >= best) return;
    found = true;
    best = d;
    g_candidate = {a, b, type, at};
  };
  GeomPoint at{};
  LineGeometry la;
  LineGeometry lb;
  int32_t sa = 0;
  int32_t sb = 0;
  if (IsStraight(a) && IsStraight(b)) {
    // The chain stops at the first failure, so Isect_LineLine never sees a line geometry that was
    // not filled in.
    const int ok = Isect_StraightGeometry(&va, &la, &sa, nullptr) &&
                   Isect_StraightGeometry(&vb, &lb, &sb, nullptr) &&
                   Isect_LineLine(&la, sa, &lb, sb, &at);
    consider(ok, at, kTypeStraightsIntersection);
  } else if (IsStraight(a)) {
    if (Isect_StraightGeometry(&va, &la, &sa, nullptr)) {
      // The point is passed by reference and read only inside consider, after the intersection
      // call has filled it in, so the order in which the arguments are evaluated does not matter.
      // The signs 1 and -1 select the two crossings, each with its own type.
      consider(Isect_LineCircle(&la, sa, &vb, 1, &at), at, kTypeStraightCurveIntersection1);
      consider(Isect_LineCircle(&la, sa, &vb, -1, &at), at, kTypeStraightCurveIntersection2);
    }
  } else {
    consider(Isect_CircleCircle(&va, &vb, 1, &at), at, kTypeCurvesIntersection1);
    consider(Isect_CircleCircle(&va, &vb, -1, &at), at, kTypeCurvesIntersection2);
  }
  return found;
}

bool NearIntersection(SketchObject* path, ShortPoint point, const ShortRect& probe) {
  Sketch* sketch = g_CurrentSketch;
  // Layer 0 is never searched, here or in Mouse_HitTest.
  for (int32_t layer = kSketchLayerCount - 1; layer >= 1; --layer) {
    SketchObject* head = sketch->layerHeads[layer];
    if (!head) continue;
    SketchObject* o = head;
    // Each layer is a ring without a null end, so the walk runs until it is back at the head.
    do {
      // The search ends at the first path with a crossing in range, even if a later path crosses
      // closer to the point. The path itself is left out, as it would otherwise be intersected
      // with itself.
      if (o != path && IsPathKind(o->kind) && Obj_IsIntersectable(o) && Shown(o, point, probe) &&
          IntersectionAt(path, o, point))
        return true;
      o = o->layerNext;
    } while (o != head);
  }
  return false;
}

}  // namespace

int32_t Mouse_GetTrackingState() {
  return StandIn_Note("Mouse_GetTrackingState", nullptr, g_trackingState);
}

void Mouse_SetTrackingState(int32_t state) {
  StandIn_Note("Mouse_SetTrackingState", nullptr, state);
  g_trackingState = state;
}

SketchObject* Mouse_HitTest(ShortPoint point, SketchObject** second, int32_t includeUnselectable,
                            uint8_t* flags) {
  if (second) *second = nullptr;
  if (flags) *flags = 0;
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return nullptr;
  // Right and bottom are exclusive, so the probe covers 3 by 3 pixels: for x = 10 it runs from 9
  // up to but not including 12.
  const ShortRect probe = {static_cast<int16_t>(point.x - 1), static_cast<int16_t>(point.y - 1),
                           static_cast<int16_t>(point.x + 2), static_cast<int16_t>(point.y + 2)};
  for (int32_t layer = kSketchLayerCount - 1; layer >= 1; --layer) {
    SketchObject* head = sketch->layerHeads[layer];
    if (!head) continue;
    SketchObject* o = head;
    do {
      if ((includeUnselectable || o->selectable) && Shown(o, point, probe)) {
        if (flags && IsPathKind(o->kind)) {
          *flags = kHitOnPath;
          // Cleared before the search, so a path without a near crossing does not report the one
          // found for an earlier point.
          g_candidate = {};
          if (Obj_IsIntersectable(o) && NearIntersection(o, point, probe))
            *flags |= kHitNearCrossing;
        }
        return o;
      }
      o = o->layerNext;
    } while (o != head);
  }
  return nullptr;
}

// The outputs are written even when the answer is 0, so all four pointers must be valid.
int32_t Mouse_GetIntersectionCandidate(SketchObject** first, SketchObject** secondObject,
                                       int32_t* type, GeomPoint* point) {
  *first = g_candidate.first;
  *secondObject = g_candidate.second;
  *type = g_candidate.type;
  *point = g_candidate.point;
  return g_candidate.first != nullptr;
}
void Mouse_Move(int32_t modifiers, ShortPoint, int32_t) {
  StandIn_Note("Mouse_Move", nullptr, modifiers);
}
void Mouse_ButtonDown(int32_t modifiers, ShortPoint) {
  StandIn_Note("Mouse_ButtonDown", nullptr, modifiers);
}
void Mouse_ButtonUp(int32_t modifiers, ShortPoint) {
  StandIn_Note("Mouse_ButtonUp", nullptr, modifiers);
}
void Mouse_DoubleClick(int32_t modifiers, ShortPoint) {
  StandIn_Note("Mouse_DoubleClick", nullptr, modifiers);
}
void Mouse_ForgetLastPoint() {
  StandIn_Note("Mouse_ForgetLastPoint", nullptr, 0);
}
int32_t Key_HandleAction(int32_t key, int32_t modifier) {
  // Key 2 with modifier 1 is noted as 2 * 16 + 1 = 33.
  return StandIn_Note("Key_HandleAction", nullptr, key * 16 + modifier);
}
int32_t Mouse_GetPointerShape() {
  return StandIn_Note("Mouse_GetPointerShape", nullptr, 0);
}
