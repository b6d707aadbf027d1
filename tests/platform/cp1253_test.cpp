/*
 * Checks a Greek code page against Unicode in both directions: byte by byte, through whole UTF-8
 * strings, and through case mapping and comparison. The bounded converter is also tried with
 * several buffer capacities, down to 0. The tests share no state, so they can run in any order.
 */
#include "platform/cp1253.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp1253, EveryByteSurvivesARoundTripThroughUnicodeAndUtf8) {
  std::string all;
  for (int b = 1; b < 256; ++b) {
    const uint32_t cp = Cp1253_ToUnicode(static_cast<uint8_t>(b));
    uint8_t back = 0;
    // A failed conversion would leave back without meaning, so the test stops here rather than
    // compare it.
    ASSERT_EQ(Cp1253_FromUnicode(cp, &back), 1) << b;
    EXPECT_EQ(back, b);
    all += static_cast<char>(b);
  }
  // A non-zero start shows that the converter writes the count itself, even when nothing was
  // replaced.
  size_t replaced = 99;
  EXPECT_EQ(Cp1253_FromUtf8String(Cp1253_ToUtf8String(all), &replaced), all);
  EXPECT_EQ(replaced, 0u);
}

TEST(Cp1253, GreekLettersAndPunctuationMapToTheirCodePoints) {
  struct Case {
    uint8_t byte;
    uint32_t codePoint;
  };
  // 0xD2 has no character in Windows-1253; it maps to U+F8FA in the private use area, which keeps
  // it reversible in the round trip above.
  const Case cases[] = {
      {0x41, 0x0041}, {0x80, 0x20AC}, {0x85, 0x2026}, {0xA2, 0x0386}, {0xB4, 0x0384},
      {0xB5, 0x00B5}, {0xC1, 0x0391}, {0xD1, 0x03A1}, {0xD3, 0x03A3}, {0xDC, 0x03AC},
      {0xE1, 0x03B1}, {0xF0, 0x03C0}, {0xF2, 0x03C2}, {0xFE, 0x03CE}, {0xD2, 0xF8FA},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp1253_ToUnicode(c.byte), c.codePoint) << int(c.byte);
  EXPECT_EQ(Cp1253_FromUtf8String("Ανώνυμο"), "\xC1\xED\xFE\xED\xF5\xEC\xEF");
}

TEST(Cp1253, CharactersOutsideTheCodePageAndBrokenUtf8BecomeQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string bytes;
    size_t replaced;
  };
  // A well-formed character without a byte costs one question mark, however many UTF-8 bytes it
  // has. A malformed sequence costs one for each of its bytes, so the three-byte surrogate gives
  // three.
  const Case cases[] = {
      {"a\u2260b", "a?b", 1},           // not-equal sign: no byte
      {"\xCE", "?", 1},                 // sequence cut short
      {"\xC0\x80", "??", 2},            // overlong NUL
      {"\xED\xA0\x80x", "???x", 3},     // surrogate
      {"\xF4\x90\x80\x80", "????", 4},  // beyond U+10FFFF
      {"\x80z", "?z", 1},               // stray continuation byte
      {"\U0001F600", "?", 1},           // outside the basic plane
  };
  for (const Case& c : cases) {
    size_t replaced = 0;
    EXPECT_EQ(Cp1253_FromUtf8String(c.utf8, &replaced), c.bytes);
    EXPECT_EQ(replaced, c.replaced);
  }
}

TEST(Cp1253, ConversionStopsAtTheCapacity) {
  char out[4] = {'x', 'x', 'x', 'x'};
  const std::string text = "αβγδε";
  // The capacity counts the terminator: 4 bytes hold three letters and the NUL.
  EXPECT_EQ(Cp1253_FromUtf8(text.data(), text.size(), out, sizeof out, nullptr), 3u);
  EXPECT_STREQ(out, "\xE1\xE2\xE3");
  EXPECT_EQ(Cp1253_FromUtf8(text.data(), text.size(), out, 1, nullptr), 0u);
  EXPECT_EQ(out[0], '\0');
  out[0] = 'x';
  EXPECT_EQ(Cp1253_FromUtf8(text.data(), text.size(), out, 0, nullptr), 0u);
  EXPECT_EQ(out[0], 'x');
}

TEST(Cp1253, CaseIgnoringComparisonKnowsAccentedCapitalsAndFinalSigma) {
  EXPECT_EQ(Cp1253_ToUpper(0xDC), 0xA2);  // ά -> Ά
  EXPECT_EQ(Cp1253_ToUpper(0xF2), 0xD3);  // ς -> Σ
  EXPECT_EQ(Cp1253_ToUpper(0xFA), 0xDA);  // ϊ -> Ϊ
  EXPECT_EQ(Cp1253_ToLower(0xD3), 0xF3);  // Σ -> σ
  EXPECT_EQ(Cp1253_ToLower(0xBF), 0xFE);  // Ώ -> ώ
  EXPECT_EQ(Cp1253_ToUpper(0xC0), 0xC0);  // ΐ has no single capital
  EXPECT_EQ(Cp1253_ToUpper('q'), 'Q');
  const std::string a = Cp1253_FromUtf8String("Ανώνυμο1.trv");
  const std::string b = Cp1253_FromUtf8String("ΑΝΏΝΥΜΟ1.TRV");
  EXPECT_EQ(Cp1253_CompareNoCase(a.c_str(), b.c_str()), 0);
  // Both small sigmas, 0xF2 and 0xF3, have to match the capital 0xD3.
  EXPECT_EQ(Cp1253_CompareNoCase(Cp1253_FromUtf8String("σας").c_str(),
                                 Cp1253_FromUtf8String("ΣΑΣ").c_str()),
            0);
  EXPECT_NE(Cp1253_CompareNoCase(a.c_str(), "Ανώνυμο2.trv"), 0);
  EXPECT_NE(Cp1253_CompareNoCase("abc", "ab"), 0);
}

}  // namespace
