#include "engine/pending/picture_images.h"

#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/model/kind_records.h"

// The packed-DIB block is engine memory; a metafile handle only the platform
// can make, so none exists yet to free.
void Render_FreePictureData(PictureObject* picture) {
  Mem_Free(picture->dib);
  picture->dib = nullptr;
  picture->metafile = nullptr;
}
int Render_ReadClipboardPicture(PictureImage* image) {
  *image = {};
  return 0;
}
void Render_FreePictureImage(PictureImage* image) {
  Mem_Free(image->dib);
  *image = {};
}
void Render_SetPictureData(PictureObject* picture, const PictureImage* image) {
  Render_FreePictureData(picture);
  picture->metafile = image->metafile;
  picture->dib = image->dib;
  picture->width = picture->naturalWidth = image->width;
  picture->height = picture->naturalHeight = image->height;
}
int32_t Render_WritePicture(int16_t, PictureObject*) {
  return kErrCannotStore;
}
int32_t Render_ReadPictureRecord(int16_t, PictureObject*) {
  return kErrEndOfStream;
}
uint32_t Render_SketchBackgroundColour() {
  return 0x00FFFFFF;
}
