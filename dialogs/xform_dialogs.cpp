/*
 * Turns the choices stored in a parameter block into what the Translate dialog shows, with no
 * windowing calls. XformDlg_TranslateStates reduces the block to one form bit and three source
 * bits and tests each table row against them, filling one output per row. The remaining functions
 * fetch a unit's text and move a field's number in or out.
 */
#include "dialogs/xform_dialogs.h"

#include <cstring>

#include "platform/strings.h"

// clang-format off
const XformShowRow kTranslateShowTable[kTranslateShowRows] = {
    // id   modes  state        flags
    {1041, 1 | 2, 0x01,        2},
    {1042, 1 | 2, 0x02,        0},
    {1019, 1 | 2, 0x01,        1},
    {1045, 1 | 2, 0x01,        1},
    {1023, 1 | 2, 0x02,        1},
    {1055, 2,     0x01 | 0x02, 1},
    {1056, 1,     0x01 | 0x02, 1},
    {1043, 2,     0x10,        2},
    {1044, 2,     0x20,        0},
    {1030, 2,     0x10,        1},
    {1046, 2,     0x10,        1},
    {1031, 2,     0x20,        1},
    {1050, 2,     0x10 | 0x20, 1},
    {1048, 1,     0x04,        2},
    {1049, 1,     0x08,        0},
    {1032, 1,     0x04,        1},
    {1047, 1,     0x04,        1},
    {1033, 1,     0x08,        1},
    {1051, 1,     0x04 | 0x08, 1},
    {1053, 4,     0x3F,        1},
    {1054, 4,     0x3F,        1},
    {1029, 4,     0x3F,        1},
    {1028, 4,     0x3F,        1},
};
// clang-format on

int32_t XformDlg_TranslateMode(const XformParamBlock* block) {
  const int32_t form = Xform_FieldChoice(&block->fields[kXformFieldTranslationMode]);
  return form == 0 ? 1 : form == 1 ? 2 : 4;
}

// Each of the three sources gives exactly one of its two bits, so the result is never 0: a marked
// distance with fixed angle and vertical gives 0x02 | 0x04 | 0x10 = 0x16.
int32_t XformDlg_TranslateState(const XformParamBlock* block) {
  auto marked = [block](int32_t field) { return Xform_FieldChoice(&block->fields[field]) != 0; };
  return (marked(kXformFieldDistanceSource) ? 0x02 : 0x01) |
         (marked(kXformFieldPolarAngleSource) ? 0x08 : 0x04) |
         (marked(kXformFieldVerticalSource) ? 0x20 : 0x10);
}

void XformDlg_TranslateStates(const XformParamBlock* block,
                              XformControlState out[kTranslateShowRows]) {
  const int32_t m = XformDlg_TranslateMode(block);
  const int32_t s = XformDlg_TranslateState(block);
  for (int32_t i = 0; i < kTranslateShowRows; ++i) {
    const XformShowRow& row = kTranslateShowTable[i];
    XformControlState& c = out[i];
    c.id = row.id;
    // The form is tested first, so a row of another form is hidden even when its source bit
    // matches. In polar form with a fixed distance, 1042 fails the state test and, with flags 0,
    // stays visible but disabled.
    if (!(row.modes & m)) {
      c.shown = 0;
      c.enabled = 0;
    } else if (row.state & s) {
      c.shown = 1;
      c.enabled = 1;
    } else if (row.flags & 1) {
      c.shown = 0;
      c.enabled = 0;
    } else {
      c.shown = 1;
      c.enabled = (row.flags & 2) ? 1 : 0;
    }
  }
}

std::string XformDlg_UnitText(int32_t item, int32_t unit) {
  char text[kGroupStringSize];
  Win_LoadGroupString(kStrValueWords, item + unit, text);
  return text;
}

double XformDlg_Number(const XformParamBlock* block, int32_t field) {
  return Xform_FieldNumber(&block->fields[field]);
}

void XformDlg_SetNumber(XformParamBlock* block, int32_t field, double value) {
  std::memcpy(block->fields[field].value, &value, sizeof value);
}
