/*
 * Checks the conversion between Qt strings and Windows-1253 bytes in both directions, including
 * characters the code page lacks, embedded NULs and a null pointer.
 */
#include <gtest/gtest.h>

#include "platform/qt_text_qt.h"

namespace {

TEST(QtTextTest, GreekRoundTripsThroughUnicode) {
  const QString greek = QStringLiteral("Σημείο Α΄, ευθύγραμμο τμήμα ς");
  // Starts at 99 so that a count of 0 proves the function wrote it.
  size_t replaced = 99;
  const std::string bytes = Cp1253_FromQString(greek, &replaced);
  EXPECT_EQ(replaced, 0u);
  EXPECT_EQ(bytes.size(), static_cast<size_t>(greek.size()));
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xD3);  // capital sigma
  EXPECT_EQ(Cp1253_ToQString(bytes), greek);
}

TEST(QtTextTest, UnmappableCharactersBecomeOneQuestionMarkEach) {
  // A CJK character and one outside the basic plane (a surrogate pair).
  const QString text = QStringLiteral("a\u4E2D") + QString::fromUcs4(U"\U0001D400") + "b";
  // The surrogate pair is two UTF-16 units but counts as one character: five units give four
  // bytes.
  size_t replaced = 0;
  EXPECT_EQ(Cp1253_FromQString(text, &replaced), "a??b");
  EXPECT_EQ(replaced, 2u);
}

TEST(QtTextTest, BytesStopAtTheFirstNul) {
  // The explicit length keeps the NUL and the bytes after it in the string.
  const std::string bytes("ab\0cd", 5);
  EXPECT_EQ(Cp1253_ToQString(bytes), QStringLiteral("ab"));
  EXPECT_EQ(Cp1253_ToQString(static_cast<const char*>(nullptr)), QString());
}

}  // namespace
