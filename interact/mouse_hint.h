// The status hint of the object under the arrow: what a press on it would
// do (drag or select it, deselect it, select the next one beneath, make the
// intersection).
#pragma once

#include <cstdint>

struct SketchObject;

// Installs the hint for the object; selectedBeneath: a different selected
// object lies under the pointer; nearCrossing: a press makes the
// intersection there.
void Mouse_ShowObjectHint(SketchObject* object, int32_t selectedBeneath, int32_t nearCrossing);
