// Measurements (object kind 7) and the value part that every value object
// carries (kinds 7 and 11: measurements, calculations, functions and
// parameters). This module owns the table of measures - what each measures,
// its unit dimension, the string group 6 item of its generated name and its
// compute function - the compute functions themselves, the value part of
// the kind data (ValuePart, engine/model/kind_records.h) with its creation
// record, initialisation and destruction, and the value part's stored form.
//
// Rules:
// - A value is never set from outside: Measure_Compute computes it from the
//   parents whenever they change (the compute function of every
//   measurement type and of calculations), then refreshes the value text or
//   marks it stale while it may wait.
// - Values are in the current sketch's display units: distances converted
//   from pixels, angles from radians (degrees without sign, directed degrees
//   and radians with it), areas in the distance unit squared; values in
//   coordinate-system units are not converted. Screen y grows downward, so
//   slopes and angles are negated to read as in mathematics.
// - Degenerate geometry leaves the value undefined (defined 0); a division
//   by a zero length (a ratio, the radius of a straight arc) gives +infinity,
//   which is defined.
// - Kind 11 reuses the value part: its initialisation calls
//   Measure_InitKindData after its expression is set, its record transfer
//   starts with Measure_TransferKindData and continues at
//   Measure_ValueRecordEnd.
//
// Stored form: record 2300 + kind (2307 for a measurement) begins with the
// caption record (text/text_objects.h), which carries no caption but a
// value object's own (caption mode 2, from format version 3) - a generated
// caption is built again from the value. The tail follows at the caption
// record's end (a multiple of 4), little-endian 16-bit fields:
//
// | offset in tail | version 3 and later | version 2, as read      | version 1, compact |
// |----------------|---------------------|-------------------------|--------------------|
// | 0              | tail length: 6      | tail length             | caption text length |
// | 2              | caption mode        | caption text length     | 0                  |
// | 4              | precision (signed)  | 0                       | generated name: 1  |
// | 6              | (0, padding)        | generated-name flag     | precision, at most 4 |
// | 8              |                     | precision               |                    |
//
// The record ends at the next multiple of 4 after its tail. Written for
// version 2, the tail takes the later form. Versions 1 and 2 keep their
// caption as plain text; a generated-name flag of 0 makes the
// caption mode 1 (value only) when that text, without its trailing blanks
// and "=", is empty, else 2 with that text as the object's own caption.
#pragma once

#include <cstdint>

#include "docio/record_transfer.h"
#include "text/text_objects.h"

struct MarkupNode;
struct SketchObject;
struct ValuePart;

// ------------------------------------------------------------- the table

// Rows of MeasureTable: the measure index of a construction type
// (ConstructionType::measureRow).
enum : int32_t {
  kMeasureLength = 0,
  kMeasureDistance = 1,
  kMeasureDistanceToStraight = 2,
  kMeasurePerimeter = 3,
  kMeasureCircumference = 4,
  kMeasureAngle = 5,
  kMeasureArea = 6,
  kMeasureArcAngle = 7,
  kMeasureArcLength = 8,
  kMeasureSlope = 9,
  kMeasureRadius = 10,
  kMeasureRatio = 11,
  kMeasureCalculation = 12,
  kMeasureXCoordinate = 13,
  kMeasureYCoordinate = 14,
  kMeasureNone = 15,  // functions and derivatives
  kMeasureCoordDistance = 16,
  kMeasureCoordSlope = 17,
  kMeasureCount = 18,
};
// What the construction-type table holds besides the rows: no measure, and
// the index of free objects, read as a calculation or as no measure.
constexpr int32_t kMeasureIndexNotMeasured = 18;
constexpr int32_t kMeasureIndexFree = 19;

// Caption items beside the string group 6 items 0 to 16 and 27 to 29.
enum : int32_t {
  kMeasureCaptionByParents = 30,  // MeasureVariantTable chooses by the parent count
  kMeasureCaptionNone = 31,
};

// Caption modes of a value object.
enum : int32_t {
  kCaptionModeGenerated = 0,  // the name made from the measured objects
  kCaptionModeValueOnly = 1,
  kCaptionModeCustom = 2,  // the object's own caption (ValuePart::customCaption)
  kCaptionModeLabel = 3,   // the object's label
  kCaptionModeCount = 4,
};

// compute(object, parents): sets the value and the defined flag (1 on
// entry) of the object's value part; answers the defined flag.
using MeasureComputeFn = int32_t (*)(SketchObject* object, SketchObject** parents);

struct MeasureKind {
  int16_t lengthExponent;
  int16_t angleExponent;
  int32_t captionItem;  // string group 6, or kMeasureCaption*
  MeasureComputeFn compute;
};
extern const MeasureKind MeasureTable[kMeasureCount];

// The caption item of a measure whose item is kMeasureCaptionByParents.
struct MeasureVariant {
  int32_t type;
  int32_t parentCount;
  int32_t captionItem;
};
constexpr int32_t kMeasureVariantCount = 8;
extern const MeasureVariant MeasureVariantTable[kMeasureVariantCount];

// The row an object computes with: its type's measure index, the free
// index read as a calculation; kMeasureIndexNotMeasured for types without.
int32_t Measure_RowOf(const SketchObject* object);
// The caption item of a row for an object of `type` with `parents`
// parents: the row's, or the first variant's of the type and count
// (kMeasureCaptionByParents when none matches).
int32_t Measure_CaptionItem(int32_t row, int32_t type, int32_t parents);

// ------------------------------------------------------------ computing

// The compute function of every measurement type and of calculations.
// Nothing while the rebuild guard is set; else the row's compute, then the
// value text refreshed, or marked stale while it may wait.
void Measure_Compute(SketchObject* object, SketchObject** parents);

// The measures, by row.
int32_t Measure_Length(SketchObject* object, SketchObject** parents);
int32_t Measure_Distance(SketchObject* object, SketchObject** parents);
int32_t Measure_Perimeter(SketchObject* object, SketchObject** parents);
int32_t Measure_Circumference(SketchObject* object, SketchObject** parents);
int32_t Measure_Angle(SketchObject* object, SketchObject** parents);
int32_t Measure_Area(SketchObject* object, SketchObject** parents);
int32_t Measure_ArcAngle(SketchObject* object, SketchObject** parents);
int32_t Measure_ArcLength(SketchObject* object, SketchObject** parents);
int32_t Measure_Slope(SketchObject* object, SketchObject** parents);
int32_t Measure_Radius(SketchObject* object, SketchObject** parents);
int32_t Measure_Ratio(SketchObject* object, SketchObject** parents);
int32_t Measure_CoordX(SketchObject* object, SketchObject** parents);
int32_t Measure_CoordY(SketchObject* object, SketchObject** parents);
int32_t Measure_CoordDistance(SketchObject* object, SketchObject** parents);
int32_t Measure_CoordSlope(SketchObject* object, SketchObject** parents);

// The angle at a circle's centre from point A (parent 1) to B (parent 2),
// or, with a point C (parent 3), of the arc from A through B to C, in
// radians as the screen measures them: 1 with *angle; 0 when a point lies
// on the centre.
int32_t Measure_ArcAngleOnCircle(SketchObject* const* parents, int32_t count, double* angle);
// end - start, plus 2 pi when negative.
double Measure_SweepAngle(double start, double end);

// The unit dimension of a value object: a calculation's from its
// expression (Calc_GetUnits), a function form's none, a measurement's its
// row's exponents; invalid for objects that measure nothing.
void Measure_UnitDimensions(const SketchObject* object, int32_t* length, int32_t* angle,
                            int32_t* invalid);
// The precision of a new value: the sketch's "other" precision when forced
// or when both exponents are zero or both are not, its distance precision
// for a length, its angle precision for an angle.
int32_t Measure_DefaultPrecision(int32_t lengthExponent, int32_t angleExponent, int32_t forceOther);

// ------------------------------------------------------ the value part

// The value part of a value object (kinds 7 and 11); null for others.
ValuePart* Measure_ValuePart(SketchObject* object);

// What creation hands to the initialisation of a value object (the reader's
// image of record 2300 + kind); kind 11 extends it. The caption's tree and
// the own caption belong to the record until the initialisation takes them.
struct PendingValue {
  CaptionRecord caption;
  int32_t precision;  // -1 general format, else decimals
  int32_t captionMode;
  MarkupNode* customCaption;  // caption mode 2
};

// A new measurement's: placed automatically, an empty caption in the
// default value text style, the row's default precision, the generated
// name, no own caption. 0 when out of memory.
int32_t Measure_DefaultPendingValue(PendingValue* pending, int32_t row);
// Kind slot 9 (and the value part of kind 11's): takes the pending value's
// caption, precision, caption mode and own caption (the defaults without
// one); the value is 0. With a null object it only releases the pending
// value. 0 on failure, the pending value released.
int32_t Measure_InitKindData(SketchObject* object, void* pending);
// Kind slot 10 (and part of kind 11's): the own caption, then the text part.
void Measure_DestroyKindData(SketchObject* object);
// Frees what a pending value holds (its caption tree and own caption).
void Measure_ReleasePendingValue(PendingValue* pending);

// Kind slot 15, and the first step of kind 11's transfer: the value part
// from a live object or a PendingValue image into a file record (writing),
// from a file record into a PendingValue image (reading), or from a live
// object into a PendingValue image for a new object (a tool's copy: an
// empty caption and a copy of the own caption, 100 when out of memory).
// Swapping is not possible (101).
ErrorCode Measure_TransferKindData(RecordTransfer* transfer);
// Where the value part ends: in a file record the offset after its tail;
// for an image side the size of the PendingValue, where kind 11's part
// follows. 35 when the record is damaged; 3 (and the record's length) when
// the tail runs past it.
ErrorCode Measure_ValueRecordEnd(const RecSide* side, uint32_t* end);
