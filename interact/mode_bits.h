// The long-lived interaction modes (a tool being applied, motions running
// or paused, in-place text editing) as one word for the whole program, the
// ending of modes that must not survive a command, a click or a switch of
// window, and the Motion Controller's commands.
//
// Rules: the bits are set and cleared only by the modules that start and end
// each mode; ending one here calls that module's own ending.
#pragma once

#include <cstdint>

#include "engine/base/objlist.h"

// ModeBits.
enum : uint16_t {
  kModeToolInUse = 1,
  kModeMotionsRun = 2,
  kModeMotionsPaused = 4,
  kModeTextEditing = 8,
};

uint16_t Mode_Bits();
void Mode_Set(uint16_t bits);
void Mode_Clear(uint16_t bits);
void Mode_Toggle(uint16_t bits);

// Ends one mode with the front sketch current: 1 the tool (cancelled), 2 all
// motions, 4 the pause (motions go on), 8 the current sketch's text editor.
void Motion_CancelMode(int32_t bit);
// Ends, in the order 1, 2, 4, 8, every mode that is on and not in the mask.
// Masks in use: 14 before a menu command, 6 on a press in a sketch, 0
// before printing. The layers below reach it through
// InteractHook_CancelModesExcept (engine/model/interact_hooks.h).
void Motion_CancelModesExcept(int32_t mask);

// The Motion Controller's buttons, with the front sketch current.
enum : int32_t {
  kControllerPlay = 0,
  kControllerStop = 1,
  kControllerPause = 2,
  kControllerFaster = 3,
  kControllerSlower = 4,
  kControllerReverse = 7,
};
void Motion_ControllerCommand(int32_t command);
// Executor 48: shows (1) or hides (0) the Motion Controller.
int32_t Motion_ShowControllerCommand(int32_t show);

// Test hook: sees every Motion_CancelModesExcept mask (null: none).
using ModeCancelObserver = void (*)(int32_t mask);
void Mode_TestObserveCancels(ModeCancelObserver observer);
void Mode_Reset();
