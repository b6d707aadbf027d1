// Packed DIBs: validation of outside bitmaps, the parts of a DIB, the
// conversions to and from bitmaps, DIB sections and printing a bitmap.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/base/mem.h"
#include "platform/gdi/gdi_dib.h"
#include "platform/gdi/gdi_recording.h"
#include "tests/platform/gdi/dib_builder.h"

namespace {

TEST(DibValidateTest, MalformedBitmapsAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    DibStatus status;
  };
  // Width 4 at 24 bits gives 12-byte rows, so this DIB has 40 + 36 = 76 bytes. The cases built
  // from it change one field or cut the end.
  const DibBuilder good = DibBuilder::Info(4, 3, 24);
  // Several cases sit just past a limit: the core header is cut to 11 of 12 bytes, the 256-colour
  // table to 1000 of 1024, the three masks to 8 of 12, and the rows by a single byte. A height of
  // 0x80000000 is the one negative value whose opposite does not fit in a signed 32-bit number.
  std::vector<Case> cases = {
      {"good", good.Bytes(), kDibOk},
      {"empty", {}, kDibTruncatedHeader},
      {"three bytes", {40, 0, 0}, kDibTruncatedHeader},
      {"header cut", good.Cut(30), kDibTruncatedHeader},
      {"unknown header size", good.With32(0, 64), kDibBadHeaderSize},
      {"zero width", good.With32(4, 0), kDibZeroSize},
      {"negative width", good.With32(4, uint32_t(-4)), kDibZeroSize},
      {"zero height", good.With32(8, 0), kDibZeroSize},
      {"huge width", good.With32(4, 0x7FFFFFFF), kDibTooLarge},
      {"most negative height", good.With32(8, 0x80000000u), kDibTooLarge},
      {"two planes", good.With16(12, 2), kDibBadPlanes},
      {"bit count 7", good.With16(14, 7), kDibBadBitCount},
      {"bit count 0", good.With16(14, 0), kDibBadBitCount},
      {"compression 4 (jpeg)", good.With32(16, 4), kDibBadCompression},
      {"unknown compression", good.With32(16, 99), kDibBadCompression},
      {"run length at 24 bits", good.With32(16, kBiRle8), kDibBadCompression},
      {"bit fields at 24 bits", good.With32(16, kBiBitfields), kDibBadCompression},
      {"rows cut short", good.Cut(good.Bytes().size() - 1), kDibShortBits},
      {"huge colour count", DibBuilder::Info(4, 3, 8).With32(32, 0xFFFFFFFF).Bytes(),
       kDibBadColorCount},
      {"colours past the end", DibBuilder::Info(4, 3, 8).Cut(40 + 1000), kDibShortColors},
      {"masks missing", DibBuilder::Info(4, 3, 32).With32(16, kBiBitfields).Cut(48),
       kDibMissingMasks},
      {"masks of zero", DibBuilder::Fields(4, 3, 32, 0, 0xFF00, 0xFF).Bytes(), kDibMissingMasks},
      {"run length without size", DibBuilder::Rle8(4, 2, {0, 1}).With32(20, 0).Bytes(),
       kDibShortBits},
      {"run length size past the end", DibBuilder::Rle8(4, 2, {0, 1}).With32(20, 1000).Bytes(),
       kDibShortBits},
      {"top-down run length", DibBuilder::Rle8(4, 2, {0, 1}).With32(8, uint32_t(-2)).Bytes(),
       kDibBadCompression},
      {"core header cut", DibBuilder::Core(2, 2, 24).Cut(11), kDibTruncatedHeader},
      {"core header at 16 bits", DibBuilder::Core(2, 2, 24).With16(10, 16), kDibBadBitCount},
  };
  for (const Case& c : cases) {
    DibInfo info;
    EXPECT_EQ(Dib_Validate(c.bytes.data(), c.bytes.size(), &info), c.status) << c.name;
    if (c.status != kDibOk) {
      EXPECT_EQ(Dib_Bits(c.bytes.data(), c.bytes.size()), nullptr) << c.name;
      EXPECT_EQ(Dib_ToBitmap(c.bytes.data(), c.bytes.size()), nullptr) << c.name;
      EXPECT_EQ(Dib_StatusError(c.status), kErrNotPossible);
    }
  }
}

TEST(DibValidateTest, PixelRowsStartAfterHeaderColoursAndMasks) {
  struct Case {
    const char* name;
    DibBuilder dib;
    size_t offset;
  };
  // Offsets are header plus masks plus table. The core header has 3-byte entries, so 8 bits gives
  // 12 + 768 = 780; the 40-byte header has 4-byte entries, so 1 bit gives 48. Three colours used
  // shorten an 8-bit table to 12 bytes.
  const Case cases[] = {
      {"core, 8 bits", DibBuilder::Core(2, 2, 8), 12 + 3 * 256},
      {"info, 1 bit", DibBuilder::Info(2, 2, 1), 40 + 4 * 2},
      {"info, 8 bits, 3 colours used", DibBuilder::Info(2, 2, 8, 3), 40 + 4 * 3},
      {"info, 24 bits", DibBuilder::Info(2, 2, 24), 40},
      {"bit fields after a 40-byte header", DibBuilder::Fields(2, 2, 32, 0xFF0000, 0xFF00, 0xFF),
       52},
      // The larger headers hold their masks; nothing follows them.
      {"bit fields in a 124-byte header", DibBuilder::Fields(2, 2, 16, 0xF800, 0x07E0, 0x1F, 124),
       124},
  };
  for (const Case& c : cases) {
    // Bytes returns a new copy at each call, so one is held here while Dib_Bits points into it.
    const std::vector<uint8_t> bytes = c.dib.Bytes();
    EXPECT_EQ(Dib_Bits(bytes.data(), bytes.size()) - bytes.data(), ptrdiff_t(c.offset)) << c.name;
  }
}

TEST(DibConvertTest, EveryFormatDecodesToTheSamePicture) {
  // A 3 x 2 picture: top row red, green, blue; bottom row white, black, red.
  const uint32_t expect[6] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x000000, 0x0000FF};
  // The colours have only 0 or 255 in a channel, so 5-bit and 6-bit channels lose nothing. The
  // run-length data reads: one pixel each of index 3, 4 and 0; 0, 0 for the end of the line; 0, 3
  // for three literal indexes 0, 1, 2 and a pad byte to an even length; 0, 1 for the end of the
  // bitmap.
  const std::vector<DibBuilder> dibs = {
      DibBuilder::Info(3, 2, 24).Pixels(expect),
      DibBuilder::Info(3, 2, 32).Pixels(expect),
      DibBuilder::Info(3, -2, 24).Pixels(expect),  // top-down
      DibBuilder::Info(3, 2, 16).Pixels(expect),
      DibBuilder::Fields(3, 2, 16, 0xF800, 0x07E0, 0x001F).Pixels(expect),
      DibBuilder::Fields(3, 2, 32, 0xFF0000, 0xFF00, 0xFF, 108).Pixels(expect),
      DibBuilder::Info(3, 2, 8).Palette(expect),
      DibBuilder::Info(3, 2, 4).Palette(expect),
      DibBuilder::Core(3, 2, 8).Palette(expect),
      DibBuilder::Core(3, 2, 24).Pixels(expect),
      // Run lengths, bottom row first: white, black, red; then red, green, blue.
      DibBuilder::Rle8(3, 2, {1, 3, 1, 4, 1, 0, 0, 0, 0, 3, 0, 1, 2, 0, 0, 1}).Colors(expect),
  };
  for (size_t i = 0; i < dibs.size(); ++i) {
    const std::vector<uint8_t> bytes = dibs[i].Bytes();
    ASSERT_EQ(Dib_Validate(bytes.data(), bytes.size(), nullptr), kDibOk) << i;
    GdiObject* bitmap = Dib_ToBitmap(bytes.data(), bytes.size());
    ASSERT_NE(bitmap, nullptr) << i;
    GdiDc* memory = Gdi_CreateCompatibleDC(nullptr);
    GdiObject* old = Gdi_SelectObject(memory, bitmap);
    for (int32_t k = 0; k < 6; ++k) {
      EXPECT_EQ(GdiRec_Pixel(memory, k % 3, k / 3), expect[k]) << "format " << i << " pixel " << k;
    }
    // The bitmap has to leave the DC before it is deleted.
    Gdi_SelectObject(memory, old);
    Gdi_DeleteDC(memory);
    Gdi_DeleteObject(bitmap);
  }
}

TEST(DibConvertTest, BitmapsBecomePackedDibsAtTheirOwnDepthOrAnother) {
  const uint32_t picture[6] = {0x0000FF, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0x00FF00};
  const std::vector<uint8_t> source = DibBuilder::Info(3, 2, 24).Pixels(picture).Bytes();
  GdiObject* bitmap = Dib_ToBitmap(source.data(), source.size());
  struct Case {
    int32_t bits;
    size_t offset, stride;
  };
  // The offset of 48 is the header plus two table entries at 1 bit. For 3 pixels, 3 bits round up
  // to 4 bytes and 48 bits to 8, while 72 and 96 bits both give 12. A depth of 0 asks for the
  // bitmap's own, and a stride of 12 would fit either 24 or 32 bits.
  const Case cases[] = {{1, 48, 4}, {24, 40, 12}, {32, 40, 12}, {16, 40, 8}, {0, 40, 12}};
  for (const Case& c : cases) {
    uint8_t* dib = nullptr;
    size_t size = 0, offset = 0;
    ASSERT_EQ(Dib_FromBitmap(bitmap, c.bits, &dib, &size, &offset), kErrNone) << c.bits;
    EXPECT_EQ(offset, c.offset) << c.bits;
    DibInfo info;
    ASSERT_EQ(Dib_Validate(dib, size, &info), kDibOk) << c.bits;
    EXPECT_EQ(info.stride, c.stride) << c.bits;
    EXPECT_EQ(info.bitsOffset, c.offset) << c.bits;
    // At 1 bit red turns black and green turns white, so the result cannot be compared with the
    // source picture; 16 bits is checked for its layout only.
    if (c.bits != 1 && c.bits != 16) {
      GdiObject* back = Dib_ToBitmap(dib, size);
      GdiDc* memory = Gdi_CreateCompatibleDC(nullptr);
      GdiObject* old = Gdi_SelectObject(memory, back);
      for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(GdiRec_Pixel(memory, k % 3, k / 3), picture[k]);
      Gdi_SelectObject(memory, old);
      Gdi_DeleteDC(memory);
      Gdi_DeleteObject(back);
    }
    if (c.bits == 1) {
      // A black and a white entry; light pixels (white, green) give 1.
      EXPECT_EQ(dib[40], 0);
      EXPECT_EQ(dib[44], 0xFF);
      // The leftmost pixel is the highest bit: 1, 0, 1 gives 0xA0, and 0, 1, 0 gives 0x40. The
      // bottom row is stored first, the top row one 4-byte stride later.
      EXPECT_EQ(dib[48], 0xA0);      // bottom row: white, black, green
      EXPECT_EQ(dib[48 + 4], 0x40);  // top row: red, white, black
    }
    // The caller owns the block from Dib_FromBitmap and frees it with Mem_Free.
    Mem_Free(dib);
  }
  uint8_t* none = nullptr;
  EXPECT_EQ(Dib_FromBitmap(bitmap, 8, &none, nullptr, nullptr), kErrNotPossible);
  EXPECT_EQ(Dib_TryFromBitmap(&none, nullptr, 24, nullptr, nullptr), kErrNotPossible);
  Gdi_DeleteObject(bitmap);
}

TEST(DibConvertTest, TopDownDibsTurnBottomUpInPlace) {
  // Row numbers serve as colours: such small values fill only the red byte, the third of each
  // 4-byte pixel. Five rows leave a middle one that is its own mirror, so an odd height is
  // covered.
  const uint32_t rows[5] = {1, 2, 3, 4, 5};
  DibBuilder builder = DibBuilder::Info(1, -5, 32).Pixels(rows);
  std::vector<uint8_t> bytes = builder.Bytes();
  ASSERT_EQ(Dib_MakeBottomUp(bytes.data(), bytes.size()), kErrNone);
  DibInfo info;
  ASSERT_EQ(Dib_Validate(bytes.data(), bytes.size(), &info), kDibOk);
  EXPECT_EQ(info.topDown, 0);
  EXPECT_EQ(info.height, 5);
  // Stored bottom row first now: 5, 4, 3, 2, 1.
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(bytes[40 + 4 * i + 2], 5 - i) << i;  // red bytes
  // A bottom-up DIB stays as it is.
  const std::vector<uint8_t> before = bytes;
  EXPECT_EQ(Dib_MakeBottomUp(bytes.data(), bytes.size()), kErrNone);
  EXPECT_EQ(bytes, before);
  std::vector<uint8_t> bad = {1, 2, 3};
  EXPECT_EQ(Dib_MakeBottomUp(bad.data(), bad.size()), kErrNotPossible);
}

TEST(DibSectionTest, BitsAndDrawingStayInStepAtEveryDepth) {
  for (int32_t bits : {16, 24, 32}) {
    GdiDc* memory = Gdi_CreateCompatibleDC(nullptr);
    uint8_t* data = nullptr;
    GdiObject* section = Gdi_CreateDIBSection(memory, 2, 2, bits, &data);
    ASSERT_NE(section, nullptr);
    GdiObject* old = Gdi_SelectObject(memory, section);
    GdiObject* red = Gdi_CreateSolidBrush(0x0000FF);
    const GdiRect top{0, 0, 2, 1};
    Gdi_FillRect(memory, &top, red);  // the top row, which is the last stored row
    Gdi_DeleteObject(red);
    // GDI may hold drawing back in a batch; the flush makes it finish before the bits are read
    // directly.
    Gdi_Flush();
    // Two pixels need 4 bytes at 16 bits and 8 bytes at 24 or 32. The section is stored bottom-up,
    // so the top row starts one stride in.
    const size_t stride = ((bits * 2 + 31) / 32) * 4;
    const uint8_t* topRow = data + stride;
    if (bits == 16) {
      EXPECT_EQ(topRow[0] | (topRow[1] << 8), 0x7C00);
    } else {
      EXPECT_EQ(topRow[2], 0xFF);
      EXPECT_EQ(topRow[0], 0);
    }
    EXPECT_EQ(data[0], 0);  // the bottom row is still black
    // Writing the bits: GDI sees them at its next use.
    if (bits == 16) {
      data[0] = 0x1F;  // blue
      data[1] = 0;
    } else {
      data[0] = 0xFF;
    }
    // The recorder's pixel still shows the old black, because GdiRec_Pixel does not take up bits
    // written through data; the BitBlt below does.
    EXPECT_EQ(GdiRec_Pixel(memory, 0, 1), 0u);  // not read yet
    GdiDc* screen = Gdi_GetDesktopDC();
    GdiRecOptions o = GdiRec_DefaultOptions("t");
    o.pixels = 1;
    o.width = 2;
    o.height = 2;
    GdiDc* target = GdiRec_CreateDc(&o);
    Gdi_BitBlt(target, 0, 0, 2, 2, memory, 0, 0, kRopSrcCopy);
    // Colours are 0x00BBGGRR, so 0xFF0000 is the blue written through data. The red checked next
    // shows that taking up the bits kept the earlier drawing.
    EXPECT_EQ(GdiRec_Pixel(target, 0, 1), 0xFF0000u) << bits;
    EXPECT_EQ(GdiRec_Pixel(target, 0, 0), 0x0000FFu) << bits;
    Gdi_DeleteDC(target);
    Gdi_ReleaseDesktopDC(screen);
    Gdi_SelectObject(memory, old);
    Gdi_DeleteObject(section);
    Gdi_DeleteDC(memory);
  }
  EXPECT_EQ(Gdi_CreateDIBSection(nullptr, 2, 2, 8, nullptr), nullptr);
}

TEST(DibPrintTest, BitmapsPrintOnlyOnDevicesThatStretch) {
  const uint32_t picture[4] = {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF};
  const std::vector<uint8_t> source = DibBuilder::Info(2, 2, 24).Pixels(picture).Bytes();
  GdiObject* bitmap = Dib_ToBitmap(source.data(), source.size());
  for (int32_t stretches = 0; stretches < 2; ++stretches) {
    GdiRecOptions o = GdiRec_DefaultOptions("printer");
    o.kind = kGdiDcPrinter;
    o.pixels = 1;
    o.width = 8;
    o.height = 8;
    // The two passes differ only in this capability, so it alone decides between printing and
    // refusal.
    o.rasterCaps = stretches ? kRcStretchBlt : kRcBitBlt;
    GdiDc* printer = GdiRec_CreateDc(&o);
    const ErrorCode status =
        Dib_StretchToDevice(printer, 2, 2, 4, 4, 0, 0, 2, 2, bitmap, kRopSrcCopy);
    EXPECT_EQ(status, stretches ? kErrNone : kErrNotPossible);
    // The target covers 2 to 5 on both axes, since 2 + 4 - 1 = 5, so (5, 5) is its last pixel and
    // shows that the 2 x 2 picture was stretched. On refusal the paper stays white.
    EXPECT_EQ(GdiRec_Pixel(printer, 5, 5), stretches ? 0x0000FFu : 0xFFFFFFu);
    EXPECT_EQ(GdiRec_Drawing(printer).size(), stretches ? 1u : 0u);
    Gdi_DeleteDC(printer);
  }
  Gdi_DeleteObject(bitmap);
}

}  // namespace
