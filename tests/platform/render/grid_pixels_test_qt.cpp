// The pixels of grids drawn through the raster backend: square lines at
// every spacing from the origin, clipped to the painted area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "platform/render/grid_render.h"
#include "platform/render/render_state.h"
#include "tests/platform/gdi/raster_fixture_qt.h"

namespace {

class GridPixelsTest : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    Render_ResetState();
    ViewContext_Init(&context);
    context.currentDc = context.windowDc = dc;
    context.paintArea = context.lineClip = context.clientRect = {0, 0, 16, 16};
  }
  void TearDown() override {
    Render_ResetState();
    RasterTest::TearDown();
  }
  CoordSysObject* Grid(int32_t form, double ox, double oy, double spacing, int32_t weight) {
    const CreationDescriptor d{0, 0, 0, kKindCoordSys, weight, kClassCoordSys, kBlack};
    Obj_InitHeader(&cs.header, kKindCoordSys, &d);
    cs.header.exists = 1;
    cs.gridForm = form;
    cs.originX = ox;
    cs.originY = oy;
    cs.unitX = cs.unitY = cs.spacingX = cs.spacingY = spacing;
    return &cs;
  }
  CoordSysObject cs{};
  ViewContext context{};
};

TEST_F(GridPixelsTest, SquareLinesEveryFivePixels) {
  Render_DrawGrid(&context, &Grid(1, 7, 7, 5, 1)->header);
  const std::string on(16, '#');
  const std::string off = "..#....#....#...";
  std::vector<std::string> expected;
  for (int y = 0; y < 16; ++y) expected.push_back((y - 2) % 5 == 0 ? on : off);
  EXPECT_EQ(Picture(), expected);
}

// Only the painted area is covered.
TEST_F(GridPixelsTest, LinesStayInThePaintArea) {
  context.paintArea = {4, 4, 12, 12};
  Render_DrawGrid(&context, &Grid(1, 7, 7, 5, 1)->header);
  EXPECT_EQ(Picture(0, 0, 16, 4), std::vector<std::string>(4, std::string(16, '.')));
  EXPECT_EQ(Pixel(7, 4), kBlack);
  EXPECT_EQ(Pixel(7, 3), kWhite);
  EXPECT_EQ(Pixel(12, 7), kBlack);  // a line on the area's edge counts
  EXPECT_EQ(Pixel(13, 7), kWhite);
  EXPECT_EQ(Pixel(7, 12), kBlack);
  EXPECT_EQ(Pixel(7, 13), kWhite);
}

// A polar grid's horizontal and vertical rays cross at the origin; between
// the rays and the circles the page stays white.
TEST_F(GridPixelsTest, PolarRaysAndCircle) {
  Render_DrawGrid(&context, &Grid(0, 7, 7, 5, 1)->header);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(Pixel(x, 7), kBlack) << x;
  for (int y = 0; y < 16; ++y) EXPECT_EQ(Pixel(7, y), kBlack) << y;
  EXPECT_EQ(Pixel(14, 6), kWhite);  // 7.1 from the origin at 8 degrees
  EXPECT_EQ(Pixel(2, 1), kWhite);
  EXPECT_GT(Count(kBlack), 31 + 20);
}

// Every look, on a vertical line of a square grid: plain in its own colour,
// hot in the hot colour, dimmed and fading toward the white page, selected
// thin in its own colour over a 3-pixel highlight.
TEST_F(GridPixelsTest, EveryLook) {
  constexpr ColorRef kGrey = 0x404040;
  auto fade = [](int32_t level) {
    const uint32_t c = (level * 255 + (20 - level) * 0x40) / 20;
    return static_cast<ColorRef>(c | c << 8 | c << 16);
  };
  struct Case {
    const char* look;
    uint8_t state;
    int32_t fadeLevel;
    bool selected;
    ColorRef centre;
    ColorRef beside;
  };
  const Case cases[] = {
      {"plain", 0, 0, false, kGrey, kWhite},
      {"hot", kRenderHot, 0, false, kRed, kWhite},
      {"dimmed", kRenderDimmed, 0, false, fade(15), kWhite},
      {"fading", kRenderFading, 10, false, fade(10), kWhite},
      {"selected", 0, 0, true, kGrey, kMagenta},
  };
  context.hotColor = kRed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    Fill(kWhite);
    CoordSysObject* grid = Grid(1, 7, 7, 5, 1);
    grid->header.colour = kGrey;
    grid->header.colourState = c.state;
    Render_SetFadeLevel(c.fadeLevel);
    if (c.selected) {
      Render_DrawGridSelected(&context, &grid->header);
    } else {
      Render_DrawGrid(&context, &grid->header);
    }
    Render_SetFadeLevel(0);
    EXPECT_EQ(Pixel(7, 0), c.centre);
    EXPECT_EQ(Pixel(8, 0), c.beside);
    EXPECT_EQ(Pixel(9, 0), kWhite);
  }
}

}  // namespace
