#include "engine/kinds/dib_record.h"

#include "docio/record.h"
#include "engine/base/mem.h"
#include "platform/gdi/gdi_dib.h"

namespace {

void PutBigEndian(uint8_t* b, uint32_t v) {
  b[0] = static_cast<uint8_t>(v >> 24);
  b[1] = static_cast<uint8_t>(v >> 16);
  b[2] = static_cast<uint8_t>(v >> 8);
  b[3] = static_cast<uint8_t>(v);
}

uint32_t GetBigEndian(const uint8_t* b) {
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

// No valid bitmap is larger: the largest rows, a header with its masks and
// a full colour table.
constexpr uint64_t kDibLargestBlock = uint64_t(kDibMaxBytes) + 4096;

}  // namespace

size_t Dib_CheckBlock(const uint8_t* dib, size_t size) {
  if (!dib) return 0;
  DibInfo info{};
  if (Dib_Validate(dib, size, &info) != kDibOk) return 0;
  const size_t n = info.bitsOffset + info.imageBytes;
  return n <= size ? n : 0;
}

size_t Dib_RecordSize(const uint8_t* dib, size_t size) {
  const size_t n = Dib_CheckBlock(dib, size);
  return n ? n + kDibRecordHeader : 0;
}

ErrorCode Dib_WriteRecord(StreamHandle h, const uint8_t* dib, size_t size) {
  const size_t n = Dib_CheckBlock(dib, size);
  if (n == 0 || n + kDibRecordHeader > UINT32_MAX) return kErrNotPossible;
  uint32_t padded = 0;
  ErrorCode status = Stream_WriteRecordHeader(h, static_cast<uint32_t>(n + kDibRecordHeader),
                                              &padded, kDibRecordTag);
  if (status != kErrNone) return status;
  uint8_t head[kDibRecordHeader];
  PutBigEndian(head, kDibRecordTagWord);
  PutBigEndian(head + 4, kDibRecordVersion);
  PutBigEndian(head + 8, static_cast<uint32_t>(n));
  status = Stream_Write(h, head, kDibRecordHeader);
  if (status == kErrNone) status = Stream_Write(h, dib, static_cast<uint32_t>(n));
  if (status == kErrNone && padded > n + kDibRecordHeader) {
    const uint8_t zero = 0;
    status = Stream_Write(h, &zero, 1);
  }
  return status;
}

ErrorCode Dib_ReadRecord(StreamHandle h, uint32_t length, void** dib, size_t* size) {
  *dib = nullptr;
  *size = 0;
  if (length < kDibRecordHeader) return kErrLongRecord;
  uint8_t head[kDibRecordHeader];
  ErrorCode status = Stream_Read(h, head, kDibRecordHeader);
  if (status != kErrNone) return status;
  const uint32_t count = GetBigEndian(head + 8);
  if (GetBigEndian(head) != kDibRecordTagWord || GetBigEndian(head + 4) > kDibRecordVersion ||
      count == 0) {
    return kErrNone;  // a picture of a form this program does not read
  }
  if (count != length - kDibRecordHeader || count > kDibLargestBlock) return kErrLongRecord;
  void* block = nullptr;
  status = Stream_ReadNew(h, &block, count, 0);
  if (status != kErrNone) return status;
  if (Dib_CheckBlock(static_cast<const uint8_t*>(block), count) == 0) {
    Mem_Free(block);
    return kErrLongRecord;
  }
  *dib = block;
  *size = count;
  return kErrNone;
}
