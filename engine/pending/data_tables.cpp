/*
 * Gives tables of values their kind slots, text operations and commands without any rows behind
 * them. Both computes mark the table undefined, drawing and layout do nothing, and the commands
 * and row calls only pass through StandIn_Note. The text style is real: it lives in the object and
 * is reached through Table_StyleField.
 */
#include "engine/pending/data_tables.h"

#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
// Entries are positional; Obj_MethodNothing fills the place that TextBox_TextOps gives to its
// caption serialiser.
const TextObjectOps Table_TextOps = {Table_StyleField, Obj_MethodNothing, Table_SetTextStyle,
                                     Table_UsesLabels, Table_LabelsChanged};
void Table_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Table_ComputeIteration(SketchObject* object, SketchObject**) {
  // Iterated tables end up undefined like plain ones, whatever their parents hold.
  object->exists = 0;
}
void Table_ConvertCharset(SketchObject*, int32_t, int32_t) {}
void Table_DestroyKindData(SketchObject*) {}
void Table_DrawForPrint(ViewContext*, SketchObject*) {}
int32_t Table_InitKindData(SketchObject* object, void*) {
  return StandIn_AcceptInit(object);
}
void Table_LabelsChanged(SketchObject*) {}
void Table_RelayoutAfterPrint(SketchObject*) {}
// The style passed in is ignored; a change has to be written through the pointer from
// Table_StyleField.
void Table_SetTextStyle(SketchObject*, const TextStyle*) {}
TextStyle* Table_StyleField(SketchObject* object) {
  return &object->textStyle;
}
int32_t Table_TransferKindData(RecordTransfer*) {
  return kStandInRecordStatus;
}
int32_t Table_UsesLabels(SketchObject*, int32_t) {
  return 0;
}

int32_t Table_AddDataCommand(int32_t argument) {
  return StandIn_Note("Table_AddDataCommand", nullptr, argument);
}

int32_t Table_RemoveDataCommand(int32_t argument) {
  return StandIn_Note("Table_RemoveDataCommand", nullptr, argument);
}

int32_t Table_PlotDataCommand(int32_t argument) {
  return StandIn_Note("Table_PlotDataCommand", nullptr, argument);
}

int32_t Table_HasRemovableEntry(SketchObject* table) {
  return StandIn_Note("Table_HasRemovableEntry", table, 0);
}
void Render_DrawTable(ViewContext*, SketchObject*) {}
void Render_DrawTableSelected(ViewContext*, SketchObject*) {}

void Table_AddEntry(SketchObject* table) {
  StandIn_Note("Table_AddEntry", table, 0);
}

void Table_RemoveLastEntry(SketchObject* table) {
  StandIn_Note("Table_RemoveLastEntry", table, 0);
}

MarkupNode* Table_PlotPairCaption(const void* dialogRecord) {
  StandIn_Note("Table_PlotPairCaption", dialogRecord, 0);
  // Null tells the dialog there is no caption, so the caller has nothing to free.
  return nullptr;
}
