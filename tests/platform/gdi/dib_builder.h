// Packed DIBs made to order for tests (and the fuzz seeds): headers of each
// kind, colour tables, bit fields, run lengths, pixels from colours, and
// damaged copies (a field changed, the block cut short).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// Each factory sets header_, and masks_ or rle_ where needed, before it calls Start, which sizes
// and zeroes the block and writes the header. Pixels, Palette and Colors then write into that
// block in place and return the builder for chaining. With32, With16 and Cut work on copies, so
// one good DIB can serve many damaged cases.
class DibBuilder {
 public:
  // A 40-byte header, or with bit fields headers of 40 (masks after it),
  // 52, 56, 108 or 124 bytes (masks inside).
  static DibBuilder Info(int32_t width, int32_t height, int32_t bits, uint32_t colorsUsed = 0) {
    DibBuilder b;
    b.header_ = 40;
    b.Start(width, height, bits, 0, colorsUsed);
    return b;
  }
  static DibBuilder Fields(int32_t width, int32_t height, int32_t bits, uint32_t red,
                           uint32_t green, uint32_t blue, uint32_t headerSize = 40) {
    DibBuilder b;
    b.header_ = headerSize;
    b.masks_[0] = red;
    b.masks_[1] = green;
    b.masks_[2] = blue;
    b.Start(width, height, bits, 3, 0);
    return b;
  }
  static DibBuilder Core(int32_t width, int32_t height, int32_t bits) {
    DibBuilder b;
    b.header_ = 12;
    b.Start(width, height, bits, 0, 0);
    return b;
  }
  // 8 bits per pixel, run-length data as given.
  static DibBuilder Rle8(int32_t width, int32_t height, std::vector<uint8_t> data) {
    DibBuilder b;
    b.header_ = 40;
    b.rle_ = std::move(data);
    b.Start(width, height, 8, 1, 0);
    return b;
  }

  // Rows from colours (0x00BBGGRR), top row first, for 16, 24 and 32 bits.
  DibBuilder& Pixels(const uint32_t* colors) {
    for (int32_t y = 0; y < height_; ++y) {
      for (int32_t x = 0; x < width_; ++x) SetPixel(x, y, colors[y * width_ + x]);
    }
    return *this;
  }
  // A colour table holding each pixel's colour, and the rows as indexes.
  DibBuilder& Palette(const uint32_t* colors) {
    // Pixel i gets entry i, so equal colours take separate entries. The table needs width times
    // height of them, such as 6 for a 3 x 2 picture.
    for (int32_t i = 0; i < width_ * height_; ++i) SetColor(i, colors[i]);
    for (int32_t y = 0; y < height_; ++y) {
      for (int32_t x = 0; x < width_; ++x) SetIndex(x, y, uint32_t(y * width_ + x));
    }
    return *this;
  }
  // Colour table entries 0, 1, ... from colours.
  DibBuilder& Colors(const uint32_t* colors, int32_t count = 6) {
    for (int32_t i = 0; i < count; ++i) SetColor(i, colors[i]);
    return *this;
  }

  std::vector<uint8_t> Bytes() const { return bytes_; }
  std::vector<uint8_t> Cut(size_t size) const {
    std::vector<uint8_t> b = bytes_;
    b.resize(std::min(size, b.size()));
    return b;
  }
  // Writes the low byte first; at + 3 must lie inside the block. The layout fields keep their old
  // values, so a changed width or height does not move the rows.
  DibBuilder With32(size_t at, uint32_t v) const {
    DibBuilder b = *this;
    for (int i = 0; i < 4; ++i) b.bytes_[at + i] = uint8_t(v >> (8 * i));
    return b;
  }
  DibBuilder With16(size_t at, uint32_t v) const {
    DibBuilder b = *this;
    b.bytes_[at] = uint8_t(v);
    b.bytes_[at + 1] = uint8_t(v >> 8);
    return b;
  }
  operator std::vector<uint8_t>() const { return bytes_; }

 private:
  void Put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = uint8_t(v >> (8 * i));
  }
  void Put16(size_t at, uint32_t v) {
    bytes_[at] = uint8_t(v);
    bytes_[at + 1] = uint8_t(v >> 8);
  }

  void Start(int32_t width, int32_t height, int32_t bits, uint32_t compression,
             uint32_t colorsUsed) {
    width_ = width;
    height_ = height < 0 ? -height : height;
    topDown_ = height < 0;
    bits_ = bits;
    core_ = header_ == 12;
    entry_ = core_ ? 3 : 4;
    // A count of 0 stands for the full table: 256 entries at 8 bits, 2 at 1 bit. Above 8 bits
    // there is no table, whatever colorsUsed says.
    colors_ = bits <= 8 ? (colorsUsed ? colorsUsed : 1u << bits) : 0;
    // Masks take 12 extra bytes after a 40-byte header; in the larger ones offset 40 lies inside
    // the header.
    const size_t masks = (compression == 3 && header_ == 40) ? 12 : 0;
    colorAt_ = header_ + masks;
    bitsAt_ = colorAt_ + colors_ * entry_;
    // Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, rounded up to 3 words, or 12
    // bytes.
    stride_ = ((bits * width + 31) / 32) * 4;
    const size_t image = rle_.empty() ? stride_ * size_t(height_) : rle_.size();
    bytes_.assign(bitsAt_ + image, 0);
    Put32(0, header_);
    if (core_) {
      Put16(4, uint32_t(width));
      Put16(6, uint32_t(height));
      Put16(8, 1);
      Put16(10, uint32_t(bits));
    } else {
      Put32(4, uint32_t(width));
      // The signed height goes in, not height_, because its sign is what marks a top-down DIB.
      Put32(8, uint32_t(height));
      Put16(12, 1);
      Put16(14, uint32_t(bits));
      Put32(16, compression);
      Put32(20, uint32_t(image));
      Put32(32, colorsUsed);
      if (compression == 3) {
        for (int i = 0; i < 3; ++i) Put32(40 + 4 * i, masks_[i]);
      }
    }
    if (!rle_.empty()) std::memcpy(bytes_.data() + bitsAt_, rle_.data(), rle_.size());
  }

  // y counts from the top of the picture; in a bottom-up DIB of 2 rows, row 0 is stored second.
  size_t RowAt(int32_t y) const {
    return bitsAt_ + size_t(topDown_ ? y : height_ - 1 - y) * stride_;
  }

  // Scales 0..255 to the width of the mask, rounding to nearest, and moves it into place. With
  // mask 0xF800, 128 becomes (128 * 31 + 127) / 255 = 16, then 0x8000. The mask must not be 0, or
  // the loop would not end, and its bits must be adjacent.
  static uint32_t Scale(uint32_t v8, uint32_t mask) {
    int shift = 0;
    while (!(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    return ((v8 * mask + 127) / 255) << shift;
  }

  void SetPixel(int32_t x, int32_t y, uint32_t c) {
    const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    uint8_t* p = bytes_.data() + RowAt(y);
    if (bits_ == 24) {
      p[3 * x] = uint8_t(b);
      p[3 * x + 1] = uint8_t(g);
      p[3 * x + 2] = uint8_t(r);
      return;
    }
    uint32_t v;
    if (masks_[0]) {
      v = Scale(r, masks_[0]) | Scale(g, masks_[1]) | Scale(b, masks_[2]);
    } else if (bits_ == 16) {
      v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    } else {
      v = (r << 16) | (g << 8) | b;
    }
    for (int i = 0; i < bits_ / 8; ++i) p[(bits_ / 8) * x + i] = uint8_t(v >> (8 * i));
  }

  void SetColor(int32_t i, uint32_t c) {
    if (uint32_t(i) >= colors_) return;  // the table is full
    // Entries store blue, green, red; the fourth byte, where there is one, stays 0 from Start.
    uint8_t* e = bytes_.data() + colorAt_ + size_t(i) * entry_;
    e[0] = uint8_t(c >> 16);
    e[1] = uint8_t(c >> 8);
    e[2] = uint8_t(c);
  }

  void SetIndex(int32_t x, int32_t y, uint32_t index) {
    uint8_t* p = bytes_.data() + RowAt(y);
    if (bits_ == 8) {
      p[x] = uint8_t(index);
    } else if (bits_ == 4) {
      // The left pixel of a pair sits in the high half. Or-ing relies on the zeroed block, so a
      // second index for the same pixel would mix with the first.
      p[x / 2] |= uint8_t((x & 1) ? index : index << 4);
    } else {
      if (index) p[x / 8] |= uint8_t(0x80 >> (x & 7));
    }
  }

  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> rle_;
  uint32_t masks_[3] = {};
  uint32_t header_ = 40;
  int32_t width_ = 0, height_ = 0, bits_ = 0;
  bool topDown_ = false, core_ = false;
  uint32_t colors_ = 0, entry_ = 4;
  size_t colorAt_ = 0, bitsAt_ = 0, stride_ = 0;
};
