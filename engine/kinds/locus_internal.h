// What the files of the locus module share: the kind record, the drivers'
// save and restore around evaluations, the single recompute, the print
// mapping.
#pragma once

#include <cstdint>

#include "engine/kinds/point_family.h"
#include "engine/model/kind_records.h"

inline LocusObject* Locus_Of(SketchObject* object) {
  return Obj_KindRecord<LocusObject>(object);
}
inline const LocusObject* Locus_Of(const SketchObject* object) {
  return Obj_KindRecord<LocusObject>(object);
}
inline LocusSample* Locus_Samples(SketchObject* object) {
  return reinterpret_cast<LocusSample*>(Locus_Of(object)->samples);
}

// 1 for a function plot, 0 for a locus.
int32_t Locus_IsPlot(const SketchObject* curve);

// A locus's driver as it was before an evaluation moved it. Restoring puts
// it back and recomputes the chain; for a plot both do nothing.
struct LocusDriverState {
  SketchObject* driver;
  double x;
  double y;
  int32_t exists;
};
LocusDriverState Locus_SaveDriver(SketchObject* curve);
void Locus_RestoreDriver(SketchObject* curve, const LocusDriverState& saved);

// Recomputes one object from its parents (exists, then its type's compute);
// a given of a custom tool is left alone. With bump its change counter rises
// and a shown label follows.
void Locus_RecomputeObject(SketchObject* object, int bump);

// Whether output goes to a printer, and a screen coordinate in print space
// (axis 0 x, 1 y).
int32_t Locus_Printing();
double Locus_ToPrint(double v, int32_t axis);

// The current sketch's window rectangle when it has a view, else null.
const ShortRect* Locus_WindowRect();

// The largest count Locus_SetSampleCount gives: the maximum-samples
// preference within [kLocusMinSamples, kLocusSampleCeiling].
int32_t Locus_MaxSamples();
