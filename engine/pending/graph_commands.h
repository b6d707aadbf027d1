// The Graph menu's commands of functions, parameters and derivatives.
#pragma once

#include <cstdint>

// The Graph menu's function, parameter and derivative commands; functions
// and plots are not written yet.
// Executor: a new calculation, function or parameter, or editing one (flags).
int32_t Func_NewOrEdit(int32_t flags);
// Executor: plots the selected functions.
int32_t Func_PlotCommand(int32_t argument);
// Executor: the derivatives of the selected functions.
int32_t Func_DerivativeCommand(int32_t argument);
