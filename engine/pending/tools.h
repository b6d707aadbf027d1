// The tools of the toolbox: the current tool type and the tool in use.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

// The tool in use and the current tool type, which the toolbox model and
// the Select All command read. The tools themselves (their clicks and the
// custom tools) are not written yet: the type is only kept, and ending a
// tool clears its mode bit as the real tool would.
// Makes the tool type current; 1, or 0 when the tool cannot be used (the custom-tool entry without
// a chosen tool, the information tool, unknown types). A change marks update group 10.
int32_t Tool_SetType(int32_t type);
// The current tool type (1 the translate arrow at start).
int32_t Tool_GetType();
// Ends the tool being applied (cancel: its work is discarded), putting the
// dispatcher back to idle and choosing the default tool when asked.
void Tool_End(int32_t cancel, int32_t resetMouse, int32_t selectDefault);
// Back to the translate arrow (engine start, tests).
void Tool_ResetType();

// What the mouse dispatcher asks of the construction tools, which are not
// written yet. Starting a tool puts the dispatcher into tool tracking (and
// sets the tool-in-use mode bit) as the real tools do; tracking and clicking
// are only noted, so nothing is built.
// Starts an application of the current tool; 1 when it started.
int32_t Tool_Begin();
// The pointer moved (preview and prompt); maySnap: Shift asks for the grid.
void Tool_Track(ShortPoint point, int32_t maySnap);
// Tool_Track again at the last position (the sketch changed).
void Tool_TrackPointerNow();
// A click of the tool; 1 to go on, 0 when it ended the application with an error.
int32_t Tool_Click(ShortPoint point, int32_t keepSelection, int32_t maySnap);
