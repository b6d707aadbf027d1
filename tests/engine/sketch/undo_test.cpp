#include <cstring>

#include "tests/engine/graph/obj_fixture.h"
#include "tests/support/fake_host.h"

namespace {

// A committed group of one item of `type` holding `objects`.
UndoRecord* Commit(uint32_t type, std::initializer_list<SketchObject*> objects, int32_t form = 0) {
  const UndoHeader header = {static_cast<int32_t>(type), form, 0, nullptr};
  uint8_t* cursor;
  const uint32_t n = static_cast<uint32_t>(objects.size());
  UndoRecord* record = Undo_BeginRecord(&header, 1, Undo_ObjectBodySize(n), &cursor);
  EXPECT_NE(record, nullptr);
  Undo_PutItemHeader(&cursor, type, static_cast<uint32_t>(Undo_ObjectBodySize(n)));
  for (SketchObject* o : objects) Undo_PutObject(&cursor, o);
  Undo_CommitRecord(record, 0);
  return record;
}

}  // namespace

TEST_F(ObjTest, GroupHeaderAndLabelString) {
  SketchObject* a = Point(0, 0);
  SketchObject* ab = Make(kTypeSegment, {a, Point(1, 1)});
  struct Case {
    const char* name;
    std::vector<SketchObject*> selected;
    int32_t form;
  };
  const Case cases[] = {
      {"nothing selected", {}, 0},
      {"one point", {a}, 2 * kClassPoint - 2},
      {"a point and a segment", {a, ab}, 2 * Obj_CommonClass(kClassPoint, kClassSegment) - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sel_Clear();
    for (SketchObject* o : c.selected) Sel_Add(o);
    const UndoHeader header = {kUndoLabelDelete, kUndoFormFromSelection, 1, nullptr};
    uint8_t* cursor;
    UndoRecord* record = Undo_BeginRecord(&header, 0, 0, &cursor);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(static_cast<uint16_t>(record->label), kUndoLabelDelete | kUndoLabelHiddenBit);
    EXPECT_EQ(record->form, c.form);
    EXPECT_EQ(Undo_ItemType(Undo_FirstItem(record)), kUndoItemEnd);
    EXPECT_EQ(Undo_LabelString(record), nullptr);
    Mem_Free(record);
  }

  const char text[] = "\xe1\xeb\xeb\xe1\xe3\xde";  // 1253 bytes
  const UndoHeader named = {kUndoLabelDelete, 5, 0, text};
  uint8_t* cursor;
  UndoRecord* record = Undo_BeginRecord(&named, 1, 3, &cursor);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->label, 0);
  EXPECT_EQ(record->form, 0);
  ASSERT_NE(Undo_LabelString(record), nullptr);
  EXPECT_STREQ(Undo_LabelString(record), text);
  Undo_PutItemHeader(&cursor, kUndoItemMergePositions, 3);
  std::memcpy(cursor, "xyz", 3);
  const uint8_t* item = Undo_FirstItem(record);
  EXPECT_EQ(Undo_ItemType(item), 28u);
  EXPECT_EQ(Undo_ItemLength(item), 3u);
  EXPECT_EQ(Undo_ItemType(Undo_NextItem(item)), kUndoItemEnd);
  Mem_Free(record);
}

// Committing links the group as the newest done one and frees the redo
// branch, with the objects its groups own; the document is modified again
// when the chain moves off or onto the saved position.
TEST_F(ObjTest, CommitDiscardsTheRedoBranch) {
  Doc_ActivateSketch();
  SketchObject* a = Point(0, 0);
  UndoRecord* first = Commit(kUndoItemSelect, {a});
  EXPECT_EQ(sketch->undoNewestDone, first);
  sketch->undoSavedDone = first;

  // A group that is undone owns the objects it created; they are out of the
  // sketch.
  ObjCreationStatus status;
  SketchObject* orphan = Obj_Create(kTypeFree, nullptr, 0, 0, 0, 0, &status);
  ASSERT_NE(orphan, nullptr);
  UndoRecord* second = Commit(kUndoItemCreated, {orphan});
  EXPECT_EQ(first->newer, second);
  EXPECT_EQ(second->older, first);
  sketch->undoNewestDone = first;  // as an undo step leaves it
  sketch->undoNextRedo = second;
  sketch->undoSavedDone = second;

  fake::Reset();
  UndoRecord* third = Commit(kUndoItemSelect, {a});
  EXPECT_TRUE(fake::GroupInvalidated(6));
  EXPECT_EQ(sketch->undoNextRedo, nullptr);
  EXPECT_EQ(first->newer, third);
  EXPECT_EQ(third->older, first);
  EXPECT_EQ(sketch->undoSavedDone, kUndoSavedGone);
  EXPECT_EQ(UndoGroups(), 2);

  fake::Reset();
  sketch->undoSavedDone = third;
  Commit(kUndoItemSelect, {a});
  EXPECT_TRUE(fake::GroupInvalidated(4));
  fake::Reset();
  Commit(kUndoItemSelect, {a});
  EXPECT_FALSE(fake::GroupInvalidated(4));
}

// Freeing a sketch frees its groups and the deleted objects done groups own.
TEST_F(ObjTest, FreeAllDestroysOwnedObjects) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* ab = Make(kTypeSegment, {a, b}, 0, 1);
  // Deleting takes the segment out of the sketch; the group keeps it.
  Obj_DetachFromParents(ab);
  Obj_RemoveFromSketch(ab);
  Commit(kUndoItemDeleted, {ab});
  EXPECT_EQ(Objects(), (std::vector<SketchObject*>{a, b}));
  Undo_FreeAll(sketch);
  EXPECT_EQ(sketch->undoNewestDone, nullptr);
  CheckGraph();
}

// Item lengths are 24-bit: a group whose bodies could hold an item longer
// than that is refused, so no length is ever cut short and no walk over the
// items runs past the block.
TEST_F(ObjTest, BodiesPastTheItemLengthAreRefused) {
  const UndoHeader header = {kUndoLabelConstruct, 0, 0, nullptr};
  uint8_t* cursor;
  UndoRecord* record = Undo_BeginRecord(&header, 1, size_t{kUndoMaxItemLength} + 1, &cursor);
  EXPECT_EQ(record, nullptr);
  if (record) Mem_Free(record);
  record = Undo_BeginRecord(&header, 1, kUndoMaxItemLength, &cursor);
  ASSERT_NE(record, nullptr);
  Undo_PutItemHeader(&cursor, kUndoItemCreated, kUndoMaxItemLength);
  const uint8_t* item = Undo_FirstItem(record);
  EXPECT_EQ(Undo_ItemLength(item), kUndoMaxItemLength);
  EXPECT_EQ(Undo_ItemType(Undo_NextItem(item)), kUndoItemEnd);
  Mem_Free(record);
}
