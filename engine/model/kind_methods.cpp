// The small kind methods and predicates shared by every object kind.
#include <algorithm>
#include <cmath>

#include "engine/base/mem.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/graph_walk.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "platform/host.h"

int32_t Obj_KindFromFileCode(uint32_t code) {
  return code < static_cast<uint32_t>(kKindCount) ? static_cast<int32_t>(code) : kKindUnknown;
}

int32_t Obj_ValueOf(const SketchObject* object, double* value) {
  if (!object || !object->exists) return 0;
  const ValuePart* v = nullptr;
  if (object->kind == kKindMeasurement) v = &Obj_KindRecord<MeasureObject>(object)->value;
  if (object->kind == kKindCalculation) v = &Obj_KindRecord<CalcObject>(object)->value;
  if (!v || !v->defined || !std::isfinite(v->value)) return 0;
  *value = v->value;
  return 1;
}

int32_t Obj_IsIntersectable(SketchObject* object) {
  const KindPredicateFn test = ObjectKindTable[object->kind].intersectable;
  return test ? test(object) : 0;
}

void ViewBuf_DerivedLayer(int32_t* layer, int32_t drawnAsPoints) {
  if (*layer == 11) {
    *layer = drawnAsPoints ? 10 : 6;
  } else if (*layer == 6) {
    *layer = 3;
  }
}

int32_t Obj_GetLayer(SketchObject* object) {
  // An iteration image draws on its source's layer; follow first parents
  // through images of images.
  SketchObject* source = object;
  while (source->kind == kKindIterImage) {
    source = static_cast<SketchObject*>(ObjList_At(source->parents, 0));
    if (!source) return 0;
  }
  int32_t layer = ObjectKindTable[source->kind].layer;
  if (layer == kLayerDerived && source->kind == kKindLocus) {
    layer = Obj_KindRecord<LocusObject>(source)->layer;
  }
  if (source != object && source->kind == kKindPoint) ViewBuf_DerivedLayer(&layer, 1);
  return layer;
}

int32_t Obj_MethodTrue(SketchObject*) {
  return 1;
}
int32_t Obj_MethodTrue(ShortPoint, SketchObject*) {
  return 1;
}
int32_t Obj_MethodTrue(const ShortRect*, SketchObject*) {
  return 1;
}
int32_t Obj_MethodFalse(SketchObject*) {
  return 0;
}
int32_t Obj_MethodFalse(ShortPoint, SketchObject*) {
  return 0;
}
int32_t Obj_MethodThree(SketchObject*) {
  return 3;
}
void Obj_MethodNothing(ViewContext*, SketchObject*) {}
void Obj_MethodNothing(SketchObject*, SketchObject**) {}
int32_t Obj_MethodNothing(SketchObject*, char*, const MarkupWriteOptions*) {
  return 0;
}
void Obj_ValueFlagsOnReset(SketchObject*, int32_t, int32_t* onRecompute, int32_t* onReset) {
  *onRecompute = 0;
  *onReset = 1;
}

namespace {

int16_t ClampShort(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

}  // namespace

void Obj_MapTextBoxPosition(SketchObject* source, SketchObject* image, const XformParams* params,
                            PointMappingFn mapping) {
  const ShortRect& s = source->bounds;
  const double centre[2] = {(s.left + s.right) / 2.0, (s.top + s.bottom) / 2.0};
  double mapped[2] = {centre[0], centre[1]};
  mapping(centre, mapped, 1, params);
  ShortRect& b = image->bounds;
  const int32_t dx = Geom_ToPixel(mapped[0] - (b.left + b.right) / 2.0);
  const int32_t dy = Geom_ToPixel(mapped[1] - (b.top + b.bottom) / 2.0);
  // Saturate rather than wrap a box pushed past the 16-bit range.
  b.left = ClampShort(b.left + dx);
  b.right = ClampShort(b.right + dx);
  b.top = ClampShort(b.top + dy);
  b.bottom = ClampShort(b.bottom + dy);
}

const int16_t TextSizeSteps[12] = {8, 9, 10, 12, 14, 18, 24, 36, 48, 64, 72, 128};

int32_t Obj_StepTextSize(int32_t size, int32_t step) {
  if (step > 0) {
    for (int16_t s : TextSizeSteps) {
      if (s > size) return s;
    }
  } else if (step < 0) {
    for (int i = 11; i >= 0; --i) {
      if (TextSizeSteps[i] < size) return TextSizeSteps[i];
    }
  }
  return size;
}

const TextPlacement Obj_TextPlacementTable[2] = {
    {10, 5, 1, 60, 15},  // 0 text boxes, measurements, calculations, tables
    {10, 5, 3, 50, 15},  // 1 action buttons, pictures
};

namespace {

bool Overlaps(const ShortRect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return r.left < right && left < r.right && r.top < bottom && top < r.bottom;
}

bool IsShown(const SketchObject* o) {
  return o->hiddenState == kHiddenShown;
}

int32_t PlacementOf(const SketchObject* o) {
  return ObjectKindTable[o->kind].placementClass;
}

// The newest shown, placed object whose bounds overlap the box, or null.
SketchObject* FirstInTheWay(SketchObject* newest, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) {
  for (SketchObject* o = newest; o && o != kObjUnlinked; o = o->prev) {
    if (IsShown(o) && PlacementOf(o) != kPlacementNone &&
        Overlaps(o->bounds, left, top, right, bottom)) {
      return o;
    }
  }
  return nullptr;
}

}  // namespace

int32_t Obj_FindFreeSpot(ShortPoint* position, const TextPlacement* row, const ShortRect* visible,
                         SketchObject* newest) {
  int32_t x = position->x;
  int32_t y = position->y;
  // Moving a column right by at least a pixel keeps the search finite.
  const int32_t columnStep = std::max<int32_t>(1, (visible->right - visible->left) / 5);
  for (;;) {
    if (y + row->height > visible->bottom) {
      x += columnStep;
      y = visible->top + row->startY;
      if (x + row->width > visible->right) return 0;
      continue;
    }
    SketchObject* other = FirstInTheWay(newest, x, y, x + row->width, y + row->height);
    if (!other) break;
    x = std::max<int32_t>(x, other->bounds.left);
    // The obstacle overlaps the box, so y grows and the search ends.
    y = other->bounds.bottom + row->gap;
  }
  position->x = ClampShort(x);
  position->y = ClampShort(y);
  return 1;
}

void Obj_AutoPlaceIn(ShortPoint* position, int32_t kind, const ShortRect* visible,
                     SketchObject* newest) {
  const int32_t placement = ObjectKindTable[kind].placementClass;
  const TextPlacement* row = &Obj_TextPlacementTable[placement == 1 ? 1 : 0];
  if (!visible) {
    *position = {static_cast<int16_t>(row->startX), static_cast<int16_t>(row->startY)};
    return;
  }
  for (SketchObject* o = newest; o && o != kObjUnlinked; o = o->prev) {
    if (PlacementOf(o) != placement || !IsShown(o) || !Geom_RectsOverlap(&o->bounds, visible)) {
      continue;
    }
    ShortPoint below = {o->bounds.left, ClampShort(o->bounds.bottom + row->gap)};
    if (Obj_FindFreeSpot(&below, row, visible, newest)) {
      *position = below;
      return;
    }
    break;
  }
  const ShortPoint start = {ClampShort(visible->left + row->startX),
                            ClampShort(visible->top + row->startY)};
  ShortPoint candidate = start;
  *position = Obj_FindFreeSpot(&candidate, row, visible, newest) ? candidate : start;
}

void Obj_AutoPlacePosition(ShortPoint* position, int32_t kind) {
  Sketch* sketch = g_CurrentSketch;
  const bool view = sketch && sketch->hostDocument && Host_UpdateVisibleRect(sketch->hostDocument);
  Obj_AutoPlaceIn(position, kind, view ? &sketch->visibleRect : nullptr,
                  sketch ? sketch->lastObject : nullptr);
}

uint16_t Obj_SampleDepth = 0;

namespace {

// The hidden readers a search has gone below, in an open-addressed table:
// a reader reached along several paths (a lattice of merged texts) is
// searched once. A small table in place first, then the engine's heap.
struct ReachedSet {
  SketchObject* local[64] = {};
  SketchObject** slots = local;
  uint32_t capacity = 64;  // a power of two
  uint32_t count = 0;

  ~ReachedSet() {
    if (slots != local) Mem_Free(slots);
  }

  static uint32_t Hash(const SketchObject* o) {
    const uint64_t bits = reinterpret_cast<uintptr_t>(o);
    return static_cast<uint32_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 32);
  }

  static void Place(SketchObject** slots, uint32_t capacity, SketchObject* o) {
    uint32_t i = Hash(o) & (capacity - 1);
    while (slots[i]) i = (i + 1) & (capacity - 1);
    slots[i] = o;
  }

  // 1 when newly added, 0 when already there, -1 when out of memory.
  int32_t Add(SketchObject* o) {
    for (uint32_t i = Hash(o) & (capacity - 1); slots[i]; i = (i + 1) & (capacity - 1)) {
      if (slots[i] == o) return 0;
    }
    if (2 * (count + 1) > capacity) {
      const uint32_t grown = capacity * 2;
      auto* bigger = static_cast<SketchObject**>(Mem_Alloc(grown * sizeof *slots, kMemZero));
      if (!bigger) return -1;
      for (uint32_t i = 0; i < capacity; ++i) {
        if (slots[i]) Place(bigger, grown, slots[i]);
      }
      if (slots != local) Mem_Free(slots);
      slots = bigger;
      capacity = grown;
    }
    Place(slots, capacity, o);
    ++count;
    return 1;
  }
};

// State of the one search in progress (the engine thread only).
ReachedSet* s_reached = nullptr;
int32_t s_readerFound = 0;

// Goes below a child only when it is a hidden reader not searched before.
int32_t VisitPossibleReader(SketchObject* child, uint32_t) {
  if (s_readerFound) return 0;
  if (!(ConstructionTypeTable[child->type].flags & kCTypeReadsValues)) return 0;
  if (IsShown(child)) {
    s_readerFound = 1;
    return 0;
  }
  const int32_t added = s_reached->Add(child);
  // Without room to remember, answer as if a reader were shown: the text is
  // then refreshed rather than left stale.
  if (added < 0) s_readerFound = 1;
  return added > 0;
}

}  // namespace

int32_t Obj_HasShownTextReader(SketchObject* object) {
  ReachedSet reached;
  s_reached = &reached;
  s_readerFound = 0;
  if (!Graph_WalkDescendants(0, object, VisitPossibleReader, 0)) s_readerFound = 1;
  s_reached = nullptr;
  return s_readerFound;
}

int32_t Obj_DeferValueText(SketchObject* object, int32_t* stale) {
  const uint16_t depth = Obj_SampleDepth;
  if (IsShown(object) && depth == 0) return 0;
  if (depth <= 1 && Obj_HasShownTextReader(object)) return 0;
  *stale = depth <= 1;
  return 1;
}
