// The Undo and Redo commands, and taking objects out of the sketch into
// change groups and back (the replays of the object items).
#pragma once

#include <cstdint>

#include "engine/sketch/undo.h"

struct SketchObject;

// The Undo and Redo commands: bit 0 of flags chooses redo, kUndoAllGroups
// replays every group in that direction, at least 50 ms apart, until Esc.
// 0, the first replay's error, or 1 when stopped by Esc.
constexpr int32_t kUndoAllGroups = 0x200;
int32_t Undo_Command(int32_t flags);

// Takes the object and everything that depends on it out of the sketch,
// dependants first, appending each to the scratch chain first..last (the
// chain may start empty: *first and *last null); objects that exist only for
// it go too, by its type's deletion group. The caller records the chain as a
// deletion group.
void Undo_DetachForDelete(SketchObject* object, SketchObject** first, SketchObject** last);
// Takes an object without children in the sketch out of it (markState tells
// the marks why: 1 deleted or redone, 2 undone). The object keeps its lists;
// a change group owns it now. Its predecessor is remembered in layerPrev.
void Undo_DetachObject(SketchObject* object, int32_t markState);
// Puts a detached object back after the predecessor in its layerPrev
// (kObjInsertAtEnd: at the end) and attaches it to its parents, which must be
// in the sketch. 0, or 100 when out of memory (the object stays out).
int32_t Undo_RelinkObject(SketchObject* object);
// An object that comes back with a text of its own (a text box or a value
// caption) has its value texts built again: what it shows of its parents
// may have changed while it was out.
void Undo_RefreshValueTexts(SketchObject* object);
