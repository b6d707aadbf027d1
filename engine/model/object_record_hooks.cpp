// The record hooks that read the current sketch (its colours), kept apart
// from engine/model/object_record.cpp, which needs no sketch.
#include "engine/model/current_sketch.h"
#include "engine/model/object_record.h"
#include "engine/model/sketch_record.h"

namespace {

// Every colour class has an entry in a sketch's colour table.
static_assert(kDisplayColorCount >= 11);

const uint32_t* CurrentSketchColours() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.colors : nullptr;
}

}  // namespace

void Obj_InstallRecordHooks() {
  Rec_SetValueHooks(Obj_RecordValueHooks());
  Obj_SetDefaultColourSource(CurrentSketchColours);
}
