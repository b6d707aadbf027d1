// Coordinates and equations read in a coordinate system: the numbers and
// forms for given geometry, and their texts in each form and precision -
// no "-0" in coordinates, signed terms in equations, 180 degrees (not -180)
// on the negative x axis; a line turning vertical switches form without a
// new caption, and polar coordinates build theirs again when the angle
// unit changes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/geom_angle.h"
#include "measure/values/coord_readout.h"
#include "tests/engine/kinds/coord_system_fixture.h"
#include "tests/support/fake_host.h"
#include "text/markup_format.h"
#include "text/text_objects.h"

namespace {

class CoordReadoutTest : public CoordSysFixture {
 protected:
  void SetUp() override {
    CoordSysFixture::SetUp();
    sketch->prefs.angleUnit = kGeomAngleDegrees;
    for (int32_t& p : sketch->prefs.precision) p = 2;
    b = Build(200, 200, 50, 50, kGridSquare);
  }
  // The caption as plain text, the shown form only (units as words,
  // scripts and fractions bracketed).
  static std::string Text(SketchObject* readout) {
    TextPart* text = TextBox_Part(readout);
    if (!text || !text->caption) return "(none)";
    MarkupWriteOptions options{};
    options.flags = kMarkupWritePlain | kMarkupWriteShownAlternative;
    std::string out(Markup_Serialise(text->caption, nullptr, &options), '\0');
    char* cursor = out.data();
    Markup_WriteTree(text->caption, &cursor, &options);
    return fake::Utf8(out);
  }
  SketchObject* Readout(int32_t type, SketchObject* measured) {
    return Make(type, {measured, b.system});
  }
  Built b;
};

// The text after the label prefix ("A: ").
std::string Body(const std::string& text) {
  const size_t colon = text.find(": ");
  return colon == std::string::npos ? text : text.substr(colon + 2);
}

// Points in rectangular and polar form, in the precisions and angle units.
TEST_F(CoordReadoutTest, CoordinatesOfPoints) {
  struct Case {
    int32_t type;
    double x, y;
    int32_t precision;
    int32_t angleUnit;
    const char* text;
  };
  const Case cases[] = {
      {kTypeCoordinates, 300, 150, 2, kGeomAngleDegrees, "(2.00, 1.00)"},
      {kTypeCoordinates, 300, 150, 0, kGeomAngleDegrees, "(2, 1)"},
      {kTypeCoordinates, 199.999, 200.001, 2, kGeomAngleDegrees, "(0.00, 0.00)"},  // no -0
      {kTypeCoordinates, 125, 275, 1, kGeomAngleDegrees, "(-1.5, -1.5)"},
      {kTypePolarCoordinates, 300, 200, 2, kGeomAngleDegrees, "(2.00, 0.00μοίρα)"},
      {kTypePolarCoordinates, 100, 200, 2, kGeomAngleDegrees, "(2.00, 180.00μοίρα)"},
      {kTypePolarCoordinates, 200, 250, 2, kGeomAngleDegrees, "(1.00, -90.00μοίρα)"},
      {kTypePolarCoordinates, 200, 200, 2, kGeomAngleDegrees, "(0.00, 0.00μοίρα)"},
      {kTypePolarCoordinates, 200, 150, 2, kGeomAngleRadians, "(1.00, 0.50π ακτίνια)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " type " << c.type);
    for (int32_t& p : sketch->prefs.precision) p = c.precision;
    sketch->prefs.angleUnit = c.angleUnit;
    SketchObject* r = Readout(c.type, Point(c.x, c.y));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, kKindTextBox);
    EXPECT_EQ(Body(Text(r)), c.text);
  }
}

// Lines and circles: the forms and the signed terms.
TEST_F(CoordReadoutTest, EquationsOfLinesAndCircles) {
  struct Case {
    int32_t type;
    double a, b, c, d;  // two points of a line; a circle's centre and radius
    const char* text;
    int32_t form;
  };
  const Case cases[] = {
      {kTypeLineEquation, 200, 200, 250, 150, "y = x", kReadoutLine},
      {kTypeLineEquation, 200, 150, 250, 200, "y = -x+1.00", kReadoutLine},
      {kTypeLineEquation, 200, 100, 300, 50, "y = 0.50x+2.00", kReadoutLine},
      {kTypeLineEquation, 200, 200.0001, 250, 150.0001, "y = x-0.00", kReadoutLine},
      {kTypeLineEquation, 200, 100, 300, 100, "y = 2.00", kReadoutHorizontal},
      {kTypeLineEquation, 250, 0, 250, 100, "x = 1.00", kReadoutVertical},
      {kTypeCircleEquation, 200, 200, 100, 0, "(x^2)+(y^2) = (2.00^2)", kReadoutCircleOrigin},
      {kTypeCircleEquation, 350, 200, 50, 0, "((x-3.00)^2)+(y^2) = (1.00^2)", kReadoutCircleX},
      {kTypeCircleEquation, 200, 100, 50, 0, "(x^2)+((y-2.00)^2) = (1.00^2)", kReadoutCircleY},
      {kTypeCircleEquation, 250, 250, 25, 0, "((x-1.00)^2)+((y+1.00)^2) = (0.50^2)",
       kReadoutCircle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SketchObject* measured =
        c.type == kTypeLineEquation
            ? Make(kTypeLine, {Point(c.a, c.b), Point(c.c, c.d)})
            : Make(kTypeCircleByCentreAndPoint, {Point(c.a, c.b), Point(c.a + c.c, c.b)});
    SketchObject* r = Readout(c.type, measured);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Body(Text(r)), c.text);
    CoordReadout readout;
    ASSERT_EQ(Coord_ReadoutValues(c.type, measured, b.system, &readout), 1);
    EXPECT_EQ(readout.form, c.form);
  }
}

// With unequal units a circle reads as an ellipse with four numbers.
TEST_F(CoordReadoutTest, UnequalUnitsGiveAnEllipse) {
  const Built r = Build(200, 200, 50, 25, kGridRectangular);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(250, 200), Point(300, 200)});
  SketchObject* e = Make(kTypeCircleEquation, {circle, r.system});
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Body(Text(e)), "(((x-1.00)^2)/(1.00^2))+(((y)^2)/(2.00^2)) = 1");
}

// A line turning vertical switches its form in the same caption; polar
// coordinates build theirs again for a new angle unit.
TEST_F(CoordReadoutTest, FormSwitchesAndRebuilds) {
  SketchObject* p = Point(200, 200);
  SketchObject* q = Point(250, 150);
  SketchObject* line = Make(kTypeLine, {p, q});
  SketchObject* r = Readout(kTypeLineEquation, line);
  ASSERT_NE(r, nullptr);
  MarkupNode* caption = TextBox_Part(r)->caption;
  EXPECT_EQ(Body(Text(r)), "y = x");
  MovePoint(q, 200, 100);
  Obj_Recompute(line, nullptr, 1);
  Obj_Recompute(r, nullptr, 1);
  EXPECT_EQ(Body(Text(r)), "x = 0.00");
  EXPECT_EQ(TextBox_Part(r)->caption, caption);  // the same caption

  SketchObject* polar = Readout(kTypePolarCoordinates, Point(100, 200));
  caption = TextBox_Part(polar)->caption;
  EXPECT_EQ(Body(Text(polar)), "(2.00, 180.00μοίρα)");
  Obj_Recompute(polar, nullptr, 1);
  EXPECT_EQ(TextBox_Part(polar)->caption, caption);
  sketch->prefs.angleUnit = kGeomAngleRadians;
  Obj_Recompute(polar, nullptr, 1);
  EXPECT_NE(TextBox_Part(polar)->caption, caption);
  EXPECT_EQ(Body(Text(polar)), "(2.00, 1.00π ακτίνια)");
}

}  // namespace
