// Fixed geometry records of points, circles and circle interiors read from
// a stored record. The first byte picks the kind (0 point, 1 circle, 2
// circle interior) and the handheld form (bit 2); the rest is the record.
// Whatever reads cleanly writes back to the same leading bytes, and the
// pixel fields follow the geometry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "docio/record_transfer.h"
#include "engine/base/codes.h"
#include "engine/kinds/circle.h"
#include "engine/kinds/point.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"

namespace {

union AnyGeometry {
  PointObject point;
  CircleObject circle;
};

struct KindCase {
  int32_t kind;
  uint32_t bytes;
  RecConverter transfer;
};

const KindCase kCases[] = {{kKindPoint, 16, Point_TransferGeometry},
                           {kKindCircle, kCircleRecordBytes, Circle_TransferGeometry},
                           {kKindCircleInterior, kCircleRecordBytes, Circle_TransferGeometry}};

std::vector<uint8_t> Write(const KindCase& k, AnyGeometry* g, const RecContext& context) {
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(g));
  t.destination = Rec_MakeSide(kRecSideFile);
  t.destination.context = context;
  if (k.transfer(&t) != kErrNone || t.destination.length != static_cast<int32_t>(k.bytes)) {
    std::abort();
  }
  std::vector<uint8_t> out(k.bytes);
  t.mode = kRecModeTransfer;
  t.destination.data = out.data();
  if (k.transfer(&t) != kErrNone) std::abort();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  const KindCase& k = kCases[(data[0] & 3) % 3];
  const bool handheld = (data[0] >> 2) & 1;
  const RecContext context{1, handheld ? 1 : 4, handheld ? 1 : 4};
  std::vector<uint8_t> record(data + 1, data + size);
  const uint32_t length = static_cast<uint32_t>(record.size());

  auto* g = new AnyGeometry{};
  g->point.header.kind = k.kind;
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source = Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(length), &context);
  t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(g));
  const ErrorCode status = k.transfer(&t);
  if (length < k.bytes) {
    if (status != kErrDamaged) std::abort();
  } else {
    if (status != (length > k.bytes ? kErrLongRecord : kErrNone)) std::abort();
    if (k.kind != kKindPoint) {
      const CircleGeometry& c = g->circle.circle;
      if (c.pixelCentre.x != Geom_ToPixel(c.cx) || c.pixelRadius != Geom_ToPixel(c.radius)) {
        std::abort();
      }
    }
    if (std::memcmp(Write(k, g, context).data(), record.data(), k.bytes) != 0) std::abort();
  }
  delete g;
  return 0;
}
