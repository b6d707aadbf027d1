// Anti-aliased drawing: its controller, started and stopped with the platform.
#pragma once

#include <cstdint>

// Smooth_Start and Smooth_Stop; started: 1 between the two.
void PlatformStandIn_SmoothStart();
void PlatformStandIn_SmoothStop();
int32_t PlatformStandIn_SmoothStarted();
