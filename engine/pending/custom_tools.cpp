#include "engine/pending/custom_tools.h"

#include "engine/base/idle.h"
#include "engine/pending/stand_in.h"
namespace {

IdleTask g_scanTask = {nullptr, nullptr, 0, 0};

// The tool folder is not scanned yet: the scan ends at its first step.
int32_t ScanStep(IdleTask*, int32_t) {
  return 0;
}

}  // namespace

// Stepping through a tool keeps its working mark on objects that undo or
// redo takes out; a destroyed object loses it.
int32_t Script_OnObjectEvent(SketchObject* object, int32_t event) {
  return StandIn_Note("Script_OnObjectEvent", object, event, event == 0 ? 1 : 0);
}
void EngineStub_ScriptStopStepping() {}
void EngineStub_StartToolFolderScan() {
  if (!g_scanTask.active) Idle_AddTask(&g_scanTask, ScanStep, kIdleToolFolderScan);
}
void EngineStub_StopToolFolderScan() {
  if (g_scanTask.active) Idle_RemoveTask(&g_scanTask);
}
void EngineStub_ToolMenuFreeFolderList() {}
int32_t EngineStub_ToolFolderScanPending() {
  return Idle_IsListed(&g_scanTask);
}

void EngineStub_ForgetToolFolderScan() {
  g_scanTask = {nullptr, nullptr, 0, 0};
}

void Script_SyncGivenMatching() {
  StandIn_Note("Script_SyncGivenMatching", nullptr, 0);
}

int32_t Script_IsStepping() {
  return StandIn_Note("Script_IsStepping", nullptr, 0);
}

int32_t ToolSel_HasCurrentTool() {
  return StandIn_Note("ToolSel_HasCurrentTool", nullptr, 0);
}
