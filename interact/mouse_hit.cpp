// Hit testing for the mouse: the topmost object under the pointer layer by
// layer, the selected object beneath it, labels and axis ticks, crossings of
// paths near the pointer, and what the selection rectangle covers.
#include <cmath>

#include "engine/base/geom.h"
#include "engine/commands/locus_commands.h"
#include "engine/graph/obj_sketch.h"
#include "engine/kinds/arc.h"
#include "engine/kinds/circle.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/picture.h"
#include "engine/kinds/polygon.h"
#include "engine/kinds/straight.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/sketch_internal.h"
#include "interact/buttons.h"
#include "interact/mouse.h"
#include "interact/mouse_internal.h"
#include "text/captions.h"
#include "text/labels.h"

namespace {

constexpr int32_t kLayerButtons = 9;  // action buttons: walked from the ring head always
// The layer by layer searches run from here down to 1, so layerHeads and layerLastSelected must
// reach index 11, and layer 0 is passed over.
constexpr int32_t kLayerTop = 11;

struct Candidate {
  SketchObject* first = nullptr;
  SketchObject* second = nullptr;
  int32_t type = 0;
  GeomPoint point{};
};
// Mouse_IntersectionAt fills this and Mouse_NearIntersection clears it before searching. A hit
// that tests no path for crossings leaves the previous pair in place, so the content belongs to
// the latest hit when kHitNearCrossing is set.
Candidate g_candidate;

// The three-by-three pixel probe around the pointer (right and bottom exclusive).
ShortRect ProbeAround(ShortPoint p) {
  // A pointer at (10, 20) gives 9, 19, 12, 22, which covers columns 9 to 11 and rows 19 to 21.
  return {static_cast<int16_t>(p.x - 1), static_cast<int16_t>(p.y - 1),
          static_cast<int16_t>(p.x + 2), static_cast<int16_t>(p.y + 2)};
}

bool Dimmed(const SketchObject* o) {
  return (o->colourState & kColourStateHitWithMark26) != 0 && !Mark_HasBit(kMarkLastBit, o);
}

// What every object under the pointer must be: there, shown, not a tool's
// preview, not dimmed (unless it carries bit mark 26), near the pointer by
// its bounds and by its kind's own test.
bool AcceptsPoint(SketchObject* o, const ShortRect& probe, ShortPoint p, int32_t withUnselectable) {
  if (!o->exists || o->hiddenState != kHiddenShown || o->toolPreview) return false;
  if (Dimmed(o)) return false;
  if (!Geom_RectsOverlap(&o->bounds, &probe)) return false;
  if (!withUnselectable && !o->selectable) return false;
  KindHitPointFn hit = Sketch_Kind(o).hitPoint;
  return hit && hit(p, o);
}

bool IsStraightKind(int32_t kind) {
  return kind == kKindStraight || kind == kKindAxis;
}

// The point a type of intersection gives for the pair, computed as the
// intersection point itself would compute it.
bool CrossingOf(int32_t type, SketchObject* a, SketchObject* b, GeomPoint* at) {
  CTypeComputeFn compute = ConstructionTypeTable[type].compute;
  if (!compute) return false;
  // The scratch point lives on the stack and carries the type and kind a real intersection point
  // would have. It starts zeroed, so exists is false until compute sets it, and a pair that yields
  // nothing is rejected below.
  PointObject scratch{};
  scratch.header.type = type;
  scratch.header.kind = kKindPoint;
  SketchObject* parents[2] = {a, b};
  compute(&scratch.header, parents);
  if (!scratch.header.exists || !std::isfinite(scratch.x) || !std::isfinite(scratch.y))
    return false;
  at->x = scratch.x;
  at->y = scratch.y;
  return true;
}

bool Near(const GeomPoint& at, ShortPoint p) {
  // The reach is a square, not a circle: with a reach of 3, an offset of 3 across and 3 down is
  // accepted although the distance is about 4.24.
  return std::fabs(at.x - p.x) <= kMouseCrossingReach &&
         std::fabs(at.y - p.y) <= kMouseCrossingReach;
}

// The flags of the first object found.
uint8_t FlagsOf(SketchObject* o, ShortPoint p, const ShortRect& probe) {
  uint8_t flags = 0;
  switch (o->kind) {
    case kKindButton:
      if (Button_HitPressArea(o, p)) flags |= kHitButtonArea;
      break;
    case kKindLocus:
      // A locus that is not a path leaves the switch without path flags, but its domain end is
      // still tested below.
      if (!Locus_IsPath(o)) break;
      [[fallthrough]];
    case kKindStraight:
    case kKindCircle:
    case kKindAxis:
    case kKindArc:
      flags |= kHitOnPath;
      // Besides answering, the call stores the crossing pair in g_candidate, which
      // Mouse_GetIntersectionCandidate hands out afterwards.
      if (Obj_IsIntersectable(o) && Mouse_NearIntersection(p, &probe, o)) flags |= kHitNearCrossing;
      break;
    case kKindPolygon:
      if (Poly_HitTestOutline(p, o)) flags |= kHitOnPath;
      break;
    case kKindArcInterior:
      if (Arc_HitTestRegionEdge(p, o)) flags |= kHitOnPath;
      break;
    case kKindCircleInterior:
      if (Circle_HitTestOutline(p, o)) flags |= kHitOnPath;
      break;
    default:
      break;
  }
  if (o->kind == kKindLocus && Locus_HitDomainEnd(o, p)) flags |= kHitDomainEnd;
  int which = 0;
  if (o->kind == kKindPicture && Picture_HitHandle(o, p, &which)) flags |= kHitPictureHandle;
  if (o->kind == kKindTextBox && Caption_HitWidthHandle(o, p)) flags |= kHitWidthHandle;
  return flags;
}

// Calls visit(o) for each object of the layer's ring from the one after
// `start` round to `start` itself; stops when visit answers true.
template <typename Visit>
bool WalkRingFrom(SketchObject* start, Visit visit) {
  // For a ring A, B, C with start B the order is C, A, B. An empty ring answers false.
  if (!start) return false;
  SketchObject* o = start;
  do {
    // The link is read from the object just visited and the loop ends on reaching start again, so
    // visit must not relink the ring.
    o = o->layerNext;
    if (visit(o)) return true;
  } while (o != start);
  return false;
}

SketchObject* HitAxisTick(ShortPoint p) {
  const int32_t layer = ObjectKindTable[kKindAxis].layer;
  SketchObject* found = nullptr;
  WalkRingFrom(g_CurrentSketch->layerHeads[layer], [&](SketchObject* o) {
    if (o->kind != kKindAxis || !Sketch_ObjectShown(o)) return false;
    if (!Geom_PointInRect(&p, &o->bounds)) return false;
    double value = 0;
    double offset = 0;
    if (!Straight_HitAxisTick(o, p, &value, &offset)) return false;
    found = o;
    return true;
  });
  return found;
}

}  // namespace

// Searches from the top layer down and stops at the first layer with a hit, so second comes from
// the same ring as the result. Labels and axis ticks are tried when no object was hit directly.
// Both out values are reset first and so are defined even without a current sketch.
SketchObject* Mouse_HitTest(ShortPoint point, SketchObject** second, int32_t withUnselectable,
                            uint8_t* flags) {
  if (second) *second = nullptr;
  if (flags) *flags = 0;
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return nullptr;
  const ShortRect probe = ProbeAround(point);
  for (int32_t layer = kLayerTop; layer >= 1; --layer) {
    SketchObject* head = sketch->layerHeads[layer];
    if (!head) continue;
    // Starting at the object last selected in the layer puts it at the end of the walk, so where
    // objects overlap the next one is found instead of the same one. With A, B, C all under the
    // pointer and A last selected, the walk answers B.
    SketchObject* start = head;
    if (layer != kLayerButtons && sketch->layerLastSelected[layer])
      start = sketch->layerLastSelected[layer];
    SketchObject* first = nullptr;
    WalkRingFrom(start, [&](SketchObject* o) {
      if (!AcceptsPoint(o, probe, point, withUnselectable)) return false;
      if (!first) {
        first = o;
        if (flags) *flags = FlagsOf(o, point, probe);
        if (!second || !sketch->selection) return true;
      }
      // The first object takes this test too, so second equals the result when the object found
      // first is itself selected.
      if (Sel_IsSelected(o)) {
        *second = o;
        return true;
      }
      return false;
    });
    if (first) return first;
  }
  // A label or tick hit is told from a hit on the object itself by its flag, so a caller that
  // passes no flags gets no such answer.
  if (!flags) return nullptr;
  if (SketchObject* owner = Mouse_HitLabel(point)) {
    *flags = kHitLabel;
    return owner;
  }
  if (SketchObject* axis = HitAxisTick(point)) {
    *flags = kHitAxisTick;
    return axis;
  }
  return nullptr;
}

SketchObject* Mouse_HitLabel(ShortPoint point) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return nullptr;
  for (int32_t layer = kLayerTop; layer >= 1; --layer) {
    SketchObject* found = nullptr;
    WalkRingFrom(sketch->layerHeads[layer], [&](SketchObject* o) {
      if (!Sketch_ObjectShown(o) || !Sketch_OwnLabelShown(o)) return false;
      ShortRect rect;
      if (!Label_GetRect(o, &rect) || !Geom_PointInRect(&point, &rect)) return false;
      found = o;
      return true;
    });
    if (found) return found;
  }
  return nullptr;
}

int32_t Mouse_GetIntersectionCandidate(SketchObject** first, SketchObject** second, int32_t* type,
                                       GeomPoint* point) {
  if (first) *first = g_candidate.first;
  if (second) *second = g_candidate.second;
  if (type) *type = g_candidate.type;
  if (point) *point = g_candidate.point;
  return g_candidate.first ? 1 : 0;
}

int32_t Mouse_IntersectionAt(SketchObject* a, SketchObject* b, ShortPoint point) {
  // Straights come first: the intersection types name them as first parent.
  if (!IsStraightKind(a->kind) && IsStraightKind(b->kind)) std::swap(a, b);
  // Two straights cross at one point, a pair with a curve at up to two. Each possibility has its
  // own construction type, so both are computed and compared.
  int32_t types[2] = {kTypeCurvesIntersection1, kTypeCurvesIntersection2};
  int32_t typeCount = 2;
  if (IsStraightKind(a->kind) && IsStraightKind(b->kind)) {
    types[0] = kTypeStraightsIntersection;
    typeCount = 1;
  } else if (IsStraightKind(a->kind)) {
    types[0] = kTypeStraightCurveIntersection1;
    types[1] = kTypeStraightCurveIntersection2;
  }
  bool found = false;
  double best = 0;
  for (int32_t i = 0; i < typeCount; ++i) {
    GeomPoint at;
    if (!CrossingOf(types[i], a, b, &at) || !Near(at, point)) continue;
    const double distance = std::hypot(at.x - point.x, at.y - point.y);
    // With the pointer at (10, 10) and crossings at (12, 10) and (11, 10), distance 2 is stored
    // first and then replaced by distance 1; on a tie the first type stays. When neither is near,
    // g_candidate keeps what it had.
    if (found && distance >= best) continue;
    found = true;
    best = distance;
    g_candidate = {a, b, types[i], at};
  }
  return found ? 1 : 0;
}

// Needs a current sketch. The search ends at the first object whose crossing with path is near, so
// the candidate is the nearer crossing of that pair, not the nearest among all objects.
int32_t Mouse_NearIntersection(ShortPoint point, const ShortRect* probe, SketchObject* path) {
  Sketch* sketch = g_CurrentSketch;
  g_candidate = {};
  const int32_t layers[3] = {ObjectKindTable[kKindStraight].layer,
                             ObjectKindTable[kKindCircle].layer, ObjectKindTable[kKindAxis].layer};
  for (int32_t i = 0; i < 3; ++i) {
    bool repeated = false;
    // Kinds may share a layer, whose ring is then walked once.
    for (int32_t j = 0; j < i; ++j) repeated = repeated || layers[j] == layers[i];
    if (repeated) continue;
    const bool found = WalkRingFrom(sketch->layerHeads[layers[i]], [&](SketchObject* o) {
      if (o == path || !Sketch_ObjectShown(o) || o->toolPreview) return false;
      if (!Obj_IsIntersectable(o) || !Geom_RectsOverlap(&o->bounds, probe)) return false;
      KindHitPointFn hit = Sketch_Kind(o).hitPoint;
      if (!hit || !hit(point, o)) return false;
      return Mouse_IntersectionAt(path, o, point) != 0;
    });
    if (found) return 1;
  }
  return 0;
}

void MouseInternal_ForgetCandidate() {
  g_candidate = {};
}

// Rebuilds the selection at every call: the saved selection goes back first, then what the
// rectangle covers now. An object the rectangle no longer reaches thus drops out, while one
// selected beforehand stays.
void Mouse_MarqueeSelect(const ShortRect* rect) {
  Sketch* sketch = g_CurrentSketch;
  Sel_Clear();
  const ObjList saved = MouseInternal_SavedSelection();
  uint16_t count = 0;
  ObjList_GetCount(saved, &count);
  for (uint16_t i = 0; i < count; ++i) {
    auto* o = static_cast<SketchObject*>(ObjList_At(saved, i));
    if (Obj_IsInSketch(o) && Sketch_ObjectShown(o)) Sel_Add(o);
  }
  for (SketchObject* o = sketch->firstObject; o; o = o->next) {
    // Skipping what is already selected keeps restored objects from being added twice.
    if (!Sketch_ObjectShown(o) || Sel_IsSelected(o) || !o->selectable) continue;
    if (!Geom_RectsOverlap(&o->bounds, rect)) continue;
    KindHitRectFn hit = Sketch_Kind(o).hitRect;
    if (hit && hit(rect, o)) Sel_Add(o);
  }
}
