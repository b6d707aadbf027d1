// The text-run primitives of the mathematical text layout: measuring a run
// of text in a text style, and drawing it at a point. Measuring uses, in
// this order: the printer DC of the page being printed; while a Windows
// metafile is drawn, a desktop DC; the current DC of the current view
// context; a desktop DC.
#pragma once

#include <cstdint>

#include "engine/base/text_style.h"

// The run's width and height in the style's font (both 0 when no DC or font
// could be had).
void Win_MeasureTextRun(const char* text, int32_t length, const TextStyle* style, int16_t* width,
                        int16_t* height);
// Colour-state bit 2 of the object that owns a run: the object is dimmed.
constexpr uint8_t kTextRunOwnerDimmed = 0x04;

// Draws the run with its top-left corner at (x, y) on the holder's DC (a
// view context, or any record whose first field is the DC) in the style's
// colour, faded toward the page background when the owning object is dimmed
// (its colour state, 0 without an owner), with a transparent background. The
// drawing box is widened by a quarter of the font height so that italic
// overhangs stay.
void Win_DrawTextRun(const void* holder, const char* text, int32_t length, const TextStyle* style,
                     int16_t x, int16_t y, uint8_t ownerColourState);
