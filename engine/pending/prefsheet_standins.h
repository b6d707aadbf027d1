// The Preferences command; the Preferences sheet is not written yet.
#pragma once

#include <cstdint>

// Executor: runs the Preferences sheet (1: the advanced one).
int32_t PrefSheet_Run(int32_t advanced);
