// The tools of the toolbox: the current tool type and the tool in use.
#pragma once

#include <cstdint>

// The tool in use and the current tool type, which the toolbox model and
// the Select All command read. The tools themselves (their clicks and the
// custom tools) are not written yet: the type is only kept, and ending a
// tool clears its mode bit as the real tool would.
// Makes the tool type current; 1, or 0 when the tool cannot be used (the custom-tool entry without
// a chosen tool, the information tool, unknown types). A change marks update group 10.
int32_t Tool_SetType(int32_t type);
// The current tool type (1 the translate arrow at start).
int32_t Tool_GetType();
// Ends the tool being applied (cancel: its work is discarded).
void Tool_End(int32_t cancel);
// Back to the translate arrow (engine start, tests).
void Tool_ResetType();
