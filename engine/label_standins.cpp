/*
 * Reports label calls to StandIn_Note and keeps each label's shown flag; the parent label request
 * is only reported.
 */
#include "engine/label_standins.h"

#include "engine/object.h"
#include "engine/sketch.h"
#include "engine/sketch_standins.h"

int32_t Label_IsShown(const SketchObject* object) {
  return StandIn_Note("Label_IsShown", object, 0, object->label.shown != 0);
}

void Label_SetShown(SketchObject* object, int32_t show) {
  StandIn_Note("Label_SetShown", object, show);
  if ((object->label.shown != 0) == (show != 0)) return;
  // Invalidated before and after the change, so both looks are covered.
  Sketch_InvalidateObject(object);
  object->label.shown = show ? 1 : 0;
  Sketch_InvalidateObject(object);
}

void Label_ShowParentLabels(SketchObject* object) {
  StandIn_Note("Label_ShowParentLabels", object, 0);
}
