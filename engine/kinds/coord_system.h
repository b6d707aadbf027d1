// Coordinate systems (object kind 8) and their grids: a system is built on
// two axes and holds the origin and the unit length of each axis in sketch
// pixels, the form of its grid and the spacing of the grid lines chosen for
// the current units. This module owns the compute function, the spacing
// rule, the hit test near grid points, snapping a position to the grid,
// the search for the system built on an object, and the kind's init and
// stored record (2308: the form as one 16-bit word). Conversion into the
// system's units is the readouts' (measure/values/coord_readout.h). Rules: the spacing is always a
// 1-2-5 multiple of the unit length; a form above 2 is never read into memory.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

struct SketchObject;
struct RecordTransfer;

enum GridForm : int32_t {
  kGridPolar = 0,
  kGridSquare = 1,
  kGridRectangular = 2,
  kGridFormCount = 3,
};

// The object's bounds: the whole sketch plane.
constexpr ShortRect kGridBounds = {-20000, -20000, 20000, 20000};

// Compute function of the coordinate system: it exists when both axes
// exist; origin and units come from the axes, then the spacing.
void CoordSys_Compute(SketchObject* system, SketchObject** parents);

// Moves *spacing along the 1-2-5 ladder (*rung: 0, 1, 2 for the 1, 2 and 5
// steps) up while below `minimum`, then down while above `maximum`.
void Grid_FitSpacing(double* spacing, int32_t* rung, double minimum, double maximum);
// The system's x and y spacings for its form and units, from the drawing
// metrics (which printing scales).
void Grid_ComputeSpacing(SketchObject* system);

// 1 when the pixel lies near a grid point of the system.
int32_t Grid_HitTest(ShortPoint point, SketchObject* system);

// Moves (x, y), sketch pixels, onto the nearest grid point: whole units in
// square and rectangular form, whole radii at multiples of 15 degrees in
// polar form. The origin itself stays.
void Grid_SnapPoint(double* x, double* y, const SketchObject* system);

// The coordinate system of an object: its own, or the single one built on
// it directly or through its axes; null when none or several.
SketchObject* Grid_CoordSystemOf(SketchObject* object);

// Kind slots: init (context: the form as an int32, null for square) and the
// variable record.
int32_t Grid_InitKindData(SketchObject* system, void* context);
int32_t Grid_TransferKindData(RecordTransfer* transfer);
