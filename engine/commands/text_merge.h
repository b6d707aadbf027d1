// The Merge Text, Merge Text to Point and Split commands of texts: making a
// merged text of the selected texts and values (text/merged_texts.h) and
// hiding what it shows, attaching a text to a point, splitting either back
// into its parts, and their undo items (5 and 8).
//
// Rules:
// - A merge or split is one change group; when the group cannot be had,
//   nothing changes.
// - The parts a merged text shows are hidden by the system (state 4) and
//   shown again when it is split. A template the text was made from is
//   hidden with them and stays hidden (only undoing the merge shows it).
//
// Undo items 5 (texts merged) and 8 (texts split), P the size of a pointer:
// pairs of
//
// | offset | size | field                                            |
// |--------|------|--------------------------------------------------|
// | 0      | P    | the object                                       |
// | P      | 4    | the hidden state the next replay gives it        |
#pragma once

#include <cstdint>

struct SketchObject;

constexpr int32_t kAlertSplitMergedText = 122;
constexpr int32_t kAlertSplitFromPoint = 123;
constexpr int32_t kAlertSplitTemplateText = 124;
constexpr int32_t kAlertTemplateLost = 125;

// Executor of Merge Text (0: the selected objects into one merged text) and
// Merge Text to Point (1: the newest selected text onto the newest selected
// point). 0; 101 when nothing was made (a beep when a template text cannot
// be read back); 100 when out of memory.
int32_t Cmd_MergeText(int32_t toPoint);
// A text merged to the point: it shows the text in the text's caption
// style, centred on the point; the text is hidden. Recorded for undo and
// selected. Null when it cannot be made.
SketchObject* Merged_CreateAtPoint(SketchObject* text, SketchObject* point);

// Executor of Split on the newest selected merged text (a template-made
// one asks first whether its template may be lost). 0, or 101 when nothing
// was split.
int32_t Caption_SplitSelected(int32_t argument);
// What trying to edit a merged text does: asks whether to split it, and
// splits it on Yes.
void Caption_ConfirmSplitText(SketchObject* object);
// Deletes the merged text (hides it while something is built on it) and
// shows its parts again, as one change. 0, or 100 when out of memory.
int32_t Caption_SplitText(SketchObject* object);

// Replay of items 5 and 8 in both directions: each object takes the item's
// state, the item keeps the one it had; when the parts are shown again they
// are selected.
int32_t Caption_SwapHiddenFlags(int undo, const uint8_t* item);
