// The engine's document: a container of pages (sketches), its custom-tool
// list and its extra records, and the engine's notion of the current and the
// active sketch. The engine works on one current sketch at a time; switching
// it also switches the object-list pool, so every list handle of the sketch
// resolves while it is current.
#pragma once

#include <cstdint>

#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"

struct HostDoc;
struct ToolList;

// Collection kinds of a container.
enum : int32_t {
  kDocCollectionUnused = 0,
  kDocCollectionPages = 1,     // Sketch* entries
  kDocCollectionTools = 2,     // a ToolList in place of an array
  kDocCollectionExtras = 3,    // DocExtraRecord entries
  kDocCollectionReserved = 4,  // 4-byte entries; only its count is stored
};
constexpr int kDocCollectionCount = 5;

struct DocCollection {
  void* items;
  int32_t count;
  int32_t capacity;
};

struct DocExtraRecord {
  uint8_t* data;
  uint32_t length;
};

struct DocContainer {
  DocCollection collections[kDocCollectionCount];
  Sketch* currentPage;
  HostDoc* hostDocument;
  int32_t modified;
  int32_t flags;         // 1 at creation; not read by the engine
  int32_t showPageTabs;  // 1 at creation
  int16_t windowWidth;   // from the first page of an older page record
  int16_t windowHeight;
  int32_t closing;  // set while the container is freed: nothing may touch it
};

// Engine globals of the document and its redraw.
extern int32_t g_RedrawDelay;  // adaptive redraw delay in milliseconds
extern int32_t g_RedrawLate;   // a redraw step came late in this idle pass
extern int32_t g_UntitledCounter;
extern DrawHook* g_DrawHooks;  // newest first

// Forgets the globals without freeing anything (test isolation only).
void Doc_ResetForTests();

// Containers and pages.
int32_t Doc_CreateContainer(DocContainer** container, HostDoc* hostDocument);
void Doc_FreeContainer(DocContainer* container);
int32_t Doc_AddNewPage(DocContainer* container, void** item, int32_t kind, HostDoc* hostDocument);
int32_t Doc_AddExtraRecord(DocContainer* container, const void* data, uint32_t length);
int32_t Doc_InsertItem(DocContainer* container, void* item, int32_t kind, HostDoc* hostDocument);
int Doc_RemoveItem(DocContainer* container, int32_t index, int32_t kind, int free);
void Doc_FreeItems(DocContainer* container, int32_t kind);
int32_t Doc_ReserveItems(DocContainer* container, int32_t kind, int32_t n);
Sketch* Doc_GetPage(DocContainer* container, int32_t index);
int32_t Doc_PageCount(DocContainer* container);
uint16_t Doc_NewPageId(DocContainer* container);
int Doc_PageIdInUse(Sketch* page, DocContainer* container);
Sketch* Doc_FindPageById(DocContainer* container, uint16_t id, int32_t* index);
int32_t Doc_CurrentPageIndex(DocContainer* container);
int32_t Doc_GoToPage(DocContainer* container, int32_t index);
int32_t Doc_GoToPageAndPress(int32_t index, int32_t buttonId);
int32_t Doc_SelectMenuBar(DocContainer* container, int force);

// Names (single-byte 1253 text) into a buffer of `size` bytes.
void Doc_MakeUntitledName(char* buffer, int32_t size);
void Doc_MakeCopyName(char* name, int32_t size);
