// Metafile export: each object of an exported selection in a group of its
// own; and playing an enhanced metafile, which comes with its reader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/geom.h"
#include "platform/gdi/gdi.h"

struct ViewContext;

void Win_BeginMetafileGroup(ViewContext* context, int32_t ignored, const ShortRect* bounds);
void Win_EndMetafileGroup(ViewContext* context);
// Plays the enhanced metafile (validated bytes) into the rectangle of the DC
// (logical units); 1 when played, 0 when it could not be.
int32_t Emf_Play(GdiDc* dc, const uint8_t* bytes, size_t size, const GdiRect* rect);
