/*
 * Both calls report to StandIn_Note; the stepping query returns the answer, the matching call
 * drops it.
 */
#include "engine/script_standins.h"

#include "engine/sketch_standins.h"

void Script_SyncGivenMatching() {
  StandIn_Note("Script_SyncGivenMatching", nullptr, 0);
}

int32_t Script_IsStepping() {
  return StandIn_Note("Script_IsStepping", nullptr, 0);
}
