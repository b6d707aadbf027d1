// The New Tool dialog: the name of a tool made from the selection, and a
// check box that shows or hides the script view (which already shows the
// new tool) at once, whichever button closes the dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dialogs/trv_dialog_qt.h"

class CNewToolDialog : public CTRVDialog {
  DECLARE_DYNAMIC(CNewToolDialog)

 public:
  enum : unsigned {
    kName = 1059,
    kNameLabel = 1060,
    kScriptView = 1362,
  };
  // A name holds at most `capacity` - 1 bytes.
  explicit CNewToolDialog(size_t capacity);

  std::string m_name;  // 1253 bytes; OK stores the edit's text here

  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnOK() override;
  void OnScriptViewCheck();

 private:
  size_t m_capacity;
};

// Runs the dialog on the name in the buffer (in and out, `capacity` bytes
// with the terminator): 1 on OK with the new name, 0 on Cancel with the
// buffer as it was.
int32_t NewToolDialog_Ask(char* buffer, size_t capacity);
