// Fixed geometry records of straight objects (four doubles: two defining
// points) and arcs (five doubles and a 16-bit orientation), read from a
// stored record into an object as the sketch reader and undo read them.
// The first byte is the reading context (fuzz/fuzz_input.h); the second
// picks the object: bits 0-1 the kind (straight, arc, arc interior), bits
// 2-3 its class (a segment, a ray or a line; an arc, a sector or an arc
// segment), bit 4 whether it exists (an object of the sketch being undone)
// or not (one being read), bit 5 whether the record is the rest of the
// input or only as long as it should be, the rest probing the geometry it
// gives (fuzz/fuzz_probe.h).
// A record of the wrong length is refused (shorter) or read with a warning
// (longer); whatever reads writes back a record that reads again to the
// same bytes, and saved as undo saves it and swapped into another object it
// gives that object the same record.
#include <algorithm>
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
#include "engine/model/object_record.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_probe.h"

namespace {

constexpr uint32_t kStraightRecordBytes = 32;

union AnyGeometry {
  StraightObject straight;
  ArcObject arc;
};

struct KindCase {
  int32_t kind;
  RecConverter transfer;
  uint32_t bytes;
  int32_t classes[3];
};

const KindCase kCases[] = {
    {kKindStraight,
     Straight_TransferGeometry,
     kStraightRecordBytes,
     {kClassSegment, kClassRay, kClassLine}},
    {kKindArc, Arc_TransferGeometry, kArcRecordBytes, {kClassArc, kClassArc, kClassArc}},
    {kKindArcInterior,
     Arc_TransferGeometry,
     kArcRecordBytes,
     {kClassSector, kClassArcSegment, kClassArcInterior}},
};

AnyGeometry* NewObject(const KindCase& k, int32_t objClass, int32_t exists) {
  auto* g = new AnyGeometry{};
  g->straight.header.kind = k.kind;
  g->straight.header.objClass = objClass;
  g->straight.header.exists = exists;
  return g;
}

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

// Undo saves the geometry into an image and swaps it back in: swapped into
// another object, the image gives it the geometry, and takes that object's.
void ThroughUndo(const KindCase& k, AnyGeometry* g, int32_t objClass,
                 const std::vector<uint8_t>& stored, const RecContext& context) {
  SketchObject* o = &g->straight.header;
  const uint32_t size = Obj_KindDataSize(o);
  if (size == 0) std::abort();
  std::vector<uint8_t> image(size);
  if (Obj_TransferKindImage(o, image.data(), size, kRecModeTransfer, 0) != kErrNone) std::abort();
  AnyGeometry* other = NewObject(k, objClass, 1);
  const std::vector<uint8_t> before = Write(k.transfer, other, k.bytes, context);
  if (Obj_TransferKindImage(&other->straight.header, image.data(), size, kRecModeSwap, 1) !=
      kErrNone) {
    std::abort();
  }
  if (Write(k.transfer, other, k.bytes, context) != stored) std::abort();
  // The image now holds the other object's geometry.
  AnyGeometry* third = NewObject(k, objClass, 1);
  Obj_TransferKindImage(&third->straight.header, image.data(), size, kRecModeTransfer, 1);
  if (Write(k.transfer, third, k.bytes, context) != before) std::abort();
  delete third;
  delete other;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  FuzzInput in{data, size};
  const RecContext context = Fuzz_Context(Fuzz_TakeByte(&in));
  const uint8_t choice = Fuzz_TakeByte(&in);
  const KindCase& k = kCases[(choice & 3) % 3];
  const int32_t objClass = k.classes[((choice >> 2) & 3) % 3];
  const int32_t exists = (choice >> 4) & 1;
  const size_t take = (choice >> 5) & 1 ? std::min<size_t>(in.size, k.bytes) : in.size;
  std::vector<uint8_t> record(in.data, in.data + take);
  FuzzInput probes{in.data + take, in.size - take};
  const uint32_t length = static_cast<uint32_t>(record.size());

  AnyGeometry* g = NewObject(k, objClass, exists);
  const ErrorCode status = Read(k.transfer, g, record, context);
  if (length < k.bytes) {
    if (status != kErrDamaged) std::abort();
  } else {
    if (status != (length > k.bytes ? kErrLongRecord : kErrNone)) std::abort();
    std::vector<uint8_t> first = Write(k.transfer, g, k.bytes, context);
    AnyGeometry* again = NewObject(k, objClass, exists);
    if (Read(k.transfer, again, first, context) != kErrNone) std::abort();
    if (Write(k.transfer, again, k.bytes, context) != first) std::abort();
    delete again;
    Fuzz_ProbeGeometry(&g->straight.header, &probes);
    ThroughUndo(k, g, objClass, first, context);
  }
  delete g;
  return 0;
}
