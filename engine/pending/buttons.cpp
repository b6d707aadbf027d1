/*
 * Answers the button calls without building a button. Kind slots do nothing or return a fixed
 * status, while commands, motions and the mouse go through StandIn_Note with the button and one
 * number. No state is kept here, so a pressed look that is set is not what the later query reads
 * back.
 */
#include "engine/pending/buttons.h"

#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
int32_t Button_ConvertTypeData(RecordTransfer*) {
  return kStandInRecordStatus;
}
void Button_DestroyKindData(SketchObject*) {}
int32_t Button_InitKindData(SketchObject* object, void*) {
  return StandIn_AcceptInit(object);
}
// The answer depends on neither the object nor the parent index.
int32_t Button_ParentClassRule(const SketchObject*, int32_t) {
  return kClassAny;
}
void Button_PrintDraw(ViewContext*, SketchObject*) {}
int32_t Button_TransferKindData(RecordTransfer*) {
  return kStandInRecordStatus;
}
void Button_DetachOnDelete(SketchObject*) {}
void Button_SyncTogglesOfObject(SketchObject*) {}

int32_t Cmd_CreateActionButton(int32_t kind) {
  return StandIn_Note("Cmd_CreateActionButton", nullptr, kind);
}
void Render_DrawButton(ViewContext*, SketchObject*) {}
void Render_DrawButtonSelected(ViewContext*, SketchObject*) {}
void Button_AcquireRun(SketchObject* button) {
  StandIn_Note("Button_AcquireRun", button, 0);
}
void Button_ReleaseRun(SketchObject* button) {
  StandIn_Note("Button_ReleaseRun", button, 0);
}

// Only the x coordinate is noted; y plays no part in the answer.
int32_t Button_HitPressArea(SketchObject* button, ShortPoint point) {
  return StandIn_Note("Button_HitPressArea", button, point.x);
}

void Button_SetPressedLook(SketchObject* button, int32_t on) {
  StandIn_Note("Button_SetPressedLook", button, on);
}

int32_t Button_IsPressedLook(SketchObject* button) {
  return StandIn_Note("Button_IsPressedLook", button, 0);
}

int32_t Button_IsRunning(SketchObject* button) {
  return StandIn_Note("Button_IsRunning", button, 0);
}

int32_t Button_DefaultLabel(SketchObject* button, char* text, int32_t capacity, int32_t*) {
  StandIn_Note("Button_DefaultLabel", button, 0);
  // A capacity of 0 leaves text untouched; from 1 up the terminator fits and agrees with the
  // length 0 answered below.
  if (capacity > 0) text[0] = 0;
  return 0;
}
