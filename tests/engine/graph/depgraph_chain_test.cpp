// Dependants of a chain of objects, and plans over long chains (deep
// enough that a recursive walk would overflow the stack).
#include <gtest/gtest.h>

#include <vector>

#include "engine/graph/depgraph.h"
#include "tests/engine/graph/obj_fixture.h"

namespace {

class DependentsTest : public ObjTest {
 protected:
  std::vector<RecomputeEntry> Dependents(std::initializer_list<SketchObject*> chain, int* ok) {
    SketchObject* first = nullptr;
    std::vector<SketchObject*> objects(chain);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      (*it)->scratch = first;
      first = *it;
    }
    RecomputeEntry* entries = nullptr;
    *ok = DepGraph_ListDependents(first, &entries);
    for (SketchObject* o : objects) o->scratch = kObjUnlinked;
    for (SketchObject* o : Objects()) EXPECT_EQ(o->dragRecord, nullptr);
    std::vector<RecomputeEntry> out;
    if (!*ok) {
      EXPECT_EQ(entries, nullptr);
      return out;
    }
    for (RecomputeEntry* e = entries; e->object; ++e) out.push_back(*e);
    Mem_Free(entries);
    return out;
  }

  // A chain of segments and midpoints: each segment runs from the midpoint
  // before it to a fixed end. The chain holds every object in order.
  std::vector<SketchObject*> MidpointChain(int32_t length, SketchObject** end) {
    std::vector<SketchObject*> chain;
    chain.push_back(Point(0, 0));
    *end = Point(1000, 0);
    for (int32_t i = 0; i < length; ++i) {
      SketchObject* seg = Make(kTypeSegment, {chain.back(), *end});
      SketchObject* m = seg ? Make(kTypeMidpoint, {seg}) : nullptr;
      if (!m) break;
      chain.push_back(seg);
      chain.push_back(m);
    }
    return chain;
  }
};

TEST_F(DependentsTest, ListsChainAndDependantsInConstructionOrder) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* c = Point(20, 20);
  SketchObject* seg = Make(kTypeSegment, {a, b});
  SketchObject* other = Make(kTypeSegment, {b, c});
  SketchObject* mid = Make(kTypeMidpoint, {seg});
  ASSERT_NE(mid, nullptr);
  int ok = 0;
  // seg is both in the chain and a dependant of a.
  std::vector<RecomputeEntry> list = Dependents({seg, a}, &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].object, a);
  EXPECT_EQ(list[0].flags, 0xC);
  EXPECT_EQ(list[1].object, seg);
  EXPECT_EQ(list[1].flags, 0xD);
  EXPECT_EQ(list[2].object, mid);
  EXPECT_EQ(list[2].flags, 0x1);
  (void)other;

  Mem_TestFailCalls(1, -1);
  list = Dependents({a}, &ok);  // every mark cleared even so
  Mem_TestFailReset();
  EXPECT_FALSE(ok);
}

TEST_F(DependentsTest, ButtonTargetsDoNotListTheButton) {
  SketchObject* a = Point(0, 0);
  SketchObject* button = Make(kTypeActionButton, {a});
  if (!button) GTEST_SKIP() << "buttons cannot be created yet";
  int ok = 0;
  std::vector<RecomputeEntry> list = Dependents({a}, &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].object, a);
}

TEST_F(DependentsTest, LongChains) {
  constexpr int32_t kLength = 50000;  // segments and midpoints: 100,000 objects
  SketchObject* end = nullptr;
  std::vector<SketchObject*> chain = MidpointChain(kLength, &end);
  ASSERT_EQ(chain.size(), 2 * static_cast<size_t>(kLength) + 1);

  int ok = 0;
  std::vector<RecomputeEntry> list = Dependents({chain.front()}, &ok);
  ASSERT_TRUE(ok);
  // The fixed end is no dependant of the start.
  ASSERT_EQ(list.size(), chain.size());
  for (size_t i = 0; i < chain.size(); ++i) ASSERT_EQ(list[i].object, chain[i]);

  // Dragging the start re-examines the whole chain; one step.
  SketchObject* first = chain.front();
  first->scratch = nullptr;
  DragEntry* steps = nullptr;
  DragPlanEntry* plan = nullptr;
  ASSERT_TRUE(DepGraph_PlanDrag(first, kDragModeTranslate, &steps, &plan));
  first->scratch = kObjUnlinked;
  EXPECT_EQ(steps[0].object, first);
  EXPECT_EQ(steps[1].object, nullptr);
  size_t n = 0;
  while (plan[n].object) ++n;
  EXPECT_EQ(n, chain.size());  // the fixed end is not touched
  Mem_Free(steps);
  Mem_Free(plan);

  // Dragging the last midpoint carries every ancestor: the plan lists them
  // child first, and the ordering must still put parents first.
  SketchObject* last = chain.back();
  last->scratch = nullptr;
  ASSERT_TRUE(DepGraph_PlanDrag(last, kDragModeTranslate, &steps, &plan));
  last->scratch = kObjUnlinked;
  std::vector<SketchObject*> moved;
  for (DragEntry* s = steps; s->object; ++s) moved.push_back(s->object);
  EXPECT_EQ(moved.size(), 2u);
  for (SketchObject* o : moved) EXPECT_TRUE(o == chain.front() || o == end);
  size_t position = 0;
  for (size_t i = 0; plan[i].object; ++i) {
    if (plan[i].object == chain[position]) ++position;
  }
  EXPECT_EQ(position, chain.size()) << "chain not in construction order";
  Mem_Free(steps);
  Mem_Free(plan);
  for (SketchObject* o : Objects()) ASSERT_EQ(o->dragRecord, nullptr);
}

}  // namespace
