// A small raster DC for pixel tests: a white surface (16 x 16 unless a test
// asks for another size) drawn through the raster backend with the
// fixed-metric font engine, and the pixels shown as rows of letters so that
// expected pictures read as pictures:
//   '.' white  '#' black  'R' red  'G' green  'B' blue
//   'C' cyan   'M' magenta  'Y' yellow  '?' anything else
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_font_engine.h"
#include "platform/gdi/gdi_raster_qt.h"

constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kBlack = 0x000000;
constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kGreen = 0x00FF00;
constexpr ColorRef kBlue = 0xFF0000;
constexpr ColorRef kCyan = 0xFFFF00;
constexpr ColorRef kMagenta = 0xFF00FF;
constexpr ColorRef kYellow = 0x00FFFF;

inline char LetterOf(ColorRef c) {
  switch (c & 0xFFFFFF) {
    case kWhite:
      return '.';
    case kBlack:
      return '#';
    case kRed:
      return 'R';
    case kGreen:
      return 'G';
    case kBlue:
      return 'B';
    case kCyan:
      return 'C';
    case kMagenta:
      return 'M';
    case kYellow:
      return 'Y';
    default:
      return '?';
  }
}

class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(16, 16); }
  void TearDown() override { Release(); }

  void Reset(int32_t width, int32_t height) {
    Release();
    surface = Gdi_CreateBitmap(width, height, 1, 32, nullptr);
    GdiRasterOptions options = GdiRaster_DefaultOptions("test");
    options.fontEngine = GdiFixedFont_Engine();
    dc = GdiRaster_CreateDc(surface, &options);
    Fill(kWhite);
  }

  void Release() {
    if (dc) {
      while (Gdi_SaveDepth(dc) > 0) Gdi_RestoreDC(dc, -1);
      Gdi_DeleteObject(Gdi_SelectObject(dc, Gdi_GetStockObject(kStockBlackPen)));
      Gdi_DeleteObject(Gdi_SelectObject(dc, Gdi_GetStockObject(kStockWhiteBrush)));
    }
    Gdi_DeleteDC(dc);
    Gdi_DeleteObject(surface);
    dc = nullptr;
    surface = nullptr;
  }

  void Fill(ColorRef c) { FillArea(0, 0, Width(), Height(), c); }
  // Paints pixels directly (not through the DC).
  void FillArea(int32_t left, int32_t top, int32_t right, int32_t bottom, ColorRef c) {
    QImage image = GdiRaster_Image(surface);
    for (int32_t y = top; y < bottom; ++y) {
      for (int32_t x = left; x < right; ++x) {
        image.setPixel(x, y, 0xFF000000 | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
      }
    }
  }

  int32_t Width() const { return GdiRaster_Image(surface).width(); }
  int32_t Height() const { return GdiRaster_Image(surface).height(); }

  ColorRef Pixel(int32_t x, int32_t y) const {
    const QRgb p = GdiRaster_Image(surface).pixel(x, y);
    return static_cast<ColorRef>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
  }

  // Rows top to bottom of the area (the whole surface by default).
  std::vector<std::string> Picture(int32_t left = 0, int32_t top = 0, int32_t right = -1,
                                   int32_t bottom = -1) const {
    if (right < 0) right = Width();
    if (bottom < 0) bottom = Height();
    std::vector<std::string> rows;
    for (int32_t y = top; y < bottom; ++y) {
      std::string row;
      for (int32_t x = left; x < right; ++x) row.push_back(LetterOf(Pixel(x, y)));
      rows.push_back(row);
    }
    return rows;
  }

  // Number of pixels of a colour.
  int32_t Count(ColorRef c) const {
    int32_t n = 0;
    for (int32_t y = 0; y < Height(); ++y) {
      for (int32_t x = 0; x < Width(); ++x) n += Pixel(x, y) == c;
    }
    return n;
  }

  // Selects a new pen (or brush), deleting the previous one made here.
  void Pen(int32_t style, int32_t width, ColorRef color) {
    GdiObject* pen = Gdi_CreatePen(style, width, color);
    Gdi_DeleteObject(Gdi_SelectObject(dc, pen));
  }
  void Brush(GdiObject* brush) { Gdi_DeleteObject(Gdi_SelectObject(dc, brush)); }
  void NullPen() { Gdi_DeleteObject(Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullPen))); }
  void NullBrush() { Gdi_DeleteObject(Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush))); }

  GdiObject* surface = nullptr;
  GdiDc* dc = nullptr;
};
