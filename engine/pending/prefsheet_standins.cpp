/*
 * Running the sheet only reports to the observer and returns its answer, 0 by default.
 */
#include "engine/pending/prefsheet_standins.h"

#include "engine/pending/stand_in.h"

int32_t PrefSheet_Run(int32_t advanced) {
  return StandIn_Note("PrefSheet_Run", nullptr, advanced);
}
