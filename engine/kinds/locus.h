// Loci and function plots (object kind 6). A locus shows every position, or
// every shape, that a traced object takes while a driver point runs along a
// path; a plot is the graph of a function in a coordinate system. Both keep
// a domain, a sample count and a buffer of samples (LocusObject,
// engine/model/kind_records.h), refilled whole by every compute; drawing,
// hit tests and the curve as a path read the buffer only. Samples are
// records of the traced object's family (engine/model/locus_ops.h); those of
// points (LocusSample, engine/kinds/point_family.h) are curves, joined into
// runs, refined at their edges and given end arrows.
//
// Rules:
// - Parents of a locus: [0] the traced object, [1] the path, [2] the driver
//   point, then the objects through which the traced object depends on the
//   driver, in construction order, the traced object last. Parents of a
//   plot: [0] the function (kind 11, forms 0 to 3), [1] the coordinate
//   system.
// - The buffer holds sampleCount x sampleSize bytes. It is allocated at
//   init and when the count changes, never by a compute; a locus read into a
//   sketch that is never computed (a custom tool's) has none, and computes
//   to nothing.
// - Sample counts lie in [kLocusMinSamples, the maximum-samples preference],
//   never above kLocusSampleCeiling, whatever a file or the preferences say.
// - Evaluating a locus moves its driver and recomputes only the chain from
//   driver to traced object; every entry that does so puts the driver back
//   and recomputes the chain before it returns (Locus_EvaluateAt leaves that
//   to its caller). The sampling depth (Obj_SampleDepth) is raised meanwhile.
// - A collapsed domain (t0 = t1) normalises every parameter to 0.
#pragma once

#include <cstdint>

#include "docio/record_transfer.h"
#include "engine/base/geom.h"
#include "engine/model/kind_table.h"
#include "engine/model/locus_ops.h"
#include "engine/model/path_class.h"

struct SketchObject;
struct ViewContext;
struct LocusSample;

// LocusObject::form: the plot forms are the function's (kCalcExpr*, 0 to 3).
constexpr int32_t kLocusFormLocus = 4;

// LocusObject::startMark and endMark.
enum : int32_t {
  kCurveEndPlain = 0,
  kCurveEndNothing = 1,
  kCurveEndArrow = 2,
  kCurveEndMarkCount = 3,
};

constexpr int32_t kLocusMinSamples = 10;
// No count goes beyond this (the Preferences sheet's bound of the
// maximum-samples preference).
constexpr int32_t kLocusSampleCeiling = 200000;

// ---------------------------------------------------------- kind data record

// Record 2306 (2300 + the kind's file code), little-endian, 32 bytes:
//   offset  size  field
//   0       8     t0, double
//   8       8     t1, double
//   16      4     sample count, unsigned
//   20      2     form
//   22      2     end kind
//   24      2     drawn as points (nonzero: 1)
//   26      6     0
// In memory (an image, and the object from LocusObject::t0 on) the same
// fields are t0, t1, then form, count, end kind and drawn as points as
// 32-bit integers.
constexpr uint32_t kLocusRecordTag = 2306;
constexpr uint32_t kLocusRecordBytes = 32;
constexpr uint32_t kLocusImageBytes = 32;

// Field converter of the record. Reading: a form of 5 or more is damage
// (kErrDroppedObject) unless the record is of the compact form, where it
// reads as a locus; so is an end kind of 4 or more, or a domain end that is
// not a finite number. Writing the compact form refuses a form above 5 or an
// end kind above 3 (kErrCannotStore).
ErrorCode Locus_ConvertKindRecord(void* destination, const void* source, int32_t direction,
                                  const RecSide* recordSide);

// ---------------------------------------------------------- kind slots

// Slot 9. Kind data (an image of the record's fields) or null for a new
// object; a null object releases nothing. 0 when the buffer cannot be had.
int32_t Locus_InitKindData(SketchObject* object, void* kindData);
// Slot 10: frees the sample buffer.
void Locus_DestroyKindData(SketchObject* object);
// Slot 15: record 2306; the record is 32 bytes (shorter is damage, longer a
// warning).
int32_t Locus_TransferKindData(RecordTransfer* transfer);
// Slots 3, 4 and 5: the family through the traced kind's draw, highlight or
// print slot (skipped while the drawing layer has none). At print scale a
// point locus is first sampled more densely (the export quality factor) and
// afterwards given its count back.
void Locus_Draw(ViewContext* context, SketchObject* object);
void Locus_DrawSelected(ViewContext* context, SketchObject* object);
void Locus_DrawForPrint(ViewContext* context, SketchObject* object);
// Which of the three: 0 draw, 1 highlight, 2 print.
void Locus_DrawFamily(ViewContext* context, SketchObject* object, int32_t which);
// Slots 7 and 8: the traced kind's hit slots; without a rectangle slot, 1
// when the bounds lie inside the rectangle.
int32_t Locus_HitPoint(ShortPoint pixel, SketchObject* object);
int32_t Locus_HitRect(const ShortRect* rect, SketchObject* object);
// Slot 16: 1 when the traced kind is a point (the label sits on the curve).
int32_t Locus_TracesPoint(SketchObject* object);

// The walk over the samples that the family routines are given: every
// sample in buffer order, then for a closed locus the first once more (index
// 0). 1 when every call answered nonzero.
int32_t Locus_IterateSamples(void* locus, FamilySampleFn callback, void* context);
// layer := the traced kind's layer as a drawn-as-points or joined family.
void Locus_UpdateLayer(SketchObject* object);

// What the mouse and the motion engine ask: whether the curve is a path
// (loci of points and plots are; loci of other objects are not), and whether
// a locus's domain follows its driver (on rays and lines).
int32_t Locus_IsPath(SketchObject* object);
int32_t Locus_RangeFollowsDriver(SketchObject* locus);

// ---------------------------------------------------------- computes

// Construction type 39: samples the traced object along the path.
void Locus_Compute(SketchObject* object, SketchObject** parents);
// Construction type 76: samples the function over the domain.
void Plot_Compute(SketchObject* object, SketchObject** parents);

// Recomputes the chain of a locus's parents from index 3 up to the traced
// object, each from its own parents.
void Locus_RecomputeChain(SketchObject* const* parents, uint16_t count);
// The position of the curve at the raw parameter t: 1 when it is defined
// there. A locus's driver is left at t.
int32_t Locus_EvaluateAt(SketchObject* curve, double t, double* position);
// (t - t0) / (t1 - t0); 0 when the domain has collapsed.
double Locus_NormalizeParam(double t, const SketchObject* curve);
// The variable and the function value in the order of the form: first and
// second coordinate, and whether they are polar (radius, angle).
void Plot_ArrangeForm(int32_t form, double variable, double value, double* first, double* second,
                      int32_t* polar);
// The default domain of the form from the window and the coordinate
// system; the plot takes the form.
void Plot_SetDefaultDomain(SketchObject* plot, int32_t form);

// ---------------------------------------------------------- sample counts

// The default count of a new locus of the family row and traced class.
int32_t Locus_DefaultSampleCount(int32_t row, int32_t tracedClass);
// n clamped into [10, the maximum], then Locus_ResizeSamples; 1 on success.
int32_t Locus_SetSampleCount(SketchObject* object, int32_t n);
// The count times 1.33 (more) or 0.75 (fewer), truncated, then set.
void Locus_ScaleSampleCount(SketchObject* object, int32_t more);
// Resizes the buffer to n samples and recomputes, its new bounds dirtied;
// nothing when n is the count. 0 with buffer and count as they were when
// the buffer cannot be had (or n lies outside [1, the ceiling times the
// export factor's largest value]).
int32_t Locus_ResizeSamples(SketchObject* object, int32_t n);

// ---------------------------------------------------------- curve samples

// Joins, refines, closes and marks the ends of the freshly sampled curve
// (samples first to last), widening the bounds where samples moved or
// arrows were placed.
void Locus_ConnectSamples(SketchObject* curve, LocusSample* first, LocusSample* last,
                          ShortRect* bounds);
// 1 when the pixel step (c, d) breaks the curve after the step (a, b).
int32_t Locus_StepBreaks(int32_t a, int32_t b, int32_t c, int32_t d);
// Bisection between two consecutive samples of which one is defined: the
// defined one moves toward the edge of the defined region.
void Locus_RefineEdge(SketchObject* curve, LocusSample* s, LocusSample* p, ShortRect* bounds);
// The mark and arrow angle of one end (start: the first sample).
void Locus_SetEndArrow(SketchObject* curve, int32_t start, double halfStep, ShortRect* bounds);
// The positions at the sample's parameter minus and plus *d, both defined
// and within 10 pixels of each other, halving *d up to ten times: 1 when
// found. normalised: through the curve as a path (the driver is put back
// after each evaluation), else raw.
int32_t Locus_EvalNeighbours(SketchObject* curve, const LocusSample* sample, double* d, double* a,
                             double* b, int32_t normalised);

// ---------------------------------------------------------- the curve as a path

// The locus row of the path-class table: the parameter u in [0, 1] runs over
// the domain (t = t0 + (t1 - t0) u); a point on the curve stores u.
void LocusPath_PointAt(SketchObject* path, const double* u, double* point, int32_t* ok);
void LocusPath_PlaceStored(SketchObject* path, SketchObject* point);
void LocusPath_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect,
                           uint32_t* stored, double* point);
void LocusPath_Nearest(SketchObject* path, const double* point, double* nearestPoint, double* u,
                       uint32_t* stored);
void LocusPath_Sample(SketchObject* path, int32_t n, const double* interval, PathSampleFn callback,
                      void* user);
int32_t LocusPath_EndKind(SketchObject* path);
void LocusPath_Length(SketchObject* path, const double* interval, double* length);
// The length from u1 to u2 in the direction of growing parameter (across the
// wrap of a closed curve when u1 > u2) and the length of the rest.
void LocusPath_Lengths(SketchObject* path, const double* pair, double* length, double* rest);
int32_t LocusPath_Span(SketchObject* path, const double* u1, const double* u2, double* interval,
                       double* length, int32_t* forward);
