// What pictures need of the platform's image handling, which is not
// written yet: freeing a picture's image data.
#pragma once

struct PictureObject;

// Frees the picture's metafile and packed-DIB block and clears both handles.
void Render_FreePictureData(PictureObject* picture);
