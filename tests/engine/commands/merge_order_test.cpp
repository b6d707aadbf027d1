// The repair of construction order (Merge_MoveDependants) against the walk
// it replaced, kept here as the oracle: on random constructions with an
// object moved away in front of its dependants, both must make the same
// moves, so the list, every order number and the change count come out
// the same.
#include <cstring>
#include <random>

#include "engine/commands/merge.h"
#include "tests/engine/graph/obj_fixture.h"

namespace {

// The former walk: frames naming the objects, children looked up by index
// on the object each time, the stack grown from 64 frames on the call stack
// and given back at the end.
void OracleMoveDependants(SketchObject* object) {
  struct Frame {
    SketchObject* object;
    uint32_t next;
  };
  Frame inlineFrames[64];
  Frame* frames = inlineFrames;
  uint32_t capacity = 64;
  uint32_t depth = 0;
  frames[depth++] = {object, 0};
  while (depth > 0) {
    Frame& top = frames[depth - 1];
    SketchObject* child = static_cast<SketchObject*>(ObjList_At(top.object->children, top.next));
    if (!child) {
      --depth;
      continue;
    }
    ++top.next;
    if (!Merge_MoveBehindNewestParent(child)) continue;
    if (depth == capacity) {
      void* grown = frames == inlineFrames ? Mem_Alloc(2 * capacity * sizeof(Frame), 0) : frames;
      if (grown && frames == inlineFrames) {
        std::memcpy(grown, inlineFrames, sizeof inlineFrames);
      } else if (grown && !Mem_Realloc(&grown, 2 * capacity * sizeof(Frame), 1)) {
        grown = nullptr;
      }
      if (!grown) {
        OracleMoveDependants(child);
        continue;
      }
      frames = static_cast<Frame*>(grown);
      capacity *= 2;
    }
    frames[depth++] = {child, 0};
  }
  if (frames != inlineFrames) Mem_Free(frames);
}

// The sketch list with its order numbers and change count.
struct ListState {
  std::vector<SketchObject*> objects;
  std::vector<uint64_t> orders;
  uint32_t changes = 0;
  bool operator==(const ListState&) const = default;
};

class MergeOrderTest : public ObjTest {
 protected:
  ListState Save() const {
    ListState s;
    s.objects = Objects();
    for (SketchObject* o : s.objects) s.orders.push_back(o->order);
    s.changes = sketch->constructionChanges;
    return s;
  }

  void Restore(const ListState& s) {
    SketchObject* prev = nullptr;
    for (size_t i = 0; i < s.objects.size(); ++i) {
      SketchObject* o = s.objects[i];
      o->prev = prev;
      o->next = i + 1 < s.objects.size() ? s.objects[i + 1] : nullptr;
      o->order = s.orders[i];
      prev = o;
    }
    sketch->firstObject = s.objects.empty() ? nullptr : s.objects.front();
    sketch->lastObject = prev;
    sketch->constructionChanges = s.changes;
  }

  // Repairs from the current state with the oracle and with the walk, and
  // expects the same outcome; the state is the walk's after.
  void ExpectSameRepair(SketchObject* moved) {
    const ListState start = Save();
    OracleMoveDependants(moved);
    const ListState expected = Save();
    Restore(start);
    Merge_MoveDependants(moved);
    ASSERT_TRUE(Save() == expected);
    ASSERT_NO_FATAL_FAILURE(CheckGraph());
  }

  // Random points, segments, midpoints, circles and reflections; every
  // fourth object or so leans on one of the newest, making long chains.
  std::vector<SketchObject*> Build(std::mt19937& random, int objects) {
    std::vector<SketchObject*> points;
    std::vector<SketchObject*> paths;
    auto pick = [&](const std::vector<SketchObject*>& from) {
      const size_t n = from.size();
      return random() % 4 == 0 ? from[n - 1 - random() % std::min<size_t>(n, 3)]
                               : from[random() % n];
    };
    while (static_cast<int>(points.size() + paths.size()) < objects) {
      const int what = points.size() < 2 ? 0 : static_cast<int>(random() % 5);
      SketchObject* made = nullptr;
      if (what == 0) {
        made = Point(random() % 100, random() % 100);
        if (made) points.push_back(made);
        continue;
      }
      SketchObject* a = pick(points);
      SketchObject* b = pick(points);
      if (what == 1 && a != b) {
        made = Make(kTypeSegment, {a, b});
      } else if (what == 2 && a != b) {
        made = Make(kTypeCircleByCentreAndPoint, {a, b});
      } else if (what == 3 && !paths.empty()) {
        SketchObject* s = pick(paths);
        made = s->type == kTypeSegment ? Make(kTypeMidpoint, {s}) : nullptr;
        if (made) points.push_back(made);
        continue;
      } else if (what == 4 && !paths.empty()) {
        SketchObject* s = pick(paths);
        made = s->type == kTypeSegment ? Make(kTypeReflection, {a, s}) : nullptr;
        if (made) points.push_back(made);
        continue;
      }
      if (made) paths.push_back(made);
    }
    return Objects();
  }
};

// An object moved behind a later one (as when it takes a new parent there)
// with its dependants left in front of it, again and again in the same
// sketch, so that moves into the middle of the list also run the order
// numbers out and renumber.
TEST_F(MergeOrderTest, RandomRepairsMakeTheOraclesMoves) {
  std::mt19937 random(11);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    while (sketch->firstObject) Obj_DestroyWithDependants(sketch->lastObject);
    std::vector<SketchObject*> all = Build(random, 40 + 40 * round);
    for (int repair = 0; repair < 25; ++repair) {
      all = Objects();
      const size_t from = random() % (all.size() - 1);
      const size_t to = from + 1 + random() % (all.size() - 1 - from);
      Merge_MoveObjectAfter(all[from], all[to]);
      ASSERT_NO_FATAL_FAILURE(ExpectSameRepair(all[from]));
    }
  }
}

// A chain that keeps a frame for every midpoint (each has a second segment
// to look at on the way back), deeper than the stack first kept; first with
// memory, then with every request refused: the walk then goes on small
// stacks of its own and still makes the same moves.
TEST_F(MergeOrderTest, DeepChainsWithAndWithoutMemory) {
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse);
    while (sketch->firstObject) Obj_DestroyWithDependants(sketch->lastObject);
    SketchObject* a = Point(0, 0);
    SketchObject* last = SegmentMidpointChain(a, Point(10, 0), 1500);
    SketchObject* c = Point(5, 5);
    Merge_MoveObjectAfter(a, c);
    Merge_FreeMoveStack();
    if (refuse) Mem_TestFailCalls(1, -1);
    ExpectSameRepair(a);
    Mem_TestFailReset();
    EXPECT_EQ(Objects().back(), last);
  }
}

}  // namespace
