// The calculator's commands: New Calculation, New Function (plotted at once
// with flag 4), Edit Calculation and Edit Function, and Plot Function.
//
// Rules:
// - The calculator edits a copy of the expression; the sketch changes only
//   when the user accepts and the strip compiles: a new object is made in
//   one undo step (with its plot), an edited one is redefined through its
//   redefinition record (which takes its derivatives along).
// - A cancelled or refused command gives the proposed function name back to
//   its label sequence.
// - Value and call tokens of the calculator name positions in the reference
//   list: the edited object's parents in order, then the selected values and
//   functions that do not depend on it, the earliest selected first.
#pragma once

#include <cstdint>

// Calculator command flags.
enum : int32_t {
  kFuncFlagFunction = 1,
  kFuncFlagEdit = 2,
  kFuncFlagPlot = 4,
  kFuncFlagParameter = 8,
};

// The executor of the calculator commands (flags above). 1 when the sketch
// changed, else 0.
int32_t Func_NewOrEdit(int32_t flags);
// Executor: plots the selected functions, after asking whether to measure
// angles in radians when they use trigonometry.
int32_t Cmd_PlotFunction(int32_t argument);

// 1 for the forms that are drawn in a rectangular system (y = f(x), x =
// f(y)) and for calculations, 0 for the polar forms.
int32_t Calc_FormNeedsRectangular(int32_t form);
// The function form a new function takes in a system of the grid form:
// r = f(theta) in a polar one, else y = f(x).
int32_t Calc_DefaultFunctionForm(int32_t gridForm);
