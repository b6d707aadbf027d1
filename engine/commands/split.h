// Splitting a free point: its children fall into groups that must keep one
// point together (an axis pair with its coordinate system, an iteration rule
// with what it names); each further group, and each further reference an
// ungrouped child makes, gets a new free point of its own, spread with the
// point on a small circle.
#pragma once

#include <cstdint>

struct SketchObject;

constexpr int32_t kSplitRefused = 1;
constexpr int32_t kAlertCannotSplit = 110;

// Splits the free point, recorded for undo; the selection becomes the
// point. 0, kSplitRefused (not a free point, or its children form fewer
// than two groups: alert 110), or 100 when out of memory (nothing changed).
int32_t Split_Point(SketchObject* point);
// The split command over the first selected object: 0 split point, 1 split
// from parents; other arguments do nothing.
int32_t Split_Command(int32_t argument);

// Makes the constrained point free, 10 pixels right of and below its place,
// recorded for undo. 0, kSplitRefused (a free point or not a point), or 100
// when out of memory (nothing changed).
int32_t Split_FromParents(SketchObject* point);

// ------------------------------------------------------------ groups
//
// While a split is weighed or carried out, a child's visit stamp holds the
// label of its group; labels are stamps above *base, the sketch's stamp when
// the run began.

// Labels the point's children that bind their parents (iteration rules,
// axes, coordinate systems) by group; *groups counts the groups, every
// child without a label counting as one of its own.
void Split_FindGroups(SketchObject* point, int32_t* groups, uint32_t* base);
// Gives an axis or unit point the label and passes it on to what must stay
// with it: a unit point's axes, an axis's coordinate systems and their other
// axes, and to both their first parents and unit-point parents.
void Split_LabelAxisGroup(SketchObject* object, uint32_t label);
// Relabels everything carrying `from` that is reached through parents and
// children from the object as `to`.
void Split_Relabel(SketchObject* object, uint32_t from, uint32_t to);
// Moves the selected points to the front of the selection chain (each
// placed before the current head), dropping nothing.
void Merge_SelectPointsFirst();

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
