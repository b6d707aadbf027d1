// The status-bar hint: one installed provider, the text it built last, and
// the shell's question for a new text. Tool prompts of string group 16 are
// one such provider; others are the selection summary, the object under the
// mouse and the progress text. It lives in the base because every layer
// from the platform services up installs providers.
//
// Rules: setting the provider that is installed (same callback and key)
// costs nothing; the text is built again only after a change, and the
// service owns and frees it.
#pragma once

#include <cstdint>

// ------------------------------------------------------------- providers

// A source of the status-bar hint: text(out, provider) stores a new block
// (Mem_Alloc) or null through out; the hint service owns and frees it.
struct HintProvider;
using HintTextFn = void (*)(char** out, const HintProvider* provider);
struct HintProvider {
  HintTextFn text;
  uintptr_t key;
};

// Installs the provider (it must stay valid while installed); the same
// callback and key as the installed one changes nothing. now: the status
// line is rebuilt at once, else in idle time.
void Status_SetHint(const HintProvider* provider, int32_t now);
// Removes the installed provider, if any.
void Status_ClearHint(int32_t now);
// The installed provider, or null.
const HintProvider* Status_InstalledProvider();

// ------------------------------------------------------------- the text

// The changed flag, clearing it: when it was set the last text is freed and
// the provider builds a new one. *out is the current text (null: none).
int32_t Status_GetHintText(const char** out);

// ---------------------------------------------------------- tool prompts

// Items of string group 16: the prompts and hints of the status line.
enum : int32_t {
  kPromptDomainEnd = 2,  // the arrow over a plot's domain end
  kPromptPressButton = 3,
  kPromptMenuOnSketch = 4,  // the right button with nothing under it
  kPromptMenuOnObject = 5,
  kPromptMakeCaption = 10,  // the text tool over empty space
  kPromptToggleLabel = 11,
  kPromptDragLabel = 12,
  kPromptStartScrolling = 14,  // Alt held
  kPromptScrolling = 15,
  kPromptEditText = 16,
  kPromptEndEditing = 17,
  kPromptTextNotEditable = 18,
  kHintSelectObject = 19,  // the object under the arrow (interact/mouse_hint.h)
  kHintDeselectObject = 20,
  kHintSelectNext = 21,
  kHintDeselectAmong = 22,
  kHintMakeIntersection = 23,
  kPromptStopButton = 24,
  kHintSelectedObjects = 25,  // the selection summary
  kHintSelectedObject = 26,
  kPromptPickValueOrFunction = 27,  // picking for a calculation
  kPromptUseValue = 28,
  kPromptUseFunction = 29,
  kPromptTranslateByVector = 30,  // picking for the transform dialogs
  kPromptTranslateAtAngle = 31,
  kPromptTranslateByDistance = 32,
  kPromptRotateAboutCentre = 33,
  kPromptRotateByAngle = 34,
  kPromptDilateAboutCentre = 35,
  kPromptDilateByRatio = 36,
  kPromptDilateByFactor = 37,
  kPromptShowProperties = 38,  // picking for the Properties sheet
  kPromptResizePicture = 39,
  kPromptRescaleSystem = 40,
  kPromptResizeCaption = 41,
  kPromptItemCount = 42,
};

// Makes item of the string group (always 16) the tool prompt, rebuilt in
// idle time.
void Fmt_ShowToolPrompt(int32_t group, int32_t item);
// The tool prompt's text callback.
void Fmt_ToolPromptText(char** out, const HintProvider* provider);

// ------------------------------------------------------------ life

// No provider, nothing built (engine start); Status_Free also frees the last
// text.
void Status_Init();
void Status_Free();
