#include "engine/pending/printing.h"

#include "engine/pending/stand_in.h"

void Print_InitLayout(PrintLayout* layout) {
  layout->scalePercent = 100.0;
  layout->fitToPage = 0;
  layout->noMargin = 0;
  layout->clipLargePlots = 1;
}
int Print_IsPrinting() {
  return StandIn_Note("Print_IsPrinting", nullptr, 0);
}
void EngineStub_PrintResetLayout() {}

int32_t g_PrintScalesText = 0;
double g_PrintScale = 1.0;
int16_t g_PrintOriginX = 0;
int16_t g_PrintOriginY = 0;

void EngineStub_PrintResetTextScale() {
  g_PrintScalesText = 0;
  g_PrintScale = 1.0;
}
void Render_PrintPicture(ViewContext*, SketchObject*) {}
void Point_DrawForPrint(ViewContext*, SketchObject*) {}
void Straight_DrawForPrint(ViewContext*, SketchObject*) {}
void Circle_DrawForPrint(ViewContext*, SketchObject*) {}
void Poly_DrawForPrint(ViewContext*, SketchObject*) {}
void CircleInterior_DrawForPrint(ViewContext*, SketchObject*) {}
void Arc_DrawForPrint(ViewContext*, SketchObject*) {}
void Axis_DrawForPrint(ViewContext*, SketchObject*) {}
void TextBox_DrawForPrint(ViewContext*, SketchObject*) {}
void Obj_RelayoutAfterPrint(SketchObject*) {}
