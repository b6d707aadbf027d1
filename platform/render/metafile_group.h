// Group comments of metafile output: while a page is drawn into a metafile,
// each object stands between a begin-group comment (with its bounds) and an
// end-group comment, the public comment records that readers use to keep an
// object's shapes together. On other DCs they write nothing.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

struct ViewContext;

// The begin-group comment with the object's 16-bit bounds, on the context's
// current DC.
void Win_BeginMetafileGroup(ViewContext* context, int32_t ignored, const ShortRect* bounds);
void Win_EndMetafileGroup(ViewContext* context);
