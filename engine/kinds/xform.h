// Transformed images: the parameters of a translation, rotation, dilation or
// reflection, the point-array operations every kind maps its geometry with,
// the static table of transformation variants, the compute of images and the
// stored form of their fixed parameters.
#pragma once

#include <cstdint>

#include "docio/record_transfer.h"
#include "engine/model/kind_table.h"
#include "engine/model/path_class.h"
#include "engine/model/xform_defaults.h"

struct SketchObject;

// Built afresh for every use.
struct XformParams {
  double dx;  // translation in sketch pixels, y downwards
  double dy;
  double sine;  // rotation: a positive sine turns clockwise on the screen
  double cosine;
  double ratio;  // dilation
  double centreX;
  double centreY;
  double mirrorX1;  // two points of the mirror line
  double mirrorY1;
  double mirrorX2;
  double mirrorY2;
};

enum : int32_t {
  kXformOpTranslate = 0,
  kXformOpRotate = 1,
  kXformOpDilate = 2,
  kXformOpReflect = 3,
  kXformOpCopy = 4,
  kXformOpCount = 5,
};

// Each maps `count` points (source and destination may be the same array),
// one length for count 0 or one angle (radians) for count -1.
void Xform_Translate(const double* source, double* destination, int32_t count,
                     const XformParams* params);
void Xform_Rotate(const double* source, double* destination, int32_t count,
                  const XformParams* params);
void Xform_Dilate(const double* source, double* destination, int32_t count,
                  const XformParams* params);
void Xform_Reflect(const double* source, double* destination, int32_t count,
                   const XformParams* params);
void Xform_Copy(const double* source, double* destination, int32_t count,
                const XformParams* params);
extern const PointMappingFn XformOpTable[kXformOpCount];

// Sources of a variant, consumed in this order from the parents after the
// pre-image.
enum : uint32_t {
  kXformSrcCentre = 0x1,
  kXformSrcMirror = 0x2,
  kXformSrcAngleMeasured = 0x4,
  kXformSrcAngleThreePoints = 0x8,
  kXformSrcRatioMeasured = 0x10,
  kXformSrcRatioThreePoints = 0x20,
  kXformSrcRatioSegments = 0x40,
  kXformSrcDistanceMeasured = 0x80,
  kXformSrcVerticalMeasured = 0x100,
  kXformSrcVector = 0x400,
  kXformSrcAngleFixed = 0x800,
  kXformSrcRatioFixed = 0x1000,
  kXformSrcDistanceFixed = 0x2000,
  kXformSrcVerticalFixed = 0x4000,
  kXformSrcPolar = 0x8000,
  kXformSrcQuarterTurn = 0x10000,
};

// Words of the fixed-parameter blocks in an image's data list and in the
// compact file form.
constexpr uint32_t kXformAngleWords = 8;     // sine, cosine, shown angle, unit, filler
constexpr uint32_t kXformRatioWords = 2;     // the ratio
constexpr uint32_t kXformDistanceWords = 6;  // pixels, shown value, unit, filler

struct XformVariant {
  uint32_t operation;
  uint32_t sources;
  uint32_t counts;  // parents in the low half, memory words of fixed parameters in the high half
  uint32_t recordWords;
};
extern const XformVariant XformVariantTable[kXformVariantCount];

inline uint32_t Xform_VariantParents(const XformVariant& v) {
  return v.counts & 0xFFFF;
}
inline uint32_t Xform_VariantMemoryWords(const XformVariant& v) {
  return v.counts >> 16;
}

// The variant row of an object's construction type; null when it has none.
const XformVariant* Xform_VariantOf(const SketchObject* image);

// 1 when every source is defined; params then hold the transformation.
int32_t Xform_BuildParams(SketchObject* image, SketchObject** parents, XformParams* params);

// Compute functions of the transformed images and of the parametric colour image.
void Xform_ComputeImage(SketchObject* image, SketchObject** parents);
void Xform_ComputeParametricColour(SketchObject* image, SketchObject** parents);

// Drag record of the motion engine as far as the inverse mapping reads it.
enum : int32_t {
  kXformDragVectorX = 0,
  kXformDragVectorY = 1,
  kXformDragSigned = 2,  // negated by reflections
  kXformDragPointX = 5,
  kXformDragPointY = 6,
  kXformDragDoubles = 7,
};
// Turns a move of the image into a move of the pre-image (modes 0..2).
void Xform_InverseMapPoints(int32_t mode, SketchObject* image, SketchObject** parents,
                            double* drag);

// Record converter of the fixed parameters of a variant.
ErrorCode Xform_TransferParams(RecordTransfer* transfer, int32_t variant);

// Field converters of the parameter blocks: record cursor, memory cursor
// (the data list's bytes), direction; each moves both cursors on.
void Xform_ConvertParams(uint8_t** record, uint8_t** memory, int32_t towardsMemory, int32_t compact,
                         int32_t variant);
void Xform_ConvertAngleParam(uint8_t** record, uint8_t** memory, int32_t towardsMemory);
void Xform_ConvertDistanceParam(uint8_t** record, uint8_t** memory, int32_t towardsMemory,
                                int32_t negate, double scale);
void Xform_CopyAngleParam(uint8_t** record, uint8_t** memory, int32_t towardsMemory);
void Xform_CopyDistanceParam(uint8_t** record, uint8_t** memory, int32_t towardsMemory);
void Xform_CopyDoublesParam(uint8_t** record, uint8_t** memory, int32_t towardsMemory,
                            int32_t count);

// The data of the parametric colour image: {mode, range start, range end}.
constexpr uint32_t kXformColourDataBytes = 20;
ErrorCode Xform_ConvertColourDataField(void* destination, const void* source, int32_t direction,
                                       const RecSide* recordSide);
ErrorCode Xform_ConvertColourData(RecordTransfer* transfer);

// ------------------------------------------------- slots of the static tables

// The transformation-parameter converter, with the type's variant.
int32_t Xform_TransferParams(RecordTransfer* transfer, int32_t variant);
void Xform_ComputeImage(SketchObject* object, SketchObject** parents);
void Xform_ComputeParametricColour(SketchObject* object, SketchObject** parents);
int32_t Xform_ConvertColourData(RecordTransfer* transfer);
// The fixed transformation parameters stored with an image, by variant.
int32_t CType_ConvertXform1(RecordTransfer* transfer);
int32_t CType_ConvertXform2(RecordTransfer* transfer);
int32_t CType_ConvertXform3(RecordTransfer* transfer);
int32_t CType_ConvertXform5(RecordTransfer* transfer);
int32_t CType_ConvertXform6(RecordTransfer* transfer);
int32_t CType_ConvertXform7(RecordTransfer* transfer);
int32_t CType_ConvertXform8(RecordTransfer* transfer);
int32_t CType_ConvertXform11(RecordTransfer* transfer);
int32_t CType_ConvertXform14(RecordTransfer* transfer);
