// The print slots of families draw every member where the print transform
// puts it, the repeated first member of a closed locus no differently from
// the others, and leave the family's samples as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/print_transform.h"
#include "engine/kinds/locus.h"
#include "platform/print/print_families.h"
#include "platform/render/shape_family_render.h"
#include "tests/platform/render/render_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using Record = std::vector<uint8_t>;
using Slot = void (*)(ViewContext*, SketchObject*, const uint8_t*, FamilyIteratorFn, void*);

// Writes through memcpy because a field can sit at any byte offset; a record that is too short
// grows with zero bytes first.
template <typename T>
void Put(Record* r, size_t at, T v) {
  if (r->size() < at + sizeof v) r->resize(at + sizeof v);
  std::memcpy(r->data() + at, &v, sizeof v);
}

// (v + origin) x scale with origin (-100, -50) and scale 2.
float X(float x) {
  // For example X(110) is 20 and X(150) is 100. The constants must match the origin and scale that
  // the test sets before printing.
  return (x - 100) * 2;
}
float Y(float y) {
  return (y - 50) * 2;
}

// The ends are stored twice, as floats from byte 0 and as 16-bit integers from byte 16. The test
// uses whole coordinates, so both forms agree.
Record Straight(float x1, float y1, float x2, float y2) {
  Record r(28, 0);
  const float f[4] = {x1, y1, x2, y2};
  std::memcpy(r.data(), f, sizeof f);
  const int16_t p[4] = {int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2)};
  std::memcpy(r.data() + 16, p, sizeof p);
  Put(&r, 24, int32_t{1});
  return r;
}

// The box at byte 12 follows from the centre and radius: (130, 80) with radius 10 gives 120, 70,
// 140, 90. A mapped radius is only scaled, never shifted, so 10 becomes 20.
Record Circle(float x, float y, float radius) {
  Record r(24, 0);
  Put(&r, 0, x);
  Put(&r, 4, y);
  Put(&r, 8, radius);
  Put(&r, 12,
      ShortRect{int16_t(x - radius), int16_t(y - radius), int16_t(x + radius),
                int16_t(y + radius)});
  Put(&r, 20, int32_t{1});
  return r;
}

// The record carries no vertex count; the polygon case passes 3 as its info word, matching its
// three vertices.
Record Polygon(std::vector<ShortPoint> at) {
  Record r(4 + 4 * at.size(), 0);
  Put(&r, 0, int32_t{1});
  for (size_t i = 0; i < at.size(); ++i) Put(&r, 4 + 4 * i, at[i]);
  return r;
}

// A true arc member from (cx + r, cy) to (cx, cy - r).
Record Arc(int16_t cx, int16_t cy, int16_t r) {
  // Byte 12 is 1 here and stays 0 in ArcPiece, whose bytes from 16 on hold float ends instead of a
  // centre and radius. The angle at 72 is the same before and after mapping, since the transform
  // only shifts and scales evenly.
  Record rec(80, 0);
  Put(&rec, 0, ShortRect{int16_t(cx - r), int16_t(cy - r), int16_t(cx + r), int16_t(cy + r)});
  Put(&rec, 8, int32_t{1});
  Put(&rec, 12, uint8_t{1});
  Put(&rec, 16, ShortPoint{cx, cy});
  Put(&rec, 20, r);
  Put(&rec, 40, float(cx + r));
  Put(&rec, 44, float(cy));
  Put(&rec, 48, float(cx));
  Put(&rec, 52, float(cy - r));
  Put(&rec, 56, float(cx));
  Put(&rec, 60, float(cy));
  Put(&rec, 64, float(r));
  Put(&rec, 72, float(-1.5707964f));
  return rec;
}

// A straight member of an arc family: its two float ends.
Record ArcPiece(float x1, float y1, float x2, float y2) {
  // The box takes the ends unsorted, so the first end must be the left and top one.
  Record rec(80, 0);
  Put(&rec, 0, ShortRect{int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2)});
  Put(&rec, 8, int32_t{1});
  const float f[4] = {x1, y1, x2, y2};
  std::memcpy(rec.data() + 16, f, sizeof f);
  return rec;
}

struct Members {
  std::vector<Record> list;
  bool closed = false;  // the first member passed once more at the end
};

// Stops and returns 0 as soon as the callback returns 0.
int32_t Walk(void* data, FamilySampleFn callback, void* context) {
  auto* m = static_cast<Members*>(data);
  for (size_t i = 0; i < m->list.size(); ++i) {
    if (!callback(context, m->list[i].data(), int32_t(i))) return 0;
  }
  // Passes the same storage again, not a copy. A slot that mapped samples in place without
  // restoring them would map this one twice: x 110 would become 20, then -160.
  if (m->closed && !m->list.empty()) return callback(context, m->list[0].data(), 0);
  return 1;
}

class PrintFamiliesTest : public RenderTest {
 protected:
  void TearDown() override {
    Print_ResetTransform();
    RenderTest::TearDown();
  }
  // One size serves the whole family, so all records of a case must be equally long; Arc and
  // ArcPiece both use 80 bytes.
  SketchObject* Locus(uint16_t sampleSize) {
    LocusObject* l = New<LocusObject>(kKindLocus, kClassLocus, 0x800000);
    l->sampleSize = sampleSize;
    return &l->header;
  }
  Lines Draw(Slot slot, SketchObject* owner, Members* members, int32_t word) {
    Clear();
    const int32_t info[2] = {word, 0};
    GdiBalance balance(dc);
    slot(&context, owner, reinterpret_cast<const uint8_t*>(info), Walk, members);
    EXPECT_TRUE(balance.Check());
    return Drawn();
  }
};

TEST_F(PrintFamiliesTest, MembersDrawAtTheMappedPlaceAndStayAsTheyWere) {
  struct Case {
    const char* name;
    Slot print;
    Slot draw;
    int32_t word;
    Members members;
    Members mapped;
  };
  std::vector<Case> cases = {
      {"straights",
       StraightFamily_DrawForPrint,
       Render_DrawStraightFamily,
       kClassSegment,
       {{Straight(110, 60, 150, 60), Straight(110, 70, 150, 90)}, true},
       {{Straight(X(110), Y(60), X(150), Y(60)), Straight(X(110), Y(70), X(150), Y(90))}, true}},
      {"circles",
       CircleFamily_DrawForPrint,
       Render_DrawCircleFamily,
       0,
       {{Circle(130, 80, 10), Circle(140, 80, 12)}, true},
       {{Circle(X(130), Y(80), 20), Circle(X(140), Y(80), 24)}, true}},
      {"discs",
       CircleFamily_DrawForPrint,
       Render_DrawCircleFamily,
       1,
       {{Circle(130, 80, 10)}, false},
       {{Circle(X(130), Y(80), 20)}, false}},
      {"polygons",
       PolyFamily_DrawForPrint,
       Render_DrawPolygonFamily,
       3,
       {{Polygon({{110, 60}, {150, 60}, {130, 90}}), Polygon({{120, 60}, {160, 60}, {140, 90}})},
        true},
       {{Polygon({{20, 20}, {100, 20}, {60, 80}}), Polygon({{40, 20}, {120, 20}, {80, 80}})},
        true}},
      {"arcs",
       Arc_PrintFamily,
       Render_DrawArcFamily,
       kClassArc,
       {{Arc(130, 80, 15), ArcPiece(110, 60, 150, 90)}, true},
       {{Arc(60, 60, 30), ArcPiece(X(110), Y(60), X(150), Y(90))}, true}},
      {"sectors",
       Arc_PrintFamily,
       Render_DrawArcFamily,
       kClassSector,
       {{Arc(130, 80, 15)}, false},
       {{Arc(60, 60, 30)}, false}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchObject* owner = Locus(static_cast<uint16_t>(c.members.list[0].size()));
    const std::vector<Record> before = c.members.list;
    // Drawn from members mapped by hand while no print transform is set, so this must come before
    // the origin and scale change.
    const Lines expected = Draw(c.draw, owner, &c.mapped, c.word);
    // Two empty drawings would compare equal and prove nothing.
    ASSERT_FALSE(expected.empty());
    g_PrintOriginX = -100;
    g_PrintOriginY = -50;
    g_PrintScale = 2;
    const Lines printed = Draw(c.print, owner, &c.members, c.word);
    // Reset before the next case, whose expected drawing needs the plain transform.
    Print_ResetTransform();
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(c.members.list, before);
  }
}

}  // namespace
