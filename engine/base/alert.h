// Alerts: the table that turns an ErrorCode into what the user sees, and the
// two calls through which every code reaches the user.
#pragma once

#include <cstdint>

#include "engine/base/codes.h"

// One row: title and message are items of string group 9, the help topic an
// item of group 21 (0 none); okButton chooses an OK button (1) or a Cancel
// button in its place (0).
struct AlertRow {
  int32_t code;
  uint16_t titleItem;
  uint16_t messageItem;
  int32_t helpTopic;
  int32_t okButton;
};

constexpr int32_t kAlertRowCount = 83;
extern const AlertRow kAlertTable[kAlertRowCount];

// The row of a code; codes not in the table get the general error row
// (title 6, message 7, no help, Cancel). Null for 0 and 104, which show
// nothing.
const AlertRow* Alert_Find(int32_t code);

// Shows the alert of a code (nothing for 0 and 104).
void Alert_Show(int32_t code, int32_t allowIdle);
// Asks with the alert's texts, OK/Cancel when okCancel is set, else Yes/No;
// 1 for OK or Yes, else 0. Code 0 answers 1 and 104 answers 0 without asking.
int32_t Alert_Ask(int32_t code, int32_t okCancel, int32_t allowIdle);
