// The object-class table and the map from file class ids. Transcribed once
// from the class tables; edit rows by hand.
#include "engine/model/obj_class.h"
#include "engine/model/path_class.h"

// {file id, parent, shape class, path class, tool path kind, flags}; a union
// names its two classes in the parent and shape columns.
// clang-format off
const ObjectClass ObjectClassTable[kClassCount] = {
    {0, kClassNone, kClassNone, kPathClassNone, 0, 0},                                  // kClassNone: none
    {1, kClassNone, kClassAny, kPathClassNone, 5, 0},                                   // kClassAny: object
    {2, kClassAny, kClassGeometric, kPathClassNone, 5, 0},                              // kClassGeometric: object
    {3, kClassGeometric, kClassPointLike, kPathClassNone, 5, 0},                        // kClassPointLike: object
    {4, kClassPointLike, kClassPoint, kPathClassNone, 5, 0},                            // kClassPoint: point
    {5, kClassGeometric, kClassPath, kPathClassNone, 0, 0},                             // kClassPath: path object
    {6, kClassPath, kClassPathObject, kPathClassNone, 0, 0},                            // kClassPathObject: path object
    {7, kClassPathObject, kClassStraight, kPathClassNone, 0, 0},                        // kClassStraight: straight object
    {8, kClassPathObject, kClassCurve, kPathClassNone, 3, 0},                           // kClassCurve: curve
    {9, kClassPathObject, kClassInterior, kPathClassNone, 5, 0},                        // kClassInterior: interior
    {10, kClassPoint, kClassPointOnPath, kPathClassNone, 5, kClassFlagSpecific},        // kClassPointOnPath: point
    {11, kClassPoint, kClassPoint, kPathClassNone, 5, kClassFlagSpecific},              // kClassMidpoint: midpoint
    {12, kClassStraight, kClassLine, kPathLine, 2, 0},                                  // kClassLine: line
    {13, kClassStraight, kClassRay, kPathRay, 1, 0},                                    // kClassRay: ray
    {14, kClassStraight, kClassSegment, kPathSegment, 0, 0},                            // kClassSegment: segment
    {15, kClassInterior, kClassPolygonInterior, kPathPolygon, 5, 0},                    // kClassPolygonInterior: polygon interior
    {16, kClassInterior, kClassCircleInterior, kPathCircle, 5, 0},                      // kClassCircleInterior: circle interior
    {17, kClassAny, kClassText, kPathClassNone, 5, 0},                                  // kClassText: text
    {18, kClassText, kClassMeasurement, kPathClassNone, 5, 0},                          // kClassMeasurement: measurement
    {19, kClassText, kClassCaption, kPathClassNone, 5, 0},                              // kClassCaption: caption
    {23, kClassAny, kClassButton, kPathClassNone, 5, 0},                                // kClassButton: action button
    {27, kClassText, kClassAnalyticMeasurement, kPathClassNone, 5, 0},                  // kClassAnalyticMeasurement: analytic measurement
    {28, kClassCurve, kClassCircle, kPathCircle, 3, 0},                                 // kClassCircle: circle
    {66, kClassCurve, kClassArcObject, kPathClassNone, 5, 0},                           // kClassArcObject: arc
    {67, kClassArcObject, kClassArc, kPathArc, 5, 0},                                   // kClassArc: arc
    {71, kClassArcObject, kClassArcInterior, kPathArc, 5, 0},                           // kClassArcInterior: arc interior
    {68, kClassArcInterior, kClassSector, kPathArc, 5, 0},                              // kClassSector: sector
    {69, kClassArcInterior, kClassArcSegment, kPathArc, 5, 0},                          // kClassArcSegment: arc segment
    {33, kClassMeasurement, kClassValue, kPathClassNone, 5, 0},                         // kClassValue: measurement (value)
    {34, kClassAnalyticMeasurement, kClassCoordinates, kPathClassNone, 5, 0},           // kClassCoordinates: coordinates
    {35, kClassAnalyticMeasurement, kClassEquation, kPathClassNone, 5, 0},              // kClassEquation: equation
    {36, kClassEquation, kClassLineEquation, kPathClassNone, 5, 0},                     // kClassLineEquation: linear equation
    {37, kClassEquation, kClassCircleEquation, kPathClassNone, 5, 0},                   // kClassCircleEquation: quadratic equation
    {38, kClassLine, kClassAxis, kPathLine, 5, kClassFlagSpecific},                     // kClassAxis: axis
    {39, kClassGeometric, kClassCoordSys, kPathClassNone, 5, 0},                        // kClassCoordSys: coordinate system
    {40, kClassPoint, kClassUnitPoint, kPathClassNone, 5, kClassFlagSpecific},          // kClassUnitPoint: unit point
    {41, kClassPoint, kClassPoint, kPathClassNone, 5, kClassFlagSpecific},              // kClassOriginPoint: origin point
    {42, kClassPath, kClassPathLocus, kPathLocus, 5, 0},                                // kClassPathLocus: locus
    {43, kClassGeometric, kClassLocus, kPathClassNone, 5, 0},                           // kClassLocus: locus
    {44, kClassRay, kClassRay, kPathRay, 5, kClassFlagSpecific},                        // kClassBisector: bisector
    {45, kClassPoint, kClassPoint, kPathClassNone, 5, kClassFlagSpecific},              // kClassIntersection: intersection
    {46, kClassLine, kClassLine, kPathLine, 5, kClassFlagSpecific},                     // kClassParallel: parallel line
    {47, kClassLine, kClassLine, kPathLine, 5, kClassFlagSpecific},                     // kClassPerpendicular: perpendicular line
    {48, kClassValue, kClassDistanceMeasure, kPathClassNone, 5, 0},                     // kClassDistanceMeasure: distance measurement
    {49, kClassValue, kClassAngleMeasure, kPathClassNone, 5, 0},                        // kClassAngleMeasure: angle measurement
    {50, kClassValue, kClassAreaMeasure, kPathClassNone, 5, 0},                         // kClassAreaMeasure: area measurement
    {51, kClassValue, kClassNumberMeasure, kPathClassNone, 5, 0},                       // kClassNumberMeasure: measurement
    {52, kClassPolygonInterior, kClassPolygonInterior, kPathPolygon, 5, 0},             // kClassTriangle: triangle
    {53, kClassPolygonInterior, kClassPolygonInterior, kPathPolygon, 5, 0},             // kClassQuadrilateral: quadrilateral
    {54, kClassPolygonInterior, kClassPolygonInterior, kPathPolygon, 5, 0},             // kClassPentagon: pentagon
    {55, kClassPolygonInterior, kClassPolygonInterior, kPathPolygon, 5, 0},             // kClassHexagon: hexagon
    {64, kClassAny, kClassIterationRule, kPathClassNone, 5, 0},                         // kClassIterationRule: iteration rule
    {65, kClassGeometric, kClassIterationImage, kPathClassNone, 5, 0},                  // kClassIterationImage: iteration image
    {56, kClassPoint, kClassPoint, kPathClassNone, 5, kClassFlagSpecific},              // kClassPlottedPoint: plotted point
    {57, kClassEquation, kClassFunction, kPathClassNone, 5, 0},                         // kClassFunction: function
    {58, kClassPath, kClassPlot, kPathLocus, 5, 0},                                     // kClassPlot: plot
    {59, kClassCaption, kClassMergedText, kPathClassNone, 5, 0},                        // kClassMergedText: merged text
    {70, kClassFunction, kClassFunction, kPathClassNone, 5, 0},                         // kClassDerivative: derivative
    {75, kClassDerivative, kClassFunction, kPathClassNone, 5, 0},                       // kClassExactDerivative: derivative
    {76, kClassDerivative, kClassFunction, kPathClassNone, 5, 0},                       // kClassApproxDerivative: approximate derivative
    {77, kClassAny, kClassImported, kPathClassNone, 5, 0},                              // kClassImported: imported object
    {78, kClassImported, kClassPicture, kPathClassNone, 5, 0},                          // kClassPicture: picture
    {79, kClassNumberMeasure, kClassParameter, kPathClassNone, 5, 0},                   // kClassParameter: parameter
    {80, kClassDistanceMeasure, kClassDistanceParameter, kPathClassNone, 5, 0},         // kClassDistanceParameter: distance parameter
    {81, kClassAngleMeasure, kClassAngleParameter, kPathClassNone, 5, 0},               // kClassAngleParameter: angle parameter
    {82, kClassAny, kClassAnyTable, kPathClassNone, 5, kClassFlagSpecific},             // kClassAnyTable: table
    {83, kClassAnyTable, kClassTable, kPathClassNone, 5, kClassFlagSpecific},           // kClassTable: table
    {84, kClassAnyTable, kClassIterationTable, kPathClassNone, 5, kClassFlagSpecific},  // kClassIterationTable: table
    {60, kClassSegment, kClassDistanceMeasure, kPathClassNone, 0, 0},                   // kClassSegmentOrDistance: distance (segment or distance measurement)
    {61, kClassCircle, kClassCircleInterior, kPathClassNone, 3, 0},                     // kClassCircleOrDisc: circle (circle or circle interior)
    {62, kClassCircle, kClassInterior, kPathClassNone, 3, 0},                           // kClassCircleOrInterior: area (circle or interior)
    {63, kClassPathObject, kClassPointLike, kPathClassNone, 5, 0},                      // kClassPreImage: pre-image (path object or object 3)
    {72, kClassCircleOrDisc, kClassArcObject, kPathClassNone, 3, 0},                    // kClassCircleOrArc: curve (class 69 or arc 23)
    {73, kClassCircleOrInterior, kClassArcInterior, kPathClassNone, 3, 0},              // kClassAreaObject: area (class 70 or arc interior 25)
    {74, kClassPolygonInterior, kClassArcInterior, kPathClassNone, 5, 0},               // kClassPerimeterInterior: perimeter interior (polygon interior or arc interior)
};
// clang-format on

const uint8_t Obj_ClassFileIdMap[kClassFileIdCount] = {
    /*  0 */ 76, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
    /* 16 */ 16, 17, 18, 19, 76, 76, 76, 20, 76, 76, 76, 21, 22, 76, 76, 76,
    /* 32 */ 76, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42,
    /* 48 */ 43, 44, 45, 46, 47, 48, 49, 50, 53, 54, 55, 56, 68, 69, 70, 71,
    /* 64 */ 51, 52, 23, 24, 26, 27, 57, 25, 72, 73, 74, 58, 59, 60, 61, 62,
    /* 80 */ 63, 64, 65, 66, 67,
};
