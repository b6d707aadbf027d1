#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/model/kind_table.h"
#include "tests/engine/graph/obj_fixture.h"

namespace {

const LineGeometry& Line(SketchObject* s) {
  return reinterpret_cast<StraightObject*>(s)->geometry.line;
}

}  // namespace

class RecomputeTest : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    a = Point(0, 0);
    b = Point(10, 0);
    ab = Make(kTypeSegment, {a, b});
    m = Make(kTypeMidpoint, {ab});
    c = Point(50, 50);
  }
  SketchObject* a = nullptr;
  SketchObject* b = nullptr;
  SketchObject* ab = nullptr;
  SketchObject* m = nullptr;
  SketchObject* c = nullptr;
};

// New objects are computed; after a parent moves, collecting its
// dependants and recomputing them in that order brings them along.
TEST_F(RecomputeTest, DependantsFollowAMove) {
  EXPECT_EQ(ab->exists, 1);
  EXPECT_DOUBLE_EQ(X(m), 5.0);
  MovePoint(b, 20, 10);
  SketchObject* chain = b;
  ASSERT_EQ(Obj_CollectAffected(&chain, 1), 3);
  EXPECT_EQ(chain, b);
  EXPECT_EQ(chain->scratch, ab);
  EXPECT_EQ(ab->scratch, m);
  EXPECT_EQ(m->scratch, nullptr);
  const int32_t counter = m->changeCounter;
  sketch->dirtyRect = kShortRectEmpty;
  Obj_RecomputeChain(chain, 1, nullptr);
  EXPECT_DOUBLE_EQ(X(m), 10.0);
  EXPECT_DOUBLE_EQ(Y(m), 5.0);
  EXPECT_DOUBLE_EQ(Line(ab).x2, 20.0);
  EXPECT_EQ(m->changeCounter, counter + 1);
  // Old and new areas of the midpoint are dirty.
  EXPECT_LE(sketch->dirtyRect.left, 2);
  EXPECT_GE(sketch->dirtyRect.right, 13);
}

TEST_F(RecomputeTest, CollectingAffectedObjects) {
  SketchObject* chain = c;
  EXPECT_EQ(Obj_CollectAffected(&chain, 1), 1);  // the last object
  EXPECT_EQ(chain, c);

  // Several seeds: the whole list is scanned, the chain comes out in
  // construction order.
  c->scratch = a;
  a->scratch = nullptr;
  chain = c;
  ASSERT_EQ(Obj_CollectAffected(&chain, 0), 4);
  std::vector<SketchObject*> order;
  for (SketchObject* o = chain; o; o = o->scratch) order.push_back(o);
  EXPECT_EQ(order, (std::vector<SketchObject*>{a, ab, m, c}));

  // A seed out of the sketch reaches nothing.
  Obj_RemoveFromSketch(c);
  chain = c;
  EXPECT_EQ(Obj_CollectAffected(&chain, 1), 0);
  EXPECT_EQ(chain, nullptr);
  Obj_Destroy(c, 0, 1);
}

// Type flag 0x1: without an existing parent the object does not exist and
// is not computed; a given of a custom tool is not touched at all.
TEST_F(RecomputeTest, ExistsAndGivens) {
  a->exists = 0;
  MovePoint(b, 30, 30);
  b->exists = 1;
  SketchObject* chain = b;
  Obj_CollectAffected(&chain, 1);
  Obj_RecomputeChain(chain, 1, nullptr);
  EXPECT_EQ(ab->exists, 0);
  EXPECT_DOUBLE_EQ(Line(ab).x2, 10.0);  // last geometry kept
  EXPECT_EQ(m->exists, 0);
  EXPECT_DOUBLE_EQ(X(m), 5.0);

  MovePoint(a, 0, 0);
  m->givenIndex = 0;
  const int32_t counter = m->changeCounter;
  SketchObject* array[] = {ab, m, nullptr};
  Obj_RecomputeChain(nullptr, 0, array);
  EXPECT_EQ(ab->exists, 1);
  EXPECT_EQ(m->exists, 0);
  EXPECT_EQ(m->changeCounter, counter);
}

// A motion step dirties its previous area and its new one, and keeps the
// new one for the next step.
TEST_F(RecomputeTest, RecomputeListCarriesTheArea) {
  MovePoint(b, 100, 0);
  sketch->dirtyRect = kShortRectEmpty;
  ShortRect previous = {-500, -500, -490, -490};
  const RecomputeEntry entries[] = {{b, kRecomputeEntryBoundsOnly},
                                    {ab, kRecomputeEntryChanged},
                                    {m, kRecomputeEntryChanged},
                                    {nullptr, 0}};
  Obj_RecomputeList(entries, &previous, 0);
  EXPECT_DOUBLE_EQ(X(m), 50.0);
  EXPECT_EQ(sketch->dirtyRect.left, -500);
  EXPECT_LE(previous.left, 0);
  EXPECT_GE(previous.right, 100);
  EXPECT_GT(previous.left, -500);
}

// An entry recomputed for its existence alone adds its areas only when its
// existence changes: moving, it stays out of the area; vanishing or coming
// back, its box is in.
TEST_F(RecomputeTest, AnExistenceOnlyEntryCountsOnlyWhenItsExistenceChanges) {
  struct Case {
    const char* what;
    double bx, by;  // where b moves
    int32_t exists;
    bool counted;
  };
  const Case cases[] = {
      {"moves and still exists", 20, 0, 1, false},
      {"vanishes: a and b coincide", 0, 0, 0, true},
      {"stays gone", 0, 0, 0, false},
      {"comes back", 30, 0, 1, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    MovePoint(b, k.bx, k.by);
    sketch->dirtyRect = kShortRectEmpty;
    ShortRect area = kShortRectEmpty;
    const RecomputeEntry entries[] = {{ab, kRecomputeEntryExistenceOnly}, {nullptr, 0}};
    Obj_RecomputeList(entries, &area, 1);
    EXPECT_EQ(ab->exists, k.exists);
    EXPECT_EQ(!Geom_RectIsEmpty(&area), k.counted);
    EXPECT_EQ(!Geom_RectIsEmpty(&sketch->dirtyRect), k.counted);
  }
}

// The loops over arrays ask for records a few entries ahead: lists shorter
// than, as long as and longer than that distance are each computed once, in
// full, and nothing past the terminator is read (the arrays are exact-sized
// on the heap, so a sanitised build sees a read beyond them).
TEST_F(RecomputeTest, ArraysOfEveryLengthAroundTheLookAhead) {
  std::vector<SketchObject*> all;
  SegmentMidpointChain(a, b, 24, &all);
  const size_t lengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, all.size()};
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    MovePoint(a, static_cast<double>(length), 1);
    std::vector<int32_t> before;
    for (SketchObject* o : all) before.push_back(o->changeCounter);
    auto* entries = new RecomputeEntry[length + 1];
    auto* array = new SketchObject*[length + 1];
    for (size_t i = 0; i < length; ++i) {
      entries[i] = {all[i], kRecomputeEntryChanged};
      array[i] = all[i];
    }
    entries[length] = {nullptr, 0};
    array[length] = nullptr;
    Obj_RecomputeList(entries, nullptr, 0);
    Obj_RecomputeChain(nullptr, 0, array);
    delete[] entries;
    delete[] array;
    for (size_t i = 0; i < all.size(); ++i)
      EXPECT_EQ(all[i]->changeCounter, before[i] + (i < length ? 2 : 0)) << i;
    if (length) EXPECT_DOUBLE_EQ(Line(all[0]).x1, static_cast<double>(length));
  }
}

// One call that collects and recomputes gives what collecting and then
// recomputing the chain give: the same objects recomputed once each, in
// construction order (a child sees its parents' new geometry), the same
// dirty area and the same chain left from the seed, on changes small enough
// for the walk through the children and on ones that reach far, where each
// object is recomputed as the scan of the list finds it.
TEST_F(ObjTest, RecomputeAffectedGivesWhatCollectingThenRecomputingGives) {
  struct Built {
    Sketch* sketch;
    std::vector<SketchObject*> all;  // in the list's order
  };
  // Two free points, a chain of segments and midpoints from them, a hidden
  // midpoint in it, and a free point joined to a midpoint midway.
  auto build = [this](int pairs) {
    Built b{Sketch_Create(0, nullptr), {}};
    Doc_SetCurrentSketch(b.sketch, nullptr);
    SketchObject* p0 = Point(0, 0);
    SketchObject* p1 = Point(400, 300);
    std::vector<SketchObject*> made;
    SegmentMidpointChain(p0, p1, pairs, &made);
    made[made.size() / 2 + 1]->hiddenState = kHiddenByUser;
    SketchObject* r = Point(-50, 20);
    Make(kTypeSegment, {r, made[made.size() / 2 + 1]});
    for (SketchObject* o = b.sketch->firstObject; o; o = o->next) b.all.push_back(o);
    return b;
  };
  struct Outcome {
    int32_t count;
    ShortRect dirty;
    std::vector<size_t> chain;  // indices along the scratch chain from the seed
  };
  auto index = [](const Built& b, SketchObject* o) {
    return static_cast<size_t>(std::find(b.all.begin(), b.all.end(), o) - b.all.begin());
  };
  auto change = [&](Built& b, size_t seed, double x, double y, bool oneCall) {
    Doc_SetCurrentSketch(b.sketch, nullptr);
    for (SketchObject* o : b.all) o->scratch = kObjUnlinked;
    SketchObject* s = b.all[seed];
    MovePoint(s, x, y);
    b.sketch->dirtyRect = kShortRectEmpty;
    Outcome out{};
    if (oneCall) {
      out.count = Obj_RecomputeAffected(s);
    } else {
      SketchObject* chain = s;
      out.count = Obj_CollectAffected(&chain, 1);
      if (out.count > 0) Obj_RecomputeChain(chain, 1, nullptr);
    }
    out.dirty = b.sketch->dirtyRect;
    for (SketchObject* o = out.count ? s : nullptr; o; o = o->scratch) {
      out.chain.push_back(index(b, o));
      if (out.chain.size() > b.all.size()) break;
    }
    return out;
  };
  struct Case {
    const char* what;
    int pairs;
    size_t seed;  // index of a free point in the list
    double x, y;
  };
  // 2 * 400 objects are past what the walk collects before it leaves the
  // change to the scan.
  const Case cases[] = {
      {"small chain, the first point", 10, 0, 30, -40},
      {"small chain, the second point", 10, 1, 7, 9},
      {"small chain, the joined free point", 10, 22, 300, 10},
      {"small chain, the segments vanish", 10, 1, 0, 0},
      {"long chain, the first point", 400, 0, 30, -40},
      {"long chain, the second point", 400, 1, -120, 75},
      {"long chain, the joined free point", 400, 802, 300, 10},
      {"long chain, the segments vanish", 400, 1, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Built two = build(k.pairs);
    Built one = build(k.pairs);
    ASSERT_EQ(two.all[k.seed]->type, kTypeFree);
    const Outcome expected = change(two, k.seed, k.x, k.y, false);
    const Outcome got = change(one, k.seed, k.x, k.y, true);
    EXPECT_EQ(got.count, expected.count);
    EXPECT_EQ(got.chain, expected.chain);
    EXPECT_EQ(got.dirty.left, expected.dirty.left);
    EXPECT_EQ(got.dirty.top, expected.dirty.top);
    EXPECT_EQ(got.dirty.right, expected.dirty.right);
    EXPECT_EQ(got.dirty.bottom, expected.dirty.bottom);
    for (size_t i = 0; i < one.all.size(); ++i) {
      SketchObject* a = one.all[i];
      SketchObject* b = two.all[i];
      EXPECT_EQ(a->exists, b->exists) << i;
      EXPECT_EQ(a->changeCounter, b->changeCounter) << i;
      EXPECT_EQ(std::memcmp(&a->bounds, &b->bounds, sizeof a->bounds), 0) << i;
      const size_t size = ObjectKindTable[a->kind].size;
      EXPECT_EQ(std::memcmp(reinterpret_cast<char*>(a) + sizeof(SketchObject),
                            reinterpret_cast<char*>(b) + sizeof(SketchObject),
                            size - sizeof(SketchObject)),
                0)
          << i;
    }
    Sketch_Free(one.sketch);
    Sketch_Free(two.sketch);
  }
  Doc_SetCurrentSketch(sketch, nullptr);
}

TEST_F(RecomputeTest, Incidence) {
  SketchObject* onPath = Make(kTypePointOnPath, {ab});
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {a, b});
  struct Case {
    const char* name;
    SketchObject* path;
    SketchObject* point;
    int incident;
  };
  const Case cases[] = {
      {"segment through its first point", ab, a, 1},
      {"segment through its second point", ab, b, 1},
      {"point on the segment", ab, onPath, 1},
      {"midpoint lies on its segment", ab, m, 1},
      {"unrelated point", ab, c, 0},
      {"circle and its centre", circle, a, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(Obj_IsIncident(k.path, k.point), k.incident);
  }
  SketchObject* through = Make(kTypeSegment, {onPath, c});
  SketchObject* common = nullptr;
  EXPECT_EQ(Obj_CommonIncidentPoint(ab, through, &common), 1);
  EXPECT_EQ(common, onPath);
  SketchObject* other = Make(kTypeSegment, {c, Point(1, 1)});
  EXPECT_EQ(Obj_CommonIncidentPoint(ab, other, &common), 0);
}

// Points keep points on paths right after the head, then free points, then
// the rest; other kinds make the newest object the head.
TEST_F(ObjTest, LayerRingOrder) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* m = Make(kTypeMidpoint, {ab});
  const int32_t layer = Obj_GetLayer(a);
  EXPECT_EQ(sketch->layerHeads[layer], m);
  SketchObject* onPath = Make(kTypePointOnPath, {ab});
  EXPECT_EQ(sketch->layerHeads[layer], m);
  EXPECT_EQ(m->layerNext, onPath);
  SketchObject* f = Point(5, 5);
  EXPECT_EQ(sketch->layerHeads[layer], m);
  EXPECT_EQ(onPath->layerNext, f);
  EXPECT_EQ(f->layerNext, b);

  // Removing the head makes its previous object the head; the layer's last
  // selected entry goes with the object.
  Sel_Add(m);
  EXPECT_EQ(sketch->layerLastSelected[layer], m);
  SketchObject* before = m->layerPrev;
  Sel_Remove(m);
  Obj_RemoveFromLayerRing(m);
  EXPECT_EQ(sketch->layerHeads[layer], before);
  EXPECT_EQ(sketch->layerLastSelected[layer], nullptr);
  EXPECT_EQ(m->layerNext, kObjUnlinked);
  Obj_AddToLayerRing(m);
  CheckGraph();

  // The only object of a ring leaves it empty.
  const int32_t straights = Obj_GetLayer(ab);
  Obj_DestroyWithDependants(onPath);
  Obj_DestroyWithDependants(m);
  ASSERT_EQ(sketch->layerHeads[straights], ab);
  Obj_DestroyWithDependants(ab);
  EXPECT_EQ(sketch->layerHeads[straights], nullptr);
  CheckGraph();
}
