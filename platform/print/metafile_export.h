// Metafile pictures of the current page: the selected objects within a
// rectangle of the page drawn through the print path into a metafile DC, as
// an enhanced metafile (in memory or as an .emf file) or as a placeable
// Windows metafile file (.wmf).
//
// Rules:
// - The picture is drawn at the export scale of the preferences (at least
//   1): coordinates, pens and fonts are that many times their screen size,
//   and the enhanced metafile's frame is the rectangle at that scale in
//   0.01 mm of the reference device (the desktop).
// - A Windows metafile stores 16-bit sizes: when the rectangle at the export
//   scale (its window stretched for the reference device's pixels) does not
//   fit, the scale is lowered until it does; when it does
//   not fit even at scale 1, nothing is written and the answer says so.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/codes.h"
#include "engine/base/geom.h"
#include "platform/gdi/gdi_types.h"

// The enhanced metafile of the rectangle: written to the path when given,
// handed out as a new Mem_Alloc block when bytes is given. kErrNone; 101 when
// there is no current page or view, or nothing could be recorded; 100 out of
// memory; a stream status of the file.
ErrorCode Win_MakeEnhMetafile(const ShortRect* rect, const char* path, uint8_t** bytes,
                              size_t* size);
// The placeable Windows metafile file of the rectangle. kErrNone, 101 as
// above or when the picture is too large for 16-bit sizes, 100, or the worst
// stream status.
ErrorCode Win_WritePlaceableWmf(const ShortRect* rect, const char* path);
// The export scale a Windows metafile of a width and height (sketch units)
// can take: the preferred one lowered until both sizes fit in 16 bits; 0
// when not even scale 1 fits.
int32_t Win_WmfExportScale(int32_t width, int32_t height, int32_t preferred);
// How a Windows metafile of a rectangle (sketch units) at an export scale
// maps: its frame (0.01 mm at the screen resolution) and its window extent
// (the rectangle at the scale). When the reference device's pixels are not
// square, both are stretched along one axis by the ratio of the pixel's
// sides: the width when a pixel is wider than high, else the height.
struct WmfMapping {
  GdiRect frame;
  int32_t windowWidth;
  int32_t windowHeight;
};
WmfMapping Win_WmfMapping(const ShortRect* rect, int32_t scale, int32_t screenDpi,
                          const GdiDeviceCaps* reference);
// The 22-byte placeable header of a picture of the size (bounding box from
// 0, 0), with its checksum.
void Win_PlaceableHeader(int16_t width, int16_t height, uint16_t unitsPerInch, uint8_t out[22]);
