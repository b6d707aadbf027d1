// Points on paths: placing a point from its stored parameter, the path
// slots that segments, rays, lines and polygon boundaries share, and the
// stored form of a point's parameter.
#include <algorithm>

#include "docio/record_transfer.h"
#include "engine/base/objlist.h"
#include "engine/kinds/point.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/path_class.h"

namespace {

// The class of the path a value block's point runs along; kClassNone when it
// cannot be told. A live point names it by its first parent; a block being
// read carries it in its type word.
int32_t PathObjectClass(const RecordTransfer* t) {
  const RecSide* src = &t->source;
  if (src->kind == kRecSideObject) {
    const auto* point = static_cast<const SketchObject*>(Rec_FieldPointer(src, nullptr));
    const SketchObject* path = point ? Point_ParentAt(point, 0) : nullptr;
    return path ? path->objClass : kClassNone;
  }
  if (!src->data || src->length < 4) return kClassNone;
  if (src->kind == kRecSideImage) return static_cast<int32_t>(src->data[2] | (src->data[3] << 8));
  return Obj_ClassFromFileId(src->data[2]);
}

}  // namespace

void Point_ComputeOnPath(SketchObject* object, SketchObject** parents) {
  object->exists = 1;
  const PathClass* pc = Point_PathClassOf(parents[0]);
  if (!pc) {
    object->exists = 0;
    return;
  }
  pc->placePoint(parents[0], object);
  if (object->exists) Point_UpdatePixelBounds(object);
}

void Path_PointFromStored(SketchObject* path, SketchObject* point) {
  const PathClass* pc = Point_PathClassOf(path);
  if (!pc) {
    point->exists = 0;
    return;
  }
  const double t = ObjList_GetDouble(point->data, 0);
  double at[2] = {0, 0};
  int32_t ok = 0;
  pc->pointAt(path, &t, at, &ok);
  point->exists = ok ? 1 : 0;
  if (!ok) return;  // the last position stays
  auto* p = Obj_KindRecord<PointObject>(point);
  p->x = at[0];
  p->y = at[1];
}

int32_t Path_OrderedSpan(SketchObject* path, const double* t1, const double* t2, double* interval,
                         double* length, int32_t* forward) {
  const double a = *t1;
  const double b = *t2;
  *forward = b > a ? 1 : 0;
  interval[0] = std::min(a, b);
  interval[1] = std::max(a, b);
  *length = 0;
  const PathClass* pc = Point_PathClassOf(path);
  if (!pc) return 0;
  pc->lengthBetween(path, interval, length);
  const int32_t ends = pc->endKind(path);
  if (ends == kPathClosed || ends == kPathTwoEnds) {
    interval[0] = 0;
    interval[1] = 1;
  } else if (ends == kPathOneEnd) {
    interval[0] = 0;
  }
  if (ends == kPathClosed) {
    // Round a closed path the other way may be shorter.
    const double whole[2] = {0, 1};
    double all = 0;
    pc->lengthBetween(path, whole, &all);
    const double rest = all - *length;
    if (rest < *length) {
      *length = rest;
      *forward = *forward ? 0 : 1;
    }
  }
  return 1;
}

int32_t Point_ConvertPathParameter(RecordTransfer* transfer) {
  const int32_t cls = PathObjectClass(transfer);
  if (!Obj_ClassValid(cls)) return kErrCannotStore;
  const int32_t pc = ObjectClassTable[cls].pathClass;
  if (pc < 0 || pc >= kPathClassCount) return kErrCannotStore;
  return PathClassTable[pc].streamStored(transfer);
}
