/*
 * Forwards each translation through one borrowed, process-wide pointer; a record may leave either
 * function null, and that direction then changes nothing.
 */
#include "docio/font_map.h"

namespace {

const FontMapOps* g_map = nullptr;

}  // namespace

void FontMap_Install(const FontMapOps* ops) {
  g_map = ops;
}

int32_t FontMap_ToDocument(int32_t fontNumber) {
  return g_map && g_map->toDocument ? g_map->toDocument(fontNumber) : fontNumber;
}

int32_t FontMap_FromDocument(int32_t index) {
  return g_map && g_map->fromDocument ? g_map->fromDocument(index) : index;
}
