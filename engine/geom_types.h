// Plain geometry records shared by every object kind.
#pragma once

#include <cstdint>

// A pixel rectangle. Right and bottom are exclusive for bounds.
struct ShortRect {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
};

// A pixel position.
struct ShortPoint {
  int16_t x;
  int16_t y;
};

// The one empty value every rectangle starts from; any rectangle with
// right <= left or bottom <= top is empty too.
constexpr ShortRect kShortRectEmpty = {32767, 32767, -32768, -32768};

inline bool ShortRect_IsEmpty(const ShortRect& r) {
  return !(r.left < r.right && r.top < r.bottom);
}

// The geometry at the start of straight objects and axes: the defining
// points and their differences; parameter t places (x1 + t dx, y1 + t dy).
struct LineGeometry {
  double x1;
  double y1;
  double x2;
  double y2;
  double dx;
  double dy;
  double slope;
};
