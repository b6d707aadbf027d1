// Measurement captions and value texts (kinds 7 and 11): the generated name
// of a value, its value text with live value nodes, the caption modes and
// the layout of the caption box. Until they exist a value object shows its
// plain formatted value (or the word for an undefined value) as its caption,
// and the box takes the size of that text.
#pragma once

#include <cstdint>

struct MarkupNode;
struct SketchObject;
struct ValueTextTable;

// Rebuilds the object's caption from its value (after Measure_Compute).
void Measure_UpdateValueText(SketchObject* object);
// Kind slot 25 of measurements.
const ValueTextTable* Measure_ValueTextProvider(SketchObject* object);
// The generated name of a measurement (its caption mode 0) as markup,
// appended to the parent when given; null when it cannot be made. The
// names are not written yet: an empty slot.
MarkupNode* Measure_NameMarkup(SketchObject* object, MarkupNode* parent);
