// The clipboard's construction format: what Copy puts on the clipboard and
// Paste reads back. Until the format and the sketch body writer exist, the
// copy is kept here in memory as the sketch of exact copies that copying
// builds, with the bounds of the objects copied.
#pragma once

#include "engine/base/geom.h"

struct Sketch;

// Takes the copy over (the one held before is freed).
void ClipConstruction_Put(Sketch* copy, const ShortRect* bounds);
// The copy held, or null; it stays held.
Sketch* ClipConstruction_Get(ShortRect* bounds);
// Frees the copy held (engine exit, tests).
void ClipConstruction_Clear();
