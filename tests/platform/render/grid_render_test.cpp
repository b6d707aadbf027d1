// Coordinate-system grids on the recording backend: lines and dots of the
// square forms over the paint area, circles, dots and radial lines of the
// polar form, what the line-weight field selects, the hot and selected
// looks.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "platform/render/grid_render.h"
#include "tests/platform/render/render_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class GridRenderTest : public RenderTest {
 protected:
  SketchObject* Grid(int32_t form, double ox, double oy, double ux, double uy,
                     int32_t lineWeight = 2, ColorRef colour = 0xC0C0C0) {
    CoordSysObject* cs = New<CoordSysObject>(kKindCoordSys, kClassCoordSys, colour, lineWeight);
    cs->gridForm = form;
    cs->originX = ox;
    cs->originY = oy;
    cs->unitX = cs->spacingX = ux;
    cs->unitY = cs->spacingY = uy;
    return &cs->header;
  }
  Lines Starting(const std::string& prefix) const {
    Lines out;
    for (const std::string& line : Drawn()) {
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(0, line.find(')') + 1));
    }
    return out;
  }
};

// Unit 40 over (0, 0, 400, 300) with the origin at (200, 150): 11 vertical
// lines (those on the edges count), 7 horizontal ones from the top, and a
// dot at every crossing of a visible row.
TEST_F(GridRenderTest, RectangularLinesAndDots) {
  context.paintArea = context.lineClip = {0, 0, 400, 300};
  SketchObject* grid = Grid(1, 200, 150, 40, 40);
  GdiBalance balance(dc);
  Render_DrawGrid(&context, grid);
  EXPECT_TRUE(balance.Check());
  Lines vertical, horizontal;
  for (int x = 0; x <= 400; x += 40) {
    vertical.push_back("Polyline(" + std::to_string(x) + ",0 " + std::to_string(x) + ",300)");
  }
  for (int y = 30; y <= 270; y += 40) {
    horizontal.push_back("Polyline(0," + std::to_string(y) + " 400," + std::to_string(y) + ")");
  }
  Lines lines = Starting("Polyline(");
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 11), vertical);
  EXPECT_EQ(Lines(lines.begin() + 11, lines.end()), horizontal);
  const Lines dots = Starting("Ellipse(");
  ASSERT_EQ(dots.size(), 77u);
  const int32_t d = Win_Metric(kMetricGridDot);
  EXPECT_EQ(dots[0], "Ellipse(" + std::to_string(-d / 2) + "," + std::to_string(30 - d / 2) + "," +
                         std::to_string(-d / 2 + d) + "," + std::to_string(30 - d / 2 + d) + ")");
  EXPECT_NE(Drawn()[0].find("pen=SOLID/0/c0c0c0"), std::string::npos) << Drawn()[0];
}

// The line-weight field: 0 dots only, 1 lines only, 2 both; in polar form
// the circles are hollow ellipses, the dots filled ones.
TEST_F(GridRenderTest, LineWeightSelectsLinesAndDots) {
  context.paintArea = context.lineClip = {0, 0, 400, 300};
  for (int32_t form : {0, 1}) {
    for (int32_t weight : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "form " << form << " weight " << weight);
      Clear();
      Render_DrawGrid(&context, Grid(form, 200, 150, 40, 40, weight));
      size_t lines = 0, dots = 0;
      for (const std::string& line : Drawn()) {
        const bool hollow = line.find("brush=NULL") != std::string::npos;
        if (line.rfind("Polyline(", 0) == 0 || (line.rfind("Ellipse(", 0) == 0 && hollow)) {
          ++lines;
        } else if (line.rfind("Ellipse(", 0) == 0) {
          ++dots;
        }
      }
      EXPECT_EQ(lines > 0, weight != 0);
      EXPECT_EQ(dots > 0, weight != 1);
    }
  }
}

// Polar with the origin inside: circles 1 to R (R from the farthest corner
// in grid units), 24 dots on each (two on each axis, four elsewhere) and
// twelve radial lines across the clip rectangle.
TEST_F(GridRenderTest, PolarCirclesDotsAndRays) {
  context.paintArea = context.lineClip = {0, 0, 400, 300};
  // Grid rectangle: x -5..5, y -4..4 (unit 40): R = floor(sqrt(41)) + 1 = 7.
  SketchObject* grid = Grid(0, 200, 150, 40, 40, 0);
  GdiBalance balance(dc);
  Render_DrawGrid(&context, grid);
  EXPECT_TRUE(balance.Check());
  const Lines dots = Starting("Ellipse(");
  ASSERT_EQ(dots.size(), 7u * 24);
  // The first circle's dots: 0 degrees, then 15 degrees in four places.
  EXPECT_EQ(dots[0], "Ellipse(238,148,242,152)");
  EXPECT_EQ(dots[1], "Ellipse(158,148,162,152)");
  EXPECT_EQ(dots[2], "Ellipse(237,138,241,142)");  // (238.6, 139.6)
  EXPECT_EQ(dots[3], "Ellipse(159,138,163,142)");
  EXPECT_EQ(dots[4], "Ellipse(159,158,163,162)");
  EXPECT_EQ(dots[5], "Ellipse(237,158,241,162)");

  // Lines only: 7 circles and 12 rays.
  Clear();
  Render_DrawGrid(&context, Grid(0, 200, 150, 40, 40, 1));
  const Lines drawn = Drawn();
  for (const std::string& line : drawn) {
    if (line.rfind("Ellipse(", 0) == 0) EXPECT_NE(line.find("brush=NULL"), std::string::npos);
  }
  const size_t rays = Starting("Polyline(").size();
  EXPECT_EQ(rays, 12u);
  EXPECT_EQ(drawn.size() - rays, 7u) << drawn.front();
  // The horizontal ray through the origin spans the clip rectangle.
  const Lines lines = Starting("Polyline(");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Polyline(0,150 400,150)"), lines.end());
}

// An origin far to the left: circles that cannot reach the view are left
// out, their dots still drawn; the rays still cross the view where they do.
TEST_F(GridRenderTest, PolarOriginOutsideTheView) {
  context.paintArea = context.lineClip = {0, 0, 400, 300};
  // Origin at (-800, 150): grid x 20..30, y -4..4: circles 20 to 31; those
  // from 25 on (radius 1000 and more) are stepped as polylines.
  Render_DrawGrid(&context, Grid(0, -800, 150, 40, 40, 1));
  const Lines circles = Starting("Ellipse(");
  ASSERT_EQ(circles.size(), 5u);
  EXPECT_EQ(circles[0].rfind("Ellipse(-1600,-650,", 0), 0u) << circles[0];
  const Lines lines = Starting("Polyline(");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Polyline(0,150 400,150)"), lines.end());

  Clear();
  Render_DrawGrid(&context, Grid(0, -800, 150, 40, 40, 0));
  EXPECT_EQ(Starting("Ellipse(").size(), 31u * 24);  // dots on every circle
}

// A hot grid is drawn wholly in the hot colour; the selected look draws the
// grid twice, over a 3-pixel highlight and then thin in its own colour with
// hollow dots.
TEST_F(GridRenderTest, HotAndSelectedLooks) {
  context.paintArea = context.lineClip = {0, 0, 100, 100};
  SketchObject* grid = Grid(1, 50, 50, 40, 40);
  grid->colourState = kRenderHot;
  Render_DrawGrid(&context, grid);
  for (const std::string& line : Drawn()) {
    EXPECT_NE(line.find("ff0000"), std::string::npos) << line;
    EXPECT_EQ(line.find("c0c0c0"), std::string::npos) << line;
  }
  grid->colourState = 0;
  Clear();
  GdiBalance balance(dc);
  Render_DrawGridSelected(&context, grid);
  EXPECT_TRUE(balance.Check());
  const Lines drawn = Drawn();
  ASSERT_EQ(drawn.size() % 2, 0u);
  const size_t half = drawn.size() / 2;
  EXPECT_NE(drawn[0].find("pen=SOLID/3/ff00ff"), std::string::npos) << drawn[0];
  EXPECT_NE(drawn[half].find("pen=SOLID/0/c0c0c0"), std::string::npos) << drawn[half];
  const Lines dots = Starting("Ellipse(");
  ASSERT_FALSE(dots.empty());
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i].rfind("Ellipse(", 0) != 0) continue;
    EXPECT_NE(drawn[i].find(i < half ? "brush=SOLID/ff00ff" : "brush=NULL"), std::string::npos)
        << drawn[i];
  }
}

}  // namespace
