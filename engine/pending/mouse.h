// The mouse dispatcher: presses, drags and hit testing in the sketch views.
#pragma once

#include <cstdint>

// What the commands ask of the mouse dispatcher, which is not written yet.
// The mouse's tracking state: 0 when no drag or press is being tracked.
int32_t Mouse_GetTrackingState();
