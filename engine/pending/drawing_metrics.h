// Drawing metrics for the screen.
#pragma once

#include <cstdint>

// Drawing metrics for the screen (Win_SetDrawingMetrics): nonzero, or 0 when
// the number font cannot be measured.
int32_t EngineStub_SetDrawingMetrics();
