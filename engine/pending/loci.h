// What users do with loci and plots beyond computing them: the Construct
// Locus command and its selection check, the plot equation text, the drag of
// a plot's or locus's domain ends and its undo item. The loci themselves are
// built (engine/kinds/locus.h); these stand in until the commands are.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
struct SketchObject;

// The selection check of the Construct Locus command.
void Locus_ScheduleSelectionCheck(int32_t delay, int32_t flags);
int32_t Locus_SwapDomainItem(int undo, const uint8_t* item);  // 11

// The Construct Locus command; nothing is constructed yet.
// Executor: 0 from the deferred check's findings, 1 the locus of a point on a path.
int32_t Locus_ConstructCommand(int32_t argument);

// The drag of a curve's domain ends: no end is hit yet.
int32_t Locus_HitDomainEnd(SketchObject* object, ShortPoint point);
int32_t Locus_BeginDomainDrag(SketchObject* object, ShortPoint point);
void Locus_DragDomainTo(ShortPoint point);
void Locus_EndDomainDrag();

// Appends a plot's equation text to the terminated text in buffer (capacity
// bytes); answers the characters appended: none yet.
int32_t Locus_FormatPlotEquation(char* buffer, int32_t capacity, SketchObject* curve);
