// Stored labels and label counters. The first byte is the reading context
// (fuzz/fuzz_input.h); the second picks the record (0 a label record, 1 a
// counter record, 2 the handheld counters); the rest is the record. A label that is read must write
// back to the same record (up to the padding), and counters that are read keep 16-bit values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "docio/record_transfer.h"
#include "engine/model/label_block.h"
#include "fuzz/fuzz_input.h"
#include "text/labels.h"

namespace {

void ThroughLabel(std::vector<uint8_t>& record, const RecContext& context) {
  LabelBlock block{};
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source =
      Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()), &context);
  t.destination = Rec_MakeObjectSide(kRecAddrLabel, reinterpret_cast<uintptr_t>(&block));
  const ErrorCode status = Label_StreamLabelRecord(&t);
  if (status != kErrNone && status != kErrLongRecord) {
    if (block.length != 0) std::abort();  // nothing is kept of a refused record
    return;
  }
  if (block.state < 0 || block.state > kLabelStateBusy || block.length > kLabelMaxLength) {
    std::abort();
  }
  RecordTransfer w{};
  w.mode = kRecModeSizeQuery;
  w.source = Rec_MakeObjectSide(kRecAddrLabel, reinterpret_cast<uintptr_t>(&block));
  w.destination = Rec_MakeSide(kRecSideFile);
  w.destination.context = context;
  if (Label_StreamLabelRecord(&w) != kErrNone) std::abort();
  std::vector<uint8_t> again(static_cast<size_t>(w.destination.length));
  w.mode = kRecModeTransfer;
  w.destination = Rec_MakeBytesSide(kRecSideFile, again.data(), -1, &context);
  if (Label_StreamLabelRecord(&w) != kErrNone) std::abort();
  // The fields and the text (up to its first NUL) agree with what was
  // read, the shown flag as 0 or 1.
  const size_t stored = record[22] | (record[23] << 8);
  const size_t length = strnlen(reinterpret_cast<const char*>(record.data() + 24), stored);
  const bool shown = record[2] != 0 || record[3] != 0;
  if (std::memcmp(again.data(), record.data(), 2) != 0 || again[2] != (shown ? 1 : 0) ||
      std::memcmp(again.data() + 4, record.data() + 4, 6) != 0 ||
      std::memcmp(again.data() + 14, record.data() + 14, 8) != 0 ||
      static_cast<size_t>(again[22] | (again[23] << 8)) != length ||
      std::memcmp(again.data() + 24, record.data() + 24, length) != 0) {
    std::abort();
  }
  Label_FreeBlock(&block);
}

void ThroughCounters(std::vector<uint8_t>& record, bool handheld, const RecContext& context) {
  LabelCounter counters[kLabelCounterCount] = {};
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source =
      Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()), &context);
  t.destination = Rec_MakeObjectSide(kRecAddrAbsolute, reinterpret_cast<uintptr_t>(counters));
  handheld ? Label_StreamCountersCompat(&t) : Label_StreamCounter(&t);
  for (const LabelCounter& c : counters) {
    if (c.position < 0 || c.position > 0xFFFF || c.round < 0 || c.round > 0xFFFF) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  const RecContext context = Fuzz_Context(Fuzz_TakeByte(&in));
  const uint8_t choice = Fuzz_TakeByte(&in);
  std::vector<uint8_t> record(in.data, in.data + in.size);  // exactly its length, for ASan
  switch (choice % 3) {
    case 0:
      ThroughLabel(record, context);
      break;
    case 1:
      ThroughCounters(record, false, context);
      break;
    default:
      ThroughCounters(record, true, context);
      break;
  }
  return 0;
}
