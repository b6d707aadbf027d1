// What users do with loci and plots beyond computing them: constructing a
// locus from a traced object, its driver point and a path; and dragging a
// curve's domain ends by their arrows, with the undo item of a domain.
//
// Rules:
// - A locus's parents are [traced, path, driver, chain from the driver to the
//   traced object]; the chain holds exactly the objects that depend on the
//   driver and on which the traced object depends, in construction order.
//   The traced object must depend on the driver and the path must not.
// - At most one domain drag runs at a time, from a successful
//   Locus_BeginDomainDrag to Locus_EndDomainDrag; the domain before it is
//   recorded as one change group, so the whole drag is one undo step.
// - A drag starts only when the parameter per pixel at the dragged end is a
//   finite positive number: a collapsed domain or a direction that cannot be
//   measured starts nothing.
// - Undo item 11 holds the curve and a domain; replaying it in either
//   direction exchanges that domain with the curve's and recomputes the curve
//   and what depends on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/geom.h"
#include "engine/base/objlist.h"

struct SketchObject;

// Bytes of the body of undo item 11: the curve, then t0 and t1.
constexpr size_t kLocusDomainItemBody = sizeof(SketchObject*) + 2 * sizeof(double);

// ---------------------------------------------------------- construction

// 1 when the chain from driver to traced object exists (the traced object
// depends on the driver, the path does not): the chain's objects are then
// linked from the driver through their scratch links, the traced object
// last.
int32_t Locus_FindChain(SketchObject* driver, SketchObject* traced, SketchObject* path);
// The ancestor-walk visitor of Locus_FindChain: restamps an object that
// carries stamp - 1 and goes on into its parents; 0 for any other object.
int32_t Locus_MarkChainStep(SketchObject* object, uint32_t stamp);
// A new list [traced, path, driver, chain...], or 0 with *status 0 when the
// chain does not exist, 1 when the list cannot be had.
ObjList Locus_BuildParentList(SketchObject* traced, SketchObject* driver, SketchObject* path,
                              int32_t* status);
// Creates (or finds) the locus, recorded for undo, computed, and makes it
// the selection; *reused is 1 when an equal locus was answered. Null with
// nothing changed when there is no chain or no memory.
SketchObject* Locus_Construct(SketchObject* traced, SketchObject* driver, SketchObject* path,
                              int32_t* reused);

// ---------------------------------------------------------- domain ends

// 1 when the pixel hits one of the curve's end arrows.
int32_t Locus_HitDomainEnd(SketchObject* curve, ShortPoint pixel);
// 0 none, 1 the start end, 2 the finish end (point loci and plots only);
// *anchor receives the hit sample's pixel.
int32_t Locus_WhichDomainEnd(SketchObject* curve, ShortPoint pixel, ShortPoint* anchor);
// 1 when the sample's pixel lies within 4 pixels of the pixel on both axes
// (edges included); *anchor receives the sample's pixel.
int32_t Locus_SampleNearPixel(const void* sample, ShortPoint pixel, ShortPoint* anchor);
// 1 when a drag of the end under the pixel starts (its domain recorded for
// undo); 0 with the curve unchanged otherwise.
int32_t Locus_BeginDomainDrag(SketchObject* curve, ShortPoint pixel);
// Moves the dragged end by the pointer's distance from the anchor, signed by
// its projection on the curve's direction, and recomputes.
void Locus_DragDomainTo(ShortPoint pixel);
void Locus_EndDomainDrag();
// Whether a drag runs (for checks).
int32_t Locus_DomainDragActive();

// Records the curve's current domain as a change group of its own.
void Locus_RecordDomainUndo(SketchObject* curve);
// Writes item 11 with the curve's current domain at the cursor and advances.
void Locus_PutDomainItem(SketchObject* curve, uint8_t** cursor);
// The replay of item 11 (both directions); 0, or damage.
int32_t Locus_SwapDomainItem(int undo, const uint8_t* item);
// The plots of the function (type 76 children, in order): counts them and
// adds 24 per plot to *size (when given); with a cursor writes for each an
// item 11 of its default domain in the new form, leaving its own domain as
// it was (the form becomes the new one). Answers the count.
int32_t Locus_RecordPlotDomains(SketchObject* function, uint8_t** cursor, int32_t form,
                                size_t* size);
