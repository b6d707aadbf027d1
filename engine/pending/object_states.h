// The value texts rebuilt when an object comes back.
#pragma once

#include <cstdint>

struct SketchObject;

// An object with value parts in its texts has them rebuilt when it comes
// back into the sketch.
void Undo_RefreshValueTexts(SketchObject* object);
