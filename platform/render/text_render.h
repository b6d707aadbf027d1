// Text-like objects on the page (text boxes, measurements, calculations;
// layer 8): their caption with the object's fade, the hot frame, and the
// selected look of a frame and fill behind the text. The text itself is
// laid out and drawn by the text layer (Markup_DrawTextObject). Shared rules
// are those of render_state.h.
#pragma once

#include "platform/colors.h"
#include "platform/render/view_context.h"

struct SketchObject;

// Draw slot of kinds 0, 7 and 11: the body with a transparent background.
void Render_DrawTextLike(ViewContext* context, SketchObject* object);
// Selected-look slot of kinds 0, 7 and 11: a thin frame in the contrast
// colour just outside the box, the box filled with the selection colour,
// a text box's width handle, then the body over it.
void Render_DrawTextLikeSelected(ViewContext* context, SketchObject* object);
// The caption, clipped to the box and faded while the object is dimmed or
// fading, and the 3-pixel frame of a hot object 2 pixels outside its box.
void Render_TextObjectBody(ViewContext* context, SketchObject* object);
// Each byte the rounded-down mean of the page highlight's and the page
// background's.
ColorRef Render_SelectionFillColor();
