#include "engine/pending/custom_tools.h"

#include "engine/base/idle.h"
#include "engine/pending/stand_in.h"
// Stepping through a tool keeps its working mark on objects that undo or
// redo takes out; a destroyed object loses it.
int32_t Script_OnObjectEvent(SketchObject* object, int32_t event) {
  return StandIn_Note("Script_OnObjectEvent", object, event, event == 0 ? 1 : 0);
}
void EngineStub_ScriptStopStepping() {}

void Script_SyncGivenMatching() {
  StandIn_Note("Script_SyncGivenMatching", nullptr, 0);
}

int32_t Script_IsStepping() {
  return StandIn_Note("Script_IsStepping", nullptr, 0);
}
