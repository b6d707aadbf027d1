// The script view of a custom tool made from a construction: its rows, the
// status that follows the selection, reordering the givens, and applying
// the tool step by step with undo, deletion and the end of stepping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/doc/doc_modified.h"
#include "engine/doc/tool_list.h"
#include "engine/model/ctype.h"
#include "engine/model/obj_class.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/undo.h"
#include "interact/script_view.h"
#include "interact/tool_extract.h"
#include "interact/tools.h"
#include "tests/interact/cmd_fixture.h"
#include "text/markup.h"

namespace {

// Stepping, status and highlighting are checked through the script view's own queries, while
// title, comment and step count are read from the bar that the fake host holds.
class ScriptViewTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // The bar has to exist before a tool is shown, since showing one fills in its title, comment
    // and step count.
    host.scriptViewBar = std::make_unique<HostScriptViewBar>();
    host.scriptViewVisible = true;
  }
  void TearDown() override {
    // Leaving a tool also stores its edited comment into it, so the view is emptied while the
    // document and its tools still exist.
    Script_ShowTool(nullptr, nullptr);
    Tool_ResetType();
    CommandTest::TearDown();
  }

  ToolList* Tools() const {
    return static_cast<ToolList*>(container->collections[kDocCollectionTools].items);
  }

  // A tool of two points, the segment between them and its midpoint, shown
  // in the view; the sketch keeps its construction.
  Sketch* SegmentTool() {
    // The two points have no parents in the selection and become the givens. The segment and the
    // midpoint depend on them and become the two steps, in that order.
    SketchObject* a = Point(0, 0);
    SketchObject* b = Point(40, 0);
    SketchObject* s = Make(kTypeSegment, {a, b});
    SketchObject* m = Make(kTypeMidpoint, {s});
    Select({a, b, s, m});
    EXPECT_EQ(ToolSel_CreateToolFromSelection(0), 1);
    Tool_ResetType();
    Sel_Clear();
    // A new tool is appended to the document's list, so the last entry is the one just made.
    Sketch* tool = Tools()->entries[Tools()->count - 1].tool;
    // The engine takes its text in code page 1253 while this source is UTF-8. Names are converted
    // on the way in and converted back by fake::Utf8 for comparison.
    EXPECT_EQ(Sketch_SetName(tool, fake::Cp1253("Μέσο τμήματος").c_str()), 0);
    Script_ShowTool(tool, container);
    return tool;
  }

  // A nonzero show flag means the view offers its step buttons instead of a message. The message
  // buffer is read only when the flag is zero.
  static std::string Status() {
    int32_t show = 0;
    char message[kScriptMessageSize];
    Script_DescribeStepState(&show, message);
    return show ? "buttons" : fake::Utf8(message);
  }

  // The object and the markup tree are reduced to whether they are present, so a whole view can be
  // compared with a literal table. The given field is the index of the given, or -1 on rows of
  // another kind.
  struct Row {
    int32_t kind, given, separator, highlight;
    bool hasObject, hasTree;
    bool operator==(const Row&) const = default;
  };
  // View rows count from 1, so row r lands at index r - 1 of the result.
  static std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (int32_t r = 1; r <= Script_RowCount(); ++r) {
      Row row{};
      SketchObject* object = nullptr;
      MarkupNode* tree = nullptr;
      Script_DescribeRow(r, &row.kind, &row.given, &row.separator, &object, &tree, &row.highlight);
      row.hasObject = object != nullptr;
      row.hasTree = tree != nullptr;
      // The caller owns the tree that Script_DescribeRow hands out and must destroy it. Separator
      // rows have none, so a null pointer is passed here too.
      Markup_Destroy(tree);
      rows.push_back(row);
    }
    return rows;
  }
  // One value for each row, top to bottom: 0 is plain, 1 frames what comes next, and 2 tints a
  // given already matched or a step already built.
  static std::vector<int32_t> Highlights() {
    std::vector<int32_t> out;
    for (const Row& r : Rows()) out.push_back(r.highlight);
    return out;
  }
};

TEST_F(ScriptViewTest, AToolsRowsTitleAndCommentComeFromItsConstruction) {
  Sketch* tool = SegmentTool();
  ASSERT_EQ(tool->toolGivenCount, 2);
  // The header is the givens heading, two givens, the solid separator and the steps heading, which
  // makes 5 rows. The two steps bring the view to 7.
  EXPECT_EQ(Script_HeaderRows(), 5);
  EXPECT_EQ(Script_RowCount(), 7);
  EXPECT_EQ(host.scriptViewBar->stepCount, 7);
  const std::vector<Row> expected = {
      {kScriptRowGivens, -1, kScriptTextRow, 0, false, true},
      {kScriptRowGiven, 0, kScriptTextRow, 0, true, true},
      {kScriptRowGiven, 1, kScriptTextRow, 0, true, true},
      {kScriptRowSeparator, -1, kScriptSolid, 0, false, false},
      {kScriptRowStepsHeader, -1, kScriptTextRow, 0, false, true},
      {kScriptRowStep, -1, kScriptTextRow, 0, true, true},
      {kScriptRowStep, -1, kScriptTextRow, 0, true, true},
  };
  EXPECT_EQ(Rows(), expected);
  // Each object must lead to a row that leads back to the same object. Givens are taken from
  // toolGivens because the view lists them in that order; indexes 2 and 3 of toolObjects are the
  // steps.
  for (int32_t i = 0; i < tool->toolObjectCount; ++i) {
    SketchObject* o = i < 2 ? tool->toolGivens[i].object : tool->toolObjects[i];
    const int32_t row = Script_RowOfObject(o);
    SketchObject* back = nullptr;
    Script_DescribeRow(row, nullptr, nullptr, nullptr, &back, nullptr, nullptr);
    EXPECT_EQ(back, o) << i;
  }
  EXPECT_EQ(fake::Utf8(host.scriptViewBar->comment.c_str()), "Πληκτρολογήστε τα σχόλιά σας εδώ.");
  EXPECT_EQ(fake::Utf8(host.scriptViewBar->title.c_str()),
            "Αρχείο εντολών εργαλείου Μέσο τμήματος");

  // The default comment stores as none; an edited one is kept.
  Script_StoreEditedComment(tool);
  EXPECT_EQ(tool->toolComment, nullptr);
  host.scriptViewBar->comment = fake::Cp1253("Μέσο");
  // No explicit store is needed here: showing no tool writes the edited comment back before the
  // view lets go of the tool.
  Script_ShowTool(nullptr, nullptr);
  ASSERT_NE(tool->toolComment, nullptr);
  EXPECT_EQ(fake::Utf8(tool->toolComment), "Μέσο");
  EXPECT_EQ(Script_RowCount(), 0);
  EXPECT_EQ(fake::Utf8(host.scriptViewBar->title.c_str()), "Προβολή αρχείου εντολών");
  Script_ShowTool(tool, container);
  EXPECT_EQ(fake::Utf8(host.scriptViewBar->comment.c_str()), "Μέσο");

  // Removing the tool from its list makes the view forget it.
  Script_RemoveTool(Tools(), Tools()->count - 1, 1);
  EXPECT_EQ(Script_GetViewedTool(nullptr), nullptr);
}

TEST_F(ScriptViewTest, TheStatusFollowsTheSelection) {
  Sketch* tool = SegmentTool();
  SketchObject* c = Point(100, 100);
  SketchObject* d = Point(140, 100);
  SketchObject* s = Make(kTypeSegment, {c, d});
  struct Case {
    std::vector<SketchObject*> selection;
    std::string status;  // how it begins
    std::vector<int32_t> highlights;
  };
  // The highlight columns are the givens heading, given 0, given 1, separator, steps heading, step
  // 1 and step 2. One point tints given 0; two points complete the match and frame step 1 in
  // column 5. A segment fits no point given, and a surplus object voids the whole match, so both
  // fall back to asking for the first given.
  const std::vector<Case> cases = {
      {{}, "Για εφαρμογή στις επιλογές, πρώτα επιλέξτε", {0, 0, 0, 0, 0, 0, 0}},
      {{c}, "Για εφαρμογή στις επιλογές, στη συνέχεια επιλέξτε", {0, 2, 0, 0, 0, 0, 0}},
      {{c, d}, "buttons", {0, 2, 2, 0, 0, 1, 0}},
      {{s}, "Για εφαρμογή στις επιλογές, πρώτα επιλέξτε", {0, 0, 0, 0, 0, 0, 0}},
      {{c, d, s}, "Για εφαρμογή στις επιλογές, πρώτα επιλέξτε", {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    Sel_Clear();
    for (SketchObject* o : k.selection) Sel_Add(o);
    CmdState_ComputeSelectionStats();
    // Only the beginning is compared, because the message goes on to name the given it waits for.
    EXPECT_EQ(Status().substr(0, k.status.size()), k.status) << k.selection.size();
    EXPECT_EQ(Highlights(), k.highlights) << k.selection.size();
  }
  // The last case left nothing matched, so the message must carry the label of the first given.
  EXPECT_NE(Status().find(fake::Utf8(tool->toolGivens[0].object->label.text.inlineText)),
            std::string::npos);
}

TEST_F(ScriptViewTest, SteppingBuildsOneStepAtATimeAndSelectsTheResults) {
  SegmentTool();
  SketchObject* c = Point(100, 100);
  SketchObject* d = Point(160, 140);
  const int before = UndoGroups();
  Select({c, d});
  CmdState_ComputeSelectionStats();

  // An argument of 0 builds a single step; 1 runs through all of them.
  Script_StepCommand(0);
  ASSERT_EQ(Script_StepState(), kScriptStepping);
  // The built segment is tinted and the midpoint is framed as next. The givens lose the tint they
  // had while the selection was being matched.
  EXPECT_EQ(Highlights(), (std::vector<int32_t>{0, 0, 0, 0, 0, 2, 1}));
  EXPECT_EQ(Status(), "buttons");
  std::vector<SketchObject*> objects = Objects();
  // New objects go to the end of the sketch, so the last one is the result of the step.
  SketchObject* segment = objects.back();
  EXPECT_EQ(segment->type, kTypeSegment);
  EXPECT_EQ(Parents(segment), (std::vector<SketchObject*>{c, d}));
  // Mark bit 26 is set on the matched given as well as on the built object while stepping runs. It
  // must be gone from every object once stepping ends.
  EXPECT_TRUE(Mark_HasBit(26, c));
  EXPECT_TRUE(Mark_HasBit(26, segment));
  EXPECT_EQ(UndoGroups(), before + 1);

  Script_StepCommand(0);
  EXPECT_EQ(Script_StepState(), kScriptReady);
  objects = Objects();
  SketchObject* mid = objects.back();
  EXPECT_EQ(mid->type, kTypeMidpoint);
  // The midpoint of (100, 100) and (160, 140) is (130, 120).
  EXPECT_DOUBLE_EQ(X(mid), 130);
  EXPECT_DOUBLE_EQ(Y(mid), 120);
  EXPECT_EQ(UndoGroups(), before + 2);
  for (SketchObject* o : Objects()) EXPECT_FALSE(Mark_HasBit(26, o));
  EXPECT_TRUE(Sel_IsSelected(segment));
  EXPECT_TRUE(Sel_IsSelected(mid));
  ASSERT_NO_FATAL_FAILURE(CheckGraph());

  // All steps at once on another pair; each step is its own undo group.
  SketchObject* e = Point(0, 200);
  SketchObject* f = Point(20, 200);
  Select({e, f});
  Script_StepCommand(1);
  EXPECT_EQ(Script_StepState(), kScriptReady);
  // The two steps on the first pair and the two on this pair make four groups; building all steps
  // at once does not merge them.
  EXPECT_EQ(UndoGroups(), before + 4);
  EXPECT_EQ(Objects().back()->type, kTypeMidpoint);
  EXPECT_DOUBLE_EQ(X(Objects().back()), 10);

  // A selection that does not fit the givens applies nothing.
  const size_t count = Objects().size();
  Select({segment});
  Script_StepCommand(1);
  EXPECT_EQ(Script_StepState(), kScriptReady);
  EXPECT_EQ(Objects().size(), count);
}

TEST_F(ScriptViewTest, UndoDeletionAndOtherEndsOfStepping) {
  SegmentTool();
  SketchObject* c = Point(100, 100);
  SketchObject* d = Point(160, 140);
  const size_t count = Objects().size();

  // Undoing the first step ends stepping.
  Select({c, d});
  // The tool has two steps, so after one of them stepping is still open and can be interrupted.
  Script_StepCommand(0);
  ASSERT_EQ(Script_StepState(), kScriptStepping);
  ASSERT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(Script_StepState(), kScriptReady);
  EXPECT_EQ(Objects().size(), count);

  // Deleting while stepping asks first: No keeps stepping, Yes ends it.
  Select({c, d});
  Script_StepCommand(0);
  ASSERT_EQ(Script_StepState(), kScriptStepping);
  Select({c});
  // The answers are used up in order: 0 is No for the first deletion, 1 is Yes for the second.
  host.questionAnswers = {0, 1};
  EXPECT_EQ(Cmd_DeleteSelection(), 0);
  EXPECT_EQ(Script_StepState(), kScriptStepping);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(fake::Utf8(host.questions[0].caption.c_str()),
            "Προειδοποίηση για τη διαδικασία βήμα-βήμα");
  Select({c});
  EXPECT_EQ(Cmd_DeleteSelection(), 1);
  EXPECT_EQ(Script_StepState(), kScriptReady);
  for (SketchObject* o : Objects()) EXPECT_FALSE(Mark_HasBit(26, o));

  // Another tool shown, or a new active sketch, ends stepping too.
  Select({d, Point(0, 300)});
  Script_StepCommand(0);
  ASSERT_EQ(Script_StepState(), kScriptStepping);
  Script_StopStepping();
  EXPECT_EQ(Script_StepState(), kScriptReady);
  for (SketchObject* o : Objects()) EXPECT_FALSE(Mark_HasBit(26, o));
  ASSERT_NO_FATAL_FAILURE(CheckGraph());
}

// Closing the page that stepping builds in ends the stepping before its
// objects go.
TEST_F(ScriptViewTest, FreeingTheSteppedPageEndsStepping) {
  SegmentTool();
  void* item = nullptr;
  ASSERT_EQ(Doc_AddNewPage(container, &item, kDocCollectionPages, nullptr), 0);
  auto* page = static_cast<Sketch*>(item);
  ASSERT_EQ(Doc_GoToPage(container, 1), 0);
  // The new page must become the current sketch before the points are made, so that they and the
  // stepped segment belong to it.
  Doc_SetCurrentSketch(page, nullptr);
  Doc_ActivateSketch();
  Select({Point(0, 0), Point(30, 30)});
  Script_StepCommand(0);
  ASSERT_EQ(Script_StepState(), kScriptStepping);
  // The first page is made current again before the other is removed, so the sketch being freed is
  // not the one in use.
  Doc_GoToPage(container, 0);
  Doc_SetCurrentSketch(sketch, nullptr);
  Doc_ActivateSketch();
  ASSERT_TRUE(Doc_RemoveItem(container, 1, kDocCollectionPages, 1));
  EXPECT_EQ(Script_StepState(), kScriptReady);
  // The tool belongs to the document and not to the removed page, so the view keeps showing it.
  EXPECT_NE(Script_GetViewedTool(nullptr), nullptr);
}

TEST_F(ScriptViewTest, AnUndoneLaterStepBecomesTheNextAndRedoMovesOn) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* s = Make(kTypeSegment, {a, b});
  SketchObject* m = Make(kTypeMidpoint, {s});
  // This third step uses both a given and the result of the second step. With it the view has 8
  // rows, the steps being rows 6 to 8.
  SketchObject* t = Make(kTypeSegment, {a, m});
  Select({a, b, s, m, t});
  ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
  Tool_ResetType();
  Sketch* tool = Tools()->entries[0].tool;
  Script_ShowTool(tool, container);
  ASSERT_EQ(tool->toolObjectCount, 5);

  Select({Point(100, 100), Point(160, 100)});
  Script_StepCommand(0);
  Script_StepCommand(0);
  ASSERT_EQ(Script_StepState(), kScriptStepping);
  EXPECT_EQ(Highlights().back(), 1);  // the third step is next
  ASSERT_EQ(Undo_Command(0), 0);      // the midpoint goes
  ASSERT_EQ(Script_StepState(), kScriptStepping);
  // Undoing one of two built steps only moves the frame back to the midpoint. Stepping goes on
  // because the segment is still there.
  EXPECT_EQ(Highlights(), (std::vector<int32_t>{0, 0, 0, 0, 0, 2, 1, 0}));
  ASSERT_EQ(Undo_Command(1), 0);  // and comes back
  EXPECT_EQ(Highlights(), (std::vector<int32_t>{0, 0, 0, 0, 0, 2, 2, 1}));
  Script_StepCommand(0);
  EXPECT_EQ(Script_StepState(), kScriptReady);
  EXPECT_EQ(Objects().back()->type, kTypeSegment);
  ASSERT_NO_FATAL_FAILURE(CheckGraph());
}

TEST_F(ScriptViewTest, GivensMoveByDraggingAndTheDocumentIsMarkedModified) {
  Sketch* tool = SegmentTool();
  SketchObject* first = tool->toolGivens[0].object;
  SketchObject* second = tool->toolGivens[1].object;
  int32_t draggable = 0;
  // Row 1 is the heading, so row 2 is the first given and row 6 is the first step.
  EXPECT_EQ(Script_GetRowInfo(2, &draggable), first);
  EXPECT_EQ(draggable, 1);
  Script_GetRowInfo(6, &draggable);
  EXPECT_EQ(draggable, 0);  // steps never move

  int32_t rows = 0;
  EXPECT_EQ(Script_MoveGiven(first, second, &rows), 1);
  EXPECT_EQ(rows, 7);
  EXPECT_EQ(tool->toolGivens[0].object, second);
  EXPECT_EQ(tool->toolGivens[1].object, first);
  // A move onto itself or onto a step is refused with 0, and the order stays as it was.
  EXPECT_EQ(Script_MoveGiven(first, first, &rows), 0);
  EXPECT_EQ(Script_MoveGiven(first, tool->toolObjects[2], &rows), 0);

  // Marking one given to be matched by itself splits the givens in two
  // groups; moving it across joins them again.
  second->label.autoMatched = 1;
  Script_RefreshViewAfterEdit(second, 0);  // not current: nothing
  EXPECT_EQ(Script_RowCount(), 7);
  {
    // The refresh acts only while the edited tool is the current sketch, which the scope arranges
    // for this block.
    DocSketchScope scope(tool);
    Script_RefreshViewAfterEdit(second, 0);
  }
  // The rows are now the assumptions heading, second, a dotted separator, the givens heading,
  // first, the solid separator, the steps heading and two steps: 9 in all, with first in row 5.
  EXPECT_EQ(Script_RowCount(), 9);
  EXPECT_EQ(Rows()[0].kind, kScriptRowAssumptions);
  EXPECT_EQ(Rows()[2].separator, kScriptDotted);
  EXPECT_EQ(Rows()[3].kind, kScriptRowGivens);
  EXPECT_EQ(Script_RowOfObject(first), 5);
  // The moved given joins the group of its target. Both are then assumptions, so the dotted
  // separator and the givens heading disappear and 9 rows become 7.
  EXPECT_EQ(Script_MoveGiven(first, second, &rows), 1);
  EXPECT_EQ(rows, 7);
  EXPECT_EQ(Rows()[0].kind, kScriptRowAssumptions);

  // The flag is cleared first, so that only the save that follows can have set it.
  DocFile_SetModified(container, 0);
  Script_SaveToolDocument();
  EXPECT_TRUE(DocFile_IsModified(container));
}

TEST_F(ScriptViewTest, AToolOfTheToolFolderWarnsOnceThatChangesAreNotSaved) {
  Sketch* tool = SegmentTool();
  Script_ShowTool(nullptr, nullptr);
  // Without a document to belong to, the tool is treated as one from the tool folder.
  Script_ShowTool(tool, nullptr);
  EXPECT_EQ(fake::Utf8(host.scriptViewBar->comment.c_str()),
            "(Αυτό το εργαλείο είναι αποθηκευμένο στο Φάκελο εργαλείων.)");
  Script_SaveToolDocument();
  Script_SaveToolDocument();
  ASSERT_EQ(host.alerts.size(), 1u);
  EXPECT_EQ(host.alerts[0].code, 150);
}

// New Tool proposes the first free "Εργαλείο #n", refuses a name in use,
// stores the one given and shows the tool; Cancel frees it and shows the
// tool the view showed before.
TEST_F(ScriptViewTest, NewToolNamesTheToolThroughTheDialog) {
  Sketch* first = SegmentTool();
  EXPECT_EQ(Sketch_SetName(first, fake::Cp1253("Εργαλείο #1").c_str()), 0);
  SketchObject* a = Point(0, 100);
  SketchObject* s = Make(kTypeSegment, {a, Point(40, 100)});
  SketchObject* m = Make(kTypeMidpoint, {s});

  // The segment is selected without its end points, so it becomes the single given and the
  // midpoint the single step.
  Select({s, m});
  // The first answer repeats a name in use, which raises alert 205 and opens the dialog again; the
  // second is accepted.
  host.toolNameAnswers = {{1, fake::Cp1253("Εργαλείο #1")}, {1, fake::Cp1253("Μέσο")}};
  ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
  Sketch* second = Tools()->entries[1].tool;
  EXPECT_EQ(fake::Utf8(second->name), "Μέσο");
  EXPECT_EQ(Script_GetViewedTool(nullptr), second);
  ASSERT_EQ(host.alerts.size(), 1u);
  EXPECT_EQ(host.alerts[0].code, 205);
  EXPECT_TRUE(Sel_IsSelected(m));
  EXPECT_EQ(Script_RowCount(), 5);  // one given, one step

  // The first proposal is the first name not in use.
  Select({s, m});
  std::string proposed;
  host.onCall = [&](const std::string& name) {
    if (name == "Host_AskToolName" && proposed.empty()) proposed = "asked";
  };
  host.toolNameAnswers = {{0, fake::Cp1253("Άλλο")}};
  EXPECT_EQ(ToolSel_CreateToolFromSelection(0), 0);
  // The callback refers to a local variable of this test, so it must not stay installed after the
  // test ends.
  host.onCall = nullptr;
  EXPECT_EQ(proposed, "asked");
  EXPECT_EQ(Tools()->count, 2);
  EXPECT_EQ(Script_GetViewedTool(nullptr), second);
  EXPECT_EQ(host.alerts.size(), 1u);  // Cancel is no error
  char name[kToolNameSize];
  // An answer without a name accepts the proposal. The number 1 is taken by the first tool, so the
  // proposal is number 2.
  host.toolNameAnswers = {{1, std::nullopt}};
  ASSERT_EQ(Win_AskNewToolName(name), 1);
  EXPECT_EQ(fake::Utf8(name), "Εργαλείο #2");
}

// The tool in use with the mouse frames the given it waits for and tints
// the matched ones; its end brings the view back to the selection.
TEST_F(ScriptViewTest, TheViewFollowsTheToolInUse) {
  Sketch* tool = SegmentTool();
  ASSERT_EQ(ToolSel_SelectTool(Tools(), 0), 1);
  EXPECT_EQ(Script_GetViewedTool(nullptr), tool);
  Point(300, 300);
  Tool_Track({300, 300}, 0);
  // The click lands on the existing point, which is matched to the first given. The second given
  // is then framed and named in the status.
  Tool_Click({300, 300}, 0, 0);
  EXPECT_EQ(Script_StepState(), kScriptToolInUse);
  EXPECT_EQ(Highlights(), (std::vector<int32_t>{0, 2, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Status(),
            "Για χρήση αυτού του εργαλείου, κάντε κλικ ή κατασκευάστε ένα σημείο για αντιστοίχιση "
            "με το αντικείμενο-παράμετρος Σημείο " +
                fake::Utf8(tool->toolGivens[1].object->label.text.inlineText) + ".");
  Tool_End(1, 1, 0);
  EXPECT_EQ(Script_StepState(), kScriptReady);
}

}  // namespace
