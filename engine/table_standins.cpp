/*
 * Reports each data-table command or query to the shared observer through StandIn_Note and returns
 * its answer, which is 0 when no observer is set.
 */
#include "engine/table_standins.h"

#include "engine/sketch_standins.h"

int32_t Table_AddDataCommand(int32_t argument) {
  return StandIn_Note("Table_AddDataCommand", nullptr, argument);
}

int32_t Table_RemoveDataCommand(int32_t argument) {
  return StandIn_Note("Table_RemoveDataCommand", nullptr, argument);
}

int32_t Table_PlotDataCommand(int32_t argument) {
  return StandIn_Note("Table_PlotDataCommand", nullptr, argument);
}

int32_t Table_HasRemovableEntry(SketchObject* table) {
  return StandIn_Note("Table_HasRemovableEntry", table, 0);
}
