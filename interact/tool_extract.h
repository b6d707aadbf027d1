// Extracting a construction from the selection: which selected objects are
// givens and which are the steps built from them, for a new custom tool
// (with each given's class made as general as the steps allow) and, in the
// exact form, for the copy of the selection.
//
// Rules: the sketch is not changed, except that New Tool selects the
// results it found; the objects' visit stamps and scratch links are used.
#pragma once

#include <cstdint>

#include "engine/base/codes.h"
#include "engine/base/geom.h"

struct Sketch;
struct ExtractEntry;

// The tool the selection of the current sketch defines: 0 with *out a new
// tool sketch; 200 nothing to extract (the alert is the caller's), 100, 104
// when the user declined.
ErrorCode Script_ExtractTool(Sketch** out);
// Makes each given's class the narrowest one that every step using it
// accepts (entries as Script_BuildToolSketch takes them).
void Extract_GeneraliseGivens(ExtractEntry* entries, int32_t count);
// The narrowest class that satisfies both requirements, 0 when none does.
int32_t Extract_CombineClasses(int32_t a, int32_t b);

// Capacity of a tool's name with its terminator.
constexpr int32_t kToolNameSize = 256;
// The name of a new tool: a unique name is proposed ("Εργαλείο #n") and
// asked for until the one given is not used by another tool of the active
// document. 1 with the name in buffer (kToolNameSize bytes), 0 on Cancel.
int32_t Win_AskNewToolName(char* buffer);

// Executor of New Tool: extracts the selection's tool and makes it the
// custom tool; failures are reported through the alerts. Answers 1 when a
// tool was made.
int32_t ToolSel_CreateToolFromSelection(int32_t argument);

// The copy of the selection (with includeAll every dependant of a selected
// object, else only the dependants that do not exist now) as a sketch of
// exact copies: its givens are free copies, its steps the constructions
// over them. 0 with *out and the selection's bounds, or 100; 200 when
// nothing is selected.
ErrorCode Copy_SelectionToSketch(int32_t includeAll, Sketch** out, ShortRect* bounds);
// The same copy as a tool body in a new block (Mem_Alloc, *size bytes),
// the form the clipboard holds. 0, or 100 / 200 / a write error with no
// block.
ErrorCode Copy_SelectionToBuffer(int32_t includeAll, void** block, uint32_t* size,
                                 ShortRect* bounds);
