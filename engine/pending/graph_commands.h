// The Graph menu's commands of functions and parameters.
#pragma once

#include <cstdint>

// The Graph menu's function and parameter commands; functions and plots
// are not written yet.
// Executor: a new calculation, function or parameter, or editing one (flags).
int32_t Func_NewOrEdit(int32_t flags);
// Executor: plots the selected functions.
int32_t Func_PlotCommand(int32_t argument);
