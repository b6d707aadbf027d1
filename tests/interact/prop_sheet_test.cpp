// The Properties sheet's controller through the fake host: which pages each
// kind of object gets, the page the sheet opens on, the Object and Label
// pages' load, apply and discard (hidden objects shown while the sheet is
// open, one undo step, a cleared label hidden), switching to a picked
// object with its pending edits applied, the title's fallbacks, and a
// build that runs out of memory.
#include "interact/prop_sheet.h"

#include <cstring>
#include <string>

#include "engine/doc/picking.h"
#include "engine/sketch/undo.h"
#include "interact/buttons.h"
#include "interact/cmd_state.h"
#include "measure/calc_object.h"
#include "measure/parameters.h"
#include "measure/values/measure.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/measure/calc_fixture.h"
#include "text/labels.h"

namespace {

class PropSheetTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    Doc_ActivateSketch();
  }
  void TearDown() override {
    CmdState_SetShiftState(0);
    DocFileTest::TearDown();
  }
  SketchObject* Button(int32_t action) {
    ButtonKindData d{action, 0, 0, 0, nullptr, 10, 10};
    ObjCreationStatus st = -1;
    SketchObject* b = Obj_Create(kTypeActionButton, &d, List({}), 0, 1, 0, &st);
    EXPECT_NE(b, nullptr);
    return b;
  }
  SketchObject* Calc(int32_t form) {
    ObjCreationStatus st = -1;
    SketchObject* o = calc_test::Create(kTypeCalculation, calc_test::Number(2), 0, form, &st);
    EXPECT_NE(o, nullptr);
    return o;
  }
  static std::string LabelOf(SketchObject* o) {
    int32_t n = 0;
    const char* text = Label_GetText(o, 0, &n);
    return text ? std::string(text, static_cast<size_t>(n)) : "";
  }
  // The next sheet: edit runs on its records as the user's editing would.
  void Answer(int32_t result, std::function<void(PropSheetRecord*)> edit = nullptr) {
    fake::DialogAnswer a;
    a.result = result;
    a.edit = [edit](void* record, HostApplyCallback) {
      if (edit) edit(static_cast<PropSheetRecord*>(record));
    };
    host.dialogAnswers.push_back(a);
  }
  static std::vector<int32_t> Pages(SketchObject* o) {
    std::vector<int32_t> pages;
    for (int32_t i = 0; i < kPropPageCount; ++i)
      if (PropSheet_PageApplies(o, i)) pages.push_back(i);
    return pages;
  }
};

// Pages by kind: a point and a segment get Object and Label; a distance
// also Value; a calculation Value but a function not; each action button
// exactly the tab of its action (a page link and a URL share one).
TEST_F(PropSheetTest, EachKindGetsItsPages) {
  SketchObject* a = Point(10, 10);
  SketchObject* b = Point(60, 10);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* d = Make(kTypeDistance, {a, b});
  ASSERT_TRUE(ab && d);
  EXPECT_EQ(Pages(a), (std::vector<int32_t>{kPropPageObject, kPropPageLabel}));
  EXPECT_EQ(Pages(ab), (std::vector<int32_t>{kPropPageObject, kPropPageLabel}));
  EXPECT_EQ(Pages(d), (std::vector<int32_t>{kPropPageObject, kPropPageLabel, kPropPageValue}));
  // A lone number is a parameter, with that tab too.
  EXPECT_EQ(
      Pages(Calc(kCalcExprCalculation)),
      (std::vector<int32_t>{kPropPageObject, kPropPageLabel, kPropPageValue, kPropPageParameter}));
  EXPECT_EQ(Pages(Calc(0)), (std::vector<int32_t>{kPropPageObject, kPropPageLabel}));
  const struct {
    int32_t action;
    int32_t page;
  } buttons[] = {
      {kButtonHide, kPropPageHideShow},     {kButtonShow, kPropPageHideShow},
      {kButtonAnimate, kPropPageAnimation}, {kButtonMove, kPropPageMove},
      {kButtonScroll, kPropPageScroll},     {kButtonLinkPage, kPropPageLink},
      {kButtonLinkUrl, kPropPageLink},      {kButtonPresentation, kPropPagePresentation},
  };
  for (const auto& c : buttons) {
    SCOPED_TRACE(c.action);
    SketchObject* button = Button(c.action);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(PropSheet_ButtonPageIndex(button), c.page);
    EXPECT_EQ(Pages(button), (std::vector<int32_t>{kPropPageObject, kPropPageLabel, c.page}));
  }
  EXPECT_EQ(PropSheet_PageApplies(a, -1), 0);
  EXPECT_EQ(PropSheet_PageApplies(a, kPropPageCount), 0);
  EXPECT_EQ(PropSheet_PageFieldCount(kPropPageAnimation), 14);
}

// A hidden point is shown while its sheet is open and hidden again by
// Cancel; OK with Hidden cleared shows it in one undo step, which hides it
// again. The sheet asked for a page the point lacks opens on Object.
TEST_F(PropSheetTest, AHiddenObjectIsShownWhileItsSheetIsOpen) {
  SketchObject* p = Point(20, 20);
  ASSERT_EQ(Obj_ApplyHidden(p, kHiddenByUser, 0), 0);
  int32_t seenHidden = -1;
  int32_t seenPage = -1;
  Answer(0, [&](PropSheetRecord* r) {
    seenHidden = p->hiddenState;
    seenPage = r->page;
    EXPECT_EQ(r->pages[kPropPageObject][kPropObjHidden].value.i, 1);
    EXPECT_EQ(r->pages[kPropPageValue], nullptr);
  });
  int32_t cancelled = -1;
  EXPECT_EQ(PropSheet_Run(p, kPropPageValue, &cancelled), 0);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(seenHidden, kHiddenShown);
  EXPECT_EQ(seenPage, kPropPageObject);
  EXPECT_EQ(p->hiddenState, kHiddenByUser);
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].kind, kDialogProperties);
  EXPECT_EQ(host.dialogs[0].flags, 1);  // picking

  Answer(1, [](PropSheetRecord* r) { r->pages[kPropPageObject][kPropObjHidden].value.i = 0; });
  EXPECT_EQ(PropSheet_Run(p, kPropPageObject, &cancelled), 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(p->hiddenState, kHiddenShown);
  EXPECT_EQ(doc->modified, 1);
  for (BoundField* f : g_PropSheet.pages) EXPECT_EQ(f, nullptr);
  ASSERT_EQ(Undo_Replay(1), kErrNone);
  EXPECT_EQ(p->hiddenState, kHiddenByUser);
  EXPECT_NE(Undo_Replay(1), kErrNone);
}

// The Label page: a new text becomes the user's label, shown; a cleared
// text hides the label on OK; selectable follows its box; the Object
// page's parents of a segment are its two points and a point has none.
TEST_F(PropSheetTest, TheLabelPageSetsClearsAndHidesTheLabel) {
  SketchObject* a = Point(10, 10);
  SketchObject* b = Point(60, 10);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  ASSERT_NE(ab, nullptr);
  uint16_t parents = 0;
  uint32_t pointParentsFlags = 0;
  Answer(1, [&](PropSheetRecord* r) {
    BoundField* o = r->pages[kPropPageObject];
    ObjList_GetCount(static_cast<ObjList>(o[kPropObjParents].value.i), &parents);
    EXPECT_EQ(o[kPropObjParents].flags, kFieldEnabled | kFieldShown);
    EXPECT_NE(o[kPropObjDescription].value.p, nullptr);
    o[kPropObjSelectable].value.i = 0;
    BoundField* l = r->pages[kPropPageLabel];
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l[kPropLabelUseCaption].value.i, 84);
    std::strcpy(static_cast<char*>(l[kPropLabelText].value.p), "s1");
    l[kPropLabelShown].value.i = 1;
  });
  ASSERT_EQ(PropSheet_Run(ab, kPropPageLabel), 1);
  EXPECT_EQ(parents, 2);
  EXPECT_EQ(LabelOf(ab), "s1");
  EXPECT_EQ(Label_IsShown(ab), 1);
  EXPECT_EQ(ab->selectable, 0);

  Answer(1, [&](PropSheetRecord* r) {
    EXPECT_EQ(r->page, kPropPageLabel);
    EXPECT_STREQ(static_cast<char*>(r->pages[kPropPageLabel][kPropLabelText].value.p), "s1");
    std::strcpy(static_cast<char*>(r->pages[kPropPageLabel][kPropLabelText].value.p), "   ");
  });
  ASSERT_EQ(PropSheet_RunCommand(0), 1);  // the remembered page, on the selected segment
  EXPECT_EQ(Label_IsShown(ab), 0);

  Answer(0, [&](PropSheetRecord* r) {
    pointParentsFlags = static_cast<uint32_t>(r->pages[kPropPageObject][kPropObjParents].flags);
  });
  PropSheet_Run(a, kPropPageObject);
  EXPECT_EQ(pointParentsFlags, static_cast<uint32_t>(kFieldShown));
}

// A pick while the sheet is open applies the first object's edits and
// loads the picked one on the Object tab, or with Shift on the tab shown
// when the new object has it; Cancel afterwards keeps the applied edits.
TEST_F(PropSheetTest, PickingAnotherObjectAppliesTheEditsAndSwitches) {
  SketchObject* a = Point(10, 10);
  SketchObject* b = Point(60, 10);
  for (int32_t shift : {0, 1}) {
    SCOPED_TRACE(shift);
    CmdState_SetShiftState(shift);
    int32_t pageAfter = -1;
    SketchObject* loaded = nullptr;
    Answer(0, [&](PropSheetRecord* r) {
      std::strcpy(static_cast<char*>(r->pages[kPropPageLabel][kPropLabelText].value.p),
                  shift ? "B" : "A");
      r->page = kPropPageLabel;  // the tab shown when the pick comes
      EXPECT_EQ(PropSheet_PickFilter(b, r), 1);
      PropPickApplyFn apply = PropSheet_PickAccept(b, r);
      ASSERT_NE(apply, nullptr);
      EXPECT_EQ(apply(r), 1);
      pageAfter = r->page;
      loaded = static_cast<SketchObject*>(r->pages[kPropPageObject][kPropObjObject].value.p);
    });
    int32_t cancelled = -1;
    EXPECT_EQ(PropSheet_Run(a, kPropPageLabel, &cancelled), 0);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(loaded, b);
    EXPECT_EQ(pageAfter, shift ? kPropPageLabel : kPropPageObject);
    EXPECT_EQ(LabelOf(a), shift ? "B" : "A");
  }
  EXPECT_EQ(Pick_Candidate(), nullptr);
}

// The title: type and label; over 45 characters the label alone; then the
// bare label.
TEST_F(PropSheetTest, TheTitleFallsBackToShorterForms) {
  SketchObject* p = Point(10, 10);
  char title[kPropLabelCapacity];
  ASSERT_EQ(Label_SetUserText(p, "A", 0), 0);
  PropSheet_Caption(p, title);
  EXPECT_EQ(fake::Utf8(title).rfind("Ιδιότητες ", 0), 0u) << fake::Utf8(title);
  EXPECT_NE(std::string(title).find('A'), std::string::npos);
  const std::string thirty(30, 'x');
  ASSERT_EQ(Label_SetUserText(p, thirty.c_str(), 0), 0);
  PropSheet_Caption(p, title);
  EXPECT_EQ(fake::Utf8(title), std::string("Ιδιότητες ") + thirty);
  const std::string fifty(50, 'y');
  ASSERT_EQ(Label_SetUserText(p, fifty.c_str(), 0), 0);
  PropSheet_Caption(p, title);
  EXPECT_EQ(std::string(title), fifty);
}

// The Value page of a distance: typing a label while the caption mode is
// untouched turns it to the current label, emptying it back to no name;
// OK stores the precision and the mode. A parameter's value is set with
// one undo step.
TEST_F(PropSheetTest, TheValuePageFollowsTheLabelAndStoresItsFields) {
  SketchObject* a = Point(10, 10);
  SketchObject* b = Point(60, 10);
  SketchObject* d = Make(kTypeDistance, {a, b});
  ASSERT_NE(d, nullptr);
  ValuePart* v = Measure_ValuePart(d);
  ASSERT_NE(v, nullptr);
  const int32_t initialMode = v->captionMode;
  ASSERT_NE(initialMode, kCaptionModeLabel);
  std::vector<int32_t> modes;
  Answer(1, [&](PropSheetRecord* r) {
    char* text = static_cast<char*>(r->pages[kPropPageLabel][kPropLabelText].value.p);
    BoundField* value = r->pages[kPropPageValue];
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value[kPropValueParameter].flags, 0);
    std::strcpy(text, "d");
    PropSheet_LiveApply(r);
    modes.push_back(value[kPropValueCaptionMode].value.i);
    std::strcpy(text, "  ");
    PropSheet_LiveApply(r);
    modes.push_back(value[kPropValueCaptionMode].value.i);
    value[kPropValuePrecision].value.i = 4;
  });
  ASSERT_EQ(PropSheet_Run(d, kPropPageValue), 1);
  EXPECT_EQ(modes, (std::vector<int32_t>{kCaptionModeLabel, kCaptionModeValueOnly}));
  EXPECT_EQ(v->precision, 4);
  EXPECT_EQ(v->captionMode, kCaptionModeValueOnly);

  SketchObject* k = Calc(kCalcExprCalculation);
  ASSERT_EQ(Param_IsParameter(k), 1);
  Answer(1, [&](PropSheetRecord* r) {
    BoundField* value = r->pages[kPropPageValue];
    EXPECT_EQ(value[kPropValueParameter].flags, kFieldEnabled | kFieldShown);
    EXPECT_EQ(value[kPropValueParameter].value.d, 2.0);
    value[kPropValueParameter].value.d = 7.5;
  });
  ASSERT_EQ(PropSheet_Run(k, kPropPageValue), 1);
  EXPECT_EQ(Param_GetValue(k), 7.5);
  ASSERT_EQ(Undo_Replay(1), kErrNone);
  EXPECT_EQ(Param_GetValue(k), 2.0);
}

// Running out of memory while the records are built opens no sheet,
// restores a hidden object and leaves no record behind.
TEST_F(PropSheetTest, ABuildOutOfMemoryOpensNothingAndCleansUp) {
  SketchObject* p = Point(10, 10);
  ASSERT_EQ(Obj_ApplyHidden(p, kHiddenByUser, 0), 0);
  const int64_t failures =
      ForEachFailingAllocation([&] { host.dialogAnswers.clear(); },
                               [&] {
                                 Answer(1);
                                 return PropSheet_Run(p, kPropPageLabel) == 1 ? 0 : 1;
                               },
                               [&](int32_t) {
                                 EXPECT_EQ(p->hiddenState, kHiddenByUser);
                                 EXPECT_EQ(host.dialogAnswers.size(), 1u);  // no sheet opened
                                 for (BoundField* f : g_PropSheet.pages) EXPECT_EQ(f, nullptr);
                               });
  EXPECT_GE(failures, 1);
}

}  // namespace
