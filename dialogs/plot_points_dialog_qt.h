// The Plot Points dialog (dialog kind 7) over the Plot Points record of the
// Graph command: the coordinate form, two numeric entries for (x, y) or
// (r, θ), and Plot, which plots the typed point through the apply callback
// and empties the entries for the next one while the dialog stays open.
// Done closes it. Enter plots while both entries hold numbers, else closes.
#pragma once

#include "dialogs/trv_dialog_qt.h"
#include "engine/commands/plot_points.h"

class CPlotPointsDialog : public CTRVDialog {
  DECLARE_DYNAMIC(CPlotPointsDialog)

 public:
  CPlotPointsDialog(PlotPointsRecord* record, HostApplyCallback apply);
  PlotPointsRecord* Record() const { return static_cast<PlotPointsRecord*>(m_record); }

  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int32_t OnEditValueChanged() override;
  bool ExchangeSavedPosition(bool store, DlgPoint* point) override;

  void OnCoordinateForm();
  void OnPlot();
  // Plot is enabled and default only while both entries hold valid numbers;
  // its caption says whether a point is being edited.
  void UpdatePlotButton();

 private:
  bool m_polar = false;
};

int32_t PlotPointsDialog_Run(void* record, HostApplyCallback apply, int32_t helpTopic);
