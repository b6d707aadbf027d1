// The object-class table and the map from file class ids. Transcribed once
// from the class tables; edit rows by hand.
#include "engine/model/obj_class.h"

// {file id, parent, shape class, path class, tool path kind, flags}
const ObjectClass ObjectClassTable[kClassLast + 1] = {
    {0, 0, 0, kPathClassNone, 0, 0},     // 0 none
    {1, 0, 1, kPathClassNone, 5, 0},     // 1 object
    {2, 1, 2, kPathClassNone, 5, 0},     // 2 object
    {3, 2, 3, kPathClassNone, 5, 0},     // 3 object
    {4, 3, 4, kPathClassNone, 5, 0},     // 4 point
    {5, 2, 5, kPathClassNone, 0, 0},     // 5 path object
    {6, 5, 6, kPathClassNone, 0, 0},     // 6 path object
    {7, 6, 7, kPathClassNone, 0, 0},     // 7 straight object
    {8, 6, 8, kPathClassNone, 3, 0},     // 8 curve
    {9, 6, 9, kPathClassNone, 5, 0},     // 9 interior
    {10, 4, 10, kPathClassNone, 5, 1},   // 10 point
    {11, 4, 4, kPathClassNone, 5, 1},    // 11 midpoint
    {12, 7, 12, 2, 2, 0},                // 12 line
    {13, 7, 13, 1, 1, 0},                // 13 ray
    {14, 7, 14, 0, 0, 0},                // 14 segment
    {15, 9, 15, 3, 5, 0},                // 15 polygon interior
    {16, 9, 16, 4, 5, 0},                // 16 circle interior
    {17, 1, 17, kPathClassNone, 5, 0},   // 17 text
    {18, 17, 18, kPathClassNone, 5, 0},  // 18 measurement
    {19, 17, 19, kPathClassNone, 5, 0},  // 19 caption
    {23, 1, 20, kPathClassNone, 5, 0},   // 20 action button
    {27, 17, 21, kPathClassNone, 5, 0},  // 21 analytic measurement
    {28, 8, 22, 4, 3, 0},                // 22 circle
    {66, 8, 23, kPathClassNone, 5, 0},   // 23 arc
    {67, 23, 24, 6, 5, 0},               // 24 arc
    {71, 23, 25, 6, 5, 0},               // 25 arc interior
    {68, 25, 26, 6, 5, 0},               // 26 sector
    {69, 25, 27, 6, 5, 0},               // 27 arc segment
    {33, 18, 28, kPathClassNone, 5, 0},  // 28 measurement (value)
    {34, 21, 29, kPathClassNone, 5, 0},  // 29 coordinates
    {35, 21, 30, kPathClassNone, 5, 0},  // 30 equation
    {36, 30, 31, kPathClassNone, 5, 0},  // 31 linear equation
    {37, 30, 32, kPathClassNone, 5, 0},  // 32 quadratic equation
    {38, 12, 33, 2, 5, 1},               // 33 axis
    {39, 2, 34, kPathClassNone, 5, 0},   // 34 coordinate system
    {40, 4, 35, kPathClassNone, 5, 1},   // 35 unit point
    {41, 4, 4, kPathClassNone, 5, 1},    // 36 origin point
    {42, 5, 37, 5, 5, 0},                // 37 locus
    {43, 2, 38, kPathClassNone, 5, 0},   // 38 locus
    {44, 13, 13, 1, 5, 1},               // 39 bisector
    {45, 4, 4, kPathClassNone, 5, 1},    // 40 intersection
    {46, 12, 12, 2, 5, 1},               // 41 parallel line
    {47, 12, 12, 2, 5, 1},               // 42 perpendicular line
    {48, 28, 43, kPathClassNone, 5, 0},  // 43 distance measurement
    {49, 28, 44, kPathClassNone, 5, 0},  // 44 angle measurement
    {50, 28, 45, kPathClassNone, 5, 0},  // 45 area measurement
    {51, 28, 46, kPathClassNone, 5, 0},  // 46 measurement
    {52, 15, 15, 3, 5, 0},               // 47 triangle
    {53, 15, 15, 3, 5, 0},               // 48 quadrilateral
    {54, 15, 15, 3, 5, 0},               // 49 pentagon
    {55, 15, 15, 3, 5, 0},               // 50 hexagon
    {64, 1, 51, kPathClassNone, 5, 0},   // 51 iteration rule
    {65, 2, 52, kPathClassNone, 5, 0},   // 52 iteration image
    {56, 4, 4, kPathClassNone, 5, 1},    // 53 plotted point
    {57, 30, 54, kPathClassNone, 5, 0},  // 54 function
    {58, 5, 55, 5, 5, 0},                // 55 plot
    {59, 19, 56, kPathClassNone, 5, 0},  // 56 merged text
    {70, 54, 54, kPathClassNone, 5, 0},  // 57 derivative
    {75, 57, 54, kPathClassNone, 5, 0},  // 58 derivative
    {76, 57, 54, kPathClassNone, 5, 0},  // 59 approximate derivative
    {77, 1, 60, kPathClassNone, 5, 0},   // 60 imported object
    {78, 60, 61, kPathClassNone, 5, 0},  // 61 picture
    {79, 46, 62, kPathClassNone, 5, 0},  // 62 parameter
    {80, 43, 63, kPathClassNone, 5, 0},  // 63 distance parameter
    {81, 44, 64, kPathClassNone, 5, 0},  // 64 angle parameter
    {82, 1, 65, kPathClassNone, 5, 1},   // 65 table
    {83, 65, 66, kPathClassNone, 5, 1},  // 66 table
    {84, 65, 67, kPathClassNone, 5, 1},  // 67 table
    {60, 14, 43, kPathClassNone, 0, 0},  // 68 distance (segment or distance measurement)
    {61, 22, 16, kPathClassNone, 3, 0},  // 69 circle (circle or circle interior)
    {62, 22, 9, kPathClassNone, 3, 0},   // 70 area (circle or interior)
    {63, 6, 3, kPathClassNone, 5, 0},    // 71 pre-image (path object or object 3)
    {72, 69, 23, kPathClassNone, 3, 0},  // 72 curve (class 69 or arc 23)
    {73, 70, 25, kPathClassNone, 3, 0},  // 73 area (class 70 or arc interior 25)
    {74, 15, 25, kPathClassNone, 5, 0},  // 74 perimeter interior (polygon interior or arc interior)
};

const uint8_t Obj_ClassFileIdMap[kClassFileIdCount] = {
    /*  0 */ 76, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
    /* 16 */ 16, 17, 18, 19, 76, 76, 76, 20, 76, 76, 76, 21, 22, 76, 76, 76,
    /* 32 */ 76, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42,
    /* 48 */ 43, 44, 45, 46, 47, 48, 49, 50, 53, 54, 55, 56, 68, 69, 70, 71,
    /* 64 */ 51, 52, 23, 24, 26, 27, 57, 25, 72, 73, 74, 58, 59, 60, 61, 62,
    /* 80 */ 63, 64, 65, 66, 67,
};
