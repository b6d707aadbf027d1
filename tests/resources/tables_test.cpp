// Invariants across the resource tables and the alert table.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/base/alert.h"
#include "platform/cp1253.h"
#include "platform/resource.h"
#include "platform/strings.h"
#include "resources/string_groups.h"
#include "tests/support/fake_host.h"

namespace {

// The group of a string number, or -1 outside every group.
int GroupOf(uint32_t id) {
  for (int g = 0; g < kStringGroupCount; ++g) {
    // Both ends of a range belong to the group.
    if (id >= kStringGroups[g].first && id <= kStringGroups[g].last) return g;
  }
  return -1;
}

std::string Load(int32_t group, int32_t item) {
  // Alert messages may take up to 1023 bytes, so the usual 256-byte buffer would cut them.
  char buffer[1024];
  Win_LoadGroupStringN(group, item, buffer, sizeof buffer);
  return buffer;
}

TEST(StringTable, SortedUniqueAndInsideTheGroups) {
  const ResourceModule* m = Res_ProgramModule();
  ASSERT_GT(m->stringCount, 0u);
  for (uint32_t i = 0; i < m->stringCount; ++i) {
    const uint32_t id = m->strings[i].id;
    if (i > 0) {
      // The strict comparison rules out duplicates as well as wrong order.
      EXPECT_LT(m->strings[i - 1].id, id) << "not sorted at " << id;
    }
    // Strings outside the groups are addressed by number and lie below or
    // above them, never in a gap between two groups.
    if (GroupOf(id) < 0) {
      EXPECT_TRUE(id < kStringGroups[0].first || id > kStringGroups[kStringGroupCount - 1].last)
          << id;
    }
    ASSERT_NE(m->strings[i].utf8, nullptr) << id;
  }
}

TEST(StringTable, EveryTextHasItsBytesInTheCodePageAndFitsItsBuffer) {
  const ResourceModule* m = Res_ProgramModule();
  for (uint32_t i = 0; i < m->stringCount; ++i) {
    const ResourceString& s = m->strings[i];
    size_t replaced = 0;
    const std::string bytes = Cp1253_FromUtf8String(s.utf8, &replaced);
    EXPECT_EQ(replaced, 0u) << s.id << " " << s.utf8;
    // The way back must give the same UTF-8, which also catches a character that was quietly
    // mapped to a similar one without being counted as replaced.
    EXPECT_EQ(Cp1253_ToUtf8String(bytes), s.utf8) << s.id;
    // Alert messages load into a larger buffer than other texts.
    const size_t limit = GroupOf(s.id) == kStrAlerts ? 1023 : 255;
    EXPECT_LE(bytes.size(), limit) << s.id;
    // The texts are read as C strings, so a NUL inside one would cut it short.
    EXPECT_EQ(bytes.find('\0'), std::string::npos) << s.id;
  }
}

TEST(StringTable, GroupTableEncodesTheRangesInOrder) {
  for (int g = 0; g < kStringGroupCount; ++g) {
    EXPECT_LE(kStringGroups[g].first, kStringGroups[g].last) << g;
    if (g > 0) {
      // Ranges may leave gaps but never overlap, so a string number belongs to at most one group.
      EXPECT_GT(kStringGroups[g].first, kStringGroups[g - 1].last) << g;
    }
  }
  const ResourceData* d = Res_FindData(Res_ProgramModule(), kResDataStringGroups);
  ASSERT_NE(d, nullptr);
  // Two bytes of count and four for each of 24 groups: 2 + 24 * 4 = 98.
  ASSERT_EQ(d->size, 98u);
  EXPECT_EQ(d->bytes[0] | (d->bytes[1] << 8), 24);
  for (int g = 0; g < kStringGroupCount; ++g) {
    // An entry holds the first and then the last number, low byte first. Group 0's last is at
    // bytes 4 and 5, group 23's at 96 and 97. The first numbers are checked through
    // Win_GroupFirstId in the next test.
    EXPECT_EQ(d->bytes[4 + 4 * g] | (d->bytes[5 + 4 * g] << 8), kStringGroups[g].last);
  }
}

using ResourceTablesTest = HostTest;

TEST_F(ResourceTablesTest, GroupLookupsReadTheTableTheProgramCarries) {
  // The lookup goes through the encoded resource, while the expected value comes from the array,
  // so this fails if the two drift apart.
  for (int g = 0; g < kStringGroupCount; ++g)
    EXPECT_EQ(Win_GroupFirstId(g), kStringGroups[g].first);
  const ResourceData* script = Res_FindData(Res_ProgramModule(), kResDataTextScript);
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(Host_GetTextScriptCode(), 3);
}

TEST_F(ResourceTablesTest, AlertRowsNameTextsThatExist) {
  const int32_t alertItems = kStringGroups[kStrAlerts].last - kStringGroups[kStrAlerts].first + 1;
  const int32_t topics =
      kStringGroups[kStrHelpTopics].last - kStringGroups[kStrHelpTopics].first + 1;
  std::set<int32_t> codes;
  for (const AlertRow& row : kAlertTable) {
    EXPECT_TRUE(codes.insert(row.code).second) << "code twice: " << row.code;
    // These two codes must have no row of their own in the alert table.
    EXPECT_NE(row.code, kErrNone);
    EXPECT_NE(row.code, kErrReported);
    EXPECT_LT(row.titleItem, alertItems) << row.code;
    EXPECT_LT(row.messageItem, alertItems) << row.code;
    EXPECT_FALSE(Load(kStrAlerts, row.titleItem).empty()) << row.code;
    EXPECT_FALSE(Load(kStrAlerts, row.messageItem).empty()) << row.code;
    EXPECT_TRUE(row.okButton == 0 || row.okButton == 1) << row.code;
    EXPECT_TRUE(row.helpTopic >= 0 && row.helpTopic < topics) << row.code;
    // Topic 0 means that the alert has no help page; item 0 of the help topics is an empty text.
    if (row.helpTopic) {
      EXPECT_FALSE(Load(kStrHelpTopics, row.helpTopic).empty()) << row.code;
    }
    // Titles are short captions, messages are sentences.
    EXPECT_LT(Load(kStrAlerts, row.titleItem).size(), 60u) << row.code;
    const std::string message = Load(kStrAlerts, row.messageItem);
    const char last = message.back();
    EXPECT_TRUE(last == '.' || last == ';' || last == ')') << row.code;  // ';' asks in Greek
  }
  // The codes are unique, so the size of the set is the number of rows, and the constant has to
  // match it.
  EXPECT_EQ(codes.size(), static_cast<size_t>(kAlertRowCount));
}

TEST_F(ResourceTablesTest, HelpTopicsAreHelpLinksFromItemOne) {
  EXPECT_EQ(Load(kStrHelpTopics, 0), "");
  for (int32_t i = 1; i <= 49; ++i) {
    const std::string link = Load(kStrHelpTopics, i);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(link.rfind("help://trv_", 0), 0u) << i;
    EXPECT_EQ(link.substr(link.size() - 4), ".htm") << i;
  }
  EXPECT_EQ(Load(kStrHelpTopics, 1), "help://trv_eisagogi.htm");
  EXPECT_EQ(Load(kStrHelpTopics, 49), "help://trv_etiketa.htm");
}

TEST_F(ResourceTablesTest, ShortcutStringHasOneValidCharacterPerCommandRow) {
  const std::string keys = Load(kStrInterfaceWords, 0);
  // The position in the string is the command row, and a space marks a row without a shortcut. A
  // row added or removed in the command table needs the same change here, or the later shortcuts
  // shift to the wrong commands.
  ASSERT_EQ(keys.size(), 113u);
  int used = 0;
  for (char c : keys) {
    // The digit 8 is the only one allowed. strchr would also accept a NUL, but a string built from
    // a C string holds none.
    const bool valid = c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '8' ||
                       std::strchr("+-/=?[]`", c) != nullptr;
    EXPECT_TRUE(valid) << c;
    used += c != ' ';
  }
  // The total and the two fixed positions catch a shifted or dropped character that the check on
  // single characters would let through.
  EXPECT_EQ(used, 35);
  EXPECT_EQ(keys[1], 'M');
  EXPECT_EQ(keys[109], '/');
}

TEST_F(ResourceTablesTest, ProgressMessagesAndBuildTag) {
  for (int32_t i = 0; i <= 4; ++i) {
    const std::string m = Load(kStrProgress, i);
    // The ending is three separate dots, not the code page's single ellipsis character.
    EXPECT_EQ(m.substr(m.size() - 3), "...") << i;
  }
  EXPECT_EQ(Load(kStrHelpFolder, 4), "Win_0598_");
  EXPECT_EQ(Load(kStrInterfaceWords, 48), "|");
}

}  // namespace
