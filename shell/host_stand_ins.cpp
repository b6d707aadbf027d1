// What every host of this program answers for the interaction layer's
// modules that are not built yet: there is no script view. Linked by the
// console host and the desktop host alike.
#include "engine/pending/custom_tools.h"
#include "platform/host.h"

void Toolbox_DropCustomToolEntry() {}
void Script_SetViewTitle(Sketch*, int32_t) {}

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
