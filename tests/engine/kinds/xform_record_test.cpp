// The stored form of the fixed parameters of transformed images: round
// trips through both file forms, the header, the scaling of distances and
// records that are short, long, of an unknown type or random.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "docio/codec.h"
#include "engine/base/prefs.h"
#include "engine/kinds/xform.h"
#include "engine/model/object_record.h"
#include "tests/engine/kinds/point_test_util.h"

namespace {

// In the native form the body is as large as the blocks in memory. The compact form holds
// recordWords words instead and leaves out the shown values and units, which are rebuilt on
// loading.
const RecContext kNative{1, 4, 4};
const RecContext kCompact{1, 1, 4};

// Variants with fixed parameters; their construction type is variant + 20.
constexpr int32_t kFixedVariants[] = {1, 2, 3, 5, 6, 7, 8, 11, 14};

}  // namespace

// Fixture that builds images with known parameters and passes them through Xform_TransferParams:
// as a size query, from object to bytes, or from bytes to a new data list. It owns the lists and
// frees them at the end.
class XformRecordTest : public PointTest {
 protected:
  void SetUp() override {
    PointTest::SetUp();
    Rec_SetValueHooks(Obj_RecordValueHooks());
    // The resolution is global and outlives the test, so it is saved here and put back in
    // TearDown. At 100 pixels to the inch, 2 inches are 200 pixels in memory.
    savedResolution_ = g_Prefs.resolution;
    g_Prefs.resolution = 100;
    sketch->prefs.angleUnit = 1;
    sketch->prefs.distanceUnit = 2;  // inches
  }
  void TearDown() override {
    g_Prefs.resolution = savedResolution_;
    // Frees each list handed to Keep, those built by Params as well as those returned by Load.
    for (ObjList& l : lists_) ObjList_Free(&l);
    PointTest::TearDown();
  }

  // The data list of a variant's blocks: angle 30 degrees, ratio 1.5,
  // distance 2 inches, vertical distance 1 inch, in memory form.
  ObjList Params(int32_t variant) {
    // The variant's source flags decide which blocks are present. Their order, angle, ratio,
    // distance and vertical distance, is the layout that the transfers read and write.
    const uint32_t flags = XformVariantTable[variant].sources;
    ObjList list = 0;
    // Adds two words and writes the double over them, counting back from the new end.
    auto put = [&](double v) {
      ObjList_AppendWord(&list, 0);
      ObjList_AppendWord(&list, 0);
      uint16_t n;
      ObjList_GetCount(list, &n);
      ObjList_SetDouble(list, n - 2u, v);
    };
    auto word = [&](uint32_t w) { ObjList_AppendWord(&list, w); };
    if (flags & kXformSrcAngleFixed) {
      // The sine of a 30 degree entry, negated because y grows downwards. The shown 30 and the
      // unit word 1 for degrees follow the cosine.
      put(-0.5);
      put(std::cos(kGeomPi / 6));
      put(30);
      word(1);
      word(0);
    }
    if (flags & kXformSrcRatioFixed) put(1.5);
    if (flags & kXformSrcDistanceFixed) {
      // 2 inches at the test's resolution of 100, followed by the shown value 2, unit 2 for inches
      // and a filler.
      put(200);
      put(2);
      word(2);
      word(0);
    }
    if (flags & kXformSrcVerticalFixed) {
      put(100);
      put(1);
      word(2);
      word(0);
    }
    return list;
  }

  SketchObject* Image(int32_t variant) {
    return FakePoint(0, 0, variant + 20, Keep(Params(variant)));
  }

  // Returns the handle it was given, so a call can be wrapped around the place where the list is
  // made.
  ObjList Keep(ObjList list) {
    lists_.push_back(list);
    return list;
  }

  // Asks how long the result would be. The destination only describes the wanted form, and the
  // answer comes back in its length, so no buffer is needed.
  static int32_t SizeTowards(SketchObject* o, int32_t variant, RecSide destination) {
    RecordTransfer t{};
    t.mode = kRecModeSizeQuery;
    t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(o));
    t.destination = destination;
    EXPECT_EQ(Xform_TransferParams(&t, variant), kErrNone);
    return t.destination.length;
  }

  // The record has to have its full size beforehand, because that size is passed as the room
  // available and the vector is not grown here.
  static ErrorCode Store(SketchObject* o, int32_t variant, std::vector<uint8_t>* record,
                         const RecContext* context, int32_t kind = kRecSideFile) {
    RecordTransfer t{};
    t.mode = kRecModeTransfer;
    t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(o));
    t.destination =
        Rec_MakeBytesSide(kind, record->data(), static_cast<int32_t>(record->size()), context);
    return Xform_TransferParams(&t, variant);
  }

  ErrorCode Load(std::vector<uint8_t>& record, int32_t variant, const RecContext* context,
                 ObjList* list, int32_t kind = kRecSideFile) {
    RecordTransfer t{};
    t.mode = kRecModeTransfer;
    t.source = Rec_MakeBytesSide(kind, record.data(), static_cast<int32_t>(record.size()), context);
    // No list exists yet: the transfer makes one and leaves its handle in the side's word. It is
    // kept whatever the status, so that a failed load is cleaned up too.
    t.destination = Rec_MakeObjectSide(kRecAddrListOut, 0);
    const ErrorCode status = Xform_TransferParams(&t, variant);
    *list = Keep(static_cast<ObjList>(t.destination.word));
    return status;
  }

 private:
  int32_t savedResolution_ = 0;
  std::vector<ObjList> lists_;
};

TEST_F(XformRecordTest, SizesOfEverySide) {
  for (int32_t v : kFixedVariants) {
    SCOPED_TRACE(v);
    SketchObject* o = Image(v);
    const XformVariant& row = XformVariantTable[v];
    // Words are 4 bytes. The native file and the image add a 4 byte header to this, while a list
    // in memory has none.
    const int32_t memory = static_cast<int32_t>(Xform_VariantMemoryWords(row) * 4);
    EXPECT_EQ(SizeTowards(o, v, Rec_MakeObjectSide(kRecAddrListOut, 0)), memory);
    EXPECT_EQ(SizeTowards(o, v, Rec_MakeBytesSide(kRecSideImage, nullptr, -1, &kNative)),
              memory + 4);
    EXPECT_EQ(SizeTowards(o, v, Rec_MakeBytesSide(kRecSideFile, nullptr, -1, &kNative)),
              memory + 4);
    EXPECT_EQ(SizeTowards(o, v, Rec_MakeBytesSide(kRecSideFile, nullptr, -1, &kCompact)),
              static_cast<int32_t>(row.recordWords * 4 + 4));
  }
}

TEST_F(XformRecordTest, RoundTripsThroughBothFileFormsAndAnImage) {
  struct Form {
    const char* name;
    int32_t kind;
    const RecContext* context;
  };
  for (const Form& form :
       {Form{"compact", kRecSideFile, &kCompact}, Form{"native", kRecSideFile, &kNative},
        Form{"image", kRecSideImage, &kNative}}) {
    for (int32_t v : kFixedVariants) {
      SCOPED_TRACE(testing::Message() << form.name << " variant " << v);
      SketchObject* o = Image(v);
      const XformVariant& row = XformVariantTable[v];
      // Compares addresses, so the table has to point at kCompact itself and not at a copy with
      // equal values.
      const bool compact = form.context == &kCompact;
      const uint32_t body = compact ? row.recordWords * 4 : Xform_VariantMemoryWords(row) * 4;
      // The filler 0xEE makes bytes that were never written stand out, such as the header bytes
      // expected to be 0.
      std::vector<uint8_t> record(body + 4, 0xEE);
      ASSERT_EQ(Store(o, v, &record, form.context, form.kind), kErrNone);
      // Files store the construction type less 4: variant 1 has type 21 and is written as 17. An
      // image record keeps 21.
      const uint32_t code = static_cast<uint32_t>(v + 20 - 4);
      if (compact) {
        // The compact header is one byte of code, one byte of body length and two zero bytes. The
        // native one is a 16 bit code and a 16 bit zero.
        EXPECT_EQ(record[0], code);
        EXPECT_EQ(record[1], body);
        EXPECT_EQ(record[2], 0);
        EXPECT_EQ(record[3], 0);
      } else {
        EXPECT_EQ(Codec_GetU16(record.data()),
                  form.kind == kRecSideFile ? code : static_cast<uint32_t>(v + 20));
        EXPECT_EQ(Codec_GetU16(record.data() + 2), 0);
      }
      ObjList back = 0;
      ASSERT_EQ(Load(record, v, form.context, &back, form.kind), kErrNone);
      const uint32_t words = Xform_VariantMemoryWords(row);
      // A double takes two words, hence the step of 2. The unit and filler pair is walked in the
      // same way.
      for (uint32_t cell = 0; cell + 1 < words; cell += 2) {
        // Every double of the blocks comes back, the shown angle recomputed.
        const double want = ObjList_GetDouble(o->data, cell);
        const double got = ObjList_GetDouble(back, cell);
        if (std::isnan(want)) continue;
        EXPECT_NEAR(got, want, 1e-9) << "cell " << cell;
      }
    }
  }
}

TEST_F(XformRecordTest, UpwardVerticalDistanceIsStoredNegatedForTheRectangularVariants) {
  // These are the two variants in the list with a fixed vertical distance in a rectangular
  // translation; the sideways part is fixed in variant 1 and measured in variant 3.
  for (int32_t v : {1, 3}) {
    SCOPED_TRACE(v);
    SketchObject* o = Image(v);
    std::vector<uint8_t> record(4 + XformVariantTable[v].recordWords * 4);
    ASSERT_EQ(Store(o, v, &record, &kCompact), kErrNone);
    const size_t at = record.size() - 8;  // the vertical distance is the last block
    // Files hold distances in ninety-sixths of an inch. The 100 pixels are 1 inch, so 96, with the
    // sign changed because up is negative y.
    EXPECT_DOUBLE_EQ(Codec_GetF64(record.data() + at), -96);
    if (v == 1) {
      EXPECT_DOUBLE_EQ(Codec_GetF64(record.data() + 4), 192);  // 2 inches across
    }
  }
  // Read back at another resolution, the same ninety-sixths are the same
  // inches in other pixels.
  SketchObject* o = Image(1);
  // The header and two doubles, the sideways distance and the vertical one.
  std::vector<uint8_t> record(4 + 8 + 8);
  ASSERT_EQ(Store(o, 1, &record, &kCompact), kErrNone);
  // The stored 192 is 2 inches, which at 200 pixels to the inch has to load as 400. The stored -96
  // comes back as +200, its sign turned again. TearDown restores the resolution.
  g_Prefs.resolution = 200;
  ObjList back = 0;
  ASSERT_EQ(Load(record, 1, &kCompact, &back), kErrNone);
  EXPECT_DOUBLE_EQ(ObjList_GetDouble(back, 0), 400);
  EXPECT_DOUBLE_EQ(ObjList_GetDouble(back, 2), 2);  // shown in the sketch's inches
  EXPECT_EQ(ObjList_GetWord(back, 4), 2u);
  EXPECT_DOUBLE_EQ(ObjList_GetDouble(back, 6), 200);
}

TEST_F(XformRecordTest, CompactAngleShowsTheEnteredAngle) {
  for (double degrees : {30.0, 150.0, -150.0, -30.0, 90.0, 0.0}) {
    SCOPED_TRACE(degrees);
    const double a = degrees * kGeomRadiansPerDegree;
    std::vector<uint8_t> record(4 + 16);
    // Type 31 belongs to variant 11, whose compact body is a sine and a cosine, 16 bytes.
    record[0] = 31 - 4;
    record[1] = 16;
    Codec_PutF64(record.data() + 4, -std::sin(a));
    Codec_PutF64(record.data() + 12, std::cos(a));
    ObjList back = 0;
    ASSERT_EQ(Load(record, 11, &kCompact, &back), kErrNone);
    // The shown angle is not in the record and has to be worked out from both numbers. For 30 and
    // 150 degrees the sine is -0.5 alike, and only the sign of the cosine tells them apart.
    EXPECT_NEAR(ObjList_GetDouble(back, 4), degrees, 1e-9);
    EXPECT_EQ(ObjList_GetWord(back, 6), 1u);
  }
}

TEST_F(XformRecordTest, ShortLongAndDamagedRecords) {
  SketchObject* o = Image(5);
  // Variant 5 has an angle and a distance: sine, cosine and length make 24 bytes after the header.
  std::vector<uint8_t> good(4 + 24);
  ASSERT_EQ(Store(o, 5, &good, &kCompact), kErrNone);
  struct Case {
    const char* name;
    size_t length;
    uint8_t code;
    ErrorCode status;
  };
  // Below 4 bytes even the header is incomplete, which counts as damage. From 4 up to the full 28
  // the record is merely short: 13 bytes end inside the cosine. Code 21 is the right one for
  // variant 5, type 25 less 4.
  const Case cases[] = {
      {"empty", 0, 21, kErrDamaged},           {"header cut", 3, 21, kErrDamaged},
      {"header only", 4, 21, kErrShortRecord}, {"cut in the angle", 13, 21, kErrShortRecord},
      {"longer", 40, 21, kErrLongRecord},      {"unknown type", 28, 200, kErrDroppedObject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> record(c.length, 0);
    // Copies as much of the good record as fits. The extra bytes of the longer case stay 0.
    for (size_t i = 0; i < c.length && i < good.size(); ++i) record[i] = good[i];
    if (!record.empty()) record[0] = c.code;
    ObjList back = 0;
    EXPECT_EQ(Load(record, 5, &kCompact, &back), c.status);
  }

  // Random records of random lengths in both forms: no crash, no read past
  // the bytes (the sanitizers watch), a data list of the memory size or none.
  uint32_t seed = 7;
  // A fixed seed gives the same sequence on each run, so a failure can be repeated. Unsigned
  // overflow wraps by definition, and the upper 16 bits are the ones handed out.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int i = 0; i < 2000; ++i) {
    // The 9 is the number of entries in kFixedVariants and has to follow it if the list changes.
    const int32_t v = kFixedVariants[next() % 9];
    std::vector<uint8_t> record(next() % 80);
    for (uint8_t& b : record) b = static_cast<uint8_t>(next());
    ObjList back = 0;
    const ErrorCode status = Load(record, v, (i & 1) ? &kCompact : &kNative, &back);
    if (back) {
      // A list that is handed out has to hold at least the variant's full memory size, however
      // short the record was. Without a list the status has to be fatal or report a dropped
      // object.
      uint16_t n;
      EXPECT_GE(ObjList_GetCount(back, &n), Xform_VariantMemoryWords(XformVariantTable[v]));
    } else {
      EXPECT_TRUE(Rec_IsFatalStatus(status) || status == kErrDroppedObject) << status;
    }
  }
}

TEST_F(XformRecordTest, ParametricColourDataRoundTrip) {
  ObjList data = 0;
  // Five words, 20 bytes, with doubles at words 1 and 3. The 4 byte header brings the record to
  // 24.
  for (int i = 0; i < 5; ++i) ObjList_AppendWord(&data, 0);
  ObjList_SetWord(data, 0, 0x31);
  ObjList_SetDouble(data, 1, -2.5);
  ObjList_SetDouble(data, 3, 7.25);
  SketchObject* o = FakePoint(0, 0, 79, Keep(data));
  for (const RecContext* context : {&kCompact, &kNative}) {
    std::vector<uint8_t> record(24);
    RecordTransfer t{};
    t.mode = kRecModeTransfer;
    t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(o));
    t.destination = Rec_MakeBytesSide(kRecSideFile, record.data(), 24, context);
    ASSERT_EQ(Xform_ConvertColourData(&t), kErrNone);
    // Memory word w lies at byte 4 + 4 * w in both forms: the plain word at 4 and the doubles at 8
    // and 16.
    EXPECT_EQ(Codec_GetU32(record.data() + 4), 0x31u);
    EXPECT_EQ(Codec_GetF64(record.data() + 8), -2.5);
    EXPECT_EQ(Codec_GetF64(record.data() + 16), 7.25);
    RecordTransfer r{};
    r.mode = kRecModeTransfer;
    r.source = Rec_MakeBytesSide(kRecSideFile, record.data(), 24, context);
    r.destination = Rec_MakeObjectSide(kRecAddrListOut, 0);
    ASSERT_EQ(Xform_ConvertColourData(&r), kErrNone);
    ObjList back = Keep(static_cast<ObjList>(r.destination.word));
    EXPECT_EQ(ObjList_GetWord(back, 0), 0x31u);
    EXPECT_EQ(ObjList_GetDouble(back, 3), 7.25);
  }
}
