// What the layer's own files share about objects (not for backends).
#pragma once

#include <cstdint>

#include "platform/gdi/gdi_backend.h"

// The largest bitmap the layer makes: 2^26 pixels.
constexpr int64_t kGdiMaxBitmapPixels = int64_t(1) << 26;

// Stock object by index (kStockObjectCount: the memory DCs' 1 x 1 bitmap).
GdiObject* GdiObj_Stock(int32_t index);
GdiObject* GdiObj_StockBitmap();
// A new bitmap of black pixels at a declared depth; null when out of memory.
GdiObject* GdiObj_NewBitmap(int32_t width, int32_t height, int32_t bitsPixel);
// A state of dc takes or gives up the object (uses count; bitmaps' owner).
void GdiObj_Hold(GdiObject* object, GdiDc* dc);
void GdiObj_Drop(GdiObject* object);
// Releases a font's realisation.
void GdiObj_ReleaseFont(GdiObject* font);
// Takes a DIB section out of the list Gdi_Flush walks.
void GdiDib_Forget(GdiObject* bitmap);
