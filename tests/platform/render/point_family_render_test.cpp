// Families of points on the recording backend: curves cut into runs and
// pieces and trimmed beyond the view, the polyline runs along one row or
// column, member colours, dots in each line style and look, the end marks of
// plots, and the highlights of curves and of dots.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/point_family.h"
#include "engine/model/path_class.h"
#include "platform/render/point_family_render.h"
#include "platform/smooth/smooth.h"
#include "tests/platform/render/render_fixture.h"

namespace {

using Lines = std::vector<std::string>;

constexpr ColorRef kNavy = 0x800000;  // drawn 000080
constexpr double kPi = 3.141592653589793;

struct At {
  float x;
  float y;
  int32_t state = kSampleJoined;
  ColorRef colour = 0;
};

class PointFamilyTest : public RenderTest {
 protected:
  void TearDown() override {
    Smooth_EndGraphics(context.smooth);
    context.smooth = nullptr;
    Smooth_ResetForTests();
    RenderTest::TearDown();
  }

  // A locus of points over the members; on an open path the first begins a
  // piece, on a closed one it is joined to the last.
  SketchObject* Locus(std::vector<At> members, int32_t endKind = kPathTwoEnds,
                      int32_t weight = kRenderThin, bool colours = false) {
    LocusObject* L = New<LocusObject>(kKindLocus, kClassLocus, kNavy, weight);
    L->form = kLocusFormLocus;
    L->tracedKind = kKindPoint;
    L->endKind = endKind;
    L->colourSamples = colours ? 1 : 0;
    L->sampleSize = static_cast<uint16_t>(sizeof(LocusSample) + (colours ? 4 : 0));
    L->sampleCount = static_cast<int32_t>(members.size());
    L->startMark = L->endMark = kCurveEndNothing;
    buffers_.emplace_back(members.size() * L->sampleSize);
    uint8_t* at = buffers_.back().data();
    for (size_t i = 0; i < members.size(); ++i, at += L->sampleSize) {
      LocusSample s{};
      s.x = members[i].x;
      s.y = members[i].y;
      const bool opens = i == 0 && endKind != kPathClosed && members[i].state == kSampleJoined;
      s.state = opens ? kSampleRunStart : members[i].state;
      std::memcpy(at, &s, sizeof s);
      if (colours) std::memcpy(at + sizeof s, &members[i].colour, 4);
    }
    L->samples = buffers_.back().data();
    return &L->header;
  }
  SketchObject* Dots(std::vector<At> members, int32_t weight = kRenderThin) {
    SketchObject* o = Locus(members, kPathTwoEnds, weight);
    Obj_KindRecord<LocusObject>(o)->drawnAsPoints = 1;
    return o;
  }

  void Smooth() {
    Smooth_Start();
    context.smooth = Smooth_BeginGraphics(dc);
  }

  Lines Draw(SketchObject* object, bool selected = false) {
    Clear();
    GdiBalance balance(dc);
    (selected ? Render_DrawPointFamilySelected : Render_DrawPointFamily)(
        &context, object, nullptr, Locus_IterateSamples, object);
    EXPECT_TRUE(balance.Check());
    return Drawn();
  }

 private:
  std::vector<std::vector<uint8_t>> buffers_;
};

// ------------------------------------------------------------------ curves

// A new piece is not joined to the member before it; a gap ends the run and
// a lone point before it is never drawn; members on one pixel add one point.
TEST_F(PointFamilyTest, PiecesGapsAndRepeatedPixels) {
  SketchObject* o = Locus({{10, 10},
                           {20, 30},
                           {20.4f, 29.6f},  // the same pixel
                           {40, 35},
                           {60, 50, kSampleRunStart},
                           {70, 60},
                           {80, 80, kSampleUndefined},
                           {90, 90, kSampleRunStart},
                           {95, 95, kSampleUndefined},
                           {100, 110, kSampleRunStart},
                           {120, 130}});
  EXPECT_EQ(Draw(o), (Lines{"Polyline(10,10 20,30 40,35) pen=SOLID/0/000080 rop=COPYPEN",
                            "Polyline(60,50 70,60) pen=SOLID/0/000080 rop=COPYPEN",
                            "Polyline(100,110 120,130) pen=SOLID/0/000080 rop=COPYPEN"}));
}

// 1000 members are drawn as runs of 400, 400 and the rest, each starting at
// the last point of the one before.
TEST_F(PointFamilyTest, LongCurvesInRunsOf400) {
  std::vector<At> members;
  for (int32_t i = 0; i < 1000; ++i) members.push_back({float(i % 600), float(i / 3)});
  const Lines drawn = Draw(Locus(members));
  ASSERT_EQ(drawn.size(), 3u);
  auto points = [](const std::string& line) {
    const std::string inside = line.substr(9, line.find(')') - 9);
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = inside.find(' ', from)) != std::string::npos; from = at + 1) {
      out.push_back(inside.substr(from, at - from));
    }
    out.push_back(inside.substr(from));
    return out;
  };
  const auto a = points(drawn[0]), b = points(drawn[1]), c = points(drawn[2]);
  EXPECT_EQ(a.size(), 400u);
  EXPECT_EQ(b.size(), 400u);
  EXPECT_EQ(c.size(), 202u);
  EXPECT_EQ(a.front(), "0,0");
  EXPECT_EQ(b.front(), a.back());
  EXPECT_EQ(b.front(), "399,133");
  EXPECT_EQ(c.front(), b.back());
  EXPECT_EQ(c.back(), "399,333");
}

// Members beyond the same side of the view (more than 5 pixels out)
// collapse into one point; leaving and re-entering draws the crossings.
TEST_F(PointFamilyTest, TrimmedBeyondTheView) {
  SketchObject* o = Locus({{100, 100},
                           {645, 105},  // within the margin: joined as it is
                           {700, 110},
                           {800, 120},
                           {900, 130},
                           {100, 200},
                           {100, -20},
                           {300, -30}});
  EXPECT_EQ(Draw(o), (Lines{"Polyline(100,100 645,105 700,110) pen=SOLID/0/000080 rop=COPYPEN",
                            "Polyline(900,130 100,200 100,-20) pen=SOLID/0/000080 rop=COPYPEN"}));
  // Dotted curves are trimmed at the line clip rectangle instead.
  context.lineClip = {0, 0, 1000, 480};
  o->lineWeight = kRenderDotted;
  EXPECT_EQ(Draw(o), (Lines{"Polyline(100,100 645,105 700,110 800,120 900,130 100,200 100,-20) "
                            "pen=DOT/0/000080 rop=COPYPEN bk=OPAQUE/ffffff"}));
}

// Along one column or one row a run is one line over the pixels the
// polyline covers, whichever way it runs.
TEST_F(PointFamilyTest, RunsAlongOneRowOrColumn) {
  struct Case {
    std::vector<GdiPoint> points;
    std::string line;
  } cases[] = {
      {{{6, 10}, {6, 20}, {6, 15}}, "LineTo(6,10->6,21)"},
      {{{6, 10}, {6, 20}}, "LineTo(6,10->6,20)"},  // the last pixel left out, as Polyline does
      {{{6, 20}, {6, 10}}, "LineTo(6,11->6,21)"},
      {{{10, 5}, {20, 5}, {15, 5}}, "LineTo(10,5->21,5)"},
      {{{10, 5}, {20, 5}}, "LineTo(10,5->20,5)"},
      {{{20, 5}, {10, 5}}, "LineTo(11,5->21,5)"},
      {{{10, 5}, {20, 5}, {20, 9}}, "Polyline(10,5 20,5 20,9)"},
  };
  GdiObject* pen = Gdi_CreatePen(kPsSolid, 0, 0);
  Gdi_SelectObject(dc, pen);
  for (const Case& k : cases) {
    Clear();
    Render_PolylineRun(dc, k.points.data(), int32_t(k.points.size()));
    const Lines drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u) << k.line;
    EXPECT_EQ(drawn[0].substr(0, k.line.size()), k.line);
  }
  Clear();
  Render_PolylineRun(dc, cases[0].points.data(), 1);
  EXPECT_TRUE(Drawn().empty());
  Gdi_SelectObject(dc, Gdi_GetStockObject(kStockBlackPen));
  Gdi_DeleteObject(pen);
}

// With member colours each segment has the colour of its end member, faded
// when the family fades; a hot family is drawn in the hot colour, solid
// and 2 pixels wide even when dotted.
TEST_F(PointFamilyTest, MemberColoursAndHotCurves) {
  SketchObject* o = Locus({{10, 10, kSampleRunStart, 0x0000FF},
                           {20, 10, kSampleJoined, 0x00FF00},
                           {20, 30, kSampleJoined, 0xFF0000}},
                          kPathTwoEnds, kRenderThin, true);
  EXPECT_EQ(Draw(o), (Lines{"LineTo(10,10->20,10) pen=SOLID/0/00ff00 rop=COPYPEN",
                            "LineTo(20,10->20,30) pen=SOLID/0/0000ff rop=COPYPEN"}));
  Render_SetFadeLevel(10);
  o->colourState = kRenderFading;
  EXPECT_EQ(Draw(o), (Lines{"LineTo(10,10->20,10) pen=SOLID/0/7fff7f rop=COPYPEN",
                            "LineTo(20,10->20,30) pen=SOLID/0/7f7fff rop=COPYPEN"}));
  EXPECT_EQ(Render_GetFadeLevel(), 10);
  EXPECT_EQ(g_RenderState.fadingObject, nullptr);
  o->colourState = kRenderHot;  // one colour, the hot one
  o->lineWeight = kRenderDotted;
  EXPECT_EQ(Draw(o), (Lines{"Polyline(10,10 20,10 20,30) pen=SOLID/2/ff0000 rop=COPYPEN"}));
  Smooth();
  EXPECT_EQ(Draw(o), (Lines{"SmoothLines(10.5,10.5 20.5,10.5 20.5,30.5) width=2 color=ff0000"}));
  o->colourState = 0;
  EXPECT_EQ(Draw(o), (Lines{"SmoothLines(10.5,10.5 20.5,10.5) width=1 color=00ff00 dashed",
                            "SmoothLines(20.5,10.5 20.5,30.5) width=1 color=0000ff dashed"}));
  o->lineWeight = kRenderThick;
  Obj_KindRecord<LocusObject>(o)->colourSamples = 0;
  EXPECT_EQ(Draw(o), (Lines{"SmoothLines(10.5,10.5 20.5,10.5 20.5,30.5) width=3 color=000080"}));
}

// A dimmed family is faded at level 15 and leaves the level as it was.
TEST_F(PointFamilyTest, DimmedCurves) {
  SketchObject* o = Locus({{10, 10}, {20, 30}});
  o->colourState = kRenderDimmed;
  Render_SetFadeLevel(4);
  EXPECT_EQ(Draw(o), (Lines{"Polyline(10,10 20,30) pen=SOLID/0/bfbfdf rop=COPYPEN"}));
  EXPECT_EQ(Render_GetFadeLevel(), 4);
}

// -------------------------------------------------------------------- dots

// One square per member: its side by line style (1, 3, 5 on screen), the
// fill in the pen colour and no outline; hot dots are outlined in the hot
// colour. Anti-aliased, the square is centred on the exact position (the
// smoothed backend puts pixel centres at half units).
TEST_F(PointFamilyTest, DotsByLineStyleAndLook) {
  struct Case {
    int32_t weight;
    uint8_t state;
    std::string rect;
  } cases[] = {
      {kRenderDotted, 0, "Rectangle(50,60,52,62) pen=NULL brush=SOLID/000080"},
      {kRenderThin, 0, "Rectangle(49,59,53,63) pen=NULL brush=SOLID/000080"},
      {kRenderThick, 0, "Rectangle(48,58,54,64) pen=NULL brush=SOLID/000080"},
      {kRenderThin, kRenderHot, "Rectangle(49,59,53,63) pen=SOLID/0/ff0000 brush=SOLID/ff0000"},
      {kRenderThin, kRenderDimmed, "Rectangle(49,59,53,63) pen=NULL brush=SOLID/bfbfdf"},
  };
  for (const Case& k : cases) {
    SketchObject* o = Dots({{50.4f, 60.4f}, {0, 0, kSampleUndefined}}, k.weight);
    o->colourState = k.state;
    const Lines drawn = Draw(o);
    ASSERT_EQ(drawn.size(), 1u) << k.rect;
    EXPECT_EQ(drawn[0].substr(0, k.rect.size()), k.rect);
  }
  Smooth();
  SketchObject* o = Dots({{50.25f, 60.25f}});
  EXPECT_EQ(Draw(o), (Lines{"SmoothFill(49.25,59.25 52.25,59.25 52.25,62.25 49.25,62.25) "
                            "color=000080"}));
  o->colourState = kRenderHot;  // one pixel larger
  EXPECT_EQ(Draw(o), (Lines{"SmoothFill(48.75,58.75 52.75,58.75 52.75,62.75 48.75,62.75) "
                            "color=ff0000"}));
}

// The highlight of dots: a square at every step-th member, about f of them
// with f = 10 halved while 4f exceeds both sides of the bounds (30 x 30:
// f = 5, step 20 / 5 over 21 members of an open locus).
TEST_F(PointFamilyTest, HighlightedDots) {
  std::vector<At> members;
  for (int32_t i = 0; i <= 20; ++i) members.push_back({float(10 + i), float(20)});
  members[7].state = kSampleUndefined;  // skipped, still counted
  SketchObject* o = Dots(members);
  o->bounds = {10, 5, 40, 35};
  Lines expected;
  for (int32_t i : {0, 3, 8, 11, 15, 19}) {
    const int32_t x = 10 + i;
    expected.push_back("Rectangle(" + std::to_string(x - 1) + ",19," + std::to_string(x + 2) +
                       ",22) pen=SOLID/0/000000 brush=SOLID/ffffff rop=COPYPEN");
  }
  EXPECT_EQ(Draw(o, true), expected);
  // Bounds wider than 40 keep f = 10: step 2, members 0, 1, 3, 5, 8, 9, 11,
  // ..., 19.
  o->bounds = {0, 0, 50, 20};
  EXPECT_EQ(Draw(o, true).size(), 11u);
}

// An iteration image of a point is drawn as dots, in its members' colours
// when it carries them (after the 12-byte member), and every existing
// member gets a highlight square.
TEST_F(PointFamilyTest, IterationImagesAsDots) {
  IterImageObject* image = New<IterImageObject>(kKindIterImage, kClassIterationImage, kNavy);
  image->colourSamples = 1;
  struct Member {
    PointFamilySample sample;
    ColorRef colour;
  };
  std::vector<Member> members = {
      {{10, 20, 1}, 0x0000FF}, {{30, 40, 0}, 0x00FF00}, {{50, 60, 1}, 0xFF0000}};
  static_assert(sizeof(Member) == 16);
  auto iterate = [](void* data, FamilySampleFn callback, void* context) -> int32_t {
    auto* list = static_cast<std::vector<Member>*>(data);
    for (size_t i = 0; i < list->size(); ++i) {
      if (!callback(context, reinterpret_cast<const uint8_t*>(&(*list)[i]), int32_t(i))) return 0;
    }
    return 1;
  };
  Clear();
  Render_DrawPointFamily(&context, &image->header, nullptr, iterate, &members);
  EXPECT_EQ(Drawn(), (Lines{"Rectangle(9,19,13,23) pen=NULL brush=SOLID/ff0000 rop=COPYPEN",
                            "Rectangle(49,59,53,63) pen=NULL brush=SOLID/0000ff rop=COPYPEN"}));
  Clear();
  Render_DrawPointFamilySelected(&context, &image->header, nullptr, iterate, &members);
  const Lines drawn = Drawn();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].substr(0, 22), "Rectangle(9,19,12,22) ");
  EXPECT_EQ(drawn[1].substr(0, 23), "Rectangle(49,59,52,62) ");
}

// ---------------------------------------------------------------- end marks

// A plot with end kinds 2 and 0 shows an arrowhead at the domain start and
// a square at its end (3 pixels, 5 when thick), in the object's colour;
// nothing in the trace layer or in the highlight. The curve's direction at
// an end runs into the curve; the arrowhead points out of it.
TEST_F(PointFamilyTest, PlotEndMarks) {
  SketchObject* o = Locus({{100, 100}, {200, 100}, {300, 150}}, kPathNoEnd);
  LocusObject* L = Obj_KindRecord<LocusObject>(o);
  L->startMark = kCurveEndArrow;
  L->startAngle = 0;  // into the curve, to the right: the head points left
  L->endMark = kCurveEndPlain;
  EXPECT_EQ(Draw(o), (Lines{"Polyline(100,100 200,100 300,150) pen=SOLID/0/000080 rop=COPYPEN",
                            "Polyline(108,104 100,100) pen=SOLID/0/000080 rop=COPYPEN",
                            "Polyline(108,96 100,100) pen=SOLID/0/000080 rop=COPYPEN",
                            "Rectangle(299,149,302,152) pen=SOLID/0/000080 brush=SOLID/000080 "
                            "rop=COPYPEN"}));
  o->lineWeight = kRenderThick;
  EXPECT_EQ(Draw(o).back().substr(0, 28), "Rectangle(298,148,303,153) p");
  o->lineWeight = kRenderThin;
  o->colourState = kRenderTraceLook;
  EXPECT_EQ(Draw(o).size(), 1u);
  o->colourState = 0;
  EXPECT_EQ(Draw(o, true).size(), 2u);  // the two copies of the curve only

  // Anti-aliased: a filled arrowhead with its notch, and the square at the
  // exact end.
  Smooth();
  L->startAngle = kPi;  // the head points right
  const Lines drawn = Draw(o);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[1], "SmoothFill(100.5,100.5 92.5,96.5 96.5,100.5 92.5,104.5) color=000080");
  EXPECT_EQ(drawn[2], "SmoothFill(299,149 302,149 302,152 299,152) color=000080");
  o->lineWeight = kRenderThick;  // 1.5 times larger, the tip half of it further on
  EXPECT_EQ(Draw(o)[1], "SmoothFill(106.5,100.5 94.5,94.5 100.5,100.5 94.5,106.5) color=000080");
}

// ---------------------------------------------------------------- highlights

// The highlight of a curve: thin highlight-coloured copies on either side,
// trimmed at the open ends of the curve; a closed curve is outlined all
// round.
TEST_F(PointFamilyTest, HighlightedCurves) {
  SketchObject* open = Locus({{10, 10}, {30, 10}});
  EXPECT_EQ(Draw(open, true), (Lines{"LineTo(12,8->29,8) pen=SOLID/0/ff00ff rop=COPYPEN",
                                     "LineTo(12,12->29,12) pen=SOLID/0/ff00ff rop=COPYPEN"}));
  // A closed square traced clockwise (the first member again at the end):
  // each corner moves by half the width on both axes, outside and inside.
  SketchObject* closed = Locus({{10, 10}, {30, 10}, {30, 30}, {10, 30}}, kPathClosed);
  EXPECT_EQ(Draw(closed, true),
            (Lines{"Polyline(9,9 31,9 31,31 9,31 9,9) pen=SOLID/0/ff00ff rop=COPYPEN",
                   "Polyline(11,11 29,11 29,29 11,29 11,11) pen=SOLID/0/ff00ff rop=COPYPEN"}));
  Smooth();
  EXPECT_EQ(Draw(open, true), (Lines{"SmoothLines(10.5,10.5 30.5,10.5) width=5 color=ff00ff",
                                     "SmoothLines(10.5,10.5 30.5,10.5) width=3 color=ffffff"}));
}

}  // namespace
