// The item types of change groups: the table through which groups dispatch
// on item types, replaying and freeing them.
#include "engine/commands/merge.h"
#include "engine/commands/split.h"
#include "engine/doc/undo_items.h"
#include "engine/kinds/picture.h"
#include "engine/pending/calculator.h"
#include "engine/pending/captions.h"
#include "engine/pending/coordinates.h"
#include "engine/pending/loci.h"
#include "engine/pending/object_states.h"
#include "engine/sketch/undo.h"

// Types 22 to 24 are read by the object-state item before them, 25 by the
// merge item before it; 29 to 31 frame the group.
const UndoItemOps UndoItemTable[kUndoItemTypeCount] = {
    {nullptr, nullptr},                                        // 0
    {Undo_ReplayCreated, Undo_FreeCreated},                    // 1 objects created
    {Undo_ReplayDeleted, Undo_FreeDeleted},                    // 2 objects deleted
    {Merge_ReplayPointsItem, Merge_DestroyMergedItem},         // 3 points merged
    {Merge_ReplayPointToPathItem, nullptr},                    // 4 point merged to a path
    {Caption_SwapHiddenFlags, nullptr},                        // 5 texts merged
    {Split_ReplayPointItem, Split_FreeCopiesItem},             // 6 point split from a point
    {Split_ReplayFromParentsItem, Split_FreeFromParentsItem},  // 7 split from its parents
    {Caption_SwapHiddenFlags, nullptr},                        // 8 texts split
    {Undo_ReplayHidden, nullptr},                              // 9 objects hidden
    {Undo_ReplayShown, nullptr},                               // 10 objects shown
    {Locus_SwapDomainItem, nullptr},                           // 11 plot domain
    {Grid_SwapFormUndo, nullptr},                              // 12 polar grid
    {Grid_SwapFormUndo, nullptr},                              // 13 square grid
    {Grid_SwapFormUndo, nullptr},                              // 14 rectangular grid
    {Caption_SwapTextChange, Caption_FreeTextChange},          // 15 caption text
    {Func_ApplyRedefineRecord, Func_FreeRedefineRecord},       // 16 function edit
    {Coord_SwapPlottedPointUndo, nullptr},                     // 17 plotted point values
    {Undo_SwapStates, nullptr},                                // 18 object states (rescale)
    {Picture_SwapCorners, nullptr},                            // 19 picture corners
    {Caption_SwapWidthChange, nullptr},                        // 20 text width
    {Undo_SwapStates, nullptr},                                // 21 object states (moves)
    {nullptr, nullptr},                                        // 22 kind geometry
    {nullptr, nullptr},                                        // 23 data-list values
    {nullptr, nullptr},                                        // 24 parameter values
    {nullptr, Merge_FreeParentListsItem},                      // 25 merge parent lists
    {Undo_ReplaySelect, nullptr},                              // 26 objects to select
    {Undo_ReplayRestoreSelection, nullptr},                    // 27 selection to restore
    {Merge_ReplayFlipsItem, nullptr},                          // 28 merge positions
    {nullptr, nullptr},                                        // 29 end
    {nullptr, nullptr},                                        // 30 header
    {nullptr, nullptr},                                        // 31 label string
};
