// Marks across the life of their objects: destroyed, taken out and put back
// by undo and redo, and the coordinate system's mark moving to another one.
#include "tests/engine/sketch/mark_test_util.h"

namespace {

TEST_F(MarkTest, DestroyingOnePointOfAVectorClearsTheWholeGroup) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    SketchObject* head = Point(10, 0);
    SketchObject* tail = Point(0, 0);
    MarkGroup(kMarkVector, {head, tail});
    Obj_DestroyWithDependants(which ? tail : head);
    SketchObject* survivor = which ? head : tail;
    // Slot 2 is the group's header and slots 3 and 4 hold its points. Losing either point empties
    // all three, so the survivor must lose its in-slot bit as well, though it was not destroyed
    // itself.
    for (int32_t i = 2; i <= 4; ++i) {
      EXPECT_EQ(Slot(i).object, nullptr) << i;
      EXPECT_EQ(Slot(i).state, kMarkEmpty) << i;
    }
    EXPECT_FALSE(InSlot(survivor));
  }
}

TEST_F(MarkTest, UndoneCreationKeepsTheSlotNamingItUntilRedoBringsItBack) {
  SketchObject* a = Make(kTypeFree, {}, 0, 1);
  ASSERT_NE(a, nullptr);
  SketchObject* b = Point(20, 0);
  Mark_Set(kMarkCentre, a, 0);
  MarkGroup(kMarkVector, {b, a});
  // Undo_Replay(1) undoes and Undo_Replay(0) redoes. The step undone here is the creation of a; b
  // stays in the sketch and in slot 3.
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(Slot(kMarkCentre).object, a);
  // Either removed state is accepted, but slot 4 and the vector's header must then carry the same
  // one as the centre slot.
  const int32_t removed = Slot(kMarkCentre).state;
  EXPECT_TRUE(removed == kMarkRemoved1 || removed == kMarkRemoved2);
  // The slot still holds the pointer, yet Mark_SetObject answers null, so code that wants a usable
  // object has to ask it and not read the slot.
  EXPECT_EQ(Mark_SetObject(kMarkCentre), nullptr);
  EXPECT_EQ(Slot(4).state, removed);
  EXPECT_EQ(Slot(kMarkVector).state, removed);  // the group is incomplete, not cleared
  EXPECT_EQ(Slot(kMarkVector).object, nullptr);
  EXPECT_EQ(Slot(3).object, b);

  ASSERT_EQ(Undo_Replay(0), 0);
  EXPECT_EQ(Slot(kMarkCentre).state, kMarkSet);
  EXPECT_EQ(Mark_SetObject(kMarkCentre), a);
  EXPECT_EQ(Slot(kMarkVector).state, kMarkSet);
  EXPECT_EQ(Slot(kMarkVector).object, b);
  EXPECT_TRUE(InSlot(a));
  CheckGraph();
}

TEST_F(MarkTest, FreeingAnUndoneCreationEmptiesItsSlots) {
  SketchObject* a = Make(kTypeFree, {}, 0, 1);
  Mark_Set(kMarkCentre, a, 0);
  ASSERT_EQ(Undo_Replay(1), 0);
  // Until now the slot could name the undone object because the redo branch kept it alive. Once it
  // is destroyed the pointer would dangle, so the slot must be emptied.
  Undo_DiscardRedo(sketch);  // the undone object is destroyed
  EXPECT_EQ(Slot(kMarkCentre).object, nullptr);
  EXPECT_EQ(Slot(kMarkCentre).state, kMarkEmpty);
}

TEST_F(MarkTest, InsertingAnObjectNoSlotNamesClearsItsStaleSlotBit) {
  SketchObject* a = Point(0, 0);
  Undo_DetachObject(a, 2);
  // The bit is set by hand while no slot names a, so relinking has to work it out from the slots
  // and not trust the old value.
  a->markBits |= kObjMarkInSlot;
  ASSERT_EQ(Undo_RelinkObject(a), 0);
  EXPECT_FALSE(InSlot(a));
}

TEST_F(MarkTest, BitMarksLeaveOnRemovalAndStayOffOnReturnExceptTheToolMark) {
  SketchObject* a = Make(kTypeFree, {}, 0, 1);
  for (int32_t index = kMarkFirstBit; index <= kMarkLastBit; ++index) Mark_Set(index, a, 0);
  ASSERT_EQ(Undo_Replay(1), 0);
  // The loop stops before kMarkLastBit because mark 26 follows a different rule, checked after it.
  for (int32_t index = kMarkFirstBit; index < kMarkLastBit; ++index) {
    EXPECT_FALSE(Mark_HasBit(index, a)) << index;
    EXPECT_EQ(Count26(index), 0) << index;
  }
  EXPECT_TRUE(Mark_HasBit(26, a));  // the stepping machinery keeps it
  EXPECT_EQ(Count26(26), 1);
  ASSERT_EQ(Undo_Replay(0), 0);
  for (int32_t index = kMarkFirstBit; index < kMarkLastBit; ++index) {
    EXPECT_FALSE(Mark_HasBit(index, a)) << index;
  }
  EXPECT_TRUE(Mark_HasBit(26, a));
  EXPECT_EQ(Count("Script_OnObjectEvent"), 2);

  // Destroyed, it loses every mark; and when the stepping machinery lets
  // the tool mark go on removal, it goes.
  SketchObject* b = Point(0, 0);
  Mark_Set(21, b, 0);
  // Only mark 26 was left on a, so its count drops to 0; mark 21 stays at 1 because b carries it.
  Obj_DestroyWithDependants(a);
  EXPECT_EQ(Count26(26), 0);
  EXPECT_EQ(Count26(21), 1);
  Mark_Set(26, b, 0);
  // An answer of 0 or more replaces the script view's own one. It must be set before the detach,
  // which is when the question is asked.
  script26Answer() = 1;
  Undo_DetachObject(b, 1);
  EXPECT_EQ(Count26(26), 0);
  EXPECT_EQ(Count26(21), 0);
  Obj_Destroy(b, 0, 1);
}

TEST_F(MarkTest, RemovedCoordinateSystemHandsItsMarkOnAndTakesItBack) {
  SketchObject* first = CoordSys();
  SketchObject* removed = CoordSys();
  Mark_Set(kMarkCoordSys, removed, 0);
  // Marking a coordinate system invalidates these same groups, so the record is cleared first;
  // otherwise the checks would pass without the detach doing anything.
  fake::Reset();
  Undo_DetachObject(removed, 1);
  for (int32_t group : {11, 1, 12}) EXPECT_TRUE(fake::GroupInvalidated(group)) << group;
  EXPECT_EQ(Slot(kMarkCoordSys).object, first);
  EXPECT_EQ(Slot(kMarkCoordSys).state, kMarkSet);
  EXPECT_FALSE(InSlot(removed));
  ASSERT_EQ(Undo_RelinkObject(removed), 0);
  EXPECT_EQ(Slot(kMarkCoordSys).object, removed);
  EXPECT_FALSE(InSlot(first));

  // Alone, it keeps slot 20 in a removed state and gets it back.
  Obj_DestroyWithDependants(first);
  // With first destroyed there is no other coordinate system to take the mark, so the slot keeps
  // naming the detached one. The 2 passed here shows up as kMarkRemoved2.
  Undo_DetachObject(removed, 2);
  EXPECT_EQ(Slot(kMarkCoordSys).object, removed);
  EXPECT_EQ(Slot(kMarkCoordSys).state, kMarkRemoved2);
  ASSERT_EQ(Undo_RelinkObject(removed), 0);
  EXPECT_EQ(Slot(kMarkCoordSys).state, kMarkSet);
  CheckGraph();
}

TEST_F(MarkTest, ACoordinateSystemThatLostNoMarkTakesNoneOnReturn) {
  SketchObject* marked = CoordSys();
  SketchObject* other = CoordSys();
  Mark_Set(kMarkCoordSys, marked, 0);
  // The object taken out is the one without the mark, so its return must leave slot 20 alone,
  // unlike the previous test, where the returning object had lost it.
  Undo_DetachObject(other, 1);
  ASSERT_EQ(Undo_RelinkObject(other), 0);
  EXPECT_EQ(Slot(kMarkCoordSys).object, marked);
}

}  // namespace
