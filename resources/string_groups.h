// The string-group table: the range of string numbers of each of the 24
// groups. The program carries it as resource data 128 (a 16-bit count, then
// first and last number of each group, little-endian).
#pragma once

#include <array>
#include <cstdint>

struct StringGroupRange {
  uint16_t first;
  uint16_t last;
};

constexpr int kStringGroupCount = 24;

constexpr StringGroupRange kStringGroups[kStringGroupCount] = {
    {3072, 3219},  // 0 class names of objects with their case forms
    {3248, 3447},  // 1 command labels
    {3472, 3491},  // 2 menu titles
    {3520, 3568},  // 3 assorted interface words
    {3600, 3712},  // 4 command descriptions for the status line
    {3744, 3754},  // 5 texts of the About window
    {3776, 3805},  // 6 label templates of measurements
    {3824, 3844},  // 7 value words and unit names
    {3872, 3901},  // 8 action names of undoable changes
    {3920, 4055},  // 9 alert captions and messages
    {4080, 4098},  // 10 alphabets for automatic labels
    {4128, 4233},  // 11 object descriptions
    {4256, 4271},  // 12 why an object does not exist
    {4288, 4416},  // 13 construction description templates
    {4448, 4505},  // 14 function names
    {4528, 4538},  // 15 script step texts
    {4560, 4601},  // 16 status hints of tools and the mouse
    {4624, 4714},  // 17 animation speeds, directions and motion words
    {4736, 4768},  // 18 action-button labels
    {4800, 4804},  // 19 progress messages
    {4832, 4849},  // 20 symbol character codes with their words
    {4880, 4929},  // 21 help topics of dialogs
    {4960, 4999},  // 22 Help menu entries and their links
    {5024, 5028},  // 23 help folder texts
};

// The string number of item `item` of group `group`. Evaluated while
// compiling, so an item outside its group's range does not build.
consteval uint32_t StrId(int group, int item) {
  if (group < 0 || group >= kStringGroupCount || item < 0 ||
      item > kStringGroups[group].last - kStringGroups[group].first) {
    throw "string item outside its group";
  }
  return static_cast<uint32_t>(kStringGroups[group].first + item);
}

constexpr uint32_t kStringGroupTableSize = 2 + 4 * kStringGroupCount;

constexpr std::array<uint8_t, kStringGroupTableSize> EncodeStringGroupTable() {
  std::array<uint8_t, kStringGroupTableSize> bytes{};
  bytes[0] = kStringGroupCount & 0xFF;
  bytes[1] = kStringGroupCount >> 8;
  for (int g = 0; g < kStringGroupCount; ++g) {
    bytes[2 + 4 * g] = kStringGroups[g].first & 0xFF;
    bytes[3 + 4 * g] = kStringGroups[g].first >> 8;
    bytes[4 + 4 * g] = kStringGroups[g].last & 0xFF;
    bytes[5 + 4 * g] = kStringGroups[g].last >> 8;
  }
  return bytes;
}

// The program's string table (resources/strings.cpp), sorted by number.
struct ResourceString;
extern const ResourceString kProgramStrings[];
extern const uint32_t kProgramStringCount;
