// What the Translate, Rotate and Dilate dialogs decide without windows:
// which of Translate's controls show and which can be used for the chosen
// form and sources, the texts of the marked items and of the units, and
// the numbers of the sketch's transformation fields.
#pragma once

#include <cstdint>
#include <string>

#include "engine/model/xform_defaults.h"

// Translate's show table: a control, the forms it belongs to (1 polar, 2
// rectangular, 4 marked vector), the sources it stands for (1 first
// distance fixed, 2 first marked, 4 angle fixed, 8 angle marked, 0x10
// second distance fixed, 0x20 second marked) and what it does when they
// are not chosen (1 hide, 2 stay usable).
struct XformShowRow {
  uint16_t id;
  uint8_t modes;
  uint8_t state;
  uint8_t flags;
};
constexpr int32_t kTranslateShowRows = 23;
extern const XformShowRow kTranslateShowTable[kTranslateShowRows];

struct XformControlState {
  uint16_t id;
  int32_t shown;
  int32_t enabled;
};
// The form bit (1, 2, 4) and the source bits of the block.
int32_t XformDlg_TranslateMode(const XformParamBlock* block);
int32_t XformDlg_TranslateState(const XformParamBlock* block);
// One state per row of the table, in its order.
void XformDlg_TranslateStates(const XformParamBlock* block,
                              XformControlState out[kTranslateShowRows]);

// Kinds of marked items shown by the dialogs (the caption kinds of
// Xform_MarkedItemCaption).
enum : int32_t {
  kXformItemVectorEnd = 1,
  kXformItemVectorStart = 2,
  kXformItemAngle = 3,
  kXformItemRatio = 4,
  kXformItemDistance1 = 5,
  kXformItemDistance2 = 6,
  kXformItemCentre = 7,
};
// String group 7 item `item + unit` (the unit names).
std::string XformDlg_UnitText(int32_t item, int32_t unit);

double XformDlg_Number(const XformParamBlock* block, int32_t field);
void XformDlg_SetNumber(XformParamBlock* block, int32_t field, double value);
