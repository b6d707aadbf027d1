// Sketches as pages of a document: creating and freeing them, their names,
// content extents, traces, rendering and the redraw task. The record itself
// is engine/model/sketch_record.h.
#pragma once

#include <cstdint>

#include "engine/model/sketch_record.h"
#include "engine/sketch/dirty_area.h"

struct DocContainer;
struct SketchObject;
struct TextStyle;
struct ViewContext;

// Overlay draw hook (owned by the caller).
struct DrawHook;
using DrawHookCallback = void (*)(DrawHook* hook, const ShortRect* area, ViewContext* context);
struct DrawHook {
  DrawHookCallback callback;
  DrawHook* next;
  Sketch* sketch;  // null: drawn over every sketch
};

// Render modes.
enum : int32_t {
  kRenderScreen = 0,
  kRenderPrint = 1,
  kRenderMetafile = 2,  // the selection only, each object in a group
};

// Creation and names. Sketch_Create does not use the memory reserve.
Sketch* Sketch_Create(uint32_t poolWords, DocContainer* owner);
void Sketch_Free(Sketch* sketch);
int32_t Sketch_SetName(Sketch* sketch, const char* text);

// Dirty area and extents of the current sketch.
void Sketch_CollectBounds(int selectedOnly, int useSecondExtent, int clipLargeLoci,
                          ShortRect* rect);
int Sketch_GetSelectionBounds(ShortRect* rect, int useSecondExtent, int clipLargeLoci);
int Sketch_UpdateExtents(int clipLargeLoci);  // 1 when the extents changed
void Sketch_RefreshExtents(int clipLargeLoci);
void Sketch_ClipToVisible(SketchObject* object, ShortRect* rect);
int Sketch_IsLargeLocus(SketchObject* object);

// Traces.
void Sketch_DrawTrace(ViewContext* context, SketchObject* object);
void Sketch_EraseTraces(Sketch* sketch);
void Sketch_GetTraceBounds(ShortRect* rect);

void Sketch_RecomputeAll(int addOld);

// Rendering of the current sketch. Print-draw slots take the scale from the
// printing globals; printScale is passed for the callers' symmetry only.
void Sketch_Render(ViewContext* context, const ShortRect* area, int32_t mode, double printScale);
void Sketch_Draw(ViewContext* context, const ShortRect* area);
void Sketch_Print(ViewContext* context, const ShortRect* area, double printScale);
void Sketch_ExportMetafile(ViewContext* context);
void Sketch_DrawLayerHighlights(ViewContext* context, const ShortRect* area, int32_t layer);

// Redraw task.
void Sketch_StartRedrawTask(Sketch* sketch);
void Sketch_StopRedrawTask(Sketch* sketch);
void Sketch_RedrawNow(int makeDue);
int32_t Sketch_RedrawStep(IdleTask* task, int32_t finishing);
int32_t Sketch_RunIdleStep();

// Overlay draw hooks.
void Obj_AddDrawHook(DrawHook* hook, DrawHookCallback callback, Sketch* sketch);
void Obj_RemoveDrawHook(DrawHook* hook);
void Obj_RunDrawHooks(const ShortRect* area, ViewContext* context);

void Sketch_ApplyTextStyle(const TextStyle* change, int step, int keepDefaults);
