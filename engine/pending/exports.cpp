/*
 * Reports both metafile exports as failed, by a status or a null handle, without using the
 * rectangle.
 */
#include "engine/pending/exports.h"

#include "engine/base/codes.h"
#include "engine/pending/stand_in.h"

int32_t Win_WritePlaceableWmf(const ShortRect*, const char* path) {
  return StandIn_Note("Win_WritePlaceableWmf", path, 0, kErrAccessDenied);
}

void* Win_MakeEnhMetafile(const ShortRect*, const char* path) {
  StandIn_Note("Win_MakeEnhMetafile", path, 0);
  return nullptr;
}
