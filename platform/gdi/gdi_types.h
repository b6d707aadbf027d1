// Plain records and codes of the drawing layer: points, rectangles, the
// logical descriptions of pens, brushes and fonts, text metrics, and every
// code the drawing calls take (raster operations, pen and brush styles,
// hatches, background modes, text alignment, text-drawing flags, stock
// objects, mapping modes, device capabilities). The values are those of the
// classic Windows drawing interface, so that code written against it reads
// the same and the metafile records written later carry the right numbers.
// All quantities are int32_t; colours are 0x00BBGGRR.
#pragma once

#include <cstdint>

#include "platform/colors.h"

struct GdiPoint {
  int32_t x;
  int32_t y;
};

// Right and bottom are exclusive wherever a rectangle names pixels.
struct GdiRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct GdiSize {
  int32_t cx;
  int32_t cy;
};

// ------------------------------------------------------------ raster operations

// The sixteen binary raster operations of pens and brushes: the result of
// pen (or brush) colour P and destination D, bit by bit. Codes start at 1.
enum GdiRop2 : int32_t {
  kR2Black = 1,         // 0
  kR2NotMergePen = 2,   // ~(P | D)
  kR2MaskNotPen = 3,    // ~P & D
  kR2NotCopyPen = 4,    // ~P
  kR2MaskPenNot = 5,    // P & ~D
  kR2Not = 6,           // ~D
  kR2XorPen = 7,        // P ^ D
  kR2NotMaskPen = 8,    // ~(P & D)
  kR2MaskPen = 9,       // P & D
  kR2NotXorPen = 10,    // ~(P ^ D)
  kR2Nop = 11,          // D
  kR2MergeNotPen = 12,  // ~P | D
  kR2CopyPen = 13,      // P
  kR2MergePenNot = 14,  // P | ~D
  kR2MergePen = 15,     // P | D
  kR2White = 16,        // 1
  kR2Count = 17,        // one past the last code
};

// Ternary raster operations of bit-block transfers: the high word's low byte
// is the truth table over pattern, source and destination; the low word is
// the operation's encoding, carried only for the metafile records.
enum GdiRop3 : uint32_t {
  kRopBlackness = 0x00000042,
  kRopNotSrcErase = 0x001100A6,  // ~(S | D)
  kRopNotSrcCopy = 0x00330008,   // ~S
  kRopSrcErase = 0x00440328,     // S & ~D
  kRopDstInvert = 0x00550009,    // ~D
  kRopPatInvert = 0x005A0049,    // P ^ D
  kRopSrcInvert = 0x00660046,    // S ^ D
  kRopSrcAnd = 0x008800C6,       // S & D
  kRopMergePaint = 0x00BB0226,   // ~S | D
  kRopMergeCopy = 0x00C000CA,    // P & S
  kRopSrcCopy = 0x00CC0020,      // S
  kRopSrcPaint = 0x00EE0086,     // S | D
  kRopPatCopy = 0x00F00021,      // P
  kRopPatPaint = 0x00FB0A09,     // P | ~S | D
  kRopWhiteness = 0x00FF0062,
  kRopDPa = 0x00A000C9,    // D & P
  kRopDPna = 0x000A0329,   // D & ~P
  kRopDPo = 0x00FA0089,    // D | P
  kRopDPSoa = 0x00A803A9,  // D & (P | S)
};

// The truth-table byte of a ternary operation.
constexpr uint32_t Gdi_Rop3Index(uint32_t rop) {
  return (rop >> 16) & 0xFF;
}

// ------------------------------------------------------------------ pens

enum GdiPenStyle : int32_t {
  kPsSolid = 0,
  kPsDash = 1,
  kPsDot = 2,
  kPsDashDot = 3,
  kPsDashDotDot = 4,
  kPsNull = 5,
  kPsInsideFrame = 6,
  kPsStyleCount = 7,
};

// A pen as created. Width 0 is one device pixel whatever the mapping; other
// widths are logical units along x.
struct GdiLogPen {
  int32_t style;
  int32_t width;
  ColorRef color;
};

// ---------------------------------------------------------------- brushes

enum GdiBrushStyle : int32_t {
  kBsSolid = 0,
  kBsNull = 1,  // hollow
  kBsHatched = 2,
  kBsPattern = 3,  // from an 8 x 8 bitmap
  kBsStyleCount = 4,
};

enum GdiHatchStyle : int32_t {
  kHsHorizontal = 0,  // -----
  kHsVertical = 1,    // |||||
  kHsFDiagonal = 2,   // \\\\\ (top left to bottom right)
  kHsBDiagonal = 3,   // ///// (bottom left to top right)
  kHsCross = 4,       // +++++
  kHsDiagCross = 5,   // xxxxx
  kHsStyleCount = 6,
};

struct GdiLogBrush {
  int32_t style;
  ColorRef color;  // solid and hatched
  int32_t hatch;   // hatched
};

// ------------------------------------------------------------- DC modes

enum GdiBkMode : int32_t {
  kBkTransparent = 1,
  kBkOpaque = 2,
};

enum GdiPolyFillMode : int32_t {
  kFillAlternate = 1,
  kFillWinding = 2,
};

enum GdiStretchMode : int32_t {
  kStretchBlackOnWhite = 1,
  kStretchWhiteOnBlack = 2,
  kStretchColorOnColor = 3,
  kStretchHalftone = 4,
};

enum GdiMapMode : int32_t {
  kMmText = 1,         // one logical unit is one device pixel
  kMmIsotropic = 7,    // extents with equal scales on both axes
  kMmAnisotropic = 8,  // extents freely scaled
};

// Text alignment bits: one horizontal and one vertical choice.
enum : int32_t {
  kTaLeft = 0,
  kTaRight = 2,
  kTaCenter = 6,
  kTaTop = 0,
  kTaBottom = 8,
  kTaBaseline = 24,
  kTaUpdateCp = 1,  // text starts at, and moves, the current position
  kTaHorizontalMask = 6,
  kTaVerticalMask = 24,
};

// Flags of Gdi_DrawText.
enum : uint32_t {
  kDtTop = 0,
  kDtLeft = 0,
  kDtCenter = 0x1,
  kDtRight = 0x2,
  kDtVCenter = 0x4,  // single lines only
  kDtBottom = 0x8,   // single lines only
  kDtWordBreak = 0x10,
  kDtSingleLine = 0x20,
  kDtExpandTabs = 0x40,
  kDtNoClip = 0x100,
  kDtCalcRect = 0x400,
  kDtNoPrefix = 0x800,
};

// Combination modes of clip regions.
enum GdiRegionMode : int32_t {
  kRgnAnd = 1,
  kRgnCopy = 5,
};

// ---------------------------------------------------------- stock objects

enum GdiStockObject : int32_t {
  kStockWhiteBrush = 0,
  kStockLtGrayBrush = 1,
  kStockGrayBrush = 2,
  kStockDkGrayBrush = 3,
  kStockBlackBrush = 4,
  kStockNullBrush = 5,
  kStockWhitePen = 6,
  kStockBlackPen = 7,
  kStockNullPen = 8,
  kStockSystemFont = 13,
  kStockDefaultGuiFont = 17,
  kStockObjectCount = 18,  // one past the last index
};

// --------------------------------------------------------------- fonts

constexpr int32_t kLfFaceSize = 32;

enum : int32_t {
  kFwNormal = 400,
  kFwBold = 700,
};

// Character sets and pitch-and-family bits.
enum : uint8_t {
  kAnsiCharset = 0,
  kDefaultCharset = 1,
  kSymbolCharset = 2,
  kGreekCharset = 161,
  kOemCharset = 255,
};
enum : uint8_t {
  kDefaultPitch = 0,
  kFixedPitch = 1,
  kVariablePitch = 2,
  kFfDontCare = 0x00,
  kFfRoman = 0x10,
  kFfSwiss = 0x20,
  kFfModern = 0x30,
  kFfScript = 0x40,
  kFfDecorative = 0x50,
};

// A font as asked for. Height < 0: the character (em) height; > 0: the cell
// height; 0: the default size. Heights and widths are logical units.
struct GdiLogFont {
  int32_t height;
  int32_t width;  // average character width; 0 for the face's own
  int32_t escapement;
  int32_t orientation;
  int32_t weight;
  uint8_t italic;
  uint8_t underline;
  uint8_t strikeOut;
  uint8_t charSet;
  uint8_t outPrecision;
  uint8_t clipPrecision;
  uint8_t quality;
  uint8_t pitchAndFamily;
  char faceName[kLfFaceSize];  // NUL-terminated
};

// Metrics of a font as realised on a device, in logical units of the DC
// that measured them.
struct GdiTextMetric {
  int32_t height;  // ascent + descent
  int32_t ascent;
  int32_t descent;
  int32_t internalLeading;
  int32_t externalLeading;
  int32_t aveCharWidth;
  int32_t maxCharWidth;
  int32_t weight;
  int32_t overhang;
  uint8_t firstChar;
  uint8_t lastChar;
  uint8_t defaultChar;
  uint8_t breakChar;
  uint8_t italic;
  uint8_t underlined;
  uint8_t struckOut;
  uint8_t pitchAndFamily;
  uint8_t charSet;
};

// ------------------------------------------------------------- bitmaps

// Description of a bitmap (the classic 24-byte record, as fields).
struct GdiBitmapInfo {
  int32_t width;
  int32_t height;
  int32_t widthBytes;  // bytes per row of the device form, even
  int32_t planes;
  int32_t bitsPixel;
};

// --------------------------------------------------- device capabilities

enum GdiCapIndex : int32_t {
  kCapTechnology = 2,
  kCapHorzSize = 4,  // millimetres
  kCapVertSize = 6,
  kCapHorzRes = 8,  // pixels
  kCapVertRes = 10,
  kCapBitsPixel = 12,
  kCapPlanes = 14,
  kCapNumColors = 24,
  kCapLineCaps = 30,
  kCapRasterCaps = 38,
  kCapLogPixelsX = 88,
  kCapLogPixelsY = 90,
};

enum : int32_t {
  kDtRasDisplay = 1,  // technology
  kDtRasPrinter = 2,
  kDtMetafile = 5,
  kLcStyled = 0x20,  // line capabilities: styled lines
  kRcBitBlt = 0x1,   // raster capabilities
  kRcStretchBlt = 0x800,
  kRcStretchDib = 0x2000,
  kRcDiBitmap = 0x80,
};

// What GetDeviceCaps answers for a device.
struct GdiDeviceCaps {
  int32_t technology;
  int32_t widthMm;
  int32_t heightMm;
  int32_t widthPixels;
  int32_t heightPixels;
  int32_t bitsPixel;
  int32_t logPixelsX;
  int32_t logPixelsY;
  int32_t lineCaps;
  int32_t rasterCaps;
};
