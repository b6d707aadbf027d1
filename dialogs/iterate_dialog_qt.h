// The Iterate dialog (dialog kind 13) over the Iterate command's record:
// the map table of pre-images and their images under each map (a click on
// a cell makes it current), the prompt, the Display and Structure menus
// and the keys, each turned into a command of the model followed by a
// save and apply; picking in the sketch stays on. The table is laid out by
// the model; the dialog grows when the table outgrows it.
#pragma once

#include "dialogs/trv_dialog_qt.h"
#include "engine/commands/iter_command.h"

class CIterateDialog : public CTRVDialog {
  DECLARE_DYNAMIC(CIterateDialog)

 public:
  CIterateDialog(IterateRecord* record, HostApplyCallback apply);
  IterateRecord* Record() const { return static_cast<IterateRecord*>(m_record); }

  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool PreTranslateMessage(fw::MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;
  bool ExchangeSavedPosition(bool store, DlgPoint* point) override;

  // A model command, then the record saved and applied.
  void RunCommand(int32_t command);
  void OnDisplayMenu();
  void OnStructureMenu();
  // A click on the table at a point of the table control.
  void OnMapList(int x, int y);
  // Lays the table out; enlarges the dialog when the control is too small
  // (answers false then: the table is drawn after the resize).
  bool FitTable();

 protected:
  QWidget* CreateControl(const DlgControl& control, QWidget* parent) override;
};

int32_t IterateDialog_Run(void* record, HostApplyCallback apply, int32_t helpTopic);
