// Tables of values (kind 17): their kind slots, text operations and commands.
#pragma once

#include <cstdint>

#include "engine/model/kind_table.h"
struct SketchObject;
struct ViewContext;
struct RecordTransfer;
struct TextStyle;

extern const TextObjectOps Table_TextOps;
void Table_Compute(SketchObject* object, SketchObject** parents);
void Table_ComputeIteration(SketchObject* object, SketchObject** parents);
void Table_ConvertCharset(SketchObject* object, int32_t fromEncoding, int32_t toEncoding);
void Table_DestroyKindData(SketchObject* object);
void Table_DrawForPrint(ViewContext* context, SketchObject* object);
// The draw and selected-look slots of tables.
void Render_DrawTable(ViewContext* context, SketchObject* object);
void Render_DrawTableSelected(ViewContext* context, SketchObject* object);
int32_t Table_InitKindData(SketchObject* object, void* context);
void Table_LabelsChanged(SketchObject* object);
void Table_RelayoutAfterPrint(SketchObject* object);
void Table_SetTextStyle(SketchObject* object, const TextStyle* style);
TextStyle* Table_StyleField(SketchObject* object);
int32_t Table_TransferKindData(RecordTransfer* transfer);
int32_t Table_UsesLabels(SketchObject* object, int32_t mode);

// The table commands and the query the command states make of tables;
// tables are not written yet.

// Executor: adds data to the selected table.
int32_t Table_AddDataCommand(int32_t argument);
// Executor: removes data from the selected table.
int32_t Table_RemoveDataCommand(int32_t argument);
// Executor: plots the selected table's data.
int32_t Table_PlotDataCommand(int32_t argument);
// 1 when the table has an entry that can be removed.
int32_t Table_HasRemovableEntry(SketchObject* table);

// A tabulation table's rows from the keyboard and a double click.
void Table_AddEntry(SketchObject* table);
void Table_RemoveLastEntry(SketchObject* table);

// The caption of a table's plotted pair in the transform dialogs; tables are
// not written yet: none.
struct MarkupNode;
MarkupNode* Table_PlotPairCaption(const void* dialogRecord);
