// Interiors on the recording backend: the fill through the interior raster
// operation, the bare shape of the underlay, the hot outlines, the stepped
// shapes of large circles and the selection hatch.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "platform/render/renderers.h"
#include "tests/platform/render/render_fixture.h"

namespace {

using Lines = std::vector<std::string>;

constexpr double kPi = 3.141592653589793;
constexpr ColorRef kYellow = 0x00FFFF;

class InteriorTest : public RenderTest {
 protected:
  SketchObject* Polygon(std::vector<ShortPoint> at) {
    PolygonObject* p = New<PolygonObject>(kKindPolygon, kClassPolygonInterior, kYellow);
    vertices_.push_back(at);
    p->count = static_cast<uint16_t>(at.size());
    p->pixelVertices = vertices_.back().data();
    return &p->header;
  }
  SketchObject* Disc(double cx, double cy, double r) {
    CircleObject* c = New<CircleObject>(kKindCircleInterior, kClassCircleInterior, kYellow);
    c->circle = {cx, cy, r, {Geom_ToPixel(cx), Geom_ToPixel(cy)}, Geom_ToPixel(r)};
    return &c->header;
  }
  SketchObject* Sector(int32_t objClass, double cx, double cy, double r, double start, double end) {
    ArcObject* a = New<ArcObject>(kKindArcInterior, objClass, kYellow);
    a->arc = ArcGeometry{};
    a->arc.cx = cx;
    a->arc.cy = cy;
    a->arc.radius = r;
    a->arc.startAngle = start;
    a->arc.endAngle = end;
    a->arc.orientation = 1;
    a->arc.pixelCentre = {Geom_ToPixel(cx), Geom_ToPixel(cy)};
    return &a->header;
  }

  Lines Draw(KindDrawFn slot, SketchObject* object) {
    Clear();
    GdiBalance balance(dc);
    slot(&context, object);
    EXPECT_TRUE(balance.Check());
    return Drawn();
  }

 private:
  std::vector<std::vector<ShortPoint>> vertices_;
};

// On a light page interiors mask (overlaps show the AND of their colours),
// on a dark one they merge.
TEST_F(InteriorTest, FilledThroughTheInteriorRasterOperation) {
  SketchObject* p = Polygon({{10, 10}, {50, 10}, {30, 40}});
  EXPECT_EQ(
      Draw(Render_DrawPolygonInterior, p),
      (Lines{"Polygon(10,10 50,10 30,40) pen=SOLID/0/ffff00 brush=SOLID/ffff00 rop=MASKPEN"}));
  context.interiorRop = kR2MergePen;
  EXPECT_NE(Draw(Render_DrawPolygonInterior, p)[0].find("rop=MERGEPEN"), std::string::npos);
  context.interiorRop = kR2MaskPen;
  EXPECT_EQ(Draw(Render_DrawCircleInterior, Disc(100, 100, 20)),
            (Lines{"Ellipse(80,80,121,121) pen=SOLID/0/ffff00 brush=SOLID/ffff00 rop=MASKPEN"}));
}

// During the underlay an interior draws its bare shape in the DC's brush
// and pen, hot or not, and makes nothing.
TEST_F(InteriorTest, UnderlayDrawsTheBareShape) {
  context.interiorRop = kR2CopyPen;
  GdiObject* brush = Gdi_CreateSolidBrush(kWhite);
  GdiObject* pen = Gdi_CreatePen(kPsSolid, 0, kWhite);
  GdiObject* oldBrush = Gdi_SelectObject(dc, brush);
  GdiObject* oldPen = Gdi_SelectObject(dc, pen);
  Gdi_SetROP2(dc, kR2CopyPen);
  const int32_t live = Gdi_LiveObjectCount();
  SketchObject* shapes[] = {Polygon({{10, 10}, {50, 10}, {30, 40}}), Disc(100, 100, 20),
                            Sector(kClassSector, 100, 100, 20, 0, kPi / 2)};
  for (SketchObject* o : shapes) {
    o->colourState = kRenderHot | kRenderFading;
    Clear();
    ObjectKindTable[o->kind].draw(&context, o);
    const Lines calls = Calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& l) { return l.find("Select") == 0; }),
              0);
    const Lines drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NE(drawn[0].find("pen=SOLID/0/ffffff brush=SOLID/ffffff rop=COPYPEN"),
              std::string::npos);
  }
  EXPECT_EQ(Gdi_LiveObjectCount(), live);
  Gdi_SelectObject(dc, oldBrush);
  Gdi_SelectObject(dc, oldPen);
  Gdi_DeleteObject(brush);
  Gdi_DeleteObject(pen);
}

// Hot outlines: 3 pixels for polygons, 5 for discs, 7 for sectors and
// segments, in the hot colour, drawn opaquely without a brush.
TEST_F(InteriorTest, HotOutlines) {
  struct Case {
    SketchObject* object;
    std::string outline;
  } cases[] = {
      {Polygon({{10, 10}, {50, 10}, {30, 40}}),
       "Polygon(10,10 50,10 30,40) pen=SOLID/3/ff0000 brush=NULL rop=COPYPEN"},
      {Disc(100, 100, 20), "Ellipse(80,80,121,121) pen=SOLID/5/ff0000 brush=NULL rop=COPYPEN"},
      {Sector(kClassSector, 100, 100, 20, 0, kPi / 2),
       "Pie(80,80,121,121,100,120,120,100) pen=SOLID/7/ff0000 brush=NULL rop=COPYPEN"},
      {Sector(kClassArcSegment, 100, 100, 20, 0, kPi / 2),
       "Chord(80,80,121,121,100,120,120,100) pen=SOLID/7/ff0000 brush=NULL rop=COPYPEN"},
  };
  for (const Case& k : cases) {
    k.object->colourState = kRenderHot;
    const Lines drawn = Draw(ObjectKindTable[k.object->kind].draw, k.object);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NE(drawn[0].find("brush=SOLID/ffff00 rop=MASKPEN"), std::string::npos);
    EXPECT_EQ(drawn[1], k.outline);
  }
}

// Large circles are stepped: a disc of radius 1000 is a polygon of 1025
// points, a sector of a large circle starts at the centre, a segment is
// closed by its chord; a hot one gets its outline along the points.
TEST_F(InteriorTest, LargeCirclesAreStepped) {
  auto points = [](const std::string& line) {
    const std::string inside = line.substr(0, line.find(')'));
    return std::count(inside.begin(), inside.end(), ' ') + 1;
  };
  Lines drawn = Draw(Render_DrawCircleInterior, Disc(2000, 2000, 1000));
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].substr(0, 18), "Polygon(3000,2000 ");
  EXPECT_EQ(points(drawn[0]), 1025);
  SketchObject* sector = Sector(kClassSector, 2000, 2000, 1500, 0, kPi / 2);
  drawn = Draw(Render_DrawArcInterior, sector);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].substr(0, 28), "Polygon(2000,2000 3500,2000 ");
  SketchObject* segment = Sector(kClassArcSegment, 2000, 2000, 1500, 0, kPi / 2);
  drawn = Draw(Render_DrawArcInterior, segment);
  EXPECT_EQ(drawn[0].substr(0, 18), "Polygon(3500,2000 ");
  segment->colourState = kRenderHot;
  drawn = Draw(Render_DrawArcInterior, segment);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].substr(0, 19), "Polyline(3500,2000 ");
  EXPECT_NE(drawn[1].find("pen=SOLID/7/ff0000 rop=COPYPEN"), std::string::npos);
  EXPECT_EQ(points(drawn[1]), points(drawn[0]) + 1);  // closed
}

// The selection hatch is fixed to the object: its first vertex or its pixel
// centre, less the scroll origin.
TEST_F(InteriorTest, SelectedInteriorsAreHatched) {
  context.scrollOrigin = {100, 50};
  EXPECT_EQ(Draw(Render_DrawPolygonInteriorSelected, Polygon({{110, 70}, {150, 70}, {130, 90}})),
            (Lines{"Polygon(110,70 150,70 130,90) pen=NULL brush=HATCHED/DIAGCROSS/ff00ff "
                   "bk=OPAQUE/ffffff org=2,4 rop=MASKPEN"}));
  EXPECT_EQ(Draw(Render_DrawCircleInteriorSelected, Disc(205, 66, 20)),
            (Lines{"Ellipse(185,46,226,87) pen=SOLID/0/ffff00 brush=HATCHED/DIAGCROSS/ff00ff "
                   "bk=OPAQUE/ffffff org=1,0 rop=MASKPEN"}));
  SketchObject* sector = Sector(kClassSector, 100, 100, 20, 0, kPi / 2);
  sector->colourState = kRenderHot;  // keeps its hot outline
  const Lines drawn = Draw(Render_DrawArcInteriorSelected, sector);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_NE(drawn[0].find("pen=NULL brush=HATCHED/DIAGCROSS/ff00ff"), std::string::npos);
  EXPECT_NE(drawn[1].find("pen=SOLID/7/ff0000"), std::string::npos);
}

// In the trace layer interiors are opaque; on a page whose traces stay they
// are paler (level 10), except parametric-colour images.
TEST_F(InteriorTest, TraceLook) {
  SketchObject* p = Polygon({{10, 10}, {50, 10}, {30, 40}});
  p->colourState = kRenderTraceLook;
  sketch->prefs.traceFading = 0;
  EXPECT_NE(Draw(Render_DrawPolygonInterior, p)[0].find("brush=SOLID/ffff7f rop=COPYPEN"),
            std::string::npos);
  p->type = kTypeParametricColour;
  EXPECT_NE(Draw(Render_DrawPolygonInterior, p)[0].find("brush=SOLID/ffff00 rop=COPYPEN"),
            std::string::npos);
}

// A fading circle interior is faded twice (its object colour, then its fill),
// a polygon interior once.
TEST_F(InteriorTest, FadingInteriors) {
  Render_SetFadeLevel(10);
  SketchObject* p = Polygon({{10, 10}, {50, 10}, {30, 40}});
  SketchObject* d = Disc(100, 100, 20);
  p->colourState = d->colourState = kRenderFading;
  EXPECT_NE(Draw(Render_DrawPolygonInterior, p)[0].find("brush=SOLID/ffff7f"), std::string::npos);
  EXPECT_NE(Draw(Render_DrawCircleInterior, d)[0].find("brush=SOLID/ffffbf"), std::string::npos);
}

}  // namespace
