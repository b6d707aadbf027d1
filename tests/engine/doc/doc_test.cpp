/*
 * Exercises documents and their pages: switching the current sketch, adding and removing pages,
 * going to a page and pressing a button there, naming copies, and choosing a menu bar. The tests
 * work on shared globals for the current and the active sketch, and the list pool follows the
 * current sketch, so a list can be read only while its own sketch is current. Several tests
 * therefore end by making no sketch current. Sketches and containers that a test frees itself are
 * first taken from the fixture with Forget. Calls to the host are recorded in host and in the
 * fakes, and memory failures are scripted with Mem_TestFailCalls.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/doc/doc.h"
#include "engine/doc/tool_list.h"
#include "engine/model/button_hooks.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/kind_records.h"
#include "engine/sketch/undo.h"
#include "interact/cmd_exec.h"
#include "tests/engine/doc/sketch_test_util.h"
#include "tests/support/recording_draw.h"

namespace {

using DocTest = SketchTest;

// A done change group in the current sketch (freed with the sketch; the
// leak check sees one left behind).
void CommitEmptyGroup() {
  // The group goes to whichever sketch is current, so the caller must make the right one current
  // first. It holds no changes; it only makes the undo list non-empty.
  const UndoHeader header = {kUndoLabelConstruct, kUndoFormNone, 0, nullptr};
  uint8_t* cursor;
  UndoRecord* record = Undo_BeginRecord(&header, 0, 0, &cursor);
  ASSERT_NE(record, nullptr);
  Undo_CommitRecord(record, 0);
}

// Reads through the current pool. A handle is only meaningful while the sketch that made it is
// current, and the same number may name another list in another sketch.
std::vector<uint32_t> Words(ObjList list) {
  uint16_t count = 0;
  ObjList_GetCount(list, &count);
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(ObjList_GetWord(list, i));
  return out;
}

// The handle starts at 0 and is passed by address, so the first append makes the list and stores
// its handle. From 100 with count 10 the list holds 100 to 109; with count 0 the handle stays 0.
ObjList NumberList(uint32_t from, uint32_t count) {
  ObjList list = 0;
  for (uint32_t i = 0; i < count; ++i) EXPECT_TRUE(ObjList_AppendWord(&list, from + i));
  return list;
}

// The expected contents to match NumberList, built without touching a pool.
std::vector<uint32_t> Numbers(uint32_t from, uint32_t count) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(from + i);
  return out;
}

// Lists of each sketch resolve whenever it is current, while the other
// sketch's pool grows (and its block moves) in between.
TEST_F(DocTest, ListsStayValidAcrossSwitchesWhilePoolsGrow) {
  Sketch* a = NewSketch(16);
  Sketch* b = NewSketch(16);

  Doc_SetCurrentSketch(a, nullptr);
  EXPECT_EQ(ObjListPool_Current(), a->pool);
  const ObjList aSmall = NumberList(100, 10);

  Doc_SetCurrentSketch(b, nullptr);
  EXPECT_EQ(ObjListPool_Current(), b->pool);
  const ObjList bSmall = NumberList(200, 10);
  const ObjList bBig = NumberList(0, 6000);  // several growth steps

  Doc_SetCurrentSketch(a, nullptr);
  // Read after the other sketch's pool has grown by 6000 words. A handle that still pointed into
  // the wrong pool or at a moved block would give other numbers here.
  EXPECT_EQ(Words(aSmall), Numbers(100, 10));
  const ObjList aBig = NumberList(50000, 6000);

  Doc_SetCurrentSketch(b, nullptr);
  EXPECT_EQ(Words(bSmall), Numbers(200, 10));
  EXPECT_EQ(Words(bBig), Numbers(0, 6000));

  Doc_SetCurrentSketch(a, nullptr);
  // This time it is the sketch's own pool that has grown, through aBig, since the small list was
  // made. The handle must survive that as well.
  EXPECT_EQ(Words(aSmall), Numbers(100, 10));
  EXPECT_EQ(Words(aBig), Numbers(50000, 6000));

  // The pool saved in a sketch is the one in use when it stopped being current.
  Doc_SetCurrentSketch(nullptr, nullptr);
  EXPECT_EQ(ObjListPool_Current(), nullptr);
  Doc_SetCurrentSketch(b, nullptr);
  EXPECT_EQ(ObjListPool_Current(), b->pool);
  EXPECT_EQ(Words(bBig), Numbers(0, 6000));
  Doc_SetCurrentSketch(nullptr, nullptr);
}

TEST_F(DocTest, CurrentIsActiveFollowsTheSwitch) {
  fake::ScriptMotionHooks();
  Sketch* a = NewSketch();
  Sketch* b = NewSketch();
  Sketch* previous = nullptr;

  Doc_SetCurrentSketch(a, &previous);
  EXPECT_EQ(previous, nullptr);
  // Activating takes the current sketch, so the switch has to come first. It invalidates the
  // groups 1 to 15 and tells the host about the change from no sketch to a.
  Doc_ActivateSketch();
  EXPECT_EQ(g_ActiveSketch, a);
  EXPECT_EQ(g_CurrentIsActive, 1);
  for (int32_t group = 1; group <= 15; ++group) EXPECT_TRUE(fake::GroupInvalidated(group));
  ASSERT_EQ(host.modeSyncs.size(), 1u);
  EXPECT_EQ(host.modeSyncs[0], std::make_pair(static_cast<Sketch*>(nullptr), a));
  EXPECT_EQ(host.cancelledModeMasks, std::vector<int32_t>{6});

  Doc_SetCurrentSketch(b, &previous);
  EXPECT_EQ(previous, a);
  // The active sketch is still a; only the current one has changed. The flag follows each switch,
  // so it comes back as soon as a is current again, without a new activation.
  EXPECT_EQ(g_CurrentIsActive, 0);
  Doc_SetCurrentSketch(a, nullptr);
  EXPECT_EQ(g_CurrentIsActive, 1);

  // The same sketch again changes nothing.
  Doc_SetCurrentSketch(a, &previous);
  // Switching to the sketch that is already current still reports it as the previous one, so a
  // caller can restore it without a special case.
  EXPECT_EQ(previous, a);
  EXPECT_EQ(g_CurrentIsActive, 1);
  EXPECT_EQ(ObjListPool_Current(), a->pool);

  // With no sketch nothing is active, and activating none keeps it so.
  Doc_SetCurrentSketch(nullptr, nullptr);
  EXPECT_EQ(g_CurrentIsActive, 0);
  Doc_ActivateSketch();
  EXPECT_EQ(g_ActiveSketch, nullptr);
  EXPECT_EQ(g_ActiveContainer, nullptr);
  EXPECT_EQ(g_CurrentIsActive, 0);
  // Current and active are both null at this point. A plain comparison of the two would call them
  // equal, but the flag must stay 0 when there is no sketch.
  Doc_SetCurrentSketch(nullptr, nullptr);
  EXPECT_EQ(g_CurrentIsActive, 0);
}

TEST_F(DocTest, ScopeRestoresThePreviousSketch) {
  Sketch* a = NewSketch();
  Sketch* b = NewSketch();
  Doc_SetCurrentSketch(a, nullptr);
  {
    // The scope makes b current until the closing brace, where its destructor brings back both the
    // sketch and its list pool.
    DocSketchScope scope(b);
    EXPECT_EQ(g_CurrentSketch, b);
    EXPECT_EQ(ObjListPool_Current(), b->pool);
  }
  EXPECT_EQ(g_CurrentSketch, a);
  EXPECT_EQ(ObjListPool_Current(), a->pool);
  Doc_SetCurrentSketch(nullptr, nullptr);
}

TEST_F(DocTest, FreeingSketchesLeavesTheSwitchSound) {
  Sketch* active = NewSketch();
  Sketch* other = NewSketch();
  Sketch* current = NewSketch();
  Doc_SetCurrentSketch(active, nullptr);
  Doc_ActivateSketch();

  // Freeing a sketch that is not current restores the current one.
  Doc_SetCurrentSketch(current, nullptr);
  // Forget comes before the free, so that the fixture does not release the same sketch again at
  // the end of the test. Freeing other must leave the current sketch and its pool as they were.
  Forget(other);
  Sketch_Free(other);
  EXPECT_EQ(g_CurrentSketch, current);
  EXPECT_EQ(ObjListPool_Current(), current->pool);

  // Freeing the active one leaves no active sketch.
  Forget(active);
  Sketch_Free(active);
  // Active and current are separate: losing the active sketch clears only that pointer, and
  // current stays in use.
  EXPECT_EQ(g_ActiveSketch, nullptr);
  EXPECT_EQ(g_CurrentSketch, current);

  // Freeing the current one leaves none current.
  Forget(current);
  Sketch_Free(current);
  EXPECT_EQ(g_CurrentSketch, nullptr);
  EXPECT_EQ(ObjListPool_Current(), nullptr);
}

// Everything a sketch owns goes with it (the leak check of the test run
// would report anything left).
TEST_F(DocTest, FreeReleasesObjectsNamesToolDataAndPool) {
  RecordingDraw rec;
  Sketch* s = NewSketch();
  Doc_SetCurrentSketch(s, nullptr);
  std::vector<SketchObject*> order;
  for (int32_t kind : {kKindPoint, kKindStraight, kKindPolygon, kKindTextBox}) {
    SketchObject* o = AddObject(s, kind, ObjectKindTable[kind].layer, {0, 0, 10, 10});
    // The lists are made in the pool of the current sketch, which is why s was made current above.
    // Each object also gets a parents list, so there are several kinds of owned memory to release.
    o->data = NumberList(1, 40);
    ASSERT_TRUE(ObjList_Append(&o->parents, o));
    // Inserting at the front builds the reverse of the order of creation, which is the order
    // expected for the destroy events.
    order.insert(order.begin(), o);
  }
  ASSERT_EQ(Sketch_SetName(s, fake::Cp1253("Σελίδα").c_str()), 0);
  // These blocks come from Mem_Alloc because Sketch_Free releases them with the sketch. Memory
  // from another source would not match that.
  s->toolObjects = static_cast<SketchObject**>(Mem_Alloc(4 * sizeof(SketchObject*), 0));
  s->toolGivens = static_cast<SketchToolGiven*>(Mem_Alloc(2 * sizeof(SketchToolGiven), 0));
  s->toolComment = static_cast<char*>(Mem_Alloc(8, 0));
  CommitEmptyGroup();
  // The sketch is freed while it is not current, so its lists must be released from its own pool
  // and not from whichever pool is in use.
  Doc_SetCurrentSketch(nullptr, nullptr);

  Forget(s);
  Sketch_Free(s);
  // Objects go from the last to the first.
  std::vector<const void*> destroyed;
  for (const auto& e : rec.Events())
    if (e.what == "destroy") destroyed.push_back(e.subject);
  EXPECT_EQ(destroyed, std::vector<const void*>(order.begin(), order.end()));
}

TEST_F(DocTest, SketchCreationFailsCleanlyWithoutMemory) {
  // The record, then the pool (every request from there on, so that giving
  // up the reserve does not rescue it).
  for (int64_t call : {1, 2}) {
    Mem_TestFailCalls(call, -1);
    EXPECT_EQ(Sketch_Create(0, nullptr), nullptr);
    Mem_TestFailReset();
  }
  DocContainer* c = nullptr;
  Mem_TestFailCalls(1, -1);
  // Code 100 stands for lack of memory throughout this test. The pointer given for the result must
  // still be null after the failure.
  EXPECT_EQ(Doc_CreateContainer(&c, nullptr), 100);
  EXPECT_EQ(c, nullptr);
  Mem_TestFailReset();

  // The container and its page are made while memory works. The failing calls below then have
  // something to damage, and the counts at the end show that they did not.
  c = NewContainer(1);
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Doc_AddNewPage(c, nullptr, 1, nullptr), 100);
  EXPECT_EQ(Doc_AddExtraRecord(c, "x", 1), 100);
  Sketch* page = Doc_GetPage(c, 0);
  EXPECT_EQ(Sketch_SetName(page, fake::Cp1253("Όνομα").c_str()), 100);
  EXPECT_EQ(page->name, nullptr);
  Mem_TestFailReset();
  EXPECT_EQ(Doc_PageCount(c), 1);
  EXPECT_EQ(c->collections[kDocCollectionExtras].count, 0);
}

TEST_F(DocTest, NewPagesGetDistinctIdsAndTheFirstBecomesCurrent) {
  DocContainer* c = NewContainer(0);
  void* item = nullptr;
  ASSERT_EQ(Doc_AddNewPage(c, &item, 1, nullptr), 0);
  EXPECT_EQ(c->currentPage, item);
  for (int i = 0; i < 199; ++i) ASSERT_EQ(Doc_AddNewPage(c, nullptr, 1, nullptr), 0);
  // The first page became current because the container was empty. Adding 199 more must not move
  // the current page.
  EXPECT_EQ(c->currentPage, item);
  EXPECT_EQ(Doc_CurrentPageIndex(c), 0);
  ASSERT_EQ(Doc_PageCount(c), 200);
  for (int32_t i = 0; i < 200; ++i) {
    Sketch* page = Doc_GetPage(c, i);
    EXPECT_EQ(page->owner, c);
    // Ids that the container hands out itself have the top bit set.
    EXPECT_NE(page->pageId & 0x8000, 0);
    EXPECT_EQ(Doc_PageIdInUse(page, c), 0) << i;
    // Starts at -2, a value that is neither a valid index nor the -1 of a failed search, so the
    // check shows that the call really wrote to it.
    int32_t index = -2;
    EXPECT_EQ(Doc_FindPageById(c, page->pageId, &index), page);
    EXPECT_EQ(index, i);
  }
  EXPECT_EQ(Doc_GetPage(c, 200), nullptr);
  EXPECT_EQ(Doc_GetPage(c, -1), nullptr);
  int32_t index = 0;
  EXPECT_EQ(Doc_FindPageById(nullptr, 1, &index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(Doc_CurrentPageIndex(nullptr), -1);
}

TEST_F(DocTest, InsertedPagesKeepOnlyUniqueIds) {
  DocContainer* c = NewContainer(1);
  const uint16_t taken = Doc_GetPage(c, 0)->pageId;
  struct Case {
    uint16_t id;
    bool kept;
  };
  // Id 0 and an id that another page already has are both replaced by a new one with the top bit
  // set. 0x1234 is free and is kept, although its top bit is clear.
  for (const Case& k : {Case{0, false}, Case{taken, false}, Case{0x1234, true}}) {
    Sketch* s = NewSketch();
    Forget(s);  // the container owns it now
    s->pageId = k.id;
    ASSERT_EQ(Doc_InsertItem(c, s, 1, nullptr), 0);
    EXPECT_EQ(s->owner, c);
    if (k.kept) {
      EXPECT_EQ(s->pageId, k.id);
    } else {
      EXPECT_NE(s->pageId & 0x8000, 0) << k.id;
      EXPECT_EQ(Doc_PageIdInUse(s, c), 0);
    }
  }
  EXPECT_EQ(Doc_PageCount(c), 4);
}

TEST_F(DocTest, RemovingPagesMarksTheDocumentOnlyWhenSomethingIsLost) {
  DocContainer* c = NewContainer(3);
  Sketch* withObject = Doc_GetPage(c, 1);
  AddObject(withObject, kKindPoint, 11, {0, 0, 4, 4});
  Sketch* withUndo = Doc_GetPage(c, 2);
  {
    DocSketchScope scope(withUndo);
    CommitEmptyGroup();
  }

  // The arguments are the index, the collection and whether to free the item. Each removal uses
  // index 0, because the remaining pages move down by one. This first page is empty, so the
  // document does not count as modified.
  EXPECT_EQ(Doc_RemoveItem(c, 0, 1, 1), 1);
  EXPECT_EQ(c->modified, 0);
  EXPECT_EQ(Doc_RemoveItem(c, 0, 1, 1), 1);  // the page with an object
  EXPECT_EQ(c->modified, 1);
  c->modified = 0;
  // With no saved position while a done group exists, the undo list differs from the saved state.
  // The page has no objects, so only this can make its removal count as a change.
  withUndo->undoSavedDone = nullptr;
  EXPECT_EQ(Doc_RemoveItem(c, 0, 1, 1), 1);
  EXPECT_EQ(c->modified, 1);
  EXPECT_EQ(Doc_RemoveItem(c, 0, 1, 1), 0);  // nothing left
  EXPECT_EQ(Doc_PageCount(c), 0);
}

// The current page is cleared before it is freed, so that going to a page
// afterwards never reaches the freed one.
TEST_F(DocTest, RemovingTheCurrentPageClearsIt) {
  DocContainer* c = NewContainer(2);
  ASSERT_EQ(Doc_CurrentPageIndex(c), 0);
  Sketch* second = Doc_GetPage(c, 1);
  // The page removed is the current one. The second page moves to index 0 but does not become
  // current by itself, so the index is -1 until Doc_GoToPage chooses it.
  EXPECT_EQ(Doc_RemoveItem(c, 0, 1, 1), 1);
  EXPECT_EQ(c->currentPage, nullptr);
  EXPECT_EQ(Doc_CurrentPageIndex(c), -1);
  EXPECT_EQ(Doc_GoToPage(c, 0), 0);
  EXPECT_EQ(c->currentPage, second);
  ASSERT_EQ(host.pageSwitches.size(), 1u);
  EXPECT_EQ(host.pageSwitches[0].oldPage, -1);
  EXPECT_EQ(host.pageSwitches[0].newPage, 0);

  // A page removed without freeing stays the caller's.
  EXPECT_EQ(Doc_RemoveItem(c, 0, 1, 0), 1);
  EXPECT_EQ(c->currentPage, nullptr);
  // The page was taken out without being freed, so the test owns it now. Its link to the container
  // is cut before it is freed.
  second->owner = nullptr;
  Sketch_Free(second);
}

TEST_F(DocTest, GoingToAPageSwitchesActivatesAndRestores) {
  HostDoc doc;
  DocContainer* c = NewContainer(3, &doc);
  Sketch* elsewhere = NewSketch();
  Doc_SetCurrentSketch(elsewhere, nullptr);
  Sketch* first = Doc_GetPage(c, 0);
  // A redraw in progress belongs to the page being left, so going to another page must end it. The
  // check on first->redraw below looks for that.
  Sketch_StartRedrawTask(first);

  EXPECT_EQ(Doc_GoToPage(c, 2), 0);
  EXPECT_EQ(c->currentPage, Doc_GetPage(c, 2));
  EXPECT_EQ(g_ActiveSketch, Doc_GetPage(c, 2));  // no container was active
  EXPECT_EQ(g_ActiveContainer, c);
  // The target page is current only during the switch. Afterwards the caller's sketch and its list
  // pool are back, even though the page became active.
  EXPECT_EQ(g_CurrentSketch, elsewhere);
  EXPECT_EQ(ObjListPool_Current(), elsewhere->pool);
  EXPECT_FALSE(first->redraw.task.active);
  EXPECT_EQ(fake::CallCount("Host_UpdateVisibleRect"), 1);
  ASSERT_EQ(host.pageSwitches.size(), 1u);
  EXPECT_EQ(host.pageSwitches[0].container, c);
  EXPECT_EQ(host.pageSwitches[0].oldPage, 0);
  EXPECT_EQ(host.pageSwitches[0].newPage, 2);

  // The page already shown: nothing happens.
  EXPECT_EQ(Doc_GoToPage(c, 2), 0);
  EXPECT_EQ(host.pageSwitches.size(), 1u);

  // A container in the background changes pages without being activated.
  DocContainer* other = NewContainer(2);
  // Another container is already active, so this page change sets only the container's own current
  // page and leaves the active sketch alone.
  EXPECT_EQ(Doc_GoToPage(other, 1), 0);
  EXPECT_EQ(g_ActiveSketch, Doc_GetPage(c, 2));
  EXPECT_EQ(other->currentPage, Doc_GetPage(other, 1));
  Doc_SetCurrentSketch(nullptr, nullptr);
}

// The press a page link makes, seen through the button hooks.
class DocPressTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    // The hook functions are static and reach the test through this pointer, so it is set before
    // the hooks are installed. TearDown goes the other way and removes the hooks before it clears
    // the pointer.
    s_test = this;
    ButtonHook_Install(&kHooks);
  }
  void TearDown() override {
    ButtonHook_Install(nullptr);
    s_test = nullptr;
    DocTest::TearDown();
  }
  static void SetButtonId(SketchObject* button, int32_t id) {
    Obj_KindRecord<ButtonObject>(button)->buttonId = id;
  }
  static int32_t Press(SketchObject* button) {
    // The press is noted before onPress runs, so presses keeps the order of the calls even when
    // onPress starts another one.
    s_test->presses.push_back(button);
    if (s_test->onPress) s_test->onPress(button);
    return 0;
  }
  static constexpr ButtonHooks kHooks = {Press, nullptr, nullptr, nullptr, nullptr, nullptr};
  static inline DocPressTest* s_test = nullptr;
  std::vector<SketchObject*> presses;
  std::function<void(SketchObject*)> onPress;
};

TEST_F(DocPressTest, GoingToAPageAndPressingFindsTheButton) {
  DocContainer* c = NewContainer(2);
  EXPECT_EQ(Doc_GoToPageAndPress(0, 0), 400);  // no current document
  Sketch* start = Doc_GetPage(c, 0);
  Sketch* target = Doc_GetPage(c, 1);
  SketchObject* other = AddObject(target, kKindButton, 9, {0, 0, 10, 10});
  SketchObject* button = AddObject(target, kKindButton, 9, {0, 20, 10, 30});
  SketchObject* twin = AddObject(target, kKindButton, 9, {0, 40, 10, 50});
  SetButtonId(other, 5);
  SetButtonId(button, 7);
  // The same id as button. The later check that only button was pressed shows that the first match
  // in the page's order wins.
  SetButtonId(twin, 7);
  Sketch* currentAtPress = nullptr;
  // Looks at the current sketch during the press, since it is restored before the call returns and
  // could not be seen afterwards.
  onPress = [&](SketchObject*) { currentAtPress = g_CurrentSketch; };

  Doc_SetCurrentSketch(start, nullptr);
  EXPECT_EQ(Doc_GoToPageAndPress(2, 7), 400);
  EXPECT_EQ(Doc_GoToPageAndPress(-1, 7), 400);
  // The page is valid but has no button 9, so the result is 402. The page change is not taken
  // back, and c stays on target.
  EXPECT_EQ(Doc_GoToPageAndPress(1, 9), 402);
  EXPECT_EQ(c->currentPage, target);
  EXPECT_EQ(Doc_GoToPageAndPress(1, 7), 0);
  EXPECT_EQ(presses, std::vector<SketchObject*>{button});
  EXPECT_EQ(currentAtPress, target);
  EXPECT_EQ(g_CurrentSketch, start);
  Doc_SetCurrentSketch(nullptr, nullptr);
}

// A press that leads back to a link press only changes the page.
TEST_F(DocPressTest, LinkPressesDoNotRecurse) {
  DocContainer* c = NewContainer(2);
  SketchObject* a = AddObject(Doc_GetPage(c, 0), kKindButton, 9, {0, 0, 10, 10});
  SketchObject* b = AddObject(Doc_GetPage(c, 1), kKindButton, 9, {0, 0, 10, 10});
  SetButtonId(a, 1);
  SetButtonId(b, 2);
  onPress = [&](SketchObject* pressed) {
    // a links to page 1 and b; b links back to page 0 and a.
    EXPECT_EQ(Doc_GoToPageAndPress(pressed == a ? 1 : 0, pressed == a ? 2 : 1), 0);
  };
  Doc_SetCurrentSketch(Doc_GetPage(c, 1), nullptr);
  // Going to page 0 presses a, whose link leads to page 1 and button 2. That inner call changes
  // the page and returns 0 but does not press b, so presses holds only a and the document ends on
  // page 1.
  EXPECT_EQ(Doc_GoToPageAndPress(0, 1), 0);
  EXPECT_EQ(presses, std::vector<SketchObject*>{a});
  EXPECT_EQ(c->currentPage, Doc_GetPage(c, 1));
  Doc_SetCurrentSketch(nullptr, nullptr);
}

TEST_F(DocTest, ExtraRecordsAreCopiedAndFreed) {
  DocContainer* c = NewContainer(0);
  const char bytes[] = "menu";
  ASSERT_EQ(Doc_AddExtraRecord(c, bytes, 4), 0);
  ASSERT_EQ(Doc_AddExtraRecord(c, bytes, 2), 0);
  // The array is looked up after both additions, because adding may move it. The pointer can be
  // used after the removal below, since that keeps the entries in place.
  const auto* extras = static_cast<DocExtraRecord*>(c->collections[kDocCollectionExtras].items);
  ASSERT_EQ(c->collections[kDocCollectionExtras].count, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(extras[0].data), extras[0].length), "menu");
  EXPECT_EQ(extras[1].length, 2u);
  // Removing an extra record returns 0, unlike a page, and only frees its bytes. The entry stays,
  // so the index of the other record does not change.
  EXPECT_EQ(Doc_RemoveItem(c, 0, 3, 1), 0);
  EXPECT_EQ(extras[0].data, nullptr);
  EXPECT_EQ(c->collections[kDocCollectionExtras].count, 2);  // the entry stays
}

TEST_F(DocTest, ReservingRefusesCountsThatCannotBeAddressed) {
  DocContainer* c = NewContainer(1);
  // One page exists already, so INT32_MAX more would overflow the count itself. The second call
  // stays within the count but asks for more bytes than can be addressed.
  EXPECT_EQ(Doc_ReserveItems(c, 1, INT32_MAX), 100);
  EXPECT_EQ(Doc_ReserveItems(c, 3, INT32_MAX - 1), 100);
  // The number asked for comes on top of the pages present: 1 plus 10 needs a capacity of at least
  // 11. Reserving does not change the count.
  EXPECT_EQ(Doc_ReserveItems(c, 1, 10), 0);
  EXPECT_GE(c->collections[kDocCollectionPages].capacity, 11);
  EXPECT_EQ(Doc_PageCount(c), 1);
}

TEST_F(DocTest, ToolListIsMadeOnFirstUseAndReleasedWithTheDocument) {
  DocContainer* c = NewContainer(0);
  // This sketch is made directly and not through the fixture, so the document's tool list must
  // free it.
  ToolListEntry entry = {Sketch_Create(0, nullptr), 0, 0, 0};
  ToolListEntry unavailable = {nullptr, 0, 0, 0};
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Doc_InsertItem(c, &unavailable, kDocCollectionTools, nullptr), 100);
  Mem_TestFailReset();
  EXPECT_EQ(c->collections[kDocCollectionTools].items, nullptr);
  EXPECT_EQ(Doc_InsertItem(c, &entry, kDocCollectionTools, nullptr), 0);
  EXPECT_EQ(Doc_InsertItem(c, &unavailable, kDocCollectionTools, nullptr), 0);
  // For tools, items holds one ToolList object and not an array of entries as in the other
  // collections, so its size comes from Script_ToolCount.
  auto* list = static_cast<ToolList*>(c->collections[kDocCollectionTools].items);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Script_ToolCount(list), 2);
  EXPECT_EQ(Script_GetToolListOwner(list), c);

  // The current tool goes with its document; the toolbox drops it.
  ASSERT_EQ(ToolSel_SetCurrentTool(list, 0), 0);
  Forget(c);
  Doc_FreeContainer(c);  // frees the tool sketch too (the leak check sees it)
  EXPECT_EQ(ToolSel_GetCurrentTool(nullptr, nullptr), 0);
  EXPECT_EQ(fake::CallCount("Toolbox_DropCustomToolEntry"), 1);
}

TEST_F(DocTest, FreeingTheActiveContainerLeavesNoActivePage) {
  DocContainer* c = NewContainer(2);
  Sketch* outside = NewSketch();
  // The active page lies in the container while the current sketch will lie outside it. Freeing
  // the container must clear the first and leave the second.
  Doc_SetCurrentSketch(Doc_GetPage(c, 1), nullptr);
  Doc_ActivateSketch();
  Doc_SetCurrentSketch(outside, nullptr);
  Forget(c);
  Doc_FreeContainer(c);
  EXPECT_EQ(g_ActiveSketch, nullptr);
  EXPECT_EQ(g_ActiveContainer, nullptr);
  EXPECT_EQ(g_CurrentSketch, outside);
  Doc_SetCurrentSketch(nullptr, nullptr);
}

// Names.

std::string CopyName(const std::string& utf8, int32_t size) {
  // Eight extra marker bytes follow the buffer, and any write past size changes one of them.
  std::vector<char> buffer(static_cast<size_t>(size) + 8, '#');
  // Sizes count bytes of the one-byte code page, where a Greek letter takes one byte. In UTF-8 the
  // same name would be longer and the limits in the table would not fit.
  const std::string name = fake::Cp1253(utf8);
  const size_t n = std::min(name.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer.data(), name.data(), n);
  buffer[n] = '\0';
  Doc_MakeCopyName(buffer.data(), size);
  for (size_t i = static_cast<size_t>(size); i < buffer.size(); ++i)
    EXPECT_EQ(buffer[i], '#') << "written past the buffer";
  const std::string out(buffer.data());
  EXPECT_LE(out.size(), static_cast<size_t>(size) - 1);
  return fake::Utf8(out);
}

TEST_F(DocTest, CopyNamesFitTheirBuffer) {
  struct Case {
    const char* name;
    int32_t size;
    std::vector<std::string> taken;
    const char* expected;
  };
  // Size 20 leaves 19 characters. The added text takes 11 and .trv takes 4, so 4 letters of the
  // name remain; with \" 2\" only 2 remain, and with \" 10\" only 1. Taken names are compared
  // without regard to case, and an ending other than .trv stays part of the name.
  const Case cases[] = {
      {"Abc.trv", 256, {}, "Abc -αντίγραφο.trv"},
      {"Abc.trv", 256, {"Abc -αντίγραφο.trv"}, "Abc -αντίγραφο 2.trv"},
      {"Abc.trv", 256, {"abc -ΑΝΤΊΓΡΑΦΟ.TRV", "Abc -αντίγραφο 2.trv"}, "Abc -αντίγραφο 3.trv"},
      {"Notes", 256, {}, "Notes -αντίγραφο"},
      {"A.b", 256, {}, "A.b -αντίγραφο"},
      // The precision keeps the whole name inside the buffer.
      {"Abcdefgh.trv", 20, {}, "Abcd -αντίγραφο.trv"},
      {"Abcdefgh.trv", 20, {"Abcd -αντίγραφο.trv"}, "Ab -αντίγραφο 2.trv"},
      {"Abcdefgh.trv",
       20,
       {"Abcd -αντίγραφο.trv", "Ab -αντίγραφο 2.trv", "Ab -αντίγραφο 3.trv", "Ab -αντίγραφο 4.trv",
        "Ab -αντίγραφο 5.trv", "Ab -αντίγραφο 6.trv", "Ab -αντίγραφο 7.trv", "Ab -αντίγραφο 8.trv",
        "Ab -αντίγραφο 9.trv"},
       "A -αντίγραφο 10.trv"},
      // Too small for the format's own text: cut, never overrun.
      {"Abcdefgh.trv", 10, {}, " -αντίγρα"},
      // Every candidate is cut to the same taken name: the search stops.
      {"Abcdefgh.trv", 10, {" -αντίγρα"}, " -αντίγρα"},
      {"Abc.trv", 1, {}, ""},
  };
  for (const Case& k : cases) {
    host.openDocumentNames.clear();
    for (const std::string& t : k.taken) host.openDocumentNames.push_back(fake::Cp1253(t));
    EXPECT_EQ(CopyName(k.name, k.size), k.expected) << k.name << " in " << k.size;
  }
}

TEST_F(DocTest, UntitledNamesCountOnAcrossDocumentsAndSkipTakenOnes) {
  char name[64];
  Doc_MakeUntitledName(name, sizeof name);
  EXPECT_EQ(fake::Utf8(name), "Ανώνυμο1");
  // Number 2 is taken, and 3 is taken in another case, so the next name gets 4.
  host.openDocumentNames = {fake::Cp1253("Ανώνυμο2"), fake::Cp1253("ανώνυμο3")};
  Doc_MakeUntitledName(name, sizeof name);
  EXPECT_EQ(fake::Utf8(name), "Ανώνυμο4");
  // A size of 5 leaves four characters, so the number 5 is cut off entirely. It still counts as
  // used.
  Doc_MakeUntitledName(name, 5);
  EXPECT_EQ(fake::Utf8(name), "Ανών");
  EXPECT_EQ(g_UntitledCounter, 5);
  // Cut so short that every number gives the same taken name: it stops.
  host.openDocumentNames.push_back(fake::Cp1253("Ανών"));
  Doc_MakeUntitledName(name, 5);
  EXPECT_EQ(fake::Utf8(name), "Ανών");
  // The call tried 6 and then 7. Both were cut to the same taken name, so trying further numbers
  // could not help and the search ended.
  EXPECT_EQ(g_UntitledCounter, 7);
}

// Menu bars.

// The menu builder as the document sees it through the interaction hooks:
// every build is recorded; the answers are scripted.
struct MenuBuilds {
  static std::vector<const void*>& Built() {
    static std::vector<const void*> built;
    return built;
  }
  static int32_t& Answer() {
    static int32_t answer = 0;
    return answer;
  }
  static bool& HasProgramMenu() {
    static bool has = false;
    return has;
  }
  static int32_t Build(const uint8_t* description, uint32_t) {
    // Only the address of the description is kept, so the test compares which one was used and not
    // what it contains.
    Built().push_back(description);
    return Answer();
  }
  static const uint8_t* Program(uint32_t* length) {
    static const uint8_t program[2] = {1, 0};
    *length = HasProgramMenu() ? 2 : 0;
    return HasProgramMenu() ? program : nullptr;
  }
  static const uint8_t* BuiltIn(uint32_t* length) {
    static const uint8_t builtIn[2] = {0, 0};
    *length = 2;
    return builtIn;
  }
};

TEST_F(DocTest, MenuBarPrefersTheDocumentsOwnDescription) {
  // The three menu functions must stand in the places InteractHooks gives them; the hooks the test
  // does not need are null.
  const InteractHooks hooks = {nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               MenuBuilds::Build,
                               MenuBuilds::Program,
                               MenuBuilds::BuiltIn,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr};
  InteractHook_Install(&hooks);
  // The recorded builds and the scripted answers are statics that outlive a test, so they are set
  // to a known state first.
  MenuBuilds::Built().clear();
  MenuBuilds::Answer() = 0;
  MenuBuilds::HasProgramMenu() = false;
  uint32_t length = 0;
  const uint8_t* builtIn = MenuBuilds::BuiltIn(&length);
  DocContainer* plain = NewContainer(1);
  DocContainer* own = NewContainer(1);
  ASSERT_EQ(Doc_AddExtraRecord(own, "own menu", 8), 0);
  const uint8_t* ownData =
      static_cast<DocExtraRecord*>(own->collections[kDocCollectionExtras].items)[0].data;
  // Returns the builds since the last call and clears the record, so each check sees only the menu
  // bars built by the step before it.
  auto built = [&] {
    std::vector<const void*> out = MenuBuilds::Built();
    MenuBuilds::Built().clear();
    return out;
  };

  // Without force and with the built-in bar shown, a plain document builds nothing.
  EXPECT_EQ(Doc_SelectMenuBar(plain, 0), 0);
  EXPECT_TRUE(built().empty());
  EXPECT_EQ(Doc_SelectMenuBar(own, 0), 0);
  EXPECT_EQ(built(), std::vector<const void*>{ownData});
  // Leaving a document's own bar builds the program's bar even without force.
  EXPECT_EQ(Doc_SelectMenuBar(plain, 0), 0);
  EXPECT_EQ(built(), std::vector<const void*>{builtIn});
  EXPECT_EQ(Doc_SelectMenuBar(plain, 0), 0);
  EXPECT_TRUE(built().empty());

  // A description that fails to build gives way to the next one.
  MenuBuilds::HasProgramMenu() = true;
  MenuBuilds::Answer() = 3;
  // Each description fails with 3, so all are tried in turn: the document's own, the program's,
  // then the built-in one. With nothing left to try, the error goes back to the caller.
  EXPECT_EQ(Doc_SelectMenuBar(own, 1), 3);
  const std::vector<const void*> tried = built();
  ASSERT_EQ(tried.size(), 3u);
  EXPECT_EQ(tried[0], ownData);
  EXPECT_NE(tried[1], builtIn);  // the program-wide description
  EXPECT_EQ(tried[2], builtIn);
  // The hooks above are a local variable and end with this test, so the regular ones must be back
  // in place before it returns.
  Interact_InstallHooks();
}

}  // namespace
