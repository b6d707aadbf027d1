// The Document Options dialog.
#pragma once

#include <cstdint>

// The Document Options command; its dialog is not written yet.
// Executor: runs the Document Options dialog.
int32_t DocOptions_RunCommand(int32_t argument);
