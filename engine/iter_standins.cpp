/*
 * Passes each call's name and arguments to StandIn_Note and returns its result unchanged.
 */
#include "engine/iter_standins.h"

#include "engine/sketch_standins.h"

int32_t Iter_IterateCommand(int32_t argument) {
  return StandIn_Note("Iter_IterateCommand", nullptr, argument);
}

int32_t Iter_IsSingleMapPointImage(SketchObject* object) {
  return StandIn_Note("Iter_IsSingleMapPointImage", object, 0);
}
