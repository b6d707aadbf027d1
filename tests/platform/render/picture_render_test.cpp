// Pictures on a recording DC with pixels: the image on the page, dimmed or
// faded through the dither mask, its frame and handles, the placeholder of a
// picture without an image, and the fallbacks.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/kinds/picture_data.h"
#include "platform/render/picture_render.h"
#include "platform/render/renderers.h"
#include "tests/platform/gdi/dib_builder.h"
#include "tests/platform/render/render_fixture.h"

namespace {

using Lines = std::vector<std::string>;

constexpr ColorRef kTeal = 0x808000;  // red 0, green 128, blue 128

// The cells the Part's walk sets at a level (its own statement of the walk:
// x runs through the powers of 12 modulo 67, the first `level` of every 20
// steps set cell x - 1 when it is below 64).
std::vector<int32_t> WalkCells(int32_t level) {
  std::vector<int32_t> cells;
  int32_t x = 1;
  for (int32_t step = 0; step < 66; ++step) {
    if (x - 1 < 64 && step % 20 < level) cells.push_back(x - 1);
    x = 12 * x % 67;
  }
  return cells;
}

class PictureRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    MakeContext(1, 32, 32);
    picture = New<PictureObject>(kKindPicture, kClassPicture, kWhite);
    picture->header.bounds = {8, 8, 24, 24};
    picture->header.type = kTypeFree;
    std::vector<uint32_t> colors(16 * 16, kTeal);
    const std::vector<uint8_t> dib = DibBuilder::Info(16, 16, 24).Pixels(colors.data()).Bytes();
    picture->dib = PictureBlock_New(dib.data(), dib.size());
  }
  void TearDown() override {
    Render_FreePictureData(picture);
    RenderTest::TearDown();
  }

  void Paint(ColorRef background) {
    SetBackground(background);
    const GdiRect all = {0, 0, 32, 32};
    GdiObject* brush = Gdi_CreateSolidBrush(background);
    Gdi_FillRect(dc, &all, brush);
    Gdi_DeleteObject(brush);
    Clear();
  }

  Lines Draw(KindDrawFn slot) {
    GdiBalance balance(dc);
    slot(&context, &picture->header);
    EXPECT_TRUE(balance.Check());
    return Drawn();
  }

  ColorRef At(int32_t x, int32_t y) const { return GdiRec_Pixel(dc, x, y) & 0xFFFFFF; }

  // Pixels of the picture's bounds that show the image.
  int32_t ImagePixels() const {
    int32_t n = 0;
    for (int32_t y = 8; y < 24; ++y) {
      for (int32_t x = 8; x < 24; ++x) n += At(x, y) == kTeal;
    }
    return n;
  }

  PictureObject* picture = nullptr;
};

TEST_F(PictureRenderTest, DitherMaskCells) {
  std::vector<int32_t> first = WalkCells(1);
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<int32_t>{0, 22, 39, 59}));
  // Cells 64 and 65 of the walk are left out, so even level 19 sets fewer
  // than 63 cells.
  struct Case {
    int32_t level;
    int32_t set;
  } cases[] = {{0, 0}, {1, 4}, {10, 35}, {19, 61}, {20, 64}};
  for (const Case& k : cases) {
    uint8_t rows[8];
    Render_DitherMaskRows(k.level, rows);
    int32_t set = 0;
    for (int32_t cell = 0; cell < 64; ++cell) set += (rows[cell / 8] >> (cell % 8)) & 1;
    EXPECT_EQ(set, k.set) << k.level;
    for (int32_t cell : WalkCells(k.level)) {
      EXPECT_TRUE((rows[cell / 8] >> (cell % 8)) & 1) << k.level << " " << cell;
    }
  }
}

// Set cells of the mask leave the page untouched: the cell of device pixel
// (x, y) is bit 7 - (x mod 8) of row y mod 8, the mask aligned to the page.
TEST_F(PictureRenderTest, DimmedAndFadingPicturesThroughTheMask) {
  struct Case {
    const char* what;
    uint8_t state;
    int32_t fadeLevel;
    int32_t maskLevel;  // -1: nothing drawn
  } cases[] = {
      {"plain", 0, 0, 0},
      {"dimmed", kRenderDimmed, 0, 10},
      {"fading at 1", kRenderFading, 1, 1},
      {"fading at 20", kRenderFading, 20, -1},
      {"fading and dimmed", kRenderFading | kRenderDimmed, 5, 5},
  };
  for (const ColorRef page : {kWhite, kBlack}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.what) + (page == kWhite ? " on white" : " on black"));
      Paint(page);
      picture->header.colourState = k.state;
      Render_SetFadeLevel(k.fadeLevel);
      Draw(Render_DrawPicture);
      uint8_t rows[8] = {};
      if (k.maskLevel > 0) Render_DitherMaskRows(k.maskLevel, rows);
      for (int32_t y = 8; y < 24; ++y) {
        for (int32_t x = 8; x < 24; ++x) {
          const bool untouched = k.maskLevel < 0 || ((rows[y % 8] >> (7 - x % 8)) & 1);
          ASSERT_EQ(At(x, y), untouched ? page : kTeal) << x << "," << y;
        }
      }
      EXPECT_EQ(At(7, 8), page);
      EXPECT_EQ(At(24, 23), page);
    }
  }
  // Dimmed, 35 of every 64 pixels keep the page.
  Paint(kWhite);
  picture->header.colourState = kRenderDimmed;
  Draw(Render_DrawPicture);
  EXPECT_EQ(ImagePixels(), 4 * (64 - 35));
}

TEST_F(PictureRenderTest, FrameAndHandles) {
  Paint(kWhite);
  const Lines plain = Draw(Render_DrawPicture);
  ASSERT_EQ(plain.size(), 3u);  // in memory: fill and image; the copy; no frame
  EXPECT_EQ(plain.back(), "BitBlt(8,8,16,16,memory,0,0,008800c6)");
  Clear();
  // Selected: a 5-pixel highlight frame inside the bounds, the handles of a
  // free picture punched into it in the page background.
  const Lines selected = Draw(Render_DrawPictureSelected);
  ASSERT_EQ(selected.size(), 6u);
  EXPECT_EQ(selected[3], "Rectangle(8,8,24,24) pen=INSIDEFRAME/5/ff00ff brush=NULL rop=COPYPEN");
  EXPECT_EQ(selected[4], "FillRect(9,9,12,12) brush=SOLID/ffffff");
  EXPECT_EQ(selected[5], "FillRect(20,20,23,23) brush=SOLID/ffffff");
  // Hot: 7 pixels of the hot colour, also without the selection.
  Clear();
  picture->header.colourState = kRenderHot;
  EXPECT_EQ(Draw(Render_DrawPicture).back(),
            "Rectangle(8,8,24,24) pen=INSIDEFRAME/7/ff0000 brush=NULL rop=COPYPEN");
  // A picture between two points has no handle of its own.
  Clear();
  picture->header.colourState = 0;
  picture->header.type = kTypePictureBetweenPoints;
  EXPECT_EQ(Draw(Render_DrawPictureSelected).size(), 4u);
}

TEST_F(PictureRenderTest, WithoutAnImageAndWithoutMemory) {
  // No image: a crossed box in the hot colour.
  Render_FreePictureData(picture);
  Paint(kWhite);
  Lines drawn = Draw(Render_DrawPicture);
  EXPECT_EQ(Lines(drawn.begin() + 1, drawn.begin() + 5),
            (Lines{"memory: FillRect(0,0,16,16) brush=SOLID/ffffff",
                   "memory: FrameRect(0,0,16,16) brush=SOLID/ff0000",
                   "memory: Polyline(0,0 16,16) pen=SOLID/1/ff0000 rop=COPYPEN",
                   "memory: Polyline(16,0 0,16) pen=SOLID/1/ff0000 rop=COPYPEN"}));

  // No memory for the bitmap: the image goes straight to the page, undimmed.
  std::vector<uint32_t> colors(4, kTeal);
  const std::vector<uint8_t> dib = DibBuilder::Info(2, 2, 24).Pixels(colors.data()).Bytes();
  picture->dib = PictureBlock_New(dib.data(), dib.size());
  picture->header.colourState = kRenderDimmed;
  Paint(kWhite);
  Mem_TestFailCalls(1, 1);  // the memory DC
  Render_DrawPicture(&context, &picture->header);
  Mem_TestFailReset();
  EXPECT_EQ(Drawn(), (Lines{"StretchDIBits(8,8,24,24,0,0,2,2,2x2x24,00cc0020)"}));
  EXPECT_EQ(ImagePixels(), 256);
}

// A metafile cannot be played yet: its preview stands in for it, and
// without one its place is framed.
TEST_F(PictureRenderTest, MetafilesShowTheirPreviewOrTheirFrame) {
  PictureBlock* dib = Picture_Dib(picture);
  picture->dib = nullptr;
  picture->metafile = PictureBlock_New(nullptr, 100);
  Paint(kWhite);
  Lines drawn = Draw(Render_DrawPicture);
  EXPECT_EQ(drawn.back(), "FrameRect(8,8,24,24) brush=SOLID/ff0000");
  EXPECT_EQ(ImagePixels(), 0);
  Picture_Metafile(picture)->preview = dib;
  Paint(kWhite);
  Draw(Render_DrawPicture);
  EXPECT_EQ(ImagePixels(), 256);
}

}  // namespace
