/*
 * Passes both function commands of the Graph menu to StandIn_Note and returns its result.
 */
#include "engine/pending/graph_commands.h"

#include "engine/pending/stand_in.h"

int32_t Func_NewOrEdit(int32_t flags) {
  return StandIn_Note("Func_NewOrEdit", nullptr, flags);
}

int32_t Func_PlotCommand(int32_t argument) {
  return StandIn_Note("Func_PlotCommand", nullptr, argument);
}
