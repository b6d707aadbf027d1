/*
 * Notes the begin and end of a group with its context; the bounds are not used.
 */
#include "engine/pending/metafile_export.h"

#include "engine/pending/stand_in.h"

void Win_BeginMetafileGroup(ViewContext* context, int32_t, const ShortRect*) {
  StandIn_Note("Win_BeginMetafileGroup", context, 0);
}
void Win_EndMetafileGroup(ViewContext* context) {
  StandIn_Note("Win_EndMetafileGroup", context, 0);
}
