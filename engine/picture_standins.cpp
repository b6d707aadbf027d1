#include "engine/picture_standins.h"

#include "engine/kind_records.h"
#include "engine/mem.h"

// The packed-DIB block is engine memory; a metafile handle only the platform
// can make, so none exists yet to free.
void Render_FreePictureData(PictureObject* picture) {
  Mem_Free(picture->dib);
  picture->dib = nullptr;
  picture->metafile = nullptr;
}
