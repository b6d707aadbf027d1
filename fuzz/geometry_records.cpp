// Fixed geometry records of points, circles and circle interiors read from
// a stored record. The first byte is the reading context
// (fuzz/fuzz_input.h); the second picks the kind (bits 0-1: point, circle,
// circle interior) and whether the record is the rest of the input or only
// as long as it should be (bit 2), the rest then probing the geometry it
// gives as a sketch uses it (fuzz/fuzz_probe.h).
// Whatever reads cleanly writes back to the same leading bytes, and the
// pixel fields follow the geometry.
#include <algorithm>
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
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_probe.h"

namespace {

union AnyGeometry {
  PointObject point;
  CircleObject circle;
};

struct KindCase {
  int32_t kind;
  int32_t objClass;
  uint32_t bytes;
  RecConverter transfer;
};

const KindCase kCases[] = {
    {kKindPoint, kClassPoint, 16, Point_TransferGeometry},
    {kKindCircle, kClassCircle, kCircleRecordBytes, Circle_TransferGeometry},
    {kKindCircleInterior, kClassCircleInterior, kCircleRecordBytes, Circle_TransferGeometry}};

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
  if (size > 4096) return 0;
  FuzzInput in{data, size};
  const RecContext context = Fuzz_Context(Fuzz_TakeByte(&in));
  const uint8_t choice = Fuzz_TakeByte(&in);
  const KindCase& k = kCases[(choice & 3) % 3];
  const size_t take = (choice >> 2) & 1 ? std::min<size_t>(in.size, k.bytes) : in.size;
  std::vector<uint8_t> record(in.data, in.data + take);
  FuzzInput probes{in.data + take, in.size - take};
  const uint32_t length = static_cast<uint32_t>(record.size());

  auto* g = new AnyGeometry{};
  g->point.header.kind = k.kind;
  g->point.header.objClass = k.objClass;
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
    // Read as a free object's geometry: the object exists from then on.
    g->point.header.exists = 1;
    Fuzz_ProbeGeometry(&g->point.header, &probes);
  }
  delete g;
  return 0;
}
