// The path-class table.
#include "engine/kinds/arc.h"
#include "engine/kinds/circle.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/point.h"
#include "engine/kinds/polygon.h"
#include "engine/kinds/straight.h"
#include "engine/model/path_class.h"

#include "docio/record_transfer.h"

// Rows are found by position, so their order must match the class numbers 0 to 6, and the entries
// within a row must follow the member order of PathClass; two swapped functions of the same
// signature would still compile. Segment, ray and line share the Straight_ functions for placing,
// projecting, sampling and measuring, and differ in their random point, parameter range and end
// kind. Polygon, circle and arc have their own pair for reading and making the stored parameter,
// which must be changed together; only the polygon also streams its stored form through its own
// function. A row left out at the end would hold null pointers.
const PathClass PathClassTable[kPathClassCount] = {
    // 0 segment
    {2, Straight_PointAt, Path_PointFromStored, Segment_RandomPoint, Straight_Project,
     Path_WholeRange, Straight_Sample, Rec_StreamStoredParameter, Path_EndKindTwoEnds,
     Straight_LengthBetween, Path_CopyStored, Path_OrderedSpan},
    // 1 ray
    {2, Straight_PointAt, Path_PointFromStored, Straight_RandomPoint, Straight_Project,
     Ray_ParameterRange, Straight_Sample, Rec_StreamStoredParameter, Path_EndKindRay,
     Straight_LengthBetween, Path_CopyStored, Path_OrderedSpan},
    // 2 line
    {2, Straight_PointAt, Path_PointFromStored, Straight_RandomPoint, Straight_Project,
     Line_ParameterRange, Straight_Sample, Rec_StreamStoredParameter, Path_EndKindLine,
     Straight_LengthBetween, Path_CopyStored, Path_OrderedSpan},
    // 3 polygon boundary
    {4, Poly_PointAt, Poly_PointFromStored, Poly_RandomPoint, Poly_Project, Path_WholeRange,
     Poly_Sample, Poly_StreamStored, Path_EndKindClosed, Poly_LengthBetween,
     Poly_StoredFromParameter, Path_OrderedSpan},
    // 4 circle
    {4, Circle_PointAt, Circle_PointFromStored, Circle_RandomPoint, Circle_Project,
     Circle_ParameterRange, Circle_Sample, Rec_StreamStoredParameter, Path_EndKindClosed,
     Circle_LengthBetween, Circle_StoredFromParameter, Circle_OrderedSpan},
    // 5 locus
    {2, LocusPath_PointAt, LocusPath_PlaceStored, LocusPath_RandomPoint, LocusPath_Nearest,
     Path_WholeRange, LocusPath_Sample, Rec_StreamStoredParameter, LocusPath_EndKind,
     LocusPath_Length, Path_CopyStored, LocusPath_Span},
    // 6 arc
    {2, Arc_PointAtParameter, Arc_PointFromStoredParameter, Arc_RandomPoint, Arc_NearestPoint,
     Path_WholeRange, Arc_SamplePoints, Rec_StreamStoredParameter, Arc_IsOpenPath,
     Arc_LengthBetween, Arc_StoreParameter, Arc_Span},
};
