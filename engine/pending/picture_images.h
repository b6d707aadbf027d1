// What pictures need of the platform's image handling: images from the
// clipboard, giving, copying and freeing a picture's image data, its records,
// and the background colour pictures take.
#pragma once

#include <cstdint>

struct PictureObject;

// Frees the picture's metafile and packed-DIB block and clears both handles.
void Render_FreePictureData(PictureObject* picture);
// An image as the platform hands it over: an enhanced metafile and a
// packed-DIB block (engine memory), either may be null, and its size.
struct PictureImage {
  void* metafile;
  void* dib;
  int16_t width;
  int16_t height;
};
// 1 with *image filled when the clipboard holds a picture, else 0.
int Render_ReadClipboardPicture(PictureImage* image);
// Frees an image no picture took.
void Render_FreePictureImage(PictureImage* image);
// Gives the picture the image (it owns it from then on) and sets its size
// and natural size to the image's.
void Render_SetPictureData(PictureObject* picture, const PictureImage* image);
// Writes the picture's image to the stream as records; 0 on success.
int32_t Render_WritePicture(int16_t stream, PictureObject* picture);
// Reads one image record from the stream into the picture: 0 for a record
// read, 22 at the end of the stream, another ErrorCode on failure.
int32_t Render_ReadPictureRecord(int16_t stream, PictureObject* picture);
// The colour a sketch's background is drawn in (0x00BBGGRR).
uint32_t Render_SketchBackgroundColour();
