/*
 * Turns toolbox, text-style and font commands and typed characters into calls on the engine, and
 * remembers in one shared g_state which tool is current and which arrow and straightedge were used
 * last. ShellDoc_ToolboxCommand runs a command, ShellDoc_UpdateToolboxCommand reports button
 * states, and the toolbox window comes in through ShellDoc_DropDownChosen. Tool choices made here
 * go on to the engine's toolbox selection; ShellDoc_SyncToolFromEngine carries a tool the engine
 * chose the other way. Style commands read the current style, build a change from it and hand that
 * to ApplyStyle.
 */
#include "shell/toolbox/toolbox_commands.h"

#include "engine/base/text_style.h"
#include "engine/doc/tool_list.h"
#include "engine/model/current_sketch.h"
#include "interact/caption_editing.h"
#include "interact/cmd_state.h"
#include "interact/keys.h"
#include "interact/mouse.h"
#include "interact/toolbox.h"
#include "interact/tools.h"
#include "interact/ui_items.h"
#include "platform/cp1253.h"
#include "platform/render/view_buffers.h"
#include "shell/toolbox/toolbox_bar.h"

namespace {

// Images of the group buttons: the arrows 0..2, the straightedges 5..7.
constexpr int32_t kStraightImageBase = 5;
// toolbox_bar.cpp has its own copies of these two group numbers; they must stay equal.
constexpr int32_t kArrowGroup = 1;
constexpr int32_t kStraightGroup = 4;
// Indexed by command - kCmdTextSize9, so the order must follow the commands: 32889 - 32886 = 3
// gives 14 points. The length 6 is repeated in the range checks below.
constexpr int16_t kTextSizes[6] = {9, 10, 12, 14, 18, 24};
// Font commands name the font table index + 1 this far above it.
constexpr unsigned kFontCommandBase = 32898;

// The control characters a view passes on as key actions.
struct ControlKey {
  uint32_t character;
  int32_t key;
};
constexpr ControlKey kControlKeys[] = {{8, kKeyBackspace}, {13, kKeyEnter}, {27, kKeyEsc}};

ToolboxShellState g_state;

int16_t Toggled(int16_t current) {
  // kStyleOff and kStyleOn must add up to 3 for the subtraction to swap them; any other value
  // becomes kStyleOn.
  return current == kStyleOff || current == kStyleOn ? static_cast<int16_t>(3 - current)
                                                     : static_cast<int16_t>(kStyleOn);
}

// The style the text-style commands act on: the editor's or the
// selection's; false when there is none.
bool CurrentStyle(TextStyle* style) {
  *style = {};
  if (!g_ActiveSketch) return false;
  DocSketchScope scope(g_ActiveSketch);
  // An open caption editor comes before the selection and always yields a style, so the text-style
  // commands stay enabled while it is open.
  if (g_CurrentSketch->captionEditor) {
    CapEdit_GetCurrentStyle(style);
    return true;
  }
  return CmdState_GetSelectionTextStyle(style) != 0;
}

void ApplyStyle(const TextStyle& change, int32_t step) {
  if (!g_ActiveSketch) return;
  DocSketchScope scope(g_ActiveSketch);
  // Only the fields the command is about are set in change; step is 1 for larger, -1 for smaller
  // and 0 otherwise.
  CapEdit_ApplyStyle(&change, step, CmdState_IsShiftDown());
  ViewBuf_RedrawDirty(1);
}

void TextStyleCommand(unsigned command) {
  Ui_FlushUpdates();
  TextStyle current;
  if (!CurrentStyle(&current)) return;
  TextStyle change{};
  int32_t step = 0;
  switch (command) {
    case kCmdTextStylePlain:
      change.bold = change.italic = change.underline = kStyleOff;
      break;
    case kCmdTextStyleBold:
      change.bold = Toggled(current.bold);
      break;
    case kCmdTextStyleUnderline:
      change.underline = Toggled(current.underline);
      break;
    case kCmdTextStyleItalic:
      change.italic = Toggled(current.italic);
      break;
    case kCmdTextLarger:
      step = 1;
      break;
    case kCmdTextSmaller:
      step = -1;
      break;
    default:
      // kCmdTextStyleNone, 32885, also lands here; the lower bound keeps it from indexing in front
      // of the table.
      if (command >= kCmdTextSize9 && command < kCmdTextSize9 + 6)
        change.pointSize = kTextSizes[command - kCmdTextSize9];
      break;
  }
  ApplyStyle(change, step);
}

void UpdateTextStyle(unsigned command, bool* enabled, bool* checked) {
  TextStyle current;
  *enabled = CurrentStyle(&current);
  *checked = false;
  if (!*enabled) return;
  switch (command) {
    case kCmdTextStylePlain:
      *checked = current.bold == kStyleOff && current.italic == kStyleOff &&
                 current.underline == kStyleOff;
      break;
    case kCmdTextStyleBold:
      *checked = current.bold == kStyleOn;
      break;
    case kCmdTextStyleUnderline:
      *checked = current.underline == kStyleOn;
      break;
    case kCmdTextStyleItalic:
      *checked = current.italic == kStyleOn;
      break;
    default:
      if (command >= kCmdTextSize9 && command < kCmdTextSize9 + 6)
        *checked = current.pointSize == kTextSizes[command - kCmdTextSize9];
      break;
  }
}

void ChooseTool(int32_t index) {
  g_state.currentTool = index;
  ShellDoc_SelectToolByIndex(index);
}

void ArrowVariant(int32_t v) {
  if (g_state.bar) g_state.bar->ChangeBitmap(kCmdArrowTool, v);
  g_state.lastArrow = g_state.currentTool = v;
  ShellDoc_SelectToolByIndex(v);
  // Names the entry in the arrow group outright: v = 1 is entry 2 of group 1. If the search by
  // tool index already landed there, nothing more happens.
  ShellDoc_SelectToolboxEntry(kArrowGroup, v + 1);
}

void StraightVariant(int32_t v) {
  // With v = 2 the image is 7, the tool index 7 and the entry 3 of group 4; image and index agree
  // because both ranges start at 5.
  if (g_state.bar) g_state.bar->ChangeBitmap(kCmdStraightedgeTool, v + kStraightImageBase);
  g_state.lastStraightedge = g_state.currentTool = v + kShellToolSegment;
  ShellDoc_SelectToolByIndex(v + kShellToolSegment);
  ShellDoc_SelectToolboxEntry(kStraightGroup, v + 1);
}

}  // namespace

ToolboxShellState& Toolbox_ShellState() {
  return g_state;
}

void ShellDoc_SelectToolByIndex(int32_t index) {
  // The custom tool, index 10, is refused here because it also needs a tool from the tool list;
  // ShellDoc_DropDownChosen selects it.
  if (index < 0 || index >= kShellToolCustom) return;
  int32_t group = 0;
  int32_t entry = 0;
  if (Toolbox_FindTool(index + 1, &group, &entry)) ShellDoc_SelectToolboxEntry(group, entry);
}

void ShellDoc_SelectToolboxEntry(int32_t group, int32_t index) {
  int32_t g = 0;
  int32_t i = 0;
  Toolbox_GetSelection(&g, &i);
  if (g != group || i != index) Toolbox_SelectEntry(group, index);
}

bool ShellDoc_ToolboxCommand(unsigned command) {
  switch (command) {
    case kCmdArrowTool:
      ChooseTool(g_state.lastArrow);
      return true;
    case kCmdPointTool:
      ChooseTool(kShellToolPoint);
      return true;
    case kCmdCompassTool:
      ChooseTool(kShellToolCompass);
      return true;
    case kCmdTextTool:
      ChooseTool(kShellToolText);
      return true;
    case kCmdInfoTool:
      ChooseTool(kShellToolInformation);
      Mouse_SetPointerShape(kShapeArrow);
      return true;
    case kCmdStraightedgeTool:
    case kCmdCustomTools:
      return true;  // their press is the drop-down's
    default:
      break;
  }
  if (command >= kCmdArrowVariant0 && command < kCmdArrowVariant0 + 3) {
    ArrowVariant(static_cast<int32_t>(command - kCmdArrowVariant0));
    return true;
  }
  if (command >= kCmdStraightVariant0 && command < kCmdStraightVariant0 + 3) {
    StraightVariant(static_cast<int32_t>(command - kCmdStraightVariant0));
    return true;
  }
  if (command >= kCmdTextStylePlain && command <= kCmdTextSmaller) {
    TextStyleCommand(command);
    return true;
  }
  if (command >= kCmdFontFirst && command <= kCmdFontLast) {
    TextStyle change{};
    // The first font command gives 32900 - 32898 = 2 and the last gives 1002, well within int16_t.
    change.font = static_cast<int16_t>(command - kFontCommandBase);
    ApplyStyle(change, 0);
    return true;
  }
  return false;
}

bool ShellDoc_UpdateToolboxCommand(unsigned command, bool* enabled, bool* checked) {
  // The tool buttons' states come from the shell's own index and not from the engine's selection,
  // so they are right only while g_state is kept in step with it.
  const int32_t current = g_state.currentTool;
  *enabled = true;
  switch (command) {
    case kCmdArrowTool:
      *checked = current == g_state.lastArrow;
      return true;
    case kCmdPointTool:
      *checked = current == kShellToolPoint;
      return true;
    case kCmdCompassTool:
      *checked = current == kShellToolCompass;
      return true;
    case kCmdStraightedgeTool:
      *checked = current == g_state.lastStraightedge;
      return true;
    case kCmdTextTool:
      *checked = current == kShellToolText;
      return true;
    case kCmdInfoTool:
      *checked = current == kShellToolInformation;
      return true;
    case kCmdCustomTools:
      *checked = current == kShellToolCustom;
      return true;
    default:
      break;
  }
  if (command >= kCmdTextStylePlain && command <= kCmdTextSmaller) {
    UpdateTextStyle(command, enabled, checked);
    return true;
  }
  return false;
}

void ShellDoc_DropDownChosen(unsigned button, bool fromPopup) {
  if (button == kCmdStraightedgeTool) {
    g_state.currentTool = g_state.lastStraightedge;
    // The popup has already selected its entry in the toolbox, so only a plain click needs the
    // selection made here.
    if (!fromPopup) ShellDoc_SelectToolByIndex(g_state.lastStraightedge);
  } else if (button == kCmdArrowTool) {
    g_state.currentTool = g_state.lastArrow;
    if (!fromPopup) ShellDoc_SelectToolByIndex(g_state.lastArrow);
  } else if (button == kCmdCustomTools) {
    // The current custom tool, through the toolbox's custom-tool entry.
    ToolList* list = nullptr;
    int32_t index = -1;
    // With no current custom tool nothing changes, neither the toolbox selection nor the shell's
    // tool index.
    if (!ToolSel_GetCurrentTool(&list, &index)) return;
    int32_t group = 0;
    int32_t entry = 0;
    if (Toolbox_FindTool(kToolCustom, &group, &entry)) {
      ShellDoc_SelectToolboxEntry(group, entry);
      if (ToolSel_SelectTool(list, index)) {
        g_state.currentTool = kShellToolCustom;
        return;
      }
    }
    Toolbox_SelectDefault();
  }
}

void ShellDoc_OnTypedChar(uint32_t character) {
  if (character < 32) {
    // Control characters without a row in the table are dropped, and so, further down, are
    // characters that code page 1253 cannot express.
    for (const ControlKey& k : kControlKeys) {
      if (k.character == character)
        Key_HandleAction(k.key, CmdState_IsShiftDown() ? kKeyModShift : 0);
    }
    return;
  }
  uint8_t byte = 0;
  if (Cp1253_FromUnicode(character, &byte)) Key_HandleChar(byte);
}

void ShellDoc_SyncToolFromEngine() {
  const int32_t type = Tool_GetType();
  // A type of 6 gives index 5, the segment, while the custom slot gives 10. A type of 0 gives -1
  // and is ignored, which leaves the previous tool in place.
  const int32_t index = type == kToolSlotId ? kShellToolCustom : type - 1;
  if (index < 0 || index > kShellToolCustom) return;
  g_state.currentTool = index;
  if (index <= kShellToolTranslate + 2) {
    // State and image are set directly, without a selection call, so following the engine sends no
    // selection back to it. The index serves as the image number for both groups.
    g_state.lastArrow = index;
    if (g_state.bar) g_state.bar->ChangeBitmap(kCmdArrowTool, index);
  } else if (index >= kShellToolSegment && index < kShellToolSegment + 3) {
    g_state.lastStraightedge = index;
    if (g_state.bar) g_state.bar->ChangeBitmap(kCmdStraightedgeTool, index);
  }
}
