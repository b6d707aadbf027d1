// The flash of a mark group just set: rings around a centre, a mirror or a
// value, a dash travelling along a vector or between ratio segments, a ray
// sweeping an angle, nested rectangles around a coordinate system's origin.
// Each frame is drawn by an overlay draw hook in inverting ink over the
// freshly repainted area and wiped by the next repaint.
//
// Rules:
// - Synchronous: the animation registers its hook, plays every frame (about
//   50 ms each, paced on the host clock without handling input; the engine's
//   idle tasks run once per frame) and removes the hook before it returns.
//   A last repaint draws nothing, so no trace is left.
// - A frame draws nothing when one of the group's objects is present but
//   does not exist at present, or when its shape cannot be computed.
// - The page is the current sketch; areas are 16-bit sketch units.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/doc/sketch.h"

struct SketchObject;
struct ViewContext;

constexpr int32_t kMarkAnimFrames = 10;  // 6 for value slots (9, 10, 18, 19)
constexpr int32_t kMarkAnimFrameMs = 50;

// One playing animation (on the player's stack). It begins with its hook,
// so that the hook callback receives the animation.
//
// | field       | meaning                                                  |
// |-------------|----------------------------------------------------------|
// | hook        | the overlay hook, for the current page                   |
// | slot        | the mark slot that completed its group (0..20)           |
// | frameCount  | 10, or 6 for slots 9, 10, 18, 19                         |
// | half        | 5, or 3 for those slots                                  |
// | frame       | the frame drawn, 1..frameCount; frameCount + 1 after     |
// | area        | what the frame draws over; empty when nothing is drawn   |
// | objects     | the group's objects in slot order, null where not set    |
// | shapeA, B   | rectangles, point pairs or segments (x1, y1, x2, y2)     |
// | radius      | slot 8: the sweeping ray's length (25..225 pixels)       |
// | start, end  | slot 8: the ray's first and last angle (radians)         |
// | angleValid  | slot 8: both angles could be computed                    |
struct MarkAnimation {
  DrawHook hook;
  int32_t slot;
  int16_t frameCount;
  int16_t half;
  int16_t frame;
  ShortRect area;
  SketchObject* objects[3];
  int16_t shapeA[4];
  int16_t shapeB[4];
  int32_t radius;
  double startAngle;
  double endAngle;
  int32_t angleValid;
};

// Plays the animation of the group that slot ends, with the group's objects
// (at most three, in slot order; null where a slot is not set). The mark
// module calls it through its animator (Mark_InstallAnimator).
void ViewBuf_AnimateMark(int32_t slot, SketchObject* const* objects, int32_t count);

// The steps of the animation, for its tests: the record ready for frame 1
// (counts, objects and, for slot 8, the ray); the shapes and area of the
// record's current frame; the hook callback that draws it.
void MarkAnim_Init(MarkAnimation* animation, int32_t slot, SketchObject* const* objects,
                   int32_t count);
void MarkAnim_PrepareFrame(MarkAnimation* animation);
void MarkAnim_DrawFrame(DrawHook* hook, const ShortRect* area, ViewContext* context);
