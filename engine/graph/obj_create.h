// Making objects of the current sketch from a construction type, a parent
// list and a data list. An equal object that exists already is answered in
// place of a second one. Creators take over the list handles passed to them:
// on success the lists belong to the object, otherwise they are freed.
#pragma once

#include <cstdint>

#include "engine/base/objlist.h"
#include "engine/model/object.h"

// What a creation gives back about the object it answers.
using ObjCreationStatus = int16_t;
enum : int16_t {
  kCreationNew = 0,       // a new object was made
  kCreationExisting = 1,  // an existing equal object is answered instead
  kCreationShown = 2,     // the existing object was hidden and has been shown
  kCreationReversed = 4,  // with kCreationExisting: it matched with its parents reversed
};

// Type-name form that records no undo for a batch.
constexpr int32_t kBatchNoUndo = -999;

// Builds the descriptor of the type (colour and line weight from the first
// parent or from the defaults), creates with duplicate search and computes
// a new object once from its parents.
SketchObject* Obj_Create(int32_t type, void* initContext, ObjList parents, ObjList data, int insert,
                         int recordUndo, ObjCreationStatus* status);
// Creates from a caller's descriptor; always inserts, records no undo.
SketchObject* Obj_CreateFromDescriptor(const CreationDescriptor* descriptor, void* initContext,
                                       ObjList parents, ObjList data, LabelBlock* labelBlock,
                                       ObjCreationStatus* status, int findDuplicates);
// Obj_CreateFromDescriptor of a free object without parents and without a
// duplicate search, for a caller that has checked the descriptor with
// Obj_CheckStoredObject (the reader of stored objects): the same check is
// not made twice. Any other type is checked as usual.
SketchObject* Obj_CreateCheckedFree(const CreationDescriptor* descriptor, void* initContext,
                                    ObjList data, LabelBlock* labelBlock,
                                    ObjCreationStatus* status);
// The creation itself. An object made without inserting it keeps its parent
// list but is not among its parents' children (whoever inserts it later
// attaches it with Obj_AttachParents). Parents that do not fit the type (class, count,
// distinctness), or that are out of the sketch when the object is to be
// inserted, make it answer null like a failure. Null on failure, when
// the kind's init refuses, and when the undo group of a new object cannot
// be had; the init context is released (init(null, context)) whenever no
// new object keeps it.
SketchObject* Obj_CreateCore(const CreationDescriptor* descriptor, void* initContext,
                             ObjList parents, ObjList data, LabelBlock* labelBlock, int insert,
                             int recordUndo, ObjCreationStatus* status, int findDuplicates);

// The existing object equal to one of `type` with these parents and data
// by the type's duplicate rule, or null; *reversed when it matched with its
// parents in reverse order.
SketchObject* Obj_FindDuplicate(int32_t rule, ObjList parents, ObjList data, int32_t type,
                                void* initContext, int systemHidden, int* reversed);

// Copies the preferences' default text style of the object's layout class
// into it (and, for text boxes and values, the sketch's colour for it).
void Obj_ApplyDefaultTextStyle(SketchObject* object);

// Records the creation (or the showing of a reused hidden object) as a
// change group; a reused object as it was records nothing. Answers the
// object, or null when the group could not be had: then a new object is
// destroyed and a reused one is hidden again.
SketchObject* Obj_RecordCreationUndo(SketchObject* object, int inserted, ObjCreationStatus status);

// A batch: generator(i, context, &status) makes entry i (null on failure);
// discard(i, context, object, status) undoes one entry.
using BatchGenerator = SketchObject* (*)(int32_t i, void* context, ObjCreationStatus* status);
using BatchDiscard = void (*)(int32_t i, void* context, SketchObject* object,
                              ObjCreationStatus status);

// Makes `count` objects with one undo group (typeNameForm kBatchNoUndo: no
// undo), optionally selecting them and hiding the first parent of each with
// state 4. Answers the last object made, or null when an entry or the undo
// group could not be had; then every entry is discarded and every parent
// hidden is shown again, so the sketch is as it was.
SketchObject* Obj_CreateBatch(int select, int hideFirstParents, int32_t count,
                              BatchGenerator generator, BatchDiscard discard, void* context,
                              int32_t typeNameForm);
// The usual discard: a new object is destroyed, a reused object that was
// shown is hidden by the user again.
void Obj_DiscardBatchObject(int32_t i, void* context, SketchObject* object,
                            ObjCreationStatus status);
