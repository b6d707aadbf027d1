// Families of circles and discs that loci and iteration images keep: the
// sample record of one member, the sampler that fills it and the hit test
// over a whole family. These are the circle row's operations for the table
// through which loci and iterations sample, draw and hit their members.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/model/locus_ops.h"

struct SketchObject;

// One member of a family, 24 bytes in the sample buffer (memory only).
struct CircleFamilySample {
  float cx;
  float cy;
  float radius;
  ShortRect bounds;
  int32_t exists;
};
static_assert(sizeof(CircleFamilySample) == 24);

// Family info: the first 32-bit word is 1 for a family of discs (circle
// interiors), 0 for one of outlines.

// Record size 24 with aux 4, for loci and iteration images alike.
void CircleFamily_SampleSize(SketchObject* object, int32_t variant, int16_t* aux, int16_t* size);
// Writes whether the object is a circle interior into the family info and
// answers the one sampler, whatever the variant.
FamilySamplerFn CircleFamily_GetSampler(SketchObject* object, int32_t variant, uint8_t* familyInfo);
// 1 when the pixel hits an existing member: within 4 pixels of its outline,
// or for discs inside it (with 4 pixels to spare).
int32_t CircleFamily_HitPoint(ShortPoint pixel, SketchObject* owner, const uint8_t* familyInfo,
                              FamilyIteratorFn iterator, void* iteratorData);
