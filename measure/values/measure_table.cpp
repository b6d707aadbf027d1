// The measure table and the caption variants, the unit dimension of value
// objects and their default precision.
#include "engine/base/codes.h"
#include "engine/base/prefs.h"
#include "engine/model/calc_format.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "measure/calc.h"
#include "measure/calc_object.h"
#include "measure/values/measure.h"

// clang-format off
const MeasureKind MeasureTable[kMeasureCount] = {
    // length  angle  caption item               compute
    {1,        0,     0,                         Measure_Length},          // kMeasureLength
    {1,        0,     1,                         Measure_Distance},        // kMeasureDistance
    {1,        0,     2,                         Measure_Distance},        // kMeasureDistanceToStraight
    {1,        0,     3,                         Measure_Perimeter},       // kMeasurePerimeter
    {1,        0,     4,                         Measure_Circumference},   // kMeasureCircumference
    {0,        1,     5,                         Measure_Angle},           // kMeasureAngle
    {2,        0,     6,                         Measure_Area},            // kMeasureArea
    {0,        1,     kMeasureCaptionByParents,  Measure_ArcAngle},        // kMeasureArcAngle
    {1,        0,     kMeasureCaptionByParents,  Measure_ArcLength},       // kMeasureArcLength
    {0,        0,     13,                        Measure_Slope},           // kMeasureSlope
    {1,        0,     14,                        Measure_Radius},          // kMeasureRadius
    {0,        0,     kMeasureCaptionByParents,  Measure_Ratio},           // kMeasureRatio
    {0,        0,     29,                        Calc_ComputeCalculation}, // kMeasureCalculation
    {0,        0,     27,                        Measure_CoordX},          // kMeasureXCoordinate
    {0,        0,     28,                        Measure_CoordY},          // kMeasureYCoordinate
    {0,        0,     kMeasureCaptionNone,       nullptr},                 // kMeasureNone
    {0,        0,     1,                         Measure_CoordDistance},   // kMeasureCoordDistance
    {0,        0,     13,                        Measure_CoordSlope},      // kMeasureCoordSlope
};

// Consulted when a row's caption item is kMeasureCaptionByParents: construction type and parent
// count together choose the wording. The counts of 3 and 4 for arcs match the two forms that
// Measure_ArcAngleOnCircle accepts, so a new form needs changes in both places.
const MeasureVariant MeasureVariantTable[kMeasureVariantCount] = {
    // type            parents  caption item
    {kTypeArcAngle,    1,       7},   // an arc or arc interior
    {kTypeArcAngle,    3,       8},   // a circle and two points
    {kTypeArcAngle,    4,       9},   // a circle and three points
    {kTypeArcLength,   1,       10},
    {kTypeArcLength,   3,       11},
    {kTypeArcLength,   4,       12},
    {kTypeRatio,       2,       15},  // two segments
    {kTypeRatio,       3,       16},  // three points
};
// clang-format on

namespace {

// The precisions of the sketch's preferences, by what they format.
enum : int32_t {
  // These values index the precision array of DisplayPrefs and must keep to its order.
  kPrecisionDistance = 0,
  kPrecisionAngle = 1,
  kPrecisionOther = 2,
};

// True for a calculation object whose expression type is something other than a plain calculation;
// Measure_UnitDimensions gives such an object no units.
bool IsFunctionForm(const SketchObject* object) {
  return object->kind == kKindCalculation &&
         Obj_KindRecord<CalcObject>(object)->expressionType != kCalcExprCalculation;
}

}  // namespace

int32_t Measure_RowOf(const SketchObject* object) {
  // The type indexes the table, so one outside it is turned away before the lookup.
  if (object->type < 0 || object->type >= kCTypeCount) return kMeasureIndexNotMeasured;
  const int32_t row = ConstructionTypeTable[object->type].measureRow;
  // Tested before the range check, because this marker is no ordinary row index: it sends the type
  // to the calculation row.
  if (row == kMeasureIndexFree) return kMeasureCalculation;
  // The answer is either a usable row or kMeasureIndexNotMeasured, so callers may index
  // MeasureTable after a single comparison with kMeasureCount.
  return row >= 0 && row < kMeasureCount ? row : kMeasureIndexNotMeasured;
}

int32_t Measure_CaptionItem(int32_t row, int32_t type, int32_t parents) {
  if (row < 0 || row >= kMeasureCount) return kMeasureCaptionNone;
  const int32_t item = MeasureTable[row].captionItem;
  // Most rows have one fixed item; type and parent count matter only past this point.
  if (item != kMeasureCaptionByParents) return item;
  for (const MeasureVariant& variant : MeasureVariantTable) {
    // The stored count is narrowed to a signed 16-bit value before it is compared with the
    // caller's count.
    if (variant.type == type && static_cast<int16_t>(variant.parentCount) == parents) {
      return static_cast<int16_t>(variant.captionItem);
    }
  }
  // With no matching variant the marker itself is returned. ParseCaptionItem treats it as an item
  // without a template and produces an empty name.
  return item;
}

// All three outputs are written on every path. An area gives length 2 and angle 0, an angle gives
// 0 and 1, and an object that is not measured gives 0 and 0 with invalid set.
void Measure_UnitDimensions(const SketchObject* object, int32_t* length, int32_t* angle,
                            int32_t* invalid) {
  *length = 0;
  *angle = 0;
  *invalid = 0;
  const int32_t row = Measure_RowOf(object);
  // A calculation's unit depends on its expression, so the table's zeros are not used for it.
  if (row == kMeasureCalculation) {
    // Function forms keep the zeros set above and count as valid, without a unit.
    if (!IsFunctionForm(object)) Calc_GetUnits(object, length, angle, invalid);
    return;
  }
  if (row >= kMeasureCount) {
    *invalid = 1;
    return;
  }
  *length = MeasureTable[row].lengthExponent;
  *angle = MeasureTable[row].angleExponent;
}

int32_t Measure_DefaultPrecision(int32_t lengthExponent, int32_t angleExponent,
                                 int32_t forceOther) {
  const DisplayPrefs& prefs = g_CurrentSketch ? g_CurrentSketch->prefs : g_Prefs.display;
  // The two tests agree when both exponents are 0 or both are not, and neither distance nor angle
  // precision fits then. So (0,0) and (1,1) take the general precision, (2,0) takes the distance
  // one and (0,1) the angle one.
  if (forceOther || (lengthExponent == 0) == (angleExponent == 0)) {
    return prefs.precision[kPrecisionOther];
  }
  return prefs.precision[lengthExponent != 0 ? kPrecisionDistance : kPrecisionAngle];
}
