// Mark animation and overlay frames: the flash of a mark group just set, and
// the layer of derived objects (loci and iteration images of points).
#pragma once

#include <cstdint>

struct SketchObject;

// Layer of a locus or iteration image from its source's layer.
void ViewBuf_DerivedLayer(int32_t* layer, int32_t drawnAsPoints);
// The animation of a mark group just set.
void ViewBuf_AnimateMark(int32_t slot, SketchObject* const* objects, int32_t count);
