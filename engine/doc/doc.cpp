// Containers and pages.
#include "engine/doc/doc.h"
#include "engine/doc/picking.h"

#include <cstring>
#include <new>

#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/base/rand.h"
#include "engine/doc/doc_modified.h"
#include "engine/doc/tool_list.h"
#include "engine/model/button_hooks.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "platform/host.h"
#include "platform/render/view_buffers.h"
#include "platform/services.h"

int32_t g_RedrawDelay = 0;
int32_t g_RedrawLate = 0;
int32_t g_UntitledCounter = 0;
DrawHook* g_DrawHooks = nullptr;

namespace {

// Kind 2 (the tool list) is no array.
struct DocCollectionRow {
  size_t elementSize;
  int32_t growthStep;
  int32_t firstCapacity;
};
// Indexed by collection kind. The rows for kinds 0 and 2 have an element size of 0, by which
// Doc_ReserveItems would divide, so it turns those kinds away before reading the table.
constexpr DocCollectionRow kDocCollectionTable[kDocCollectionCount] = {
    {0, 0, 0},
    {sizeof(Sketch*), 3, 1},
    {0, 0, 0},
    {sizeof(DocExtraRecord), 1, 1},
    {sizeof(uint32_t), 1, 1},
};

// Set while a link press is performed: a press it leads to only changes the
// page, so that links that lead back to themselves do not recurse.
int s_linkPressDepth = 0;

// Whether the menu bar shown now is a container's own.
int s_menuBarIsOwn = 0;

// The pointer goes stale when Doc_ReserveItems moves the array, so fetch it again after a
// reservation instead of keeping it.
Sketch** Doc_Pages(DocContainer* container) {
  return static_cast<Sketch**>(container->collections[kDocCollectionPages].items);
}

DocExtraRecord* Doc_Extras(DocContainer* container) {
  return static_cast<DocExtraRecord*>(container->collections[kDocCollectionExtras].items);
}

bool Doc_IsArrayKind(int32_t kind) {
  return kind == kDocCollectionPages || kind == kDocCollectionExtras ||
         kind == kDocCollectionReserved;
}

}  // namespace

void Doc_ResetForTests() {
  Pick_Reset();
  g_CurrentSketch = nullptr;
  g_CurrentContainer = nullptr;
  g_ActiveSketch = nullptr;
  g_ActiveContainer = nullptr;
  g_CurrentIsActive = 0;
  g_RedrawDelay = 0;
  g_RedrawLate = 0;
  g_UntitledCounter = 0;
  g_DrawHooks = nullptr;
  s_linkPressDepth = 0;
  s_menuBarIsOwn = 0;
  // g_CurrentSketch was cleared directly, without the pool switch that goes with a normal change
  // of sketch, so the pool is deselected by hand.
  ObjListPool_Select(nullptr);
}

// On failure *container is null. A new container has zeroed collections and no current page;
// arrays are allocated by the first reservation, and currentPage is set by the first page added.
int32_t Doc_CreateContainer(DocContainer** container, HostDoc* hostDocument) {
  *container = nullptr;
  void* block = Mem_Alloc(sizeof(DocContainer), kMemZero);
  if (!block) return kErrOutOfMemory;
  DocContainer* c = new (block) DocContainer{};
  c->hostDocument = hostDocument;
  c->flags = 1;
  c->showPageTabs = 1;
  *container = c;
  return 0;
}

void Doc_FreeContainer(DocContainer* container) {
  if (!container) return;
  // Set first: the page removals below would otherwise mark the document modified, and
  // DocFile_SetModified returns at once for a closing container.
  container->closing = 1;
  for (int32_t kind = 1; kind < kDocCollectionCount; ++kind) Doc_FreeItems(container, kind);
  const bool wasActive = container == g_ActiveContainer;
  const bool wasCurrent = container == g_CurrentContainer;
  Mem_Free(container);
  if (wasActive) {
    // Null is made current for a moment so that activating it clears the active sketch; the sketch
    // that was current is then put back.
    Sketch* previous = nullptr;
    Doc_SetCurrentSketch(nullptr, &previous);
    Doc_ActivateSketch();
    Doc_SetCurrentSketch(previous, nullptr);
  }
  if (wasCurrent) Doc_SetCurrentSketch(nullptr, nullptr);
}

// Makes room for n more entries without changing count; callers store and count the entry
// themselves. For tools it only creates a missing list. A negative n or a kind without an array
// answers 0.
int32_t Doc_ReserveItems(DocContainer* container, int32_t kind, int32_t n) {
  if (kind == kDocCollectionTools) {
    DocCollection& tools = container->collections[kDocCollectionTools];
    if (!tools.items) {
      tools.items = Script_NewToolList(0, container);
      if (!tools.items) return kErrOutOfMemory;
    }
    return 0;
  }
  if (!Doc_IsArrayKind(kind) || n < 0) return 0;
  DocCollection& col = container->collections[kind];
  const DocCollectionRow& row = kDocCollectionTable[kind];
  // Counts may come from a file: refuse what cannot be addressed.
  const int64_t wanted = int64_t{col.count} + n;
  // Keeps the byte size within int32_t: with 8-byte entries the limit is 2147483647 / 8 =
  // 268435455 entries. The sum above is 64-bit so that count + n cannot overflow before the test.
  const int64_t limit = INT32_MAX / static_cast<int64_t>(row.elementSize);
  if (wanted > limit) return kErrOutOfMemory;
  if (col.items) {
    if (wanted > col.capacity) {
      // Grows by the shortfall or the row's step, whichever is larger. Pages added one at a time
      // (first capacity 1, step 3) give capacities 1, 4, 7. Past the limit, only the wanted count
      // is allocated.
      int64_t grow = wanted - col.capacity;
      if (grow < row.growthStep) grow = row.growthStep;
      int64_t capacity = col.capacity + grow;
      if (capacity > limit) capacity = wanted;
      void* items = col.items;
      if (!Mem_Realloc(&items, static_cast<size_t>(capacity) * row.elementSize, 0))
        return kErrOutOfMemory;
      col.items = items;
      col.capacity = static_cast<int32_t>(capacity);
    }
  } else {
    int64_t capacity = wanted > row.firstCapacity ? wanted : row.firstCapacity;
    void* items = Mem_Alloc(static_cast<size_t>(capacity) * row.elementSize, 0);
    if (!items) return kErrOutOfMemory;
    col.items = items;
    col.capacity = static_cast<int32_t>(capacity);
  }
  return 0;
}

// Appends a blank page or an empty extra record, owned by the container; item may be null. Other
// kinds add nothing and answer 0.
int32_t Doc_AddNewPage(DocContainer* container, void** item, int32_t kind, HostDoc* hostDocument) {
  if (item) *item = nullptr;
  if (kind == kDocCollectionPages) {
    if (Doc_ReserveItems(container, kind, 1)) return kErrOutOfMemory;
    Sketch* page = Sketch_Create(kSketchDefaultPoolWords, container);
    if (!page) return kErrOutOfMemory;
    page->hostDocument = hostDocument;
    // Drawn before the page is counted, so the search for taken ids does not read the unfilled
    // slot.
    page->pageId = Doc_NewPageId(container);
    DocCollection& pages = container->collections[kDocCollectionPages];
    Doc_Pages(container)[pages.count++] = page;
    if (pages.count == 1) container->currentPage = page;
    if (item) *item = page;
    return 0;
  }
  if (kind == kDocCollectionExtras) {
    if (Doc_ReserveItems(container, kind, 1)) return kErrOutOfMemory;
    DocCollection& extras = container->collections[kDocCollectionExtras];
    DocExtraRecord* entry = &Doc_Extras(container)[extras.count++];
    *entry = DocExtraRecord{};
    if (item) *item = entry;
    return 0;
  }
  return 0;
}

// Stores its own copy of the bytes. The steps that can fail come before the record is appended, so
// a failure leaves count unchanged.
int32_t Doc_AddExtraRecord(DocContainer* container, const void* data, uint32_t length) {
  if (Doc_ReserveItems(container, kDocCollectionExtras, 1)) return kErrOutOfMemory;
  // One byte is allocated for empty data so that the record's pointer is not null;
  // Doc_SelectMenuBar takes a null pointer as no menu.
  auto* copy = static_cast<uint8_t*>(Mem_Alloc(length ? length : 1, 0));
  if (!copy) return kErrOutOfMemory;
  if (length) std::memcpy(copy, data, length);
  void* item = nullptr;
  Doc_AddNewPage(container, &item, kDocCollectionExtras, nullptr);  // room is reserved
  auto* entry = static_cast<DocExtraRecord*>(item);
  entry->data = copy;
  entry->length = length;
  return 0;
}

// Hands an existing page or tool to the container. The page array takes the pointer itself, and
// Doc_FreeItems later frees the page; if the reservation fails, the page is untouched.
int32_t Doc_InsertItem(DocContainer* container, void* item, int32_t kind, HostDoc* hostDocument) {
  if (kind == kDocCollectionPages) {
    if (Doc_ReserveItems(container, kind, 1)) return kErrOutOfMemory;
    auto* page = static_cast<Sketch*>(item);
    // An id of 0 means none yet. A clashing page gets a new id, since Doc_FindPageById stops at
    // the first match.
    if (page->pageId == 0 || Doc_PageIdInUse(page, container))
      page->pageId = Doc_NewPageId(container);
    page->owner = container;
    if (hostDocument) page->hostDocument = hostDocument;
    DocCollection& pages = container->collections[kDocCollectionPages];
    Doc_Pages(container)[pages.count++] = page;
    if (pages.count == 1) container->currentPage = page;
    return 0;
  }
  if (kind == kDocCollectionTools) {
    if (Doc_ReserveItems(container, kind, 1)) return kErrOutOfMemory;
    DocCollection& tools = container->collections[kDocCollectionTools];
    ToolListAddRecord record{static_cast<ToolList*>(tools.items), item};
    int32_t status = 0;
    const int added = ToolSel_AddToList(&record, &status, 0);
    tools.items = record.list;  // the list may have moved
    return added ? 0 : 100;
  }
  return 0;
}

// Answers 1 when a page was taken out. With free at 0 the page itself survives and is the caller's
// to look after.
int Doc_RemoveItem(DocContainer* container, int32_t index, int32_t kind, int free) {
  if (kind == kDocCollectionPages) {
    DocCollection& pages = container->collections[kDocCollectionPages];
    if (index < 0 || index >= pages.count) return 0;
    Sketch* page = Doc_Pages(container)[index];
    if (page == g_ActiveSketch) {
      // No page stays active; another sketch that was current stays current.
      Sketch* previous = nullptr;
      Doc_SetCurrentSketch(nullptr, &previous);
      Doc_ActivateSketch();
      if (previous != page) Doc_SetCurrentSketch(previous, nullptr);
    }
    if (page->firstObject || page->undoNewestDone != page->undoSavedDone)
      DocFile_SetModified(container, 1);
    // Never leave the container pointing at a page that is gone.
    if (container->currentPage == page) container->currentPage = nullptr;
    if (free) {
      page->owner = nullptr;
      Sketch_Free(page);
    }
    Sketch** array = Doc_Pages(container);
    // The ranges overlap, hence memmove. With 4 pages and index 1, two pointers move down one
    // slot; for the last page nothing moves.
    std::memmove(array + index, array + index + 1,
                 sizeof(Sketch*) * static_cast<size_t>(pages.count - index - 1));
    --pages.count;
    return 1;
  }
  if (kind == kDocCollectionExtras) {
    DocCollection& extras = container->collections[kDocCollectionExtras];
    if (index < 0 || index >= extras.count) return 0;
    DocExtraRecord& entry = Doc_Extras(container)[index];
    Mem_Free(entry.data);
    entry = DocExtraRecord{};
  }
  return 0;
}

void Doc_FreeItems(DocContainer* container, int32_t kind) {
  if (kind == kDocCollectionTools) {
    DocCollection& tools = container->collections[kDocCollectionTools];
    if (!tools.items) return;
    auto* list = static_cast<ToolList*>(tools.items);
    int32_t wasCurrent = 0;
    // The tool selection lets go of the list before it is freed, and the toolbox entry is dropped
    // only after tools.items is null.
    ToolSel_ReleaseForList(list, &wasCurrent);
    Script_FreeToolList(list);
    tools.items = nullptr;
    if (wasCurrent) Toolbox_DropCustomToolEntry();
    return;
  }
  if (!Doc_IsArrayKind(kind)) return;
  if (kind == kDocCollectionPages) container->currentPage = nullptr;
  DocCollection& col = container->collections[kind];
  // Goes from the end, so that removing a page has no later pointers to move down.
  for (int32_t i = col.count - 1; i >= 0; --i) {
    if (kind == kDocCollectionPages) {
      Doc_RemoveItem(container, i, kind, 1);  // closes the gap and counts down
    } else {
      if (kind == kDocCollectionExtras) Mem_Free(Doc_Extras(container)[i].data);
      col.count = i;
    }
  }
  Mem_Free(col.items);
  col = DocCollection{};
}

Sketch* Doc_GetPage(DocContainer* container, int32_t index) {
  if (!container) return nullptr;
  const DocCollection& pages = container->collections[kDocCollectionPages];
  if (index < 0 || index >= pages.count) return nullptr;
  return Doc_Pages(container)[index];
}

int32_t Doc_PageCount(DocContainer* container) {
  return container ? container->collections[kDocCollectionPages].count : 0;
}

namespace {

bool Doc_IdTaken(DocContainer* container, uint16_t id, const Sketch* except) {
  const int32_t count = Doc_PageCount(container);
  for (int32_t i = 0; i < count; ++i) {
    const Sketch* page = Doc_Pages(container)[i];
    if (page != except && page->pageId == id) return true;
  }
  return false;
}

}  // namespace

uint16_t Doc_NewPageId(DocContainer* container) {
  // Random ids, drawn again while taken. A container with every id in use
  // (32768 pages) cannot be satisfied by drawing; after many draws the ids
  // are searched in order, and 0x8000 is answered when none is free.
  for (int32_t tries = 0; tries < 65536; ++tries) {
    // Ids lie in 0x8000 to 0xFFFF: a draw of 0x1234 becomes 0x9234. Zero cannot come up, which
    // leaves it free to mean no id.
    const auto id = static_cast<uint16_t>(Rand_Next() | 0x8000);
    if (!Doc_IdTaken(container, id, nullptr)) return id;
  }
  // The counter must be wider than an id: a uint16_t would wrap from 0xFFFF to 0 and the loop
  // would not end.
  for (uint32_t id = 0x8000; id <= 0xFFFF; ++id)
    if (!Doc_IdTaken(container, static_cast<uint16_t>(id), nullptr))
      return static_cast<uint16_t>(id);
  return 0x8000;
}

int Doc_PageIdInUse(Sketch* page, DocContainer* container) {
  if (!container || !page) return 0;
  return Doc_IdTaken(container, page->pageId, page) ? 1 : 0;
}

Sketch* Doc_FindPageById(DocContainer* container, uint16_t id, int32_t* index) {
  const int32_t count = Doc_PageCount(container);
  for (int32_t i = 0; i < count; ++i) {
    Sketch* page = Doc_Pages(container)[i];
    if (page->pageId == id) {
      if (index) *index = i;
      return page;
    }
  }
  if (index) *index = -1;
  return nullptr;
}

// Answers -1 both for no current page and for a current page that is not in the array.
int32_t Doc_CurrentPageIndex(DocContainer* container) {
  if (!container || !container->currentPage) return -1;
  const int32_t count = Doc_PageCount(container);
  for (int32_t i = 0; i < count; ++i)
    if (Doc_Pages(container)[i] == container->currentPage) return i;
  return -1;
}

// Does nothing when the index is already current. An index out of range is not refused:
// Doc_GetPage gives null and the container ends up with no current page.
int32_t Doc_GoToPage(DocContainer* container, int32_t index) {
  if (!container) return kErrNoSuchPage;
  const int32_t oldIndex = Doc_CurrentPageIndex(container);
  if (index == oldIndex) return 0;
  Sketch* previous = g_CurrentSketch;
  if (Sketch* page = container->currentPage) {
    // The page being left is made current while its view is synced and its redraw task stopped, so
    // that its list handles resolve.
    Doc_SetCurrentSketch(page, nullptr);
    ViewBuf_SyncVisibleRect(page);
    Sketch_StopRedrawTask(page);
  }
  container->currentPage = Doc_GetPage(container, index);
  Doc_SetCurrentSketch(container->currentPage, nullptr);
  if (container == g_ActiveContainer || !g_ActiveContainer) Doc_ActivateSketch();
  CScribbleDoc_ShowPage(container, oldIndex, index);
  // Puts back the sketch that was current on entry, so callers keep working on the same one.
  Doc_SetCurrentSketch(previous, nullptr);
  return 0;
}

// Works on g_CurrentContainer. A buttonId of 0 asks for the page alone. The page has already
// changed when kErrNoSuchButton is answered.
int32_t Doc_GoToPageAndPress(int32_t index, int32_t buttonId) {
  DocContainer* container = g_CurrentContainer;
  if (!container || index < 0 || index >= Doc_PageCount(container)) return kErrNoSuchPage;
  Doc_GoToPage(container, index);
  if (buttonId == 0) return 0;
  if (s_linkPressDepth > 0) return 0;  // reached from a link press: only the page changes
  Sketch* page = Doc_GetPage(container, index);
  for (SketchObject* object = page->firstObject; object; object = object->next) {
    if (object->kind != kKindButton || Obj_KindRecord<ButtonObject>(object)->buttonId != buttonId) {
      continue;
    }
    // Doc_GoToPage restored the earlier current sketch, so the target page is made current for the
    // press. The counter is raised around it: a press that comes back here changes the page and
    // returns before looking for a button.
    DocSketchScope scope(page);
    ++s_linkPressDepth;
    ButtonHook_Perform(object);
    --s_linkPressDepth;
    return 0;
  }
  return kErrNoSuchButton;
}

// Tries three sources in turn: the container's first extra record, the program's menu, the
// built-in one. A build status up to 2 counts as success; a higher one moves on to the next
// source.
int32_t Doc_SelectMenuBar(DocContainer* container, int force) {
  int32_t status = 0;
  if (container && container->collections[kDocCollectionExtras].count > 0) {
    const DocExtraRecord& own = Doc_Extras(container)[0];
    if (own.data) {
      status = InteractHook_BuildMenuBar(own.data, own.length);
      if (status <= 2) {
        s_menuBarIsOwn = 1;
        return status;
      }
    }
  }
  // Without force, only a bar that is a container's own has to be replaced; another one stays as
  // it is.
  if (!force && !s_menuBarIsOwn) return status;
  uint32_t length = 0;
  if (const uint8_t* program = InteractHook_ProgramMenu(&length)) {
    status = InteractHook_BuildMenuBar(program, length);
    if (status <= 2) {
      s_menuBarIsOwn = 0;
      return status;
    }
  }
  const uint8_t* builtIn = InteractHook_BuiltInMenu(&length);
  status = InteractHook_BuildMenuBar(builtIn, length);
  s_menuBarIsOwn = 0;
  return status;
}
