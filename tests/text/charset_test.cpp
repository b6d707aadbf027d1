// Character-set conversion of stored text.
#include "text/charset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/mem.h"
#include "engine/model/object.h"
#include "tests/engine/base/mem_fixture.h"
#include "text/labels.h"

namespace {

struct Converted {
  std::string text;
  int32_t changed;
};

Converted Convert(const std::string& text, int32_t source, int32_t target) {
  int32_t changed = -1;
  const size_t length =
      Charset_Convert(nullptr, target, text.data(), text.size(), source, &changed);
  std::string out(length + 4, '\x7F');
  int32_t changedAgain = -1;
  EXPECT_EQ(Charset_Convert(out.data(), target, text.data(), text.size(), source, &changedAgain),
            length);
  EXPECT_EQ(changedAgain, changed);
  EXPECT_EQ(out.substr(length), "\x7F\x7F\x7F\x7F");
  out.resize(length);
  return {out, changed};
}

TEST(CharsetTest, Conversions) {
  struct Case {
    std::string text;
    int32_t source;
    int32_t target;
    std::string converted;
    int32_t changed;
  };
  const std::vector<Case> cases = {
      {"", 2, 3, "", 0},
      {"a\rb", 2, 3, "a\r\nb", 1},
      {"\xB9r", 2, 3, "pir", 1},  // the Mac pi is spelled out
      {"\x8A\xDB\xFB\xF8", 2, 3, "\xE4\xA4\xB0\xF8", 1},
      {"\xE4\xA4\x80\xAF", 3, 2, "\x8A\xDB\x80\xAF", 1},
      {"x\r\ny", 3, 2, "x\ry", 1},
      {"x\ny", 3, 2, "x\ny", 0},  // a lone LF is never touched
      // From an unknown encoding every line end becomes the target's.
      {"a\r\nb", 0, 3, "a\r\nb", 1},  // changed, although the bytes are the same
      {"a\rb\n\rc\nd", 0, 7, "a\r\nb\r\nc\nd", 1},
      {"a\r\nb\n\rc", 0, 2, "a\rb\rc", 1},
      {"abc\r", 0, 5, "abc\r\n", 1},  // a CR as the very last byte
      {"\xE0", 4, 5, "\xE0", 0},
      {"\x80\xCA", 4, 5, "\xC0?", 1},
      {"\xC0\xA0", 5, 4, "\x80?", 1},
      {"\xE9\r", 2, 5, "\xE9\r\n", 1},  // lines only: no byte map
      // No conversion: copied, not changed.
      {"a\rb", 1, 3, "a\rb", 0},
      {"a\r\nb", 3, 1, "a\r\nb", 0},
      {"a\rb", 3, 3, "a\rb", 0},
      {"a\rb", 6, 7, "a\rb", 0},
      {"a\rb", 9, 3, "a\rb", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " " + std::to_string(c.source) + "->" +
                 std::to_string(c.target));
    const Converted out = Convert(c.text, c.source, c.target);
    EXPECT_EQ(out.text, c.converted);
    EXPECT_EQ(out.changed, c.changed);
  }
}

TEST(CharsetTest, CanConvert) {
  EXPECT_EQ(Charset_CanConvert(0, 3), 1);
  EXPECT_EQ(Charset_CanConvert(2, 3), 1);
  EXPECT_EQ(Charset_CanConvert(3, 3), 0);
  EXPECT_EQ(Charset_CanConvert(1, 3), 0);
  EXPECT_EQ(Charset_CanConvert(3, 0), 0);
  EXPECT_EQ(Charset_CanConvert(6, 7), 0);
  EXPECT_EQ(Charset_CanConvert(-1, 3), 0);
  EXPECT_EQ(Charset_CanConvert(3, 8), 0);
  // Every code converts to every other of the other family but none to
  // itself.
  for (int32_t code = 0; code < kCharsetCount; ++code) EXPECT_EQ(Charset_CanConvert(code, code), 0);
}

TEST(CharsetTest, TheByteMapsAreInversesWhereBothHaveTheCharacter) {
  // A byte that a map moves and the other map moves back comes home.
  int32_t roundTrips = 0;
  for (int b = 0x80; b < 0x100; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const Converted there = Convert(byte, 5, 4);
    if (there.text == "?") continue;
    EXPECT_EQ(Convert(there.text, 4, 5).text, byte) << b;
    ++roundTrips;
  }
  EXPECT_GT(roundTrips, 100);
}

using CharsetStringTest = MemFixture;

TEST_F(CharsetStringTest, StringsAreReplacedOnlyWhenTheyChange) {
  char* text = static_cast<char*>(Mem_Alloc(4, 0));
  std::memcpy(text, "a\rb", 4);
  char* const original = text;
  size_t length = 0;
  EXPECT_EQ(Charset_ConvertString(&text, 3, 1, &length, 3, 2, 0), 1);
  EXPECT_EQ(text, original);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(Charset_ConvertString(&text, 3, 1, &length, 2, 3, 0), 1);
  EXPECT_NE(text, original);
  EXPECT_EQ(length, 5u);
  EXPECT_STREQ(text, "a\r\nb");
  // Out of memory the string stays.
  char* const kept = text;
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Charset_ConvertString(&text, 4, 0, &length, 2, 3, 0), 0);
  Mem_TestFailReset();
  EXPECT_EQ(text, kept);
  EXPECT_EQ(length, 4u);
  Mem_Free(text);
}

// The label stand-in converts the label's stored text through the kind
// slot's conversion: inline texts that grow move to the heap, texts that
// would reach 80 bytes and labels in state 0 stay as they are.
TEST_F(CharsetStringTest, LabelsConvertTheirStoredText) {
  struct Case {
    std::string text;
    int32_t state;
    std::string converted;
  };
  const std::string long79(78, 'x');
  const Case cases[] = {
      {"\xB9", 1, "pi"},                    // Mac pi, inline both ways
      {"a\rb", 1, "a\r\nb"},                // inline, one longer
      {"ab\rc", 1, "ab\r\nc"},              // inline, then past four characters
      {"ab\rcd\ref", 3, "ab\r\ncd\r\nef"},  // on the heap
      {"a\rb", 0, "a\rb"},                  // no label assigned
      {long79 + "\r", 1, long79 + "\r"},    // would be 80 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SketchObject object{};
    object.label.state = c.state;
    if (c.text.size() <= 4) {
      std::memcpy(object.label.text.inlineText, c.text.c_str(), c.text.size() + 1);
    } else {
      char* heap = static_cast<char*>(Mem_Alloc(c.text.size() + 1, 0));
      std::memcpy(heap, c.text.c_str(), c.text.size() + 1);
      object.label.text.heapText = heap;
      object.label.length = static_cast<int16_t>(c.text.size());
    }
    Label_ConvertCharset(&object, kCharsetMacRoman, kCharsetWindowsWestern);
    int32_t length = 0;
    const char* text = Label_GetText(&object, 0, &length);
    EXPECT_EQ(std::string(text, static_cast<size_t>(length)), c.converted);
    Label_FreeBlock(&object.label);
  }
}

}  // namespace
