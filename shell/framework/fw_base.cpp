/*
 * Scaled-integer arithmetic, rectangle intersection and union, and the base-class walk behind
 * IsKindOf.
 */
#include "shell/framework/fw_base.h"

#include <algorithm>
#include <cstdlib>

namespace fw {

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t product = int64_t(a) * b;
  const bool negative = (product < 0) != (c < 0);
  // Half the divisor is added to magnitudes before the truncating division, so -7 * 1 / 2 gives (7
  // + 1) / 2 = 4, then -4.
  const int64_t magnitude =
      (std::llabs(product) + std::llabs(int64_t(c)) / 2) / std::llabs(int64_t(c));
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

bool CRect::IntersectRect(const CRect& a, const CRect& b) {
  CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom));
  // Rectangles that only share an edge have right == left or bottom == top, so they too collapse
  // to zeros.
  if (r.IsRectEmpty()) r = CRect();
  *this = r;
  return !r.IsRectEmpty();
}

bool CRect::UnionRect(const CRect& a, const CRect& b) {
  if (a.IsRectEmpty()) {
    *this = b.IsRectEmpty() ? CRect() : b;
  } else if (b.IsRectEmpty()) {
    *this = a;
  } else {
    *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom));
  }
  return !IsRectEmpty();
}

// Compares descriptor addresses, not names; a class counts as derived from itself.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
    if (c == base) return true;
  }
  return false;
}

// The null base ends every walk that reaches CObject.
const CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr};

}  // namespace fw
