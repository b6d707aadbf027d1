// The Graph menu's coordinate-system and grid commands and the queries the
// command states make of coordinate systems, which are not written yet: no
// sketch has a current coordinate system.
#pragma once

#include <cstdint>

struct SketchObject;

// The sketch's current coordinate system, or null.
SketchObject* Coord_CurrentSystem();
// Sets the system's grid form (0 polar, 1 square, 2 rectangular); with testOnly only answers
// whether it could (1).
int32_t Grid_SetForm(SketchObject* system, int32_t form, int32_t testOnly);
// Executor: defines a coordinate system, an origin or unit distances.
int32_t Coord_DefineCommand(int32_t argument);
// Executor: shows or hides the grid (bit 0 shown now, bit 1 the whole system).
int32_t Grid_ShowHideCommand(int32_t argument);
// Executor: turns snapping of points to the grid on or off.
int32_t Grid_ToggleSnapPoints(int32_t argument);
// Executor: gives the current system a grid form.
int32_t Grid_SetFormCommand(int32_t form);
