#include "engine/kinds/dib_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "docio/codec.h"
#include "docio/record.h"
#include "engine/base/mem.h"
#include "tests/platform/gdi/dib_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

class DibRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Stream_SlotsExist() || Stream_InitSlots());
    ASSERT_EQ(Stream_OpenMemory(0, &h), kErrNone);
  }
  void TearDown() override { Stream_FreeMemory(h); }

  Bytes Written() {
    uint32_t size = 0;
    Stream_Size(h, &size);
    Bytes out(size);
    Stream_Seek(h, 0, kStreamSeekSet);
    if (size) Stream_Read(h, out.data(), size);
    Stream_Seek(h, 0, kStreamSeekSet);
    return out;
  }

  // Reads the record at the stream's position as the picture reader does.
  ErrorCode Read(Bytes* dib) {
    uint32_t tag = 0, length = 0, padded = 0;
    ErrorCode status = Stream_ReadRecordHeader(h, &tag, &length, &padded);
    if (status != kErrNone) return status;
    void* block = nullptr;
    size_t size = 0;
    status = Dib_ReadRecord(h, length, &block, &size);
    dib->clear();
    if (block) dib->assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size);
    Mem_Free(block);
    return status;
  }

  static Bytes Record(uint32_t word, uint32_t version, uint32_t count, const Bytes& dib) {
    Bytes body(12);
    for (int i = 0; i < 4; ++i) {
      body[i] = static_cast<uint8_t>(word >> (24 - 8 * i));
      body[4 + i] = static_cast<uint8_t>(version >> (24 - 8 * i));
      body[8 + i] = static_cast<uint8_t>(count >> (24 - 8 * i));
    }
    body.insert(body.end(), dib.begin(), dib.end());
    Bytes record(8);
    Codec_PutU32(&record[0], static_cast<uint32_t>(body.size()));
    Codec_PutU32(&record[4], kDibRecordTag);
    record.insert(record.end(), body.begin(), body.end());
    return record;
  }

  StreamHandle h = 0;
};

// The record is the bitmap behind a big-endian tag word, version and count;
// the count follows the header: rows, colour table (2^bits entries when the
// header names none), bit-field masks.
TEST_F(DibRecordTest, SizesAndBytes) {
  const Bytes rgb = DibBuilder::Info(2, 2, 24).Bytes();
  EXPECT_EQ(Dib_CheckBlock(rgb.data(), rgb.size()), 56u);
  EXPECT_EQ(Dib_RecordSize(rgb.data(), rgb.size()), 68u);
  const Bytes mono = DibBuilder::Info(3, 1, 1).Bytes();
  EXPECT_EQ(Dib_CheckBlock(mono.data(), mono.size()), 40u + 8u + 4u);
  const Bytes fields = DibBuilder::Fields(1, 1, 16, 0xF800, 0x07E0, 0x001F).Bytes();
  EXPECT_EQ(Dib_CheckBlock(fields.data(), fields.size()), 40u + 12u + 4u);
  // A compressed bitmap counts the bytes its image size names.
  const Bytes rle = DibBuilder::Rle8(4, 2, {4, 1, 0, 0, 4, 2, 0, 1}).Bytes();
  EXPECT_EQ(Dib_CheckBlock(rle.data(), rle.size()), rle.size());
  // Trailing bytes after the image are not stored.
  Bytes longer = rgb;
  longer.resize(rgb.size() + 10, 9);
  EXPECT_EQ(Dib_CheckBlock(longer.data(), longer.size()), 56u);
  // A block shorter than its header says is not stored.
  EXPECT_EQ(Dib_CheckBlock(rgb.data(), rgb.size() - 1), 0u);
  EXPECT_EQ(Dib_WriteRecord(h, rgb.data(), rgb.size() - 1), kErrNotPossible);
  EXPECT_TRUE(Written().empty());

  ASSERT_EQ(Dib_WriteRecord(h, rgb.data(), rgb.size()), kErrNone);
  EXPECT_EQ(Written(), Record(kDibRecordTagWord, 2, 56, rgb));
  Bytes back;
  EXPECT_EQ(Read(&back), kErrNone);
  EXPECT_EQ(back, rgb);
}

// Reading: another version or tag word is passed over without a bitmap and
// without a warning; a count that is not the body's, or a bitmap that does
// not validate, is skipped with warning 4.
TEST_F(DibRecordTest, ReadingDecisions) {
  const Bytes rgb = DibBuilder::Info(2, 2, 24).Bytes();
  Bytes broken = rgb;
  Codec_PutU32(&broken[0], 41);  // not a header size
  struct Case {
    const char* what;
    Bytes record;
    ErrorCode status;
    bool bitmap;
  } cases[] = {
      {"good", Record(kDibRecordTagWord, 2, 56, rgb), kErrNone, true},
      {"version 1", Record(kDibRecordTagWord, 1, 56, rgb), kErrNone, true},
      {"version 3", Record(kDibRecordTagWord, 3, 56, rgb), kErrNone, false},
      {"other tag word", Record(0x12345678, 2, 56, rgb), kErrNone, false},
      {"count 0", Record(kDibRecordTagWord, 2, 0, rgb), kErrNone, false},
      {"count too large", Record(kDibRecordTagWord, 2, 57, rgb), kErrLongRecord, false},
      {"count too small", Record(kDibRecordTagWord, 2, 55, rgb), kErrLongRecord, false},
      {"huge count", Record(kDibRecordTagWord, 2, 0xFFFFFFF0, rgb), kErrLongRecord, false},
      {"not a bitmap", Record(kDibRecordTagWord, 2, 56, broken), kErrLongRecord, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Stream_FreeMemory(h);
    ASSERT_EQ(Stream_OpenMemory(0, &h), kErrNone);
    ASSERT_EQ(Stream_Write(h, k.record.data(), static_cast<uint32_t>(k.record.size())), kErrNone);
    Stream_Seek(h, 0, kStreamSeekSet);
    Bytes back;
    const int64_t before = Mem_TestCallCount();
    EXPECT_EQ(Read(&back), k.status);
    EXPECT_EQ(!back.empty(), k.bitmap);
    EXPECT_LE(Mem_TestCallCount() - before, 2);
  }
  // A body too short for its own header.
  Stream_FreeMemory(h);
  ASSERT_EQ(Stream_OpenMemory(0, &h), kErrNone);
  ASSERT_EQ(Stream_WriteRecord(h, 4, kDibRecordTag, "abcd"), kErrNone);
  Stream_Seek(h, 0, kStreamSeekSet);
  Bytes back;
  EXPECT_EQ(Read(&back), kErrLongRecord);
}

}  // namespace
