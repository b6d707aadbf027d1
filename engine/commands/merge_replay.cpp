// Construction order, the single-pair replay and the merge undo items.
#include <cstring>

#include "engine/base/mem.h"
#include "engine/commands/merge.h"
#include "engine/commands/merge_internal.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/doc/undo_replay.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/graph/obj_sketch.h"
#include "engine/kinds/point.h"
#include "engine/kinds/polygon.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/path_class.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "text/labels.h"

namespace {

void ReplaceParent(SketchObject* object, SketchObject* from, SketchObject* to) {
  uint16_t n;
  SketchObject** parents = Obj_Parents(object, &n);
  for (uint16_t i = 0; i < n; ++i) {
    if (parents[i] == from) parents[i] = to;
  }
}

void SetHiddenState(SketchObject* object, int32_t state) {
  if (Obj_IsInSketch(object)) {
    g_CurrentSketch->hiddenCount +=
        (state == kHiddenByUser) - (object->hiddenState == kHiddenByUser);
  }
  object->hiddenState = state;
}

}  // namespace

// The list order puts parents first, so one pass suffices.
void Merge_RecomputeDependants(SketchObject* focus) {
  if (!focus || !Obj_IsInSketch(focus)) return;
  const uint32_t stamp = ++g_CurrentSketch->visitCounter;
  focus->visitStamp = stamp;
  for (SketchObject* o = focus->next; o; o = o->next) {
    uint16_t n;
    SketchObject** parents = Obj_Parents(o, &n);
    for (uint16_t i = 0; i < n; ++i) {
      if (parents[i]->visitStamp == stamp) {
        o->visitStamp = stamp;
        Obj_RecomputeAndInvalidate(o);
        break;
      }
    }
  }
}

namespace {

int32_t ReplayPairs(int undo, const uint8_t* pairs, uint32_t n, const uint8_t* saved, uint32_t k) {
  Sketch* sketch = g_CurrentSketch;
  ++sketch->constructionChanges;
  if (n == 0) return 0;
  const MergePair first = Merge_ReadPair(pairs);
  for (uint32_t j = 0; j < n; ++j) {
    const uint32_t i = undo ? n - 1 - j : j;
    if (const int32_t error =
            Merge_ReplayPair(undo, Merge_ReadPair(pairs + i * kMergePairSize), 1)) {
      // Put back the pairs already replayed.
      for (uint32_t b = j; b-- > 0;) {
        const uint32_t bi = undo ? n - 1 - b : b;
        Merge_ReplayPair(!undo, Merge_ReadPair(pairs + bi * kMergePairSize), 0);
      }
      return error;
    }
  }
  if (undo && saved) {
    for (uint32_t i = 0; i < k; ++i) Merge_RestoreSavedParents(saved + i * kMergeSavedSize);
  }
  if (!first.replacement) {
    for (uint32_t i = 0; i < n; ++i) {
      SketchObject* o = Merge_ReadPair(pairs + i * kMergePairSize).merged;
      if (Obj_IsInSketch(o)) Obj_RecomputeAndInvalidate(o);
    }
  }
  SketchObject* focus = undo ? first.merged : first.replacement;
  if (focus) {
    Poly_ReclassifyDependants(focus);
    Label_PropagateToDependants(focus);
    Merge_RecomputeDependants(focus);
  }
  auto selectable = [](SketchObject* o) {
    return o && Obj_IsInSketch(o) && o->exists && o->hiddenState == kHiddenShown;
  };
  if (first.replacement) {
    Sel_Clear();
    if (selectable(focus)) Sel_Add(focus);
    if (undo && selectable(first.replacement)) Sel_Add(first.replacement);
  }
  return 0;
}

// The walk of Merge_MoveDependants: depth first, each moved child's
// dependants before the next child, on a stack of our own, since chains of
// dependants can be far deeper than the call stack. A frame holds a moved
// object's children list with its count, read once: a move changes only the
// sketch list, never a children list, and the walk back up then reads the
// frames and not the objects.
struct MoveFrame {
  ObjList children;
  uint16_t next;
  uint16_t count;
};

constexpr uint32_t kLocalMoveFrames = 64;
constexpr uint32_t kFirstKeptMoveFrames = 1024;

// Kept from one merge to the next: a stack given back after every merge
// costs the page faults of a fresh one on every merge of a long chain.
MoveFrame* g_moveFrames = nullptr;
uint32_t g_moveFrameCapacity = 0;

// Doubles the kept stack; false when out of memory (it is left as it was).
bool GrowKeptFrames() {
  const uint32_t capacity = g_moveFrameCapacity ? 2 * g_moveFrameCapacity : kFirstKeptMoveFrames;
  void* grown = g_moveFrames;
  if (grown ? !Mem_Realloc(&grown, capacity * sizeof(MoveFrame), 0)
            : !(grown = Mem_Alloc(capacity * sizeof(MoveFrame), kMemNoReserve))) {
    return false;
  }
  g_moveFrames = static_cast<MoveFrame*>(grown);
  g_moveFrameCapacity = capacity;
  return true;
}

// The children after the first are looked at only once the first one's
// dependants have moved: their records are asked for now, so that a long
// walk does not wait on each of them in turn.
constexpr uint16_t kChildrenAskedAhead = 4;

MoveFrame FrameOf(const SketchObject* object) {
  uint16_t count = 0;
  auto* const* children =
      reinterpret_cast<SketchObject* const*>(ObjList_Items(object->children, &count));
  for (uint16_t i = 1; i < count && i < kChildrenAskedAhead; ++i) {
    __builtin_prefetch(&children[i]->prev);
    __builtin_prefetch(&children[i]->parents);
  }
  return {object->children, 0, count};
}

void MoveDependantsOn(SketchObject* object, MoveFrame* frames, uint32_t capacity, bool kept) {
  uint32_t depth = 0;
  frames[depth++] = FrameOf(object);
  while (depth > 0) {
    MoveFrame& top = frames[depth - 1];
    if (top.next == top.count) {
      --depth;
      continue;
    }
    auto* child = static_cast<SketchObject*>(ObjList_Data(top.children)[top.next++]);
    if (!Merge_MoveBehindNewestParent(child)) continue;
    // A frame with no child left would only be popped: the child takes its
    // place, which halves the stack of a chain of segments and midpoints.
    if (top.next == top.count) {
      top = FrameOf(child);
      continue;
    }
    if (depth == capacity) {
      if (kept && GrowKeptFrames()) {
        frames = g_moveFrames;
        capacity = g_moveFrameCapacity;
      } else {
        // Out of memory: this branch goes on a stack of its own.
        MoveFrame local[kLocalMoveFrames];
        MoveDependantsOn(child, local, kLocalMoveFrames, false);
        continue;
      }
    }
    frames[depth++] = FrameOf(child);
  }
}

}  // namespace

void Merge_NumberObjects() {}

void Merge_MoveObjectAfter(SketchObject* object, SketchObject* after) {
  Sketch* sketch = g_CurrentSketch;
  // Unlink.
  if (object->prev)
    object->prev->next = object->next;
  else
    sketch->firstObject = object->next;
  if (object->next)
    object->next->prev = object->prev;
  else
    sketch->lastObject = object->prev;
  // Insert after `after`.
  object->prev = after;
  object->next = after->next;
  if (after->next)
    after->next->prev = object;
  else
    sketch->lastObject = object;
  after->next = object;
  Obj_NumberInOrder(object);
  ++sketch->constructionChanges;
}

int Merge_MoveBehindNewestParent(SketchObject* object) {
  if (!Obj_IsInSketch(object)) return 0;
  uint16_t n;
  SketchObject** parents = Obj_Parents(object, &n);
  SketchObject* newest = nullptr;
  for (uint16_t i = 0; i < n; ++i) {
    if (!Obj_IsInSketch(parents[i])) continue;
    if (!newest || Obj_IsBefore(newest, parents[i])) newest = parents[i];
  }
  if (!newest || Obj_IsBefore(newest, object)) return 0;
  Merge_MoveObjectAfter(object, newest);
  return 1;
}

void Merge_MoveDependants(SketchObject* object) {
  if (!g_moveFrames) GrowKeptFrames();
  if (g_moveFrames) {
    MoveDependantsOn(object, g_moveFrames, g_moveFrameCapacity, true);
  } else {
    MoveFrame local[kLocalMoveFrames];
    MoveDependantsOn(object, local, kLocalMoveFrames, false);
  }
}

void Merge_FreeMoveStack() {
  Mem_Free(g_moveFrames);
  g_moveFrames = nullptr;
  g_moveFrameCapacity = 0;
}

void Merge_RepairObjectOrder(SketchObject* object, int move, int) {
  if (move) Merge_MoveBehindNewestParent(object);
  Merge_MoveDependants(object);
}

ErrorCode Merge_ReplayPair(int undo, const MergePair& pair, bool numbered) {
  SketchObject* x = pair.merged;
  SketchObject* y = pair.replacement;
  uint16_t n = 0;
  ObjList_GetCount(x->children, &n);
  if (undo) {
    if (!Obj_IsInSketch(x)) {
      const ObjList kept = x->children;
      x->children = 0;
      const int32_t error = Undo_RelinkObject(x);
      x->children = kept;
      if (error) return error;
    }
    if (y) {
      for (uint16_t i = n; i-- > 0;) {
        SketchObject* e = static_cast<SketchObject*>(ObjList_At(x->children, i));
        ReplaceParent(e, y, x);
        ObjList_Remove(y->children, e, 1);
        if (e->type == kTypePolygon) Poly_UpdateClassFromCount(e);
      }
      SetHiddenState(y, pair.hidden);
    }
  } else {
    if (y) {
      // Grow the replacement's children list first so that nothing can
      // fail half way through.
      uint16_t had = 0;
      ObjList_GetCount(y->children, &had);
      for (uint16_t i = 0; i < n; ++i) {
        if (!ObjList_Append(&y->children, nullptr)) {
          ObjList_SetCount(y->children, had);
          return kErrOutOfMemory;
        }
      }
      ObjList_SetCount(y->children, had);
      if (x->hiddenState < y->hiddenState) SetHiddenState(y, x->hiddenState);
      for (uint16_t i = n; i-- > 0;) {
        SketchObject* e = static_cast<SketchObject*>(ObjList_At(x->children, i));
        ReplaceParent(e, x, y);
        ObjList_Append(&y->children, e);
        if (e->type == kTypePolygon) Poly_UpdateClassFromCount(e);
      }
    }
    if (Obj_IsInSketch(x)) {
      // Set aside: detaching would take the children with it, and the
      // merged object keeps naming its former children for undo.
      const ObjList kept = x->children;
      x->children = 0;
      Undo_DetachObject(x, 1);
      x->children = kept;
    }
  }
  Merge_RepairObjectOrder(x, undo, numbered);
  if (y && Obj_IsInSketch(y)) {
    Poly_ReclassifyDependants(y);
    Label_PropagateToDependants(y);
  }
  return 0;
}

void Merge_RestoreSavedParents(const uint8_t* element) {
  SketchObject* o;
  ObjList list;
  Merge_ReadSaved(element, &o, &list);
  uint16_t n = 0, m = 0;
  ObjList_GetCount(list, &n);
  SketchObject** to = Obj_Parents(o, &m);
  if (n != m) return;  // never the case: a merge changes names, not counts
  for (uint16_t j = 0; j < n; ++j) to[j] = static_cast<SketchObject*>(ObjList_At(list, j));
  if (o->type == kTypePolygon) Poly_UpdateClassFromCount(o);
}

void Merge_FlipObject(SketchObject* object) {
  if (object->type == kTypeStraightCurveIntersection1) {
    object->type = kTypeStraightCurveIntersection2;
  } else if (object->type == kTypeStraightCurveIntersection2) {
    object->type = kTypeStraightCurveIntersection1;
  } else if (object->type == kTypePointOnPath && object->data) {
    ObjList_SetDouble(object->data, 0, 1.0 - ObjList_GetDouble(object->data, 0));
  }
}

int32_t Merge_ApplyPointToPath(int undo, SketchObject* point, SketchObject* path, double x,
                               double y) {
  ++g_CurrentSketch->constructionChanges;
  const PathClass* pathClass = Point_PathClassOf(path);
  if (!undo) {
    if (!pathClass) return kErrOutOfMemory;
    ObjList data = 0;
    const int32_t words = pathClass->storedWords;
    if (words > 0 &&
        !ObjList_New(static_cast<uint32_t>(words), static_cast<uint32_t>(words), &data)) {
      return kErrOutOfMemory;
    }
    ObjList parents = 0;
    if (!ObjList_New(1, 0, &parents) || !ObjList_Append(&parents, path)) {
      ObjList_Free(&parents);
      ObjList_Free(&data);
      return kErrOutOfMemory;
    }
    if (!Obj_AttachParents(point, parents)) {
      ObjList_Free(&data);
      return kErrOutOfMemory;
    }
    point->data = data;
    point->type = kTypePointOnPath;
    point->objClass = kClassPointOnPath;
    const auto* record = reinterpret_cast<PointObject*>(point);
    const double at[2] = {record->x, record->y};
    double foot[2];
    double t[2] = {0, 0};
    uint32_t stored[8] = {};
    pathClass->nearest(path, at, foot, t, words > 0 && words <= 8 ? stored : nullptr);
    for (int32_t i = 0; i < words && i < 8; ++i)
      ObjList_SetWord(point->data, static_cast<uint32_t>(i), stored[i]);
    Obj_RecomputeAndInvalidate(point);
    Merge_RepairObjectOrder(point, 1, 0);
    Merge_RecomputeDependants(point);
  } else {
    Sketch_InvalidateObject(point);
    Obj_DetachFromParents(point);
    ObjList_Free(&point->data);
    ObjList_Free(&point->parents);
    point->type = kTypeFree;
    point->objClass = kClassPoint;
    Point_MoveTo(point, x, y, 1, nullptr, 0);
    Obj_RecomputeAndInvalidate(point);
    Merge_RecomputeDependants(point);
  }
  Obj_RefileInLayerRing(point);
  Sel_Clear();
  if (point->hiddenState == kHiddenShown) Sel_Add(point);
  if (undo && path->hiddenState == kHiddenShown) Sel_Add(path);
  return 0;
}

// ---------------------------------------------------------------- undo items

int32_t Merge_ReplayPointsItem(int undo, const uint8_t* item) {
  const uint32_t n = static_cast<uint32_t>(Undo_ItemLength(item) / kMergePairSize);
  const uint8_t* next = Undo_NextItem(item);
  const uint8_t* saved = nullptr;
  uint32_t k = 0;
  if (Undo_ItemType(next) == kUndoItemMergeParentLists) {
    saved = Undo_ItemBody(next);
    k = static_cast<uint32_t>(Undo_ItemLength(next) / kMergeSavedSize);
  }
  return ReplayPairs(undo, Undo_ItemBody(item), n, saved, k);
}

int32_t Merge_ReplayPointToPathItem(int undo, const uint8_t* item) {
  if (Undo_ItemLength(item) < kMergeToPathSize) return 0;
  const uint8_t* body = Undo_ItemBody(item);
  SketchObject* point = Merge_ReadObject(body);
  SketchObject* path = Merge_ReadObject(body + sizeof(void*));
  double x, y;
  std::memcpy(&x, body + 2 * sizeof(void*), 8);
  std::memcpy(&y, body + 2 * sizeof(void*) + 8, 8);
  return Merge_ApplyPointToPath(undo, point, path, x, y) ? 100 : 0;
}

int32_t Merge_ReplayFlipsItem(int, const uint8_t* item) {
  const uint32_t n = static_cast<uint32_t>(Undo_ItemLength(item) / kMergeFlipSize);
  const uint8_t* body = Undo_ItemBody(item);
  for (uint32_t i = 0; i < n; ++i) Merge_FlipObject(Merge_ReadObject(body + i * kMergeFlipSize));
  if (n) {
    SketchObject* focus = Merge_ReadObject(body);
    if (Obj_IsInSketch(focus)) Obj_RecomputeAndInvalidate(focus);
    Merge_RecomputeDependants(focus);
  }
  return 0;
}

void Merge_DestroyMergedItem(const uint8_t* item, int redoSide) {
  if (redoSide) return;
  // In effect: the merged-away objects are out of the sketch for good.
  const uint32_t n = static_cast<uint32_t>(Undo_ItemLength(item) / kMergePairSize);
  const uint8_t* body = Undo_ItemBody(item);
  for (uint32_t i = n; i-- > 0;) {
    SketchObject* x = Merge_ReadPair(body + i * kMergePairSize).merged;
    if (Obj_IsInSketch(x)) continue;
    // Its former children now belong to others, and it is in no parent's
    // children list any more; its parents may be gone by now.
    ObjList_Free(&x->children);
    ObjList_Free(&x->parents);
    Obj_Destroy(x, 0, 1);
  }
}

void Merge_FreeParentListsItem(const uint8_t* item, int) {
  const uint32_t n = static_cast<uint32_t>(Undo_ItemLength(item) / kMergeSavedSize);
  const uint8_t* body = Undo_ItemBody(item);
  for (uint32_t i = 0; i < n; ++i) {
    SketchObject* o;
    ObjList list;
    Merge_ReadSaved(body + i * kMergeSavedSize, &o, &list);
    ObjList_Free(&list);
  }
}
