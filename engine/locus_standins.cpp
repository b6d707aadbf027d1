/*
 * Hands the locus command to StandIn_Note and returns its answer.
 */
#include "engine/locus_standins.h"

#include "engine/sketch_standins.h"

int32_t Locus_ConstructCommand(int32_t argument) {
  return StandIn_Note("Locus_ConstructCommand", nullptr, argument);
}
