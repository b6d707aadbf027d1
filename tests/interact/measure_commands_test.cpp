// The Measure menu: each item is enabled for the selections that it
// measures, and makes through the construct programs the measurement of
// the right construction type over the right parents, one per selected
// object where it measures each; for other selections it stays disabled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/geom_angle.h"
#include "tests/interact/cmd_fixture.h"

namespace {

// Rows of the Measure menu.
enum : int32_t {
  // Run and State take these numbers as they stand. They have gaps, as between 39 and 41, so a row
  // cannot be derived from its neighbour.
  kRowLength = 32,
  kRowDistance = 33,
  kRowPerimeter = 34,
  kRowCircumference = 35,
  kRowAngle = 36,
  kRowArea = 37,
  kRowArcAngle = 38,
  kRowArcLength = 39,
  kRowRadius = 41,
  kRowRatio = 42,
  kRowAbscissa = 77,
  kRowOrdinate = 78,
  kRowCoordDistance = 106,
  kRowCoordSlope = 107,
};

// Runs a menu row and reports what it added to the sketch as types with parents, so a table of
// cases can state its expected result as plain data.
class MeasureCommandsTest : public CommandTest {
 protected:
  // What one command made: its type and parents.
  struct Made {
    int32_t type;
    std::vector<SketchObject*> parents;
    // Compares the parents element by element, so the right parents in the wrong order count as a
    // different result.
    bool operator==(const Made&) const = default;
  };

  // Finds the new objects by comparing the sketch before and after the command. They come back in
  // the order of Objects(), and a case's expected list has to match that order. The checks inside
  // are EXPECT_ ones because gtest's ASSERT_ macros need a function returning void.
  std::vector<Made> RunAndCollect(int32_t row) {
    const std::vector<SketchObject*> before = Objects();
    EXPECT_EQ(Run(row), 1);
    std::vector<Made> made;
    for (SketchObject* o : Objects()) {
      // Objects are told apart by address, so measurements left by earlier cases in the same
      // sketch are skipped here.
      if (std::find(before.begin(), before.end(), o) != before.end()) continue;
      made.push_back({o->type, Parents(o)});
      // Whatever else a command added besides measurements would fail here and also lengthen the
      // list the case compares.
      EXPECT_EQ(o->kind, kKindMeasurement);
      EXPECT_EQ(reinterpret_cast<MeasureObject*>(o)->value.defined, 1);
    }
    return made;
  }

  // The second point lies r to the right of the centre, which makes the radius r: Circle(300, 300,
  // 50) passes through (350, 300).
  SketchObject* Circle(double cx, double cy, double r) {
    return Make(kTypeCircleByCentreAndPoint, {Point(cx, cy), Point(cx + r, cy)});
  }
  // A free coordinate system, as a document leaves one.
  SketchObject* System() {
    SketchObject* s = Object(kKindCoordSys, kClassCoordSys);
    auto* axes = reinterpret_cast<CoordSysObject*>(s);
    axes->unitX = axes->unitY = 20;
    return s;
  }
};

// All cases share one sketch, and their measurements pile up in it; RunAndCollect separates those
// of the current case.
TEST_F(MeasureCommandsTest, EachItemMeasuresWhatIsSelected) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(60, 0);
  SketchObject* c = Point(20, 50);
  SketchObject* s = Make(kTypeSegment, {Point(0, 100), Point(40, 100)});
  SketchObject* t = Make(kTypeSegment, {Point(0, 120), Point(0, 150)});
  SketchObject* line = Make(kTypeLine, {Point(-100, 200), Point(100, 210)});
  SketchObject* circle = Circle(300, 300, 50);
  SketchObject* disc = Make(kTypeCircleInterior, {circle});
  SketchObject* triangle = Make(kTypePolygon, {a, b, c});
  // The three points lie 50 from (450, 0), so the arc is half of a circle of radius 50.
  SketchObject* arc = Make(kTypeArcThroughPoints, {Point(400, 0), Point(450, 50), Point(500, 0)});
  SketchObject* sector = Make(kTypeSector, {arc});
  // These three are free points, not built on the circle. They count as on it only by position,
  // each exactly 50 from (300, 300), so moving the circle means moving them too.
  SketchObject* onCircle1 = Point(350, 300);
  SketchObject* onCircle2 = Point(300, 250);
  SketchObject* onCircle3 = Point(250, 300);
  struct Case {
    const char* what;
    int32_t row;
    std::vector<SketchObject*> selection;  // earliest first
    std::vector<Made> made;
  };
  // The points made inside the table exist before the first case runs, so they never show up as
  // something a command made.
  const std::vector<Case> cases = {
      {"length", kRowLength, {s}, {{kTypeLength, {s}}}},
      {"lengths", kRowLength, {s, t}, {{kTypeLength, {s}}, {kTypeLength, {t}}}},
      {"distance of two points", kRowDistance, {a, b}, {{kTypeDistance, {a, b}}}},
      {"distance to a straight, the point first",
       kRowDistance,
       {line, c},
       {{kTypeDistancePointStraight, {c, line}}}},
      {"perimeters",
       kRowPerimeter,
       {triangle, sector},
       {{kTypePerimeter, {triangle}}, {kTypePerimeter, {sector}}}},
      {"circumferences",
       kRowCircumference,
       {circle, disc},
       {{kTypeCircumference, {circle}}, {kTypeCircumference, {disc}}}},
      {"angle", kRowAngle, {a, c, b}, {{kTypeAngle, {a, c, b}}}},
      {"areas",
       kRowArea,
       {circle, triangle, sector},
       {{kTypeArea, {circle}}, {kTypeArea, {triangle}}, {kTypeArea, {sector}}}},
      {"arc angle of an arc", kRowArcAngle, {arc}, {{kTypeArcAngle, {arc}}}},
      {"arc angle on a circle, the circle first",
       kRowArcAngle,
       {onCircle1, onCircle2, circle},
       {{kTypeArcAngle, {circle, onCircle1, onCircle2}}}},
      {"arc angle through three points",
       kRowArcAngle,
       {circle, onCircle1, onCircle2, onCircle3},
       {{kTypeArcAngle, {circle, onCircle1, onCircle2, onCircle3}}}},
      {"arc lengths",
       kRowArcLength,
       {arc, sector},
       {{kTypeArcLength, {arc}}, {kTypeArcLength, {sector}}}},
      {"arc length on a circle",
       kRowArcLength,
       {circle, onCircle1, onCircle2},
       {{kTypeArcLength, {circle, onCircle1, onCircle2}}}},
      {"radii",
       kRowRadius,
       {circle, disc, arc},
       {{kTypeRadius, {circle}}, {kTypeRadius, {disc}}, {kTypeRadius, {arc}}}},
      {"ratio of two segments", kRowRatio, {s, t}, {{kTypeRatio, {s, t}}}},
      {"ratio of three collinear points",
       kRowRatio,
       {onCircle1, Point(330, 300), onCircle3},
       {}},  // filled below: the new point
  };
  // Each case is copied because an empty result is filled in below.
  for (Case k : cases) {
    SCOPED_TRACE(k.what);
    // Only the collinear ratio leaves its result empty, since its middle point, (330, 300), has no
    // name to repeat. Its expected parents are the selection in the same order.
    if (k.made.empty()) k.made = {{kTypeRatio, k.selection}};
    Select({});
    // Added one at a time because the order of selection matters: the ratio's parents follow it,
    // while other items rearrange it, as when the circle is selected last but becomes the first
    // parent.
    for (SketchObject* o : k.selection) Sel_Add(o);
    // Has the menu rules evaluate the new selection before State is read.
    Refresh();
    // A disabled row ends the whole test here, so the command is not run and later cases are not
    // tried.
    ASSERT_EQ(State(k.row).enabled, 1);
    EXPECT_EQ(RunAndCollect(k.row), k.made);
  }
}

// The items on a coordinate system take the one the sketch has.
TEST_F(MeasureCommandsTest, CoordinateItemsMeasureOnTheSketchsSystem) {
  // The system is never part of a selection, yet it is expected as the last parent of each
  // measurement.
  SketchObject* system = System();
  SketchObject* a = Point(20, 40);
  // The x of a and b differ by 40, so the line through them is not vertical and its slope can be
  // defined, as RunAndCollect demands.
  SketchObject* b = Point(60, 10);
  SketchObject* line = Make(kTypeLine, {a, b});
  struct Case {
    const char* what;
    int32_t row;
    std::vector<SketchObject*> selection;
    std::vector<Made> made;
  };
  const Case cases[] = {
      {"abscissae",
       kRowAbscissa,
       {a, b},
       {{kTypeXCoordinate, {a, system}}, {kTypeXCoordinate, {b, system}}}},
      {"ordinate", kRowOrdinate, {b}, {{kTypeYCoordinate, {b, system}}}},
      {"coordinate distance", kRowCoordDistance, {a, b}, {{kTypeCoordDistance, {a, b, system}}}},
      {"slope on the system", kRowCoordSlope, {line}, {{kTypeCoordSlope, {line, system}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Select({});
    for (SketchObject* o : k.selection) Sel_Add(o);
    Refresh();
    ASSERT_EQ(State(k.row).enabled, 1);
    EXPECT_EQ(RunAndCollect(k.row), k.made);
  }
}

// One unsuitable object is enough to disable an item: a segment alone can be measured for length,
// but not together with a point.
TEST_F(MeasureCommandsTest, ItemsStayDisabledForWhatTheyCannotMeasure) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(60, 0);
  // Lies off the straight through a and b, so the three form a triangle and give no ratio.
  SketchObject* c = Point(20, 50);
  SketchObject* s = Make(kTypeSegment, {a, b});
  SketchObject* circle = Circle(300, 300, 50);
  // Lies 300 from the circle's centre, whose radius is 50; a is farther still, about 424.
  SketchObject* away = Point(0, 300);
  struct Case {
    const char* what;
    int32_t row;
    std::vector<SketchObject*> selection;
  };
  const Case cases[] = {
      {"length of a point", kRowLength, {a}},
      {"length of a segment and a point", kRowLength, {s, a}},
      {"distance of three points", kRowDistance, {a, b, c}},
      {"perimeter of a circle", kRowPerimeter, {circle}},
      {"angle of two points", kRowAngle, {a, b}},
      {"area of a segment", kRowArea, {s}},
      {"arc angle of points off the circle", kRowArcAngle, {circle, a, away}},
      {"arc length of a segment", kRowArcLength, {s}},
      {"radius of a segment", kRowRadius, {s}},
      {"ratio of a triangle", kRowRatio, {a, b, c}},
      {"abscissa of a segment", kRowAbscissa, {s}},
      {"coordinate distance of one point", kRowCoordDistance, {a}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Select({});
    for (SketchObject* o : k.selection) Sel_Add(o);
    Refresh();
    // No command is run, so the sketch stays the same from case to case, and a failing case does
    // not stop the rest.
    EXPECT_EQ(State(k.row).enabled, 0);
  }
}

}  // namespace
