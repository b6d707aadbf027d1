// A sketch: one page of a document with everything it owns - its objects in
// construction order, the selection, the drawing-layer rings, the dirty
// rectangle and extents, traces, marks, undo positions, label counters, its
// own display preferences, the motion state, its own object-list pool and
// its own record store.
#pragma once

#include <cstdint>

#include "engine/base/display_prefs.h"
#include "engine/base/geom.h"
#include "engine/base/idle.h"
#include "engine/base/objlist.h"
#include "engine/base/prefs.h"
#include "engine/base/print_transform.h"
#include "engine/base/rec_store.h"
#include "engine/model/label_block.h"
#include "engine/model/motion_block.h"
#include "engine/model/xform_defaults.h"
#include "platform/services.h"

struct DocContainer;
struct HostDoc;
struct ObjectKind;
struct Sketch;
struct SketchObject;
struct ViewContext;
struct TextStyle;
struct UndoRecord;  // one change group of the undo chain (engine/sketch/undo.h)
struct TextEditor;  // the in-place caption editor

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
  uint32_t listedObjects;   // how many the list holds
  uint32_t listedLoci;      // how many of them are loci (merging looks for broken ones)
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
  int32_t pasteCounter;  // pastes since the last copy; negative on the page copied from
  int32_t pasteKey;      // window position key of the last paste or copy
  RecStore records;      // its objects' records, returned whole when it is freed
};
