// New Parameter and the Parameter dialog driven through the dialog's
// answers: a parameter made with a typed name, value and unit in one undo
// step (the proposed label given back when another is typed), values in
// exponent form that stay parameters, an existing parameter's value and
// name edited with the unit fixed, and undo and redo restoring the saved
// document byte for byte.
#include "interact/param_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/doc/undo_replay.h"
#include "engine/graph/obj_recompute.h"
#include "engine/sketch/selection.h"
#include "interact/func_commands.h"
#include "measure/parameters.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/measure/calc_fixture.h"
#include "text/labels.h"

namespace {

class ParamCommandsTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    page->visibleRect = {0, 0, 640, 480};
    page->prefs.angleUnit = kGeomAngleDegrees;
    page->prefs.distanceUnit = kGeomDistancePixels;
  }

  // The dialog answers once: `edit` sees the record as the dialog shows it
  // and changes it as the user does.
  void Answer(std::function<void(ParamDialogRecord*)> edit, int32_t ok = 1) {
    fake::DialogAnswer answer;
    answer.result = ok;
    answer.edit = [edit](void* record, HostApplyCallback) {
      if (edit) edit(static_cast<ParamDialogRecord*>(record));
    };
    host.dialogAnswers.push_back(answer);
  }
  static void Type(ParamDialogRecord* r, double value, const char* name, int32_t unit = -1) {
    r->fields[kParamFieldValue].value.d = value;
    if (name) std::strcpy(r->name, name);
    if (unit >= 0) r->fields[kParamFieldUnit].value.i = unit;
  }

  std::vector<SketchObject*> Made(const std::vector<SketchObject*>& before) const {
    std::vector<SketchObject*> made;
    for (SketchObject* o : Objects(page)) {
      if (std::find(before.begin(), before.end(), o) == before.end()) made.push_back(o);
    }
    return made;
  }
  static std::string TokensOf(const SketchObject* o) {
    const CalcObject* calc = Obj_KindRecord<CalcObject>(o);
    return calc_test::StripText(
        std::vector<CalcToken>(calc->tokens, calc->tokens + calc->tokenCount));
  }
  static std::string LabelOf(SketchObject* o) {
    int32_t n = 0;
    const char* text = Label_GetText(o, 0, &n);
    return text ? std::string(text, static_cast<size_t>(n)) : "";
  }
  std::string NextProposal() {
    LabelCounter counters[kLabelCounterCount];
    std::memcpy(counters, page->labelCounters, sizeof counters);
    char text[kLabelTextCapacity];
    Label_NextFromSequence(0, text);
    std::memcpy(page->labelCounters, counters, sizeof counters);
    return text;
  }
  SketchObject* NewParameter(double value, const char* name, int32_t unit = kParamUnitNone) {
    const std::vector<SketchObject*> before = Objects(page);
    Answer([=](ParamDialogRecord* r) { Type(r, value, name, unit); });
    EXPECT_EQ(Func_NewOrEdit(kFuncFlagParameter), 1);
    const std::vector<SketchObject*> made = Made(before);
    return made.size() == 1 ? made[0] : nullptr;
  }

  // Undo gives the bytes before back, redo the bytes after.
  void ExpectUndoAndRedo(const Bytes& before) {
    const Bytes after = Saved(doc);
    EXPECT_NE(after, before);
    ASSERT_EQ(Undo_Command(0), 0);
    EXPECT_TRUE(Saved(doc) == before) << "undo";
    ASSERT_EQ(Undo_Command(1), 0);
    EXPECT_TRUE(Saved(doc) == after) << "redo";
  }
};

// New Parameter shows a new parameter's record; the typed name, value and
// unit make an angle parameter, selected, in one undo step, and the
// proposed label goes back to its sequence.
TEST_F(ParamCommandsTest, NewParameterWithATypedNameAndUnit) {
  const std::string proposed = NextProposal();
  const Bytes before = Saved(doc);
  const std::vector<SketchObject*> objects = Objects(page);
  Answer([&](ParamDialogRecord* r) {
    EXPECT_EQ(r->fields[kParamFieldValue].type, kFieldReal);
    EXPECT_EQ(r->fields[kParamFieldValue].value.d, 1);
    EXPECT_EQ(std::string(static_cast<char*>(r->fields[kParamFieldName].value.p)), proposed);
    EXPECT_EQ(r->fields[kParamFieldName].p1, 256);
    EXPECT_EQ(r->fields[kParamFieldUnit].type, kFieldRadioGroup);
    EXPECT_EQ(r->fields[kParamFieldUnit].flags, kFieldEnabled | kFieldShown);
    EXPECT_EQ(r->fields[kParamFieldUnit].value.i, kParamUnitNone);
    EXPECT_EQ(r->fields[kParamFieldTitle].flags, 0);
    EXPECT_EQ(std::string(static_cast<char*>(r->fields[kParamFieldTitle].value.p)),
              fake::Cp1253("Νέα παράμετρος"));
    Type(r, 2.5, "k", kParamUnitAngle);
  });
  EXPECT_EQ(Func_NewOrEdit(kFuncFlagParameter), 1);
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].kind, kDialogParameter);
  EXPECT_EQ(host.dialogs[0].helpTopic, kHelpNewParameter);
  const std::vector<SketchObject*> made = Made(objects);
  ASSERT_EQ(made.size(), 1u);
  SketchObject* k = made[0];
  EXPECT_EQ(k->objClass, kClassAngleParameter);
  EXPECT_EQ(TokensOf(k), "2.5{deg}");
  EXPECT_DOUBLE_EQ(Param_GetValue(k), 2.5);
  EXPECT_EQ(Param_IsSingleNumber(k), 1);
  EXPECT_EQ(LabelOf(k), "k");
  EXPECT_EQ(Obj_KindRecord<CalcObject>(k)->value.captionMode, kCaptionModeLabel);
  EXPECT_TRUE(Sel_IsSelected(k));
  EXPECT_EQ(NextProposal(), proposed);
  // A full turn in steps of an eighth, as a new angle parameter animates.
  double lower, upper, change, period, increment;
  int32_t continuous, direction;
  Param_GetAnimationRange(k, &lower, &upper, &change, &period, &increment, &continuous, &direction,
                          0);
  EXPECT_DOUBLE_EQ(upper, 360);
  EXPECT_DOUBLE_EQ(increment, 5);
  ExpectUndoAndRedo(before);
}

// The proposed name kept takes the label from the sequence; values written
// with an exponent, negative ones too, stay parameters; Cancel makes
// nothing and gives the proposal back.
TEST_F(ParamCommandsTest, ExponentFormsStayParametersAndCancelMakesNothing) {
  const std::string proposed = NextProposal();
  const Bytes empty = Saved(doc);
  Answer([](ParamDialogRecord* r) { Type(r, 7, "z"); }, 0);
  EXPECT_EQ(Func_NewOrEdit(kFuncFlagParameter), 0);
  EXPECT_TRUE(Saved(doc) == empty);
  EXPECT_EQ(NextProposal(), proposed);

  struct Case {
    double value;
    int32_t unit;
    const char* tokens;
  };
  const Case cases[] = {
      {1e-5, kParamUnitNone, "1*10^~5"},
      {-2.5e-10, kParamUnitNone, "~2.5*10^~10"},
      {3e20, kParamUnitDistance, "3{px}*10^20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tokens);
    const std::string name = NextProposal();
    SketchObject* p = NewParameter(c.value, nullptr, c.unit);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(TokensOf(p), c.tokens);
    EXPECT_EQ(Param_IsSingleNumber(p), 1);
    EXPECT_EQ(Param_IsParameter(p), 1);
    EXPECT_DOUBLE_EQ(Param_GetValue(p), c.value);
    EXPECT_EQ(LabelOf(p), name);
    EXPECT_NE(NextProposal(), name);
  }
  EXPECT_EQ(page->lastObject->objClass, kClassDistanceParameter);
}

// Editing: the dialog shows the parameter's name and value with its unit
// fixed; a new value is one undo step that the calculations using it
// follow, and a value in exponent form keeps it a parameter.
TEST_F(ParamCommandsTest, EditingAParameterRecordsItsValue) {
  SketchObject* a = NewParameter(3, "a");
  ASSERT_NE(a, nullptr);
  ObjCreationStatus status = -1;
  SketchObject* twice =
      calc_test::Create(kTypeCalculation, "$0*2", List({a}), kCalcExprCalculation, &status);
  ASSERT_NE(twice, nullptr);
  Obj_Recompute(twice, nullptr, 1);
  const Bytes before = Saved(doc);
  Answer([](ParamDialogRecord* r) {
    EXPECT_EQ(std::string(r->name), "a");
    EXPECT_EQ(r->fields[kParamFieldValue].value.d, 3);
    EXPECT_EQ(r->fields[kParamFieldUnit].flags, 0);
    EXPECT_EQ(std::string(static_cast<char*>(r->fields[kParamFieldTitle].value.p)),
              fake::Cp1253("Επεξεργασία τιμής παραμέτρου"));
    r->fields[kParamFieldValue].value.d = -0.000001;
  });
  EXPECT_EQ(Param_RunDialog(a, nullptr, nullptr, 0), 1);
  EXPECT_EQ(host.dialogs.back().helpTopic, kHelpEditParameter);
  EXPECT_EQ(TokensOf(a), "~1*10^~6");
  EXPECT_EQ(Param_IsSingleNumber(a), 1);
  EXPECT_EQ(a->objClass, kClassParameter);
  EXPECT_DOUBLE_EQ(Param_GetValue(a), -0.000001);
  EXPECT_DOUBLE_EQ(Param_GetValue(twice), -0.000002);
  ExpectUndoAndRedo(before);
  ASSERT_EQ(Undo_Command(0), 0);
  EXPECT_DOUBLE_EQ(Param_GetValue(twice), 6);

  // A new name only: the label changes, no undo step is added.
  Answer([](ParamDialogRecord* r) { std::strcpy(r->name, "b"); });
  const Bytes undone = Saved(doc);
  EXPECT_EQ(Param_RunDialog(a, nullptr, nullptr, 0), 1);
  EXPECT_EQ(LabelOf(a), "b");
  EXPECT_DOUBLE_EQ(Param_GetValue(a), 3);
  // Cancel and a calculation that is no parameter change nothing.
  Answer([](ParamDialogRecord* r) { r->fields[kParamFieldValue].value.d = 9; }, 0);
  EXPECT_EQ(Param_RunDialog(a, nullptr, nullptr, 0), 0);
  EXPECT_DOUBLE_EQ(Param_GetValue(a), 3);
  const size_t runs = host.dialogs.size();
  EXPECT_EQ(Param_RunDialog(twice, nullptr, nullptr, 0), 0);
  EXPECT_EQ(host.dialogs.size(), runs);
}

// The class follows the constant's unit; the defaults come back when the
// class changes or a reset is asked; forced, an unlabelled parameter gets
// the next label of its sequence; a generated caption becomes the label.
TEST_F(ParamCommandsTest, RefreshKindFollowsTheConstant) {
  SketchObject* p = NewParameter(10, nullptr, kParamUnitDistance);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->objClass, kClassDistanceParameter);
  Param_SetAnimationRange(p, {-5, 5, 2, 1, 3, 1, 0});
  p->objClass = kClassParameter;
  Obj_KindRecord<CalcObject>(p)->value.captionMode = kCaptionModeGenerated;
  Param_RefreshKind(p, 0, 0);
  EXPECT_EQ(p->objClass, kClassDistanceParameter);
  EXPECT_EQ(Obj_KindRecord<CalcObject>(p)->value.captionMode, kCaptionModeLabel);
  double lower, upper, change, period, increment;
  int32_t continuous, direction;
  auto range = [&] {
    Param_GetAnimationRange(p, &lower, &upper, &change, &period, &increment, &continuous,
                            &direction, 0);
  };
  range();
  EXPECT_DOUBLE_EQ(lower, 0);  // the class changed: the defaults
  Param_SetAnimationRange(p, {-5, 5, 2, 1, 3, 1, 0});
  Param_RefreshKind(p, 0, 0);
  range();
  EXPECT_DOUBLE_EQ(lower, -5);  // same class: kept
  Param_RefreshKind(p, 0, 1);
  range();
  EXPECT_DOUBLE_EQ(lower, 0);
  EXPECT_DOUBLE_EQ(upper, 100);

  Label_Free(p);
  p->label.state = 0;
  const std::string next = NextProposal();
  Param_RefreshKind(p, 1, 0);
  EXPECT_EQ(p->label.state, kLabelStateSequence);
  EXPECT_EQ(LabelOf(p), next);
}

// Memory running out anywhere in New Parameter or in an edit of a value
// leaves the document as it was and the proposal where it was.
TEST_F(ParamCommandsTest, OutOfMemoryChangesNothing) {
  const Bytes empty = Saved(doc);
  const std::string proposed = NextProposal();
  const int64_t made = ForEachFailingAllocation(
      [&] { Answer([](ParamDialogRecord* r) { Type(r, 1e-7, "q", kParamUnitDistance); }); },
      [&] { return Func_NewOrEdit(kFuncFlagParameter) == 1 ? 0 : 1; },
      [&](int32_t) {
        host.dialogAnswers.clear();
        EXPECT_TRUE(Saved(doc) == empty);
        EXPECT_EQ(NextProposal(), proposed);
      });
  EXPECT_GT(made, 0);
  SketchObject* q = page->lastObject;
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(LabelOf(q), "q");
  EXPECT_EQ(Param_IsSingleNumber(q), 1);

  const Bytes before = Saved(doc);
  const int64_t edits =
      ForEachFailingAllocation([] {}, [&] { return Param_SetValueWithUndo(q, 2.5) == 0 ? 0 : 1; },
                               [&](int32_t) {
                                 EXPECT_DOUBLE_EQ(Param_GetValue(q), 1e-7);
                                 EXPECT_TRUE(Saved(doc) == before);
                               });
  EXPECT_GT(edits, 0);
  EXPECT_DOUBLE_EQ(Param_GetValue(q), 2.5);
}

}  // namespace
