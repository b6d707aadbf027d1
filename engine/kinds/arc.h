// Arcs and arc interiors (sectors and segments): the refresh of their derived
// screen geometry and the hit tests the kind table does not name.
#pragma once

#include <cstdint>

#include "docio/record_transfer.h"
#include "engine/base/geom.h"
#include "engine/model/kind_table.h"
#include "engine/model/path_class.h"

struct SketchObject;

// Bytes of the fixed geometry record: five doubles and a 16-bit orientation.
constexpr uint32_t kArcRecordBytes = 42;
// The same fields in memory: five doubles and the 32-bit orientation.
constexpr uint32_t kArcMemoryBytes = 48;

// Refreshes pixel fields, pseudo-angles, bounds, sweep and arc length and
// answers the exists flag. With recomputeEnds 1 the two end points are first
// placed on the circle from the centre, radius and angles. A coordinate whose
// pixel lies outside +-30000 ends the object's existence.
int32_t Arc_UpdateScreenGeometry(SketchObject* object, int32_t recomputeEnds);

// Field converter of the fixed geometry record.
ErrorCode Arc_ConvertGeometryRecord(void* destination, const void* source, int32_t direction,
                                    const RecSide* recordSide);

// The outline of an arc interior for the mouse: its arc, or the straight
// boundary pieces (sector: the two radii; segment: the chord).
int32_t Arc_HitTestRegionEdge(ShortPoint point, SketchObject* object);

// 1 when the arc (class 24) or the sector or segment (26, 27) of pixel
// radius r about pixel centre c, with pixel ends s, f and pseudo-angles
// sq <= fq, touches rect.
int32_t Arc_MeetsRect(const ShortRect* rect, int32_t r, ShortPoint c, ShortPoint s, ShortPoint f,
                      double sq, double fq, int32_t objClass);

// Brings the boundary lengths and breaks up to date unless the boundary
// stamp equals the change counter.
void Arc_UpdateBoundaryLengths(SketchObject* object);

// ------------------------------------------------- slots of the static tables

void Arc_ApplyPointMapping(SketchObject* source, SketchObject* image, const XformParams* params,
                           PointMappingFn mapping);
void Arc_ComputeOnCircle(SketchObject* object, SketchObject** parents);
void Arc_ComputeThroughPoints(SketchObject* object, SketchObject** parents);
int32_t Arc_HitTestPoint(ShortPoint point, SketchObject* object);
int32_t Arc_HitTestRect(const ShortRect* rect, SketchObject* object);
int32_t Arc_IsOpenPath(SketchObject* object);
void Arc_LengthBetween(SketchObject* path, const double* interval, double* length);
void Arc_NearestPoint(SketchObject* path, const double* point, double* nearestPoint, double* t,
                      uint32_t* stored);
void Arc_PointAtParameter(SketchObject* path, const double* t, double* point, int32_t* ok);
void Arc_PointFromStoredParameter(SketchObject* path, SketchObject* point);
void Arc_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect, uint32_t* stored,
                     double* point);
void Arc_SamplePoints(SketchObject* path, int32_t n, const double* interval, PathSampleFn callback,
                      void* user);
int32_t Arc_Span(SketchObject* path, const double* t1, const double* t2, double* interval,
                 double* length, int32_t* forward);
void Arc_StoreParameter(SketchObject* path, const double* t, uint32_t* stored);
int32_t Arc_TransferGeometry(RecordTransfer* transfer);
void ArcInterior_Compute(SketchObject* object, SketchObject** parents);
int32_t ArcInterior_HitTestPoint(ShortPoint point, SketchObject* object);
