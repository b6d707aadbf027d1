// Printing: the print layout of a page, whether output goes to a printer, the
// scale printing gives text, and the print slots of the kinds that are built.
#pragma once

#include <cstdint>

struct SketchObject;
struct ViewContext;

// How a page prints.
struct PrintLayout {
  int16_t printableWidth;
  int16_t printableHeight;
  int32_t resolution;
  double scalePercent;
  int32_t fitToPage;
  int32_t pageNumber;
  int16_t tileWidth;
  int16_t tileHeight;
  int16_t margin;
  int32_t noMargin;
  int32_t clipLargePlots;
  int16_t offsetX;
  int16_t offsetY;
};
void Print_InitLayout(PrintLayout* layout);
// Nonzero while output goes to a printer, a preview or a metafile.
int Print_IsPrinting();
// Print layout reset at start (Print_SetupLayout(null, null)).
void EngineStub_PrintResetLayout();
// While set, point sizes are multiplied by g_PrintScale (rounded by adding
// 0.5 and truncating). Set and reset by the printing code.
extern int32_t g_PrintScalesText;
extern double g_PrintScale;
// The print origin: while printing, a sketch x prints at (x + x origin) times
// the scale, y likewise. 0 outside printing.
extern int16_t g_PrintOriginX;
extern int16_t g_PrintOriginY;
// Turns text scaling off (test isolation).
void EngineStub_PrintResetTextScale();
void Render_PrintPicture(ViewContext* context, SketchObject* object);
void Point_DrawForPrint(ViewContext* context, SketchObject* object);
void Straight_DrawForPrint(ViewContext* context, SketchObject* object);
void Circle_DrawForPrint(ViewContext* context, SketchObject* object);
void Poly_DrawForPrint(ViewContext* context, SketchObject* object);
void CircleInterior_DrawForPrint(ViewContext* context, SketchObject* object);
void Arc_DrawForPrint(ViewContext* context, SketchObject* object);
void Axis_DrawForPrint(ViewContext* context, SketchObject* object);
// Kinds 0, 7 and 11: the box scaled for the printer, then the draw slot.
void TextBox_DrawForPrint(ViewContext* context, SketchObject* object);
void Obj_RelayoutAfterPrint(SketchObject* object);
