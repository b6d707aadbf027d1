// Calls of the commands into the object labels, which are not written yet:
// a label is shown or not by its block's flag alone.
#pragma once

#include <cstdint>

struct SketchObject;

// 1 when the object's label is shown.
int32_t Label_IsShown(const SketchObject* object);
// Shows (1) or hides (0) the object's label and redraws it.
void Label_SetShown(SketchObject* object, int32_t show);
// Shows the labels of a new measurement's parents.
void Label_ShowParentLabels(SketchObject* object);
