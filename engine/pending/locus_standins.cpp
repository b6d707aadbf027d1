/*
 * Answers the command with whatever StandIn_Note returns for its name and argument.
 */
#include "engine/pending/locus_standins.h"

#include "engine/pending/stand_in.h"

int32_t Locus_ConstructCommand(int32_t argument) {
  return StandIn_Note("Locus_ConstructCommand", nullptr, argument);
}
