// The rows of the script view drawn and measured on a device context: a
// text row is a markup tree of the viewed tool (bold while the user holds
// the mouse on it), tinted light blue for what is matched or applied and
// framed in red for what comes next; separators are a dotted or solid line.
// The rows' contents come from the script view (interact/script_view.h).
//
// Rules: drawing leaves the DC as it found it; the trees are made and
// destroyed here.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi_types.h"

struct GdiDc;

// Separator rows are this high, text rows at least the other.
constexpr int32_t kScriptSeparatorHeight = 4;
constexpr int32_t kScriptMinRowHeight = 22;

// The row's width and height laid out in the DC's font.
void ScriptRows_Measure(GdiDc* dc, int32_t row, int32_t* width, int32_t* height);
// Draws the row into `item` (filled with `window` first).
void ScriptRows_Draw(GdiDc* dc, int32_t row, const GdiRect* item, ColorRef window, int32_t bold);
