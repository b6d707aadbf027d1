// The Properties sheet's window: CPropDlg turns the page records of the
// engine's controller (interact/prop_sheet.h) into tabs, in a fixed order,
// and builds them again when the user picks another object. Its pages: the
// Object page (what the object is, its parents and children as menus that
// switch the sheet to one of them, hidden and selectable) and the Label
// page (text, shown, use in custom tools, style).
#pragma once

#include "dialogs/prop_sheet_qt.h"
#include "interact/prop_sheet.h"

#include <memory>
#include <vector>

// The Object page's controls.
enum : unsigned {
  kPropCtlParents = 1015,
  kPropCtlChildren = 1016,
  kPropCtlHidden = 1066,
  kPropCtlDescription = 1071,
  kPropCtlSelectable = 1159,
};
// The Label page's controls.
enum : unsigned {
  kPropCtlLabelText = 1064,
  kPropCtlLabelShown = 1065,
  kPropCtlLabelStyle = 1067,
  kPropCtlLabelUse = 1100,
};
// The Value page's controls.
enum : unsigned {
  kPropCtlPrecision = 1078,
  kPropCtlFirstName = 1266,  // then no name 1267, current label 1268
  kPropCtlParamGroup = 1290,
  kPropCtlParamCaption = 1291,
  kPropCtlParamValue = 1252,
  kPropCtlParamUnit = 1289,
};
// The commands of the Parents and Children menus' objects.
constexpr unsigned kPropParentsMenuFirst = 4096;
constexpr unsigned kPropChildrenMenuFirst = 4096 + 2048;

class CPropDlg : public CTRVPropSheet {
  DECLARE_DYNAMIC(CPropDlg)

 public:
  CPropDlg(PropSheetRecord* record, bool picking, HostApplyCallback apply);
  ~CPropDlg() override;

  PropSheetRecord* Record() const { return static_cast<PropSheetRecord*>(SheetRecord()); }
  void RebuildPages(bool destroy) override { BuildPages(destroy); }
  void BuildPages(bool destroying);
  void CreatePages(int32_t page);
  static uint16_t FieldToControl(int32_t page, int32_t field);

 private:
  // The active page, remembered when the pages are torn down.
  void RememberActivePage();
  std::vector<std::unique_ptr<TRVPropPage>> m_owned;
};

class PropObjectPage : public TRVPropPage {
  DECLARE_DYNAMIC(PropObjectPage)

 public:
  PropObjectPage(PropSheetRecord* record, BoundField* fields);
  bool OnInitDialog() override;
  bool ExchangeBoundFields(CDataExchange* dx) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  // The object under the pointer in a Parents or Children menu is shown
  // highlighted in the sketch; none once the pointer leaves the objects.
  void OnMenuSelect(unsigned itemId, unsigned flags, fw::CMenu* menu) override;

 protected:
  QWidget* CreateControl(const DlgControl& control, QWidget* parent) override;

 private:
  // The object of a Parents or Children menu command, or null.
  SketchObject* MenuObject(unsigned id) const;
  void FillMenu(unsigned id, int32_t field, unsigned first, uint32_t some, uint32_t none);
  void SwitchTo(SketchObject* object);
};

class PropLabelPage : public TRVPropPage {
  DECLARE_DYNAMIC(PropLabelPage)

 public:
  PropLabelPage(PropSheetRecord* record, BoundField* fields);
  void DoDataExchange(CDataExchange* dx) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnStyle();
};

class PropMeasurePage : public TRVPropPage {
  DECLARE_DYNAMIC(PropMeasurePage)

 public:
  PropMeasurePage(PropSheetRecord* record, BoundField* fields);
  void DoDataExchange(CDataExchange* dx) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;

 private:
  void CaptionFirstName();
  bool m_filled = false;
};

// Runs the sheet over the record (dialog kind 4); 1 for OK.
int32_t PropDlg_Run(void* record, HostApplyCallback apply, int32_t helpTopic, int32_t picking);
