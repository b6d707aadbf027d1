// The mouse dispatcher and the keyboard actions: presses, drags and hit
// testing in the sketch views, and the engine's keys.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

// What the commands and the views ask of the mouse dispatcher, which is not
// written yet. The mouse's tracking state: 0 when no drag or press is being
// tracked.
int32_t Mouse_GetTrackingState();
// Pointer input in sketch coordinates; modifiers: 3 Shift, 4 right button,
// 0x10 Alt.
void Mouse_Move(int32_t modifiers, ShortPoint point, int32_t flags);
void Mouse_ButtonDown(int32_t modifiers, ShortPoint point);
void Mouse_ButtonUp(int32_t modifiers, ShortPoint point);
void Mouse_DoubleClick(int32_t modifiers, ShortPoint point);
void Mouse_ForgetLastPoint();
// An engine key (Esc 1, arrows 2..5, Backspace 6, Delete 7, Enter 8, ...);
// 1 when it was used.
int32_t Key_HandleAction(int32_t key, int32_t modifier);
