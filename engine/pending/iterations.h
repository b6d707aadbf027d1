// Iteration rules and iterated images (kinds 14 and 15): their kind slots
// and the Iterate command.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
struct SketchObject;
struct ViewContext;
struct RecordTransfer;

void Iter_Compute(SketchObject* object, SketchObject** parents);
void Iter_ComputeByValue(SketchObject* object, SketchObject** parents);
void Iter_DestroyRule(SketchObject* object);
int32_t Iter_InitRule(SketchObject* object, void* context);
int32_t Iter_ParentClass(const SketchObject* object, int32_t i);
int32_t Iter_TransferKindData(RecordTransfer* transfer);
void IterImage_Compute(SketchObject* object, SketchObject** parents);
void IterImage_Destroy(SketchObject* object);
void IterImage_Draw(ViewContext* context, SketchObject* object);
void IterImage_DrawForPrint(ViewContext* context, SketchObject* object);
void IterImage_DrawSelected(ViewContext* context, SketchObject* object);
int32_t IterImage_HitPoint(ShortPoint point, SketchObject* object);
int32_t IterImage_HitRect(const ShortRect* rect, SketchObject* object);
int32_t IterImage_Init(SketchObject* object, void* context);

// The Iterate command and the query the command states make of iteration
// images; iterations are not built yet.

// Executor: iterates (0) or iterates to depth (0x100).
int32_t Iter_IterateCommand(int32_t argument);
// 1 when the object is an iteration image of points under a single map.
int32_t Iter_IsSingleMapPointImage(SketchObject* object);

// The '!' and '+'/'-' keys: new random values (what 2) or a depth step (what
// 0, step +1 or -1) for the iterations behind the selection; 1 when it applied.
int32_t Iter_AdjustSelected(int32_t what, int32_t step);
