// The Iterate command, not built yet.
#pragma once

#include <cstdint>

// Executor: iterates (0) or iterates to depth (0x100).
int32_t Iter_IterateCommand(int32_t argument);

// The '!' and '+'/'-' keys: new random values (what 2) or a depth step (what
// 0, step +1 or -1) for the iterations behind the selection; 1 when it applied.
int32_t Iter_AdjustSelected(int32_t what, int32_t step);
