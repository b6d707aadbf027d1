// The current sketch, in a file of its own so that table functions which
// read it (compute functions through the construction-type table) link
// without the document container.
#include "engine/doc/doc.h"

Sketch* g_CurrentSketch = nullptr;
