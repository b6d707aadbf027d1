// Packed DIBs: validation, conversion to and from bitmaps, and DIB sections.
#include "platform/gdi/gdi_dib.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/mem.h"
#include "platform/gdi/gdi_backend.h"
#include "platform/gdi/gdi_objects_internal.h"

namespace {

// Converts between packed DIBs, which are a header, colour table and rows in one block, and
// bitmaps of 32-bit pixels stored top row first. Functions that read a DIB run Dib_Validate first
// and rely on the offsets and sizes it works out. A DIB section keeps two copies of its image, the
// caller's bits and the pixels drawn on: bitsOut says the bits may be newer, pixelsChanged that
// the pixels are. Drawing therefore goes between GdiBitmap_BeginDraw and GdiBitmap_EndDraw, and
// Gdi_DibSectionBits or Gdi_Flush brings the result back to the bits.
uint32_t U16(const uint8_t* p) {
  return p[0] | (uint32_t(p[1]) << 8);
}
// Put together byte by byte, lowest first, so the offset needs no alignment and the host's byte
// order does not matter.
uint32_t U32(const uint8_t* p) {
  return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
int32_t I32(const uint8_t* p) {
  return static_cast<int32_t>(U32(p));
}
void PutU16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// A header begins with its own size, which decides the layout: the 12-byte one has 16-bit width
// and height, the 40-byte one 32-bit fields.
constexpr uint32_t kCoreHeader = 12;
constexpr uint32_t kInfoHeader = 40;

// The larger headers extend the 40-byte one, so the field offsets read for it hold for all five
// sizes.
bool KnownInfoHeader(uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, so 16 bytes. The 64-bit arguments keep the product from overflowing.
size_t StrideOf(int64_t bits, int64_t width) {
  return static_cast<size_t>(((bits * width + 31) / 32) * 4);
}

// Extracts a channel through a bit-field mask, scaled to 8 bits.
uint32_t MaskChannel(uint32_t value, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  // Ends because the mask is not 0; it leaves the mask starting at bit 0 and counts how far the
  // value must be shifted.
  while (!(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  // With mask 0x7C00 the value 0x4000 gives 16 out of 31, and 16 * 255 / 31 = 131. The product is
  // 64 bits wide because a full 32-bit mask times 255 would overflow.
  const uint64_t v = (value >> shift) & mask;
  return static_cast<uint32_t>(v * 255 / mask);
}

// DIB sections, for Gdi_Flush.
std::vector<GdiObject*>& Sections() {
  // Gdi_Flush follows every pointer in this list, so a section must be taken out by GdiDib_Forget
  // before its bitmap is freed.
  static std::vector<GdiObject*> sections;
  return sections;
}

// Writes the drawn pixels over the section's bits. Row padding is left alone, and in 16 bits the
// low three bits of each channel are lost.
void PixelsToBits(GdiObject* bitmap) {
  GdiDibBits* d = bitmap->dib;
  for (int32_t y = 0; y < bitmap->height; ++y) {
    const uint32_t* in = bitmap->pixels + size_t(y) * bitmap->width;
    // In a bottom-up section the rows are mirrored: at height 10, pixel row 0 goes to row 9 of the
    // bits.
    uint8_t* out = d->bits + size_t(d->bottomUp ? bitmap->height - 1 - y : y) * d->stride;
    for (int32_t x = 0; x < bitmap->width; ++x) {
      const uint32_t p = in[x];
      const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      switch (d->bitCount) {
        case 16:
          PutU16(out + 2 * x, ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
          break;
        case 24:
          out[3 * x] = uint8_t(b);
          out[3 * x + 1] = uint8_t(g);
          out[3 * x + 2] = uint8_t(r);
          break;
        default:
          // The fourth byte is the engine's: left as it is.
          out[4 * x] = uint8_t(b);
          out[4 * x + 1] = uint8_t(g);
          out[4 * x + 2] = uint8_t(r);
          break;
      }
    }
  }
}

// Repeats the top bits at the bottom so that the range is filled: 31 becomes 248 | 7 = 255 and 16
// becomes 128 | 4 = 132. Shifting right by 3 gives the old value again, so 16-bit colours survive
// a trip through the pixels.
uint32_t Expand5(uint32_t v) {
  return (v << 3) | (v >> 2);
}

// The reverse of PixelsToBits, with the same row order. It replaces the pixels completely, so
// drawing not yet copied to the bits would be lost.
void BitsToPixels(GdiObject* bitmap) {
  GdiDibBits* d = bitmap->dib;
  for (int32_t y = 0; y < bitmap->height; ++y) {
    uint32_t* out = bitmap->pixels + size_t(y) * bitmap->width;
    const uint8_t* in = d->bits + size_t(d->bottomUp ? bitmap->height - 1 - y : y) * d->stride;
    for (int32_t x = 0; x < bitmap->width; ++x) {
      uint32_t r, g, b;
      switch (d->bitCount) {
        case 16: {
          const uint32_t v = U16(in + 2 * x);
          r = Expand5((v >> 10) & 31);
          g = Expand5((v >> 5) & 31);
          b = Expand5(v & 31);
          break;
        }
        case 24:
          b = in[3 * x];
          g = in[3 * x + 1];
          r = in[3 * x + 2];
          break;
        default:
          b = in[4 * x];
          g = in[4 * x + 1];
          r = in[4 * x + 2];
          break;
      }
      // The pixels are made opaque; a 32-bit section's fourth byte is not read.
      out[x] = 0xFF000000 | (r << 16) | (g << 8) | b;
    }
  }
}

// Run-length data into colour indexes (bottom row first); pixels the data
// skips keep index 0. Never reads past `end` or writes outside the image.
void DecodeRle(const uint8_t* p, const uint8_t* end, int32_t width, int32_t height, bool four,
               std::vector<uint8_t>* indexes) {
  int32_t x = 0, y = 0;
  auto put = [&](uint32_t v) {
    // Pixels outside the image are dropped but x still moves on, so a run that is too long does
    // not spill into the next row.
    if (x >= 0 && x < width && y >= 0 && y < height) (*indexes)[size_t(y) * width + x] = uint8_t(v);
    ++x;
  };
  while (end - p >= 2 && y < height) {
    const uint32_t count = p[0], value = p[1];
    p += 2;
    if (count > 0) {
      // In the 4-bit form a run alternates between the two halves of the byte, the high one first:
      // count 5 with 0x12 gives 1, 2, 1, 2, 1.
      for (uint32_t i = 0; i < count; ++i) put(four ? ((i & 1) ? value & 15 : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return;
    } else if (value == 2) {  // delta
      if (end - p < 2) return;
      // Moves right and towards later rows, which means up in the picture; the pixels jumped over
      // keep index 0.
      x += p[0];
      y += p[1];
      p += 2;
    } else {  // absolute run
      // Literal pixels, padded to an even number of bytes: 5 pixels of 4 bits take 3 bytes and 1
      // of padding.
      const size_t bytes = four ? (value + 1) / 2 : value;
      const size_t padded = (bytes + 1) & ~size_t(1);
      if (size_t(end - p) < bytes) return;
      for (uint32_t i = 0; i < value; ++i)
        put(four ? ((i & 1) ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i]);
      // The padding byte may be missing at the very end of the data, so the step stops at end.
      p += std::min(padded, size_t(end - p));
    }
  }
}

}  // namespace

// ------------------------------------------------------------ validation

DibStatus Dib_Validate(const uint8_t* dib, size_t size, DibInfo* info) {
  // Results gather in a local and reach info only when every check has passed, so after a failure
  // info holds what it held before. The header size comes first because the other offsets depend
  // on it.
  DibInfo d{};
  if (!dib || size < 4) return kDibTruncatedHeader;
  d.headerSize = U32(dib);
  uint32_t colorsUsed = 0;
  if (d.headerSize == kCoreHeader) {
    if (size < kCoreHeader) return kDibTruncatedHeader;
    d.width = static_cast<int32_t>(U16(dib + 4));
    d.height = static_cast<int32_t>(U16(dib + 6));
    d.planes = static_cast<int32_t>(U16(dib + 8));
    d.bitCount = static_cast<int32_t>(U16(dib + 10));
    d.compression = kBiRgb;
    d.colorEntrySize = 3;
  } else if (KnownInfoHeader(d.headerSize)) {
    if (size < d.headerSize) return kDibTruncatedHeader;
    d.width = I32(dib + 4);
    const int32_t height = I32(dib + 8);
    // The most negative height has no positive counterpart in 32 bits, so it is refused before the
    // sign is turned.
    if (height == INT32_MIN) return kDibTooLarge;
    d.topDown = height < 0;
    d.height = height < 0 ? -height : height;
    d.planes = static_cast<int32_t>(U16(dib + 12));
    d.bitCount = static_cast<int32_t>(U16(dib + 14));
    d.compression = U32(dib + 16);
    colorsUsed = U32(dib + 32);
    d.colorEntrySize = 4;
  } else {
    return kDibBadHeaderSize;
  }
  if (d.width <= 0 || d.height == 0) return kDibZeroSize;
  // Multiplied in 64 bits, since two valid 32-bit sizes can overflow a 32-bit product.
  if (int64_t(d.width) * d.height > kDibMaxPixels) return kDibTooLarge;
  if (d.planes != 1) return kDibBadPlanes;
  const int32_t b = d.bitCount;
  const bool core = d.headerSize == kCoreHeader;
  // The 12-byte header allows 1, 4, 8 and 24 bits; the larger ones also 16 and 32.
  if (b != 1 && b != 4 && b != 8 && b != 24 && (core || (b != 16 && b != 32))) {
    return kDibBadBitCount;
  }
  switch (d.compression) {
    case kBiRgb:
      break;
    case kBiRle8:
      // Run-length data comes bottom row first, and Dib_ToBitmap flips it without looking at
      // topDown.
      if (b != 8 || d.topDown) return kDibBadCompression;
      break;
    case kBiRle4:
      if (b != 4 || d.topDown) return kDibBadCompression;
      break;
    case kBiBitfields:
      if (b != 16 && b != 32) return kDibBadCompression;
      break;
    default:
      return kDibBadCompression;
  }
  // The colour table.
  if (b <= 8) {
    const uint32_t most = 1u << b;
    if (colorsUsed > most) return kDibBadColorCount;
    // A count of 0 stands for a full table, so 4 bits mean 16 entries.
    d.colorCount = colorsUsed ? colorsUsed : most;
  } else {
    if (colorsUsed > 256) return kDibBadColorCount;
    // Deeper images need no table, but one may be present, and its entries still have to be
    // skipped to find the bits.
    d.colorCount = colorsUsed;
  }
  // Bit-field masks: after a 40-byte header, inside the larger ones.
  size_t colorOffset = d.headerSize;
  if (d.compression == kBiBitfields) {
    // The masks start at byte 40 either way. After a 40-byte header they are 12 extra bytes, which
    // moves the colour table to 52; a larger header already contains them.
    size_t at = 40;
    if (d.headerSize == kInfoHeader) {
      if (size < 52) return kDibMissingMasks;
      colorOffset = 52;
    }
    for (int i = 0; i < 3; ++i) d.masks[i] = U32(dib + at + 4 * i);
    if (!d.masks[0] || !d.masks[1] || !d.masks[2]) return kDibMissingMasks;
  } else if (b == 16) {
    d.masks[0] = 0x7C00;
    d.masks[1] = 0x03E0;
    d.masks[2] = 0x001F;
  } else if (b == 32) {
    d.masks[0] = 0xFF0000;
    d.masks[1] = 0x00FF00;
    d.masks[2] = 0x0000FF;
  }
  d.colorOffset = colorOffset;
  const uint64_t colorBytes = uint64_t(d.colorCount) * d.colorEntrySize;
  // Passing this also guarantees that bitsOffset is not beyond size, so the subtraction below
  // cannot wrap around.
  if (colorOffset + colorBytes > size) return kDibShortColors;
  d.bitsOffset = static_cast<size_t>(colorOffset + colorBytes);
  d.stride = StrideOf(b, d.width);
  const uint64_t available = size - d.bitsOffset;
  if (d.compression == kBiRle4 || d.compression == kBiRle8) {
    // The length of packed data cannot be worked out from width and height, so the header must
    // state it. The 12-byte header lacks this field but cannot get here, as its compression is
    // fixed to none.
    const uint32_t imageSize = U32(dib + 20);
    if (imageSize == 0 || imageSize > available) return kDibShortBits;
    d.imageBytes = imageSize;
  } else {
    // For 5 by 10 pixels of 24 bits after a 40-byte header, the stride is 16, so 160 bytes must
    // follow from byte 40 on.
    const uint64_t need = uint64_t(d.stride) * uint64_t(d.height);
    if (need > uint64_t(kDibMaxBytes)) return kDibTooLarge;
    if (need > available) return kDibShortBits;
    d.imageBytes = static_cast<size_t>(need);
  }
  if (info) *info = d;
  return kDibOk;
}

ErrorCode Dib_StatusError(DibStatus status) {
  return status == kDibOk ? kErrNone : kErrNotPossible;
}

const uint8_t* Dib_Bits(const uint8_t* dib, size_t size) {
  DibInfo info;
  if (Dib_Validate(dib, size, &info) != kDibOk) return nullptr;
  // Points into the caller's block, so it is good for as long as that block is.
  return dib + info.bitsOffset;
}

ErrorCode Dib_MakeBottomUp(uint8_t* dib, size_t size) {
  DibInfo info;
  if (Dib_Validate(dib, size, &info) != kDibOk) return kErrNotPossible;
  if (!info.topDown || info.planes != 1) return kErrNone;
  // Taken before any row moves, so running out of memory leaves the DIB as it was.
  auto* row = static_cast<uint8_t*>(Mem_Alloc(info.stride, 0));
  if (!row) return kErrOutOfMemory;
  uint8_t* bits = dib + info.bitsOffset;
  const size_t n = static_cast<size_t>(info.height);
  // Swaps rows from both ends inwards; with 5 rows it swaps 0 with 4 and 1 with 3, and the middle
  // one stays.
  for (size_t i = 0; i < n / 2; ++i) {
    uint8_t* a = bits + i * info.stride;
    uint8_t* b = bits + (n - 1 - i) * info.stride;
    std::memcpy(row, a, info.stride);
    std::memcpy(a, b, info.stride);
    std::memcpy(b, row, info.stride);
  }
  // The header must change along with the rows, or readers would show the image upside down. The
  // field is 32 bits wide here because only the larger headers can be top-down.
  PutU32(dib + 8, static_cast<uint32_t>(info.height));
  Mem_Free(row);
  return kErrNone;
}

// ------------------------------------------------------------ conversion

GdiObject* Dib_ToBitmap(const uint8_t* dib, size_t size) {
  // The result has 32-bit pixels whatever the depth of the DIB, and belongs to the caller.
  DibInfo d;
  if (Dib_Validate(dib, size, &d) != kDibOk) return nullptr;
  GdiObject* bitmap = GdiObj_NewBitmap(d.width, d.height, 32);
  if (!bitmap) return nullptr;
  const uint8_t* colors = dib + d.colorOffset;
  auto paletteColor = [&](uint32_t index) -> uint32_t {
    // Image data may name an index that a shortened colour table does not have; it shows as black
    // instead of being read from past the table.
    if (index >= d.colorCount) return 0xFF000000;
    const uint8_t* e = colors + size_t(index) * d.colorEntrySize;
    return 0xFF000000 | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
  };
  const uint8_t* bits = dib + d.bitsOffset;
  if (d.compression == kBiRle4 || d.compression == kBiRle8) {
    std::vector<uint8_t> indexes(size_t(d.width) * d.height, 0);
    DecodeRle(bits, bits + d.imageBytes, d.width, d.height, d.compression == kBiRle4, &indexes);
    for (int32_t y = 0; y < d.height; ++y) {
      // The decoder stores the bottom row first while the pixels start at the top, so the rows are
      // taken in reverse.
      const uint8_t* in = indexes.data() + size_t(d.height - 1 - y) * d.width;
      uint32_t* out = bitmap->pixels + size_t(y) * d.width;
      for (int32_t x = 0; x < d.width; ++x) out[x] = paletteColor(in[x]);
    }
    return bitmap;
  }
  for (int32_t y = 0; y < d.height; ++y) {
    const uint8_t* in = bits + size_t(d.topDown ? y : d.height - 1 - y) * d.stride;
    uint32_t* out = bitmap->pixels + size_t(y) * d.width;
    for (int32_t x = 0; x < d.width; ++x) {
      uint32_t p;
      switch (d.bitCount) {
        case 1:
          // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 7 - 2 = 5.
          p = paletteColor((in[x >> 3] >> (7 - (x & 7))) & 1);
          break;
        case 4:
          p = paletteColor((x & 1) ? in[x >> 1] & 15 : in[x >> 1] >> 4);
          break;
        case 8:
          p = paletteColor(in[x]);
          break;
        case 16: {
          const uint32_t v = U16(in + 2 * x);
          // The masks were filled in by Dib_Validate, also for images that carry none, so one path
          // serves every 16-bit layout.
          p = 0xFF000000 | (MaskChannel(v, d.masks[0]) << 16) | (MaskChannel(v, d.masks[1]) << 8) |
              MaskChannel(v, d.masks[2]);
          break;
        }
        case 24:
          p = 0xFF000000 | (uint32_t(in[3 * x + 2]) << 16) | (uint32_t(in[3 * x + 1]) << 8) |
              in[3 * x];
          break;
        default: {
          const uint32_t v = U32(in + 4 * x);
          p = 0xFF000000 | (MaskChannel(v, d.masks[0]) << 16) | (MaskChannel(v, d.masks[1]) << 8) |
              MaskChannel(v, d.masks[2]);
          break;
        }
      }
      out[x] = p;
    }
  }
  return bitmap;
}

ErrorCode Dib_FromBitmap(GdiObject* bitmap, int32_t bitCount, uint8_t** dib, size_t* size,
                         size_t* bitsOffset) {
  // Cleared first, so the caller finds null there after a failure.
  if (dib) *dib = nullptr;
  if (!bitmap || bitmap->kind != kGdiObjBitmap || !bitmap->pixels || !dib) {
    return kErrNotPossible;
  }
  if (bitCount == 0) bitCount = bitmap->bitsPixel;
  if (bitCount != 1 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
    return kErrNotPossible;
  }
  // If the bitmap is a section whose bits were handed out, the pixels may be out of date; this
  // refreshes them before they are read.
  GdiBitmap_BeginDraw(bitmap);
  const int32_t w = bitmap->width, h = bitmap->height;
  const size_t stride = StrideOf(bitCount, w);
  // A 1-bit image needs two table entries of 4 bytes each; the other depths written here have no
  // table.
  const size_t colors = bitCount == 1 ? 8 : 0;
  const size_t offset = kInfoHeader + colors;
  const size_t total = offset + stride * size_t(h);
  auto* block = static_cast<uint8_t*>(Mem_Alloc(total, kMemZero));
  if (!block) return kErrOutOfMemory;
  PutU32(block, kInfoHeader);
  PutU32(block + 4, static_cast<uint32_t>(w));
  PutU32(block + 8, static_cast<uint32_t>(h));
  PutU16(block + 12, 1);
  PutU16(block + 14, static_cast<uint32_t>(bitCount));
  PutU32(block + 16, kBiRgb);
  PutU32(block + 20, static_cast<uint32_t>(stride * size_t(h)));
  // Entry 0 is already black because the block was zeroed; this sets the colour bytes of entry 1
  // to white.
  if (bitCount == 1) std::memset(block + kInfoHeader + 4, 0xFF, 3);  // black, then white
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* in = bitmap->pixels + size_t(y) * w;
    uint8_t* out = block + offset + size_t(h - 1 - y) * stride;
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = in[x];
      const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      switch (bitCount) {
        case 1:
          // The weights add up to 100, so 12800 is a grey of 128: that and brighter becomes white.
          // Pure green gives 15045 and turns white, pure red gives 7650 and stays black.
          if (r * 30 + g * 59 + b * 11 >= 12800) out[x >> 3] |= uint8_t(0x80 >> (x & 7));
          break;
        case 16:
          PutU16(out + 2 * x, ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
          break;
        case 24:
          out[3 * x] = uint8_t(b);
          out[3 * x + 1] = uint8_t(g);
          out[3 * x + 2] = uint8_t(r);
          break;
        default:
          // The fourth byte keeps the 0 of the cleared block, so the pixels' top byte is not
          // passed on.
          out[4 * x] = uint8_t(b);
          out[4 * x + 1] = uint8_t(g);
          out[4 * x + 2] = uint8_t(r);
          break;
      }
    }
  }
  *dib = block;
  if (size) *size = total;
  if (bitsOffset) *bitsOffset = offset;
  return kErrNone;
}

ErrorCode Dib_TryFromBitmap(uint8_t** dib, size_t* size, int32_t bitCount, GdiObject* bitmap,
                            size_t* bitsOffset) {
  // Turns running out of memory into the same answer as any other failure; callers that need the
  // difference use Dib_FromBitmap.
  return Dib_FromBitmap(bitmap, bitCount, dib, size, bitsOffset) == kErrNone ? kErrNone
                                                                             : kErrNotPossible;
}

int32_t Gdi_StretchDIBits(GdiDc* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                          int32_t xSource, int32_t ySource, int32_t widthSource,
                          int32_t heightSource, const uint8_t* dib, size_t size, uint32_t rop) {
  DibInfo info;
  if (!dc || Dib_Validate(dib, size, &info) != kDibOk) return 0;
  if (width == 0 || height == 0 || widthSource == 0 || heightSource == 0) return 0;
  const GdiRect rect{x, y, x + width, y + height};
  const GdiRect source{xSource, ySource, xSource + widthSource, ySource + heightSource};
  dc->backend->stretchDib(dc, &rect, &source, dib, size, rop);
  // The answer is the height of the whole DIB, not the number of source rows asked for; 0 means
  // nothing was drawn.
  return info.height;
}

ErrorCode Dib_StretchToDevice(GdiDc* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                              int32_t xSource, int32_t ySource, int32_t widthSource,
                              int32_t heightSource, GdiObject* bitmap, uint32_t rop) {
  if (!dc || !(Gdi_GetDeviceCaps(dc, kCapRasterCaps) & kRcStretchBlt)) return kErrNotPossible;
  uint8_t* dib = nullptr;
  size_t size = 0;
  // A temporary 24-bit copy needs neither masks nor a colour table. It is freed below whether or
  // not the drawing succeeds.
  if (Dib_TryFromBitmap(&dib, &size, 24, bitmap, nullptr) != kErrNone) return kErrNotPossible;
  const int32_t rows = Gdi_StretchDIBits(dc, x, y, width, height, xSource, ySource, widthSource,
                                         heightSource, dib, size, rop);
  Mem_Free(dib);
  return rows ? kErrNone : kErrNotPossible;
}

// ------------------------------------------------------------ DIB sections

GdiObject* Gdi_CreateDIBSection(GdiDc*, int32_t width, int32_t height, int32_t bitCount,
                                uint8_t** bits) {
  if (bits) *bits = nullptr;
  if (bitCount != 16 && bitCount != 24 && bitCount != 32) return nullptr;
  if (width <= 0 || height == 0 || height == INT32_MIN) return nullptr;
  const int32_t rows = height < 0 ? -height : height;
  GdiObject* bitmap = GdiObj_NewBitmap(width, rows, bitCount);
  if (!bitmap) return nullptr;
  const size_t stride = StrideOf(bitCount, width);
  auto* section = static_cast<GdiDibBits*>(Mem_Alloc(sizeof(GdiDibBits), kMemZero | kMemNoReserve));
  auto* data = static_cast<uint8_t*>(Mem_Alloc(stride * size_t(rows), kMemZero | kMemNoReserve));
  if (!section || !data) {
    // The section is not attached to the bitmap yet, so both blocks are freed here and the bitmap
    // is deleted as a plain one.
    Mem_Free(section);
    Mem_Free(data);
    Gdi_DeleteObject(bitmap);
    return nullptr;
  }
  section->bits = data;
  section->size = stride * size_t(rows);
  section->bitCount = bitCount;
  section->stride = static_cast<int32_t>(stride);
  section->bottomUp = height > 0;
  // The caller gets the pointer right away and may write before the first drawing, so the bits
  // count as newer from the start.
  section->bitsOut = 1;
  bitmap->dib = section;
  Sections().push_back(bitmap);
  if (bits) *bits = data;
  return bitmap;
}

uint8_t* Gdi_DibSectionBits(GdiObject* bitmap, size_t* size) {
  if (!bitmap || bitmap->kind != kGdiObjBitmap || !bitmap->dib) return nullptr;
  GdiDibBits* d = bitmap->dib;
  // Copies only after drawing; otherwise older pixels would overwrite what the caller has written
  // to the bits.
  if (d->pixelsChanged) PixelsToBits(bitmap);
  d->pixelsChanged = 0;
  // The caller can write through the pointer from now on, so the next GdiBitmap_BeginDraw has to
  // read the bits again.
  d->bitsOut = 1;
  if (size) *size = d->size;
  return d->bits;
}

void Gdi_Flush() {
  // Brings the bits of all sections up to date, and marks them as handed out, so each section is
  // read back once at its next drawing.
  for (GdiObject* bitmap : Sections()) Gdi_DibSectionBits(bitmap, nullptr);
}

void GdiBitmap_BeginDraw(GdiObject* bitmap) {
  // Does nothing for plain bitmaps or when the bits were not handed out since the last read, so a
  // series of drawings adds up in the pixels without copying.
  if (!bitmap || !bitmap->dib || !bitmap->dib->bitsOut) return;
  BitsToPixels(bitmap);
  bitmap->dib->bitsOut = 0;
}

void GdiBitmap_EndDraw(GdiObject* bitmap) {
  // Just sets a mark; the copying waits until someone asks for the bits.
  if (bitmap && bitmap->dib) bitmap->dib->pixelsChanged = 1;
}

void GdiDib_Forget(GdiObject* bitmap) {
  // A bitmap that is not in the list changes nothing, so this can be called for plain bitmaps too.
  std::vector<GdiObject*>& s = Sections();
  s.erase(std::remove(s.begin(), s.end(), bitmap), s.end());
}
