// Markup layout: a caption of many words wrapped at a width, laid out from
// nothing, after typing one character, and unchanged (which must cost next
// to nothing: nothing is measured).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "text/markup.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"
#include "text/markup_para.h"

namespace {

// Times Markup_Layout on a generated caption in three states of the tree. Caption prefixes its
// text with the byte count in hex: 20 words are 3 of five bytes and 17 of three, 66 bytes, so the
// prefix is 42. It then parses, normalises and sets the wrap width before any layout runs. The
// caller owns the returned tree, and each benchmark releases it with Markup_Destroy.
MarkupNode* Caption(int64_t words) {
  std::string text;
  for (int64_t i = 0; i < words; ++i) text += i % 7 == 0 ? "word " : "ab ";
  char count[16];
  std::snprintf(count, sizeof count, "%zX", text.size());
  const std::string markup = std::string("<VL<T") + count + "x" + text + ">>";
  MarkupNode* root = nullptr;
  Markup_Parse(&root, markup.data(), markup.size(), nullptr);
  root = Markup_Normalise(root, nullptr);
  Markup_SetWrapWidth(&root, 300, 1);
  return root;
}

// A fresh tree per pass keeps every layout a first one, so the time also includes building,
// parsing and destroying it.
void BM_LayoutWrapped(benchmark::State& state) {
  const DrawPort port = {};
  for (auto _ : state) {
    MarkupNode* root = Caption(state.range(0));
    benchmark::DoNotOptimize(Markup_Layout(root, &port));
    Markup_Destroy(root);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LayoutWrapped)->Arg(20)->Arg(200)->Arg(2000);

void BM_RelayoutAfterTyping(benchmark::State& state) {
  const DrawPort port = {};
  MarkupNode* root = Caption(state.range(0));
  // Laid out once untimed, so the loop measures only layouts that follow an edit.
  Markup_Layout(root, &port);
  MarkupNode* para = Markup_FindParagraph(root);
  MarkupNode* line = Markup_ChildAt(para, Markup_ChildCount(para) / 2);
  int64_t typed = 0;
  for (auto _ : state) {
    // Types a letter into a line in the middle and takes it out again.
    MarkupNode* leaf = Markup_LastLeaf(line);
    if (leaf->kind == kMarkupText) {
      int32_t length = 0;
      const char* text = Markup_GetText(leaf, &length);
      std::string changed(text ? text : "", static_cast<size_t>(length));
      // Even counts append and odd ones remove, so the text does not grow with the number of
      // iterations.
      if (typed++ % 2 == 0) {
        changed += "x";
      } else if (!changed.empty()) {
        changed.pop_back();
      }
      Markup_SetTextBytes(leaf, changed.data(), static_cast<int32_t>(changed.size()));
    }
    benchmark::DoNotOptimize(Markup_Layout(root, &port));
    // Fetched again by index, so the next pass does not use a line pointer from before this
    // layout.
    line = Markup_ChildAt(para, Markup_ChildCount(para) / 2);
  }
  Markup_Destroy(root);
}
BENCHMARK(BM_RelayoutAfterTyping)->Arg(200)->Arg(2000);

void BM_LayoutUnchanged(benchmark::State& state) {
  const DrawPort port = {};
  MarkupNode* root = Caption(state.range(0));
  Markup_Layout(root, &port);
  for (auto _ : state) benchmark::DoNotOptimize(Markup_Layout(root, &port));
  Markup_Destroy(root);
}
BENCHMARK(BM_LayoutUnchanged)->Arg(2000);

}  // namespace
