/*
 * Passes the advanced flag to StandIn_Note and returns its answer.
 */
#include "engine/prefsheet_standins.h"

#include "engine/sketch_standins.h"

int32_t PrefSheet_Run(int32_t advanced) {
  return StandIn_Note("PrefSheet_Run", nullptr, advanced);
}
