// Document files: the modified flag of a document and whether it needs saving.
#pragma once

#include <cstdint>
struct DocContainer;

// Sets or clears the modified flag; group 4 for the active one.
void DocFile_SetModified(DocContainer* container, int flag);

// What the commands ask of the document file module, which is not written
// yet: whether a document needs saving. Custom tools are not built, so only
// the flag and the pages' undo positions count.

// 1 when the container's modified flag is set or a page's newest undo
// position is not the one saved last.
int32_t DocFile_IsModified(const DocContainer* container);
