/*
 * Runs the clipboard commands on the current sketch: copying turns the selection into a block with
 * its bounds and puts it on the clipboard, and pasting takes that block back into the sketch.
 * Copying also resets the paste counter and position key of the document's pages. Cutting,
 * choosing a colour and fading only pass their arguments to StandIn_Note.
 */
#include "engine/pending/edit_commands.h"

#include "engine/base/alert.h"
#include "engine/doc/doc.h"
#include "engine/pending/clipboard_construction.h"
#include "engine/pending/stand_in.h"
#include "interact/cmd_exec.h"
#include "interact/tool_extract.h"
#include "interact/tool_mapping.h"

namespace {

// Reduces the scroll position to steps of 100, so small scrolls often keep the key: left 250 and
// top 450 give 2 ^ 4 = 6.
int32_t WindowKey(const Sketch* sketch) {
  return ((sketch->visibleRect.left - 50) / 100) ^ ((sketch->visibleRect.top - 50) / 100);
}

}  // namespace

int32_t EditCmd_Cut(int32_t argument) {
  return StandIn_Note("EditCmd_Cut", nullptr, argument);
}

// The construction is copied; pictures and texts of the selection are not
// put on the clipboard yet.
int32_t EditCmd_Copy(int32_t argument) {
  StandIn_Note("EditCmd_Copy", nullptr, argument);
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return 0;
  void* block = nullptr;
  uint32_t size = 0;
  ShortRect bounds;
  const ErrorCode error = Copy_SelectionToBuffer(argument & 1, &block, &size, &bounds);
  if (error != kErrNone) {
    Alert_Show(error, 0);
    return 0;
  }
  ClipConstruction_Put(block, size, &bounds);
  // The page copied from pastes next to the originals, the others centred.
  if (DocContainer* container = sketch->owner) {
    for (int32_t i = 0; i < Doc_PageCount(container); ++i) {
      Sketch* page = Doc_GetPage(container, i);
      page->pasteCounter = 0;
      page->pasteKey = WindowKey(page);
    }
  }
  // Must follow the loop, which would otherwise set this sketch back to 0 as one of the pages.
  sketch->pasteCounter = -1;
  sketch->pasteKey = WindowKey(sketch);
  const int32_t state[4] = {1, 0, 0, 0};
  EditCmd_SetClipboardState(state);
  return 1;
}

int32_t EditCmd_Paste(int32_t argument) {
  StandIn_Note("EditCmd_Paste", nullptr, argument);
  if (!ClipConstruction_Held() || !g_CurrentSketch) return 0;
  uint32_t size = 0;
  ShortRect bounds;
  void* block = ClipConstruction_Get(&size, &bounds);
  // A null block is reported as out of memory, and nothing is pasted.
  const ErrorCode error = block ? Paste_FromBuffer(block, size, &bounds) : kErrOutOfMemory;
  if (error != kErrNone) {
    Alert_Show(error, 0);
    return 0;
  }
  return 1;
}

int32_t EditCmd_OtherColor(int32_t noDefaultUpdate) {
  return StandIn_Note("EditCmd_OtherColor", nullptr, noDefaultUpdate);
}

void EditCmd_FlashObjects(SketchObject* chain, int32_t mode, int32_t inPresentation) {
  // Packs both values into one number: mode 3 in a presentation gives 7.
  StandIn_Note("EditCmd_FlashObjects", chain, mode * 2 + inPresentation);
}
