// Action buttons on the page (layer 9): a colour box in the button's colour,
// a grey face with a bevel and the label in the button's text style. A
// running button looks pressed; one held down by the pointer shows the
// opposite of its running look. Shared rules are those of render_state.h.
#pragma once

#include "platform/render/view_context.h"

struct SketchObject;

// Draw slot of kind 10: the face, dimmed at fade level 15 while the
// button is dimmed.
void Render_DrawButton(ViewContext* context, SketchObject* button);
// Selected-look slot of kind 10: the face again with the 2-pixel
// highlight frame.
void Render_DrawButtonSelected(ViewContext* context, SketchObject* button);
// The whole button: face, colour box, bevel, label and the hot or
// emphasised frame.
void Render_ButtonFace(ViewContext* context, SketchObject* button);
