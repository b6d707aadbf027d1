// The print slots of the kinds: each maps the object's geometry into print
// space (engine/base/print_transform.h), refreshes what is derived from it,
// draws through the kind's draw slot and puts everything back, so that the
// object is as it was after the page is printed. Boxes (texts, buttons,
// tables) are laid out again at print scale from their mapped corner; their
// screen layout comes back with the relayout after print.
#pragma once

struct SketchObject;
struct ViewContext;

void Point_DrawForPrint(ViewContext* context, SketchObject* point);
void Straight_DrawForPrint(ViewContext* context, SketchObject* straight);
void Circle_DrawForPrint(ViewContext* context, SketchObject* circle);
void CircleInterior_DrawForPrint(ViewContext* context, SketchObject* interior);
// Polygon interiors: the vertices mapped on the object, then put back.
void Poly_DrawForPrint(ViewContext* context, SketchObject* polygon);
// Arcs and arc interiors (a straight arc maps its two ends).
void Arc_DrawForPrint(ViewContext* context, SketchObject* arc);
// Axes: the line, the origin and the unit mapped; ticks and labels keep the
// screen's spacing, scaled.
void Axis_DrawForPrint(ViewContext* context, SketchObject* axis);
// Coordinate systems: the origin and the grid spacing mapped.
void Grid_DrawForPrint(ViewContext* context, SketchObject* grid);
// Kinds 0, 7 and 11: the box's corner mapped, the text laid out at print
// scale and drawn, the bounds put back.
void TextBox_DrawForPrint(ViewContext* context, SketchObject* object);
// Pictures are drawn from their bounds (Print_DrawObjectScaled).
void Render_PrintPicture(ViewContext* context, SketchObject* picture);
