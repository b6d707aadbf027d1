/*
 * Places a label's box, stored relative to its object's bounds, on the screen.
 */
#include "engine/model/label_block.h"

#include "engine/model/object.h"

int32_t Label_BoxRect(const SketchObject* object, ShortRect* rect) {
  // A negative width means not yet measured; rect is then left unwritten.
  if (!object->label.shown || object->labelBox.width < 0) return 0;
  const LabelBox& box = object->labelBox;
  rect->left = static_cast<int16_t>(object->bounds.left + box.x);
  rect->top = static_cast<int16_t>(object->bounds.top + box.y);
  rect->right = static_cast<int16_t>(rect->left + box.width);
  rect->bottom = static_cast<int16_t>(rect->top + box.height);
  return 1;
}
