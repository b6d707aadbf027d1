// The Paste Picture command and the copying of pictures' images.
#pragma once

#include <cstdint>

struct SketchObject;
struct PictureImage;

// The Paste Picture command: the clipboard's image as a new picture, hung
// from or stretched between the selected points. 0 when nothing was pasted.
int32_t Picture_PasteFromClipboard();
// The same with the image in hand, which the call takes over (freed when no
// picture is made). The new picture, or null.
SketchObject* Picture_PasteImage(PictureImage* image);
// Batch generator of the paste: the picture on the context's anchors.
SketchObject* Picture_CreateForPaste(int32_t index, void* context, int16_t* status);
// Copies the image data of `source` into `destination` through a memory
// stream; on a failed read the destination is left without image data.
void Picture_CopyImage(SketchObject* destination, SketchObject* source);
