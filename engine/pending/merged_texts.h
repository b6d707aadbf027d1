// Merged texts (texts merged to a point or to each other) and their
// Merge/Split commands, which are not written yet: a merged text computes
// as missing, and the commands only note their calls.
#pragma once

#include <cstdint>

struct SketchObject;

void Merged_ComputeAtPoint(SketchObject* object, SketchObject** parents);
void Merged_ComputeText(SketchObject* object, SketchObject** parents);
// Undo items of merged texts (5 and 8).
int32_t Caption_SwapHiddenFlags(int undo, const uint8_t* item);
// Executor: splits the selected merged text.
int32_t Text_SplitMergedCommand(int32_t argument);
// Executor: merges texts (0) or a text into a point (1).
int32_t Text_MergeCommand(int32_t argument);
// Asks whether to split the merged text.
void Caption_ConfirmSplitText(SketchObject* object);
