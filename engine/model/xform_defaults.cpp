// The transformation defaults and marking state kept in every sketch: the
// bound fields the transformation dialogs edit.
#include "engine/model/xform_defaults.h"

#include <cstring>
#include <limits>

#include "engine/base/geom.h"
#include "engine/base/geom_angle.h"
#include "engine/base/prefs.h"

namespace {

enum : int32_t {
  kFieldNumber = 6,
};

constexpr int32_t kNumberMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kNumberMin = std::numeric_limits<int32_t>::min();

// {type, flags, value (set below), highest choice or number limits}.
constexpr XformField kTemplate[kXformFieldCount] = {
    {5, 0, {}, 2, 0},                               // page: translate, rotate, dilate
    {0, 0, {}, 1, 0},                               // translation mode (2 with a marked vector)
    {1, 0, {}, 1, 0},                               // polar angle source
    {kFieldNumber, 0, {}, kNumberMax, kNumberMin},  // fixed polar angle
    {1, 0, {}, 1, 0},                               // distance source
    {1, 0, {}, 1, 0},                               // vertical distance source
    {kFieldNumber, 0, {}, kNumberMax, kNumberMin},  // fixed distance
    {kFieldNumber, 0, {}, kNumberMax, kNumberMin},  // fixed vertical distance, up
    {1, 0, {}, 1, 0},                               // rotation angle source
    {kFieldNumber, 0, {}, kNumberMax, kNumberMin},  // fixed rotation angle
    {1, 0, {}, 1, 0},                               // ratio source
    {kFieldNumber, 0, {}, kNumberMax, kNumberMin},  // ratio numerator
    {kFieldNumber, 0, {}, kNumberMax, kNumberMin},  // ratio denominator
    {1, 0, {}, 1, 0},                               // a transformation dialog is open
};

void SetNumber(XformField* field, double value) {
  std::memcpy(field->value, &value, sizeof value);
}

}  // namespace

double Xform_FieldNumber(const XformField* field) {
  double value;
  std::memcpy(&value, field->value, sizeof value);
  return value;
}

int32_t Xform_FieldChoice(const XformField* field) {
  int32_t value;
  std::memcpy(&value, field->value, sizeof value);
  return value;
}

void Xform_SetFieldChoice(XformField* field, int32_t choice) {
  std::memset(field->value, 0, sizeof field->value);
  std::memcpy(field->value, &choice, sizeof choice);
}

void Xform_InitParamBlock(XformParamBlock* block) {
  for (int i = 0; i < kXformFieldCount; ++i) block->fields[i] = kTemplate[i];
  // Angles in radians and distances in sketch pixels between dialogs; one
  // unit of the preferred distance unit, 100 pixels when that is pixels.
  double perUnit[kGeomDistanceUnitCount];
  Geom_PixelsPerUnit(g_Prefs.resolution, perUnit);
  const int32_t unit = g_Prefs.display.distanceUnit;
  double distance = 100;
  if (unit > 0 && unit < kGeomDistanceUnitCount && perUnit[unit] > 0) distance = perUnit[unit];
  SetNumber(&block->fields[kXformFieldPolarAngle], kGeomHalfPi);
  SetNumber(&block->fields[kXformFieldDistance], distance);
  SetNumber(&block->fields[kXformFieldVerticalDistance], distance);
  SetNumber(&block->fields[kXformFieldRotationAngle], kGeomHalfPi);
  SetNumber(&block->fields[kXformFieldRatioNumerator], 1);
  SetNumber(&block->fields[kXformFieldRatioDenominator], 2);
}
