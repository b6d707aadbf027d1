/*
 * Builds, links, replays and frees the change groups of a sketch. A command begins a record, fills
 * it through the cursor and commits it; the commit drops the redo branch and makes the group the
 * newest done, directly or by replaying it forwards. Two positions in one doubly linked chain, the
 * newest done group and the next to redo, tell the done side from the undone side. What an item
 * means is left to its row in UndoItemTable, so the code here knows only the framing of items.
 * Replaying moves the positions only after the whole group has succeeded.
 */
#include "engine/sketch/undo.h"

#include <cstring>

#include "engine/base/mem.h"
#include "engine/model/current_sketch.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/selection.h"

namespace {

// Groups whose bodies pass this size are refused like an allocation that
// fails: an item is no longer than all the bodies together, so every item
// length fits the 24 bits of its word. No change of a sketch comes near it.
constexpr size_t kUndoMaxBodySize = kUndoMaxItemLength;

uint32_t ReadWord(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

void WriteWord(uint8_t* p, uint32_t w) {
  std::memcpy(p, &w, sizeof w);
}

// Type-name form of a set of objects of common class c: singular for one.
int32_t FormOf(int32_t commonClass, uint32_t count) {
  if (count == 0) return 0;
  return count == 1 ? 2 * commonClass - 2 : 2 * commonClass - 1;
}

int32_t SelectionForm() {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return 0;
  int32_t c = 0;
  uint32_t count = 0;
  for (SketchObject* o = sketch->selection; o; o = o->nextSelected) {
    c = Obj_CommonClass(o->objClass, c);
    ++count;
  }
  return FormOf(c, count);
}

constexpr int32_t kNothingToReplay = 101;

// An item whose type has no replay function counts as success and is passed over, so a group can
// carry items that only a preceding item reads.
int32_t ReplayItem(int undo, const uint8_t* item) {
  const uint32_t type = Undo_ItemType(item);
  if (type >= kUndoItemTypeCount || !UndoItemTable[type].replay) return 0;
  return UndoItemTable[type].replay(undo, item);
}

// Replays the items before `stop` in the other direction, newest first, so
// that a group that failed part way leaves the sketch as it found it.
void ReplayBack(const UndoRecord* record, const uint8_t* stop, int undo) {
  while (stop != Undo_FirstItem(record)) {
    const uint8_t* item = Undo_FirstItem(record);
    while (Undo_NextItem(item) != stop) item = Undo_NextItem(item);
    ReplayItem(!undo, item);
    stop = item;
  }
}

UndoRecord* GroupToReplay(const Sketch* sketch, int undo) {
  return undo ? sketch->undoNewestDone : sketch->undoNextRedo;
}

}  // namespace

UndoRecord* Undo_BeginRecord(const UndoHeader* header, uint32_t itemCount, size_t bodySize,
                             uint8_t** cursor) {
  *cursor = nullptr;
  const size_t stringLength = header->labelString ? std::strlen(header->labelString) : 0;
  // The limit on itemCount keeps the sum of the item words small as well, and the string is held
  // below the maximum because its item also counts the terminating zero.
  if (bodySize > kUndoMaxBodySize || itemCount > kUndoMaxBodySize / 4 ||
      stringLength >= kUndoMaxItemLength) {
    return nullptr;
  }
  const size_t stringItem = header->labelString ? 4 + stringLength + 1 : 0;
  // With 8-byte pointers the record takes 32 bytes, so one item of two objects and no string needs
  // 32 + 4 + 16 + 4 = 56 bytes, with the end word at offset 52.
  const size_t size = sizeof(UndoRecord) + stringItem + size_t{itemCount} * 4 + bodySize + 4;
  auto* record = static_cast<UndoRecord*>(Mem_Alloc(size, 0));
  if (!record) return nullptr;
  record->headerWord = kUndoItemHeader << 24 | (sizeof(UndoRecord) - sizeof(uint32_t));
  record->newer = nullptr;
  record->older = nullptr;
  uint8_t* p = reinterpret_cast<uint8_t*>(record) + sizeof(UndoRecord);
  if (header->labelString) {
    record->label = 0;
    record->form = 0;
    Undo_PutItemHeader(&p, kUndoItemLabelString, static_cast<uint32_t>(stringLength + 1));
    std::memcpy(p, header->labelString, stringLength + 1);
    p += stringLength + 1;
  } else {
    uint32_t label = static_cast<uint32_t>(header->label);
    // The hidden bit is the sign bit of the stored 16-bit label: label 2 with hidden objects
    // becomes 0x8002, which reads back as a negative number.
    if (header->hidden) label |= kUndoLabelHiddenBit;
    record->label = static_cast<int16_t>(label);
    // The selection is read here, so a caller that wants the form computed must begin the record
    // before it changes the selection.
    const int32_t form = header->form == kUndoFormFromSelection ? SelectionForm() : header->form;
    record->form = static_cast<int16_t>(form);
  }
  // The end word has a fixed place at the end of the block. The caller must write exactly the
  // announced number of items and body bytes, otherwise a walk over the items does not land on it.
  WriteWord(reinterpret_cast<uint8_t*>(record) + size - 4, kUndoEndWord);
  *cursor = p;
  return record;
}

void Undo_PutItemHeader(uint8_t** cursor, uint32_t type, uint32_t length) {
  WriteWord(*cursor, type << 24 | (length & kUndoMaxItemLength));
  *cursor += 4;
}

void Undo_PutObject(uint8_t** cursor, SketchObject* object) {
  std::memcpy(*cursor, &object, sizeof object);
  *cursor += sizeof object;
}

void Undo_PutValueEntry(uint8_t** cursor, SketchObject* object, double value) {
  static_assert(sizeof(SketchObject*) <= 8, "the value sits 8 bytes into the entry");
  // Clears the whole entry first, so that with 4-byte pointers the gap before the value holds
  // zeros.
  std::memset(*cursor, 0, kUndoValueEntryBytes);
  std::memcpy(*cursor, &object, sizeof object);
  std::memcpy(*cursor + 8, &value, sizeof value);
  *cursor += kUndoValueEntryBytes;
}

SketchObject* Undo_ValueEntryObject(const uint8_t* body, uint32_t i) {
  SketchObject* object = nullptr;
  std::memcpy(&object, body + i * kUndoValueEntryBytes, sizeof object);
  return object;
}

double Undo_ValueEntryValue(const uint8_t* body, uint32_t i) {
  double value = 0;
  std::memcpy(&value, body + i * kUndoValueEntryBytes + 8, sizeof value);
  return value;
}

void Undo_SetValueEntryValue(uint8_t* body, uint32_t i, double value) {
  std::memcpy(body + i * kUndoValueEntryBytes + 8, &value, sizeof value);
}

void Undo_PutObjectChain(uint8_t** cursor, uint32_t count, SketchObject* first, uint32_t type) {
  Undo_PutItemHeader(cursor, type, static_cast<uint32_t>(Undo_ObjectBodySize(count)));
  SketchObject* o = first;
  for (uint32_t i = 0; i < count; ++i) {
    Undo_PutObject(cursor, o);
    // A chain shorter than `count` fills the remaining places with null, which keeps the body at
    // the length its item word states.
    if (o) o = o->scratch;
  }
}

void Undo_SetNewestDone(UndoRecord* group) {
  Sketch* sketch = g_CurrentSketch;
  // Only a move that leaves or reaches the saved group matters: with G2 saved, going from G2 to G1
  // or back invalidates, going from G1 to an older group does not.
  if (sketch->undoNewestDone == sketch->undoSavedDone || group == sketch->undoSavedDone) {
    Doc_InvalidateGroup(4);
  }
  sketch->undoNewestDone = group;
}

int32_t Undo_CommitRecord(UndoRecord* record, int replayNow) {
  Sketch* sketch = g_CurrentSketch;
  // Must come before linking: it frees the groups newer than the newest done one, and the new
  // record takes their place.
  Undo_DiscardRedo(sketch);
  record->newer = nullptr;
  record->older = sketch->undoNewestDone;
  if (record->older) record->older->newer = record;
  int32_t error = 0;
  if (replayNow) {
    // Undo_Replay(0) takes its group from this position, and on success moves it on and makes the
    // record the newest done.
    sketch->undoNextRedo = record;
    error = Undo_Replay(0);
    // A failed replay leaves the sketch as it was and the group undone; it
    // must not stay behind as a redo of a change that was never made.
    if (error) Undo_FreeRecord(sketch, record, 1);
  } else {
    Undo_SetNewestDone(record);
  }
  Doc_InvalidateGroup(kUndoUpdateGroup);
  return error;
}

int32_t Undo_RecordObjectChain(const UndoHeader* header, SketchObject* first, int replayNow) {
  uint32_t count = 0;
  int32_t c = 0;
  for (SketchObject* o = first; o; o = o->scratch) {
    c = Obj_CommonClass(o->objClass, c);
    ++count;
  }
  // A copy, because the computed form must not be written into the caller's header.
  UndoHeader h = *header;
  if (h.form == kUndoFormFromSelection) h.form = FormOf(c, count);
  uint8_t* cursor;
  UndoRecord* record = Undo_BeginRecord(&h, 1, Undo_ObjectBodySize(count), &cursor);
  if (!record) return kErrOutOfMemory;
  Undo_PutObjectChain(&cursor, count, first, static_cast<uint32_t>(h.label));
  return Undo_CommitRecord(record, replayNow);
}

// The items release what they own while the block is still intact; then the neighbours are joined
// and each sketch position that named the group moves off it. A freed saved position gets the
// marker value, since a later group could be allocated at the same address and pass for the saved
// one.
void Undo_FreeRecord(Sketch* sketch, UndoRecord* record, int redoSide) {
  for (const uint8_t* item = Undo_FirstItem(record); Undo_ItemType(item) != kUndoItemEnd;
       item = Undo_NextItem(item)) {
    const uint32_t type = Undo_ItemType(item);
    if (type < kUndoItemTypeCount && UndoItemTable[type].free)
      UndoItemTable[type].free(item, redoSide);
  }
  if (record->older) record->older->newer = record->newer;
  if (record->newer) record->newer->older = record->older;
  if (sketch->undoNewestDone == record) sketch->undoNewestDone = record->older;
  if (sketch->undoNextRedo == record) sketch->undoNextRedo = record->newer;
  if (sketch->undoSavedDone == record) sketch->undoSavedDone = kUndoSavedGone;
  Mem_Free(record);
}

void Undo_DiscardRedo(Sketch* sketch) {
  UndoRecord* done = sketch->undoNewestDone;
  // Without a next redo group, any groups still linked after the newest done one are found through
  // its newer link.
  UndoRecord* g = sketch->undoNextRedo ? sketch->undoNextRedo : (done ? done->newer : nullptr);
  if (g) {
    while (g->newer) g = g->newer;
    // Frees from the newest back to the done side: with G1 done and G2, G3 undone, G3 goes first,
    // then G2. When nothing is done, the walk ends at null.
    while (g && g != done) {
      UndoRecord* older = g->older;
      Undo_FreeRecord(sketch, g, 1);
      g = older;
    }
  }
  if (done) done->newer = nullptr;
  sketch->undoNextRedo = nullptr;
}

void Undo_FreeAll(Sketch* sketch) {
  Undo_DiscardRedo(sketch);
  UndoRecord* g = sketch->undoNewestDone;
  if (!g) return;
  while (g->older) g = g->older;
  // The done side goes the other way, oldest first, and with redoSide 0, so the items' free
  // functions can tell that these changes are in effect.
  while (g) {
    UndoRecord* newer = g->newer;
    Undo_FreeRecord(sketch, g, 0);
    g = newer;
  }
  sketch->undoNewestDone = nullptr;
}

const uint8_t* Undo_FirstItem(const UndoRecord* record) {
  const uint8_t* item = reinterpret_cast<const uint8_t*>(record) + sizeof(UndoRecord);
  // Skipping the label string here keeps it out of replaying and freeing alike; Undo_LabelString
  // reads it on its own.
  if (Undo_ItemType(item) == kUndoItemLabelString) item = Undo_NextItem(item);
  return item;
}

const uint8_t* Undo_NextItem(const uint8_t* item) {
  return item + 4 + Undo_ItemLength(item);
}

uint32_t Undo_ItemType(const uint8_t* item) {
  return ReadWord(item) >> 24;
}

uint32_t Undo_ItemLength(const uint8_t* item) {
  return ReadWord(item) & kUndoMaxItemLength;
}

const uint8_t* Undo_ItemBody(const uint8_t* item) {
  return item + 4;
}

SketchObject* Undo_ItemObject(const uint8_t* item, uint32_t index) {
  SketchObject* object;
  std::memcpy(&object, Undo_ItemBody(item) + size_t{index} * sizeof object, sizeof object);
  return object;
}

const char* Undo_LabelString(const UndoRecord* record) {
  const uint8_t* item = reinterpret_cast<const uint8_t*>(record) + sizeof(UndoRecord);
  if (Undo_ItemType(item) != kUndoItemLabelString) return nullptr;
  return reinterpret_cast<const char*>(Undo_ItemBody(item));
}

int32_t Undo_Replay(int undo) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return kNothingToReplay;
  UndoRecord* record = GroupToReplay(sketch, undo);
  if (!record) return kNothingToReplay;
  // The selection is emptied before any item runs, and again after a rollback, so that a failed
  // replay ends with nothing selected.
  Sel_Clear();
  int32_t error = 0;
  for (const uint8_t* item = Undo_FirstItem(record); Undo_ItemType(item) != kUndoItemEnd;
       item = Undo_NextItem(item)) {
    error = ReplayItem(undo, item);
    if (error) {
      ReplayBack(record, item, undo);
      Sel_Clear();
      break;
    }
  }
  Doc_InvalidateGroup(kUndoUpdateGroup);
  if (error) return error;
  // With G1, G2, G3 chained and G2 the newest done, undo makes G1 the newest done and G2 the next
  // redo; redo from there restores G2 and G3 to those places. Undoing the oldest group leaves the
  // newest done null.
  if (undo) {
    sketch->undoNextRedo = record;
    Undo_SetNewestDone(record->older);
  } else {
    Undo_SetNewestDone(record);
    sketch->undoNextRedo = record->newer;
  }
  return 0;
}
