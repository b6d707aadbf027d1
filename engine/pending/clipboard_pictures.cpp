/*
 * Reports no picture, resetting the image first so no old fields remain.
 */
#include "engine/pending/clipboard_pictures.h"

int Render_ReadClipboardPicture(PictureImage* image) {
  *image = {};
  return 0;
}
