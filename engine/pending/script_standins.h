// Calls of the commands into the script view and the step-by-step
// application of custom tools, which are not written yet.
#pragma once

#include <cstdint>

// Brings the script view's matching of givens in line with the selection.
void Script_SyncGivenMatching();
// 1 while a custom tool is being applied step by step.
int32_t Script_IsStepping();
