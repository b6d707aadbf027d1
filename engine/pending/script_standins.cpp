/*
 * Both calls only report to the observer; without one, the stepping query answers 0.
 */
#include "engine/pending/script_standins.h"

#include "engine/pending/stand_in.h"

void Script_SyncGivenMatching() {
  StandIn_Note("Script_SyncGivenMatching", nullptr, 0);
}

int32_t Script_IsStepping() {
  return StandIn_Note("Script_IsStepping", nullptr, 0);
}
