// The calculator's editing session: the strip of tokens the calculator
// edits, with its mode (expression type), the references it may name and
// the name it shows, from CalcEd_Begin to CalcEd_End.
//
// Rules:
// - One session at a time. The session owns a copy of the strip; the
//   caller's record is written only by CalcEd_End with a record (the user
//   accepted).
// - Value and call tokens name positions in the reference list the session
//   was given; a pick appends to that list (the caller's handle).
#pragma once

#include <cstdint>

#include "engine/base/objlist.h"
#include "engine/model/calc_format.h"

// Runs one step of the sketch's idle work while the user drags in the strip.
using CalcEdDragFn = void (*)();

// Starts a session on a copy of the expression. 1, or 0 when out of memory
// (or a session is open).
int32_t CalcEd_Begin(const CalcExpression* expression, ObjList* references, const char* name,
                     CalcEdDragFn drag);
// Ends the session; with a record the record receives the mode and the
// strip (its tokens from Mem_Alloc, the old ones freed), with ")" appended
// for every parenthesis left open.
void CalcEd_End(CalcExpression* accepted);
// 1 while a session is open.
int32_t CalcEd_IsOpen();
int32_t CalcEd_GetMode();
// The function form chosen in the calculator (functions only).
void CalcEd_SetMode(int32_t mode);
const char* CalcEd_GetName();
ObjList* CalcEd_References();
// Replaces the strip (the dialog's edits); 1, or 0 when out of memory or no
// session is open.
int32_t CalcEd_SetStrip(const CalcToken* tokens, int32_t count);
// The strip being edited.
const CalcToken* CalcEd_Tokens(int32_t* count);
