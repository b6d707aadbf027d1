// Drawing objects: creation, the stock objects, deletion and the live count.
#include <sys/mman.h>

#include <cstring>
#include <new>

#include "engine/base/mem.h"
#include "platform/gdi/gdi_backend.h"
#include "platform/gdi/gdi_objects_internal.h"
#include "platform/gdi/gdi_pixels.h"

namespace {

// Creates, shares and destroys pens, brushes, fonts, bitmaps and regions, all kept in one
// GdiObject record. The creators check their arguments, then go through NewObject, which takes the
// memory, stamps a serial and counts the object; Gdi_DeleteObject undoes this. Bitmaps also get
// 32-bit pixel storage from NewPixels, whatever depth they report. Stock objects sit in a static
// table built on first request and stay outside counting, holding and deletion. GdiObj_Hold and
// GdiObj_Drop keep a use count, and an object cannot be deleted while it is above zero.
int32_t g_liveObjects = 0;
uint32_t g_nextSerial = 1;

// The record is built by placement new in Mem_Alloc memory, so it must end with an explicit
// destructor call and Mem_Free, not delete.
GdiObject* NewObject(int32_t kind) {
  // The value-initialising new below zeroes the record: no second fill.
  void* block = Mem_Alloc(sizeof(GdiObject), kMemNoReserve);
  if (!block) return nullptr;
  GdiObject* object = new (block) GdiObject();
  object->kind = kind;
  object->serial = g_nextSerial++;
  ++g_liveObjects;
  return object;
}

// Window-sized pixels start on a huge-page boundary and ask the system for
// huge pages: filling a new back buffer then faults in a few pages instead
// of hundreds of small ones, most of the cost of a new bitmap. Without huge
// pages they are ordinary memory.
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kHugeFrom = size_t{1} << 20;

// Pixels of a new bitmap, all black (or the given fill), and the allocation
// that holds them (*block, for Mem_Free); null when memory ran out.
uint32_t* NewPixels(int32_t width, int32_t height, uint32_t fill, void** block) {
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  const size_t bytes = count * 4;
  const size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  const bool huge = bytes >= kHugeFrom;
  // The extra huge page leaves room to move the start up to a 2 MB boundary. A 1024 x 768 bitmap
  // needs 3 MB, rounds up to 4 MB and takes 6 MB; 512 x 512, exactly 1 MB, is the smallest square
  // that comes this way.
  void* b = Mem_Alloc(huge ? whole + kHugePage : bytes, kMemNoReserve);
  if (!b) return nullptr;
  auto* pixels = static_cast<uint32_t*>(b);
  if (huge) {
    // Rounding up moves the start by less than one huge page, so the whole range advised below
    // still lies inside the allocation.
    const uintptr_t at = (reinterpret_cast<uintptr_t>(b) + kHugePage - 1) & ~(kHugePage - 1);
    pixels = reinterpret_cast<uint32_t*>(at);
    madvise(pixels, whole, MADV_HUGEPAGE);
  }
  for (size_t i = 0; i < count; ++i) pixels[i] = fill;
  *block = b;
  return pixels;
}

// The stock objects, made on first use; index kStockObjectCount is the
// 1 x 1 monochrome bitmap of new memory DCs.
GdiObject g_stock[kStockObjectCount + 1];
uint32_t g_stockBitmapPixel = 0xFF000000;
bool g_stockMade = false;

void MakeStockPen(int32_t index, int32_t style, ColorRef color) {
  GdiObject& o = g_stock[index];
  o.kind = kGdiObjPen;
  o.pen = {style, 0, color};
}

void MakeStockBrush(int32_t index, int32_t style, ColorRef color) {
  GdiObject& o = g_stock[index];
  o.kind = kGdiObjBrush;
  o.brush = {style, color, 0};
}

void MakeStockFont(int32_t index, int32_t height) {
  GdiObject& o = g_stock[index];
  o.kind = kGdiObjFont;
  o.font.height = height;
  o.font.weight = kFwNormal;
  o.font.charSet = kDefaultCharset;
  o.font.pitchAndFamily = kVariablePitch | kFfSwiss;
}

void MakeStock() {
  if (g_stockMade) return;
  g_stockMade = true;
  for (int32_t i = 0; i <= kStockObjectCount; ++i) {
    g_stock[i].stock = 1;
    // Stock and created objects draw from the same counter, so their serials do not collide until
    // it wraps.
    g_stock[i].serial = g_nextSerial++;
  }
  MakeStockBrush(kStockWhiteBrush, kBsSolid, Win_Rgb(255, 255, 255));
  MakeStockBrush(kStockLtGrayBrush, kBsSolid, Win_Rgb(192, 192, 192));
  MakeStockBrush(kStockGrayBrush, kBsSolid, Win_Rgb(128, 128, 128));
  MakeStockBrush(kStockDkGrayBrush, kBsSolid, Win_Rgb(64, 64, 64));
  MakeStockBrush(kStockBlackBrush, kBsSolid, Win_Rgb(0, 0, 0));
  MakeStockBrush(kStockNullBrush, kBsNull, 0);
  MakeStockPen(kStockWhitePen, kPsSolid, Win_Rgb(255, 255, 255));
  MakeStockPen(kStockBlackPen, kPsSolid, Win_Rgb(0, 0, 0));
  MakeStockPen(kStockNullPen, kPsNull, 0);
  MakeStockFont(kStockSystemFont, 16);
  MakeStockFont(kStockDefaultGuiFont, -11);
  GdiObject& bitmap = g_stock[kStockObjectCount];
  bitmap.kind = kGdiObjBitmap;
  bitmap.width = 1;
  bitmap.height = 1;
  bitmap.bitsPixel = 1;
  bitmap.pixels = &g_stockBitmapPixel;
}

GdiObject* NewBitmap(int32_t width, int32_t height, int32_t bitsPixel) {
  if (width <= 0 || height <= 0) return nullptr;
  // Widening before the multiplication keeps the limit exact: 65536 x 65536 does not fit in 32
  // bits.
  if (int64_t(width) * height > kGdiMaxBitmapPixels) return nullptr;
  void* block = nullptr;
  uint32_t* pixels = NewPixels(width, height, 0xFF000000, &block);
  if (!pixels) return nullptr;
  GdiObject* bitmap = NewObject(kGdiObjBitmap);
  if (!bitmap) {
    // No object owns the pixels yet, so they would leak here.
    Mem_Free(block);
    return nullptr;
  }
  bitmap->width = width;
  bitmap->height = height;
  bitmap->bitsPixel = bitsPixel;
  bitmap->pixels = pixels;
  // Deletion frees this pointer and not pixels, which may start further into the allocation.
  bitmap->pixelBlock = block;
  return bitmap;
}

}  // namespace

GdiObject* GdiObj_Stock(int32_t index) {
  MakeStock();
  // The limit is inclusive because the last slot holds the memory DCs' bitmap; Gdi_GetStockObject
  // turns that index away first.
  if (index < 0 || index > kStockObjectCount) return nullptr;
  if (g_stock[index].kind == kGdiObjNone) return nullptr;
  return &g_stock[index];
}

GdiObject* GdiObj_StockBitmap() {
  return GdiObj_Stock(kStockObjectCount);
}

GdiObject* GdiObj_NewBitmap(int32_t width, int32_t height, int32_t bitsPixel) {
  return NewBitmap(width, height, bitsPixel);
}

// Only bitmaps remember a DC. A later hold replaces the one recorded, and it is cleared when the
// use count is back at zero.
void GdiObj_Hold(GdiObject* object, GdiDc* dc) {
  if (!object || object->stock) return;
  ++object->uses;
  if (object->kind == kGdiObjBitmap) object->ownerDc = dc;
}

void GdiObj_Drop(GdiObject* object) {
  if (!object || object->stock) return;
  // An extra drop leaves the count at zero instead of making it negative, so later holds still
  // block deletion.
  if (object->uses > 0) --object->uses;
  if (object->uses == 0) object->ownerDc = nullptr;
}

GdiObject* Gdi_GetStockObject(int32_t index) {
  if (index == kStockObjectCount) return nullptr;  // the memory DCs' bitmap is not public
  return GdiObj_Stock(index);
}

GdiObject* Gdi_CreatePen(int32_t style, int32_t width, ColorRef color) {
  if (style < 0 || style >= kPsStyleCount) return nullptr;
  GdiObject* pen = NewObject(kGdiObjPen);
  if (!pen) return nullptr;
  // A negative width counts by its magnitude (-3 gives 3), and the colour's top byte is dropped.
  pen->pen = {style, width < 0 ? -width : width, color & 0xFFFFFF};
  return pen;
}

GdiObject* Gdi_CreatePenIndirect(const GdiLogPen* pen) {
  if (!pen) return nullptr;
  return Gdi_CreatePen(pen->style, pen->width, pen->color);
}

GdiObject* Gdi_CreateSolidBrush(ColorRef color) {
  GdiObject* brush = NewObject(kGdiObjBrush);
  if (!brush) return nullptr;
  brush->brush = {kBsSolid, color & 0xFFFFFF, 0};
  return brush;
}

GdiObject* Gdi_CreateHatchBrush(int32_t hatch, ColorRef color) {
  if (hatch < 0 || hatch >= kHsStyleCount) return nullptr;
  GdiObject* brush = NewObject(kGdiObjBrush);
  if (!brush) return nullptr;
  brush->brush = {kBsHatched, color & 0xFFFFFF, hatch};
  brush->patternKind = kGdiPatternHatch;
  std::memcpy(brush->patternBits, GdiPix_HatchBits(hatch), 8);
  return brush;
}

// Copies an 8 x 8 tile out of the bitmap, so the brush keeps no pointer to it and does not depend
// on its lifetime. Of a larger bitmap only the top-left 8 x 8 pixels are used.
GdiObject* Gdi_CreatePatternBrush(GdiObject* bitmap) {
  if (!bitmap || bitmap->kind != kGdiObjBitmap || !bitmap->pixels) return nullptr;
  GdiBitmap_BeginDraw(bitmap);
  GdiObject* brush = NewObject(kGdiObjBrush);
  if (!brush) return nullptr;
  brush->brush = {kBsPattern, 0, 0};
  const bool mono = bitmap->bitsPixel == 1;
  brush->patternKind = mono ? kGdiPatternMono : kGdiPatternColor;
  // A bitmap smaller than 8 x 8 repeats.
  for (int32_t y = 0; y < 8; ++y) {
    uint8_t row = 0;
    for (int32_t x = 0; x < 8; ++x) {
      // In a bitmap 3 pixels wide, x = 7 reads column 1.
      const uint32_t p = bitmap->pixels[(y % bitmap->height) * bitmap->width + x % bitmap->width];
      brush->patternColors[y * 8 + x] = p | 0xFF000000;
      // The leftmost pixel is the high bit, so x = 2 sets 0x20. Any colour but black counts as
      // set, and bits and colours are both filled for either pattern kind.
      if ((p & 0xFFFFFF) != 0) row |= static_cast<uint8_t>(0x80 >> x);
    }
    brush->patternBits[y] = row;
  }
  return brush;
}

GdiObject* Gdi_CreateBrushIndirect(const GdiLogBrush* brush) {
  if (!brush) return nullptr;
  switch (brush->style) {
    case kBsSolid:
      return Gdi_CreateSolidBrush(brush->color);
    case kBsHatched:
      return Gdi_CreateHatchBrush(brush->hatch, brush->color);
    case kBsNull: {
      GdiObject* hollow = NewObject(kGdiObjBrush);
      if (hollow) hollow->brush = {kBsNull, 0, 0};
      return hollow;
    }
    // kBsPattern ends here too: such a brush needs a bitmap and comes from Gdi_CreatePatternBrush.
    default:
      return nullptr;
  }
}

GdiObject* Gdi_CreateFontIndirect(const GdiLogFont* font) {
  if (!font) return nullptr;
  GdiObject* object = NewObject(kGdiObjFont);
  if (!object) return nullptr;
  object->font = *font;
  // A name that fills the whole field loses its last character, so that the copy always ends.
  object->font.faceName[kLfFaceSize - 1] = '\0';
  return object;
}

GdiObject* Gdi_CreateBitmap(int32_t width, int32_t height, int32_t planes, int32_t bitsPerPixel,
                            const void* bits) {
  const int32_t depth = planes * bitsPerPixel;
  if (depth != 1 && depth != 16 && depth != 24 && depth != 32) return nullptr;
  GdiObject* bitmap = NewBitmap(width, height, depth);
  // Without bits the bitmap stays black, as NewBitmap made it.
  if (!bitmap || !bits) return bitmap;
  const auto* bytes = static_cast<const uint8_t*>(bits);
  // Rows are padded to 2 bytes here, not to the 4 of a packed DIB: 3 pixels at 24 bits take 10
  // bytes instead of 12.
  const int32_t rowBytes = ((width * depth + 15) / 16) * 2;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = bytes + static_cast<size_t>(y) * rowBytes;
    uint32_t* out = bitmap->pixels + static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t p = 0;
      switch (depth) {
        case 1:
          // The high bit is the leftmost pixel: x = 10 tests 0x20 in byte 1.
          p = (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
          break;
        case 16: {
          const uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
          // Each 5-bit channel is scaled so that 31 becomes 255 and 16 becomes 131; the top bit of
          // the word is ignored.
          p = (((v >> 10) & 31) * 255 / 31) << 16 | (((v >> 5) & 31) * 255 / 31) << 8 |
              ((v & 31) * 255 / 31);
          break;
        }
        case 24:
          p = row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
          break;
        default:
          // Bytes come as blue, green, red, as at 24 bits. The fourth is skipped, since the top
          // byte is set to 0xFF for every depth.
          p = row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16);
          break;
      }
      out[x] = 0xFF000000 | p;
    }
  }
  return bitmap;
}

GdiObject* Gdi_CreateCompatibleBitmap(GdiDc* dc, int32_t width, int32_t height) {
  int32_t depth = 32;
  if (dc) {
    depth = dc->caps.bitsPixel > 0 ? dc->caps.bitsPixel : 32;
    // A memory DC follows the bitmap selected into it rather than its device, so one holding a
    // monochrome bitmap yields another monochrome bitmap.
    if (dc->kind == kGdiDcMemory && dc->state.bitmap) depth = dc->state.bitmap->bitsPixel;
  }
  return NewBitmap(width, height, depth);
}

GdiObject* Gdi_CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  GdiObject* region = NewObject(kGdiObjRegion);
  if (!region) return nullptr;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Corners may come in either order. An empty rectangle still gives a region, one without
  // rectangles, so null means only that memory ran out.
  if (left < right && top < bottom) region->rects.push_back({left, top, right, bottom});
  return region;
}

int32_t Gdi_DeleteObject(GdiObject* object) {
  if (!object || object->stock || object->uses > 0) return 0;
  if (object->kind == kGdiObjFont) GdiObj_ReleaseFont(object);
  if (object->kind == kGdiObjBitmap) {
    Mem_Free(object->pixelBlock);
    if (object->dib) {
      // This has to come while the DIB record and its bits still exist; the bits then go before
      // the record that points to them.
      GdiDib_Forget(object);
      Mem_Free(object->dib->bits);
      Mem_Free(object->dib);
    }
  }
  // Runs the destructors of members such as the region's rectangle list, whose own memory Mem_Free
  // would not release.
  object->~GdiObject();
  Mem_Free(object);
  --g_liveObjects;
  return 1;
}

void GdiObj_ReleaseFont(GdiObject* font) {
  GdiRealizedFont& r = font->realized;
  if (r.engine && r.handle && r.engine->release) r.engine->release(r.handle);
  // Clearing the record means a second call finds no handle and releases nothing twice.
  r = GdiRealizedFont{};
}

int32_t Gdi_ObjectKind(const GdiObject* object) {
  return object ? object->kind : kGdiObjNone;
}

int32_t Gdi_GetLogPen(const GdiObject* pen, GdiLogPen* out) {
  if (!pen || pen->kind != kGdiObjPen) return 0;
  if (out) *out = pen->pen;
  return 1;
}

int32_t Gdi_GetLogBrush(const GdiObject* brush, GdiLogBrush* out) {
  if (!brush || brush->kind != kGdiObjBrush) return 0;
  if (out) *out = brush->brush;
  return 1;
}

int32_t Gdi_GetLogFont(const GdiObject* font, GdiLogFont* out) {
  if (!font || font->kind != kGdiObjFont) return 0;
  if (out) *out = font->font;
  return 1;
}

int32_t Gdi_GetBitmapInfo(const GdiObject* bitmap, GdiBitmapInfo* out) {
  if (!bitmap || bitmap->kind != kGdiObjBitmap) return 0;
  if (out) {
    out->width = bitmap->width;
    out->height = bitmap->height;
    // This describes rows at the reported depth, not the 32-bit storage: a monochrome bitmap 10
    // pixels wide answers 2, though its pixels take 40 bytes a row.
    out->widthBytes = ((bitmap->width * bitmap->bitsPixel + 15) / 16) * 2;
    out->planes = 1;
    out->bitsPixel = bitmap->bitsPixel;
  }
  return 1;
}

int32_t Gdi_LiveObjectCount() {
  return g_liveObjects;
}
