// Splitting a constrained point from its parents and the replay of its
// undo item: {point, construction type, class, parents list, data list}.
// While the split is in effect the item owns the point's former lists.
#include <cmath>
#include <cstring>

#include "engine/commands/merge.h"
#include "engine/commands/merge_internal.h"
#include "engine/commands/split.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_recompute.h"
#include "engine/graph/obj_sketch.h"
#include "engine/kinds/point.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"

namespace {

// Turns a constrained point into a free one and back through a single undo item. Split_FromParents
// only writes the item; its forward replay makes the change, and the backward replay ties the
// point to its parents again. The parents and data lists are moved, not copied: their handles sit
// either in the point or in the item, with 0 on the other side. Split_FreeFromParentsItem releases
// them if the item goes while it still owns them.
constexpr size_t kItemSize = sizeof(void*) + 16;
// Four 4-byte words follow the pointer: with 8-byte pointers they lie at 8, 12, 16 and 20, and the
// item is 24 bytes long.
constexpr size_t kTypeAt = sizeof(void*);
constexpr size_t kClassAt = kTypeAt + 4;
constexpr size_t kParentsAt = kClassAt + 4;
constexpr size_t kDataAt = kParentsAt + 4;
constexpr double kOffset = 10;
constexpr double kLimit = 30000;

// Copied bytewise because the item's body need not be aligned.
int32_t ReadWord(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void WriteWord(uint8_t* p, int32_t v) {
  std::memcpy(p, &v, 4);
}

// Rounds to whole pixels and keeps the result within the limit: 100.4 becomes 110, and 29995
// becomes 30000 rather than 30005.
double Shifted(double v) {
  return std::fmin(kLimit, std::fmax(-kLimit, std::round(v + kOffset)));
}

// The type name the change is named with: the parents' nearest common
// class, plural when there are several ("splitting the point and the
// circle", not the point itself).
int32_t ParentsForm(const SketchObject* point) {
  uint16_t count = 0;
  void** parents = ObjList_Items(point->parents, &count);
  int32_t common = 0;
  for (uint16_t i = 0; i < count; ++i) {
    common = Obj_CommonClass(static_cast<const SketchObject*>(parents[i])->objClass, common);
  }
  if (common == 0) return kUndoFormNone;
  // Forms go in pairs, singular then plural: class 3 gives 4 for one parent and 5 for several.
  return 2 * common - 2 + (count > 1 ? 1 : 0);
}

}  // namespace

// A point without a parents list is already free and is refused. Nothing in the point changes
// before the record is committed, so a failed allocation leaves it as it was.
int32_t Split_FromParents(SketchObject* point) {
  if (!point || !Obj_ClassIsA(point->objClass, kClassPoint) || !point->parents) {
    return kSplitRefused;
  }
  const UndoHeader header = {kUndoLabelSplitFromParents, ParentsForm(point), 0, nullptr};
  uint8_t* cursor = nullptr;
  UndoRecord* record = Undo_BeginRecord(&header, 1, kItemSize, &cursor);
  if (!record) return kErrOutOfMemory;
  Undo_PutItemHeader(&cursor, kUndoItemSplitFromParents, kItemSize);
  std::memcpy(cursor, &point, sizeof(void*));
  WriteWord(cursor + kTypeAt, point->type);
  WriteWord(cursor + kClassAt, point->objClass);
  // The list slots stay 0 until the forward replay fills them; until then the point owns its
  // lists.
  WriteWord(cursor + kParentsAt, 0);
  WriteWord(cursor + kDataAt, 0);
  return Undo_CommitRecord(record, 1);
}

int32_t Split_ReplayFromParentsItem(int undo, const uint8_t* item) {
  if (Undo_ItemLength(item) < kItemSize) return 0;
  auto* body = const_cast<uint8_t*>(Undo_ItemBody(item));
  SketchObject* point = Merge_ReadObject(body);
  ++g_CurrentSketch->constructionChanges;
  auto* record = reinterpret_cast<PointObject*>(point);
  if (!undo) {
    // Invalidated before the move, while the point is still at its old place.
    Sketch_InvalidateObject(point);
    Obj_DetachFromParents(point);
    WriteWord(body + kParentsAt, static_cast<int32_t>(point->parents));
    WriteWord(body + kDataAt, static_cast<int32_t>(point->data));
    // Cleared because the item owns both lists from here on; a handle left in the point would give
    // them two owners.
    point->parents = 0;
    point->data = 0;
    point->type = kTypeFree;
    point->objClass = kClassPoint;
    Point_MoveTo(point, Shifted(record->x), Shifted(record->y), 1, nullptr, 0);
    Obj_RecomputeAndInvalidate(point);
  } else {
    const ObjList parents = static_cast<ObjList>(ReadWord(body + kParentsAt));
    // Grow the parents' children lists first: a failed attach would free
    // the list the item owns.
    uint16_t n = 0;
    ObjList_GetCount(parents, &n);
    for (uint16_t i = 0; i < n; ++i) {
      auto* parent = static_cast<SketchObject*>(ObjList_At(parents, i));
      uint16_t named = 0;  // a parent named twice gets the point twice
      for (uint16_t j = 0; j < n; ++j) named += ObjList_At(parents, j) == parent;
      uint16_t had = 0;
      ObjList_GetCount(parent->children, &had);
      for (uint16_t k = 0; k < named; ++k) {
        // The null entries only reserve room, and the count is put back afterwards. On failure
        // nothing has been attached yet and the item still owns its lists.
        if (!ObjList_Append(&parent->children, nullptr)) {
          ObjList_SetCount(parent->children, had);
          return kErrOutOfMemory;
        }
      }
      ObjList_SetCount(parent->children, had);
    }
    Obj_AttachParents(point, parents);
    // The point has the list again, so the slot is cleared to keep a single owner.
    WriteWord(body + kParentsAt, 0);
    point->data = static_cast<ObjList>(ReadWord(body + kDataAt));
    WriteWord(body + kDataAt, 0);
    point->type = ReadWord(body + kTypeAt);
    point->objClass = ReadWord(body + kClassAt);
    // The item does not hold the former place; it is worked out again from the restored parents,
    // data and type, which must therefore be set first.
    Obj_RecomputeAndInvalidate(point);
    Merge_RepairObjectOrder(point, 1, 0);
  }
  Obj_RefileInLayerRing(point);
  Sel_Clear();
  if (point->hiddenState == kHiddenShown) Sel_Add(point);
  Merge_RecomputeDependants(point);
  return 0;
}

void Split_FreeFromParentsItem(const uint8_t* item, int redoSide) {
  // On the redo side the split is undone and the point owns its lists, so there is nothing to
  // release.
  if (redoSide || Undo_ItemLength(item) < kItemSize) return;
  auto* body = const_cast<uint8_t*>(Undo_ItemBody(item));
  ObjList parents = static_cast<ObjList>(ReadWord(body + kParentsAt));
  ObjList data = static_cast<ObjList>(ReadWord(body + kDataAt));
  ObjList_Free(&parents);
  ObjList_Free(&data);
}
