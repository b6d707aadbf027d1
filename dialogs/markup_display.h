// Formatted text in dialog controls: a display that shows one markup tree
// made smaller until it fits its control, and the rows of a menu whose items
// are markup trees. Both draw through the text port on a device context
// whose font is the control's (or the menu's) font; they own no tree.
//
// Rules:
// - The style a tree is laid out in comes from the DC's font: the font
//   table's record of its face (the first record when none has it) and its
//   text height.
// - Drawing leaves the DC as it found it (the port's levels are balanced).
#pragma once

#include <cstdint>

#include "platform/gdi/gdi_types.h"

struct GdiDc;
struct MarkupNode;
struct TextStyle;

// The style of text in the DC's current font, script level 0.
void MarkupDisplay_StyleOfDc(GdiDc* dc, TextStyle* style);

// Where a display drew its tree: the pen (left end of the baseline), the
// script level it was laid out at and the tree's size.
struct MarkupDisplayPlace {
  int32_t x;
  int32_t y;
  int32_t scriptLevel;
  int32_t width;
  int32_t height;
};

// The display's drawing: inside `item` less 2 pixels a side, the tree is
// laid out at script levels 0, 1, ... (at most five layouts) until it is
// narrower and lower than that area, then drawn centred with a transparent
// background (clipped to the area when it still does not fit). Answers 0
// and draws nothing without a tree.
int32_t MarkupDisplay_Draw(GdiDc* dc, MarkupNode* tree, const GdiRect* item,
                           MarkupDisplayPlace* place);

// A menu row of a markup item. Measuring lays the tree out when it is dirty
// and answers the row's size: height ascent + descent + 6, width the check
// mark's width + the tree's width + 4.
constexpr int32_t kMarkupMenuCheckWidth = 13;
void MarkupMenu_MeasureItem(GdiDc* dc, MarkupNode* tree, int32_t* width, int32_t* height);
// The colours come from the menu's owner: the highlight and highlight-text
// colours for the selected row, the menu and menu-text colours otherwise,
// the grey-text colour for a greyed row's text.
struct MarkupMenuItemState {
  ColorRef fill;
  ColorRef text;
  int32_t checked;
};
// Fills the row, draws the check mark (a tick in the text colour at
// left + 2, top + 4) and the tree in the text colour with its baseline at
// top + ascent + 1, its left edge at left + the check mark's width + 3.
void MarkupMenu_DrawItem(GdiDc* dc, MarkupNode* tree, const GdiRect* item,
                         const MarkupMenuItemState* state);
