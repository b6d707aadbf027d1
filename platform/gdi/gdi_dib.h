// Device-independent bitmaps: packed DIBs (a header, its colour table and
// the pixel rows in one block of engine memory, as pictures keep them and
// the clipboard hands them over), DIB sections (bitmaps whose bits the
// engine edits in place) and the bitmap helpers of the pictures and the
// printing code.
//
// Every packed DIB from outside (a document, the clipboard) goes through
// Dib_Validate before anything reads it: header size and kind, sizes,
// planes, bit count, compression, colour table, bit-field masks and the
// pixel rows are all checked against the bytes present, in 64-bit
// arithmetic; nothing is read past the block. The other functions here
// validate the DIBs they take themselves.
//
// Packed DIB layout (little-endian):
//   core header (12 bytes): size 12 (u32), width (u16), height (u16),
//     planes (u16), bit count (u16); then 2^bits colour entries of 3 bytes
//     (blue, green, red) for up to 8 bits per pixel.
//   info header (40 bytes; 52, 56, 108 and 124 add fields): size (u32),
//     width (i32), height (i32; negative: rows top-down), planes (u16), bit
//     count (u16), compression (u32), image size (u32), x and y pixels per
//     metre (i32), colours used (u32), colours important (u32), then in the
//     larger headers the red, green, blue (and alpha) masks at 40..55.
//     With bit-field compression and a 40-byte header, three u32 masks
//     follow the header. Then the colour table: the colours-used count of
//     4-byte entries (blue, green, red, 0), or, when that count is 0,
//     2^bits entries for up to 8 bits per pixel. Then the rows, each padded
//     to 4 bytes: ((bits x width + 31) / 32) x 4 bytes, bottom row first
//     unless the height is negative.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/codes.h"
#include "platform/gdi/gdi.h"

// Compression codes.
enum : uint32_t {
  kBiRgb = 0,
  kBiRle8 = 1,
  kBiRle4 = 2,
  kBiBitfields = 3,
};

// Why a packed DIB was refused.
enum DibStatus : int32_t {
  kDibOk = 0,
  kDibTruncatedHeader = 1,  // fewer bytes than the header needs
  kDibBadHeaderSize = 2,    // not a header size we know
  kDibZeroSize = 3,         // width or height 0, or width negative
  kDibTooLarge = 4,         // more pixels or bytes than any picture needs
  kDibBadPlanes = 5,
  kDibBadBitCount = 6,
  kDibBadCompression = 7,  // unknown, or not allowed for the bit count
  kDibBadColorCount = 8,   // more colours than the bit count allows
  kDibShortColors = 9,     // the colour table runs past the data
  kDibMissingMasks = 10,   // bit fields without their masks, or masks of 0
  kDibShortBits = 11,      // the rows (or the image size) run past the data
  kDibStatusCount = 12,
};

// The largest picture accepted: 2^25 pixels (a 8192 x 4096 picture, 128 MB
// as a bitmap) and 2^28 bytes of rows.
constexpr int64_t kDibMaxPixels = int64_t(1) << 25;
constexpr int64_t kDibMaxBytes = int64_t(1) << 28;

// What validation found out about a packed DIB.
struct DibInfo {
  uint32_t headerSize;  // 12 for a core header
  int32_t width;
  int32_t height;  // absolute value
  int32_t topDown;
  int32_t planes;
  int32_t bitCount;
  uint32_t compression;
  uint32_t colorCount;      // entries in the colour table
  uint32_t colorEntrySize;  // 3 (core) or 4
  size_t colorOffset;       // of the colour table
  uint32_t masks[3];        // red, green, blue (16 and 32 bits per pixel)
  size_t bitsOffset;        // of the first row
  size_t stride;            // bytes per row
  size_t imageBytes;        // bytes of pixel data the image needs (or holds, run-length)
};

DibStatus Dib_Validate(const uint8_t* dib, size_t size, DibInfo* info);
// The engine status of a refused DIB: kErrNotPossible.
ErrorCode Dib_StatusError(DibStatus status);

// The header is the block's start.
inline const uint8_t* Dib_Header(const uint8_t* dib) {
  return dib;
}
// The first pixel row, or null when the DIB is not valid.
const uint8_t* Dib_Bits(const uint8_t* dib, size_t size);
// Turns a top-down DIB (negative height, one plane, no compression) into
// the usual bottom-up form in place; other DIBs are left as they are.
// kErrNone, kErrOutOfMemory (no row buffer) or kErrNotPossible (invalid).
ErrorCode Dib_MakeBottomUp(uint8_t* dib, size_t size);

// A new packed DIB (engine memory, Mem_Free it) of the bitmap at bitCount
// bits per pixel (0: the bitmap's own depth; 1, 16, 24 or 32), bottom-up,
// uncompressed, with a black-and-white colour table at 1 bit. *bitsOffset
// gets the offset of the rows when given. kErrNotPossible for a bitmap or
// depth it cannot convert, kErrOutOfMemory.
ErrorCode Dib_FromBitmap(GdiObject* bitmap, int32_t bitCount, uint8_t** dib, size_t* size,
                         size_t* bitsOffset);
// The same answering kErrNotPossible for every failure.
ErrorCode Dib_TryFromBitmap(uint8_t** dib, size_t* size, int32_t bitCount, GdiObject* bitmap,
                            size_t* bitsOffset);
// A new 32-bit bitmap (a drawing object) of a packed DIB's picture, or null
// (invalid DIB, out of memory).
GdiObject* Dib_ToBitmap(const uint8_t* dib, size_t size);
// Prints a bitmap: converts it to a 24-bit DIB and stretches the source
// rectangle onto the destination rectangle. Only on devices that can
// stretch bitmaps (kRcStretchBlt); kErrNone when drawn, else kErrNotPossible.
ErrorCode Dib_StretchToDevice(GdiDc* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                              int32_t xSource, int32_t ySource, int32_t widthSource,
                              int32_t heightSource, GdiObject* bitmap, uint32_t rop);

// Stretches a rectangle of a packed DIB (its top-left corner in picture
// coordinates, row 0 the top row) onto the DC. Answers the number of rows of
// the picture, or 0 when the DIB is invalid or nothing could be drawn.
int32_t Gdi_StretchDIBits(GdiDc* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                          int32_t xSource, int32_t ySource, int32_t widthSource,
                          int32_t heightSource, const uint8_t* dib, size_t size, uint32_t rop);

// A DIB section: a bitmap of width x |height| at 16 (5-5-5), 24 or 32 bits
// per pixel whose bits (*bits, in the DIB row layout, bottom-up unless the
// height is negative) the engine may read and write directly. After drawing
// into it, Gdi_Flush (or Gdi_DibSectionBits) before reading the bits;
// drawing after writing the bits sees what was written. Null for other depths
// or out of memory.
GdiObject* Gdi_CreateDIBSection(GdiDc* dc, int32_t width, int32_t height, int32_t bitCount,
                                uint8_t** bits);
// The bits of a DIB section with what was drawn into it; null for other
// bitmaps. *size gets their size when given.
uint8_t* Gdi_DibSectionBits(GdiObject* bitmap, size_t* size);
