#include "engine/pending/doc_files.h"

#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/pending/stand_in.h"
#include "interact/ui_items.h"
void DocFile_SetModified(DocContainer* container, int flag) {
  StandIn_Note("DocFile_SetModified", container, flag);
  container->modified = flag;
  if (container == g_ActiveContainer) Ui_InvalidateGroup(4);
}

int32_t DocFile_IsModified(const DocContainer* container) {
  int32_t modified = container->modified ? 1 : 0;
  auto* self = const_cast<DocContainer*>(container);
  for (int32_t i = 0; !modified && i < Doc_PageCount(self); ++i) {
    const Sketch* page = Doc_GetPage(self, i);
    if (page && page->undoNewestDone != page->undoSavedDone) modified = 1;
  }
  return StandIn_Note("DocFile_IsModified", container, 0, modified);
}
