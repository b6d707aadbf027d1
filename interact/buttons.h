// Action buttons (kind 10, construction type 66): small push buttons in the
// sketch whose targets are their parents. Pressing one hides or shows its
// targets, animates them, moves points to destinations, scrolls the window
// to a point, jumps to another page (and presses a button there), opens a
// link, or presents other buttons one after another or all at once. This
// module owns the button's kind data and its stored record (2310), creating
// buttons, their default labels, their layout and press area, performing,
// the run counts and the running presentations the sketch's redraw task
// advances.
//
// Rules:
// - A button runs while its run count is above 0: every motion it started
//   and every running target of a presentation holds one run; a running
//   button is drawn pressed. Performing a running animate, move or
//   presentation button stops it instead.
// - A presentation that waits (between two actions of a sequence, or for
//   its end time) sits in the sketch's running-button list; nothing of the
//   runs or the list is stored.
// - Links from documents are outside input: a link-to-URL button shows its
//   target and asks before opening it (Link_OpenFromDocument), and link
//   buttons are never performed automatically when a document opens.
// - Performing shows no alert; the caller shows the code it answers.
#pragma once

#include <cstdint>

#include "engine/base/codes.h"
#include "engine/base/geom.h"
#include "engine/base/objlist.h"
#include "engine/model/button_kind_data.h"

struct DocContainer;
struct RecordTransfer;
struct Sketch;
struct SketchObject;
struct ViewContext;

enum : int32_t {
  kButtonHide = 0,
  kButtonShow = 1,
  kButtonAnimate = 2,
  kButtonMove = 3,
  kButtonScroll = 4,
  kButtonLinkPage = 5,
  kButtonLinkUrl = 6,
  kButtonPresentation = 7,
  kButtonActionCount = 8,
};
// The Action Buttons command's argument for a link to a page.
constexpr int32_t kButtonCommandLink = 52;

// Option bits of hide and show buttons.
enum : int16_t {
  kButtonSelectShown = 0x01,
  kButtonFade = 0x02,
  kButtonToggle = 0x04,
};
// Option bits of presentations.
enum : int16_t {
  kPresentInSequence = 0x01,
  kPresentDeselect = 0x02,
  kPresentStopMotions = 0x04,
  kPresentEraseTraces = 0x08,
  kPresentEndWithFirst = 0x10,
  kPresentEndAfterTime = 0x20,
};
// Move buttons: the speed index at once, and the second word's bit that
// moves towards the first place of the destination.
constexpr int16_t kButtonMoveAtOnce = 3;
constexpr int16_t kButtonMoveToFirstPlace = 0x01;

constexpr uint32_t kButtonRecordTag = 2310;
constexpr uint32_t kButtonRecordFixed = 12;

// ------------------------------------------------------------ kind slots

// Init slot: takes the record (its URL too) into the button; with a null
// button it only frees the record's URL. 0 when the settings of an animate
// button cannot be made.
int32_t Button_InitKindData(SketchObject* button, void* data);
void Button_FreeKindData(SketchObject* button);
// Record 2310 (two-part block; the handheld form is the 12-byte fixed part
// alone, of actions 0 to 5).
int32_t Button_TransferKindData(RecordTransfer* transfer);
// Type data: the animate settings as a value block; documents of version 3
// and below keep only buttons whose targets are all points.
int32_t Button_StreamSettings(RecordTransfer* transfer);
// The parent class a tool made from the button asks for at target n.
int32_t Button_ParentClass(const SketchObject* button, int32_t n);
// Text layout: the label's size gives the press area and the bounds.
void Button_LayoutText(SketchObject* button);
// Print slot: the button drawn with its bounds at print scale.
void Button_DrawForPrint(ViewContext* context, SketchObject* button);

// -------------------------------------------------------------- creating

// A new button of the action over the targets (the list and the data list
// pass to the button); with openProperties its Properties open at the
// action page and Cancel there discards it. Null when it was not made.
SketchObject* Button_Create(int32_t action, ObjList targets, ObjList data, int32_t openProperties,
                            int32_t recordUndo);
// Executor: a button of the action kind over the selection (52: a link to
// a page).
int32_t Cmd_CreateActionButton(int32_t kind);

// ------------------------------------------------------------ performing

ErrorCode Button_Perform(SketchObject* button);
// Performed by a presentation (caller) or by the user (null).
ErrorCode Button_PerformWithin(SketchObject* button, SketchObject* caller);
// After a document opened: performs the selected buttons when the
// selection holds only buttons, link buttons left out; 1 when the first
// answered 0.
int32_t Button_PerformSelected();
int32_t Button_IsRunning(const SketchObject* button);
int32_t Button_HitPressArea(const SketchObject* button, ShortPoint point);
// The look of a button held down by the pointer.
void Button_SetPressedLook(SketchObject* button, int32_t on);
int32_t Button_IsPressedLook(const SketchObject* button);
// The id a page link presses the button by (0 for other objects).
int32_t Button_GetId(const SketchObject* object);

// A motion or running target holds one run while it lives.
void Button_AddRun(SketchObject* button);
void Button_EndRun(SketchObject* button);
// The redraw task's step: continues or ends the presentations that are due.
void Button_PollRunning();
// Before an object leaves the sketch or is destroyed.
void Button_DetachOnDelete(SketchObject* object);

// ---------------------------------------------------------------- labels

// The default label into buffer (size bytes, terminated); *state is set to
// the label state the text stands for. Answers the length.
int32_t Button_DefaultLabel(SketchObject* button, char* buffer, int32_t size, int32_t* state);
// Makes a hide button a show button or back; the label follows.
void Button_SetHideShowKind(SketchObject* button, int32_t show);
// A toggling button hides while some target is shown, else shows.
void Button_SyncHideShowKind(SketchObject* button);
// After the object's hidden state changed: its toggling buttons follow.
void Button_SyncTogglesOfObject(SketchObject* object);

// ------------------------------------------------------------ page links

// For every link-to-page button of the sketch: toIndex (saving, copying)
// stores the target page's index in the option word; else (after loading)
// the option word names the target page again.
void Button_MapPageLinks(DocContainer* container, Sketch* sketch, int32_t toIndex);

// The hooks through which the layers below reach this module.
void Button_InstallHooks();
// Test isolation: forgets the automatic-performing depth.
void Button_ResetForTests();
