// Replaying a construction: the objects of a source sketch (a custom tool,
// the copy of a selection, the clipboard's construction) are made again in
// the current sketch, each over the objects already made or matched for its
// parents, through the construction-type table. A mapping table records, per
// source object, what stands for it in the target. Building a tool from a
// selection, copying, pasting and applying tools all go through here.
//
// Rules: while a replay runs, every source object carries its position in
// the source's object array in its given index (a tool sketch's objects keep
// it for good, so they are never recomputed); the source's lists live in
// the source sketch's pool and are read only through
// Script_SourceListItems. A failed replay step makes nothing.
#pragma once

#include <cstdint>

#include "engine/base/codes.h"
#include "engine/base/geom.h"
#include "engine/base/objlist.h"

struct Sketch;
struct SketchObject;

// What a replay is doing to the target sketch (its activity code); 3, 4, 5
// and 7 are named with the sketch record.
constexpr int32_t kSketchActivityPaste = 6;

// Entry flags.
enum : uint16_t {
  kMatchExisting = 0x1,    // an existing object is used, not a new one
  kMatchShownAgain = 0x2,  // an existing object was hidden and is shown again
  kMatchReversed = 0x4,    // the object's parents matched in reverse order
};
constexpr int16_t kMatchChainEnd = -1;

// One entry (in-memory only).
//   field   meaning
//   object  made or matched for the entry, null while none
//   flags   kMatch* bits
//   next    next entry of the creation chain, kMatchChainEnd ends it
struct ToolMatch {
  SketchObject* object;
  uint16_t flags;
  int16_t next;
};

// The mapping of one replay: entry i belongs to source object i; entries
// past objectCount are the extra slots of points clicked to build path
// givens.
struct ToolMapping {
  Sketch* source;  // null for the built-in tools
  int32_t givenCount;
  int32_t objectCount;
  int32_t size;
  ToolMatch* entries;
};

// What a tool needs to build a path given by clicking, per tool-matching
// path kind of a class (kind 5: not buildable).
struct PathKindRow {
  int32_t points;
  int32_t type;
};
constexpr int32_t kPathKindNotBuildable = 5;
constexpr int32_t kPathKindCount = 4;
extern const PathKindRow PathKindTable[kPathKindCount];

// ------------------------------------------------------------ mappings

// Sizes the mapping for the source (a tool or copy sketch): one entry per
// object, with extra slots for every given that can be built by clicking.
// 1, or 0 when out of memory (the mapping is cleared).
int32_t Script_InitMapping(ToolMapping* mapping, Sketch* source, int32_t withExtraSlots);
// A mapping without source (the built-in tools).
int32_t Script_InitMappingFixed(ToolMapping* mapping, int32_t givens, int32_t objects,
                                int32_t extra);
void Script_FreeMapping(ToolMapping* mapping);

// The cells of a source object's list (parents, or data words), read in
// the source sketch's pool, as a new block (Mem_Free) through *items, null
// for an empty list. 1, or 0 when out of memory.
int32_t Script_SourceListItems(const ToolMapping* mapping, ObjList list, uintptr_t** items,
                               uint16_t* count);

// Makes the step `source` in the current sketch over the entries of its
// parents and records it in the entry of its index. 0, 100 out of memory,
// 202 the mapped parents are not distinct as the type requires. Exact
// copies (activities 4 and 6) keep the source's state and geometry; other
// replays compute from the new parents and look for an equal object
// (except while a tool is built).
ErrorCode Script_InstantiateObject(ToolMapping* mapping, SketchObject* source, SketchObject** out);
// Makes given i of the source: exact, a free copy of it; otherwise a
// placeholder that does not exist, of the given's class.
ErrorCode Script_InstantiateGiven(ToolMapping* mapping, int32_t index, SketchObject** out,
                                  int32_t exact);

// Replaces each given reference of the text, a number n between braces (1
// <= n <= the source's object count), by the label of what stands for it:
// the object matched to given n for n <= givenCount, else the object made
// for source object n - 1; a question mark while there is none. Anything
// else stays as it is; the result (terminated) is cut to `capacity` bytes.
void Script_ExpandGivenRefs(const ToolMapping* mapping, char* text, int32_t capacity);

// ------------------------------------------------------------ tool sketches

// Roles of the steps of an extraction.
enum : int32_t {
  kExtractGiven = 0,
  kExtractIntermediate = 2,
  kExtractResult = 3,
};

// One object of an extraction (in-memory only), givens first.
struct ExtractEntry {
  SketchObject* object;
  int32_t requiredClass;
  int32_t role;
  int32_t hiddenState;  // what the copy gets
};

// Builds a tool sketch (or with exact, the copy of the selection) from the
// entries over objects of the current sketch: the givens, in reverse order
// of their entries, become the tool's givens. 0 with *out the new sketch
// (activity 7), or 100 / 202 with nothing made; the current sketch is left
// as it was.
ErrorCode Script_BuildToolSketch(const ExtractEntry* entries, int32_t exact, int32_t givenCount,
                                 int32_t objectCount, const char* name, Sketch** out);
// Labels of a new tool's givens, once they are made (the tool current):
// from the last given to the first, the first coordinate-system given met
// is marked to be matched by itself, and every given without a fixed label
// (state below kLabelStateSequence) takes the next label of its sequence in
// the tool, drawn again while it equals the fixed label of another given.
// 0, or 100 with the labels given so far kept.
ErrorCode Script_AssignGivenLabels(const ToolMapping* mapping);
// Givens with the auto-match flag first, each group in its order.
void Script_SortGivens(Sketch* tool);

// ------------------------------------------------------------ pasting

// Makes the construction of `pasted` (a copy sketch) in the current sketch:
// its givens as free copies moved by the paste offset, its steps over them,
// in one undo group; the pasted objects become the selection. 0, 100 out of
// memory (the sketch and the undo history stay as they were), 202.
ErrorCode Paste_Instantiate(Sketch* pasted, const ShortRect* sourceBounds);
// Reads the tool body in the block (which it takes over and frees) and
// pastes it; a body that cannot be read pastes nothing and answers the read
// status.
ErrorCode Paste_FromBuffer(void* block, uint32_t size, const ShortRect* sourceBounds);
