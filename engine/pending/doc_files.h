// Document files: the modified flag of a document.
#pragma once

#include <cstdint>

struct DocContainer;

// Sets or clears the modified flag; group 4 for the active one.
void DocFile_SetModified(DocContainer* container, int flag);
