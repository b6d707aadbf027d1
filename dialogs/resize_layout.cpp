/*
 * Moves and stretches a window's controls to follow a size change, row by row from a table. Edges
 * are shifted by the difference to the previous size, not computed anew, so `previous` must hold
 * the size the controls are laid out for at the time of the call. A first pass over the table only
 * reads heights and divides the height change between the two groups; a second one shifts the
 * rectangles.
 */
#include "dialogs/resize_layout.h"

#include <algorithm>

namespace {

// floor(now / 2) - floor(before / 2), for the centred rules.
int32_t HalfChange(int32_t before, int32_t now) {
  // Halving each size, not the change, keeps single-pixel steps from getting lost: 100 to 101 to
  // 102 gives 0 and then 1, where half of each change would give 0 twice.
  auto floorHalf = [](int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
  return floorHalf(now) - floorHalf(before);
}

}  // namespace

int32_t Dlg_ResizeLayoutLength(const ResizeLayoutRow* rows) {
  int32_t n = 0;
  if (rows) {
    while (rows[n].id != 0) ++n;
  }
  return n;
}

void Dlg_ApplyResizeLayout(const DlgControlRects* controls, const ResizeLayoutRow* rows,
                           DlgSize* previous, int32_t width, int32_t height) {
  if (rows == nullptr) return;
  const int32_t dx = width - previous->cx;
  const int32_t dy = height - previous->cy;
  const int32_t ox = HalfChange(previous->cx, width);
  const int32_t oy = HalfChange(previous->cy, height);

  // The shares of the two groups: the group of the last stretching row
  // takes the change, held at its minimum heights; the other the rest.
  int32_t g1 = dy;
  int32_t g2 = dy;
  int32_t lastGroup = 0;
  for (const ResizeLayoutRow* row = rows; row->id != 0; ++row) {
    if (!(row->flags & kResizeStretchDown) || !(row->flags & (kResizeGroup1 | kResizeGroup2)))
      continue;
    DlgRect r;
    if (!controls->get(controls->window, row->id, &r)) continue;
    const int32_t group = (row->flags & kResizeGroup1) ? 1 : 2;
    int32_t& share = group == 1 ? g1 : g2;
    if (lastGroup != group) share = dy;
    // With dy = -30, a row 50 high with a minimum of 40 would shrink to 20, so the share of its
    // group is raised to -10. If that group is the last one, the other takes -20.
    if (row->minHeight != 0 && r.Height() + dy < row->minHeight)
      share = std::max(share, row->minHeight - r.Height());
    lastGroup = group;
  }
  if (lastGroup == 1) {
    g2 = dy - g1;
  } else if (lastGroup == 2) {
    g1 = dy - g2;
  } else {
    g1 = g2 = dy;
  }
  previous->cx = width;
  previous->cy = height;

  for (const ResizeLayoutRow* row = rows; row->id != 0; ++row) {
    DlgRect r;
    if (!controls->get(controls->window, row->id, &r)) continue;
    const uint16_t f = row->flags;
    if (f & kResizeStretchRight) {
      r.right += dx;
    } else if (f & kResizeMoveRight) {
      r.left += dx;
      r.right += dx;
    } else if (f & kResizeCentreX) {
      r.left += ox;
      r.right += ox;
    }
    if ((f & kResizeStretchDown) && (f & kResizeGroup1)) {
      r.bottom += g1;
    } else if (f & kResizeStretchDown) {
      // For a group 2 row g1 + g2 equals dy, so moving the top by g1 and the bottom by dy changes
      // the height by g2.
      if (f & kResizeGroup2) r.top += g1;
      r.bottom += dy;
    } else if ((f & kResizeMoveDown) && (f & kResizeGroup2)) {
      r.top += g1;
      r.bottom += g1 + g2;
    } else if (f & kResizeMoveDown) {
      r.top += dy;
      r.bottom += dy;
    } else if (f & kResizeCentreY) {
      r.top += oy;
      r.bottom += oy;
    } else if (f & kResizeGroup1) {
      r.bottom += g1;
    }
    controls->set(controls->window, row->id, &r);
  }
}
