// Points: their pixel box, the operations that move and constrain them, and
// the path class of the object a point on a path runs along.
#pragma once

#include <cstdint>

#include "engine/base/geom_isect.h"
#include "engine/model/kind_table.h"
#include "engine/model/path_class.h"

#include "docio/record_transfer.h"

struct SketchObject;
struct PathClass;

// Point radius of the screen's drawing metrics.
constexpr int16_t kPointRadius = 3;
// Smallest unit distance a unit point keeps from its origin, in pixels.
constexpr double kPointMinUnitDistance = 0.1;

// Bounds := {px - R, py - R, px + R + 1, py + R + 1} of the pixel position.
void Point_UpdatePixelBounds(SketchObject* point);

// Sets the exists flag and position, then keeps the point on what constrains
// it: a point on a path takes the parameter when one is given (the position
// is then the caller's), else is projected onto its path; the other
// constrained types are constrained. With relabel and a shown label the
// label follows.
void Point_MoveTo(SketchObject* point, double x, double y, int32_t exists, const double* parameter,
                  int32_t relabel);

// Moves a free point (not a unit point) to the nearest grid point of the
// marked coordinate system when it lies closer than the tolerance (pixels)
// in both directions; nothing without a marked, existing system.
void Point_SnapToGrid(SketchObject* point, double tolerance);

// Puts a point of a constrained type back onto its parent (path, axis or
// origin); a point whose first parent does not exist stops existing.
void Point_ConstrainToParent(SketchObject* point);

// Field converter of the fixed geometry record: 16 bytes, x then y as
// little-endian doubles. Reading a stored record shorter than 16 bytes gives
// kErrDamaged, a longer one kErrLongRecord.
ErrorCode Point_ConvertGeometry(void* destination, const void* source, int32_t direction,
                                const RecSide* recordSide);

// Parent i of the object, or null past the count. Reads the parent list
// alone, so table functions need not link the sketch module.
SketchObject* Point_ParentAt(const SketchObject* object, uint32_t i);

// The path class of the object, or null when its class has none.
const PathClass* Point_PathClassOf(const SketchObject* path);

// What the intersections read of a straight, axis, circle or arc.
IsectObject Point_IsectView(const SketchObject* object);

// ------------------------------------------------- slots of the static tables

void Point_ComputeAxisUnitPoint(SketchObject* object, SketchObject** parents);
void Point_ComputeCurveCurveIntersection(SketchObject* object, SketchObject** parents);
void Point_ComputeIterationTerminal(SketchObject* object, SketchObject** parents);
void Point_ComputeLineCurveIntersection(SketchObject* object, SketchObject** parents);
void Point_ComputeLineLineIntersection(SketchObject* object, SketchObject** parents);
void Point_ComputeMidpoint(SketchObject* object, SketchObject** parents);
void Point_ComputeOnPath(SketchObject* object, SketchObject** parents);
void Point_ComputePlotted(SketchObject* object, SketchObject** parents);
void Point_ComputeUnitPoint(SketchObject* object, SketchObject** parents);
int32_t Point_ConvertPathParameter(RecordTransfer* transfer);
void Point_CopyGeometry(SketchObject* object, SketchObject* other);
void Point_MapGeometry(SketchObject* source, SketchObject* image, const XformParams* params,
                       PointMappingFn mapping);
int32_t Point_TransferGeometry(RecordTransfer* transfer);
int32_t Path_OrderedSpan(SketchObject* path, const double* t1, const double* t2, double* interval,
                         double* length, int32_t* forward);
void Path_PointFromStored(SketchObject* path, SketchObject* point);
