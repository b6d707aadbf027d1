#include "engine/base/idle.h"

#include "platform/host.h"

namespace {

IdleTask* g_head = nullptr;

// A pass in progress. Removing a task moves every pass off it, so callbacks
// may add and remove tasks (themselves included) and passes may nest (an
// alert's modal loop keeps idle work running).
struct Pass {
  IdleTask* current;  // null once the running task was removed
  IdleTask* next;
  Pass* outer;
};
Pass* g_passes = nullptr;

void Unlink(IdleTask* task) {
  for (IdleTask** link = &g_head; *link; link = &(*link)->next) {
    if (*link == task) {
      *link = task->next;
      break;
    }
  }
  for (Pass* p = g_passes; p; p = p->outer) {
    if (p->next == task) p->next = task->next;
    if (p->current == task) p->current = nullptr;
  }
  task->next = nullptr;
}

}  // namespace

void Idle_AddTask(IdleTask* task, IdleCallback callback, int32_t priority) {
  // Linking a task twice would turn the list into a cycle.
  if (Idle_IsListed(task)) Unlink(task);
  task->callback = callback;
  task->priority = priority;
  task->active = 1;
  IdleTask** link = &g_head;
  if (priority != 0) {
    while (*link && ((*link)->priority == 0 || (*link)->priority > priority)) {
      link = &(*link)->next;
    }
  }
  task->next = *link;
  *link = task;
  Host_RequestIdleTime();
}

void Idle_RemoveTask(IdleTask* task) {
  task->active = 0;
  Unlink(task);
}

void Idle_FinishTask(IdleTask* task) {
  while (task->active && task->callback(task, 1)) {
  }
  if (task->active) Idle_RemoveTask(task);
}

int32_t Idle_RunRound() {
  Pass pass{nullptr, g_head, g_passes};
  g_passes = &pass;
  int32_t level = 0;
  while (IdleTask* task = pass.next) {
    pass.next = task->next;
    if (task->priority != level) {
      if (!task->active) continue;
      if (level != 0) break;  // a second non-zero level is never reached
      level = task->priority;
    }
    if (!task->active) continue;
    pass.current = task;
    const int32_t keep = task->callback(task, 0);
    // A task removed by its own callback may already be gone: touch it only
    // when it is still listed. One that added itself again asked to stay.
    if (pass.current && !keep && task->active) Idle_RemoveTask(task);
    pass.current = nullptr;
  }
  g_passes = pass.outer;
  return g_head != nullptr;
}

int32_t Idle_IsListed(const IdleTask* task) {
  for (const IdleTask* t = g_head; t; t = t->next) {
    if (t == task) return 1;
  }
  return 0;
}

int32_t Idle_TaskCount() {
  int32_t n = 0;
  for (const IdleTask* t = g_head; t; t = t->next) ++n;
  return n;
}

const IdleTask* Idle_FirstTask() {
  return g_head;
}

void Idle_ResetForTests() {
  g_head = nullptr;
  g_passes = nullptr;
}
