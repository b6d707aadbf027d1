// The Properties sheet's Iteration page (depth, display, random positions;
// every change previewed in the sketch at once), Parameter page (a
// parameter's animation settings) and Table page (tracking the last row).
#pragma once

#include "dialogs/prop_sheet_qt.h"
#include "interact/prop_iter_pages.h"
#include "interact/prop_sheet.h"

// The Iteration page's controls.
enum : unsigned {
  kPropCtlIterDepth = 1281,
  kPropCtlIterFull = 1266,  // then final only 1267
  kPropCtlIterSame = 1294,  // then random 1295
  kPropCtlIterPointsGroup = 1296,
  kPropCtlIterNewSeed = 1297,
};
// The Parameter page's controls.
enum : unsigned {
  kPropCtlParamLower = 1253,
  kPropCtlParamUpper = 1254,
  kPropCtlParamChange = 1307,
  kPropCtlParamRate = 1308,
  kPropCtlParamPeriod = 1257,
  kPropCtlParamIncrement = 1258,
  kPropCtlParamContinuous = 1266,  // then discrete 1267
};
// The Table page's control.
constexpr unsigned kPropCtlTableTrack = 1159;

class PropIterationPage : public TRVPropPage {
  DECLARE_DYNAMIC(PropIterationPage)

 public:
  PropIterationPage(PropSheetRecord* record, BoundField* fields);
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;

  static uint16_t FieldControl(int32_t page, int32_t field);

 private:
  // The page's controls into the record, which the sheet's live apply
  // writes into the iteration.
  void SaveAndPreview();
};

class PropParameterPage : public TRVPropPage {
  DECLARE_DYNAMIC(PropParameterPage)

 public:
  PropParameterPage(PropSheetRecord* record, BoundField* fields);
  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;

  static uint16_t FieldControl(int32_t page, int32_t field);

 private:
  void CaptionRate(bool discrete);
};

class PropTablePage : public TRVPropPage {
  DECLARE_DYNAMIC(PropTablePage)

 public:
  PropTablePage(PropSheetRecord* record, BoundField* fields);

  static uint16_t FieldControl(int32_t page, int32_t field);
};
