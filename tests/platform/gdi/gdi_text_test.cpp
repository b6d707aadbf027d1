// Text metrics, extents and formatting with the fixed-metric font engine,
// and how the recording backend logs what was drawn.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_recording.h"

namespace {

// Checks text measuring, formatting, drawing calls and the log they leave, using a font whose
// metrics follow from its height alone. The fixture selects a 10-unit font, which gives a line
// height of 10 and an advance of 5 per character, and most expected numbers are multiples of
// these. Tests that change the font or the mapping do so on their own DC, since each test gets a
// new one.
class GdiTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiRecOptions o = GdiRec_DefaultOptions("view");
    dc = GdiRec_CreateDc(&o);
    Font(-10);
  }
  void TearDown() override {
    // Selecting the stock font returns the test's own font, which can be deleted only once it is
    // out of the DC.
    Gdi_DeleteObject(Gdi_SelectObject(dc, Gdi_GetStockObject(kStockSystemFont)));
    Gdi_DeleteDC(dc);
  }
  void Font(int32_t height, int32_t width = 0) {
    GdiLogFont lf{};
    lf.height = height;
    lf.width = width;
    std::snprintf(lf.faceName, sizeof lf.faceName, "Arial");
    // The new font is selected first because the old one cannot be deleted while in use. On the
    // first call the old one is the stock font, whose deletion is simply refused.
    Gdi_DeleteObject(Gdi_SelectObject(dc, Gdi_CreateFontIndirect(&lf)));
  }
  GdiDc* dc = nullptr;
};

TEST_F(GdiTextTest, FixedMetricsFollowThePixelHeight) {
  struct Case {
    int32_t height, width;
    int32_t cell, ascent, advance;
  };
  // The sign of the height makes no difference, and 0 means 16. The ascent is four fifths of the
  // height, rounded: 16 gives 12.8, so 13. The advance is half the height with halves rounded up,
  // 15 giving 8, unless a width is set, as in the last row.
  const Case cases[] = {
      {-10, 0, 10, 8, 5}, {10, 0, 10, 8, 5},   {-15, 0, 15, 12, 8},
      {0, 0, 16, 13, 8},  {-20, 7, 20, 16, 7},
  };
  for (const Case& c : cases) {
    Font(c.height, c.width);
    GdiTextMetric tm{};
    ASSERT_EQ(Gdi_GetTextMetrics(dc, &tm), 1);
    EXPECT_EQ(tm.height, c.cell) << c.height;
    EXPECT_EQ(tm.ascent, c.ascent) << c.height;
    EXPECT_EQ(tm.descent, c.cell - c.ascent) << c.height;
    EXPECT_EQ(tm.internalLeading, 0) << c.height;
    EXPECT_EQ(tm.aveCharWidth, c.advance) << c.height;
    GdiSize size{};
    Gdi_GetTextExtentPoint32(dc, "abcd", 4, &size);
    EXPECT_EQ(size.cx, 4 * c.advance) << c.height;
    EXPECT_EQ(size.cy, c.cell) << c.height;
  }
  char face[8];
  // The returned length leaves out the terminator: 5 for a name that takes 6 bytes of the buffer.
  EXPECT_EQ(Gdi_GetTextFace(dc, sizeof face, face), 5);
  EXPECT_STREQ(face, "Arial");
}

TEST_F(GdiTextTest, MetricsAreInLogicalUnits) {
  Gdi_SetMapMode(dc, kMmAnisotropic);
  Gdi_SetWindowExtEx(dc, 1, 1, nullptr);
  Gdi_SetViewportExtEx(dc, 2, 2, nullptr);
  GdiTextMetric tm{};
  Gdi_GetTextMetrics(dc, &tm);
  EXPECT_EQ(tm.height, 10);  // realised 20 pixels high, which are 10 units
  GdiSize size{};
  Gdi_GetTextExtentPoint32(dc, "ab", 2, &size);
  // Each character advances 10 pixels at this scale, which is 5 units, so two make 10.
  EXPECT_EQ(size.cx, 10);
}

TEST_F(GdiTextTest, ExtentsCountTheCharactersThatFit) {
  struct Case {
    int32_t max, fit;
  };
  // Only whole characters count: 14 holds two advances of 5, and 15 holds three exactly. A limit
  // of 100 still gives 3, the length of the text.
  const Case cases[] = {{0, 0}, {4, 0}, {5, 1}, {14, 2}, {15, 3}, {100, 3}};
  for (const Case& c : cases) {
    // Starts at -1 so that a count never written cannot pass for the expected 0.
    int32_t fit = -1;
    int32_t dx[3] = {};
    GdiSize size{};
    ASSERT_EQ(Gdi_GetTextExtentExPoint(dc, "abc", 3, c.max, &fit, dx, &size), 1);
    EXPECT_EQ(fit, c.fit) << c.max;
    // Offsets are running totals and are filled in past the limit as well, so the last is 15 even
    // when nothing fits.
    EXPECT_EQ(dx[2], 15);
    EXPECT_EQ(size.cx, 15);
  }
}

TEST_F(GdiTextTest, FormattedTextMeasuresLinesPrefixesAndWordBreaks) {
  struct Case {
    const char* text;
    uint32_t flags;
    int32_t width;  // of the rectangle given
    int32_t right, bottom;
  };
  // Widths are characters times 5 and heights are lines times 10. "\r\n" makes one break, a single
  // "&" takes no width and "&&" counts as one character unless prefixes are off. At width 27 "aa
  // bb" (25) fits and "cc" wraps, while at 40 the whole text fits exactly. A word that is too long
  // is not split, and empty text still has one line.
  const Case cases[] = {
      {"-0.123456", kDtNoPrefix | kDtCalcRect | kDtSingleLine, 1, 45, 10},
      {"ab\ncde\r\nf", kDtNoPrefix | kDtCalcRect, 1, 15, 30},
      {"ab\ncde", kDtNoPrefix | kDtCalcRect | kDtSingleLine, 1, 30, 10},  // '\n' is a character
      {"&File", kDtCalcRect | kDtSingleLine, 1, 20, 10},
      {"a&&b", kDtCalcRect | kDtSingleLine, 1, 15, 10},
      {"a&&b", kDtCalcRect | kDtSingleLine | kDtNoPrefix, 1, 20, 10},
      {"aa bb cc", kDtCalcRect | kDtWordBreak, 12, 10, 30},
      {"aa bb cc", kDtCalcRect | kDtWordBreak, 27, 25, 20},
      {"aa bb cc", kDtCalcRect | kDtWordBreak, 40, 40, 10},
      {"abcdef", kDtCalcRect | kDtWordBreak, 12, 30, 10},  // a word wider than the line
      {"", kDtCalcRect, 1, 0, 10},
  };
  for (const Case& c : cases) {
    // The rectangle starts with no height, so its bottom must come from the call; with top at 0 it
    // equals the returned height.
    GdiRect r{0, 0, c.width, 0};
    const int32_t height = Gdi_DrawText(dc, c.text, -1, &r, c.flags);
    EXPECT_EQ(r.right, c.right) << c.text;
    EXPECT_EQ(r.bottom, c.bottom) << c.text;
    EXPECT_EQ(height, c.bottom) << c.text;
  }
}

TEST_F(GdiTextTest, RecordingLogsStateDrawingAndMeasuring) {
  // Drops the entry for the font the fixture selected, so the log starts at the save.
  GdiRec_ClearLog(dc);
  Gdi_SaveDC(dc);
  GdiObject* pen = Gdi_CreatePen(kPsDot, 0, 0x0000FF);
  GdiObject* hatch = Gdi_CreateHatchBrush(kHsDiagCross, 0);
  Gdi_SelectObject(dc, pen);
  Gdi_SelectObject(dc, hatch);
  Gdi_SetROP2(dc, kR2MaskPen);
  Gdi_SetBrushOrgEx(dc, 3, 4, nullptr);
  Gdi_Ellipse(dc, 98, 48, 103, 53);
  Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
  Gdi_MoveToEx(dc, 1, 2, nullptr);
  Gdi_LineTo(dc, 3, 4);
  Gdi_SetBkMode(dc, kBkTransparent);
  GdiRect r{10, 20, 40, 36};
  Gdi_DrawText(dc, "abc", 3, &r, kDtNoPrefix | kDtSingleLine);
  GdiSize size;
  Gdi_GetTextExtentPoint32(dc, "ab", 2, &size);
  // Takes the pen out of the DC, and drops the hatch brush from its state, so both can be deleted;
  // creating and deleting objects adds no log entry.
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(pen);
  Gdi_DeleteObject(hatch);
  // Colours are logged red first, so 0x0000FF appears as ff0000. Drawing entries carry the state
  // they used. Neighbouring string literals join into one entry, which matters for the indices
  // used below.
  const std::vector<std::string> expect = {
      "SaveDC -> 1",
      "SelectObject(pen DOT/0/ff0000)",
      "SelectObject(brush HATCHED/DIAGCROSS/000000)",
      "SetROP2(MASKPEN)",
      "SetBrushOrgEx(3,4)",
      "Ellipse(98,48,103,53) pen=DOT/0/ff0000 brush=HATCHED/DIAGCROSS/000000 org=3,4 rop=MASKPEN "
      "bk=OPAQUE/ffffff",
      "SelectObject(NULL_BRUSH)",
      "MoveToEx(1,2)",
      "LineTo(1,2->3,4) pen=DOT/0/ff0000 rop=MASKPEN bk=OPAQUE/ffffff",
      "SetBkMode(TRANSPARENT)",
      "DrawText(\"abc\",10,20,40,36,SINGLELINE|NOPREFIX) font=Arial/-10 color=000000 "
      "bk=TRANSPARENT",
      "GetTextExtent(\"ab\") font=Arial/-10",
      "RestoreDC(-1)",
  };
  EXPECT_EQ(GdiRec_Log(dc), expect);
  // The drawing list keeps only the ellipse, the line and the text; measuring and state changes
  // are left out.
  EXPECT_EQ(GdiRec_Drawing(dc), (std::vector<std::string>{expect[5], expect[8], expect[10]}));
}

TEST_F(GdiTextTest, TextOutFollowsTheAlignmentAndMovesTheCurrentPosition) {
  Gdi_SetTextAlign(dc, kTaUpdateCp);
  Gdi_MoveToEx(dc, 7, 0, nullptr);
  Gdi_TextOut(dc, 0, 0, "abc", 3);
  // In this mode the text starts at the current position, not at the coordinates passed: 7 plus
  // three advances of 5 is 22.
  EXPECT_EQ(Gdi_GetCurrentPosition(dc).x, 22);
  EXPECT_EQ(Gdi_TextOut(dc, 0, 0, nullptr, 2), 0);
}

// A mapping that carries the text's place past every device coordinate (a
// metafile from outside can set one): the text is laid out at the held
// place, without the layout's arithmetic overflowing.
TEST_F(GdiTextTest, TextMappedPastTheDeviceCoordinatesIsHeld) {
  Gdi_SetMapMode(dc, kMmAnisotropic);
  Gdi_SetWindowExtEx(dc, 1, 1, nullptr);
  Gdi_SetViewportExtEx(dc, 1000, 1000, nullptr);
  // The three alignments shift the text from its anchor by all, half or none of its width. The
  // anchor maps to 3,000,000 * 1000, which is already beyond 32 bits.
  for (const uint32_t align : {kTaRight | kTaBottom, kTaCenter | kTaBaseline, kTaLeft | kTaTop}) {
    Gdi_SetTextAlign(dc, align);
    EXPECT_EQ(Gdi_TextOut(dc, -3000000, -3000000, "abc", 3), 1) << align;
    EXPECT_EQ(Gdi_TextOut(dc, 3000000, 3000000, "abc", 3), 1) << align;
  }
  // A mapping that would make the font itself larger than any device: it is
  // held at 65536 pixels, measured and drawn without overflowing.
  Gdi_SetViewportExtEx(dc, 1 << 30, 1 << 30, nullptr);
  Gdi_SetTextAlign(dc, kTaLeft | kTaTop);
  EXPECT_EQ(Gdi_TextOut(dc, 0, 0, "abc", 3), 1);
  GdiTextMetric m{};
  EXPECT_EQ(Gdi_GetTextMetrics(dc, &m), 1);
  // And one that makes a device pixel more than the logical range: the
  // current position moved past the text is held.
  Gdi_SetWindowExtEx(dc, 1 << 30, 1 << 30, nullptr);
  Gdi_SetViewportExtEx(dc, 1, 1, nullptr);
  Gdi_SetTextAlign(dc, kTaUpdateCp);
  // One pixel is now 2^30 units, so moving on by two would already exceed a 32-bit int. Repeating
  // the call starts each text from the position the last one left.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Gdi_TextOut(dc, 0, 0, "abc", 3), 1);
  EXPECT_EQ(Gdi_GetTextMetrics(dc, &m), 1);
}

}  // namespace
