#include "engine/pending/edit_commands.h"

#include "engine/pending/captions.h"
#include "engine/pending/labels.h"
#include "engine/pending/loci.h"
#include "engine/pending/motions.h"
#include "engine/pending/printing.h"
#include "engine/pending/renderers.h"
#include "engine/pending/stand_in.h"
#include "engine/pending/text_styles.h"
#include "engine/pending/view_buffers.h"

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
