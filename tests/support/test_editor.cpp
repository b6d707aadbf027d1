/*
 * Parses markup into a tree and opens an editor over it, whose close callback then frees that
 * tree.
 */
#include "tests/support/test_editor.h"

#include <cstring>

#include "text/markup.h"
#include "text/markup_format.h"

namespace {

// The editor's tree goes with it, whoever closes it.
void FreeTree(TextEditor* editor, int32_t) {
  Markup_Destroy(editor->tree);
  editor->tree = nullptr;
}

}  // namespace

TextEditor* TestEditor_New(const char* markup) {
  MarkupNode* tree = nullptr;
  if (Markup_Parse(&tree, markup, std::strlen(markup), nullptr) != 0 || !tree) return nullptr;
  DrawPort port{};
  const ShortRect frame{0, 0, 200, 40};
  TextEditor* editor = TextEd_Create(tree, &port, &frame, kEdSelectEnd, nullptr, nullptr, nullptr,
                                     nullptr, FreeTree);
  // The callback belongs to a created editor; when creation fails, the tree has to be freed here.
  if (!editor) Markup_Destroy(tree);
  return editor;
}

void TestEditor_Free(TextEditor* editor) {
  TextEd_Destroy(editor, 0);
}
