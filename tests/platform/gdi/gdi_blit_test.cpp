// Ternary raster operations and block transfers on bitmaps' pixels (the
// layer's own pixel code, shared by every backend that holds pixels).
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_pixels.h"
#include "platform/gdi/gdi_recording.h"
#include "tests/support/gdi_balance.h"

namespace {

constexpr ColorRef kWhite = 0xFFFFFF, kBlack = 0, kRed = 0x0000FF, kBlue = 0xFF0000,
                   kGreen = 0x00FF00;

TEST(GdiRop3Test, NamedOperationsFollowTheirFormulas) {
  // Pattern, source and destination with every bit combination per channel.
  const uint32_t p = 0xFFF0F0F0, s = 0xFFCCCCCC, d = 0xFFAAAAAA;
  struct Case {
    uint32_t rop;
    uint32_t expect;
  };
  const Case cases[] = {
      {kRopSrcCopy, s},
      {kRopSrcAnd, s & d},
      {kRopSrcPaint, s | d},
      {kRopSrcInvert, s ^ d},
      {kRopSrcErase, s & ~d},
      {kRopNotSrcCopy, ~s},
      {kRopNotSrcErase, ~(s | d)},
      {kRopMergeCopy, p & s},
      {kRopMergePaint, ~s | d},
      {kRopPatCopy, p},
      {kRopPatPaint, p | ~s | d},
      {kRopPatInvert, p ^ d},
      {kRopDstInvert, ~d},
      {kRopBlackness, 0},
      {kRopWhiteness, 0xFFFFFF},
      {kRopDPa, d & p},
      {kRopDPna, d & ~p},
      {kRopDPo, d | p},
      {kRopDPSoa, d & (p | s)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GdiPix_Rop3(Gdi_Rop3Index(c.rop), p, s, d), (c.expect & 0xFFFFFF) | 0xFF000000)
        << std::hex << c.rop;
  }
  EXPECT_FALSE(GdiPix_Rop3UsesSource(Gdi_Rop3Index(kRopPatCopy)));
  EXPECT_TRUE(GdiPix_Rop3UsesPattern(Gdi_Rop3Index(kRopDPSoa)));
  EXPECT_FALSE(GdiPix_Rop3UsesDest(Gdi_Rop3Index(kRopSrcCopy)));
  EXPECT_TRUE(GdiPix_Rop3UsesDest(Gdi_Rop3Index(kRopDstInvert)));
}

class GdiBlitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiRecOptions o = GdiRec_DefaultOptions("view");
    o.width = 8;
    o.height = 8;
    o.pixels = 1;
    dc = GdiRec_CreateDc(&o);
    memory = Gdi_CreateCompatibleDC(dc);
    bitmap = Gdi_CreateCompatibleBitmap(dc, 8, 8);
    old = Gdi_SelectObject(memory, bitmap);
  }
  void TearDown() override {
    Gdi_SelectObject(memory, old);
    Gdi_DeleteObject(bitmap);
    Gdi_DeleteDC(memory);
    Gdi_DeleteDC(dc);
  }
  void Fill(GdiDc* target, const GdiRect& r, ColorRef c) {
    GdiObject* brush = Gdi_CreateSolidBrush(c);
    Gdi_FillRect(target, &r, brush);
    Gdi_DeleteObject(brush);
  }
  std::string Row(GdiDc* d, int32_t y, int32_t width = 8) {
    std::string s;
    for (int32_t x = 0; x < width; ++x) {
      const ColorRef c = GdiRec_Pixel(d, x, y);
      s.push_back(c == kWhite           ? '.'
                  : c == kBlack         ? '#'
                  : c == kRed           ? 'R'
                  : c == kBlue          ? 'B'
                  : c == kGreen         ? 'G'
                  : c == (kRed | kBlue) ? 'M'
                                        : '?');
    }
    return s;
  }
  GdiDc* dc = nullptr;
  GdiDc* memory = nullptr;
  GdiObject* bitmap = nullptr;
  GdiObject* old = nullptr;
};

TEST_F(GdiBlitTest, TransfersMapCoordinatesAndStretchNearest) {
  Fill(memory, {0, 0, 8, 8}, kRed);
  Fill(memory, {0, 0, 2, 1}, kBlue);  // blue at (0..1, 0)
  Gdi_BitBlt(dc, 3, 0, 4, 1, memory, 0, 0, kRopSrcCopy);
  EXPECT_EQ(Row(dc, 0), "...BBRR.");
  Gdi_StretchBlt(dc, 0, 1, 8, 1, memory, 0, 0, 4, 1, kRopSrcCopy);  // twice as wide
  EXPECT_EQ(Row(dc, 1), "BBBBRRRR");
  Gdi_StretchBlt(dc, 0, 2, 4, 1, memory, 0, 0, 8, 1, kRopSrcCopy);  // half as wide
  EXPECT_EQ(Row(dc, 2), "BRRR....");
  Gdi_StretchBlt(dc, 4, 3, -4, 1, memory, 0, 0, 4, 1, kRopSrcCopy);  // mirrored
  EXPECT_EQ(Row(dc, 3), "RRBB....");
  // The destination's mapping applies to the destination only.
  Gdi_SetMapMode(dc, kMmAnisotropic);
  Gdi_SetWindowExtEx(dc, 1, 1, nullptr);
  Gdi_SetViewportExtEx(dc, 2, 2, nullptr);
  Gdi_BitBlt(dc, 0, 2, 2, 1, memory, 0, 0, kRopSrcCopy);  // device (0, 4) to (4, 6)
  EXPECT_EQ(Row(dc, 4), "BBBB....");
  EXPECT_EQ(Row(dc, 5), "BBBB....");
}

// Copies of the same size move whole rows; what lies off the source's
// edges leaves the destination as it was, on every side.
TEST_F(GdiBlitTest, SameSizeCopiesLeaveWhatLiesOffTheSourceAlone) {
  Fill(memory, {0, 0, 8, 8}, kRed);
  Fill(memory, {0, 0, 1, 8}, kBlue);   // column 0
  Fill(memory, {7, 0, 8, 8}, kGreen);  // column 7
  Fill(memory, {0, 7, 8, 8}, kBlack);  // row 7
  struct Case {
    int32_t x, y, w, h, sx, sy;
    int32_t row;  // the destination row checked
    const char* expect;
  };
  const Case cases[] = {
      {0, 0, 8, 1, -2, 0, 0, "..BRRRRR"},  // off the left
      {0, 1, 8, 1, 3, 0, 1, "RRRRG..."},   // off the right
      {0, 2, 8, 1, 0, -1, 2, "........"},  // above
      {0, 3, 8, 3, 0, 6, 4, "########"},   // the second row: the source's last
      {0, 3, 8, 3, 0, 6, 5, "........"},   // the third: below it
      {2, 6, 3, 1, 5, 2, 6, "..RRG..."},   // inside, shifted left
  };
  for (const Case& c : cases) {
    Gdi_BitBlt(dc, c.x, c.y, c.w, c.h, memory, c.sx, c.sy, kRopSrcCopy);
    EXPECT_EQ(Row(dc, c.row), c.expect) << "row " << c.row;
  }
}

TEST_F(GdiBlitTest, OverlappingTransferWithinOneBitmapMovesTheBlockWhole) {
  Fill(memory, {0, 0, 8, 8}, kWhite);
  Fill(memory, {0, 0, 4, 1}, kRed);
  Fill(memory, {0, 0, 1, 1}, kBlue);
  Gdi_BitBlt(memory, 2, 0, 4, 1, memory, 0, 0, kRopSrcCopy);
  EXPECT_EQ(Row(memory, 0), "BRBRRR..");
}

TEST_F(GdiBlitTest, MonochromeConvertsThroughTextAndBackgroundColours) {
  // Colour to monochrome: 1 (white) where the source equals its background colour.
  GdiDc* monoDc = Gdi_CreateCompatibleDC(dc);
  GdiObject* mono = Gdi_CreateBitmap(8, 1, 1, 1, nullptr);
  GdiObject* oldMono = Gdi_SelectObject(monoDc, mono);
  Fill(memory, {0, 0, 8, 1}, kRed);
  Fill(memory, {2, 0, 5, 1}, kGreen);
  Gdi_SetBkColor(memory, kGreen);
  Gdi_BitBlt(monoDc, 0, 0, 8, 1, memory, 0, 0, kRopSrcCopy);
  EXPECT_EQ(Row(monoDc, 0), "##...###");
  // Monochrome to colour: 0 bits take the text colour, 1 bits the background.
  Gdi_SetTextColor(dc, kBlue);
  Gdi_SetBkColor(dc, kRed);
  Gdi_BitBlt(dc, 0, 0, 8, 1, monoDc, 0, 0, kRopSrcCopy);
  EXPECT_EQ(Row(dc, 0), "BBRRRBBB");
  Gdi_SelectObject(monoDc, oldMono);
  Gdi_DeleteObject(mono);
  Gdi_DeleteDC(monoDc);
}

// The dimmed look of pictures: D & (P | S) with a monochrome pattern whose
// set cells take the white background colour and leave the destination.
TEST_F(GdiBlitTest, DitheredTransferLeavesTheMaskedCellsAlone) {
  const uint8_t rows[16] = {0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  GdiObject* maskBitmap = Gdi_CreateBitmap(8, 8, 1, 1, rows);
  GdiObject* pattern = Gdi_CreatePatternBrush(maskBitmap);
  Gdi_DeleteObject(maskBitmap);
  Fill(memory, {0, 0, 8, 8}, kRed);
  GdiBalance balance(dc);
  GdiObject* previous = Gdi_SelectObject(dc, pattern);
  const ColorRef text = Gdi_SetTextColor(dc, kBlack);
  Gdi_BitBlt(dc, 0, 0, 8, 8, memory, 0, 0, kRopDPSoa);
  Gdi_SetTextColor(dc, text);
  Gdi_SelectObject(dc, previous);
  EXPECT_TRUE(balance.Check());
  Gdi_DeleteObject(pattern);
  EXPECT_EQ(Row(dc, 0), "....RRRR");
  EXPECT_EQ(Row(dc, 3), "....RRRR");
  EXPECT_EQ(Row(dc, 4), "RRRRRRRR");
}

// Palette-screen fading: DPa blackens the pattern's 0 cells, DPna and DPo
// then put the background there.
TEST_F(GdiBlitTest, FadingOperationsCombineDestinationAndPattern) {
  const uint8_t rows[16] = {0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0};
  GdiObject* maskBitmap = Gdi_CreateBitmap(8, 8, 1, 1, rows);
  GdiObject* p = Gdi_CreatePatternBrush(maskBitmap);
  Gdi_DeleteObject(maskBitmap);
  Fill(dc, {0, 0, 8, 8}, kRed);
  GdiObject* previous = Gdi_SelectObject(dc, p);
  Gdi_PatBlt(dc, 0, 0, 8, 8, kRopDPa);  // pattern: 0 bits black, 1 bits white
  EXPECT_EQ(Row(dc, 0), "####RRRR");
  // A colour pattern of the background where P has 0, black where it has 1.
  Fill(memory, {0, 0, 8, 8}, kGreen);
  GdiObject* previousInMemory = Gdi_SelectObject(memory, p);
  Gdi_PatBlt(memory, 0, 0, 8, 8, kRopDPna);
  EXPECT_EQ(Row(memory, 0), "GGGG####");
  Gdi_SelectObject(memory, previousInMemory);
  GdiObject* q = Gdi_CreatePatternBrush(bitmap);
  Gdi_SelectObject(dc, q);
  Gdi_PatBlt(dc, 0, 0, 8, 8, kRopDPo);
  EXPECT_EQ(Row(dc, 0), "GGGGRRRR");
  Gdi_SelectObject(dc, previous);
  Gdi_DeleteObject(p);
  Gdi_DeleteObject(q);
}

TEST_F(GdiBlitTest, TransfersStayInsideTheClipAndTheSurface) {
  Fill(memory, {0, 0, 8, 8}, kBlue);
  Gdi_IntersectClipRect(dc, 2, 0, 4, 8);
  Gdi_BitBlt(dc, -5, 0, 20, 8, memory, -5, 0, kRopSrcCopy);
  EXPECT_EQ(Row(dc, 0), "..BB....");
  Gdi_SelectClipRgn(dc, nullptr);
  Gdi_PatBlt(dc, 6, 6, 10, 10, kRopDstInvert);
  EXPECT_EQ(Row(dc, 7), "..BB..##");
  EXPECT_EQ(GdiRec_Pixel(dc, 8, 7), 0xFFFFFFFFu);  // outside: nothing
}

}  // namespace
