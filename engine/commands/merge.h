// Merging points: a free point glued onto another point (its dependants are
// rebuilt on the other point, those that become equal to existing objects are
// merged into them, those that degenerate are deleted) or onto a path (the
// point becomes a point on it). Also the repair of construction order when
// parents change, used by splitting and by the undo replays.
#pragma once

#include <cstdint>

struct SketchObject;

// Errors of a refused merge (nothing changes).
constexpr int32_t kMergeRefused = 1;

// Places in the sketch list are the objects' order numbers, which the list
// keeps (engine/graph/obj_sketch.h), so there is nothing to number: kept
// for the callers that number before they repair, it does nothing.
void Merge_NumberObjects();
// Moves the object right after `after`, giving it an order number there.
void Merge_MoveObjectAfter(SketchObject* object, SketchObject* after);
// Moves the object behind its newest parent in the sketch when that parent
// is not before it; 1 when moved.
int Merge_MoveBehindNewestParent(SketchObject* object);
// Every child moved behind its newest parent has its children treated alike.
// The walk keeps its stack from one call to the next (a chain of dependants
// is as deep as it is long); it takes no memory from the reserve and, short
// of memory, goes on in small steps on the call stack.
void Merge_MoveDependants(SketchObject* object);
// Gives back the stack Merge_MoveDependants keeps.
void Merge_FreeMoveStack();
// Restores "every object after all its parents" around the object.
// `numbered` is no longer needed (the list keeps its numbers) and ignored.
void Merge_RepairObjectOrder(SketchObject* object, int move, int numbered);
// 1 when the object depends on `other` (through any chain of parents).
int Merge_IsAncestor(SketchObject* object, SketchObject* other);

// Glues the free point onto the target point, recorded for undo; the
// selection becomes the target. 0, kMergeRefused (not a free point, target
// not a point, the same point, or the target depends on the point), or 100
// when out of memory (nothing changed; the selection is both points).
int32_t Merge_Points(SketchObject* point, SketchObject* target);
// Makes the free point a point on the path, recorded for undo. 0,
// kMergeRefused, or 100 (nothing changed).
int32_t Merge_PointToPath(SketchObject* point, SketchObject* path);
// Slides the point onto (x, y) in 25 drawn steps, 20 ms apart (a late
// frame makes later ones longer and skips steps); a key press or click
// jumps to the end.
void Merge_AnimateMove(SketchObject* point, double x, double y);
// The Merge command over the two selected objects: 0 merge points, 1 merge
// a point onto a path; other arguments do nothing. The point slides onto
// the target first and is put back before the merge records its place.
int32_t Merge_Command(int32_t argument);

// ------------------------------------------------------------ undo items

// Replays (undo: 1 backwards, 0 forwards); 0, or an ErrorCode.
int32_t Merge_ReplayPointsItem(int undo, const uint8_t* item);       // 3, with a following 25
int32_t Merge_ReplayPointToPathItem(int undo, const uint8_t* item);  // 4
int32_t Merge_ReplayFlipsItem(int undo, const uint8_t* item);        // 28
// What items own (redoSide: the group is undone).
void Merge_DestroyMergedItem(const uint8_t* item, int redoSide);    // 3
void Merge_FreeParentListsItem(const uint8_t* item, int redoSide);  // 25
