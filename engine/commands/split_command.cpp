// The state of the Merge/Split command, chosen from the selection.
#include <cstdint>

#include "engine/base/objlist.h"
#include "engine/commands/merge.h"
#include "engine/commands/split.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_sketch.h"
#include "engine/model/ctype.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"

namespace {

// Decides from the selection which of two splits or two merges the command offers, and runs the
// one chosen. Merge_EvaluateCommand tries a lone object first, then a pair holding a free point,
// then a constrained point selected with its parents. Its answer leaves through Set as label,
// variant, executor and argument, and Merge_RunCommand takes the last two back. Weighing a split
// stamps group labels on objects but changes no geometry.
constexpr int32_t kLabelSplitFromParents = 55;
constexpr int32_t kLabelSplitPoint = 56;
constexpr int32_t kLabelMergeToPath = 57;
constexpr int32_t kLabelMergePoints = 58;

bool IsPoint(const SketchObject* o) {
  return Obj_ClassIsA(o->objClass, kClassPoint);
}
bool IsFree(const SketchObject* o) {
  return IsPoint(o) && o->type == kTypeFree;
}
// The range check comes first because the type is used as an index into the table.
bool IsSplittable(const SketchObject* o) {
  return IsPoint(o) && o->type >= 0 && o->type < kCTypeCount &&
         (ConstructionTypeTable[o->type].flags & kCTypeSplittable);
}

// Returns 1 so that the caller can fill the outputs and report "enabled" in one statement; on the
// paths that return 0 the outputs stay unwritten.
int Set(int32_t* label, int32_t* variant, int32_t* executor, int32_t* argument, int32_t l,
        int32_t v, int32_t e, int32_t a) {
  *label = l;
  *variant = v;
  *executor = e;
  *argument = a;
  return 1;
}

// Kinds that never take part as themselves: the chain is followed to a point.
bool PassesOn(const SketchObject* o) {
  return o->kind == kKindTextBox || o->kind == kKindMeasurement || o->kind == kKindCalculation;
}

// A constrained point whose parents are held by one of its groups (an
// axis through it, say) cannot be split from them.
bool ParentInAGroup(SketchObject* point) {
  int32_t groups = 0;
  uint32_t base = 0;
  Split_FindGroups(point, &groups, &base);
  uint16_t n = 0;
  SketchObject** parents = Obj_Parents(point, &n);
  for (uint16_t i = 0; i < n; ++i) {
    // Labels handed out by this run lie above base, so a higher stamp on a parent means that a
    // child's group has claimed it.
    if (parents[i]->visitStamp > base) return true;
  }
  return false;
}

}  // namespace

int Merge_EvaluateCommand(int32_t* label, int32_t* variant, int32_t* executor, int32_t* argument) {
  if (!g_CurrentSketch || !g_CurrentSketch->selection) return 0;
  SketchObject* r = g_CurrentSketch->selection;  // the newest selected
  uint32_t count = 0;
  for (SketchObject* o = r; o; o = o->nextSelected) ++count;
  // With a text box, measurement or calculation as the newest object, the first three forms are
  // skipped and only the last test below can succeed.
  if (!PassesOn(r)) {
    if (count == 1) {
      uint16_t children = 0;
      ObjList_GetCount(r->children, &children);
      int32_t groups = 0;
      uint32_t base = 0;
      // Two children may still share one group, in which case groups is 1 and there is nothing to
      // split.
      if (IsFree(r) && children >= 2) {
        Split_FindGroups(r, &groups, &base);
        if (groups < 2) return 0;
        return Set(label, variant, executor, argument, kLabelSplitPoint, 0, kExecutorSplit, 0);
      }
      if (IsSplittable(r) && !ParentInAGroup(r)) {
        return Set(label, variant, executor, argument, kLabelSplitFromParents, 5, kExecutorSplit,
                   1);
      }
      return 0;
    }
    if (count == 2) {
      SketchObject* other = r->nextSelected;
      // When both are free points the newest one is merged and the other stays as the target.
      SketchObject* merged = IsFree(r) ? r : IsFree(other) ? other : nullptr;
      if (merged) {
        SketchObject* s = merged == r ? other : r;
        if (Merge_IsAncestor(s, merged)) return 0;
        if (IsPoint(s)) {
          return Set(label, variant, executor, argument, kLabelMergePoints, 0, kExecutorMerge, 0);
        }
        if (Obj_ClassIsA(s->objClass, kClassPath)) {
          return Set(label, variant, executor, argument, kLabelMergeToPath, 6, kExecutorMerge, 1);
        }
        return 0;
      }
    }
  }
  // A constrained point selected with exactly all its parents.
  SketchObject* p = r;
  while (p && !IsPoint(p)) p = p->nextSelected;
  if (!p || !IsSplittable(p)) return 0;
  uint16_t parents = 0;
  ObjList_GetCount(p->parents, &parents);
  // The point itself is left out of the count: two parents need three selected objects. With the
  // membership test below this means exactly the parents; a parent listed twice counts twice here,
  // so such a point is not offered.
  if (count - 1 != parents) return 0;
  for (SketchObject* o = r; o; o = o->nextSelected) {
    if (o != p && ObjList_IndexOf(p->parents, o) == -1) return 0;
  }
  return Set(label, variant, executor, argument, kLabelSplitFromParents, 6, kExecutorSplit, 1);
}

int32_t Merge_RunCommand(int32_t executor, int32_t argument) {
  if (executor == kExecutorSplit) return Split_Command(argument);
  if (executor == kExecutorMerge) return Merge_Command(argument);
  return 0;
}
