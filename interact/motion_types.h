// The motion types (the rows of MotionTypeTable, interact/motion.h): shared
// range rules and the setup of parameter sweeps that the animation settings
// reuse.
#pragma once

#include <cstdint>

struct Motion;

// Brings v (after a step from previous) back into [lo, hi] by the mode: loop
// wraps, back and forth reflects at the end it moves towards (at most four
// times, negating *step and *baseStep when given at each reflection), once
// wraps like a loop but finishes at exactly end when v passes it. 1 when a
// once motion finished.
int32_t Motion_WrapInRange(double* v, double previous, double lo, double hi, int32_t mode,
                           double end, double* step, double* baseStep);
// setSpeed of random walks and unit-point oscillations: the magnitude
// clamped, the sign kept.
void Motion_SetPlainSpeed(Motion* motion, const double* speed, int32_t relative);
// Sets up a parameter motion: range, amount per period of `time` seconds,
// continuous or in steps, once, direction kind (kAnim*) and the parameter's
// class.
void Anim_ConfigureParameter(Motion* motion, double lo, double hi, double amount, double time,
                             int32_t continuous, int32_t once, int32_t kind, int32_t paramClass);
// The size of the current sketch's display unit for values of the
// parameter class, in internal units (radians for angle parameters, pixels
// for distance parameters; 1 for other classes).
double Anim_DisplayUnitSize(int32_t paramClass);
