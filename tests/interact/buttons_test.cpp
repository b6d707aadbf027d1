// Action buttons performed on the fake clock: hide and show buttons fade,
// toggle and undo, their labels follow; animate and move buttons run while
// their motions live; scroll buttons step the window to the point; page
// links jump and link buttons to addresses ask first; presentations run in
// sequence with their pauses or all at once and end with their first
// action; links resolve the program's own schemes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/mem.h"
#include "engine/base/print_transform.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_destroy.h"
#include "engine/model/kind_records.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/sketch_internal.h"
#include "engine/sketch/undo.h"
#include "interact/buttons.h"
#include "interact/links.h"
#include "platform/gdi/gdi_recording.h"
#include "platform/gdi/metrics.h"
#include "platform/render/render_state.h"
#include "platform/render/view_context.h"
#include "tests/interact/motion_fixture.h"
#include "text/captions.h"
#include "text/labels.h"

namespace {

class ButtonsTest : public MotionTest {
 protected:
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

  static ButtonObject* B(SketchObject* o) { return Obj_KindRecord<ButtonObject>(o); }

  static std::string LabelOf(SketchObject* o) {
    int32_t n = 0;
    return fake::Utf8(std::string(Label_GetText(o, 0, &n)));
  }

  // Redraw steps until the condition holds (at most `limit` ticks).
  template <typename Condition>
  bool RunUntil(Condition done, int limit = 2000) {
    for (int i = 0; i < limit && !done(); ++i) {
      fake::AdvanceClock(16);
      Sketch_RedrawStep(nullptr, 0);
    }
    return done();
  }

  std::vector<std::pair<int32_t, int32_t>> Scrolls() const {
    std::vector<std::pair<int32_t, int32_t>> s;
    for (const fake::Redraw& r : host.redraws)
      if (r.kind == fake::RedrawKind::kScroll) s.emplace_back(r.a, r.b);
    return s;
  }
};

// A new hide button over two points is labelled with their plural type
// name, hides both (fading) and, toggling, becomes a show button; undo
// shows them again and the button turns back. A show button selects what
// it shows.
TEST_F(ButtonsTest, HideAndShowButtonsToggleAndUndo) {
  SketchObject* a = Point(100, 100);
  SketchObject* b = Point(150, 100);
  Select({a, b});
  ASSERT_EQ(Cmd_CreateActionButton(kButtonHide), 1);
  SketchObject* hide = sketch->lastObject;
  ASSERT_EQ(hide->kind, kKindButton);
  EXPECT_EQ(B(hide)->option, kButtonSelectShown | kButtonFade | kButtonToggle);
  EXPECT_EQ(LabelOf(hide).rfind("Απόκρυψη ", 0), 0u) << LabelOf(hide);
  EXPECT_GT(hide->bounds.right, hide->bounds.left);

  EXPECT_EQ(Button_Perform(hide), kErrNone);
  EXPECT_NE(a->hiddenState, kHiddenShown);
  EXPECT_NE(b->hiddenState, kHiddenShown);
  EXPECT_EQ(B(hide)->actionKind, kButtonShow);
  EXPECT_EQ(LabelOf(hide).rfind("Εμφάνιση ", 0), 0u) << LabelOf(hide);

  ASSERT_EQ(Undo_Replay(1), kErrNone);
  EXPECT_EQ(a->hiddenState, kHiddenShown);
  EXPECT_EQ(B(hide)->actionKind, kButtonHide);

  // Hidden again, then shown by the button: the shown points are selected.
  EXPECT_EQ(Button_Perform(hide), kErrNone);
  ASSERT_EQ(B(hide)->actionKind, kButtonShow);
  Sel_Clear();
  EXPECT_EQ(Button_Perform(hide), kErrNone);
  EXPECT_EQ(a->hiddenState, kHiddenShown);
  EXPECT_TRUE(Sel_IsSelected(a) && Sel_IsSelected(b));
  EXPECT_EQ(B(hide)->actionKind, kButtonHide);
}

// Made from the Edit menu: a button whose Properties open is selected
// alone, one undo takes it away and redo brings it back; a presentation
// refuses a link to an address among the selection, and warns about a
// page link that is not the last one selected.
TEST_F(ButtonsTest, MadeButtonsAreUndoneAndPresentationsChecked) {
  SketchObject* p = Point(100, 100);
  // The user closes each new button's Properties with OK.
  for (int i = 0; i < 3; ++i) host.dialogAnswers.push_back({1, nullptr});
  Select({p});
  ASSERT_EQ(Cmd_CreateActionButton(kButtonScroll), 1);
  SketchObject* scroll = sketch->lastObject;
  ASSERT_EQ(scroll->kind, kKindButton);
  EXPECT_EQ(B(scroll)->actionKind, kButtonScroll);
  EXPECT_TRUE(Sel_IsSelected(scroll));
  EXPECT_FALSE(Sel_IsSelected(p));
  ASSERT_EQ(Undo_Replay(1), kErrNone);
  EXPECT_EQ(sketch->lastObject, p);
  ASSERT_EQ(Undo_Replay(0), kErrNone);
  EXPECT_EQ(sketch->lastObject, scroll);

  SketchObject* web = Button(kButtonLinkUrl, {}, 0, 0, "https://example.org/");
  SketchObject* page = Button(kButtonLinkPage, {});
  Select({scroll, web});
  EXPECT_EQ(Cmd_CreateActionButton(kButtonPresentation), 0);
  ASSERT_EQ(host.alerts.size(), 1u);
  EXPECT_EQ(host.alerts[0].code, kErrUrlInPresentation);
  Select({page, scroll});
  ASSERT_EQ(Cmd_CreateActionButton(kButtonPresentation), 1);
  ASSERT_EQ(host.alerts.size(), 2u);
  EXPECT_EQ(host.alerts[1].code, kErrLinkInPresentation);
  // Ending with the page link: in sequence, without an end time.
  Select({scroll, page});
  ASSERT_EQ(Cmd_CreateActionButton(kButtonPresentation), 1);
  EXPECT_EQ(host.alerts.size(), 2u);
  EXPECT_EQ(B(sketch->lastObject)->option, kPresentInSequence);
  EXPECT_EQ(B(sketch->lastObject)->second, 0);
}

// A typed label that begins with the hide word swaps it for the show word
// when the button turns; one that begins otherwise stays as typed.
TEST_F(ButtonsTest, TypedLabelsSwapTheirLeadingWord) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"Απόκρυψη όλων των σημείων", "Εμφάνιση όλων των σημείων"},
      {"ΑΠΟΚΡΥΨΗ!", "ΕΜΦΑΝΙΣΗ!"},
      {"Κρύψε τα", "Κρύψε τα"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SketchObject* p = Point(100, 100);
    SketchObject* hide = Button(kButtonHide, {p}, kButtonToggle);
    Label_SetUserText(hide, fake::Cp1253(c.typed).c_str(), 0);
    EXPECT_EQ(Button_Perform(hide), kErrNone);
    EXPECT_EQ(B(hide)->actionKind, kButtonShow);
    EXPECT_EQ(LabelOf(hide), c.shown);
  }
}

// An animate button runs while its motion lives and stops on a second
// press; a move button at once puts the point on its destination and ends.
TEST_F(ButtonsTest, AnimateAndMoveButtonsRunWhileTheirMotionsLive) {
  SketchObject* s = Make(kTypeSegment, {Point(100, 100), Point(200, 100)});
  SketchObject* on = Make(kTypePointOnPath, {s}, Doubles({0.5}));
  SketchObject* animate = Button(kButtonAnimate, {on});
  uint16_t words = 0;
  ObjList_GetCount(animate->data, &words);
  EXPECT_EQ(words, 8);
  EXPECT_EQ(Button_Perform(animate), kErrNone);
  EXPECT_EQ(Button_IsRunning(animate), 1);
  const double x = X(on);
  Tick();
  EXPECT_NE(X(on), x);
  EXPECT_EQ(Button_Perform(animate), kErrNone);  // stops it
  EXPECT_EQ(Button_IsRunning(animate), 0);
  EXPECT_EQ(MotionCount(), 0);

  // Made from the menu over the selection, it is named after what it moves.
  Select({on});
  CmdState_ComputeSelectionStats();            // as the menu's evaluation does
  host.dialogAnswers.push_back({1, nullptr});  // its Properties closed with OK
  ASSERT_EQ(Cmd_CreateActionButton(kButtonAnimate), 1);
  EXPECT_EQ(LabelOf(sketch->lastObject).rfind("Προσθήκη κίνησης σε ", 0), 0u)
      << LabelOf(sketch->lastObject);

  SketchObject* p = Point(10, 10);
  SketchObject* q = Point(300, 40);
  SketchObject* move = Button(kButtonMove, {p, q}, kButtonMoveAtOnce);
  EXPECT_EQ(Button_Perform(move), kErrNone);
  EXPECT_TRUE(RunUntil([&] { return !Button_IsRunning(move); }));
  EXPECT_EQ(X(p), 300);
  EXPECT_EQ(Y(p), 40);
}

// A scroll button moves the window in eight steps to put the point at the
// top left, or at the centre.
TEST_F(ButtonsTest, ScrollButtonsStepTheWindowToThePoint) {
  sketch->visibleRect = {0, 0, 400, 300};
  SketchObject* p = Point(800, 600);
  for (int16_t option : {0, 1}) {
    SCOPED_TRACE(option);
    host.redraws.clear();
    SketchObject* scroll = Button(kButtonScroll, {p}, option);
    EXPECT_EQ(Button_Perform(scroll), kErrNone);
    const auto steps = Scrolls();
    ASSERT_EQ(steps.size(), 8u);
    const int32_t dx = option ? 600 : 800;
    const int32_t dy = option ? 450 : 600;
    EXPECT_EQ(steps[0], std::make_pair(dx / 8, dy / 8));
    EXPECT_EQ(steps[7], std::make_pair(dx, dy));
  }
}

// Page links jump to their page; a page that is gone gives 400. A link to
// an address shows it and asks: Cancel opens nothing, OK opens it; without
// an address 403; inside a presentation 149.
TEST_F(ButtonsTest, LinksJumpAndAskFirst) {
  ASSERT_EQ(Doc_AddNewPage(container, nullptr, 1, nullptr), 0);
  Sketch* second = Doc_GetPage(container, 1);
  // A button id the target page does not hold is ignored.
  SketchObject* link = Button(kButtonLinkPage, {}, 0, 99);
  B(link)->targetPage = static_cast<int16_t>(second->pageId);
  EXPECT_EQ(Button_Perform(link), kErrNone);
  EXPECT_EQ(container->currentPage, second);
  Doc_GoToPage(container, 0);
  Doc_SetCurrentSketch(sketch, nullptr);
  B(link)->targetPage = static_cast<int16_t>(0x8000 | 0x1234);
  EXPECT_EQ(Button_Perform(link), kErrNoSuchPage);

  SketchObject* web = Button(kButtonLinkUrl, {}, 0, 0, "https://example.org/a");
  host.questionAnswers = {0};
  EXPECT_EQ(Button_Perform(web), kErrNone);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_NE(host.questions[0].text.find("https://example.org/a"), std::string::npos);
  EXPECT_EQ(host.questions[0].buttons, kHostButtonOk | kHostButtonCancel);
  EXPECT_TRUE(host.links.empty());
  host.questionAnswers = {1};
  EXPECT_EQ(Button_Perform(web), kErrNone);
  EXPECT_EQ(host.links, std::vector<std::string>{"https://example.org/a"});

  SketchObject* empty = Button(kButtonLinkUrl, {});
  EXPECT_EQ(Button_Perform(empty), kErrUrlNotOpened);
  SketchObject* present = Button(kButtonPresentation, {web});
  EXPECT_EQ(Button_Perform(present), kErrUrlInPresentation);
  SketchObject* all = Button(kButtonPresentation, {link});
  EXPECT_EQ(Button_Perform(all), kErrLinkInPresentation);
  EXPECT_EQ(host.links.size(), 1u);
}

// A sequence of three buttons with a pause of 10 tenths performs the next
// one a second after the one before has ended; an all-at-once presentation
// that ends with its first action stops the others as soon as it ends.
TEST_F(ButtonsTest, PresentationsRunInSequenceOrAllAtOnce) {
  SketchObject* a = Point(100, 100);
  SketchObject* b = Point(150, 100);
  SketchObject* c = Point(200, 100);
  SketchObject* hideA = Button(kButtonHide, {a});
  SketchObject* hideB = Button(kButtonHide, {b});
  SketchObject* hideC = Button(kButtonHide, {c});
  SketchObject* sequence =
      Button(kButtonPresentation, {hideA, hideB, hideC}, kPresentInSequence, 10);
  const uint64_t start = host.now;
  EXPECT_EQ(Button_Perform(sequence), kErrNone);
  EXPECT_NE(a->hiddenState, kHiddenShown);
  EXPECT_EQ(b->hiddenState, kHiddenShown);
  EXPECT_EQ(sketch->runningButtons, sequence);
  ASSERT_TRUE(RunUntil([&] { return b->hiddenState != kHiddenShown; }));
  EXPECT_GE(host.now - start, 1000u);
  EXPECT_LT(host.now - start, 1100u);
  EXPECT_EQ(c->hiddenState, kHiddenShown);
  ASSERT_TRUE(RunUntil([&] { return c->hiddenState != kHiddenShown; }));
  EXPECT_TRUE(RunUntil([&] { return !Button_IsRunning(sequence); }));
  EXPECT_EQ(sketch->runningButtons, nullptr);

  // All at once: a slow move that arrives, an animation that would run on.
  SketchObject* s = Make(kTypeSegment, {Point(100, 300), Point(200, 300)});
  SketchObject* on = Make(kTypePointOnPath, {s}, Doubles({0.5}));
  SketchObject* p = Point(10, 10);
  SketchObject* move = Button(kButtonMove, {p, Point(20, 10)}, 2);
  SketchObject* animate = Button(kButtonAnimate, {on});
  SketchObject* together = Button(kButtonPresentation, {move, animate}, kPresentEndWithFirst);
  EXPECT_EQ(Button_Perform(together), kErrNone);
  EXPECT_EQ(Button_IsRunning(together), 1);
  EXPECT_EQ(Button_IsRunning(animate), 1);
  ASSERT_TRUE(RunUntil([&] { return !Button_IsRunning(move); }));
  EXPECT_EQ(Button_IsRunning(animate), 0);
  EXPECT_EQ(Button_IsRunning(together), 0);
  EXPECT_EQ(MotionCount(), 0);
}

// Performed as a document opens, a selected presentation runs its other
// actions but not the page link it ends with, also when it reaches the
// link after a pause; pressed by the user, it follows the link.
TEST_F(ButtonsTest, OpeningRunsPresentationsWithoutTheirLinks) {
  ASSERT_EQ(Doc_AddNewPage(container, nullptr, 1, nullptr), 0);
  Sketch* second = Doc_GetPage(container, 1);
  for (int16_t pause : {0, 10}) {
    SCOPED_TRACE(pause);
    SketchObject* a = Point(100, 100);
    SketchObject* hide = Button(kButtonHide, {a});
    SketchObject* link = Button(kButtonLinkPage, {});
    B(link)->targetPage = static_cast<int16_t>(second->pageId);
    SketchObject* show = Button(kButtonPresentation, {hide, link}, kPresentInSequence, pause);
    Select({show});
    EXPECT_EQ(Button_PerformSelected(), 1);
    EXPECT_NE(a->hiddenState, kHiddenShown);
    EXPECT_TRUE(RunUntil([&] { return !Button_IsRunning(show); }));
    EXPECT_EQ(container->currentPage, sketch);
  }
  SketchObject* link = Button(kButtonLinkPage, {});
  B(link)->targetPage = static_cast<int16_t>(second->pageId);
  SketchObject* show = Button(kButtonPresentation, {link}, kPresentInSequence);
  EXPECT_EQ(Button_Perform(show), kErrNone);
  EXPECT_EQ(container->currentPage, second);
  Doc_SetCurrentSketch(sketch, nullptr);
}

// A presentation deleted while it waits leaves the running-button list.
TEST_F(ButtonsTest, ADeletedPresentationLeavesTheList) {
  SketchObject* hideA = Button(kButtonHide, {Point(1, 1)});
  SketchObject* hideB = Button(kButtonHide, {Point(2, 2)});
  SketchObject* sequence = Button(kButtonPresentation, {hideA, hideB}, kPresentInSequence, 50);
  EXPECT_EQ(Button_Perform(sequence), kErrNone);
  ASSERT_EQ(sketch->runningButtons, sequence);
  Obj_DestroyWithDependants(sequence);
  EXPECT_EQ(sketch->runningButtons, nullptr);
  fake::AdvanceClock(6000);
  Sketch_RedrawStep(nullptr, 0);
}

// A running animate button that is deleted leaves its motion ownerless:
// the motion runs on and stops without reaching the button.
TEST_F(ButtonsTest, ADeletedRunningButtonLeavesItsMotions) {
  SketchObject* s = Make(kTypeSegment, {Point(100, 100), Point(200, 100)});
  SketchObject* on = Make(kTypePointOnPath, {s}, Doubles({0.5}));
  SketchObject* animate = Button(kButtonAnimate, {on});
  SketchObject* together = Button(kButtonPresentation, {animate});
  EXPECT_EQ(Button_Perform(together), kErrNone);
  ASSERT_EQ(Button_IsRunning(animate), 1);
  Obj_DestroyWithDependants(animate);
  EXPECT_EQ(MotionCount(), 1);
  Tick();
  Motion_Stop(0);
  EXPECT_EQ(MotionCount(), 0);
}

// The press area lies inside the bounds; a running button looks pressed
// and one held down by the pointer shows the opposite.
TEST_F(ButtonsTest, PressAreaAndPressedLook) {
  SketchObject* hide = Button(kButtonHide, {Point(1, 1)});
  const ShortRect box = hide->bounds;
  const ShortRect& press = B(hide)->pressRect;
  EXPECT_EQ(Button_HitPressArea(hide, {static_cast<int16_t>(box.left + press.left),
                                       static_cast<int16_t>(box.top + press.top)}),
            1);
  EXPECT_EQ(Button_HitPressArea(hide, {static_cast<int16_t>(box.left + press.right + 1),
                                       static_cast<int16_t>(box.top + press.top)}),
            0);
  Button_SetPressedLook(hide, 1);
  EXPECT_EQ(Button_IsPressedLook(hide), 1);
  EXPECT_NE(hide->colourState & kRenderPressed, 0);
  Button_SetPressedLook(hide, 0);
  EXPECT_EQ(Button_IsPressedLook(hide), 0);
}

// Link texts: the program's own schemes in any case, and everything else
// passed on unchanged.
TEST(Links, ResolveTheProgramsOwnSchemes) {
  struct Case {
    const char* link;
    const char* documentFolder;
    const char* result;  // null: none
    int32_t error;
  };
  const Case cases[] = {
      {"HELP://trv_eisagogi.htm", nullptr, "file:///opt/trv/help/trv_eisagogi.htm", 0},
      {"help:trv_eisagogi.htm", nullptr, "help:trv_eisagogi.htm", 0},
      {"help:/trv_eisagogi.htm", nullptr, "help:/trv_eisagogi.htm", 0},
      {"trvapp://samples/a.trv", nullptr, "file:///opt/trv/samples/a.trv", 0},
      {"trvdoc://b.trv", nullptr, nullptr, kErrDocLinkUnsaved},
      {"trvdoc://b.trv", "/home/u/docs/", "file:///home/u/docs/b.trv", 0},
      {"mailto:a@example.org", nullptr, "mailto:a@example.org", 0},
      {"https://example.org/x", nullptr, "https://example.org/x", 0},
      {"1trvapp://x", nullptr, "1trvapp://x", 0},
      {" help://x", nullptr, " help://x", 0},
      {"", nullptr, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    int32_t error = -1;
    char* text =
        Link_ResolveTarget(c.documentFolder, "/opt/trv/", "file:///opt/trv/help/", c.link, &error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(std::string(text ? text : "<none>"), std::string(c.result ? c.result : "<none>"));
    Mem_Free(text);
  }
  int32_t error = 0;
  EXPECT_EQ(Link_ResolveTarget(nullptr, "/", nullptr, "help://a.htm", &error), nullptr);
  EXPECT_EQ(error, kErrHelpMissing);
  char link[kHelpLinkSize];
  EXPECT_EQ(Help_TopicLink(1, link), 1);
  EXPECT_STREQ(link, "help://trv_eisagogi.htm");
  EXPECT_EQ(Help_TopicLink(0, link), 0);
  EXPECT_EQ(Help_TopicLink(50, link), 0);
}

}  // namespace

namespace {

std::vector<std::string> Drawing(SketchObject* button, KindDrawFn draw) {
  GdiRecOptions options = GdiRec_DefaultOptions("button");
  GdiDc* dc = GdiRec_CreateDc(&options);
  ViewContext context;
  ViewContext_Init(&context);
  context.currentDc = context.windowDc = dc;
  draw(&context, button);
  std::vector<std::string> drawn = GdiRec_Drawing(dc);
  Gdi_DeleteDC(dc);
  return drawn;
}

// On paper a button stands where the print transform puts its corner (not
// at its screen corner times the scale); afterwards its box and press area
// are as they were.
TEST_F(ButtonsTest, PrintsAtItsPlaceOnTheTileAndIsPutBack) {
  Win_SetDrawingMetrics();
  SketchObject* p = Point(100, 100);
  SketchObject* button = Button(kButtonHide, {p});
  Obj_RelayoutText(button, 0);
  const KindDrawFn draw = ObjectKindTable[kKindButton].draw;
  const ShortRect bounds = button->bounds;
  const ShortRect press = B(button)->pressRect;
  const std::vector<std::string> before = Drawing(button, draw);
  button->bounds = {int16_t(bounds.left + 40), int16_t(bounds.top + 30), int16_t(bounds.right + 40),
                    int16_t(bounds.bottom + 30)};
  const std::vector<std::string> moved = Drawing(button, draw);
  button->bounds = bounds;
  ASSERT_NE(moved, before);
  g_Printing = 1;
  g_PrintToDevice = 1;
  g_PrintOriginX = 40;
  g_PrintOriginY = 30;
  EXPECT_EQ(Drawing(button, Button_DrawForPrint), moved);
  Print_ResetTransform();
  EXPECT_TRUE(Rect_Equal(button->bounds, bounds));
  EXPECT_TRUE(Rect_Equal(B(button)->pressRect, press));
  Obj_RelayoutAfterPrint(button);
  EXPECT_EQ(Drawing(button, draw), before);
}

}  // namespace
