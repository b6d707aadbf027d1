// The mouse dispatcher and the keyboard actions: presses, drags and hit
// testing in the sketch views, and the engine's keys.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

struct SketchObject;

// What the commands and the construction tools ask of the mouse dispatcher,
// which is not written yet.
// The mouse's tracking state: 0 when no drag or press is being tracked.
int32_t Mouse_GetTrackingState();
// The tools put the dispatcher into tool tracking (9) and back (0).
void Mouse_SetTrackingState(int32_t state);

// Hit flags.
enum : uint8_t {
  kHitOnPath = 0x01,        // on the outline of a path object
  kHitNearCrossing = 0x02,  // an intersection with another path lies near
};
// The topmost object at the point, or null: shown, existing objects that
// are not previews and whose kind accepts the point, the layers from the top
// down; objects the arrow may not select only with includeUnselectable.
// With flags, a path hit is tested for an intersection with another path
// under the point within 3 pixels (kHitNearCrossing). The stand-in finds no
// second object.
SketchObject* Mouse_HitTest(ShortPoint point, SketchObject** second, int32_t includeUnselectable,
                            uint8_t* flags);
// The pair, the intersection type and the point found by the last
// near-intersection test (the straight first); 0 when it found none.
int32_t Mouse_GetIntersectionCandidate(SketchObject** first, SketchObject** secondObject,
                                       int32_t* type, GeomPoint* point);

// Pointer input in sketch coordinates; modifiers: 3 Shift, 4 right button,
// 0x10 Alt.
void Mouse_Move(int32_t modifiers, ShortPoint point, int32_t flags);
void Mouse_ButtonDown(int32_t modifiers, ShortPoint point);
void Mouse_ButtonUp(int32_t modifiers, ShortPoint point);
void Mouse_DoubleClick(int32_t modifiers, ShortPoint point);
void Mouse_ForgetLastPoint();
// The pointer shape (0..17) the dispatcher and the tools keep for the view's
// cursor; 0, the arrow, until they exist.
int32_t Mouse_GetPointerShape();
// An engine key (Esc 1, arrows 2..5, Backspace 6, Delete 7, Enter 8, ...);
// 1 when it was used.
int32_t Key_HandleAction(int32_t key, int32_t modifier);
