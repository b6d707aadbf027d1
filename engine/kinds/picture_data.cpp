/*
 * Holds a picture's image in memory as single blocks and derives the picture's size from it.
 * Render_SetPictureData carries the main path: it frees what the picture held, takes over the
 * image's two blocks, asks the metafile and then the bitmap for a size, and writes the bounds.
 * Render_SetPictureSize reads those bounds back into both size pairs, so the bounds have to be
 * settled first.
 */
#include "engine/kinds/picture_data.h"

#include <algorithm>
#include <cstring>

#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "engine/model/current_sketch.h"
#include "platform/gdi/gdi_dib.h"

namespace {

constexpr int kBackgroundColorClass = 7;
constexpr int64_t kPictureSizeLimit = 30000;

// Saturates where a plain cast would wrap: 35000 becomes 32767, not a negative coordinate.
int16_t Short(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

}  // namespace

PictureBlock* PictureBlock_New(const uint8_t* bytes, size_t size) {
  if (size > SIZE_MAX - sizeof(PictureBlock)) return nullptr;
  auto* block = static_cast<PictureBlock*>(Mem_Alloc(sizeof(PictureBlock) + size, kMemNoReserve));
  if (!block) return nullptr;
  block->size = size;
  // PictureBlock_Free follows this pointer, so it must be null before the block is handed out.
  block->preview = nullptr;
  if (bytes) {
    std::memcpy(PictureBlock_Bytes(block), bytes, size);
  } else {
    std::memset(PictureBlock_Bytes(block), 0, size);
  }
  return block;
}

void PictureBlock_Free(PictureBlock* block) {
  if (!block) return;
  PictureBlock_Free(block->preview);
  Mem_Free(block);
}

int32_t Render_HimetricToPixels(int32_t length) {
  // The product is taken in 64 bits so that a long frame cannot overflow. At a resolution of 96, a
  // length of 100 gives (9600 + 1270) / 2540 = 4.
  return static_cast<int32_t>((int64_t{length} * g_Prefs.resolution + 1270) / 2540);
}

void Render_SetPictureSize(PictureObject* picture) {
  const ShortRect& b = picture->header.bounds;
  picture->width = picture->naturalWidth = Short(int64_t{b.right} - b.left);
  picture->height = picture->naturalHeight = Short(int64_t{b.bottom} - b.top);
}

void Render_SetPictureData(PictureObject* picture, PictureImage* image) {
  // The old blocks go first, so the image must not carry blocks this picture already owns.
  Render_FreePictureData(picture);
  picture->metafile = image->metafile;
  picture->dib = image->dib;
  int64_t width = image->width;
  int64_t height = image->height;
  EmfHeaderInfo emf;
  DibInfo dib;
  if (const PictureBlock* m = Picture_Metafile(picture);
      m && Emf_CheckBytes(PictureBlock_Bytes(m), m->size, &emf)) {
    width = Render_HimetricToPixels(emf.frameRight - emf.frameLeft);
    height = Render_HimetricToPixels(emf.frameBottom - emf.frameTop);
  } else if (const PictureBlock* d = Picture_Dib(picture);
             d && Dib_Validate(PictureBlock_Bytes(d), d->size, &dib) == kDibOk) {
    width = dib.width;
    height = dib.height;
  }
  // An image that converts to no size, or to one past any page, still gives
  // a picture that can be seen and grabbed.
  width = std::clamp<int64_t>(width, 1, kPictureSizeLimit);
  height = std::clamp<int64_t>(height, 1, kPictureSizeLimit);
  ShortRect& b = picture->header.bounds;
  // A picture not placed yet is sized from the origin.
  if (Geom_RectIsEmpty(&b)) b.left = b.top = 0;
  // The far edge may saturate: left 5000 and width 30000 end at 32767, and the size pairs then say
  // 27767.
  b.right = Short(b.left + width);
  b.bottom = Short(b.top + height);
  Render_SetPictureSize(picture);
  *image = {};
}

void Render_FreePictureData(PictureObject* picture) {
  PictureBlock_Free(Picture_Metafile(picture));
  PictureBlock_Free(Picture_Dib(picture));
  picture->metafile = nullptr;
  picture->dib = nullptr;
}

void Render_FreePictureImage(PictureImage* image) {
  PictureBlock_Free(static_cast<PictureBlock*>(image->metafile));
  PictureBlock_Free(static_cast<PictureBlock*>(image->dib));
  *image = {};
}

uint32_t Render_SketchBackgroundColour() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.colors[kBackgroundColorClass]
                         : Win_Rgb(255, 255, 255);
}
