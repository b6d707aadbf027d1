// Families of polygon interiors that loci and iteration images keep: the
// sample record of one member, its sampler and the hit test over a family.
// These are the polygon row's operations of the family table.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/model/locus_ops.h"

struct SketchObject;

// One member of a family of polygons of n vertices, 4 n + 4 bytes (memory
// only): a 32-bit exists flag, then the n pixel vertices (ShortPoint), zero
// when the member does not exist. The family info's first 32-bit word is n.

// Size 4 n + 4 for the object's n vertices, aux 2, for loci and iteration
// images alike.
void PolyFamily_SampleSize(SketchObject* object, int32_t variant, int16_t* aux, int16_t* size);
// Writes the vertex count as the family info and answers the one sampler.
FamilySamplerFn PolyFamily_GetSampler(SketchObject* object, int32_t variant, uint8_t* familyInfo);
// 1 when the pixel lies inside an existing member.
int32_t PolyFamily_HitPoint(ShortPoint pixel, SketchObject* owner, const uint8_t* familyInfo,
                            FamilyIteratorFn iterator, void* iteratorData);
