// Splitting a free point and the replay of its undo item: {point, x, y}
// then pairs {child, its new parent}; x, y is the point's other position,
// swapped at each replay. Object pointers are pointer-sized and unaligned.
#include "engine/commands/split.h"

#include <cmath>
#include <cstring>

#include "engine/base/alert.h"
#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/commands/merge.h"
#include "engine/commands/merge_internal.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/doc/undo_replay.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/graph/obj_sketch.h"
#include "engine/kinds/point.h"
#include "engine/kinds/polygon.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "text/labels.h"

namespace {

constexpr size_t kHeadSize = sizeof(void*) + 16;
constexpr size_t kPairSize = 2 * sizeof(void*);
constexpr double kSpreadRadius = 15.0;
constexpr double kPi = 3.14159265358979323846;

bool IsFreePoint(const SketchObject* o) {
  return o && o->type == kTypeFree && o->objClass == kClassPoint;
}

PointObject* AsPoint(SketchObject* o) {
  return reinterpret_cast<PointObject*>(o);
}

void ReplaceFirstParent(SketchObject* object, SketchObject* from, SketchObject* to) {
  uint16_t n;
  SketchObject** parents = Obj_Parents(object, &n);
  for (uint16_t i = 0; i < n; ++i) {
    if (parents[i] == from) {
      parents[i] = to;
      return;
    }
  }
}

void ReadPair(const uint8_t* p, SketchObject** child, SketchObject** copy) {
  std::memcpy(child, p, sizeof(void*));
  std::memcpy(copy, p + sizeof(void*), sizeof(void*));
}

void DestroyCopy(SketchObject* copy) {
  ObjList_Free(&copy->children);
  ObjList_Free(&copy->parents);
  Obj_Destroy(copy, 0, 1);
}

void RecomputeAround(SketchObject* point, const uint8_t* pairs, uint32_t n) {
  Obj_RecomputeAndInvalidate(point);
  Merge_RecomputeDependants(point);
  Poly_ReclassifyDependants(point);
  for (uint32_t i = 0; i < n; ++i) {
    SketchObject *child, *copy;
    ReadPair(pairs + i * kPairSize, &child, &copy);
    if (copy != point && Obj_IsInSketch(copy)) {
      Obj_RecomputeAndInvalidate(copy);
      Merge_RecomputeDependants(copy);
      Poly_ReclassifyDependants(copy);
    }
  }
}

// The copies of the pairs, each once: a group's pairs lie together.
template <typename Fn>
void ForEachCopy(SketchObject* point, const uint8_t* pairs, uint32_t n, Fn fn) {
  SketchObject* previous = point;
  for (uint32_t i = 0; i < n; ++i) {
    SketchObject *child, *copy;
    ReadPair(pairs + i * kPairSize, &child, &copy);
    if (copy != point && copy != previous) fn(copy);
    previous = copy;
  }
}

// Pairs {child, new parent}, one per entry of the children list (a child
// naming the point twice is listed twice), group by group: the labelled
// groups from the most recent label down, then each unlabelled reference
// from the end of the list. The first group keeps the point; each further
// one gets a new, detached free point. 0, or 100 with every copy made so
// far destroyed.
int32_t MakeCopies(SketchObject* point, uint8_t* pairs, uint16_t n, uint32_t base) {
  Sketch* sketch = g_CurrentSketch;
  const uint32_t top = sketch->visitCounter;
  const uint32_t handedOut = ++sketch->visitCounter;
  uint16_t written = 0;
  bool first = true;
  auto copyFor = [&](SketchObject** parent) {
    if (first) {
      first = false;
      *parent = point;
      return true;
    }
    ObjCreationStatus status;
    *parent = Obj_Create(kTypeFree, nullptr, 0, 0, 0, 0, &status);
    if (!*parent) return false;
    (*parent)->layerPrev = point;
    if (point->label.shown) Label_SetShown(*parent, 1, nullptr, 0);
    return true;
  };
  auto put = [&](SketchObject* child, SketchObject* parent) {
    std::memcpy(pairs + written * kPairSize, &child, sizeof(void*));
    std::memcpy(pairs + written * kPairSize + sizeof(void*), &parent, sizeof(void*));
    ++written;
  };
  auto entry = [&](uint16_t i) {
    return static_cast<SketchObject*>(ObjList_At(point->children, i));
  };
  bool failed = false;
  for (uint32_t label = top; label > base && !failed; --label) {
    SketchObject* parent = nullptr;
    for (uint16_t i = 0; i < n; ++i) {
      SketchObject* child = entry(i);
      if (child->visitStamp != label) continue;
      if (!parent && !copyFor(&parent)) {
        failed = true;
        break;
      }
      put(child, parent);
    }
    for (uint16_t i = 0; i < n; ++i) {
      if (entry(i)->visitStamp == label) entry(i)->visitStamp = handedOut;
    }
  }
  for (uint16_t i = n; i-- > 0 && !failed;) {
    SketchObject* child = entry(i);
    if (child->visitStamp > base) continue;
    SketchObject* parent = nullptr;
    if (!copyFor(&parent)) {
      failed = true;
      break;
    }
    put(child, parent);
    // The child's other references come before this one in the list and
    // are handed out on their own; this one is done.
    if (ObjList_IndexOf(point->children, child) == static_cast<int32_t>(i)) {
      child->visitStamp = handedOut;
    }
  }
  if (!failed) return 0;
  ForEachCopy(point, pairs, written, [](SketchObject* copy) { DestroyCopy(copy); });
  return kErrOutOfMemory;
}

// The k-th of n points (k = 0 the point) goes counter-clockwise on the screen
// around (x, y) from 15 degrees.
void SpreadOnCircle(SketchObject* point, const uint8_t* pairs, uint16_t n) {
  const double x = AsPoint(point)->x;
  const double y = AsPoint(point)->y;
  for (uint16_t k = 0; k < n; ++k) {
    SketchObject *child, *copy;
    ReadPair(pairs + k * kPairSize, &child, &copy);
    const double a = kPi / 12 + 2 * kPi * k / n;
    PointObject* p = AsPoint(copy);
    p->x = x + kSpreadRadius * std::cos(a);
    p->y = y - kSpreadRadius * std::sin(a);
    copy->exists = 1;
  }
}

}  // namespace

int32_t Split_Point(SketchObject* point) {
  uint16_t n = 0;
  int32_t groups = 0;
  uint32_t base = 0;
  if (IsFreePoint(point)) {
    ObjList_GetCount(point->children, &n);
    Split_FindGroups(point, &groups, &base);
  }
  if (groups < 2) {
    Alert_Show(kAlertCannotSplit, 0);
    return kSplitRefused;
  }
  const UndoHeader header = {kUndoLabelSplitPoint, kUndoFormNone, 0, nullptr};
  uint8_t* cursor = nullptr;
  const size_t body = kHeadSize + size_t{n} * kPairSize;
  UndoRecord* record = Undo_BeginRecord(&header, 1, body, &cursor);
  if (!record) return kErrOutOfMemory;
  uint8_t* item = cursor;
  Undo_PutItemHeader(&cursor, kUndoItemSplitPoint, static_cast<uint32_t>(body));
  uint8_t* pairs = cursor + kHeadSize;
  if (MakeCopies(point, pairs, n, base)) {
    Mem_Free(record);
    return kErrOutOfMemory;
  }
  const double x = AsPoint(point)->x;
  const double y = AsPoint(point)->y;
  SpreadOnCircle(point, pairs, n);
  // The item holds the new place; the forward replay moves the point there.
  std::memcpy(cursor, &point, sizeof(void*));
  std::memcpy(cursor + sizeof(void*), &AsPoint(point)->x, 8);
  std::memcpy(cursor + sizeof(void*) + 8, &AsPoint(point)->y, 8);
  AsPoint(point)->x = x;
  AsPoint(point)->y = y;
  (void)item;
  return Undo_CommitRecord(record, 1);
}

int32_t Split_Command(int32_t argument) {
  if (argument != 0 && argument != 1) return 0;
  // The points go first; the first of them is split (it may be selected
  // with its parents).
  Merge_SelectPointsFirst();
  SketchObject* point = g_CurrentSketch ? g_CurrentSketch->selection : nullptr;
  if (!point || !Obj_ClassIsA(point->objClass, kClassPoint)) return kSplitRefused;
  InteractHook_StopMotionsOf(point, 0, 0);
  return argument ? Split_FromParents(point) : Split_Point(point);
}

int32_t Split_ReplayPointItem(int undo, const uint8_t* item) {
  const uint32_t length = Undo_ItemLength(item);
  if (length < kHeadSize) return 0;
  const uint8_t* body = Undo_ItemBody(item);
  const uint32_t n = static_cast<uint32_t>((length - kHeadSize) / kPairSize);
  const uint8_t* pairs = body + kHeadSize;
  SketchObject* point = Merge_ReadObject(body);
  ++g_CurrentSketch->constructionChanges;
  if (!undo) {
    // Grow every list first so that nothing fails half way through.
    for (uint32_t i = 0; i < n;) {
      SketchObject *child, *copy;
      ReadPair(pairs + i * kPairSize, &child, &copy);
      // A copy's pairs lie together: room for all of them at once.
      uint32_t run = 1;
      for (SketchObject *c, *next; i + run < n; ++run) {
        ReadPair(pairs + (i + run) * kPairSize, &c, &next);
        if (next != copy) break;
      }
      i += run;
      if (copy == point) continue;
      uint16_t had = 0;
      ObjList_GetCount(copy->children, &had);
      for (uint32_t k = 0; k < run; ++k) {
        if (!ObjList_Append(&copy->children, nullptr)) {
          ObjList_SetCount(copy->children, had);
          return kErrOutOfMemory;
        }
      }
      ObjList_SetCount(copy->children, had);
    }
    for (uint32_t i = 0; i < n; ++i) {
      SketchObject *child, *copy;
      ReadPair(pairs + i * kPairSize, &child, &copy);
      if (copy == point) continue;
      if (!Obj_IsInSketch(copy)) {
        copy->layerPrev = point;
        Undo_RelinkObject(copy);  // no parents: cannot fail
      }
      ReplaceFirstParent(child, point, copy);
      ObjList_Remove(point->children, child, 1);
      ObjList_Append(&copy->children, child);  // room made above
    }
    ForEachCopy(point, pairs, n, [](SketchObject* copy) { Label_PropagateToDependants(copy); });
  } else {
    for (uint32_t j = n; j-- > 0;) {
      SketchObject *child, *copy;
      ReadPair(pairs + j * kPairSize, &child, &copy);
      if (copy == point) continue;
      // The point's list only shrank since the split: it has room.
      ReplaceFirstParent(child, copy, point);
      ObjList_Remove(copy->children, child, 1);
      ObjList_Append(&point->children, child);
      uint16_t left = 0;
      ObjList_GetCount(copy->children, &left);
      if (left == 0 && Obj_IsInSketch(copy)) Undo_DetachObject(copy, 2);
    }
    Label_PropagateToDependants(point);
  }
  // Swap the point's place with the stored one.
  auto* mutableBody = const_cast<uint8_t*>(body);
  double stored[2];
  std::memcpy(stored, mutableBody + sizeof(void*), 16);
  std::memcpy(mutableBody + sizeof(void*), &AsPoint(point)->x, 8);
  std::memcpy(mutableBody + sizeof(void*) + 8, &AsPoint(point)->y, 8);
  AsPoint(point)->x = stored[0];
  AsPoint(point)->y = stored[1];
  RecomputeAround(point, pairs, n);
  Sel_Clear();
  if (point->hiddenState == kHiddenShown) Sel_Add(point);
  return 0;
}

void Split_FreeCopiesItem(const uint8_t* item, int redoSide) {
  if (!redoSide) return;
  const uint32_t length = Undo_ItemLength(item);
  if (length < kHeadSize) return;
  const uint8_t* body = Undo_ItemBody(item);
  SketchObject* point = Merge_ReadObject(body);
  const uint32_t n = static_cast<uint32_t>((length - kHeadSize) / kPairSize);
  const uint8_t* pairs = body + kHeadSize;
  // A copy stands in the pairs of its group, which lie together; undone, it
  // is out of the sketch.
  ForEachCopy(point, pairs, n, [](SketchObject* copy) {
    if (!Obj_IsInSketch(copy)) DestroyCopy(copy);
  });
}
