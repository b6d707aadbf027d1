// The objects a role stands for when the user has not marked one: a centre
// and a mirror found in (or made for) the sketch. A default that was taken
// is shown and marked.
#pragma once

#include <cstdint>

#include "engine/sketch/mark.h"

struct SketchObject;

// Transformation 0 translation, 1 rotation, 2 dilation.
SketchObject* Mark_GetCentre(int32_t transformation);
SketchObject* Mark_GetDerivedCentre(int32_t slot, int32_t allowHidden);
SketchObject* Mark_GetMirror();
