// The Properties sheet's Plot page, engine side: a locus's or a function
// plot's sample count and continuous or discrete look, and a plot's domain
// (shown in the sketch's angle unit for a polar plot). The page record is
// loaded from the curve, applied to it on OK (the domain as one undo step)
// and discarded on Cancel (nothing was previewed).
//
// Rules: the sample count stored is always within the field's bounds (at
// least 10, at most the maximum-samples preference); a domain is stored in
// increasing order and never collapsed.
#pragma once

#include <cstdint>

#include "platform/bound_field.h"

struct SketchObject;

// Plot page fields.
enum : int32_t {
  kPropPlotSamples = 0,
  kPropPlotDiscrete = 1,  // 0 continuous, 1 discrete
  kPropPlotFunction = 2,  // a plot's function (first parent)
  kPropPlotStart = 3,     // domain start, the sketch's angle unit for a polar plot
  kPropPlotEnd = 4,
  kPropPlotSystem = 5,  // a plot's second parent
  kPropPlotFieldCount = 6,
};

// 1 for a function plot (the page's domain fields apply).
int32_t PropSheet_IsFunctionPlot(const SketchObject* object);
void PropSheet_PlotPageDefaults(BoundField* fields);
// op 0 load, 1 apply, 2 discard.
void PropSheet_ExchangePlotPage(int32_t op, SketchObject* object, BoundField* fields);
// The caption of the domain's group (1253, capacity 256).
void PropSheet_DomainCaption(char* buffer, SketchObject* object);
// value clamped into the integer field's bounds [p2, p1] (p2 wins when the
// bounds cross).
int32_t PropSheet_BoundInteger(const BoundField* field, int64_t value);
