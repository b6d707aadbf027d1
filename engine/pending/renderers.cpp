/*
 * The draw slots are empty, so rendering through them puts nothing on the context. Only the layer
 * highlight pen reports to the observer, and only the fading computes a result: it blends a colour
 * in place toward the page background, taken from the current sketch, or white when there is none.
 */
#include "engine/pending/renderers.h"

#include "engine/model/current_sketch.h"
#include "engine/pending/stand_in.h"

void Render_DrawArc(ViewContext*, SketchObject*) {}
void Render_DrawArcInterior(ViewContext*, SketchObject*) {}
void Render_DrawArcInteriorSelected(ViewContext*, SketchObject*) {}
void Render_DrawArcSelected(ViewContext*, SketchObject*) {}
void Render_DrawAxis(ViewContext*, SketchObject*) {}
void Render_DrawAxisSelected(ViewContext*, SketchObject*) {}
void Render_DrawButton(ViewContext*, SketchObject*) {}
void Render_DrawButtonSelected(ViewContext*, SketchObject*) {}
void Render_DrawCircle(ViewContext*, SketchObject*) {}
void Render_DrawCircleInterior(ViewContext*, SketchObject*) {}
void Render_DrawCircleInteriorSelected(ViewContext*, SketchObject*) {}
void Render_DrawCircleSelected(ViewContext*, SketchObject*) {}
void Render_DrawGrid(ViewContext*, SketchObject*) {}
void Render_DrawGridSelected(ViewContext*, SketchObject*) {}
void Render_DrawPicture(ViewContext*, SketchObject*) {}
void Render_DrawPictureSelected(ViewContext*, SketchObject*) {}
void Render_DrawPoint(ViewContext*, SketchObject*) {}
void Render_DrawPointSelected(ViewContext*, SketchObject*) {}
void Render_DrawPolygonInterior(ViewContext*, SketchObject*) {}
void Render_DrawPolygonInteriorSelected(ViewContext*, SketchObject*) {}
void Render_DrawStraight(ViewContext*, SketchObject*) {}
void Render_DrawStraightSelected(ViewContext*, SketchObject*) {}
void Render_DrawTable(ViewContext*, SketchObject*) {}
void Render_DrawTableSelected(ViewContext*, SketchObject*) {}
void Render_DrawTextBox(ViewContext*, SketchObject*) {}
void Render_DrawTextBoxSelected(ViewContext*, SketchObject*) {}
void Render_SetLayerHighlightPen(ViewContext* context, int32_t layer, int begin) {
  // Begin and end go out under different names, so an observer can check that they pair up around
  // a layer. The context is passed as the object and the layer as the value.
  StandIn_Note(begin ? "Render_SetLayerHighlightPen(1)" : "Render_SetLayerHighlightPen(0)", context,
               layer);
}

// Treats each channel separately and overwrites *color, which must not be null. Fading the same
// variable twice moves it further toward the background.
void PlatformStandIn_FadeDimmed(ColorRef* color) {
  constexpr int kBackgroundColorClass = 7;
  const ColorRef b = g_CurrentSketch ? g_CurrentSketch->prefs.colors[kBackgroundColorClass]
                                     : Win_Rgb(255, 255, 255);
  constexpr uint32_t kLevel = 15;
  // Takes 15 parts of background to 5 of colour: background 255 with channel 100 gives (3825 +
  // 500) / 20 = 216. A channel equal to the background's comes out unchanged.
  auto fade = [](uint32_t bg, uint32_t c) { return (kLevel * bg + (20 - kLevel) * c) / 20; };
  *color = Win_Rgb(fade(Win_Red(b), Win_Red(*color)), fade(Win_Green(b), Win_Green(*color)),
                   fade(Win_Blue(b), Win_Blue(*color)));
}
