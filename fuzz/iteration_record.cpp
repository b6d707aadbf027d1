// Feeds arbitrary bytes to the kind data record of iteration rules (record
// 2314): every read answers a status and reads nothing beyond the bytes;
// what reads gives flags of 0 or 1 and a depth whose image count fits the
// limit (so no buffer is sized from a wrapped count); and it writes back as
// a record that reads again to the same fields without a warning.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "docio/record_transfer.h"
#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "engine/kinds/iteration.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr size_t kMaxInput = 1 << 12;

ErrorCode Read(std::vector<uint8_t>& record, const RecContext& context, IterKindImage* image) {
  return Fuzz_ReadRecord(Iter_TransferKindData, record, image, kIterImageBytes, context);
}

std::vector<uint8_t> Write(IterKindImage* image, const RecContext& context) {
  std::vector<uint8_t> record =
      Fuzz_WriteRecord(Iter_TransferKindData, image, kIterImageBytes, context);
  if (record.size() != kIterRecordBytes) std::abort();
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static const bool started = Mem_Init() != 0;
  if (!started) return 0;
  for (int32_t limit : {4000, 1}) {
    g_Prefs.maxIterationSamples = limit;
    const RecContext context = {1, 4, 4};
    // An exact copy of the input, so that a read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    IterKindImage image{};
    const ErrorCode status = Read(bytes, context, &image);
    if (Rec_IsFatalStatus(status)) continue;
    const int64_t count = Iter_ImageCount(image.depth, image.mapCount);
    if ((image.finalOnly != 0 && image.finalOnly != 1) ||
        (image.randomPositions != 0 && image.randomPositions != 1) ||
        (count > limit && image.depth > 1) ||
        (image.mapCount >= 2 && image.depth > kIterMaxMultiMapDepth)) {
      std::abort();
    }
    std::vector<uint8_t> written = Write(&image, context);
    IterKindImage again{};
    if (Read(written, context, &again) != kErrNone ||
        std::memcmp(&again, &image, sizeof image) != 0) {
      std::abort();
    }
  }
  return 0;
}
