// Calls of the marks into modules that are not written yet: the
// mark animation of the view buffers, the
// step-by-step tool machinery and the coordinate systems. Each is noted to
// the stand-in observer and does the least that keeps the marks sound.
#include "engine/sketch/mark.h"
#include "engine/graph/obj_destroy.h"
#include "engine/model/object.h"
#include "engine/pending/sketch_standins.h"

void ViewBuf_AnimateMark(int32_t slot, SketchObject* const* objects, int32_t count) {
  StandIn_Note("ViewBuf_AnimateMark", objects, slot * 16 + count);
}

// Stepping through a tool keeps its working mark on objects that undo or
// redo takes out; a destroyed object loses it.
int32_t Script_OnObjectEvent(SketchObject* object, int32_t event) {
  return StandIn_Note("Script_OnObjectEvent", object, event, event == 0 ? 1 : 0);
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
