/*
 * Keeps one zeroed 32-byte block for the type-name forms.
 */
#include "engine/pending/descriptions.h"

#include "engine/base/mem.h"

namespace {

void* g_typeNameForms = nullptr;

}  // namespace

int32_t EngineStub_DescInitTypeNameForms() {
  // Repeated calls keep the block; after a failure the next call tries again.
  if (!g_typeNameForms) g_typeNameForms = Mem_Alloc(32, kMemZero);
  return g_typeNameForms ? 1 : 0;
}
void EngineStub_DescFreeTypeNameForms() {
  Mem_Free(g_typeNameForms);
  g_typeNameForms = nullptr;
}
