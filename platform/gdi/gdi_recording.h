// The recording backend: a device context without a toolkit that logs every
// call made on it, for draw-order tests of the renderers, the drawing port
// and the text runs. It measures text with a font engine (the fixed-metric
// one unless told otherwise) and can hold pixels (a surface of a given
// size), on which it performs the block transfers, pattern fills and
// rectangle fills (the ternary raster operations) but no shapes or text.
//
// Each call is one line, its arguments in logical units as they were given,
// followed by the state it drew with:
//   SaveDC -> 1                RestoreDC(-1)
//   SelectObject(pen SOLID/0/ff0000)      SelectObject(NULL_BRUSH)
//   SetROP2(MASKPEN)           SetBkMode(TRANSPARENT)   SetTextColor(0000ff)
//   Ellipse(98,48,103,53) pen=SOLID/0/ff0000 brush=SOLID/00ff00 rop=COPYPEN
//   LineTo(1,2->3,4) pen=DOT/0/000000 rop=COPYPEN bk=OPAQUE/ffffff
//   DrawText("abc",10,20,40,36,SINGLELINE|NOPREFIX) font=Arial/-12 color=000000 bk=TRANSPARENT
//   GetTextExtent("ab") font=Arial/-12
//   BitBlt(0,0,8,8,memory,0,0,00cc0020)
// Colours print as rrggbb, raster operations of blits in hex. A styled pen
// or a hatched brush adds the background mode and colour it drew with;
// pattern brushes add their origin when it is not (0, 0). Memory DCs made
// from a recording DC log into their own log and into their parent's, each
// line there prefixed "memory: ".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_font_engine.h"

struct GdiRecOptions {
  const char* name;  // "view", "print", ...
  int32_t kind;      // GdiDcKind
  int32_t width;     // of the device in pixels; with pixels set, of its surface
  int32_t height;
  int32_t dpi;     // logical pixels per inch, both axes
  int32_t pixels;  // 1: the DC draws on a surface of width x height (white)
  int32_t lineCaps;
  int32_t rasterCaps;
  const GdiFontEngine* fontEngine;  // null: the fixed-metric engine
};

// Defaults: a 640 x 480 screen at 96 pixels per inch without pixels.
GdiRecOptions GdiRec_DefaultOptions(const char* name);
// Null when memory ran out. Delete with Gdi_DeleteDC.
GdiDc* GdiRec_CreateDc(const GdiRecOptions* options);

// The calls logged on a DC (memory DCs made from it log into their own).
// Shared logs: GdiRec_ShareLog makes `dc` log into `into`'s log as well,
// each line prefixed with the DC's name and ": ".
const std::vector<std::string>& GdiRec_Log(const GdiDc* dc);
void GdiRec_ClearLog(GdiDc* dc);
void GdiRec_ShareLog(GdiDc* dc, GdiDc* into);
// The lines of drawing calls only (no state changes, no measuring).
std::vector<std::string> GdiRec_Drawing(const GdiDc* dc);
// 1 for DCs of the recording backend.
int32_t GdiRec_IsRecording(const GdiDc* dc);

// The pixel at a device position of the DC's surface as a colour;
// 0xFFFFFFFF outside or without pixels.
uint32_t GdiRec_Pixel(const GdiDc* dc, int32_t x, int32_t y);

// How objects print in the log ("pen SOLID 0 ff0000", "NULL_BRUSH", ...).
std::string GdiRec_Describe(const GdiObject* object);
const char* GdiRec_Rop2Name(int32_t rop2);
