// Feeds arbitrary bytes to the tagged-record readers over memory streams:
// whole records, records into a fixed buffer, peeks and header skips, and the
// record-transfer helpers on each body. Every reader must answer a code, read
// nothing beyond the stream and allocate nothing it cannot fill.
#include <cstdint>
#include <cstring>

#include "docio/codec.h"
#include "docio/legacy_swap.h"
#include "docio/record.h"
#include "docio/record_drivers.h"
#include "docio/record_transfer.h"
#include "docio/stream.h"
#include "engine/mem.h"

namespace {

constexpr size_t kMaxInput = 1 << 20;
constexpr int kMaxRecords = 100000;

struct Sample {
  int32_t count;
  double value;
  int8_t flag;
};

ErrorCode ConvertSampleField(void* destination, const void* source, int32_t direction,
                             const RecSide*) {
  if (direction != kRecLoad) return kErrNotPossible;
  const auto* b = static_cast<const uint8_t*>(source);
  auto* s = static_cast<Sample*>(destination);
  s->count = Codec_GetI32(b);
  s->value = Codec_GetF64(b + 4);
  s->flag = static_cast<int8_t>(b[12]);
  return kErrNone;
}

ErrorCode ConvertSample(RecordTransfer* t) {
  ErrorCode status = kErrNone;
  if (Rec_CheckLength(t, &status, 4, 13)) return status;
  Rec_KeepWorstStatus(&status, Rec_TransferField(t, nullptr, nullptr, sizeof(Sample), 13,
                                                 ConvertSampleField));
  return status;
}

// A stand-in object model for value blocks: lists are plain heap blocks.
uint32_t g_cells[4] = {1, 2, 3, 4};
const RecValueHooks kHooks = {
    [](const void*) { return 3u; },
    [](const void*) { return 5u; },
    [](uint32_t type) { return type; },
    [](int32_t code) { return static_cast<uint32_t>(code); },
    [](uint32_t cls) { return cls; },
    [](int32_t id) { return static_cast<uint32_t>(id); },
    [](const void*) { return reinterpret_cast<uintptr_t>(g_cells); },
    [](uintptr_t) { return 16u; },
    [](uintptr_t, uint32_t bytes, uint8_t* out) { std::memcpy(out, g_cells, bytes < 16 ? bytes : 16); },
    [](const uint8_t* bytes, uint32_t n) -> uintptr_t {
      void* list = Mem_Alloc(n ? n : 1, 0);
      if (list && n) std::memcpy(list, bytes, n);
      return reinterpret_cast<uintptr_t>(list);
    },
};

StreamHandle OpenOver(const uint8_t* data, size_t size) {
  void* block = Mem_Alloc(size ? size : 1, 0);
  if (!block) return 0;
  if (size) std::memcpy(block, data, size);
  StreamHandle h = 0;
  if (Stream_OpenOnBuffer(block, static_cast<uint32_t>(size), &h) != kErrNone) {
    Mem_Free(block);
    return 0;
  }
  return h;
}

void CloseStream(StreamHandle h) {
  Stream_Close(h, nullptr);
  Stream_FreeMemory(h);
}

void LoadValueBlock(RecConverter converter, uint8_t* body, uint32_t length) {
  RecordTransfer t{};
  t.source = Rec_MakeBytesSide(kRecSideFile, body, static_cast<int32_t>(length), nullptr);
  t.source.context.itemVersion = length & 1;  // compact form too
  t.destination = Rec_MakeObjectSide(kRecAddrListOut, 0);
  converter(&t);
  Mem_Free(reinterpret_cast<void*>(t.destination.word));
}

// Whole records, each body through the helpers that take record bytes.
void ReadRecords(const uint8_t* data, size_t size) {
  const StreamHandle h = OpenOver(data, size);
  if (!h) return;
  static const uint8_t kLayout[] = {1, 4, 2, 2, 1, 1, 3, 8, 0};
  for (int i = 0; i < kMaxRecords; ++i) {
    uint32_t tag = 0;
    uint32_t length = 0;
    uint8_t* body = nullptr;
    if (Stream_ReadRecord(h, &tag, &length, &body) != kErrNone) break;
    const uint8_t* fixed = nullptr;
    const uint8_t* variable = nullptr;
    uint32_t fixedLength = 0;
    uint32_t variableLength = 0;
    if (Rec_ParseTwoPart(body, length, tag, &fixed, &fixedLength, &variable, &variableLength) ==
        kErrNone) {
      volatile uint8_t sink = 0;
      if (fixedLength) sink = sink + fixed[fixedLength - 1];
      if (variableLength) sink = sink + variable[variableLength - 1];
    }
    Sample sample{};
    RecordTransfer t{};
    t.source = Rec_MakeBytesSide(kRecSideFile, body, static_cast<int32_t>(length), nullptr);
    t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(&sample));
    ConvertSample(&t);
    LoadValueBlock(Rec_StreamValueBytes, body, length);
    LoadValueBlock(Rec_StreamDoubles, body, length);
    if (body) Legacy_SwapFields(kLayout, body, length);
  }
  CloseStream(h);
}

// Records into a buffer whose size the data picks, and through the driver.
void ReadRecordsInto(const uint8_t* data, size_t size) {
  const StreamHandle h = OpenOver(data, size);
  if (!h) return;
  uint8_t buffer[64];
  const uint32_t bufferSize = size ? data[0] % (sizeof buffer + 1) : 0;
  RecContext context{1, 0, 4};
  SketchFile_SetReadContext(&context);
  for (int i = 0; i < kMaxRecords; ++i) {
    const uint32_t tag = Stream_PeekRecordTag(h);
    if (tag == 0) break;
    ErrorCode code;
    if (tag & 1) {
      Sample sample{};
      code = SketchFile_ReadConverted(ConvertSample, kRecAddrObject,
                                      reinterpret_cast<uintptr_t>(&sample), h, tag, 0);
    } else {
      code = Stream_ReadRecordInto(h, nullptr, nullptr, buffer, bufferSize);
    }
    if (Rec_IsFatalStatus(code)) break;
  }
  CloseStream(h);
}

// Headers only, skipping bodies by seeking.
void SkipRecords(const uint8_t* data, size_t size) {
  const StreamHandle h = OpenOver(data, size);
  if (!h) return;
  for (int i = 0; i < kMaxRecords; ++i) {
    uint32_t tag = 0;
    uint32_t length = 0;
    uint32_t padded = 0;
    if (Stream_ReadRecordHeader(h, &tag, &length, &padded) != kErrNone) break;
    if (Stream_Seek(h, padded, kStreamSeekRelative) != kErrNone) break;
  }
  CloseStream(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int ready = Stream_InitSlots();
  if (!ready || size > kMaxInput) return 0;
  Rec_SetValueHooks(&kHooks);
  ReadRecords(data, size);
  ReadRecordsInto(data, size);
  SkipRecords(data, size);
  return 0;
}
