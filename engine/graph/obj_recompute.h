// Recompute in construction order. Because every object comes after all of
// its parents in the sketch's list, one forward scan is a dependency order:
// collecting what depends on a change and recomputing it are single passes.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

struct SketchObject;

// Recomputes one object: its exists flag (with type flag 0x1, only when
// every parent exists) and, when it exists, its geometry through the type's
// compute function. With bump its change counter is raised and a shown label
// follows it; with rect its bounds and label are added to *rect. A given of
// a custom tool is never recomputed.
void Obj_Recompute(SketchObject* object, ShortRect* rect, int bump);
// Dirties the old area, recomputes with bump, dirties the new area.
void Obj_RecomputeAndInvalidate(SketchObject* object);
// Adds the bounds and label rectangle of an existing, shown object; nonzero
// when something was added.
int Obj_AddBoundsToRect(ShortRect* rect, SketchObject* object);

// Collects in construction order the objects that depend on *first (single,
// or *first's scratch link null) or on any object of the scratch chain at
// *first, seeds included, as a scratch chain from *first. Answers how many;
// seeds not in the sketch are not reached, and with none reached the chain
// is empty (*first null) and the answer 0.
// It walks the seeds' descendants through the children lists and sorts them
// by their order numbers, so its cost follows what it collects.
int32_t Obj_CollectAffected(SketchObject** first, int single);
// The same collection by a scan of the sketch list from the seed (or from
// the first object): the reference the walk is tested against, and what
// answers when the walk's work array cannot be had.
int32_t Obj_CollectAffectedByScan(SketchObject** first, int single);
// Obj_CollectAffected(&seed, 1) followed by Obj_RecomputeChain of what it
// collected, with the same results and the same scratch chain left from the
// seed; when the change reaches far, in one scan that recomputes each object
// as it finds it. Answers how many.
int32_t Obj_RecomputeAffected(SketchObject* seed);
// Recomputes with invalidation every object of the scratch chain at first
// (viaChain), or of a null-terminated array.
void Obj_RecomputeChain(SketchObject* first, int viaChain, SketchObject** array);

// Entry flags of Obj_RecomputeList.
enum : uint16_t {
  kRecomputeEntryChanged = 0x1,
  kRecomputeEntryBoundsOnly = 0x4,  // without kRecomputeEntryChanged: only its area
  // Recomputed, its old and new areas counted only when its existence
  // changes (a function definition, redrawn only then).
  kRecomputeEntryExistenceOnly = 0x10,
};
struct RecomputeEntry {
  SketchObject* object;  // null ends the list
  uint16_t flags;
};
// Recomputes the entries with bump, collecting their old (unless skipOld)
// and new areas; the area goes to the dirty rectangle. With rect, the
// caller's previous area is dirtied too and *rect becomes the new one.
void Obj_RecomputeList(const RecomputeEntry* entries, ShortRect* rect, int skipOld);

// 1 when the path passes through the point by construction (the path is
// defined through it) or the point was constructed on the path.
int Obj_IsIncident(SketchObject* path, SketchObject* point);
// 1 and *point when a defining point of one path is incident with the other.
int Obj_CommonIncidentPoint(SketchObject* a, SketchObject* b, SketchObject** point);
