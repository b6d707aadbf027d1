// Kept apart from engine/object_record.cpp, which does not depend on the
// document container, so that the record converters link on their own.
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
