// The overlay frames the mouse tools draw over a page while the user drags:
// the selection marquee and the text tool's dotted frame. Overlay draw hooks
// call them after the page is painted, so a frame shows wherever the area
// under it is repainted and goes when the area is repainted without it.
//
// Rules: each leaves the DC's pen, brush, mix mode and background colour as
// it found them and deletes what it made.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

struct ViewContext;

// A dashed outline in the context's contrast colour without a brush, its
// gaps in the current page's background colour; OR-ed onto the page when
// the contrast colour is white (a dark page), AND-ed otherwise.
void ViewBuf_DrawMarquee(const ShortRect* rect, int32_t unused, ViewContext* context);
// A dotted outline in the contrast colour filled with the page's
// background; with handle, a filled 5 x 5 square in the bottom-right corner.
void ViewBuf_DrawDottedFrame(const ShortRect* rect, int32_t unused, ViewContext* context,
                             int32_t withHandle);
