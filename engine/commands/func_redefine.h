// Redefining calculations and functions: the record of a redefinition (the
// body of undo item 16), which swaps new definitions into objects and the
// old ones into itself, so that applying it again undoes it; the
// derivatives a function's redefinition takes along; and the spread of a
// changed unit dimension to the objects that depend on it.
//
// Rules:
// - Entry 0 of a record is the object redefined, the following entries are
//   the derivatives that depend on it, with approximate definitions; they
//   are re-derived symbolically after the record has been applied, outside
//   the record (so undo gives them back their old exact definitions, and
//   redo their new ones).
// - An entry owns its definition (parent list, tokens, program) whichever
//   side of the swap it holds; freeing the record frees them.
// - An application that meets an entry whose parents cannot be attached
//   (out of memory) gives the entries already applied their definitions
//   back and stops: the record and the objects are as before it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/objlist.h"
#include "engine/model/calc_format.h"

struct SketchObject;

// One entry of a redefinition record, as the record body holds it (copied
// in and out with memcpy: bodies are not aligned).
struct RedefineEntry {
  SketchObject* object;
  ObjList parents;
  int32_t expressionType;
  int32_t tokenCount;
  CalcToken* tokens;
  CalcProgram program;
  int32_t objClass;
};

// Bytes of a record body of `entries` entries: the count, then the entries.
constexpr size_t Func_RedefineBodySize(uint32_t entries) {
  return sizeof(uint32_t) + size_t{entries} * sizeof(RedefineEntry);
}
uint32_t Func_RedefineEntryCount(const uint8_t* body);
RedefineEntry Func_GetRedefineEntry(const uint8_t* body, uint32_t i);
void Func_PutRedefineEntry(uint8_t* body, uint32_t i, const RedefineEntry& entry);

// The replay of undo item 16 (the item's word, then its body): swaps each
// entry's definition with its object's (in reverse order when undoing),
// repairs the construction order, refreshes units, classes and texts and
// recomputes what depends on entry 0. 0, or 100 when a parent list could
// not be attached (nothing changed).
int32_t Func_ApplyRedefineRecord(int undo, const uint8_t* item);
// Frees what the entries of item 16 own.
void Func_FreeRedefineRecord(const uint8_t* item, int redoSide);

// Counts (count not null), writes as entries at *cursor (with their
// approximate definitions, advancing the cursor) and lists (list not null)
// the derivatives that depend on the function: its own and, through every
// function built from it, theirs, with theirs in turn. 1, or 0 when out of
// memory.
int32_t Func_CollectDerived(SketchObject* function, int32_t* count, uint8_t** cursor,
                            ObjList* list);

// Gives the object its new definition, recorded for undo: parents from
// Calc_Compile with the expression (the tokens from Mem_Alloc, renumbered to
// those parents) and its program. Its derivatives get approximate
// definitions in the same record and are then re-derived symbolically.
// Takes all three; 0, or 100 when out of memory (nothing changed).
int32_t Func_Redefine(SketchObject* object, ObjList parents, CalcExpression expression,
                      CalcProgram program);

// After a change of the object's units: a calculation's precision, class
// and value text follow; calculations and functions that depend on it are
// brought up to date in turn. 1 when a dependant relies on a value's
// dimension.
int32_t Func_PropagateUnits(SketchObject* object);

// Before differentiating or plotting a function of trigonometric or arc
// functions in a sketch that measures angles in degrees: asks once in the
// program's run (alert 143) whether to measure in radians, and switches
// the sketch when the answer is yes.
void Func_CheckTrigUnits(const CalcExpression* expression);
// The same for a function to be differentiated, whose own program or that
// of a function it calls applies one of them.
void Func_CheckTrigUnitsOf(SketchObject* function);
// Forgets that the question was asked (test isolation).
void Func_ResetTrigQuestion();
