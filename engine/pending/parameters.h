// Parameters (calculations of the parameter classes): their values and
// animation settings, as the motion engine and the undo of motions ask for
// them, and the '+' and '-' keys. Which objects are parameters is
// measure/parameters.h. Until the calculator exists, a parameter is any object of a
// parameter class, and its value and animation settings live in a small
// table of this stand-in (a test defines them with Param_StandInDefine);
// an object not in the table has the value 0.
#pragma once

#include <cstdint>

struct SketchObject;

// The animation settings of a parameter (display units).
struct ParamAnimationRange {
  double lower;
  double upper;
  double change;     // amount per period
  double period;     // seconds
  double increment;  // keyboard step
  int32_t continuous;
  int32_t direction;  // kind 0 forward, 1 backward, 2 back and forth, 3 random
};

// The value of a value object.
double Param_GetValue(const SketchObject* object);
// Sets a parameter's value; nonzero on failure (not a parameter).
int32_t Param_SetValue(SketchObject* parameter, double value, int32_t withUndo);
void Param_GetAnimationRange(const SketchObject* parameter, double* lower, double* upper,
                             double* change, double* period, double* increment, int32_t* continuous,
                             int32_t* direction, int32_t raw);

// A step of the selected parameters up (1) or down (0).
void Param_StepSelected(int32_t up);

// The stand-in's table (tests).
void Param_StandInDefine(SketchObject* parameter, double value, const ParamAnimationRange* range);
void Param_StandInReset();
