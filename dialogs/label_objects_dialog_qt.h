// The Label Multiple Objects dialog (dialog kind 17) over the record of the
// Label command for several objects: the first label typed in the edit, an
// example of the first labels of its sequence, and the check box that shows
// every selected object's label (disabled when all show theirs already).
// Every change of the text is saved and applied; the apply enables OK for a
// text that is not blank. No picking.
#pragma once

#include "dialogs/markup_display_qt.h"
#include "dialogs/trv_dialog_qt.h"
#include "engine/commands/relabel.h"

class CLabelObjectsDialog : public CTRVDialog {
  DECLARE_DYNAMIC(CLabelObjectsDialog)

 public:
  CLabelObjectsDialog(RelabelRecord* record, HostApplyCallback apply);
  RelabelRecord* Record() const { return static_cast<RelabelRecord*>(m_record); }

  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  bool ExchangeSavedPosition(bool store, DlgPoint* point) override;

  void OnChangeLabel();
  CMarkupDisplay* Example() const;

 protected:
  QWidget* CreateControl(const DlgControl& control, QWidget* parent) override;
};

int32_t LabelObjectsDialog_Run(void* record, HostApplyCallback apply, int32_t helpTopic);
