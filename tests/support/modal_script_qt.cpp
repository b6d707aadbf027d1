#include "tests/support/modal_script_qt.h"

#include <gtest/gtest.h>

ScriptedModal::ScriptedModal() : m_previous(fw::GetModalResponder()) {
  fw::SetModalResponder(this);
}

ScriptedModal::~ScriptedModal() {
  fw::SetModalResponder(m_previous);
}

bool ScriptedModal::AnswerDialog(fw::CDialog& dialog, int& result) {
  if (passDialogs) return false;
  dialogs.emplace_back(dialog.GetRuntimeClass()->m_lpszClassName);
  if (onDialog) onDialog(dialog);
  if (dialogAnswers.empty()) {
    ADD_FAILURE() << "no scripted answer for dialog " << dialogs.back();
    result = fw::IDCANCEL;
    return true;
  }
  result = dialogAnswers.front();
  dialogAnswers.pop_front();
  return true;
}

bool ScriptedModal::AnswerMessageBox(const QString& text, const QString& caption, unsigned type,
                                     int& result) {
  if (passMessageBoxes) return false;
  messageBoxes.push_back({text, caption, type});
  if (messageBoxAnswers.empty()) {
    ADD_FAILURE() << "no scripted answer for message box: " << text.toStdString();
    result = (type & fw::MB_TYPEMASK) == fw::MB_OK ? fw::IDOK : fw::IDCANCEL;
    return true;
  }
  result = messageBoxAnswers.front();
  messageBoxAnswers.pop_front();
  return true;
}

bool ScriptedModal::AnswerFileDialog(fw::CFileDialog& dialog, int& result) {
  if (passFileDialogs) return false;
  const fw::OPENFILENAME& ofn = dialog.m_ofn;
  fileDialogs.push_back({dialog.m_bOpenFileDialog, ofn.Flags, ofn.filters, ofn.nFilterIndex,
                         ofn.lpstrDefExt, ofn.lpstrFile, ofn.lpstrTitle});
  if (fileAnswers.empty()) {
    ADD_FAILURE() << "no scripted answer for a file dialog";
    result = fw::IDCANCEL;
    return true;
  }
  const FileAnswer answer = fileAnswers.front();
  fileAnswers.pop_front();
  result = answer.result;
  if (answer.result == fw::IDOK)
    dialog.SetResult(answer.paths, answer.filterIndex ? answer.filterIndex : ofn.nFilterIndex);
  return true;
}

bool ScriptedModal::AnswerColorDialog(fw::CColorDialog& dialog, int& result) {
  if (passColorDialogs) return false;
  if (colorAnswers.empty()) {
    ADD_FAILURE() << "no scripted answer for the colour chooser";
    result = fw::IDCANCEL;
    return true;
  }
  result = colorAnswers.front().first;
  if (result == fw::IDOK) dialog.m_cc.rgbResult = colorAnswers.front().second;
  colorAnswers.pop_front();
  return true;
}

bool ScriptedModal::AnswerPrintDialog(fw::CPrintDialog& dialog, int& result) {
  if (passPrintDialogs) return false;
  printDialogs.push_back(
      {dialog.m_pd.nMinPage, dialog.m_pd.nMaxPage, dialog.m_pd.nFromPage, dialog.m_pd.nToPage});
  if (printAnswers.empty()) {
    ADD_FAILURE() << "no scripted answer for the print dialog";
    result = fw::IDCANCEL;
    return true;
  }
  const PrintAnswer answer = printAnswers.front();
  printAnswers.pop_front();
  result = answer.result;
  if (answer.result == fw::IDOK && answer.from != 0) {
    dialog.m_pd.Flags |= fw::PD_PAGENUMS;
    dialog.m_pd.nFromPage = answer.from;
    dialog.m_pd.nToPage = answer.to;
  }
  return true;
}

bool ScriptedModal::AnswerTrackPopup(fw::CMenu& menu, unsigned flags, fw::CPoint point,
                                     unsigned& chosen) {
  if (passPopups) return false;
  popups.push_back({flags, point, menu.GetMenuItemCount()});
  if (onPopup) onPopup(menu);
  if (popupAnswers.empty()) {
    ADD_FAILURE() << "no scripted answer for a popup menu";
    chosen = 0;
    return true;
  }
  chosen = popupAnswers.front();
  popupAnswers.pop_front();
  return true;
}
