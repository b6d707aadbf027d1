/*
 * Derives an image's layer from its source's layer and notes mark animations.
 */
#include "engine/pending/mark_animation.h"

#include "engine/pending/stand_in.h"

// Layers other than 11 and 6 stay unchanged.
void ViewBuf_DerivedLayer(int32_t* layer, int32_t drawnAsPoints) {
  if (*layer == 11) {
    *layer = drawnAsPoints ? 10 : 6;
  } else if (*layer == 6) {
    *layer = 3;
  }
}
// Slot 2 with 3 objects is noted as 2 * 16 + 3 = 35.
void ViewBuf_AnimateMark(int32_t slot, SketchObject* const* objects, int32_t count) {
  StandIn_Note("ViewBuf_AnimateMark", objects, slot * 16 + count);
}
