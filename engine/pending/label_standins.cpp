/*
 * Keeps a label's visibility in the shown flag of its object: one function reads it, another
 * changes it and has the object redrawn.
 */
#include "engine/pending/label_standins.h"

#include "engine/model/object.h"
#include "engine/doc/sketch.h"
#include "engine/pending/stand_in.h"
#include "engine/pending/motions.h"
#include "engine/pending/labels.h"
#include "engine/pending/printing.h"
#include "engine/pending/text_styles.h"
#include "engine/pending/captions.h"
#include "engine/pending/loci.h"
#include "engine/pending/renderers.h"
#include "engine/pending/view_buffers.h"

int32_t Label_IsShown(const SketchObject* object) {
  return StandIn_Note("Label_IsShown", object, 0, object->label.shown != 0);
}

void Label_SetShown(SketchObject* object, int32_t show) {
  StandIn_Note("Label_SetShown", object, show);
  // Compared as truth values, so a repeated request causes no redraw.
  if ((object->label.shown != 0) == (show != 0)) return;
  Sketch_InvalidateObject(object);
  object->label.shown = show ? 1 : 0;
  // Invalidated again because the flag now differs from that of the first call.
  Sketch_InvalidateObject(object);
}

void Label_ShowParentLabels(SketchObject* object) {
  StandIn_Note("Label_ShowParentLabels", object, 0);
}
