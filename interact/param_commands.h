// New Parameter and the Parameter dialog: a parameter made from a typed
// name, value and unit in one undo step, and an existing parameter's name
// and value edited, the value recorded for undo as a redefinition.
//
// Rules:
// - The dialog's record holds the value in the sketch's units, the name,
//   the unit kind (none, angle, distance) and the window title; an existing
//   parameter's unit cannot be changed (its field is neither shown nor
//   enabled).
// - New Parameter proposes the next label of the parameters' sequence and
//   gives it back when the user types another name or cancels.
#pragma once

#include <cstdint>

#include "engine/model/calc_format.h"
#include "platform/bound_field.h"

struct SketchObject;

// The dialog's record (dialog kind 9).
enum : int32_t {
  kParamFieldValue = 0,  // real, the sketch's units
  kParamFieldName = 1,   // text, kParamNameCapacity bytes
  kParamFieldUnit = 2,   // radio: kParamUnit*
  kParamFieldTitle = 3,  // text, the window title
  kParamFieldCount = 4,
};
enum : int32_t {
  kParamUnitNone = 0,
  kParamUnitAngle = 1,
  kParamUnitDistance = 2,
};
constexpr int32_t kParamNameCapacity = 256;
struct ParamDialogRecord {
  BoundField fields[kParamFieldCount];
  char name[kParamNameCapacity];
  char title[kParamNameCapacity];
};

constexpr int32_t kDialogParameter = 9;
constexpr int32_t kHelpEditParameter = 36;
constexpr int32_t kHelpNewParameter = 37;

// The Parameter dialog over a parameter (null: a new one named `name`,
// of value 1 and no unit). Editing, a changed name becomes the
// parameter's typed label and a changed value is set with undo. New, the
// typed value and unit become the expression (its tokens array holds
// kParamLongestTokens) and the typed name comes back in name (capacity
// bytes). 1 when closed with OK, else 0.
int32_t Param_RunDialog(SketchObject* parameter, CalcExpression* expression, char* name,
                        int32_t capacity);

// Gives the parameter the value (the sketch's units) as a redefinition
// recorded for undo; what depends on it is recomputed. 0, or 1 when the
// value cannot be written, 100 when memory runs out (nothing changed).
int32_t Param_SetValueWithUndo(SketchObject* parameter, double value);

// Executor of New Parameter: the dialog, then the parameter made and
// selected in one undo step. 1 when one was made, else 0.
int32_t Param_NewCommand();

// The calculator's "new parameter" item: New Parameter's dialog and its
// parameter, made in an undo step of its own (so that it stays when the
// calculator is cancelled); null when cancelled or refused.
SketchObject* Param_NewFromCalculator();
