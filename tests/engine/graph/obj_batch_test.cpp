#include "tests/engine/graph/obj_fixture.h"

// A batch of midpoints over three segments: the first has none yet, the
// second a hidden one, the third a shown one.
class BatchTest : public ObjTest {
 protected:
  struct Context {
    std::vector<SketchObject*> segments;
    int32_t failAt = -1;    // the generator answers null for this entry
    int32_t memoryAt = -1;  // after this entry the heap refuses everything
  };

  void SetUp() override {
    ObjTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      context.segments.push_back(Make(kTypeSegment, {Point(0, i * 10), Point(10, i * 10)}));
    }
    hiddenMid = Make(kTypeMidpoint, {context.segments[1]});
    Obj_ApplyHidden(hiddenMid, kHiddenByUser, 0);
    shownMid = Make(kTypeMidpoint, {context.segments[2]});
    before = Objects();
  }

  void TearDown() override {
    Mem_TestFailReset();
    ObjTest::TearDown();
  }

  static SketchObject* Generate(int32_t i, void* data, ObjCreationStatus* status) {
    auto* c = static_cast<Context*>(data);
    if (i == c->failAt) return nullptr;
    ObjList parents = 0;
    ObjList_Append(&parents, c->segments[static_cast<size_t>(i)]);
    SketchObject* m = Obj_Create(kTypeMidpoint, nullptr, parents, 0, 1, 0, status);
    if (i == c->memoryAt) Mem_TestFailCalls(1, -1);
    return m;
  }

  SketchObject* Run(int32_t form = 40) {
    return Obj_CreateBatch(1, 1, 3, Generate, Obj_DiscardBatchObject, &context, form);
  }

  // The sketch is as it was before the batch.
  void ExpectUnchanged() {
    EXPECT_EQ(Objects(), before);
    for (SketchObject* s : context.segments) EXPECT_EQ(s->hiddenState, kHiddenShown);
    EXPECT_EQ(hiddenMid->hiddenState, kHiddenByUser);
    EXPECT_EQ(shownMid->hiddenState, kHiddenShown);
    EXPECT_EQ(sketch->hiddenCount, 1);
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(UndoGroups(), 0);
    CheckGraph();
  }

  Context context;
  SketchObject* hiddenMid = nullptr;
  SketchObject* shownMid = nullptr;
  std::vector<SketchObject*> before;
};

TEST_F(BatchTest, MakesOneGroup) {
  SketchObject* last = Run();
  EXPECT_EQ(last, shownMid);
  ASSERT_EQ(Objects().size(), before.size() + 1);
  SketchObject* made = sketch->lastObject;
  EXPECT_EQ(made->type, kTypeMidpoint);
  EXPECT_EQ(made->exists, 1);
  EXPECT_EQ(hiddenMid->hiddenState, kHiddenShown);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{shownMid, hiddenMid, made}));
  for (SketchObject* s : context.segments) EXPECT_EQ(s->hiddenState, kHiddenBySystem);
  EXPECT_EQ(sketch->hiddenCount, 0);

  ASSERT_EQ(UndoGroups(), 1);
  EXPECT_EQ(sketch->undoNewestDone->label, kUndoLabelConstruct);
  EXPECT_EQ(sketch->undoNewestDone->form, 40);
  EXPECT_EQ(NewestItems(),
            (std::vector<uint32_t>{kUndoItemCreated, kUndoItemShown, kUndoItemHiddenBySystem}));
  const uint8_t* created = Undo_FirstItem(sketch->undoNewestDone);
  EXPECT_EQ(Undo_ItemObject(created, 0), made);
  const uint8_t* shown = Undo_NextItem(created);
  EXPECT_EQ(Undo_ItemObject(shown, 0), hiddenMid);
  const uint8_t* hidden = Undo_NextItem(shown);
  ASSERT_EQ(Undo_ItemLength(hidden), 3 * sizeof(void*));
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Undo_ItemObject(hidden, i), context.segments[i]);
  CheckGraph();
}

TEST_F(BatchTest, WithoutUndo) {
  EXPECT_EQ(Run(kBatchNoUndo), shownMid);
  EXPECT_EQ(UndoGroups(), 0);
  EXPECT_EQ(Objects().size(), before.size() + 1);
}

// A failure of any entry, or of the undo group, puts everything back: the
// new midpoint goes, the reused hidden one is hidden again and the
// segments the batch hid are shown again.
TEST_F(BatchTest, FailureLeavesTheSketchAsItWas) {
  context.failAt = 2;
  EXPECT_EQ(Run(), nullptr);
  ExpectUnchanged();

  context.failAt = -1;
  context.memoryAt = 2;
  EXPECT_EQ(Run(), nullptr);
  Mem_TestFailReset();
  ExpectUnchanged();
}
