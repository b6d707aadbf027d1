// The family table: one row per traceable kind, named by slot 2 of the
// object-kind table. The draw slots are the drawing layer's.
#include "engine/kinds/arc_family.h"
#include "engine/kinds/circle_family.h"
#include "engine/kinds/point_family.h"
#include "engine/kinds/polygon_family.h"
#include "engine/kinds/straight.h"
#include "engine/model/locus_ops.h"
#include "platform/print/print_families.h"
#include "platform/render/point_family_render.h"
#include "platform/render/shape_family_render.h"

// {sample size, sampler, finish, draw, highlight, print, hit point, hit
// rectangle, sample-count factor, quarter class}
const LocusOps LocusOpsTable[kLocusOpsRowCount] = {
    // kLocusOpsPoint
    {PointFamily_SampleSize, PointFamily_GetSampler, nullptr, Render_DrawPointFamily,
     Render_DrawPointFamilySelected, PointFamily_DrawForPrint, PointFamily_HitPoint,
     PointFamily_HitRect, 16, kClassApproxDerivative},
    // kLocusOpsStraight
    {StraightFamily_SampleSize, StraightFamily_GetSampler, nullptr, Render_DrawStraightFamily,
     Render_DrawStraightFamilySelected, StraightFamily_DrawForPrint, StraightFamily_HitPoint,
     StraightFamily_HitRect, 8, kClassApproxDerivative},
    // kLocusOpsCircle
    {CircleFamily_SampleSize, CircleFamily_GetSampler, nullptr, Render_DrawCircleFamily,
     Render_DrawCircleFamilySelected, CircleFamily_DrawForPrint, CircleFamily_HitPoint, nullptr, 8,
     kClassCircleInterior},
    // kLocusOpsPolygon
    {PolyFamily_SampleSize, PolyFamily_GetSampler, nullptr, Render_DrawPolygonFamily,
     Render_DrawPolygonFamilySelected, PolyFamily_DrawForPrint, PolyFamily_HitPoint, nullptr, 4,
     kClassApproxDerivative},
    // kLocusOpsArc
    {Arc_FamilySampleSize, Arc_FamilySampler, nullptr, Render_DrawArcFamily,
     Render_DrawArcFamilySelected, Arc_PrintFamily, Arc_HitTestFamily, nullptr, 8,
     kClassArcInterior},
};
