// What a fuzz target takes from the front of its input before the bytes it
// hands to a reader: small choices, and the reading context of a record (a
// reader's converters depend on it as much as on the bytes), so that the
// fuzzer varies what the reader depends on as well as what it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "docio/files/sketch_file.h"
#include "docio/record_transfer.h"

// The input, taken from the front.
struct FuzzInput {
  const uint8_t* data;
  size_t size;
};

// The next byte; 0 once the input is used up.
inline uint8_t Fuzz_TakeByte(FuzzInput* in) {
  if (in->size == 0) return 0;
  --in->size;
  return *in->data++;
}

// A reading context from one byte: bit 0 the item kind (page, custom tool);
// bits 1-3 the item version 0 to 7 (1 the handheld form, 2 and 3 older
// native forms, 4 this program's, above 4 newer ones that may be read);
// bits 4-7 the writer's document version, by value modulo 6 (0 unknown, 1
// the handheld form, 2 to 4, 5 newer).
inline RecContext Fuzz_Context(uint8_t byte) {
  return RecContext{(byte & 1) ? kSketchItemTool : kSketchItemPage, (byte >> 1) & 7,
                    (byte >> 4) % 6};
}

// The file record read into the image through the converter, the image
// emptied first. The reader's status.
inline ErrorCode Fuzz_ReadRecord(RecConverter converter, std::vector<uint8_t>& record, void* image,
                                 int32_t imageBytes, const RecContext& context) {
  std::memset(image, 0, static_cast<size_t>(imageBytes));
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source =
      Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()), &context);
  t.destination =
      Rec_MakeBytesSide(kRecSideImage, static_cast<uint8_t*>(image), imageBytes, nullptr);
  return converter(&t);
}

// The image written back as a file record through the converter (its size
// asked first). What read must write: a refusal aborts, so that the fuzzer
// reports it.
inline std::vector<uint8_t> Fuzz_WriteRecord(RecConverter converter, void* image,
                                             int32_t imageBytes, const RecContext& context) {
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeBytesSide(kRecSideImage, static_cast<uint8_t*>(image), imageBytes, nullptr);
  t.destination = Rec_MakeBytesSide(kRecSideFile, nullptr, -1, &context);
  if (converter(&t) != kErrNone || t.destination.length < 0) std::abort();
  std::vector<uint8_t> record(static_cast<size_t>(t.destination.length));
  t.mode = kRecModeTransfer;
  t.destination =
      Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()), &context);
  if (converter(&t) != kErrNone) std::abort();
  return record;
}
