// Making objects in the current sketch for the benchmarks.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "engine/base/objlist.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/point.h"

constexpr int32_t kBenchTypeFree = 0;
constexpr int32_t kBenchTypeMidpoint = 1;
constexpr int32_t kBenchTypeSegment = 2;

// An object of `type` on up to two parents (null: none).
inline SketchObject* Bench_Make(int32_t type, SketchObject* p, SketchObject* q,
                                int recordUndo = 0) {
  ObjList parents = 0;
  if (p) ObjList_Append(&parents, p);
  if (q) ObjList_Append(&parents, q);
  ObjCreationStatus status;
  return Obj_Create(type, nullptr, parents, 0, 1, recordUndo, &status);
}

// An object of `type` on its parents with its data list and kind data,
// computed once; null when it could not be made.
inline SketchObject* Bench_MakeFrom(int32_t type, std::initializer_list<SketchObject*> parents,
                                    ObjList data = 0, void* kind = nullptr) {
  ObjList list = 0;
  for (SketchObject* p : parents) ObjList_Append(&list, p);
  ObjCreationStatus status;
  SketchObject* o = Obj_Create(type, kind, list, data, 1, 0, &status);
  if (o) Obj_Recompute(o, nullptr, 1);
  return o;
}

// A free point at (x, y).
inline SketchObject* Bench_FreePoint(double x, double y) {
  SketchObject* p = Bench_MakeFrom(kBenchTypeFree, {});
  if (p) Point_MoveTo(p, x, y, 1, nullptr, 0);
  return p;
}

// A data list of doubles, two words each.
inline ObjList Bench_Doubles(std::initializer_list<double> values) {
  ObjList list = 0;
  for (double v : values) {
    ObjList_AppendWord(&list, 0);
    ObjList_AppendWord(&list, 0);
    uint16_t count = 0;
    ObjList_GetCount(list, &count);
    ObjList_SetDouble(list, count - 2u, v);
  }
  return list;
}
