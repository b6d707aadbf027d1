#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/base/codes.h"
#include "tests/engine/kinds/arc_test_util.h"

namespace {

const RecContext kNative{1, 4, 4};

}  // namespace

// The quarter of the circle about (100, 100) of radius 50 from angle 0 to
// pi / 2: the lower right on the screen, from (150, 100) to (100, 150).
class ArcHitTest : public ArcTest {
 protected:
  void SetUp() override {
    ArcTest::SetUp();
    arc = ArcOf(100, 100, 50, 0, 1.5707963267948966);
    sector = ArcOf(100, 100, 50, 0, 1.5707963267948966, 1, kKindArcInterior, kClassSector);
    segment = ArcOf(100, 100, 50, 0, 1.5707963267948966, 1, kKindArcInterior, kClassArcSegment);
    piece = StraightArcOf(0, 0, 100, 0);
  }
  SketchObject* arc = nullptr;
  SketchObject* sector = nullptr;
  SketchObject* segment = nullptr;
  SketchObject* piece = nullptr;
};

TEST_F(ArcHitTest, Points) {
  struct Case {
    ShortPoint p;
    int arc, sector, segment, sectorEdge, segmentEdge;
  };
  const Case cases[] = {
      {{150, 100}, 1, 1, 0, 1, 1},                              // the start end
      {{135, 135}, 1, 1, 1, 1, 1},                              // on the curve
      {{154, 100}, 1, 0, 0, 1, 1},                              // within the ring, outside the disc
      {{156, 100}, 0, 0, 0, 0, 0}, {{100, 50}, 0, 0, 0, 0, 0},  // on the circle, outside the sweep
      {{120, 120}, 0, 1, 0, 0, 0},  // inside the sector, on the centre's side of the chord
      {{125, 125}, 0, 1, 0, 0, 1},  // on the chord
      {{135, 125}, 0, 1, 1, 0, 0},  // between the chord and the curve
      {{120, 101}, 0, 1, 0, 1, 0},  // on the first radius
      {{80, 120}, 0, 0, 0, 0, 0},   // in the disc outside the angle range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(Arc_HitTestPoint(c.p, arc), c.arc);
    EXPECT_EQ(ArcInterior_HitTestPoint(c.p, sector), c.sector);
    EXPECT_EQ(ArcInterior_HitTestPoint(c.p, segment), c.segment);
    EXPECT_EQ(Arc_HitTestRegionEdge(c.p, sector), c.sectorEdge);
    EXPECT_EQ(Arc_HitTestRegionEdge(c.p, segment), c.segmentEdge);
  }
  // A straight piece is hit as the segment between its ends: within its box
  // grown by 2 (its bounds) and closer than 4 to its line.
  SketchObject* diagonal = StraightArcOf(0, 0, 100, 100);
  const struct {
    SketchObject* o;
    ShortPoint p;
    int hit;
  } straight[] = {{piece, {50, 2}, 1},     {piece, {50, 3}, 0},      {piece, {101, 0}, 1},
                  {piece, {105, 0}, 0},    {piece, {-3, 0}, 0},      {diagonal, {50, 55}, 1},
                  {diagonal, {50, 56}, 0}, {diagonal, {103, 101}, 0}};
  for (const auto& c : straight) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(Arc_HitTestPoint(c.p, c.o), c.hit);
    EXPECT_EQ(Arc_HitTestRegionEdge(c.p, c.o), c.hit);
  }
}

TEST_F(ArcHitTest, Rectangles) {
  struct Case {
    const char* name;
    ShortRect r;
    int arc, sector, segment;
  };
  const Case cases[] = {
      {"around the start end", {145, 95, 155, 105}, 1, 1, 1},
      {"across the curve", {130, 130, 140, 140}, 1, 1, 1},
      {"inside the disc, in range", {110, 110, 120, 120}, 0, 1, 0},
      {"between chord and curve", {136, 128, 138, 130}, 0, 1, 1},
      {"inside the disc, out of range", {70, 110, 80, 120}, 0, 0, 0},
      {"across the circle, out of range", {130, 60, 140, 70}, 0, 0, 0},
      {"across the first radius", {118, 95, 122, 105}, 0, 1, 0},
      {"across the chord", {120, 120, 130, 130}, 0, 1, 1},
      {"far away", {300, 300, 310, 310}, 0, 0, 0},
      {"left of the disc", {0, 90, 40, 110}, 0, 0, 0},
      {"holding the whole circle", {0, 0, 200, 200}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Arc_HitTestRect(&c.r, arc), c.arc);
    EXPECT_EQ(Arc_HitTestRect(&c.r, sector), c.sector);
    EXPECT_EQ(Arc_HitTestRect(&c.r, segment), c.segment);
  }
  const ShortRect onPiece = {40, -5, 60, 5};
  const ShortRect offPiece = {40, 5, 60, 15};
  EXPECT_EQ(Arc_HitTestRect(&onPiece, piece), 1);
  EXPECT_EQ(Arc_HitTestRect(&offPiece, piece), 0);
}

// The fixed record: five doubles and the orientation in 16 bits.
TEST_F(ArcHitTest, GeometryRecord) {
  G(arc)->orientation = -1;
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(arc));
  t.destination = Rec_MakeSide(kRecSideFile);
  ASSERT_EQ(Arc_TransferGeometry(&t), kErrNone);
  EXPECT_EQ(t.destination.length, 42);

  uint8_t bytes[48] = {};
  t.mode = kRecModeTransfer;
  t.destination = Rec_MakeBytesSide(kRecSideFile, bytes, 42, &kNative);
  ASSERT_EQ(Arc_TransferGeometry(&t), kErrNone);
  EXPECT_EQ(Codec_GetF64(bytes), 100);
  EXPECT_EQ(Codec_GetF64(bytes + 16), 50);
  EXPECT_EQ(Codec_GetF64(bytes + 32), 1.5707963267948966);
  EXPECT_EQ(Codec_GetU16(bytes + 40), 0xFFFF);

  // Read back into another object with other stored angles.
  Codec_PutF64(bytes + 24, 1.0);
  struct Case {
    int32_t length;
    ErrorCode status;
    bool read;
  };
  const Case cases[] = {{42, kErrNone, true},
                        {48, kErrLongRecord, true},
                        {41, kErrDamaged, false},
                        {0, kErrDamaged, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    SketchObject* q = ArcOf(0, 0, 10, 0, 1, 1);
    t.source = Rec_MakeBytesSide(kRecSideFile, bytes, c.length, &kNative);
    t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(q));
    EXPECT_EQ(Arc_TransferGeometry(&t), c.status);
    EXPECT_EQ(G(q)->orientation, c.read ? -1 : 1);
    EXPECT_EQ(G(q)->radius, c.read ? 50 : 10);
    if (c.read) {
      // Pixel fields follow the stored geometry; the ends are derived later.
      EXPECT_EQ(G(q)->pixelCentre.x, 100);
      EXPECT_EQ(G(q)->pixelRadius, 50);
      EXPECT_EQ(G(q)->startAngle, 1.0);
    }
  }

  // An undo swap exchanges the stored block with the saved one.
  ArcGeometry saved = Arc(20, 30, 40, 0, 1, -1);
  SketchObject* q = ArcOf(0, 0, 10, 0, 1, 1);
  RecordTransfer swap{};
  swap.mode = kRecModeSwap;
  swap.source = Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(&saved), 48, &kNative);
  swap.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(q));
  ASSERT_EQ(Arc_TransferGeometry(&swap), kErrNone);
  EXPECT_EQ(G(q)->cx, 20);
  EXPECT_EQ(G(q)->orientation, -1);
  EXPECT_EQ(G(q)->pixelCentre.y, 30);
  EXPECT_EQ(saved.radius, 10);
  EXPECT_EQ(saved.orientation, 1);

  EXPECT_EQ(Arc_ConvertGeometryRecord(bytes, bytes, kRecLoad, nullptr), kErrDamaged);
}
