// The Edit menu's clipboard commands and the colour commands: they act on
// the front sketch's caption editor when one is open, else on the selected
// objects. Copy puts the selection on the clipboard as a construction (with
// the bounds of the objects copied as its header, so that Paste places the
// copies beside them), as the page's picture, and a single table also as
// tab-separated text; a single picture travels as its own bitmap. Copy marks
// the pages of every open document so that pastes step away from the
// originals. Also the fade with which objects are hidden and shown.
#pragma once

#include <cstddef>
#include <cstdint>

struct ColorPalette;
struct SketchObject;
struct ShortRect;

// Executors: Cut (52), Copy (53), Paste (54), Other Colour (47).
int32_t EditCmd_Cut(int32_t argument);
int32_t EditCmd_Copy(int32_t argument);
int32_t EditCmd_CopyOrCut(int32_t cut);
int32_t EditCmd_Paste(int32_t argument);
// Asks for a colour from the current one and applies it (1: not as the
// default colour).
int32_t EditCmd_OtherColor(int32_t noDefaultUpdate);
// Applies a colour: to the editor's selection when a caption is edited,
// else to the selected objects.
void CapEdit_ApplyColor(uint32_t colour, int32_t noDefaultUpdate);
// Colours the selected objects (text boxes and values also get the colour
// in their text style); unless noDefaultUpdate, and when the sketch asks
// for it, the colour becomes the default of each object's colour class.
void EditCmd_ColorSelection(uint32_t colour, int32_t noDefaultUpdate);
// The page window's key for placing pastes.
int32_t EditCmd_WindowKey(const ShortRect* window);
// The picture of a copy: the selection's bounds grown by 10 pixels and
// clipped to the visible window (empty when nothing is selected).
void EditCmd_PictureRect(ShortRect* rect);

// Fade modes.
enum : int32_t {
  kEditFadeOut = 0,      // hide
  kEditFadeOutHalf = 1,  // hide, starting half way
  kEditFadeIn = 3,       // show
};
// Fades the chain (linked through scratch) out or in, one frame per step of
// at least 25 ms (12 ms in a presentation); a late frame makes the next
// step larger, so a slow redraw shortens the animation.
void EditCmd_FlashObjects(SketchObject* chain, int32_t mode, int32_t inPresentation);

// After new preferences: every open document whose current page shows
// traces redraws them (its redraw task is started).
void EditCmd_RefreshAllSketches();
// A copy of the palette (null for none or when memory runs out).
ColorPalette* EditCmd_CopyColorList(const ColorPalette* palette);
// A palette from its stored form (a 32-bit count, then red, green, blue and
// a reserved byte per colour): at most 16 colours, and no more than the
// `size` bytes hold; null for a count of 0 (or less), a short block or no
// memory.
ColorPalette* EditCmd_ReadColorList(const uint8_t* stored, size_t size);
// The stored form's size, 4 + 4 x count; with a buffer, writes the count
// and each colour's three bytes (the reserved byte is left as it is).
uint32_t EditCmd_WriteColorList(const ColorPalette* palette, uint8_t* buffer);
