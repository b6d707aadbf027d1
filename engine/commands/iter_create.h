// Making and adjusting iterations: a rule built from its pre-images and map
// images with the objects that depend on the pre-images, its images, the
// pruning of a final rule and its undo group; deleting a rule; changing a
// rule's depth, display, seed and random mode (the Properties sheet, the
// '+', '-' and '!' keys).
//
// Rules:
// - A preview rule (the Iterate dialog's) keeps every dependant, is drawn
//   faded and records no undo; a final rule keeps only the dependants that
//   some map image or image source depends on and is recorded as one
//   construction group, its images first.
// - A rule that is a custom tool's given changes without any refresh.
// - Property changes between kIterPropBeginBatch and kIterPropEndBatch are
//   refreshed once, at the end.
#pragma once

#include <cstdint>

#include "engine/base/objlist.h"

struct SketchObject;

struct IterCreateRequest {
  ObjList parents;           // m pre-images, then n x m map images, map after map; consumed
  SketchObject* depthValue;  // or null: the requested depth is used
  uint16_t preImageCount;
  uint16_t mapCount;
  uint32_t depth;
  int32_t finalOnly;
  int32_t nonPointOnly;  // no images of points
  int32_t tabulate;
  int32_t random;
  int32_t preview;
  // Out: images of objects other than points made; points present (made or
  // skipped); values present.
  int32_t madeNonPoints;
  int32_t pointsPresent;
  int32_t valuesPresent;
};

// The new rule (computed with its images), or null when it cannot be made:
// no dependant, a pre-image depending on another, no image, out of memory.
SketchObject* Iter_Create(IterCreateRequest* request);
// Every object that depends on a seed of the scratch chain at seeds, in
// construction order, as a scratch chain; null with *conflict set when a
// seed depends on a seed, null with *conflict null when nothing depends.
SketchObject* Iter_CollectDependents(SketchObject* seeds, SketchObject** conflict);
// The parents list of a new rule, or 0; the given list is freed in any case.
ObjList Iter_BuildParents(SketchObject* depthValue, uint16_t m, uint16_t n, ObjList list);
// The images of the rule's traceable dependants; 1 on success.
int32_t Iter_CreateImages(SketchObject* rule, IterCreateRequest* request);
// Destroys the rule and everything that depends on it, without undo.
void Iter_Delete(SketchObject* rule);
// full: everything the rule affects is recomputed and redrawn; else its
// children are only redrawn.
void Iter_Refresh(SketchObject* rule, int32_t full);

enum : int32_t {
  kIterPropDepth = 0,
  kIterPropFinalOnly = 1,
  kIterPropSeed = 2,  // 0 asks for a new seed
  kIterPropRandom = 3,
  kIterPropBeginBatch = 4,
  kIterPropEndBatch = 5,
  kIterPropCount = 6,
};
// 1 when something changed (or, ending a batch, something is pending).
int32_t Iter_SetImageProperty(SketchObject* rule, int32_t property, uint32_t value);
// op 0: depth + value where the result is positive; op 2: another random
// placement (random mode on first); other ops: the property. Applied once to
// each rule behind the selected images and iteration tables; 1 when any rule
// was asked to change.
int32_t Iter_AdjustSelected(int32_t op, int32_t value);
