// The equation a function plot is labelled with: the dependent axis's name,
// "=", the function's label and, in parentheses, the independent axis's
// name, with no blanks ("y=f(x)", "b=f(a)", "r=g(θ)"). An axis without a
// label, and every polar form, is named by its variable.
#pragma once

#include <cstdint>

struct SketchObject;

// Appends the plot's equation behind the NUL of the buffer (capacity bytes,
// always terminated); answers the characters appended. Nothing for an
// object that is no plot.
int32_t Locus_FormatPlotEquation(char* buffer, int32_t capacity, SketchObject* curve);
