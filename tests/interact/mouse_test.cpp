// The mouse dispatcher: hit testing by layer and by the kinds' own tests,
// the selected object beneath, crossings near the pointer, clicks that
// select, deselect and cycle, the selection rectangle, drags handed to the
// motion engine, Alt scrolling, the right-button popup, double clicks that
// mark, the construction tools' press and release, and the hover feedback.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/undo.h"
#include "interact/mode_bits.h"
#include "interact/mouse_internal.h"
#include "measure/table.h"
#include "platform/menus/menu_build.h"
#include "platform/status_hint.h"
#include "tests/interact/mouse_fixture.h"
#include "text/captions.h"
#include "text/labels.h"
#include "text/markup.h"
#include "text/markup_para.h"
#include "text/text_objects.h"

namespace {

using MouseHitTest = MouseTest;

TEST_F(MouseHitTest, APointAboveASegmentWinsAndTheKindsOwnTestDecides) {
  SketchObject* a = Point(100, 100);
  SketchObject* b = Point(200, 100);
  SketchObject* ab = Segment(a, b);
  ASSERT_NE(ab, nullptr);
  uint8_t flags = 0xFF;
  EXPECT_EQ(Mouse_HitTest(At(100, 101), nullptr, 0, &flags), a);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(Mouse_HitTest(At(150, 101), nullptr, 0, &flags), ab);
  EXPECT_EQ(flags, kHitOnPath);
  // Inside the segment's bounds but off the segment: the kind says no.
  EXPECT_EQ(Mouse_HitTest(At(150, 108), nullptr, 0, &flags), nullptr);
  EXPECT_EQ(Mouse_HitTest(At(300, 300), nullptr, 0, nullptr), nullptr);
}

TEST_F(MouseHitTest, HiddenMissingPreviewDimmedAndUnselectableObjectsAreSkipped) {
  SketchObject* p = Point(50, 50);
  struct Case {
    const char* what;
    void (*change)(SketchObject*);
    bool withUnselectable;  // found when objects the arrow may not select count
  };
  const Case cases[] = {
      {"hidden", [](SketchObject* o) { o->hiddenState = kHiddenByUser; }, false},
      {"not existing", [](SketchObject* o) { o->exists = 0; }, false},
      {"a tool's preview", [](SketchObject* o) { o->toolPreview = 1; }, false},
      {"dimmed", [](SketchObject* o) { o->colourState |= kColourStateHitWithMark26; }, false},
      {"not selectable", [](SketchObject* o) { o->selectable = 0; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SketchObject saved = *p;
    c.change(p);
    EXPECT_EQ(Mouse_HitTest(At(50, 50), nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(Mouse_HitTest(At(50, 50), nullptr, 1, nullptr), c.withUnselectable ? p : nullptr);
    *p = saved;
  }
  // A dimmed object that carries bit mark 26 is hit all the same.
  p->colourState |= kColourStateHitWithMark26;
  ASSERT_EQ(Mark_Set(kMarkLastBit, p, 0), 1);
  EXPECT_EQ(Mouse_HitTest(At(50, 50), nullptr, 0, nullptr), p);
}

TEST_F(MouseHitTest, ClicksOnStackedPointsCycleThroughThemAndReportTheSelectedBeneath) {
  SketchObject* p = Point(80, 80);
  SketchObject* q = Point(81, 80);
  SketchObject* r = Point(80, 81);
  SketchObject* second = nullptr;
  SketchObject* top = Mouse_HitTest(At(80, 80), &second, 0, nullptr);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(second, nullptr);  // nothing selected
  // Each click selects the next one down (the walk starts after the last
  // selected object of the layer) and deselects the one before it.
  std::vector<SketchObject*> order;
  for (int i = 0; i < 3; ++i) {
    Click(80, 80);
    ASSERT_EQ(Selection().size(), 1u);
    order.push_back(Selection()[0]);
  }
  std::sort(order.begin(), order.end());
  std::vector<SketchObject*> all = {p, q, r};
  std::sort(all.begin(), all.end());
  EXPECT_EQ(order, all);
  // With one of them selected, the hit test names it as the second.
  top = Mouse_HitTest(At(80, 80), &second, 0, nullptr);
  EXPECT_EQ(second, Selection()[0]);
  EXPECT_NE(top, second);
}

TEST_F(MouseHitTest, ACrossingNearThePointerIsTheCandidateAndAPressMakesIt) {
  SketchObject* a = Point(100, 100);
  SketchObject* b = Point(200, 200);
  SketchObject* c = Point(100, 200);
  SketchObject* d = Point(200, 100);
  SketchObject* ab = Segment(a, b);
  SketchObject* cd = Segment(c, d);
  uint8_t flags = 0;
  SketchObject* hit = Mouse_HitTest(At(152, 152), nullptr, 0, &flags);
  ASSERT_TRUE(hit == ab || hit == cd);
  EXPECT_EQ(flags, kHitOnPath | kHitNearCrossing);
  SketchObject* first = nullptr;
  SketchObject* other = nullptr;
  int32_t type = 0;
  GeomPoint at{};
  Mouse_GetIntersectionCandidate(&first, &other, &type, &at);
  EXPECT_EQ(type, kTypeStraightsIntersection);
  EXPECT_DOUBLE_EQ(at.x, 150);
  EXPECT_DOUBLE_EQ(at.y, 150);
  // Four pixels away the crossing is too far.
  Mouse_HitTest(At(154, 154), nullptr, 0, &flags);
  EXPECT_EQ(flags, kHitOnPath);

  Click(152, 152);
  ASSERT_EQ(Objects().size(), 7u);
  SketchObject* x = Objects().back();
  EXPECT_EQ(x->type, kTypeStraightsIntersection);
  EXPECT_EQ(Selection(), std::vector<SketchObject*>{x});
  EXPECT_EQ(UndoGroups(), 1);
  // Clicking the same crossing again selects the existing point, makes none.
  Click(150, 150);
  EXPECT_EQ(Objects().size(), 7u);
}

TEST_F(MouseHitTest, ALineAndACircleCrossAtTheNearerOfTheirTwoPoints) {
  SketchObject* centre = Point(200, 200);
  SketchObject* rim = Point(250, 200);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {centre, rim});
  SketchObject* a = Point(100, 200);
  SketchObject* b = Point(120, 200);
  SketchObject* line = Make(kTypeLine, {a, b});
  ASSERT_NE(circle, nullptr);
  ASSERT_NE(line, nullptr);
  for (int x : {150, 250}) {
    SCOPED_TRACE(x);
    ASSERT_EQ(Mouse_IntersectionAt(circle, line, At(x + 1, 201)), 1);
    SketchObject* first = nullptr;
    int32_t type = 0;
    GeomPoint at{};
    Mouse_GetIntersectionCandidate(&first, nullptr, &type, &at);
    EXPECT_EQ(first, line);  // the straight comes first
    EXPECT_TRUE(type == kTypeStraightCurveIntersection1 || type == kTypeStraightCurveIntersection2);
    EXPECT_NEAR(at.x, x, 1e-9);
  }
}

using MouseClickTest = MouseTest;

TEST_F(MouseClickTest, ClicksAddToTheSelectionAClickOnEmptySpaceClearsIt) {
  SketchObject* p = Point(40, 40);
  SketchObject* q = Point(90, 40);
  Click(40, 40);
  Click(90, 40);
  EXPECT_EQ(Selection().size(), 2u);
  // The topmost selected object under the pointer is deselected by a click.
  Click(90, 40);
  EXPECT_EQ(Selection(), std::vector<SketchObject*>{p});
  Click(300, 300, kMouseShift);  // Shift keeps the selection
  EXPECT_EQ(Selection(), std::vector<SketchObject*>{p});
  Click(300, 300);
  EXPECT_TRUE(Selection().empty());
  (void)q;
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackIdle);
}

TEST_F(MouseClickTest, TheRectangleSelectsWhatItCoversAndKeepsWhatWasSelectedWithShift) {
  SketchObject* p = Point(20, 20);
  SketchObject* q = Point(60, 60);
  SketchObject* r = Point(200, 200);
  Click(200, 200);
  ASSERT_EQ(Selection(), std::vector<SketchObject*>{r});
  Press(10, 10, kMouseShift);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackMarquee);
  MoveTo(30, 30, kMouseShift);
  ShortRect frame;
  ASSERT_EQ(Mouse_GetFeedbackFrame(&frame, nullptr), 1);
  EXPECT_EQ(frame.left, 10);
  EXPECT_EQ(frame.right, 30);
  EXPECT_EQ(Selection().size(), 2u);  // r kept, p added
  MoveTo(70, 70, kMouseShift);
  EXPECT_EQ(Selection().size(), 3u);
  MoveTo(15, 15, kMouseShift);  // shrinking it gives them back
  EXPECT_EQ(Selection(), std::vector<SketchObject*>{r});
  MoveTo(70, 70, kMouseShift);
  Release(70, 70, kMouseShift);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackIdle);
  EXPECT_EQ(Mouse_GetFeedbackFrame(nullptr, nullptr), 0);
  EXPECT_TRUE(Sel_IsSelected(p) && Sel_IsSelected(q) && Sel_IsSelected(r));
  // Without Shift the rectangle starts from nothing.
  Drag(190, 190, 210, 210);
  EXPECT_EQ(Selection(), std::vector<SketchObject*>{r});
}

TEST_F(MouseClickTest, ADragStartsPastSixPixelsOrAfterHalfASecond) {
  SketchObject* p = Point(50, 50);
  SketchObject* q = Point(150, 50);
  Click(150, 50);
  Press(50, 50);
  MoveTo(56, 56);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackArrowPress);
  MoveTo(57, 50);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackDragging);
  // Pressed without Shift, the unselected point is dragged alone.
  EXPECT_EQ(Selection(), std::vector<SketchObject*>{p});
  MoveTo(70, 60);
  Tick();
  EXPECT_DOUBLE_EQ(X(p), 70);
  EXPECT_DOUBLE_EQ(Y(p), 60);
  EXPECT_DOUBLE_EQ(X(q), 150);
  Release(70, 60);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackIdle);
  EXPECT_EQ(UndoGroups(), 1);

  // With Shift the whole selection moves; holding still 500 ms and then
  // moving one pixel starts the drag too.
  Click(150, 50, kMouseShift);
  ASSERT_EQ(Selection().size(), 2u);
  Press(70, 60, kMouseShift);
  fake::AdvanceClock(499);
  MoveTo(71, 60, kMouseShift);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackArrowPress);
  fake::AdvanceClock(1);
  MoveTo(72, 60, kMouseShift);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackDragging);
  // Released before the next tick: the release's position still counts.
  Release(80, 70, kMouseShift);
  EXPECT_DOUBLE_EQ(X(p), 80);
  EXPECT_DOUBLE_EQ(X(q), 160);
  EXPECT_DOUBLE_EQ(Y(q), 60);
  EXPECT_EQ(Selection().size(), 2u);
  EXPECT_EQ(UndoGroups(), 2);
  // One Undo puts both back.
  ASSERT_EQ(Run(kRowUndo), 1);
  EXPECT_DOUBLE_EQ(X(p), 70);
  EXPECT_DOUBLE_EQ(X(q), 150);
}

TEST_F(MouseClickTest, AltScrollsFromThePressAndGivesTheStateBack) {
  sketch->visibleRect = {0, 0, 400, 300};
  Press(100, 100, kMouseAlt);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackAltScroll);
  EXPECT_EQ(Mouse_GetPointerShape(), kShapeScrolling);
  MoveTo(90, 80, kMouseAlt);
  ASSERT_FALSE(host.redraws.empty());
  const fake::Redraw& scroll = host.redraws.back();
  EXPECT_EQ(scroll.kind, fake::RedrawKind::kScroll);
  EXPECT_EQ(scroll.a, 10);
  EXPECT_EQ(scroll.b, 20);
  Release(90, 80);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackIdle);
}

TEST_F(MouseClickTest, TheRightButtonSelectsWhatItIsOnAndOpensThePopup) {
  // The popup is made from the program's menus.
  Ui_FreeRegistry();
  uint32_t length = 0;
  const uint8_t* menus = Menu_BuiltInDescription(&length);
  ASSERT_EQ(Menu_BuildMenuBar(menus, length), kMenuBuilt);
  // The rows of the popup, read while it is open.
  std::vector<int32_t> rows;
  host.onTrackPopup = [&rows](HostMenu* popup) {
    rows.clear();
    for (const HostMenu::Item& item : popup->items) {
      int32_t index = 0;
      if (item.kind == kHostMenuCommand && Menu_IdToUiItem(item.commandId, &index))
        rows.push_back(Ui_ItemCommandRow(index));
    }
  };
  auto offers = [&rows](int32_t row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  constexpr int32_t kRowHide = 20;
  constexpr int32_t kRowSelectAll = 46;
  SketchObject* p = Point(40, 40);
  SketchObject* q = Point(90, 40);
  Click(90, 40);
  Press(40, 40, kMouseRight);
  EXPECT_EQ(Selection(), std::vector<SketchObject*>{p});
  ASSERT_EQ(host.trackedPopups.size(), 1u);
  EXPECT_TRUE(offers(kRowHide));  // on an object
  EXPECT_FALSE(offers(kRowSelectAll));
  int32_t down = 1;
  Mouse_GetTrackingState(&down);
  EXPECT_EQ(down, 0);
  Press(300, 300, kMouseRight);
  ASSERT_EQ(host.trackedPopups.size(), 2u);
  EXPECT_TRUE(offers(kRowSelectAll));  // on empty space
  EXPECT_FALSE(offers(kRowHide));
  EXPECT_EQ(Selection(), std::vector<SketchObject*>{p});  // nothing hit: kept
  Menu_RemoveBuiltItems();
  (void)q;
}

TEST_F(MouseClickTest, ADoubleClickMarksAPointAsCentreAndAStraightAsMirror) {
  SketchObject* a = Point(100, 100);
  SketchObject* b = Point(200, 100);
  SketchObject* ab = Segment(a, b);
  Click(100, 100);
  Mouse_DoubleClick(0, At(100, 100));
  Release(100, 100);
  EXPECT_EQ(Mark_SetObject(kMarkCentre), a);
  Click(150, 100);
  Mouse_DoubleClick(0, At(150, 100));
  Release(150, 100);
  EXPECT_EQ(Mark_SetObject(kMarkMirror), ab);
  // A double click after the construction changed is a plain press.
  Click(200, 100);
  Point(300, 300);
  Mouse_DoubleClick(0, At(200, 100));
  Release(200, 100);
  EXPECT_NE(Mark_SetObject(kMarkCentre), b);
}

// A double click on a table of values adds an entry; with Shift it removes
// the last one, and beeps when there is none to remove.
TEST_F(MouseClickTest, ADoubleClickOnATableAddsOrRemovesAnEntry) {
  SketchObject* a = Point(40, 300);
  SketchObject* b = Point(140, 300);
  SketchObject* table = Make(kTypeTable, {Make(kTypeDistance, {a, b})});
  ASSERT_NE(table, nullptr);
  // Away from the distance's caption, placed where the table was.
  table->bounds.left = 200;
  table->bounds.top = 100;
  Table_LayoutBox(table);
  const int x = (table->bounds.left + table->bounds.right) / 2;
  const int y = (table->bounds.top + table->bounds.bottom) / 2;

  auto doubleClick = [&](uint8_t modifiers) {
    Click(x, y, modifiers);
    Mouse_DoubleClick(modifiers, At(x, y));
    Release(x, y, modifiers);
  };
  host.beeps = 0;
  doubleClick(kMouseShift);
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(Table_Of(table)->rowsInUse, 3);
  doubleClick(0);
  EXPECT_EQ(Table_Of(table)->rowsInUse, 4);
  doubleClick(kMouseShift);
  EXPECT_EQ(Table_Of(table)->rowsInUse, 3);
  EXPECT_EQ(host.beeps, 1);
}

TEST_F(MouseClickTest, WhenMemoryIsLowAPressShowsTheAlertAndDoesNothing) {
  SketchObject* p = Point(40, 40);
  Mem_Init();
  Mem_FreeReserve();
  Mem_TestFailCalls(1, -1);
  Press(40, 40);
  Mem_TestFailReset();
  ASSERT_EQ(host.alerts.size(), 1u);
  EXPECT_EQ(host.alerts[0].code, kErrOutOfMemory);
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackIdle);
  Release(40, 40);
  Mem_Init();
  Click(40, 40);
  EXPECT_EQ(Selection(), std::vector<SketchObject*>{p});
}

TEST_F(MouseClickTest, ATextToolDragMakesACaptionBoxAndANarrowOneGetsAutomaticWidth) {
  ChooseTool(kToolText);
  g_CurrentSketch->visibleRect = ShortRect{0, 0, 900, 600};
  struct Case {
    int dx, dy;
    int32_t width;  // the new caption's wrap width
  };
  // Narrow frames wrap at a third of the 900 pixels shown. Each case
  // presses below the caption of the one before.
  int y = 100;
  for (const Case& c : {Case{15, 10, 300}, Case{20, 10, 300}, Case{21, 10, 10}, Case{60, 50, 49}}) {
    SCOPED_TRACE(c.dx);
    calls.clear();
    const size_t before = Objects().size();
    Press(100, y);
    EXPECT_EQ(Mouse_GetTrackingState(), kTrackTextPress);
    MoveTo(103, y + 3);  // not yet a box
    EXPECT_EQ(Mouse_GetTrackingState(), kTrackTextPress);
    MoveTo(100 + c.dx, y + c.dy);
    EXPECT_EQ(Mouse_GetTrackingState(), kTrackTextBox);
    int32_t dotted = 0;
    EXPECT_EQ(Mouse_GetFeedbackFrame(nullptr, &dotted), 1);
    EXPECT_EQ(dotted, 1);
    Release(100 + c.dx, y + c.dy);
    // The new caption sits at the frame's corner (without a view no
    // editor opens over it).
    ASSERT_EQ(Objects().size(), before + 1);
    SketchObject* made = Objects().back();
    EXPECT_EQ(made->kind, kKindTextBox);
    EXPECT_EQ(made->objClass, kClassCaption);
    EXPECT_EQ(made->bounds.left, 97);
    EXPECT_EQ(made->bounds.top, y - 1);
    EXPECT_EQ(Markup_GetWrapWidth(TextBox_Part(made)->caption, nullptr), c.width);
    EXPECT_EQ(Mouse_GetTrackingState(), kTrackIdle);
    y += 80;
  }
  // A click without a drag makes no caption.
  const size_t before = Objects().size();
  Click(100, y);
  EXPECT_EQ(Objects().size(), before);
}

// A new caption's automatic wrap width stays inside the window's right
// edge, and never below 20.
TEST_F(MouseClickTest, ANewCaptionNearTheRightEdgeWrapsInTheRoomLeft) {
  g_CurrentSketch->visibleRect = ShortRect{0, 0, 900, 600};
  for (const auto& [x, width] : {std::pair{870, 20}, std::pair{600, 280}, std::pair{500, 300}}) {
    SCOPED_TRACE(x);
    SketchObject* made = Caption_CreateTextAt(ShortPoint{static_cast<int16_t>(x), 50}, 0, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Markup_GetWrapWidth(TextBox_Part(made)->caption, nullptr), width);
  }
}

// The width handle of a selected text box, pressed with the arrow: the
// drag narrows the paragraph (never below 10), the release fits it, and
// one undo gives the old width back.
TEST_F(MouseClickTest, TheArrowDragsATextBoxsWidthHandle) {
  g_CurrentSketch->visibleRect = ShortRect{0, 0, 900, 600};
  SketchObject* box = Caption_CreateTextAt(ShortPoint{100, 100}, 0, 0);
  ASSERT_NE(box, nullptr);
  MarkupNode*& caption = TextBox_Part(box)->caption;
  MarkupNode* tree = Markup_Clone(caption);
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(Caption_CommitNewText(box, tree, 0), 0);  // selected
  ASSERT_EQ(Markup_GetWrapWidth(caption, nullptr), 300);
  const int x = box->bounds.right - 2, y = box->bounds.bottom - 2;
  Press(x, y);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackWidthHandle);
  MoveTo(x - 500, y);
  EXPECT_EQ(Markup_GetWrapWidth(caption, nullptr), 10);
  Release(x - 500, y);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackIdle);
  EXPECT_LE(Markup_GetWrapWidth(caption, nullptr), 10);
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(Markup_GetWrapWidth(caption, nullptr), 300);
}

using MouseToolTest = MouseTest;

TEST_F(MouseToolTest, TheToolStartsOnHoverAndPressAndReleaseAreItsClicks) {
  ChooseTool(kToolSegment);
  MoveTo(10, 10);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackTool);
  EXPECT_NE(Mode_Bits() & kModeToolInUse, 0);
  // Pressed on empty space, dragged and released elsewhere: the press made
  // the first end, the release the second.
  MoveTo(40, 40);
  Press(40, 40);
  MoveTo(50, 55);
  Release(60, 70);
  ASSERT_EQ(Objects().size(), 3u);
  SketchObject* segment = Objects()[2];
  EXPECT_EQ(segment->type, kTypeSegment);
  EXPECT_DOUBLE_EQ(X(Parents(segment)[0]), 40);
  EXPECT_DOUBLE_EQ(Y(Parents(segment)[1]), 70);
  EXPECT_EQ(Selection(), std::vector<SketchObject*>{segment});
  // A new application starts with the next move; Esc ends it and goes back
  // to the default tool.
  MoveTo(200, 200);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackTool);
  EXPECT_EQ(Key_HandleAction(kKeyEsc, 0), 1);
  EXPECT_EQ(Tool_GetType(), kToolTranslate);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackIdle);
  EXPECT_EQ(Mode_Bits() & kModeToolInUse, 0);
  EXPECT_EQ(Objects().size(), 3u);
}

TEST_F(MouseToolTest, APressThatEndsTheApplicationLeavesTheReleaseToNothing) {
  ChooseTool(kToolPoint);
  // The point tool's press makes the point and ends the application; the
  // release makes no second one. (A tool's preview objects do not count.)
  auto made = [this] {
    size_t n = 0;
    for (SketchObject* o : Objects()) n += o->toolPreview == 0;
    return n;
  };
  Press(30, 30);
  EXPECT_EQ(made(), 1u);
  Release(30, 30);
  EXPECT_EQ(made(), 1u);
  MoveTo(80, 40);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackTool);
  Click(80, 40);
  EXPECT_EQ(made(), 2u);
  EXPECT_EQ(UndoGroups(), 2);
}

TEST_F(MouseToolTest, HoverShowsWhatAPressWouldDo) {
  SketchObject* a = Point(100, 100);
  SketchObject* b = Point(200, 100);
  Segment(a, b);
  struct Case {
    int x, y;
    int32_t shape;
  };
  for (const Case& c : {Case{300, 300, kShapeArrow}, Case{100, 100, kShapeOverObject},
                        Case{150, 100, kShapeOverObject}}) {
    MoveTo(c.x, c.y);
    EXPECT_EQ(Mouse_GetPointerShape(), c.shape) << c.x;
  }
  MoveTo(100, 100, kMouseRight);
  EXPECT_EQ(Mouse_GetPointerShape(), kShapeRightObject);
  MoveTo(300, 300, kMouseRight);
  EXPECT_EQ(Mouse_GetPointerShape(), kShapeRightEmpty);
  ChooseTool(kToolText);
  MoveTo(300, 301);
  EXPECT_EQ(Mouse_GetPointerShape(), kShapeTextNone);
  MoveTo(100, 100);
  EXPECT_EQ(Mouse_GetPointerShape(), kShapeTextLabel);
}

// What the status line says under the pointer, in the program's own words:
// the object under the arrow named with its label, the selection when
// nothing is under it, the right button's and the text tool's prompts.
TEST_F(MouseToolTest, TheStatusLineSaysWhatAPressWouldDo) {
  SketchObject* a = Point(100, 100);
  Label_SetUserText(a, "A", 0);
  SketchObject* b = Point(200, 100);
  Segment(a, b);
  Segment(Point(300, 300), Point(400, 400));
  Segment(Point(300, 400), Point(400, 300));
  auto hint = [] {
    const char* text = nullptr;
    Status_GetHintText(&text);
    return text ? fake::Utf8(text) : std::string();
  };
  // The selection's statistics are brought up to date before each look, as
  // the idle time between two pointer moves does.
  auto at = [&](int x, int y, uint8_t modifiers = 0) {
    Ui_FlushUpdates();
    Mouse_ForgetLastPoint();
    MoveTo(x, y, modifiers);
    return hint();
  };
  EXPECT_EQ(at(100, 100), "Σύρετε ή επιλέξτε το σημείο A");
  EXPECT_EQ(at(200, 100), "Σύρετε ή επιλέξτε το σημείο");  // no label, no blank
  EXPECT_EQ(at(150, 100), "Σύρετε ή επιλέξτε το ευθύγραμμο τμήμα");
  EXPECT_EQ(at(351, 350), "Κάντε κλικ για την κατασκευή της τομής");
  EXPECT_EQ(at(20, 250), "");  // nothing selected
  Click(100, 100);
  EXPECT_EQ(at(100, 100), "Σύρετε ή αναιρέστε την επιλογή του σημείου A");
  EXPECT_EQ(at(20, 250), "Έχει επιλεχθεί: το σημείο A");
  // The summary follows a selection changed under a pointer that stays.
  Sel_Clear();
  Sel_Add(b);
  Ui_FlushUpdates();
  EXPECT_EQ(hint(), "Έχουν επιλεχθεί: 1 σημείο");
  Sel_Clear();
  Sel_Add(a);
  Click(200, 100);
  EXPECT_EQ(at(200, 100),
            "Σύρετε τα σημεία που έχετε επιλέξει ή αναιρέστε την επιλογή του σημείου");
  EXPECT_EQ(at(150, 100), "Σύρετε ή επιλέξτε το ευθύγραμμο τμήμα");
  EXPECT_EQ(at(20, 250), "Έχουν επιλεχθεί: 2 σημεία");
  // The right button offers the selection's commands only with Shift (a
  // right click elsewhere clears the selection).
  EXPECT_EQ(at(20, 250, kMouseRight | kMouseShift),
            "Κάντε δεξί κλικ για τις εντολές των επιλεγμένων αντικειμένων");
  EXPECT_EQ(at(20, 250, kMouseRight), "Κάντε δεξί κλικ για τις εντολές της σελίδας");
  EXPECT_EQ(at(20, 251, kMouseAlt), "Κάντε κλικ για έναρξη κύλισης του παραθύρου");
  ChooseTool(kToolText);
  EXPECT_EQ(at(20, 250), "Κάντε κλικ και σύρετε για τη δημιουργία λεζάντας");
  EXPECT_EQ(at(100, 100), "Κάντε κλικ για εμφάνιση ή απόκρυψη της ετικέτας");
}

TEST_F(MouseToolTest, MovesAtTheSamePlaceAreIgnoredUntilForgotten) {
  Point(100, 100);
  MoveTo(100, 100);
  EXPECT_EQ(Mouse_GetPointerShape(), kShapeOverObject);
  Mouse_SetPointerShape(kShapeArrow);
  MoveTo(100, 100);
  EXPECT_EQ(Mouse_GetPointerShape(), kShapeArrow);  // not looked at again
  Mouse_ForgetLastPoint();
  MoveTo(100, 100);
  EXPECT_EQ(Mouse_GetPointerShape(), kShapeOverObject);
}

}  // namespace
