#include "dialogs/xform_dialogs.h"

#include <cstring>

#include "engine/model/object.h"
#include "engine/sketch/mark.h"
#include "platform/strings.h"
#include "text/desc.h"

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

namespace {

// The type name of the object in a marked slot whose group is complete.
std::string SlotName(int32_t slot) {
  if (!Mark_IsGroupComplete(slot)) return std::string();
  SketchObject* object = Mark_SetObject(slot);
  if (object == nullptr) return std::string();
  char name[128];
  Desc_GetTypeName(object->objClass, 0, 0, name, sizeof name);
  return name;
}

std::string Joined(std::initializer_list<int32_t> slots, const char* between) {
  std::string out;
  for (const int32_t slot : slots) {
    const std::string name = SlotName(slot);
    if (name.empty()) return std::string();  // every slot of the group, or none
    if (!out.empty()) out += between;
    out += name;
  }
  return out;
}

}  // namespace

std::string XformDlg_MarkedItemText(int32_t kind) {
  switch (kind) {
    case kXformItemVectorEnd:
      return SlotName(3);
    case kXformItemVectorStart:
      return SlotName(4);
    case kXformItemAngle: {
      std::string measure = SlotName(kMarkAngleMeasure);
      if (!measure.empty()) return measure;
      return Joined({8, 7, 6}, ", ");
    }
    case kXformItemRatio: {
      std::string measure = SlotName(kMarkRatioMeasure);
      if (!measure.empty()) return measure;
      std::string two = Joined({13, 12}, " / ");
      if (!two.empty()) return two;
      return Joined({17, 16, 15}, " / ");
    }
    case kXformItemDistance1:
      return SlotName(kMarkDistance1);
    case kXformItemDistance2:
      return SlotName(kMarkDistance2);
    case kXformItemCentre:
      return SlotName(kMarkCentre);
    default:
      return std::string();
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
