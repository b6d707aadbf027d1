// Pictures from the clipboard: the image the clipboard holds, taken by the
// Paste Picture command.
#pragma once

#include "engine/kinds/picture_data.h"

// 1 with *image filled when the clipboard holds a picture, else 0 (and
// *image empty).
int Render_ReadClipboardPicture(PictureImage* image);
