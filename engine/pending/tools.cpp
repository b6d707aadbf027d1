/*
 * Keeps the current tool type and moves the mode bit and the mouse tracking state as a tool starts
 * and ends. Tool_Begin turns both on, Tool_End takes them back, and Tool_SetType ends a running
 * tool before it switches. Pointer moves and clicks are reported as packed points and change no
 * state here.
 */
#include "engine/pending/tools.h"

#include "engine/pending/stand_in.h"
#include "interact/mode_bits.h"
#include "interact/mouse.h"
#include "interact/toolbox.h"
#include "interact/ui_items.h"
#include "platform/host.h"

namespace {

int32_t g_toolType = kToolTranslate;

// A pixel as the observer sees it: x in the low half, y in the high half.
int32_t PackPoint(ShortPoint p) {
  // The casts to uint16_t keep a negative x from spilling its sign into the y half: x -1, y 2
  // gives 0x0002FFFF.
  return static_cast<int32_t>(static_cast<uint16_t>(p.x) |
                              (static_cast<uint32_t>(static_cast<uint16_t>(p.y)) << 16));
}

}  // namespace

int32_t Tool_SetType(int32_t type) {
  const bool usable = type >= kToolTranslate && type <= kToolText && type != kToolInformation;
  // A refused type leaves both the current type and a tool in use as they were.
  if (!usable) return StandIn_Note("Tool_SetType", nullptr, type, 0);
  // Choosing a tool ends the one in use, as the real tools do.
  if (Mode_Bits() & kModeToolInUse) Tool_End(1, 1, 0);
  // Choosing the current type again still ends the tool in use, but marks no update group.
  if (type != g_toolType) {
    g_toolType = type;
    Ui_InvalidateGroup(10);
  }
  return StandIn_Note("Tool_SetType", nullptr, type, 1);
}

int32_t Tool_GetType() {
  return g_toolType;
}

void Tool_End(int32_t cancel, int32_t resetMouse, int32_t selectDefault) {
  StandIn_Note("Tool_End", nullptr, cancel);
  Mode_Clear(kModeToolInUse);
  if (resetMouse) Mouse_SetTrackingState(kTrackIdle);
  if (selectDefault) Toolbox_SelectDefault();
}

void Tool_ResetType() {
  // Sets the type alone: no tool is ended and no update group is marked, unlike in Tool_SetType.
  g_toolType = kToolTranslate;
}

int32_t Tool_Begin() {
  const int32_t started = StandIn_Note("Tool_Begin", nullptr, g_toolType, 1);
  // An answer of 0 leaves the mode bit and the tracking state untouched.
  if (started) {
    Mode_Set(kModeToolInUse);
    Mouse_SetTrackingState(kTrackTool);
  }
  return started;
}

void Tool_Track(ShortPoint point, int32_t maySnap) {
  // maySnap 1 flips bit 31, so the same point gives different numbers with and without it.
  StandIn_Note("Tool_Track", nullptr, PackPoint(point) ^ (maySnap << 31));
}

void Tool_TrackPointerNow() {
  StandIn_Note("Tool_TrackPointerNow", nullptr, 0);
}

int32_t Tool_Click(ShortPoint point, int32_t keepSelection, int32_t maySnap) {
  (void)keepSelection;
  (void)maySnap;
  return StandIn_Note("Tool_Click", nullptr, PackPoint(point), 1);
}
