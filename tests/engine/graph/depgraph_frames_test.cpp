// Drag plans over random constructions of images of images (reflections
// and rotations of points and segments, built on one another and on
// midpoints and segments between them) come out the same, step for step,
// whether frames are found by their hash or by the plain search over every
// frame, in every drag mode.
#include <random>

#include "engine/graph/depgraph.h"
#include "tests/engine/graph/obj_fixture.h"

namespace {

// Holds the compared fields by value, so both engine arrays can be freed before two plans are
// compared. The params of a DragEntry are not copied.
struct PlanCopy {
  int ok = 0;
  std::vector<std::tuple<SketchObject*, int16_t, int16_t, int16_t, int32_t>> steps;
  std::vector<std::pair<SketchObject*, uint16_t>> plan;
  bool operator==(const PlanCopy&) const = default;
};

class DragFramesTest : public ObjTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  // A seed repeats its run, but the standard leaves the distribution's algorithm to the library,
  // so another standard library may build other figures from the same seed.
  std::mt19937 random{GetParam()};

  // Needs n of at least 1, since n - 1 wraps at zero. Both bounds are inclusive: Below(4) gives 0
  // to 3.
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); }

  SketchObject* Pick(int32_t kind) {
    std::vector<SketchObject*> v;
    for (SketchObject* o : Objects())
      if (o->kind == kind) v.push_back(o);
    return v.empty() ? nullptr : v[Below(v.size())];
  }

  // Pick rereads the object list at each turn, so an image made in one turn can be the source of
  // the next; that is how chains of images grow.
  void Build(int count) {
    for (int i = 0; i < 6; ++i)
      Point(static_cast<double>(Below(400)), static_cast<double>(Below(400)));
    Make(kTypeSegment, {Pick(kKindPoint), Pick(kKindPoint)});
    for (int i = 0; i < count; ++i) {
      SketchObject* p = Pick(kKindPoint);
      SketchObject* q = Pick(kKindPoint);
      SketchObject* s = Pick(kKindStraight);
      const size_t op = Below(10);
      if (op < 4) {
        if (s) Make(kTypeReflection, {Below(3) ? p : s, s});
      } else if (op < 7) {
        if (p != q) Make(kTypeRotateByFixedAngle, {p, q}, RotationData(0.5 + 0.25 * Below(4)));
      } else if (op < 9) {
        if (p != q) Make(kTypeSegment, {p, q});
      } else if (s) {
        Make(kTypeMidpoint, {s});
      }
    }
  }

  // Takes a non-empty list and chains it through scratch, with null at the end.
  PlanCopy PlanOf(const std::vector<SketchObject*>& dragged, int32_t mode, int scan) {
    for (size_t i = 0; i + 1 < dragged.size(); ++i) dragged[i]->scratch = dragged[i + 1];
    dragged.back()->scratch = nullptr;
    DepGraph_UseFrameScan(scan);
    DragEntry* steps = nullptr;
    DragPlanEntry* plan = nullptr;
    PlanCopy out;
    out.ok = DepGraph_PlanDrag(dragged.front(), mode, &steps, &plan);
    DepGraph_UseFrameScan(0);
    // Unlinked before the failure return, so a failed plan leaves no chain behind either.
    for (SketchObject* o : dragged) o->scratch = kObjUnlinked;
    if (!out.ok) return out;
    // Both arrays end at an entry whose object is null.
    for (DragEntry* s = steps; s->object; ++s)
      out.steps.emplace_back(s->object, s->leaderStep, s->followers, s->flags, s->through);
    for (DragPlanEntry* p = plan; p->object; ++p) out.plan.emplace_back(p->object, p->flags);
    Mem_Free(steps);
    Mem_Free(plan);
    return out;
  }
};

TEST_P(DragFramesTest, HashedFramesPlanAsThePlainSearch) {
  Build(400);
  const std::vector<SketchObject*> all = Objects();
  size_t framed = 0;
  for (int round = 0; round < 150; ++round) {
    std::vector<SketchObject*> dragged = {all[Below(all.size())]};
    if (Below(3) == 0 && all[Below(all.size())] != dragged[0])
      dragged.push_back(all[Below(all.size())]);
    // The pushed object is a new draw, not the one just compared: draws of 7, 9 and 7 would list
    // object 7 twice.
    if (dragged.size() == 2 && dragged[0] == dragged[1]) dragged.pop_back();
    const int32_t mode = static_cast<int32_t>(Below(3));
    const PlanCopy hashed = PlanOf(dragged, mode, 0);
    const PlanCopy plain = PlanOf(dragged, mode, 1);
    // Two failed plans are both empty and would compare equal.
    ASSERT_EQ(hashed.ok, 1);
    ASSERT_TRUE(hashed == plain) << "round " << round << " mode " << mode;
    // Element 1 is leaderStep, which is -1 for a step without a leader.
    for (const auto& step : hashed.steps)
      if (std::get<1>(step) >= 0) ++framed;
  }
  EXPECT_GT(framed, 0u);  // the plans did follow leaders in frames
}

INSTANTIATE_TEST_SUITE_P(Seeds, DragFramesTest, ::testing::Values(11u, 12u, 13u));

}  // namespace
