/*
 * Asks for a tool name and lets the user toggle the script view meanwhile. NewToolDialog_Ask
 * copies the caller's buffer into m_name, OnInitDialog shows it, OnOK reads it back cut to the
 * capacity, and only an OK result is written to the buffer.
 */
#include "dialogs/new_tool_dialog_qt.h"

#include <QCheckBox>
#include <QLineEdit>
#include <cstring>

#include "platform/host.h"
#include "platform/qt_text_qt.h"
#include "resources/dialog_templates.h"

using namespace fw;

IMPLEMENT_DYNAMIC(CNewToolDialog, CTRVDialog)

CNewToolDialog::CNewToolDialog(size_t capacity)
    : CTRVDialog(Res_FindDialogTemplate(kDlgTemplateNewTool)),
      m_capacity(capacity > 0 ? capacity : 1) {}

bool CNewToolDialog::OnInitDialog() {
  const bool result = CTRVDialog::OnInitDialog();
  // One byte is kept for the terminator: a capacity of 32 allows 31 characters.
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(kName))) {
    // Every character of the program's texts is one byte of the name.
    edit->setMaxLength(static_cast<int>(m_capacity - 1));
    edit->setText(Cp1253_ToQString(m_name));
    edit->selectAll();
  }
  if (auto* box = qobject_cast<QCheckBox*>(GetDlgItemWidget(kScriptView))) {
    box->setChecked(Host_IsScriptViewVisible() != 0);
  }
  return result;
}

bool CNewToolDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Handled at the click, not at OK, so Cancel does not undo it.
  if (LowWord(wParam) == kScriptView && HighWord(wParam) == BN_CLICKED) {
    OnScriptViewCheck();
    return true;
  }
  return CTRVDialog::OnCommand(wParam, lParam);
}

void CNewToolDialog::OnScriptViewCheck() {
  auto* box = qobject_cast<QCheckBox*>(GetDlgItemWidget(kScriptView));
  if (box) Host_ShowScriptView(box->isChecked() ? 1 : 0);
}

void CNewToolDialog::OnOK() {
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(kName))) {
    m_name = Cp1253_FromQString(edit->text());
    if (m_name.size() > m_capacity - 1) m_name.resize(m_capacity - 1);
  }
  CTRVDialog::OnOK();
}

int32_t NewToolDialog_Ask(char* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return 0;
  CNewToolDialog dialog(capacity);
  dialog.m_name = buffer;
  if (dialog.DoModal() != IDOK) return 0;
  // Fits with its terminator, because OnOK limits the name to capacity - 1 bytes.
  std::memcpy(buffer, dialog.m_name.c_str(), dialog.m_name.size() + 1);
  return 1;
}
