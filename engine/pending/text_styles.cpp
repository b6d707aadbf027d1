/*
 * Overlays a style change on an object's own text style and then steps the resulting point size.
 */
#include "engine/pending/text_styles.h"

#include "engine/base/text_style.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"

void Obj_ApplyTextStyleChange(SketchObject* object, const TextStyle* change, int step) {
  StandIn_Note("Obj_ApplyTextStyleChange", object, step);
  TextStyle_Overlay(&object->textStyle, change);
  // The step works on the size left by the overlay, so the order matters; step 0 keeps that size.
  if (step)
    object->textStyle.pointSize =
        static_cast<int16_t>(Obj_StepTextSize(object->textStyle.pointSize, step));
}
