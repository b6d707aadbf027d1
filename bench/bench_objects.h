// Making objects in the current sketch for the benchmarks.
#pragma once

#include <cstdint>

#include "engine/base/objlist.h"
#include "engine/graph/obj_create.h"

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
