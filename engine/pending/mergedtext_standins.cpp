/*
 * Hands both commands to StandIn_Note with their argument and returns its answer.
 */
#include "engine/pending/mergedtext_standins.h"

#include "engine/pending/stand_in.h"

int32_t Text_SplitMergedCommand(int32_t argument) {
  return StandIn_Note("Text_SplitMergedCommand", nullptr, argument);
}

int32_t Text_MergeCommand(int32_t argument) {
  return StandIn_Note("Text_MergeCommand", nullptr, argument);
}
