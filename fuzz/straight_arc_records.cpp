// Fixed geometry records of straight objects (four doubles: two defining
// points) and arcs (five doubles and a 16-bit orientation) read from a stored
// record. The first byte picks the kind (bit 0: arc, else straight; bit 1:
// the arc interior), the rest is the record. A record of the wrong length is
// refused (shorter) or read with a warning (longer); whatever reads writes
// back a record that reads again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "docio/record_transfer.h"
#include "engine/base/codes.h"
#include "engine/kinds/arc.h"
#include "engine/kinds/straight.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"

namespace {

constexpr uint32_t kStraightRecordBytes = 32;

union AnyGeometry {
  StraightObject straight;
  ArcObject arc;
};

std::vector<uint8_t> Write(RecConverter transfer, AnyGeometry* g, uint32_t bytes,
                           const RecContext& context) {
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(g));
  t.destination = Rec_MakeSide(kRecSideFile);
  t.destination.context = context;
  if (transfer(&t) != kErrNone || t.destination.length != static_cast<int32_t>(bytes)) {
    std::abort();
  }
  std::vector<uint8_t> out(bytes);
  t.mode = kRecModeTransfer;
  t.destination =
      Rec_MakeBytesSide(kRecSideFile, out.data(), static_cast<int32_t>(bytes), &context);
  if (transfer(&t) != kErrNone) std::abort();
  return out;
}

ErrorCode Read(RecConverter transfer, AnyGeometry* g, std::vector<uint8_t>& record,
               const RecContext& context) {
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source =
      Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()), &context);
  t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(g));
  return transfer(&t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 4096) return 0;
  const bool arc = data[0] & 1;
  const int32_t kind = arc ? ((data[0] & 2) ? kKindArcInterior : kKindArc) : kKindStraight;
  const RecConverter transfer = arc ? Arc_TransferGeometry : Straight_TransferGeometry;
  const uint32_t bytes = arc ? kArcRecordBytes : kStraightRecordBytes;
  const RecContext context{1, 4, 4};
  std::vector<uint8_t> record(data + 1, data + size);
  const uint32_t length = static_cast<uint32_t>(record.size());

  auto* g = new AnyGeometry{};
  g->straight.header.kind = kind;
  const ErrorCode status = Read(transfer, g, record, context);
  if (length < bytes) {
    if (status != kErrDamaged) std::abort();
  } else {
    if (status != (length > bytes ? kErrLongRecord : kErrNone)) std::abort();
    std::vector<uint8_t> first = Write(transfer, g, bytes, context);
    auto* again = new AnyGeometry{};
    again->straight.header.kind = kind;
    if (Read(transfer, again, first, context) != kErrNone) std::abort();
    if (Write(transfer, again, bytes, context) != first) std::abort();
    delete again;
  }
  delete g;
  return 0;
}
