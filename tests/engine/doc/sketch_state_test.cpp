// The redraw task with its adaptive delay, the dirty rectangle, extents,
// traces, givens, recomputing and the text-style command.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/idle.h"
#include "engine/base/print_transform.h"
#include "engine/doc/doc.h"
#include "engine/model/kind_records.h"
#include "interact/ui_items.h"
#include "platform/render/view_buffers.h"
#include "tests/engine/doc/sketch_test_util.h"
#include "tests/support/recording_draw.h"
#include "tests/support/rect_compare.h"
#include "tests/support/test_editor.h"
#include "text/text_editor.h"

namespace {

// Runs each test on the current, active sketch s, moving time with fake::AdvanceClock and
// scripting the motions through host.motionTickAnswers. The redraw tests call the step directly or
// let an idle pass run it, then read the deadlines and step count kept in s->redraw and the global
// g_RedrawDelay. The remaining tests set fields of a sketch and its objects, call the sketch
// functions and compare rectangles, counters, styles or the calls that the fake host recorded.
class SketchStateTest : public CurrentSketchTest {
 protected:
  void SetUp() override {
    CurrentSketchTest::SetUp();
    fake::ScriptMotionHooks();  // the motions of these tests are scripted
    Ui_FlushUpdates();          // the update groups' refresh is not a task of the tests
    // Comes last, after the base set-up has activated the sketch and the flush has run, so the
    // tests that count invalidations of group 13 start from an empty list.
    host.invalidatedGroups.clear();
  }
};

bool Same(const ShortRect& a, const ShortRect& b) {
  return a == b;
}

// The delay rises by 30 ms in each idle pass with a late redraw step while it
// is below 250 ms, and otherwise falls by 15 ms down to 0.
TEST_F(SketchStateTest, AdaptiveDelayRisesWhileStepsAreLateAndFallsOtherwise) {
  // The two loops below make 12 + 20 = 32 passes, so the answers cannot run out.
  host.motionTickAnswers.assign(100, 1);  // the motions keep the task running
  Sketch_StartRedrawTask(s);
  std::vector<int32_t> delays;
  for (int i = 0; i < 12; ++i) {
    fake::AdvanceClock(200);  // past the late-step deadline
    EXPECT_NE(Sketch_RunIdleStep(), 0);
    delays.push_back(g_RedrawDelay);
  }
  // From 0 the ninth late pass still finds 240, below 250, and overshoots to 270. The tenth finds
  // 270 and falls to 255, the eleventh finds 255 and falls to 240, and the twelfth rises again, so
  // the delay swings around the limit.
  EXPECT_EQ(delays,
            (std::vector<int32_t>{30, 60, 90, 120, 150, 180, 210, 240, 270, 255, 240, 270}));

  delays.clear();
  for (int i = 0; i < 20; ++i) {
    // 20 ms lies past the 16 ms redraw wait but before the late deadline at 100 ms. Passes with no
    // step due lower the delay as well: from 270 it takes 18 passes of 15 to reach 0, hence index
    // 17, and the last two passes stay there.
    fake::AdvanceClock(i % 2 ? 20 : 0);  // on time, or not due at all
    Sketch_RunIdleStep();
    delays.push_back(g_RedrawDelay);
  }
  EXPECT_EQ(delays.front(), 255);
  EXPECT_EQ(delays[17], 0);
  EXPECT_EQ(delays.back(), 0);
  Sketch_StopRedrawTask(s);
}

TEST_F(SketchStateTest, BackgroundPagesWaitTheAdaptiveDelay) {
  Sketch* background = NewSketch();
  struct Case {
    Sketch* sketch;
    int32_t slow;
    uint64_t wait;
  };
  // Only the first case adds the delay: 16 + 90 = 106. With the preference off, or for the active
  // page s, the wait stays at 16 whatever g_RedrawDelay holds.
  for (const Case& k : {Case{background, 1, 106}, Case{background, 0, 16}, Case{s, 1, 16}}) {
    g_Prefs.slowBackgroundRedraw = k.slow;
    g_RedrawDelay = 90;
    // One answer for the one step that is due; the second call below returns before doing any
    // work.
    host.motionTickAnswers = {1};
    Sketch_StartRedrawTask(k.sketch);
    const uint64_t now = host.now;
    const uint32_t steps = k.sketch->redraw.steps;
    EXPECT_EQ(Sketch_RedrawStep(&k.sketch->redraw.task, 0), 1);
    EXPECT_EQ(k.sketch->redraw.redrawDeadline, now + k.wait);
    EXPECT_EQ(k.sketch->redraw.lateDeadline, now + 100);
    // Not due yet: nothing is done.
    EXPECT_EQ(Sketch_RedrawStep(&k.sketch->redraw.task, 0), 1);
    EXPECT_EQ(k.sketch->redraw.steps, steps + 1);
    // Stepping a background sketch must leave s as the current one.
    EXPECT_EQ(g_CurrentSketch, s);
    Sketch_StopRedrawTask(k.sketch);
    // Moves past both deadlines of this case, since the next one starts the task of the same
    // background sketch again and expects its first step to be due.
    fake::AdvanceClock(1000);
  }
}

TEST_F(SketchStateTest, AFinishedRedrawTaskEndsWhileItWouldKeepRunning) {
  Sketch_StartRedrawTask(s);
  s->prefs.traceFading = 11;
  s->traceBounds = {0, 0, 10, 10};
  host.motionTickAnswers = {1, 1, 1, 1};
  fake::AdvanceClock(20);
  EXPECT_EQ(Sketch_RedrawStep(&s->redraw.task, 0), 1);  // fading and moving: keeps on
  // Not due, yet finishing: the last step runs now and the task ends.
  const uint32_t steps = s->redraw.steps;
  // The clock has not moved since the step above, so only finishing can make this one run. The
  // fading trace and the remaining motion answers would otherwise keep the task listed.
  Idle_FinishTask(&s->redraw.task);
  EXPECT_EQ(s->redraw.steps, steps + 1);
  EXPECT_EQ(Idle_IsListed(&s->redraw.task), 0);
  s->traceBounds = kShortRectEmpty;
}

TEST_F(SketchStateTest, RedrawStepKeepsRunningForFadingCaretsAndButtons) {
  Sketch_StartRedrawTask(s);
  ASSERT_EQ(Idle_IsListed(&s->redraw.task), 1);
  HostDoc doc;
  s->hostDocument = &doc;
  s->prefs.traceFading = 11;  // a step every 2 (17 - 11) / 4 = 3 ticks
  EXPECT_EQ(ViewBuf_FadeStepTicks(s), 3);
  s->traceBounds = {0, 0, 10, 10};
  // No motion is scripted here, so the fading trace alone makes each step return 1. A fade falls
  // on every third step, while the pending region is redrawn on each.
  for (int i = 0; i < 7; ++i) {
    fake::AdvanceClock(20);
    EXPECT_EQ(Sketch_RedrawStep(nullptr, 0), 1);  // the current sketch's task
  }
  EXPECT_EQ(fake::CallCount("Host_StepTraceFade"), 3);  // steps 1, 4 and 7
  EXPECT_EQ(fake::CallCount("Host_RedrawPendingRegion"), 7);
  // Detaches the local doc before it goes out of scope; the sketch itself is freed later, in
  // TearDown.
  s->hostDocument = nullptr;

  // Ends the fading, so that the caret is the only reason left for the next step to return 1.
  s->traceBounds = kShortRectEmpty;
  TextEditor* editor = TestEditor_New();
  ASSERT_NE(editor, nullptr);
  s->captionEditor = editor;
  const int32_t shown = editor->caretShown;
  fake::AdvanceClock(520);  // past the blink deadline: the caret toggles
  EXPECT_EQ(Sketch_RedrawStep(nullptr, 0), 1);
  EXPECT_NE(editor->caretShown, shown);
  // The editor is freed here by the test, so the sketch must let go of it first.
  s->captionEditor = nullptr;
  TestEditor_Free(editor);
  // A queued button whose deadline has passed is taken off the list.
  SketchObject* queued = AddObject(s, kKindButton, 9, {0, 0, 5, 5});
  // Two different marks: null ends the queue, while kObjUnlinked means that the button is in no
  // queue at all.
  Obj_KindRecord<ButtonObject>(queued)->nextQueued = nullptr;  // the list's last
  s->runningButtons = queued;
  fake::AdvanceClock(20);
  // The step that empties the queue still returns 1; the task ends only in the following pass,
  // which finds nothing to do.
  EXPECT_EQ(Sketch_RedrawStep(nullptr, 0), 1);
  EXPECT_EQ(s->runningButtons, nullptr);
  EXPECT_EQ(Obj_KindRecord<ButtonObject>(queued)->nextQueued, kObjUnlinked);

  // With nothing left to do the idle pass drops the task.
  fake::AdvanceClock(20);
  Sketch_RunIdleStep();
  EXPECT_EQ(Idle_IsListed(&s->redraw.task), 0);
  EXPECT_FALSE(s->redraw.task.active);
}

TEST_F(SketchStateTest, StoppingTheRedrawTaskStopsMotionsAndRedraws) {
  Sketch_StartRedrawTask(s);
  Sketch_StartRedrawTask(s);  // already running
  EXPECT_EQ(Idle_TaskCount(), 1);
  host.motionTickAnswers = {1};
  fake::AdvanceClock(50);
  Sketch_RedrawNow(0);
  EXPECT_EQ(s->redraw.steps, 1u);
  // The clock stands still between the two calls, so the second step runs only because the
  // argument makes it due.
  Sketch_RedrawNow(1);  // made due at once
  EXPECT_EQ(s->redraw.steps, 2u);
  Sketch_StopRedrawTask(s);
  EXPECT_EQ(host.motionStops, std::vector<int32_t>{0});
  EXPECT_EQ(fake::CallCount("Host_InvalidateCurrentViews"), 1);
  EXPECT_TRUE(fake::GroupInvalidated(13));  // the active page's views were redrawn
  EXPECT_FALSE(Idle_IsListed(&s->redraw.task));
  EXPECT_EQ(Idle_TaskCount(), 1);  // only the refresh of group 13
  // Stopping a task that is not running does nothing, so the motions are not stopped a second
  // time.
  Sketch_StopRedrawTask(s);
  EXPECT_EQ(host.motionStops.size(), 1u);
}

TEST_F(SketchStateTest, DirtyRectangleGrowsAndNullMarksTheWideArea) {
  EXPECT_TRUE(Same(s->dirtyRect, kSketchAllDirty));
  // A new sketch starts all dirty, which would swallow the rectangles added next; an empty
  // rectangle adds nothing to the union.
  s->dirtyRect = kShortRectEmpty;
  const ShortRect a = {10, 10, 20, 20};
  const ShortRect b = {30, 5, 40, 15};
  Sketch_AddDirtyRect(&a);
  Sketch_AddDirtyRect(&b);
  EXPECT_TRUE(Same(s->dirtyRect, {10, 5, 40, 20}));
  Sketch_AddDirtyRect(nullptr);
  EXPECT_TRUE(Same(s->dirtyRect, kSketchWideDirty));

  s->dirtyRect = kShortRectEmpty;
  SketchObject* hidden = AddObject(s, kKindPoint, 11, {100, 100, 110, 110});
  hidden->hiddenState = kHiddenBySystem;
  Sketch_InvalidateObject(hidden);
  EXPECT_TRUE(Same(s->dirtyRect, kShortRectEmpty));
  SketchObject* shown = AddObject(s, kKindPoint, 11, {100, 100, 110, 110});
  ShowLabel(shown, {12, -4, 20, 10});
  Sketch_InvalidateObject(shown);
  // The label box is an offset from the top left of the bounds and a size: {12, -4, 20, 10} at
  // (100, 100) covers 112 to 132 across and 96 to 106 down. Joined with the bounds this gives
  // {100, 96, 132, 110}.
  EXPECT_TRUE(Same(s->dirtyRect, {100, 96, 132, 110}));
}

TEST_F(SketchStateTest, ExtentsCollectShownObjectsLabelsAndClipLargeLoci) {
  SketchObject* point = AddObject(s, kKindPoint, 11, {10, 10, 20, 20});
  ShowLabel(point, {0, 12, 30, 10});
  SketchObject* line = AddObject(s, kKindStraight, 6, {50, 50, 60, 60});
  line->secondExtent = {-400, 50, 900, 60};
  SketchObject* locus = AddObject(s, kKindLocus, 6, {-1000, 0, 1000, 100});  // wider than 700
  locus->secondExtent = locus->bounds;
  // If this undefined object counted, the top below would be -50 instead of 0.
  AddObject(s, kKindPoint, 11, {-50, -50, -40, -40})->exists = 0;
  Select(s, point);

  ShortRect r;
  Sketch_CollectBounds(0, 0, 0, &r);
  EXPECT_TRUE(Same(r, {-1000, 0, 1000, 100}));
  Sketch_CollectBounds(0, 1, 1, &r);
  // The locus shrinks to {0, 0, 500, 100}, but the line keeps its second extent from -400 to 900,
  // which now sets the left and right sides.
  EXPECT_TRUE(Same(r, {-400, 0, 900, 100}));  // the locus is clipped to the visible rect
  Sketch_CollectBounds(0, 0, 1, &r);
  // Here the whole result is clipped to the visible rect, the line included.
  EXPECT_TRUE(Same(r, {0, 0, 500, 100}));
  EXPECT_EQ(Sketch_GetSelectionBounds(&r, 0, 0), 1);
  // Only the selected point counts: its bounds joined with its label, which covers 10 to 40 across
  // and 22 to 32 down.
  EXPECT_TRUE(Same(r, {10, 10, 40, 32}));

  Sketch_RefreshExtents(0);
  EXPECT_TRUE(Same(s->extents, {-1000, 0, 1000, 100}));
  Sketch_RefreshExtents(0);
  EXPECT_EQ(fake::CallCount("Host_ScheduleViewExtents"), 1);

  // While printing the traces count too.
  s->traceBounds = {450, 450, 600, 600};
  g_Printing = 1;
  EXPECT_EQ(Sketch_UpdateExtents(0), 1);
  g_Printing = 0;
  // The traces reach down to 600 but are clipped to the visible rect, so the bottom becomes 500.
  // The other sides already lie further out.
  EXPECT_TRUE(Same(s->extents, {-1000, 0, 1000, 500}));
}

TEST_F(SketchStateTest, TracesGrowClipAndAnnounceThemselvesOnce) {
  HostDoc doc;
  s->hostDocument = &doc;
  SketchObject* p = AddObject(s, kKindPoint, 11, {490, 10, 498, 18});
  Sketch_DrawTrace(rec.Context(), p);
  // The bounds grow by 7 on each side to {483, 3, 505, 25}, and the right side is then clipped to
  // the visible rect at 500.
  EXPECT_TRUE(Same(s->traceBounds, {483, 3, 500, 25}));
  Sketch_DrawTrace(rec.Context(), p);
  EXPECT_EQ(rec.Count("trace"), 2);
  EXPECT_EQ(std::count(host.invalidatedGroups.begin(), host.invalidatedGroups.end(), 13), 1);
  ShortRect r;
  Sketch_GetTraceBounds(&r);
  EXPECT_TRUE(Same(r, s->traceBounds));

  Sketch_EraseTraces(s);
  EXPECT_TRUE(Geom_RectIsEmpty(&s->traceBounds));
  EXPECT_EQ(std::count(host.invalidatedGroups.begin(), host.invalidatedGroups.end(), 13), 2);
  ASSERT_FALSE(host.redraws.empty());
  EXPECT_EQ(host.redraws.back().kind, fake::RedrawKind::kClearTraces);
  EXPECT_EQ(host.redraws.back().doc, &doc);

  // Sides near the 16-bit limit do not wrap.
  p->bounds = {-32765, 0, 32765, 10};
  // Opened to the full 16-bit range so that clipping cannot hide a wrapped side.
  s->visibleRect = {-32768, -32768, 32767, 32767};
  Sketch_DrawTrace(nullptr, p);
  // Growing by 7 would give -32772 and 32772, both outside the 16-bit range, so these sides stay
  // where they were. The top has room and moves from 0 to -7.
  EXPECT_EQ(s->traceBounds.left, -32765);
  EXPECT_EQ(s->traceBounds.right, 32765);
  EXPECT_EQ(s->traceBounds.top, -7);
}

TEST_F(SketchStateTest, GivensReportTheClassRecordedForThem) {
  SketchObject* given = AddObject(s, kKindPoint, 11, {0, 0, 4, 4});
  SketchObject* plain = AddObject(s, kKindPoint, 11, {0, 0, 4, 4});
  given->objClass = kClassPointOnPath;
  plain->objClass = kClassMidpoint;
  // An object's givenIndex selects the entry, and the entry's number is the answer: index 1 gives
  // 4 and index 0 gives 7. Without an index inside toolGivenCount the answer is 10.
  SketchToolGiven givens[2] = {{plain, 7}, {given, 4}};
  s->toolGivens = givens;
  s->toolGivenCount = 2;
  EXPECT_EQ(Sketch_GetGivenClass(given), 10);  // no given index
  given->givenIndex = 1;
  EXPECT_EQ(Sketch_GetGivenClass(given), 4);
  given->givenIndex = 2;  // beyond the givens
  EXPECT_EQ(Sketch_GetGivenClass(given), 10);
  plain->givenIndex = 0;
  s->toolGivenCount = 1;
  EXPECT_EQ(Sketch_GetGivenClass(plain), 7);
  // The array is local to the test, so the sketch must not keep pointing to it.
  s->toolGivens = nullptr;
  s->toolGivenCount = 0;
}

TEST_F(SketchStateTest, RecomputeAllBumpsEveryObjectAndMarksTheAreas) {
  SketchObject* a = AddObject(s, kKindPoint, 11, {0, 0, 4, 4});
  SketchObject* b = AddObject(s, kKindPoint, 11, {50, 50, 54, 54});
  // Emptied first, because the all-dirty rectangle of a new sketch would hide which areas the call
  // adds.
  s->dirtyRect = kShortRectEmpty;
  Sketch_RecomputeAll(1);
  EXPECT_EQ(a->changeCounter, 1);
  EXPECT_EQ(b->changeCounter, 1);
  EXPECT_TRUE(Same(s->dirtyRect, {0, 0, 54, 54}));
}

TEST_F(SketchStateTest, TextStyleGoesToVisibleTextsAndTheirDefaults) {
  SketchObject* box = AddObject(s, kKindTextBox, 8, {0, 0, 40, 20});
  SketchObject* labelled = AddObject(s, kKindPoint, 11, {50, 50, 54, 54});
  SketchObject* unlabelled = AddObject(s, kKindPoint, 11, {60, 60, 64, 64});
  ShowLabel(labelled, {0, 0, 10, 10});
  for (SketchObject* o : {box, labelled, unlabelled}) {
    o->textStyle.pointSize = 12;
    Select(s, o);
  }

  // Fields left at zero change nothing: the sizes are still 12 when the size step below starts
  // from them.
  TextStyle bold{};
  bold.bold = 2;
  Sketch_ApplyTextStyle(&bold, 0, 0);
  EXPECT_EQ(box->textStyle.bold, 2);
  EXPECT_EQ(labelled->textStyle.bold, 2);
  EXPECT_EQ(unlabelled->textStyle.bold, 0);  // its label is not shown
  EXPECT_EQ(g_Prefs.defaultTextStyles[kLayoutTextBox].bold, 2);
  EXPECT_EQ(g_Prefs.defaultTextStyles[kLayoutLabel].bold, 2);
  EXPECT_TRUE(fake::GroupInvalidated(14));

  // One size step: the common new size becomes the default size.
  TextStyle none{};
  // The last argument is 1 here too, yet the common size still reaches the defaults; it holds back
  // only the style, as the italic case at the end shows.
  Sketch_ApplyTextStyle(&none, 1, 1);
  EXPECT_EQ(box->textStyle.pointSize, 14);
  EXPECT_EQ(g_Prefs.defaultTextStyles[kLayoutTextBox].pointSize, 14);
  EXPECT_EQ(g_Prefs.defaultTextStyles[kLayoutLabel].pointSize, 14);

  // Sizes that differ leave the defaults.
  box->textStyle.pointSize = 9;
  Sketch_ApplyTextStyle(&none, 1, 1);
  EXPECT_EQ(box->textStyle.pointSize, 10);
  // A step follows a scale of sizes, not a fixed amount: 12 to 14, 14 to 18, but 9 to 10.
  EXPECT_EQ(labelled->textStyle.pointSize, 18);
  EXPECT_EQ(g_Prefs.defaultTextStyles[kLayoutTextBox].pointSize, 14);

  // Defaults kept when asked.
  TextStyle italic{};
  italic.italic = 2;
  Sketch_ApplyTextStyle(&italic, 0, 1);
  EXPECT_EQ(g_Prefs.defaultTextStyles[kLayoutTextBox].italic, kStyleOff);
}

TEST_F(SketchStateTest, NewSketchCopiesTheDisplayPreferences) {
  g_Prefs.display.traceFading = 7;
  g_Prefs.display.colors[3] = 0x123456;
  Sketch* fresh = NewSketch();
  EXPECT_EQ(fresh->prefs.traceFading, 7);
  EXPECT_EQ(fresh->prefs.colors[3], 0x123456u);
  g_Prefs.display.traceFading = 0;
  EXPECT_EQ(fresh->prefs.traceFading, 7);  // a copy, not a view
  EXPECT_EQ(fresh->pageId, 0);
  EXPECT_EQ(fresh->redraw.sketch, fresh);
  EXPECT_FALSE(fresh->redraw.task.active);
  EXPECT_TRUE(Geom_RectIsEmpty(&fresh->traceBounds));
  EXPECT_EQ(fresh->printLayout.scalePercent, 100.0);
  EXPECT_EQ(fresh->labelCounters[1].number, 1);
}

TEST_F(SketchStateTest, NamesAreCopiedAndRetitleTheScriptView) {
  // The converted string is a temporary that dies with this statement, so the name read on the
  // next line must be the sketch's own copy.
  EXPECT_EQ(Sketch_SetName(s, fake::Cp1253("Σελίδα 1").c_str()), 0);
  EXPECT_EQ(fake::Utf8(s->name), "Σελίδα 1");
  EXPECT_EQ(Sketch_SetName(s, nullptr), 0);
  EXPECT_EQ(s->name, nullptr);
  // Clearing the name with null retitles the view as well, hence two entries.
  EXPECT_EQ(host.viewTitles, (std::vector<Sketch*>{s, s}));
}

}  // namespace
