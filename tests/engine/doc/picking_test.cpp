// Picking objects while a dialog is open: the candidate under the pointer is
// what the filter accepts and carries the hot bit only as long as it is the
// candidate; a click hands it to the accept callback, a click on nothing the
// filter accepts to the reject callback; the highlight of an object a menu
// item names shows it and its label for the moment and takes both back.
#include <gtest/gtest.h>

#include "engine/doc/picking.h"
#include "tests/interact/mouse_fixture.h"

namespace {

struct Record {
  std::vector<SketchObject*> filtered;  // what the filter was asked, null included
  SketchObject* refuse = nullptr;
  SketchObject* accepted = nullptr;
  SketchObject* rejected = nullptr;
  int applied = 0;
};

int32_t Filter(SketchObject* object, void* record) {
  auto* r = static_cast<Record*>(record);
  r->filtered.push_back(object);
  return object != r->refuse;
}

int32_t Apply(void* record) {
  ++static_cast<Record*>(record)->applied;
  return 1;
}

PickApplyFn Accept(SketchObject* object, void* record) {
  static_cast<Record*>(record)->accepted = object;
  return Apply;
}

PickApplyFn Reject(SketchObject* refused, void* record) {
  static_cast<Record*>(record)->rejected = refused;
  return nullptr;
}

using PickingTest = MouseTest;

TEST_F(PickingTest, TheCandidateIsWhatTheFilterTakesAndKeepsTheHotBitOnlyWhileHovered) {
  SketchObject* p = Point(40, 40);
  SketchObject* q = Point(90, 40);
  Record record;
  record.refuse = q;
  Pick_Begin(Filter, Accept, &record, Reject);
  EXPECT_EQ(record.filtered, std::vector<SketchObject*>{nullptr});
  EXPECT_EQ(Pick_HoverAt(At(40, 40)), 1);
  EXPECT_EQ(Pick_Candidate(), p);
  EXPECT_TRUE(p->colourState & kColourStateHighlighted);
  EXPECT_EQ(Pick_HoverAt(At(90, 40)), 0);  // refused: as empty space
  EXPECT_EQ(Pick_Candidate(), nullptr);
  EXPECT_FALSE(p->colourState & kColourStateHighlighted);
  EXPECT_FALSE(q->colourState & kColourStateHighlighted);

  // A hot bit the object had already stays when the hover leaves it.
  p->colourState |= kColourStateHighlighted;
  EXPECT_EQ(Pick_HoverAt(At(40, 40)), 1);
  Pick_ClearHover();
  EXPECT_TRUE(p->colourState & kColourStateHighlighted);
  p->colourState &= ~kColourStateHighlighted;

  PickApplyFn apply = nullptr;
  EXPECT_EQ(Pick_ClickAt(At(40, 40), &apply), 1);
  EXPECT_EQ(record.accepted, p);
  ASSERT_EQ(apply, &Apply);
  EXPECT_EQ(Pick_ClickAt(At(90, 40), &apply), 1);
  EXPECT_EQ(record.rejected, q);
  EXPECT_EQ(apply, nullptr);
  EXPECT_EQ(Pick_ClickAt(At(300, 300), &apply), 1);
  EXPECT_EQ(record.rejected, nullptr);

  Pick_HoverAt(At(40, 40));
  record.filtered.clear();
  Pick_End();
  EXPECT_FALSE(p->colourState & kColourStateHighlighted);
  EXPECT_EQ(record.filtered, std::vector<SketchObject*>{nullptr});
  // Without a reject callback a click on nothing runs nothing.
  Pick_Begin(Filter, Accept, &record);
  EXPECT_EQ(Pick_ClickAt(At(300, 300), &apply), 0);
  Pick_End();
}

TEST_F(PickingTest, AnObjectAMenuItemNamesIsShownForTheMomentWithItsLabel) {
  SketchObject* a = Point(10, 10);
  SketchObject* b = Point(60, 10);
  SketchObject* ab = Segment(a, b);
  ab->hiddenState = kHiddenByUser;
  ++sketch->hiddenCount;
  ab->label.state = 3;
  EXPECT_EQ(Pick_SetHotObject(ab), nullptr);
  EXPECT_EQ(ab->hiddenState, kHiddenShown);
  EXPECT_TRUE(ab->colourState & kColourStateHighlighted);
  EXPECT_EQ(Label_IsShown(ab), 1);
  EXPECT_EQ(Pick_SetHotObject(ab), ab);  // the same again: nothing
  EXPECT_EQ(Pick_SetHotObject(a), ab);
  EXPECT_EQ(ab->hiddenState, kHiddenByUser);
  EXPECT_FALSE(ab->colourState & kColourStateHighlighted);
  EXPECT_EQ(Label_IsShown(ab), 0);
  EXPECT_TRUE(a->colourState & kColourStateHighlighted);
  EXPECT_EQ(Pick_SetHotObject(nullptr), a);
  EXPECT_FALSE(a->colourState & kColourStateHighlighted);
  CheckGraph();
}

}  // namespace
