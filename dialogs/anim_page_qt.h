// The Animation page of an animate button's Properties: the button's
// targets in a list, and the fields of the selected one (direction, speed,
// once only, how a parameter's value changes and its range), bound to the
// page model of interact/anim_settings.h. Which controls show follows the
// capability flags of the target; a choice that changes them reloads the
// page at once. The selected target shows hot in the sketch while the page
// is active.
#pragma once

#include "dialogs/prop_sheet_qt.h"
#include "interact/anim_settings.h"

// The page's controls.
enum : unsigned {
  kAnimCtlTargets = 1293,
  kAnimCtlDirection = 1330,
  kAnimCtlSpeedPreset = 1322,
  kAnimCtlSpeedValue = 1323,
  kAnimCtlOnce = 1133,
  kAnimCtlContinuous = 1310,
  kAnimCtlDiscrete = 1311,
  kAnimCtlChangeBy = 1313,
  kAnimCtlSeconds = 1315,
  kAnimCtlRangeFrom = 1317,
  kAnimCtlRangeTo = 1319,
  kAnimCtlValueBox = 1324,
};

// The commands of the two menu buttons' rows (the first is the caption).
enum : unsigned {
  kAnimSpeedMenuFirst = 7400,
  kAnimDirectionMenuFirst = 7410,
};

class PropAnimationPage : public TRVPropPage {
  DECLARE_DYNAMIC(PropAnimationPage)

 public:
  // The page over the model (kept by the caller, set up by Anim_InitPage).
  PropAnimationPage(AnimPage* page, int pageType);
  ~PropAnimationPage() override;

  bool OnInitDialog() override;
  // Shown, the page makes the sheet large enough for its value box;
  // left, it gives back whatever it added, in width as in height.
  bool OnSetActive() override;
  // Leaving the page: its target no longer shows hot in the sketch.
  bool OnKillActive() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  // Loading: a newly selected target's fields first; saving: the fields
  // into its record, and the page again when the record's flags changed.
  bool ExchangeBoundFields(CDataExchange* dx) override;

  // Which control shows which field (0: none).
  static uint16_t FieldControl(int32_t pageType, int32_t field);

 protected:
  QWidget* CreateControl(const DlgControl& control, QWidget* parent) override;

 private:
  // The controls bound to no field, shown by the capability flags; the
  // menu buttons' captions and rows.
  void ShowByCapabilities();
  void FillTargets();
  void DescribeTargets();
  // The user changed a choice: store it and reshape the page.
  void ChoiceChanged();
  void GrowSheet();

  AnimPage* m_page;
  int m_grownX = 0;
  int m_grownY = 0;
};
