// The exports of a page: the two picture files (enhanced and placeable
// Windows metafiles).
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

struct DocContainer;

// What the document's save asks of them, which are not written yet: each
// answers that nothing could be written (19), and writes nothing.
// The current sketch's selection inside the rectangle as a placeable
// Windows metafile at the path; a status.
int32_t Win_WritePlaceableWmf(const ShortRect* rect, const char* path);
// The same as an enhanced metafile; its handle, or null when none was made.
void* Win_MakeEnhMetafile(const ShortRect* rect, const char* path);
