// The renderers (the draw and selected-look slots of the object kinds), the
// layer pens of the render pass and the fading of colours.
#pragma once

#include <cstdint>

#include "platform/colors.h"

struct SketchObject;
struct ViewContext;

void Render_DrawArc(ViewContext* context, SketchObject* object);
void Render_DrawArcInterior(ViewContext* context, SketchObject* object);
void Render_DrawArcInteriorSelected(ViewContext* context, SketchObject* object);
void Render_DrawArcSelected(ViewContext* context, SketchObject* object);
void Render_DrawAxis(ViewContext* context, SketchObject* object);
void Render_DrawAxisSelected(ViewContext* context, SketchObject* object);
void Render_DrawButton(ViewContext* context, SketchObject* object);
void Render_DrawButtonSelected(ViewContext* context, SketchObject* object);
void Render_DrawCircle(ViewContext* context, SketchObject* object);
void Render_DrawCircleInterior(ViewContext* context, SketchObject* object);
void Render_DrawCircleInteriorSelected(ViewContext* context, SketchObject* object);
void Render_DrawCircleSelected(ViewContext* context, SketchObject* object);
void Render_DrawGrid(ViewContext* context, SketchObject* object);
void Render_DrawGridSelected(ViewContext* context, SketchObject* object);
void Render_DrawPicture(ViewContext* context, SketchObject* object);
void Render_DrawPictureSelected(ViewContext* context, SketchObject* object);
void Render_DrawPoint(ViewContext* context, SketchObject* object);
void Render_DrawPointSelected(ViewContext* context, SketchObject* object);
void Render_DrawPolygonInterior(ViewContext* context, SketchObject* object);
void Render_DrawPolygonInteriorSelected(ViewContext* context, SketchObject* object);
void Render_DrawStraight(ViewContext* context, SketchObject* object);
void Render_DrawStraightSelected(ViewContext* context, SketchObject* object);
void Render_DrawTable(ViewContext* context, SketchObject* object);
void Render_DrawTableSelected(ViewContext* context, SketchObject* object);
void Render_DrawTextBox(ViewContext* context, SketchObject* object);
void Render_DrawTextBoxSelected(ViewContext* context, SketchObject* object);
// The highlight pen of a layer, set before (begin) and reset after it.
void Render_SetLayerHighlightPen(ViewContext* context, int32_t layer, int begin);
// Render_FadeColor at the dimmed level (15 of 20) toward the current page's
// background.
void PlatformStandIn_FadeDimmed(ColorRef* color);
