// The Document Options dialog's engine side, driven from inside the dialog
// as the window would: pages renamed, reordered, added and removed on the
// document at once and put back whole by Cancel; tools renamed, reordered
// and removed on OK only. The saved document is compared byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "docio/files/doc_file.h"
#include "docio/stream.h"
#include "engine/base/mem.h"
#include "engine/doc/doc_modified.h"
#include "engine/doc/tool_list.h"
#include "engine/model/ctype.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/sketch/selection.h"
#include "interact/buttons.h"
#include "interact/doc_options.h"
#include "interact/tool_extract.h"
#include "interact/tools.h"
#include "tests/interact/cmd_fixture.h"

namespace {

class DocOptionsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ASSERT_TRUE(Stream_SlotsExist() || Stream_InitSlots());
  }
  void TearDown() override {
    Tool_ResetType();
    CommandTest::TearDown();
  }

  std::vector<uint8_t> Saved() const {
    StreamHandle h = 0;
    EXPECT_EQ(Stream_OpenMemory(0, &h), kErrNone);
    EXPECT_EQ(DocFile_Write(h, container, 0), kErrNone);
    Stream_Close(h, nullptr);
    uint32_t length = 0;
    auto* block = static_cast<uint8_t*>(Stream_TakeMemory(h, &length));
    std::vector<uint8_t> bytes(block, block + length);
    Mem_Free(block);
    return bytes;
  }

  std::vector<std::string> PageNames() const {
    std::vector<std::string> names;
    char buffer[kDocOptsNameSize];
    for (int32_t i = 0; i < Doc_PageCount(container); ++i) {
      DocOpts_PageName(container, i, buffer);
      names.push_back(fake::Utf8(buffer));
    }
    return names;
  }

  // Three pages: "Αρχή" with a point, an unnamed one and "Τέλος".
  void ThreePages() {
    Point(10, 10);
    ASSERT_EQ(Sketch_SetName(sketch, fake::Cp1253("Αρχή").c_str()), 0);
    ASSERT_EQ(Doc_AddNewPage(container, nullptr, kDocCollectionPages, nullptr), 0);
    ASSERT_EQ(Doc_AddNewPage(container, nullptr, kDocCollectionPages, nullptr), 0);
    ASSERT_EQ(Sketch_SetName(Doc_GetPage(container, 2), fake::Cp1253("Τέλος").c_str()), 0);
    DocFile_SetModified(container, 0);
  }

  // Runs the dialog on the pages; `edit` acts inside it, `ok` closes it.
  int32_t RunPages(std::function<void()> edit, bool ok) {
    host.dialogAnswers.push_back({ok ? 1 : 0, [edit](void*, HostApplyCallback) { edit(); }});
    return DocOpts_RunOnPages(0);
  }

  // A link-to-page button on the current page, to the page (null: none)
  // and the button id there (0 none).
  SketchObject* Link(const Sketch* target, int16_t button = 0) {
    ButtonKindData d{kButtonLinkPage, 0, 0, button, nullptr, 10, 10};
    ObjCreationStatus st = -1;
    SketchObject* b = Obj_Create(kTypeActionButton, &d, List({}), 0, 1, 0, &st);
    EXPECT_NE(b, nullptr);
    if (b) Obj_KindRecord<ButtonObject>(b)->targetPage = target ? Id(target) : 0;
    return b;
  }
  // A page id as a link holds it: sign-extended.
  static int32_t Id(const Sketch* page) { return static_cast<int16_t>(page->pageId); }
  static int32_t TargetOf(SketchObject* link) {
    return Obj_KindRecord<ButtonObject>(link)->targetPage;
  }
  // The link buttons of a page, in construction order.
  static std::vector<SketchObject*> LinksOf(Sketch* page) {
    std::vector<SketchObject*> links;
    for (SketchObject* o = page->firstObject; o; o = o->next) {
      if (o->kind == kKindButton) links.push_back(o);
    }
    return links;
  }
  DocContainer* Reopened(const std::vector<uint8_t>& bytes) {
    StreamHandle h = 0;
    void* block = Mem_Alloc(static_cast<uint32_t>(bytes.size()), 0);
    std::memcpy(block, bytes.data(), bytes.size());
    EXPECT_EQ(Stream_OpenOnBuffer(block, static_cast<uint32_t>(bytes.size()), &h), kErrNone);
    DocContainer* reopened = nullptr;
    int32_t copy = 0;
    char* message = nullptr;
    EXPECT_EQ(DocFile_Read(h, &reopened, &copy, nullptr, &message, 0), kErrNone);
    Mem_Free(message);
    Stream_FreeMemory(h);
    return reopened;
  }

  ToolList* Tools() const {
    return static_cast<ToolList*>(container->collections[kDocCollectionTools].items);
  }
  void MakeTool(const char* name) {
    SketchObject* a = Point(0, 0);
    SketchObject* b = Point(40, 0);
    Select({a, b, Make(kTypeSegment, {a, b})});
    host.toolNameAnswers = {{1, fake::Cp1253(name)}};
    ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
    Tool_ResetType();
    Sel_Clear();
  }
  std::vector<std::string> ToolNames() const {
    std::vector<std::string> names;
    if (!Tools()) return names;
    char buffer[kDocOptsNameSize];
    for (int32_t i = 0; i < Script_ToolCount(Tools()); ++i) {
      Script_GetToolName(Tools(), i, buffer, sizeof buffer);
      names.push_back(fake::Utf8(buffer));
    }
    return names;
  }
};

TEST_F(DocOptionsTest, PageChangesShowAtOnceAndOkKeepsThem) {
  ThreePages();
  std::vector<std::string> during;
  host.questionAnswers = {1};  // pages removed for good: go on
  RunPages(
      [&] {
        EXPECT_EQ(DocOpts_RenamePage(container, 1, fake::Cp1253("Μέση").c_str()), 0);
        EXPECT_EQ(DocOpts_RenamePage(container, 2, "3"), 0);  // its number: no name
        DocOpts_MovePage(container, 0, 2);
        EXPECT_EQ(DocOpts_AddBlankPage(container), 0);
        DocOpts_RemovePage(container, 1);
        during = PageNames();
      },
      true);
  EXPECT_EQ(during, (std::vector<std::string>{"Μέση", "Αρχή", "3"}));
  EXPECT_EQ(PageNames(), during);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(fake::Utf8(host.questions[0].caption.c_str()), "Οι σελίδες έχουν αφαιρεθεί");
  EXPECT_TRUE(DocFile_IsModified(container));
  EXPECT_EQ(Doc_GetPage(container, 1)->firstObject->type, kTypeFree);  // "Αρχή" kept its point

  // The saved document holds the pages in their new order and names, and
  // the pages read back are those of the document.
  const std::vector<uint8_t> bytes = Saved();
  StreamHandle h = 0;
  void* block = Mem_Alloc(static_cast<uint32_t>(bytes.size()), 0);
  std::memcpy(block, bytes.data(), bytes.size());
  ASSERT_EQ(Stream_OpenOnBuffer(block, static_cast<uint32_t>(bytes.size()), &h), kErrNone);
  DocContainer* reopened = nullptr;
  int32_t copy = 0;
  char* message = nullptr;
  ASSERT_EQ(DocFile_Read(h, &reopened, &copy, nullptr, &message, 0), kErrNone);
  Mem_Free(message);
  Stream_FreeMemory(h);
  ASSERT_NE(reopened, nullptr);
  DocContainer* original = container;
  container = reopened;
  EXPECT_EQ(PageNames(), during);
  container = original;
  Doc_SetCurrentSketch(sketch, nullptr);
  Doc_FreeContainer(reopened);
}

TEST_F(DocOptionsTest, CancelOrADeclinedRemovalPutsThePagesBack) {
  ThreePages();
  const std::vector<uint8_t> before = Saved();
  const std::vector<std::string> names = PageNames();
  auto edit = [&] {
    DocOpts_RenamePage(container, 0, fake::Cp1253("Άλλο").c_str());
    DocOpts_MovePage(container, 2, 0);
    DocOpts_AddBlankPage(container);
    DocOpts_RemovePage(container, 1);
    container->showPageTabs = 0;
  };
  RunPages(edit, false);
  EXPECT_EQ(PageNames(), names);
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(DocFile_IsModified(container));
  EXPECT_EQ(container->showPageTabs, 1);

  host.questionAnswers = {0};  // OK, but the removal is declined
  RunPages(edit, true);
  EXPECT_EQ(PageNames(), names);
  EXPECT_EQ(Saved(), before);

  // A lone page cannot be removed.
  for (int32_t i = 0; i < 2; ++i) Doc_RemoveItem(container, 2 - i, kDocCollectionPages, 1);
  DocOpts_RemovePage(container, 0);
  EXPECT_EQ(Doc_PageCount(container), 1);
}

// A copy is the page written and read back: the same objects and name; a
// copy within the document gets an id of its own, one from another document
// keeps its id and, unnamed, is named after that document.
TEST_F(DocOptionsTest, CopiedPagesKeepTheirContentAndAreNamedAfterTheirDocument) {
  ThreePages();
  Sketch* first = Doc_GetPage(container, 0);
  ASSERT_EQ(DocOpts_DuplicatePage(container, first, nullptr), 0);
  ASSERT_EQ(Doc_PageCount(container), 4);
  Sketch* copy = Doc_GetPage(container, 3);
  EXPECT_EQ(copy->owner, container);
  EXPECT_NE(copy->pageId, first->pageId);
  EXPECT_EQ(fake::Utf8(copy->name), "Αρχή");
  ASSERT_NE(copy->firstObject, nullptr);
  EXPECT_EQ(copy->firstObject->type, kTypeFree);
  EXPECT_TRUE(DocFile_IsModified(container));

  DocContainer* other = nullptr;
  ASSERT_EQ(Doc_CreateContainer(&other, nullptr), 0);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(Doc_AddNewPage(other, nullptr, kDocCollectionPages, nullptr), 0);
  }
  struct Case {
    std::string title;
    int32_t pages;
    std::string expected;
  };
  const Case cases[] = {
      {"Σχήματα.trv", 2, "Σχήματα:2"},
      {"Σχήματα.trv", 1, "Σχήματα"},
      {"Σημειώσεις.final", 1, "Σημειώσεις.final"},  // not an extension of up to three letters
  };
  for (const Case& c : cases) {
    if (Doc_PageCount(other) > c.pages) Doc_RemoveItem(other, 0, kDocCollectionPages, 1);
    host.documentTitles[other] = fake::Cp1253(c.title);
    Sketch* source = Doc_GetPage(other, c.pages - 1);
    ASSERT_EQ(DocOpts_DuplicatePage(container, source, nullptr), 0);
    DocOpts_NameCopiedPage(container, other, c.pages - 1);
    Sketch* made = Doc_GetPage(container, Doc_PageCount(container) - 1);
    EXPECT_EQ(fake::Utf8(made->name), c.expected) << c.title;
  }
  Doc_SetCurrentSketch(sketch, nullptr);
  Doc_FreeContainer(other);
}

// A link is valid when its page is there and, when it names a button, the
// page holds that button.
TEST_F(DocOptionsTest, BrokenLinksAreThoseWhoseTargetIsGone) {
  ThreePages();
  Sketch* second = Doc_GetPage(container, 1);
  Sketch* third = Doc_GetPage(container, 2);
  {
    DocSketchScope on(second);
    SketchObject* target = Link(sketch);
    Obj_KindRecord<ButtonObject>(target)->buttonId = 7;
  }
  struct Case {
    const Sketch* page;
    int16_t button;
    bool valid;
  };
  const Case cases[] = {
      {third, 0, true},   {second, 7, true},
      {second, 8, false}, {nullptr, 0, false},  // no target page yet
      {third, 7, false},                        // the button is on another page
  };
  std::vector<SketchObject*> links;
  for (const Case& c : cases) {
    links.push_back(Link(c.page, c.button));
    EXPECT_EQ(DocOpts_LinkIsValid(container, links.back()), c.valid) << links.size();
  }
  EXPECT_FALSE(DocOpts_LinkIsValid(container, Point(1, 1)));  // not a link
  EXPECT_EQ(DocOpts_CountBrokenLinks(container, sketch, 0), 3);
  EXPECT_EQ(DocOpts_CountBrokenLinks(container, second, 0), 0);

  // Selecting them shows a hidden one again, with undo, and selects only them.
  ASSERT_EQ(Obj_ApplyHidden(links[3], kHiddenByUser, 0), 0);
  Select({links[0]});
  const int groups = UndoGroups();
  Doc_SetCurrentSketch(third, nullptr);
  EXPECT_EQ(DocOpts_CountBrokenLinks(container, sketch, 1), 3);
  EXPECT_EQ(g_CurrentSketch, third);  // the current page is kept
  Doc_SetCurrentSketch(sketch, nullptr);
  EXPECT_EQ(links[3]->hiddenState, kHiddenShown);
  EXPECT_EQ(Sel_Count(), 3u);
  for (SketchObject* l : {links[2], links[3], links[4]}) EXPECT_TRUE(Sel_IsSelected(l));
  EXPECT_EQ(UndoGroups(), groups + 1);
}

// Removing a page that buttons of a kept page link to asks twice on OK;
// declining either question puts the page back. A removed page that no
// button links to asks only the first.
TEST_F(DocOptionsTest, RemovingALinkedPageAsksBeforeBreakingTheLinks) {
  ThreePages();
  Link(nullptr);  // broken before the dialog: no new break
  SketchObject* link = Link(Doc_GetPage(container, 2));
  const std::vector<std::string> names = PageNames();
  const auto remove = [&](int32_t index) {
    return [this, index] { DocOpts_RemovePage(container, index); };
  };
  struct Case {
    int32_t removed;
    std::vector<int32_t> answers;
    size_t asked;
    bool kept;
  };
  const Case cases[] = {
      {2, {0}, 1, false},     // 405 declined
      {2, {1, 0}, 2, false},  // 404 declined
      {1, {1}, 1, true},      // nothing links to it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    host.questions.clear();
    host.questionAnswers.assign(c.answers.begin(), c.answers.end());
    RunPages(remove(c.removed), true);
    ASSERT_EQ(host.questions.size(), c.asked);
    if (c.asked == 2) {
      EXPECT_EQ(fake::Utf8(host.questions[1].caption), "Ο δεσμός έχει καταργηθεί");
      EXPECT_EQ(host.questions[1].buttons, kHostButtonOk | kHostButtonCancel);
    }
    if (!c.kept) {
      EXPECT_EQ(PageNames(), names);
      EXPECT_TRUE(DocOpts_LinkIsValid(container, link));
    }
  }
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"Αρχή", "Τέλος"}));
  host.questions.clear();
  host.questionAnswers = {1, 1};
  RunPages(remove(1), true);
  EXPECT_EQ(host.questions.size(), 2u);
  EXPECT_EQ(Doc_PageCount(container), 1);
  EXPECT_EQ(DocOpts_CountBrokenLinks(container, sketch, 0), 2);
}

// A copied page's links point at the pages the original's do, by id, in
// the document and in what is saved; a copy from another document keeps
// the ids of its links.
TEST_F(DocOptionsTest, CopiedLinksKeepTheirTargetPages) {
  ThreePages();
  Sketch* third = Doc_GetPage(container, 2);
  Link(third);
  Link(Doc_GetPage(container, 1));
  Link(nullptr);
  ASSERT_EQ(DocOpts_DuplicatePage(container, sketch, nullptr), 0);
  Sketch* copy = Doc_GetPage(container, 3);
  const std::vector<SketchObject*> copied = LinksOf(copy);
  ASSERT_EQ(copied.size(), 3u);
  EXPECT_EQ(TargetOf(copied[0]), Id(third));
  EXPECT_EQ(TargetOf(copied[1]), Id(Doc_GetPage(container, 1)));
  EXPECT_EQ(TargetOf(copied[2]), 0);
  EXPECT_EQ(DocOpts_CountBrokenLinks(container, copy, 0), 1);

  // Saved and read back, the copy's first link still names the third page.
  DocContainer* reopened = Reopened(Saved());
  ASSERT_NE(reopened, nullptr);
  ASSERT_EQ(Doc_PageCount(reopened), 4);
  const std::vector<SketchObject*> read = LinksOf(Doc_GetPage(reopened, 3));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(TargetOf(read[0]), Id(Doc_GetPage(reopened, 2)));
  EXPECT_EQ(TargetOf(read[1]), Id(Doc_GetPage(reopened, 1)));

  // Into another document: the same ids, broken there where no page has them.
  Sketch* source = Doc_GetPage(container, 0);
  ASSERT_EQ(DocOpts_DuplicatePage(reopened, source, nullptr), 0);
  const std::vector<SketchObject*> moved = LinksOf(Doc_GetPage(reopened, 4));
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(TargetOf(moved[0]), Id(third));
  Doc_SetCurrentSketch(sketch, nullptr);
  Doc_FreeContainer(reopened);
}

TEST_F(DocOptionsTest, ToolChangesReachTheListOnOkOnly) {
  MakeTool("Α");
  MakeTool("Β");
  MakeTool("Γ");
  DocFile_SetModified(container, 0);
  const std::vector<uint8_t> before = Saved();
  auto edit = [&] {
    EXPECT_EQ(DocOpts_ToolEntryCount(), 3);
    DocOpts_RenameTool(0, fake::Cp1253("Πρώτο").c_str());
    DocOpts_MoveTool(2, 0);  // Γ, Α, Β
    DocOpts_RemoveTool(2);   // Β
    char name[kDocOptsNameSize];
    DocOpts_ToolName(1, name, sizeof name);
    EXPECT_EQ(fake::Utf8(name), "Πρώτο");
    EXPECT_EQ(ToolNames(), (std::vector<std::string>{"Α", "Β", "Γ"}));  // not yet
  };
  host.dialogAnswers.push_back({0, [&](void*, HostApplyCallback) { edit(); }});
  EXPECT_EQ(DocOpts_Run(0), 1);
  EXPECT_EQ(ToolNames(), (std::vector<std::string>{"Α", "Β", "Γ"}));
  EXPECT_EQ(Saved(), before);
  EXPECT_FALSE(DocFile_IsModified(container));
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Tools()->entries[i].flags & 0xE0, 0) << i;

  host.dialogAnswers.push_back({1, [&](void*, HostApplyCallback) { edit(); }});
  EXPECT_EQ(DocOpts_Run(0), 1);
  EXPECT_EQ(ToolNames(), (std::vector<std::string>{"Γ", "Πρώτο"}));
  EXPECT_TRUE(DocFile_IsModified(container));
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(Tools()->entries[i].flags & 0xE0, 0) << i;

  // A name typed and typed back is no change (the document as saved).
  for (int32_t i = 0; i < 2; ++i) Script_ClearToolFlags(Tools(), i, 0xFF);
  DocFile_SetModified(container, 0);
  host.dialogAnswers.push_back({1, [&](void*, HostApplyCallback) {
                                  DocOpts_RenameTool(0, fake::Cp1253("Χ").c_str());
                                  DocOpts_RenameTool(0, fake::Cp1253("Γ").c_str());
                                }});
  EXPECT_EQ(DocOpts_Run(0), 1);
  EXPECT_EQ(ToolNames(), (std::vector<std::string>{"Γ", "Πρώτο"}));
  EXPECT_FALSE(DocFile_IsModified(container));
}

// A tool copied in from another open document joins the list at once and
// stays on OK; Cancel takes it out again.
TEST_F(DocOptionsTest, ToolsCopiedInStayOnOkOnly) {
  DocContainer* other = nullptr;
  ASSERT_EQ(Doc_CreateContainer(&other, nullptr), 0);
  ASSERT_EQ(Doc_AddNewPage(other, nullptr, kDocCollectionPages, nullptr), 0);
  {
    DocSketchScope scope(Doc_GetPage(other, 0));
    SketchObject* a = Point(0, 0);
    SketchObject* b = Point(40, 0);
    Select({a, b, Make(kTypeSegment, {a, b})});
    host.toolNameAnswers = {{1, fake::Cp1253("Ξένο")}};
    ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
    ToolSel_ReleaseCurrentTool();
    Sel_Clear();
  }
  host.openDocuments.push_back({other, Doc_GetPage(other, 0)});
  host.documentTitles[other] = fake::Cp1253("Άλλο");
  for (bool ok : {false, true}) {
    int32_t entries = 0;
    std::vector<std::string> during;
    host.dialogAnswers.push_back({ok ? 1 : 0, [&](void*, HostApplyCallback) {
                                    host.popupAnswers.push_back(1280);
                                    EXPECT_EQ(DocOpts_CopyToolMenu(10, 10, "x"), 1);
                                    entries = DocOpts_ToolEntryCount();
                                    during = ToolNames();
                                  }});
    DocOpts_Run(0);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(during, (std::vector<std::string>{"Ξένο"}));
    EXPECT_EQ(ToolNames(), ok ? during : std::vector<std::string>{}) << ok;
  }
  host.openDocuments.clear();
  Doc_SetCurrentSketch(sketch, nullptr);
  Doc_FreeContainer(other);
}

}  // namespace
