// The animate and move actions: turning a selection into motions (free
// points wander, points on paths run along them, unit points oscillate,
// parameters sweep), the Animate command, and the start of a move button's
// motions so that all its points arrive together.
//
// Rules: motions built here are not yet running; the caller starts them
// (Motion_Start) and writes the undo snapshot of what started.
#pragma once

#include <cstdint>

#include "engine/base/codes.h"

struct Motion;
struct SketchObject;

// New, not yet started motions (chained through scratchNext, the last
// built first) for the objects of the scratch chain at first; null when
// none or when the objects cannot be moved.
Motion* Anim_BuildMotions(SketchObject* first);
// Executor: animates the selection (undoable as one motion group).
int32_t Cmd_Animate(int32_t argument);
// Starts a move of every (point, destination) pair of the chain of
// pairs, points[i] to destinations[i], at the speed index (0 slow, 1
// medium, 2 fast, 3 at once) so that all arrive on the same tick; with
// follow, moving destinations are followed. The button, when given, owns
// the motions.
ErrorCode Move_StartMotions(SketchObject* const* points, SketchObject* const* destinations,
                            int32_t pairs, int32_t speedIndex, SketchObject* button,
                            int32_t follow);
