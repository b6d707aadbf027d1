// Where drawing goes while the program prints or makes a metafile: flags
// and the measuring DC that the print layout and the metafile export set
// while they draw, and that text measuring and the renderers read. The
// flags and the scale are the print transform's (engine/base/print_transform.h).
#pragma once

#include <cstdint>

struct GdiDc;

// The printing flag (printing, print preview, drawing into a metafile) and
// the to-device flag (printing and preview, not metafiles).
void DrawTarget_SetPrinting(int32_t printing, int32_t toDevice);
int32_t DrawTarget_Printing();
int32_t DrawTarget_ToDevice();
// The print scale: device units per sketch unit while printing (1 on screen).
void DrawTarget_SetPrintScale(double scale);
double DrawTarget_PrintScale();
// The printer DC of the page being printed, which measures text; null
// outside a page.
void DrawTarget_SetTextMeasuringDc(GdiDc* dc);
GdiDc* DrawTarget_TextMeasuringDc();

// Set while a Windows metafile is being drawn: text is then measured on the
// desktop and drawn with TextOut.
void DrawTarget_SetWmf(int32_t drawing);
int32_t DrawTarget_IsWmf();

// The DC of a holder: a view context or any record whose first field is the
// DC to draw on; null for null.
GdiDc* DrawTarget_HolderDc(const void* holder);
