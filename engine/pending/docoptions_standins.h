// The Document Options command; its dialog is not written yet.
#pragma once

#include <cstdint>

// Executor: runs the Document Options dialog.
int32_t DocOptions_RunCommand(int32_t argument);
