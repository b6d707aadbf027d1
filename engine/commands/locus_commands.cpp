/*
 * Builds loci from a traced object, a driver and a path, and lets the pointer drag the ends of a
 * curve's domain. Construction stamps the driver's dependants, restamps those the traced object
 * needs, links them through scratch and turns the links into a parents list. A drag keeps its
 * state in g_drag: beginning it measures the curve, records undo and lists what to recompute, each
 * move derives the domain afresh from the starting one, and ending it frees the state. Undo
 * exchanges a stored domain with the curve's, so one item serves both directions.
 */
#include "engine/commands/locus_commands.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/locus_internal.h"
#include "engine/model/current_sketch.h"
#include "engine/model/graph_walk.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"

namespace {

// How far from an end sample's pixel the pointer still hits its arrow.
constexpr int32_t kEndReach = 4;

// The drag of one domain end.
struct DomainDrag {
  SketchObject* curve;
  double t0;  // the domain at the start of the drag
  double t1;
  int32_t start;  // 1: the start end is dragged, 0: the finish end
  // Parameter change for one pixel of pointer travel, measured once when the drag starts.
  double perPixel;
  double vx;  // the curve's screen direction at the end, growing parameter
  double vy;
  // Pixel of the end sample when the drag began; pointer distances are taken from here, not from
  // the previous position.
  ShortPoint anchor;
  SketchObject** recompute;  // the curve and its dependants, null-terminated
};

// Null while no drag runs; owns the block and its recompute array.
DomainDrag* g_drag = nullptr;

void FreeDrag() {
  if (!g_drag) return;
  Mem_Free(g_drag->recompute);
  Mem_Free(g_drag);
  g_drag = nullptr;
}

// The curve and what depends on it, recomputed in construction order.
void RecomputeFrom(SketchObject* curve) {
  // The curve alone is the seed chain, so a link left in scratch by an earlier walk has to be cut
  // first.
  curve->scratch = nullptr;
  Obj_RecomputeAffected(curve);
}

void PutDomain(uint8_t** cursor, SketchObject* curve, double t0, double t1) {
  Undo_PutItemHeader(cursor, kUndoItemPlotDomain, kLocusDomainItemBody);
  Undo_PutObject(cursor, curve);
  // Copied bytewise because the cursor need not be aligned for a double. Locus_SwapDomainItem
  // reads the pair at the same place, just past the object pointer.
  std::memcpy(*cursor, &t0, sizeof t0);
  std::memcpy(*cursor + sizeof t0, &t1, sizeof t1);
  *cursor += 2 * sizeof(double);
}

}  // namespace

// ---------------------------------------------------------- construction

int32_t Locus_MarkChainStep(SketchObject* object, uint32_t stamp) {
  // Relies on the two walks using consecutive counters. An object the driver does not reach stops
  // the walk, and one already restamped carries stamp itself, so it is not entered twice.
  if (object->visitStamp != stamp - 1) return 0;
  object->visitStamp = stamp;
  return 1;
}

int32_t Locus_FindChain(SketchObject* driver, SketchObject* traced, SketchObject* path) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !driver || !traced || !path) return 0;
  const uint32_t s = ++sketch->visitCounter;
  if (!Graph_WalkDescendants(1, driver, Graph_SetVisitStamp, s)) return 0;
  if (path->visitStamp == s || traced->visitStamp != s) return 0;
  // Those stamped s on which the traced object depends take s + 1.
  const uint32_t marked = ++sketch->visitCounter;
  if (!Graph_WalkAncestors(1, traced, Locus_MarkChainStep, marked)) return 0;
  SketchObject* last = driver;
  // The list runs in construction order, so each object is linked behind those it depends on. For
  // driver D, midpoint M, unrelated child U and traced T with s = 7, all four get 7, then D, M and
  // T get 8, and the chain is D, M, T.
  for (SketchObject* o = driver->next; o; o = o->next) {
    if (o->visitStamp != marked) continue;
    last->scratch = o;
    last = o;
  }
  last->scratch = nullptr;
  return last == traced ? 1 : 0;
}

ObjList Locus_BuildParentList(SketchObject* traced, SketchObject* driver, SketchObject* path,
                              int32_t* status) {
  *status = 0;
  if (!Locus_FindChain(driver, traced, path)) return 0;
  uint32_t length = 0;
  for (SketchObject* o = driver; o; o = o->scratch) ++length;
  ObjList list = 0;
  // A chain D, M, T of length 3 with path P gives five entries: T, P, D, M, T. The traced object
  // stands first and again at the end.
  bool ok = ObjList_New(length + 2, 0, &list) && ObjList_Append(&list, traced) &&
            ObjList_Append(&list, path);
  // The chain is read again from the scratch links, which nothing above
  // touched.
  for (SketchObject* o = driver; ok && o; o = o->scratch) ok = ObjList_Append(&list, o);
  if (!ok) {
    ObjList_Free(&list);
    *status = 1;
    return 0;
  }
  return list;
}

SketchObject* Locus_Construct(SketchObject* traced, SketchObject* driver, SketchObject* path,
                              int32_t* reused) {
  *reused = 0;
  int32_t status = 0;
  ObjList parents = Locus_BuildParentList(traced, driver, path, &status);
  if (!parents) return nullptr;
  ObjCreationStatus created = kCreationNew;
  SketchObject* locus = Obj_Create(kTypeLocus, nullptr, parents, 0, 1, 1, &created);
  if (!locus) return nullptr;
  *reused = created != kCreationNew ? 1 : 0;
  // Reached only with a locus in hand, so a failed construction leaves the selection as it was.
  Sel_Clear();
  Sel_Add(locus);
  return locus;
}

// ---------------------------------------------------------- domain ends

int32_t Locus_SampleNearPixel(const void* sample, ShortPoint pixel, ShortPoint* anchor) {
  const auto* s = static_cast<const LocusSample*>(sample);
  const int32_t x = Geom_ToPixel(s->x);
  const int32_t y = Geom_ToPixel(s->y);
  // A pointer at x = 100 accepts samples at 96 to 104.
  if (x < pixel.x - kEndReach || x > pixel.x + kEndReach || y < pixel.y - kEndReach ||
      y > pixel.y + kEndReach) {
    return 0;
  }
  if (anchor) *anchor = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  return 1;
}

int32_t Locus_WhichDomainEnd(SketchObject* curve, ShortPoint pixel, ShortPoint* anchor) {
  if (!curve || curve->kind != kKindLocus) return 0;
  const LocusObject* L = Locus_Of(curve);
  if (L->tracedKind != kKindPoint || !L->samples || L->sampleCount < 1) return 0;
  const LocusSample* first = Locus_Samples(curve);
  const LocusSample* last = first + (L->sampleCount - 1);
  // The start is tested first and wins when both ends lie within reach. An end without an arrow
  // cannot be hit.
  if (L->startMark == kCurveEndArrow && Locus_SampleNearPixel(first, pixel, anchor)) return 1;
  if (L->endMark == kCurveEndArrow && Locus_SampleNearPixel(last, pixel, anchor)) return 2;
  return 0;
}

int32_t Locus_HitDomainEnd(SketchObject* curve, ShortPoint pixel) {
  ShortPoint anchor{};
  return Locus_WhichDomainEnd(curve, pixel, &anchor) != 0 ? 1 : 0;
}

int32_t Locus_BeginDomainDrag(SketchObject* curve, ShortPoint pixel) {
  FreeDrag();
  auto* drag = static_cast<DomainDrag*>(Mem_Alloc(sizeof(DomainDrag), kMemZero));
  if (!drag) return 0;
  ShortPoint anchor{};
  const int32_t end = Locus_WhichDomainEnd(curve, pixel, &anchor);
  if (end == 0) {
    Mem_Free(drag);
    return 0;
  }
  LocusObject* L = Locus_Of(curve);
  const LocusSample* samples = Locus_Samples(curve);
  const LocusSample* s = end == 1 ? samples : samples + (L->sampleCount - 1);
  // A domain 0 to 10 with 50 samples gives d = 0.1. It is passed by address, so the scale below
  // uses whatever value the evaluation leaves in it.
  double d = (L->t1 - L->t0) / (2.0 * L->sampleCount);
  double a[2] = {};
  double b[2] = {};
  if (!Locus_EvalNeighbours(curve, s, &d, a, b, 1)) {
    Mem_Free(drag);
    return 0;
  }
  const double vx = b[0] - a[0];
  const double vy = b[1] - a[1];
  // The two points count as 2d apart in parameter. With d = 0.1 and a screen step of (3, 4) the
  // length is 5 and perPixel is 0.04. Coinciding points divide by zero, and the test below turns
  // the infinity away.
  const double perPixel = 2 * d / std::hypot(vx, vy);
  // A collapsed domain gives 0 / 0: no drag can follow the pointer then.
  if (!std::isfinite(perPixel) || !(perPixel > 0)) {
    Mem_Free(drag);
    return 0;
  }
  *drag = {curve, L->t0, L->t1, end == 1 ? 1 : 0, perPixel, vx, vy, anchor, nullptr};
  // Has to come before the domain first changes, since the moves record nothing themselves.
  Locus_RecordDomainUndo(curve);
  SketchObject* first = curve;
  curve->scratch = nullptr;
  // Other walks reuse the scratch links, so the affected chain is copied into an array that lasts
  // for the whole drag.
  const int32_t count = Obj_CollectAffected(&first, 1);
  drag->recompute =
      static_cast<SketchObject**>(Mem_Alloc(sizeof(SketchObject*) * (size_t(count) + 1), 0));
  if (!drag->recompute) {
    Mem_Free(drag);
    return 0;
  }
  int32_t i = 0;
  for (SketchObject* o = first; o && i < count; o = o->scratch) drag->recompute[i++] = o;
  drag->recompute[i] = nullptr;
  g_drag = drag;
  return 1;
}

void Locus_DragDomainTo(ShortPoint pixel) {
  DomainDrag* drag = g_drag;
  if (!drag) return;
  const int32_t dx = int32_t{pixel.x} - drag->anchor.x;
  const int32_t dy = int32_t{pixel.y} - drag->anchor.y;
  const double m = std::sqrt(double(dx) * dx + double(dy) * dy);
  if (m == 0) return;
  // At 0.04 per pixel a pointer 3 right and 4 down of the anchor is 5 pixels away and changes the
  // end by 0.2; against the curve's direction the change is -0.2.
  double change = m * drag->perPixel;
  if (dx * drag->vx + dy * drag->vy < 0) change = -change;
  LocusObject* L = Locus_Of(drag->curve);
  // Starting from the domain before the drag keeps moves from adding up and undoes a swap made by
  // an earlier move.
  L->t0 = drag->t0;
  L->t1 = drag->t1;
  if (drag->start) {
    L->t0 += change;
  } else {
    L->t1 += change;
  }
  // Dragging the finish of 2 to 5 by -4 gives 2 to 1, which is swapped to 1 to 2, or collapsed to
  // 2 to 2 on a ray-like curve.
  if (L->t0 > L->t1) {
    // A ray-like curve keeps its start: the domain collapses onto it.
    if (L->endKind == kPathOneEnd) {
      L->t1 = L->t0;
    } else {
      std::swap(L->t0, L->t1);
    }
  }
  Obj_RecomputeChain(nullptr, 0, drag->recompute);
}

void Locus_EndDomainDrag() {
  FreeDrag();
}

int32_t Locus_DomainDragActive() {
  return g_drag ? 1 : 0;
}

void Locus_PutDomainItem(SketchObject* curve, uint8_t** cursor) {
  const LocusObject* L = Locus_Of(curve);
  PutDomain(cursor, curve, L->t0, L->t1);
}

void Locus_RecordDomainUndo(SketchObject* curve) {
  const UndoHeader header{kUndoLabelPlotDomain, kUndoFormNone, 0, nullptr};
  uint8_t* cursor = nullptr;
  // Without memory for the group the change goes on without undo.
  UndoRecord* record = Undo_BeginRecord(&header, 1, kLocusDomainItemBody, &cursor);
  if (!record) return;
  Locus_PutDomainItem(curve, &cursor);
  Undo_CommitRecord(record, 0);
}

int32_t Locus_SwapDomainItem(int, const uint8_t* item) {
  if (Undo_ItemLength(item) < kLocusDomainItemBody) return kErrDamaged;
  SketchObject* curve = Undo_ItemObject(item, 0);
  if (!curve || curve->kind != kKindLocus) return kErrDamaged;
  // The item is rewritten in place: with 0 to 10 stored and the curve at 0 to 10.2, undo leaves 0
  // to 10.2 stored for redo.
  auto* stored = const_cast<uint8_t*>(Undo_ItemBody(item)) + sizeof(SketchObject*);
  LocusObject* L = Locus_Of(curve);
  double t[2];
  std::memcpy(t, stored, sizeof t);
  const double current[2] = {L->t0, L->t1};
  std::memcpy(stored, current, sizeof current);
  L->t0 = t[0];
  L->t1 = t[1];
  RecomputeFrom(curve);
  return 0;
}

int32_t Locus_RecordPlotDomains(SketchObject* function, uint8_t** cursor, int32_t form,
                                size_t* size) {
  int32_t count = 0;
  uint16_t n = 0;
  void** children = ObjList_Items(function->children, &n);
  for (uint16_t i = 0; i < n; ++i) {
    auto* plot = static_cast<SketchObject*>(children[i]);
    if (plot->type != kTypeFunctionPlot) continue;
    ++count;
    // Counts item bodies and not their headers. A call without a cursor just measures, so a caller
    // can size the record before writing it.
    if (size) *size += kLocusDomainItemBody;
    if (!cursor) continue;
    LocusObject* L = Locus_Of(plot);
    const double t0 = L->t0;
    const double t1 = L->t1;
    // The default is computed into the plot itself, which is why its own domain is saved above and
    // put back after the item is written.
    Plot_SetDefaultDomain(plot, form);
    Locus_PutDomainItem(plot, cursor);
    L->t0 = t0;
    L->t1 = t1;
  }
  return count;
}
