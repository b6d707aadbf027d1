// Progress of long operations: nothing for the first 500 ms, then the status
// line names the operation and the wait cursor shows, and from 1 s on a
// progress window (with Cancel when the operation allows it). One operation
// at a time.
#pragma once

#include <cstdint>

#include "platform/services.h"
#include "platform/status_hint.h"

struct HostProgressWindow;

struct ProgressState {
  Deadline start;    // clock time when the operation began
  uint32_t message;  // item of string group 19 (low 16 bits used)
  int32_t range;     // of the progress bar; 0 or less: no bar
  int32_t cancellable;
  int32_t hintShown;
  HostProgressWindow* window;  // null until opened
  HintProvider hint;           // the status hint while shown: the message's text
};

// Group 19 items naming the operations.
enum : uint32_t {
  kProgressDeriving = 0,
  kProgressOpening = 1,
  kProgressSaving = 2,
  kProgressCopyingPage = 3,
  kProgressPreparingTools = 4,
};

// Allocates the record and hands it out (null when memory ran out: the steps
// then only answer the continue flag); sets the continue flag. Shows nothing.
// Answers 1, or 0 without a record.
int32_t Win_BeginProgress(uint32_t message, int32_t range, int32_t cancellable,
                          ProgressState** out);
// One unit of work done; answers the continue flag (0 once the user pressed
// Cancel).
int32_t Win_StepProgress(int32_t position, ProgressState* state);
// Clears the busy flag, removes the status hint and the window, frees the
// record.
void Win_EndProgress(ProgressState* state);
// The status-hint text of the operation: a copy from the engine's allocator
// of group 19 item `message`, or null when memory ran out.
void Win_ProgressStatusText(char** out, const HintProvider* provider);

// The progress window's Cancel button.
void Win_CancelProgress();
int32_t Win_ProgressContinues();
// While set, views show the wait cursor.
int32_t Win_ProgressBusy();
