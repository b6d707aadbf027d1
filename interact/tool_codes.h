// The result codes and undo labels of custom tools, copying and pasting.
#pragma once

#include <cstdint>

#include "engine/base/codes.h"

enum : ErrorCode {
  kErrNoTool = 200,            // the selection defines no tool
  kErrIncludeUndefined = 201,  // the question: include objects that do not exist now?
  kErrStepNotDistinct = 202,   // a step's parents are not distinct
  kErrPlacingDone = 203,       // nothing left to place: the application is complete
  kErrToolUnavailable = 204,   // the tool's document was not found
  kErrToolNameUsed = 205,      // another custom tool has this name
};

// Action labels of the undo groups (string group 8).
enum : int32_t {
  kUndoLabelPaste = 27,
};
