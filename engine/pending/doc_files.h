// Document files: the modified flag of a document and whether it needs saving,
// and reading and writing a whole document on a stream.
#pragma once

#include <cstdint>
struct DocContainer;
struct HostDoc;

// Sets or clears the modified flag; group 4 for the active one.
void DocFile_SetModified(DocContainer* container, int flag);

// What the commands ask of the document file module, which is not written
// yet: whether a document needs saving. Custom tools are not built, so only
// the flag and the pages' undo positions count.

// 1 when the container's modified flag is set or a page's newest undo
// position is not the one saved last.
int32_t DocFile_IsModified(const DocContainer* container);

// What the desktop's documents ask of it: until the document file exists the
// stand-in keeps the pages and their names only, in a form of its own:
//   4 bytes  "TRV4"
//   4 bytes  page count n (1..1000), little-endian
//   n times  2 bytes name length m (0 unnamed, at most 255), m bytes of name
// Writes the container; 0, or the stream's status. Clears the modified flag.
int32_t DocFile_Write(int16_t stream, DocContainer* container, int32_t handheld);
// Reads a container for the host document; a fatal status (35 damaged or
// cut short, 33 not this form) frees it again. openAsCopy and message are
// cleared (the stand-in never asks for either).
int32_t DocFile_Read(int16_t stream, DocContainer** container, int32_t* openAsCopy,
                     HostDoc* hostDocument, char** message, int32_t toolsOnly);
