// Label Multiple Objects: the selected objects labelled in a sequence from a
// first label the user types ("A", "B", "C" ...; "A9", "A10" ...; "P[1]",
// "P[2]" ...), the dialog's record and live check, and its example caption.
//
// Rules:
// - The working string is "=" prefix "{...}" suffix; the prefix ends with
//   the counter that advances. A first label is cut to 75 characters.
// - Labels given that the automatic sequence would have given advance its
//   counters; any other label leaves them as they were.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bound_field.h"

struct MarkupNode;

constexpr int32_t kDialogLabelMultiple = 17;
constexpr int32_t kHelpLabelMultiple = 49;
constexpr size_t kRelabelMaxLabel = 75;
constexpr size_t kRelabelBufferSize = 256;

enum : int32_t {
  kRelabelFieldOk = 0,     // flags bit 0: OK enabled
  kRelabelFieldLabel = 1,  // value.p: the label buffer (256 bytes)
  kRelabelFieldShow = 2,   // show the labels; hidden when all show theirs
  kRelabelFieldCount = 3,
};
struct RelabelRecord {
  BoundField fields[kRelabelFieldCount];
};

// Executor: labels the selection through the dialog.
int32_t Relabel_LabelSelection();
// One label from the working string, which advances (prepared first when it
// is a plain first label).
std::string Relabel_NextLabel(std::string* working);
// The example of the first five labels, or null on a parse failure.
MarkupNode* Relabel_MakeSampleCaption(const char* label);
// The dialog's apply: 1 when the typed label changed (OK enabled by it).
int32_t Relabel_LiveApply(void* record);
