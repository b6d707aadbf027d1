// Records and calls of the sketch and document code that belong to modules
// not written yet: the transformation defaults, the motion block, the label
// counters, the print layout, labels, the caption editor,
// the renderers' layer pens and metafile comments, the trace layer and the
// menu builder. Each is kept here, in one place, with the smallest behaviour
// that lets the sketch code run; the module that owns it replaces it.
//
// Every stand-in reports itself to an optional observer, so that tests can
// see the order of calls and script the answers of those that answer.
#pragma once

#include <cstdint>

#include "engine/geom.h"
#include "text/text_style.h"

struct DocContainer;
struct Sketch;
struct SketchObject;
struct ViewContext;
struct TextStyle;

// Opaque records of other modules; the sketch only keeps pointers to them.
struct UndoRecord;  // one change group of the undo chain (engine/undo.h)
struct Motion;      // one running motion
struct TextEditor;  // the in-place caption editor

// The motion state of a sketch.
struct MotionBlock {
  int32_t updateStale;
  int32_t builtAtChange;
  ShortRect motionRect;
  SketchObject* updateHead;
  Motion* motionHead;
  int32_t frameCount;
  int32_t paused;
  int32_t snapDrag;
  int32_t busy;
  int32_t stopPending;
};

// One automatic label sequence of a sketch.
struct LabelCounter {
  int32_t position;  // index of the next letter
  int32_t round;
  int32_t number;  // next placeholder number
};
constexpr int kLabelCounterCount = 19;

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

// The transformation defaults and marking state of a sketch: 14 bound fields.
struct XformField {
  int32_t type;
  int32_t flags;
  uint8_t value[8];
  int32_t a;
  int32_t b;
};
constexpr int kXformFieldCount = 14;
struct XformParamBlock {
  XformField fields[kXformFieldCount];
};

// The observer sees every stand-in call by name, with its main object (or
// other pointer) and a number; its answer is what an answering stand-in
// returns. Without an observer each stand-in answers its default.
using StandInObserver = int32_t (*)(const char* name, const void* object, int32_t value,
                                    int32_t defaultAnswer);
void StandIn_SetObserver(StandInObserver observer);
// What every stand-in calls: the observer's answer, or defaultAnswer.
int32_t StandIn_Note(const char* name, const void* object, int32_t value,
                     int32_t defaultAnswer = 0);

// Record initialisers.
void Xform_InitParamBlock(XformParamBlock* block);
void Motion_InitState(MotionBlock* block);
void Print_InitLayout(PrintLayout* layout);
void Label_InitCounters(LabelCounter* counters);

// Objects.
void Obj_ApplyTextStyleChange(SketchObject* object, const TextStyle* change, int step);

// Labels: 1 and the label's rectangle when the label is shown, else 0.
int Label_GetRect(SketchObject* object, ShortRect* rect);
void Label_Draw(ViewContext* context, SketchObject* object);

// In-place caption editor: the rectangle of its frame.
void TextEd_GetFrameRect(TextEditor* editor, ShortRect* rect);
void TextEd_BlinkCaret(TextEditor* editor);

// Locus selection check of the Construct Locus command.
void Locus_ScheduleSelectionCheck(int32_t delay, int32_t flags);

// Renderers and view buffers.
void Render_SetLayerHighlightPen(ViewContext* context, int32_t layer, int begin);
void Win_BeginMetafileGroup(ViewContext* context, int32_t ignored, const ShortRect* bounds);
void Win_EndMetafileGroup(ViewContext* context);
void ViewBuf_DrawTrace(ViewContext* context, SketchObject* object);
int ViewBuf_SyncVisibleRect(Sketch* sketch);
int32_t ViewBuf_FadeStepTicks(Sketch* sketch);
void ViewBuf_RedrawDirty(int now);
void Win_StepCurrentTraceFade();
// Nonzero while output goes to a printer, a preview or a metafile.
int Print_IsPrinting();

// Menu bar: descriptions and their builder.
const uint8_t* Menu_ProgramDescription(uint32_t* length);
const uint8_t* Menu_BuiltInDescription(uint32_t* length);
int32_t Menu_BuildMenuBar(const uint8_t* description, uint32_t length);

// Documents: sets or clears the modified flag; group 4 for the active one.
void DocFile_SetModified(DocContainer* container, int flag);
