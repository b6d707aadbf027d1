// Transformed images of every kind, computed from their parents, and their
// non-existence when a source is undefined.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/graph/obj_recompute.h"
#include "engine/kinds/arc.h"
#include "engine/kinds/xform.h"
#include "tests/engine/kinds/polygon_test_util.h"

namespace {

constexpr double kQuarter = kGeomHalfPi;

}  // namespace

// Fixture for images computed from parents. It adds builders for the stored parameter blocks, for
// segments and for measurements, and typed readers of straight and circle geometry. Most tests go
// through Make, and some hand-build objects to call the Xform functions directly.
class XformImageTest : public PolygonTest {
 protected:
  // The base set-up runs first because the lines after it write through sketch. The units matter
  // to the measured cases: Measure(90) has to be read as 90 degrees and Measure(5) as 5 pixels.
  void SetUp() override {
    PolygonTest::SetUp();
    sketch->prefs.angleUnit = 1;     // degrees
    sketch->prefs.distanceUnit = 0;  // pixels
  }

  // A distance block: pixels, shown value, unit, filler.
  static void AppendDistance(ObjList* list, double pixels) {
    // Six words make the block: two for each double and two that stay 0. A unit word of 0 agrees
    // with the distanceUnit of 0 chosen in SetUp.
    for (int i = 0; i < 6; ++i) ObjList_AppendWord(list, 0);
    uint16_t n;
    ObjList_GetCount(*list, &n);
    // Offsets count back from the end, so a block can follow another one. For the second distance
    // of a rectangular translation n is 12, and its pixels go to word 6.
    ObjList_SetDouble(*list, n - 6u, pixels);
    ObjList_SetDouble(*list, n - 4u, pixels);
  }
  // An angle block of an angle entered counter-clockwise in degrees.
  static void AppendAngle(ObjList* list, double degrees) {
    // Eight words: sine, cosine and shown degrees as doubles, then the unit and a filler.
    for (int i = 0; i < 8; ++i) ObjList_AppendWord(list, 0);
    uint16_t n;
    ObjList_GetCount(*list, &n);
    const double a = degrees * kGeomRadiansPerDegree;
    // The sine is negated because y grows downwards while the angle is entered counter-clockwise.
    // An entry of 90 stores a sine of -1, so a distance of 50 along it gives dy = -50.
    ObjList_SetDouble(*list, n - 8u, -std::sin(a));
    ObjList_SetDouble(*list, n - 6u, std::cos(a));
    ObjList_SetDouble(*list, n - 4u, degrees);
    // Unit 1 is degrees, the same code as prefs.angleUnit. The filler after it stays 0.
    ObjList_SetWord(*list, n - 2u, 1);
  }

  // Makes two new end points on each call, so segments built here share no parents.
  SketchObject* Segment(double x1, double y1, double x2, double y2) {
    return Make(kTypeSegment, {Point(x1, y1), Point(x2, y2)});
  }

  // A hand-made measurement without parents whose value is written straight into the record.
  // Passing 0 for defined gives a source that is present but has no value.
  SketchObject* Measure(double value, int32_t defined = 1) {
    auto* m = New<MeasureObject>(kKindMeasurement, kClassValue);
    m->value.defined = defined;
    m->value.value = value;
    return &m->header;
  }

  // Returns a reference into the object's own record, so o has to be of the straight kind and stay
  // alive while the result is used.
  static const LineGeometry& Line(SketchObject* o) {
    return Obj_KindRecord<StraightObject>(o)->geometry.line;
  }
  static const CircleGeometry& Circ(SketchObject* o) {
    return Obj_KindRecord<CircleObject>(o)->circle;
  }
};

// A quarter turn about the origin of a point, a segment, a circle and a
// polygon, all made and computed as the sketch makes them.
TEST_F(XformImageTest, QuarterTurnOfEveryKindIsExact) {
  SketchObject* c = Point(0, 0);
  SketchObject* p = Point(10, 0);
  SketchObject* s = Segment(10, 0, 20, 5);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(10, 0), Point(13, 0)});
  SketchObject* tri = Polygon({{10, 0}, {20, 0}, {20, 7}});
  ASSERT_TRUE(p && s && circle && tri);

  // With y down, this turn about the origin takes (x, y) to (y, -x). The parents are the pre-image
  // first and then the centre.
  SketchObject* pi = Make(kTypeRotateByFixedAngle, {p, c}, RotationData(kQuarter));
  SketchObject* si = Make(kTypeRotateByFixedAngle, {s, c}, RotationData(kQuarter));
  SketchObject* ci = Make(kTypeRotateByFixedAngle, {circle, c}, RotationData(kQuarter));
  SketchObject* ti = Make(kTypeRotateByFixedAngle, {tri, c}, RotationData(kQuarter));
  ASSERT_TRUE(pi && si && ci && ti);
  // An image takes the kind of its pre-image, which is why the kind's own readers can be used on
  // it below.
  EXPECT_EQ(pi->kind, kKindPoint);
  EXPECT_EQ(si->kind, kKindStraight);
  EXPECT_EQ(ci->kind, kKindCircle);
  EXPECT_EQ(ti->kind, kKindPolygon);

  // Counter-clockwise on the screen: right of the centre goes up.
  EXPECT_EQ(X(pi), 0);
  // The comparisons are exact on purpose. A cosine of about 6e-17, which a rounded pi/2 gives,
  // would leave x near 6e-16 instead of 0.
  EXPECT_EQ(Y(pi), -10);
  EXPECT_EQ(Line(si).x1, 0);
  EXPECT_EQ(Line(si).y1, -10);
  EXPECT_EQ(Line(si).x2, 5);
  EXPECT_EQ(Line(si).y2, -20);
  EXPECT_EQ(Circ(ci).cx, 0);
  EXPECT_EQ(Circ(ci).cy, -10);
  // A rotation moves the centre and leaves the radius of 3, the distance from (10, 0) to (13, 0).
  EXPECT_EQ(Circ(ci).radius, 3);
  const PolyVertex* v = Rec(ti)->vertices;
  // The third vertex (20, 7) goes to (7, -20), which shows that the turn reaches past the first
  // vertex.
  EXPECT_EQ(v[2].x, 7);
  EXPECT_EQ(v[2].y, -20);

  // The images follow their pre-images.
  MovePoint(p, 0, 5);
  // The image is read after an explicit recompute. The moved pre-image (0, 5) then goes to (5, 0).
  Obj_Recompute(pi, nullptr, 1);
  EXPECT_EQ(X(pi), 5);
  EXPECT_EQ(Y(pi), 0);
  CheckGraph();
}

TEST_F(XformImageTest, DilationByZeroOnlyForPoints) {
  SketchObject* c = Point(5, 5);
  SketchObject* p = Point(10, 0);
  SketchObject* s = Segment(10, 0, 20, 5);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(8, 5), Point(11, 5)});

  // With ratio 0 each mapped point falls on the centre (5, 5). That is still a proper point, but a
  // segment would shrink to zero length.
  SketchObject* pz = Make(kTypeDilateByFixedRatio, {p, c}, Doubles({0}));
  SketchObject* sz = Make(kTypeDilateByFixedRatio, {s, c}, Doubles({0}));
  ASSERT_TRUE(pz && sz);
  EXPECT_EQ(pz->exists, 1);
  EXPECT_EQ(X(pz), 5);
  EXPECT_EQ(Y(pz), 5);
  // The segment's image object is made all the same; it is marked as not existing instead of Make
  // failing.
  EXPECT_EQ(sz->exists, 0);

  // A negative ratio puts the circle on the other side with a positive radius.
  SketchObject* cn = Make(kTypeDilateByFixedRatio, {circle, c}, Doubles({-2}));
  ASSERT_TRUE(cn);
  EXPECT_EQ(cn->exists, 1);
  // The centre (8, 5) lies 3 right of (5, 5), so it goes to 5 - 2 * 3 = -1. The radius of 3 is
  // scaled by the size of the ratio, 2, and becomes 6.
  EXPECT_EQ(Circ(cn).cx, -1);
  EXPECT_EQ(Circ(cn).cy, 5);
  EXPECT_EQ(Circ(cn).radius, 6);
}

TEST_F(XformImageTest, FixedTranslations) {
  SketchObject* p = Point(100, 100);
  ObjList rect = 0;
  // The horizontal block comes before the vertical one, and the order in the list is what tells
  // them apart.
  AppendDistance(&rect, 30);
  AppendDistance(&rect, 10);  // upwards
  SketchObject* moved = Make(kTypeTranslateFixedXY, {p}, rect);
  ASSERT_TRUE(moved);
  EXPECT_EQ(X(moved), 130);
  // A positive vertical distance means up, so 10 is subtracted: 100 - 10 = 90.
  EXPECT_EQ(Y(moved), 90);

  struct Case {
    double degrees;
    double ex, ey;
  };
  // A polar angle of 0 is a translation like any other.
  for (const Case& k :
       {Case{90, 100, 50}, Case{0, 150, 100}, Case{180, 50, 100}, Case{-90, 100, 150}}) {
    SCOPED_TRACE(k.degrees);
    ObjList polar = 0;
    // The angle block has to precede the distance block in polar data.
    AppendAngle(&polar, k.degrees);
    AppendDistance(&polar, 50);
    SketchObject* image = Make(kTypeTranslateFixedPolar, {p}, polar);
    ASSERT_TRUE(image);
    // Sine and cosine are rounded here, so a tolerance is needed. For 90 degrees the offset is 50
    // * (about 0, -1), which takes (100, 100) to (100, 50).
    EXPECT_NEAR(X(image), k.ex, 1e-9);
    EXPECT_NEAR(Y(image), k.ey, 1e-9);
  }

  SketchObject* tail = Point(0, 0);
  SketchObject* head = Point(-4, 6);
  // The vector runs from the second parent to the third. Its (-4, 6) is in sketch coordinates and
  // is added as it stands, without the sign change of an entered vertical distance.
  SketchObject* byVector = Make(kTypeTranslateByVector, {p, tail, head});
  ASSERT_TRUE(byVector);
  EXPECT_EQ(X(byVector), 96);
  EXPECT_EQ(Y(byVector), 106);
}

TEST_F(XformImageTest, ReflectionOfSegmentAndArc) {
  SketchObject* mirror = Segment(0, 0, 10, 10);
  SketchObject* s = Segment(3, 1, 5, 0);
  // The pre-image comes first and the mirror second. This mirror is the line y = x, so reflecting
  // swaps the coordinates: (3, 1) becomes (1, 3).
  SketchObject* si = Make(kTypeReflection, {s, mirror});
  ASSERT_TRUE(si);
  EXPECT_NEAR(Line(si).x1, 1, 1e-12);
  EXPECT_NEAR(Line(si).y1, 3, 1e-12);
  EXPECT_NEAR(Line(si).x2, 0, 1e-12);
  EXPECT_NEAR(Line(si).y2, 5, 1e-12);

  // A hand-built arc in the mirror y = x: the centre is reflected and the
  // ends swap, with the orientation reversed.
  SketchObject* arc = FakeArc(20, 0, 5, 0, kQuarter, 1);
  SketchObject* fakeMirror = FakeStraight(0, 0, 10, 10);
  auto* image = New<ArcObject>(kKindArc, kClassArc, kTypeReflection);
  SetParents(&image->header, {arc, fakeMirror});
  uint16_t n;
  // The image was not built by Make, so its geometry is computed by this direct call, with the
  // parents in the order given to SetParents.
  Xform_ComputeImage(&image->header, Obj_Parents(&image->header, &n));
  EXPECT_EQ(image->header.exists, 1);
  EXPECT_NEAR(image->arc.cx, 0, 1e-12);
  EXPECT_NEAR(image->arc.cy, 20, 1e-12);
  EXPECT_EQ(image->arc.radius, 5);
  // In this mirror an angle t becomes pi/2 - t, so 0 and pi/2 trade places. Reversing the
  // orientation and swapping the ends together keep the reflected arc covering the same points.
  EXPECT_EQ(image->arc.orientation, -1);
  EXPECT_NEAR(image->arc.startAngle, 0, 1e-12);       // the old end, pi/2, reflected
  EXPECT_NEAR(image->arc.endAngle, kQuarter, 1e-12);  // the old start, 0, reflected
  // The parent list was attached by hand to a hand-made image, so the test releases it.
  ObjList_Free(&image->header.parents);
}

TEST_F(XformImageTest, ImagesFailWithTheirParentsAndComeBack) {
  SketchObject* c = Point(0, 0);
  SketchObject* p = Point(10, 0);
  SketchObject* image = Make(kTypeRotateByFixedAngle, {p, c}, RotationData(kQuarter));
  ASSERT_TRUE(image);
  // Existence is switched off directly on the pre-image. Recomputing the image alone has to notice
  // it, and has to recover once the flag is set again.
  p->exists = 0;
  Obj_Recompute(image, nullptr, 1);
  EXPECT_EQ(image->exists, 0);
  p->exists = 1;
  Obj_Recompute(image, nullptr, 1);
  EXPECT_EQ(image->exists, 1);

  // Three coinciding points give no direction until they separate.
  SketchObject* a = Point(1, 1);
  SketchObject* v = Point(1, 1);
  SketchObject* b = Point(1, 1);
  ObjList data = 0;
  AppendDistance(&data, 10);
  // After the pre-image come a point on the first ray, the vertex and a point on the second ray.
  // While all three coincide both rays have zero length and there is no angle to use.
  SketchObject* t = Make(kTypeTranslateFixedDistanceAngle3, {p, a, v, b}, data);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->exists, 0);
  MovePoint(a, 5, 1);   // first ray along +x: the angle to b...
  MovePoint(b, 1, -3);  // ...straight up the screen
  // The vertex stays at (1, 1), so the rays are (4, 0) and (0, -4), a counter-clockwise quarter
  // turn. The distance of 10 then takes (10, 0) to (10, -10).
  Obj_Recompute(t, nullptr, 1);
  EXPECT_EQ(t->exists, 1);
  EXPECT_NEAR(X(t), 10, 1e-12);
  EXPECT_NEAR(Y(t), -10, 1e-12);

  // A stored block cut short (a damaged record) leaves the image undefined.
  SketchObject* cut = Make(kTypeTranslateFixedPolar, {p}, Doubles({0, 1}));
  // Two doubles are far less than the angle and distance blocks a polar translation needs. The
  // object is still made, and only its existence tells of the failure.
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->exists, 0);
}

// Parameters from measured and marked sources, built from hand-made parents.
TEST_F(XformImageTest, ParametersFromMeasuredSources) {
  SketchObject* pre = FakePoint(0, 0);
  SketchObject* seg = FakeStraight(0, 0, 30, 40);
  SketchObject* centre = FakePoint(1, 2);
  struct Case {
    const char* name;
    int32_t type;
    int32_t imageKind;
    // Parents and data are built by callbacks, so a case's objects come into being when the loop
    // reaches it and not while the table is filled.
    std::function<std::vector<SketchObject*>()> parents;
    std::function<ObjList()> data;
    int32_t result;
    // Fields beyond the prefix are not compared. A case that expects result 0 leaves this empty,
    // and then only the result is checked.
    std::vector<double> expected;  // a prefix of dx, dy, sine, cosine, ratio
  };
  auto none = [] { return ObjList{0}; };
  const double nan = std::nan("");
  const Case cases[] = {
      {"fixed dx, measured dy up",
       kTypeTranslateFixedXMeasuredY,
       kKindPoint,
       [&] {
         // The fixed part comes from the data list and the measured part from the parent after the
         // pre-image. The measured 5 counts upwards and gives dy = -5.
         return std::vector{pre, Measure(5)};
       },
       [&] {
         ObjList l = 0;
         AppendDistance(&l, 7);
         return l;
       },
       1,
       {7, -5}},
      {"measured dx, fixed dy up",
       kTypeTranslateMeasuredXFixedY,
       kKindPoint,
       [&] {
         return std::vector{pre, Measure(4)};
       },
       [&] {
         ObjList l = 0;
         AppendDistance(&l, 6);
         return l;
       },
       1,
       {4, -6}},
      {"measured dx and dy",
       kTypeTranslateMeasuredXY,
       kKindPoint,
       [&] {
         // The first measurement is dx and the second dy, with dy again negated.
         return std::vector{pre, Measure(3), Measure(2)};
       },
       none,
       1,
       {3, -2}},
      {"undefined measurement",
       kTypeTranslateMeasuredXY,
       kKindPoint,
       [&] {
         return std::vector{pre, Measure(3, 0), Measure(2)};
       },
       none,
       0,
       {}},
      {"infinite measurement",
       kTypeTranslateMeasuredXY,
       kKindPoint,
       [&] {
         // The defined flag is 1 here, so it is the value itself that has to be rejected for not
         // being finite.
         return std::vector{pre, Measure(3), Measure(INFINITY)};
       },
       none,
       0,
       {}},
      {"fixed distance, measured angle 90",
       kTypeTranslateFixedDistanceMeasuredAngle,
       kKindPoint,
       [&] {
         return std::vector{pre, Measure(90)};
       },
       [&] {
         ObjList l = 0;
         AppendDistance(&l, 10);
         return l;
       },
       1,
       {0, -10}},
      {"measured distance, fixed angle 0",
       kTypeTranslateMeasuredDistanceFixedAngle,
       kKindPoint,
       [&] {
         return std::vector{pre, Measure(8)};
       },
       [&] {
         ObjList l = 0;
         AppendAngle(&l, 0);
         return l;
       },
       1,
       {8, 0}},
      {"measured distance, three points",
       kTypeTranslateMeasuredDistanceAngle3,
       kKindPoint,
       [&] {
         // The three points sit between the pre-image and the measured distance, vertex in the
         // middle. From +x to straight up is 90 degrees, so a distance of 4 gives (0, -4).
         return std::vector{pre, FakePoint(1, 0), FakePoint(0, 0), FakePoint(0, -1), Measure(4)};
       },
       none,
       1,
       {0, -4}},
      {"measured distance and angle",
       kTypeTranslateMeasuredPolar,
       kKindPoint,
       [&] {
         // The angle comes before the distance: 180 degrees and 2 pixels give (-2, 0). Swapped,
         // they would mean 180 pixels at 2 degrees.
         return std::vector{pre, Measure(180), Measure(2)};
       },
       none,
       1,
       {-2, 0}},
      {"rotation by three points",
       kTypeRotateByAngle3,
       kKindPoint,
       [&] {
         // The second ray points down the screen, a clockwise quarter turn. That is an entered
         // angle of -90, whose stored sine is +1.
         return std::vector{pre, centre, FakePoint(1, 0), FakePoint(0, 0), FakePoint(0, 1)};
       },
       none,
       1,
       {0, 0, 1, 0}},
      {"rotation by measured angle",
       kTypeRotateByMeasuredAngle,
       kKindPoint,
       [&] {
         return std::vector{pre, centre, Measure(30)};
       },
       none,
       1,
       {0, 0, -0.5, std::cos(kGeomPi / 6)}},
      {"ratio of two segments",
       kTypeDilateBySegmentRatio,
       kKindStraight,
       [&] {
         // The ratio is the first length over the second: 5 / 2 = 2.5. The next case has a second
         // length of 0, which leaves nothing to divide by.
         return std::vector{seg, centre, FakeStraight(0, 0, 3, 4), FakeStraight(0, 0, 0, 2)};
       },
       none,
       1,
       {0, 0, 0, 1, 2.5}},
      {"zero-length second segment",
       kTypeDilateBySegmentRatio,
       kKindStraight,
       [&] {
         return std::vector{seg, centre, FakeStraight(0, 0, 3, 4), FakeStraight(1, 1, 1, 1)};
       },
       none,
       0,
       {}},
      {"ratio of three points",
       kTypeDilateByRatio3,
       kKindStraight,
       [&] {
         // The ratio is measured along the line from the first point to the second: the third lies
         // 3 along it against 2, so 1.5. Its height of 9 does not count.
         return std::vector{seg, centre, FakePoint(0, 0), FakePoint(2, 0), FakePoint(3, 9)};
       },
       none,
       1,
       {0, 0, 0, 1, 1.5}},
      {"measured ratio 0 of a segment",
       kTypeDilateByMeasuredRatio,
       kKindStraight,
       [&] {
         // This case and the next differ in the kind of the image: ratio 0 is refused for a
         // segment and accepted for a point.
         return std::vector{seg, centre, Measure(0)};
       },
       none,
       0,
       {}},
      {"measured ratio 0 of a point",
       kTypeDilateByMeasuredRatio,
       kKindPoint,
       [&] {
         return std::vector{pre, centre, Measure(0)};
       },
       none,
       1,
       {0, 0, 0, 1, 0}},
      {"marked ratio 0 of a segment",
       kTypeDilateByRatio3,
       kKindStraight,
       [&] {
         // The third point lies straight off the first, so its share along the line is 0 and the
         // segment is refused just as with a measured 0.
         return std::vector{seg, centre, FakePoint(0, 0), FakePoint(2, 0), FakePoint(0, 9)};
       },
       none,
       0,
       {}},
      {"missing centre",
       kTypeDilateByMeasuredRatio,
       kKindPoint,
       [&] {
         // A measurement stands where the centre point belongs. Both values are defined, so the
         // failure has to come from the missing centre.
         return std::vector{pre, Measure(1), Measure(2)};
       },
       none,
       0,
       {}},
      {"non-number in a stored block",
       kTypeTranslateFixedXY,
       kKindPoint,
       [&] { return std::vector{pre}; },
       [&] {
         ObjList l = 0;
         AppendDistance(&l, nan);
         AppendDistance(&l, 1);
         return l;
       },
       0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the header is handed to Xform_BuildParams, so a PointObject also serves for the
    // straight cases. The kind set on the next line decides whether ratio 0 is allowed.
    auto* image = New<PointObject>(c.imageKind, 0, c.type);
    image->header.kind = c.imageKind;
    std::vector<SketchObject*> parents = c.parents();
    ObjList list = 0;
    for (SketchObject* o : parents) ObjList_Append(&list, o);
    image->header.parents = list;
    image->header.data = c.data();
    XformParams params;
    EXPECT_EQ(Xform_BuildParams(&image->header, parents.data(), &params), c.result);
    const double got[5] = {params.dx, params.dy, params.sine, params.cosine, params.ratio};
    for (size_t f = 0; f < c.expected.size(); ++f) {
      EXPECT_NEAR(got[f], c.expected[f], 1e-12) << "field " << f;
    }
    // These images are hand-made, so both lists are released at the end of each round.
    ObjList_Free(&image->header.parents);
    ObjList_Free(&image->header.data);
  }
}

// Dragging an image moves its pre-image through the inverse transformation.
TEST_F(XformImageTest, InverseMapping) {
  SketchObject* c = Point(10, 10);
  SketchObject* p = Point(20, 10);
  SketchObject* rot = Make(kTypeRotateByFixedAngle, {p, c}, RotationData(kQuarter));
  SketchObject* dil = Make(kTypeDilateByFixedRatio, {p, c}, Doubles({0}));
  ASSERT_TRUE(rot && dil);
  uint16_t n;
  // The vector sits in elements 0 and 1 and the point in 5 and 6. The point (10, 0) is the image
  // of p, so mapping it back has to give p, (20, 10). The vector is turned but not shifted by the
  // centre.
  double drag[kXformDragDoubles] = {1, 0, 3, 0, 0, 10, 0};  // vector (1, 0), point (10, 0)
  Xform_InverseMapPoints(0, rot, Obj_Parents(rot, &n), drag);
  EXPECT_EQ(drag[0], 0);  // turned back clockwise: +x goes to +y on the screen
  EXPECT_EQ(drag[1], 1);
  EXPECT_EQ(drag[5], 20);
  EXPECT_EQ(drag[6], 10);

  // A ratio of 0 is taken as 1.
  double still[kXformDragDoubles] = {2, 3, 0, 0, 0, 7, 8};
  // Undoing a ratio of 0 would mean dividing by it. With 1 in its place the vector and the point
  // come back unchanged.
  Xform_InverseMapPoints(0, dil, Obj_Parents(dil, &n), still);
  EXPECT_EQ(still[0], 2);
  EXPECT_EQ(still[1], 3);
  EXPECT_EQ(still[5], 7);
  EXPECT_EQ(still[6], 8);
}

// A parametric colour image keeps its pre-image's geometry and exists only
// while every value does.
TEST_F(XformImageTest, ParametricColourImage) {
  SketchObject* pre = FakePoint(12, 34);
  ObjList data = 0;
  // The five words hold one plain word followed by doubles at words 1 and 3.
  for (int i = 0; i < 5; ++i) ObjList_AppendWord(&data, 0);
  ObjList_SetWord(data, 0, 0x10);
  ObjList_SetDouble(data, 3, 1);
  struct Case {
    const char* name;
    std::vector<SketchObject*> parents;
    int32_t exists;
  };
  // One value or three make an image. Two are refused although both are defined, and a single
  // undefined value is enough to fail.
  const Case cases[] = {
      {"one value", {pre, Measure(0.5)}, 1},
      {"three values", {pre, Measure(0.5), Measure(0.1), Measure(0.2)}, 1},
      {"undefined value", {pre, Measure(0.5, 0)}, 0},
      {"two values", {pre, Measure(0.5), Measure(0.1)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The image starts at (0, 0), so finding (12, 34) afterwards proves that the geometry was
    // copied. All rounds share one data list, which is why it is freed after the loop.
    SketchObject* image = FakePoint(0, 0, 79, data);
    ObjList list = 0;
    for (SketchObject* o : c.parents) ObjList_Append(&list, o);
    image->parents = list;
    // The case is const, so a copy supplies the writable array that the call takes.
    std::vector<SketchObject*> parents = c.parents;
    Xform_ComputeParametricColour(image, parents.data());
    EXPECT_EQ(image->exists, c.exists);
    if (c.exists) {
      EXPECT_EQ(X(image), 12);
      EXPECT_EQ(Y(image), 34);
    }
    ObjList_Free(&image->parents);
  }
  ObjList_Free(&data);
}
