// Loci built from the program's menus, offscreen: a point put on a circle
// with Construct, a point built from it, Construct > Locus with both
// selected; the arrow drags the construction and the locus follows; undo
// takes the drag and then the locus away.
#include <gtest/gtest.h>

#include <QTest>

#include <cmath>

#include "engine/base/codes.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/point_family.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/sketch/selection.h"
#include "tests/app/app_fixture_qt.h"

namespace apptest {
namespace {

class LociAppTest : public EndToEndTest {
 protected:
  void Select(std::initializer_list<SketchObject*> objects) {
    DocSketchScope scope(Page());
    Sel_Clear();
    for (SketchObject* o : objects) Sel_Add(o);
    RunUntilIdle();
  }
  std::vector<SketchObject*> Loci() const {
    std::vector<SketchObject*> out;
    for (SketchObject* o : Objects())
      if (o->type == kTypeLocus) out.push_back(o);
    return out;
  }
  // The centre of the locus's samples and their largest distance from the
  // circle round it of radius r.
  static double OffCircle(SketchObject* locus, double cx, double cy, double r) {
    const auto* L = Obj_KindRecord<LocusObject>(locus);
    const auto* s = reinterpret_cast<const LocusSample*>(L->samples);
    double worst = 0;
    for (int32_t i = 0; i < L->sampleCount; ++i)
      worst = std::max(worst, std::fabs(std::hypot(s[i].x - cx, s[i].y - cy) - r));
    return worst;
  }
};

TEST_F(LociAppTest, ConstructLocusFromTheMenuFollowsADragAndUndoes) {
  SketchObject* centre = FreePoint(200, 200);
  SketchObject* rim = FreePoint(260, 200);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {centre, rim});
  SketchObject* q = FreePoint(440, 120);
  Select({circle});
  Choose("Σημείου σε");
  ASSERT_EQ(Objects().size(), 5u);
  SketchObject* driver = Objects().back();
  ASSERT_EQ(driver->type, kTypePointOnPath);
  SketchObject* segment = Make(kTypeSegment, {driver, q});
  SketchObject* m = Make(kTypeMidpoint, {segment});

  // A free point and a point built from it give no locus: the check that
  // runs once the menu was brought up to date disables the item. With the
  // point on the circle it stays enabled and builds the locus.
  constexpr int32_t kRowLocus = 19;
  Select({centre, m});
  Enabled("Γεωμετρικού τόπου");
  RunUntilIdle();
  EXPECT_FALSE(BarEnabled(kRowLocus));
  Select({driver, m});
  EXPECT_TRUE(Enabled("Γεωμετρικού τόπου"));
  RunUntilIdle();
  EXPECT_TRUE(BarEnabled(kRowLocus));
  Choose("Γεωμετρικού τόπου");
  ASSERT_EQ(Loci().size(), 1u);
  SketchObject* locus = Loci()[0];
  EXPECT_EQ(locus->exists, 1);
  // m runs round the circle of radius 30 about the midpoint of the centre
  // and q.
  EXPECT_LT(OffCircle(locus, 320, 160, 30), 1e-3);

  // The arrow (the tool a new window starts with) drags q; the locus
  // follows at every frame.
  Click(QPoint(40, 400));
  Press(QPoint(440, 120));
  MoveTo(QPoint(460, 160));
  EXPECT_TRUE(QTest::qWaitFor([&] { return OffCircle(locus, 330, 180, 30) < 1e-3; }, kFrameWaitMs));
  Release(QPoint(460, 160));

  Choose("Αναίρεση");
  EXPECT_LT(OffCircle(locus, 320, 160, 30), 1e-3);
  Choose("Αναίρεση");
  EXPECT_TRUE(Loci().empty());
}

}  // namespace
}  // namespace apptest
