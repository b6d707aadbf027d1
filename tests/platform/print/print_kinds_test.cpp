// The print slots of polygons, arcs, axes, grids and text-like objects draw
// on paper what the screen draws at the mapped place, and leave the object
// as it was: drawn on the screen afterwards, it looks as it did before.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/print_transform.h"
#include "engine/kinds/arc.h"
#include "engine/kinds/polygon.h"
#include "engine/kinds/straight.h"
#include "engine/sketch/sketch_internal.h"
#include "platform/gdi/draw_port.h"
#include "platform/print/print_slots.h"
#include "tests/platform/render/render_fixture.h"
#include "text/captions.h"
#include "text/markup_format.h"
#include "text/text_objects.h"
#include "text/text_port.h"

namespace {

using Lines = std::vector<std::string>;

constexpr double kPi = 3.141592653589793;
// (v + origin) x scale with origin (-100, -50) and scale 2.
constexpr double kScale = 2.0;
// Gives the place where a page coordinate should land on paper: 110 becomes (110 - 100) x 2 = 20.
// The 100 here and the 50 in ScreenY are the negated origins that Printed sets, so a change to one
// needs the same change in the other.
double ScreenX(double x) {
  return (x - 100) * kScale;
}
double ScreenY(double y) {
  return (y - 50) * kScale;
}

// Builds one object of a given kind at given coordinates and records what drawing it produces,
// either through the kind's screen drawing or through a print slot. Both recordings are lists of
// strings, so a test can compare paper with screen directly.
class PrintKindsTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    TextPort_Install(Port_Ops());
  }
  // The loop reaches each caption through its object, so it has to run before the base fixture's
  // teardown. The transform is reset here as well, because a test may stop between setting it and
  // resetting it.
  void TearDown() override {
    Print_ResetTransform();
    TextPort_Install(nullptr);
    for (SketchObject* o : captions_) Markup_Destroy(TextBox_Part(o)->caption);
    RenderTest::TearDown();
  }

  // Clearing first means the answer holds the calls of this one drawing. The print transform must
  // be at its reset state when this is called.
  Lines OnScreen(SketchObject* object) {
    Clear();
    Sketch_Kind(object).draw(&context, object);
    return Drawn();
  }
  // Sets the transform, runs the slot and resets the transform before returning, so that an
  // OnScreen call afterwards draws unmapped. The balance object is created just before the slot
  // runs and checked just after it, so it covers the slot's own use of the device context.
  Lines Printed(SketchObject* object, KindDrawFn slot) {
    Clear();
    g_PrintOriginX = -100;
    g_PrintOriginY = -50;
    g_PrintScale = kScale;
    GdiBalance balance(dc);
    slot(&context, object);
    EXPECT_TRUE(balance.Check());
    Print_ResetTransform();
    return Drawn();
  }

  // The object points into vectors owned by the fixture instead of holding its vertices itself.
  // The pixel array must already have one entry per vertex when Poly_UpdatePixelGeometry runs. The
  // count is 16 bits wide, so a list of more than 65,535 vertices would be cut short.
  SketchObject* Polygon(const std::vector<PolyVertex>& at) {
    PolygonObject* p = New<PolygonObject>(kKindPolygon, kClassPolygonInterior, 0x00FFFF);
    vertices_.push_back(at);
    pixels_.emplace_back(at.size());
    p->count = static_cast<uint16_t>(at.size());
    p->vertices = vertices_.back().data();
    p->pixelVertices = pixels_.back().data();
    Poly_UpdatePixelGeometry(&p->header);
    return &p->header;
  }
  // Angles are in radians. The geometry is cleared first, so fields not set here start at zero,
  // and the screen geometry is computed last, from the finished values.
  SketchObject* Arc(int32_t kind, int32_t objClass, double cx, double cy, double r, double start,
                    double end) {
    ArcObject* a = New<ArcObject>(kind, objClass, 0x008000);
    a->arc = ArcGeometry{};
    a->arc.cx = cx;
    a->arc.cy = cy;
    a->arc.radius = r;
    a->arc.startAngle = start;
    a->arc.endAngle = end;
    a->arc.orientation = 1;
    Arc_UpdateScreenGeometry(&a->header, 1);
    return &a->header;
  }
  // A straight arc reuses the fields of a round one: cx and cy hold the first end, radius holds x2
  // and startAngle holds y2. The ends are stored again in startEnd and finishEnd. For (110, 60) to
  // (150, 90) the radius field is therefore 150 and the angle field 90, and neither is a length or
  // an angle.
  SketchObject* StraightArc(double x1, double y1, double x2, double y2) {
    ArcObject* a = New<ArcObject>(kKindArc, kClassArc, 0x008000);
    a->arc = ArcGeometry{};
    a->arc.cx = x1;
    a->arc.cy = y1;
    a->arc.radius = x2;
    a->arc.startAngle = y2;
    a->arc.orientation = kArcOrientationStraight;
    a->arc.startEnd = {x1, y1};
    a->arc.finishEnd = {x2, y2};
    Arc_UpdateScreenGeometry(&a->header, 0);
    return &a->header;
  }
  // The axis line runs from the origin to the point one unit along it. For a vertical axis that
  // point has the smaller y, as y grows downwards: origin (250, 150) with unit 20 gives (250,
  // 130). The line must be set before Straight_UpdateGeometry derives the rest from it.
  SketchObject* Axis(int32_t horizontal, double ox, double oy, double unit) {
    AxisObject* a = New<AxisObject>(kKindAxis, kClassAxis, 0x808080);
    a->horizontal = horizontal;
    a->originX = ox;
    a->originY = oy;
    a->unitLength = unit;
    const GeomPoint o = {ox, oy};
    const GeomPoint u = horizontal ? GeomPoint{ox + unit, oy} : GeomPoint{ox, oy - unit};
    Geom_SetLine(&a->geometry.line, &o, &u);
    Straight_UpdateGeometry(&a->header);
    // One tick a unit, a label every second one, whatever the unit.
    a->step = unit;
    a->stepsPerTick = 1;
    a->stepsPerLabel = 2;
    return &a->header;
  }
  // Unit and spacing are the same in both directions, so scaling a grid means scaling its origin
  // and this one number. The cases below use form 1 for the square grid and 0 for the polar one.
  SketchObject* Grid(int32_t form, double ox, double oy, double unit) {
    CoordSysObject* cs = New<CoordSysObject>(kKindCoordSys, kClassCoordSys, 0xC0C0C0, 2);
    cs->gridForm = form;
    cs->originX = ox;
    cs->originY = oy;
    cs->unitX = cs->spacingX = unit;
    cs->unitY = cs->spacingY = unit;
    return &cs->header;
  }
  // The bounds begin as a rectangle of no size at the wanted corner. Caption and style must both
  // be in place before Obj_RelayoutText runs, as the layout depends on them. The object is also
  // noted in captions_, so that TearDown destroys its caption.
  SketchObject* Text(int32_t kind, int32_t objClass, int16_t left, int16_t top,
                     const char* markup) {
    SketchObject* o = kind == kKindTextBox ? &New<TextBoxObject>(kind, objClass, kBlack)->header
                                           : &New<MeasureObject>(kind, objClass, kBlack)->header;
    o->bounds = {left, top, left, top};
    TextPart* text = TextBox_Part(o);
    EXPECT_EQ(Markup_ParseString(&text->caption, markup, nullptr), kMarkupReadOk);
    text->captionStyle = TextStyle{1, 12, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    captions_.push_back(o);
    Obj_RelayoutText(o, 0);
    return o;
  }

  // Polygons keep raw pointers into the inner vectors. When the outer vector grows it moves the
  // inner ones, and their heap buffers stay where they are, so earlier polygons remain valid.
  // Resizing an inner vector would break that.
  std::vector<std::vector<PolyVertex>> vertices_;
  std::vector<std::vector<ShortPoint>> pixels_;
  std::vector<SketchObject*> captions_;
};

// Each case makes two objects: one at page coordinates, printed through its slot, and one already
// placed where the transform should put it, drawn on the screen. Equal drawings show that the slot
// maps correctly, and a second screen drawing of the printed object shows that it was put back.
TEST_F(PrintKindsTest, EachKindDrawsOnPaperWhatTheScreenDrawsAtTheMappedPlace) {
  // 1,000 vertices: more than any fixed point array of the drawing holds.
  std::vector<PolyVertex> ring;
  std::vector<PolyVertex> ringOnScreen;
  // The points lie on an ellipse around (200, 150); the first, (280, 150), maps to (360, 200). The
  // mapping is done on unrounded values, so a slot that doubled already rounded pixels would miss
  // some of the expected coordinates.
  for (int i = 0; i < 1000; ++i) {
    const double a = 2 * kPi * i / 1000;
    ring.push_back({200 + 80 * std::cos(a), 150 + 60 * std::sin(a)});
    ringOnScreen.push_back({ScreenX(ring.back().x), ScreenY(ring.back().y)});
  }
  // The objects are given as functions so that each is built inside the loop, under the name of
  // its case.
  struct Case {
    const char* name;
    std::function<SketchObject*()> printed;
    std::function<SketchObject*()> screen;
    KindDrawFn slot;
  };
  // Lengths double and angles stay: the arc's centre (130, 80) goes to (60, 60) and its radius
  // from 15 to 30, while an axis unit of 20 becomes 40.
  const std::vector<Case> cases = {
      {"triangle",
       [&] {
         return Polygon({{110, 60}, {150, 60}, {130, 90}});
       },
       [&] {
         return Polygon({{20, 20}, {100, 20}, {60, 80}});
       },
       Poly_DrawForPrint},
      {"polygon of 1000 vertices", [&] { return Polygon(ring); },
       [&] { return Polygon(ringOnScreen); }, Poly_DrawForPrint},
      {"arc", [&] { return Arc(kKindArc, kClassArc, 130, 80, 15, 0, kPi / 2); },
       [&] { return Arc(kKindArc, kClassArc, 60, 60, 30, 0, kPi / 2); }, Arc_DrawForPrint},
      {"sector", [&] { return Arc(kKindArcInterior, kClassSector, 130, 80, 15, 0.5, 2); },
       [&] { return Arc(kKindArcInterior, kClassSector, 60, 60, 30, 0.5, 2); }, Arc_DrawForPrint},
      {"segment", [&] { return Arc(kKindArcInterior, kClassArcSegment, 130, 80, 15, 5.5, 0.5); },
       [&] { return Arc(kKindArcInterior, kClassArcSegment, 60, 60, 30, 5.5, 0.5); },
       Arc_DrawForPrint},
      {"straight arc", [&] { return StraightArc(110, 60, 150, 90); },
       [&] { return StraightArc(20, 20, 100, 80); }, Arc_DrawForPrint},
      {"horizontal axis", [&] { return Axis(1, 250, 150, 20); },
       [&] { return Axis(1, 300, 200, 40); }, Axis_DrawForPrint},
      {"vertical axis", [&] { return Axis(0, 250, 150, 20); },
       [&] { return Axis(0, 300, 200, 40); }, Axis_DrawForPrint},
      {"square grid", [&] { return Grid(1, 250, 150, 20); }, [&] { return Grid(1, 300, 200, 40); },
       Grid_DrawForPrint},
      {"polar grid", [&] { return Grid(0, 250, 150, 30); }, [&] { return Grid(0, 300, 200, 60); },
       Grid_DrawForPrint},
      // Texts keep their size here (text scaling is off): the box moves.
      {"text box", [&] { return Text(kKindTextBox, kClassText, 110, 60, "<T3xabc>"); },
       [&] { return Text(kKindTextBox, kClassText, 20, 20, "<T3xabc>"); }, TextBox_DrawForPrint},
      {"measurement",
       [&] { return Text(kKindMeasurement, kClassDistanceMeasure, 150, 90, "<T4x3.97>"); },
       [&] { return Text(kKindMeasurement, kClassDistanceMeasure, 100, 80, "<T4x3.97>"); },
       TextBox_DrawForPrint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchObject* printed = c.printed();
    SketchObject* screen = c.screen();
    // A copy, taken before any drawing, so that the later comparison is not made against the
    // object's own current bounds.
    const ShortRect bounds = printed->bounds;
    const Lines before = OnScreen(printed);
    const Lines expected = OnScreen(screen);
    // Without this, two empty drawings would compare equal and the case would pass without showing
    // anything.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Printed(printed, c.slot), expected);
    EXPECT_TRUE(printed->exists);
    EXPECT_EQ(printed->bounds.left, bounds.left);
    EXPECT_EQ(printed->bounds.right, bounds.right);
    EXPECT_EQ(printed->bounds.bottom, bounds.bottom);
    EXPECT_EQ(OnScreen(printed), before);
  }
}

// Mapped far beyond the coordinate range, an object draws nothing on the
// tile and still exists afterwards.
TEST_F(PrintKindsTest, AnObjectMappedOutOfRangeKeepsItsExistence) {
  // With origin 30000 and scale 4 the arc's centre x of 130 maps to (130 + 30000) x 4 = 120520,
  // far above 32767, the largest 16-bit coordinate.
  const std::vector<std::pair<const char*, std::function<SketchObject*()>>> cases = {
      {"arc", [&] { return Arc(kKindArc, kClassArc, 130, 80, 15, 0, kPi / 2); }},
      {"polygon",
       [&] {
         return Polygon({{110, 60}, {150, 60}, {130, 90}});
       }},
  };
  for (const auto& [name, make] : cases) {
    SCOPED_TRACE(name);
    SketchObject* o = make();
    const Lines before = OnScreen(o);
    Clear();
    g_PrintOriginX = 30000;
    g_PrintScale = 4;
    (o->kind == kKindArc ? Arc_DrawForPrint : Poly_DrawForPrint)(&context, o);
    // The transform has to be reset before the object is drawn again, or the screen drawing would
    // be mapped out of range too.
    Print_ResetTransform();
    EXPECT_TRUE(o->exists);
    EXPECT_EQ(OnScreen(o), before);
  }
}

}  // namespace
