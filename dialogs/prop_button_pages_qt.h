// The action-button pages of the Properties sheet's window: Hide/show, Move,
// Scroll, Link and Presentation over the records of
// interact/prop_button_pages.h. Each page enables or shows its controls as
// its choices allow, after every load and every click that changes them.
#pragma once

#include "dialogs/prop_sheet_qt.h"
#include "interact/prop_button_pages.h"

struct PropSheetRecord;

// Controls of the pages.
enum : unsigned {
  kPropCtlHideShowFirst = 1266,  // always show, always hide 1267, toggle 1268
  kPropCtlHideShowSelect = 1129,
  kPropCtlHideShowFade = 1159,
  kPropCtlMoveSpeed = 1130,
  kPropCtlMoveFollow = 1266,     // towards the first place 1267
  kPropCtlScrollTopLeft = 1145,  // the centre 1146
  kPropCtlLinkToPage = 1203,
  kPropCtlLinkToUrl = 1204,
  kPropCtlLinkOnePage = 1212,
  kPropCtlLinkPage = 1213,
  kPropCtlLinkTarget = 1214,
  kPropCtlLinkTargetCaption = 1364,
  kPropCtlLinkUrl = 1153,
  kPropCtlPresentAtOnce = 1305,  // in sequence 1306
  kPropCtlPresentDeselect = 1160,
  kPropCtlPresentStop = 1159,
  kPropCtlPresentErase = 1161,
  kPropCtlPresentEndGroup = 1335,
  kPropCtlPresentEndLast = 1266,  // with the first 1267, after a time 1268
  kPropCtlPresentEndSeconds = 1252,
  kPropCtlPresentEndUnit = 1336,
  kPropCtlPresentPauseGroup = 1333,
  kPropCtlPresentPauseSeconds = 1253,
  kPropCtlPresentPauseUnit = 1334,
  kPropCtlPresentSingle = 1337,
};
// The Link page's menus: no choice, and the commands of its two buttons.
constexpr unsigned kPropLinkMenuNone = 9999;

// The control of an action-button page's field (0: none).
uint16_t PropButtonPages_FieldToControl(int32_t page, int32_t field);
// The page window of an action-button page's record, or null for another
// page index. The Animation page included.
TRVPropPage* PropButtonPages_Create(int32_t page, PropSheetRecord* record, BoundField* fields);

class PropHideShowButtonPage : public TRVPropPage {
  DECLARE_DYNAMIC(PropHideShowButtonPage)

 public:
  PropHideShowButtonPage(PropSheetRecord* record, BoundField* fields);
  void DoDataExchange(CDataExchange* dx) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnActionRadio();
};

class PropMoveButtonPage : public TRVPropPage {
  DECLARE_DYNAMIC(PropMoveButtonPage)

 public:
  PropMoveButtonPage(PropSheetRecord* record, BoundField* fields);
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnSelChangeSpeed();
};

// The Scroll page.
class PropButtonPage : public TRVPropPage {
  DECLARE_DYNAMIC(PropButtonPage)

 public:
  PropButtonPage(PropSheetRecord* record, BoundField* fields);
};

class PropLinkButtonPage : public TRVPropPage {
  DECLARE_DYNAMIC(PropLinkButtonPage)

 public:
  PropLinkButtonPage(PropSheetRecord* record, BoundField* fields);
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnLinkToPage();
  void OnLinkToUrl();
  void OnPageMenu();
  void OnTargetMenu();
  // While a menu runs: the highlighted page shows at once, the highlighted
  // target button looks hot.
  void OnMenuSelect(unsigned itemId, unsigned flags, fw::CMenu* menu) override;

 protected:
  QWidget* CreateControl(const DlgControl& control, QWidget* parent) override;

 private:
  void ApplyOnePage();
  void CaptionPage();
  void CaptionTarget();
  void SetHot(SketchObject* target);
  int32_t m_page = 0;     // 1-based, 0 none
  int32_t m_ordinal = 0;  // 1-based, 0 none
  bool m_loading = false;
  bool m_trackingPages = false;
  bool m_trackingTargets = false;
  SketchObject* m_hot = nullptr;  // the target button shown hot
};

class PropPresentButtonPage : public TRVPropPage {
  DECLARE_DYNAMIC(PropPresentButtonPage)

 public:
  PropPresentButtonPage(PropSheetRecord* record, BoundField* fields);
  void DoDataExchange(CDataExchange* dx) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;

 private:
  void ShowByChoices();
};
