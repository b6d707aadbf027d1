// Metafile export: each object of an exported selection in a group of its own.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

struct ViewContext;

void Win_BeginMetafileGroup(ViewContext* context, int32_t ignored, const ShortRect* bounds);
void Win_EndMetafileGroup(ViewContext* context);
