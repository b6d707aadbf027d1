// Families of arcs, sectors and arc segments that loci and iteration images
// keep: the sample record of one member, its sampler and the hit test over
// a family. These are the arc row's operations of the family table.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/model/locus_ops.h"

struct SketchObject;

// One member, 80 bytes (memory only); a member that does not exist, or whose
// arc has shrunk to nothing on the screen, has only a valid flag of 0, the
// rest zero:
//   offset  size  field
//   0       8     screen bounds left, top, right, bottom (int16)
//   8       4     valid flag, 1 or 0
//   12      1     low byte of the orientation: 0 degenerate (a straight piece)
//   16      16    degenerate: first end x, y, second end x, y (floats)
//   16      6     true arc: pixel centre x, y and pixel radius (int16)
//   24      8     true arc: start pseudo-angle (double)
//   32      8     true arc: finish pseudo-angle (double)
//   40      16    true arc: start end x, y, finish end x, y (floats)
//   56      20    true arc: centre x, y, radius, start angle, end angle (floats)
// The family info's first 32-bit word is the traced object's class (arc,
// sector or arc segment).
constexpr int16_t kArcFamilySampleSize = 80;

// Size 80, aux 4, for loci and iteration images alike.
void Arc_FamilySampleSize(SketchObject* object, int32_t variant, int16_t* aux, int16_t* size);
// Writes the object's class as the family info and answers
// Arc_StoreFamilySample, whatever the variant.
FamilySamplerFn Arc_FamilySampler(SketchObject* object, int32_t variant, uint8_t* familyInfo);
// Fills one record from the object's current geometry; answers record + 80.
uint8_t* Arc_StoreFamilySample(SketchObject* object, const uint8_t* familyInfo, uint8_t* record,
                               const double* parameter);
// 1 when the pixel hits a valid member: near a degenerate member's segment,
// in the ring of width 8 round an arc, inside a sector or segment.
int32_t Arc_HitTestFamily(ShortPoint pixel, SketchObject* owner, const uint8_t* familyInfo,
                          FamilyIteratorFn iterator, void* iteratorData);
