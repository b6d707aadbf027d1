/*
 * The print slots are empty: nothing is drawn or laid out again, and the arguments are ignored.
 */
#include "engine/pending/printing.h"

void Poly_DrawForPrint(ViewContext*, SketchObject*) {}
void Arc_DrawForPrint(ViewContext*, SketchObject*) {}
void Axis_DrawForPrint(ViewContext*, SketchObject*) {}
void TextBox_DrawForPrint(ViewContext*, SketchObject*) {}
void Obj_RelayoutAfterPrint(SketchObject*) {}
