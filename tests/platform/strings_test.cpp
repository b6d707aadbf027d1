/*
 * Checks how a group and item number turn into a loaded text, and how the string helpers copy,
 * measure and store text. A load takes the group's first string number from the group table
 * resource and adds the item, so a damaged table or a missing string has to end as an empty text.
 * The damage test swaps that resource through the fake host and loads again. The helper tests at
 * the end work on plain buffers.
 */
#include "platform/strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/string_groups.h"
#include "tests/support/fake_host.h"

namespace {

using StringsTest = HostTest;

std::string Load(int32_t group, int32_t item) {
  // The 'x' fill leaves no stray NUL behind, so a load that wrote no terminator of its own would
  // show in the comparison.
  char buffer[kGroupStringSize];
  std::memset(buffer, 'x', sizeof buffer);
  Win_LoadGroupString(group, item, buffer);
  return buffer;
}

TEST_F(StringsTest, ItemsAreNumberedFromTheirGroupsFirstString) {
  EXPECT_EQ(Win_GroupFirstId(3) + 17, 3537);
  EXPECT_EQ(Load(3, 17), "Symbol");
  EXPECT_EQ(Win_GroupFirstId(23), 5024);
  // The 24 groups are numbered 0 to 23, so 24 and -1 both lie outside and give -1.
  EXPECT_EQ(Win_GroupFirstId(24), -1);
  EXPECT_EQ(Win_GroupFirstId(-1), -1);
  EXPECT_EQ(Load(24, 0), "");
  // The item counts as an unsigned 16-bit number.
  EXPECT_EQ(Load(3, 17 - 65536), "Symbol");
}

TEST_F(StringsTest, GreekTextsArriveAsSingleByteStrings) {
  EXPECT_EQ(Load(kStrInterfaceWords, 31), "\xF0");                           // π
  EXPECT_EQ(Load(kStrAlerts, 0), "\xCC\xED\xDE\xEC\xE7");                    // Μνήμη
  EXPECT_EQ(Load(kStrInterfaceWords, 7), "\xC1\xED\xFE\xED\xF5\xEC\xEF%d");  // Ανώνυμο%d
  const std::string deriving = Load(kStrProgress, 0);
  EXPECT_EQ(fake::Utf8(deriving), "Εκτελείται παραγώγιση...");
  EXPECT_EQ(deriving.size(), 24u);  // one byte per letter
}

TEST_F(StringsTest, MissingItemsLoadAsTheEmptyText) {
  char buffer[kGroupStringSize];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(Win_LoadGroupString(kStrInterfaceWords, 10, buffer), 0);
  EXPECT_STREQ(buffer, "");
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(Win_LoadGroupString(kStrHelpTopics, 0, buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST_F(StringsTest, LoadingIsCutToTheBuffer) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // The size counts the terminator: 4 leaves room for three of the five bytes and a NUL, and the
  // byte at index 4 stays untouched.
  EXPECT_EQ(Win_LoadGroupStringN(kStrAlerts, 0, buffer, 4), 3);
  EXPECT_STREQ(buffer, "\xCC\xED\xDE");
  EXPECT_EQ(buffer[4], 'x');
  EXPECT_EQ(Win_LoadGroupStringN(kStrAlerts, 0, buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
  // A size of zero or less has no room even for the NUL, so the buffer must not be written at all.
  buffer[0] = 'y';
  EXPECT_EQ(Win_LoadGroupStringN(kStrAlerts, 0, buffer, 0), 0);
  EXPECT_EQ(Win_LoadGroupStringN(kStrAlerts, 0, buffer, -3), 0);
  EXPECT_EQ(buffer[0], 'y');
}

TEST_F(StringsTest, ADamagedOrMissingGroupTableLoadsNothingOutOfBounds) {
  const auto table = EncodeStringGroupTable();
  // Cut after group 1's entry, though the count still says 24.
  fake::SetResourceData(kResDataStringGroups,
                        std::vector<uint8_t>(table.begin(), table.begin() + 11));
  // The 11 bytes hold the two-byte count, four bytes each for groups 0 and 1, and one stray byte
  // of group 2. The table is still accepted, but lookups must go by its real size, not by the
  // count.
  EXPECT_EQ(Win_LoadStringGroups(), 1);
  EXPECT_EQ(Win_GroupFirstId(1), 3248);
  EXPECT_EQ(Win_GroupFirstId(2), -1);
  EXPECT_EQ(Load(3, 17), "");

  fake::SetResourceData(kResDataStringGroups, {24});
  EXPECT_EQ(Win_LoadStringGroups(), 0);
  EXPECT_EQ(Load(3, 17), "");

  fake::RemoveResourceData(kResDataStringGroups);
  EXPECT_EQ(Win_LoadStringGroups(), 0);
  EXPECT_EQ(Load(9, 0), "");

  // A table whose group points past every string.
  std::vector<uint8_t> far(table.begin(), table.end());
  // Group 3's entry starts at byte 2 + 4 * 3 = 14; its first two bytes are the group's first
  // string number, here made 65535.
  far[2 + 4 * 3] = 0xFF;
  far[3 + 4 * 3] = 0xFF;
  fake::SetResourceData(kResDataStringGroups, far);
  EXPECT_EQ(Load(3, 17), "");
  EXPECT_EQ(Load(9, 0), "\xCC\xED\xDE\xEC\xE7");
}

TEST(StringHelpers, CopyString255KeepsAtMost255Bytes) {
  const std::string longText(300, 'a');
  char buffer[256];
  Win_CopyString255(buffer, longText.c_str());
  EXPECT_EQ(std::strlen(buffer), 255u);
  Win_CopyString255(buffer, "abc");
  EXPECT_STREQ(buffer, "abc");
  EXPECT_STREQ(Win_ClearString(buffer), "");
  EXPECT_EQ(Win_StrLen("\xF0\xE1"), 2u);
}

TEST(StringHelpers, CountedStringsStoreLengthBytesNulAndPadToEven) {
  struct Case {
    std::string text;
    uint32_t length;  // as passed
    uint32_t size;
  };
  // A length of 0 stands for the whole text, while 3 with "abcdef" stores "abc". The size is two
  // length bytes, the text and a NUL, rounded up to even: "ab" needs 5 and takes 6.
  const Case cases[] = {
      {"", 0, 4}, {"a", 0, 4}, {"ab", 0, 6}, {"abc", 0, 6}, {"abcdef", 3, 6}, {"\xF0\xE1", 0, 6},
  };
  for (const Case& c : cases) {
    // A null destination gives the size alone, so the caller can allocate before storing.
    const uint32_t size = Win_PutCountedString(nullptr, c.text.c_str(), c.length);
    EXPECT_EQ(size, c.size) << c.text;
    // The 0xEE fill shows that the NUL and any padding byte are really written.
    std::vector<uint8_t> stored(size, 0xEE);
    EXPECT_EQ(Win_PutCountedString(stored.data(), c.text.c_str(), c.length), size);
    const uint32_t n = c.length ? c.length : static_cast<uint32_t>(c.text.size());
    EXPECT_EQ(stored[0] | (stored[1] << 8), static_cast<int>(n));
    for (uint32_t i = 2 + n; i < size; ++i) EXPECT_EQ(stored[i], 0) << c.text << i;
    char back[16];
    EXPECT_EQ(Win_GetCountedString(back, stored.data()), n + 1);
    EXPECT_EQ(std::string(back), c.text.substr(0, n));
    EXPECT_EQ(Win_GetCountedString(nullptr, stored.data()), n + 1);
  }
}

TEST(StringHelpers, CountedStringLengthIsCutTo16Bits) {
  // 70000 is limited to 65535, not wrapped to 4464. The size is then 2 + 65535 + 1 = 65538,
  // already even.
  const std::string huge(70000, 'z');
  EXPECT_EQ(Win_PutCountedString(nullptr, huge.c_str(), 0), 65535u - 1 + 4);
  std::vector<uint8_t> stored(65538);
  Win_PutCountedString(stored.data(), huge.c_str(), 0);
  EXPECT_EQ(stored[0], 0xFF);
  EXPECT_EQ(stored[1], 0xFF);
  EXPECT_EQ(stored[2 + 65535], 0);
}

}  // namespace
