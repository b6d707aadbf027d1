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

// The coordinate system an axis belongs to (null: an axis of fixed unit
// length), and whether a system's unit is fixed.
SketchObject* Straight_GetAxisSystem(SketchObject* axis);
int32_t Grid_HasFixedUnit(SketchObject* system);
