/*
 * Gathers what the current sketch must draw again in a single rectangle that grows by union.
 * Invalidating an object adds its bounds and its label's box. The kind table and label drawer used
 * by the sketch code are also kept here as replaceable pointers.
 */
#include "engine/sketch/dirty_area.h"

#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/label_block.h"
#include "engine/model/object.h"
#include "engine/sketch/sketch_internal.h"

namespace {

const ObjectKind* s_kindTable = ObjectKindTable;
KindDrawFn s_labelDrawer = nullptr;

}  // namespace

void Sketch_SetKindTable(const ObjectKind* table) {
  s_kindTable = table ? table : ObjectKindTable;
}

void Sketch_SetLabelDrawer(KindDrawFn drawer) {
  s_labelDrawer = drawer;
}

KindDrawFn Sketch_LabelDrawer() {
  return s_labelDrawer;
}

const ObjectKind& Sketch_Kind(const SketchObject* object) {
  return s_kindTable[object->kind];
}

void Sketch_AddDirtyRect(const ShortRect* rect) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return;
  if (!rect) {
    // A null rectangle means everything: the wide rectangle replaces what was gathered.
    sketch->dirtyRect = kSketchWideDirty;
    return;
  }
  Geom_RectUnion(rect, &sketch->dirtyRect);
}

void Sketch_InvalidateObject(SketchObject* object) {
  // An object that is not shown adds nothing, so one about to be hidden must be invalidated while
  // it still shows.
  if (!object || !Sketch_ObjectShown(object)) return;
  Sketch_AddDirtyRect(&object->bounds);
  ShortRect label;
  if (Label_BoxRect(object, &label)) Sketch_AddDirtyRect(&label);
}
