/*
 * Keeps the program's mode bits and turns requests to end a mode, or a controller button, into
 * calls on the modules that run tools, motions and text editing. Motion_CancelMode and
 * Motion_ControllerCommand make the front sketch current while they work. Cancelling a mode does
 * not clear its bit here; that is left to the module called.
 */
#include "interact/mode_bits.h"

#include <initializer_list>

#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "interact/anim.h"
#include "interact/caption_editing.h"
#include "interact/cmd_exec.h"
#include "interact/motion.h"
#include "interact/tools.h"
#include "interact/ui_items.h"
#include "platform/host.h"

namespace {

uint16_t g_modeBits = 0;
ModeCancelObserver g_cancelObserver = nullptr;

constexpr int32_t kControllerGroup = 8;

bool SelectionEmpty() {
  return !g_CurrentSketch || !g_CurrentSketch->selection;
}

}  // namespace

uint16_t Mode_Bits() {
  return g_modeBits;
}
void Mode_Set(uint16_t bits) {
  g_modeBits |= bits;
}
void Mode_Clear(uint16_t bits) {
  g_modeBits &= static_cast<uint16_t>(~bits);
}
void Mode_Toggle(uint16_t bits) {
  g_modeBits ^= bits;
}

void Motion_CancelMode(int32_t bit) {
  DocSketchScope scope(g_ActiveSketch);
  switch (bit) {
    case kModeToolInUse:
      Tool_End(1, 1, 0);
      break;
    case kModeMotionsRun:
      Motion_Stop(0);
      break;
    case kModeMotionsPaused:
      // The call flips the pause, so it is right only while the pause is on.
      if (g_modeBits & kModeMotionsRun) Motion_TogglePause(0);
      break;
    case kModeTextEditing:
      if (g_CurrentSketch && g_CurrentSketch->captionEditor) TextEd_Destroy(g_CurrentSketch, 1);
      break;
    default:
      break;
  }
}

void Motion_CancelModesExcept(int32_t mask) {
  if (g_cancelObserver) g_cancelObserver(mask);
  for (int32_t bit : {kModeToolInUse, kModeMotionsRun, kModeMotionsPaused, kModeTextEditing}) {
    if (g_modeBits == 0) break;
    // The bits are read again for each mode because ending one can clear another: stopping the
    // last motion also clears the pause bit, and the pause step is then skipped.
    if ((g_modeBits & bit) && !(mask & bit)) Motion_CancelMode(bit);
  }
}

void Motion_ControllerCommand(int32_t command) {
  if (!g_ActiveSketch) return;
  DocSketchScope scope(g_ActiveSketch);
  const int32_t selected = SelectionEmpty() ? 0 : 1;
  switch (command) {
    case kControllerPlay:
      if (g_modeBits & kModeMotionsPaused) Motion_TogglePause(0);
      Cmd_Animate(0);
      break;
    case kControllerStop:
      // With a selection, 2 stops only the motions behind it. Without one, 1 stops all motions and
      // selects the shown objects they moved.
      Motion_Stop(selected ? 2 : 1);
      break;
    case kControllerPause:
      Motion_TogglePause(0);
      break;
    case kControllerFaster:
      // Faster passes 3 with a selection and 2 without; Slower passes 1 or 0.
      Cmd_ChangeSpeed(2 | selected);
      break;
    case kControllerSlower:
      Cmd_ChangeSpeed(selected);
      break;
    case kControllerReverse:
      Motion_Reverse(selected);
      break;
    default:
      break;
  }
}

int32_t Motion_ShowControllerCommand(int32_t show) {
  Host_ShowMotionController(show ? 0 : 1);
  Ui_InvalidateGroup(kControllerGroup);
  Ui_FlushUpdates();
  return 0;
}

void Mode_TestObserveCancels(ModeCancelObserver observer) {
  g_cancelObserver = observer;
}

void Mode_Reset() {
  g_modeBits = 0;
}
