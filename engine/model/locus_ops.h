// Families: what loci and iteration images keep of the objects they trace.
// One static row per traceable kind (slot 2 of the object-kind table names
// it) gives the size of one member's sample record, the sampler that fills
// it from the traced object's current geometry, and the routines that draw
// and hit a whole family through an iterator over its samples.
//
// Rules:
// - A sampler writes exactly the row's sample size at the cursor and
//   answers the address just past it; it never allocates.
// - A member callback answers 0 to stop the walk; an iterator answers 1
//   when every call answered nonzero, else 0.
// - The family info (8 bytes, written by the sampler selector) is read only
//   by the same row's draw and hit routines.
// - A slot left null is skipped by its caller (the hit rectangle slot: the
//   owner's bounds decide).
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

struct SketchObject;
struct ViewContext;

// The rows, by traced kind.
enum : int32_t {
  kLocusOpsPoint = 0,
  kLocusOpsStraight = 1,
  kLocusOpsCircle = 2,  // circles and circle interiors
  kLocusOpsPolygon = 3,
  kLocusOpsArc = 4,  // arcs and arc interiors
  kLocusOpsRowCount = 5,
};

// Sample variants: the full record of a locus, the compact one of an
// iteration image.
enum : int32_t {
  kFamilyVariantLocus = 0,
  kFamilyVariantIteration = 1,
};

// Bytes of the family info.
constexpr int32_t kFamilyInfoBytes = 8;

// callback(context, sample address, index) once per sample; 0 stops.
using FamilySampleFn = int32_t (*)(void* context, const uint8_t* sample, int32_t index);
// iterator(iterator data, callback, context) walks the samples of a family.
using FamilyIteratorFn = int32_t (*)(void* data, FamilySampleFn callback, void* context);
// Fills the record at cursor from the traced object's geometry and answers
// the address just past it; parameter: the driver's parameter.
using FamilySamplerFn = uint8_t* (*)(SketchObject* traced, const uint8_t* familyInfo,
                                     uint8_t* cursor, const double* parameter);

struct LocusOps {
  // 0: the record size (and an auxiliary size) of the object's family.
  void (*sampleSize)(SketchObject* object, int32_t variant, int16_t* aux, int16_t* size);
  // 1: the sampler; may write the family info.
  FamilySamplerFn (*selectSampler)(SketchObject* object, int32_t variant, uint8_t* familyInfo);
  // 2: after a locus is sampled (first and last sample records).
  void (*finish)(SketchObject* traced, int32_t variant, const uint8_t* familyInfo, uint8_t* first,
                 uint8_t* last, SketchObject* locus);
  // 3, 4, 5: draw, highlight, draw at print scale.
  void (*draw)(ViewContext* context, SketchObject* owner, const uint8_t* familyInfo,
               FamilyIteratorFn iterator, void* iteratorData);
  void (*highlight)(ViewContext* context, SketchObject* owner, const uint8_t* familyInfo,
                    FamilyIteratorFn iterator, void* iteratorData);
  void (*print)(ViewContext* context, SketchObject* owner, const uint8_t* familyInfo,
                FamilyIteratorFn iterator, void* iteratorData);
  // 6: 1 when a member is hit.
  int32_t (*hitPoint)(ShortPoint pixel, SketchObject* owner, const uint8_t* familyInfo,
                      FamilyIteratorFn iterator, void* iteratorData);
  // 7: 1 when a member lies in the rectangle.
  int32_t (*hitRect)(const ShortRect* rect, SketchObject* owner, const uint8_t* familyInfo,
                     FamilyIteratorFn iterator, void* iteratorData);
  // 8: cost weight of a member, sixteenths of a point locus's default samples.
  int32_t sampleFactor;
  // 9: a traced object of this class (or below it) gets a quarter of them.
  int32_t quarterClass;
};

extern const LocusOps LocusOpsTable[kLocusOpsRowCount];

// The row of an object's kind, or null when the kind cannot be traced.
const LocusOps* Obj_LocusOpsOf(const SketchObject* object);
