// Circles and circle interiors: their shared geometry's pixel fields, the
// disc and rectangle test of selection, and the field converter of their
// fixed geometry record.
#pragma once

#include <cstdint>

#include "docio/record_transfer.h"
#include "engine/base/geom.h"
#include "engine/model/kind_table.h"
#include "engine/model/path_class.h"

struct SketchObject;

// Bytes of the fixed geometry record: centre x, centre y and radius as
// little-endian doubles.
constexpr uint32_t kCircleRecordBytes = 24;

// Recomputes the pixel centre and pixel radius of a circle or circle interior
// and its bounds {pcx - pr, pcy - pr, pcx + pr + 1, pcy + pr + 1}, each edge
// held to the 16-bit range.
void Circle_UpdatePixelGeometry(SketchObject* circle);

// 1 when the rectangle meets the disc of the given pixel centre and radius:
// the point of the rectangle nearest to the centre is closer than the radius.
// With outlineOnly a rectangle whose four corners all lie within the circle
// does not meet it.
int32_t Circle_RectMeetsDisc(const ShortRect* rect, int32_t radius, int32_t cx, int32_t cy,
                             int32_t outlineOnly);

// Field converter of the fixed geometry record (three doubles). Reading a
// stored record shorter than 24 bytes gives kErrDamaged, a longer one
// kErrLongRecord.
ErrorCode Circle_ConvertGeometry(void* destination, const void* source, int32_t direction,
                                 const RecSide* recordSide);

// ------------------------------------------------- slots of the static tables

void Circle_ComputeByCentreAndPoint(SketchObject* object, SketchObject** parents);
void Circle_ComputeByCentreAndRadius(SketchObject* object, SketchObject** parents);
int32_t Circle_HitRect(const ShortRect* rect, SketchObject* object);
int32_t Circle_HitTestOutline(ShortPoint point, SketchObject* object);
void Circle_LengthBetween(SketchObject* path, const double* interval, double* length);
void Circle_MapGeometry(SketchObject* source, SketchObject* image, const XformParams* params,
                        PointMappingFn mapping);
int32_t Circle_OrderedSpan(SketchObject* path, const double* t1, const double* t2, double* interval,
                           double* length, int32_t* forward);
void Circle_ParameterRange(SketchObject* path, const ShortRect* rect, double* interval);
void Circle_PointAt(SketchObject* path, const double* t, double* point, int32_t* ok);
void Circle_PointFromStored(SketchObject* path, SketchObject* point);
void Circle_Project(SketchObject* path, const double* point, double* nearestPoint, double* t,
                    uint32_t* stored);
void Circle_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect, uint32_t* stored,
                        double* point);
void Circle_Sample(SketchObject* path, int32_t n, const double* interval, PathSampleFn callback,
                   void* user);
void Circle_StoredFromParameter(SketchObject* path, const double* t, uint32_t* stored);
int32_t Circle_TransferGeometry(RecordTransfer* transfer);
void CircleInterior_Compute(SketchObject* object, SketchObject** parents);
int32_t CircleInterior_HitPoint(ShortPoint point, SketchObject* object);
