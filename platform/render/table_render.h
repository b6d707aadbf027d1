// Tables on the page (layer 7): the cells, grid and frame of the table
// service with the object's fade, in the hot colour while hot, and the
// selected look of two thin highlight frames. Shared rules are those of
// render_state.h.
#pragma once

#include "platform/render/view_context.h"

struct SketchObject;

// Draw slot of kind 17.
void Render_DrawTable(ViewContext* context, SketchObject* table);
// Selected-look slot of kind 17: the table, then a 1-pixel highlight frame
// just outside its box and one 2 pixels inside it.
void Render_DrawTableSelected(ViewContext* context, SketchObject* table);
