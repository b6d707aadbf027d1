// Action buttons (kind 10): their kind slots, what deleting an object does
// to the buttons that name it, and the command that makes a button.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
struct SketchObject;
struct ViewContext;
struct RecordTransfer;

int32_t Button_ConvertTypeData(RecordTransfer* transfer);
void Button_DestroyKindData(SketchObject* object);
int32_t Button_InitKindData(SketchObject* object, void* context);
int32_t Button_ParentClassRule(const SketchObject* object, int32_t i);
void Button_PrintDraw(ViewContext* context, SketchObject* object);
// The draw and selected-look slots of action buttons.
void Render_DrawButton(ViewContext* context, SketchObject* object);
void Render_DrawButtonSelected(ViewContext* context, SketchObject* object);
int32_t Button_TransferKindData(RecordTransfer* transfer);

// What deleting an object does to buttons that name it.
void Button_DetachOnDelete(SketchObject* object);
void Button_SyncTogglesOfObject(SketchObject* object);

// Defined by the host until the module exists: the fake host of the tests
// scripts and records them.
// Performs an action button as if pressed.
void Button_Perform(SketchObject* button);
// The button id of an action button (0 for other objects).
int32_t Button_GetId(SketchObject* object);
// Polls the running buttons of the current sketch.
void Button_PollRunning();

// The Action Buttons commands; action buttons are not written yet.
// Executor: creates an action button of the action kind (52: a link to a page).
int32_t Cmd_CreateActionButton(int32_t kind);
// A motion started by a button holds one run reference on it while it runs.
void Button_AcquireRun(SketchObject* button);
void Button_ReleaseRun(SketchObject* button);

// What the mouse asks of action buttons: the press area and the pressed look
// (no button has a press area to hit yet).
int32_t Button_HitPressArea(SketchObject* button, ShortPoint point);
void Button_SetPressedLook(SketchObject* button, int32_t on);
int32_t Button_IsPressedLook(SketchObject* button);
// 1 while the button's action runs.
int32_t Button_IsRunning(SketchObject* button);

// The default caption of an action button from its action kind into text
// (capacity bytes, terminated); *labelState may be updated. Answers the
// length. Buttons are not written yet: the caption is empty.
int32_t Button_DefaultLabel(SketchObject* button, char* text, int32_t capacity,
                            int32_t* labelState);
