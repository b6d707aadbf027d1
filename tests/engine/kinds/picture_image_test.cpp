// The image data of pictures: sizing a picture from its image, the checks
// of metafiles from outside, and the picture records 8000 and 8002 on memory
// streams.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "docio/codec.h"
#include "docio/record.h"
#include "docio/stream.h"
#include "engine/base/prefs.h"
#include "engine/kinds/picture.h"
#include "engine/kinds/picture_data.h"
#include "engine/kinds/picture_record.h"
#include "engine/pending/stand_in.h"
#include "tests/engine/kinds/emf_builder.h"
#include "tests/engine/kinds/picture_test_util.h"
#include "tests/platform/gdi/dib_builder.h"

namespace {

class PictureImageTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    resolution = g_Prefs.resolution;
    g_Prefs.resolution = 96;
    ASSERT_TRUE(Stream_SlotsExist() || Stream_InitSlots());
    ASSERT_EQ(Stream_OpenMemory(0, &stream), kErrNone);
  }
  void TearDown() override {
    Stream_Close(stream, nullptr);
    Stream_FreeMemory(stream);
    g_Prefs.resolution = resolution;
    PictureTest::TearDown();
  }

  static PictureBlock* Block(const std::vector<uint8_t>& bytes) {
    return PictureBlock_New(bytes.data(), bytes.size());
  }
  // The stream's bytes from its start.
  std::vector<uint8_t> Written() {
    uint32_t size = 0;
    Stream_Size(stream, &size);
    std::vector<uint8_t> out(size);
    Stream_Seek(stream, 0, kStreamSeekSet);
    if (size) Stream_Read(stream, out.data(), size);
    Stream_Seek(stream, 0, kStreamSeekSet);
    return out;
  }
  // The bitmaps of the 8002 records written so far, in order.
  std::vector<std::vector<uint8_t>> DibRecords() {
    const std::vector<uint8_t> all = Written();
    std::vector<std::vector<uint8_t>> dibs;
    for (size_t at = 0; at + 8 <= all.size();) {
      const uint32_t length = Codec_GetU32(&all[at]);
      const uint32_t tag = Codec_GetU32(&all[at + 4]);
      if (tag == kPictureDibTag && length >= 12) {
        dibs.emplace_back(all.begin() + at + 20, all.begin() + at + 8 + length);
      }
      at += 8 + length;
    }
    return dibs;
  }
  void WriteRecord(uint32_t tag, const std::vector<uint8_t>& body) {
    ASSERT_EQ(Stream_WriteRecord(stream, uint32_t(body.size()), tag, body.data()), kErrNone);
  }

  int32_t resolution = 0;
  StreamHandle stream = 0;
};

TEST_F(PictureImageTest, SizesFromTheImage) {
  EXPECT_EQ(Render_HimetricToPixels(10000), 378);  // 10 cm at 96 pixels per inch
  EXPECT_EQ(Render_HimetricToPixels(-10000), -377);
  EXPECT_EQ(Render_HimetricToPixels(0), 0);

  SketchObject* pic = FreePicture({10, 20, 30, 40});
  PictureImage metafile = {Block(EmfBytes(10000, 5000)), nullptr, 1, 1};
  Render_SetPictureData(P(pic), &metafile);
  EXPECT_EQ(metafile.metafile, nullptr);  // taken
  EXPECT_EQ(pic->bounds, (ShortRect{10, 20, 388, 209}));
  EXPECT_EQ(P(pic)->width, 378);
  EXPECT_EQ(P(pic)->naturalHeight, 189);

  PictureImage dib = {nullptr, Block(DibBuilder::Info(64, -48, 24).Bytes()), 1, 1};
  Render_SetPictureData(P(pic), &dib);
  EXPECT_EQ(P(pic)->metafile, nullptr);  // the old image is gone
  EXPECT_EQ(pic->bounds, (ShortRect{10, 20, 74, 68}));
  EXPECT_EQ(P(pic)->naturalWidth, 64);

  // An image whose data says nothing keeps the size it came with.
  PictureImage broken = {nullptr, PictureBlock_New(nullptr, 10), 30, 20};
  Render_SetPictureData(P(pic), &broken);
  EXPECT_EQ(pic->bounds, (ShortRect{10, 20, 40, 40}));

  // A frame of no size, a reversed one and one past any page: the picture
  // keeps at least a pixel and at most 30000 a side.
  struct Clamped {
    int32_t frameRight, frameBottom;
    ShortRect bounds;
  } clamped[] = {
      {0, 0, {10, 20, 11, 21}},
      {-5000, 100, {10, 20, 11, 24}},
      {100000000, 2000000, {10, 20, 30010, 30020}},
  };
  for (const Clamped& c : clamped) {
    PictureImage image = {Block(EmfBytes(c.frameRight, c.frameBottom)), nullptr, 0, 0};
    Render_SetPictureData(P(pic), &image);
    EXPECT_EQ(pic->bounds, c.bounds) << c.frameRight << " x " << c.frameBottom;
  }
}

TEST_F(PictureImageTest, MetafileChecks) {
  const std::vector<uint8_t> good = EmfBytes(100, 100, {12, 16});
  EmfHeaderInfo info{};
  ASSERT_EQ(Emf_CheckBytes(good.data(), good.size(), &info), 1);
  EXPECT_EQ(info.frameRight, 100);
  EXPECT_EQ(info.records, 4u);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 4)},
      {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
      {"not a header first",
       [&] {
         auto b = good;
         Codec_PutU32(&b[0], 2);
         return b;
       }()},
      {"no signature",
       [&] {
         auto b = good;
         b[40] = 'X';
         return b;
       }()},
      {"another size stated",
       [&] {
         auto b = good;
         Codec_PutU32(&b[48], uint32_t(b.size() + 4));
         return b;
       }()},
      {"a record of size 0",
       [&] {
         auto b = good;
         Codec_PutU32(&b[88 + 4], 0);
         return b;
       }()},
      {"a record of an odd size",
       [&] {
         auto b = good;
         Codec_PutU32(&b[88 + 4], 13);
         return b;
       }()},
      {"a record past the end",
       [&] {
         auto b = good;
         Codec_PutU32(&b[88 + 4], 4000);
         return b;
       }()},
      {"no end record",
       [&] {
         auto b = good;
         Codec_PutU32(&b[b.size() - 20], 10);
         return b;
       }()},
      {"an end record before the end",
       [&] {
         auto b = good;
         Codec_PutU32(&b[88], 14);
         return b;
       }()},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Emf_CheckBytes(k.bytes.data(), k.bytes.size(), nullptr), 0) << k.what;
  }
  EXPECT_EQ(Emf_CheckBytes(nullptr, 0, nullptr), 0);
}

// A metafile picture is stored as record 8000 (its bytes unchanged), then
// its preview as record 8002; reading takes the metafile and keeps the
// preview that follows it, so writing again gives the same records.
TEST_F(PictureImageTest, MetafileRecordsRoundTrip) {
  SketchObject* pic = FreePicture({0, 0, 50, 50});
  const std::vector<uint8_t> emf = EmfBytes(1000, 1000, {12});
  const std::vector<uint8_t> preview = DibBuilder::Info(4, 4, 24).Bytes();
  PictureBlock* metafile = Block(emf);
  metafile->preview = Block(preview);
  P(pic)->metafile = metafile;

  ASSERT_EQ(Render_WritePicture(stream, P(pic)), kErrNone);
  std::vector<uint8_t> record(8);
  Codec_PutU32(&record[0], uint32_t(emf.size()));
  Codec_PutU32(&record[4], kPictureEmfTag);
  record.insert(record.end(), emf.begin(), emf.end());
  const std::vector<uint8_t> all = Written();
  ASSERT_GE(all.size(), record.size());
  EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.begin() + record.size()), record);
  EXPECT_EQ(DibRecords(), std::vector<std::vector<uint8_t>>{preview});

  SketchObject* copy = FreePicture({0, 0, 50, 50});
  EXPECT_EQ(Render_ReadPictureRecord(stream, P(copy)), kErrNone);
  ASSERT_NE(Picture_Metafile(P(copy)), nullptr);
  const PictureBlock* m = Picture_Metafile(P(copy));
  EXPECT_EQ(std::vector<uint8_t>(PictureBlock_Bytes(m), PictureBlock_Bytes(m) + m->size), emf);
  EXPECT_EQ(Render_ReadPictureRecord(stream, P(copy)), kErrNone);
  ASSERT_NE(m->preview, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(PictureBlock_Bytes(m->preview),
                                 PictureBlock_Bytes(m->preview) + m->preview->size),
            preview);
  EXPECT_EQ(Render_ReadPictureRecord(stream, P(copy)), kErrEndOfStream);
  Render_FreePictureData(P(copy));

  // A bitmap picture is its record 8002 alone; a picture without an image
  // writes nothing.
  Stream_FreeMemory(stream);
  ASSERT_EQ(Stream_OpenMemory(0, &stream), kErrNone);
  Render_FreePictureData(P(pic));
  P(pic)->dib = Block(preview);
  EXPECT_EQ(Render_WritePicture(stream, P(pic)), kErrNone);
  EXPECT_EQ(DibRecords().size(), 1u);
  Render_FreePictureData(P(pic));
  EXPECT_EQ(Render_WritePicture(stream, P(pic)), kErrNone);
  EXPECT_EQ(DibRecords().size(), 1u);
  // A bitmap shorter than its header says cannot be stored.
  P(pic)->dib = Block(std::vector<uint8_t>(preview.begin(), preview.end() - 1));
  EXPECT_EQ(Render_WritePicture(stream, P(pic)), kErrNotPossible);
  EXPECT_EQ(DibRecords().size(), 1u);
  Render_FreePictureData(P(pic));
}

// Each read leaves the stream at the record's end, whatever it found.
TEST_F(PictureImageTest, ReadingRecords) {
  std::vector<uint8_t> bad = EmfBytes(1000, 1000);
  bad[40] = 'X';
  WriteRecord(8001, {1, 2, 3, 4});                  // not a picture record
  WriteRecord(kPictureEmfTag, bad);                 // not a metafile
  WriteRecord(kPictureEmfTag, EmfBytes(500, 500));  // taken
  WriteRecord(kPictureEmfTag, EmfBytes(700, 700));  // skipped: the object has one
  Stream_Seek(stream, 0, kStreamSeekSet);
  SketchObject* pic = FreePicture({0, 0, 50, 50});
  EXPECT_EQ(Render_ReadPictureRecord(stream, P(pic)), kErrLongRecord);
  EXPECT_EQ(Render_ReadPictureRecord(stream, P(pic)), kErrNotPossible);
  EXPECT_EQ(P(pic)->metafile, nullptr);
  EXPECT_EQ(Render_ReadPictureRecord(stream, P(pic)), kErrNone);
  ASSERT_NE(P(pic)->metafile, nullptr);
  EXPECT_EQ(Render_ReadPictureRecord(stream, P(pic)), kErrNone);
  EmfHeaderInfo info{};
  const PictureBlock* m = Picture_Metafile(P(pic));
  ASSERT_EQ(Emf_CheckBytes(PictureBlock_Bytes(m), m->size, &info), 1);
  EXPECT_EQ(info.frameRight, 500);
  EXPECT_EQ(Render_ReadPictureRecord(stream, P(pic)), kErrEndOfStream);
  Render_FreePictureData(P(pic));
}

// A record that claims more bytes than the stream holds allocates nothing
// and answers the end of the stream.
TEST_F(PictureImageTest, ClaimsBeyondTheStream) {
  std::vector<uint8_t> header(8);
  Codec_PutU32(&header[0], 0x40000000);
  Codec_PutU32(&header[4], kPictureEmfTag);
  ASSERT_EQ(Stream_Write(stream, header.data(), 8), kErrNone);
  ASSERT_EQ(Stream_Write(stream, EmfBytes(1, 1).data(), 108), kErrNone);
  Stream_Seek(stream, 0, kStreamSeekSet);
  SketchObject* pic = FreePicture({0, 0, 50, 50});
  const int64_t before = Mem_TestCallCount();
  EXPECT_EQ(Render_ReadPictureRecord(stream, P(pic)), kErrEndOfStream);
  EXPECT_LE(Mem_TestCallCount() - before, 1);  // no block of 1 GB
  EXPECT_EQ(P(pic)->metafile, nullptr);
}

// A metafile without a preview gets one at its natural size, doubled until
// it covers the bounds or a side reaches 512 pixels.
TEST_F(PictureImageTest, PreviewSizes) {
  auto himetric = [](int32_t pixels) { return pixels * 2540 / 96; };
  struct Case {
    ShortRect bounds;
    int32_t frameW, frameH;  // pixels
    int32_t w, h;
  } cases[] = {
      {{0, 0, 150, 100}, 100, 60, 200, 120},
      {{0, 0, 1000, 1000}, 100, 60, 800, 480},
      {{0, 0, 50, 50}, 100, 60, 100, 60},
      {{0, 0, 50, 50}, 0, 0, 64, 64},       // no size: doubling from one pixel
      {{0, 0, 50, 50}, -100, -60, 64, 64},  // reversed: the same, and the doubling ends
  };
  for (const Case& k : cases) {
    Stream_FreeMemory(stream);
    ASSERT_EQ(Stream_OpenMemory(0, &stream), kErrNone);
    SketchObject* pic = FreePicture(k.bounds);
    P(pic)->metafile = Block(EmfBytes(himetric(k.frameW), himetric(k.frameH)));
    EXPECT_EQ(Render_WriteDibFromPicture(stream, P(pic)), kErrNone);
    const std::vector<std::vector<uint8_t>> dibs = DibRecords();
    ASSERT_EQ(dibs.size(), 1u);
    const std::vector<uint8_t>& dib = dibs[0];
    ASSERT_GE(dib.size(), 40u);
    EXPECT_EQ(Codec_GetI32(&dib[4]), k.w);
    EXPECT_EQ(std::abs(Codec_GetI32(&dib[8])), k.h);
    Render_FreePictureData(P(pic));
  }
}

}  // namespace
