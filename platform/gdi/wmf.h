// Windows metafiles (WMF): the records of an enhanced metafile this program
// recorded, written again as 16-bit Windows metafile records (libUEMF builds
// them), for the placeable .wmf export. The vocabulary is that of the
// metafile DC (emf.h): pens, brushes, fonts, the drawing modes, lines,
// shapes, text and images; clip regions and comments have no counterpart
// and are left out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/codes.h"

// The Windows metafile (its 18-byte header first) of the enhanced
// metafile, every coordinate moved by minus (originX, originY) and limited
// to 16 bits, with a window of width x height from (0, 0). A new Mem_Alloc
// block in *out. kErrNone; 101 for bytes that are no valid metafile or a
// record that cannot be made; 100 out of memory.
ErrorCode Wmf_FromEmf(const uint8_t* emf, size_t size, int32_t originX, int32_t originY,
                      int32_t width, int32_t height, uint8_t** out, size_t* outSize);
