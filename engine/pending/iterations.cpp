#include "engine/pending/iterations.h"

#include "engine/pending/stand_in.h"

int32_t Iter_IterateCommand(int32_t argument) {
  return StandIn_Note("Iter_IterateCommand", nullptr, argument);
}

int32_t Iter_AdjustSelected(int32_t what, int32_t step) {
  return StandIn_Note("Iter_AdjustSelected", nullptr, what * 16 + step);
}
