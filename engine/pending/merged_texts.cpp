/*
 * Marks merged texts as missing whenever they are computed, without looking at their parents. The
 * commands and the split question go to StandIn_Note, and the commands return its answer.
 */
#include "engine/pending/merged_texts.h"

#include "engine/model/object.h"
#include "engine/pending/stand_in.h"

void Merged_ComputeAtPoint(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Merged_ComputeText(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
// Answers 0 without reading the item or noting the call.
int32_t Caption_SwapHiddenFlags(int, const uint8_t*) {
  return 0;
}

int32_t Text_SplitMergedCommand(int32_t argument) {
  return StandIn_Note("Text_SplitMergedCommand", nullptr, argument);
}

int32_t Text_MergeCommand(int32_t argument) {
  return StandIn_Note("Text_MergeCommand", nullptr, argument);
}

void Caption_ConfirmSplitText(SketchObject* object) {
  StandIn_Note("Caption_ConfirmSplitText", object, 0);
}
