// The Edit menu's clipboard and colour commands.
#pragma once

#include <cstdint>

// The Edit menu's clipboard and colour commands and the fade with which
// objects are hidden and shown; the clipboard formats and constructions on
// the clipboard are not written yet.
struct SketchObject;

// Executor: cuts the selection (or the edited text) to the clipboard.
int32_t EditCmd_Cut(int32_t argument);
// Executor: copies the selection (or the edited text) to the clipboard.
int32_t EditCmd_Copy(int32_t argument);
// Executor: pastes the clipboard's construction, picture or text.
int32_t EditCmd_Paste(int32_t argument);
// Executor: asks for a colour and applies it (1: not as the default).
int32_t EditCmd_OtherColor(int32_t noDefaultUpdate);
// Fades the chain (linked through scratch) out (modes 0, 1) or in (3).
void EditCmd_FlashObjects(SketchObject* chain, int32_t mode, int32_t inPresentation);
