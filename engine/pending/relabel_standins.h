// The Label Multiple Objects command; its dialog is not written yet.
#pragma once

#include <cstdint>

// Labels the selected objects in a sequence.
int32_t Relabel_LabelSelection();
