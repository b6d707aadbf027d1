// Circles and circle interiors: their shared geometry's pixel fields, the
// disc and rectangle test of selection, and the field converter of their
// fixed geometry record.
#pragma once

#include <cstdint>

#include "docio/record_transfer.h"
#include "engine/base/geom.h"

struct SketchObject;

// Bytes of the fixed geometry record: centre x, centre y and radius as
// little-endian doubles.
constexpr uint32_t kCircleRecordBytes = 24;

// Recomputes the pixel centre and pixel radius of a circle or circle interior
// and its bounds {pcx - pr, pcy - pr, pcx + pr + 1, pcy + pr + 1}, each edge
// held to the 16-bit range.
void Circle_UpdatePixelGeometry(SketchObject* circle);

// 1 when the rectangle meets the disc of the given pixel centre and radius:
// the point of the rectangle nearest to the centre is closer than the radius.
// With outlineOnly a rectangle whose four corners all lie within the circle
// does not meet it.
int32_t Circle_RectMeetsDisc(const ShortRect* rect, int32_t radius, int32_t cx, int32_t cy,
                             int32_t outlineOnly);

// Field converter of the fixed geometry record (three doubles). Reading a
// stored record shorter than 24 bytes gives kErrDamaged, a longer one
// kErrLongRecord.
ErrorCode Circle_ConvertGeometry(void* destination, const void* source, int32_t direction,
                                 const RecSide* recordSide);
