// Comparing and printing pixel rectangles in tests.
#pragma once

#include <ostream>

#include "engine/base/geom.h"

// Compares the four edges exactly: two empty rectangles with different edges are unequal. It lets
// EXPECT_EQ take whole rectangles.
inline bool operator==(const ShortRect& a, const ShortRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& s, const ShortRect& r) {
  return s << '{' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << '}';
}
