// Long random sequences of creations, reuses, hidings, moves and deletions.
// After every step each object comes after all of its parents and the
// graph's links agree; the sketch then frees cleanly (the leak check). The
// same sequence with records from the sketch's store and from the heap
// gives the same sketch.
#include <random>
#include <sstream>
#include <string>

#include "engine/base/rec_store.h"

#include "tests/engine/graph/obj_fixture.h"

namespace {

constexpr double kQuarterTurn = 1.5707963267949;

}  // namespace

// Drives a sketch with a generator seeded by the test parameter. Choices depend on list positions
// and never on addresses, so the same seed repeats the same steps in another sketch.
class RandomObjTest : public ObjTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  std::vector<SketchObject*> OfKind(int32_t kind) const {
    std::vector<SketchObject*> all;
    for (SketchObject* o : Objects()) {
      if (o->kind == kind) all.push_back(o);
    }
    return all;
  }

  // An empty list gives null and draws no number, so the sequence of draws depends on what the
  // sketch holds.
  SketchObject* Pick(const std::vector<SketchObject*>& from) {
    if (from.empty()) return nullptr;
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  }

  void Step() {
    const int op = std::uniform_int_distribution<int>(0, 99)(random);
    const std::vector<SketchObject*> points = OfKind(kKindPoint);
    const std::vector<SketchObject*> straights = OfKind(kKindStraight);
    SketchObject* p = Pick(points);
    SketchObject* q = Pick(points);
    SketchObject* s = Pick(straights);
    // With fewer than two points a point is added whatever was drawn. The branches below can
    // therefore rely on p and q being non-null, though they may be the same point, while s may
    // still be null.
    if (op < 25 || points.size() < 2) {
      Point(std::uniform_real_distribution<double>(0, 500)(random),
            std::uniform_real_distribution<double>(0, 500)(random));
    } else if (op < 45) {
      if (p != q) Make(kTypeSegment, {p, q}, 0, op & 1);
    } else if (op < 55) {
      if (s) Make(kTypeMidpoint, {s}, 0, op & 1);
    } else if (op < 62) {
      // Turns by one to three quarters: 56 % 3 is 2, so op 56 gives three quarter turns, and being
      // even it records no undo.
      if (p != q)
        Make(kTypeRotateByFixedAngle, {p, q}, RotationData(kQuarterTurn * (1 + op % 3)), op & 1);
    } else if (op < 67) {
      if (s) Make(kTypeReflection, {p, s});
    } else if (op < 72) {
      SketchObject* t = Pick(straights);
      if (s && t && s != t) Make(kTypeStraightsIntersection, {s, t});
    } else if (op < 77) {
      if (s) Make(kTypePointOnPath, {s});
    } else if (op < 84) {
      // Bit 0 chooses hiding and bit 1 an undo group: 77 hides without one, 78 shows with one.
      Obj_SetHidden(p, op & 1 ? kHiddenByUser : kHiddenShown, op & 2);
    } else if (op < 88) {
      Sel_Add(p);
    } else if (op < 92) {
      // Only free points are moved, since recomputing would place the others from their parents
      // again. The dependants are then brought up to date.
      if (p->type == kTypeFree) {
        MovePoint(p, X(p) + 1, Y(p) - 1);
        SketchObject* chain = p;
        Obj_CollectAffected(&chain, 1);
        Obj_RecomputeChain(chain, 1, nullptr);
      }
    } else {
      Obj_DestroyWithDependants(Pick(Objects()));
    }
  }

  // What the sketch computed, in construction order: each object's type,
  // kind, state, bounds, its parents by place, and a point's place.
  std::string Digest() const {
    std::ostringstream out;
    const std::vector<SketchObject*> all = Objects();
    for (SketchObject* o : all) {
      out << o->type << ' ' << o->kind << ' ' << o->exists << ' ' << o->hiddenState << ' '
          << o->bounds.left << ',' << o->bounds.top << ',' << o->bounds.right << ','
          << o->bounds.bottom << " (";
      uint16_t count = 0;
      SketchObject** parents = Obj_Parents(o, &count);
      // Parents are written as list positions because their addresses differ between the two
      // sketches being compared.
      for (uint16_t i = 0; i < count; ++i)
        out << std::find(all.begin(), all.end(), parents[i]) - all.begin() << ' ';
      out << ')';
      if (o->kind == kKindPoint) out << ' ' << X(o) << ' ' << Y(o);
      out << '\n';
    }
    return out.str();
  }

  std::mt19937 random{GetParam()};
};

TEST_P(RandomObjTest, GraphStaysInConstructionOrder) {
  for (int step = 0; step < 1500; ++step) {
    SCOPED_TRACE(step);
    Step();
    CheckGraph();
    // A failed assertion inside CheckGraph leaves only that function, so the loop has to stop
    // itself.
    if (HasFatalFailure()) return;
  }
}

TEST_P(RandomObjTest, StoreGivesWhatHeapRecordsGive) {
  std::vector<std::string> fromHeap;
  Obj_TestRecordsFromHeap(1);
  for (int step = 0; step < 600; ++step) {
    Step();
    fromHeap.push_back(Digest());
  }
  Obj_TestRecordsFromHeap(0);
  // Shows that the first run really used heap records; otherwise both runs could agree without
  // testing anything.
  for (SketchObject* o : Objects()) ASSERT_EQ(RecStore_Of(o), nullptr);
  Sketch_Free(sketch);
  sketch = Sketch_Create(0, nullptr);
  ASSERT_NE(sketch, nullptr);
  Doc_SetCurrentSketch(sketch, nullptr);
  // The first run has advanced the generator, so it is seeded again to repeat the same draws.
  random.seed(GetParam());
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE(step);
    Step();
    // Comparing after each step, not just at the end, names the first step where the two runs
    // part.
    ASSERT_EQ(Digest(), fromHeap[step]);
  }
  for (SketchObject* o : Objects()) ASSERT_EQ(RecStore_Of(o), &sketch->records);
}

// Fixed seeds make a failure repeatable; each of the five runs both tests.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomObjTest, ::testing::Values(1u, 2u, 3u, 17u, 4242u));
