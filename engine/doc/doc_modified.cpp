/*
 * Keeps a document's modified flag and works out whether there is anything to save. The answer is
 * put together on each call from the flag, the pages' undo positions and the custom tools' change
 * flags. Clearing the flag alone therefore does not make a changed document count as saved.
 */
#include "engine/doc/doc_modified.h"

#include "engine/doc/doc.h"
#include "engine/doc/tool_list.h"
#include "engine/model/interact_hooks.h"

namespace {

constexpr int32_t kUiGroupDocument = 4;

}  // namespace

void DocFile_SetModified(DocContainer* container, int flag) {
  if (!container || container->closing) return;
  container->modified = flag ? 1 : 0;
  if (container == g_ActiveContainer) InteractHook_InvalidateGroup(kUiGroupDocument);
}

int32_t DocFile_IsModified(const DocContainer* container) {
  if (!container) return 0;
  if (container->modified) return 1;
  auto* self = const_cast<DocContainer*>(container);
  for (int32_t i = 0; i < Doc_PageCount(self); ++i) {
    const Sketch* page = Doc_GetPage(self, i);
    if (page && page->undoNewestDone != page->undoSavedDone) return 1;
  }
  const auto* tools =
      static_cast<const ToolList*>(container->collections[kDocCollectionTools].items);
  for (int32_t i = 0; i < Script_ToolCount(tools); ++i) {
    if (Script_TestToolFlags(tools, i, kToolChanged | kToolChangedLabels)) return 1;
  }
  return 0;
}
