// The Properties sheet's engine side: which pages an object has, the page
// records (bound fields) built from the object, applied to it on OK or
// discarded on Cancel, picking another object while the sheet is open, and
// the live apply that keeps pages in step while the user types.
//
// Rules: the page records live within one PropSheet_Run; the controller
// owns them (engine allocator) and frees them; a page whose exchange is not
// built gets no record and so no tab. Switching objects applies the
// pending edits to the first object.
#pragma once

#include <cstdint>

#include "platform/bound_field.h"

struct SketchObject;

enum PropPage : int32_t {
  kPropPageObject = 0,
  kPropPageLabel = 1,
  kPropPagePlot = 2,
  kPropPageValue = 3,
  kPropPageAnimation = 4,
  kPropPageHideShow = 5,
  kPropPageMove = 6,
  kPropPageScroll = 7,
  kPropPageLink = 8,
  kPropPagePresentation = 9,
  kPropPageIteration = 10,
  kPropPageParameter = 11,
  kPropPageTable = 12,
  kPropPageCount = 13,
};

// Page ids (help topics) are the page index plus this.
constexpr int32_t kPropPageIdBase = 7;
// The dialog kind of the sheet.
constexpr int32_t kDialogProperties = 4;

// Object page fields.
enum : int32_t {
  kPropObjObject = 0,
  kPropObjSwitchTo = 1,
  kPropObjHidden = 2,
  kPropObjLoadedHidden = 3,
  kPropObjParents = 4,
  kPropObjChildren = 5,
  kPropObjSelectable = 6,
  kPropObjDescription = 7,
  kPropObjFieldCount = 8,
};

// Label page fields.
enum : int32_t {
  kPropLabelText = 0,
  kPropLabelShown = 1,
  kPropLabelStyle = 2,  // value.p: the working TextStyle
  kPropLabelUse = 3,
  kPropLabelUseCaption = 4,  // string group 17 item of the label-use check box
  kPropLabelFieldCount = 5,
};
constexpr int32_t kPropLabelCapacity = 256;

// Value page fields.
enum : int32_t {
  kPropValuePrecision = 0,  // 0..5 decimals
  kPropValueCaptionMode = 1,
  kPropValueParameter = 2,  // a parameter's value, the sketch's units
  kPropValueUnit = 3,       // a parameter's unit: 0 plain, 1 angle, 2 distance
  kPropValueFieldCount = 4,
};
constexpr int32_t kPropValueMaxPrecision = 5;

struct PropSheetRecord {
  BoundField* pages[kPropPageCount];  // null: the page does not apply
  int32_t page;                       // page to show first; after the run, the active page
};
extern PropSheetRecord g_PropSheet;

// Executor of the Properties command: the newest selected object.
int32_t PropSheet_RunCommand(int32_t argument);
// Runs the sheet on the object opened at the page; 1 for OK. cancelled,
// when given, gets 0 when the changes were applied (OK, or a switch to
// another object), else 1.
int32_t PropSheet_Run(SketchObject* object, int32_t page, int32_t* cancelled = nullptr);
int32_t PropSheet_PageApplies(SketchObject* object, int32_t page);
// 1, or 0 when a page record could not be allocated.
int32_t PropSheet_BuildPageRecords(SketchObject* object, int32_t page);
void PropSheet_ApplyPageRecords(int32_t ok);
void PropSheet_FreePageRecords();
// After a pick or a Parents/Children choice: applies the edits to the old
// object and builds the records of the one in the Object page's field 1.
int32_t PropSheet_SwitchObject(void* record);
int32_t PropSheet_PickFilter(SketchObject* object, void* record);
using PropPickApplyFn = int32_t (*)(void* record);
PropPickApplyFn PropSheet_PickAccept(SketchObject* object, void* record);
int32_t PropSheet_LiveApply(void* record);
int32_t PropSheet_ButtonPageIndex(SketchObject* button);
int32_t PropSheet_PageFieldCount(int32_t page);
// Whether the page's exchange is built (a page without one gets no tab).
int32_t PropSheet_PageBuilt(int32_t page);
// The sheet's title for the object (1253 bytes, capacity 256).
void PropSheet_Caption(SketchObject* object, char* buffer);
// The caption of the Value page's first name radio (1253, 256 bytes) and
// whether it is enabled; either may be null.
void PropSheet_ValueNameCaption(SketchObject* object, char* buffer, int32_t* enabled);
// 1 when the current sketch is a custom tool's sketch being edited.
int32_t PropSheet_InToolSketch();
