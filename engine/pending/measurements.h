// Measurements (kind 7): their kind slots, and the unit query of value
// objects that the calculator's unit pass reads.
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

// The unit dimension of a value object. A calculation answers its
// program's triple (Calc_GetUnits) and a function form none, as the module
// will; a measurement answers invalid until the measure table, which holds
// its exponents, exists.
void Measure_UnitDimensions(const SketchObject* object, int32_t* length, int32_t* angle,
                            int32_t* invalid);

// The generated name of a measurement (its caption mode 0) as markup,
// appended to the parent when given; null when it cannot be made. The
// measurement captions are not written yet: an empty slot.
struct MarkupNode;
MarkupNode* Measure_NameMarkup(SketchObject* object, MarkupNode* parent);
