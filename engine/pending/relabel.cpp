/*
 * Both calls only report to the observer; the sample caption is null whatever the label.
 */
#include "engine/pending/relabel.h"

#include "engine/pending/stand_in.h"

int32_t Relabel_LabelSelection() {
  return StandIn_Note("Relabel_LabelSelection", nullptr, 0);
}

MarkupNode* Relabel_MakeSampleCaption(const char* label) {
  // The label text travels as the observer's object pointer, so an observer must not treat it as a
  // SketchObject.
  StandIn_Note("Relabel_MakeSampleCaption", label, 0);
  return nullptr;
}
