/*
 * Passes the Iterate command's argument to StandIn_Note and returns its result.
 */
#include "engine/pending/iterations.h"

#include "engine/pending/stand_in.h"

int32_t Iter_IterateCommand(int32_t argument) {
  return StandIn_Note("Iter_IterateCommand", nullptr, argument);
}
