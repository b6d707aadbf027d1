// The transformation commands: when they run, the images they make from the
// selection and the marks, one undo group for the whole command, the
// preview of the dialog, the alerts of invalid values and running out of
// memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/mem.h"
#include "engine/commands/xform_command.h"
#include "engine/doc/undo_replay.h"
#include "engine/kinds/xform.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "platform/status_hint.h"
#include "tests/engine/sketch/mark_test_util.h"

namespace {

// Command numbers for Xform_TransformCommand. The first three also match the page numbers used
// with kXformFieldPage below: page 0 chooses translation types from 20 to 29, page 1 rotation
// types from 31 to 33, and page 2 dilation types from 34.
enum : int32_t { kTranslate = 0, kRotate = 1, kDilate = 2, kReflect = 3 };

double Num(const XformParamBlock* b, int32_t i) {
  return Xform_FieldNumber(&b->fields[i]);
}
int32_t Chosen(const XformParamBlock* b, int32_t i) {
  return Xform_FieldChoice(&b->fields[i]);
}
// Copies the raw eight bytes of the double without converting, so v must be in the unit the block
// holds at that moment: the display unit while a dialog is open, radians for an angle between
// dialogs.
void SetNum(XformParamBlock* b, int32_t i, double v) {
  std::memcpy(b->fields[i].value, &v, 8);
}
// A choice uses only the first four of the eight value bytes. All eight are cleared first, so that
// nothing of an earlier, wider value stays behind the number.
void SetChosen(XformParamBlock* b, int32_t i, int32_t v) {
  std::memset(b->fields[i].value, 0, 8);
  std::memcpy(b->fields[i].value, &v, 4);
}

}  // namespace

// Runs whole commands against a fake dialog: a test marks and selects objects, queues a reply with
// Answer and calls Xform_TransformCommand. The queued edit runs while the preview is on show, so
// checks of the preview must sit inside it, and checks of the result come after the call.
class XformCommandTest : public MarkTest {
 protected:
  // The base set-up comes first because the preferences are written through sketch. With the units
  // fixed, the dialog's numbers are predictable: a stored quarter turn appears as 90, and a
  // distance keeps its value in pixels.
  void SetUp() override {
    MarkTest::SetUp();
    fake::Reset();
    sketch->prefs.angleUnit = 1;     // degrees
    sketch->prefs.distanceUnit = 0;  // pixels
  }

  // The block belongs to the sketch and outlives the dialog, so a value edited in one command is
  // the starting value of the next one.
  XformParamBlock* Block() { return &sketch->xform; }

  // The order of the arguments counts: the last one is the newest in the selection. Images are
  // made from the earliest to the newest, as the rotate test shows, whereas Selection() lists the
  // newest first.
  void Select(std::initializer_list<SketchObject*> objects) {
    Sel_Clear();
    for (SketchObject* o : objects) Sel_Add(o);
  }

  // The next dialog closes with OK (or Cancel) after edit changed its block.
  void Answer(int32_t ok, std::function<void(XformParamBlock*)> edit = nullptr) {
    fake::DialogAnswer a;
    a.result = ok;
    // The edit is copied into the reply and runs later, inside Xform_TransformCommand, so whatever
    // it captures by reference must live until that call returns. The apply callback is ignored; a
    // test that wants a new preview calls Xform_UpdatePreview itself.
    a.edit = [edit](void* record, HostApplyCallback) {
      if (edit) edit(static_cast<XformParamBlock*>(record));
    };
    fake::Fake().dialogAnswers.push_back(a);
  }

  std::vector<int32_t> AlertCodes() const {
    std::vector<int32_t> codes;
    for (const fake::Alert& a : fake::Fake().alerts) codes.push_back(a.code);
    return codes;
  }

  // Gives null for an index past the last parent, so a missing parent shows up as a failed
  // comparison and not as a read beyond the array.
  static SketchObject* Parent(SketchObject* o, uint16_t i) {
    uint16_t n = 0;
    SketchObject** parents = Obj_Parents(o, &n);
    return i < n ? parents[i] : nullptr;
  }

  // The objects added after `before`.
  std::vector<SketchObject*> Added(const std::vector<SketchObject*>& before) const {
    // Keeps the order of Objects(), so added[0] is the earliest of the new objects. An object that
    // has disappeared since the snapshot is not reported; tests that care about this compare the
    // whole of Objects() with before.
    std::vector<SketchObject*> added;
    for (SketchObject* o : Objects()) {
      bool old = false;
      for (SketchObject* b : before) old = old || b == o;
      if (!old) added.push_back(o);
    }
    return added;
  }
};

TEST_F(XformCommandTest, RotateMakesOneImagePerObjectAsOneUndoGroup) {
  SketchObject* p = Point(10, 0);
  SketchObject* s = Segment();
  SketchObject* c = Point(0, 0);
  ASSERT_EQ(Mark_Set(kMarkCentre, c, 0), 1);
  Select({p, s});
  const std::vector<SketchObject*> before = Objects();
  // Noted before the command runs, so that the test can tell whether a single undo leads back to
  // exactly this state.
  UndoRecord* undoBefore = sketch->undoNewestDone;

  Answer(1, [](XformParamBlock* b) {
    EXPECT_EQ(Chosen(b, kXformFieldDialogOpen), 1);
    EXPECT_NEAR(Num(b, kXformFieldRotationAngle), 90, 1e-9);  // shown in degrees
  });
  EXPECT_EQ(Xform_TransformCommand(kRotate), 0);
  ASSERT_EQ(fake::Fake().dialogs.size(), 1u);
  EXPECT_EQ(fake::Fake().dialogs[0].kind, 1);
  EXPECT_EQ(fake::Fake().dialogs[0].helpTopic, 3);

  const std::vector<SketchObject*> added = Added(before);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0]->type, kTypeRotateByFixedAngle);
  EXPECT_EQ(added[0]->kind, kKindPoint);
  EXPECT_EQ(Parent(added[0], 0), p);
  EXPECT_EQ(Parent(added[0], 1), c);
  EXPECT_EQ(added[1]->kind, s->kind);
  EXPECT_EQ(Parent(added[1], 0), s);
  // With y growing downwards, a counter-clockwise turn by t takes (10, 0) to (10 cos t, -10 sin
  // t). For 90 degrees that is (0, -10).
  EXPECT_NEAR(X(added[0]), 0, 1e-9);  // a quarter turn counter-clockwise: up the screen
  EXPECT_NEAR(Y(added[0]), -10, 1e-9);
  EXPECT_EQ(added[0]->colourState & kXformPreviewColourBit, 0);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{added[1], added[0]}));  // newest first
  // Back in radians between dialogs.
  EXPECT_NEAR(Num(Block(), kXformFieldRotationAngle), kGeomHalfPi, 1e-12);
  EXPECT_EQ(Chosen(Block(), kXformFieldDialogOpen), 0);

  // The preview was undone: one group holds the images.
  ASSERT_NE(sketch->undoNewestDone, undoBefore);
  // One undo must remove both images and bring back the earlier newest group. A group left over
  // from the preview would still be on the undo list here and fail the next check.
  EXPECT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(sketch->undoNewestDone, undoBefore);
  EXPECT_EQ(Objects(), before);
}

TEST_F(XformCommandTest, ThePreviewShowsDimmedImagesAndCancelRemovesThem) {
  SketchObject* p = Point(10, 0);
  SketchObject* c = Point(0, 0);
  Mark_Set(kMarkCentre, c, 0);
  Select({p});
  const std::vector<SketchObject*> before = Objects();
  // Filled in by the edit and checked after the command. If the dialog never opened, seen would
  // stay 0 and the test would fail instead of skipping the checks in the edit.
  size_t seen = 0;
  Answer(0, [&](XformParamBlock* b) {
    const std::vector<SketchObject*> shown = Added(before);
    seen = shown.size();
    // The check guards the index: with no preview image, shown[0] would read past the end of an
    // empty vector.
    if (seen == 1) {
      EXPECT_NE(shown[0]->colourState & kXformPreviewColourBit, 0);
      EXPECT_FALSE(Sel_IsSelected(shown[0]));
    }
    // Applying a new angle replaces the preview.
    SetNum(b, kXformFieldRotationAngle, 180);
    Xform_UpdatePreview(b);
    const std::vector<SketchObject*> again = Added(before);
    // A failing ASSERT here leaves only the lambda, not the test. One image, not two, shows that
    // the old preview went before the new one was made, and half a turn takes (10, 0) to (-10, 0).
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NEAR(X(again[0]), -10, 1e-9);
  });
  Xform_TransformCommand(kRotate);
  EXPECT_EQ(seen, 1u);
  EXPECT_EQ(Objects(), before);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{p}));
  // Nothing in the set-up leaves an undo group, so null means that neither the preview nor its
  // replacement left anything that the user could undo.
  EXPECT_EQ(sketch->undoNewestDone, nullptr);
  // The edited angle is kept, in radians.
  EXPECT_NEAR(Num(Block(), kXformFieldRotationAngle), 2 * kGeomHalfPi, 1e-12);
}

TEST_F(XformCommandTest, CommandsDoNothingWithoutSelectionAndReflectNeedsAMirror) {
  // This point exists but is not selected. Translate and rotate must then stop before they open a
  // dialog or show an alert.
  Point(10, 0);
  Xform_TransformCommand(kTranslate);
  Xform_TransformCommand(kRotate);
  EXPECT_TRUE(fake::Fake().dialogs.empty());
  EXPECT_TRUE(AlertCodes().empty());

  SketchObject* p = Point(5, 5);
  Select({p});
  const std::vector<SketchObject*> before = Objects();
  // Now there is something to transform but no segment selected or marked as mirror, so the
  // command ends with alert 105 and makes nothing.
  Xform_TransformCommand(kReflect);
  EXPECT_EQ(AlertCodes(), (std::vector<int32_t>{105}));
  EXPECT_EQ(Objects(), before);
}

TEST_F(XformCommandTest, ReflectUsesTheMirrorAndReusesItAsItsOwnImage) {
  SketchObject* p = Point(10, 10);
  SketchObject* mirror = Segment();  // along y = 0
  Select({p, mirror});
  const std::vector<SketchObject*> before = Objects();
  // No mirror was marked beforehand; the selected segment takes that role. Reflection has no
  // values to ask for, so it runs without a dialog, and (10, 10) goes to (10, -10).
  Xform_TransformCommand(kReflect);
  EXPECT_TRUE(fake::Fake().dialogs.empty());
  const std::vector<SketchObject*> added = Added(before);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]->type, kTypeReflection);
  EXPECT_EQ(Parent(added[0], 1), mirror);
  EXPECT_NEAR(Y(added[0]), -10, 1e-9);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{mirror, added[0]}));

  // Again: the same image is found, nothing new is made.
  Select({p});
  // Only p is selected this time, so the command relies on the mirror kept from the first run. The
  // existing reflection of p in that mirror is selected again, and the count of added objects
  // stays at one.
  Xform_TransformCommand(kReflect);
  EXPECT_EQ(Added(before).size(), 1u);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{added[0]}));
}

TEST_F(XformCommandTest, TheCentreAloneOrTheMirrorAloneCannotBeTransformed) {
  SketchObject* c = Point(0, 0);
  SketchObject* mirror = Segment();
  Mark_Set(kMarkCentre, c, 0);
  Mark_Set(kMarkMirror, mirror, 0);
  const std::vector<SketchObject*> before = Objects();
  // Each object here is a fixed point or line of its own transformation, so an image would be the
  // object itself. The two commands report this with alerts 120 and 121, in that order.
  Select({c});
  Answer(1);
  Xform_TransformCommand(kRotate);
  Select({mirror});
  Xform_TransformCommand(kReflect);
  EXPECT_EQ(AlertCodes(), (std::vector<int32_t>{120, 121}));
  EXPECT_EQ(Objects(), before);

  // Among other objects the centre is its own image.
  SketchObject* p = Point(10, 0);
  Select({c, p});
  Answer(1);
  Xform_TransformCommand(kDilate);
  const std::vector<SketchObject*> added = Added(before);
  // The snapshot before was taken ahead of p, so p counts as added[0] and its image as added[1].
  // The centre adds nothing but stays selected, since it stands for its own image.
  ASSERT_EQ(added.size(), 2u);  // p and its image
  EXPECT_EQ(added[1]->type, kTypeDilateByFixedRatio);
  EXPECT_NEAR(X(added[1]), 5, 1e-9);  // ratio 1/2
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{added[1], c}));
}

TEST_F(XformCommandTest, InvalidFixedValuesShowTheirAlertAndMakeNothing) {
  struct Case {
    int32_t command;
    int32_t field;
    double value;
    std::vector<int32_t> alerts;
    size_t images;
  };
  // Each row puts one value into one field and gives the alerts and the number of images expected.
  // Zero is refused as a rotation angle and as either part of a ratio, but accepted as the
  // direction of a translation.
  const Case cases[] = {
      {kRotate, kXformFieldRotationAngle, 0, {111}, 0},
      {kTranslate, kXformFieldPolarAngle, 0, {}, 1},  // a direction, not a rotation
      {kDilate, kXformFieldRatioNumerator, 0, {112}, 0},
      {kDilate, kXformFieldRatioDenominator, 0, {113}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.field);
    fake::Reset();
    Sel_Clear();
    SketchObject* c = Point(0, 0);
    Mark_Set(kMarkCentre, c, 0);
    SketchObject* p = Point(10, 0);
    Select({p});
    const std::vector<SketchObject*> before = Objects();
    // The command keeps edited values in the sketch's block, so a zero from one row would spoil
    // the next. The copy is put back at the end of each round, and it also supplies the distance
    // for the check below.
    const XformParamBlock saved = *Block();
    Answer(1, [&](XformParamBlock* b) { SetNum(b, k.field, k.value); });
    Xform_TransformCommand(k.command);
    EXPECT_EQ(AlertCodes(), k.alerts);
    const std::vector<SketchObject*> added = Added(before);
    ASSERT_EQ(added.size(), k.images);
    if (k.images) {
      EXPECT_EQ(added[0]->type, kTypeTranslateFixedPolar);
      EXPECT_NEAR(X(added[0]), 10 + Num(&saved, kXformFieldDistance), 1e-9);  // along the angle 0
      EXPECT_NEAR(Y(added[0]), 0, 1e-9);
    }
    *Block() = saved;
  }
}

TEST_F(XformCommandTest, TranslatingTheVectorsTailGivesItsHead) {
  SketchObject* tail = Point(0, 0);
  SketchObject* head = Point(30, 40);
  SketchObject* p = Point(1, 1);
  // Slot 3 takes the head of the vector and slot 4 its tail. The image lists them the other way
  // round, tail as parent 1 and head as parent 2. Filling both slots also switches the translation
  // to mode 2.
  Mark_Set(3, head, 0);
  Mark_Set(4, tail, 0);
  EXPECT_EQ(Xform_GetTranslationMode(), 2);
  Select({tail, p});
  const std::vector<SketchObject*> before = Objects();
  Answer(1);
  Xform_TransformCommand(kTranslate);
  const std::vector<SketchObject*> added = Added(before);
  // The vector is (30, 40). The tail moves onto the head, which already exists, so head serves as
  // its image and nothing is made for it. Only p gets a new point, at (31, 41).
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]->type, kTypeTranslateByVector);
  EXPECT_EQ(Parent(added[0], 1), tail);
  EXPECT_EQ(Parent(added[0], 2), head);
  EXPECT_NEAR(X(added[0]), 31, 1e-9);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{added[0], head}));
}

TEST_F(XformCommandTest, AMarkedSourceThatIsUndefinedAsksFirst) {
  SketchObject* c = Point(0, 0);
  Mark_Set(kMarkCentre, c, 0);
  SketchObject* angle = AngleMeasure();  // has no value yet
  ASSERT_EQ(Mark_Set(kMarkAngleMeasure, angle, 0), 1);
  EXPECT_EQ(Chosen(Block(), kXformFieldRotationSource), 1);
  SketchObject* p = Point(10, 0);
  const std::vector<SketchObject*> before = Objects();
  // The refusal comes first because it adds nothing, so the same snapshot serves the second round.
  // The answer doubles as the expected number of images: 0 after no, 1 after yes.
  for (int32_t yes : {0, 1}) {
    SCOPED_TRACE(yes);
    fake::Reset();
    fake::Fake().questionAnswers = {yes};
    Select({p});
    Answer(1);
    Xform_TransformCommand(kRotate);
    ASSERT_EQ(fake::Fake().questions.size(), 1u);  // the preview is quiet
    EXPECT_EQ(fake::Fake().questions[0].code, 114);
    const std::vector<SketchObject*> added = Added(before);
    ASSERT_EQ(added.size(), static_cast<size_t>(yes));
    if (yes) {
      EXPECT_EQ(added[0]->type, kTypeRotateByMeasuredAngle);
      EXPECT_EQ(Parent(added[0], 2), angle);
      // The image is made although the angle has no value. It counts as not existing for now and
      // stays tied to the measurement as its parent.
      EXPECT_EQ(added[0]->exists, 0);
    }
  }
}

TEST_F(XformCommandTest, ChooseTypeFollowsPageModeAndSources) {
  struct Case {
    int32_t page, mode, angle, distance, vertical;
    int32_t type;
  };
  // In mode 1 the type is 21, plus 1 for a marked vertical distance and 2 for a marked horizontal
  // one, so both give 24. In mode 0 a marked angle adds 1 to 25 and a marked distance adds 3. Page
  // 1 with a marked source but no marked angle has no type and gives -1.
  const Case cases[] = {
      {0, 2, 0, 0, 0, 20}, {0, 1, 0, 0, 0, 21}, {0, 1, 0, 0, 1, 22}, {0, 1, 0, 1, 0, 23},
      {0, 1, 0, 1, 1, 24}, {0, 0, 0, 0, 0, 25}, {0, 0, 1, 0, 0, 26}, {0, 0, 0, 1, 0, 28},
      {0, 0, 1, 1, 0, 29}, {1, 0, 0, 0, 0, 31}, {1, 0, 1, 0, 0, -1}, {2, 0, 0, 0, 0, 34},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    XformParamBlock b;
    Xform_InitParamBlock(&b);
    SetChosen(&b, kXformFieldPage, k.page);
    SetChosen(&b, kXformFieldTranslationMode, k.mode);
    SetChosen(&b, kXformFieldPolarAngleSource, k.angle);
    SetChosen(&b, kXformFieldRotationSource, k.angle);
    SetChosen(&b, kXformFieldDistanceSource, k.distance);
    SetChosen(&b, kXformFieldVerticalSource, k.vertical);
    EXPECT_EQ(Xform_ChooseType(&b), k.type);
  }
  // A marked angle measurement chooses the measured variants.
  Mark_Set(kMarkAngleMeasure, AngleMeasure(), 0);
  XformParamBlock b;
  Xform_InitParamBlock(&b);
  SetChosen(&b, kXformFieldPolarAngleSource, 1);
  // The block alone does not decide: the same angle source gave 26 before the measurement was
  // marked and gives 27 now. On page 1 the answer changes from -1 to 33 in the same way.
  EXPECT_EQ(Xform_ChooseType(&b), 27);
  SetChosen(&b, kXformFieldPage, 1);
  SetChosen(&b, kXformFieldRotationSource, 1);
  EXPECT_EQ(Xform_ChooseType(&b), 33);
}

TEST_F(XformCommandTest, BlockUnitsConvertBothWays) {
  sketch->prefs.distanceUnit = 1;  // centimetres
  XformParamBlock b;
  Xform_InitParamBlock(&b);
  SetNum(&b, kXformFieldDistance, 100);
  SetNum(&b, kXformFieldPolarAngle, -kGeomHalfPi);
  const XformParamBlock original = b;
  Xform_ConvertBlockUnits(0, &b, 1);
  EXPECT_NEAR(Num(&b, kXformFieldPolarAngle), -90, 1e-9);  // directed degrees
  // Resolution in pixels per inch times 1/2.54 gives pixels per centimetre. At a resolution of 96,
  // for example, that is about 37.8, and 100 pixels become about 2.65 cm.
  const double cm = 100 / (g_Prefs.resolution * 0.39370078740157477);
  EXPECT_NEAR(Num(&b, kXformFieldDistance), cm, 1e-9);
  // Compared exactly, because converting page 0 must not touch the rotation angle at all. The
  // fields converted there and back may differ by rounding and are compared with a tolerance.
  EXPECT_EQ(Num(&b, kXformFieldRotationAngle), kGeomHalfPi);  // not on this page
  Xform_ConvertBlockUnits(0, &b, 0);
  for (int32_t f : {kXformFieldPolarAngle, kXformFieldDistance, kXformFieldVerticalDistance}) {
    EXPECT_NEAR(Num(&b, f), Num(&original, f), 1e-9);
  }
  const XformParamBlock back = b;
  Xform_ConvertBlockUnits(2, &b, 1);  // a ratio has no unit
  EXPECT_EQ(std::memcmp(&b, &back, sizeof b), 0);
}

TEST_F(XformCommandTest, TranslationModeAndMarkChangesReachTheBlock) {
  Xform_SetTranslationMode(1);
  EXPECT_EQ(Xform_GetTranslationMode(), 1);
  Xform_SetTranslationMode(7);  // out of range: kept
  EXPECT_EQ(Xform_GetTranslationMode(), 1);
  Xform_OnMarkChanged(kMarkVector, kMarkSet);
  EXPECT_EQ(Xform_GetTranslationMode(), 2);
  EXPECT_EQ(Block()->fields[kXformFieldTranslationMode].a, 2);
  // Emptying the vector mark sets mode 0. The mode 1 that was chosen before the vector was marked
  // does not come back.
  Xform_OnMarkChanged(kMarkVector, kMarkEmpty);
  EXPECT_EQ(Xform_GetTranslationMode(), 0);
  EXPECT_EQ(Block()->fields[kXformFieldTranslationMode].a, 1);
  Xform_OnMarkChanged(14, kMarkSet);
  EXPECT_EQ(Chosen(Block(), kXformFieldRatioSource), 1);
  Xform_OnMarkChanged(10, kMarkRemoved1);
  EXPECT_EQ(Chosen(Block(), kXformFieldRatioSource), 0);
}

TEST_F(XformCommandTest, TwoDistancesMarkedInPolarModeMakeTheTranslationRectangular) {
  SketchObject* first = Distance();
  SketchObject* second = Distance();
  Select({first, second});
  // One call fills both slots from the two selected distances, even though only the second slot is
  // named, and then clears the selection.
  Xform_MarkSelection(kMarkDistance2);
  EXPECT_EQ(Xform_GetTranslationMode(), 1);
  EXPECT_EQ(Mark_SetObject(kMarkDistance1), first);  // the earlier selected is horizontal
  EXPECT_EQ(Mark_SetObject(kMarkDistance2), second);
  EXPECT_EQ(Sel_Count(), 0u);
}

TEST_F(XformCommandTest, OutOfMemoryLeavesTheConstructionAsItWas) {
  SketchObject* c = Point(0, 0);
  Mark_Set(kMarkCentre, c, 0);
  SketchObject* p = Point(10, 0);
  SketchObject* s = Segment();
  const std::vector<SketchObject*> before = Objects();
  bool succeeded = false;
  // Each round raises the call number given to the failing allocator, so the failure strikes at a
  // later step of the command. The loop ends with the first round that makes the images, and the
  // limit of 400 stops it if none does.
  for (int64_t fail = 0; fail < 400 && !succeeded; ++fail) {
    SCOPED_TRACE(fail);
    fake::Reset();
    Select({p, s});
    Answer(1);
    Mem_TestFailCalls(fail, -1);
    Xform_TransformCommand(kRotate);
    // Failures are switched off before the checks, so that the undo below and the next round's
    // selection have memory again.
    Mem_TestFailReset();
    const std::vector<SketchObject*> added = Added(before);
    if (added.empty()) {
      EXPECT_EQ(sketch->undoNewestDone, nullptr);
      continue;
    }
    // Either everything was made, as one group, or nothing.
    ASSERT_EQ(added.size(), 2u);
    succeeded = true;
    EXPECT_EQ(Undo_Command(0), 0);
    EXPECT_EQ(Objects(), before);
  }
  // Without this check the test would also pass if the command failed in every round.
  EXPECT_TRUE(succeeded);
}

TEST_F(XformCommandTest, ClickingTwoSegmentsInDilateMarksTheFirstAsNumerator) {
  SketchObject* c = Point(0, 0);
  Mark_Set(kMarkCentre, c, 0);
  SketchObject* p = Point(10, 0);
  SketchObject* first = Segment();
  SketchObject* second = Make(kTypeSegment, {Point(0, 5), Point(25, 5)});
  Select({p});
  Answer(1, [&](XformParamBlock* b) {
    EXPECT_EQ(Xform_PickFilter(first, b), 1);
    ASSERT_NE(Status_InstalledProvider(), nullptr);
    EXPECT_EQ(Status_InstalledProvider()->key, 36u);  // the segment prompt of group 16
    // Accepting takes two steps: Xform_PickAccept returns a function for the picked object, and
    // calling it with the block changes the marks. The first segment goes in as denominator; the
    // second click takes that place and moves the first to numerator.
    Xform_PickAccept(first, b)(b);
    EXPECT_EQ(Chosen(b, kXformFieldRatioSource), 0);  // one segment is no ratio yet
    EXPECT_EQ(Xform_PickFilter(first, b), 0);         // already the denominator
    EXPECT_EQ(Status_InstalledProvider(), nullptr);
    Xform_PickAccept(second, b)(b);
    EXPECT_EQ(Chosen(b, kXformFieldRatioSource), 1);
  });
  const std::vector<SketchObject*> before = Objects();
  Xform_TransformCommand(kDilate);
  EXPECT_EQ(Mark_SetObject(13), first);
  EXPECT_EQ(Mark_SetObject(12), second);
  const std::vector<SketchObject*> added = Added(before);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]->type, 35);
  EXPECT_EQ(Parent(added[0], 2), first);  // numerator, then denominator
  EXPECT_EQ(Parent(added[0], 3), second);
  EXPECT_NEAR(X(added[0]), 20, 1e-9);  // ratio 50 / 25
}

TEST_F(XformCommandTest, PickFilterRefusesWhatThePageCannotUse) {
  SketchObject* c = Point(0, 0);
  SketchObject* p = Point(10, 0);
  SketchObject* angle = AngleMeasure();
  SketchObject* distance = Distance();
  SketchObject* ratio = Measure();
  SketchObject* s = Segment();
  Mark_Set(kMarkCentre, c, 0);
  Select({p});
  Answer(0, [&](XformParamBlock* b) {
    struct Case {
      int32_t page;
      SketchObject* object;
      int32_t accepted;
    };
    // The point p is accepted on page 0 but refused on page 1, where it is the only selected
    // object. Angles suit pages 0 and 1, a distance only page 0, and a segment or ratio page 2.
    // Null is refused.
    const Case cases[] = {
        {0, p, 1},     {0, distance, 1}, {0, angle, 1}, {0, s, 0},     {0, nullptr, 0},
        {1, c, 0},  // the centre
        {1, p, 0},  // the only selected object
        {1, angle, 1}, {1, distance, 0}, {2, s, 1},     {2, ratio, 1}, {2, angle, 0},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.page);
      SetChosen(b, kXformFieldPage, k.page);
      EXPECT_EQ(Xform_PickFilter(k.object, b), k.accepted);
    }
    // A dimmed image of the preview cannot be picked.
    SetChosen(b, kXformFieldPage, 1);
    SketchObject* image = Objects().back();
    ASSERT_NE(image->colourState & kXformPreviewColourBit, 0);
    EXPECT_EQ(Xform_PickFilter(image, b), 0);
  });
  Xform_TransformCommand(kRotate);
  // Proves that the dialog opened, and with it that the checks inside the edit had a chance to
  // run.
  EXPECT_EQ(fake::Fake().dialogs.size(), 1u);
}

TEST_F(XformCommandTest, RotateByAMarkedAngleOfThreePoints) {
  SketchObject* c = Point(0, 0);
  Mark_Set(kMarkCentre, c, 0);
  SketchObject* a = Point(10, 0);
  SketchObject* v = Point(0, 0);
  SketchObject* b = Point(0, -10);  // a quarter turn counter-clockwise from a
  Select({a, v, b});
  // The three points are taken from the newest back, so slot 6 gets b and slot 8 gets a. The image
  // lists them from a to b again, as parents 2 and 4.
  Xform_MarkSelection(6);  // from the newest: b, then v, then a
  EXPECT_EQ(Mark_SetObject(8), a);
  EXPECT_EQ(Mark_SetObject(6), b);
  EXPECT_EQ(Chosen(Block(), kXformFieldRotationSource), 1);
  SketchObject* p = Point(20, 0);
  const std::vector<SketchObject*> before = Objects();
  Select({p});
  Answer(1);
  Xform_TransformCommand(kRotate);
  EXPECT_TRUE(fake::Fake().questions.empty());
  std::vector<SketchObject*> added = Added(before);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]->type, 32);
  EXPECT_EQ(Parent(added[0], 2), a);
  EXPECT_EQ(Parent(added[0], 4), b);
  EXPECT_NEAR(Y(added[0]), -20, 1e-9);

  // Coincident points give no angle: asked first.
  MovePoint(b, 0, 0);
  fake::Fake().questionAnswers = {0};
  SketchObject* q = Point(30, 0);
  Select({q});
  Answer(1);
  Xform_TransformCommand(kRotate);
  ASSERT_EQ(fake::Fake().questions.size(), 1u);
  EXPECT_EQ(fake::Fake().questions[0].code, 114);
  // One image from the first run plus the point q. The refused question added no second image.
  EXPECT_EQ(Added(before).size(), 2u);  // q only
}

TEST_F(XformCommandTest, AHiddenCentreIsShownAsItsOwnImageAndUndoHidesItAgain) {
  SketchObject* c = Point(0, 0);
  Mark_Set(kMarkCentre, c, 0);
  SketchObject* p = Point(10, 0);
  Select({c, p});
  // Hidden only after it was selected, so the command meets a centre that is selected and hidden
  // at once.
  Obj_ApplyHidden(c, kHiddenByUser, 0);
  const std::vector<SketchObject*> before = Objects();
  Answer(1);
  Xform_TransformCommand(kRotate);
  ASSERT_EQ(Added(before).size(), 1u);
  EXPECT_EQ(c->hiddenState, kHiddenShown);
  // Showing the centre and making the image of p belong to the same group, so a single undo
  // reverses both.
  EXPECT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(c->hiddenState, kHiddenByUser);
  EXPECT_EQ(Objects(), before);
}

// Taking the preview away undoes every change made since it was noted. When
// one of those steps cannot be undone for want of memory, the removal stops
// there with the memory alert, once, builds no new preview over the old one,
// and the next removal (here Cancel's, with memory back) finishes the job.
TEST_F(XformCommandTest, APreviewThatCannotBeUndoneStopsWithTheMemoryAlertAndGoesLater) {
  SketchObject* c = Point(0, 0);
  Mark_Set(kMarkCentre, c, 0);
  SketchObject* p = Point(10, 0);
  SketchObject* q = Point(40, 40);
  SketchObject* r = Point(80, 40);
  SketchObject* s = Make(kTypeSegment, {q, r});
  Select({p});
  std::vector<SketchObject*> before = Objects();
  size_t previewImages = 0;
  Answer(0, [&](XformParamBlock* b) {
    previewImages = Added(before).size();
    // A change on top of the preview: s deleted as one undo group.
    SketchObject* first = nullptr;
    SketchObject* last = nullptr;
    Undo_DetachForDelete(s, &first, &last);
    const UndoHeader header = {kUndoLabelDelete, kUndoFormFromSelection, 0, nullptr};
    ASSERT_EQ(Undo_RecordObjectChain(&header, first, 0), 0);
    // Then q's children list is filled up, so putting s back needs memory.
    uint16_t count = 0;
    // Each turn gives q one more child, until the value ObjList_GetCount returns is no longer
    // above the count, so the list is full. The new objects go into before as well, because they
    // are not undone and must still be there at the end.
    for (int32_t x = 100; ObjList_GetCount(q->children, &count) > count; x += 10) {
      SketchObject* end = Point(x, 90);
      before.push_back(end);
      before.push_back(Make(kTypeSegment, {q, end}));
    }
    const std::vector<SketchObject*> deleted = Objects();
    SetNum(b, kXformFieldRotationAngle, 180);
    // No allocation works and the lists' pool has no room left for q's
    // grown list.
    Mem_FreeReserve();
    // The reserve was given up first, since it could otherwise rescue a failed request. The
    // fillers then take lists of twice q's count until none fits, so the pool cannot hold a larger
    // list for q either.
    Mem_TestFailCalls(1, -1);
    std::vector<ObjList> fillers;
    for (ObjList h = 0; ObjList_New(2u * count, 0, &h);) fillers.push_back(h);
    Xform_UpdatePreview(b);
    // The order matters: the fillers make room in the pool, then allocation works again, and only
    // then can the reserve be taken back for the rest of the command.
    for (ObjList& h : fillers) ObjList_Free(&h);
    Mem_TestFailReset();
    Mem_AllocReserve();
    EXPECT_EQ(AlertCodes(), (std::vector<int32_t>{kErrOutOfMemory}));
    // Nothing was undone and no second preview was made.
    EXPECT_EQ(Objects(), deleted);
  });
  Xform_TransformCommand(kRotate);
  EXPECT_EQ(previewImages, 1u);
  EXPECT_EQ(AlertCodes(), (std::vector<int32_t>{kErrOutOfMemory}));
  // Everything is back (s at the end of the list, where undo puts it).
  std::vector<SketchObject*> now = Objects();
  std::vector<SketchObject*> was = before;
  // Undo puts s back at the end, so the order differs from the snapshot. Sorting both by address
  // compares just which objects are there.
  std::sort(now.begin(), now.end());
  std::sort(was.begin(), was.end());
  EXPECT_EQ(now, was);
  EXPECT_TRUE(Obj_IsInSketch(s));
  EXPECT_EQ(sketch->undoNewestDone, nullptr);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{p}));
}
