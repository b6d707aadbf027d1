// Markup text comes from documents, the clipboard and older files: any
// bytes must read without reading out of bounds, and whatever reads must
// write back as it counts, read again, normalise, lay out (wrapped or not),
// draw, clone and be destroyed without fault or hang.
//
// The first input byte chooses the read flags, the point size, the wrap
// width and the text encodings; placeholders are read again as markup by a resolver, so nesting
// through resolvers is exercised too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/charset.h"
#include "text/fmt.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"
#include "text/markup_para.h"

namespace {

int32_t ResolveAsMarkup(MarkupNode** out, const char* name, size_t length, MarkupNode* parent,
                        const MarkupReadOptions* options) {
  MarkupReader reader = {name, name + length};
  if (length == 0 || *name != '<') {
    *out = Markup_NewNode(kMarkupEmpty, parent, 0);
    return *out ? kMarkupReadWarning : kMarkupReadNoMemory;
  }
  return Markup_ParseElement(out, &reader, parent, options);
}

std::string Write(MarkupNode* tree, uint16_t flags) {
  MarkupWriteOptions options = {};
  options.flags = flags;
  const size_t count = Markup_Serialise(tree, nullptr, &options);
  std::string text(count, '\0');
  if (Markup_Serialise(tree, text.data(), &options) != count) std::abort();
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t control = data[0];
  const char* text = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;

  MarkupReadOptions options = {};
  options.flags = control & 3;
  if (control & 4) options.resolve = ResolveAsMarkup;
  MarkupNode* root = nullptr;
  const int32_t code = Markup_Parse(&root, text, length, &options);
  if (code > kMarkupReadWarning) {
    if (root) std::abort();
    return 0;
  }
  if (!root || code < 0) std::abort();

  // What was read writes back as it counts, and reads again to the same.
  const std::string written = Write(root, 0);
  MarkupNode* again = nullptr;
  MarkupReadOptions keep = {};
  keep.flags = kMarkupReadKeepWrapWidth;
  if (Markup_Parse(&again, written.data(), written.size(), &keep) > kMarkupReadWarning)
    std::abort();
  if (Write(again, 0) != written) std::abort();
  Markup_Destroy(again);
  for (uint16_t flags = 1; flags < 16; ++flags) Write(root, flags);

  root = Markup_Normalise(root, nullptr);
  Write(root, 0);
  // Stored text converts between the encodings of the documents' writers.
  Fmt_ConvertTreeCharset(root, control % kCharsetCount, (control >> 2) % kCharsetCount);
  DrawPort port = {};
  port.style.pointSize = static_cast<int16_t>((control >> 3) & 7) * 6;
  if (control & 0x40) {
    Markup_SetWrapWidth(&root, 10 + ((control >> 3) & 7) * 25, control >> 7);
  }
  Markup_Layout(root, &port);
  if (Markup_Layout(root, &port) != 0) std::abort();
  Markup_Draw(root, &port);
  Markup_UpdateCaretCounts(root);

  if (MarkupNode* copy = Markup_Clone(root)) {
    if (Write(copy, 0) != Write(root, 0)) std::abort();
    Markup_Destroy(copy);
  }
  if (root->kind == kMarkupPara) {
    Markup_FitWrapWidth(root, &port);
    Markup_ParagraphToRow(&root);
    root = Markup_Normalise(root, nullptr);
    Markup_Layout(root, &port);
  }
  Markup_Destroy(root);
  return 0;
}
