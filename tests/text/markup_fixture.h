// Fixture and helpers of the markup tests: trees that destroy themselves,
// reading and writing in one call, and a recording text port over the port
// of fixed metrics (a font of px pixels: advance ceil(px / 2), ascent
// round(0.8 px), descent px - ascent; a style without a size is 12 px).
//
//   TEST_F(MarkupTest, Something) {
//     Tree tree = Read("<T2xab>");
//     Layout(tree);
//     EXPECT_EQ(tree->box.width, 12);
//     EXPECT_EQ(Write(tree), "<T2xab>");
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_host.h"
#include "text/markup.h"
#include "text/markup_format.h"

struct TreeDeleter {
  void operator()(MarkupNode* node) const { Markup_Destroy(node); }
};
using Tree = std::unique_ptr<MarkupNode, TreeDeleter>;

// The recording port: every drawing call as a line of text, every
// measurement counted. Installed while it lives.
class PortRecorder {
 public:
  PortRecorder();
  ~PortRecorder();
  PortRecorder(const PortRecorder&) = delete;
  PortRecorder& operator=(const PortRecorder&) = delete;

  // "text ab @10,20", "symbol 40 h10 @0,0", "brackets ( ) h14 d12 @0,3",
  // "fill 2,-1,20,0", "invert ...", "pen 1/2", "line 0,5-10,5", "arc ...",
  // "colour+", "colour-".
  std::vector<std::string> draws;
  int64_t measures = 0;  // metrics, widths, fits, symbol and bracket widths
  int32_t level = 0;     // open drawing levels
};

// The tree's text form in UTF-8, written through the heap writer ("null"
// for no tree, "oom" when it cannot be written). The tree is destroyed.
std::string Markup_TakeForm(MarkupNode* tree);

class MarkupTest : public HostTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Reads text (code expected), normalising unless told not to.
  Tree Read(const std::string& text, int32_t expectedCode = 0, bool normalise = true,
            const MarkupReadOptions* options = nullptr);
  // The code of reading, with no tree kept.
  int32_t ReadCode(const std::string& text, const MarkupReadOptions* options = nullptr);
  // Writes the tree; checks that counting gives the same number.
  std::string Write(MarkupNode* tree, uint16_t flags = 0);
  std::string Write(const Tree& tree, uint16_t flags = 0) { return Write(tree.get(), flags); }
  std::string Plain(const Tree& tree, uint16_t flags = 0) {
    return Write(tree.get(), static_cast<uint16_t>(flags | kMarkupWritePlain));
  }

  // A port at the origin with the given point size (0: none given).
  DrawPort Port(int16_t pointSize = 0) const;
  int32_t Layout(const Tree& tree, int16_t pointSize = 0);
  void Draw(const Tree& tree, int16_t x = 0, int16_t y = 0, int16_t pointSize = 0);
};
