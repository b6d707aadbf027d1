/*
 * Checks that a point's position and pixel box stay in step when it is moved, mapped, loaded from
 * a record or swapped with a saved position, and that unit points also keep their stored distance
 * in step. Unit points are put back on their axis after a move or a mapping, so they need their
 * parents set first. The record test uses one transfer function for size query, save, load and
 * swap; the mode and the two sides choose what happens.
 */
#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/base/codes.h"
#include "tests/engine/kinds/point_test_util.h"

namespace {

const RecContext kNative{1, 4, 4};

// A mapping handles count points stored as x, y pairs. This one adds (5, 7) and ignores its
// parameters, which is why the tests can pass a null pointer for them.
void Shift(const double* source, double* destination, int32_t count, const XformParams*) {
  for (int32_t i = 0; i < count; ++i) {
    destination[2 * i] = source[2 * i] + 5;
    destination[2 * i + 1] = source[2 * i + 1] + 7;
  }
}

}  // namespace

class PointMoveTest : public PointTest {
 protected:
  // The point starts at (0, 0) whatever d is. Nothing is computed here, so its position has no
  // meaning until it is moved or mapped.
  SketchObject* Constrained(int32_t type, SketchObject* parent, double d) {
    SketchObject* p = FakePoint(0, 0, type, Doubles({d}));
    SetParents(p, {parent});
    return p;
  }
  static double Distance(SketchObject* p) { return ObjList_GetDouble(p->data, 0); }
};

// Unit points keep their axis direction and at least 0.1 pixels from the
// reference; the distance they keep is stored.
TEST_F(PointMoveTest, UnitPointsStayOnTheirAxis) {
  SketchObject* origin = FakePoint(100, 100);
  SketchObject* h = Constrained(kTypeHorizontalUnitPoint, origin, 40);
  SketchObject* v = Constrained(kTypeVerticalUnitPoint, origin, 40);
  auto* vAxis = New<AxisObject>(kKindAxis, 33, 62);
  vAxis->originX = 10;
  vAxis->originY = 20;
  vAxis->horizontal = 0;
  // This point is measured from the origin of v, not from v itself: v ends at y = 99.9 before this
  // one is moved, yet the expected y is 100.
  SketchObject* onV = Constrained(kTypeUnitOfUnitPointOwn, v, 5);
  SketchObject* onAxis = Constrained(kTypeUnitOfAxisOwn, &vAxis->header, 5);
  struct Case {
    const char* what;
    SketchObject* point;
    double toX, toY;
    double x, y, d;
  };
  // A move keeps only the part along the axis: (130, 70) becomes (130, 100) for h, at distance 130
  // - 100 = 30. On the wrong side the distance is held at 0.1, not mirrored: x = 90 would give -10
  // and becomes 100.1. Each move overwrites the stored distance, so reusing a point does no harm.
  const Case cases[] = {
      {"horizontal, off its axis", h, 130, 70, 130, 100, 30},
      {"horizontal, left of the origin", h, 90, 100, 100.1, 100, 0.1},
      {"vertical, off its axis", v, 130, 70, 100, 70, 30},
      {"vertical, below the origin", v, 100, 120, 100, 99.9, 0.1},
      {"beside a vertical unit point", onV, 160, 50, 160, 100, 60},
      {"beside a vertical axis", onAxis, 30, 90, 30, 20, 20},
      {"beside a vertical axis, left of it", onAxis, -30, 90, 10.1, 20, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Point_MoveTo(c.point, c.toX, c.toY, 1, nullptr, 0);
    EXPECT_EQ(c.point->exists, 1);
    EXPECT_NEAR(X(c.point), c.x, 1e-9);
    EXPECT_NEAR(Y(c.point), c.y, 1e-9);
    EXPECT_NEAR(Distance(c.point), c.d, 1e-9);
    EXPECT_EQ(c.point->bounds.left, Geom_ToPixel(c.x) - 3);
  }
  // Without its origin a unit point does not exist.
  origin->exists = 0;
  Point_MoveTo(h, 130, 100, 1, nullptr, 0);
  EXPECT_EQ(h->exists, 0);
}

// A free point just moves; a mapped point lands where the mapping puts it
// and a mapped unit point is put back on its axis.
TEST_F(PointMoveTest, MappingAndCopying) {
  SketchObject* free = FakePoint(0, 0);
  Point_MoveTo(free, 12.6, -4, 1, nullptr, 0);
  EXPECT_EQ(X(free), 12.6);
  EXPECT_EQ(free->bounds.left, 10);
  Point_MoveTo(free, 50, 50, 0, nullptr, 0);
  EXPECT_EQ(free->exists, 0);
  EXPECT_EQ(free->bounds.left, 10);  // bounds of a missing point are not recomputed

  SketchObject* source = FakePoint(1, 2);
  SketchObject* image = FakePoint(0, 0);
  Point_MapGeometry(source, image, nullptr, Shift);
  EXPECT_EQ(X(image), 6);
  EXPECT_EQ(Y(image), 9);
  EXPECT_EQ(image->bounds.left, 3);

  SketchObject* origin = FakePoint(100, 100);
  SketchObject* unit = Constrained(kTypeHorizontalUnitPoint, origin, 40);
  // The mapping alone would give (125, 107). The unit point goes back to y = 100 and stores 125 -
  // 100 = 25.
  Point_MapGeometry(FakePoint(120, 100), unit, nullptr, Shift);
  EXPECT_EQ(X(unit), 125);
  EXPECT_EQ(Y(unit), 100);
  EXPECT_EQ(Distance(unit), 25);

  SketchObject* copy = FakePoint(-1, -1);
  Point_CopyGeometry(image, copy);
  EXPECT_EQ(copy->exists, 1);
  EXPECT_EQ(X(copy), 6);
  image->exists = 0;
  copy->exists = 1;
  Point_CopyGeometry(image, FakePoint(0, 0));
  Point_CopyGeometry(image, copy);
  EXPECT_EQ(copy->exists, 0);
  EXPECT_EQ(X(copy), 6);  // only the flag of a missing point is copied
}

// The fixed geometry record: x then y as little-endian doubles.
TEST_F(PointMoveTest, GeometryRecord) {
  SketchObject* p = FakePoint(-2.5, 1e10);
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(p));
  t.destination = Rec_MakeSide(kRecSideFile);
  ASSERT_EQ(Point_TransferGeometry(&t), kErrNone);
  EXPECT_EQ(t.destination.length, 16);

  // Larger than the 16-byte record, so that the 20-byte case below stays within the buffer.
  uint8_t bytes[24] = {};
  t.mode = kRecModeTransfer;
  t.destination = Rec_MakeBytesSide(kRecSideFile, bytes, 16, &kNative);
  ASSERT_EQ(Point_TransferGeometry(&t), kErrNone);
  EXPECT_EQ(Codec_GetF64(bytes), -2.5);
  EXPECT_EQ(Codec_GetF64(bytes + 8), 1e10);

  struct Case {
    int32_t length;
    ErrorCode status;
    bool read;
  };
  // A record that is too long is still read from its first 16 bytes, though the status reports it.
  // One that is too short leaves the point at (7, 7), with no half-read position.
  const Case cases[] = {{16, kErrNone, true},
                        {20, kErrLongRecord, true},
                        {12, kErrDamaged, false},
                        {0, kErrDamaged, false}};
  Codec_PutF64(bytes, 30.2);
  Codec_PutF64(bytes + 8, 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    SketchObject* q = FakePoint(7, 7);
    t.source = Rec_MakeBytesSide(kRecSideFile, bytes, c.length, &kNative);
    t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(q));
    EXPECT_EQ(Point_TransferGeometry(&t), c.status);
    EXPECT_EQ(X(q), c.read ? 30.2 : 7);
    EXPECT_EQ(Y(q), c.read ? 40 : 7);
    if (c.read) {
      EXPECT_EQ(q->bounds.left, 27);
    }
  }
  EXPECT_EQ(Point_ConvertGeometry(bytes, bytes, kRecLoad, nullptr), kErrDamaged);

  // An undo swap exchanges the position with the saved one and moves the
  // box along.
  SketchObject* q = FakePoint(1, 2);
  // The box is set for the old position first, with left edge 1 - 3 = -2, so the 47 checked at the
  // end can come only from the swap.
  Point_UpdatePixelBounds(q);
  double saved[2] = {50, 60};
  RecordTransfer swap{};
  swap.mode = kRecModeSwap;
  swap.source = Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(saved), 16, &kNative);
  swap.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(q));
  ASSERT_EQ(Point_TransferGeometry(&swap), kErrNone);
  EXPECT_EQ(X(q), 50);
  EXPECT_EQ(Y(q), 60);
  EXPECT_EQ(saved[0], 1);
  EXPECT_EQ(saved[1], 2);
  EXPECT_EQ(q->bounds.left, 47);
}
