/*
 * Moves a picture's sizes and bounds between the object and byte buffers, and checks the bytes,
 * the status and the object's fields after each transfer. Two helpers build the transfers: one has
 * the object as source and file bytes as destination, the other swaps the sides. A test then hands
 * the transfer to the picture's own function or to the entry in the kind table. Refused transfers
 * are checked twice, by their status and by the target keeping its earlier values.
 */
#include <cstring>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/kinds/picture.h"
#include "tests/engine/kinds/picture_test_util.h"

namespace {

const RecContext kNative{1, 4, 4};

// The context is a parameter here because the tests also write for older document versions. The
// transfer writes into the caller's buffer, so length must not exceed its real size.
RecordTransfer ToFile(SketchObject* o, uint8_t* bytes, int32_t length, const RecContext* c) {
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(o));
  t.destination = Rec_MakeBytesSide(kRecSideFile, bytes, length, c);
  return t;
}

// Reading always uses the native context.
RecordTransfer FromFile(SketchObject* o, uint8_t* bytes, int32_t length) {
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source = Rec_MakeBytesSide(kRecSideFile, bytes, length, &kNative);
  t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(o));
  return t;
}

}  // namespace

// The size record: four signed 32-bit values on file, sign-extended from the
// 16-bit sizes; reading keeps the low 16 bits of each.
TEST_F(PictureTest, SizeRecordWritesAndReads) {
  SketchObject* pic = Picture(kTypeFree, {}, -3, 200, 32767, -32768);
  ASSERT_NE(pic, nullptr);
  // A size query needs no buffer: the file side is made without bytes, and the call puts the
  // needed length, 4 values of 4 bytes, into destination.length.
  RecordTransfer q{};
  q.mode = kRecModeSizeQuery;
  q.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(pic));
  q.destination = Rec_MakeSide(kRecSideFile);
  ASSERT_EQ(Picture_TransferSize(&q), kErrNone);
  EXPECT_EQ(q.destination.length, 16);

  uint8_t bytes[24] = {};
  RecordTransfer w = ToFile(pic, bytes, 16, &kNative);
  ASSERT_EQ(Picture_TransferSize(&w), kErrNone);
  EXPECT_EQ(Codec_GetI32(bytes), -3);
  EXPECT_EQ(Codec_GetI32(bytes + 4), 200);
  EXPECT_EQ(Codec_GetI32(bytes + 8), 32767);
  EXPECT_EQ(Codec_GetI32(bytes + 12), -32768);

  // 0x12340050 does not fit in 16 bits; its low half 0x50 gives a width of 80.
  Codec_PutI32(bytes, 0x12340050);  // only the low half is the width
  Codec_PutI32(bytes + 4, -1);
  Codec_PutI32(bytes + 8, 640);
  Codec_PutI32(bytes + 12, 480);
  struct Case {
    int32_t length;
    ErrorCode status;
    bool read;
  };
  // A record that is too long still delivers its first 16 bytes and reports the excess, while one
  // byte too few changes no field. The buffer has 24 bytes so that the longest case stays inside
  // it.
  const Case cases[] = {{16, kErrNone, true},
                        {24, kErrLongRecord, true},
                        {15, kErrDamaged, false},
                        {4, kErrDamaged, false},
                        {0, kErrDamaged, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.length);
    // The starting sizes 1 to 4 differ from the values in the buffer, so a partial read would
    // show.
    SketchObject* r = Picture(kTypeFree, {}, 1, 2, 3, 4);
    ASSERT_NE(r, nullptr);
    RecordTransfer t = FromFile(r, bytes, k.length);
    EXPECT_EQ(ObjectKindTable[kKindPicture].variableRecord(&t), k.status);
    EXPECT_EQ(P(r)->width, k.read ? 0x50 : 1);
    EXPECT_EQ(P(r)->height, k.read ? -1 : 2);
    EXPECT_EQ(P(r)->naturalWidth, k.read ? 640 : 3);
    EXPECT_EQ(P(r)->naturalHeight, k.read ? 480 : 4);
  }
  EXPECT_EQ(Picture_ConvertSize(bytes, bytes, kRecLoad, nullptr), kErrDamaged);
}

// Documents before version 3 cannot hold a picture.
TEST_F(PictureTest, SizeRecordRefusedByOldDocuments) {
  SketchObject* pic = Picture(kTypeFree, {}, 5, 6, 7, 8);
  ASSERT_NE(pic, nullptr);
  for (int32_t version : {1, 2, 3}) {
    SCOPED_TRACE(version);
    const RecContext old{1, version == 1 ? 1 : 4, version};
    uint8_t bytes[16] = {};
    RecordTransfer w = ToFile(pic, bytes, 16, &old);
    EXPECT_EQ(Picture_TransferSize(&w), version < 3 ? kErrCannotStore : kErrNone);
    // A refused write leaves the zeroed buffer untouched; version 3 stores the width 5.
    EXPECT_EQ(Codec_GetI32(bytes), version < 3 ? 0 : 5);
  }
}

// The bounds are the fixed record: 8 bytes of the corners.
TEST_F(PictureTest, BoundsRecordRoundTrips) {
  SketchObject* pic = FreePicture({-10, 20, 300, 400});
  // Starts with other bounds, so the final comparison can only hold if the read set them.
  SketchObject* back = FreePicture({0, 0, 1, 1});
  ASSERT_TRUE(pic && back);
  uint8_t bytes[8] = {};
  RecordTransfer w = ToFile(pic, bytes, 8, &kNative);
  ASSERT_EQ(ObjectKindTable[kKindPicture].fixedRecord(&w), kErrNone);
  RecordTransfer r = FromFile(back, bytes, 8);
  ASSERT_EQ(ObjectKindTable[kKindPicture].fixedRecord(&r), kErrNone);
  EXPECT_EQ(back->bounds, (ShortRect{-10, 20, 300, 400}));
}

// A memory image shorter than the four sizes is refused without reading it.
TEST_F(PictureTest, ShortImageIsDamaged) {
  SketchObject* pic = Picture(kTypeFree, {}, 1, 2, 3, 4);
  ASSERT_NE(pic, nullptr);
  int16_t image[4] = {9, 9, 9, 9};
  // Four 16-bit sizes take 8 bytes, so 7 is one short and 8 just enough. The natural height comes
  // last, so its change from 4 to 9 shows that the image was read to its end.
  for (int32_t length : {0, 7, 8}) {
    SCOPED_TRACE(length);
    RecordTransfer t{};
    t.mode = kRecModeTransfer;
    t.source =
        Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(image), length, &kNative);
    t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(pic));
    EXPECT_EQ(Picture_TransferSize(&t), length < 8 ? kErrDamaged : kErrNone);
    EXPECT_EQ(P(pic)->naturalHeight, length < 8 ? 4 : 9);
  }
}
