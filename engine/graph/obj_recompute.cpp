#include "engine/graph/obj_recompute.h"

#include "engine/graph/obj_sketch.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/sketch_internal.h"
#include "text/labels.h"

namespace {

bool ParentsExist(const SketchObject* object) {
  uint16_t count;
  SketchObject** parents = Obj_Parents(object, &count);
  for (uint16_t i = 0; i < count; ++i) {
    if (!parents[i]->exists) return false;
  }
  return true;
}

bool AnyParentStamped(const SketchObject* object, uint32_t stamp) {
  uint16_t count;
  SketchObject** parents = Obj_Parents(object, &count);
  for (uint16_t i = 0; i < count; ++i) {
    if (parents[i]->visitStamp == stamp) return true;
  }
  return false;
}

bool LabelFollows(SketchObject* object) {
  KindPredicateFn hasLabel = Sketch_Kind(object).hasLabel;
  return object->label.shown && hasLabel && hasLabel(object);
}

}  // namespace

void Obj_Recompute(SketchObject* object, ShortRect* rect, int bump) {
  if (object->givenIndex != -1) return;
  if (bump) ++object->changeCounter;
  const ConstructionType& type = ConstructionTypeTable[object->type];
  object->exists = (type.flags & kCTypeNeedsParents) ? ParentsExist(object) : 1;
  if (object->exists && type.compute) {
    uint16_t count;
    type.compute(object, Obj_Parents(object, &count));
  }
  if (bump && LabelFollows(object)) Label_UpdatePosition(object);
  if (rect) Obj_AddBoundsToRect(rect, object);
}

void Obj_RecomputeAndInvalidate(SketchObject* object) {
  Sketch_InvalidateObject(object);
  Obj_Recompute(object, nullptr, 1);
  Sketch_InvalidateObject(object);
}

int Obj_AddBoundsToRect(ShortRect* rect, SketchObject* object) {
  if (!object->exists || object->hiddenState != kHiddenShown) return 0;
  int added = 0;
  if (!Geom_RectIsEmpty(&object->bounds)) {
    Geom_RectUnion(&object->bounds, rect);
    added = 1;
  }
  ShortRect label;
  if (Label_GetRect(object, &label) && !Geom_RectIsEmpty(&label)) {
    Geom_RectUnion(&label, rect);
    added = 1;
  }
  return added;
}

int32_t Obj_CollectAffected(SketchObject** first, int single) {
  Sketch* sketch = g_CurrentSketch;
  const uint32_t stamp = ++sketch->visitCounter;
  SketchObject* seed = *first;
  SketchObject* head = nullptr;
  SketchObject* tail = nullptr;
  int32_t count = 0;
  SketchObject* scan;
  if (single || !seed->scratch) {
    seed->visitStamp = stamp;
    if (!Obj_IsInSketch(seed)) {
      *first = nullptr;
      return 0;
    }
    head = tail = seed;
    count = 1;
    scan = seed->next;
  } else {
    for (SketchObject* o = seed; o; o = o->scratch) o->visitStamp = stamp;
    scan = sketch->firstObject;
  }
  for (SketchObject* o = scan; o; o = o->next) {
    if (o->visitStamp != stamp) {
      if (!AnyParentStamped(o, stamp)) continue;
      o->visitStamp = stamp;
    }
    if (tail) {
      tail->scratch = o;
    } else {
      head = o;
    }
    tail = o;
    ++count;
  }
  if (tail) tail->scratch = nullptr;
  *first = head;
  return count;
}

void Obj_RecomputeChain(SketchObject* first, int viaChain, SketchObject** array) {
  if (viaChain) {
    for (SketchObject* o = first; o; o = o->scratch) Obj_RecomputeAndInvalidate(o);
    return;
  }
  for (SketchObject** p = array; p && *p; ++p) Obj_RecomputeAndInvalidate(*p);
}

void Obj_RecomputeList(const RecomputeEntry* entries, ShortRect* rect, int skipOld) {
  ShortRect area = kShortRectEmpty;
  for (const RecomputeEntry* e = entries; e->object; ++e) {
    if ((e->flags & kRecomputeEntryBoundsOnly) && !(e->flags & kRecomputeEntryChanged)) {
      Obj_AddBoundsToRect(&area, e->object);
      continue;
    }
    if (!skipOld) Obj_AddBoundsToRect(&area, e->object);
    Obj_Recompute(e->object, &area, 1);
  }
  Sketch_AddDirtyRect(&area);
  if (rect) {
    Sketch_AddDirtyRect(rect);
    *rect = area;
  }
}

int Obj_IsIncident(SketchObject* path, SketchObject* point) {
  const uint32_t pathFlags = ConstructionTypeTable[path->type].flags;
  if ((pathFlags & kCTypeThroughParent0) && Obj_Parent(path, 0) == point) return 1;
  if ((pathFlags & kCTypeThroughParent1) && Obj_Parent(path, 1) == point) return 1;
  const uint32_t pointFlags = ConstructionTypeTable[point->type].flags;
  return (pointFlags & kCTypeOnParent0) && Obj_Parent(point, 0) == path;
}

int Obj_CommonIncidentPoint(SketchObject* a, SketchObject* b, SketchObject** point) {
  SketchObject* pair[2][2] = {{a, b}, {b, a}};
  for (auto& p : pair) {
    const uint32_t flags = ConstructionTypeTable[p[0]->type].flags;
    const uint32_t through[2] = {kCTypeThroughParent0, kCTypeThroughParent1};
    for (uint32_t i = 0; i < 2; ++i) {
      if (!(flags & through[i])) continue;
      SketchObject* candidate = Obj_Parent(p[0], i);
      if (candidate && Obj_IsIncident(p[1], candidate)) {
        *point = candidate;
        return 1;
      }
    }
  }
  *point = nullptr;
  return 0;
}
