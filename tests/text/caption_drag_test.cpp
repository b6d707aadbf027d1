// Caption boxes move with the arrow: a text box and a value's caption
// dragged through the motion engine follow the pointer in whole pixels,
// keep their size, and an undo puts them back.
#include <gtest/gtest.h>

#include "engine/sketch/undo.h"
#include "measure/values/value_caption.h"
#include "tests/interact/motion_fixture.h"
#include "text/captions.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/text_objects.h"

namespace {

using CaptionDragTest = MotionTest;

TEST_F(CaptionDragTest, CaptionBoxesFollowTheDragAndComeBackOnUndo) {
  sketch->visibleRect = ShortRect{0, 0, 640, 480};
  SketchObject* box = Caption_CreateTextAt(ShortPoint{40, 30}, 0, 0);
  ASSERT_NE(box, nullptr);
  MarkupNode* tree = nullptr;
  ASSERT_EQ(Markup_ParseString(&tree, "<T4xnote>", nullptr), kMarkupReadOk);
  ASSERT_EQ(Caption_CommitNewText(box, tree, 0), 0);
  SketchObject* value = Make(kTypeDistance, {Point(0, 0), Point(100, 0)});
  ASSERT_NE(value, nullptr);
  value->bounds.left = 200;
  value->bounds.top = 100;
  Obj_RelayoutText(value, 0);
  for (SketchObject* o : {box, value}) {
    SCOPED_TRACE(o->kind);
    const ShortRect before = o->bounds;
    ASSERT_EQ(Drag({o}, before.left + 5, before.top + 5), 1);
    ASSERT_EQ(MoveTo(before.left + 5 + 33, before.top + 5 - 12), 1);
    Motion_EndDrag();
    EXPECT_EQ(o->bounds.left, before.left + 33);
    EXPECT_EQ(o->bounds.top, before.top - 12);
    EXPECT_EQ(o->bounds.right - o->bounds.left, before.right - before.left);
    EXPECT_EQ(o->bounds.bottom - o->bounds.top, before.bottom - before.top);
    ASSERT_EQ(Undo_Replay(1), 0);
    EXPECT_EQ(o->bounds.left, before.left);
    EXPECT_EQ(o->bounds.top, before.top);
  }
}

}  // namespace
