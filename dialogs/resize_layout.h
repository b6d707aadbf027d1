// The resize layout of dialogs and bars: a table, one row per control, says
// how the control follows a change of the window's client size. Besides
// stretching, moving and centring, two stacked groups of controls may share
// the height change: the group listed last takes it, down to the minimum
// heights of its stretching controls, and the other group takes the rest.
#pragma once

#include <cstdint>

#include "dialogs/dlg_geometry.h"

struct ResizeLayoutRow {
  uint16_t id;  // 0 ends the table
  uint16_t flags;
  uint16_t minHeight;  // pixels, for a stretching control of a group; 0 none
};

// Row flags: one horizontal rule (the first of these that is set) ...
enum : uint16_t {
  kResizeStretchRight = 0x1,
  kResizeMoveRight = 0x2,
  kResizeCentreX = 0x4,
  // ... and one vertical rule.
  kResizeStretchDown = 0x10,
  kResizeMoveDown = 0x20,
  kResizeCentreY = 0x40,
  kResizeGroup1 = 0x80,   // the upper flexible group
  kResizeGroup2 = 0x100,  // the lower flexible group
};

// The controls of one window, by id, in client coordinates.
struct DlgControlRects {
  void* window;
  // 0 when the window has no control of that id.
  int32_t (*get)(void* window, uint16_t id, DlgRect* rect);
  void (*set)(void* window, uint16_t id, const DlgRect* rect);
};

// Lays out the listed controls for the new client size; `previous` holds the
// size of the last pass and becomes the new one. Nothing for a null table.
// Rows of controls the window lacks are skipped.
void Dlg_ApplyResizeLayout(const DlgControlRects* controls, const ResizeLayoutRow* rows,
                           DlgSize* previous, int32_t width, int32_t height);

// The number of rows before the terminating one.
int32_t Dlg_ResizeLayoutLength(const ResizeLayoutRow* rows);
