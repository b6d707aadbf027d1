// Coordinate systems, grids and plotted objects (kind 8): their kind slots,
// showing and making systems, the system of an object, their undo items, and
// the Graph menu's coordinate-system and grid commands.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
struct SketchObject;
struct ViewContext;

// Drawing a grid for print (printing is not built).
void Grid_DrawForPrint(ViewContext* context, SketchObject* object);
void Coord_ComputeText(SketchObject* object, SketchObject** parents);
void Plot_Compute(SketchObject* object, SketchObject** parents);

// Whether a system is shown, showing it, and making one (null without the
// module).
int32_t Coord_IsShown(const SketchObject* system);
void Coord_SetShown(SketchObject* system);
SketchObject* Coord_DefineCoordSystem(double value, double x, double y);
// Undo items (replays).
int32_t Coord_SwapPlottedPointUndo(int undo, const uint8_t* item);  // 17

// The Graph menu's coordinate-system and grid commands and the queries the
// command states make of coordinate systems, which are not written yet: no
// sketch has a current coordinate system.

// The sketch's current coordinate system, or null.
SketchObject* Coord_CurrentSystem();
// Executor: defines a coordinate system, an origin or unit distances.
int32_t Coord_DefineCommand(int32_t argument);
// Executor: shows or hides the grid (bit 0 shown now, bit 1 the whole system).
int32_t Grid_ShowHideCommand(int32_t argument);
// Executor: turns snapping of points to the grid on or off.
int32_t Grid_ToggleSnapPoints(int32_t argument);
// Executor: gives the current system a grid form.
int32_t Grid_SetFormCommand(int32_t form);

// The coordinate system an axis belongs to (null: an axis of fixed unit
// length), and whether a system's unit is fixed.
SketchObject* Straight_GetAxisSystem(SketchObject* axis);
int32_t Grid_HasFixedUnit(SketchObject* system);
