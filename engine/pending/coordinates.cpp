#include "engine/pending/coordinates.h"

#include "engine/graph/obj_destroy.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
void Grid_DrawForPrint(ViewContext*, SketchObject*) {}

SketchObject* Straight_GetAxisSystem(SketchObject* axis) {
  StandIn_Note("Straight_GetAxisSystem", axis, 0);
  return nullptr;
}

int32_t Grid_HasFixedUnit(SketchObject* system) {
  return StandIn_Note("Grid_HasFixedUnit", system, 0);
}
