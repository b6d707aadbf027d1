// Undo change groups: every change a user can undo is one group in the
// current sketch's undo chain. A group is one heap block: a header (the
// chain links, the action label and the type-name form), then typed items,
// each a 32-bit word `type << 24 | length` followed by `length` bytes, then
// the end word. Object pointers inside items are pointer-sized and, because
// items are not aligned, are read and written with memcpy.
//
// Undo replays the newest done group backwards, redo the next group
// forwards; both walk the items in stored order and dispatch on the item
// type through UndoItemTable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/codes.h"

struct Sketch;
struct SketchObject;

// Action labels: items of string group 8, the genitive phrases the Undo
// and Redo menu items name the change with.
enum : int32_t {
  kUndoLabelHiddenObjects = 0,  // the suffix kUndoLabelHiddenBit adds
  kUndoLabelConstruct = 1,
  kUndoLabelDelete = 2,
  kUndoLabelMergePoints = 3,
  kUndoLabelMergeToPath = 4,  // with the path's type name
  kUndoLabelMergeTexts = 5,
  kUndoLabelSplitPoint = 6,
  kUndoLabelSplitFromParents = 7,  // with the parents' type name
  kUndoLabelSplitText = 8,
  kUndoLabelHide = 9,
  kUndoLabelShow = 10,
  kUndoLabelPlotDomain = 11,
  kUndoLabelPolarGrid = 12,  // the three grid forms in their order
  kUndoLabelSquareGrid = 13,
  kUndoLabelRectangularGrid = 14,
  kUndoLabelEditCaption = 15,
  kUndoLabelEdit = 16,
  kUndoLabelEditCoordinates = 17,
  kUndoLabelRescale = 18,
  kUndoLabelResizePicture = 19,
  kUndoLabelTextWidth = 20,
  kUndoLabelMotion = 21,
  kUndoLabelTranslate = 22,  // the three arrow drags in their order
  kUndoLabelRotate = 23,
  kUndoLabelDilate = 24,
  kUndoLabelReflect = 25,
  kUndoLabelIdentity = 26,
  kUndoLabelPaste = 27,
  kUndoLabelChange = 28,
  kUndoLabelStackTexts = 29,
  kUndoLabelCount = 30,
};

constexpr uint32_t kUndoLabelHiddenBit = 0x8000;  // adds the hidden-objects suffix
constexpr int32_t kUndoFormFromSelection = -1;    // compute the form from the selection
constexpr int32_t kUndoFormNone = -2;             // no type name
constexpr int32_t kUndoUpdateGroup = 6;           // the Undo and Redo menu entries
constexpr uint32_t kUndoEndWord = kUndoItemEnd << 24;
constexpr uint32_t kUndoMaxItemLength = 0xFFFFFF;

// The start of every group block. The items follow it directly.
struct UndoRecord {
  uint32_t headerWord;  // kUndoItemHeader << 24 | length of the header's body
  UndoRecord* newer;
  UndoRecord* older;
  int16_t label;  // 0 when the group carries a label string
  int16_t form;
};

// What a new group says about its action.
struct UndoHeader {
  int32_t label;            // action label
  int32_t form;             // type-name form; kUndoFormFromSelection computes it
  int32_t hidden;           // nonzero sets kUndoLabelHiddenBit
  const char* labelString;  // replaces the label when not null (1253 text)
};

// A new group sized for its header, the optional label string, itemCount
// item words, bodySize bytes of item bodies and the end word; *cursor points
// where the first item goes. Null when out of memory (or the size passes
// what an item length can say).
UndoRecord* Undo_BeginRecord(const UndoHeader* header, uint32_t itemCount, size_t bodySize,
                             uint8_t** cursor);
// Writes an item word and advances the cursor past it.
void Undo_PutItemHeader(uint8_t** cursor, uint32_t type, uint32_t length);
// Writes an object pointer and advances.
void Undo_PutObject(uint8_t** cursor, SketchObject* object);
// An item of `count` object pointers taken from the scratch chain at `first`.
void Undo_PutObjectChain(uint8_t** cursor, uint32_t count, SketchObject* first, uint32_t type);
// A value entry of a parameter-values item: the object, then at byte 8 its
// value as a double; a null object ends the item.
constexpr size_t kUndoValueEntryBytes = 16;
void Undo_PutValueEntry(uint8_t** cursor, SketchObject* object, double value);
// Reads entry i of a value item body.
SketchObject* Undo_ValueEntryObject(const uint8_t* body, uint32_t i);
double Undo_ValueEntryValue(const uint8_t* body, uint32_t i);
void Undo_SetValueEntryValue(uint8_t* body, uint32_t i, double value);
// Bytes of an item body that holds `count` object pointers.
constexpr size_t Undo_ObjectBodySize(uint32_t count) {
  return size_t{count} * sizeof(void*);
}

// Adds the group to the current sketch's chain after discarding the redo
// branch: as the newest done group, or with replayNow as the next group to
// redo, replayed forwards at once so that the change is made by its own
// redo. 0, or the replay's error: the change is not made then, and the
// group is freed with what its undone side owns.
int32_t Undo_CommitRecord(UndoRecord* record, int replayNow);
// A one-item group whose item type is the header's label (2, 9, 10, ...)
// holding the objects of the scratch chain at `first`, committed; a form of
// kUndoFormFromSelection is computed from the chain. 0, or 100 when out of
// memory (nothing is recorded then), or the error of the forward replay.
int32_t Undo_RecordObjectChain(const UndoHeader* header, SketchObject* first, int replayNow);

// What the sketch's saved position becomes when the group it named is freed:
// no group is ever at it again, so the document stays modified.
inline UndoRecord* const kUndoSavedGone = reinterpret_cast<UndoRecord*>(uintptr_t{1});

// Makes `group` the newest done group of the current sketch, marking the
// document's modified state dirty when that crosses the saved position.
void Undo_SetNewestDone(UndoRecord* group);

// Freeing groups of a sketch (it need not be current, but its pool must be
// current when the groups own objects).
void Undo_DiscardRedo(Sketch* sketch);
void Undo_FreeAll(Sketch* sketch);
// Frees what the group's items own, unlinks the group from the chain and
// frees the block. redoSide: the group is undone (on the redo branch).
void Undo_FreeRecord(Sketch* sketch, UndoRecord* record, int redoSide);

// Reading groups. The first item after the header (and the label string),
// the next item after `item`, and an item's type, length and body.
const uint8_t* Undo_FirstItem(const UndoRecord* record);
const uint8_t* Undo_NextItem(const uint8_t* item);
uint32_t Undo_ItemType(const uint8_t* item);
uint32_t Undo_ItemLength(const uint8_t* item);
const uint8_t* Undo_ItemBody(const uint8_t* item);
SketchObject* Undo_ItemObject(const uint8_t* item, uint32_t index);
// The group's label string, or null.
const char* Undo_LabelString(const UndoRecord* record);

// ---------------------------------------------------------------- replay

// Replays the newest done group backwards (undo 1) or the next group to redo
// forwards (undo 0). 0, 101 when there is no such group, or the first item's
// error (100: out of memory): the items replayed before it are replayed back
// and the position stays.
int32_t Undo_Replay(int undo);

// ---------------------------------------------------------------- item table

// Replays one item (its word, then its body; items that belong to it follow).
using UndoReplayFn = int32_t (*)(int undo, const uint8_t* item);
// Frees what one item owns; redoSide: its group is undone.
using UndoFreeFn = void (*)(const uint8_t* item, int redoSide);
struct UndoItemOps {
  UndoReplayFn replay;  // null: not replayed at the top level
  UndoFreeFn free;      // null: owns nothing
};
extern const UndoItemOps UndoItemTable[kUndoItemTypeCount];
