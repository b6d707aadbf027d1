#include "engine/pending/loci.h"

#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
void Locus_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Locus_DestroyKindData(SketchObject*) {}
void Locus_Draw(ViewContext*, SketchObject*) {}
void Locus_DrawForPrint(ViewContext*, SketchObject*) {}
void Locus_DrawSelected(ViewContext*, SketchObject*) {}
int32_t Locus_HitPoint(ShortPoint, SketchObject*) {
  return 0;
}
int32_t Locus_HitRect(const ShortRect*, SketchObject*) {
  return 0;
}
int32_t Locus_InitKindData(SketchObject* object, void*) {
  return StandIn_AcceptInit(object);
}
int32_t Locus_TracesPoint(SketchObject*) {
  return 0;
}
int32_t Locus_TransferKindData(RecordTransfer*) {
  return kStandInRecordStatus;
}
int32_t LocusPath_EndKind(SketchObject*) {
  return 0;
}
void LocusPath_Length(SketchObject*, const double*, double* length) {
  *length = 0;
}
void LocusPath_Nearest(SketchObject*, const double* point, double* nearestPoint, double* t,
                       uint32_t* stored) {
  nearestPoint[0] = point[0];
  nearestPoint[1] = point[1];
  *t = 0;
  if (stored) stored[0] = stored[1] = 0;
}
void LocusPath_PlaceStored(SketchObject*, SketchObject* point) {
  point->exists = 0;
}
void LocusPath_PointAt(SketchObject*, const double*, double* point, int32_t* ok) {
  point[0] = point[1] = 0;
  *ok = 0;
}
void LocusPath_RandomPoint(SketchObject*, int32_t, const ShortRect*, uint32_t* stored,
                           double* point) {
  point[0] = point[1] = 0;
  if (stored) stored[0] = stored[1] = 0;
}
void LocusPath_Sample(SketchObject*, int32_t, const double*, PathSampleFn, void*) {}
int32_t LocusPath_Span(SketchObject*, const double*, const double*, double*, double* length,
                       int32_t* forward) {
  *length = 0;
  *forward = 1;
  return 1;
}
void Locus_ScheduleSelectionCheck(int32_t delay, int32_t flags) {
  StandIn_Note("Locus_ScheduleSelectionCheck", nullptr, delay + flags);
}
int32_t Locus_SwapDomainItem(int, const uint8_t*) {
  return 0;
}

int32_t Locus_ConstructCommand(int32_t argument) {
  return StandIn_Note("Locus_ConstructCommand", nullptr, argument);
}
int32_t Locus_RangeFollowsDriver(SketchObject* locus) {
  return StandIn_Note("Locus_RangeFollowsDriver", locus, 0);
}

int32_t Locus_IsPath(SketchObject* object) {
  return StandIn_Note("Locus_IsPath", object, 0);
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

void Locus_ScaleSampleCount(SketchObject* object, int32_t more) {
  StandIn_Note("Locus_ScaleSampleCount", object, more);
}

int32_t Locus_FormatPlotEquation(char*, int32_t, SketchObject* curve) {
  return StandIn_Note("Locus_FormatPlotEquation", curve, 0);
}
