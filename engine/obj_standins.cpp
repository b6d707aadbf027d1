/*
 * Gives a new label its starting anchor and offsets, releases label text, and keeps the default
 * line weight; the motion, button and label-position calls do nothing, and expressions always
 * compare unequal.
 */
#include "engine/obj_standins.h"

#include <cstring>

#include "engine/mem.h"
#include "engine/object.h"

namespace {

// Offsets of a new label from its anchor.
constexpr int16_t kLabelFirstOffsetX = 8;
constexpr int16_t kLabelFirstOffsetY = 5;

}  // namespace

void Motion_StopMotionsOf(SketchObject*, int32_t, int32_t) {}

void Button_DetachOnDelete(SketchObject*) {}

void Button_SyncTogglesOfObject(SketchObject*) {}

void Label_InitOnCreate(SketchObject* object, const char*) {
  double noAnchor;
  static_assert(sizeof noAnchor == sizeof kLabelNoAnchorBits);
  // Copies the bit pattern unchanged; a plain assignment could convert the number and lose it.
  std::memcpy(&noAnchor, &kLabelNoAnchorBits, sizeof noAnchor);
  object->label.anchor = noAnchor;
  object->label.offsetX = kLabelFirstOffsetX;
  object->label.offsetY = kLabelFirstOffsetY;
}

void Label_FreeBlock(LabelBlock* block) {
  // Only a positive length marks heap text to free; zeroing it below lets a second call skip the
  // free.
  if (block->length > 0) Mem_Free(block->text.heapText);
  block->length = 0;
  block->text.inlineText[0] = 0;
  block->shown = 0;
}

void Label_Free(SketchObject* object) {
  Label_FreeBlock(&object->label);
}

void Label_UpdatePosition(SketchObject*) {}

int32_t Calc_ExpressionEquals(void*, SketchObject*) {
  return 0;
}

namespace {
int32_t g_defaultLineWeight = 1;
}  // namespace

int32_t Prefs_DefaultLineWeight() {
  return g_defaultLineWeight;
}
void Prefs_SetDefaultLineWeight(int32_t weight) {
  g_defaultLineWeight = weight;
}
