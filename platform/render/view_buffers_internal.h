// What the view-buffer modules share.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "platform/gdi/gdi.h"
#include "platform/render/view_context.h"

// The rectangle (logical units) filled with a solid brush of the colour
// through PatBlt (PATCOPY); nothing when the brush cannot be made.
void ViewBuf_PatFill(GdiDc* dc, const GdiRect& rect, ColorRef color);
// The client rectangle in logical units of the DC.
GdiRect ViewBuf_ClientLogical(const ViewContext* context, const GdiDc* dc);
// A rectangle cut to 16 bits.
ShortRect ViewBuf_Short(const GdiRect& rect);
GdiRect ViewBuf_Wide(const ShortRect& rect);
// The colour depth the last measure kept.
int32_t ViewBuf_KeptDepth();
// The trace layer's dither patterns are built again on next use.
void ViewBuf_ForgetDitherPatterns();
