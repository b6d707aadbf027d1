// The exports of a page: the web page for the applet and the two picture
// files (enhanced and placeable Windows metafiles).
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

struct DocContainer;

// What the document's save asks of them, which are not written yet: each
// answers that nothing could be written (19), and writes nothing.
// The web page of the container's current page on the stream: 13 exported,
// 14 exported but for some objects (then selected).
int32_t Html_ExportSketch(int16_t stream, DocContainer* container, const char* fileName);
// The current sketch's selection inside the rectangle as a placeable
// Windows metafile at the path; a status.
int32_t Win_WritePlaceableWmf(const ShortRect* rect, const char* path);
// The same as an enhanced metafile; its handle, or null when none was made.
void* Win_MakeEnhMetafile(const ShortRect* rect, const char* path);
