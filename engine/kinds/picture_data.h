// The image data of pictures in memory: a packed device-independent bitmap
// or an enhanced metafile, each one block of engine memory that knows its
// size, which the picture object owns (its dib and metafile fields point at
// such blocks; a picture has at most one of the two). Sizing a picture from
// its image, and the checks an image from outside passes before anything
// reads it.
//
// A metafile is kept byte for byte as it came (the document's record, the
// clipboard), with the preview bitmap a document stores after it, so that
// both are written back unchanged; the metafile itself is what is drawn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/codes.h"
#include "engine/base/geom.h"
#include "engine/model/kind_records.h"
#include "platform/gdi/emf.h"

// An image block: this header, then `size` bytes.
struct PictureBlock {
  size_t size;
  PictureBlock* preview;  // metafiles: the preview bitmap stored with them, or null
};

// A copy of the bytes (zeroes for null bytes), or null when memory ran out.
PictureBlock* PictureBlock_New(const uint8_t* bytes, size_t size);
// Frees the block and its preview; null is allowed.
void PictureBlock_Free(PictureBlock* block);
inline uint8_t* PictureBlock_Bytes(PictureBlock* block) {
  return reinterpret_cast<uint8_t*>(block + 1);
}
inline const uint8_t* PictureBlock_Bytes(const PictureBlock* block) {
  return reinterpret_cast<const uint8_t*>(block + 1);
}

// A picture's image blocks.
inline PictureBlock* Picture_Dib(const PictureObject* picture) {
  return static_cast<PictureBlock*>(picture->dib);
}
inline PictureBlock* Picture_Metafile(const PictureObject* picture) {
  return static_cast<PictureBlock*>(picture->metafile);
}

// An image as it is handed over (from the clipboard or a reader): a metafile
// block and a packed-DIB block, either may be null, and the size it has when
// neither says.
struct PictureImage {
  void* metafile;  // a PictureBlock
  void* dib;       // a PictureBlock
  int16_t width;
  int16_t height;
};

// ------------------------------------------------------------- metafiles

// The check of metafiles from outside (Emf_CheckBytes) is the drawing
// layer's, beside the player.

// --------------------------------------------------------------- sizing

// A length in 0.01 mm as pixels at the effective screen resolution:
// (a R + 1270) / 2540, truncated toward zero.
int32_t Render_HimetricToPixels(int32_t length);
// Both size pairs := the bounds' width and height.
void Render_SetPictureSize(PictureObject* picture);
// Gives the picture the image (it owns it from then on; the image's fields
// are cleared) and sizes it: right and bottom of its bounds from the
// metafile's frame or the bitmap's size (else the image's own size), each
// held to 1 .. 30000, then both size pairs.
void Render_SetPictureData(PictureObject* picture, PictureImage* image);
// Frees the picture's metafile and DIB and clears both fields.
void Render_FreePictureData(PictureObject* picture);
// Frees an image no picture took.
void Render_FreePictureImage(PictureImage* image);
// The colour a new picture takes: the current page's background (white
// without a page).
uint32_t Render_SketchBackgroundColour();
