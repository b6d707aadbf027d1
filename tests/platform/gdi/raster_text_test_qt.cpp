// Text on the raster backend: the fixed-metric engine's boxes, background
// cells, clipping of formatted text, and the desktop's fonts.
#include <gtest/gtest.h>

#include "platform/cp1253.h"
#include "platform/gdi/gdi_qt_font_qt.h"
#include "tests/platform/gdi/raster_fixture_qt.h"

namespace {

using Rows = std::vector<std::string>;

class RasterTextTest : public RasterTest {
 protected:
  void SetUp() override {
    Reset(12, 8);
    GdiLogFont lf{};
    lf.height = -5;  // 5 pixels: ascent 4, descent 1, advance 3
    Gdi_DeleteObject(Gdi_SelectObject(dc, Gdi_CreateFontIndirect(&lf)));
  }
  void TearDown() override {
    Gdi_DeleteObject(Gdi_SelectObject(dc, Gdi_GetStockObject(kStockSystemFont)));
    RasterTest::TearDown();
  }
};

TEST_F(RasterTextTest, FixedGlyphsAreBoxesOnTheBaseline) {
  Gdi_SetBkMode(dc, kBkTransparent);
  Gdi_SetTextColor(dc, kRed);
  Gdi_TextOut(dc, 1, 1, "a b", 3);
  EXPECT_EQ(Picture(), (Rows{"............", ".RR....RR...", ".RR....RR...", ".RR....RR...",
                             ".RR....RR...", "............", "............", "............"}));
}

TEST_F(RasterTextTest, OpaqueTextFillsItsCellAndIgnoresTheRasterOperation) {
  Gdi_SetBkColor(dc, kYellow);
  Gdi_SetROP2(dc, kR2XorPen);
  Gdi_SetTextAlign(dc, kTaBaseline | kTaRight);
  Gdi_TextOut(dc, 10, 5, "ab", 2);
  EXPECT_EQ(Picture(), (Rows{"............", "....##Y##Y..", "....##Y##Y..", "....##Y##Y..",
                             "....##Y##Y..", "....YYYYYY..", "............", "............"}));
}

TEST_F(RasterTextTest, FormattedTextIsClippedToItsRectangle) {
  Gdi_SetBkMode(dc, kBkTransparent);
  GdiRect r{0, 0, 5, 8};
  const int32_t height = Gdi_DrawText(dc, "abc\nd", -1, &r, kDtNoPrefix);
  EXPECT_EQ(height, 10);
  EXPECT_EQ(Picture(0, 0, 8, 8), (Rows{"##.##...", "##.##...", "##.##...", "##.##...", "........",
                                       "##......", "##......", "##......"}));
  // Prefixes underline the next character and hide themselves.
  Fill(kWhite);
  GdiRect one{0, 0, 12, 8};
  Gdi_DrawText(dc, "a&bc", -1, &one, kDtSingleLine | kDtNoClip);
  EXPECT_EQ(Picture(0, 3, 9, 6), (Rows{"##.##.##.", ".........", "...###..."}));
}

TEST(RasterFontsTest, DesktopFontsMeasureGreekAndTheSymbolFace) {
  GdiObject* surface = Gdi_CreateBitmap(64, 32, 1, 32, nullptr);
  GdiRasterOptions options = GdiRaster_DefaultOptions("fonts");
  GdiDc* dc = GdiRaster_CreateDc(surface, &options);
  GdiLogFont lf{};
  lf.height = -20;
  lf.charSet = kGreekCharset;
  std::snprintf(lf.faceName, sizeof lf.faceName, "DejaVu Sans");
  GdiObject* font = Gdi_CreateFontIndirect(&lf);
  GdiObject* old = Gdi_SelectObject(dc, font);
  GdiTextMetric tm{};
  ASSERT_EQ(Gdi_GetTextMetrics(dc, &tm), 1);
  EXPECT_EQ(tm.height, tm.ascent + tm.descent);
  EXPECT_GE(tm.height, 20);
  EXPECT_EQ(tm.height - tm.internalLeading, 20);
  const std::string greek = Cp1253_FromUtf8String("αβγ");
  GdiSize size{};
  ASSERT_EQ(Gdi_GetTextExtentPoint32(dc, greek.data(), 3, &size), 1);
  EXPECT_GT(size.cx, 15);
  EXPECT_EQ(size.cy, tm.height);

  // The Symbol face shows 0x61 as alpha: as wide as the Greek alpha of the
  // math family, and drawn (not an empty box).
  GdiLogFont symbol{};
  symbol.height = -20;
  symbol.charSet = kSymbolCharset;
  std::snprintf(symbol.faceName, sizeof symbol.faceName, "Symbol");
  GdiObject* symbolFont = Gdi_CreateFontIndirect(&symbol);
  Gdi_SelectObject(dc, symbolFont);
  GdiSize alpha{};
  Gdi_GetTextExtentPoint32(dc, "a", 1, &alpha);
  GdiLogFont math{};
  math.height = -20;
  math.charSet = kGreekCharset;
  std::snprintf(math.faceName, sizeof math.faceName, "%s",
                GdiQtFont_SymbolFamily().toLatin1().constData());
  GdiObject* mathFont = Gdi_CreateFontIndirect(&math);
  Gdi_SelectObject(dc, mathFont);
  GdiSize greekAlpha{};
  const std::string a = Cp1253_FromUtf8String("α");
  Gdi_GetTextExtentPoint32(dc, a.data(), 1, &greekAlpha);
  EXPECT_EQ(alpha.cx, greekAlpha.cx);
  Gdi_SelectObject(dc, symbolFont);
  GdiRect r{0, 0, 64, 32};
  Gdi_FillRect(dc, &r, Gdi_GetStockObject(kStockWhiteBrush));
  Gdi_TextOut(dc, 2, 2, "a", 1);
  int32_t dark = 0;
  const QImage image = GdiRaster_Image(surface);
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 64; ++x) dark += qGray(image.pixel(x, y)) < 128;
  }
  EXPECT_GT(dark, 10);
  Gdi_SelectObject(dc, old);
  Gdi_DeleteObject(font);
  Gdi_DeleteObject(symbolFont);
  Gdi_DeleteObject(mathFont);
  Gdi_DeleteDC(dc);
  Gdi_DeleteObject(surface);
}

}  // namespace
