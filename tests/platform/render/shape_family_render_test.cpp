// Families of straights, circles, polygons and arcs on the recording
// backend: members in the family's pen or their own colours, missing
// members skipped, discs in the underlay, member arcs through the stepper
// when they are large, and the spacing of highlighted members.
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/kinds/locus.h"
#include "engine/model/path_class.h"
#include "platform/render/shape_family_render.h"
#include "platform/smooth/smooth.h"
#include "tests/platform/render/render_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using Record = std::vector<uint8_t>;

constexpr ColorRef kNavy = 0x800000;  // drawn 000080

template <typename T>
void Put(Record* r, size_t at, T v) {
  if (r->size() < at + sizeof v) r->resize(at + sizeof v);
  std::memcpy(r->data() + at, &v, sizeof v);
}

Record Straight(float x1, float y1, float x2, float y2, int32_t exists, ColorRef colour = 0) {
  Record r(32, 0);
  const float f[4] = {x1, y1, x2, y2};
  std::memcpy(r.data(), f, sizeof f);
  const int16_t p[4] = {int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2)};
  std::memcpy(r.data() + 16, p, sizeof p);
  Put(&r, 24, exists);
  Put(&r, 28, colour);
  return r;
}

Record Circle(float x, float y, float radius, ColorRef colour = 0) {
  Record r(28, 0);
  Put(&r, 0, x);
  Put(&r, 4, y);
  Put(&r, 8, radius);
  Put(&r, 12,
      ShortRect{int16_t(x - radius), int16_t(y - radius), int16_t(x + radius),
                int16_t(y + radius)});
  Put(&r, 20, int32_t{1});
  Put(&r, 24, colour);
  return r;
}

// A true arc member from (cx + r, cy) counter-clockwise to (cx, cy - r).
Record Arc(int16_t cx, int16_t cy, int16_t r) {
  Record rec(84, 0);
  Put(&rec, 8, int32_t{1});
  Put(&rec, 12, uint8_t{1});
  Put(&rec, 16, ShortPoint{cx, cy});
  Put(&rec, 20, r);
  Put(&rec, 40, float(cx + r));
  Put(&rec, 44, float(cy));
  Put(&rec, 48, float(cx));
  Put(&rec, 52, float(cy - r));
  return rec;
}

int32_t Walk(void* data, FamilySampleFn callback, void* context) {
  auto* list = static_cast<std::vector<Record>*>(data);
  for (size_t i = 0; i < list->size(); ++i) {
    if (!callback(context, (*list)[i].data(), int32_t(i))) return 0;
  }
  return 1;
}

using Slot = void (*)(ViewContext*, SketchObject*, const uint8_t*, FamilyIteratorFn, void*);

}  // namespace

class ShapeFamilyTest : public RenderTest {
 protected:
  void TearDown() override {
    Smooth_EndGraphics(context.smooth);
    context.smooth = nullptr;
    Smooth_ResetForTests();
    RenderTest::TearDown();
  }

  // An iteration image (colours follow each member when colours is set).
  SketchObject* Image(bool colours = false, int32_t weight = kRenderThin) {
    IterImageObject* image =
        New<IterImageObject>(kKindIterImage, kClassIterationImage, kNavy, weight);
    image->colourSamples = colours ? 1 : 0;
    return &image->header;
  }

  Lines Draw(Slot slot, SketchObject* object, std::vector<Record> members, int32_t word = 0) {
    Clear();
    GdiBalance balance(dc);
    const int32_t info[2] = {word, 0};
    slot(&context, object, reinterpret_cast<const uint8_t*>(info), Walk, &members);
    EXPECT_TRUE(balance.Check());
    return Drawn();
  }
};

// Straight members in the family's pen, a missing one skipped; with member
// colours each in a pen of its own colour, also anti-aliased.
TEST_F(ShapeFamilyTest, StraightMembersInTheirPens) {
  const std::vector<Record> members = {Straight(10, 10, 50, 10, 1, 0x0000FF),
                                       Straight(10, 20, 50, 20, 0, 0x00FF00),
                                       Straight(10, 30, 50, 40, 1, 0xFF0000)};
  SketchObject* plain = Image();
  const Lines drawn = Draw(Render_DrawStraightFamily, plain, members);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_NE(drawn[0].find("(10,10"), std::string::npos) << drawn[0];
  EXPECT_NE(drawn[0].find("000080"), std::string::npos) << drawn[0];
  EXPECT_NE(drawn[1].find("(10,30"), std::string::npos) << drawn[1];

  SketchObject* coloured = Image(true);
  const Lines own = Draw(Render_DrawStraightFamily, coloured, members);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_NE(own[0].find("ff0000"), std::string::npos) << own[0];
  EXPECT_NE(own[1].find("0000ff"), std::string::npos) << own[1];
  Smooth_Start();
  context.smooth = Smooth_BeginGraphics(dc);
  const Lines smooth = Draw(Render_DrawStraightFamily, coloured, members);
  ASSERT_EQ(smooth.size(), 2u);
  EXPECT_NE(smooth[0].find("color=ff0000"), std::string::npos) << smooth[0];
  EXPECT_NE(smooth[1].find("color=0000ff"), std::string::npos) << smooth[1];
}

// Circles are outlines with no brush; discs fill, and in the underlay every
// disc takes the DC's brush whatever its member colour.
TEST_F(ShapeFamilyTest, CirclesDiscsAndTheUnderlay) {
  const std::vector<Record> members = {Circle(50, 50, 20, 0x0000FF), Circle(120, 50, 10, 0x00FF00)};
  const Lines circles = Draw(Render_DrawCircleFamily, Image(), members, 0);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_NE(circles[0].find("Ellipse(30,30"), std::string::npos) << circles[0];
  EXPECT_NE(circles[0].find("brush=NULL"), std::string::npos) << circles[0];
  SketchObject* discs = Image(true);
  const Lines filled = Draw(Render_DrawCircleFamily, discs, members, 1);
  ASSERT_EQ(filled.size(), 2u);
  EXPECT_NE(filled[0].find("brush=SOLID/ff0000"), std::string::npos) << filled[0];
  context.interiorRop = kR2CopyPen;
  Gdi_SelectObject(dc, Gdi_GetStockObject(kStockWhiteBrush));
  const Lines underlay = Draw(Render_DrawCircleFamily, discs, members, 1);
  ASSERT_EQ(underlay.size(), 2u);
  for (const std::string& line : underlay) {
    EXPECT_NE(line.find("brush=SOLID/ffffff"), std::string::npos) << line;
  }
}

// A member arc of radius 1000, or whose box passes 29999, is drawn through
// the stepper; a smaller one as one Arc from its end points.
TEST_F(ShapeFamilyTest, LargeMemberArcsUseTheStepper) {
  ArcStepper s{};
  ShortRect box{};
  EXPECT_EQ(Render_MemberArcBox(&s, &box, {100, 100}, 999), 0);
  EXPECT_EQ(box.left, -899);
  EXPECT_EQ(box.bottom, 1099);
  EXPECT_EQ(Render_MemberArcBox(&s, &box, {100, 100}, 1000), 1);
  EXPECT_EQ(Render_MemberArcBox(&s, &box, {29900, 0}, 100), 1);
  EXPECT_EQ(Render_MemberArcBox(&s, &box, {0, -29900}, 100), 1);
  EXPECT_EQ(Render_MemberArcBox(&s, &box, {29899, 0}, 100), 0);
  const Lines small = Draw(Render_DrawArcFamily, Image(), {Arc(100, 100, 40)}, kClassArc);
  ASSERT_EQ(small.size(), 1u);
  EXPECT_EQ(small[0].rfind("Arc(60,60,141,141,100,60,140,100)", 0), 0u) << small[0];
  const Lines large = Draw(Render_DrawArcFamily, Image(), {Arc(100, 100, 1200)}, kClassArc);
  ASSERT_EQ(large.size(), 1u);
  EXPECT_EQ(large[0].rfind("Polyline(", 0), 0u) << large[0];
  const Lines sector = Draw(Render_DrawArcFamily, Image(), {Arc(100, 100, 40)}, kClassSector);
  ASSERT_EQ(sector.size(), 1u);
  EXPECT_EQ(sector[0].rfind("Pie(60,60,141,141,100,60,140,100)", 0), 0u) << sector[0];
}

// A stroked locus of 160 members highlights 17 of them, about every tenth;
// a missing member is not drawn but still counts (the next one is drawn
// in its place); iteration images and
// filled families highlight every member.
TEST_F(ShapeFamilyTest, HighlightSpacing) {
  LocusObject* L = New<LocusObject>(kKindLocus, kClassLocus, kNavy);
  L->sampleCount = 160;
  L->endKind = kPathTwoEnds;
  auto taken = [](FamilyHighlightStep h, int32_t calls, int32_t missing) {
    std::vector<int32_t> at;
    for (int32_t i = 0; i < calls; ++i) {
      if (Render_FamilyHighlightTakes(&h, i != missing)) at.push_back(i % 160);
    }
    return at;
  };
  const std::vector<int32_t> open = taken(Render_FamilyHighlightStep(&L->header, 1), 160, -1);
  ASSERT_EQ(open.size(), 17u);
  EXPECT_EQ((std::vector<int32_t>(open.begin(), open.begin() + 3)),
            (std::vector<int32_t>{0, 9, 19}));
  EXPECT_EQ(open[8], 79);
  EXPECT_EQ(open[9], 88);
  EXPECT_EQ(open[10], 98);
  EXPECT_EQ(open.back(), 158);
  L->endKind = kPathClosed;  // member 0 is walked again at the end
  const std::vector<int32_t> closed = taken(Render_FamilyHighlightStep(&L->header, 1), 161, -1);
  EXPECT_EQ((std::vector<int32_t>(closed.begin(), closed.begin() + 3)),
            (std::vector<int32_t>{0, 9, 19}));
  EXPECT_EQ(closed.back(), 159);
  const std::vector<int32_t> gap = taken(Render_FamilyHighlightStep(&L->header, 1), 161, 9);
  EXPECT_EQ((std::vector<int32_t>(gap.begin(), gap.begin() + 2)),
            (std::vector<int32_t>{0, 10}));  // the next one, late
  EXPECT_EQ(taken(Render_FamilyHighlightStep(&L->header, 0), 5, 2),
            (std::vector<int32_t>{0, 1, 3, 4}));
  const Lines selected = Draw(Render_DrawStraightFamilySelected, Image(),
                              {Straight(10, 10, 50, 10, 1), Straight(10, 30, 50, 30, 1)});
  EXPECT_EQ(selected.size(), 4u);  // twin segments of both
}
