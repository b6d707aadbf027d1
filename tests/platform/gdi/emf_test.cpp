// Enhanced metafiles: what the metafile DC records, the check of metafiles
// from outside, and playing them back through the drawing layer (onto the
// recording backend, whose log shows each call with its state).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "docio/codec.h"
#include "engine/base/mem.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_dib.h"
#include "platform/gdi/gdi_recording.h"
#include "platform/gdi/wmf.h"
#include "tests/engine/kinds/emf_builder.h"
#include "tests/platform/gdi/dib_builder.h"

namespace {

// A 640 x 480 reference device of 169 x 127 mm (96 pixels per inch).
EmfWriterSetup Setup() {
  EmfWriterSetup s{};
  s.reference = {kDtRasDisplay, 169, 127, 640, 480, 32, 96, 96, kLcStyled, kRcBitBlt};
  s.frame = {0, 0, 5281, 3969};  // 200 x 150 pixels
  s.bounds = {0, 0, 199, 149};
  s.description = "Trivarium\0Clip\0";
  s.descriptionLength = 16;
  return s;
}

std::vector<uint8_t> Close(GdiDc* dc) {
  uint8_t* bytes = nullptr;
  size_t size = 0;
  EXPECT_EQ(GdiEmf_Close(dc, &bytes, &size), 1);
  std::vector<uint8_t> out(bytes, bytes + size);
  Mem_Free(bytes);
  return out;
}

// The record types in order.
std::vector<uint32_t> Types(const std::vector<uint8_t>& emf) {
  std::vector<uint32_t> out;
  for (size_t at = 0; at + 8 <= emf.size(); at += Codec_GetU32(&emf[at + 4])) {
    out.push_back(Codec_GetU32(&emf[at]));
    if (Codec_GetU32(&emf[at + 4]) == 0) break;
  }
  return out;
}

// A small picture: a red rectangle with a thick blue pen, a polyline, an
// ellipse with a hatched brush, a text, drawn at twice the logical scale.
std::vector<uint8_t> Picture() {
  const EmfWriterSetup s = Setup();
  GdiDc* dc = GdiEmf_CreateDc(&s);
  EXPECT_NE(dc, nullptr);
  GdiObject* pen = Gdi_CreatePen(kPsSolid, 3, 0xFF0000);
  GdiObject* brush = Gdi_CreateSolidBrush(0x0000FF);
  GdiObject* oldPen = Gdi_SelectObject(dc, pen);
  GdiObject* oldBrush = Gdi_SelectObject(dc, brush);
  Gdi_Rectangle(dc, 10, 20, 60, 50);
  const GdiPoint line[3] = {{5, 5}, {100, 5}, {100, 80}};
  Gdi_Polyline(dc, line, 3);
  GdiObject* hatch = Gdi_CreateHatchBrush(kHsCross, 0x00FF00);
  Gdi_SelectObject(dc, hatch);
  Gdi_Ellipse(dc, 120, 60, 180, 120);
  Gdi_SetTextColor(dc, 0x008000);
  Gdi_SetBkMode(dc, kBkTransparent);
  Gdi_TextOut(dc, 20, 100, "\xe1\xe2 ab", 5);  // Greek alpha, beta
  const uint8_t group[8] = {'G', 'D', 'I', 'C', 3, 0, 0, 0};
  EXPECT_EQ(GdiEmf_Comment(dc, group, sizeof group), 1);
  Gdi_SelectObject(dc, oldPen);
  Gdi_SelectObject(dc, oldBrush);
  Gdi_DeleteObject(pen);
  Gdi_DeleteObject(brush);
  Gdi_DeleteObject(hatch);
  return Close(dc);
}

TEST(EmfWriterTest, RecordsEachShapeWithTheObjectsItNeeds) {
  const int32_t objects = Gdi_LiveObjectCount(), dcs = Gdi_LiveDcCount();
  const std::vector<uint8_t> emf = Picture();
  EmfHeaderInfo info{};
  ASSERT_EQ(Emf_CheckBytes(emf.data(), emf.size(), &info), 1);
  EXPECT_EQ(info.frameRight, 5281);
  EXPECT_EQ(info.records, Types(emf).size());
  // The description: "Trivarium", NUL, "Clip", NUL, NUL in UTF-16.
  ASSERT_EQ(Codec_GetU32(&emf[60]), 16u);
  const uint32_t offDesc = Codec_GetU32(&emf[64]);
  EXPECT_EQ(Codec_GetU16(&emf[offDesc]), 'T');
  EXPECT_EQ(Codec_GetU16(&emf[offDesc + 2 * 10]), 'C');
  EXPECT_EQ(Codec_GetU16(&emf[offDesc + 2 * 15]), 0);

  const std::vector<uint32_t> types = Types(emf);
  auto count = [&](uint32_t t) { return std::count(types.begin(), types.end(), t); };
  EXPECT_EQ(types.front(), 1u);  // header
  EXPECT_EQ(types.back(), 14u);  // end of file
  EXPECT_EQ(count(43), 1);       // rectangle
  EXPECT_EQ(count(4), 1);        // polyline
  EXPECT_EQ(count(42), 1);       // ellipse
  EXPECT_EQ(count(84), 1);       // text
  EXPECT_EQ(count(70), 1);       // the comment
  EXPECT_EQ(count(82), 1);       // one font
  // The rectangle and the polyline share their pen: pens are written when
  // they change, not before every shape.
  EXPECT_EQ(count(38), 1);
  // Every object made is deleted again.
  EXPECT_EQ(count(40), count(38) + count(39) + count(82));
  EXPECT_EQ(Gdi_LiveObjectCount(), objects);
  EXPECT_EQ(Gdi_LiveDcCount(), dcs);
}

TEST(EmfPlayerTest, PlaysTheRecordsIntoTheRectangle) {
  const std::vector<uint8_t> emf = Picture();
  const int32_t objects = Gdi_LiveObjectCount();
  GdiRecOptions o = GdiRec_DefaultOptions("view");
  GdiDc* view = GdiRec_CreateDc(&o);
  // Twice the picture's own size, moved by (10, 10).
  const GdiRect rect = {10, 10, 410, 310};
  ASSERT_EQ(Emf_Play(view, emf.data(), emf.size(), &rect), 1);
  const std::vector<std::string> drawn = GdiRec_Drawing(view);
  auto has = [&](const std::string& start) {
    for (const std::string& line : drawn) {
      if (line.rfind(start, 0) == 0) return line;
    }
    return std::string();
  };
  // Logical units of the picture are its reference pixels, mapped by the
  // player's window and viewport.
  EXPECT_NE(has("Rectangle(10,20,60,50)").find("pen=SOLID/3/0000ff"), std::string::npos)
      << has("Rectangle");
  EXPECT_NE(has("Polyline(5,5 100,5 100,80)"), "");
  EXPECT_NE(has("Ellipse(120,60,180,120)").find("HATCH"), std::string::npos) << has("Ellipse");
  EXPECT_NE(has("TextOut(").find("\xe1\xe2 ab"), std::string::npos) << has("TextOut");
  GdiPoint corner = {10, 20};
  // The player's mapping is gone afterwards: the view's own state is back.
  Gdi_LPtoDP(view, &corner, 1);
  EXPECT_EQ(corner.x, 10);
  EXPECT_EQ(Gdi_SaveDepth(view), 0);
  EXPECT_EQ(Gdi_GetMapMode(view), kMmText);
  Gdi_DeleteDC(view);
  EXPECT_EQ(Gdi_LiveObjectCount(), objects);
}

// What the metafile DC records of an image, a pattern fill and a text in a
// box plays back as the same calls. With TRV_METAFILE_SEED_DIR set the
// metafile is written there too (a seed of the metafile reader's fuzz
// target).
// A pattern fill, an image and a text in a box, recorded by the metafile DC.
std::vector<uint8_t> ImagePatternText() {
  const EmfWriterSetup s = ::Setup();
  GdiDc* dc = GdiEmf_CreateDc(&s);
  EXPECT_NE(dc, nullptr);
  GdiObject* tile = Gdi_CreateBitmap(8, 8, 1, 32, nullptr);
  GdiObject* pattern = Gdi_CreatePatternBrush(tile);
  EXPECT_NE(pattern, nullptr);
  const GdiRect box = {10, 10, 60, 40};
  Gdi_FillRect(dc, &box, pattern);
  const uint32_t colors[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                              0x000000, 0x808080, 0xFFFF00, 0x00FFFF};
  const std::vector<uint8_t> dib = DibBuilder::Info(4, 2, 24).Pixels(colors).Bytes();
  EXPECT_GT(Gdi_StretchDIBits(dc, 80, 10, 40, 20, 0, 0, 4, 2, dib.data(), dib.size(), kRopSrcCopy),
            0);
  GdiRect text = {20, 100, 120, 130};
  Gdi_SetTextColor(dc, 0x800000);
  Gdi_DrawText(dc, "\xe1 box", 5, &text, kDtNoPrefix | kDtSingleLine);
  const std::vector<uint8_t> emf = Close(dc);
  Gdi_DeleteObject(pattern);
  Gdi_DeleteObject(tile);
  return emf;
}

TEST(EmfPlayerTest, PlaysTheImagesPatternFillsAndBoxedTextItRecorded) {
  const std::vector<uint8_t> emf = ImagePatternText();
  ASSERT_EQ(Emf_CheckBytes(emf.data(), emf.size(), nullptr), 1);
  const std::vector<uint32_t> types = Types(emf);
  auto count = [&](uint32_t t) { return std::count(types.begin(), types.end(), t); };
  EXPECT_EQ(count(94), 1);  // the pattern brush
  EXPECT_EQ(count(81), 1);  // the image
  EXPECT_EQ(count(84), 1);  // the text
  if (const char* dir = std::getenv("TRV_METAFILE_SEED_DIR")) {
    if (FILE* f = std::fopen((std::string(dir) + "/image_pattern_text.emf").c_str(), "wb")) {
      std::fwrite(emf.data(), 1, emf.size(), f);
      std::fclose(f);
    }
  }

  GdiRecOptions o = GdiRec_DefaultOptions("view");
  GdiDc* view = GdiRec_CreateDc(&o);
  const GdiRect all = {0, 0, 200, 150};
  ASSERT_EQ(Emf_Play(view, emf.data(), emf.size(), &all), 1);
  const std::vector<std::string> drawn = GdiRec_Drawing(view);
  Gdi_DeleteDC(view);
  ASSERT_EQ(drawn.size(), 4u);
  // The fill with the pattern (a rectangle without pen covers the box), the
  // image onto its rectangle, the text box's opaque background and the text
  // in its colour with the Greek byte back.
  EXPECT_EQ(drawn[0], "Rectangle(10,10,61,41) pen=NULL brush=PATTERN/COLOR rop=COPYPEN");
  EXPECT_EQ(drawn[1], "StretchDIBits(80,10,120,30,0,0,4,2,4x2x24,00cc0020)");
  EXPECT_EQ(drawn[2].rfind("Rectangle(20,100,", 0), 0u) << drawn[2];
  EXPECT_NE(drawn[2].find("brush=SOLID/ffffff"), std::string::npos) << drawn[2];
  EXPECT_EQ(drawn[3].rfind("TextOut(20,113,\"\xe1 box\")", 0), 0u) << drawn[3];
  EXPECT_NE(drawn[3].find("color=000080"), std::string::npos) << drawn[3];
}

// The Windows-metafile converter takes an image only when its header lies
// inside its part of the record: a pattern brush whose header size is 0 (so
// that the check does not read it) made the record builder read past the
// metafile. The damaged image is left out; the rest converts.
TEST(WmfConvertTest, AnImageWhoseHeaderIsNotInItsRecordIsLeftOut) {
  constexpr uint16_t kWmfPatternBrush = 0x0142, kWmfStretchDib = 0x0F43;
  struct Case {
    uint32_t record;  // the enhanced record damaged
    size_t field;     // the field set
    uint32_t value;
    uint16_t left;  // the Windows-metafile record then left out
    uint16_t kept;
  } cases[] = {
      {94, 20, 0, kWmfPatternBrush, kWmfStretchDib},   // no header
      {94, 20, 12, kWmfPatternBrush, kWmfStretchDib},  // less than a header
      {81, 52, 12, kWmfStretchDib, kWmfPatternBrush},
  };
  auto functions = [](const uint8_t* wmf, size_t size) {
    std::vector<uint16_t> out;
    for (size_t at = 18; at + 6 <= size && Codec_GetU32(wmf + at) >= 3;
         at += 2 * size_t(Codec_GetU32(wmf + at)))
      out.push_back(Codec_GetU16(wmf + at + 4));
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.record << " at " << c.field << " = " << c.value);
    std::vector<uint8_t> emf = ImagePatternText();
    bool damaged = false;
    for (size_t at = 0; at + 8 <= emf.size(); at += Codec_GetU32(&emf[at + 4])) {
      if (Codec_GetU32(&emf[at]) != c.record) continue;
      Codec_PutU32(&emf[at + c.field], c.value);
      damaged = true;
    }
    ASSERT_TRUE(damaged);
    EXPECT_EQ(Emf_CheckBytes(emf.data(), emf.size(), nullptr), 1);
    uint8_t* wmf = nullptr;
    size_t size = 0;
    ASSERT_EQ(Wmf_FromEmf(emf.data(), emf.size(), 0, 0, 200, 150, &wmf, &size), kErrNone);
    const std::vector<uint16_t> f = functions(wmf, size);
    Mem_Free(wmf);
    EXPECT_EQ(std::count(f.begin(), f.end(), c.left), 0);
    EXPECT_EQ(std::count(f.begin(), f.end(), c.kept), 1);
  }
}

// A metafile of another program that sets its own mapping: a window of
// 1000 x 1000 units onto the 200 x 150 pixels of its frame. A pattern fill
// of 500 x 500 units covers the top-left quarter of the played rectangle.
TEST(EmfPlayerTest, FollowsThePicturesOwnMapping) {
  std::vector<uint8_t> emf = EmfBytes(5292, 3969);  // 200 x 150 pixels at 96 dpi
  emf.resize(emf.size() - 20);                      // without its end record
  auto record = [&](uint32_t type, std::vector<uint32_t> words) {
    const size_t at = emf.size();
    emf.resize(at + 8 + 4 * words.size(), 0);
    Codec_PutU32(&emf[at], type);
    Codec_PutU32(&emf[at + 4], uint32_t(8 + 4 * words.size()));
    for (size_t i = 0; i < words.size(); ++i) Codec_PutU32(&emf[at + 8 + 4 * i], words[i]);
  };
  record(17, {kMmAnisotropic});
  record(9, {1000, 1000});  // window extent
  record(11, {200, 150});   // viewport extent, reference pixels
  record(37, {0x80000000u | kStockBlackBrush});
  // Words from offset 8: bounds, destination x, y, width, height, the
  // operation, source x, y, its transform, background, usage, no bitmap.
  std::vector<uint32_t> blt(23, 0);
  blt[6] = 500;
  blt[7] = 500;
  blt[8] = kRopPatCopy;
  blt[11] = 0x3F800000;  // the source transform's identity (unused)
  blt[14] = 0x3F800000;
  record(76, blt);
  record(14, {0, 16, 20});
  Codec_PutU32(&emf[48], uint32_t(emf.size()));
  Codec_PutU16(&emf[56], 1);
  ASSERT_EQ(Emf_CheckBytes(emf.data(), emf.size(), nullptr), 1);

  GdiRecOptions o = GdiRec_DefaultOptions("view");
  o.width = 400;
  o.height = 300;
  o.pixels = 1;
  GdiDc* view = GdiRec_CreateDc(&o);
  const GdiRect rect = {0, 0, 400, 300};
  ASSERT_EQ(Emf_Play(view, emf.data(), emf.size(), &rect), 1);
  EXPECT_EQ(GdiRec_Pixel(view, 0, 0), 0u);
  EXPECT_EQ(GdiRec_Pixel(view, 199, 149), 0u);
  EXPECT_EQ(GdiRec_Pixel(view, 201, 100), 0xFFFFFFu);
  EXPECT_EQ(GdiRec_Pixel(view, 100, 151), 0xFFFFFFu);
  Gdi_DeleteDC(view);
}

// A header from outside whose millimetre size is tiny and whose frame is
// wide carries the frame past any coordinate; with a mapping of its own the
// player must still map without overflowing.
TEST(EmfPlayerTest, AFrameScaledPastTheCoordinatesIsHeld) {
  std::vector<uint8_t> emf = EmfBytes(5292, 3969);
  emf.resize(emf.size() - 20);
  auto record = [&](uint32_t type, std::vector<uint32_t> words) {
    const size_t at = emf.size();
    emf.resize(at + 8 + 4 * words.size(), 0);
    Codec_PutU32(&emf[at], type);
    Codec_PutU32(&emf[at + 4], uint32_t(8 + 4 * words.size()));
    for (size_t i = 0; i < words.size(); ++i) Codec_PutU32(&emf[at + 8 + 4 * i], words[i]);
  };
  Codec_PutU32(&emf[24], uint32_t(-(1 << 26)));  // frame, hundredths of a millimetre
  Codec_PutU32(&emf[32], uint32_t(1 << 26));
  Codec_PutU32(&emf[72], 100000);  // device pixels over one millimetre
  Codec_PutU32(&emf[80], 1);
  record(17, {kMmAnisotropic});
  record(12, {uint32_t(1 << 26), uint32_t(-(1 << 26))});  // viewport origin
  record(14, {0, 16, 20});
  Codec_PutU32(&emf[48], uint32_t(emf.size()));
  ASSERT_EQ(Emf_CheckBytes(emf.data(), emf.size(), nullptr), 1);
  GdiRecOptions o = GdiRec_DefaultOptions("view");
  GdiDc* view = GdiRec_CreateDc(&o);
  const GdiRect rect = {0, 0, 400, 300};
  EXPECT_EQ(Emf_Play(view, emf.data(), emf.size(), &rect), 1);
  Gdi_DeleteDC(view);
}

TEST(EmfCheckTest, RefusesRecordsWhoseFieldsLeaveThem) {
  const std::vector<uint8_t> good = Picture();
  ASSERT_EQ(Emf_CheckBytes(good.data(), good.size(), nullptr), 1);
  // Where the first record of a type starts.
  auto find = [&](uint32_t type) {
    for (size_t at = 0; at + 8 <= good.size(); at += Codec_GetU32(&good[at + 4])) {
      if (Codec_GetU32(&good[at]) == type) return at;
    }
    return size_t(0);
  };
  struct Case {
    const char* what;
    uint32_t type;
    size_t field;
    uint32_t value;
  } cases[] = {
      {"a polyline counting more points than it holds", 4, 24, 1000},
      {"a text whose characters lie past its record", 84, 48, 4000},
      {"a pen index at the handle count", 38, 8, 0xFFFF},
      {"a selected object past the handle table", 37, 8, 500},
      {"a stock object that does not exist", 37, 8, 0x80000040},
      {"a deleted stock object", 40, 8, 0x80000000},
      {"a second header", 43, 0, 1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    const size_t at = find(c.type);
    ASSERT_NE(at, 0u) << c.what;
    Codec_PutU32(&bad[at + c.field], c.value);
    EXPECT_EQ(Emf_CheckBytes(bad.data(), bad.size(), nullptr), 0) << c.what;
    GdiRecOptions o = GdiRec_DefaultOptions("view");
    GdiDc* view = GdiRec_CreateDc(&o);
    const GdiRect rect = {0, 0, 100, 100};
    EXPECT_EQ(Emf_Play(view, bad.data(), bad.size(), &rect), 0) << c.what;
    EXPECT_TRUE(GdiRec_Drawing(view).empty()) << c.what;
    Gdi_DeleteDC(view);
  }
  // A header that claims no handles refuses every object.
  std::vector<uint8_t> none = good;
  Codec_PutU16(&none[56], 0);
  EXPECT_EQ(Emf_CheckBytes(none.data(), none.size(), nullptr), 0);
  // The smallest metafile, header and end only, is accepted.
  const std::vector<uint8_t> empty = EmfBytes(100, 100);
  EXPECT_EQ(Emf_CheckBytes(empty.data(), empty.size(), nullptr), 1);
}

}  // namespace
