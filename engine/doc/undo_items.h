// The generic item types of change groups: replay and free of the items of
// objects created, deleted, hidden, shown and selected (rows of
// UndoItemTable).
#pragma once

#include <cstdint>

int32_t Undo_ReplayCreated(int undo, const uint8_t* item);
int32_t Undo_ReplayDeleted(int undo, const uint8_t* item);
int32_t Undo_ReplayHidden(int undo, const uint8_t* item);
int32_t Undo_ReplayShown(int undo, const uint8_t* item);
// As the hidden item, for objects the system hid: redone, they are hidden
// by the system again, not by the user.
int32_t Undo_ReplayHiddenBySystem(int undo, const uint8_t* item);
int32_t Undo_ReplaySelect(int undo, const uint8_t* item);
int32_t Undo_ReplayRestoreSelection(int undo, const uint8_t* item);
void Undo_FreeCreated(const uint8_t* item, int redoSide);
void Undo_FreeDeleted(const uint8_t* item, int redoSide);
