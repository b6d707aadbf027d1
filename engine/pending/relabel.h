// The Label Multiple Objects dialog.
#pragma once

#include <cstdint>

// The Label Multiple Objects command; its dialog is not written yet.
// Labels the selected objects in a sequence.
int32_t Relabel_LabelSelection();

// The example caption of the Label Multiple dialog for its first label;
// the dialog is not written yet: none.
struct MarkupNode;
MarkupNode* Relabel_MakeSampleCaption(const char* label);
