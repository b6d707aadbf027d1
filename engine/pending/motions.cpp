#include "engine/pending/motions.h"

void Motion_InitState(MotionBlock* block) {
  *block = MotionBlock{};
  block->motionRect = kShortRectEmpty;
}
void Motion_StopMotionsOf(SketchObject*, int32_t, int32_t) {}
