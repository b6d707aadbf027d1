// Coordinate systems, grids and plotted objects (kind 8): their kind slots,
// showing and making systems, the system of an object, and their undo items.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

struct SketchObject;
struct ViewContext;
struct RecordTransfer;

void CoordSys_Compute(SketchObject* object, SketchObject** parents);
void Grid_DrawForPrint(ViewContext* context, SketchObject* object);
int32_t Grid_HitTest(ShortPoint point, SketchObject* object);
int32_t Grid_InitKindData(SketchObject* object, void* context);
int32_t Grid_TransferKindData(RecordTransfer* transfer);
void Coord_ComputeText(SketchObject* object, SketchObject** parents);
void Plot_Compute(SketchObject* object, SketchObject** parents);

// Whether a system is shown, showing it, and making one (null without the
// module).
int32_t Coord_IsShown(const SketchObject* system);
void Coord_SetShown(SketchObject* system);
SketchObject* Coord_DefineCoordSystem(double value, double x, double y);
// The coordinate system an object belongs to (null without the module).
SketchObject* Grid_CoordSystemOf(SketchObject* object);
// Undo items (replays).
int32_t Grid_SwapFormUndo(int undo, const uint8_t* item);           // 12 to 14
int32_t Coord_SwapPlottedPointUndo(int undo, const uint8_t* item);  // 17
