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

// Pairs {child, new parent}, one per entry of the children list (a child
// naming the point twice is listed twice), handed out from the end; the
// first keeps the point. The copies are made detached. 0 or 100 (every copy
// made so far is destroyed).
int32_t MakeCopies(SketchObject* point, uint8_t* pairs, uint16_t n) {
  for (uint16_t j = 0; j < n; ++j) {
    SketchObject* child = static_cast<SketchObject*>(ObjList_At(point->children, n - 1u - j));
    SketchObject* parent = point;
    if (j > 0) {
      ObjCreationStatus status;
      parent = Obj_Create(kTypeFree, nullptr, 0, 0, 0, 0, &status);
      if (!parent) {
        for (uint16_t k = 1; k < j; ++k) {
          SketchObject *c, *copy;
          ReadPair(pairs + k * kPairSize, &c, &copy);
          DestroyCopy(copy);
        }
        return kErrOutOfMemory;
      }
      parent->label.shown = point->label.shown;
      parent->layerPrev = point;
    }
    std::memcpy(pairs + j * kPairSize, &child, sizeof(void*));
    std::memcpy(pairs + j * kPairSize + sizeof(void*), &parent, sizeof(void*));
  }
  return 0;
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
  if (IsFreePoint(point)) ObjList_GetCount(point->children, &n);
  if (n < 2) {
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
  if (MakeCopies(point, pairs, n)) {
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
  // The newest selected point: it may be selected with its parents.
  SketchObject* point = g_CurrentSketch ? g_CurrentSketch->selection : nullptr;
  while (point && !Obj_ClassIsA(point->objClass, kClassPoint)) point = point->nextSelected;
  if (!point) return kSplitRefused;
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
    for (uint32_t i = 0; i < n; ++i) {
      SketchObject *child, *copy;
      ReadPair(pairs + i * kPairSize, &child, &copy);
      if (copy == point) continue;
      uint16_t had = 0;
      ObjList_GetCount(copy->children, &had);
      if (!ObjList_Append(&copy->children, nullptr)) return kErrOutOfMemory;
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
  for (uint32_t i = 0; i < n; ++i) {
    SketchObject *child, *copy;
    ReadPair(pairs + i * kPairSize, &child, &copy);
    // Each copy stands in one pair only, and is out of the sketch here.
    if (copy != point && !Obj_IsInSketch(copy)) DestroyCopy(copy);
  }
}
