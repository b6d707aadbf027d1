// Splitting a free point: each further reference its children make to it
// gets a new free point of its own, spread with the point on a small circle.
#pragma once

#include <cstdint>

struct SketchObject;

constexpr int32_t kSplitRefused = 1;
constexpr int32_t kAlertCannotSplit = 110;
constexpr int32_t kUndoLabelSplitPoint = 6;

// Splits the free point, recorded for undo; the selection becomes the
// point. 0, kSplitRefused (not a free point, or fewer than two references
// from its children: alert 110), or 100 when out of memory (nothing
// changed).
int32_t Split_Point(SketchObject* point);
// The split command over the first selected object: 0 split point, 1 split
// from parents; other arguments do nothing.
int32_t Split_Command(int32_t argument);

constexpr int32_t kUndoLabelSplitFromParents = 7;
// Makes the constrained point free, 10 pixels right of and below its place,
// recorded for undo. 0, kSplitRefused (a free point or not a point), or 100
// when out of memory (nothing changed).
int32_t Split_FromParents(SketchObject* point);

// The Merge/Split command's state: which of its four forms the selection
// offers. 1 when enabled, with the label item (string group 1), the variant,
// the executor (14 Split_Command, 15 Merge_Command) and its argument.
int Merge_EvaluateCommand(int32_t* label, int32_t* variant, int32_t* executor, int32_t* argument);
constexpr int32_t kExecutorSplit = 14;
constexpr int32_t kExecutorMerge = 15;
// Runs the executor the state names with its argument.
int32_t Merge_RunCommand(int32_t executor, int32_t argument);

// ------------------------------------------------------------ undo items

// Replays (undo: 1 backwards, 0 forwards); 0, or an ErrorCode.
int32_t Split_ReplayPointItem(int undo, const uint8_t* item);        // 6
int32_t Split_ReplayFromParentsItem(int undo, const uint8_t* item);  // 7
// What items own (redoSide: the group is undone).
void Split_FreeCopiesItem(const uint8_t* item, int redoSide);       // 6
void Split_FreeFromParentsItem(const uint8_t* item, int redoSide);  // 7
