/*
 * Hands the calls on loci to StandIn_Note under their own names, each with one number made from
 * the arguments, and returns its answer where there is a result. For a pointer position that
 * number is x alone. Locus_SwapDomainItem stays out of this: it answers 0 and notes nothing.
 */
#include "engine/pending/loci.h"

#include "engine/pending/stand_in.h"

// The two arguments are noted as their sum, so delay 10 with flags 1 gives 11.
void Locus_ScheduleSelectionCheck(int32_t delay, int32_t flags) {
  StandIn_Note("Locus_ScheduleSelectionCheck", nullptr, delay + flags);
}
int32_t Locus_SwapDomainItem(int, const uint8_t*) {
  return 0;
}

int32_t Locus_ConstructCommand(int32_t argument) {
  return StandIn_Note("Locus_ConstructCommand", nullptr, argument);
}

int32_t Locus_HitDomainEnd(SketchObject* object, ShortPoint point) {
  return StandIn_Note("Locus_HitDomainEnd", object, point.x);
}

int32_t Locus_BeginDomainDrag(SketchObject* object, ShortPoint point) {
  return StandIn_Note("Locus_BeginDomainDrag", object, point.x);
}

void Locus_DragDomainTo(ShortPoint point) {
  StandIn_Note("Locus_DragDomainTo", nullptr, point.x);
}

void Locus_EndDomainDrag() {
  StandIn_Note("Locus_EndDomainDrag", nullptr, 0);
}

int32_t Locus_FormatPlotEquation(char*, int32_t, SketchObject* curve) {
  return StandIn_Note("Locus_FormatPlotEquation", curve, 0);
}
