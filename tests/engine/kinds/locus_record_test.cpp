// The kind data record of loci and plots (record 2306): its bytes, what a
// read refuses or bounds, the round trip through an image into a new
// object; and creation and resizing of loci with memory running out.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/engine/kinds/locus_test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;

const RecContext kNative{1, 4, 4};
const RecContext kCompact{1, 1, 1};

Bytes Record(double t0, double t1, uint32_t count, uint16_t form, uint16_t endKind, uint16_t points,
             size_t length = kLocusRecordBytes) {
  Bytes b(length, 0);
  Codec_PutF64(b.data(), t0);
  Codec_PutF64(b.data() + 8, t1);
  Codec_PutU32(b.data() + 16, count);
  Codec_PutU16(b.data() + 20, form);
  Codec_PutU16(b.data() + 22, endKind);
  Codec_PutU16(b.data() + 24, points);
  return b;
}

// The fields of a kind data image.
struct Image {
  double t0, t1;
  int32_t form, count, endKind, points;
};

}  // namespace

class LocusRecordTest : public LocusTest {
 protected:
  // The object's record as the writer stores it.
  static ErrorCode Write(SketchObject* o, const RecContext& context, Bytes* out) {
    RecordTransfer t{};
    t.mode = kRecModeSizeQuery;
    t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(o));
    t.destination = Rec_MakeSide(kRecSideFile);
    t.destination.context = context;
    ErrorCode status = Locus_TransferKindData(&t);
    if (status != kErrNone) return status;
    out->assign(static_cast<size_t>(t.destination.length), 0xEE);
    t.mode = kRecModeTransfer;
    t.destination =
        Rec_MakeBytesSide(kRecSideFile, out->data(), static_cast<int32_t>(out->size()), &context);
    return Locus_TransferKindData(&t);
  }

  // The record read into an image as the sketch reader reads it.
  static ErrorCode Read(Bytes record, const RecContext& context, Image* image) {
    RecordTransfer t{};
    t.mode = kRecModeSizeQuery;
    t.source = Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()),
                                 &context);
    t.destination = Rec_MakeSide(kRecSideImage);
    ErrorCode status = Locus_TransferKindData(&t);
    if (Rec_IsFatalStatus(status)) return status;
    EXPECT_EQ(t.destination.length, static_cast<int32_t>(kLocusImageBytes));
    uint8_t bytes[kLocusImageBytes] = {};
    t.mode = kRecModeTransfer;
    t.source = Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()),
                                 &context);
    t.destination = Rec_MakeBytesSide(kRecSideImage, bytes, sizeof bytes, nullptr);
    status = Locus_TransferKindData(&t);
    std::memcpy(image, bytes, sizeof *image);
    return status;
  }
};

// A locus writes its domain, count, form, end kind and drawing as the
// record's table says, the reserved bytes zero; the record reads back to
// the same fields, and a new object made from them writes the same bytes.
TEST_F(LocusRecordTest, TheRecordRoundTrips) {
  SketchObject* segment = Make(kTypeSegment, {Point(0, 0), Point(90, 0)});
  SketchObject* locus = MidpointLocus(segment, On(segment, {0.5}), Point(0, 60), 123);
  Of(locus)->drawnAsPoints = 1;
  Of(locus)->t0 = 0.125;
  Bytes stored;
  ASSERT_EQ(Write(locus, kNative, &stored), kErrNone);
  EXPECT_EQ(stored, Record(0.125, 1, 123, kLocusFormLocus, kPathTwoEnds, 1));

  Image image{};
  ASSERT_EQ(Read(stored, kNative, &image), kErrNone);
  EXPECT_EQ(image.t0, 0.125);
  EXPECT_EQ(image.count, 123);
  EXPECT_EQ(image.points, 1);

  // A plot read back from its record keeps its stored domain and count.
  SketchObject* plot = Plot(Function("x"), System(0, 0, 1, 1), -2, 3, 40);
  Of(plot)->endKind = kPathOneEnd;
  ASSERT_EQ(Write(plot, kNative, &stored), kErrNone);
  ASSERT_EQ(Read(stored, kNative, &image), kErrNone);
  const CreationDescriptor d = {kTypeFunctionPlot, 0, 0, kKindLocus, 1, kClassPlot, 0};
  ObjCreationStatus created = 0;
  SketchObject* again = Obj_CreateFromDescriptor(
      &d, &image, List({Parents(plot)[0], Parents(plot)[1]}), 0, nullptr, &created, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Of(again)->t0, -2);
  EXPECT_EQ(Of(again)->sampleCount, 40);
  EXPECT_EQ(Of(again)->endKind, kPathOneEnd);
  Bytes rewritten;
  ASSERT_EQ(Write(again, kNative, &rewritten), kErrNone);
  EXPECT_EQ(rewritten, stored);
}

// What a read refuses, bounds or warns of.
TEST_F(LocusRecordTest, ReadsAreChecked) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    Bytes record;
    const RecContext* context;
    ErrorCode status;
    int32_t form, count, points;
  };
  const Case cases[] = {
      {"a plot", Record(-1, 1, 600, 2, 3, 0), &kNative, kErrNone, 2, 600, 0},
      {"drawn as points: nonzero is 1", Record(-1, 1, 50, 4, 1, 7), &kNative, kErrNone, 4, 50, 1},
      {"a count past the ceiling", Record(0, 1, 0xFFFFFFFF, 4, 1, 0), &kNative, kErrNone, 4,
       kLocusSampleCeiling, 0},
      {"longer", Record(0, 1, 50, 4, 1, 0, 40), &kNative, kErrLongRecord, 4, 50, 0},
      {"shorter", Record(0, 1, 50, 4, 1, 0, 31), &kNative, kErrDamaged, 0, 0, 0},
      {"a form past a locus", Record(0, 1, 50, 5, 1, 0), &kNative, kErrDroppedObject, 0, 0, 0},
      {"a form past a locus, compact", Record(0, 1, 50, 9, 1, 0), &kCompact, kErrNone, 4, 50, 0},
      {"an end kind past a line", Record(0, 1, 50, 4, 4, 0), &kNative, kErrDroppedObject, 0, 0, 0},
      {"no number", Record(nan, 1, 50, 4, 1, 0), &kNative, kErrDroppedObject, 0, 0, 0},
      {"infinite", Record(0, inf, 50, 4, 1, 0), &kNative, kErrDroppedObject, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image image{};
    EXPECT_EQ(Read(c.record, *c.context, &image), c.status);
    if (Rec_IsFatalStatus(c.status) || c.status == kErrDroppedObject) continue;
    EXPECT_EQ(image.form, c.form);
    EXPECT_EQ(image.count, c.count);
    EXPECT_EQ(image.points, c.points);
  }

  // The init bounds a stored count by the maximum before it allocates.
  Image image{};
  ASSERT_EQ(Read(Record(0, 1, 0xFFFFFFFF, 4, 1, 0), kNative, &image), kErrNone);
  SketchObject* segment = Make(kTypeSegment, {Point(0, 0), Point(90, 0)});
  SketchObject* driver = On(segment, {0.5});
  SketchObject* s = Make(kTypeSegment, {driver, Point(0, 60)});
  SketchObject* m = Make(kTypeMidpoint, {s});
  const CreationDescriptor d = {kTypeLocus, 0, 0, kKindLocus, 1, kClassPathLocus, 0};
  ObjCreationStatus created = 0;
  SketchObject* locus = Obj_CreateFromDescriptor(&d, &image, List({m, segment, driver, s, m}), 0,
                                                 nullptr, &created, 0);
  ASSERT_NE(locus, nullptr);
  EXPECT_EQ(Of(locus)->sampleCount, 10000);
}

// Creating a locus, resizing its buffer and recomputing it with memory
// running out at any allocation leave nothing behind: no object, or the
// former count and samples.
TEST_F(LocusRecordTest, OutOfMemoryLeavesNothingBehind) {
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(100, 100), Point(150, 100)});
  SketchObject* driver = On(circle, {1, 0});
  SketchObject* s = Make(kTypeSegment, {driver, Point(300, 60)});
  SketchObject* m = Make(kTypeMidpoint, {s});
  const size_t before = Objects().size();
  SketchObject* locus = nullptr;
  const int64_t failures = ForEachFailingAllocation(
      [&] {
        if (locus) Obj_DestroyWithDependants(locus);
        locus = nullptr;
      },
      [&] {
        locus = Make(kTypeLocus, {m, circle, driver, s, m});
        return locus ? 0 : 1;
      },
      [&](int32_t) {
        EXPECT_EQ(Objects().size(), before);
        CheckGraph();
      });
  EXPECT_GT(failures, 0);
  ASSERT_NE(locus, nullptr);

  const std::vector<LocusSample> samples = Samples(locus);
  const int64_t resizeFailures = ForEachFailingAllocation(
      [] {}, [&] { return Locus_SetSampleCount(locus, 5000) ? 0 : 1; },
      [&](int32_t) {
        EXPECT_EQ(Of(locus)->sampleCount, 300);
        const std::vector<LocusSample> kept = Samples(locus);
        ASSERT_EQ(kept.size(), samples.size());
        EXPECT_EQ(std::memcmp(kept.data(), samples.data(), kept.size() * sizeof(LocusSample)), 0);
      });
  EXPECT_GT(resizeFailures, 0);
  EXPECT_EQ(Of(locus)->sampleCount, 5000);
  // Recomputing allocates nothing.
  Mem_TestFailReset();
  Obj_Recompute(locus, nullptr, 1);
  EXPECT_EQ(Mem_TestCallCount(), 0);
  EXPECT_EQ(locus->exists, 1);
}
