#include <cstring>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/base/codes.h"
#include "engine/model/kind_table.h"
#include "engine/model/object_record.h"
#include "tests/engine/kinds/circle_test_util.h"

namespace {

const RecContext kNative{1, 4, 4};

// A dilation about the origin by the factor in params (read as a double).
void Dilate(const double* source, double* destination, int32_t count, const XformParams* params) {
  const double k = *reinterpret_cast<const double*>(params);
  const int32_t n = count > 0 ? 2 * count : 1;
  for (int32_t i = 0; i < n; ++i) destination[i] = source[i] * k;
}

}  // namespace

class CircleRecordTest : public CircleTest {};

// The fixed geometry record: centre x, centre y and radius as little-endian
// doubles; reading refreshes the pixel fields.
TEST_F(CircleRecordTest, GeometryRecord) {
  SketchObject* c = Circle(-2.5, 1e10, 0.125);
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(c));
  t.destination = Rec_MakeSide(kRecSideFile);
  ASSERT_EQ(Circle_TransferGeometry(&t), kErrNone);
  EXPECT_EQ(t.destination.length, 24);

  uint8_t bytes[32] = {};
  t.mode = kRecModeTransfer;
  t.destination = Rec_MakeBytesSide(kRecSideFile, bytes, 24, &kNative);
  ASSERT_EQ(Circle_TransferGeometry(&t), kErrNone);
  EXPECT_EQ(Codec_GetF64(bytes), -2.5);
  EXPECT_EQ(Codec_GetF64(bytes + 8), 1e10);
  EXPECT_EQ(Codec_GetF64(bytes + 16), 0.125);

  struct Case {
    int32_t length;
    ErrorCode status;
    bool read;
  };
  const Case cases[] = {{24, kErrNone, true},
                        {32, kErrLongRecord, true},
                        {23, kErrDamaged, false},
                        {16, kErrDamaged, false},
                        {0, kErrDamaged, false}};
  Codec_PutF64(bytes, 30.2);
  Codec_PutF64(bytes + 8, 40);
  Codec_PutF64(bytes + 16, 9.6);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.length);
    for (int32_t kind : {kKindCircle, kKindCircleInterior}) {
      SketchObject* q = Circle(7, 7, 1, kind);
      t.source = Rec_MakeBytesSide(kRecSideFile, bytes, k.length, &kNative);
      t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(q));
      EXPECT_EQ(ObjectKindTable[kind].fixedRecord(&t), k.status);
      EXPECT_EQ(Geo(q).cx, k.read ? 30.2 : 7);
      EXPECT_EQ(Geo(q).cy, k.read ? 40 : 7);
      EXPECT_EQ(Geo(q).radius, k.read ? 9.6 : 1);
      EXPECT_EQ(Geo(q).pixelRadius, k.read ? 10 : 1);
      EXPECT_EQ(q->bounds.left, k.read ? 20 : 6);
    }
  }
  EXPECT_EQ(Circle_ConvertGeometry(bytes, bytes, kRecLoad, nullptr), kErrDamaged);

  // An undo swap exchanges the geometry with the saved one and moves the
  // pixel fields along.
  SketchObject* q = Circle(1, 2, 3);
  double saved[3] = {50, 60, 5};
  RecordTransfer swap{};
  swap.mode = kRecModeSwap;
  swap.source = Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(saved), 24, &kNative);
  swap.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(q));
  ASSERT_EQ(Circle_TransferGeometry(&swap), kErrNone);
  EXPECT_EQ(Geo(q).cx, 50);
  EXPECT_EQ(Geo(q).radius, 5);
  EXPECT_EQ(saved[0], 1);
  EXPECT_EQ(saved[2], 3);
  EXPECT_EQ(q->bounds.left, 45);
  EXPECT_EQ(Obj_KindDataSize(q), 24u);
}

// The centre maps as a point, the radius as a length; a negative factor
// keeps the radius positive.
TEST_F(CircleRecordTest, Mapping) {
  for (double k : {2.0, -2.0}) {
    SCOPED_TRACE(k);
    SketchObject* source = Circle(10, -5, 3);
    SketchObject* image = Circle(0, 0, 1);
    Circle_MapGeometry(source, image, reinterpret_cast<const XformParams*>(&k), Dilate);
    EXPECT_EQ(Geo(image).cx, 10 * k);
    EXPECT_EQ(Geo(image).cy, -5 * k);
    EXPECT_EQ(Geo(image).radius, 6);
    EXPECT_EQ(Geo(image).pixelRadius, 6);
    EXPECT_EQ(image->bounds.left, 10 * k - 6);
    EXPECT_EQ(Geo(source).radius, 3);
  }
}

// Outline hits within 4 pixels of the pixel radius, interior hits strictly
// inside it.
TEST_F(CircleRecordTest, HitPoint) {
  SketchObject* circle = Circle(100, 100, 10);
  SketchObject* interior = Circle(100, 100, 10, kKindCircleInterior);
  struct Case {
    int16_t dx, dy;
    int32_t outline, inside;
  };
  const Case cases[] = {{6, 0, 1, 1},  {14, 0, 1, 0}, {5, 0, 0, 1}, {15, 0, 0, 0}, {9, 0, 1, 1},
                        {10, 0, 1, 0}, {0, -6, 1, 1}, {6, 8, 1, 0}, {0, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    const ShortPoint p = {static_cast<int16_t>(100 + c.dx), static_cast<int16_t>(100 + c.dy)};
    EXPECT_EQ(ObjectKindTable[kKindCircle].hitPoint(p, circle), c.outline);
    EXPECT_EQ(ObjectKindTable[kKindCircleInterior].hitPoint(p, interior), c.inside);
  }
  // A small circle is not hit on its outline at its own centre: 0 < (2 - 4)^2.
  SketchObject* small = Circle(50, 50, 2);
  EXPECT_EQ(Circle_HitTestOutline({50, 50}, small), 0);
  EXPECT_EQ(Circle_HitTestOutline({52, 51}, small), 1);
  // Far pixels do not overflow the squared distance.
  SketchObject* far = Circle(-30000, -30000, 30000);
  EXPECT_EQ(Circle_HitTestOutline({30000, 30000}, far), 0);
  EXPECT_EQ(Circle_HitTestOutline({0, -30000}, far), 1);
}

// A rectangle meets a disc when its nearest point is closer than the
// radius; a rectangle wholly inside a circle selects the interior only.
TEST_F(CircleRecordTest, HitRect) {
  SketchObject* circle = Circle(100, 100, 50);
  SketchObject* interior = Circle(100, 100, 50, kKindCircleInterior);
  struct Case {
    const char* name;
    ShortRect rect;
    int32_t outline, disc;
  };
  const Case cases[] = {
      {"inside", {90, 90, 110, 110}, 0, 1},
      {"holding the circle", {0, 0, 200, 200}, 1, 1},
      {"across the outline", {140, 90, 160, 110}, 1, 1},
      {"beside, reaching within the radius", {149, 0, 170, 200}, 1, 1},
      {"beside, at the radius", {150, 0, 170, 200}, 0, 0},
      {"off a corner", {135, 135, 160, 160}, 1, 1},
      {"off a corner, too far", {136, 136, 160, 160}, 0, 0},
      {"far away", {300, 300, 310, 310}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ObjectKindTable[kKindCircle].hitRect(&c.rect, circle), c.outline);
    EXPECT_EQ(ObjectKindTable[kKindCircleInterior].hitRect(&c.rect, interior), c.disc);
  }
  const ShortRect wide = {-32768, -32768, 32767, 32767};
  EXPECT_EQ(Circle_RectMeetsDisc(&wide, 30000, 30000, -30000, 1), 1);
}
