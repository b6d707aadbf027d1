// The construction tools in use: the point, compass and straightedge tools
// and custom tools, on which the user builds objects by pointing and
// clicking. A tool has givens matched one after another, each to an object
// under the pointer or to one made on the spot (a new point, a point on a
// path, or a path built from clicked points); every step that depends only
// on matched givens is made at once as a preview; when the last given is
// matched the whole application is committed as one undo group. The
// built-in tools are tools with one given, the object to construct.
//
// Rules: an application lives while mode bit kModeToolInUse is set; ending
// it without committing leaves the sketch and its undo history as they were
// before it began (save for new objects that meanwhile got dependants). The
// mouse dispatcher calls Tool_Track and Tool_Click with the application's
// sketch current.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "interact/tool_mapping.h"
#include "text/labels.h"

struct Sketch;
struct SketchObject;

// What the pointer designates.
enum : int32_t {
  kHoverFresh = 0,  // small moves are ignored
  kHoverObject = 1,
  kHoverOnPath = 2,
  kHoverIntersection = 3,
  kHoverEmpty = 4,
  kHoverIdle = 5,
};

// How the current given is placed.
enum : int32_t {
  kPlacePoint = 0,         // a point given
  kPlacePathFirst = 1,     // a path given waiting for its first point
  kPlacePathBuilding = 2,  // a path given being built from points
  kPlacePickOnly = 3,      // a given that can only be picked
};

// Mouse modes of the dispatcher's cursor and status.
enum : int32_t {
  kMouseModeArrows = 0,
  kMouseModeTools = 9,
  kMouseModeText = 10,
};

constexpr int16_t kToolNoPointer = static_cast<int16_t>(0x8000);
constexpr int32_t kToolCustomInUse = 13;  // tool type of a custom tool being applied

// One per program (in-memory only).
struct ToolUseState {
  int32_t toolType;
  Sketch* customTool;  // while toolType is kToolCustomInUse
  int32_t mouseMode;
  Sketch* sketch;       // where the application runs, null when none
  ToolMapping mapping;  // entries null when no tool is in use
  int16_t chainHead;
  int32_t extraCount;
  int32_t givenIndex;
  int32_t givenClass;
  int32_t pointsLeft;
  int32_t placement;
  int32_t hover;
  SketchObject* hoverObject;
  SketchObject* hoverSecond;  // the other path of a designated intersection
  int32_t intersectionType;
  uint32_t hoverStored[4];  // the place on hoverObject, as a point on it stores it
  SketchObject* ghost;
  SketchObject* pathPreview;  // the path being built from clicked points
  ShortPoint lastPointer;     // x kToolNoPointer: none
  double lastX;
  double lastY;
  uint32_t savedSeed;
  LabelCounter savedLabelCounters[kLabelCounterCount];
  int32_t firstGiven;
  int32_t matchedNow;
  int32_t lastWasPoint;  // the previous given was placed as a point
};

// The state, for the dispatcher's cursor and the tests.
const ToolUseState* Tool_UseState();

// Makes the tool type current (1-3 arrows, 4 point, 5 compass, 6 segment,
// 7 ray, 8 line, 10 text; 11 the custom-tool entry when a custom tool is
// chosen). Ends a tool in use and text editing first and marks update group
// 10. For 4-8 answers whether the tool could start; else 1, or 0 when the
// type cannot be used.
int32_t Tool_SetType(int32_t type);
int32_t Tool_GetType();
// Makes the tool sketch the toolbox's tool and starts applying it; 1 when
// it can be used.
int32_t Tool_SelectCustom(Sketch* tool);
// Starts an application of the current tool in the active sketch; 1 when
// one started (or there is no active sketch). On failure the toolbox's
// default entry is selected.
int32_t Tool_Begin();
// The pointer moved to `point` (sketch pixels); maySnap: Shift asks the
// ghost to snap.
void Tool_Track(ShortPoint point, int32_t maySnap);
// Tracks the last position again (the sketch changed).
void Tool_TrackPointerNow();
// A click at `point`: 1 to go on, 0 when it ended the application with an
// error. keepSelection: the first click does not clear the selection.
int32_t Tool_Click(ShortPoint point, int32_t keepSelection, int32_t maySnap);
// Ends an application: committed (cancel 0) or discarded; with resetMouse
// the dispatcher stops tracking; with selectDefault the toolbox's default
// entry is selected.
void Tool_End(int32_t cancel, int32_t resetMouse, int32_t selectDefault);
// The object matched so far to entry `index` of the tool being applied, or
// null.
SketchObject* Tool_GetMatchedObject(Sketch* tool, int32_t index);
// 1 for the rotate arrow, 2 for the dilate arrow, else 0.
int32_t Tool_DragTransformKind();

// Makes tool n of the list the current custom tool and the toolbox's tool;
// 1 when it became the toolbox's tool (else alert 100 or 204).
struct ToolList;
int32_t ToolSel_SelectTool(ToolList* list, int32_t n);

// Back to the translate arrow with nothing in use (engine start and exit,
// tests).
void Tool_ResetType();
