// Feeds arbitrary bytes to the polygon geometry record as a file record and
// as a memory image, into polygons of a few vertex counts: every read
// answers a status, reads nothing beyond the bytes and writes nothing beyond
// the polygon's arrays; what was read whole writes back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "docio/record_transfer.h"
#include "engine/base/mem.h"
#include "engine/kinds/polygon.h"
#include "engine/model/kind_records.h"

namespace {

constexpr size_t kMaxInput = 1 << 16;

RecordTransfer Into(int32_t kind, uint8_t* data, int32_t length, SketchObject* o) {
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source = Rec_MakeBytesSide(kind, data, length, nullptr);
  t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(o));
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static bool started = false;
  if (!started) started = Mem_Init() != 0;
  for (uint32_t n : {0u, 1u, 3u, 7u}) {
    PolygonObject polygon{};
    polygon.header.kind = kKindPolygon;
    if (!Poly_Init(&polygon.header, reinterpret_cast<void*>(uintptr_t{n}))) std::abort();
    SketchObject* o = &polygon.header;
    for (int32_t kind : {kRecSideFile, kRecSideImage}) {
      // An exact copy of the input, so that a read past it is caught.
      std::vector<uint8_t> bytes(data, data + size);
      RecordTransfer t = Into(kind, bytes.data(), static_cast<int32_t>(size), o);
      const int32_t status = Poly_TransferGeometry(&t);
      const size_t whole = 16 * size_t{n} + (kind == kRecSideFile ? 4 : 8);
      if (status == kErrNone && size < whole) std::abort();
      if (status != kErrNone || size != whole) continue;
      std::vector<uint8_t> back(whole);
      RecordTransfer w{};
      w.mode = kRecModeTransfer;
      w.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(o));
      w.destination = Rec_MakeBytesSide(kind, back.data(), static_cast<int32_t>(whole), nullptr);
      if (Poly_TransferGeometry(&w) != kErrNone) std::abort();
      // The count's unused bits and an image's padding are not kept.
      const size_t from = kind == kRecSideFile ? 4 : 8;
      if (std::memcmp(back.data() + from, bytes.data() + from, whole - from) != 0) std::abort();
    }
    Poly_Destroy(o);
  }
  return 0;
}
