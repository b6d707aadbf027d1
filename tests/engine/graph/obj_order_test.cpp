// Order numbers rise along the sketch list however objects are linked:
// appended, put back in the middle, or moved again and again into the same
// gap until the numbers there run out and a stretch is renumbered.
#include <random>

#include "engine/commands/merge.h"
#include "tests/engine/graph/obj_fixture.h"

namespace {

class ObjOrderTest : public ObjTest {
 protected:
  // Numbers rise strictly along the list, which is linked both ways.
  void CheckNumbers() const {
    const SketchObject* prev = nullptr;
    for (SketchObject* o = sketch->firstObject; o; o = o->next) {
      ASSERT_EQ(o->prev, prev);
      if (prev) ASSERT_LT(prev->order, o->order);
      prev = o;
    }
    ASSERT_EQ(sketch->lastObject, prev);
  }
};

TEST_F(ObjOrderTest, NumbersRiseWhereverObjectsAreLinked) {
  std::vector<SketchObject*> points;
  for (int i = 0; i < 300; ++i) points.push_back(Point(i, i));
  CheckNumbers();
  // Into one gap, far more often than its numbers can halve.
  SketchObject* first = sketch->firstObject;
  for (int i = 0; i < 2000; ++i) {
    Merge_MoveObjectAfter(sketch->lastObject, first);
    if (i % 97 == 0) CheckNumbers();
  }
  CheckNumbers();
  // And after objects picked at random, then at the front and the back.
  std::mt19937 random(5);
  for (int i = 0; i < 3000; ++i) {
    SketchObject* o = points[random() % points.size()];
    SketchObject* after = points[random() % points.size()];
    if (o == after) continue;
    Merge_MoveObjectAfter(o, after);
  }
  CheckNumbers();
  for (int i = 0; i < 200; ++i) {
    SketchObject* o = sketch->lastObject;
    Obj_RemoveFromSketch(o);
    Obj_InsertIntoSketch(o, i % 2 ? nullptr : sketch->firstObject);
  }
  CheckNumbers();
  EXPECT_EQ(Objects().size(), points.size());
}

}  // namespace
