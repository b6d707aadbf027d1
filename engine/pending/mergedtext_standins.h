// The Merge/Split command's text forms; merged texts are not written yet.
#pragma once

#include <cstdint>

// Executor: splits the selected merged text.
int32_t Text_SplitMergedCommand(int32_t argument);
// Executor: merges texts (0) or a text into a point (1).
int32_t Text_MergeCommand(int32_t argument);
