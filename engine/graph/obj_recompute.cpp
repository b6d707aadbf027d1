#include "engine/graph/obj_recompute.h"

#include <algorithm>
#include <cstring>

#include "engine/base/mem.h"
#include "engine/base/objlist.h"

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

bool ParentsExist(SketchObject* const* parents, uint16_t count) {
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
  if (!object->label.shown) return false;  // the common case: no table look-up
  KindPredicateFn hasLabel = Sketch_Kind(object).hasLabel;
  return hasLabel && hasLabel(object);
}

// Obj_AddBoundsToRect, inlined into the loops; the label's rectangle is
// asked for only when it is shown.
inline int AddBounds(ShortRect* rect, SketchObject* object) {
  if (!object->exists || object->hiddenState != kHiddenShown) return 0;
  int added = 0;
  if (!Geom_RectIsEmpty(&object->bounds)) {
    Geom_RectUnion(&object->bounds, rect);
    added = 1;
  }
  ShortRect label;
  if (object->label.shown && Label_GetRect(object, &label) && !Geom_RectIsEmpty(&label)) {
    Geom_RectUnion(&label, rect);
    added = 1;
  }
  return added;
}

// Obj_Recompute's body, inlined into the chain's loop.
inline void RecomputeOne(SketchObject* object, ShortRect* rect, int bump) {
  if (object->givenIndex != -1) return;
  if (bump) ++object->changeCounter;
  const ConstructionType& type = ConstructionTypeTable[object->type];
  uint16_t count;
  SketchObject** parents = Obj_Parents(object, &count);
  object->exists = (type.flags & kCTypeNeedsParents) ? ParentsExist(parents, count) : 1;
  if (object->exists && type.compute) type.compute(object, parents);
  if (bump && LabelFollows(object)) Label_UpdatePosition(object);
  if (rect) AddBounds(rect, object);
}

// Sketch_InvalidateObject, inlined: the object's bounds and its label's box
// join the current sketch's dirty rectangle when it is shown.
inline void InvalidateShown(const SketchObject* object) {
  if (!Sketch_ObjectShown(object)) return;
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return;
  ShortRect& dirty = sketch->dirtyRect;
  auto join = [&dirty](const ShortRect& r) {
    dirty.left = std::min(dirty.left, r.left);
    dirty.top = std::min(dirty.top, r.top);
    dirty.right = std::max(dirty.right, r.right);
    dirty.bottom = std::max(dirty.bottom, r.bottom);
  };
  join(object->bounds);
  ShortRect label;
  if (object->label.shown && Label_BoxRect(object, &label)) join(label);
}

// Asks for a record of a walk before it is reached: records lie apart in
// the heap. Only its first 64 bytes, which hold all a walk reads of the
// header (one line or two, as the record lies).
inline void PrefetchRecord(const SketchObject* object) {
  const char* bytes = reinterpret_cast<const char*>(object);
  __builtin_prefetch(bytes);
  __builtin_prefetch(bytes + 63);
}

// Asks for the lines the object's compute reads beyond the header (the
// second extent and the kind's fields) when it existed the last time, as it
// then most likely is computed again. The test reads the first line, which
// the array walks asked for well before.
inline void PrefetchGeometry(const SketchObject* object) {
  if (!object->exists) return;
  const char* bytes = reinterpret_cast<const char*>(object);
  __builtin_prefetch(&object->secondExtent);
  __builtin_prefetch(bytes + sizeof(SketchObject));
  __builtin_prefetch(bytes + ObjectKindTable[object->kind].size - 1);
}

// How many objects ahead a walk over an array asks for records (far enough
// that a record from memory arrives in time on a busy machine; 8 was not),
// and for the geometry of those that existed.
constexpr size_t kPrefetchDistance = 32;
constexpr size_t kGeometryDistance = 16;

// A walk over an array: at(i) is the i-th object, null at the end; visit(i,
// object) is called for each in turn while later records are asked for.
template <typename At, typename Visit>
inline void WalkAhead(At at, Visit visit) {
  size_t ahead = 0;
  while (ahead < kPrefetchDistance && at(ahead)) PrefetchRecord(at(ahead++));
  for (size_t i = 0; SketchObject* object = at(i); ++i) {
    if (ahead == i + kPrefetchDistance && at(ahead)) PrefetchRecord(at(ahead++));
    if (i + kGeometryDistance < ahead) PrefetchGeometry(at(i + kGeometryDistance));
    visit(i, object);
  }
}

// A forward walk of the sketch list reads memory forward: the store cuts
// records one after another in construction order. A link walk cannot ask
// for a record before it has the one before, so this asks for the memory
// ahead of the walk by address, a line at a time, up to kForwardBytes ahead.
// Wherever the walk jumps (another chunk, a reused slot) it starts afresh
// from the record reached; at most kForwardLinesPerStep lines a step, more
// than a record of the common kinds spans, so that an ordered walk soon
// runs the full distance ahead and a scattered one asks for little.
constexpr uintptr_t kForwardBytes = 4096;
constexpr uintptr_t kLineBytes = 64;
constexpr int kForwardLinesPerStep = 8;

struct ForwardPrefetch {
  uintptr_t asked = 0;  // asked for up to here

  inline void At(const SketchObject* object) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(object);
    if (at < asked - kForwardBytes - kLineBytes || at > asked) asked = at & ~(kLineBytes - 1);
    const uintptr_t until = at + kForwardBytes;
    for (int n = 0; n < kForwardLinesPerStep && asked < until; ++n) {
      __builtin_prefetch(reinterpret_cast<const void*>(asked));
      asked += kLineBytes;
    }
  }
};

inline void RecomputeAndInvalidate(SketchObject* object) {
  InvalidateShown(object);
  RecomputeOne(object, nullptr, 1);
  InvalidateShown(object);
}

}  // namespace

void Obj_Recompute(SketchObject* object, ShortRect* rect, int bump) {
  RecomputeOne(object, rect, bump);
}

void Obj_RecomputeAndInvalidate(SketchObject* object) {
  RecomputeAndInvalidate(object);
}

int Obj_AddBoundsToRect(ShortRect* rect, SketchObject* object) {
  return AddBounds(rect, object);
}

namespace {

// The scan behind Obj_CollectAffectedByScan; found(o) is called for each
// object as it joins the chain, so that a caller can work on a record while
// the scan has it.
template <typename Found>
int32_t ScanAffected(SketchObject** first, int single, Found found) {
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
    found(seed);
    scan = seed->next;
  } else {
    for (SketchObject* o = seed; o; o = o->scratch) o->visitStamp = stamp;
    scan = sketch->firstObject;
  }
  ForwardPrefetch ahead;
  for (SketchObject* o = scan; o; o = o->next) {
    ahead.At(o);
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
    found(o);
  }
  if (tail) tail->scratch = nullptr;
  *first = head;
  return count;
}

// A growable array, first in a local buffer, then on the engine's heap.
template <typename T>
struct WorkArray {
  T local[32];
  T* items = local;
  uint32_t count = 0;
  uint32_t capacity = 32;

  WorkArray() = default;
  WorkArray(const WorkArray&) = delete;
  WorkArray& operator=(const WorkArray&) = delete;
  ~WorkArray() {
    if (items != local) Mem_Free(items);
  }

  bool Push(const T& item) {
    if (count == capacity) {
      if (capacity > UINT32_MAX / 2) return false;
      const uint32_t grown = capacity * 2;
      void* block = items == local ? Mem_Alloc(size_t{grown} * sizeof(T), 0) : items;
      if (!block) return false;
      if (items == local) {
        std::memcpy(block, local, sizeof local);
      } else if (!Mem_Realloc(&block, size_t{grown} * sizeof(T), 0)) {
        return false;
      }
      items = static_cast<T*>(block);
      capacity = grown;
    }
    items[count++] = item;
    return true;
  }
};

struct Collected {
  uint64_t order;
  SketchObject* object;
};

// Whether `parent` names `child` among its parents (a children list may
// still hold a child a merge took away).
bool IsParentOf(const SketchObject* parent, const SketchObject* child) {
  uint16_t count;
  SketchObject** parents = Obj_Parents(child, &count);
  for (uint16_t i = 0; i < count; ++i) {
    if (parents[i] == parent) return true;
  }
  return false;
}

// Pushes the listed children of o not collected yet. As in the scan, a child
// counts through a parent that comes before it, or through any seed of a
// chain (free: seeds are marked before the scan starts).
bool PushChildren(WorkArray<SketchObject*>* stack, SketchObject* o, uint32_t stamp, bool free) {
  uint16_t n;
  auto* children = reinterpret_cast<SketchObject**>(ObjList_Items(o->children, &n));
  for (uint16_t i = n; i-- > 0;) {
    SketchObject* c = children[i];
    if (c->visitStamp == stamp || !Obj_IsInSketch(c)) continue;
    if (!free && !Obj_IsBefore(o, c)) continue;
    // A children list of an object out of the list may still hold children a
    // merge gave to another; listed objects' lists are exact.
    if (free && !Obj_IsInSketch(o) && !IsParentOf(o, c)) continue;
    if (!stack->Push(c)) return false;
  }
  return true;
}

// The walk of Obj_CollectAffected: false when it gave up (too many, or out
// of memory), *first back at the seed, for the scan to answer.
bool CollectByWalk(SketchObject** first, int single, int32_t* collected) {
  Sketch* sketch = g_CurrentSketch;
  SketchObject* seed = *first;
  const bool one = single || !seed->scratch;
  const uint32_t stamp = ++sketch->visitCounter;
  if (one) {
    seed->visitStamp = stamp;
    if (!Obj_IsInSketch(seed)) {
      *first = nullptr;
      *collected = 0;
      return true;
    }
  } else {
    for (SketchObject* o = seed; o; o = o->scratch) o->visitStamp = stamp;
  }
  // Depth first from the seeds, each object collected when it is popped the
  // first time; children are pushed last first, so that a chain comes out
  // in construction order and needs no sorting.
  WorkArray<Collected> found;
  WorkArray<SketchObject*> stack;
  bool ok = true;
  for (SketchObject* o = seed; o && ok; o = one ? nullptr : o->scratch) {
    if (Obj_IsInSketch(o)) ok = found.Push(Collected{o->order, o});
    if (ok) ok = PushChildren(&stack, o, stamp, !one);
  }
  // Past a sixteenth of what a scan would pass over, the change reaches a
  // good part of the sketch, and the scan, which reads each object once and
  // needs no sorting, costs less than the walk. What it passes over is told
  // by the order numbers (those after the seed, in a single collection).
  uint64_t after = sketch->listedObjects;
  if (one && sketch->lastObject != sketch->firstObject) {
    const double span = static_cast<double>(sketch->lastObject->order - sketch->firstObject->order);
    after =
        static_cast<uint64_t>(static_cast<double>(after) *
                              static_cast<double>(sketch->lastObject->order - seed->order) / span);
  }
  const uint64_t scanBeyond = after / 16 > 64 ? after / 16 : 64;
  while (ok && stack.count) {
    SketchObject* o = stack.items[--stack.count];
    if (o->visitStamp == stamp) continue;
    o->visitStamp = stamp;
    ok = found.count < scanBeyond && found.Push(Collected{o->order, o}) &&
         PushChildren(&stack, o, stamp, false);
  }
  if (!ok) {
    *first = seed;
    return false;
  }
  bool sorted = true;
  for (uint32_t i = 1; i < found.count && sorted; ++i)
    sorted = found.items[i - 1].order < found.items[i].order;
  if (!sorted) {
    std::sort(found.items, found.items + found.count,
              [](const Collected& a, const Collected& b) { return a.order < b.order; });
  }
  for (uint32_t i = 0; i + 1 < found.count; ++i)
    found.items[i].object->scratch = found.items[i + 1].object;
  if (found.count) found.items[found.count - 1].object->scratch = nullptr;
  *first = found.count ? found.items[0].object : nullptr;
  *collected = static_cast<int32_t>(found.count);
  return true;
}

}  // namespace

int32_t Obj_CollectAffectedByScan(SketchObject** first, int single) {
  return ScanAffected(first, single, [](SketchObject*) {});
}

int32_t Obj_CollectAffected(SketchObject** first, int single) {
  int32_t count = 0;
  if (CollectByWalk(first, single, &count)) return count;
  // Too many, or out of memory (the scan needs none).
  return Obj_CollectAffectedByScan(first, single);
}

int32_t Obj_RecomputeAffected(SketchObject* seed) {
  SketchObject* first = seed;
  int32_t count = 0;
  if (CollectByWalk(&first, 1, &count)) {
    // Few enough that their records are still in the cache.
    Obj_RecomputeChain(first, 1, nullptr);
    return count;
  }
  // Parents come before their children in the list, so each object can be
  // recomputed as the scan finds it: every record is read once.
  return ScanAffected(&first, 1, [](SketchObject* o) { RecomputeAndInvalidate(o); });
}

void Obj_RecomputeChain(SketchObject* first, int viaChain, SketchObject** array) {
  if (viaChain) {
    ForwardPrefetch ahead;
    for (SketchObject* o = first; o; o = o->scratch) {
      ahead.At(o);
      RecomputeAndInvalidate(o);
    }
    return;
  }
  if (!array) return;
  WalkAhead([array](size_t i) { return array[i]; },
            [](size_t, SketchObject* object) { RecomputeAndInvalidate(object); });
}

void Obj_RecomputeList(const RecomputeEntry* entries, ShortRect* rect, int skipOld) {
  ShortRect area = kShortRectEmpty;
  WalkAhead([entries](size_t i) { return entries[i].object; },
            [entries, &area, skipOld](size_t i, SketchObject* object) {
              const uint16_t flags = entries[i].flags;
              if (flags & kRecomputeEntryExistenceOnly) {
                const int32_t existed = object->exists;
                ShortRect local = kShortRectEmpty;
                if (existed) AddBounds(&local, object);
                RecomputeOne(object, &local, 1);
                if (object->exists != existed) Geom_RectUnion(&local, &area);
                return;
              }
              if ((flags & kRecomputeEntryBoundsOnly) && !(flags & kRecomputeEntryChanged)) {
                AddBounds(&area, object);
                return;
              }
              if (!skipOld) AddBounds(&area, object);
              RecomputeOne(object, &area, 1);
            });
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
