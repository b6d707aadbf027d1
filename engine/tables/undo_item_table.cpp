// The item types of change groups: the table through which groups dispatch
// on item types, replaying and freeing them.
#include "engine/commands/func_redefine.h"
#include "engine/commands/grid_form.h"
#include "engine/commands/locus_commands.h"
#include "engine/commands/merge.h"
#include "engine/commands/plot_points.h"
#include "engine/commands/split.h"
#include "engine/commands/table_commands.h"
#include "engine/commands/text_merge.h"
#include "engine/doc/undo_items.h"
#include "engine/doc/undo_states.h"
#include "engine/kinds/picture.h"
#include "engine/sketch/undo.h"
#include "text/captions.h"

// Types 22 to 24 are read by the object-state item before them, 25 by the
// merge item before it; 29 to 31 frame the group.
// {replay, free}
const UndoItemOps UndoItemTable[kUndoItemTypeCount] = {
    {nullptr, nullptr},                                        // kUndoItemNone
    {Undo_ReplayCreated, Undo_FreeCreated},                    // kUndoItemCreated
    {Undo_ReplayDeleted, Undo_FreeDeleted},                    // kUndoItemDeleted
    {Merge_ReplayPointsItem, Merge_DestroyMergedItem},         // kUndoItemMergedPoints
    {Merge_ReplayPointToPathItem, nullptr},                    // kUndoItemMergedToPath
    {Caption_SwapHiddenFlags, nullptr},                        // kUndoItemTextsMerged
    {Split_ReplayPointItem, Split_FreeCopiesItem},             // kUndoItemSplitPoint
    {Split_ReplayFromParentsItem, Split_FreeFromParentsItem},  // kUndoItemSplitFromParents
    {Caption_SwapHiddenFlags, nullptr},                        // kUndoItemTextsSplit
    {Undo_ReplayHidden, nullptr},                              // kUndoItemHidden
    {Undo_ReplayShown, nullptr},                               // kUndoItemShown
    {Locus_SwapDomainItem, nullptr},                           // kUndoItemPlotDomain
    {Grid_SwapFormUndo, nullptr},                              // kUndoItemPolarGrid
    {Grid_SwapFormUndo, nullptr},                              // kUndoItemSquareGrid
    {Grid_SwapFormUndo, nullptr},                              // kUndoItemRectGrid
    {Caption_SwapTextChange, Caption_FreeTextChange},          // kUndoItemCaptionText
    {Func_ApplyRedefineRecord, Func_FreeRedefineRecord},       // kUndoItemFunctionEdit
    {Coord_SwapPlottedPointUndo, nullptr},                     // kUndoItemPlottedValues
    {Undo_SwapStates, nullptr},                                // kUndoItemStatesRescale
    {Picture_SwapCorners, nullptr},                            // kUndoItemPictureCorners
    {Caption_SwapWidthChange, nullptr},                        // kUndoItemTextWidth
    {Undo_SwapStates, nullptr},                                // kUndoItemStatesMoves
    {nullptr, nullptr},                                        // kUndoItemKindGeometry
    {nullptr, nullptr},                                        // kUndoItemDataValues
    {nullptr, nullptr},                                        // kUndoItemParameterValues
    {nullptr, Merge_FreeParentListsItem},                      // kUndoItemMergeParentLists
    {Undo_ReplaySelect, nullptr},                              // kUndoItemSelect
    {Undo_ReplayRestoreSelection, nullptr},                    // kUndoItemRestoreSelection
    {Merge_ReplayFlipsItem, nullptr},                          // kUndoItemMergePositions
    {nullptr, nullptr},                                        // kUndoItemEnd
    {nullptr, nullptr},                                        // kUndoItemHeader
    {nullptr, nullptr},                                        // kUndoItemLabelString
    {Undo_ReplayHiddenBySystem, nullptr},                      // kUndoItemHiddenBySystem
    {Table_SwapRowsUndo, Table_FreeRowsUndo},                  // kUndoItemTableRows
};
