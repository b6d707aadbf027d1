// The Parameter dialog (dialog kind 9) and the two Parametric Color dialogs
// (kinds 10 and 11) over their engine records.
//
// The Parameter dialog edits a name, a value and, for a new parameter, its
// unit; editing an existing one it shows no unit choice, is shorter by the
// unit group and opens with the value selected. The Parametric Color
// dialogs choose the colour form, the range and its repetition; the
// one-value dialog draws a colour ramp for each repetition mode and labels
// the range under the ramps as it is typed. Their options are saved into
// the record as they change, without reporting a half-typed number.
#pragma once

#include "dialogs/trv_dialog_qt.h"

#include <QFont>

class CParameterDialog : public CTRVDialog {
  DECLARE_DYNAMIC(CParameterDialog)

 public:
  explicit CParameterDialog(void* record);

  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  bool ExchangeSavedPosition(bool store, DlgPoint* point) override;

  // The unit static follows the clicked unit radio.
  void OnUnits(unsigned id);

 private:
  void ShowUnitOf(int32_t unit);
};

class CParamColorDialog : public CTRVDialog {
  DECLARE_DYNAMIC(CParamColorDialog)

 public:
  explicit CParamColorDialog(void* record) : CParamColorDialog(record, false) {}

  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  void UpdateControls() override;
  bool ExchangeSavedPosition(bool store, DlgPoint* point) override;
  int32_t OnEditValueChanged() override;

  // Saves the controls into the record without reporting invalid numbers.
  void OnOptionChanged();
  // Paints the ramp of a sample button's repetition mode over its client
  // area.
  using CTRVDialog::OnDrawItem;
  void OnDrawItem(unsigned id, QWidget* widget);
  bool IsThreeValues() const { return m_three; }

 protected:
  // One value (the ramps) or three.
  CParamColorDialog(void* record, bool threeValues);
  QWidget* CreateControl(const DlgControl& control, QWidget* parent) override;

 private:
  void CopyRangeText(unsigned edit);

  bool m_three;
  QFont m_rangeFont;
};

// The three-value dialog: the same options without the ramps.
class CParamColor3Dialog : public CParamColorDialog {
  DECLARE_DYNAMIC(CParamColor3Dialog)

 public:
  explicit CParamColor3Dialog(void* record) : CParamColorDialog(record, true) {}
};

int32_t ParameterDialog_Run(void* record, int32_t helpTopic);
int32_t ParamColorDialog_Run(int32_t kind, void* record, int32_t helpTopic);
