/*
 * Runs the dialog in which one label is typed for several objects while a sample caption follows
 * the typing. A change in the edit goes from OnCommand through OnChangeLabel to
 * UpdateRecord(true). DoDataExchange moves the text into the record's buffer on a save, and
 * otherwise refreshes the edit, check box, sample and OK button from the record.
 */
#include "dialogs/label_objects_dialog_qt.h"

#include <cstring>

#include "platform/qt_text_qt.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace fw;

namespace {

DlgSavedPosition g_labelObjectsPosition = {0, 0, 0};

constexpr unsigned kIdLabel = 1252;
constexpr unsigned kIdExample = 1379;
constexpr unsigned kIdShowLabels = 1159;

}  // namespace

IMPLEMENT_DYNAMIC(CLabelObjectsDialog, CTRVDialog)

CLabelObjectsDialog::CLabelObjectsDialog(RelabelRecord* record, HostApplyCallback apply)
    : CTRVDialog(kDlgTemplateLabelObjects, record, apply, false) {}

bool CLabelObjectsDialog::ExchangeSavedPosition(bool store, DlgPoint* point) {
  return ExchangeIn(g_labelObjectsPosition, store, point);
}

QWidget* CLabelObjectsDialog::CreateControl(const DlgControl& control, QWidget* parent) {
  if (control.id == kIdExample) {
    auto* display = new CMarkupDisplay(parent);
    // The sample is for viewing only, so the Tab key passes it by.
    display->setFocusPolicy(Qt::NoFocus);
    return display;
  }
  QWidget* widget = CTRVDialog::CreateControl(control, parent);
  // The buffer holds 255 bytes and its end.
  if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && control.id == kIdLabel) {
    // Code page 1253 has one byte per character, so a limit in characters also limits the bytes
    // stored.
    edit->setMaxLength(static_cast<int>(kRelabelBufferSize) - 1);
  }
  return widget;
}

CMarkupDisplay* CLabelObjectsDialog::Example() const {
  return dynamic_cast<CMarkupDisplay*>(GetDlgItemWidget(kIdExample));
}

bool CLabelObjectsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam != 0 && HighWord(wParam) == EN_CHANGE && LowWord(wParam) == kIdLabel) {
    OnChangeLabel();
    return true;
  }
  return CTRVDialog::OnCommand(wParam, lParam);
}

void CLabelObjectsDialog::OnChangeLabel() {
  UpdateRecord(true);
}

void CLabelObjectsDialog::DoDataExchange(CDataExchange* dx) {
  BoundField* f = Record()->fields;
  auto* buffer = static_cast<char*>(f[kRelabelFieldLabel].value.p);
  // The text lives in a buffer the record points to; without it there is nothing to load or save.
  if (!buffer) return;
  // Read in both directions: a save stores it, a refresh compares it with the buffer.
  const std::string typed = Cp1253_FromQString(GetDlgItemText(kIdLabel));
  BoundField& show = f[kRelabelFieldShow];
  if (dx->m_bSaveAndValidate) {
    std::strncpy(buffer, typed.c_str(), kRelabelBufferSize - 1);
    // strncpy writes no terminator when the text fills the whole count, so the last byte is set by
    // hand.
    buffer[kRelabelBufferSize - 1] = 0;
    // A hidden or disabled check box says nothing about the user's choice, so the recorded value
    // is kept.
    if ((show.flags & kFieldShown) && (show.flags & kFieldEnabled)) {
      show.value.i = IsDlgButtonChecked(kIdShowLabels) == 1 ? 1 : 0;
    }
    return;
  }
  // Set only when it differs, so the caret stays where the user types.
  if (typed != buffer) SetDlgItemText(kIdLabel, Cp1253_ToQString(buffer));
  const bool shown = (show.flags & kFieldShown) != 0;
  ShowControl(kIdShowLabels, shown);
  if (shown) {
    CheckDlgButton(kIdShowLabels, show.value.i == 1 ? 1 : 0);
    EnableControl(kIdShowLabels, (show.flags & kFieldEnabled) != 0);
  }
  if (CMarkupDisplay* example = Example()) example->SetMarkup(Relabel_MakeSampleCaption(buffer));
  EnableControl(IDOK, (f[kRelabelFieldOk].flags & kFieldEnabled) != 0);
}

int32_t LabelObjectsDialog_Run(void* record, HostApplyCallback apply, int32_t helpTopic) {
  CLabelObjectsDialog dialog(static_cast<RelabelRecord*>(record), apply);
  dialog.SetHelpId(helpTopic);
  return dialog.DoModal() == IDOK ? 1 : 0;
}
