// The print transform: one program-wide mapping from sketch units to device
// units while a page is drawn for a printer, a print preview or a metafile.
// A sketch coordinate v prints at (v + origin) x scale. Outside printing the
// scale is 1 and the origin 0. Only the print layout (platform/print) sets
// it; renderers, text layout and the kinds' print slots read it.
//
// Also the `PrintLayout` record, which pages keep as their print settings.
#pragma once

#include <cstdint>

// How a page prints: the device, the user's scale, the tiles.
struct PrintLayout {
  int16_t printableWidth;   // device pixels
  int16_t printableHeight;  // device pixels
  int32_t resolution;       // device pixels per inch
  double scalePercent;      // replaced by the fitting scale with fit to page
  int32_t fitToPage;
  int32_t pageNumber;  // the 1-based tile printed next
  int16_t tileWidth;   // sketch units
  int16_t tileHeight;  // sketch units
  int16_t margin;      // sketch units
  int32_t noMargin;
  int32_t clipLargePlots;
  int16_t offsetX;  // centres the drawing on the tiles
  int16_t offsetY;
};

// Scale 100 %, no fit, a margin, large plots clipped; other fields kept.
void Print_InitLayout(PrintLayout* layout);

// Nonzero while output goes to a printer, a preview or a metafile.
extern int32_t g_Printing;
// 1 for printers and previews, 0 for metafiles.
extern int32_t g_PrintToDevice;
// Device units per sketch unit; 1 outside printing.
extern double g_PrintScale;
// Added to sketch coordinates before scaling: minus the tile's top-left.
extern int16_t g_PrintOriginX;
extern int16_t g_PrintOriginY;
// While set, point sizes and text positions are multiplied by g_PrintScale.
extern int32_t g_PrintScalesText;

int Print_IsPrinting();
// floor(v + 0.5) limited to +-30000.
int16_t Print_Round(double v);
// A sketch coordinate in device units (unrounded, then rounded).
double Print_MapX(double x);
double Print_MapY(double y);
int16_t Print_MapRoundX(double x);
int16_t Print_MapRoundY(double y);
// Back to screen drawing: not printing, scale 1, origin 0, text unscaled.
void Print_ResetTransform();
