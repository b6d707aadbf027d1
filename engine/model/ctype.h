// Construction types: one static row per type says what kind and class an
// object of the type has, which parents it takes and how they may repeat,
// how it is computed, how its type data is stored and how it behaves.
// An object stores its type as the row number; files store the file code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/codes.h"

struct SketchObject;
struct RecordTransfer;
struct CreationDescriptor;

// compute(object, pointer to the first parent), the parents in order.
using CTypeComputeFn = void (*)(SketchObject* object, SketchObject** parents);
// A record-transfer converter; answers an error code.
using RecordConverterFn = int32_t (*)(RecordTransfer* transfer);
// rule(object, i): the class required of parent i.
using ParentClassRuleFn = int32_t (*)(const SketchObject* object, int32_t i);

constexpr int32_t kCTypeKindOfImage = 20;  // kind column: image of the first parent

// Transformation variants: the row of XformVariantTable (engine/kinds/xform.h)
// an image type computes with; kXformVariantNone for other types. Sources
// as in the transformation types' names.
enum : int32_t {
  kXformVariantVector = 0,
  kXformVariantFixedXY = 1,
  kXformVariantFixedXMeasuredY = 2,
  kXformVariantMeasuredXFixedY = 3,
  kXformVariantMeasuredXY = 4,
  kXformVariantFixedPolar = 5,
  kXformVariantFixedDistanceAngle3 = 6,
  kXformVariantFixedDistanceMeasuredAngle = 7,
  kXformVariantMeasuredDistanceFixedAngle = 8,
  kXformVariantMeasuredDistanceAngle3 = 9,
  kXformVariantMeasuredPolar = 10,
  kXformVariantFixedAngle = 11,
  kXformVariantAngle3 = 12,
  kXformVariantMeasuredAngle = 13,
  kXformVariantFixedRatio = 14,
  kXformVariantSegmentRatio = 15,
  kXformVariantRatio3 = 16,
  kXformVariantMeasuredRatio = 17,
  kXformVariantMirror = 18,
  kXformVariantQuarterTurn = 19,  // inverse mapping only
  kXformVariantParametricColour = 20,
  kXformVariantCount = 21,
};
constexpr int32_t kXformVariantNone = kXformVariantCount;
constexpr int32_t kMeasureRowNone = 18;
constexpr int32_t kMeasureRowCalculation = 12;  // 19 is read as this
constexpr int32_t kSourceParentNone = 0xFFFF;
constexpr int32_t kCaptionTemplateNone = -1;
constexpr int32_t kCaptionTemplateByText = -2;
constexpr int32_t kRequirementVariable = 108;  // parent classes come from parentRule
constexpr int32_t kParentRequirementCount = 115;
constexpr int32_t kDragModeCount = 3;  // translate, rotate, dilate
constexpr int32_t kDragRoleSlots = 5;  // parents 0..3, then any further parent
constexpr int32_t kDragRoleNoDependency = 7;

// Codes of the parent requirement list besides class codes.
enum : int32_t {
  kReqRepeat = 79,       // the following code applies to this and every later parent
  kReqAny = 80,          // any object, matched as its own shape class
  kReqByCount = 81,      // 81, m, k: the next k entries apply when there are m parents
  kReqEitherClass = 83,  // 83, A, B: A when the parent is an A, else B
};

// Type flags.
enum : uint32_t {
  kCTypeNeedsParents = 0x1,  // defined only when all parents exist
  kCTypeNotIterated = 0x2,
  kCTypeDraggedOnParent = 0x4,
  kCTypeSplittable = 0x8,
  kCTypeStraightMark = 0x10,
  kCTypeBindsParents = 0x20,
  kCTypeValueParent = 0x40,
  kCTypeReadsValues = 0x80,
  kCTypeInheritsLook = 0x100,  // line weight and colour from the first parent
  kCTypeFunction = 0x200,
  kCTypeThroughParent0 = 0x400,
  kCTypeThroughParent1 = 0x800,
  kCTypeOnParent0 = 0x1000,
  kCTypeLabelSkipsFirst = 0x2000,
  kCTypeLabelFromParents = 0x4000,
  kCTypeDeletionGroupMask = 0x38000,
  kCTypeIterationRule = 0x40000,
};
constexpr int kCTypeDeletionGroupShift = 15;
// The flag bits of deletion group n.
constexpr uint32_t CType_DeletionGroup(uint32_t n) {
  return n << kCTypeDeletionGroupShift;
}

// One row per construction type; a row names only what differs from these
// defaults.
struct ConstructionType {
  int32_t fileCode = 0;
  int32_t kind = kKindPoint;          // kCTypeKindOfImage: kind of an image of the first parent
  int32_t defaultClass = kClassNone;  // kClassOfFirstParent, kClassOfLocus are resolved at creation
  int32_t duplicateRule = 0;
  int32_t distinctMask = 0;      // see CType_ParentsDistinct
  int32_t requirementIndex = 0;  // start in ParentRequirementList, or kRequirementVariable
  int32_t xformVariant = kXformVariantNone;
  int32_t measureRow = kMeasureRowNone;
  int32_t descriptionItem = 0;
  int32_t coordSysParent = 0;  // 1-based, 0 none
  CTypeComputeFn compute = nullptr;
  RecordConverterFn converter = nullptr;  // of the type data, or null
  uint32_t flags = 0;
  int32_t sourceParent = kSourceParentNone;  // parent the object is an image of
  int32_t captionTemplate = kCaptionTemplateNone;
  int32_t descriptionForm = 0;
  uint8_t dragRoles[kDragModeCount][kDragRoleSlots] = {};
  // Fewest parents the compute function reads (the requirement list alone
  // does not bound the count); see Obj_CheckStoredObject.
  int32_t minParents = 0;
  ParentClassRuleFn parentRule = nullptr;  // for kRequirementVariable
};

extern const ConstructionType ConstructionTypeTable[kCTypeCount];
extern const int32_t ParentRequirementList[kParentRequirementCount];

constexpr int32_t kCTypeFileCodeCount = 93;
// File code -> construction type.
extern const uint8_t CType_FileCodeMap[kCTypeFileCodeCount];

// Construction type of a stored file code; kCTypeUnknown for 93 and above.
int32_t CType_FromFileCode(uint32_t code);

// 1 when the parents satisfy the type's distinctness mask, else 0.
// Mask 0: no condition; 255: all pairwise different; 1: at least three
// different objects; otherwise the low byte, then the high byte when not 0,
// each name a group (bit k+1 for parent k) that must be pairwise different.
int32_t CType_ParentsDistinct(int32_t type, SketchObject* const* parents, uint32_t count);

// The type's parent-class function, or null when the requirement list
// gives the classes.
ParentClassRuleFn Obj_VariableParentRule(const SketchObject* object);

// The class required of parent i of an object of `type` with `count`
// parents, parent i having class `parentClass`. 0 when the requirement
// names no class for that parent (nothing qualifies). Types with a
// variable rule ask it with `object`; without an object they answer 1.
int32_t CType_RequiredClass(int32_t type, uint32_t count, uint32_t i, int32_t parentClass,
                            const SketchObject* object);

// 1 when every parent is of its required class.
int32_t CType_ParentsQualify(int32_t type, SketchObject* const* parents, uint32_t count,
                             const SketchObject* object);

// Checks an object read from a file or the clipboard before it is made or
// computed: the type, kind and class are in range, the kind is the type's
// kind (any kind for type 0), the class belongs to the kind, and the
// parents are present, enough for the compute function, of their required
// classes and of kinds that carry the geometry their classes promise. 0 when it may be made; 9 when
// the object must be skipped (the document still opens); 35 when the data is damaged (codes out of
// range, missing parent pointers). `object` is the object itself when it exists already (types with
// a variable parent rule are checked only then).
int32_t Obj_CheckStoredObject(const CreationDescriptor* descriptor, SketchObject* const* parents,
                              uint32_t count, const SketchObject* object);

// Element sizes of the type-data converters that stream the data list as
// doubles and as pairs of doubles.
constexpr uint32_t kCTypeDoubleElementSize = 8;
constexpr uint32_t kCTypeDoublePairElementSize = 16;

// Type-data converters (RecordConverterFn).
int32_t CType_ConvertDoubles(RecordTransfer* transfer);
int32_t CType_ConvertDoublePairs(RecordTransfer* transfer);

// Compute function of type 0 (free objects): a free calculation recomputes
// its value; other free objects are not changed.
void Obj_ComputeFree(SketchObject* object, SketchObject** parents);
