// The sketch object: a common header followed by the fields of its object
// kind (engine/model/kind_records.h). What an object is and how it is computed
// lives in the construction-type table (engine/model/ctype.h), not in the object.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/base/objlist.h"
#include "engine/base/text_style.h"
#include "engine/model/label_block.h"

struct SketchObject;

// Link value of an object that is not in a chain (sketch list, selection,
// layer ring, update chain). Distinct from null, which ends a chain.
inline SketchObject* const kObjUnlinked = reinterpret_cast<SketchObject*>(~uintptr_t{0});

// Hidden states. Every nonzero state is hidden; 2 and 3 only come from files.
enum : int32_t {
  kHiddenShown = 0,
  kHiddenByUser = 1,
  kHiddenBySystem = 4,
};

// Bits of SketchObject::colourState.
enum : uint32_t {
  kColourStateHighlighted = 0x01,
  kColourStateHitWithMark26 = 0x04,
  kColourStateFaded = 0x08,
  kColourStateEmphasised = 0x40,
  kColourStateTraceLook = 0x80,
};

constexpr uint32_t kObjMarkInSlot = 0x8000;  // markBits: the object sits in a mark slot

// The label's measured box relative to the top-left of the object's bounds.
struct LabelBox {
  int16_t x;
  int16_t y;
  int16_t width;  // negative: not measured yet
  int16_t height;
};

// The fields lie by the walks that read them, so that a record reached cold
// costs as few cache lines as can be. The leading eight, the stored header
// (CreationDescriptor) and exists, keep their places. All that recomputing
// reads of every object (type, hidden state, exists, parents, given index,
// counter, the label's shown flag) and the lists and stamp of the walks for
// dependants lie in the first 64 bytes; the links and order numbers of those
// walks and of repairing the order after a merge in the next 64. The bounds,
// read only of objects that exist, lie with the second extent; then comes
// what drawing, selecting, layers and the motion engine read.
struct SketchObject {
  int32_t type;  // row of the construction-type table
  int32_t traced;
  int32_t hiddenState;
  int32_t kind;        // row of the object-kind table
  int32_t lineWeight;  // 0..2, 2 thick
  int32_t objClass;    // object class code
  uint32_t colour;     // 0x00BBGGRR
  int32_t exists;
  ObjList parents;     // in the order of the type's requirement
  int32_t givenIndex;  // index among a custom tool's givens, -1 otherwise
  int32_t changeCounter;
  uint32_t visitStamp;
  ObjList children;  // in the order they were attached
  ObjList data;      // type data, owned
  LabelBlock label;
  SketchObject* scratch;  // chain link valid inside one operation
  SketchObject* next;
  SketchObject* prev;  // construction-ordered sketch list
  // Rises along the sketch list, with gaps (engine/graph/obj_sketch.h);
  // meaningless while the object is out of the list.
  uint64_t order;
  ShortRect bounds;
  ShortRect secondExtent;
  LabelBox labelBox;
  TextStyle textStyle;
  uint8_t colourState;
  SketchObject* nextSelected;  // kObjUnlinked: not selected; null ends the chain
  SketchObject* layerNext;     // ring of the object's drawing layer
  SketchObject* layerPrev;
  void* dragRecord;          // motion engine's work record during a drag
  SketchObject* updateNext;  // motion engine's update chain
  uint32_t markBits;
  int32_t toolPreview;
  int32_t selectable;
  int32_t motionRole;  // 0 none, 1..9
};

// What a creator (or the stored header of an object) says about a new
// object before it exists. Its fields lie as the leading fields of
// SketchObject do, so it is also the memory image of an object's stored
// header (engine/model/object_record.h).
struct CreationDescriptor {
  int32_t type;
  int32_t traced;
  int32_t hiddenState;
  int32_t kind;  // used only for type 0
  int32_t lineWeight;
  int32_t objClass;  // used only for types 0 and 80
  uint32_t colour;
};

// Sets the header of freshly allocated storage to its values at allocation:
// type, traced, hidden state, kind, line weight and colour from the
// descriptor (kind from `kind`); links unlinked; lists, counters and flags 0;
// selectable 1; given index -1; label cleared. Class, text style and label
// box are 0 and bounds empty until the creator sets them.
void Obj_InitHeader(SketchObject* object, int32_t kind, const CreationDescriptor* descriptor);

// Allocates an object of the kind's size and initialises its header; the
// kind's own fields are zero. Null when out of memory or the kind is unknown.
// Obj_AllocHeader takes the record from the heap (Mem_Alloc; Mem_Free or
// Obj_FreeRecord frees it); Obj_NewRecord from the current sketch's record
// store (the heap when there is none), freed by Obj_FreeRecord only.
SketchObject* Obj_AllocHeader(int32_t kind, const CreationDescriptor* descriptor);
SketchObject* Obj_NewRecord(int32_t kind, const CreationDescriptor* descriptor);
// Frees a record of either: a store's slot back to its store, else the heap.
void Obj_FreeRecord(SketchObject* object);
// Test hook: with 1, Obj_NewRecord takes every record from the heap, as
// Obj_AllocHeader does (the store's yardstick in tests).
void Obj_TestRecordsFromHeap(int fromHeap);

// Reverses a chain linked through the scratch link.
void Obj_ReverseChain(SketchObject** first);

// The object's parents as an array (null when it has none) and their count.
inline SketchObject** Obj_Parents(const SketchObject* object, uint16_t* count) {
  return reinterpret_cast<SketchObject**>(ObjList_Items(object->parents, count));
}
SketchObject* Obj_Parent(const SketchObject* object, uint32_t i);  // null past the count

// Attaches the object to each parent of `parents` (appended to the parents'
// children lists in order) and keeps the list; an empty list is freed. 1, or
// 0 when out of memory, with nothing attached and the list freed. Both this
// and the detaching count as a construction change of the current sketch.
int Obj_AttachParents(SketchObject* object, ObjList parents);
// Removes the object from every parent's children list (the parent's last
// child moves into the gap); the object keeps its parent list.
void Obj_DetachFromParents(SketchObject* object);
