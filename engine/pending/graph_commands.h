// The Graph menu's commands of functions, parameters and plotted points.
#pragma once

#include <cstdint>

// The Graph menu's function, parameter and plotted-point commands;
// functions and plots are not written yet.
// Executor: a new calculation, function or parameter, or editing one (flags).
int32_t Func_NewOrEdit(int32_t flags);
// Executor: plots the selected functions.
int32_t Func_PlotCommand(int32_t argument);
// Executor: plots new points (0x8000) or edits a plotted point (0x4001).
int32_t Plot_PlotPointsCommand(int32_t argument);
