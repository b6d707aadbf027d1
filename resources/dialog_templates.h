// The program's dialog templates: each control's id, kind, styles, text and
// rectangle in dialog units, in tab order. Texts are UTF-8 here; the dialog
// layer converts them when it builds the window. A dialog unit is a quarter
// of the dialog font's average character width across and an eighth of its
// height down (dialogs/dlg_template.h maps them to pixels).
#pragma once

#include <cstdint>

// The kinds of controls a template can hold.
enum DlgControlKind : uint8_t {
  kDlgPushButton = 0,
  kDlgDefPushButton = 1,
  kDlgCheckBox = 2,   // automatic, two states
  kDlgAutoRadio = 3,  // checks itself and clears its group on a click
  kDlgStatic = 4,     // text, left aligned, wrapping
  kDlgGroupBox = 5,
  kDlgEdit = 6,       // single line
  kDlgOwnerDraw = 7,  // an owner-drawn button (displays, swatches)
  kDlgProgressBar = 8,
  kDlgComboList = 9,  // drop-down list
  kDlgListBox = 10,
  kDlgControlKindCount = 11,
};

// Control styles (the window-style bits the layer reads).
enum : uint32_t {
  kDlgStyleGroup = 0x00020000,  // starts a group (radio runs, arrow keys)
  kDlgStyleTabStop = 0x00010000,
  kDlgStyleDisabled = 0x08000000,  // created disabled
  kDlgStyleHidden = 0x00000001,    // created hidden
  kDlgStyleNoPrefix = 0x00000080,  // a static shows "&" as it is
};

// Dialog styles.
enum : uint32_t {
  kDlgResizable = 0x00040000,  // a sizing frame
  kDlgNoIdleMessage = 0x0100,  // the modal loop sends no idle message
};

struct DlgControl {
  uint16_t id;
  uint8_t kind;  // DlgControlKind
  uint32_t style;
  int16_t x, y, cx, cy;  // dialog units
  const char* text;      // UTF-8
};

struct DlgTemplate {
  uint16_t id;
  uint32_t style;
  int16_t cx, cy;  // client size in dialog units
  const char* face;
  int16_t pointSize;
  const char* title;  // UTF-8
  const DlgControl* controls;
  int32_t count;
};

// Template numbers.
enum : uint16_t {
  kDlgTemplateTranslate = 140,
  kDlgTemplateRotate = 141,
  kDlgTemplateDilate = 142,
  kDlgTemplatePropObject = 167,  // the Properties sheet's Object page
  kDlgTemplatePropLabel = 169,   // its Label page
  kDlgTemplatePropValue = 170,   // its Value page
  kDlgTemplateTextStyle = 180,
  kDlgTemplateNewTool = 152,
  kDlgTemplateDocOptions = 201,
  kDlgTemplateAlert = 171,
  kDlgTemplateCalculator = 172,
  kDlgTemplateAnimation = 183,     // the Animation page of an animate button
  kDlgTemplatePropHideShow = 182,  // the action-button pages of the Properties sheet
  kDlgTemplatePropMove = 184,
  kDlgTemplatePropScroll = 186,
  kDlgTemplatePropLink = 187,
  kDlgTemplatePropPresent = 252,
  kDlgTemplatePlotPoints = 185,
  kDlgTemplateParamColor = 199,   // one value
  kDlgTemplateParamColor3 = 200,  // three values
  kDlgTemplateProgress = 210,
  kDlgTemplateParameter = 244,
  kDlgTemplateIterate = 251,
  kDlgTemplateLabelObjects = 281,
  kDlgTemplateAddTableData = 269,
  kDlgTemplateRemoveTableData = 270,
  kDlgTemplatePlotTableData = 273,

  // The Properties sheet's Plot pages (loci, function plots), Iteration,
  // Parameter and Table pages.
  kDlgTemplatePropLocus = 168,
  kDlgTemplatePropFunctionPlot = 181,
  kDlgTemplatePropIteration = 240,
  kDlgTemplatePropParameter = 245,
  kDlgTemplatePropTable = 261,
};

// The template of that number, or null.
const DlgTemplate* Res_FindDialogTemplate(uint16_t id);
// Every template, for checks across them.
const DlgTemplate* Res_DialogTemplates(int32_t* count);
