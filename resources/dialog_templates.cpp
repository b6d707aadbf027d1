// The dialog templates. Controls that stand "in the same place" overlap on
// purpose: the dialog shows one of them at a time.
#include "resources/dialog_templates.h"

#include <iterator>

namespace {

constexpr uint32_t G = kDlgStyleGroup;
constexpr uint32_t T = kDlgStyleTabStop;
constexpr const char* kFace = "Sans Serif";

// The alert box: the message grows the box; OK and Yes share the right-hand
// place, No and Cancel the middle, Help the left.
// clang-format off
const DlgControl kAlertControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {1077,  kDlgStatic,        G,     8,   8,   204, 34,  "Το μήνυμα πηγαίνει εδώ"},
    {1,     kDlgDefPushButton, G | T, 166, 50,  48,  14,  "&OK"},
    {6,     kDlgPushButton,    T,     166, 50,  48,  14,  "Να&ι"},
    {7,     kDlgPushButton,    T,     62,  50,  48,  14,  "&Όχι"},
    {2,     kDlgPushButton,    T,     114, 50,  48,  14,  "&Άκυρο"},
    {57670, kDlgPushButton,    T,     8,   50,  48,  14,  "&Βοήθεια"},
};

// The progress window: the bar on top, Cancel under it; without Cancel the
// window loses the button's row.
const DlgControl kProgressControls[] = {
    // id     kind               style  x    y    cx   cy   text
    {1205,  kDlgProgressBar,   0,     8,   7,   184, 10,  ""},
    {2,     kDlgPushButton,    G | T, 75,  22,  50,  14,  "Άκυρο"},
};
// clang-format on

const DlgTemplate kTemplates[] = {
    {kDlgTemplateAlert, 0, 220, 72, kFace, 8, "", kAlertControls,
     static_cast<int32_t>(std::size(kAlertControls))},
    {kDlgTemplateProgress, 0, 200, 42, kFace, 8, "", kProgressControls,
     static_cast<int32_t>(std::size(kProgressControls))},
};

}  // namespace

const DlgTemplate* Res_FindDialogTemplate(uint16_t id) {
  for (const DlgTemplate& t : kTemplates) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

const DlgTemplate* Res_DialogTemplates(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kTemplates));
  return kTemplates;
}
