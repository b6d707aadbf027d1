// The polygon's geometry record: the vertex count, then the vertices. On
// file {count: 32-bit, n x {x, y} little-endian doubles}; in a memory image
// {count: 16-bit, 6 bytes unused, n x {x, y}}.
#include <cstring>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/kinds/polygon.h"
#include "engine/model/kind_records.h"

namespace {

uint32_t ImageSize(uint32_t n) {
  return 16 * n + 8;
}
uint32_t FileSize(uint32_t n) {
  return 16 * n + 4;
}

PolygonObject* ObjectOf(const RecSide* side) {
  auto* o = static_cast<SketchObject*>(Rec_FieldPointer(side, nullptr));
  return o && o->kind == kKindPolygon ? Obj_KindRecord<PolygonObject>(o) : nullptr;
}

// The vertex count a side holds; kErrDamaged when its bytes cannot hold
// even the count.
ErrorCode CountOf(const RecSide* side, uint32_t* n) {
  if (side->kind == kRecSideObject) {
    const PolygonObject* p = ObjectOf(side);
    if (!p) return kErrNotPossible;
    *n = p->count;
    return kErrNone;
  }
  const uint32_t header = side->kind == kRecSideFile ? 4 : 8;
  if (!side->data || (side->length >= 0 && static_cast<uint32_t>(side->length) < header)) {
    return kErrDamaged;
  }
  *n = side->kind == kRecSideFile ? Codec_GetU32(side->data) & 0xFFFF : Codec_GetU16(side->data);
  return kErrNone;
}

uint32_t SideSize(const RecSide* side, uint32_t n) {
  return side->kind == kRecSideFile ? FileSize(n) : ImageSize(n);
}

// Where a side's points start: the object's vertices, or the bytes after
// the count.
uint8_t* PointBytes(const RecSide* side) {
  if (side->kind == kRecSideObject) {
    PolygonObject* p = ObjectOf(side);
    return p ? reinterpret_cast<uint8_t*>(p->vertices) : nullptr;
  }
  return side->data ? side->data + (side->kind == kRecSideFile ? 4 : 8) : nullptr;
}

void SwapPoints(uint8_t* a, uint8_t* b, uint32_t bytes) {
  uint8_t t[16];
  for (uint32_t i = 0; i < bytes; i += 16) {
    std::memcpy(t, a + i, 16);
    std::memcpy(a + i, b + i, 16);
    std::memcpy(b + i, t, 16);
  }
}

void TouchObject(const RecSide* side) {
  if (side->kind != kRecSideObject) return;
  auto* o = static_cast<SketchObject*>(Rec_FieldPointer(side, nullptr));
  if (o) Poly_UpdatePixelGeometry(o);
}

}  // namespace

int32_t Poly_TransferGeometry(RecordTransfer* t) {
  RecSide* src = &t->source;
  RecSide* dst = &t->destination;
  uint32_t n = 0;
  ErrorCode status = CountOf(src, &n);
  if (status != kErrNone) return status;
  if (t->mode == kRecModeSizeQuery) {
    return Rec_TransferField(t, nullptr, nullptr, ImageSize(n), FileSize(n), nullptr);
  }
  if (Rec_CheckLength(t, &status, FileSize(n), FileSize(n))) return status;
  if (src->kind == kRecSideImage && src->length >= 0 &&
      static_cast<uint32_t>(src->length) < ImageSize(n)) {
    return kErrDamaged;
  }
  // Nor is more written than a destination of known length holds.
  if (dst->kind != kRecSideObject && dst->length >= 0 &&
      static_cast<uint32_t>(dst->length) < SideSize(dst, n)) {
    return kErrNotPossible;
  }
  // An object's arrays were sized for its own count; a record of another
  // count is not copied into them.
  if (dst->kind == kRecSideObject) {
    const PolygonObject* p = ObjectOf(dst);
    if (!p) return kErrNotPossible;
    if (p->count != n) return kErrDamaged;
  }
  uint8_t* from = PointBytes(src);
  uint8_t* to = PointBytes(dst);
  if ((n > 0 && (!from || !to)) || (dst->kind != kRecSideObject && !dst->data))
    return kErrNotPossible;
  if (t->mode == kRecModeSwap) {
    if (src->kind == kRecSideFile || dst->kind == kRecSideFile) return kErrNotPossible;
    SwapPoints(to, from, 16 * n);
    TouchObject(src);
    TouchObject(dst);
  } else if (t->mode == kRecModeTransfer) {
    if (dst->kind == kRecSideFile) {
      Codec_PutU32(dst->data, n);
    } else if (dst->kind == kRecSideImage) {
      Codec_PutU16(dst->data, static_cast<uint16_t>(n));
      std::memset(dst->data + 2, 0, 6);
    }
    for (uint32_t i = 0; i < 2 * n; ++i) {
      double v;
      if (src->kind == kRecSideFile) {
        v = Codec_GetF64(from + 8 * i);
      } else {
        std::memcpy(&v, from + 8 * i, 8);
      }
      if (dst->kind == kRecSideFile) {
        Codec_PutF64(to + 8 * i, v);
      } else {
        std::memcpy(to + 8 * i, &v, 8);
      }
    }
    TouchObject(dst);
  } else {
    return kErrNotPossible;
  }
  if (t->advance) {
    Rec_AdvanceSide(src, SideSize(src, n), true);
    Rec_AdvanceSide(dst, SideSize(dst, n), false);
  }
  return status;
}
