// Printing a script: a page holds the title, on page 1 the comment, then
// as many rows as fit inside the margins; the next page repeats the title
// smaller and goes on with the first row that did not fit; a page asked for
// alone is measured from the first page on.
#include "dialogs/script_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interact/script_view.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/gdi_recording.h"
#include "tests/support/fake_host.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/text_port.h"

namespace {

// Rows "r1", "r2", ...; every fifth a separator.
MarkupNode* Rows(int32_t row, int32_t* separator) {
  *separator = row % 5 == 0 ? kScriptDotted : kScriptTextRow;
  if (*separator != kScriptTextRow) return nullptr;
  const std::string digits = "r" + std::to_string(row);
  const std::string markup = "<T" + std::to_string(digits.size()) + "x" + digits + ">";
  MarkupNode* tree = nullptr;
  EXPECT_EQ(Markup_ParseString(&tree, markup.c_str(), nullptr), kMarkupReadOk);
  return tree;
}

class ScriptPrintTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    previous = TextPort_Install(Port_Ops());
    GdiRecOptions options = GdiRec_DefaultOptions("page");
    dc = GdiRec_CreateDc(&options);
    job.rows = Rows;
    job.title = "Tool";
    job.comment = "A comment";
  }
  void TearDown() override {
    Gdi_DeleteDC(dc);
    TextPort_Install(previous);
    Port_ResetForTests();
    HostTest::TearDown();
  }
  // The texts drawn on the page, in order.
  std::vector<std::string> Page(int32_t page) {
    GdiRec_ClearLog(dc);
    ScriptPrint_Page(&job, dc, page, kWidth, kHeight, kDpi);
    std::vector<std::string> texts;
    for (const std::string& call : GdiRec_Drawing(dc)) {
      if (call.rfind("DrawText(\"", 0) != 0 && call.rfind("TextOut(", 0) != 0) continue;
      const size_t open = call.find('"');
      texts.push_back(call.substr(open + 1, call.find('"', open + 1) - open - 1));
    }
    return texts;
  }
  static constexpr int32_t kDpi = 96;
  static constexpr int32_t kWidth = 794;   // A4 at 96 dpi
  static constexpr int32_t kHeight = 500;  // a short sheet: a few rows a page
  const TextPortOps* previous = nullptr;
  GdiDc* dc = nullptr;
  ScriptPrintJob job;
};

TEST_F(ScriptPrintTest, RowsRunOnFromPageToPageWithoutRepeats) {
  job.rowCount = 3;
  ScriptPrint_Start(&job);
  EXPECT_EQ(Page(1), (std::vector<std::string>{"Tool", "A comment", "r1", "r2", "r3"}));
  EXPECT_FALSE(job.moreRows);

  job.rowCount = 40;
  ScriptPrint_Start(&job);
  std::vector<std::string> rows;
  int32_t pages = 0;
  for (int32_t p = 1; job.moreRows && p < 100; ++p, ++pages) {
    std::vector<std::string> texts = Page(p);
    ASSERT_GE(texts.size(), 2u) << p;
    EXPECT_EQ(texts[0], "Tool");
    // The comment only on the first page.
    EXPECT_EQ(texts[1] == "A comment", p == 1) << p;
    rows.insert(rows.end(), texts.begin() + (p == 1 ? 2 : 1), texts.end());
  }
  EXPECT_GT(pages, 2);
  std::vector<std::string> expected;
  for (int32_t r = 1; r <= 40; ++r) {
    if (r % 5) expected.push_back("r" + std::to_string(r));
  }
  EXPECT_EQ(rows, expected);

  // Page 3 alone: pages 1 and 2 are measured, page 3 drawn as before.
  std::vector<std::string> third;
  ScriptPrint_Start(&job);
  Page(1);
  Page(2);
  third = Page(3);
  ScriptPrint_Start(&job);
  EXPECT_EQ(Page(3), third);
}

TEST_F(ScriptPrintTest, AnEmptyTitleOrCommentLeavesNoGap) {
  job.rowCount = 1;
  job.title.clear();
  job.comment.clear();
  ScriptPrint_Start(&job);
  EXPECT_EQ(Page(1), (std::vector<std::string>{"r1"}));
}

}  // namespace
