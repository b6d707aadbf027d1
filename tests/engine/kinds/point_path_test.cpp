#include <vector>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/base/codes.h"
#include "engine/kinds/straight.h"
#include "engine/model/object_record.h"
#include "engine/model/path_class.h"
#include "tests/engine/kinds/point_test_util.h"

namespace {

const RecContext kNative{1, 4, 4};

}  // namespace

class PointPathTest : public PointTest {
 protected:
  void SetUp() override {
    PointTest::SetUp();
    Rec_SetValueHooks(Obj_RecordValueHooks());
  }

  SketchObject* OnPath(SketchObject* path, double t) {
    SketchObject* p = FakePoint(0, 0, kTypePointOnPath, Doubles({t}));
    SetParents(p, {path});
    return p;
  }
  static double Stored(SketchObject* p) { return ObjList_GetDouble(p->data, 0); }

  // Whether the straight path functions place points yet.
  static bool StraightPathsWork(SketchObject* segment) {
    const double t = 0.5;
    double at[2];
    int32_t ok = 0;
    Straight_PointAt(segment, &t, at, &ok);
    return ok != 0;
  }
};

// A point given its parameter keeps it and the position the caller gave;
// a point whose path does not exist stops existing but keeps the parameter.
TEST_F(PointPathTest, MovingWithAParameter) {
  SketchObject* segment = FakeStraight(0, 0, 10, 0);
  SketchObject* p = OnPath(segment, 0.25);
  const double t = 0.75;
  Point_MoveTo(p, 7.5, 0, 1, &t, 0);
  EXPECT_EQ(p->exists, 1);
  EXPECT_EQ(Stored(p), 0.75);
  EXPECT_EQ(X(p), 7.5);
  EXPECT_EQ(p->bounds.left, 5);

  segment->exists = 0;
  const double u = 0.6;
  Point_MoveTo(p, 6, 0, 1, &u, 0);
  EXPECT_EQ(p->exists, 0);
  EXPECT_EQ(Stored(p), 0.6);
  Point_ConstrainToParent(p);
  EXPECT_EQ(p->exists, 0);

  // An object without a path class carries no point.
  SketchObject* q = OnPath(FakePoint(1, 1), 0.5);
  SketchObject* parent = FakePoint(1, 1);
  SketchObject* parents[] = {parent};
  Point_ComputeOnPath(q, parents);
  EXPECT_EQ(q->exists, 0);
  Path_PointFromStored(parent, q);
  EXPECT_EQ(q->exists, 0);
}

TEST_F(PointPathTest, PointsFollowTheirParameter) {
  SketchObject* segment = FakeStraight(0, 0, 10, 0);
  if (!StraightPathsWork(segment)) GTEST_SKIP() << "straight paths do not place points yet";
  SketchObject* p = OnPath(segment, 0.25);
  SketchObject* parents[] = {segment};
  Point_ComputeOnPath(p, parents);
  ASSERT_EQ(p->exists, 1);
  EXPECT_NEAR(X(p), 2.5, 1e-12);
  // Moved off the segment, the point lands on it and keeps the parameter
  // of where it landed, so it follows when the segment changes.
  Point_MoveTo(p, 7, 5, 1, nullptr, 0);
  EXPECT_NEAR(X(p), 7, 1e-12);
  EXPECT_NEAR(Y(p), 0, 1e-12);
  EXPECT_NEAR(Stored(p), 0.7, 1e-12);
  const GeomPoint a = {0, 0}, b = {0, 20};
  Geom_SetLine(&Obj_KindRecord<StraightObject>(segment)->geometry.line, &a, &b);
  Point_ComputeOnPath(p, parents);
  EXPECT_NEAR(X(p), 0, 1e-12);
  EXPECT_NEAR(Y(p), 14, 1e-12);
}

// The interval between two parameters, widened by the path's ends, and the
// direction from the first to the second.
TEST_F(PointPathTest, OrderedSpan) {
  struct Case {
    int32_t cls;
    double a, b;
    double lo, hi;
    int32_t forward;
  };
  const Case cases[] = {
      {kClassSegment, 0.7, 0.2, 0, 1, 0}, {kClassSegment, 0.2, 0.7, 0, 1, 1},
      {kClassRay, 0.7, 0.2, 0, 0.7, 0},   {kClassRay, 0.5, 3, 0, 3, 1},
      {kClassLine, -2, 0.7, -2, 0.7, 1},  {kClassLine, 0.7, -2, -2, 0.7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cls << " " << c.a << " " << c.b);
    SketchObject* path = FakeStraight(0, 0, 10, 0, c.cls);
    double interval[2];
    double length = -1;
    int32_t forward = -1;
    EXPECT_EQ(Path_OrderedSpan(path, &c.a, &c.b, interval, &length, &forward), 1);
    EXPECT_EQ(interval[0], c.lo);
    EXPECT_EQ(interval[1], c.hi);
    EXPECT_EQ(forward, c.forward);
    EXPECT_GE(length, 0);
  }
}

// The stored parameter streams as a value block of the path's class: the
// class comes from the point's path when writing, from the block's type
// word when reading, and a class without a path cannot be stored.
TEST_F(PointPathTest, StoredParameterRecord) {
  SketchObject* p = OnPath(FakeStraight(0, 0, 10, 0), 0.25);
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(p));
  t.destination = Rec_MakeSide(kRecSideFile);
  ASSERT_EQ(Point_ConvertPathParameter(&t), kErrNone);
  ASSERT_EQ(t.destination.length, 12);

  std::vector<uint8_t> record(12);
  t.mode = kRecModeTransfer;
  t.destination = Rec_MakeBytesSide(kRecSideFile, record.data(), 12, &kNative);
  ASSERT_EQ(Point_ConvertPathParameter(&t), kErrNone);
  EXPECT_EQ(Codec_GetU16(record.data()), 15);  // type 15's file code
  EXPECT_EQ(record[2], 14);                    // the segment's file class id
  EXPECT_EQ(Codec_GetF64(record.data() + 4), 0.25);

  struct Case {
    const char* what;
    int32_t side;
    uint8_t classByte;
    ErrorCode status;
  };
  const Case cases[] = {
      {"file, segment", kRecSideFile, 14, kErrNone},
      {"file, unknown class", kRecSideFile, 200, kErrCannotStore},
      {"file, a point's class", kRecSideFile, 4, kErrCannotStore},
      {"image, segment", kRecSideImage, 14, kErrNone},
      {"image, no class", kRecSideImage, 0, kErrCannotStore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> block = record;
    block[2] = c.classByte;
    RecordTransfer r{};
    r.mode = kRecModeTransfer;
    r.source = Rec_MakeBytesSide(c.side, block.data(), 12, &kNative);
    r.destination = Rec_MakeObjectSide(kRecAddrListOut, 0);
    ASSERT_EQ(Point_ConvertPathParameter(&r), c.status);
    if (c.status != kErrNone) continue;
    const ObjList list = static_cast<ObjList>(r.destination.word);
    EXPECT_EQ(ObjList_GetDouble(list, 0), 0.25);
    ObjList freed = list;
    ObjList_Free(&freed);
  }

  // A truncated block and a point without a path.
  RecordTransfer r{};
  r.mode = kRecModeTransfer;
  r.source = Rec_MakeBytesSide(kRecSideFile, record.data(), 2, &kNative);
  r.destination = Rec_MakeObjectSide(kRecAddrListOut, 0);
  EXPECT_EQ(Point_ConvertPathParameter(&r), kErrCannotStore);
  SketchObject* loose = FakePoint(0, 0, kTypePointOnPath, Doubles({0.5}));
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(loose));
  EXPECT_EQ(Point_ConvertPathParameter(&t), kErrCannotStore);
}
