/*
 * Turns the motion commands into notes for StandIn_Note and keeps only two things up to date: the
 * running and paused mode bits, and the steps of the current drag. Those steps are held from a
 * successful Motion_BeginDrag until Motion_EndDrag or the next begin frees them.
 */
#include "engine/pending/motions.h"

#include "engine/base/mem.h"
#include "engine/pending/stand_in.h"
#include "interact/mode_bits.h"
void Motion_InitState(MotionBlock* block) {
  *block = MotionBlock{};
  block->motionRect = kShortRectEmpty;
}
void Motion_StopMotionsOf(SketchObject*, int32_t, int32_t) {}

int32_t Motion_TogglePause(int32_t argument) {
  StandIn_Note("Motion_TogglePause", nullptr, argument);
  // The paused bit flips only while motions run, so a pause command without motions leaves the
  // mode alone.
  if (Mode_Bits() & kModeMotionsRun) Mode_Toggle(kModeMotionsPaused);
  return 0;
}

int32_t Motion_StopInAllSketches(int32_t argument) {
  StandIn_Note("Motion_StopInAllSketches", nullptr, argument);
  // Both bits go together, since a paused bit left behind would mark the next run as paused.
  Mode_Clear(kModeMotionsRun | kModeMotionsPaused);
  return 0;
}

int32_t Cmd_Animate(int32_t argument) {
  return StandIn_Note("Cmd_Animate", nullptr, argument);
}

void Motion_SetSpeed(double factor, int32_t selectionOnly) {
  // The factor is noted in thousandths with the selection flag in the lowest bit: 1.5 for the
  // selection gives 1500 * 2 + 1 = 3001.
  StandIn_Note("Motion_SetSpeed", nullptr, static_cast<int32_t>(factor * 1000) * 2 + selectionOnly);
}

void Motion_Reverse(int32_t selectionOnly) {
  StandIn_Note("Motion_Reverse", nullptr, selectionOnly);
}

int32_t Motion_GetSpeedRange(int32_t selectionOnly, double* low, double* high,
                             int32_t* reversible) {
  *low = 0;
  *high = 0;
  *reversible = 0;
  return StandIn_Note("Motion_GetSpeedRange", nullptr, selectionOnly);
}

int32_t Motion_UpdateStateOf(const SketchObject* object) {
  return StandIn_Note("Motion_UpdateStateOf", object, 0);
}

void Motion_RefreshUpdateList() {
  StandIn_Note("Motion_RefreshUpdateList", nullptr, 0);
}

int32_t Motion_RunningSketchCount() {
  return StandIn_Note("Motion_RunningSketchCount", nullptr, 0);
}

int32_t Motion_ListTargets(ObjList* out) {
  *out = 0;
  return StandIn_Note("Motion_ListTargets", nullptr, 0);
}

namespace {

// The steps of a drag the observer let begin, freed when it ends.
DragEntry* g_dragSteps = nullptr;

}  // namespace

int32_t Motion_BeginDrag(ShortPoint press, DragEntry* steps, const UndoHeader* label,
                         SketchObject* axis) {
  (void)press;
  (void)label;
  const int32_t started = StandIn_Note("Motion_BeginDrag", axis, 0, 0);
  // The plan of a drag that was never ended is freed before its pointer is overwritten, or it
  // would leak.
  Mem_Free(g_dragSteps);
  g_dragSteps = nullptr;
  if (started) {
    g_dragSteps = steps;
  } else {
    // The caller has given the steps up even when the drag is refused, so they are freed here and
    // must not be used after a 0.
    Mem_Free(steps);
  }
  return started;
}

void Motion_TrackPointer(ShortPoint point) {
  StandIn_Note("Motion_TrackPointer", nullptr, point.x | (point.y << 16));
}

void Motion_EndDrag() {
  StandIn_Note("Motion_EndDrag", nullptr, 0);
  Mem_Free(g_dragSteps);
  g_dragSteps = nullptr;
}
