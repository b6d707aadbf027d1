// Picking objects in the current sketch while a dialog stays open: the
// candidate under the pointer (highlighted with the hot bit), the dialog's
// callbacks that decide what may be picked and what a pick does to its
// record, and the separate highlight of an object a popup menu item names.
//
// Rules: one picking at a time for the program, from Pick_Begin to
// Pick_End; the highlight a hover or Pick_SetHotObject gave is taken back
// exactly (a hot bit, a hidden state or a label they did not set stays).
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

struct SketchObject;

// filter(object or null, record): nonzero when the object may be picked; a
// null object tells the filter that nothing is hovered.
using PickFilterFn = int32_t (*)(SketchObject* object, void* record);
// What a pick runs on the dialog's record; nonzero asks the dialog to
// reload its controls.
using PickApplyFn = int32_t (*)(void* record);
// accept(candidate, record): the apply function of the pick, or null.
using PickAcceptFn = PickApplyFn (*)(SketchObject* object, void* record);
// reject(refused object or null, record): the same for a click on nothing
// the filter accepts.
using PickRejectFn = PickApplyFn (*)(SketchObject* refused, void* record);

// Stores the callbacks and tells the filter that nothing is hovered.
void Pick_Begin(PickFilterFn filter, PickAcceptFn accept, void* record,
                PickRejectFn reject = nullptr);
// Takes the candidate's highlight back and forgets the callbacks.
void Pick_End();
// The pointer at a sketch point: 1 when an object there may be picked (it
// becomes the highlighted candidate).
int32_t Pick_HoverAt(ShortPoint point);
// A click at the point: 1 when a callback ran, with *apply the function it
// gave (null when none).
int32_t Pick_ClickAt(ShortPoint point, PickApplyFn* apply);
// Takes the candidate's highlight back.
void Pick_ClearHover();
// The candidate, or null.
SketchObject* Pick_Candidate();

// Highlights the object a popup menu item names (null: none): shown for the
// moment, its label too when it would be hidden. Answers the previous one.
SketchObject* Pick_SetHotObject(SketchObject* object);

// Forgets every state (test isolation).
void Pick_Reset();
