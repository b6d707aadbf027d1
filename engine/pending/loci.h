// Loci (kind 6): their kind and path slots, the Construct Locus command and
// its selection check, and the undo item of plot domains.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/model/path_class.h"
struct SketchObject;
struct ViewContext;
struct RecordTransfer;

void Locus_Compute(SketchObject* object, SketchObject** parents);
void Locus_DestroyKindData(SketchObject* object);
void Locus_Draw(ViewContext* context, SketchObject* object);
void Locus_DrawForPrint(ViewContext* context, SketchObject* object);
void Locus_DrawSelected(ViewContext* context, SketchObject* object);
int32_t Locus_HitPoint(ShortPoint point, SketchObject* object);
int32_t Locus_HitRect(const ShortRect* rect, SketchObject* object);
int32_t Locus_InitKindData(SketchObject* object, void* context);
int32_t Locus_TracesPoint(SketchObject* object);
int32_t Locus_TransferKindData(RecordTransfer* transfer);
int32_t LocusPath_EndKind(SketchObject* object);
void LocusPath_Length(SketchObject* path, const double* interval, double* length);
void LocusPath_Nearest(SketchObject* path, const double* point, double* nearestPoint, double* t,
                       uint32_t* stored);
void LocusPath_PlaceStored(SketchObject* path, SketchObject* point);
void LocusPath_PointAt(SketchObject* path, const double* t, double* point, int32_t* ok);
void LocusPath_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect,
                           uint32_t* stored, double* point);
void LocusPath_Sample(SketchObject* path, int32_t n, const double* interval, PathSampleFn callback,
                      void* user);
int32_t LocusPath_Span(SketchObject* path, const double* t1, const double* t2, double* interval,
                       double* length, int32_t* forward);

// The selection check of the Construct Locus command.
void Locus_ScheduleSelectionCheck(int32_t delay, int32_t flags);
int32_t Locus_SwapDomainItem(int undo, const uint8_t* item);  // 11

// The Construct Locus command; loci are not constructed yet.
// Executor: 0 from the deferred check's findings, 1 the locus of a point on a path.
int32_t Locus_ConstructCommand(int32_t argument);
// 1 when the locus's range follows its driver point (range modes other than
// 0 and 1); without loci, no range follows.
int32_t Locus_RangeFollowsDriver(SketchObject* locus);

// What the mouse asks of loci and plots: whether one is a path, and the drag
// of a plot's domain ends (no locus has a domain end to hit yet).
int32_t Locus_IsPath(SketchObject* object);
int32_t Locus_HitDomainEnd(SketchObject* object, ShortPoint point);
int32_t Locus_BeginDomainDrag(SketchObject* object, ShortPoint point);
void Locus_DragDomainTo(ShortPoint point);
void Locus_EndDomainDrag();
// '+' and '-': more or fewer samples.
void Locus_ScaleSampleCount(SketchObject* object, int32_t more);

// Appends a plot's equation text to the terminated text in buffer (capacity
// bytes); answers the characters appended. Plots are not written yet: none.
int32_t Locus_FormatPlotEquation(char* buffer, int32_t capacity, SketchObject* curve);
