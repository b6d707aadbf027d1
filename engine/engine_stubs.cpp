/*
 * Holds small placeholders for services that engine start and exit call: memory blocks, counters
 * and an idle task. Each load or init keeps a block it already has, and the matching free sets the
 * pointer to null so the next load allocates again. Preference saves and starts are merely
 * counted, which lets tests observe them.
 */
#include "engine/engine_stubs.h"

#include "docio/stream.h"
#include "engine/doc.h"
#include "engine/idle.h"
#include "engine/mem.h"
#include "engine/prefs.h"
#include "engine/sketch.h"
#include "platform/host.h"

namespace {

void* g_prefs = nullptr;
int32_t g_startCount = 0;
int32_t g_prefsSaves = 0;
void* g_typeNameForms = nullptr;
IdleTask g_scanTask = {nullptr, nullptr, 0, 0};

// The colour class of a page's background.
constexpr int kBackgroundColorClass = 7;

// The tool folder is not scanned yet: the scan ends at its first step.
int32_t ScanStep(IdleTask*, int32_t) {
  return 0;
}

}  // namespace

int32_t EngineStub_PrefsLoad() {
  // This block only marks the preferences as held; the values themselves go into g_Prefs, which is
  // filled again on every successful load.
  if (!g_prefs) g_prefs = Mem_Alloc(256, kMemZero);
  if (!g_prefs) return 0;
  // No preferences file is read yet: the defaults stay, their background
  // and ink colours following the desktop's window colour.
  Prefs_SetMinimalDefaults(&g_Prefs, Host_GetWindowColor());
  return 1;
}

void EngineStub_PrefsFree() {
  Mem_Free(g_prefs);
  g_prefs = nullptr;
}

int32_t EngineStub_PrefsHeld() {
  return g_prefs ? 1 : 0;
}

// The count outlives EngineStub_PrefsFree, so it adds up over several starts until
// EngineStub_ResetForTests.
int32_t EngineStub_PrefsCountStart() {
  ++g_startCount;
  return 1;
}

int32_t EngineStub_PrefsStartCount() {
  return g_startCount;
}

void EngineStub_PrefsSaveFile() {
  ++g_prefsSaves;
}

int32_t EngineStub_PrefsSaveCount() {
  return g_prefsSaves;
}

int32_t EngineStub_SetDrawingMetrics() {
  return 1;
}

void EngineStub_PrintResetLayout() {}

int32_t EngineStub_DescInitTypeNameForms() {
  if (!g_typeNameForms) g_typeNameForms = Mem_Alloc(32, kMemZero);
  return g_typeNameForms ? 1 : 0;
}

void EngineStub_DescFreeTypeNameForms() {
  Mem_Free(g_typeNameForms);
  g_typeNameForms = nullptr;
}

void EngineStub_StartToolFolderScan() {
  // The active test keeps the one static task from being added twice.
  if (!g_scanTask.active) Idle_AddTask(&g_scanTask, ScanStep, kIdleToolFolderScan);
}

void EngineStub_StopToolFolderScan() {
  if (g_scanTask.active) Idle_RemoveTask(&g_scanTask);
}

void EngineStub_ToolMenuFreeFolderList() {}

int32_t EngineStub_ToolFolderScanPending() {
  return Idle_IsListed(&g_scanTask);
}

void EngineStub_ScriptStopStepping() {}

ColorRef EngineStub_CurrentPageBackground() {
  // Without a current sketch there are no preferences to read, so white is answered.
  if (!g_CurrentSketch) return Win_Rgb(255, 255, 255);
  return g_CurrentSketch->prefs.colors[kBackgroundColorClass];
}

int32_t EngineStub_CurrentPageIsActive() {
  return g_CurrentIsActive;
}

void EngineStub_ResetForTests() {
  Stream_FreeSlots();
  EngineStub_PrefsFree();
  EngineStub_DescFreeTypeNameForms();
  g_scanTask = {nullptr, nullptr, 0, 0};
  g_startCount = 0;
  g_prefsSaves = 0;
}
