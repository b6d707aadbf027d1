// Undo item types whose bodies belong to modules not written yet (merging
// and splitting points, captions and merged texts, plot domains, grids,
// plotted points, function edits, object states), and the calls
// of the Undo command into the caption editor and the label texts. Each
// stand-in has the form of its slot in UndoItemTable and does nothing: no
// such item is written until its module exists. The module that owns an
// item type replaces its stand-in here. The merge items (3, 4, 25, 28) are
// built: engine/merge_replay.cpp defines them.
#pragma once

#include <cstdint>

struct SketchObject;
struct TextEditor;

// Replays (undo: 1 backwards, 0 forwards); 0, or an ErrorCode.
int32_t Merge_ReplayPointsItem(int undo, const uint8_t* item);       // 3, with a following 25
int32_t Merge_ReplayPointToPathItem(int undo, const uint8_t* item);  // 4
int32_t Caption_SwapHiddenFlags(int undo, const uint8_t* item);      // 5 and 8
int32_t Split_ReplayPointItem(int undo, const uint8_t* item);        // 6
int32_t Split_ReplayFromParentsItem(int undo, const uint8_t* item);  // 7
int32_t Locus_SwapDomainItem(int undo, const uint8_t* item);         // 11
int32_t Grid_SwapFormUndo(int undo, const uint8_t* item);            // 12 to 14
int32_t Caption_SwapTextChange(int undo, const uint8_t* item);       // 15
int32_t Func_ApplyRedefineRecord(int undo, const uint8_t* item);     // 16
int32_t Coord_SwapPlottedPointUndo(int undo, const uint8_t* item);   // 17
int32_t Undo_SwapStates(int undo, const uint8_t* item);              // 18 and 21, with 22 to 24
int32_t Caption_SwapWidthChange(int undo, const uint8_t* item);      // 20
int32_t Merge_ReplayFlipsItem(int undo, const uint8_t* item);        // 28

// What items own (redoSide: the group is undone).
void Merge_DestroyMergedItem(const uint8_t* item, int redoSide);    // 3
void Split_FreeCopiesItem(const uint8_t* item, int redoSide);       // 6
void Split_FreeFromParentsItem(const uint8_t* item, int redoSide);  // 7
void Caption_FreeTextChange(const uint8_t* item, int redoSide);     // 15
void Func_FreeRedefineRecord(const uint8_t* item, int redoSide);    // 16
void Merge_FreeParentListsItem(const uint8_t* item, int redoSide);  // 25

// The open caption editor undoes or redoes its own typing.
void TextEd_UndoRedo(TextEditor* editor, int undo);
// A label whose text was produced for a state of the object (2 or 4) gets
// it produced again for that state when the object comes back.
void Label_FormatTypeAndLabel(SketchObject* object, int32_t flags, int32_t state, char* buffer);
// An object with value parts in its texts has them rebuilt when it comes
// back into the sketch.
void Undo_RefreshValueTexts(SketchObject* object);
