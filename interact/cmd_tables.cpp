// The command descriptor table and the menu-code map. Transcribed once from
// the command lists; edit rows by hand.
#include "interact/commands.h"

// clang-format off
const CommandDescriptor CommandDescriptorTable[kCommandRowCount] = {
    // argument, group, evaluator, flags      row, menu, command
    {492, 1, kEvalRules, 0},  // 0 C Point On Object
    {120, 1, kEvalRules, 0},  // 1 C Midpoint
    {424, 1, kEvalRules, 0},  // 2 C Intersection
    {290, 1, kEvalRules, 0},  // 3 C Segment
    {60, 1, kEvalRules, 0},  // 4 C Parallel Line
    {0, 1, kEvalRules, 0},  // 5 C Perpendicular Line
    {266, 1, kEvalRules, 0},  // 6 C Angle Bisector
    {158, 1, kEvalRules, 0},  // 7 C Circle By Centre+Point
    {176, 1, kEvalRules, 0},  // 8 C Circle By Centre+Radius
    {324, 1, kEvalRules, 0},  // 9 C Interior
    {530, 1, kEvalRules, 0},  // 10 T Translate
    {548, 1, kEvalRules, 0},  // 11 T Rotate
    {566, 1, kEvalRules, 0},  // 12 T Dilate
    {584, 1, kEvalRules, 0},  // 13 T Reflect
    {602, 1, kEvalRules, kCmdLowMemoryOk | kCmdPopupObject},  // 14 none Mark
    {0x2706, 0, kEvalFixed, kCmdLowMemoryOk},  // 15 F Exit
    {0x2807, 0, kEvalFixed, 0},  // 16 F Open
    {0, 4, kEvalSave, kCmdLowMemoryOk | kCmdPopupEmpty},  // 17 F Save
    {0, 3, kEvalSaveAs, kCmdLowMemoryOk},  // 18 F Save As
    {734, 1, kEvalRules, 0},  // 19 C Locus
    {796, 1, kEvalRules, kCmdPopupObject},  // 20 D Hide Objects
    {0, 12, kEvalShowAllHidden, kCmdPopupEmpty},  // 21 D Show All Hidden
    {0x310C, 0, kEvalFixed, 0},  // 22 F New Sketch
    {0, 6, kEvalUndoRedo, kCmdLowMemoryOk | kCmdPopupEmpty | kCmdKeepsTextEditing},  // 23 E Undo
    {1, 6, kEvalUndoRedo, kCmdLowMemoryOk | kCmdPopupEmpty | kCmdKeepsTextEditing},  // 24 E Redo
    {0, 7, kEvalMergeSplit, kCmdPopupObject},  // 25 E Split/Merge
    {816, 7, kEvalRules, kCmdPopupFromArgument},  // 26 D Animate
    {860, 1, kEvalRules, kCmdLowMemoryOk | kCmdPopupObject | kCmdWhileTracking},  // 27 D Trace
    {2544, 8, kEvalRules, kCmdLowMemoryOk | kCmdPopupFromArgument | kCmdWhileTracking},  // 28 D Increase Speed
    {2580, 8, kEvalRules, kCmdLowMemoryOk | kCmdPopupFromArgument | kCmdWhileTracking},  // 29 D Decrease Speed
    {944, 1, kEvalRules, kCmdPopupObject},  // 30 none Delete
    {0x4616, 0, kEvalFixed, kCmdLowMemoryOk | kCmdPopupEmpty | kCmdKeepsTextEditing},  // 31 none About
    {964, 1, kEvalRules, kCmdPopupObject},  // 32 M Length
    {988, 1, kEvalRules, kCmdPopupObject},  // 33 M Distance
    {1026, 1, kEvalRules, kCmdPopupObject},  // 34 M Perimeter
    {1051, 1, kEvalRules, kCmdPopupObject},  // 35 M Circumference
    {1076, 1, kEvalRules, 0},  // 36 M Angle
    {1098, 1, kEvalRules, kCmdPopupObject},  // 37 M Area
    {1124, 1, kEvalRules, 0},  // 38 M Arc Angle
    {1184, 1, kEvalRules, 0},  // 39 M Arc Length
    {1244, 1, kEvalRules, kCmdPopupObject},  // 40 none Slope
    {1268, 1, kEvalRules, kCmdPopupObject},  // 41 M Radius
    {1294, 1, kEvalRules, 0},  // 42 M Ratio
    {1332, 1, kEvalRules, kCmdPopupFromArgument},  // 43 M Calculate (enabled whenever a sketch exists)
    {1340, 1, kEvalRules, kCmdPopupObject},  // 44 M Coordinates
    {1382, 1, kEvalRules, kCmdPopupObject},  // 45 M Equation
    {23, 10, kEvalSelectAll, kCmdLowMemoryOk | kCmdPopupEmpty | kCmdKeepsTextEditing},  // 46 E Select All (by tool)
    {1424, 1, kEvalRules, kCmdLowMemoryOk | kCmdPopupObject},  // 47 E Select Parents
    {1442, 1, kEvalRules, kCmdLowMemoryOk | kCmdPopupObject},  // 48 E Select Children
    {1460, 1, kEvalRules, 0},  // 49 E/AB Hide/Show
    {1480, 1, kEvalRules, 0},  // 50 E/AB Animation
    {1522, 1, kEvalRules, 0},  // 51 E/AB Movement
    {0x9219, 2, kEvalFixedWithSketch, 0},  // 52 E/AB Link
    {1548, 1, kEvalRules, 0},  // 53 E/AB Scroll
    {1572, 1, kEvalRules, 0},  // 54 G Define Coordinate System
    {1700, 1, kEvalRules, kCmdLowMemoryOk | kCmdPopupObject},  // 55 G Mark Coordinate System
    {0, 12, kEvalGrid, kCmdPopupEmpty},  // 56 G Show/Hide Grid
    {0, 11, kEvalSnapPoints, kCmdLowMemoryOk | kCmdPopupEmpty | kCmdWhileTracking},  // 57 G Snap Points
    {1729, 1, kEvalRules, kCmdPopupFromArgument},  // 58 G Plot Points (enabled whenever a sketch exists)
    {1785, 1, kEvalRules, kCmdPopupFromArgument},  // 59 G Plot New Function
    {28190, 11, kEvalGraphForm, kCmdPopupEmpty},  // 60 G/GF Polar Grid
    {28446, 11, kEvalGraphForm, kCmdPopupEmpty},  // 61 G/GF Square Grid
    {28702, 11, kEvalGraphForm, kCmdPopupEmpty},  // 62 G/GF Rectangular Grid
    {1835, 1, kEvalRules, 0},  // 63 C Line
    {1869, 1, kEvalRules, 0},  // 64 C Ray
    {0, 13, kEvalEraseTraces, kCmdLowMemoryOk | kCmdPopupEmpty | kCmdWhileTracking},  // 65 D Erase Traces
    {2616, 7, kEvalRules, kCmdLowMemoryOk | kCmdPopupFromArgument | kCmdWhileTracking},  // 66 D Pause Animation
    {1903, 1, kEvalRules, kCmdPopupObject | kCmdWhileTracking},  // 67 D Show Labels
    {1963, 1, kEvalRules, kCmdPopupObject},  // 68 T Mark Centre
    {1983, 1, kEvalRules, kCmdPopupObject},  // 69 T Mark Mirror
    {2003, 1, kEvalRules, kCmdPopupObject},  // 70 T Mark Angle
    {2037, 1, kEvalRules, kCmdPopupObject},  // 71 T Mark Ratio
    {2087, 1, kEvalRules, kCmdPopupObject},  // 72 T Mark Distance
    {2109, 1, kEvalRules, kCmdPopupObject},  // 73 T Mark Vector
    {0, 3, kEvalPreferences, kCmdPopupEmpty},  // 74 E Preferences
    {2177, 1, kEvalRules, kCmdPopupObject},  // 75 E Properties
    {0, 9, kEvalToolbox, kCmdLowMemoryOk | kCmdPopupEmpty | kCmdWhileTracking | kCmdKeepsTextEditing},  // 76 D Show/Hide Toolbox
    {2129, 1, kEvalRules, kCmdPopupObject},  // 77 M Abscissa (x)
    {2153, 1, kEvalRules, kCmdPopupObject},  // 78 M Ordinate (y)
    {2237, 1, kEvalRules, kCmdPopupObject},  // 79 none Length/Distance
    {2345, 1, kEvalRules, kCmdPopupObject},  // 80 none Perimeter
    {2444, 7, kEvalRules, kCmdLowMemoryOk | kCmdPopupObject},  // 81 D/LW line weight 0 (dotted or dashed)
    {2444, 7, kEvalRules, kCmdLowMemoryOk | kCmdPopupObject},  // 82 D/LW line weight 1 (thin)
    {2444, 7, kEvalRules, kCmdLowMemoryOk | kCmdPopupObject},  // 83 D/LW line weight 2 (thick)
    {2197, 14, kEvalRules, kCmdPopupObject | kCmdKeepsTextEditing},  // 84 D (the Text submenu) Text Style
    {0, 15, kEvalTextPalette, kCmdLowMemoryOk | kCmdPopupEmpty | kCmdWhileTracking | kCmdKeepsTextEditing},  // 85 D Show/Hide Text Palette
    {2386, 1, kEvalRules, 0},  // 86 none Angle
    {0, 4, kEvalClose, kCmdLowMemoryOk | kCmdPopupEmpty},  // 87 F Close
    {1498, 1, kEvalRules, 0},  // 88 E/AB Presentation
    {2452, 1, kEvalRules, 0},  // 89 D/C Parametric
    {2492, 7, kEvalRules, kCmdPopupObject | kCmdKeepsTextEditing},  // 90 D/C Other
    {2664, 8, kEvalRules, kCmdLowMemoryOk | kCmdPopupEmpty},  // 91 D Show/Hide Motion Controller
    {2536, 1, kEvalRules, kCmdPopupFromArgument},  // 92 G New Function (enabled whenever a sketch exists)
    {0xA429, 2, kEvalFixedWithSketch, kCmdPopupEmpty},  // 93 F Document Options
    {0xA53A, 2, kEvalFixedWithSketch, 0},  // 94 F Page Setup
    {0xA639, 2, kEvalFixedWithSketch, 0},  // 95 F Print Preview
    {0xA738, 2, kEvalFixedWithSketch, kCmdPopupEmpty},  // 96 F Print
    {2714, 14, kEvalRules, kCmdKeepsTextEditing},  // 97 E Cut
    {2744, 14, kEvalRules, kCmdKeepsTextEditing},  // 98 E Copy
    {0, 5, kEvalPaste, kCmdPopupEmpty | kCmdKeepsTextEditing},  // 99 E Paste (its own evaluation: what the clipboard holds)
    {2684, 14, kEvalRules, kCmdKeepsTextEditing},  // 100 E Clear
    {2812, 1, kEvalRules, 0},  // 101 C Arc On Circle
    {2854, 1, kEvalRules, 0},  // 102 C Arc Through 3 Points
    {2774, 1, kEvalRules, kCmdPopupObject},  // 103 G Derivative
    {3022, 7, kEvalRules, 0},  // 104 T Iterate
    {2878, 1, kEvalRules, kCmdPopupObject},  // 105 E Edit Definition
    {2976, 1, kEvalRules, kCmdPopupObject},  // 106 M Coordinate Distance
    {2998, 1, kEvalRules, kCmdPopupObject},  // 107 M Slope
    {0xC13B, 2, kEvalFixedWithSketch, kCmdPopupEmpty},  // 108 G New Parameter
    {3174, 1, kEvalRules, kCmdPopupObject},  // 109 D Label
    {3102, 1, kEvalRules, 0},  // 110 G Tabulate
    {3128, 1, kEvalRules, kCmdPopupObject},  // 111 G Add Table Data
    {3150, 1, kEvalRules, kCmdPopupObject},  // 112 G Remove Table Data
};

const uint8_t MenuCodeMap[kMenuCodeCount] = {
    // codes 0..83: rows 0..83
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
    64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
    80, 81, 82, 83,
    // codes 84..86: not available
    kCommandRowNone, kCommandRowNone, kCommandRowNone,
    // codes 87..115
    84, 86, 87, 88, 89, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101,
    102, 103, 104, 90, 105, 85, 106, 107, 108, 110, 111, 112, 109,
};
// clang-format on
