// The construction tools driven through their entry points as the mouse
// dispatcher drives them: the point, compass and straightedge tools build
// their objects from clicked or existing points in one undo group each; a
// cancelled application leaves nothing; New Tool extracts a construction
// from the selection, and applying it on new givens builds the same
// construction there; copying and pasting keeps a construction's
// structure. Running out of memory at any allocation leaves the sketch and
// its undo history as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "docio/codec.h"
#include "docio/files/doc_file.h"
#include "docio/files/sketch_file.h"
#include "docio/record.h"
#include "docio/stream.h"
#include "engine/base/rand.h"
#include "engine/commands/picture_paste.h"
#include "engine/doc/tool_list.h"
#include "engine/kinds/picture_data.h"
#include "interact/edit_commands.h"
#include "interact/mode_bits.h"
#include "interact/tool_codes.h"
#include "interact/tool_extract.h"
#include "interact/tool_mapping.h"
#include "interact/toolbox.h"
#include "interact/tools.h"
#include "platform/clipboard.h"
#include "platform/status_hint.h"
#include "tests/interact/cmd_fixture.h"
#include "tests/platform/gdi/dib_builder.h"

namespace {

std::vector<SketchObject*> Sorted(std::vector<SketchObject*> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class ToolTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ASSERT_TRUE(Stream_SlotsExist() || Stream_InitSlots());  // the clipboard's streams
  }
  void TearDown() override {
    Tool_ResetType();
    CommandTest::TearDown();
  }

  ToolList* Tools() const {
    return static_cast<ToolList*>(container->collections[kDocCollectionTools].items);
  }
  // The tool the toolbox's custom-tool entry applies.
  static Sketch* CurrentTool() {
    ToolList* list = nullptr;
    int32_t index = -1;
    return ToolSel_GetCurrentTool(&list, &index) ? list->entries[index].tool : nullptr;
  }

  static ShortPoint At(int x, int y) { return {static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

  // Clicks in order; answers the objects added to the sketch.
  std::vector<SketchObject*> Clicks(std::initializer_list<ShortPoint> points) {
    const std::vector<SketchObject*> before = Kept();
    for (ShortPoint p : points) {
      Tool_Track(p, 0);
      Tool_Click(p, 0, 0);
    }
    return Added(before);
  }

  // The sketch's objects but the tool's previews. A preview taken back
  // leaves its record's place to the next object made, which then has the
  // preview's address: what a step made is told against these.
  std::vector<SketchObject*> Kept() const {
    std::vector<SketchObject*> kept = Objects();
    std::erase_if(kept, [](const SketchObject* o) { return o->toolPreview != 0; });
    return kept;
  }

  std::vector<SketchObject*> Added(const std::vector<SketchObject*>& before) const {
    std::vector<SketchObject*> added;
    for (SketchObject* o : Objects()) {
      if (std::find(before.begin(), before.end(), o) == before.end()) added.push_back(o);
    }
    return added;
  }

  // What a failed operation must leave as it found it.
  struct Snapshot {
    std::vector<SketchObject*> objects;
    std::vector<int32_t> hidden;
    UndoRecord* newest;
  };
  Snapshot Take() const {
    Snapshot s{Objects(), {}, sketch->undoNewestDone};
    for (SketchObject* o : s.objects) s.hidden.push_back(o->hiddenState);
    return s;
  }
  void ExpectUnchanged(const Snapshot& s) const {
    ASSERT_EQ(Objects(), s.objects);
    std::vector<int32_t> hidden;
    for (SketchObject* o : Objects()) hidden.push_back(o->hiddenState);
    ASSERT_EQ(hidden, s.hidden);
    ASSERT_EQ(sketch->undoNewestDone, s.newest);
    ASSERT_NO_FATAL_FAILURE(CheckGraph());
  }

  // Runs `operation` with every allocation from the k-th on refused, for k
  // = 1, 2, ... until a run leaves a new undo group; each failed run must
  // leave the sketch and its undo history as they were.
  void ExpectAllOrNothing(const std::function<void()>& prepare,
                          const std::function<void()>& operation) {
    bool succeeded = false;
    for (int64_t fail = 1; fail < 2000 && !succeeded; ++fail) {
      SCOPED_TRACE(fail);
      prepare();
      const Snapshot before = Take();
      Mem_TestFailCalls(fail, -1);
      operation();
      Mem_TestFailReset();
      Mem_AllocReserve();
      Tool_End(1, 1, 0);
      if (sketch->undoNewestDone == before.newest) {
        ASSERT_NO_FATAL_FAILURE(ExpectUnchanged(before));
        continue;
      }
      succeeded = true;
      ASSERT_EQ(sketch->undoNewestDone->older, before.newest);  // one group
      ASSERT_EQ(Undo_Command(0), 0);
      ASSERT_EQ(Sorted(Objects()), Sorted(before.objects));
      ASSERT_NO_FATAL_FAILURE(CheckGraph());
    }
    EXPECT_TRUE(succeeded);
  }

  void Fresh() {
    Tool_End(1, 1, 0);
    Sel_Clear();
    while (sketch->undoNewestDone) Undo_Command(0);
    Undo_DiscardRedo(sketch);
  }
};

// Each built-in tool, clicked on empty space: its points and the object
// it constructs, one undo group, taken back whole by one undo.
TEST_F(ToolTest, BuiltInToolsBuildTheirObjectsFromClickedPoints) {
  struct Case {
    int32_t tool;
    int32_t type;
    size_t made;
  };
  const Case cases[] = {
      {kToolPoint, kTypeFree, 1},      {kToolCompass, kTypeCircleByCentreAndPoint, 3},
      {kToolSegment, kTypeSegment, 3}, {kToolRay, kTypeRay, 3},
      {kToolLine, kTypeLine, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.tool);
    Fresh();
    const std::vector<SketchObject*> before = Kept();
    ASSERT_EQ(Tool_SetType(k.tool), 1);
    EXPECT_TRUE(Mode_Bits() & kModeToolInUse);
    Clicks({At(40, 50), At(120, 90)});
    std::vector<SketchObject*> made = Added(before);
    ASSERT_EQ(made.size(), k.made);
    SketchObject* result = made.back();
    EXPECT_EQ(result->type, k.type);
    EXPECT_EQ(result->toolPreview, 0);
    EXPECT_TRUE(result->exists);
    if (k.made == 3) {
      EXPECT_EQ(Parents(result), (std::vector<SketchObject*>{made[0], made[1]}));
      EXPECT_DOUBLE_EQ(X(made[0]), 40);
      EXPECT_DOUBLE_EQ(Y(made[1]), 90);
    } else {
      EXPECT_DOUBLE_EQ(X(result), 40);
    }
    EXPECT_EQ(Selection(), (std::vector<SketchObject*>{result}));
    EXPECT_EQ(UndoGroups(), 1);
    EXPECT_EQ(NewestItems(), (std::vector<uint32_t>{kUndoItemCreated}));
    // The tool stays selected and starts its next application.
    EXPECT_EQ(Tool_GetType(), k.tool);
    ASSERT_NO_FATAL_FAILURE(CheckGraph());
    Tool_End(1, 1, 0);
    EXPECT_EQ(Undo_Command(0), 0);
    EXPECT_TRUE(Objects().empty());
  }
}

// An existing point is used, not copied: one new point and the segment.
TEST_F(ToolTest, ASegmentFromAnExistingPointUndoesToThatPoint) {
  SketchObject* a = Point(30, 30);
  ASSERT_EQ(Tool_SetType(kToolSegment), 1);
  Clicks({At(30, 30), At(100, 60)});
  std::vector<SketchObject*> made = Added({a});
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[1]->type, kTypeSegment);
  EXPECT_EQ(Parents(made[1])[0], a);
  EXPECT_EQ(UndoGroups(), 1);
  Tool_End(1, 1, 0);
  EXPECT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(Objects(), (std::vector<SketchObject*>{a}));
  ASSERT_NO_FATAL_FAILURE(CheckGraph());
}

// Two existing points: nothing new but the segment; an existing segment
// between them is reused and nothing is recorded.
TEST_F(ToolTest, ClickingTwoExistingPointsReusesAnEqualSegment) {
  SketchObject* a = Point(30, 30);
  SketchObject* b = Point(100, 60);
  ASSERT_EQ(Tool_SetType(kToolSegment), 1);
  std::vector<SketchObject*> made = Clicks({At(30, 30), At(100, 60)});
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(Parents(made[0]), (std::vector<SketchObject*>{a, b}));
  made = Clicks({At(30, 30), At(100, 60)});
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(UndoGroups(), 1);
}

// Escape after the first click takes back the new point and the preview;
// nothing is recorded.
TEST_F(ToolTest, CancellingAfterTheFirstClickLeavesNothing) {
  SketchObject* a = Point(10, 10);
  ASSERT_EQ(Tool_SetType(kToolCompass), 1);
  Clicks({At(60, 60)});
  Tool_Track(At(90, 60), 0);
  EXPECT_GT(Objects().size(), 2u);  // the centre, the ghost and the preview circle
  Motion_CancelMode(kModeToolInUse);
  EXPECT_EQ(Objects(), (std::vector<SketchObject*>{a}));
  EXPECT_EQ(UndoGroups(), 0);
  EXPECT_FALSE(Mode_Bits() & kModeToolInUse);
  ASSERT_NO_FATAL_FAILURE(CheckGraph());
}

// A small move after a click changes nothing; a second click there neither.
TEST_F(ToolTest, SmallMovesAfterAClickAreIgnored) {
  ASSERT_EQ(Tool_SetType(kToolSegment), 1);
  Clicks({At(60, 60)});
  const std::vector<SketchObject*> before = Objects();
  Tool_Track(At(64, 63), 0);
  Tool_Click(At(64, 63), 0, 0);
  EXPECT_EQ(Objects(), before);
  EXPECT_EQ(UndoGroups(), 0);
}

TEST_F(ToolTest, ToolsMakeAllOrNothing) {
  SketchObject* a = Point(30, 30);
  (void)a;
  for (int32_t tool : {kToolPoint, kToolCompass, kToolSegment}) {
    SCOPED_TRACE(tool);
    ExpectAllOrNothing([&]() { Fresh(); },
                       [&]() {
                         if (Tool_SetType(tool)) Clicks({At(60, 10), At(90, 70)});
                       });
  }
}

// The point tool on a line: a point on the line; near where the line meets
// a circle: that intersection, made once and then reused.
TEST_F(ToolTest, ThePointToolMakesPointsOnPathsAndIntersections) {
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(200, 200), Point(230, 200)});
  SketchObject* line = Make(kTypeLine, {Point(100, 210), Point(300, 210)});
  ASSERT_EQ(Tool_SetType(kToolPoint), 1);
  std::vector<SketchObject*> before = Kept();
  Clicks({At(120, 210)});
  std::vector<SketchObject*> made = Added(before);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->type, kTypePointOnPath);
  EXPECT_EQ(Parents(made[0]), (std::vector<SketchObject*>{line}));
  EXPECT_NEAR(Y(made[0]), 210, 1e-9);

  // Where the line meets the circle on the right (x = 200 + sqrt(800)).
  const int x = 228;
  ASSERT_EQ(Tool_SetType(kToolPoint), 1);
  before = Kept();
  Clicks({At(x, 211)});
  made = Added(before);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(made[0]->type == kTypeStraightCurveIntersection1 ||
              made[0]->type == kTypeStraightCurveIntersection2);
  EXPECT_EQ(Parents(made[0]), (std::vector<SketchObject*>{line, circle}));
  EXPECT_NEAR(X(made[0]), 200 + std::sqrt(800.0), 1e-9);
  EXPECT_EQ(UndoGroups(), 2);
  // The same place again answers the intersection that is there.
  ASSERT_EQ(Tool_SetType(kToolPoint), 1);
  before = Kept();
  Clicks({At(x, 209)});
  EXPECT_TRUE(Added(before).empty());
  EXPECT_EQ(UndoGroups(), 2);
  ASSERT_NO_FATAL_FAILURE(CheckGraph());
}

// The intersection of a line and a circle from the Construct menu.
TEST_F(ToolTest, TheConstructMenuIntersectsALineAndACircle) {
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(0, 0), Point(30, 0)});
  SketchObject* line = Make(kTypeLine, {Point(-100, 10), Point(100, 10)});
  Select({circle, line});
  Refresh();
  const std::vector<SketchObject*> before = Kept();
  Run(2);
  std::vector<SketchObject*> made = Added(before);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_NEAR(Y(made[0]), 10, 1e-9);
  EXPECT_EQ(UndoGroups(), 1);
}

// ------------------------------------------------------------ New Tool

TEST_F(ToolTest, NewToolFromTwoPointsAndASegmentAppliesOnNewPoints) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* s = Make(kTypeSegment, {a, b});
  SketchObject* m = Make(kTypeMidpoint, {s});
  Select({a, b, s, m});
  ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
  Sketch* tool = CurrentTool();
  ASSERT_NE(tool, nullptr);
  ASSERT_EQ(tool->toolGivenCount, 2);
  ASSERT_EQ(tool->toolObjectCount, 4);
  EXPECT_EQ(tool->toolGivens[0].objectClass, kClassPoint);
  EXPECT_EQ(tool->toolGivens[1].objectClass, kClassPoint);
  EXPECT_EQ(tool->toolObjects[2]->type, kTypeSegment);
  EXPECT_EQ(tool->toolObjects[3]->type, kTypeMidpoint);
  EXPECT_EQ(UndoGroups(), 0);  // the sketch itself is not changed

  // Applied on one existing point and one clicked in empty space.
  SketchObject* c = Point(100, 100);
  const std::vector<SketchObject*> before = Kept();
  ASSERT_EQ(Tool_SetType(kToolCustom), 1);
  Clicks({At(100, 100), At(160, 140)});
  std::vector<SketchObject*> made = Added(before);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[0]->type, kTypeFree);
  EXPECT_EQ(made[1]->type, kTypeSegment);
  EXPECT_EQ(made[2]->type, kTypeMidpoint);
  EXPECT_EQ(Parents(made[1]), (std::vector<SketchObject*>{c, made[0]}));
  EXPECT_DOUBLE_EQ(X(made[2]), 130);
  EXPECT_DOUBLE_EQ(Y(made[2]), 120);
  for (SketchObject* o : made) EXPECT_EQ(o->toolPreview, 0);
  EXPECT_EQ(UndoGroups(), 1);
  ASSERT_NO_FATAL_FAILURE(CheckGraph());
  Tool_End(1, 1, 0);
  EXPECT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(Objects().size(), 5u);
}

// A point on a path among the steps keeps its share of its path: a point a
// quarter along the tool's segment lands a quarter along the new one, and
// what is built on it follows.
TEST_F(ToolTest, APointOnAPathAmongTheStepsKeepsItsPlaceOnThePath) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* s = Make(kTypeSegment, {a, b});
  ASSERT_EQ(Tool_SetType(kToolPoint), 1);
  std::vector<SketchObject*> on = Clicks({At(10, 0)});
  ASSERT_EQ(on.size(), 1u);
  ASSERT_EQ(on[0]->type, kTypePointOnPath);
  SketchObject* q = Make(kTypeSegment, {a, on[0]});
  SketchObject* m = Make(kTypeMidpoint, {q});
  Select({a, b, s, on[0], q, m});
  ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
  Sketch* tool = CurrentTool();
  ASSERT_NE(tool, nullptr);
  ASSERT_EQ(tool->toolGivenCount, 2);

  // Applied on two new points, then on the reversed pair.
  const struct {
    ShortPoint first, second;
    double x, y;
  } cases[] = {
      {{100, 100}, {180, 100}, 120, 100},
      {{300, 300}, {300, 220}, 300, 280},
  };
  for (const auto& c : cases) {
    const std::vector<SketchObject*> before = Kept();
    ASSERT_EQ(Tool_SetType(kToolCustom), 1);
    Clicks({c.first, c.second});
    const std::vector<SketchObject*> made = Added(before);
    ASSERT_EQ(made.size(), 6u);
    SketchObject* point = made[3];
    ASSERT_EQ(point->type, kTypePointOnPath);
    EXPECT_NEAR(X(point), c.x, 1e-9);
    EXPECT_NEAR(Y(point), c.y, 1e-9);
    ASSERT_EQ(made[5]->type, kTypeMidpoint);
    const std::vector<SketchObject*> ends = Parents(made[4]);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1], point);
    EXPECT_NEAR(X(made[5]), (X(ends[0]) + c.x) / 2, 1e-9);
    EXPECT_NEAR(Y(made[5]), (Y(ends[0]) + c.y) / 2, 1e-9);
    for (SketchObject* o : made) EXPECT_EQ(o->toolPreview, 0);
  }
  ASSERT_NO_FATAL_FAILURE(CheckGraph());
}

// Both givens matched to one point: the segment step cannot be made; the
// application is discarded with alert 202 and the tool stays selected.
// A tool made by New Tool is saved with its document (after the pages, as
// a tool item that a newer reader may only skip) and reopens usable: the
// same givens and steps, applied again to the same result; saving the
// reopened document gives the same bytes. Reading for tools only keeps the
// tool and no page.
TEST_F(ToolTest, ANewToolIsSavedWithItsDocumentAndReopensUsable) {
  auto save = [](DocContainer* c) {
    StreamHandle h = 0;
    EXPECT_EQ(Stream_OpenMemory(0, &h), kErrNone);
    EXPECT_EQ(DocFile_Write(h, c, 0), kErrNone);
    Stream_Close(h, nullptr);
    uint32_t length = 0;
    auto* block = static_cast<uint8_t*>(Stream_TakeMemory(h, &length));
    std::vector<uint8_t> bytes(block, block + length);
    Mem_Free(block);
    return bytes;
  };
  auto open = [](std::vector<uint8_t> bytes, int32_t toolsOnly, DocContainer** out) {
    StreamHandle h = 0;
    void* block = Mem_Alloc(static_cast<uint32_t>(bytes.size()), 0);
    std::memcpy(block, bytes.data(), bytes.size());
    EXPECT_EQ(Stream_OpenOnBuffer(block, static_cast<uint32_t>(bytes.size()), &h), kErrNone);
    int32_t copy = 0;
    char* message = nullptr;
    const ErrorCode status = DocFile_Read(h, out, &copy, nullptr, &message, toolsOnly);
    EXPECT_EQ(copy, 0);
    EXPECT_EQ(message, nullptr);
    Mem_Free(message);
    Stream_FreeMemory(h);
    return status;
  };
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* s = Make(kTypeSegment, {a, b});
  Select({a, b, s, Make(kTypeMidpoint, {s})});
  ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
  Script_SetToolFlags(Tools(), 0, kToolChanged);
  EXPECT_EQ(DocFile_IsModified(container), 1);
  container->windowWidth = 640;  // as the desktop sizes a document window
  container->windowHeight = 480;
  const std::vector<uint8_t> file = save(container);
  EXPECT_EQ(DocFile_IsModified(container), 0);

  // Header: one page, one tool. The page may be skipped by a newer reader
  // now that a tool is beside it; the tool item follows the page.
  constexpr size_t kHeader = 4 + 8;
  EXPECT_EQ(Codec_GetU16(&file[kHeader + 2]), 1);
  EXPECT_EQ(Codec_GetU16(&file[kHeader + 4]), 1);
  const size_t pagePrologue = kHeader + kDocHeaderBytes + 8;
  EXPECT_EQ(Codec_GetU16(&file[pagePrologue + 6]), 3);
  EXPECT_EQ(Codec_GetU16(&file[pagePrologue + 8]), 3);
  size_t at = kHeader + kDocHeaderBytes;
  while (at + 8 <= file.size() && !(Codec_GetU32(&file[at + 4]) == kTagItemPrologue &&
                                    Codec_GetU16(&file[at + 8]) == kDocItemTool)) {
    at += 8 + Codec_GetU32(&file[at]);
  }
  ASSERT_LT(at + 8 + 12, file.size()) << "no tool item";
  const uint8_t* tool = &file[at + 8];
  EXPECT_EQ(
      (std::vector<uint16_t>{Codec_GetU16(tool + 2), Codec_GetU16(tool + 4), Codec_GetU16(tool + 6),
                             Codec_GetU16(tool + 8), Codec_GetU16(tool + 10)}),
      (std::vector<uint16_t>{4, 4, 3, 3, 4}));
  EXPECT_EQ(Codec_GetU32(&file[at + 8 + Codec_GetU32(&file[at]) + 4]), kTagToolHeader);

  DocContainer* back = nullptr;
  ASSERT_EQ(open(file, 0, &back), kErrNone);
  ASSERT_NE(back, nullptr);
  auto* list = static_cast<ToolList*>(back->collections[kDocCollectionTools].items);
  ASSERT_EQ(Script_ToolCount(list), 1);
  Sketch* read = list->entries[0].tool;
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->toolGivenCount, 2);
  ASSERT_EQ(read->toolObjectCount, 4);
  EXPECT_EQ(read->toolGivens[0].objectClass, kClassPoint);
  EXPECT_EQ(read->toolObjects[2]->type, kTypeSegment);
  EXPECT_EQ(read->toolObjects[3]->type, kTypeMidpoint);
  EXPECT_EQ(DocFile_IsModified(back), 0);
  EXPECT_EQ(save(back), file);

  // The tool read back applies as the one it was saved from.
  ASSERT_EQ(ToolSel_SetCurrentTool(list, 0), kErrNone);
  SketchObject* c = Point(100, 100);
  const std::vector<SketchObject*> before = Kept();
  ASSERT_EQ(Tool_SetType(kToolCustom), 1);
  Clicks({At(100, 100), At(160, 140)});
  const std::vector<SketchObject*> made = Added(before);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(Parents(made[1]), (std::vector<SketchObject*>{c, made[0]}));
  EXPECT_DOUBLE_EQ(X(made[2]), 130);
  EXPECT_DOUBLE_EQ(Y(made[2]), 120);
  Tool_End(1, 1, 0);
  Doc_FreeContainer(back);

  DocContainer* tools = nullptr;
  ASSERT_EQ(open(file, 1, &tools), kErrNone);
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(Doc_PageCount(tools), 0);
  EXPECT_EQ(Script_ToolCount(static_cast<ToolList*>(tools->collections[kDocCollectionTools].items)),
            1);
  Doc_FreeContainer(tools);
}

TEST_F(ToolTest, GivensMatchedToOnePointMakeNoStep) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  Select({a, b, Make(kTypeSegment, {a, b})});
  ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
  SketchObject* c = Point(100, 100);
  const Snapshot before = Take();
  ASSERT_EQ(Tool_SetType(kToolCustom), 1);
  // A click where the last one was is the same click (its release): the
  // pointer goes away and comes back first.
  Clicks({At(100, 100), At(100, 100)});
  EXPECT_TRUE(host.alerts.empty());
  EXPECT_TRUE(Mode_Bits() & kModeToolInUse);
  Tool_Track(At(140, 140), 0);
  Clicks({At(100, 100)});
  ASSERT_FALSE(host.alerts.empty());
  EXPECT_EQ(host.alerts.back().code, kErrStepNotDistinct);
  EXPECT_FALSE(Mode_Bits() & kModeToolInUse);
  EXPECT_EQ(Tool_GetType(), kToolCustomInUse);
  ASSERT_NO_FATAL_FAILURE(ExpectUnchanged(before));
  (void)c;
}

// A step labelled "=m{1}{2}" is labelled after the points the tool is
// applied to; a reference to a given not matched yet reads "?".
TEST_F(ToolTest, AnEqualsLabelNamesTheStepAfterItsGivens) {
  auto label = [](SketchObject* o, const char* text) {
    std::strcpy(o->label.text.inlineText, text);
    o->label.state = 7;
  };
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* s = Make(kTypeSegment, {a, b});
  SketchObject* m = Make(kTypeMidpoint, {s});
  m->label.text.heapText = static_cast<char*>(Mem_Alloc(9, 0));
  std::strcpy(m->label.text.heapText, "=m{1}{2}");
  m->label.length = 8;
  m->label.state = 7;
  Select({a, b, s, m});
  ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
  Sketch* tool = CurrentTool();

  ToolMapping mapping{};
  ASSERT_EQ(Script_InitMapping(&mapping, tool, 0), 1);
  SketchObject* p = Point(100, 100);
  label(p, "P");
  mapping.entries[tool->toolGivens[0].object->givenIndex].object = p;
  char text[32] = "m{1}{2}{9}{x";
  Script_ExpandGivenRefs(&mapping, text, sizeof text);
  EXPECT_STREQ(text, "mP?{9}{x");
  char cut[4] = "{1}";
  std::strcpy(cut, "a{1");
  Script_ExpandGivenRefs(&mapping, cut, 3);
  EXPECT_STREQ(cut, "a{");
  Script_FreeMapping(&mapping);

  SketchObject* q = Point(160, 140);
  label(q, "Q");
  const std::vector<SketchObject*> before = Kept();
  ASSERT_EQ(Tool_SetType(kToolCustom), 1);
  Clicks({At(100, 100), At(160, 140)});
  std::vector<SketchObject*> made = Added(before);
  ASSERT_EQ(made.size(), 2u);
  int32_t length = 0;
  const char* text2 = Label_GetText(made[1], 0, &length);
  EXPECT_EQ(std::string(text2, length), "mPQ");
}

// A given with the auto-match flag is matched without a click to the
// object with its label; the steps it completes alone are previewed at once.
TEST_F(ToolTest, AnAutoMatchedGivenStartsMatchedByItsLabel) {
  auto label = [](SketchObject* o, const char* text) {
    std::strcpy(o->label.text.inlineText, text);
    o->label.state = 7;
    o->label.shown = 1;
  };
  SketchObject* a = Point(0, 0);
  label(a, "A");
  SketchObject* b = Point(40, 0);
  SketchObject* s = Make(kTypeSegment, {a, b});
  SketchObject* m = Make(kTypeMidpoint, {s});
  SketchObject* c = Make(kTypeCircleByCentreAndPoint, {a, Point(0, 30)});
  (void)c;
  Select({a, b, s, m});
  ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
  Sketch* tool = CurrentTool();
  ASSERT_EQ(tool->toolGivenCount, 2);
  SketchObject* givenA = tool->toolGivens[0].object;
  ASSERT_EQ(std::string(givenA->label.text.inlineText), "A");
  givenA->label.autoMatched = 1;
  Script_SortGivens(tool);

  // Three points labelled A: the one shown with its label shown wins.
  a->label.shown = 0;
  SketchObject* hidden = Point(300, 300);
  label(hidden, "A");
  hidden->label.shown = 0;
  SketchObject* p = Point(100, 100);
  label(p, "A");
  const std::vector<SketchObject*> before = Kept();
  ASSERT_EQ(Tool_SetType(kToolCustom), 1);
  EXPECT_EQ(Tool_GetMatchedObject(tool, givenA->givenIndex), p);
  Clicks({At(160, 140)});
  std::vector<SketchObject*> made = Added(before);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(Parents(made[1]), (std::vector<SketchObject*>{p, made[0]}));
  EXPECT_EQ(UndoGroups(), 1);
  ASSERT_NO_FATAL_FAILURE(CheckGraph());
}

// Escape after two of three givens: what they completed stays, in one undo
// group; the third given's ghost and preview go.
TEST_F(ToolTest, CancellingACustomToolKeepsWhatTheMatchedGivensCompleted) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* c = Point(40, 40);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* bc = Make(kTypeSegment, {b, c});
  Select({a, b, c, ab, bc});
  ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
  const std::vector<SketchObject*> before = Kept();
  const uint32_t seed = Rand_GetSeed();
  ASSERT_EQ(Tool_SetType(kToolCustom), 1);
  Clicks({At(100, 100), At(160, 100)});
  Tool_Track(At(160, 160), 0);
  EXPECT_EQ(Rand_GetSeed(), seed);
  Motion_CancelMode(kModeToolInUse);
  std::vector<SketchObject*> made = Added(before);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[2]->type, kTypeSegment);
  EXPECT_EQ(Parents(made[2]), (std::vector<SketchObject*>{made[0], made[1]}));
  for (SketchObject* o : made) EXPECT_EQ(o->toolPreview, 0);
  EXPECT_EQ(UndoGroups(), 1);
  ASSERT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(Objects(), before);
  ASSERT_NO_FATAL_FAILURE(CheckGraph());
}

// A perpendicular step applied where that perpendicular exists hidden:
// the line is reused and shown again, recorded as shown.
TEST_F(ToolTest, AStepThatExistsHiddenIsReusedAndShown) {
  SketchObject* s = Make(kTypeSegment, {Point(0, 0), Point(40, 0)});
  SketchObject* p = Point(10, 30);
  Select({s, p, Make(kTypePerpendicular, {p, s})});
  ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
  SketchObject* q = Point(150, 130);
  SketchObject* t = Make(kTypeSegment, {Point(100, 100), Point(200, 100)});
  SketchObject* hidden = Make(kTypePerpendicular, {q, t});
  ASSERT_EQ(Obj_ApplyHidden(hidden, kHiddenByUser, 0), 0);
  const std::vector<SketchObject*> before = Objects();
  ASSERT_EQ(Tool_SetType(kToolCustom), 1);
  Clicks({At(120, 100), At(150, 130)});  // the segment given is picked, then the point
  EXPECT_EQ(Objects(), before);
  EXPECT_EQ(hidden->hiddenState, kHiddenShown);
  EXPECT_EQ(UndoGroups(), 1);
  EXPECT_EQ(NewestItems(), (std::vector<uint32_t>{kUndoItemShown}));
  ASSERT_EQ(Undo_Command(0), 0);
  EXPECT_NE(hidden->hiddenState, kHiddenShown);
}

TEST_F(ToolTest, ASelectionWithoutGivensDefinesNoTool) {
  SketchObject* s = Make(kTypeSegment, {Point(0, 0), Point(40, 0)});
  Select({s});
  const size_t alerts = host.alerts.size();
  EXPECT_EQ(ToolSel_CreateToolFromSelection(0), 0);
  ASSERT_EQ(host.alerts.size(), alerts + 1);
  EXPECT_EQ(host.alerts.back().code, kErrNoTool);
  EXPECT_EQ(CurrentTool(), nullptr);
}

// A circle through a selected point whose centre is not selected is no
// result; the selection then defines nothing.
TEST_F(ToolTest, AStepWithAParentOutsideTheSelectionIsNoResult) {
  SketchObject* p = Point(30, 0);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(0, 0), p});
  Select({p, circle});
  Sketch* tool = nullptr;
  EXPECT_EQ(Script_ExtractTool(&tool), kErrNoTool);
  EXPECT_EQ(tool, nullptr);
}

TEST_F(ToolTest, GivensTakeTheNarrowestClassTheStepsAccept) {
  struct Case {
    int32_t a;
    int32_t b;
    int32_t combined;
  };
  const Case cases[] = {
      {kClassPoint, kClassAny, kClassPoint},
      {kClassLine, kClassSegment, kClassSegment},  // the larger code
      {kClassSegment, kClassSegmentOrDistance, kClassSegment},
      {kClassCircle, kClassCircleOrDisc, kClassCircle},
      {kClassCurve, kClassCircleOrDisc, kClassCircle},  // only one member is a curve
      {kClassPoint, kClassCircleOrDisc, 0},
      {kClassCircleOrDisc, kClassCircleOrInterior, kClassCircleOrDisc},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.a << " " << k.b);
    EXPECT_EQ(Extract_CombineClasses(k.a, k.b), k.combined);
    EXPECT_EQ(Extract_CombineClasses(k.b, k.a), k.combined);
  }
}

// A segment given used only as a straight object by a perpendicular
// becomes a straight-object given.
TEST_F(ToolTest, ASegmentUsedAsAStraightBecomesAStraightGiven) {
  SketchObject* s = Make(kTypeSegment, {Point(0, 0), Point(40, 0)});
  SketchObject* p = Point(10, 30);
  SketchObject* perpendicular = Make(kTypePerpendicular, {p, s});
  ASSERT_NE(perpendicular, nullptr);
  Select({s, p, perpendicular});
  Sketch* tool = nullptr;
  ASSERT_EQ(Script_ExtractTool(&tool), kErrNone);
  ASSERT_EQ(tool->toolGivenCount, 2);
  std::vector<int32_t> classes = {tool->toolGivens[0].objectClass, tool->toolGivens[1].objectClass};
  std::sort(classes.begin(), classes.end());
  EXPECT_EQ(classes, (std::vector<int32_t>{kClassPoint, kClassStraight}));
  Sketch_Free(tool);
}

TEST_F(ToolTest, NewToolAndItsApplicationMakeAllOrNothing) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* s = Make(kTypeSegment, {a, b});
  // Building the tool changes nothing in the sketch: out of memory it
  // reports and makes no tool.
  for (int64_t fail = 1;; ++fail) {
    SCOPED_TRACE(fail);
    if (ToolList* list = Tools()) {
      while (Script_ToolCount(list)) Script_RemoveTool(list, 0, 1);
    }
    Select({a, b, s});
    const Snapshot before = Take();
    Mem_TestFailCalls(fail, -1);
    const int32_t made = ToolSel_CreateToolFromSelection(0);
    Mem_TestFailReset();
    Mem_AllocReserve();
    ASSERT_NO_FATAL_FAILURE(ExpectUnchanged(before));
    if (made) break;
    ASSERT_EQ(CurrentTool(), nullptr);
    ASSERT_LT(fail, 1000);
  }
  ExpectAllOrNothing([&]() { Fresh(); },
                     [&]() {
                       if (Tool_SetType(kToolCustom)) Clicks({At(0, 0), At(90, 70)});
                     });
}

// ------------------------------------------------------------ copy and paste

TEST_F(ToolTest, CopyingASegmentCopiesItsEndpointsAsGivens) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  b->hiddenState = kHiddenByUser;
  ++sketch->hiddenCount;
  SketchObject* s = Make(kTypeSegment, {a, b});
  SketchObject* m = Make(kTypeMidpoint, {s});
  struct Case {
    const char* name;
    std::vector<SketchObject*> selection;
    int32_t givens;
    std::vector<int32_t> types;
  };
  const Case cases[] = {
      {"segment", {s}, 2, {kTypeFree, kTypeFree, kTypeSegment}},
      {"midpoint", {m}, 1, {kTypeFree}},
      {"point and midpoint", {a, m}, 2, {kTypeFree, kTypeFree, kTypeSegment, kTypeMidpoint}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Sel_Clear();
    for (SketchObject* o : k.selection) Sel_Add(o);
    Sketch* copy = nullptr;
    ShortRect bounds;
    ASSERT_EQ(Copy_SelectionToSketch(0, &copy, &bounds), kErrNone);
    ASSERT_EQ(copy->toolGivenCount, k.givens);
    std::vector<int32_t> types;
    for (int32_t i = 0; i < copy->toolObjectCount; ++i) types.push_back(copy->toolObjects[i]->type);
    EXPECT_EQ(types, k.types);
    if (k.selection.size() == 2) {
      // The unselected segment between them is copied hidden.
      EXPECT_NE(copy->toolObjects[2]->hiddenState, kHiddenShown);
    }
    if (k.selection[0] == s) {
      // The givens in construction order: b, hidden as in the sketch.
      EXPECT_EQ(copy->toolGivens[1].object->hiddenState, kHiddenByUser);
    }
    Sketch_Free(copy);
  }
}

TEST_F(ToolTest, PastingKeepsTheStructureAndStepsAwayEachTime) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* s = Make(kTypeSegment, {a, b});
  SketchObject* m = Make(kTypeMidpoint, {s});
  Select({s, m});
  Refresh();
  ASSERT_EQ(EditCmd_Copy(0), 1);
  for (int paste = 1; paste <= 2; ++paste) {
    SCOPED_TRACE(paste);
    const std::vector<SketchObject*> before = Kept();
    EXPECT_EQ(EditCmd_Paste(0), 1);
    std::vector<SketchObject*> made = Added(before);
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[2]->type, kTypeSegment);
    EXPECT_EQ(Sorted(Parents(made[2])), Sorted({made[0], made[1]}));
    EXPECT_EQ(Parents(made[3]), (std::vector<SketchObject*>{made[2]}));
    // Next to the originals, 20 pixels further each time.
    SketchObject* first = Parents(made[2])[0];
    EXPECT_DOUBLE_EQ(X(first), 20.0 * paste);
    EXPECT_DOUBLE_EQ(Y(first), 20.0 * paste);
    EXPECT_DOUBLE_EQ(X(made[3]), 20.0 * paste + 20);
    EXPECT_EQ(UndoGroups(), paste);
    EXPECT_EQ(Sorted(Selection()), Sorted(made));
    ASSERT_NO_FATAL_FAILURE(CheckGraph());
  }
  EXPECT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(Objects().size(), 8u);
}

// The status line prompts for what the pointer designates, installed again
// only when that changes, and goes with the tool.
TEST_F(ToolTest, ThePromptFollowsWhatThePointerDesignates) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* s = Make(kTypeSegment, {a, b});
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(100, 0), Point(130, 0)});
  const ToolPrompt& prompt = Tool_UseState()->prompt;
  struct {
    int32_t tool;
    ShortPoint at;
    int32_t item;
    SketchObject* object;
  } cases[] = {
      {kToolSegment, {200, 200}, 1, nullptr},  // empty: what the tool builds
      {kToolSegment, {0, 0}, 2, a},            // a segment from this point
      {kToolSegment, {20, 0}, 5, s},           // this segment itself
      {kToolSegment, {100, 30}, 4, circle},    // from a point on this path
      {kToolPoint, {0, 0}, 8, a},
      {kToolPoint, {20, 0}, 10, s},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Tool_SetType(c.tool), 1);
    Tool_Track(c.at, 0);
    EXPECT_EQ(prompt.item, c.item);
    EXPECT_EQ(prompt.object, c.object);
    EXPECT_NE(Status_InstalledProvider(), nullptr);
    const char* text = nullptr;
    Status_GetHintText(&text);  // builds the prompt's text
    const uint32_t changes = prompt.changes;
    Tool_TrackPointerNow();
    EXPECT_EQ(prompt.changes, changes);  // the same prompt is not installed again
  }
  Tool_End(1, 1, 0);
  EXPECT_EQ(Status_InstalledProvider(), nullptr);

  // A custom tool names the given being matched, as it stands in the tool.
  Select({a, b, s});
  ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
  Sketch* tool = CurrentTool();
  ASSERT_EQ(Tool_SetType(kToolCustom), 1);
  Tool_Track(At(200, 200), 0);
  EXPECT_EQ(prompt.item, 0);
  EXPECT_EQ(prompt.object, tool->toolObjects[Tool_UseState()->givenIndex]);
  const char* text = nullptr;
  Status_GetHintText(&text);
}

// The prompt's text for every case the placements distinguish: what the
// pointer designates, the tool (the point tool speaks of the point it makes,
// the others of what is taken), and whether a path's first point is still
// to come.
TEST_F(ToolTest, EachPlacementPromptsWhatAClickThereWouldDo) {
  auto named = [](SketchObject* o, const char* label) {
    Label_SetUserText(o, label, 0);
    return o;
  };
  SketchObject* a = named(Point(0, 0), "A");
  SketchObject* b = named(Point(40, 0), "B");
  SketchObject* s = named(Make(kTypeSegment, {a, b}), "s");
  named(Make(kTypeCircleByCentreAndPoint, {Point(100, 0), Point(130, 0)}), "c");
  named(Make(kTypeSegment, {Point(100, -60), Point(100, 60)}), "t");
  SketchObject* arc =
      named(Make(kTypeArcThroughPoints, {Point(0, 200), Point(50, 250), Point(100, 200)}), "a");
  // Custom tools: one on the points of a segment; one whose given, an arc,
  // can only be picked.
  Select({a, b, s});
  ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
  ASSERT_EQ(Tool_SetType(kToolPoint), 1);
  std::vector<SketchObject*> on = Clicks({At(15, 235)});
  ASSERT_EQ(on.size(), 1u);
  Select({arc, on[0]});
  ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
  Sketch* pickTool = CurrentTool();
  ASSERT_EQ(pickTool->toolGivenCount, 1);
  pickTool->toolGivens[0].objectClass = kClassArc;
  Tool_SetType(kToolTranslate);
  ToolList* list = nullptr;
  int32_t index = -1;
  ASSERT_TRUE(ToolSel_GetCurrentTool(&list, &index));
  const int32_t segmentTool = index - 1;
  const int32_t pickOnly = index;

  const ShortPoint empty = At(300, 120), overA = At(0, 0), onS = At(20, 0), onC = At(70, 0),
                   crossing = At(100, 30), onArc = At(85, 235);
  constexpr int32_t kSegmentTool = -1, kPickOnly = -2;
  const struct {
    int32_t tool;
    std::vector<ShortPoint> clicks;  // before the pointer moves to `at`
    ShortPoint at;
    int32_t item;
    const char* text;
  } cases[] = {
      // A point given, built-in (the point tool).
      {kToolPoint, {}, empty, 1, "Κατασκευή σημείου..."},
      {kToolPoint, {}, overA, 8, "...στο σημείο..."},
      {kToolPoint, {}, crossing, 9, "...της τομής."},
      {kToolPoint, {}, onS, 10, "...επάνω στο ευθύγραμμο τμήμα s."},
      // A point given of a custom tool.
      {kSegmentTool, {}, empty, 0, "1. Αντιστοίχιση του σημείου A..."},
      {kSegmentTool, {}, overA, 5, "...στο σημείο A."},
      {kSegmentTool, {}, crossing, 6, "...στην τομή."},
      {kSegmentTool, {}, onS, 7, "...σε σημείο επάνω στο ευθύγραμμο τμήμα s."},
      {kSegmentTool, {At(300, 300)}, At(340, 340), 0, "2. Αντιστοίχιση του σημείου B..."},
      // A path given before its first point.
      {kToolSegment, {}, empty, 1, "Κατασκευή ευθύγραμμου τμήματος..."},
      {kToolSegment, {}, overA, 2, "...από σημείο..."},
      {kToolSegment, {}, onS, 5, "...στο ευθύγραμμο τμήμα s."},
      {kToolSegment, {}, onC, 4, "...από σημείο επάνω στον κύκλο c..."},
      {kToolRay, {}, crossing, 3, "...από την τομή..."},
      {kToolCompass, {}, onC, 5, "...στον κύκλο c."},
      // The same path given after its first point.
      {kToolSegment, {empty}, overA, 2, "...από σημείο..."},
      {kToolSegment, {empty}, onS, 4, "...από σημείο επάνω στο ευθύγραμμο τμήμα s..."},
      {kToolSegment, {empty}, crossing, 3, "...από την τομή..."},
      {kToolSegment, {empty}, At(250, 40), 1, "Κατασκευή ευθύγραμμου τμήματος..."},
      // A given that can only be picked.
      {kPickOnly, {}, onArc, 5, "...στο τόξο a."},
      {kPickOnly, {}, overA, 0, "1. Αντιστοίχιση του τόξου a..."},
  };
  const ToolPrompt& prompt = Tool_UseState()->prompt;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    if (c.tool < 0) {
      ASSERT_EQ(ToolSel_SelectTool(list, c.tool == kSegmentTool ? segmentTool : pickOnly), 1);
    } else {
      ASSERT_EQ(Tool_SetType(c.tool), 1);
    }
    for (ShortPoint p : c.clicks) {
      Tool_Track(p, 0);
      ASSERT_EQ(Tool_Click(p, 0, 0), 1);
    }
    Tool_Track(c.at, 0);
    EXPECT_EQ(prompt.item, c.item);
    const char* text = nullptr;
    Status_GetHintText(&text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(fake::Utf8(text), c.text);
    Tool_End(1, 1, 0);
  }
}

std::string LabelOf(SketchObject* o) {
  int32_t length = 0;
  const char* text = Label_GetText(o, 0, &length);
  return std::string(text, static_cast<size_t>(length));
}

// A new tool's givens keep their fixed labels; the others take the tool's
// own point labels, skipping any that a fixed label holds.
TEST_F(ToolTest, GivensWithoutFixedLabelsTakeFreeLabelsOfTheTool) {
  const struct {
    const char* typed;  // the first point's label
    std::vector<std::string> labels;
  } cases[] = {
      {"Α", {"Α", "Β", "Γ"}},
      {"Β", {"Β", "Α", "Γ"}},
      {"Z", {"Z", "Α", "Β"}},  // no Latin letters among the points' labels
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SketchObject* a = Point(0, 0);
    SketchObject* b = Point(40, 0);
    SketchObject* d = Point(40, 40);
    Label_SetUserText(a, fake::Cp1253(c.typed).c_str(), 0);
    Select({a, b, d, Make(kTypeSegment, {a, b}), Make(kTypeSegment, {b, d})});
    ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
    Sketch* tool = CurrentTool();
    ASSERT_EQ(tool->toolGivenCount, 3);
    std::vector<std::string> labels;
    for (int32_t i = 0; i < tool->toolGivenCount; ++i)
      labels.push_back(fake::Utf8(LabelOf(tool->toolGivens[i].object)));
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(tool->toolGivens[1].object->label.state, kLabelStateSequence);
    EXPECT_EQ(tool->toolGivens[0].object->label.state, kLabelStateUserTyped);
  }
}

// Of several coordinate-system givens one is matched by itself when the
// tool is used (it goes first among the givens); the tool's own labels
// carry on after the givens'.
TEST_F(ToolTest, OneCoordinateSystemGivenIsMatchedByItself) {
  auto system = [&]() { return Object(kKindCoordSys, kClassCoordSys); };
  SketchObject* p = Point(0, 0);
  SketchObject* first = system();
  SketchObject* q = Point(40, 0);
  SketchObject* second = system();
  SketchObject* s = Make(kTypeSegment, {p, q});
  const ExtractEntry entries[] = {
      {p, kClassPoint, kExtractGiven, kHiddenShown},
      {first, kClassCoordSys, kExtractGiven, kHiddenShown},
      {q, kClassPoint, kExtractGiven, kHiddenShown},
      {second, kClassCoordSys, kExtractGiven, kHiddenShown},
      {s, kClassSegment, kExtractResult, kHiddenShown},
  };
  Sketch* tool = nullptr;
  ASSERT_EQ(Script_BuildToolSketch(entries, 0, 4, 5, nullptr, &tool), kErrNone);
  ASSERT_NE(tool, nullptr);
  // The entries' last coordinate system is met first.
  EXPECT_EQ(tool->toolObjects[3]->label.autoMatched, 1);
  EXPECT_EQ(tool->toolObjects[1]->label.autoMatched, 0);
  EXPECT_EQ(tool->toolGivens[0].object, tool->toolObjects[3]);
  for (int32_t i : {0, 2}) EXPECT_FALSE(tool->toolObjects[i]->label.autoMatched);
  // The points in matching order.
  EXPECT_EQ(fake::Utf8(LabelOf(tool->toolObjects[2])), "Α");
  EXPECT_EQ(fake::Utf8(LabelOf(tool->toolObjects[0])), "Β");
  EXPECT_EQ(tool->toolGivens[1].object, tool->toolObjects[2]);
  {
    DocSketchScope scope(tool);
    char text[kLabelTextCapacity];
    Label_NextFromSequence(Label_SequenceOf(tool->toolObjects[0]), text);
    EXPECT_EQ(fake::Utf8(text), "Γ");
  }
  Sketch_Free(tool);
}

// A picture copied and pasted keeps its image and its size.
TEST_F(ToolTest, APastedPictureKeepsItsImage) {
  const std::vector<uint8_t> dib = DibBuilder::Info(64, 48, 24).Bytes();
  PictureImage image = {nullptr, PictureBlock_New(dib.data(), dib.size()), 0, 0};
  Sel_Clear();
  SketchObject* picture = Picture_PasteImage(&image);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->type, kTypeFree);
  Select({picture});
  Refresh();
  ASSERT_EQ(EditCmd_Copy(0), 1);
  const std::vector<SketchObject*> before = Kept();
  EXPECT_EQ(EditCmd_Paste(0), 1);
  const std::vector<SketchObject*> made = Added(before);
  ASSERT_EQ(made.size(), 1u);
  ASSERT_EQ(made[0]->kind, kKindPicture);
  const auto* copy = Obj_KindRecord<PictureObject>(made[0]);
  EXPECT_NE(copy->dib, nullptr);
  EXPECT_NE(copy->dib, Obj_KindRecord<PictureObject>(picture)->dib);  // its own image
  EXPECT_EQ(copy->naturalWidth, 64);
  EXPECT_EQ(copy->naturalHeight, 48);
  ASSERT_NO_FATAL_FAILURE(CheckGraph());
}

// Into another page the copies are centred in its window, then 20 pixels
// further each time; scrolling the window far enough starts again.
TEST_F(ToolTest, PastingIntoAnotherPageCentresTheCopies) {
  SketchObject* s = Make(kTypeSegment, {Point(0, 0), Point(40, 0)});
  Select({s});
  ASSERT_EQ(Doc_AddNewPage(container, nullptr, kDocCollectionPages, nullptr), 0);
  Sketch* other = Doc_GetPage(container, 1);
  other->visibleRect = {0, 0, 400, 300};
  ASSERT_EQ(EditCmd_Copy(0), 1);
  // The bounds of the originals travel as the construction's header.
  uint8_t header[8] = {};
  uint32_t size = 0;
  Mem_Free(Win_PasteScriptFormat(&size, header, 8));
  auto word = [&](int i) { return static_cast<int16_t>(header[2 * i] | header[2 * i + 1] << 8); };
  const ShortRect bounds{word(0), word(1), word(2), word(3)};
  // Where the first endpoint lands for a window and a count.
  auto expected = [&](const ShortRect& v, int count) {
    return (v.left + v.right) / 2.0 - (bounds.left + bounds.right) / 2.0 + 20.0 * count;
  };
  DocSketchScope scope(other);
  std::vector<double> xs;
  for (int paste = 0; paste < 3; ++paste) {
    SketchObject* last = other->lastObject;
    ASSERT_EQ(EditCmd_Paste(0), 1);
    ASSERT_NE(other->lastObject, last);
    xs.push_back(X(Parents(other->lastObject)[0]));
  }
  for (int paste = 0; paste < 3; ++paste)
    EXPECT_DOUBLE_EQ(xs[paste], expected({0, 0, 400, 300}, paste));
  other->visibleRect = {150, 0, 550, 300};  // the window's key moves on
  ASSERT_EQ(EditCmd_Paste(0), 1);
  EXPECT_DOUBLE_EQ(X(Parents(other->lastObject)[0]), expected(other->visibleRect, 0));
}

TEST_F(ToolTest, PastingMakesAllOrNothing) {
  SketchObject* s = Make(kTypeSegment, {Point(0, 0), Point(40, 0)});
  Make(kTypeMidpoint, {s});
  Select({s});
  EditCmd_Copy(0);
  ExpectAllOrNothing([&]() { Fresh(); }, [&]() { EditCmd_Paste(0); });
}

}  // namespace
