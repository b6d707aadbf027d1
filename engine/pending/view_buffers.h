// The views' back buffers: traces, mark animation, the visible rectangle, the
// redraw of dirty areas and the layer of derived objects.
#pragma once

#include <cstdint>

struct Sketch;
struct SketchObject;
struct ViewContext;

// Layer of a locus or iteration image from its source's layer.
void ViewBuf_DerivedLayer(int32_t* layer, int32_t drawnAsPoints);
void ViewBuf_DrawTrace(ViewContext* context, SketchObject* object);
int ViewBuf_SyncVisibleRect(Sketch* sketch);
int32_t ViewBuf_FadeStepTicks(Sketch* sketch);
void ViewBuf_RedrawDirty(int now);
void Win_StepCurrentTraceFade();
// The animation of a mark group just set.
void ViewBuf_AnimateMark(int32_t slot, SketchObject* const* objects, int32_t count);
