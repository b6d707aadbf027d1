// What every host of this program answers for the interaction layer's
// modules that are not built yet: no button acts and there is no script
// view. Linked by the console host and the desktop host alike.
#include "engine/pending/buttons.h"
#include "platform/host.h"

void Button_Perform(SketchObject*) {}
int32_t Button_GetId(SketchObject*) {
  return 0;
}
void Button_PollRunning() {}
void Toolbox_DropCustomToolEntry() {}

HostScriptViewBar* Host_GetScriptViewBar() {
  return nullptr;
}
int32_t Host_IsScriptViewVisible() {
  return 0;
}
void Host_ShowScriptView(int32_t) {}
void Host_SetScriptViewTitle(const char*) {}
void Host_SetScriptViewContent(int32_t, const char*) {}
char* Host_GetScriptComment() {
  return nullptr;
}
void Host_RefreshScriptStatus() {}
void Host_UpdateScriptSteps(int32_t, int32_t) {}
