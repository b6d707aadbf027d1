// Axes: their three construction types, layout of ticks and labels, the tick
// grab of the mouse code, the orientation record and the initial label.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "docio/record_transfer.h"
#include "engine/base/geom_angle.h"
#include "engine/base/prefs.h"
#include "engine/kinds/straight.h"
#include "tests/engine/graph/obj_fixture.h"

namespace {

// Returns a pointer into the object's own record, not a copy, so a field read after a recompute
// shows the new value.
AxisObject* AxisOf(SketchObject* o) {
  return Obj_KindRecord<AxisObject>(o);
}

// Axis metrics and the resolution are process-wide, so the fixture pins both for each test and
// puts them back. Every pixel figure in the tests below rests on these pinned values.
class AxisTest : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    // The copy has to be taken before the overwrite. In the bounds checked below, 5 is the tick
    // length, 16 the room for a label's height, 56 the room for its width and 2 the gap added to
    // either.
    saved = *Axis_Metrics();
    *Axis_Metrics() = AxisMetrics{5, 3.5, 16, 56, 2};
    savedResolution = g_Prefs.resolution;
    // At 100 pixels an inch, a measurement of 2 inches gives a unit length of 200 pixels.
    g_Prefs.resolution = 100;
  }
  // Restores the globals, which outlive the fixture; otherwise the next test in the process would
  // start with these metrics.
  void TearDown() override {
    *Axis_Metrics() = saved;
    g_Prefs.resolution = savedResolution;
    ObjTest::TearDown();
  }

  // The orientation goes in as a pointer to the parameter, which lives only until this call
  // returns. Status is preset to -1 so that a result left by an earlier creation cannot be
  // mistaken for this one's.
  SketchObject* MakeAxis(int32_t type, std::initializer_list<SketchObject*> parents,
                         int32_t horizontal) {
    status = -1;
    return Obj_Create(type, &horizontal, List(parents), 0, 1, 0, &status);
  }

  // Walks the sketch in list order, where the parents made first are met before the axes built on
  // them. Free points are skipped: their places come from MovePoint, not from parents.
  void Recompute() {
    for (SketchObject* o = sketch->firstObject; o; o = o->next) {
      if (o->type != kTypeFree) Obj_Recompute(o, nullptr, 0);
    }
  }

  AxisMetrics saved{};
  int32_t savedResolution = 0;
};

// Step is a distance in pixels and the two counts are in steps. With 20 pixels a unit, a step of 4
// pixels is 0.2 units, a tick every 5 steps falls on whole units and a label every 25 steps on
// multiples of 5 units. For the same unit of 100, a vertical axis labels every 50 pixels and a
// horizontal one every 100.
TEST_F(AxisTest, TickSpacing) {
  struct {
    double unit;
    int32_t horizontal;
    double step;
    int32_t perTick, perLabel;
  } cases[] = {
      {1, 1, 5, 2, 20},                        // 5 units a step
      {100, 1, 5, 2, 20},                      // 0.05 units: ticks every 0.1, labels every unit
      {100, 0, 5, 2, 10},   {2, 1, 4, 5, 25},  // 2 units
      {8, 1, 8, 5, 20},                        // left as it is
      {20, 1, 4, 5, 25},                       // 0.2 units
      {10, 1, 5, 2, 20},                       // 0.5 units
      {0.001, 1, 5, 2, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    // The argument works both ways: it enters as the unit length in pixels and comes back as the
    // step.
    double step = c.unit;
    int32_t perTick = 0, perLabel = 0;
    Axis_ComputeTickSpacing(&step, &perTick, &perLabel, c.horizontal);
    EXPECT_NEAR(step, c.step, 1e-9);
    EXPECT_EQ(perTick, c.perTick);
    EXPECT_EQ(perLabel, c.perLabel);
  }
}

// One unit point serves both axes: its horizontal distance from the origin, 150 - 100 = 50, is the
// unit of x, and its height above it, 200 - 170 = 30, that of y. Pixel y grows downwards, so the
// positive side of a vertical axis has the smaller y.
TEST_F(AxisTest, FromPointsFollowsTheUnitPoint) {
  SketchObject* origin = Point(100, 200);
  SketchObject* unit = Point(150, 170);
  SketchObject* x = MakeAxis(kTypeAxisFromPoints, {origin, unit}, 1);
  SketchObject* y = MakeAxis(kTypeAxisFromPoints, {origin, unit}, 0);
  ASSERT_TRUE(x && y);
  ASSERT_EQ(x->exists, 1);
  ASSERT_EQ(y->exists, 1);
  EXPECT_EQ(AxisOf(x)->unitLength, 50);
  EXPECT_EQ(AxisOf(y)->unitLength, 30);
  const LineGeometry& hx = AxisOf(x)->geometry.line;
  // The defining ends lie 100 pixels either side of the origin whatever the unit length: 100 - 100
  // = 0 and 100 + 100 = 200 here, 200 - 100 and 200 + 100 on the vertical axis.
  EXPECT_EQ(hx.x1, 0);
  EXPECT_EQ(hx.y1, 200);
  EXPECT_EQ(hx.x2, 200);
  EXPECT_EQ(hx.y2, 200);
  const LineGeometry& vy = AxisOf(y)->geometry.line;
  EXPECT_EQ(vy.x1, 100);
  EXPECT_EQ(vy.y1, 100);
  EXPECT_EQ(vy.y2, 300);
  EXPECT_EQ(AxisOf(x)->originX, 100);
  EXPECT_EQ(AxisOf(x)->originY, 200);
  // Labels "x" and "y".
  EXPECT_STREQ(x->label.text.inlineText, "x");
  EXPECT_STREQ(y->label.text.inlineText, "y");

  // Bounds: the visible ends grown by the tick length, then room for labels
  // below a horizontal axis and left of a vertical one.
  EXPECT_EQ(x->bounds.left, -20005);
  EXPECT_EQ(x->bounds.top, 195);
  EXPECT_EQ(x->bounds.right, 20005);
  EXPECT_EQ(x->bounds.bottom, 205 + 16 + 2);
  EXPECT_EQ(y->bounds.left, 95 - 56 - 2);
  EXPECT_EQ(y->bounds.right, 105);
  // The second extent covers the defining ends only, without the visible ends, ticks or label
  // room.
  EXPECT_EQ(x->secondExtent.left, 0);
  EXPECT_EQ(x->secondExtent.right, 200);

  // A unit point on the wrong side of the origin gives no axis; its last
  // geometry stays.
  MovePoint(unit, 90, 210);
  // The unit point is now at (90, 210), 10 pixels left of the origin and 10 below it, so both unit
  // lengths would be -10.
  Recompute();
  EXPECT_EQ(x->exists, 0);
  EXPECT_EQ(y->exists, 0);
  EXPECT_EQ(AxisOf(x)->unitLength, 50);
  MovePoint(unit, 120, 200);
  // At (120, 200) the horizontal distance is 20 but the height is 0, so only the x axis comes
  // back.
  Recompute();
  EXPECT_EQ(x->exists, 1);
  EXPECT_EQ(AxisOf(x)->unitLength, 20);
  EXPECT_EQ(y->exists, 0);  // unit length 0
  CheckGraph();
}

TEST_F(AxisTest, FromSegmentMeasurementAndCircle) {
  SketchObject* origin = Point(10, 20);
  SketchObject* segment = Make(kTypeSegment, {Point(0, 0), Point(30, 40)});
  ASSERT_NE(segment, nullptr);
  SketchObject* bySegment = MakeAxis(kTypeAxisFromPointAndUnit, {origin, segment}, 1);
  ASSERT_NE(bySegment, nullptr);
  EXPECT_EQ(bySegment->exists, 1);
  // The unit is the segment's length, sqrt(30 * 30 + 40 * 40) = 50; where the segment lies has no
  // effect.
  EXPECT_DOUBLE_EQ(AxisOf(bySegment)->unitLength, 50);

  // A measurement's value is in the sketch's distance unit.
  SketchObject* measure = Make(kTypeDistancePointStraight, {Point(100, 100), segment});
  ASSERT_NE(measure, nullptr);
  SketchObject* byMeasure = MakeAxis(kTypeAxisFromPointAndUnit, {origin, measure}, 0);
  ASSERT_NE(byMeasure, nullptr);
  // The rows plant values straight into the measurement and call the axis's compute function
  // alone. Recomputing the measurement as well would replace the planted value with the real
  // distance.
  ValuePart& value = Obj_KindRecord<MeasureObject>(measure)->value;
  struct {
    double v;
    int32_t unit;
    int exists;
    double length;
  } values[] = {
      {40, kGeomDistancePixels, 1, 40},      {2, kGeomDistanceInches, 1, 200},
      {0, kGeomDistancePixels, 0, 0},        {-3, kGeomDistancePixels, 0, 0},
      {INFINITY, kGeomDistancePixels, 0, 0}, {NAN, kGeomDistancePixels, 0, 0},
  };
  for (const auto& c : values) {
    SCOPED_TRACE(c.v);
    measure->exists = 1;
    value.value = c.v;
    sketch->prefs.distanceUnit = c.unit;
    // A refused row leaves the axis at 0, which must not carry over into the next row.
    byMeasure->exists = 1;
    uint16_t n = 0;
    Axis_ComputeFromPointAndUnit(byMeasure, Obj_Parents(byMeasure, &n));
    EXPECT_EQ(byMeasure->exists, c.exists);
    if (c.exists) {
      EXPECT_DOUBLE_EQ(AxisOf(byMeasure)->unitLength, c.length);
    }
  }
  measure->exists = 0;
  Obj_Recompute(byMeasure, nullptr, 0);
  EXPECT_EQ(byMeasure->exists, 0);

  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(5, 6), Point(8, 10)});
  ASSERT_NE(circle, nullptr);
  SketchObject* byCircle = MakeAxis(kTypeAxisOfUnitCircle, {circle}, 1);
  ASSERT_NE(byCircle, nullptr);
  // Writing the circle's geometry by hand lets the radius become 0 below without moving the
  // points. The axis takes its origin from the centre and its unit from the radius, so its first
  // end is at 5 - 100 = -95.
  CircleGeometry& g = Obj_KindRecord<CircleObject>(circle)->circle;
  g = CircleGeometry{5, 6, 5, {5, 6}, 5};
  circle->exists = 1;
  Obj_Recompute(byCircle, nullptr, 0);
  EXPECT_EQ(byCircle->exists, 1);
  EXPECT_EQ(AxisOf(byCircle)->unitLength, 5);
  EXPECT_EQ(AxisOf(byCircle)->originX, 5);
  EXPECT_EQ(AxisOf(byCircle)->geometry.line.x1, -95);
  g.radius = 0;
  Obj_Recompute(byCircle, nullptr, 0);
  EXPECT_EQ(byCircle->exists, 0);
}

// Horizontal axis, origin (100, 200), 50 pixels a unit: a step of 5 pixels
// and a label every 20 steps, 100 pixels (2 units). Vertical: every 10
// steps, 50 pixels.
TEST_F(AxisTest, GrabbingALabelledTick) {
  SketchObject* origin = Point(100, 200);
  SketchObject* x = MakeAxis(kTypeAxisFromPoints, {origin, Point(150, 200)}, 1);
  SketchObject* y = MakeAxis(kTypeAxisFromPoints, {origin, Point(100, 150)}, 0);
  ASSERT_TRUE(x && y && x->exists && y->exists);
  // The table below holds only for this layout, so a different one stops the test here.
  ASSERT_EQ(AxisOf(x)->step, 5);
  ASSERT_EQ(AxisOf(x)->stepsPerLabel, 20);
  ASSERT_EQ(AxisOf(y)->stepsPerLabel, 10);
  // Offset is the signed pixel distance from the origin along the axis: 205 - 100 = 105 on x, 300
  // - 200 = 100 on y. The value belongs to the tick, not to the pixel: 105 is nearest the label at
  // 100 pixels, and 100 / 50 = 2.
  struct {
    SketchObject* axis;
    ShortPoint pixel;
    int32_t hit;
    double value;
    double offset;
  } cases[] = {
      {x, {205, 200}, 1, 2, 105},    // 5 pixels from the tick of 2
      {x, {-13, 200}, 1, -2, -113},  // 13 < 56 / 4
      {x, {214, 200}, 0, 0, 114},    // 14 is too far
      {x, {120, 200}, 0, 0, 20},     // the origin is not grabbed
      {y, {60, 300}, 1, 2, 100},     // right of bounds.left + 56 / 3
      {y, {55, 300}, 0, 0, 100},     // 55 is not right of 37 + 18
      {y, {60, 308}, 1, 2, 108},     // 8 < (16 + 2) / 2
      {y, {60, 309}, 0, 0, 109},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pixel.x << "," << c.pixel.y);
    double value = 0, offset = 0;
    EXPECT_EQ(Straight_HitAxisTick(c.axis, c.pixel, &value, &offset), c.hit);
    // The offset is checked for misses too, while the value counts only on a hit.
    EXPECT_EQ(offset, c.offset);
    if (c.hit) {
      EXPECT_DOUBLE_EQ(value, c.value);
    }
  }
}

// Only an axis built from two points has a unit point to hand out, and only while that point's
// type is one of those accepted in the table: 56 to 59 and 61, but not 60.
TEST_F(AxisTest, UnitPointOfAnAxis) {
  SketchObject* origin = Point(0, 0);
  SketchObject* unit = Point(50, 0);
  SketchObject* x = MakeAxis(kTypeAxisFromPoints, {origin, unit}, 1);
  SketchObject* byCircleless =
      MakeAxis(kTypeAxisFromPointAndUnit, {origin, Make(kTypeSegment, {origin, unit})}, 1);
  ASSERT_TRUE(x && byCircleless);
  struct {
    int32_t unitType;
    int32_t found;
  } cases[] = {{0, 0}, {55, 0}, {56, 1}, {57, 1}, {58, 1}, {59, 1}, {60, 0}, {61, 1}, {62, 0}};
  for (const auto& c : cases) {
    unit->type = c.unitType;  // only the type is looked at
    SketchObject* found = nullptr;
    EXPECT_EQ(Straight_GetAxisUnitPoint(x, &found), c.found) << c.unitType;
    if (c.found) {
      EXPECT_EQ(found, unit);
    }
  }
  // The point must get its real type back before other code handles it.
  unit->type = kTypeFree;
  SketchObject* found = nullptr;
  // This axis takes its unit from a segment, so there is no unit point, though the segment ends in
  // one. The origin below is no axis at all.
  EXPECT_EQ(Straight_GetAxisUnitPoint(byCircleless, &found), 0);
  EXPECT_EQ(Straight_GetAxisUnitPoint(origin, &found), 0);
}

TEST_F(AxisTest, UserLabelIsKept) {
  SketchObject* axis = Make(kTypeAxisFromPoints, {Point(0, 0), Point(40, 0)});
  ASSERT_NE(axis, nullptr);
  // State 7 protects the text from Axis_Init, while state 3 below lets it be replaced. The
  // replacement is "y" because the orientation passed is 0.
  axis->label.state = 7;
  std::strcpy(axis->label.text.inlineText, "t");
  int32_t horizontal = 0;
  EXPECT_EQ(Axis_Init(axis, &horizontal), 1);
  EXPECT_STREQ(axis->label.text.inlineText, "t");
  axis->label.state = 3;
  EXPECT_EQ(Axis_Init(axis, &horizontal), 1);
  EXPECT_STREQ(axis->label.text.inlineText, "y");
  // A null object is accepted and reported as success.
  EXPECT_EQ(Axis_Init(nullptr, &horizontal), 1);
}

TEST_F(AxisTest, OrientationRecord) {
  SketchObject* axis = MakeAxis(kTypeAxisFromPoints, {Point(0, 0), Point(40, 0)}, 1);
  ASSERT_NE(axis, nullptr);
  const RecContext context{1, 4, 4};
  // The filler shows how far the store writes: the record is two bytes, low byte first, and the
  // third must stay 0xEE.
  uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(axis));
  t.destination = Rec_MakeBytesSide(kRecSideFile, out, 2, &context);
  EXPECT_EQ(Axis_TransferOrientation(&t), kErrNone);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 0xEE);

  // Rows run in order on one axis, so each starts from the orientation the last one left. {0, 2}
  // is nonzero only in its high byte and still reads as 1. The long record that follows turns it
  // back to 0, which proves its first two bytes are used despite the warning.
  struct {
    std::vector<uint8_t> bytes;
    ErrorCode status;
    int32_t horizontal;
  } reads[] = {
      {{0, 0}, kErrNone, 0},
      {{0, 2}, kErrNone, 1},
      {{0, 0, 9}, kErrLongRecord, 0},
      {{1}, kErrDamaged, 0},  // left as it was
  };
  for (auto& c : reads) {
    RecordTransfer r{};
    r.mode = kRecModeTransfer;
    r.source = Rec_MakeBytesSide(kRecSideFile, c.bytes.data(), static_cast<int32_t>(c.bytes.size()),
                                 &context);
    r.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(axis));
    EXPECT_EQ(Axis_TransferOrientation(&r), c.status);
    EXPECT_EQ(AxisOf(axis)->horizontal, c.horizontal);
  }
}

}  // namespace
