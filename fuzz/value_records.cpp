// Stored value parts and captions: the first byte picks the record's format
// version (1 to 4, from its low two bits) and whether the rest is a value
// object's record (bit 2 clear) or a text box's caption record. What is
// read must be bounded - a caption mode of 0 to 3, a precision of -1 to 5,
// an own caption exactly in caption mode 2, an end within the record - and
// a caption that is read writes a record that reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "docio/record_transfer.h"
#include "engine/base/mem.h"
#include "measure/values/measure.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/text_objects.h"

namespace {

RecContext ContextOf(int32_t version) {
  return RecContext{1, version, version};
}

void ThroughValue(std::vector<uint8_t>& record, int32_t version) {
  const RecContext context = ContextOf(version);
  PendingValue pending{};
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source =
      Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()), &context);
  t.destination = Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(&pending),
                                    static_cast<int32_t>(sizeof pending), nullptr);
  const ErrorCode status = Measure_TransferKindData(&t);
  uint32_t end = 0;
  const ErrorCode ended = Measure_ValueRecordEnd(&t.source, &end);
  if (ended == kErrNone && end > record.size()) std::abort();
  if (Rec_IsFatalStatus(status) || status == kErrDroppedObject) {
    // Nothing is kept of a refused record.
    if (pending.caption.tree || pending.customCaption) std::abort();
    return;
  }
  if (!pending.caption.tree) std::abort();
  if (pending.captionMode < 0 || pending.captionMode >= kCaptionModeCount) std::abort();
  if (pending.precision < -1 || pending.precision > 5) std::abort();
  if ((pending.captionMode == kCaptionModeCustom) != (pending.customCaption != nullptr)) {
    std::abort();
  }
  Measure_ReleasePendingValue(&pending);
}

void ThroughCaption(std::vector<uint8_t>& record, int32_t version) {
  const RecContext context = ContextOf(version);
  RecSide file =
      Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()), &context);
  CaptionRecord caption{};
  uint32_t end = 0;
  const ErrorCode status = TextBox_ReadCaptionRecord(&file, &caption, &end);
  if (status != kErrNone) {
    if (caption.tree) std::abort();
    return;
  }
  if (!caption.tree || end > record.size()) std::abort();
  uint32_t size = 0;
  if (TextBox_CaptionRecordSize(caption.tree, &file, &size) == kErrNone) {
    std::vector<uint8_t> again(size);
    RecSide out =
        Rec_MakeBytesSide(kRecSideFile, again.data(), static_cast<int32_t>(size), &context);
    TextBox_WriteCaptionRecord(caption.tree, caption.x, caption.y, &out, again.data(), size);
    CaptionRecord back{};
    if (TextBox_ReadCaptionRecord(&out, &back, &end) != kErrNone) std::abort();
    if (back.x != caption.x || back.y != caption.y || end != size) std::abort();
    Markup_Destroy(back.tree);
  }
  Markup_Destroy(caption.tree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> record(data + 1, data + size);  // exactly its length, for ASan
  const int32_t version = 1 + (data[0] & 3);
  if (data[0] & 4) {
    ThroughCaption(record, version);
  } else {
    ThroughValue(record, version);
  }
  return 0;
}
