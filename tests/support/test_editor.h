// A real text editor for tests that need one open in a sketch: over a tree
// read from markup, laid out with the current text port, its frame at the
// origin. Its tree goes with it when it is closed; close it with
// TestEditor_Free unless the sketch closed it (TextEd_Destroy(sketch, ...)).
#pragma once

#include "text/text_editor.h"

TextEditor* TestEditor_New(const char* markup = "<T2xab>");
void TestEditor_Free(TextEditor* editor);
