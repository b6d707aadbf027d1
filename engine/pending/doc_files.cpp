#include "engine/pending/doc_files.h"

#include "engine/doc/doc.h"
#include "engine/pending/stand_in.h"
#include "engine/pending/ui_registry.h"

void DocFile_SetModified(DocContainer* container, int flag) {
  StandIn_Note("DocFile_SetModified", container, flag);
  container->modified = flag;
  if (container == g_ActiveContainer) Ui_InvalidateGroup(4);
}
