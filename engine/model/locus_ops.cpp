// The family row of an object's kind.
#include "engine/model/locus_ops.h"

#include "engine/model/kind_table.h"
#include "engine/model/object.h"

const LocusOps* Obj_LocusOpsOf(const SketchObject* object) {
  if (!object || !Obj_KindValid(object->kind)) return nullptr;
  const int32_t row = ObjectKindTable[object->kind].locusOpsRow;
  // A kind naming no row keeps the default 6, which fails the test against 5 rows and gives null.
  return row >= 0 && row < kLocusOpsRowCount ? &LocusOpsTable[row] : nullptr;
}
