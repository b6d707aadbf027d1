// The Derivative command and the re-derivation of derivatives: a new
// derivative is made with the approximate definition and then derived
// symbolically; when that fails (too complex, out of memory, interrupted)
// it stays approximate and an alert says so.
//
// Rules:
// - A re-derivation replaces the derivative's definition in place and is
//   not recorded for undo: it follows a change that is (the derivative's
//   creation, or its source's redefinition).
// - The differentiation rules take angles in radians: in a sketch that
//   measures in degrees a derivative through trigonometric or arc
//   functions keeps its approximate definition, which is right in any
//   unit.
// - A symbolic result whose tokens do not compile is dropped silently.
#pragma once

#include <cstdint>

#include "engine/base/objlist.h"
#include "engine/graph/obj_create.h"

struct SketchObject;
struct ProgressState;

// Re-derives each derivative of the list in turn, symbolically (with a
// cancellable progress window) or approximately, taking each off the list
// once done; stops at the first error, which is shown (out of memory as
// alert 132) when re-deriving symbolically. 0, 100, 132 or 134.
int32_t Calc_RederiveFunctions(ObjList* list, int32_t withProgress);
// Gives the derivative the definition derived from its source (parent 0):
// symbolic (class 58) or approximate (class 59). 0 (also when the result
// does not compile), or the error of the derivation.
int32_t Calc_RederiveOne(SketchObject* derived, int32_t symbolic, ProgressState* progress);

// Executor 50: a derivative of each selected function, made in one undo
// step, then derived symbolically. 0, or 100 when out of memory.
int32_t Cmd_Derivative(int32_t argument);
// The batch generator of the command: the derivative of selected function
// i with the approximate definition.
SketchObject* Derive_CreateOne(int32_t i, void* context, ObjCreationStatus* status);
