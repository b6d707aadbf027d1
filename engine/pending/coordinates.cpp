#include "engine/pending/coordinates.h"

#include "engine/graph/obj_destroy.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
void Grid_DrawForPrint(ViewContext*, SketchObject*) {}
void Coord_ComputeText(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Plot_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
int32_t Coord_IsShown(const SketchObject* system) {
  return StandIn_Note("Coord_IsShown", system, 0, system->hiddenState == kHiddenShown);
}
void Coord_SetShown(SketchObject* system) {
  StandIn_Note("Coord_SetShown", system, 0);
  Obj_ApplyHidden(system, kHiddenShown, 1);
}
// Without the coordinate-system module no new system can be built.
SketchObject* Coord_DefineCoordSystem(double, double, double) {
  StandIn_Note("Coord_DefineCoordSystem", nullptr, 0);
  return nullptr;
}
int32_t Coord_SwapPlottedPointUndo(int, const uint8_t*) {
  return 0;
}

SketchObject* Coord_CurrentSystem() {
  StandIn_Note("Coord_CurrentSystem", nullptr, 0);
  return nullptr;
}

int32_t Coord_DefineCommand(int32_t argument) {
  return StandIn_Note("Coord_DefineCommand", nullptr, argument);
}

int32_t Grid_ShowHideCommand(int32_t argument) {
  return StandIn_Note("Grid_ShowHideCommand", nullptr, argument);
}

int32_t Grid_ToggleSnapPoints(int32_t argument) {
  return StandIn_Note("Grid_ToggleSnapPoints", nullptr, argument);
}

int32_t Grid_SetFormCommand(int32_t form) {
  return StandIn_Note("Grid_SetFormCommand", nullptr, form);
}

SketchObject* Straight_GetAxisSystem(SketchObject* axis) {
  StandIn_Note("Straight_GetAxisSystem", axis, 0);
  return nullptr;
}

int32_t Grid_HasFixedUnit(SketchObject* system) {
  return StandIn_Note("Grid_HasFixedUnit", system, 0);
}
