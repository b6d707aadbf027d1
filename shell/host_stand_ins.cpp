// What every host of this program answers for the interaction layer's
// modules that are not built yet: no button acts, there is no tool list. Linked by the console host
// and the desktop host alike.
#include "engine/pending/buttons.h"
#include "engine/pending/custom_tools.h"

void Button_Perform(SketchObject*) {}
int32_t Button_GetId(SketchObject*) {
  return 0;
}
void Button_PollRunning() {}
ToolList* Script_NewToolList(int32_t, DocContainer*) {
  return nullptr;
}
void Script_FreeToolList(ToolList*) {}
int32_t ToolSel_AddToList(ToolListAddRecord*, int32_t*, int32_t) {
  return 0;
}
void ToolSel_ReleaseForList(ToolList*, int32_t* wasCurrent) {
  *wasCurrent = 0;
}
void Toolbox_DropCustomToolEntry() {}
void Script_SetViewTitle(Sketch*, int32_t) {}
