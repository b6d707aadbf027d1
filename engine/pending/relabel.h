// The Label Multiple Objects dialog.
#pragma once

#include <cstdint>

// The Label Multiple Objects command; its dialog is not written yet.
// Labels the selected objects in a sequence.
int32_t Relabel_LabelSelection();
