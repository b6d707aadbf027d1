// Mark slots and groups: which objects a slot takes, the states of groups,
// the families that exclude each other, bit marks and their counts, and the
// calls into the animation and the transformation commands.
#include "engine/commands/xform_command.h"
#include "tests/engine/sketch/mark_test_util.h"

namespace {

TEST_F(MarkTest, SlotsAcceptOnlyTheirClassAndAnyObjectWhereNoneIsAsked) {
  SketchObject* p = Point(10, 10);
  SketchObject* seg = Segment();
  SketchObject* d = Distance();
  SketchObject* a = AngleMeasure();
  SketchObject* m = Measure();
  SketchObject* cs = CoordSys();
  // Slot 10 takes the measurement of class 46 but refuses the angle of class 44, which slot 9
  // takes. Slot 2 is a group header and accepts even a coordinate system. Indexes -1 and 27 lie
  // just outside the marks, 0 to 26, and are refused.
  struct Case {
    int32_t slot;
    SketchObject* object;
    int32_t accepted;
  } cases[] = {
      {0, p, 1},  {0, seg, 0}, {1, seg, 1}, {1, p, 0},   {3, p, 1},  {12, seg, 1},
      {12, p, 0}, {9, a, 1},   {9, d, 0},   {10, m, 1},  {10, a, 0},  // 46 is a class of its own
      {10, d, 0}, {18, d, 1},  {18, a, 0},  {20, cs, 1}, {20, p, 0}, {2, cs, 1},
      {-1, p, 0}, {27, p, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    // The slots are wiped directly so that no case sees the marks of the one before. This bypasses
    // the bookkeeping on the objects, which is why markBits is zeroed by hand at the end of each
    // pass.
    for (SketchMarkSlot& s : sketch->marks) s = {nullptr, 0};
    // A refused call must leave the object's bits exactly as they were, so they are noted before
    // the call.
    const uint32_t before = c.object->markBits;
    EXPECT_EQ(Mark_Set(c.slot, c.object, 0), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(Slot(c.slot).object, c.object);
      EXPECT_EQ(Slot(c.slot).state, kMarkSet);
      EXPECT_TRUE(InSlot(c.object));
    } else {
      EXPECT_EQ(c.object->markBits, before);
    }
    c.object->markBits = 0;
  }
  EXPECT_EQ(Mark_Set(0, nullptr, 0), 0);
}

TEST_F(MarkTest, MarkingAnotherObjectKeepsTheFormerOnesSlotBitOnlyWhileItIsStillMarked) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  Mark_Set(kMarkCentre, a, 0);
  Mark_Set(3, a, 0);
  // One in-slot bit stands for all slots together. Replacing a in the centre slot may clear it
  // only if no other slot names a, and slot 3 still does.
  Mark_Set(kMarkCentre, b, 0);
  EXPECT_TRUE(InSlot(a));  // still the vector's head
  Mark_Set(3, b, 0);
  EXPECT_FALSE(InSlot(a));
  EXPECT_TRUE(InSlot(b));
  Mark_ClearIndex(kMarkCentre);
  EXPECT_TRUE(InSlot(b));
  Mark_ClearIndex(3);
  EXPECT_FALSE(InSlot(b));
  EXPECT_EQ(Slot(3).state, kMarkEmpty);
}

TEST_F(MarkTest, DistancesShiftFromNewestToOlder) {
  SketchObject* d1 = Distance();
  SketchObject* d2 = Distance();
  SketchObject* d3 = Distance();
  Mark_Set(kMarkDistance2, d1, 0);  // the very first fills both
  EXPECT_EQ(Slot(kMarkDistance1).object, d1);
  EXPECT_EQ(Slot(kMarkDistance2).object, d1);
  Mark_Set(kMarkDistance2, d2, 0);
  EXPECT_EQ(Slot(kMarkDistance1).object, d1);
  EXPECT_EQ(Slot(kMarkDistance2).object, d2);
  // The pair moves from d1, d2 to d2, d3. The oldest falls out and loses its in-slot bit, while d2
  // only changes slots and keeps it.
  Mark_Set(kMarkDistance2, d3, 0);
  EXPECT_EQ(Slot(kMarkDistance1).object, d2);
  EXPECT_EQ(Slot(kMarkDistance2).object, d3);
  EXPECT_FALSE(InSlot(d1));
  EXPECT_TRUE(InSlot(d2));
}

TEST_F(MarkTest, CompletingAGroupSetsItsHeaderAndAPartialGroupClearsItself) {
  SketchObject* head = Point(10, 0);
  SketchObject* tail = Point(0, 0);
  MarkGroup(kMarkVector, {head, tail});
  EXPECT_EQ(Slot(kMarkVector).state, kMarkSet);
  EXPECT_EQ(Slot(kMarkVector).object, head);
  // The question can be put with a member's index or with the header's; both answer for the whole
  // group.
  EXPECT_TRUE(Mark_IsGroupComplete(3));
  EXPECT_TRUE(Mark_IsGroupComplete(kMarkVector));

  // Ending a group whose other slots are empty leaves nothing marked.
  Mark_ClearIndex(3);
  EXPECT_TRUE(Mark_IsGroupComplete(4));  // the state is recomputed only at the end
  // Marking the last slot recomputes the group. Slot 3 is empty, so the group is cleared,
  // including the tail that this very call has just placed.
  Mark_Set(4, tail, 0);
  EXPECT_EQ(Slot(kMarkVector).state, kMarkEmpty);
  EXPECT_EQ(Slot(kMarkVector).object, nullptr);
  EXPECT_EQ(Slot(4).object, nullptr);
  EXPECT_FALSE(InSlot(tail));
  EXPECT_FALSE(InSlot(head));
  EXPECT_FALSE(Mark_IsGroupComplete(3));
}

TEST_F(MarkTest, FamiliesExcludeEachOther) {
  SketchObject* pts[3] = {Point(0, 0), Point(10, 0), Point(10, 10)};
  SketchObject* angle = AngleMeasure();
  SketchObject* ratio = Measure();
  SketchObject* s1 = Segment();
  SketchObject* s2 = Segment();

  MarkGroup(kMarkAngle3, {pts[0], pts[1], pts[2]});
  Mark_Set(kMarkAngleMeasure, angle, 0);
  // Slot 5 is the header and 6 to 8 hold the three points. The angle measurement in slot 9 pushes
  // them all out, and marking the points again empties slot 9 in turn.
  for (int32_t i = 5; i <= 8; ++i) EXPECT_EQ(Slot(i).object, nullptr) << i;
  EXPECT_FALSE(InSlot(pts[1]));
  MarkGroup(kMarkAngle3, {pts[0], pts[1], pts[2]});
  EXPECT_EQ(Slot(kMarkAngleMeasure).object, nullptr);
  EXPECT_EQ(Slot(kMarkAngle3).state, kMarkSet);

  // Ratios: measurement, two segments, three points.
  Mark_Set(kMarkRatioMeasure, ratio, 0);
  // The three ratio forms use slot 10, slots 11 to 13 and slots 14 to 17. Each form marked here
  // must empty the one marked before it.
  MarkGroup(kMarkRatio2, {s1, s2});
  EXPECT_EQ(Slot(kMarkRatioMeasure).object, nullptr);
  MarkGroup(kMarkRatio3, {pts[0], pts[1], pts[2]});
  EXPECT_EQ(Slot(12).object, nullptr);
  EXPECT_EQ(Slot(13).object, nullptr);
  EXPECT_EQ(Slot(kMarkRatio3).state, kMarkSet);
  Mark_Set(kMarkRatioMeasure, ratio, 0);
  for (int32_t i = 14; i <= 17; ++i) EXPECT_EQ(Slot(i).object, nullptr) << i;
  // The angle family is another family.
  EXPECT_EQ(Slot(kMarkAngle3).state, kMarkSet);
  // The same points were in the ratio group that was just cleared. Their in-slot bit survives
  // because the angle group still names them.
  EXPECT_TRUE(InSlot(pts[1]));
}

TEST_F(MarkTest, AnimationFlashesTheGroupOfItsLastSlotAndChangesAreReported) {
  SketchObject* head = Point(10, 0);
  SketchObject* tail = Point(0, 0);
  // The third argument asks for a flash, but it is played only when the slot is the last of its
  // group, so slot 3 stays quiet and slot 4 flashes both points.
  Mark_Set(3, head, 1);  // not the end of the group: no flash
  EXPECT_EQ(Count("ViewBuf_AnimateMark"), 0);
  Mark_Set(4, tail, 1);
  ASSERT_EQ(Count("ViewBuf_AnimateMark"), 1);
  const MarkCall* flash = nullptr;
  // The last matching call wins. The pointer leads into the recorder's vector, so it must be read
  // before another call is recorded, since growth may move the elements.
  for (const MarkCall& c : calls())
    if (c.name == "ViewBuf_AnimateMark") flash = &c;
  EXPECT_EQ(flash->value, 4 * 16 + 2);  // slot 4, two objects
  EXPECT_EQ(flashed(), (std::vector<SketchObject*>{head, tail}));

  // The complete vector group reaches the transformation defaults.
  EXPECT_EQ(Xform_GetTranslationMode(), 2);

  // A slot not in state 3 flashes as null.
  Slot(3).state = kMarkRemoved1;
  // The null keeps its place in the list, so the flash still has two entries and the tail stays
  // second.
  Mark_Animate(4);
  EXPECT_EQ(flashed(), (std::vector<SketchObject*>{nullptr, tail}));
  Mark_Set(kMarkAngleMeasure, AngleMeasure(), 1);
  // Slot 9 is a group of its own, so its flash carries a single object.
  EXPECT_EQ(flashed().size(), 1u);
}

TEST_F(MarkTest, BitMarksAreCountedOncePerObject) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* c = Point(20, 0);
  EXPECT_EQ(Mark_Set(21, a, 0), 1);
  // Marking the same object again still succeeds but must not raise the count; the 2 expected
  // below comes from a and c.
  EXPECT_EQ(Mark_Set(21, a, 0), 1);
  Mark_Set(21, c, 0);
  Mark_Set(26, b, 0);
  // For a bit mark Mark_IsUsed returns the number of objects carrying it, not just yes or no.
  EXPECT_EQ(Mark_IsUsed(21), 2);
  EXPECT_EQ(Mark_IsUsed(26), 1);
  EXPECT_TRUE(Mark_HasBit(21, a));
  EXPECT_FALSE(Mark_HasBit(21, b));
  // The bit is the index minus 21: mark 21 gives 1 and mark 26 gives 1 << 5 = 32.
  EXPECT_EQ(a->markBits, 1u);
  EXPECT_EQ(b->markBits, 1u << 5);

  std::vector<SketchObject*> visited;
  // A nonzero answer from the callback does not end the walk over a bit mark: it returns 7 for a
  // and c is still visited.
  Mark_ForEach(
      21,
      [](SketchObject* o, void* data) {
        static_cast<std::vector<SketchObject*>*>(data)->push_back(o);
        return 7;
      },
      &visited);
  EXPECT_EQ(visited, (std::vector<SketchObject*>{a, c}));

  Mark_ClearFor(sketch, 21, b);  // b does not carry it: the count stays
  EXPECT_EQ(Mark_IsUsed(21), 2);
  // Clearing by index takes the mark off every object that carries it, and leaves mark 26 on b.
  Mark_ClearIndex(21);
  EXPECT_EQ(Mark_IsUsed(21), 0);
  EXPECT_EQ(a->markBits | c->markBits, 0u);
  EXPECT_EQ(Mark_IsUsed(26), 1);
}

TEST_F(MarkTest, QueriesOfSlots) {
  SketchObject* p = Point(0, 0);
  EXPECT_FALSE(Mark_IsUsed(kMarkCentre));
  // On an empty slot the callback is not run and the result is 0; once the slot is set, the
  // callback's own 5 comes back.
  EXPECT_EQ(Mark_ForEach(
                kMarkCentre, [](SketchObject*, void*) { return 5; }, nullptr),
            0);
  Mark_Set(kMarkCentre, p, 0);
  EXPECT_TRUE(Mark_IsUsed(kMarkCentre));
  EXPECT_TRUE(Mark_HasBit(kMarkCentre, p));
  EXPECT_EQ(Mark_ForEach(
                kMarkCentre, [](SketchObject*, void*) { return 5; }, nullptr),
            5);
  EXPECT_EQ(Mark_SetObject(kMarkCentre), p);
  p->exists = 0;  // marked, but counts as marked only while it exists
  EXPECT_EQ(Mark_SetObject(kMarkCentre), nullptr);
  // A slot that stands alone ends its own group. For the larger groups only the highest slot
  // counts, so headers such as 2 and 5 and inner members such as 3 and 6 do not.
  for (int32_t slot : {0, 1, 4, 8, 9, 10, 13, 17, 18, 19, 20}) EXPECT_TRUE(Mark_IsGroupEnd(slot));
  for (int32_t slot : {2, 3, 5, 6, 7, 11, 12, 14, 15, 16}) EXPECT_FALSE(Mark_IsGroupEnd(slot));
}

TEST_F(MarkTest, MarkingTheCoordinateSystemInvalidatesItsUpdateGroups) {
  SketchObject* cs = CoordSys();
  // The reset drops whatever creating the object invalidated, so the three groups can only come
  // from Mark_Set.
  fake::Reset();
  Mark_Set(kMarkCoordSys, cs, 0);
  for (int32_t group : {11, 1, 12}) EXPECT_TRUE(fake::GroupInvalidated(group)) << group;
}

}  // namespace
