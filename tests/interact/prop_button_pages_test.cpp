// The action-button pages of the Properties sheet through the fake host:
// each page loads the button's settings into its fields and applies edited
// fields on OK (Cancel leaves the button alone): hide/show kinds and option
// bits, move speeds, scroll places, presentation times (clamped, rounded)
// and their one-target form, links to pages and addresses (ordinals of
// target buttons, fresh ids, the default address), and the Animation page's
// working copy of the settings and its live apply.
#include "interact/prop_button_pages.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "engine/base/mem.h"
#include "engine/doc/doc.h"
#include "engine/graph/obj_destroy.h"
#include "interact/anim_settings.h"
#include "interact/buttons.h"
#include "interact/motion.h"
#include "interact/prop_sheet.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/engine/base/mem_fixture.h"
#include "text/labels.h"

namespace {

class PropButtonPagesTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    Doc_ActivateSketch();
  }
  SketchObject* Button(int32_t action, std::initializer_list<SketchObject*> targets,
                       int16_t option = 0, int16_t second = 0, const char* url = nullptr) {
    ButtonKindData d{action, 0, option, second, nullptr, 10, 10};
    if (url) {
      d.url = static_cast<char*>(Mem_Alloc(std::strlen(url) + 1, 0));
      std::memcpy(d.url, url, std::strlen(url) + 1);
    }
    ObjCreationStatus st = -1;
    SketchObject* b = Obj_Create(kTypeActionButton, &d, List(targets), 0, 1, 0, &st);
    EXPECT_NE(b, nullptr);
    return b;
  }
  static ButtonObject* B(SketchObject* o) { return reinterpret_cast<ButtonObject*>(o); }
  // Runs the sheet on the button at its page; edit sees the page's fields
  // as loaded and changes them as the user would.
  int32_t Run(SketchObject* button, int32_t result, const std::function<void(BoundField*)>& edit) {
    const int32_t page = PropSheet_ButtonPageIndex(button);
    fake::DialogAnswer a;
    a.result = result;
    a.edit = [page, edit](void* record, HostApplyCallback) {
      BoundField* f = static_cast<PropSheetRecord*>(record)->pages[page];
      ASSERT_NE(f, nullptr);
      edit(f);
    };
    host.dialogAnswers.push_back(a);
    return PropSheet_Run(button, page);
  }
  // A second page holding the buttons, in construction order.
  Sketch* SecondPage(const std::function<void()>& build) {
    EXPECT_EQ(Doc_AddNewPage(doc, nullptr, kDocCollectionPages, nullptr), 0);
    Sketch* other = Doc_GetPage(doc, 1);
    Sketch* previous = nullptr;
    Doc_SetCurrentSketch(other, &previous);
    build();
    Doc_SetCurrentSketch(previous, nullptr);
    return other;
  }
};

// Loading: toggle wins over the kind; applying: the radio gives the kind
// (a toggle follows its targets: all hidden makes it a show button) and the
// check boxes the option bits.
TEST_F(PropButtonPagesTest, HideShowKindsAndOptionBits) {
  const struct {
    int32_t action;
    int16_t option;
    int32_t loadedRadio, loadedSelect, loadedFade;
    int32_t radio, select, fade;
    int32_t wantAction;
    int16_t wantOption;
  } cases[] = {
      {kButtonShow, 0, 0, 0, 0, 1, 1, 0, kButtonHide, kButtonSelectShown},
      {kButtonHide, kButtonFade, 1, 0, 1, 0, 0, 0, kButtonShow, 0},
      {kButtonHide, kButtonToggle | kButtonSelectShown, 2, 1, 0, 2, 1, 1, kButtonShow,
       kButtonToggle | kButtonSelectShown | kButtonFade},
      {kButtonShow, kButtonToggle, 2, 0, 0, 1, 0, 1, kButtonHide, kButtonFade},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.action << " " << c.option << " -> " << c.radio);
    SketchObject* p = Point(40, 40);
    ASSERT_EQ(Obj_ApplyHidden(p, kHiddenByUser, 0), 0);
    SketchObject* button = Button(c.action, {p}, c.option);
    ASSERT_EQ(Run(button, 1,
                  [&](BoundField* f) {
                    EXPECT_EQ(f[kPropHideShowAction].value.i, c.loadedRadio);
                    EXPECT_EQ(f[kPropHideShowSelect].value.i, c.loadedSelect);
                    EXPECT_EQ(f[kPropHideShowFade].value.i, c.loadedFade);
                    f[kPropHideShowAction].value.i = c.radio;
                    f[kPropHideShowSelect].value.i = c.select;
                    f[kPropHideShowFade].value.i = c.fade;
                  }),
              1);
    EXPECT_EQ(B(button)->actionKind, c.wantAction);
    EXPECT_EQ(B(button)->option, c.wantOption);
  }
}

// Move: the speed is the option word, the radio bit 0 of the second word;
// scroll: the place is the option word. Cancel changes nothing.
TEST_F(PropButtonPagesTest, MoveAndScrollWords) {
  SketchObject* p = Point(10, 10);
  SketchObject* q = Point(90, 90);
  SketchObject* move = Button(kButtonMove, {p, q}, 1, kButtonMoveToFirstPlace);
  ASSERT_EQ(Run(move, 0,
                [](BoundField* f) {
                  EXPECT_EQ(f[kPropMoveSpeed].value.i, 1);
                  EXPECT_EQ(f[kPropMoveToFirst].value.i, 1);
                  f[kPropMoveSpeed].value.i = 2;
                }),
            0);
  EXPECT_EQ(B(move)->option, 1);
  ASSERT_EQ(Run(move, 1,
                [](BoundField* f) {
                  f[kPropMoveSpeed].value.i = kButtonMoveAtOnce;
                  f[kPropMoveToFirst].value.i = 0;
                }),
            1);
  EXPECT_EQ(B(move)->option, kButtonMoveAtOnce);
  EXPECT_EQ(B(move)->second, 0);

  SketchObject* scroll = Button(kButtonScroll, {p}, 0);
  ASSERT_EQ(Run(scroll, 1,
                [](BoundField* f) {
                  EXPECT_EQ(f[kPropScrollCentre].value.i, 0);
                  EXPECT_EQ(f[kPropScrollCentre].flags, kFieldEnabled | kFieldShown);
                  f[kPropScrollCentre].value.i = 1;
                }),
            1);
  EXPECT_EQ(B(scroll)->option, 1);
}

// One target: no sequence choice and "end with the first" loaded; times
// are clamped to 0..300 seconds (not a number counts as 0) and stored in
// rounded tenths; in sequence the pause is the time.
TEST_F(PropButtonPagesTest, PresentationOptionsAndTimes) {
  SketchObject* a = Button(kButtonScroll, {Point(10, 10)});
  SketchObject* b = Button(kButtonScroll, {Point(20, 10)});
  SketchObject* single = Button(kButtonPresentation, {a}, 0, 20);
  ASSERT_EQ(Run(single, 0,
                [](BoundField* f) {
                  EXPECT_EQ(f[kPropPresentSequence].flags, 0);
                  EXPECT_EQ(f[kPropPresentSequence].value.i, 0);
                  EXPECT_EQ(f[kPropPresentEnd].value.i, 1);
                  EXPECT_EQ(f[kPropPresentEndSeconds].value.d, 2.0);
                }),
            0);

  const struct {
    double seconds;
    int16_t tenths;
  } times[] = {{400, 3000}, {-5, 0}, {1.26, 13}, {NAN, 0}, {300, 3000}, {0.04, 0}};
  for (const auto& t : times) {
    SCOPED_TRACE(t.seconds);
    SketchObject* timed = Button(kButtonPresentation, {a, b}, kPresentEndWithFirst, 50);
    ASSERT_EQ(Run(timed, 1,
                  [&](BoundField* f) {
                    EXPECT_EQ(f[kPropPresentSequence].flags, kFieldEnabled | kFieldShown);
                    EXPECT_EQ(f[kPropPresentEnd].value.i, 1);
                    EXPECT_EQ(f[kPropPresentEndSeconds].value.d, 5.0);
                    EXPECT_EQ(f[kPropPresentPauseSeconds].value.d, 0.0);
                    f[kPropPresentEnd].value.i = 2;
                    f[kPropPresentEndSeconds].value.d = t.seconds;
                    f[kPropPresentDeselect].value.i = 1;
                    f[kPropPresentEraseTraces].value.i = 1;
                  }),
              1);
    EXPECT_EQ(B(timed)->option, kPresentEndAfterTime | kPresentDeselect | kPresentEraseTraces);
    EXPECT_EQ(B(timed)->second, t.tenths);
  }

  SketchObject* sequence = Button(kButtonPresentation, {a, b}, kPresentInSequence, 15);
  ASSERT_EQ(Run(sequence, 1,
                [](BoundField* f) {
                  EXPECT_EQ(f[kPropPresentSequence].value.i, 1);
                  EXPECT_EQ(f[kPropPresentEndSeconds].value.d, 10.0);
                  EXPECT_EQ(f[kPropPresentPauseSeconds].value.d, 1.5);
                  f[kPropPresentStopMotions].value.i = 1;
                  f[kPropPresentPauseSeconds].value.d = 2.5;
                  f[kPropPresentEnd].value.i = 2;  // hidden in sequence: not stored
                }),
            1);
  EXPECT_EQ(B(sequence)->option, kPresentInSequence | kPresentStopMotions);
  EXPECT_EQ(B(sequence)->second, 25);

  // Back to all at once: the end time is the time again.
  ASSERT_EQ(Run(sequence, 1,
                [](BoundField* f) {
                  f[kPropPresentSequence].value.i = 0;
                  f[kPropPresentEnd].value.i = 0;
                  f[kPropPresentEndSeconds].value.d = 7;
                }),
            1);
  EXPECT_EQ(B(sequence)->option, kPresentStopMotions);
  EXPECT_EQ(B(sequence)->second, 70);
}

// A running presentation whose sequence choice changes is stopped; one
// whose choice stays runs on.
TEST_F(PropButtonPagesTest, ChangingARunningPresentationsOrderStopsIt) {
  SketchObject* hideA = Button(kButtonHide, {Point(100, 100)});
  SketchObject* hideB = Button(kButtonHide, {Point(150, 100)});
  SketchObject* sequence = Button(kButtonPresentation, {hideA, hideB}, kPresentInSequence, 10);
  ASSERT_EQ(Button_Perform(sequence), kErrNone);
  ASSERT_EQ(Button_IsRunning(sequence), 1);  // waits a second before the next
  ASSERT_EQ(Run(sequence, 1, [](BoundField* f) { f[kPropPresentDeselect].value.i = 1; }), 1);
  EXPECT_EQ(Button_IsRunning(sequence), 1);
  ASSERT_EQ(Run(sequence, 1, [](BoundField* f) { f[kPropPresentSequence].value.i = 0; }), 1);
  EXPECT_EQ(Button_IsRunning(sequence), 0);
  EXPECT_EQ(B(sequence)->option & kPresentInSequence, 0);
}

// A one-page document offers no page; a URL starts from the default
// address; leaving the default while linking to a page keeps no URL, and a
// typed address makes a link to it.
TEST_F(PropButtonPagesTest, LinksInAOnePageDocument) {
  SketchObject* link = Button(kButtonLinkUrl, {});
  ASSERT_EQ(Run(link, 1,
                [](BoundField* f) {
                  EXPECT_EQ(f[kPropLinkToUrl].value.i, 1);
                  EXPECT_EQ(f[kPropLinkPage].flags, 0);
                  EXPECT_EQ(f[kPropLinkTarget].flags, 0);
                  EXPECT_EQ(f[kPropLinkPage].value.i, 0);
                  ASSERT_NE(f[kPropLinkUrl].value.p, nullptr);
                  EXPECT_STREQ(static_cast<char*>(f[kPropLinkUrl].value.p), kPropLinkDefaultUrl);
                  Mem_Free(f[kPropLinkUrl].value.p);
                  const char typed[] = "https://example.org/a";
                  f[kPropLinkUrl].value.p = Mem_Alloc(sizeof typed, 0);
                  std::memcpy(f[kPropLinkUrl].value.p, typed, sizeof typed);
                }),
            1);
  EXPECT_EQ(B(link)->actionKind, kButtonLinkUrl);
  ASSERT_NE(B(link)->url, nullptr);
  EXPECT_STREQ(B(link)->url, "https://example.org/a");

  SketchObject* toPage = Button(kButtonLinkUrl, {});
  ASSERT_EQ(Run(toPage, 1, [](BoundField* f) { f[kPropLinkToUrl].value.i = 0; }), 1);
  EXPECT_EQ(B(toPage)->actionKind, kButtonLinkPage);
  EXPECT_EQ(B(toPage)->url, nullptr);
}

// Target buttons are counted on their page in construction order, link
// buttons left out: a linked button's id gives its ordinal on load, and a
// chosen target without an id gets one more than the page's largest.
TEST_F(PropButtonPagesTest, LinksToAButtonOnAnotherPage) {
  SketchObject* first = nullptr;
  SketchObject* second = nullptr;
  SketchObject* third = nullptr;
  Sketch* other = SecondPage([&] {
    first = Button(kButtonScroll, {});
    Button(kButtonLinkUrl, {});  // not counted
    second = Button(kButtonPresentation, {});
    third = Button(kButtonShow, {});
    B(first)->buttonId = 4;
  });
  ASSERT_EQ(PropSheet_LinkTargetCount(other), 3);
  ASSERT_EQ(PropSheet_LinkTargetAt(other, 2), second);
  EXPECT_EQ(PropSheet_LinkTargetAt(other, 4), nullptr);

  SketchObject* link = Button(kButtonLinkPage, {}, 0, 4);
  B(link)->targetPage = static_cast<int16_t>(other->pageId);
  ASSERT_EQ(Run(link, 1,
                [](BoundField* f) {
                  EXPECT_EQ(f[kPropLinkToUrl].value.i, 0);
                  EXPECT_EQ(f[kPropLinkPage].flags, kFieldEnabled | kFieldShown);
                  EXPECT_EQ(f[kPropLinkPage].value.i, 2);
                  EXPECT_EQ(f[kPropLinkTarget].value.i, 1);
                  f[kPropLinkTarget].value.i = 3;
                }),
            1);
  EXPECT_EQ(B(third)->buttonId, 5);
  EXPECT_EQ(B(link)->second, 5);
  EXPECT_EQ(B(link)->targetPage, static_cast<int16_t>(other->pageId));
  EXPECT_EQ(B(link)->url, nullptr);  // the default address is not kept

  // No target: the id goes; a page link to the front page counts as none.
  ASSERT_EQ(Run(link, 1,
                [](BoundField* f) {
                  EXPECT_EQ(f[kPropLinkTarget].value.i, 3);
                  f[kPropLinkTarget].value.i = 0;
                }),
            1);
  EXPECT_EQ(B(link)->second, 0);
  B(link)->targetPage = static_cast<int16_t>(page->pageId);
  ASSERT_EQ(Run(link, 0, [](BoundField* f) { EXPECT_EQ(f[kPropLinkPage].value.i, 0); }), 0);
}

// The Animation page edits a copy of the settings: Cancel leaves the
// button's list, OK puts the edited copy in its place; the live apply
// stores the shown target's fields and answers whether the page must
// reload (its target's choices changed).
TEST_F(PropButtonPagesTest, TheAnimationPageEditsACopyOfTheSettings) {
  SketchObject* p = Point(30, 30);
  Sel_Clear();
  Sel_Add(p);
  fake::DialogAnswer a;
  a.result = 1;
  host.dialogAnswers.push_back(a);  // the new button's own sheet
  ASSERT_EQ(Cmd_CreateActionButton(kButtonAnimate), 1);
  SketchObject* button = page->lastObject;
  ASSERT_EQ(button->kind, kKindButton);
  const ObjList kept = button->data;
  const uint32_t before = ObjList_GetWord(kept, 1);

  ASSERT_EQ(Run(button, 0,
                [&](BoundField* f) {
                  EXPECT_NE(static_cast<ObjList>(f[kAnimFieldSettings].value.i), kept);
                  EXPECT_EQ(static_cast<ObjList>(f[kAnimFieldTargets].value.i), button->parents);
                  EXPECT_EQ(f[kAnimFieldSelected].value.i, 1);
                  EXPECT_EQ(f[kAnimFieldSelected].p1, 1);
                  EXPECT_EQ(f[kAnimFieldShown].value.i, 1);
                  f[kAnimFieldSpeedPreset].value.i = 2;
                  EXPECT_EQ(PropSheet_LiveApply(&g_PropSheet), 0);
                }),
            0);
  EXPECT_EQ(button->data, kept);
  EXPECT_EQ(ObjList_GetWord(kept, 1), before);

  // On a segment a point goes back and forth, once only unavailable:
  // forwards offers it, so the page must reload.
  SketchObject* ab = Make(kTypeSegment, {Point(100, 100), Point(200, 100)});
  SketchObject* on = Make(kTypePointOnPath, {ab}, Doubles({0.5}));
  Sel_Clear();
  Sel_Add(on);
  host.dialogAnswers.push_back(a);
  ASSERT_EQ(Cmd_CreateActionButton(kButtonAnimate), 1);
  SketchObject* bouncing = page->lastObject;
  ASSERT_EQ(Run(bouncing, 0,
                [](BoundField* f) {
                  EXPECT_EQ(f[kAnimFieldDirection].value.i, kAnimBackAndForth);
                  EXPECT_EQ(f[kAnimFieldOnce].flags, kFieldShown);
                  f[kAnimFieldDirection].value.i = kAnimForward;
                  EXPECT_EQ(PropSheet_LiveApply(&g_PropSheet), 1);
                  EXPECT_EQ(f[kAnimFieldOnce].flags, kFieldEnabled | kFieldShown);
                }),
            0);

  ASSERT_EQ(Run(button, 1,
                [](BoundField* f) {
                  f[kAnimFieldSpeedPreset].value.i = 2;
                  EXPECT_EQ(PropSheet_LiveApply(&g_PropSheet), 0);
                }),
            1);
  EXPECT_NE(button->data, 0);
  EXPECT_EQ(Anim_SpeedPresetIndex(ObjList_GetWord(button->data, 1)), 2);
  EXPECT_EQ(Anim_SpeedPresetIndex(before), 1);
}

// Running out of memory while the records are built (the Animation page's
// copy of the settings, the Link page's address) opens no sheet, leaks
// nothing and leaves the buttons as they were.
TEST_F(PropButtonPagesTest, ABuildOutOfMemoryLeavesTheButtonsAlone) {
  SketchObject* p = Point(30, 30);
  Sel_Clear();
  Sel_Add(p);
  fake::DialogAnswer ok;
  ok.result = 1;
  host.dialogAnswers.push_back(ok);
  ASSERT_EQ(Cmd_CreateActionButton(kButtonAnimate), 1);
  SketchObject* animate = page->lastObject;
  SketchObject* link = Button(kButtonLinkUrl, {}, 0, 0, "https://example.org/");
  for (SketchObject* button : {animate, link}) {
    SCOPED_TRACE(B(button)->actionKind);
    const ObjList data = button->data;
    const char* url = B(button)->url;
    const int64_t failures = ForEachFailingAllocation(
        [&] { host.dialogAnswers.clear(); },
        [&] {
          host.dialogAnswers.push_back(ok);
          return PropSheet_Run(button, PropSheet_ButtonPageIndex(button)) == 1 ? 0 : 1;
        },
        [&](int32_t) {
          EXPECT_EQ(host.dialogAnswers.size(), 1u);  // no sheet opened
          EXPECT_EQ(button->data, data);
          EXPECT_EQ(B(button)->url, url);
          for (BoundField* f : g_PropSheet.pages) EXPECT_EQ(f, nullptr);
        });
    EXPECT_GE(failures, 1);
  }
}

}  // namespace
