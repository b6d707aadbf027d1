// Text on the raster backend: the fixed-metric engine's boxes, background
// cells, clipping of formatted text, and the desktop's fonts.
#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/cp1253.h"
#include "platform/gdi/gdi_charset.h"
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
  // Release swaps out just the pen and the brush, so the font made in SetUp has to be deselected
  // and deleted here, while the DC still exists.
  void TearDown() override {
    Gdi_DeleteObject(Gdi_SelectObject(dc, Gdi_GetStockObject(kStockSystemFont)));
    RasterTest::TearDown();
  }
};

TEST_F(RasterTextTest, FixedGlyphsAreBoxesOnTheBaseline) {
  Gdi_SetBkMode(dc, kBkTransparent);
  Gdi_SetTextColor(dc, kRed);
  // Each character advances 3 pixels and its box fills the first two columns. From x = 1, "a"
  // covers 1 and 2, the space leaves 4 to 6 empty, and "b" covers 7 and 8. The boxes take the four
  // ascent rows, 1 to 4, and row 5 is the descent.
  Gdi_TextOut(dc, 1, 1, "a b", 3);
  EXPECT_EQ(Picture(), (Rows{"............", ".RR....RR...", ".RR....RR...", ".RR....RR...",
                             ".RR....RR...", "............", "............", "............"}));
}

TEST_F(RasterTextTest, OpaqueTextFillsItsCellAndIgnoresTheRasterOperation) {
  Gdi_SetBkColor(dc, kYellow);
  Gdi_SetROP2(dc, kR2XorPen);
  Gdi_SetTextAlign(dc, kTaBaseline | kTaRight);
  // Two characters are 6 pixels wide, so right-aligned at 10 the cell covers x 4 to 9. The
  // baseline at 5 puts the ascent in rows 1 to 4 and the descent in row 5. If kR2XorPen applied,
  // the yellow cell would come out blue on white.
  Gdi_TextOut(dc, 10, 5, "ab", 2);
  EXPECT_EQ(Picture(), (Rows{"............", "....##Y##Y..", "....##Y##Y..", "....##Y##Y..",
                             "....##Y##Y..", "....YYYYYY..", "............", "............"}));
}

TEST_F(RasterTextTest, FormattedTextIsClippedToItsRectangle) {
  Gdi_SetBkMode(dc, kBkTransparent);
  GdiRect r{0, 0, 5, 8};
  // Two lines of 5 pixels give the returned 10, although the rectangle is only 8 high. In width 5
  // the boxes of "a" and "b" fit in columns 0 to 4, and "c" at column 6 is cut off.
  const int32_t height = Gdi_DrawText(dc, "abc\nd", -1, &r, kDtNoPrefix);
  EXPECT_EQ(height, 10);
  EXPECT_EQ(Picture(0, 0, 8, 8), (Rows{"##.##...", "##.##...", "##.##...", "##.##...", "........",
                                       "##......", "##......", "##......"}));
  // Prefixes underline the next character and hide themselves.
  Fill(kWhite);
  GdiRect one{0, 0, 12, 8};
  // The "&" takes no space, so "b" starts at column 3. Its underline spans the whole advance,
  // columns 3 to 5, and lies in row 5, just past the 5-pixel cell.
  Gdi_DrawText(dc, "a&bc", -1, &one, kDtSingleLine | kDtNoClip);
  EXPECT_EQ(Picture(0, 3, 9, 6), (Rows{"##.##.##.", ".........", "...###..."}));
}

TEST(RasterFontsTest, DesktopFontsMeasureGreekAndTheSymbolFace) {
  GdiObject* surface = Gdi_CreateBitmap(64, 32, 1, 32, nullptr);
  // The font engine is left at its default here, unlike in the fixture, so this DC measures with
  // real fonts.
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
  // A negative height asks for an em of that size, and the cell without its internal leading is
  // the em.
  EXPECT_EQ(tm.height - tm.internalLeading, 20);
  // The conversion gives one byte per letter, which is why the calls below pass 3 and not the six
  // bytes of the UTF-8 text.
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
  // The temporary byte array lives until the end of this full expression, so its pointer stays
  // valid while the name is copied.
  std::snprintf(math.faceName, sizeof math.faceName, "%s",
                GdiQtFont_SymbolFamily().toLatin1().constData());
  GdiObject* mathFont = Gdi_CreateFontIndirect(&math);
  Gdi_SelectObject(dc, mathFont);
  GdiSize greekAlpha{};
  const std::string a = Cp1253_FromUtf8String("α");
  Gdi_GetTextExtentPoint32(dc, a.data(), 1, &greekAlpha);
  EXPECT_EQ(alpha.cx, greekAlpha.cx);
  // This font was replaced by the one for the width comparison and must be selected again before
  // the glyph is drawn.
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
  // One of the test's own fonts is still selected, and a selected object is not deleted, so the
  // original font goes back first.
  Gdi_SelectObject(dc, old);
  Gdi_DeleteObject(font);
  Gdi_DeleteObject(symbolFont);
  Gdi_DeleteObject(mathFont);
  Gdi_DeleteDC(dc);
  Gdi_DeleteObject(surface);
}

// ------------------------------------------------- the desktop's fonts

struct FontCase {
  const char* name;
  const char* face;
  int32_t height;  // < 0 the em, > 0 the cell
  // 0 keeps the font's natural width; another value asks for that average character width.
  int32_t width;
  int32_t weight;
  uint8_t italic;
  uint8_t charSet;
};

const FontCase kFontCases[] = {
    {"sans", "DejaVu Sans", -13, 0, 400, 0, kAnsiCharset},
    {"serif bold italic Greek", "DejaVu Serif", -21, 0, 700, 1, kGreekCharset},
    {"Symbol", "Symbol", -16, 0, 400, 0, kSymbolCharset},
    {"cell and width", "DejaVu Sans", 15, 5, 400, 0, kGreekCharset},
    {"mono", "DejaVu Sans Mono", -11, 0, 400, 1, kAnsiCharset},
};

// Fields that a case does not name stay zero, and snprintf cuts a long face name to fit and still
// terminates it.
GdiLogFont LogFontOf(const FontCase& c) {
  GdiLogFont lf{};
  lf.height = c.height;
  lf.width = c.width;
  lf.weight = c.weight;
  lf.italic = c.italic;
  lf.charSet = c.charSet;
  std::snprintf(lf.faceName, sizeof lf.faceName, "%s", c.face);
  return lf;
}

// A run of text in red on white through the engine's drawing, or each
// character alone through Qt's own text drawing at the advances the engine
// measured (what the engine must draw).
QImage DrawRun(void* handle, uint8_t charSet, const char* text, int32_t length, bool alone) {
  const GdiFontEngine* engine = GdiQtFont_Engine();
  const QFont font = GdiQtFont_FontOf(handle);
  // The em sets the margins: two ems on the left and right, and a baseline two ems down in an
  // image four ems high, so overhanging ink is kept in the picture. The minimum of 8 keeps that
  // margin for very small fonts.
  const int32_t em = std::max(8, font.pixelSize());
  std::vector<int32_t> advances(length);
  engine->advances(handle, text, length, advances.data());
  int32_t width = 4 * em;
  // A negative advance must not narrow the image. Both ways of drawing use the same advances, so
  // their images have the same size and can be compared directly.
  for (int32_t a : advances) width += std::max(0, a);
  QImage image(width, 4 * em, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  const int32_t x0 = 2 * em, y = 2 * em;
  if (!alone) {
    engine->draw(handle, &p, x0, y, text, length, kRed);
    return image;
  }
  p.setFont(font);
  p.setPen(QColor(255, 0, 0));
  int32_t x = x0;
  for (int32_t i = 0; i < length; ++i) {
    // Plain char may be signed, so the byte is made unsigned before the lookup; otherwise 0xE1
    // could arrive as a negative number.
    const auto byte = static_cast<uint8_t>(text[i]);
    p.drawText(QPoint(x, y), QString(QChar(char16_t(Gdi_CharToUnicode(byte, charSet)))));
    // The position moves by the engine's advance and not by Qt's own, so a run differs only if a
    // glyph or its place differs.
    x += advances[i];
  }
  return image;
}

TEST(DesktopFontsTest, EveryCharacterDrawsAsDrawnAlone) {
  const GdiFontEngine* engine = GdiQtFont_Engine();
  for (const FontCase& c : kFontCases) {
    const GdiLogFont lf = LogFontOf(c);
    GdiTextMetric tm{};
    void* handle = engine->realize(&lf, lf.height, lf.width, &tm);
    ASSERT_NE(handle, nullptr) << c.name;
    // Sixteen bytes a run, then each byte alone, so that a difference
    // names its character.
    for (int32_t row = 0; row < 16; ++row) {
      char text[16];
      // Sixteen rows of sixteen cover every byte from 0 to 255, control characters included.
      for (int32_t i = 0; i < 16; ++i) text[i] = static_cast<char>(row * 16 + i);
      // Comparing whole runs first saves sixteen pairs of images per row; single bytes are drawn
      // only after a difference.
      if (DrawRun(handle, c.charSet, text, 16, false) == DrawRun(handle, c.charSet, text, 16, true))
        continue;
      for (int32_t i = 0; i < 16; ++i) {
        EXPECT_TRUE(DrawRun(handle, c.charSet, text + i, 1, false) ==
                    DrawRun(handle, c.charSet, text + i, 1, true))
            << c.name << ": byte " << row * 16 + i;
      }
    }
    engine->release(handle);
  }
}

TEST(DesktopFontsTest, RealisationsAreSharedOnlyByTheSameFont) {
  const GdiFontEngine* engine = GdiQtFont_Engine();
  // The base and fonts that each differ from it in one thing a realisation
  // depends on.
  GdiLogFont base = LogFontOf(kFontCases[0]);
  // Index 0 stays the base, and each of the other ten changes one field. The checks below refer to
  // some of them by index, so new entries belong at the end, with the count raised.
  std::vector<GdiLogFont> fonts(11, base);
  std::snprintf(fonts[1].faceName, sizeof fonts[1].faceName, "DejaVu Serif");
  fonts[2].height = -14;
  // The same number as the base with the opposite sign: 13 is the height of the cell, -13 that of
  // the em, and the two must not share a realisation.
  fonts[3].height = 13;
  fonts[4].width = 9;
  fonts[5].weight = 700;
  fonts[6].italic = 1;
  fonts[7].underline = 1;
  fonts[8].strikeOut = 1;
  fonts[9].charSet = kGreekCharset;
  fonts[10].pitchAndFamily = kFfRoman;
  std::vector<void*> handles;
  std::vector<GdiTextMetric> metrics(fonts.size());
  for (size_t i = 0; i < fonts.size(); ++i) {
    handles.push_back(engine->realize(&fonts[i], fonts[i].height, fonts[i].width, &metrics[i]));
    ASSERT_NE(handles.back(), nullptr);
  }
  for (size_t i = 0; i < fonts.size(); ++i) {
    SCOPED_TRACE(i);
    // Comparing with all earlier handles covers every pair, not just each font against the base.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(handles[i], handles[j]) << j;
    // Its own font: what the metrics repeat of it, and the Qt font.
    EXPECT_EQ(metrics[i].weight, fonts[i].weight);
    EXPECT_EQ(metrics[i].italic, fonts[i].italic);
    EXPECT_EQ(metrics[i].underlined, fonts[i].underline);
    EXPECT_EQ(metrics[i].struckOut, fonts[i].strikeOut);
    EXPECT_EQ(metrics[i].charSet, fonts[i].charSet);
    EXPECT_EQ(metrics[i].pitchAndFamily, fonts[i].pitchAndFamily);
    const QFont font = GdiQtFont_FontOf(handles[i]);
    EXPECT_EQ(font.family(), QString(fonts[i].faceName));
    EXPECT_EQ(font.italic(), fonts[i].italic != 0);
    EXPECT_EQ(font.underline(), fonts[i].underline != 0);
    EXPECT_EQ(font.strikeOut(), fonts[i].strikeOut != 0);
    EXPECT_EQ(font.weight(), fonts[i].weight);
  }
  EXPECT_EQ(metrics[3].height, 13);  // the cell
  // Only the width differs between these two, and it has to reach the Qt font as a stretch.
  EXPECT_NE(GdiQtFont_FontOf(handles[4]).stretch(), GdiQtFont_FontOf(handles[0]).stretch());
  // The same font again, while in use and once given back: the same
  // realisation with the same metrics.
  GdiTextMetric again{};
  void* same = engine->realize(&base, base.height, base.width, &again);
  // The first handle is still held, so the second request must return the very same pointer.
  EXPECT_EQ(same, handles[0]);
  EXPECT_EQ(std::memcmp(&again, &metrics[0], sizeof again), 0);
  engine->release(same);
  // Every realize is matched by one release. The base was realised twice, so its last use ends in
  // this loop.
  for (void* h : handles) engine->release(h);
  same = engine->realize(&base, base.height, base.width, &again);
  // After the last release only the metrics are compared, since the handle itself may be a new
  // one.
  EXPECT_EQ(std::memcmp(&again, &metrics[0], sizeof again), 0);
  engine->release(same);
  // Many fonts given back push the oldest out; it is realised anew, alike.
  for (int32_t size = 40; size < 100; ++size) {
    GdiLogFont other = base;
    other.height = -size;
    GdiTextMetric m{};
    engine->release(engine->realize(&other, other.height, 0, &m));
  }
  same = engine->realize(&base, base.height, base.width, &again);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(std::memcmp(&again, &metrics[0], sizeof again), 0);
  engine->release(same);
}

// Formatted text on the desktop's fonts is clipped to its rectangle
// wherever its ink (italic overhangs, descenders, a prefix's underline,
// the background cell) leaves it, and drawn whole inside it.
TEST(DesktopFontsTest, FormattedTextStaysInsideItsRectangle) {
  struct Case {
    const char* name;
    const char* text;
    uint8_t italic;
    int32_t bkMode;
    // Negative left, top and right values widen the rectangle.
    int32_t shrink[4];  // from the measured rectangle: left, top, right, bottom inward;
                        // bottom -1: just above the row under the baseline
    bool inkOutside;    // the text unclipped sets pixels outside the rectangle
  };
  const Case cases[] = {
      {"inside", "abc", 0, kBkTransparent, {-6, -6, -6, -6}, false},
      {"italic overhang", "ff", 1, kBkTransparent, {0, 0, 0, 0}, true},
      {"cut on the right", "Hello", 0, kBkTransparent, {0, 0, 9, 0}, true},
      {"cut below the baseline", "gjpqy", 0, kBkTransparent, {0, 0, 0, 6}, true},
      {"prefix underline cut", "&a", 0, kBkTransparent, {0, 0, 0, -1}, true},
      {"opaque cell cut", "ab", 0, kBkOpaque, {2, 2, 2, 2}, true},
  };
  GdiObject* surface = Gdi_CreateBitmap(120, 60, 1, 32, nullptr);
  GdiRasterOptions options = GdiRaster_DefaultOptions("clip");
  GdiDc* dc = GdiRaster_CreateDc(surface, &options);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GdiLogFont lf{};
    lf.height = -24;
    lf.italic = c.italic;
    std::snprintf(lf.faceName, sizeof lf.faceName, "DejaVu Serif");
    GdiObject* old = Gdi_SelectObject(dc, Gdi_CreateFontIndirect(&lf));
    Gdi_SetBkMode(dc, c.bkMode);
    Gdi_SetBkColor(dc, kYellow);
    Gdi_SetTextColor(dc, kBlue);
    // The empty rectangle gives just the starting corner; measuring extends its right and bottom.
    // Starting at (30, 15) leaves room on the surface for ink that falls outside.
    GdiRect measured{30, 15, 30, 15};
    Gdi_DrawText(dc, c.text, -1, &measured, kDtCalcRect | kDtSingleLine);
    GdiTextMetric tm{};
    Gdi_GetTextMetrics(dc, &tm);
    // The text is drawn from this rectangle's own corner, so moving left and top in also moves the
    // text. With {2, 2, 2, 2} the cell starts 2 pixels further in and is cut by 4 at the right and
    // at the bottom.
    const GdiRect r{measured.left + c.shrink[0], measured.top + c.shrink[1],
                    measured.right - c.shrink[2],
                    c.shrink[3] < 0 ? measured.top + tm.ascent + 1 : measured.bottom - c.shrink[3]};
    const GdiRect all{0, 0, 120, 60};
    auto draw = [&](uint32_t flags) {
      Gdi_FillRect(dc, &all, Gdi_GetStockObject(kStockWhiteBrush));
      GdiRect box = r;
      Gdi_DrawText(dc, c.text, -1, &box, kDtSingleLine | flags);
      // The image shares the bitmap's pixels, so without copy() the second drawing would overwrite
      // the first result.
      return GdiRaster_Image(surface).copy();
    };
    // Drawn without a clip, this is the reference: inside the rectangle the clipped text must
    // match it, and outside everything must stay white.
    const QImage whole = draw(kDtNoClip);
    const QImage clipped = draw(0);
    bool outside = false;
    for (int32_t y = 0; y < 60; ++y) {
      for (int32_t x = 0; x < 120; ++x) {
        const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        // Records whether the unclipped text leaves the rectangle at all, so that a case meant to
        // be cut cannot pass with nothing to cut.
        if (!in) outside |= whole.pixel(x, y) != qRgb(255, 255, 255);
        const QRgb expected = in ? whole.pixel(x, y) : qRgb(255, 255, 255);
        if (clipped.pixel(x, y) != expected) {
          ADD_FAILURE() << "pixel " << x << "," << y << (in ? " inside" : " outside");
          // The break leaves only the inner loop; setting y ends the outer one too, so each case
          // reports one pixel at most.
          y = 60;
          break;
        }
      }
    }
    EXPECT_EQ(outside, c.inkOutside);
    // Selecting the old font back returns the one made for this case, which is then deleted.
    Gdi_DeleteObject(Gdi_SelectObject(dc, old));
  }
  Gdi_DeleteDC(dc);
  Gdi_DeleteObject(surface);
}

// Text in one colour leaves the DC's pen as it was: a line drawn after it,
// with or without a clip of the text's own, has the pen's colour.
TEST(DesktopFontsTest, LinesAfterTextKeepTheirPen) {
  GdiObject* surface = Gdi_CreateBitmap(60, 40, 1, 32, nullptr);
  GdiRasterOptions options = GdiRaster_DefaultOptions("pen");
  GdiDc* dc = GdiRaster_CreateDc(surface, &options);
  GdiLogFont lf{};
  lf.height = -16;
  std::snprintf(lf.faceName, sizeof lf.faceName, "DejaVu Sans");
  GdiObject* oldFont = Gdi_SelectObject(dc, Gdi_CreateFontIndirect(&lf));
  GdiObject* oldPen = Gdi_SelectObject(dc, Gdi_CreatePen(kPsSolid, 1, kRed));
  Gdi_SetBkMode(dc, kBkTransparent);
  Gdi_SetTextColor(dc, kBlue);
  // With kDtNoClip the text sets no clip of its own, and with 0 it is clipped to the box. The
  // casts give both values one type, which the braced list needs.
  for (const uint32_t flags : {uint32_t(kDtNoClip), uint32_t(0)}) {
    SCOPED_TRACE(flags);
    const GdiRect all{0, 0, 60, 40};
    Gdi_FillRect(dc, &all, Gdi_GetStockObject(kStockWhiteBrush));
    Gdi_MoveToEx(dc, 0, 30, nullptr);
    Gdi_LineTo(dc, 60, 30);
    GdiRect box{2, 2, 20, 20};  // cuts the text
    // The text is blue and stays well above row 30, so neither line can be coloured by its ink.
    Gdi_DrawText(dc, "Wide text", -1, &box, kDtSingleLine | flags);
    Gdi_MoveToEx(dc, 0, 35, nullptr);
    Gdi_LineTo(dc, 60, 35);
    const QImage image = GdiRaster_Image(surface);
    EXPECT_EQ(image.pixel(30, 30), qRgb(255, 0, 0));
    // The line in row 30 was drawn before the text and the one in row 35 after it. A text colour
    // left in the painter would show here as blue.
    EXPECT_EQ(image.pixel(30, 35), qRgb(255, 0, 0));
  }
  // Pen and font are taken out and deleted while the DC still exists; the DC goes next, and the
  // bitmap it draws on last.
  Gdi_DeleteObject(Gdi_SelectObject(dc, oldPen));
  Gdi_DeleteObject(Gdi_SelectObject(dc, oldFont));
  Gdi_DeleteDC(dc);
  Gdi_DeleteObject(surface);
}

}  // namespace
