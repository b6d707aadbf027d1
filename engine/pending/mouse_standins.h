// What the commands ask of the mouse dispatcher, which is not written yet.
#pragma once

#include <cstdint>

// The mouse's tracking state: 0 when no drag or press is being tracked.
int32_t Mouse_GetTrackingState();
