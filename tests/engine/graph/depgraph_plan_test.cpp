// Drag plans: which objects become steps, with which flags and leaders, and
// that the plan always lists planned parents before their children.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/graph/depgraph.h"
#include "tests/engine/kinds/polygon_test_util.h"

namespace {

struct Plan {
  int ok = 0;
  std::vector<DragEntry> steps;
  std::vector<DragPlanEntry> plan;
};

class DragPlanTest : public PolygonTest {
 protected:
  // Plans a drag of the objects in mode, checking what holds for every plan:
  // the arrays are well formed, parents come before children, steps point
  // only to earlier leaders whose follower counts add up, and no object
  // keeps a work record.
  Plan PlanDrag(std::initializer_list<SketchObject*> dragged, int32_t mode) {
    SketchObject* first = nullptr;
    std::vector<SketchObject*> chain(dragged);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      (*it)->scratch = first;
      first = *it;
    }
    DragEntry* steps = nullptr;
    DragPlanEntry* plan = nullptr;
    Plan out;
    out.ok = DepGraph_PlanDrag(first, mode, &steps, &plan);
    for (SketchObject* o : chain) o->scratch = kObjUnlinked;
    for (SketchObject* o : Objects()) EXPECT_EQ(o->dragRecord, nullptr);
    if (!out.ok) {
      EXPECT_EQ(steps, nullptr);
      EXPECT_EQ(plan, nullptr);
      return out;
    }
    for (DragEntry* s = steps; s->object; ++s) out.steps.push_back(*s);
    for (DragPlanEntry* p = plan; p->object; ++p) out.plan.push_back(*p);
    Mem_Free(steps);
    Mem_Free(plan);
    CheckPlanOrder(out);
    CheckSteps(out);
    return out;
  }

  static void CheckPlanOrder(const Plan& plan) {
    std::vector<SketchObject*> seen;
    auto inPlan = [&](SketchObject* o) {
      for (const DragPlanEntry& e : plan.plan)
        if (e.object == o) return true;
      return false;
    };
    for (const DragPlanEntry& e : plan.plan) {
      EXPECT_EQ(std::count(seen.begin(), seen.end(), e.object), 0) << "listed twice";
      uint16_t n = 0;
      ObjList_GetCount(e.object->parents, &n);
      for (uint32_t i = 0; i < n; ++i) {
        auto* p = static_cast<SketchObject*>(ObjList_At(e.object->parents, i));
        if (inPlan(p)) {
          EXPECT_NE(std::count(seen.begin(), seen.end(), p), 0) << "parent after child";
        }
      }
      seen.push_back(e.object);
    }
  }

  static void CheckSteps(const Plan& plan) {
    std::vector<int> followers(plan.steps.size(), 0);
    for (size_t i = 0; i < plan.steps.size(); ++i) {
      const DragEntry& s = plan.steps[i];
      ASSERT_LT(s.leaderStep, static_cast<int>(i));
      if (s.leaderStep >= 0) {
        ++followers[s.leaderStep];
        EXPECT_NE(ObjList_IndexOf(plan.steps[s.leaderStep].object->parents, s.object), -1);
      } else {
        EXPECT_EQ(s.through, 0);
      }
      for (int32_t w : s.params) EXPECT_EQ(w, 0);
    }
    for (size_t i = 0; i < plan.steps.size(); ++i) {
      EXPECT_EQ(plan.steps[i].followers, followers[i]);
      // Every step either moves its object or leads one that stays.
      EXPECT_TRUE((plan.steps[i].flags & kDragMoved) || followers[i] > 0);
    }
  }

  static const DragEntry* StepOf(const Plan& plan, SketchObject* o) {
    for (const DragEntry& s : plan.steps)
      if (s.object == o) return &s;
    return nullptr;
  }

  // The objects whose own geometry the drag transforms.
  static std::vector<SketchObject*> Moved(const Plan& plan) {
    std::vector<SketchObject*> moved;
    for (const DragEntry& s : plan.steps)
      if (s.flags & kDragMoved) moved.push_back(s.object);
    std::sort(moved.begin(), moved.end());
    return moved;
  }

  // A free point reflected in a segment of two free points.
  struct Reflected {
    SketchObject* a;
    SketchObject* b;
    SketchObject* mirror;
    SketchObject* p;
    SketchObject* image;
  };
  Reflected MakeReflected() {
    Reflected r{};
    r.a = Point(0, 0);
    r.b = Point(0, 100);
    r.mirror = Make(kTypeSegment, {r.a, r.b});
    r.p = Point(40, 30);
    r.image = Make(kTypeReflection, {r.p, r.mirror});
    return r;
  }

  static std::vector<SketchObject*> Sorted(std::vector<SketchObject*> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(DragPlanTest, FreePointIsOnePointerStep) {
  SketchObject* a = Point(10, 10);
  SketchObject* b = Point(50, 10);
  SketchObject* seg = Make(kTypeSegment, {a, b});
  ASSERT_NE(seg, nullptr);
  for (int32_t mode : {kDragModeTranslate, kDragModeRotate, kDragModeDilate}) {
    Plan plan = PlanDrag({a}, mode);
    ASSERT_TRUE(plan.ok);
    ASSERT_EQ(plan.steps.size(), 1u);
    EXPECT_EQ(plan.steps[0].object, a);
    EXPECT_EQ(plan.steps[0].leaderStep, -1);
    EXPECT_EQ(plan.steps[0].through, 0);
    EXPECT_EQ(plan.steps[0].flags & (kDragMoved | kDragPointer), kDragMoved | kDragPointer);
    // The segment is examined (it follows by recompute) but is no step.
    ASSERT_EQ(plan.plan.size(), 2u);
    EXPECT_EQ(plan.plan[1].object, seg);
  }
}

// Objects dragged by their defining points: in each mode the moved objects
// are exactly the points that define them.
TEST_F(DragPlanTest, ObjectsMoveByTheirDefiningPoints) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(100, 0);
  SketchObject* c = Point(100, 100);
  SketchObject* d = Point(0, 100);
  SketchObject* seg = Make(kTypeSegment, {a, b});
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {c, d});
  SketchObject* poly = PolygonOf({a, b, c});
  SketchObject* p = Point(30, 60);
  SketchObject* perp = Make(kTypePerpendicular, {p, seg});
  SketchObject* radiusSeg = Make(kTypeSegment, {c, d});
  SketchObject* byRadius = Make(kTypeCircleByCentreAndRadius, {a, radiusSeg});
  for (SketchObject* o : {seg, circle, poly, perp, radiusSeg, byRadius}) ASSERT_NE(o, nullptr);

  struct Case {
    const char* name;
    SketchObject* dragged;
    int32_t mode;
    std::vector<SketchObject*> moved;
  };
  const Case cases[] = {
      {"segment", seg, kDragModeTranslate, {a, b}},
      {"segment rotated", seg, kDragModeRotate, {a, b}},
      {"circle", circle, kDragModeTranslate, {c, d}},
      {"polygon", poly, kDragModeDilate, {a, b, c}},
      // The base line stays under translate and dilate, moves under rotate.
      {"perpendicular translated", perp, kDragModeTranslate, {p}},
      {"perpendicular dilated", perp, kDragModeDilate, {p}},
      {"perpendicular rotated", perp, kDragModeRotate, {p, a, b}},
      // The radius source stays unless the circle is dilated.
      {"circle by radius translated", byRadius, kDragModeTranslate, {a}},
      {"circle by radius rotated", byRadius, kDragModeRotate, {a}},
      {"circle by radius dilated", byRadius, kDragModeDilate, {a, c, d}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Plan plan = PlanDrag({k.dragged}, k.mode);
    ASSERT_TRUE(plan.ok);
    EXPECT_EQ(Moved(plan), Sorted(k.moved));
    EXPECT_EQ(StepOf(plan, k.dragged), nullptr);
    for (const DragEntry& s : plan.steps) {
      EXPECT_TRUE(s.flags & kDragPointer);
      EXPECT_EQ(s.leaderStep, -1);
    }
  }
}

TEST_F(DragPlanTest, PointOnPathSlidesWithoutMovingThePath) {
  SketchObject* c = Point(100, 100);
  SketchObject* rim = Point(150, 100);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {c, rim});
  SketchObject* on = Make(kTypePointOnPath, {circle}, Doubles({0.5}));
  ASSERT_NE(on, nullptr);
  Plan plan = PlanDrag({on}, kDragModeTranslate);
  ASSERT_TRUE(plan.ok);
  ASSERT_EQ(plan.steps.size(), 1u);
  EXPECT_EQ(plan.steps[0].object, on);
  EXPECT_EQ(plan.steps[0].flags & (kDragMoved | kDragPointer), kDragMoved | kDragPointer);
  for (const DragPlanEntry& e : plan.plan) EXPECT_NE(e.object, circle);

  // Dragged together with the circle, the point rides along rigidly and the
  // circle's points move.
  Plan both = PlanDrag({on, circle}, kDragModeTranslate);
  ASSERT_TRUE(both.ok);
  EXPECT_EQ(Moved(both), Sorted({c, rim}));
}

TEST_F(DragPlanTest, ImageIsDraggedThroughItsPreImage) {
  Reflected r = MakeReflected();
  ASSERT_NE(r.image, nullptr);
  auto [a, b, mirror, p, image] = r;
  Plan plan = PlanDrag({image}, kDragModeTranslate);
  ASSERT_TRUE(plan.ok);
  ASSERT_EQ(plan.steps.size(), 2u);
  EXPECT_EQ(plan.steps[0].object, image);
  EXPECT_EQ(plan.steps[0].flags & (kDragPointer | kDragFramed | kDragMoved),
            kDragPointer | kDragFramed);
  EXPECT_EQ(plan.steps[0].followers, 1);
  EXPECT_EQ(plan.steps[1].object, p);
  EXPECT_TRUE(plan.steps[1].flags & kDragMoved);
  EXPECT_FALSE(plan.steps[1].flags & kDragPointer);
  EXPECT_EQ(plan.steps[1].leaderStep, 0);
  EXPECT_EQ(plan.steps[1].through, 1);

  // An image of an image: each pre-image follows the image above it.
  SketchObject* c = Point(200, 0);
  SketchObject* mirror2 = Make(kTypeSegment, {b, c});
  SketchObject* image2 = Make(kTypeReflection, {image, mirror2});
  ASSERT_NE(image2, nullptr);
  Plan chain = PlanDrag({image2}, kDragModeTranslate);
  ASSERT_TRUE(chain.ok);
  ASSERT_EQ(chain.steps.size(), 3u);
  EXPECT_EQ(chain.steps[0].object, image2);
  EXPECT_EQ(chain.steps[1].object, image);
  EXPECT_EQ(chain.steps[1].leaderStep, 0);
  EXPECT_EQ(chain.steps[2].object, p);
  EXPECT_EQ(chain.steps[2].leaderStep, 1);
  EXPECT_EQ(Moved(chain), Sorted({p}));
}

TEST_F(DragPlanTest, ImageDraggedWithItsMirrorMovesRigidly) {
  Reflected r = MakeReflected();
  ASSERT_NE(r.image, nullptr);
  auto [a, b, mirror, p, image] = r;
  Plan plan = PlanDrag({image, mirror}, kDragModeTranslate);
  ASSERT_TRUE(plan.ok);
  // Everything moves by the pointer: the mirror's points and the pre-image.
  EXPECT_EQ(Moved(plan), Sorted({a, b, p}));
  for (const DragEntry& s : plan.steps) EXPECT_TRUE(s.flags & kDragPointer);
}

// The centre of a rotation is a frame parameter: dragging the image alone
// moves its pre-image through the rotation's inverse and leaves the centre;
// dragging the centre with it makes the image move rigidly.
TEST_F(DragPlanTest, RotationCentreIsAFrameParameter) {
  SketchObject* centre = Point(0, 0);
  SketchObject* p = Point(40, 30);
  SketchObject* image = Make(kTypeRotateByFixedAngle, {p, centre}, RotationData(0.5));
  ASSERT_NE(image, nullptr);
  for (int32_t mode : {kDragModeTranslate, kDragModeRotate, kDragModeDilate}) {
    SCOPED_TRACE(mode);
    Plan alone = PlanDrag({image}, mode);
    ASSERT_TRUE(alone.ok);
    EXPECT_EQ(Moved(alone), Sorted({p}));
    const DragEntry* step = StepOf(alone, p);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(alone.steps[step->leaderStep].object, image);
    EXPECT_EQ(step->through, 1);

    Plan both = PlanDrag({image, centre}, mode);
    ASSERT_TRUE(both.ok);
    EXPECT_EQ(Moved(both), Sorted({centre, p}));
    for (const DragEntry& s : both.steps) EXPECT_TRUE(s.flags & kDragPointer);
  }
}

TEST_F(DragPlanTest, MeasurementTextMovesAloneAsText) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(30, 40);
  SketchObject* seg = Make(kTypeSegment, {a, b});
  SketchObject* length = Make(kTypeLength, {seg});
  ASSERT_NE(length, nullptr);
  Plan plan = PlanDrag({length}, kDragModeTranslate);
  ASSERT_TRUE(plan.ok);
  ASSERT_EQ(plan.steps.size(), 1u);
  EXPECT_EQ(plan.steps[0].object, length);
  EXPECT_EQ(plan.steps[0].flags, kDragTextStep);
  EXPECT_EQ(plan.steps[0].leaderStep, -1);
  ASSERT_EQ(plan.plan.size(), 1u);
  EXPECT_EQ(plan.plan[0].flags, kDragTextStep);
}

TEST_F(DragPlanTest, ExhaustedMemoryLeavesNoTrace) {
  Reflected r = MakeReflected();
  SketchObject* a = r.a;
  SketchObject* mirror2 = Make(kTypeSegment, {r.b, Point(200, 0)});
  SketchObject* image2 = Make(kTypeReflection, {r.image, mirror2});
  ASSERT_NE(image2, nullptr);
  Plan whole = PlanDrag({image2, a}, kDragModeTranslate);
  ASSERT_TRUE(whole.ok);
  int failures = 0;
  for (int64_t from = 0; from < 40; ++from) {
    Mem_TestFailCalls(from, 1);
    Plan plan = PlanDrag({image2, a}, kDragModeTranslate);  // checks records and outputs
    Mem_TestFailReset();
    if (!plan.ok) {
      ++failures;
      continue;
    }
    ASSERT_EQ(plan.steps.size(), whole.steps.size());
    for (size_t i = 0; i < plan.steps.size(); ++i) {
      EXPECT_EQ(plan.steps[i].object, whole.steps[i].object);
      EXPECT_EQ(plan.steps[i].leaderStep, whole.steps[i].leaderStep);
    }
  }
  EXPECT_GT(failures, 2);
}

}  // namespace
