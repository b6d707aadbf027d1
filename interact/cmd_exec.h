// The executors of the command layer itself: constructing from the
// selection (construct programs, segments through points, intersections,
// points on objects, equations), hiding and showing, deleting, selecting,
// tracing, labels, line weights, text styles, the toolbox and text palette,
// and leaving the program. Each takes the 32-bit argument its row's
// evaluation stored and reads only its low 30 bits.
//
// Rules: every executor works on the current sketch (the active one, made
// current by the caller); one that creates objects makes them as one undo
// group through a batch, and out of memory leaves the sketch as it was.
#pragma once

#include <cstdint>

// ------------------------------------------------------------ construct

// The construct-program table: offsets are executor arguments of
// kExecConstruct. A program is a sequence of operations, each an opcode and
// its operands; a byte above kConstructOpLast where an opcode is expected is
// skipped.
enum : uint8_t {
  kConstructCreate = 0,             // T: one object of type T over the working list; ends
  kConstructToFront = 1,            // K: the first object of kind K to the front
  kConstructPerKind = 2,            // K, T: one object of type T per listed object of kind K; ends
  kConstructPerClass = 3,           // C, T: the same per listed object of class C or below; ends
  kConstructCoordSystem = 4,        // append the coordinate system for new measurements
  kConstructScaledCoordSystem = 5,  // as 4, a new one scaled for the first two values
  kConstructOpLast = 5,
};
constexpr uint32_t kConstructProgramSize = 142;
extern const uint8_t CmdConstruct_Programs[kConstructProgramSize];

// Offsets named by the code.
enum : int32_t {
  kProgramFunctionPlots = 111,
  kProgramArcSectors = 123,
  kProgramArcSegments = 126,
};

int32_t Cmd_Construct(int32_t offset);
// Type 2 (segments), 67 (lines) or 68 (rays) through the selected points:
// one for two points, a closed chain for three or more.
int32_t Cmd_SegmentsThroughPoints(int32_t type);
int32_t Cmd_Intersections(int32_t argument);
int32_t Cmd_PointsOnObjects(int32_t argument);
int32_t Cmd_Equations(int32_t argument);

// --------------------------------------------------------------- display

int32_t Cmd_HideSelection(int32_t argument);
int32_t Cmd_ShowAllHidden(int32_t argument);
int32_t Cmd_ToggleTrace(int32_t argument);
// Bit 1 faster, else slower; bit 0 the selection's motions only.
int32_t Cmd_ChangeSpeed(int32_t argument);
int32_t Cmd_ShowHideLabels(int32_t show);
int32_t Cmd_ShowToolbox(int32_t show);
int32_t Cmd_ShowTextPalette(int32_t show);
// Weight 0..2 in the low bits; kLineWeightKeepDefault leaves the default.
constexpr int32_t kLineWeightKeepDefault = 0x80;
int32_t Cmd_SetLineWeight(int32_t argument);
int32_t Cmd_TextStyleDialog(int32_t shift);

// ------------------------------------------------------------------ edit

// Deletes the selection and its dependants as one undo group (asking first
// while a custom tool is applied step by step).
int32_t Cmd_DeleteSelection();
int32_t Cmd_Clear(int32_t argument);
int32_t Cmd_SelectAllOfClass(int32_t objectClass);
// 0 parents, 1 children.
int32_t Cmd_SelectParentsOrChildren(int32_t which);
int32_t Cmd_LabelSelection(int32_t argument);
int32_t Cmd_Exit(int32_t argument);

// ---------------------------------------------------- the clipboard state

// What the clipboard holds, as the shell reports it: 0 a construction, 1
// plain text, 2 formatted text, 3 a picture. A change marks update group 5.
void EditCmd_SetClipboardState(const int32_t flags[4]);
// The flags last reported.
void EditCmd_GetClipboardState(int32_t flags[4]);

// Evaluator 18 (Paste).
int32_t CmdState_EvalPaste(int32_t item, uint16_t argument, int16_t* label, int16_t* variant,
                           int16_t* executor, int32_t* execArgument);

// Forgets every state of the interaction layer: the UI registry and its
// dirty groups, the selection statistics, the mode bits, the status hint,
// the toolbox, the clipboard state and the default line weight (engine start
// and test isolation).
void Interact_Reset();
// Installs the hooks through which the layers below reach the update groups
// and the modes (engine/model/interact_hooks.h): at engine start and in the
// tests' reset.
void Interact_InstallHooks();
