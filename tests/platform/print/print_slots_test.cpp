// The print slots of points, straight objects and circles draw the object
// where the print transform puts it and leave it as it was.
#include "platform/print/print_slots.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/print_transform.h"
#include "engine/kinds/circle.h"
#include "engine/kinds/picture_data.h"
#include "engine/kinds/point.h"
#include "engine/kinds/straight.h"
#include "engine/sketch/sketch_internal.h"
#include "platform/render/picture_render.h"
#include "tests/platform/render/render_fixture.h"

namespace {

class PrintSlotsTest : public RenderTest {
 protected:
  // Puts the transform back even when a test ends early, so that the mapping does not leak into
  // the next test.
  void TearDown() override {
    Print_ResetTransform();
    RenderTest::TearDown();
  }
  // Draws the object on screen at the mapped place and at the print
  // transform, answering both drawings.
  std::pair<std::vector<std::string>, std::vector<std::string>> Both(
      SketchObject* onScreen, SketchObject* printed, void (*slot)(ViewContext*, SketchObject*)) {
    // The screen drawing comes first, while the transform is still reset; the transform is then
    // set for the slot alone.
    Clear();
    Sketch_Kind(onScreen).draw(&context, onScreen);
    std::vector<std::string> screen = Drawn();
    Clear();
    g_PrintOriginX = -100;
    g_PrintOriginY = -50;
    g_PrintScale = 2.0;
    slot(&context, printed);
    std::vector<std::string> print = Drawn();
    // The blocks of the test share one fixture, so a transform left set here would distort the
    // next block's screen drawing.
    Print_ResetTransform();
    return {screen, print};
  }
};

TEST_F(PrintSlotsTest, EachKindDrawsAtThePrintTransformAndIsPutBack) {
  // (v + origin) x 2 with origin (-100, -50): (110, 60) prints at (20, 20).
  {
    SCOPED_TRACE("point");
    auto* printed = New<PointObject>(kKindPoint, kClassPoint, kBlack);
    printed->x = 110;
    printed->y = 60;
    Point_UpdatePixelBounds(&printed->header);
    const ShortRect bounds = printed->header.bounds;
    auto* screen = New<PointObject>(kKindPoint, kClassPoint, kBlack);
    screen->x = 20;
    screen->y = 20;
    Point_UpdatePixelBounds(&screen->header);
    auto [a, b] = Both(&screen->header, &printed->header, Point_DrawForPrint);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(printed->x, 110);
    EXPECT_EQ(printed->y, 60);
    EXPECT_EQ(printed->header.bounds.left, bounds.left);
  }
  {
    SCOPED_TRACE("segment");
    auto* printed = New<StraightObject>(kKindStraight, kClassSegment, kBlack);
    // Only the two end points are given. Straight_UpdateGeometry has to follow, to fill in the
    // values derived from them that start as zero here.
    printed->geometry.line = {110, 60, 150, 90, 0, 0, 0};
    Straight_UpdateGeometry(&printed->header);
    auto* screen = New<StraightObject>(kKindStraight, kClassSegment, kBlack);
    screen->geometry.line = {20, 20, 100, 80, 0, 0, 0};
    Straight_UpdateGeometry(&screen->header);
    auto [a, b] = Both(&screen->header, &printed->header, Straight_DrawForPrint);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(printed->geometry.line.x2, 150);
    // The derived value is back as well: 150 - 110 = 40, not the 80 of the mapped segment.
    EXPECT_EQ(printed->geometry.line.dx, 40);
  }
  // A circle and its interior share the same object type and geometry and differ in the kind and
  // in the slot that prints them.
  for (int32_t kind : {kKindCircle, kKindCircleInterior}) {
    SCOPED_TRACE(kind);
    auto make = [&](double cx, double cy, double r) {
      CircleObject* c = New<CircleObject>(kind, kClassCircle, kBlack);
      // The pixel centre and radius are filled from the same numbers as the exact ones, so the two
      // agree before the update runs.
      c->circle = {cx, cy, r, {Geom_ToPixel(cx), Geom_ToPixel(cy)}, Geom_ToPixel(r)};
      Circle_UpdatePixelGeometry(&c->header);
      return c;
    };
    CircleObject* printed = make(130, 80, 15);
    CircleObject* screen = make(60, 60, 30);
    auto [a, b] = Both(&screen->header, &printed->header,
                       kind == kKindCircle ? Circle_DrawForPrint : CircleInterior_DrawForPrint);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(printed->circle.radius, 15);
    // Printing needs a pixel radius of 30; finding 15 afterwards shows that the slot restored the
    // pixel values and not just the exact ones.
    EXPECT_EQ(printed->circle.pixelRadius, 15);
  }
  {
    // A metafile without a preview is drawn as its frame, from its bounds.
    SCOPED_TRACE("picture");
    auto make = [&](ShortRect bounds) {
      PictureObject* p = New<PictureObject>(kKindPicture, kClassPicture, kWhite);
      p->header.bounds = bounds;
      p->header.type = kTypeFree;
      p->metafile = PictureBlock_New(nullptr, 100);
      return p;
    };
    // The bounds are mapped corner by corner: the right edge 118 goes to (118 - 100) x 2 = 36, so
    // a frame 8 wide prints 16 wide.
    PictureObject* printed = make({110, 60, 118, 68});
    PictureObject* screen = make({20, 20, 36, 36});
    auto [a, b] = Both(&screen->header, &printed->header, Render_PrintPicture);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(printed->header.bounds.right, 118);
    // Each picture got its own metafile block in make, so each one's data is released here.
    Render_FreePictureData(printed);
    Render_FreePictureData(screen);
  }
}

}  // namespace
