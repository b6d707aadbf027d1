/*
 * Passes the coordinate-system and grid commands to StandIn_Note and changes no object itself.
 */
#include "engine/pending/grid_standins.h"

#include "engine/pending/stand_in.h"
#include "engine/pending/motions.h"
#include "engine/pending/labels.h"
#include "engine/pending/printing.h"
#include "engine/pending/text_styles.h"
#include "engine/pending/captions.h"
#include "engine/pending/loci.h"
#include "engine/pending/renderers.h"
#include "engine/pending/view_buffers.h"

// Null is the answer for every sketch, so callers must test it before they use the system.
SketchObject* Coord_CurrentSystem() {
  StandIn_Note("Coord_CurrentSystem", nullptr, 0);
  return nullptr;
}

int32_t Grid_SetForm(SketchObject* system, int32_t form, int32_t testOnly) {
  // Form and test flag share one number, form 2 with testOnly 1 giving 5; the last 0 is handed on
  // as the answer.
  return StandIn_Note("Grid_SetForm", system, form * 2 + testOnly, 0);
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
