// The selection chain of the current sketch: the most recently selected
// object first, linked through the objects' next-selected links (unlinked
// for an object that is not selected, null at the end of the chain).
#pragma once

#include <cstdint>

#include "engine/base/objlist.h"

struct SketchObject;

bool Sel_IsSelected(const SketchObject* object);

// Selects the object (no effect when it is selected already).
void Sel_Add(SketchObject* object);
// Deselects a selected object.
void Sel_Remove(SketchObject* object);
// Deselects everything (no effect when nothing is selected).
void Sel_Clear();

// A new list holding the chain in reverse order (for the selection: the
// earliest selected first) with room for `spare` more; no list (0) when the
// chain is empty and spare is 0. 1, or 0 when out of memory. The chain is
// the selection (fromSelection) or the scratch chain at `first`.
int Sel_CollectToList(int fromSelection, SketchObject* first, uint16_t* count, ObjList* list,
                      uint32_t spare);
int Sel_GetArray(uint16_t* count, ObjList* list, uint32_t spare);
int Sel_ChainToArray(SketchObject* first, uint16_t* count, ObjList* list, uint32_t spare);

// Links the selected objects through their scratch links, most recent first,
// and answers the first (null when nothing is selected).
SketchObject* Sel_ToChain();
// Links the objects of a list through their scratch links in list order and
// answers the first (null for an empty list).
SketchObject* Sel_ArrayToChain(ObjList list);

// How many objects are selected.
uint32_t Sel_Count();
