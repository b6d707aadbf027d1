// A sketch: one page of a document with everything it owns - its objects in
// construction order, the selection, the drawing-layer rings, the dirty
// rectangle and extents, traces, marks, undo positions, label counters, its
// own display preferences, the motion state and its own object-list pool.
#pragma once

#include <cstdint>

#include "engine/base/display_prefs.h"
#include "engine/base/geom.h"
#include "engine/base/idle.h"
#include "engine/base/objlist.h"
#include "engine/base/prefs.h"
#include "engine/pending/sketch_standins.h"
#include "platform/services.h"

struct DocContainer;
struct HostDoc;
struct ObjectKind;
struct Sketch;
struct SketchObject;
struct ViewContext;
struct TextStyle;

constexpr int kSketchLayerCount = 12;  // drawing layers 0..11; 0 is not drawn
constexpr int kSketchMarkSlotCount = 21;
constexpr int kSketchBitMarkCount = 6;  // bit marks 21..26
constexpr uint32_t kSketchDefaultPoolWords = 1024;

// Everything is dirty in a new sketch.
constexpr ShortRect kSketchAllDirty = {-32640, -32640, 32639, 32639};
// What Sketch_AddDirtyRect(null) marks.
constexpr ShortRect kSketchWideDirty = {-20000, -20000, 20000, 20000};

// What a sketch is doing (the activity code).
enum : int32_t {
  kSketchActivityNormal = 0,
  kSketchActivityReading1 = 1,
  kSketchActivityReading2 = 2,
  kSketchActivityToolBuild1 = 3,
  kSketchActivityToolBuild2 = 4,
  kSketchActivityToolApply = 5,
  kSketchActivityBuiltTool = 7,
};

struct SketchMarkSlot {
  SketchObject* object;
  int32_t state;
};

// A given of a custom tool with the class it stands for.
struct SketchToolGiven {
  SketchObject* object;
  int32_t objectClass;
};

// The per-sketch redraw task: an idle task of priority 0 with the motions,
// trace fading and caret blinking it drives.
struct SketchRedrawTask {
  IdleTask task;  // first: the idle callback finds the record from it
  MotionBlock motion;
  int32_t fadeCountdown;
  Sketch* sketch;
  Deadline redrawDeadline;
  Deadline lateDeadline;
  uint32_t steps;
};

struct Sketch {
  int32_t objectCount;    // written when the page is stored
  ShortRect visibleRect;  // the part shown in its view
  DisplayPrefs prefs;     // copy of the document display preferences
  uint16_t pageId;        // bit 15 set for ids the container drew
  uint32_t snapPoints;
  SketchObject* firstObject;  // construction order
  SketchObject* lastObject;
  SketchObject* selection;  // most recently selected; chained by next-selected
  SketchObject* layerHeads[kSketchLayerCount];
  SketchObject* layerLastSelected[kSketchLayerCount];
  ShortRect dirtyRect;
  ShortRect extents;  // everything shown
  ObjListPool* pool;  // refreshed whenever the sketch stops being current
  SketchMarkSlot marks[kSketchMarkSlotCount];
  int32_t bitMarkCounts[kSketchBitMarkCount];
  uint32_t selectionChanges;
  uint32_t constructionChanges;
  uint32_t visitCounter;
  UndoRecord* undoNewestDone;
  UndoRecord* undoNextRedo;
  UndoRecord* undoSavedDone;  // newest done group at the last save
  LabelCounter labelCounters[kLabelCounterCount];
  int32_t hiddenCount;    // objects hidden by the user
  HostDoc* hostDocument;  // the shell's document that shows the sketch
  ShortRect traceBounds;  // drawn into the trace layer since the last erase
  XformParamBlock xform;
  SketchRedrawTask redraw;
  int32_t activity;
  SketchObject* runningButtons;
  DocContainer* owner;
  char* name;  // heap string (1253) or null
  TextEditor* captionEditor;
  PrintLayout printLayout;
  int32_t buttonFade[2];
  SketchObject** toolObjects;  // custom-tool data
  int32_t toolObjectCount;
  SketchToolGiven* toolGivens;
  int32_t toolGivenCount;
  char* toolComment;
};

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
void Sketch_AddDirtyRect(const ShortRect* rect);
void Sketch_InvalidateObject(SketchObject* object);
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

int32_t Sketch_GetGivenClass(SketchObject* object);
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

// The kind table whose slots the sketch code calls: ObjectKindTable, or (for
// tests) a copy of it with recording slots; null restores ObjectKindTable.
void Sketch_SetKindTable(const ObjectKind* table);
