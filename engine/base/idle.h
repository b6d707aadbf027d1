// Idle tasks: all background work of the engine runs from one list of tasks
// that the shell's idle pump walks (there is one thread and no timers inside
// the engine). A task record belongs to the structure it serves.
#pragma once

#include <cstdint>

struct IdleTask;
// Called with finishing = 0 in idle passes and 1 by Idle_FinishTask; answers
// nonzero to keep running.
using IdleCallback = int32_t (*)(IdleTask* task, int32_t finishing);

struct IdleTask {
  IdleTask* next;
  IdleCallback callback;
  int32_t priority;  // 0, or a positive level
  int32_t active;
};

// Priorities in use.
enum : int32_t {
  kIdleRedraw = 0,  // per-sketch redraw tasks: every pass
  kIdleToolFolderScan = 2,
  kIdleViewExtents = 5,
  kIdleLocusCheck = 10,
  kIdleUiUpdate = 20,
};

// Marks the task active and inserts it: priority 0 at the head; otherwise
// before the first task whose priority is not 0 and not greater (the most
// recently added first among equals). A task already in the list is moved.
void Idle_AddTask(IdleTask* task, IdleCallback callback, int32_t priority);
// Marks the task inactive and takes it out of the list (if it is in it).
void Idle_RemoveTask(IdleTask* task);
// Runs callback(task, 1) until it answers 0 or the task became inactive, then
// removes it.
void Idle_FinishTask(IdleTask* task);
// One pass: every active task of priority 0, then the active tasks of the
// highest non-zero priority present. A task whose callback answers 0 is
// removed. Answers nonzero while the list is not empty.
int32_t Idle_RunRound();

// Whether the task is in the list; how many tasks are; the first one (for
// checks).
int32_t Idle_IsListed(const IdleTask* task);
int32_t Idle_TaskCount();
const IdleTask* Idle_FirstTask();
// Forgets the whole list without touching the tasks (test isolation only).
void Idle_ResetForTests();
