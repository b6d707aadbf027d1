// Whether a document needs saving: the container's modified flag, set by
// changes and by opening a document as a copy, cleared by a clean save or
// read, together with the pages' undo positions against their saved ones.
#pragma once

#include <cstdint>

struct DocContainer;

// Stores the flag; for the active container, marks update group 4 dirty. A
// container that is being freed is left alone.
void DocFile_SetModified(DocContainer* container, int flag);
// 1 when the flag is set or a page's newest undo position is not the one
// saved last.
int32_t DocFile_IsModified(const DocContainer* container);
