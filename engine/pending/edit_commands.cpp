#include "engine/pending/edit_commands.h"

#include "engine/pending/stand_in.h"

int32_t EditCmd_Cut(int32_t argument) {
  return StandIn_Note("EditCmd_Cut", nullptr, argument);
}

int32_t EditCmd_Copy(int32_t argument) {
  return StandIn_Note("EditCmd_Copy", nullptr, argument);
}

int32_t EditCmd_Paste(int32_t argument) {
  return StandIn_Note("EditCmd_Paste", nullptr, argument);
}

int32_t EditCmd_OtherColor(int32_t noDefaultUpdate) {
  return StandIn_Note("EditCmd_OtherColor", nullptr, noDefaultUpdate);
}

void EditCmd_FlashObjects(SketchObject* chain, int32_t mode, int32_t inPresentation) {
  StandIn_Note("EditCmd_FlashObjects", chain, mode * 2 + inPresentation);
}
