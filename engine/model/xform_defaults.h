// The transformation defaults and marking state every sketch keeps: the
// fourteen bound fields the transformation dialogs edit, each a number or a
// choice in eight bytes.
#pragma once

#include <cstdint>

// The transformation defaults and marking state of a sketch: 14 bound fields.
struct XformField {
  int32_t type;
  int32_t flags;
  uint8_t value[8];
  int32_t a;
  int32_t b;
};
constexpr int kXformFieldCount = 14;
struct XformParamBlock {
  XformField fields[kXformFieldCount];
};

// Fields of a sketch's transformation defaults (XformParamBlock).
enum : int32_t {
  kXformFieldPage = 0,              // 0 translate, 1 rotate, 2 dilate
  kXformFieldTranslationMode = 1,   // 0 polar, 1 rectangular, 2 marked vector
  kXformFieldPolarAngleSource = 2,  // 0 fixed, 1 marked (so for every source)
  kXformFieldPolarAngle = 3,
  kXformFieldDistanceSource = 4,
  kXformFieldVerticalSource = 5,
  kXformFieldDistance = 6,
  kXformFieldVerticalDistance = 7,  // positive upwards
  kXformFieldRotationSource = 8,
  kXformFieldRotationAngle = 9,
  kXformFieldRatioSource = 10,
  kXformFieldRatioNumerator = 11,
  kXformFieldRatioDenominator = 12,
  kXformFieldDialogOpen = 13,
};
// The value of a number field and of a choice field.
double Xform_FieldNumber(const XformField* field);
int32_t Xform_FieldChoice(const XformField* field);
// Sets a choice field (the rest of its value cleared).
void Xform_SetFieldChoice(XformField* field, int32_t choice);

// Every field to its template; angles and distances from the preferences.
void Xform_InitParamBlock(XformParamBlock* block);
