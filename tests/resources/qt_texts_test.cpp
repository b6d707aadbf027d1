// The Greek of Qt's dialog texts: every row is Greek, keeps what Qt fills
// in or reads back from its text (placeholders, line breaks, the shortcut
// letter's "&"), and is found under its own context only.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "resources/qt_texts.h"

namespace {

// The code points of a UTF-8 text (well-formed input assumed; a stray byte
// counts as itself).
std::vector<char32_t> CodePoints(const char* utf8) {
  std::vector<char32_t> out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
    char32_t c = *p;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    ++p;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more, ++p) c = (c << 6) | (*p & 0x3F);
    out.push_back(c);
  }
  return out;
}

bool IsGreek(char32_t c) {
  return (c >= 0x0370 && c <= 0x03FF) || (c >= 0x1F00 && c <= 0x1FFF);
}

// The runs of Latin letters and digits that hold a letter.
std::vector<std::string> LatinWords(const char* text) {
  std::vector<std::string> words;
  std::string word;
  bool letter = false;
  for (const char* p = text;; ++p) {
    const char c = *p;
    const bool isLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (isLetter || (c >= '0' && c <= '9')) {
      word += c;
      letter = letter || isLetter;
      continue;
    }
    if (letter) words.push_back(word);
    word.clear();
    letter = false;
    if (c == 0) break;
  }
  return words;
}

// Placeholders ("%1"), line breaks and single "&"s.
std::multiset<std::string> Marks(const char* text) {
  std::multiset<std::string> marks;
  for (const char* p = text; *p; ++p) {
    if (*p == '%' && p[1] >= '1' && p[1] <= '9') marks.insert(std::string(p, 2));
    if (*p == '\n') marks.insert("\\n");
    if (*p == '&' && p[1] == '&') {
      ++p;
    } else if (*p == '&') {
      marks.insert("&");
    }
  }
  return marks;
}

TEST(QtTexts, EveryRowIsGreekAndKeepsWhatQtFillsIn) {
  int count = 0;
  const QtTextRow* rows = Res_QtTexts(&count);
  ASSERT_GT(count, 200);
  std::set<std::pair<std::string, std::string>> seen;
  for (int i = 0; i < count; ++i) {
    const QtTextRow& r = rows[i];
    const std::string at = std::string(r.context) + " \"" + r.source + "\"";
    EXPECT_TRUE(seen.insert({r.context, r.source}).second) << "twice: " << at;
    // Greek words, or no words at all ("1 (1×1)").
    bool greek = false;
    bool latin = false;
    for (char32_t c : CodePoints(r.greek)) {
      greek = greek || IsGreek(c);
      latin = latin || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    EXPECT_TRUE(greek || !latin) << at;
    // Latin only where the source's own code stays (paper sizes, keys).
    for (const std::string& word : LatinWords(r.greek))
      EXPECT_NE(std::strstr(r.source, word.c_str()), nullptr) << at << ": " << word;
    EXPECT_EQ(Marks(r.greek), Marks(r.source)) << at;
    EXPECT_STREQ(Res_FindQtText(r.context, r.source), r.greek) << at;
  }
}

TEST(QtTexts, ATextIsFoundUnderItsOwnContextOnly) {
  EXPECT_STREQ(Res_FindQtText("QFileDialog", "Look in:"), "Αναζήτηση σε:");
  EXPECT_STREQ(Res_FindQtText("QPlatformTheme", "Cancel"), "Άκυρο");
  EXPECT_EQ(Res_FindQtText("QColorDialog", "Look in:"), nullptr);
  EXPECT_EQ(Res_FindQtText("QFileDialog", "Look in"), nullptr);
  // Key sequences Qt parses back stay as they are.
  EXPECT_EQ(Res_FindQtText("QFileDialog", "Alt+Left"), nullptr);
  EXPECT_EQ(Res_FindQtText("QShortcut", "Ctrl"), nullptr);
  EXPECT_EQ(Res_FindQtText(nullptr, "Cancel"), nullptr);
  EXPECT_EQ(Res_FindQtText("QPlatformTheme", nullptr), nullptr);
}

}  // namespace
