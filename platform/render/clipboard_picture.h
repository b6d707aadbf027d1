// Pictures from the clipboard: the enhanced metafile or packed DIB the
// desktop hands over, validated before any use, as the image of a new
// picture object.
#pragma once

#include <cstddef>
#include <cstdint>

struct PictureImage;

// 1 with *image holding a copy of the DIB (turned bottom-up) when it is a
// valid packed DIB; else 0 and *image empty.
int32_t Render_PictureFromDib(const uint8_t* dib, size_t size, PictureImage* image);
// 1 with *image filled when the clipboard holds a valid picture (a metafile
// that passes the metafile check, else a valid DIB), else 0 (and *image
// empty).
int32_t Render_ReadClipboardPicture(PictureImage* image);
