// Feeds arbitrary bytes to the tagged-record readers over memory streams and
// over file streams (where odd bodies carry a pad byte): whole records,
// records into a fixed buffer, peeks, header skips and bodies read into new
// blocks, and the record-transfer helpers on each body. Every reader must
// answer a code, read nothing beyond the stream and allocate nothing it
// cannot fill. The first byte is the reading context the records are read
// in (fuzz/fuzz_input.h: item version 1 packs value blocks); the rest is the
// stream.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "docio/codec.h"
#include "docio/legacy_swap.h"
#include "docio/record.h"
#include "docio/record_drivers.h"
#include "docio/record_transfer.h"
#include "docio/stream.h"
#include "engine/base/mem.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_input.h"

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
  Rec_KeepWorstStatus(
      &status, Rec_TransferField(t, nullptr, nullptr, sizeof(Sample), 13, ConvertSampleField));
  return status;
}

// Several fields one after the other with the advance flag: the record's
// length counts down, and no field may be read beyond it.
ErrorCode ConvertFieldRun(RecordTransfer* t) {
  static const RecFieldConverter kCopy = [](void* d, const void* s, int32_t,
                                            const RecSide* side) -> ErrorCode {
    std::memcpy(d, s, static_cast<size_t>(side->context.docVersion));
    return kErrNone;
  };
  ErrorCode status = kErrNone;
  if (Rec_CheckLength(t, &status, 2, 0)) return status;
  for (uint32_t size : {4u, 8u, 1u, 2u, 16u}) {
    // The copy converter takes the stored length from the side's context.
    t->source.context.docVersion = static_cast<int32_t>(size);
    const uint32_t memory = size < 4 ? 4 : size;
    if (Rec_KeepWorstStatus(&status, Rec_TransferField(t, nullptr, nullptr, memory, size, kCopy))) {
      break;
    }
  }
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
    [](uintptr_t, uint32_t bytes, uint8_t* out) {
      std::memcpy(out, g_cells, bytes < 16 ? bytes : 16);
    },
    [](const uint8_t* bytes, uint32_t n) -> uintptr_t {
      void* list = Mem_Alloc(n ? n : 1, 0);
      if (list && n) std::memcpy(list, bytes, n);
      return reinterpret_cast<uintptr_t>(list);
    },
};

// The input as a file, written once per input and opened by each reader.
std::string g_filePath;

bool WriteInputFile(const uint8_t* data, size_t size) {
  if (g_filePath.empty()) {
    if (Fuzz_Folder().empty()) return false;
    g_filePath = (Fuzz_Folder() / "records.bin").string();
  }
  FILE* file = std::fopen(g_filePath.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

StreamHandle OpenFile() {
  StreamHandle h = 0;
  if (Stream_OpenFileRead(g_filePath.c_str(), &h) != kErrNone) {
    if (h) Stream_Close(h, nullptr);
    return 0;
  }
  return h;
}

StreamHandle OpenOver(const uint8_t* data, size_t size, bool file) {
  if (file) return OpenFile();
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
  if (Stream_Kind(h) == kStreamMemory) Stream_FreeMemory(h);
}

void LoadValueBlock(RecConverter converter, uint8_t* body, uint32_t length,
                    const RecContext& context) {
  RecordTransfer t{};
  t.source = Rec_MakeBytesSide(kRecSideFile, body, static_cast<int32_t>(length), &context);
  t.destination = Rec_MakeObjectSide(kRecAddrListOut, 0);
  converter(&t);
  Mem_Free(reinterpret_cast<void*>(t.destination.word));
}

// A value block from the record into an image of exactly the size the data
// asks for.
void LoadValueImage(uint8_t* body, uint32_t length, const RecContext& context) {
  RecordTransfer t{};
  t.source = Rec_MakeBytesSide(kRecSideFile, body, static_cast<int32_t>(length), &context);
  uint32_t data = 0;
  if (Rec_ValueDataLength(&t, &data) != kErrNone) return;
  auto* image = static_cast<uint8_t*>(Mem_Alloc(data + 4, 0));
  if (!image) return;
  t.destination = Rec_MakeBytesSide(kRecSideImage, image, -1, nullptr);
  Rec_StreamValueBlock(&t, data, data, kRecValueParentClass, nullptr);
  Mem_Free(image);
}

// Whole records, each body through the helpers that take record bytes.
void ReadRecords(const uint8_t* data, size_t size, bool file, const RecContext& context) {
  const StreamHandle h = OpenOver(data, size, file);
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
    // Also as a block cut short by what the record holds before it.
    for (uint32_t available : {length, length / 2}) {
      if (Rec_ParseTwoPart(body, available, tag, &fixed, &fixedLength, &variable,
                           &variableLength) == kErrNone) {
        volatile uint8_t sink = 0;
        if (fixedLength) sink = sink + fixed[fixedLength - 1];
        if (variableLength) sink = sink + variable[variableLength - 1];
      }
    }
    Sample sample{};
    RecordTransfer t{};
    t.source = Rec_MakeBytesSide(kRecSideFile, body, static_cast<int32_t>(length), nullptr);
    t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(&sample));
    ConvertSample(&t);
    uint8_t fields[64];
    t = RecordTransfer{};
    t.advance = 1;
    t.source = Rec_MakeBytesSide(kRecSideFile, body, static_cast<int32_t>(length), nullptr);
    t.destination = Rec_MakeBytesSide(kRecSideImage, fields, sizeof fields, nullptr);
    ConvertFieldRun(&t);
    LoadValueBlock(Rec_StreamValueBytes, body, length, context);
    LoadValueBlock(Rec_StreamDoubles, body, length, context);
    LoadValueImage(body, length, context);
    if (body) Legacy_SwapFields(kLayout, body, length);
  }
  CloseStream(h);
}

// Records into a buffer whose size the data picks, and through the driver.
void ReadRecordsInto(const uint8_t* data, size_t size, bool file, const RecContext& context) {
  const StreamHandle h = OpenOver(data, size, file);
  if (!h) return;
  uint8_t buffer[64];
  const uint32_t bufferSize = size ? data[0] % (sizeof buffer + 1) : 0;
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

// Headers only; the bodies are skipped by seeking, or read into a new block
// or the scratch buffer by the length the header claims.
void SkipRecords(const uint8_t* data, size_t size, bool file) {
  const StreamHandle h = OpenOver(data, size, file);
  if (!h) return;
  for (int i = 0; i < kMaxRecords; ++i) {
    uint32_t tag = 0;
    uint32_t length = 0;
    uint32_t padded = 0;
    if (Stream_ReadRecordHeader(h, &tag, &length, &padded) != kErrNone) break;
    ErrorCode code = kErrNone;
    if (tag % 3 == 0) {
      code = Stream_Seek(h, padded, kStreamSeekRelative);
    } else if (tag % 3 == 1) {
      void* block = nullptr;
      code = Stream_ReadNew(h, &block, padded, kMemZero);
      Mem_Free(block);
    } else {
      uint8_t* scratch = nullptr;
      code = Stream_ReadScratch(h, &scratch, padded);
    }
    if (code != kErrNone) break;
  }
  CloseStream(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int ready = Stream_InitSlots();
  if (!ready || size > kMaxInput) return 0;
  Rec_SetValueHooks(&kHooks);
  FuzzInput in{data, size};
  const RecContext context = Fuzz_Context(Fuzz_TakeByte(&in));
  const bool onFile = WriteInputFile(in.data, in.size);
  for (bool file : {false, true}) {
    if (file && !onFile) break;
    ReadRecords(in.data, in.size, file, context);
    ReadRecordsInto(in.data, in.size, file, context);
    SkipRecords(in.data, in.size, file);
  }
  return 0;
}
