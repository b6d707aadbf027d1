// String groups: every user-visible text is addressed as (group, item). Item
// i of group g is string number first(g) + i, where first(g) comes from the
// string-group table (resource data 128). Texts arrive as 1253 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// The groups of the table.
enum : int32_t {
  kStrTypeNames = 0,      // class names of objects, with their case forms
  kStrCommandLabels = 1,  // menu texts
  kStrMenuTitles = 2,
  kStrInterfaceWords = 3,  // shortcut letters, symbols, formats
  kStrCommandHints = 4,    // command descriptions for the status line
  kStrAboutTexts = 5,
  kStrMeasureLabels = 6,  // label templates of measurements (markup)
  kStrValueWords = 7,     // value words and unit names
  kStrUndoActions = 8,
  kStrAlerts = 9,  // alert captions and messages
  kStrLabelAlphabets = 10,
  kStrDescriptions = 11,
  kStrNonExistence = 12,
  kStrConstructionDescriptions = 13,
  kStrFunctionNames = 14,
  kStrScriptSteps = 15,
  kStrToolHints = 16,
  kStrMotionWords = 17,
  kStrButtonLabels = 18,
  kStrProgress = 19,
  kStrSymbolWords = 20,
  kStrHelpTopics = 21,
  kStrHelpMenu = 22,
  kStrHelpFolder = 23,
  kStrGroupCount = 24,
};

// Size of the buffer that Win_LoadGroupString fills.
constexpr int32_t kGroupStringSize = 256;

// Whether the host's resource module has a string-group table: 1, or 0
// when it has no usable one (every lookup then loads the empty text).
// Lookups find the table themselves.
int Win_LoadStringGroups();
// The first string number of a group; -1 for a group outside the table.
int32_t Win_GroupFirstId(int32_t group);

// Loads the item into a buffer of kGroupStringSize bytes; answers the number
// of bytes loaded (0, with the empty text, for a missing item).
int32_t Win_LoadGroupString(int32_t group, int32_t item, char* buffer);
// The same with the given buffer size (nothing is written for size <= 0).
int32_t Win_LoadGroupStringN(int32_t group, int32_t item, char* buffer, int32_t size);

size_t Win_StrLen(const char* text);
char* Win_ClearString(char* buffer);
// Copies at most 255 bytes of text into buffer (256 bytes) and terminates it.
char* Win_CopyString255(char* buffer, const char* text);

// Counted strings as records store them: a 16-bit little-endian length, the
// bytes and a NUL, padded to an even size with a zero byte.
// Stores text (length bytes, or its own length for 0; at most 65535) into
// destination when given, and answers the stored size.
uint32_t Win_PutCountedString(uint8_t* destination, const char* text, uint32_t length);
// Copies the text with its NUL into destination when given; answers
// length + 1.
uint32_t Win_GetCountedString(char* destination, const uint8_t* counted);
