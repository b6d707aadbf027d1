// The document's toolbox commands: the toolbox window's buttons and their
// pressed state, the arrow and straightedge variants, the text-style and
// font commands and the characters typed into a sketch view. Each turns a
// framework command into calls of the engine's toolbox model, caption styles
// or keys. The toolbox state (current tool, last arrow and straightedge
// variant) belongs to the program's one main frame, so it lives here once.
#pragma once

#include <cstdint>

class CToolboxBar;

// Commands of the toolbox buttons and variants.
enum : unsigned {
  kCmdArrowVariant0 = 32771,  // ..32773: translate, rotate, dilate
  kCmdPointTool = 32774,
  kCmdCompassTool = 32775,
  kCmdStraightVariant0 = 32776,  // ..32778: segment, ray, line
  kCmdTextTool = 32779,
  kCmdInfoTool = 32780,
  kCmdCustomTools = 32781,
  kCmdArrowTool = 32782,
  kCmdStraightedgeTool = 32783,
  kCmdTextStylePlain = 32881,
  kCmdTextStyleBold = 32882,
  kCmdTextStyleUnderline = 32883,
  kCmdTextStyleItalic = 32884,
  kCmdTextStyleNone = 32885,
  kCmdTextSize9 = 32886,  // ..32891: 9, 10, 12, 14, 18, 24 points
  kCmdTextLarger = 32892,
  kCmdTextSmaller = 32893,
  kCmdFontFirst = 32900,
  kCmdFontLast = 33900,
};

// Tool indexes of the shell (toolbox tool id = index + 1).
enum : int32_t {
  kShellToolTranslate = 0,
  kShellToolPoint = 3,
  kShellToolCompass = 4,
  kShellToolSegment = 5,
  kShellToolInformation = 8,
  kShellToolText = 9,
  kShellToolCustom = 10,
};

struct ToolboxShellState {
  int32_t currentTool = kShellToolTranslate;
  int32_t lastArrow = kShellToolTranslate;
  int32_t lastStraightedge = kShellToolSegment;
  CToolboxBar* bar = nullptr;  // the main frame's toolbox window, or null
};
ToolboxShellState& Toolbox_ShellState();

// Selects the toolbox entry of the tool index (below 10), when the layout has it.
void ShellDoc_SelectToolByIndex(int32_t index);
// Selects the entry unless it is the selection already.
void ShellDoc_SelectToolboxEntry(int32_t group, int32_t index);

// Runs a toolbox, variant, text-style or font command; false when the
// command is none of them.
bool ShellDoc_ToolboxCommand(unsigned command);
// The state of such a command's button or menu item; false when the
// command is none of them.
bool ShellDoc_UpdateToolboxCommand(unsigned command, bool* enabled, bool* checked);
// A press-and-hold button clicked or chosen from its popup: for the arrows
// and straightedges the group's last variant becomes the current tool (a
// plain click also selects it); for custom tools the current custom tool
// is applied through the toolbox's custom-tool entry (without one, or when
// it cannot be used, the default entry is selected).
void ShellDoc_DropDownChosen(unsigned button, bool fromPopup);
// A character typed into a sketch view: control characters become key
// actions (Backspace, Enter, Esc), the others go to the engine's keys.
void ShellDoc_OnTypedChar(uint32_t character);
// After the engine chose a tool (keys, Esc, a failed tool): the shell's tool
// index and the group buttons' images follow it.
void ShellDoc_SyncToolFromEngine();
