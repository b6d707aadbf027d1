// Printing: the print slots of the kinds (the transform itself is
// engine/base/print_transform.h).
#pragma once

#include "engine/base/print_transform.h"

struct SketchObject;
struct ViewContext;

void Poly_DrawForPrint(ViewContext* context, SketchObject* object);
void Arc_DrawForPrint(ViewContext* context, SketchObject* object);
void Axis_DrawForPrint(ViewContext* context, SketchObject* object);
// Kinds 0, 7 and 11: the box scaled for the printer, then the draw slot.
void TextBox_DrawForPrint(ViewContext* context, SketchObject* object);
void Obj_RelayoutAfterPrint(SketchObject* object);
