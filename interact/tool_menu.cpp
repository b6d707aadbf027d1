/*
 * Fills a host menu with the tools of open documents and of the folder list, then carries out the
 * command picked from it. ToolMenu_Build passes one ToolMenuBuilder through the append helpers;
 * each enabled item also gets a row in ToolMenuData, and ToolMenu_Choose looks the command up in
 * those rows, so the data must outlive the menu's use. A failure sets the builder's failed flag,
 * later appends then do nothing, and the build frees the rows at the end. The folder list is
 * shared state, filled by ToolMenu_LoadFolderDocument and emptied by ToolMenu_FreeFolderList.
 */
#include "interact/tool_menu.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "docio/files/doc_file.h"
#include "docio/files/sketch_file.h"
#include "docio/status.h"
#include "engine/base/alert.h"
#include "engine/base/mem.h"
#include "engine/doc/doc.h"
#include "engine/doc/tool_list.h"
#include "engine/model/current_sketch.h"
#include "interact/doc_options.h"
#include "interact/tool_extract.h"
#include "interact/toolbox.h"
#include "interact/tools.h"
#include "platform/cp1253.h"
#include "platform/host.h"
#include "platform/progress.h"
#include "platform/strings.h"

namespace {

// Items of string group 3.
enum : int32_t {
  kStrNewTool = 3,
  kStrToolOptions = 4,
  kStrShowScriptView = 5,
  kStrHideScriptView = 6,
  kStrHeadingThisDocument = 11,
  kStrHeadingOtherDocuments = 12,
  kStrHeadingToolFolder = 13,
  kStrHeadingFromOtherDocument = 14,
  kStrHeadingFromToolFolder = 15,
  kStrNoTools = 16,
};

// Item kinds of AppendItem.
enum : int32_t {
  kItemSeparator = 0,
  kItemGrayed = 2,
  kItemEnabled = 3,
};

// Both growing tables here, the item rows and the folder entries, gain this many places at a time:
// the sixth element takes a table from 5 places to 10.
constexpr int32_t kGrowth = 5;

// The first count entries are in use, and each owns its tool list until ToolMenu_FreeFolderList
// frees it.
struct FolderArray {
  ToolFolderEntry* entries;
  int32_t count;
  int32_t capacity;
};
FolderArray g_folder = {nullptr, 0, 0};

ToolList* ToolsOf(DocContainer* container) {
  return container ? static_cast<ToolList*>(container->collections[kDocCollectionTools].items)
                   : nullptr;
}

// A null list counts as having no tools, so callers can pass the result of ToolsOf directly.
bool HasTools(const ToolList* list) {
  return list && Script_ToolCount(list) > 0;
}

// Copies at most `length` bytes of the text and terminates the copy.
void CopyCut(char* out, const char* text, int32_t length) {
  const size_t n = std::min(std::strlen(text), static_cast<size_t>(length));
  std::memcpy(out, text, n);
  out[n] = 0;
}

// One item at the end of the menu; an enabled item takes the next command
// and an entry of the item table (a grayed one cannot be chosen).
bool AppendItem(ToolMenuBuilder* b, int32_t kind, const char* text, ToolList* list, int32_t index,
                int32_t checked) {
  // Once one append has failed the rest are refused, so callers may append several items and test
  // the flag only at the end.
  if (b->failed) return false;
  if (kind == kItemSeparator) {
    if (!Host_InsertMenuItem(b->menu, -1, kHostMenuSeparator, 0, nullptr, "")) b->failed = 1;
    return !b->failed;
  }
  ToolMenuData* data = b->data;
  uint32_t id = 0;
  if (kind == kItemEnabled) {
    if (data->count == data->capacity) {
      // The new block is held in a local, so a failed allocation leaves data->items and its
      // capacity as they were for ToolMenu_FreeMenuData.
      void* items = data->items;
      const size_t size = sizeof(ToolMenuItem) * static_cast<size_t>(data->capacity + kGrowth);
      if (items ? !Mem_Realloc(&items, size, 0) : !(items = Mem_Alloc(size, 0))) {
        b->failed = 1;
        return false;
      }
      data->items = static_cast<ToolMenuItem*>(items);
      data->capacity += kGrowth;
    }
    // Only enabled items use up an id. With a first id of 100 and New Tool grayed, Tool Options
    // gets 100 and the script view command 101.
    id = b->nextId++;
    data->items[data->count++] = {id, list, index};
  }
  // Taken before the insertion: the item goes to the end, so the old item count is its position
  // when the flags are set below.
  const int32_t position = Host_GetMenuItemCount(b->menu);
  if (!Host_InsertMenuItem(b->menu, -1, kHostMenuCommand, id, nullptr, text)) {
    b->failed = 1;
    return false;
  }
  Host_SetMenuItem(b->menu, position, nullptr,
                   (kind == kItemGrayed ? kHostMenuGrayed : 0) | (checked ? kHostMenuChecked : 0));
  return true;
}

// A fixed command of the Custom Tools menu.
void AppendFixed(ToolMenuBuilder* b, int32_t stringItem, int32_t fixed, bool enabled) {
  char text[kGroupStringSize];
  Win_LoadGroupString(kStrInterfaceWords, stringItem, text);
  AppendItem(b, enabled ? kItemEnabled : kItemGrayed, text, nullptr, fixed, 0);
}

// Only notes the heading; ToolMenu_EmitHeading writes it when the section's first item arrives. A
// section that stays empty shows nothing, as the next call replaces its pending heading.
void StartSection(ToolMenuBuilder* b, int32_t heading) {
  b->heading = heading;
}

// The name a submenu shows: without a trailing ".trv" or ".TRV", cut.
void SubmenuName(const char* name, char* out) {
  char whole[kGroupStringSize];
  CopyCut(whole, name, kGroupStringSize - 1);
  const size_t n = std::strlen(whole);
  // The ending goes before the cut to 35. A 34-letter name with ".trv" has 38 characters and keeps
  // all its letters; cut first, it would end in a stray dot. Mixed case such as ".Trv" stays.
  if (n >= 4 &&
      (std::strcmp(whole + n - 4, ".trv") == 0 || std::strcmp(whole + n - 4, ".TRV") == 0))
    whole[n - 4] = 0;
  CopyCut(out, whole, kToolMenuFolderNameLength);
}

// Nothing is written into the new list's stream but the copy's body.
ErrorCode WriteAndReadBack(Sketch* tool, Sketch** copy, ProgressState* progress) {
  StreamHandle h = 0;
  ErrorCode status = Stream_OpenMemory(0, &h);
  if (status != kErrNone) return status;
  status = SketchFile_WriteTool(h, tool, progress);
  // The stream stands at the end of the written body, so it is rewound before reading. Statuses
  // that are not fatal let the round trip go on.
  if (!Rec_IsFatalStatus(status)) status = Stream_Seek(h, 0, kStreamSeekSet);
  if (!Rec_IsFatalStatus(status)) {
    const RecContext context = {kSketchItemTool, kDocVersion, kDocVersion};
    int32_t encoding = 0;
    status = SketchFile_Read(h, copy, nullptr, nullptr, 0, &context, progress, &encoding);
    // A copy cut short before its givens cannot be applied.
    if (*copy && !(*copy)->toolObjects) {
      Sketch_Free(*copy);
      *copy = nullptr;
      if (!Rec_IsFatalStatus(status)) status = kErrDamaged;
    }
  }
  // Reached on success and failure alike once the stream is open, so the memory stream never
  // outlives the call.
  Stream_FreeMemory(h);
  return status;
}

struct HasToolsCount {
  DocContainer* skip;
  int32_t found;
};

}  // namespace

// ---------------------------------------------------------------- helpers

int32_t ToolMenu_EmitHeading(ToolMenuBuilder* b) {
  if (b->failed) return 0;
  if (b->heading < 0) return 1;
  const int32_t item = b->heading;
  // Cleared before anything is appended, which makes later calls for the same section return 1
  // without adding a second heading.
  b->heading = -1;
  HostMenu* const menu = b->menu;
  // Headings belong to the top menu even if items are currently going into a submenu, so the
  // target is switched here and put back afterwards.
  b->menu = b->top;
  if (Host_GetMenuItemCount(b->top) > 0) AppendItem(b, kItemSeparator, "", nullptr, -1, 0);
  char text[kGroupStringSize];
  Win_LoadGroupString(kStrInterfaceWords, item, text);
  AppendItem(b, kItemGrayed, text, nullptr, -1, 0);
  b->menu = menu;
  return b->failed ? 0 : 1;
}

int32_t ToolMenu_AddTool(ToolList* list, int32_t index, ToolMenuBuilder* b) {
  if (!ToolMenu_EmitHeading(b)) return 0;
  char name[kToolMenuToolNameLength + 1];
  Script_GetToolName(list, index, name, sizeof name);
  ToolList* current = nullptr;
  int32_t currentIndex = -1;
  // The list and the position must both match, since the same position occurs in the lists of
  // several documents.
  const int32_t checked =
      ToolSel_GetCurrentTool(&current, &currentIndex) && current == list && currentIndex == index;
  return AppendItem(b, kItemEnabled, name, list, index, checked) ? 1 : 0;
}

int32_t ToolMenu_AddDocumentSubmenu(ToolList* list, ToolMenuBuilder* b, const char* name) {
  if (b->failed) return 0;
  // Tested before the heading is emitted, so a document without tools leaves the heading pending
  // for the next one.
  if (!HasTools(list)) return 1;
  if (!ToolMenu_EmitHeading(b)) return 0;
  HostMenu* sub = Host_CreatePopupMenu();
  if (!sub) {
    b->failed = 1;
    return 0;
  }
  // ToolMenu_AddTool writes to b->menu, so the submenu stands in for it while the tools are added.
  // The parent is restored before any return.
  HostMenu* const menu = b->menu;
  b->menu = sub;
  for (int32_t i = 0; i < Script_ToolCount(list) && !b->failed; ++i) ToolMenu_AddTool(list, i, b);
  b->menu = menu;
  char shown[kToolMenuFolderNameLength + 1];
  SubmenuName(name, shown);
  // Until it is inserted the submenu belongs to this function, which destroys it on failure; after
  // a successful insertion the parent menu holds it.
  if (b->failed || !Host_InsertMenuItem(menu, -1, kHostMenuPopup, 0, sub, shown)) {
    Host_DestroyMenu(sub);
    b->failed = 1;
    return 0;
  }
  return 1;
}

void ToolMenu_VisitOtherDocument(DocContainer* container, Sketch*, void* builder) {
  auto* b = static_cast<ToolMenuBuilder*>(builder);
  if (container == g_ActiveContainer || !HasTools(ToolsOf(container))) return;
  char title[kToolMenuDocTitleLength + 1];
  Host_GetDocumentTitle(container, title, sizeof title);
  ToolMenu_AddDocumentSubmenu(ToolsOf(container), b, title);
}

void ToolMenu_HasToolsVisit(DocContainer* container, Sketch*, void* found) {
  auto* count = static_cast<HasToolsCount*>(found);
  if (container != count->skip && HasTools(ToolsOf(container))) ++count->found;
}

// On kErrNone the caller owns *copy. A status that is not fatal is dropped when a copy was made,
// and a missing copy without any error is reported as kErrOutOfMemory, so success always comes
// with a sketch.
ErrorCode ToolMenu_CopyToolSketch(Sketch* tool, Sketch** copy) {
  *copy = nullptr;
  ProgressState* progress = nullptr;
  Win_BeginProgress(kProgressPreparingTools, 0, 0, &progress);
  const ErrorCode status = WriteAndReadBack(tool, copy, progress);
  Win_EndProgress(progress);
  if (Rec_IsFatalStatus(status) && *copy) {
    Sketch_Free(*copy);
    *copy = nullptr;
  }
  return *copy ? kErrNone : (status != kErrNone ? status : kErrOutOfMemory);
}

ErrorCode ToolMenu_ReadFolderTools(StreamHandle h, ToolList** list) {
  *list = nullptr;
  DocContainer* document = nullptr;
  int32_t openAsCopy = 0;
  char* message = nullptr;
  const ErrorCode status = DocFile_Read(h, &document, &openAsCopy, nullptr, &message, 1);
  Mem_Free(message);
  if (Rec_IsFatalStatus(status) || !document) return status;
  ToolList* tools = ToolsOf(document);
  if (HasTools(tools)) {
    // The list is detached from the document and loses its owner before the container is freed;
    // otherwise Doc_FreeContainer would take the tools with it. The caller then owns the list.
    document->collections[kDocCollectionTools].items = nullptr;
    Script_SetToolListOwner(tools, nullptr);
    *list = tools;
  }
  Doc_FreeContainer(document);
  return kErrNone;
}

// ----------------------------------------------------------------- the menu

int32_t ToolMenu_AnyToolsAvailable(int32_t skipActive) {
  if (!skipActive && HasTools(ToolsOf(g_ActiveContainer))) return 1;
  // The active document is skipped here whatever skipActive says: when it counts, the line above
  // has already tested it.
  HasToolsCount count = {g_ActiveContainer, 0};
  Host_ForEachOpenDocument(ToolMenu_HasToolsVisit, &count);
  if (count.found) return 1;
  for (int32_t i = 0; i < g_folder.count; ++i) {
    if (HasTools(g_folder.entries[i].list)) return 1;
  }
  return 0;
}

int32_t ToolMenu_Build(HostMenu* menu, ToolMenuData* data, uint32_t firstId) {
  data->items = nullptr;
  data->count = 0;
  data->capacity = 0;
  // The heading starts at -1, none pending, and the top menu is the menu itself, so the fixed
  // commands come without a heading.
  ToolMenuBuilder b = {menu, data, firstId, -1, menu, 0};
  const bool apply = data->variant == kToolMenuApply;
  // The copy form leaves the active document out, because its own tools are not offered for
  // copying into it.
  const int32_t anyTools = ToolMenu_AnyToolsAvailable(apply ? 0 : 1);
  if (apply) {
    AppendFixed(&b, kStrNewTool, kToolMenuNewTool, g_ActiveSketch && g_ActiveSketch->selection);
    AppendFixed(&b, kStrToolOptions, kToolMenuToolOptions, anyTools && g_ActiveSketch);
    AppendFixed(&b, Host_IsScriptViewVisible() ? kStrHideScriptView : kStrShowScriptView,
                kToolMenuScriptView, anyTools != 0);
    StartSection(&b, kStrHeadingThisDocument);
    ToolList* own = ToolsOf(g_ActiveContainer);
    for (int32_t i = 0; i < Script_ToolCount(own) && !b.failed; ++i) ToolMenu_AddTool(own, i, &b);
  }
  // The apply form comes here even without tools; its sections then add nothing. The copy form
  // would be left empty, so it shows one grayed line instead.
  if (anyTools || apply) {
    StartSection(&b, apply ? kStrHeadingOtherDocuments : kStrHeadingFromOtherDocument);
    Host_ForEachOpenDocument(ToolMenu_VisitOtherDocument, &b);
    StartSection(&b, apply ? kStrHeadingToolFolder : kStrHeadingFromToolFolder);
    for (int32_t i = 0; i < g_folder.count && !b.failed; ++i)
      ToolMenu_AddDocumentSubmenu(g_folder.entries[i].list, &b, g_folder.entries[i].name);
  } else {
    char text[kGroupStringSize];
    Win_LoadGroupString(kStrInterfaceWords, kStrNoTools, text);
    AppendItem(&b, kItemGrayed, text, nullptr, -1, 0);
  }
  if (b.failed) {
    ToolMenu_FreeMenuData(data);
    return 0;
  }
  return 1;
}

int32_t ToolMenu_Choose(uint32_t commandId, ToolMenuData* data, DocContainer* destination,
                        int32_t showScriptView) {
  const ToolMenuItem* item = nullptr;
  for (int32_t i = 0; i < data->count; ++i) {
    if (data->items[i].commandId == commandId) item = &data->items[i];
  }
  if (!item) return 0;
  if (data->variant == kToolMenuApply) {
    // A row without a list is a fixed command, with the command in its index. These return 0,
    // since no tool was selected or copied.
    if (!item->list) {
      switch (item->index) {
        case kToolMenuNewTool:
          ToolSel_CreateToolFromSelection(0);
          break;
        case kToolMenuToolOptions:
          DocOpts_Run(0);
          break;
        default:
          Host_ShowScriptView(Host_IsScriptViewVisible() ? 0 : 1);
          break;
      }
      return 0;
    }
    int32_t group = 0;
    int32_t index = 0;
    // The toolbox moves to its custom tool entry, if the layout has one, before the tool is
    // selected. Should that selection fail, the toolbox goes back to its default entry.
    if (Toolbox_FindTool(kToolCustom, &group, &index)) Toolbox_SelectEntry(group, index);
    if (!ToolSel_SelectTool(item->list, item->index)) {
      Toolbox_SelectDefault();
      return 0;
    }
    if (showScriptView && !Host_IsScriptViewVisible()) Host_ShowScriptView(1);
    return 1;
  }
  if (!item->list || !destination) return 0;
  Sketch* tool = nullptr;
  ErrorCode error = Script_AcquireTool(item->list, item->index, &tool);
  Sketch* copy = nullptr;
  if (error == kErrNone) {
    error = ToolMenu_CopyToolSketch(tool, &copy);
    // Paired with the successful acquire above, and done whether or not the copy worked; from here
    // on only the independent copy is used.
    Script_ReleaseTool(item->list, item->index);
  }
  if (error == kErrNone) {
    ToolListEntry entry = {copy, 0, 0, 0};
    if (Doc_InsertItem(destination, &entry, kDocCollectionTools, destination->hostDocument) != 0) {
      // A refused insertion leaves the copy with this function, so it is freed here.
      Sketch_Free(copy);
      error = kErrOutOfMemory;
    }
  }
  if (error != kErrNone) {
    Alert_Show(error, 0);
    return 0;
  }
  ToolList* tools = ToolsOf(destination);
  // The inserted tool is taken to be the last one: a list that grew from 3 tools to 4 gets the
  // flag at index 3.
  Script_SetToolFlags(tools, Script_ToolCount(tools) - 1, kToolChanged);
  return 1;
}

void ToolMenu_FreeMenuData(ToolMenuData* data) {
  Mem_Free(data->items);
  data->items = nullptr;
  data->count = 0;
  data->capacity = 0;
}

// --------------------------------------------------------- the tool folder

void ToolMenu_LoadFolderDocument(const char* path, const char* name) {
  StreamHandle h = 0;
  if (Stream_OpenFileRead(path, &h) != kErrNone) {
    if (h) Stream_Close(h, nullptr);
    return;
  }
  ToolList* list = nullptr;
  // The status is not needed: the list stays null when reading fails or the document has no tools,
  // and both cases end at the test below.
  ToolMenu_ReadFolderTools(h, &list);
  Stream_Close(h, nullptr);
  if (!list) return;
  if (g_folder.count == g_folder.capacity) {
    void* entries = g_folder.entries;
    const size_t size = sizeof(ToolFolderEntry) * static_cast<size_t>(g_folder.capacity + kGrowth);
    if (entries ? !Mem_Realloc(&entries, size, 0) : !(entries = Mem_Alloc(size, 0))) {
      // No entry took the list over, so it is freed here and the document is left out of the menu.
      Script_FreeToolList(list);
      return;
    }
    g_folder.entries = static_cast<ToolFolderEntry*>(entries);
    g_folder.capacity += kGrowth;
  }
  ToolFolderEntry& entry = g_folder.entries[g_folder.count++];
  entry.list = list;
  // Converted before the cut, because the limit counts bytes: 20 Greek letters take 40 bytes in
  // UTF-8 but 20 in 1253, and so fit whole.
  const std::string text = Cp1253_FromUtf8String(name ? name : "");
  CopyCut(entry.name, text.c_str(), kToolMenuFolderNameLength);
}

void ToolMenu_FreeFolderList() {
  for (int32_t i = 0; i < g_folder.count; ++i) {
    int32_t wasCurrent = 0;
    // The current tool may come from this list, so the selection is released first; afterwards it
    // would refer to freed memory.
    ToolSel_ReleaseForList(g_folder.entries[i].list, &wasCurrent);
    Script_FreeToolList(g_folder.entries[i].list);
  }
  Mem_Free(g_folder.entries);
  g_folder = {nullptr, 0, 0};
}

int32_t ToolMenu_FolderCount() {
  return g_folder.count;
}

// The pointer goes into the growing array, so it holds only until the next folder document is
// loaded or the list is freed.
const ToolFolderEntry* ToolMenu_FolderEntry(int32_t n) {
  return n >= 0 && n < g_folder.count ? &g_folder.entries[n] : nullptr;
}
