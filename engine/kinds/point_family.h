// Families of points that loci, plots and iteration images keep: the two
// sample records, their samplers and the hit tests over a whole family.
// These are the point row's operations of the family table.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/model/locus_ops.h"

struct SketchObject;

// States of a locus sample.
enum : int32_t {
  kSampleUndefined = 0,  // the traced point does not exist there, or lies out of range
  kSampleRunStart = 1,   // defined, the first of a run
  kSampleJoined = 2,     // defined, joined to the previous defined sample by a line
};

// One member of a locus or plot, 24 bytes in the sample buffer (memory
// only): the screen position, the driver's parameter (a plot's variable),
// the state.
//   offset  size  field
//   0       4     x, float
//   4       4     y, float
//   8       8     parameter, double
//   16      4     state (kSample*)
//   20      4     0
// A locus of parametrically coloured points keeps a 32-bit colour after
// each record.
struct LocusSample {
  float x;
  float y;
  double parameter;
  int32_t state;
  uint32_t unused;
};
static_assert(sizeof(LocusSample) == 24);

// One member of an iteration image, 12 bytes: the position when it exists.
struct PointFamilySample {
  float x;
  float y;
  int32_t exists;
};
static_assert(sizeof(PointFamilySample) == 12);

// Sizes 24 (loci) and 12 (iteration images); aux 0.
void PointFamily_SampleSize(SketchObject* object, int32_t variant, int16_t* aux, int16_t* size);
// The full sampler for loci, the compact one for iteration images, null for
// any other variant; the family info is not written.
FamilySamplerFn PointFamily_GetSampler(SketchObject* object, int32_t variant, uint8_t* familyInfo);
// 1 when the pixel hits the family: a locus drawn as a curve near a piece
// between joined samples or near a run's first sample; separate points (and
// iteration images) within a point's box.
int32_t PointFamily_HitPoint(ShortPoint pixel, SketchObject* owner, const uint8_t* familyInfo,
                             FamilyIteratorFn iterator, void* iteratorData);
// 1 when a piece of the curve (or a separate point) lies in the rectangle.
int32_t PointFamily_HitRect(const ShortRect* rect, SketchObject* owner, const uint8_t* familyInfo,
                            FamilyIteratorFn iterator, void* iteratorData);
