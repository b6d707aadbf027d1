// What every host of this program answers for the interaction layer's
// modules that are not built yet: no button acts. Linked by the console
// host and the desktop host alike.
#include "engine/pending/buttons.h"
#include "platform/host.h"

void Button_Perform(SketchObject*) {}
int32_t Button_GetId(SketchObject*) {
  return 0;
}
void Button_PollRunning() {}
void Toolbox_DropCustomToolEntry() {}
