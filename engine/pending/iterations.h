// The Iterate command, not built yet.
#pragma once

#include <cstdint>

// Executor: iterates (0) or iterates to depth (0x100).
int32_t Iter_IterateCommand(int32_t argument);
