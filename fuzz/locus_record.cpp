// Feeds arbitrary bytes to the kind data record of loci and plots (record
// 2306) in the current and the handheld form: every read answers a status
// and reads nothing beyond the bytes; what reads gives a finite domain, a
// form and an end kind a curve can have and a sample count within the
// ceiling, so nothing is allocated from it unbounded; and it writes back as
// a record that reads again to the same fields without a warning.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "docio/record_transfer.h"
#include "engine/base/mem.h"
#include "engine/kinds/locus.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr size_t kMaxInput = 1 << 12;

// The fields of a kind data image, as they lie from LocusObject::t0 on.
struct Image {
  double t0, t1;
  int32_t form, count, endKind, points;
};
static_assert(sizeof(Image) == kLocusImageBytes);

ErrorCode Read(std::vector<uint8_t>& record, const RecContext& context, Image* image) {
  return Fuzz_ReadRecord(Locus_TransferKindData, record, image, kLocusImageBytes, context);
}

std::vector<uint8_t> Write(Image* image, const RecContext& context) {
  std::vector<uint8_t> record =
      Fuzz_WriteRecord(Locus_TransferKindData, image, sizeof *image, context);
  if (record.size() != kLocusRecordBytes) std::abort();
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  static const bool started = Mem_Init() != 0;
  if (!started) return 0;
  for (int32_t version : {4, 1}) {
    const RecContext context = {1, version, version};
    // An exact copy of the input, so that a read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    Image image{};
    const ErrorCode status = Read(bytes, context, &image);
    if (Rec_IsFatalStatus(status) || status == kErrDroppedObject) continue;
    if (!std::isfinite(image.t0) || !std::isfinite(image.t1) || image.form < 0 ||
        image.form > kLocusFormLocus || image.endKind < 0 || image.endKind > kPathNoEnd ||
        image.count < 0 || image.count > kLocusSampleCeiling ||
        (image.points != 0 && image.points != 1)) {
      std::abort();
    }
    std::vector<uint8_t> written = Write(&image, context);
    Image again{};
    if (Read(written, context, &again) != kErrNone ||
        std::memcmp(&again, &image, sizeof image) != 0) {
      std::abort();
    }
  }
  return 0;
}
