/*
 * Derives the layer of an image from its source's layer, asks the host for the visible rectangle,
 * and reports the other view calls to StandIn_Note.
 */
#include "engine/pending/view_buffers.h"

#include "engine/model/sketch_record.h"
#include "engine/pending/stand_in.h"
#include "platform/host.h"

// The layer is rewritten in place and values other than 11 and 6 stay. The else matters: an 11
// that has just become 6 must not go on to 3.
void ViewBuf_DerivedLayer(int32_t* layer, int32_t drawnAsPoints) {
  if (*layer == 11) {
    *layer = drawnAsPoints ? 10 : 6;
  } else if (*layer == 6) {
    *layer = 3;
  }
}
void ViewBuf_DrawTrace(ViewContext*, SketchObject* object) {
  StandIn_Note("ViewBuf_DrawTrace", object, 0);
}
int ViewBuf_SyncVisibleRect(Sketch* sketch) {
  StandIn_Note("ViewBuf_SyncVisibleRect", sketch, 0);
  // Without a host document there is nothing to ask, and the result is 0.
  return sketch->hostDocument ? Host_UpdateVisibleRect(sketch->hostDocument) : 0;
}
int32_t ViewBuf_FadeStepTicks(Sketch* sketch) {
  return StandIn_Note("ViewBuf_FadeStepTicks", sketch, 0, 1);
}
void ViewBuf_RedrawDirty(int now) {
  StandIn_Note("ViewBuf_RedrawDirty", nullptr, now);
}
void Win_StepCurrentTraceFade() {
  StandIn_Note("Win_StepCurrentTraceFade", nullptr, 0);
}
void ViewBuf_AnimateMark(int32_t slot, SketchObject* const* objects, int32_t count) {
  // Slot 2 with 3 objects is reported as 35; the pair stays distinguishable while count is below
  // 16.
  StandIn_Note("ViewBuf_AnimateMark", objects, slot * 16 + count);
}
