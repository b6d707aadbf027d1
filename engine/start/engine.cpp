#include "engine/start/engine.h"

#include <cstdint>
#include <cstring>

#include "docio/files/prefs_file.h"
#include "docio/stream.h"
#include "engine/base/alert.h"
#include "engine/base/mem.h"
#include "engine/base/print_transform.h"
#include "engine/commands/merge.h"
#include "engine/doc/doc_modified.h"
#include "engine/doc/mark_animation.h"
#include "engine/model/current_sketch.h"
#include "engine/model/object_record.h"
#include "engine/sketch/mark.h"
#include "interact/cmd_exec.h"
#include "interact/tool_menu.h"
#include "interact/ui_items.h"
#include "platform/colors.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/metrics.h"
#include "platform/host.h"
#include "platform/menus/menu_build.h"
#include "platform/status_hint.h"
#include "platform/strings.h"
#include "platform/tool_folder.h"
#include "text/desc.h"
#include "text/labels.h"
#include "text/text_port.h"

namespace {

bool g_started = false;
int32_t g_heldSteps = 0;  // steps 1..g_heldSteps are taken
int32_t g_failStep = 0;
EngineStepObserver g_observer = nullptr;

// ---- start steps: each takes what it needs (1) or fails having taken
// nothing (0); the release undoes a taken step.

int32_t TakeMemoryReserve() {
  return Mem_Init();
}

// The record layer converts type and class codes through the engine's
// tables, so its hooks go in with the stream slots.
// The defaults, then the preferences file; a file that is damaged or cannot
// be read is reported and the defaults stay.
int32_t TakePreferences() {
  Prefs_SetDefaults(&g_Prefs, 1);
  const ErrorCode loaded = Prefs_LoadFile();
  if (loaded == kErrPrefsReset || loaded == kErrPrefsUnreadable) Alert_Show(loaded, 1);
  return 1;
}

// At exit, as a document's failed save is: the user is told. Without a file
// to use there is nothing to write and nothing to tell.
void SavePreferences() {
  char path[kStreamPathSize];
  if (Prefs_GetFilePath(path, sizeof path) && !Prefs_SaveFile()) Alert_Show(kErrPrefsNotSaved, 0);
}

// The count stays at its top rather than wrap to negative.
int32_t CountStart() {
  if (g_Prefs.startCount < INT32_MAX) ++g_Prefs.startCount;
  return 1;
}

int32_t TakeStreamSlots() {
  Obj_InstallRecordHooks();
  return Stream_InitSlots();
}

int32_t TakeTextScriptCode() {
  Engine_LoadTextScriptCode();
  return 1;
}

void ForgetTextScriptCode() {
  Engine_ForgetTextScriptCode();
}

void ForgetUiSymbols() {
  Engine_ForgetUiSymbols();
}

int32_t TakeUiSymbols() {
  if (Engine_LoadUiSymbols()) return 1;
  ForgetUiSymbols();
  return 0;
}

// Without memory for a palette the menus keep their colours; that does not
// stop the start.
int32_t TakeColorPalette() {
  Win_SetColorPalette(Win_NewDefaultPalette());
  return 1;
}

void ReleaseColorPalette() {
  Win_SetColorPalette(nullptr);
}

// A step that cannot fail.
template <void (*Do)()>
int32_t Always() {
  Do();
  return 1;
}

// The scan's documents go to the Custom Tools menu's collection, which
// keeps their tools until the engine exits.
void TakeToolFolder() {
  Win_SetToolFolderSink(ToolMenu_LoadFolderDocument);
  Win_StartToolFolderScan();
}

void ReleaseToolFolder() {
  Win_StopToolFolderScan();
  Win_SetToolFolderSink(nullptr);
  ToolMenu_FreeFolderList();
}

void MarkCurrentDocumentModified() {
  DocFile_SetModified(g_CurrentContainer, 1);
}

// Formatted text measures and draws on device contexts from here on, and
// label changes mark the document modified.
void InstallDrawingPort() {
  TextPort_Install(Port_Ops());
  Label_InstallModifiedHook(MarkCurrentDocumentModified);
}

void ReleaseDrawingPort() {
  TextPort_Install(nullptr);
  Label_InstallModifiedHook(nullptr);
  Port_ReleaseCaches();
}

struct EngineStep {
  const char* name;
  int32_t (*take)();
  void (*release)();  // null: nothing to undo
};

// The start order. Exit and a failed start release in reverse order.
constexpr EngineStep kSteps[] = {
    {"memory reserve", TakeMemoryReserve, Mem_FreeReserve},
    {"stream slots", TakeStreamSlots, Stream_FreeSlots},
    {"text script code", TakeTextScriptCode, ForgetTextScriptCode},
    {"ui symbols", TakeUiSymbols, ForgetUiSymbols},
    {"colour palette", TakeColorPalette, ReleaseColorPalette},
    {"preferences", TakePreferences, nullptr},
    {"start counter", CountStart, nullptr},
    {"drawing metrics", Win_SetDrawingMetrics, nullptr},
    {"drawing port", Always<InstallDrawingPort>, ReleaseDrawingPort},
    {"status hints", Always<Status_Init>, Status_Free},
    {"exit request", Always<Engine_ClearExitRequest>, nullptr},
    {"print layout", Always<Print_ResetTransform>, nullptr},
    {"type-name forms", Desc_InitTypeNameForms, nullptr},
    {"tool-folder scan", Always<TakeToolFolder>, ReleaseToolFolder},
};
constexpr int32_t kStepCount = static_cast<int32_t>(sizeof kSteps / sizeof kSteps[0]);

void ReleaseHeldSteps() {
  while (g_heldSteps > 0) {
    const EngineStep& step = kSteps[g_heldSteps - 1];
    if (step.release) step.release();
    if (g_observer) g_observer(g_heldSteps, step.name, 1);
    --g_heldSteps;
  }
}

}  // namespace

int32_t Engine_Start() {
  if (g_started) return 1;
  // The layers below the interaction layer reach it through these, and
  // the marks reach the document layer's flash.
  Interact_InstallHooks();
  Mark_InstallAnimator(ViewBuf_AnimateMark);
  for (int32_t i = 0; i < kStepCount; ++i) {
    const int32_t number = i + 1;
    const bool taken = number != g_failStep && kSteps[i].take() != 0;
    if (!taken) {
      Ui_FreeRegistry();
      ReleaseHeldSteps();
      return 0;
    }
    g_heldSteps = number;
    if (g_observer) g_observer(number, kSteps[i].name, 0);
  }
  g_started = true;
  return 1;
}

void Engine_Shutdown() {
  if (!g_started) return;
  int32_t savePreferences = 0;
  if (Engine_TakeExitRequest(&savePreferences, nullptr) && savePreferences) SavePreferences();
  Menu_Shutdown();
  Ui_FreeRegistry();
  Merge_FreeMoveStack();
  ReleaseHeldSteps();
  Engine_ClearExitRequest();
  g_started = false;
}

int32_t Engine_IsStarted() {
  return g_started ? 1 : 0;
}

void Engine_TestFailStep(int32_t step) {
  g_failStep = step;
}

void Engine_TestObserveSteps(EngineStepObserver observer) {
  g_observer = observer;
}

int32_t Engine_StepCount() {
  return kStepCount;
}

int32_t Engine_TestRetakeStep(const char* name) {
  if (!g_started || !name) return 0;
  for (const EngineStep& step : kSteps) {
    if (std::strcmp(step.name, name) != 0) continue;
    if (step.release) step.release();
    return step.take() != 0 ? 1 : 0;
  }
  return 0;
}
