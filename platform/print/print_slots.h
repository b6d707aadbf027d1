// The print slots of the geometric kinds: each maps the object's geometry
// into print space (engine/base/print_transform.h), refreshes what is derived
// from it, draws through the kind's draw slot and puts everything back, so
// that the object is as it was after the page is printed.
#pragma once

struct SketchObject;
struct ViewContext;

void Point_DrawForPrint(ViewContext* context, SketchObject* point);
void Straight_DrawForPrint(ViewContext* context, SketchObject* straight);
void Circle_DrawForPrint(ViewContext* context, SketchObject* circle);
void CircleInterior_DrawForPrint(ViewContext* context, SketchObject* interior);
// Pictures are drawn from their bounds (Print_DrawObjectScaled).
void Render_PrintPicture(ViewContext* context, SketchObject* picture);
