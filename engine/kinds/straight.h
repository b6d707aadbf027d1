// Straight objects (segments, rays, lines) and the axes of coordinate
// systems: the geometry derived from their two defining points, the tick
// spacing of axes and the tests the mouse code runs on them, and the compute
// functions, kind slots and path slots the static tables point to.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/model/kind_table.h"
#include "engine/model/locus_ops.h"
#include "engine/model/path_class.h"

struct SketchObject;

// The pixel sizes axes are laid out and hit with. Screen values until the
// platform's drawing-metrics block takes their place; printing scales them.
struct AxisMetrics {
  int32_t tickLength;         // grows an axis's bounds (at least 2 is used)
  double smallestStep;        // smallest distance between tick positions
  int32_t numberLabelHeight;  // the box of the widest number label
  int32_t numberLabelWidth;
  int32_t labelGap;  // between a tick and its number label
};
AxisMetrics* Axis_Metrics();

// Recomputes everything derived from the two defining points: differences,
// slope, near threshold, visible ends, bounds and second extent, and for an
// axis its tick spacing. Coinciding (or non-finite) defining points make the
// object not exist; it then keeps its other fields.
void Straight_UpdateGeometry(SketchObject* object);

// From the unit length in *step: the distance in pixels between tick
// positions (a round number of axis units: 1, 2 or 5 times a power of ten),
// how many steps lie between tick marks and between number labels.
void Axis_ComputeTickSpacing(double* step, int32_t* stepsPerTick, int32_t* stepsPerLabel,
                             int32_t horizontal);

// 1 when the pixel grabs a labelled tick other than the origin: *value is
// that tick's value in axis units. *offset always gets the pixel's distance
// from the origin along the axis.
int32_t Straight_HitAxisTick(SketchObject* axis, ShortPoint pixel, double* value, double* offset);

// 1 and *unitPoint when the object is an axis from two points whose second
// parent is a unit point whose unit distance a tick drag may change.
int32_t Straight_GetAxisUnitPoint(SketchObject* object, SketchObject** unitPoint);

// The coordinate system a tick drag on the axis rescales: the one built on
// it, when the axis has a unit point to move. Null for an axis of fixed unit
// length (from a distance, a unit circle, or a unit point that follows the
// other axis) and for an axis that no system is built on.
SketchObject* Straight_GetAxisSystem(SketchObject* axis);

// 1 when the pixel lies in the box of a and b grown by 2 pixels (edges
// included) and less than 4 pixels from the line through a and b.
int32_t Straight_PixelNearSegment(ShortPoint a, ShortPoint b, ShortPoint pixel);

// The interval of t for which the infinite line lies inside rect; 0 when the
// line misses it or only touches it.
int32_t Straight_VisibleRange(const LineGeometry* line, const ShortRect* rect, double* lo,
                              double* hi);

// ---- families of straight objects (samples of loci and iteration images)

// One member of a family: the drawn ends as 32-bit floats (x1, y1, x2, y2),
// the two visible ends in pixels, whether the member exists. 28 bytes in
// this order, in memory only.
constexpr int16_t kStraightSampleSize = 28;
constexpr int16_t kStraightSampleAux = 4;

// The record size of a family of straight objects, whatever the variant.
void StraightFamily_SampleSize(SketchObject* object, int32_t variant, int16_t* aux, int16_t* size);
// Fills the record at cursor from the object's current geometry and answers
// the address just past it. The drawn ends are the visible ends of lines and
// axes, the start and the far visible end of rays, the defining points of
// segments.
uint8_t* StraightFamily_Sample(SketchObject* traced, const uint8_t* familyInfo, uint8_t* cursor,
                               const double* parameter);
// Writes the object's class code as the first word of the family info and
// answers the one sampler, whatever the variant.
FamilySamplerFn StraightFamily_GetSampler(SketchObject* object, int32_t variant,
                                          uint8_t* familyInfo);
// Whether one member is hit: it exists and the pixel is near the segment
// between its visible ends, or that segment touches the rectangle.
int32_t StraightFamily_SampleHitsPoint(const uint8_t* sample, ShortPoint pixel);
int32_t StraightFamily_SampleHitsRect(const uint8_t* sample, const ShortRect* rect);
// 1 when some member of the family is hit so.
int32_t StraightFamily_HitPoint(ShortPoint pixel, SketchObject* owner, const uint8_t* familyInfo,
                                FamilyIteratorFn iterator, void* iteratorData);
int32_t StraightFamily_HitRect(const ShortRect* rect, SketchObject* owner,
                               const uint8_t* familyInfo, FamilyIteratorFn iterator,
                               void* iteratorData);

// ------------------------------------------------- slots of the static tables

void Straight_ComputeBisector(SketchObject* object, SketchObject** parents);
void Straight_ComputeParallel(SketchObject* object, SketchObject** parents);
void Straight_ComputePerpendicular(SketchObject* object, SketchObject** parents);
void Straight_ComputeThroughPoints(SketchObject* object, SketchObject** parents);
int32_t Straight_HitPoint(ShortPoint point, SketchObject* object);
int32_t Straight_HitRect(const ShortRect* rect, SketchObject* object);
void Straight_LengthBetween(SketchObject* path, const double* interval, double* length);
void Straight_MapGeometry(SketchObject* source, SketchObject* image, const XformParams* params,
                          PointMappingFn mapping);
void Straight_PointAt(SketchObject* path, const double* t, double* point, int32_t* ok);
void Straight_Project(SketchObject* path, const double* point, double* nearestPoint, double* t,
                      uint32_t* stored);
void Straight_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect,
                          uint32_t* stored, double* point);
void Straight_Sample(SketchObject* path, int32_t n, const double* interval, PathSampleFn callback,
                     void* user);
int32_t Straight_TransferGeometry(RecordTransfer* transfer);
void Axis_ComputeFromPointAndUnit(SketchObject* object, SketchObject** parents);
void Axis_ComputeFromPoints(SketchObject* object, SketchObject** parents);
void Axis_ComputeFromUnitCircle(SketchObject* object, SketchObject** parents);
int32_t Axis_Init(SketchObject* object, void* context);
int32_t Axis_TransferOrientation(RecordTransfer* transfer);
void Segment_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect,
                         uint32_t* stored, double* point);
void Ray_ParameterRange(SketchObject* path, const ShortRect* rect, double* interval);
void Line_ParameterRange(SketchObject* path, const ShortRect* rect, double* interval);
