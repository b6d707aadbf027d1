// The calculator editor's state, shared by its editing half
// (calc_editor.cpp) and its screen half (calc_editor_view.cpp).
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "measure/calc_editor.h"

struct CalcEdCell {
  MarkupNode* markup;  // built on first layout
  int32_t line;
  int16_t x;
  int16_t y;
};

constexpr int32_t kCalcEdNameCapacity = 41;
constexpr int32_t kCalcEdTypedCapacity = 20;

struct CalcEditorState {
  bool open;
  int32_t mode;
  char name[kCalcEdNameCapacity];
  // tokens has one slot past the capacity: the probe of the keypad checks.
  CalcToken* tokens;
  CalcEdCell* cells;
  int32_t capacity;
  int32_t count;
  ObjList* references;
  ShortRect strip;
  int32_t firstLine;
  int32_t visibleLines;
  int32_t lineCount;
  int32_t movedOnly;  // the last action only moved the selection
  int32_t lineHeight;
  int32_t baseline;
  int32_t laidOut;
  int32_t selStart;
  int32_t selEnd;
  int32_t anchorEnd;  // 1 when the end is the moving edge
  int32_t errorPosition;
  uint64_t clickDeadline;
  ShortPoint lastClick;
  ShortPoint goal;
  int32_t goalValid;
  ShortPoint caretTop;
  ShortPoint caretBottom;
  int32_t caretVisible;
  uint64_t blinkDeadline;
  int32_t keypad[kCalcKeypadGroupCount];
  int32_t keypadChanged;
  int32_t opening;
  int32_t parseStatus;
  int32_t stale;
  uint64_t watchSum;
  uint64_t watchDeadline;
  ObjList previewParents;
  char typed[kCalcEdTypedCapacity + 1];
  int32_t typedLength;
  CalcEdDragFn drag;
};

extern CalcEditorState g_calcEd;

// The edge of the selection the caret keys and the layout follow.
int32_t CalcEd_MovingIndex();
// Sets the selection (clamped), the moving edge at `moving`.
void CalcEd_SetSelection(int32_t anchor, int32_t moving);
void CalcEd_UpdateKeypad();
// Drops the cached markup of every cell (all) or of the variable tokens.
void CalcEd_DropMarkup(bool all);
// Lays the strip out on the port when there is one.
void CalcEd_Relayout(DrawPort* port);
