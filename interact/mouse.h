// The mouse dispatcher: every press, move, release and double click of the
// mouse in a sketch view. It finds what lies under the pointer, decides by
// the current tool what a press means, and runs one tracking state from the
// press to the release (selecting and dragging with the arrows, action
// buttons, labels, the selection rectangle, Alt scrolling, handles, the
// construction tools and the text tool). While no button is down it keeps
// the pointer shape and the status prompt in step with what is under the
// pointer.
//
// Rules: one global state machine for the current sketch; the view makes its
// sketch current and passes sketch pixels. A press always finishes an
// unfinished earlier press first. The construction tools own state 9 and set
// and clear it themselves (Mouse_SetTrackingState).
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

struct SketchObject;
struct ViewContext;

// ------------------------------------------------------------ codes

// Modifier byte of the view's calls.
enum : uint8_t {
  kMouseSnap = 0x01,   // Shift as the tools' snap request (the view sets both bits)
  kMouseShift = 0x02,  // Shift as the dispatcher tests it
  kMouseRight = 0x04,  // the right button
  kMouseAlt = 0x10,
};

// Hit flags (Mouse_HitTest), for the first object found.
enum : uint8_t {
  kHitOnPath = 0x01,        // on the outline of a path object
  kHitNearCrossing = 0x02,  // an intersection with another path lies within 3 pixels
  kHitButtonArea = 0x04,    // in an action button's press area
  kHitLabel = 0x08,         // on the returned object's label
  kHitDomainEnd = 0x10,     // on an end arrow of a plot's domain
  kHitAxisTick = 0x20,
  kHitPictureHandle = 0x40,
  kHitWidthHandle = 0x80,  // a text box's width handle
};

// Tracking states.
enum : int32_t {
  kTrackIdle = 0,
  kTrackArrowPress = 1,  // drag not started yet
  kTrackDragging = 2,
  kTrackButton = 3,
  kTrackLabel = 4,
  kTrackMarquee = 5,
  kTrackAltScroll = 6,
  kTrackDomainEnd = 7,
  kTrackPictureResize = 8,
  kTrackTool = 9,
  kTrackTextPress = 10,  // box not started yet
  kTrackTextBox = 11,
  kTrackWidthHandle = 12,
  // The caption editor does not loop while the button is down: each move
  // of a press in its frame drags its selection, or its wrap width from
  // the frame's corner.
  kTrackEditorSelection = 13,
  kTrackEditorWrapWidth = 14,
  kTrackStateCount = 15,
};

// Pointer shapes the view maps to its cursors.
enum : int32_t {
  kShapeArrow = 0,
  kShapeOverObject = 1,
  kShapeDomainEnd = 2,
  kShapeButton = 3,
  kShapeRightEmpty = 4,
  kShapeRightObject = 5,
  kShapeTextNone = 10,
  kShapeTextLabel = 11,
  kShapeLabel = 12,
  kShapeTextEdit = 13,
  kShapeAltScroll = 14,
  kShapeScrolling = 15,
  kShapeAxisScale = 16,
  kShapeAxisFixed = 17,
  kShapeCount = 18,
};

// How far the pointer moves, and how long it stays pressed, before a press
// becomes a drag.
constexpr int32_t kMouseDragSlop = 6;
constexpr uint64_t kMouseDragDelayMs = 500;
// How near an intersection must lie to the pointer (each axis).
constexpr double kMouseCrossingReach = 3.0;
// The remembered pointer that makes the next move count.
constexpr int16_t kMouseNoPoint = -32767;

// ------------------------------------------------------------ hit testing

// The topmost object under the point, or null. second (may be null): a
// selected object under the point in the same layer (the first may be it).
// withUnselectable: objects the arrow may not select count too. flags (may be
// null): the hit flags of the result; with flags a label or an axis tick is
// found when no object is.
SketchObject* Mouse_HitTest(ShortPoint point, SketchObject** second, int32_t withUnselectable,
                            uint8_t* flags);
// The object whose shown label lies under the point, or null.
SketchObject* Mouse_HitLabel(ShortPoint point);
// The pair (the straight first), the intersection's construction type and
// point found by the last near-intersection test; 0 when it found none.
int32_t Mouse_GetIntersectionCandidate(SketchObject** first, SketchObject** second, int32_t* type,
                                       GeomPoint* point);
// 1 when another path crosses `path` within 3 pixels of the point; the
// crossing becomes the intersection candidate.
int32_t Mouse_NearIntersection(ShortPoint point, const ShortRect* probe, SketchObject* path);
// Selects what the rectangle covers, after the objects saved when it
// started (the selection rectangle's rule).
void Mouse_MarqueeSelect(const ShortRect* rect);

// ------------------------------------------------------------ the view's calls

// modifiers: the kMouse* bits. The view's hover passes flags 0 (unused).
void Mouse_Move(int32_t modifiers, ShortPoint point, int32_t flags = 0);
void Mouse_ButtonDown(int32_t modifiers, ShortPoint point);
void Mouse_ButtonUp(int32_t modifiers, ShortPoint point);
void Mouse_DoubleClick(int32_t modifiers, ShortPoint point);
// Makes the next Mouse_Move count even at the same point.
void Mouse_ForgetLastPoint();

// ------------------------------------------------------------ state

// The tracking state; *buttonDown (may be null) whether the button is down.
int32_t Mouse_GetTrackingState(int32_t* buttonDown = nullptr);
void Mouse_SetTrackingState(int32_t state);
// The pointer shape (kShape...) the view shows.
int32_t Mouse_GetPointerShape();
void Mouse_SetPointerShape(int32_t shape);
// The selection rectangle or text-box frame being drawn (empty when none)
// and whether it is the dotted text-box frame; the view draws it over the
// sketch.
int32_t Mouse_GetFeedbackFrame(ShortRect* rect, int32_t* dotted);
// Refreshes the pointer shape and prompt for what is under the pointer.
void Mouse_Hover(int32_t modifiers);

// Forgets every state (test isolation).
void Mouse_Reset();
