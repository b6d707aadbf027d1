// Batch creation: several objects made by one command and undone as one.
#include "engine/base/mem.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/graph/obj_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/sketch_internal.h"
#include "engine/sketch/undo.h"

namespace {

// One entry per generator index, kept in generation order. The same index is later handed to the
// discard callback, so the array must not be reordered or compacted.
struct BatchEntry {
  SketchObject* object;
  ObjCreationStatus status;
  SketchObject* hiddenParent;  // the first parent this entry hid, or null
};

// Runs from the newest entry to the oldest, so an object built on an earlier one in the batch is
// discarded before it. With last = -1, as when the very first generator call fails, nothing is
// called.
void DiscardDownFrom(int32_t last, BatchEntry* entries, BatchDiscard discard, void* context) {
  for (int32_t i = last; i >= 0; --i) discard(i, context, entries[i].object, entries[i].status);
}

bool IsCreated(const BatchEntry& e) {
  return e.status == kCreationNew;
}
bool IsShown(const BatchEntry& e) {
  return (e.status & kCreationShown) != 0;
}

// The header with the body size goes out before the objects, so n must equal the number of entries
// that belongs accepts.
void PutItem(uint8_t** cursor, uint32_t type, uint32_t n, const BatchEntry* entries, int32_t count,
             bool (*belongs)(const BatchEntry&)) {
  Undo_PutItemHeader(cursor, type, static_cast<uint32_t>(Undo_ObjectBodySize(n)));
  for (int32_t i = 0; i < count; ++i) {
    if (belongs(entries[i])) Undo_PutObject(cursor, entries[i].object);
  }
}

}  // namespace

// Undoes one entry according to its status: a new object is destroyed, an existing one that was
// made visible is hidden again, and any other reused object is left alone.
void Obj_DiscardBatchObject(int32_t, void*, SketchObject* object, ObjCreationStatus status) {
  if (status == kCreationNew) {
    Obj_Destroy(object, 1, 1);
  } else if (status & kCreationShown) {
    Obj_ApplyHidden(object, kHiddenByUser, 0);
  }
}

SketchObject* Obj_CreateBatch(int select, int hideFirstParents, int32_t count,
                              BatchGenerator generator, BatchDiscard discard, void* context,
                              int32_t typeNameForm) {
  if (count <= 0) return nullptr;
  auto* entries =
      static_cast<BatchEntry*>(Mem_Alloc(sizeof(BatchEntry) * static_cast<size_t>(count), 0));
  if (!entries) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    // Preset on each pass, so a generator that doesn't write a status has its object treated as
    // new.
    ObjCreationStatus status = kCreationNew;
    SketchObject* object = generator(i, context, &status);
    if (!object) {
      // Entry i has not been filled in yet. A failure at index 3 discards 2, 1 and 0.
      DiscardDownFrom(i - 1, entries, discard, context);
      Mem_Free(entries);
      return nullptr;
    }
    entries[i] = BatchEntry{object, status, nullptr};
    // Done before the next generator call, which may build on this object.
    if (status == kCreationNew) Obj_Recompute(object, nullptr, 1);
  }

  uint32_t created = 0;
  uint32_t shown = 0;
  uint32_t hidden = 0;
  for (int32_t i = 0; i < count; ++i) {
    BatchEntry& e = entries[i];
    SketchObject* o = e.object;
    if (o->exists && o->hiddenState == kHiddenShown) Sketch_InvalidateObject(o);
    if (IsShown(e)) ++shown;
    if (IsCreated(e)) ++created;
    if (hideFirstParents) {
      SketchObject* parent = Obj_Parent(o, 0);
      // Tests the current state, so a parent that is already hidden is neither recorded nor
      // counted. This keeps hidden equal to the number of non-null hiddenParent fields, on which
      // the undo sizes depend.
      if (parent && parent->hiddenState == kHiddenShown) {
        Obj_ApplyHidden(parent, kHiddenBySystem, 0);
        e.hiddenParent = parent;
        ++hidden;
      }
    }
  }

  if (typeNameForm != kBatchNoUndo && (created || shown)) {
    const UndoHeader header = {created ? kUndoLabelConstruct : kUndoLabelShow, typeNameForm, 0,
                               nullptr};
    // Only non-empty groups become items: 2 created, 1 shown and no hidden parents give 2 items
    // under the construct label.
    const uint32_t items = (created ? 1 : 0) + (shown ? 1 : 0) + (hidden ? 1 : 0);
    const size_t body =
        Undo_ObjectBodySize(created) + Undo_ObjectBodySize(shown) + Undo_ObjectBodySize(hidden);
    uint8_t* cursor;
    UndoRecord* record = Undo_BeginRecord(&header, items, body, &cursor);
    if (!record) {
      // The sketch goes back to what it was (the selection is still as it
      // was): the parents hidden for the batch are shown again before the
      // entries are discarded.
      for (int32_t i = count - 1; i >= 0; --i) {
        if (entries[i].hiddenParent) Obj_ApplyHidden(entries[i].hiddenParent, kHiddenShown, 0);
      }
      DiscardDownFrom(count - 1, entries, discard, context);
      Mem_Free(entries);
      return nullptr;
    }
    if (created) PutItem(&cursor, kUndoItemCreated, created, entries, count, IsCreated);
    if (shown) PutItem(&cursor, kUndoItemShown, shown, entries, count, IsShown);
    if (hidden) {
      // Written by hand because PutItem stores the entries' own objects, while this item needs
      // their parents.
      Undo_PutItemHeader(&cursor, kUndoItemHiddenBySystem,
                         static_cast<uint32_t>(Undo_ObjectBodySize(hidden)));
      for (int32_t i = 0; i < count; ++i) {
        if (entries[i].hiddenParent) Undo_PutObject(&cursor, entries[i].hiddenParent);
      }
    }
    Undo_CommitRecord(record, 0);
  }
  // The selection changes only once nothing can fail any more.
  if (select) {
    Sel_Clear();
    for (int32_t i = 0; i < count; ++i) {
      SketchObject* o = entries[i].object;
      // Visibility is checked again because a batch object may have been hidden above as the first
      // parent of another.
      if (o->exists && o->hiddenState == kHiddenShown && Sketch_Kind(o).drawSelected) Sel_Add(o);
    }
  }
  SketchObject* last = entries[count - 1].object;
  Mem_Free(entries);
  return last;
}
