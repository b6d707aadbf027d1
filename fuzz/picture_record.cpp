// Feeds arbitrary bytes to the picture size record as a file record and as
// a memory image: every read answers a status, reads nothing beyond the
// bytes and writes nothing beyond the size fields; a whole record read
// writes back the same sizes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/kinds/picture.h"
#include "engine/model/kind_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  for (int32_t kind : {kRecSideFile, kRecSideImage}) {
    PictureObject picture{};
    picture.header.kind = kKindPicture;
    if (!Picture_Init(&picture.header, nullptr)) std::abort();
    std::vector<uint8_t> bytes(data, data + size);  // exact copy: overreads are caught
    RecordTransfer t{};
    t.mode = kRecModeTransfer;
    t.source = Rec_MakeBytesSide(kind, bytes.data(), static_cast<int32_t>(size), nullptr);
    t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(&picture));
    const int32_t status = Picture_TransferSize(&t);
    const size_t whole = kind == kRecSideFile ? 16 : 8;
    if (status == kErrNone && size < whole) std::abort();
    if (picture.metafile || picture.dib) std::abort();
    if (kind != kRecSideFile || status != kErrNone) continue;
    std::vector<uint8_t> back(16);
    RecordTransfer w{};
    w.mode = kRecModeTransfer;
    w.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(&picture));
    w.destination = Rec_MakeBytesSide(kRecSideFile, back.data(), 16, nullptr);
    if (Picture_TransferSize(&w) != kErrNone) std::abort();
    for (int i = 0; i < 4; ++i) {
      if ((Codec_GetU32(back.data() + 4 * i) & 0xFFFF) !=
          (Codec_GetU32(bytes.data() + 4 * i) & 0xFFFF)) {
        std::abort();
      }
    }
  }
  return 0;
}
