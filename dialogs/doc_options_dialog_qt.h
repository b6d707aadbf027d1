// The Document Options dialog (dialog kind 12): one list for the active
// document's pages or its custom tools, switched by two radio buttons, with
// the selected entry's name, Add, Remove and the view's option (page tabs,
// or the script view). Entries are reordered by dragging them in the list.
// While the shown page has link buttons whose target page is gone, a group
// at the bottom says so and selects them; without it the window ends above
// the group.
// The changes themselves are the engine side's (interact/doc_options.h).
#pragma once

#include "dialogs/trv_dialog_qt.h"

struct DocContainer;

class CDocOptionsDialog : public CTRVDialog {
  DECLARE_DYNAMIC(CDocOptionsDialog)

 public:
  enum : unsigned {
    kPages = 1273,
    kTools = 1272,
    kNameLabel = 1274,
    kName = 1154,
    kList = 1181,
    kAdd = 1177,
    kRemove = 1178,
    kOption = 1159,
    kNoTools = 1278,
    kBrokenLinksGroup = 1202,
    kBrokenLinksText = 1201,
    kSelectBrokenLinks = 1200,
  };
  explicit CDocOptionsDialog(int32_t* record);

  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnOK() override;

  void SetMode(bool pages);
  void FillList(int index);
  void RefreshControls();
  void CommitName(int index);
  // Moves the entry at `from` to `to`, as a drop in the list does.
  void MoveEntry(int from, int to);
  // The Add menu of the pages view: a blank page, or a copy of a page of
  // this or another open document (or all pages of one); answers the
  // command chosen (0 none).
  unsigned OnAddMenu();
  bool ShowingPages() const { return m_pages; }
  int Selection() const;

 private:
  void SetModeCaptions();
  DocContainer* Container() const;

  int32_t* m_record;
  bool m_pages = true;
  int m_toolSelection = 0;
  bool m_guard = false;
  bool m_filling = false;
};

int32_t DocOptionsDialog_Run(void* record, int32_t helpTopic);
