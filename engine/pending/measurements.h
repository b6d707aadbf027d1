// Measurements (kind 7): their kind slots.
#pragma once

#include <cstdint>

struct SketchObject;
struct RecordTransfer;
struct ValueTextTable;

void Measure_Compute(SketchObject* object, SketchObject** parents);
void Measure_DestroyKindData(SketchObject* object);
int32_t Measure_InitKindData(SketchObject* object, void* context);
int32_t Measure_TransferKindData(RecordTransfer* transfer);
const ValueTextTable* Measure_ValueTextProvider(SketchObject* object);

// The generated name of a measurement (its caption mode 0) as markup,
// appended to the parent when given; null when it cannot be made. The
// measurement captions are not written yet: an empty slot.
struct MarkupNode;
MarkupNode* Measure_NameMarkup(SketchObject* object, MarkupNode* parent);
