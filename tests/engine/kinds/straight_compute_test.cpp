// Straight objects: the compute functions of their construction types, the
// geometry derived from the defining points, and their kind slots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "docio/record_transfer.h"
#include "engine/kinds/straight.h"
#include "engine/kinds/xform.h"
#include "tests/engine/graph/obj_fixture.h"

namespace {

// Both readers return references into the object's record, so what they show changes with the next
// recompute. A test that compares before and after has to copy the value first.
const LineGeometry& Line(SketchObject* o) {
  return Obj_KindRecord<StraightObject>(o)->geometry.line;
}
const StraightGeometry& Geometry(SketchObject* o) {
  return Obj_KindRecord<StraightObject>(o)->geometry;
}

void ExpectRect(const ShortRect& r, int l, int t, int rt, int b) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right, rt);
  EXPECT_EQ(r.bottom, b);
}

class StraightTest : public ObjTest {
 protected:
  // Moves a free point and recomputes everything after it.
  void Move(SketchObject* p, double x, double y) {
    MovePoint(p, x, y);
    // Starts after the moved point, since objects earlier in the list cannot have it as a parent.
    // List order brings parents up to date before the objects built on them.
    for (SketchObject* o = p->next; o; o = o->next) Obj_Recompute(o, nullptr, 0);
  }
};

// Every construction type through its parents: the defining points it gets,
// or that it does not exist.
struct ComputeCase {
  // One row of the table: parent points in, defining ends out. The four coordinates are compared
  // only when exists is true, so refused rows carry zeros.
  const char* name;
  int32_t type;
  std::vector<GeomPoint> points;  // perpendicular and parallel: P, then the segment's two ends
  bool exists;
  double x1, y1, x2, y2;
};

// A perpendicular turns the segment's vector (dx, dy) into (-dy, dx) and centres it on P. For (6,
// 8) that is (-8, 6), and half of it either side of (0, 0) gives (4, -3) and (-4, 3). A parallel
// centres the unturned vector: (40, 20) around (100, 100) runs from (80, 90) to (120, 110). The
// two right-angle bisectors end at the same place although their arms are 10 and 10, then 100 and
// 3 long, so arm length has no influence.
TEST_F(StraightTest, ComputeByConstructionType) {
  const ComputeCase cases[] = {
      {"segment", kTypeSegment, {{1, 2}, {7, 10}}, true, 1, 2, 7, 10},
      {"line", kTypeLine, {{1, 2}, {7, 10}}, true, 1, 2, 7, 10},
      {"ray", kTypeRay, {{1, 2}, {7, 10}}, true, 1, 2, 7, 10},
      {"perpendicular to a segment of length 40",
       kTypePerpendicular,
       {{50, 60}, {0, 0}, {40, 0}},
       true,
       50,
       40,
       50,
       80},
      {"perpendicular to a slanted segment",
       kTypePerpendicular,
       {{0, 0}, {0, 0}, {6, 8}},
       true,
       4,
       -3,
       -4,
       3},
      {"parallel through P", kTypeParallel, {{100, 100}, {0, 0}, {40, 20}}, true, 80, 90, 120, 110},
      {"bisector of a right angle",
       kTypeAngleBisector,
       {{10, 0}, {0, 0}, {0, 10}},
       true,
       0,
       0,
       std::sqrt(9000.0) / 2,
       std::sqrt(9000.0) / 2},
      {"bisector of unequal sides",
       kTypeAngleBisector,
       {{100, 0}, {0, 0}, {0, 3}},
       true,
       0,
       0,
       std::sqrt(9000.0) / 2,
       std::sqrt(9000.0) / 2},
      {"bisector of a straight angle",
       kTypeAngleBisector,
       {{10, 0}, {0, 0}, {-10, 0}},
       false,
       0,
       0,
       0,
       0},
      {"bisector with A on the vertex",
       kTypeAngleBisector,
       {{0, 0}, {0, 0}, {0, 10}},
       false,
       0,
       0,
       0,
       0},
      {"bisector with C on the vertex",
       kTypeAngleBisector,
       {{10, 0}, {5, 5}, {5, 5}},
       false,
       0,
       0,
       0,
       0},
  };
  for (const ComputeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SketchObject*> points;
    for (const GeomPoint& p : c.points) points.push_back(Point(p.x, p.y));
    SketchObject* o;
    // These two types take a point and a straight object, so the last two points first become a
    // segment. The segment's length then sets the length of the result.
    if (c.type == kTypePerpendicular || c.type == kTypeParallel) {
      SketchObject* base = Make(kTypeSegment, {points[1], points[2]});
      ASSERT_NE(base, nullptr);
      o = Make(c.type, {points[0], base});
    } else if (c.type == kTypeAngleBisector) {
      // The vertex is the middle parent, and the bisector starts there.
      o = Make(c.type, {points[0], points[1], points[2]});
    } else {
      o = Make(c.type, {points[0], points[1]});
    }
    if (!o) {
      // The distinctness rule may refuse coinciding parents outright.
      EXPECT_FALSE(c.exists);
      continue;
    }
    ASSERT_EQ(o->exists, c.exists ? 1 : 0);
    // An object that never existed has no computed geometry to compare.
    if (!c.exists) continue;
    const LineGeometry& line = Line(o);
    EXPECT_NEAR(line.x1, c.x1, 1e-9);
    EXPECT_NEAR(line.y1, c.y1, 1e-9);
    EXPECT_NEAR(line.x2, c.x2, 1e-9);
    EXPECT_NEAR(line.y2, c.y2, 1e-9);
    // The differences must match the stored ends exactly, since they are derived from them.
    EXPECT_DOUBLE_EQ(line.dx, line.x2 - line.x1);
    EXPECT_DOUBLE_EQ(line.dy, line.y2 - line.y1);
    EXPECT_DOUBLE_EQ(Geometry(o).nearThreshold, 16 * (line.dx * line.dx + line.dy * line.dy));
  }
  CheckGraph();
}

// Coinciding ends make a segment and everything built on it stop existing
// with their last geometry kept; moving an end away brings them back.
TEST_F(StraightTest, DegenerateParentsKeepLastGeometry) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* p = Point(10, 30);
  SketchObject* segment = Make(kTypeSegment, {a, b});
  SketchObject* perpendicular = Make(kTypePerpendicular, {p, segment});
  SketchObject* parallel = Make(kTypeParallel, {p, segment});
  ASSERT_TRUE(segment && perpendicular && parallel);
  // A copy, not a reference: the comparison after the move would otherwise hold the record against
  // itself.
  const LineGeometry before = Line(perpendicular);
  const ShortRect boundsBefore = perpendicular->bounds;

  // Puts b onto a. The segment loses its direction, and the perpendicular and the parallel go with
  // it, although their own point p is still good.
  Move(b, 0, 0);
  EXPECT_EQ(segment->exists, 0);
  EXPECT_EQ(perpendicular->exists, 0);
  EXPECT_EQ(parallel->exists, 0);
  EXPECT_EQ(Line(segment).dx, 40);  // kept from before
  EXPECT_EQ(std::memcmp(&Line(perpendicular), &before, sizeof before), 0);
  EXPECT_EQ(std::memcmp(&perpendicular->bounds, &boundsBefore, sizeof boundsBefore), 0);

  Move(b, 0, 20);
  EXPECT_EQ(segment->exists, 1);
  EXPECT_EQ(perpendicular->exists, 1);
  EXPECT_EQ(parallel->exists, 1);
  // The new segment vector is (0, 20). Turned, it is (-20, 0), so the perpendicular starts at 10 +
  // 10 = 20, 30; the parallel starts half a length above p, at 30 - 10 = 20.
  EXPECT_DOUBLE_EQ(Line(perpendicular).x1, 20);
  EXPECT_DOUBLE_EQ(Line(perpendicular).y1, 30);
  EXPECT_DOUBLE_EQ(Line(parallel).x1, 10);
  EXPECT_DOUBLE_EQ(Line(parallel).y1, 20);
}

// Visible ends, bounds and second extent of each shape.
TEST_F(StraightTest, VisibleEndsAndBounds) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* line = Make(kTypeLine, {a, b});
  SketchObject* ray = Make(kTypeRay, {a, b});
  SketchObject* segment = Make(kTypeSegment, {a, b});
  ASSERT_TRUE(line && ray && segment);

  // The order of the two visible ends depends on the shape. A line has its forward end first and
  // its backward end second; a ray has its start first and its forward end second.
  const ShortPoint* ends = Geometry(line).visibleEnds;
  EXPECT_EQ(ends[0].x, 20000);
  EXPECT_EQ(ends[0].y, 0);
  EXPECT_EQ(ends[1].x, -20000);
  EXPECT_EQ(ends[1].y, 0);
  // Bounds are the visible ends grown by 2 pixels on every side. The second extent stays with the
  // two defining points and is not grown.
  ExpectRect(line->bounds, -20002, -2, 20002, 2);
  ExpectRect(line->secondExtent, 0, 0, 10, 0);

  ends = Geometry(ray).visibleEnds;
  EXPECT_EQ(ends[0].x, 0);
  EXPECT_EQ(ends[1].x, 20000);
  ExpectRect(ray->bounds, -2, -2, 20002, 2);
  ExpectRect(ray->secondExtent, 0, 0, 10, 0);

  ExpectRect(segment->bounds, -2, -2, 12, 2);
  ExpectRect(segment->secondExtent, 0, 0, 10, 0);

  // A slanted ray leaving through the bottom edge.
  Move(b, 0.4, 2.7);
  ends = Geometry(ray).visibleEnds;
  EXPECT_EQ(ends[1].y, 20000);
  // The ray meets y = 20000 at x = 20000 * 0.4 / 2.7, about 2963, well inside the side edges, so
  // the bottom edge is the one that cuts it.
  EXPECT_EQ(ends[1].x, Geom_ToPixel(20000 * 0.4 / 2.7));
  // Defining points are rounded to the nearest pixel here: 0.4 becomes 0 and 2.7 becomes 3.
  ExpectRect(ray->secondExtent, 0, 0, 0, 3);
}

TEST_F(StraightTest, HitTests) {
  SketchObject* segment = Make(kTypeSegment, {Point(0, 0), Point(100, 0)});
  ASSERT_NE(segment, nullptr);
  // The reach is 2 pixels, both sideways and past the ends: y = 2 hits and y = 3 misses, x = 101
  // hits and x = 103 misses.
  struct {
    ShortPoint pixel;
    int32_t hit;
  } points[] = {
      {{50, 2}, 1}, {{50, -2}, 1}, {{50, 3}, 0}, {{101, 0}, 1}, {{103, 0}, 0}, {{-2, 1}, 1},
  };
  for (const auto& c : points) {
    EXPECT_EQ(Straight_HitPoint(c.pixel, segment), c.hit) << c.pixel.x << "," << c.pixel.y;
  }
  const ShortRect crossing = {40, -5, 60, 5};
  const ShortRect beside = {40, 5, 60, 15};
  // This rectangle straddles the segment's infinite line but begins 10 pixels past its end, so it
  // must miss.
  const ShortRect beyond = {110, -5, 120, 5};
  EXPECT_EQ(Straight_HitRect(&crossing, segment), 1);
  EXPECT_EQ(Straight_HitRect(&beside, segment), 0);
  EXPECT_EQ(Straight_HitRect(&beyond, segment), 0);

  // The near-segment test of families: box grown by 2, edges included.
  const ShortPoint a = {0, 0}, b = {100, 0};
  EXPECT_EQ(Straight_PixelNearSegment(a, b, {102, 2}), 1);
  EXPECT_EQ(Straight_PixelNearSegment(a, b, {103, 0}), 0);
  EXPECT_EQ(Straight_PixelNearSegment(a, b, {50, -2}), 1);
  EXPECT_EQ(Straight_PixelNearSegment(a, b, {50, -3}), 0);
  // Slanted: inside the box but 4 pixels or more from the line.
  EXPECT_EQ(Straight_PixelNearSegment(a, {100, 100}, {50, 56}), 0);
  // On the diagonal the box test passes for both pixels and the distance decides: (50, 56) is 6 /
  // sqrt(2), about 4.2 pixels off, and (50, 52) only about 1.4.
  EXPECT_EQ(Straight_PixelNearSegment(a, {100, 100}, {50, 52}), 1);
}

// A stand-alone point map in the form Straight_MapGeometry expects: count points, each an x, y
// pair, from one array to the other. It shifts by (5, 7) and has no use for the parameters.
void Translate(const double* source, double* destination, int32_t count, const XformParams*) {
  for (int32_t i = 0; i < count; ++i) {
    destination[2 * i] = source[2 * i] + 5;
    destination[2 * i + 1] = source[2 * i + 1] + 7;
  }
}

// Sends every point to the first one, so the mapped ends coincide and the image has no direction.
void Collapse(const double* source, double* destination, int32_t count, const XformParams*) {
  for (int32_t i = 0; i < count; ++i) {
    destination[2 * i] = source[0];
    destination[2 * i + 1] = source[1];
  }
}

TEST_F(StraightTest, MapGeometryUpdatesTheImage) {
  SketchObject* source = Make(kTypeSegment, {Point(0, 0), Point(10, 0)});
  // The image starts with unrelated ends, so the values checked below can only come from the
  // source's geometry.
  SketchObject* image = Make(kTypeSegment, {Point(50, 50), Point(60, 60)});
  ASSERT_TRUE(source && image);
  Straight_MapGeometry(source, image, nullptr, Translate);
  EXPECT_EQ(Line(image).x1, 5);
  EXPECT_EQ(Line(image).y2, 7);
  EXPECT_EQ(Line(image).dx, 10);
  // The mapped ends are (5, 7) and (15, 7); growing by 2 gives 3, 5, 17, 9. This shows that the
  // bounds are renewed together with the line.
  ExpectRect(image->bounds, 3, 5, 17, 9);
  // Both mapped ends are (0, 0), so the image stops existing.
  Straight_MapGeometry(source, image, nullptr, Collapse);
  EXPECT_EQ(image->exists, 0);
}

// The fixed record: four little-endian doubles; reading it updates the
// derived geometry; short records are damaged, long ones a warning, and
// non-finite points leave no line.
class StraightRecordTest : public StraightTest {
 protected:
  // Runs one transfer from file bytes into the object and returns its status. The byte side points
  // into the by-value vector, which lives until the function returns.
  ErrorCode Read(std::vector<uint8_t> bytes, SketchObject* into) {
    const RecContext context{1, 4, 4};
    RecordTransfer t{};
    t.mode = kRecModeTransfer;
    t.source =
        Rec_MakeBytesSide(kRecSideFile, bytes.data(), static_cast<int32_t>(bytes.size()), &context);
    t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(into));
    return Straight_TransferGeometry(&t);
  }

  // Builds the expected bytes by shifting, low byte first, so the result does not depend on the
  // host's byte order. For 1.5 the first six bytes are 0, followed by 0xF8 and 0x3F.
  static std::vector<uint8_t> Record(double x1, double y1, double x2, double y2) {
    std::vector<uint8_t> bytes(32);
    const double v[4] = {x1, y1, x2, y2};
    for (int i = 0; i < 4; ++i) {
      uint64_t bits;
      std::memcpy(&bits, &v[i], 8);
      for (int k = 0; k < 8; ++k) bytes[8 * i + k] = static_cast<uint8_t>(bits >> (8 * k));
    }
    return bytes;
  }
};

TEST_F(StraightRecordTest, StoreAndReadBack) {
  SketchObject* segment = Make(kTypeSegment, {Point(1.5, -2), Point(30, 40)});
  ASSERT_NE(segment, nullptr);
  const RecContext context{1, 4, 4};
  std::vector<uint8_t> out(32, 0xEE);
  RecordTransfer t{};
  // The size query comes first and needs no data pointer. It leaves 32 in the destination's
  // length, and the same transfer is then run again with a buffer of that size.
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(segment));
  t.destination = Rec_MakeSide(kRecSideFile);
  t.destination.context = context;
  EXPECT_EQ(Straight_TransferGeometry(&t), kErrNone);
  EXPECT_EQ(t.destination.length, 32);
  t.mode = kRecModeTransfer;
  t.destination.data = out.data();
  EXPECT_EQ(Straight_TransferGeometry(&t), kErrNone);
  EXPECT_EQ(out, Record(1.5, -2, 30, 40));

  SketchObject* other = Make(kTypeSegment, {Point(0, 0), Point(1, 1)});
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Read(out, other), kErrNone);
  EXPECT_EQ(Line(other).x1, 1.5);
  EXPECT_EQ(Line(other).dx, 28.5);
  EXPECT_EQ(Line(other).dy, 42);
  // The first end (1.5, -2) rounds to the pixel (2, -2), and 2 pixels of margin make it (0, -4);
  // the other end gives 30 + 2 and 40 + 2.
  ExpectRect(other->bounds, 0, -4, 32, 42);
}

TEST_F(StraightRecordTest, DamagedRecords) {
  SketchObject* segment = Make(kTypeSegment, {Point(0, 0), Point(10, 0)});
  ASSERT_NE(segment, nullptr);
  std::vector<uint8_t> shortRecord = Record(1, 2, 3, 4);
  // One byte short of four doubles. The record is refused as a whole, so not even the three
  // complete numbers reach the segment.
  shortRecord.resize(31);
  EXPECT_EQ(Read(shortRecord, segment), kErrDamaged);
  EXPECT_EQ(Line(segment).x2, 10);  // untouched

  std::vector<uint8_t> longRecord = Record(1, 2, 3, 4);
  longRecord.resize(40, 0);
  // The eight extra bytes bring a warning only; the first 32 are still applied.
  EXPECT_EQ(Read(longRecord, segment), kErrLongRecord);
  EXPECT_EQ(Line(segment).x2, 3);
  EXPECT_EQ(segment->exists, 1);

  // The status speaks for the record's form alone. Four readable doubles are no error even when
  // one is not a number, and the result shows in the existence instead.
  EXPECT_EQ(Read(Record(1, 2, NAN, 4), segment), kErrNone);
  EXPECT_EQ(segment->exists, 0);
  // Set back by hand so that the 0 below comes from the coinciding ends, not from the read before.
  segment->exists = 1;
  EXPECT_EQ(Read(Record(1, 2, 1, 2), segment), kErrNone);
  EXPECT_EQ(segment->exists, 0);
}

// A family member records its drawn ends, visible ends and existence; hits
// use the visible ends and miss members that do not exist.
TEST_F(StraightTest, FamilySamples) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10.25, 0);
  SketchObject* ray = Make(kTypeRay, {a, b});
  SketchObject* segment = Make(kTypeSegment, {a, b});
  ASSERT_TRUE(ray && segment);
  int16_t aux = 0, size = 0;
  // Each sample takes 28 bytes, the first 16 being the drawn ends as four floats: x and y of one
  // end, then of the other.
  StraightFamily_SampleSize(ray, 1, &aux, &size);
  EXPECT_EQ(aux, 4);
  EXPECT_EQ(size, 28);
  uint8_t info[kFamilyInfoBytes] = {};
  FamilySamplerFn sampler = StraightFamily_GetSampler(ray, 0, info);
  uint32_t infoClass = 0;
  std::memcpy(&infoClass, info, sizeof infoClass);
  EXPECT_EQ(infoClass, static_cast<uint32_t>(ray->objClass));
  // Rays and segments share one sampler, which is why both kinds can be written into one buffer
  // below.
  ASSERT_EQ(sampler, StraightFamily_GetSampler(segment, 1, info));

  // Room for three samples and four guard bytes; the filler in the guard shows any write past the
  // third.
  uint8_t records[3 * 28 + 4];
  std::memset(records, 0xEE, sizeof records);
  uint8_t* cursor = sampler(ray, info, records, nullptr);
  cursor = sampler(segment, info, cursor, nullptr);
  // The move has to follow the first two samples, which must record the ray and the segment while
  // they exist.
  Move(b, 0, 0);  // the segment stops existing
  cursor = sampler(segment, info, cursor, nullptr);
  // A member that does not exist still fills a whole record, so record i can be found at 28 * i.
  EXPECT_EQ(cursor, records + 3 * 28);
  EXPECT_EQ(records[3 * 28], 0xEE);

  float drawn[4];
  std::memcpy(drawn, records, sizeof drawn);
  EXPECT_EQ(drawn[0], 0);
  // The ray is drawn out to the limit of 20000, while the segment below ends at its own 10.25,
  // with the fraction kept.
  EXPECT_EQ(drawn[2], 20000);
  std::memcpy(drawn, records + 28, sizeof drawn);
  EXPECT_EQ(drawn[2], 10.25f);

  EXPECT_EQ(StraightFamily_SampleHitsPoint(records, {5000, 2}), 1);
  EXPECT_EQ(StraightFamily_SampleHitsPoint(records + 28, {5000, 2}), 0);
  EXPECT_EQ(StraightFamily_SampleHitsPoint(records + 28, {5, 2}), 1);
  // The same pixel hits the second record. The third was taken from the same segment after it
  // stopped existing, so its existence alone turns the hit into a miss.
  EXPECT_EQ(StraightFamily_SampleHitsPoint(records + 56, {5, 2}), 0);
  const ShortRect rect = {4, -1, 6, 1};
  EXPECT_EQ(StraightFamily_SampleHitsRect(records + 28, &rect), 1);
  EXPECT_EQ(StraightFamily_SampleHitsRect(records + 56, &rect), 0);
}

}  // namespace
