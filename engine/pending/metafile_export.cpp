#include "engine/pending/metafile_export.h"

#include "engine/pending/stand_in.h"

void Win_BeginMetafileGroup(ViewContext* context, int32_t, const ShortRect*) {
  StandIn_Note("Win_BeginMetafileGroup", context, 0);
}
void Win_EndMetafileGroup(ViewContext* context) {
  StandIn_Note("Win_EndMetafileGroup", context, 0);
}
int32_t Emf_Play(GdiDc*, const uint8_t* bytes, size_t size, const GdiRect*) {
  return StandIn_Note("Emf_Play", bytes, static_cast<int32_t>(size), 0);
}
