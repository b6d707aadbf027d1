// Status of file work: readers and writers keep the worst status they have seen.
#pragma once

#include "engine/base/codes.h"

// Nonzero when the code is fatal (above 16).
inline int Rec_IsFatalStatus(ErrorCode code) {
  return code > kErrLastWarning ? 1 : 0;
}

// Keeps the larger of *running and code in *running; nonzero when the result
// is fatal.
inline int Rec_KeepWorstStatus(ErrorCode* running, ErrorCode code) {
  if (code > *running) *running = code;
  return Rec_IsFatalStatus(*running);
}
