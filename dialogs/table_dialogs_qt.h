// The dialogs of the table commands: Add Table Data (dialog kind 14; one
// entry now, or a number of entries collected at an interval), Remove Table
// Data (kind 15; the last entry or all of them) and Plot Table Data (kind
// 16; the two columns, each chosen from a menu of the table's headers, and
// the coordinate form, with the pair shown as it will be plotted).
#pragma once

#include "dialogs/markup_display_qt.h"
#include "dialogs/trv_dialog_qt.h"
#include "engine/commands/table_commands.h"

class CAddTableDataDialog : public CTRVDialog {
  DECLARE_DYNAMIC(CAddTableDataDialog)

 public:
  CAddTableDataDialog(unsigned templateId, void* record);
  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  bool ExchangeSavedPosition(bool store, DlgPoint* point) override;
  // A radio of the choice clicked: it is selected and the record saved.
  void OnModeRadio(unsigned id);
  virtual void SetMode(unsigned id);

 protected:
  QWidget* CreateControl(const DlgControl& control, QWidget* parent) override;
};

class CRemoveTableDataDialog : public CAddTableDataDialog {
  DECLARE_DYNAMIC(CRemoveTableDataDialog)

 public:
  explicit CRemoveTableDataDialog(RemoveTableRecord* record);
  void DoDataExchange(CDataExchange* dx) override;
  bool ExchangeSavedPosition(bool store, DlgPoint* point) override;
  void SetMode(unsigned id) override;
};

class CPlotTableDialog : public CTRVDialog {
  DECLARE_DYNAMIC(CPlotTableDialog)

 public:
  explicit CPlotTableDialog(PlotTableRecord* record);
  PlotTableRecord* Record() const { return static_cast<PlotTableRecord*>(m_record); }
  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  bool ExchangeSavedPosition(bool store, DlgPoint* point) override;

  // The column buttons' captions: x and y, or r and θ in polar form.
  void SetColumnCaptions();
  // The menu of a column button (field 0 for x, 1 for y): its caption
  // greyed, then one item per column, greyed when it holds no number and
  // checked for the current one. Its trees belong to the caller.
  void BuildColumnMenu(int32_t field, CMarkupMenu* menu);
  // What choosing entry `entry` of that menu does: a new column becomes the
  // field's and the sample shows the pair again.
  void ChooseColumn(int32_t field, unsigned entry);
  void OnColumnMenu(int32_t field);
  // The sample: the pair as it will be plotted.
  void RefreshSample();

 protected:
  QWidget* CreateControl(const DlgControl& control, QWidget* parent) override;
};

int32_t TableDialogs_Run(int32_t kind, void* record, int32_t helpTopic);
