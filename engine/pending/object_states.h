// The undo items of object states (moves and rescaling), and the value texts
// rebuilt when an object comes back.
#pragma once

#include <cstdint>

struct SketchObject;

// The replay of the object-state items.
int32_t Undo_SwapStates(int undo, const uint8_t* item);  // 18 and 21, with 22 to 24
// An object with value parts in its texts has them rebuilt when it comes
// back into the sketch.
void Undo_RefreshValueTexts(SketchObject* object);
