// The table commands and the query the command states make of tables;
// tables are not written yet.
#pragma once

#include <cstdint>

struct SketchObject;

// Executor: adds data to the selected table.
int32_t Table_AddDataCommand(int32_t argument);
// Executor: removes data from the selected table.
int32_t Table_RemoveDataCommand(int32_t argument);
// Executor: plots the selected table's data.
int32_t Table_PlotDataCommand(int32_t argument);
// 1 when the table has an entry that can be removed.
int32_t Table_HasRemovableEntry(SketchObject* table);
