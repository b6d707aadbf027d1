#include "engine/pending/param_colors.h"

#include "engine/pending/stand_in.h"

int32_t ParamColor_Command(int32_t argument) {
  return StandIn_Note("ParamColor_Command", nullptr, argument);
}

SketchObject* ParamColor_TargetOf(SketchObject* object) {
  StandIn_Note("ParamColor_TargetOf", object, 0);
  return nullptr;
}
