/*
 * Runs the dialog that edits the active document's pages and tools, and commits or undoes the
 * edits when it closes. Page edits go straight into the document, and a snapshot of the opening
 * state lets a cancel put them back. Tool edits work the other way: renames, moves and removals
 * are kept as flags and as a reordered entry list, and the tool list itself catches up only at the
 * end. The two snapshots are file-wide state, so one dialog can be open at a time, and each
 * snapshot call needs its finishing call, which frees the snapshot.
 */
#include "interact/doc_options.h"

#include <cstdio>
#include <cstring>

#include "docio/files/sketch_file.h"
#include "docio/record_transfer.h"
#include "docio/stream.h"
#include "engine/base/alert.h"
#include "engine/base/mem.h"
#include "engine/doc/doc.h"
#include "engine/doc/doc_modified.h"
#include "engine/doc/sketch.h"
#include "engine/doc/tool_list.h"
#include "engine/graph/obj_destroy.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/sketch/selection.h"
#include "interact/buttons.h"
#include "interact/script_view.h"
#include "interact/tool_menu.h"
#include "platform/host.h"

namespace {

constexpr int32_t kAlertLinksBroken = 404;
constexpr int32_t kAlertPagesRemoved = 405;
constexpr int32_t kNameLength = kDocOptsNameSize - 1;

struct PageEntry {
  Sketch* page;
  // The count when the dialog opened, the baseline that tells newly broken links from old ones.
  int32_t brokenLinks;
  char name[kDocOptsNameSize];  // empty: the page has none
};

struct PageSnapshot {
  // Null while no snapshot is held, which makes DocOpts_FinishPages return at once.
  DocContainer* container;
  int32_t count;
  Sketch* current;
  int32_t modified;
  int32_t showPageTabs;
  PageEntry* entries;
};

struct ToolEntry {
  int32_t tool;  // its position in the tool list
  char name[kDocOptsNameSize];
};

// The order of the entries is the order asked for in the dialog, while each entry's tool index
// still names the tool's place in the unchanged list.
struct ToolSnapshot {
  DocContainer* container;
  int32_t count;
  ToolEntry* entries;
};

PageSnapshot g_pages = {};
ToolSnapshot g_tools = {};

Sketch** Pages(DocContainer* c) {
  return static_cast<Sketch**>(c->collections[kDocCollectionPages].items);
}

// The page collection's items are an array of pointers, but here items is itself the ToolList. A
// null container gives a null list, which the callers test for.
ToolList* Tools(DocContainer* c) {
  return c ? static_cast<ToolList*>(c->collections[kDocCollectionTools].items) : nullptr;
}

// Cuts the text to kNameLength characters and turns null into an empty string, so out is
// terminated in either case.
void CopyName(char* out, const char* text) {
  std::snprintf(out, kDocOptsNameSize, "%s", text ? text : "");
}

// Once the snapshot is freed its count is 0, so every page then counts as outside it.
bool InSnapshot(const Sketch* page) {
  for (int32_t i = 0; i < g_pages.count; ++i) {
    if (g_pages.entries[i].page == page) return true;
  }
  return false;
}

bool InDocument(DocContainer* c, const Sketch* page) {
  for (int32_t i = 0; i < Doc_PageCount(c); ++i) {
    if (Doc_GetPage(c, i) == page) return true;
  }
  return false;
}

// Null for null, for objects other than buttons and for buttons with another action, so callers
// need just one test.
ButtonObject* LinkToPage(SketchObject* o) {
  if (!o || o->kind != kKindButton) return nullptr;
  ButtonObject* k = Obj_KindRecord<ButtonObject>(o);
  return k->actionKind == kButtonLinkPage ? k : nullptr;
}

// For pages that are in no page list any more; the owner is cleared before the page is freed.
void FreeOutsidePage(Sketch* page) {
  page->owner = nullptr;
  Sketch_Free(page);
}

void FreePageSnapshot() {
  Mem_Free(g_pages.entries);
  g_pages = {};
}

void FreeToolSnapshot() {
  Mem_Free(g_tools.entries);
  g_tools = {};
}

}  // namespace

// ------------------------------------------------------------ the dialog

int32_t DocOpts_Run(int32_t view) {
  DocOptsRecord record = {};
  record.words[2] = view == 1 ? kDocOptsViewPages : kDocOptsViewTools;
  if (!DocOpts_SnapshotPages()) return 0;
  // The page snapshot already exists here, so a failure must free it before leaving.
  if (!DocOpts_SnapshotTools()) {
    FreePageSnapshot();
    return 0;
  }
  Script_StopStepping();
  const int32_t result = Host_RunDialog(kDocOptsDialog, &record, nullptr, kDocOptsHelpTopic, 0);
  // Pages must finish before tools. If the user accepts the dialog but declines a page alert,
  // DocOpts_FinishPages puts the old modified flag back; DocOpts_FinishTools can then still set it
  // for the tool changes, which the reverse order would wipe out.
  DocOpts_FinishPages(result);
  return DocOpts_FinishTools(result);
}

int32_t DocOpts_RunOnPages(int32_t) {
  return DocOpts_Run(1);
}

// ------------------------------------------------------------ pages

int32_t DocOpts_SnapshotPages() {
  DocContainer* c = g_ActiveContainer;
  if (!c) return 0;
  const int32_t n = Doc_PageCount(c);
  // Room for at least one entry is requested, so an empty document doesn't ask for 0 bytes and
  // null can be taken as failure.
  auto* entries = static_cast<PageEntry*>(Mem_Alloc(sizeof(PageEntry) * (n ? n : 1), kMemZero));
  if (!entries) return 0;
  for (int32_t i = 0; i < n; ++i) {
    Sketch* page = Doc_GetPage(c, i);
    entries[i].page = page;
    entries[i].brokenLinks = DocOpts_CountBrokenLinks(c, page, 0);
    CopyName(entries[i].name, page->name);
  }
  g_pages = {c, n, c->currentPage, c->modified, c->showPageTabs, entries};
  return 1;
}

// A nonzero result keeps the edits unless the user declines one of the alerts. Declining leads to
// the same restoration as cancelling.
void DocOpts_FinishPages(int32_t result) {
  DocContainer* c = g_pages.container;
  if (!c) return;
  bool keep = result != 0;
  if (keep) {
    bool removed = false;
    for (int32_t i = 0; i < g_pages.count; ++i) removed |= !InDocument(c, g_pages.entries[i].page);
    if (removed && !Alert_Ask(kAlertPagesRemoved, 1, 0)) keep = false;
    bool broken = false;
    // Only a rise counts: a page that opened with 2 broken links and still has 2 raises no
    // question, while 3 does. Snapshot pages that have left the document are skipped, and the loop
    // doesn't run once the first alert was declined.
    for (int32_t i = 0; keep && !broken && i < g_pages.count; ++i) {
      const PageEntry& e = g_pages.entries[i];
      broken = InDocument(c, e.page) && DocOpts_CountBrokenLinks(c, e.page, 0) > e.brokenLinks;
    }
    if (broken && !Alert_Ask(kAlertLinksBroken, 1, 0)) keep = false;
  }
  if (keep) {
    // Pages removed during the dialog were kept alive for a possible restoration. With the edits
    // accepted nothing needs them, so they are freed before the entries that point to them.
    for (int32_t i = 0; i < g_pages.count; ++i) {
      if (!InDocument(c, g_pages.entries[i].page)) FreeOutsidePage(g_pages.entries[i].page);
    }
    FreePageSnapshot();
    return;
  }
  // Everything back as it was when the dialog opened.
  const bool otherCurrent = c->currentPage != g_pages.current;
  // The current page may be one added during the dialog and about to be freed, so the document
  // leaves it before the loop below.
  if (otherCurrent) {
    Doc_GoToPage(c, -1);
    Doc_SetCurrentSketch(nullptr, nullptr);
  }
  // Runs from the end because removing an item shifts those behind it. What remains are snapshot
  // pages only.
  for (int32_t i = Doc_PageCount(c); i-- > 0;) {
    Sketch* page = Doc_GetPage(c, i);
    if (!InSnapshot(page)) {
      Doc_RemoveItem(c, i, kDocCollectionPages, 0);
      FreeOutsidePage(page);
    }
  }
  // Reserves slots for the pages that were removed. With 4 pages at opening and 3 of them left, 1
  // slot is added; then all 4 are written in snapshot order, which also undoes moves, and the
  // count is set last.
  if (Doc_ReserveItems(c, kDocCollectionPages, g_pages.count - Doc_PageCount(c)) == 0) {
    for (int32_t i = 0; i < g_pages.count; ++i) {
      Sketch* page = g_pages.entries[i].page;
      Pages(c)[i] = page;
      page->owner = c;
      const char* name = g_pages.entries[i].name;
      Sketch_SetName(page, name[0] ? name : nullptr);
    }
    c->collections[kDocCollectionPages].count = g_pages.count;
  }
  // Renaming, moving and duplicating set this flag, so the saved value goes back after those edits
  // are undone.
  DocFile_SetModified(c, g_pages.modified);
  c->showPageTabs = g_pages.showPageTabs;
  if (otherCurrent) {
    // Doc_GoToPage takes an index, so the opening page is looked up in the restored list.
    for (int32_t i = Doc_PageCount(c); i-- > 0;) {
      if (Doc_GetPage(c, i) != g_pages.current) continue;
      Doc_GoToPage(c, i);
      Doc_SetCurrentSketch(g_pages.current, nullptr);
      break;
    }
  }
  CScribbleDoc_RebuildPageTabs(c);
  FreePageSnapshot();
}

// Returns 1 with the page's own name, or 0 with its number counted from 1, so index 0 without a
// name gives "1".
int32_t DocOpts_PageName(DocContainer* c, int32_t index, char* buffer) {
  const Sketch* page = Doc_GetPage(c, index);
  if (page && page->name && page->name[0]) {
    CopyName(buffer, page->name);
    return 1;
  }
  std::snprintf(buffer, kDocOptsNameSize, "%d", static_cast<int>(index + 1));
  return 0;
}

// Returns 0 both on success and when nothing changes. Typing "3" for an unnamed third page changes
// nothing; typing it for a named one clears the name.
int32_t DocOpts_RenamePage(DocContainer* c, int32_t index, const char* text) {
  Sketch* page = Doc_GetPage(c, index);
  if (!page) return 0;
  char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(index + 1));
  char cut[kDocOptsNameSize];
  CopyName(cut, text);
  const bool named = page->name && page->name[0];
  const bool none = cut[0] == '\0' || std::strcmp(cut, number) == 0;
  if ((named && std::strcmp(page->name, cut) == 0) || (!named && none)) return 0;
  // A page is never named by its own number: typing it clears the name.
  const int32_t status = Sketch_SetName(page, none ? nullptr : cut);
  CScribbleDoc_RebuildPageTabs(c);
  DocFile_SetModified(c, 1);
  return status ? kErrOutOfMemory : 0;
}

// Out-of-range or equal positions are ignored. With pages A B C D, moving 1 to 3 shifts C and D
// down one slot and puts B in the last, giving A C D B.
void DocOpts_MovePage(DocContainer* c, int32_t from, int32_t to) {
  const int32_t n = Doc_PageCount(c);
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) return;
  Sketch** pages = Pages(c);
  Sketch* moving = pages[from];
  if (from < to) {
    std::memmove(pages + from, pages + from + 1, sizeof(Sketch*) * (to - from));
  } else {
    std::memmove(pages + to + 1, pages + to, sizeof(Sketch*) * (from - to));
  }
  pages[to] = moving;
  DocFile_SetModified(c, 1);
  CScribbleDoc_RebuildPageTabs(c);
}

void DocOpts_RemovePage(DocContainer* c, int32_t index) {
  const int32_t n = Doc_PageCount(c);
  // A document keeps at least one page, so the last remaining one can't be removed.
  if (index < 0 || index >= n || n < 2) return;
  Sketch* page = Doc_GetPage(c, index);
  if (page == c->currentPage) {
    // The next page takes over, or the previous one when the last is removed: of 3 pages, removing
    // index 2 goes to 1 and removing index 0 also goes to 1. If the switch fails, the page stays.
    const int32_t neighbour = index == n - 1 ? index - 1 : index + 1;
    const bool wasCurrent = g_CurrentSketch == page;
    if (Doc_GoToPage(c, neighbour) != 0) return;
    if (wasCurrent) Doc_SetCurrentSketch(c->currentPage, nullptr);
  }
  Doc_RemoveItem(c, index, kDocCollectionPages, 0);
  // A page from the snapshot must stay allocated, because cancelling puts the same pointer back. A
  // page added since then has no other holder and is freed here.
  if (!InSnapshot(page)) FreeOutsidePage(page);
  CScribbleDoc_RebuildPageTabs(c);
}

int32_t DocOpts_AddBlankPage(DocContainer* c) {
  void* page = nullptr;
  const int32_t status = Doc_AddNewPage(c, &page, kDocCollectionPages, c->hostDocument);
  if (status == 0) CScribbleDoc_RebuildPageTabs(c);
  return status;
}

// Copies a page by writing it to a memory stream and reading it back as a new sketch. Statuses
// that aren't fatal don't stop it, and it then returns kErrNone.
int32_t DocOpts_DuplicatePage(DocContainer* c, Sketch* page, ProgressState* progress) {
  if (!c || !page) return kErrNotPossible;
  DocSketchScope scope(page);
  StreamHandle h = 0;
  ErrorCode status = Stream_OpenMemory(0, &h);
  if (status != kErrNone) return status;
  Sketch* copy = nullptr;
  // The link targets are stowed in the buttons' option field before writing and taken out of it in
  // the copy after reading.
  DocOpts_CarryLinkPageIds(page, 1);
  status = SketchFile_WritePage(h, page, 0, 0, progress);
  // Writing leaves the position behind the data, so the read needs it back at the start.
  if (!Rec_IsFatalStatus(status)) status = Stream_Seek(h, 0, kStreamSeekSet);
  if (!Rec_IsFatalStatus(status)) {
    const RecContext context = {1, 4, 4};
    int32_t encoding = 1;
    status = SketchFile_Read(h, &copy, c, c->hostDocument, 0, &context, progress, &encoding);
  }
  if (copy) DocOpts_CarryLinkPageIds(copy, 0);
  if (!Rec_IsFatalStatus(status) && copy) {
    status = Doc_InsertItem(c, copy, kDocCollectionPages, c->hostDocument);
  } else if (!Rec_IsFatalStatus(status)) {
    status = kErrOutOfMemory;
  }
  Stream_Close(h, nullptr);
  Stream_FreeMemory(h);
  if (Rec_IsFatalStatus(status)) {
    // The copy is freed only if it didn't get into the page list; otherwise the document would
    // hold a freed page.
    if (copy && !InDocument(c, copy)) {
      copy->owner = nullptr;
      Sketch_Free(copy);
    }
    return status;
  }
  copy->owner = c;
  DocFile_SetModified(c, 1);
  return kErrNone;
}

// Nonzero direction saves targetPage in option, 0 restores it. Just 16 bits fit: 40000 is stored
// as -25536, and the uint16_t cast in DocOpts_LinkIsValid turns it into 40000 again.
void DocOpts_CarryLinkPageIds(Sketch* page, int32_t direction) {
  if (!page) return;
  for (SketchObject* o = page->firstObject; o; o = o->next) {
    ButtonObject* k = LinkToPage(o);
    if (!k) continue;
    if (direction) {
      k->option = static_cast<int16_t>(static_cast<uint16_t>(k->targetPage));
    } else {
      k->targetPage = k->option;
    }
  }
}

// A target of 0 or a page not in this document is invalid. If second is 0 the page alone suffices;
// otherwise that page must also contain a button with that id.
bool DocOpts_LinkIsValid(DocContainer* c, const SketchObject* link) {
  const ButtonObject* k = LinkToPage(const_cast<SketchObject*>(link));
  if (!c || !k || k->targetPage == 0) return false;
  int32_t index = -1;
  const Sketch* target = Doc_FindPageById(c, static_cast<uint16_t>(k->targetPage), &index);
  if (!target) return false;
  if (k->second == 0) return true;
  for (SketchObject* o = target->firstObject; o; o = o->next) {
    if (o->kind == kKindButton && Button_GetId(o) == k->second) return true;
  }
  return false;
}

// With select 0 this only counts. Otherwise it also replaces the selection with the broken links,
// showing hidden ones first so that the user can see what is selected.
int32_t DocOpts_CountBrokenLinks(DocContainer* c, Sketch* page, int32_t select) {
  if (!page) return 0;
  DocSketchScope scope(page);
  if (select) Sel_Clear();
  int32_t count = 0;
  for (SketchObject* o = page->firstObject; o; o = o->next) {
    if (!LinkToPage(o) || DocOpts_LinkIsValid(c, o)) continue;
    ++count;
    if (!select) continue;
    if (o->hiddenState != kHiddenShown) Obj_ApplyHidden(o, kHiddenShown, 1);
    Sel_Add(o);
  }
  return count;
}

// Expects the copied page to be the last one. It does nothing if the page already has a name or
// was copied within the same document.
void DocOpts_NameCopiedPage(DocContainer* c, DocContainer* source, int32_t sourceIndex) {
  const int32_t last = Doc_PageCount(c) - 1;
  Sketch* page = Doc_GetPage(c, last);
  if (!page || source == c || (page->name && page->name[0])) return;
  char name[kDocOptsNameSize];
  Host_GetDocumentTitle(source, name, sizeof name);
  const size_t length = std::strlen(name);
  // Strips a short extension, counting the dot: "plan.abc" has 8 - 4 = 4 characters from the dot
  // on and becomes "plan", while "plan.html" has 5 and stays whole.
  if (const char* dot = std::strrchr(name, '.'); dot && length - (dot - name) <= 4) {
    name[dot - name] = '\0';
  }
  if (Doc_PageCount(source) > 1) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ":%d", static_cast<int>(sourceIndex + 1));
    // Page index 2 of a several-page source gives "plan:3". A suffix that wouldn't fit whole is
    // left off rather than cut, since a cut number would name another page.
    if (std::strlen(name) + std::strlen(suffix) <= kNameLength) std::strcat(name, suffix);
  }
  DocOpts_RenamePage(c, last, name);
}

// ------------------------------------------------------------ tools

int32_t DocOpts_SnapshotTools() {
  DocContainer* c = g_ActiveContainer;
  ToolList* list = Tools(c);
  const int32_t n = list ? Script_ToolCount(list) : 0;
  if (list) {
    int32_t released = 0;
    // Tools of this list that are in use are let go before the dialog can rename, reorder or
    // remove them.
    ToolSel_ReleaseForList(list, &released);
    if (released) Toolbox_DropCustomToolEntry();
  }
  auto* entries = static_cast<ToolEntry*>(Mem_Alloc(sizeof(ToolEntry) * (n ? n : 1), kMemZero));
  if (!entries) return 0;
  for (int32_t i = 0; i < n; ++i) {
    entries[i].tool = i;
    Script_GetToolName(list, i, entries[i].name, kDocOptsNameSize);
  }
  g_tools = {c, n, entries};
  return 1;
}

int32_t DocOpts_ToolEntryCount() {
  return g_tools.count;
}

// Returns the bytes written including the terminator: "Square" into a buffer of 4 gives "Squ" and
// 4. An unknown entry gives an empty string and 1; a size of 0 or less writes nothing.
int32_t DocOpts_ToolName(int32_t entry, char* buffer, int32_t size) {
  if (size <= 0) return 0;
  if (entry < 0 || entry >= g_tools.count) {
    buffer[0] = '\0';
    return 1;
  }
  std::snprintf(buffer, static_cast<size_t>(size), "%s", g_tools.entries[entry].name);
  return static_cast<int32_t>(std::strlen(buffer)) + 1;
}

// Changes the entry and the view title at once, but not the name in the list. The flag makes
// DocOpts_FinishTools either store the name or reset the title.
void DocOpts_RenameTool(int32_t entry, const char* text) {
  ToolList* list = Tools(g_tools.container);
  if (!list || entry < 0 || entry >= g_tools.count) return;
  ToolEntry& e = g_tools.entries[entry];
  CopyName(e.name, text);
  Script_SetToolFlags(list, e.tool, kToolRenamed);
  Sketch* tool = nullptr;
  if (Script_AcquireTool(list, e.tool, &tool) == 0) {
    Script_SetViewTitle(tool, e.name);
    Script_ReleaseTool(list, e.tool);
  }
}

// Reorders the entries only. The list keeps its order until DocOpts_FinishTools, so the tool
// indices stay valid meanwhile.
void DocOpts_MoveTool(int32_t from, int32_t to) {
  if (from < 0 || to < 0 || from >= g_tools.count || to >= g_tools.count || from == to) return;
  ToolEntry* entries = g_tools.entries;
  const ToolEntry moving = entries[from];
  if (from < to) {
    std::memmove(entries + from, entries + from + 1, sizeof(ToolEntry) * (to - from));
  } else {
    std::memmove(entries + to + 1, entries + to, sizeof(ToolEntry) * (from - to));
  }
  entries[to] = moving;
}

void DocOpts_RemoveTool(int32_t entry) {
  ToolList* list = Tools(g_tools.container);
  if (!list || entry < 0 || entry >= g_tools.count) return;
  // Must precede the shift, which overwrites the entry holding the tool index. The tool stays in
  // the list, flagged, so cancelling only has to clear the flag.
  Script_SetToolFlags(list, g_tools.entries[entry].tool, kToolRemoved);
  std::memmove(g_tools.entries + entry, g_tools.entries + entry + 1,
               sizeof(ToolEntry) * (g_tools.count - entry - 1));
  --g_tools.count;
}

// Expects the copied tool at the end of the list and appends an entry for it.
int32_t DocOpts_AddCopiedTool() {
  ToolList* list = Tools(g_tools.container);
  if (!list || Script_ToolCount(list) == 0) return 0;
  // Growing through a local pointer leaves the snapshot's own pointer in place if the allocation
  // fails.
  void* grown = g_tools.entries;
  if (!Mem_Realloc(&grown, sizeof(ToolEntry) * (g_tools.count + 1), 0)) return 0;
  g_tools.entries = static_cast<ToolEntry*>(grown);
  const int32_t last = Script_ToolCount(list) - 1;
  // The copied-in flag is how a cancel finds the tools it has to take out again.
  Script_SetToolFlags(list, last, static_cast<uint8_t>(kToolChanged) | kToolCopiedIn);
  ToolEntry& e = g_tools.entries[g_tools.count++];
  e.tool = last;
  Script_GetToolName(list, last, e.name, kDocOptsNameSize);
  return 1;
}

int32_t DocOpts_CopyToolMenu(int32_t x, int32_t y, const char* caption) {
  constexpr uint32_t kFirstCommand = 1280;
  HostMenu* menu = Host_CreatePopupMenu();
  if (!menu) return 0;
  Host_InsertMenuItem(menu, -1, kHostMenuCommand, 0, nullptr, caption);
  ToolMenuData data = {kToolMenuCopy, nullptr, 0, 0};
  int32_t copied = 0;
  if (ToolMenu_Build(menu, &data, kFirstCommand)) {
    const uint32_t command = Host_TrackPopupMenu(menu, HostPoint{x, y}, 0);
    // Looks the list up afresh on each call, so a list that didn't exist before the copy is
    // counted too, from 0.
    auto count = [] {
      ToolList* list = Tools(g_tools.container);
      return list ? Script_ToolCount(list) : 0;
    };
    const int32_t before = count();
    // A command of 0 means no choice was made. The count must also have grown, or the last tool
    // would be an old one and get a second entry.
    if (command && ToolMenu_Choose(command, &data, g_tools.container, 0) && count() > before) {
      copied = DocOpts_AddCopiedTool();
    }
  }
  ToolMenu_FreeMenuData(&data);
  Host_DestroyMenu(menu);
  return copied;
}

// Applies the edits in a fixed order: removals, then the new order, then names. Each step relies
// on the indices the one before has settled. Returns 0 only if a name couldn't be stored.
int32_t DocOpts_FinishTools(int32_t result) {
  DocContainer* c = g_tools.container;
  ToolList* list = Tools(c);
  int32_t ok = 1;
  bool changed = false;
  if (list && result) {
    for (int32_t i = 0; i < Script_ToolCount(list);) {
      if (Script_TestToolFlags(list, i, kToolCopiedIn)) {
        Script_ClearToolFlags(list, i, kToolCopiedIn);
        changed = true;
      }
      if (!Script_TestToolFlags(list, i, kToolRemoved)) {
        ++i;
        continue;
      }
      Script_RemoveTool(list, i, 1);
      // Removal moves later tools down one place, so their entries follow. The outer index stays
      // put because the next tool now sits there.
      for (int32_t k = 0; k < g_tools.count; ++k) {
        if (g_tools.entries[k].tool > i) --g_tools.entries[k].tool;
      }
      changed = true;
    }
    // Brings the tool of entry j to position j by swapping. Entries for tools 2 0 1 become 0 2 1
    // after the first swap and 0 1 2 after the second. Positions before j are already settled, so
    // an index equal to j needs no swap.
    for (int32_t j = 0; j + 1 < g_tools.count; ++j) {
      const int32_t b = g_tools.entries[j].tool;
      if (b <= j) continue;
      Script_SetToolFlags(list, b, kToolChangedLabels);
      Script_SwapTools(list, b, j);
      // The same position is flagged before and after the swap because it holds a different tool
      // each time, and both have moved.
      Script_SetToolFlags(list, b, kToolChangedLabels);
      // The tool that was at j now sits at b, so the entry that names it must be redirected.
      for (int32_t k = j + 1; k < g_tools.count; ++k) {
        if (g_tools.entries[k].tool == j) g_tools.entries[k].tool = b;
      }
      g_tools.entries[j].tool = j;
      changed = true;
    }
    // Entry j and tool j now belong together, so one index serves both.
    for (int32_t j = 0; j < g_tools.count; ++j) {
      if (!Script_TestToolFlags(list, j, kToolRenamed)) continue;
      Script_ClearToolFlags(list, j, kToolRenamed);
      // A name typed back to what it was is no change.
      char old[kDocOptsNameSize];
      Script_GetToolName(list, j, old, kDocOptsNameSize);
      if (std::strcmp(old, g_tools.entries[j].name) == 0) continue;
      if (Script_SetToolName(list, j, g_tools.entries[j].name) != 0) {
        ok = 0;
        break;
      }
      Script_SetToolFlags(list, j, kToolChangedLabels);
      changed = true;
    }
  } else if (list) {
    // Cancelling: the view titles are reset, removal flags are cleared and copied-in tools are
    // removed. The index advances only when the tool stays.
    for (int32_t i = 0; i < Script_ToolCount(list);) {
      if (Script_TestToolFlags(list, i, kToolRenamed)) {
        Script_ClearToolFlags(list, i, kToolRenamed);
        Sketch* tool = nullptr;
        if (Script_AcquireTool(list, i, &tool) == 0) {
          Script_SetViewTitle(tool, nullptr);
          Script_ReleaseTool(list, i);
        }
      }
      Script_ClearToolFlags(list, i, kToolRemoved);
      if (Script_TestToolFlags(list, i, kToolCopiedIn)) {
        Script_RemoveTool(list, i, 1);
        continue;
      }
      ++i;
    }
  }
  FreeToolSnapshot();
  // Only the accepting branch sets changed, so a cancel leaves the modified flag alone.
  if (changed && c) DocFile_SetModified(c, 1);
  return ok;
}
