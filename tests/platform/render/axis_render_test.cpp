// Axes on the recording backend: the line across the view, ticks at every
// k-th step from the origin, labels at every m-th (none at the origin), the
// label texts in plain and power-of-ten form, and only the line in the
// trace layer.
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "platform/render/axis_render.h"
#include "platform/render/renderers.h"
#include "platform/render/tick_labels.h"
#include "tests/platform/render/render_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class AxisRenderTest : public RenderTest {
 protected:
  // The texts drawn, in order.
  Lines Labels() const {
    Lines texts;
    for (const std::string& line : Drawn()) {
      if (line.rfind("DrawText(\"", 0) != 0) continue;
      texts.push_back(line.substr(10, line.find('"', 10) - 10));
    }
    return texts;
  }
  Lines Shapes() const {
    Lines shapes;
    for (const std::string& line : Drawn()) {
      if (line.rfind("DrawText(", 0) != 0) shapes.push_back(line);
    }
    return shapes;
  }

  SketchObject* Axis(int32_t horizontal, double ox, double oy, double step, int32_t perTick,
                     int32_t perLabel) {
    AxisObject* a = New<AxisObject>(kKindAxis, kClassAxis, 0x808080);
    a->horizontal = horizontal;
    a->originX = ox;
    a->originY = oy;
    a->unitLength = 40;
    a->step = step;
    a->stepsPerTick = perTick;
    a->stepsPerLabel = perLabel;
    const GeomPoint o = {ox, oy};
    const GeomPoint u = horizontal ? GeomPoint{ox + 40, oy} : GeomPoint{ox, oy - 40};
    Geom_SetLine(&a->geometry.line, &o, &u);
    const int16_t x = Geom_ToPixel(ox), y = Geom_ToPixel(oy);
    a->geometry.visibleEnds[0] = horizontal ? ShortPoint{-2000, y} : ShortPoint{x, 2000};
    a->geometry.visibleEnds[1] = horizontal ? ShortPoint{2000, y} : ShortPoint{x, -2000};
    return &a->header;
  }
};

// A vertical axis with a step of 40, a tick every step and a label every
// second: a tick every 40 pixels from the origin across the painted range
// (widened by half a label on screen), a label on every other one, none at
// the origin.
TEST_F(AxisRenderTest, VerticalAxisTicksAndLabels) {
  context.paintArea = context.lineClip = {0, 0, 640, 460};
  SketchObject* axis = Axis(0, 100, 220, 40, 1, 2);
  GdiBalance balance(dc);
  Render_DrawAxis(&context, axis);
  EXPECT_TRUE(balance.Check());
  const Lines drawn = Shapes();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn[0], "Polyline(100,0 100,460) pen=SOLID/0/808080 rop=COPYPEN");
  const int32_t t = Win_Metric(kMetricTickLength);
  Lines ticks;
  for (int32_t y = 20; y <= 460; y += 40) {
    ticks.push_back("Polyline(" + std::to_string(100 - t + 1) + "," + std::to_string(y) + " " +
                    std::to_string(100 + t) + "," + std::to_string(y) + ") pen=SOLID/0/808080" +
                    " rop=COPYPEN");
  }
  EXPECT_EQ(Lines(drawn.begin() + 1, drawn.end()), ticks);
  // Steps counted from the origin upward: 5 at y = 20 down to -6 at y = 460;
  // a step is one unit.
  EXPECT_EQ(Labels(), (Lines{"4", "2", "-2", "-4", "-6"}));
}

TEST_F(AxisRenderTest, LayoutFromTheOrigin) {
  const int32_t h = Win_Metric(kMetricLabelHeight);
  const int32_t w = Win_Metric(kMetricLabelWidth);
  struct Case {
    const char* what;
    int32_t horizontal;
    double ox, oy, step;
    int32_t printing;
    int32_t firstIndex, count;
  } cases[] = {
      {"vertical", 0, 100, 220, 40, 0, (220 + h / 2) / 40, (460 + 2 * (h / 2)) / 40},
      // An origin far off: the ticks still fall on its multiples.
      {"far origin", 0, 100, -10000, 40, 0, (-10000 + h / 2) / 40 - 1, (460 + 2 * (h / 2)) / 40},
      {"horizontal in print", 1, 300, 100, 25, 1, 300 / 25, 640 / 25},
      {"horizontal on screen", 1, 300, 100, 25, 0, (300 + w / 2) / 25, (640 + 2 * (w / 2)) / 25},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DrawTarget_SetPrinting(k.printing, 1);
    SketchObject* axis = Axis(k.horizontal, k.ox, k.oy, k.step, 3, 5);
    AxisTickLayout layout;
    Render_AxisTickLayout(&layout, axis, 0, k.horizontal ? 640 : 460);
    EXPECT_EQ(layout.firstIndex, k.firstIndex);
    EXPECT_EQ(layout.count, k.count);
    // The counters follow the step index from the origin, never negative.
    EXPECT_EQ(layout.tickCounter, ((layout.firstIndex % 3) + 3) % 3);
    EXPECT_EQ(layout.labelCounter, ((layout.firstIndex % 5) + 5) % 5);
  }
  DrawTarget_SetPrinting(0, 0);
  // Steps that could not be drawn leave no positions.
  AxisTickLayout layout;
  Render_AxisTickLayout(&layout, Axis(0, 0, 0, 0, 1, 1), 0, 100);
  EXPECT_EQ(layout.count, -1);
  Render_AxisTickLayout(&layout, Axis(0, 0, 0, 1e-5, 1, 1), 0, 100);
  EXPECT_EQ(layout.count, -1);
}

// The axes of a polar coordinate system label absolute values, unless a
// rectangular system comes first.
TEST_F(AxisRenderTest, PolarSystemsLabelAbsoluteValues) {
  SketchObject* axis = Axis(1, 300, 100, 25, 1, 1);
  CoordSysObject* polar = New<CoordSysObject>(kKindCoordSys, kClassCoordSys, 0);
  CoordSysObject* square = New<CoordSysObject>(kKindCoordSys, kClassCoordSys, 0);
  polar->gridForm = 0;
  square->gridForm = 1;
  AxisTickLayout layout;
  Render_AxisTickLayout(&layout, axis, 0, 640);
  EXPECT_EQ(layout.absolute, 0);
  ObjList_Append(&axis->children, polar);
  Render_AxisTickLayout(&layout, axis, 0, 640);
  EXPECT_EQ(layout.absolute, 1);
  ObjList_Free(&axis->children);
  ObjList_Append(&axis->children, square);
  ObjList_Append(&axis->children, polar);
  Render_AxisTickLayout(&layout, axis, 0, 640);
  EXPECT_EQ(layout.absolute, 0);
  ObjList_Free(&axis->children);
}

TEST_F(AxisRenderTest, TracedAxisLeavesOnlyItsLine) {
  context.traceDc = dc;  // drawing into the trace layer
  SketchObject* axis = Axis(1, 300, 100, 25, 1, 1);
  Clear();
  Render_DrawAxis(&context, axis);
  EXPECT_EQ(Drawn(),
            (Lines{"Polyline(-2,100 642,100) pen=SOLID/0/808080 rop=COPYPEN"}));  // no labels
  context.traceDc = nullptr;
}

TEST_F(AxisRenderTest, TickValuesInPlainAndPowerOfTenForm) {
  const struct {
    double value;
    const char* mantissa;
    const char* exponent;
  } cases[] = {
      {0.5, "0.5", ""},
      {20, "20", ""},
      {-2.25, "-2.25", ""},
      {0, "0", ""},
      {12345678,
       "1.234568\xB7"
       "10",
       "7"},
      {2.5e-7,
       "2.5\xB7"
       "10",
       "-7"},
      {-3e12,
       "-3\xB7"
       "10",
       "12"},
  };
  for (const auto& c : cases) {
    char mantissa[kTickTextSize];
    char exponent[kTickTextSize];
    Render_FormatTickValue(mantissa, exponent, c.value);
    EXPECT_STREQ(mantissa, c.mantissa) << c.value;
    EXPECT_STREQ(exponent, c.exponent) << c.value;
  }
}

// A label stands left of a vertical axis's tick, centred on it, and is
// balanced; a polar system's labels lose their sign.
TEST_F(AxisRenderTest, LabelsStandBesideTheirTicks) {
  SketchObject* axis = Axis(0, 100, 220, 40, 1, 1);
  GdiBalance balance(dc);
  Clear();
  Render_DrawVerticalTickLabel(&context, axis, -2, 95, 300, 1);
  EXPECT_TRUE(balance.Check());
  int32_t w = 0, h = 0, e = 0;
  Render_MeasureTickLabel(&context, "2", "", &w, &h, &e);
  ASSERT_GT(w, 0);
  EXPECT_EQ(e, 0);
  const int32_t left = 95 - Win_Metric(kMetricTickLabelGap) - w;
  const std::string prefix =
      "DrawText(\"2\"," + std::to_string(left) + "," + std::to_string(300 - h / 2) + ",";
  ASSERT_EQ(Labels(), (Lines{"2"}));
  EXPECT_EQ(Drawn().back().rfind(prefix, 0), 0u) << Drawn().back();
  // A large value draws its raised exponent beside the mantissa.
  Clear();
  AxisObject* a = Obj_KindRecord<AxisObject>(axis);
  a->unitLength = 1e-6;
  Render_DrawHorizontalTickLabel(&context, axis, 1, 300, 120, 0);
  EXPECT_TRUE(balance.Check());
  EXPECT_EQ(Labels().size(), 2u);
}

}  // namespace
