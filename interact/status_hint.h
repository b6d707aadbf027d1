// The status-bar hint: one installed provider (platform/host.h declares
// HintProvider and Status_SetHint for the lower layers), the text it built
// last, and the shell's question for a new text. Tool prompts of string
// group 16 are one such provider.
//
// Rules: setting the provider that is installed (same callback and key)
// costs nothing; the text is built again only after a change, and the
// service owns and frees it.
#pragma once

#include <cstdint>

#include "platform/host.h"

// The changed flag, clearing it: when it was set the last text is freed and
// the provider builds a new one. *out is the current text (null: none).
int32_t Status_GetHintText(const char** out);
// The installed provider, or null.
const HintProvider* Status_InstalledProvider();

// Fmt_ShowToolPrompt (platform/host.h) makes item of the string group
// (always 16) the tool prompt, rebuilt in idle time.
// The tool prompt's text callback.
void Fmt_ToolPromptText(char** out, const HintProvider* provider);
