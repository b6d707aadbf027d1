// Keys typed in a sketch: typed characters ('+', '-' and '!' adjust the
// selected loci, parameters, tables and iterations) and key actions (the Esc
// cascade, nudging the selection by a pixel, stepping through the toolbox,
// deleting). Both run on the active sketch and answer whether they used the
// key, so the shell can give unused keys to the window system. While a
// caption is edited in place both go to the editor.
#pragma once

#include <cstdint>

// Key actions.
enum : int32_t {
  kKeyEsc = 1,
  kKeyLeft = 2,
  kKeyRight = 3,
  kKeyUp = 4,
  kKeyDown = 5,
  kKeyBackspace = 6,
  kKeyDelete = 7,
  kKeyEnter = 8,
  kKeyHome = 10,
  kKeyEnd = 11,
  kKeyAltLeft = 12,
  kKeyAltRight = 13,
  kKeyAltUp = 14,
  kKeyAltDown = 15,
  kKeyCount = 16,
};

// Modifier bit of a key action: Shift held, or (wheel, middle button) move
// through the toolbox.
constexpr int32_t kKeyModShift = 1;

// A typed character (1253 byte); 1 when used.
int32_t Key_HandleChar(int32_t character);
// A key action; 1 when used.
int32_t Key_HandleAction(int32_t key, int32_t modifier);

// The Esc cascade: ends text editing, else selects the default tool, else
// deselects, else stops motions, else erases traces.
void Cmd_EscapeCascade();
// One step through the toolbox: forward (Down, Right), across (Left, Right).
int32_t Key_StepToolbox(int32_t forward, int32_t across);
// Nudges the selection one pixel per step while an arrow key is held.
int32_t Key_NudgeSelection(int32_t key);
// Stacks the selected texts (text boxes, measurements, buttons and
// calculations placed by the user) into a column under the first selected,
// left edges aligned: 2 pixels apart in an animation of 10 steps, or, when
// they stand so already, one pixel further apart at once. One undo group;
// 0 with fewer than two of them (or out of memory).
int32_t Key_StackTexts();

// Gaps and steps of stacking.
constexpr int32_t kStackFirstGap = 2;
constexpr int32_t kStackSteps = 10;
constexpr int32_t kStackGapLimit = 200;  // a wider gap starts again at 2
constexpr uint32_t kStackAnimationMs = 500;
