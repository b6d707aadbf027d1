// The Translate, Rotate and Dilate dialogs over the current sketch's
// transformation fields: fixed numbers in numeric entries or items marked in
// the sketch (shown in displays), a preview through the apply callback on
// every change, and OK that saves the fields for the command. The three
// share one remembered position. The desktop's Host_RunDialog forwards
// dialog kinds 0, 1 and 2 to XformDialog_Run.
#pragma once

#include "dialogs/markup_display_qt.h"
#include "dialogs/trv_dialog_qt.h"
#include "engine/model/xform_defaults.h"

class CXformDialog : public CTRVDialog {
  DECLARE_DYNAMIC(CXformDialog)

 public:
  CXformDialog(unsigned templateId, XformParamBlock* block, HostApplyCallback apply);
  XformParamBlock* Block() const { return static_cast<XformParamBlock*>(m_record); }
  bool ExchangeSavedPosition(bool store, DlgPoint* point) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  // A radio of the form or a source: save (and preview), then show the
  // controls of the new choice.
  void OnOptionRadio();
  CMarkupDisplay* Display(unsigned id) const;
  // The display's caption of a marked item (kXformItem*); answers whether
  // it has one.
  bool SetDisplay(unsigned id, int32_t kind);

 protected:
  QWidget* CreateControl(const DlgControl& control, QWidget* parent) override;
  // Reads a visible numeric entry into a field; a failure fails dx.
  bool ReadNumber(CDataExchange* dx, unsigned id, int32_t field);
  void ShowNumber(unsigned id, int32_t field);
  bool IsRadioId(unsigned id) const;
  unsigned m_firstRadio = 0;
  unsigned m_lastRadio = 0;
  unsigned m_firstRadio2 = 0;
  unsigned m_lastRadio2 = 0;
};

class CTranslateDialog : public CXformDialog {
 public:
  CTranslateDialog(XformParamBlock* block, HostApplyCallback apply);
  void UpdateControls() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CRotateDialog : public CXformDialog {
 public:
  CRotateDialog(XformParamBlock* block, HostApplyCallback apply);
  void UpdateControls() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class CDilateDialog : public CXformDialog {
 public:
  CDilateDialog(XformParamBlock* block, HostApplyCallback apply);
  void UpdateControls() override;
  void DoDataExchange(CDataExchange* dx) override;
};

// Dialog kinds 0 Translate, 1 Rotate, 2 Dilate over the sketch's fields;
// 1 when closed with OK, else 0 (also for another kind).
int32_t XformDialog_Run(int32_t kind, void* record, HostApplyCallback apply, int32_t helpTopic);
