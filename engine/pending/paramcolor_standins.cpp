/*
 * Both calls report themselves through StandIn_Note. The command returns the observer's answer, or
 * 0 without one, while the target query discards that answer and gives null for every object.
 */
#include "engine/pending/paramcolor_standins.h"

#include "engine/pending/stand_in.h"
#include "engine/pending/motions.h"
#include "engine/pending/labels.h"
#include "engine/pending/printing.h"
#include "engine/pending/text_styles.h"
#include "engine/pending/captions.h"
#include "engine/pending/loci.h"
#include "engine/pending/renderers.h"
#include "engine/pending/view_buffers.h"

int32_t ParamColor_Command(int32_t argument) {
  return StandIn_Note("ParamColor_Command", nullptr, argument);
}

SketchObject* ParamColor_TargetOf(SketchObject* object) {
  StandIn_Note("ParamColor_TargetOf", object, 0);
  return nullptr;
}
