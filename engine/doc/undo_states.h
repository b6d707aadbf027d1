// The undo items of object states: the geometry of moved objects (items 18
// and 21, with the kind geometry of item 22), the stored positions of points
// held on their paths (items 23) and the values of animated parameters (item
// 24). Swapping twice restores the first state, so one group serves undo and
// redo.
#pragma once

#include <cstdint>

struct SketchObject;

// The replay of items 18 and 21 (reading the items 22 to 24 after them).
int32_t Undo_SwapStates(int undo, const uint8_t* item);
// Recomputes everything that depends on the scratch chain at first, in
// construction order; 1, or 0 when out of memory (nothing recomputed).
int32_t Undo_RecomputeDependants(SketchObject* first);
