// The '+' and '-' keys on the selected parameters: each press steps them by
// their increments; a run of presses in the same direction on the same
// selection, each within 750 ms of the last, is one undo step.
#pragma once

#include <cstdint>

// A step of the selected parameters up (1) or down (0).
void Param_StepSelected(int32_t up);
// Forgets the last run of presses (test isolation).
void Param_ResetStepping();
