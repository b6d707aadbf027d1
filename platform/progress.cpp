/*
 * Feedback for a long operation grows with the time it has taken. Beginning one hands the caller a
 * record, each step compares the clock with the record's start to pick the stage, and the end
 * takes down the stages that were reached and frees the record. The continue and busy flags are
 * shared by the whole program, not kept per record, so beginning a second operation would wipe out
 * a cancel meant for the first. Cancelling only clears a flag: the work stops when its caller acts
 * on a step's answer.
 */
#include "platform/progress.h"

#include <cstring>

#include "engine/base/mem.h"
#include "platform/host.h"
#include "platform/strings.h"

namespace {

int32_t g_continue = 1;
int32_t g_busy = 0;

constexpr uint64_t kHintDelay = 500;     // ms before the status hint
constexpr uint64_t kWindowDelay = 1000;  // ms before the window

}  // namespace

int32_t Win_BeginProgress(uint32_t message, int32_t range, int32_t cancellable,
                          ProgressState** out) {
  g_continue = 1;
  auto* state = static_cast<ProgressState*>(Mem_Alloc(sizeof(ProgressState), kMemZero));
  if (state) {
    state->start = Host_GetTickCount();
    state->message = message;
    state->range = range;
    state->cancellable = cancellable;
    state->hint = HintProvider{Win_ProgressStatusText, message};
  }
  *out = state;
  return state ? 1 : 0;
}

int32_t Win_StepProgress(int32_t position, ProgressState* state) {
  if (!state) return g_continue;
  const uint64_t elapsed = Host_GetTickCount() - state->start;
  // Tested before the hint, so the step that opens the window sets neither hint nor position. If
  // the first step comes at 1200 ms, the hint waits for a later step that finds the window open.
  if (!state->window && elapsed >= kWindowDelay) {
    // Until the window opens each step tries again.
    g_busy = 0;
    Host_SetCursorShape(kHostCursorArrow);
    char message[kGroupStringSize];
    Win_LoadGroupString(kStrProgress, static_cast<uint16_t>(state->message), message);
    Host_BeginProgress(&state->window, message, state->range, state->cancellable);
    return g_continue;
  }
  if (elapsed < kHintDelay) return g_continue;
  Status_SetHint(&state->hint, 1);
  g_busy = 1;
  Host_SetCursorShape(kHostCursorWait);
  state->hintShown = 1;
  if (state->window) Host_SetProgress(state->window, position);
  return g_continue;
}

void Win_EndProgress(ProgressState* state) {
  g_busy = 0;
  if (!state) return;
  // An operation that ended before its hint was set leaves the status line alone.
  if (state->hintShown) Status_ClearHint(0);
  if (state->window) Host_EndProgress(state->window);
  Mem_Free(state);
}

void Win_ProgressStatusText(char** out, const HintProvider* provider) {
  char text[kGroupStringSize];
  const int32_t n = Win_LoadGroupString(kStrProgress, static_cast<uint16_t>(provider->key), text);
  auto* copy = static_cast<char*>(Mem_Alloc(static_cast<size_t>(n) + 1, 0));
  if (copy) std::memcpy(copy, text, static_cast<size_t>(n) + 1);
  *out = copy;
}

void Win_CancelProgress() {
  g_continue = 0;
}

int32_t Win_ProgressContinues() {
  return g_continue;
}

int32_t Win_ProgressBusy() {
  return g_busy;
}
