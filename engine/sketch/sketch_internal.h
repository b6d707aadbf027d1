// Small helpers shared by the sketch modules.
#pragma once

#include "engine/base/geom.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"

// The kind row whose slots the sketch code calls for the object.
const ObjectKind& Sketch_Kind(const SketchObject* object);

inline bool Rect_IsEmpty(const ShortRect& rect) {
  return Geom_RectIsEmpty(&rect) != 0;
}

inline bool Rect_Equal(const ShortRect& a, const ShortRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Grows each side by `by` pixels; a side already beyond +-32760 stays where
// it is, so nothing wraps.
inline ShortRect Sketch_GrowRect(const ShortRect& rect, int16_t by) {
  constexpr int16_t kLimit = 32760;
  auto out = [by](int16_t v, int sign) -> int16_t {
    if (v > kLimit || v < -kLimit) return v;
    return static_cast<int16_t>(v + sign * by);
  };
  return ShortRect{out(rect.left, -1), out(rect.top, -1), out(rect.right, 1), out(rect.bottom, 1)};
}

// Exists and is not hidden.
inline bool Sketch_ObjectShown(const SketchObject* object) {
  return object->exists && object->hiddenState == kHiddenShown;
}

inline bool Sketch_ObjectSelected(const SketchObject* object) {
  return object->nextSelected != kObjUnlinked;
}

// The extent the content extents use: the second extent where the kind
// keeps one, else the bounds.
inline ShortRect Sketch_ObjectExtent(const SketchObject* object) {
  return Sketch_Kind(object).secondExtent ? object->secondExtent : object->bounds;
}

// The object shows a label of its own and the label is shown.
inline bool Sketch_OwnLabelShown(SketchObject* object) {
  KindPredicateFn hasLabel = Sketch_Kind(object).hasLabel;
  return hasLabel && hasLabel(object) && object->label.shown;
}
