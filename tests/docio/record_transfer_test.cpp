/*
 * Tests the layer that moves fields and value blocks between a live object, an image in memory and
 * a record in file form. A converter describes its fields to a RecordTransfer, whose mode decides
 * what the same code does: add up the size, transfer, or swap. The drivers run a converter to
 * write or read one whole record of a stream, while most other tests set up the two sides by hand.
 * Value blocks reach their objects and lists through global hooks, which a fixture installs and
 * removes. Much of the rest concerns lengths: records and images too short, too long, or so large
 * that a sum would wrap.
 */
#include "docio/record_transfer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "docio/codec.h"
#include "docio/record.h"
#include "docio/record_drivers.h"
#include "engine/base/mem.h"
#include "tests/docio/docio_fixture.h"

namespace {

using TransferTest = DocioTest;

// A structure whose stored form (13 bytes) differs from its memory form.
struct Sample {
  // Stored form: count in bytes 0 to 3, value in 4 to 11, flag in 12, with no padding between
  // them.
  int32_t count;
  double value;
  int8_t flag;
};
constexpr uint32_t kSampleFile = 13;

ErrorCode ConvertSampleField(void* destination, const void* source, int32_t direction,
                             const RecSide*) {
  // The direction tells which side is in file form: on a store the destination is the 13-byte
  // record and the source a live Sample, otherwise it is the other way round.
  if (direction == kRecStore) {
    const auto* s = static_cast<const Sample*>(source);
    auto* d = static_cast<uint8_t*>(destination);
    Codec_PutI32(d, s->count);
    Codec_PutF64(d + 4, s->value);
    d[12] = static_cast<uint8_t>(s->flag);
  } else {
    const auto* b = static_cast<const uint8_t*>(source);
    auto* s = static_cast<Sample*>(destination);
    s->count = Codec_GetI32(b);
    s->value = Codec_GetF64(b + 4);
    s->flag = static_cast<int8_t>(b[12]);
  }
  return kErrNone;
}

ErrorCode ConvertSample(RecordTransfer* t) {
  uint8_t temporary[sizeof(Sample)];
  // Both sizes are named, the one in memory and the one in the file, because either side may be in
  // either form. The temporary has room for one Sample in memory form.
  return Rec_TransferField(t, temporary, nullptr, sizeof(Sample), kSampleFile, ConvertSampleField);
}

// The expected bytes come from the converter itself, so comparing against them tests the transfer
// around it rather than the layout.
std::vector<uint8_t> StoredSample(const Sample& s) {
  std::vector<uint8_t> bytes(kSampleFile);
  ConvertSampleField(bytes.data(), &s, kRecStore, nullptr);
  return bytes;
}

// Compares field by field, since padding bytes inside a Sample have no defined value and would
// upset a memcmp.
bool SameSample(const Sample& a, const Sample& b) {
  return a.count == b.count && a.value == b.value && a.flag == b.flag;
}

TEST_F(TransferTest, WorstStatusAndFatalCodes) {
  struct Case {
    ErrorCode running;
    ErrorCode code;
    ErrorCode kept;
    int fatal;
  };
  const Case cases[] = {
      {4, 3, 4, 0},   {4, 35, 35, 1}, {0, 0, 0, 0},      {16, 0, 16, 0},
      {3, 17, 17, 1}, {35, 4, 35, 1}, {22, 100, 100, 1},
  };
  // The greater code is kept, and the result tells whether the kept one is fatal, not whether the
  // new one is: 35 followed by 4 keeps 35 and still answers 1.
  for (const Case& c : cases) {
    ErrorCode running = c.running;
    EXPECT_EQ(Rec_KeepWorstStatus(&running, c.code), c.fatal) << c.running << "," << c.code;
    EXPECT_EQ(running, c.kept);
  }
  // The limit lies between 16 and 17.
  EXPECT_EQ(Rec_IsFatalStatus(16), 0);
  EXPECT_EQ(Rec_IsFatalStatus(17), 1);
  EXPECT_EQ(Rec_IsFatalStatus(kErrHtmlPartial), 0);
}

// Size query, then transfer, then the record; read back through the reader.
TEST_F(TransferTest, DriversWriteAndReadOneRecordOnBothStreamKinds) {
  const Sample live{-42, 3.25, 9};
  const RecContext context{1, 4, 7};
  for (bool file : {false, true}) {
    TempFolder folder;
    const std::string path = folder.File("sample.bin");
    StreamHandle h = 0;
    ASSERT_EQ(file ? Stream_OpenFileWrite(path.c_str(), &h) : Stream_OpenMemory(0, &h), kErrNone);
    Sample copy = live;
    // Three records alike but for their tags, for the different ways in which the reads below ask
    // for a tag.
    ASSERT_EQ(SketchFile_WriteObjectRecord(ConvertSample, &copy, h, 2000, &context), kErrNone);
    ASSERT_EQ(SketchFile_WriteObjectRecord(ConvertSample, &copy, h, 2001, &context), kErrNone);
    ASSERT_EQ(SketchFile_WriteObjectRecord(ConvertSample, &copy, h, 2002, &context), kErrNone);
    ASSERT_EQ(Stream_Close(h, nullptr), kErrNone);
    std::vector<uint8_t> bytes;
    if (file) {
      bytes = ReadWholeFile(path);
    } else {
      uint32_t length = 0;
      auto* block = static_cast<uint8_t*>(Stream_TakeMemory(h, &length));
      bytes.assign(block, block + length);
      Mem_Free(block);
    }
    // 13 bytes of body behind 8 of header, with one pad byte in a file.
    const uint32_t step = file ? 8 + 14 : 8 + 13;
    ASSERT_EQ(bytes.size(), 3 * step);
    // The header holds the true 13, not the padded 14.
    EXPECT_EQ(Codec_GetU32(bytes.data()), kSampleFile);
    EXPECT_EQ(Codec_GetU32(bytes.data() + 4), 2000u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 21), StoredSample(live));

    void* block = Mem_Alloc(bytes.size(), 0);
    std::memcpy(block, bytes.data(), bytes.size());
    ASSERT_EQ(Stream_OpenOnBuffer(block, static_cast<uint32_t>(bytes.size()), &h), kErrNone);
    if (file) {
      // A memory stream does not pad: read a file's records from a file.
      Stream_FreeMemory(h);
      ASSERT_EQ(Stream_OpenFileRead(path.c_str(), &h), kErrNone);
    }
    SketchFile_SetReadContext(&context);
    Sample back{};
    // Two tags can be given. Here 2000 matches the first; in the next call 1 does not match but
    // the second, 2001, does; then the record 2002 matches neither 1 nor 0 and is damage. That
    // record is consumed nevertheless, so the fourth read finds the end of the stream.
    EXPECT_EQ(SketchFile_ReadConverted(ConvertSample, kRecAddrObject,
                                       reinterpret_cast<uintptr_t>(&back), h, 2000, 0),
              kErrNone);
    EXPECT_TRUE(SameSample(back, live));
    EXPECT_EQ(SketchFile_ReadConverted(ConvertSample, kRecAddrObject,
                                       reinterpret_cast<uintptr_t>(&back), h, 1, 2001),
              kErrNone);
    EXPECT_EQ(SketchFile_ReadConverted(ConvertSample, kRecAddrObject,
                                       reinterpret_cast<uintptr_t>(&back), h, 1, 0),
              kErrDamaged);
    EXPECT_EQ(SketchFile_ReadConverted(ConvertSample, kRecAddrObject,
                                       reinterpret_cast<uintptr_t>(&back), h, 1, 0),
              kErrEndOfStream);
    Stream_Close(h, nullptr);
    if (!file) Stream_FreeMemory(h);
  }
  // The drivers' transfer buffer outlives their calls and is given back here.
  SketchFile_FreeTransferBuffer();
}

// A converter that stores 12 bytes and fills only the first 4 (a reserved
// field); the rest reaches the file as zeros, never as an earlier record's.
TEST_F(TransferTest, BytesAConverterLeavesAloneAreWrittenAsZeros) {
  auto filled = [](RecordTransfer* t) {
    return Rec_TransferField(t, nullptr, nullptr, 12, 12,
                             [](void* d, const void*, int32_t, const RecSide*) -> ErrorCode {
                               std::memset(d, 0x55, 12);
                               return kErrNone;
                             });
  };
  auto sparse = [](RecordTransfer* t) {
    return Rec_TransferField(t, nullptr, nullptr, 12, 12,
                             [](void* d, const void*, int32_t, const RecSide*) -> ErrorCode {
                               std::memset(d, 0x11, 4);
                               return kErrNone;
                             });
  };
  uint8_t object[12] = {};
  StreamHandle h = 0;
  ASSERT_EQ(Stream_OpenMemory(0, &h), kErrNone);
  // This record sets all its 12 bytes to 0x55. If the next one were built over them without
  // clearing, 0x55 would show up behind its first 4 bytes.
  ASSERT_EQ(SketchFile_WriteObjectRecord(filled, object, h, 1, nullptr), kErrNone);
  ASSERT_EQ(SketchFile_WriteObjectRecord(sparse, object, h, 2, nullptr), kErrNone);
  Stream_Close(h, nullptr);
  uint32_t length = 0;
  auto* bytes = static_cast<uint8_t*>(Stream_TakeMemory(h, &length));
  // Two records of 8 + 12 bytes; the second body starts at 20 + 8 = 28.
  ASSERT_EQ(length, 40u);
  const std::vector<uint8_t> second(bytes + 28, bytes + 40);
  Mem_Free(bytes);
  EXPECT_EQ(second, (std::vector<uint8_t>{0x11, 0x11, 0x11, 0x11, 0, 0, 0, 0, 0, 0, 0, 0}));
  SketchFile_FreeTransferBuffer();
}

// The writer allocates what the size query answered; the transfer must fill
// exactly that, field after field.
TEST_F(TransferTest, SizeQueryEqualsTransferLength) {
  // Image: {int32 count, double value, int32 flag}; record: 4 + 8 + 1 bytes.
  uint8_t image[16];
  Codec_PutI32(image, 77);
  Codec_PutF64(image + 4, -0.5);
  Codec_PutI32(image + 12, 3);
  auto pieces = [](RecordTransfer* t) {
    static const RecFieldConverter i32 = [](void* d, const void* s, int32_t,
                                            const RecSide*) -> ErrorCode {
      std::memcpy(d, s, 4);
      return kErrNone;
    };
    static const RecFieldConverter f64 = [](void* d, const void* s, int32_t,
                                            const RecSide*) -> ErrorCode {
      std::memcpy(d, s, 8);
      return kErrNone;
    };
    // Stores the low byte of a 32-bit value and widens it without a sign on loading, so values
    // from 0 to 255 come back unchanged.
    static const RecFieldConverter narrow = [](void* d, const void* s, int32_t dir,
                                               const RecSide*) -> ErrorCode {
      if (dir == kRecStore) {
        *static_cast<uint8_t*>(d) =
            static_cast<uint8_t>(Codec_GetI32(static_cast<const uint8_t*>(s)));
      } else {
        Codec_PutI32(static_cast<uint8_t*>(d), *static_cast<const uint8_t*>(s));
      }
      return kErrNone;
    };
    ErrorCode status = kErrNone;
    // The worst status is collected so that a later success cannot hide an earlier warning. The
    // fatal answer is not used, so all three fields are visited whatever happens.
    Rec_KeepWorstStatus(&status, Rec_TransferField(t, nullptr, nullptr, 4, 4, i32));
    Rec_KeepWorstStatus(&status, Rec_TransferField(t, nullptr, nullptr, 8, 8, f64));
    Rec_KeepWorstStatus(&status, Rec_TransferField(t, nullptr, nullptr, 4, 1, narrow));
    return status;
  };
  RecordTransfer t{};
  // With advance set, each field moves the sides on past itself, and the next call continues there
  // without offsets of its own.
  t.advance = 1;
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeBytesSide(kRecSideImage, image, sizeof image, nullptr);
  // A file side without data: the size query adds up its length and has nowhere to write.
  t.destination = Rec_MakeSide(kRecSideFile);
  ASSERT_EQ(pieces(&t), kErrNone);
  ASSERT_EQ(t.destination.length, 13);
  std::vector<uint8_t> record(13);
  t.mode = kRecModeTransfer;
  // The source is set up anew so that the transfer starts at the first byte of the image, wherever
  // the query left it. The destination is kept and now gets its buffer.
  t.source = Rec_MakeBytesSide(kRecSideImage, image, sizeof image, nullptr);
  t.destination.data = record.data();
  ASSERT_EQ(pieces(&t), kErrNone);
  EXPECT_EQ(t.destination.data - record.data(), 13);
  // Each side advances by its own sizes: 4 + 8 + 1 = 13 in the record, 4 + 8 + 4 = 16 in the
  // image.
  EXPECT_EQ(t.source.data - image, 16);
  EXPECT_EQ(Codec_GetI32(record.data()), 77);
  EXPECT_EQ(Codec_GetF64(record.data() + 4), -0.5);
  EXPECT_EQ(record[12], 3);

  // And back: the record is read field by field, counting down what is left.
  uint8_t again[16] = {};
  t = RecordTransfer{};
  t.advance = 1;
  t.source = Rec_MakeBytesSide(kRecSideFile, record.data(), 13, nullptr);
  // A length of -1 stands for an image whose length is not known.
  t.destination = Rec_MakeBytesSide(kRecSideImage, again, -1, nullptr);
  ASSERT_EQ(pieces(&t), kErrNone);
  // 13 - 4 - 8 - 1 = 0: the three fields use up the record exactly.
  EXPECT_EQ(t.source.length, 0);
  EXPECT_EQ(0, std::memcmp(again, image, 16));
}

// Lengths near 2^31 or 2^32 must not wrap into a small size: the writer would
// allocate that and the transfer would overrun it.
TEST_F(TransferTest, SizeQueryRefusesSizesARecordCannotHave) {
  auto query = [](int32_t advance) {
    // A fresh query with no object behind it. The sizes are added up without looking at the object
    // or calling a converter, which is why 0 and null will do in the calls below.
    RecordTransfer t{};
    t.mode = kRecModeSizeQuery;
    t.advance = advance;
    t.source = Rec_MakeObjectSide(kRecAddrObject, 0);
    t.destination = Rec_MakeSide(kRecSideFile);
    return t;
  };
  RecordTransfer t = query(1);
  // 0x7FFFFFF0 alone is below INT32_MAX; the second field would bring the sum to 0xFFFFFFE0, which
  // a signed 32-bit length cannot hold.
  EXPECT_EQ(Rec_TransferField(&t, nullptr, nullptr, 4, 0x7FFFFFF0u, nullptr), kErrNone);
  EXPECT_EQ(Rec_TransferField(&t, nullptr, nullptr, 4, 0x7FFFFFF0u, nullptr), kErrNotPossible);
  t = query(0);
  // One field alone is too long here: 0x80000000 is INT32_MAX + 1.
  EXPECT_EQ(Rec_TransferField(&t, nullptr, nullptr, 4, 0x80000000u, nullptr), kErrNotPossible);
  for (uint32_t data : {0x7FFFFFFCu, 0xFFFFFFFEu}) {
    t = query(0);
    // A value block adds a 4-byte header of its own: 0x7FFFFFFC would grow to 0x80000000, and
    // 0xFFFFFFFE would wrap to 2.
    EXPECT_EQ(Rec_StreamValueBlock(&t, data, data, 0, nullptr), kErrNotPossible) << data;
    EXPECT_EQ(t.destination.length, -1) << data;
  }
  t = query(0);
  // The largest block that fits: 0x7FFFFFFB + 4 = 0x7FFFFFFF. The record is sized by the length in
  // the file, not by the 8 bytes in memory.
  EXPECT_EQ(Rec_StreamValueBlock(&t, 8, 0x7FFFFFFBu, 0, nullptr), kErrNone);
  EXPECT_EQ(t.destination.length, INT32_MAX);
}

// A record shorter than its reader expects leaves the missing fields as they
// were; a longer one is read and flagged. The record is an exact heap block,
// so reading beyond it would be caught.
TEST_F(TransferTest, ShortAndLongRecordsKeepDefaults) {
  const Sample stored{5, 9.0, 1};
  const Sample defaults{-1, 2.5, 7};
  struct Case {
    uint32_t length;
    int32_t advance;
    ErrorCode code;
    Sample expected;
  };
  // A record of 4 bytes replaces the count alone, and one of 12 leaves just the flag at its
  // default of 7.
  const Case cases[] = {
      {0, 0, kErrShortRecord, defaults},
      {4, 0, kErrShortRecord, {5, 2.5, 7}},
      {12, 0, kErrShortRecord, {5, 9.0, 7}},
      {13, 0, kErrNone, stored},
      {20, 0, kErrLongRecord, stored},
      {20, 1, kErrNone, stored},  // with the advance flag the rest is the next field's
  };
  std::vector<uint8_t> full = StoredSample(stored);
  // The 7 bytes beyond the stored form are filler that must not reach the object.
  full.resize(20, 0xAB);
  for (const Case& c : cases) {
    std::unique_ptr<uint8_t[]> record(new uint8_t[c.length ? c.length : 1]);
    std::memcpy(record.get(), full.data(), c.length);
    Sample live = defaults;
    RecordTransfer t{};
    t.advance = c.advance;
    // An empty record has no data pointer at all; the one byte allocated for it is not handed
    // over.
    t.source = Rec_MakeBytesSide(kRecSideFile, c.length ? record.get() : nullptr,
                                 static_cast<int32_t>(c.length), nullptr);
    t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(&live));
    // ConvertSampleField reads 13 bytes whatever the record holds, so Rec_TransferField has to
    // give it a full stored form, in which the live defaults stand in for the missing tail.
    EXPECT_EQ(ConvertSample(&t), c.code) << c.length;
    EXPECT_TRUE(SameSample(live, c.expected)) << c.length;
  }
}

TEST_F(TransferTest, SwapExchangesLiveFieldAndSavedCopy) {
  // A swap has to work with a temporary from the caller and without one.
  for (bool withTemporary : {true, false}) {
    Sample live{1, 1.0, 1};
    Sample saved{2, 2.0, 2};
    uint8_t temporary[sizeof(Sample)];
    RecordTransfer t{};
    t.mode = kRecModeSwap;
    // The saved copy is named as the source and the live object as the destination, but a swap
    // writes to both.
    t.source =
        Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(&saved), sizeof saved, nullptr);
    t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(&live));
    auto swap = [&] {
      return Rec_TransferField(&t, withTemporary ? temporary : nullptr, nullptr, sizeof(Sample),
                               kSampleFile, ConvertSampleField);
    };
    ASSERT_EQ(swap(), kErrNone);
    EXPECT_TRUE(SameSample(live, {2, 2.0, 2}));
    EXPECT_TRUE(SameSample(saved, {1, 1.0, 1}));
    // The same descriptor serves again: advance is 0, so neither side has moved.
    ASSERT_EQ(swap(), kErrNone);  // undo, then redo
    EXPECT_TRUE(SameSample(live, {1, 1.0, 1}));
    EXPECT_TRUE(SameSample(saved, {2, 2.0, 2}));
  }
}

TEST_F(TransferTest, PlainCopiesBetweenObjectAndImageAndRefusedPairs) {
  Sample live{3, 4.0, 5};
  Sample image{};
  RecordTransfer t{};
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(&live));
  // Object and image both hold the memory form, so the 13-byte stored form plays no part in this
  // copy.
  t.destination = Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(&image), -1, nullptr);
  ASSERT_EQ(ConvertSample(&t), kErrNone);
  EXPECT_TRUE(SameSample(image, live));
  Sample other{};
  // What was the destination becomes the source, so the image filled above is loaded into another
  // object.
  t.source = t.destination;
  t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(&other));
  ASSERT_EQ(ConvertSample(&t), kErrNone);
  EXPECT_TRUE(SameSample(other, live));

  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(&live));
  EXPECT_EQ(ConvertSample(&t), kErrNotPossible);  // object to object
  uint8_t record[kSampleFile] = {};
  t.source = Rec_MakeBytesSide(kRecSideFile, record, kSampleFile, nullptr);
  // Both ends are in file form here, while a converter goes between the file form and the memory
  // form.
  t.destination = Rec_MakeBytesSide(kRecSideFile, record, -1, nullptr);
  EXPECT_EQ(ConvertSample(&t), kErrNotPossible);  // file to file
  // The source is still a record of the right length, and now the addressing code 99 brings the
  // refusal.
  t.destination = Rec_MakeObjectSide(99, 0);
  EXPECT_EQ(ConvertSample(&t), kErrNotPossible);  // unknown addressing
}

// An image of known length shorter than the field is never read or written
// past its end.
TEST_F(TransferTest, ShortImagesAreRefused) {
  Sample live{3, 4.0, 5};
  // One byte less than a Sample, filled with a value that shows any write.
  std::vector<uint8_t> shortImage(sizeof(Sample) - 1, 0xAB);
  RecordTransfer t{};
  t.source = Rec_MakeBytesSide(kRecSideImage, shortImage.data(),
                               static_cast<int32_t>(shortImage.size()), nullptr);
  t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(&live));
  // Reading from an image that is too short is damage; writing into one, below, is a request that
  // cannot be met. The checks after the two calls find the live count still 3 and the image still
  // full of 0xAB.
  EXPECT_EQ(ConvertSample(&t), kErrDamaged);
  EXPECT_EQ(live.count, 3);
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(&live));
  t.destination = Rec_MakeBytesSide(kRecSideImage, shortImage.data(),
                                    static_cast<int32_t>(shortImage.size()), nullptr);
  EXPECT_EQ(ConvertSample(&t), kErrNotPossible);
  for (uint8_t b : shortImage) EXPECT_EQ(b, 0xAB);
  t.mode = kRecModeSwap;
  EXPECT_EQ(ConvertSample(&t), kErrNotPossible);
}

TEST_F(TransferTest, FieldPointerByAddressingCode) {
  uint8_t object[64];
  int marker = 0;
  const uintptr_t pointer = reinterpret_cast<uintptr_t>(&marker);
  // For these codes the word is an offset into the object passed in.
  for (int32_t code : {0, 1}) {
    const RecSide side = Rec_MakeObjectSide(code, 12);
    EXPECT_EQ(Rec_FieldPointer(&side, object), object + 12);
  }
  // Here the word is the address itself, and the object passed in plays no part.
  for (int32_t code : {2, 5, 7, 8}) {
    const RecSide side = Rec_MakeObjectSide(code, pointer);
    EXPECT_EQ(Rec_FieldPointer(&side, object), &marker);
  }
  // Here the word is ignored: the 12 is not added, and the object's own start comes back.
  for (int32_t code : {3, 4, 6}) {
    const RecSide side = Rec_MakeObjectSide(code, 12);
    EXPECT_EQ(Rec_FieldPointer(&side, object), object);
  }
  // An unknown code gives null, which a caller has to check before it uses the pointer.
  const RecSide unknown = Rec_MakeObjectSide(9, pointer);
  EXPECT_EQ(Rec_FieldPointer(&unknown, object), nullptr);
  // The descriptor form: the live side, its word the object's address.
  RecordTransfer t{};
  t.source = Rec_MakeBytesSide(kRecSideFile, object, 4, nullptr);
  t.destination = Rec_MakeObjectSide(kRecAddrObject, pointer);
  EXPECT_EQ(Rec_FieldPointer(&t), &marker);
}

TEST_F(TransferTest, CheckLengthOnlyJudgesFileRecords) {
  struct Case {
    int32_t kind;
    int32_t length;
    uint32_t minimum;
    uint32_t expected;
    int stop;
    ErrorCode status;
  };
  // Below the minimum (3 < 4) the check tells the reader to stop, with damage. Above the expected
  // length (20 > 16) the reader goes on with kErrLongRecord. An expected length of 0 turns the
  // second comparison off, and the lengths of images and objects are not judged.
  const Case cases[] = {
      {kRecSideFile, 3, 4, 16, 1, kErrDamaged},
      {kRecSideFile, 8, 4, 16, 0, kErrShortRecord},  // in range: the running 3 stays
      {kRecSideFile, 20, 4, 16, 0, kErrLongRecord},
      {kRecSideFile, 20, 4, 0, 0, kErrShortRecord},  // no expected length
      {kRecSideImage, 1, 4, 16, 0, kErrShortRecord},
      {kRecSideObject, -1, 4, 16, 0, kErrShortRecord},
  };
  for (const Case& c : cases) {
    RecordTransfer t{};
    t.source = Rec_MakeSide(c.kind);
    t.source.length = c.length;
    // The status starts at a warning instead of kErrNone, to show that the check keeps a code it
    // has no reason to replace.
    ErrorCode status = kErrShortRecord;
    EXPECT_EQ(Rec_CheckLength(&t, &status, c.minimum, c.expected), c.stop) << c.length;
    EXPECT_EQ(status, c.status) << c.length;
  }
}

TEST_F(TransferTest, ExpectTagYieldsTheWordOfTheRightTag) {
  const RecTaggedWord pair{2300, 17};
  uint32_t word = 5;
  EXPECT_EQ(Rec_ExpectTag(&pair, 2300, &word), kErrNone);
  EXPECT_EQ(word, 17u);
  EXPECT_EQ(Rec_ExpectTag(&pair, 2301, &word), kErrDamaged);
  // A wrong tag also clears the word, so the 17 of the call before cannot be taken for an answer
  // to this one.
  EXPECT_EQ(word, 0u);
  EXPECT_EQ(Rec_ExpectTag(&pair, 2300, 1, &word), kErrNone);
  EXPECT_EQ(word, 17u);
}

TEST_F(TransferTest, TwoPartBlocks) {
  uint8_t block[40] = {};
  uint8_t* cursor = block;
  // Writes a 12-byte header of tag, total and fixed length, and moves the cursor behind it. The
  // total covers the header too: 12 + 8 + 6 = 26.
  Rec_InitTwoPart(&cursor, 2300, 8, 6);
  EXPECT_EQ(cursor, block + 12);
  // Eight bytes of fixed part, then six of variable part with nothing between them.
  std::memcpy(cursor, "fixed!!!counts", 14);
  const uint8_t* fixed = nullptr;
  const uint8_t* variable = nullptr;
  uint32_t fixedLength = 0;
  uint32_t variableLength = 0;
  ASSERT_EQ(Rec_ParseTwoPart(block, 26, 2300, &fixed, &fixedLength, &variable, &variableLength),
            kErrNone);
  EXPECT_EQ(fixed, block + 12);
  EXPECT_EQ(fixedLength, 8u);
  EXPECT_EQ(variable, block + 20);
  EXPECT_EQ(variableLength, 6u);
  // The outputs may be null, for a caller who wants nothing but the check.
  EXPECT_EQ(Rec_ParseTwoPart(block, 26, 2300, nullptr, nullptr, nullptr, nullptr), kErrNone);

  struct Case {
    uint32_t tag;
    uint32_t total;
    uint32_t fixed;
    uint32_t available;
  };
  // A fixed length of 15 needs 15 + 12 = 27 bytes where the total is 26. With 0xFFFFFFFF the same
  // sum would wrap to 11 in 32 bits and seem to fit, so the comparison must not be made that way.
  const Case damaged[] = {
      {2301, 26, 8, 26},                              // another tag
      {2300, 26, 15, 26},                             // fixed + 12 beyond the total
      {2300, 26, 0xFFFFFFFF, 26}, {2300, 27, 8, 26},  // total beyond the bytes there are
      {2300, 11, 0, 40},                              // total shorter than the header
      {2300, 12, 0, 11},                              // not even a header
  };
  for (const Case& c : damaged) {
    uint8_t bad[40] = {};
    Codec_PutU32(bad, c.tag);
    Codec_PutU32(bad + 4, c.total);
    Codec_PutU32(bad + 8, c.fixed);
    EXPECT_EQ(Rec_ParseTwoPart(bad, c.available, 2300, &fixed, nullptr, nullptr, nullptr),
              kErrDamaged)
        << c.total << "/" << c.fixed;
  }
  // A null block with no bytes is reported as damage like the others.
  EXPECT_EQ(Rec_ParseTwoPart(nullptr, 0, 2300, nullptr, nullptr, nullptr, nullptr), kErrDamaged);
  uint8_t* viaFlag = block;
  Rec_InitTwoPart(&viaFlag, 2311, 1, 4, 0);
  // 16 is 12 + 4: in this form, with a further argument of 0, the 1 is not counted into the total,
  // which would otherwise be 17.
  EXPECT_EQ(Codec_GetU32(block + 4), 16u);
}

// ---- value blocks, over a small stand-in for the object model

struct FakeObject {
  // The type and parent class are the codes used in memory. The list is not owned, and it may be
  // null for an object without data.
  uint32_t type;
  uint32_t parentClass;
  std::vector<uint32_t>* list;
};

// Owns the lists that the hooks make, because a list travels through the transfer layer as a bare
// word. Held by unique_ptr, each list keeps its address while the outer vector grows.
std::vector<std::unique_ptr<std::vector<uint32_t>>> g_madeLists;
// Set to make the list-making hook answer 0, as if no list could be had.
bool g_refuseLists = false;

// The hooks are given by position. Codes are shifted so that a missing conversion shows: types by
// 10 and classes by 20 on the way into a record, and back again when read. A negative type code
// turns into 94, the answer for a type that does not exist. Lists hold 32-bit cells but are
// measured in bytes.
const RecValueHooks kFakeHooks = {
    [](const void* o) { return static_cast<const FakeObject*>(o)->type; },
    [](const void* o) { return static_cast<const FakeObject*>(o)->parentClass; },
    [](uint32_t type) { return type + 10; },
    [](int32_t code) { return code < 0 ? 94u : static_cast<uint32_t>(code - 10); },
    [](uint32_t cls) { return cls + 20; },
    [](int32_t id) { return static_cast<uint32_t>(id - 20); },
    [](const void* o) {
      return reinterpret_cast<uintptr_t>(static_cast<const FakeObject*>(o)->list);
    },
    [](uintptr_t l) {
      return static_cast<uint32_t>(reinterpret_cast<std::vector<uint32_t>*>(l)->size() * 4);
    },
    [](uintptr_t l, uint32_t bytes, uint8_t* out) {
      const auto* cells = reinterpret_cast<std::vector<uint32_t>*>(l);
      // Copies whole cells: bytes asked for beyond the last multiple of 4 are not written.
      for (uint32_t i = 0; 4 * i + 4 <= bytes; ++i) Codec_PutU32(out + 4 * i, (*cells)[i]);
    },
    [](const uint8_t* bytes, uint32_t n) -> uintptr_t {
      if (g_refuseLists) return 0;
      auto list = std::make_unique<std::vector<uint32_t>>();
      // A tail shorter than a cell is dropped, so any rounding up has to be done before this hook
      // is called.
      for (uint32_t i = 0; i + 4 <= n; i += 4) list->push_back(Codec_GetU32(bytes + i));
      g_madeLists.push_back(std::move(list));
      return reinterpret_cast<uintptr_t>(g_madeLists.back().get());
    },
};

class ValueBlockTest : public DocioTest {
 protected:
  void SetUp() override {
    DocioTest::SetUp();
    Rec_SetValueHooks(&kFakeHooks);
  }
  void TearDown() override {
    // Hooks, lists and the refusal flag are global and are reset here, so that no later test sees
    // them. The lists that Load returned end with the clear.
    Rec_SetValueHooks(nullptr);
    g_madeLists.clear();
    g_refuseLists = false;
    DocioTest::TearDown();
  }

  // Size query, then transfer into a buffer of that size.
  std::vector<uint8_t> Store(RecConverter converter, FakeObject* object, int32_t itemVersion) {
    RecordTransfer t{};
    t.mode = kRecModeSizeQuery;
    t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(object));
    t.destination = Rec_MakeSide(kRecSideFile);
    // The version in the context of the file side chooses the stored form: 0 gives the plain one,
    // 1 the compact one.
    t.destination.context.itemVersion = itemVersion;
    EXPECT_EQ(converter(&t), kErrNone);
    // Sized to exactly what the query answered, so the transfer has no room to write more.
    std::vector<uint8_t> record(static_cast<size_t>(t.destination.length));
    t.mode = kRecModeTransfer;
    t.destination.data = record.data();
    EXPECT_EQ(converter(&t), kErrNone);
    return record;
  }

  // Loads a record into a live object; the new list, or null.
  std::vector<uint32_t>* Load(RecConverter converter, std::vector<uint8_t> record,
                              ErrorCode expected) {
    RecordTransfer t{};
    t.source = Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()),
                                 nullptr);
    // There is no object yet: the converter leaves the address of the new list in the word, and
    // after a failure the word is still 0, which Load returns as null.
    t.destination = Rec_MakeObjectSide(kRecAddrListOut, 0);
    EXPECT_EQ(converter(&t), expected);
    return reinterpret_cast<std::vector<uint32_t>*>(t.destination.word);
  }
};

// Splits a double into the two 32-bit cells that hold it in a fake list, by way of its stored
// bytes.
std::vector<uint32_t> DoubleCells(double v) {
  uint8_t bytes[8];
  Codec_PutF64(bytes, v);
  return {Codec_GetU32(bytes), Codec_GetU32(bytes + 4)};
}

// The parentheses of the call keep the commas of the list from splitting the arguments of a test
// macro.
std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> list) {
  return list;
}

TEST_F(ValueBlockTest, DoublesCarryTheParentClassAndRoundTrip) {
  std::vector<uint32_t> cells = DoubleCells(1.5);
  cells.push_back(0xDEADBEEF);  // not a whole double: left out
  FakeObject object{3, 5, &cells};
  const std::vector<uint8_t> record = Store(Rec_StreamDoubles, &object, 0);
  // Two 16-bit codes lead the block: the type, 3 + 10 = 13, and the parent class, 5 + 20 = 25.
  std::vector<uint8_t> expected = {13, 0, 25, 0};
  uint8_t value[8];
  Codec_PutF64(value, 1.5);
  expected.insert(expected.end(), value, value + 8);
  EXPECT_EQ(record, expected);

  const std::vector<uint32_t>* list = Load(Rec_StreamDoubles, record, kErrNone);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(*list, DoubleCells(1.5));
  std::vector<uint8_t> longer = record;
  longer.push_back(1);
  // One byte too many is flagged, but the list is still made from the whole double.
  list = Load(Rec_StreamDoubles, longer, kErrLongRecord);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(*list, DoubleCells(1.5));
}

// A value block goes into an image of known length only when it fits.
TEST_F(ValueBlockTest, SmallDestinationIsRefused) {
  std::vector<uint32_t> cells = DoubleCells(1.5);
  FakeObject object{3, 5, &cells};
  for (int32_t kind : {kRecSideImage, kRecSideFile}) {
    std::vector<uint8_t> out(16, 0xEE);
    RecordTransfer t{};
    t.mode = kRecModeTransfer;
    t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(&object));
    // The block needs 4 + 8 = 12 bytes. With 11 nothing is written, not even the header, and a
    // record is treated like an image in this.
    t.destination = Rec_MakeBytesSide(kind, out.data(), 11, nullptr);
    EXPECT_EQ(Rec_StreamDoubles(&t), kErrNotPossible);
    EXPECT_EQ(out, std::vector<uint8_t>(16, 0xEE));
    t.destination = Rec_MakeBytesSide(kind, out.data(), 12, nullptr);
    EXPECT_EQ(Rec_StreamDoubles(&t), kErrNone);
  }
}

TEST_F(ValueBlockTest, BytesCarryNoClass) {
  std::vector<uint32_t> cells = {0x04030201, 0x08070605};
  FakeObject object{3, 5, &cells};
  // The object is like the one for doubles, but the second code stays 0 where doubles store 25.
  EXPECT_EQ(Store(Rec_StreamValueBytes, &object, 0), Bytes({13, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
  const std::vector<uint32_t>* list =
      Load(Rec_StreamValueBytes, Bytes({13, 0, 0, 0, 1, 2, 3, 4, 5, 6}), kErrNone);
  ASSERT_NE(list, nullptr);
  // Six data bytes make two cells. The hook would drop the last two bytes, so the data must reach
  // it already filled up with zeros to 8 bytes.
  EXPECT_EQ(*list, (std::vector<uint32_t>{0x04030201, 0x00000605}));  // rounded up to whole cells
}

TEST_F(ValueBlockTest, CompactFormPacksTheTypeWord) {
  std::vector<uint32_t> cells = DoubleCells(-2.0);
  FakeObject object{3, 5, &cells};
  const std::vector<uint8_t> record = Store(Rec_StreamDoubles, &object, 1);
  ASSERT_EQ(record.size(), 12u);
  // The first code now shares its 16 bits: 13 in the low byte, and 12 in the high byte, where the
  // plain form has 0. The record does not grow by this.
  EXPECT_EQ(Bytes({record[0], record[1], record[2], record[3]}), Bytes({13, 12, 25, 0}));

  // Read into an image, the packed codes are sign-extended and converted.
  std::vector<uint8_t> stored = record;
  // 0xF6 is -10 as a signed byte. Read without the sign it would be 246, and the hook would answer
  // 236 instead of 94.
  stored[0] = 0xF6;  // -10: no such type
  uint8_t image[12] = {};
  RecordTransfer t{};
  t.source = Rec_MakeBytesSide(kRecSideFile, stored.data(), 12, nullptr);
  // The context belongs to the side in file form, which is the source when reading.
  t.source.context.itemVersion = 1;
  t.destination = Rec_MakeBytesSide(kRecSideImage, image, -1, nullptr);
  ASSERT_EQ(Rec_StreamDoubles(&t), kErrNone);
  EXPECT_EQ(Codec_GetU16(image), 94u);
  // The class is converted back as well: 25 - 20 = 5.
  EXPECT_EQ(Codec_GetU16(image + 2), 5u);
  EXPECT_EQ(Codec_GetF64(image + 4), -2.0);
}

TEST_F(ValueBlockTest, ConverterCrossesTheFileSide) {
  // Memory: two 32-bit cells; file: two 16-bit values.
  const RecFieldConverter narrow = [](void* d, const void* s, int32_t direction,
                                      const RecSide*) -> ErrorCode {
    auto* to = static_cast<uint8_t*>(d);
    const auto* from = static_cast<const uint8_t*>(s);
    for (int i = 0; i < 2; ++i) {
      if (direction == kRecStore) {
        Codec_PutU16(to + 2 * i, static_cast<uint16_t>(Codec_GetU32(from + 4 * i)));
      } else {
        Codec_PutU32(to + 4 * i, Codec_GetU16(from + 2 * i));
      }
    }
    return kErrNone;
  };
  // The static lets the lambda below reach the field converter without a capture, since only a
  // lambda that captures nothing converts to a plain function pointer.
  static RecFieldConverter g_narrow;
  g_narrow = narrow;
  const RecConverter convert = [](RecordTransfer* t) {
    // 8 bytes in memory against 4 in the file, and the flag asks for the parent class in the
    // header.
    return Rec_StreamValueBlock(t, 8, 4, kRecValueParentClass, g_narrow);
  };
  // 0x10009 does not fit into 16 bits: its low half, 9, is stored, and 9 comes back.
  std::vector<uint32_t> cells = {7, 0x10009};
  FakeObject object{3, 5, &cells};
  const std::vector<uint8_t> record = Store(convert, &object, 0);
  EXPECT_EQ(record, Bytes({13, 0, 25, 0, 7, 0, 9, 0}));
  const std::vector<uint32_t>* list = Load(convert, record, kErrNone);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(*list, (std::vector<uint32_t>{7, 9}));
  // A short record: the missing value reads as 0, never beyond the record.
  list = Load(convert, Bytes({13, 0, 25, 0, 7, 0}), kErrShortRecord);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(*list, (std::vector<uint32_t>{7, 0}));
}

TEST_F(ValueBlockTest, FailuresHaveTheirCodes) {
  FakeObject bare{3, 5, nullptr};
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(&bare));
  t.destination = Rec_MakeSide(kRecSideFile);
  EXPECT_EQ(Rec_StreamDoubles(&t), kErrNotPossible);  // no data list
  // Three bytes are fewer than the 4-byte header, so there are no codes to read.
  EXPECT_EQ(Load(Rec_StreamValueBytes, Bytes({13, 0, 25}), kErrDamaged), nullptr);
  g_refuseLists = true;
  EXPECT_EQ(Load(Rec_StreamValueBytes, Bytes({13, 0, 0, 0, 1, 2, 3, 4}), kErrOutOfMemory), nullptr);
  g_refuseLists = false;
  // The hook works again by now, so this failure comes from an allocation the layer makes itself.
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Load(Rec_StreamValueBytes, Bytes({13, 0, 0, 0, 1, 2, 3, 4}), kErrOutOfMemory), nullptr);
  Mem_TestFailReset();
  Rec_SetValueHooks(nullptr);
  // The header is complete here, but without hooks its codes cannot be converted and no list can
  // be made.
  EXPECT_EQ(Load(Rec_StreamValueBytes, Bytes({13, 0, 0, 0}), kErrNotPossible), nullptr);
}

}  // namespace
