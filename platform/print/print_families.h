// The print slots of families (loci and iteration images): a family of
// points is sampled in print space already (its sampler maps while
// printing); the members of straight, circle, polygon and arc families are
// mapped into print space one by one on a copy as the iterator passes them,
// so the family itself is untouched and a closed locus's repeated first
// member is mapped like any other.
#pragma once

#include <cstdint>

#include "engine/model/locus_ops.h"

struct SketchObject;
struct ViewContext;

void PointFamily_DrawForPrint(ViewContext* context, SketchObject* owner, const uint8_t* info,
                              FamilyIteratorFn iterator, void* iteratorData);
void StraightFamily_DrawForPrint(ViewContext* context, SketchObject* owner, const uint8_t* info,
                                 FamilyIteratorFn iterator, void* iteratorData);
void CircleFamily_DrawForPrint(ViewContext* context, SketchObject* owner, const uint8_t* info,
                               FamilyIteratorFn iterator, void* iteratorData);
void PolyFamily_DrawForPrint(ViewContext* context, SketchObject* owner, const uint8_t* info,
                             FamilyIteratorFn iterator, void* iteratorData);
void Arc_PrintFamily(ViewContext* context, SketchObject* owner, const uint8_t* info,
                     FamilyIteratorFn iterator, void* iteratorData);
