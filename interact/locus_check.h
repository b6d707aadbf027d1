// The Construct Locus command: the check of the selection that decides
// whether it defines a locus (a traced object, a driver point it depends on,
// a path that does not depend on that driver), run as an idle task one step
// per round after the command rules enabled the item; and the command
// itself, which builds the locus the check found.
//
// Rules:
// - A check lives from its scheduling until it is done; a new scheduling,
//   a new active sketch or the command cancels or completes it. What it
//   found holds only for the sketch and the selection it examined.
// - A check that finds nothing disables the item (its own label).
#pragma once

#include <cstdint>

struct IdleTask;

// Cancels a pending check and forgets what it found; with schedule set,
// schedules a new one for the UI item on the current sketch's selection.
void Locus_ScheduleSelectionCheck(int32_t item, int32_t schedule);
// One step of the check; 1 to be called again.
int32_t Locus_CheckSelectionTask(IdleTask* task, int32_t finishing);
// Executor 9. Argument 1: the locus of what the newest selected parametric
// colour colours, along its path; otherwise the check's triple, or alert
// 109 when it found none. 1 when a locus was made or found.
int32_t Locus_ConstructCommand(int32_t argument);
// Whether a check is pending (for checks) and the test reset.
int32_t Locus_CheckPending();
void Locus_ResetCheck();
