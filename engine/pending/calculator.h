// Calculations and functions redefined through the calculator: the undo item
// of a redefinition. The objects themselves are measure/calc_object.h.
#pragma once

#include <cstdint>

// Undo items of function edits (replay, free).
int32_t Func_ApplyRedefineRecord(int undo, const uint8_t* item);  // 16
void Func_FreeRedefineRecord(const uint8_t* item, int redoSide);  // 16
