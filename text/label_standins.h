// What the text layer asks of object labels, until the label module
// exists: the label text as stored in the object's label block (no label is
// assigned by rule yet, so an object without one shows nothing), and the
// object's type name with its label. The label module replaces these.
#pragma once

#include <cstdint>

struct SketchObject;

// The label text (not terminated past *length) at the level asked for.
const char* Label_GetText(SketchObject* object, int32_t level, int32_t* length);
// The object's type name (singular, in the case form), a blank and the
// label, cut to capacity (one less with a terminator); answers the full
// length, plus 1 with a terminator.
int32_t Label_FormatTypeAndLabel(SketchObject* object, int32_t caseForm, int32_t level,
                                 char* buffer, int32_t capacity, int32_t terminate);
