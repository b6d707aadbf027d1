// The Custom Tools menu over real tool lists: its fixed commands and their
// states, the sections of the active document, the other open documents
// and the tool folder with their lazy headings and submenu names, choosing a
// tool (it becomes the toolbox's tool) and copying one into the active
// document (the copy outlives its source); the tool folder's documents read
// for their tools, unreadable ones passed over; running out of memory while
// building leaves no menu data.
#include "interact/tool_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "docio/files/doc_file.h"
#include "docio/stream.h"
#include "engine/doc/tool_list.h"
#include "engine/pending/stand_in.h"
#include "interact/tool_extract.h"
#include "interact/toolbox.h"
#include "interact/tools.h"
#include "tests/interact/cmd_fixture.h"

namespace {

namespace fs = std::filesystem;

// A menu as text: "-" a separator, "(text)" grayed, "text *" checked, a
// submenu as "text > [items]".
std::vector<std::string> Describe(const HostMenu* menu) {
  std::vector<std::string> out;
  for (const HostMenu::Item& item : menu->items) {
    const std::string text = fake::Utf8(item.text);
    if (item.kind == kHostMenuSeparator) {
      out.push_back("-");
    } else if (item.kind == kHostMenuPopup) {
      std::string inner;
      for (const std::string& s : Describe(item.popup)) inner += (inner.empty() ? "" : ", ") + s;
      out.push_back(text + " > [" + inner + "]");
    } else if (item.state & kHostMenuGrayed) {
      out.push_back("(" + text + ")");
    } else {
      out.push_back(text + ((item.state & kHostMenuChecked) ? " *" : ""));
    }
  }
  return out;
}

// The command of the item with the text (UTF-8), searched in submenus too.
uint32_t CommandOf(const HostMenu* menu, const std::string& text) {
  for (const HostMenu::Item& item : menu->items) {
    if (item.kind == kHostMenuCommand && fake::Utf8(item.text) == text) return item.commandId;
    if (item.kind == kHostMenuPopup) {
      if (const uint32_t id = CommandOf(item.popup, text)) return id;
    }
  }
  return 0;
}

using Strings = std::vector<std::string>;

constexpr uint32_t kFirstId = 40000;

class ToolMenuTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ASSERT_TRUE(Stream_SlotsExist() || Stream_InitSlots());
    host.openDocuments.clear();
    host.documentTitles.clear();
    host.scriptViewBar.reset();
    ASSERT_EQ(Toolbox_InstallLayout(Toolbox_CopyDefaultLayout(), nullptr), 0);
    char pattern[] = "/tmp/trv_toolmenu_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    ToolMenu_FreeMenuData(&data);
    Tool_ResetType();
    ToolSel_ReleaseCurrentTool();
    ToolMenu_FreeFolderList();
    ToolboxLayout* previous = nullptr;
    Toolbox_InstallLayout(nullptr, &previous);
    Toolbox_FreeLayout(previous);
    for (DocContainer* c : others) FreeOther(c);
    host.openDocuments.clear();
    host.documentTitles.clear();
    fs::remove_all(folder);
    CommandTest::TearDown();
  }

  // A tool named `name` (UTF-8) in the page's document: a segment on two
  // points.
  void MakeTool(Sketch* page, const std::string& name) {
    DocSketchScope scope(page);
    SketchObject* a = Point(0, 0);
    SketchObject* b = Point(40, 10);
    SketchObject* s = Make(kTypeSegment, {a, b});
    Select({a, b, s});
    ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
    ToolList* list = ToolsOf(page->owner);
    ASSERT_EQ(Script_SetToolName(list, Script_ToolCount(list) - 1, fake::Cp1253(name).c_str()),
              kErrNone);
    ToolSel_ReleaseCurrentTool();
    Sel_Clear();
  }

  static ToolList* ToolsOf(DocContainer* c) {
    return static_cast<ToolList*>(c->collections[kDocCollectionTools].items);
  }

  // Another open document with the title (UTF-8) and tools of these names.
  DocContainer* OpenOther(const std::string& title, const Strings& tools) {
    DocContainer* c = nullptr;
    EXPECT_EQ(Doc_CreateContainer(&c, nullptr), 0);
    EXPECT_EQ(Doc_AddNewPage(c, nullptr, 1, nullptr), 0);
    for (const std::string& t : tools) MakeTool(Doc_GetPage(c, 0), t);
    others.push_back(c);
    host.openDocuments.push_back({c, Doc_GetPage(c, 0)});
    host.documentTitles[c] = fake::Cp1253(title);
    return c;
  }

  void FreeOther(DocContainer* c) {
    std::erase_if(host.openDocuments, [c](const auto& d) { return d.first == c; });
    std::erase(others, c);
    Doc_FreeContainer(c);
  }

  // A document file in the tool folder holding tools of these names.
  std::string SaveFolderDocument(const std::string& file, const Strings& tools) {
    DocContainer* c = nullptr;
    EXPECT_EQ(Doc_CreateContainer(&c, nullptr), 0);
    EXPECT_EQ(Doc_AddNewPage(c, nullptr, 1, nullptr), 0);
    for (const std::string& t : tools) MakeTool(Doc_GetPage(c, 0), t);
    const std::string path = folder + "/" + file;
    EXPECT_EQ(DocFile_SaveFile(path.c_str(), c, 0), kErrNone);
    Doc_FreeContainer(c);
    return path;
  }

  Strings Build(int32_t variant) {
    ToolMenu_FreeMenuData(&data);
    data.variant = variant;
    built = Host_CreatePopupMenu();
    EXPECT_EQ(ToolMenu_Build(built, &data, kFirstId), 1);
    return Describe(built);
  }

  ToolMenuData data = {kToolMenuApply, nullptr, 0, 0};
  HostMenu* built = nullptr;
  std::vector<DocContainer*> others;
  std::string folder;
};

// ------------------------------------------------------------- the sections

TEST_F(ToolMenuTest, WithoutAnyToolsOnlyTheFixedCommandsShowAndTheLastTwoAreGrayed) {
  EXPECT_EQ(ToolMenu_AnyToolsAvailable(0), 0);
  EXPECT_EQ(Build(kToolMenuApply),
            (Strings{"(Δημιουργία νέου εργαλείου...)", "(Επιλογές εργαλείων...)",
                     "(Εμφάνιση Προβολής αρχείου εντολών)"}));
  EXPECT_EQ(data.count, 0);  // nothing to choose

  // A selection enables New Tool, and choosing it makes a tool.
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(30, 0);
  Select({a, b, Make(kTypeSegment, {a, b})});
  EXPECT_EQ(Build(kToolMenuApply)[0], "Δημιουργία νέου εργαλείου...");
  ASSERT_EQ(data.count, 1);
  EXPECT_EQ(data.items[0].commandId, kFirstId);
  EXPECT_EQ(ToolMenu_Choose(kFirstId, &data, container, 0), 0);  // made, not chosen
  EXPECT_EQ(Script_ToolCount(ToolsOf(container)), 1);
  EXPECT_EQ(ToolMenu_Choose(kFirstId + 7, &data, container, 0), 0);  // not in the menu

  // The copy form says there is nothing to copy.
  // The copy form does not offer the active document's own tool.
  EXPECT_EQ(Build(kToolMenuCopy), (Strings{"(Δεν υπάρχουν εργαλεία)"}));
}

TEST_F(ToolMenuTest, TheCopyFormWithNothingAnywhereSaysSo) {
  EXPECT_EQ(Build(kToolMenuCopy), (Strings{"(Δεν υπάρχουν εργαλεία)"}));
  EXPECT_EQ(data.count, 0);
}

TEST_F(ToolMenuTest, EverySectionHasItsHeadingAndEachDocumentItsSubmenu) {
  MakeTool(sketch, "Μέσο");
  MakeTool(sketch, "Κάθετος");
  OpenOther("Άλλο.trv", {"Κύκλος"});
  OpenOther("Χωρίς εργαλεία", {});
  ToolMenu_LoadFolderDocument(SaveFolderDocument("f.trv", {"Τρίγωνο", "Τετράγωνο"}).c_str(),
                              "Σχήματα.TRV");
  ToolSel_SetCurrentTool(ToolsOf(container), 1);
  host.scriptViewBar = std::make_unique<HostScriptViewBar>();
  host.scriptViewVisible = true;

  EXPECT_EQ(Build(kToolMenuApply),
            (Strings{"(Δημιουργία νέου εργαλείου...)", "Επιλογές εργαλείων...",
                     "Απόκρυψη Προβολής αρχείου εντολών", "-", "(-- Σε αυτό το έγγραφο --)", "Μέσο",
                     "Κάθετος *", "-", "(-- Σε άλλα έγγραφα --)", "Άλλο > [Κύκλος]", "-",
                     "(-- Φάκελος εργαλείων --)", "Σχήματα > [Τρίγωνο, Τετράγωνο]"}));
  // Each choosable item has the next command, fixed ones first.
  ASSERT_EQ(data.count, 7);
  for (int32_t i = 0; i < data.count; ++i) EXPECT_EQ(data.items[i].commandId, kFirstId + i);
  EXPECT_EQ(data.items[0].list, nullptr);
  EXPECT_EQ(data.items[0].index, kToolMenuToolOptions);

  // The copy form lists only the others, under its own headings.
  EXPECT_EQ(Build(kToolMenuCopy),
            (Strings{"(-- Από άλλο έγγραφο --)", "Άλλο > [Κύκλος]", "-",
                     "(-- Από το Φάκελο εργαλείων --)", "Σχήματα > [Τρίγωνο, Τετράγωνο]"}));
}

TEST_F(ToolMenuTest, ASectionWithoutToolsGetsNoHeading) {
  OpenOther("Άλλο", {"Κύκλος"});
  EXPECT_EQ(Build(kToolMenuApply),
            (Strings{"(Δημιουργία νέου εργαλείου...)", "Επιλογές εργαλείων...",
                     "Εμφάνιση Προβολής αρχείου εντολών", "-", "(-- Σε άλλα έγγραφα --)",
                     "Άλλο > [Κύκλος]"}));
  EXPECT_EQ(ToolMenu_AnyToolsAvailable(1), 1);
}

// ---------------------------------------------------------------- choosing

TEST_F(ToolMenuTest, ChoosingAToolOfAnotherDocumentMakesItTheToolboxsTool) {
  OpenOther("Άλλο", {"Κύκλος"});
  host.scriptViewBar = std::make_unique<HostScriptViewBar>();
  Build(kToolMenuApply);
  const uint32_t id = CommandOf(built, "Κύκλος");
  ASSERT_NE(id, 0u);
  EXPECT_EQ(ToolMenu_Choose(id, &data, container, 1), 1);
  ToolList* list = nullptr;
  int32_t index = -1;
  ASSERT_EQ(ToolSel_GetCurrentTool(&list, &index), 1);
  EXPECT_EQ(list, ToolsOf(others[0]));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(Tool_GetType(), kToolSlotId);
  EXPECT_TRUE(host.scriptViewVisible);  // asked to show it

  // Checked when the menu opens again; the fixed script-view item hides it.
  EXPECT_EQ(Build(kToolMenuApply)[5], "Άλλο > [Κύκλος *]");
  EXPECT_EQ(
      ToolMenu_Choose(CommandOf(built, "Απόκρυψη Προβολής αρχείου εντολών"), &data, container, 0),
      0);
  EXPECT_FALSE(host.scriptViewVisible);
}

TEST_F(ToolMenuTest, ToolOptionsRunsTheDocumentOptionsCommand) {
  MakeTool(sketch, "Μέσο");
  Build(kToolMenuApply);
  int32_t view = -1;
  host.dialogAnswers.push_back(
      {0, [&](void* record, HostApplyCallback) { view = static_cast<int32_t*>(record)[2]; }});
  EXPECT_EQ(ToolMenu_Choose(CommandOf(built, "Επιλογές εργαλείων..."), &data, container, 0), 0);
  // The dialog opens on the tools.
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].kind, 12);
  EXPECT_EQ(view, 1);
}

TEST_F(ToolMenuTest, ACopiedToolKeepsWorkingAfterItsDocumentCloses) {
  DocContainer* other = OpenOther("Άλλο", {"Κύκλος"});
  Build(kToolMenuCopy);
  EXPECT_EQ(ToolMenu_Choose(CommandOf(built, "Κύκλος"), &data, container, 0), 1);
  ToolMenu_FreeMenuData(&data);
  ToolList* own = ToolsOf(container);
  ASSERT_EQ(Script_ToolCount(own), 1);
  EXPECT_TRUE(Script_TestToolFlags(own, 0, kToolChanged));
  EXPECT_NE(own->entries[0].tool, ToolsOf(other)->entries[0].tool);
  char name[kToolMenuToolNameLength + 1];
  Script_GetToolName(own, 0, name, sizeof name);
  EXPECT_EQ(fake::Utf8(name), "Κύκλος");
  FreeOther(other);

  // Applied on two clicked points it builds the segment between them.
  ASSERT_EQ(ToolSel_SelectTool(own, 0), 1);
  for (ShortPoint p : {ShortPoint{10, 10}, ShortPoint{80, 30}}) {
    Tool_Track(p, 0);
    Tool_Click(p, 0, 0);
  }
  std::vector<int32_t> types;
  for (SketchObject* o : Objects()) types.push_back(o->type);
  EXPECT_EQ(types, (std::vector<int32_t>{kTypeFree, kTypeFree, kTypeSegment}));
}

// --------------------------------------------------------- the tool folder

TEST_F(ToolMenuTest, FolderDocumentsKeepTheirToolsUnderTheirNames) {
  const std::string path = SaveFolderDocument("a.trv", {"Τρίγωνο"});
  ToolMenu_LoadFolderDocument(path.c_str(), "Ένα πολύ μακρύ όνομα εγγράφου εργαλείων.trv");
  ToolMenu_LoadFolderDocument(path.c_str(), "Σύντομο.trv");
  // Passed over: a missing file, a damaged one, one without tools.
  ToolMenu_LoadFolderDocument((folder + "/missing.trv").c_str(), "missing.trv");
  std::ofstream(folder + "/bad.trv") << "TRV4 not a document at all";
  ToolMenu_LoadFolderDocument((folder + "/bad.trv").c_str(), "bad.trv");
  ToolMenu_LoadFolderDocument(SaveFolderDocument("empty.trv", {}).c_str(), "empty.trv");
  ASSERT_EQ(ToolMenu_FolderCount(), 2);
  // The file system's names become the menu's text, cut to 35 characters.
  EXPECT_EQ(fake::Utf8(ToolMenu_FolderEntry(0)->name), "Ένα πολύ μακρύ όνομα εγγράφου εργαλ");
  EXPECT_EQ(Script_GetToolListOwner(ToolMenu_FolderEntry(0)->list), nullptr);

  const Strings menu = Build(kToolMenuCopy);
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[2], "Σύντομο > [Τρίγωνο]");

  // A folder tool in use is let go when the folder list goes.
  ASSERT_EQ(ToolSel_SelectTool(ToolMenu_FolderEntry(1)->list, 0), 1);
  ToolMenu_FreeMenuData(&data);
  ToolMenu_FreeFolderList();
  EXPECT_EQ(ToolSel_GetCurrentTool(nullptr, nullptr), 0);
  EXPECT_EQ(ToolMenu_FolderCount(), 0);
}

// ------------------------------------------------------------ out of memory

TEST_F(ToolMenuTest, RunningOutOfMemoryWhileBuildingLeavesNoMenuData) {
  MakeTool(sketch, "Μέσο");
  OpenOther("Άλλο", {"Κύκλος", "Τόξο"});
  ToolMenu_LoadFolderDocument(SaveFolderDocument("f.trv", {"Τρίγωνο"}).c_str(), "f.trv");
  const int64_t failures = ForEachFailingAllocation(
      [&] {
        ToolMenu_FreeMenuData(&data);
        data.variant = kToolMenuApply;
        built = Host_CreatePopupMenu();
      },
      [&] { return ToolMenu_Build(built, &data, kFirstId) ? 0 : 1; },
      [&](int32_t) {
        EXPECT_EQ(data.items, nullptr);
        EXPECT_EQ(data.count, 0);
      });
  EXPECT_GT(failures, 0);
  EXPECT_EQ(data.count, 6);
}

TEST_F(ToolMenuTest, RunningOutOfMemoryWhileCopyingLeavesTheDocumentsToolsAsTheyWere) {
  MakeTool(sketch, "Μέσο");
  OpenOther("Άλλο", {"Κύκλος"});
  Build(kToolMenuCopy);
  const uint32_t id = CommandOf(built, "Κύκλος");
  ASSERT_NE(id, 0u);
  const int64_t failures = ForEachFailingAllocation(
      [&] { host.alerts.clear(); },
      [&] { return ToolMenu_Choose(id, &data, container, 0) ? 0 : 1; },
      [&](int32_t) {
        EXPECT_EQ(Script_ToolCount(ToolsOf(container)), 1);
        // Out of memory at every step, never a damaged tool: an object the
        // reader could not make for lack of memory is not a bad record.
        ASSERT_FALSE(host.alerts.empty());
        EXPECT_EQ(host.alerts.back().code, kErrOutOfMemory);
        EXPECT_EQ(ToolsOf(others[0])->entries[0].users, 0);  // released again
      });
  EXPECT_GT(failures, 0);
  EXPECT_EQ(Script_ToolCount(ToolsOf(container)), 2);
}

}  // namespace
