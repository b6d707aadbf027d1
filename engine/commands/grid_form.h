// Changing the form of a coordinate system's grid (polar, square,
// rectangular) as one undoable change group. A square grid needs one unit
// for both axes, so the second axis's unit point becomes a hidden point that
// follows the first unit; a rectangular grid makes it a shown, draggable
// point of its own distance. The change is made by the replay of its own
// item (types 12 to 14), which swaps every field it names both ways.
#pragma once

#include <cstdint>

struct SketchObject;

// 1 when the system can take the form; unless testOnly the change is then
// recorded and made (choosing the current form of a hidden system shows
// it). 0 when the axes do not allow the form, or nothing is to be done.
int32_t Grid_ChangeForm(SketchObject* system, int32_t form, int32_t testOnly);

// Replay of items 12 to 14, the same both ways.
int32_t Grid_SwapFormUndo(int undo, const uint8_t* item);
