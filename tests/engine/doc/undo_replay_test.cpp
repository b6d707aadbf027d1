// Undo and redo: replaying change groups backwards and forwards, the
// position in the chain, the saved position, and what the groups own.
#include <random>
#include <unordered_map>

#include "engine/model/current_sketch.h"
#include "engine/pending/stand_in.h"
#include "platform/host.h"
#include "tests/engine/graph/obj_fixture.h"
#include "tests/support/fake_host.h"
#include "tests/support/test_editor.h"

namespace {

constexpr int32_t kNothing = 101;

}  // namespace

class UndoTest : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    Doc_ActivateSketch();
  }

  // Deletes the object with its dependants as the Delete command does.
  int32_t Delete(SketchObject* object) {
    SketchObject* first = nullptr;
    SketchObject* last = nullptr;
    Undo_DetachForDelete(object, &first, &last);
    const UndoHeader header = {kUndoLabelDelete, kUndoFormFromSelection, 0, nullptr};
    return Undo_RecordObjectChain(&header, first, 0);
  }

  // A group of one item of `type` holding `objects`, committed.
  static int32_t Commit(uint32_t type, std::initializer_list<SketchObject*> objects,
                        int replayNow = 0) {
    const UndoHeader header = {kUndoLabelConstruct, 0, 0, nullptr};
    const uint32_t n = static_cast<uint32_t>(objects.size());
    uint8_t* cursor;
    UndoRecord* record = Undo_BeginRecord(&header, 1, Undo_ObjectBodySize(n), &cursor);
    if (!record) return 100;
    Undo_PutItemHeader(&cursor, type, static_cast<uint32_t>(Undo_ObjectBodySize(n)));
    for (SketchObject* o : objects) Undo_PutObject(&cursor, o);
    return Undo_CommitRecord(record, replayNow);
  }

  // Gives `object` children until its children list is full, then fills
  // every free run of the list pool, so that the next list that grows needs
  // the heap. The fillers are answered for freeing.
  std::vector<ObjList> FillPool(SketchObject* object) {
    for (int i = 0; i < 64; ++i) {
      const ObjListCell* cells = ObjListPool_Cells(ObjListPool_Current());
      uint16_t count = 0;
      ObjList_GetCount(object->children, &count);
      if (object->children && (cells[object->children] & 0xFFFF) == count) break;
      Make(kTypeSegment, {object, Point(1000 + i, 3)});
    }
    std::vector<ObjList> fillers;
    for (int i = 0; i < 64; ++i) {
      const ObjListCell* cells = ObjListPool_Cells(ObjListPool_Current());
      const ObjListCell run = cells[0];
      if (run == 0) break;
      const uint32_t size = static_cast<uint32_t>(cells[run + 1]);
      ObjList list = 0;
      EXPECT_TRUE(ObjList_New(std::max<uint32_t>(size, 2), std::max<uint32_t>(size, 2), &list));
      fillers.push_back(list);
    }
    return fillers;
  }

  static void FreeAll(std::vector<ObjList>& lists) {
    for (ObjList& l : lists) ObjList_Free(&l);
  }

  bool Modified() const { return sketch->undoNewestDone != sketch->undoSavedDone; }

  // Every object the undo chain owns is out of the sketch and owned once;
  // no object in the sketch is owned. With ASan's leak check at exit this
  // says that every object is in the sketch or in exactly one group.
  void CheckOwnership() const {
    std::unordered_map<SketchObject*, int> owned;
    auto walk = [&](UndoRecord* from, bool done) {
      for (UndoRecord* g = from; g; g = done ? g->older : g->newer) {
        for (const uint8_t* item = Undo_FirstItem(g); Undo_ItemType(item) != kUndoItemEnd;
             item = Undo_NextItem(item)) {
          const uint32_t type = Undo_ItemType(item);
          if (type != (done ? kUndoItemDeleted : kUndoItemCreated)) continue;
          for (uint32_t i = 0; i < Undo_ItemLength(item) / sizeof(void*); ++i) {
            ++owned[Undo_ItemObject(item, i)];
          }
        }
      }
    };
    walk(sketch->undoNewestDone, true);
    walk(sketch->undoNextRedo, false);
    for (const auto& [o, n] : owned) {
      ASSERT_EQ(n, 1) << "an object owned twice";
      ASSERT_FALSE(Obj_IsInSketch(o)) << "an owned object is in the sketch";
    }
  }
};

// Undoing a creation removes the object and selects its parents; redoing
// puts it back at the end and selects it. With nothing left either way the
// answer is 101, and the position does not move.
TEST_F(UndoTest, CreationRoundTrip) {
  EXPECT_EQ(Undo_Replay(1), kNothing);
  EXPECT_EQ(Undo_Command(1), kNothing);
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* c = Point(0, 10);
  SketchObject* ab = Make(kTypeSegment, {a, b}, 0, 1);
  ASSERT_NE(ab, nullptr);
  SketchObject* m = Make(kTypeMidpoint, {ab}, 0, 1);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(UndoGroups(), 2);

  fake::Reset();
  EXPECT_EQ(Undo_Command(0), 0);
  EXPECT_TRUE(fake::GroupInvalidated(6));
  EXPECT_EQ(Objects(), (std::vector<SketchObject*>{a, b, c, ab}));
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{ab}));
  EXPECT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(Objects(), (std::vector<SketchObject*>{a, b, c}));
  EXPECT_EQ(Selection().size(), 2u);
  EXPECT_TRUE(Sel_IsSelected(a) && Sel_IsSelected(b));
  EXPECT_TRUE(Children(a).empty());
  EXPECT_EQ(Undo_Replay(1), kNothing);
  EXPECT_EQ(sketch->undoNewestDone, nullptr);
  CheckGraph();

  // A point made in between does not keep the segment from coming back at
  // the end, after its parents.
  MovePoint(c, 5, 5);
  EXPECT_EQ(Undo_Command(1), 0);
  EXPECT_EQ(Objects(), (std::vector<SketchObject*>{a, b, c, ab}));
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{ab}));
  EXPECT_EQ(Children(a), (std::vector<SketchObject*>{ab}));
  EXPECT_EQ(Undo_Replay(0), 0);
  EXPECT_EQ(Objects(), (std::vector<SketchObject*>{a, b, c, ab, m}));
  EXPECT_EQ(Undo_Replay(0), kNothing);
  EXPECT_EQ(UndoGroups(), 2);
  CheckGraph();
  CheckOwnership();
}

// Deleting a point deletes everything that depends on it, dependants first;
// undoing puts them back at the end of the list, parents ahead of children.
TEST_F(UndoTest, DeletionWithDependants) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* c = Point(0, 10);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* on = Make(kTypePointOnPath, {ab});
  SketchObject* oc = Make(kTypeSegment, {on, c});
  SketchObject* m = Make(kTypeMidpoint, {ab});
  ASSERT_TRUE(ab && on && oc && m);
  Sel_Add(a);
  Sel_Add(m);

  ASSERT_EQ(Delete(a), 0);
  EXPECT_EQ(Objects(), (std::vector<SketchObject*>{b, c}));
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(NewestItems(), (std::vector<uint32_t>{kUndoItemDeleted}));
  // The chain lists every object after those that depend on it.
  const uint8_t* item = Undo_FirstItem(sketch->undoNewestDone);
  ASSERT_EQ(Undo_ItemLength(item), Undo_ObjectBodySize(5));
  std::vector<SketchObject*> stored;
  for (uint32_t i = 0; i < 5; ++i) stored.push_back(Undo_ItemObject(item, i));
  EXPECT_EQ(stored.back(), a);
  auto at = [&](SketchObject* o) {
    return std::find(stored.begin(), stored.end(), o) - stored.begin();
  };
  EXPECT_LT(at(oc), at(on));
  EXPECT_LT(at(on), at(ab));
  EXPECT_LT(at(m), at(ab));
  CheckGraph();
  CheckOwnership();

  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(Undo_Replay(1), 0);
    std::vector<SketchObject*> objects = Objects();
    ASSERT_EQ(objects.size(), 7u);
    EXPECT_EQ(objects[0], b);
    EXPECT_EQ(objects[1], c);
    EXPECT_EQ(objects[2], a);
    EXPECT_EQ(objects[3], ab);
    EXPECT_EQ(Children(b), (std::vector<SketchObject*>{ab}));
    // Objects that come back are selected when they can be seen.
    for (SketchObject* o : {a, ab, on, oc, m}) {
      EXPECT_EQ(Sel_IsSelected(o) != 0, o->exists && o->hiddenState == kHiddenShown);
    }
    EXPECT_FALSE(Sel_IsSelected(b));
    CheckGraph();
    CheckOwnership();
    ASSERT_EQ(Undo_Replay(0), 0);
    EXPECT_EQ(Objects(), (std::vector<SketchObject*>{b, c}));
    EXPECT_TRUE(Children(b).empty());
    CheckGraph();
    CheckOwnership();
  }
}

// Hiding and showing swap back and forth; objects shown are selected.
TEST_F(UndoTest, HideAndShow) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  ASSERT_EQ(Obj_SetHidden(a, kHiddenByUser, 1), 0);
  ASSERT_EQ(Obj_SetHidden(b, kHiddenByUser, 1), 0);
  ASSERT_EQ(Obj_SetHidden(b, kHiddenShown, 1), 0);
  EXPECT_EQ(sketch->hiddenCount, 1);

  ASSERT_EQ(Undo_Replay(1), 0);  // the show of b
  EXPECT_EQ(b->hiddenState, kHiddenByUser);
  EXPECT_TRUE(Selection().empty());
  ASSERT_EQ(Undo_Replay(1), 0);  // the hide of b
  EXPECT_EQ(b->hiddenState, kHiddenShown);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{b}));
  ASSERT_EQ(Undo_Replay(1), 0);  // the hide of a
  EXPECT_EQ(a->hiddenState, kHiddenShown);
  EXPECT_EQ(sketch->hiddenCount, 0);
  CheckGraph();
  ASSERT_EQ(Undo_Replay(0), 0);
  EXPECT_EQ(a->hiddenState, kHiddenByUser);
  EXPECT_TRUE(Selection().empty());
  ASSERT_EQ(Undo_Replay(0), 0);
  ASSERT_EQ(Undo_Replay(0), 0);
  EXPECT_EQ(b->hiddenState, kHiddenShown);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{b}));
  EXPECT_EQ(sketch->hiddenCount, 1);
  CheckGraph();
}

// A batch of created objects stored in any order, with the parent the batch
// hid: undoing takes dependants out before their parents and shows the
// parent; redoing brings parents back first. Committed with replayNow, the
// group makes its change through its own redo.
TEST_F(UndoTest, BatchGroupsKeepConstructionOrder) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* m = Make(kTypeMidpoint, {ab});
  ASSERT_TRUE(ab && m);
  Obj_ApplyHidden(a, kHiddenBySystem, 0);
  const UndoHeader header = {kUndoLabelConstruct, kUndoFormNone, 0, nullptr};
  uint8_t* cursor;
  UndoRecord* record = Undo_BeginRecord(&header, 2, Undo_ObjectBodySize(3), &cursor);
  ASSERT_NE(record, nullptr);
  Undo_PutItemHeader(&cursor, kUndoItemCreated, static_cast<uint32_t>(Undo_ObjectBodySize(2)));
  Undo_PutObject(&cursor, ab);  // parent before child
  Undo_PutObject(&cursor, m);
  Undo_PutItemHeader(&cursor, kUndoItemHidden, static_cast<uint32_t>(Undo_ObjectBodySize(1)));
  Undo_PutObject(&cursor, a);
  ASSERT_EQ(Undo_CommitRecord(record, 0), 0);

  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(Undo_Replay(1), 0);
    EXPECT_EQ(Objects(), (std::vector<SketchObject*>{a, b}));
    EXPECT_EQ(a->hiddenState, kHiddenShown);
    EXPECT_TRUE(Sel_IsSelected(a) && Sel_IsSelected(b));
    CheckGraph();
    CheckOwnership();
    ASSERT_EQ(Undo_Replay(0), 0);
    EXPECT_EQ(Objects(), (std::vector<SketchObject*>{a, b, ab, m}));
    EXPECT_NE(a->hiddenState, kHiddenShown);
    CheckGraph();
  }

  // Replayed forwards on commit: the hide is made by the group itself.
  Sel_Clear();
  fake::Reset();
  ASSERT_EQ(Commit(kUndoItemHidden, {m}, 1), 0);
  EXPECT_EQ(m->hiddenState, kHiddenByUser);
  EXPECT_EQ(sketch->undoNextRedo, nullptr);
  EXPECT_EQ(UndoGroups(), 2);
  EXPECT_TRUE(fake::GroupInvalidated(6));
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(m->hiddenState, kHiddenShown);
}

// A new change frees the undone groups and the objects they own; Redo then
// has nothing.
TEST_F(UndoTest, NewChangeDiscardsRedo) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  Make(kTypeSegment, {a, b}, 0, 1);
  Make(kTypeMidpoint, {Objects().back()}, 0, 1);
  ASSERT_EQ(Undo_Replay(1), 0);
  ASSERT_EQ(Undo_Replay(1), 0);
  ASSERT_NE(sketch->undoNextRedo, nullptr);
  ASSERT_NE(Make(kTypeSegment, {b, a}, 0, 1), nullptr);
  EXPECT_EQ(sketch->undoNextRedo, nullptr);
  EXPECT_EQ(Undo_Replay(0), kNothing);
  EXPECT_EQ(Undo_Command(1), kNothing);
  EXPECT_EQ(UndoGroups(), 1);
  CheckGraph();
  CheckOwnership();
}

// The document is modified exactly when the newest done group is not the
// one at the last save; every crossing of that position marks group 4.
TEST_F(UndoTest, ModifiedStateFollowsTheSavedPosition) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* c = Point(0, 10);
  Make(kTypeSegment, {a, b}, 0, 1);
  sketch->undoSavedDone = sketch->undoNewestDone;  // saved here
  Make(kTypeSegment, {b, c}, 0, 1);
  EXPECT_TRUE(Modified());
  struct Step {
    int undo;
    bool modified;
  };
  const Step steps[] = {{1, false}, {1, true}, {0, false}, {0, true}, {1, false}};
  for (const Step& s : steps) {
    fake::Reset();
    ASSERT_EQ(Undo_Replay(s.undo), 0);
    EXPECT_EQ(Modified(), s.modified);
    EXPECT_TRUE(fake::GroupInvalidated(4));
  }
  // Undoing past the saved group and changing frees it: never unmodified
  // again.
  ASSERT_EQ(Undo_Replay(1), 0);
  Make(kTypeSegment, {a, c}, 0, 1);
  Make(kTypeSegment, {c, b}, 0, 1);
  ASSERT_EQ(Undo_Replay(1), 0);
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_TRUE(Modified());
  EXPECT_EQ(sketch->undoSavedDone, kUndoSavedGone);
}

// Out of memory while objects come back: the replay answers 100, the items
// replayed so far go back, the sketch and the position stay as they were,
// and a later replay succeeds.
TEST_F(UndoTest, OutOfMemoryLeavesTheConstruction) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* c = Point(5, 5);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* m = Make(kTypeMidpoint, {ab});
  SketchObject* mc = Make(kTypeSegment, {m, c});
  ASSERT_TRUE(mc);
  // A group that shows c and then deletes a with its dependants: undoing it
  // restores them after c is hidden again.
  ASSERT_EQ(Obj_SetHidden(c, kHiddenByUser, 0), 0);
  SketchObject* first = nullptr;
  SketchObject* last = nullptr;
  Undo_DetachForDelete(a, &first, &last);
  uint32_t n = 0;
  for (SketchObject* o = first; o; o = o->scratch) ++n;
  const UndoHeader header = {kUndoLabelDelete, 0, 0, nullptr};
  uint8_t* cursor;
  UndoRecord* record = Undo_BeginRecord(&header, 2, Undo_ObjectBodySize(n + 1), &cursor);
  ASSERT_NE(record, nullptr);
  Undo_PutItemHeader(&cursor, kUndoItemHidden, static_cast<uint32_t>(Undo_ObjectBodySize(1)));
  Undo_PutObject(&cursor, c);
  Undo_PutObjectChain(&cursor, n, first, kUndoItemDeleted);
  ASSERT_EQ(Undo_CommitRecord(record, 0), 0);
  std::vector<ObjList> fillers = FillPool(b);
  const std::vector<SketchObject*> before = Objects();

  int64_t failures = ForEachFailingAllocation([] {}, [] { return Undo_Replay(1); },
                                              [&](int32_t error) {
                                                ASSERT_EQ(error, kErrOutOfMemory);
                                                EXPECT_EQ(Objects(), before);
                                                EXPECT_EQ(c->hiddenState, kHiddenByUser);
                                                EXPECT_EQ(sketch->undoNewestDone, record);
                                                EXPECT_EQ(sketch->undoNextRedo, nullptr);
                                                EXPECT_TRUE(Selection().empty());
                                                CheckGraph();
                                                CheckOwnership();
                                              },
                                              false, 100);
  EXPECT_GT(failures, 0);
  FreeAll(fillers);
  EXPECT_EQ(Objects().size(), before.size() + 4);
  EXPECT_EQ(c->hiddenState, kHiddenShown);
  CheckGraph();

  // Redoing a creation under the same conditions.
  ASSERT_EQ(Undo_Replay(0), 0);
  ASSERT_NE(Make(kTypeSegment, {b, c}, 0, 1), nullptr);
  ASSERT_EQ(Undo_Replay(1), 0);
  fillers = FillPool(b);
  const std::vector<SketchObject*> undone = Objects();
  failures = ForEachFailingAllocation([] {}, [] { return Undo_Replay(0); },
                                      [&](int32_t error) {
                                        ASSERT_EQ(error, kErrOutOfMemory);
                                        EXPECT_EQ(Objects(), undone);
                                        EXPECT_NE(sketch->undoNextRedo, nullptr);
                                        CheckGraph();
                                        CheckOwnership();
                                      },
                                      false, 100);
  EXPECT_GT(failures, 0);
  FreeAll(fillers);
  EXPECT_EQ(Objects().size(), undone.size() + 1);

  // A group that cannot be had records nothing and leaves the objects.
  Mem_TestFailCalls(1, -1);
  SketchObject* only = nullptr;
  only = b;
  only->scratch = nullptr;
  const UndoHeader hide = {kUndoLabelHide, 0, 0, nullptr};
  EXPECT_EQ(Undo_RecordObjectChain(&hide, only, 1), 100);
  Mem_TestFailReset();
  EXPECT_EQ(b->hiddenState, kHiddenShown);
  CheckGraph();
}

// With Shift every group is replayed, at least 50 ms apart; Esc stops after
// the current step. Each repaint takes 60 ms here.

TEST_F(UndoTest, AllGroupsWithShift) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  for (int i = 0; i < 3; ++i)
    ASSERT_NE(Make(kTypeSegment, {i == 1 ? b : a, i == 2 ? b : Point(i, 20)}, 0, 1), nullptr);
  HostDoc doc;
  sketch->hostDocument = &doc;
  fake::Fake().onCall = [](const std::string& name) {
    if (name == "Host_RedrawPendingRegion") fake::AdvanceClock(60);
  };
  const uint64_t start = Host_GetTickCount();
  EXPECT_EQ(Undo_Command(kUndoAllGroups), 0);
  EXPECT_EQ(Objects().size(), 4u);
  EXPECT_EQ(sketch->undoNewestDone, nullptr);
  EXPECT_EQ(Host_GetTickCount() - start, 120u);  // a repaint before each later step

  fake::Fake().interrupts = {0, kHostInterruptEsc};
  EXPECT_EQ(Undo_Command(1 | kUndoAllGroups), 1);
  EXPECT_EQ(Objects().size(), 6u);  // two redone, then Esc
  fake::Fake().onCall = nullptr;
  sketch->hostDocument = nullptr;
  CheckGraph();
}

// Long random sequences of creations, deletions, hidings, undos and redos:
// after every step each object stands after its parents and every object
// is either in the sketch or owned by exactly one group.
class UndoRandomTest : public UndoTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(UndoRandomTest, ConstructionOrderAndOwnership) {
  std::mt19937 random(GetParam());
  auto pick = [&](const std::vector<SketchObject*>& from) -> SketchObject* {
    if (from.empty()) return nullptr;
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  for (int step = 0; step < 300; ++step) {
    const int op = std::uniform_int_distribution<int>(0, 99)(random);
    std::vector<SketchObject*> points, straights;
    for (SketchObject* o : Objects()) {
      if (o->kind == kKindPoint) points.push_back(o);
      if (o->kind == kKindStraight) straights.push_back(o);
    }
    SketchObject* p = pick(points);
    SketchObject* q = pick(points);
    SketchObject* s = pick(straights);
    if (op < 15 || points.size() < 2) {
      Point(std::uniform_real_distribution<double>(0, 500)(random), 7.0 * step);
      if (op & 1) {
        Objects().back()->scratch = nullptr;
        Commit(kUndoItemSelect, {Objects().back()});
      }
    } else if (op < 30) {
      if (p != q) Make(kTypeSegment, {p, q}, 0, 1);
    } else if (op < 38) {
      if (s) Make(kTypeMidpoint, {s}, 0, 1);
    } else if (op < 44) {
      if (s) Make(kTypePointOnPath, {s}, 0, 1);
    } else if (op < 54) {
      if (SketchObject* o = pick(Objects())) {
        ASSERT_EQ(Delete(o), 0);
      }
    } else if (op < 60) {
      Obj_SetHidden(p, op & 1 ? kHiddenByUser : kHiddenShown, 1);
    } else if (op < 80) {
      const int32_t error = Undo_Replay(1);
      ASSERT_TRUE(error == 0 || (error == kNothing && !sketch->undoNewestDone));
    } else {
      const int32_t error = Undo_Replay(0);
      ASSERT_TRUE(error == 0 || (error == kNothing && !sketch->undoNextRedo));
    }
    ASSERT_NO_FATAL_FAILURE(CheckGraph()) << "step " << step << " op " << op;
    ASSERT_NO_FATAL_FAILURE(CheckOwnership()) << "step " << step << " op " << op;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoRandomTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

// Objects that exist only for the deleted one go with it, by its type's
// deletion group; undoing brings all of them back.
TEST_F(UndoTest, DeletionGroupsTakeWhatExistsOnlyForTheObject) {
  struct Case {
    const char* name;
    int32_t type;
    int otherChildOf;  // 0 none, 1 the first given, 2 the second: a segment to a new point
    size_t left;       // objects left after deleting
  };
  const Case cases[] = {
      // Axis from two points: the first point goes when nothing else needs
      // it, the second always, with what depends on it.
      {"axis from two points", 62, 0, 0},
      {"axis, first point in use", 62, 1, 3},
      {"axis, second point in use", 62, 2, 1},
      // Unit point of an axis: the point it hangs on when nothing else needs
      // it (the second given is not its parent).
      {"unit point", 56, 0, 1},
      {"unit point, point in use", 56, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Undo_FreeAll(sketch);
    while (sketch->lastObject) Obj_DestroyWithDependants(sketch->lastObject);
    SketchObject* a = Point(0, 0);
    SketchObject* b = Point(10, 0);
    SketchObject* object = c.type == kTypeAxisFromPoints ? Make(c.type, {a, b}) : Make(c.type, {a});
    ASSERT_NE(object, nullptr) << status;
    if (c.otherChildOf) {
      ASSERT_NE(Make(kTypeSegment, {c.otherChildOf == 1 ? a : b, Point(5, 5)}), nullptr);
    }
    const std::vector<SketchObject*> before = Objects();
    ASSERT_EQ(Delete(object), 0);
    EXPECT_EQ(Objects().size(), c.left);
    CheckGraph();
    CheckOwnership();
    ASSERT_EQ(Undo_Replay(1), 0);
    EXPECT_EQ(Objects().size(), before.size());
    CheckGraph();
    ASSERT_EQ(Undo_Replay(0), 0);
    EXPECT_EQ(Objects().size(), c.left);
    CheckGraph();
  }
}

// The commands end interaction modes first; an open caption editor takes
// the command for its own typing. Undoing a construction made with objects
// selected gives that selection back, oldest first.
TEST_F(UndoTest, CommandsAndRestoredSelection) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* c = Point(0, 10);
  Sel_Add(c);
  Sel_Add(a);
  SketchObject* ab = Make(kTypeSegment, {a, b}, 0, 1);
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(NewestItems(), (std::vector<uint32_t>{kUndoItemCreated, kUndoItemRestoreSelection}));

  fake::Reset();
  TextEditor* editor = TestEditor_New();
  ASSERT_NE(editor, nullptr);
  sketch->captionEditor = editor;
  EXPECT_EQ(Undo_Command(0), 0);
  sketch->captionEditor = nullptr;
  TestEditor_Free(editor);
  EXPECT_EQ(Objects().size(), 4u);
  ASSERT_FALSE(fake::Fake().cancelledModeMasks.empty());
  EXPECT_EQ(fake::Fake().cancelledModeMasks.back(), 14);

  EXPECT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(Objects(), (std::vector<SketchObject*>{a, b, c}));
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{a, c}));  // newest first
  EXPECT_EQ(Undo_Command(1), 0);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{ab}));
}

// A chain of any depth is deleted and put back without deep recursion, also
// when memory does not let the deletion's own stack grow.
TEST_F(UndoTest, DeepChains) {
  for (int failing = 0; failing < 2; ++failing) {
    SCOPED_TRACE(failing ? "stack cannot grow" : "stack grows");
    Undo_FreeAll(sketch);
    while (sketch->lastObject) Obj_DestroyWithDependants(sketch->lastObject);
    SketchObject* first = Point(0, 0);
    SketchObject* q0 = first;
    SketchObject* q1 = Point(400, 300);
    const int objects = failing ? 20000 : 150000;
    for (int made = 0; made < objects; made += 2) {
      SketchObject* s = Make(kTypeSegment, {q0, q1});
      ASSERT_NE(s, nullptr);
      q0 = q1;
      q1 = Make(kTypeMidpoint, {s});
    }
    const size_t all = Objects().size();
    if (failing) Mem_TestFailCalls(1, -1);
    SketchObject* chain = nullptr;
    SketchObject* last = nullptr;
    Undo_DetachForDelete(first, &chain, &last);
    Mem_TestFailReset();
    size_t n = 0;
    for (SketchObject* o = chain; o; o = o->scratch) ++n;
    EXPECT_EQ(n, all - 1);
    EXPECT_EQ(last, first);
    const UndoHeader header = {kUndoLabelDelete, 0, 0, nullptr};
    ASSERT_EQ(Undo_RecordObjectChain(&header, chain, 0), 0);
    ASSERT_EQ(Objects().size(), 1u);
    ASSERT_EQ(Undo_Replay(1), 0);
    ASSERT_EQ(Objects().size(), all);
    ASSERT_NO_FATAL_FAILURE(CheckGraph());
    ASSERT_EQ(Undo_Replay(0), 0);
    ASSERT_EQ(Objects().size(), 1u);
  }
}

// A group committed with replayNow makes its change through its own redo;
// when that runs out of memory the change is not made and the group, with
// the objects it owned, is gone.
TEST_F(UndoTest, ReplayOnCommitThatFails) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  for (int failing = 1; failing >= 0; --failing) {
    SCOPED_TRACE(failing ? "out of memory" : "enough memory");
    SketchObject* ab = Make(kTypeSegment, {a, Point(20, failing)});
    ASSERT_NE(ab, nullptr);
    Undo_DetachObject(ab, 1);  // made out of the sketch, as a command does
    std::vector<ObjList> fillers = failing ? FillPool(a) : std::vector<ObjList>{};
    const std::vector<SketchObject*> before = Objects();
    const int groups = UndoGroups();
    const UndoHeader header = {kUndoLabelConstruct, 0, 0, nullptr};
    uint8_t* cursor;
    UndoRecord* record = Undo_BeginRecord(&header, 1, Undo_ObjectBodySize(1), &cursor);
    ASSERT_NE(record, nullptr);
    Undo_PutItemHeader(&cursor, kUndoItemCreated, static_cast<uint32_t>(Undo_ObjectBodySize(1)));
    Undo_PutObject(&cursor, ab);
    if (failing) Mem_TestFailCalls(1, -1);
    const int32_t error = Undo_CommitRecord(record, 1);
    Mem_TestFailReset();
    FreeAll(fillers);
    if (failing) {
      EXPECT_EQ(error, 100);
      EXPECT_EQ(Objects(), before);
      EXPECT_EQ(UndoGroups(), groups);
      EXPECT_EQ(sketch->undoNextRedo, nullptr);
    } else {
      EXPECT_EQ(error, 0);
      EXPECT_EQ(Objects().back(), ab);
      EXPECT_EQ(UndoGroups(), groups + 1);
      EXPECT_EQ(Selection(), (std::vector<SketchObject*>{ab}));
    }
    CheckGraph();
    CheckOwnership();
  }
  (void)b;
}
