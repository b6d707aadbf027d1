/*
 * Resets a motion block by overwriting it, without freeing updateEntries.
 */
#include "engine/model/motion_block.h"

void Motion_InitState(MotionBlock* block) {
  *block = MotionBlock{};
  block->motionRect = kShortRectEmpty;
}
