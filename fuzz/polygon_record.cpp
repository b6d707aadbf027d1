// Feeds arbitrary bytes to the polygon geometry record as a file record and
// as a memory image, into polygons of a few vertex counts: every read
// answers a status, reads nothing beyond the bytes and writes nothing beyond
// the polygon's arrays; what was read whole writes back the same. The first
// byte is the reading context (fuzz/fuzz_input.h); bit 0 of the second says
// whether the record is the rest of the input or only as long as a polygon
// needs, the rest then probing the geometry it gives (fuzz/fuzz_probe.h).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "docio/record_transfer.h"
#include "engine/base/mem.h"
#include "engine/kinds/polygon.h"
#include "engine/model/kind_records.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_probe.h"

namespace {

constexpr size_t kMaxInput = 1 << 16;

RecordTransfer Into(int32_t kind, uint8_t* data, int32_t length, SketchObject* o,
                    const RecContext& context) {
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source = Rec_MakeBytesSide(kind, data, length, &context);
  t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(o));
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static bool started = false;
  if (!started) started = Mem_Init() != 0;
  FuzzInput in{data, size};
  const RecContext context = Fuzz_Context(Fuzz_TakeByte(&in));
  const bool probing = Fuzz_TakeByte(&in) & 1;
  for (uint32_t n : {0u, 1u, 3u, 7u}) {
    PolygonObject polygon{};
    polygon.header.kind = kKindPolygon;
    polygon.header.objClass = kClassPolygonInterior;
    if (!Poly_Init(&polygon.header, reinterpret_cast<void*>(uintptr_t{n}))) std::abort();
    SketchObject* o = &polygon.header;
    for (int32_t kind : {kRecSideFile, kRecSideImage}) {
      const size_t whole = 16 * size_t{n} + (kind == kRecSideFile ? 4 : 8);
      const size_t length = probing ? std::min(in.size, whole) : in.size;
      // An exact copy of the record, so that a read past it is caught.
      std::vector<uint8_t> bytes(in.data, in.data + length);
      RecordTransfer t = Into(kind, bytes.data(), static_cast<int32_t>(length), o, context);
      const int32_t status = Poly_TransferGeometry(&t);
      if (status == kErrNone && length < whole) std::abort();
      if (status != kErrNone || length != whole) continue;
      std::vector<uint8_t> back(whole);
      RecordTransfer w{};
      w.mode = kRecModeTransfer;
      w.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(o));
      w.destination = Rec_MakeBytesSide(kind, back.data(), static_cast<int32_t>(whole), nullptr);
      if (Poly_TransferGeometry(&w) != kErrNone) std::abort();
      // The count's unused bits and an image's padding are not kept.
      const size_t from = kind == kRecSideFile ? 4 : 8;
      if (std::memcmp(back.data() + from, bytes.data() + from, whole - from) != 0) std::abort();
      if (kind == kRecSideFile && n > 0) {
        o->exists = 1;
        FuzzInput probes{in.data + length, in.size - length};
        Fuzz_ProbeGeometry(o, &probes);
        o->exists = 0;
      }
    }
    Poly_Destroy(o);
  }
  return 0;
}
