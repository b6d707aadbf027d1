// The undo labels of custom tools, copying and pasting (their result codes
// are with the engine's, engine/base/codes.h).
#pragma once

#include <cstdint>

#include "engine/base/codes.h"

// Action labels of the undo groups (string group 8).
enum : int32_t {
  kUndoLabelPaste = 27,
};
