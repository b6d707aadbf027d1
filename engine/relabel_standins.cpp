/*
 * Reports the labelling request to StandIn_Note and returns its answer.
 */
#include "engine/relabel_standins.h"

#include "engine/sketch_standins.h"

int32_t Relabel_LabelSelection() {
  return StandIn_Note("Relabel_LabelSelection", nullptr, 0);
}
